// edit_tree_dialog.cc
//
// The tree editing dialog; see edit_tree_dialog.h.

#include "ui/window/edit_tree_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "core/batch/tree_edits.h"
#include "core/util/safe_file_title.h"
#include "core/util/settings.h"
#include "ui/window/database_window.h"
#include "ui/window/item_tree_model.h"

namespace ui {
namespace {

using core::batch::TitleEdit;
using core::database::EditResult;
using core::database::TreeNode;

// Each dialog item carries the address of its TreeNode under this role. rebuild stores it and
// nodeOf reads it back.
constexpr int kNodeRole = Qt::UserRole + 1;

// An item without the role yields a zero quintptr, so it maps to null, as does a null item.
TreeNode* nodeOf(const QTreeWidgetItem* item) {
  return item ? reinterpret_cast<TreeNode*>(item->data(0, kNodeRole).value<quintptr>()) : nullptr;
}

// The caller must pass a non-null node. The title is shown through DisplayText, not as stored.
QString titleOf(const TreeNode* node) {
  return QString::fromStdString(core::util::DisplayText(node->title));
}

// The object name set here is how the page's fields are told apart. Fields with readOnly set only
// mirror the selected node's title.
QLineEdit* field(QWidget* parent, const char* name, const QString& text = QString(),
                 bool readOnly = false) {
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(QLatin1String(name));
  edit->setReadOnly(readOnly);
  return edit;
}

// With auto-default off, the button does not become the dialog's default button, which Enter would
// press.
QPushButton* okButton(QWidget* parent, const char* name) {
  auto* button = new QPushButton(QStringLiteral("OK"), parent);
  button->setObjectName(QLatin1String(name));
  button->setAutoDefault(false);
  return button;
}

// Appends an empty named tab in call order. The caller gives it its layout and widgets.
QWidget* page(QTabWidget* pages, const char* name, const QString& caption) {
  auto* w = new QWidget(pages);
  w->setObjectName(QLatin1String(name));
  pages->addTab(w, caption);
  return w;
}

}  // namespace

// The marks live in m_checks, built on the session's tree, not in the dialog items. So rebuilding
// the items never loses them.
EditTreeDialog::EditTreeDialog(DatabaseWindow* window, Node* moving, QWidget* parent)
    : QDialog(parent ? parent : window),
      m_window(window),
      m_moving(moving),
      m_checks(std::make_unique<core::batch::TreeChecks>(window->session().tree())) {
  setObjectName(QStringLiteral("EditTreeDialog"));
  auto* layout = new QHBoxLayout(this);
  m_tree = new QTreeWidget(this);
  m_tree->setObjectName(QStringLiteral("TreeView"));
  m_tree->setHeaderHidden(true);
  m_tree->setColumnCount(1);
  layout->addWidget(m_tree, 1);
  connect(m_tree, &QTreeWidget::itemChanged, this, &EditTreeDialog::itemChanged);
  connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &EditTreeDialog::selectionChanged);
  // Move mode returns before any page or the Check All box is made, so those pointers stay null.
  // selectionChanged and itemChanged return early in move mode for that reason. Only this mode
  // connects itemClicked, so only it shows the move menu.
  if (moveMode()) {
    setWindowTitle(QStringLiteral("Move selection to ..."));
    resize(368, 407);
    connect(m_tree, &QTreeWidget::itemClicked, this, &EditTreeDialog::itemClicked);
    rebuild();
    return;
  }
  setWindowTitle(QStringLiteral("Edit Tree"));
  resize(672, 407);
  auto* right = new QVBoxLayout;
  m_pages = new QTabWidget(this);
  m_pages->setObjectName(QStringLiteral("PG"));
  // The call order here is the tab order. Each call also sets the field pointers that the
  // operations read.
  parentPage();
  moveCheckedPage();
  replacePage();
  sequencePage();
  cutPage();
  affixPage();
  // Every tab caption in view, without scroll arrows.
  m_pages->setMinimumWidth(m_pages->tabBar()->sizeHint().width() + 8);
  m_tree->setMinimumWidth(260);
  right->addWidget(m_pages, 1);
  m_checkAll = new QCheckBox(QStringLiteral("Check All"), this);
  m_checkAll->setObjectName(QStringLiteral("CheckAll"));
  // Check All changes the marks first. syncChecks then copies them to the boxes under m_syncing,
  // so itemChanged does not take them for clicks.
  connect(m_checkAll, &QCheckBox::toggled, this, [this](bool on) {
    m_checks->CheckAll(on);
    syncChecks();
  });
  right->addWidget(m_checkAll);
  layout->addLayout(right, 1);
  // This runs last because the selectionChanged call at the end of rebuild writes m_selTitle and
  // m_mvTitle, which must exist by then.
  rebuild();
}

