// page_capture_window.cc

#include "ui/capture/page_capture_window.h"

#include <ctime>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "core/capture/capture_address.h"
#include "core/capture/page_addresses.h"
#include "core/platform/temp_folder.h"
#include "ui/capture/file_fetcher.h"
#include "ui/window/common_dialogs.h"
#include "ui/window/database_window.h"

namespace ui {

using core::capture::CapturedItem;

namespace {

// The "src" values of the page's elements in document order, as written
// (relative ones stay relative and are left out of the lists).
constexpr char kSourcesScript[] =
    "Array.prototype.map.call(document.querySelectorAll('[src]'),"
    " function (e) { return e.getAttribute('src'); })";
// A picture of a page is at most this many pixels wide and high: larger
// surfaces fail in the graphics stack.
constexpr int kLargestPictureSide = 16000;
// The wait after a load before the page is read, letting its own scripts
// finish what they do on load.
constexpr int kSettleMs = 298;

// Converts UTF-8 text from the core layer into a QString.
QString q(const std::string& text) { return QString::fromStdString(text); }

QPushButton* button(const QString& text, const QString& name) {
  auto* b = new QPushButton(text);
  b->setObjectName(name);
  return b;
}

}  // namespace

PageCaptureWindow::PageCaptureWindow(DatabaseWindow* form)
    : QWidget(form, Qt::Window), m_form(form) {
  // Closing deletes the window, which also clears the single-window pointer in page_capture.cc.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("PageCaptureWindow"));
  setWindowTitle(QStringLiteral("Save Current Page"));
  resize(900, 650);

  // A private profile that keeps nothing on disk: a captured page leaves
  // no cookies or cache behind.
  m_profile = new QWebEngineProfile(this);
  // Files fetched for the lists and the preview send the same user agent as the engine's page
  // loads.
  m_fetcher = new FileFetcher(m_profile->httpUserAgent(), this);
  m_loadTimer = new QTimer(this);
  m_loadTimer->setSingleShot(true);
  // m_timedOut is set before stopping so the delayed reason in loadEnded reports the time-out.
  // Only the first end of a load counts, because loadEnded returns once m_loading is false.
  connect(m_loadTimer, &QTimer::timeout, this, [this] {
    m_timedOut = true;
    m_view->stop();
    loadEnded(false, QString());
  });

  m_view = new QWebEngineView;
  m_view->setObjectName(QStringLiteral("CaptureView"));
  // The page's parent is the view and the profile's parent is this window, which is why the
  // destructor deletes the view first.
  auto* page = new QWebEnginePage(m_profile, m_view);
  // A live page runs as in a browser, but reaches no local file and opens
  // no windows or plugins.
  QWebEngineSettings* settings = page->settings();
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
  settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
  m_view->setPage(page);
  connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
    // A load start is ignored. The other statuses end the load: an HTTP error becomes, for
    // example, "the server answered 404", and any other failure uses the engine's own error text.
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) return;
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
      loadEnded(true, QString());
    } else if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
      loadEnded(false, QStringLiteral("the server answered %1").arg(info.errorCode()));
    } else {
      loadEnded(false, info.errorString());
    }
  });
  connect(page, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
    // Titles that arrive before readPage has finished are dropped. The tab gate uses a non-empty
    // title to mean the page was read, so these early titles must not open it.
    if (m_loaded) m_titleEdit->setText(title);
  });
  connect(m_profile, &QWebEngineProfile::downloadRequested, this,
          [this](QWebEngineDownloadRequest* request) {
            // The MHTML save that saveArchive starts is accepted here. Every other download means
            // the address gave a file: its type is kept for loadEnded's message, and the download
            // is cancelled.
            if (request->isSavePageDownload()) return request->accept();
            // The address gives a file rather than a page: not fetched here.
            m_notWebPage = request->mimeType().isEmpty() ? QStringLiteral("a file")
                                                         : request->mimeType();
            request->cancel();
          });

  m_urlEdit = new QLineEdit;
  m_urlEdit->setObjectName(QStringLiteral("URLEdit"));
  m_urlEdit->setPlaceholderText(QStringLiteral("http://..."));
  connect(m_urlEdit, &QLineEdit::returnPressed, this, &PageCaptureWindow::startLoad);
  auto* go = button(QStringLiteral("Go"), QStringLiteral("GoButton"));
  connect(go, &QPushButton::clicked, this, &PageCaptureWindow::startLoad);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("URL")));
  top->addWidget(m_urlEdit, 1);
  top->addWidget(go);

  m_tabs = new QTabWidget;
  m_tabs->setObjectName(QStringLiteral("PG"));
  m_tabs->addTab(buildPageTab(), QStringLiteral("Save Whole Page"));
  m_tabs->addTab(buildTextTab(), QStringLiteral("Save Text"));
  m_tabs->addTab(buildListTab(ListKind::kPictures), QStringLiteral("Save Images"));
  m_tabs->addTab(buildListTab(ListKind::kFlashes), QStringLiteral("Save Flashes"));
  m_tabs->addTab(buildListTab(ListKind::kOthers), QStringLiteral("Save Other Items"));
  // Returning to the first tab resets the choice to "Save as Web Page". Any other tab with no
  // title yet sends the user back to tab 0. That switch comes back into this handler with index 0
  // and resets the choice as well.
  connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
    if (index == 0) {
      m_asWebPage->setChecked(true);
      return;
    }
    // The other tabs show what the loaded page holds.
    if (m_titleEdit->text().isEmpty()) {
      m_tabs->setCurrentIndex(0);
      setStatus(QStringLiteral("It is loading ..."));
      beep();
    }
  });

  m_status = new QLabel;
  m_status->setObjectName(QStringLiteral("CaptureStatus"));
  m_status->setWordWrap(true);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(m_tabs, 1);
  layout->addWidget(m_status);
}

