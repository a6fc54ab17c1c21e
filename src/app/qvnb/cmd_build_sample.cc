// cmd_build_sample.cc
//
// qvnb build-sample SOURCE_DIR OUT: makes the sample database the programs
// ship with, from SOURCE_DIR/tree.txt. Each line of tree.txt is a node:
//
//   <TABs for the depth>TITLE [= FILE] [; brief=FILE] [; attach=FILE]
//                             [; category=NAME] [; bookmark]
//
// FILE names a file in SOURCE_DIR whose bytes become the item's content
// (the extension comes from the file name; ".url" items are links). A
// brief file becomes the item's note, an attached file its attachment; a
// category is made below "Custom Categories" the first time it is named and
// the item is filed in it; "bookmark" bookmarks the item. The tree is
// embedded in the database, so the sample opens anywhere. Used by the
// build; not listed in the help.

#include <filesystem>
#include <iostream>
#include <map>

#include "app/qvnb/cli_support.h"
#include "core/database/item_operations.h"
#include "core/database/tree_index.h"
#include "core/platform/atomic_file.h"
#include "core/storage/payload.h"
#include "core/window/attachments.h"
#include "core/window/bookmarks.h"
#include "core/window/custom_categories.h"

namespace qvnb {
namespace {

using core::storage::Store;

struct Line {
  std::string title;
  std::string file;
  std::string brief;
  std::string attach;
  std::string category;
  bool bookmark = false;
};

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  return s;
}

// "Title = file.txt ; brief=b.txt ; bookmark"
Line ParseLine(const std::string& text) {
  Line line;
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = text.find(" ; ", start)) != std::string::npos; start = at + 3) {
    parts.push_back(text.substr(start, at - start));
  }
  parts.push_back(text.substr(start));
  line.title = parts[0];
  if (size_t eq = line.title.find(" = "); eq != std::string::npos) {
    line.file = Trim(line.title.substr(eq + 3));
    line.title = line.title.substr(0, eq);
  }
  line.title = Trim(line.title);
  for (size_t i = 1; i < parts.size(); ++i) {
    const std::string part = Trim(parts[i]);
    const size_t eq = part.find('=');
    const std::string key = part.substr(0, eq);
    const std::string value = eq == std::string::npos ? "" : Trim(part.substr(eq + 1));
    if (key == "brief") line.brief = value;
    if (key == "attach") line.attach = value;
    if (key == "category") line.category = value;
    if (key == "bookmark") line.bookmark = true;
  }
  return line;
}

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
  // The pictures the shipped icon library has for the fixed top.
  options.categories_icon = core::database::StoredIconIndex(nullptr, core::database::kIconLabelFolder);
  options.bin_icon = core::database::StoredIconIndex(nullptr, core::database::kIconEmptyBin);
  if (db.session.Open(out, options, prompter) != core::database::OpenStatus::kOpened) return 1;

  struct Pending {
    core::database::TreeNode* node;
    Line line;
  };
  std::vector<Pending> pending;
  std::vector<core::database::TreeNode*> parents;  // the last node at each depth
  for (const auto& tree_line : core::storage::TextToTreeLines(listing)) {
    if (tree_line.title.empty()) continue;
    Line line = ParseLine(tree_line.title);
    std::string content;
    std::string ext = ".rtf";
    if (!line.file.empty()) {
      if (!core::platform::ReadWholeFile(source + line.file, &content)) {
        return Fail("File '" + source + line.file + "' does not exist.");
      }
      ext = std::filesystem::path(line.file).extension().string();
    }
    core::storage::ItemRecord record;
    core::Status written = content.empty() ? db.store.AppendItem(&record)
                                           : db.store.AppendItemWithContent(content, ext, &record);
    if (written.ok() && ext == ".url") {
      record.set_link(true);
      written = db.store.WriteItem(&record);
    }
    if (!written.ok()) return Fail(core::kOperationFailure, written);
    const size_t depth = std::min(static_cast<size_t>(tree_line.depth), parents.size());
    parents.resize(depth);
    auto* node = db.tree.Add(depth ? parents.back() : nullptr, line.title, record.own_offset(),
                             record.item_id());
    parents.push_back(node);
    pending.push_back({node, line});
  }

  // Notes, attachments, categories and bookmarks, through the same core
  // code the database window uses.
  core::database::TreeEditor editor(db.session, prompter);
  editor.LoadCategoryBox();
  core::window::CategoryPane categories(editor);
  core::window::Bookmarks bookmarks(db.store, prompter);
  bookmarks.Load();
  std::map<std::string, core::database::TreeNode*> made_categories;
  for (const Pending& p : pending) {
    if (!p.line.brief.empty()) {
      std::optional<core::storage::ItemRecord> record = db.store.ReadItemRecord(p.node->offset);
      if (!record) return Fail(core::kReadingDataError);
      std::string brief;
      if (!core::platform::ReadWholeFile(source + p.line.brief, &brief)) {
        return Fail("File '" + source + p.line.brief + "' does not exist.");
      }
      if (core::Status s = db.store.WriteBrief(&*record, brief); !s.ok()) {
        return Fail(core::kOperationFailure, s);
      }
    }
    if (!p.line.attach.empty()) {
      core::window::AttachmentList attachments(db.store, prompter);
      attachments.Load(p.node->offset);
      int added = 0;
      if (attachments.Add(p.node->offset, {source + p.line.attach}, &added) ==
          core::database::EditResult::kFailed) {
        return 1;  // the failure and its cause were shown
      }
      if (added != 1) return Fail(core::kOperationFailure);
      if (core::Status s = attachments.Write(); !s.ok()) return Fail(core::kOperationFailure, s);
    }
    if (!p.line.category.empty()) {
      core::database::TreeNode*& category = made_categories[p.line.category];
      if (!category) {
        if (categories.NewCustomCategory(&category) != core::database::EditResult::kDone ||
            editor.Rename(category, p.line.category) != core::database::EditResult::kDone) {
          return Fail(core::kOperationFailure);
        }
      }
      if (categories.AddToCategory(p.node, category) != core::database::EditResult::kDone) {
        return Fail(core::kOperationFailure);
      }
    }
    if (p.line.bookmark) bookmarks.Add(p.node, p.node->title);
  }
  core::Status s = categories.Write();
  s.Update(bookmarks.Write());
  s.Update(core::database::EmbedTree(db.store, db.tree));
  if (!s.ok()) return Fail(core::kOperationFailure, s);
  core::Status closed;
  db.session.Close(nullptr, &closed);
  if (!closed.ok()) return Fail(core::kOperationFailure, closed);
  std::filesystem::remove_all(scratch_index, ec);
  return 0;
}

const CommandRegistrar kRegistrar({"build-sample", "", "Usage: qvnb build-sample SOURCE_DIR OUT\n",
                                   {}, {}, Run});

}  // namespace
}  // namespace qvnb
