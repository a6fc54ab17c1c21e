// rich_text_editor.h
//
// The rich text editor window for one text item. It loads the item's rich
// text through the Qt bridge (a working copy left by an earlier Save wins;
// a shortcut item edits its outside file directly), lets the user edit and
// format it, writes the working copy on Save and stores the text as RTF in
// the database on commit. Internal links ("<ilink:" target ">") are
// inserted and followed here; their display texts are re-marked after every
// load. Besides editing and formatting it offers the insert commands
// (pictures, tables, timestamps, lines, links), text commands (find and
// replace, blank lines, HTML marks, case, highlight, word count), exports
// as text or RTF with the link tags removed, a ruler, and a context menu.
// Every command that needs a dialog has a function taking the dialog's
// values, which the dialog's handler calls.
//
// Working copy: <temporary folder>/<database name>_<safe title>_<item ID>
// <extension>; it exists only between a Save and the commit.
//
// Thread safety: GUI thread.

#ifndef QV_UI_EDITORS_RICH_TEXT_EDITOR_H_
#define QV_UI_EDITORS_RICH_TEXT_EDITOR_H_

#include <QColor>
#include <QTextCharFormat>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "core/formats/rtf_document.h"
#include "core/platform/prompter.h"
#include "core/storage/records.h"
#include "core/storage/store.h"
#include "ui/editors/find_replace.h"
#include "ui/editors/paragraph_dialog.h"
#include "ui/editors/editor_ruler.h"

class QAction;
class QComboBox;
class QFont;
class QFontComboBox;
class QMenu;
class QMouseEvent;
class QPrinter;
class QTextBlockFormat;
class QTextCursor;
class QTextEdit;
class QToolBar;
class QTimer;

namespace core::formats {
struct RtfDocument;
}

namespace ui {

class EditorHost;
class UrlHighlighter;

class RichTextEditor final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(RichTextEditor)

 public:
  // Mode 0: the text lives in the database; mode 1: the item is a shortcut
  // to an outside file, which the editor edits directly.
  enum class Mode { kStored = 0, kShortcut = 1 };

  // The item to edit is passed to loadItem(), which keeps its own copy of
  // the record.
  RichTextEditor(core::storage::Store& store, core::platform::Prompter& prompter, EditorHost* host,
          QWidget* parent = nullptr);
  ~RichTextEditor() override;

  // Loads the item whose record is record (a window shown before any item
  // was loaded loads its record 200 ms later: an empty item).
  void loadItem(const core::storage::ItemRecord& record);
  // Clears the text and loads it again (after a batch replace).
  void reload();

  // The Save button: when modified, writes the working copy (mode 0) or the
  // outside file (mode 1). Write errors are ignored.
  void save();
  // Stores pending text in the database: nothing when neither modified nor
  // a working copy exists, or when the database is read-only.
  void commit();
  // The close question "Save changes to '%s'. Are you sure?" (with Cancel
  // for the close button). False when cancelled: the editor stays open.
  bool closeEditor(bool withCancel);

  // Inserts a link to an item, a file or a folder at the caret.
  void insertLink(const QString& displayText, const QString& target);
  // What a click on the link at position pos of the document does.
  void followLinkAt(int pos);
  // Re-marks every link and keeps the caret (the "Reset Links" command).
  void resetLinks();

  // The title a new item takes from the editor: the selection, or the first
  // line that is not blank, cleaned for a file name and cut to 40 characters.
  QString quickTitle() const;

  // What the font name and size boxes of the toolbar ("cbFontName",
  // "cbFontSize") apply to the target: a name only when it is in the name
  // box's list, a size only when it is a number (digits, at most one ".").
  void setFontName(const QString& name);
  void setFontSize(const QString& size);
  // Addresses in the text shown as links and opened by Ctrl+click ("URL
  // Detection"); whole words selected when a drag leaves the word it
  // started in ("Word Select"). Both follow the settings at creation.
  void setUrlDetection(bool on);
  bool urlDetection() const { return m_urlHighlighter != nullptr; }
  void setWordSelection(bool on) { m_wordSelect = on; }
  // The address at position pos of the document; empty when there is none
  // or URL detection is off.
  QString detectedUrlAt(int pos) const;

