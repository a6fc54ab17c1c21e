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
#include "core/database/item_operations.h"
#include "core/database/tree_index.h"
#include "core/platform/atomic_file.h"
#include "core/platform/exclusive_file.h"
#include "core/platform/file_faults.h"

namespace core::database {

using storage::Store;

namespace {

bool InCategoriesBranch(const TreeNode& node) {
  // Climbs to the top-level ancestor; the "Custom Categories" branch is the one whose top-level
  // node has item ID 0.
  const TreeNode* top = &node;
  while (top->ParentNode()) top = top->ParentNode();
  return top->item_id == 0;
}

// The file's name without folder and extension.
std::string BaseTitle(const std::string& path) {
  std::string name = FileNameOf(path);
  size_t dot = name.find_last_of('.');
  // dot > 0 keeps a name that only starts with a dot whole, and only the last extension goes, so
  // "/a/notes.v2.qvnb" gives "notes.v2".
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return SingleLineTitle(name);
}

// Copies the item whose record is at offset in source into target as a new
// item; *copy receives the new record.
Status CopyAsNew(Store& source, int32_t offset, Store& target, storage::ItemRecord* copy) {
  // RecordInFile is checked before the read, so an offset outside the source file fails as
  // corruption and is never read.
  const std::optional<storage::ItemRecord> item =
      RecordInFile(source, offset) ? source.ReadItemRecord(offset) : std::nullopt;
  if (!item) return Status::Corruption("no item record at its offset in", source.file_name());
  Status s = target.CopyItemFrom(source, *item, /*as_new=*/true, copy);
  // The copy is tidied only after CopyItemFrom succeeded; either failure is returned unchanged.
  if (s.ok()) s = TidyCopiedRecord(target, copy);
  return s;
}

}  // namespace

Status ImportDatabase(Store& store, ItemTree& tree, const std::string& path,
                      const std::string& index_dir, platform::Prompter* prompter,
                      TreeNode** added) {
  if (added) *added = nullptr;
  Store source;
  if (Status s = source.Create(path, Store::Mode::kOpen); !s.ok()) return s;
  ItemTree hidden;
  // The source's external index only when it was written for that file.
  const IndexBinding binding = BindIndex(source, AbsolutePath(path), index_dir);
  const std::string load_name = binding.UsesExternalIndex() ? binding.database_id : std::string();
  // hidden is a tree of the source only; its nodes never join tree, which receives only their
  // titles, icons and new offsets and IDs.
  if (!LoadTree(source, &hidden, index_dir, load_name, nullptr)) {
    return Status::Corruption("no readable item tree in", path);
  }

  struct Kept {
    TreeNode* node;
    int depth;
  };
  std::vector<Kept> kept;
  hidden.ForEach([&](TreeNode* n) {
    // kept holds the remaining nodes in ForEach order, and the rebuild below attaches each one to
    // the latest earlier node of smaller depth.
    if (n->item_id != 0 && !InCategoriesBranch(*n)) kept.push_back({n, n->Level()});
    return true;
  });

  const int64_t total = static_cast<int64_t>(kept.size());
  storage::ItemRecord copy;
  for (int64_t i = 0; i < total; ++i) {
    // Cancelling stops between items; items copied so far stay in store, but no node has been
    // added, since tree changes only after this loop.
    if (prompter && prompter->Cancelled()) return Status::Cancelled();
    TreeNode* n = kept[static_cast<size_t>(i)].node;
    if (Status s = CopyAsNew(source, n->offset, store, &copy); !s.ok()) return s;
    // Each hidden node is pointed at its copy's offset and ID, so the rebuild below uses the new
    // records.
    n->offset = copy.own_offset();
    n->item_id = copy.item_id();
    if (prompter) prompter->Progress(i + 1, total);
  }

  // The new top-level node gets a record of its own: copy is appended as a further item, and the
  // offset and item ID it then holds name the node.
  if (Status s = store.AppendItem(&copy); !s.ok()) return s;
  TreeNode* top = tree.Add(nullptr, BaseTitle(path), copy.own_offset(), copy.item_id());
  // The imported nodes keep their shape one level deeper, below the new node.
  TreeNode* last = top;
  for (const Kept& k : kept) {
    const int depth = k.depth + 1;
    while (last != top && last->Level() >= depth) last = last->ParentNode();
    TreeNode* added_node = tree.Add(last, k.node->title, k.node->offset, k.node->item_id);
    added_node->icon_index = k.node->icon_index;
    // A node that receives a child has its icon index reset to 0.
    if (last->icon_index != 0) last->icon_index = 0;
    last = added_node;
  }
  store.set_tree_changed(true);
  if (added) *added = top;
  return Status::Ok();
}

ImportStatus CheckImportSource(const DatabaseSession& session, const std::string& path,
                               platform::Prompter& prompter) {
  if (!platform::FileExists(path)) return ImportStatus::kMissing;
  OpenStatus why = OpenStatus::kOpened;
  if (!CheckBeforeOpen(path, session.options(), prompter, &why)) {
    if (why == OpenStatus::kHeldElsewhere) prompter.Inform(kFileHasBeenOpened);
    if (why == OpenStatus::kNotADatabase) prompter.Error(kOperationFailure);
    return ImportStatus::kRefused;
  }
  return ImportStatus::kImported;
}

ImportStatus ImportDatabaseFile(DatabaseSession& session, const std::string& path,
                                platform::Prompter& prompter, TreeNode** added, Status* cause) {
  Status ignored;
  if (!cause) cause = &ignored;
  *cause = Status::Ok();
  if (const ImportStatus checked = CheckImportSource(session, path, prompter);
      checked != ImportStatus::kImported) {
    return checked;
  }
  *cause = ImportDatabase(session.store(), session.tree(), path, session.index_dir(), &prompter,
                          added);
  if (!cause->ok()) prompter.ReportFailure(kOperationFailure, *cause);
  // The tree is saved even after a failed import; the save's outcome is then not reported, and
  // kFailed returns with the import's cause.
  const Status saved = session.SaveTree(&prompter);
  if (!cause->ok()) return ImportStatus::kFailed;
  if (!saved.ok()) {
    // The items are in the tree; the tree index is written again at close.
    prompter.ReportFailure(TreeNotSavedMessage(session.path()), saved);
    *cause = saved;
  }
  return ImportStatus::kImported;
}

bool CanExportBranch(const TreeNode* node) {
  return node && node->HasChildren() && node->item_id != 0 && !InCategoriesBranch(*node);
}

ExportStatus ExportBranchAsDatabase(Store& store, const TreeNode& node, const std::string& target,
                                    int categories_icon, int bin_icon,
                                    platform::Prompter* prompter, Status* cause) {
  Status ignored;
  if (!cause) cause = &ignored;
  *cause = Status::Ok();
  if (!CanExportBranch(&node)) return ExportStatus::kNotExportable;
  const std::string path = AbsolutePath(target);
  // Overwriting the open source itself, or a file reported locked, is refused; a missing target
  // needs no check.
  if (platform::FileExists(path) &&
      (SameFile(path, store.file_name()) || platform::FileLocked(path))) {
    return ExportStatus::kTargetInUse;
  }
  // The new database is built under path + "~", removed first in case an earlier attempt left one
  // behind.
  const std::string fresh = path + "~";
  platform::RemoveFile(fresh);
  auto fail = [&](ExportStatus status, Store* out, Status why) {
    // Passing the Store closes it before its file is removed; callers pass null when the file is
    // already closed or was never created.
    if (out) out->CloseFile().IgnoreError();  // the file is removed
    platform::RemoveFile(fresh);
    *cause = std::move(why);
    return status;
  };

  Store out;
  // A branch of a private database stays private.
  if (Status s = out.Create(fresh, Store::Mode::kCreate,
                            platform::FileMode::Like(store.file_name()));
      !s.ok()) {
    return fail(ExportStatus::kFailed, nullptr, s);
  }
  ItemTree out_tree;
  if (Status s = CreateFixedTop(out, &out_tree, categories_icon, bin_icon); !s.ok()) {
    return fail(ExportStatus::kFailed, &out, s);
  }

  // The branch in depth-first order, its root first.
  std::vector<const TreeNode*> branch;
  std::vector<const TreeNode*> stack{&node};
  while (!stack.empty()) {
    const TreeNode* n = stack.back();
    stack.pop_back();
    branch.push_back(n);
    // Children are pushed in reverse so the first child is popped next: root R with children A
    // (child C) and B gives R, A, C, B, so a parent's copy always exists when copies.at looks it
    // up.
    for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) stack.push_back(it->get());
  }

