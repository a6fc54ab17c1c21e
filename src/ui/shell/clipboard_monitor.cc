// clipboard_monitor.cc

#include "ui/shell/clipboard_monitor.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QMenu>
#include <QMimeData>
#include <QTextEdit>

#include "ui/editors/rich_text_editor.h"
#include "ui/window/common_dialogs.h"
#include "ui/window/database_window.h"
#include "ui/window/tree_commands.h"
#include "ui/window/viewer_host.h"

namespace ui {

ClipboardMonitor::ClipboardMonitor(ActiveWindowFn activeWindow, QWidget* menuParent)
    : QObject(menuParent), m_activeWindow(std::move(activeWindow)) {
  m_pasteMenu = new QMenu(menuParent);
  m_pasteMenu->setObjectName(QStringLiteral("pmPaste"));
  const char* captions[] = {"Paste at &Caret", "Paste &Before Text", "Paste &After Text",
                            "Paste as New &Sibling Item", "Paste as New C&hild Item"};
  for (int i = kAtCaret; i <= kAsChildItem; ++i) {
    QAction* item = m_pasteMenu->addAction(QString::fromLatin1(captions[i]));
    item->setObjectName(QStringLiteral("Paste%1").arg(i));
    connect(item, &QAction::triggered, this, [this, i] { paste(static_cast<PasteWhere>(i)); });
  }
  m_pasteMenu->addSeparator();
  m_pasteMenu->addAction(QStringLiteral("Ca&ncel"));
  connect(m_pasteMenu, &QMenu::aboutToShow, this, &ClipboardMonitor::updatePasteMenu);
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
          &ClipboardMonitor::clipboardChanged);
}

void ClipboardMonitor::toggle() {
  if (!m_on && !m_activeWindow()) {
    emit stateChanged(false);
    return beep();
  }
  m_on = !m_on;
  emit stateChanged(m_on);
}

void ClipboardMonitor::turnOff() {
  if (!m_on) return;
  m_on = false;
  emit stateChanged(false);
}

namespace {

// The clipboard's text; empty when it holds none or only blanks, which
// offer nothing to paste.
QString clipboardText() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (!data || !data->hasText()) return {};
  const QString text = data->text();
  return text.trimmed().isEmpty() ? QString() : text;
}

}  // namespace

void ClipboardMonitor::clipboardChanged() {
  if (!m_on || clipboardText().isEmpty()) return;
  m_pasteMenu->popup(QCursor::pos());
}

QTextEdit* ClipboardMonitor::textTarget(DatabaseWindow* window) const {
  if (!window || window->readOnly()) return nullptr;
  // A text field of the window that has the focus (the note, or the
  // editor itself) takes the text; else the text item's editor shown.
  if (auto* focused = qobject_cast<QTextEdit*>(QApplication::focusWidget())) {
    if (window->isAncestorOf(focused) && !focused->isReadOnly()) return focused;
  }
  RichTextEditor* editor = window->viewers()->currentEditor();
  if (editor && !editor->editor()->isReadOnly()) return editor->editor();
  return nullptr;
}

void ClipboardMonitor::updatePasteMenu() {
  DatabaseWindow* window = m_activeWindow();
  const QList<QAction*> items = m_pasteMenu->actions();
  // Chosen as the menu opens: the menu itself then holds the keyboard.
  m_target = textTarget(window);
  const bool text = !clipboardText().isEmpty();
  const bool writable = window && !window->readOnly();
  for (int i = kAtCaret; i <= kAfterText; ++i) items[i]->setEnabled(text && m_target);
  items[kAsSiblingItem]->setEnabled(text && writable);
  items[kAsChildItem]->setEnabled(text && writable && window->selectedNode());
}

void ClipboardMonitor::paste(PasteWhere where) {
  DatabaseWindow* window = m_activeWindow();
  if (!window) return beep();
  if (window->readOnly()) return;
  const QString text = clipboardText();
  if (text.isEmpty()) return beep();
  QTextEdit* edit = m_target ? m_target.data() : textTarget(window);
  if (edit && !window->isAncestorOf(edit)) edit = nullptr;
  RichTextEditor* editor = window->viewers()->currentEditor();
  // The text item's editor pastes through its own command (its undo name,
  // its protected text); any other text field through its own paste.
  auto pasteInto = [editor](QTextEdit* target) {
    if (editor && editor->editor() == target) {
      editor->paste();
    } else {
      target->paste();
    }
  };
  switch (where) {
    case kAtCaret:
      if (!edit) return beep();
      pasteInto(edit);
      return;
    case kBeforeText:
    case kAfterText: {
      if (!edit) return beep();
      edit->setFocus();
      QTextCursor cursor(edit->document());
      if (where == kBeforeText) {
        // A line of its own above the text: the pasted text stands there.
        cursor.movePosition(QTextCursor::Start);
        cursor.insertBlock();
        cursor.movePosition(QTextCursor::Start);
      } else {
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock();
      }
      edit->setTextCursor(cursor);
      pasteInto(edit);
      playSound();
      return;
    }
    case kAsSiblingItem:
    case kAsChildItem: {
      if (where == kAsChildItem && !window->selectedNode()) return beep();
      // The text is not blank, so the item takes its first line as title.
      if (!window->commands()->addTextItem(text, where == kAsChildItem)) {
        beep();
      } else {
        playSound();
      }
      return;
    }
  }
}

}  // namespace ui
