// rich_text_editor.cc
//
// The rich text editor window: loading, formatting commands, Save, commit,
// closing and internal links.

#include "ui/editors/rich_text_editor.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/base/messages.h"
#include "core/formats/internal_links.h"
#include "core/formats/rtf_plain_text.h"
#include "core/formats/rtf_reader.h"
#include "core/formats/rtf_writer.h"
#include "core/platform/shell.h"
#include "core/platform/temp_folder.h"
#include "core/util/files.h"
#include "core/util/safe_file_title.h"
#include "ui/controls/rtf_qt_bridge.h"
#include "core/util/interface_settings.h"
#include "core/util/system_info.h"
#include "ui/editors/editor_host.h"
#include "ui/editors/rich_text_editor_internal.h"
#include "ui/editors/url_highlighter.h"

namespace ui {

namespace {

namespace cf = core::formats;
using core::storage::Store;

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string U(const QString& s) { return s.toUtf8().toStdString(); }

bool FileExists(const std::string& path) { return !path.empty() && QFileInfo::exists(Q(path)); }

std::string FileNameWithoutFolderAndExtension(const std::string& path) {
  return U(QFileInfo(Q(path)).completeBaseName());
}

}  // namespace

RichTextEditor::RichTextEditor(Store& store, core::platform::Prompter& prompter, EditorHost* host,
                 QWidget* parent)
    : QWidget(parent), m_store(store), m_prompter(prompter), m_host(host) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_toolbar = new QToolBar(this);
  layout->addWidget(m_toolbar);
  m_ruler = new EditorRuler(this);
  layout->addWidget(m_ruler);
  m_editor = new QTextEdit(this);
  // The form owns the document, so the editor can let go of it while a
  // text is loaded into it (see setDocumentRtf).
  m_editor->setDocument(new QTextDocument(this));
  m_editor->setAcceptRichText(true);
  m_editor->setContextMenuPolicy(Qt::CustomContextMenu);
  m_editor->installEventFilter(this);
  m_editor->viewport()->installEventFilter(this);
  m_editor->viewport()->setMouseTracking(true);
  layout->addWidget(m_editor);
  buildToolbar();
  buildMenus();
  applySettings();
  // The toolbar's buttons never take the keyboard focus from the text: what
  // is typed after a click on Bold goes into the text, in bold. The font
  // boxes take it while the user types in them.
  for (QToolButton* button : m_toolbar->findChildren<QToolButton*>()) {
    button->setFocusPolicy(Qt::NoFocus);
  }
  // A click on a part of the editor that takes no focus (a button, the
  // ruler) gives the focus to the nearest parent that takes it: this form,
  // which passes it on to the text, rather than the window around it.
  setFocusProxy(m_editor);
  setFocusPolicy(Qt::ClickFocus);
  // Ctrl+B, Ctrl+I and Ctrl+U while the focus is in the editor.
  static const std::pair<const char*, QKeySequence::StandardKey> kStyleKeys[] = {
      {"btBold", QKeySequence::Bold}, {"btItalic", QKeySequence::Italic},
      {"btUnderline", QKeySequence::Underline}};
  for (const auto& [name, key] : kStyleKeys) {
    QAction* a = action(name);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(a);
  }

  m_loadTimer = new QTimer(this);
  m_loadTimer->setSingleShot(true);
  m_loadTimer->setInterval(200);
  connect(m_loadTimer, &QTimer::timeout, this, [this] { loadItem(m_record); });
  connect(m_editor, &QTextEdit::cursorPositionChanged, this, &RichTextEditor::syncToolbar);
  connect(m_editor, &QTextEdit::currentCharFormatChanged, this, &RichTextEditor::syncToolbar);
  connect(m_editor, &QTextEdit::selectionChanged, this, &RichTextEditor::syncToolbar);
  connect(m_editor, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (QMenu* menu = createContextMenu()) {
      menu->setAttribute(Qt::WA_DeleteOnClose);
      menu->popup(m_editor->viewport()->mapToGlobal(at));
    }
  });
  QTextDocument* document = m_editor->document();
  connect(document, &QTextDocument::undoCommandAdded, this, &RichTextEditor::undoCommandAdded);
  connect(document, &QTextDocument::undoAvailable, this, &RichTextEditor::refreshUndoCaptions);
  connect(document, &QTextDocument::redoAvailable, this, &RichTextEditor::refreshUndoCaptions);
  connect(m_ruler, &EditorRuler::markerReleased, this, &RichTextEditor::rulerReleased);
  syncToolbar();
}

