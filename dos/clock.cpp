#include "clock.h"

namespace {

bool is_letter(char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Skips a zone name of at least three letters; returns the end, or nullptr.
const char *skip_name(const char *s) {
  const char *start = s;
  while (is_letter(*s))
    ++s;
  return s - start >= 3 ? s : nullptr;
}

// Reads one or two digits; returns the end, or nullptr.
const char *read_number(const char *s, int &value) {
  if (!is_digit(*s))
    return nullptr;
  value = *s++ - '0';
  if (is_digit(*s))
    value = value * 10 + (*s++ - '0');
  return s;
}

bool is_leap(uint16_t year) { return year % 4 == 0 && year != 2100; }

// Days since 1899-12-31, a Sunday, for the years DOS keeps (1980 to 2107, where 2100 is the one
// year divisible by 4 that is not a leap year).
uint32_t days_since_1899_12_31(uint16_t year, uint8_t month, uint8_t day) {
  static constexpr uint16_t days_before_month[] = {0,   31,  59,  90,  120, 151,
                                                   181, 212, 243, 273, 304, 334};
  const uint16_t years = year - 1900;
  return years * 365u + (years - 1) / 4 - (year > 2100) + days_before_month[month - 1] +
         (month > 2 && is_leap(year)) + day;
}

// The day of the month of the first Sunday on or after day.
uint8_t sunday_from(uint16_t year, uint8_t month, uint8_t day) {
  return day + (7 - days_since_1899_12_31(year, month, day) % 7) % 7;
}

// Orders moments within a year by month, day and hour.
uint16_t hour_of_year(uint8_t month, uint8_t day, uint8_t hour) {
  return (month * 32 + day) * 24 + hour;
}

} // namespace

bool parse_tz(const char *tz, Zone &zone) {
  const char *s = skip_name(tz);
  if (!s)
    return false;
  const bool east = *s == '-';
  if (*s == '+' || *s == '-')
    ++s;
  int hours = 0, minutes = 0;
  if (!(s = read_number(s, hours)) || hours > 24)
    return false;
  if (*s == ':' && (!is_digit(s[2]) || !(s = read_number(s + 1, minutes)) || minutes > 59))
    return false;
  const bool summer_time = *s != '\0';
  if (summer_time && (!(s = skip_name(s)) || *s != '\0'))
    return false;
  const int32_t offset = hours * 3600 + minutes * 60;
  zone = {east ? -offset : offset, summer_time};
  return true;
}

Zone zone_from_tz(const char *tz) {
  Zone zone;
  return tz && parse_tz(tz, zone) ? zone : PACIFIC;
}

// From 2007 the second Sunday in March to the first Sunday in November; from 1987 the first
// Sunday in April to the last Sunday in October; before that from the last Sunday in April.
// The clock changes at 02:00 local time.
bool is_us_summer_time(const LocalTime &t) {
  const bool from_2007 = t.year >= 2007;
  const uint8_t start_month = from_2007 ? 3 : 4, end_month = from_2007 ? 11 : 10;
  const uint8_t start_from = from_2007 ? 8 : t.year >= 1987 ? 1 : 24, end_from = from_2007 ? 1 : 25;
  const uint16_t now = hour_of_year(t.month, t.day, t.hour);
  return now >= hour_of_year(start_month, sunday_from(t.year, start_month, start_from), 2) &&
         now < hour_of_year(end_month, sunday_from(t.year, end_month, end_from), 2);
}

uint32_t dos_seconds(const LocalTime &t, const Zone &zone) {
  const uint32_t local = days_since_1899_12_31(t.year, t.month, t.day) * 86400u + t.hour * 3600u +
                         t.minute * 60u + t.second;
  const bool summer = zone.summer_time && is_us_summer_time(t);
  return local + static_cast<uint32_t>(zone.west_seconds) - (summer ? 3600u : 0u);
}
