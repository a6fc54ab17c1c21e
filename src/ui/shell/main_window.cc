// main_window.cc

#include "ui/shell/main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/database/life_cycle.h"
#include "core/platform/exclusive_file.h"
#include "core/util/data_folders.h"
#include "core/util/paths.h"
#include "core/util/recent_files.h"
#include "core/util/settings.h"
#include "core/util/shell_helpers.h"
#include "core/util/system_info.h"
#include "core/window/viewing_protocol.h"
#include "ui/editors/rich_text_editor.h"
#include "ui/editors/editor_ruler.h"
#include "ui/shell/new_database_dialog.h"
#include "ui/shell/settings_dialog.h"
#include "ui/window/common_dialogs.h"
#include "ui/window/item_tree_model.h"
#include "ui/window/item_tree_view.h"
#include "ui/window/qt_prompter.h"
#include "ui/window/database_window.h"

namespace ui {
namespace {

constexpr int kInitialInterval = 5000;
constexpr int kMinuteTick = 60000;
constexpr char kQvnbFilter[] = "QVNB files|*.qvnb;";

QString q(const std::string& s) { return QString::fromStdString(s); }

// The maker's web site ("WebSite" under the behaviour settings); empty
// when none is set, which leaves Website and Contact disabled.
std::string webSite() {
  return core::util::ReadSettingString(core::util::kNormalKey, "WebSite", "");
}

}  // namespace

MainWindow::MainWindow(const StartupState& startup, const QString& startFile, QWidget* parent)
    : QMainWindow(parent), m_startup(startup), m_startFile(startFile) {
  setObjectName(QStringLiteral("MainWindow"));
  setWindowTitle(applicationTitle());
  m_icons.load();
  setWindowIcon(QIcon(QStringLiteral(":/app/quillvane.png")));

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_tabs = new QTabBar(central);
  m_tabs->setObjectName(QStringLiteral("TB"));
  m_tabs->setDocumentMode(true);
  m_tabs->setExpanding(false);
  m_tabs->setContextMenuPolicy(Qt::CustomContextMenu);
  m_tabs->hide();
  layout->addWidget(m_tabs);
  m_stack = new QStackedWidget(central);
  layout->addWidget(m_stack, 1);
  setCentralWidget(central);

  buildActions();
  buildMenus();
  buildToolBar();
  buildStatusBar();
  buildTray();
  resetTreeClipboard();
  refreshRecentMenu();

  connect(m_tabs, &QTabBar::currentChanged, this, &MainWindow::tabChanged);
  connect(m_tabs, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    prepareTabMenu(m_tabs->tabAt(pos));
    m_pmTab->popup(m_tabs->mapToGlobal(pos));
  });
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &MainWindow::clipboardChanged);

  // The timer starts disabled at its first interval.
  m_timer.setInterval(kInitialInterval);
  connect(&m_timer, &QTimer::timeout, this, &MainWindow::runDeferredCommand);
  resize(1000, 700);
}

MainWindow::~MainWindow() {
  // Windows still open (the window was destroyed without closing) release
  // their files the same way.
  for (DatabaseWindow* form : databaseWindows()) form->closeDatabase();
}

// ---- Commands ----------------------------------------------------------

QAction* MainWindow::addCommand(const QString& name, const QString& caption,
                               const QKeySequence& shortcut, const char* icon,
                               std::function<void()> slot) {
  auto* action = new QAction(caption, this);
  action->setObjectName(name);
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  if (icon) action->setIcon(m_icons.commandIcon(QString::fromLatin1(icon)));
  QString hint = caption;
  hint.remove(QStringLiteral(" ..."));
  if (!shortcut.isEmpty()) {
    hint += QStringLiteral(" (%1)").arg(shortcut.toString(QKeySequence::NativeText));
  }
  action->setStatusTip(hint);
  action->setToolTip(hint);
  connect(action, &QAction::triggered, this, [slot] { slot(); });
  addAction(action);  // shortcuts work while any child has the focus
  m_actions.insert(name, action);
  return action;
}

QAction* MainWindow::addUnavailable(const QString& name, const QString& caption,
                                   const QKeySequence& shortcut, const char* icon) {
  // A command whose window or viewer is not part of the program yet: shown
  // in its menu, never silently doing nothing.
  auto* action = new QAction(caption, this);
  if (icon) action->setIcon(m_icons.commandIcon(QString::fromLatin1(icon)));
  action->setObjectName(name);
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  action->setEnabled(false);
  action->setProperty("unavailable", true);
  m_actions.insert(name, action);
  return action;
}