// m_view owns the page. Deleting it here runs before QObject deletes this window's children, the
// profile among them.
PageCaptureWindow::~PageCaptureWindow() {
  // The page must go before its profile.
  delete m_view;
}

QWidget* PageCaptureWindow::buildPageTab() {
  auto* tab = new QWidget;
  m_titleEdit = new QLineEdit;
  m_titleEdit->setObjectName(QStringLiteral("ttEdit"));
  m_asWebPage = new QRadioButton(QStringLiteral("Save as Web Page"));
  m_asWebPage->setObjectName(QStringLiteral("htmBox"));
  m_asWebPage->setChecked(true);
  m_asPicture = new QRadioButton(QStringLiteral("Save as Picture"));
  m_asPicture->setObjectName(QStringLiteral("jpgBox"));
  m_asShortcut = new QCheckBox(QStringLiteral("As Shortcut"));
  m_asShortcut->setObjectName(QStringLiteral("lnkBox"));
  m_asChild = new QCheckBox(QStringLiteral("As Child Node"));
  m_asChild->setObjectName(QStringLiteral("subBox"));
  // Picture and shortcut exclude each other. Choosing the picture clears the shortcut, and
  // checking the shortcut selects the web page radio, which unchecks the picture because radio
  // buttons sharing a parent are exclusive.
  connect(m_asPicture, &QRadioButton::toggled, this, [this](bool on) {
    if (on) m_asShortcut->setChecked(false);
  });
  connect(m_asShortcut, &QCheckBox::toggled, this, [this](bool on) {
    if (on) m_asWebPage->setChecked(true);
  });
  connect(m_asChild, &QCheckBox::toggled, this, [this](bool on) {
    // A child needs a parent: the box cannot stay checked while the database window has no
    // selected node or is gone.
    if (on && (!m_form || !m_form->selectedNode())) {
      beep();
      m_asChild->setChecked(false);
    }
  });
  m_saveButton = button(QStringLiteral("Save"), QStringLiteral("SaveButton"));
  connect(m_saveButton, &QPushButton::clicked, this, &PageCaptureWindow::savePage);
  auto* refresh = button(QStringLiteral("Refresh"), QStringLiteral("RefreshButton"));
  connect(refresh, &QPushButton::clicked, this, &PageCaptureWindow::startLoad);
  // Every save button of every tab goes into m_saveButtons, so setBusy can disable them all at
  // once.
  m_saveButtons << m_saveButton;

  auto* row1 = new QHBoxLayout;
  row1->addWidget(new QLabel(QStringLiteral("Title")));
  row1->addWidget(m_titleEdit, 1);
  auto* row2 = new QHBoxLayout;
  row2->addWidget(m_asWebPage);
  row2->addWidget(m_asPicture);
  row2->addWidget(m_asShortcut);
  row2->addWidget(m_asChild);
  row2->addStretch(1);
  row2->addWidget(m_saveButton);
  row2->addWidget(refresh);
  auto* layout = new QVBoxLayout(tab);
  layout->addLayout(row1);
  layout->addLayout(row2);
  // The view sits in this tab's layout. savePicture resizes it for a moment and then reactivates
  // this layout to put it back.
  layout->addWidget(m_view, 1);
  return tab;
}

