// cmd_attachments.cc
//
// qvnb attachments: lists an item's attachments as the attachment list
// shows them, or writes them into a folder as "Export All Attachments" does.

#include <iostream>

#include "app/qvnb/cli_support.h"
#include "core/database/database_info.h"
#include "core/storage/ole_date.h"
#include "core/window/attachments.h"

namespace qvnb {
namespace {

using core::storage::TESO;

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
    const int written = core::window::ExportAttachments(db->store, *node, *export_dir, nullptr);
    std::cout << "Exported " << written << " of " << rows.size() << " attachments into "
              << *export_dir << "\n";
    return written == static_cast<int>(rows.size()) ? 0 : 1;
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
    "Usage: qvnb attachments [--json] [--export DIR] [--index-dir DIR]\n"
    "                        [--password TEXT] FILE ID\n\n"
    "Lists the attachments of the item with item ID ID, one per line: number,\n"
    "name, type, stored (encoded) size, created, last visited. --json prints\n"
    "an array of objects instead. --export DIR writes every attachment into\n"
    "DIR as name plus type.\n",
    {"--export"},
    {"--json"},
    Run,
});

}  // namespace
}  // namespace qvnb