void MainWindow::buildActions() {
  // File
  addCommand(QStringLiteral("New"), QStringLiteral("New ..."),
             QKeySequence(QStringLiteral("Ctrl+N")), "new", [this] { newDatabase(); });
  addCommand(QStringLiteral("Open"), QStringLiteral("Open ..."),
             QKeySequence(QStringLiteral("Ctrl+O")), "open", [this] { openDatabase(); });
  addUnavailable(QStringLiteral("OpenFavorite"), QStringLiteral("Open Favorite Database ..."),
                 QKeySequence(QStringLiteral("Ctrl+W")));
  addCommand(QStringLiteral("Save"), QStringLiteral("Save"), QKeySequence(QStringLiteral("Ctrl+S")),
             "save", [this] { saveActive(); });
  addCommand(QStringLiteral("SaveAll"), QStringLiteral("Save All"), {}, "saveall",
             [this] { saveAll(); });
  addCommand(QStringLiteral("SaveACopy"), QStringLiteral("Save a copy ..."), {}, nullptr,
             [this] { saveACopy(); });
  // The database window's own optimize command does the work.
  addCommand(QStringLiteral("OptimizeForSize"), QStringLiteral("Optimize For Size ..."), {},
             nullptr, [this] {
               if (DatabaseWindow* form = needsWindow()) form->optimizeForSize();
             });
  addCommand(QStringLiteral("PrintEditor"), QStringLiteral("Text Present In The  RTF Editor"), {},
             nullptr, [this] { editorAction("btPrint"); });
  addUnavailable(QStringLiteral("PrintBranch"), QStringLiteral("Text Items In The Current Branch"));
  addUnavailable(QStringLiteral("PrintAll"),
                 QStringLiteral("All Text Items In The Current Database"));
  addCommand(QStringLiteral("Close"), QStringLiteral("Close"), {}, "close",
             [this] { closeCommand(); });
  addCommand(QStringLiteral("CloseAll"), QStringLiteral("Close All"),
             QKeySequence(QStringLiteral("Alt+A")), nullptr, [this] { closeAll(); });
  addCommand(QStringLiteral("Exit"), QStringLiteral("Exit"), {}, "exit", [this] { close(); });
  // Edit
  addCommand(QStringLiteral("Paste"), QStringLiteral("Paste"),
             QKeySequence(QStringLiteral("Ctrl+V")), "paste", [this] { pasteCommand(); });
  addCommand(QStringLiteral("Undo"), QStringLiteral("Undo"), QKeySequence(QStringLiteral("Ctrl+Z")),
             "undo", [this] { forwardToFocus("undo"); });
  addCommand(QStringLiteral("Copy"), QStringLiteral("Copy"), QKeySequence(QStringLiteral("Ctrl+C")),
             "copy", [this] { copyCommand(true); });
  addCommand(QStringLiteral("Cut"), QStringLiteral("Cut"), QKeySequence(QStringLiteral("Ctrl+X")),
             "cut", [this] { copyCommand(false); });
  addCommand(QStringLiteral("SelectAll"), QStringLiteral("Select All"),
             QKeySequence(QStringLiteral("Ctrl+A")), "selectall",
             [this] { forwardToFocus("selectAll"); });
  addCommand(QStringLiteral("QuickTitle"), QStringLiteral("Quick title"),
             QKeySequence(QStringLiteral("Ctrl+Q")), nullptr, [this] {
               if (DatabaseWindow* form = needsWindow()) form->quickTitle();
             });
  addCommand(QStringLiteral("TimestampTitle"), QStringLiteral("Timestamp title"),
             QKeySequence(QStringLiteral("Ctrl+T")), nullptr, [this] {
               if (DatabaseWindow* form = needsWindow()) form->timestampTitle();
             });
  addCommand(QStringLiteral("Rename"), QStringLiteral("Rename"), QKeySequence(QStringLiteral("F2")),
             nullptr, [this] {
               if (DatabaseWindow* form = needsWindow(); form && !form->readOnly()) form->startRename();
             });
  // These act on the rich text editor shown in the active database window.
  addCommand(QStringLiteral("Find"), QStringLiteral("Find"), QKeySequence(QStringLiteral("Ctrl+F")),
             "find", [this] { editorAction("btFind"); });
  addCommand(QStringLiteral("Replace"), QStringLiteral("Replace"),
             QKeySequence(QStringLiteral("Ctrl+R")), nullptr,
             [this] { editorAction("btReplace"); });
  addCommand(QStringLiteral("InsertPicture"), QStringLiteral("Insert Picture ..."),
             QKeySequence(QStringLiteral("Ctrl+Alt+P")), nullptr, [this] {
               if (DatabaseWindow* form = needsWindow(); form && form->selectedNode()) {
                 editorAction("miInsertPicture");
               } else {
                 beep();
               }
             });
  addUnavailable(QStringLiteral("InsertOleObject"), QStringLiteral("Insert Ole Object ..."),
                 QKeySequence(QStringLiteral("Ctrl+Alt+O")));
  addCommand(QStringLiteral("ResetLinks"), QStringLiteral("Reset Links"),
             QKeySequence(QStringLiteral("Ctrl+L")), nullptr, [this] {
               DatabaseWindow* form = needsWindow();
               if (!form) return;
               if (RichTextEditor* editor = form->currentEditor()) {
                 editor->resetLinks();
               } else {
                 beep();
               }
             });
  // Navigation and tree
  addCommand(QStringLiteral("Back"), QStringLiteral("Back"), QKeySequence(QStringLiteral("F7")),
             "back", [this] {
               if (!m_active) return beep();
               m_active->back();
             });
  addCommand(QStringLiteral("Forward"), QStringLiteral("Forward"),
             QKeySequence(QStringLiteral("F8")), "forward", [this] {
               if (!m_active) return beep();
               m_active->forward();
             });
  addCommand(QStringLiteral("ExpandAll"), QStringLiteral("Expand All Nodes"),
             QKeySequence(QStringLiteral("Alt+K")), "expand", [this] {
               if (DatabaseWindow* form = needsWindow()) form->expandAll();
             });
  addCommand(QStringLiteral("CollapseAll"), QStringLiteral("Collapse All"),
             QKeySequence(QStringLiteral("Alt+Z")), "collapse", [this] {
               if (DatabaseWindow* form = needsWindow()) form->collapseAll();
             });
  addUnavailable(QStringLiteral("EditTreeView"), QStringLiteral("Edit TreeView"),
                 QKeySequence(QStringLiteral("Shift+T")));
  addUnavailable(QStringLiteral("CustomizeIcon"), QStringLiteral("Customize Icon ..."),
                 QKeySequence(QStringLiteral("F10")));
  addUnavailable(QStringLiteral("SearchDatabase"), QStringLiteral("Search Database"),
                 QKeySequence(QStringLiteral("Ctrl+Alt+S")));
  QAction* monitor = addCommand(
      QStringLiteral("ClipboardMonitor"), QStringLiteral("Clipboard Monitor"),
      QKeySequence(QStringLiteral("Alt+J")), "clipboard", [this] { toggleClipboardMonitor(); });
  monitor->setCheckable(true);
  addUnavailable(QStringLiteral("FloatingWindow"), QStringLiteral("Floating window"),
                 QKeySequence(QStringLiteral("Alt+F")));
  addCommand(QStringLiteral("Option"), QStringLiteral("Option ..."),
             QKeySequence(QStringLiteral("Alt+O")), "options", [this] { optionsCommand(); });
  addUnavailable(QStringLiteral("IEFavorites"), QStringLiteral("IE Favorites"),
                 QKeySequence(QStringLiteral("Ctrl+Alt+F")));
  addUnavailable(QStringLiteral("ViewWebPageSource"), QStringLiteral("View web page source"),
                 QKeySequence(QStringLiteral("Shift+H")));
  addUnavailable(QStringLiteral("SaveCurrentPage"), QStringLiteral("Save Current Page"),
                 QKeySequence(QStringLiteral("Alt+W")));
  addCommand(QStringLiteral("Help"), QStringLiteral("help"), QKeySequence(QStringLiteral("F1")),
             "help", [this] { openHelp(); });
  addUnavailable(QStringLiteral("FullScreen"), QStringLiteral("Full Screen"),
                 QKeySequence(QStringLiteral("Alt+Q")));
  addUnavailable(QStringLiteral("StretchToWindow"), QStringLiteral("Stretch to Window"),
                 QKeySequence(QStringLiteral("Alt+S")));
  addUnavailable(QStringLiteral("RestoreOriginalSize"), QStringLiteral("Restore The Original Size"),
                 QKeySequence(QStringLiteral("Alt+R")));
  addUnavailable(QStringLiteral("SlideMode"), QStringLiteral("Start/Stop Slide Mode"),
                 QKeySequence(QStringLiteral("Alt+H")));
  addUnavailable(QStringLiteral("SlideshowSpeed"), QStringLiteral("Change Slideshow Speed"),
                 QKeySequence(QStringLiteral("Ctrl+Alt+H")));
  QAction* outline =
      addCommand(QStringLiteral("ShowHideOutlinePane"), QStringLiteral("Show or Hide Outline Pane"),
                 QKeySequence(QStringLiteral("Alt+L")), "outline", [this] {
                   DatabaseWindow* form = needsWindow();
                   if (!form) return;
                   form->toggleOutlinePane();
                   m_actions.value(QStringLiteral("ShowHideOutlinePane"))
                       ->setChecked(form->outlinePaneVisible());
                 });
  outline->setCheckable(true);
  outline->setChecked(true);
  addUnavailable(QStringLiteral("AddressBook"), QStringLiteral("Address Book"),
                 QKeySequence(QStringLiteral("Ctrl+B")), "addressbook");
  addUnavailable(QStringLiteral("HistoryManager"), QStringLiteral("Database History Manager"),
                 QKeySequence(QStringLiteral("Ctrl+Shift+D")));
  // View
  QAction* outlinePane = addCommand(QStringLiteral("ViewOutlinePane"),
                                    QStringLiteral("Outline Pane"), {}, nullptr, [this] {
                                      if (DatabaseWindow* form = needsWindow()) form->toggleOutlinePane();
                                    });
  outlinePane->setCheckable(true);
  QAction* toolbar =
      addCommand(QStringLiteral("ViewToolbar"), QStringLiteral("Toolbar"), {}, nullptr, [this] {
        QToolBar* bar = findChild<QToolBar*>(QStringLiteral("MainToolBar"));
        if (bar) bar->setVisible(!bar->isVisible());
      });
  toolbar->setCheckable(true);
  QAction* outlineToolbar = addCommand(QStringLiteral("ViewOutlineToolbar"),
                                       QStringLiteral("Outline Toolbar"), {}, nullptr, [this] {
                                         if (DatabaseWindow* form = needsWindow()) form->toggleTopBar();
                                       });
  outlineToolbar->setCheckable(true);
  addCommand(QStringLiteral("ViewAttachmentWindow"), QStringLiteral("Attachment Window"), {},
             nullptr, [this] {
               if (DatabaseWindow* form = needsWindow()) form->toggleAttachments();
             })
      ->setCheckable(true);
  addCommand(QStringLiteral("ViewBriefWindow"), QStringLiteral("Brief Window"), {}, nullptr,
             [this] {
               if (DatabaseWindow* form = needsWindow()) form->toggleBrief();
             })
      ->setCheckable(true);
  addCommand(QStringLiteral("ViewLeftBottomPane"), QStringLiteral("Left Bottom pane"), {},
             nullptr, [this] {
               if (DatabaseWindow* form = needsWindow()) form->toggleLeftBottomPane();
             })
      ->setCheckable(true);
  QAction* editorToolbar = addCommand(
      QStringLiteral("ViewEditorToolbar"), QStringLiteral("Editor Toolbar"), {}, nullptr, [this] {
        const bool on = m_actions.value(QStringLiteral("ViewEditorToolbar"))->isChecked();
        for (RichTextEditor* editor : openEditors()) {
          if (QToolBar* bar = editor->findChild<QToolBar*>()) bar->setVisible(on);
        }
      });
  editorToolbar->setCheckable(true);
  editorToolbar->setChecked(true);
  QAction* editorRuler = addCommand(
      QStringLiteral("ViewEditorRuler"), QStringLiteral("Editor Ruler"), {}, nullptr, [this] {
        const bool on = m_actions.value(QStringLiteral("ViewEditorRuler"))->isChecked();
        for (RichTextEditor* editor : openEditors()) {
          if (editor->ruler()) editor->ruler()->setVisible(on);
        }
      });
  editorRuler->setCheckable(true);
  editorRuler->setChecked(true);
  QAction* status =
      addCommand(QStringLiteral("ViewStatusBar"), QStringLiteral("Status Bar"), {}, nullptr,
                 [this] { statusBar()->setVisible(!statusBar()->isVisible()); });
  status->setCheckable(true);
  // Tools
  QAction* mainWindow =
      addCommand(QStringLiteral("MainWindow"), QStringLiteral("Main Window"), {}, nullptr, [this] {
        setVisible(!isVisible());
        m_actions.value(QStringLiteral("MainWindow"))->setChecked(isVisible());
      });
  mainWindow->setCheckable(true);
  mainWindow->setChecked(true);
  addCommand(QStringLiteral("ClearRecentFiles"), QStringLiteral("Clear Recent Files List"), {},
             nullptr, [this] { clearRecent(); });
  // Help
  addCommand(QStringLiteral("SampleDatabase"), QStringLiteral("Sample Database"), {}, nullptr,
             [this] { openSample(); });
  addCommand(QStringLiteral("Website"), QStringLiteral("Website ..."), {}, nullptr, [] {
    const std::string site = webSite();
    if (!site.empty()) core::util::ShellOpen(site);
  });
  addCommand(QStringLiteral("Contact"), QStringLiteral("Contact ..."), {}, nullptr, [] {
    std::string site = webSite();
    if (site.empty()) return;
    if (site.back() != '/') site += '/';
    core::util::ShellOpen(site + "support.htm");
  });
  addCommand(QStringLiteral("About"), QStringLiteral("About ..."), {}, nullptr,
             [this] { about(); });
}

