// new_database_dialog.h
//
// The "Create Database" dialog: a file name (placed in the default database
// folder) or, with "Specified Path", a folder of the user's choice. OK runs
// the core's name rules and overwrite questions; the dialog closes only
// with a path that may be created.

#ifndef QV_UI_SHELL_NEW_DATABASE_DIALOG_H_
#define QV_UI_SHELL_NEW_DATABASE_DIALOG_H_

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace ui {

class NewDatabaseDialog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(NewDatabaseDialog)

 public:
  explicit NewDatabaseDialog(QWidget* parent = nullptr);

  // The database to create, set when the dialog closes with OK.
  QString path() const { return m_path; }

  void setFileName(const QString& name);
  void setSpecifiedPath(bool on);
  void setFolder(const QString& folder);

 private:
  void specifiedPathToggled();
  void browseForFolder();
  void createDatabase();

  QLineEdit* m_editFileName;
  QLineEdit* m_editFileName2;
  QCheckBox* m_checkBoxEx1;
  QPushButton* m_btBrowse;
  QString m_defaultFolder;
  QString m_path;
};

}  // namespace ui

#endif  // QV_UI_SHELL_NEW_DATABASE_DIALOG_H_
