// DOS local time to the count of seconds since 1899-12-31 00:00:00 UTC, with the zone read from
// TZ in the usual DOS form and United States summer time. Plain code, so the host tests it too.
// TZ is read through a cursor: any type with *text and ++text, such as a const char * or the
// DOS layer's reader of the environment where it lies.
#pragma once

#include <stdint.h>

struct LocalTime {
  uint16_t year; // 1980 to 2107, as DOS keeps it
  uint8_t month, day, hour, minute, second;
};

struct Zone {
  int32_t west_seconds; // standard time's distance west of UTC
  bool summer_time;     // follows United States summer time
};

// Without a TZ that can be read, local time is Pacific.
inline constexpr Zone PACIFIC = {8 * 3600, true};

namespace tz_form {

inline bool is_letter(char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Skips a zone name; true when it has at least three letters.
template <typename Text> bool skip_name(Text &text) {
  int letters = 0;
  for (; is_letter(*text); ++text)
    ++letters;
  return letters >= 3;
}

// Reads a digit onto the end of value; false when there is none.
template <typename Text> bool read_digit(Text &text, int &value) {
  const char c = *text;
  if (!is_digit(c))
    return false;
  value = value * 10 + (c - '0');
  ++text;
  return true;
}

} // namespace tz_form

// Reads "NAME[+|-]H[H][:MM][SUMMERNAME]", where each name has at least three letters. The text
// moves on only past a byte it has read and accepted, so nothing after the terminating NUL is
// read.
template <typename Text> bool parse_tz(Text text, Zone &zone) {
  using namespace tz_form;
  if (!skip_name(text))
    return false;
  const char sign = *text;
  if (sign == '-' || sign == '+')
    ++text;
  int hours = 0, minutes = 0;
  if (!read_digit(text, hours))
    return false;
  read_digit(text, hours); // a second one, when there is one
  if (hours > 24)
    return false;
  if (*text == ':' && !(read_digit(++text, minutes) && read_digit(text, minutes) && minutes <= 59))
    return false;
  const bool summer_time = *text != '\0';
  if (summer_time && (!skip_name(text) || *text != '\0'))
    return false;
  const int32_t offset = hours * 3600 + minutes * 60;
  zone = {sign == '-' ? -offset : offset, summer_time};
  return true;
}

// The zone of a TZ value, or PACIFIC when it is empty or cannot be read.
template <typename Text> Zone zone_from_tz(Text tz) {
  Zone zone;
  return parse_tz(tz, zone) ? zone : PACIFIC;
}

// Modulo 2^32, as the count wraps in 2036.
uint32_t dos_seconds(const LocalTime &local, const Zone &zone);
