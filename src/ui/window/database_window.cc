// database_window.cc

#include "ui/window/database_window.h"

#include <QApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeDatabase>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/database/compaction.h"
#include "core/database/life_cycle.h"
#include "core/database/tree_index.h"
#include "core/storage/password.h"
#include "core/util/data_folders.h"
#include "core/util/guid.h"
#include "core/util/interface_settings.h"
#include "core/util/office.h"
#include "core/util/settings.h"
#include "core/util/text_utils.h"
#include "core/window/viewing_protocol.h"
#include "ui/editors/outside_program_panel.h"
#include "ui/editors/rich_text_editor.h"
#include "ui/window/attachment_list.h"
#include "ui/window/brief_pane.h"
#include "ui/window/common_dialogs.h"
#include "ui/window/database_info_dialog.h"
#include "ui/window/guarded_selection_model.h"
#include "ui/window/icon_library.h"
#include "ui/window/item_tree_model.h"
#include "ui/window/item_tree_view.h"
#include "ui/window/qt_prompter.h"
#include "ui/window/recycle_bin_dialog.h"
#include "ui/window/set_password_dialog.h"
#include "ui/window/database_window_editor_link.h"
#include "ui/window/window_host.h"
#include "ui/window/left_bottom_pane.h"
#include "ui/window/window_lists.h"

namespace ui {

using core::database::EditResult;
using core::database::NewItemKind;
using core::database::NewItemPlace;

// The picture side of the icon lookups: the main window's item icons, to
// which the system's icon for a new file kind is added.
class DatabaseWindow::Pictures final : public core::database::IconPictures {
 public:
  explicit Pictures(IconLibrary* library) : m_library(library) {}

  int Count() const override { return m_library ? m_library->itemCount() : 0; }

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
  if (at < 0 || sizes.value(at) > 0) return;
  int total = 0;
  int largest = -1;
  for (int i = 0; i < sizes.size(); ++i) {
    total += sizes[i];
    if (i != at && (largest < 0 || sizes[i] > sizes[largest])) largest = i;
  }
  if (total <= 0 || largest < 0) return;
  const int share = std::min(sizes[largest] / 2, std::max(total / 3, 80));
  sizes[largest] -= share;
  sizes[at] = share;
  splitter->setSizes(sizes);
}

// The node's record, read without touching the store's slots.
bool readRecord(core::storage::Store& store, const core::database::TreeNode& node,
                core::storage::ItemRecord* record) {
  return node.offset > 0 && store.ReadItemInto(record, node.offset);
}

}  // namespace

