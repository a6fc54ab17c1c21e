// attachment_list.h
//
// The attachment list at the bottom of the database window's right side
// (attLV): one row per attachment of the item shown, with the columns
// "Attachment Name", "Type", "Size", "Created" and "Last Visited", and the
// attachment menu (attPP). It is hidden until shown, emptied at every
// selection change and loaded only while visible. The commands are the
// core's AttachmentList; this class asks for files and folders, shows the
// rows and hands attachments to viewers.
//
// Viewing: pictures go to pictureViewRequested and .mht/.gif/.png/.swf to
// webViewRequested when the window connects them (its picture viewer and
// plain web viewer); otherwise they open with the associated program.

#ifndef QV_UI_WINDOW_ATTACHMENT_LIST_H_
#define QV_UI_WINDOW_ATTACHMENT_LIST_H_

#include <QWidget>
#include <memory>
#include <vector>

#include "core/database/item_tree.h"
#include "core/window/attachments.h"

class QAbstractButton;
class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace core::platform {
class Prompter;
class Shell;
}  // namespace core::platform
namespace core::storage {
class Store;
}

namespace ui {

class IconLibrary;

class AttachmentListView final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(AttachmentListView)

 public:
  using Node = core::database::TreeNode;

  // store and prompter belong to the database window and outlive the view.
  AttachmentListView(core::storage::Store& store, core::platform::Prompter& prompter,
                     QWidget* parent = nullptr);
  ~AttachmentListView() override;

  core::window::AttachmentList& list() { return *m_list; }
  QTreeWidget* listView() const { return m_view; }
  QMenu* menu() const { return m_menu; }
  QAction* action(const QString& name) const;
  // The window's temporary-files list (working copies deleted at close).
  core::window::TempFileList& tempFiles() { return m_tempFiles; }
  void setReadOnly(bool on);
  // The shell that opens attachments with programs (tests give a fake).
  void setShell(core::platform::Shell* shell) { m_shell = shell; }
  // Names the web viewer's working copy for a title and an extension.
  void setTempFileNameFunction(std::function<std::string(std::string_view, std::string_view)> fn) {
    m_tempFileNameFor = std::move(fn);
  }

  // The selection is about to leave the item shown: its changed list is
  // written into it.
  void itemLeaving();
  // node's item is shown (null: none): the list is emptied and hidden.
  void itemShown(const Node* node);
  // "Show/Hide Attachment Window": shows or hides the list; showing it
  // loads the rows of an item with attachments.
  void toggle();
  void setListVisible(bool visible);
  // The button's look: red text and picture 38 with attachments, else
  // picture 76.
  static void applyButtonLook(QAbstractButton* button, bool hasAttachments,
                              const IconLibrary* icons);

  // ---- Commands --------------------------------------------------------
  void addAttachments();
  // Adds files without the dialog (the dialog's answer, or a drop).
  void addFiles(const QStringList& paths);
  void viewAttachment(int row, const QString& program = QString());
  void openWithDefaultProgram();
  void renameAttachment();
  void deleteAttachment();
  void deleteAllAttachments();
  void saveAttachmentAs();
  void exportAllAttachments();

 signals:
  // The list was shown or hidden (the button and the main window's menu
  // item follow it).
  void visibilityChanged(bool visible);
  // The item gained or lost its attachments.
  void attachmentsChanged(bool hasAttachments);
  void webViewRequested(const QString& path);
  void pictureViewRequested(const QString& caption, const QByteArray& data);

 private:
  void buildMenu();
  void updateMenu();
  // Writes pending changes of the list; a failure is shown with its cause.
  void writeList();
  void fillRows();
  int currentRow() const;
  void rowEdited(QTreeWidgetItem* item, int column);
  void openWithProgram(const QString& path, const QString& program);

  core::storage::Store& m_store;
  core::platform::Prompter& m_prompter;
  std::unique_ptr<core::window::AttachmentList> m_list;
  core::window::TempFileList m_tempFiles;
  core::platform::Shell* m_shell = nullptr;
  std::function<std::string(std::string_view, std::string_view)> m_tempFileNameFor;
  const Node* m_node = nullptr;
  QTreeWidget* m_view = nullptr;
  QMenu* m_menu = nullptr;
  QHash<QString, QAction*> m_actions;
  bool m_filling = false;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_ATTACHMENT_LIST_H_
