// export_commands.cc

#include "ui/window/export_commands.h"

#include <QApplication>
#include <QFont>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QFileInfo>
#include <QStringList>

#include "core/base/messages.h"
#include "core/database/icon_names.h"
#include "core/database/item_operations.h"
#include "core/database/transfer.h"
#include "core/exchange/add_ons.h"
#include "core/exchange/branch_export.h"
#include "core/exchange/html_export.h"
#include "core/exchange/rich_text_collection.h"
#include "core/exchange/text_export.h"
#include "core/platform/atomic_file.h"
#include "core/platform/process.h"
#include "core/util/data_folders.h"
#include "core/util/settings.h"
#include "core/util/safe_file_title.h"
#include "core/util/shell_helpers.h"
#include "ui/controls/rtf_qt_bridge.h"
#include "ui/window/common_dialogs.h"
#include "ui/window/database_window.h"
#include "ui/window/tree_commands.h"
#include "ui/window/viewer_host.h"
#include "ui/window/window_lists.h"

namespace ui {

namespace {

// The end of a folder export: the sound, or what was not written.
void reportFolderExport(const core::exchange::BranchExportReport& report) {
  // The order is fixed: a failure wins over a cancel, a cancel over a partial write, and the
  // completion sound plays only when none of these happened. Each case returns, so at most one
  // message or the sound comes out.
  if (!report.failure.ok()) return showOperationFailure(report.failure);
  if (report.cancelled) return beep();
  // Each name goes on its own line under the heading, so two unwritten items give a three-line
  // message.
  if (!report.not_written.empty()) {
    QStringList names;
    for (const std::string& name : report.not_written) names << QString::fromStdString(name);
    showInfo(QStringLiteral("These items or attachments were not written:\n") +
             names.join(QLatin1Char('\n')));
    return;
  }
  playSound();
}

// Turns the prompter into an export progress callback. The lambda holds the prompter by reference,
// so the returned function must not be called after that prompter is gone.
core::exchange::ExportProgress gaugeOf(core::platform::Prompter& prompter) {
  return [&prompter](size_t done, size_t total) {
    // A total of zero is raised to one, so the gauge never gets a zero total; an empty run reports
    // 0 of 1.
    prompter.Progress(static_cast<int64_t>(done), static_cast<int64_t>(std::max<size_t>(total, 1)));
    return true;
  };
}

}  // namespace

// A read-only window writes nothing back. Otherwise pending list edits are saved first and then
// every open viewer, so an export reads what the views hold.
void ExportCommands::saveViews() {
  if (m_window->readOnly()) return;
  if (WindowLists* lists = m_window->lists()) lists->savePendingLists();
  m_window->viewers()->saveViewers();
}

// Only a leaf with a stored item (nonzero id) outside the categories branch can be saved as one
// file; a node with children needs the branch export.
bool ExportCommands::canSaveItemAs() const {
  const Node* node = m_window->selectedNode();
  return m_window->editor() && node && !node->HasChildren() && node->item_id != 0 &&
         !core::database::IsInCategoriesBranch(node);
}

bool ExportCommands::canExportBranch() const {
  return m_window->editor() && core::database::CanExportBranch(m_window->selectedNode());
}

// A tree of two nodes or fewer disables the whole-database commands.
bool ExportCommands::canExportDatabase() const {
  return m_window->editor() && m_window->session().tree().size() > 2;
}

// Used by the text, rich text and print commands: it makes the same check as the menu, then lists
// the nodes of the selected branch or, with a null root, of the whole tree. An empty result has
// already beeped, so callers just return.
std::vector<const ExportCommands::Node*> ExportCommands::scope(bool branch) const {
  if (branch ? !canExportBranch() : !canExportDatabase()) {
    beep();
    return {};
  }
  return core::exchange::ExportScope(m_window->session().tree(),
                                     branch ? m_window->selectedNode() : nullptr);
}

void ExportCommands::saveCurrentItemAs(const QString& given) {
  if (!canSaveItemAs()) return beep();
  const Node* node = m_window->selectedNode();
  // The record is read first because its extension decides the file extension and the dialog
  // filter; an unreadable record is reported as corruption.
  const std::optional<core::storage::ItemRecord> record = m_window->recordOf(*node);
  if (!record) return showOperationFailure(core::Status::Corruption("the item cannot be read"));
  saveViews();
  core::exchange::BranchExporter exporter(m_window->session().store(), m_window->prompter(),
                                          core::util::TextExtensions());
  const QString extension = QString::fromStdString(exporter.FileExtension(record->extension()));
  QString target = given;
  if (target.isEmpty()) {
    // Example: for the extension .txt the filter reads ".txt files|*.txt;"; with no extension
    // every file is offered.
    const QString filter =
        extension.isEmpty() ? QStringLiteral("All files|*;")
                            : QStringLiteral("%1 files|*%1;").arg(extension);
    // The proposed name joins the remembered folder, the node title made fit for a file name, and
    // the extension; a node titled Notes with .txt gives that folder followed by Notes.txt.
    const QString proposed = QString::fromStdString(core::util::RememberedFolder()) +
                             QString::fromStdString(core::util::SafeFileTitle(node->title)) +
                             extension;
    target = saveFileDialog(m_window, QStringLiteral("Save as ..."), filter, extension, proposed);
    if (target.isEmpty()) return;
  }
  // The folder is remembered before the write, so it is kept even when the export then fails.
  core::util::RememberFolder(target.toStdString());
  reportFolderExport(exporter.ExportItemAs(*node, target.toStdString()));
}

void ExportCommands::runFolderExport(
    int64_t total,
    const std::function<core::exchange::BranchExportReport(core::exchange::BranchExporter&)>&
        run) {
  saveViews();
  core::platform::Prompter& prompter = m_window->prompter();
  core::exchange::BranchExporter exporter(m_window->session().store(), prompter,
                                          core::util::TextExtensions());
  // done counts the exporter's progress calls, and each call shows the next step out of total,
  // raised to at least one. Example: total 5 shows 1/5, 2/5 and so on, on successive calls.
  int64_t done = 0;
  exporter.SetProgress([&] {
    prompter.Progress(++done, std::max<int64_t>(total, 1));
    return true;
  });
  // The wait cursor covers only the run, and the gauge is hidden before any message box appears.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const core::exchange::BranchExportReport report = run(exporter);
  QApplication::restoreOverrideCursor();
  m_window->hideProgress();
  reportFolderExport(report);
}

void ExportCommands::exportBranch(const QString& given) {
  if (!canExportBranch()) return beep();
  QString folder = given;
  if (folder.isEmpty()) {
    folder = browseForFolder(m_window, QStringLiteral("Export the selected branch"));
    if (folder.isEmpty()) return;
  }
  const Node* node = m_window->selectedNode();
  // The gauge total is the number of nodes the branch export covers, counted with the same scope
  // function the text exports use.
  const auto total = static_cast<int64_t>(
      core::exchange::ExportScope(m_window->session().tree(), node).size());
  runFolderExport(total, [&](core::exchange::BranchExporter& exporter) {
    return exporter.ExportBranch(*node, folder.toStdString());
  });
}

void ExportCommands::exportDatabase(const QString& given) {
  if (!canExportDatabase()) return beep();
  QString folder = given;
  if (folder.isEmpty()) {
    folder = browseForFolder(m_window, QStringLiteral("Export whole database"));
    if (folder.isEmpty()) return;
  }
  const auto& tree = m_window->session().tree();
  // For the database the total is the size of the whole tree, and the window's file title goes to
  // the exporter together with the folder.
  runFolderExport(static_cast<int64_t>(tree.size()), [&](core::exchange::BranchExporter& exporter) {
    return exporter.ExportDatabase(tree, folder.toStdString(), m_window->fileTitle().toStdString());
  });
}

void ExportCommands::exportText(bool branch, const QString& given) {
  // scope beeps and returns nothing when the command is not possible, so no dialog opens then.
  const std::vector<const Node*> items = scope(branch);
  if (items.empty()) return;
  QString target = given;
  if (target.isEmpty()) {
    target = saveFileDialog(m_window, QStringLiteral("Save as ..."),
                            QStringLiteral("Text File|*.txt;"), QStringLiteral(".txt"));
    if (target.isEmpty()) return;
  }
  // Views are saved only after a target is chosen, so a cancelled dialog writes nothing back.
  saveViews();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto result = core::exchange::ExportPlainText(
      m_window->session().store(), items, target.toStdString(), gaugeOf(m_window->prompter()));
  QApplication::restoreOverrideCursor();
  m_window->hideProgress();
  if (!result.status.ok()) return showOperationFailure(result.status);
  // A successful run with zero text items wrote no file, so the folder is not remembered and the
  // sound does not play.
  if (result.items == 0) {
    showInfo(QStringLiteral("There are no text items to export; no file was written."));
    return;
  }
  core::util::RememberFolder(target.toStdString());
  playSound();
}

void ExportCommands::exportOutline(const QString& given) {
  if (!canExportDatabase()) return beep();
  QString target = given;
  if (target.isEmpty()) {
    target = saveFileDialog(m_window, QStringLiteral("Export Database Directory to a Text File"),
                            QStringLiteral("Text File|*.txt;"), QStringLiteral(".txt"));
    // A name made only of blanks counts as cancelled here.
    if (target.trimmed().isEmpty()) return;
  }
  // The outline is built from the tree alone, so unlike the other exports no views are saved
  // first.
  const core::Status written = core::platform::ReplaceFileAtomically(
      target.toStdString(), core::exchange::OutlineText(m_window->session().tree()));
  if (!written.ok()) return showOperationFailure(written);
  core::util::RememberFolder(target.toStdString());
  playSound();
}

void ExportCommands::exportBranchAsDatabase(const QString& given) {
  if (!canExportBranch()) return beep();
  QString target = given;
  if (target.isEmpty()) {
    target = saveFileDialog(m_window, QStringLiteral("Export Branch As QVNB Database"),
                            QStringLiteral("QVNB files|*.qvnb;"), QStringLiteral(".qvnb"));
    if (target.isEmpty()) return;
  }
  saveViews();
  // The folder and empty-bin icon indices are looked up in the window's icon names and passed to
  // the new database.
  core::database::IconNames* icons = m_window->iconNames();
  core::Status cause;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const core::database::ExportStatus status = core::database::ExportBranchAsDatabase(
      m_window->session().store(), *m_window->selectedNode(), target.toStdString(),
      core::database::StoredIconIndex(icons, core::database::kIconLabelFolder),
      core::database::StoredIconIndex(icons, core::database::kIconEmptyBin),
      &m_window->prompter(), &cause);
  QApplication::restoreOverrideCursor();
  m_window->hideProgress();
  // cause is read only for kFailed; a target in use gets its own message, and any status not
  // listed ends with a beep.
  switch (status) {
    case core::database::ExportStatus::kExported:
      return playSound();
    case core::database::ExportStatus::kTargetInUse:
      return showError(QString::fromLatin1(core::kFileHasBeenOpened));
    case core::database::ExportStatus::kFailed:
      return showOperationFailure(cause);
    default:
      return beep();
  }
}

void ExportCommands::exportToChm() {
  if (!m_window->editor()) return;
  if (!askYesNo(QStringLiteral("Convert the current database to a CHM file, are you sure?"))) {
    return;
  }
  const std::string addOn = core::exchange::ChmAddOnPath();
  if (addOn.empty()) {
    if (askYesNo(QStringLiteral("QVNB2CHM is an add-on designed for Quillvane.\n"
                                "To benefit from its facilities, download it now?"))) {
      core::util::ShellOpen(core::exchange::ChmAddOnPage());
    }
    return;
  }
  // A writable database is saved, tree included, before the copy is made, so the copy the add-on
  // converts has the latest edits; a read-only one is copied as it stands.
  if (!m_window->readOnly()) {
    m_window->commands()->saveDatabase();
    m_window->saveTree();
  }
  // The add-on gets a copy whose path is derived from the database path, not the open file, and
  // that path is its only argument.
  const std::string copy = core::exchange::ChmCopyPath(m_window->path().toStdString());
  const core::Status copied = m_window->session().store().SaveCopyAs(copy);
  if (!copied.ok()) return showOperationFailure(copied);
  if (!core::platform::SpawnDetached({addOn, copy})) {
    showOperationFailure(core::Status::IoError("the add-on could not be started", addOn));
  }
}

void ExportCommands::exportToExeBook() {
  // Needs an editor on a writable database. Unlike the CHM command, it saves nothing and starts
  // the add-on without arguments.
  if (!m_window->editor() || m_window->readOnly()) return;
  const std::string addOn = core::exchange::ExeBookAddOnPath();
  if (addOn.empty()) {
    showInfo(QStringLiteral("The add-on Vellumix, which makes EXE books, is not installed."));
    return;
  }
  if (!core::platform::SpawnDetached({addOn})) {
    showOperationFailure(core::Status::IoError("the add-on could not be started", addOn));
  }
}

core::exchange::RichTextCollection ExportCommands::collectRichText(bool branch) {
  core::exchange::RichTextCollection collection;
  const std::vector<const Node*> items = scope(branch);
  if (items.empty()) return collection;
  saveViews();
  core::exchange::RichTextOptions options;
  options.text_extensions = core::util::TextExtensions();
  // all_items is set for the database scope and cleared for a branch.
  options.all_items = !branch;
  const QFont font = QApplication::font();
  options.text_defaults.font_name = font.family().toStdString();
  // pointSize() is -1 for a font sized in pixels, so the default size is kept at one point or
  // more.
  options.text_defaults.font_size = std::max(font.pointSize(), 1);
  options.progress = gaugeOf(m_window->prompter());
  QApplication::setOverrideCursor(Qt::WaitCursor);
  collection = core::exchange::CollectRichText(m_window->session().store(), items,
                                               m_window->prompter(), options);
  QApplication::restoreOverrideCursor();
  m_window->hideProgress();
  // A cancelled collection stays silent; only a finished one with no text items says so.
  if (collection.items == 0 && !collection.cancelled) {
    showInfo(QStringLiteral("There are no text items to export; nothing was written."));
  }
  return collection;
}

void ExportCommands::exportRichText(bool branch, const QString& given) {
  if (branch ? !canExportBranch() : !canExportDatabase()) return beep();
  QString target = given;
  if (target.isEmpty()) {
    target = saveFileDialog(m_window, QStringLiteral("Save as ..."),
                            QStringLiteral("RTF files|*.rtf;"), QStringLiteral(".rtf"));
    if (target.isEmpty()) return;
  }
  const core::exchange::RichTextCollection collection = collectRichText(branch);
  // When there is nothing to write or the run was cancelled, the method ends here; the empty case
  // already got its message in collectRichText.
  if (collection.items == 0 || collection.cancelled) return;
  bool written = false;
  const core::Status status =
      core::exchange::WriteRichTextCollection(collection, target.toStdString(), &written);
  if (!status.ok()) return showOperationFailure(status);
  // The folder is remembered once the write call succeeds, but the sound also needs written to be
  // set.
  core::util::RememberFolder(target.toStdString());
  if (written) playSound();
}

bool ExportCommands::printTextItems(bool branch, QPrinter* printer) {
  if (!m_window->editor()) return false;
  const core::exchange::RichTextCollection collection = collectRichText(branch);
  if (collection.items == 0 || collection.cancelled) return false;
  QPrinter chosen;
  // With no printer given, the print dialog fills the local one; a refused dialog prints nothing
  // and returns false.
  if (!printer) {
    QPrintDialog dialog(&chosen, m_window);
    dialog.setWindowTitle(QStringLiteral("Print"));
    if (dialog.exec() != QDialog::Accepted) return false;
    printer = &chosen;
  }
  QTextDocument document;
  // The collected document model is turned into a Qt text document, which is then printed in one
  // call under the wait cursor.
  setDocumentFromModel(&document, collection.document);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  document.print(printer);
  QApplication::restoreOverrideCursor();
  return true;
}

void ExportCommands::exportHtml(bool branch, const QString& given) {
  if (branch ? !canExportBranch() : !canExportDatabase()) return beep();
  QString folder = given;
  if (folder.isEmpty()) {
    folder = browseForFolder(m_window, branch ? QStringLiteral("Export the selected branch to HTML")
                                              : QStringLiteral("Export whole database to HTML"));
    if (folder.isEmpty()) return;
  }
  saveViews();
  core::exchange::HtmlExportOptions options;
  options.text_extensions = core::util::TextExtensions();
  options.legacy_code_page = core::util::LegacyCodePage();
  options.progress = gaugeOf(m_window->prompter());
  core::exchange::HtmlExporter exporter(m_window->session().store(), m_window->session().tree(),
                                        options);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The branch export starts at the selected node; the database export also takes the window's
  // file title.
  const core::exchange::HtmlExportReport report =
      branch ? exporter.ExportBranch(*m_window->selectedNode(), folder.toStdString())
             : exporter.ExportDatabase(folder.toStdString(), m_window->fileTitle().toStdString());
  QApplication::restoreOverrideCursor();
  m_window->hideProgress();
  if (!report.failure.ok()) return showOperationFailure(report.failure);
  if (report.cancelled) return beep();
  // The folder is remembered after any export that neither failed nor was cancelled, even when
  // some items were left out.
  core::util::RememberFolder(folder.toStdString());
  if (!report.skipped.empty()) {
    QStringList names;
    for (const std::string& name : report.skipped) names << QString::fromStdString(name);
    showInfo(QStringLiteral("The content of these items was left out:\n") +
             names.join(QLatin1Char('\n')));
    return;
  }
  playSound();
}

}  // namespace ui
