// text_export.cc
//
// The plain text and outline exports.

#include "core/exchange/text_export.h"

#include "core/database/item_operations.h"
#include "core/formats/rtf_plain_text.h"
#include "core/platform/atomic_file.h"
#include "core/storage/block_codec.h"
#include "core/storage/read_window.h"

namespace core::exchange {

// With top given, top and its descendants are taken as they are. Without top, nodes with item ID 0
// and nodes in the custom categories branch are left out. Each callback returns true.
std::vector<const database::TreeNode*> ExportScope(const database::ItemTree& tree,
                                                  const database::TreeNode* top) {
  std::vector<const database::TreeNode*> items;
  if (top) {
    tree.ForEachIn(const_cast<database::TreeNode*>(top), [&](database::TreeNode* node) {
      items.push_back(node);
      return true;
    });
    return items;
  }
  tree.ForEach([&](database::TreeNode* node) {
    if (node->item_id != 0 && !database::IsInCategoriesBranch(node)) items.push_back(node);
    return true;
  });
  return items;
}

TextExportResult ExportPlainText(storage::Store& store,
                                 const std::vector<const database::TreeNode*>& items,
                                 const std::string& path, const ExportProgress& progress) {
  TextExportResult result;
  storage::ReadWindow window(store);
  std::string out, block, content;
  for (size_t i = 0; i < items.size(); ++i) {
    // Progress is asked before each item, so a cancel returns before any file is written, even
    // when some items have already contributed.
    if (progress && !progress(i, items.size())) {
      result.cancelled = true;
      return result;
    }
    const database::TreeNode* node = items[i];
    const std::optional<storage::ItemRecord> record = window.ReadItemRecord(node->offset);
    if (!record || record->content_size() <= 0 || record->content_offset() <= 0) continue;
    const std::string extension = record->extension();
    // The extension is looked up as a substring of kExportTextTypes. An empty extension is skipped
    // before that lookup.
    if (extension.empty() || std::string_view(kExportTextTypes).find(extension) == std::string::npos) {
      continue;
    }
    if (!window.ReadBlock(record->content_offset(), record->content_size(), &block) ||
        !storage::DecodeBlock(block, &content)) {
      continue;  // a block that does not decode gives no text
    }
    // The separator goes before every item but the first, which leaves two blank lines between
    // items.
    if (result.items > 0) out += "\r\n\r\n\r\n";
    out += node->title;
    out += "\r\n";
    out += formats::RtfToPlainText(content);
    ++result.items;
  }
  // With no contributing item, status keeps its default and no file is touched.
  if (result.items == 0) return result;
  result.status = platform::ReplaceFileAtomically(path, out);
  return result;
}

std::string OutlineText(const database::ItemTree& tree) {
  std::string out;
  tree.ForEach([&](database::TreeNode* node) {
    // A node at Level() 2 gets eight blanks before its title.
    out.append(static_cast<size_t>(node->Level()) * 4, ' ');
    out += node->title;
    out += "\r\n";
    return true;
  });
  return out;
}

}  // namespace core::exchange