DatabaseWindow::DatabaseWindow(WindowHost* host, const QString& path, QWidget* parent)
    : QWidget(parent),
      m_host(host),
      m_path(path),
      m_session(std::make_unique<core::database::DatabaseSession>()),
      m_prompter(std::make_unique<QtPrompter>([this](int64_t position, int64_t maximum) {
        if (m_host) m_host->showProgress(position, maximum);
      })),
      m_pictures(std::make_unique<Pictures>(host ? &host->iconLibrary() : nullptr)) {
  setObjectName(QStringLiteral("DatabaseWindow"));
  setFocusPolicy(Qt::StrongFocus);
  m_iconNames = std::make_unique<core::database::IconNames>(
      core::util::MyDataPath(), core::util::AppDataPath(), m_pictures.get(), m_prompter.get());

  m_model = new ItemTreeModel(&m_session->tree(), host ? &host->iconLibrary() : nullptr, this);
  m_model->setImageFunction([this](const Node* node) { return nodeImages(node); });
  m_model->setEditableFunction(
      [this](const Node* node) { return m_editor && m_editor->CanEditTitle(node); });
  m_model->setRenameFunction(
      [this](Node* node, const std::string& title) { return renameNode(node, title); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  buildTopBar();
  layout->addWidget(m_topBar);

  m_splitter = new QSplitter(Qt::Horizontal, this);
  m_leftPane = new QWidget(m_splitter);
  m_leftPane->setObjectName(QStringLiteral("pnlLeft"));
  auto* leftLayout = new QVBoxLayout(m_leftPane);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  // The tree above, the left bottom pane (bookmarks, categories, related
  // items) below it once the database is open.
  m_leftSplitter = new QSplitter(Qt::Vertical, m_leftPane);
  m_treeView = new ItemTreeView(m_leftSplitter);
  m_treeView->setModel(m_model);
  m_selection = new GuardedSelectionModel(m_model, m_treeView);
  QItemSelectionModel* plain = m_treeView->selectionModel();
  m_treeView->setSelectionModel(m_selection);
  delete plain;
  m_selection->setGuard(
      [this](const QModelIndex& to) { return mayLeaveShownItem(m_model->nodeFor(to)); });
  m_treeView->installEventFilter(this);
  m_leftSplitter->addWidget(m_treeView);
  leftLayout->addWidget(m_leftSplitter);
  m_splitter->addWidget(m_leftPane);
  buildContentPanel();
  m_splitter->setStretchFactor(0, 0);
  m_splitter->setStretchFactor(1, 1);
  m_splitter->setSizes({300, 700});
  layout->addWidget(m_splitter, 1);

  // The tree's colours and font come from the settings.
  applyOutlineAppearance(toQColor(core::util::TvColor()), fromStd(core::util::TvFontName()),
                         toQColor(core::util::TvFontColor()));

  buildMenus();

  connect(m_treeView, &ItemTreeView::deleteKeyPressed, this, [this] {
    if (!readOnly()) deleteItem();
  });
  connect(m_treeView, &ItemTreeView::contextMenuAt, this, &DatabaseWindow::showContextMenu);
  connect(m_treeView, &ItemTreeView::dragOverAt, this, &DatabaseWindow::dragOverTree);
  connect(m_treeView, &ItemTreeView::dropAt, this, &DatabaseWindow::dropOnTree);
  connect(m_treeView, &ItemTreeView::editingStateChanged, this,
          [this](bool editing) { m_treeView->setDeleteKeyEnabled(!editing); });
  connect(m_treeView->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &DatabaseWindow::currentNodeChanged);
  updateReadOnlyState();
}

DatabaseWindow::~DatabaseWindow() { closeDatabase(); }

core::platform::Prompter& DatabaseWindow::prompter() { return *m_prompter; }

const IconLibrary* DatabaseWindow::iconLibrary() const {
  return m_host ? &m_host->iconLibrary() : nullptr;
}

int DatabaseWindow::iconIndex(const char* name) { return m_iconNames->GetIconIndex(name); }

// ---- Opening and closing -----------------------------------------------

bool DatabaseWindow::openDatabase() {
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

  core::database::OpenStatus status = core::database::OpenStatus::kTreeFailed;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_model->resetTree([&] { status = m_session->Open(m_path.toStdString(), options, *m_prompter); });
  QApplication::restoreOverrideCursor();
  hideProgress();
  if (status != core::database::OpenStatus::kOpened) return false;

  m_opened = true;
  core::database::TreeWindowHooks* hooks = this;
  m_editor = std::make_unique<core::database::TreeEditor>(*m_session, *m_prompter,
                                                          m_iconNames.get(), hooks);
  m_editor->LoadCategoryBox();
  buildViewing();
  m_lists = new WindowLists(this);
  m_leftSplitter->addWidget(m_lists->leftBottomPane());
  m_lists->leftBottomPane()->hide();
  m_rightSplitter->addWidget(m_lists->attachmentView());
  m_lists->leftBottomPane()->installEventFilter(this);
  m_lists->attachmentView()->installEventFilter(this);
  m_lists->attachmentView()->setTempFileNameFunction(
      [this](std::string_view title, std::string_view extension) {
        return core::window::TempFileNameFor(fileTitle().toStdString(), title, extension);
      });
  connect(m_lists->attachmentView(), &AttachmentListView::attachmentsChanged, this,
          &DatabaseWindow::updateAttachmentButton);
  connect(m_lists->attachmentView(), &AttachmentListView::visibilityChanged, m_btAttachment,
          &QToolButton::setChecked);
  m_btAttachment->setEnabled(true);
  m_btBrief->setEnabled(true);
  for (QAction* action : m_pmAttachment->actions()) action->setEnabled(true);
  if (core::util::AutoLeft() == 0) setOutlinePaneVisible(true);
  if (Node* first = m_session->tree().FirstTop()) {
    selectNode(first);
  }
  updateReadOnlyState();
  if (m_host) m_host->registerOpenedDatabase(this);
  return true;
}

void DatabaseWindow::closeDatabase() {
  if (!m_opened) return;
  m_opened = false;
  if (m_host) m_host->databaseWindowClosing(this);
  // A title still being typed is taken, as leaving the editor would.
  m_treeView->commitEditing();
  if (m_viewing) {
    // Editors ask to store their text; the note and the lists (the
    // bookmarks and the shown category's entries too) are written; the file
    // handed to an outside program comes back when it can.
    setViewerLayout(core::window::ViewerLayout::kDocked);
    leaveShownItem(false);
    if (m_lists) m_lists->savePendingLists();
    m_viewing->CheckExternalFile();
  }
  m_model->resetTree([&] {
    m_session->Close(m_prompter.get());
    m_editor.reset();
    m_session->tree().Clear();
  });
  hideProgress();
  if (m_viewing) {
    if (m_lists) {
      for (const std::string& file : m_lists->attachmentView()->tempFiles()) {
        m_viewing->AddTempFile(file);
      }
    }
    m_viewing->DeleteTempFiles();
    m_viewing->recent().Clear();
  }
  if (m_lists) {
    m_lists->leftBottomPane()->hide();
    m_lists->attachmentView()->hide();
  }
}

bool DatabaseWindow::isOpen() const { return m_opened && m_session->is_open(); }

QString DatabaseWindow::fileTitle() const { return QFileInfo(m_path).completeBaseName(); }

// ---- Layout ------------------------------------------------------------

void DatabaseWindow::buildTopBar() {
  m_topBar = new QWidget(this);
  m_topBar->setObjectName(QStringLiteral("pnlTop"));
  auto* bar = new QHBoxLayout(m_topBar);
  bar->setContentsMargins(2, 2, 2, 2);
  bar->setSpacing(1);
  const IconLibrary* icons = m_host ? &m_host->iconLibrary() : nullptr;
  auto button = [&](const char* name, const QString& hint, const char* icon) {
    auto* b = new QToolButton(m_topBar);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    if (icons) b->setIcon(icons->commandIcon(QString::fromLatin1(icon)));
    if (b->icon().isNull()) b->setText(hint);
    bar->addWidget(b);
    return b;
  };
  m_btNewNode = button("btNewNode", QStringLiteral("Add Item"), "additem");
  m_btSub = button("btSub", QStringLiteral("Add child item"), "addchild");
  QToolButton* del = button("btDelNode", QStringLiteral("Delete"), "delete");
  QToolButton* up = button("btUP", QStringLiteral("Move Up"), "up");
  QToolButton* down = button("btDown", QStringLiteral("Move Down"), "down");
  QToolButton* left = button("btLeft", QStringLiteral("Move Left"), "left");
  QToolButton* right = button("btRight", QStringLiteral("Move Right"), "right");
  QToolButton* save = button("btSave", QStringLiteral("Save"), "save");
  QToolButton* editTv = button("btEditTV", QStringLiteral("Batch Rename Items Text"), "edittv");
  editTv->setEnabled(false);  // the tree editing dialog is not part of this window yet
  QToolButton* outline = button("btSH", QStringLiteral("Outline"), "outline");
  m_btBrief = button("btBrief", QStringLiteral("Brief"), "brief");
  m_btBrief->setCheckable(true);
  m_btBrief->setEnabled(false);  // until the database is open
  m_btAttachment = button("btAttachment", QStringLiteral("Attachment"), "attachment");
  m_btAttachment->setCheckable(true);
  m_btAttachment->setEnabled(false);
  bar->addSpacing(8);
  struct LayoutButton {
    const char* name;
    const char* hint;
    const char* icon;
  };
  const LayoutButton layouts[] = {{"btCascade", "Cascade", "cascade"},
                                  {"btHorizon", "Vertical", "vertical"},
                                  {"btVertical", "Horizontal", "horizontal"}};
  for (const LayoutButton& l : layouts) {
    QToolButton* b = button(l.name, QString::fromLatin1(l.hint), l.icon);
    b->setCheckable(true);
    const auto layout = static_cast<core::window::ViewerLayout>(m_layoutButtons.size() + 1);
    connect(b, &QToolButton::clicked, this, [this, layout](bool down) {
      setViewerLayout(down ? layout : core::window::ViewerLayout::kDocked);
    });
    m_layoutButtons << b;
  }
  m_lblReadOnly = new QLabel(QStringLiteral("Read Only"), m_topBar);
  m_lblReadOnly->setObjectName(QStringLiteral("lblReadOnly"));
  m_lblReadOnly->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  m_lblReadOnly->hide();
  bar->addSpacing(8);
  bar->addWidget(m_lblReadOnly);
  bar->addStretch(1);
  QToolButton* close =
      button("btCloseESOForm", QStringLiteral("Close the current database"), "closedb");
  m_editButtons = {del, up, down, left, right, save};

  connect(m_btNewNode, &QToolButton::clicked, this, [this] {
    if (readOnly()) return beep();
    m_pmNew->popup(m_btNewNode->mapToGlobal(QPoint(0, m_btNewNode->height())));
  });
  connect(m_btSub, &QToolButton::clicked, this, [this] {
    if (readOnly() || !selectedNode()) return beep();
    m_pmSub->popup(m_btSub->mapToGlobal(QPoint(0, m_btSub->height())));
  });
  connect(del, &QToolButton::clicked, this, &DatabaseWindow::deleteItem);
  connect(up, &QToolButton::clicked, this, &DatabaseWindow::moveItemUp);
  connect(down, &QToolButton::clicked, this, &DatabaseWindow::moveItemDown);
  connect(left, &QToolButton::clicked, this, &DatabaseWindow::moveItemLeft);
  connect(right, &QToolButton::clicked, this, &DatabaseWindow::moveItemRight);
  connect(save, &QToolButton::clicked, this, &DatabaseWindow::saveDatabase);
  connect(outline, &QToolButton::clicked, this, &DatabaseWindow::toggleOutlinePane);
  connect(m_btBrief, &QToolButton::clicked, this, [this] { toggleBrief(); });
  connect(m_btAttachment, &QToolButton::clicked, this, [this] {
    toggleAttachments();
    m_btAttachment->setChecked(attachmentsVisible());
  });
  connect(close, &QToolButton::clicked, this, [this] { emit closeRequested(this); });
}

void DatabaseWindow::buildContentPanel() {
  // The note pane above the view, the attachment list below it.
  m_rightSplitter = new QSplitter(Qt::Vertical, m_splitter);
  m_rightSplitter->setObjectName(QStringLiteral("pnlRight"));
  m_brief = new BriefPane(m_rightSplitter);
  m_brief->hide();
  m_brief->installEventFilter(this);
  m_rightSplitter->addWidget(m_brief);
  m_views = new QStackedWidget(m_rightSplitter);
  m_views->setObjectName(QStringLiteral("mPnl"));
  m_rightSplitter->addWidget(m_views);
  m_rightSplitter->setStretchFactor(0, 0);
  m_rightSplitter->setStretchFactor(1, 1);
  m_rightSplitter->setSizes({120, 500});

  auto* panel = new QWidget(m_views);
  m_infoPage = panel;
  panel->setObjectName(QStringLiteral("pnlContent"));
  panel->setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(panel);
  m_contentTitle = new QLabel(panel);
  m_contentTitle->setObjectName(QStringLiteral("lblItemTitle"));
  QFont big = m_contentTitle->font();
  big.setPointSizeF(big.pointSizeF() * 1.4);
  big.setBold(true);
  m_contentTitle->setFont(big);
  m_contentTitle->setWordWrap(true);
  m_contentNote = new QLabel(panel);
  m_contentNote->setObjectName(QStringLiteral("lblItemNote"));
  m_contentNote->setWordWrap(true);
  layout->addWidget(m_contentTitle);
  layout->addWidget(m_contentNote);
  layout->addStretch(1);
  m_views->addWidget(panel);
  m_splitter->addWidget(m_rightSplitter);
}

void DatabaseWindow::buildMenus() {
  auto add = [this](QMenu* menu, const QString& key, const QString& caption,
                    std::function<void()> slot, bool available = true) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(key);
    if (available) {
      connect(action, &QAction::triggered, this, [slot] { slot(); });
    } else {
      // Present for its place in the menu; the feature belongs to a part
      // of the window that is not built yet.
      action->setEnabled(false);
      action->setProperty("unavailable", true);
    }
    m_actions.insert(key, action);
    return action;
  };

  m_pmNew = new QMenu(this);
  m_pmNew->setObjectName(QStringLiteral("pmNew"));
  m_pmSub = new QMenu(this);
  m_pmSub->setObjectName(QStringLiteral("pmSub"));
  struct Entry {
    const char* caption;
    NewItemKind kind;
    NewItemPlace place;
  };
  const Entry siblings[] = {
      {"New sibling text item above", NewItemKind::kText, NewItemPlace::kSiblingAbove},
      {"New sibling text item below", NewItemKind::kText, NewItemPlace::kSiblingBelow},
      {"New sibling text item last", NewItemKind::kText, NewItemPlace::kSiblingLast},
      {"New sibling html item above", NewItemKind::kHtml, NewItemPlace::kSiblingAbove},
      {"New sibling html item below", NewItemKind::kHtml, NewItemPlace::kSiblingBelow},
      {"New sibling html item last", NewItemKind::kHtml, NewItemPlace::kSiblingLast},
      {"New sibling word item above", NewItemKind::kWord, NewItemPlace::kSiblingAbove},
      {"New sibling word item below", NewItemKind::kWord, NewItemPlace::kSiblingBelow},
      {"New sibling word item last", NewItemKind::kWord, NewItemPlace::kSiblingLast},
  };
  const Entry children[] = {
      {"New child text item first", NewItemKind::kText, NewItemPlace::kChildFirst},
      {"New child text item last", NewItemKind::kText, NewItemPlace::kChildLast},
      {"New child html item first", NewItemKind::kHtml, NewItemPlace::kChildFirst},
      {"New child html item last", NewItemKind::kHtml, NewItemPlace::kChildLast},
      {"New child word item first", NewItemKind::kWord, NewItemPlace::kChildFirst},
      {"New child word item last", NewItemKind::kWord, NewItemPlace::kChildLast},
  };
  for (const Entry& e : siblings) {
    add(m_pmNew, QString::fromLatin1(e.caption), QString::fromLatin1(e.caption),
        [this, e] { newItem(e.kind, e.place); });
    if (e.place == NewItemPlace::kSiblingLast && e.kind != NewItemKind::kWord) {
      m_pmNew->addSeparator();
    }
  }
  for (const Entry& e : children) {
    add(m_pmSub, QString::fromLatin1(e.caption), QString::fromLatin1(e.caption),
        [this, e] { newItem(e.kind, e.place); });
    if (e.place == NewItemPlace::kChildLast && e.kind != NewItemKind::kWord) {
      m_pmSub->addSeparator();
    }
  }

  m_pmEdit = new QMenu(this);
  m_pmEdit->setObjectName(QStringLiteral("pmEdit"));
  add(m_pmEdit, QStringLiteral("EditWithAssociated"),
      QStringLiteral("Edit with associated program"), [this] {
        if (m_outsidePanel && shownView() == m_outsidePanel) m_outsidePanel->viewData();
      });
  QMenu* specified = m_pmEdit->addMenu(QStringLiteral("Edit With Specified Editor"));
  specified->setObjectName(QStringLiteral("EditWithSpecified"));
  add(m_pmEdit, QStringLiteral("ItemInformation"), QStringLiteral("Current Item Infomation"),
      [this] { showItemInformation(); });
  m_pmEdit->addSeparator();
  add(m_pmEdit, QStringLiteral("Delete"), QStringLiteral("Delete"), [this] { deleteItem(); });
  add(m_pmEdit, QStringLiteral("Rename"), QStringLiteral("Rename"), [this] { startRename(); });
  add(m_pmEdit, QStringLiteral("CustomizeIcon"), QStringLiteral("Customize Icon"), {}, false);
  add(m_pmEdit, QStringLiteral("RevertIcon"), QStringLiteral("Revert To Default Icon"),
      [this] { revertToDefaultIcon(); });
  m_pmEdit->addSeparator();
  add(m_pmEdit, QStringLiteral("Cut"), QStringLiteral("Cut"),
      [this] { emit treeClipboardRequested(this, false); });
  add(m_pmEdit, QStringLiteral("Copy"), QStringLiteral("Copy"),
      [this] { emit treeClipboardRequested(this, true); });
  m_pmEdit->addSeparator();
  add(m_pmEdit, QStringLiteral("MoveUp"), QStringLiteral("Move Up"), [this] { moveItemUp(); });
  add(m_pmEdit, QStringLiteral("MoveDown"), QStringLiteral("Move Down"), [this] { moveItemDown(); });
  add(m_pmEdit, QStringLiteral("MoveLeft"), QStringLiteral("Move Left"), [this] { moveItemLeft(); });
  add(m_pmEdit, QStringLiteral("MoveRight"), QStringLiteral("Move Right"),
      [this] { moveItemRight(); });
  add(m_pmEdit, QStringLiteral("MoveSelectionTo"), QStringLiteral("Move Selection to ..."), {},
      false);
  m_pmEdit->addSeparator();
  add(m_pmEdit, QStringLiteral("QuickTitle"), QStringLiteral("Quick title"),
      [this] { quickTitle(); });
  add(m_pmEdit, QStringLiteral("TimestampTitle"), QStringLiteral("Timestamp title"),
      [this] { timestampTitle(); });
  add(m_pmEdit, QStringLiteral("ApplyCategories"), QStringLiteral("Apply Custom Categories"),
      [this] {
        if (m_lists) m_lists->applyCustomCategories();
      });
  add(m_pmEdit, QStringLiteral("NewCategory"), QStringLiteral("New Custom Category"), [this] {
    if (m_lists) m_lists->newCustomCategory();
  });
  connect(m_pmEdit, &QMenu::aboutToShow, this, &DatabaseWindow::updateItemMenu);

  m_pmOrganize = new QMenu(QStringLiteral("Outline"), this);
  m_pmOrganize->setObjectName(QStringLiteral("pmOrganize"));
  add(m_pmOrganize, QStringLiteral("EditSelectedItem"), QStringLiteral("Edit Selected Item"),
      [this] { m_pmEdit->popup(QCursor::pos()); });
  m_pmOrganize->addSeparator();
  add(m_pmOrganize, QStringLiteral("SetItemPassword"), QStringLiteral("Set Item Password"),
      [this] { setItemPassword(); });
  add(m_pmOrganize, QStringLiteral("SetBranchPassword"), QStringLiteral("Set Branch Password"),
      [this] { setItemPassword(); });
  add(m_pmOrganize, QStringLiteral("SetDatabasePassword"), QStringLiteral("Set Database Password"),
      [this] { setDatabasePassword(); });
  m_pmOrganize->addSeparator();
  add(m_pmOrganize, QStringLiteral("SortChildItems"), QStringLiteral("Sort Child Items"),
      [this] { sortSelectedItem(); });
  add(m_pmOrganize, QStringLiteral("SortAllItems"), QStringLiteral("Sort All Items"),
      [this] { sortAllItems(); });
  add(m_pmOrganize, QStringLiteral("ExpandAll"), QStringLiteral("Expand All Nodes"),
      [this] { expandAll(); });
  add(m_pmOrganize, QStringLiteral("CollapseAll"), QStringLiteral("Collapse All"),
      [this] { collapseAll(); });
  m_pmOrganize->addSeparator();
  add(m_pmOrganize, QStringLiteral("BatchRename"), QStringLiteral("Batch Rename Items Text"), {},
      false);
  add(m_pmOrganize, QStringLiteral("BatchReplace"), QStringLiteral("Batch Replace"), {}, false);
  add(m_pmOrganize, QStringLiteral("BatchDeleteHtmlMarks"),
      QStringLiteral("Batch Delete Html Marks"), {}, false);
  m_pmOrganize->addSeparator();
  add(m_pmOrganize, QStringLiteral("DatabaseInformation"), QStringLiteral("Database Infomation"),
      [this] { showDatabaseInformation(); });
  add(m_pmOrganize, QStringLiteral("OptimizeForSize"), QStringLiteral("Optimize for Size ..."),
      [this] { optimizeForSize(); });
  add(m_pmOrganize, QStringLiteral("BackupDatabase"), QStringLiteral("Backup Database"),
      [this] { backupDatabase(); });
  add(m_pmOrganize, QStringLiteral("MergeIndex"), QStringLiteral("Merge Index into Database"),
      [this] { mergeIndexIntoDatabase(); });
  m_pmOrganize->addSeparator();
  add(m_pmOrganize, QStringLiteral("Save"), QStringLiteral("Save"), [this] { saveDatabase(); });
  connect(m_pmOrganize, &QMenu::aboutToShow, this, &DatabaseWindow::updateOrganizeMenu);

  // Import, export and attachments have their own windows and dialogs that
  // are not part of this window yet; their menus are present and disabled.
  m_pmImport = new QMenu(QStringLiteral("Import"), this);
  m_pmImport->setObjectName(QStringLiteral("pmImport"));
  for (const char* caption : {"Import Files ...", "Import Folder ...", "Import Database ..."}) {
    add(m_pmImport, QString::fromLatin1(caption), QString::fromLatin1(caption), {}, false);
  }
  m_pmExport = new QMenu(QStringLiteral("Export"), this);
  m_pmExport->setObjectName(QStringLiteral("pmExport"));
  for (const char* caption : {"Export Branch to Folder ...", "Export as Text ...",
                              "Export as Rich Text ...", "Export as HTML ...",
                              "Export Branch as Database ..."}) {
    add(m_pmExport, QString::fromLatin1(caption), QString::fromLatin1(caption), {}, false);
  }
  m_pmExport->addSeparator();
  add(m_pmExport, QStringLiteral("ExportBranchToExe"),
      QStringLiteral("Export Branch To An EXE Database ..."), [this] { exportBranchToExe(); });
  add(m_pmExport, QStringLiteral("ExportDatabaseToExe"),
      QStringLiteral("Export Database To An EXE Database ..."), [this] { exportDatabaseToExe(); });
  connect(m_pmExport, &QMenu::aboutToShow, this, [this] {
    Node* node = selectedNode();
    m_actions.value(QStringLiteral("ExportBranchToExe"))
        ->setEnabled(m_editor && node && node->HasChildren());
    m_actions.value(QStringLiteral("ExportDatabaseToExe"))->setEnabled(m_editor && !readOnly());
  });
  // The attachment commands of the item shown; the list's own menu holds
  // the rest.
  m_pmAttachment = new QMenu(QStringLiteral("Attachment"), this);
  m_pmAttachment->setObjectName(QStringLiteral("pmAttachment"));
  struct AttachmentCommand {
    const char* caption;
    void (AttachmentListView::*command)();
  };
  const AttachmentCommand attachmentCommands[] = {
      {"Add Attachment ...", &AttachmentListView::addAttachments},
      {"Open Attachment", &AttachmentListView::openWithDefaultProgram},
      {"Save Attachment As ...", &AttachmentListView::saveAttachmentAs},
      {"Delete Attachment", &AttachmentListView::deleteAttachment},
  };
  for (const AttachmentCommand& a : attachmentCommands) {
    add(m_pmAttachment, QString::fromLatin1(a.caption), QString::fromLatin1(a.caption),
        [this, command = a.command] {
          if (!m_lists) return;
          AttachmentListView* view = m_lists->attachmentView();
          if (view->isHidden()) view->setListVisible(true);
          (view->*command)();
        });
  }
  for (QAction* action : m_pmAttachment->actions()) action->setEnabled(false);
}

// ---- State -------------------------------------------------------------

DatabaseWindow::Node* DatabaseWindow::selectedNode() const {
  const QModelIndex current = m_treeView->currentIndex();
  if (!current.isValid() || !m_treeView->selectionModel()->isSelected(current)) return nullptr;
  return m_model->nodeFor(current);
}

void DatabaseWindow::selectNode(Node* node) {
  const QModelIndex index = m_model->indexFor(node);
  if (index.isValid()) {
    m_treeView->setCurrentIndex(index);
    m_treeView->scrollTo(index);
  } else {
    m_treeView->selectionModel()->clearSelection();
    m_treeView->setCurrentIndex(QModelIndex());
  }
  updateContentPanel();
}

DatabaseWindow::Node* DatabaseWindow::nodeAt(const QPoint& pos) const {
  return m_model->nodeFor(m_treeView->indexAt(pos));
}

bool DatabaseWindow::readOnly() const { return m_editor && m_editor->read_only(); }

void DatabaseWindow::setReadOnly(bool on) {
  if (!m_editor) return;
  m_editor->set_read_only(on);
  updateReadOnlyState();
}

void DatabaseWindow::updateReadOnlyState() {
  const bool ro = readOnly();
  m_lblReadOnly->setVisible(ro);
  for (QToolButton* b : m_editButtons) b->setEnabled(!ro && m_editor);
  m_treeView->setDeleteKeyEnabled(!ro);
  // The views follow: a read-only database is only read.
  m_brief->setReadOnly(ro);
  for (RichTextEditor* editor : editors()) editor->editor()->setReadOnly(ro);
}

bool DatabaseWindow::treeChanged() const { return m_opened && m_session->store().tree_changed(); }

bool DatabaseWindow::saveTree() {
  if (!m_opened) return false;
  const bool ok = m_session->SaveTree(m_prompter.get());
  hideProgress();
  return ok;
}

bool DatabaseWindow::outlinePaneVisible() const { return !m_leftPane->isHidden(); }

void DatabaseWindow::setOutlinePaneVisible(bool visible) { m_leftPane->setVisible(visible); }

void DatabaseWindow::toggleOutlinePane() { setOutlinePaneVisible(!outlinePaneVisible()); }

void DatabaseWindow::toggleTopBar() { m_topBar->setVisible(m_topBar->isHidden()); }

bool DatabaseWindow::topBarVisible() const { return !m_topBar->isHidden(); }

void DatabaseWindow::applyOutlineAppearance(const QColor& background, const QString& fontName,
                                      const QColor& fontColor) {
  QPalette palette = m_treeView->palette();
  palette.setColor(QPalette::Base, background);
  palette.setColor(QPalette::Text, fontColor);
  m_treeView->setPalette(palette);
  if (!fontName.isEmpty()) {
    QFont font = m_treeView->font();
    font.setFamily(fontName);
    m_treeView->setFont(font);
  }
}

void DatabaseWindow::hideProgress() {
  if (m_host) m_host->hideProgress();
}

std::pair<int, int> DatabaseWindow::nodeImages(const Node* node) {
  if (!m_opened) return {node->icon_index, node->icon_index};
  auto& store = m_session->store();
  return {core::database::GetNodeImage(store, *node, m_iconNames.get()),
          core::database::GetNodeSelectedImage(store, *node, m_iconNames.get())};
}

void DatabaseWindow::changeTree(const std::function<void()>& change) {
  const bool serve = m_prompter->serveEvents();
  m_prompter->setServeEvents(false);
  m_model->changeTree(change);
  m_prompter->setServeEvents(serve);
  hideProgress();
  updateContentPanel();
}

void DatabaseWindow::reportResult(EditResult result) {
  if (result == EditResult::kErrorSound) playSound(QStringLiteral("error.wav"));
}

void DatabaseWindow::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  emit activated(this);
}

