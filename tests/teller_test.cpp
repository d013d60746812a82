// The generator, the pick from a clock reading, and the expansion of the frame.
#include "teller.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

// Seeding restarts the sequence, so each row checks the draws from the first one on. Seeds 0 and
// 65535 are the ends of the 16-bit range.
TEST(Generator, ReproducesTheDosSequence) {
  const struct {
    uint16_t seed;
    std::vector<int> draws;
  } cases[] = {
      {0, {38, 7719, 21238}},
      {1, {41, 18467, 6334, 26500, 19169}},
      {21296, {4046}},
      {65535, {17440}},
  };
  for (const auto &c : cases) {
    seed_random(c.seed);
    for (const int expected : c.draws)
      EXPECT_EQ(draw_random(), expected) << "seed " << c.seed;
  }
}

TEST(Pick, UsesOnlyTheLow16BitsOfTheClock) {
  // 3012318000 is 45964 * 65536 + 21296, so this reading, the one 65536 seconds later and plain
  // 21296 share a pick.
  EXPECT_EQ(pick_index(3012318000u), 266); // 1995-06-15 12:00:00 in California
  EXPECT_EQ(pick_index(3012318000u + 65536u), 266);
  EXPECT_EQ(pick_index(21296u), 266);
  EXPECT_EQ(pick_index(0u), 38);
  EXPECT_EQ(pick_index(0xffffffffu), 17440 % JOKE_COUNT);
}

TEST(Pick, ReachesEveryEntryAndNoOther) {
  std::set<int> reached;
  // As higher bits don't count, these 65536 readings cover every possible pick.
  for (uint32_t seconds = 0; seconds < 65536; ++seconds)
    reached.insert(pick_index(seconds));
  // JOKE_COUNT distinct picks running from 0 to JOKE_COUNT - 1 leave no gap.
  EXPECT_EQ(reached.size(), static_cast<size_t>(JOKE_COUNT));
  EXPECT_EQ(*reached.begin(), 0);
  EXPECT_EQ(*reached.rbegin(), JOKE_COUNT - 1);
}

TEST(Frame, PutsTheTextBetweenTheOpeningWordsAndTheFullStop) {
  // A "%" in the text must come through as it stands, since only the frame is read as a format.
  const struct {
    const char *text;
    std::string expected;
  } cases[] = {
      {"\x84r sm\x86 utom Tor,\nf\x94r han \x84r stor",
       "Alla barnen \x84r sm\x86 utom Tor,\nf\x94r han \x84r stor.\n"},
      {"tog 100% utom Per,\nf\x94r %d", "Alla barnen tog 100% utom Per,\nf\x94r %d.\n"},
      {"", "Alla barnen .\n"},
  };
  for (const auto &c : cases) {
    std::string out;
    const int count = expand_format(JOKE_FRAME, c.text, [&out](char ch) { out += ch; });
    EXPECT_EQ(out, c.expected);
    EXPECT_EQ(count, static_cast<int>(c.expected.size()));
  }
}
