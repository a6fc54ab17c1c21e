// icon_dialog.cc

#include "ui/window/icon_dialog.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/database/icon_names.h"
#include "core/database/item_operations.h"
#include "core/platform/atomic_file.h"
#include "core/util/data_folders.h"
#include "ui/window/common_dialogs.h"
#include "ui/window/database_window.h"
#include "ui/window/icon_library.h"
#include "ui/window/item_tree_model.h"
#include "ui/window/window_host.h"

namespace ui {

using core::window::IconTarget;

namespace {

// The filter Add and Replace both pass to the file dialog.
const char kPictureFilter[] = "Picture files|*.png;*.bmp;*.ico;*.svg;";
// Shown for each chosen file that readIconPicture turns down, whether it could not be read or is
// not 16 x 16.
const char kInvalidPicture[] = "Invalid 16X16 bitmap";

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Builds the list, the buttons and the Apply menu, then fills the list. m_window is a QPointer, so
// the later checks of it see null once the database window is gone.
IconDialog::IconDialog(DatabaseWindow* window, IconLibrary& library, QWidget* parent)
    : QDialog(parent), m_window(window), m_library(library) {
  setObjectName(QStringLiteral("IconDialog"));
  setWindowTitle(QStringLiteral("Customize Icon"));
  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("IconList"));
  // Top-to-bottom flow with wrapping fills columns and wraps to the right. Adjust lays the
  // pictures out again whenever the dialog is resized.
  m_list->setViewMode(QListView::ListMode);
  m_list->setFlow(QListView::TopToBottom);
  m_list->setWrapping(true);
  m_list->setResizeMode(QListView::Adjust);
  m_list->setIconSize(QSize(16, 16));

  auto* btAdd = new QPushButton(QStringLiteral("&Add"), this);
  btAdd->setObjectName(QStringLiteral("btAdd"));
  auto* btReplace = new QPushButton(QStringLiteral("&Replace"), this);
  btReplace->setObjectName(QStringLiteral("btReplace"));
  m_btSave = new QPushButton(QStringLiteral("&Save"), this);
  m_btSave->setObjectName(QStringLiteral("btSave"));
  // Save stays disabled until markChanged runs after an add or a replace.
  m_btSave->setEnabled(false);
  auto* btApply = new QPushButton(QStringLiteral("A&pply"), this);
  btApply->setObjectName(QStringLiteral("btApply"));
  auto* btClose = new QPushButton(QStringLiteral("Close"), this);
  btClose->setObjectName(QStringLiteral("btClose"));
  // With autoDefault off, no button becomes the dialog's default, so Enter in the list does not
  // press one.
  for (QPushButton* b : {btAdd, btReplace, m_btSave, btApply, btClose}) b->setAutoDefault(false);

  m_applyMenu = new QMenu(this);
  m_applyMenu->setObjectName(QStringLiteral("ApplyMenu"));
  // One row per apply target: the object name, the menu caption and the IconTarget handed to
  // applyIcon. Each action's lambda captures its own target by value.
  const struct {
    const char* name;
    const char* caption;
    IconTarget target;
  } entries[] = {{"ApplyCurrent", "Apply to Current Item", IconTarget::kCurrentItem},
                 {"ApplySiblingBranches", "Apply to Sibling Branch Items", IconTarget::kSiblingBranches},
                 {"ApplySiblingLeaves", "Apply to Sibling Leaf Items", IconTarget::kSiblingLeaves},
                 {"ApplySubitems", "Apply to All Subitems", IconTarget::kAllSubitems},
                 {"ApplySubBranches", "Apply to Sub-Branch Items", IconTarget::kSubBranches},
                 {"ApplySubLeaves", "Apply to Sub-Leaf Items", IconTarget::kSubLeaves}};
  for (const auto& e : entries) {
    QAction* a = m_applyMenu->addAction(QString::fromLatin1(e.caption), this,
                                        [this, t = e.target] { applyIcon(t); });
    a->setObjectName(QString::fromLatin1(e.name));
  }
  m_applyMenu->addSeparator();
  // updateApplyMenu finds this action by the object name "RevertIcon", so the two names must
  // match.
  m_applyMenu->addAction(QStringLiteral("Revert to Default Icon"), this, &IconDialog::revertIcon)
      ->setObjectName(QStringLiteral("RevertIcon"));
  // The enabled states are worked out each time the menu opens, so they follow the window's
  // selection at that moment rather than when the dialog opened.
  connect(m_applyMenu, &QMenu::aboutToShow, this, &IconDialog::updateApplyMenu);
  // Apply has no click handler of its own; pressing it only pops up this menu.
  btApply->setMenu(m_applyMenu);

