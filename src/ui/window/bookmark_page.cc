// bookmark_page.cc
//
// The bookmark page of the left bottom pane.

#include "ui/window/bookmark_page.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ui {

BookmarkPage::BookmarkPage(ListContext context, QWidget* parent)
    : QWidget(parent),
      m_context(std::move(context)),
      m_bookmarks(m_context.editor->store(), m_context.editor->prompter()) {
  setObjectName(QStringLiteral("tbBKM"));
  m_edit = new QLineEdit(this);
  m_edit->setObjectName(QStringLiteral("Edit2"));
  m_tree = new QTreeWidget(this);
  m_tree->setObjectName(QStringLiteral("bkTV"));
  m_tree->setHeaderHidden(true);
  m_tree->setRootIsDecorated(false);
  m_tree->installEventFilter(this);
  auto* add = new QPushButton(QStringLiteral("Add"), this);
  add->setObjectName(QStringLiteral("btAddBK"));
  auto* del = new QPushButton(QStringLiteral("Delete"), this);
  del->setObjectName(QStringLiteral("btDelBMK"));
  auto* clear = new QPushButton(QStringLiteral("Clear"), this);
  clear->setObjectName(QStringLiteral("btClearAllBMK"));
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {add, del, clear}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(m_edit);
  layout->addWidget(m_tree, 1);
  layout->addLayout(buttons);

  connect(add, &QPushButton::clicked, this, &BookmarkPage::addBookmark);
  connect(del, &QPushButton::clicked, this, &BookmarkPage::deleteBookmark);
  connect(clear, &QPushButton::clicked, this, &BookmarkPage::clearBookmarks);
  connect(m_tree, &QTreeWidget::itemClicked, this, [this] { followBookmark(); });
}

void BookmarkPage::refresh() { fillEntryTree(m_tree, m_bookmarks.entries(), m_context.icons); }

void BookmarkPage::pageShown() {
  if (!m_bookmarks.entries().empty()) return;
  m_bookmarks.Load();
  refresh();
}

void BookmarkPage::itemShown(const ListContext::Node* node, bool isCategory) {
  m_edit->setText(node && !isCategory ? QString::fromStdString(node->title) : QString());
}

void BookmarkPage::writePending() {
  m_bookmarks.set_read_only(m_context.readOnly());
  m_bookmarks.Write();
}

void BookmarkPage::reload() {
  m_bookmarks.Forget();
  m_bookmarks.Load();
  refresh();
}

void BookmarkPage::addBookmark() {
  if (m_bookmarks.Add(m_context.selected(), m_edit->text().toStdString()) ==
      core::database::EditResult::kDone) {
    refresh();
  }
}

void BookmarkPage::deleteBookmark() {
  if (m_bookmarks.Delete(currentEntry(m_tree)) == core::database::EditResult::kDone) refresh();
}

void BookmarkPage::clearBookmarks() {
  if (m_bookmarks.Clear() == core::database::EditResult::kDone) refresh();
}

void BookmarkPage::followBookmark() {
  core::database::TreeNode* found = nullptr;
  const auto result = m_bookmarks.Click(currentEntry(m_tree), m_context.editor->tree(), &found);
  followEntry(m_context, result, found, [this] { refresh(); });
}

bool BookmarkPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_tree && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && !m_context.readOnly()) {
    deleteBookmark();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace ui
