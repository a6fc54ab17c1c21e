// reader_window.cc
//
// The reader's main window (see reader_window.h).

#include "ui/reader/reader_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>
#include <cstdint>

#include "core/base/messages.h"
#include "core/formats/internal_links.h"
#include "core/formats/rtf_plain_text.h"
#include "core/formats/rtf_writer.h"
#include "core/platform/atomic_file.h"
#include "core/reader/reader_items.h"
#include "core/storage/ole_date.h"
#include "core/util/paths.h"
#include "core/util/reader_settings.h"
#include "core/util/settings.h"
#include "core/util/shell_helpers.h"
#include "core/util/system_info.h"
#include "core/util/text_utils.h"
#include "ui/controls/rtf_qt_bridge.h"
#include "ui/reader/reader_dialogs.h"
#include "ui/reader/reader_prompter.h"
#include "ui/reader/reader_text_edit.h"
#include "ui/reader/reader_tree_model.h"
#include "ui_reader_window.h"

namespace ui::reader {

namespace cr = core::reader;
using core::database::TreeNode;

namespace {

// Asked by saveAttachmentAs when the chosen file already exists.
constexpr char kOverwriteQuestion[] = "File already exists. Do you want to overwrite it?";
constexpr char kExportAllTitle[] = "Export all attachments";
// Each list row keeps its reference under this role: an item id in the related list, and a record
// offset in the category and attachment lists.
constexpr int kRefRole = Qt::UserRole;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The hourglass for as long as the guard lives.
class WaitCursor {
 public:
  // Override cursors stack in Qt, so nested guards restore in reverse order.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

QString DateTimeText(double ole) {
  // An OLE date is converted to seconds since the epoch and shown in the user's short date-time
  // format.
  return QLocale().toString(QDateTime::fromSecsSinceEpoch(core::storage::OleDateToTime(ole)),
                            QLocale::ShortFormat);
}

// The editor's content as the database keeps it: RTF, or nothing when the
// editor is empty.
std::string StoredRichText(const QTextEdit* edit) {
  // An empty editor is stored as the empty string rather than as the RTF of an empty document.
  if (edit->document()->isEmpty()) return {};
  return core::formats::WriteRtf(ui::modelFromDocument(*edit->document()));
}

// Loads content into edit as rich text (plain text when it is not RTF), with
// its internal links shown when lookup is given; undo starts afresh and the
// modified flag is clear.
void LoadRichText(QTextEdit* edit, std::string_view content,
                  const core::formats::ItemTitleLookup& lookup) {
  core::formats::RtfDocument model = core::formats::LoadRichText(content);
  QTextDocument* document = edit->document();
  // Undo is off during the load so that loading isn't itself an undo step.
  document->setUndoRedoEnabled(false);
  if (lookup) {
    // The hourglass shows while links are remarked with titles and the document is built.
    WaitCursor wait;
    core::formats::RemarkLinks(&model, lookup);
    ui::setDocumentFromModel(document, model);
  } else {
    ui::setDocumentFromModel(document, model);
  }
  document->setUndoRedoEnabled(true);
  // Cleared last, so commitPending later writes only what the user changed.
  document->setModified(false);
}

QString WebSite() {
  // Read on every call, so a changed setting shows up the next time it is used. An empty value
  // means there is no site.
  return Q(core::util::ReadSettingString(core::util::kReaderKey, "WebSite", ""));
}

}  // namespace

ReaderWindow::ReaderWindow(const cr::ReaderArguments& args, ReaderServices services, QWidget* parent)
    : QMainWindow(parent), m_ui(new Ui::ReaderWindow) {
  m_ui->setupUi(this);
  // Services may supply a prompter and dialogs. Any that are missing are created and owned here,
  // and m_prompter and m_dialogs point at whichever is in use.
  if (!services.prompter) m_ownPrompter = std::make_unique<ReaderPrompter>(this);
  if (!services.dialogs) m_ownDialogs = std::make_unique<QtReaderDialogs>(this);
  m_prompter = services.prompter ? services.prompter : m_ownPrompter.get();
  m_dialogs = services.dialogs ? services.dialogs : m_ownDialogs.get();

  m_model = new ReaderTreeModel(
      [this](const TreeNode& node) { return m_session.ExtensionOf(node); }, this);
  m_ui->TreeView->setModel(m_model);
  QItemSelectionModel* standard = m_ui->TreeView->selectionModel();
  // The guarded selection model is parented to the model. Setting a new selection model doesn't
  // delete the view's old one, so it is deleted by hand after the swap.
  auto* guarded = new ReaderSelectionModel(
      m_model, [this](const QModelIndex& index) { return mayLeaveItem(ReaderTreeModel::nodeOf(index)); },
      m_model);
  m_ui->TreeView->setSelectionModel(guarded);
  delete standard;
  connect(guarded, &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
    // showItem runs only once the guard has let the change through; an invalid index shows
    // nothing.
    if (const TreeNode* node = ReaderTreeModel::nodeOf(index)) showItem(node);
  });
  // Activating an Office item shown as its text opens the original.
  connect(m_ui->TreeView, &QTreeView::activated, this, [this](const QModelIndex& index) {
    // The original opens only when the activated row is the one shown, it has kept text, and the
    // editor is the visible page.
    const core::storage::ItemRecord& record = m_session.current();
    if (ReaderTreeModel::nodeOf(index) == m_shown && record.extracted_text_size() > 0 &&
        m_ui->contentStack->currentWidget() == m_ui->Editor) {
      openWithShell(record.extension());
    }
  });