RichTextEditor::~RichTextEditor() = default;

QAction* RichTextEditor::action(const char* name) const {
  return findChild<QAction*>(QString::fromLatin1(name));
}

// The look and default text of the editor from the settings: background,
// text colour, font, word wrap.
void RichTextEditor::applySettings() {
  m_backColor = ted::ToQColor(core::util::EdColor());
  m_fontColor = ted::ToQColor(core::util::EdFontColor());
  // Without a font of the user's choice the text takes the desktop's.
  const std::string name = core::util::EdFontName();
  QFont font = name.empty() ? QApplication::font() : QFont(Q(name));
  font.setPointSize(static_cast<int>(std::clamp<int64_t>(core::util::EdFontSize(), 1, 1638)));
  m_editor->document()->setDefaultFont(font);
  // The text keeps 6 pixels from the edges of the editor.
  m_editor->document()->setDocumentMargin(6);
  QPalette palette = m_editor->palette();
  palette.setColor(QPalette::Base, m_backColor);
  palette.setColor(QPalette::Text, m_fontColor);
  m_editor->setPalette(palette);
  m_editor->setLineWrapMode(core::util::WordWrap() ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
  setUrlDetection(core::util::AutoDetect());
  setWordSelection(core::util::WordSelect());
}

// ---- Loading -----------------------------------------------------------------

void RichTextEditor::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!m_loaded) m_loadTimer->start();
  // Docked, the editor waits for a click, Enter or Tab: the keyboard stays
  // in the item tree where the user selected the item. A floating editor
  // window takes it.
  if (isWindow()) m_editor->setFocus();
}

void RichTextEditor::setDocumentRtf(const std::string& content) {
  cf::TextDefaults defaults;
  defaults.font_name = U(m_editor->document()->defaultFont().family());
  defaults.font_size = m_editor->document()->defaultFont().pointSize();
  cf::RtfDocument model = cf::LoadRichText(content, defaults);
  cf::RemarkLinks(&model, [this](int64_t id) -> std::optional<std::string> {
    return m_host ? m_host->titleOfItem(id) : std::nullopt;
  });
  const bool blocked = m_editor->blockSignals(true);
  // The text goes into the document while no view holds it, so nothing is
  // laid out as it arrives; taken back, the editor lays it out once, from
  // the top, with the caret at the start.
  QTextDocument* document = m_editor->document();
  const QFont font = document->defaultFont();
  QTextDocument scratch;
  m_editor->setDocument(&scratch);
  // Addresses are looked for once the whole text is in, not run by run.
  if (m_urlHighlighter) m_urlHighlighter->setDocument(nullptr);
  document->setDocumentMargin(6);
  setDocumentFromModel(document, model);
  m_editor->setDocument(document);
  if (m_urlHighlighter) m_urlHighlighter->setDocument(document);
  document->setDefaultFont(font);
  m_editor->blockSignals(blocked);
}

std::string RichTextEditor::documentRtf() const {
  return cf::WriteRtf(modelFromDocument(*m_editor->document()));
}

void RichTextEditor::loadItem(const core::storage::ItemRecord& record) {
  m_loadTimer->stop();
  m_loaded = true;
  m_record = record;
  m_mode = Mode::kStored;
  m_externalPath.clear();

  const std::string title =
      m_host ? m_host->titleOfItem(m_record.item_id()).value_or(std::string()) : std::string();
  m_workingCopy.clear();
  const std::string folder = core::platform::PrivateTempFolder();
  if (!folder.empty()) {
    const std::string database = m_host ? FileNameWithoutFolderAndExtension(m_host->databasePath()) : "";
    // Everything in the name comes from the database; one safe name keeps
    // the working copy inside the temporary folder.
    m_workingCopy = folder + core::util::SafeFileTitle(
                                 database + "_" + core::util::SafeFileTitle(title) + "_" +
                                 std::to_string(m_record.item_id()) + m_record.extension());
  }

  m_editor->clear();
  if (m_record.is_link()) {
    m_mode = Mode::kShortcut;
    std::string path;
    m_store.ReadContent(m_record, &path, true);
    if (FileExists(path)) {
      m_externalPath = path;
      std::string bytes;
      core::util::ReadFileToString(path, &bytes);
      setDocumentRtf(bytes);
    } else {
      m_prompter.Error("File '" + U(QFileInfo(Q(path)).fileName()) + "' does not exist.");
    }
  } else if (FileExists(m_workingCopy)) {
    std::string bytes;
    core::util::ReadFileToString(m_workingCopy, &bytes);
    setDocumentRtf(bytes);
  } else if (m_record.content_size() > 0) {
    std::string content;
    if (!m_store.ReadContent(m_record, &content, true)) {
      m_prompter.Error(core::kLoadingDataError);
    } else if (!content.empty()) {
      setDocumentRtf(content);
    }
  }
  QTextCursor cursor(m_editor->document());
  const int end = m_editor->document()->characterCount() - 1;
  cursor.setPosition(std::clamp(m_record.aux_offset(), 0, std::max(end, 0)));
  // Setting the caret where it already is would only make the editor lay
  // out the whole text before it is shown.
  if (cursor.position() != m_editor->textCursor().position()) m_editor->setTextCursor(cursor);
  m_editor->ensureCursorVisible();
  m_editor->document()->clearUndoRedoStacks();
  m_undoNames.clear();
  m_editor->document()->setModified(false);
  syncToolbar();
}

