// main_window_commands.cc
//
// The main window's commands, described once as data: the command table
// (object name, caption, shortcut, picture, enabling rule, check mark,
// handler), the menu bar's layout by command name, and the toolbar. The
// actions, menus, toolbar and enabling are all built from these tables.

#include <map>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QWebEngineView>

#include "core/util/recent_files.h"
#include "core/util/settings.h"
#include "core/util/shell_helpers.h"
#include "core/window/viewing_protocol.h"
#include "ui/addressbook/address_book_window.h"
#include "ui/capture/page_capture.h"
#include "ui/capture/page_capture_window.h"
#include "ui/editors/editor_ruler.h"
#include "ui/editors/rich_text_editor.h"
#include "ui/picture/picture_viewer.h"
#include "ui/shell/clipboard_monitor.h"
#include "ui/shell/main_window.h"
#include "ui/shell/tool_window_commands.h"
#include "ui/webview/page_source.h"
#include "ui/window/batch_commands.h"
#include "ui/window/common_dialogs.h"
#include "ui/window/database_commands.h"
#include "ui/window/database_window_menus.h"
#include "ui/window/export_commands.h"
#include "ui/window/item_tree_view.h"
#include "ui/window/tree_commands.h"
#include "ui/window/viewer_host.h"

namespace ui {
namespace {

// The maker's web site ("WebSite" under the behaviour settings); empty
// when none is set, which leaves Website and Contact disabled.
std::string webSite() {
  // Read from the settings on every call and never kept here, so updateCommands sees a changed
  // "WebSite" value the next time a menu opens.
  return core::util::ReadSettingString(core::util::kNormalKey, "WebSite", "");
}

QToolBar* mainToolBar(const MainWindow& w) {
  // Finds the toolbar by the object name that buildToolBar gives it, so this returns null until
  // buildToolBar has run; both callers in the View table check for null.
  return w.findChild<QToolBar*>(QStringLiteral("MainToolBar"));
}

// Shows or hides a part of every open editor (its toolbar or its ruler).
void showInEditors(MainWindow& w, bool on, QWidget* (*part)(RichTextEditor*)) {
  // openEditors spans every database window, not just the active one, so the View toggles act on
  // all editors. A part that returns null, such as an editor with no toolbar child, is skipped.
  for (RichTextEditor* editor : w.openEditors()) {
    if (QWidget* widget = part(editor)) widget->setVisible(on);
  }
}

// findChild searches recursively and returns the first QToolBar it finds under the editor.
QWidget* editorToolBar(RichTextEditor* editor) { return editor->findChild<QToolBar*>(); }
QWidget* editorRuler(RichTextEditor* editor) { return editor->ruler(); }

// Runs a command of one of the active database window's parts (its tree
// commands, database commands or viewers); nothing without a window.
template <typename Part, typename Command>
void onActive(MainWindow& w, Part part, Command command) {
  // Two pointer-to-member calls in a row. For example, onActive(w, &DatabaseWindow::commands,
  // &TreeCommands::expandAll) becomes form->commands()->expandAll(). The part's result is used
  // without a null check.
  if (DatabaseWindow* form = w.activeDatabaseWindow()) (((form->*part)())->*command)();
}

// Runs a picture command on the active window's picture viewer; beeps
// when none is shown.
void onPicture(MainWindow& w, void (PictureViewer::*command)()) {
  // Returning the void call ends the function, so the beep only sounds when no picture viewer is
  // shown.
  if (PictureViewer* viewer = PictureViewerOf(w.activeDatabaseWindow())) return (viewer->*command)();
  beep();
}

// "Save Current Page" (and its hot key): the capture window of the active
// database window, the main window first brought to the front.
void capturePage(MainWindow& w) {
  DatabaseWindow* form = w.activeDatabaseWindow();
  // Does nothing without an active window, even for the hot key.
  if (!form) return;
  // The main window comes to the front before the capture starts.
  w.bringToFront();
  StartPageCapture(form);
}

// Toggles a pane of the active database window; nothing without one.
void toggleOnActive(MainWindow& w, void (DatabaseWindow::*toggle)()) {
  if (DatabaseWindow* form = w.activeDatabaseWindow()) (form->*toggle)();
}

// Whether the active database window shows a pane; false without one.
bool activeShows(const MainWindow& w, bool (DatabaseWindow::*shows)() const) {
  const DatabaseWindow* form = w.activeDatabaseWindow();
  // Short-circuits, so the member pointer is only called on a real window.
  return form && (form->*shows)();
}

// Commands that have a key of the desktop's own (QKeySequence::StandardKey),
// by object name.
const std::map<QString, QKeySequence::StandardKey>& standardKeys() {
  // A function-local static: built once on first use and shared by every MainWindow. Only the
  // names listed here get the extra platform bindings in buildActions.
  static const std::map<QString, QKeySequence::StandardKey> keys = {
      {QStringLiteral("New"), QKeySequence::New},
      {QStringLiteral("Open"), QKeySequence::Open},
      {QStringLiteral("Save"), QKeySequence::Save},
      {QStringLiteral("SaveACopy"), QKeySequence::SaveAs},
      {QStringLiteral("Close"), QKeySequence::Close},
      {QStringLiteral("Exit"), QKeySequence::Quit},
      {QStringLiteral("Find"), QKeySequence::Find},
      {QStringLiteral("Help"), QKeySequence::HelpContents},
  };
  return keys;
}

}  // namespace

// A static table of every command. Its order is the order buildActions creates the actions, and
// findCommand searches it from the start.
const std::vector<MainWindow::Command>& MainWindow::commandTable() {
  using E = Enabling;
  using W = MainWindow;
  // Entries that stop after the enabling rule leave run null. buildActions disables those entries
  // and marks them "unavailable".
  static const std::vector<Command> table = {
      // File
      {"New", "&New ...", "Ctrl+N", "new", E::kAlways, [](W& w) { w.newDatabase(); }},
      {"Open", "&Open ...", "Ctrl+O", "open", E::kAlways, [](W& w) { w.openDatabase(); }},
      {"OpenFavorite", "Open &Favorite Database ...", "Ctrl+Shift+O", nullptr, E::kAlways,
       [](W& w) { openFavoriteDatabase(w); }},
      {"Save", "&Save", "Ctrl+S", "save", E::kWithDatabase, [](W& w) { w.saveActive(); }},
      {"SaveAll", "Save &All", "", "saveall", E::kWithDatabase, [](W& w) { w.saveAll(); }},
      {"SaveACopy", "Save a cop&y ...", "Ctrl+Shift+S", nullptr, E::kWithDatabase,
       [](W& w) { w.saveACopy(); }},
      // The database window's own optimize command does the work.
      {"OptimizeForSize", "Optimi&ze For Size ...", "", nullptr, E::kWithDatabase,
       [](W& w) { onActive(w, &DatabaseWindow::databaseCommands, &DatabaseCommands::optimizeForSize); }},
      {"PrintEditor", "Text Present In The RTF &Editor", "", nullptr, E::kAlways,
       [](W& w) { w.editorAction("btPrint"); }},
      {"PrintBranch", "Text Items In The Current &Branch", "", nullptr, E::kWithDatabase,
       [](W& w) {
         if (DatabaseWindow* form = w.activeDatabaseWindow()) {
           // true limits printing to the current branch; PrintAll passes false for the whole
           // database.
           form->exportCommands()->printTextItems(true);
         }
       }},
      {"PrintAll", "&All Text Items In The Current Database", "", nullptr, E::kWithDatabase,
       [](W& w) {
         if (DatabaseWindow* form = w.activeDatabaseWindow()) {
           form->exportCommands()->printTextItems(false);
         }
       }},
      {"Close", "&Close", "Ctrl+W", "close", E::kWithDatabase, [](W& w) { w.closeCommand(); }},
      {"CloseAll", "Clos&e All", "Ctrl+Shift+W", nullptr, E::kWithDatabase, [](W& w) { w.closeAll(); }},
      {"Exit", "E&xit", "Ctrl+Q", "exit", E::kAlways, [](W& w) { w.close(); }},
      // Edit
      {"Paste", "&Paste", "Ctrl+V", "paste", E::kAlways, [](W& w) { w.pasteCommand(); }},
      {"Undo", "&Undo", "Ctrl+Z", "undo", E::kAlways, [](W& w) { w.forwardToFocus("undo"); }},
      {"Copy", "&Copy", "Ctrl+C", "copy", E::kAlways, [](W& w) { w.copyCommand(true); }},
      {"Cut", "Cu&t", "Ctrl+X", "cut", E::kAlways, [](W& w) { w.copyCommand(false); }},
      {"SelectAll", "Select &All", "Ctrl+A", "selectall", E::kAlways,
       [](W& w) { w.forwardToFocus("selectAll"); }},
      {"QuickTitle", "&Quick title", "Ctrl+Shift+T", nullptr, E::kAlways,
       [](W& w) { onActive(w, &DatabaseWindow::commands, &TreeCommands::quickTitle); }},
      {"TimestampTitle", "Ti&mestamp title", "Ctrl+T", nullptr, E::kAlways,
       [](W& w) { onActive(w, &DatabaseWindow::commands, &TreeCommands::timestampTitle); }},
      {"Rename", "&Rename", "F2", nullptr, E::kAlways,
       [](W& w) {
         DatabaseWindow* form = w.activeDatabaseWindow();
         // On a read-only database F2 quietly does nothing; it does not beep.
         if (form && !form->readOnly()) form->commands()->startRename();
       }},
      // These act on the rich text editor shown in the active database window.
      {"Find", "&Find", "Ctrl+F", "find", E::kAlways, [](W& w) { w.editorAction("btFind"); }},
      {"Replace", "R&eplace", "Ctrl+R", nullptr, E::kAlways,
       [](W& w) { w.editorAction("btReplace"); }},
      {"InsertPicture", "&Insert Picture ...", "Ctrl+Alt+P", nullptr, E::kAlways,
       [](W& w) {
         DatabaseWindow* form = w.activeDatabaseWindow();
         // Needs a selected tree item. editorAction still beeps by itself when no editor is shown
         // or its action is disabled.
         if (form && form->selectedNode()) return w.editorAction("miInsertPicture");
         beep();
       }},
      {"InsertOleObject", "Insert &Ole Object ...", "Ctrl+Alt+O", nullptr, E::kUnavailable},
      {"ResetLinks", "Reset &Links", "Ctrl+L", nullptr, E::kAlways,
       [](W& w) {
         DatabaseWindow* form = w.activeDatabaseWindow();
         // With no database open this returns silently, without the beep used when there is no
         // editor.
         if (!form) return;
         if (RichTextEditor* editor = form->viewers()->currentEditor()) {
           editor->resetLinks();
         } else {
           beep();
         }
       }},
      // Navigation and tree
      {"Back", "Bac&k", "F7", "back", E::kAlways,
       [](W& w) {
         // This lambda is written inside a MainWindow member, so it may read the private m_active.
         // m_active is a QPointer, so a closed window reads as null.
         if (!w.m_active) return beep();
         // A picture viewer shown steps to the previous picture.
         if (PictureViewer* viewer = PictureViewerOf(w.m_active)) return viewer->showPrevious();
         // With no picture viewer shown, Back walks the tree's navigation history.
         w.m_active->commands()->back();
       }},
      {"Forward", "&Forward", "F8", "forward", E::kAlways,
       [](W& w) {
         if (!w.m_active) return beep();
         // Like Back: a shown picture viewer takes the step, else the tree history does.
         if (PictureViewer* viewer = PictureViewerOf(w.m_active)) return viewer->showNext();
         w.m_active->commands()->forward();
       }},
      {"ExpandAll", "E&xpand All Nodes", "Alt+K", "expand", E::kAlways,
       [](W& w) { onActive(w, &DatabaseWindow::commands, &TreeCommands::expandAll); }},
      {"CollapseAll", "&Collapse All", "Alt+Z", "collapse", E::kAlways,
       [](W& w) { onActive(w, &DatabaseWindow::commands, &TreeCommands::collapseAll); }},
      {"EditTreeView", "&Edit TreeView", "Ctrl+Shift+E", nullptr, E::kWithDatabase,
       [](W& w) {
         // Gives no beep when no window is active.
         if (DatabaseWindow* form = w.activeDatabaseWindow()) editTreeView(form);
       }},
      {"CustomizeIcon", "C&ustomize Icon ...", "Ctrl+F10", nullptr, E::kWithDatabase,
       [](W& w) { customizeIcon(w); }},
      {"SearchDatabase", "&Search Database", "Ctrl+Shift+F", "search", E::kWithDatabase,
       [](W& w) { onActive(w, &DatabaseWindow::databaseCommands, &DatabaseCommands::searchDatabase); }},
      {"ClipboardMonitor", "&Clipboard Monitor", "Alt+J", "clipboard", E::kAlways,
       [](W& w) { w.m_clipboardMonitor->toggle(); }, kCheckable},
      {"FloatingWindow", "&Floating window", "Ctrl+Shift+L", nullptr, E::kAlways,
       [](W& w) { toggleFloatingWindow(w); }, kCheckable,
       [](const W& w) { return floatingWindowShown(w); }},
      {"Option", "&Option ...", "Ctrl+Alt+S", "options", E::kAlways, [](W& w) { w.optionsCommand(); }},
      {"IEFavorites", "IE F&avorites", "Ctrl+Alt+F", nullptr, E::kUnavailable},
      {"ViewWebPageSource", "&View web page source", "Ctrl+Shift+U", nullptr, E::kWithDatabase,
       [](W& w) {
         // The page shown on the right side, else the page being captured.
         if (ShowPageSourceOf(w.activeDatabaseWindow())) return;
         // Only tried when the right-side pane had no page source to show. The capture window's
         // browser view is used instead.
         QWebEngineView* captured = FindBrowserView(OpenPageCapture());
         // A capture window with no loaded page counts as nothing to show.
         if (!captured || captured->url().isEmpty()) return beep();
         ShowPageSource(captured, &w);
       }},
      {"SaveCurrentPage", "Save Current &Page", "Alt+W", nullptr, E::kWithDatabase,
       [](W& w) { capturePage(w); }},
      {"Help", "&Help", "F1", "help", E::kAlways, [](W& w) { w.openHelp(); }},
      {"FullScreen", "Full Sc&reen", "Alt+Q", nullptr, E::kAlways,
       [](W& w) { onPicture(w, &PictureViewer::toggleFullScreen); }},
      {"StretchToWindow", "Stretch to &Window", "Alt+S", nullptr, E::kAlways,
       [](W& w) { onPicture(w, &PictureViewer::stretchToWindow); }},
      {"RestoreOriginalSize", "Restore The Ori&ginal Size", "Alt+R", nullptr, E::kAlways,
       [](W& w) { onPicture(w, &PictureViewer::restoreOriginalSize); }},
      {"SlideMode", "Start/Stop Slide &Mode", "Shift+F5", nullptr, E::kAlways,
       [](W& w) { onPicture(w, &PictureViewer::toggleSlideShow); }},
      {"SlideshowSpeed", "Change Slideshow Spee&d", "Ctrl+Alt+H", nullptr, E::kAlways,
       [](W& w) { onPicture(w, &PictureViewer::showSpeedPanel); }},
      {"ShowHideOutlinePane", "S&how or Hide Outline Pane", "Alt+L", "outline", E::kAlways,
       [](W& w) {
         DatabaseWindow* form = w.activeDatabaseWindow();
         if (!form) return;
         form->toggleOutlinePane();
         // This command has no checked callback, so the check mark is set by hand from the pane's
         // real state after the toggle.
         w.action(QStringLiteral("ShowHideOutlinePane"))->setChecked(form->outlinePaneVisible());
       },
       kCheckedAtStart},
      {"AddressBook", "Address &Book", "Ctrl+Shift+B", "addressbook", E::kAlways,
       [](W& w) {
         // One address book window, in front of the main window.
         static QPointer<AddressBookWindow> window;
         if (!window) {
           // Parented to w but given Qt::Window, so it is a separate top-level window that is
           // deleted along with the main window.
           window = new AddressBookWindow(QString(), &w);
           window->setWindowFlag(Qt::Window);
         }
         window->show();
         window->raise();
         window->activateWindow();
       }},
      {"HistoryManager", "Database &History Manager", "Ctrl+Shift+D", nullptr, E::kAlways,
       [](W& w) { openHistoryManager(w); }},
      // View
      {"ViewOutlinePane", "&Outline Pane", "", nullptr, E::kAlways,
       [](W& w) { toggleOnActive(w, &DatabaseWindow::toggleOutlinePane); }, kCheckable,
       [](const W& w) { return activeShows(w, &DatabaseWindow::outlinePaneVisible); }},
      {"ViewToolbar", "&Toolbar", "", nullptr, E::kAlways,
       [](W& w) {
         // Flips the bar's actual visibility. The check mark follows through the checked callback
         // the next time the View menu opens.
         if (QToolBar* bar = mainToolBar(w)) bar->setVisible(!bar->isVisible());
       },
       kCheckable,
       [](const W& w) {
         QToolBar* bar = mainToolBar(w);
         return bar && bar->isVisible();
       }},
      {"ViewOutlineToolbar", "Outline Tool&bar", "", nullptr, E::kAlways,
       [](W& w) { toggleOnActive(w, &DatabaseWindow::toggleTopBar); }, kCheckable,
       [](const W& w) { return activeShows(w, &DatabaseWindow::topBarVisible); }},
      {"ViewAttachmentWindow", "&Attachment Window", "", nullptr, E::kAlways,
       [](W& w) { toggleOnActive(w, &DatabaseWindow::toggleAttachments); }, kCheckable,
       [](const W& w) { return activeShows(w, &DatabaseWindow::attachmentsVisible); }},
      {"ViewBriefWindow", "Br&ief Window", "", nullptr, E::kAlways,
       [](W& w) { onActive(w, &DatabaseWindow::viewers, &ViewerHost::toggleBrief); }, kCheckable,
       [](const W& w) { return w.m_active && w.m_active->viewers()->briefVisible(); }},
      {"ViewLeftBottomPane", "&Left Bottom pane", "", nullptr, E::kAlways,
       [](W& w) { toggleOnActive(w, &DatabaseWindow::toggleLeftBottomPane); }, kCheckable,
       [](const W& w) { return activeShows(w, &DatabaseWindow::leftBottomPaneVisible); }},
      {"ViewEditorToolbar", "&Editor Toolbar", "", nullptr, E::kAlways,
       [](W& w) {
         // Qt toggles a checkable action before it emits triggered, so isChecked() here is already
         // the new state.
         showInEditors(w, w.action(QStringLiteral("ViewEditorToolbar"))->isChecked(),
                       editorToolBar);
       },
       kCheckedAtStart},
      {"ViewEditorRuler", "Editor R&uler", "", nullptr, E::kAlways,
       [](W& w) {
         // Same pattern as the editor toolbar: the new check state is applied to every open
         // editor's ruler.
         showInEditors(w, w.action(QStringLiteral("ViewEditorRuler"))->isChecked(), editorRuler);
       },
       kCheckedAtStart},
      {"ViewStatusBar", "&Status Bar", "", nullptr, E::kAlways,
       [](W& w) { w.statusBar()->setVisible(!w.statusBar()->isVisible()); }, kCheckable,
       [](const W& w) { return w.statusBar()->isVisible(); }},
      {"NextTab", "&Next Database Tab", "Ctrl+PgDown", nullptr, E::kWithDatabase,
       [](W& w) { w.switchTab(1); }},
      {"PreviousTab", "&Previous Database Tab", "Ctrl+PgUp", nullptr, E::kWithDatabase,
       [](W& w) { w.switchTab(-1); }},
      // Tools
      {"MainWindow", "&Main Window", "", nullptr, E::kAlways,
       [](W& w) {
         // Hides or shows the whole main window. The mark is then synced, because this command has
         // no checked callback.
         w.setVisible(!w.isVisible());
         w.action(QStringLiteral("MainWindow"))->setChecked(w.isVisible());
       },
       kCheckedAtStart},
      {"ClearRecentFiles", "Clear &Recent Files List", "", nullptr, E::kAlways,
       [](W& w) { w.clearRecent(); }},
      // Help
      {"SampleDatabase", "&Sample Database", "", nullptr, E::kAlways,
       [](W& w) { w.openSample(); }},
      {"Website", "&Website ...", "", nullptr, E::kWithWebSite,
       [](W&) {
         const std::string site = webSite();
         // With no web site set, nothing opens. The menu entry is disabled anyway through
         // kWithWebSite.
         if (!site.empty()) core::util::ShellOpen(site);
       }},
      {"Contact", "&Contact ...", "", nullptr, E::kWithWebSite,
       [](W&) {
         std::string site = webSite();
         if (site.empty()) return;
         // Adds a missing trailing slash so "support.htm" becomes a path segment of the site
         // rather than being glued onto its last part.
         if (site.back() != '/') site += '/';
         core::util::ShellOpen(site + "support.htm");
       }},
      {"About", "&About ...", "", nullptr, E::kAlways, [](W& w) { w.about(); }},
  };
  return table;
}

// ---- Building from the tables ------------------------------------------

void MainWindow::buildActions() {
  // One QAction per table entry, parented to the window and stored in m_actions under its object
  // name.
  for (const Command& command : commandTable()) {
    auto* action = new QAction(QString::fromLatin1(command.caption), this);
    const QString name = QString::fromLatin1(command.name);
    action->setObjectName(name);
    // PortableText parses the table's key strings the same way on every platform. The empty string
    // gives an empty sequence, so no shortcut is set.
    const QKeySequence shortcut(QString::fromLatin1(command.shortcut), QKeySequence::PortableText);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    // The desktop's own keys for the command, where it has some (e.g. Ctrl+F4
    // beside Ctrl+W for Close); the table's key stays the first.
    if (const auto standard = standardKeys().find(name); standard != standardKeys().end()) {
      // The table's key goes first so it stays the primary shortcut. Standard bindings already in
      // the list are not added twice; for example Ctrl+S for Save appears only once.
      QList<QKeySequence> keys{shortcut};
      for (const QKeySequence& key : QKeySequence::keyBindings(standard->second)) {
        if (!keys.contains(key)) keys << key;
      }
      action->setShortcuts(keys);
    }
    if (command.icon) action->setIcon(m_icons.commandIcon(QString::fromLatin1(command.icon)));
    action->setCheckable(command.check != kNotCheckable);
    // Only kCheckedAtStart entries start checked. kCheckable entries start unchecked until a
    // checked callback or a click changes them.
    action->setChecked(command.check == kCheckedAtStart);
    m_actions.insert(name, action);
    // These actions get no handler, no tooltip and no addAction, and updateCommands keeps them
    // disabled.
    if (command.enabling == Enabling::kUnavailable || !command.run) {
      // A command whose window or viewer is not part of the program yet:
      // shown in its menu, never silently doing nothing.
      action->setEnabled(false);
      action->setProperty("unavailable", true);
      continue;
    }
    // Hint example: "&Open ..." loses " ..." and becomes "&Open". The regex then removes each '&'
    // not followed by another '&', giving "Open". Finally the key is added: "Open (Ctrl+O)".
    QString hint = action->text();
    hint.remove(QStringLiteral(" ..."));
    // In an escaped "&&" the first '&' is followed by '&' and is kept, while the second is
    // removed, leaving a literal "&".
    hint.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    if (!shortcut.isEmpty()) {
      hint += QStringLiteral(" (%1)").arg(shortcut.toString(QKeySequence::NativeText));
    }
    action->setStatusTip(hint);
    action->setToolTip(hint);
    // Captures the function pointer by value, so the connection does not depend on the table
    // entry's lifetime.
    connect(action, &QAction::triggered, this, [this, run = command.run] { run(*this); });
    addAction(action);  // shortcuts work while any child has the focus
  }
}

void MainWindow::updateCommands(QMenu* menu) {
  // Runs on aboutToShow, so enabling and check marks are only current while a menu is open.
  for (QAction* action : menu->actions()) {
    // Submenus are handled first by recursion, for example the Print submenu under File.
    if (QMenu* sub = action->menu()) updateCommands(sub);
    const Command* command = findCommand(action->objectName());
    // Actions without a table entry, such as recent-file slots or copied window-menu actions, keep
    // whatever state they have.
    if (!command) continue;
    switch (command->enabling) {
      case Enabling::kAlways:
        // kAlways leaves the action's enabled state untouched rather than forcing it on.
        break;
      case Enabling::kWithDatabase:
        action->setEnabled(m_active != nullptr);
        break;
      case Enabling::kWithWebSite:
        action->setEnabled(!webSite().empty());
        break;
      case Enabling::kUnavailable:
        action->setEnabled(false);
        break;
    }
    // A checked callback overrides any check the user's clicks left, so the mark matches the real
    // state each time.
    if (command->checked) action->setChecked(command->checked(*this));
  }
}

const MainWindow::Command* MainWindow::findCommand(const QString& name) {
  for (const Command& command : commandTable()) {
    // Linear scan comparing against Latin-1 names; the first match wins. Names are assumed unique.
    if (name == QLatin1String(command.name)) return &command;
  }
  return nullptr;
}

void MainWindow::buildMenus() {
  // The menu bar by command name: "" is a separator, "Name>" opens a
  // submenu that runs to "<".
  struct MenuLayout {
    const char* name;
    const char* caption;
    std::vector<const char*> entries;
  };
  // Menus appear left to right in this order. The four empty ones are filled from the active
  // database window each time they open.
  const MenuLayout layouts[] = {
      {"mnFile", "&File",
       {"New", "Open", "OpenFavorite", "", "Save", "SaveAll", "SaveACopy", "OptimizeForSize",
        "&Print>", "PrintEditor", "PrintBranch", "PrintAll", "<", "", "Close", "CloseAll", "",
        "Exit"}},
      {"mnEdit", "&Edit",
       {"Undo", "", "Cut", "Copy", "Paste", "SelectAll", "", "Rename", "QuickTitle",
        "TimestampTitle", "", "Find", "Replace", "InsertPicture", "InsertOleObject",
        "ResetLinks"}},
      // The active database window's own menus (below) stand here.
      {"mnOutline", "&Outline", {}},
      {"mnImport", "&Import", {}},
      {"mnExport", "E&xport", {}},
      {"mnAttachment", "&Attachment", {}},
      {"mnView", "&View",
       {"ViewOutlinePane", "ViewToolbar", "ViewOutlineToolbar", "ViewAttachmentWindow",
        "ViewBriefWindow", "ViewLeftBottomPane", "", "ViewEditorToolbar", "ViewEditorRuler", "",
        "ViewStatusBar", "", "NextTab", "PreviousTab", "", "Back", "Forward", "ExpandAll", "CollapseAll",
        "ShowHideOutlinePane", "", "FullScreen", "StretchToWindow", "RestoreOriginalSize",
        "SlideMode", "SlideshowSpeed"}},
      {"mnTools", "&Tools",
       {"MainWindow", "FloatingWindow", "", "ClipboardMonitor", "SaveCurrentPage",
        "ViewWebPageSource", "IEFavorites", "", "EditTreeView", "CustomizeIcon",
        "SearchDatabase", "HistoryManager", "AddressBook", "", "ClearRecentFiles", "Option", "",
        "Exit"}},
      {"mnHelp", "&Help", {"Help", "SampleDatabase", "", "Website", "Contact", "", "About"}},
  };
  // Which database window menu each of the four window menus shows.
  const struct {
    const char* name;
    QMenu* (DatabaseWindowMenus::*menu)() const;
  } windowMenus[] = {{"mnOutline", &DatabaseWindowMenus::organizeMenu},
                     {"mnImport", &DatabaseWindowMenus::importMenu},
                     {"mnExport", &DatabaseWindowMenus::exportMenu},
                     {"mnAttachment", &DatabaseWindowMenus::attachmentMenu}};

  for (const MenuLayout& layout : layouts) {
    // menuBar() creates the bar on first use, and each caption's '&' marks its accelerator key.
    QMenu* menu = menuBar()->addMenu(QString::fromLatin1(layout.caption));
    menu->setObjectName(QString::fromLatin1(layout.name));
    QMenu* target = menu;
    for (const char* entry : layout.entries) {
      const QString name = QString::fromLatin1(entry);
      if (name.isEmpty()) {
        target->addSeparator();
      } else if (name.endsWith(QLatin1Char('>'))) {
        // The submenu is always added to the top menu, so only one level of nesting is possible.
        // For example "&Print>" becomes a "&Print" submenu.
        target = menu->addMenu(name.chopped(1));
      } else if (name == QStringLiteral("<")) {
        // "<" sends the entries that follow back to the top menu.
        target = menu;
      } else {
        // Adds the shared QAction, so the same action can sit in a menu, the toolbar and the
        // recent menu at once.
        target->addAction(m_actions.value(name));
      }
    }
    // Connected before fillWindowMenu. For the window menus, updateCommands therefore runs on the
    // old contents first, and the refill then replaces them.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { updateCommands(menu); });
    for (const auto& window : windowMenus) {
      // Compares the texts with qstrcmp, not the pointers.
      if (qstrcmp(window.name, layout.name) != 0) continue;
      connect(menu, &QMenu::aboutToShow, this,
              [this, menu, which = window.menu] { fillWindowMenu(menu, which); });
    }
    // string_view makes this compare characters, not pointer addresses.
    if (layout.name == std::string_view("mnTools")) m_toolsMenu = menu;
  }
  // buildToolBar hands m_pmRecent and m_pmVisited to its buttons, so these menus have to exist
  // before the toolbar is built.
  buildRecentMenu();
  buildVisitedMenu();
  buildTabMenu();
}

void MainWindow::buildToolBar() {
  QToolBar* bar = addToolBar(QStringLiteral("Main"));
  bar->setObjectName(QStringLiteral("MainToolBar"));
  bar->setMovable(false);
  // Toolbar icons are 16x16 pixels.
  bar->setIconSize(QSize(16, 16));
  // Commands by name; "" is a separator. Open carries the recent files,
  // the clipboard monitor is a button of its own name, and the recently
  // visited items follow Forward.
  for (const char* entry : {"New", "Open", "Save", "", "ClipboardMonitor", "Back", "Forward",
                            "", "AddressBook"}) {
    const QString name = QString::fromLatin1(entry);
    if (name.isEmpty()) {
      bar->addSeparator();
      continue;
    }
    QAction* action = m_actions.value(name);
    // These two need a QToolButton of their own: Open to carry a drop-down, and the clipboard
    // monitor to get a findable object name.
    if (name == QStringLiteral("Open") || name == QStringLiteral("ClipboardMonitor")) {
      auto* button = new QToolButton(bar);
      button->setDefaultAction(action);
      if (name == QStringLiteral("Open")) {
        button->setMenu(m_pmRecent);
        // MenuButtonPopup: a click on the button runs Open, and its arrow drops down the recent
        // files.
        button->setPopupMode(QToolButton::MenuButtonPopup);
      } else {
        // The object name lets other code find this button with findChild.
        button->setObjectName(QStringLiteral("btClipboard"));
      }
      bar->addWidget(button);
    } else {
      bar->addAction(action);
    }
    // The visited-items drop-down is placed right after Forward. InstantPopup opens the menu on
    // any click, since the button has no action of its own.
    if (name == QStringLiteral("Forward")) {
      auto* visited = new QToolButton(bar);
      visited->setObjectName(QStringLiteral("btVisited"));
      visited->setToolTip(QStringLiteral("Recently visited items"));
      visited->setArrowType(Qt::DownArrow);
      visited->setMenu(m_pmVisited);
      visited->setPopupMode(QToolButton::InstantPopup);
      bar->addWidget(visited);
    }
  }
}

// ---- The menus of their own ----------------------------------------------

void MainWindow::buildRecentMenu() {
  // The recent-files menu beside the Open button.
  m_pmRecent = new QMenu(this);
  // The Open and Open Favorite entries here are the same actions as in the File menu.
  m_pmRecent->setObjectName(QStringLiteral("pmRecent"));
  m_pmRecent->addAction(m_actions.value(QStringLiteral("Open")));
  m_pmRecent->addAction(m_actions.value(QStringLiteral("OpenFavorite")));
  m_pmRecent->addSeparator();
  // A fixed set of kRecentFileCount slots, all hidden at first. Each stays at its place, so the
  // place captured in the lambda below keeps naming the same slot.
  for (int place = 0; place < core::util::kRecentFileCount; ++place) {
    QAction* item = m_pmRecent->addAction(QString());
    item->setObjectName(QStringLiteral("Recent%1").arg(place));
    item->setVisible(false);
    // Captures the slot number, not a path. openRecent looks up which file that place holds when
    // the item is clicked.
    connect(item, &QAction::triggered, this, [this, place] { openRecent(place); });
    m_recentItems << item;
  }
  m_pmRecent->addSeparator();
  QAction* clear = m_pmRecent->addAction(QStringLiteral("C&lear all"));
  clear->setObjectName(QStringLiteral("RecentClearAll"));
  connect(clear, &QAction::triggered, this, [this] { clearRecent(); });
}

void MainWindow::buildVisitedMenu() {
  // The recently visited items of the active database window.
  m_pmVisited = new QMenu(this);
  m_pmVisited->setObjectName(QStringLiteral("pmVisited"));
  // Rebuilt from scratch each time the menu opens, so it shows the active window's current
  // history.
  connect(m_pmVisited, &QMenu::aboutToShow, this, [this] {
    m_pmVisited->clear();
    // With no active window, or a window that has no viewing state, the menu opens empty.
    if (!m_active || !m_active->viewers()->viewing()) return;
    for (const core::window::RecentEntry& entry : m_active->viewers()->viewing()->recent().entries()) {
      // Entries without a title are left out of the menu.
      if (entry.title.empty()) continue;
      const int64_t index = entry.index;
      const std::string title = entry.title;
      // index and title are copied into the lambda so they outlive the entry list, which can
      // change before the click.
      m_pmVisited->addAction(QString::fromStdString(title), this, [this, index, title] {
        // Checked again at click time, because the active window may have closed or changed since
        // the menu opened.
        if (m_active) m_active->viewers()->goToVisited(index, title);
      });
    }
  });
}

void MainWindow::buildTabMenu() {
  m_pmTab = new QMenu(this);
  m_pmTab->setObjectName(QStringLiteral("pmTab"));
  for (const char* caption : {"&Select", "&Close", "Close &All", "Sa&ve", "&Read Only"}) {
    QAction* item = m_pmTab->addAction(QString::fromLatin1(caption));
    // The handler gets the caption without '&' but keeps its blanks. For example "Close &All"
    // gives which = "Close All" and the object name "TabCloseAll".
    const QString which = QString::fromLatin1(caption).remove(QLatin1Char('&'));
    item->setObjectName(QStringLiteral("Tab") + QString(which).remove(QLatin1Char(' ')));
    connect(item, &QAction::triggered, this, [this, which] { tabMenuCommand(which); });
  }
  // Only the last entry, "Read Only", is checkable.
  m_pmTab->actions().last()->setCheckable(true);
}

void MainWindow::fillWindowMenu(QMenu* menu, QMenu* (DatabaseWindowMenus::*which)() const) {
  // clear() deletes actions the menu owns, such as the placeholder. Actions borrowed from the
  // database window's menu are only removed, because they are owned elsewhere.
  menu->clear();
  if (!m_active) {
    menu->addAction(QStringLiteral("(no database open)"))->setEnabled(false);
    return;
  }
  QMenu* source = (m_active->menus()->*which)();
  // Emitting the source menu's aboutToShow runs its own handlers, so its actions are enabled
  // correctly before they are copied here.
  emit source->aboutToShow();  // its own enabling rules
  // Adds the same QAction objects, not copies; triggering one runs the database window's own
  // handler.
  menu->addActions(source->actions());
}

// ---- The tree clipboard and the edit commands ---------------------------

void MainWindow::resetTreeClipboard() { m_treeClipboard = TreeClipboard(); }

void MainWindow::rememberInTreeClipboard(DatabaseWindow* form, bool copy) {
  // A closed window is ignored, and a cut from a read-only database is refused without a beep.
  if (!form || !form->isOpen()) return;
  if (!copy && form->readOnly()) return;
  DatabaseWindow::Node* node = form->selectedNode();
  // Beeps only when no tree item is selected.
  if (!node) return beep();
  m_treeClipboard.source = form;
  // Stores the item's absolute index, not a node pointer. If the source window is destroyed, the
  // QPointer turns null and hasTreeClipboard reports false.
  m_treeClipboard.index = form->session().tree().AbsoluteIndex(node);
  m_treeClipboard.copy = copy;
}

void MainWindow::copyCommand(bool copy) {
  QWidget* focus = QApplication::focusWidget();
  // The tree clipboard is used only when the tree view has the focus. A cut also needs a writable
  // database; every other case goes to the focused widget as a text command.
  if (m_active && m_active->selectedNode() && focus == m_active->treeView() &&
      (copy || !m_active->readOnly())) {
    rememberInTreeClipboard(m_active, copy);
    return;
  }
  forwardToFocus(copy ? "copy" : "cut");
}

void MainWindow::pasteCommand() {
  QWidget* focus = QApplication::focusWidget();
  if (m_treeClipboard.source && m_treeClipboard.index >= 0 && m_active &&
      focus == m_active->treeView() && !m_active->readOnly()) {
    // The values are copied out before resetTreeClipboard clears them.
    DatabaseWindow* source = m_treeClipboard.source;
    const int index = m_treeClipboard.index;
    const bool copy = m_treeClipboard.copy;
    // The paste can go into another database window than the source, because source, index and
    // copy travel together.
    m_active->commands()->pasteTreeClipboard(source, index, copy);
    // Each paste uses up the tree clipboard, a copy as well as a cut, so a second Ctrl+V in the
    // tree goes to forwardToFocus instead.
    resetTreeClipboard();
    return;
  }
  forwardToFocus("paste");
}

void MainWindow::forwardToFocus(const char* method) {
  // Text fields (the title being renamed, dialogs' edits) take the command
  // themselves.
  QWidget* focus = QApplication::focusWidget();
  // Line and text edits always take the command. Other widgets take it only when their meta-object
  // has a slot with that exact name and no arguments, for example "undo()".
  if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) ||
      (focus && focus->metaObject()->indexOfMethod(QByteArray(method) + "()") >= 0)) {
    // Invoked by name through Qt's meta-object system. A widget without a matching method does
    // nothing, and there is no beep.
    QMetaObject::invokeMethod(focus, method);
  }
}

void MainWindow::editorAction(const char* name) {
  RichTextEditor* editor = activeEditor();
  QAction* action = editor ? editor->action(name) : nullptr;
  // Beeps when no editor is shown, when the editor has no action by that name, or when the action
  // is disabled.
  if (!action || !action->isEnabled()) return beep();
  action->trigger();
}

}  // namespace ui
