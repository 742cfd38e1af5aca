/*
 * Checks the summary buffer, its sentences, the expansion of tags into names, and the play log.
 * The tests run on a game placed by hand with team 0, the Hawks, as the summary team, and compare
 * the text byte for byte, with its tags, 0x05 bytes and colour bytes. The buffer and sentence
 * tests read single lines or the compacted situation text. The log tests move into a temporary
 * folder first, since the log is written to the current one.
 */
#include "summary.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "game_driver.h"
#include "play_log.h"
#include "test_field.h"

namespace sim {
namespace {

class Summary : public HandPlacedField {
 protected:
  void SetUp() override {
    HandPlacedField::SetUp();
    std::strcpy(g.setup.team[0].name, "Hawks");
    std::strcpy(g.setup.team[1].name, "Otters");
    g.situation.gameClock.Set(600);
    // Puts the line to gain at 900 units, from which DownAndDistance counts back to place the
    // ball.
    g.situation.seriesStart = 0;
    g.summary.team = 0;
    ClearSummaryLines(g);
  }
  std::string Line(int i) { return SummaryLines(g).at((size_t)i); }
  // The situation text as StartPlaySummary leaves it.
  std::string Situation() {
    StartPlaySummary(g);
    return g.summary.situation;
  }
  void Name(int team, int slot, const char* position, int jersey, const char* first, const char* last) {
    OnFieldRecord& r = g.personnel[team].records[slot];
    std::strcpy(r.positionText, position);
    r.jersey = (uint8_t)jersey;
    std::strcpy(r.firstName, first);
    std::strcpy(r.lastName, last);
  }
};

TEST_F(Summary, TheBufferTakesSixteenLinesBelowTheMark) {
  for (int i = 0; i < 16; ++i) EXPECT_EQ(BeginSummaryText(g, "line %d.\x05 ", i), i + 1);
  EXPECT_EQ(BeginSummaryText(g, "the seventeenth"), 0);
  AddSummaryText(g, "more");
  ASSERT_EQ(SummaryLines(g).size(), 16u);
  EXPECT_EQ(Line(15), "line 15.\x05 ");

  ClearSummaryLines(g);
  const std::string piece(99, 'x');
  // Six lines of 99 bytes end at 594, six below the mark, so one more piece is accepted and
  // carries the offset past it.
  for (int i = 0; i < 6; ++i) BeginSummaryText(g, "%s", piece.c_str());
  EXPECT_EQ(g.summary.offset, 594);
  AddSummaryText(g, "%s", "12345678");  // still below the mark: taken whole
  EXPECT_EQ(g.summary.offset, 602);
  EXPECT_EQ(BeginSummaryText(g, "dropped"), 0);
  EXPECT_TRUE(g.summary.overflow);
  EXPECT_EQ(BeginSummaryText(g, "also dropped"), 0) << "the rest of the play is dropped";
  EXPECT_EQ(SummaryLines(g).size(), 6u);
}

TEST_F(Summary, TheReservedPassLineStandsWhereThePassArrived) {
  BeginSummaryText(g, "A.\x05 ");
  const int16_t pass = PassLine(g);
  BeginSummaryText(g, "C.\x05 ");
  // The bytes now go into the buffer in the order A, C, B; compaction follows the line numbers and
  // gives A, B, C.
  ReopenSummaryLine(g, pass);
  AddSummaryText(g, "B.\x05 ");
  CompactSummaryLines(g);
  EXPECT_STREQ(g.summary.situation, "A.\x05 B.\x05 C.\x05 ");
  EXPECT_ANY_THROW(ReopenSummaryLine(g, 1)) << "a line that holds text";
  BeginSummaryText(g, "D");
  EXPECT_ANY_THROW(AddSummaryText(g, nullptr));
}

TEST_F(Summary, WhereTheBallIs) {
  struct Case {
    int16_t spot;
    const char* text;
  };
  // 44 units is less than half a yard and still the 50. 2700 units is 30 yards from midfield, the
  // 20, and 2655 is the smallest spot that rounds to the same. 4500 is the goal line itself, which
  // is written as the 1.
  const Case cases[] = {
      {0, "$al's ball on the 50 yard line.\x05 "},
      {44, "$al's ball on the 50 yard line.\x05 "},
      {-44, "$al's ball on the 50 yard line.\x05 "},
      {-4500, "$al's ball on their 1 yard line.\x05 "},
      {4500, "$al's ball on $bl's 1 yard line.\x05 "},
      {-2700, "$al's ball on their 20 yard line.\x05 "},
      {2655, "$al's ball on $bl's 20 yard line.\x05 "},
  };
  g.setup.mode = kModePractice;  // the first line alone
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spot);
    g.situation.ballSpot = c.spot;
    EXPECT_EQ(Situation(), c.text);
  }
}

