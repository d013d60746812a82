// Checks the built collection, byte for byte as the program holds it.
#include "jokes.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The view ends at the first NUL, so a text that filled its slot would run on into the next one
// and come out JOKE_WIDTH bytes or longer. It points into jokes itself, so pieces cut from it stay
// valid as map keys.
std::string_view text(int i) { return std::string_view(jokes[i]); }
std::string_view first_line(int i) { return text(i).substr(0, text(i).find('\n')); }
// Without a line feed find gives npos, and npos + 1 wraps to 0, so the whole text would come back
// as the second line as well as the first.
std::string_view second_line(int i) { return text(i).substr(text(i).find('\n') + 1); }

// The one text whose first line is a child speaking, ending in a colon.
bool is_speech(int i) { return first_line(i).ends_with(':'); }

// The excepted name: what follows "utom" and the markers before a name; for a pair, its second
// name, under which the pair is filed.
std::string_view name(int i) {
  // The line must hold " utom ", six bytes with its spaces; without it npos + 6 wraps to 5 and the
  // cut falls at an arbitrary place. The search runs from the end, as the name follows the last
  // one.
  std::string_view line = first_line(i);
  line = line.substr(line.rfind(" utom ") + 6);
  line.remove_suffix(1);
  // The pair is cut before the markers, so a marker on the first name goes with that name and one
  // on the second is stripped below. "Sven och Linda" becomes "Linda".
  if (const size_t pair = line.find(" och "); pair != std::string_view::npos)
    line = line.substr(pair + 5);
  // The markers are tried once each in this order. The same list is written out in excepted_names
  // and in NamesTakeEveryKindOfForm, so a new marker has to go into all three.
  for (std::string_view marker : {"lille ", "lilla ", "feta ", "familjen "})
    if (line.starts_with(marker))
      line.remove_prefix(marker.size());
  return line;
}

// Swedish order of names: case ignored, a hyphen before any letter, é as e, Å Ä Ö after Z.
std::string collation_key(std::string_view name) {
  // The bytes '{', '|' and '}' directly follow 'z' in ASCII, so a plain string comparison puts Å,
  // Ä and Ö last and in that order, while a space sorts before the letters. "\x8Fke" becomes "{ke"
  // and "Andr\x82" becomes "andre".
  std::string key;
  for (const char ch : name) {
    // Where char is signed, a byte such as 0x82 is negative and would equal none of the constants
    // below.
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 'A' && c <= 'Z')
      key += static_cast<char>(c - 'A' + 'a');
    else if (c == '-' || c == ' ')
      key += ' ';
    else if (c == 0x82)
      key += 'e';
    else if (c == 0x86 || c == 0x8F)
      key += '{';
    else if (c == 0x84 || c == 0x8E)
      key += '|';
    else if (c == 0x94 || c == 0x99)
      key += '}';
    else
      key += ch;
  }
  return key;
}

int count_of(std::string_view haystack, char c) {
  return static_cast<int>(std::count(haystack.begin(), haystack.end(), c));
}

} // namespace

TEST(Collection, IsOneBlockOfFixedSlots) {
  // 540 slots of 85 bytes make 45,900, checked when the test is compiled.
  static_assert(sizeof jokes == 45900);
  // Compares addresses, not texts: the flat arithmetic main uses to reach an entry must land on
  // the last slot.
  EXPECT_EQ(*jokes + 539 * JOKE_WIDTH, jokes[539]);
}

TEST(Collection, EverySlotHoldsOneTextPaddedWithNul) {
  for (int i = 0; i < JOKE_COUNT; ++i) {
    SCOPED_TRACE(i);
    const size_t length = text(i).size();
    // These two end the test at once, since the padding loop needs a length within the slot. A
    // length below JOKE_WIDTH leaves room for at least one NUL.
    ASSERT_GT(length, 0u);
    ASSERT_LT(length, static_cast<size_t>(JOKE_WIDTH));
    for (size_t j = length; j < JOKE_WIDTH; ++j)
      EXPECT_EQ(jokes[i][j], '\0');
    // Exactly one line feed is what lets first_line and second_line split a text into two parts.
    EXPECT_EQ(count_of(text(i), '\n'), 1);
  }
}