bool DatabaseWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_treeView && event->type() == QEvent::FocusIn) emit activated(this);
  if (event->type() == QEvent::Show && watched->isWidgetType()) {
    // A pane shown for the first time gets a share of its splitter.
    auto* pane = static_cast<QWidget*>(watched);
    if (auto* splitter = qobject_cast<QSplitter*>(pane->parentWidget())) giveRoom(splitter, pane);
  }
  if (auto* editor = qobject_cast<RichTextEditor*>(watched); editor && editor->isWindow()) {
    if (event->type() == QEvent::WindowActivate) editorActivated(editor);
    // Maximising a floating editor docks it back into the window.
    if (event->type() == QEvent::WindowStateChange && editor->isMaximized()) {
      QPointer<RichTextEditor> which = editor;
      QTimer::singleShot(100, this, [this, which] {
        if (which) setViewerLayout(core::window::ViewerLayout::kDocked);
      });
    }
  }
  return QWidget::eventFilter(watched, event);
}

void DatabaseWindow::currentNodeChanged() {
  if (!m_editor || m_quietSelection) {
    updateContentPanel();
    return;
  }
  showSelectedItem(m_model->nodeFor(m_treeView->currentIndex()));
  updateContentPanel();
}

void DatabaseWindow::updateContentPanel() {
  const Node* node = selectedNode();
  if (!node || !m_opened) {
    m_contentTitle->clear();
    m_contentNote->clear();
    return;
  }
  m_contentTitle->setText(m_model->data(m_model->indexFor(node), Qt::DisplayRole).toString());
  core::storage::ItemRecord record;
  QString kind;
  if (readRecord(m_session->store(), *node, &record)) kind = fromStd(record.extension());
  if (node->item_id == 0) {
    m_contentNote->setText(QStringLiteral("The custom categories of this database."));
  } else if (record.is_recycle_bin()) {
    m_contentNote->setText(
        QStringLiteral("Deleted items wait here until they are restored or "
                       "removed for good."));
  } else {
    m_contentNote->setText(
        QStringLiteral("Item %1, kind \"%2\". No viewer for this kind of item is available.")
            .arg(node->item_id)
            .arg(kind));
  }
}

