// cmd_mkdir.cc
//
// qvnb mkdir: adds an empty item, the kind a folder becomes on import.

#include <iostream>

#include "app/qvnb/cli_support.h"

namespace qvnb {
namespace {

// Needs exactly FILE and TITLE. Without --parent, parent stays null and the item goes to the top
// level.
int Run(const Args& args) {
  auto s = EditFileArgument(args, 2, 2, "usage: qvnb mkdir FILE [--parent ID] TITLE");
  if (!s) return 1;
  core::database::TreeNode* parent = nullptr;
  if (auto id = args.Option("--parent")) {
    parent = UnlockedItem(*s->db, *id);
    if (!parent) return 1;
  }
  core::database::TreeNode* node = nullptr;
  // The empty item is created with extension ".rtf" and empty content. Any result other than kDone
  // gives exit status 1 with no message from this function.
  if (s->editor->CreateItemWithContent(parent, args.positional()[1], ".rtf", "", &node) !=
      core::database::EditResult::kDone) {
    return 1;
  }
  // Describe(*node) is called after creation, so the message carries the new item's item ID.
  const std::string done =
      "Added item " + Describe(*node) +
      (parent ? " as the last child of item " + Describe(*parent) : " as the last top-level item");
  return FinishEditing(*s->db, done);
}

const CommandRegistrar kRegistrar({
    "mkdir",
    "add an empty item (a folder of items)",
    "Usage: qvnb mkdir [--index-dir DIR] [--password TEXT] FILE [--parent ID] TITLE\n\n"
    "Adds an item without content titled TITLE, as the last child of the item\n"
    "with item ID --parent, or as the last top-level item. Prints its item ID.\n",
    {"--parent"},
    {},
    Run,
});

}  // namespace
}  // namespace qvnb
