// rtf_table.h
//
// The rich text the "Insert RTF Table ..." command puts into the editor: a
// table of equal columns with grey outer borders and thin cell borders, in
// Arial 10 pt.
//
// Thread safety: stateless.

#ifndef QV_UI_EDITORS_RTF_TABLE_H_
#define QV_UI_EDITORS_RTF_TABLE_H_

#include <string>

namespace ui {

// The table's width in pixels: the editor's width less 100, or, with a fixed
// column width chosen, the width box's value when that is larger. Never less
// than 100 pixels, so every cell keeps a width.
int RtfTableWidth(int editorWidth, bool fixedWidth, int widthBox);

// The RTF of a table with `rows` rows and `columns` columns, `width` pixels
// wide (each cell width * 15 / columns twips). Empty when rows or columns
// is 0 or less.
std::string RtfTableText(int rows, int columns, int width);

}  // namespace ui

#endif  // QV_UI_EDITORS_RTF_TABLE_H_
