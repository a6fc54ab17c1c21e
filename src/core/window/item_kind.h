// item_kind.h
//
// The kind of an item, decided from its extension, and with it the view the
// database window opens for the item. The extension is lower-cased and
// looked for as a substring of fixed extension lists, in this order:
//
//   1 web page  "*.htm*.html*.shtml*.mht*.asp*.php*.gif*.png*.url"
//   2 text      the text extensions ("AllowExt", or its default list)
//   3 Office    "Office documents|*.doc;*.xls;*.wps;", or exactly ".docx"
//   4 picture   "image files|*.bmp;*.jpg;*.jpeg;*.ico;*.emf;*.wmf;"
//   0 other     anything else, and the empty extension
//
// Because the test is a substring test, ".htm" is a web page although the
// default text list holds it too, ".c" is text (".cpp" contains it) and
// ".ppt" is other. Stored on disk nowhere; the numbers follow the views.
//
// Thread safety: GetItemKind with an explicit list is stateless; the
// one-argument form reads the settings file.

#ifndef QV_CORE_WINDOW_ITEM_KIND_H_
#define QV_CORE_WINDOW_ITEM_KIND_H_

#include <string>
#include <string_view>

namespace core::window {

enum class ItemKind { kOther = 0, kWebPage = 1, kText = 2, kOffice = 3, kPicture = 4 };

// The kind of extension (with its ".") against the given text extensions.
ItemKind GetItemKind(std::string_view extension, std::string_view text_extensions);

// The same against the current "AllowExt" setting.
ItemKind GetItemKind(std::string_view extension);

// Extensions shown in the bare web viewer before their kind is asked
// (".mht", ".gif", ".png", ".swf" and their substrings).
bool ShownInPlainWebViewer(std::string_view extension);

// The view the database window opens for an item, asked in this order: the
// bare web viewer's extensions, link files (".url": their address, opened in
// the browser), then the kind. Web pages go to the HTML editor, Office
// documents (and the newer packages the Office kind leaves out: ".xlsx",
// ".pptx", ".odt", ".ods", ".odp") to the document viewer, pictures to the
// picture viewer; everything else to the outside-program panel.
enum class ItemView {
  kOutsideProgram,
  kRichText,
  kHtmlEditor,
  kWebViewer,
  kLink,
  kDocumentViewer,
  kPictureViewer,
};
ItemView ViewFor(std::string_view extension, std::string_view text_extensions);
ItemView ViewFor(std::string_view extension);

// ASCII lower case.
std::string LowerExtension(std::string_view extension);

}  // namespace core::window

#endif  // QV_CORE_WINDOW_ITEM_KIND_H_
