// rich_text_collection.cc
//
// Collecting text items into one rich text document (see
// rich_text_collection.h).

#include "core/exchange/rich_text_collection.h"

#include <string_view>
#include <utility>

#include "core/base/messages.h"
#include "core/formats/rtf_append.h"
#include "core/formats/rtf_writer.h"
#include "core/platform/atomic_file.h"
#include "core/storage/block_codec.h"
#include "core/storage/read_window.h"
#include "core/util/html_to_text.h"
#include "core/window/item_kind.h"

namespace core::exchange {
namespace {

// Whether an item of this (lower-cased) extension is collected.
bool Collected(const std::string& extension, const RichTextOptions& options) {
  // Membership is a substring test on the list string, not a match on whole entries. An empty
  // extension is never collected.
  if (extension.empty() || options.text_extensions.find(extension) == std::string::npos) {
    return false;
  }
  // The all-items collection drops every extension found inside ".html": ".htm" and ".html", and
  // also shorter pieces such as ".h".
  return !options.all_items || std::string_view(".html").find(extension) == std::string_view::npos;
}

// The document an item's content gives.
formats::RtfDocument ItemDocument(const std::string& extension, const std::string& content,
                                  const formats::TextDefaults& defaults) {
  if (extension == ".htm" || extension == ".html") {
    // The page's text without the empty lines its first and last tags
    // give ("<p>" starts with one), which would pile up between items.
    const std::string text = util::HtmlToText(content);
    std::string_view trimmed = text;
    const size_t first = trimmed.find_first_not_of("\r\n");
    trimmed = first == std::string_view::npos ? std::string_view() : trimmed.substr(first);
    // When the text is all line ends, it is already empty here. find_last_not_of then gives npos,
    // npos+1 wraps to 0, and the result stays empty.
    trimmed = trimmed.substr(0, trimmed.find_last_not_of("\r\n") + 1);
    return formats::DocumentFromPlainText(trimmed, defaults);
  }
  return formats::LoadRichText(content, defaults);
}

}  // namespace

RichTextCollection CollectRichText(storage::Store& store,
                                   const std::vector<const database::TreeNode*>& items,
                                   platform::Prompter& prompter, const RichTextOptions& options) {
  RichTextCollection result;
  // One read window serves every item in turn.
  storage::ReadWindow window(store);
  std::string block, content;
  for (size_t i = 0; i < items.size(); ++i) {
    // Cancelling returns at once with cancelled set, so WriteRichTextCollection later writes
    // nothing, even though items were collected.
    if (options.progress && !options.progress(i, items.size())) {
      result.cancelled = true;
      return result;
    }
    bool taken = false;
    const std::optional<storage::ItemRecord> record = window.ReadItemRecord(items[i]->offset);
    // A missing record, a link item, empty content or a zero content offset each leave the item
    // untaken.
    if (record && !record->is_link() && record->content_size() > 0 && record->content_offset() > 0) {
      const std::string extension = window::LowerExtension(record->extension());
      // A block that cannot be read or decoded gives nothing.
      if (Collected(extension, options) &&
          window.ReadBlock(record->content_offset(), record->content_size(), &block) &&
          storage::DecodeBlock(block, &content)) {
        // The size counts decoded input bytes, not the size of the RTF that will be written.
        result.size += static_cast<int64_t>(content.size());
        formats::AppendRtfDocument(&result.document,
                                   ItemDocument(extension, content, options.text_defaults));
        ++result.items;
        taken = true;
      }
    }
    // The question repeats: once the size is above the limit, a Yes is asked again at the next
    // check, since the size never falls. In the branch collection that check comes after every
    // item, even one that was not taken.
    if ((taken || !options.all_items) && result.size > options.size_limit &&
        prompter.Ask(kRichTextSizeQuestion) != platform::Answer::kYes) {
      // stopped leaves the document with everything collected so far, and it can still be written.
      result.stopped = true;
      break;
    }
  }
  return result;
}

Status WriteRichTextCollection(const RichTextCollection& collection, const std::string& path,
                               bool* written) {
  if (written) *written = false;
  // Nothing contributed or cancelled gives Ok with *written false, and any earlier file at path is
  // left untouched.
  if (collection.items == 0 || collection.cancelled) return Status::Ok();
  const Status status =
      platform::ReplaceFileAtomically(path, formats::WriteRtf(collection.document));
  if (written) *written = status.ok();
  return status;
}

}  // namespace core::exchange