EditTreeDialog::~EditTreeDialog() = default;

// ---- Pages -----------------------------------------------------------------

QWidget* EditTreeDialog::parentPage() {
  QWidget* w = page(m_pages, "tbCreate", QStringLiteral("Parent Node"));
  auto* form = new QVBoxLayout(w);
  form->addWidget(new QLabel(QStringLiteral("Create a parent node for all checked nodes"), w));
  form->addWidget(new QLabel(QStringLiteral("Type the parent node text below:"), w));
  form->addWidget(m_parentTitle = field(w, "paEdit"));
  form->addWidget(new QLabel(QStringLiteral("the selected node"), w));
  form->addWidget(m_selTitle = field(w, "selEdit", QString(), true));
  form->addWidget(new QLabel(QStringLiteral("The parent node location:"), w));
  // The Root button is not kept. groupUnderParent reads only m_parentAbove, and when that is
  // unchecked the new parent goes to the root.
  auto* root = new QRadioButton(QStringLiteral("Root"), w);
  root->setObjectName(QStringLiteral("rRoot"));
  root->setChecked(true);
  m_parentAbove = new QRadioButton(QStringLiteral("Above the selected node"), w);
  m_parentAbove->setObjectName(QStringLiteral("rSelAbove"));
  form->addWidget(root);
  form->addWidget(m_parentAbove);
  QPushButton* ok = okButton(w, "btPa");
  connect(ok, &QPushButton::clicked, this, &EditTreeDialog::groupUnderParent);
  form->addWidget(ok);
  form->addStretch();
  return w;
}

QWidget* EditTreeDialog::moveCheckedPage() {
  QWidget* w = page(m_pages, "tbUD", QStringLiteral("Up && Down"));
  auto* form = new QVBoxLayout(w);
  form->addWidget(new QLabel(QStringLiteral("Move all checked nodes to the selected node"), w));
  form->addWidget(new QLabel(QStringLiteral("the selected node"), w));
  form->addWidget(m_mvTitle = field(w, "mvEdit", QString(), true));
  auto* children = new QRadioButton(QStringLiteral("As children"), w);
  children->setObjectName(QStringLiteral("R0"));
  children->setChecked(true);
  // When this is unchecked, "As children" holds. moveChecked passes the negation of this button as
  // its as-children flag.
  m_moveAbove = new QRadioButton(QStringLiteral("Above the selected node (same level)"), w);
  m_moveAbove->setObjectName(QStringLiteral("R3"));
  form->addWidget(children);
  form->addWidget(m_moveAbove);
  QPushButton* ok = okButton(w, "btMove");
  connect(ok, &QPushButton::clicked, this, &EditTreeDialog::moveChecked);
  form->addWidget(ok);
  form->addStretch();
  return w;
}

QWidget* EditTreeDialog::replacePage() {
  QWidget* w = page(m_pages, "tbRep", QStringLiteral("Replace"));
  auto* form = new QVBoxLayout(w);
  form->addWidget(new QLabel(QStringLiteral("Search for the word(s):"), w));
  form->addWidget(m_find = field(w, "EditFindStr"));
  form->addWidget(new QLabel(QStringLiteral("Replace with:"), w));
  form->addWidget(m_replacement = field(w, "EditRepStr"));
  QPushButton* ok = okButton(w, "btReplace");
  // retitle takes the kind as an int, cast from TitleEdit::Kind here and back again inside
  // retitle.
  connect(ok, &QPushButton::clicked, this,
          [this] { retitle(static_cast<int>(TitleEdit::Kind::kReplace)); });
  form->addWidget(ok);
  form->addStretch();
  return w;
}

