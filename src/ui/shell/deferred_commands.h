// deferred_commands.h
//
// Commands the main window runs a moment later rather than now: opening
// the start file once the window shows, closing a database window asked
// for by one of its own buttons, selecting a tree's first node again after
// a delete. A command must not start in the middle of something else, so
// each waits while the busy test says so (a modal question or dialog is
// open, a database is being opened or closed) and then runs once. Several
// can wait; they run in the order they were queued, each no earlier than
// the delay it was queued with.
//
// Thread safety: none; the queue belongs to the main window's thread.

#ifndef QV_UI_SHELL_DEFERRED_COMMANDS_H_
#define QV_UI_SHELL_DEFERRED_COMMANDS_H_

#include <deque>
#include <functional>

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>

namespace ui {

class DeferredCommandQueue final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(DeferredCommandQueue)

 public:
  using Command = std::function<void()>;
  // True while commands must wait.
  using BusyFn = std::function<bool()>;

  explicit DeferredCommandQueue(BusyFn busy, QObject* parent = nullptr);

  // Queues command under name (what tests and logs call it); it runs on a
  // later turn of the event loop, delayMs after now at the earliest.
  void post(const QString& name, Command command, int delayMs = 0);
  // The names of the commands waiting, first to run first.
  QStringList pending() const;
  // Drops every waiting command (the window is closing).
  void clear();

  // Runs the waiting commands that are due, unless busy. The queue's timer
  // calls it; a test may call it to play a turn of the event loop.
  void runDue();

 private:
  struct Entry {
    QString name;
    Command command;
    qint64 due;  // on m_clock
  };

  void schedule();

  BusyFn m_busy;
  std::deque<Entry> m_entries;
  QTimer m_timer;
  QElapsedTimer m_clock;
  // Set while a command runs: one that opens a dialog lets the event loop
  // turn, and the next command waits until it has returned.
  bool m_running = false;
};

}  // namespace ui

#endif  // QV_UI_SHELL_DEFERRED_COMMANDS_H_
