// DOS local time to the count of seconds since 1899-12-31 00:00:00 UTC, with the zone read from
// TZ: the DOS form with an optional summer-time offset and rule as POSIX writes them after it.
// Plain code, so the host tests it too. TZ is read through a cursor: any type with *text and
// ++text, such as a const char * or the DOS layer's reader of the environment where it lies.
#pragma once

#include <stdint.h>

struct LocalTime {
  uint16_t year; // 1980 to 2107, as DOS keeps it
  uint8_t month, day, hour, minute, second;
};

// A change of summer time: in a month, the weekday (0 Sunday) of a week (1 to 5, 5 the last),
// at a time of day in the local time then in force.
struct SummerChange {
  uint8_t month_week_weekday[3];
  int32_t seconds;
};

struct SummerRule {
  SummerChange start, end;
};

struct Zone {
  int32_t west_seconds;        // standard time's distance west of UTC
  int32_t summer_west_seconds; // summer time's
  bool summer_time;
  bool own_rule; // summer time follows rule; otherwise the United States' rules
  SummerRule rule;
};

// Without a TZ that can be read, local time is Pacific.
inline constexpr Zone PACIFIC = {8 * 3600, 7 * 3600, true, false, {}};

namespace tz_form {

// Moves past c when it is next.
template <typename Text> bool skip(Text &text, char c) {
  if (*text != c)
    return false;
  ++text;
  return true;
}

// Skips a zone name; true when it has at least three letters.
template <typename Text> bool skip_name(Text &text) {
  int letters = 0;
  for (; (*text | 0x20) >= 'a' && (*text | 0x20) <= 'z'; ++text)
    ++letters;
  return letters >= 3;
}

// Reads a digit onto the end of value; false when there is none.
template <typename Text> bool read_digit(Text &text, int32_t &value) {
  const char c = *text;
  if (c < '0' || c > '9')
    return false;
  value = value * 10 + (c - '0');
  ++text;
  return true;
}

// Reads a number of one digit, or two when there are two, up to limit.
template <typename Text> bool read_number(Text &text, int32_t &value, int32_t limit) {
  value = 0;
  if (!read_digit(text, value))
    return false;
  read_digit(text, value);
  return value <= limit;
}

// Reads ":MM" onto value, a count of seconds, when a colon is next.
template <typename Text> bool read_sixtieths(Text &text, int32_t &value) {
  int32_t part = 0;
  if (skip(text, ':') && !(read_digit(text, part) && read_digit(text, part) && part <= 59))
    return false;
  value = value * 60 + part;
  return true;
}

// Reads "[+|-]H[H][:MM[:SS]]" as seconds, hours up to 24.
template <typename Text> bool read_time(Text &text, int32_t &seconds) {
  const char sign = *text;
  if (sign == '-' || sign == '+')
    ++text;
  if (!(read_number(text, seconds, 24) && read_sixtieths(text, seconds) &&
        read_sixtieths(text, seconds)))
    return false;
  if (sign == '-')
    seconds = -seconds;
  return true;
}

// Reads ",Mm.w.d[/time]"; the time is 02:00 when it is not given. In the pattern a byte below
// 32 stands for a number up to its value, any other for itself.
template <typename Text> bool read_change(Text &text, SummerChange &change) {
  uint8_t *field = change.month_week_weekday;
  for (const char *pattern = ",M\x0c.\x05.\x06"; *pattern; ++pattern) {
    int32_t number;
    if (*pattern >= 32 ? !skip(text, *pattern) : !read_number(text, number, *pattern))
      return false;
    if (*pattern < 32)
      *field++ = static_cast<uint8_t>(number);
  }
  change.seconds = 2 * 3600;
  return change.month_week_weekday[0] && change.month_week_weekday[1] &&
         (!skip(text, '/') || read_time(text, change.seconds));
}

// Reads what may follow the summer-time name, "[OFFSET][,START,END]", to its end.
template <typename Text> bool read_summer(Text &text, Zone &zone) {
  if (*text != ',' && !read_time(text, zone.summer_west_seconds))
    return false;
  zone.own_rule = *text != '\0';
  return !zone.own_rule ||
         (read_change(text, zone.rule.start) && read_change(text, zone.rule.end) && !*text);
}

} // namespace tz_form

// Reads "NAME[[+|-]H[H][:MM[:SS]][SUMMERNAME[OFFSET][,START,END]]]", each name of at least three
// letters: a name alone is UTC. What follows the summer-time name counts only when it reads
// whole; otherwise summer time is an hour ahead, by the United States' rules. The text moves on
// only past a byte it has read and accepted, so nothing after the terminating NUL is read.
template <typename Text> bool parse_tz(Text text, Zone &zone) {
  using namespace tz_form;
  zone = {};
  if (!skip_name(text))
    return false;
  if (*text == '\0')
    return true;
  if (!read_time(text, zone.west_seconds))
    return false;
  if (*text == '\0')
    return true;
  if (!skip_name(text))
    return false;
  zone.summer_time = true;
  const int32_t an_hour_ahead = zone.west_seconds - 3600;
  zone.summer_west_seconds = an_hour_ahead;
  if (!read_summer(text, zone)) {
    zone.summer_west_seconds = an_hour_ahead;
    zone.own_rule = false;
  }
  return true;
}

// The zone of a TZ value, or PACIFIC when it is empty or cannot be read.
template <typename Text> Zone zone_from_tz(Text tz) {
  Zone zone;
  return parse_tz(tz, zone) ? zone : PACIFIC;
}

// Modulo 2^32, as the count wraps in 2036.
uint32_t dos_seconds(const LocalTime &local, const Zone &zone);