QWidget* PageCaptureWindow::buildTextTab() {
  auto* tab = new QWidget;
  m_memo = new QPlainTextEdit;
  m_memo->setObjectName(QStringLiteral("Memo1"));
  m_memo->setStyleSheet(QStringLiteral("QPlainTextEdit { padding: 8px 12px; }"));
  m_saveTextButton = button(QStringLiteral("Save Text"), QStringLiteral("SaveTextButton"));
  connect(m_saveTextButton, &QPushButton::clicked, this, &PageCaptureWindow::saveText);
  auto* refresh = button(QStringLiteral("Refresh"), QStringLiteral("RefreshTextButton"));
  connect(refresh, &QPushButton::clicked, this, [this] {
    // Reading the text is asynchronous. The QPointer drops the answer if the memo was deleted
    // first.
    m_view->page()->toPlainText([memo = QPointer<QPlainTextEdit>(m_memo)](const QString& text) {
      if (memo) memo->setPlainText(text);
    });
  });
  m_saveButtons << m_saveTextButton;
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(m_saveTextButton);
  row->addWidget(refresh);
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(m_memo, 1);
  layout->addLayout(row);
  return tab;
}

// All three lists share one builder. The kind decides which members receive the widgets and which
// extras the tab gets; only the picture tab has filters and a preview.
QWidget* PageCaptureWindow::buildListTab(ListKind kind) {
  auto* tab = new QWidget;
  auto* list = new QListWidget;
  auto* counter = new QLabel(QStringLiteral("0/0"));
  auto* save = button(QStringLiteral("Save Checked Items"), QString());
  m_saveButtons << save;
  // The lambdas capture kind, so one saveChecked and one updateCounter serve all three lists.
  connect(save, &QPushButton::clicked, this, [this, kind] { saveChecked(kind); });
  connect(list, &QListWidget::itemChanged, this, [this, kind] { updateCounter(kind); });
  auto* layout = new QVBoxLayout(tab);
  auto* head = new QHBoxLayout;
  switch (kind) {
    case ListKind::kPictures: {
      m_pictures = list;
      m_pictureCounter = counter;
      list->setObjectName(QStringLiteral("tvImg"));
      counter->setObjectName(QStringLiteral("LblSel"));
      save->setObjectName(QStringLiteral("SaveImagesButton"));
      head->addWidget(new QLabel(QStringLiteral("Images:")));
      head->addWidget(counter);
      head->addStretch(1);
      // The order of these boxes must match the bits array in applyPictureFilter, and "All" must
      // stay last, because that code takes m_filters.back() as the All box.
      for (const char* text : {"*.bmp", "*.gif", "*.jpg*.jpeg", "*.png", "All"}) {
        auto* box = new QCheckBox(QString::fromLatin1(text));
        box->setObjectName(QStringLiteral("Filter") + QString::fromLatin1(text));
        m_filters << box;
        head->addWidget(box);
        // clicked, unlike toggled, fires only on a user click, so the setChecked calls inside
        // applyPictureFilter do not call it again.
        connect(box, &QCheckBox::clicked, this, [this, box] { applyPictureFilter(box); });
      }
      m_preview = new QLabel;
      m_preview->setObjectName(QStringLiteral("wbImg"));
      m_preview->setAlignment(Qt::AlignCenter);
      m_preview->setMinimumSize(240, 180);
      m_previewSize = new QLabel(QStringLiteral("Size:"));
      m_previewSize->setObjectName(QStringLiteral("LblSize"));
      connect(list, &QListWidget::itemClicked, this,
              [this](QListWidgetItem* item) { showPreview(item->text()); });
      auto* body = new QHBoxLayout;
      body->addWidget(list, 1);
      auto* side = new QVBoxLayout;
      side->addWidget(m_preview, 1);
      side->addWidget(m_previewSize);
      body->addLayout(side, 1);
      layout->addLayout(head);
      layout->addLayout(body, 1);
      break;
    }
    case ListKind::kFlashes:
      m_flashes = list;
      m_flashCounter = counter;
      list->setObjectName(QStringLiteral("tvFlash"));
      save->setObjectName(QStringLiteral("SaveFlashesButton"));
      head->addWidget(new QLabel(QStringLiteral("Flashs:")));
      head->addWidget(counter);
      head->addStretch(1);
      head->addWidget(new QLabel(QStringLiteral("Flash movies are saved, not played here.")));
      layout->addLayout(head);
      layout->addWidget(list, 1);
      break;
    case ListKind::kOthers:
      m_others = list;
      m_otherCounter = counter;
      list->setObjectName(QStringLiteral("tvOther"));
      save->setObjectName(QStringLiteral("SaveOthersButton"));
      head->addWidget(new QLabel(QStringLiteral("Other items:")));
      head->addWidget(counter);
      head->addStretch(1);
      layout->addLayout(head);
      layout->addWidget(list, 1);
      break;
  }
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(save);
  layout->addLayout(row);
  return tab;
}

