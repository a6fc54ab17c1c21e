// import_commands.h
//
// The import menu of a database window: files as items ("Import Files
// ..." and its four filtered forms), the "Import Folder" wizard, the
// listing imports (folder links, Internet shortcuts, browser bookmarks,
// CD-ROM index) and another database file ("Import QVNB File ...").
//
// Every question (a file over 20 MB, a database password) is asked before
// the tree changes; the change itself runs with the progress gauge and no
// dialog, and its result is shown once the tree is whole again. All of
// them are refused in read-only mode. A failure says "Operation failure"
// with its cause; the items made before it stay.

#ifndef QV_UI_WINDOW_IMPORT_COMMANDS_H_
#define QV_UI_WINDOW_IMPORT_COMMANDS_H_

#include <functional>

#include <QString>
#include <QStringList>

#include "core/exchange/file_import.h"

namespace ui {

class DatabaseWindow;

class ImportCommands final {
 public:
  // The filters of "Import Files ..." and its siblings, in menu order.
  enum class FileFilter { kAll, kText, kImages, kWeb, kOffice };
  enum class Listing { kFolderLinks, kFavorites, kCdrom };

  explicit ImportCommands(DatabaseWindow* window) : m_window(window) {}
  ImportCommands(const ImportCommands&) = delete;
  ImportCommands& operator=(const ImportCommands&) = delete;

  // files empty asks with the open dialog.
  void importFiles(FileFilter filter, const QStringList& files = QStringList());
  void importFolder();
  // folder empty asks with the folder dialog.
  void importListing(Listing kind, const QString& folder = QString());
  // file empty asks with the open dialog.
  void importBrowserBookmarks(const QString& file = QString());
  void importDatabaseFile(const QString& file = QString());

  // Runs the folder import the wizard chose (also for tests).
  void importFolderAs(const QString& folder, const core::exchange::FileTypes& types, bool asChild);

 private:
  bool refused() const;
  // Asks about each large file; the paths the user accepted.
  std::set<std::string> askAboutLargeFiles(const std::vector<std::string>& large);
  // Runs an import inside a tree change with the progress gauge up to
  // total, then reports its outcome; select (may be null) is selected.
  void runImport(int total, const std::function<core::exchange::ImportReport(
                                core::exchange::ImportProgress)>& import,
                 core::database::TreeNode** select, bool tellCompleted);

  DatabaseWindow* m_window;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_IMPORT_COMMANDS_H_
