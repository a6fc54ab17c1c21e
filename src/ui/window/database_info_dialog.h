// database_info_dialog.h
//
// The information window of a database window: in database mode the facts
// of the header, the sizes and the counts over the tree; in item mode the
// facts of the selected item. A double click on a row with an action runs
// it: set or change the password, clear the bookmarks, open a link's
// target. The facts themselves come from core::database (database_info.h).

#ifndef QV_UI_WINDOW_DATABASE_INFO_DIALOG_H_
#define QV_UI_WINDOW_DATABASE_INFO_DIALOG_H_

#include <vector>

#include <QDialog>

#include "core/database/database_info.h"

class QTableWidget;

namespace ui {

class DatabaseWindow;

class DatabaseInfoDialog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(DatabaseInfoDialog)

 public:
  enum class Mode { kDatabase, kItem };

  DatabaseInfoDialog(DatabaseWindow* window, Mode mode, QWidget* parent = nullptr);

  QTableWidget* grid() const { return m_gd; }
  // The value shown in a row (column 1).
  QString value(int row) const;
  // A double click on a row: runs its action when it has one.
  void runRowAction(int row);

 private:
  void fill();

  DatabaseWindow* m_window;
  Mode m_mode;
  QTableWidget* m_gd;
  std::vector<core::database::InfoRow> m_rows;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_DATABASE_INFO_DIALOG_H_
