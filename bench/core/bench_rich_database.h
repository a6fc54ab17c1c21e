// bench_rich_database.h
//
// The large databases the search and export benchmarks share: a four-level
// tree (10 areas, 10 topics each, 10 folders each, then notes) where every
// item holds about 1 KB of formatted rich text (font and colour tables,
// bold and colour changes), and one note in a hundred holds the word
// "quasar". Made once per process in a private temporary folder, removed
// at exit.

#ifndef QV_BENCH_CORE_BENCH_RICH_DATABASE_H_
#define QV_BENCH_CORE_BENCH_RICH_DATABASE_H_

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "core/database/tree_index.h"
#include "core/storage/block_codec.h"
#include "core/storage/store.h"

namespace bench_rich {

using core::database::ItemTree;
using core::database::TreeNode;
using core::storage::Store;

inline void Require(const core::Status& s) {
  if (s.ok()) return;
  std::fprintf(stderr, "benchmark setup: %s\n", s.ToString().c_str());
  std::exit(1);
}

inline std::string BenchFolder() {
  static const std::string folder = [] {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("qv-rich-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                      ("qv-rich-bench-" + std::to_string(::getpid())),
                                  ec);
    });
    return dir.string() + "/";
  }();
  return folder;
}

// About 1 KB of rich text as the editor writes it: a font table, a colour
// table, paragraphs with bold, italic and colour changes; every hundredth
// item holds the word "quasar".
inline std::string RichText(std::mt19937& gen, bool with_word) {
  static const char* kWords[] = {"item", "tree", "note", "garden", "database", "record",
                                 "plan", "offset", "title", "category", "bookmark", "the",
                                 "and", "of", "with", "meeting", "budget", "review"};
  std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
      "{\\f1\\froman\\fcharset0 Times New Roman;}}{\\colortbl ;\\red255\\green0\\blue0;"
      "\\red0\\green0\\blue255;}\\viewkind4\\uc1\\pard\\f0\\fs18 ";
  size_t words = 0;
  while (rtf.size() < 1000) {
    const unsigned r = gen();
    if (r % 11 == 0) rtf += "\\b ";
    if (r % 13 == 0) rtf += "\\cf1 ";
    rtf += kWords[r % 18];
    if (r % 11 == 0) rtf += "\\b0";
    if (r % 13 == 0) rtf += "\\cf0";
    rtf += (r % 17 == 0) ? "\\par\n" : " ";
    if (with_word && ++words == 40) rtf += "quasar ";
  }
  return rtf + "\\par\n}\n";
}

struct BenchDatabase {
  std::string path;
  std::unique_ptr<Store> store;
  std::unique_ptr<ItemTree> tree;
};

// A database of `items` items: 10 top folders, 10 subfolders each, then
// items/100 per subfolder split over 10 third-level folders. Made once.
inline BenchDatabase& Database(int items) {
  static std::map<int, BenchDatabase> made;
  auto it = made.find(items);
  if (it != made.end()) return it->second;
  BenchDatabase& db = made[items];
  db.path = BenchFolder() + "search-" + std::to_string(items) + ".qvnb";
  db.store = std::make_unique<Store>();
  db.tree = std::make_unique<ItemTree>();
  Require(db.store->Create(db.path, Store::Mode::kCreate));
  Require(core::database::CreateFixedTop(*db.store, db.tree.get(), 0, 0));
  std::mt19937 gen(7);
  int made_items = 0;
  auto add = [&](TreeNode* parent, const std::string& title, const std::string& content) {
    core::storage::ItemRecord r;
    Require(db.store->AppendItemWithContent(content, ".rtf", &r));
    ++made_items;
    return db.tree->Add(parent, title, r.own_offset(), r.item_id());
  };
  const int leaves = items / 1000;  // per third-level folder
  for (int a = 0; a < 10; ++a) {
    TreeNode* top = add(nullptr, "Area " + std::to_string(a), RichText(gen, false));
    for (int b = 0; b < 10; ++b) {
      TreeNode* mid = add(top, "Topic " + std::to_string(b), RichText(gen, false));
      for (int c = 0; c < 10; ++c) {
        TreeNode* low = add(mid, "Folder " + std::to_string(c), RichText(gen, false));
        for (int d = 0; d < leaves; ++d) {
          add(low, "Note " + std::to_string(d), RichText(gen, made_items % 100 == 0));
        }
      }
    }
  }
  Require(core::database::EmbedTree(*db.store, *db.tree));
  Require(db.store->CloseFile());
  db.store = std::make_unique<Store>();
  Require(db.store->OpenFile(db.path));
  return db;
}

// Reads every record and decodes every content block, in tree order,
// handing each payload to fn.
template <typename Fn>
void ForEachDecodedContent(BenchDatabase& db, Fn fn) {
  std::string block, payload;
  db.tree->ForEach([&](TreeNode* node) {
    const auto r = db.store->ReadItemRecord(node->offset);
    if (r && db.store->ReadContent(*r, &block, false) &&
        core::storage::DecodeBlock(block, &payload)) {
      fn(payload);
    }
    return true;
  });
}

// Decoding alone, nothing more: the floor the search and the exports are
// measured against. The decoded bytes.
inline size_t DecodeEveryContentBlock(BenchDatabase& db) {
  size_t bytes = 0;
  ForEachDecodedContent(db, [&bytes](const std::string& payload) { bytes += payload.size(); });
  return bytes;
}

}  // namespace bench_rich

#endif  // QV_BENCH_CORE_BENCH_RICH_DATABASE_H_
