// The DOS layer's plain logic, on the host: local time to the count of seconds, TZ and the
// environment it is found in, summer time, text mode and the verdict on a write.
#include "clock.h"
#include "environment.h"
#include "text.h"

#include <gtest/gtest.h>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <time.h>
#include <vector>

TEST(DosClock, CountsSecondsSince1899InTheZone) {
  const Zone cet = zone_from_tz("CET-1CEST"), gmt = zone_from_tz("GMT0"),
             india = zone_from_tz("IST-5:30"), newfoundland = zone_from_tz("NST3:30NDT");
  const struct {
    LocalTime local;
    Zone zone;
    uint32_t seconds;
  } cases[] = {
      {{1995, 6, 15, 12, 0, 0}, PACIFIC, 3012318000u},
      {{1980, 1, 1, 0, 0, 0}, PACIFIC, 2524636800u},
      // Both sides of each change: 2007 on, 1987 to 2006, before 1987.
      {{2024, 3, 10, 1, 59, 59}, PACIFIC, 3919139999u},
      {{2024, 3, 10, 3, 0, 0}, PACIFIC, 3919140000u},
      {{2024, 11, 3, 0, 59, 59}, PACIFIC, 3939695999u},
      {{2024, 11, 3, 1, 59, 59}, PACIFIC, 3939699599u}, // the hour told twice, taken as summer
      {{2024, 11, 3, 2, 0, 0}, PACIFIC, 3939703200u},
      {{2007, 3, 11, 3, 0, 0}, PACIFIC, 3382682400u},
      {{2007, 11, 4, 2, 0, 0}, PACIFIC, 3403245600u},
      {{2006, 4, 2, 3, 0, 0}, PACIFIC, 3353047200u},
      {{2006, 10, 29, 1, 59, 59}, PACIFIC, 3371187599u},
      {{1995, 4, 2, 1, 59, 59}, PACIFIC, 3005891999u},
      {{1995, 4, 2, 3, 0, 0}, PACIFIC, 3005892000u},
      {{1995, 10, 29, 1, 59, 59}, PACIFIC, 3024032399u},
      {{1995, 10, 29, 2, 0, 0}, PACIFIC, 3024036000u},
      {{1986, 4, 27, 1, 59, 59}, PACIFIC, 2724055199u},
      {{1986, 4, 27, 3, 0, 0}, PACIFIC, 2724055200u},
      {{1986, 10, 26, 1, 59, 59}, PACIFIC, 2739776399u},
      {{1986, 10, 26, 2, 0, 0}, PACIFIC, 2739780000u},
      // The 32-bit count wraps in 2036; 2100 is no leap year; DOS dates end in 2107.
      {{2036, 2, 5, 22, 28, 15}, PACIFIC, 4294967295u},
      {{2036, 2, 5, 22, 28, 16}, PACIFIC, 0u},
      {{2099, 12, 31, 23, 59, 59}, PACIFIC, 2016581503u},
      {{2100, 3, 1, 0, 0, 0}, PACIFIC, 2021679104u},
      {{2107, 12, 31, 23, 59, 59}, PACIFIC, 2268955903u},
      // Other zones; those with a summer-time name follow United States rules too.
      {{1995, 6, 15, 12, 0, 0}, cet, 3012285600u},
      {{1995, 1, 15, 12, 0, 0}, cet, 2999242800u},
      {{1995, 6, 15, 12, 0, 0}, gmt, 3012292800u},
      {{1995, 6, 15, 12, 0, 0}, india, 3012273000u},
      {{1995, 6, 15, 12, 0, 0}, newfoundland, 3012301800u},
  };
  for (const auto &c : cases) {
    const LocalTime &t = c.local;
    EXPECT_EQ(dos_seconds(t, c.zone), c.seconds)
        << t.year << "-" << +t.month << "-" << +t.day << " " << +t.hour << ":" << +t.minute << ":"
        << +t.second << " west " << c.zone.west_seconds;
  }
}