TEST(Collection, UsesPrintableAsciiAndSixLettersOfCodePage437) {
  // The same six bytes as CP437_LETTERS, written out again here, so a letter added to the
  // collection has to be added in both places.
  const std::set<unsigned char> letters = {0x86, 0x84, 0x94, 0x8F, 0x99, 0x82};
  std::set<unsigned char> used;
  for (int i = 0; i < JOKE_COUNT; ++i) {
    SCOPED_TRACE(i);
    for (const char ch : text(i)) {
      const unsigned char c = static_cast<unsigned char>(ch);
      if (c >= 0x80) {
        used.insert(c);
      } else {
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << int(c);
      }
      EXPECT_NE(c, '%');
    }
  }
  // Equality works both ways: a byte outside the set fails, and so does a letter of the set that
  // no text uses.
  EXPECT_EQ(used, letters);
}

TEST(Collection, LengthsRunFrom32At506To83) {
  size_t longest = 0;
  for (int i = 0; i < JOKE_COUNT; ++i) {
    longest = std::max(longest, text(i).size());
    // The other texts must be strictly longer than 32 bytes, which makes 506 the only shortest
    // one. The longest, at 83, leaves two NULs in its slot.
    if (i != 506) {
      EXPECT_GT(text(i).size(), 32u) << i;
    }
  }
  EXPECT_EQ(text(506).size(), 32u);
  EXPECT_EQ(longest, 83u);
}

TEST(Collection, TellingEntriesStandAtTheirIndices) {
  // A hex escape takes in every hex digit after it, so a literal is split where the next letter is
  // one: "r\x94" "d" would otherwise read as \x94d. Adding or removing an entry in the collection
  // shifts the later indices and with them what a given draw prints.
  const std::map<int, std::string_view> telling = {
      {3, "togs till f\x86nga utom Dick,\nf\x94r han var f\x94r kvick"},
      {8, "\x86kte karusell utom Frank,\nf\x94r han var pank"},
      {11, "fick pl\x86ster p\x86 s\x86ren utom Ida,\ns\x86 hon fick lida"},
      {17, "badade i bass\x84ngen utom lille Mats,\nf\x94r han fick inte plats"},
      {41, "sj\x94ng i s\x86ngk\x94r utom \x99sten,\nf\x94r han hade tappat r\x94sten"},
      {67, "spelade fiol utom \x8F"
           "ke,\nf\x94r han hade svalt sin str\x86ke"},
      {75, "gick p\x86 bio utom Sven och Linda,\nf\x94r dom var blinda"},
      {124, "kunde r\x84kna till hundra utom Anette,\nf\x94r hon kunde bara r\x84kna till ett"},
      {158, "stannade f\x94r r\x94"
            "d gubbe utom Andr\x82,\nf\x94r han kunde inte se"},
      {413, "drack saft utom Nils,\nf\x94r han drack pils"},
      {414, "var glada utom Nina,\nf\x94r hon bara grina'"},
      {452, "\x84ter glass utom Roger,\nhan \x84ter kataloger"},
      {487, "appl\x86"
            "derade \x86t trollkarens trick utom Susanne,\nf\x94r det var hon som f\x94rsvann"},
      {506, "\x84r sm\x86 utom Tor,\nf\x94r han \x84r stor"},
  };
  for (const auto &[index, expected] : telling)
    EXPECT_EQ(text(index), expected) << index;
}

TEST(Collection, SecondLinesOpenAsCounted) {
  std::map<std::string, int> openers;
  for (int i = 0; i < JOKE_COUNT; ++i) {
    const std::string_view line = second_line(i);
    openers[std::string(line.substr(0, line.find(' ')))]++;
  }
  // The counts below add up to 539; the speech, whose second line opens with a word of its own,
  // makes 540 texts and a seventh opener.
  const int speech_opener = 1;
  EXPECT_EQ(openers["f\x94r"], 509);
  EXPECT_EQ(openers["han"], 13);
  EXPECT_EQ(openers["s\x86"], 8);
  EXPECT_EQ(openers["det"], 4);
  EXPECT_EQ(openers["hon"], 4);
  EXPECT_EQ(openers["som"], 1);
  EXPECT_EQ(openers.size(), 6u + speech_opener);
}