QWidget* EditTreeDialog::sequencePage() {
  QWidget* w = page(m_pages, "tbNum", QStringLiteral("Sequence"));
  auto* box = new QVBoxLayout(w);
  box->addWidget(new QLabel(QStringLiteral("Insert sequence number ahead of every checked node"), w));
  m_deleteText = new QCheckBox(QStringLiteral("Delete Original Text"), w);
  m_deleteText->setObjectName(QStringLiteral("delBox"));
  box->addWidget(m_deleteText);
  auto* form = new QFormLayout;
  // These texts are only read and parsed when OK is pressed, so they can be edited freely until
  // then.
  form->addRow(QStringLiteral("Number Length:"), m_numberLength = field(w, "EditLength", "3"));
  form->addRow(QStringLiteral("Start From:"), m_numberStart = field(w, "EditStartNum", "1"));
  box->addLayout(form);
  QPushButton* ok = okButton(w, "btNum");
  connect(ok, &QPushButton::clicked, this,
          [this] { retitle(static_cast<int>(TitleEdit::Kind::kNumber)); });
  box->addWidget(ok);
  box->addStretch();
  return w;
}

QWidget* EditTreeDialog::cutPage() {
  QWidget* w = page(m_pages, "tbDel", QStringLiteral("Delete"));
  auto* box = new QVBoxLayout(w);
  box->addWidget(new QLabel(QStringLiteral("Delete fixed-length word(s) of every checked node"), w));
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Start From:"), m_cutStart = field(w, "EditStart", "1"));
  form->addRow(QStringLiteral("Length:"), m_cutLength = field(w, "EditWidth", "4"));
  box->addLayout(form);
  QPushButton* ok = okButton(w, "btDelLen");
  connect(ok, &QPushButton::clicked, this,
          [this] { retitle(static_cast<int>(TitleEdit::Kind::kCut)); });
  box->addWidget(ok);
  box->addStretch();
  return w;
}

QWidget* EditTreeDialog::affixPage() {
  QWidget* w = page(m_pages, "tbFix", QStringLiteral("Pre/Suffix"));
  auto* box = new QVBoxLayout(w);
  box->addWidget(new QLabel(QStringLiteral("Insert prefix or append suffix"), w));
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Prefix:"), m_prefix = field(w, "EditPrefix"));
  form->addRow(QStringLiteral("Suffix:"), m_suffix = field(w, "EditSuffix"));
  box->addLayout(form);
  QPushButton* ok = okButton(w, "btFix");
  connect(ok, &QPushButton::clicked, this,
          [this] { retitle(static_cast<int>(TitleEdit::Kind::kAffix)); });
  box->addWidget(ok);
  box->addStretch();
  return w;
}

// ---- The dialog's tree -------------------------------------------------------

