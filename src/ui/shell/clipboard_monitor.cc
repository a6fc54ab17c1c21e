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
  const char* captions[] = {"Paste at Caret", "Paste Before Text", "Paste After Text",
                            "Paste as New Sibling Item", "Paste as New Child Item"};
  for (int i = kAtCaret; i <= kAsChildItem; ++i) {
    QAction* item = m_pasteMenu->addAction(QString::fromLatin1(captions[i]));
    item->setObjectName(QStringLiteral("Paste%1").arg(i));
    connect(item, &QAction::triggered, this, [this, i] { paste(static_cast<PasteWhere>(i)); });
  }
  m_pasteMenu->addSeparator();
  m_pasteMenu->addAction(QStringLiteral("Cancel"));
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

void ClipboardMonitor::clipboardChanged() {
  if (!m_on) return;
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (!data || !data->hasText() || data->text().isEmpty()) return;
  m_pasteMenu->popup(QCursor::pos());
}

void ClipboardMonitor::updatePasteMenu() {
  DatabaseWindow* window = m_activeWindow();
  const QList<QAction*> items = m_pasteMenu->actions();
  const bool editor = window && window->viewers()->currentEditor();
  for (int i = kAtCaret; i <= kAfterText; ++i) items[i]->setEnabled(editor);
  items[kAsSiblingItem]->setEnabled(window != nullptr);
  items[kAsChildItem]->setEnabled(window && window->selectedNode());
}

void ClipboardMonitor::paste(PasteWhere where) {
  DatabaseWindow* window = m_activeWindow();
  if (!window) return beep();
  RichTextEditor* editor = window->viewers()->currentEditor();
  if (window->readOnly()) return;
  switch (where) {
    case kAtCaret:
      if (editor) editor->paste();
      return;
    case kBeforeText:
    case kAfterText: {
      if (!editor) return;
      QTextEdit* edit = editor->editor();
      edit->setFocus();
      QTextCursor cursor(edit->document());
      if (where == kBeforeText) {
        cursor.movePosition(QTextCursor::Start);
        cursor.insertBlock();
        cursor.movePosition(QTextCursor::Start);
        cursor.movePosition(QTextCursor::NextBlock);
      } else {
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock();
      }
      edit->setTextCursor(cursor);
      editor->paste();
      playSound();
      return;
    }
    case kAsSiblingItem:
    case kAsChildItem: {
      if (where == kAsChildItem && !window->selectedNode()) return beep();
      if (!editor) return;
      const QString text = QApplication::clipboard()->text();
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
