// recycle_bin_dialog.cc

#include "ui/window/recycle_bin_dialog.h"

#include <QHeaderView>
#include <QMenu>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/base/messages.h"
#include "core/database/database_info.h"
#include "core/util/settings.h"
#include "ui/window/common_dialogs.h"
#include "ui/window/icon_library.h"
#include "ui/window/item_tree_model.h"
#include "ui/window/database_window.h"

namespace ui {

using core::database::EditResult;

// Builds the list, the buttons and the context menu first, then loads the bin and fills the list,
// because fill() reads the entries the bin has loaded.
RecycleBinDialog::RecycleBinDialog(DatabaseWindow* window, core::database::TreeNode* binNode, QWidget* parent)
    : QDialog(parent),
      m_window(window),
      m_bin(std::make_unique<core::database::RecycleBin>(*window->editor(), binNode)) {
  setObjectName(QStringLiteral("RecycleBinDialog"));
  setWindowTitle(QStringLiteral("Recycle Bin"));
  auto* layout = new QVBoxLayout(this);
  m_lv = new QTreeWidget(this);
  m_lv->setObjectName(QStringLiteral("lv"));
  m_lv->setRootIsDecorated(false);
  m_lv->setHeaderLabels({QStringLiteral("Deleted Items"), QStringLiteral("Type"),
                         QStringLiteral("Size"), QStringLiteral("Created")});
  // Fixed starting widths, in pixels, for title, type, size and creation date.
  m_lv->setColumnWidth(0, 280);
  m_lv->setColumnWidth(1, 60);
  m_lv->setColumnWidth(2, 80);
  m_lv->setColumnWidth(3, 120);
  m_lv->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(m_lv);
  // The commands a user looks for without a right click, as buttons under
  // the list; the menu keeps the checked-items variants.
  auto* buttons = new QHBoxLayout;
  // Adds a push button to the row under the list. Auto-default is off so that Enter in the dialog
  // does not press whichever button has focus.
  auto button = [this, buttons](const char* name, const QString& caption,
                                std::function<void()> slot) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [slot] { slot(); });
    buttons->addWidget(b);
    return b;
  };
  m_btRestore = button("btRestore", QStringLiteral("&Restore"), [this] { restoreSelected(); });
  m_btRemove = button("btRemove", QStringLiteral("Re&move"), [this] { deleteSelected(); });
  m_btEmpty = button("btEmpty", QStringLiteral("&Empty"), [this] { clearBin(); });
  buttons->addStretch(1);
  // Close goes through accept() and so through done(), which writes the bin back if it changed.
  button("btClose", QStringLiteral("&Close"), [this] { accept(); });
  layout->addLayout(buttons);
  // Restore and Remove follow the selection, so they are refreshed on every selection change.
  connect(m_lv, &QTreeWidget::itemSelectionChanged, this, &RecycleBinDialog::updateButtons);
  resize(600, 360);

  m_menu = new QMenu(this);
  m_menu->setObjectName(QStringLiteral("pmBin"));
  auto add = [this](const QString& caption, std::function<void()> slot) {
    QAction* action = m_menu->addAction(caption);
    connect(action, &QAction::triggered, this, [slot] { slot(); });
  };
  add(QStringLiteral("Delete Selected Item"), [this] { deleteSelected(); });
  add(QStringLiteral("Delete Checked Items"), [this] { deleteChecked(); });
  add(QStringLiteral("Clear Recycle Bin"), [this] { clearBin(); });
  m_menu->addSeparator();
  add(QStringLiteral("Restore Selected Item"), [this] { restoreSelected(); });
  add(QStringLiteral("Restore Checked Items"), [this] { restoreChecked(); });
  add(QStringLiteral("Restore All Items"), [this] { restoreAll(); });
  m_menu->addSeparator();
  add(QStringLiteral("Check All Items"), [this] { checkAll(true); });
  add(QStringLiteral("Uncheck All Items"), [this] { checkAll(false); });
  // The request position is in viewport coordinates, and the popup needs global ones.
  connect(m_lv, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { m_menu->popup(m_lv->viewport()->mapToGlobal(pos)); });
  // A click on an entry's check mark picture toggles it.
  connect(m_lv, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* item, int column) {
    // Only the title column carries the check picture.
    if (column != 0) return;
    // itemPressed gives no position, so the cursor is read and mapped back into the viewport.
    const QPoint at = m_lv->viewport()->mapFromGlobal(QCursor::pos());
    const QRect rect = m_lv->visualItemRect(item);
    // A press counts as a check toggle only inside the icon's width plus 6 pixels from the row's
    // left edge. With 16-pixel icons, that is the first 22 pixels of the row.
    if (at.x() < rect.left() + m_lv->iconSize().width() + 6) {
      // The list is flat, so the top-level index is the row, and the row is the entry's index in
      // the bin.
      toggleCheck(m_lv->indexOfTopLevelItem(item));
    }
  });

  // Load must come before fill(), which walks the loaded entries.
  m_bin->Load();
  fill();
}

RecycleBinDialog::~RecycleBinDialog() = default;

QIcon RecycleBinDialog::checkIcon(bool checked) const {
  const IconLibrary* icons = m_window->iconLibrary();
  // Without an icon library, entries show no check picture.
  if (!icons) return {};
  return icons->itemIcon(m_window->iconIndex(checked ? "checked" : "nocheck"));
}

