// The module's game flow in the test's process: an unattended queue played
// game after game as the module plays it, and its files.
#include "game_flow.h"
#include "team_panels.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "action_module.h"
#include "vosk/host/host.h"
#include "league/handoff_layout.h"
#include "league/logo_cells.h"
#include <cstdio>
#include "scrimmage/base/frame/timers.h"
#include "tests/golden/golden.h"
#include "twoplayer/multiplayer.h"
#include "scrimmage/base/frame/controls.h"
#include "game_settings.h"
#include "league/league.h"
#include "league/team.h"
#include "scrimmage/game/field/field_camera.h"
#include "scrimmage/base/field/field_palette.h"
#include "scrimmage/sim/play_select.h"
#include <cstring>
#include <vector>
#include "scrimmage/sim/box_check.h"
#include "scrimmage/sim/test_plays.h"
#include "shipped_folder.h"

namespace {

// A file that can't be opened comes back as an empty string, the same as an empty file, so tests
// that must tell the two apart check with ifstream's good() instead. Binary mode keeps the bytes
// exact for whole-file comparisons.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Walks the blocks by their headers, a 4-byte tag and a 4-byte little-endian length, rather than
// searching for the tag, so the same four letters inside a payload aren't counted. A block at 0
// with length 10 puts the next header at 18. Fewer than 8 bytes left over end the walk.
int GdoBlocks(const std::string& bytes) {
  int n = 0;
  for (size_t at = 0; at + 8 <= bytes.size();) {
    // Each char goes through uint8_t first, since a signed char of 0x80 or more would otherwise
    // spread its sign over the higher bytes. The mask drops the top bit, which is not counted as
    // part of the length.
    const uint32_t length = ((uint32_t)(uint8_t)bytes[at + 4] | (uint32_t)(uint8_t)bytes[at + 5] << 8 |
                             (uint32_t)(uint8_t)bytes[at + 6] << 16 | (uint32_t)(uint8_t)bytes[at + 7] << 24) &
                            0x7fffffffu;
    if (bytes.compare(at, 4, "GDO:") == 0) ++n;
    // The step is at least the 8 header bytes, so even a zero length moves the walk on and the
    // loop ends.
    at += 8 + (size_t)length;
  }
  return n;
}

class GameFlow : public shipped::ShippedFolder {};

// Games someone watches, drawn on the test's screen as the module draws.
class WatchedGameFlow : public GameFlow {
 protected:
  // The base folder is set up first, and sModule is set last. It is a global, so TearDown puts it
  // back to 1 before the base cleans up, or later unwatched tests in this process would start with
  // 3.
  void SetUp() override {
    GameFlow::SetUp();
    golden::OpenTestScreen();
    sModule = 3;
  }
  void TearDown() override {
    sModule = 1;
    GameFlow::TearDown();
  }
};

// Writes three games separately to keep the bytes of each, then joins them into one game.in. After
// each game the rest of the queue must match those bytes exactly, so a game cut off at the wrong
// place fails the test.
TEST_F(GameFlow, AnUnattendedQueueLosesAGameEachTimeAndEndsAtTheUpdate) {
  const sim::GameInSide sides[3][2] = {
      {{"ROSTA97", 3}, {"ROSTA97", 7}}, {{"ROSTA97", 1}, {"ROSTA97", 2}}, {{"_DEFAULT", 5}, {"_DEFAULT", 9}}};
  std::string games[3];
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(sim::WriteOneGameIn("one.in", sides[i][0], sides[i][1], 0, nullptr));
    games[i] = Bytes("one.in");
  }
  std::ofstream("game.in", std::ios::binary) << games[0] + games[1] + games[2];
  // The first two games ask for module 3 again, the last one for 7. The last game also stays in
  // game.in: after the third pass the file still holds games[2], just as after the second.
  const int expectedNext[3] = {3, 3, 7};
  const std::string left[3] = {games[1] + games[2], games[2], games[2]};
  int32_t seed = 5;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // A fresh game object on every pass, so nothing but the files, the seed and the process's
    // globals carries over from one game to the next.
    ActionGame game;
    std::string error;
    ASSERT_TRUE(StartGame(game, seed, "", &error)) << error;
    ASSERT_TRUE(BeginSession(game, &error)) << error;
    EXPECT_TRUE(std::ifstream("game.sav").good()) << "saved at its start";
    const sim::GameDriver::GameEnd end = game.driver.RunGame(sim::kTickLimit);
    EXPECT_EQ(end.nextModule, expectedNext[i]);
    EXPECT_EQ(Bytes("game.in"), left[i]);
    EXPECT_EQ(GdoBlocks(Bytes("game.out")), i + 1) << "one block more each game";
    EXPECT_FALSE(std::ifstream("game.sav").good()) << "deleted at the game's end";
    EXPECT_FALSE(std::ifstream("game.tmp").good());
    // The seed a game ends with starts the next one, so the three games form one chain from seed
    // 5.
    seed = end.nextSeed;
  }
}