// kOthers and any value not listed fall through to m_others. counterOf below follows the same
// pattern.
QListWidget* PageCaptureWindow::listOf(ListKind kind) const {
  switch (kind) {
    case ListKind::kPictures:
      return m_pictures;
    case ListKind::kFlashes:
      return m_flashes;
    case ListKind::kOthers:
      break;
  }
  return m_others;
}

QLabel* PageCaptureWindow::counterOf(ListKind kind) const {
  switch (kind) {
    case ListKind::kPictures:
      return m_pictureCounter;
    case ListKind::kFlashes:
      return m_flashCounter;
    case ListKind::kOthers:
      break;
  }
  return m_otherCounter;
}

void PageCaptureWindow::setLimits(int pageMs, int fileMs, qint64 maxFileBytes) {
  m_pageMs = pageMs;
  m_fileMs = fileMs;
  // The file time-out serves both the fetcher and the archive wait in saveArchive. The page
  // time-out takes effect at the next startLoad.
  m_fetcher->setTimeoutMs(fileMs);
  m_fetcher->setMaxBytes(maxFileBytes);
}

QString PageCaptureWindow::statusText() const { return m_status->text(); }

QWebEnginePage* PageCaptureWindow::page() const { return m_view->page(); }

void PageCaptureWindow::setStatus(const QString& text) { m_status->setText(text); }

// ---- Loading ----------------------------------------------------------------

void PageCaptureWindow::loadAddress(const QString& address) {
  m_urlEdit->setText(address);
  // An empty address starts no load; the user types one and presses Enter, which calls startLoad.
  if (address.isEmpty()) {
    setStatus(QStringLiteral("Type the address of the page to save and press Enter."));
    m_urlEdit->setFocus();
    return;
  }
  startLoad();
}

void PageCaptureWindow::startLoad() {
  const QString text = m_urlEdit->text().trimmed();
  // Only addresses accepted by AsWebAddress load; anything else is refused with a beep and leaves
  // the previous page in place.
  const std::optional<std::string> address = core::capture::AsWebAddress(text.toStdString());
  if (!address) {
    beep();
    setStatus(QStringLiteral("'%1' is not a web address (http:// or https://).").arg(text));
    return;
  }
  m_loaded = false;
  m_timedOut = false;
  // Clearing m_notWebPage keeps a file type seen on a previous page from failing this load.
  m_notWebPage.clear();
  m_titleEdit->clear();
  m_memo->clear();
  // The old title, text and lists go before the load. With an empty title the tab gate shows only
  // the first tab until readPage has run.
  for (QListWidget* list : {m_pictures, m_flashes, m_others}) list->clear();
  m_tabs->setCurrentIndex(0);
  setStatus(QStringLiteral("Loading %1 ...").arg(q(*address)));
  // m_loading must be true before the load starts so that loadEnded accepts the load's end.
  m_loading = true;
  m_loadTimer->start(m_pageMs);
  m_view->load(QUrl(q(*address)));
}