  std::unordered_map<const TreeNode*, TreeNode*> copies;
  const int64_t total = static_cast<int64_t>(branch.size());
  storage::ItemRecord record;
  for (int64_t i = 0; i < total; ++i) {
    if (prompter && prompter->Cancelled()) {
      return fail(ExportStatus::kCancelled, &out, Status::Cancelled());
    }
    const TreeNode* n = branch[static_cast<size_t>(i)];
    if (Status s = CopyAsNew(store, n->offset, out, &record); !s.ok()) {
      return fail(ExportStatus::kFailed, &out, s);
    }
    // The branch root becomes a top-level node of the new database, added after the fixed top
    // created above.
    TreeNode* parent = n == &node ? nullptr : copies.at(n->parent);
    TreeNode* copy = out_tree.Add(parent, n->title, record.own_offset(), record.item_id());
    copy->icon_index = n->icon_index;
    copies.emplace(n, copy);
    if (prompter) prompter->Progress(i + 1, total);
  }

  if (Status s = EmbedTree(out, out_tree); !s.ok()) return fail(ExportStatus::kFailed, &out, s);
  // The file is closed, synced and only then renamed onto path, so the target appears only with
  // complete contents; a failure here removes the temporary file and leaves the target as it was.
  if (Status s = out.CloseFile(); !s.ok()) return fail(ExportStatus::kFailed, nullptr, s);
  Status s = SyncFile(fresh);
  if (s.ok()) s = platform::RenameDurably(fresh, path);
  if (!s.ok()) return fail(ExportStatus::kFailed, nullptr, s);
  return ExportStatus::kExported;
}

}  // namespace core::database
