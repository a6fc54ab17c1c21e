// item_picker_dialog.cc
//
// The item picker dialog in plain and check mode.

#include "ui/window/item_picker_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/util/interface_settings.h"
#include "ui/window/common_dialogs.h"
#include "ui/window/icon_library.h"

namespace ui {

namespace {
// Each widget item stores its depth-first position under this role, which lets a widget item be
// mapped back to its absolute index.
constexpr int kIndexRole = Qt::UserRole + 1;
}  // namespace

ItemPickerDialog::ItemPickerDialog(const core::database::ItemTree& tree, const IconLibrary* icons,
                         ImageFn image, const Node* selected, bool checkMode, QWidget* parent)
    : QDialog(parent), m_checkMode(checkMode) {
  setObjectName(QStringLiteral("ItemPickerDialog"));
  setWindowTitle(checkMode ? QStringLiteral("Add related items")
                           : QStringLiteral("Insert Tree Item Link"));
  m_label = new QLabel(checkMode ? QStringLiteral("Check one or more items.")
                                 : QStringLiteral("Select one item then press OK"),
                       this);
  m_tree = new QTreeWidget(this);
  m_tree->setObjectName(QStringLiteral("TV"));
  m_tree->setHeaderHidden(true);
  m_tree->setColumnCount(1);

  // The tree's colours and font are the item tree's.
  QPalette palette = m_tree->palette();
  palette.setColor(QPalette::Base, toQColor(core::util::TvColor()));
  palette.setColor(QPalette::Text, toQColor(core::util::TvFontColor()));
  m_tree->setPalette(palette);
  const QString fontName = QString::fromStdString(core::util::TvFontName());
  if (!fontName.isEmpty()) {
    QFont font = m_tree->font();
    font.setFamily(fontName);
    m_tree->setFont(font);
  }

  std::vector<QTreeWidgetItem*> byNode;
  // In depth-first order a parent comes before its children, so made already holds the parent's
  // item. A parent not found there reads as null through operator[], and the child becomes a
  // top-level item.
  const std::vector<Node*> nodes = tree.DepthFirst();
  m_items.reserve(nodes.size());
  std::unordered_map<const Node*, QTreeWidgetItem*> made;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const Node* node = nodes[i];
    auto* parentItem = node->ParentNode() ? made[node->ParentNode()] : nullptr;
    auto* item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(m_tree);
    item->setText(0, QString::fromStdString(node->title));
    // i is also the item's position in m_items, so m_items[i] and the stored role always agree.
    item->setData(0, kIndexRole, static_cast<int>(i));
    if (icons && image) item->setIcon(0, icons->itemIcon(image(node)));
    if (checkMode) {
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(0, Qt::Unchecked);
    }
    // Remembered so this node can never be ticked.
    if (node == selected) m_selectedIndex = static_cast<int>(i);
    made[node] = item;
    m_items.push_back(item);
  }
  m_tree->collapseAll();
  connect(m_tree, &QTreeWidget::itemChanged, this, &ItemPickerDialog::itemChanged);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btOK"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btCancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &ItemPickerDialog::pickItem);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_label);
  layout->addWidget(m_tree, 1);
  layout->addWidget(buttons);
  resize(360, 480);
}

// This is the current item whatever its check state, or -1 when there is none.
int ItemPickerDialog::chosenIndex() const {
  QTreeWidgetItem* item = m_tree->currentItem();
  return item ? item->data(0, kIndexRole).toInt() : -1;
}

std::vector<int> ItemPickerDialog::checkedIndexes() const {
  std::vector<int> out;
  if (!m_checkMode) return out;
  for (size_t i = 0; i < m_items.size(); ++i) {
    if (m_items[i]->checkState(0) == Qt::Checked) out.push_back(static_cast<int>(i));
  }
  return out;
}

// Toggles the box and hands the given Shift state to itemChanged through m_shiftOverride instead
// of reading the keyboard. In plain mode, or for an index out of range, it does nothing.
void ItemPickerDialog::clickCheck(int absoluteIndex, bool shift) {
  if (!m_checkMode || absoluteIndex < 0 || absoluteIndex >= static_cast<int>(m_items.size()))
    return;
  QTreeWidgetItem* item = m_items[absoluteIndex];
  m_shiftOverride = true;
  m_shiftValue = shift;
  item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  m_shiftOverride = false;
}

// OK with no current item beeps and keeps the dialog open, in either mode.
void ItemPickerDialog::pickItem() {
  if (!m_tree->currentItem()) {
    beep();
    return;
  }
  accept();
}

// Sets the state recursively on the item and all its descendants, except the window's selected
// node, which stays unchecked wherever it is in the branch.
void ItemPickerDialog::setBranchState(QTreeWidgetItem* item, Qt::CheckState state) {
  const int index = item->data(0, kIndexRole).toInt();
  item->setCheckState(0, index == m_selectedIndex ? Qt::Unchecked : state);
  for (int i = 0; i < item->childCount(); ++i) setBranchState(item->child(i), state);
}

void ItemPickerDialog::itemChanged(QTreeWidgetItem* item, int column) {
  // m_updating stops the setCheckState calls below from re-entering. Example: node 2 was last
  // clicked and is checked, and Shift-clicking node 5 checks nodes 2 through 5 and their
  // descendants, whatever node 5's own toggle was. Clicking the selected node reverts the tick and
  // beeps, and m_lastClicked is left unchanged.
  if (m_updating || !m_checkMode || column != 0) return;
  m_updating = true;
  const int index = item->data(0, kIndexRole).toInt();
  const bool shift =
      m_shiftOverride ? m_shiftValue : (QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
  if (index == m_selectedIndex) {
    item->setCheckState(0, Qt::Unchecked);
    beep();
  } else if (shift && m_lastClicked >= 0) {
    const Qt::CheckState state = m_items[m_lastClicked]->checkState(0);
    const int from = std::min(m_lastClicked, index), to = std::max(m_lastClicked, index);
    for (int i = from; i <= to; ++i) setBranchState(m_items[i], state);
    m_lastClicked = index;
  } else {
    setBranchState(item, item->checkState(0));
    m_lastClicked = index;
  }
  m_updating = false;
}

}  // namespace ui
