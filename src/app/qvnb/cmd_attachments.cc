// cmd_attachments.cc
//
// qvnb attachments: lists an item's attachments as the attachment list
// shows them, or writes them into a folder as "Export All Attachments" does.

#include <iostream>

#include "app/qvnb/cli_support.h"
#include "core/database/database_info.h"
#include "core/storage/ole_date.h"
#include "core/util/paths.h"
#include "core/window/attachments.h"

namespace qvnb {
namespace {

using core::storage::Store;

// lead followed by " a, b (2)": the file names as they were written.
std::string NameList(const std::string& lead, const std::vector<std::string>& names) {
  // For example, lead ":" with names a and b gives ": a, b". An empty list gives "", so no lead is
  // printed.
  if (names.empty()) return "";
  std::string out = lead;
  for (size_t i = 0; i < names.size(); ++i) out += (i ? ", " : " ") + DisplayText(names[i]);
  return out;
}

std::string DateText(double ole_date) {
  // A date that fails DateValid is shown as the word "invalid" rather than formatted.
  if (!core::storage::DateValid(ole_date)) return "invalid";
  return core::database::FormatDateTime(ole_date);
}

int Run(const Args& args) {
  const auto export_dir = args.Option("--export");
  ItemReading item =
      ReadItemArgument(args, 2, 2, "usage: qvnb attachments [--json] [--export DIR] FILE ID");
  if (!item) return 1;
  const std::unique_ptr<Database>& db = item.db;
  const core::database::TreeNode* node = item.node;
  // A record that cannot be read becomes a default ItemRecord. The check below reports a reading
  // error when its own offset differs from the node's.
  const core::storage::ItemRecord r =
      db->store.ReadItemRecord(node->offset).value_or(core::storage::ItemRecord());
  std::vector<core::window::AttachmentRow> rows;
  if (r.own_offset() != node->offset || !core::window::ReadAttachmentRows(db->store, r, &rows)) {
    return Fail(core::window::kReadingDataError);
  }
  if (export_dir) {
    // The folder is checked before anything is written.
    if (!core::util::FolderExists(*export_dir)) {
      return Fail("Folder '" + *export_dir + "' does not exist.");
    }
    // The database was opened for inspection; EditPrompter lets --yes answer the replace
    // questions.
    EditPrompter prompter(*db->prompter, args.Flag("--yes"));
    const core::platform::FolderExportReport report =
        core::window::ExportAttachments(db->store, *node, *export_dir, prompter, nullptr);
    std::cout << "Exported " << report.written.size() << " of " << rows.size()
              << " attachments into " << *export_dir << NameList(":", report.written) << "\n";
    if (!report.kept.empty()) {
      std::cout << "Kept the existing " << (report.kept.size() == 1 ? "file" : "files")
                << NameList("", report.kept) << "\n";
    }
    if (!report.failed.empty()) {
      std::cout << "Not written" << NameList(":", report.failed) << "\n";
      if (!report.error.empty()) Fail(report.error);
    }
    if (report.cancelled) std::cout << "Cancelled: the attachments after it were not written\n";
    // The exit status is 0 only when every row was written; a kept file, a failure or a cancel
    // gives 1.
    return report.written.size() == rows.size() ? 0 : 1;
  }
  if (args.Flag("--json")) {
    JsonArray array(" ");
    for (size_t i = 0; i < rows.size(); ++i) {
      const auto& row = rows[i];
      // The index is 1-based, and dates are JSON strings, "invalid" included.
      array.Next() << "{\"index\": " << i + 1
                << ", \"name\": " << JsonString(row.name)
                << ", \"ext\": " << JsonString(row.extension) << ", \"size\": " << row.size
                << ", \"offset\": " << row.offset
                << ", \"created\": " << JsonString(DateText(row.created))
                << ", \"modified\": " << JsonString(DateText(row.modified)) << "}";
    }
    array.End();
    return 0;
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    // Tab-separated; the name goes through DisplayText while the extension is printed as stored.
    std::cout << i + 1 << "\t" << DisplayText(row.name) << "\t" << row.extension << "\t"
              << row.size << "\t" << DateText(row.created) << "\t" << DateText(row.modified)
              << "\n";
  }
  return 0;
}

const CommandRegistrar kRegistrar({
    "attachments",
    "list an item's attachments or export them",
    "Usage: qvnb attachments [--json] [--export DIR [--yes]] [--index-dir DIR]\n"
    "                        [--password TEXT] FILE ID\n\n"
    "Lists the attachments of the item with item ID ID, one per line: number,\n"
    "name, type, stored (encoded) size, created, last visited. --json prints\n"
    "an array of objects instead. --export DIR writes every attachment into\n"
    "DIR as name plus type; attachments of the same name get \" (2)\", \" (3)\"\n"
    "... before their type. An existing file is replaced only when you answer\n"
    "Yes to the question (--yes answers Yes); it lists the names it wrote.\n",
    {"--export"},
    {"--json", "--yes"},
    Run,
});

}  // namespace
}  // namespace qvnb
