/*
 * Checks how a Game is written to game.in, copied to game.org and loaded back, and also its
 * weather draws, its side settings and the pair tables. The fixture puts a small league on disk,
 * opens it as CurrentLeague and clears the site globals that writing sets. Most tests fill a Game
 * with FillLeagueGame, write it, then read raw blocks with Payload or load them into a second
 * Game. The writer often lives in an inner scope because game.org appears when it is destroyed,
 * and LoadGameIn reads game.org, not game.in.
 */
#include "game_setup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cities.h"
#include "editor_handoff.h"
#include "handoff_layout.h"
#include "io/blockfile.h"
#include "vosk/host/glue.h"
#include "league.h"
#include "league_maker.h"
#include "random.h"

namespace {

using leaguetest::LeagueShape;
using leaguetest::readFile;
using leaguetest::writeFile;

// Tests reach the league through the global CurrentLeague, so a Game made in a test must not be
// used after TearDown has deleted it.
class GameSetup : public leaguetest::LeagueFixture {
 protected:
  // The base class goes first because dir_ comes from it, and the league files have to be on disk
  // before League opens them.
  void SetUp() override {
    LeagueFixture::SetUp();
    // These globals outlive a test. A site left by an earlier one could make the checks on
    // SiteStadiumValue pass without any write.
    SiteStadiumValue = 0;
    SiteHomeLogo = SiteHomeTeamId = 0;
    RemoteSettings = RemoteSettingsRecord{};
    LeagueShape shape;
    leaguetest::writeLeague(dir_, "LG", shape);
    CurrentLeague = new League(dir_.c_str(), "LG", 1);
  }
  // The league is closed before the base class cleans up, and the pointer is nulled so that
  // nothing reaches the deleted object.
  void TearDown() override {
    delete CurrentLeague;
    CurrentLeague = nullptr;
    LeagueFixture::TearDown();
  }

  // A league game of week `week`, game `number`, home team 1, road team 2.
  void FillLeagueGame(Game& g, int week, int number) {
    // Most values differ between the sides so that a swap shows up: play calling is 1 and 2,
    // jersey 1 and 0, pass valid 1 and 0.
    for (int side = 0; side < 2; ++side) {
      g.SetLeague(side, CurrentLeague);
      g.SetTeam(side, CurrentLeague->GetTeam(side + 1));
      g.SetInputDevice(side, side ? kInputComputer : kInputJoystick1);
      g.SetPlayCallingMode(side, (int16_t)(side + 1));
      g.SetArcadeMode(side, 2);
      g.SetJersey(side, (int16_t)(1 - side));
      g.SetPassValid(side, (int8_t)(1 - side));
      for (int slot = 0; slot < kGamePlanSlots; ++slot) {
        // The path names the side and the file name the slot: side 1, slot 4 gets C:\plans\1 and
        // P4.PLN.
        g.GetPlanSlot(side, slot)->SetPath(("C:\\plans\\" + std::to_string(side)).c_str());
        g.GetPlanSlot(side, slot)->SetName(std::string("P").append(std::to_string(slot)).append(".PLN").c_str());
      }
    }
    g.SetModemFlag(0);
    // A negative mode shows that the sign survives the trip through the file.
    g.SetModemMode(-2);
    g.SetQtrLength(1);
    g.SetTemp(55);
    g.SetHumid(30);
    g.SetConditions(2);
    // SetWind also draws a random direction, so SetWindDir has to come after it or the 5 would be
    // lost.
    g.SetWind(11);
    g.SetWindDir(5);
    g.SetGameSim(1);
    g.SetLeagueGameType(kRegularSeasonGame);
    g.SetWeek((int8_t)week);
    g.SetGameNumber((int8_t)number);
    // Interceptions and clock40 are the two switches left at 0 in this group, which gives the
    // league block a recognisable pattern of ones and zeros.
    g.SetFatigue(1);
    g.SetFumbles(1);
    g.SetInjuries(1);
    g.SetInterceptions(0);
    g.SetPenalties(1);
    g.SetClock40(0);
    g.SetFastSim(1);
    g.SetStadiumValue(321);
    g.SetStadiumType(1);
    g.SetStadiumName("Memorial Field");
    g.SetTitle("Week Game");
    // Exactly 16 characters, the full width the city name can hold, so a cut one character too
    // early would be noticed.
    g.SetCityName("Sixteen Char Cty");
  }