TEST_F(GameFlow, AnInactiveProgramHoldsAWatchedGameButNotAnUnattendedOne) {
  ASSERT_TRUE(sim::WriteOneGameIn("game.in", {"ROSTA97", 3}, {"ROSTA97", 7}, 0, nullptr));
  ActionGame game;
  std::string error;
  ASSERT_TRUE(StartGame(game, 5, "", &error)) << error;
  ASSERT_TRUE(BeginSession(game, &error)) << error;
  // fAppActive is a global shared by the whole process, so its value is kept and put back at the
  // end. The checks in between are EXPECT, not ASSERT, so a failure doesn't skip the restoring
  // line.
  const int active = fAppActive;
  fAppActive = 0;
  uint16_t before = GameTickCounter;
  EXPECT_EQ(RunFrame(game), 1);
  // The counter is 16 bits wide. Casting the difference back to uint16_t keeps it right across a
  // wrap: from 65535 to 0 still counts as 1.
  EXPECT_EQ((uint16_t)(GameTickCounter - before), 1) << "one tick a pass, unpaced";
  // Only the mode changes on the game already running, so the differing result of RunFrame comes
  // from the mode and not from another start.
  game.driver.setup.mode = sim::kModeExhibition;
  before = GameTickCounter;
  EXPECT_EQ(RunFrame(game), 0);
  EXPECT_EQ(GameTickCounter, before) << "a watched game stands still";
  fAppActive = active;
}

// Nobody sees an unattended game, but its clips (played later in the
// highlight viewer) record the sides' uniforms from the field look.
TEST_F(GameFlow, AnUnattendedGameKeepsItsSidesUniformsForItsClips) {
  ASSERT_TRUE(sim::WriteOneGameIn("game.in", {"ROSTA97", 3}, {"ROSTA97", 7}, 0, nullptr));
  ActionGame game;
  std::string error;
  ASSERT_TRUE(StartGame(game, 5, "", &error)) << error;
  ASSERT_TRUE(BeginSession(game, &error)) << error;
  const FieldLook& look = CurrentFieldLook();
  // The look is filled in although it is not marked as shown, so the uniforms can't be made to
  // depend on this flag.
  EXPECT_FALSE(look.shown);
  // Guards the comparisons below: two looks left at all zeros would also be equal, so at least one
  // uniform slot must hold a colour other than black.
  bool coloured = false;
  for (int t = 0; t < 2; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(std::memcmp(look.team[t].uniform, game.in.look[t].uniform, sizeof look.team[t].uniform), 0);
    EXPECT_EQ(look.team[t].numberColour, game.in.look[t].numberColour);
    for (const auto& slot : look.team[t].uniform) coloured = coloured || slot[0] || slot[1] || slot[2];
  }
  EXPECT_TRUE(coloured);
  // There is one turf for the field, and it comes from team 1's look.
  EXPECT_EQ(look.turf, game.in.look[1].turf);
}

