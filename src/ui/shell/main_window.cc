// main_window.cc
//
// The main window's frame: its database windows and tabs, opening and
// closing databases, the file and edit commands, the tree clipboard, the
// status bar and the tray icon. The commands' table, menus and toolbar are
// in main_window_commands.cc.

#include "ui/shell/main_window.h"

#include "ui/shell/tool_window_commands.h"

#include <QApplication>
#include <QDialog>
#include <QCloseEvent>
#include <QDate>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "core/base/messages.h"
#include "core/database/life_cycle.h"
#include "core/platform/exclusive_file.h"
#include "core/util/data_folders.h"
#include "core/util/paths.h"
#include "core/util/recent_files.h"
#include "core/util/settings.h"
#include "core/util/shell_helpers.h"
#include "core/util/system_info.h"
#include "ui/editors/editor_ruler.h"
#include "ui/editors/rich_text_editor.h"
#include "ui/shell/auto_save.h"
#include "ui/shell/clipboard_monitor.h"
#include "ui/shell/deferred_commands.h"
#include "ui/shell/item_viewers.h"
#include "ui/shell/new_database_dialog.h"
#include "ui/shell/settings_dialog.h"
#include "ui/window/common_dialogs.h"
#include "ui/window/database_window.h"
#include "ui/window/item_tree_view.h"
#include "ui/window/tree_commands.h"
#include "ui/window/viewer_host.h"

// The program's pictures are compiled into this static library; its
// resources must be registered by hand (the window icon, the tray, the
// floating window).
static void initAppResources() { Q_INIT_RESOURCE(app); }