  // Returns the payload of the n-th block with this tag, counted from 1. A missing or unreadable
  // block gives an empty vector, so tests can check for absence with empty(). EXPECT is used
  // because the ASSERT macros cannot stand in a function that returns a value.
  std::vector<uint8_t> Payload(const char* file, const char* tag, int n) {
    ReadBFile r;
    EXPECT_TRUE(r.Open(file));
    std::vector<uint8_t> bytes;
    std::string error;
    int found = handoff::ReadBlockPayload(r, tag, n, &bytes, &error);
    r.Close();
    if (found <= 0) bytes.clear();
    return bytes;
  }
};

// Writes a league game and an exhibition into one file, then checks the same data twice: as
// decoded blocks, and through LoadGameIn.
TEST_F(GameSetup, TwoGamesWrittenAndReadBackFieldByField) {
  {
    Game g;
    FillLeagueGame(g, 1, 3);
    g.WriteGameIn(0);
    EXPECT_EQ(SiteStadiumValue, 321);
    EXPECT_EQ(SiteHomeTeamId, 1);
    EXPECT_EQ(SiteHomeLogo, CurrentLeague->GetTeam(1)->GetLogo());
    // An exhibition appended after it: no league block.
    g.SetLeagueGameType(kNotLeagueGame);
    // Temperature, stadium and home team change so that the second game cannot be mistaken for the
    // first: 80 against 55, 999 against 321, team 3 against team 1.
    g.SetTemp(80);
    g.SetStadiumValue(999);
    g.SetTeam(0, CurrentLeague->GetTeam(3));
    g.WriteGameIn(0);
    EXPECT_EQ(SiteStadiumValue, 321) << "only the game that starts game.in sets the site";
    EXPECT_EQ(SiteHomeTeamId, 1);
    EXPECT_TRUE(g.GetGameInWritten());
  }
  // The record made game.org when it went.
  ASSERT_TRUE(leaguetest::exists("game.org"));
  EXPECT_EQ(readFile("game.org"), readFile("game.in"));

  std::vector<uint8_t> b = Payload("game.in", handoff::kGdiTag, 1);
  ASSERT_FALSE(b.empty());
  handoff::GdiBlock gdi;
  std::string error;
  ASSERT_TRUE(handoff::ReadGdi(b.data(), b.size(), &gdi, &error)) << error;
  EXPECT_EQ(gdi.modemMode, -2);
  EXPECT_EQ(gdi.qtrLength, 1);
  EXPECT_EQ(gdi.temp, 55);
  EXPECT_EQ(gdi.wind, 11);
  EXPECT_EQ(gdi.windDir, 5);
  EXPECT_EQ(gdi.gameSim, 1);
  EXPECT_EQ(gdi.side[0].leaguePath, dir_);
  EXPECT_EQ(gdi.side[1].leagueName, "LG");
  EXPECT_EQ(gdi.side[1].planPath[7], "C:\\plans\\1");
  EXPECT_EQ(gdi.side[0].planName[4], "P4.PLN");
  EXPECT_EQ(gdi.side[0].teamId, 1);
  EXPECT_EQ(gdi.side[1].teamId, 2);
  EXPECT_EQ(gdi.side[0].inputDevice, kInputJoystick1);
  EXPECT_EQ(gdi.side[1].playCalling, 2);
  EXPECT_EQ(gdi.side[0].jersey, 1);
  EXPECT_EQ(gdi.side[0].passValid, 1);
  std::string file = readFile("game.in");
  // The same byte is read straight from the file, since PatchGameSim relies on this fixed offset
  // rather than on the block reader.
  EXPECT_EQ((int8_t)file[handoff::kGameSimFileOffset], 1);

  b = Payload("game.in", handoff::kLdiTag, 1);
  // The block starts with week 1 and game number 3. The zeros at indexes 6 and 8 match
  // interceptions and clock40, the switches that were set to 0.
  EXPECT_EQ(b, (std::vector<uint8_t>{1, 3, 1, 1, 1, 1, 0, 1, 0, 1}));
  EXPECT_TRUE(Payload("game.in", handoff::kLdiTag, 2).empty()) << "an exhibition writes no league block";

  b = Payload("game.in", handoff::kStdTag, 1);
  ASSERT_EQ(b.size(), (size_t)handoff::kStdBytes);
  handoff::StdBlock site;
  ASSERT_TRUE(handoff::ReadStd(b.data(), b.size(), &site, &error));
  Team* home = CurrentLeague->GetTeam(1);
  Team* road = CurrentLeague->GetTeam(2);
  EXPECT_EQ(site.stadiumValue, 321);
  EXPECT_EQ(site.stadiumType, 1);
  EXPECT_EQ(site.stadiumName, "Memorial Field");
  EXPECT_EQ(site.title, "Week Game");
  EXPECT_EQ(site.trophy, "") << "only a final names the trophy";
  EXPECT_EQ(site.homeWins, home->GetWins());
  EXPECT_EQ(site.roadLosses, road->GetLosses());
  EXPECT_EQ(site.homeCoach, home->GetCoach());
  EXPECT_EQ(site.roadCoach, road->GetCoach());
  EXPECT_EQ(site.city, "Sixteen Char Cty");
  EXPECT_EQ(site.homeLogo, home->GetLogo());
  EXPECT_EQ(site.homeTeamId, 1);
  // The exhibition still has a stadium block of its own, although it has no league block.
  b = Payload("game.in", handoff::kStdTag, 2);
  ASSERT_TRUE(handoff::ReadStd(b.data(), b.size(), &site, &error));
  EXPECT_EQ(site.homeTeamId, 3);

  // Read back from game.org.
  Game back;
  // Room for 16 characters and the terminator.
  char homeCity[17], roadCity[17];
  // LoadGameIn returns 0 when the game was loaded and 1 when it was not.
  ASSERT_EQ(back.LoadGameIn(1, 0, homeCity, roadCity), 0);
  EXPECT_EQ(back.GetLeagueGameType(), kRegularSeasonGame);
  EXPECT_EQ(back.GetWeek(), 1);
  EXPECT_EQ(back.GetGameNumber(), 3);
  EXPECT_EQ(back.GetModemMode(), -2);
  EXPECT_EQ(back.GetTemp(), 55);
  EXPECT_EQ(back.GetWindDir(), 5);
  EXPECT_EQ(back.GetGameSim(), 1);
  EXPECT_EQ(back.GetInputDevice(0), kInputJoystick1);
  EXPECT_EQ(back.GetPlayCallingMode(1), 2);
  EXPECT_EQ(back.GetJersey(0), 1);
  EXPECT_EQ(back.GetPassValid(0), 1);
  EXPECT_STREQ(homeCity, home->GetCity());
  EXPECT_STREQ(roadCity, road->GetCity());
  EXPECT_EQ(back.GetStadiumValue(), 321);
  EXPECT_STREQ(back.GetStadiumName(), "Memorial Field");
  EXPECT_STREQ(back.GetTitle(), "Week Game");
  EXPECT_STREQ(back.GetCityName(), "Sixteen Char Cty");

  back.SetScanning(1);
  // The same Game loads the second record, so the league type left by the first has to be replaced
  // for a game without a league block.
  ASSERT_EQ(back.LoadGameIn(2, 0, homeCity, roadCity), 0);
  EXPECT_EQ(back.GetLeagueGameType(), kNotLeagueGame);
  EXPECT_EQ(back.GetTemp(), 80);
  EXPECT_STREQ(homeCity, CurrentLeague->GetTeam(3)->GetCity());

  // No third game: failure, the set-up bytes stay, the type becomes 0.
  back.SetLeagueGameType(kRegularSeasonGame);
  EXPECT_EQ(back.LoadGameIn(3, 0, nullptr, nullptr), 1);
  EXPECT_EQ(back.GetTemp(), 80);
  EXPECT_EQ(back.GetLeagueGameType(), kNotLeagueGame);
}

// Queues four games with AppendGameIn and loads them in turn into one Game, which must take on the
// teams and values of each.
TEST_F(GameSetup, AnUnattendedQueueIsReadGameByGame) {
  {
    Game g;
    FillLeagueGame(g, 0, 0);
    for (int n = 0; n < 4; ++n) {
      g.SetGameNumber((int8_t)n);
      // The home teams are 1, 3, 5, 7 and the road teams 2, 4, 6, 8, so no team plays twice.
      g.SetTeam(0, CurrentLeague->GetTeam(2 * n + 1));
      g.SetTeam(1, CurrentLeague->GetTeam(2 * n + 2));
      g.SetTemp((int16_t)(40 + n));
      g.AppendGameIn();
    }
  }
  Game back;
  for (int n = 1; n <= 4; ++n) {
    char homeCity[17], roadCity[17];
    // Records count from 1 but game numbers from 0: record 3 holds game number 2, temperature 42
    // and teams 5 and 6.
    ASSERT_EQ(back.LoadGameIn(n, 1, homeCity, roadCity), 0) << n;
    EXPECT_EQ(back.GetGameNumber(), n - 1);
    EXPECT_EQ(back.GetTemp(), 40 + n - 1);
    ASSERT_NE(back.GetTeam(0), nullptr);
    EXPECT_EQ(back.GetTeam(0)->GetId(), 2 * n - 1);
    EXPECT_EQ(back.GetTeam(1)->GetId(), 2 * n);
    // The sides must point at the league that is already open, not at a second copy of it.
    EXPECT_EQ(back.GetLeague(0), CurrentLeague);
    EXPECT_STREQ(homeCity, back.GetTeam(0)->GetCity());
  }
  EXPECT_EQ(back.LoadGameIn(5, 1, nullptr, nullptr), 1);
}

// The file keeps the playoff type, as the 2 in the league block shows, but loading turns it into a
// regular season game.
TEST_F(GameSetup, APlayoffGameComesBackAsARegularLeagueGame) {
  {
    Game g;
    FillLeagueGame(g, 1, 0);
    g.SetLeagueGameType(kPlayoffGame);
    GlueApp.SetArcade(5);
    g.WriteGameIn(0);
    // GlueApp is global, so the arcade value goes back to 0 before it can reach another test.
    GlueApp.SetArcade(0);
  }
  std::vector<uint8_t> b = Payload("game.in", handoff::kStdTag, 1);
  ASSERT_EQ(b.size(), (size_t)handoff::kStdBytes);
  // The trophy text is compared in place at its offset in the payload. For a regular season game
  // the same field is empty.
  EXPECT_STREQ(reinterpret_cast<char*>(&b[handoff::kStdTrophy]), CurrentLeague->GetTrophyName());
  EXPECT_EQ(Payload("game.in", handoff::kLdiTag, 1)[handoff::kLdiLeagueGameType], 2);
  Game back;
  ASSERT_EQ(back.LoadGameIn(1, 0, nullptr, nullptr), 0);
  EXPECT_EQ(back.GetLeagueGameType(), kRegularSeasonGame);
}

// A damaged record is treated differently from a missing one: here the league game type stays as
// it was, while asking for a game past the end sets it to kNotLeagueGame.
TEST_F(GameSetup, ADamagedGameCopyChangesNothing) {
  {
    Game g;
    FillLeagueGame(g, 1, 3);
    g.WriteGameIn(0);
  }
  std::string whole = readFile("game.org");
  // The first case ends after 60 bytes, inside the set-up block. The second keeps a whole set-up
  // payload, taken from behind its 8 byte header, but follows it with a stadium block of 5 bytes.
  // The third has 600 letters without a zero byte where texts are expected.
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"set-up block cut", whole.substr(0, 60)},
      {"stadium block short",
       leaguetest::block("GDI:", whole.substr(8, whole.find("LDI:") - 8)) + leaguetest::block("STD:", "short")},
      {"name without terminator", leaguetest::block("GDI:", std::string(14, '\0') + std::string(600, 'x'))},
  };
  for (const Case& c : cases) {
    writeFile("game.org", c.file);
    Game back;
    // Values that the file does not hold, so any partial load would overwrite them visibly.
    back.SetTemp(-7);
    back.SetLeagueGameType(kPlayoffGame);
    back.SetScanning(1);
    EXPECT_EQ(back.LoadGameIn(1, 0, nullptr, nullptr), 1) << c.what;
    EXPECT_EQ(back.GetTemp(), -7) << c.what;
    EXPECT_EQ(back.GetLeagueGameType(), kPlayoffGame) << c.what;
    EXPECT_FALSE(back.GetReadError().empty()) << c.what;
  }
}

