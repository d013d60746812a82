// The build step that turns the readable collection into code page 437: what it accepts and the
// message with which it stops.
#include "jokes.h"
#include "process.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// One run of the encoder: how the process ended, and what it left on disk. output stays empty when
// no file was written, so wrote_output is what tells an absent file from an empty one.
struct Encoded {
  Outcome outcome;
  bool wrote_output;
  std::string output;
};

// A valid collection in the readable form: a comment, then JOKE_COUNT paragraphs. Entry 1 is as
// long as a slot allows.
std::vector<std::string> valid_entries() {
  std::vector<std::string> entries;
  for (int i = 0; i < JOKE_COUNT; ++i)
    entries.push_back("åt gröt utom Åsa " + std::to_string(i) + ",\nför hon är söt");
  // In code page 437 é is one byte, so the text takes 1 + 80 + 1 + 1 + 1 = 84 bytes, the limit. In
  // UTF-8 it is 85, so a check made before conversion would refuse it.
  entries[1] = "é" + std::string(80, 'x') + ",\nx";
  return entries;
}

Encoded encode(const std::vector<std::string> &entries) {
  const PrivateDir private_dir;
  const fs::path &dir = private_dir.path;
  {
    // The inner scope closes the stream, which flushes the source before the encoder reads it.
    std::ofstream source(dir / "jokes.txt");
    source << "# comment\n\n";
    for (const std::string &entry : entries)
      source << entry << "\n\n";
  }
  const fs::path output = dir / "jokes.cpp";
  // Braced initializers run left to right, so the encoder has finished before exists() looks for
  // its output.
  Encoded encoded{run({ENCODE_JOKES_PATH, (dir / "jokes.txt").string(), output.string()}),
                  fs::exists(output), ""};
  if (encoded.wrote_output) {
    std::ifstream in(output);
    std::stringstream text;
    text << in.rdbuf();
    encoded.output = text.str();
  }
  return encoded;
}

} // namespace

TEST(Encoder, WritesTheCollectionInCodePage437) {
  const Encoded encoded = encode(valid_entries());
  ASSERT_EQ(encoded.outcome.status, 0) << encoded.outcome.err;
  EXPECT_EQ(encoded.outcome.err, "");
  EXPECT_NE(encoded.output.find("const char jokes[JOKE_COUNT][JOKE_WIDTH] = {"), std::string::npos);
  // The doubled backslashes match escapes as they stand in the generated source: å is \206, ö
  // \224, Å \217, ä \204. An octal escape ends after three digits, so the letter that follows
  // cannot join it.
  EXPECT_NE(encoded.output.find("    \"\\206t gr\\224t utom \\217sa 0,\\nf\\224r hon \\204r "
                                "s\\224t\",\n"),
            std::string::npos)
      << encoded.output.substr(0, 300);
  EXPECT_NE(encoded.output.find("    \"\\202" + std::string(80, 'x') + ",\\nx\",\n"),
            std::string::npos);
}

TEST(Encoder, StopsAtATextThatBreaksTheForm) {
  // Each entry of the source file takes three lines; entry i starts on line 3 + 3 * i.
  const struct {
    int entry;
    std::string text;
    std::string message;
  } cases[] = {
      {5, std::string(84, 'x') + "\nx", ":18: entry 5: text is 86 bytes, at most 84 fit\n"},
      {0, "åt gröt utom Åsa,", ":3: entry 0: text has one line, a joke has two\n"},
      {7, "a\nb\nc", ":24: entry 7: text has 3 lines, a joke has two\n"},
      {9, "åt gröt utom Ärla,\nx",
       ":30: entry 9: text holds \"Ä\", not one of the letters å ä ö Å Ö é\n"},
      {2, "tog 100% utom Per,\nx", ":9: entry 2: text holds a \"%\"\n"},
      {3, "tog\tutom Per,\nx", ":12: entry 3: text holds control byte 0x09\n"},
      {4, "tog utom Per,\r\nx", ":15: entry 4: text holds control byte 0x0d\n"},
  };
  for (const auto &c : cases) {
    // Each case starts from a valid collection, so its one replaced entry is the only fault.
    std::vector<std::string> entries = valid_entries();
    entries[c.entry] = c.text;
    const Encoded encoded = encode(entries);
    EXPECT_EQ(encoded.outcome.status, 1) << c.message;
    // The message begins at the colon after the file name, since the directory before it is the
    // run's own.
    EXPECT_TRUE(encoded.outcome.err.ends_with(c.message)) << encoded.outcome.err;
    EXPECT_FALSE(encoded.wrote_output) << c.message;
  }
}

TEST(Encoder, StopsWhenTheCountIsWrong) {
  std::vector<std::string> entries = valid_entries();
  // The 539 entries left are all well formed, so only the count can stop the encoder.
  entries.pop_back();
  const Encoded encoded = encode(entries);
  EXPECT_EQ(encoded.outcome.status, 1);
  EXPECT_TRUE(encoded.outcome.err.ends_with("jokes.txt: 539 entries, the collection holds 540\n"))
      << encoded.outcome.err;
  EXPECT_FALSE(encoded.wrote_output);
}
