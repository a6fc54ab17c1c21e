// editor_host.h
//
// What an item editor needs from the database window that owns it: item
// titles for internal links, selecting the item a link names, and the
// database's name and state. The database window implements it; tests use
// a fake.

#ifndef QV_UI_EDITORS_EDITOR_HOST_H_
#define QV_UI_EDITORS_EDITOR_HOST_H_

#include <cstdint>
#include <optional>
#include <string>

#include <QIcon>
#include <QString>

namespace ui {

class EditorHost {
 public:
  virtual ~EditorHost() = default;
  // The title of the first item in tree order with this item ID.
  virtual std::optional<std::string> titleOfItem(int64_t item_id) = 0;
  // Selects the first item in tree order with this item ID (the window then
  // shows it); false when there is none.
  virtual bool selectItem(int64_t item_id) = 0;
  // The database file's path.
  virtual std::string databasePath() = 0;
  // A read-only database is never written by an editor.
  virtual bool readOnly() { return false; }
  // The editor closed: the window refreshes its views (its deferred 198).
  virtual void editorClosed() {}
  // "Insert Tree Item Link ...": the tree dialog; the item ID of the chosen
  // item and its title in *title, or nullopt when cancelled.
  virtual std::optional<int64_t> chooseItemLink(std::string* title) { return std::nullopt; }
  // Plays a sound of the shared data folder ("done.wav" when a long command
  // has finished).
  virtual void playSound(const std::string& file_name) {}
  // A picture of the main window's command images by name; null when none.
  virtual QIcon commandIcon(const QString& name) { return QIcon(); }
};

}  // namespace ui

#endif  // QV_UI_EDITORS_EDITOR_HOST_H_