namespace ui {
namespace {

// The file filter passed to the open and save-as dialogs.
constexpr char kQvnbFilter[] = "QVNB files|*.qvnb;";
// How long the status bar shows that a database was saved.
constexpr int kSavedMessageMs = 4000;
// The window title follows edits that no signal reports (a save through a
// database window's own button) at least this often.
constexpr int kTitleCheckMs = 1000;

// Converts a UTF-8 std::string from the core library to a QString.
QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// The resources are registered before setWindowIcon() reads ":/app/quillvane.png", and the item
// viewers before any database window opens.
MainWindow::MainWindow(const StartupState& startup, const QString& startFile, QWidget* parent)
    : QMainWindow(parent), m_startup(startup), m_startFile(startFile) {
  setObjectName(QStringLiteral("MainWindow"));
  updateWindowTitle();
  m_icons.load();
  initAppResources();
  RegisterItemViewers();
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
  // The tab bar stays hidden until a database gets a tab.
  m_tabs->hide();
  layout->addWidget(m_tabs);
  m_stack = new QStackedWidget(central);
  layout->addWidget(m_stack, 1);
  setCentralWidget(central);

  // Deferred commands and automatic saves both wait while busy() is true.
  m_deferred = new DeferredCommandQueue([this] { return busy(); }, this);
  m_autoSave = new AutoSaveScheduler(
      [this] { return busy(); },
      [this] {
        // An automatic save writes only the active window's database.
        if (m_active && m_active->isOpen()) m_active->commands()->saveDatabase();
        updateWindowTitle();
      },
      this);
  // The monitor asks for the active window each time; the QPointer gives null once that window is
  // deleted.
  m_clipboardMonitor = new ClipboardMonitor([this] { return m_active.data(); }, this);

  // The actions come first because the menus and toolbar take theirs from m_actions. The tray
  // needs m_toolsMenu, and refreshRecentMenu() needs the recent-file items the menus create.
  buildActions();
  buildMenus();
  buildToolBar();
  buildStatusBar();
  buildTray();
  resetTreeClipboard();
  refreshRecentMenu();

  // The menu item's check follows the monitor. That includes the false that toggle() emits when
  // there is no database to monitor.
  connect(m_clipboardMonitor, &ClipboardMonitor::stateChanged,
          m_actions.value(QStringLiteral("ClipboardMonitor")), &QAction::setChecked);
  connect(m_tabs, &QTabBar::currentChanged, this, &MainWindow::tabChanged);
  connect(m_tabs, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    // tabAt() gives -1 off a tab, and prepareTabMenu() then disables the entries that need one.
    prepareTabMenu(m_tabs->tabAt(pos));
    m_pmTab->popup(m_tabs->mapToGlobal(pos));
  });
  // The title check runs only while an open database is active: updateWindowTitle() starts it and
  // stops it.
  m_titleCheck = new QTimer(this);
  m_titleCheck->setInterval(kTitleCheckMs);
  connect(m_titleCheck, &QTimer::timeout, this, &MainWindow::updateWindowTitle);
  resize(1000, 700);
}

MainWindow::~MainWindow() {
  // Windows still open (the window was destroyed without closing) release
  // their files the same way.
  for (DatabaseWindow* form : databaseWindows()) form->closeDatabase();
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
  // The guard raises m_busy for the whole open and lowers it on every return, so deferred commands
  // and automatic saves wait meanwhile. Nested opens add to the depth.
  struct Busy {
    int& depth;
    explicit Busy(int& d) : depth(d) { ++depth; }
    ~Busy() { --depth; }
  } busy(m_busy);
  const std::string file = path.toStdString();
  // Only an existing file is checked, so a path for a new database gets past this test.
  if (QFileInfo::exists(path) && core::platform::FileLocked(file)) {
    showInfo(QStringLiteral("File has been opened."));
    return false;
  }
  // Tabs are named by the file name without its folder or suffix, and names are compared without
  // regard to case. "Notes.qvnb" in another folder, or "notes.qvnb", is refused while "Notes" has
  // a tab.
  const QString title = QFileInfo(path).completeBaseName();
  for (int i = 0; i < m_tabs->count(); ++i) {
    if (m_tabs->tabText(i).compare(title, Qt::CaseInsensitive) == 0) {
      showInfo(QStringLiteral("You cannot open a file with the same name as another open file."));
      return false;
    }
  }
  // The window being left saves its changed tree before the new one becomes active.
  if (m_active && m_active->treeChanged()) m_active->saveTree();

  // Remembered so that a failed open can return to it.
  DatabaseWindow* previous = m_active;
  auto* form = new DatabaseWindow(this, path, m_stack);
  m_stack->addWidget(form);
  m_stack->setCurrentWidget(form);
  // The new window is current and active before openDatabase() runs.
  setActiveDatabaseWindow(form);
  connect(form, &DatabaseWindow::activated, this, &MainWindow::setActiveDatabaseWindow);
  connect(form, &DatabaseWindow::closeRequested, this, [this](DatabaseWindow* which) {
    setActiveDatabaseWindow(which);
    closeCommand();
  });
  connect(form, &DatabaseWindow::treeClipboardRequested, this, &MainWindow::rememberInTreeClipboard);
  // Connected before the database opens, so editors opened while it opens are connected as well.
  connect(form, &DatabaseWindow::editorOpened, this, [this](RichTextEditor* editor) {
    // The editor reports its caret in the status bar and follows the View
    // menu's toolbar and ruler items.
    connect(editor, &RichTextEditor::caretReport, m_lblColRow, &QLabel::setText);
    connect(editor->editor()->document(), &QTextDocument::modificationChanged, this,
            &MainWindow::updateWindowTitle);
    if (QToolBar* bar = editor->findChild<QToolBar*>()) {
      bar->setVisible(m_actions.value(QStringLiteral("ViewEditorToolbar"))->isChecked());
    }
    if (editor->ruler()) {
      editor->ruler()->setVisible(m_actions.value(QStringLiteral("ViewEditorRuler"))->isChecked());
    }
  });
  // A failed open deletes the window and makes the previous window current again.
  if (!form->openDatabase()) {
    // The window reported why; it never got a tab.
    removeForm(form);
    if (previous) activateForm(previous);
    return false;
  }
  // Tree edits (new, renamed, moved, deleted items) mark the title at once.
  if (QAbstractItemModel* model = form->treeView()->model()) {
    // Queued so that the title is read after the model has finished its change; each signal queues
    // its own update.
    connect(model, &QAbstractItemModel::rowsInserted, this, &MainWindow::updateWindowTitle,
            Qt::QueuedConnection);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &MainWindow::updateWindowTitle,
            Qt::QueuedConnection);
    connect(model, &QAbstractItemModel::rowsMoved, this, &MainWindow::updateWindowTitle,
            Qt::QueuedConnection);
    connect(model, &QAbstractItemModel::dataChanged, this, &MainWindow::updateWindowTitle,
            Qt::QueuedConnection);
  }
  // The last file is what showEvent() opens at the next start when AutoLoadLast() is set.
  core::util::SetLastFile(file);
  updateWindowTitle();
  return true;
}

