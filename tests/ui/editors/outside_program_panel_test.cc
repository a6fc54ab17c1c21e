// The "cannot be opened" panel: items handed to outside programs through
// the private temporary folder, and changes made there brought back when
// the selection moves on.

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "core/storage/store.h"
#include "core/util/files.h"
#include "core/window/viewing_protocol.h"
#include "support/fake_shell.h"
#include "support/scripted_prompter.h"
#include "ui/editors/outside_program_panel.h"
#include "ui/support/private_home.h"

using core::storage::Store;

// Tests the panel shown for an item the application cannot display itself, whose content is
// written to a file in a private temporary folder and handed to an outside program through a fake
// shell that records each call. Each test starts from a fresh store, with the temporary, registry,
// documents and home locations pointed into a temporary directory. The viewing protocol sits
// between store and panel, and asking it whether the selection may leave for another record brings
// an edited file back into the store. The shell swapped in by init is restored in cleanup, after
// the panel and protocol are gone.
class OutsideProgramPanelTest : public QObject, public testing_ui::PrivateHome {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void associatedProgram_getsTempFileAndChangesComeBack();
  void noAssociation_disablesTheButtonAndSaysSo();
  void programsMenu_startsTheDesktopTextEditorWithTheFile();

 private:
  int32_t addItem(std::string_view content, std::string_view extension);

  // Root of every path the tests use; cleanup destroys it last, so the database file and temporary
  // folder go with it.
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<Store> m_store;
  testing_support::ScriptedPrompter m_prompter;
  testing_support::FakeShell m_shell;
  // The shell that was current before init installed m_shell, put back in cleanup.
  core::platform::Shell* m_oldShell = nullptr;
  std::unique_ptr<core::window::ViewingProtocol> m_viewing;
  std::unique_ptr<ui::OutsideProgramPanel> m_panel;
};

