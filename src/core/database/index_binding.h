// index_binding.h
//
// Which external tree index belongs to a database file.
//
// The external index files are named after the Database ID, and a byte copy
// of a database (cp, rsync, a file manager, a restored backup) carries the
// same ID. The file names alone therefore cannot tell which file an index
// was written for, and applying one file's index to another mixes up their
// items. Every committed index set carries a stamp file, <ID>.idxs, with a
// random stamp and the full path of the database it was written for; the
// database's header holds the same stamp (with the one before it, see
// Header::index_stamp). A database uses the external index only when the
// stamps match and the index names this file, or names a path where this
// database no longer is (the file was moved). Any other file with the same
// ID is a copy and opens from the tree embedded in it, as a database of its
// own; an index that names this path but not these bytes (a restored backup,
// an interrupted compaction) is stale and is replaced at the next save.
//
// Nothing read from a file becomes part of a path unchecked: only a Database
// ID that is a GUID in its 36-character text form names index files.
//
// Thread safety: stateless.

#ifndef QV_CORE_DATABASE_INDEX_BINDING_H_
#define QV_CORE_DATABASE_INDEX_BINDING_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "core/storage/store.h"

namespace core::database {

// The extension of the stamp file of an index set.
inline constexpr char kIndexStampExt[] = ".idxs";

// True for a GUID in its 36-character text form (8-4-4-4-12 hexadecimal
// digits separated by dashes): the only Database IDs that name files.
bool IsValidDatabaseId(std::string_view id);

// The path made absolute and lexically normal; a database's stored path and
// every comparison of database paths use this form.
std::string AbsolutePath(const std::string& path);

// The stamp file's content.
struct IndexStamp {
  uint32_t stamp = 0;
  std::string owner;  // the database path the set was written for
};
// False when there is no stamp file or it is not one.
bool ReadIndexStamp(const std::string& index_dir, const std::string& id, IndexStamp* stamp);
std::string IndexStampText(const IndexStamp& stamp);
// A random stamp, never 0 and never one of the two given.
uint32_t NewIndexStamp(uint32_t avoid_a, uint32_t avoid_b);

enum class IndexClaim {
  kNoIndex,  // no external index, or no Database ID that may name one
  kOwn,      // written for this file where it is
  kMoved,    // written for this file at the path it had before it was moved
  kStale,    // names this path but not these bytes: not used, replaced at the next save
  kCopy,     // written for another file with the same Database ID: this file is a copy
};

struct IndexBinding {
  std::string database_id;  // the Database ID text as stored ("" when none)
  bool id_valid = false;    // the ID may name index files
  IndexClaim claim = IndexClaim::kNoIndex;
  // The stamp of the index set that belongs to this file (0: none, or an
  // index from before stamps).
  uint32_t committed_stamp = 0;
  // For a copy: the index set was written for these very bytes (the stamps
  // match), so it may seed a copy that has no embedded tree of its own.
  bool index_matches_bytes = false;

  // The tree is loaded from the external files.
  bool UsesExternalIndex() const {
    return claim == IndexClaim::kOwn || claim == IndexClaim::kMoved;
  }
  // The file must get a Database ID of its own before anything is written:
  // it is a copy, or its ID cannot name index files.
  bool NeedsNewIdentity() const {
    return claim == IndexClaim::kCopy || (!database_id.empty() && !id_valid);
  }
};

// Decides which index belongs to the database open in store at path (its
// absolute path). Reads only; finishes no interrupted index save.
IndexBinding BindIndex(storage::Store& store, const std::string& path,
                       const std::string& index_dir);

// The Database ID and index stamps of the database file at path, read
// without taking its lock (it may be open in another window). False when
// the file is missing or not a database.
bool PeekDatabaseIdentity(const std::string& path, std::string* id, uint32_t* stamp,
                          uint32_t* previous_stamp);

// True when both paths name one database file (equal absolute paths, or
// the same file through another name).
bool SameDatabasePath(const std::string& a, const std::string& b);
// True when the database at path carries id and, unless stamp is 0, accepts
// an index set with that stamp: the database an index set names is still
// there.
bool DatabaseHolds(const std::string& path, const std::string& id, uint32_t stamp);

}  // namespace core::database

#endif  // QV_CORE_DATABASE_INDEX_BINDING_H_
