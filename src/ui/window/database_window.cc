// database_window.cc
//
// The database window itself: its layout, opening and closing the
// database, the selection, read-only mode, the panes, and the tree hooks
// the core calls, handed on to the window's parts.

#include "ui/window/database_window.h"

#include <QApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QMimeDatabase>
#include <QPointer>
#include <QSplitter>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/util/data_folders.h"
#include "core/util/guid.h"
#include "core/util/interface_settings.h"
#include "core/util/settings.h"
#include "core/window/viewing_protocol.h"
#include "ui/editors/rich_text_editor.h"
#include "ui/window/attachment_list.h"
#include "ui/window/bookmark_page.h"
#include "ui/window/category_page.h"
#include "ui/window/related_page.h"
#include "ui/window/brief_pane.h"
#include "ui/window/common_dialogs.h"
#include "ui/window/database_commands.h"
#include "ui/window/export_commands.h"
#include "ui/window/import_commands.h"
#include "ui/window/database_window_menus.h"
#include "ui/window/guarded_selection_model.h"
#include "ui/window/icon_library.h"
#include "ui/window/item_tree_model.h"
#include "ui/window/item_tree_view.h"
#include "ui/window/item_viewer.h"
#include "ui/window/left_bottom_pane.h"
#include "ui/window/qt_prompter.h"
#include "ui/window/search_results_window.h"
#include "ui/window/tree_commands.h"
#include "ui/window/viewer_host.h"
#include "ui/window/window_host.h"
#include "ui/window/window_lists.h"

namespace ui {

using core::database::EditResult;

// The picture side of the icon lookups: the main window's item icons, to
// which the system's icon for a new file kind is added.
class DatabaseWindow::Pictures final : public core::database::IconPictures {
 public:
  // library is null when the window has no host. Then Count gives 0 and AppendSystemIcon gives -1.
  explicit Pictures(IconLibrary* library) : m_library(library) {}

  int Count() const override { return m_library ? m_library->itemCount() : 0; }

  // Asks the MIME database about a made-up file name, "a" followed by the extension, matching by
  // extension only. It tries the theme icon first, then the generic icon, renders it at 16 by 16
  // and appends the image to the library. It returns the new index, or -1 if any step yields
  // nothing.
  int AppendSystemIcon(std::string_view extension) override {
    if (!m_library) return -1;
    const QString name = QStringLiteral("a") +
                         QString::fromUtf8(extension.data(), static_cast<int>(extension.size()));
    const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
    if (icon.isNull()) return -1;
    const QImage image = icon.pixmap(16, 16).toImage();
    if (image.isNull()) return -1;
    return m_library->addItemImage(image);
  }

