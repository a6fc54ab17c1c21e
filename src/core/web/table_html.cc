// table_html.cc

#include "core/web/table_html.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace core::web {

namespace {

// A colour from the dialog goes into an attribute: only "#RRGGBB" does.
bool IsColour(const std::string& c) {
  // Only exactly seven characters pass: a "#" and then six hexadecimal digits of either case.
  // "#fff", "red" or an empty string make the caller leave the attribute out.
  if (c.size() != 7 || c[0] != '#') return false;
  return std::all_of(c.begin() + 1, c.end(),
                     [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)) != 0; });
}

// The image as a file URL: "/home/me/my pic.png" -> "file:///home/me/my%20pic.png".
// Characters that would end the attribute or start a query are escaped too.
std::string FileUrl(const std::string& path) {
  std::string url = "file://";
  if (path.empty() || path[0] != '/') url += '/';
  for (char ch : path) {
    switch (ch) {
      case '\\': url += '/'; break;
      case ' ': url += "%20"; break;
      case '"': url += "%22"; break;
      case '#': url += "%23"; break;
      // "%" is escaped as well, so a name that already holds "%20" keeps it literally.
      case '%': url += "%25"; break;
      case '<': url += "%3C"; break;
      case '>': url += "%3E"; break;
      case '?': url += "%3F"; break;
      default: url += ch;
    }
  }
  return url;
}

// With per cent sizes, 80 gives "80%"; with pixel sizes it gives "80".
std::string Size(int value, bool percent) { return std::to_string(value) + (percent ? "%" : ""); }

void CloseTag(std::string* tag) {
  // Each attribute is appended with a trailing blank. Dropping the last one gives "<td>" rather
  // than "<td >" when no attribute was added.
  if (!tag->empty() && tag->back() == ' ') tag->pop_back();
  *tag += '>';
}

}  // namespace

std::string HtmlColour(int red, int green, int blue) {
  // Eight bytes hold the "#", six digits and the terminating zero. Clamping keeps each component
  // to two digits, so (300, -5, 16) gives "#FF0010".
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", std::clamp(red, 0, 255),
                std::clamp(green, 0, 255), std::clamp(blue, 0, 255));
  return text;
}

std::string TableHtml(const TableSpec& spec) {
  const int rows = std::clamp(spec.rows, 1, kMaxTableRows);
  const int columns = std::clamp(spec.columns, 1, kMaxTableColumns);
  std::string table = "<table id=\"table" + std::to_string(spec.number) + "\" ";
  table += "border=\"" + std::to_string(std::max(spec.border, 0)) + "\" ";
  if (spec.width_set) table += "width=\"" + Size(spec.width, spec.percent) + "\" ";
  if (spec.height_set) table += "height=\"" + Size(spec.height, spec.percent) + "\" ";
  // Padding 1 and spacing 2 are the browser's defaults, so those values write nothing.
  if (spec.padding != 1) table += "cellpadding=\"" + std::to_string(spec.padding) + "\" ";
  if (spec.spacing != 2) table += "cellspacing=\"" + std::to_string(spec.spacing) + "\" ";
  if (IsColour(spec.border_colour)) table += "bordercolor=\"" + spec.border_colour + "\" ";
  if (spec.collapse) table += "style=\"border-collapse: collapse\" ";
  if (IsColour(spec.background_colour)) table += "bgcolor=\"" + spec.background_colour + "\" ";
  if (!spec.background_image.empty()) table += "background=\"" + FileUrl(spec.background_image) + "\"";
  CloseTag(&table);

  std::string cell = "<td ";
  // With 7 columns each cell gets 100 / 7 = 14%, so the widths need not add up to 100.
  if (spec.fixed_cell_width) cell += "width=\"" + std::to_string(100 / columns) + "%\" ";
  if (spec.cell_height_set) cell += "height=\"" + Size(spec.cell_height, spec.percent) + "\" ";
  // Left and justify write no align attribute.
  if (spec.text_alignment == CellTextAlignment::kRight) cell += "align=\"right\"";
  if (spec.text_alignment == CellTextAlignment::kCenter) cell += "align=\"center\"";
  CloseTag(&cell);

  // One row is built once and repeated, because every cell is the same.
  std::string row = "<tr>\r\n";
  for (int c = 0; c < columns; ++c) row += cell + "&nbsp;</td>\r\n";
  row += "</tr>\r\n";

  std::string html = table + "\r\n";
  for (int r = 0; r < rows; ++r) html += row;
  html += "</table>";
  if (spec.table_alignment == TableAlignment::kRight) {
    html = "<div align=\"right\">" + html + "\r\n</div>\r\n";
  } else if (spec.table_alignment == TableAlignment::kCenter) {
    html = "<div align=\"center\">" + html + "\r\n</div>\r\n";
  }
  return html;
}

}  // namespace core::web
