// tree_index.h
//
// The tree index: the shape of the item tree, kept apart from the item
// records as three parallel lists in depth-first order:
//
//   list          external file   embedded block (header)   per node
//   tree offsets  <ID>.idxa       0x000 / 0x004             int32 record offset
//   tree text     <ID>.idxb       0x008 / 0x00C             depth TABs, title, CR LF
//   tree IDs      <ID>.idxc       0x010 / 0x014             int32 item ID
//
// External files (in the index folder, named after the Database ID) hold the
// payloads raw; embedded blocks hold them encoded. When both exist, the
// external files win. The three files are replaced as a set: the new files
// are written and synced beside the old ones, a marker file <ID>.idxn
// commits them, and only then are they renamed into place. A load or save
// that finds the marker finishes the renames, one that finds new files
// without a marker drops them; so an interrupted save leaves either the old
// set or the new one, never a mix.

#ifndef QV_CORE_DATABASE_TREE_INDEX_H_
#define QV_CORE_DATABASE_TREE_INDEX_H_

#include <string>

#include "core/base/messages.h"
#include "core/base/status.h"
#include "core/database/item_tree.h"
#include "core/platform/prompter.h"
#include "core/storage/store.h"

namespace core::database {

using core::kIndexNotFound;
// The commit protocol of the external files: a new set is written as
// <file> + kIndexNewSuffix and committed by the marker <ID> + kIndexCommitMarkerExt.
inline constexpr char kIndexNewSuffix[] = ".new";
inline constexpr char kIndexCommitMarkerExt[] = ".idxn";

// The file of one list: index_dir + name + ext (index_dir ends with '/').
std::string IndexFilePath(const std::string& index_dir, const std::string& index_name,
                          const char* ext);

// True when the ".idxa" file exists or the header names embedded tree blocks
// (size > 0): the database has a tree to load.
bool HasTreeIndex(const storage::Store& store, const std::string& index_dir,
                  const std::string& index_name);
// True when the tree is loaded from the external files (they exist).
bool UsesExternalIndex(const std::string& index_dir, const std::string& index_name);

// Fills *tree from the store's tree index. index_name is the Database ID
// when the external files are to be used (see index_binding.h), else empty:
// the tree embedded in the file is loaded. prompter (may be null) gets
// "Index not found." and the progress. True when a non-empty tree was
// loaded; on false *tree is empty. *lists_agree (may be null) tells whether
// the three lists had one entry per node.
bool LoadTree(storage::Store& store, ItemTree* tree, const std::string& index_dir,
              const std::string& index_name, platform::Prompter* prompter,
              bool* lists_agree = nullptr);

// Writes the tree as tree index: embedded blocks when index_name has at most
// 10 characters, otherwise the external files (and the embedded references
// are then cleared). An empty tree writes nothing (ok). The header is
// brought up to date in both cases.
Status SaveTree(storage::Store& store, const ItemTree& tree, const std::string& index_dir,
                const std::string& index_name, platform::Prompter* prompter);

// Writes the tree into the database as embedded tree blocks, whatever the
// length of the index name (compaction, copies, branch export, the reader).
Status EmbedTree(storage::Store& store, const ItemTree& tree);

// The three lists of a tree, in depth-first order.
struct TreeLists {
  std::string offsets;
  std::string text;
  std::string ids;
};
TreeLists BuildTreeLists(const ItemTree& tree);
// Reads the three external files of index_name as they are; false when any
// of them cannot be read (nothing is finished or changed in the folder).
bool ReadIndexFiles(const std::string& index_dir, const std::string& index_name,
                    TreeLists* lists);
// True when the offsets and IDs lists hold one int32 per line of the tree
// text. Lists that disagree load (a short list repeats its last value), but
// some nodes then name records that are not theirs.
bool TreeListsAgree(const TreeLists& lists);
// Builds a tree from the three lists. A list shorter than the tree text
// repeats its last value (0 before the first).
void TreeFromLists(const TreeLists& lists, ItemTree* tree, platform::Prompter* prompter);

// The new-database branch of opening: appends the "Custom Categories"
// record (item ID 0) and the "Recycle Bin" record below it, with the given
// icon indexes, writes the header and puts both nodes into *tree.
Status CreateFixedTop(storage::Store& store, ItemTree* tree, int categories_icon, int bin_icon);

enum class MergeResult { kMerged, kNoExternalIndex, kIncomplete, kFailed };
// "Merge Index into Database": moves the external files into the database
// as embedded tree blocks and deletes them. The caller saves what is pending
// in its window first. Without ".idxa" nothing changes (kNoExternalIndex:
// the caller beeps). When ".idxb" or ".idxc" is missing nothing is
// embedded and no file is deleted (kIncomplete), so the tree is never lost.
// *cause (may be null) receives why a merge failed.
MergeResult MergeIndexIntoDatabase(storage::Store& store, const std::string& index_dir,
                                   const std::string& index_name, Status* cause = nullptr);

// Finishes or drops an interrupted replacement of the external files.
void RecoverIndexFiles(const std::string& index_dir, const std::string& index_name);

}  // namespace core::database

#endif  // QV_CORE_DATABASE_TREE_INDEX_H_