void MainWindow::registerOpenedDatabase(DatabaseWindow* form) {
  {
    // Signals are blocked so that setCurrentIndex() does not call tabChanged(), which would save a
    // tree and set the active window again.
    const QSignalBlocker blocker(m_tabs);
    const int tab = m_tabs->addTab(form->fileTitle());
    // The tab keeps the window as a QObject*, and windowForTab() casts it back.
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
  // The "ShowHideOutlinePane" check shows the new window's outline pane state.
  if (form && m_actions.contains(QStringLiteral("ShowHideOutlinePane"))) {
    m_actions.value(QStringLiteral("ShowHideOutlinePane"))->setChecked(form->outlinePaneVisible());
  }
  updateWindowTitle();
}

// A closed or missing window never counts as changed. Otherwise a changed tree or any modified
// editor of the window does.
bool MainWindow::hasUnsavedChanges(DatabaseWindow* form) {
  if (!form || !form->isOpen()) return false;
  if (form->treeChanged()) return true;
  for (RichTextEditor* editor : form->viewers()->editors()) {
    if (editor->isModified()) return true;
  }
  return false;
}

void MainWindow::updateWindowTitle() {
  DatabaseWindow* form = m_active.data();
  if (!form || !form->isOpen()) {
    setWindowTitle(applicationTitle());
    setWindowModified(false);
    if (m_titleCheck) m_titleCheck->stop();
    return;
  }
  // "[*]" shows the modified mark ("*") while the database has unsaved changes.
  setWindowTitle(QStringLiteral("%1[*] \u2014 %2").arg(form->fileTitle(), applicationTitle()));
  setWindowModified(hasUnsavedChanges(form));
  if (m_titleCheck && !m_titleCheck->isActive()) m_titleCheck->start();
}

void MainWindow::switchTab(int step) {
  const int count = m_tabs->count();
  if (count < 2) return;
  // Wraps around: with 3 tabs, tab 0 and a step of -1 give (0 - 1 + 3) % 3 = 2. The step must be
  // greater than -count for the sum to stay non-negative.
  m_tabs->setCurrentIndex((m_tabs->currentIndex() + step + count) % count);
}

bool MainWindow::openOrShow(const QString& path) {
  const QString wanted = QFileInfo(path).absoluteFilePath();
  for (DatabaseWindow* form : databaseWindows()) {
    // An already open file is matched by its absolute path and its tab is selected; the switch
    // runs through tabChanged().
    if (QFileInfo(form->path()).absoluteFilePath() == wanted) {
      m_tabs->setCurrentIndex(tabOf(form));
      return true;
    }
  }
  return openDatabasePath(wanted);
}

void MainWindow::activateForm(DatabaseWindow* form) {
  if (!form) return;
  m_stack->setCurrentWidget(form);
  setActiveDatabaseWindow(form);
  const int tab = tabOf(form);
  // Signals are blocked because the stack and the active window are already set; tabChanged()
  // would save a tree and set them again.
  if (tab >= 0 && tab != m_tabs->currentIndex()) {
    const QSignalBlocker blocker(m_tabs);
    m_tabs->setCurrentIndex(tab);
  }
}

void MainWindow::tabChanged(int index) {
  // m_active is still the window being left here, so its changed tree is saved before the switch.
  if (m_active && m_active->treeChanged()) m_active->saveTree();
  DatabaseWindow* form = windowForTab(index);
  if (!form) return;
  m_stack->setCurrentWidget(form);
  setActiveDatabaseWindow(form);
}

// The database is closed first and the tab is removed with signals blocked, so no other window is
// activated on the way. The caller chooses the next active window.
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
  updateWindowTitle();
}

RichTextEditor* MainWindow::activeEditor() const {
  return m_active ? m_active->viewers()->currentEditor() : nullptr;
}

