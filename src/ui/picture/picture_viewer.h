// picture_viewer.h
//
// The picture viewer. Docked on a database window's right side it shows a
// picture item (.bmp .jpg .jpeg .ico .emf .wmf, and the other picture types
// when Back, Forward or the slide show reach them); as its own sizeable
// always-on-top window it shows a picture attachment.
//
// The picture is laid out at its natural size, centred, or stretched into
// the box keeping its aspect ratio ("Auto Stretch To Window", on by default,
// stretches whatever is larger than the box). Decoding runs on a worker
// thread at about the size shown (see picture_decode.h), so selecting a
// large photograph never freezes the window; problems with the picture
// itself (damaged, absurd size, no LibreOffice for a metafile) are told in
// the viewer, not in a box, so a slide show goes on past them.
//
// "Full Screen" takes the viewer out of the window (Esc brings it back,
// Page Up and Page Down step through the pictures); Back, Forward and the
// slide show step through the tree's pictures in tree order, each picture
// becoming the item shown and selected.

#ifndef QV_UI_PICTURE_PICTURE_VIEWER_H_
#define QV_UI_PICTURE_PICTURE_VIEWER_H_

#include <QByteArray>
#include <QFutureWatcher>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "core/storage/records.h"
#include "ui/picture/picture_decoder.h"
#include "ui/window/item_viewer.h"

class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class QStackedWidget;

namespace ui {

class DatabaseWindow;
class PictureCanvas;
class SlideshowPanel;

class PictureViewer final : public QWidget, public ItemViewer {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(PictureViewer)

 public:
  // A viewer of the window's picture items, docked in parent.
  PictureViewer(DatabaseWindow* window, QWidget* parent);
  // A separate always-on-top window showing an attachment's picture.
  static PictureViewer* openAttachment(DatabaseWindow* window, const QString& caption,
                                       const QByteArray& data);
  ~PictureViewer() override;

  // ---- ItemViewer ----
  QWidget* widget() override { return this; }
  void loadItem(const core::storage::ItemRecord& record,
                core::database::TreeNode* node) override;
  void aboutToClose() override;
  bool isPinned() const override { return m_pinned; }

  // ---- The commands ----
  void stretchToWindow();
  void restoreOriginalSize();
  void toggleFullScreen();
  void showNext();
  void showPrevious();
  void toggleSlideShow();
  void showSpeedPanel();
  void setAutoStretch(bool on);
  void setPinned(bool on);
  // "Close": leaves without a question.
  void closeViewer();

  // ---- State, for the main window and the tests ----
  bool isAttachmentViewer() const { return m_attachment; }
  bool isDetached() const { return isWindow() && !m_attachment; }
  bool slideShowRunning() const { return m_slideTimer.isActive(); }
  int slideInterval() const { return m_slideTimer.interval(); }
  bool autoStretch() const { return m_autoStretch; }
  // The picture's natural size; invalid while nothing is shown.
  QSize naturalSize() const { return m_natural; }
  // Where the picture sits in the box, at what size.
  QRect pictureRect() const;
  // The image decoded for display (may be smaller than natural).
  const QImage& image() const { return m_image; }
  // True while a decode runs.
  bool isDecoding() const { return m_watcher.isRunning(); }
  // The notice shown instead of a picture; empty when none.
  QString notice() const;
  core::database::TreeNode* node() const { return m_node; }
  QAction* action(const char* objectName) const;
  QMenu* contextMenu() const { return m_menu; }
  SlideshowPanel* speedPanel() const { return m_speedPanel; }

 signals:
  // A picture (or its notice) is on the screen.
  void pictureShown();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  PictureViewer(DatabaseWindow* window, QWidget* parent, bool attachment);
  void buildMenu();
  void updateActions();
  // Shows bytes of this extension; caption names a metafile's working file.
  void showBytes(const QByteArray& bytes, const QString& extension, const QString& caption);
  void startDecode();
  void decodeFinished();
  void showNotice(const QString& text);
  // Lays the picture out in the box; decodes again when it grew.
  void layOut();
  void step(bool forward);
  bool isPictureNode(const core::database::TreeNode& node);
  void dockBack();

  QPointer<DatabaseWindow> m_window;
  const bool m_attachment;
  core::database::TreeNode* m_node = nullptr;
  core::storage::ItemRecord m_record;
  QStackedWidget* m_dock = nullptr;
  bool m_pinned = false;
  bool m_autoStretch = true;
  // Set by Stretch to Window, cleared by Restore The Original Size.
  bool m_stretched = false;

  QScrollArea* m_scroll = nullptr;
  PictureCanvas* m_canvas = nullptr;
  QLabel* m_notice = nullptr;
  QMenu* m_menu = nullptr;
  SlideshowPanel* m_speedPanel = nullptr;
  QTimer m_slideTimer;
  bool m_slideForward = true;

  QByteArray m_bytes;
  QString m_extension;
  QString m_caption;
  QImage m_image;
  QSize m_natural;
  // Bumped by every new picture, so a decode of the previous one is dropped.
  int m_generation = 0;
  QFutureWatcher<DecodedPicture> m_watcher;
  int m_watchedGeneration = -1;
};

// The picture viewer the main window's picture commands act on: the one
// shown in window's right side, else one taken out of it; null when none.
PictureViewer* PictureViewerOf(DatabaseWindow* window);

// Registers the picture viewer for the window's picture items.
void RegisterPictureViewer();

}  // namespace ui

#endif  // QV_UI_PICTURE_PICTURE_VIEWER_H_
