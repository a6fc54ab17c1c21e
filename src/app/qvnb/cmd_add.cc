// cmd_add.cc
//
// qvnb add: brings files (or text from standard input) in as items, the
// way "Import Files ..." does.

#include <sys/stat.h>

#include <iostream>
#include <iterator>

#include "app/qvnb/cli_support.h"
#include "core/base/messages.h"
#include "core/formats/office_text.h"
#include "core/office/document_text.h"
#include "core/platform/atomic_file.h"

namespace qvnb {
namespace {

using core::database::EditResult;
using core::database::TreeNode;

// The comparison below is st_size > kLargeFile, so a file of exactly this size is imported without
// asking.
constexpr int64_t kLargeFile = 20971520;  // files above this are imported only on Yes

std::string Lower(std::string s) {
  for (char& c : s) {
    // Lower-cases ASCII letters only; other bytes are left as they are.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// ".RTF", "rtf" -> ".rtf"; at most 8 characters with the dot.
std::string ExtensionOption(std::string ext) {
  // Examples: "RTF" becomes ".rtf", "" becomes ".", and a longer value is cut to
  // kMaxExtensionLength with the dot counted.
  ext = Lower(ext);
  if (ext.empty() || ext[0] != '.') ext = "." + ext;
  if (ext.size() > core::storage::kMaxExtensionLength) ext.resize(core::storage::kMaxExtensionLength);
  return ext;
}

int Run(const Args& args) {
  // A minimum of 2 means FILE plus at least one PATH; SIZE_MAX leaves no upper bound.
  auto s = EditFileArgument(args, 2, SIZE_MAX,
                            "usage: qvnb add FILE [--parent ID] [--title T] [--ext .rtf] PATH...");
  if (!s) return 1;
  TreeNode* parent = nullptr;
  if (auto id = args.Option("--parent")) {
    // The parent is unlocked before any item is created; a null parent puts the items at the top
    // level.
    parent = UnlockedItem(*s->db, *id);
    if (!parent) return 1;
  }
  const auto title_option = args.Option("--title");
  const auto ext_option = args.Option("--ext");
  std::vector<std::string> done;
  int status = 0;
  for (size_t i = 1; i < args.positional().size(); ++i) {
    const std::string& path = args.positional()[i];
    std::string content;
    // Title and extension are reset for each PATH, so one file's name does not carry over to the
    // next.
    std::string title = title_option.value_or("new item");
    std::string ext = ext_option ? ExtensionOption(*ext_option) : ".txt";
    if (path == "-") {
      content.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
      struct stat st {};
      // A missing path, or one that is not a regular file such as a folder, is reported and sets
      // status 1. The remaining paths are still added.
      if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        Fail("File '" + path + "' does not exist.");
        status = 1;
        continue;
      }
      // The match is a substring test on the whole lower-cased path, so any path containing
      // "thumbs.db" is skipped silently and status is unchanged.
      if (Lower(path).find("thumbs.db") != std::string::npos) continue;
      const auto name = core::database::ImportedItemName(path);
      if (st.st_size > kLargeFile) {
        const std::string file_name = path.substr(path.find_last_of('/') + 1);
        // Any answer but Yes skips the file silently, including kNo when there is no terminal.
        if (s->prompter->Ask(core::LargeFileQuestion(file_name), false) !=
            core::platform::Answer::kYes) {
          continue;
        }
      }
      if (!core::platform::ReadWholeFile(path, &content)) {
        Fail("Reading data error: " + path);
        status = 1;
        continue;
      }
      // The title and extension taken from the file are used only where the matching option was
      // not given.
      if (!title_option) title = name.title;
      if (!ext_option) ext = name.extension;
    }
    TreeNode* node = nullptr;
    // A failed creation ends the loop; items added before it remain and are saved by
    // FinishEditing.
    if (s->editor->CreateItemWithContent(parent, title, ext, content, &node) != EditResult::kDone) {
      status = 1;
      break;
    }
    // An Office document's words are kept for the search at once (the
    // legacy formats' when LibreOffice is there to read them).
    core::Status stored = core::formats::StoreOfficeText(s->db->store, node->offset, ext, content);
    // Legacy text is stored only after the Office text step succeeded; a failure in either step
    // ends the loop.
    if (stored.ok()) stored = core::office::StoreLegacyText(s->db->store, node->offset, ext, content);
    if (!stored.ok()) {
      Fail(core::kOperationFailure, stored);
      status = 1;
      break;
    }
    done.push_back("Added item " + Describe(*node) + " (" + ext + ", " +
                   std::to_string(content.size()) + " bytes)");
  }
  return FinishEditing(*s->db, done, status);
}

const CommandRegistrar kRegistrar({
    "add",
    "add files or standard input as items",
    "Usage: qvnb add [--index-dir DIR] [--password TEXT] [--yes] FILE [--parent ID]\n"
    "                [--title T] [--ext .EXT] PATH...\n\n"
    "Adds each PATH as an item holding the file's bytes: titled with the file\n"
    "name without folder and extension, with the file's extension lower-cased\n"
    "(\".html\" becomes \".htm\"). PATH \"-\" reads the content from standard input\n"
    "(title \"new item\", extension \".txt\" unless given). --title and --ext\n"
    "replace the title and extension. Items go after the last child of the item\n"
    "with item ID --parent, or after the last top-level item. Files over 20 MB\n"
    "are added only on Yes (--yes answers it); \"thumbs.db\" files are skipped.\n",
    {"--parent", "--title", "--ext"},
    {"--yes"},
    Run,
});

}  // namespace
}  // namespace qvnb
