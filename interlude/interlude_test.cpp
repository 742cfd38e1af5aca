// The read-in and the one-game database, the screens' panels and the
// second-half file, in the test's own process over the shipped league.
#include "interlude.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frontframe/chat_popup.h"
#include "frontframe/frame_testutil.h"
#include "frontframe/game_stats.h"
#include "frontframe/plan_chooser.h"
#include "handoff_fixture.h"
#include "headless.h"
#include "vosk/host/glue.h"
#include "league/league.h"
#include "league/roster.h"
#include "league/player.h"
#include "league/statfile.h"
#include "league/team.h"
#include "link/in_game_link.h"
#include "frontframe/screens.h"
#include "vosk/io/bytes.h"
#include "twoplayer/multiplayer.h"
#include "ui/winfont.h"
#include "vm/screen.h"

namespace {

using frontendtest::FrontEnd;
using interlude::Game;
using interludetest::GameIn;
using interludetest::GameOut;
using interludetest::MakeGdi;
using interludetest::MakeGdo;
using interludetest::QueuedGame;
using interludetest::SideSpec;
using interludetest::WriteFile;

// Runs the module's functions directly on the global Game record and on hand-off files in the
// test's folder. A test queues games, writes a result, then either reads both with readBoth() or
// opens the screen with OpenGameStats(). A test that reads more than one game has to free the
// leagues and clear Game between them itself.
class Interlude : public FrontEnd {
 protected:
  void SetUp() override {
    FrontEnd::SetUp();
    copyLeagues();
    League::CreatePools();
    OpenRequesterFiles();
    // A cleared record has null league and team pointers, so TearDown can free the leagues even
    // when a test never read a game.
    std::memset(&Game, 0, sizeof Game);
  }
  void TearDown() override {
    // The order matters: the screens and the statistics objects refer to the teams in Game, so
    // they go before the leagues, and the leagues go before the pools. The module's own shut-down
    // keeps the same order.
    interlude::CloseGameStats();
    FreeGameStatsObjects();
    interlude::FreeGameLeagues(Game);
    std::memset(&Game, 0, sizeof Game);
    League::DestroyPools();
    FrontEnd::TearDown();
  }
  void queue(const std::vector<QueuedGame>& games) { WriteFile(file("game.in"), GameIn(games)); }
  void result(const handoff::GdoBlock& b) { WriteFile(file("game.out"), GameOut(b)); }
  static QueuedGame exhibition(int home = 1, int road = 2, int homeDevice = 4, int roadDevice = 4) {
    SideSpec h, r;
    h.team = home;
    r.team = road;
    h.device = homeDevice;
    r.device = roadDevice;
    return {MakeGdi(h, r), false, 0};
  }
  // Teams 3 and 4 with both devices left at the computer. In a league game passValid decides about
  // plan locks and the auto-advance, so it is what the tests vary.
  static QueuedGame leagueGame(int week, int homePass = 0, int roadPass = 0) {
    SideSpec h, r;
    h.team = 3;
    r.team = 4;
    h.passValid = homePass;
    r.passValid = roadPass;
    return {MakeGdi(h, r), true, week};
  }
  // Reads game.in before game.out, since the result is entered for the teams the first step found.
  // Returns the next module, 3 or 7.
  int readBoth() {
    interlude::ReadGameIn(Game);
    return interlude::ReadGameOut(Game);
  }
  // A missing requester or gadget gives an empty text, so an expected "" does not by itself show
  // that the gadget exists.
  std::string gadgetText(int requester, int gadget) {
    CRequester* head = GetHeadRequester();
    CRequester* r = head ? head->findRequester((int16_t)requester) : nullptr;
    CGadget* g = r ? r->findAnyGadget((int16_t)gadget) : nullptr;
    char t[300] = {};
    if (g) g->getString(t);
    return t;
  }
  // False for a missing gadget as well as for a hidden one.
  bool visible(int requester, int gadget) {
    CRequester* head = GetHeadRequester();
    CRequester* r = head ? head->findRequester((int16_t)requester) : nullptr;
    CGadget* g = r ? r->findAnyGadget((int16_t)gadget) : nullptr;
    return g && g->isVisible();
  }
  // False for a missing gadget as well as for a disabled one.
  bool enabled(int requester, int gadget) {
    CRequester* head = GetHeadRequester();
    CRequester* r = head ? head->findRequester((int16_t)requester) : nullptr;
    CGadget* g = r ? r->findAnyGadget((int16_t)gadget) : nullptr;
    return g && g->isEnabled();
  }
};

TEST_F(Interlude, ExhibitionSidesTakeTheirSecondHalfNamesAndLeagues) {
  queue({exhibition(5, 9)});
  result(MakeGdo(0, 2, {7, 3}, {0, 10}));
  interlude::ReadGameIn(Game);
  EXPECT_FALSE(Game.leagueGame);
  EXPECT_EQ(Game.week, interlude::kExhibitionWeek);
  ASSERT_NE(Game.side[0].league, nullptr);
  // In an exhibition each side loads its own league, even when both name the same one.
  EXPECT_NE(Game.side[0].league, Game.side[1].league);
  EXPECT_EQ(Game.home->GetId(), 5);
  EXPECT_EQ(Game.road->GetId(), 9);
  EXPECT_STREQ(Game.side[0].folder[interlude::kOffProfile], "HOME");
  // The "B" names come from the second-half slots; an "A" name here would mean the first half's
  // slots were read.
  EXPECT_STREQ(Game.side[0].file[interlude::kOffProfile], "BOFF.PRF");
  EXPECT_STREQ(Game.side[1].folder[interlude::kDefPlan], "ROAD");
  EXPECT_STREQ(Game.side[1].file[interlude::kDefPlan], "BDEF.PLN");
  EXPECT_EQ(Game.side[0].inputDevice, 4);
}

TEST_F(Interlude, LeagueGameSharesOneLeagueAndTakesItsWeek) {
  queue({leagueGame(6)});
  result(MakeGdo(0, 2, {7}, {3}));
  interlude::ReadGameIn(Game);
  EXPECT_TRUE(Game.leagueGame);
  EXPECT_EQ(Game.week, 6);
  // Both sides point at one league, which FreeGameLeagues therefore has to delete once, not twice.
  EXPECT_EQ(Game.side[0].league, Game.side[1].league);
  ASSERT_NE(Game.side[0].league->GetSchedule(), nullptr);
}

// An exhibition queued before a league game: the league block after the
// second set-up is not the first game's, and the cut keeps it.
TEST_F(Interlude, TheLeagueBlockIsTheOneRightAfterItsGame) {
  queue({exhibition(), leagueGame(4)});
  result(MakeGdo(0, 4, {7, 0, 0, 0}, {3, 0, 0, 0}));
  // The exhibition is finished, but the league game still waits in game.in, so the action game is
  // next and not the statistics update.
  EXPECT_EQ(readBoth(), interlude::kExitActionGame);
  EXPECT_FALSE(Game.leagueGame);
  EXPECT_EQ(Game.week, interlude::kExhibitionWeek);
  // What is left is the league game whole, its league block included.
  BFILE f;
  ASSERT_TRUE(f.xopen("game.in"));
  std::vector<uint8_t> ldi;
  std::string why;
  ASSERT_EQ(handoff::ReadBlockPayload(f, handoff::kLdiTag, 1, &ldi, &why), 1) << why;
  ASSERT_EQ(handoff::ReadBlockPayload(f, handoff::kGdiTag, 2, nullptr, &why), 0);
  // The exhibition's stadium went with it: the file is the league game's
  // three blocks, its set-up first.
  EXPECT_EQ(handoff::ReadBlockPayload(f, handoff::kStdTag, 2, nullptr, &why), 0);
  f.close();
  std::vector<uint8_t> left = interludetest::ReadFile(file("game.in"));
  std::vector<uint8_t> league = GameIn({leagueGame(4)});
  // Compared byte for byte with a queue that never held the exhibition: the cut must leave neither
  // a rest of the first game nor a gap.
  EXPECT_EQ(left, league);
  handoff::LdiBlock l;
  ASSERT_TRUE(handoff::ReadLdi(ldi.data(), ldi.size(), &l, &why));
  EXPECT_EQ(l.week, 4);
  // The league game is now first in the queue and is read as the module's next run would read it.
  // The leagues of the first read have to go before the record is cleared, or their pointers would
  // be lost.
  interlude::FreeGameLeagues(Game);
  std::memset(&Game, 0, sizeof Game);
  result(MakeGdo(0, 4, {7, 0, 0, 0}, {3, 0, 0, 0}));
  interlude::ReadGameIn(Game);
  EXPECT_TRUE(Game.leagueGame);
  EXPECT_EQ(Game.week, 4);
}

TEST_F(Interlude, NextModuleFollowsTheQueue) {
  struct Case {
    const char* name;
    std::vector<QueuedGame> games;
    uint8_t first;
    int periods;
    int next;
    int gamesLeft;
    bool gameOutLeft;
  } cases[] = {
      {"last of three", {exhibition()}, 0, 4, 7, 0, true},
      {"first of three", {exhibition(), exhibition(3, 4), exhibition(5, 6)}, 0, 4, 3, 2, true},
      {"league game, nothing queued after", {leagueGame(2)}, 0, 4, 7, 0, true},
      {"half time", {exhibition(), exhibition(3, 4)}, 0, 2, 3, 2, false},
      {"quit in progress", {exhibition()}, 1, 3, 3, 1, false},
      {"quit in the fourth quarter", {exhibition()}, 1, 4, 3, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::memset(&Game, 0, sizeof Game);
    queue(c.games);
    result(MakeGdo(c.first, c.periods, {7}, {3}));
    EXPECT_EQ(readBoth(), c.next);
    BFILE f;
    // Stays 0 when game.in cannot be opened, so an emptied queue passes whether the file is gone
    // or merely holds no set-up.
    int left = 0;
    if (f.xopen("game.in")) {
      std::string why;
      while (handoff::ReadBlockPayload(f, handoff::kGdiTag, left + 1, nullptr, &why) > 0) ++left;
      // Each game left keeps its stadium, and no other game's.
      if (left > 0) { EXPECT_EQ(handoff::ReadBlockPayload(f, handoff::kStdTag, left, nullptr, &why), 1); }
      // One stadium more than games left would be a rest of the game that was cut out.
      EXPECT_EQ(handoff::ReadBlockPayload(f, handoff::kStdTag, left + 1, nullptr, &why), 0);
      f.close();
    }
    EXPECT_EQ(left, c.gamesLeft);
    EXPECT_EQ(std::filesystem::exists(file("game.out")), c.gameOutLeft);
    // The database is built in each case, also for a game that is not over, because the screens
    // show its figures.
    EXPECT_TRUE(std::filesystem::exists(file("game.dat")));
    interlude::FreeGameLeagues(Game);
  }
}

// Other blocks left in game.in do not make a further game.
TEST_F(Interlude, ALeagueGameWithOnlyOtherBlocksLeftGoesToTheUpdate) {
  std::vector<uint8_t> bytes = GameIn({leagueGame(2)});
  // A lone stadium block without a set-up. Were blocks of other kinds counted as games, the next
  // module would be 3.
  interludetest::putBlock(bytes, handoff::kStdTag, handoff::WriteStd(handoff::StdBlock{}));
  WriteFile(file("game.in"), bytes);
  result(MakeGdo(0, 4, {7}, {3}));
  EXPECT_EQ(readBoth(), interlude::kExitStatisticsUpdate);
}

// The result has five bytes per side, the record nine periods. The first four bytes go to periods
// 1 to 4; the fifth goes to the last period played, at most the ninth. With 6 periods and a fifth
// byte of 3, period 5 stays 0 and period 6 gets 3; with 12 periods the count is held at 9 and the
// byte lands there.
TEST_F(Interlude, PeriodTablesAndBoxes) {
  struct Case {
    uint8_t first;
    int periods;
    std::vector<uint8_t> home;
    int count;
    int slot;  // period that holds the fifth byte, 0 for none
    const char* boxes[5];
  } cases[] = {
      {0, 2, {3, 7, 0, 0, 0}, 2, 0, {"3", "7", "", "", ""}},
      {0, 2, {3, 7, 5, 0, 0}, 2, 0, {"3", "7", "", "", ""}},
      {0, 4, {3, 7, 0, 6, 0}, 4, 0, {"3", "7", "0", "6", ""}},
      {0, 5, {3, 7, 0, 6, 3}, 5, 5, {"3", "7", "0", "6", "3"}},
      {0, 6, {3, 7, 0, 6, 3}, 6, 6, {"3", "7", "0", "6", "3"}},
      {0, 12, {3, 7, 0, 6, 2}, 9, 9, {"3", "7", "0", "6", "2"}},
      {1, 3, {3, 7, 0, 0, 0}, 3, 0, {"3", "7", "0", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.periods);
    std::memset(&Game, 0, sizeof Game);
    queue({exhibition(), exhibition()});
    result(MakeGdo(c.first, c.periods, c.home, {1, 1, 1, 1, 1}));
    readBoth();
    EXPECT_EQ(Game.periodCount, c.count);
    // The table takes all four bytes even at half time. In the second case the third period holds
    // 5 while its box stays blank: the boxes are limited by the period count, the table is not.
    for (int p = 0; p < 4; ++p) EXPECT_EQ(Game.periods[0][p], c.home[p]);
    // Period p stands at index p - 1, so nine periods fill indexes 0 to 8.
    for (int p = 5; p <= 9; ++p) EXPECT_EQ(Game.periods[0][p - 1], p == c.slot ? c.home[4] : 0) << p;
    int sum = 0;
    for (uint8_t v : c.home) sum += v;
    // The score adds all five bytes whatever the period count: 3 + 7 + 5 is 15 at half time,
    // though the boxes show only 3 and 7.
    EXPECT_EQ(Game.homeScore, sum);
    char boxes[5][8];
    interlude::PeriodBoxTexts(Game, 0, boxes);
    for (int b = 0; b < 5; ++b) EXPECT_STREQ(boxes[b], c.boxes[b]) << b;
    interlude::FreeGameLeagues(Game);
  }
}

// The database keys belong to home and road, not to winner and loser, so the same lookups must
// hold in every row. A tie counts as a home win, as the 7 to 7 row shows.
TEST_F(Interlude, WinnerAndKeysWhoeverWon) {
  struct Case {
    std::vector<uint8_t> home, road;
    bool homeWins;
  } cases[] = {{{10}, {3}, true}, {{3}, {10}, false}, {{7}, {7}, true}};
  for (const Case& c : cases) {
    std::memset(&Game, 0, sizeof Game);
    queue({exhibition(5, 9)});
    handoff::GdoBlock b = MakeGdo(0, 4, c.home, c.road);
    // Different figures for the two sides, so that swapped teams would show.
    b.team[0].words[0] = 11;  // home first downs rushing
    b.team[1].words[0] = 22;
    interludetest::AddLine(b, 0, 700, interludetest::kRushLine, {5, 40, 12, 1});
    interludetest::AddLine(b, 1, 800, interludetest::kRushLine, {6, 30, 9, 0});
    result(b);
    readBoth();
    EXPECT_EQ(Game.winner == Game.home, c.homeWins);
    EXPECT_EQ(Game.winScore, c.homeWins ? c.home[0] : c.road[0]);
    Statfile db(".", "game", 0);
    uint8_t rec[kStatRecordSize];
    // Each team's own figures under its own key, the home players flagged.
    ASSERT_TRUE(db.GetRecord(110, interlude::kHomeKey, rec));
    EXPECT_EQ(StatRecordValue(rec, 1), 11);
    ASSERT_TRUE(db.GetRecord(110, interlude::kRoadKey, rec));
    EXPECT_EQ(StatRecordValue(rec, 1), 22);
    ASSERT_TRUE(db.GetRecord(112, interlude::kHomeKey, rec));
    // The fourth value packs both scores, home in the high byte and road in the low one, whoever
    // won. For 10 to 3 it is 10 * 256 + 3 = 2563. The casts keep a negative 16-bit reading from
    // spoiling the comparison.
    EXPECT_EQ((uint16_t)StatRecordValue(rec, 4), (uint16_t)(c.home[0] << 8 | c.road[0]));
    // A home player's key has the top bit set: 700 becomes 0x82BC, which is -32068 as a signed
    // 16-bit key. Without the bit, two players with the same number on opposite sides would share
    // a record.
    EXPECT_TRUE(db.GetRecord(2, (int16_t)(700 | 0x8000), rec));
    EXPECT_TRUE(db.GetRecord(2, 800, rec));
    // The plain number must find nothing, or the home player would have been entered as a road
    // player.
    EXPECT_FALSE(db.GetRecord(2, 700, rec));
    interlude::FreeGameLeagues(Game);
  }
}

// At half time the deadline is armed when no person plays: in an exhibition both devices are the
// computer, in a league game neither side is validated. After a finished game only mode 3 arms it,
// so two computers alone do not.
TEST_F(Interlude, AutoAdvanceOnlyWithoutPeople) {
  struct Case {
    const char* name;
    QueuedGame game;
    int gameSim;
    uint8_t first;
    int periods;
    bool armed;
  } cases[] = {
      {"two computers at half time", exhibition(1, 2, 4, 4), 0, 0, 2, true},
      {"a person at half time", exhibition(1, 2, 1, 4), 0, 0, 2, false},
      {"two people at half time", exhibition(1, 2, 1, 2), 0, 0, 2, false},
      {"league, no side validated", leagueGame(1, 0, 0), 0, 0, 2, true},
      {"league, one side validated", leagueGame(1, 1, 0), 0, 0, 2, false},
      {"finished, unattended mode", exhibition(1, 2, 1, 2), 3, 0, 4, true},
      {"finished, two computers", exhibition(1, 2, 4, 4), 0, 0, 4, false},
  };
  // The case is taken by value because its game mode is filled in before the game is queued.
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    std::memset(&Game, 0, sizeof Game);
    c.game.gdi.gameSim = (int8_t)c.gameSim;
    queue({c.game});
    result(MakeGdo(c.first, c.periods, {7}, {3}));
    readBoth();
    EXPECT_EQ(Game.deadline != 0, c.armed);
    // The deadline lies 20 seconds ahead, so right after the read it is set but not yet past.
    if (c.armed) { EXPECT_FALSE(interlude::AutoAdvanceDue(Game)); }
    interlude::FreeGameLeagues(Game);
  }
}

// A side is locked when its device is 32, in any kind of game, or when it is an unvalidated side
// of a league game. The fourth row is validated and still locked, through its device alone; the
// third is not validated but free, because it is an exhibition.
TEST_F(Interlude, PlansLockRule) {
  struct Case {
    bool league;
    int passValid, device;
    bool locked;
  } cases[] = {{true, 0, 1, true}, {true, 1, 1, false}, {false, 0, 1, false}, {false, 1, 32, true}, {true, 1, 32, true}};
  for (const Case& c : cases) {
    // The rule looks only at the record, so no files are read here. Side 0 stays zero and must not
    // affect the answer for side 1.
    interlude::GameRecord g{};
    g.leagueGame = c.league;
    g.side[1].passValid = (int8_t)c.passValid;
    g.side[1].inputDevice = c.device;
    EXPECT_EQ(interlude::SidePlansLocked(g, 1), c.locked);
  }
}

TEST_F(Interlude, SecondHalfFileHoldsSixteenNamesHomeFirst) {
  interlude::GameRecord g{};
  const char* names[2][4] = {{"a.prf", "b.pln", "c.prf", "d.pln"}, {"e.prf", "f.pln", "g.prf", "h.pln"}};
  for (int s = 0; s < 2; ++s)
    for (int e = 0; e < 4; ++e) {
      // One folder is left empty to show that an empty string still takes its place as a single
      // zero byte. Were it skipped, every later name would move up by one.
      std::snprintf(g.side[s].folder[e], interlude::kPlanChars, "%s", s == 1 && e == 0 ? "" : "DIR");
      std::snprintf(g.side[s].file[e], interlude::kPlanChars, "%s", names[s][e]);
    }
  ASSERT_TRUE(interlude::WriteSecondHalfSetup(g));
  std::vector<uint8_t> bytes = interludetest::ReadFile(file("game.in2"));
  std::string expected;
  for (int s = 0; s < 2; ++s)
    for (int e = 0; e < 4; ++e) {
      expected += std::string(s == 1 && e == 0 ? "" : "DIR") + '\0';
      expected += std::string(names[s][e]) + '\0';
    }
  // Folder before file name, the four entries of the home side before those of the road side, each
  // string ended by a zero byte and nothing between them.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
  // The file is built under this second name, which must not be left behind after success.
  EXPECT_FALSE(std::filesystem::exists(file("game.in2.xxx")));
}

// A second-half file that cannot be written leaves none behind, not an
// earlier game's.
TEST_F(Interlude, NoSecondHalfFileRatherThanAnOldOne) {
  interlude::GameRecord g{};
  std::snprintf(g.side[0].file[0], interlude::kPlanChars, "%s", "NEW.PRF");
  WriteFile(file("game.in2"), {'O', 'L', 'D', 0});
  // A folder with the name of the temporary file makes the write fail without touching the rights
  // of the test's folder.
  std::filesystem::create_directory(file("game.in2.xxx"));
  EXPECT_FALSE(interlude::WriteSecondHalfSetup(g));
  // The old game.in2 has to go even though the new one failed; otherwise the second half would
  // start with another game's plans.
  EXPECT_FALSE(std::filesystem::exists(file("game.in2")));
  std::filesystem::remove(file("game.in2.xxx"));
  EXPECT_TRUE(interlude::WriteSecondHalfSetup(g));
  // Fifteen strings are empty and one is "NEW.PRF": 16 terminators and 7 characters make 23 bytes.
  EXPECT_EQ(interludetest::ReadFile(file("game.in2")).size(), 16u + 7u);
}

TEST_F(Interlude, HalftimeScreenShowsTwoPeriodsAndLeavingWritesTheNames) {
  queue({exhibition(5, 9, 1, 4)});
  // The home side has points in periods that half time must not show. The three nines make a leak
  // into the boxes visible.
  result(MakeGdo(0, 2, {7, 3, 9, 9, 9}, {0, 10}));
  EXPECT_EQ(interlude::OpenGameStats(), interlude::kExitActionGame);
  // Opening the screen already takes game.out away, before anyone leaves it.
  EXPECT_FALSE(std::filesystem::exists(file("game.out")));
  EXPECT_TRUE(visible(631, 1));
  EXPECT_FALSE(visible(631, 76));
  EXPECT_EQ(gadgetText(631, 10), "7");
  EXPECT_EQ(gadgetText(631, 11), "3");
  // The third box is blank, not "0", because only two periods have been played.
  EXPECT_EQ(gadgetText(631, 12), "");
  EXPECT_EQ(gadgetText(631, 17), "0");
  EXPECT_EQ(gadgetText(631, 18), "10");
  // The total still adds all five bytes: 7 + 3 + 9 + 9 + 9 = 37.
  EXPECT_EQ(gadgetText(631, 15), "37");
  EXPECT_EQ(gadgetText(631, 22), "10");
  EXPECT_EQ(gadgetText(631, 7), Game.home->GetNickname());
  EXPECT_EQ(gadgetText(631, 16), Game.road->GetCity());
  EXPECT_TRUE(enabled(632, 79));
  // The plans tab: the home side's panel open with its names, the person's
  // side free to change, the computer's too in an exhibition.
  interlude::HalftimePanelHandler(79);
  EXPECT_EQ(interlude::CurrentTab(), 3);
  EXPECT_EQ(gadgetText(345, 6), "BOFF.PRF");
  EXPECT_EQ(gadgetText(346, 9), "BDEF.PLN");
  // Gadget 425 belongs to the plans and 146 to the team figures on the same panel. Changing the
  // tab must show one group and hide the other.
  EXPECT_TRUE(visible(632, 425));
  EXPECT_FALSE(visible(632, 146));
  EXPECT_FALSE(enabled(632, 80));
  // A chooser opens for a free side's entry; cancelled, it changes nothing.
  interlude::HalftimePanelHandler(428);
  CRequester* chooser = GetHeadRequester()->findRequester(633);
  ASSERT_NE(chooser, nullptr);
  ASSERT_NE(chooser->getHandleFunc(), nullptr);
  // 10 is the chooser's cancel button. Its handler is called directly, as a press would do.
  chooser->getHandleFunc()(10);
  EXPECT_STREQ(Game.side[1].file[interlude::kOffPlan], "BOFF.PLN");
  interlude::HalftimePanelHandler(78);
  EXPECT_TRUE(visible(632, 146));
  EXPECT_FALSE(visible(632, 425));
  CRequester* homePlans = GetHeadRequester()->findRequester(345);
  // The popup may be closed or merely hidden; either will do once the tab has changed.
  EXPECT_TRUE(homePlans == nullptr || !homePlans->isVisible());
  // A changed entry is written in its place.
  std::snprintf(Game.side[1].file[interlude::kOffPlan], interlude::kPlanChars, "%s", "NEW.PLN");
  std::snprintf(Game.side[1].folder[interlude::kOffPlan], interlude::kPlanChars, "%s", "");
  // Leaving writes the names as Game holds them at that moment, so the direct change above counts
  // as a choice made on the screen.
  interlude::HalftimeStatsHandler(interlude::kLeave);
  EXPECT_FALSE(std::filesystem::exists(file("game.dat")));
  EXPECT_FALSE(std::filesystem::exists(file("game.idx")));
  std::vector<uint8_t> bytes = interludetest::ReadFile(file("game.in2"));
  std::vector<std::string> strings;
  std::string cur;
  for (uint8_t b : bytes) {
    if (b == 0) {
      strings.push_back(cur);
      cur.clear();
    } else {
      cur += (char)b;
    }
  }
  // The strings are numbered side * 8 + entry * 2 for the folder, with the file name one further.
  // The road side's offensive plan is entry 1, so its folder is 8 + 2 = 10 and its name 11.
  ASSERT_EQ(strings.size(), 16u);
  EXPECT_EQ(strings[0], "HOME");
  EXPECT_EQ(strings[1], "BOFF.PRF");
  EXPECT_EQ(strings[8], "ROAD");
  EXPECT_EQ(strings[10], "");
  EXPECT_EQ(strings[11], "NEW.PLN");
  EXPECT_EQ(strings[15], "BDEF.PLN");
}

// A file picked in the chooser becomes the entry of its button's side and
// is written in its place; a file of the other side is not taken.
TEST_F(Interlude, AChosenFileGoesIntoItsSidesEntry) {
  // Writes a file of the given size that starts with the tag and is filled up with 'x'. The
  // chooser tells offensive from defensive plans by the size, so the content does not matter.
  auto put = [&](const char* name, const char* tag, size_t size) {
    std::string bytes(tag);
    bytes.resize(size, 'x');
    WriteFile(file(name), std::vector<uint8_t>(bytes.begin(), bytes.end()));
  };
  put("MINE.PLN", "G95:", 30);   // offensive: even size
  put("THEIRS.PLN", "G95:", 33); // defensive
  queue({exhibition(5, 9, 1, 2)});
  result(MakeGdo(0, 2, {7}, {3}));
  interlude::OpenGameStats();
  interlude::HalftimePanelHandler(79);
  // Chooses a file as a person would: opens the chooser from the entry's button, looks up the row
  // of the name, selects it and accepts with gadget 8. A failed ASSERT leaves only this lambda, so
  // the test goes on to its own checks.
  auto pick = [&](int16_t button, const char* name) {
    interlude::HalftimePanelHandler(button);
    CRequester* chooser = PlanChooserPopup();
    ASSERT_NE(chooser, nullptr);
    // The entries stand in the order of the rows on show, so the position found here can be used
    // as the list's selection.
    GenList<FileInfo>& rows = PlanChooserEntries();
    int row = -1;
    rows.start();
    for (int i = 0; i < rows.size(); ++i, rows.fwd())
      if (std::string(rows.get()->GetName()) == name) row = i;
    ASSERT_GE(row, 0) << name;
    static_cast<CListGadget*>(chooser->findGadget(1))->setCurSel(row);
    chooser->getHandleFunc()(8);
    EXPECT_EQ(PlanChooserPopup(), nullptr);
  };
  pick(428, "MINE.PLN");  // the road side's offensive plan
  EXPECT_STREQ(Game.side[1].file[interlude::kOffPlan], "MINE.PLN");
  EXPECT_EQ(gadgetText(346, 7), "MINE.PLN");
  // The home side's entry of the same kind must stay as it was.
  EXPECT_STREQ(Game.side[0].file[interlude::kOffPlan], "BOFF.PLN");
  // The defensive plan chooser lists only defensive plans.
  interlude::HalftimePanelHandler(430);
  ASSERT_NE(PlanChooserPopup(), nullptr);
  GenList<FileInfo>& rows = PlanChooserEntries();
  rows.start();
  for (int i = 0; i < rows.size(); ++i, rows.fwd()) EXPECT_STRNE(rows.get()->GetName(), "MINE.PLN");
  PlanChooserPopup()->getHandleFunc()(10);
  EXPECT_STREQ(Game.side[0].file[interlude::kDefPlan], "BDEF.PLN");
  interlude::HalftimeStatsHandler(interlude::kLeave);
  std::vector<uint8_t> bytes = interludetest::ReadFile(file("game.in2"));
  // Starts with one empty string and opens a new one at each zero byte, which is why the count
  // below is one more than the number of names.
  std::vector<std::string> strings(1);
  for (uint8_t b : bytes) {
    if (b == 0)
      strings.emplace_back();
    else
      strings.back() += (char)b;
  }
  ASSERT_EQ(strings.size(), 17u);  // sixteen and the empty rest after the last terminator
  EXPECT_EQ(strings[11], "MINE.PLN");
  EXPECT_EQ(strings[3], "BOFF.PLN");
}

TEST_F(Interlude, AQuitGameShowsItsTitleLocksThePlansAndWritesNothing) {
  queue({exhibition()});
  // First byte 1 marks a statistics view of a game that is not over. With three periods played the
  // third box is filled, unlike at half time.
  result(MakeGdo(1, 3, {7, 3, 1}, {0, 10}));
  EXPECT_EQ(interlude::OpenGameStats(), interlude::kExitActionGame);
  EXPECT_TRUE(visible(631, 76));
  EXPECT_FALSE(visible(631, 1));
  // There is no second half to prepare, so the plans tab is off and leaving writes no game.in2.
  EXPECT_FALSE(enabled(632, 79));
  EXPECT_EQ(gadgetText(631, 12), "1");
  interlude::HalftimeStatsHandler(interlude::kLeave);
  EXPECT_FALSE(std::filesystem::exists(file("game.in2")));
}

TEST_F(Interlude, LockedSidesCannotBeChanged) {
  // The home side is validated and the road side is not, so in a league game only the home side's
  // entries can be changed.
  queue({leagueGame(1, 1, 0)});
  result(MakeGdo(0, 2, {7}, {3}));
  interlude::OpenGameStats();
  interlude::HalftimePanelHandler(79);
  EXPECT_TRUE(enabled(632, 425));
  EXPECT_TRUE(enabled(632, 430));
  EXPECT_FALSE(enabled(632, 427));
  EXPECT_FALSE(enabled(632, 432));
  // The handler is called although the button is disabled: it has to refuse by itself and open no
  // chooser.
  interlude::HalftimePanelHandler(427);
  EXPECT_EQ(GetHeadRequester()->findRequester(633), nullptr);
  interlude::HalftimeStatsHandler(interlude::kLeave);
}

TEST_F(Interlude, FinalScreenAfterTwoOvertimes) {
  queue({exhibition(5, 9)});
  // Six periods with a fifth byte of 6 put the home side's overtime points in period 6. The sums
  // are 7 + 0 + 3 + 7 + 6 = 23 and 0 + 7 + 7 + 3 + 0 = 17.
  handoff::GdoBlock b = MakeGdo(0, 6, {7, 0, 3, 7, 6}, {0, 7, 7, 3, 0});
  interludetest::AddLine(b, 0, 0, interludetest::kRushLine, {5, 40, 12, 1});
  result(b);
  EXPECT_EQ(interlude::OpenGameStats(), interlude::kExitStatisticsUpdate);
  EXPECT_NE(GetHeadRequester()->findRequester(636), nullptr);
  EXPECT_EQ(GameStats->firstTeam, Game.home);
  // The statistics pages list the winner first and find its figures by its own key, here the home
  // key because the home side won.
  EXPECT_EQ(GameStats->firstTeamId, interlude::kHomeKey);
  EXPECT_EQ(GameStats->firstScore, 23);
  EXPECT_EQ(GameStats->secondScore, 17);
  EXPECT_EQ(gadgetText(635, 15), "23");
  EXPECT_EQ(gadgetText(635, 22), "17");
  char boxes[5][8];
  interlude::PeriodBoxTexts(Game, 0, boxes);
  // The fifth box shows the overtime points although period 5 itself holds 0 and they stand under
  // period 6.
  EXPECT_STREQ(boxes[4], "6");
  interlude::FinalStatsHandler(interlude::kLeave);
  EXPECT_FALSE(std::filesystem::exists(file("game.in2")));
  EXPECT_FALSE(std::filesystem::exists(file("game.dat")));
}

// The home players' lines are found on the pages whichever team won.
TEST_F(Interlude, RoadWinListsTheHomePlayersOnThePages) {
  queue({exhibition(5, 9)});
  result(MakeGdo(0, 4, {3}, {10}));
  // The first player of each roster rushes.
  League l(".", "ROSTA97", 1);
  Roster* home = l.LoadRoster(l.GetTeam(5));
  Roster* road = l.LoadRoster(l.GetTeam(9));
  ASSERT_NE(home, nullptr);
  ASSERT_NE(road, nullptr);
  // The list is local to the lambda, so the pointer it hands back relies on the player staying
  // with the roster, which lives in the league above.
  auto firstRusher = [](Roster* r) {
    GenList<RosPlayer> list(0, 0);
    r->CollectPosition(&list, 15, 0, 0, 0, 1, 0);
    list.setpos(1);
    return list.get();
  };
  RosPlayer* hp = firstRusher(home);
  RosPlayer* rp = firstRusher(road);
  ASSERT_NE(hp, nullptr);
  ASSERT_NE(rp, nullptr);
  std::string homeName = hp->GetLastName(), roadName = rp->GetLastName();
  handoff::GdoBlock b = MakeGdo(0, 4, {3}, {10});
  // The home player's record is stored with the top bit set. The page must look for it that way
  // although the home team is listed second here.
  interludetest::AddLine(b, 0, hp->GetId(), interludetest::kRushLine, {5, 40, 12, 1});
  interludetest::AddLine(b, 1, rp->GetId(), interludetest::kRushLine, {6, 30, 9, 0});
  result(b);
  interlude::OpenGameStats();
  // The road side won 10 to 3, so it is the first team and brings the road key with it.
  EXPECT_EQ(GameStats->firstTeam, Game.road);
  EXPECT_EQ(GameStats->firstTeamId, interlude::kRoadKey);
  SwitchStatsPage(kPageOffence);
  // The road team is listed first: its rushers on 635, the home team's on 637.
  EXPECT_NE(gadgetText(636, 635).find(roadName), std::string::npos) << gadgetText(636, 635);
  EXPECT_NE(gadgetText(636, 637).find(homeName), std::string::npos) << gadgetText(636, 637);
  interlude::FinalStatsHandler(interlude::kLeave);
}

// The team page's columns stand in the header's order, home left, whoever
// leads, on the half-time panel and on the final screen's pages.
TEST_F(Interlude, TeamColumnsFollowTheHeaderWhoeverLeads) {
  struct Case {
    const char* name;
    int periods;
    std::vector<uint8_t> home, road;
    int pages;
  } cases[] = {
      {"half time, home leads", 2, {7, 3}, {0, 3}, 632},
      {"half time, road leads", 2, {0, 3}, {7, 3}, 632},
      {"final, home won", 4, {7, 3, 0, 7}, {0, 3, 0, 0}, 636},
      {"final, road won", 4, {0, 3, 0, 0}, {7, 3, 0, 7}, 636},
  };
  // The left edge of a gadget, or -1 when it is missing. A missing home gadget would pass the
  // "left of" check, which is one reason the texts are compared as well.
  auto x = [](int requester, int gadget) {
    CRequester* r = GetHeadRequester()->findRequester((int16_t)requester);
    CGadget* g = r ? r->findAnyGadget((int16_t)gadget) : nullptr;
    return g ? (int)g->getX() : -1;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::memset(&Game, 0, sizeof Game);
    queue({exhibition(5, 9)});
    handoff::GdoBlock b = MakeGdo(0, (uint8_t)c.periods, c.home, c.road);
    // 4 for home and 6 for road: with different figures a column under the wrong team is noticed.
    b.team[0].words[0] = 4;
    b.team[1].words[0] = 6;
    result(b);
    interlude::OpenGameStats();
    const int screen = c.pages == 632 ? 631 : 635;
    // Fixes what the columns are measured against: in the header the home side stands left of the
    // road side.
    ASSERT_LT(x(screen, 9), x(screen, 16));
    const std::string homeAbbr = Game.home->GetAbbreviation(), roadAbbr = Game.road->GetAbbreviation();
    const bool homeFirst = GameStats->firstTeam == Game.home;
    // Each pair below holds the first team's gadget and then the second team's. When the road side
    // leads, the home column is 1: gadget 208 must show the home abbreviation and stand left of
    // 207.
    const int homeColumn = homeFirst ? 0 : 1;
    // Abbreviations of both halves, then the first figure of each half.
    const int gadgets[][2] = {{207, 208}, {209, 210}, {146, 158}, {170, 184}};
    for (const auto& pair : gadgets) {
      // The same index serves all four pairs, so the figures have to move together with their
      // abbreviations.
      const int home = pair[homeColumn], road = pair[1 - homeColumn];
      EXPECT_LT(x(c.pages, home), x(c.pages, road)) << home << " " << road;
    }
    EXPECT_EQ(gadgetText(c.pages, gadgets[0][homeColumn]), homeAbbr);
    EXPECT_EQ(gadgetText(c.pages, gadgets[0][1 - homeColumn]), roadAbbr);
    EXPECT_EQ(gadgetText(c.pages, gadgets[2][homeColumn]), "4");
    EXPECT_EQ(gadgetText(c.pages, gadgets[2][1 - homeColumn]), "6");
    if (c.pages == 632)
      interlude::HalftimeStatsHandler(interlude::kLeave);
    else
      interlude::FinalStatsHandler(interlude::kLeave);
  }
}

}  // namespace

namespace {

TEST_F(Interlude, GoldenFramesOfBothScreens) {
  queue({exhibition(5, 9, 1, 2)});
  handoff::GdoBlock b = MakeGdo(0, 2, {7, 3}, {0, 10});
  b.team[0].words[0] = 4;
  b.team[1].words[1] = 6;
  result(b);
  interlude::OpenGameStats();
  // Draws all requesters into the frame and presents it. It has to run after each change of tab,
  // because the comparison looks at the presented frame.
  auto frame = [] {
    DrawAllRequesters(nullptr, 1);
    update(nullptr);
  };
  frame();
  EXPECT_TRUE(golden::PresentedFrameMatches("halftime_team_page"));
  interlude::HalftimePanelHandler(interlude::kTabOffence);
  frame();
  EXPECT_TRUE(golden::PresentedFrameMatches("halftime_offence_page"));
  interlude::HalftimePanelHandler(interlude::kTabDefence);
  frame();
  EXPECT_TRUE(golden::PresentedFrameMatches("halftime_defence_page"));
  interlude::HalftimePanelHandler(interlude::kTabPlans);
  frame();
  EXPECT_TRUE(golden::PresentedFrameMatches("halftime_plans_page"));
  interlude::HalftimeStatsHandler(interlude::kLeave);

  // The record is cleared before the second game is read, so nothing of the half-time game can
  // show in the final picture.
  std::memset(&Game, 0, sizeof Game);
  queue({exhibition(5, 9, 1, 2)});
  // Six periods, so the overtime box is filled in the picture too: 23 to 17.
  result(MakeGdo(0, 6, {7, 0, 3, 7, 6}, {0, 7, 7, 3, 0}));
  interlude::OpenGameStats();
  frame();
  EXPECT_TRUE(golden::PresentedFrameMatches("final_statistics_screen"));
  interlude::FinalStatsHandler(interlude::kLeave);
}

}  // namespace

namespace {

// A league game's final screen carries the week under the score; the
// period boxes of both teams stay readable beside it.
TEST_F(Interlude, GoldenFrameOfALeagueGamesFinalScreen) {
  queue({leagueGame(0)});
  result(MakeGdo(0, 4, {3, 0, 7, 0}, {0, 14, 7, 3}));
  interlude::OpenGameStats();
  DrawAllRequesters(nullptr, 1);
  update(nullptr);
  // Weeks are stored from 0, so week 0 reads "Week One". It is a real league week; an exhibition
  // has 255 instead.
  EXPECT_EQ(gadgetText(635, 5), "Week One");
  EXPECT_TRUE(golden::PresentedFrameMatches("final_statistics_league_week"));
  interlude::FinalStatsHandler(interlude::kLeave);
}

}  // namespace

namespace {

// The plans tab heads each side's panel with the club's full name; a long
// one takes a smaller font rather than losing its ends.
TEST_F(Interlude, ThePlanHeadingsFitTheirGadgets) {
  // Las Vegas High Rollers at home and away.
  for (const QueuedGame& g : {exhibition(26, 4), exhibition(4, 26)}) {
    std::memset(&Game, 0, sizeof Game);
    queue({g});
    result(MakeGdo(0, 2, {7, 3}, {0, 10}));
    interlude::OpenGameStats();
    interlude::HalftimePanelHandler(interlude::kTabPlans);
    CRequester* panel = GetHeadRequester()->findRequester(interlude::kHalftimePanel);
    ASSERT_NE(panel, nullptr);
    // Both headings are checked in both rounds, so the long name is measured once in each gadget
    // and a short one beside it.
    for (int16_t n : {(int16_t)interlude::kHomePlanHeading, (int16_t)interlude::kRoadPlanHeading}) {
      CGadget* heading = panel->findAnyGadget(n);
      ASSERT_NE(heading, nullptr);
      char text[300] = {};
      heading->getString(text);
      EXPECT_NE(std::strstr(text, "second half"), nullptr) << text;
      // The width is measured with the font the gadget has ended up with, so a heading passes
      // either because it fits anyway or because it was given a smaller font.
      EXPECT_LE(CWinFont::getStrWidth(heading->getFont(), text), heading->getWidth()) << text;
    }
    interlude::HalftimeStatsHandler(interlude::kLeave);
  }
}

}  // namespace

// ---- a two-player game ---------------------------------------------------------------

namespace {

using Bytes = std::vector<unsigned char>;
using linktest::ScriptedXfer;

// An answer as it travels over the link: two bytes, the low one first.
Bytes Answer(int16_t a) {
  Bytes b(2, 0);
  PutLe16(b.data(), (uint16_t)a);
  return b;
}

// The other machine's file check of one of its entries: folder, name and
// the checksum of its copy.
Bytes FileCheck(const std::string& folder, const std::string& name, uint32_t sum) {
  // The zero fill ends both texts, so the folder must stay under 230 characters and the name under
  // 258. The checksum goes in as two halves, the high one first, each with its low byte first:
  // 0x12345678 becomes 34 12 78 56.
  Bytes b(492, 0);
  std::memcpy(b.data(), folder.c_str(), folder.size());
  std::memcpy(b.data() + 230, name.c_str(), name.size());
  PutLe16(b.data() + 488, (uint16_t)(sum >> 16));
  PutLe16(b.data() + 490, (uint16_t)sum);
  return b;
}

std::vector<std::string> Strings(const std::vector<uint8_t>& bytes) {
  std::vector<std::string> out;
  std::string cur;
  for (uint8_t b : bytes) {
    if (b) {
      cur += (char)b;
    } else {
      out.push_back(cur);
      cur.clear();
    }
  }
  return out;
}

// Adds a scripted link to the fixture. Link() comes first; the messages of the other machine are
// then queued in the order in which the exchange will ask for them, and only after that does the
// test leave the half-time screen, which uses them up.
class TwoPlayerInterlude : public Interlude {
 protected:
  // Null until Link() has run, so nothing can be queued before it.
  ScriptedXfer* xfer = nullptr;