// Two linked machines number the uniforms in the colours their front ends
// exchanged: this machine's side (here the home side, team 1) its own, the
// other side the link's (none has come here: 0).
TEST_F(GameFlow, ALinkedGameNumbersTheUniformsInTheExchangedColours) {
  ASSERT_TRUE(sim::WriteOneGameIn("game.in", {"ROSTA97", 3}, {"ROSTA97", 7}, 0, nullptr));
  ActionGame game;
  std::string error;
  ASSERT_TRUE(StartGame(game, 5, "", &error)) << error;
  // Both sides get 2 in game.in, a value that the linked case expects for neither, so a 4 or a 0
  // can't have come from the file.
  game.in.look[0].numberColour = game.in.look[1].numberColour = 2;
  AMultiPlayer.SetRemoteTeamIndex(0);
  AMultiPlayer.SetGameInfo2(1, 0, 4, 5);
  AMultiPlayer.SetStatus(4);
  TakeFieldLook(game.in, game.in.setup);
  // Taken as a copy, because the second TakeFieldLook below replaces the current look.
  const FieldLook linked = CurrentFieldLook();
  // The link state is global too. It is reset before the checks, both for the unlinked half of
  // this test and for the tests that follow.
  AMultiPlayer.SetStatus(0);
  AMultiPlayer.SetGameInfo2(0, 0, 0, 0);
  EXPECT_EQ(linked.team[1].numberColour, 4) << "home: the first colour";
  EXPECT_EQ(linked.team[0].numberColour, 0);
  TakeFieldLook(game.in, game.in.setup);
  EXPECT_EQ(CurrentFieldLook().team[0].numberColour, 2) << "without a link game.in's";
  EXPECT_EQ(CurrentFieldLook().team[1].numberColour, 2);
}

