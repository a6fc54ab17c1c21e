// tree_edits.h
//
// The operations of the "Edit Tree" dialog on many nodes at once: new
// titles made from the old ones (replace, sequence numbers, cutting a
// fixed-length piece, prefix and suffix) and the two moves (under a new
// common parent; to the selected node).
//
// Title edits work on every node given, in tree order, and change only the
// tree in memory, like a rename: the tree index is written at the next
// Save or close. The moves carry only the top-most checked nodes (their
// branches go with them), uncheck what they moved and write the tree
// index at once. Messages and beeps go through the editor's prompter.
//
// Thread safety: none; works on one window's tree editor.

#ifndef QV_CORE_BATCH_TREE_EDITS_H_
#define QV_CORE_BATCH_TREE_EDITS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/batch/tree_checks.h"
#include "core/database/item_operations.h"
#include "core/platform/prompter.h"

namespace core::batch {

using database::EditResult;
using database::TreeEditor;
using database::TreeNode;

// The widest sequence number padding taken; a wider "Number Length" pads
// to this many characters (a title is one line of the tree index, not a
// place for megabytes of zeros).
inline constexpr int64_t kMaxNumberWidth = 64;

struct TitleEdit {
  enum class Kind { kReplace, kNumber, kCut, kAffix };
  Kind kind = Kind::kReplace;
  // kReplace: when the title holds find in any letter case, the first
  // occurrence in find's own letter case becomes replacement.
  std::string find;
  std::string replacement;
  // kNumber: start, start + 1, ... padded with "0" to width characters,
  // then a blank and the old title (the number alone with number_only).
  int64_t start = 1;
  int64_t width = 3;
  bool number_only = false;
  // kCut: a title longer than cut_length characters loses cut_length
  // characters from character position cut_start (1-based; none when 0 or
  // past the end, fewer when the title ends sooner).
  int64_t cut_start = 1;
  int64_t cut_length = 4;
  // kAffix: prefix + title + suffix.
  std::string prefix;
  std::string suffix;
};

// The new title of the ordinal-th node (0-based) of a run.
//   kReplace note->memo: "Note and note" => "Note and memo", "NOTE" => "NOTE"
//   kNumber 1, width 3:  "a" => "001 a"         kCut 1, 4: "Chapter one" => "ter one"
std::string EditedTitle(const TitleEdit& edit, std::string_view title, int64_t ordinal);

// A "Start From:", "Number Length:" or "Length:" value, trimmed: a beep and
// nullopt when it is not a number, kNotWholeNumber shown and nullopt when
// it has a decimal point or is too large for a count.
std::optional<int64_t> ParseCount(std::string_view text, platform::Prompter& prompter);

// Gives every node of nodes its edited title. kRefused after "No checked
// nodes." (none given), or a beep for an affix edit with both texts empty;
// kNothing for a replace with an empty find text or when no title changed.
// Nodes of the categories branch keep their titles.
EditResult RetitleNodes(TreeEditor& editor, const std::vector<TreeNode*>& nodes,
                        const TitleEdit& edit);

// "Parent Node": a new rich text item titled SafeFileTitle(title) becomes
// the last top-level node (above null) or the node right before above, and
// every top-most checked node becomes its last child, in tree order.
// *created (may be null) gets the new node.
EditResult GroupUnderNewParent(TreeEditor& editor, TreeChecks& checks, std::string_view title,
                               const TreeNode* above, TreeNode** created = nullptr);

// "Up && Down": every top-most checked node becomes the last child of
// selected (as_children) or is placed right before it. A checked ancestor
// of selected stays where it is; a node CanMoveTo refuses stays too, after
// "Can't move '...'.".
EditResult MoveCheckedTo(TreeEditor& editor, TreeChecks& checks, TreeNode* selected,
                         bool as_children);

}  // namespace core::batch

#endif  // QV_CORE_BATCH_TREE_EDITS_H_