 private:
  IconLibrary* m_library;
};

namespace {

QString fromStd(const std::string& text) { return QString::fromStdString(text); }

// Gives pane, collapsed to nothing in splitter, a third of the room,
// taken from the largest of the others.
void giveRoom(QSplitter* splitter, QWidget* pane) {
  const int at = splitter->indexOf(pane);
  QList<int> sizes = splitter->sizes();
  // Only a pane that is in the splitter and has size 0 gets room. A pane that already has a size
  // keeps its layout.
  if (at < 0 || sizes.value(at) > 0) return;
  int total = 0;
  int largest = -1;
  for (int i = 0; i < sizes.size(); ++i) {
    total += sizes[i];
    if (i != at && (largest < 0 || sizes[i] > sizes[largest])) largest = i;
  }
  if (total <= 0 || largest < 0) return;
  // The share is a third of the total, at least 80, but never more than half of the largest pane.
  // Example: sizes {0, 600, 300} give a total of 900, the largest is 600, and the share is
  // min(300, 300) = 300, which gives {300, 300, 300}. With {0, 100, 50} the share is min(50, 80) =
  // 50.
  const int share = std::min(sizes[largest] / 2, std::max(total / 3, 80));
  sizes[largest] -= share;
  sizes[at] = share;
  splitter->setSizes(sizes);
}

}  // namespace

// The prompter's progress callback goes to the host's gauge, and Pictures gets the host's icon
// library or null. Both are built in the initialiser list because m_iconNames, made in the body,
// needs them.
DatabaseWindow::DatabaseWindow(WindowHost* host, const QString& path, QWidget* parent)
    : QWidget(parent),
      m_host(host),
      m_path(path),
      m_session(std::make_unique<core::database::DatabaseSession>()),
      m_prompter(std::make_unique<QtPrompter>([this](int64_t position, int64_t maximum) {
        if (m_host) m_host->showProgress(position, maximum);
      })),
      m_pictures(std::make_unique<Pictures>(host ? &host->iconLibrary() : nullptr)),
      m_commands(std::make_unique<TreeCommands>(this)),
      m_databaseCommands(std::make_unique<DatabaseCommands>(this)),
      m_importCommands(std::make_unique<ImportCommands>(this)),
      m_exportCommands(std::make_unique<ExportCommands>(this)) {
  setObjectName(QStringLiteral("DatabaseWindow"));
  setFocusPolicy(Qt::StrongFocus);
  m_iconNames = std::make_unique<core::database::IconNames>(
      core::util::MyDataPath(), core::util::AppDataPath(), m_pictures.get(), m_prompter.get());

  // The model reads the session's tree directly. Images, editability and renames go through the
  // functions set below, so a title can only be edited once m_editor exists (after opening) and
  // accepts the node.
  m_model = new ItemTreeModel(&m_session->tree(), host ? &host->iconLibrary() : nullptr, this);
  m_model->setImageFunction([this](const Node* node) { return nodeImages(node); });
  m_model->setEditableFunction(
      [this](const Node* node) { return m_editor && m_editor->CanEditTitle(node); });
  m_model->setRenameFunction([this](Node* node, const std::string& title) {
    return m_commands->renameNode(node, title);
  });

  // The top bar above the tree on the left and the item shown on the right.
  m_splitter = new QSplitter(Qt::Horizontal, this);
  // buildTreePane adds the left pane as the splitter's first widget, and the stretch factors at
  // index 0 and 1 rely on that. The tree side keeps its width on resize and the viewer side takes
  // the rest.
  buildTreePane();
  m_viewers = new ViewerHost(this, m_splitter);
  m_splitter->setStretchFactor(0, 0);
  m_splitter->setStretchFactor(1, 1);
  m_splitter->setSizes({300, 700});
  m_menus = new DatabaseWindowMenus(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_menus->topBar());
  layout->addWidget(m_splitter, 1);

  // The tree's colours and font come from the settings.
  applyOutlineAppearance(toQColor(core::util::TvColor()), fromStd(core::util::TvFontName()),
                         toQColor(core::util::TvFontColor()));

  // Delete does nothing in read-only mode. The key is also turned off while a title is being
  // edited, through editingStateChanged below.
  connect(m_treeView, &ItemTreeView::deleteKeyPressed, this, [this] {
    if (!readOnly()) m_commands->deleteItem();
  });
  connect(m_treeView, &ItemTreeView::viewFocusRequested, m_viewers,
          &ViewerHost::focusShownView);
  connect(m_treeView, &ItemTreeView::undoRequested, this, [this] { m_commands->undoTitle(); });
  connect(m_treeView, &ItemTreeView::contextMenuAt, m_menus,
          &DatabaseWindowMenus::showContextMenu);
  connect(m_treeView, &ItemTreeView::dragOverAt, this,
          [this](const QPoint& pos) { m_commands->dragOverTree(pos); });
  connect(m_treeView, &ItemTreeView::dropAt, this,
          [this](const QPoint& pos) { m_commands->dropOnTree(pos); });
  connect(m_treeView, &ItemTreeView::editingStateChanged, this,
          [this](bool editing) { m_treeView->setDeleteKeyEnabled(!editing); });
  // Must come after buildTreePane has swapped in the guarded selection model, because it connects
  // to whichever model is installed at this moment.
  connect(m_treeView->selectionModel(), &QItemSelectionModel::currentChanged, m_viewers,
          &ViewerHost::currentNodeChanged);
  connect(m_viewers, &ViewerHost::editorOpened, this, &DatabaseWindow::editorOpened);
  // Before opening there is no editor, so the menus and views start in the state for no editor and
  // not read-only.
  updateReadOnlyState();
}

void DatabaseWindow::buildTreePane() {
  m_leftPane = new QWidget(m_splitter);
  m_leftPane->setObjectName(QStringLiteral("pnlLeft"));
  auto* leftLayout = new QVBoxLayout(m_leftPane);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  // The tree above, the left bottom pane (bookmarks, categories, related
  // items) below it once the database is open.
  m_leftSplitter = new QSplitter(Qt::Vertical, m_leftPane);
  m_treeView = new ItemTreeView(m_leftSplitter);
  m_treeView->setModel(m_model);
  // The guarded model asks the viewers whether the shown item may be left before the current row
  // changes. The view's first selection model is deleted after the swap, since setSelectionModel
  // does not delete the old one.
  m_selection = new GuardedSelectionModel(m_model, m_treeView);
  QItemSelectionModel* plain = m_treeView->selectionModel();
  m_treeView->setSelectionModel(m_selection);
  delete plain;
  m_selection->setGuard([this](const QModelIndex& to) {
    return m_viewers->mayLeaveShownItem(m_model->nodeFor(to));
  });
  // Focus entering the tree emits activated, and later panes are handled the same way (see
  // eventFilter).
  m_treeView->installEventFilter(this);
  m_leftSplitter->addWidget(m_treeView);
  leftLayout->addWidget(m_leftSplitter);
  m_splitter->addWidget(m_leftPane);
}

// closeDatabase returns at once when nothing was opened, so destroying a window that never opened
// does no work.
DatabaseWindow::~DatabaseWindow() { closeDatabase(); }

core::platform::Prompter& DatabaseWindow::prompter() { return *m_prompter; }

const IconLibrary* DatabaseWindow::iconLibrary() const {
  return m_host ? &m_host->iconLibrary() : nullptr;
}

int DatabaseWindow::iconIndex(const char* name) { return m_iconNames->GetIconIndex(name); }

// ---- Opening and closing -----------------------------------------------

bool DatabaseWindow::openDatabase() {
  // The options gather the settings: the index folder, the password key, the stored icon indices
  // for the category folder and the empty bin, and functions the session calls when it needs a new
  // id or backup settings.
  core::database::SessionOptions options;
  options.index_dir = core::util::IndexFolder();
  options.password_key = core::util::PasswordKey();
  options.categories_icon =
      core::database::StoredIconIndex(m_iconNames.get(), core::database::kIconLabelFolder);
  options.bin_icon =
      core::database::StoredIconIndex(m_iconNames.get(), core::database::kIconEmptyBin);
  options.new_database_id = [] { return core::util::GuidText(); };
  options.auto_backup = [] { return core::util::AutoBackup(); };
  options.backup_folder = [] { return core::util::BackupFolder(); };

  // Starts as a failure value, and only kOpened goes on to set up the window.
  core::database::OpenStatus status = core::database::OpenStatus::kTreeFailed;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The open runs inside resetTree, so the model is reset around the tree's rebuild. The wait
  // cursor lasts as long as the open, and the gauge is hidden whether or not it succeeded.
  m_model->resetTree([&] { status = m_session->Open(m_path.toStdString(), options, *m_prompter); });
  QApplication::restoreOverrideCursor();
  hideProgress();
  if (status != core::database::OpenStatus::kOpened) return false;

  // After a successful open the editor is built over the session with this window as its tree
  // hooks. Then the category box, the viewers, the lists and the menus learn of the open database.
  m_opened = true;
  core::database::TreeWindowHooks* hooks = this;
  m_editor = std::make_unique<core::database::TreeEditor>(*m_session, *m_prompter,
                                                          m_iconNames.get(), hooks);
  m_editor->LoadCategoryBox();
  m_viewers->databaseOpened();
  attachLists();
  m_menus->databaseOpened();
  if (core::util::AutoLeft() == 0) setOutlinePaneVisible(true);
  // Selects the first top node, if there is one, so that an item is shown.
  if (Node* first = m_session->tree().FirstTop()) {
    selectNode(first);
  }
  updateReadOnlyState();
  // The host hears of the database only after the window is fully set up.
  if (m_host) m_host->registerOpenedDatabase(this);
  return true;
}

void DatabaseWindow::closeDatabase() {
  // m_opened is cleared first, so a second call, such as the destructor after an explicit close,
  // returns at once. During the close, nodeImages goes by the session's own open state instead.
  if (!m_opened) return;
  m_opened = false;
  if (m_host) m_host->databaseWindowClosing(this);
  // A title still being typed is taken, as leaving the editor would.
  m_treeView->commitEditing();
  // Editors ask to store their text; the note and the lists (the bookmarks
  // and the shown category's entries too) are written; the file handed to
  // an outside program comes back when it can.
  m_viewers->closeViewers();
  // Closing the session, dropping the editor and emptying the tree happen inside one model reset,
  // so the view never keeps indexes to nodes that are gone.
  m_model->resetTree([&] {
    m_session->Close(m_prompter.get());
    m_editor.reset();
    m_session->tree().Clear();
  });
  hideProgress();
  // The attachment view's temp files are collected before the lists are hidden. Without lists an
  // empty list is passed.
  m_viewers->deleteTempFiles(m_lists ? m_lists->attachmentView()->tempFiles()
                                     : std::vector<std::string>());
  if (m_lists) {
    m_lists->leftBottomPane()->hide();
    m_lists->attachmentView()->hide();
  }
}

void DatabaseWindow::attachLists() {
  // The left bottom pane joins the vertical splitter under the tree and starts hidden. The
  // attachment view joins the viewers' right splitter.
  m_lists = new WindowLists(this);
  m_leftSplitter->addWidget(m_lists->leftBottomPane());
  m_lists->leftBottomPane()->hide();
  m_viewers->rightSplitter()->addWidget(m_lists->attachmentView());
  // Both are filtered so that eventFilter can track the left bottom pane's show and hide and give
  // a newly shown pane room.
  m_lists->leftBottomPane()->installEventFilter(this);
  m_lists->attachmentView()->installEventFilter(this);
  // Temp file names for attachments are built from this database's file title.
  m_lists->attachmentView()->setTempFileNameFunction(
      [this](std::string_view title, std::string_view extension) {
        return core::window::TempFileNameFor(fileTitle().toStdString(), title, extension);
      });
  // Applied again now that the left bottom pane's trees exist, so they take the same colours and
  // font as the item tree.
  applyOutlineAppearance(toQColor(core::util::TvColor()), fromStd(core::util::TvFontName()),
                         toQColor(core::util::TvFontColor()));
  connect(m_lists->attachmentView(), &AttachmentListView::attachmentsChanged, m_menus,
          &DatabaseWindowMenus::setHasAttachments);
  connect(m_lists->attachmentView(), &AttachmentListView::visibilityChanged, m_menus,
          &DatabaseWindowMenus::setAttachmentsShown);
  // Web attachments open in the web viewer, in a window of its own that
  // closes with this one.
  if (AttachmentWebViewerFor()) {
    connect(m_lists->attachmentView(), &AttachmentListView::webViewRequested, this,
            [this](const QString& path) { AttachmentWebViewerFor()(this, path); });
  }
  // Picture attachments open in a picture viewer window of their own.
  if (AttachmentPictureViewerFor()) {
    connect(m_lists->attachmentView(), &AttachmentListView::pictureViewRequested, this,
            [this](const QString& caption, const QByteArray& data) {
              AttachmentPictureViewerFor()(this, caption, data);
            });
  }
}

// True only after a successful open and while the session itself reports being open.
bool DatabaseWindow::isOpen() const { return m_opened && m_session->is_open(); }

// The file name without its last extension, so "notes.v2.db" gives "notes.v2".
QString DatabaseWindow::fileTitle() const { return QFileInfo(m_path).completeBaseName(); }

// ---- State -------------------------------------------------------------

DatabaseWindow::Node* DatabaseWindow::selectedNode() const {
  const QModelIndex current = m_treeView->currentIndex();
  // A current index that is not selected, for example after the selection was cleared, counts as
  // no selection, and callers get null.
  if (!current.isValid() || !m_treeView->selectionModel()->isSelected(current)) return nullptr;
  return m_model->nodeFor(current);
}

// A node with no valid index, null included, clears both the selection and the current index. The
// info page is updated in either case.
void DatabaseWindow::selectNode(Node* node) {
  const QModelIndex index = m_model->indexFor(node);
  if (index.isValid()) {
    m_treeView->setCurrentIndex(index);
    m_treeView->scrollTo(index);
  } else {
    m_treeView->selectionModel()->clearSelection();
    m_treeView->setCurrentIndex(QModelIndex());
  }
  m_viewers->updateInfoPage();
}

DatabaseWindow::Node* DatabaseWindow::nodeAt(const QPoint& pos) const {
  return m_model->nodeFor(m_treeView->indexAt(pos));
}

// False before opening, since there is no editor yet.
bool DatabaseWindow::readOnly() const { return m_editor && m_editor->read_only(); }

// Ignored while no database is open.
void DatabaseWindow::setReadOnly(bool on) {
  if (!m_editor) return;
  m_editor->set_read_only(on);
  updateReadOnlyState();
}

void DatabaseWindow::updateReadOnlyState() {
  const bool ro = readOnly();
  m_menus->updateReadOnlyState(ro, m_editor != nullptr);
  m_treeView->setDeleteKeyEnabled(!ro);
  // The views and the lists follow at once: a read-only database is only
  // read.
  if (m_lists) m_lists->setReadOnly(ro);
  m_viewers->briefPane()->setReadOnly(ro);
  // Every open rich text editor follows the mode as well.
  for (RichTextEditor* editor : m_viewers->editors()) editor->editor()->setReadOnly(ro);
}

bool DatabaseWindow::treeChanged() const { return m_opened && m_session->store().tree_changed(); }

// Saves only the tree, through the session. Returns false when nothing is opened or when the save
// fails.
bool DatabaseWindow::saveTree() {
  if (!m_opened) return false;
  const core::Status saved = m_session->SaveTree(m_prompter.get());
  hideProgress();
  return saved.ok();
}

// Uses isHidden rather than isVisible, so the answer is the pane's own state even while the window
// itself is not shown.
bool DatabaseWindow::outlinePaneVisible() const { return !m_leftPane->isHidden(); }

void DatabaseWindow::setOutlinePaneVisible(bool visible) { m_leftPane->setVisible(visible); }

void DatabaseWindow::toggleOutlinePane() { setOutlinePaneVisible(!outlinePaneVisible()); }

void DatabaseWindow::toggleTopBar() {
  QWidget* bar = m_menus->topBar();
  bar->setVisible(bar->isHidden());
}

bool DatabaseWindow::topBarVisible() const { return !m_menus->topBar()->isHidden(); }

void DatabaseWindow::toggleAttachments() {
  if (m_lists) m_lists->attachmentView()->toggle();
}

bool DatabaseWindow::attachmentsVisible() const {
  return m_lists && !m_lists->attachmentView()->isHidden();
}

void DatabaseWindow::toggleLeftBottomPane() {
  if (m_lists) m_lists->leftBottomPane()->togglePane();
}

bool DatabaseWindow::leftBottomPaneVisible() const {
  return m_lists && !m_lists->leftBottomPane()->isHidden();
}

void DatabaseWindow::applyOutlineAppearance(const QColor& background, const QString& fontName,
                                      const QColor& fontColor) {
  // The item tree and the trees of the left bottom pane look alike.
  QList<QAbstractItemView*> trees = {m_treeView};
  if (m_lists) {
    LeftBottomPane* pane = m_lists->leftBottomPane();
    trees << pane->bookmarkPage()->tree() << pane->relatedPage()->tree()
          << pane->categoryPage()->tree();
  }
  for (QAbstractItemView* tree : trees) {
    QPalette palette = tree->palette();
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Text, fontColor);
    tree->setPalette(palette);
    // An empty font name keeps each tree's current family, while the colours are always set.
    if (!fontName.isEmpty()) {
      QFont font = tree->font();
      font.setFamily(fontName);
      tree->setFont(font);
    }
  }
}