void EditTreeDialog::rebuild() {
  // The current node must be read before clear(), which deletes every item, including the current
  // one. While m_syncing is set, the itemChanged and selectionChanged signals that the build
  // raises are ignored.
  const Node* selected = selectedNode();
  m_syncing = true;
  m_tree->setUpdatesEnabled(false);
  m_tree->clear();
  ItemTreeModel* model = m_window->model();
  QTreeWidgetItem* toSelect = nullptr;
  // Depth-first, keeping the last item made at each level as the parent of
  // the next deeper one.
  std::vector<QTreeWidgetItem*> levels;
  m_window->session().tree().ForEach([&](TreeNode* node) {
    const int level = node->Level();
    // Cutting levels to this node's level leaves back() as the last item one level up. For
    // example, after items at levels 0, 1 and 2, a level-1 node resizes levels to 1, so it hangs
    // under the level-0 item. A level-0 node empties levels and becomes a top-level item.
    levels.resize(static_cast<size_t>(level));
    auto* item = level == 0 ? new QTreeWidgetItem(m_tree) : new QTreeWidgetItem(levels.back());
    item->setText(0, titleOf(node));
    item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
    // The icon comes from the window's model for the same node, so pictures match the main item
    // tree.
    if (model) item->setIcon(0, model->data(model->indexFor(node), Qt::DecorationRole).value<QIcon>());
    // Check boxes exist only in edit mode. In move mode the items are plain.
    if (!moveMode()) {
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(0, m_checks->IsChecked(node) ? Qt::Checked : Qt::Unchecked);
    }
    // If the old selection and the moving node are different items, the later one in tree order
    // wins.
    if (node == selected || node == m_moving) toSelect = item;
    levels.push_back(item);
    return true;
  });
  m_tree->expandAll();
  if (toSelect) m_tree->setCurrentItem(toSelect);
  m_tree->setUpdatesEnabled(true);
  m_syncing = false;
  // This is called once here because the calls made during the build were suppressed by m_syncing.
  selectionChanged();
}

// Every box is rewritten from the marks. m_syncing keeps itemChanged from turning each
// setCheckState into a click.
void EditTreeDialog::syncChecks() {
  m_syncing = true;
  for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
    (*it)->setCheckState(0, m_checks->IsChecked(nodeOf(*it)) ? Qt::Checked : Qt::Unchecked);
  }
  m_syncing = false;
}

// This is a linear walk over every item in tree order, taking the first match.
QTreeWidgetItem* EditTreeDialog::itemFor(const Node* node) const {
  for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
    if (nodeOf(*it) == node) return *it;
  }
  return nullptr;
}

// Returns null before the tree widget exists or when no item is current.
EditTreeDialog::Node* EditTreeDialog::selectedNode() const {
  return m_tree ? nodeOf(m_tree->currentItem()) : nullptr;
}

void EditTreeDialog::selectionChanged() {
  // In move mode the title fields were never made. During a rebuild, the call at its end does the
  // update once.
  if (m_syncing || moveMode()) return;
  const Node* node = selectedNode();
  const QString title = node ? titleOf(node) : QString();
  m_selTitle->setText(title);
  m_mvTitle->setText(title);
}

// The clicked node becomes current first, so both selected-title fields follow it. The mark change
// then goes to TreeChecks, and all boxes are copied back from it afterwards.
void EditTreeDialog::clickCheck(const Node* node, bool shift) {
  if (QTreeWidgetItem* item = itemFor(node)) {
    m_syncing = true;
    m_tree->setCurrentItem(item);
    m_syncing = false;
    selectionChanged();
  }
  m_checks->Click(node, shift);
  syncChecks();
}

