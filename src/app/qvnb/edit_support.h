// edit_support.h
//
// What the qvnb commands that change the item tree share: a prompter that
// lets --yes answer the desktop program's questions, the icon names of the
// user's data folders, the tree editor over an open database, and closing
// the database the way a database window closes.

#ifndef QV_APP_QVNB_EDIT_SUPPORT_H_
#define QV_APP_QVNB_EDIT_SUPPORT_H_

#include <iostream>
#include <memory>
#include <string>

#include "app/qvnb/cli_support.h"
#include "core/database/icon_names.h"
#include "core/database/item_operations.h"
#include "core/util/data_folders.h"

namespace qvnb {

// The terminal prompter, except that with --yes every question is answered
// Yes (the question is still shown on standard error, for the record).
class EditPrompter : public core::platform::Prompter {
 public:
  EditPrompter(core::platform::Prompter& terminal, bool yes) : terminal_(terminal), yes_(yes) {}
  void Inform(std::string_view message) override { terminal_.Inform(message); }
  void Error(std::string_view message) override { terminal_.Error(message); }
  core::platform::Answer Ask(std::string_view question, bool with_cancel) override {
    if (!yes_) return terminal_.Ask(question, with_cancel);
    std::cerr << "qvnb: " << question << " yes\n";
    return core::platform::Answer::kYes;
  }
  std::optional<std::string> AskPassword(std::string_view caption) override {
    return terminal_.AskPassword(caption);
  }

 private:
  core::platform::Prompter& terminal_;
  bool yes_;
};

// The names file of the icon library in the user's data folders (the
// pictures belong to the desktop program; qvnb needs only the numbers).
// Without the desktop program's data the fixed pictures' names stand in.
inline std::unique_ptr<core::database::IconNames> UserIconNames() {
  auto icons = std::make_unique<core::database::IconNames>(core::util::MyDataPath(),
                                                           core::util::AppDataPath());
  icons->set_fallback_names(core::database::kFixedIconNames);
  return icons;
}

// An open database with the tree editor a database window would hold.
struct EditSession {
  std::unique_ptr<Database> db;
  std::unique_ptr<EditPrompter> prompter;
  std::unique_ptr<core::database::IconNames> icons;
  std::unique_ptr<core::database::TreeEditor> editor;
};

// Opens FILE for changing; null (message printed) when it cannot be opened.
inline std::unique_ptr<EditSession> OpenForEditing(const Args& args, const std::string& path) {
  auto s = std::make_unique<EditSession>();
  s->db = OpenDatabase(args, path, Access::kChange);
  if (!s->db) return nullptr;
  s->prompter = std::make_unique<EditPrompter>(*s->db->prompter, args.Flag("--yes"));
  s->icons = UserIconNames();
  s->editor = std::make_unique<core::database::TreeEditor>(s->db->session, *s->prompter,
                                                           s->icons.get());
  s->editor->LoadCategoryBox();
  return s;
}

// Closes the database as a window closes: the tree index when it changed
// (a failure is reported, exit status 1), then the closing sequence.
inline int CloseAfterEditing(Database& db) {
  bool ok = !db.store.io_error();
  if (db.store.tree_changed() && !db.session.SaveTree(db.prompter.get())) ok = false;
  if (db.store.io_error()) ok = false;
  db.session.Close(db.prompter.get());
  return ok ? 0 : Fail(core::database::kOperationFailure);
}

// The node with the given ID argument, unlocked (every protected node on
// the way down asks for its password); null with a message printed.
inline core::database::TreeNode* UnlockedItem(Database& db, const std::string& id_text) {
  auto id = ParseItemId(id_text);
  if (!id) return nullptr;
  core::database::TreeNode* node = FindItem(db, *id);
  if (!node || !UnlockItem(db, *node)) return nullptr;
  return node;
}

// "ID 12 "Title"" for messages.
inline std::string Describe(const core::database::TreeNode& node) {
  return "ID " + std::to_string(node.item_id) + " \"" + DisplayText(node.title) + "\"";
}

}  // namespace qvnb

#endif  // QV_APP_QVNB_EDIT_SUPPORT_H_