  // Set-up comes first: openAtStart writes into the status panels it creates.
  setUpWindow();
  openAtStart(args);
}

ReaderWindow::~ReaderWindow() {
  // Closing with the database still open commits pending edits and closes without messages; a
  // failed commit can't stop the destructor.
  if (m_session.is_open()) {
    commitPending();
    core::util::SetReaderCurrent("");
    closeDatabase(false);
  }
  delete m_ui;
}

// ---- Set-up ------------------------------------------------------------------

void ReaderWindow::setUpWindow() {
  setWindowState(windowState() | Qt::WindowMaximized);
  m_ui->mainSplitter->setSizes({216, 800});
  m_ui->contentSplitter->setSizes({600, 132});
  m_ui->contentStack->setCurrentWidget(m_ui->Editor);
  m_ui->Editor->setFont(QFont(QStringLiteral("Verdana")));
  m_ui->Editor->setInsets(12, 8);
  m_ui->bfEditor->setInsets(8, 3);
  // The note editor takes the tooltip background colour.
  QPalette tip = m_ui->bfEditor->palette();
  tip.setColor(QPalette::Base, tip.color(QPalette::ToolTipBase));
  m_ui->bfEditor->setPalette(tip);
  m_ui->bfEditor->hide();
  m_ui->clsPnl->hide();
  m_ui->RelatedPnl->hide();
  m_ui->attLV->hide();
  // Links inside a page: local pages are followed in the view, anything
  // else goes to the user's own program.
  m_ui->web->setOpenLinks(false);
  connect(m_ui->web, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
    if (url.isLocalFile()) {
      m_ui->web->setSource(url);
    } else {
      core::util::ShellOpen(url.toString().toStdString());
    }
  });
  m_ui->picPnl->setBackgroundRole(QPalette::Dark);
  const int widths[] = {200, 90, 130, 180, 180};
  // Widths for the five attachment columns that fillAttachments fills: name, extension, size,
  // created, modified.
  for (int c = 0; c < 5; ++c) m_ui->attLV->setColumnWidth(c, widths[c]);

  connect(m_ui->btOpen, &QToolButton::clicked, this, &ReaderWindow::chooseDatabase);
  connect(m_ui->btBack, &QToolButton::clicked, this, &ReaderWindow::goBack);
  connect(m_ui->btFoward, &QToolButton::clicked, this, &ReaderWindow::goForward);
  connect(m_ui->btNote, &QToolButton::clicked, this, &ReaderWindow::toggleNote);
  connect(m_ui->Editor, &ReaderTextEdit::urlClicked, this, &ReaderWindow::followLink);
  connect(m_ui->RelatedTV, &QTreeWidget::itemClicked, this, &ReaderWindow::goToRelatedItem);
  connect(m_ui->clsTV, &QTreeWidget::itemClicked, this, &ReaderWindow::goToCategoryEntry);

  // The bookmark menu: its slot captions are item titles, so "&" is shown
  // as it is rather than taken as an accelerator mark.
  m_bookmarkMenu = new QMenu(this);
  m_bookmarkMenu->addAction(QStringLiteral("Toggle Bookmark"), this, &ReaderWindow::toggleBookmark);
  m_bookmarkMenu->addAction(QStringLiteral("Clear All Bookmarks"), this,
                            &ReaderWindow::clearAllBookmarks);
  m_bookmarkMenu->addSeparator();
  // One hidden action per slot; fillBookmarks sets their captions and visibility. Each lambda
  // captures its slot number k by value.
  for (int k = 0; k < cr::kBookmarkSlots; ++k) {
    QAction* entry = m_bookmarkMenu->addAction(QStringLiteral("."));
    entry->setObjectName(QStringLiteral("N%1").arg(k) + QLatin1Char('1'));
    entry->setVisible(false);
    connect(entry, &QAction::triggered, this, [this, k] { goToBookmark(k); });
    m_slotActions.push_back(entry);
  }
  connect(m_ui->btBKM, &QToolButton::clicked, this, [this] {
    // The menu opens one pixel below the button's bottom edge.
    m_bookmarkMenu->popup(m_ui->btBKM->mapToGlobal(QPoint(0, m_ui->btBKM->height() + 1)));
  });

