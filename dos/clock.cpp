#include "clock.h"

namespace {

// Days since 1899-12-31, a Sunday, for the years DOS keeps (1980 to 2107) and the one after. The
// year is counted from March, so a leap day ends the year it belongs to; 2100 is the one year
// divisible by 4 in that range that is not a leap year.
uint32_t days_since_1899_12_31(uint32_t year, uint32_t month, uint32_t day) {
  const bool early = month < 3;
  year -= early;
  month += early ? 9 : -3;
  return year * 365 + year / 4 - (year >= 2100) + (153 * month + 2) / 5 + day - 693916;
}

// The United States' rules: from 2007 the second Sunday in March to the first Sunday in
// November; from 1987 the first Sunday in April to the last Sunday in October; before that from
// the last Sunday in April. The clock changes at 02:00 local time.
constexpr SummerRule US_RULES[] = {
    {{{3, 2, 0}, 2 * 3600}, {{11, 1, 0}, 2 * 3600}},
    {{{4, 1, 0}, 2 * 3600}, {{10, 5, 0}, 2 * 3600}},
    {{{4, 5, 0}, 2 * 3600}, {{10, 5, 0}, 2 * 3600}},
};

// The local time, in seconds since 1899-12-31, at which a change falls in a year.
uint32_t change_seconds(uint32_t year, const SummerChange &change) {
  const auto [month, week, weekday] = change.month_week_weekday;
  // The first day the change can fall on: the week's first, or for the last week the seventh
  // day before the next month.
  uint32_t day = week == 5 ? days_since_1899_12_31(year + month / 12, month % 12 + 1, 1) - 7
                           : days_since_1899_12_31(year, month, 1) + 7 * (week - 1);
  day += (weekday + 7 - day % 7) % 7;
  return day * 86400 + change.seconds;
}

// Whether local time, in seconds since 1899-12-31, is summer time by rule. Differences are taken
// as signed, so the 2036 wrap of the count changes nothing. The hour told twice when summer time
// ends is taken as summer time, and the hour skipped when it starts as well.
bool is_summer_time(uint32_t local, uint32_t year, const SummerRule &rule) {
  const uint32_t start = change_seconds(year, rule.start), end = change_seconds(year, rule.end);
  const bool after_start = static_cast<int32_t>(local - start) >= 0,
             before_end = static_cast<int32_t>(local - end) < 0;
  // South of the equator summer time spans the new year.
  return static_cast<int32_t>(end - start) > 0 ? after_start && before_end
                                               : after_start || before_end;
}

} // namespace

uint32_t dos_seconds(const LocalTime &t, const Zone &zone) {
  const uint32_t local = days_since_1899_12_31(t.year, t.month, t.day) * 86400 + t.hour * 3600u +
                         t.minute * 60u + t.second;
  const SummerRule &rule = zone.own_rule    ? zone.rule
                           : t.year >= 2007 ? US_RULES[0]
                           : t.year >= 1987 ? US_RULES[1]
                                            : US_RULES[2];
  const bool summer = zone.summer_time && is_summer_time(local, t.year, rule);
  return local + static_cast<uint32_t>(summer ? zone.summer_west_seconds : zone.west_seconds);
}
