/*
 * Exercises the announcer's phrase sources from text to sound: rows of tab-separated text are
 * parsed into clips, the clips are compared with the names the game asks for, and samples are
 * looked up in bank archives and measured. The parsing and checking calls return a fault text,
 * with an empty string for success, so many tests compare that text. Some tests use small inputs
 * written in place, others read the shipped source and city list. The last bank test also needs
 * the built banks under RIDGEBACK_DATA_DIR.
 */
#include "phrasebank_core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "scrimmage/announcer_names/announcer_clips.h"
#include "tools/datpack/datpack_core.h"
#include "tools/toolfiles/toolfiles.h"

namespace {

const std::string kClips = std::string(RIDGEBACK_SOURCE_DIR) + "/data/scrimmage/announcer/clips.tsv";
const std::string kCities = std::string(RIDGEBACK_SOURCE_DIR) + "/data/league/cities.txt";

// The bank is part of the key, so one name in two banks gives two entries. A repeated name within
// a bank would keep only the later text.
std::map<std::string, std::string> texts(const std::vector<phrasebank::Clip>& clips) {
  std::map<std::string, std::string> out;
  for (const phrasebank::Clip& c : clips) out[c.name + "@" + std::to_string(c.bank)] = c.text;
  return out;
}

}  // namespace

TEST(PhraseSource, NumberedRowsAndTheirFields) {
  const std::vector<std::string> cities = {"Canton", "Atlanta", "Boston"};
  std::vector<phrasebank::Clip> clips;
  // Rows multiply out over their values: a=2,9 with b=49-51 gives 2 x 3 = 6 clips. {a2} pads to
  // two digits, so 0 becomes 00. The trailing colon in a=0: marks a single-value row that replaces
  // the text the range gave for 0. The last row ends in \r\n to show that the carriage return does
  // not reach the text.
  const std::string source =
      "# a comment\n"
      "\n"
      "14g0{a2}\t0\t{yards:a}\ta=0-2\n"
      "14g0{a2}\t0\tno yards\ta=0:\n"
      "{a}y{b2}\t12\tfrom {line:b}.\ta=2,9 b=49-51\n"
      "{a}_{b}\t12\t{down:a} and {b},\ta=3 b=7\n"
      "team{a2}a\t14\t{city}\ta=cities\n"
      "in01\t0\tHello.\r\n";
  ASSERT_EQ(phrasebank::ParseClips(source, cities, &clips), "");
  std::map<std::string, std::string> t = texts(clips);
  std::map<std::string, std::string> want = {
      {"14g000.wav@0", "no yards"},         {"14g001.wav@0", "1 yard"},
      {"14g002.wav@0", "2 yards"},          {"2y49.wav@12", "from the 49."},
      {"2y50.wav@12", "from midfield."},    {"2y51.wav@12", "from the 49."},
      {"9y49.wav@12", "from the 49."},      {"9y50.wav@12", "from midfield."},
      {"9y51.wav@12", "from the 49."},      {"3_7.wav@12", "Third and 7,"},
      {"team01a.wav@14", "Canton"},         {"team02a.wav@14", "Atlanta"},
      {"team03a.wav@14", "Boston"},         {"in01.wav@0", "Hello."},
  };
  // Comparing whole maps catches surplus clips as well as missing or wrong ones.
  EXPECT_EQ(t, want);
}