  auto* attPP = new QMenu(this);
  attPP->addAction(QStringLiteral("View Attachment"), this, &ReaderWindow::viewAttachment);
  attPP->addAction(QStringLiteral("Open With Specified Program ..."), this,
                   &ReaderWindow::openAttachmentWith);
  attPP->addAction(QStringLiteral("Save as ..."), this, &ReaderWindow::saveAttachmentAs);
  attPP->addAction(QStringLiteral("Export All Attachments"), this,
                   &ReaderWindow::exportAllAttachments);
  m_ui->attLV->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_ui->attLV, &QWidget::customContextMenuRequested, this,
          [this, attPP](const QPoint& at) { attPP->popup(m_ui->attLV->viewport()->mapToGlobal(at)); });

  // Six status panels: title, database path, web site, version, date and time, in that order.
  const int panelWidths[] = {80, 300, 300, 110, 130, 50};
  for (int i = 0; i < 6; ++i) {
    auto* panel = new QLabel(this);
    panel->setMinimumWidth(panelWidths[i]);
    m_ui->SB->addWidget(panel);
    m_panels.push_back(panel);
  }
  m_panels[0]->setText(QString::fromLatin1(cr::kReaderTitle));
  m_panels[2]->setText(WebSite());
  // The event filter makes the site panel act as a link.
  m_panels[2]->installEventFilter(this);
  m_panels[3]->setText(QStringLiteral("Version:") + Q(core::util::ProgramVersion(true)));
  // The date is "yyyy-MM-dd " in the C locale, followed by the weekday name in the user's locale.
  m_panels[4]->setText(QLocale::c().toString(QDate::currentDate(), QStringLiteral("yyyy-MM-dd ")) +
                       QLocale().toString(QDate::currentDate(), QStringLiteral("dddd")));
  m_panels[5]->setText(QLocale().toString(QTime::currentTime(), QLocale::ShortFormat));
  // A panel is at least as wide as its text needs in the font in use.
  for (QLabel* panel : m_panels) {
    // For example, a minimum of 110 with text needing 140 becomes 148.
    panel->setMinimumWidth(std::max(panel->minimumWidth(), panel->sizeHint().width() + 8));
  }

  auto* timer = new QTimer(this);
  // Fires each second to refresh the clock. After 60000 one-second ticks the working set is
  // trimmed and the count starts again.
  connect(timer, &QTimer::timeout, this, [this] {
    m_panels[5]->setText(QLocale().toString(QTime::currentTime(), QLocale::ShortFormat));
    if (++m_ticks >= 60000) {
      m_ticks = 0;
      core::util::TrimWorkingSet();
    }
  });
  timer->start(1000);
}

