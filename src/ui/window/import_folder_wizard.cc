// import_folder_wizard.cc

#include "ui/window/import_folder_wizard.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/util/file_listing.h"
#include "core/util/file_texts.h"
#include "ui/window/common_dialogs.h"

namespace ui {

namespace {

// Above this the total size shows in red; above the second also in bold,
// with a warning.
constexpr qint64 kLargeTotal = 104857600;
// 104857600 is 100 × 1048576 (100 MiB) and 1887436800 is 1800 × 1048576 (1800 MiB). Both limits
// are compared strictly.
constexpr qint64 kTooLargeTotal = 1887436800;

// The page's field that decides whether "Next >" is possible.
class SelectPage final : public QWizardPage {
 public:
  // Every edit of the field re-evaluates isComplete, so Next enables as soon as there is non-blank
  // text. Whether the folder exists is checked only at Finish.
  explicit SelectPage(QLineEdit* folder) : m_folder(folder) {
    connect(folder, &QLineEdit::textChanged, this, &QWizardPage::completeChanged);
  }
  // Text that is only whitespace counts as empty.
  bool isComplete() const override { return !m_folder->text().trimmed().isEmpty(); }

 private:
  QLineEdit* m_folder;
};

}  // namespace

// Pages are added in the order select, filetype, ok. validateCurrentPage relies on the ready page
// being last.
ImportFolderWizard::ImportFolderWizard(QWidget* parent) : QWizard(parent) {
  setObjectName(QStringLiteral("ImportFolderWizard"));
  setWindowTitle(QStringLiteral("Import Folder"));
  setWizardStyle(QWizard::ClassicStyle);
  // With the option off, the Back button is also shown on the first page.
  setOption(QWizard::NoBackButtonOnStartPage, false);
  setButtonText(QWizard::BackButton, QStringLiteral("< &Back"));
  setButtonText(QWizard::NextButton, QStringLiteral("&Next >"));
  setButtonText(QWizard::FinishButton, QStringLiteral("&Finish"));
  setButtonText(QWizard::CancelButton, QStringLiteral("Cancel"));
  addPage(buildSelectPage());
  addPage(buildTypePage());
  addPage(buildReadyPage());
  // "Finish" takes the place of "Next >" on the last page.
  resize(480, 320);
}

QWizardPage* ImportFolderWizard::buildSelectPage() {
  m_folder = new QLineEdit;
  m_folder->setObjectName(QStringLiteral("edFolder"));
  auto* page = new SelectPage(m_folder);
  page->setObjectName(QStringLiteral("select"));
  auto* layout = new QVBoxLayout(page);
  auto* prompt = new QLabel(QStringLiteral("Please enter a directory, or click Browse to select one"));
  prompt->setWordWrap(true);
  layout->addWidget(prompt);
  auto* row = new QHBoxLayout;
  row->addWidget(m_folder, 1);
  auto* browse = new QPushButton(QStringLiteral("B&rowse ..."));
  browse->setObjectName(QStringLiteral("btBrowse"));
  row->addWidget(browse);
  layout->addLayout(row);
  m_sizeLabel = new QLabel;
  m_sizeLabel->setObjectName(QStringLiteral("lbTotalSize"));
  layout->addWidget(m_sizeLabel);
  m_warning = new QLabel(
      QStringLiteral("Warning: The total size of the files you want to import is too large."));
  m_warning->setObjectName(QStringLiteral("lbWarning"));
  m_warning->setWordWrap(true);
  m_warning->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
  m_warning->hide();
  layout->addWidget(m_warning);
  layout->addStretch();
  connect(browse, &QPushButton::clicked, this, &ImportFolderWizard::browse);
  // A folder typed in shows its size too.
  connect(m_folder, &QLineEdit::editingFinished, this, [this] {
    if (QFileInfo(folder()).isDir()) showTotalSize(folder());
  });
  return page;
}

QWizardPage* ImportFolderWizard::buildTypePage() {
  auto* page = new QWizardPage;
  page->setObjectName(QStringLiteral("filetype"));
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(new QLabel(QStringLiteral("Specify File Type")));
  auto box = [layout](const char* name, const QString& caption) {
    auto* b = new QCheckBox(caption);
    b->setObjectName(QString::fromLatin1(name));
    layout->addWidget(b);
    return b;
  };
  // All starts checked, so finishing without visiting this page imports every file.
  m_all = box("cbAll", QStringLiteral("&All (*.*)"));
  m_all->setChecked(true);
  m_text = box("cbText", QStringLiteral("&Textual File (*.txt*.rtf)"));
  m_office = box("cbOffice", QStringLiteral("&Office Documents"));
  m_web = box("cbWeb", QStringLiteral("&Web Pages (*.htm*.html)"));
  m_images = box("cbImages", QStringLiteral("All &Images"));
  auto* customRow = new QHBoxLayout;
  m_custom = new QCheckBox(QStringLiteral("&Custom (eg:*.abc*.efg*.hij...)"));
  m_custom->setObjectName(QStringLiteral("cbCustom"));
  m_customTypes = new QLineEdit;
  m_customTypes->setObjectName(QStringLiteral("edCustom"));
  customRow->addWidget(m_custom);
  customRow->addWidget(m_customTypes, 1);
  layout->addLayout(customRow);
  layout->addStretch();
  // Each box passes itself so one handler can tell which box changed.
  for (QCheckBox* b : {m_all, m_text, m_office, m_web, m_images, m_custom}) {
    connect(b, &QCheckBox::toggled, this, [this, b](bool on) { typeToggled(b, on); });
  }
  return page;
}

QWizardPage* ImportFolderWizard::buildReadyPage() {
  auto* page = new QWizardPage;
  page->setObjectName(QStringLiteral("ok"));
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(new QLabel(QStringLiteral("Ready to import. Press Finish to import")));
  m_sibling = new QRadioButton(QStringLiteral("As New &Sibling Item"));
  m_sibling->setObjectName(QStringLiteral("rbSibling"));
  m_sibling->setChecked(true);
  m_child = new QRadioButton(QStringLiteral("As New C&hild Item"));
  m_child->setObjectName(QStringLiteral("rbChild"));
  layout->addWidget(m_sibling);
  layout->addWidget(m_child);
  layout->addStretch();
  return page;
}

// Custom excludes everything: turning it on clears and disables the other boxes, and turning it
// off re-enables them without re-checking any. All and the four kinds exclude each other: checking
// All clears the kinds, and checking a kind clears All. Unchecking a box other than Custom changes
// nothing else, so every box can end up unchecked.
void ImportFolderWizard::typeToggled(QCheckBox* box, bool on) {
  const QList<QCheckBox*> kinds = {m_text, m_office, m_web, m_images};
  if (box == m_custom) {
    // The custom list stands alone.
    for (QCheckBox* other : {m_all, m_text, m_office, m_web, m_images}) {
      if (on) {
        // The blockers keep boxes cleared here from calling typeToggled again.
        const QSignalBlocker quiet(other);
        other->setChecked(false);
      }
      other->setEnabled(!on);
    }
    if (on) m_customTypes->setFocus();
    return;
  }
  if (!on) return;
  const QSignalBlocker quietAll(m_all);
  if (box == m_all) {
    for (QCheckBox* kind : kinds) {
      const QSignalBlocker quiet(kind);
      kind->setChecked(false);
    }
  } else {
    m_all->setChecked(false);
  }
}

void ImportFolderWizard::browse() {
  const QString chosen = browseForFolder(this, QStringLiteral("Import Folder"), folder());
  if (chosen.isEmpty()) return;
  setFolder(chosen);
  // Enter goes on to the next page, not to Browse again.
  button(QWizard::NextButton)->setFocus();
}

// Trailing slashes are chopped, but a lone "/" is kept; "/home/a//" becomes "/home/a". The field
// shows native separators, while the size is measured from the unconverted path.
void ImportFolderWizard::setFolder(const QString& chosen) {
  QString folder = chosen;
  while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  m_folder->setText(QDir::toNativeSeparators(folder));
  showTotalSize(folder);
}

void ImportFolderWizard::showTotalSize(const QString& folder) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The wait cursor covers the folder walk, and a negative result is shown as 0.
  const int64_t total = std::max<int64_t>(0, core::util::FolderSize(folder.toStdString()));
  QApplication::restoreOverrideCursor();
  m_sizeLabel->setText(QStringLiteral("Total size: ") +
                       QString::fromStdString(core::util::FileSizeText(total)));
  QString style;
  // For example, 150 MiB turns the label red, while 2000 MiB turns it red and bold and shows the
  // warning. Below both limits the style is cleared, so red from an earlier folder does not stay.
  if (total > kTooLargeTotal) {
    style = QStringLiteral("color: red; font-weight: bold");
  } else if (total > kLargeTotal) {
    style = QStringLiteral("color: red");
  }
  m_sizeLabel->setStyleSheet(style);
  m_warning->setVisible(total > kTooLargeTotal);
}

QString ImportFolderWizard::folder() const { return m_folder->text().trimmed(); }

// When Custom is checked, the other flags are reset and only the trimmed, lowercased pattern text
// is kept; " *.ABC*.def " becomes "*.abc*.def".
core::exchange::FileTypes ImportFolderWizard::fileTypes() const {
  core::exchange::FileTypes types;
  types.all = m_all->isChecked();
  types.text = m_text->isChecked();
  types.office = m_office->isChecked();
  types.web = m_web->isChecked();
  types.images = m_images->isChecked();
  if (m_custom->isChecked()) {
    types = core::exchange::FileTypes{};
    types.all = false;
    types.custom = m_customTypes->text().trimmed().toLower().toStdString();
  }
  return types;
}

bool ImportFolderWizard::asChild() const { return m_child->isChecked(); }

bool ImportFolderWizard::validateCurrentPage() {
  // Only the last page is checked. Next on earlier pages always passes, and a missing folder keeps
  // the wizard open on its last page.
  if (currentId() != pageIds().last()) return true;
  if (!QFileInfo(folder()).isDir()) {
    beep();
    showInfo(QStringLiteral("Folder does not exist."));
    return false;
  }
  return true;
}

}  // namespace ui