TEST_F(Summary, DownAndDistance) {
  struct Case {
    int down;
    int16_t toGo;  // units
    const char* text;
  };
  // At 90 units a yard, 225 is exactly two and a half yards and counts up to 3, while 200 is 20
  // units over 2. 900 leaves no remainder and gets no prefix; 30 rounds to no yards at all and
  // still reads less than 1.
  const Case cases[] = {
      {2, 225, "Third and less than 3 to go.\x05 "},
      {0, 200, "First and just over 2 to go.\x05 "},
      {1, 900, "Second and 10 to go.\x05 "},
      {3, 30, "Fourth and less than 1 to go.\x05 "},
  };
  for (const Case& c : cases) {
    ClearSummaryLines(g);
    g.situation.down = (uint8_t)c.down;
    g.situation.ballSpot = (int16_t)(900 - c.toGo);
    DownAndDistanceText(g);
    EXPECT_EQ(Line(0), c.text);
  }
  ClearSummaryLines(g);
  g.situation.down = 2;
  // Ten yards on from 3900 would be 4800, beyond the goal line at 4500, so the sentence says goal
  // and gives no distance.
  g.situation.seriesStart = 3900;
  g.situation.ballSpot = 4000;
  DownAndDistanceText(g);
  EXPECT_EQ(Line(0), "Third and goal.\x05 ");
}

TEST_F(Summary, TheClockAndTheScore) {
  g.situation.quarter = 3;
  g.situation.gameClock.Set(45);
  g.situation.Team(0).total = 7;
  g.situation.Team(1).total = 10;
  StartPlaySummary(g);
  // Searched for and not compared whole, because the ball's position and the down come before the
  // clock.
  EXPECT_NE(std::string(g.summary.situation).find(":45 left in the fourth quarter.\x05 The score is $al 7, $bl 10.\x05 "),
            std::string::npos)
      << g.summary.situation;
  EXPECT_EQ(g.scoreBefore[0], 7);
  EXPECT_EQ(g.scoreBefore[1], 10);
  g.situation.quarter = 4;
  g.situation.gameClock.Set(330);
  StartPlaySummary(g);
  EXPECT_NE(std::string(g.summary.situation).find("5:30 left in the overtime.\x05 "), std::string::npos);
  EXPECT_TRUE(g.play.result.result & kResultOvertime);
  // The clock's digits lose all their leading zeros, but the colon and the seconds stay.
  g.situation.gameClock.Set(0);
  StartPlaySummary(g);
  EXPECT_NE(std::string(g.summary.situation).find(":00 left in the "), std::string::npos);
}

TEST_F(Summary, NamesAreWrittenInFullOnceThenByTheLastName) {
  Name(0, 3, "RB1", 32, "Lou", "Hart");
  Name(1, 5, "LB2", 55, "Ken", "Moss");
  char out[kSummaryTextBytes];
  // The first tag of each player brings the team's name too, the second only Hart. The next call
  // starts afresh, which is why it writes him in full again.
  ExpandSummaryText(g, out, "$ad runs. $bf tackles $ad. $ad again.", false);
  EXPECT_STREQ(out, "Hawks's RB1 #32 Lou Hart runs. Otters's LB2 #55 Ken Moss tackles Hart. Hart again.");
  // A team already named is not named again before its player.
  ExpandSummaryText(g, out, "$al ball. $ad runs.", false);
  EXPECT_STREQ(out, "Hawks ball. RB1 #32 Lou Hart runs.");
  // Colours: 2 for the summary team, 3 for the other, 1 after; the
  // punctuation goes inside.
  ExpandSummaryText(g, out, "First down, $al!\x05 ", true);
  EXPECT_STREQ(out, "First down, \x02Hawks!\x01\x05 ");
  ExpandSummaryText(g, out, "$bl's turn", true);
  EXPECT_STREQ(out, "\x03Otters's\x01 turn");
  // The code letters end at m, the called play, so z fails the check.
  EXPECT_ANY_THROW(ExpandSummaryText(g, out, "$az", false));
}

TEST_F(Summary, AnExpansionStaysWithinItsArea) {
  std::string text;
  // With its colour bytes and the blank each tag becomes 8 bytes, 1600 in all, so the text has to
  // be cut at 999. The z at index 1000 shows that nothing was written past the area.
  for (int i = 0; i < 200; ++i) text += "$al ";
  char out[kSummaryTextBytes + 8];
  std::memset(out, 'z', sizeof out);
  ExpandSummaryText(g, out, text.c_str(), true);
  EXPECT_EQ(std::strlen(out), (size_t)kSummaryTextBytes - 1);
  EXPECT_EQ(out[kSummaryTextBytes], 'z');
}

TEST_F(Summary, ReturnTextAndDisplayTicks) {
  PLAYER& r = Add(1, 0, 0);
  ReturnText(g, r, 12);
  // The added player is in slot 0 of team 1, hence the tag $ba.
  EXPECT_EQ(Line(0), "$ba returns the kick for 12 yards.\x05 ");
  EXPECT_EQ(g.play.result.yards, 12);
  EXPECT_EQ(g.play.result.player3, &r);
  ReturnText(g, r, 0);
  EXPECT_EQ(Line(1), "$ba fields the kick and there is no return.\x05 ");
  // 90 * 10 / 50 = 18.
  EXPECT_EQ(DisplayTicks("0123456789"), 18);
  EXPECT_EQ(DisplayTicks(""), 0);
}

