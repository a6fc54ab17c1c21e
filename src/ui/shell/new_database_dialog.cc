// new_database_dialog.cc

#include "ui/shell/new_database_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/database/life_cycle.h"
#include "core/util/data_folders.h"
#include "ui/window/common_dialogs.h"
#include "ui/window/qt_prompter.h"

namespace ui {

// The default folder is read once, here, and kept for the dialog's lifetime; it fills the folder
// edit and is passed to the core on each OK.
NewDatabaseDialog::NewDatabaseDialog(QWidget* parent)
    : QDialog(parent), m_defaultFolder(QString::fromStdString(core::util::DatabaseFolder())) {
  setObjectName(QStringLiteral("NewDatabaseDialog"));
  setWindowTitle(QStringLiteral("Create Database"));
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Enter File Name: (Default Path)"), this), 0, 0, 1, 3);
  m_editFileName = new QLineEdit(QString::fromLatin1(core::database::kDefaultNewFileName), this);
  m_editFileName->setObjectName(QStringLiteral("EditFileName"));
  grid->addWidget(m_editFileName, 1, 0, 1, 3);
  m_checkBoxEx1 = new QCheckBox(QStringLiteral("Specified Path"), this);
  m_checkBoxEx1->setObjectName(QStringLiteral("CheckBoxEx1"));
  grid->addWidget(m_checkBoxEx1, 2, 0, 1, 3);
  // The folder edit starts at the default folder and is read-only until the check box is checked.
  m_editFileName2 = new QLineEdit(m_defaultFolder, this);
  m_editFileName2->setObjectName(QStringLiteral("EditFileName2"));
  grid->addWidget(m_editFileName2, 3, 0, 1, 2);
  m_btBrowse = new QPushButton(QStringLiteral("..."), this);
  m_btBrowse->setObjectName(QStringLiteral("btBrowse"));
  grid->addWidget(m_btBrowse, 3, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* create = new QPushButton(QStringLiteral("OK"), this);
  create->setObjectName(QStringLiteral("btCreate"));
  // As the default button, OK is the one triggered by Enter while a line edit has focus.
  create->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("btCancel"));
  buttons->addWidget(create);
  buttons->addWidget(cancel);
  grid->addLayout(buttons, 4, 0, 1, 3);
  setMinimumWidth(420);

  connect(m_checkBoxEx1, &QCheckBox::toggled, this, &NewDatabaseDialog::specifiedPathToggled);
  connect(m_btBrowse, &QPushButton::clicked, this, &NewDatabaseDialog::browseForFolder);
  connect(create, &QPushButton::clicked, this, &NewDatabaseDialog::createDatabase);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Called once directly because the check box starts unchecked and emits no toggled signal during
  // construction; this sets the initial read-only, gray and disabled-browse state.
  specifiedPathToggled();
}

void NewDatabaseDialog::setFileName(const QString& name) { m_editFileName->setText(name); }

// setChecked emits toggled only when the state actually changes, which then runs
// specifiedPathToggled.
void NewDatabaseDialog::setSpecifiedPath(bool on) { m_checkBoxEx1->setChecked(on); }

void NewDatabaseDialog::setFolder(const QString& folder) { m_editFileName2->setText(folder); }

void NewDatabaseDialog::specifiedPathToggled() {
  const bool on = m_checkBoxEx1->isChecked();
  // Read-only rather than disabled, so the text stays selectable; gray text marks it inactive, and
  // checking restores the dialog's own text colour.
  m_editFileName2->setReadOnly(!on);
  QPalette palette = m_editFileName2->palette();
  palette.setColor(QPalette::Text, on ? this->palette().color(QPalette::Text) : QColor(Qt::gray));
  m_editFileName2->setPalette(palette);
  m_btBrowse->setEnabled(on);
}

void NewDatabaseDialog::browseForFolder() {
  const QString folder =
      ui::browseForFolder(this, QStringLiteral("Browse Folder"), m_editFileName2->text());
  // An empty result is treated as a cancelled browse and leaves the current folder unchanged.
  if (!folder.isEmpty()) m_editFileName2->setText(folder);
}

void NewDatabaseDialog::createDatabase() {
  core::database::NewDatabaseRequest request;
  request.file_name = m_editFileName->text().toStdString();
  request.specified_path = m_checkBoxEx1->isChecked();
  // The folder text is sent even when the check box is off; the flag alongside it tells the core
  // whether to use it.
  request.folder = m_editFileName2->text().toStdString();
  QtPrompter prompter;
  const auto path =
      core::database::AcceptNewDatabase(request, m_defaultFolder.toStdString(), prompter);
  // No path means the core refused or the user declined, so the dialog stays open for edits.
  if (!path) return;
  m_path = QString::fromStdString(*path);
  // m_path is set before accept so path() is ready when the caller sees the dialog accepted.
  accept();
}

}  // namespace ui
