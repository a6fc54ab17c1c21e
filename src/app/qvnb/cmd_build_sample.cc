// cmd_build_sample.cc
//
// qvnb build-sample SOURCE_DIR OUT: makes the sample database the programs
// ship with, from SOURCE_DIR/tree.txt. Each line of tree.txt is a node: its
// depth in TAB characters, its title, and optionally " = FILE" naming a file
// in SOURCE_DIR whose bytes become the item's content (the extension comes
// from the file name; ".url" items are links). The tree is embedded in the
// database, so the sample opens anywhere. Used by the build; not listed in
// the help.

#include <filesystem>
#include <iostream>

#include "app/qvnb/cli_support.h"
#include "core/database/tree_index.h"
#include "core/platform/atomic_file.h"
#include "core/storage/payload.h"

namespace qvnb {
namespace {

using core::storage::TESO;

int Run(const Args& args) {
  if (args.positional().size() != 2) return Fail("usage: qvnb build-sample SOURCE_DIR OUT");
  const std::string source = args.positional()[0] + "/";
  const std::string out = args.positional()[1];
  std::string listing;
  if (!core::platform::ReadWholeFile(source + "tree.txt", &listing)) {
    return Fail("File '" + source + "tree.txt' does not exist.");
  }
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(out).parent_path(), ec);
  std::filesystem::remove(out, ec);
  const std::string scratch_index = out + ".index/";
  std::filesystem::create_directories(scratch_index, ec);

  Database db;
  TerminalPrompter prompter(std::nullopt);
  core::database::SessionOptions options = SessionOptionsFor(args, false);
  options.index_dir = scratch_index;
  if (db.session.Open(out, options, prompter) != core::database::OpenStatus::kOpened) return 1;

  std::vector<core::database::TreeNode*> parents;  // the last node at each depth
  for (const auto& line : core::storage::TextToTreeLines(listing)) {
    if (line.title.empty()) continue;
    std::string title = line.title;
    std::string file;
    if (size_t eq = title.find(" = "); eq != std::string::npos) {
      file = title.substr(eq + 3);
      title = title.substr(0, eq);
    }
    std::string content;
    std::string ext = ".rtf";
    if (!file.empty()) {
      if (!core::platform::ReadWholeFile(source + file, &content)) {
        return Fail("File '" + source + file + "' does not exist.");
      }
      ext = std::filesystem::path(file).extension().string();
    }
    const int32_t offset = content.empty() ? db.store.AppendItem()
                                           : db.store.AppendItemWithContent(content, ext);
    if (offset == 0) return Fail("Operation failure");
    if (ext == ".url") {
      db.store.item(TESO::Slot::kWork).set_link(true);
      db.store.WriteItem(TESO::Slot::kWork);
    }
    const size_t depth = std::min(static_cast<size_t>(line.depth), parents.size());
    parents.resize(depth);
    auto* node = db.tree.Add(depth ? parents.back() : nullptr, title, offset,
                             db.store.item(TESO::Slot::kWork).item_id());
    parents.push_back(node);
  }
  if (!core::database::EmbedTree(db.store, db.tree)) return Fail("Operation failure");
  db.session.Close();
  std::filesystem::remove_all(scratch_index, ec);
  return 0;
}

const CommandRegistrar kRegistrar({"build-sample", "", "Usage: qvnb build-sample SOURCE_DIR OUT\n",
                                   {}, {}, Run});

}  // namespace
}  // namespace qvnb