TEST(PhraseSource, FaultsNameTheirLine) {
  // With one city listed, a=2 in the {city} case points past the end of the list.
  const std::vector<std::string> cities = {"Canton"};
  struct Case {
    const char* source;
    const char* why;
  } cases[] = {
      {"in01\t0\n", "line 1: a row is NAME"},
      {"in01\t15\tHello.\n", "line 1: no bank"},
      {"in01\tx\tHello.\n", "line 1: no bank"},
      {"\n\nin01\t0\tHello.\nin01\t0\tAgain.\n", "line 4: a second text for in01.wav"},
      {"in{a}\t0\tHello {a}.\ta=1-200000\n", "line 1: a range that gives no values"},
      {"in01\t0\tHello.\ta=1-3\n", "line 1: a numbered row needs"},
      {"x{a}\t0\t{nope}\ta=1\n", "line 1: the field {nope} cannot be filled"},
      {"x{a}\t0\t{down:a}\ta=5\n", "line 1: the field {down:a} cannot be filled"},
      {"team{a2}a\t14\t{city}\ta=2\n", "line 1: the field {city} cannot be filled"},
      {"abcdefghi{a2}\t0\tLong.\ta=1\n", "line 1: the name abcdefghi01.wav is longer than 12"},
      {"x{a}\t0\tone\ta=1-2:\n", "line 1: a single-value row names one value"},
      {"x{a\t0\tone\ta=1\n", "line 1: an unclosed field"},
  };
  for (const Case& c : cases) {
    std::vector<phrasebank::Clip> clips;
    const std::string why = phrasebank::ParseClips(c.source, cities, &clips);
    // rfind from position 0 matches only at the start, so a case may give just the beginning of
    // the message. An empty result, meaning the row was accepted, fails here too.
    EXPECT_EQ(why.rfind(c.why, 0), 0u) << c.source << " gave: " << why;
  }
}

TEST(PhraseSource, TheShippedSourceMatchesTheVocabulary) {
  std::vector<phrasebank::Clip> clips;
  ASSERT_EQ(phrasebank::LoadAndCheck(kClips, kCities, &clips), "");
  std::vector<std::string> cities;
  std::string why;
  ASSERT_TRUE(phrasebank::ReadCities(kCities, &cities, &why)) << why;
  EXPECT_EQ(clips.size(), VocabularyNames((int)cities.size()).size());
  EXPECT_GT(clips.size(), 1900u);
  for (const phrasebank::Clip& c : clips) {
    EXPECT_FALSE(c.text.empty()) << c.name;
    // A brace left in a text would be a field that was never filled in, and would be spoken as
    // such.
    EXPECT_EQ(c.text.find('{'), std::string::npos) << c.name;
  }
  std::map<std::string, std::string> t = texts(clips);
  EXPECT_EQ(t["4_coupl.wav@12"], "Fourth and a couple,");
  // Yard lines past 50 count down to the other goal: 100 - 70 = 30.
  EXPECT_EQ(t["1y70.wav@12"], "at the 30.");
  EXPECT_EQ(t["1y100.wav@12"], "at the goal line.");
  EXPECT_EQ(t["7l03.wav@13"], "for a loss of 3 yards.");
  EXPECT_EQ(t["99f23.wav@14"], "Number 23,");
  // Clip numbers start at 1 and the list at 0, so team02a is cities[1].
  EXPECT_EQ(t["team02a.wav@14"], cities[1]);
}

TEST(PhraseSource, AClipWithoutATextOrATextWithoutAClipFails) {
  std::string source;
  ASSERT_TRUE(toolfiles::ReadWhole(kClips, &source));
  std::vector<std::string> cities;
  std::string why;
  ASSERT_TRUE(phrasebank::ReadCities(kCities, &cities, &why)) << why;

  std::string without = source;
  // The leading newline ties the match to the start of a row, so r079 inside another row's text is
  // not taken.
  const size_t at = without.find("\nr079\t");
  ASSERT_NE(at, std::string::npos);
  // Erases the row with its own newline but keeps the one before it. With at = 10 and the row
  // ending at 30, the 20 characters 11 to 30 go.
  without.erase(at + 1, without.find('\n', at + 1) - at);
  std::vector<phrasebank::Clip> clips;
  // Parsing still succeeds, as a missing clip is no fault of any row; only the vocabulary check
  // can see it.
  ASSERT_EQ(phrasebank::ParseClips(without, cities, &clips), "");
  why = phrasebank::CheckVocabulary(clips, (int)cities.size());
  EXPECT_NE(why.find("r079.wav (bank 11) has no text"), std::string::npos) << why;

  clips.clear();
  ASSERT_EQ(phrasebank::ParseClips(source + "r999\t11\tNever asked for.\n", cities, &clips), "");
  why = phrasebank::CheckVocabulary(clips, (int)cities.size());
  EXPECT_NE(why.find("r999.wav (bank 11) is never asked for"), std::string::npos) << why;

  // A clip in the wrong bank is both.
  clips.clear();
  std::string moved = source;
  // The 9 characters are the newline, r079, a tab, 11 and a tab. If the row were not found,
  // replace would throw std::out_of_range.
  moved.replace(moved.find("\nr079\t11\t"), 9, "\nr079\t10\t");
  ASSERT_EQ(phrasebank::ParseClips(moved, cities, &clips), "");
  why = phrasebank::CheckVocabulary(clips, (int)cities.size());
  EXPECT_NE(why.find("r079.wav (bank 11) has no text"), std::string::npos) << why;
  EXPECT_NE(why.find("r079.wav (bank 10) is never asked for"), std::string::npos) << why;

  // Fewer cities than the list: the clips of the others are never asked for.
  clips.clear();
  ASSERT_EQ(phrasebank::ParseClips(source, cities, &clips), "");
  EXPECT_NE(phrasebank::CheckVocabulary(clips, (int)cities.size() - 1).find("is never asked for"), std::string::npos);
}

