// rich_text_editor_commands.cc
//
// The rich text editor's formatting commands beyond the toolbar's styles:
// indents and the paragraph dialog's values, the ruler, colours, scripts,
// fonts, the protected and disabled effects, the highlight toggle, the
// editor's background, and find and replace.

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

#include "core/util/interface_settings.h"
#include "ui/editors/editor_host.h"
#include "ui/editors/rich_text_editor.h"
#include "ui/editors/rich_text_editor_internal.h"

namespace ui {

namespace cf = core::formats;
using ted::PixelsToPoints;
using ted::PointsToPixels;

namespace {

// A paragraph's indents in points, as the editor speaks of them: the first
// line starts at `first`, the other lines at first + left; `right` from the
// right edge. Qt keeps the other lines' margin and the first line's extra
// indent instead.
struct Indents {
  double first = 0;
  double left = 0;
  double right = 0;
};

// Reads a paragraph's indents back in points: `first` comes from the left margin plus the text
// indent, and `left` is the text indent with its sign turned. A hanging indent, with a negative
// text indent, therefore gives a positive `left`.
Indents IndentsOf(const QTextBlockFormat& f) {
  Indents i;
  i.first = PixelsToPoints(f.leftMargin() + f.textIndent());
  i.left = -PixelsToPoints(f.textIndent());
  i.right = PixelsToPoints(f.rightMargin());
  return i;
}

// Sets the indents, keeping the first line off the left edge and the other
// lines no further left than the edge.
void SetIndents(QTextBlockFormat* f, Indents i) {
  // Clamps the values before writing them. With first = 10 and left = -15, left becomes -10, so
  // the other lines start at the edge. A negative right indent becomes 0.
  i.first = std::max(0.0, i.first);
  i.left = std::max(i.left, -i.first);
  i.right = std::max(0.0, i.right);
  // With first = 10 and left = 5, the left margin is set from 15 points and the text indent from
  // -5 points. The first line then starts at 10 and the other lines at 15.
  f->setLeftMargin(PointsToPixels(i.first + i.left));
  f->setTextIndent(-PointsToPixels(i.left));
  f->setRightMargin(PointsToPixels(i.right));
}

// Rounds to one decimal place for display. For example, 12.345 becomes 123.45, which rounds to 123
// and gives 12.3. Halves round away from zero.
double Round1(double v) { return std::round(v * 10) / 10; }

// With no selection, the word under the caret becomes the target. That word may still come back
// empty, so callers check hasSelection again.
QTextCursor TargetCursor(const QTextEdit* editor) {
  QTextCursor cursor = editor->textCursor();
  if (!cursor.hasSelection()) cursor.select(QTextCursor::WordUnderCursor);
  return cursor;
}

}  // namespace

// ---- Paragraphs ---------------------------------------------------------------

void RichTextEditor::changeBlocks(const std::function<void(QTextBlockFormat*)>& change) {
  // With no selection, the start and end are both the caret's position, so only the caret's block
  // changes. A selection that ends at the very start of a block still includes that block.
  const QTextCursor selection = m_editor->textCursor();
  QTextDocument* document = m_editor->document();
  const QTextBlock first = document->findBlock(selection.selectionStart());
  const QTextBlock last = document->findBlock(selection.selectionEnd());
  QTextCursor cursor(document);
  // A single edit block makes the change to every block one undo step.
  cursor.beginEditBlock();
  // The isValid test ends the loop at the document's end even if `last` is never met. The break
  // below stops it right after `last` has been changed.
  for (QTextBlock b = first; b.isValid(); b = b.next()) {
    QTextBlockFormat format = b.blockFormat();
    change(&format);
    cursor.setPosition(b.position());
    cursor.setBlockFormat(format);
    if (b == last) break;
  }
  cursor.endEditBlock();
  syncToolbar();
}

// Moves the whole paragraph: only `first` shifts, and the other lines keep their offset from it. A
// step that would go past the edge stops at 0, so first = 10 with points = -15 ends at 0.
void RichTextEditor::changeIndent(double points) {
  changeBlocks([points](QTextBlockFormat* f) {
    Indents i = IndentsOf(*f);
    i.first += points;
    SetIndents(f, i);
  });
}

// Reads the caret's block only. The line spacing is filled in only for a minimum line height;
// otherwise it stays as ParagraphValues gives it.
ParagraphValues RichTextEditor::paragraphValues() const {
  const QTextBlockFormat f = m_editor->textCursor().blockFormat();
  const Indents i = IndentsOf(f);
  ParagraphValues v;
  v.left = Round1(i.left);
  v.right = Round1(i.right);
  v.firstLine = Round1(i.first);
  v.spaceBefore = Round1(PixelsToPoints(f.topMargin()));
  v.spaceAfter = Round1(PixelsToPoints(f.bottomMargin()));
  if (f.lineHeightType() == QTextBlockFormat::MinimumHeight) {
    v.lineSpacing = Round1(PixelsToPoints(f.lineHeight()));
  }
  // Only the horizontal alignment flags are reported; any vertical flags are dropped.
  v.alignment = f.alignment() & Qt::AlignHorizontal_Mask;
  return v;
}

void RichTextEditor::applyParagraph(const ParagraphValues& v, bool firstLineOnly) {
  changeBlocks([&v, firstLineOnly](QTextBlockFormat* f) {
    Indents i = IndentsOf(*f);
    // First-line-only mode sets `left` to minus the first line's indent, which puts the other
    // lines at the left edge. The right indent is kept as it was.
    if (firstLineOnly) {
      i.first = v.firstLine;
      i.left = -v.firstLine;
    } else {
      i.first = v.firstLine;
      i.left = v.left;
      i.right = v.right;
    }
    SetIndents(f, i);
    f->setAlignment(v.alignment);
    // Negative spacing before or after is written as 0.
    f->setTopMargin(PointsToPixels(std::max(0.0, v.spaceBefore)));
    f->setBottomMargin(PointsToPixels(std::max(0.0, v.spaceAfter)));
    // The line spacing travels in the paragraph's stored format, which is
    // what the text is written from.
    const QVariant stored = f->property(kParagraphFormatProperty);
    cf::ParagraphFormat model =
        stored.canConvert<cf::ParagraphFormat>() ? stored.value<cf::ParagraphFormat>() : cf::ParagraphFormat();
    model.line_multiple = false;
    // Zero or a negative value means single spacing. Both the Qt format and the stored model are
    // reset to it.
    if (v.lineSpacing <= 0) {
      f->setLineHeight(0, QTextBlockFormat::SingleHeight);
      model.line_spacing = cf::kSingleLineSpacing;
    } else {
      f->setLineHeight(PointsToPixels(v.lineSpacing), QTextBlockFormat::MinimumHeight);
      // Points are turned into twips at 20 per point, so 12 points is stored as 240.
      model.line_spacing = static_cast<int>(std::lround(v.lineSpacing * 20));  // twips
    }
    // The stored indents and spacing are left as they were: the text is
    // written from Qt's values wherever they differ from them.
    f->setProperty(kParagraphFormatProperty, QVariant::fromValue(model));
  });
}

// ---- Ruler --------------------------------------------------------------------

void RichTextEditor::syncRuler() {
  // Without a ruler there is nothing to update.
  if (!m_ruler) return;
  // The formatting rectangle's edges in the ruler's coordinates.
  const double margin = m_editor->document()->documentMargin();
  // The origin is where the text area's left edge falls in ruler coordinates: the editor's x, plus
  // its frame, plus the document margin, minus the ruler's x.
  const int origin = m_editor->geometry().x() + m_editor->frameWidth() +
                     static_cast<int>(std::lround(margin)) - m_ruler->x();
  // The span is the viewport width less a margin on each side. For example, a 500-pixel viewport
  // with a margin of 4 gives a span of 492.
  const int end = origin + m_editor->viewport()->width() - static_cast<int>(std::lround(2 * margin));
  m_ruler->setTextSpan(origin, end);
  const Indents i = IndentsOf(m_editor->textCursor().blockFormat());
  // The markers are placed at the first line's start, at the other lines' start (first + left),
  // and at the right indent measured back from the span's end.
  m_ruler->setMarkers(origin + IndentToPixels(i.first), origin + IndentToPixels(i.first + i.left),
                      end - IndentToPixels(i.right));
}

// All three marker positions are read, but only the released marker's value changes in each
// selected block.
void RichTextEditor::rulerReleased(EditorRuler::Marker marker) {
  const int origin = m_ruler->origin();
  const int firstPx = m_ruler->markerPosition(EditorRuler::Marker::kFirstLine) - origin;
  const int leftPx = m_ruler->markerPosition(EditorRuler::Marker::kLeft) - origin;
  const int rightPx = m_ruler->textEnd() - m_ruler->markerPosition(EditorRuler::Marker::kRight);
  changeBlocks([&](QTextBlockFormat* f) {
    Indents i = IndentsOf(*f);
    switch (marker) {
      case EditorRuler::Marker::kFirstLine:
        // The first line moves; the left marker stays where it is.
        i.first = std::max(0, PixelsToIndent(firstPx));
        // `left` is measured from the first line, so it is recomputed to keep the other lines
        // under the left marker after the first line has moved. The lower limit of -first keeps
        // them off the left edge.
        i.left = std::max<double>(PixelsToIndent(leftPx) - i.first, -i.first);
        break;
      case EditorRuler::Marker::kLeft:
        i.left = std::max<double>(PixelsToIndent(leftPx) - i.first, -i.first);
        break;
      case EditorRuler::Marker::kRight:
        i.right = std::max(0, PixelsToIndent(rightPx));
        break;
      default:
        // An unknown marker leaves each block's format as it was. changeBlocks still writes that
        // unchanged format back.
        return;
    }
    SetIndents(f, i);
  });
}

// ---- Characters ---------------------------------------------------------------

void RichTextEditor::changeTargetFormats(const std::function<void(QTextCharFormat*)>& change) {
  // When even the word under the caret is empty, the change goes into the current character
  // format.
  const QTextCursor target = TargetCursor(m_editor);
  if (!target.hasSelection()) {
    // Nothing to format at the caret: the text typed next takes it.
    QTextCharFormat format = m_editor->currentCharFormat();
    change(&format);
    m_editor->setCurrentCharFormat(format);
    syncToolbar();
    return;
  }
  // Pictures and invisible objects keep their formats.
  ted::ForEachTextPiece(m_editor->document(), target.selectionStart(), target.selectionEnd(),
                        [&change](QTextCursor& piece, const QTextFragment& fragment) {
                          QTextCharFormat format = fragment.charFormat();
                          change(&format);
                          piece.setCharFormat(format);
                        });
  syncToolbar();
}

void RichTextEditor::setTextColor(const QColor& color) {
  applyCharFormat([&color](QTextCharFormat* f) { f->setForeground(color); });
}

void RichTextEditor::setTextBackground(const QColor& color) {
  applyCharFormat([&color](QTextCharFormat* f) { f->setBackground(color); });
}

void RichTextEditor::setScript(QTextCharFormat::VerticalAlignment alignment) {
  applyCharFormat([alignment](QTextCharFormat* f) { f->setVerticalAlignment(alignment); });
  syncToolbar();
}

void RichTextEditor::setTargetFont(const QFont& font) {
  applyCharFormat([&font](QTextCharFormat* f) {
    f->setFontFamilies({font.family()});
    // A font sized in pixels reports a point size of -1. In that case the target keeps its own
    // size.
    if (font.pointSizeF() > 0) f->setFontPointSize(font.pointSizeF());
    f->setFontWeight(font.weight());
    f->setFontItalic(font.italic());
    f->setFontUnderline(font.underline());
    f->setFontStrikeOut(font.strikeOut());
  });
}

bool RichTextEditor::targetProtected() const {
  return modelFormatAtTarget().protect;
}

bool RichTextEditor::targetDisabled() const {
  return modelFormatAtTarget().disabled;
}

// QTextCursor::charFormat gives the format of the character before the cursor. Stepping one
// character past the start therefore reads the first selected character.
cf::CharFormat RichTextEditor::modelFormatAtTarget() const {
  QTextCursor cursor = TargetCursor(m_editor);
  if (cursor.hasSelection()) {
    // The format of the target's first character.
    cursor.setPosition(cursor.selectionStart());
    cursor.movePosition(QTextCursor::NextCharacter);
    return ted::ModelFormat(cursor.charFormat());
  }
  return ted::ModelFormat(m_editor->currentCharFormat());
}

void RichTextEditor::toggleProtected() {
  // The new state is the opposite of the first character's state. A mixed selection therefore ends
  // up all protected, or all unprotected.
  const bool on = !targetProtected();
  changeTargetFormats([on](QTextCharFormat* f) {
    cf::CharFormat model = ted::ModelFormat(*f);
    model.protect = on;
    f->setProperty(kCharFormatProperty, QVariant::fromValue(model));
  });
}

void RichTextEditor::toggleDisabled() {
  const bool on = !targetDisabled();
  changeTargetFormats([on](QTextCharFormat* f) {
    cf::CharFormat model = ted::ModelFormat(*f);
    model.disabled = on;
    f->setProperty(kCharFormatProperty, QVariant::fromValue(model));
    // Disabled text without a colour of its own shows grey.
    if (!model.color) {
      if (on) {
        f->setForeground(QColor(Qt::gray));
      } else if (f->foreground().style() != Qt::NoBrush && f->foreground().color() == QColor(Qt::gray)) {
        f->clearForeground();
      }
    }
  });
}

bool RichTextEditor::touchesProtected(const QTextCursor& range) const {
  QTextDocument* document = m_editor->document();
  if (!range.hasSelection()) {
    // Typing between two protected characters changes protected text.
    const int at = range.position();
    // characterCount includes the final paragraph separator, so a caret at the document's start or
    // end never counts as inside protected text. For "abc", the count is 4 and a caret at 3
    // returns false.
    if (at == 0 || at >= document->characterCount() - 1) return false;
    QTextCursor before(document);
    before.setPosition(at - 1);
    before.setPosition(at, QTextCursor::KeepAnchor);
    QTextCursor after(document);
    after.setPosition(at);
    after.setPosition(at + 1, QTextCursor::KeepAnchor);
    return touchesProtected(before) && touchesProtected(after);
  }
  const int start = range.selectionStart();
  const int end = range.selectionEnd();
  // Every fragment that overlaps the range from start up to end is checked. The first protected
  // one found ends the scan.
  for (QTextBlock b = document->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (fragment.position() >= end || fragment.position() + fragment.length() <= start) continue;
      if (ted::ModelFormat(fragment.charFormat()).protect) return true;
    }
  }
  return false;
}

