// captured_items.cc

#include "core/capture/captured_items.h"

#include "core/base/messages.h"
#include "core/capture/page_addresses.h"
#include "core/storage/store.h"
#include "core/util/safe_file_title.h"
#include "core/util/text_utils.h"
#include "core/util/wrapped_line.h"

namespace core::capture {

namespace {

std::string HostOf(std::string_view address) {
  const size_t scheme = address.find("://");
  std::string_view rest = scheme == std::string_view::npos ? address : address.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  const size_t at = rest.rfind('@');  // user information is not part of the name
  if (at != std::string_view::npos) rest = rest.substr(at + 1);
  rest = rest.substr(0, rest.rfind(':'));  // nor is the port
  return util::SafeFileTitle(rest);
}

CapturedItem PageItem(std::string_view page_title, std::string_view address,
                      std::string extension, std::string content) {
  CapturedItem item;
  item.title = PageItemTitle(page_title, address);
  item.extension = std::move(extension);
  item.content = std::move(content);
  return item;
}

}  // namespace

std::string PageItemTitle(std::string_view page_title, std::string_view address) {
  std::string title = util::SafeFileTitle(page_title);
  return title.empty() ? HostOf(address) : title;
}

// The address is both the fallback source of the title and the whole content.
CapturedItem ShortcutItem(std::string_view page_title, std::string_view address) {
  CapturedItem item = PageItem(page_title, address, ".url", std::string(address));
  item.link = true;
  return item;
}

CapturedItem WebArchiveItem(std::string_view page_title, std::string_view address,
                            std::string mhtml) {
  return PageItem(page_title, address, ".mht", std::move(mhtml));
}

CapturedItem PagePictureItem(std::string_view page_title, std::string_view address,
                             std::string jpeg) {
  return PageItem(page_title, address, ".jpg", std::move(jpeg));
}

std::string TextItemTitle(std::string_view text, std::time_t now,
                          const util::TextWidthFunction& text_width) {
  // Lines end at CR or LF, so a CRLF pair leaves an empty line between them, which is skipped.
  // Leading blanks of each line are dropped before wrapping. A line whose safe title comes out
  // empty is passed over too.
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    while (!line.empty() && static_cast<unsigned char>(line.front()) <= ' ') line.remove_prefix(1);
    if (!line.empty()) {
      std::string title = util::SafeFileTitle(util::FirstLineAtWidth(line, kTextTitleWidth, text_width));
      if (!title.empty()) return title;
    }
    start = end + 1;
  }
  // Reached only when no line gave a title; the 19-character stamp fits the 32-byte buffer.
  char stamp[32];
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  return stamp;
}

CapturedItem TextItem(std::string text, std::time_t now,
                      const util::TextWidthFunction& text_width) {
  CapturedItem item;
  item.title = TextItemTitle(text, now, text_width);
  item.extension = ".rtf";
  item.content = std::move(text);
  return item;
}

CapturedItem DownloadedItem(std::string_view address, std::string bytes) {
  CapturedItem item;
  const size_t scheme = address.find("://");
  // Without "://" the whole address is taken as host and path.
  std::string_view path = address.substr(scheme == std::string_view::npos ? 0 : scheme + 3);
  path = path.substr(0, path.find_first_of("?#"));
  std::string name;
  // An address with no "/" after its host has no path segment, so name stays empty and the title
  // falls back to the host.
  if (path.find('/') != std::string_view::npos) {
    // Decoded first, so an encoded "/" cannot smuggle folders into the name.
    name = util::PercentDecoded(path.substr(path.rfind('/') + 1));
    const size_t separator = name.find_last_of("/\\");
    if (separator != std::string::npos) name.erase(0, separator + 1);
  }
  const size_t dot = name.rfind('.');
  // A dot needs at least one character after it. The extension keeps its dot, is lower-cased and
  // cut to 8 bytes, and is dropped when SafeFileTitle would change it. The name loses the
  // extension either way. Example: "Sea View.PNG" gives ".png" and "Sea View".
  if (dot != std::string::npos && name.size() - dot > 1) {
    item.extension = util::ToLowerAscii(name.substr(dot)).substr(0, 8);
    if (util::SafeFileTitle(item.extension) != item.extension) item.extension.clear();
    name.resize(dot);
  }
  item.title = util::SafeFileTitle(name);
  if (item.title.empty()) item.title = HostOf(address);
  item.content = std::move(bytes);
  return item;
}

Status SaveCapturedItem(database::TreeEditor& editor, database::TreeNode* selected,
                        bool as_child, const CapturedItem& item, database::TreeNode** created) {
  if (created) *created = nullptr;
  if (editor.read_only()) return Status::Refused(kReadOnlyRefused);
  if (item.content.empty()) return Status::Refused("nothing to save: the content is empty");
  if (as_child && !selected) return Status::Refused("no item is selected to save below");
  // With as_child the item goes under selected. Otherwise it goes under selected's parent, or at
  // the top level when nothing is selected.
  database::TreeNode* parent = as_child ? selected : (selected ? selected->ParentNode() : nullptr);
  database::TreeNode* node = nullptr;
  if (editor.CreateItemWithContent(parent, item.title, item.extension, item.content, &node) !=
      database::EditResult::kDone) {
    // A create that fails without recording a failure is reported as a refusal, so this path never
    // returns an ok Status.
    return editor.failure().ok() ? Status::Refused("the item was not made") : editor.failure();
  }
  // The link flag lives in the stored record, so the new record is read back, marked and written
  // again.
  if (item.link) {
    storage::Store& store = editor.store();
    std::optional<storage::ItemRecord> record = store.ReadItemRecord(node->offset);
    Status marked = record ? Status::Ok() : Status::Corruption("new record unreadable");
    if (marked.ok()) {
      record->set_link(true);
      marked = store.WriteItem(&*record);
    }
    if (!marked.ok()) {
      // A shortcut without its mark would show its address as text: the
      // node goes, its record stays behind as unused space.
      editor.tree().Detach(node);
      return marked;
    }
  }
  // *created is set only once the link mark is in place.
  if (created) *created = node;
  return Status::Ok();
}

}  // namespace core::capture