// Side 0 hides a step to the parent folder in the league name, side 1 in the league path; loading
// must fail. The lack of league and stadium blocks is not the cause, since the remote test loads a
// file with a set-up block alone.
TEST_F(GameSetup, ALeagueNamedWithAPathIsNotOpened) {
  handoff::GdiBlock gdi;
  gdi.side[0].leaguePath = dir_;
  gdi.side[0].leagueName = "..\\LG";
  gdi.side[1].leaguePath = dir_ + "/sub/..";
  gdi.side[1].leagueName = "LG";
  gdi.side[0].teamId = 1;
  gdi.side[1].teamId = 2;
  std::vector<uint8_t> b = handoff::WriteGdi(gdi);
  writeFile("game.org", leaguetest::block("GDI:", std::string(b.begin(), b.end())));
  Game back;
  back.SetScanning(1);
  // The buffers start with a text, so finding them empty proves that a failed load clears them.
  char homeCity[17] = "x", roadCity[17] = "x";
  EXPECT_EQ(back.LoadGameIn(1, 0, homeCity, roadCity), 1);
  EXPECT_STREQ(homeCity, "");
  EXPECT_STREQ(roadCity, "");
}

// The stored path starts with a drive letter that does not lead to the league here. In remote mode
// 2 the load still finds it under dir_.
TEST_F(GameSetup, ARemotePlayerFindsTheLeagueOnAnotherDrive) {
  handoff::GdiBlock gdi;
  for (int side = 0; side < 2; ++side) {
    gdi.side[side].leaguePath = "Z:" + dir_;
    gdi.side[side].leagueName = "LG";
    gdi.side[side].teamId = (int8_t)(side + 1);
  }
  std::vector<uint8_t> b = handoff::WriteGdi(gdi);
  writeFile("game.org", leaguetest::block("GDI:", std::string(b.begin(), b.end())));
  Game back;
  back.SetScanning(1);
  char homeCity[17], roadCity[17];
  EXPECT_EQ(back.LoadGameIn(1, 0, homeCity, roadCity), 1) << "without the remote mode the drive stays";
  RemoteSettings.mode = 2;
  // The first try has used the reader, so it is closed to make the second load open game.org anew.
  back.OrgReader().Close();
  EXPECT_EQ(back.LoadGameIn(1, 0, homeCity, roadCity), 0);
  EXPECT_STREQ(homeCity, CurrentLeague->GetTeam(1)->GetCity());
  EXPECT_STREQ(roadCity, CurrentLeague->GetTeam(2)->GetCity());
}