void RichTextEditor::reload() {
  m_editor->clear();
  // The record as the file holds it now (a batch replace wrote the content).
  loadItem(m_store.ReadItemRecord(m_record.own_offset()).value_or(m_record));
}

// ---- Save and commit -----------------------------------------------------------

bool RichTextEditor::isModified() const { return m_editor->document()->isModified(); }

void RichTextEditor::save() {
  if (!isModified()) return;
  if (m_mode == Mode::kStored) {
    if (!m_workingCopy.empty()) core::util::StringToFile(documentRtf(), m_workingCopy);
  } else if (!m_externalPath.empty()) {
    const bool rtf = QFileInfo(Q(m_externalPath)).suffix().compare(QStringLiteral("rtf"),
                                                                   Qt::CaseInsensitive) == 0;
    core::util::StringToFile(rtf ? documentRtf() : U(m_editor->toPlainText()), m_externalPath);
  }
  m_editor->document()->setModified(false);
}

void RichTextEditor::commit() {
  if (!isModified() && !FileExists(m_workingCopy)) return;
  if (m_host && m_host->readOnly()) return;
  if (m_mode == Mode::kShortcut) {
    save();
    return;
  }
  if (FileExists(m_workingCopy)) QFile::remove(Q(m_workingCopy));
  // The record as it is in the file now: the note, the attachment list or
  // the title may have been written since the text was loaded, and only
  // the content and the caret are the editor's to change.
  core::storage::ItemRecord work =
      m_store.ReadItemRecord(m_record.own_offset()).value_or(m_record);
  core::Status written;
  if (!m_editor->toPlainText().isEmpty()) {
    const std::string rtf = documentRtf();
    m_editor->document()->setModified(false);
    work.set_aux_offset(m_editor->textCursor().position());
    written = m_store.WriteContent(&work, rtf);
  } else {
    m_editor->document()->setModified(false);
    work.set_content(0, 0);
    work.set_aux_offset(0);
    written = m_store.WriteItem(&work);
  }
  if (!written.ok()) {
    m_prompter.ReportFailure(core::kOperationFailure, written);
    return;
  }
  m_record = work;
}

// ---- Closing -------------------------------------------------------------------

bool RichTextEditor::closeEditor(bool withCancel) {
  const std::string title =
      m_host ? m_host->titleOfItem(m_record.item_id()).value_or(std::string()) : std::string();
  if ((isModified() || FileExists(m_workingCopy)) && !title.empty()) {
    switch (m_prompter.Ask("Save changes to '" + title + "'. Are you sure?", withCancel)) {
      case core::platform::Answer::kCancel:
        return false;
      case core::platform::Answer::kYes:
        commit();
        break;
      case core::platform::Answer::kNo:
        // A working copy from an earlier Save stays and is loaded next time.
        m_editor->document()->setModified(false);
        break;
    }
  }
  emit caretReport(QString());
  m_loadTimer->stop();
  if (m_host) m_host->editorClosed();
  return true;
}

void RichTextEditor::closeEvent(QCloseEvent* event) {
  if (!m_closing) closeEditor(false);
  m_closing = true;
  event->accept();
}

// ---- Formatting ----------------------------------------------------------------

