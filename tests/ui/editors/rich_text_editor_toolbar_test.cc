// The rich text editor's toolbar and mouse as a desktop user meets them:
// the buttons leave the keyboard focus in the text, Ctrl+B/I/U format, the
// font boxes follow the caret and format the target, addresses are shown
// as links (without being stored as such) and open with Ctrl+click, and a
// drag across words selects whole words.

#include <QApplication>
#include <QComboBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolBar>
#include <QWindow>

#include <map>
#include <memory>

#include "core/platform/shell.h"
#include "core/storage/store.h"
#include "support/fake_shell.h"
#include "support/scripted_prompter.h"
#include "ui/editors/editor_host.h"
#include "ui/editors/editor_test_database.h"
#include "ui/editors/rich_text_editor.h"

namespace {

class FakeHost : public ui::EditorHost {
 public:
  std::map<int64_t, std::string> titles;
  std::string path;
  std::optional<std::string> titleOfItem(int64_t id) override {
    auto it = titles.find(id);
    if (it == titles.end()) return std::nullopt;
    return it->second;
  }
  bool selectItem(int64_t) override { return false; }
  std::string databasePath() override { return path; }
  bool readOnly() override { return false; }
};

bool BoldAt(const QTextDocument* document, int position) {
  QTextCursor c(const_cast<QTextDocument*>(document));
  c.setPosition(position);
  c.setPosition(position + 1, QTextCursor::KeepAnchor);
  return c.charFormat().fontWeight() >= QFont::Bold;
}

}  // namespace

class RichTextEditorToolbarTest : public QObject, public testing_editors::EditorFixture<FakeHost> {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(setUpDatabase()); }
  void cleanup() {
    m_window.reset();
    tearDownDatabase();
  }
  void boldButtonClick_leavesFocusInTextAndTypesBold();
  void styleKeys_toggleBoldItalicUnderline();
  void fontBoxes_followCaretAndFormatTarget();
  void detectedAddresses_areShownNotStoredAndOpenWithCtrlClick();
  void dragAcrossWords_selectsWholeWords();
  void findCommand_opensDialogWithFocusInItsField();

 private:
  // The editor shown and active inside a window that takes the focus on a
  // click, as the database window does; the focus in its text.
  std::unique_ptr<ui::RichTextEditor> shown(int32_t record) {
    auto form = open(record);
    m_window = std::make_unique<QWidget>();
    m_window->setFocusPolicy(Qt::StrongFocus);
    form->setParent(m_window.get());
    m_window->resize(800, 500);
    form->resize(800, 500);
    form->show();
    m_window->show();
    m_window->activateWindow();
    if (!QTest::qWaitForWindowActive(m_window.get())) return nullptr;
    form->editor()->setFocus();
    return form;
  }
  std::unique_ptr<QWidget> m_window;
};

void RichTextEditorToolbarTest::boldButtonClick_leavesFocusInTextAndTypesBold() {
  auto form = shown(addItem("Focus"));
  QVERIFY(form);
  QTest::keyClicks(form->editor(), QStringLiteral("plain "));
  QToolBar* toolbar = form->findChild<QToolBar*>();
  for (const char* name : {"btBold", "btBullet"}) {
    QWidget* button = toolbar->widgetForAction(form->action(name));
    QVERIFY(button);
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
  }
  // A click on a part that takes no focus would give it to the nearest
  // parent that does: the form, which hands it to the text.
  QCOMPARE(form->focusProxy(), form->editor());
  QVERIFY(form->focusPolicy() & Qt::ClickFocus);
  // Clicked through the window, as the desktop delivers a click.
  QWidget* bold = toolbar->widgetForAction(form->action("btBold"));
  const QPoint at = bold->mapTo(m_window.get(), bold->rect().center());
  QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, at);
  QCOMPARE(QApplication::focusWidget(), form->editor());
  // Typed the way a user types: into whatever has the focus.
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("bold"));
  QCOMPARE(form->editor()->toPlainText(), QStringLiteral("plain bold"));
  QVERIFY(!BoldAt(form->editor()->document(), 1));
  QVERIFY(BoldAt(form->editor()->document(), 7));
}

