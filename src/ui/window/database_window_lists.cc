// database_window_lists.cc
//
// The database window's lists and exports: the attachment list and the
// left bottom pane (bookmarks, categories, related items) bound to the
// window's selection protocol and its tree hooks, and the two EXE database
// exports.

#include <QApplication>
#include <QToolButton>

#include "core/database/icon_names.h"
#include "core/reader/exe_export.h"
#include "core/util/guid.h"
#include "core/util/paths.h"
#include "core/window/viewing_protocol.h"
#include "ui/window/attachment_list.h"
#include "ui/window/common_dialogs.h"
#include "ui/window/left_bottom_pane.h"
#include "ui/window/qt_prompter.h"
#include "ui/window/database_window.h"
#include "ui/window/window_host.h"
#include "ui/window/window_lists.h"

namespace ui {

// ---- Lists -------------------------------------------------------------

void DatabaseWindow::updateAttachmentButton(bool hasAttachments) {
  // Passes the window's icon library, which is null when the window has no host, to the same look
  // rule the top bar's own attachment button uses through DatabaseWindowMenus::setHasAttachments.
  AttachmentListView::applyButtonLook(m_btAttachment, hasAttachments, iconLibrary());
}

void DatabaseWindow::toggleAttachments() {
  // m_lists stays null until openDatabase attaches the lists, so before that the toggle does
  // nothing.
  if (!m_lists) return;
  m_lists->attachmentView()->toggle();
}

bool DatabaseWindow::attachmentsVisible() const {
  // Reports false while no lists are attached, so a caller that reads the state back after
  // toggling shows the attachment button unchecked before the database is open.
  return m_lists && !m_lists->attachmentView()->isHidden();
}

void DatabaseWindow::toggleLeftBottomPane() {
  // Like the attachment toggle, this does nothing until the lists exist.
  if (m_lists) m_lists->leftBottomPane()->togglePane();
}

bool DatabaseWindow::leftBottomPaneVisible() const {
  return m_lists && !m_lists->leftBottomPane()->isHidden();
}

void DatabaseWindow::SavePendingLists() {
  // These tree hooks are called from the core tree editor. Each one forwards to the lists when
  // they exist and otherwise does nothing, so the core may call them before the lists are attached
  // or after they are gone.
  if (m_lists) m_lists->savePendingLists();
}

void DatabaseWindow::CategoryDeleted(const std::string& title) {
  if (m_lists) m_lists->categoryDeleted(title);
}

void DatabaseWindow::CategoryRenamed(const std::string& oldTitle, const std::string& newTitle) {
  if (m_lists) m_lists->categoryRenamed(oldTitle, newTitle);
}

bool DatabaseWindow::AddToShownCategory(const Node& item, const Node& category) {
  // False when no lists are attached, which tells the caller that the item was not added to a
  // shown category.
  return m_lists && m_lists->addToShownCategory(item, category);
}

// ---- EXE databases -----------------------------------------------------

bool DatabaseWindow::exportDatabaseToExe(const QString& target) {
  // A whole-database export needs an open editor and a writable database. An empty tree beeps
  // instead of writing an EXE with no items.
  if (!m_editor || readOnly()) return false;
  if (m_session->tree().empty()) {
    beep();
    return false;
  }
  return exportToExe(target, false);
}

bool DatabaseWindow::exportBranchToExe(const QString& target) {
  // A branch export needs a selected node that has children. No selection or a leaf beeps and
  // returns false.
  if (!m_editor) return false;
  Node* node = selectedNode();
  if (!node || !node->HasChildren()) {
    beep();
    return false;
  }
  return exportToExe(target, true);
}

bool DatabaseWindow::exportToExe(const QString& chosen, bool branch) {
  QString target = chosen;
  // An empty target means the user is asked with a save dialog filtered to .exe. Cancelling the
  // dialog returns false with no sound.
  if (target.isEmpty()) {
    target = saveFileDialog(this, QStringLiteral("Save"), QStringLiteral("Exe File|*.exe"),
                            QStringLiteral(".exe"));
    if (target.isEmpty()) return false;
  }
  core::reader::ExeExportOptions options;
  options.reader_image = core::reader::ReaderImagePath();
  options.temp_folder = core::util::TempFolder();
  options.compact.index_dir = m_session->index_dir();
  // The copy gets a new database ID made by the GUID text generator. The icon numbers are looked
  // up by keyword through the window's icon names.
  options.compact.new_database_id = [] { return core::util::GuidText(); };
  options.compact.bin_icon =
      core::database::StoredIconIndex(m_iconNames.get(), core::database::kIconEmptyBin);
  options.categories_icon =
      core::database::StoredIconIndex(m_iconNames.get(), core::database::kIconLabelFolder);
  // The compacted copy and the export are given the same empty-bin icon number.
  options.bin_icon = options.compact.bin_icon;

  // What is pending in the window goes into the copy too.
  if (!readOnly()) {
    // Lists are saved first and open viewers second, so that pending edits are in the store the
    // export copies. Both steps are skipped in read-only mode.
    SavePendingLists();
    SaveViewers();
  }
  // The wait cursor is restored and the progress gauge hidden before any sound or message, so an
  // error box never opens under the busy cursor.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  core::reader::ExeExportResult result;
  if (branch) {
    // For the branch form, exportBranchToExe has already checked the selected node. The window's
    // prompter lets the export ask questions with the window's own controls.
    result = core::reader::ExportBranchToExe(m_session->store(), *selectedNode(),
                                             target.toStdString(), options, m_prompter.get());
  } else {
    result = core::reader::ExportDatabaseToExe(m_session->store(), m_session->tree(),
                                               target.toStdString(), options, m_prompter.get());
  }
  QApplication::restoreOverrideCursor();
  hideProgress();
  // kWritten plays the success sound and returns true. Not exportable and cancelled only beep.
  // Every other status shows the result's message, or "Operation failure" when that message is
  // empty.
  switch (result.status) {
    case core::reader::ExeExportStatus::kWritten:
      playSound();
      return true;
    case core::reader::ExeExportStatus::kNotExportable:
    case core::reader::ExeExportStatus::kCancelled:
      beep();
      return false;
    default:
      showError(QString::fromStdString(result.message.empty() ? "Operation failure"
                                                              : result.message));
      return false;
  }
}

}  // namespace ui
