// database_window_editor_link.h
//
// What the rich text editors of a database window ask of it: item titles
// for links, selecting the item a link names, the database's path and
// read-only mode. Private to the database window's sources.

#ifndef QV_UI_WINDOW_DATABASE_WINDOW_EDITOR_LINK_H_
#define QV_UI_WINDOW_DATABASE_WINDOW_EDITOR_LINK_H_

#include <cstdint>
#include <limits>

#include <QPointer>
#include <QTimer>

#include "ui/editors/editor_host.h"
#include "ui/window/common_dialogs.h"
#include "ui/window/icon_library.h"
#include "ui/window/item_picker_dialog.h"
#include "ui/window/database_window.h"

namespace ui {

// The first node in tree order with this item ID; null when none (also
// for an ID a link names that no item ID can be).
inline DatabaseWindow::Node* findItemNode(core::database::ItemTree& tree, int64_t itemId) {
  if (itemId < std::numeric_limits<int32_t>::min() || itemId > std::numeric_limits<int32_t>::max()) {
    return nullptr;
  }
  return tree.FindById(static_cast<int32_t>(itemId));
}

// What the rich text editors ask of their database window.
class DatabaseWindow::EditorLink final : public EditorHost {
 public:
  explicit EditorLink(DatabaseWindow* form) : m_form(form) {}

  std::optional<std::string> titleOfItem(int64_t itemId) override {
    Node* node = findItemNode(m_form->m_session->tree(), itemId);
    if (!node) return std::nullopt;
    return node->title;
  }

  bool selectItem(int64_t itemId) override {
    if (!findItemNode(m_form->m_session->tree(), itemId)) return false;
    // The editor asking may close on the way: select once it has returned.
    QPointer<DatabaseWindow> form = m_form;
    QTimer::singleShot(0, m_form, [form, itemId] {
      if (!form || !form->m_opened) return;
      if (Node* node = findItemNode(form->m_session->tree(), itemId)) form->selectNode(node);
    });
    return true;
  }

  std::string databasePath() override { return m_form->m_path.toStdString(); }

  bool readOnly() override { return m_form->readOnly(); }

  std::optional<int64_t> chooseItemLink(std::string* title) override {
    DatabaseWindow* form = m_form;
    ItemPickerDialog picker(
        form->m_session->tree(), form->iconLibrary(),
        [form](const Node* node) { return form->nodeImages(node).first; }, nullptr, false, form);
    picker.setWindowTitle(QStringLiteral("Insert Tree Item Link"));
    if (picker.exec() != QDialog::Accepted) return std::nullopt;
    Node* node = form->m_session->tree().NodeAt(picker.chosenIndex());
    if (!node) return std::nullopt;
    if (title) *title = node->title;
    return node->item_id;
  }

  void playSound(const std::string& fileName) override {
    ui::playSound(QString::fromStdString(fileName));
  }

  QIcon commandIcon(const QString& name) override {
    const IconLibrary* icons = m_form->iconLibrary();
    return icons ? icons->commandIcon(name) : QIcon();
  }

  void editorClosed() override {
    QPointer<DatabaseWindow> form = m_form;
    QTimer::singleShot(0, m_form, [form] {
      if (form && !form->shownView()) form->showInfoPage();
    });
  }

 private:
  DatabaseWindow* m_form;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_DATABASE_WINDOW_EDITOR_LINK_H_