// One game.in serves all the cases, so StartGame must leave it in place. "/C5" gives the same
// radius as no switch at all, "/C2" gives 60, and "/C" without a digit gives 0. Only the line with
// "-l" turns the play log on.
TEST_F(GameFlow, TheCommandLineReachesTheGame) {
  ASSERT_TRUE(sim::WriteOneGameIn("game.in", {"ROSTA97", 3}, {"ROSTA97", 7}, 0, nullptr));
  struct Case {
    const char* line;
    int radius;
    bool log;
  } cases[] = {{"", 150, false}, {"/C5", 150, false}, {"/C2", 60, false}, {"/C -l", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ActionGame game;
    std::string error;
    ASSERT_TRUE(StartGame(game, 5, c.line, &error)) << error;
    EXPECT_EQ(game.in.setup.contactRadius, c.radius);
    EXPECT_EQ(game.in.setup.playLog, c.log);
  }
}

// A tagged block: tag, length, payload.
std::string Block(const char* tag, const std::vector<uint8_t>& payload) {
  // Takes exactly four characters, so the tag must have at least that many. The length follows low
  // byte first: a payload of 300 bytes (0x012C) is written as 2C 01 00 00.
  std::string out(tag, 4);
  const uint32_t n = (uint32_t)payload.size();
  for (int i = 0; i < 4; ++i) out += (char)(uint8_t)(n >> (8 * i));
  out.append(payload.begin(), payload.end());
  return out;
}

// The block is sound apart from its missing play, so StartGame accepts it and reports practice
// mode; the refusal comes from BeginSession, as false with an error text and not as a ModuleExit.
// Nothing may have been written or removed by then, hence the byte-for-byte check of game.in.
TEST_F(GameFlow, PracticeWithoutAnOffensivePlayGoesBackUnplayedAndUnchanged) {
  handoff::PracticeGdiBlock p;
  p.offenceDevice = 16;
  p.teamId = 3;
  p.leagueName = "ROSTA97";
  const std::string bytes = Block("GDI:", handoff::WritePracticeGdi(p));
  std::ofstream("game.in", std::ios::binary | std::ios::trunc) << bytes;
  ActionGame game;
  std::string error;
  ASSERT_TRUE(StartGame(game, 5, "", &error)) << error;
  EXPECT_EQ(game.in.setup.mode, sim::kModePractice);
  EXPECT_FALSE(BeginSession(game, &error));
  EXPECT_NE(error.find("names no offensive play"), std::string::npos) << error;
  EXPECT_FALSE(std::ifstream("game.sav").good());
  EXPECT_EQ(Bytes("game.in"), bytes);
}

// The play editor's practice: team 1 snaps its offensive play against team
// 0's defensive one again and again from the practice situation, and
// quitting goes back to the editor without a saved game.
TEST_F(WatchedGameFlow, PracticeSnapsTheEditorsPlaysUntilItIsQuit) {
  std::string offence, defence;
  // The flag picks the kind of play, true for the offence and false for the defence. The files are
  // made through file(), but the practice block names them without a folder, and the loaded plays
  // must report those bare names.
  ASSERT_TRUE(sim::test::WriteStockPlay("STOCK98.MAP", true, 0, file("OFF.PLY"), &offence));
  ASSERT_TRUE(sim::test::WriteStockPlay("STOCK98.MAP", false, 0, file("DEF.PLY"), &defence));
  handoff::PracticeGdiBlock p;
  p.offenceDevice = 4;  // the computer on both sides
  p.defenceDevice = 4;
  p.teamId = 3;
  p.leagueName = "ROSTA97";
  p.offensivePlay = "OFF.PLY";
  p.defensivePlay = "DEF.PLY";
  std::ofstream("game.in", std::ios::binary | std::ios::trunc) << Block("GDI:", handoff::WritePracticeGdi(p));
  // A leftover save is planted, so its absence after BeginSession shows that the session removed
  // it and not merely that it wrote none.
  std::ofstream("game.sav") << "old";
  ActionGame game;
  std::string error;
  ASSERT_TRUE(StartGame(game, 5, "", &error)) << error;
  ASSERT_TRUE(BeginSession(game, &error)) << error;
  sim::GameDriver& g = game.driver;
  EXPECT_FALSE(std::ifstream("game.sav").good()) << "practice keeps no saved game";
  ASSERT_TRUE(g.lineUp.setUp);
  EXPECT_EQ(g.situation.offence, 1);
  for (int t = 0; t < 2; ++t) {
    ASSERT_NE(g.personnel[t].calledPlay, nullptr);
    EXPECT_STREQ(g.personnel[t].calledPlay->Path(), t == 1 ? "OFF.PLY" : "DEF.PLY");
  }
  // Practice type 0: every snap from the offence's 20.
  static int plays = 0;
  static int spots = 0;
  // The counters are static so that the observer can reach them without a capture. Being static
  // they outlive the test, so they are cleared here for a repeated run in the same process.
  plays = spots = 0;
  g.playObserver = [](const sim::PlayResult&, const int16_t*, int16_t, int16_t) { ++plays; };
  int snaps = 0;
  // The tick limit turns a practice that stalls into failed counts below instead of an endless
  // loop.
  for (uint32_t tick = 0; tick < 20000 && plays < 3; ++tick) {
    const bool before = g.play.live;
    g.PaceSimulationTicks();
    // A snap is the change from not live to live within one tick; counting live ticks would count
    // one play many times over.
    if (!before && g.play.live) ++snaps;
    // AttackSign turns the spot towards the offence's direction of play, and adding kGoalLine puts
    // zero at its own goal line, so the quotient is in yards from there and 20 is the offence's
    // 20. This counts ticks spent lined up at that spot, not snaps, so the check below only asks
    // for more than none.
    if (!g.play.live && g.lineUp.setUp && g.situation.offence == 1 &&
        (g.situation.ballSpot * g.situation.AttackSign() + sim::kGoalLine) / sim::kUnitsPerYard == 20)
      ++spots;
  }
  EXPECT_GE(plays, 3) << "the practice plays go on";
  EXPECT_GE(snaps, 3);
  EXPECT_GT(spots, 0);
  EXPECT_EQ(g.situation.offence, 1) << "team 1 keeps the ball";
  EXPECT_EQ(g.situation.quarter, 0) << "no period ends in practice";
  EXPECT_STREQ(g.personnel[1].calledPlay->Path(), "OFF.PLY") << "the same play is called again";
  int next = -1;
  // QuitGame leaves by throwing ModuleExit, which carries the next module. If nothing is thrown,
  // next stays at -1 and the check fails.
  try {
    QuitGame(g);
  } catch (const sim::ModuleExit& e) {
    next = e.next;
  }
  EXPECT_EQ(next, 2) << "back to the play editor";
  EXPECT_FALSE(std::ifstream("game.sav").good());
  EXPECT_FALSE(std::ifstream("game.out").good());
}

// game.in of one game between two clubs of the shipped league, of the
// game type given, with the league block when given.
std::string WatchedGameIn(int8_t type, const handoff::LdiBlock* league) {
  EXPECT_TRUE(sim::WriteOneGameIn("game.in", {"ROSTA97", 3}, {"ROSTA97", 7}, 0, league));
  std::string bytes = Bytes("game.in");
  bytes[handoff::kGameSimFileOffset] = (char)type;
  std::ofstream("game.in", std::ios::binary | std::ios::trunc) << bytes;
  return bytes;
}

// The settings come first, game.in's own values over them: an exhibition
// plays by the rules as they stand, a league game by its league's, an
// unattended game by all six whatever the settings say.
TEST_F(GameFlow, TheSettingsComeFirstAndGameInGoesOverThem) {
  GameSettings settings;
  // Two rules only, neither of them penalties. Each case therefore expects a different set: these
  // two for the exhibition, penalties alone for the league, and all for the unattended game.
  settings.groundRules = sim::kRuleFatigue | sim::kRuleClock40;
  settings.gameOptions = 0;
  for (int t = 0; t < 2; ++t) {
    settings.side[t].actionLevel = sim::kLevelAdvanced;
    settings.side[t].options = 0;
    // A keyboard on both sides, so finding game.in's controller in the result shows that the
    // settings' value was overridden.
    settings.controller[t] = kControllerKeyboard1;
  }
  handoff::LdiBlock league;
  league.leagueGameType = 1;
  league.penalties = 1;
  struct Case {
    const char* what;
    int8_t type;
    bool withLeague;
    uint8_t rules;
  } cases[] = {{"exhibition", 1, false, sim::kRuleFatigue | sim::kRuleClock40},
               {"league game", 1, true, sim::kRulePenalties},
               {"unattended", 0, false, sim::kAllGroundRules}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WatchedGameIn(c.type, c.withLeague ? &league : nullptr);
    ActionGame game;
    std::string error;
    ASSERT_TRUE(StartGame(game, 5, "", &error)) << error;
    const sim::GameSetup s = SessionSetup(game.in, settings);
    EXPECT_EQ(s.groundRules, c.rules);
    for (int t = 0; t < 2; ++t) {
      // The computer plays both sides at game.in's level.
      EXPECT_EQ(s.team[t].controller, game.in.setup.team[t].controller);
      EXPECT_EQ(s.team[t].arcade, game.in.setup.team[t].arcade);
      // The side options are an exception to game.in's priority: in both watched cases the
      // settings' 0 stands, and only the unattended game keeps the file's value. The game options
      // below go the same way.
      EXPECT_EQ(s.team[t].options, c.type == 0 ? game.in.setup.team[t].options : 0);
    }
    EXPECT_EQ(s.gameOptions, c.type == 0 ? game.in.setup.gameOptions : 0);
  }
}

// Two basic sides get the broadcast camera, a mixed pair starting from broadcast is moved to
// tracking, and two advanced sides keep the static camera they had.
TEST_F(GameFlow, TheStartingCameraFollowsTheActionLevels) {
  struct Case {
    uint8_t levels[2];
    int32_t modeBefore;
    int32_t mode;
  } cases[] = {{{sim::kLevelBasic, sim::kLevelBasic}, kCameraTrack, kCameraBroadcast},
               {{sim::kLevelBasic, sim::kLevelStandard}, kCameraBroadcast, kCameraTrack},
               {{sim::kLevelAdvanced, sim::kLevelAdvanced}, kCameraStatic, kCameraStatic}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modeBefore);
    sim::GameSetup setup;
    for (int t = 0; t < 2; ++t) setup.team[t].arcade = c.levels[t];
    CameraSettings& cam = TheFieldCamera().settings;
    cam.mode = c.modeBefore;
    // Starting values that differ from the expected ones: the target must become 0 when broadcast
    // is left, and the view must become 4 when it is chosen. The camera is shared, so each case
    // sets all three fields again.
    cam.trackTarget = 3;
    cam.broadcastView = 1;
    ChooseStartCamera(setup);
    EXPECT_EQ(cam.mode, c.mode);
    if (c.mode == kCameraBroadcast) { EXPECT_EQ(cam.broadcastView, 4); }
    if (c.modeBefore == kCameraBroadcast) { EXPECT_EQ(cam.trackTarget, 0) << "the ball"; }
  }
}

