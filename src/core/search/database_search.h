// database_search.h
//
// The search of one database: which items contain a text, in tree order.
//
// The scope is taken from the item tree before the search starts (so the
// search itself never touches the tree, and may run on another thread
// while the tree stays as it is): the whole tree, or the items below one
// node. For each item, the first of these tests that matches makes it a
// hit:
//
//   1 the date filter, when one is given, may skip the item;
//   2 the title ("Item Text");
//   3 the brief ("Item Brief");
//   4 for a link item, the text of the file it points to when that file
//     exists and its type is not excluded ("Shortcuts (Linked Files)",
//     with "Item Content" on);
//   5 the attachments' display names ("Attachment Title");
//   6 the display name and text of every attachment whose type is a text
//     type ("Attachment Content");
//   (an item without content, of an excluded type, or whose content does
//   not decode, stops here)
//   7 for a Word or Works document, its extracted text ("Office Item
//     Content"); the hit then shows the document's own icon;
//   8 the content ("Item Content").
//
// The text of rich text is its plain text; other content is taken as
// text as it is. An item that carries an item password, or lies below one,
// is matched by its title only: its password guards what it holds.
//
// Records and blocks are read in tree order on the calling thread; the
// blocks are decoded and matched on several threads, and the hits come
// back in tree order. Progress is reported between batches of items; the
// progress function returning false cancels the search, keeping the hits
// found so far.

#ifndef QV_CORE_SEARCH_DATABASE_SEARCH_H_
#define QV_CORE_SEARCH_DATABASE_SEARCH_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/database/item_tree.h"
#include "core/search/date_period.h"
#include "core/search/search_query.h"
#include "core/storage/store.h"

namespace core::search {

// Types whose content is never searched as text.
inline constexpr char kExcludedTypes[] =
    "media file|*.dat;*.mpg;*.avi;*.wmv;*.rm;*.ra;*.rmvb;*.mov;image files|*.bmp;*.jpg;*.jpeg;"
    "*.ico;*.emf;*.wmf;.qvnb.exe.ppt.xlsx";

// The parts of an item a search looks at; the defaults are the dialog's.
struct SearchFields {
  bool title = true;               // "Item Text"
  bool brief = true;               // "Item Brief"
  bool content = true;             // "Item Content"
  bool attachment_names = false;   // "Attachment Title"
  bool attachment_content = false; // "Attachment Content"
  bool links = true;               // "Shortcuts (Linked Files)"
  bool office = false;             // "Office Item Content"
};

struct SearchOptions {
  std::string text;
  bool boolean = false;            // "Boolean Search"
  MatchOptions match;              // "Match Case", "Match Whole Word Only"
  SearchFields fields;
  std::optional<DatePeriod> period;  // "Updated in the Date Period"
  std::string text_extensions;     // attachment types searched as text ("AllowExt")
  unsigned threads = 0;            // 0: one per processor
};

// One item of the scope, in tree order.
struct ScopeItem {
  int32_t offset = 0;    // the item record
  int32_t item_id = 0;
  std::string title;
  int parent = -1;       // index in the scope of the parent item, -1 at the scope's top
};

struct SearchScope {
  std::vector<ScopeItem> items;
  // The items at the scope's top lie below an item password.
  bool below_password = false;
};

// The whole tree, in tree order.
SearchScope WholeTreeScope(const database::ItemTree& tree);
// The items below branch (not branch itself), in tree order. Reads the
// records of branch and its ancestors to know whether a password guards
// them.
SearchScope BranchScope(storage::Store& store, const database::TreeNode& branch);

struct SearchHit {
  int32_t item_id = 0;
  std::string title;
  // For a hit in an Office document's extracted text, its extension: the
  // hit shows that type's icon instead of the item's.
  std::string office_extension;
};

struct SearchResult {
  std::vector<SearchHit> hits;
  bool cancelled = false;
};

// Progress between batches: items done, items in all, the title of the
// item reached. Returns false to cancel.
using SearchProgress = std::function<bool(size_t done, size_t total, std::string_view title)>;

// Searches the scope. An empty text finds nothing.
SearchResult SearchDatabase(storage::Store& store, const SearchScope& scope,
                            const SearchOptions& options, const SearchProgress& progress = {});

// True when the lower-cased extension (with its dot) occurs within list;
// an empty extension occurs nowhere.
bool ExtensionOccursIn(std::string_view extension, std::string_view list);

}  // namespace core::search

#endif  // QV_CORE_SEARCH_DATABASE_SEARCH_H_
