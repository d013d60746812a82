// DOS local time to the count of seconds since 1899-12-31 00:00:00 UTC, with the zone read from
// TZ in the usual DOS form and United States summer time. Plain code, so the host tests it too.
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

// Reads "NAME[+|-]H[H][:MM][SUMMERNAME]", where each name has at least three letters.
bool parse_tz(const char *tz, Zone &zone);

// The zone of a TZ value, or PACIFIC when it is empty or cannot be read.
Zone zone_from_tz(const char *tz);

// Modulo 2^32, as the count wraps in 2036.
uint32_t dos_seconds(const LocalTime &local, const Zone &zone);
