// folder_entries.h
//
// The entries of one folder as the imports walk them: its files (links to
// files included) and its folders (not those reached through a link, so a
// link loop cannot make a walk endless), each sorted by name.
//
// Thread safety: stateless.

#ifndef QV_CORE_EXCHANGE_FOLDER_ENTRIES_H_
#define QV_CORE_EXCHANGE_FOLDER_ENTRIES_H_

#include <string>
#include <vector>

namespace core::exchange {

struct FolderEntries {
  std::vector<std::string> files;    // full paths
  std::vector<std::string> folders;  // full paths
};

// An unreadable or missing folder has no entries.
FolderEntries ListFolder(const std::string& folder);

}  // namespace core::exchange

#endif  // QV_CORE_EXCHANGE_FOLDER_ENTRIES_H_