void DatabaseWindow::hideProgress() {
  if (m_host) m_host->hideProgress();
}

void DatabaseWindow::showSearchResults(const QString& text,
                                       const core::search::SearchResult& result) {
  if (result.hits.empty()) return;  // no hits: the dialog simply closed
  // A hit with an office extension uses the icon for that extension. Otherwise the hit's item is
  // looked up in the tree, and an item that is gone gets no icon.
  auto iconFor = [this](const core::search::SearchHit& hit) -> QIcon {
    const IconLibrary* icons = iconLibrary();
    if (!icons) return {};
    if (!hit.office_extension.empty() && m_iconNames) {
      return icons->itemIcon(m_iconNames->GetIconIndex(hit.office_extension));
    }
    const Node* node = m_session->tree().FindById(hit.item_id);
    return node ? icons->itemIcon(node->icon_index) : QIcon();
  };
  auto* results =
      new SearchResultsWindow(text, result, iconFor, m_treeView->height() - 10, this);
  // The id is looked up again when a hit is chosen, because the item may have been deleted since
  // the search. In that case a message is shown instead of a selection.
  connect(results, &SearchResultsWindow::itemChosen, this, [this](int itemId) {
    Node* node = m_session->tree().FindById(itemId);
    if (!node) {
      showInfo(QString::fromUtf8(core::kItemAlreadyDeleted));
      return;
    }
    selectNode(node);
  });
  results->show();
}