QList<RichTextEditor*> MainWindow::openEditors() const {
  QList<RichTextEditor*> out;
  for (DatabaseWindow* form : databaseWindows()) out << form->viewers()->editors();
  return out;
}

void MainWindow::closeActiveWindow() {
  DatabaseWindow* form = m_active;
  if (!form) return;
  // A file still held by an outside program keeps the window open.
  if (!form->canClose()) return;
  // Raised so deferred commands and automatic saves wait while the window goes.
  ++m_busy;
  removeForm(form);
  --m_busy;
  // After a close the first tab becomes active, not the neighbour of the closed one; with no tabs
  // left the bar hides.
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
    // One window that cannot close stops the whole command before any window is removed.
    if (!form->canClose()) return;
  }
  const QSignalBlocker blocker(m_tabs);
  // removeForm() is called for each window. The loop after it removes any tab that held no
  // database window.
  for (DatabaseWindow* form : databaseWindows()) removeForm(form);
  while (m_tabs->count() > 0) m_tabs->removeTab(0);
  m_tabs->hide();
  m_active = nullptr;
  updateWindowTitle();
}

void MainWindow::databaseWindowClosing(DatabaseWindow* form) {
  // The tree clipboard forgets what it holds from a window that is closing.
  if (m_treeClipboard.source == form) resetTreeClipboard();
}

void MainWindow::applyOutlineAppearance(const QColor& background, const QString& fontName,
                                       const QColor& fontColor) {
  for (DatabaseWindow* form : databaseWindows()) {
    form->applyOutlineAppearance(background, fontName, fontColor);
  }
}

// ---- Deferred commands -------------------------------------------------

bool MainWindow::busy() const { return m_busy > 0 || QApplication::activeModalWidget(); }

void MainWindow::defer(const QString& name, std::function<void()> command) {
  m_deferred->post(name, std::move(command));
}

// ---- Showing and closing -----------------------------------------------

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Only the first show chooses a start file; showing the window again from the tray opens
  // nothing.
  if (m_shownOnce) return;
  m_shownOnce = true;
  QString start;
  // The start file wins when it is a file. Else the sample opens once, on the first start it is
  // asked for; else the last file, when auto-load is on and the file still exists.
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
  // Opened as soon as the event loop runs: the window is shown first.
  if (!start.isEmpty()) {
    // Posted rather than opened here so the window is on screen first; the command's name carries
    // the path for logs and tests.
    m_deferred->post(QStringLiteral("open %1").arg(start), [this, start] { openDatabasePath(start); });
  }
  m_autoSave->start();
  showFloatingWindowAtStart(*this);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  for (DatabaseWindow* form : databaseWindows()) {
    // A file still held by an outside program keeps the program open.
    if (!form->canClose()) {
      event->ignore();
      return;
    }
  }
  // Cancel keeps the program open.
  if (!askToSaveBeforeExit()) {
    event->ignore();
    return;
  }
  m_icons.save();
  m_clipboardMonitor->turnOff();
  // With no database open, the last file is cleared so that the next start auto-loads nothing.
  // closeAll() cannot stop here, since every window has already passed canClose().
  if (m_tabs->count() > 0) {
    closeAll();
  } else {
    core::util::SetLastFile("");
  }
  // Cleared after the windows are closed, so no queued command runs on a closed window.
  m_deferred->clear();
  m_autoSave->stop();
  if (m_tray) m_tray->hide();
  event->accept();
}

void MainWindow::saveAndQuit() {
  // An open question is left as cancelled; the saving waits until no
  // question or dialog is open (the deferred queue waits for them).
  if (QWidget* modal = QApplication::activeModalWidget()) {
    // Only a dialog is rejected. Any other modal widget stays open, and the queued command waits
    // until it closes.
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
  }
  defer(QStringLiteral("save and quit"), [this] {
    // A second queued "save and quit" does nothing.
    if (m_quittingForSession) return;
    m_quittingForSession = true;
    saveAll();
    close();
    QApplication::quit();
  });
}

