// clipboard_monitor.h
//
// The clipboard monitor: while it is on, text put on the clipboard by any
// program offers the paste menu at the mouse pointer: at the caret of the
// text field of the active database window (its text item's editor, or the
// note when that has the focus), before or after its text, or as a new
// sibling or child item of the selected item. A clipboard without text, or
// with blanks only, offers nothing; entries that cannot take the text (no
// text field, a read-only database, no selected item) are disabled.
// Turning it on needs an open database.

#ifndef QV_UI_SHELL_CLIPBOARD_MONITOR_H_
#define QV_UI_SHELL_CLIPBOARD_MONITOR_H_

#include <functional>

#include <QObject>
#include <QPointer>

class QMenu;
class QTextEdit;
class QWidget;

namespace ui {

class DatabaseWindow;

class ClipboardMonitor final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(ClipboardMonitor)

 public:
  // The paste menu's entries, in menu order (object names "Paste0" ...).
  enum PasteWhere { kAtCaret, kBeforeText, kAfterText, kAsSiblingItem, kAsChildItem };
  // The active database window; null when none is open.
  using ActiveWindowFn = std::function<DatabaseWindow*()>;

  // menuParent owns the paste menu.
  ClipboardMonitor(ActiveWindowFn activeWindow, QWidget* menuParent);

  bool isOn() const { return m_on; }
  // Turns the monitor off, or on when a database is open (else beeps).
  void toggle();
  void turnOff();
  QMenu* pasteMenu() const { return m_pasteMenu; }
  // A paste menu entry: the clipboard's text goes where it says.
  void paste(PasteWhere where);

 signals:
  void stateChanged(bool on);

 private:
  void clipboardChanged();
  void updatePasteMenu();
  // The text field that the caret, before and after entries paste into;
  // null when none can take text.
  QTextEdit* textTarget(DatabaseWindow* window) const;

  ActiveWindowFn m_activeWindow;
  QMenu* m_pasteMenu = nullptr;
  QPointer<QTextEdit> m_target;
  bool m_on = false;
};

}  // namespace ui

#endif  // QV_UI_SHELL_CLIPBOARD_MONITOR_H_