void MainWindow::buildMenus() {
  auto put = [this](QMenu* menu, std::initializer_list<const char*> names) {
    for (const char* name : names) {
      if (!*name) {
        menu->addSeparator();
        continue;
      }
      menu->addAction(m_actions.value(QString::fromLatin1(name)));
    }
  };
  QMenuBar* bar = menuBar();
  QMenu* file = bar->addMenu(QStringLiteral("File"));
  file->setObjectName(QStringLiteral("mnFile"));
  put(file, {"New", "Open", "OpenFavorite", "", "Save", "SaveAll", "SaveACopy", "OptimizeForSize"});
  QMenu* print = file->addMenu(QStringLiteral("Print"));
  put(print, {"PrintEditor", "PrintBranch", "PrintAll"});
  put(file, {"", "Close", "CloseAll", "", "Exit"});
  connect(file, &QMenu::aboutToShow, this, &MainWindow::updateFileMenu);

  QMenu* edit = bar->addMenu(QStringLiteral("Edit"));
  edit->setObjectName(QStringLiteral("mnEdit"));
  put(edit,
      {"Undo", "", "Cut", "Copy", "Paste", "SelectAll", "", "Rename", "QuickTitle",
       "TimestampTitle", "", "Find", "Replace", "InsertPicture", "InsertOleObject", "ResetLinks"});

  // The active database window's own menus.
  QMenu* outline = bar->addMenu(QStringLiteral("Outline"));
  outline->setObjectName(QStringLiteral("mnOutline"));
  connect(outline, &QMenu::aboutToShow, this,
          [this, outline] { fillWindowMenu(outline, &DatabaseWindow::organizeMenu); });
  QMenu* import = bar->addMenu(QStringLiteral("Import"));
  import->setObjectName(QStringLiteral("mnImport"));
  connect(import, &QMenu::aboutToShow, this,
          [this, import] { fillWindowMenu(import, &DatabaseWindow::importMenu); });
  QMenu* exportMenu = bar->addMenu(QStringLiteral("Export"));
  exportMenu->setObjectName(QStringLiteral("mnExport"));
  connect(exportMenu, &QMenu::aboutToShow, this,
          [this, exportMenu] { fillWindowMenu(exportMenu, &DatabaseWindow::exportMenu); });
  QMenu* attachment = bar->addMenu(QStringLiteral("Attachment"));
  attachment->setObjectName(QStringLiteral("mnAttachment"));
  connect(attachment, &QMenu::aboutToShow, this,
          [this, attachment] { fillWindowMenu(attachment, &DatabaseWindow::attachmentMenu); });

  QMenu* view = bar->addMenu(QStringLiteral("View"));
  view->setObjectName(QStringLiteral("mnView"));
  put(view, {"ViewOutlinePane",
             "ViewToolbar",
             "ViewOutlineToolbar",
             "ViewAttachmentWindow",
             "ViewBriefWindow",
             "ViewLeftBottomPane",
             "",
             "ViewEditorToolbar",
             "ViewEditorRuler",
             "",
             "ViewStatusBar",
             "",
             "Back",
             "Forward",
             "ExpandAll",
             "CollapseAll",
             "ShowHideOutlinePane",
             "",
             "FullScreen",
             "StretchToWindow",
             "RestoreOriginalSize",
             "SlideMode",
             "SlideshowSpeed"});
  connect(view, &QMenu::aboutToShow, this, [this] {
    QToolBar* toolbar = findChild<QToolBar*>(QStringLiteral("MainToolBar"));
    m_actions.value(QStringLiteral("ViewToolbar"))->setChecked(toolbar && toolbar->isVisible());
    m_actions.value(QStringLiteral("ViewStatusBar"))->setChecked(statusBar()->isVisible());
    m_actions.value(QStringLiteral("ViewOutlinePane"))
        ->setChecked(m_active && m_active->outlinePaneVisible());
    m_actions.value(QStringLiteral("ViewOutlineToolbar"))
        ->setChecked(m_active && m_active->topBarVisible());
    m_actions.value(QStringLiteral("ViewAttachmentWindow"))
        ->setChecked(m_active && m_active->attachmentsVisible());
    m_actions.value(QStringLiteral("ViewBriefWindow"))
        ->setChecked(m_active && m_active->briefVisible());
    m_actions.value(QStringLiteral("ViewLeftBottomPane"))
        ->setChecked(m_active && m_active->leftBottomPaneVisible());
  });

  m_toolsMenu = bar->addMenu(QStringLiteral("Tools"));
  m_toolsMenu->setObjectName(QStringLiteral("mnTools"));
  put(m_toolsMenu,
      {"MainWindow", "FloatingWindow", "", "ClipboardMonitor", "SaveCurrentPage",
       "ViewWebPageSource", "IEFavorites", "", "EditTreeView", "CustomizeIcon", "SearchDatabase",
       "HistoryManager", "AddressBook", "", "ClearRecentFiles", "Option", "", "Exit"});

  QMenu* help = bar->addMenu(QStringLiteral("Help"));
  help->setObjectName(QStringLiteral("mnHelp"));
  put(help, {"Help", "SampleDatabase", "", "Website", "Contact", "", "About"});
  connect(help, &QMenu::aboutToShow, this, [this] {
    const bool site = !webSite().empty();
    m_actions.value(QStringLiteral("Website"))->setEnabled(site);
    m_actions.value(QStringLiteral("Contact"))->setEnabled(site);
  });

  // The recent-files menu beside the Open button.
  m_pmRecent = new QMenu(this);
  m_pmRecent->setObjectName(QStringLiteral("pmRecent"));
  m_pmRecent->addAction(m_actions.value(QStringLiteral("Open")));
  m_pmRecent->addAction(m_actions.value(QStringLiteral("OpenFavorite")));
  m_pmRecent->addSeparator();
  for (int place = 0; place < core::util::kRecentFileCount; ++place) {
    QAction* item = m_pmRecent->addAction(QString());
    item->setObjectName(QStringLiteral("Recent%1").arg(place));
    item->setVisible(false);
    connect(item, &QAction::triggered, this, [this, place] { openRecent(place); });
    m_recentItems << item;
  }
  m_pmRecent->addSeparator();
  QAction* clear = m_pmRecent->addAction(QStringLiteral("Clear all"));
  clear->setObjectName(QStringLiteral("RecentClearAll"));
  connect(clear, &QAction::triggered, this, [this] { clearRecent(); });

  // The clipboard monitor's paste menu.
  m_pmPaste = new QMenu(this);
  m_pmPaste->setObjectName(QStringLiteral("pmPaste"));
  const char* pasteCaptions[] = {"Paste at Caret", "Paste Before Text", "Paste After Text",
                                 "Paste as New Sibling Item", "Paste as New Child Item"};
  for (int i = 0; i < 5; ++i) {
    QAction* item = m_pmPaste->addAction(QString::fromLatin1(pasteCaptions[i]));
    item->setObjectName(QStringLiteral("Paste%1").arg(i));
    connect(item, &QAction::triggered, this, [this, i] { pasteMenuCommand(i); });
  }
  m_pmPaste->addSeparator();
  m_pmPaste->addAction(QStringLiteral("Cancel"));
  connect(m_pmPaste, &QMenu::aboutToShow, this, [this] {
    const QList<QAction*> items = m_pmPaste->actions();
    const bool editor = activeEditor() != nullptr;
    for (int i = 0; i < 3; ++i) items[i]->setEnabled(editor);
    items[3]->setEnabled(m_active != nullptr);
    items[4]->setEnabled(m_active && m_active->selectedNode());
  });

  // The recently visited items of the active database window.
  m_pmVisited = new QMenu(this);
  m_pmVisited->setObjectName(QStringLiteral("pmVisited"));
  connect(m_pmVisited, &QMenu::aboutToShow, this, [this] {
    m_pmVisited->clear();
    if (!m_active || !m_active->viewing()) return;
    for (const core::window::RecentEntry& entry : m_active->viewing()->recent().entries()) {
      if (entry.title.empty()) continue;
      const int64_t index = entry.index;
      const std::string title = entry.title;
      m_pmVisited->addAction(q(title), this, [this, index, title] {
        if (m_active) m_active->goToVisited(index, title);
      });
    }
  });

  // The tab menu.
  m_pmTab = new QMenu(this);
  m_pmTab->setObjectName(QStringLiteral("pmTab"));
  for (const char* caption : {"Select", "Close", "Close All", "Save", "Read Only"}) {
    QAction* item = m_pmTab->addAction(QString::fromLatin1(caption));
    item->setObjectName(QStringLiteral("Tab") +
                        QString::fromLatin1(caption).remove(QLatin1Char(' ')));
    const QString which = QString::fromLatin1(caption);
    connect(item, &QAction::triggered, this, [this, which] { tabMenuCommand(which); });
  }
  m_pmTab->actions().last()->setCheckable(true);
}

