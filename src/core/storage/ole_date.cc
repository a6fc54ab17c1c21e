// ole_date.cc
//
// OLE Automation dates from and to the local clock.

#include "core/storage/ole_date.h"

#include <chrono>
#include <cmath>

namespace core::storage {

namespace {
// Days between 30 December 1899 and 1 January 1970.
constexpr double kUnixEpochAsOleDate = 25569.0;
constexpr double kSecondsPerDay = 86400.0;
}  // namespace

double TimeToOleDate(std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  // Local wall-clock seconds since 1970, as if the local zone were UTC.
  std::time_t wall = timegm(&local);
  return kUnixEpochAsOleDate + static_cast<double>(wall) / kSecondsPerDay;
}

double NowOleDate() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  double fraction =
      duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000 / 1000.0;
  return TimeToOleDate(t) + fraction / kSecondsPerDay;
}

std::time_t OleDateToTime(double date) {
  if (!DateValid(date)) return 0;
  double wall = (date - kUnixEpochAsOleDate) * kSecondsPerDay;
  std::time_t wall_t = static_cast<std::time_t>(std::llround(wall));
  std::tm local{};
  gmtime_r(&wall_t, &local);
  local.tm_isdst = -1;
  return mktime(&local);
}

bool DateValid(double date) {
  return std::isfinite(date) && std::fabs(date) < 4294967296.0;
}

}  // namespace core::storage