  connect(btAdd, &QPushButton::clicked, this, [this] {
    addPictures(openFileDialog(this, QStringLiteral("Add icon"), QString::fromLatin1(kPictureFilter), true));
  });
  // Replace acts on the first path returned and does nothing when none is returned.
  connect(btReplace, &QPushButton::clicked, this, [this] {
    const QStringList file =
        openFileDialog(this, QStringLiteral("Add icon"), QString::fromLatin1(kPictureFilter));
    if (!file.isEmpty()) replaceSelected(file.first());
  });
  connect(m_btSave, &QPushButton::clicked, this, &IconDialog::save);
  // reject ends in done(), so Close also saves pending changes.
  connect(btClose, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {btAdd, btReplace, m_btSave, btApply, btClose}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_list, 1);
  layout->addLayout(buttons);
  resize(640, 420);
  // fill runs last, once m_list and m_btSave exist.
  fill();
}

IconDialog::~IconDialog() = default;

void IconDialog::run(DatabaseWindow* window) {
  // beep() returns nothing, so "return beep()" beeps and leaves in one step. A host is needed
  // because the library comes from it.
  if (!window || !window->isOpen() || window->readOnly() || !window->host()) return beep();
  // The dialog lives on the stack with the window as parent, and exec blocks until it closes.
  IconDialog dialog(window, window->host()->iconLibrary(), window);
  dialog.exec();
  // Once the dialog has closed, the window's model hears that the icons changed, so its tree
  // redraws with added or replaced pictures.
  if (window) window->model()->iconsChanged();
}

void IconDialog::fill() {
  m_list->clear();
  // A names file in the user data folder wins over the shared one, the same order
  // IconLibrary::load uses for "imgs.lst".
  const std::string user = core::util::MyDataPath() + core::database::kIconNamesFile;
  const std::string shared = core::util::AppDataPath() + core::database::kIconNamesFile;
  std::string text;
  if (core::platform::ReadWholeFile(user, &text)) {
    m_namesPath = q(user);
  } else if (core::platform::ReadWholeFile(shared, &text)) {
    m_namesPath = q(shared);
  } else {
    // When neither file exists, m_namesPath still points at the shared path so that a later save
    // creates it there, and the list stays empty.
    m_namesPath = q(shared);
    showError(QString::fromLatin1(core::database::kFileDoesNotExist).replace(QStringLiteral("%s"), q(shared)));
    return;
  }
  // Captions come from the names text and the library's picture count, and row i shows library
  // picture i.
  const auto captions =
      core::window::IconCaptions(core::window::SplitIconNames(text), m_library.itemCount());
  for (int i = 0; i < static_cast<int>(captions.size()); ++i) {
    m_list->addItem(new QListWidgetItem(m_library.itemIcon(i), q(captions[i])));
  }
  // Selecting the first row gives Replace and Apply a target from the start.
  if (m_list->count() > 0) m_list->setCurrentRow(0);
}

// Reads the names back from the captions on show, so pictures added in this session count too.
// save writes this list, and addPictures checks new names against it.
std::vector<std::string> IconDialog::names() const {
  std::vector<std::string> captions;
  for (int i = 0; i < m_list->count(); ++i) captions.push_back(m_list->item(i)->text().toStdString());
  return core::window::SplitIconNames(core::window::NamesTextFromCaptions(captions));
}

QImage IconDialog::readIconPicture(const QString& path) {
  QImageReader reader(path);
  const QByteArray format = reader.format().toLower();
  // SVG has no fixed size: it is drawn at 16 x 16, so any readable SVG passes.
  if (format == "svg" || format == "svgz") {
    reader.setScaledSize(QSize(16, 16));
    return reader.read();
  }
  if (format == "ico") {
    // An icon file holds several sizes: its 16 x 16 picture is the one.
    do {
      const QImage image = reader.read();
      if (image.size() == QSize(16, 16)) return image;
    } while (reader.jumpToNextImage());
    return {};
  }
  // Other formats are not scaled: a 32 x 32 PNG gives a null image.
  const QImage image = reader.read();
  return image.size() == QSize(16, 16) ? image : QImage();
}

int IconDialog::addPictures(const QStringList& files) {
  int added = 0;
  // known grows with each name taken, so two files both named "star.png" from different folders in
  // one call get distinct names from UniqueIconName.
  std::vector<std::string> known = names();
  for (const QString& file : files) {
    // Folders and missing paths are skipped without a message.
    if (!QFileInfo(file).isFile()) continue;
    const QImage image = readIconPicture(file);
    if (image.isNull()) {
      showError(QString::fromLatin1(kInvalidPicture));
      continue;
    }
    const std::string name =
        core::window::UniqueIconName(known, QFileInfo(file).completeBaseName().toStdString());
    known.push_back(name);
    // The picture is appended to the library first, and its index is the number in the caption:
    // with 42 pictures already there, "star.png" gets index 42 and the caption "42-star".
    const int index = m_library.addItemImage(image);
    m_list->addItem(new QListWidgetItem(m_library.itemIcon(index),
                                        QStringLiteral("%1-%2").arg(index).arg(q(name))));
    // The newest row becomes current, so Replace and Apply act on it.
    m_list->setCurrentRow(m_list->count() - 1);
    ++added;
  }
  // Save is enabled only when at least one picture was added.
  if (added > 0) markChanged();
  return added;
}

bool IconDialog::replaceSelected(const QString& file) {
  // The row is used as the library index; rows are in library order as fill and addPictures add
  // them.
  const int row = m_list->currentRow();
  if (row < 0 || !QFileInfo(file).isFile()) return false;
  const QImage image = readIconPicture(file);
  if (image.isNull()) {
    showError(QString::fromLatin1(kInvalidPicture));
    return false;
  }
  if (!m_library.replaceItemImage(row, image)) return false;
  // Only the row's icon is refreshed; its caption and name stay.
  m_list->item(row)->setIcon(m_library.itemIcon(row));
  markChanged();
  return true;
}

void IconDialog::markChanged() {
  m_changed = true;
  m_btSave->setEnabled(true);
}

bool IconDialog::save() {
  // The library is written first; when that fails, the names file is left as it was.
  if (m_library.changed() && !m_library.save()) {
    showError(QStringLiteral("Operation failure"));
    return false;
  }
  std::string text;
  // Each name is followed by a comma, e.g. "folder,star,", the same form as
  // IconLibrary::namesText.
  for (const std::string& name : names()) text += name + ",";
  if (!m_namesPath.isEmpty()) {
    const core::Status st = core::platform::ReplaceFileAtomically(m_namesPath.toStdString(), text);
    if (!st.ok()) {
      showOperationFailure(st);
      return false;
    }
  }
  // The flag is cleared only after both writes succeed, so a failed save leaves Save enabled.
  m_changed = false;
  m_btSave->setEnabled(false);
  return true;
}

void IconDialog::updateApplyMenu() {
  const bool chosen = m_list->currentRow() >= 0;
  const auto* node = m_window ? m_window->selectedNode() : nullptr;
  for (QAction* a : m_applyMenu->actions()) {
    if (a->isSeparator()) continue;
    if (a->objectName() == QLatin1String("RevertIcon")) {
      const auto record = node && m_window ? m_window->recordOf(*node) : std::nullopt;
      // Revert is enabled only for an item whose record exists and has an icon_index other than 0.
      a->setEnabled(record && record->icon_index() != 0);
    } else {
      // The apply entries need both a chosen picture and a selected item in the window.
      a->setEnabled(chosen && node);
    }
  }
}

void IconDialog::applyIcon(IconTarget target) {
  // The list row is the icon number given to the records.
  const int icon = m_list->currentRow();
  if (!m_window || !m_window->isOpen() || m_window->readOnly() || icon < 0) return beep();
  auto& tree = m_window->session().tree();
  const auto nodes = core::window::IconTargetNodes(tree, m_window->selectedNode(), target);
  // IconTargetNodes picks the nodes from the selected node and the target; an empty result beeps.
  if (nodes.empty()) return beep();
  int changed = 0;
  const core::Status st =
      core::window::ApplyCustomIcon(m_window->session().store(), nodes, icon, &changed);
  // The repaint loop runs before the status check, so the first changed nodes repaint even when st
  // reports a failure.
  for (int i = 0; i < changed; ++i) m_window->model()->nodeChanged(nodes[i]);
  if (!st.ok()) showOperationFailure(st);
}

void IconDialog::revertIcon() {
  if (!m_window || !m_window->editor() || m_window->readOnly()) return beep();
  auto* node = m_window->selectedNode();
  if (!node) return beep();
  const auto result = m_window->editor()->RevertToDefaultIcon(node);
  // The model hears of the node before the result is checked, so the tree redraws whether the
  // revert failed or not.
  m_window->model()->nodeChanged(node);
  if (result == core::database::EditResult::kFailed) {
    showOperationFailure(m_window->editor()->failure());
    return;
  }
  // Library pictures still unsaved at this point are written too.
  if (m_library.changed()) m_library.save();
}

// Close, Escape and the title bar's close button all end here, through reject.
void IconDialog::done(int result) {
  // Closing after a change keeps it, as "Save" would.
  if (m_changed) save();
  QDialog::done(result);
}

}  // namespace ui