  // ---- Editing ----
  // "Toggle edit mode": a read-only editor has no context menu.
  void setEditable(bool on);
  void cut();
  void copy();
  // Pastes when the editor can take the clipboard's content, else beeps.
  void paste();
  // Undo / redo when possible, else beep.
  void undo();
  void redo();
  // "&Undo " / "&Redo " followed by the name of the pending action ("Input",
  // "Delete", "Dragdrop", "Cut", "Paste"; empty when unknown).
  QString undoCaption() const;
  QString redoCaption() const;
  // The print dialog, then printing; printDocument prints without asking.
  void print();
  void printDocument(QPrinter* printer);

  // ---- Formatting ----
  // Moves the first-line indent of the selected paragraphs (and with it
  // the whole paragraph) by `points`, never left of the edge.
  void changeIndent(double points);
  void setTextColor(const QColor& color);
  void setTextBackground(const QColor& color);
  // Superscript, subscript or neither for the target.
  void setScript(QTextCharFormat::VerticalAlignment alignment);
  // The font dialog's result for the target.
  void setTargetFont(const QFont& font);
  // The caret paragraph's layout, and applying the paragraph dialog's values
  // to the selected paragraphs. With firstLineOnly the first-line indent
  // takes values.firstLine and the left offset its negative; otherwise all
  // three indents are taken.
  ParagraphValues paragraphValues() const;
  void applyParagraph(const ParagraphValues& values, bool firstLineOnly);
  // The editor's background, written to "edColor".
  void setEditorBackground(const QColor& color);
  QColor editorBackground() const { return m_backColor; }
  QColor editorFontColor() const { return m_fontColor; }
  // The protected and disabled effects of the target, toggled.
  void toggleProtected();
  void toggleDisabled();
  bool targetProtected() const;
  bool targetDisabled() const;
  // Highlights the selection, or takes a highlight off it.
  void toggleHighlight();

  // ---- Find and replace ----
  // Selects the next match after the selection (before it, backward);
  // "Not found." when there is none. Remembered for findAgain().
  bool findNext(const QString& text, const FindOptions& options = {});
  // "Find next" (F5): the last search again; beeps when there was none or
  // nothing more is found.
  bool findAgain();
  bool canFindAgain() const { return !m_lastFind.isEmpty(); }
  // Replaces the selection when it is a match, then finds the next.
  bool replaceNext(const QString& text, const QString& replacement, const FindOptions& options = {});
  // Replaces every match from the start; "Not found." when none. Returns
  // the number replaced.
  int replaceAll(const QString& text, const QString& replacement, const FindOptions& options = {});
  FindReplaceDialog* findDialog() const { return m_findDialog; }

  // ---- Insert menu ----
  // False (after the failure message) when the file is not a picture.
  bool insertPicture(const QString& path);
  // A rows x columns table replacing the selection (nothing when either is
  // 0); the width as the table dialog asks for it.
  void insertTable(int rows, int columns, bool fixedWidth, int width);
  void insertTimestamp();
  // 100 underscores, on a line of their own unless on the first line.
  void insertHorizontalLine();
  // Links to a local file (display: its name) or folder (display: its path);
  // the folder is remembered.
  void insertFileLink(const QString& path);
  void insertFolderLink(const QString& path);
  // Asks the database window for an item and links to it.
  void insertItemLink();

  // ---- Text commands ----
  void deleteBlankLines();
  // The text as plain text with HTML marks taken out; formatting is lost.
  void deleteHtmlMarks();
  // The "Word Count" report: text statistics and the number of lines.
  QString wordCountText() const;
  void makeUpperCase();
  void makeLowerCase();
  // The text written as plain text or RTF, link tags removed. False when
  // the path has no folder or the file cannot be written.
  bool saveAsText(const QString& path);
  bool saveAsRtf(const QString& path);

  // "    Col:%d  Row:%d  Total Lines:%d  Bytes Sel:%d " for the caret.
  QString caretReportText() const;
  EditorRuler* ruler() const { return m_ruler; }
  // The context menu with its items enabled for the current state; null
  // for a read-only editor. The caller owns it.
  QMenu* createContextMenu();