// How many of the hours the DOS clock can show, and the seconds before them, the DOS count in
// zone differs from the system's for TZ set to tz; the first few are reported.
int mismatches_with_the_system(const char *tz, const Zone &zone) {
  setenv("TZ", tz, 1);
  tzset();
  const time_t from = 315532800, to = 4354819200; // 1980-01-01 and 2108-01-01, 00:00 UTC
  const int32_t summer_shift = zone.west_seconds - zone.summer_west_seconds;
  int mismatches = 0;
  for (time_t hour = from; hour < to; hour += 3600) {
    for (const time_t unix_time : {hour - 1, hour}) {
      tm local, before;
      localtime_r(&unix_time, &local);
      const time_t earlier = unix_time - summer_shift;
      localtime_r(&earlier, &before);
      // The time told twice when summer time ends is read as its summer-time telling.
      const bool told_twice = !local.tm_isdst && before.tm_isdst;
      const uint32_t expected =
          static_cast<uint32_t>(unix_time + 2209075200 - (told_twice ? summer_shift : 0));
      const LocalTime t = {
          static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint8_t>(local.tm_mon + 1),
          static_cast<uint8_t>(local.tm_mday),         static_cast<uint8_t>(local.tm_hour),
          static_cast<uint8_t>(local.tm_min),          static_cast<uint8_t>(local.tm_sec)};
      if (t.year < 1980 || t.year > 2107)
        continue;
      const uint32_t seconds = dos_seconds(t, zone);
      if (seconds != expected && ++mismatches <= 5)
        ADD_FAILURE() << tz << " at " << t.year << "-" << +t.month << "-" << +t.day << " "
                      << +t.hour << ":" << +t.minute << ":" << +t.second
                      << (local.tm_isdst ? " summer" : " standard") << ": " << seconds
                      << ", the system says " << expected;
    }
  }
  unsetenv("TZ");
  tzset();
  return mismatches;
}

// Pacific time by the zone database, which has the United States' rules of every year.
TEST(DosClock, AgreesWithTheZoneDatabaseOnPacificTimeFrom1980To2107) {
  EXPECT_EQ(mismatches_with_the_system(":PST8PDT", PACIFIC), 0);
}

// A rule written after the names is followed as the system's C library follows it, for zones
// north and south of the equator, changes at odd times, and summer time more than an hour ahead.
TEST(DosClock, FollowsASummerTimeRuleAsTheSystemDoes) {
  for (const char *tz : {
           "CET-1CEST,M3.5.0,M10.5.0/3",
           "EST5EDT,M4.1.0,M10.5.0",
           "EST5EDT4,M3.2.0/2:00:00,M11.1.0/2:00:00",
           "NST3:30NDT,M3.2.0/0:01,M11.1.0/0:01",
           "AEST-10AEDT,M10.1.0,M4.1.0/3",
           "NZST-12NZDT-13,M9.5.0,M4.1.0/3",
           "ABC3ABD1,M3.5.0/1:30:15,M10.5.0/0",
           "XYZ-2:30:30XYS-3:30:30,M2.5.6/23,M12.5.6/22",
       }) {
    Zone zone;
    ASSERT_TRUE(parse_tz(tz, zone)) << tz;
    ASSERT_TRUE(zone.own_rule) << tz;
    EXPECT_EQ(mismatches_with_the_system(tz, zone), 0);
  }
}

// A zone as the table below writes it: standard time west of UTC in seconds, then summer
// time's, by the United States' rules or the months, weeks, weekdays and times of a rule.
std::string told(const Zone &zone) {
  std::ostringstream text;
  text << zone.west_seconds;
  if (zone.summer_time)
    text << " summer " << zone.summer_west_seconds;
  if (zone.summer_time && !zone.own_rule)
    text << " US";
  for (const SummerChange &change : {zone.rule.start, zone.rule.end}) {
    const auto [month, week, weekday] = change.month_week_weekday;
    if (zone.summer_time && zone.own_rule)
      text << " " << +month << "." << +week << "." << +weekday << "/" << change.seconds;
  }
  return text.str();
}