// Mode 1 writes a file named after the week and game instead of game.in, and makes no game.org.
TEST_F(GameSetup, ModeOneWritesTheWeekFileAndNeedsALeagueGame) {
  {
    Game g;
    FillLeagueGame(g, 1, 3);
    g.WriteGameIn(1);
    // Both numbers are raised by one and padded to two digits: week 1 and game 3 give 02 and 04.
    EXPECT_TRUE(leaguetest::exists("GAME0204.in"));
    EXPECT_FALSE(leaguetest::exists("game.in"));
  }
  EXPECT_FALSE(leaguetest::exists("game.org"));
  // In this style the child process runs the test again from its start, fixture included, up to
  // the statement that should exit.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A game outside a league has no week to name the file after, so the write ends the program with
  // code 1. The empty pattern accepts any message.
  EXPECT_EXIT(
      {
        Game g;
        FillLeagueGame(g, 1, 3);
        g.SetLeagueGameType(kNotLeagueGame);
        g.WriteGameIn(1);
      },
      ::testing::ExitedWithCode(1), "");
}

// A game is queued on a copy of game.in that then takes its place: a queue
// that cannot be written stops with the games queued before it whole.
TEST_F(GameSetup, AGameIsQueuedThroughACopyOfTheQueue) {
  {
    Game g;
    FillLeagueGame(g, 1, 0);
    g.WriteGameIn(0);
  }
  const std::string one = readFile("game.in");
  ASSERT_FALSE(one.empty());
  // A folder that is not empty stands in the copy's way.
  ASSERT_EQ(::mkdir("game.in.tmp", 0755), 0);
  // An empty folder could simply be removed to make room for the copy; one with a file in it
  // cannot.
  writeFile("game.in.tmp/in the way", "x");
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Game g;
        FillLeagueGame(g, 1, 1);
        g.WriteGameIn(0);
      },
      ::testing::ExitedWithCode(1), "");
  // The games already queued must be byte for byte the same, without a half written record at the
  // end.
  EXPECT_EQ(readFile("game.in"), one);
  // With the obstacle gone the same write has to succeed, so the failure leaves nothing behind
  // that blocks the queue.
  std::filesystem::remove_all("game.in.tmp");
  {
    Game g;
    FillLeagueGame(g, 1, 1);
    g.WriteGameIn(0);
  }
  EXPECT_FALSE(leaguetest::exists("game.in.tmp"));
  // Exactly two games are in the queue: a second set-up block exists and a third does not.
  EXPECT_EQ(Payload("game.in", handoff::kGdiTag, 2).empty(), false);
  EXPECT_EQ(Payload("game.in", handoff::kGdiTag, 3).empty(), true);
}

