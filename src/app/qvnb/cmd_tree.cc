// cmd_tree.cc
//
// qvnb tree: the item tree, as indented text or as JSON.

#include <iostream>
#include <optional>

#include "app/qvnb/cli_support.h"
#include "core/storage/password.h"

namespace qvnb {
namespace {

using core::database::TreeNode;
using core::storage::ItemRecord;

// Nodes below a protected item are shown only when the given password opens
// it; the protected node itself is listed, marked.
bool Unlocked(Database& db, const ItemRecord& r, const Args& args) {
  // An item without a stored password, or with an empty stored one, counts as open.
  if (r.password_size() == 0) return true;
  const std::string stored = db.store.ReadText(r.password_offset(), r.password_size());
  if (stored.empty()) return true;
  auto given = args.Option("--password");
  // The given password is transformed with the session's key before comparing it to the stored
  // text; without --password a protected item stays locked.
  return given && core::storage::TransformedPassword(*given, db.session.password_key()) == stored;
}

int Run(const Args& args) {
  auto db = OpenFileArgument(args, 1, 1, "usage: qvnb tree [--json] FILE");
  if (!db) return 1;
  const bool json = args.Flag("--json");
  std::optional<JsonArray> array;
  if (json) array.emplace("  ");
  std::vector<TreeNode*> stack;
  // Top-level nodes are pushed in reverse so the first one pops first, giving a depth-first walk
  // in tree order.
  for (auto it = db->tree.top().rbegin(); it != db->tree.top().rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    TreeNode* node = stack.back();
    stack.pop_back();
    const ItemRecord r = db->store.ReadItemRecord(node->offset).value_or(ItemRecord());
    // Uses the same test as Unlocked but without the given password, so an item is marked
    // protected even when --password opens it.
    const bool is_protected = r.password_size() > 0 &&
                              !db->store.ReadText(r.password_offset(), r.password_size()).empty();
    const bool open = Unlocked(*db, r, args);
    if (json) {
      array->Next() << "{\"depth\": " << node->Level()
                << ", \"title\": " << JsonString(node->title) << ", \"offset\": " << node->offset
                << ", \"id\": " << node->item_id << ", \"ext\": " << JsonString(r.extension())
                << ", \"content_size\": " << r.content_size()
                << ", \"link\": " << (r.is_link() ? "true" : "false")
                << ", \"category\": " << (r.is_category() ? "true" : "false")
                << ", \"recycle_bin\": " << (r.is_recycle_bin() ? "true" : "false")
                << ", \"protected\": " << (is_protected ? "true" : "false")
                << ", \"brief_size\": " << r.brief_size()
                << ", \"attachments\": " << r.attachment_count() << "}";
    } else {
      // Indents by one TAB per level.
      std::cout << std::string(static_cast<size_t>(node->Level()), '\t')
                << DisplayText(node->title) << (is_protected ? "  [protected]" : "") << "\n";
    }
    // A locked item is still printed, but none of its children are pushed, so its whole branch is
    // hidden.
    if (!open) continue;
    // Children are pushed in reverse for the same reason as the top-level nodes.
    for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) {
      stack.push_back(it->get());
    }
  }
  if (json) array->End();
  return 0;
}

const CommandRegistrar kRegistrar({
    "tree",
    "print the item tree",
    "Usage: qvnb tree [--json] [--index-dir DIR] [--password TEXT] FILE\n\n"
    "Prints the item tree, one line per node: its depth in TAB characters, then\n"
    "its title. With --json, prints an array with one object per node in\n"
    "depth-first order: depth, title, offset, id, ext, content_size, link,\n"
    "category, recycle_bin, protected, brief_size, attachments.\n"
    "Items below a password-protected item are listed only when --password\n"
    "opens that item.\n",
    {},
    {"--json"},
    Run,
});

}  // namespace
}  // namespace qvnb
