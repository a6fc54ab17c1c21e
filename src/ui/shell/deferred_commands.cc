// deferred_commands.cc

#include "ui/shell/deferred_commands.h"

#include <algorithm>

#include "ui/controls/log_categories.h"

namespace ui {
namespace {

// How often a busy queue looks again.
constexpr int kBusyRetryMs = 50;

}  // namespace

// The clock starts here and every entry's due time is counted in milliseconds on it; the timer is
// single-shot, so only schedule() and runDue() set it going again.
DeferredCommandQueue::DeferredCommandQueue(BusyFn busy, QObject* parent)
    : QObject(parent), m_busy(std::move(busy)) {
  m_clock.start();
  m_timer.setSingleShot(true);
  connect(&m_timer, &QTimer::timeout, this, &DeferredCommandQueue::runDue);
}

void DeferredCommandQueue::post(const QString& name, Command command, int delayMs) {
  qCDebug(lcShell) << "deferred command queued:" << name;
  // A negative delay counts as zero. Entries are appended in queue order and only the front one is
  // timed, so a later entry with a shorter delay still waits behind the one before it.
  m_entries.push_back({name, std::move(command), m_clock.elapsed() + std::max(delayMs, 0)});
  schedule();
}

QStringList DeferredCommandQueue::pending() const {
  QStringList names;
  for (const Entry& entry : m_entries) names << entry.name;
  return names;
}

void DeferredCommandQueue::clear() {
  m_entries.clear();
  m_timer.stop();
}

void DeferredCommandQueue::schedule() {
  if (m_entries.empty()) {
    m_timer.stop();
    return;
  }
  // Only the front entry's due time is used: due at 1200 with the clock at 1000 gives a wait of
  // 200 ms, and an overdue entry gives 0.
  const qint64 wait = std::max<qint64>(m_entries.front().due - m_clock.elapsed(), 0);
  // A timer already set to fire sooner stays.
  if (m_timer.isActive() && m_timer.remainingTime() <= wait) return;
  m_timer.start(static_cast<int>(wait));
}

void DeferredCommandQueue::runDue() {
  while (!m_entries.empty() && m_entries.front().due <= m_clock.elapsed()) {
    // While busy, or while another command is still running, the front entry stays queued and the
    // queue looks again after kBusyRetryMs.
    if (m_running || (m_busy && m_busy())) {
      m_timer.start(kBusyRetryMs);
      return;
    }
    // The entry is taken off the queue before it runs, so a command that posts new commands or
    // clears the queue does not touch the entry being run.
    Entry entry = std::move(m_entries.front());
    m_entries.pop_front();
    qCDebug(lcShell) << "deferred command runs:" << entry.name;
    m_running = true;
    entry.command();
    m_running = false;
  }
  schedule();
}

}  // namespace ui
