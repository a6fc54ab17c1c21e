// html_editor.cc
//
// The HTML editor's window: toolbars, loading the item, edit mode, the
// events it listens to in edit mode, and closing.

#include "ui/web/html_editor.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include "core/base/messages.h"
#include "core/platform/contained_path.h"
#include "core/util/files.h"
#include "core/util/interface_settings.h"
#include "core/web/empty_page.h"
#include "core/web/page_charset.h"
#include "core/web/working_folder.h"
#include "core/window/viewing_protocol.h"
#include "ui/web/html_editor_internal.h"
#include "ui/webview/web_page_policy.h"
#include "ui/window/common_dialogs.h"
#include "ui/window/database_window.h"
#include "ui/window/viewer_host.h"

namespace ui {

using web_internal::Q;
using web_internal::U;

HtmlEditor::HtmlEditor(DatabaseWindow* window, QWidget* parent)
    : QWidget(parent), m_window(window), m_host(window->viewers()) {
  setObjectName(QStringLiteral("HtmlEditor"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_view = new QWebEngineView(this);
  m_view->setObjectName(QStringLiteral("web"));
  // This must come before the layout lines below, which add the m_topBar and m_formatBar it
  // creates, and before the end of the constructor, which sets the font boxes it creates.
  buildToolbars();
  buildContextMenu();
  layout->addWidget(m_topBar);
  layout->addWidget(m_formatBar);
  layout->addWidget(m_view, 1);

  // Nothing of the disk is reachable until the item's folder is known.
  ApplyStoredPagePolicy(m_view->page(), QString());
  m_view->setUrl(QUrl(QStringLiteral("about:blank")));
  // Only a real page clears m_ready. Until pageLoaded sets it again, edit mode is refused and the
  // event filter ignores input; the first about:blank never counts.
  connect(m_view, &QWebEngineView::loadStarted, this, [this] {
    if (m_view->url().toString() != QLatin1String("about:blank")) m_ready = false;
  });
  connect(m_view, &QWebEngineView::loadFinished, this, &HtmlEditor::pageLoaded);
  connect(m_view, &QWidget::customContextMenuRequested, this, &HtmlEditor::showContextMenu);

  // loadItem restarts this single-shot timer, so several item changes within 202 ms end in one
  // load, of the last record given.
  m_loadTimer = new QTimer(this);
  m_loadTimer->setSingleShot(true);
  m_loadTimer->setInterval(202);
  connect(m_loadTimer, &QTimer::timeout, this, &HtmlEditor::load);
  // Clicks and caret keys in edit mode lead to a toolbar refresh through this single-shot timer,
  // 200 ms after it is started.
  m_refreshTimer = new QTimer(this);
  m_refreshTimer->setSingleShot(true);
  m_refreshTimer->setInterval(200);
  connect(m_refreshTimer, &QTimer::timeout, this, &HtmlEditor::refreshToolbar);

  // A read-only window never shows the top bar, so edit mode cannot be switched on from it. The
  // format bar and font boxes wait for setEditMode.
  const bool readOnly = m_window->readOnly();
  m_topBar->setVisible(!readOnly);
  m_formatBar->hide();
  m_fontName->setEnabled(false);
  m_fontSize->setEnabled(false);
}

HtmlEditor::~HtmlEditor() {
  // Both timers are stopped first, so neither load nor refreshToolbar can run while the editor is
  // being torn down.
  m_loadTimer->stop();
  m_refreshTimer->stop();
  // The working folder goes with the editor, unless an outside program
  // still edits its page (the viewing protocol brings that file back).
  // Without the window's viewing state (the window is going away) the
  // folder is left to the temporary files' own clean-up.
  if (!m_folder.isEmpty() && !m_linkItem && m_host) {
    core::window::ViewingProtocol* viewing = m_host->viewing();
    // The check is by containment, so a tracked file anywhere under the working folder keeps the
    // whole folder.
    const bool tracked = viewing && viewing->has_tracked_file() &&
                         core::platform::IsInsideFolder(viewing->tracked_path(), U(m_folder));
    if (!tracked) core::web::RemoveWorkingFolder(U(m_folder));
  }
}

// ---- Toolbars ------------------------------------------------------------------

QAction* HtmlEditor::addCommand(QToolBar* bar, const QString& name, const QString& hint,
                                const QString& iconText, std::function<void()> run) {
  // The icon text is the label shown on the toolbar, and the hint serves as both tooltip and
  // status tip. The closure owns run for the life of the action.
  auto* action = new QAction(iconText, this);
  action->setObjectName(name);
  action->setToolTip(hint);
  action->setStatusTip(hint);
  connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
  if (bar) bar->addAction(action);
  // Each command is kept by its object name, so later code such as action("btReadOnly") can reach
  // it even when it sits on no toolbar.
  m_actions.insert(name, action);
  return action;
}

void HtmlEditor::buildToolbars() {
  m_topBar = new QToolBar(this);
  m_topBar->setObjectName(QStringLiteral("topPnl2"));
  QAction* edit = addCommand(m_topBar, QStringLiteral("btReadOnly"), tr("Toggle edit mode"),
                             tr("Edit"), [] {});
  edit->setCheckable(true);
  // The empty run closure is dropped. The edit button instead follows toggled, which passes its
  // checked state to setEditMode.
  disconnect(edit, &QAction::triggered, this, nullptr);
  connect(edit, &QAction::toggled, this, &HtmlEditor::setEditMode);

  m_externalMenu = new QMenu(this);
  m_externalMenu->setObjectName(QStringLiteral("pmExEdit"));
  m_externalButton = new QToolButton(this);
  m_externalButton->setObjectName(QStringLiteral("btExEdit"));
  m_externalButton->setText(tr("External"));
  m_externalButton->setToolTip(tr("Edit with external editor"));
  m_externalButton->setPopupMode(QToolButton::InstantPopup);
  m_externalButton->setMenu(m_externalMenu);
  // The external-editor menu is filled each time just before it opens, not once here.
  connect(m_externalMenu, &QMenu::aboutToShow, this, &HtmlEditor::externalEditorMenu);
  m_topBar->addWidget(m_externalButton);

  m_fontName = new QComboBox(this);
  m_fontName->setObjectName(QStringLiteral("ftNameBox2"));
  m_fontName->setMaxVisibleItems(20);
  m_fontName->setMinimumContentsLength(14);
  m_topBar->addWidget(m_fontName);
  // activated comes only from a user's choice, so the setCurrentIndex calls in fillFontBoxes do
  // not apply a font to the page.
  connect(m_fontName, &QComboBox::activated, this, &HtmlEditor::fontNameChosen);

  m_fontSize = new QComboBox(this);
  m_fontSize->setObjectName(QStringLiteral("ftBox2"));
  m_fontSize->setEditable(true);
  // Typed sizes are not added as items. A typed value takes effect on Return through
  // fontSizeTyped.
  m_fontSize->setInsertPolicy(QComboBox::NoInsert);
  // The items are "1" to "7" at indices 0 to 6. fillFontBoxes later picks index 2, which is "3".
  for (int i = 1; i <= 7; ++i) m_fontSize->addItem(QString::number(i));
  m_topBar->addWidget(m_fontSize);
  connect(m_fontSize, &QComboBox::activated, this, &HtmlEditor::fontSizeChosen);
  connect(m_fontSize->lineEdit(), &QLineEdit::returnPressed, this, &HtmlEditor::fontSizeTyped);

  m_charset = new QComboBox(this);
  m_charset->setObjectName(QStringLiteral("csBox"));
  for (const std::string& entry : core::web::CharsetEntries()) m_charset->addItem(Q(entry));
  // No charset is shown until pageLoaded reads document.characterSet from the page.
  m_charset->setCurrentIndex(-1);
  m_topBar->addWidget(m_charset);
  connect(m_charset, &QComboBox::activated, this, &HtmlEditor::charsetChosen);

  m_formatBar = new QToolBar(this);
  m_formatBar->setObjectName(QStringLiteral("topPnl"));
  QToolBar* f = m_formatBar;
  addCommand(f, QStringLiteral("Save"), tr("Save"), tr("Save"), [this] { savePage(); });
  addCommand(f, QStringLiteral("Cut"), tr("Cut"), tr("Cut"),
             [this] { runEditCommand(QStringLiteral("cut"), {}, QStringLiteral("qv.hasHtml()")); });
  addCommand(f, QStringLiteral("Copy"), tr("Copy"), tr("Copy"),
             [this] { m_view->triggerPageAction(QWebEnginePage::Copy); });
  // Paste changes the page, so unlike Copy it needs edit mode and marks the item modified.
  addCommand(f, QStringLiteral("Paste"), tr("Paste"), tr("Paste"), [this] {
    if (!editingAllowed()) return;
    m_view->triggerPageAction(QWebEnginePage::Paste);
    m_modified = true;
  });
  addCommand(f, QStringLiteral("Print"), tr("Print"), tr("Print"), [this] { printPage(); });
  f->addSeparator();
  // Each row gives the action's object name, its tooltip, its toolbar text and the editing command
  // passed to toggleFormat.
  const struct {
    const char* name;
    const char* hint;
    const char* text;
    const char* command;
  } toggles[] = {{"Bold", "Bold", "B", "bold"},
                 {"Italic", "Italic", "I", "italic"},
                 {"Underline", "Underline", "U", "underline"},
                 {"Strikeout", "Strikeout", "S", "strikeThrough"}};
  for (const auto& t : toggles) {
    addCommand(f, QLatin1String(t.name), tr(t.hint), QLatin1String(t.text),
               [this, c = QLatin1String(t.command)] { toggleFormat(c); })
        ->setCheckable(true);
  }
  f->addSeparator();
  const struct {
    const char* name;
    const char* hint;
    const char* text;
    const char* command;
  } aligns[] = {{"JustifyLeft", "Justify left", "Left", "justifyLeft"},
                {"JustifyCenter", "Justify the selected text center", "Center", "justifyCenter"},
                {"JustifyRight", "Justify right", "Right", "justifyRight"}};
  for (const auto& a : aligns) {
    addCommand(f, QLatin1String(a.name), tr(a.hint), tr(a.text),
               [this, c = QLatin1String(a.command)] { runEditCommand(c); })
        ->setCheckable(true);
  }
  f->addSeparator();
  // The second argument is the colour the chooser offers: black for text, white for background.
  addCommand(f, QStringLiteral("ForeColor"), tr("Foreground color"), tr("Color"),
             [this] { chooseColour(QStringLiteral("foreColor"), Qt::black); });
  addCommand(f, QStringLiteral("BackColor"), tr("Background color"), tr("Back"),
             [this] { chooseColour(QStringLiteral("backColor"), Qt::white); });
  addCommand(f, QStringLiteral("Superscript"), tr("Superscript"), QStringLiteral("x²"),
             [this] { toggleFormat(QStringLiteral("superscript")); })
      ->setCheckable(true);
  addCommand(f, QStringLiteral("Subscript"), tr("Subscript"), QStringLiteral("x₂"),
             [this] { toggleFormat(QStringLiteral("subscript")); })
      ->setCheckable(true);
  f->addSeparator();
  addCommand(f, QStringLiteral("InsertPicture"), tr("Insert picture"), tr("Picture"),
             [this] { insertPicture(); });
  addCommand(f, QStringLiteral("InsertHyperlink"), tr("Insert hyperlink"), tr("Link"),
             [this] { insertHyperlink(); });
  addCommand(f, QStringLiteral("Find"), tr("Find"), tr("Find"), [this] { findText(); });
  addCommand(f, QStringLiteral("InsertTable"), tr("Insert table"), tr("Table"),
             [this] { insertTable(); });
  addCommand(f, QStringLiteral("UnorderedList"), tr("Unordered list"), tr("Bullets"),
             [this] { runEditCommand(QStringLiteral("insertUnorderedList")); })
      ->setCheckable(true);
  addCommand(f, QStringLiteral("OrderedList"), tr("Ordered list"), tr("Numbers"),
             [this] { runEditCommand(QStringLiteral("insertOrderedList")); })
      ->setCheckable(true);
  // The expanding spacer pushes Close to the far end of the format bar.
  auto* spacer = new QWidget(f);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  f->addWidget(spacer);
  addCommand(f, QStringLiteral("Close"), tr("Close"), tr("Close"), [this] { closeCommand(); });
}

void HtmlEditor::buildContextMenu() {
  m_menu = new QMenu(this);
  m_menu->setObjectName(QStringLiteral("PM"));
  const struct {
    const char* name;
    const char* caption;
    const char* shortcut;
    std::function<void()> run;
  } entries[] = {
      {"pmCopy", "Copy", "Ctrl+C", [this] { m_view->triggerPageAction(QWebEnginePage::Copy); }},
      {"pmCut", "Cut", "Ctrl+X",
       [this] { runEditCommand(QStringLiteral("cut"), {}, QStringLiteral("qv.hasHtml()")); }},
      {"pmPaste", "Paste", "Ctrl+V",
       [this] {
         if (!editingAllowed()) return;
         m_view->triggerPageAction(QWebEnginePage::Paste);
         m_modified = true;
       }},
      {"pmUndo", "Undo", "Ctrl+Z",
       [this] {
         if (!editingAllowed()) return;
         m_view->triggerPageAction(QWebEnginePage::Undo);
         m_modified = true;
       }},
      {"", "", "", {}},
      {"pmPrint", "Print", "", [this] { printPage(); }},
      {"pmFind", "Find", "Ctrl+F", [this] { findText(); }},
      {"", "", "", {}},
      {"pmInsertPicture", "Insert Picture ...", "", [this] { insertPicture(); }},
      {"pmInsertLine", "Insert Horizontal Line", "Alt+L",
       [this] { runEditCommand(QStringLiteral("insertHorizontalRule"), {}, QStringLiteral("!qv.isControl()")); }},
      {"pmInsertHyperlink", "Insert Hyperlink", "", [this] { insertHyperlink(); }},
      {"pmInsertTable", "Insert Table", "", [this] { insertTable(); }},
      {"", "", "", {}},
      {"pmViewSource", "View Source", "", [this] { viewSource(); }},
      {"pmWebProperties", "Web Properties", "", [this] { webProperties(); }},
      {"pmExternalEditor", "Edit With External Editor", "", [this] { editWithExternalEditorCommand(); }},
  };
  for (const auto& e : entries) {
    // A row with an empty name becomes a separator, and its empty closure is never used.
    if (!*e.name) {
      m_menu->addSeparator();
      continue;
    }
    // With no toolbar given, the action exists only in the menu and in m_actions. Its caption
    // serves as both text and hint.
    QAction* a = addCommand(nullptr, QLatin1String(e.name), tr(e.caption), tr(e.caption), e.run);
    // Actions with a shortcut are also added to the editor widget itself. With
    // WidgetWithChildrenShortcut, Ctrl+C and the like work while focus is anywhere inside the
    // editor, including the web view, and not in other windows.
    if (*e.shortcut) {
      a->setShortcut(QKeySequence(QLatin1String(e.shortcut)));
      a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
      addAction(a);
    }
    m_menu->addAction(a);
  }
}

void HtmlEditor::fillFontBoxes() {
  QStringList families = QFontDatabase::families();
  // The families are sorted without regard to case, so lower-case names sort in with the rest
  // instead of after them.
  families.sort(Qt::CaseInsensitive);
  m_fontName->clear();
  m_fontName->addItems(families);
  m_fontSize->setCurrentIndex(2);  // "3"
  QString wanted = Q(core::util::EdFontName());
  // If the stored font is empty or not installed, Verdana is tried. If Verdana is missing too,
  // findText gives -1 and the name box is left with no selection.
  if (wanted.isEmpty() || m_fontName->findText(wanted) < 0) wanted = QStringLiteral("Verdana");
  m_fontName->setCurrentIndex(m_fontName->findText(wanted));
}

// ---- Loading -------------------------------------------------------------------

void HtmlEditor::loadItem(const core::storage::ItemRecord& record, core::database::TreeNode* node) {
  // The record and node are only stored here; load reads them when the timer fires. For example,
  // three calls 100 ms apart load only the third item, 202 ms after the last call.
  m_record = record;
  m_node = node;
  m_loadTimer->start();
}

void HtmlEditor::load() {
  // The title as it is now: a new item is renamed right after it is made.
  m_title = m_node ? Q(m_node->title) : QString();
  core::storage::Store& store = m_window->session().store();
  // The record is read again by its own offset, since it may have changed since loadItem. If the
  // read gives nothing, the copy passed in is kept.
  m_record = store.ReadItemRecord(m_record.own_offset()).value_or(m_record);
  m_modified = false;
  m_insertedPictures.clear();
  std::string content;
  // An empty item is shown as an empty XHTML page, which is also stored unless the window is
  // read-only.
  if (m_record.content_size() == 0) {
    content = core::web::EmptyXhtmlPage();
    if (!m_window->readOnly()) {
      // The write goes through a copy, so m_record changes only when it succeeds. On failure the
      // empty page is still shown.
      core::storage::ItemRecord work = m_record;
      if (core::Status s = store.WriteContent(&work, content); !s.ok()) {
        m_window->prompter().ReportFailure(core::kOperationFailure, s);
      } else {
        m_record = work;
      }
    }
  } else if (m_record.is_link()) {
    // A link item's content is the path of an outside file. The editor shows that file directly,
    // with no working folder, and edit mode stays off for it.
    m_linkItem = true;
    std::string path;
    store.ReadContent(m_record, &path, true);
    if (!QFileInfo::exists(Q(path))) {
      m_window->prompter().Error("File '" + U(QFileInfo(Q(path)).fileName()) + "' does not exist.");
      return;
    }
    m_workingFile = Q(path);
    m_folder = QFileInfo(m_workingFile).absolutePath() + QLatin1Char('/');
    action(QStringLiteral("btReadOnly"))->setEnabled(false);
    m_charset->setEnabled(false);
    fillFontBoxes();
    navigateToWorkingFile();
    return;
  } else if (!store.ReadContent(m_record, &content, true)) {
    m_window->prompter().Error(core::kLoadingDataError);
    return;
  }

  const std::string caption = U(m_window->fileTitle());
  // The working folder is named from the database's file title, the item title and the item id.
  const std::string folder = core::web::MakeWorkingFolder(caption, U(m_title), m_record.item_id());
  if (folder.empty()) {
    m_window->prompter().Error(core::kLoadingDataError);
    return;
  }
  m_folder = Q(folder);
  const std::string page = core::web::WorkingPageName(caption, U(m_title));
  m_workingFile = Q(folder + page);
  core::window::ViewingProtocol* viewing = m_window->viewers()->viewing();
  // A page an outside program is editing stays as that program left it.
  const bool tracked = viewing && viewing->tracked_path() == U(m_workingFile);
  if (!tracked && !core::util::StringToFile(content, U(m_workingFile))) {
    m_window->prompter().Error(core::kLoadingDataError);
    return;
  }
  // The page is registered with the viewing protocol as a temporary file, and the attachments
  // below are registered the same way.
  if (viewing) viewing->AddTempFile(U(m_workingFile));
  // A nonzero list offset means the record has attachments. They are written into the same folder,
  // beside the page, so the page's pictures resolve.
  if (m_record.list_offset() > 0) {
    std::vector<std::string> written;
    // An attachment that cannot be written only leaves its picture out.
    (void)core::web::WriteAttachmentsInto(store, m_record, folder, page, &written);
    if (viewing) {
      for (const std::string& path : written) viewing->AddTempFile(path);
    }
  }
  fillFontBoxes();
  navigateToWorkingFile();
}

void HtmlEditor::navigateToWorkingFile() {
  // The page policy is set for the item's folder before navigating, so the new page can reach the
  // files in it. reloadWorkingFile keeps the policy already set.
  ApplyStoredPagePolicy(m_view->page(), m_folder);
  m_ready = false;
  m_view->setUrl(QUrl::fromLocalFile(m_workingFile));
}

void HtmlEditor::reloadWorkingFile() {
  m_ready = false;
  m_view->setUrl(QUrl::fromLocalFile(m_workingFile));
}

void HtmlEditor::pageLoaded(bool ok) {
  // Finishing about:blank does not make the editor ready, so edit mode stays unavailable until an
  // item's page has loaded.
  if (m_view->url().toString() == QLatin1String("about:blank")) return;
  m_ready = true;
  // The widget that takes the page's mouse and keys exists once a page
  // was shown; edit mode listens to it.
  if (QWidget* proxy = m_view->focusProxy()) proxy->installEventFilter(this);
  // A newly loaded document starts with design mode off. While editing, it is switched back on so
  // a reload does not leave the page read-only.
  if (m_editMode) runScriptAndWait(QStringLiteral("document.designMode = 'on'; true"), 2000);
  // The charset is read without waiting. The guard drops the answer if the editor is gone by the
  // time it arrives.
  m_view->page()->runJavaScript(QStringLiteral("document.characterSet"),
                                QWebEngineScript::ApplicationWorld,
                                [self = QPointer<HtmlEditor>(this)](const QVariant& v) {
                                  if (!self) return;
                                  self->m_charset->setCurrentIndex(
                                      core::web::CharsetEntryIndex(U(v.toString())));
                                });
  emit pageShown(ok);
}

// ---- Edit mode -----------------------------------------------------------------

bool HtmlEditor::editingAllowed() const { return m_editMode && !m_window->readOnly() && !m_linkItem; }

void HtmlEditor::setEditMode(bool on) {
  QAction* edit = action(QStringLiteral("btReadOnly"));
  // When edit mode is refused, the button is unchecked with its signals blocked, so toggled does
  // not call setEditMode again.
  if (on && (m_window->readOnly() || m_linkItem || !m_ready)) {
    const QSignalBlocker block(edit);
    edit->setChecked(false);
    return;
  }
  // A repeated request for the current mode changes nothing.
  if (on == m_editMode) return;
  if (on) {
    m_editMode = true;
    // m_editUsed stays set after edit mode ends. Closing asks about saving only if editing was
    // used at least once and the page was modified.
    m_editUsed = true;
    m_formatBar->show();
    m_fontName->setEnabled(true);
    m_fontSize->setEnabled(true);
    // The editor's own context menu is offered only in edit mode. Otherwise the web view's default
    // menu shows.
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The call waits up to 2000 ms, so design mode is on before focus moves to the page and any
    // command runs.
    runScriptAndWait(QStringLiteral("document.designMode = 'on'; true"), 2000);
    m_view->setFocus();
  } else {
    // The page as edited so far is what the working file shows from now on.
    saveLiveDocumentToWorkingFile();
    m_editMode = false;
    m_view->setContextMenuPolicy(Qt::DefaultContextMenu);
    runScriptAndWait(QStringLiteral("document.designMode = 'off'; true"), 2000);
    m_formatBar->hide();
    m_fontName->setEnabled(false);
    m_fontSize->setEnabled(false);
  }
  // The button is brought in line with the mode actually reached, with signals blocked so that
  // this does not re-enter setEditMode.
  const QSignalBlocker block(edit);
  edit->setChecked(m_editMode);
}

bool HtmlEditor::eventFilter(QObject* watched, QEvent* event) {
  // Outside edit mode, or while a page is loading, events pass through untouched. The filter never
  // consumes an event; it only observes.
  if (!m_editMode || !m_ready) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      // A left click may move the caret or the selection, so the toolbar's checked states are
      // refreshed.
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) scheduleRefresh();
      break;
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // Deleting and caret movement change the formatting under the caret, so they schedule a
      // toolbar refresh. Plain typing does not.
      if (key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Left ||
          key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) {
        scheduleRefresh();
      }
      const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up ||
                         key == Qt::Key_Down;
      const bool modifierOnly = key == Qt::Key_Shift || key == Qt::Key_Control ||
                                key == Qt::Key_Alt || key == Qt::Key_Meta;
      // Any other key marks the page modified. Ctrl alone does not, but the C of Ctrl+C does,
      // because its key is C.
      if (!arrow && !modifierOnly) m_modified = true;
      break;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

// This waits in a nested event loop until the page answers or timeoutMs passes. On timeout the
// result is empty.
std::optional<QVariant> HtmlEditor::runScriptAndWait(const QString& script, int timeoutMs) {
  QEventLoop loop;
  std::optional<QVariant> answer;
  bool answered = false;
  // The callback holds references to locals of this call. The shared flag lets an answer that
  // arrives after the call has returned do nothing.
  auto alive = std::make_shared<bool>(true);
  m_view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                [&, alive](const QVariant& v) {
                                  if (!*alive) return;
                                  answer = v;
                                  answered = true;
                                  loop.quit();
                                });
  // The timer is bound to the loop, so it cannot fire into a loop that no longer exists.
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  // The user's input waits: no command may start while this one waits.
  if (!answered) loop.exec(QEventLoop::ExcludeUserInputEvents);
  *alive = false;
  return answer;
}

// ---- Closing -------------------------------------------------------------------

QString HtmlEditor::currentTitle() const { return m_node ? Q(m_node->title) : m_title; }

// Closing cannot be cancelled here: the question has no Cancel. The working file is removed only
// after a successful save, and m_modified is cleared either way, so the question is not asked
// twice.
void HtmlEditor::aboutToClose() {
  m_loadTimer->stop();
  if (!m_editUsed || !m_modified || m_window->readOnly() || m_linkItem) return;
  const std::string question = "Save changes to '" + U(currentTitle()) + "'. Are you sure?";
  if (m_window->prompter().Ask(question) == core::platform::Answer::kYes && savePage()) {
    QFile::remove(m_workingFile);
  }
  m_modified = false;
}

// Here the question can be cancelled, and Cancel or a failed save keeps the editor open. With No,
// the changes are dropped.
void HtmlEditor::closeCommand() {
  if (m_editUsed && m_modified && !m_window->readOnly() && !m_linkItem) {
    const std::string question = "Save changes to '" + U(currentTitle()) + "'. Are you sure?";
    switch (m_window->prompter().Ask(question, true)) {
      case core::platform::Answer::kCancel:
        return;
      case core::platform::Answer::kYes:
        if (!savePage()) return;
        QFile::remove(m_workingFile);
        break;
      case core::platform::Answer::kNo:
        break;
    }
  }
  // Both flags are cleared so that aboutToClose, run as the editor goes away, does not ask again.
  m_modified = false;
  m_editUsed = false;
  // The editor goes after the click that asked for it has been handled.
  QTimer::singleShot(0, m_window->viewers(), [viewers = m_window->viewers(), self = QPointer<HtmlEditor>(this)] {
    if (self) viewers->dropItemViewer(self);
  });
}

// Saving happens without a question, and only when there is a modification that may be stored.
void HtmlEditor::save() {
  if (m_modified && !m_window->readOnly() && !m_linkItem) savePage();
}

}  // namespace ui
