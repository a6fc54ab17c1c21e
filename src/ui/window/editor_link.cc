// editor_link.cc

#include "ui/window/editor_link.h"

#include <limits>

#include <QPointer>
#include <QTimer>

#include "ui/window/common_dialogs.h"
#include "ui/window/database_window.h"
#include "ui/window/icon_library.h"
#include "ui/window/item_picker_dialog.h"
#include "ui/window/viewer_host.h"

namespace ui {

using Node = core::database::TreeNode;

// Tree IDs are 32-bit. An ID outside that range returns null instead of being truncated; for
// example, 2^32 + 5 would otherwise wrap to 5 and match the wrong item.
Node* findItemNode(core::database::ItemTree& tree, int64_t itemId) {
  if (itemId < std::numeric_limits<int32_t>::min() || itemId > std::numeric_limits<int32_t>::max()) {
    return nullptr;
  }
  return tree.FindById(static_cast<int32_t>(itemId));
}

// Returns the raw stored title, not its display form.
std::optional<std::string> EditorLink::titleOfItem(int64_t itemId) {
  Node* node = findItemNode(m_window->session().tree(), itemId);
  if (!node) return std::nullopt;
  return node->title;
}

bool EditorLink::selectItem(int64_t itemId) {
  // true only means the item exists now; the selection itself happens later.
  if (!findItemNode(m_window->session().tree(), itemId)) return false;
  // The editor asking may close on the way: select once it has returned.
  QPointer<DatabaseWindow> window = m_window;
  // A zero-delay single shot runs on a later pass of the event loop. The QPointer catches a
  // deleted window, and the lookup is repeated because the tree may change in between.
  QTimer::singleShot(0, m_window, [window, itemId] {
    if (!window || !window->isOpen()) return;
    if (Node* node = findItemNode(window->session().tree(), itemId)) window->selectNode(node);
  });
  return true;
}

std::string EditorLink::databasePath() { return m_window->path().toStdString(); }

bool EditorLink::readOnly() { return m_window->readOnly(); }

std::optional<int64_t> EditorLink::chooseItemLink(std::string* title) {
  DatabaseWindow* window = m_window;
  ItemPickerDialog picker(
      window->session().tree(), window->iconLibrary(),
      [window](const Node* node) { return window->nodeImages(node).first; }, nullptr, false,
      window);
  picker.setWindowTitle(QStringLiteral("Insert Tree Item Link"));
  if (picker.exec() != QDialog::Accepted) return std::nullopt;
  // NodeAt turns the picker's chosen index into a node. A null result returns nullopt, and the
  // title is left untouched.
  Node* node = window->session().tree().NodeAt(picker.chosenIndex());
  if (!node) return std::nullopt;
  if (title) *title = node->title;
  return node->item_id;
}

void EditorLink::playSound(const std::string& fileName) {
  ui::playSound(QString::fromStdString(fileName));
}

QIcon EditorLink::commandIcon(const QString& name) {
  const IconLibrary* icons = m_window->iconLibrary();
  return icons ? icons->commandIcon(name) : QIcon();
}

void EditorLink::editorClosed() {
  QPointer<DatabaseWindow> window = m_window;
  // Deferred like selectItem. When no view is shown after the editor closes, the info page takes
  // its place.
  QTimer::singleShot(0, m_window, [window] {
    if (window && !window->viewers()->shownView()) window->viewers()->showInfoPage();
  });
}

}  // namespace ui
