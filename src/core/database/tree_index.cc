// tree_index.cc
//
// Loading and saving the tree index, external or embedded.

#include "core/database/tree_index.h"

#include <unistd.h>

#include <cerrno>
#include <unordered_map>

#include "core/database/index_binding.h"
#include "core/platform/atomic_file.h"
#include "core/storage/coding.h"
#include "core/storage/payload.h"
#include "core/platform/file_faults.h"

namespace core::database {

using storage::Header;
using storage::Store;

namespace {

constexpr const char* kExts[3] = {".idxa", ".idxb", ".idxc"};
// The files committed together: the three lists and the stamp file.
constexpr const char* kSetExts[4] = {".idxa", ".idxb", ".idxc", kIndexStampExt};

// A title is one line of the tree text: line breaks would shift every later
// node against its offset and ID, and a leading TAB would change its depth.
std::string TreeTextTitle(const std::string& title) {
  std::string out;
  out.reserve(title.size());
  for (char c : title) out += (c == '\r' || c == '\n') ? ' ' : c;
  size_t tabs = 0;
  while (tabs < out.size() && out[tabs] == '\t') ++tabs;
  return out.substr(tabs);
}

void Report(platform::Prompter* prompter, int64_t position, int64_t maximum) {
  if (prompter) prompter->Progress(position, maximum);
}

Status WriteIndexFiles(const std::string& dir, const std::string& name, const TreeLists& lists,
                       const std::string& stamp, const platform::FileMode& mode) {
  RecoverIndexFiles(dir, name);
  const std::string* payloads[4] = {&lists.offsets, &lists.text, &lists.ids, &stamp};
  for (int i = 0; i < 4; ++i) {
    Status s = platform::WriteFileSynced(IndexFilePath(dir, name, kSetExts[i]) + kIndexNewSuffix,
                                         *payloads[i], mode);
    if (!s.ok()) {
      RecoverIndexFiles(dir, name);  // no marker yet: drops the new files
      return s;
    }
  }
  const std::string marker = IndexFilePath(dir, name, kIndexCommitMarkerExt);
  Status s = platform::WriteFileSynced(marker, "", mode);
  if (s.ok()) s = platform::SyncParentFolder(marker);
  if (!s.ok()) {
    platform::RemoveFile(marker);
    RecoverIndexFiles(dir, name);
    return s;
  }
  RecoverIndexFiles(dir, name);  // the marker exists: renames the new set in
  if (platform::FileExists(marker)) {
    return Status::IoError("cannot rename the new index files beside", marker);
  }
  return Status::Ok();
}

}  // namespace

std::string IndexFilePath(const std::string& index_dir, const std::string& index_name,
                          const char* ext) {
  // A name read from a database file becomes part of a path only when it is
  // a GUID; any other name names no file at all.
  if (!IsValidDatabaseId(index_name)) return {};
  std::string path = index_dir;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + index_name + ext;
}

void RecoverIndexFiles(const std::string& dir, const std::string& name) {
  if (!IsValidDatabaseId(name)) return;
  const std::string marker = IndexFilePath(dir, name, kIndexCommitMarkerExt);
  const bool committed = platform::FileExists(marker);
  for (const char* ext : kSetExts) {
    const std::string final_path = IndexFilePath(dir, name, ext);
    const std::string new_path = final_path + kIndexNewSuffix;
    if (!platform::FileExists(new_path)) continue;
    if (committed) {
      if (!platform::RenameDurably(new_path, final_path).ok()) return;  // keep the marker
    } else {
      platform::RemoveFile(new_path);
    }
  }
  if (committed) {
    platform::RemoveFile(marker);
    // The set is in place; a later load finishes nothing more either way.
    platform::SyncParentFolder(marker).IgnoreError();
  }
}

bool UsesExternalIndex(const std::string& index_dir, const std::string& index_name) {
  return IsValidDatabaseId(index_name) &&
         platform::FileExists(IndexFilePath(index_dir, index_name, kExts[0]));
}

bool HasTreeIndex(const Store& store, const std::string& index_dir,
                  const std::string& index_name) {
  return UsesExternalIndex(index_dir, index_name) ||
         store.header().block_size(Header::kTreeOffsets) > 0;
}

TreeLists BuildTreeLists(const ItemTree& tree) {
  TreeLists lists;
  std::vector<storage::TreeLine> lines;
  // Depth-first order puts every parent before its children, so a node's
  // depth is its parent's plus one (no walk up per node: deep chains stay
  // linear).
  std::unordered_map<const TreeNode*, int> depth;
  tree.ForEach([&](TreeNode* node) {
    storage::PutFixed32(&lists.offsets, node->offset);
    storage::PutFixed32(&lists.ids, node->item_id);
    const TreeNode* parent = node->ParentNode();
    const int level = parent ? depth[parent] + 1 : 0;
    depth[node] = level;
    lines.push_back({level, TreeTextTitle(node->title)});
    return true;
  });
  lists.text = storage::TreeLinesToText(lines);
  return lists;
}

void TreeFromLists(const TreeLists& lists, ItemTree* tree, platform::Prompter* prompter) {
  tree->Clear();
  const std::vector<storage::TreeLine> lines = storage::TextToTreeLines(lists.text);
  const int64_t count = static_cast<int64_t>(lines.size());
  int32_t offset = 0;
  int32_t item_id = 0;
  int previous_depth = 0;
  TreeNode* last = nullptr;
  for (size_t i = 0; i < lines.size(); ++i) {
    // A short list delivers nothing for this line: the values stay as they were.
    if (4 * i + 4 <= lists.offsets.size()) {
      offset = static_cast<int32_t>(storage::DecodeFixed32(lists.offsets.data() + 4 * i));
    }
    if (4 * i + 4 <= lists.ids.size()) {
      item_id = static_cast<int32_t>(storage::DecodeFixed32(lists.ids.data() + 4 * i));
    }
    const int depth = lines[i].depth;
    if ((depth < previous_depth || last) && previous_depth >= depth) {
      // Climb to the parent of the new node's level; a line deeper than the
      // previous one plus one hangs one level below the previous node.
      for (int up = previous_depth - depth + 1; up > 0 && last; --up) last = last->ParentNode();
    }
    last = tree->Add(last, lines[i].title, offset, item_id);
    previous_depth = depth;
    if (i + 2 < lines.size()) Report(prompter, static_cast<int64_t>(i) + 1, count);
  }
  Report(prompter, count, count);
}

bool ReadIndexFiles(const std::string& index_dir, const std::string& index_name,
                    TreeLists* lists) {
  std::string* parts[3] = {&lists->offsets, &lists->text, &lists->ids};
  for (int i = 0; i < 3; ++i) {
    if (!platform::ReadWholeFile(IndexFilePath(index_dir, index_name, kExts[i]), parts[i])) {
      return false;
    }
  }
  return true;
}

bool TreeListsAgree(const TreeLists& lists) {
  const size_t lines = storage::TextToTreeLines(lists.text).size();
  return lists.offsets.size() == 4 * lines && lists.ids.size() == 4 * lines;
}

bool LoadTree(Store& store, ItemTree* tree, const std::string& index_dir,
              const std::string& index_name, platform::Prompter* prompter, bool* lists_agree) {
  tree->Clear();
  if (lists_agree) *lists_agree = true;
  RecoverIndexFiles(index_dir, index_name);
  const bool external = UsesExternalIndex(index_dir, index_name);
  const int32_t embedded_offset = store.header().block_offset(Header::kTreeOffsets);
  if (!external && embedded_offset == 0) {
    if (prompter) prompter->Inform(kIndexNotFound);
    return false;
  }
  TreeLists lists;
  if (embedded_offset < 1 || external) {
    if (!ReadIndexFiles(index_dir, index_name, &lists)) return false;
  } else if (!store.ReadTreeBlocks(&lists.offsets, &lists.text, &lists.ids)) {
    return false;
  }
  if (lists.text.empty()) return false;
  if (lists_agree) *lists_agree = TreeListsAgree(lists);
  TreeFromLists(lists, tree, prompter);
  return !tree->empty();
}

Status EmbedTree(Store& store, const ItemTree& tree) {
  const TreeLists lists = BuildTreeLists(tree);
  return store.WriteTreeBlocks(lists.offsets, &lists.text, &lists.ids);
}

Status SaveTree(Store& store, const ItemTree& tree, const std::string& index_dir,
                const std::string& index_name, platform::Prompter* prompter) {
  if (tree.empty()) return Status::Ok();
  if (!IsValidDatabaseId(index_name)) {
    // Databases without a Database ID that may name files keep their tree
    // inside.
    Status s = EmbedTree(store, tree);
    Report(prompter, 1, 1);
    return s;
  }
  const TreeLists lists = BuildTreeLists(tree);
  Report(prompter, 1, 1);
  // The set on disk stays valid for this file until the new one is
  // committed: its stamp becomes the header's previous stamp.
  RecoverIndexFiles(index_dir, index_name);
  Header& h = store.header();
  IndexStamp on_disk;
  uint32_t committed = 0;
  if (ReadIndexStamp(index_dir, index_name, &on_disk) &&
      SameDatabasePath(on_disk.owner, store.file_name()) &&
      (on_disk.stamp == h.index_stamp() || on_disk.stamp == h.previous_index_stamp())) {
    committed = on_disk.stamp;
  }
  IndexStamp fresh;
  fresh.stamp = NewIndexStamp(h.index_stamp(), h.previous_index_stamp());
  fresh.owner = AbsolutePath(store.file_name());
  // The header (with the records it counts, synced first) goes to disk
  // before the index that points into the file is published.
  h.set_index_stamps(fresh.stamp, committed);
  if (Status s = store.WriteHeader(); !s.ok()) return s;
  // The index tells titles and shape: no more readable than its database.
  if (Status s = WriteIndexFiles(index_dir, index_name, lists, IndexStampText(fresh),
                                 platform::FileMode::Like(store.file_name()));
      !s.ok()) {
    return s;
  }
  store.set_tree_changed(false);
  return Status::Ok();
}

Status CreateFixedTop(Store& store, ItemTree* tree, int categories_icon, int bin_icon) {
  tree->Clear();
  storage::ItemRecord record;
  Status s = store.AppendItem(&record);
  if (!s.ok()) return s;
  const int32_t categories = record.own_offset();
  record.set_item_id(0);
  record.set_icon_index(static_cast<uint16_t>(categories_icon));
  if (s = store.WriteHeader(); s.ok()) s = store.WriteItem(&record);
  if (!s.ok()) return s;
  TreeNode* top = tree->Add(nullptr, "Custom Categories", categories, 0);
  top->icon_index = categories_icon;

  if (s = store.AppendItem(&record); !s.ok()) return s;
  const int32_t bin = record.own_offset();
  record.set_recycle_bin(true);
  record.set_icon_index(static_cast<uint16_t>(bin_icon));
  if (s = store.WriteItem(&record); !s.ok()) return s;
  TreeNode* bin_node = tree->Add(top, "Recycle Bin", bin, record.item_id());
  bin_node->icon_index = bin_icon;
  store.set_tree_changed(true);
  return Status::Ok();
}

MergeResult MergeIndexIntoDatabase(Store& store, const std::string& index_dir,
                                   const std::string& index_name, Status* cause) {
  RecoverIndexFiles(index_dir, index_name);
  if (!UsesExternalIndex(index_dir, index_name)) return MergeResult::kNoExternalIndex;
  TreeLists lists;
  std::string* parts[3] = {&lists.offsets, &lists.text, &lists.ids};
  std::string paths[4];
  paths[3] = IndexFilePath(index_dir, index_name, kIndexStampExt);
  for (int i = 0; i < 3; ++i) {
    paths[i] = IndexFilePath(index_dir, index_name, kExts[i]);
    if (!platform::FileExists(paths[i])) return MergeResult::kIncomplete;
    if (!platform::ReadWholeFile(paths[i], parts[i])) {
      if (cause) *cause = Status::IoError("cannot read", paths[i], errno);
      return MergeResult::kFailed;
    }
  }
  // The files are deleted only once their content is safely in the database.
  if (Status s = store.WriteTreeBlocks(lists.offsets, &lists.text, &lists.ids); !s.ok()) {
    if (cause) *cause = s;
    return MergeResult::kFailed;
  }
  // Removing the stamp file last: until then the set still names its file.
  for (const std::string& path : paths) platform::RemoveFile(path);
  // The tree is in the database: files left behind are not used again.
  platform::SyncParentFolder(paths[0]).IgnoreError();
  return MergeResult::kMerged;
}

}  // namespace core::database
