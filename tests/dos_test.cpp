// ALLABARN.COM run in DOSBox, headless, its clock pinned with libfaketime on the DOSBox process,
// which takes its DOS date and time from the host's local time when it starts. LAUNCH.COM starts
// it in environments of its making. Small memory blocks are tried on FreeDOS only: DOSBox itself
// writes the first words of a .COM's stack at offset FFFAh of its segment however small its block,
// and refuses a block that only just holds the image.
#include "dos_expect.h"
#include "process.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace {

namespace fs = std::filesystem;

// Runs batch in DOSBox at a DOS local time and returns the files it left, by name. The clock
// starts at the moment and runs at a fifth of real speed: a frozen clock stalls DOSBox, and one at
// full speed lets the reading slip into the next second.
std::map<std::string, std::string> run_in_dosbox(const std::string &local_time,
                                                 const std::string &batch) {
  const PrivateDir private_dir;
  const fs::path &dir = private_dir.path;
  fs::copy_file(ALLABARN_COM, dir / "ALLABARN.COM");
  fs::copy_file(LAUNCH_COM, dir / "LAUNCH.COM");
  std::ofstream(dir / "RUN.BAT", std::ios::binary) << batch << "EXIT\r\n";
  const Outcome dosbox = run_at("@" + local_time + " x0.2",
                                {"dosbox", "-conf", DOSBOX_CONF, "-c",
                                 "mount c \"" + dir.string() + "\"", "-c", "c:", "-c", "RUN.BAT"},
                                {"TZ=UTC", "SDL_VIDEODRIVER=dummy"});
  std::map<std::string, std::string> files;
  for (const fs::directory_entry &entry : fs::directory_iterator(dir))
    files[entry.path().filename().string()] = read_file(entry.path());
  EXPECT_EQ(dosbox.status, 0) << dosbox.err;
  return files;
}

// What a batch file learns of the status: ERRORLEVEL n holds for any status of n or more.
const std::string record_status = "IF ERRORLEVEL 1 GOTO FAILED\r\n"
                                  "ECHO zero> STATUS.TXT\r\n"
                                  "GOTO DONE\r\n"
                                  ":FAILED\r\n"
                                  "ECHO not zero> STATUS.TXT\r\n"
                                  ":DONE\r\n";

} // namespace

TEST(Dos, PrintsTheJokeOfASummerMomentWithAndWithoutTz) {
  auto files = run_in_dosbox("1995-06-15 12:00:00", "@ECHO OFF\r\n"
                                                    "ALLABARN > PACIFIC.TXT\r\n" +
                                                        record_status +
                                                        "ALLABARN ONE TWO > ARGS.TXT\r\n"
                                                        "SET TZ=CET-1CEST\r\n"
                                                        "ALLABARN > CET.TXT\r\n"
                                                        "SET TZ=NOT A ZONE\r\n"
                                                        "ALLABARN > UNREAD.TXT\r\n");
  // 1995-06-15 12:00:00 in California: the count 3,012,318,000, seed 21296, draw 4046, entry 266.
  const std::string entry_266 = framed_entry(266, Encoding::Cp437, "\r\n");
  EXPECT_EQ(files["PACIFIC.TXT"], entry_266);
  EXPECT_EQ(files["STATUS.TXT"], "zero\r\n");
  EXPECT_EQ(files["ARGS.TXT"], entry_266);
  EXPECT_EQ(files["UNREAD.TXT"], entry_266) << "a TZ that cannot be read counts as none";
  // 12:00 summer time in Central Europe is 10:00 UTC: the count 3,012,285,600, entry 450.
  EXPECT_EQ(files["CET.TXT"], framed_entry(450, Encoding::Cp437, "\r\n"));
}

// TZ forms read as none before: seconds in the offset, a name alone, a rule after the names.
TEST(Dos, ReadsTzInTheFormsDosUsersWrite) {
  const LocalTime summer = {1995, 6, 15, 12, 0, 0};
  const std::string pacific = joke_at(summer, "");
  const char *forms[] = {"EST5:00:00EDT", "UTC", "CET-1CEST,M3.5.0,M10.5.0/3"};
  std::string batch = "@ECHO OFF\r\n";
  for (size_t i = 0; i < std::size(forms); ++i) {
    ASSERT_NE(joke_at(summer, forms[i]), pacific) << forms[i];
    batch += "SET TZ=" + std::string(forms[i]) + "\r\nALLABARN > " + std::to_string(i) + ".TXT\r\n";
  }
  auto files = run_in_dosbox("1995-06-15 12:00:00", batch);
  for (size_t i = 0; i < std::size(forms); ++i)
    EXPECT_EQ(described(files[std::to_string(i) + ".TXT"]), described(joke_at(summer, forms[i])))
        << forms[i];
}

TEST(Dos, PrintsTheJokeOfAWinterMoment) {
  auto files = run_in_dosbox("1995-01-15 12:00:00", "@ECHO OFF\r\nALLABARN > WINTER.TXT\r\n");
  // 12:00 Pacific standard time is 20:00 UTC: the count 2,999,275,200, entry 336.
  EXPECT_EQ(files["WINTER.TXT"], framed_entry(336, Encoding::Cp437, "\r\n"));
}

TEST(Dos, FindsTzAnywhereInTheEnvironmentAndNothingBeyondIt) {
  // What was read before: a stale TZ beyond a copy of the first 4 KiB, or TZ cut at byte 4,095.
  const LocalTime summer = {1995, 6, 15, 12, 0, 0};
  const std::string cet = joke_at(summer, "CET-1CEST"), est = joke_at(summer, "EST10EDT");
  ASSERT_NE(joke_at(summer, "EST5EDT"), cet);
  ASSERT_NE(joke_at(summer, "CET-1"), cet);
  ASSERT_NE(joke_at(summer, "EST1"), est);
  auto files =
      run_in_dosbox("1995-06-15 12:00:00", "@ECHO OFF\r\n"
                                           "LAUNCH E 5000 4900 CET-1CEST > PAST4K.TXT\r\n"
                                           "LAUNCH E 5000 4087 CET-1CEST > ACROSS.TXT\r\n"
                                           "LAUNCH E 5000 4088 EST10EDT > ACROSS10.TXT\r\n"
                                           "LAUNCH E 32000 31980 CET-1CEST > AT32K.TXT\r\n");
  EXPECT_EQ(described(files["PAST4K.TXT"]), described(cet));
  EXPECT_EQ(described(files["ACROSS.TXT"]), described(cet));
  EXPECT_EQ(described(files["ACROSS10.TXT"]), described(est));
  EXPECT_EQ(described(files["AT32K.TXT"]), described(cet));
}
