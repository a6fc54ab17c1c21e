// auto_save.cc

#include "ui/shell/auto_save.h"

#include "core/util/settings.h"
#include "core/util/system_info.h"

namespace ui {

AutoSaveScheduler::AutoSaveScheduler(BusyFn busy, SaveFn save, QObject* parent)
    : QObject(parent), m_busy(std::move(busy)), m_save(std::move(save)) {
  // Each timeout is one minute (kTickMs is 60000), and the timer only runs after start() is
  // called.
  m_timer.setInterval(kTickMs);
  connect(&m_timer, &QTimer::timeout, this, &AutoSaveScheduler::tick);
}

void AutoSaveScheduler::tick() {
  // A busy tick returns before counting, so it does not move the save schedule.
  if (m_busy && m_busy()) return;
  core::util::TrimWorkingSet();
  ++m_minutes;
  const int64_t every = core::util::AutoSaveTime();
  // With an AutoSaveTime of 5, saves happen at counted minutes 5, 10, 15 and so on; zero or below
  // never saves.
  if (every > 0 && m_minutes % every == 0 && m_save) m_save();
}

}  // namespace ui
