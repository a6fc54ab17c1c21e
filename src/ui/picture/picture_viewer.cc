// picture_viewer.cc

#include "ui/picture/picture_viewer.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "core/base/messages.h"
#include "core/util/files.h"
#include "core/util/interface_settings.h"
#include "core/window/picture_decode.h"
#include "core/window/picture_view.h"
#include "ui/picture/picture_canvas.h"
#include "ui/picture/slideshow_panel.h"
#include "ui/window/common_dialogs.h"
#include "ui/window/database_window.h"
#include "ui/window/viewer_host.h"

namespace ui {
namespace {

using core::database::TreeNode;
using core::window::PictureSize;

// The slide-show interval last confirmed in a speed panel (seconds); -1
// until then, when the setting gives it.
int g_confirmedSeconds = -1;

int slideSeconds() {
  if (g_confirmedSeconds >= 0) return g_confirmedSeconds;
  const int64_t seconds = core::util::ImageSeconds();
  return seconds >= 0 && seconds <= 9999 ? static_cast<int>(seconds) : 3;
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

PictureViewer::PictureViewer(DatabaseWindow* window, QWidget* parent)
    : PictureViewer(window, parent, false) {}

PictureViewer::PictureViewer(DatabaseWindow* window, QWidget* parent, bool attachment)
    : QWidget(parent), m_window(window), m_attachment(attachment) {
  setObjectName(QStringLiteral("PictureViewer"));
  setFocusPolicy(Qt::StrongFocus);
  m_dock = qobject_cast<QStackedWidget*>(parent);
  m_scroll = new QScrollArea(this);
  m_scroll->setObjectName(QStringLiteral("PictureScrollBox"));
  m_scroll->setWidgetResizable(false);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setBackgroundRole(QPalette::Dark);
  m_canvas = new PictureCanvas(m_scroll);
  m_scroll->setWidget(m_canvas);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_scroll);
  connect(m_canvas, &PictureCanvas::pressed, this, [this] { setFocus(); });

  m_speedPanel = new SlideshowPanel(this);
  connect(m_speedPanel, &SlideshowPanel::accepted, this, [this](int seconds, bool forward) {
    g_confirmedSeconds = seconds;
    m_slideForward = forward;
    if (seconds == 0) {
      m_slideTimer.stop();
    } else {
      m_slideTimer.setInterval(seconds * 1000);
    }
  });
  m_slideTimer.setInterval(std::max(1, slideSeconds()) * 1000);
  connect(&m_slideTimer, &QTimer::timeout, this, [this] { step(m_slideForward); });
  connect(&m_watcher, &QFutureWatcher<DecodedPicture>::finished, this,
          &PictureViewer::decodeFinished);
  buildMenu();
}

PictureViewer::~PictureViewer() {
  m_slideTimer.stop();
  // A decode still running finishes on its own copy of the bytes; its
  // result is dropped with the watcher.
  m_watcher.disconnect(this);
}

PictureViewer* PictureViewer::openAttachment(DatabaseWindow* window, const QString& caption,
                                             const QByteArray& data) {
  auto* viewer = new PictureViewer(window, window, true);
  viewer->setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
  viewer->setAttribute(Qt::WA_DeleteOnClose);
  viewer->setWindowTitle(caption);
  viewer->resize(800, 600);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    viewer->move(screen->availableGeometry().center() - viewer->rect().center());
  }
  viewer->show();
  const QString suffix = QFileInfo(caption).suffix();
  viewer->showBytes(data, suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix, caption);
  return viewer;
}

// ---- Menu ----------------------------------------------------------------

void PictureViewer::buildMenu() {
  // A picture attachment's window has no menu of its own.
  if (m_attachment) return;
  m_menu = new QMenu(this);
  auto add = [this](const char* name, const QString& text, auto handler, bool checkable = false) {
    QAction* action = m_menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(checkable);
    connect(action, &QAction::triggered, this, handler);
    return action;
  };
  add("miPin", QStringLiteral("Pin Window"), [this](bool on) { setPinned(on); }, true);
  m_menu->addSeparator();
  add("miBack", QStringLiteral("Back"), [this] { showPrevious(); });
  add("miForward", QStringLiteral("Forward"), [this] { showNext(); });
  m_menu->addSeparator();
  add("miFullScreen", QStringLiteral("Full Screen"), [this] { toggleFullScreen(); });
  add("miStretch", QStringLiteral("Stretch to Window"), [this] { stretchToWindow(); });
  add("miRestore", QStringLiteral("Restore The Original Size"), [this] { restoreOriginalSize(); });
  m_menu->addSeparator();
  add("miSlideMode", QStringLiteral("Start/Stop Slide Mode"), [this] { toggleSlideShow(); });
  add("miSlideSpeed", QStringLiteral("Change Slideshow Speed"), [this] { showSpeedPanel(); });
  m_menu->addSeparator();
  add("miAutoStretch", QStringLiteral("Auto Stretch To Window"),
      [this](bool on) { setAutoStretch(on); }, true)
      ->setChecked(true);
  m_menu->addSeparator();
  add("miClose", QStringLiteral("Close"), [this] { closeViewer(); });
}

QAction* PictureViewer::action(const char* objectName) const {
  return m_menu ? m_menu->findChild<QAction*>(QString::fromLatin1(objectName)) : nullptr;
}

void PictureViewer::updateActions() {
  if (!m_menu) return;
  action("miPin")->setChecked(m_pinned);
  action("miAutoStretch")->setChecked(m_autoStretch);
  action("miFullScreen")->setText(isDetached() ? QStringLiteral("Initial Size")
                                               : QStringLiteral("Full Screen"));
  const bool withWindow = !m_window.isNull();
  for (const char* name : {"miBack", "miForward", "miFullScreen", "miStretch", "miRestore",
                           "miSlideMode", "miSlideSpeed"}) {
    action(name)->setEnabled(withWindow);
  }
}

void PictureViewer::contextMenuEvent(QContextMenuEvent* event) {
  if (!m_menu) return;
  updateActions();
  m_menu->exec(event->globalPos());
}

// ---- Loading ---------------------------------------------------------------

void PictureViewer::loadItem(const core::storage::ItemRecord& record, TreeNode* node) {
  m_record = record;
  m_node = node;
  const QString title = node ? Q(node->title) : QString();
  if (m_window) {
    setWindowTitle(QStringLiteral("Quillvane - %1 - %2").arg(m_window->path(), title));
  }
  if (!m_window) return;
  core::storage::Store& store = m_window->session().store();
  const QString extension = Q(record.extension());
  if (record.is_link()) {
    // A shortcut item holds the path of a picture file outside the database.
    std::string path;
    store.ReadContent(record, &path, true);
    std::string bytes;
    if (path.empty() || !core::util::ReadFileToString(path, &bytes)) {
      showBytes({}, extension, title);
      m_window->prompter().Error("File '" + QFileInfo(Q(path)).fileName().toStdString() +
                                 "' does not exist.");
      return;
    }
    showBytes(QByteArray::fromStdString(bytes), extension, title);
    return;
  }
  std::string content;
  if (record.content_size() > 0 && !store.ReadContent(record, &content, true)) {
    showBytes({}, extension, title);
    m_window->prompter().Error(core::kReadingDataError);
    // The viewer closes once the window is done opening it.
    QTimer::singleShot(0, this, [this] { closeViewer(); });
    return;
  }
  showBytes(QByteArray::fromStdString(content), extension, title);
}

void PictureViewer::showBytes(const QByteArray& bytes, const QString& extension,
                              const QString& caption) {
  ++m_generation;
  m_bytes = bytes;
  m_extension = extension;
  m_caption = caption;
  m_image = QImage();
  m_natural = QSize();
  m_stretched = false;
  m_canvas->setPicture(nullptr, QRect());
  if (m_bytes.isEmpty()) {
    showNotice(QStringLiteral("This item holds no picture."));
    layOut();
    emit pictureShown();
    return;
  }
  showNotice(QString());
  startDecode();
}

void PictureViewer::startDecode() {
  PictureRequest request;
  request.bytes = m_bytes;
  request.extension = m_extension;
  const qreal ratio = devicePixelRatioF();
  const QSize box = m_scroll->viewport()->size();
  if (m_natural.isValid()) {
    // Decoding again at the size now shown.
    const QRect shown = pictureRect();
    request.box = QSize(qCeil(shown.width() * ratio), qCeil(shown.height() * ratio));
    request.fitToBox = true;
  } else {
    request.box = QSize(qCeil(box.width() * ratio), qCeil(box.height() * ratio));
    request.fitToBox = m_autoStretch;
  }
  m_watchedGeneration = m_generation;
  m_watcher.setFuture(QtConcurrent::run([request] { return DecodePicture(request); }));
}

void PictureViewer::decodeFinished() {
  if (m_watchedGeneration != m_generation || m_watcher.future().resultCount() == 0) return;
  DecodedPicture decoded = m_watcher.result();
  if (!decoded.convertedPng.isEmpty()) {
    // Later decodes of this picture start from the PNG.
    m_bytes = decoded.convertedPng;
    m_extension = QStringLiteral(".png");
  }
  if (!decoded.error.isEmpty()) {
    m_image = QImage();
    m_natural = QSize();
    showNotice(decoded.error);
  } else {
    m_image = std::move(decoded.image);
    m_natural = decoded.natural;
    showNotice(QString());
  }
  layOut();
  emit pictureShown();
}

void PictureViewer::showNotice(const QString& text) { m_canvas->setNotice(text); }

QString PictureViewer::notice() const { return m_canvas->notice(); }

// ---- Layout ----------------------------------------------------------------

QRect PictureViewer::pictureRect() const { return m_canvas->pictureRect(); }

void PictureViewer::layOut() {
  const QSize box = m_scroll->viewport()->size();
  if (!m_natural.isValid() || m_image.isNull()) {
    m_canvas->resize(box);
    m_canvas->setPicture(nullptr, QRect());
    return;
  }
  const PictureSize natural{m_natural.width(), m_natural.height()};
  const PictureSize boxSize{box.width(), box.height()};
  const core::window::PictureLayout layout =
      m_stretched ? core::window::StretchToBox(natural, boxSize)
                  : core::window::LayOutPicture(natural, boxSize, m_autoStretch);
  const QRect rect(layout.left, layout.top, layout.width, layout.height);
  m_canvas->resize(std::max(box.width(), rect.right() + 1), std::max(box.height(), rect.bottom() + 1));
  m_canvas->setPicture(&m_image, rect);
  const qreal ratio = devicePixelRatioF();
  const PictureSize shown{qCeil(rect.width() * ratio), qCeil(rect.height() * ratio)};
  if (!isDecoding() && core::window::NeedsLargerDecode(
                           natural, {m_image.width(), m_image.height()}, shown)) {
    startDecode();
  }
}

void PictureViewer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layOut();
}