std::optional<core::storage::ItemRecord> DatabaseWindow::recordOf(const Node& node) {
  // A node with an offset of 0 or below has no stored record.
  if (node.offset <= 0) return std::nullopt;
  return m_session->store().ReadItemRecord(node.offset);
}

std::pair<int, int> DatabaseWindow::nodeImages(const Node* node) {
  // While closing (m_opened already false) the store is still open until
  // the session closes: the nodes keep their pictures to the end.
  if (!m_session->is_open()) return {node->icon_index, node->icon_index};
  auto& store = m_session->store();
  return {core::database::GetNodeImage(store, *node, m_iconNames.get()),
          core::database::GetNodeSelectedImage(store, *node, m_iconNames.get())};
}

// The prompter stops serving events during the change, so no input is handled while the tree is
// half changed. The previous setting is restored rather than forced on, which keeps nested calls
// correct.
void DatabaseWindow::changeTree(const std::function<void()>& change) {
  const bool serve = m_prompter->serveEvents();
  m_prompter->setServeEvents(false);
  m_model->changeTree(change);
  m_prompter->setServeEvents(serve);
  hideProgress();
  m_viewers->updateInfoPage();
}

void DatabaseWindow::reportResult(EditResult result) {
  // Only kErrorSound makes a sound here; every other result is silent.
  if (result == EditResult::kErrorSound) playSound(QStringLiteral("error.wav"));
}

