// database_commands.h
//
// The commands of a database window that act on the database as a whole
// or on the selected item's protection: the database and item passwords,
// the information dialogs, "Optimize for Size", backup, merging the
// external index into the database, the recycle bin dialog, the search and
// the two EXE database exports. Each one shows its result the way the window always
// does: a sound on success, a beep when there is nothing to do, the fixed
// failure message (its cause goes to the "quillvane.window" log).

#ifndef QV_UI_WINDOW_DATABASE_COMMANDS_H_
#define QV_UI_WINDOW_DATABASE_COMMANDS_H_

#include <QString>

namespace ui {

class DatabaseWindow;

class DatabaseCommands final {
 public:
  // window must outlive this object.
  explicit DatabaseCommands(DatabaseWindow* window) : m_window(window) {}
  DatabaseCommands(const DatabaseCommands&) = delete;
  DatabaseCommands& operator=(const DatabaseCommands&) = delete;

  void setDatabasePassword();
  // The selected item's password (also "Set Branch Password").
  void setItemPassword();
  void showDatabaseInformation();
  void showItemInformation();
  // Compaction moves every record: what the views hold is written first,
  // and the item shown is read again afterwards. Its question and messages
  // open while no tree change is in progress.
  void optimizeForSize();
  void backupDatabase();
  void mergeIndexIntoDatabase();
  // Opens the "Recycle Bin" dialog for the bin node.
  void showRecycleBin();
  // The search dialog, for the selected item's branch; its hits open in a
  // results window of their own. Beeps without a selected item.
  void searchDatabase();
  // "Export Database To An EXE Database ..." and "Export Branch To An EXE
  // Database ...": target empty asks with the save dialog.
  bool exportDatabaseToExe(const QString& target = QString());
  bool exportBranchToExe(const QString& target = QString());

 private:
  bool exportToExe(const QString& target, bool branch);

  DatabaseWindow* m_window;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_DATABASE_COMMANDS_H_
