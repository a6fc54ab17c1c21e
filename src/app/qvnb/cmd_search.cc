// cmd_search.cc
//
// qvnb search: the items of a database that contain a text, as the search
// dialog finds them.

#include <iostream>
#include <sstream>

#include "app/qvnb/cli_support.h"
#include "core/search/database_search.h"
#include "core/util/data_folders.h"

namespace qvnb {
namespace {

using core::search::SearchFields;

// Exit statuses, as the usage text documents: hits, no hits, error.
constexpr int kFound = 0;
constexpr int kNotFound = 1;
constexpr int kError = 2;

// Sets the fields named in a comma-separated list; false for a name that
// is not one of them.
bool ParseFields(const std::string& list, SearchFields* fields) {
  *fields = SearchFields{false, false, false, false, false, false, false};
  // The list replaces the defaults entirely, because every field was cleared first: "--in title"
  // searches titles only, and an empty list leaves all fields off and still returns true.
  std::stringstream names(list);
  // getline yields an empty name for "title,,brief", which is rejected, but not after a trailing
  // comma, so "title," is accepted.
  for (std::string name; std::getline(names, name, ',');) {
    if (name == "title") fields->title = true;
    else if (name == "brief") fields->brief = true;
    else if (name == "content") fields->content = true;
    else if (name == "links") fields->links = true;
    else if (name == "attachments") fields->attachment_content = true;
    else if (name == "attachment-names") fields->attachment_names = true;
    else if (name == "office") fields->office = true;
    else return false;
  }
  return true;
}

// The titles from the top of the tree down to node, as a JSON array.
std::string JsonPath(const core::database::TreeNode* node) {
  std::vector<const core::database::TreeNode*> chain;
  // Walks up through parents, then emits the chain from the top down; a null node gives "[]".
  for (; node; node = node->ParentNode()) chain.push_back(node);
  std::string out = "[";
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    // A separator is written only once something follows the opening bracket.
    if (out.size() > 1) out += ", ";
    out += JsonString((*it)->title);
  }
  return out + "]";
}

int Run(const Args& args) {
  constexpr char kUsage[] = "usage: qvnb search [options] FILE TEXT";
  // Requires exactly FILE and TEXT.
  if (!PositionalCountFits(args, 2, 2, kUsage)) return kError;
  core::search::SearchOptions options;
  options.text = args.positional()[1];
  options.boolean = args.Flag("--bool");
  options.match = {args.Flag("--case"), args.Flag("--word")};
  options.text_extensions = core::util::TextExtensions();
  // An unknown field name in --in ends the command with status 2.
  if (auto in = args.Option("--in"); in && !ParseFields(*in, &options.fields)) {
    Fail("--in takes a list of title, brief, content, links, attachments, attachment-names, "
         "office");
    return kError;
  }
  const auto from = args.Option("--from");
  const auto to = args.Option("--to");
  // A missing --from or --to is parsed as an empty string, and either parse failing ends with
  // status 2.
  if (from || to) {
    const auto from_date = core::search::ParseIsoDate(from.value_or(""));
    const auto to_date = core::search::ParseIsoDate(to.value_or(""));
    if (!from_date || !to_date) {
      Fail("--from and --to take dates such as 2026-12-31, and go together");
      return kError;
    }
    // --created switches the period test to the creation date; without --from and --to it has no
    // effect.
    options.period = core::search::DatePeriod{*from_date, *to_date, args.Flag("--created")};
  }
  // Checked before the database is opened, so an empty TEXT never opens the file.
  if (options.text.empty()) {
    Fail("The text to find is empty.");
    return kError;
  }

  auto db = OpenDatabase(args, args.positional()[0]);
  if (!db) return kError;
  core::search::SearchScope scope;
  // --branch narrows the search to the scope below that item; otherwise the whole tree is
  // searched.
  if (auto branch = args.Option("--branch")) {
    const core::database::TreeNode* node = UnlockedItem(*db, *branch);
    if (!node) return kError;
    scope = core::search::BranchScope(db->store, *node);
  } else {
    scope = core::search::WholeTreeScope(db->tree);
  }
  const core::search::SearchResult result = core::search::SearchDatabase(db->store, scope, options);

  if (args.Flag("--json")) {
    JsonArray array("  ");
    for (const auto& hit : result.hits) {
      // The path is looked up again in the tree by item ID for each hit.
      array.Next() << "{\"id\": " << hit.item_id << ", \"title\": " << JsonString(hit.title)
                   << ", \"path\": " << JsonPath(db->tree.FindById(hit.item_id)) << "}";
    }
    array.End();
  } else {
    for (const auto& hit : result.hits) {
      std::cout << hit.item_id << "\t" << DisplayText(hit.title) << "\n";
    }
  }
  // Any hit gives 0, none gives 1, whatever the output format.
  return result.hits.empty() ? kNotFound : kFound;
}

const CommandRegistrar kRegistrar({
    "search",
    "find the items that contain a text",
    "Usage: qvnb search [--case] [--word] [--bool] [--in FIELDS] [--branch ID]\n"
    "                   [--from DATE --to DATE [--created]] [--json]\n"
    "                   [--index-dir DIR] [--password TEXT] FILE TEXT\n\n"
    "Prints the items that contain TEXT, in tree order, one per line: the item\n"
    "ID, a TAB, the title. With --json, prints an array of objects with id,\n"
    "title and path (the titles from the top of the tree down to the item).\n\n"
    "  --case      match case (else ASCII letters match in either case)\n"
    "  --word      whole words only\n"
    "  --bool      one operator between two terms: a AND b, a NOT b, a OR b\n"
    "  --in LIST   where to look, comma-separated: title, brief, content,\n"
    "              links (the files link items point to), attachments (their\n"
    "              text), attachment-names, office (Word documents' text).\n"
    "              Default: title,brief,content,links\n"
    "  --branch ID only the items below the item with item ID ID\n"
    "  --from DATE --to DATE\n"
    "              only items last modified (--created: created) in that\n"
    "              period, both days included; DATE is YYYY-MM-DD\n\n"
    "Items that carry an item password, and the items below them, are found by\n"
    "their titles only. Exit status: 0 with hits, 1 without, 2 on an error.\n",
    {"--in", "--branch", "--from", "--to"},
    {"--case", "--word", "--bool", "--created", "--json"},
    Run,
});

}  // namespace
}  // namespace qvnb
