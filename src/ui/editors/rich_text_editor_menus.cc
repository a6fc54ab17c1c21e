// rich_text_editor_menus.cc
//
// The rich text editor's toolbar, Insert menu and context menu, which
// commands are enabled when, the undo captions, and the dialogs that
// collect a command's values before the command runs.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include "core/util/data_folders.h"
#include "ui/editors/editor_host.h"
#include "ui/editors/table_dialog.h"
#include "ui/editors/rich_text_editor.h"
#include "ui/editors/rich_text_editor_internal.h"

namespace ui {

namespace {

// Start folder for every file and save dialog below, converted from the remembered folder's UTF-8
// string; saveDocumentAs records a new folder only after a successful save.
QString Remembered() { return ted::Q(core::util::RememberedFolder()); }

}  // namespace

// The action belongs to the editor and is found again through action(name) by its object name. The
// pending undo name is cleared before the handler runs, so a handler such as cut or paste that
// sets its own name keeps it, and any other command's step gets an empty name.
QAction* RichTextEditor::addCommand(const char* name, const QString& text, std::function<void()> handler) {
  auto* a = new QAction(text, this);
  a->setObjectName(QString::fromLatin1(name));
  connect(a, &QAction::triggered, this, [this, handler] {
    // A command's own changes have no undo name.
    m_pendingUndoName.clear();
    handler();
  });
  return a;
}

void RichTextEditor::buildToolbar() {
  // Each toolbar button gets an object name that action(name) and the picture table below look up;
  // triggered passes the checked state, which only the checkable handlers use.
  auto add = [this](const char* name, const QString& text, bool checkable,
                    std::function<void(bool)> handler) {
    QAction* a = m_toolbar->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(checkable);
    connect(a, &QAction::triggered, this, [this, handler](bool on) {
      // The formatting buttons ignore clicks while they are brought in
      // line with the caret.
      if (m_updating) return;
      // As in addCommand, this runs before the handler so that a name the handler sets survives.
      m_pendingUndoName.clear();
      handler(on);
    });
    return a;
  };
  QAction* edit = add("btReadOnly", tr("Toggle edit mode"), true, [this](bool on) { setEditable(on); });
  // Starts checked; setEditable keeps this check in step whenever edit mode changes.
  edit->setChecked(true);
  add("btSave", tr("Save"), false, [this](bool) { save(); });
  m_toolbar->addSeparator();
  add("btCut", tr("Cut"), false, [this](bool) { cut(); });
  add("btCopy", tr("Copy"), false, [this](bool) { copy(); });
  add("btPaste", tr("Paste"), false, [this](bool) { paste(); });
  add("btUndo", tr("Undo"), false, [this](bool) { undo(); });
  add("btRedo", tr("Redo"), false, [this](bool) { redo(); });
  add("btPrint", tr("Print"), false, [this](bool) { print(); });
  m_toolbar->addSeparator();
  buildFontBoxes();
  m_toolbar->addSeparator();
  // Unchecking sets Normal weight rather than restoring the text's earlier weight.
  add("btBold", tr("Bold"), true, [this](bool on) {
    applyCharFormat([on](QTextCharFormat* f) { f->setFontWeight(on ? QFont::Bold : QFont::Normal); });
  });
  add("btItalic", tr("Italic"), true,
      [this](bool on) { applyCharFormat([on](QTextCharFormat* f) { f->setFontItalic(on); }); });
  add("btUnderline", tr("Underline"), true,
      [this](bool on) { applyCharFormat([on](QTextCharFormat* f) { f->setFontUnderline(on); }); });
  add("btStrikeout", tr("Strikeout"), true,
      [this](bool on) { applyCharFormat([on](QTextCharFormat* f) { f->setFontStrikeOut(on); }); });
  m_toolbar->addSeparator();
  // The checked state is ignored, so clicking an already checked alignment button applies the same
  // alignment again.
  add("btLeft", tr("Justify left"), true, [this](bool) { setAlignment(Qt::AlignLeft); });
  add("btCenter", tr("Justify center"), true, [this](bool) { setAlignment(Qt::AlignHCenter); });
  add("btRight", tr("Justify right"), true, [this](bool) { setAlignment(Qt::AlignRight); });
  add("btBullet", tr("Bullet"), true, [this](bool on) { setBullet(on); });
  // The two indent buttons are the same call with opposite signs, -5 and 5.
  add("btIndentDec", tr("Decrease Indent"), false, [this](bool) { changeIndent(-5); });
  add("btIndentInc", tr("Increase Indent"), false, [this](bool) { changeIndent(5); });
  m_toolbar->addSeparator();
  add("btFontColor", tr("Foreground color"), false, [this](bool) { chooseTextColor(); });
  add("btBackColor", tr("Background color"), false, [this](bool) { chooseTextBackground(); });
  // Unchecking either script button sets normal alignment, whichever script the text had.
  add("btSuperscript", tr("Superscript"), true, [this](bool on) {
    setScript(on ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal);
  });
  add("btSubscript", tr("Subscript"), true, [this](bool on) {
    setScript(on ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal);
  });
  m_toolbar->addSeparator();
  add("btFind", tr("Find"), false, [this](bool) { showFindDialog(false); });
  add("btFindNext", tr("Find next"), false, [this](bool) { findAgain(); });
  add("btReplace", tr("Replace"), false, [this](bool) { showFindDialog(true); });
  m_toolbar->addSeparator();
  add("btPin", tr("Pin window"), true, [this](bool on) { m_pinned = on; });
  // The close flag is set and the window closed only when closeEditor(true) returns true; a false
  // result leaves the window open.
  add("btnClose", tr("Close"), false, [this](bool) {
    if (closeEditor(true)) {
      m_closing = true;
      close();
    }
  });

  // The pictures of the main window's command images; a button without
  // one shows its text.
  if (!m_host) return;
  // Object name to command image name. Buttons missing from this table, such as btReadOnly,
  // btBullet, btSuperscript and btPin, keep their text, as does the whole toolbar when there is no
  // host.
  static const std::pair<const char*, const char*> kPictures[] = {
      {"btSave", "save"},        {"btCut", "cut"},           {"btCopy", "copy"},
      {"btPaste", "paste"},      {"btUndo", "undo"},         {"btRedo", "redo"},
      {"btPrint", "print"},      {"btBold", "bold"},         {"btItalic", "italic"},
      {"btUnderline", "underline"}, {"btStrikeout", "strike"}, {"btLeft", "alignleft"},
      {"btCenter", "center"},    {"btRight", "alignright"},  {"btIndentDec", "unindent"},
      {"btIndentInc", "indent"}, {"btFontColor", "color"},   {"btFind", "find"},
      {"btReplace", "replace"},  {"btnClose", "close"},
  };
  for (const auto& [action, picture] : kPictures) {
    const QIcon icon = m_host->commandIcon(QString::fromLatin1(picture));
    QAction* a = this->action(action);
    // A missing action or a null icon leaves that button as text; with an icon the text moves to
    // the tooltip, since the picture replaces it.
    if (a && !icon.isNull()) {
      a->setIcon(icon);
      a->setToolTip(a->text());
    }
  }
}

void RichTextEditor::buildMenus() {
  // Insert menu, under the toolbar's Insert button.
  m_insertMenu = new QMenu(tr("Insert"), this);
  m_insertMenu->addAction(addCommand("miInsertPicture", tr("Insert Picture ..."), [this] { choosePicture(); }));
  m_insertMenu->addAction(addCommand("miInsertTable", tr("Insert RTF Table ..."), [this] { chooseTable(); }));
  // The desktop has no system dialog that embeds objects of other programs.
  QAction* object = addCommand("miInsertObject", tr("Insert Object ..."), [] {});
  object->setEnabled(false);
  object->setToolTip(tr("Embedding objects of other programs is not available on this system"));
  m_insertMenu->addAction(object);
  m_insertMenu->addAction(addCommand("miInsertTimestamp", tr("Insert Timestamp"), [this] { insertTimestamp(); }));
  m_insertMenu->addAction(addCommand("miInsertLine", tr("Insert Horizontal Line"), [this] { insertHorizontalLine(); }));
  m_insertMenu->addSeparator();
  m_insertMenu->addAction(addCommand("miInsertFileLink", tr("Insert Local File Link ..."), [this] { chooseFileLink(); }));
  m_insertMenu->addAction(addCommand("miInsertFolderLink", tr("Insert Local Folder Link ..."), [this] { chooseFolderLink(); }));
  m_insertMenu->addAction(addCommand("miInsertItemLink", tr("Insert Tree Item Link ..."), [this] { insertItemLink(); }));
  // The context menu refreshes states itself before it is built; this covers the menu opened from
  // the toolbar button, so its entries follow the current selection.
  connect(m_insertMenu, &QMenu::aboutToShow, this, &RichTextEditor::updateCommandStates);
  QAction* insert = m_toolbar->addAction(tr("Insert"));
  insert->setObjectName(QStringLiteral("btInsert"));
  insert->setMenu(m_insertMenu);
  // InstantPopup opens the menu on a plain click; the Insert action has no handler of its own.
  if (auto* button = qobject_cast<QToolButton*>(m_toolbar->widgetForAction(insert))) {
    button->setPopupMode(QToolButton::InstantPopup);
  }

  // Context menu commands.
  addCommand("pmCut", tr("Cut"), [this] { cut(); });
  addCommand("pmCopy", tr("Copy"), [this] { copy(); });
  addCommand("pmPaste", tr("Paste"), [this] { paste(); });
  // The trailing space matches refreshUndoCaptions, which writes "&Undo " plus the step's name, so
  // with no name the text is the same.
  addCommand("pmUndo", tr("&Undo "), [this] { undo(); });
  addCommand("pmRedo", tr("&Redo "), [this] { redo(); });
  addCommand("pmFind", tr("Find"), [this] { showFindDialog(false); });
  QAction* findNext = addCommand("pmFindNext", tr("Find Next"), [this] { findAgain(); });
  // F5 works without the menu because the action is also added to the editor widget, and only
  // while focus is in the editor or one of its children.
  findNext->setShortcut(QKeySequence(Qt::Key_F5));
  findNext->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(findNext);
  addCommand("pmReplace", tr("Replace"), [this] { showFindDialog(true); });
  addCommand("pmDeleteBlankLines", tr("Delete Blank Lines"), [this] { deleteBlankLines(); });
  addCommand("pmDeleteHtmlMarks", tr("Delete Html Marks"), [this] { deleteHtmlMarks(); });
  addCommand("pmResetLinks", tr("Reset Links"), [this] { resetLinks(); });
  addCommand("pmSelectAll", tr("Select All"), [this] { m_editor->selectAll(); });
  addCommand("pmWordCount", tr("Word Count"), [this] { showWordCount(); });
  addCommand("pmUpperCase", tr("Make Selection Uppercase"), [this] { makeUpperCase(); });
  addCommand("pmLowerCase", tr("Make Selection Lowercase"), [this] { makeLowerCase(); });
  addCommand("pmHighlight", tr("Make Selection Highlight"), [this] { toggleHighlight(); });
  addCommand("pmSaveAsText", tr("Save as Text File ..."), [this] { chooseSaveAs(false); });
  addCommand("pmSaveAsRtf", tr("Save as RTF File ..."), [this] { chooseSaveAs(true); });
  addCommand("pmFont", tr("Font ..."), [this] { chooseFont(); });
  addCommand("pmParagraph", tr("Paragraph ..."), [this] { chooseParagraph(); });
  addCommand("miBackground", tr("Background ..."), [this] { chooseEditorBackground(); });
  // Checkable like the Disabled entry below; the handler decides what toggling means.
  addCommand("miProtected", tr("Protected"), [this] { toggleProtected(); })->setCheckable(true);
  addCommand("miDisabled", tr("Disabled"), [this] { toggleDisabled(); })->setCheckable(true);
}

// Builds a new menu, parented to the editor, on each call out of the shared actions and the Insert
// submenu.
QMenu* RichTextEditor::createContextMenu() {
  // A read-only editor has no context menu.
  if (m_editor->isReadOnly()) return nullptr;
  // Runs first, so the menu shows states for the selection at the moment it opens.
  updateCommandStates();
  auto* menu = new QMenu(this);
  // Each group is followed by a separator.
  auto add = [this, menu](std::initializer_list<const char*> names) {
    for (const char* name : names) menu->addAction(action(name));
    menu->addSeparator();
  };
  add({"pmCut", "pmCopy", "pmPaste", "pmUndo", "pmRedo"});
  add({"pmFind", "pmFindNext", "pmReplace"});
  menu->addMenu(m_insertMenu);
  menu->addSeparator();
  add({"pmDeleteBlankLines", "pmDeleteHtmlMarks", "pmResetLinks", "pmSelectAll", "pmWordCount"});
  add({"pmUpperCase", "pmLowerCase", "pmHighlight"});
  add({"pmSaveAsText", "pmSaveAsRtf"});
  add({"pmFont", "pmParagraph"});
  QMenu* format = menu->addMenu(tr("Format"));
  format->addAction(action("miBackground"));
  format->addAction(action("miProtected"));
  format->addAction(action("miDisabled"));
  return menu;
}

// Which commands can run now: the link, replace, insert, paragraph and
// background commands need the owning database window; the commands that
// put something at the caret need it without a selection; the commands on
// the selection need one.
void RichTextEditor::updateCommandStates() {
  // With a host and a selection, Insert Line, Picture and Table are disabled while Cut and Copy
  // are enabled; without a host, only the selection commands, Undo and Find Next can be enabled by
  // this method.
  const bool owner = m_host != nullptr;
  const bool selection = m_editor->textCursor().hasSelection();
  auto enable = [this](const char* name, bool on) {
    if (QAction* a = action(name)) a->setEnabled(on);
  };
  for (const char* name : {"miInsertFileLink", "miInsertFolderLink", "miInsertItemLink", "pmReplace",
                           "miInsertTimestamp", "pmParagraph", "miBackground"}) {
    enable(name, owner);
  }
  for (const char* name : {"miInsertLine", "miInsertPicture", "miInsertTable"}) {
    enable(name, owner && !selection);
  }
  for (const char* name : {"pmCut", "pmCopy", "pmUpperCase", "pmLowerCase", "pmHighlight"}) {
    enable(name, selection);
  }
  // Redo is never disabled here; refreshUndoCaptions changes only its caption.
  enable("pmUndo", m_editor->document()->isUndoAvailable());
  enable("pmFindNext", canFindAgain());
}

// ---- Editing ----------------------------------------------------------------

void RichTextEditor::setEditable(bool on) {
  // Read-only is the inverse of the toolbar's edit mode check.
  m_editor->setReadOnly(!on);
  if (QAction* a = action("btReadOnly")) a->setChecked(on);
}

void RichTextEditor::cut() {
  QTextCursor cursor = m_editor->textCursor();
  // Beeps on no selection, a read-only editor or a selection that touches protected text.
  // Otherwise the name is set before the cut, so the undo step the cut adds is recorded as Cut by
  // undoCommandAdded.
  if (!cursor.hasSelection() || m_editor->isReadOnly() || touchesProtected(cursor)) {
    m_prompter.Beep();
    return;
  }
  m_pendingUndoName = QStringLiteral("Cut");
  m_editor->cut();
}

// Copy needs no checks, since it leaves the text unchanged.
void RichTextEditor::copy() { m_editor->copy(); }

void RichTextEditor::paste() {
  // Same guards as cut, plus nothing pasteable on the clipboard; a selection is not required.
  if (m_editor->isReadOnly() || !m_editor->canPaste() || touchesProtected(m_editor->textCursor())) {
    m_prompter.Beep();
    return;
  }
  m_pendingUndoName = QStringLiteral("Paste");
  m_editor->paste();
}

// Beeps when nothing can be undone. Captions and toolbar are refreshed either way, so the format
// buttons match the text at the caret after the undo.
void RichTextEditor::undo() {
  if (m_editor->document()->isUndoAvailable()) {
    m_editor->undo();
  } else {
    m_prompter.Beep();
  }
  refreshUndoCaptions();
  syncToolbar();
}

void RichTextEditor::redo() {
  if (m_editor->document()->isRedoAvailable()) {
    m_editor->redo();
  } else {
    m_prompter.Beep();
  }
  refreshUndoCaptions();
  syncToolbar();
}

// Qt's undo steps have no names: the editor names each step after the
// input that made it, in a list that runs parallel to the document's stack.
void RichTextEditor::undoCommandAdded() {
  // The list is cut back to the steps below the new one, dropping names of redo steps the new edit
  // discarded. Example: names a b c d e after two undos leave 3 undo steps; the next edit makes 4,
  // the list is cut to a b c and the pending name is appended. With zero steps it is emptied
  // instead of underflowing.
  const auto undoSteps = static_cast<size_t>(m_editor->document()->availableUndoSteps());
  m_undoNames.resize(undoSteps > 0 ? undoSteps - 1 : 0);
  m_undoNames.push_back(m_pendingUndoName);
  refreshUndoCaptions();
}

// Names the step undo would revert, the one at steps - 1; with 4 steps that is index 3. With 0
// steps the cast index is huge, but the steps > 0 test comes first.
QString RichTextEditor::undoCaption() const {
  const int steps = m_editor->document()->availableUndoSteps();
  const auto index = static_cast<size_t>(steps - 1);
  return QStringLiteral("&Undo ") + (steps > 0 && index < m_undoNames.size() ? m_undoNames[index] : QString());
}

QString RichTextEditor::redoCaption() const {
  // The first redo step follows the undo steps in the list. With names a b c d e and 3 undo steps,
  // index 3 gives d; when no redo step is recorded, index equals the size and no name is shown.
  const auto index = static_cast<size_t>(m_editor->document()->availableUndoSteps());
  return QStringLiteral("&Redo ") + (index < m_undoNames.size() ? m_undoNames[index] : QString());
}

void RichTextEditor::refreshUndoCaptions() {
  if (QAction* a = action("pmUndo")) {
    a->setText(undoCaption());
    // Only Undo is enabled or disabled here.
    a->setEnabled(m_editor->document()->isUndoAvailable());
  }
  if (QAction* a = action("pmRedo")) a->setText(redoCaption());
}

void RichTextEditor::print() {
  // The document is printed only when the printer dialog is accepted.
  QPrinter printer;
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() == QDialog::Accepted) printDocument(&printer);
}