// The highlight viewer without tapes says so and goes back to the front
// end; game.sav goes.
TEST_F(WatchedGameFlow, TheHighlightViewerWithoutTapesGoesBack) {
  WatchedGameIn(2, nullptr);
  std::ofstream("game.sav") << "old";
  ActionGame game;
  std::string error;
  ASSERT_TRUE(StartGame(game, 5, "", &error)) << error;
  // Type 2 in the file becomes highlights mode. From here BeginSession is expected to throw
  // ModuleExit instead of returning, so its result isn't looked at.
  ASSERT_EQ(game.in.setup.mode, sim::kModeHighlights);
  int next = -1;
  try {
    BeginSession(game, &error);
  } catch (const sim::ModuleExit& e) {
    next = e.next;
  }
  EXPECT_EQ(next, 1);
  EXPECT_FALSE(std::ifstream("game.sav").good());
  // No player is called when the archive holds nothing.
  static int played = 0;
  // A player is now installed, and the second session must still leave for module 1 without
  // calling it.
  SetHighlightPlayer([](sim::GameDriver&) { ++played; });
  ActionGame again;
  ASSERT_TRUE(StartGame(again, 5, "", &error)) << error;
  next = -1;
  try {
    BeginSession(again, &error);
  } catch (const sim::ModuleExit& e) {
    next = e.next;
  }
  // The player is a global, so it is taken out before the checks and can't reach another test.
  SetHighlightPlayer(nullptr);
  EXPECT_EQ(next, 1);
  EXPECT_EQ(played, 0);
}