bool ReaderWindow::eventFilter(QObject* watched, QEvent* event) {
  // value(2) gives null when the panel is missing, so nothing matches then.
  if (watched == m_panels.value(2)) {
    // Read on each event: while the site is empty the arrow shows and presses pass on to the base
    // filter. A press that opens the site is consumed.
    const QString site = WebSite();
    if (event->type() == QEvent::Enter) {
      m_panels[2]->setCursor(site.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    } else if (event->type() == QEvent::MouseButtonPress && !site.isEmpty()) {
      core::util::ShellOpen(site.toStdString());
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---- Opening and closing -------------------------------------------------------

void ReaderWindow::openAtStart(const cr::ReaderArguments& args) {
  // A handed-over exe database is used before open_file, and only when its file exists; if it
  // does, open_file is not tried.
  const std::string exe = cr::HandedOverExeDatabase(args);
  if (!exe.empty() && core::platform::FileExists(exe)) {
    const cr::ReaderOpenStatus status =
        m_session.OpenExeDatabase(exe, core::util::TempFolder(), *m_prompter);
    // The path is shown even when opening fails; showOpened sets it again on success.
    m_panels[1]->setText(Q(exe));
    if (status == cr::ReaderOpenStatus::kExtractFailed) m_prompter->Error(m_session.error());
    showOpened(status, exe);
    return;
  }
  if (!args.open_file.empty()) {
    const cr::ReaderOpenStatus status = m_session.OpenDatabase(args.open_file, *m_prompter);
    showOpened(status, args.open_file);
  }
}

void ReaderWindow::chooseDatabase() {
  // Unsaved edits must be written first; if that fails, the open database stays as it is. It is
  // closed before the dialog, so cancelling leaves no database open.
  if (!commitPending()) return;
  closeDatabase(true);
  const std::string path = m_dialogs->openDatabase(core::util::ReaderRememberedFolder());
  if (path.empty() || !core::platform::FileExists(path)) return;
  const cr::ReaderOpenStatus status = m_session.OpenDatabase(path, *m_prompter);
  // The folder is remembered for every status except kRefused.
  if (status != cr::ReaderOpenStatus::kRefused) core::util::ReaderRememberFolder(path);
  showOpened(status, path);
}

void ReaderWindow::showOpened(cr::ReaderOpenStatus status, const std::string& shownPath) {
  // Only kOpened shows a tree; every other status leaves the window empty.
  if (status != cr::ReaderOpenStatus::kOpened) return;
  m_model->setTree(&m_session.tree());
  m_panels[1]->setText(Q(shownPath));
  fillBookmarks();
}

void ReaderWindow::closeDatabase(bool interactive) {
  // The model lets go of the tree before the session closes it, so the view holds no node pointers
  // into a closed tree. The pointers kept here are cleared for the same reason.
  m_model->setTree(nullptr);
  m_shown = nullptr;
  m_shownCategory = -1;
  m_lastJump = nullptr;
  const cr::ReaderCloseResult result = m_session.Close();
  clearContent();
  m_panels[1]->clear();
  fillBookmarks();
  // A failed close is reported only when interactive; the destructor passes false.
  if (result.failed && interactive) m_prompter->Error(result.error);
}

void ReaderWindow::clearContent() {
  m_ui->Editor->clear();
  // The editor is made writable again; showItem sets read-only per item.
  m_ui->Editor->setReadOnly(false);
  m_ui->Editor->document()->setModified(false);
  m_ui->contentStack->setCurrentWidget(m_ui->Editor);
  m_ui->bfEditor->clear();
  m_ui->bfEditor->document()->setModified(false);
  m_ui->bfEditor->hide();
  m_ui->btNote->setChecked(false);
  m_ui->web->clear();
  m_ui->img->clear();
  m_ui->RelatedTV->clear();
  m_ui->RelatedPnl->hide();
  m_ui->clsTV->clear();
  m_ui->clsPnl->hide();
  m_ui->attLV->clear();
  m_ui->attLV->hide();
}

void ReaderWindow::closeEvent(QCloseEvent* event) {
  // A failed commit cancels the close, so the window stays open with the edit kept.
  if (!commitPending()) {
    event->ignore();
    return;
  }
  core::util::SetReaderCurrent("");
  closeDatabase(true);
  event->accept();
}

// ---- Leaving and showing items ---------------------------------------------------

bool ReaderWindow::selectNode(const TreeNode* node) {
  // Goes through the view, so the guarded selection model decides. The result is true only when
  // the node is now the shown one, either newly shown or already shown.
  if (!node) return false;
  const QModelIndex index = m_model->indexOf(node);
  m_ui->TreeView->setCurrentIndex(index);
  m_ui->TreeView->scrollTo(index);
  return m_shown == node;
}

bool ReaderWindow::commitPending() {
  // With no item shown or no database open there is nothing to write.
  if (!m_shown || !m_session.is_open()) return true;
  // A write that fails is reported and keeps the edit (the document stays
  // modified): the item is not left and the window does not close.
  QTextDocument* note = m_ui->bfEditor->document();
  if (note->isModified()) {
    // The note is written before the text. Any failure returns before the modified flag is
    // cleared, so the edit is kept and offered again.
    switch (m_session.CommitNote(StoredRichText(m_ui->bfEditor))) {
      case cr::CommitResult::kWritten:
        break;
      case cr::CommitResult::kTooLarge:
        m_prompter->Error(cr::kNoteTooLarge);
        return false;
      case cr::CommitResult::kFailed:
        m_prompter->Error("The note was not saved. " + m_session.commit_error());
        return false;
    }
    note->setModified(false);
  }
  // A category keeps its member list where text items keep their text, so
  // the text view never writes into one.
  QTextDocument* text = m_ui->Editor->document();
  const core::storage::ItemRecord& record = m_session.current();
  // Only a non-category item with a text extension writes its text. For any other item the flag
  // below is cleared and the editor's text is not written.
  if (text->isModified() && !record.is_category() &&
      cr::IsReaderTextExtension(record.extension()) &&
      m_session.CommitText(StoredRichText(m_ui->Editor)) == cr::CommitResult::kFailed) {
    m_prompter->Error("The text was not saved. " + m_session.commit_error());
    return false;
  }
  text->setModified(false);
  return true;
}

bool ReaderWindow::mayLeaveItem(const TreeNode* target) {
  // No target or no open database lets any change through.
  if (!target || !m_session.is_open()) return true;
  // The recycle bin can never become the current item.
  if (m_session.IsRecycleBin(*target)) return false;
  if (!commitPending()) return false;
  // Only items with a password are checked; a wrong or cancelled password refuses the change.
  if (m_session.HasItemPassword(*target) && !m_session.CheckItemPassword(target, *m_prompter)) {
    return false;
  }
  m_ui->attLV->clear();
  return true;
}

void ReaderWindow::showItem(const TreeNode* node) {
  // m_shown is set and the session reads the node's record before anything below reads
  // m_session.current().
  m_shown = node;
  m_session.ReadCurrent(*node);
  m_ui->attLV->clear();
  if (m_ui->TreeView->isVisible()) m_ui->TreeView->setFocus();
  const core::storage::ItemRecord& record = m_session.current();

  // Attachments show only outside the categories branch and only when the record has a list
  // offset.
  const bool attachments = !cr::InCategoriesBranch(*node) && record.list_offset() > 0;
  m_ui->attLV->setVisible(attachments);
  if (attachments) fillAttachments();
  showNote();
  showRelated();

  if (record.is_category() && record.item_id() > 0) {
    m_ui->clsPnl->show();
    m_ui->Editor->setReadOnly(true);
    // The member list is refilled only for a different category, so returning to the same one
    // keeps its list and the last jump.
    if (m_shownCategory != record.item_id()) {
      fillCategory();
      m_shownCategory = record.item_id();
    }
    return;
  }
  m_ui->clsPnl->hide();

  const std::string extension = record.extension();
  // The page is chosen by the item's extension.
  switch (cr::ReaderItemKind(extension)) {
    case cr::ReaderKind::kText:
      showText();
      break;
    case cr::ReaderKind::kWeb:
      showWeb(extension);
      break;
    case cr::ReaderKind::kPicture:
      showPicture(extension);
      break;
    case cr::ReaderKind::kOffice:
    case cr::ReaderKind::kOther: {
      m_ui->contentStack->setCurrentWidget(m_ui->Editor);
      m_ui->Editor->clear();
      m_ui->Editor->setReadOnly(true);
      // An Office document shows the text kept for search; the original
      // opens with its program when the item is activated (Enter or a
      // double click in the tree). Without kept text it opens at once.
      std::string text;
      // Kept text is shown read-only. Without it, an Office item opens at once; any other item
      // opens only if it has content and a class key exists for its lower-case extension.
      if (record.extracted_text_size() > 0 &&
          m_session.store().ReadBlock(record.aux_offset(), record.extracted_text_size(), true,
                                      &text)) {
        m_ui->Editor->setPlainText(Q(text));
      } else if (cr::ReaderItemKind(extension) == cr::ReaderKind::kOffice ||
                 (record.content_size() != 0 &&
                  core::util::ClassKeyExists(core::util::ToLowerAscii(extension)))) {
        openWithShell(extension);
      }
      // Cleared so the shown text is never taken for a user edit.
      m_ui->Editor->document()->setModified(false);
      break;
    }
  }
}

void ReaderWindow::showNote() {
  std::string note;
  // An item without a note starts from an empty one, never from the note
  // of the item shown before.
  const bool has = m_session.ReadNote(&note);
  if (has) {
    // A note is loaded with no title lookup, so its internal links are not remarked.
    LoadRichText(m_ui->bfEditor, note, {});
  } else {
    m_ui->bfEditor->clear();
    m_ui->bfEditor->document()->setModified(false);
  }
  m_ui->bfEditor->setVisible(has);
  m_ui->btNote->setChecked(has);
}

void ReaderWindow::toggleNote(bool down) {
  // Hiding keeps the note's text and modified flag; commitPending still writes it.
  m_ui->bfEditor->setVisible(down);
  if (down) m_ui->bfEditor->setFocus();
}

void ReaderWindow::showText() {
  m_ui->contentStack->setCurrentWidget(m_ui->Editor);
  m_ui->Editor->clear();
  const TreeNode* node = m_shown;
  // A node with item id 0 is read-only.
  m_ui->Editor->setReadOnly(node->item_id == 0);
  std::string content;
  if (m_session.current().content_size() != 0 && m_session.ReadContent(&content)) {
    const core::database::ItemTree& tree = m_session.tree();
    // Internal link ids are looked up in the open tree for their titles. For example, id
    // 4294967296 is out of int32 range and rejected before the cast; an unknown id gives no title
    // too.
    LoadRichText(m_ui->Editor, content, [&tree](int64_t id) -> std::optional<std::string> {
      if (id < INT32_MIN || id > INT32_MAX) return std::nullopt;
      const TreeNode* found = tree.FindById(static_cast<int32_t>(id));
      if (!found) return std::nullopt;
      return found->title;
    });
  }
  m_ui->Editor->document()->setModified(false);
}

void ReaderWindow::showWeb(const std::string& extension) {
  m_ui->contentStack->setCurrentWidget(m_ui->wbPnl);
  m_ui->web->clear();
  m_ui->web->show();
  // A page from the item shown before is hidden and blanked so it can't show under this one.
  if (m_page) {
    m_page->hide();
    m_page->setUrl(QUrl(QStringLiteral("about:blank")));
  }
  const std::string temp = core::util::TempFolder();
  if (temp.empty()) return;
  const core::storage::ItemRecord& record = m_session.current();
  const std::string file = cr::TempContentPath(temp, extension);
  std::string content;
  const bool written = record.content_size() != 0 && m_session.ReadContent(&content) &&
                       cr::WriteContentFile(file, content);
  // Attachments are written into the same temp folder even when the content was not written.
  if (record.list_size() > 0) cr::WriteAllAttachments(m_session.store(), record, temp);
  // Without its own file the view stays blank rather than showing the file
  // another item left under the same name.
  if (!written) return;
  const std::string lower = core::util::ToLowerAscii(extension);
  const QUrl url = QUrl::fromLocalFile(Q(file));
  // These extensions go to the browser engine, made once and kept for later pages.
  if (lower == ".htm" || lower == ".html" || lower == ".shtml" || lower == ".htt" ||
      lower == ".asp" || lower == ".php" || lower == ".mht") {
    // Web pages and web archives show in the browser engine, made when the
    // first one is shown. A stored page is trusted as a file from disk:
    // its scripts do not run and it cannot read other local files.
    if (!m_page) {
      m_page = new QWebEngineView(m_ui->wbPnl);
      QWebEngineSettings* settings = m_page->settings();
      settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
      settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
      m_ui->wbPnl->layout()->addWidget(m_page);
    }
    m_ui->web->hide();
    m_page->show();
    m_page->setUrl(url);
    return;
  } else if (lower == ".gif") {
    // GIFs show through an img tag that points at the temp file, with the address HTML-escaped.
    m_ui->web->setHtml(QStringLiteral("<img src=\"%1\">").arg(url.toString().toHtmlEscaped()));
  } else if (lower == ".url") {
    // An Internet shortcut: its "URL=" line, or the address alone.
    std::string address = core::util::TrimBlanks(content);
    // The last "URL=" line wins. A content with the line "URL= a " gives "a"; with no such line,
    // the whole trimmed content is the address.
    for (const std::string& line : core::util::SplitLines(content)) {
      if (core::util::StartsWithNoCase(line, "URL=")) address = core::util::TrimBlanks(line.substr(4));
    }
    const QString shown = Q(address).toHtmlEscaped();
    m_ui->web->setHtml(QStringLiteral("<p><a href=\"%1\">%1</a></p>").arg(shown));
  } else if (lower == ".pdf" || lower == ".ppt") {
    // PDF and PowerPoint files open in their own program from the temp file; the view stays blank.
    core::util::ShellOpen(file);
  } else {
    // Any other extension shows its content as plain text through DisplayText.
    m_ui->web->setPlainText(Q(core::util::DisplayText(content)));
  }
}

void ReaderWindow::showPicture(const std::string& extension) {
  m_ui->contentStack->setCurrentWidget(m_ui->picPnl);
  m_ui->img->clear();
  std::string content;
  // If the read fails, the picture page stays empty.
  if (!m_session.ReadContent(&content)) return;
  // Every format the picture plugins read is shown here (the decoder is
  // chosen by the content, so a misnamed picture shows too); metafiles,
  // which they cannot read, go to their own program. A damaged picture
  // shows nothing.
  QImage image;
  // fromRawData wraps content without copying it; content outlives the call.
  if (image.loadFromData(QByteArray::fromRawData(content.data(), static_cast<int>(content.size())))) {
    m_ui->img->setPixmap(QPixmap::fromImage(image));
    m_ui->img->adjustSize();
    return;
  }
  const std::string lower = core::util::ToLowerAscii(extension);
  if (lower == ".emf" || lower == ".wmf") openWithShell(extension);
}

void ReaderWindow::openWithShell(const std::string& extension) {
  std::string content;
  const std::string temp = core::util::TempFolder();
  // Nothing happens without a temp folder or readable content; the file is named from the
  // extension, as in showWeb.
  if (temp.empty() || !m_session.ReadContent(&content)) return;
  const std::string file = cr::TempContentPath(temp, extension);
  if (cr::WriteContentFile(file, content)) core::util::ShellOpen(file);
}

// ---- Lists -------------------------------------------------------------------------

void ReaderWindow::showRelated() {
  m_ui->RelatedTV->clear();
  const core::storage::ItemRecord& record = m_session.current();
  // The panel shows only when the record has related ids.
  m_ui->RelatedPnl->setVisible(record.related_ids_size() > 0);
  if (record.related_ids_size() <= 0) return;
  std::vector<cr::ReaderEntry> entries;
  cr::ReadRelatedEntries(m_session.store(), record, &entries);
  const QIcon icon = m_model->icons()[cr::kIconItemSelected];
  QVector<QTreeWidgetItem*> parents;  // the last entry at each depth
  for (const cr::ReaderEntry& entry : entries) {
    // Depth is clamped to the number of open parents and the list is cut back to that many
    // ancestors. For example, depths 0, 2, 1 make the second entry a child of the first and the
    // third its sibling.
    const int depth = std::min<int>(entry.depth, static_cast<int>(parents.size()));
    parents.resize(depth);
    auto* item = depth == 0 ? new QTreeWidgetItem(m_ui->RelatedTV)
                            : new QTreeWidgetItem(parents.back());
    item->setText(0, Q(entry.title));
    item->setIcon(0, icon);
    item->setData(0, kRefRole, entry.ref);
    parents.push_back(item);
  }
  m_ui->RelatedTV->expandAll();
}

void ReaderWindow::goToRelatedItem(QTreeWidgetItem* item) {
  if (!item || !m_session.is_open()) return;
  // Related rows carry item ids. A missing item is reported once and its row removed.
  const TreeNode* node = m_session.tree().FindById(item->data(0, kRefRole).toInt());
  if (node) {
    selectNode(node);
    return;
  }
  m_prompter->Inform(cr::kItemAlreadyDeleted);
  delete item;
}

void ReaderWindow::fillCategory() {
  m_ui->clsTV->clear();
  // The old rows are deleted by clear(), so the last-jump pointer is dropped with them.
  m_lastJump = nullptr;
  // With no member list offset, the list stays empty.
  if (m_session.current().content_offset() <= 0) return;
  WaitCursor wait;
  const std::vector<cr::ReaderEntry> entries =
      cr::ReadCategoryEntries(m_session.store(), m_session.tree(), m_session.current(), [] {
        // Paints run while members are read, but user input is held back.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      });
  const QIcon icon = m_model->icons()[cr::kIconItemSelected];
  for (const cr::ReaderEntry& entry : entries) {
    auto* item = new QTreeWidgetItem(m_ui->clsTV);
    item->setText(0, Q(entry.title));
    item->setIcon(0, icon);
    item->setData(0, kRefRole, entry.ref);
  }
}

void ReaderWindow::goToCategoryEntry(QTreeWidgetItem* item) {
  // Clicking the entry last jumped to does nothing again. Category rows carry record offsets.
  if (!item || item == m_lastJump || !m_session.is_open()) return;
  m_lastJump = item;
  const TreeNode* node = m_session.tree().FindByOffset(item->data(0, kRefRole).toInt());
  if (node) {
    selectNode(node);
    return;
  }
  m_prompter->Inform(cr::kItemAlreadyDeleted);
  // Reset before the row is deleted so the pointer never names a deleted row.
  m_lastJump = nullptr;
  delete item;
}

void ReaderWindow::fillAttachments() {
  const core::storage::ItemRecord& record = m_session.current();
  if (!cr::HasAttachmentList(record)) return;
  std::vector<cr::AttachmentRow> rows;
  // A read failure is reported, and the list is left without any rows.
  if (!cr::ReadAttachmentRows(m_session.store(), record, &rows)) {
    m_prompter->Inform(cr::kReadingDataError);
    return;
  }
  for (const cr::AttachmentRow& row : rows) {
    auto* item = new QTreeWidgetItem(m_ui->attLV);
    item->setText(0, Q(row.name));
    item->setText(1, Q(row.extension));
    item->setText(2, QString::number(row.data_size));
    item->setText(3, DateTimeText(row.created));
    item->setText(4, DateTimeText(row.modified));
    item->setData(0, kRefRole, row.record_offset);
  }
}

int32_t ReaderWindow::selectedAttachment() const {
  const QTreeWidgetItem* item = m_ui->attLV->currentItem();
  // 0 means no attachment: the current row must also be selected.
  return item && item->isSelected() ? item->data(0, kRefRole).toInt() : 0;
}

void ReaderWindow::viewAttachment() {
  std::string data, extension;
  const int32_t offset = selectedAttachment();
  // Beeps when nothing is selected or the data can't be read. It returns silently without a temp
  // folder or without a class key for the extension.
  if (offset == 0 || !cr::ReadAttachmentData(m_session.store(), offset, &data, &extension)) {
    m_prompter->Beep();
    return;
  }
  const std::string temp = core::util::TempFolder();
  if (temp.empty() || !core::util::ClassKeyExists(core::util::ToLowerAscii(extension))) return;
  const std::string file = cr::TempContentPath(temp, extension);
  if (cr::WriteContentFile(file, data)) core::util::ShellOpen(file);
}

void ReaderWindow::openAttachmentWith() {
  const int32_t offset = selectedAttachment();
  if (offset == 0) {
    m_prompter->Beep();
    return;
  }
  const std::string program = m_dialogs->chooseProgram(core::util::ReaderRememberedFolder());
  if (program.empty() || !core::platform::FileExists(program)) return;
  // The program's folder is remembered before the data is read.
  core::util::ReaderRememberFolder(program);
  std::string data, extension;
  if (!cr::ReadAttachmentData(m_session.store(), offset, &data, &extension)) {
    m_prompter->Beep();
    return;
  }
  const std::string temp = core::util::TempFolder();
  if (temp.empty()) return;
  const std::string file = cr::TempContentPath(temp, extension);
  if (cr::WriteContentFile(file, data)) core::util::StartProgramWith(program, file);
}

void ReaderWindow::saveAttachmentAs() {
  const int32_t offset = selectedAttachment();
  if (offset == 0) {
    m_prompter->Beep();
    return;
  }
  const QTreeWidgetItem* row = m_ui->attLV->currentItem();
  // The extension and name come from the row's columns 1 and 0; the proposal is the remembered
  // folder plus a safe name built from them.
  const std::string extension = row->text(1).toStdString();
  const std::string proposal = core::util::ReaderRememberedFolder() +
                               cr::SafeFileName(row->text(0).toStdString(), extension);
  // The path is kept in its own letter case: this file system tells "A"
  // from "a".
  const std::string path =
      core::util::TrimBlanks(m_dialogs->saveAttachment(proposal, extension));
  if (path.empty()) return;
  // An existing file is overwritten only after an explicit Yes.
  if (core::platform::FileExists(path) &&
      m_prompter->Ask(kOverwriteQuestion) != core::platform::Answer::kYes) {
    return;
  }
  std::string data, stored_extension;
  if (!cr::ReadAttachmentData(m_session.store(), offset, &data, &stored_extension)) {
    m_prompter->Beep();
    return;
  }
  // The folder is remembered only after a successful write.
  if (cr::WriteContentFile(path, data)) core::util::ReaderRememberFolder(path);
}

void ReaderWindow::exportAllAttachments() {
  // With no item shown there is nothing to export, so it beeps.
  if (!m_shown) {
    m_prompter->Beep();
    return;
  }
  const std::string folder = m_dialogs->chooseFolder(kExportAllTitle);
  if (folder.empty() || !core::util::FolderExists(folder)) return;
  // Existing files are asked about; names used twice are numbered.
  const core::platform::FolderExportReport report = cr::ExportAllAttachments(
      m_session.store(), m_session.current(), core::util::IncludeBackslash(folder), *m_prompter);
  if (!report.failed.empty()) {
    std::string names;
    // Names are joined with ", ": failed {a, b} gives "a, b".
    for (const std::string& name : report.failed) names += (names.empty() ? "" : ", ") + name;
    m_prompter->Error("These attachments were not written: " + names + "\n" + report.error);
  }
}

// ---- Navigation, links, bookmarks ----------------------------------------------

void ReaderWindow::goBack() {
  if (!m_session.is_open() || !m_shown) return;
  // Steps to the previous node by absolute index; at index 0 nothing moves.
  const int at = m_session.tree().AbsoluteIndex(m_shown);
  if (at > 0) selectNode(m_session.tree().NodeAt(at - 1));
}

void ReaderWindow::goForward() {
  if (!m_session.is_open() || !m_shown) return;
  // At the last node NextInOrder is handed to selectNode, which returns false on null.
  selectNode(core::database::ItemTree::NextInOrder(m_shown));
}

void ReaderWindow::followLink(const QString& text) {
  const cr::ReaderLinkAction action = cr::ReaderLinkClick(text.toStdString());
  switch (action.kind) {
    case cr::ReaderLinkAction::Kind::kNone:
      break;
    case cr::ReaderLinkAction::Kind::kOpen:
      core::util::ShellOpen(action.target);
      break;
    case cr::ReaderLinkAction::Kind::kSelectItem:
      if (m_session.is_open()) {
        // item_id is narrowed to int32 for the tree lookup; an unknown id leaves the selection as
        // it is.
        selectNode(m_session.tree().FindById(static_cast<int32_t>(action.item_id)));
      }
      break;
  }
}

void ReaderWindow::fillBookmarks() {
  for (int k = 0; k < cr::kBookmarkSlots; ++k) {
    QString caption = Q(m_session.bookmarks().slot(k).caption);
    // "&" is doubled so a title shows as it is: "A&B" becomes "A&&B".
    m_slotActions[k]->setText(caption.replace(QLatin1Char('&'), QStringLiteral("&&")));
    m_slotActions[k]->setVisible(m_session.bookmarks().Visible(k));
  }
}

void ReaderWindow::toggleBookmark() {
  if (!m_session.is_open() || !m_shown) {
    m_prompter->Beep();
    return;
  }
  // A failure is reported, and the menu is refilled either way.
  if (core::Status s = m_session.ToggleBookmark(*m_shown); !s.ok()) {
    m_prompter->ReportFailure(core::kOperationFailure, s);
  }
  fillBookmarks();
}

void ReaderWindow::clearAllBookmarks() {
  if (!m_session.is_open()) {
    m_prompter->Beep();
    return;
  }
  if (core::Status s = m_session.ClearBookmarks(); !s.ok()) {
    m_prompter->ReportFailure(core::kOperationFailure, s);
  }
  fillBookmarks();
}

void ReaderWindow::goToBookmark(int slot) {
  if (!m_session.is_open() || slot < 0 || slot >= cr::kBookmarkSlots) return;
  const int32_t id = m_session.bookmarks().slot(slot).tag;
  // Only non-negative tags are looked up; selectNode ignores an id not in the tree.
  if (id >= 0) selectNode(m_session.tree().FindById(id));
}

// ---- Accessors ---------------------------------------------------------------------

QTreeView* ReaderWindow::treeView() const { return m_ui->TreeView; }
ReaderTextEdit* ReaderWindow::editor() const { return m_ui->Editor; }
ReaderTextEdit* ReaderWindow::noteEditor() const { return m_ui->bfEditor; }
QTextBrowser* ReaderWindow::webView() const { return m_ui->web; }
QLabel* ReaderWindow::picture() const { return m_ui->img; }
QTreeWidget* ReaderWindow::relatedList() const { return m_ui->RelatedTV; }
QTreeWidget* ReaderWindow::categoryList() const { return m_ui->clsTV; }
QTreeWidget* ReaderWindow::attachmentList() const { return m_ui->attLV; }
QWidget* ReaderWindow::shownContent() const { return m_ui->contentStack->currentWidget(); }
QString ReaderWindow::statusText(int panel) const { return m_panels.value(panel)->text(); }

}  // namespace ui::reader
