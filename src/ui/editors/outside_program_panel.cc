// outside_program_panel.cc
//
// The "cannot be opened" panel and its programs menu.

#include "ui/editors/outside_program_panel.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/base/messages.h"
#include "core/platform/shell.h"
#include "core/util/data_folders.h"
#include "core/util/files.h"
#include "core/window/item_kind.h"

namespace ui {

namespace {

using core::storage::Store;

// Converts between UTF-8 std::string and QString; passing the size keeps the whole string,
// embedded NUL bytes included.
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string U(const QString& s) { return s.toUtf8().toStdString(); }

// Items with this extension get a beep from every button instead of an action, and showFor shows
// no hint for them.
constexpr char kCategoryExtension[] = ".lbmgr";

// Joined by plain concatenation; no path separator is added between the data folder and the file
// name.
std::string ProgramsFilePath() {
  return core::util::MyDataPath() + core::window::kProgramsFileName;
}

}  // namespace

// The stretches above and below centre the label, hint and buttons vertically; the buttons connect
// straight to the three public actions.
OutsideProgramPanel::OutsideProgramPanel(core::window::ViewingProtocol& viewing, Store& store,
                                         core::platform::Prompter& prompter, QWidget* parent)
    : QWidget(parent), m_viewing(viewing), m_store(store), m_prompter(prompter) {
  auto* layout = new QVBoxLayout(this);
  m_label = new QLabel(this);
  m_viewData = new QPushButton(tr("  Open/edit it with associated program"), this);
  m_specified = new QPushButton(tr("  Open/edit it with a specified program"), this);
  m_saveCopy = new QPushButton(tr("  Save Copy To Disk ..."), this);
  layout->addStretch();
  layout->addWidget(m_label);
  m_hint = new QLabel(this);
  m_hint->setObjectName(QStringLiteral("lblHint"));
  layout->addWidget(m_hint);
  layout->addWidget(m_viewData);
  layout->addWidget(m_specified);
  layout->addWidget(m_saveCopy);
  layout->addStretch();
  connect(m_viewData, &QPushButton::clicked, this, &OutsideProgramPanel::viewData);
  connect(m_specified, &QPushButton::clicked, this, &OutsideProgramPanel::editWithSpecifiedProgram);
  connect(m_saveCopy, &QPushButton::clicked, this, &OutsideProgramPanel::saveCopyAs);
}

// Called for each newly selected item: both program buttons are re-enabled and the hint cleared
// first, so nothing from the previous item lingers.
void OutsideProgramPanel::showFor(const std::string& title, const std::string& extension,
                                  const std::string& tabCaption) {
  m_title = title;
  m_extension = core::window::LowerExtension(extension);
  m_tabCaption = tabCaption;
  m_viewData->setEnabled(true);
  m_specified->setEnabled(true);
  m_label->setText(tr("'%1' cannot be opened in Quillvane.").arg(Q(title + extension)));
  m_hint->clear();
  // An item with no content disables the whole panel, every button with it.
  setEnabled(m_viewing.shown().content_size() > 0);
  show();
  // ".swf" skips the association check; any other extension without an associated program loses
  // the first button and, unless it is the category extension, gets the hint.
  if (m_extension != ".swf" &&
      !core::platform::CurrentShell().HasAssociatedProgram(m_extension)) {
    m_viewData->setEnabled(false);
    // Said in the panel: a message box at every selection of such an item
    // would stand between the user and the tree.
    if (m_extension != kCategoryExtension) m_hint->setText(Q(core::window::kNoAssociatedProgram));
  }
}

// Public and reachable without the button, so it repeats the extension checks, this time with a
// message instead of a hint.
void OutsideProgramPanel::viewData() {
  if (m_extension == kCategoryExtension) {
    m_prompter.Beep();
    return;
  }
  if (m_extension != ".swf" &&
      !core::platform::CurrentShell().HasAssociatedProgram(m_extension)) {
    m_prompter.Inform(core::window::kNoAssociatedProgram);
    return;
  }
  // An empty result means no file could be prepared; nothing is opened and no message is given
  // here.
  const auto file = m_viewing.PrepareOutsideFile(m_tabCaption, m_title);
  if (!file) return;
  // Flash has no player here: the desktop's opener decides what to do.
  core::platform::CurrentShell().Open(*file);
}

// Built on first use only, from the programs file; a "-" line becomes a separator, every other
// line an action whose caption is the line. The data folder is created first so the file's folder
// exists.
QMenu* OutsideProgramPanel::programsMenu() {
  if (!m_menu) {
    m_menu = new QMenu(this);
    QDir().mkpath(Q(core::util::MyDataPath()));
    for (const std::string& line : core::window::LoadProgramsFile(ProgramsFilePath())) {
      if (line == "-") {
        m_menu->addSeparator();
        continue;
      }
      const QString caption = Q(line);
      m_menu->addAction(caption, this, [this, caption] { runProgramEntry(caption); });
    }
  }
  return m_menu;
}

void OutsideProgramPanel::editWithSpecifiedProgram() {
  if (m_extension == kCategoryExtension) {
    m_prompter.Beep();
    return;
  }
  // Pops the menu up just below the button's bottom-left corner.
  programsMenu()->popup(m_specified->mapToGlobal(QPoint(0, m_specified->height())));
}

// An entry that asks for a program opens a file dialog; a cancel or a non-executable choice ends
// quietly. A chosen program is remembered, appended to the programs file and to the menu, and then
// resolved again with its path as the caption.
void OutsideProgramPanel::runProgramEntry(const QString& caption) {
  using Kind = core::window::ProgramChoice::Kind;
  core::window::ProgramChoice choice = core::window::ProgramForCaption(U(caption));
  if (choice.kind == Kind::kSeparator) return;
  if (choice.kind == Kind::kAskForProgram) {
    const QString program = QFileDialog::getOpenFileName(
        this, tr("Open"), Q(core::util::RememberedFolder()));
    if (program.isEmpty() || !QFileInfo(program).isExecutable()) return;
    core::util::RememberFolder(U(program));
    core::window::AddToProgramsFile(ProgramsFilePath(), U(program));
    programsMenu()->addAction(program, this, [this, program] { runProgramEntry(program); });
    choice = core::window::ProgramForCaption(U(program));
  }
  // A choice that resolves to no program tells the user that none is associated.
  const std::string program = core::window::ResolveProgram(choice);
  if (program.empty()) {
    m_prompter.Inform(core::window::kNoAssociatedProgram);
    return;
  }
  const auto file = m_viewing.PrepareOutsideFile(m_tabCaption, m_title);
  if (!file) return;
  // The prepared file is the program's only argument.
  core::platform::CurrentShell().StartProgram(program, {*file});
}

// A name that is empty or only whitespace counts as a cancel; the trimmed name is the one written
// to.
void OutsideProgramPanel::saveCopyAs() {
  if (m_extension == kCategoryExtension) {
    m_prompter.Beep();
    return;
  }
  const QString name = QFileDialog::getSaveFileName(this, QString(),
                                                    Q(core::util::RememberedFolder()));
  if (name.trimmed().isEmpty()) return;
  // The content as the file holds it now.
  const auto record = m_store.ReadItemRecord(m_viewing.shown().own_offset());
  std::string content;
  if (!record || !m_store.ReadContent(*record, &content, true)) {
    m_prompter.Error(core::window::kReadingDataError);
    return;
  }
  // A failed write reports the generic operation failure.
  if (!core::util::StringToFile(content, U(name.trimmed()))) m_prompter.Error(core::kOperationFailure);
}

}  // namespace ui