void MainWindow::buildToolBar() {
  QToolBar* bar = addToolBar(QStringLiteral("Main"));
  bar->setObjectName(QStringLiteral("MainToolBar"));
  bar->setMovable(false);
  bar->setIconSize(QSize(16, 16));
  bar->addAction(m_actions.value(QStringLiteral("New")));
  auto* open = new QToolButton(bar);
  open->setDefaultAction(m_actions.value(QStringLiteral("Open")));
  open->setMenu(m_pmRecent);
  open->setPopupMode(QToolButton::MenuButtonPopup);
  bar->addWidget(open);
  bar->addAction(m_actions.value(QStringLiteral("Save")));
  bar->addSeparator();
  m_btClipboard = new QToolButton(bar);
  m_btClipboard->setObjectName(QStringLiteral("btClipboard"));
  m_btClipboard->setDefaultAction(m_actions.value(QStringLiteral("ClipboardMonitor")));
  bar->addWidget(m_btClipboard);
  bar->addAction(m_actions.value(QStringLiteral("Back")));
  bar->addAction(m_actions.value(QStringLiteral("Forward")));
  auto* visited = new QToolButton(bar);
  visited->setObjectName(QStringLiteral("btVisited"));
  visited->setToolTip(QStringLiteral("Recently visited items"));
  visited->setArrowType(Qt::DownArrow);
  visited->setMenu(m_pmVisited);
  visited->setPopupMode(QToolButton::InstantPopup);
  bar->addWidget(visited);
  bar->addSeparator();
  bar->addAction(m_actions.value(QStringLiteral("AddressBook")));
}