// Without a play-calling screen the computer calls for both sides of a
// watched game, and each side keeps its controller; with one, its answer
// is the call's.
TEST_F(WatchedGameFlow, AWatchedGamesCallsGoThroughTheHook) {
  WatchedGameIn(1, nullptr);
  ActionGame game;
  std::string error;
  ASSERT_TRUE(StartGame(game, 5, "", &error)) << error;
  ASSERT_TRUE(BeginSession(game, &error)) << error;
  // A person takes team 1 from here.
  game.driver.setup.team[1].controller = kControllerKeyboard1;
  game.driver.frame.PlayCallingScreen(sim::kListRegular);
  EXPECT_EQ(game.driver.select.screenResult, sim::kSelectChosen);
  EXPECT_NE(game.driver.personnel[game.driver.situation.offence].calledPlay, nullptr);
  EXPECT_EQ(GetSideController(1), kControllerKeyboard1);
  EXPECT_EQ(GetSideController(0), kControllerComputer);
  static int calls = 0;
  // Answers the regular list with a timeout. The computer's own call above ended in kSelectChosen,
  // so a timeout in screenResult can only be the hook's answer.
  SetPlayCallingHook([](sim::GameDriver&, int32_t listType) -> int32_t {
    ++calls;
    return listType == sim::kListRegular ? sim::kSelectTimeout : sim::kSelectChosen;
  });
  game.driver.frame.PlayCallingScreen(sim::kListRegular);
  SetPlayCallingHook(nullptr);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(game.driver.select.screenResult, sim::kSelectTimeout);
}