// ---- Commands --------------------------------------------------------------

void PictureViewer::stretchToWindow() {
  m_stretched = true;
  layOut();
}

void PictureViewer::restoreOriginalSize() {
  m_stretched = false;
  layOut();
}

void PictureViewer::setAutoStretch(bool on) {
  m_autoStretch = on;
  if (QAction* a = action("miAutoStretch")) a->setChecked(on);
  layOut();
}

void PictureViewer::setPinned(bool on) {
  m_pinned = on;
  if (QAction* a = action("miPin")) a->setChecked(on);
}

void PictureViewer::toggleFullScreen() {
  if (m_attachment) {
    isFullScreen() ? showNormal() : showFullScreen();
    return;
  }
  if (!m_window) return beep();
  if (isDetached()) return dockBack();
  // Out of the window, over the whole screen; Esc brings it back.
  if (m_dock) m_dock->removeWidget(this);
  setParent(m_window, Qt::Window);
  setWindowTitle(m_node ? Q(m_node->title) : m_caption);
  // The screen's size set first: without a window manager the full-screen
  // state alone does not resize the window.
  if (QScreen* screen = m_window->screen()) setGeometry(screen->geometry());
  showFullScreen();
  activateWindow();
  setFocus();
  updateActions();
  layOut();
}

void PictureViewer::dockBack() {
  if (!isDetached()) return;
  if (m_dock) {
    setParent(m_dock, Qt::Widget);
    m_dock->addWidget(this);
    m_dock->setCurrentWidget(this);
    setGeometry(m_dock->contentsRect());
  } else if (m_window) {
    setParent(m_window, Qt::Widget);
  }
  show();
  updateActions();
  layOut();
  if (m_window) m_window->activateWindow();
}