bool MainWindow::askToSaveBeforeExit() {
  if (m_quittingForSession) return true;  // saveAndQuit has saved everything
  for (DatabaseWindow* form : databaseWindows()) {
    // Read-only databases are skipped. Only modified editors are asked about here, not tree
    // changes.
    if (form->readOnly()) continue;
    QList<RichTextEditor*> edited;
    for (RichTextEditor* editor : form->viewers()->editors()) {
      if (editor->isModified()) edited << editor;
    }
    if (edited.isEmpty()) continue;
    // The database asked about is brought forward first.
    activateForm(form);
    switch (askYesNoCancel(
        QStringLiteral("Save changes to '%1' before exiting?").arg(form->fileTitle()))) {
      case QMessageBox::Cancel:
        return false;
      case QMessageBox::Yes:
        // Yes stores each edited text in its item through commit().
        for (RichTextEditor* editor : edited) editor->commit();
        break;
      default:
        // Dropped: the editors close without asking again.
        for (RichTextEditor* editor : edited) editor->editor()->document()->setModified(false);
        break;
    }
  }
  return true;
}

bool MainWindow::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    // The hint handler: an empty hint shows the editor's caret report.
    const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
    m_lblHint->setText(tip);
    // While a hint shows, the caret report is hidden.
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
  // Only the minimised flag is cleared, so a maximised window comes back maximised.
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

// ---- File commands -----------------------------------------------------

void MainWindow::newDatabase() {
  NewDatabaseDialog form(this);
  // A cancelled dialog, or one with no path, opens nothing.
  if (form.exec() != QDialog::Accepted || form.path().isEmpty()) return;
  openDatabasePath(form.path());
}

void MainWindow::openDatabase() {
  const QStringList files =
      openFileDialog(this, QStringLiteral("Open"), QString::fromLatin1(kQvnbFilter));
  // Only the first file chosen is opened.
  if (files.isEmpty() || !QFileInfo::exists(files.first())) return;
  core::util::RememberFolder(files.first().toStdString());
  openDatabasePath(files.first());
}

void MainWindow::saveActive() {
  DatabaseWindow* form = needsWindow();
  // A read-only database is not saved, and no message says so.
  if (!form || form->readOnly()) return;
  saveWindow(form);
}

void MainWindow::saveWindow(DatabaseWindow* form) {
  // Saved means in the database: the text being edited is stored in its
  // item first (not only in the editor's working copy), so nothing is
  // left to ask about when the item or the program is left.
  for (RichTextEditor* editor : form->viewers()->editors()) editor->commit();
  form->commands()->saveDatabase();
  updateWindowTitle();
  // A failed save has shown its message; it is not reported as saved.
  if (hasUnsavedChanges(form)) return;
  statusBar()->showMessage(QStringLiteral("Saved '%1'").arg(form->fileTitle()), kSavedMessageMs);
}
void MainWindow::saveAll() {
  for (DatabaseWindow* form : databaseWindows()) {
    if (!form->readOnly()) saveWindow(form);
  }
}

void MainWindow::saveACopy() {
  DatabaseWindow* form = needsWindow();
  if (!form) return;
  const QString target = saveFileDialog(this, QStringLiteral("Save as ..."),
                                        QString::fromLatin1(kQvnbFilter), QStringLiteral(".qvnb"));
  if (target.isEmpty()) return;
  core::Status cause;
  // The copy may show the progress gauge, so the gauge is hidden after it whatever the result.
  const auto status =
      core::database::SaveCopy(form->session(), target.toStdString(), &form->prompter(), &cause);
  hideProgress();
  if (status == core::database::CopyStatus::kCopied) {
    core::util::RememberFolder(target.toStdString());
    playSound();
  } else {
    form->prompter().ReportFailure(core::kOperationFailure, cause);
  }
  // The recent-files menu is refreshed whether the copy succeeded or not.
  refreshRecentMenu();
}

void MainWindow::closeCommand() {
  if (!m_active) return beep();
  // Deferred: the button or menu that asked returns first.
  QPointer<DatabaseWindow> which = m_active;
  m_deferred->post(QStringLiteral("close"), [this, which] {
    if (!which) return;
    setActiveDatabaseWindow(which);
    closeActiveWindow();
  });
}

void MainWindow::openSample() {
  const QString sample = samplePath();
  if (!sample.isEmpty()) openDatabasePath(sample);
}