// Each side wears its league's colours: the home jersey's set for the home
// side, the road set for the other, the helmet the same in both.
TEST_F(GameFlow, TheSidesWearTheirLeaguesUniforms) {
  WatchedGameIn(1, nullptr);
  ActionGame game;
  std::string error;
  ASSERT_TRUE(StartGame(game, 5, "", &error)) << error;
  League::CreatePools();
  League* league = new League();
  ASSERT_EQ(league->ReadLeagueChecked("", "ROSTA97", 2), 0) << league->ReadError();
  const int ids[2] = {7, 3};  // by team: team 1 is game.in's first side
  for (int t = 0; t < 2; ++t) {
    SCOPED_TRACE(t);
    const sim::TeamLook& look = game.in.look[t];
    Team* team = league->GetTeam((uint8_t)ids[t]);
    ASSERT_NE(team, nullptr);
    uint8_t helmet[3], jersey[3], pants[3], trim[3];
    const bool home = look.home;
    team->GetColor(0, helmet);
    // The team's colours come in road and home pairs after the helmet at 0: jersey 1 and 2, pants
    // 3 and 4, trim 5 and 6, with the home one second. The look orders them differently: jersey,
    // pants, helmet, trim.
    team->GetColor(home ? 2 : 1, jersey);
    team->GetColor(home ? 4 : 3, pants);
    team->GetColor(home ? 6 : 5, trim);
    EXPECT_EQ(std::memcmp(look.uniform[2], helmet, 3), 0);
    EXPECT_EQ(std::memcmp(look.uniform[0], jersey, 3), 0);
    EXPECT_EQ(std::memcmp(look.uniform[1], pants, 3), 0);
    EXPECT_EQ(std::memcmp(look.uniform[3], trim, 3), 0);
    EXPECT_EQ(look.numberColour, home ? team->GetNumberColor1() : team->GetNumberColor0());
    EXPECT_LE(look.numberColour, 5);
    EXPECT_EQ(look.cityNumber, team->GetCityNumber());
    const SideColours c = HelmetColours(look);
    EXPECT_EQ(std::memcmp(c.group[0], helmet, 3), 0);
    EXPECT_EQ(std::memcmp(c.group[2], jersey, 3), 0);
  }
  // Exactly one side is at home; without this, two home or two road looks could pass the loop
  // above.
  EXPECT_NE(game.in.look[0].home, game.in.look[1].home);
  delete league;
}

// The league case answers no and is still saved, so the answer must count only in an exhibition.
// Practice is the one case that goes to module 2, and it leaves no save even with a yes.
TEST_F(GameFlow, QuittingKeepsTheSavedGameUnlessAnExhibitionIsNotToBeSaved) {
  struct Case {
    uint8_t mode;
    bool answer;  // to "OK to save the game?"
    int next;
    bool saved;
    bool asked;
  } cases[] = {
      {sim::kModeLeague, false, 1, true, false},     {sim::kModeExhibition, true, 1, true, true},
      {sim::kModeExhibition, false, 1, false, true}, {sim::kModeOther, false, 1, true, false},
      {sim::kModePractice, true, 2, false, false},
  };
  ASSERT_TRUE(sim::WriteOneGameIn("game.in", {"ROSTA97", 3}, {"ROSTA97", 7}, 0, nullptr));
  for (const Case& c : cases) {
    SCOPED_TRACE((int)c.mode);
    ActionGame game;
    std::string error;
    ASSERT_TRUE(StartGame(game, 5, "", &error)) << error;
    ASSERT_TRUE(BeginSession(game, &error)) << error;
    // BeginSession has already saved the game at its start. Removing that file means a game.sav
    // found afterwards was written by QuitGame.
    std::remove("game.sav");
    game.driver.setup.mode = c.mode;
    bool asked = false;
    int next = -1;
    try {
      QuitGame(game.driver, [&](const char* text) {
        // Compares the whole prompt, so a question with any other wording leaves asked false and
        // fails the cases that expect it.
        asked = std::string(text) == "OK to save the game? (Y/N) ";
        return c.answer;
      });
    } catch (const sim::ModuleExit& e) {
      next = e.next;
    }
    EXPECT_EQ(next, c.next);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(std::ifstream("game.sav").good(), c.saved);
    game.driver.setup.mode = sim::kModeUnattended;
  }
}