void MainWindow::buildStatusBar() {
  QStatusBar* bar = statusBar();
  m_lblHint = new QLabel(bar);
  m_lblHint->setObjectName(QStringLiteral("LblHint"));
  m_lblColRow = new QLabel(bar);
  m_lblColRow->setObjectName(QStringLiteral("LblColRow"));
  m_gauge = new QProgressBar(bar);
  m_gauge->setObjectName(QStringLiteral("GG"));
  m_gauge->setMaximumWidth(200);
  m_gauge->setTextVisible(false);
  m_gauge->hide();
  m_lblDate = new QLabel(bar);
  m_lblDate->setObjectName(QStringLiteral("LblDate"));
  const QDate today = QDate::currentDate();
  m_lblDate->setText(QStringLiteral("%1 %2    Version:%3")
                         .arg(QLocale().toString(today, QStringLiteral("dddd")),
                              today.toString(QStringLiteral("MM-dd-yyyy")),
                              q(core::util::ProgramVersion(true))));
  bar->addWidget(m_lblHint, 1);
  bar->addWidget(m_lblColRow);
  bar->addPermanentWidget(m_gauge);
  bar->addPermanentWidget(m_lblDate);
}

void MainWindow::buildTray() {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
  m_tray = new QSystemTrayIcon(windowIcon(), this);
  m_tray->setToolTip(applicationTitle());
  m_tray->setContextMenu(m_toolsMenu);
  connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
    if (why == QSystemTrayIcon::Trigger) bringToFront();
  });
  m_tray->show();
}

void MainWindow::updateFileMenu() {
  const bool window = m_active != nullptr;
  for (const char* name :
       {"Save", "SaveACopy", "Close", "CloseAll", "OptimizeForSize", "SaveAll"}) {
    m_actions.value(QString::fromLatin1(name))->setEnabled(window);
  }
}

