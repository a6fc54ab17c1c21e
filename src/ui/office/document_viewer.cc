// document_viewer.cc

#include "ui/office/document_viewer.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFuture>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "core/base/messages.h"
#include "core/office/document_file.h"
#include "core/office/document_text.h"
#include "core/office/libreoffice.h"
#include "core/platform/process.h"
#include "core/platform/temp_folder.h"
#include "core/util/data_folders.h"
#include "core/util/files.h"
#include "core/util/md5.h"
#include "core/util/safe_file_title.h"
#include "core/util/text_utils.h"
#include "core/window/viewing_protocol.h"
#include "ui/window/database_window.h"
#include "ui/window/viewer_host.h"

namespace ui {

namespace {

// Builds a QString from the view's UTF-8 bytes using the given length, so the view need not end in
// a null.
QString q(std::string_view text) { return QString::fromUtf8(text.data(), int(text.size())); }

// After LibreOffice saved the working file, its writes settle before the
// file is read again.
constexpr int kChangeSettleMs = 800;

}  // namespace

// One job on the worker: the working file's bytes turned into PDF pages
// (or, for a legacy format, into its text). Shared by the viewer and the
// worker; the viewer only reads it once the worker is done.
struct DocumentViewer::Conversion {
  // kPages asks for PDF pages in `pdf`; kText asks for the document's text in `text`.
  enum class Kind { kPages, kText };
  Kind kind = Kind::kPages;
  // The viewer's m_generation when the job started; conversionDone drops the result once the
  // viewer's value has moved on.
  int generation = 0;
  std::string path;
  std::string extension;
  // The flag the viewer held when the job started. cancelJobs sets it and hands the viewer a new
  // one, so this job sees the stop and later jobs do not. The shared_ptr keeps the flag alive
  // while the worker still reads it.
  std::shared_ptr<std::atomic<bool>> cancel;
  // Results.
  core::Status status;
  std::string md5;
  std::string pdf;
  std::optional<std::string> text;
  // Set when the file was read but holds no bytes; status then stays at its default and no
  // conversion runs.
  bool empty = false;

