// transfer_window_test.cc
//
// Bringing material in and taking it out as a user does: a folder through
// the "Import Folder" wizard (with its folder check, type choice and child
// placement), then the new branch exported to a text file, to web pages
// and printed to a PDF file. Imports are refused in read-only mode.

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "ui/shell/main_window.h"
#include "ui/support/main_window_steps.h"
#include "ui/window/database_window.h"
#include "ui/window/database_window_menus.h"
#include "ui/window/export_commands.h"
#include "ui/window/import_commands.h"
#include "ui/window/import_folder_wizard.h"

using testing_ui::findNode;

namespace {

// The parent folders are made first, so a nested path such as photos/old/notes.rtf can be written
// in one call. On failure, QVERIFY returns only from this helper, and the test goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Returns an empty array when the file cannot be opened, so a missing output fails the later
// startsWith or contains checks instead of stopping the test.
QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lists the direct children's titles in tree order; the tests compare whole sequences, so order
// counts.
QStringList childTitles(const core::database::TreeNode* node) {
  QStringList titles;
  for (const auto& child : node->children) titles << QString::fromStdString(child->title);
  return titles;
}

}  // namespace

class TransferWindowTest : public testing_ui::MainWindowTestCase {
  Q_OBJECT

 private:
  // Copies the shipped sample database from the build data folder into the home folder under the
  // given name. Each test then works on its own file, and the sample itself is never written.
  // Returns nullptr when the copy fails, and every caller checks that with QVERIFY.
  ui::DatabaseWindow* openSample(const QString& name) {
    const QString path = QDir::homePath() + QLatin1Char('/') + name;
    // QFile::copy does not overwrite an existing file, so a copy left by an earlier run is removed
    // first.
    QFile::remove(path);
    if (!QFile::copy(qEnvironmentVariable("QV_BINARY_DIR") + QStringLiteral("/data/sample.qvnb"),
                     path)) {
      return nullptr;
    }
    // QFile::copy carries over the source's permissions, so owner read and write are set again to
    // let the database be opened for writing.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return testing_ui::openDatabase(main_.get(), path);
  }

 private slots:
  // The source tree has three levels: a text file, an HTML file with a dotted name and uppercase
  // extension, a PNG that is not of the chosen types, and an RTF two folders deep.
  void folderWizardImportsThenTheBranchIsExported() {
    const QString source = QDir::homePath() + QStringLiteral("/notes");
    writeFile(source + QStringLiteral("/Plan.txt"), "Dig the beds in March.");
    writeFile(source + QStringLiteral("/Report.final.HTML"), "<p>Harvest report</p>");
    writeFile(source + QStringLiteral("/photos/leaf.png"), "not really a picture");
    writeFile(source + QStringLiteral("/photos/old/notes.rtf"),
              "{\\rtf1\\ansi {\\b Seeds} to order}");
    // Selecting Projects makes it the item under which the imported folder is placed as a child.
    ui::DatabaseWindow* form = openSample(QStringLiteral("import.qvnb"));
    QVERIFY(form);
    core::database::TreeNode* projects = findNode(form, "Projects");
    form->selectNode(projects);

    // Finish with a folder that does not exist is refused with a message;
    // with the real folder, text and web pages only, as a child item.
    driver_->expectDialog(
        QStringLiteral("ImportFolderWizard"),
        [source](QDialog* d) {
          auto* wizard = static_cast<ui::ImportFolderWizard*>(d);
          wizard->setFolder(source + QStringLiteral("-missing"));
          // The size label is filled even for a folder that does not exist; the refusal comes only
          // at Finish.
          QVERIFY(wizard->sizeLabel()->text().startsWith(QStringLiteral("Total size: ")));
          wizard->next();
          wizard->findChild<QCheckBox*>(QStringLiteral("cbText"))->setChecked(true);
          wizard->findChild<QCheckBox*>(QStringLiteral("cbWeb"))->setChecked(true);
          // Ticking a type unticks "All".
          QVERIFY(!wizard->findChild<QCheckBox*>(QStringLiteral("cbAll"))->isChecked());
          wizard->next();
          wizard->findChild<QRadioButton*>(QStringLiteral("rbChild"))->setChecked(true);
          // Finishing with the missing folder must leave the wizard open so the folder can be
          // corrected.
          wizard->button(QWizard::FinishButton)->click();
          QVERIFY(wizard->isVisible());
          // Two back steps return to the folder page. The type and placement choices stay set, so
          // two next steps reach Finish again with the same options.
          wizard->back();
          wizard->back();
          wizard->setFolder(source);
          wizard->next();
          wizard->next();
          wizard->button(QWizard::FinishButton)->click();
        },
        false);
    // The wizard handler and the message expectation are both registered before the trigger that
    // shows them.
    driver_->expectMessage();  // "Folder does not exist."
    form->menus()->action(QStringLiteral("ImportFolder"))->trigger();
    // Waits until the driver has dealt with every expected dialog and message.
    QTRY_VERIFY(driver_->idle());
    QCOMPARE(driver_->messages, QStringList{QStringLiteral("Folder does not exist.")});

    core::database::TreeNode* notes = findNode(form, "notes");
    QVERIFY(notes);
    QCOMPARE(notes->ParentNode(), projects);
    QCOMPARE(form->selectedNode(), notes);
    // Files first, sorted; the picture is not of the chosen types, but its
    // folder is still made.
    QCOMPARE(childTitles(notes), (QStringList{QStringLiteral("Plan"), QStringLiteral("Report.final"),
                                              QStringLiteral("photos")}));
    // The second child is Report.final: only the last extension is dropped from the title, and the
    // stored extension is checked as .htm, not the file's uppercase .HTML.
    const auto report = form->recordOf(*notes->children[1]);
    QVERIFY(report);
    QCOMPARE(report->extension(), std::string(".htm"));
    // The photos folder holds only old, since the PNG was skipped; old holds the RTF under the
    // title notes.
    QCOMPARE(childTitles(notes->children[2].get()), QStringList{QStringLiteral("old")});
    QCOMPARE(childTitles(notes->children[2]->children[0].get()), QStringList{QStringLiteral("notes")});
    QCOMPARE(feedback_->count(QStringLiteral("done.wav")), 1);

    // The branch as one text file, through the save dialog.
    const QString text = QDir::homePath() + QStringLiteral("/notes.txt");
    driver_->expectDialog(QStringLiteral("SaveDialog"), [text](QDialog* d) {
      d->findChild<QLineEdit*>()->setText(text);
    });
    // Emitting aboutToShow lets the menu update which of its actions are enabled, and the
    // isEnabled check depends on that.
    form->menus()->exportMenu()->aboutToShow();
    QAction* exportText = form->menus()->action(QStringLiteral("ExportBranchText"));
    QVERIFY(exportText->isEnabled());
    exportText->trigger();
    QTRY_VERIFY(driver_->idle());
    const QString written = QString::fromUtf8(readFile(text));
    // Plan is the first child, so the text file starts with it. The RTF item must come out as its
    // plain words, without control codes.
    QVERIFY2(written.startsWith(QStringLiteral("Plan")), qPrintable(written));
    for (const char* part : {"Dig the beds in March.", "Harvest report", "Seeds to order"}) {
      QVERIFY2(written.contains(QString::fromLatin1(part)), part);
    }

    // The branch as web pages: the index links the pages.
    const QString site = QDir::homePath() + QStringLiteral("/site");
    // Called directly, without a dialog, with site as the output folder.
    form->exportCommands()->exportHtml(true, site);
    const QString index = QString::fromUtf8(readFile(site + QStringLiteral("/index.html")));
    QVERIFY(index.contains(QStringLiteral("Plan")));
    QVERIFY(index.contains(QStringLiteral(".html\"")));

    // Printed to a PDF file.
    const QString pdf = QDir::homePath() + QStringLiteral("/notes.pdf");
    QPrinter printer(QPrinter::HighResolution);
    // PdfFormat sends the printout to the output file rather than to a printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QVERIFY(form->exportCommands()->printTextItems(true, &printer));
    const QByteArray printed = readFile(pdf);
    QVERIFY(printed.startsWith("%PDF"));
    // A file of over 500 bytes shows pages were written, not just a PDF header.
    QVERIFY(printed.size() > 500);

    testing_ui::closeAndCheck(main_.get(), form);
  }