void RecycleBinDialog::fill() {
  // The selected row is saved as an index because clear() deletes every item.
  const int keep = selectedRow();
  m_lv->clear();
  // Rows are appended in entry order, so row i is entry i. The bin's row-based calls depend on
  // this.
  for (const auto& entry : m_bin->entries()) {
    auto* item = new QTreeWidgetItem(m_lv);
    item->setText(0, QString::fromStdString(core::util::DisplayText(entry.title)));
    item->setIcon(0, checkIcon(entry.checked));
    // Unreadable entries show only their title; the other columns stay blank.
    if (entry.readable) {
      item->setText(1, QString::fromStdString(entry.extension));
      item->setText(2, QString::number(entry.content_size));
      item->setText(3, QString::fromStdString(core::database::FormatDateTime(entry.created)));
    }
    // Each row carries the entry's offset and item id under two user roles.
    item->setData(0, Qt::UserRole, entry.offset);
    item->setData(0, Qt::UserRole + 1, entry.item_id);
  }
  // The old selection comes back only if that row still exists. Deleting row 2 of 3 leaves rows 0
  // and 1, so nothing is selected.
  if (keep >= 0 && keep < m_lv->topLevelItemCount()) {
    m_lv->setCurrentItem(m_lv->topLevelItem(keep));
  }
  updateButtons();
}

void RecycleBinDialog::updateButtons() {
  // selectedRow() is -1 when no current item is selected.
  const bool row = selectedRow() >= 0;
  m_btRestore->setEnabled(row);
  m_btRemove->setEnabled(row);
  // Empty depends on the bin's entries, not on the selection.
  m_btEmpty->setEnabled(!m_bin->entries().empty());
}

int RecycleBinDialog::selectedRow() const {
  QTreeWidgetItem* item = m_lv->currentItem();
  // A current item that is not selected counts as no selection.
  if (!item || !item->isSelected()) return -1;
  return m_lv->indexOfTopLevelItem(item);
}

void RecycleBinDialog::afterCommand(EditResult result, bool treeChanged) {
  // Each command reports its result, rebuilds the list and refreshes the tree icons, in that
  // order.
  DatabaseWindow::reportResult(result);
  fill();
  // The bin's picture follows its contents.
  m_window->model()->iconsChanged();
  (void)treeChanged;
}

// The row may be -1; the bin decides what that does.
void RecycleBinDialog::deleteSelected() { afterCommand(m_bin->DeleteSelected(selectedRow()), false); }

void RecycleBinDialog::deleteChecked() { afterCommand(m_bin->DeleteChecked(), false); }

void RecycleBinDialog::clearBin() { afterCommand(m_bin->Clear(), false); }

// The restores ask before the tree changes (no question opens while the
// tree view is being changed) and restore confirmed.
bool RecycleBinDialog::confirmRestore() {
  return askYesNo(QString::fromLatin1(core::database::kRestoreQuestion));
}

void RecycleBinDialog::restoreSelected() {
  EditResult result = EditResult::kNothing;
  const int row = selectedRow();
  // A row that names no entry only beeps: nothing to ask.
  const bool entry = row >= 0 && static_cast<size_t>(row) < m_bin->entries().size();
  // With no entry under the row, the restore runs without a question. With an entry, it runs only
  // when the user says Yes; No leaves the result at kNothing.
  if (!entry || confirmRestore()) {
    // The bin's restore runs inside the window's changeTree() wrapper, after the question is
    // answered.
    m_window->changeTree([&] {
      result = m_bin->RestoreSelected(row, core::database::Confirmation::kConfirmed);
    });
  }
  afterCommand(result, true);
}

void RecycleBinDialog::restoreChecked() {
  EditResult result = EditResult::kNothing;
  // Checked entries are restored without asking first.
  m_window->changeTree([&] { result = m_bin->RestoreChecked(); });
  afterCommand(result, true);
}

void RecycleBinDialog::restoreAll() {
  EditResult result = EditResult::kNothing;
  // An empty bin skips both the question and the restore, so kNothing is reported.
  if (!m_bin->entries().empty() && confirmRestore()) {
    m_window->changeTree(
        [&] { result = m_bin->RestoreAll(core::database::Confirmation::kConfirmed); });
  }
  afterCommand(result, true);
}

void RecycleBinDialog::checkAll(bool checked) {
  m_bin->CheckAll(checked);
  fill();
}

void RecycleBinDialog::toggleCheck(int row) {
  // Negative rows, such as a press on no item, are ignored.
  if (row < 0) return;
  m_bin->ToggleCheck(static_cast<size_t>(row));
  fill();
}

void RecycleBinDialog::done(int result) {
  // The guard makes sure the bin is written and closed only once, even if done() is reached twice.
  if (!m_closed) {
    m_closed = true;
    if (m_bin->changed()) {
      // Close() runs only after a change; a failure is reported but does not stop the dialog from
      // closing.
      if (core::Status s = m_bin->Close(); !s.ok()) {
        m_window->prompter().ReportFailure(core::kOperationFailure, s);
      }
      m_window->hideProgress();  // writing the tree index showed it
    }
    // The tree icons are refreshed whether or not anything was written.
    m_window->model()->iconsChanged();
  }
  QDialog::done(result);
}

}  // namespace ui