void PictureViewer::keyPressEvent(QKeyEvent* event) {
  if (isWindow()) {
    switch (event->key()) {
      case Qt::Key_Escape:
        if (m_attachment) {
          if (isFullScreen()) showNormal();
        } else {
          dockBack();
        }
        return;
      case Qt::Key_PageUp:
        if (!m_attachment) showPrevious();
        return;
      case Qt::Key_PageDown:
        if (!m_attachment) showNext();
        return;
      default:
        break;
    }
  }
  QWidget::keyPressEvent(event);
}

void PictureViewer::closeEvent(QCloseEvent* event) {
  if (isDetached()) {
    // Closing the full-screen window brings the viewer back into the window.
    event->ignore();
    dockBack();
    return;
  }
  QWidget::closeEvent(event);
}

void PictureViewer::aboutToClose() { m_slideTimer.stop(); }

void PictureViewer::closeViewer() {
  m_slideTimer.stop();
  if (m_attachment || !m_window) {
    close();
    if (!m_attachment) deleteLater();
    return;
  }
  if (isDetached()) dockBack();
  m_window->viewers()->dropItemViewer(this);
}

// ---- Back, Forward and the slide show ----------------------------------------

bool PictureViewer::isPictureNode(const TreeNode& node) {
  if (node.offset <= 0) return false;
  const std::optional<core::storage::ItemRecord> record = m_window->recordOf(node);
  return record && !record->is_category() && !record->is_recycle_bin() &&
         record->content_offset() > 0 && core::window::IsPictureType(record->extension());
}

