// rtf_table.cc
//
// Builds the RTF of an inserted table from three templates: the header with
// the table's borders and the first cell's borders, one cell boundary per
// further cell, and the row bodies.

#include "ui/editors/rtf_table.h"

#include <algorithm>

namespace ui {

namespace {

constexpr char kCellBorders[] =
    "\\clbrdrt\\brdrw15\\brdrs\\clbrdrl\\brdrw15\\brdrs"
    "\\clbrdrb\\brdrw15\\brdrs\\clbrdrr\\brdrw15\\brdrs ";

// "\cell" once per column followed by "\", so that appending "row" ends
// the row.
std::string CellRun(int columns) {
  std::string run = "\\";
  for (int c = 0; c < columns; ++c) run += "cell\\";
  return run;
}

}  // namespace

int RtfTableWidth(int editorWidth, bool fixedWidth, int widthBox) {
  int width = editorWidth - 100;
  if (fixedWidth && widthBox > width) width = widthBox;
  return std::max(width, 100);
}

std::string RtfTableText(int rows, int columns, int width) {
  if (rows <= 0 || columns <= 0) return {};
  const int cell = width * 15 / columns;  // twips per column
  std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\r\n"
      "{\\colortbl ;\\red128\\green128\\blue128;}\r\n"
      "\\viewkind4\\uc1\\trowd\\trgaph6"
      "\\trbrdrt\\brdrs\\brdrw20 \\trbrdrl\\brdrs\\brdrw20 "
      "\\trbrdrb\\brdrs\\brdrw20\\brdrcf1 \\trbrdrr\\brdrs\\brdrw20\\brdrcf1 ";
  rtf += kCellBorders;
  for (int k = 1; k < columns; ++k) {
    rtf += "\\cellx" + std::to_string(k * cell);
    rtf += kCellBorders;
  }
  const std::string cells = CellRun(columns);
  rtf += "\\cellx" + std::to_string(columns * cell) + "\\pard\\intbl\\f0\\fs20" + cells + "row";
  for (int r = 1; r < rows; ++r) rtf += "\\intbl" + cells + "row\r\n";
  rtf += "}";
  return rtf;
}

}  // namespace ui