// A stage below 10 means that the season has not begun. Three writes each miss one condition,
// first gameSim 1, then mode 0, then a league game, and the last write meets all three.
TEST_F(GameSetup, WritingALeagueGameStartsItInTheLeague) {
  ASSERT_LT(CurrentLeague->GetStage(), 10);
  Game g;
  FillLeagueGame(g, 1, 0);
  g.SetGameSim(2);
  g.WriteGameIn(0);
  EXPECT_LT(CurrentLeague->GetStage(), 10) << "gameSim 2 does not start the game";
  g.SetGameSim(1);
  g.WriteGameIn(2);
  EXPECT_LT(CurrentLeague->GetStage(), 10) << "nor does mode 2";
  g.SetLeagueGameType(kNotLeagueGame);
  g.WriteGameIn(0);
  EXPECT_LT(CurrentLeague->GetStage(), 10) << "nor an exhibition";
  g.SetLeagueGameType(kRegularSeasonGame);
  g.WriteGameIn(0);
  EXPECT_GE(CurrentLeague->GetStage(), 10) << "the season is under way";
}

// Side 0 was filled with a joystick and pass valid 1, so both checks see a change. Side 1 already
// belonged to the computer and would prove nothing.
TEST_F(GameSetup, ModeTwoWithTheModemGivesBothSidesToTheComputer) {
  Game g;
  FillLeagueGame(g, 1, 3);
  g.SetModemFlag(1);
  g.WriteGameIn(2);
  EXPECT_EQ(g.GetInputDevice(0), kInputComputer);
  EXPECT_EQ(g.GetPassValid(0), 0);
}