TEST_F(GameFlow, TheStatisticsViewWritesAMidGameBlockInWatchedGamesOnly) {
  ASSERT_TRUE(sim::WriteOneGameIn("game.in", {"ROSTA97", 3}, {"ROSTA97", 7}, 0, nullptr));
  for (uint8_t mode : {sim::kModeExhibition, sim::kModeLeague, sim::kModeOther}) {
    SCOPED_TRACE((int)mode);
    // game.out gains blocks from game to game, so it is cleared for each mode; otherwise the count
    // of one would include the block of the mode before.
    std::remove("game.out");
    ActionGame game;
    std::string error;
    ASSERT_TRUE(StartGame(game, 5, "", &error)) << error;
    ASSERT_TRUE(BeginSession(game, &error)) << error;
    game.driver.setup.mode = mode;
    int next = -1;
    try {
      ShowGameStats(game.driver);
    } catch (const sim::ModuleExit& e) {
      next = e.next;
    }
    const std::string out = Bytes("game.out");
    // In this mode ShowGameStats returns normally, so next stays -1 and nothing is written. The
    // other two modes leave through ModuleExit to module 6.
    if (mode == sim::kModeOther) {
      EXPECT_EQ(next, -1);
      EXPECT_TRUE(out.empty());
    } else {
      EXPECT_EQ(next, 6);
      ASSERT_EQ(GdoBlocks(out), 1);
      // Byte 8 is the first of the payload, after the 4-byte tag and the 4-byte length.
      EXPECT_EQ(out[8], 1) << "a statistics view during play";
    }
    game.driver.setup.mode = sim::kModeUnattended;
  }
}

TEST_F(GameFlow, HelmetCellsByLeagueAndGame) {
  sim::GameIn in;
  in.logo[1] = 5;
  in.logo[0] = 7;
  in.originalTeams[0] = in.originalTeams[1] = true;
  EXPECT_EQ(HelmetCell(in, 1), logocells::LogoCell(5));
  EXPECT_EQ(HelmetCell(in, 0), logocells::LogoCell(7));
  // An edited league: the generic helmet.
  in.originalTeams[0] = false;
  EXPECT_EQ(HelmetCell(in, 0), kHelmetGeneric);
  EXPECT_EQ(HelmetCell(in, 1), logocells::LogoCell(5));
  // An all-star game.
  in.haveStd = true;
  in.stadium.title = "Pro Bowl";
  in.stadium.stadiumName = "Island Stadium";
  EXPECT_EQ(HelmetCell(in, 1), kHelmetAllStarHome);
  EXPECT_EQ(HelmetCell(in, 0), kHelmetAllStarRoad);
  EXPECT_EQ(StadiumName(in), "Island Stadium");
  // The stadium record still holds its name, but without haveStd it doesn't count and the name is
  // empty.
  in.haveStd = false;
  EXPECT_EQ(StadiumName(in), "");
  // The shipped league: every club has the logo of its team id.
  ASSERT_TRUE(sim::WriteOneGameIn("game.in", {"ROSTA97", 3}, {"ROSTA97", 7}, 0, nullptr));
  sim::GameIn shipped;
  std::string error;
  ASSERT_TRUE(sim::ReadGameIn("game.in", &shipped, &error)) << error;
  EXPECT_EQ(shipped.logo[1], 3);
  EXPECT_EQ(shipped.logo[0], 7);
  EXPECT_TRUE(shipped.originalTeams[0] && shipped.originalTeams[1]);
  EXPECT_EQ(HelmetCell(shipped, 1), logocells::LogoCell(3));
}

}  // namespace
