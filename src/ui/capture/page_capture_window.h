// page_capture_window.h
//
// "Save Current Page": a web page loaded in the browser engine and saved
// into the database window that opened it. Five tabs: the whole page (as
// a web archive, a shortcut or a picture of the full page), its text, and
// three check lists of the pictures, Flash movies and other files the page
// loads, each fetched and saved as an item when checked. New items go
// below the selected item ("As Child Node") or beside it.
//
// Nothing blocks the window: the page loads, the archive is written and
// files are fetched while the window keeps answering, each with a
// time-out. Until the page has loaded (its title is known) the other tabs
// stay closed with "It is loading ...". Every failure is said in the status
// line or a message, and leaves no item behind.

#ifndef QV_UI_CAPTURE_PAGE_CAPTURE_WINDOW_H_
#define QV_UI_CAPTURE_PAGE_CAPTURE_WINDOW_H_

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "core/capture/captured_items.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace ui {

class DatabaseWindow;
class FileFetcher;

class PageCaptureWindow final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(PageCaptureWindow)

 public:
  // A window of its own owned by form; it deletes itself when closed.
  explicit PageCaptureWindow(DatabaseWindow* form);
  ~PageCaptureWindow() override;

  // Loads address (an empty one leaves the address box for the user).
  void loadAddress(const QString& address);

  // Time-outs of the page load, the archive and each fetched file, and the
  // largest file fetched.
  void setLimits(int pageMs, int fileMs, qint64 maxFileBytes);

  // What the window shows, for tests and the window's own use.
  bool pageLoaded() const { return m_loaded; }
  QString statusText() const;
  QWebEnginePage* page() const;
  // The saves still running (archive, picture, fetches).
  bool busy() const { return m_busy; }

 signals:
  // The page has loaded and its lists are filled (ok), or it failed.
  void pageReady(bool ok);
  // A save finished (the items it made were saved, or it failed).
  void saveFinished();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  enum class ListKind { kPictures, kFlashes, kOthers };

  QWidget* buildPageTab();
  QWidget* buildTextTab();
  QWidget* buildListTab(ListKind kind);
  QListWidget* listOf(ListKind kind) const;
  QLabel* counterOf(ListKind kind) const;

  void startLoad();
  void loadEnded(bool ok, const QString& why);
  void failLoad(const QString& reason);
  void readPage();
  void fillLists(const QStringList& sources);
  void updateCounter(ListKind kind);
  void applyPictureFilter(QCheckBox* clicked);
  void showPreview(const QString& address);

  void savePage();
  void saveArchive();
  void savePicture();
  void saveText();
  void saveChecked(ListKind kind);
  void fetchNext();

  // Makes item in the database window; false (the cause shown) when it
  // could not be made.
  bool saveItem(const core::capture::CapturedItem& item);
  void setBusy(bool busy);
  void setStatus(const QString& text);
  void finishSave(bool saved);

  QPointer<DatabaseWindow> m_form;
  QWebEngineProfile* m_profile;
  QWebEngineView* m_view;
  FileFetcher* m_fetcher;
  QTimer* m_loadTimer;

  QLineEdit* m_urlEdit;
  QTabWidget* m_tabs;
  QLineEdit* m_titleEdit;
  QRadioButton* m_asWebPage;
  QRadioButton* m_asPicture;
  QCheckBox* m_asShortcut;
  QCheckBox* m_asChild;
  QPushButton* m_saveButton;
  QPlainTextEdit* m_memo;
  QPushButton* m_saveTextButton;
  QListWidget* m_pictures;
  QListWidget* m_flashes;
  QListWidget* m_others;
  QLabel* m_pictureCounter;
  QLabel* m_flashCounter;
  QLabel* m_otherCounter;
  QList<QCheckBox*> m_filters;  // bmp, gif, jpg, png, all
  QLabel* m_preview;
  QLabel* m_previewSize;
  QLabel* m_status;
  QList<QPushButton*> m_saveButtons;

  bool m_loaded = false;
  bool m_loading = false;
  bool m_busy = false;
  bool m_timedOut = false;
  QString m_notWebPage;  // the type of a main document that is no web page
  int m_pageMs = 30000;
  int m_fileMs = 30000;
  // The checked entries still to fetch and the failures met so far.
  QStringList m_toFetch;
  QStringList m_fetchFailures;
  int m_fetchedItems = 0;
};

}  // namespace ui

#endif  // QV_UI_CAPTURE_PAGE_CAPTURE_WINDOW_H_