TEST_F(GameSetup, PatchingGameSimTouchesOnlyItsByte) {
  Game g;
  FillLeagueGame(g, 1, 3);
  g.WriteGameIn(0);
  std::string before = readFile("game.in");
  g.PatchGameSim(3);
  std::string after = readFile("game.in");
  EXPECT_EQ(g.GetGameSim(), 3);
  ASSERT_EQ(before.size(), after.size());
  EXPECT_EQ(after[handoff::kGameSimFileOffset], 3);
  // Putting the old byte back makes the files equal again only if no other byte was changed.
  after[handoff::kGameSimFileOffset] = before[handoff::kGameSimFileOffset];
  EXPECT_EQ(before, after);
  std::remove("game.in");
  // Without a game.in the new value is kept in the Game alone, and no file is created.
  g.PatchGameSim(2);
  EXPECT_EQ(g.GetGameSim(), 2);
  EXPECT_FALSE(leaguetest::exists("game.in"));
}

// Direction 0 copies game.in to game.org and direction 1 copies it back. The result is 1 for a
// copy made and 0 when the source is missing.
TEST_F(GameSetup, BackupGoesBothWays) {
  writeFile("game.in", "one");
  EXPECT_EQ(BackupGameIn(0), 1);
  EXPECT_EQ(readFile("game.org"), "one");
  writeFile("game.org", "two");
  EXPECT_EQ(BackupGameIn(1), 1);
  EXPECT_EQ(readFile("game.in"), "two");
  std::remove("game.org");
  EXPECT_EQ(BackupGameIn(1), 0);
  EXPECT_EQ(readFile("game.in"), "two") << "a failed copy leaves the target";
}

