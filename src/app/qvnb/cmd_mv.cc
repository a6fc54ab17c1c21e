// cmd_mv.cc
//
// qvnb mv: moves an item with its branch, the way a drop on a node or on the
// empty space below the tree, or a cut and paste in one window, does.

#include <iostream>

#include "app/qvnb/cli_support.h"

namespace qvnb {
namespace {

using core::database::EditResult;
using core::database::TreeNode;

// Maps each result other than kDone to the exit status. Every case prints a message except
// kFailed. The default branch covers any other result.
int Refused(EditResult result) {
  switch (result) {
    case EditResult::kErrorSound:
      return Fail("The categories root, the recycle bin and the categories stay where they are.");
    case EditResult::kRefused:
      return Fail("An item cannot be moved before itself or into its own branch.");
    case EditResult::kFailed:
      return 1;  // the failure was shown
    default:
      return Fail("The item cannot be moved there (the categories root, a category or the "
                  "recycle bin, its own branch, or out of a password-protected branch).");
  }
}

int Run(const Args& args) {
  // Counts the destination options so that exactly one is given. Example: --into 5 --top gives
  // places == 2, and the usage is printed without opening the file.
  const int places = (args.Option("--into") ? 1 : 0) + (args.Option("--before") ? 1 : 0) +
                     (args.Flag("--top") ? 1 : 0);
  if (args.positional().size() != 2 || places != 1) {
    return Fail("usage: qvnb mv FILE ID (--into ID | --before ID | --top)");
  }
  // The file is opened only after the arguments have passed the checks above.
  auto s = OpenForEditing(args, args.positional()[0]);
  if (!s) return 1;
  auto& editor = *s->editor;
  TreeNode* node = UnlockedItem(*s->db, args.positional()[1]);
  if (!node) return 1;
  // Captured before the move, for the message built afterwards.
  const std::string what = Describe(*node);
  std::string done;
  EditResult result;
  if (auto into = args.Option("--into")) {
    auto id = ParseItemId(*into);
    // A malformed target ID gives exit status 2, while an ID that names no item gives 1.
    if (!id) return 2;
    TreeNode* target = FindItem(*s->db, *id);
    if (!target) return 1;
    // The category check is done before Drop. It decides whether the message says "added to the
    // category" or "moved".
    const bool category = core::database::IsInCategoriesBranch(target);
    result = editor.Drop(node, target);
    done = category ? "Added item " + what + " to the category " + Describe(*target)
                    : "Moved item " + what + " to the end of item " + Describe(*target);
  } else if (auto before = args.Option("--before")) {
    auto id = ParseItemId(*before);
    if (!id) return 2;
    TreeNode* target = FindItem(*s->db, *id);
    if (!target) return 1;
    // The node being moved is passed by its absolute index in the editor's tree, and the target
    // decides where it lands.
    result = editor.PasteWithin(target, editor.tree().AbsoluteIndex(node), false);
    done = "Moved item " + what + " before item " + Describe(*target);
  } else {
    // A null target is the drop on the empty space below the tree, which places the item at the
    // end of the top level.
    result = editor.Drop(node, nullptr);
    done = "Moved item " + what + " to the end of the top level";
  }
  if (result != EditResult::kDone) return Refused(result);
  return FinishEditing(*s->db, done);
}

const CommandRegistrar kRegistrar({
    "mv",
    "move an item with its branch",
    "Usage: qvnb mv [--index-dir DIR] [--password TEXT] FILE ID\n"
    "               (--into ID | --before ID | --top)\n\n"
    "Moves the item with item ID ID and everything below it:\n"
    "  --into T    to the end of item T's children (onto a custom category:\n"
    "              adds the item to that category; the tree stays as it is)\n"
    "  --before T  in front of item T, on T's level\n"
    "  --top       to the end of the top level\n"
    "Moves out of a password-protected branch are refused, as in the tree.\n",
    {"--into", "--before"},
    {"--top"},
    Run,
});

}  // namespace
}  // namespace qvnb