QString MainWindow::helpPath() {
  const QString installed = installedDataFolder();
  const QString guide = installed + QStringLiteral("help/index.html");
  // The guide's path is joined to the folder with no separator added, so the folder must end in
  // one. An empty folder, or a guide that is not there, gives an empty path.
  return !installed.isEmpty() && QFileInfo::exists(guide) ? guide : QString();
}

void MainWindow::openHelp() {
  const QString guide = helpPath();
  if (guide.isEmpty()) {
    return showInfo(QStringLiteral("The user guide is not installed (help/index.html in the "
                                   "program's data folder)."));
  }
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(guide))) {
    showInfo(QStringLiteral("No web browser could open the user guide '%1'.").arg(guide));
  }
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
  // The settings dialog applies outline changes to every open window through the callback.
  form.exec();
}

// ---- Recent files ------------------------------------------------------

void MainWindow::refreshRecentMenu() {
  const std::vector<std::string> files = core::util::RecentFiles();
  // Each slot of the menu takes the file at its place. Slots past the end of the list, or with a
  // blank path, are hidden, and files beyond the last slot are not shown.
  for (int place = 0; place < m_recentItems.size(); ++place) {
    const QString path =
        place < static_cast<int>(files.size()) ? q(files[static_cast<size_t>(place)]) : QString();
    // A "&" in a path is shown, not taken as the entry's key.
    m_recentItems[place]->setText(QString(path).replace(QLatin1Char('&'), QStringLiteral("&&")));
    m_recentItems[place]->setVisible(!path.trimmed().isEmpty());
  }
}

void MainWindow::openRecent(int place) {
  const QString path = q(core::util::RecentFile(place));
  if (path.isEmpty()) return;
  // A file that is gone is taken off the list instead of opened.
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

// ---- Tabs --------------------------------------------------------------

void MainWindow::prepareTabMenu(int tab) {
  m_tabMenuTab = tab;
  const QList<QAction*> items = m_pmTab->actions();
  const bool onTab = tab >= 0;
  // Entry 0 selects the tab, so it is enabled only on a tab other than the current one. The last
  // entry's check shows whether that tab's database is read-only.
  items[0]->setEnabled(onTab && tab != m_tabs->currentIndex());
  for (int i = 1; i < items.size(); ++i) items[i]->setEnabled(onTab);
  DatabaseWindow* form = windowForTab(tab);
  items.last()->setChecked(form && form->readOnly());
}

void MainWindow::tabMenuCommand(const QString& which) {
  DatabaseWindow* form = windowForTab(m_tabMenuTab);
  // "Close All" works even when the menu was opened off a tab.
  if (which == QStringLiteral("Close All")) return closeAll();
  if (!form) return;
  if (which == QStringLiteral("Select")) {
    m_tabs->setCurrentIndex(m_tabMenuTab);
  } else if (which == QStringLiteral("Close")) {
    // The current tab closes through the deferred close command. Any other tab that can close is
    // removed at once, and the active window stays as it is.
    if (m_tabMenuTab == m_tabs->currentIndex()) {
      closeCommand();
    } else if (form->canClose()) {  // the same guard as the current tab's
      removeForm(form);
    }
  } else if (which == QStringLiteral("Save")) {
    if (!form->readOnly()) form->commands()->saveDatabase();
  } else if (which == QStringLiteral("Read Only")) {
    // Toggles the tab's database between read-only and writable.
    form->setReadOnly(!form->readOnly());
  }
}

void MainWindow::showProgress(int64_t position, int64_t maximum) {
  // A maximum of zero or less leaves the gauge as it is and avoids dividing by zero.
  if (maximum <= 0) return;
  // The gauge counts in steps of one thousandth, whatever the maximum.
  m_gauge->setRange(0, 1000);
  // Position 3 of 8 gives 3 * 1000 / 8 = 375. The product is taken in int64_t, so large maximums
  // do not overflow before the division.
  m_gauge->setValue(static_cast<int>(position * 1000 / maximum));
  m_gauge->show();
  // Painted now: while the tree is being changed (an import) no window
  // messages run, and the gauge is the only sign of progress.
  m_gauge->repaint();
}

void MainWindow::hideProgress() { m_gauge->hide(); }

}  // namespace ui