// The selection is marked with the desktop colour behind white text (on a
// white or tooltip-coloured editor) or with the tooltip colour behind text
// in the desktop colour (on any other editor); marked text goes back to the
// editor's own colours.
void RichTextEditor::toggleHighlight() {
  QTextCursor cursor = m_editor->textCursor();
  // Highlighting needs a real selection; the word under the caret is not used here.
  if (!cursor.hasSelection()) {
    m_prompter.Beep();
    return;
  }
  QTextCursor first(m_editor->document());
  first.setPosition(cursor.selectionStart());
  first.movePosition(QTextCursor::NextCharacter);
  const QBrush background = first.charFormat().background();
  // A character with no background brush counts as showing the editor's own colour.
  const QColor current = background.style() == Qt::NoBrush ? m_backColor : background.color();
  const QColor desktop = ted::ToQColor(core::util::kSystemColorFlag | 1);   // desktop
  const QColor tooltip = ted::ToQColor(core::util::kSystemColorFlag | 24);  // tooltip background
  // The first character alone decides the direction. If it shows the editor's background, the
  // selection is marked; otherwise the whole selection is unmarked.
  if (current == m_backColor) {
    const bool light = m_backColor == QColor(Qt::white) || m_backColor == tooltip;
    const QColor back = light ? desktop : tooltip;
    const QColor text = light ? QColor(Qt::white) : desktop;
    changeTargetFormats([&](QTextCharFormat* f) {
      f->setBackground(back);
      f->setForeground(text);
    });
  } else {
    changeTargetFormats([this](QTextCharFormat* f) {
      f->clearBackground();
      f->setForeground(m_fontColor);
    });
  }
}

