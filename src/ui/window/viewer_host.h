// viewer_host.h
//
// The right side of a database window and the selection protocol that
// drives it. The right side holds the note pane above the view of the item
// shown: a rich text editor for text items, the outside-program panel for
// the other kinds, or the information page (the categories root, the
// categories, the recycle bin, an unreadable record).
//
// Selection protocol. Before the selection leaves the item shown, the item
// lets go: the file handed to an outside program must come back (else the
// selection stays), the item arriving may ask for its password, unpinned
// editors store their text and close, the lists and the note are written.
// When an item arrives, the viewing protocol reads its record (the record
// the views and the editors are given), it joins the recently visited list, its lists and note load and its view
// opens. The selection never rests on the recycle bin: a bin holding items
// opens its dialog instead.
//
// The layout buttons float the editors over the window (cascade, side by
// side, one above the other) or dock them back into the right side.

#ifndef QV_UI_WINDOW_VIEWER_HOST_H_
#define QV_UI_WINDOW_VIEWER_HOST_H_

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QList>
#include <QObject>
#include <QPointer>

#include "core/database/item_tree.h"
#include "core/window/item_kind.h"
#include "core/window/viewer_layout.h"

namespace core::window {
class ViewingProtocol;
}

class QLabel;
class QSplitter;
class QStackedWidget;
class QWidget;

namespace ui {

class BriefPane;
class DatabaseWindow;
class EditorLink;
class ItemViewer;
class OutsideProgramPanel;
class RichTextEditor;

class ViewerHost final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(ViewerHost)

 public:
  using Node = core::database::TreeNode;

  // Builds the right side into splitter. window must outlive this object.
  ViewerHost(DatabaseWindow* window, QSplitter* splitter);
  ~ViewerHost() override;

  // The splitter of the right side: note, view, and the attachment list.
  QSplitter* rightSplitter() const { return m_rightSplitter; }

  // The database was opened: the viewing state and the outside-program
  // panel are made.
  void databaseOpened();
  // Closing, before the file is released: editors ask to store their text,
  // the note and the lists are written, the outside file comes back when
  // it can.
  void closeViewers();
  // Closing, after the file is released: the temporary files (and the
  // attachment list's, given) are deleted, the visited list emptied.
  void deleteTempFiles(const std::vector<std::string>& attachmentTempFiles);
  // A close request is refused while a file handed to an outside program
  // has changed but cannot be read back (the program still holds it).
  bool canClose();

  // The viewing state: the outside file, temporary files, recently visited.
  core::window::ViewingProtocol* viewing() { return m_viewing.get(); }
  // The rich text editor on top of the right side; null when none.
  RichTextEditor* currentEditor() const;
  // Every editor of the item shown, pinned and floating ones too.
  QList<RichTextEditor*> editors() const;
  OutsideProgramPanel* outsidePanel() const { return m_outsidePanel; }
  // The item viewer on top of the right side (HTML editor, web viewer,
  // document or picture viewer); null when another view shows.
  ItemViewer* currentItemViewer() const;
  // Every item viewer open, pinned and detached ones too.
  QList<ItemViewer*> itemViewers() const;
  // Closes viewer without its close question (its own "Close" command):
  // it leaves the right side and is deleted.
  void dropItemViewer(ItemViewer* viewer);
  // An item viewer moved to node itself (the picture viewer's Back, Forward
  // and slide show): node becomes the item shown and selected, without
  // closing or loading any view.
  void itemViewerMoved(Node* node);
  // The view on top of the right side (an editor or the outside-program
  // panel); null while the information page shows.
  QWidget* shownView() const;
  void showInfoPage();
  // The title and note of the information page follow the selected node.
  void updateInfoPage();
  // Enter or Tab in the tree: the keyboard goes to the view shown (the
  // editor's text, the outside-program panel). False when no view takes it.
  bool focusShownView();

  // ---- The note pane ----
  BriefPane* briefPane() const { return m_brief; }
  bool briefVisible() const;
  void setBriefVisible(bool visible);
  void toggleBrief();

  // ---- The selection protocol ----
  // The tree's selection asks before it moves to node to (null: none);
  // false keeps it on the item shown.
  bool mayLeaveShownItem(Node* to);
  // The tree's current node changed.
  void currentNodeChanged();
  // Shows node on the right side (null: the information page).
  void showSelectedItem(Node* node);
  // The item shown is let go: its editors close (pinned ones stay when
  // keepPinned), its lists and its note are written.
  void leaveShownItem(bool keepPinned);
  // Before a change that reads or removes the item shown (delete,
  // compaction): it is let go and the information page shows.
  void saveAndCloseViewers();
  // Save: every editor saves its working copy.
  void saveViewers();
  // A recently visited entry was chosen (its absolute index and title).
  void goToVisited(int64_t absoluteIndex, const std::string& title);
  // The node leaves the recently visited list.
  void forgetVisited(const Node& node);
  // The current editor's title proposal of at most maxChars characters;
  // nullopt without an editor.
  std::optional<std::string> editorTitle(int maxChars);

  // ---- The layout buttons ----
  // kDocked releases the button that is down.
  void setViewerLayout(core::window::ViewerLayout layout);
  core::window::ViewerLayout viewerLayout() const { return m_layout; }
  // The window was resized: floating editors follow.
  void windowResized();

 signals:
  // A rich text editor was opened for the item shown.
  void editorOpened(RichTextEditor* editor);
  void briefVisibilityChanged(bool visible);
  void viewerLayoutChanged(core::window::ViewerLayout layout);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildRightSide(QSplitter* splitter);
  void saveBrief();
  void loadBrief();
  void loadItemData(const std::string& extension);
  void showOutsidePanel(const std::string& extension);
  RichTextEditor* openEditor();
  // Opens the registered viewer of view for the item shown; false when no
  // viewer is registered for it.
  bool openItemViewer(core::window::ItemView view);
  // Item viewers ask their close question, store, and are deleted (pinned
  // ones stay when keepPinned).
  void closeItemViewers(bool keepPinned);
  // Unpinned editors close (with their question); pinned ones stay when
  // keepPinned.
  void closeEditors(bool keepPinned);
  // A floating editor became the active window: its item becomes the item
  // shown and selected, without closing or loading any view.
  void editorActivated(RichTextEditor* editor);
  // node becomes the item shown and selected, without the selection
  // protocol: nothing is left, no view closes or opens.
  void showQuietly(Node* node);
  void arrangeViewers();
  bool isRecycleBin(const Node* node);

  DatabaseWindow* m_window;
  std::unique_ptr<core::window::ViewingProtocol> m_viewing;
  std::unique_ptr<EditorLink> m_editorLink;

  QSplitter* m_rightSplitter = nullptr;
  BriefPane* m_brief = nullptr;
  QStackedWidget* m_views = nullptr;
  QWidget* m_infoPage = nullptr;
  QLabel* m_contentTitle = nullptr;
  QLabel* m_contentNote = nullptr;
  OutsideProgramPanel* m_outsidePanel = nullptr;
  QList<QPointer<RichTextEditor>> m_editors;
  // The item viewers open, each with its widget (which deletes it).
  QList<QPair<QPointer<QWidget>, ItemViewer*>> m_itemViewers;

  // The item shown on the right side; null when none.
  Node* m_shownNode = nullptr;
  bool m_leaving = false;
  // Set while the selection follows an activated editor: no protocol runs.
  bool m_quietSelection = false;
  core::window::ViewerLayout m_layout = core::window::ViewerLayout::kDocked;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_VIEWER_HOST_H_
