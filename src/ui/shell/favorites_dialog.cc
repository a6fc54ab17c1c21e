// favorites_dialog.cc

#include "ui/shell/favorites_dialog.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/util/favorites.h"
#include "ui/window/common_dialogs.h"

namespace ui {
namespace {

// Converts between the dialog's Qt strings and the std::string lists that core::util's favorites
// functions take, keeping the order.
std::vector<std::string> toStd(const QStringList& paths) {
  std::vector<std::string> out;
  for (const QString& p : paths) out.push_back(p.toStdString());
  return out;
}

QStringList fromStd(const std::vector<std::string>& paths) {
  QStringList out;
  for (const std::string& p : paths) out << QString::fromStdString(p);
  return out;
}

}  // namespace

// The buttons are built from the table below. "Close" has no handler of its own and rejects the
// dialog, so chosenPath() stays empty.
FavoritesDialog::FavoritesDialog(const QString& currentDatabase, QWidget* parent)
    : QDialog(parent), m_current(currentDatabase) {
  setObjectName(QStringLiteral("FavoritesDialog"));
  setWindowTitle(QStringLiteral("Favorite Database"));
  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("FavoritesList"));
  m_selected = new QLabel(QStringLiteral("Selected:"), this);
  m_selected->setObjectName(QStringLiteral("SelectedLabel"));
  m_selected->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* buttons = new QVBoxLayout;
  const struct {
    const char* name;
    const char* caption;
    void (FavoritesDialog::*run)();
  } entries[] = {{"btOpen", "&Open", &FavoritesDialog::openSelected},
                 {"btAdd", "&Add", &FavoritesDialog::addFromFileDialog},
                 {"btAddCurrent", "Add &Current DB", &FavoritesDialog::addCurrentDatabase},
                 {"btRemove", "&Remove", &FavoritesDialog::removeSelected},
                 {"btClear", "C&lear", &FavoritesDialog::clearAll},
                 {"btClose", "Close", nullptr}};
  for (const auto& e : entries) {
    auto* b = new QPushButton(QString::fromLatin1(e.caption), this);
    b->setObjectName(QString::fromLatin1(e.name));
    // Enter does not press whichever of these buttons has the focus.
    b->setAutoDefault(false);
    if (e.run) {
      connect(b, &QPushButton::clicked, this, e.run);
    } else {
      connect(b, &QPushButton::clicked, this, &QDialog::reject);
    }
    buttons->addWidget(b);
  }
  buttons->addStretch();
  // The button is found by the object name the loop gave it. It is disabled when there is no
  // current database, and addCurrentDatabase() beeps if it is reached anyway.
  findChild<QPushButton*>(QStringLiteral("btAddCurrent"))->setEnabled(!m_current.isEmpty());

  auto* row = new QHBoxLayout;
  row->addWidget(m_list, 1);
  row->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(m_selected);
  resize(520, 300);

  // The label under the list repeats the current row's full path.
  connect(m_list, &QListWidget::currentTextChanged, this, [this](const QString& path) {
    m_selected->setText(QStringLiteral("Selected: ") + path);
  });
  connect(m_list, &QListWidget::itemDoubleClicked, this, &FavoritesDialog::openSelected);
  // The list starts from the stored favorites, with the first row selected.
  fill(fromStd(core::util::Favorites()));
}

QStringList FavoritesDialog::paths() const {
  QStringList out;
  for (int i = 0; i < m_list->count(); ++i) out << m_list->item(i)->text();
  return out;
}

void FavoritesDialog::fill(const QStringList& paths) {
  m_list->clear();
  m_list->addItems(paths);
  // Selecting the first row lets Open and Remove act without a click. An empty list leaves no
  // current row, so both do nothing.
  if (m_list->count() > 0) m_list->setCurrentRow(0);
}

void FavoritesDialog::store() {
  // The whole list as the dialog shows it is written. If writing fails, a message is shown, but
  // the dialog's list keeps the change.
  if (!core::util::SetFavorites(toStd(paths()))) {
    showError(QStringLiteral("Operation failure"));
  }
}

void FavoritesDialog::addPaths(const QStringList& added) {
  std::vector<std::string> list = toStd(paths());
  // AppendFavorites edits a copy of the shown list; when it reports nothing added, nothing is
  // refilled or written.
  if (core::util::AppendFavorites(&list, toStd(added)) == 0) return;
  fill(fromStd(list));
  // The list is refilled and the last row selected, which is the last path appended.
  m_list->setCurrentRow(m_list->count() - 1);
  store();
}

void FavoritesDialog::addFromFileDialog() {
  const QStringList chosen =
      openFileDialog(this, QStringLiteral("Add file"), QStringLiteral("QVNB files|*.qvnb;"), true);
  addPaths(chosen);
}

void FavoritesDialog::addCurrentDatabase() {
  if (m_current.isEmpty()) return beep();
  addPaths({m_current});
}

void FavoritesDialog::removeSelected() {
  const int row = m_list->currentRow();
  if (row < 0) return;
  // takeItem hands the removed item to the caller, so it is deleted here; the list then moves its
  // current row to a neighbour.
  delete m_list->takeItem(row);
  store();
}

void FavoritesDialog::clearAll() {
  m_list->clear();
  // The label is reset by hand because after the clear no row is current.
  m_selected->setText(QStringLiteral("Selected:"));
  store();
  playSound();
}

void FavoritesDialog::openSelected() {
  QListWidgetItem* item = m_list->currentItem();
  // With no selection, or a path that is no longer a file, nothing happens: the dialog stays open
  // and the entry stays in the list.
  if (!item || !QFileInfo(item->text()).isFile()) return;
  // The path is stored before accept(), so the caller can read chosenPath() once exec() returns.
  m_chosen = item->text();
  accept();
}

}  // namespace ui