void RichTextEditor::applyCharFormat(const std::function<void(QTextCharFormat*)>& change) {
  QTextCursor cursor = m_editor->textCursor();
  // Without a selection the word the caret is in takes the format. At a
  // word's start or end only what is typed next takes it, as in any word
  // processor: Ctrl+B, a word, Ctrl+B gives one bold word.
  if (!cursor.hasSelection()) {
    QTextCursor word = cursor;
    word.select(QTextCursor::WordUnderCursor);
    if (word.selectionStart() < cursor.position() && cursor.position() < word.selectionEnd()) cursor = word;
  }
  QTextCharFormat format;
  change(&format);
  cursor.mergeCharFormat(format);
  m_editor->mergeCurrentCharFormat(format);
}

void RichTextEditor::setAlignment(Qt::Alignment alignment) {
  m_editor->setAlignment(alignment);
  syncToolbar();
}

void RichTextEditor::setBullet(bool on) {
  QTextCursor cursor = m_editor->textCursor();
  if (on) {
    cursor.createList(QTextListFormat::ListDisc);
  } else if (QTextList* list = cursor.currentList()) {
    list->remove(cursor.block());
    QTextBlockFormat block = cursor.blockFormat();
    block.setIndent(0);
    cursor.setBlockFormat(block);
  }
}

void RichTextEditor::setFontName(const QString& name) {
  if (name.isEmpty()) return;
  applyCharFormat([&name](QTextCharFormat* f) { f->setFontFamilies({name}); });
}

void RichTextEditor::setFontSize(const QString& size) {
  static const QRegularExpression number(QStringLiteral("^[0-9]+(\\.[0-9]*)?$"));
  if (!number.match(size).hasMatch()) return;
  const double points = size.toDouble();
  if (points <= 0) return;
  applyCharFormat([points](QTextCharFormat* f) { f->setFontPointSize(points); });
}

void RichTextEditor::syncToolbar() {
  m_updating = true;
  const QTextCharFormat f = m_editor->currentCharFormat();
  auto set = [this](const char* name, bool on) {
    if (QAction* a = action(name)) a->setChecked(on);
  };
  set("btBold", f.fontWeight() >= QFont::Bold);
  set("btItalic", f.fontItalic());
  set("btUnderline", f.fontUnderline());
  set("btStrikeout", f.fontStrikeOut());
  set("btBullet", m_editor->textCursor().currentList() != nullptr);
  set("btSuperscript", f.verticalAlignment() == QTextCharFormat::AlignSuperScript);
  set("btSubscript", f.verticalAlignment() == QTextCharFormat::AlignSubScript);
  const Qt::Alignment a = m_editor->alignment();
  set("btLeft", !(a & (Qt::AlignHCenter | Qt::AlignRight)));
  set("btCenter", (a & Qt::AlignHCenter) != 0);
  set("btRight", (a & Qt::AlignRight) != 0);
  set("miProtected", targetProtected());
  set("miDisabled", targetDisabled());
  syncRuler();
  updateCommandStates();
  emit caretReport(caretReportText());
  const QStringList families = f.fontFamilies().toStringList();
  const double points = f.fontPointSize() > 0 ? f.fontPointSize() : m_editor->document()->defaultFont().pointSizeF();
  emit fontReport(families.isEmpty() ? m_editor->document()->defaultFont().family() : families.front(),
                  QString::number(points));
  m_updating = false;
}

QString RichTextEditor::caretReportText() const {
  // The caret is where the selection starts, as a rich edit control reports it.
  const QTextCursor cursor = m_editor->textCursor();
  const QTextBlock block = m_editor->document()->findBlock(cursor.selectionStart());
  return QStringLiteral("    Col:%1  Row:%2  Total Lines:%3  Bytes Sel:%4 ")
      .arg(cursor.selectionStart() - block.position() + 1)
      .arg(block.blockNumber() + 1)
      .arg(m_editor->document()->blockCount())
      .arg(cursor.selectionEnd() - cursor.selectionStart());
}

void RichTextEditor::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  syncRuler();
}

// ---- Links ---------------------------------------------------------------------

void RichTextEditor::insertLink(const QString& displayText, const QString& target) {
  if (m_editor->isReadOnly()) {
    m_prompter.Beep();
    return;
  }
  QTextCursor cursor = m_editor->textCursor();
  cursor.clearSelection();
  cursor.beginEditBlock();
  // A blank after the link keeps the text typed next out of it.
  cursor.insertText(QStringLiteral(" "));
  cursor.movePosition(QTextCursor::PreviousCharacter);
  if (cursor.block() == m_editor->document()->lastBlock()) {
    // On the last line an empty line follows, so that there is always a
    // line below a link to go on writing in.
    QTextCursor end(m_editor->document());
    end.movePosition(QTextCursor::End);
    end.insertBlock();
  }
  QTextCharFormat link = cursor.charFormat();
  link.setAnchor(true);
  link.setAnchorHref(target);
  link.setFontUnderline(true);
  link.setForeground(QColor(Qt::blue));
  link.setProperty(kLinkTagProperty, Q(cf::LinkTag(U(target))));
  link.setProperty(kLinkIdProperty, m_nextLinkId++);
  cursor.insertText(displayText, link);
  cursor.movePosition(QTextCursor::NextCharacter);
  cursor.endEditBlock();
  m_editor->setTextCursor(cursor);
}