void RichTextEditorToolbarTest::styleKeys_toggleBoldItalicUnderline() {
  auto form = shown(addItem("Keys"));
  QVERIFY(form);
  QTextEdit* edit = form->editor();
  QTest::keyClicks(edit, QStringLiteral("a "));
  QTest::keySequence(edit, QKeySequence::Bold);
  QTest::keySequence(edit, QKeySequence::Italic);
  QTest::keySequence(edit, QKeySequence::Underline);
  QTest::keyClicks(edit, QStringLiteral("b"));
  // At the end of the word only what is typed next changes.
  QTest::keySequence(edit, QKeySequence::Bold);
  QTest::keyClicks(edit, QStringLiteral(" c"));
  QCOMPARE(edit->toPlainText(), QStringLiteral("a b c"));
  QVERIFY(!BoldAt(edit->document(), 0));
  QTextCursor c(edit->document());
  c.setPosition(2);
  c.setPosition(3, QTextCursor::KeepAnchor);
  QVERIFY(c.charFormat().fontWeight() >= QFont::Bold);
  QVERIFY(c.charFormat().fontItalic());
  QVERIFY(c.charFormat().fontUnderline());
  c.setPosition(4);
  c.setPosition(5, QTextCursor::KeepAnchor);
  QVERIFY(c.charFormat().fontWeight() < QFont::Bold);
  QVERIFY(c.charFormat().fontItalic());
}

void RichTextEditorToolbarTest::fontBoxes_followCaretAndFormatTarget() {
  const int32_t rec = addItem(
      "Fonts", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil DejaVu Sans;}{\\f1\\fnil No Such Font Here;}}"
               "\\pard\\f0\\fs28 large \\f1\\fs16 small\\par}");
  auto form = shown(rec);
  QVERIFY(form);
  auto* name = form->findChild<QFontComboBox*>(QStringLiteral("cbFontName"));
  auto* size = form->findChild<QComboBox*>(QStringLiteral("cbFontSize"));
  QVERIFY(name && size);
  QTextCursor c = form->editor()->textCursor();
  c.setPosition(2);
  form->editor()->setTextCursor(c);
  QCOMPARE(size->currentText(), QStringLiteral("14"));
  c.setPosition(9);
  form->editor()->setTextCursor(c);
  QCOMPARE(size->currentText(), QStringLiteral("8"));
  QCOMPARE(name->currentText(), QStringLiteral("No Such Font Here"));

  // A size typed into its box and Enter: the word at the caret takes it and
  // the focus goes back to the text.
  QTest::mouseClick(size->lineEdit(), Qt::LeftButton);
  size->lineEdit()->selectAll();
  QTest::keyClicks(size->lineEdit(), QStringLiteral("11"));
  QTest::keyClick(size->lineEdit(), Qt::Key_Return);
  QCOMPARE(QApplication::focusWidget(), form->editor());
  c.setPosition(8);
  c.setPosition(9, QTextCursor::KeepAnchor);
  QCOMPARE(c.charFormat().fontPointSize(), 11.0);
  // A name from the box's list.
  const QString family = name->itemText(0);
  emit name->textActivated(family);
  QCOMPARE(c.charFormat().fontFamilies().toStringList().value(0), family);
}