// ---- Menus -------------------------------------------------------------

void DatabaseWindow::showContextMenu(const QPoint& globalPos, bool onSelected) {
  if (!m_editor) return;
  (onSelected ? m_pmEdit : m_pmOrganize)->popup(globalPos);
}

void DatabaseWindow::updateItemMenu() {
  Node* node = selectedNode();
  const bool selected = node != nullptr;
  for (const char* key : {"ItemInformation", "Delete", "Rename", "RevertIcon", "Cut", "Copy",
                          "MoveUp", "MoveDown", "MoveLeft", "MoveRight"}) {
    m_actions.value(QString::fromLatin1(key))->setEnabled(selected);
  }
  // Timestamp titles are for text-like items.
  bool textLike = false;
  core::storage::ItemRecord record;
  if (node && readRecord(m_session->store(), *node, &record) && !record.extension().empty()) {
    const std::string extensions = core::util::TextExtensions() + ".doc.wps";
    textLike = extensions.find(core::util::ToLowerAscii(record.extension())) != std::string::npos;
  }
  m_actions.value(QStringLiteral("TimestampTitle"))->setEnabled(textLike);
  m_actions.value(QStringLiteral("QuickTitle"))->setEnabled(selected && currentEditor());
  m_actions.value(QStringLiteral("EditWithAssociated"))
      ->setEnabled(m_outsidePanel && shownView() == m_outsidePanel);
}

