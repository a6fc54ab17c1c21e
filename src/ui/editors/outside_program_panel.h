// outside_program_panel.h
//
// The panel shown in place of a viewer when the selected item cannot be
// shown in the program: "'<title><extension>' cannot be opened in
// Quillvane." with three buttons, opening the item with the program the
// desktop associates with its extension, with a program from the programs
// menu ("apps.data" in the user data folder), or saving a copy to disk.
// The item goes to outside programs as a file in the private temporary
// folder; the selection protocol brings changes back into the database.
//
// Thread safety: GUI thread.

#ifndef QV_UI_EDITORS_OUTSIDE_PROGRAM_PANEL_H_
#define QV_UI_EDITORS_OUTSIDE_PROGRAM_PANEL_H_

#include <QWidget>

#include <string>

#include "core/platform/prompter.h"
#include "core/window/viewing_protocol.h"

class QLabel;
class QMenu;
class QPushButton;

namespace ui {

class OutsideProgramPanel final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(OutsideProgramPanel)

 public:
  OutsideProgramPanel(core::window::ViewingProtocol& viewing, core::storage::Store& store,
                      core::platform::Prompter& prompter, QWidget* parent = nullptr);

  // Shows the panel for the item the viewing protocol shows. tabCaption
  // names the database in temporary file names.
  void showFor(const std::string& title, const std::string& extension,
               const std::string& tabCaption);

  // The three buttons.
  void viewData();
  void editWithSpecifiedProgram();
  void saveCopyAs();
  // An entry of the programs menu was chosen (also "Edit With Specified
  // Editor" of the item menu).
  void runProgramEntry(const QString& caption);

  QLabel* label() const { return m_label; }
  // Says when no program is associated with the extension.
  QLabel* hintLabel() const { return m_hint; }
  QPushButton* associatedButton() const { return m_viewData; }
  QPushButton* specifiedButton() const { return m_specified; }
  QMenu* programsMenu();

 private:
  core::window::ViewingProtocol& m_viewing;
  core::storage::Store& m_store;
  core::platform::Prompter& m_prompter;
  std::string m_title;
  std::string m_extension;
  std::string m_tabCaption;
  QLabel* m_label = nullptr;
  QLabel* m_hint = nullptr;
  QPushButton* m_viewData = nullptr;
  QPushButton* m_specified = nullptr;
  QPushButton* m_saveCopy = nullptr;
  QMenu* m_menu = nullptr;
};

}  // namespace ui

#endif  // QV_UI_EDITORS_OUTSIDE_PROGRAM_PANEL_H_
