// The collection as a cookie file, read by fortune(6) itself.
#include "entry.h"
#include "process.h"

#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Every joke as the host program prints it, in the collection's order.
std::vector<std::string> expected_cookies() {
  std::vector<std::string> cookies;
  for (int i = 0; i < JOKE_COUNT; ++i)
    cookies.push_back(framed_entry(i, Encoding::Utf8));
  return cookies;
}

bool is_a_joke(const std::string &told) {
  for (const std::string &cookie : expected_cookies())
    if (told == cookie)
      return true;
  return false;
}

const std::vector<std::string> utf8_locale = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"};

} // namespace

TEST(Fortune, ReadsBackEveryJokeAsTheProgramPrintsIt) {
  std::string all;
  for (const std::string &cookie : expected_cookies())
    all += cookie + "%\n";
  // -m with an empty pattern prints every cookie of the file, each followed by a "%" line, and
  // names the file on standard error (its exit status tells only that something matched).
  const Outcome matched = run({FORTUNE, "-m", "", COOKIES}, utf8_locale);
  EXPECT_EQ(matched.err, "(" COOKIES ")\n%\n");
  EXPECT_EQ(matched.out, all);
  EXPECT_EQ(read_file(COOKIES), all);
}

TEST(Fortune, StrfilesIndexLeadsToEveryJoke) {
  // A header of big-endian 32-bit words (version, count, longest, shortest, flags, delimiter),
  // then the offset of every cookie and of the end of the file.
  const std::string index = read_file(COOKIES ".dat");
  const auto word = [&index](size_t n) {
    uint32_t value = 0;
    for (size_t i = 4 * n; i < 4 * n + 4; ++i)
      value = value << 8 | static_cast<unsigned char>(index.at(i));
    return value;
  };
  const std::vector<std::string> cookies = expected_cookies();
  ASSERT_EQ(index.size(), 4 * (6 + cookies.size() + 1));
  EXPECT_EQ(word(1), cookies.size());
  EXPECT_EQ(index[20], '%');
  const std::string file = read_file(COOKIES);
  size_t longest = 0, shortest = SIZE_MAX;
  for (size_t i = 0; i < cookies.size(); ++i) {
    const uint32_t begin = word(6 + i), end = word(6 + i + 1);
    ASSERT_LE(begin, end);
    EXPECT_EQ(file.substr(begin, end - begin), cookies[i] + "%\n") << "cookie " << i;
    longest = std::max(longest, cookies[i].size());
    shortest = std::min(shortest, cookies[i].size());
  }
  EXPECT_EQ(word(2), longest);
  EXPECT_EQ(word(3), shortest);
}

// Installed as the package installs it, beside a cookie file of another language, and shown to
// fortune in place of its own folder (in a mount namespace, which nothing outside it sees).
TEST(Fortune, OnlyASwedishLocaleDrawsOnItUnasked) {
  if (run({"unshare", "--map-root-user", "--mount", "true"}).status != 0)
    GTEST_SKIP() << "no mount namespace here";
  const PrivateDir stage_dir;
  const std::string stage = stage_dir.path.string();
  const Outcome installed =
      run({"cmake", "--install", BUILD_DIR, "--prefix", "/usr"}, {"DESTDIR=" + stage});
  ASSERT_EQ(installed.status, 0) << installed.err;
  const std::string folder = stage + "/usr/share/games/fortunes";
  const std::string everyones = "An ordinary fortune, for every language.\n";
  std::ofstream(folder + "/ordinary") << everyones << "%\n";
  ASSERT_EQ(run({STRFILE, "-s", folder + "/ordinary"}).status, 0);
  // A Swedish locale of its own, since the machine may have none.
  const std::string locales = stage + "/locales";
  ASSERT_EQ(run({"mkdir", "-p", locales}).status, 0);
  run({"localedef", "-i", "sv_SE", "-f", "UTF-8", locales + "/sv_SE.UTF-8"});
  ASSERT_EQ(run({"test", "-d", locales + "/sv_SE.UTF-8"}).status, 0) << "localedef failed";

  const auto fortune = [&](const std::string &lang, const std::vector<std::string> &args) {
    std::vector<std::string> argv = {
        "unshare", "--map-root-user",
        "--mount", "sh",
        "-c",      "mount --bind \"$0\" /usr/share/games/fortunes && exec \"$@\"",
        folder,    FORTUNE};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv, {"LOCPATH=" + locales, "LANG=" + lang, "LC_ALL=" + lang});
  };
  const struct {
    std::string lang;
    std::vector<std::string> args;
    bool tells_a_joke; // or else the other language's fortune
  } cases[] = {
      {"C.UTF-8", {}, false},
      {"en_US.UTF-8", {}, false},
      {"C.UTF-8", {"sv/alla-barnen"}, true},
      {"sv_SE.UTF-8", {"alla-barnen"}, true},
      {"sv_SE.UTF-8", {}, true},
  };
  for (const auto &c : cases) {
    const std::string what = c.lang + " fortune " + (c.args.empty() ? "" : c.args[0]);
    for (int attempt = 0; attempt < 3; ++attempt) {
      const Outcome told = fortune(c.lang, c.args);
      EXPECT_EQ(told.status, 0) << what << ": " << told.err;
      if (c.tells_a_joke)
        EXPECT_TRUE(is_a_joke(told.out)) << what << ":\n" << told.out;
      else
        EXPECT_EQ(told.out, everyones) << what;
    }
  }
}
