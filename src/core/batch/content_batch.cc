// content_batch.cc
//
// The batch content walks; see content_batch.h.

#include "core/batch/content_batch.h"

#include <functional>
#include <optional>
#include <unordered_set>

#include "core/formats/rtf_quick_text.h"
#include "core/formats/rtf_reader.h"
#include "core/formats/rtf_services.h"
#include "core/util/html_to_text.h"
#include "core/util/text_utils.h"

namespace core::batch {
namespace {

using database::TreeNode;
using storage::ItemRecord;

// The extensions Batch Delete Html Marks looks at.
constexpr std::string_view kHtmlMarkExtensions = ".txt.rtf.html";

// This is a plain substring search in the joined list, so ".htm" is found inside ".txt.rtf.html".
// An empty extension never matches.
bool ExtensionWithin(const std::string& lower_ext, std::string_view list) {
  return !lower_ext.empty() && list.find(lower_ext) != std::string_view::npos;
}

// What one item's content becomes: nullopt leaves it as it is.
using Rewrite = std::function<std::optional<std::string>(const ItemRecord& record,
                                                         const std::string& content,
                                                         std::string* new_extension)>;
// Whether an item of that lower-cased extension is looked at.
using Touches = std::function<bool(const std::string& lower_ext)>;

ContentBatchResult Walk(database::TreeEditor& editor, const ContentBatchOptions& options,
                        const Touches& touches, const Rewrite& rewrite) {
  ContentBatchResult result;
  // The read-only check comes first, so a refused walk reads nothing and reports no progress.
  if (editor.read_only() || editor.session().options().read_only) {
    result.refused = true;
    return result;
  }
  storage::Store& store = editor.store();
  platform::Prompter& prompter = options.prompter ? *options.prompter : editor.prompter();
  // All nodes are gathered before any item is read, so the progress total is known from the start.
  std::vector<TreeNode*> nodes;
  const auto collect = [&](TreeNode* n) {
    nodes.push_back(n);
    return true;
  };
  if (options.branch) {
    editor.tree().ForEachIn(const_cast<TreeNode*>(options.branch), collect);
  } else {
    editor.tree().ForEach(collect);
  }
  const auto total = static_cast<int64_t>(nodes.size());
  prompter.Progress(0, total);
  std::unordered_set<int32_t> seen;
  std::string content;
  for (TreeNode* node : nodes) {
    // Checked before each node, so a cancel takes effect before the next item is read.
    if (prompter.Cancelled()) {
      result.cancelled = true;
      break;
    }
    // examined counts every node reached, including the ones skipped below.
    prompter.Progress(++result.examined, total);
    // seen holds record offsets, so two nodes sharing one record change it only once. Nodes
    // without an item ID or offset have no record to read.
    if (node->item_id <= 0 || node->offset <= 0 || !seen.insert(node->offset).second) continue;
    std::optional<ItemRecord> record = store.ReadItemRecord(node->offset);
    if (!record || record->content_offset() <= 0 || record->is_recycle_bin() ||
        record->is_category() || record->is_link()) {
      continue;
    }
    if (!touches(util::ToLowerAscii(record->extension()))) continue;
    // An item whose content fails to read is skipped rather than stopping the walk.
    if (!store.ReadContent(*record, &content, true)) continue;
    std::string extension = record->extension();
    std::optional<std::string> changed = rewrite(*record, content, &extension);
    if (!changed) continue;
    // The node is listed before the write so a dry run still reports it. It is popped again if the
    // write fails, so changed holds only items actually written.
    result.changed.push_back(node);
    if (options.dry_run) continue;
    // The new extension goes on the record before WriteContent, so the extension and content are
    // stored by the same write.
    record->set_extension(extension);
    if (Status st = store.WriteContent(&*record, *changed); !st.ok()) {
      result.changed.pop_back();
      result.failure = std::move(st);
      break;
    }
  }
  // The header is written once, after the walk, whenever anything changed, even after a cancel or
  // a failed write. A failure here is kept only when no earlier write failed.
  if (!options.dry_run && !result.changed.empty()) {
    if (Status st = store.WriteHeader(); !st.ok() && result.failure.ok()) {
      result.failure = std::move(st);
    }
  }
  // The final progress report runs even when the walk stopped early.
  prompter.Progress(total, total);
  return result;
}

// True when the find text cannot occur in content, known cheaply: the
// content's plain text (one pass over RTF) lacks it, compared without ASCII
// letter case. Only for an ASCII find text on one line, where that
// comparison agrees with the replace-all's own; anything else says false
// and the item goes through the rich text engine.
bool SurelyAbsent(const std::string& content, const std::string& lower_find) {
  // Non-ASCII or line-break characters in the find text make the cheap test unreliable, so those
  // items go through the full replace.
  for (char c : lower_find) {
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\r' || c == '\n') return false;
  }
  std::optional<std::string> text;
  if (formats::IsRtf(content)) {
    text = formats::QuickPlainText(content);
  } else {
    text = content;
  }
  // When QuickPlainText gives no text, this answers false and the item takes the slow path.
  if (!text) return false;
  return util::ToLowerAscii(*text).find(lower_find) == std::string::npos;
}

}  // namespace

ContentBatchResult ReplaceInItems(database::TreeEditor& editor, std::string_view find,
                                  std::string_view replacement,
                                  std::string_view text_extensions,
                                  const formats::TextDefaults& defaults,
                                  const ContentBatchOptions& options) {
  // No walk happens at all; only the read-only refusal is reported.
  if (find.empty()) {
    ContentBatchResult none;
    none.refused = editor.read_only() || editor.session().options().read_only;
    return none;
  }
  const std::string lower_list = util::ToLowerAscii(text_extensions);
  // Lower-cased once here, not per item, for SurelyAbsent.
  const std::string lower_find = util::ToLowerAscii(find);
  return Walk(
      editor, options,
      [&](const std::string& ext) {
        // Web page items are left out even when the list names their extension.
        return ExtensionWithin(ext, lower_list) && ext != ".htm" && ext != ".html";
      },
      [&](const ItemRecord&, const std::string& content,
          std::string*) -> std::optional<std::string> {
        if (SurelyAbsent(content, lower_find)) return std::nullopt;
        std::string changed = content;
        // A false result from ReplaceAllInContent leaves the item unchanged and unlisted.
        if (!formats::ReplaceAllInContent(&changed, find, replacement, defaults)) {
          return std::nullopt;
        }
        return changed;
      });
}

ContentBatchResult StripHtmlInItems(database::TreeEditor& editor,
                                    const ContentBatchOptions& options) {
  return Walk(
      editor, options,
      [](const std::string& ext) { return ExtensionWithin(ext, kHtmlMarkExtensions); },
      [](const ItemRecord& record, const std::string& content,
         std::string* extension) -> std::optional<std::string> {
        // RTF is turned into plain text first, so "<html>" is searched for in the text and not in
        // RTF control words.
        const std::string text =
            formats::IsRtf(content) ? formats::RtfToPlainText(content) : content;
        if (util::ToLowerAscii(text).find("<html>") == std::string::npos) return std::nullopt;
        // The substring ".htm" covers both ".htm" and ".html".
        if (util::ToLowerAscii(record.extension()).find(".htm") != std::string::npos) {
          *extension = ".txt";
        }
        // The page's plain text replaces the stored content, including for an ".rtf" item.
        return util::HtmlToText(text);
      });
}

}  // namespace core::batch
