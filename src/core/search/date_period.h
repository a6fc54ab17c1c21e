// date_period.h
//
// The date filter of a search ("Updated in the Date Period") and the dates
// of the date menu that fills its "From:" and "to:" fields.
//
// Dates are whole days. An item passes the filter when its day (created or
// last modified, whichever the search asks for) lies between From and To,
// both included; when From is later than To every item passes, and so does
// an item whose date is not a valid date.
//
// Thread safety: stateless.

#ifndef QV_CORE_SEARCH_DATE_PERIOD_H_
#define QV_CORE_SEARCH_DATE_PERIOD_H_

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace core::search {

struct DatePeriod {
  std::chrono::year_month_day from;
  std::chrono::year_month_day to;
  bool created = false;  // "Created Date"; else "Last Modified Date"
};

// The whole day of an OLE date (days since 30 December 1899); nullopt for
// a date that is not valid.
std::optional<std::chrono::sys_days> OleDay(double ole_date);

// True when an item with these dates passes the filter.
bool PassesDatePeriod(const DatePeriod& period, double created, double modified);

// The entries of the date menu, in menu order.
enum class DateMenuEntry {
  kToday, kYesterday, kThisWeek, kThisMonth, kThisYear, kLastWeek, kLastMonth, kLastYear,
};
inline constexpr std::string_view kDateMenuCaptions[] = {
    "Today", "Yesterday", "This Week", "This Month", "This Year",
    "Last Week", "Last Month", "Last Year"};

// The date an entry puts into the field, seen from today. Weeks start on
// Monday: "This Week" is this week's Monday, "Last Week" the Monday before.
std::chrono::year_month_day DateMenuDate(DateMenuEntry entry, std::chrono::year_month_day today);

// "2026-12-17", or nullopt when text is not such a date (leading and
// trailing blanks allowed; one-digit months and days accepted).
std::optional<std::chrono::year_month_day> ParseIsoDate(std::string_view text);

}  // namespace core::search

#endif  // QV_CORE_SEARCH_DATE_PERIOD_H_
