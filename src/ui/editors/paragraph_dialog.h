// paragraph_dialog.h
//
// The "Paragraph" dialog of the rich text editor: indentation and spacing in
// points, and the alignment. It only collects values; the editor applies
// them (RichTextEditor::applyParagraph).
//
// Indentation follows the editor's paragraph model: the first line starts at
// the first-line indent, the other lines at first-line indent + left offset.
//
// Thread safety: GUI thread.

#ifndef QV_UI_EDITORS_PARAGRAPH_DIALOG_H_
#define QV_UI_EDITORS_PARAGRAPH_DIALOG_H_

#include <QDialog>

class QDoubleSpinBox;
class QRadioButton;

namespace ui {

// One paragraph's layout in points.
struct ParagraphValues {
  double left = 0;         // left offset: other lines relative to the first line
  double right = 0;        // right indent
  double firstLine = 0;    // first-line indent from the left edge
  double spaceBefore = 0;
  double spaceAfter = 0;
  double lineSpacing = 0;  // 0 or less: single spacing; more: at least this
  Qt::Alignment alignment = Qt::AlignLeft;
};

class ParagraphDialog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(ParagraphDialog)

 public:
  // The boxes start with `values`.
  explicit ParagraphDialog(const ParagraphValues& values, QWidget* parent = nullptr);

  ParagraphValues values() const;
  // True when the first-line box differs from what it started with and the
  // left box does not: the paragraph then takes only the first-line value
  // (and the left offset its negative).
  bool firstLineOnly() const;

  QDoubleSpinBox* leftBox() const { return m_left; }
  QDoubleSpinBox* rightBox() const { return m_right; }
  QDoubleSpinBox* firstLineBox() const { return m_first; }
  QDoubleSpinBox* spaceBeforeBox() const { return m_before; }
  QDoubleSpinBox* spaceAfterBox() const { return m_after; }
  QDoubleSpinBox* lineSpacingBox() const { return m_spacing; }

 private:
  ParagraphValues m_initial;
  QDoubleSpinBox* m_left;
  QDoubleSpinBox* m_right;
  QDoubleSpinBox* m_first;
  QDoubleSpinBox* m_before;
  QDoubleSpinBox* m_after;
  QDoubleSpinBox* m_spacing;
  QRadioButton* m_alignLeft;
  QRadioButton* m_alignRight;
  QRadioButton* m_alignCenter;
};

}  // namespace ui

#endif  // QV_UI_EDITORS_PARAGRAPH_DIALOG_H_