TEST(Collection, TextsHaveTheUsualFormButOne) {
  int speeches = 0;
  for (int i = 0; i < JOKE_COUNT; ++i) {
    SCOPED_TRACE(text(i));
    const std::string_view first = first_line(i), second = second_line(i);
    EXPECT_FALSE(first.starts_with(' ') || first.ends_with(' ') || second.ends_with(' '));
    EXPECT_FALSE(second.ends_with('.'));
    EXPECT_EQ(text(i).find("  "), std::string_view::npos);
    // Any byte beyond ASCII passes as a first letter, so a capital such as 0x8F is not told from a
    // small one here.
    EXPECT_TRUE((first[0] >= 'a' && first[0] <= 'z') ||
                static_cast<unsigned char>(first[0]) >= 0x80);
    if (is_speech(i)) {
      ++speeches;
      EXPECT_EQ(first.find("utom"), std::string_view::npos);
      EXPECT_TRUE(second[0] >= 'A' && second[0] <= 'Z');
      continue;
    }
    EXPECT_TRUE(first.ends_with(',')) << "the name and a comma end the first line";
    EXPECT_NE(first.find(" utom "), std::string_view::npos);
    // With the check above that the first line ends in a comma, this leaves none for the second
    // line.
    EXPECT_EQ(count_of(text(i), ','), 1);
    const std::string_view excepted = first.substr(first.rfind(" utom ") + 6);
    const bool pair = excepted.find(" och ") != std::string_view::npos;
    const bool family = excepted.starts_with("familjen ");
    if (pair || family) {
      // The word may stand anywhere in the second line, as in "f\x94r dom var blinda" of entry 75,
      // but needs the space after it.
      EXPECT_NE(second.find("dom "), std::string_view::npos) << "they, not he or she";
    }
  }
  EXPECT_EQ(speeches, 1);
}

TEST(Collection, NamesTakeEveryKindOfForm) {
  // One text can count under several forms. A marker counts only directly after "utom", so one on
  // the second name of a pair is not seen.
  std::map<std::string, int> forms;
  for (int i = 0; i < JOKE_COUNT; ++i) {
    if (is_speech(i))
      continue;
    const std::string_view first = first_line(i);
    const std::string_view after = first.substr(first.rfind(" utom ") + 6);
    if (after.find('-') != std::string_view::npos)
      forms["hyphenated"]++;
    for (std::string_view marker : {"lille ", "lilla ", "feta ", "familjen "})
      if (after.starts_with(marker))
        forms[std::string(marker)]++;
    if (after.find(" och ") != std::string_view::npos)
      forms["pair"]++;
  }
  EXPECT_EQ(forms["hyphenated"], 3);
  for (const char *form : {"lille ", "lilla ", "feta ", "familjen ", "pair"})
    EXPECT_GT(forms[form], 0) << form;
}

TEST(Collection, FromEntry187OnNamesStandInSwedishOrder) {
  // The first comparison is of 187 with 188. Equal keys pass, because a name may be excepted twice
  // and its entries then stand side by side.
  for (int i = 188; i < JOKE_COUNT; ++i)
    EXPECT_LE(collation_key(name(i - 1)), collation_key(name(i)))
        << i - 1 << " " << name(i - 1) << ", " << i << " " << name(i);
}

TEST(Collection, NoTwoTextsOrPunchLinesAlike) {
  std::map<std::string_view, int> texts, punch_lines;
  for (int i = 0; i < JOKE_COUNT; ++i) {
    // A failed emplace leaves the earlier index in the map, which is how the message can name the
    // entry repeated. Equal texts have equal punch lines too, so they fail both checks.
    EXPECT_TRUE(texts.emplace(text(i), i).second) << i << " repeats " << texts[text(i)];
    EXPECT_TRUE(punch_lines.emplace(second_line(i), i).second)
        << i << " repeats the punch line of " << punch_lines[second_line(i)];
  }
}

namespace {

// Every child a text excepts: both of a pair, the family of "familjen".
std::vector<std::string_view> excepted_names(int i) {
  // Markers go before the split here, the reverse of name: one before the first of a pair is
  // dropped, while one on the second stays part of that name. The line must hold " utom ", so
  // callers pass over the speech first.
  std::string_view line = first_line(i);
  line = line.substr(line.rfind(" utom ") + 6);
  line.remove_suffix(1);
  for (std::string_view marker : {"lille ", "lilla ", "feta ", "familjen "})
    if (line.starts_with(marker))
      line.remove_prefix(marker.size());
  if (const size_t pair = line.find(" och "); pair != std::string_view::npos)
    return {line.substr(0, pair), line.substr(pair + 5)};
  return {line};
}

std::string_view rhyme_word(int i) {
  // The last word is taken as it stands, so "grina'" keeps its apostrophe and would count as a
  // different rhyme from "grina". A line without a space is its own rhyme word.
  const std::string_view line = second_line(i);
  return line.substr(line.rfind(' ') + 1);
}

} // namespace