void DatabaseWindow::updateOrganizeMenu() {
  Node* node = selectedNode();
  m_actions.value(QStringLiteral("EditSelectedItem"))->setEnabled(node != nullptr);
  m_actions.value(QStringLiteral("SetItemPassword"))->setEnabled(node != nullptr);
  m_actions.value(QStringLiteral("SetBranchPassword"))->setEnabled(node && node->HasChildren());
  m_actions.value(QStringLiteral("SortChildItems"))->setEnabled(node != nullptr);
}

// ---- Tree operations ---------------------------------------------------

void DatabaseWindow::newItem(NewItemKind kind, NewItemPlace place) {
  if (!m_editor) return;
  if (readOnly()) return beep();
  Node* created = nullptr;
  EditResult result = EditResult::kNothing;
  const bool docx = kind == NewItemKind::kWord && core::util::OfficeVersion() >= 12;
  Node* selected = selectedNode();
  changeTree([&] { result = m_editor->CreateItem(selected, kind, place, &created, docx); });
  reportResult(result);
  if (!created) return;
  if (Node* parent = created->ParentNode()) m_treeView->expand(m_model->indexFor(parent));
  selectNode(created);
  startRename();
}

void DatabaseWindow::startRename() {
  Node* node = selectedNode();
  if (!m_editor || !node || !m_editor->CanEditTitle(node)) return;
  m_treeView->edit(m_model->indexFor(node));
}