void OutsideProgramPanelTest::init() {
  m_dir = std::make_unique<QTemporaryDir>();
  QDir(m_dir->path()).mkdir(QStringLiteral("tmp"));
  QDir(m_dir->path()).mkdir(QStringLiteral("data"));
  // Only the owner may read, write or enter the temporary folder that receives the handed-out
  // files.
  QFile::setPermissions(m_dir->filePath(QStringLiteral("tmp")),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // These variables point the temporary folder, registry file, documents folder and home into the
  // test directory.
  qputenv("QV_TEMP_DIR", m_dir->filePath(QStringLiteral("tmp")).toUtf8());
  qputenv("QV_REGISTRY_FILE", m_dir->filePath(QStringLiteral("registry")).toUtf8());
  qputenv("XDG_DOCUMENTS_DIR", m_dir->filePath(QStringLiteral("data")).toUtf8());
  qputenv("HOME", m_dir->path().toUtf8());
  m_store = std::make_unique<Store>();
  QVERIFY(m_store->Create(m_dir->filePath(QStringLiteral("db.qvnb")).toStdString(),
                          Store::Mode::kCreate)
              .ok());
  // Init runs before each test function on the same test object, so the prompter and shell are
  // replaced to drop what the previous test recorded.
  m_prompter = testing_support::ScriptedPrompter();
  m_shell = testing_support::FakeShell();
  m_oldShell = core::platform::SetCurrentShell(&m_shell);
  m_viewing = std::make_unique<core::window::ViewingProtocol>(*m_store, m_prompter);
  // The protocol and panel hold references to the store and prompter, so they are built after them
  // and destroyed before them.
  m_panel = std::make_unique<ui::OutsideProgramPanel>(*m_viewing, *m_store, m_prompter);
}

void OutsideProgramPanelTest::cleanup() {
  // Reverse of init: panel and protocol go before the shell is restored and before the store they
  // refer to is destroyed.
  m_panel.reset();
  m_viewing.reset();
  core::platform::SetCurrentShell(m_oldShell);
  m_store.reset();
  m_dir.reset();
}

int32_t OutsideProgramPanelTest::addItem(std::string_view content, std::string_view extension) {
  core::storage::ItemRecord r;
  // Zero reports a failed append; otherwise the record's own offset identifies it.
  if (!m_store->AppendItemWithContent(content, extension, &r).ok()) return 0;
  // The item shown, as the window's selection makes it.
  m_viewing->ShowRecord(r.own_offset());
  return r.own_offset();
}

void OutsideProgramPanelTest::associatedProgram_getsTempFileAndChangesComeBack() {
  m_shell.default_apps[".zip"] = "archiver.desktop";
  const int32_t rec = addItem("PK-bytes", ".zip");
  m_panel->showFor("Backup", ".zip", "db");
  QCOMPARE(m_panel->label()->text(), QStringLiteral("'Backup.zip' cannot be opened in Quillvane."));
  QVERIFY(m_panel->associatedButton()->isEnabled());
  QVERIFY(m_panel->isEnabled());

  // With a default program, viewing writes the item to a temporary file and asks the shell to open
  // it, passing the file path as the first argument.
  m_panel->viewData();
  QCOMPARE(m_shell.calls.size(), size_t{1});
  QCOMPARE(m_shell.calls[0].action, std::string("open"));
  const std::string file = m_shell.calls[0].args[0];
  QCOMPARE(core::util::FileToString(file), std::string("PK-bytes"));

  // The outside program saves its change; the selection then moves on.
  QVERIFY(core::util::StringToFile("PK-changed", file));
  const int32_t next = addItem("x", ".txt");
  // Asking to leave for the newly added item is what reads the edited file back into the first
  // record.
  QVERIFY(m_viewing->CanLeaveFor(next));
  core::storage::ItemRecord r;
  std::string content;
  r = m_store->ReadItemRecord(rec).value_or(core::storage::ItemRecord());
  QVERIFY(m_store->ReadContent(r, &content, true));
  QCOMPARE(content, std::string("PK-changed"));
}

void OutsideProgramPanelTest::noAssociation_disablesTheButtonAndSaysSo() {
  addItem("slides", ".ppt");
  m_panel->showFor("Talk", ".ppt", "db");
  // With no default program for .ppt, only the button for naming a program stays usable, and the
  // reason goes to the hint label rather than a message.
  QVERIFY(!m_panel->associatedButton()->isEnabled());
  QVERIFY(m_panel->specifiedButton()->isEnabled());
  QVERIFY(m_prompter.informed.empty());
  QCOMPARE(m_panel->hintLabel()->text(), QString::fromLatin1(core::window::kNoAssociatedProgram));
  m_panel->viewData();
  QVERIFY(m_shell.calls.empty());
}

void OutsideProgramPanelTest::programsMenu_startsTheDesktopTextEditorWithTheFile() {
  // Only .txt has a registered program; the menu entry uses it for this .cfg item.
  m_shell.programs[".txt"] = {"", "/usr/bin/texteditor"};
  addItem("notes", ".cfg");
  m_panel->showFor("Conf", ".cfg", "db");
  QMenu* menu = m_panel->programsMenu();
  QVERIFY(menu->actions().size() >= 6);
  // The entry is matched with and without the accelerator ampersand, as the second call shows.
  m_panel->runProgramEntry(QStringLiteral("Open With &Notepad"));
  QCOMPARE(m_shell.calls.back().action, std::string("start"));
  QCOMPARE(m_shell.calls.back().args[0], std::string("/usr/bin/texteditor"));
  const std::string file = m_shell.calls.back().args[1];
  QCOMPARE(core::util::FileToString(file), std::string("notes"));
  // A second time the file already written is handed over unchanged.
  QVERIFY(core::util::StringToFile("edited", file));
  // The second run leaves the already written file as it is, so the edit survives.
  m_panel->runProgramEntry(QStringLiteral("Open With Notepad"));
  QCOMPARE(core::util::FileToString(file), std::string("edited"));
}

QTEST_MAIN(OutsideProgramPanelTest)
#include "outside_program_panel_test.moc"
