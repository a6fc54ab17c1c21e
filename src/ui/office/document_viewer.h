// document_viewer.h
//
// The document viewer: Office items (Word, Excel and OpenDocument files)
// docked on the right side of the database window.
//
// The item's working file is written to the private temporary folder
// (core/office/document_file.h: a left-over edit is shown again, an item
// without content starts from the shipped empty document). LibreOffice
// turns that file into PDF pages on a worker thread while the viewer says
// "Converting…"; the pages are shown with Qt PDF. "Edit" opens the working
// file in LibreOffice as an outside program; when LibreOffice saves it the
// viewer notices (the file's MD5 differs from the pages shown) and shows
// the new pages. Save, and leaving the item with Yes to the close question,
// store the file into the item with its text for the search, but only when
// its MD5 differs from what the item holds.
//
// A viewer closed during a conversion cancels it: LibreOffice is killed
// and its work folder removed on the worker; nothing comes back to the
// deleted viewer.

#ifndef QV_UI_OFFICE_DOCUMENT_VIEWER_H_
#define QV_UI_OFFICE_DOCUMENT_VIEWER_H_

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include <QByteArray>
#include <QWidget>

#include "core/storage/records.h"
#include "ui/window/item_viewer.h"

class QAction;
class QBuffer;
class QFileSystemWatcher;
class QLabel;
class QPdfDocument;
class QPdfView;
class QStackedWidget;
class QTimer;

namespace ui {

class DatabaseWindow;

class DocumentViewer final : public QWidget, public ItemViewer {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(DocumentViewer)

 public:
  enum class State { kEmpty, kConverting, kShown, kFailed };

  DocumentViewer(DatabaseWindow* window, QWidget* parent);
  ~DocumentViewer() override;

  // ItemViewer.
  QWidget* widget() override { return this; }
  void loadItem(const core::storage::ItemRecord& record,
                core::database::TreeNode* node) override;
  void save() override;
  void aboutToClose() override;
  // A Word document's first non-blank line, made safe for a title.
  std::optional<std::string> quickTitleSource() override;

  State state() const { return m_state; }
  // What the viewer says instead of pages ("Converting…", a failure).
  QString statusText() const;
  int pageCount() const;
  QString workingPath() const;
  QPdfView* pdfView() const { return m_pdfView; }

  // Stores the working file into the item when it differs from what the
  // item holds; false when that write failed (the failure was shown).
  bool commit();
  // Converts the working file again (after LibreOffice saved it).
  void reload();
  // Opens the working file in LibreOffice.
  void editInLibreOffice();

 signals:
  // The pages of the working file are shown.
  void pagesShown();
  // The working file could not be shown (statusText says why).
  void showFailed();

 private:
  struct Conversion;

  void showStatus(const QString& text, State state);
  void startConversion();
  void conversionDone(const std::shared_ptr<Conversion>& job);
  void startTextExtraction();
  // Runs a conversion of the working file on the thread pool: its pages,
  // or (pages false) its text.
  void startJob(bool pages);
  void workingFileChanged();
  void cancelJobs();
  std::optional<std::string> textFor(const std::string& content, const std::string& md5);

  DatabaseWindow* m_window;
  core::storage::ItemRecord m_record;
  // The item's node (the question names its title as it is then) and
  // its title when loaded (which named the working file).
  core::database::TreeNode* m_node = nullptr;
  std::string m_title;
  std::string m_extension;
  std::string m_path;
  // MD5 of what the item holds (the base of the change test), of the file
  // whose pages are shown, and of the file whose legacy text was read.
  std::string m_itemMd5;
  std::string m_shownMd5;
  std::string m_textMd5;
  std::optional<std::string> m_text;
  State m_state = State::kEmpty;

  // Set to stop the running jobs; each job holds its own.
  std::shared_ptr<std::atomic<bool>> m_cancel;
  int m_generation = 0;

  QAction* m_editAction = nullptr;
  QAction* m_reloadAction = nullptr;
  QStackedWidget* m_pages = nullptr;
  QLabel* m_status = nullptr;
  QPdfView* m_pdfView = nullptr;
  QPdfDocument* m_document = nullptr;
  QBuffer* m_pdfBuffer = nullptr;
  QByteArray m_pdfBytes;
  QFileSystemWatcher* m_watcher = nullptr;
  QTimer* m_changeTimer = nullptr;
};

// Registers the document viewer for the window's Office items.
void RegisterDocumentViewer();

}  // namespace ui

#endif  // QV_UI_OFFICE_DOCUMENT_VIEWER_H_