void RichTextEditor::printDocument(QPrinter* printer) { m_editor->print(printer); }

// ---- Dialogs ------------------------------------------------------------------

void RichTextEditor::showFindDialog(bool replace) {
  // Find works without a host, but Replace beeps without one.
  if (replace && !m_host) {
    m_prompter.Beep();
    return;
  }
  // Created and connected only on first use, so later calls reuse the dialog without connecting
  // its signals twice.
  if (!m_findDialog) {
    m_findDialog = new FindReplaceDialog(this);
    connect(m_findDialog, &FindReplaceDialog::findNextRequested, this,
            [this](const QString& text, const FindOptions& options) { findNext(text, options); });
    connect(m_findDialog, &FindReplaceDialog::replaceRequested, this,
            [this](const QString& text, const QString& replacement, const FindOptions& options) {
              replaceNext(text, replacement, options);
            });
    connect(m_findDialog, &FindReplaceDialog::replaceAllRequested, this,
            [this](const QString& text, const QString& replacement, const FindOptions& options) {
              replaceAll(text, replacement, options);
            });
  }
  // Seeded with the selected text (its first line).
  const QString selected = m_editor->textCursor().selectedText().section(QChar::ParagraphSeparator, 0, 0);
  // With no selection the last search text is offered. A selection "foo", paragraph break, "bar"
  // seeds "foo".
  m_findDialog->start(replace, selected.isEmpty() ? m_lastFind : selected);
  m_findDialog->show();
  m_findDialog->raise();
  m_findDialog->activateWindow();
}

