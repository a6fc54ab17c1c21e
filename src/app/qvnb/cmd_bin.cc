// cmd_bin.cc
//
// qvnb bin: lists the recycle bin, restores entries, removes them for good.

#include <ctime>
#include <iostream>
#include <set>

#include "app/qvnb/cli_support.h"
#include "core/database/recycle_bin.h"
#include "core/storage/ole_date.h"

namespace qvnb {
namespace {

using core::database::BinEntry;
using core::database::EditResult;
using core::database::RecycleBin;

// Returns "-" for an invalid OLE date. Otherwise it converts the date to time_t and formats it in
// local time as "YYYY-MM-DD HH:MM:SS", which is 19 characters and fits the 32-byte buffer.
std::string DateText(double ole_date) {
  if (!core::storage::DateValid(ole_date)) return "-";
  std::time_t t = core::storage::OleDateToTime(ole_date);
  std::tm local{};
  localtime_r(&t, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  return buf;
}

// In JSON mode every entry becomes one object, unreadable ones included, and "restorable" mirrors
// readable. In text mode it prints a header and then one tab-separated row per entry; an empty bin
// gets a sentence instead of an empty table.
void List(const std::vector<BinEntry>& entries, bool json) {
  if (json) {
    JsonArray array("  ");
    for (size_t i = 0; i < entries.size(); ++i) {
      const BinEntry& e = entries[i];
      array.Next() << "{\"id\": " << e.item_id << ", \"offset\": " << e.offset
                << ", \"title\": " << JsonString(e.title) << ", \"ext\": " << JsonString(e.extension)
                << ", \"size\": " << e.content_size
                << ", \"created\": " << JsonString(DateText(e.created))
                << ", \"restorable\": " << (e.readable ? "true" : "false") << "}";
    }
    array.End();
    return;
  }
  if (entries.empty()) {
    std::cout << "The recycle bin is empty.\n";
    return;
  }
  std::cout << "ID\tType\tSize\tCreated\tDeleted Items\n";
  for (const BinEntry& e : entries) {
    // An entry with no readable item record has no ID, type, size or date, so only its title and
    // the offset where the record was looked for are shown.
    if (!e.readable) {
      std::cout << "-\t-\t-\t-\t" << DisplayText(e.title) << "  [no item record at offset "
                << e.offset << "]\n";
      continue;
    }
    std::cout << e.item_id << "\t" << DisplayText(e.extension) << "\t" << e.content_size << "\t"
              << DateText(e.created) << "\t" << DisplayText(e.title) << "\n";
  }
}

int Run(const Args& args) {
  const bool restore = args.Flag("--restore"), purge = args.Flag("--purge"),
             empty = args.Flag("--empty");
  // Counts the action flags so that giving two of them together can be refused.
  const int actions = (restore ? 1 : 0) + (purge ? 1 : 0) + (empty ? 1 : 0);
  const auto& pos = args.positional();
  // --restore and --purge need FILE plus at least one ID, while listing and --empty take FILE
  // alone. For example, "bin x.db 5" with no action has two positionals and is refused.
  if (pos.empty() || actions > 1 || ((restore || purge) && pos.size() < 2) ||
      ((actions == 0 || empty) && pos.size() != 1)) {
    return Fail("usage: qvnb bin FILE [--json] | --restore ID... | --purge ID... | --empty");
  }
  std::vector<int32_t> ids;
  // IDs start after FILE. An ID that does not parse ends the command with status 2 before the
  // database is opened.
  for (size_t i = 1; i < pos.size(); ++i) {
    auto id = ParseItemId(pos[i]);
    if (!id) return 2;
    ids.push_back(*id);
  }

  // Listing opens the database through OpenDatabase rather than an editing session; the TreeEditor
  // exists only because RecycleBin is built on one.
  if (actions == 0) {
    auto db = OpenDatabase(args, pos[0]);
    if (!db) return 1;
    core::database::TreeEditor editor(db->session, *db->prompter);
    RecycleBin bin(editor, core::database::FindRecycleBin(db->store, db->tree));
    // Load returns false when FindRecycleBin located no bin.
    if (!bin.Load()) return Fail("The database has no recycle bin.");
    List(bin.entries(), args.Flag("--json"));
    return 0;
  }

  auto s = OpenForEditing(args, pos[0]);
  if (!s) return 1;
  RecycleBin bin(*s->editor, core::database::FindRecycleBin(s->db->store, s->db->tree));
  if (!bin.Load()) return Fail("The database has no recycle bin.");
  std::vector<std::string> done;
  int status = 0;
  if (empty) {
    // The count is taken before Clear so that the message can report how many entries went.
    const size_t n = bin.entries().size();
    if (n == 0) {
      std::cout << "The recycle bin is empty.\n";
      return 0;
    }
    // Any result other than kDone from Clear ends the command without closing the bin.
    if (bin.Clear() != EditResult::kDone) return Fail("Nothing removed.");
    done.push_back("Removed " + std::to_string(n) + " entries from the recycle bin");
  } else {
    // Entries are named by the item ID of their record.
    std::set<int32_t> wanted(ids.begin(), ids.end());
    for (int32_t id : wanted) {
      bool found = false;
      // Only readable entries carry an item ID, so an unreadable entry never matches.
      for (const BinEntry& e : bin.entries()) found = found || (e.readable && e.item_id == id);
      if (found) continue;
      // An unknown ID gets a message that says whether it is still in the tree. It sets status 1
      // but does not stop the remaining IDs from being handled.
      if (s->db->tree.FindById(id)) {
        Fail("Item ID " + std::to_string(id) + " is in the tree, not in the recycle bin.");
      } else {
        Fail("No item with ID " + std::to_string(id) + " in the recycle bin.");
      }
      status = 1;
    }
    if (restore) {
      // All checks are cleared first so that RestoreChecked acts only on the entries requested
      // here.
      bin.CheckAll(false);
      for (size_t i = 0; i < bin.entries().size(); ++i) {
        const BinEntry& e = bin.entries()[i];
        if (e.readable && wanted.count(e.item_id)) bin.ToggleCheck(i);
      }
      // Only what was put back is reported as restored; the entries that
      // could not be were named through the prompter.
      bin.RestoreChecked();
      for (const BinEntry& e : bin.restore_report().restored) {
        done.push_back("Restored item ID " + std::to_string(e.item_id) + " \"" +
                       DisplayText(e.title) + "\" as the last top-level item");
      }
      // Any refused entry makes the exit status 1, while the entries that were restored are still
      // reported.
      if (!bin.restore_report().refused.empty()) status = 1;
    } else {
      // Walks from the last entry to the first so that deleting index i does not shift the entries
      // still to be visited. The message is built before DeleteSelected because e refers into
      // entries.
      for (size_t i = bin.entries().size(); i-- > 0;) {
        const BinEntry& e = bin.entries()[i];
        if (!e.readable || !wanted.count(e.item_id)) continue;
        done.push_back("Removed item ID " + std::to_string(e.item_id) + " \"" +
                       DisplayText(e.title) + "\" from the recycle bin");
        bin.DeleteSelected(static_cast<int>(i));
      }
    }
  }
  // This Status named s shadows the editing session only inside the if; FinishEditing below uses
  // the session.
  if (core::Status s = bin.Close(); !s.ok()) return Fail(core::kOperationFailure, s);
  return FinishEditing(*s->db, done, status);
}

// Registers "bin" with no value-taking options and the five flags listed.
const CommandRegistrar kRegistrar({
    "bin",
    "list, restore or remove recycle bin entries",
    "Usage: qvnb bin [--index-dir DIR] [--password TEXT] FILE [--json]\n"
    "       qvnb bin FILE --restore ID...\n"
    "       qvnb bin FILE --purge ID...\n"
    "       qvnb bin [--yes] FILE --empty\n\n"
    "Lists the deleted items (item ID, type, content size, created, title).\n"
    "--restore puts the entries of the given item IDs back into the tree, each\n"
    "as the last top-level item, with their content and attachments. --purge\n"
    "removes entries from the bin for good; --empty removes them all (asks\n"
    "first; --yes answers Yes). Removed entries leave the file only when it is\n"
    "compacted.\n",
    {},
    {"--json", "--restore", "--purge", "--empty", "--yes"},
    Run,
});

}  // namespace
}  // namespace qvnb