  void anotherDatabaseIsImportedBelowANewTopItem() {
    ui::DatabaseWindow* form = openSample(QStringLiteral("target.qvnb"));
    QVERIFY(form);
    const QString source = QDir::homePath() + QStringLiteral("/Garden archive.qvnb");
    QFile::remove(source);
    QVERIFY(QFile::copy(qEnvironmentVariable("QV_BINARY_DIR") + QStringLiteral("/data/sample.qvnb"),
                        source));
    QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner);
    // The node count taken before the failed import shows that the refused file added nothing.
    const size_t before = form->session().tree().size();

    driver_->expectMessage();  // the missing file
    // A path that does not exist gives a message and must leave the tree unchanged.
    form->importCommands()->importDatabaseFile(QDir::homePath() + QStringLiteral("/none.qvnb"));
    QTRY_VERIFY(driver_->idle());
    QVERIFY(driver_->messages.value(0).contains(QStringLiteral("does not exist")));
    QCOMPARE(form->session().tree().size(), before);

    form->importCommands()->importDatabaseFile(source);
    // The new top item takes its title from the source file name without its extension.
    core::database::TreeNode* added = findNode(form, "Garden archive");
    QVERIFY(added);
    QCOMPARE(form->selectedNode(), added);
    // The source's own items, without its custom categories.
    QCOMPARE(childTitles(added), (QStringList{QStringLiteral("Welcome to Quillvane"),
                                              QStringLiteral("Projects"), QStringLiteral("Links")}));
    testing_ui::closeAndCheck(main_.get(), form);
  }

  void importsAreRefusedInReadOnlyMode() {
    ui::DatabaseWindow* form = openSample(QStringLiteral("readonly.qvnb"));
    QVERIFY(form);
    form->setReadOnly(true);
    QMenu* menu = form->menus()->importMenu();
    // Refreshes the enabled state of the import actions before they are checked.
    menu->aboutToShow();
    for (QAction* action : menu->actions()) {
      // Separators are skipped; each real action's text serves as the failure message.
      if (!action->isSeparator()) QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
    }
    const size_t before = form->session().tree().size();
    // Calling the command directly, past the disabled menu, must still be refused, with one beep
    // and no new items.
    form->importCommands()->importFiles(ui::ImportCommands::FileFilter::kAll,
                                        {QDir::homePath() + QStringLiteral("/notes/Plan.txt")});
    QCOMPARE(form->session().tree().size(), before);
    QCOMPARE(feedback_->count(QStringLiteral("beep")), 1);
    form->setReadOnly(false);
    testing_ui::closeAndCheck(main_.get(), form);
  }
};

QTEST_MAIN(TransferWindowTest)
#include "transfer_window_test.moc"