void EditTreeDialog::itemChanged(QTreeWidgetItem* item) {
  if (m_syncing || moveMode()) return;
  const Node* node = nodeOf(item);
  // itemChanged fires for any data change, text included. Comparing with the mark lets only a real
  // check toggle through.
  if ((item->checkState(0) == Qt::Checked) == m_checks->IsChecked(node)) return;
  // The signal carries no event, so Shift is read from the keyboard state at this moment.
  clickCheck(node, QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
}

void EditTreeDialog::itemClicked(QTreeWidgetItem* item) {
  Node* clicked = nodeOf(item);
  // A click on an empty spot, or on the node being moved, does nothing.
  if (!clicked || clicked == m_moving) return;
  QMenu menu(this);
  QAction* above = menu.addAction(QStringLiteral("Move to the item above"));
  QAction* below = menu.addAction(QStringLiteral("Move to the item below"));
  menu.addAction(QStringLiteral("Cancel"));
  // The menu blocks until closed. Cancel, Escape or a click outside all give a result that is
  // neither action, so nothing moves.
  QAction* chosen = menu.exec(QCursor::pos());
  if (chosen == above || chosen == below) moveTo(clicked, chosen == above);
}

// ---- The operations ------------------------------------------------------------

void EditTreeDialog::moveTo(Node* clicked, bool above) {
  core::database::TreeEditor* editor = m_window->editor();
  // Without an editor or a moving node, the dialog stays open and nothing changes.
  if (!editor || !m_moving) return;
  EditResult result = EditResult::kNothing;
  m_window->changeTree([&] { result = editor->MoveSelectionTo(m_moving, clicked, above); });
  DatabaseWindow::reportResult(result);
  // The dialog closes whatever the result was, after reportResult has shown it.
  accept();
}

void EditTreeDialog::groupUnderParent() {
  core::database::TreeEditor* editor = m_window->editor();
  Node* selected = selectedNode();
  // "Above the selected node" needs a current node. Root placement needs none.
  if (!editor || (m_parentAbove->isChecked() && !selected)) return;
  EditResult result = EditResult::kNothing;
  const std::string title = m_parentTitle->text().toStdString();
  m_window->changeTree([&] {
    result = core::batch::GroupUnderNewParent(*editor, *m_checks, title,
                                              m_parentAbove->isChecked() ? selected : nullptr);
  });
  m_parentTitle->setText(QString::fromStdString(core::util::SafeFileTitle(title)));
  DatabaseWindow::reportResult(result);
  // Rebuilding after each change keeps the dialog's shape equal to the database tree. The marks
  // stay on their nodes in m_checks.
  rebuild();
}

void EditTreeDialog::moveChecked() {
  core::database::TreeEditor* editor = m_window->editor();
  if (!editor) return;
  Node* selected = selectedNode();
  EditResult result = EditResult::kNothing;
  m_window->changeTree([&] {
    // The selected node may be null here; it is passed on as is.
    result = core::batch::MoveCheckedTo(*editor, *m_checks, selected, !m_moveAbove->isChecked());
  });
  DatabaseWindow::reportResult(result);
  rebuild();
}

void EditTreeDialog::retitle(int kind) {
  core::database::TreeEditor* editor = m_window->editor();
  if (!editor) return;
  TitleEdit edit;
  edit.kind = static_cast<TitleEdit::Kind>(kind);
  core::platform::Prompter& prompter = m_window->prompter();
  // Counts are read (and their trimmed text shown) before anything changes.
  const auto count = [&](QLineEdit* f) {
    f->setText(f->text().trimmed());
    return core::batch::ParseCount(f->text().toStdString(), prompter);
  };
  switch (edit.kind) {
    case TitleEdit::Kind::kReplace:
      // Replace and affix texts are taken as typed, untrimmed, unlike the counts.
      edit.find = m_find->text().toStdString();
      edit.replacement = m_replacement->text().toStdString();
      break;
    case TitleEdit::Kind::kNumber: {
      // Start is read before width. If start fails, the method returns before the width field is
      // trimmed or read, and no change is made.
      const auto start = count(m_numberStart);
      if (!start) return;
      const auto width = count(m_numberLength);
      if (!width) return;
      edit.start = *start;
      edit.width = *width;
      edit.number_only = m_deleteText->isChecked();
      break;
    }
    case TitleEdit::Kind::kCut: {
      const auto start = count(m_cutStart);
      if (!start) return;
      const auto length = count(m_cutLength);
      if (!length) return;
      edit.cut_start = *start;
      edit.cut_length = *length;
      break;
    }
    case TitleEdit::Kind::kAffix:
      edit.prefix = m_prefix->text().toStdString();
      edit.suffix = m_suffix->text().toStdString();
      break;
  }
  EditResult result = EditResult::kNothing;
  // The checked nodes are collected once before the change runs, so the change works on a fixed
  // list.
  const std::vector<Node*> nodes = m_checks->Checked();
  m_window->changeTree([&] { result = core::batch::RetitleNodes(*editor, nodes, edit); });
  DatabaseWindow::reportResult(result);
  rebuild();
}

}  // namespace ui