void DatabaseWindow::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  emit activated(this);
}

bool DatabaseWindow::eventFilter(QObject* watched, QEvent* event) {
  // Focus entering the tree counts as well, since focus on a child widget does not reach this
  // widget's focusInEvent.
  if (watched == m_treeView && event->type() == QEvent::FocusIn) emit activated(this);
  if (m_lists && watched == m_lists->leftBottomPane() &&
      (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
    // However the pane came or went (a button, the menu, a deleted
    // category, closing), the pane button follows.
    m_menus->setLeftBottomPaneShown(event->type() == QEvent::Show);
  }
  if (event->type() == QEvent::Show && watched->isWidgetType()) {
    // A pane shown for the first time gets a share of its splitter.
    auto* pane = static_cast<QWidget*>(watched);
    // Covers every widget filtered here whose parent is a splitter: the tree view, the left bottom
    // pane and the attachment view. giveRoom leaves a pane that already has a size alone.
    if (auto* splitter = qobject_cast<QSplitter*>(pane->parentWidget())) giveRoom(splitter, pane);
  }
  // Never consumes the event; the base class decides.
  return QWidget::eventFilter(watched, event);
}

void DatabaseWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_viewers->windowResized();
}

// ---- Tree hooks: the core's calls, handed on to the parts --------------