void PageCaptureWindow::loadEnded(bool ok, const QString& why) {
  if (!m_loading) return;  // a navigation inside the page, or one already ended
  m_loading = false;
  m_loadTimer->stop();
  if (!ok || !m_notWebPage.isEmpty()) {
    // An address that gives a file ends its load before the engine offers
    // the file as a download: a moment later the reason is known.
    QTimer::singleShot(150, this, [this, why] {
      // The reasons are ranked: a time-out comes first, then a file address, then the engine's
      // text. For example, with m_pageMs of 30000 the message says "within 30 seconds".
      QString reason = why;
      if (m_timedOut) {
        reason =
            QStringLiteral("it did not finish loading within %1 seconds").arg(m_pageMs / 1000.0);
      } else if (!m_notWebPage.isEmpty()) {
        reason = QStringLiteral("the address gives %1, not a web page").arg(m_notWebPage);
      }
      failLoad(reason);
    });
    return;
  }
  // A moment for the page's own scripts, then its title, text and lists.
  QTimer::singleShot(kSettleMs, this, &PageCaptureWindow::readPage);
}

// m_loaded stays false, so the other tabs stay closed and savePage refuses every save except a
// shortcut.
void PageCaptureWindow::failLoad(const QString& reason) {
  setStatus(QStringLiteral("The page %1 could not be loaded: %2.")
                .arg(m_urlEdit->text().trimmed(), reason));
  beep();
  emit pageReady(false);
}

void PageCaptureWindow::readPage() {
  QWebEnginePage* page = m_view->page();
  QPointer<PageCaptureWindow> self(this);
  // One script returns the content type and every src value. It runs in the application world,
  // apart from the page's own script variables. Each asynchronous callback checks the QPointer in
  // case the window closed.
  page->runJavaScript(
      QStringLiteral("[document.contentType, %1]").arg(QLatin1String(kSourcesScript)),
      QWebEngineScript::ApplicationWorld, [self](const QVariant& answer) {
        if (!self) return;
        const QVariantList parts = answer.toList();
        const QString type = parts.value(0).toString();
        // An empty type is accepted. A type such as "image/png" fails even though the engine
        // reported a successful load.
        if (!type.isEmpty() && type != QLatin1String("text/html") &&
            type != QLatin1String("application/xhtml+xml")) {
          self->failLoad(QStringLiteral("the address gives %1, not a web page").arg(type));
          return;
        }
        self->fillLists(parts.value(1).toStringList());
        self->page()->toPlainText([self](const QString& text) {
          if (!self) return;
          self->m_memo->setPlainText(text);
          // With an empty title the trimmed address is used, so the tab gate always opens after a
          // successful read.
          QString title = self->page()->title();
          if (title.isEmpty()) title = self->m_urlEdit->text().trimmed();
          self->m_titleEdit->setText(title);
          // m_loaded is set only after the text and title are in place, the last step before
          // pageReady(true).
          self->m_loaded = true;
          self->m_saveTextButton->setEnabled(true);
          self->setStatus(QStringLiteral("Loaded %1.").arg(self->page()->url().toString()));
          emit self->pageReady(true);
        });
      });
}

void PageCaptureWindow::fillLists(const QStringList& sources) {
  std::vector<std::string> values;
  for (const QString& source : sources) values.push_back(source.toStdString());
  // The raw src values are turned into addresses and split into the three lists.
  const core::capture::AddressLists lists =
      core::capture::SortAddresses(core::capture::ListedAddresses(values));
  auto fill = [this](ListKind kind, const std::vector<std::string>& addresses) {
    QListWidget* list = listOf(kind);
    // Blocking signals stops each new checkable item from firing itemChanged and recounting. The
    // counter is updated once after the list is filled.
    const QSignalBlocker quiet(list);
    list->clear();
    for (const std::string& address : addresses) {
      auto* item = new QListWidgetItem(q(address), list);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
    }
    updateCounter(kind);
  };
  fill(ListKind::kPictures, lists.pictures);
  fill(ListKind::kFlashes, lists.flashes);
  fill(ListKind::kOthers, lists.others);
}

void PageCaptureWindow::updateCounter(ListKind kind) {
  QListWidget* list = listOf(kind);
  int checked = 0;
  // A bool adds as 0 or 1, so this counts the checked items. For example, 2 checked of 7 gives
  // CounterText(2, 7).
  for (int i = 0; i < list->count(); ++i) checked += list->item(i)->checkState() == Qt::Checked;
  counterOf(kind)->setText(q(core::capture::CounterText(checked, list->count())));
}

