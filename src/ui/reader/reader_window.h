// reader_window.h
//
// The reader's main window: the item tree on the left, the selected item on
// the right (rich text, web page, picture, or the empty text view for items
// opened with outside programs), its note above it, its attachments below,
// the related items and a custom category's members under the tree, a
// bookmark menu with ten slots and a status bar.
//
// The window writes back only three things: text edits of text items, note
// edits, and bookmark changes. Edits are written when the selection leaves
// the item, and also before the database is closed (Open command, closing
// the window), so none is lost; a note too large to store keeps the
// selection (or the window open) until it is shortened.
//
// Creating the window opens the content handed over by an EXE database (the
// command line's EXE database, else the setting "Current"), or a database
// named on the command line. Closing it empties "Current", closes the
// database and, for an EXE database whose content changed, writes the EXE
// database back.

#ifndef QV_UI_READER_READER_WINDOW_H_
#define QV_UI_READER_READER_WINDOW_H_

#include <QMainWindow>
#include <QVector>

#include <memory>
#include <string>

#include "core/database/item_tree.h"
#include "core/platform/prompter.h"
#include "core/reader/exe_start.h"
#include "core/reader/reader_session.h"

class QAction;
class QLabel;
class QMenu;
class QTextBrowser;
class QWebEngineView;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace Ui {
class ReaderWindow;
}

namespace ui::reader {

class ReaderDialogs;
class ReaderTextEdit;
class ReaderTreeModel;

// What the window asks the user through; null members get the standard
// message boxes and file dialogs. Both must outlive the window.
struct ReaderServices {
  core::platform::Prompter* prompter = nullptr;
  ReaderDialogs* dialogs = nullptr;
};

class ReaderWindow final : public QMainWindow {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(ReaderWindow)

 public:
  explicit ReaderWindow(const core::reader::ReaderArguments& args,
                     ReaderServices services = ReaderServices(), QWidget* parent = nullptr);
  ~ReaderWindow() override;

  core::reader::ReaderSession& session() { return m_session; }
  // Moves the selection to node as a click does; false when it was refused
  // (recycle bin, password, a note that cannot be stored).
  bool selectNode(const core::database::TreeNode* node);
  const core::database::TreeNode* currentNode() const { return m_shown; }
  // The note and text of the shown item, written when they were changed.
  // False when the note is too large to store or a write failed (the user
  // is told why, with the database file's path; the edit stays pending, so
  // the item is not left and the window does not close).
  bool commitPending();

  QTreeView* treeView() const;
  ReaderTextEdit* editor() const;
  ReaderTextEdit* noteEditor() const;
  QTextBrowser* webView() const;
  // The browser engine's view of web pages and web archives; null until
  // the first one is shown.
  QWebEngineView* pageView() const { return m_page; }
  QLabel* picture() const;
  QTreeWidget* relatedList() const;
  QTreeWidget* categoryList() const;
  QTreeWidget* attachmentList() const;
  QMenu* bookmarkMenu() const { return m_bookmarkMenu; }
  // The shown page of the content area: the text editor, the web panel or
  // the picture panel.
  QWidget* shownContent() const;
  QString statusText(int panel) const;

 public slots:
  void chooseDatabase();
  void goBack();
  void goForward();
  void toggleNote(bool down);
  void toggleBookmark();
  void clearAllBookmarks();
  void goToBookmark(int slot);
  void followLink(const QString& text);
  void goToRelatedItem(QTreeWidgetItem* item);
  void goToCategoryEntry(QTreeWidgetItem* item);
  void viewAttachment();
  void openAttachmentWith();
  void saveAttachmentAs();
  void exportAllAttachments();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setUpWindow();
  void openAtStart(const core::reader::ReaderArguments& args);
  void showOpened(core::reader::ReaderOpenStatus status, const std::string& shownPath);
  // Closes the database; with interactive, a failed write-back is shown.
  void closeDatabase(bool interactive);
  void clearContent();

  bool mayLeaveItem(const core::database::TreeNode* target);
  void showItem(const core::database::TreeNode* node);
  void showNote();
  void showRelated();
  void fillCategory();
  void fillAttachments();
  void showText();
  void showWeb(const std::string& extension);
  void showPicture(const std::string& extension);
  void openWithShell(const std::string& extension);
  void fillBookmarks();
  // The selected attachment row's record offset; 0 when none is selected.
  int32_t selectedAttachment() const;

  Ui::ReaderWindow* m_ui;
  core::reader::ReaderSession m_session;
  std::unique_ptr<core::platform::Prompter> m_ownPrompter;
  std::unique_ptr<ReaderDialogs> m_ownDialogs;
  core::platform::Prompter* m_prompter;
  ReaderDialogs* m_dialogs;
  ReaderTreeModel* m_model;
  const core::database::TreeNode* m_shown = nullptr;
  QWebEngineView* m_page = nullptr;
  int32_t m_shownCategory = -1;       // the category whose members clsTV shows
  QTreeWidgetItem* m_lastJump = nullptr;  // the clsTV entry last jumped to
  QMenu* m_bookmarkMenu;
  QVector<QAction*> m_slotActions;
  QVector<QLabel*> m_panels;
  int m_ticks = 0;
};

}  // namespace ui::reader

#endif  // QV_UI_READER_READER_WINDOW_H_
