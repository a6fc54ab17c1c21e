// tree_edits.cc
//
// Title edits and branch moves of the tree editing dialog; see
// tree_edits.h.

#include "core/batch/tree_edits.h"

#include <algorithm>

#include "core/base/messages.h"
#include "core/util/safe_file_title.h"
#include "core/util/text_utils.h"
#include "core/util/utf8.h"

namespace core::batch {
namespace {

using database::IsInCategoriesBranch;

// The largest count accepted: nine digits always fit.
constexpr size_t kMaxCountDigits = 9;

// Pads the decimal digits with leading zeros to width characters, with the width capped at
// kMaxNumberWidth. A number already that wide, or a width of zero or less, gives a negative pad,
// so no zero is added. Example: 7 with width 3 gives pad 2 and "007".
std::string Numbered(int64_t number, int64_t width) {
  std::string digits = std::to_string(number);
  const int64_t pad = std::min(width, kMaxNumberWidth) - static_cast<int64_t>(digits.size());
  if (pad > 0) digits.insert(0, static_cast<size_t>(pad), '0');
  return digits;
}

// Counts and skips UTF-8 characters, not bytes, so a multibyte character is never split. The title
// comes back unchanged unless it is longer than length characters, start (1-based) lies inside it
// and length is positive. Example: "Chapter one" has 11 characters; with start 1 and length 4,
// from is byte 0, to is byte 4, and "ter one" is left.
std::string Cut(std::string_view title, int64_t start, int64_t length) {
  const auto chars = static_cast<int64_t>(util::Utf8CharCount(title));
  if (chars <= length || start < 1 || start > chars || length <= 0) return std::string(title);
  const size_t from = util::Utf8Advance(title, 0, static_cast<size_t>(start - 1));
  const size_t to = util::Utf8Advance(title, from, static_cast<size_t>(length));
  std::string out(title.substr(0, from));
  out.append(title.substr(to));
  return out;
}

// Writes the tree index after a move and marks the shape changed.
EditResult FinishMove(TreeEditor& editor, bool moved) {
  // When nothing moved, no flag is set and no index is written, so the caller gets kNothing.
  if (!moved) return EditResult::kNothing;
  editor.store().set_tree_changed(true);
  editor.set_structure_changed(true);
  // Both flags are set before the save, so they stay set even when the write fails; that failure
  // is returned through the editor's Fail.
  if (Status st = editor.session().SaveTree(&editor.prompter()); !st.ok()) return editor.Fail(st);
  return EditResult::kDone;
}

// Shows the no-checked-nodes message when the check list is empty, so each caller only has to
// return kRefused on false.
bool CheckedSome(TreeEditor& editor, const TreeChecks& checks) {
  if (!checks.Checked().empty()) return true;
  editor.prompter().Error(kNoCheckedNodes);
  return false;
}

}  // namespace

std::string EditedTitle(const TitleEdit& edit, std::string_view title, int64_t ordinal) {
  switch (edit.kind) {
    case TitleEdit::Kind::kReplace:
      // The presence test ignores ASCII letter case, but the replacement looks for find as given.
      // A title that holds find only in another case passes the test and comes back unchanged, as
      // "NOTE" does in the header's example.
      if (edit.find.empty() ||
          util::ToLowerAscii(title).find(util::ToLowerAscii(edit.find)) == std::string::npos) {
        return std::string(title);
      }
      return util::ReplaceFirst(title, edit.find, edit.replacement);
    case TitleEdit::Kind::kNumber: {
      // ordinal counts from 0, so the first node gets start itself: start 1 with width 3 gives
      // "001", "002" and so on.
      const std::string number = Numbered(edit.start + ordinal, edit.width);
      return edit.number_only ? number : number + " " + std::string(title);
    }
    case TitleEdit::Kind::kCut:
      return Cut(title, edit.cut_start, edit.cut_length);
    case TitleEdit::Kind::kAffix:
      return edit.prefix + std::string(title) + edit.suffix;
  }
  return std::string(title);
}

std::optional<int64_t> ParseCount(std::string_view text, platform::Prompter& prompter) {
  const std::string trimmed = util::TrimBlanks(text);
  if (!util::IsNumberText(trimmed)) {
    prompter.Beep();
    return std::nullopt;
  }
  if (trimmed.find('.') != std::string::npos || trimmed.size() > kMaxCountDigits) {
    prompter.Error(NotWholeNumberMessage(trimmed));
    return std::nullopt;
  }
  return std::stoll(trimmed);
}

EditResult RetitleNodes(TreeEditor& editor, const std::vector<TreeNode*>& nodes,
                        const TitleEdit& edit) {
  if (editor.read_only()) return EditResult::kNothing;
  // The order of the tests matters. A read-only editor or an empty find text returns kNothing
  // quietly, before an empty node list would be reported.
  if (edit.kind == TitleEdit::Kind::kReplace && edit.find.empty()) return EditResult::kNothing;
  if (nodes.empty()) {
    editor.prompter().Error(kNoCheckedNodes);
    return EditResult::kRefused;
  }
  if (edit.kind == TitleEdit::Kind::kAffix && edit.prefix.empty() && edit.suffix.empty()) {
    editor.prompter().Beep();
    return EditResult::kRefused;
  }
  bool changed = false;
  // ordinal advances only for nodes that pass Checkable, so the sequence numbers stay consecutive
  // across skipped nodes.
  int64_t ordinal = 0;
  for (TreeNode* node : nodes) {
    if (!TreeChecks::Checkable(node)) continue;
    const std::string title = EditedTitle(edit, node->title, ordinal++);
    if (editor.Rename(node, title) == EditResult::kDone) changed = true;
  }
  return changed ? EditResult::kDone : EditResult::kNothing;
}

EditResult GroupUnderNewParent(TreeEditor& editor, TreeChecks& checks, std::string_view title,
                               const TreeNode* above, TreeNode** created) {
  if (created) *created = nullptr;
  if (editor.read_only()) return EditResult::kNothing;
  if (!CheckedSome(editor, checks)) return EditResult::kRefused;
  const std::string safe = util::SafeFileTitle(title);
  if (safe.empty()) {
    editor.prompter().Error(kTypeParentNodeText);
    return EditResult::kRefused;
  }
  if (above && checks.IsChecked(above)) {
    editor.prompter().Error(kCheckedIncludeSelected);
    return EditResult::kRefused;
  }
  // A new parent inside the categories branch would turn ordinary items
  // into categories.
  if (above && IsInCategoriesBranch(above)) {
    editor.prompter().Error(CantMoveMessage(safe));
    return EditResult::kRefused;
  }
  // Only the top-most checked nodes move (their branches with them); the
  // walk unchecks every one, so no mark is left.
  const std::vector<TreeNode*> moving = checks.TopMostChecked();
  checks.Clear();
  TreeNode* parent = nullptr;
  // The new item is made as the last top-level node; when above is null it stays there.
  if (EditResult r = editor.CreateItemWithContent(nullptr, safe, ".rtf", "", &parent);
      r != EditResult::kDone) {
    return r;
  }
  database::ItemTree& tree = editor.tree();
  if (above) {
    // The new item was appended after every other top-level node, so detaching it shifts no
    // sibling of above. The index read here therefore still places it right before above.
    TreeNode* place = above->ParentNode();
    const int position = above->IndexInParent();
    parent = tree.Attach(tree.Detach(parent), place, position);
  }
  // *created is set before the moves, so it names the new parent even when some checked nodes are
  // refused.
  if (created) *created = parent;
  for (TreeNode* node : moving) {
    if (!database::CanMoveTo(editor.store(), node, parent)) {
      editor.prompter().Error(CantMoveMessage(node->title));
      continue;
    }
    tree.Attach(tree.Detach(node), parent);
  }
  // Making the new parent alone changed the tree, so the index is written even if no checked node
  // could move.
  return FinishMove(editor, true);
}

EditResult MoveCheckedTo(TreeEditor& editor, TreeChecks& checks, TreeNode* selected,
                         bool as_children) {
  if (editor.read_only()) return EditResult::kNothing;
  if (!CheckedSome(editor, checks)) return EditResult::kRefused;
  if (!selected) return EditResult::kNothing;
  if (checks.IsChecked(selected)) {
    editor.prompter().Error(kCheckedIncludeSelected);
    return EditResult::kRefused;
  }
  database::ItemTree& tree = editor.tree();
  bool moved = false;
  const std::vector<TreeNode*> moving = checks.TopMostChecked();
  checks.Clear();
  // An ancestor of selected is skipped without a message. A node refused by the categories test or
  // by CanMoveTo gets a message and stays where it is. In both cases the loop goes on with the
  // next node.
  for (TreeNode* node : moving) {
    // Never into its own branch.
    if (selected->IsWithin(node)) continue;
    // The categories branch holds categories, not items.
    if (IsInCategoriesBranch(selected) || !database::CanMoveTo(editor.store(), node, selected)) {
      editor.prompter().Error(CantMoveMessage(node->title));
      continue;
    }
    // selected's parent and index are read only after node has left the tree, so the index already
    // allows for the gap. Example: siblings A, B, S, with A moving before S. After the detach S is
    // at index 1, and A goes back in at 1, right before S.
    std::unique_ptr<TreeNode> branch = tree.Detach(node);
    if (as_children) {
      tree.Attach(std::move(branch), selected);
    } else {
      tree.Attach(std::move(branch), selected->ParentNode(), selected->IndexInParent());
    }
    moved = true;
  }
  // Returns kNothing when every node was skipped, even though the checks were already cleared.
  return FinishMove(editor, moved);
}

}  // namespace core::batch