// A working folder of its own for the log's tests.
class PlayLog : public Summary {
 protected:
  void SetUp() override {
    Summary::SetUp();
    // mkdtemp writes the name it chose over the X's, so this has to be an array and not a pointer
    // to a literal.
    char dir[] = "/tmp/ridgeback-playlog-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    folder = dir;
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    // Without this FinishPlaySummary would skip both of its log entries.
    g.playLog.on = true;
  }
  void TearDown() override {
    // The process has to leave the folder before it is removed, and the tests that follow need the
    // old one back.
    ASSERT_EQ(chdir(old), 0);
    std::string cmd = "rm -rf '" + folder + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  // Gives the bytes as they stand, \r\n included. A file that does not exist reads as an empty
  // string, so an empty result alone does not prove that there is a file.
  static std::string Read(const char* name) {
    std::ifstream f(name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  std::string folder;
  char old[4096];
};

TEST_F(PlayLog, StartWritesTheWeather) {
  g.setup.weather.temperature = 28;
  g.setup.weather.conditions = 3;
  g.setup.weather.windDirection = 5;
  g.setup.weather.windSpeed = 12;
  g.setup.weather.humidity = 40;
  std::strcpy(g.setup.stadiumName, "Riverside");
  std::strcpy(g.setup.cityName, "Easton");
  StartPlayLog(g);
  // Condition 3 is written as snowy and wind direction 5 as SW.
  EXPECT_EQ(Read("play.log"),
            "Weather: 28 degrees, snowy, wind SW 12 mph, humidity 40%\r\n\r\nStadium: Riverside, Easton\r\n\r\n");
}

TEST_F(PlayLog, LinesOfSeventySevenCharacters) {
  std::string word(10, 'w');
  std::string text;
  // An eighth word with its blank would make 87 characters, so the last two words go to a second
  // line; the line feed in the text starts a third.
  for (int i = 0; i < 9; ++i) text += word + " ";
  text += "\nend";
  const std::string laid = PlayLogLayout(text.c_str());
  // Seven words (76 characters) fit on the first line.
  std::string first;
  for (int i = 0; i < 7; ++i) first += (i ? " " : "") + word;
  EXPECT_EQ(laid, first + "\r\n" + word + " " + word + "\r\nend\r\n\r\n");
  // A word longer than a line is broken at 77 characters, which leaves 3 of the 80.
  EXPECT_EQ(PlayLogLayout(std::string(80, 'a').c_str()), std::string(77, 'a') + "\r\naaa\r\n\r\n");
}

TEST_F(PlayLog, TheFinishedPlayGoesIntoTheLog) {
  g.situation.ballSpot = 0;
  StartPlaySummary(g);
  char tag[4];
  BeginSummaryText(g, "First down, %s!\x05 ", TeamTag(0, tag));
  EXPECT_EQ(FinishPlaySummary(g), 0) << "nothing shown unattended";
  const std::string log = Read("play.log");
  // 35 characters are the whole first sentence with its 0x05 and blank. The log has the names
  // without colour bytes, unlike the text kept for the screen.
  EXPECT_EQ(log.substr(0, 35), "Hawks's ball on the 50 yard line.\x05 ");
  EXPECT_NE(log.find("First down, Hawks!\x05"), std::string::npos);
  EXPECT_STREQ(g.summary.text, "First down, \x02Hawks!\x01\x05 ") << "the play text kept for the screen";
}

TEST_F(PlayLog, ALogThatCannotBeWrittenSwitchesItselfOff) {
  ASSERT_EQ(mkdir("play.log", 0755), 0);  // the name is taken by a folder
  AppendPlayLog(g, "anything");
  EXPECT_FALSE(g.playLog.on);
  // With the log now off, only the coloured expansions for the screen are made.
  StartPlaySummary(g);
  EXPECT_EQ(FinishPlaySummary(g), 0) << "the game goes on";
}

TEST_F(PlayLog, ArchivingTakesTheFirstFreeNumber) {
  std::ofstream("play.log") << "old";
  std::ofstream("play00.log") << "x";
  ArchivePlayLog(g);
  // play00.log was taken, so the old log must have moved to the next number, leaving no play.log
  // behind.
  EXPECT_EQ(Read("play01.log"), "old");
  EXPECT_NE(access("play.log", F_OK), 0);
  // All 99 names taken: the old log stays, and the new game's log
  // replaces it.
  for (int i = 0; i < 99; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "play%02d.log", i);
    std::ofstream(name) << "x";
  }
  // The loop filled play00.log to play98.log, so there is no name left to move this one to.
  std::ofstream("play.log") << "kept";
  ArchivePlayLog(g);
  EXPECT_EQ(Read("play.log"), "kept");
  g.setup.mode = kModePractice;  // no weather lines
  StartPlayLog(g);
  // It held the kept text a moment ago, so an empty string shows that the old log was replaced.
  EXPECT_EQ(Read("play.log"), "");
}

}  // namespace
}  // namespace sim
