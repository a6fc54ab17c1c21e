// viewer_host.cc
//
// The database window's right side: the selection protocol that verifies
// and saves the item being left and loads the item arriving, the views
// (rich text editors, the outside-program panel, the information page),
// the note pane, the layout buttons and the recently visited list.

#include "ui/window/viewer_host.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "core/base/messages.h"
#include "core/storage/store.h"
#include "core/util/interface_settings.h"
#include "core/window/item_kind.h"
#include "core/window/viewing_protocol.h"
#include "ui/editors/outside_program_panel.h"
#include "ui/editors/rich_text_editor.h"
#include "ui/window/brief_pane.h"
#include "ui/window/common_dialogs.h"
#include "ui/window/database_commands.h"
#include "ui/window/database_window.h"
#include "ui/window/editor_link.h"
#include "ui/window/item_tree_model.h"
#include "ui/window/item_tree_view.h"
#include "ui/window/item_viewer.h"
#include "ui/window/qt_prompter.h"
#include "ui/window/window_host.h"
#include "ui/window/window_lists.h"

namespace ui {

using core::storage::Store;
using core::window::ItemView;
using core::window::ViewerLayout;

// ---- Building ----------------------------------------------------------

ViewerHost::ViewerHost(DatabaseWindow* window, QSplitter* splitter)
    : QObject(window), m_window(window) {
  // Only the widgets are built here; the viewing protocol, the editor link and the outside-program
  // panel come later in databaseOpened, and until then the methods that check m_viewing do
  // nothing.
  buildRightSide(splitter);
}

ViewerHost::~ViewerHost() = default;

void ViewerHost::buildRightSide(QSplitter* splitter) {
  // The note pane above the view, the attachment list below it.
  m_rightSplitter = new QSplitter(Qt::Vertical, splitter);
  m_rightSplitter->setObjectName(QStringLiteral("pnlRight"));
  m_brief = new BriefPane(m_rightSplitter);
  m_brief->hide();
  // The window gives a pane shown for the first time its share of room.
  m_brief->installEventFilter(m_window);
  m_rightSplitter->addWidget(m_brief);
  m_views = new QStackedWidget(m_rightSplitter);
  m_views->setObjectName(QStringLiteral("mPnl"));
  m_rightSplitter->addWidget(m_views);
  // Stretch factors 0 and 1 send all extra height to the views, so the note pane keeps its size
  // when the window grows; 120 and 500 are only the starting split.
  m_rightSplitter->setStretchFactor(0, 0);
  m_rightSplitter->setStretchFactor(1, 1);
  m_rightSplitter->setSizes({120, 500});

  // The information page is the stack's first page, and the page shown whenever no other view is;
  // nothing here removes it.
  auto* panel = new QWidget(m_views);
  m_infoPage = panel;
  panel->setObjectName(QStringLiteral("pnlContent"));
  panel->setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(panel);
  m_contentTitle = new QLabel(panel);
  m_contentTitle->setObjectName(QStringLiteral("lblItemTitle"));
  QFont big = m_contentTitle->font();
  // The item title is drawn 1.4 times the label's normal point size, in bold.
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
  splitter->addWidget(m_rightSplitter);
}

void ViewerHost::databaseOpened() {
  // Each of these three objects is made once per open database; the outside-program panel works
  // through the same protocol, store and prompter the window uses.
  m_editorLink = std::make_unique<EditorLink>(m_window);
  m_viewing = std::make_unique<core::window::ViewingProtocol>(m_window->session().store(),
                                                              m_window->prompter());
  m_outsidePanel = new OutsideProgramPanel(*m_viewing, m_window->session().store(),
                                           m_window->prompter(), m_views);
  m_outsidePanel->setObjectName(QStringLiteral("dPnl"));
  m_views->addWidget(m_outsidePanel);
}

void ViewerHost::closeViewers() {
  if (!m_viewing) return;
  // The order matters: floating editors are docked first, then the shown item is left with every
  // editor closed and stored, the pending lists are saved, and only then is the outside edit
  // checked.
  setViewerLayout(ViewerLayout::kDocked);
  leaveShownItem(false);
  if (WindowLists* lists = m_window->lists()) lists->savePendingLists();
  // An outside edit comes back; one that cannot is kept on disk and named.
  m_viewing->CheckExternalFileAtClose();
}

void ViewerHost::deleteTempFiles(const std::vector<std::string>& attachmentTempFiles) {
  if (!m_viewing) return;
  // The attachments' temporary files join the protocol's own list, so a single DeleteTempFiles
  // call removes all of them; the recent-visits list is then emptied.
  for (const std::string& file : attachmentTempFiles) m_viewing->AddTempFile(file);
  m_viewing->DeleteTempFiles();
  m_viewing->recent().Clear();
}

bool ViewerHost::canClose() {
  // With no open database or no protocol there is nothing to lose, so closing may go ahead.
  if (!m_window->isOpen() || !m_viewing) return true;
  return m_viewing->CheckExternalFile();
}

// ---- Views -------------------------------------------------------------

RichTextEditor* ViewerHost::currentEditor() const {
  // Null whenever the current page is the information page, the outside-program panel or an item
  // viewer.
  return qobject_cast<RichTextEditor*>(m_views->currentWidget());
}

QList<RichTextEditor*> ViewerHost::editors() const {
  QList<RichTextEditor*> out;
  // m_editors holds guarded pointers, so an editor that has been deleted reads as null and is
  // skipped.
  for (const QPointer<RichTextEditor>& editor : m_editors) {
    if (editor) out << editor.data();
  }
  return out;
}

ItemViewer* ViewerHost::currentItemViewer() const {
  QWidget* current = m_views->currentWidget();
  for (const auto& [widget, viewer] : m_itemViewers) {
    if (widget && widget == current) return viewer;
  }
  return nullptr;
}

QList<ItemViewer*> ViewerHost::itemViewers() const {
  QList<ItemViewer*> out;
  for (const auto& [widget, viewer] : m_itemViewers) {
    if (widget) out << viewer;
  }
  return out;
}

// The widget is deleted later, because this may run from inside the viewer's own call; it is
// hidden at once so it vanishes now, and with no view left the information page takes its place.
void ViewerHost::dropItemViewer(ItemViewer* viewer) {
  for (const auto& [widget, open] : m_itemViewers) {
    if (open != viewer || !widget) continue;
    m_views->removeWidget(widget);
    widget->deleteLater();
    widget->hide();
  }
  m_itemViewers.removeIf([viewer](const auto& entry) { return entry.second == viewer; });
  if (m_window->isOpen() && !shownView()) showInfoPage();
}

bool ViewerHost::openItemViewer(ItemView view) {
  const ItemViewerFactory& factory = ItemViewerFactoryFor(view);
  // An empty factory or a null viewer returns false; loadItemData then falls back to the
  // outside-program panel.
  if (!factory) return false;
  ItemViewer* viewer = factory(m_window, m_views);
  if (!viewer) return false;
  QWidget* widget = viewer->widget();
  m_itemViewers.append({QPointer<QWidget>(widget), viewer});
  // A viewer that deletes itself leaves the list.
  connect(widget, &QObject::destroyed, this, [this] {
    m_itemViewers.removeIf([](const auto& entry) { return entry.first.isNull(); });
  });
  m_views->addWidget(widget);
  m_views->setCurrentWidget(widget);
  // As with editors, the viewer gets its final size before the item is loaded into it.
  widget->setGeometry(m_views->contentsRect());
  viewer->loadItem(m_viewing->shown(), m_shownNode);
  return true;
}

void ViewerHost::closeItemViewers(bool keepPinned) {
  // The loop walks a copy, because dropItemViewer removes entries from m_itemViewers while the
  // loop runs.
  const auto open = m_itemViewers;
  for (const auto& [widget, viewer] : open) {
    if (!widget) continue;
    if (keepPinned && viewer->isPinned()) continue;
    viewer->aboutToClose();
    dropItemViewer(viewer);
  }
}

QWidget* ViewerHost::shownView() const {
  QWidget* view = m_views->currentWidget();
  // Null means no view is shown: either the information page is current, or the outside-program
  // panel is current but hidden; callers then show the information page.
  if (view == m_infoPage) return nullptr;
  if (view == m_outsidePanel && m_outsidePanel->isHidden()) return nullptr;
  return view;
}

void ViewerHost::showInfoPage() {
  m_views->setCurrentWidget(m_infoPage);
  updateInfoPage();
}

void ViewerHost::updateInfoPage() {
  // The labels are cleared when nothing is selected or the database is closed.
  const Node* node = m_window->selectedNode();
  if (!node || !m_window->isOpen()) {
    m_contentTitle->clear();
    m_contentNote->clear();
    return;
  }
  ItemTreeModel* model = m_window->model();
  m_contentTitle->setText(model->data(model->indexFor(node), Qt::DisplayRole).toString());
  const std::optional<core::storage::ItemRecord> record = m_window->recordOf(*node);
  const QString kind = record ? QString::fromStdString(record->extension()) : QString();
  // Item ID 0 is the categories root; the category and recycle-bin records get their own notes;
  // every other item gets a line such as: Item 42, kind "pdf". No viewer for this kind of item is
  // available.
  if (node->item_id == 0) {
    m_contentNote->setText(QStringLiteral("The custom categories of this database."));
  } else if (record && record->is_category()) {
    m_contentNote->setText(
        QStringLiteral("A custom category: its items are listed in the categories pane."));
  } else if (record && record->is_recycle_bin()) {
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

bool ViewerHost::focusShownView() {
  if (RichTextEditor* editor = currentEditor()) {
    // An editor's inner text widget gets the focus directly.
    editor->editor()->setFocus(Qt::TabFocusReason);
    return true;
  }
  QWidget* view = shownView();
  if (!view || !view->isVisible()) return false;
  // The panel's first control that takes the keyboard.
  for (QWidget* child : view->findChildren<QWidget*>()) {
    if (child->isVisible() && child->isEnabled() && (child->focusPolicy() & Qt::TabFocus)) {
      child->setFocus(Qt::TabFocusReason);
      return true;
    }
  }
  return false;
}

void ViewerHost::showOutsidePanel(const std::string& extension) {
  const core::storage::ItemRecord& record = m_viewing->shown();
  const std::string title = m_shownNode ? m_shownNode->title : std::string();
  m_views->setCurrentWidget(m_outsidePanel);
  // An empty extension falls back to the shown record's own extension.
  m_outsidePanel->showFor(title, extension.empty() ? record.extension() : extension,
                          m_window->fileTitle().toStdString());
}

RichTextEditor* ViewerHost::openEditor() {
  auto* editor = new RichTextEditor(m_window->session().store(), m_window->prompter(),
                                    m_editorLink.get(), m_views);
  editor->setObjectName(QStringLiteral("RichTextEditor"));
  // With WA_DeleteOnClose, close() frees the editor; its guarded pointer in m_editors then turns
  // null.
  editor->setAttribute(Qt::WA_DeleteOnClose);
  editor->setWindowTitle(QStringLiteral("Quillvane - %1 - %2")
                             .arg(m_window->path(), QString::fromStdString(m_shownNode->title)));
  m_editors << editor;
  editor->installEventFilter(this);
  connect(editor, &QObject::destroyed, this, [this] {
    m_editors.removeAll(nullptr);
    if (!m_window->isOpen()) return;
    // The zero timer lets the deletion, and any other editors closing in the same pass, finish
    // before the count of editors is checked.
    QTimer::singleShot(0, this, [this] {
      if (!m_window->isOpen()) return;
      // The last viewer gone, the layout buttons are released.
      if (editors().isEmpty() && m_layout != ViewerLayout::kDocked) {
        setViewerLayout(ViewerLayout::kDocked);
      }
      if (!shownView()) showInfoPage();
    });
  });
  m_views->addWidget(editor);
  m_views->setCurrentWidget(editor);
  // The editor takes its final size before the text arrives, so a large
  // text is laid out once, at the width it is shown in.
  editor->setGeometry(m_views->contentsRect());
  // Activating the layout makes the editor's child widgets take their final sizes before loadItem
  // runs.
  if (editor->layout()) editor->layout()->activate();
  // Loaded now, so the item is on the screen when the selection settles.
  editor->loadItem(m_viewing->shown());
  // The text can be edited only when the window itself is not read-only.
  editor->editor()->setReadOnly(m_window->readOnly());
  emit editorOpened(editor);
  return editor;
}

void ViewerHost::closeEditors(bool keepPinned) {
  QtPrompter& prompter = m_window->qtPrompter();
  // editors() returns a fresh list, so removing entries from m_editors inside the loop is
  // harmless.
  for (RichTextEditor* editor : editors()) {
    if (keepPinned && editor->isPinned()) continue;
    // Closing asks to store a changed text and frees the editor. The
    // question offers not to be asked again; once chosen, a changed text is
    // stored without a question.
    if (!core::util::AskSaveItem()) {
      editor->commit();
    } else {
      prompter.offerCheckBox(QStringLiteral("Don't ask again: always save the changes"),
                             [](core::platform::Answer answer) {
                               if (answer == core::platform::Answer::kYes) {
                                 core::util::SetAskSaveItem(false);
                               }
                             });
    }
    editor->close();
    // The check box is cleared after each close, so it goes only with this editor's question.
    prompter.clearCheckBox();
    m_views->removeWidget(editor);
    m_editors.removeAll(editor);
  }
}

void ViewerHost::loadItemData(const std::string& extension) {
  const ItemView view = core::window::ViewFor(extension);
  if (view == ItemView::kRichText) {
    openEditor();
    // While editors float, arranging again makes room for the new editor among the others.
    if (m_layout != ViewerLayout::kDocked) arrangeViewers();
    return;
  }
  // Kinds without a viewer of their own (or whose viewer is not built in)
  // open in outside programs.
  if (view == ItemView::kOutsideProgram || !openItemViewer(view)) showOutsidePanel(extension);
}

// ---- The note ----------------------------------------------------------

bool ViewerHost::briefVisible() const { return m_brief && !m_brief->isHidden(); }

void ViewerHost::setBriefVisible(bool visible) {
  // The signal lets whatever shows the note's state follow the pane.
  m_brief->setVisible(visible);
  emit briefVisibilityChanged(visible);
  if (visible) m_brief->editor()->setFocus();
}

void ViewerHost::toggleBrief() {
  if (!m_window->isOpen()) return;
  setBriefVisible(!briefVisible());
}

void ViewerHost::saveBrief() {
  // A hidden but modified note is still saved; a hidden, unchanged one is left as it is.
  if (!briefVisible() && !m_brief->isModified()) return;
  m_brief->hide();
  emit briefVisibilityChanged(false);
  // A note of the same size is written in its place, so rewriting an
  // unchanged note does not grow the file.
  if (!m_window->readOnly()) {
    // A note with no text is saved as an empty string. In read-only mode nothing is written, but
    // the pane is still cleared below.
    if (core::Status s = m_viewing->SaveBrief(m_brief->hasText() ? m_brief->rtf() : std::string());
        !s.ok()) {
      m_window->prompter().ReportFailure(core::kOperationFailure, s);
    }
  }
  m_brief->clear();
}

void ViewerHost::loadBrief() {
  m_brief->clear();
  Store& store = m_window->session().store();
  const core::storage::ItemRecord& record = m_viewing->shown();
  // A size of zero means no note: the pane stays cleared and hidden.
  if (record.brief_size() == 0) return;
  std::string rtf;
  if (!store.ReadBlock(record.brief_offset(), record.brief_size(), true, &rtf)) return;
  m_brief->load(rtf);
  setBriefVisible(true);
  // The tree takes the keyboard back after the note pane has taken it with setBriefVisible.
  m_window->treeView()->setFocus();
}

// ---- The selection protocol --------------------------------------------

bool ViewerHost::isRecycleBin(const Node* node) {
  auto& session = m_window->session();
  // True only for a non-null node that is the store's recycle-bin node.
  return node && node == core::database::FindRecycleBin(session.store(), session.tree());
}

bool ViewerHost::mayLeaveShownItem(Node* to) {
  // While the shown item is being left or a selection is made quietly, nothing is checked, which
  // keeps the protocol from running again inside itself.
  if (!m_window->isOpen() || !m_viewing || m_leaving || m_quietSelection) return true;
  // The file handed to an outside program comes back first; the item
  // arriving may ask for its password.
  if (!m_viewing->CanLeaveFor(to ? to->offset : 0)) return false;
  if (isRecycleBin(to)) {
    // The selection never rests on the bin: a bin holding items opens its
    // dialog instead.
    const auto bin = m_window->session().store().ReadItemRecord(to->offset);
    if (bin && bin->content_offset() != 0) {
      // The dialog is opened on a zero timer, after the refused selection change has returned, and
      // only if the database is still open by then.
      QTimer::singleShot(0, this, [this] {
        if (m_window->isOpen()) m_window->databaseCommands()->showRecycleBin();
      });
    }
    return false;
  }
  leaveShownItem(true);
  return true;
}

void ViewerHost::currentNodeChanged() {
  if (m_window->editor() && !m_quietSelection) {
    // The protocol is skipped for quiet selections; the information page is refreshed in every
    // case.
    showSelectedItem(m_window->model()->nodeFor(m_window->treeView()->currentIndex()));
  }
  updateInfoPage();
}

void ViewerHost::leaveShownItem(bool keepPinned) {
  // m_leaving makes editorActivated and itemViewerMoved ignore events raised while editors close,
  // and makes mayLeaveShownItem pass at once.
  m_leaving = true;
  // Editors store their text before the lists and the note write the same
  // record, so each write starts from what the one before left.
  closeEditors(keepPinned);
  closeItemViewers(keepPinned);
  if (WindowLists* lists = m_window->lists()) lists->itemLeaving();
  saveBrief();
  m_shownNode = nullptr;
  m_leaving = false;
}

void ViewerHost::saveAndCloseViewers() {
  leaveShownItem(false);
  showInfoPage();
}

void ViewerHost::saveViewers() {
  // Save presses each editor's Save button: its working copy.
  for (RichTextEditor* editor : editors()) editor->save();
  for (ItemViewer* viewer : itemViewers()) viewer->save();
}

void ViewerHost::showSelectedItem(Node* node) {
  if (!m_window->isOpen() || !m_viewing) return;
  // The outside-program panel is hidden first, so if nothing else gets shown, shownView reads
  // null.
  m_outsidePanel->hide();
  Store& store = m_window->session().store();
  WindowLists* lists = m_window->lists();
  if (!node) {
    m_shownNode = nullptr;
    if (lists) lists->itemShown(nullptr);
    showInfoPage();
    return;
  }
  auto& tree = m_window->session().tree();
  // The visit is recorded before Arrive, so an item that cannot be shown still enters the recent
  // list.
  m_viewing->recent().Visit(node->title, tree.AbsoluteIndex(node));
  int32_t replaced = 0;
  // A node without a stored record (offset zero or less) or a failed arrival shows the information
  // page; the node is still taken as the shown one, but the lists get null.
  if (node->offset <= 0 || !m_viewing->Arrive(node->offset, &replaced)) {
    m_viewing->ClearShown();
    m_shownNode = node;
    if (lists) lists->itemShown(nullptr);
    showInfoPage();
    return;
  }
  if (replaced != 0) {
    // A damaged record was replaced by a fresh one: the node follows it.
    node->offset = replaced;
    node->item_id = m_viewing->shown().item_id();
    store.set_tree_changed(true);
  }
  m_shownNode = node;
  if (lists) lists->itemShown(node);
  loadBrief();
  const core::storage::ItemRecord& record = m_viewing->shown();
  // The categories root, the categories themselves and the recycle bin have no content view: they
  // show the information page.
  if (node->item_id == 0 || record.is_category() || record.is_recycle_bin()) {
    // A category's entries show in the categories pane.
    if (lists && node->item_id != 0 && record.is_category()) lists->showCategoryPane();
    showInfoPage();
    return;
  }
  loadItemData(core::window::LowerExtension(record.extension()));
  // While the main window holds a tree clipboard, the tree gets the focus back 280 ms after the
  // item's view has taken it.
  if (WindowHost* host = m_window->host(); host && host->hasTreeClipboard()) {
    ItemTreeView* view = m_window->treeView();
    QTimer::singleShot(280, view, [view] { view->setFocus(); });
  }
}

void ViewerHost::goToVisited(int64_t absoluteIndex, const std::string& title) {
  Node* node = m_window->session().tree().NodeAt(static_cast<int>(absoluteIndex));
  // Reselecting the item already shown beeps; an index that now points to a node with a different
  // title (the tree has changed since the visit) does nothing.
  if (node && node == m_window->selectedNode()) return beep();
  if (node && node->title == title) m_window->selectNode(node);
}

void ViewerHost::forgetVisited(const Node& node) {
  if (m_viewing) m_viewing->recent().Remove(m_window->session().tree().AbsoluteIndex(&node));
}

std::optional<std::string> ViewerHost::editorTitle(int maxChars) {
  RichTextEditor* editor = currentEditor();
  if (!editor) {
    // A document viewer proposes its document's first line.
    ItemViewer* viewer = currentItemViewer();
    std::optional<std::string> line = viewer ? viewer->quickTitleSource() : std::nullopt;
    if (!line) return std::nullopt;
    QString title = QString::fromStdString(*line);
    // A maxChars of zero or less means no limit; with 10, a proposal of "Meeting notes" becomes
    // "Meeting no".
    if (maxChars > 0) title = title.left(maxChars);
    return title.toStdString();
  }
  QString title = editor->quickTitle();
  if (maxChars > 0) title = title.left(maxChars);
  return title.toStdString();
}

void ViewerHost::editorActivated(RichTextEditor* editor) {
  if (!m_window->isOpen() || m_leaving) return;
  const int64_t itemId = editor->record().item_id();
  // The node is found by the editor's item ID rather than by the node or offset.
  Node* node = findItemNode(m_window->session().tree(), itemId);
  // The editor's item becomes the item shown; the editor stays where it is.
  showQuietly(node);
}

void ViewerHost::itemViewerMoved(Node* node) {
  if (!m_window->isOpen() || m_leaving) return;
  showQuietly(node);
}

void ViewerHost::showQuietly(Node* node) {
  // A null node or the node already shown changes nothing.
  if (!node || node == m_shownNode) return;
  WindowLists* lists = m_window->lists();
  if (lists) lists->itemLeaving();
  saveBrief();
  // With m_quietSelection set, the tree's selection change runs neither mayLeaveShownItem nor the
  // protocol in currentNodeChanged, so the open editors stay open; ShowRecord then swaps the
  // record shown without Arrive.
  m_quietSelection = true;
  m_window->treeView()->selectionModel()->setCurrentIndex(m_window->model()->indexFor(node),
                                                          QItemSelectionModel::ClearAndSelect);
  m_quietSelection = false;
  m_viewing->ShowRecord(node->offset);
  m_shownNode = node;
  if (lists) lists->itemShown(node);
  loadBrief();
}

bool ViewerHost::eventFilter(QObject* watched, QEvent* event) {
  // Only editors that are top-level windows are watched for activation and maximising; docked
  // editors are ignored here.
  if (auto* editor = qobject_cast<RichTextEditor*>(watched); editor && editor->isWindow()) {
    if (event->type() == QEvent::WindowActivate) editorActivated(editor);
    // Maximising a floating editor docks it back into the window.
    if (event->type() == QEvent::WindowStateChange && editor->isMaximized()) {
      // The guarded pointer lets the timer skip docking when the editor was closed during the 100
      // ms wait.
      QPointer<RichTextEditor> which = editor;
      QTimer::singleShot(100, this, [this, which] {
        if (which) setViewerLayout(ViewerLayout::kDocked);
      });
    }
  }
  return QObject::eventFilter(watched, event);
}

// ---- Layout buttons ----------------------------------------------------

void ViewerHost::setViewerLayout(ViewerLayout layout) {
  m_layout = layout;
  // The signal comes before arranging, so whatever shows the layout has the new value before the
  // editors move.
  emit viewerLayoutChanged(layout);
  arrangeViewers();
}

void ViewerHost::arrangeViewers() {
  const QList<RichTextEditor*> windows = editors();
  if (m_layout == ViewerLayout::kDocked) {
    // Back into the right side, without border, filling it.
    for (RichTextEditor* editor : windows) {
      // Docking reparents each floating editor into the stack with Qt::Widget, which removes its
      // window frame; the last editor in the list becomes the page shown.
      if (!editor->isWindow()) continue;
      editor->setParent(m_views, Qt::Widget);
      m_views->addWidget(editor);
    }
    if (RichTextEditor* last = windows.isEmpty() ? nullptr : windows.last()) {
      m_views->setCurrentWidget(last);
      last->show();
    }
    return;
  }
  // The floating area is the views' rectangle in screen coordinates; half of the style's title-bar
  // height is passed to ArrangeViewers together with the editor count.
  const QRect area(m_views->mapToGlobal(QPoint(0, 0)), m_views->size());
  const int caption = m_window->style()->pixelMetric(QStyle::PM_TitleBarHeight) / 2;
  const auto rects = core::window::ArrangeViewers(
      m_layout, static_cast<int>(windows.size()),
      {area.x(), area.y(), area.width(), area.height()}, caption);
  for (int i = 0; i < windows.size(); ++i) {
    RichTextEditor* editor = windows[i];
    if (!editor->isWindow()) {
      m_views->removeWidget(editor);
      // A docked editor leaves the stack and becomes a tool window of the database window that
      // stays on top.
      editor->setParent(m_window, Qt::Tool | Qt::WindowStaysOnTopHint);
    }
    editor->setGeometry(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    editor->show();
  }
  if (!shownView()) showInfoPage();
}

void ViewerHost::windowResized() {
  // Only floating editors follow the window's size; docked ones fill the stack anyway.
  if (m_layout != ViewerLayout::kDocked && !editors().isEmpty()) arrangeViewers();
}

}  // namespace ui