void MainWindow::fillWindowMenu(QMenu* menu, QMenu* (DatabaseWindow::*which)() const) {
  menu->clear();
  if (!m_active) {
    menu->addAction(QStringLiteral("(no database open)"))->setEnabled(false);
    return;
  }
  QMenu* source = (m_active->*which)();
  emit source->aboutToShow();  // its own enabling rules
  menu->addActions(source->actions());
}

// ---- Database windows --------------------------------------------------

QList<DatabaseWindow*> MainWindow::databaseWindows() const {
  QList<DatabaseWindow*> forms;
  for (int i = 0; i < m_tabs->count(); ++i) {
    if (DatabaseWindow* form = windowForTab(i)) forms << form;
  }
  return forms;
}

DatabaseWindow* MainWindow::windowForTab(int tab) const {
  if (tab < 0 || tab >= m_tabs->count()) return nullptr;
  return qobject_cast<DatabaseWindow*>(m_tabs->tabData(tab).value<QObject*>());
}

int MainWindow::tabOf(const DatabaseWindow* form) const {
  for (int i = 0; i < m_tabs->count(); ++i) {
    if (windowForTab(i) == form) return i;
  }
  return -1;
}

DatabaseWindow* MainWindow::needsWindow() { return m_active.data(); }

bool MainWindow::openDatabasePath(const QString& path) {
  struct Busy {
    int& depth;
    explicit Busy(int& d) : depth(d) { ++depth; }
    ~Busy() { --depth; }
  } busy(m_busy);
  const std::string file = path.toStdString();
  if (QFileInfo::exists(path) && core::platform::FileLocked(file)) {
    showInfo(QStringLiteral("File has been opened."));
    return false;
  }
  const QString title = QFileInfo(path).completeBaseName();
  for (int i = 0; i < m_tabs->count(); ++i) {
    if (m_tabs->tabText(i).compare(title, Qt::CaseInsensitive) == 0) {
      showInfo(QStringLiteral("You cannot open a file with the same name as another open file."));
      return false;
    }
  }
  if (m_active && m_active->treeChanged()) m_active->saveTree();

  DatabaseWindow* previous = m_active;
  auto* form = new DatabaseWindow(this, path, m_stack);
  m_stack->addWidget(form);
  m_stack->setCurrentWidget(form);
  setActiveDatabaseWindow(form);
  connect(form, &DatabaseWindow::activated, this, &MainWindow::setActiveDatabaseWindow);
  connect(form, &DatabaseWindow::closeRequested, this, [this](DatabaseWindow* which) {
    setActiveDatabaseWindow(which);
    deferCommand(kDeferredCloseActive);
  });
  connect(form, &DatabaseWindow::treeClipboardRequested, this, &MainWindow::rememberInTreeClipboard);
  connect(form, &DatabaseWindow::editorOpened, this, [this](RichTextEditor* editor) {
    // The editor reports its caret in the status bar and follows the View
    // menu's toolbar and ruler items.
    connect(editor, &RichTextEditor::caretReport, m_lblColRow, &QLabel::setText);
    if (QToolBar* bar = editor->findChild<QToolBar*>()) {
      bar->setVisible(m_actions.value(QStringLiteral("ViewEditorToolbar"))->isChecked());
    }
    if (editor->ruler()) {
      editor->ruler()->setVisible(m_actions.value(QStringLiteral("ViewEditorRuler"))->isChecked());
    }
  });
  if (!form->openDatabase()) {
    // The window reported why; it never got a tab.
    removeForm(form);
    if (previous) activateForm(previous);
    return false;
  }
  core::util::SetLastFile(file);
  return true;
}

void MainWindow::registerOpenedDatabase(DatabaseWindow* form) {
  {
    const QSignalBlocker blocker(m_tabs);
    const int tab = m_tabs->addTab(form->fileTitle());
    m_tabs->setTabData(tab, QVariant::fromValue(static_cast<QObject*>(form)));
    m_tabs->setTabToolTip(tab, form->path());
    m_tabs->setCurrentIndex(tab);
  }
  m_tabs->show();
  core::util::AddRecentFile(form->path().toStdString());
  refreshRecentMenu();
}

void MainWindow::setActiveDatabaseWindow(DatabaseWindow* form) {
  m_active = form;
  if (form && m_actions.contains(QStringLiteral("ShowHideOutlinePane"))) {
    m_actions.value(QStringLiteral("ShowHideOutlinePane"))->setChecked(form->outlinePaneVisible());
  }
}

void MainWindow::activateForm(DatabaseWindow* form) {
  if (!form) return;
  m_stack->setCurrentWidget(form);
  setActiveDatabaseWindow(form);
  const int tab = tabOf(form);
  if (tab >= 0 && tab != m_tabs->currentIndex()) {
    const QSignalBlocker blocker(m_tabs);
    m_tabs->setCurrentIndex(tab);
  }
}

void MainWindow::tabChanged(int index) {
  if (m_active && m_active->treeChanged()) m_active->saveTree();
  DatabaseWindow* form = windowForTab(index);
  if (!form) return;
  m_stack->setCurrentWidget(form);
  setActiveDatabaseWindow(form);
}

void MainWindow::removeForm(DatabaseWindow* form) {
  if (!form) return;
  form->closeDatabase();
  const int tab = tabOf(form);
  if (tab >= 0) {
    const QSignalBlocker blocker(m_tabs);
    m_tabs->removeTab(tab);
  }
  if (m_active == form) m_active = nullptr;
  m_stack->removeWidget(form);
  delete form;
}

RichTextEditor* MainWindow::activeEditor() const {
  return m_active ? m_active->currentEditor() : nullptr;
}

QList<RichTextEditor*> MainWindow::openEditors() const {
  QList<RichTextEditor*> out;
  for (DatabaseWindow* form : databaseWindows()) out << form->editors();
  return out;
}

void MainWindow::editorAction(const char* name) {
  RichTextEditor* editor = activeEditor();
  QAction* action = editor ? editor->action(name) : nullptr;
  if (!action || !action->isEnabled()) return beep();
  action->trigger();
}

void MainWindow::closeActiveWindow() {
  DatabaseWindow* form = m_active;
  if (!form) return;
  // A file still held by an outside program keeps the window open.
  if (!form->canClose()) return;
  ++m_busy;
  removeForm(form);
  --m_busy;
  waitMessages(100);
  if (m_tabs->count() == 0) {
    m_tabs->hide();
    m_active = nullptr;
    return;
  }
  {
    const QSignalBlocker blocker(m_tabs);
    m_tabs->setCurrentIndex(0);
  }
  activateForm(windowForTab(0));
}