// Each part seeds the generator, sets the weather, then seeds it again and repeats the draws by
// hand. The values match only if SetWeather draws in the same order: conditions, temperature,
// humidity, wind, direction.
TEST_F(GameSetup, WeatherDrawsInItsOrder) {
  Game g;
  Team* home = CurrentLeague->GetTeam(1);
  g.SetTeam(0, home);
  home->SetStadiumType(0);

  // Month 4 is January's weather.
  SeedRandom(77);
  g.SetWeather(4);
  SeedRandom(77);
  CityRecord city((int16_t)home->GetCityNumber());
  // 13 follows from the rule for months 2 to 8 used further down: 4 % 5 + 9 = 13.
  city.SetMonth(13);
  int16_t conditions = city.DrawConditions();
  int32_t temp = city.DrawTemperature();
  int32_t humid = city.DrawHumidity();
  int32_t wind = city.DrawWind();
  int32_t dir = RandomAbs() % 8;
  EXPECT_EQ(g.GetConditions(), conditions);
  EXPECT_EQ(g.GetTemp(), temp);
  EXPECT_EQ(g.GetHumid(), humid);
  EXPECT_EQ(g.GetWind(), wind);
  EXPECT_EQ(g.GetWindDir(), dir);

  // Month 0: the month is drawn first.
  SeedRandom(78);
  g.SetWeather(0);
  SeedRandom(78);
  int32_t month = RandomAbs() % 12 + 1;
  // Months 2 to 8 are moved into 9 to 13: 5 becomes 9, 8 becomes 12. Months 1 and 9 to 12 stay as
  // drawn.
  if (month >= 2 && month <= 8) month = month % 5 + 9;
  CityRecord again((int16_t)home->GetCityNumber());
  again.SetMonth(month);
  EXPECT_EQ(g.GetConditions(), again.DrawConditions());
  EXPECT_EQ(g.GetTemp(), again.DrawTemperature());

  // Indoors: fixed weather, a drawn wind direction.
  home->SetStadiumType(2);
  SeedRandom(79);
  g.SetWeather(10);
  SeedRandom(79);
  EXPECT_EQ(g.GetTemp(), 70);
  EXPECT_EQ(g.GetHumid(), 20);
  EXPECT_EQ(g.GetWind(), 1);
  EXPECT_EQ(g.GetConditions(), 0);
  // The direction is the first number after the seed, which shows that the fixed indoor values use
  // up no draws.
  EXPECT_EQ(g.GetWindDir(), RandomAbs() % 8);

  SeedRandom(80);
  // Setting the wind by hand keeps the given speed but draws a new direction.
  g.SetWind(9);
  SeedRandom(80);
  EXPECT_EQ(g.GetWind(), 9);
  EXPECT_EQ(g.GetWindDir(), RandomAbs() % 8);
}

