// html_editor_commands.cc
//
// The HTML editor's formatting commands, the toolbar refresh and the
// context menu. Each editing command is one script that checks its own
// condition on the live selection and then runs the browser's command;
// the answer says whether the page changed.

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include "core/util/files.h"
#include "core/web/body_properties.h"
#include "core/web/local_files.h"
#include "core/web/page_charset.h"
#include "core/web/table_html.h"
#include "core/web/working_folder.h"
#include "core/window/viewing_protocol.h"
#include "ui/web/html_editor.h"
#include "ui/web/html_editor_internal.h"
#include "ui/web/insert_table_dialog.h"
#include "ui/web/web_properties_dialog.h"
#include "ui/window/common_dialogs.h"
#include "ui/window/database_window.h"
#include "ui/window/viewer_host.h"

namespace ui {

using web_internal::JsString;
using web_internal::kScriptHelpers;
using web_internal::Q;
using web_internal::U;

namespace {

QString Condition(const QString& condition) {
  return QLatin1String(kScriptHelpers) + QStringLiteral("(function(){ return !!(%1); })()").arg(condition);
}

}  // namespace

// Builds one script from the qv helpers, the condition (an empty one becomes "true") and qv.exec.
// The page answers true only when the condition held and the browser's command ran. For example,
// toggleFormat("bold") with a collapsed caret fails qv.hasText(), so the script returns false and
// m_modified is left alone.
void HtmlEditor::runEditCommand(const QString& command, const QString& value, const QString& condition) {
  if (!editingAllowed() || !m_ready) return;
  const QString script =
      QLatin1String(kScriptHelpers) +
      QStringLiteral("(function(){ if (!(%1)) return false; return qv.exec(%2, %3); })()")
          .arg(condition.isEmpty() ? QStringLiteral("true") : condition, JsString(command),
               value.isNull() ? QStringLiteral("null") : JsString(value));
  m_view->setFocus();
  const std::optional<QVariant> done = runScriptAndWait(script);
  // No answer within the timeout counts the same as false: the page is not marked modified.
  if (done && done->toBool()) m_modified = true;
  // The refresh is scheduled after every attempt, refused ones too, so the toolbar follows the
  // selection the command left.
  scheduleRefresh();
}

void HtmlEditor::toggleFormat(const QString& command) {
  runEditCommand(command, QString(), QStringLiteral("qv.hasText()"));
}

// Asks the page first whether text is selected, so the colour dialog never opens for a caret or a
// selected object. Only the background colour beeps in that case.
void HtmlEditor::chooseColour(const QString& command, const QColor& start) {
  if (!editingAllowed() || !m_ready) return;
  const std::optional<QVariant> text = runScriptAndWait(Condition(QStringLiteral("qv.hasText()")));
  if (!text || !text->toBool()) {
    if (command == QLatin1String("backColor")) beep();
    return;
  }
  const QColor colour = QColorDialog::getColor(start, this);
  // A cancelled dialog gives an invalid colour, and nothing is run.
  if (!colour.isValid()) return;
  runEditCommand(command,
                 Q(core::web::HtmlColour(colour.red(), colour.green(), colour.blue())));
}

void HtmlEditor::fontNameChosen(int index) {
  // The index is -1 when the box has no current item; nothing is run then.
  if (index >= 0) runEditCommand(QStringLiteral("fontName"), m_fontName->itemText(index));
}

void HtmlEditor::fontSizeChosen(int index) {
  // The box's position is the browser's size: index 0 sends "1" and index 6 sends "7".
  if (index >= 0) runEditCommand(QStringLiteral("fontSize"), QString::number(index + 1));
}

void HtmlEditor::fontSizeTyped() {
  const QString typed = m_fontSize->currentText().trimmed();
  // Accepts "12", "12.", "10.5" and ".5". It rejects "12pt", "-3" and an empty box.
  static const QRegularExpression number(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
  if (!number.match(typed).hasMatch()) return;
  if (!editingAllowed() || !m_ready) return;
  // The browser's sizes are 1 to 7; a size in points is a span around the
  // selection.
  const QString script =
      QLatin1String(kScriptHelpers) +
      QStringLiteral("(function(){ if (!qv.hasHtml()) return false; qv.exec('fontSize', '3');"
                     " var h = qv.selectedHtml();"
                     " return qv.exec('insertHTML', '<span style=\"font-size: ' + %1 + 'pt\">' + h + "
                     "'</span>'); })()")
          .arg(JsString(typed));
  m_view->setFocus();
  const std::optional<QVariant> done = runScriptAndWait(script);
  if (done && done->toBool()) m_modified = true;
}

void HtmlEditor::insertPicture() {
  if (!editingAllowed()) return;
  const QStringList files = openFileDialog(
      this, tr("Insert picture"),
      QStringLiteral("Pictures|*.png;*.jpg;*.jpeg;*.gif;*.bmp;*.ico;*.svg;*.webp|All files|*.*"), false);
  if (!files.isEmpty()) insertPictureFile(files.first());
}

void HtmlEditor::insertPictureFile(const QString& path) {
  // Needs the working folder and an existing source file; otherwise nothing happens.
  if (!editingAllowed() || m_folder.isEmpty() || !QFileInfo::exists(path)) return;
  // The picture is copied beside the page, where the page may read it,
  // under the name it will have as an attachment.
  std::vector<std::string> taken =
      core::web::AttachmentFileNames(m_window->session().store(), m_record);
  // Names already used, both the item's attachments and every file beside the page, are taken. The
  // copy then never replaces the page or an earlier picture.
  for (const QString& name : QDir(m_folder).entryList(QDir::Files)) taken.push_back(U(name));
  const core::web::LocalFile file = core::web::NameLocalFile(U(path), taken);
  const QString copy = m_folder + Q(file.file_name);
  // QFile::copy does not overwrite. A failed copy reports the error and inserts nothing.
  if (!QFile::copy(path, copy)) {
    m_window->prompter().Error(core::kOperationFailure);
    return;
  }
  // The copy is registered with the viewing protocol as a temporary file.
  if (core::window::ViewingProtocol* viewing = m_window->viewers()->viewing()) viewing->AddTempFile(U(copy));
  // Remembered so savePage attaches it if the page still shows it then.
  m_insertedPictures << Q(file.file_name);
  // The picture's address is its bare file name, percent-encoded outside the listed characters. It
  // resolves beside the page, so "my pic.png" becomes "my%20pic.png".
  runEditCommand(QStringLiteral("insertImage"),
                 QString::fromUtf8(QUrl::toPercentEncoding(Q(file.file_name), "()!$,;+@~")));
}

void HtmlEditor::insertHyperlink() {
  if (!editingAllowed()) return;
  // Any non-collapsed selection, a selected picture included, can become a link; a caret alone
  // cannot.
  const std::optional<QVariant> html = runScriptAndWait(Condition(QStringLiteral("qv.hasHtml()")));
  if (!html || !html->toBool()) return;
  bool ok = false;
  const QString url = QInputDialog::getText(this, tr("Insert Hyperlink"), tr("Address:"),
                                            QLineEdit::Normal, QStringLiteral("http://"), &ok);
  if (ok && !url.trimmed().isEmpty()) runEditCommand(QStringLiteral("createLink"), url.trimmed());
}

void HtmlEditor::insertTable() {
  if (!editingAllowed()) return;
  // No dialog when the page does not answer or when an object such as a picture or table is
  // selected.
  const std::optional<QVariant> control = runScriptAndWait(Condition(QStringLiteral("qv.isControl()")));
  if (!control || control->toBool()) return;
  InsertTableDialog dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  core::web::TableSpec spec = dialog.spec();
  // A background picture that fails to copy is dropped; the table is still inserted without it.
  if (!spec.background_image.empty()) {
    // The background is kept like an inserted picture: copied beside the
    // page and attached at save.
    std::vector<std::string> taken =
        core::web::AttachmentFileNames(m_window->session().store(), m_record);
    for (const QString& name : QDir(m_folder).entryList(QDir::Files)) taken.push_back(U(name));
    const core::web::LocalFile file = core::web::NameLocalFile(spec.background_image, taken);
    const QString copy = m_folder + Q(file.file_name);
    if (QFile::copy(Q(spec.background_image), copy)) {
      if (core::window::ViewingProtocol* viewing = m_window->viewers()->viewing()) {
        viewing->AddTempFile(U(copy));
      }
      m_insertedPictures << Q(file.file_name);
      // The table refers to the copy beside the page, not to the chosen original.
      spec.background_image = U(copy);
    } else {
      spec.background_image.clear();
    }
  }
  insertTableHtml(Q(core::web::TableHtml(spec)));
}

void HtmlEditor::insertTableHtml(const QString& html) {
  // The object test is repeated inside the command's own script, so a direct call without the
  // dialog also never replaces a selected object.
  runEditCommand(QStringLiteral("insertHTML"), html, QStringLiteral("!qv.isControl()"));
}

void HtmlEditor::findText() {
  if (!m_ready) return;
  bool ok = false;
  const QString text = QInputDialog::getText(this, tr("Find"), tr("Find what:"), QLineEdit::Normal,
                                             QString(), &ok);
  // Uses the engine's own search over the shown page; an empty or cancelled entry does nothing.
  if (ok && !text.isEmpty()) m_view->findText(text);
}

void HtmlEditor::viewSource() {
  // Empty when the page is not ready or did not answer; the dialog then shows no text.
  const QString html = liveHtml();
  auto* dialog = new QDialog(this);
  // Modeless and deleted when closed, so several source windows may be open at once.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(tr("View Source"));
  auto* layout = new QVBoxLayout(dialog);
  auto* text = new QPlainTextEdit(html, dialog);
  text->setReadOnly(true);
  text->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(text);
  dialog->resize(760, 520);
  dialog->show();
}

void HtmlEditor::printPage() {
  if (!m_ready) return;
  // The printer is on the heap because printing is asynchronous. It is deleted on cancel, or by
  // the single-shot connection once the engine has finished.
  auto* printer = new QPrinter(QPrinter::HighResolution);
  QPrintDialog dialog(printer, this);
  if (dialog.exec() != QDialog::Accepted) {
    delete printer;
    return;
  }
  connect(m_view, &QWebEngineView::printFinished, this, [printer](bool) { delete printer; },
          Qt::SingleShotConnection);
  m_view->print(printer);
}

// The edits are applied to the live HTML's text and written to the working file in the page's
// character set. The reload then shows them; the live document itself is not touched.
void HtmlEditor::webProperties() {
  if (!editingAllowed() || !m_ready) return;
  const QString html = liveHtml();
  if (html.isEmpty()) return;
  WebPropertiesDialog dialog(core::web::ReadBodyProperties(U(html)), this);
  if (dialog.exec() != QDialog::Accepted || !dialog.changed()) return;
  const std::string edited = core::web::ApplyBodyEdits(U(html), dialog.edits());
  if (!writeWorkingFile(encodePage(Q(edited)))) return;
  m_modified = true;
  reloadWorkingFile();
}

void HtmlEditor::charsetChosen(int index) {
  // Link items and unready pages are skipped, as are working files whose path lacks ".htm".
  // ".html" and ".shtml" contain it, ".asp" and ".php" do not.
  if (index < 0 || m_linkItem || !m_ready || !m_workingFile.contains(QLatin1String(".htm"))) return;
  // In edit mode the live document is written out first, so unsaved edits survive the reload.
  if (m_editMode) saveLiveDocumentToWorkingFile();
  std::string bytes;
  if (!core::util::ReadFileToString(U(m_workingFile), &bytes)) return;
  // The page's bytes stay as they are and are read again in the chosen
  // character set: this is how a page shown in the wrong one is mended.
  const std::string charset = core::web::CharsetOfEntry(U(m_charset->itemText(index)));
  if (!writeWorkingFile(QByteArray::fromStdString(core::web::SetPageCharset(bytes, charset)))) return;
  // Only an item that may be edited is marked modified; a read-only view just shows the page
  // again.
  if (editingAllowed()) m_modified = true;
  reloadWorkingFile();
}

// ---- Toolbar refresh -----------------------------------------------------------

void HtmlEditor::scheduleRefresh() { m_refreshTimer->start(); }

void HtmlEditor::refreshToolbar() {
  // One request at a time: m_refreshing is cleared only in the answer's callback. Refreshes asked
  // for meanwhile are dropped.
  if (m_refreshing || !m_ready || !m_editMode) return;
  m_refreshing = true;
  static const QString script = QLatin1String(kScriptHelpers) + QStringLiteral(R"JS(
(function() {
  var s = window.getSelection();
  var r = {control: qv.isControl(), type: s ? s.type : 'None', list: ''};
  ['bold', 'italic', 'underline', 'strikeThrough', 'superscript', 'subscript',
   'justifyRight', 'justifyCenter'].forEach(function(c) {
    try { r[c] = document.queryCommandState(c); } catch (e) { r[c] = false; }
  });
  try { r.fontName = document.queryCommandValue('fontName'); } catch (e) { r.fontName = ''; }
  try { r.fontSize = document.queryCommandValue('fontSize'); } catch (e) { r.fontSize = ''; }
  var n = qv.range() ? qv.range().startContainer : null;
  while (n && n !== document.body) {
    if (n.nodeName === 'UL' || n.nodeName === 'OL') { r.list = n.nodeName; break; }
    n = n.parentNode;
  }
  return r;
})()
)JS");
  // Runs without waiting, in the isolated world, so the page's own scripts neither see nor disturb
  // it.
  m_view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                [self = QPointer<HtmlEditor>(this)](const QVariant& v) {
                                  // The QPointer catches an editor destroyed before the answer
                                  // came.
                                  if (!self) return;
                                  self->m_refreshing = false;
                                  self->applyToolbarState(v.toMap());
                                });
}

void HtmlEditor::applyToolbarState(const QVariantMap& state) {
  // A selected object disables every formatting action and leaves the checked states and boxes as
  // they were.
  const bool control = state.value(QStringLiteral("control")).toBool();
  static const char* const kFormatting[] = {"Bold", "Italic", "Underline", "Strikeout",
                                            "Superscript", "Subscript", "ForeColor", "BackColor"};
  for (const char* name : kFormatting) action(QLatin1String(name))->setEnabled(!control);
  if (control) return;
  const struct {
    const char* action;
    const char* state;
  } toggles[] = {{"Bold", "bold"},           {"Italic", "italic"},
                 {"Underline", "underline"}, {"Strikeout", "strikeThrough"},
                 {"Superscript", "superscript"}, {"Subscript", "subscript"}};
  for (const auto& t : toggles) {
    action(QLatin1String(t.action))->setChecked(state.value(QLatin1String(t.state)).toBool());
  }
  // The list state comes from the nearest UL or OL above the selection's start, searched up to the
  // body.
  const QString list = state.value(QStringLiteral("list")).toString();
  action(QStringLiteral("UnorderedList"))->setChecked(list == QLatin1String("UL"));
  action(QStringLiteral("OrderedList"))->setChecked(list == QLatin1String("OL"));
  const bool right = state.value(QStringLiteral("justifyRight")).toBool();
  const bool center = state.value(QStringLiteral("justifyCenter")).toBool();
  action(QStringLiteral("JustifyRight"))->setChecked(right);
  // Right wins over center, and left is checked only when neither is. So right and center both
  // true check right alone.
  action(QStringLiteral("JustifyCenter"))->setChecked(center && !right);
  action(QStringLiteral("JustifyLeft"))->setChecked(!right && !center);
  QString font = state.value(QStringLiteral("fontName")).toString();
  // Quotes are stripped and the first family is kept, so "\"Times New Roman\", serif" shows as
  // Times New Roman. A family missing from the box is added first.
  font.remove(QLatin1Char('"')).remove(QLatin1Char('\''));
  font = font.section(QLatin1Char(','), 0, 0).trimmed();
  if (!font.isEmpty()) {
    if (m_fontName->findText(font) < 0) m_fontName->addItem(font);
    m_fontName->setCurrentIndex(m_fontName->findText(font));
  }
  const QString size = state.value(QStringLiteral("fontSize")).toString();
  // The browser's size, 1 to 7, is shown as the box's edit text.
  if (!size.isEmpty()) m_fontSize->setEditText(size);
}

void HtmlEditor::showContextMenu(const QPoint& pos) {
  if (!m_editMode) return;
  // Waits at most two seconds; with no answer the selection-dependent items are disabled.
  const std::optional<QVariant> html = runScriptAndWait(Condition(QStringLiteral("qv.hasHtml()")), 2000);
  const bool selected = html && html->toBool();
  for (const char* name : {"pmCut", "pmCopy", "pmInsertHyperlink"}) {
    action(QLatin1String(name))->setEnabled(selected);
  }
  const bool editing = editingAllowed();
  // These items need only editing to be allowed, not a selection.
  for (const char* name : {"pmPaste", "pmUndo", "pmInsertPicture", "pmInsertLine", "pmInsertTable",
                           "pmWebProperties"}) {
    action(QLatin1String(name))->setEnabled(editing);
  }
  m_menu->popup(m_view->mapToGlobal(pos));
}

}  // namespace ui