TEST(PhraseBanks, ClipsAreFoundInABankAndDamageIsRefused) {
  std::vector<datpack::Member> members = {{"r079.wav", phrasebank::ClipBytes({128, 200, 56})},
                                          {"in01.wav", phrasebank::ClipBytes(std::vector<uint8_t>(300, 130))}};
  int8_t positions[4];
  // Fills positions, which BuildArchive then needs.
  ASSERT_TRUE(datpack::ChoosePositions(members, positions, nullptr));
  std::vector<uint8_t> bank = datpack::BuildArchive(members, positions);
  std::vector<uint8_t> samples;
  // The upper-case name shows that the lookup ignores case.
  ASSERT_TRUE(phrasebank::FindClip(bank, "R079.WAV", &samples));
  EXPECT_EQ(samples, (std::vector<uint8_t>{128, 200, 56}));
  phrasebank::Level l = phrasebank::Measure(samples);
  // Levels are distances from 128, the silent middle of unsigned 8-bit sound: 200 and 56 both lie
  // 72 away. The rms is sqrt(2 x 5184 / 3), about 58.8.
  EXPECT_EQ(l.peak, 72);
  EXPECT_NEAR(l.rms, std::sqrt((72.0 * 72 + 72.0 * 72) / 3), 1e-9);
  ASSERT_TRUE(phrasebank::FindClip(bank, "in01.wav", &samples));
  // 300 does not fit in one byte, so a count cut to 8 bits would show up as 44.
  EXPECT_EQ(samples.size(), 300u);
  EXPECT_FALSE(phrasebank::FindClip(bank, "in02.wav", &samples));
  // A count past its member, and a bank cut inside its index.
  std::vector<uint8_t> bad = bank;
  bool changed = false;
  for (size_t i = 0; i + 4 <= bad.size(); ++i) {
    // Finds the clip's count by its bytes, 3 as a little-endian number in four bytes, followed by
    // its first sample, 128.
    if (bad[i] == 3 && bad[i + 1] == 0 && bad[i + 2] == 0 && bad[i + 3] == 0 && bad[i + 4] == 128) {
      bad[i] = 4;
      changed = true;
      break;
    }
  }
  // Without this, a changed layout would leave the bank undamaged and the next check would fail
  // for a misleading reason.
  ASSERT_TRUE(changed);
  EXPECT_FALSE(phrasebank::FindClip(bad, "r079.wav", &samples));
  // Damage to one member must not hide the others.
  EXPECT_TRUE(phrasebank::FindClip(bad, "in01.wav", &samples));
  std::vector<uint8_t> cut(bank.begin(), bank.begin() + 10);
  EXPECT_FALSE(phrasebank::FindClip(cut, "r079.wav", &samples));
}

