// database_info_dialog.cc

#include "ui/window/database_info_dialog.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include "core/base/messages.h"
#include "core/util/settings.h"
#include "core/util/shell_helpers.h"
#include "core/util/text_utils.h"
#include "ui/window/database_commands.h"
#include "ui/window/database_window.h"

namespace ui {

// Builds a grid of three columns (item, value, action) with no headers, whole-row single selection
// and no editing. It fills the grid once from the window's session and then sets the column widths
// and the dialog size. Database mode gets a taller dialog than item mode.
DatabaseInfoDialog::DatabaseInfoDialog(DatabaseWindow* window, Mode mode, QWidget* parent)
    : QDialog(parent), m_window(window), m_mode(mode) {
  setObjectName(QStringLiteral("DatabaseInfoDialog"));
  setWindowTitle(mode == Mode::kDatabase ? QStringLiteral("Database information")
                                         : QStringLiteral("Current item information"));
  auto* layout = new QVBoxLayout(this);
  m_gd = new QTableWidget(this);
  m_gd->setObjectName(QStringLiteral("GD"));
  m_gd->setColumnCount(3);
  m_gd->horizontalHeader()->hide();
  m_gd->verticalHeader()->hide();
  m_gd->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_gd->setSelectionMode(QAbstractItemView::SingleSelection);
  m_gd->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_gd->horizontalHeader()->setStretchLastSection(true);
  // Selected rows are drawn on the tooltip background.
  QPalette palette = m_gd->palette();
  palette.setColor(QPalette::Highlight, QToolTip::palette().color(QPalette::ToolTipBase));
  palette.setColor(QPalette::HighlightedText, QToolTip::palette().color(QPalette::ToolTipText));
  m_gd->setPalette(palette);
  layout->addWidget(m_gd);
  // Only the row is passed on and the column is ignored, so a double click on any cell of a row
  // runs that row's action.
  connect(m_gd, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { runRowAction(row); });
  fill();
  m_gd->setColumnWidth(0, 200);
  m_gd->setColumnWidth(1, 300);
  resize(680, mode == Mode::kDatabase ? 560 : 400);
}

// Rebuilds both m_rows and the grid from nothing, which is why each row action can simply call it
// again to show the changed facts. In item mode with no selected node, or when gathering the facts
// fails, m_rows stays empty and the grid gets zero rows.
void DatabaseInfoDialog::fill() {
  auto& store = m_window->session().store();
  if (m_mode == Mode::kDatabase) {
    const auto facts = core::database::GatherDatabaseFacts(store, m_window->session().tree(),
                                                           std::nullopt, &m_window->prompter());
    // The gauge that counted the items goes with the work.
    m_window->hideProgress();
    m_rows = core::database::DatabaseInfoRows(facts);
  } else {
    core::database::ItemFacts facts;
    const core::database::TreeNode* node = m_window->selectedNode();
    m_rows.clear();
    if (node && core::database::GatherItemFacts(store, *node, &facts)) {
      m_rows = core::database::ItemInfoRows(facts);
    }
  }
  m_gd->setRowCount(static_cast<int>(m_rows.size()));
  for (int r = 0; r < static_cast<int>(m_rows.size()); ++r) {
    const auto& row = m_rows[static_cast<size_t>(r)];
    // The value column shows the DisplayText form, while m_rows keeps the raw value. The open
    // action uses the raw one.
    const std::string cells[3] = {row.item, core::util::DisplayText(row.value), row.action};
    for (int c = 0; c < 3; ++c) {
      auto* cell = new QTableWidgetItem(QString::fromStdString(cells[c]));
      // Row 0 is drawn bold, and runRowAction never runs an action from row 0.
      if (r == 0) {
        QFont bold = cell->font();
        bold.setBold(true);
        cell->setFont(bold);
      }
      m_gd->setItem(r, c, cell);
    }
  }
}

// Reads the text shown in the cell rather than m_rows, so it returns the DisplayText form. A row
// with no cell gives an empty string.
QString DatabaseInfoDialog::value(int row) const {
  QTableWidgetItem* cell = m_gd->item(row, 1);
  return cell ? cell->text() : QString();
}

void DatabaseInfoDialog::runRowAction(int row) {
  // Row 0 and rows outside m_rows are ignored. The action is trimmed of blanks before it is
  // compared, so an action made only of blanks does nothing.
  if (row <= 0 || row >= static_cast<int>(m_rows.size())) return;
  const std::string action = core::util::TrimBlanks(m_rows[static_cast<size_t>(row)].action);
  if (action.empty()) return;
  // Setting the password works in both modes and goes to the database or the item command. Clear
  // and open act only in their own mode; in the other mode they just refill the grid.
  if (action == core::database::kActionSetPassword) {
    if (m_mode == Mode::kDatabase) {
      m_window->databaseCommands()->setDatabasePassword();
    } else {
      m_window->databaseCommands()->setItemPassword();
    }
  } else if (action == core::database::kActionClear && m_mode == Mode::kDatabase) {
    const core::Status s =
        core::database::ClearBookmarks(m_window->session().store(), m_window->prompter());
    // A cancelled clear stays silent. Any other failure shows the fixed operation failure message
    // together with its status.
    if (!s.ok() && !s.IsCancelled()) m_window->prompter().ReportFailure(core::kOperationFailure, s);
  } else if (action == core::database::kActionOpen && m_mode == Mode::kItem) {
    core::util::ShellOpen(m_rows[static_cast<size_t>(row)].value);
  }
  // Any non-empty action ends with a refill, so the grid shows the new password state or the
  // cleared bookmarks.
  fill();
}

}  // namespace ui
