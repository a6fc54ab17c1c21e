// transfer.cc
//
// Importing another database and exporting a branch as a database.

#include "core/database/transfer.h"

#include <unistd.h>

#include <unordered_map>
#include <vector>

#include "core/database/copy_support.h"
#include "core/database/file_copy.h"
#include "core/database/index_binding.h"
#include "core/database/tree_index.h"
#include "core/platform/atomic_file.h"
#include "core/platform/exclusive_file.h"
#include "core/platform/file_faults.h"

namespace core::database {

using storage::Store;

namespace {

constexpr char kFailureMessage[] = "Operation failure";

bool InCategoriesBranch(const TreeNode& node) {
  const TreeNode* top = &node;
  while (top->ParentNode()) top = top->ParentNode();
  return top->item_id == 0;
}

// The file's name without folder and extension.
std::string BaseTitle(const std::string& path) {
  std::string name = FileNameOf(path);
  size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

// Copies the item in source's work slot into target as a new item; the new
// record offset, or 0 on failure.
int32_t CopyAsNew(Store& source, Store& target) {
  const int32_t copied = target.CopyItemFrom(source, /*as_new=*/true);
  if (copied == 0 || !TidyCopiedRecord(target) || target.io_error()) return 0;
  return copied;
}

}  // namespace

bool ImportDatabase(Store& store, ItemTree& tree, const std::string& path,
                    const std::string& index_dir, platform::Prompter* prompter,
                    TreeNode** added) {
  if (added) *added = nullptr;
  Store source;
  if (!source.Create(path, Store::Mode::kOpen)) return false;
  ItemTree hidden;
  // The source's external index only when it was written for that file.
  const IndexBinding binding = BindIndex(source, AbsolutePath(path), index_dir);
  const std::string load_name = binding.UsesExternalIndex() ? binding.database_id : std::string();
  if (!LoadTree(source, &hidden, index_dir, load_name, nullptr)) return false;

  struct Kept {
    TreeNode* node;
    int depth;
  };
  std::vector<Kept> kept;
  hidden.ForEach([&](TreeNode* n) {
    if (n->item_id != 0 && !InCategoriesBranch(*n)) kept.push_back({n, n->Level()});
    return true;
  });

  const int64_t total = static_cast<int64_t>(kept.size());
  for (int64_t i = 0; i < total; ++i) {
    if (prompter && prompter->Cancelled()) return false;
    TreeNode* n = kept[static_cast<size_t>(i)].node;
    if (!RecordInFile(source, n->offset)) return false;
    source.ReadItem(Store::Slot::kWork, n->offset);
    const int32_t copied = CopyAsNew(source, store);
    if (copied == 0) return false;
    n->offset = copied;
    n->item_id = store.item(Store::Slot::kWork).item_id();
    if (prompter) prompter->Progress(i + 1, total);
  }

  const int32_t top_offset = store.AppendItem();
  if (top_offset == 0) return false;
  TreeNode* top = tree.Add(nullptr, BaseTitle(path), top_offset,
                           store.item(Store::Slot::kWork).item_id());
  // The imported nodes keep their shape one level deeper, below the new node.
  TreeNode* last = top;
  for (const Kept& k : kept) {
    const int depth = k.depth + 1;
    while (last != top && last->Level() >= depth) last = last->ParentNode();
    TreeNode* added_node = tree.Add(last, k.node->title, k.node->offset, k.node->item_id);
    added_node->icon_index = k.node->icon_index;
    if (last->icon_index != 0) last->icon_index = 0;
    last = added_node;
  }
  store.set_tree_changed(true);
  if (added) *added = top;
  return true;
}

ImportStatus ImportDatabaseFile(DatabaseSession& session, const std::string& path,
                                platform::Prompter& prompter, TreeNode** added) {
  if (!platform::FileExists(path)) return ImportStatus::kMissing;
  OpenStatus why = OpenStatus::kOpened;
  if (!CheckBeforeOpen(path, session.options(), prompter, &why)) {
    if (why == OpenStatus::kHeldElsewhere) prompter.Inform(kFileHasBeenOpened);
    if (why == OpenStatus::kNotADatabase) prompter.Error(kFailureMessage);
    return ImportStatus::kRefused;
  }
  const bool ok = ImportDatabase(session.store(), session.tree(), path, session.index_dir(),
                                 &prompter, added);
  if (!ok) prompter.Error(kFailureMessage);
  session.SaveTree(&prompter);
  return ok ? ImportStatus::kImported : ImportStatus::kFailed;
}

bool CanExportBranch(const TreeNode* node) {
  return node && node->HasChildren() && node->item_id != 0 && !InCategoriesBranch(*node);
}

ExportStatus ExportBranchAsDatabase(Store& store, const TreeNode& node, const std::string& target,
                                    int categories_icon, int bin_icon,
                                    platform::Prompter* prompter) {
  if (!CanExportBranch(&node)) return ExportStatus::kNotExportable;
  const std::string path = AbsolutePath(target);
  if (platform::FileExists(path) &&
      (SameFile(path, store.file_name()) || platform::FileLocked(path))) {
    return ExportStatus::kTargetInUse;
  }
  const std::string fresh = path + "~";
  platform::RemoveFile(fresh);
  auto fail = [&](ExportStatus status, Store* out) {
    if (out) out->CloseFile();
    platform::RemoveFile(fresh);
    return status;
  };

  Store out;
  // A branch of a private database stays private.
  if (!out.Create(fresh, Store::Mode::kCreate, platform::FileMode::Like(store.file_name()))) {
    return fail(ExportStatus::kFailed, nullptr);
  }
  ItemTree out_tree;
  if (!CreateFixedTop(out, &out_tree, categories_icon, bin_icon)) {
    return fail(ExportStatus::kFailed, &out);
  }

  // The branch in depth-first order, its root first.
  std::vector<const TreeNode*> branch;
  std::vector<const TreeNode*> stack{&node};
  while (!stack.empty()) {
    const TreeNode* n = stack.back();
    stack.pop_back();
    branch.push_back(n);
    for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) stack.push_back(it->get());
  }

  std::unordered_map<const TreeNode*, TreeNode*> copies;
  const int64_t total = static_cast<int64_t>(branch.size());
  for (int64_t i = 0; i < total; ++i) {
    if (prompter && prompter->Cancelled()) return fail(ExportStatus::kCancelled, &out);
    const TreeNode* n = branch[static_cast<size_t>(i)];
    if (!RecordInFile(store, n->offset)) return fail(ExportStatus::kFailed, &out);
    store.ReadItem(Store::Slot::kWork, n->offset);
    const int32_t copied = CopyAsNew(store, out);
    if (copied == 0) return fail(ExportStatus::kFailed, &out);
    TreeNode* parent = n == &node ? nullptr : copies.at(n->parent);
    TreeNode* copy = out_tree.Add(parent, n->title, copied, out.item(Store::Slot::kWork).item_id());
    copy->icon_index = n->icon_index;
    copies.emplace(n, copy);
    if (prompter) prompter->Progress(i + 1, total);
  }

  if (!EmbedTree(out, out_tree) || out.io_error()) return fail(ExportStatus::kFailed, &out);
  out.CloseFile();
  if (!SyncFile(fresh) || !platform::RenameDurably(fresh, path)) {
    return fail(ExportStatus::kFailed, nullptr);
  }
  return ExportStatus::kExported;
}

}  // namespace core::database