void RichTextEditorToolbarTest::detectedAddresses_areShownNotStoredAndOpenWithCtrlClick() {
  testing_support::FakeShell shell;
  core::platform::Shell* previous = core::platform::SetCurrentShell(&shell);
  const int32_t rec = addItem("Links");
  {
    auto form = shown(rec);
    QVERIFY(form);
    form->setUrlDetection(true);
    QTest::keyClicks(form->editor(), QStringLiteral("see www.example.org, mail mailto:a@b.org now"));
    QTRY_VERIFY(!form->editor()->document()->begin().layout()->formats().isEmpty());
    QCOMPARE(form->detectedUrlAt(6), QStringLiteral("http://www.example.org"));
    QCOMPARE(form->detectedUrlAt(22), QString());  // the comma ends it
    QCOMPARE(form->detectedUrlAt(30), QStringLiteral("mailto:a@b.org"));
    QCOMPARE(form->detectedUrlAt(1), QString());

    QTextCursor at(form->editor()->document());
    at.setPosition(8);
    const QPoint point = form->editor()->cursorRect(at).center();
    QTest::mouseClick(form->editor()->viewport(), Qt::LeftButton, {}, point);
    QVERIFY(shell.calls.empty());
    QTest::mouseClick(form->editor()->viewport(), Qt::LeftButton, Qt::ControlModifier, point);
    QCOMPARE(shell.calls.size(), size_t{1});
    QCOMPARE(shell.calls[0].args.at(0), std::string("http://www.example.org"));
    form->commit();

    form->setUrlDetection(false);
    QCOMPARE(form->detectedUrlAt(6), QString());
  }
  core::platform::SetCurrentShell(previous);
  const std::string rtf = stored(rec);
  QVERIFY2(rtf.find("\\ul") == std::string::npos, rtf.c_str());
  QVERIFY(rtf.find("www.example.org") != std::string::npos);
}

void RichTextEditorToolbarTest::dragAcrossWords_selectsWholeWords() {
  auto form = shown(addItem("Words"));
  QVERIFY(form);
  QTextEdit* edit = form->editor();
  QTest::keyClicks(edit, QStringLiteral("alpha beta gamma"));
  auto pointAt = [edit](int pos) {
    QTextCursor c(edit->document());
    c.setPosition(pos);
    return edit->cursorRect(c).center();
  };
  struct Case {
    bool wordSelect;
    int from, to;
    QString selected;
  } cases[] = {
      {true, 2, 8, QStringLiteral("alpha beta")},   // "ph|a" to "be|ta"
      {true, 2, 4, QStringLiteral("ph")},           // within one word
      {false, 2, 8, QStringLiteral("pha be")},
  };
  for (const Case& k : cases) {
    form->setWordSelection(k.wordSelect);
    // No selection left from the case before: a press inside one drags it.
    edit->setTextCursor(QTextCursor(edit->document()));
    QTest::mousePress(edit->viewport(), Qt::LeftButton, {}, pointAt(k.from));
    QMouseEvent move(QEvent::MouseMove, pointAt(k.to), edit->viewport()->mapToGlobal(pointAt(k.to)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit->viewport(), &move);
    QTest::mouseRelease(edit->viewport(), Qt::LeftButton, {}, pointAt(k.to));
    QCOMPARE(edit->textCursor().selectedText(), k.selected);
  }
}

// What the main window's Ctrl+F runs: the find dialog, seeded with the
// selection, the focus in its field ready for typing.
void RichTextEditorToolbarTest::findCommand_opensDialogWithFocusInItsField() {
  auto form = shown(addItem("Find"));
  QVERIFY(form);
  QTest::keyClicks(form->editor(), QStringLiteral("needle in hay"));
  QTextCursor c(form->editor()->document());
  c.setPosition(6, QTextCursor::KeepAnchor);
  form->editor()->setTextCursor(c);
  form->action("btFind")->trigger();
  ui::FindReplaceDialog* dialog = form->findDialog();
  QVERIFY(dialog && dialog->isVisible());
  // The dialog's own focus (which window is active is the desktop's choice).
  auto* field = qobject_cast<QLineEdit*>(dialog->focusWidget());
  QVERIFY(field);
  QCOMPARE(field->text(), QStringLiteral("needle"));
  QCOMPARE(field->selectedText(), QStringLiteral("needle"));
}

QTEST_MAIN(RichTextEditorToolbarTest)
#include "rich_text_editor_toolbar_test.moc"