bool DatabaseWindow::renameNode(Node* node, const std::string& title) {
  if (!m_editor) return false;
  const EditResult result = m_editor->Rename(node, title);
  reportResult(result);
  if (result == EditResult::kDone) updateContentPanel();
  return result == EditResult::kDone;
}

void DatabaseWindow::deleteItem() {
  if (!m_editor || readOnly()) return;
  Node* node = selectedNode();
  if (!node) return beep();
  EditResult result = EditResult::kNothing;
  changeTree([&] { result = m_editor->Delete(node); });
  if (result == EditResult::kDone) {
    m_treeView->selectionModel()->clearSelection();
    m_treeView->setCurrentIndex(QModelIndex());
    updateContentPanel();
  }
  reportResult(result);
}

void DatabaseWindow::moveItemUp() {
  if (!m_editor) return;
  Node* node = selectedNode();
  EditResult result = EditResult::kNothing;
  changeTree([&] { result = m_editor->MoveUp(node); });
  reportResult(result);
}

void DatabaseWindow::moveItemDown() {
  if (!m_editor) return;
  Node* node = selectedNode();
  EditResult result = EditResult::kNothing;
  changeTree([&] { result = m_editor->MoveDown(node); });
  reportResult(result);
}

void DatabaseWindow::moveItemLeft() {
  if (!m_editor) return;
  Node* node = selectedNode();
  EditResult result = EditResult::kNothing;
  changeTree([&] { result = m_editor->MoveLeft(node); });
  reportResult(result);
}

