// database_commands.cc

#include "ui/window/database_commands.h"

#include <QApplication>

#include "core/base/messages.h"
#include "core/database/compaction.h"
#include "core/database/icon_names.h"
#include "core/database/life_cycle.h"
#include "core/database/tree_index.h"
#include "core/reader/exe_export.h"
#include "core/storage/password.h"
#include "core/util/data_folders.h"
#include "core/util/guid.h"
#include "core/util/paths.h"
#include "core/util/settings.h"
#include "ui/window/common_dialogs.h"
#include "ui/window/database_info_dialog.h"
#include "ui/window/database_window.h"
#include "ui/window/item_tree_model.h"
#include "ui/window/qt_prompter.h"
#include "ui/window/recycle_bin_dialog.h"
#include "ui/window/search_dialog.h"
#include "ui/window/set_password_dialog.h"
#include "ui/window/viewer_host.h"
#include "ui/window/window_lists.h"

namespace ui {

using Node = core::database::TreeNode;

// ---- Passwords ---------------------------------------------------------

void DatabaseCommands::setDatabasePassword() {
  // Each command returns at once when the window has no editor.
  if (!m_window->editor()) return;
  auto& store = m_window->session().store();
  // The same key is used both to show the stored password in the dialog and to store the new one.
  const uint32_t key = m_window->session().password_key();
  SetPasswordDialog form(core::storage::StoredDatabasePassword(store), key, m_window);
  // Cancelling the dialog leaves the stored password unchanged.
  if (form.exec() != QDialog::Accepted) return;
  if (core::Status s = core::storage::ApplyDatabasePassword(store, form.newPassword(), key);
      !s.ok()) {
    m_window->prompter().ReportFailure(core::kOperationFailure, s);
  }
}

void DatabaseCommands::setItemPassword() {
  if (!m_window->editor()) return;
  Node* node = m_window->selectedNode();
  // Without a selected node, the command beeps and stops.
  if (!node) return beep();
  auto& store = m_window->session().store();
  // A record whose created date is damaged is not read from.
  const auto read = store.ReadItemRecord(node->offset);
  // A record that cannot be read, or whose created date is damaged, shows the reading error and
  // the dialog never opens.
  if (!read || !core::storage::CreatedDateValid(*read)) {
    showError(QString::fromLatin1(core::kReadingDataError));
    return;
  }
  const uint32_t key = m_window->session().password_key();
  SetPasswordDialog form(core::storage::StoredItemPassword(store, *read), key, m_window);
  if (form.exec() != QDialog::Accepted) return;
  // The record as the file holds it now: only the password is changed.
  core::storage::ItemRecord record = store.ReadItemRecord(node->offset).value_or(*read);
  if (core::Status s = core::storage::ApplyItemPassword(store, &record, form.newPassword(), key);
      !s.ok()) {
    m_window->prompter().ReportFailure(core::kOperationFailure, s);
  }
  // The model reports the node as changed so the tree view redraws its row.
  m_window->model()->nodeChanged(node);
}

// ---- Information -------------------------------------------------------

void DatabaseCommands::showDatabaseInformation() {
  if (!m_window->editor()) return;
  DatabaseInfoDialog form(m_window, DatabaseInfoDialog::Mode::kDatabase, m_window);
  form.exec();
}

void DatabaseCommands::searchDatabase() {
  if (!m_window->editor()) return;
  const core::database::TreeNode* node = m_window->selectedNode();
  if (!node) return beep();
  SearchDialog dialog(m_window->session().store(), m_window->session().tree(), node, m_window);
  DatabaseWindow* window = m_window;
  // The search results go to the window. The lambda holds its own copy of the window pointer, and
  // the window is the connection's context.
  QObject::connect(&dialog, &SearchDialog::finished, window,
                   [window](const QString& text, const core::search::SearchResult& result) {
                     window->showSearchResults(text, result);
                   });
  dialog.exec();
}

void DatabaseCommands::showItemInformation() {
  if (!m_window->editor()) return;
  if (!m_window->selectedNode()) return beep();
  DatabaseInfoDialog form(m_window, DatabaseInfoDialog::Mode::kItem, m_window);
  form.exec();
}

void DatabaseCommands::showRecycleBin() {
  if (!m_window->editor()) return;
  auto& session = m_window->session();
  // A database without a recycle bin beeps instead of opening the dialog.
  Node* bin = core::database::FindRecycleBin(session.store(), session.tree());
  if (!bin) return beep();
  RecycleBinDialog form(m_window, bin, m_window);
  form.exec();
}

// ---- The database file -------------------------------------------------

void DatabaseCommands::optimizeForSize() {
  if (!m_window->editor() || m_window->readOnly()) return;
  // Compaction moves every record: what the views hold is written first
  // and the item shown is read again afterwards.
  m_window->viewers()->saveAndCloseViewers();
  WindowLists* lists = m_window->lists();
  if (lists) lists->beforeCompaction();
  // It changes record offsets and the bin's picture, never the tree's
  // shape, and asks mid-way: it runs outside a tree change and the view is
  // refreshed afterwards. Window messages wait meanwhile, so no click
  // reaches the tree half way.
  QtPrompter& prompter = m_window->qtPrompter();
  // The previous event-serving setting is saved and restored afterwards, not simply switched back
  // on.
  const bool serve = prompter.serveEvents();
  prompter.setServeEvents(false);
  const core::database::CompactResult result =
      core::database::OptimizeForSize(m_window->session(), prompter, true);
  prompter.setServeEvents(serve);
  // The progress display is hidden and the views refreshed whatever the compaction's result.
  m_window->hideProgress();
  // The bin's picture may have changed, so the model redraws its icons.
  m_window->model()->iconsChanged();
  if (lists) lists->afterCompaction();
  // The selected item is shown again, read from its new offset.
  m_window->viewers()->showSelectedItem(m_window->selectedNode());
  m_window->viewers()->updateInfoPage();
  // The completion sound plays only when the compaction succeeds.
  if (result.ok()) playSound();
}

void DatabaseCommands::backupDatabase() {
  if (!m_window->editor()) return;
  core::database::BackupDatabase(m_window->session(), core::util::BackupFolder(),
                                 m_window->prompter());
  // The backup's outcome is not checked here; only the progress display is hidden.
  m_window->hideProgress();
}

void DatabaseCommands::mergeIndexIntoDatabase() {
  if (!m_window->editor() || m_window->readOnly()) return;
  // What is pending in the window goes into the file first.
  if (WindowLists* lists = m_window->lists()) lists->savePendingLists();
  m_window->editor()->Save();
  auto& session = m_window->session();
  core::Status cause;
  const auto result = core::database::MergeIndexIntoDatabase(session.store(), session.index_dir(),
                                                             session.database_id(), &cause);
  m_window->hideProgress();
  // A merge plays the sound, a missing external index beeps, and any other result is reported with
  // its cause.
  switch (result) {
    case core::database::MergeResult::kMerged:
      playSound();
      break;
    case core::database::MergeResult::kNoExternalIndex:
      beep();
      break;
    default:
      m_window->prompter().ReportFailure(core::kOperationFailure, cause);
      break;
  }
}

// ---- EXE databases -----------------------------------------------------

bool DatabaseCommands::exportDatabaseToExe(const QString& target) {
  if (!m_window->editor() || m_window->readOnly()) return false;
  // Exporting an empty tree only beeps.
  if (m_window->session().tree().empty()) {
    beep();
    return false;
  }
  return exportToExe(target, false);
}

bool DatabaseCommands::exportBranchToExe(const QString& target) {
  if (!m_window->editor()) return false;
  Node* node = m_window->selectedNode();
  // A branch export needs a selected node that has children.
  if (!node || !node->HasChildren()) {
    beep();
    return false;
  }
  return exportToExe(target, true);
}

bool DatabaseCommands::exportToExe(const QString& chosen, bool branch) {
  QString target = chosen;
  // With no target given, the save dialog asks for one, and cancelling it returns false.
  if (target.isEmpty()) {
    target = saveFileDialog(m_window, QStringLiteral("Save"), QStringLiteral("Exe File|*.exe"),
                            QStringLiteral(".exe"));
    if (target.isEmpty()) return false;
  }
  auto& session = m_window->session();
  core::database::IconNames* icons = m_window->iconNames();
  core::reader::ExeExportOptions options;
  options.reader_image = core::reader::ReaderImagePath();
  options.temp_folder = core::util::TempFolder();
  options.compact.index_dir = session.index_dir();
  // The callback creates a fresh GUID each time the compaction asks for a new database id.
  options.compact.new_database_id = [] { return core::util::GuidText(); };
  options.compact.bin_icon = core::database::StoredIconIndex(icons, core::database::kIconEmptyBin);
  options.categories_icon =
      core::database::StoredIconIndex(icons, core::database::kIconLabelFolder);
  // The exported copy uses the same bin icon as its compaction step.
  options.bin_icon = options.compact.bin_icon;

  // What is pending in the window goes into the copy too.
  if (!m_window->readOnly()) {
    if (WindowLists* lists = m_window->lists()) lists->savePendingLists();
    m_window->viewers()->saveViewers();
  }
  // The wait cursor is restored before any sound or message, so failure boxes show the normal
  // cursor.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  core::reader::ExeExportResult result;
  if (branch) {
    result = core::reader::ExportBranchToExe(session.store(), *m_window->selectedNode(),
                                             target.toStdString(), options, &m_window->prompter());
  } else {
    result = core::reader::ExportDatabaseToExe(session.store(), session.tree(),
                                               target.toStdString(), options,
                                               &m_window->prompter());
  }
  QApplication::restoreOverrideCursor();
  m_window->hideProgress();
  switch (result.status) {
    case core::reader::ExeExportStatus::kWritten:
      playSound();
      return true;
    case core::reader::ExeExportStatus::kNotExportable:
    case core::reader::ExeExportStatus::kCancelled:
      beep();
      return false;
    default:
      // A failure uses the result's own message when it has one, and the general operation failure
      // text otherwise, together with the result's cause.
      m_window->prompter().ReportFailure(
          result.message.empty() ? core::kOperationFailure : result.message, result.cause);
      return false;
  }
}

}  // namespace ui
