// import_folder_wizard.h
//
// The "Import Folder" wizard: three pages, "select" (the folder and the
// total size of its files), "filetype" (which files to import) and "ok"
// (as a new sibling or a new child of the selected item). It only gathers
// the choice; Finish checks that the folder exists ("Folder does not
// exist." otherwise) and the caller imports.

#ifndef QV_UI_WINDOW_IMPORT_FOLDER_WIZARD_H_
#define QV_UI_WINDOW_IMPORT_FOLDER_WIZARD_H_

#include <QWizard>

#include "core/exchange/file_import.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace ui {

class ImportFolderWizard final : public QWizard {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(ImportFolderWizard)

 public:
  explicit ImportFolderWizard(QWidget* parent = nullptr);

  QString folder() const;
  core::exchange::FileTypes fileTypes() const;
  bool asChild() const;

  // Puts folder into the field and shows its total size, as Browse does.
  void setFolder(const QString& folder);
  // The total size label ("Total size: ..."), for tests.
  QLabel* sizeLabel() const { return m_sizeLabel; }

  bool validateCurrentPage() override;

 private:
  QWizardPage* buildSelectPage();
  QWizardPage* buildTypePage();
  QWizardPage* buildReadyPage();
  void browse();
  void showTotalSize(const QString& folder);
  void typeToggled(QCheckBox* box, bool on);

  QLineEdit* m_folder = nullptr;
  QLabel* m_sizeLabel = nullptr;
  QLabel* m_warning = nullptr;
  QCheckBox* m_all = nullptr;
  QCheckBox* m_text = nullptr;
  QCheckBox* m_office = nullptr;
  QCheckBox* m_web = nullptr;
  QCheckBox* m_images = nullptr;
  QCheckBox* m_custom = nullptr;
  QLineEdit* m_customTypes = nullptr;
  QRadioButton* m_sibling = nullptr;
  QRadioButton* m_child = nullptr;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_IMPORT_FOLDER_WIZARD_H_
