// cmd_category.cc
//
// qvnb category: the entries of one custom category; adds items to it, or
// creates or deletes the category, as the categories dialog does.

#include <iostream>

#include "app/qvnb/cli_support.h"
#include "core/util/text_utils.h"
#include "core/window/custom_categories.h"

namespace qvnb {
namespace {

using core::database::EditResult;
using core::database::TreeNode;

// Looks the category up in the tree and accepts it only when its record is a category and not the
// recycle bin. It then prints the entries numbered from 1, with the item ID each one leads to.
int List(const Args& args, const std::string& path, const std::string& name) {
  auto db = OpenDatabase(args, path, Access::kInspect);
  if (!db) return 1;
  TreeNode* category = core::window::FindCategoryNode(db->tree, name, true);
  core::storage::ItemRecord r;
  // value_or(r) keeps the default record when the read fails, and that record is then rejected by
  // the check below.
  if (category) r = db->store.ReadItemRecord(category->offset).value_or(r);
  if (!category || !r.is_category() || r.is_recycle_bin()) {
    return Fail("There is no custom category \"" + name + "\".");
  }
  std::vector<core::window::ListEntry> entries;
  if (!core::window::ReadCategoryEntries(db->store, r, &entries)) {
    return Fail(core::window::kReadingDataError);
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    // An entry whose ref offset matches no tree node is shown as "(deleted)".
    const TreeNode* target = db->tree.FindByOffset(entries[i].ref);
    std::cout << i + 1 << "\t" << DisplayText(entries[i].title) << "\t"
              << (target ? "ID " + std::to_string(target->item_id) : "(deleted)") << "\n";
  }
  return 0;
}

int Run(const Args& args) {
  const auto& pos = args.positional();
  const auto add = args.Options("--add");
  const bool create = args.Flag("--create"), remove = args.Flag("--delete");
  // --add may be repeated but counts as a single action.
  const int actions = (add.empty() ? 0 : 1) + (create ? 1 : 0) + (remove ? 1 : 0);
  // Positionals after NAME are allowed only together with --add. They are taken as further IDs
  // after the --add values, so "--add 3" followed by "4 5" adds 3, 4 and 5.
  if (pos.size() < 2 || actions > 1 || (pos.size() > 2 && add.empty())) {
    return Fail("usage: qvnb category FILE NAME [--add ID... | --create | --delete]");
  }
  const std::string& name = pos[1];
  if (actions == 0) return List(args, pos[0], name);

  auto s = OpenForEditing(args, pos[0]);
  if (!s) return 1;
  // The dialog is given the editor of the editing session.
  core::window::CategoryAssignment dialog(*s->editor, nullptr);
  std::string done;
  EditResult result = EditResult::kNothing;
  if (create) {
    TreeNode* made = nullptr;
    result = dialog.Create(name, &made);
    // Create reports kNothing for an empty name.
    if (result == EditResult::kNothing) return Fail("A category needs a name.");
    if (made) done = "Created custom category " + Describe(*made);
  } else if (remove) {
    bool found = false;
    // Compares NAME with the dialog's titles ignoring letter case, so that a missing category gets
    // its own message before Delete is called.
    for (const std::string& title : dialog.Titles()) {
      found = found || core::util::EqualsNoCase(title, name);
    }
    if (!found) return Fail("There is no custom category \"" + name + "\".");
    result = dialog.Delete(name);
    if (result == EditResult::kDone) done = "Deleted custom category \"" + DisplayText(name) + "\"";
  } else {
    TreeNode* category = core::window::FindCategoryNode(s->db->tree, name, true);
    if (!category) return Fail("There is no custom category \"" + name + "\".");
    std::vector<std::string> ids = add;
    ids.insert(ids.end(), pos.begin() + 2, pos.end());
    // Adds the items in order and stops at the first result other than kDone. The lines for items
    // added before that point stay in done.
    for (const std::string& text : ids) {
      auto id = ParseItemId(text);
      if (!id) return 1;
      TreeNode* item = FindItem(*s->db, *id);
      if (!item) return 1;
      result = dialog.Ok(item, category->title);
      if (result != EditResult::kDone) break;
      done += (done.empty() ? "" : "\n") +
              ("Added " + Describe(*item) + " to \"" + DisplayText(category->title) + "\"");
    }
    // kNothing from Ok means the target title is not a custom category.
    if (result == EditResult::kNothing) {
      Fail("\"" + name + "\" is not a custom category.");
    }
  }
  // The database is closed whatever the result. done is printed only when the last step returned
  // kDone.
  if (int closed = CloseAfterEditing(*s->db); closed != 0) return closed;
  if (result != EditResult::kDone) return 1;
  std::cout << done << "\n";
  return 0;
}

const CommandRegistrar kRegistrar({
    "category",
    "list, fill, create or delete a custom category",
    "Usage: qvnb category [--index-dir DIR] [--password TEXT] [--yes] FILE NAME\n"
    "                     [--add ID... | --create | --delete]\n\n"
    "Without options lists the entries of the custom category NAME (letter\n"
    "case ignored): number, the title it was added with and the item ID it\n"
    "leads to. --add appends the items with the given item IDs; --create\n"
    "makes a new category NAME under \"Custom Categories\"; --delete takes the\n"
    "category out of the tree after asking (--yes answers Yes).\n",
    {"--add"},
    {"--create", "--delete", "--yes"},
    Run,
});

}  // namespace
}  // namespace qvnb
