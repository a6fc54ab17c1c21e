// rich_text_editor_insert.cc
//
// The rich text editor's Insert menu: pictures, RTF tables, timestamps,
// horizontal lines and links to local files, folders and tree items.

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextImageFormat>
#include <QUrl>

#include "core/base/messages.h"
#include "core/formats/rtf_reader.h"
#include "core/util/data_folders.h"
#include "ui/controls/rtf_qt_bridge.h"
#include "ui/editors/editor_host.h"
#include "ui/editors/rtf_table.h"
#include "ui/editors/rich_text_editor.h"
#include "ui/editors/rich_text_editor_internal.h"

namespace ui {

namespace {

// The most cells a table row holds in a rich text control, and a bound on
// the rows one command makes, so that digits typed by mistake cannot stall
// the editor.
constexpr int kMaxTableColumns = 63;
constexpr int kMaxTableRows = 1000;

}  // namespace

bool RichTextEditor::insertPicture(const QString& path) {
  if (!m_host || m_editor->isReadOnly()) {
    m_prompter.Beep();
    return false;
  }
  const QImage image(path);
  if (image.isNull()) {
    m_prompter.Error(core::kOperationFailure);
    return false;
  }
  // The picture becomes a resource of the document, which the text is
  // written from as a PNG picture.
  const QString name = QStringLiteral("qv-inserted:%1").arg(m_nextPicture++);
  m_editor->document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
  QTextImageFormat format;
  format.setName(name);
  format.setWidth(image.width());
  format.setHeight(image.height());
  m_pendingUndoName.clear();
  m_editor->textCursor().insertImage(format);
  m_editor->document()->setModified(true);
  core::util::RememberFolder(ted::U(path));
  return true;
}

void RichTextEditor::insertTable(int rows, int columns, bool fixedWidth, int width) {
  if (rows <= 0 || columns <= 0) return;
  QTextCursor cursor = m_editor->textCursor();
  // Tables do not nest; oversized tables are refused.
  if (m_editor->isReadOnly() || cursor.currentTable() || columns > kMaxTableColumns ||
      rows > kMaxTableRows) {
    m_prompter.Beep();
    return;
  }
  const std::string rtf =
      RtfTableText(rows, columns, RtfTableWidth(m_editor->width(), fixedWidth, width));
  core::formats::RtfDocument model;
  if (!core::formats::ReadRtf(rtf, &model)) return;
  QTextDocument table;
  setDocumentFromModel(&table, model);
  cursor.insertFragment(QTextDocumentFragment(&table));
  m_editor->setTextCursor(cursor);
}

void RichTextEditor::insertTimestamp() {
  if (m_editor->isReadOnly()) {
    m_prompter.Beep();
    return;
  }
  m_editor->textCursor().insertText(
      QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
}

void RichTextEditor::insertHorizontalLine() {
  if (m_editor->isReadOnly()) {
    m_prompter.Beep();
    return;
  }
  QTextCursor cursor = m_editor->textCursor();
  cursor.beginEditBlock();
  if (cursor.blockNumber() > 0) cursor.insertBlock();
  cursor.insertText(QString(100, QLatin1Char('_')));
  cursor.endEditBlock();
  m_editor->setTextCursor(cursor);
}

void RichTextEditor::insertFileLink(const QString& path) {
  const QString full = QFileInfo(path).absoluteFilePath();
  insertLink(QFileInfo(full).fileName(), full);
  core::util::RememberFolder(ted::U(full));
}

void RichTextEditor::insertFolderLink(const QString& path) {
  QString full = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  insertLink(full, full);
  // The folder's parent is remembered.
  core::util::RememberFolder(ted::U(full));
}

void RichTextEditor::insertItemLink() {
  if (!m_host || m_editor->isReadOnly()) {
    m_prompter.Beep();
    return;
  }
  std::string title;
  const std::optional<int64_t> id = m_host->chooseItemLink(&title);
  if (!id) return;
  insertLink(ted::Q(title), QString::number(*id));
}

}  // namespace ui