TEST(DosClock, ReadsTzInEveryFormDosUsersWrite) {
  const struct {
    const char *tz, *zone;
  } valid[] = {
      {"PST8PDT", "28800 summer 25200 US"},
      {"EST5EDT", "18000 summer 14400 US"},
      {"CET-1CEST", "-3600 summer -7200 US"},
      {"GMT0", "0"},
      {"utc0", "0"},
      {"EST+5", "18000"},
      {"IST-5:30", "-19800"},
      {"NST3:30NDT", "12600 summer 9000 US"},
      {"AEST-10AEDT", "-36000 summer -39600 US"},
      {"XYZ24", "86400"},
      // Seconds in the offset; a name alone is UTC.
      {"EST5:00:00EDT", "18000 summer 14400 US"},
      {"ABC-1:02:03", "-3723"},
      {"UTC", "0"},
      {"GMT", "0"},
      // What follows the summer-time name: its own offset, a rule, both; or, when it does not
      // read whole, nothing.
      {"EST5EDT4", "18000 summer 14400 US"},
      {"EST5EDT3", "18000 summer 10800 US"},
      {"NZST-12NZDT-13", "-43200 summer -46800 US"},
      {"EST5EDT,M4.1.0,M10.5.0", "18000 summer 14400 4.1.0/7200 10.5.0/7200"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", "-3600 summer -7200 3.5.0/7200 10.5.0/10800"},
      {"EST5EDT4,M3.2.0/2:00:00,M11.1.0/2:00:00", "18000 summer 14400 3.2.0/7200 11.1.0/7200"},
      {"NST3:30NDT,M3.2.0/0:01,M11.1.0/0:01", "12600 summer 9000 3.2.0/60 11.1.0/60"},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", "-36000 summer -39600 10.1.0/7200 4.1.0/10800"},
      {"ABC3ABD1,M12.5.6/-1:30,M1.1.0/+24", "10800 summer 3600 12.5.6/-5400 1.1.0/86400"},
      {"EST5EDT,M4.1.0", "18000 summer 14400 US"},
      {"EST5EDT,M4.1.0,M10.5.0,", "18000 summer 14400 US"},
      {"EST5EDT,M13.1.0,M10.5.0", "18000 summer 14400 US"},
      {"EST5EDT,M0.1.0,M10.5.0", "18000 summer 14400 US"},
      {"EST5EDT,M4.6.0,M10.5.0", "18000 summer 14400 US"},
      {"EST5EDT,M4.0.0,M10.5.0", "18000 summer 14400 US"},
      {"EST5EDT,M4.1.7,M10.5.0", "18000 summer 14400 US"},
      {"EST5EDT,M4.1.0/25,M10.5.0", "18000 summer 14400 US"},
      {"EST5EDT,J60,J300", "18000 summer 14400 US"},
      {"EST5EDT,M4.1.0,M10.5.0 ", "18000 summer 14400 US"},
      {"EST5EDT 4", "18000 summer 14400 US"},
      {"EST5EDT4:3", "18000 summer 14400 US"},
      {"PST8PDT7", "28800 summer 25200 US"},
  };
  for (const auto &c : valid) {
    Zone zone;
    ASSERT_TRUE(parse_tz(c.tz, zone)) << c.tz;
    EXPECT_EQ(told(zone), c.zone) << c.tz;
  }
  // Only these count as none, and give Pacific time.
  for (const char *tz :
       {"",       "PS",       "8PDT",       "PS8PDT",   "PST8PD", "PST25",     "PST8:60",
        "PST8:3", "PST8:300", "PST8:00:60", "PST8:00:", "PST 8",  "PST8 PDT",  "PST-",
        "PST123", "P5T8",     "PST:",       "PST8:",    "UTC+",   "NOT A ZONE"}) {
    Zone zone;
    EXPECT_FALSE(parse_tz(tz, zone)) << tz;
    EXPECT_EQ(told(zone_from_tz(tz)), told(PACIFIC)) << tz;
  }
}

// A cursor over memory of which only the first `readable` bytes may be read; it counts the reads
// beyond them, and finds there what lies there.
struct BoundedText {
  const std::string *memory;
  size_t readable;
  int *reads_beyond;
  size_t at = 0;

  char operator[](size_t i) const {
    if (at + i >= readable)
      ++*reads_beyond;
    return at + i < memory->size() ? (*memory)[at + i] : '\0';
  }
  char operator*() const { return (*this)[0]; }
  BoundedText &operator++() {
    ++at;
    return *this;
  }
  BoundedText operator+(size_t n) const {
    BoundedText moved = *this;
    moved.at += n;
    return moved;
  }
};

TEST(DosClock, ReadsNothingOfTzPastItsEnd) {
  // Every text of up to nine bytes made of a letter, a digit, a colon and a minus: all the ways a
  // value can stop short, "PST8:", "ABC-8:" and "AAA5:5" among them. After the NUL lies a digit,
  // the byte most likely to lead a parser on.
  std::vector<std::string> texts = {""};
  for (size_t shorter = 0; texts[shorter].size() < 9; ++shorter)
    for (const char c : std::string("A5:-"))
      texts.push_back(texts[shorter] + c);
  for (const std::string &text : texts) {
    const std::string memory = text + '\0' + '5';
    int reads_beyond = 0;
    Zone through_cursor = {}, in_place = {};
    const bool read =
        parse_tz(BoundedText{&memory, text.size() + 1, &reads_beyond}, through_cursor);
    EXPECT_EQ(reads_beyond, 0) << '"' << text << '"';
    EXPECT_EQ(read, parse_tz(text.c_str(), in_place)) << '"' << text << '"';
    EXPECT_EQ(through_cursor.west_seconds, in_place.west_seconds) << '"' << text << '"';
  }
}

TEST(DosEnvironment, FindsTzAnywhereInTheBlockAndNothingBeyondIt) {
  using namespace std::string_literals;
  const std::string filler = "FILLER=" + std::string(4999, 'x') + '\0';
  const struct {
    std::string block;
    const char *tz; // nullptr when there is none
  } cases[] = {
      {"TZ=CET-1CEST\0\0"s, "CET-1CEST"},
      {"PATH=A:\\\0COMSPEC=A:\\COMMAND.COM\0TZ=EST5EDT\0\0"s, "EST5EDT"},
      {"PATH=A:\\\0\0"s, nullptr},
      {"\0"s, nullptr},
      {""s, nullptr},
      {"TZX=GMT0\0XTZ=GMT0\0T\0TZ\0TZ=GMT0\0\0"s, "GMT0"},
      {"TZ=\0\0"s, ""},
      {"A=1\0\0TZ=GMT0\0\0"s, nullptr}, // after the empty variable that ends the list
      {"TZ=GMT0\0"s, "GMT0"},           // the block ends without the empty variable
      {"A=1\0TZ=CET-1CEST"s, nullptr},  // the block ends inside the value
      {"A=1\0TZ=CET-1"s, nullptr},
      {"A=1\0TZ"s, nullptr},
      {filler + "TZ=CET-1CEST" + '\0' + '\0', "CET-1CEST"},           // far past 4 KiB
      {filler.substr(919) + "TZ=EST10EDT" + '\0' + '\0', "EST10EDT"}, // across byte 4,095
  };
  for (const auto &c : cases) {
    // Beyond the block, memory left by an earlier program.
    std::string memory = c.block;
    memory += "TZ=EST5EDT\0\0"s;
    int reads_beyond = 0;
    const BoundedText block = {&memory, c.block.size(), &reads_beyond};
    BoundedText value = block;
    const bool found = find_tz(block, static_cast<uint16_t>(c.block.size()), value);
    EXPECT_EQ(found, c.tz != nullptr) << c.block.substr(0, 40);
    if (found && c.tz) {
      EXPECT_EQ(memory.c_str() + value.at, std::string(c.tz));
      zone_from_tz(value); // reads nothing beyond the block either
    }
    EXPECT_EQ(reads_beyond, 0) << c.block.substr(0, 40);
  }
}

TEST(DosText, EachLineFeedGoesOutAfterACarriageReturn) {
  TextModeBuffer<64> buffer;
  for (const char c : std::string("Alla\nbarnen \x86\r.\n"))
    buffer.put(c);
  EXPECT_EQ(std::string(buffer.bytes, buffer.size), "Alla\r\nbarnen \x86\r.\r\n");
}

TEST(DosWrite, AShortOrFailedWriteIsAnError) {
  const struct {
    bool carry;
    uint16_t ax, requested;
    const char *error;
  } cases[] = {
      {false, 99, 99, nullptr},
      {false, 0, 0, nullptr},
      {false, 40, 99, "disk full"},
      {false, 0, 99, "disk full"},
      {true, 5, 99, "access denied"},
      {true, 6, 99, "invalid handle"},
      {true, 19, 99, "disk write-protected"},
      {true, 99, 99, "failed"},
  };
  for (const auto &c : cases) {
    const char *error = write_error(c.carry, c.ax, c.requested);
    EXPECT_EQ(error ? std::string(error) : "(none)", c.error ? std::string(c.error) : "(none)")
        << c.carry << " " << c.ax << " " << c.requested;
  }
}
