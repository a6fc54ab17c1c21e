// item_kind.cc
//
// Item kinds by substring tests against the extension lists.

#include "core/window/item_kind.h"

#include "core/util/data_folders.h"

namespace core::window {

namespace {

constexpr std::string_view kWebPageExtensions = "*.htm*.html*.shtml*.mht*.asp*.php*.gif*.png*.url";
constexpr std::string_view kOfficeExtensions = "Office documents|*.doc;*.xls;*.wps;";
constexpr std::string_view kPictureExtensions = "image files|*.bmp;*.jpg;*.jpeg;*.ico;*.emf;*.wmf;";
constexpr std::string_view kPlainWebViewerExtensions = ".mht.gif.png.swf";
constexpr std::string_view kNewerDocumentExtensions[] = {".xlsx", ".pptx", ".odt", ".ods",
                                                         ".odp"};

// A plain substring test, so a short extension matches inside a longer one: ".ht" is found in
// "*.htm".
bool Within(std::string_view extension, std::string_view list) {
  return list.find(extension) != std::string_view::npos;
}

}  // namespace

std::string LowerExtension(std::string_view extension) {
  std::string lower(extension);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

ItemKind GetItemKind(std::string_view extension, std::string_view text_extensions) {
  const std::string e = LowerExtension(extension);
  // Needed because an empty string is found at the start of every list, which would make an empty
  // extension a web page.
  if (e.empty()) return ItemKind::kOther;
  if (Within(e, kWebPageExtensions)) return ItemKind::kWebPage;
  // Both sides are lower-cased, so the letter case of the setting does not matter.
  if (Within(e, LowerExtension(text_extensions))) return ItemKind::kText;
  // ".docx" needs its own test: the list holds "*.doc;", and ".docx" is not a substring of it.
  if (Within(e, kOfficeExtensions) || e == ".docx") return ItemKind::kOffice;
  if (Within(e, kPictureExtensions)) return ItemKind::kPicture;
  return ItemKind::kOther;
}

ItemKind GetItemKind(std::string_view extension) {
  return GetItemKind(extension, util::TextExtensions());
}

bool ShownInPlainWebViewer(std::string_view extension) {
  const std::string e = LowerExtension(extension);
  return !e.empty() && Within(e, kPlainWebViewerExtensions);
}

ItemView ViewFor(std::string_view extension, std::string_view text_extensions) {
  const std::string e = LowerExtension(extension);
  // Checked before the kind because ".gif" and ".png" are web pages by kind but go to the bare web
  // viewer.
  if (ShownInPlainWebViewer(e)) return ItemView::kWebViewer;
  // ".url" is in the web page list too, so link files must be caught before the kind is asked.
  if (e == ".url") return ItemView::kLink;
  switch (GetItemKind(e, text_extensions)) {
    case ItemKind::kWebPage:
      return ItemView::kHtmlEditor;
    case ItemKind::kText:
      return ItemView::kRichText;
    case ItemKind::kOffice:
      return ItemView::kDocumentViewer;
    case ItemKind::kPicture:
      return ItemView::kPictureViewer;
    case ItemKind::kOther:
      break;
  }
  // Reached only for kind kOther. The newer packages fall there because, for example, "*.xls;"
  // does not contain ".xlsx".
  for (std::string_view newer : kNewerDocumentExtensions) {
    if (e == newer) return ItemView::kDocumentViewer;
  }
  return ItemView::kOutsideProgram;
}

ItemView ViewFor(std::string_view extension) {
  return ViewFor(extension, util::TextExtensions());
}

}  // namespace core::window