// The built banks: every clip has samples at a speaking level.
TEST(PhraseBanks, TheBuiltClipsAreSpeech) {
  std::vector<phrasebank::Clip> clips;
  ASSERT_EQ(phrasebank::LoadAndCheck(kClips, kCities, &clips), "");
  std::vector<std::vector<uint8_t>> banks(kPhraseBanks);
  for (int b = 0; b < kPhraseBanks; ++b) {
    std::string name = kPhraseBankFiles[b];
    // The bank names may hold backslashes, which are not path separators on every platform.
    for (char& c : name)
      if (c == '\\') c = '/';
    ASSERT_TRUE(toolfiles::ReadWhole(std::string(RIDGEBACK_DATA_DIR) + "/" + name, &banks[b])) << name;
  }
  double seconds = 0, shortest = 1e9, longest = 0;
  // Counts all the clips that fail the level test but prints only the first five, since the
  // increment runs only once that test is true.
  int quiet = 0;
  for (const phrasebank::Clip& c : clips) {
    std::vector<uint8_t> samples;
    ASSERT_TRUE(phrasebank::FindClip(banks[c.bank], c.name, &samples)) << c.name;
    // One byte is one sample at 22050 a second, so 11025 bytes last half a second.
    const double s = samples.size() / 22050.0;
    seconds += s;
    shortest = std::min(shortest, s);
    longest = std::max(longest, s);
    phrasebank::Level l = phrasebank::Measure(samples);
    // Normalised near full level, and not mostly silence.
    if ((l.peak < 90 || l.rms < 8) && quiet++ < 5) ADD_FAILURE() << c.name << " peak " << l.peak << " rms " << l.rms;
    EXPECT_GT(s, 0.15) << c.name;
    EXPECT_LT(s, 4.0) << c.name;
  }
  EXPECT_EQ(quiet, 0);
  std::printf("%zu clips, %.0f s of speech, %.2f s to %.2f s\n", clips.size(), seconds, shortest, longest);
}

// A player's three name clips go to his team's bank, four teams a bank;
// one marked as having no numbers gets none; numbers out of range or
// shared are refused.
TEST(PhraseSource, PlayersGetThreeNameClipsInTheirTeamsBank) {
  std::vector<phrasebank::Clip> clips;
  EXPECT_EQ(phrasebank::NameClips({{7, 12, "Ron", "Barron"}, {30, 1, "Al", "Ng"}, {-1, -1, "No", "Numbers"}}, &clips),
            "");
  // Two numbered players give three clips each, and the one with -1 adds none without causing a
  // fault.
  ASSERT_EQ(clips.size(), 6u);
  // The name is the two-digit team, a letter and the two-digit player number. The letter goes with
  // the ending of the text: f a comma, b a full stop, t nothing.
  EXPECT_EQ(clips[0].name, "07f12.wav");
  EXPECT_EQ(clips[0].bank, 2);
  EXPECT_EQ(clips[0].text, "Ron Barron,");
  EXPECT_EQ(clips[1].name, "07b12.wav");
  EXPECT_EQ(clips[1].text, "Ron Barron.");
  EXPECT_EQ(clips[2].name, "07t12.wav");
  EXPECT_EQ(clips[2].text, "Ron Barron");
  EXPECT_EQ(clips[3].name, "30f01.wav");
  EXPECT_EQ(clips[3].bank, 8);
  // The pairs sit on the edges of the groups: team 4 is the last in bank 1 and team 5 the first in
  // bank 2.
  for (auto [team, bank] : {std::pair<int, int>{1, 1}, {4, 1}, {5, 2}, {33, 9}, {36, 9}})
    EXPECT_EQ(phrasebank::NameBank(team), bank) << team;

  // 0 and 37 lie just outside the teams 1 to 36, and 100 would need a third digit in the clip
  // name.
  struct Bad {
    std::vector<phrasebank::PlayerName> players;
    const char* fault;
  } bad[] = {
      {{{0, 3, "A", "B"}}, "no announcer numbers"},
      {{{37, 3, "A", "B"}}, "no announcer numbers"},
      {{{5, 100, "A", "B"}}, "no announcer numbers"},
      {{{5, 3, "A", "B"}, {5, 3, "C", "D"}}, "share the announcer numbers 5/3"},
  };
  for (const Bad& b : bad) {
    std::vector<phrasebank::Clip> out;
    EXPECT_NE(phrasebank::NameClips(b.players, &out).find(b.fault), std::string::npos) << b.fault;
  }
}
