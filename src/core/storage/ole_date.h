// ole_date.h
//
// Date-times in database files are OLE Automation dates: days since
// 30 December 1899 00:00 as a double, the fraction being the time of day,
// taken from the local clock.

#ifndef QV_CORE_STORAGE_OLE_DATE_H_
#define QV_CORE_STORAGE_OLE_DATE_H_

#include <ctime>

namespace core::storage {

// The current local time as an OLE date.
double NowOleDate();
// The local time t as an OLE date.
double TimeToOleDate(std::time_t t);
// The OLE date as a local time_t (seconds are rounded).
std::time_t OleDateToTime(double date);

// The record date check: a finite double whose magnitude is below 2^32 days.
// NaN, infinities and larger magnitudes are invalid; zero and negative dates
// in range are valid.
bool DateValid(double date);

}  // namespace core::storage

#endif  // QV_CORE_STORAGE_OLE_DATE_H_
