// html_editor.h
//
// The HTML editor: the view of a web page item (.htm .html .shtml .asp
// .php), docked on the database window's right side. The page is shown by
// Qt WebEngine from a working file in a folder of the item's own inside
// the private temporary folder, next to the item's attachments, under the
// stored-page rules (ui::ApplyStoredPagePolicy: the page reaches only the
// files of that folder). "Edit" switches the document into design mode
// and shows the formatting toolbar; every formatting command is a browser
// editing command (document.execCommand) run in an isolated script world,
// so it works while the page's own scripts stay off.
//
// The engine answers scripts asynchronously. The toolbar refresh is one
// request at a time (a refresh asked for while one is running is
// dropped); the save and the close question wait for the page's HTML in a
// local event loop that takes no user input, so no command can start in
// the middle of them.
//
// Save stores the page's HTML as the item's content; local files the page
// refers to outside its folder (and pictures inserted from the disk)
// become attachments of the item, and the stored page names them by file
// name alone (core/web/local_files.h).
//
// Items that are links to an outside file are shown from that file and
// are not edited: saving would replace the link by a copy of the page.

#ifndef QV_UI_WEB_HTML_EDITOR_H_
#define QV_UI_WEB_HTML_EDITOR_H_

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/storage/records.h"
#include "ui/window/item_viewer.h"

class QAction;
class QComboBox;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;
class QWebEngineView;

namespace ui {

class DatabaseWindow;
class ViewerHost;

class HtmlEditor final : public QWidget, public ItemViewer {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(HtmlEditor)

 public:
  HtmlEditor(DatabaseWindow* window, QWidget* parent);
  ~HtmlEditor() override;

  // ItemViewer
  QWidget* widget() override { return this; }
  void loadItem(const core::storage::ItemRecord& record, core::database::TreeNode* node) override;
  void save() override;
  void aboutToClose() override;

  // ---- State (also what tests look at) ----
  QWebEngineView* view() const { return m_view; }
  bool isModified() const { return m_modified; }
  bool isEditMode() const { return m_editMode; }
  bool isDocumentReady() const { return m_ready; }
  QString workingFile() const { return m_workingFile; }
  QAction* action(const QString& name) const { return m_actions.value(name); }
  QMenu* contextMenu() const { return m_menu; }
  QComboBox* fontNameBox() const { return m_fontName; }
  QComboBox* fontSizeBox() const { return m_fontSize; }
  QComboBox* charsetBox() const { return m_charset; }

  // "Edit": design mode on or off.
  void setEditMode(bool on);
  // Stores the page into the item; false when nothing was stored.
  bool savePage();
  // Runs a script in the page's isolated world and waits for its answer
  // (at most timeoutMs; nullopt when none came).
  std::optional<QVariant> runScriptAndWait(const QString& script, int timeoutMs = 5000);

  // ---- Commands that take their input from a dialog, without it ----
  void insertTableHtml(const QString& html);
  void insertPictureFile(const QString& path);

 signals:
  // The page finished loading (ok false: the engine could not show it).
  void pageShown(bool ok);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildToolbars();
  void buildContextMenu();
  QAction* addCommand(QToolBar* bar, const QString& name, const QString& hint,
                      const QString& iconText, std::function<void()> run);
  void load();
  void navigateToWorkingFile();
  void fillFontBoxes();
  void pageLoaded(bool ok);
  bool editingAllowed() const;
  // The item's title now (it may have been renamed since the page loaded).
  QString currentTitle() const;

  // Commands (html_editor_commands.cc)
  void runEditCommand(const QString& command, const QString& value = QString(),
                      const QString& condition = QString());
  void toggleFormat(const QString& command);
  void chooseColour(const QString& command, const QColor& start);
  void fontNameChosen(int index);
  void fontSizeChosen(int index);
  void fontSizeTyped();
  void insertPicture();
  void insertHyperlink();
  void insertTable();
  void findText();
  void viewSource();
  void printPage();
  void webProperties();
  void charsetChosen(int index);
  void scheduleRefresh();
  void refreshToolbar();
  void applyToolbarState(const QVariantMap& state);
  void showContextMenu(const QPoint& pos);
  void closeCommand();

  // Saving (html_editor_save.cc)
  // The live document's HTML (with its document type declaration); empty
  // when the page did not answer.
  QString liveHtml();
  // The page as the bytes of its declared character set (UTF-8, with the
  // declaration changed to say so, when the text does not fit it).
  QByteArray encodePage(QString html);
  bool writeWorkingFile(const QByteArray& bytes);
  bool saveLiveDocumentToWorkingFile();
  void reloadWorkingFile();
  void externalEditorMenu();
  void editWithProgram(const QString& program);
  void editWithExternalEditorCommand();

  DatabaseWindow* m_window;
  QPointer<ViewerHost> m_host;
  core::storage::ItemRecord m_record;
  core::database::TreeNode* m_node = nullptr;
  QString m_title;
  QString m_folder;       // the working folder, with a trailing "/"
  QString m_workingFile;  // the page file
  bool m_linkItem = false;
  bool m_modified = false;
  bool m_editUsed = false;
  bool m_editMode = false;
  bool m_ready = false;
  bool m_refreshing = false;
  bool m_saving = false;
  // Pictures inserted from the disk: copied beside the page under these
  // names, attached when the page still shows them at save.
  QStringList m_insertedPictures;

  QTimer* m_loadTimer = nullptr;
  QTimer* m_refreshTimer = nullptr;
  QToolBar* m_topBar = nullptr;     // Edit, external editors, font and charset boxes
  QToolBar* m_formatBar = nullptr;  // shown in edit mode only
  QToolButton* m_externalButton = nullptr;
  QMenu* m_externalMenu = nullptr;
  QComboBox* m_fontName = nullptr;
  QComboBox* m_fontSize = nullptr;
  QComboBox* m_charset = nullptr;
  QMenu* m_menu = nullptr;
  QWebEngineView* m_view = nullptr;
  QHash<QString, QAction*> m_actions;
};

}  // namespace ui

#endif  // QV_UI_WEB_HTML_EDITOR_H_
