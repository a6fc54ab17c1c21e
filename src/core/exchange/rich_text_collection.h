// rich_text_collection.h
//
// The text items of a branch or of the whole tree collected into one rich
// text document ("Export Branch To A RTF File ...", "Export All To A RTF
// File ...", and the two print commands, which print that document).
//
// Items are taken in the order given (tree order, see ExportScope):
//   - link items (the record's link flag) are skipped;
//   - an item is taken when its lower-cased extension occurs within the
//     text extensions ("AllowExt"); the all-items collection also leaves
//     out extensions that occur within ".html" (web pages);
//   - its content is decoded and its size added to the collected size;
//   - web pages (".htm", ".html", in the branch collection) give their text
//     without markup (util::HtmlToText); rich text is taken with its
//     formatting; other text items (".txt" ...) are loaded as the editor
//     loads them: as rich text when they hold RTF, else as plain text in
//     the editor's default format;
//   - the item's document is appended to the collection, after an empty
//     line (formats::AppendRtfDocument). Each item is parsed, appended and
//     dropped before the next is read, so the collection never holds more
//     than one item's input besides the collected document.
//
// Size limit: after each taken item (in the branch collection after every
// item walked) while the collected size is above the limit, the prompter
// asks kRichTextSizeQuestion; No ends the collection, keeping what was
// collected. Items whose block cannot be read or decoded give nothing.
//
// The collected document is written with WriteRichTextCollection: RTF,
// replaced atomically, and only when at least one item contributed.
//
// Thread safety: none; one collection uses the store at a time.

#ifndef QV_CORE_EXCHANGE_RICH_TEXT_COLLECTION_H_
#define QV_CORE_EXCHANGE_RICH_TEXT_COLLECTION_H_

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/status.h"
#include "core/database/item_tree.h"
#include "core/exchange/text_export.h"
#include "core/formats/rtf_document.h"
#include "core/formats/rtf_plain_text.h"
#include "core/platform/prompter.h"
#include "core/storage/store.h"

namespace core::exchange {

// 30 MB of collected content, the point from which the size question is
// asked.
inline constexpr int64_t kRichTextSizeLimit = 31457280;

struct RichTextOptions {
  // The "AllowExt" list (util::TextExtensions()) that decides text items.
  std::string text_extensions;
  // The all-items collection: web pages are left out, and the size is
  // checked after each taken item only.
  bool all_items = false;
  // The format of text that is not rich text: the editor's font settings.
  formats::TextDefaults text_defaults;
  int64_t size_limit = kRichTextSizeLimit;
  // Called before each item with (items done, items in all); false cancels.
  ExportProgress progress;
};

struct RichTextCollection {
  formats::RtfDocument document;  // the collected items
  int items = 0;                  // items that contributed
  int64_t size = 0;               // bytes of decoded content collected
  bool cancelled = false;         // the progress callback cancelled: write nothing
  bool stopped = false;           // No to the size question: the document holds what came before
};

// Collects items (tree nodes of the store's tree) into one document.
RichTextCollection CollectRichText(storage::Store& store,
                                   const std::vector<const database::TreeNode*>& items,
                                   platform::Prompter& prompter, const RichTextOptions& options);

// Writes the collected document to path as RTF, replacing it atomically.
// Writes nothing (and returns Ok) when no item contributed or the
// collection was cancelled; *written, when given, says whether it wrote.
// A failed write returns its cause; an earlier file at path stays whole.
Status WriteRichTextCollection(const RichTextCollection& collection, const std::string& path,
                               bool* written = nullptr);

}  // namespace core::exchange

#endif  // QV_CORE_EXCHANGE_RICH_TEXT_COLLECTION_H_
