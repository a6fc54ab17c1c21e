// import_commands.cc

#include "ui/window/import_commands.h"

#include <QApplication>
#include <QFileInfo>

#include "core/base/messages.h"
#include "core/database/compaction.h"
#include "core/database/database_session.h"
#include "core/database/transfer.h"
#include "core/exchange/add_ons.h"
#include "core/exchange/bookmarks_import.h"
#include "core/exchange/listing_import.h"
#include "core/platform/xdg_folders.h"
#include "core/util/data_folders.h"
#include "core/util/paths.h"
#include "ui/window/common_dialogs.h"
#include "ui/window/database_window.h"
#include "ui/window/import_folder_wizard.h"
#include "ui/window/viewer_host.h"

namespace ui {

using core::exchange::ImportProgress;
using core::exchange::ImportReport;
using Node = core::database::TreeNode;

namespace {

// Each filter becomes a "caption|patterns;" string for openFileDialog. kAll, and any value the
// switch does not name, falls through to the catch-all "*" pattern, so a usable filter is always
// returned.
const char* filterOf(ImportCommands::FileFilter filter) {
  switch (filter) {
    case ImportCommands::FileFilter::kText:
      return "Text and RTF files|*.txt;*.rtf;";
    case ImportCommands::FileFilter::kImages:
      return "Image files|*.bmp;*.jpg;*.jpeg;*.png;*.gif;*.ico;*.emf;*.wmf;";
    case ImportCommands::FileFilter::kWeb:
      return "Web pages|*.htm;*.html;*.mht;";
    case ImportCommands::FileFilter::kOffice:
      return "Office documents|*.doc;*.docx;*.xls;*.xlsx;*.ppt;*.pptx;*.odt;*.ods;*.odp;*.mdb;"
             "*.wps;";
    case ImportCommands::FileFilter::kAll:
      break;
  }
  return "All files|*;";
}

}  // namespace

// Returns true when a command must stop: with no editor it stops silently, and in read-only mode
// it beeps first. Every public import calls this before asking anything, so no dialog opens for a
// window that cannot change.
bool ImportCommands::refused() const {
  if (!m_window->editor()) return true;
  if (m_window->readOnly()) {
    beep();
    return true;
  }
  return false;
}

// Asks one yes/no question per path, naming only the file name, and returns just the paths
// answered yes. An empty input asks nothing and gives an empty set. The answers are gathered here
// so the importer needs no dialog while the tree is changing.
std::set<std::string> ImportCommands::askAboutLargeFiles(const std::vector<std::string>& large) {
  std::set<std::string> accepted;
  for (const std::string& path : large) {
    const std::string question = core::LargeFileQuestion(core::util::FileNameOf(path));
    if (askYesNo(QString::fromStdString(question))) accepted.insert(path);
  }
  return accepted;
}

// Shared tail of the file, folder, listing and bookmark imports. It runs the callback inside
// changeTree so the model can remap its indexes, then selects the created node and saves the tree
// index. After that it reports, in order, a failure, then unreadable files, then completion.
void ImportCommands::runImport(
    int total, const std::function<ImportReport(ImportProgress)>& import, Node** select,
    bool tellCompleted) {
  // What the views hold is written first: the import writes behind it.
  m_window->viewers()->saveViewers();
  core::platform::Prompter& prompter = m_window->prompter();
  // The gauge clamps done to total and raises the maximum to at least 1. A total of 0, as the
  // listing imports pass, shows Progress(0, 1), and with total 4 a done of 6 shows 4 of 4. The
  // callback always returns true.
  ImportProgress progress = [&prompter, total](int done, std::string_view) {
    prompter.Progress(std::min(done, total), std::max(total, 1));
    return true;
  };
  ImportReport report;
  // The wait cursor covers only the tree change and is restored before any message box appears.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_window->changeTree([&] { report = import(progress); });
  QApplication::restoreOverrideCursor();
  // select points at a variable the callback fills in, so it is read only after the import ran. A
  // null pointer or a null node skips the selection.
  if (select && *select) m_window->selectNode(*select);
  // The tree index follows at once, so a crash cannot lose the new items.
  if (report.items > 0) m_window->saveTree();
  // A failure returns here after the new items were already selected and saved, so partial results
  // stay. The unreadable list and the completion notice are then not shown.
  if (!report.failure.ok()) {
    showOperationFailure(report.failure);
    return;
  }
  if (!report.unreadable.empty()) {
    QStringList names;
    for (const std::string& path : report.unreadable) names << QString::fromStdString(path);
    showInfo(QStringLiteral("These files could not be read and were not imported:\n") +
             names.join(QLatin1Char('\n')));
  }
  // importFiles passes true to get a message box; the other imports pass false and only hear a
  // sound.
  if (tellCompleted) {
    showInfo(QString::fromLatin1(core::database::kOperationCompleted).trimmed());
  } else {
    playSound();
  }
}

// A non-empty given list skips the dialog. Paths that no longer exist are dropped without a word,
// and if none remain nothing happens.
void ImportCommands::importFiles(FileFilter filter, const QStringList& given) {
  if (refused()) return;
  QStringList files = given;
  if (files.isEmpty()) {
    files = openFileDialog(m_window, QStringLiteral("Import Files"),
                           QString::fromLatin1(filterOf(filter)), true);
    if (files.isEmpty()) return;
  }
  std::vector<std::string> paths;
  for (const QString& file : files) {
    if (QFileInfo::exists(file)) paths.push_back(file.toStdString());
  }
  if (paths.empty()) return;
  core::util::RememberFolder(paths.front());
  const std::set<std::string> accepted = askAboutLargeFiles(core::exchange::LargeFiles(paths));
  // Files go in beside the selected node, under its parent. With nothing selected, parent is null
  // and that null is passed on to ImportFiles.
  Node* selected = m_window->selectedNode();
  Node* parent = selected ? selected->ParentNode() : nullptr;
  core::database::TreeEditor* editor = m_window->editor();
  // The total is the count of existing paths, so there is one gauge step per file. The lambda
  // captures locals by reference, and runImport calls it before this function returns.
  runImport(
      static_cast<int>(paths.size()),
      [&](ImportProgress progress) {
        core::exchange::FileImporter importer(*editor, std::move(progress));
        importer.SetLargeFileAnswers(accepted);
        return importer.ImportFiles(paths, parent);
      },
      nullptr, true);
}

void ImportCommands::importFolder() {
  if (refused()) return;
  ImportFolderWizard wizard(m_window);
  if (wizard.exec() != QDialog::Accepted) return;
  importFolderAs(wizard.folder(), wizard.fileTypes(), wizard.asChild());
}

// This re-checks refused() because it can be called directly, without the wizard.
void ImportCommands::importFolderAs(const QString& folder, const core::exchange::FileTypes& types,
                                    bool asChild) {
  if (refused()) return;
  const std::string list = core::exchange::TypeList(types);
  // LargeFilesInFolder also writes the number of matching files into files, which becomes the
  // gauge total. The scan runs before anything changes.
  int files = 0;
  const std::set<std::string> accepted = askAboutLargeFiles(
      core::exchange::LargeFilesInFolder(folder.toStdString(), list, &files));
  Node* selected = m_window->selectedNode();
  core::database::TreeEditor* editor = m_window->editor();
  // ImportFolder fills created, and runImport then selects it through &created.
  Node* created = nullptr;
  runImport(
      files,
      [&](ImportProgress progress) {
        core::exchange::FileImporter importer(*editor, std::move(progress));
        importer.SetLargeFileAnswers(accepted);
        return importer.ImportFolder(folder.toStdString(), list, selected, asChild, &created);
      },
      &created, false);
}

// Favorites start browsing in the home folder and the CD index in the removable-media folder.
// Folder links start with an empty start folder. Cancelling the folder dialog beeps.
void ImportCommands::importListing(Listing kind, const QString& given) {
  if (refused()) return;
  QString folder = given;
  if (folder.isEmpty()) {
    QString title = QStringLiteral("Import Folder");
    QString start;
    if (kind == Listing::kFavorites) {
      title = QStringLiteral("Import IE Favorites");
      start = QString::fromStdString(core::platform::HomeFolder());
    } else if (kind == Listing::kCdrom) {
      title = QStringLiteral("Import CD Index");
      start = QString::fromStdString(core::exchange::RemovableMediaFolder());
    }
    folder = browseForFolder(m_window, title, start);
    if (folder.isEmpty()) return beep();
  }
  // Only favorites use the favorites mode; folder links and the CD index both import as plain file
  // listings.
  const core::exchange::ListingMode mode = kind == Listing::kFavorites
                                               ? core::exchange::ListingMode::kFavorites
                                               : core::exchange::ListingMode::kFiles;
  Node* selected = m_window->selectedNode();
  core::database::TreeEditor* editor = m_window->editor();
  Node* created = nullptr;
  // The total is 0 and the progress callback is ignored, so the gauge stays at 0 of 1.
  runImport(
      0,
      [&](ImportProgress) {
        return core::exchange::ImportListing(*editor, folder.toStdString(), mode, selected,
                                             &created);
      },
      &created, false);
}

void ImportCommands::importBrowserBookmarks(const QString& given) {
  if (refused()) return;
  QString file = given;
  if (file.isEmpty()) {
    const QStringList chosen =
        openFileDialog(m_window, QStringLiteral("Import Browser Bookmarks"),
                       QStringLiteral("Bookmarks files|*.html;*.htm;|All files|*;"));
    if (chosen.isEmpty()) return;
    // Only the first chosen file is imported.
    file = chosen.first();
  }
  Node* selected = m_window->selectedNode();
  core::database::TreeEditor* editor = m_window->editor();
  Node* created = nullptr;
  runImport(
      0,
      [&](ImportProgress) {
        return core::exchange::ImportBookmarks(*editor, file.toStdString(), selected, &created);
      },
      &created, false);
}

// This does not go through runImport. Its checks run before the tree change, its result is a plain
// Status, and success only plays a sound.
void ImportCommands::importDatabaseFile(const QString& given) {
  if (refused()) return;
  QString file = given;
  if (file.isEmpty()) {
    const QStringList chosen = openFileDialog(m_window, QStringLiteral("Import QVNB File"),
                                              QStringLiteral("QVNB files|*.qvnb;"));
    if (chosen.isEmpty()) return;
    file = chosen.first();
  }
  const std::string path = file.toStdString();
  auto& session = m_window->session();
  // The source's checks and its password are asked before the tree changes.
  core::platform::Prompter& prompter = m_window->prompter();
  // Only kImported goes on. kMissing gets its own error here, and every other status returns with
  // no further message.
  switch (core::database::CheckImportSource(session, path, prompter)) {
    case core::database::ImportStatus::kImported:
      break;
    case core::database::ImportStatus::kMissing:
      showError(QStringLiteral("File '%1' does not exist.").arg(file));
      return;
    default:
      return;  // the prompter has said why
  }
  m_window->viewers()->saveViewers();
  core::Status cause;
  Node* added = nullptr;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_window->changeTree([&] {
    cause = core::database::ImportDatabase(session.store(), session.tree(), path,
                                           session.index_dir(), &prompter, &added);
    // structure_changed is set inside the change, and only when a node was added.
    if (added) m_window->editor()->set_structure_changed(true);
  });
  QApplication::restoreOverrideCursor();
  // As in runImport, the added node is selected and the tree saved before any failure is shown, so
  // whatever was imported is kept.
  if (added) {
    m_window->selectNode(added);
    m_window->saveTree();
  }
  if (!cause.ok()) return showOperationFailure(cause);
  playSound();
}

}  // namespace ui
