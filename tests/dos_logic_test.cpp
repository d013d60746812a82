// The DOS layer's plain logic, on the host: local time to the count of seconds, TZ and the
// environment it is found in, summer time, text mode and the verdict on a write.
#include "clock.h"
#include "environment.h"
#include "text.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include <time.h>
#include <vector>

TEST(DosClock, CountsSecondsSince1899InTheZone) {
  const Zone cet = {-3600, true}, gmt = {0, false}, india = {-19800, false},
             newfoundland = {12600, true};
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

// Every hour the DOS clock can show, and the second before it, checked against the system's zone
// database for the same zone.
TEST(DosClock, AgreesWithTheZoneDatabaseOnPacificTimeFrom1980To2107) {
  setenv("TZ", ":PST8PDT", 1);
  tzset();
  const time_t from = 315561600, to = 4354819200; // 1980-01-01 and 2108-01-01, 08:00 UTC
  int mismatches = 0;
  for (time_t hour = from; hour < to; hour += 3600) {
    for (const time_t unix_time : {hour - 1, hour}) {
      tm local, hour_before;
      localtime_r(&unix_time, &local);
      const time_t earlier = unix_time - 3600;
      localtime_r(&earlier, &hour_before);
      // The hour told twice when summer time ends is read as its summer-time telling.
      const bool told_twice = !local.tm_isdst && hour_before.tm_isdst;
      const uint32_t expected =
          static_cast<uint32_t>(unix_time + 2209075200 - (told_twice ? 3600 : 0));
      const LocalTime t = {
          static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint8_t>(local.tm_mon + 1),
          static_cast<uint8_t>(local.tm_mday),         static_cast<uint8_t>(local.tm_hour),
          static_cast<uint8_t>(local.tm_min),          static_cast<uint8_t>(local.tm_sec)};
      if (t.year < 1980 || t.year > 2107)
        continue;
      const uint32_t seconds = dos_seconds(t, PACIFIC);
      if (seconds != expected && ++mismatches <= 10)
        ADD_FAILURE() << t.year << "-" << +t.month << "-" << +t.day << " " << +t.hour << ":"
                      << +t.minute << ":" << +t.second << (local.tm_isdst ? " PDT" : " PST") << ": "
                      << seconds << ", the zone database says " << expected;
    }
  }
  EXPECT_EQ(mismatches, 0);
  unsetenv("TZ");
  tzset();
}

TEST(DosClock, ReadsTzInTheDosForm) {
  const struct {
    const char *tz;
    int32_t west_seconds;
    bool summer_time;
  } valid[] = {
      {"PST8PDT", 28800, true},   {"EST5EDT", 18000, true},    {"GMT0", 0, false},
      {"CET-1CEST", -3600, true}, {"IST-5:30", -19800, false}, {"NST3:30NDT", 12600, true},
      {"EST+5", 18000, false},    {"utc0", 0, false},          {"AEST-10AEDT", -36000, true},
      {"XYZ24", 86400, false},
  };
  for (const auto &c : valid) {
    Zone zone = {};
    ASSERT_TRUE(parse_tz(c.tz, zone)) << c.tz;
    EXPECT_EQ(zone.west_seconds, c.west_seconds) << c.tz;
    EXPECT_EQ(zone.summer_time, c.summer_time) << c.tz;
  }
  for (const char *tz : {"", "PST", "8PDT", "PS8PDT", "PST8PD", "PST25", "PST8:60", "PST8:3",
                         "PST8:300", "PST8PDT7", "PST 8", "PST8 PDT", "PST-", "PST123", "P5T8"}) {
    Zone zone;
    EXPECT_FALSE(parse_tz(tz, zone)) << tz;
    const Zone fallback = zone_from_tz(tz);
    EXPECT_EQ(fallback.west_seconds, PACIFIC.west_seconds) << tz;
    EXPECT_EQ(fallback.summer_time, PACIFIC.summer_time) << tz;
  }
  EXPECT_EQ(zone_from_tz("CET-1CEST").west_seconds, -3600);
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
      {false, 99, 99, nullptr},    {false, 0, 0, nullptr},         {false, 40, 99, "disk full"},
      {false, 0, 99, "disk full"}, {true, 5, 99, "access denied"}, {true, 6, 99, "invalid handle"},
      {true, 99, 99, "failed"},
  };
  for (const auto &c : cases) {
    const char *error = write_error(c.carry, c.ax, c.requested);
    EXPECT_EQ(error ? std::string(error) : "(none)", c.error ? std::string(c.error) : "(none)")
        << c.carry << " " << c.ax << " " << c.requested;
  }
}
