// favorites_dialog.h
//
// The "Favorite Database" dialog: the user's list of databases to open
// quickly, with "Open", "Add", "Add Current DB", "Remove", "Clear" and
// "Close". The list is kept in the settings (core/util/favorites.h) and
// written after every change. The dialog opens nothing itself: it closes
// with the chosen path and the main window opens it.

#ifndef QV_UI_SHELL_FAVORITES_DIALOG_H_
#define QV_UI_SHELL_FAVORITES_DIALOG_H_

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;

namespace ui {

class FavoritesDialog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(FavoritesDialog)

 public:
  // currentDatabase: the active database's path; empty without one.
  explicit FavoritesDialog(const QString& currentDatabase, QWidget* parent = nullptr);

  // The database to open, set when the dialog closes with "Open".
  QString chosenPath() const { return m_chosen; }
  QStringList paths() const;

  // Appends the existing files of paths not in the list yet.
  void addPaths(const QStringList& paths);
  void addCurrentDatabase();
  void removeSelected();
  void clearAll();
  // Closes the dialog with the selected path when that file exists.
  void openSelected();

 private:
  void addFromFileDialog();
  void fill(const QStringList& paths);
  void store();

  QString m_current;
  QString m_chosen;
  QListWidget* m_list;
  QLabel* m_selected;
};

}  // namespace ui

#endif  // QV_UI_SHELL_FAVORITES_DIALOG_H_