void PageCaptureWindow::applyPictureFilter(QCheckBox* clicked) {
  QCheckBox* all = m_filters.back();
  // Checking "All" clears the type boxes, and clicking any type box clears "All". Unchecking "All"
  // leaves the others as they are.
  if (clicked == all && all->isChecked()) {
    for (QCheckBox* box : m_filters) {
      if (box != all) box->setChecked(false);
    }
  } else if (clicked != all) {
    all->setChecked(false);
  }
  unsigned filters = 0;
  const unsigned bits[] = {core::capture::kFilterBmp, core::capture::kFilterGif,
                           core::capture::kFilterJpeg, core::capture::kFilterPng,
                           core::capture::kFilterAll};
  for (int i = 0; i < m_filters.size(); ++i) {
    // Box i maps to bits[i]. For example, gif and png checked give kFilterGif | kFilterPng.
    if (m_filters[i]->isChecked()) filters |= bits[i];
  }
  std::vector<std::string> addresses;
  for (int i = 0; i < m_pictures->count(); ++i) addresses.push_back(m_pictures->item(i)->text().toStdString());
  const std::vector<bool> checks = core::capture::FilterChecks(addresses, filters);
  const QSignalBlocker quiet(m_pictures);
  // Every check state is replaced by the filter's result, so checks made by hand are lost. The
  // signal blocker keeps this to the single counter update below.
  for (int i = 0; i < m_pictures->count(); ++i) {
    m_pictures->item(i)->setCheckState(checks[i] ? Qt::Checked : Qt::Unchecked);
  }
  updateCounter(ListKind::kPictures);
}

void PageCaptureWindow::showPreview(const QString& address) {
  // The old picture is cleared first, so a failed fetch does not leave the previous picture beside
  // the new error.
  m_preview->clear();
  m_previewSize->setText(QStringLiteral("Size:"));
  QPointer<PageCaptureWindow> self(this);
  m_fetcher->fetch(QUrl(address), [self, address](const QByteArray& bytes, const QString& error) {
    if (!self) return;
    if (!error.isEmpty()) {
      self->m_previewSize->setText(error);
      return;
    }
    QPixmap picture;
    picture.loadFromData(bytes);
    if (!picture.isNull()) {
      self->m_preview->setPixmap(picture.scaled(self->m_preview->size(), Qt::KeepAspectRatio,
                                                Qt::SmoothTransformation));
    }
    // The size is the number of bytes fetched, and it is shown even when the data is no picture
    // and nothing is drawn.
    self->m_previewSize->setText(QStringLiteral("Size: %1").arg(bytes.size()));
  });
}

// ---- Saving -----------------------------------------------------------------

void PageCaptureWindow::setBusy(bool busy) {
  m_busy = busy;
  for (QPushButton* b : m_saveButtons) b->setEnabled(!busy);
  // Once the text has been saved, its button stays disabled after other saves end.
  if (!busy && m_saveTextButton->property("saved").toBool()) m_saveTextButton->setEnabled(false);
}

void PageCaptureWindow::finishSave(bool saved) {
  setBusy(false);
  // The sound plays only for a save that made an item; saveFinished is emitted in both cases.
  if (saved) playSound();
  emit saveFinished();
}

bool PageCaptureWindow::saveItem(const CapturedItem& item) {
  DatabaseWindow* form = m_form;
  // m_form is a QPointer, so it is null once the database window is gone.
  if (!form || !form->editor()) {
    showError(QStringLiteral("The database this page was to be saved into is closed."));
    return false;
  }
  core::database::TreeNode* selected = form->selectedNode();
  // "As Child" counts only while a node is still selected; otherwise the item goes in without a
  // parent node.
  const bool asChild = m_asChild->isChecked() && selected;
  core::Status saved;
  form->changeTree([&] {
    // The status is captured by reference inside the changeTree callback and checked after it
    // returns.
    saved = core::capture::SaveCapturedItem(*form->editor(), selected, asChild, item);
  });
  if (!saved.ok()) {
    showOperationFailure(saved);
    return false;
  }
  // The tree index follows at once, so a crash cannot lose the new item.
  form->saveTree();
  return true;
}

void PageCaptureWindow::savePage() {
  if (m_busy) return;
  const QString address = m_urlEdit->text().trimmed();
  // A shortcut stores only the title and address, so it needs no loaded page, only an address that
  // passes the web address check.
  if (m_asShortcut->isChecked() && m_asWebPage->isChecked()) {
    if (!core::capture::AsWebAddress(address.toStdString())) {
      beep();
      setStatus(QStringLiteral("'%1' is not a web address (http:// or https://).").arg(address));
      return;
    }
    finishSave(saveItem(core::capture::ShortcutItem(m_titleEdit->text().toStdString(),
                                                    address.toStdString())));
    return;
  }
  if (!m_loaded) {
    showError(QStringLiteral("The page has not loaded, so there is nothing to save yet."));
    return;
  }
  if (m_asPicture->isChecked()) {
    savePicture();
  } else {
    saveArchive();
  }
}

