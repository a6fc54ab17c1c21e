// bench_database.h
//
// The database the reader benchmarks open: 2,000 items of 25 KiB of
// incompressible content below 40 folders (about 50 MB), with the tree
// embedded, and an EXE database of it behind a reader image of the exact
// size. Made once per process in a private folder.

#ifndef QV_BENCH_READER_BENCH_DATABASE_H_
#define QV_BENCH_READER_BENCH_DATABASE_H_

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/database/tree_index.h"
#include "core/platform/atomic_file.h"
#include "core/platform/prompter.h"
#include "core/reader/exe_database.h"
#include "core/storage/store.h"

namespace reader_bench {

constexpr int kFolders = 40;
constexpr int kItemsPerFolder = 50;
constexpr size_t kItemBytes = 25 * 1024;

class Silent : public core::platform::Prompter {
 public:
  void Inform(std::string_view) override {}
  void Error(std::string_view) override {}
  core::platform::Answer Ask(std::string_view, bool) override {
    return core::platform::Answer::kNo;
  }
  std::optional<std::string> AskPassword(std::string_view) override { return std::nullopt; }
};

// A step of building the benchmark's files that fails ends the program: a
// half-built database measures nothing.
inline void Require(const core::Status& s) {
  if (s.ok()) return;
  std::fprintf(stderr, "benchmark setup: %s\n", s.ToString().c_str());
  std::exit(1);
}

struct Files {
  std::string folder;    // with '/'
  std::string database;  // the plain database
  std::string exe;       // the EXE database of it
  std::string temp;      // the temporary folder, with '/'
  int nodes = 0;
};

// The folder is removed when the benchmark program ends.
inline std::string& BenchFolder() {
  static std::string folder;
  return folder;
}
inline void RemoveBenchFolder() {
  std::error_code ec;
  if (!BenchFolder().empty()) std::filesystem::remove_all(BenchFolder(), ec);
}

inline const Files& BenchFiles() {
  static const Files files = [] {
    Files f;
    std::string pattern = (std::filesystem::temp_directory_path() / "qvbench-XXXXXX").string();
    f.folder = std::string(::mkdtemp(pattern.data())) + "/";
    BenchFolder() = f.folder;
    std::atexit(RemoveBenchFolder);
    f.database = f.folder + "Big.qvnb";
    f.exe = f.folder + "Big.exe";
    f.temp = f.folder + "temp/";
    ::mkdir(f.temp.c_str(), 0700);
    ::setenv("QV_REGISTRY_FILE", (f.folder + "registry").c_str(), 1);
    ::setenv("QV_TEMP_DIR", f.temp.c_str(), 1);

    core::storage::Store store;
    Require(store.Create(f.database, core::storage::Store::Mode::kCreate));
    core::database::ItemTree tree;
    Require(core::database::CreateFixedTop(store, &tree, 0, 0));
    std::string content(kItemBytes, '\0');
    uint32_t x = 12345;
    for (int folder = 0; folder < kFolders; ++folder) {
      core::storage::ItemRecord r;
      Require(store.AppendItem(&r));
      auto* parent = tree.Add(nullptr, "Folder " + std::to_string(folder), r.own_offset(),
                              r.item_id());
      for (int i = 0; i < kItemsPerFolder; ++i) {
        for (char& c : content) c = static_cast<char>((x = x * 1664525u + 1013904223u) >> 24);
        Require(store.AppendItemWithContent(content, ".bin", &r));
        tree.Add(parent, "Item " + std::to_string(i), r.own_offset(), r.item_id());
      }
    }
    Require(core::database::EmbedTree(store, tree));
    Require(store.CloseFile());
    f.nodes = static_cast<int>(tree.size());

    const std::string image(static_cast<size_t>(core::reader::kReaderImageSize), 'R');
    Require(core::platform::ReplaceFileAtomically(f.folder + "image._xe", image));
    core::reader::WriteExeDatabase(f.folder + "image._xe", f.database, f.exe);
    return f;
  }();
  return files;
}

}  // namespace reader_bench

#endif  // QV_BENCH_READER_BENCH_DATABASE_H_
