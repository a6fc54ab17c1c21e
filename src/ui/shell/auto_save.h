// auto_save.h
//
// The main window's minute tick. Every minute it gives unused memory back
// (TrimWorkingSet) and counts the minute; every "AutoSaveTime" minutes
// (0: never) it saves the active database. A tick that arrives while the
// program is busy (a modal question or dialog is open, a database is being
// opened or closed) is skipped and not counted.

#ifndef QV_UI_SHELL_AUTO_SAVE_H_
#define QV_UI_SHELL_AUTO_SAVE_H_

#include <functional>

#include <QObject>
#include <QTimer>

namespace ui {

class AutoSaveScheduler final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(AutoSaveScheduler)

 public:
  static constexpr int kTickMs = 60000;

  using BusyFn = std::function<bool()>;
  // Saves the active database, when there is one.
  using SaveFn = std::function<void()>;

  AutoSaveScheduler(BusyFn busy, SaveFn save, QObject* parent = nullptr);

  void start() { m_timer.start(); }
  void stop() { m_timer.stop(); }
  bool isActive() const { return m_timer.isActive(); }
  // The minutes counted since start.
  int minutes() const { return m_minutes; }

  // What each minute does; the timer calls it.
  void tick();

 private:
  BusyFn m_busy;
  SaveFn m_save;
  QTimer m_timer;
  int m_minutes = 0;
};

}  // namespace ui

#endif  // QV_UI_SHELL_AUTO_SAVE_H_