void DatabaseWindow::moveItemRight() {
  if (!m_editor) return;
  Node* node = selectedNode();
  EditResult result = EditResult::kNothing;
  changeTree([&] { result = m_editor->MoveRight(node); });
  if (result == EditResult::kDone && node->ParentNode()) {
    m_treeView->expand(m_model->indexFor(node->ParentNode()));
  }
  reportResult(result);
}

void DatabaseWindow::sortSelectedItem() {
  if (!m_editor) return;
  Node* node = selectedNode();
  if (!node) return beep();
  EditResult result = EditResult::kNothing;
  changeTree([&] { result = m_editor->SortChildItems(node); });
  reportResult(result);
}

void DatabaseWindow::sortAllItems() {
  if (!m_editor) return;
  EditResult result = EditResult::kNothing;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  changeTree([&] { result = m_editor->SortAllItems(); });
  QApplication::restoreOverrideCursor();
  reportResult(result);
}

void DatabaseWindow::timestampTitle() {
  if (!m_editor || readOnly()) return;
  Node* node = selectedNode();
  if (!node) return beep();
  const EditResult result = m_editor->TimestampTitle(node);
  m_model->nodeChanged(node);
  updateContentPanel();
  reportResult(result);
}

void DatabaseWindow::revertToDefaultIcon() {
  if (!m_editor || readOnly()) return;
  Node* node = selectedNode();
  if (!node) return beep();
  const EditResult result = m_editor->RevertToDefaultIcon(node);
  m_model->nodeChanged(node);
  reportResult(result);
}

void DatabaseWindow::saveDatabase() {
  if (!m_editor || readOnly()) return;
  const EditResult result = m_editor->Save();
  hideProgress();
  reportResult(result);
}

void DatabaseWindow::back() {
  auto& tree = m_session->tree();
  const int count = static_cast<int>(tree.size());
  if (count == 0) return beep();
  Node* node = selectedNode();
  const int at = node ? tree.AbsoluteIndex(node) : 0;
  selectNode(tree.NodeAt(node ? (at - 1 + count) % count : 0));
}