// The colour is kept for the highlight toggle, set as the palette's base, passed to SetEdColor,
// and then the viewport is repainted.
void RichTextEditor::setEditorBackground(const QColor& color) {
  m_backColor = color;
  QPalette palette = m_editor->palette();
  palette.setColor(QPalette::Base, color);
  m_editor->setPalette(palette);
  core::util::SetEdColor(ted::FromQColor(color));
  m_editor->viewport()->update();
}

// ---- Find and replace -----------------------------------------------------------

namespace {

// Each option adds its own Qt find flag. With no options set, the search is forward and
// case-insensitive, and matches parts of words.
QTextDocument::FindFlags Flags(const FindOptions& o) {
  QTextDocument::FindFlags flags;
  if (o.matchCase) flags |= QTextDocument::FindCaseSensitively;
  if (o.wholeWord) flags |= QTextDocument::FindWholeWords;
  if (o.backward) flags |= QTextDocument::FindBackward;
  return flags;
}

}  // namespace

bool RichTextEditor::findNext(const QString& text, const FindOptions& options) {
  if (text.isEmpty()) return false;
  // The text and options are stored before searching, so Find Again can repeat them even after a
  // miss.
  m_lastFind = text;
  m_lastFindOptions = options;
  // A forward search starts after the current selection, so repeated calls move from one match to
  // the next. On a miss, the caret stays where it was.
  const QTextCursor found = m_editor->document()->find(text, m_editor->textCursor(), Flags(options));
  updateCommandStates();
  if (found.isNull()) {
    m_prompter.Inform("Not found.");
    return false;
  }
  m_editor->setTextCursor(found);
  m_editor->ensureCursorVisible();
  return true;
}