void RichTextEditor::chooseTextColor() {
  // Starts from m_fontColor; a cancelled dialog returns an invalid colour and changes nothing.
  const QColor color = QColorDialog::getColor(m_fontColor, this);
  if (color.isValid()) setTextColor(color);
}

void RichTextEditor::chooseTextBackground() {
  QTextCursor cursor = m_editor->textCursor();
  // This cursor is only read for the starting colour: with no selection, the word under the caret.
  // A background with no brush falls back to m_backColor.
  if (!cursor.hasSelection()) cursor.select(QTextCursor::WordUnderCursor);
  const QBrush background = cursor.charFormat().background();
  const QColor start = background.style() == Qt::NoBrush ? m_backColor : background.color();
  const QColor color = QColorDialog::getColor(start, this);
  if (color.isValid()) setTextBackground(color);
}

void RichTextEditor::choosePicture() {
  if (!m_host) {
    m_prompter.Beep();
    return;
  }
  // Cancelling the dialog gives an empty path and beeps.
  const QString path = QFileDialog::getOpenFileName(
      this, tr("Insert Picture"), Remembered(),
      tr("image files (*.bmp *.jpg *.jpeg *.ico *.emf *.wmf *.png *.gif)"));
  if (path.isEmpty()) {
    m_prompter.Beep();
    return;
  }
  insertPicture(path);
}

