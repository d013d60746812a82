// The built program run as a user would, its clock pinned with libfaketime.
#include "entry.h"
#include "process.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Runs program at a moment given in UTC, unless env sets another zone.
Outcome tell_at(const std::string &program, const std::string &moment,
                const std::vector<std::string> &args = {}, std::vector<std::string> env = {},
                Stdout stdout_mode = Stdout::Pipe) {
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  env.insert(env.begin(), "TZ=UTC");
  return run_at(moment, argv, env, stdout_mode);
}

const std::string noon_in_california_1995 = "1995-06-15 19:00:00";

} // namespace

TEST(Program, PrintsTheFramedJokeOfTheMoment) {
  const struct {
    std::string moment;
    std::string utf8;
    std::string cp437;
  } cases[] = {
      {noon_in_california_1995, framed_entry(266, Encoding::Utf8),
       framed_entry(266, Encoding::Cp437)},
      {"1995-06-15 19:06:57", "Alla barnen åkte karusell utom Frank,\nför han var pank.\n",
       "Alla barnen \x86kte karusell utom Frank,\nf\x94r han var pank.\n"},
      {"1995-06-15 19:07:43",
       "Alla barnen stannade för röd gubbe utom André,\nför han kunde inte se.\n",
       "Alla barnen stannade f\x94r r\x94"
       "d gubbe utom Andr\x82,\nf\x94r han kunde inte se.\n"},
      // The 32-bit count of seconds since 1899-12-31 wraps to 0 here.
      {"2036-02-06 06:28:16", framed_entry(38, Encoding::Utf8), framed_entry(38, Encoding::Cp437)},
  };
  for (const auto &c : cases) {
    const Outcome utf8 = tell_at(ALLA_BARNEN_UTF8, c.moment);
    EXPECT_EQ(utf8.out, c.utf8) << c.moment;
    EXPECT_EQ(utf8.err, "");
    EXPECT_EQ(utf8.status, 0);
    const Outcome cp437 = tell_at(ALLA_BARNEN_CP437, c.moment);
    EXPECT_EQ(cp437.out, c.cp437) << c.moment;
    EXPECT_EQ(cp437.status, 0);
  }
}

TEST(Program, OnlyTheLow16BitsOfTheSecondChoose) {
  const std::string joke = tell_at(ALLA_BARNEN, noon_in_california_1995).out;
  // A clock that runs from the start of the second, as two runs within it would see.
  EXPECT_EQ(tell_at(ALLA_BARNEN, "@" + noon_in_california_1995).out, joke);
  EXPECT_EQ(tell_at(ALLA_BARNEN, "1995-06-16 13:12:16").out, joke) << "65,536 s later";
  EXPECT_NE(tell_at(ALLA_BARNEN, "1995-06-15 19:00:01").out, joke) << "one second later";
}

TEST(Program, ArgumentsAndEnvironmentChangeNothing) {
  const Outcome plain = tell_at(ALLA_BARNEN, noon_in_california_1995);
  ASSERT_EQ(plain.status, 0);
  for (const std::vector<std::string> &args :
       {std::vector<std::string>{"--help"}, {"--version"}, {"-n", "3"}, {"x", "y", "%s"}}) {
    const Outcome with_args = tell_at(ALLA_BARNEN, noon_in_california_1995, args);
    EXPECT_EQ(with_args.out, plain.out) << args[0];
    EXPECT_EQ(with_args.status, 0);
  }
  const Outcome tokyo = tell_at(ALLA_BARNEN, "1995-06-16 04:00:00", {},
                                {"TZ=Asia/Tokyo", "LANG=sv_SE.UTF-8", "LC_ALL=C", "COLUMNS=10"});
  EXPECT_EQ(tokyo.out, plain.out) << "the same moment, told in Tokyo";
}

TEST(Program, TheWriteDecidesTheStatusAndTheMessage) {
  const std::string joke = tell_at(ALLA_BARNEN, noon_in_california_1995).out;
  ASSERT_FALSE(joke.empty());
  const std::string no_space = "alla-barnen: write error: No space left on device\n";
  // injection: how strace makes write(2) behave, every time or only the first time (when=1); an
  // injected call writes nothing, so a retry after a short write sends only what is left.
  const struct {
    std::string injection;
    Stdout stdout_mode;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {"", Stdout::DevFull, 1, "", no_space},
      {"", Stdout::Closed, 1, "", "alla-barnen: write error: Bad file descriptor\n"},
      {"retval=0", Stdout::Pipe, 1, "", no_space},
      {"error=EIO", Stdout::Pipe, 1, "", "alla-barnen: write error: Input/output error\n"},
      {"error=EINTR:when=1", Stdout::Pipe, 0, joke, ""},
      {"retval=5:when=1", Stdout::Pipe, 0, joke.substr(5), ""},
  };
  for (const auto &c : cases) {
    // Without libfaketime where standard output is closed: it opens files of its own, which may
    // take the free descriptor 1.
    const Outcome outcome =
        c.injection.empty()
            ? run({ALLA_BARNEN}, {}, c.stdout_mode)
            : tell_at("strace", noon_in_california_1995,
                      {"-qq", "-o", "/dev/null", "-e", "inject=write:" + c.injection, ALLA_BARNEN});
    EXPECT_EQ(outcome.status, c.status) << c.injection << c.err;
    EXPECT_EQ(outcome.out, c.out) << c.injection;
    EXPECT_EQ(outcome.err, c.err) << c.injection;
  }
}

TEST(Program, WritesItsOutputInOneCall) {
  const PrivateDir dir;
  const std::string trace = (dir.path / "strace").string();
  const Outcome traced =
      run({"strace", "-qq", "-e", "trace=write,writev,pwrite64", "-o", trace, ALLA_BARNEN});
  ASSERT_EQ(traced.status, 0) << traced.err;
  std::ifstream in(trace);
  std::string line;
  std::vector<std::string> writes;
  while (std::getline(in, line))
    writes.push_back(line);
  ASSERT_EQ(writes.size(), 1u) << (writes.empty() ? "" : writes[0]);
  EXPECT_TRUE(writes[0].starts_with("write(1, \"Alla barnen ")) << writes[0];
}
