// cmd_bookmarks.cc
//
// qvnb bookmarks: lists the database's bookmarks, adds one for an item or
// removes one, as the bookmark page does.

#include <iostream>
#include <optional>

#include "app/qvnb/cli_support.h"
#include "core/window/bookmarks.h"

namespace qvnb {
namespace {

using core::database::EditResult;

// Opens the database read-only and loads its bookmarks. It resolves each bookmark's ref offset to
// a tree node and numbers the bookmarks from 1, the same numbers that --remove N takes.
int List(const Args& args, const std::string& path) {
  auto db = OpenDatabase(args, path, Access::kInspect);
  if (!db) return 1;
  core::window::Bookmarks bookmarks(db->store, *db->prompter);
  bookmarks.Load();
  const bool json = args.Flag("--json");
  std::optional<JsonArray> array;
  // The JSON array is constructed only in JSON mode, so the plain listing prints no brackets.
  if (json) array.emplace(" ");
  int n = 0;
  for (const auto& e : bookmarks.entries()) {
    // A null target means that no tree node sits at the bookmarked offset any more; it shows as
    // null or "(deleted)".
    const core::database::TreeNode* target = db->tree.FindByOffset(e.ref);
    if (json) {
      array->Next() << "{\"index\": " << n + 1
                << ", \"title\": " << JsonString(e.title) << ", \"offset\": " << e.ref
                << ", \"id\": " << (target ? std::to_string(target->item_id) : "null") << "}";
    } else {
      std::cout << n + 1 << "\t" << DisplayText(e.title) << "\t"
                << (target ? "ID " + std::to_string(target->item_id) : "(deleted)") << "\n";
    }
    ++n;
  }
  if (json) array->End();
  return 0;
}

int Run(const Args& args) {
  const auto& pos = args.positional();
  if (pos.size() != 1) return Fail("usage: qvnb bookmarks FILE [--add ID | --remove N]");
  const auto add = args.Option("--add");
  const auto remove = args.Option("--remove");
  // With neither option the command only lists, and never opens an editing session.
  if (add && remove) return Fail("--add and --remove do not go together");
  if (!add && !remove) return List(args, pos[0]);

  auto s = OpenForEditing(args, pos[0]);
  if (!s) return 1;
  core::window::Bookmarks bookmarks(s->db->store, *s->prompter);
  bookmarks.Load();
  std::string done;
  if (add) {
    // Returns 1 when UnlockedItem yields no node for the given ID text.
    auto* node = UnlockedItem(*s->db, *add);
    if (!node) return 1;
    bookmarks.Add(node, node->title);
    done = "Bookmarked " + Describe(*node);
  } else {
    // The bookmark number is parsed with the same routine as an item ID.
    const auto n = ParseItemId(*remove);
    if (!n) return 1;
    // Valid numbers are 1 to the count. With 3 bookmarks, "--remove 4" and "--remove 0" are both
    // refused.
    if (*n < 1 || *n > static_cast<int32_t>(bookmarks.entries().size())) {
      return Fail("There is no bookmark " + *remove + ".");
    }
    // The title is copied into the message before Delete removes the entry it comes from.
    done = "Removed bookmark " + *remove + " \"" + DisplayText(bookmarks.entries()[*n - 1].title) +
           "\"";
    bookmarks.Delete(*n - 1);
  }
  // The bookmarks are written before FinishEditing; a write failure ends the command with its
  // cause.
  if (core::Status s = bookmarks.Write(); !s.ok()) return Fail(core::kOperationFailure, s);
  return FinishEditing(*s->db, done);
}

const CommandRegistrar kRegistrar({
    "bookmarks",
    "list, add or remove the database's bookmarks",
    "Usage: qvnb bookmarks [--json] [--index-dir DIR] [--password TEXT] FILE\n"
    "                      [--add ID | --remove N]\n\n"
    "Without options lists the bookmarks: number, title and the item ID they\n"
    "lead to (\"(deleted)\" when the item is no longer in the tree). --add ID\n"
    "bookmarks the item with item ID ID under its title; --remove N removes\n"
    "bookmark number N.\n",
    {"--add", "--remove"},
    {"--json"},
    Run,
});

}  // namespace
}  // namespace qvnb
