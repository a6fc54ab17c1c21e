// store_fuzzer.cc
//
// Opens arbitrary bytes as a database and walks it as "qvnb check" does:
// the header, the embedded tree, every node's record and every block those
// records reference, and maps the areas in use as a free area validator
// does. Nothing may crash, hang or allocate beyond what the file's size can
// justify.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/database/database_check.h"
#include "core/database/tree_index.h"
#include "core/storage/store.h"

namespace {

std::string ScratchPath() {
  const char* shm = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  return std::string(shm) + "/qv-store-fuzz-" + std::to_string(getpid()) + ".qvnb";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = ScratchPath();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  core::storage::Store store;
  if (store.Create(path, core::storage::Store::Mode::kOpen)) {
    core::database::ItemTree tree;
    // An empty index folder name: only the embedded tree blocks are used.
    core::database::LoadTree(store, &tree, "/nonexistent-qv-index/", "", nullptr);
    core::database::CheckDatabase(store, tree);
    // The map a free area validator is built from walks the same way.
    const core::database::ReferencedAreas areas = core::database::FindReferencedAreas(store, tree);
    if (areas.IsFree(0, 1)) __builtin_trap();  // the header is always in use
    store.ReadDatabaseID();
  }
  store.CloseFile().IgnoreError();  // only read: nothing to write back
  return 0;
}
