// item_operations.cc
//
// The item tree operations of a database window.

#include "core/database/item_operations.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/storage/block_codec.h"
#include "core/storage/payload.h"
#include "core/util/text_utils.h"
#include "core/util/utf8.h"

namespace core::database {

using storage::ItemRecord;
using storage::Store;

namespace {

// The first max_chars characters of UTF-8 text.
std::string FirstChars(std::string_view text, size_t max_chars) {
  return std::string(text.substr(0, util::Utf8Advance(text, 0, max_chars)));
}

// Frees a detached branch without recursing once per level, so a deep
// branch never exhausts the stack.
void DestroyBranch(std::unique_ptr<TreeNode> branch) {
  // Each popped node's children are moved onto the stack before the node goes, so every node is
  // destroyed with no children and no destructor recurses.
  std::vector<std::unique_ptr<TreeNode>> pending;
  if (branch) pending.push_back(std::move(branch));
  while (!pending.empty()) {
    std::unique_ptr<TreeNode> node = std::move(pending.back());
    pending.pop_back();
    for (auto& child : node->children) pending.push_back(std::move(child));
  }
}

std::vector<TreeNode*> BranchNodes(const ItemTree& tree, const TreeNode* branch) {
  std::vector<TreeNode*> nodes;
  tree.ForEachIn(const_cast<TreeNode*>(branch), [&nodes](TreeNode* n) {
    nodes.push_back(n);
    return true;
  });
  return nodes;
}

bool ReadRecordOf(Store& store, const TreeNode& node, ItemRecord* r) {
  r->Clear();
  // The offset must leave room for a whole record between the end of the header and the end of the
  // file.
  if (node.offset < storage::kHeaderSize ||
      node.offset > store.FileSize() - storage::kItemRecordSize) {
    return false;
  }
  // A record with a damaged date is still the node's record.
  if (const std::optional<ItemRecord> read = store.ReadItemRecord(node.offset)) *r = *read;
  // True only when the record names the node's offset as its own; a failed read leaves the cleared
  // record behind.
  return r->own_offset() == node.offset;
}

// The record at offset as an operation that changes or copies it takes it:
// one with a valid created date, or a damaged one that still names its own
// offset. nullopt for anything else.
std::optional<ItemRecord> ChangeableRecord(Store& store, int32_t offset) {
  std::optional<ItemRecord> r = store.ReadItemRecord(offset);
  if (r && !storage::CreatedDateValid(*r) && r->own_offset() != offset) r.reset();
  return r;
}

}  // namespace

// ---- Free functions ---------------------------------------------------------

std::string NewItemExtension(NewItemKind kind, bool word_reads_docx) {
  switch (kind) {
    case NewItemKind::kText: return ".rtf";
    case NewItemKind::kHtml: return ".htm";
    case NewItemKind::kWord: return word_reads_docx ? ".docx" : ".doc";
  }
  // Reached only with a kind value outside the enumeration.
  return ".rtf";
}

std::string NewItemTitle(std::string_view extension) {
  // Matching is by substring, so ".docx" also gets "New Doc" and ".html" gets "New Html".
  if (extension.find(".doc") != std::string_view::npos) return "New Doc";
  if (extension.find(".htm") != std::string_view::npos) return "New Html";
  return "new item";
}

ImportedName ImportedItemName(std::string_view file_path) {
  const size_t slash = file_path.find_last_of('/');
  const std::string_view name =
      slash == std::string_view::npos ? file_path : file_path.substr(slash + 1);
  // Example: "/x/Report.HTML" gives title "Report" and extension ".html", which becomes ".htm"
  // below; "a.tar.gz" gives "a.tar" and ".gz".
  const size_t dot = name.find_last_of('.');
  ImportedName out;
  if (dot == std::string_view::npos) {
    out.title = std::string(name);
  } else {
    out.title = std::string(name.substr(0, dot));
    out.extension = util::ToLowerAscii(name.substr(dot));
  }
  // A name that is all extension (".profile") keeps it as its title.
  if (out.title.empty()) out.title = std::string(name);
  if (out.extension == ".html") out.extension = ".htm";
  // An overlong extension is cut to kMaxExtensionLength characters; for a name like ".profile" the
  // extension may be shortened while the title stays whole.
  if (out.extension.size() > storage::kMaxExtensionLength) {
    out.extension.resize(storage::kMaxExtensionLength);
  }
  return out;
}

std::string SingleLineTitle(std::string_view title) {
  std::string out;
  out.reserve(title.size());
  // Only leading tabs are dropped. For an all-tab title find_first_not_of gives npos, which min
  // turns into the size, so the result is empty.
  const size_t tabs = std::min(title.find_first_not_of('\t'), title.size());
  for (size_t i = tabs; i < title.size(); ++i) {
    const char c = title[i];
    // "\r\n" becomes one space, and a lone "\r" or "\n" one space each: "\tA\r\nB\nC" gives "A B
    // C".
    if (c == '\r' && i + 1 < title.size() && title[i + 1] == '\n') continue;
    out += (c == '\r' || c == '\n') ? ' ' : c;
  }
  return out;
}

std::string TimestampedTitle(std::string_view title, std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  char date[16];
  // Month-day-year in local time takes ten characters, which fit the 16-byte buffer with its
  // terminator.
  std::strftime(date, sizeof date, "%m-%d-%Y", &local);
  return std::string(date) + " " + std::string(title);
}

TreeNode* FindCategoriesRoot(const ItemTree& tree) { return tree.CategoriesRoot(); }

bool IsInCategoriesBranch(const TreeNode* node) {
  if (!node) return false;
  while (node->ParentNode()) node = node->ParentNode();
  return node->item_id == 0;
}

TreeNode* FindRecycleBin(Store& store, const ItemTree& tree) {
  TreeNode* root = FindCategoriesRoot(tree);
  if (!root) return nullptr;
  ItemRecord r;
  // Only direct children of the categories root are searched, and the first readable record marked
  // as the bin wins.
  for (const auto& child : root->children) {
    if (ReadRecordOf(store, *child, &r) && r.is_recycle_bin()) return child.get();
  }
  return nullptr;
}

bool HasPassword(Store& store, const TreeNode& node) {
  ItemRecord r;
  // A password counts only when its size is nonzero and its stored text is not empty.
  if (!ReadRecordOf(store, node, &r) || r.password_size() == 0) return false;
  return !store.ReadText(r.password_offset(), r.password_size()).empty();
}

bool CanMoveTo(Store& store, const TreeNode* node, const TreeNode* target) {
  if (!node) return false;
  // The categories root never takes children this way.
  if (target && target->item_id == 0) return false;
  // A protected node carries its protection with it, so it may move anywhere.
  if (HasPassword(store, *node)) return true;
  // A protected ancestor below the target would lose the node from its
  // protection; above the target the node stays inside it.
  for (const TreeNode* p = node->ParentNode(); p && p != target; p = p->ParentNode()) {
    if (HasPassword(store, *p)) return false;
  }
  return true;
}

int TreeViewCompare(int image_a, std::string_view title_a, int image_b,
                    std::string_view title_b) {
  // The categories root sorts first, then lower picture numbers, then titles compared
  // case-insensitively: picture 3 comes before picture 10 whatever the titles.
  const int rank_a = image_a == kImageCategoriesRoot ? 0 : 1;
  const int rank_b = image_b == kImageCategoriesRoot ? 0 : 1;
  if (rank_a != rank_b) return rank_a - rank_b;
  if (image_a != image_b) return image_a < image_b ? -1 : 1;
  const std::string a = util::ToLowerAscii(title_a), b = util::ToLowerAscii(title_b);
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

// ---- TreeEditor -------------------------------------------------------------

TreeEditor::TreeEditor(DatabaseSession& session, platform::Prompter& prompter, IconNames* icons,
                       TreeWindowHooks* hooks)
    : session_(session), prompter_(prompter), icons_(icons), hooks_(hooks ? hooks : &no_hooks_) {}

void TreeEditor::MarkChanged(bool structure) {
  store().set_tree_changed(true);
  // Every call marks the tree changed; only callers passing true also set structure_changed_.
  if (structure) structure_changed_ = true;
}

bool TreeEditor::ReadRecord(const TreeNode& node, ItemRecord* r) {
  return ReadRecordOf(store(), node, r);
}

// Categories and the bin are the nodes MoveUp, MoveDown, MoveLeft and MoveRight refuse with the
// error sound, as are Drop targets.
bool TreeEditor::IsCategoryOrBin(const TreeNode& node) {
  ItemRecord r;
  return ReadRecord(node, &r) && (r.is_category() || r.is_recycle_bin());
}

Status TreeEditor::SaveTreeNow() { return session_.SaveTree(&prompter_); }

EditResult TreeEditor::Fail(Status cause) {
  prompter_.ReportFailure(kOperationFailure, cause);
  // The cause is kept in failure_ after it is reported, and callers return kFailed directly.
  failure_ = std::move(cause);
  return EditResult::kFailed;
}

void TreeEditor::LoadCategoryBox() {
  category_box_.clear();
  TreeNode* root = FindCategoriesRoot(tree());
  if (!root) return;
  ItemRecord r;
  for (const auto& child : root->children) {
    // The box lists category titles in tree order; Rename and Delete keep it in step by title.
    if (ReadRecord(*child, &r) && r.is_category()) category_box_.push_back(child->title);
  }
}

int TreeEditor::NodeImage(const TreeNode& node) { return GetNodeImage(store(), node, icons_); }

// ---- Creating -----------------------------------------------------------------

EditResult TreeEditor::CreateItem(TreeNode* selected, NewItemKind kind, NewItemPlace place,
                                  TreeNode** created, bool word_reads_docx) {
  if (created) *created = nullptr;
  const bool child = place == NewItemPlace::kChildFirst || place == NewItemPlace::kChildLast;
  // A child place needs a selected parent; sibling places without a selection go to the top level.
  if (read_only_ || (child && !selected)) {
    prompter_.Beep();
    return EditResult::kRefused;
  }
  const std::string extension = NewItemExtension(kind, word_reads_docx);
  Store& s = store();
  ItemRecord r;
  // The record is appended and its extension written before any node exists, so a failed write
  // leaves no node without a record.
  if (Status st = s.AppendItem(&r); !st.ok()) return Fail(st);
  r.set_extension(extension);
  if (Status st = s.WriteItem(&r); !st.ok()) return Fail(st);

  TreeNode* parent = nullptr;
  int position = -1;
  if (selected) {
    switch (place) {
      case NewItemPlace::kSiblingAbove:
        parent = selected->ParentNode();
        position = selected->IndexInParent();
        break;
      case NewItemPlace::kSiblingBelow:
        parent = selected->ParentNode();
        // Example: selected at index 2 under P with kSiblingBelow gives parent P and position 3;
        // the last places keep -1.
        position = selected->IndexInParent() + 1;
        break;
      case NewItemPlace::kSiblingLast:
        parent = selected->ParentNode();
        break;
      case NewItemPlace::kChildFirst:
        parent = selected;
        position = 0;
        break;
      case NewItemPlace::kChildLast:
        parent = selected;
        break;
    }
  }
  TreeNode* node = tree().Add(parent, NewItemTitle(extension), r.own_offset(), r.item_id(), position);
  // The picture comes from the new record, whose extension was just written.
  node->icon_index = NodeImage(*node);
  MarkChanged(true);
  if (created) *created = node;
  return EditResult::kDone;
}

EditResult TreeEditor::CreateItemWithContent(TreeNode* parent, std::string_view title,
                                             std::string_view extension, std::string_view content,
                                             TreeNode** created, HeaderWrite header) {
  if (created) *created = nullptr;
  // Read-only gives kNothing without a beep, unlike CreateItem.
  if (read_only_) return EditResult::kNothing;
  Store& s = store();
  ItemRecord r;
  Status st;
  // Empty content makes a bare record, as CreateItem does; otherwise the content is stored along
  // with the record.
  if (content.empty()) {
    st = s.AppendItem(&r);
    if (st.ok()) {
      r.set_extension(extension);
      st = s.WriteItem(&r);
    }
  } else {
    st = s.AppendItemWithContent(content, extension, &r);
  }
  // The new item ID reaches the file at once, as after an import.
  if (st.ok() && header == HeaderWrite::kNow) st = s.WriteHeader();
  if (!st.ok()) return Fail(st);
  // The title passes through SingleLineTitle, so pasted line breaks become spaces.
  TreeNode* node = tree().Add(parent, SingleLineTitle(title), r.own_offset(), r.item_id());
  node->icon_index = NodeImage(*node);
  MarkChanged(true);
  if (created) *created = node;
  return EditResult::kDone;
}

// ---- Renaming -------------------------------------------------------------------

bool TreeEditor::CanEditTitle(const TreeNode* node) const {
  // Item ID 0 is the categories root, whose title never changes.
  return !read_only_ && node && node->item_id != 0;
}

EditResult TreeEditor::Rename(TreeNode* node, std::string_view new_title) {
  if (!CanEditTitle(node)) return EditResult::kNothing;
  const std::string title = SingleLineTitle(new_title);
  // The titles are compared after normalizing, so a change that only adds line breaks or leading
  // tabs does nothing.
  if (title == node->title) return EditResult::kNothing;
  const bool in_categories = IsInCategoriesBranch(node);
  // Within the categories branch a title already in category_box_ is refused, since the box and
  // CategoryRenamed know categories only by title.
  if (in_categories &&
      std::find(category_box_.begin(), category_box_.end(), title) != category_box_.end()) {
    prompter_.Error(kItemNameExists);
    return EditResult::kRefused;
  }
  const std::string old_title = node->title;
  node->title = title;
  if (in_categories) {
    auto it = std::find(category_box_.begin(), category_box_.end(), old_title);
    // The box entry is renamed in place, keeping its order.
    if (it != category_box_.end()) *it = title;
    hooks_->CategoryRenamed(old_title, title);
  }
  MarkChanged(true);
  return EditResult::kDone;
}

// ---- Deleting -------------------------------------------------------------------

TreeNode* TreeEditor::EnsureRecycleBin(Status* cause) {
  Status ignored;
  if (!cause) cause = &ignored;
  *cause = Status::Ok();
  Store& s = store();
  ItemRecord r;
  TreeNode* root = FindCategoriesRoot(tree());
  // Without a categories root, one is made first: item ID 0 and the "labelfolder" picture, with
  // the header written before the record.
  if (!root) {
    if (*cause = s.AppendItem(&r); !cause->ok()) return nullptr;
    r.set_item_id(0);
    r.set_icon_index(static_cast<uint16_t>(StoredIconIndex(icons_, kIconLabelFolder)));
    if (*cause = s.WriteHeader(); cause->ok()) *cause = s.WriteItem(&r);
    if (!cause->ok()) return nullptr;
    // Position 0 puts the root first among the top-level nodes.
    root = tree().Add(nullptr, kCategoriesRootTitle, r.own_offset(), 0, 0);
    root->icon_index = r.icon_index();
    MarkChanged(true);
  }
  // An existing bin is reused, so repeated calls add nothing.
  if (TreeNode* bin = FindRecycleBin(s, tree())) return bin;
  if (*cause = s.AppendItem(&r); !cause->ok()) return nullptr;
  r.set_recycle_bin(true);
  r.set_icon_index(static_cast<uint16_t>(StoredIconIndex(icons_, kIconEmptyBin)));
  if (*cause = s.WriteItem(&r); !cause->ok()) return nullptr;
  // The bin goes first under the root.
  TreeNode* bin = tree().Add(root, kRecycleBinTitle, r.own_offset(), r.item_id(), 0);
  bin->icon_index = r.icon_index();
  MarkChanged(true);
  return bin;
}

Status TreeEditor::RecordBranchInRecycleBin(const TreeNode* node) {
  if (!node) return Status::Refused("no item to delete");
  Store& s = store();
  TreeNode* bin = FindRecycleBin(s, tree());
  // The first delete creates the bin when there is none.
  if (!bin) {
    Status st;
    bin = EnsureRecycleBin(&st);
    if (!bin) return st;
  }
  ItemRecord record;
  if (!ReadRecord(*bin, &record)) {
    return Status::Corruption("no recycle bin record at its offset in", s.file_name());
  }

  std::vector<std::string> titles;
  std::vector<int32_t> offsets;
  std::string payload;
  bool titles_readable = true;
  // An empty title list means the bin was empty; it takes the full-bin picture now, since it is
  // about to hold entries.
  if (record.list_size() <= 0) {
    record.set_icon_index(static_cast<uint16_t>(StoredIconIndex(icons_, kIconFullBin)));
  } else if (s.ReadBlock(record.list_offset(), record.list_size(), true, &payload)) {
    titles = storage::BytesToStringList(payload);
  } else {
    titles_readable = false;
  }
  if (record.content_offset() > 0 &&
      s.ReadBlock(record.content_offset(), record.content_size(), true, &payload)) {
    offsets = storage::BytesToInt32List(payload);
  }
  // The offsets decide. No offsets drops every title, and a readable but empty title list drops
  // the offsets; an unreadable title list keeps the offsets.
  if (offsets.empty()) titles.clear();
  if (titles.empty() && titles_readable) offsets.clear();
  // One title per offset: a damaged titles block must not cost the deleted
  // items their place in the bin, so they are kept with empty titles.
  titles.resize(offsets.size());
  // An entry whose record is still a node of the tree is left by a delete
  // interrupted before the tree index was written; it goes, so no item is
  // ever listed in the bin while it is in the tree.
  std::unordered_set<int32_t> in_tree;
  tree().ForEach([&in_tree](TreeNode* n) {
    in_tree.insert(n->offset);
    return true;
  });
  size_t kept = 0;
  // The entries are compacted in place, keeping their order and each offset paired with its title.
  for (size_t i = 0; i < offsets.size(); ++i) {
    if (in_tree.count(offsets[i]) != 0) continue;
    if (kept != i) {
      offsets[kept] = offsets[i];
      titles[kept] = std::move(titles[i]);
    }
    ++kept;
  }
  offsets.resize(kept);
  titles.resize(kept);

  // The whole branch, its top node included, is added after the filter; its nodes are still in the
  // tree and would otherwise be removed as leftovers.
  tree().ForEachIn(const_cast<TreeNode*>(node), [&](TreeNode* n) {
    titles.push_back(SingleLineTitle(n->title));
    offsets.push_back(n->offset);
    return true;
  });

  int32_t at = 0, size = 0;
  // Both lists go to newly appended blocks; the record then points at them and is saved.
  if (Status st = s.AppendEncoded(storage::Int32ListToBytes(offsets), &at, &size); !st.ok()) {
    return st;
  }
  record.set_content(at, size);
  if (Status st = s.AppendEncoded(storage::StringListToBytes(titles), &at, &size); !st.ok()) {
    return st;
  }
  record.set_list(at, size);
  if (Status st = s.SaveItem(&record); !st.ok()) return st;
  // The bin's picture is worked out again from the saved record.
  bin->icon_index = NodeImage(*bin);
  return Status::Ok();
}

EditResult TreeEditor::CheckDelete(const TreeNode* node) {
  if (read_only_) return EditResult::kNothing;
  if (!node) {
    prompter_.Beep();
    return EditResult::kRefused;
  }
  // The categories root holds the recycle bin and every category; neither
  // can go, or later deletions would have nowhere to go.
  TreeNode* bin = FindRecycleBin(store(), tree());
  // Both cases give the error sound rather than the beep and kRefused used for a missing node.
  if (node->item_id == 0 || (bin && bin->IsWithin(node))) {
    return EditResult::kErrorSound;
  }
  return EditResult::kDone;
}

EditResult TreeEditor::Delete(TreeNode* node, Confirmation confirmation) {
  if (const EditResult allowed = CheckDelete(node); allowed != EditResult::kDone) return allowed;
  // The node is forgotten as visited even when the question below is answered no.
  hooks_->ForgetVisited(*node);
  if (confirmation == Confirmation::kAsk &&
      prompter_.Ask(kDeleteItemQuestion, false) != platform::Answer::kYes) {
    return EditResult::kNothing;
  }
  if (IsInCategoriesBranch(node)) {
    auto it = std::find(category_box_.begin(), category_box_.end(), node->title);
    // Only a title found in the box is removed and reported to the hooks.
    if (it != category_box_.end()) {
      const std::string title = *it;
      category_box_.erase(it);
      hooks_->CategoryDeleted(title);
    }
  }
  // The order matters. The branch is listed in the bin while its nodes are still in the tree,
  // viewers are saved and closed, and only then is the branch detached, freed and the tree saved.
  // A failed bin write leaves the tree untouched.
  if (Status st = RecordBranchInRecycleBin(node); !st.ok()) return Fail(st);
  hooks_->SaveAndCloseViewers();
  DestroyBranch(tree().Detach(node));
  MarkChanged(true);
  if (Status st = SaveTreeNow(); !st.ok()) return Fail(st);
  if (tree().size() == 1) hooks_->TreeLeftWithOneNode();
  return EditResult::kDone;
}

// ---- Moving ---------------------------------------------------------------------

EditResult TreeEditor::MoveUp(TreeNode* node) {
  if (read_only_) return EditResult::kNothing;
  if (!node || IsInCategoriesBranch(node)) {
    prompter_.Beep();
    return EditResult::kRefused;
  }
  if (IsCategoryOrBin(*node)) return EditResult::kErrorSound;
  if (!node->PrevSibling()) return EditResult::kNothing;
  TreeNode* parent = node->ParentNode();
  // Example: a node at index 3 is detached and put back at 2; the former previous sibling shifts
  // to 3.
  const int at = node->IndexInParent();
  tree().Attach(tree().Detach(node), parent, at - 1);
  MarkChanged(false);
  return EditResult::kDone;
}

EditResult TreeEditor::MoveDown(TreeNode* node) {
  if (read_only_) return EditResult::kNothing;
  if (!node || IsInCategoriesBranch(node)) {
    prompter_.Beep();
    return EditResult::kRefused;
  }
  if (IsCategoryOrBin(*node)) return EditResult::kErrorSound;
  TreeNode* next = node->NextSibling();
  if (!next) return EditResult::kNothing;
  TreeNode* parent = node->ParentNode();
  const int at = node->IndexInParent();
  // The next sibling moves instead: with the node at 3 and the next sibling at 4, the next sibling
  // is put at 3 and the node ends up at 4.
  tree().Attach(tree().Detach(next), parent, at);
  MarkChanged(false);
  return EditResult::kDone;
}

EditResult TreeEditor::MoveLeft(TreeNode* node) {
  if (read_only_) return EditResult::kNothing;
  if (!node) {
    prompter_.Beep();
    return EditResult::kRefused;
  }
  if (node->item_id == 0 || IsCategoryOrBin(*node)) return EditResult::kErrorSound;
  TreeNode* parent = node->ParentNode();
  // With the parent as target the ancestor walk stops at once, so only a parent that is the
  // categories root refuses the move.
  if (!parent || !CanMoveTo(store(), node, parent)) return EditResult::kNothing;
  // The node becomes a child of its grandparent, or a top-level node when its parent is at the
  // top.
  tree().Attach(tree().Detach(node), parent->ParentNode());
  MarkChanged(false);
  return EditResult::kDone;
}

EditResult TreeEditor::MoveRight(TreeNode* node) {
  if (read_only_) return EditResult::kNothing;
  if (!node) {
    prompter_.Beep();
    return EditResult::kRefused;
  }
  if (node->item_id == 0 || IsCategoryOrBin(*node)) return EditResult::kErrorSound;
  TreeNode* previous = node->PrevSibling();
  // The previous sibling is no ancestor, so CanMoveTo checks every ancestor: a node below a
  // protected one stays unless it is protected itself.
  if (!previous || !CanMoveTo(store(), node, previous)) return EditResult::kNothing;
  tree().Attach(tree().Detach(node), previous);
  MarkChanged(false);
  return EditResult::kDone;
}

EditResult TreeEditor::Drop(TreeNode* dragged, TreeNode* target) {
  // The categories root, the recycle bin and the categories stay where
  // they are: a drag from the categories branch does nothing.
  if (read_only_ || !dragged || dragged->item_id == 0 || IsInCategoriesBranch(dragged)) {
    return EditResult::kNothing;
  }
  if (!target) {
    // With no target, the dragged branch becomes a top-level node.
    tree().Attach(tree().Detach(dragged), nullptr);
    MarkChanged(true);
    return EditResult::kDone;
  }
  if (target->item_id == 0) return EditResult::kNothing;
  // Dropping on a category adds a reference and leaves the dragged node where it is; the hook gets
  // the first chance.
  if (IsInCategoriesBranch(target)) {
    if (hooks_->AddToShownCategory(*dragged, *target)) return EditResult::kDone;
    return AddToCategory(dragged, target);
  }
  if (!CanMoveTo(store(), dragged, target)) return EditResult::kNothing;
  if (IsCategoryOrBin(*target)) return EditResult::kErrorSound;
  // A node cannot become a child of itself or of its own descendant.
  if (target->IsWithin(dragged)) return EditResult::kNothing;
  tree().Attach(tree().Detach(dragged), target);
  MarkChanged(true);
  return EditResult::kDone;
}

EditResult TreeEditor::MoveSelectionTo(TreeNode* node, TreeNode* clicked, bool above) {
  if (read_only_ || !node || !clicked || node == clicked) return EditResult::kNothing;
  if (IsInCategoriesBranch(node)) return EditResult::kErrorSound;
  // A node cannot be placed beside a node inside its own branch.
  if (clicked->IsWithin(node)) return EditResult::kNothing;
  auto branch = tree().Detach(node);
  TreeNode* parent = clicked->ParentNode();
  // The index is taken after the detach, so with above the node lands just before clicked even
  // when it came from earlier among the same siblings; otherwise it goes first among clicked's
  // siblings.
  tree().Attach(std::move(branch), parent, above ? clicked->IndexInParent() : 0);
  MarkChanged(false);
  return EditResult::kDone;
}

EditResult TreeEditor::AddToCategory(const TreeNode* item, const TreeNode* category) {
  if (read_only_ || !item || !category) return EditResult::kNothing;
  Store& s = store();
  // A category record that ChangeableRecord does not accept leaves everything unchanged.
  std::optional<ItemRecord> read = ChangeableRecord(s, category->offset);
  if (!read) return EditResult::kNothing;
  ItemRecord& r = *read;
  // Only a category keeps entries in these blocks; for any other record
  // (the recycle bin among them) they hold its own data.
  if (!r.is_category() || r.is_recycle_bin()) return EditResult::kNothing;
  std::string payload;
  std::vector<int32_t> offsets;
  // An unreadable block ends with kNothing and no change, not a failure.
  if (r.content_size() > 0) {
    if (!s.ReadBlock(r.content_offset(), r.content_size(), true, &payload)) {
      return EditResult::kNothing;
    }
    offsets = storage::BytesToInt32List(payload);
  }
  std::vector<std::string> titles;
  if (r.list_offset() > 0 && r.list_size() > 0) {
    if (!s.ReadBlock(r.list_offset(), r.list_size(), true, &payload)) return EditResult::kNothing;
    titles = storage::BytesToStringList(payload);
  }
  // Nothing checks for an entry already there, so adding the same item twice lists it twice.
  offsets.push_back(item->offset);
  titles.push_back(SingleLineTitle(item->title));

  int32_t at = 0, size = 0;
  if (Status st = s.AppendEncoded(storage::Int32ListToBytes(offsets), &at, &size); !st.ok()) {
    return Fail(st);
  }
  r.set_content(at, size);
  std::string block = storage::StringListToBytes(titles);
  if (!storage::EncodeStream(&block)) {
    return Fail(Status::Refused("cannot encode the category list for", s.file_name()));
  }
  int32_t titles_at = 0;
  const int32_t titles_size = static_cast<int32_t>(block.size());
  Status st = s.Allocate(titles_size, &titles_at);
  if (st.ok()) st = s.WriteBlock(titles_at, &block, false);
  if (!st.ok()) return Fail(st);
  r.set_list(titles_at, titles_size);
  // The record points at the new blocks only after both were written.
  if (st = s.WriteItem(&r); !st.ok()) return Fail(st);
  return EditResult::kDone;
}

// ---- Sorting --------------------------------------------------------------------

void TreeEditor::SortLevels(TreeNode* top_or_null) {
  // Each level is sorted once its own pictures are known; a node's picture
  // is worked out once, as a child of its parent.
  std::vector<std::vector<std::unique_ptr<TreeNode>>*> levels;
  if (top_or_null) {
    tree().ForEachIn(top_or_null, [&levels](TreeNode* n) {
      // Each node with children in the branch gives one level: its child vector.
      if (n->HasChildren()) levels.push_back(&n->children);
      return true;
    });
  } else {
    // The top level is a level too, placed ahead of every child level.
    levels.push_back(&tree().ChildrenOf(nullptr));
    tree().ForEach([&levels](TreeNode* n) {
      if (n->HasChildren()) levels.push_back(&n->children);
      return true;
    });
  }
  for (auto* level : levels) {
    std::unordered_map<const TreeNode*, int> images;
    for (const auto& n : *level) {
      // Pictures are computed once per level before sorting, and the comparator only looks them
      // up; the root gets its fixed picture without a record read.
      images[n.get()] = n->item_id == 0 ? kImageCategoriesRoot : NodeImage(*n);
    }
    // stable_sort keeps entries that compare equal in their current order.
    std::stable_sort(level->begin(), level->end(),
                     [&images](const std::unique_ptr<TreeNode>& a,
                               const std::unique_ptr<TreeNode>& b) {
                       return TreeViewCompare(images[a.get()], a->title, images[b.get()],
                                              b->title) < 0;
                     });
  }
}

EditResult TreeEditor::SortChildItems(TreeNode* node) {
  if (read_only_) return EditResult::kNothing;
  if (!node) {
    prompter_.Beep();
    return EditResult::kRefused;
  }
  SortLevels(node);
  MarkChanged(false);
  return EditResult::kDone;
}

EditResult TreeEditor::SortAllItems() {
  if (read_only_) return EditResult::kNothing;
  SortLevels(nullptr);
  MarkChanged(false);
  return EditResult::kDone;
}

// ---- Tree clipboard -------------------------------------------------------------

TreeNode* TreeEditor::DuplicateBranch(TreeEditor& source, const TreeNode* branch,
                                      TreeNode* selected, bool* complete, Status* cause) {
  Status ignored;
  if (!cause) cause = &ignored;
  *cause = Status::Ok();
  if (complete) *complete = false;
  if (!branch) return nullptr;
  // The branch is listed before anything is added: a copy placed inside
  // the branch itself is not copied again.
  const std::vector<TreeNode*> nodes = BranchNodes(source.tree(), branch);
  std::unordered_map<const TreeNode*, TreeNode*> copies;
  Store& from = source.store();
  Store& to = store();
  TreeNode* top = nullptr;
  bool all = true;
  const int64_t total = static_cast<int64_t>(nodes.size());
  for (size_t i = 0; i < nodes.size(); ++i) {
    const TreeNode* n = nodes[i];
    // Progress reports the count done before each node, and the total once at the end.
    prompter_.Progress(static_cast<int64_t>(i), total);
    TreeNode* parent_copy = nullptr;
    if (n != branch) {
      auto it = copies.find(n->ParentNode());
      if (it == copies.end()) {  // its parent could not be copied
        // A node whose parent was skipped is skipped too, so a missing node costs its whole
        // sub-branch.
        all = false;
        continue;
      }
      parent_copy = it->second;
    } else {
      // The top copy goes beside selected, under its parent; with nothing selected it goes to the
      // top level.
      parent_copy = selected ? selected->ParentNode() : nullptr;
    }
    // An item whose record cannot be read is left out.
    const std::optional<ItemRecord> item = ChangeableRecord(from, n->offset);
    if (!item) {
      all = false;
      continue;
    }
    ItemRecord record;
    // CopyItemFrom writes the copied record into this store, and the new node takes its offset and
    // item ID.
    if (Status st = to.CopyItemFrom(from, *item, true, &record); !st.ok()) {
      // A write that fails ends the copy: the items copied so far stay.
      cause->Update(st);
      all = false;
      break;
    }
    TreeNode* copy = tree().Add(parent_copy, n->title, record.own_offset(), record.item_id());
    // The copy shows the source node's picture number.
    copy->icon_index = n->icon_index;
    copies[n] = copy;
    if (n == branch) top = copy;
  }
  prompter_.Progress(total, total);
  if (top) {
    MarkChanged(true);
    // The tree is saved only when the top copy exists, and the save's status goes to cause through
    // Update.
    cause->Update(SaveTreeNow());
  }
  // complete requires every node copied, the top node present and no failure.
  if (complete) *complete = all && top && cause->ok();
  return top;
}

EditResult TreeEditor::PasteWithin(TreeNode* selected, int source_absolute_index, bool copy) {
  if (read_only_) return EditResult::kNothing;
  // The source comes as an absolute index into this same tree.
  TreeNode* source = tree().NodeAt(source_absolute_index);
  if (!source) return EditResult::kNothing;
  if (source == selected) {
    prompter_.Beep();
    return EditResult::kRefused;
  }
  // The fixed top and the categories are not copied or moved this way.
  if (IsInCategoriesBranch(source)) return EditResult::kErrorSound;
  // Moving a branch before one of its own nodes would cut it off the tree.
  if (!copy && selected && selected->IsWithin(source)) {
    prompter_.Beep();
    return EditResult::kRefused;
  }
  if (copy) {
    Status st;
    TreeNode* top = DuplicateBranch(*this, source, selected, nullptr, &st);
    if (!st.ok()) return Fail(st);
    // A null top with no error means the record of the branch's top could not be read.
    return top ? EditResult::kDone : Fail(Status::Corruption("the branch cannot be read in",
                                                              store().file_name()));
  }
  // The branch lands just above selected, under its parent, at the index taken after the detach.
  auto branch = tree().Detach(source);
  if (selected) {
    tree().Attach(std::move(branch), selected->ParentNode(), selected->IndexInParent());
  } else {
    tree().Attach(std::move(branch), nullptr);
  }
  MarkChanged(false);
  return EditResult::kDone;
}

EditResult TreeEditor::PasteFrom(TreeEditor& source, TreeNode* source_selected, TreeNode* selected,
                                 bool copy) {
  if (read_only_) return EditResult::kNothing;
  if (&source == this) {
    // Within one editor the paste goes through the source node's absolute index.
    return PasteWithin(selected, tree().AbsoluteIndex(source_selected), copy);
  }
  if (!source_selected) {
    source.prompter().Beep();
    return EditResult::kRefused;
  }
  if (IsInCategoriesBranch(source_selected)) return EditResult::kErrorSound;
  bool complete = false;
  Status st;
  TreeNode* top = DuplicateBranch(source, source_selected, selected, &complete, &st);
  if (!st.ok()) return Fail(st);
  if (!top) {
    return Fail(Status::Corruption("the branch cannot be read in", source.store().file_name()));
  }
  // A cut takes the branch out of the source only when every item of it
  // arrived here.
  if (!copy && complete) {
    // The source tree is saved at once, as after a delete; an incomplete cut keeps the branch
    // there and the partial copy here.
    DestroyBranch(source.tree().Detach(source_selected));
    source.MarkChanged(true);
    if (st = source.SaveTreeNow(); !st.ok()) return Fail(st);
  }
  return EditResult::kDone;
}

// ---- Titles, icons, Save --------------------------------------------------------

EditResult TreeEditor::QuickTitle(TreeNode* node) {
  if (read_only_ || !node) return EditResult::kNothing;
  // The hook offers up to kQuickTitleLength characters of the editor text; nothing happens when it
  // offers none.
  std::optional<std::string> proposal = hooks_->EditorTitle(kQuickTitleLength);
  if (!proposal) return EditResult::kNothing;
  // The proposal is cut to kQuickTitleLength characters, trimmed and made single-line; one of only
  // blanks leaves the title alone.
  const std::string title = SingleLineTitle(util::TrimBlanks(FirstChars(*proposal, kQuickTitleLength)));
  if (title.empty()) return EditResult::kNothing;
  // The undo remembers the item ID and both titles.
  title_undo_ = {node->item_id, node->title, title};
  node->title = title;
  MarkChanged(false);
  return EditResult::kDone;
}

EditResult TreeEditor::TimestampTitle(TreeNode* node, std::time_t now) {
  if (read_only_ || !node) return EditResult::kNothing;
  const std::string title = TimestampedTitle(node->title, now);
  title_undo_ = {node->item_id, node->title, title};
  node->title = title;
  MarkChanged(false);
  return EditResult::kDone;
}

EditResult TreeEditor::UndoTitle(TreeNode** changed) {
  if (changed) *changed = nullptr;
  // The undo is taken and cleared at once, so a second call does nothing.
  const TitleUndo undo = std::exchange(title_undo_, TitleUndo());
  // Item ID 0 is the categories root, so a title change there is never undone.
  if (read_only_ || undo.item_id <= 0) return EditResult::kNothing;
  TreeNode* node = tree().FindById(undo.item_id);
  // A title changed since (a rename) is the user's newer wish: kept.
  if (!node || node->title != undo.new_title) return EditResult::kNothing;
  node->title = undo.old_title;
  MarkChanged(false);
  if (changed) *changed = node;
  return EditResult::kDone;
}

EditResult TreeEditor::RevertToDefaultIcon(TreeNode* node) {
  if (read_only_ || !node) return EditResult::kNothing;
  Store& s = store();
  std::optional<ItemRecord> r = ChangeableRecord(s, node->offset);
  if (!r) return Fail(Status::Corruption("no item record at its offset in", s.file_name()));
  // Icon 0 means no stored icon, so the picture is worked out again from the record, as
  // GetNodeImage does.
  r->set_icon_index(0);
  if (Status st = s.WriteItem(&*r); !st.ok()) return Fail(st);
  node->icon_index = NodeImage(*node);
  return EditResult::kDone;
}

EditResult TreeEditor::Save() {
  if (read_only_) return EditResult::kNothing;
  if (tree().empty()) {
    prompter_.Beep();
    return EditResult::kRefused;
  }
  // Pending lists are saved first, and the tree only when it is marked changed. Viewers are saved
  // even when the tree save failed, and the failure is reported afterwards.
  hooks_->SavePendingLists();
  Status st;
  if (store().tree_changed()) st = SaveTreeNow();
  hooks_->SaveViewers();
  return st.ok() ? EditResult::kDone : Fail(st);
}

}  // namespace core::database