  bool isModified() const;
  bool isPinned() const { return m_pinned; }
  Mode mode() const { return m_mode; }
  const std::string& workingCopyPath() const { return m_workingCopy; }
  const core::storage::ItemRecord& record() const { return m_record; }
  QTextEdit* editor() const { return m_editor; }
  QAction* action(const char* name) const;

 signals:
  // The caret report for the main window's status line.
  void caretReport(const QString& text);
  // The target's font name and size in points, for the database window's
  // font boxes.
  void fontReport(const QString& name, const QString& size);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Writes the text, link tags removed, converted by convert; what
  // saveAsText and saveAsRtf share.
  bool saveDocumentAs(const QString& path,
                      std::string (*convert)(const core::formats::RtfDocument&));
  void buildToolbar();
  void buildFontBoxes();
  // Shows the target's font in the font boxes (the font report).
  void showFontInBoxes(const QString& name, const QString& size);
  // Ctrl+click on a detected address, and whole-word selection while
  // dragging; true when the event was handled.
  bool handleUrlClick(QMouseEvent* event);
  bool handleWordSelectDrag(QEvent* event);
  void buildMenus();
  void applySettings();
  void syncToolbar();
  void syncRuler();
  void rulerReleased(EditorRuler::Marker marker);
  void updateCommandStates();
  void refreshUndoCaptions();
  void undoCommandAdded();
  QAction* addCommand(const char* name, const QString& text, std::function<void()> handler);
  // The dialogs of the commands.
  void showFindDialog(bool replace);
  void chooseTextColor();
  void chooseTextBackground();
  void choosePicture();
  void chooseTable();
  void chooseFileLink();
  void chooseFolderLink();
  void chooseFont();
  void chooseParagraph();
  void chooseEditorBackground();
  void chooseSaveAs(bool rtf);
  void showWordCount();
  // Calls change on the format of each piece of the target with its own
  // format, so that one change does not overwrite the rest of the formats.
  void changeTargetFormats(const std::function<void(QTextCharFormat*)>& change);
  void changeBlocks(const std::function<void(QTextBlockFormat*)>& change);
  void replaceSelectionText(const std::function<QString(const QString&)>& convert);
  bool touchesProtected(const QTextCursor& cursor) const;
  core::formats::CharFormat modelFormatAtTarget() const;
  void playDone();
  void setDocumentRtf(const std::string& content);
  std::string documentRtf() const;
  void applyCharFormat(const std::function<void(QTextCharFormat*)>& change);
  void setAlignment(Qt::Alignment alignment);
  void setBullet(bool on);

  core::storage::Store& m_store;
  core::platform::Prompter& m_prompter;
  EditorHost* m_host;
  core::storage::ItemRecord m_record;
  Mode m_mode = Mode::kStored;
  std::string m_externalPath;
  std::string m_workingCopy;
  bool m_pinned = false;
  bool m_updating = false;
  bool m_closing = false;
  bool m_loaded = false;
  int m_nextLinkId = 1 << 20;
  QTextEdit* m_editor = nullptr;
  QToolBar* m_toolbar = nullptr;
  QTimer* m_loadTimer = nullptr;
  EditorRuler* m_ruler = nullptr;
  QMenu* m_insertMenu = nullptr;
  QFontComboBox* m_fontNameBox = nullptr;
  QComboBox* m_fontSizeBox = nullptr;
  QString m_fontNameTable;  // the text of "ftname.txt"; empty without one
  UrlHighlighter* m_urlHighlighter = nullptr;
  bool m_wordSelect = false;
  int m_dragAnchor = -1;     // where a word-selecting drag started; -1 = none
  FindReplaceDialog* m_findDialog = nullptr;
  QColor m_backColor = Qt::white;
  QColor m_fontColor = Qt::black;
  QString m_lastFind;
  FindOptions m_lastFindOptions;
  // Names of the document's undo steps, oldest first, then its redo steps;
  // the name the next step takes.
  std::vector<QString> m_undoNames;
  QString m_pendingUndoName;
  int m_nextPicture = 1;
};

}  // namespace ui

#endif  // QV_UI_EDITORS_RICH_TEXT_EDITOR_H_