void DatabaseWindow::forward() {
  auto& tree = m_session->tree();
  const int count = static_cast<int>(tree.size());
  if (count == 0) return beep();
  Node* node = selectedNode();
  const int at = node ? tree.AbsoluteIndex(node) : -1;
  selectNode(tree.NodeAt(node ? (at + 1) % count : 0));
}

void DatabaseWindow::expandAll() { m_treeView->expandAll(); }

void DatabaseWindow::collapseAll() { m_treeView->collapseAll(); }

void DatabaseWindow::pasteTreeClipboard(DatabaseWindow* source, int sourceAbsoluteIndex, bool copy) {
  if (!m_editor || readOnly() || !source || !source->m_editor) return;
  Node* selected = selectedNode();
  EditResult result = EditResult::kNothing;
  if (source == this) {
    changeTree([&] { result = m_editor->PasteWithin(selected, sourceAbsoluteIndex, copy); });
  } else {
    Node* sourceSelected = source->selectedNode();
    if (!sourceSelected) {
      source->activateWindow();
      return beep();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    source->changeTree([&] {
      changeTree(
          [&] { result = m_editor->PasteFrom(*source->m_editor, sourceSelected, selected, copy); });
    });
    QApplication::restoreOverrideCursor();
  }
  reportResult(result);
}

void DatabaseWindow::dragOverTree(const QPoint& pos) {
  if (!m_editor || readOnly()) return;
  Node* dragged = selectedNode();
  if (!dragged || dragged->item_id == 0 || core::database::IsInCategoriesBranch(dragged)) return;
  m_treeView->autoScrollStep(pos);
}

void DatabaseWindow::dropOnTree(const QPoint& pos) {
  if (!m_editor || readOnly()) return;
  Node* dragged = selectedNode();
  if (!dragged) return;
  Node* target = nodeAt(pos);
  EditResult result = EditResult::kNothing;
  changeTree([&] { result = m_editor->Drop(dragged, target); });
  if (result == EditResult::kDone && target && dragged->ParentNode() == target) {
    m_treeView->expand(m_model->indexFor(target));
  }
  reportResult(result);
}

// ---- Passwords ---------------------------------------------------------

void DatabaseWindow::setDatabasePassword() {
  if (!m_editor) return;
  auto& store = m_session->store();
  const uint32_t key = m_session->password_key();
  SetPasswordDialog form(core::storage::StoredDatabasePassword(store), key, this);
  if (form.exec() != QDialog::Accepted) return;
  if (!core::storage::ApplyDatabasePassword(store, form.newPassword(), key)) {
    showError(QStringLiteral("Operation failure"));
  }
}

void DatabaseWindow::setItemPassword() {
  if (!m_editor) return;
  Node* node = selectedNode();
  if (!node) return beep();
  auto& store = m_session->store();
  if (!store.ReadItem(core::storage::Store::Slot::kCurrent, node->offset)) {
    showError(QStringLiteral("Reading data error"));
    return;
  }
  const uint32_t key = m_session->password_key();
  SetPasswordDialog form(core::storage::StoredItemPassword(store), key, this);
  if (form.exec() != QDialog::Accepted) return;
  if (!core::storage::ApplyItemPassword(store, form.newPassword(), key)) {
    showError(QStringLiteral("Operation failure"));
  }
  m_model->nodeChanged(node);
}

// ---- Database commands -------------------------------------------------

void DatabaseWindow::showDatabaseInformation() {
  if (!m_editor) return;
  DatabaseInfoDialog form(this, DatabaseInfoDialog::Mode::kDatabase, this);
  form.exec();
}

void DatabaseWindow::showItemInformation() {
  if (!m_editor) return;
  if (!selectedNode()) return beep();
  DatabaseInfoDialog form(this, DatabaseInfoDialog::Mode::kItem, this);
  form.exec();
}

void DatabaseWindow::optimizeForSize() {
  if (!m_editor || readOnly()) return;
  // Compaction moves every record: what the views hold is written first
  // and the item shown is read again afterwards.
  SaveAndCloseViewers();
  if (m_lists) m_lists->beforeCompaction();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  core::database::CompactResult result;
  changeTree([&] {
    // Questions and messages need a normal cursor.
    QApplication::restoreOverrideCursor();
    result = core::database::OptimizeForSize(*m_session, *m_prompter, true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
  });
  QApplication::restoreOverrideCursor();
  if (m_lists) m_lists->afterCompaction();
  showSelectedItem(selectedNode());
  if (result.ok()) {
    m_model->iconsChanged();
    playSound();
  }
}

void DatabaseWindow::backupDatabase() {
  if (!m_editor) return;
  core::database::BackupDatabase(*m_session, core::util::BackupFolder(), *m_prompter);
  hideProgress();
}

void DatabaseWindow::mergeIndexIntoDatabase() {
  if (!m_editor || readOnly()) return;
  // What is pending in the window goes into the file first.
  SavePendingLists();
  m_editor->Save();
  const auto result = core::database::MergeIndexIntoDatabase(
      m_session->store(), m_session->index_dir(), m_session->database_id());
  hideProgress();
  switch (result) {
    case core::database::MergeResult::kMerged:
      playSound();
      break;
    case core::database::MergeResult::kNoExternalIndex:
      beep();
      break;
    default:
      showError(QStringLiteral("Operation failure"));
      break;
  }
}

void DatabaseWindow::showRecycleBin() {
  if (!m_editor) return;
  Node* bin = core::database::FindRecycleBin(m_session->store(), m_session->tree());
  if (!bin) return beep();
  RecycleBinDialog form(this, bin, this);
  form.exec();
}

// ---- Hooks -------------------------------------------------------------

void DatabaseWindow::TreeLeftWithOneNode() {
  if (m_host) m_host->deferCommand(kDeferredRefreshTree);
}

}  // namespace ui