void PageCaptureWindow::saveArchive() {
  const std::string folder = core::platform::PrivateTempFolder();
  if (folder.empty()) {
    showOperationFailure(core::Status::IoError("no private temporary folder", ""));
    return;
  }
  const QString path = QDir(q(folder)).filePath(
      QStringLiteral("capture-%1.mht").arg(QCoreApplication::applicationPid()));
  QFile::remove(path);
  setBusy(true);
  setStatus(QStringLiteral("Writing the web archive ..."));
  QPointer<PageCaptureWindow> self(this);
  // The shared done flag lets only the first of two ends count: the download finishing or the
  // time-out. The later one does nothing.
  auto done = std::make_shared<bool>(false);
  auto finish = [self, path, done](bool completed) {
    if (*done || !self) return;
    *done = true;
    QFile file(path);
    QByteArray bytes;
    // A failed download and an empty file both leave bytes empty, and the file is removed either
    // way.
    if (completed && file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    file.close();
    QFile::remove(path);
    if (bytes.isEmpty()) {
      beep();
      self->setStatus(QStringLiteral("The web archive could not be written."));
      showOperationFailure(core::Status::IoError("the web archive could not be written",
                                                 path.toStdString()));
      self->finishSave(false);
      return;
    }
    const bool saved = self->saveItem(core::capture::WebArchiveItem(
        self->m_titleEdit->text().toStdString(), self->m_urlEdit->text().trimmed().toStdString(),
        bytes.toStdString()));
    self->setStatus(saved ? QStringLiteral("Saved as a web archive.") : QString());
    self->finishSave(saved);
  };
  auto* watch = new QObject(this);
  // The connection lives only as long as watch. Deleting watch when the first save-page request
  // arrives keeps later downloads from attaching to this save.
  connect(m_profile, &QWebEngineProfile::downloadRequested, watch,
          [watch, finish](QWebEngineDownloadRequest* request) {
            if (!request->isSavePageDownload()) return;
            delete watch;  // only this save's request
            connect(request, &QWebEngineDownloadRequest::isFinishedChanged, request,
                    [request, finish] {
                      if (request->isFinished()) {
                        finish(request->state() ==
                               QWebEngineDownloadRequest::DownloadCompleted);
                      }
                    });
          });
  // This time-out fires after m_fileMs in every case. When the download has already finished, done
  // turns it into a no-op, and the QPointer skips deleting watch a second time.
  QTimer::singleShot(m_fileMs, this, [finish, watch = QPointer<QObject>(watch)] {
    delete watch;
    finish(false);
  });
  m_view->page()->save(path, QWebEngineDownloadRequest::MimeHtmlSaveFormat);
}

void PageCaptureWindow::savePicture() {
  // The size is at least the view and at most 16000 on each side. For example, a 1200 x 40000 page
  // in an 880 x 500 view gives 1200 x 16000.
  QSize content = m_view->page()->contentsSize().toSize();
  content = content.expandedTo(m_view->size()).boundedTo(
      QSize(kLargestPictureSide, kLargestPictureSide));
  setBusy(true);
  setStatus(QStringLiteral("Taking the picture of the page ..."));
  // The view grows to the whole page for a moment, so every part of it is
  // drawn, and goes back into its layout afterwards.
  m_view->resize(content);
  QPointer<PageCaptureWindow> self(this);
  // The 700 ms gives the enlarged view time to draw before it is grabbed. The layout is then
  // reactivated to return the view to its place.
  QTimer::singleShot(700, this, [self] {
    if (!self) return;
    const QImage image = self->m_view->grab().toImage();
    self->m_view->parentWidget()->layout()->invalidate();
    self->m_view->parentWidget()->layout()->activate();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // The JPEG is written at quality 90. A null grab or a failed encode leaves jpeg empty, and
    // that becomes the failure below.
    if (image.isNull() || !image.save(&buffer, "JPG", 90)) jpeg.clear();
    if (jpeg.isEmpty()) {
      beep();
      self->setStatus(QStringLiteral("The picture of the page could not be taken."));
      showOperationFailure(core::Status::IoError("the picture of the page could not be taken", ""));
      self->finishSave(false);
      return;
    }
    const bool saved = self->saveItem(core::capture::PagePictureItem(
        self->m_titleEdit->text().toStdString(), self->m_urlEdit->text().trimmed().toStdString(),
        jpeg.toStdString()));
    self->setStatus(saved ? QStringLiteral("Saved as a picture of %1 x %2 pixels.")
                                .arg(image.width())
                                .arg(image.height())
                          : QString());
    self->finishSave(saved);
  });
}

void PageCaptureWindow::saveText() {
  if (m_busy) return;
  const QString text = m_memo->toPlainText();
  if (text.trimmed().isEmpty()) {
    beep();
    setStatus(QStringLiteral("There is no text to save."));
    return;
  }
  const QFontMetrics metrics(m_memo->font());
  // The width function measures text in the memo's font. TextItem receives it together with the
  // current time.
  const core::util::TextWidthFunction width = [&metrics](std::string_view piece) {
    return metrics.horizontalAdvance(QString::fromUtf8(piece.data(), static_cast<int>(piece.size())));
  };
  if (!saveItem(core::capture::TextItem(text.toStdString(), std::time(nullptr), width))) return;
  // One text save per window.
  m_saveTextButton->setProperty("saved", true);
  m_saveTextButton->setEnabled(false);
  setStatus(QStringLiteral("The text was saved."));
  finishSave(true);
}

void PageCaptureWindow::saveChecked(ListKind kind) {
  if (m_busy) return;
  QListWidget* list = listOf(kind);
  m_toFetch.clear();
  m_fetchFailures.clear();
  m_fetchedItems = 0;
  {
    // Checked entries are queued and unchecked while signals are blocked, and the counter is
    // updated once afterwards. With nothing checked the user only hears a beep.
    const QSignalBlocker quiet(list);
    for (int i = 0; i < list->count(); ++i) {
      if (list->item(i)->checkState() != Qt::Checked) continue;
      m_toFetch << list->item(i)->text();
      list->item(i)->setCheckState(Qt::Unchecked);
    }
  }
  updateCounter(kind);
  if (m_toFetch.isEmpty()) {
    beep();
    return;
  }
  setBusy(true);
  fetchNext();
}

// Fetches run one at a time, and each callback starts the next. When the queue is empty a summary
// is shown: for example, 3 saved and 1 failed fetch give "3 of 4 saved."
void PageCaptureWindow::fetchNext() {
  if (m_toFetch.isEmpty()) {
    // The save counts as done when at least one item was made. Entries dropped after a failed save
    // are counted in neither number.
    const bool saved = m_fetchedItems > 0;
    setStatus(QStringLiteral("%1 of %2 saved.")
                  .arg(m_fetchedItems)
                  .arg(m_fetchedItems + m_fetchFailures.size()));
    if (!m_fetchFailures.isEmpty()) {
      showError(QStringLiteral("Not saved:\n") + m_fetchFailures.join(QLatin1Char('\n')));
    }
    finishSave(saved);
    return;
  }
  const QString address = m_toFetch.takeFirst();
  setStatus(QStringLiteral("Fetching %1 ...").arg(address));
  QPointer<PageCaptureWindow> self(this);
  m_fetcher->fetch(QUrl(address), [self, address](const QByteArray& bytes, const QString& error) {
    if (!self) return;
    if (!error.isEmpty()) {
      self->m_fetchFailures << error;
    } else if (self->saveItem(
                   core::capture::DownloadedItem(address.toStdString(), bytes.toStdString()))) {
      ++self->m_fetchedItems;
    } else {
      // The cause was shown; the rest would fail the same way.
      self->m_toFetch.clear();
    }
    self->fetchNext();
  });
}

void PageCaptureWindow::closeEvent(QCloseEvent* event) {
  // The database window selects its first item when none is selected, so
  // its commands have an item to act on again.
  if (m_form && !m_form->selectedNode() && !m_form->session().tree().top().empty()) {
    m_form->selectNode(m_form->session().tree().top().front().get());
  }
  // Stopping the timer keeps a time-out from calling loadEnded on a window that is closing.
  m_loadTimer->stop();
  QWidget::closeEvent(event);
}

}  // namespace ui