void DatabaseWindow::SavePendingLists() {
  // Called by the core's tree editor. Hooks that touch the lists do nothing before the lists
  // exist.
  if (m_lists) m_lists->savePendingLists();
}

void DatabaseWindow::SaveViewers() { m_viewers->saveViewers(); }

void DatabaseWindow::SaveAndCloseViewers() { m_viewers->saveAndCloseViewers(); }

void DatabaseWindow::ForgetVisited(const Node& node) { m_viewers->forgetVisited(node); }

std::optional<std::string> DatabaseWindow::EditorTitle(int maxChars) {
  return m_viewers->editorTitle(maxChars);
}

void DatabaseWindow::CategoryDeleted(const std::string& title) {
  if (m_lists) m_lists->categoryDeleted(title);
}

void DatabaseWindow::CategoryRenamed(const std::string& oldTitle, const std::string& newTitle) {
  if (m_lists) m_lists->categoryRenamed(oldTitle, newTitle);
}

bool DatabaseWindow::AddToShownCategory(const Node& item, const Node& category) {
  // False when there are no lists.
  return m_lists && m_lists->addToShownCategory(item, category);
}

void DatabaseWindow::TreeLeftWithOneNode() {
  if (!m_host) return;
  // The first node is selected again a moment later, once the delete that
  // left it alone has finished.
  QPointer<DatabaseWindow> self = this;
  m_host->defer(QStringLiteral("reselect the first node"), [self] {
    if (!self || !self->isOpen()) return;
    // Clearing first makes selecting the first node a real change, even when it was already the
    // current one.
    self->selectNode(nullptr);
    self->selectNode(self->session().tree().FirstTop());
  });
}

// The viewers decide whether the window may close.
bool DatabaseWindow::canClose() { return m_viewers->canClose(); }

}  // namespace ui