void PictureViewer::step(bool forward) {
  if (m_attachment || !m_window || !m_window->isOpen()) return beep();
  const TreeNode* found = core::window::NextPicture(
      m_window->session().tree(), m_node, forward,
      [this](const TreeNode& node) { return isPictureNode(node); });
  if (!found) return beep();
  auto* next = const_cast<TreeNode*>(found);
  const std::optional<core::storage::ItemRecord> record = m_window->recordOf(*next);
  if (!record) return beep();
  // The picture becomes the item shown and selected; this viewer stays and
  // shows it.
  m_window->viewers()->itemViewerMoved(next);
  loadItem(*record, next);
}

void PictureViewer::showNext() { step(true); }

void PictureViewer::showPrevious() { step(false); }

void PictureViewer::toggleSlideShow() {
  if (m_attachment || !m_window) return beep();
  if (m_slideTimer.isActive()) {
    m_slideTimer.stop();
    return;
  }
  const int seconds = slideSeconds();
  if (seconds <= 0) return beep();
  m_slideTimer.start(seconds * 1000);
}

void PictureViewer::showSpeedPanel() {
  if (m_attachment || !m_window) return beep();
  m_speedPanel->open(slideSeconds(), m_slideForward);
}

// ---- Registration ------------------------------------------------------------

PictureViewer* PictureViewerOf(DatabaseWindow* window) {
  if (!window || !window->viewers()) return nullptr;
  if (auto* shown = dynamic_cast<PictureViewer*>(window->viewers()->currentItemViewer())) {
    return shown;
  }
  for (ItemViewer* viewer : window->viewers()->itemViewers()) {
    if (auto* picture = dynamic_cast<PictureViewer*>(viewer); picture && picture->isDetached()) {
      return picture;
    }
  }
  return nullptr;
}

void RegisterPictureViewer() {
  RegisterItemViewer(core::window::ItemView::kPictureViewer,
                     [](DatabaseWindow* window, QWidget* parent) -> ItemViewer* {
                       return new PictureViewer(window, parent);
                     });
  RegisterAttachmentPictureViewer(
      [](DatabaseWindow* window, const QString& caption, const QByteArray& data) {
        PictureViewer::openAttachment(window, caption, data);
      });
}

}  // namespace ui
