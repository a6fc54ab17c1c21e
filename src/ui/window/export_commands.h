// export_commands.h
//
// The export menu of a database window and the printing of text items:
// one item or a branch as files in a folder ("Save Current Item As ...",
// "Export Branch ...", "Export Database ..."), the text items in one plain
// text or rich text file, the outline, web pages a browser opens ("Export
// Branch To HTML ...", "Export Database To HTML ..."), a branch as a
// database file, and the two add-on programs (CHM and EXE book).
//
// Exports read the database and write outside files only; they show the
// progress gauge and end with the completion sound, a list of what could
// not be written, or "Operation failure" with its cause.

#ifndef QV_UI_WINDOW_EXPORT_COMMANDS_H_
#define QV_UI_WINDOW_EXPORT_COMMANDS_H_

#include <cstdint>
#include <functional>
#include <vector>

#include <QString>

#include "core/database/item_tree.h"
#include "core/exchange/branch_export.h"
#include "core/exchange/rich_text_collection.h"

class QPrinter;

namespace ui {

class DatabaseWindow;

class ExportCommands final {
 public:
  explicit ExportCommands(DatabaseWindow* window) : m_window(window) {}
  ExportCommands(const ExportCommands&) = delete;
  ExportCommands& operator=(const ExportCommands&) = delete;

  // What each command needs (the menu enables by these).
  bool canSaveItemAs() const;
  bool canExportBranch() const;
  bool canExportDatabase() const;

  // An empty target asks with the save or folder dialog.
  void saveCurrentItemAs(const QString& target = QString());
  void exportBranch(const QString& folder = QString());
  void exportDatabase(const QString& folder = QString());
  void exportText(bool branch, const QString& target = QString());
  void exportRichText(bool branch, const QString& target = QString());
  void exportOutline(const QString& target = QString());
  void exportHtml(bool branch, const QString& folder = QString());
  void exportBranchAsDatabase(const QString& target = QString());
  void exportToChm();
  void exportToExeBook();
  // The text items of the branch or of the database on a printer; null
  // asks with the print dialog. True when something was printed.
  bool printTextItems(bool branch, QPrinter* printer = nullptr);

 private:
  using Node = core::database::TreeNode;
  // The items of the branch or of the whole tree; empty (after a beep)
  // when the command has nothing to work on.
  std::vector<const Node*> scope(bool branch) const;
  // The text items of the branch or the database in one document, after
  // the size question; says so when there are none.
  core::exchange::RichTextCollection collectRichText(bool branch);
  // A folder export with the progress gauge up to total, then its result.
  void runFolderExport(
      int64_t total,
      const std::function<core::exchange::BranchExportReport(core::exchange::BranchExporter&)>&
          run);
  // Everything the views hold is written to the database first.
  void saveViews();

  DatabaseWindow* m_window;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_EXPORT_COMMANDS_H_
