// captured_items.h
//
// The items a page capture makes, and making them in the database.
//
// | Save                 | Title                          | Ext.  | Content            |
// |----------------------|--------------------------------|-------|--------------------|
// | web page as shortcut | page title                     | .url  | the address (link) |
// | web page             | page title                     | .mht  | the MHTML archive  |
// | picture of the page  | page title                     | .jpg  | the JPEG           |
// | text                 | first wrapped line of the text | .rtf  | the plain text     |
// | a listed address     | last path segment, no ext.     | its own (at most 8 characters) |
//
// Every title passes through SafeFileTitle, since an item saved from the
// outside may later be written out under its title. A page without a
// usable title is named after its host. A text without a non-blank line is
// titled with the current date and time.
//
// An item goes in as the last child of the selected node, or with
// as_child false as the last item of the selected node's level (a top-level
// item without a selection). It is made whole or not at all: empty content,
// a read-only database or a write that fails leave the tree as it was.
//
// Thread safety: none; the window thread of the editor's database.

#ifndef QV_CORE_CAPTURE_CAPTURED_ITEMS_H_
#define QV_CORE_CAPTURE_CAPTURED_ITEMS_H_

#include <ctime>
#include <string>
#include <string_view>

#include "core/base/status.h"
#include "core/database/item_operations.h"
#include "core/util/wrapped_line.h"

namespace core::capture {

struct CapturedItem {
  std::string title;
  std::string extension;
  std::string content;
  bool link = false;  // a shortcut: its content is an address
};

// The width of the box a text's title line is wrapped in, in pixels.
inline constexpr int kTextTitleWidth = 160;

// page_title made safe; the address's host when nothing is left of it.
std::string PageItemTitle(std::string_view page_title, std::string_view address);

CapturedItem ShortcutItem(std::string_view page_title, std::string_view address);
CapturedItem WebArchiveItem(std::string_view page_title, std::string_view address,
                            std::string mhtml);
CapturedItem PagePictureItem(std::string_view page_title, std::string_view address,
                             std::string jpeg);

// The first non-blank line of text as it wraps kTextTitleWidth pixels wide;
// "YYYY-MM-DD HH:MM:SS" of now (local time) when there is none.
std::string TextItemTitle(std::string_view text, std::time_t now,
                          const util::TextWidthFunction& text_width);
CapturedItem TextItem(std::string text, std::time_t now,
                      const util::TextWidthFunction& text_width);

// A file fetched from address: titled with its last path segment
// (percent-decoded) without its extension, the host when that is empty.
//   "http://h/img/Sea%20View.PNG?s=1" => "Sea View", ".png"
CapturedItem DownloadedItem(std::string_view address, std::string bytes);

// Makes item below selected (see above); *created (may be null) gets the
// new node. Refused for a read-only database, empty content, and a child
// without a selected node; the write's failure otherwise.
Status SaveCapturedItem(database::TreeEditor& editor, database::TreeNode* selected,
                        bool as_child, const CapturedItem& item,
                        database::TreeNode** created = nullptr);

}  // namespace core::capture

#endif  // QV_CORE_CAPTURE_CAPTURED_ITEMS_H_
