// cmd_retitle.cc
//
// qvnb retitle: the title pages of the tree editing dialog over many items
// at once: replace text, sequence numbers, cut a fixed-length piece, add a
// prefix and a suffix. The items are those of --ids (in tree order) or
// every item of a branch (--branch ID, its top item included).

#include <algorithm>
#include <iostream>
#include <sstream>

#include "app/qvnb/cli_support.h"
#include "core/batch/tree_checks.h"
#include "core/batch/tree_edits.h"

namespace qvnb {
namespace {

using core::batch::TitleEdit;
using core::database::EditResult;
using core::database::TreeNode;

// Printed when the positionals don't fit or the options don't name exactly one edit.
constexpr char kUsage[] =
    "usage: qvnb retitle FILE (--replace OLD NEW | --number [--width N] [--start N] "
    "[--delete-text] | --cut START LEN | --prefix P --suffix S) (--ids LIST | --branch ID)";

// The items named: --ids "3,5,9" or the branch of --branch, in tree order.
bool CollectItems(const Args& args, Database& db, std::vector<TreeNode*>* nodes) {
  const auto ids = args.Option("--ids");
  const auto branch = args.Option("--branch");
  // Both or neither of --ids and --branch is refused.
  if (ids.has_value() == branch.has_value()) {
    std::cerr << "qvnb: give either --ids LIST or --branch ID\n";
    return false;
  }
  if (branch) {
    TreeNode* top = UnlockedItem(db, *branch);
    if (!top) return false;
    // Every node the walk visits is collected, in the walk's order, so no sort is needed for a
    // branch.
    db.tree.ForEachIn(top, [&](TreeNode* n) {
      nodes->push_back(n);
      return true;
    });
    return true;
  }
  std::stringstream list(*ids);
  std::string id_text;
  // Splits the list at commas; each piece must resolve to an item, and the first that doesn't
  // stops collection.
  while (std::getline(list, id_text, ',')) {
    TreeNode* node = UnlockedItem(db, id_text);
    if (!node) return false;
    // Drops repeated IDs, so "3,3,5" yields two items.
    if (std::find(nodes->begin(), nodes->end(), node) == nodes->end()) nodes->push_back(node);
  }
  // Reorders the items by their absolute index in the tree, so "9,3" is processed in tree order
  // whatever order the IDs were typed in.
  std::sort(nodes->begin(), nodes->end(), [&](const TreeNode* a, const TreeNode* b) {
    return db.tree.AbsoluteIndex(a) < db.tree.AbsoluteIndex(b);
  });
  // An empty --ids value yields no pieces and returns false without a message.
  return !nodes->empty();
}

// The edit the options describe; nullopt (message printed) when they do not
// describe exactly one.
std::optional<TitleEdit> EditFromArgs(const Args& args, core::platform::Prompter& prompter) {
  // Counts the edit families given; --prefix and --suffix together count as one, so "--prefix a
  // --suffix b" is accepted and "--prefix a --cut 1 2" is not.
  const int kinds = int{args.Option("--replace").has_value()} + int{args.Flag("--number")} +
                    int{args.Option("--cut").has_value()} +
                    int{args.Option("--prefix").has_value() || args.Option("--suffix").has_value()};
  // The number of positionals after FILE, which holds NEW for --replace and LEN for --cut.
  const size_t extra = args.positional().size() - 1;
  if (kinds != 1) {
    std::cerr << "qvnb: " << kUsage << "\n";
    return std::nullopt;
  }
  TitleEdit edit;
  // An absent option yields the fallback; a present but unparsable one prints a message and yields
  // nullopt.
  const auto count = [&](const std::string& name, int64_t fallback) -> std::optional<int64_t> {
    const auto value = args.Option(name);
    if (!value) return fallback;
    auto n = core::batch::ParseCount(*value, prompter);
    if (!n) std::cerr << "qvnb: " << name << " needs a whole number\n";
    return n;
  };
  if (auto find = args.Option("--replace")) {
    // --replace needs exactly one extra positional, NEW, and a non-empty OLD.
    if (extra != 1 || find->empty()) {
      std::cerr << "qvnb: --replace needs OLD (not empty) and NEW\n";
      return std::nullopt;
    }
    edit.kind = TitleEdit::Kind::kReplace;
    edit.find = *find;
    edit.replacement = args.positional()[1];
    return edit;
  }
  if (args.Flag("--number")) {
    edit.kind = TitleEdit::Kind::kNumber;
    auto width = count("--width", 3);
    auto start = count("--start", 1);
    // Width defaults to 3 and start to 1; any extra positional is rejected here.
    if (!width || !start || extra != 0) return std::nullopt;
    edit.width = *width;
    edit.start = *start;
    edit.number_only = args.Flag("--delete-text");
    return edit;
  }
  if (auto cut_start = args.Option("--cut")) {
    edit.kind = TitleEdit::Kind::kCut;
    if (extra != 1) {
      std::cerr << "qvnb: --cut needs START and LEN\n";
      return std::nullopt;
    }
    // START comes from the option and LEN from the second positional, so "retitle f --cut 2 4
    // --ids 1" cuts 4 characters from position 2.
    auto start = core::batch::ParseCount(*cut_start, prompter);
    auto length = core::batch::ParseCount(args.positional()[1], prompter);
    if (!start || !length) {
      std::cerr << "qvnb: --cut needs two whole numbers\n";
      return std::nullopt;
    }
    edit.cut_start = *start;
    edit.cut_length = *length;
    return edit;
  }
  // Reached only when --prefix or --suffix was given, because each other family has already
  // returned.
  edit.kind = TitleEdit::Kind::kAffix;
  edit.prefix = args.Option("--prefix").value_or("");
  edit.suffix = args.Option("--suffix").value_or("");
  // At least one of prefix and suffix must be non-empty, and no extra positional is allowed.
  if (extra != 0 || (edit.prefix.empty() && edit.suffix.empty())) {
    std::cerr << "qvnb: give a prefix or a suffix that is not empty\n";
    return std::nullopt;
  }
  return edit;
}

int Run(const Args& args) {
  auto s = EditFileArgument(args, 1, 2, kUsage);
  if (!s) return 1;
  const std::optional<TitleEdit> edit = EditFromArgs(args, *s->prompter);
  if (!edit) return 1;
  std::vector<TreeNode*> nodes;
  if (!CollectItems(args, *s->db, &nodes)) return 1;
  std::vector<std::string> before;
  // Keeps each title from before the edit, so changes can be found by comparing afterwards.
  for (const TreeNode* n : nodes) before.push_back(DisplayText(n->title));
  const EditResult result = core::batch::RetitleNodes(*s->editor, nodes, *edit);
  // kRefused and kFailed exit with 1; any other result goes on to report the titles.
  if (result == EditResult::kRefused || result == EditResult::kFailed) return 1;
  std::vector<std::string> done;
  for (size_t i = 0; i < nodes.size(); ++i) {
    // Only titles that differ are reported, for example ID 4: "a" -> "001 a".
    if (DisplayText(nodes[i]->title) == before[i]) continue;
    done.push_back("ID " + std::to_string(nodes[i]->item_id) + ": \"" + before[i] + "\" -> \"" +
                   DisplayText(nodes[i]->title) + "\"");
  }
  // Some line is always printed, even when no title changed.
  if (done.empty()) done.push_back("No title changed");
  return FinishEditing(*s->db, done);
}

const CommandRegistrar kRegistrar({
    "retitle",
    "change the titles of many items at once",
    "Usage: qvnb retitle [--index-dir DIR] [--password TEXT] FILE EDIT ITEMS\n\n"
    "EDIT is one of:\n"
    "  --replace OLD NEW   when a title holds OLD in any letter case, its first\n"
    "                      occurrence in OLD's own case becomes NEW\n"
    "  --number [--width N] [--start N] [--delete-text]\n"
    "                      puts the numbers N, N+1, ... padded with zeros to the\n"
    "                      width (default 3, start 1) and a blank in front of the\n"
    "                      titles; with --delete-text the number alone\n"
    "  --cut START LEN     a title longer than LEN characters loses LEN\n"
    "                      characters from character position START (from 1)\n"
    "  --prefix P --suffix S   puts P in front of and S after each title\n"
    "ITEMS is --ids LIST (item IDs separated by commas) or --branch ID (the\n"
    "item and every item below it). Items are taken in tree order; items of\n"
    "the categories branch keep their titles. Prints each changed title.\n",
    {"--replace", "--width", "--start", "--cut", "--prefix", "--suffix", "--ids", "--branch"},
    {"--number", "--delete-text"},
    Run,
});

}  // namespace
}  // namespace qvnb