void RichTextEditor::chooseTable() {
  TableDialog dialog(this);
  // Takes the dialog's rows, columns, fixed-width choice and width value unchanged; a rejected
  // dialog inserts nothing.
  if (dialog.exec() != QDialog::Accepted) return;
  insertTable(dialog.rows(), dialog.columns(), dialog.fixedWidth(), dialog.widthValue());
}

void RichTextEditor::chooseFileLink() {
  // Only read-only is checked here; without a host the menu entry is disabled by
  // updateCommandStates. Cancelling is silent, unlike the picture dialog.
  if (m_editor->isReadOnly()) {
    m_prompter.Beep();
    return;
  }
  const QString path = QFileDialog::getOpenFileName(this, tr("Open"), Remembered(), tr("All files (*)"));
  if (!path.isEmpty()) insertFileLink(path);
}

void RichTextEditor::chooseFolderLink() {
  if (m_editor->isReadOnly()) {
    m_prompter.Beep();
    return;
  }
  const QString path = QFileDialog::getExistingDirectory(this, tr("Browse Folder"), Remembered());
  if (!path.isEmpty()) insertFolderLink(path);
}

void RichTextEditor::chooseFont() {
  QTextCursor cursor = m_editor->textCursor();
  bool ok = false;
  // The dialog starts from the font at the caret.
  const QFont font = QFontDialog::getFont(&ok, cursor.charFormat().font(), this);
  if (ok) setTargetFont(font);
}

