// date_period.cc
//
// The search's date filter and date menu.

#include "core/search/date_period.h"

#include <charconv>
#include <cmath>

#include "core/storage/ole_date.h"

namespace core::search {

using namespace std::chrono;

namespace {

// Day 0 of OLE dates.
constexpr sys_days kOleEpoch = sys_days(year(1899) / December / 30);

}  // namespace

// Truncation goes toward zero, so 1.5 gives day 1, the day after the epoch, and -1.25 gives day
// -1, the day before it.
std::optional<sys_days> OleDay(double ole_date) {
  if (!storage::DateValid(ole_date)) return std::nullopt;
  // The whole-day part: negative dates count back from the epoch with the
  // fraction still meaning the time of that day.
  return kOleEpoch + days(static_cast<int64_t>(std::trunc(ole_date)));
}

bool PassesDatePeriod(const DatePeriod& period, double created, double modified) {
  // The created flag chooses which of the two dates is tested; the other one is ignored.
  const std::optional<sys_days> day = OleDay(period.created ? created : modified);
  // An item day that is not valid, or a From or To field that is not a valid date, lets every item
  // pass, as does a reversed period below.
  if (!day || !period.from.ok() || !period.to.ok()) return true;
  const sys_days from(period.from), to(period.to);
  if (from > to) return true;
  return from <= *day && *day <= to;
}

year_month_day DateMenuDate(DateMenuEntry entry, year_month_day today) {
  const sys_days day(today);
  const weekday wd(day);
  // Days since Monday (Monday 0 ... Sunday 6).
  const days since_monday((wd.c_encoding() + 6) % 7);
  switch (entry) {
    case DateMenuEntry::kToday:
      return today;
    case DateMenuEntry::kYesterday:
      return year_month_day(day - days(1));
    case DateMenuEntry::kThisWeek:
      // c_encoding counts Sunday as 0, so a Wednesday (3) steps back 2 days to Monday and a Sunday
      // (0) steps back 6.
      return year_month_day(day - since_monday);
    case DateMenuEntry::kThisMonth:
      return today.year() / today.month() / 1;
    case DateMenuEntry::kThisYear:
      return today.year() / January / 1;
    case DateMenuEntry::kLastWeek:
      return year_month_day(day - since_monday - days(7));
    case DateMenuEntry::kLastMonth: {
      // year_month arithmetic carries the year, so from January the previous month is December of
      // the year before.
      const year_month previous = today.year() / today.month() - months(1);
      return previous / 1;
    }
    case DateMenuEntry::kLastYear:
      return (today.year() - years(1)) / January / 1;
  }
  return today;
}

std::optional<year_month_day> ParseIsoDate(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  int parts[3] = {0, 0, 0};
  const char* p = text.data();
  const char* end = text.data() + text.size();
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (p == end || *p != '-') return std::nullopt;
      ++p;
    }
    const char* start = p;
    auto [next, ec] = std::from_chars(p, end, parts[i]);
    // from_chars accepts a leading minus, which the negative test refuses; no digit count is
    // enforced for any part.
    if (ec != std::errc() || next == start || parts[i] < 0) return std::nullopt;
    p = next;
  }
  if (p != end) return std::nullopt;
  const year_month_day date(year(parts[0]), month(static_cast<unsigned>(parts[1])),
                            day(static_cast<unsigned>(parts[2])));
  // ok() rejects a month of 13 or a day past the month's end, such as day 30 of month 2.
  if (!date.ok()) return std::nullopt;
  return date;
}

}  // namespace core::search
