#include "clock.h"

namespace {

// Days since 1899-12-31, a Sunday, for the years DOS keeps (1980 to 2107). The year is counted
// from March, so a leap day ends the year it belongs to; 2100 is the one year divisible by 4 in
// that range that is not a leap year.
uint32_t days_since_1899_12_31(const LocalTime &t) {
  const bool early = t.month < 3;
  const uint32_t year = t.year - early, month = t.month + (early ? 9 : -3);
  return year * 365 + year / 4 - (year >= 2100) + (153 * month + 2) / 5 + t.day - 693916;
}

// From 2007 the second Sunday in March to the first Sunday in November; from 1987 the first
// Sunday in April to the last Sunday in October; before that from the last Sunday in April. The
// clock changes at 02:00 local time, so the day is counted from then: the day of a change starts
// with it.
bool is_us_summer_time(const LocalTime &t, uint32_t days) {
  const bool before_change = t.hour < 2;
  // The day of the month of the last Sunday, up to and including this day; 0 or below when it
  // fell in the month before.
  const int8_t sunday = t.day - before_change - static_cast<int>((days - before_change) % 7);
  const bool from_2007 = t.year >= 2007;
  const uint8_t start_month = from_2007 ? 3 : 4, end_month = from_2007 ? 11 : 10;
  // Each change falls on the first Sunday on or after this day of its month.
  const int8_t start_from = from_2007 ? 8 : t.year >= 1987 ? 1 : 24, end_from = from_2007 ? 1 : 25;
  if (t.month == start_month)
    return sunday >= start_from;
  if (t.month == end_month)
    return sunday < end_from;
  return t.month > start_month && t.month < end_month;
}

} // namespace

uint32_t dos_seconds(const LocalTime &t, const Zone &zone) {
  const uint32_t days = days_since_1899_12_31(t);
  const uint32_t local = days * 86400 + t.hour * 3600u + t.minute * 60u + t.second;
  const bool summer = zone.summer_time && is_us_summer_time(t, days);
  return local + static_cast<uint32_t>(zone.west_seconds) - (summer ? 3600u : 0u);
}