void RichTextEditor::chooseParagraph() {
  ParagraphDialog dialog(paragraphValues(), this);
  if (dialog.exec() == QDialog::Accepted) applyParagraph(dialog.values(), dialog.firstLineOnly());
}

void RichTextEditor::chooseEditorBackground() {
  const QColor color = QColorDialog::getColor(m_fontColor, this);
  if (color.isValid()) setEditorBackground(color);
}

void RichTextEditor::chooseSaveAs(bool rtf) {
  // The dialog's own overwrite question is turned off so that m_prompter asks it instead; only a
  // Yes answer overwrites. The default suffix is appended when the name has none.
  QFileDialog dialog(this, rtf ? tr("Saved as an RTF file") : tr("Saved as a text file"), Remembered(),
                     rtf ? tr("RTF files (*.rtf)") : tr("Text files (*.txt)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(rtf ? QStringLiteral("rtf") : QStringLiteral("txt"));
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  // Cancelling, or accepting with nothing selected, returns silently.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().constFirst();
  if (QFileInfo::exists(path) &&
      m_prompter.Ask("File already exists. Do you want to overwrite it?") != core::platform::Answer::kYes) {
    return;
  }
  if (rtf) {
    saveAsRtf(path);
  } else {
    saveAsText(path);
  }
}

// The report comes from wordCountText, converted to UTF-8 for the prompter.
void RichTextEditor::showWordCount() { m_prompter.Inform(ted::U(wordCountText())); }

void RichTextEditor::playDone() {
  // Without a host no sound plays.
  if (m_host) m_host->playSound("done.wav");
}

}  // namespace ui
