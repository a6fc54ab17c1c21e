// table_html.h
//
// The HTML of "Insert Table": a table of empty cells built from the
// table dialog's values, pasted at the selection.
//
//   <table id="table1" border="1" width="100%">\r\n
//   <tr>\r\n<td width="50%">&nbsp;</td>\r\n<td width="50%">&nbsp;</td>\r\n</tr>\r\n
//   ... one row per row ...
//   </table>
//
// Attributes appear only when they differ from the browser's own defaults
// (cell padding 1, spacing 2) or were asked for; a right or centred table
// is wrapped in <div align="...">. Fixed cell widths are 100 / columns
// per cent (integer division: 3 columns give 33%).
//
// Thread safety: stateless.

#ifndef QV_CORE_WEB_TABLE_HTML_H_
#define QV_CORE_WEB_TABLE_HTML_H_

#include <string>

namespace core::web {

enum class TableAlignment { kLeft, kRight, kCenter };
enum class CellTextAlignment { kLeft, kRight, kCenter, kJustify };

// The dialog's limits: a table larger than this is refused by the dialog.
inline constexpr int kMaxTableRows = 1000;
inline constexpr int kMaxTableColumns = 100;

struct TableSpec {
  int rows = 2;
  int columns = 2;
  bool width_set = true;
  int width = 100;
  bool height_set = false;
  int height = 100;
  bool percent = true;  // sizes in per cent, else pixels
  bool fixed_cell_width = true;
  bool cell_height_set = false;
  int cell_height = 100;
  TableAlignment table_alignment = TableAlignment::kLeft;
  CellTextAlignment text_alignment = CellTextAlignment::kLeft;
  int padding = 1;
  int spacing = 2;
  int border = 1;
  std::string border_colour;      // "#RRGGBB", empty when not chosen
  bool collapse = false;
  std::string background_colour;  // "#RRGGBB", empty when not chosen
  std::string background_image;   // a local file, empty when none
  int number = 1;                 // the table's id is "table" + number
};

// REQUIRES: rows and columns within 1 and the limits above (they are
// clamped otherwise).
std::string TableHtml(const TableSpec& spec);

// "#" and six upper-case hexadecimal digits: red, green, blue.
std::string HtmlColour(int red, int green, int blue);

}  // namespace core::web

#endif  // QV_CORE_WEB_TABLE_HTML_H_