  // Runs on the worker thread. The MD5 is taken before the empty check, so even an empty file
  // records its hash and conversionDone can treat it as already shown.
  void run() {
    std::string bytes;
    if (!core::util::ReadFileToString(path, &bytes)) {
      status = core::Status::IoError("cannot read", path);
      return;
    }
    md5 = core::util::Md5Hex(bytes);
    if (bytes.empty()) {
      empty = true;
      return;
    }
    core::office::ConversionOptions options;
    // Points into the flag owned by `cancel`, which stays alive for the whole of run().
    options.cancelled = cancel.get();
    if (kind == Kind::kPages) {
      status = core::office::ConvertDocumentBytes(bytes, extension, core::office::kPdfFormat, &pdf,
                                                  options);
    } else {
      // A missing text is kept as is; conversionDone copies it into m_text along with its MD5.
      text = core::office::DocumentText(bytes, extension, options);
    }
  }
};

DocumentViewer::DocumentViewer(DatabaseWindow* window, QWidget* parent)
    : QWidget(parent), m_window(window), m_cancel(std::make_shared<std::atomic<bool>>(false)) {
  setObjectName(QStringLiteral("DocumentViewer"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* toolbar = new QToolBar(this);
  toolbar->setObjectName(QStringLiteral("documentToolbar"));
  m_editAction = toolbar->addAction(tr("Edit"), this, &DocumentViewer::editInLibreOffice);
  m_editAction->setObjectName(QStringLiteral("docEdit"));
  m_editAction->setToolTip(tr("Edit the document in LibreOffice; saved changes show here"));
  m_reloadAction = toolbar->addAction(tr("Reload"), this, &DocumentViewer::reload);
  m_reloadAction->setObjectName(QStringLiteral("docReload"));
  m_reloadAction->setToolTip(tr("Show the document's pages again"));
  layout->addWidget(toolbar);

  // The stack holds the status label and the PDF view; showStatus and conversionDone switch
  // between the two.
  m_pages = new QStackedWidget(this);
  m_status = new QLabel(m_pages);
  m_status->setObjectName(QStringLiteral("documentStatus"));
  m_status->setAlignment(Qt::AlignCenter);
  m_status->setWordWrap(true);
  m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_pages->addWidget(m_status);
  m_document = new QPdfDocument(this);
  m_pdfView = new QPdfView(m_pages);
  m_pdfView->setObjectName(QStringLiteral("documentPages"));
  m_pdfView->setPageMode(QPdfView::PageMode::MultiPage);
  m_pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
  m_pdfView->setDocument(m_document);
  m_pages->addWidget(m_pdfView);
  layout->addWidget(m_pages, 1);

  m_watcher = new QFileSystemWatcher(this);
  // Every change restarts the single-shot timer, so a burst of writes produces one
  // workingFileChanged call 800 ms after the last write. The lambda reads m_changeTimer only when
  // a change arrives, and no path is watched before loadItem.
  connect(m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { m_changeTimer->start(); });
  m_changeTimer = new QTimer(this);
  m_changeTimer->setSingleShot(true);
  m_changeTimer->setInterval(kChangeSettleMs);
  connect(m_changeTimer, &QTimer::timeout, this, &DocumentViewer::workingFileChanged);
}

// Sets the running jobs' flag and moves the generation on, so their work stops and their results
// are dropped.
DocumentViewer::~DocumentViewer() { cancelJobs(); }

QString DocumentViewer::statusText() const { return m_status->text(); }
int DocumentViewer::pageCount() const { return m_document->pageCount(); }
QString DocumentViewer::workingPath() const { return q(m_path); }

void DocumentViewer::showStatus(const QString& text, State state) {
  m_state = state;
  m_status->setText(text);
  m_pages->setCurrentWidget(m_status);
}

// ---- Loading -------------------------------------------------------------------

void DocumentViewer::loadItem(const core::storage::ItemRecord& record,
                              core::database::TreeNode* node) {
  // Cancels first, so a job still running for the previous item is ignored by the generation
  // check.
  cancelJobs();
  m_record = record;
  m_node = node;
  m_title = node ? node->title : std::string();
  m_extension = record.extension();
  // The path is cleared and both actions disabled, so if this load fails, Reload, Edit and commit
  // find nothing to act on.
  m_path.clear();
  m_editAction->setEnabled(false);
  m_reloadAction->setEnabled(false);

  if (!core::office::LibreOfficeInstalled()) {
    showStatus(q(core::kOfficeProgramMissing), State::kFailed);
    m_window->prompter().Error(core::kOfficeProgramMissing);
    emit showFailed();
    return;
  }
  // An empty path means no private temporary folder exists; this is turned into an error just
  // below.
  m_path = core::office::DocumentTempPath(core::platform::PrivateTempFolder(),
                                          m_window->path().toStdString(), m_title,
                                          record.item_id(), m_extension);
  core::office::DocumentSource source;
  const core::Status prepared =
      m_path.empty() ? core::Status::IoError("no private temporary folder", "")
                     : core::office::PrepareDocumentFile(m_window->session().store(), record,
                                                         m_path, core::util::AppDataPath(),
                                                         &source, &m_itemMd5);
  // Clearing m_path on failure makes reload, editInLibreOffice, workingFileChanged and commit
  // return early.
  if (!prepared.ok()) {
    m_path.clear();
    showStatus(q(core::kOpenFailed), State::kFailed);
    m_window->prompter().ReportFailure(core::kOpenFailed, prepared);
    emit showFailed();
    return;
  }
  // The working file goes when the database closes.
  if (core::window::ViewingProtocol* viewing = m_window->viewers()->viewing()) {
    viewing->AddTempFile(m_path);
  }
  m_watcher->addPath(q(m_path));
  // Editing is offered only when the database can be written.
  m_editAction->setEnabled(!m_window->readOnly());
  m_reloadAction->setEnabled(true);
  startConversion();
}

void DocumentViewer::reload() {
  if (!m_path.empty()) startConversion();
}

// The old flag is set before it is replaced, so jobs holding it stop. The generation bump makes
// conversionDone ignore them: a job started at generation 3 returns after this call has moved it
// to 4, and is dropped.
void DocumentViewer::cancelJobs() {
  m_cancel->store(true);
  m_cancel = std::make_shared<std::atomic<bool>>(false);
  ++m_generation;
}

// Drops any earlier conversion or text extraction before the new one starts.
void DocumentViewer::startConversion() {
  cancelJobs();
  showStatus(tr("Converting…"), State::kConverting);
  startJob(true);
}

// Does not cancel anything: the job takes the generation of the conversion that just finished, so
// its text is kept unless another conversion starts first.
void DocumentViewer::startTextExtraction() { startJob(false); }

void DocumentViewer::startJob(bool pages) {
  // Both lambdas capture the job, so it lives until the continuation has run or been dropped.
  auto job = std::make_shared<Conversion>();
  job->kind = pages ? Conversion::Kind::kPages : Conversion::Kind::kText;
  job->generation = m_generation;
  job->path = m_path;
  job->extension = m_extension;
  job->cancel = m_cancel;
  // The continuation runs on this viewer's thread, and not at all once the
  // viewer is gone.
  QtConcurrent::run([job] { job->run(); }).then(this, [this, job] { conversionDone(job); });
}

void DocumentViewer::conversionDone(const std::shared_ptr<Conversion>& job) {
  if (job->generation != m_generation) return;  // a later job replaced it
  // A text job only refreshes m_text and its MD5, which textFor reuses; the display is left
  // unchanged.
  if (job->kind == Conversion::Kind::kText) {
    m_text = job->text;
    m_textMd5 = job->md5;
    return;
  }
  // Recorded even on failure, so workingFileChanged does not convert the same failing bytes again.
  m_shownMd5 = job->md5;
  if (job->empty || !job->status.ok()) {
    QString why = q(core::kDocumentNotShown);
    if (job->empty) {
      why = q(core::kOpenFailed) + tr("\nThe document is empty.");
    } else if (job->status.IsCancelled()) {
      why = q(core::kDocumentTimedOut);
    } else if (job->status.IsNotFound()) {
      why = q(core::kOfficeProgramMissing);
    }
    showStatus(why, State::kFailed);
    emit showFailed();
    return;
  }
  // The document is closed and the old buffer deleted before m_pdfBytes is replaced, because the
  // buffer reads those bytes directly.
  m_document->close();
  delete m_pdfBuffer;
  m_pdfBytes = QByteArray(job->pdf.data(), qsizetype(job->pdf.size()));
  m_pdfBuffer = new QBuffer(&m_pdfBytes, this);
  m_pdfBuffer->open(QIODevice::ReadOnly);
  m_document->load(m_pdfBuffer);
  // A PDF that fails to load, or that loads with no pages, counts as not shown.
  if (m_document->status() == QPdfDocument::Status::Error || m_document->pageCount() <= 0) {
    showStatus(q(core::kDocumentNotShown), State::kFailed);
    emit showFailed();
    return;
  }
  m_state = State::kShown;
  m_pages->setCurrentWidget(m_pdfView);
  emit pagesShown();
  // The legacy formats' text comes from LibreOffice too: read it now, so
  // that storing the document does not wait for it.
  if (core::office::ReadsLegacyText(m_extension) && m_textMd5 != m_shownMd5) {
    startTextExtraction();
  }
}

// ---- Editing -------------------------------------------------------------------

void DocumentViewer::editInLibreOffice() {
  if (m_path.empty() || m_window->readOnly()) return;
  const std::string soffice = core::platform::FindProgram("soffice");
  // A missing soffice and a failed start give the same message.
  if (soffice.empty() || !core::platform::SpawnDetached({soffice, "--norestore", m_path})) {
    m_window->prompter().Error(core::kOfficeProgramMissing);
  }
}

void DocumentViewer::workingFileChanged() {
  // A program that saves by replacing the file ends the watch on it.
  if (!m_watcher->files().contains(q(m_path)) && QFileInfo::exists(q(m_path))) {
    m_watcher->addPath(q(m_path));
  }
  // m_path is empty after a failed load or after aboutToClose.
  if (m_path.empty()) return;
  std::string bytes;
  if (!core::util::ReadFileToString(m_path, &bytes)) return;
  // Conversion runs again only when the bytes differ from the pages on show, so a save with
  // unchanged content causes no work.
  if (core::util::Md5Hex(bytes) != m_shownMd5) startConversion();
}

// ---- Storing -------------------------------------------------------------------

std::optional<std::string> DocumentViewer::quickTitleSource() {
  // Word documents only, as the working file stands now (LibreOffice may
  // have saved an edit the item has not taken yet).
  if (m_path.empty() || m_extension.find(".doc") == std::string::npos) return std::nullopt;
  // The find matches any extension containing ".doc", such as ".docx". The result is the first
  // line whose safe title is not blank once trimmed, returned untrimmed.
  std::string content;
  if (!core::util::ReadFileToString(m_path, &content)) return std::nullopt;
  const std::optional<std::string> text = textFor(content, core::util::Md5Hex(content));
  if (!text) return std::nullopt;
  for (const std::string& line : core::util::SplitLines(*text)) {
    std::string title = core::util::SafeFileTitle(line);
    if (!core::util::TrimBlanks(title).empty()) return title;
  }
  return std::nullopt;
}

std::optional<std::string> DocumentViewer::textFor(const std::string& content,
                                                   const std::string& md5) {
  // For legacy formats, text already read for the same MD5 is reused, even when it is missing.
  // Otherwise the text is extracted here on the GUI thread, under a wait cursor.
  if (core::office::ReadsLegacyText(m_extension) && md5 == m_textMd5) return m_text;
  // The packages are read at once; a legacy format not read yet waits for
  // LibreOffice.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  std::optional<std::string> text = core::office::DocumentText(content, m_extension);
  QApplication::restoreOverrideCursor();
  return text;
}

bool DocumentViewer::commit() {
  // Returns true when there is nothing to store: no working file, a read-only database, an
  // unchanged file, or a file that cannot be read. False is returned only for a failed write.
  if (m_path.empty() || m_window->readOnly()) return true;
  if (!core::office::DocumentChanged(m_path, m_itemMd5)) return true;
  std::string content;
  if (!core::util::ReadFileToString(m_path, &content)) return true;
  const std::string md5 = core::util::Md5Hex(content);
  core::storage::Store& store = m_window->session().store();
  const core::Status written =
      core::office::CommitDocument(store, m_record.own_offset(), content, textFor(content, md5));
  if (!written.ok()) {
    m_window->prompter().ReportFailure(core::kOperationFailure, written);
    return false;
  }
  // The new MD5 becomes the base, so the next commit skips this content. The record is read again
  // to pick up what the write changed, and the old one is kept if that read fails.
  m_itemMd5 = md5;
  m_record = store.ReadItemRecord(m_record.own_offset()).value_or(m_record);
  return true;
}

// The result is not used; commit has already shown any failure.
void DocumentViewer::save() { commit(); }

// Jobs are cancelled first. The question names the node's current title, falling back to the title
// at load. A No leaves the edits in the working file and out of the item. Clearing m_path makes
// any later call do nothing.
void DocumentViewer::aboutToClose() {
  cancelJobs();
  const std::string title = m_node ? m_node->title : m_title;
  if (!m_path.empty() && !m_window->readOnly() && !title.empty() &&
      core::office::DocumentChanged(m_path, m_itemMd5)) {
    const std::string question = "Save changes to '" + title + "'. Are you sure?";
    if (m_window->prompter().Ask(question, false) == core::platform::Answer::kYes) commit();
  }
  m_path.clear();
}

// Adds a factory that creates a DocumentViewer for each window that shows a document item.
void RegisterDocumentViewer() {
  RegisterItemViewer(core::window::ItemView::kDocumentViewer,
                     [](DatabaseWindow* window, QWidget* parent) -> ItemViewer* {
                       return new DocumentViewer(window, parent);
                     });
}

}  // namespace ui
