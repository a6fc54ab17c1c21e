// editor_link.h
//
// What the rich text editors of a database window ask of it: item titles
// for links, selecting the item a link names, the database's path and
// read-only mode, the item picker for "Insert Tree Item Link", sounds and
// command pictures. One per open database window.

#ifndef QV_UI_WINDOW_EDITOR_LINK_H_
#define QV_UI_WINDOW_EDITOR_LINK_H_

#include <cstdint>

#include "core/database/item_tree.h"
#include "ui/editors/editor_host.h"

namespace ui {

class DatabaseWindow;

// The first node in tree order with this item ID; null when none (also
// for an ID a link names that no item ID can be).
core::database::TreeNode* findItemNode(core::database::ItemTree& tree, int64_t itemId);

class EditorLink final : public EditorHost {
 public:
  // window must outlive this object.
  explicit EditorLink(DatabaseWindow* window) : m_window(window) {}

  std::optional<std::string> titleOfItem(int64_t itemId) override;
  bool selectItem(int64_t itemId) override;
  std::string databasePath() override;
  bool readOnly() override;
  std::optional<int64_t> chooseItemLink(std::string* title) override;
  void playSound(const std::string& fileName) override;
  QIcon commandIcon(const QString& name) override;
  void editorClosed() override;

 private:
  DatabaseWindow* m_window;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_EDITOR_LINK_H_
