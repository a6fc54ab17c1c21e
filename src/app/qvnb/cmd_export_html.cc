// cmd_export_html.cc
//
// qvnb export-html: a branch or the database as a folder of web pages, as
// "Export Branch To HTML ..." and "Export Database To HTML ..." write it.

#include <unistd.h>

#include <iostream>

#include "app/qvnb/cli_support.h"
#include "core/util/paths.h"
#include "core/exchange/html_export.h"
#include "core/storage/password.h"
#include "core/util/data_folders.h"

namespace qvnb {
namespace {

int Run(const Args& args) {
  auto db = OpenFileArgument(args, 2, 2, "usage: qvnb export-html [--branch ID] FILE DIR");
  if (!db) return 1;
  const std::string& folder = args.positional()[1];
  core::exchange::HtmlExportOptions options;
  options.text_extensions = core::util::TextExtensions();
  // An item with a password asks for it (--password answers); without it
  // the item's page holds its title only. The branch's top was unlocked
  // before the export and is not asked for again.
  const core::database::TreeNode* top = nullptr;
  options.unlock = [&db, &top](const core::database::TreeNode& node) {
    return &node == top || core::storage::CheckItemPassword(db->store, node.offset, *db->prompter,
                                                            db->session.password_key());
  };
  // Progress on a terminal: pages written of all, on one line.
  const bool terminal = ::isatty(STDERR_FILENO) == 1;
  if (terminal) {
    options.progress = [](size_t done, size_t total) {
      if (done % 100 == 0) std::cerr << "\r" << done << "/" << total << "\033[K" << std::flush;
      return true;
    };
  }
  core::exchange::HtmlExporter exporter(db->store, db->tree, options);
  core::exchange::HtmlExportReport report;
  if (auto id = args.Option("--branch")) {
    top = UnlockedItem(*db, *id);
    if (!top) return 1;
    report = exporter.ExportBranch(*top, folder);
  } else {
    report = exporter.ExportDatabase(folder, core::util::FileTitle(db->path));
  }
  if (terminal) std::cerr << "\r\033[K" << std::flush;
  for (const auto& title : report.skipped) std::cout << "Content left out: " << title << "\n";
  if (!report.failure.ok()) return Fail(core::kOperationFailure, report.failure);
  if (report.cancelled) return Fail("Cancelled.");
  std::cout << "Wrote " << report.pages << " pages (" << report.files << " files) into " << folder
            << "; open " << report.index_path << "\n";
  return report.skipped.empty() ? 0 : 1;
}

const CommandRegistrar kRegistrar({
    "export-html",
    "write a branch or the database as a folder of web pages",
    "Usage: qvnb export-html [--index-dir DIR] [--password TEXT] [--branch ID] FILE DIR\n\n"
    "Writes the database (every item outside the custom categories) or, with\n"
    "--branch, the item with item ID ID and everything below it into DIR as web\n"
    "pages: index.html holds the tree, and each item gets a page item-<ID>.html\n"
    "leading back to it. Rich text becomes HTML, item links become links between\n"
    "the pages, pictures are shown, other files and attachments are written into\n"
    "item-<ID>_files/ and linked; an item with children lists them. An item with\n"
    "a password asks for it (--password answers); without it the page holds the\n"
    "title only. Existing pages in DIR are replaced. Exit status 1 when some\n"
    "content was left out.\n",
    {"--branch"},
    {},
    Run,
});

}  // namespace
}  // namespace qvnb
