// cmd_import.cc
//
// qvnb import: files and folders as items, as "Import Files ..." and the
// folder wizard "Import Folder" bring them in.

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <sstream>

#include "app/qvnb/cli_support.h"
#include "core/exchange/file_import.h"

namespace qvnb {
namespace {

using core::database::TreeNode;
using core::exchange::FileTypes;

// "text,web,office,images" and custom extensions (".abc.def") as the
// wizard's type choice; empty or "all" is every type. False for an
// unknown name.
bool ParseTypes(const std::string& list, FileTypes* types) {
  *types = FileTypes{};
  // types was reset first, so empty text or "all" leaves the default of every type.
  if (list.empty() || list == "all") return true;
  // Any named type clears all, so only the named kinds are brought in.
  types->all = false;
  std::stringstream names(list);
  // E.g. "text,.md.csv" sets text and appends ".md.csv" to custom; ".md" and ".csv" given apart
  // also give ".md.csv".
  for (std::string name; std::getline(names, name, ',');) {
    if (name == "text") types->text = true;
    else if (name == "web") types->web = true;
    else if (name == "office") types->office = true;
    else if (name == "images") types->images = true;
    else if (!name.empty() && name[0] == '.') types->custom += name;
    else return false;
  }
  return true;
}

int Run(const Args& args) {
  // FILE plus at least one PATH; there is no upper bound.
  auto s = EditFileArgument(args, 2, SIZE_MAX,
                            "usage: qvnb import [--under ID] [--child] [--types LIST] FILE PATH...");
  if (!s) return 1;
  FileTypes types;
  if (!ParseTypes(args.Option("--types").value_or(""), &types)) {
    return Fail("--types takes text, web, office, images or extensions such as .abc");
  }
  // The choice is turned into the list text ImportFolder takes.
  const std::string list = core::exchange::TypeList(types);
  TreeNode* selected = nullptr;
  if (auto id = args.Option("--under")) {
    selected = UnlockedItem(*s->db, *id);
    if (!selected) return 1;
  }
  const bool as_child = args.Flag("--child");
  // Progress on a terminal: the file reached, on one line.
  const bool terminal = ::isatty(STDERR_FILENO) == 1;
  // The callback always returns true; it prints only on a terminal, as the file count and path on
  // one line.
  core::exchange::FileImporter importer(*s->editor, [terminal](int done, std::string_view path) {
    if (terminal) std::cerr << "\r" << done << " " << path << "\033[K" << std::flush;
    return true;
  });
  std::vector<std::string> done;
  int status = 0;
  // --child with --under puts files below the chosen item; --under alone puts them beside it under
  // its parent; without --under the parent is null.
  TreeNode* parent = as_child && selected ? selected : (selected ? selected->ParentNode() : nullptr);
  std::vector<std::string> files;
  // Imports the pending files as one batch; the batch is cleared before its report is read so no
  // file is imported twice; an empty batch succeeds.
  auto import_files = [&] {
    if (files.empty()) return true;
    const auto report = importer.ImportFiles(files, parent);
    files.clear();
    for (const auto& path : report.unreadable) done.push_back("Skipped unreadable " + path);
    if (!report.failure.ok()) {
      Fail(core::kOperationFailure, report.failure);
      status = 1;
      return false;
    }
    done.push_back("Imported " + std::to_string(report.items) + " files");
    return true;
  };
  // Files are gathered until a folder comes, and the files before it are imported first, so items
  // keep the order of the arguments.
  for (size_t i = 1; i < args.positional().size(); ++i) {
    const std::string& path = args.positional()[i];
    std::error_code ec;
    // A path whose kind cannot be read counts as a file.
    if (!std::filesystem::is_directory(path, ec)) {
      files.push_back(path);
      continue;
    }
    if (!import_files()) break;
    TreeNode* folder = nullptr;
    // ImportFolder is given the chosen item and --child itself, not the parent worked out above.
    const auto report = importer.ImportFolder(path, list, selected, as_child, &folder);
    for (const auto& unreadable : report.unreadable) done.push_back("Skipped unreadable " + unreadable);
    if (!report.failure.ok()) {
      Fail(core::kOperationFailure, report.failure);
      status = 1;
      break;
    }
    done.push_back("Imported folder " + Describe(*folder) + " with " +
                   std::to_string(report.items) + " items");
  }
  // The trailing files are imported only when nothing failed before; a failure there sets status
  // through the lambda.
  if (status == 0) import_files();
  // The progress line is erased before the summary.
  if (terminal) std::cerr << "\r\033[K" << std::flush;
  // The collected messages and the status go to FinishEditing, which ends the edit.
  return FinishEditing(*s->db, done, status);
}

const CommandRegistrar kRegistrar({
    "import",
    "import files and folders as items",
    "Usage: qvnb import [--index-dir DIR] [--password TEXT] [--yes] [--under ID]\n"
    "                   [--child] [--types LIST] FILE PATH...\n\n"
    "Brings each PATH in, as \"Import Files ...\" and \"Import Folder\" do. A file\n"
    "becomes an item holding its bytes, titled with its name without extension,\n"
    "its extension lower-cased (\".html\" becomes \".htm\"). A folder becomes a\n"
    "folder item with its files and then its subfolders below it, each sorted\n"
    "by name. Items go after the last top-level item, or after the item with\n"
    "item ID --under (below it, as its last children, with --child).\n\n"
    "  --types LIST  the folders' files to bring in: text (.txt .rtf), web\n"
    "                (.htm), office, images, or extensions such as .md.csv;\n"
    "                comma-separated. Default: all files.\n\n"
    "Files over 20 MB come in only on Yes (--yes answers it); \"thumbs.db\"\n"
    "files are skipped; a file that cannot be read is skipped and named.\n",
    {"--under", "--types"},
    {"--child", "--yes"},
    Run,
});

}  // namespace
}  // namespace qvnb
