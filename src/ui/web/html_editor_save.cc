// html_editor_save.cc
//
// Storing the page into the item, the working file, and editing the page
// in an outside program.

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QStringEncoder>
#include <QToolButton>
#include <QWebEngineView>

#include "core/base/messages.h"
#include "core/util/files.h"
#include "core/util/shell_helpers.h"
#include "core/util/text_utils.h"
#include "core/web/local_files.h"
#include "core/web/page_charset.h"
#include "core/web/working_folder.h"
#include "core/window/viewing_protocol.h"
#include "ui/web/html_editor.h"
#include "ui/web/html_editor_internal.h"
#include "ui/window/attachment_list.h"
#include "ui/window/common_dialogs.h"
#include "ui/window/database_window.h"
#include "ui/window/viewer_host.h"
#include "ui/window/window_lists.h"

namespace ui {

using web_internal::Q;
using web_internal::U;

namespace {

inline constexpr char kExternalEditorQuestion[] = "Would you like to edit current content with external editor?";
inline constexpr char kCopiedForExternalEditor[] =
    "Current content is copied to '%1'.\r\nNow you can edit it with a external editor.";

// The page's own name in a reference: as written or percent-encoded.
bool PageNames(const QString& html, const QString& name) {
  return html.contains(name, Qt::CaseInsensitive) ||
         html.contains(QString::fromUtf8(QUrl::toPercentEncoding(name, "()!$,;+@~")), Qt::CaseInsensitive);
}

}  // namespace

QString HtmlEditor::liveHtml() {
  if (!m_ready) return QString();
  // The document type declaration is kept: without it the page would be
  // shown in quirks mode the next time.
  const std::optional<QVariant> html = runScriptAndWait(QStringLiteral(
      "(function(){ var d = document.doctype;"
      " var t = d ? new XMLSerializer().serializeToString(d) + '\\r\\n' : '';"
      " return t + document.documentElement.outerHTML; })()"),
      10000);
  return html ? html->toString() : QString();
}

QByteArray HtmlEditor::encodePage(QString html) {
  const std::optional<QVariant> answer = runScriptAndWait(QStringLiteral("document.characterSet"), 2000);
  const QString charset = answer ? answer->toString() : QString();
  if (!charset.isEmpty() && charset.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0) {
    QStringEncoder encoder(charset.toLatin1().constData());
    if (encoder.isValid()) {
      QByteArray bytes = encoder.encode(html);
      if (!encoder.hasError()) return bytes;
    }
    // Text the declared character set cannot hold is kept as UTF-8, and the
    // page says so.
    html = Q(core::web::SetPageCharset(U(html), "UTF-8"));
  }
  return html.toUtf8();
}

bool HtmlEditor::writeWorkingFile(const QByteArray& bytes) {
  if (m_workingFile.isEmpty()) return false;
  if (!core::util::StringToFile(std::string_view(bytes.constData(), bytes.size()), U(m_workingFile))) {
    m_window->prompter().ReportFailure(core::kOperationFailure,
                                       core::Status::IoError("cannot write the page", U(m_workingFile)));
    return false;
  }
  return true;
}

bool HtmlEditor::saveLiveDocumentToWorkingFile() {
  const QString html = liveHtml();
  return !html.isEmpty() && writeWorkingFile(encodePage(html));
}

bool HtmlEditor::savePage() {
  if (m_saving || m_linkItem || m_window->readOnly() || !m_ready || m_folder.isEmpty()) return false;
  m_saving = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{m_saving};

  const QString html = liveHtml();
  if (html.isEmpty()) {
    m_window->prompter().ReportFailure(core::kOperationFailure,
                                       core::Status::IoError("the page did not answer", U(m_workingFile)));
    return false;
  }
  core::storage::Store& store = m_window->session().store();
  core::window::ViewingProtocol* viewing = m_window->viewers()->viewing();
  const std::string folder = U(m_folder);

  // Local files outside the page's folder: copied beside the page under
  // their attachment names and attached from there.
  std::vector<std::string> taken = core::web::AttachmentFileNames(store, m_record);
  taken.push_back(U(QFileInfo(m_workingFile).fileName()));
  for (const QString& name : m_insertedPictures) taken.push_back(U(name));
  const std::vector<core::web::LocalFile> files = core::web::FindLocalFiles(U(html), folder, taken);
  QStringList attach;
  std::vector<core::web::LocalFile> copied;
  for (const core::web::LocalFile& file : files) {
    const QString copy = m_folder + Q(file.file_name);
    QFile::remove(copy);
    if (!QFile::copy(Q(file.path), copy)) continue;
    if (viewing) viewing->AddTempFile(U(copy));
    attach << copy;
    copied.push_back(file);
  }
  for (const QString& name : m_insertedPictures) {
    if (PageNames(html, name) && QFileInfo::exists(m_folder + name)) attach << m_folder + name;
  }
  const QString rewritten = Q(core::web::RewriteLocalReferences(U(html), folder, copied));
  const QByteArray bytes = encodePage(rewritten);

  if (!attach.isEmpty()) {
    WindowLists* lists = m_window->lists();
    if (lists && m_node && m_window->selectedNode() == m_node) {
      lists->attachmentView()->addFiles(attach);
    } else {
      core::window::AttachmentList list(store, m_window->prompter());
      std::vector<std::string> paths;
      for (const QString& p : attach) paths.push_back(U(p));
      list.Add(m_record.own_offset(), paths);
    }
  }
  m_insertedPictures.clear();

  // The record as the file holds it now: the attachments were just
  // written into it, and only the content is the editor's to change.
  core::storage::ItemRecord work = store.ReadItemRecord(m_record.own_offset()).value_or(m_record);
  if (core::Status s = store.WriteContent(&work, std::string_view(bytes.constData(), bytes.size()));
      !s.ok()) {
    m_window->prompter().ReportFailure(core::kOperationFailure, s);
    return false;
  }
  m_record = work;
  writeWorkingFile(bytes);
  // The page shows what was stored: references now name the files beside it.
  if (rewritten != html) reloadWorkingFile();
  return true;
}

// ---- Outside programs ----------------------------------------------------------

void HtmlEditor::externalEditorMenu() {
  if (!m_externalMenu->isEmpty()) return;
  for (const std::string& program : core::util::OpenWithPrograms(".htm")) {
    const std::string lower = core::util::ToLowerAscii(program);
    if (program.empty() || lower.find(".dll") != std::string::npos ||
        lower.find("rundll32") != std::string::npos) {
      continue;
    }
    QAction* a = m_externalMenu->addAction(Q(program));
    connect(a, &QAction::triggered, this, [this, p = Q(program)] { editWithProgram(p); });
  }
  if (m_externalMenu->isEmpty()) m_externalMenu->addAction(tr("No program found"))->setEnabled(false);
}

void HtmlEditor::editWithProgram(const QString& program) {
  if (m_workingFile.isEmpty() || m_window->readOnly()) return;
  if (m_modified && !m_linkItem) saveLiveDocumentToWorkingFile();
  // The viewing protocol notices the program's changes (by MD5) and stores
  // them into the item when the selection leaves it. A linked file is the
  // program's to change directly.
  if (!m_linkItem) {
    if (core::window::ViewingProtocol* viewing = m_window->viewers()->viewing()) {
      viewing->TrackFile(U(m_workingFile), m_record.own_offset());
    }
  }
  m_externalButton->setText(QFileInfo(program).baseName());
  core::util::StartProgramWith(U(program), U(m_workingFile));
}

void HtmlEditor::editWithExternalEditorCommand() {
  if (m_workingFile.isEmpty()) return;
  if (m_window->prompter().Ask(kExternalEditorQuestion) != core::platform::Answer::kYes) return;
  if (m_modified && !m_linkItem) saveLiveDocumentToWorkingFile();
  // Changes made to the file are brought back like those of any outside
  // program, instead of being deleted with the temporary files.
  if (!m_linkItem && !m_window->readOnly()) {
    if (core::window::ViewingProtocol* viewing = m_window->viewers()->viewing()) {
      viewing->TrackFile(U(m_workingFile), m_record.own_offset());
    }
  }
  m_window->prompter().Inform(U(QString::fromLatin1(kCopiedForExternalEditor).arg(m_workingFile)));
}

}  // namespace ui