  void SetUp() override {
    Interlude::SetUp();
    // The link module has to be found in the test's folder, so a symbolic link to it is put there.
    std::filesystem::create_symlink(std::string(LINK_MODULE_DIR) + "/Tether.so", file("Tether.so"));
    // Both machines hold the shipped names' files alike.
    for (const char* folder : {"HOME", "ROAD"}) {
      std::filesystem::create_directory(file(folder));
      for (const char* name : {"BOFF.PRF", "BOFF.PLN", "BDEF.PRF", "BDEF.PLN", "MINE.PLN", "THEIRS.PRF"})
        WriteFile(file(std::string(folder) + "/" + name), std::vector<uint8_t>(name, name + std::strlen(name)));
    }
  }
  void TearDown() override {
    // The half-time screen registers a chat handler with the link. It is taken out and the link
    // ended before the base class frees the screens.
    AMultiPlayer.SetChatAlertProc(nullptr);
    AMultiPlayer.Finalize();
    AMultiPlayer.ResetStatus();
    Interlude::TearDown();
  }
  // The link in the game; home: this machine plays the home side.
  void Link(bool master, bool home) {
    // The link's team numbers are the action game's: 1 the home side.
    xfer = linktest::LinkInGame(master, home ? 0 : 1);
    ASSERT_NE(xfer, nullptr);
    // The team index runs the other way from the side number: the home side is side 0 in Game but
    // 1 here.
    ASSERT_EQ(AMultiPlayer.GetTeamIndex(), home ? 1 : 0);
  }
  // What the other machine sends of its four entries (in the link's
  // order: offence plan, offence profile, defence plan, defence profile).
  void queueChecks(const std::string& folder, const char* const names[4], int master) {
    for (int e = 0; e < 4; ++e) {
      const std::string path = file(folder + "/" + names[e]);
      // The checksum is taken from this folder's own copy, so the other machine's file always
      // agrees with it and no file has to be sent.
      xfer->Queue(MultiPlayer::kFileCheck, FileCheck(folder, names[e], MultiPlayer::FileChecksum(path.c_str())),
                  master);
    }
  }
  void queueAnswers(int master) {
    // One answer for each of the four entries this machine sends.
    for (int e = 0; e < 4; ++e) xfer->Queue(MultiPlayer::kAnswer, Answer(1), master);
  }
  // Half time over a game whose home side plays on the home machine and
  // whose road side on the other (device 32 for the side of the other
  // machine); game.in2 as this machine writes it.
  std::vector<uint8_t> halfTime(bool home) {
    // Device 16 marks the side played on this machine. The other side has 32, which also locks its
    // plans here.
    queue({exhibition(5, 9, home ? 16 : 32, home ? 32 : 16)});
    result(MakeGdo(0, 2, {7, 3, 9, 9, 9}, {0, 10}));
    EXPECT_EQ(interlude::OpenGameStats(), interlude::kExitActionGame);
    interlude::HalftimeStatsHandler(interlude::kLeave);
    return interludetest::ReadFile(file("game.in2"));
  }
};

// Each machine changes its own side's offence plan before leaving; what
// the other sends comes from the other's choices. Both write the same
// sixteen names.
TEST_F(TwoPlayerInterlude, TheSecondHalfExchangeGivesBothMachinesTheSameFile) {
  // What each machine sends, and so what the test queues for the opposite one. Each list has one
  // name that differs from game.in: the home side's offensive plan and the road side's offensive
  // profile.
  static const char* const kHomeSends[4] = {"MINE.PLN", "BOFF.PRF", "BDEF.PLN", "BDEF.PRF"};
  static const char* const kRoadSends[4] = {"BOFF.PLN", "THEIRS.PRF", "BDEF.PLN", "BDEF.PRF"};
  std::vector<uint8_t> written[2];
  // Both machines are played one after the other in the same folder. Their files are kept in
  // written[] and compared at the end.
  for (int machine = 0; machine < 2; ++machine) {
    SCOPED_TRACE(machine ? "the road machine (slave)" : "the home machine (master)");
    const bool home = machine == 0;
    Link(home, home);
    if (home) {
      // The master sends first: the other's answers, then its checks.
      queueAnswers(0);
      queueChecks("ROAD", kRoadSends, 0);
    } else {
      // The slave hears the other's checks first and gets the answers to its own afterwards, the
      // reverse of the master. Queued the other way round, the messages would not meet the step
      // that waits for them.
      queueChecks("HOME", kHomeSends, 1);
      queueAnswers(1);
    }
    // The person's change on this machine, made on the plans tab.
    queue({exhibition(5, 9, home ? 16 : 32, home ? 32 : 16)});
    result(MakeGdo(0, 2, {7, 3, 9, 9, 9}, {0, 10}));
    ASSERT_EQ(interlude::OpenGameStats(), interlude::kExitActionGame);
    // This machine may not change the other side's plans; they are to come over the link.
    EXPECT_TRUE(interlude::SidePlansLocked(Game, home ? 1 : 0));
    if (home)
      std::snprintf(Game.side[0].file[interlude::kOffPlan], interlude::kPlanChars, "MINE.PLN");
    else
      std::snprintf(Game.side[1].file[interlude::kOffProfile], interlude::kPlanChars, "THEIRS.PRF");
    interlude::HalftimeStatsHandler(interlude::kLeave);
    written[machine] = interludetest::ReadFile(file("game.in2"));
    // All eight queued messages were used. Nothing was sent as a file, since the checksums agreed.
    EXPECT_TRUE(xfer->incoming.empty());
    EXPECT_TRUE(xfer->sentFiles.empty());
    // The covering popup is gone again.
    CRequester* head = GetHeadRequester();
    EXPECT_TRUE(head == nullptr || head->findRequester(427) == nullptr || !head->findRequester(427)->isVisible());
    // The second machine must start from nothing: screens, statistics, leagues, record and link of
    // the first are all taken down, in the order of TearDown with the link last.
    interlude::CloseGameStats();
    FreeGameStatsObjects();
    interlude::FreeGameLeagues(Game);
    std::memset(&Game, 0, sizeof Game);
    AMultiPlayer.Finalize();
    AMultiPlayer.ResetStatus();
  }
  EXPECT_EQ(written[0], written[1]);
  const std::vector<std::string> s = Strings(written[0]);
  ASSERT_EQ(s.size(), 16u);
  // Each side's changed entry is in the file of both machines, and the unchanged ones keep their
  // names from game.in.
  EXPECT_EQ(s[0] + "/" + s[1], "HOME/BOFF.PRF");
  EXPECT_EQ(s[2] + "/" + s[3], "HOME/MINE.PLN");
  EXPECT_EQ(s[8] + "/" + s[9], "ROAD/THEIRS.PRF");
  EXPECT_EQ(s[10] + "/" + s[11], "ROAD/BOFF.PLN");
  EXPECT_EQ(s[14] + "/" + s[15], "ROAD/BDEF.PLN");
}

// The other machine never answers: the link reports the failure, and
// game.in2 carries this machine's choices and the other side's names of
// game.in. The second half is not played from them: the game ends as a
// lost connection, for the front end, which keeps it as broken off.
TEST_F(TwoPlayerInterlude, AFailedExchangeKeepsGameInNamesAndEndsTheGameForTheFrontEnd) {
  Link(true, false);
  // Cut off before the exchange starts, so none of the other side's entries arrives.
  xfer->connected = false;
  const size_t boxes = platform::headless::messageBoxes().size();
  // A value other than 0, so that the reset to 0 checked below can be seen.
  GlueApp.SetExitFlag(3);
  const std::vector<std::string> s = Strings(halfTime(false));
  // Opening the screen had chosen the action game as next module; the failed exchange changes that
  // to the front end while leaving.
  EXPECT_EQ(interlude::ExitCode, interlude::kExitFrontEnd) << "the second half played from other plans";
  EXPECT_EQ(GlueApp.GetExitFlag(), 0);
  EXPECT_FALSE(AMultiPlayer.IsActive());
  const auto& shown = platform::headless::messageBoxes();
  ASSERT_EQ(shown.size(), boxes + 1);
  EXPECT_NE(shown.back().find("The connection to the other player has been lost."), std::string::npos) << shown.back();
  ASSERT_EQ(s.size(), 16u);
  // All eight folders are still those of game.in: the even strings 0 to 6 for the home side, 8 to
  // 14 for the road side.
  for (int e = 0; e < 4; ++e) {
    EXPECT_EQ(s[(size_t)(2 * e)], "HOME");
    EXPECT_EQ(s[(size_t)(8 + 2 * e)], "ROAD");
  }
  EXPECT_EQ(s[1], "BOFF.PRF");
  EXPECT_EQ(s[7], "BDEF.PLN");
  EXPECT_EQ(s[11], "BOFF.PLN");
}

// The half-time screen of a two-player game takes F8 and the other
// player's lines to its chat; the final one reports the score once.
TEST_F(TwoPlayerInterlude, TheHalftimeScreenOpensTheChatAndTheFinalScreenReportsTheScore) {
  Link(true, true);
  queue({exhibition(5, 9, 16, 32)});
  result(MakeGdo(0, 2, {7, 3, 9, 9, 9}, {0, 10}));
  ASSERT_EQ(interlude::OpenGameStats(), interlude::kExitActionGame);
  CRequester* screen = GetHeadRequester();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->getId(), 631);
  EXPECT_EQ(screen->getKeyboardHandler(), &ChatKeyHook);
  EXPECT_EQ(AMultiPlayer.GetChatAlertProc(), &ChatRequester);
  // No score is reported at half time, because the game is not over.
  EXPECT_TRUE(xfer->tournament.empty());
  // A line arriving opens the chat popup over the screen.
  AMultiPlayer.GetChatAlertProc()();
  EXPECT_NE(GetHeadRequester()->findRequester(kChatOnHalftime), nullptr);
  interlude::CloseGameStats();
  FreeGameStatsObjects();
  interlude::FreeGameLeagues(Game);
  std::memset(&Game, 0, sizeof Game);
  // The chat popup belonged to the half-time screen and must be gone before the final screen opens
  // over the same link.
  CloseChatPopup();

  queue({exhibition(5, 9, 16, 32)});
  result(MakeGdo(0, 4, {7, 3, 0, 7, 0}, {0, 10, 3, 0, 0}));
  interlude::OpenGameStats();
  ASSERT_TRUE(Game.over);
  // This machine's side first: the home side's score.
  ASSERT_EQ(xfer->tournament.size(), 3u);
  // This machine plays the home side, so its score of 7 + 3 + 0 + 7 = 17 comes first and the
  // other's 13 second.
  EXPECT_EQ(xfer->tournament[0], Game.homeScore);
  EXPECT_EQ(xfer->tournament[1], Game.roadScore);
  // The chat key belongs to the half-time screen only.
  EXPECT_NE(GetHeadRequester()->getKeyboardHandler(), &ChatKeyHook);
}

}  // namespace
