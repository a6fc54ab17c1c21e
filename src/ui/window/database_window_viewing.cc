// database_window_viewing.cc
//
// The database window's right side: the selection protocol that verifies
// and saves the item being left and loads the item arriving, the views
// (rich text editors, the outside-program panel, the information page),
// the note pane, the layout buttons and the recently visited list.

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QRegularExpression>
#include <QTextLayout>
#include <QLayout>
#include <QMenu>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include "core/storage/store.h"
#include "core/window/item_kind.h"
#include "core/window/viewing_protocol.h"
#include "ui/editors/editor_host.h"
#include "ui/editors/outside_program_panel.h"
#include "ui/editors/rich_text_editor.h"
#include "ui/window/attachment_list.h"
#include "ui/window/brief_pane.h"
#include "ui/window/common_dialogs.h"
#include "ui/window/guarded_selection_model.h"
#include "ui/window/item_tree_model.h"
#include "ui/window/item_tree_view.h"
#include "ui/window/qt_prompter.h"
#include "ui/window/database_window_editor_link.h"
#include "ui/window/database_window.h"
#include "ui/window/window_host.h"
#include "ui/window/window_lists.h"

namespace ui {

using core::storage::Store;
using core::window::ItemKind;
using core::window::ViewerLayout;

// ---- Building ----------------------------------------------------------

void DatabaseWindow::buildViewing() {
  m_editorLink = std::make_unique<EditorLink>(this);
  m_viewing = std::make_unique<core::window::ViewingProtocol>(m_session->store(), *m_prompter);
  m_outsidePanel = new OutsideProgramPanel(*m_viewing, m_session->store(), *m_prompter, m_views);
  m_outsidePanel->setObjectName(QStringLiteral("dPnl"));
  m_views->addWidget(m_outsidePanel);
  QMenu* specified = m_pmEdit->findChild<QMenu*>(QStringLiteral("EditWithSpecified"));
  if (specified) {
    connect(specified, &QMenu::aboutToShow, this, [this, specified] {
      specified->clear();
      for (QAction* action : m_outsidePanel->programsMenu()->actions()) {
        specified->addAction(action);
      }
    });
  }
}

// ---- Views -------------------------------------------------------------

RichTextEditor* DatabaseWindow::currentEditor() const {
  return qobject_cast<RichTextEditor*>(m_views->currentWidget());
}

QList<RichTextEditor*> DatabaseWindow::editors() const {
  QList<RichTextEditor*> out;
  for (const QPointer<RichTextEditor>& editor : m_editors) {
    if (editor) out << editor.data();
  }
  return out;
}

QWidget* DatabaseWindow::shownView() const {
  QWidget* view = m_views->currentWidget();
  if (view == m_infoPage) return nullptr;
  if (view == m_outsidePanel && m_outsidePanel->isHidden()) return nullptr;
  return view;
}

void DatabaseWindow::showInfoPage() {
  m_views->setCurrentWidget(m_infoPage);
  updateContentPanel();
}

void DatabaseWindow::showOutsidePanel(const std::string& extension) {
  core::storage::ItemRecord& record = m_session->store().item(Store::Slot::kCurrent);
  const std::string title = m_shownNode ? m_shownNode->title : std::string();
  m_views->setCurrentWidget(m_outsidePanel);
  m_outsidePanel->showFor(title, extension.empty() ? record.extension() : extension,
                          fileTitle().toStdString());
}

RichTextEditor* DatabaseWindow::openEditor() {
  auto* editor = new RichTextEditor(m_session->store(), *m_prompter, m_editorLink.get(), m_views);
  editor->setObjectName(QStringLiteral("RichTextEditor"));
  editor->setAttribute(Qt::WA_DeleteOnClose);
  editor->setWindowTitle(QStringLiteral("Quillvane - %1 - %2")
                             .arg(m_path, QString::fromStdString(m_shownNode->title)));
  m_editors << editor;
  editor->installEventFilter(this);
  connect(editor, &QObject::destroyed, this, [this] {
    m_editors.removeAll(nullptr);
    if (!m_opened) return;
    QTimer::singleShot(0, this, [this] {
      if (!m_opened) return;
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
  if (editor->layout()) editor->layout()->activate();
  // Loaded now, so the item is on the screen when the selection settles.
  editor->loadItem();
  editor->editor()->setReadOnly(readOnly());
  emit editorOpened(editor);
  return editor;
}

void DatabaseWindow::closeEditors(bool keepPinned) {
  for (RichTextEditor* editor : editors()) {
    if (keepPinned && editor->isPinned()) continue;
    // Closing asks to store a changed text and frees the editor.
    editor->close();
    m_views->removeWidget(editor);
    m_editors.removeAll(editor);
  }
}

void DatabaseWindow::loadItemData(const std::string& extension) {
  switch (core::window::GetItemKind(extension)) {
    case ItemKind::kText:
      openEditor();
      break;
    default:
      // Web pages, pictures and Office documents open in outside programs
      // until the program has their viewers.
      showOutsidePanel(extension);
      return;
  }
  if (m_layout != ViewerLayout::kDocked) arrangeViewers();
}

// ---- The note ----------------------------------------------------------

bool DatabaseWindow::briefVisible() const { return m_brief && !m_brief->isHidden(); }

void DatabaseWindow::setBriefVisible(bool visible) {
  m_brief->setVisible(visible);
  m_btBrief->setChecked(visible);
  if (visible) m_brief->editor()->setFocus();
}

void DatabaseWindow::toggleBrief() {
  if (!m_opened) return;
  setBriefVisible(!briefVisible());
}

void DatabaseWindow::saveBrief() {
  if (!briefVisible() && !m_brief->isModified()) return;
  m_brief->hide();
  m_btBrief->setChecked(false);
  // A note of the same size is written in its place, so rewriting an
  // unchanged note does not grow the file.
  if (!readOnly()) {
    if (!m_viewing->SaveBrief(m_brief->hasText() ? m_brief->rtf() : std::string())) {
      showError(QStringLiteral("Operation failure"));
    }
  }
  m_brief->clear();
}

void DatabaseWindow::loadBrief() {
  m_brief->clear();
  const core::storage::ItemRecord& record = m_session->store().item(Store::Slot::kCurrent);
  if (record.brief_size() == 0) return;
  std::string rtf;
  if (!m_session->store().ReadBlock(record.brief_offset(), record.brief_size(), true, &rtf)) return;
  m_brief->load(rtf);
  setBriefVisible(true);
  m_treeView->setFocus();
}

// ---- The selection protocol --------------------------------------------

bool DatabaseWindow::isRecycleBin(const Node* node) {
  return node && node == core::database::FindRecycleBin(m_session->store(), m_session->tree());
}

bool DatabaseWindow::mayLeaveShownItem(Node* to) {
  if (!m_opened || !m_viewing || m_leaving || m_quietSelection) return true;
  // The file handed to an outside program comes back first; the item
  // arriving may ask for its password.
  if (!m_viewing->CanLeaveFor(to ? to->offset : 0)) return false;
  if (isRecycleBin(to)) {
    // The selection never rests on the bin: a bin holding items opens its
    // dialog instead.
    core::storage::ItemRecord bin;
    if (m_session->store().ReadItemInto(&bin, to->offset) && bin.content_offset() != 0) {
      QTimer::singleShot(0, this, [this] {
        if (m_opened) showRecycleBin();
      });
    }
    return false;
  }
  leaveShownItem(true);
  return true;
}

void DatabaseWindow::leaveShownItem(bool keepPinned) {
  m_leaving = true;
  // Editors store their text before the lists and the note write the same
  // record, so each write starts from what the one before left.
  closeEditors(keepPinned);
  if (m_lists) m_lists->itemLeaving();
  saveBrief();
  m_shownNode = nullptr;
  m_leaving = false;
}

void DatabaseWindow::showSelectedItem(Node* node) {
  if (!m_opened || !m_viewing) return;
  m_outsidePanel->hide();
  Store& store = m_session->store();
  if (!node) {
    m_shownNode = nullptr;
    if (m_lists) m_lists->itemShown(nullptr);
    showInfoPage();
    return;
  }
  auto& tree = m_session->tree();
  m_viewing->recent().Visit(node->title, tree.AbsoluteIndex(node));
  int32_t replaced = 0;
  if (node->offset <= 0 || !m_viewing->Arrive(node->offset, &replaced)) {
    store.item(Store::Slot::kCurrent).Clear();
    m_shownNode = node;
    if (m_lists) m_lists->itemShown(nullptr);
    showInfoPage();
    return;
  }
  if (replaced != 0) {
    // A damaged record was replaced by a fresh one: the node follows it.
    node->offset = replaced;
    node->item_id = store.item(Store::Slot::kCurrent).item_id();
    store.set_tree_changed(true);
  }
  m_shownNode = node;
  if (m_lists) m_lists->itemShown(node);
  loadBrief();
  const core::storage::ItemRecord& record = store.item(Store::Slot::kCurrent);
  if (node->item_id == 0 || record.is_category() || record.is_recycle_bin()) {
    showInfoPage();
    return;
  }
  loadItemData(core::window::LowerExtension(record.extension()));
  if (m_host && m_host->hasTreeClipboard()) {
    QTimer::singleShot(280, m_treeView, [this] { m_treeView->setFocus(); });
  }
}

void DatabaseWindow::goToVisited(int64_t absoluteIndex, const std::string& title) {
  Node* node = m_session->tree().NodeAt(static_cast<int>(absoluteIndex));
  if (node && node == selectedNode()) return beep();
  if (node && node->title == title) selectNode(node);
}

void DatabaseWindow::quickTitle() {
  if (!m_editor || readOnly()) return;
  Node* node = selectedNode();
  if (!node) return beep();
  const core::database::EditResult result = m_editor->QuickTitle(node);
  m_model->nodeChanged(node);
  updateContentPanel();
  reportResult(result);
}

bool DatabaseWindow::addTextItem(const QString& text, bool child) {
  if (!m_editor || readOnly()) return false;
  Node* selected = selectedNode();
  if (child && !selected) return false;
  // The title: the first line that is not blank, as it wraps in a narrow
  // column; without one, the date and time.
  QString title;
  for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\r\n]")))) {
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty()) continue;
    QTextLayout layout(trimmed, font());
    layout.beginLayout();
    QTextLine first = layout.createLine();
    first.setLineWidth(160);
    layout.endLayout();
    title = trimmed.left(std::max(first.textLength(), 1)).trimmed();
    break;
  }
  if (title.isEmpty()) title = QDateTime::currentDateTime().toString(Qt::TextDate);
  if (title.trimmed().isEmpty()) return false;
  Store& store = m_session->store();
  bool added = false;
  changeTree([&] {
    const int32_t offset = store.AppendItemWithContent(text.toStdString(), ".rtf");
    if (offset <= 0) return;
    core::storage::ItemRecord record;
    if (!store.ReadItemInto(&record, offset)) return;
    Node* parent = child ? selected : (selected ? selected->ParentNode() : nullptr);
    Node* node = m_session->tree().Add(parent, title.toStdString(), offset, record.item_id());
    node->icon_index = iconIndex("dir1");
    store.set_tree_changed(true);
    added = true;
  });
  return added;
}

void DatabaseWindow::editorActivated(RichTextEditor* editor) {
  if (!m_opened || m_leaving) return;
  const int64_t itemId = editor->record().item_id();
  Node* node = findItemNode(m_session->tree(), itemId);
  if (!node || node == m_shownNode) return;
  // The editor's item becomes the item shown, without the selection
  // protocol: nothing is left, the editor stays where it is.
  if (m_lists) m_lists->itemLeaving();
  saveBrief();
  m_quietSelection = true;
  m_selection->setCurrentIndex(m_model->indexFor(node), QItemSelectionModel::ClearAndSelect);
  m_quietSelection = false;
  m_session->store().ReadItem(Store::Slot::kCurrent, node->offset);
  m_shownNode = node;
  if (m_lists) m_lists->itemShown(node);
  loadBrief();
}

// ---- Layout buttons ----------------------------------------------------

void DatabaseWindow::setViewerLayout(ViewerLayout layout) {
  m_layout = layout;
  for (int i = 0; i < m_layoutButtons.size(); ++i) {
    m_layoutButtons[i]->setChecked(static_cast<int>(layout) == i + 1);
  }
  arrangeViewers();
}

void DatabaseWindow::arrangeViewers() {
  const QList<RichTextEditor*> windows = editors();
  if (m_layout == ViewerLayout::kDocked) {
    // Back into the right side, without border, filling it.
    for (RichTextEditor* editor : windows) {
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
  const QRect area(m_views->mapToGlobal(QPoint(0, 0)), m_views->size());
  const int caption = style()->pixelMetric(QStyle::PM_TitleBarHeight) / 2;
  const auto rects = core::window::ArrangeViewers(
      m_layout, static_cast<int>(windows.size()),
      {area.x(), area.y(), area.width(), area.height()}, caption);
  for (int i = 0; i < windows.size(); ++i) {
    RichTextEditor* editor = windows[i];
    if (!editor->isWindow()) {
      m_views->removeWidget(editor);
      editor->setParent(this, Qt::Tool | Qt::WindowStaysOnTopHint);
    }
    editor->setGeometry(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    editor->show();
  }
  if (!shownView()) showInfoPage();
}

void DatabaseWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (m_layout != ViewerLayout::kDocked && !editors().isEmpty()) arrangeViewers();
}

// ---- Window hooks ------------------------------------------------------

void DatabaseWindow::SaveViewers() {
  // Save presses each editor's Save button: its working copy.
  for (RichTextEditor* editor : editors()) editor->save();
}

void DatabaseWindow::SaveAndCloseViewers() {
  leaveShownItem(false);
  showInfoPage();
}

void DatabaseWindow::ForgetVisited(const Node& node) {
  if (m_viewing) m_viewing->recent().Remove(m_session->tree().AbsoluteIndex(&node));
}

std::optional<std::string> DatabaseWindow::EditorTitle(int maxChars) {
  RichTextEditor* editor = currentEditor();
  if (!editor) return std::nullopt;
  QString title = editor->quickTitle();
  if (maxChars > 0) title = title.left(maxChars);
  return title.toStdString();
}

bool DatabaseWindow::canClose() {
  if (!m_opened || !m_viewing) return true;
  return m_viewing->CheckExternalFile();
}

}  // namespace ui