void RichTextEditor::followLinkAt(int pos) {
  QTextCursor cursor(m_editor->document());
  cursor.setPosition(pos);
  cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
  const QTextCharFormat format = cursor.charFormat();
  std::string text;
  if (isInternalLink(format)) {
    text = U(internalLinkTag(format));
  } else if (format.isAnchor()) {
    text = U(format.anchorHref());
  } else {
    return;
  }
  const cf::LinkAction action = cf::ParseLinkClick(text);
  switch (action.kind) {
    case cf::LinkAction::Kind::kSelectItem:
      if (m_host && action.item_id) m_host->selectItem(*action.item_id);
      break;
    case cf::LinkAction::Kind::kOpenExternal:
    case cf::LinkAction::Kind::kOpenPath:
      core::platform::CurrentShell().Open(action.target);
      break;
    default:
      break;
  }
}

void RichTextEditor::resetLinks() {
  const int caret = m_editor->textCursor().position();
  const bool modified = isModified();
  setDocumentRtf(documentRtf());
  QTextCursor cursor(m_editor->document());
  cursor.setPosition(std::min(caret, m_editor->document()->characterCount() - 1));
  m_editor->setTextCursor(cursor);
  m_editor->ensureCursorVisible();
  m_editor->document()->setModified(modified);
}

bool RichTextEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_editor && event->type() == QEvent::KeyPress && !m_editor->isReadOnly()) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool deleting = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete;
    const bool typing = !deleting && !key->text().isEmpty() && key->text().at(0).isPrint();
    if (deleting || typing || key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Paste)) {
      QTextCursor affected = m_editor->textCursor();
      if (!affected.hasSelection()) {
        if (key->key() == Qt::Key_Backspace) {
          affected.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        } else if (key->key() == Qt::Key_Delete) {
          affected.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        }
      }
      // Protected text refuses every change.
      if (touchesProtected(affected)) {
        m_prompter.Beep();
        return true;
      }
      if (key->matches(QKeySequence::Cut)) {
        m_pendingUndoName = QStringLiteral("Cut");
      } else if (key->matches(QKeySequence::Paste)) {
        m_pendingUndoName = QStringLiteral("Paste");
      } else {
        m_pendingUndoName = deleting ? QStringLiteral("Delete") : QStringLiteral("Input");
      }
    }
  }
  if (watched == m_editor->viewport() && event->type() == QEvent::Drop) {
    m_pendingUndoName = QStringLiteral("Dragdrop");
  }
  if (watched == m_editor->viewport()) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        if (handleUrlClick(static_cast<QMouseEvent*>(event))) return true;
        [[fallthrough]];
      case QEvent::MouseMove:
      case QEvent::MouseButtonRelease:
        if (handleWordSelectDrag(event)) return true;
        break;
      default:
        break;
    }
  }
  if (watched == m_editor->viewport() && event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton && !m_editor->textCursor().hasSelection()) {
      const QTextCursor at = m_editor->cursorForPosition(mouse->position().toPoint());
      if (!m_editor->anchorAt(mouse->position().toPoint()).isEmpty()) followLinkAt(at.position() > 0 ? at.position() - 1 : 0);
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- Quick title ---------------------------------------------------------------

QString RichTextEditor::quickTitle() const {
  QString text = m_editor->textCursor().selectedText();
  if (text.isEmpty()) {
    for (QTextBlock b = m_editor->document()->begin(); b.isValid(); b = b.next()) {
      const QString line = b.text();
      qsizetype i = 0;
      while (i < line.size() && line[i].isSpace()) ++i;
      if (i < line.size()) {
        text = line.mid(i);
        break;
      }
    }
  }
  // A selection may span paragraphs: the title is its first line.
  text = text.section(QChar::ParagraphSeparator, 0, 0);
  QString clean = Q(core::util::SafeFileTitle(U(text)));
  if (clean.size() > 40) clean = Q(core::util::SafeFileTitle(U(clean.left(40))));
  return clean;
}

}  // namespace ui