// The modes of team 1 differ from those FillLeagueGame gave side 0, so the checks prove that they
// come from the team. The plan slots filled earlier must be emptied.
TEST_F(GameSetup, ComputerSidesTakeTheTeamsModes) {
  Game g;
  FillLeagueGame(g, 0, 0);
  Team* home = CurrentLeague->GetTeam(1);
  home->SetPlayCallingMode(2);
  home->SetArcadeMode(1);
  g.SetComputerSides();
  EXPECT_EQ(g.GetPlayCallingMode(0), 2);
  EXPECT_EQ(g.GetArcadeMode(0), 1);
  EXPECT_EQ(g.GetInputDevice(0), kInputComputer);
  EXPECT_EQ(g.GetInputDevice(1), kInputComputer);
  EXPECT_EQ(g.GetJersey(0), 1);
  EXPECT_EQ(g.GetJersey(1), 0);
  EXPECT_EQ(g.GetPassValid(0), 0);
  EXPECT_STREQ(g.GetOffPlan(1, 1)->GetName(), "");
  EXPECT_STREQ(g.GetDefProfile(0, 0)->GetPath(), "");

  // The road side is given the home team's plans, which shows that they come from the argument and
  // not from the side's own team.
  g.SetPlans(1, home->GetPlans());
  // Slots count from 0 and the team's plans from 1, so index 1 is defense plan 2.
  EXPECT_STREQ(g.GetDefPlan(1, 1)->GetName(), home->GetDefensePlan2()->GetName());
  EXPECT_STREQ(g.GetOffProfile(1, 0)->GetPath(), home->GetOffenseProfile1()->GetPath());
}

// The tables are flat lists of pairs ended by a marker, 0xFFFF or -1, and a failed search returns
// that marker. The value 30 occurs under keys 3 and 5, and the first one wins.
TEST(GameTables, PairLookups) {
  const uint16_t pairs[] = {3, 30, 4, 40, 5, 30, 0xFFFF};
  EXPECT_EQ(PairTableFindValue(pairs, 4), 40);
  EXPECT_EQ(PairTableFindValue(pairs, 6), 0xFFFF);
  EXPECT_EQ(PairTableFindKey(pairs, 30), 3);
  EXPECT_EQ(PairTableFindKey(pairs, 31), 0xFFFF);
  const int32_t wide[] = {10, 1, 20, 2, 30, 10, -1};
  EXPECT_EQ(PairTable32FindKey(wide, 2), 20);
  EXPECT_EQ(PairTable32FindKey(wide, 5), -1);
  // 10 is the first half of one pair and the second half of a later one; the earlier pair answers
  // with 1.
  EXPECT_EQ(PairTable32FindOther(wide, 10), 1) << "a is tested first";
  EXPECT_EQ(PairTable32FindOther(wide, 2), 20);
  EXPECT_EQ(PairTable32FindOther(wide, 7), -1);
}

// Texts that are too long are cut to 32, 33 and 16 characters and still end with a terminator.
TEST(GameRecord, StartsEmptyAndKeepsTextsInTheirWidths) {
  Game g;
  EXPECT_EQ(g.GetGameSim(), -1);
  EXPECT_EQ(g.GetLeague(0), nullptr);
  EXPECT_STREQ(g.GetOffProfile(0, 0)->GetName(), "");
  g.SetStadiumName(std::string(50, 's').c_str());
  EXPECT_EQ(std::strlen(g.GetStadiumName()), 32u);
  g.SetTitle(std::string(50, 't').c_str());
  EXPECT_EQ(std::strlen(g.GetTitle()), 33u);
  g.SetCityName(std::string(20, 'c').c_str());
  EXPECT_EQ(std::strlen(g.GetCityName()), 16u);
}

}  // namespace
