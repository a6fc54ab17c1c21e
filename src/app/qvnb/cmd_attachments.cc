// cmd_attachments.cc
//
// qvnb attachments: lists an item's attachments as the attachment list
// shows them, or writes them into a folder as "Export All Attachments" does.

#include <iostream>

#include "app/qvnb/edit_support.h"
#include "core/database/database_info.h"
#include "core/storage/ole_date.h"
#include "core/util/paths.h"
#include "core/window/attachments.h"

namespace qvnb {
namespace {

using core::storage::Store;

// lead followed by " a, b (2)": the file names as they were written.
std::string NameList(const std::string& lead, const std::vector<std::string>& names) {
  if (names.empty()) return "";
  std::string out = lead;
  for (size_t i = 0; i < names.size(); ++i) out += (i ? ", " : " ") + DisplayText(names[i]);
  return out;
}

std::string DateText(double ole_date) {
  if (!core::storage::DateValid(ole_date)) return "invalid";
  return core::database::FormatDateTime(ole_date);
}

int Run(const Args& args) {
  const auto& pos = args.positional();
  if (pos.size() != 2) return Fail("usage: qvnb attachments [--json] [--export DIR] FILE ID");
  const auto export_dir = args.Option("--export");
  auto db = OpenDatabase(args, pos[0], Access::kInspect);
  if (!db) return 1;
  auto id = ParseItemId(pos[1]);
  if (!id) return 1;
  auto* node = FindItem(*db, *id);
  if (!node || !UnlockItem(*db, *node)) return 1;
  core::storage::ItemRecord r;
  db->store.ReadItemInto(&r, node->offset);
  std::vector<core::window::AttachmentRow> rows;
  if (r.own_offset() != node->offset || !core::window::ReadAttachmentRows(db->store, r, &rows)) {
    return Fail(core::window::kReadingDataError);
  }
  if (export_dir) {
    if (!core::util::FolderExists(*export_dir)) {
      return Fail("Folder '" + *export_dir + "' does not exist.");
    }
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
    return report.written.size() == rows.size() ? 0 : 1;
  }
  if (args.Flag("--json")) {
    std::cout << "[";
    for (size_t i = 0; i < rows.size(); ++i) {
      const auto& row = rows[i];
      std::cout << (i ? ",\n " : "\n ") << "{\"index\": " << i + 1
                << ", \"name\": " << JsonString(row.name)
                << ", \"ext\": " << JsonString(row.extension) << ", \"size\": " << row.size
                << ", \"offset\": " << row.offset
                << ", \"created\": " << JsonString(DateText(row.created))
                << ", \"modified\": " << JsonString(DateText(row.modified)) << "}";
    }
    std::cout << (rows.empty() ? "]\n" : "\n]\n");
    return 0;
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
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