TEST(Collection, NoNameMoreThanTwiceAndNoNameTwiceOnOneRhyme) {
  std::map<std::string_view, std::vector<int>> uses;
  std::map<std::pair<std::string_view, std::string_view>, int> rhymes;
  for (int i = 0; i < JOKE_COUNT; ++i) {
    if (is_speech(i))
      continue;
    for (const std::string_view excepted : excepted_names(i)) {
      uses[excepted].push_back(i);
      // The key is name and rhyme word together: a name may come back on another rhyme, and
      // different names may share one. When the key exists, earlier points at the first entry that
      // used it.
      const auto [earlier, fresh] = rhymes.emplace(std::pair(excepted, rhyme_word(i)), i);
      EXPECT_TRUE(fresh) << i << " rhymes " << excepted << " on " << rhyme_word(i) << " as "
                         << earlier->second << " does";
    }
  }
  for (const auto &[excepted, entries] : uses)
    EXPECT_LE(entries.size(), 2u) << excepted << " is excepted in " << entries.size() << " texts";
}

TEST(Collection, StockReasonsStandAtMostFiveTimesInAll) {
  const std::string_view stock[] = {
      "hade tappat", "har tappat", "hade gl\x94mt",    "har gl\x94mt",
      "hade ont i",  "har ont i",  "orkade inte",      "orkar inte",
      "hade redan",  "har redan",  "kunde inte sluta", "kan inte sluta",
  };
  // The limit is for all the stock reasons together, and an entry is listed once for each reason
  // it contains, so a line with two of them counts twice.
  std::vector<int> found;
  for (int i = 0; i < JOKE_COUNT; ++i)
    for (const std::string_view reason : stock)
      if (second_line(i).find(reason) != std::string_view::npos)
        found.push_back(i);
  EXPECT_LE(found.size(), 5u) << "stock reasons in " << testing::PrintToString(found);
}

namespace {

// A name lower-cased as code page 437 writes the letters.
std::string lower_case(std::string_view name) {
  // Å and Ö become the bytes the texts use for å and ö, so "\x8Fke" gives "\x86ke". Unlike
  // collation_key, the result keeps é and can be searched for in a second line.
  std::string lower;
  for (const char ch : name) {
    const unsigned char c = static_cast<unsigned char>(ch);
    lower += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a')
             : c == 0x8F          ? '\x86'
             : c == 0x99          ? '\x94'
                                  : ch;
  }
  return lower;
}

// Whether the second line uses an excepted name as a plain word ("Rosa", "blev rosa").
bool uses_name_as_word(int i) {
  // Spaces around both line and name make a match a whole word, even at either end of the line: "
  // rosa " is found in " blev rosa ". The line is not lower-cased, so the name written with its
  // capital does not match.
  std::string line = " ";
  line.append(second_line(i)).push_back(' ');
  for (const std::string_view excepted : excepted_names(i)) {
    std::string word = " ";
    word.append(lower_case(excepted)).push_back(' ');
    if (line.find(word) != std::string::npos)
      return true;
  }
  return false;
}

} // namespace

// Worn shapes of a punch line: each may stand a handful of times, no more.
TEST(Collection, NoShapeOfPunchLineToldOverAndOver) {
  // The limit holds for each shape on its own, and once more for names used as words.
  const int handful = 5;
  const struct {
    const char *shape, *pattern;
  } shapes[] = {
      {"the child was the thing the others would use", "(^| )(var|\x84r) (?!hon |han |det )[^ ]+ "
                                                       "som (dom )?(skulle|fick|ska|f\x86r)( |$)"},
      {"stuck fast", "(^| )((satt|sitter) fast|fastnade|fastnat)( |$)"},
      {"ate it up", "(^| )(\x86t|\x84ter|\x84tit) upp( |$)"},
      {"was one itself", "(^| )(var|\x84r) sj\x84lv( |$)"},
  };
  // The patterns mark word edges with a space or an end of the line. In the first, the lookahead
  // leaves out lines where "hon", "han" or "det" follows the verb.
  for (const auto &[shape, pattern] : shapes) {
    const std::regex worn(pattern);
    std::vector<int> found;
    for (int i = 0; i < JOKE_COUNT; ++i)
      if (std::regex_search(std::string(second_line(i)), worn))
        found.push_back(i);
    EXPECT_LE(found.size(), static_cast<size_t>(handful))
        << shape << ": " << testing::PrintToString(found);
  }
  std::vector<int> name_as_word;
  // The speech must be ruled out first, as excepted_names cuts at " utom ", which its first line
  // lacks.
  for (int i = 0; i < JOKE_COUNT; ++i)
    if (!is_speech(i) && uses_name_as_word(i))
      name_as_word.push_back(i);
  EXPECT_LE(name_as_word.size(), static_cast<size_t>(handful))
      << "the name as a plain word: " << testing::PrintToString(name_as_word);
}