void MainWindow::closeAll() {
  if (m_tabs->count() == 0) return;
  for (DatabaseWindow* form : databaseWindows()) {
    if (!form->canClose()) return;
  }
  const QSignalBlocker blocker(m_tabs);
  for (DatabaseWindow* form : databaseWindows()) removeForm(form);
  while (m_tabs->count() > 0) m_tabs->removeTab(0);
  m_tabs->hide();
  m_active = nullptr;
}

void MainWindow::databaseWindowClosing(DatabaseWindow* form) {
  if (m_treeClipboard.source == form) resetTreeClipboard();
}

void MainWindow::waitMessages(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, ms);
  }
}

void MainWindow::applyOutlineAppearance(const QColor& background, const QString& fontName,
                                       const QColor& fontColor) {
  for (DatabaseWindow* form : databaseWindows()) {
    form->applyOutlineAppearance(background, fontName, fontColor);
  }
}

// ---- Deferred commands and the timer -----------------------------------

void MainWindow::deferCommand(DeferredCommand command) {
  m_timer.stop();
  m_timer.setInterval(static_cast<int>(command));
  m_timer.start();
}

void MainWindow::runDeferredCommand() {
  // A command waits for the next tick while a database is being opened or
  // closed, or while a question or dialog is open in the middle of an
  // operation.
  if (m_busy > 0 || QApplication::activeModalWidget()) return;
  switch (m_timer.interval()) {
    case kDeferredOpenStartFile: {
      m_timer.setInterval(kMinuteTick);
      const QString file = m_pendingStartFile;
      m_pendingStartFile.clear();
      if (!file.isEmpty()) openDatabasePath(file);
      break;
    }
    case kDeferredCloseActive:
      m_timer.setInterval(kMinuteTick);
      closeActiveWindow();
      break;
    case kDeferredRefreshTree:
      m_timer.setInterval(kMinuteTick);
      if (m_active && m_active->isOpen()) {
        m_active->selectNode(nullptr);
        m_active->selectNode(m_active->session().tree().FirstTop());
      }
      break;
    case kMinuteTick: {
      core::util::TrimWorkingSet();
      ++m_minuteTicks;
      const int64_t every = core::util::AutoSaveTime();
      if (m_active && m_active->isOpen() && every > 0 && m_minuteTicks % every == 0) {
        m_active->saveDatabase();
      }
      break;
    }
    default:
      break;
  }
}

// ---- Showing and closing -----------------------------------------------

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (m_shownOnce) return;
  m_shownOnce = true;
  QString start;
  if (!m_startFile.isEmpty() && QFileInfo(m_startFile).isFile()) start = m_startFile;
  if (start.isEmpty()) {
    if (m_startup.openSample) {
      m_startup.openSample = false;
      start = samplePath();
    } else if (core::util::AutoLoadLast()) {
      const QString last = q(core::util::LastFile());
      if (!last.isEmpty() && QFileInfo(last).isFile()) start = last;
    }
  }
  if (!start.isEmpty()) {
    m_pendingStartFile = start;
    m_timer.setInterval(kDeferredOpenStartFile);
  }
  m_timer.start();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  for (DatabaseWindow* form : databaseWindows()) {
    // A file still held by an outside program keeps the program open.
    if (!form->canClose()) {
      event->ignore();
      return;
    }
  }
  m_closing = true;
  m_icons.save();
  if (m_clipboardMonitor) toggleClipboardMonitor();
  if (m_tabs->count() > 0) {
    closeAll();
  } else {
    core::util::SetLastFile("");
  }
  m_timer.stop();
  if (m_tray) m_tray->hide();
  event->accept();
}

bool MainWindow::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    // The hint handler: an empty hint shows the editor's caret report.
    const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
    m_lblHint->setText(tip);
    m_lblColRow->setVisible(tip.isEmpty());
    return true;
  }
  return QMainWindow::event(event);
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && m_tray && isMinimized()) {
    // Minimised, only the tray icon stays.
    QTimer::singleShot(0, this, &QWidget::hide);
  }
}

