// content_batch.h
//
// The two walks that rewrite the stored content of many items in one run:
//
//   ReplaceInItems    find and replace in every text item (extension within
//                     the "AllowExt" list), keeping the rich text formatting
//                     around each replacement; a changed item is stored as
//                     rich text.
//   StripHtmlInItems  every ".txt", ".rtf" or ".htm(l)" item whose text
//                     holds "<html>" becomes that page's plain text; a web
//                     page item becomes a ".txt" item.
//
// Both walk the nodes in tree order (the whole tree or one branch) and
// leave alone: records without content, the recycle bin and custom
// categories (their content is their lists), link items (their content is
// a path), web page items for Batch Replace (rich text would break the
// page; Batch Delete Html Marks is the command for them) and an item whose
// content does not read or decode. An item reached twice (two nodes on one
// record) is changed once.
//
// Each changed item is written with the store's content write, the same
// write an editor's save makes, so an item is either wholly old or wholly
// new. The prompter gets progress after every item; Cancelled() or a write
// that fails stops the walk before the next item, and the result tells how
// many items were changed by then. A read-only editor (or a session opened
// read-only) refuses both walks without touching the file.
//
// Thread safety: none; one walk uses the store at a time.

#ifndef QV_CORE_BATCH_CONTENT_BATCH_H_
#define QV_CORE_BATCH_CONTENT_BATCH_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/status.h"
#include "core/database/item_operations.h"
#include "core/formats/rtf_plain_text.h"

namespace core::batch {

struct ContentBatchOptions {
  // The branch walked (its top node included); null walks the whole tree.
  const database::TreeNode* branch = nullptr;
  // List the items that would change; write nothing.
  bool dry_run = false;
  // Gets the progress and is asked whether to stop; null: the editor's
  // prompter.
  platform::Prompter* prompter = nullptr;
};

struct ContentBatchResult {
  bool refused = false;    // read-only: nothing was read or written
  bool cancelled = false;  // the prompter asked to stop
  Status failure;          // the write that stopped the walk; ok otherwise
  int64_t examined = 0;    // nodes walked
  // Nodes whose item was changed (dry run: would change), in tree order.
  std::vector<const database::TreeNode*> changed;

  bool stopped_early() const { return cancelled || !failure.ok(); }
};

// text_extensions: the "AllowExt" list (util::TextExtensions()); defaults:
// the format given to plain text that becomes rich text. An empty find
// changes nothing.
ContentBatchResult ReplaceInItems(database::TreeEditor& editor, std::string_view find,
                                  std::string_view replacement,
                                  std::string_view text_extensions,
                                  const formats::TextDefaults& defaults = {},
                                  const ContentBatchOptions& options = {});

ContentBatchResult StripHtmlInItems(database::TreeEditor& editor,
                                    const ContentBatchOptions& options = {});

}  // namespace core::batch

#endif  // QV_CORE_BATCH_CONTENT_BATCH_H_
