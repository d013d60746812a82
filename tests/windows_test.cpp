// alla-barnen.exe run under Wine, its clock pinned with libfaketime on the Wine process, beside
// the host program at the same second.
#include "entry.h"
#include "process.h"

#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace {

const std::vector<std::string> wine_env = {"WINEPREFIX=" WINE_DIR "/prefix",
                                           "TMPDIR=" WINE_DIR "/tmp", "WINEDEBUG=-all", "TZ=UTC"};

Outcome tell_on_windows(const std::string &moment) {
  return run_at(moment, {"wine", ALLA_BARNEN_EXE}, wine_env);
}

std::string with_crlf(const std::string &text) {
  std::string out;
  for (const char c : text)
    out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

} // namespace

TEST(Windows, PrintsTheHostsJokeOfTheSameSecondInUtf8WithCrLf) {
  const struct {
    std::string moment;
    std::string expected;
  } cases[] = {
      {"1995-06-15 19:06:57", "Alla barnen åkte karusell utom Frank,\r\nför han var pank.\r\n"},
      {"1995-06-15 19:00:00", framed_entry(266, Encoding::Utf8, "\r\n")},
      // The 32-bit count of seconds since 1899-12-31 wraps to 0 here.
      {"2036-02-06 06:28:16", framed_entry(38, Encoding::Utf8, "\r\n")},
      {"2040-01-01 00:00:00",
       with_crlf(run_at("2040-01-01 00:00:00", {ALLA_BARNEN}, {"TZ=UTC"}).out)},
  };
  for (const auto &c : cases) {
    const Outcome windows = tell_on_windows(c.moment);
    EXPECT_EQ(windows.out, c.expected) << c.moment;
    EXPECT_EQ(windows.err, "");
    EXPECT_EQ(windows.status, 0);
    const Outcome host = run_at(c.moment, {ALLA_BARNEN}, {"TZ=UTC"});
    EXPECT_EQ(windows.out, with_crlf(host.out)) << c.moment;
  }
}

// Wine's console stands on a terminal here and uses code page 437, so bytes written to it as
// UTF-8 would come out garbled: only the UTF-16 console output shows the letters right.
TEST(Windows, ShowsTheSwedishLettersOnAConsole) {
  std::vector<std::string> env = wine_env;
  env.push_back("LANG=C.UTF-8");
  env.push_back("LC_ALL=C.UTF-8");
  const Outcome console =
      run_at("1995-06-15 19:06:57",
             {"script", "-qec", std::string("wine ") + ALLA_BARNEN_EXE, "/dev/null"}, env);
  EXPECT_EQ(console.status, 0);
  std::string shown;
  for (size_t i = 0; i < console.out.size(); ++i) {
    if (console.out[i] == '\x1b') // a terminal control sequence of Wine's console
      i = console.out.find_first_of("hlmABCDHJK", i);
    else if (console.out[i] != '\r')
      shown += console.out[i];
  }
  EXPECT_EQ(shown, "Alla barnen åkte karusell utom Frank,\nför han var pank.\n");
}

TEST(Windows, AFailedWriteIsReportedWithStatus1) {
  // Run without libfaketime, which opens files of its own that may take the free descriptor 1.
  for (const Stdout stdout_mode : {Stdout::DevFull, Stdout::Closed}) {
    const Outcome failed = run({"wine", ALLA_BARNEN_EXE}, wine_env, stdout_mode);
    EXPECT_EQ(failed.status, 1) << failed.out;
    const std::string prefix = "alla-barnen: write error: ";
    EXPECT_TRUE(failed.err.starts_with(prefix)) << failed.err;
    EXPECT_GT(failed.err.size(), prefix.size() + 2) << "a reason follows";
    EXPECT_TRUE(failed.err.ends_with("\r\n")) << failed.err;
  }
}

TEST(Windows, NeedsNoDllBeyondWindowsOwn) {
  const Outcome headers = run({MINGW_OBJDUMP, "-p", ALLA_BARNEN_EXE});
  ASSERT_EQ(headers.status, 0) << headers.err;
  std::set<std::string> dlls;
  std::istringstream lines(headers.out);
  for (std::string line; std::getline(lines, line);)
    if (const size_t at = line.find("DLL Name: "); at != std::string::npos)
      dlls.insert(line.substr(at + 10));
  EXPECT_EQ(dlls, (std::set<std::string>{"KERNEL32.dll", "msvcrt.dll"}));
}