void MainWindow::bringToFront() {
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

// ---- File commands -----------------------------------------------------

void MainWindow::newDatabase() {
  NewDatabaseDialog form(this);
  if (form.exec() != QDialog::Accepted || form.path().isEmpty()) return;
  openDatabasePath(form.path());
}

void MainWindow::openDatabase() {
  const QStringList files =
      openFileDialog(this, QStringLiteral("Open"), QString::fromLatin1(kQvnbFilter));
  if (files.isEmpty() || !QFileInfo::exists(files.first())) return;
  core::util::RememberFolder(files.first().toStdString());
  openDatabasePath(files.first());
}

void MainWindow::saveActive() {
  DatabaseWindow* form = needsWindow();
  if (!form || form->readOnly()) return;
  form->saveDatabase();
}

void MainWindow::saveAll() {
  for (DatabaseWindow* form : databaseWindows()) {
    if (!form->readOnly()) form->saveDatabase();
  }
}

void MainWindow::saveACopy() {
  DatabaseWindow* form = needsWindow();
  if (!form) return;
  const QString target = saveFileDialog(this, QStringLiteral("Save as ..."),
                                        QString::fromLatin1(kQvnbFilter), QStringLiteral(".qvnb"));
  if (target.isEmpty()) return;
  const auto status =
      core::database::SaveCopy(form->session(), target.toStdString(), &form->prompter());
  hideProgress();
  if (status == core::database::CopyStatus::kCopied) {
    core::util::RememberFolder(target.toStdString());
    playSound();
  } else {
    showError(QStringLiteral("Operation failure"));
  }
  refreshRecentMenu();
}

void MainWindow::closeCommand() {
  if (!m_active) return beep();
  deferCommand(kDeferredCloseActive);
}

void MainWindow::openSample() {
  const QString sample = samplePath();
  if (!sample.isEmpty()) openDatabasePath(sample);
}

void MainWindow::openHelp() {
  const QString help = q(core::util::AppDataPath()) + QStringLiteral("help.html");
  if (QFileInfo::exists(help)) core::util::ShellOpen(help.toStdString());
}

void MainWindow::about() {
  QMessageBox::about(this, applicationTitle(),
                     QStringLiteral("<b>Quillvane</b> %1<br>A personal knowledge base: notes, rich "
                                    "text, web pages, pictures, documents and links in one "
                                    "database file.")
                         .arg(q(core::util::ProgramVersion(true))));
}

void MainWindow::optionsCommand() {
  SettingsDialog form(
      [this](const QColor& background, const QString& fontName, const QColor& fontColor) {
        applyOutlineAppearance(background, fontName, fontColor);
      },
      this);
  form.exec();
}

// ---- Recent files ------------------------------------------------------

void MainWindow::refreshRecentMenu() {
  const std::vector<std::string> files = core::util::RecentFiles();
  for (int place = 0; place < m_recentItems.size(); ++place) {
    const QString path =
        place < static_cast<int>(files.size()) ? q(files[static_cast<size_t>(place)]) : QString();
    m_recentItems[place]->setText(path);
    m_recentItems[place]->setVisible(!path.trimmed().isEmpty());
  }
}

void MainWindow::openRecent(int place) {
  const QString path = q(core::util::RecentFile(place));
  if (path.isEmpty()) return;
  if (QFileInfo::exists(path)) {
    openDatabasePath(path);
    return;
  }
  core::util::RemoveRecentFile(path.toStdString());
  refreshRecentMenu();
}

void MainWindow::clearRecent() {
  core::util::ClearRecentFiles();
  refreshRecentMenu();
}

// ---- Tree clipboard and the edit commands ------------------------------

void MainWindow::resetTreeClipboard() { m_treeClipboard = TreeClipboard(); }

void MainWindow::rememberInTreeClipboard(DatabaseWindow* form, bool copy) {
  if (!form || !form->isOpen()) return;
  if (!copy && form->readOnly()) return;
  DatabaseWindow::Node* node = form->selectedNode();
  if (!node) return beep();
  m_treeClipboard.source = form;
  m_treeClipboard.index = form->session().tree().AbsoluteIndex(node);
  m_treeClipboard.copy = copy;
}

void MainWindow::copyCommand(bool copy) {
  QWidget* focus = QApplication::focusWidget();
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
    DatabaseWindow* source = m_treeClipboard.source;
    const int index = m_treeClipboard.index;
    const bool copy = m_treeClipboard.copy;
    m_active->pasteTreeClipboard(source, index, copy);
    resetTreeClipboard();
    return;
  }
  forwardToFocus("paste");
}

void MainWindow::forwardToFocus(const char* method) {
  // Text fields (the title being renamed, dialogs' edits) take the command
  // themselves.
  QWidget* focus = QApplication::focusWidget();
  if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) ||
      (focus && focus->metaObject()->indexOfMethod(QByteArray(method) + "()") >= 0)) {
    QMetaObject::invokeMethod(focus, method);
  }
}

// ---- Clipboard monitor -------------------------------------------------

void MainWindow::toggleClipboardMonitor() {
  QAction* action = m_actions.value(QStringLiteral("ClipboardMonitor"));
  if (!m_clipboardMonitor && !m_active) {
    action->setChecked(false);
    return beep();
  }
  m_clipboardMonitor = !m_clipboardMonitor;
  action->setChecked(m_clipboardMonitor);
}

void MainWindow::pasteMenuCommand(int which) {
  DatabaseWindow* form = m_active;
  if (!form) return beep();
  RichTextEditor* editor = activeEditor();
  if (form->readOnly()) return;
  switch (which) {
    case 0:  // at the caret
      if (editor) editor->paste();
      return;
    case 1:    // before the text
    case 2: {  // after the text
      if (!editor) return;
      QTextEdit* edit = editor->editor();
      edit->setFocus();
      QTextCursor cursor(edit->document());
      if (which == 1) {
        cursor.movePosition(QTextCursor::Start);
        cursor.insertBlock();
        cursor.movePosition(QTextCursor::Start);
        cursor.movePosition(QTextCursor::NextBlock);
      } else {
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock();
      }
      edit->setTextCursor(cursor);
      editor->paste();
      playSound();
      return;
    }
    default: {  // a new item holding the text
      if (which == 4 && !form->selectedNode()) return beep();
      if (!editor) return;
      const QString text = QApplication::clipboard()->text();
      if (!form->addTextItem(text, which == 4)) beep();
      else playSound();
      return;
    }
  }
}

void MainWindow::clipboardChanged() {
  if (!m_clipboardMonitor || m_closing) return;
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (!data || !data->hasText() || data->text().isEmpty()) return;
  m_pmPaste->popup(QCursor::pos());
}

// ---- Tabs --------------------------------------------------------------

void MainWindow::prepareTabMenu(int tab) {
  m_tabMenuTab = tab;
  const QList<QAction*> items = m_pmTab->actions();
  const bool onTab = tab >= 0;
  items[0]->setEnabled(onTab && tab != m_tabs->currentIndex());
  for (int i = 1; i < items.size(); ++i) items[i]->setEnabled(onTab);
  DatabaseWindow* form = windowForTab(tab);
  items.last()->setChecked(form && form->readOnly());
}

void MainWindow::tabMenuCommand(const QString& which) {
  DatabaseWindow* form = windowForTab(m_tabMenuTab);
  if (which == QStringLiteral("Close All")) return closeAll();
  if (!form) return;
  if (which == QStringLiteral("Select")) {
    m_tabs->setCurrentIndex(m_tabMenuTab);
  } else if (which == QStringLiteral("Close")) {
    if (m_tabMenuTab == m_tabs->currentIndex()) {
      closeCommand();
    } else {
      removeForm(form);
    }
  } else if (which == QStringLiteral("Save")) {
    if (!form->readOnly()) form->saveDatabase();
  } else if (which == QStringLiteral("Read Only")) {
    form->setReadOnly(!form->readOnly());
  }
}

void MainWindow::showProgress(int64_t position, int64_t maximum) {
  if (maximum <= 0) return;
  // The gauge counts in steps of one thousandth, whatever the maximum.
  m_gauge->setRange(0, 1000);
  m_gauge->setValue(static_cast<int>(position * 1000 / maximum));
  m_gauge->show();
}

void MainWindow::hideProgress() { m_gauge->hide(); }

}  // namespace ui