// Repeats the last search without a message: a miss only beeps. Focus goes back to the text either
// way.
bool RichTextEditor::findAgain() {
  if (m_lastFind.isEmpty()) {
    m_prompter.Beep();
    return false;
  }
  const QTextCursor found =
      m_editor->document()->find(m_lastFind, m_editor->textCursor(), Flags(m_lastFindOptions));
  if (found.isNull()) {
    m_prompter.Beep();
  } else {
    m_editor->setTextCursor(found);
    m_editor->ensureCursorVisible();
  }
  m_editor->setFocus();
  return !found.isNull();
}

bool RichTextEditor::replaceNext(const QString& text, const QString& replacement, const FindOptions& options) {
  if (text.isEmpty() || m_editor->isReadOnly()) return false;
  QTextCursor cursor = m_editor->textCursor();
  const Qt::CaseSensitivity cs = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  // Replaces only a selection that equals the search text, compared with the case rule from the
  // options, and that touches no protected text. Whole-word matching is not checked here.
  if (cursor.hasSelection() && cursor.selectedText().compare(text, cs) == 0 && !touchesProtected(cursor)) {
    QTextCursor first(m_editor->document());
    first.setPosition(cursor.selectionStart());
    first.movePosition(QTextCursor::NextCharacter);
    // The replacement takes the format of the first replaced character.
    cursor.insertText(replacement, first.charFormat());
    m_editor->setTextCursor(cursor);
  }
  // After a replacement, the next match is always searched forward, starting from the caret, which
  // now sits after the new text.
  FindOptions forward = options;
  forward.backward = false;
  return findNext(text, forward);
}

int RichTextEditor::replaceAll(const QString& text, const QString& replacement, const FindOptions& options) {
  if (text.isEmpty() || m_editor->isReadOnly()) return 0;
  m_lastFind = text;
  m_lastFindOptions = options;
  QTextDocument* document = m_editor->document();
  // The backward flag is removed because the loop walks from position 0 to the end.
  QTextDocument::FindFlags flags = Flags(options) & ~QTextDocument::FindBackward;
  int count = 0;
  QTextCursor edit(document);
  // All the replacements form a single undo step.
  edit.beginEditBlock();
  QTextCursor found = document->find(text, 0, flags);
  while (!found.isNull()) {
    // A match that touches protected text is skipped. The next search starts after that match.
    if (!touchesProtected(found)) {
      QTextCursor first(document);
      first.setPosition(found.selectionStart());
      first.movePosition(QTextCursor::NextCharacter);
      // The search goes on after the replacement, which is never searched.
      found.insertText(replacement, first.charFormat());
      ++count;
    }
    found = document->find(text, found, flags);
  }
  edit.endEditBlock();
  // The "Not found." message also appears when every match was skipped as protected.
  if (count == 0) m_prompter.Inform("Not found.");
  return count;
}

}  // namespace ui
