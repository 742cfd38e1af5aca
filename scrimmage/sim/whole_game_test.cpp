// Whole unattended games on the driver, from game.in to game.out, and the
// check of their box scores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "box_check.h"
#include "game_driver.h"
#include "game_in.h"
#include "headless_services.h"
#include "io/blockfile.h"
#include "league/handoff_layout.h"
#include "play_result.h"
#include "play_setup.h"
#include "scrimmage/base/frame/timers.h"
#include "scrimmage/base/frame/random.h"
#include "shipped_folder.h"
#include "tests/temp_dir.h"

namespace {

using namespace sim;

handoff::LdiBlock Rules(bool fatigue, bool fumbles, bool injuries, bool interceptions, bool penalties) {
  handoff::LdiBlock l;
  l.leagueGameType = 1;
  l.fatigue = fatigue, l.fumbles = fumbles, l.injuries = injuries, l.interceptions = interceptions;
  l.penalties = penalties, l.clock40 = 1;
  return l;
}

class WholeGame : public shipped::ShippedFolder {
 protected:
  CheckedGame Play(const GameInSide& home, const GameInSide& road, uint16_t seed, const handoff::LdiBlock* ldi,
                   int qtr = 0) {
    EXPECT_TRUE(WriteOneGameIn("game.in", home, road, qtr, ldi));
    GameDriver g(frame, presentation);
    CheckedGame c = PlayCheckedGame(g, frame, seed);
    EXPECT_TRUE(c.played) << c.error;
    return c;
  }
  static std::string Problems(const CheckedGame& c) {
    std::string out;
    for (const std::string& p : c.problems) out += "\n  " + p;
    return out;
  }
  HeadlessFrameServices frame;
  HeadlessPresentationServices presentation;
};

TEST_F(WholeGame, ASeededGamePlaysFromTheKickoffToTheEnd) {
  const handoff::LdiBlock all = Rules(true, true, true, true, true);
  CheckedGame c = Play({"ROSTA97", 3}, {"ROSTA97", 7}, 1234, &all);
  std::printf("%d plays, %d-%d, next seed %u\n", c.plays, c.score[1], c.score[0], c.end.nextSeed);
  EXPECT_EQ(c.end.nextModule, 7) << "the last game of the queue";
  EXPECT_GT(c.plays, 60);
  EXPECT_TRUE(c.problems.empty()) << Problems(c);
  EXPECT_GE(c.block.periods, 4);
  EXPECT_EQ(c.block.firstTotal, c.score[1] & 0xFF);
  // The result is game.out's block.
  ReadBFile out;
  ASSERT_EQ(out.Open("game.out"), 1);
  std::vector<uint8_t> payload;
  std::string error;
  ASSERT_EQ(handoff::ReadBlockPayload(out, handoff::kGdoTag, 1, &payload, &error), 1) << error;
  EXPECT_EQ(payload, c.payload);
}

// The box-score check over seeded games of both shipped leagues: all rules
// on, then one game each with fumbles, interceptions, injuries and
// penalties off.
TEST_F(WholeGame, TheBoxScoresAddUp) {
  struct Case {
    GameInSide home, road;
    uint16_t seed;
    handoff::LdiBlock rules;
  } cases[] = {
      {{"ROSTA97", 1}, {"ROSTA97", 2}, 11, Rules(true, true, true, true, true)},
      {{"_DEFAULT", 4}, {"_DEFAULT", 9}, 40, Rules(true, true, true, true, true)},
      {{"_DEFAULT", 17}, {"ROSTA97", 25}, 13, Rules(true, true, true, true, true)},
      {{"ROSTA97", 30}, {"_DEFAULT", 1}, 14, Rules(true, false, true, true, true)},
      {{"ROSTA97", 12}, {"ROSTA97", 19}, 15, Rules(true, true, true, false, true)},
      {{"_DEFAULT", 6}, {"_DEFAULT", 13}, 18, Rules(true, true, false, true, true)},
      {{"ROSTA97", 8}, {"_DEFAULT", 2}, 17, Rules(true, true, true, true, false)},
  };
  for (const Case& k : cases) {
    CheckedGame c = Play(k.home, k.road, k.seed, &k.rules);
    std::printf("%s %d - %s %d: %d-%d in %d plays\n", k.home.league.c_str(), k.home.team, k.road.league.c_str(),
                k.road.team, c.score[1], c.score[0], c.plays);
    EXPECT_EQ(c.end.nextModule, 7);
    EXPECT_TRUE(c.problems.empty()) << k.seed << Problems(c);
  }
}

// A game tied at the end of regulation plays on into overtime, and its
// block has five periods; overtime ends at the first score.
TEST_F(WholeGame, ATieAtTheEndOfRegulationPlaysOvertime) {
  const handoff::LdiBlock all = Rules(true, true, true, true, true);
  ASSERT_TRUE(WriteOneGameIn("game.in", {"ROSTA97", 9}, {"ROSTA97", 10}, 0, &all));
  GameDriver g(frame, presentation);
  int scoresInOvertime = 0;
  CheckedGame c = PlayCheckedGame(g, frame, 31, [&](GameDriver& d) {
    d.situation.quarter = 3;
    d.situation.gameClock.Set(20);
    auto watch = d.playObserver;
    d.playObserver = [&d, &scoresInOvertime, watch](const PlayResult& r, const int16_t before[2], int16_t s0,
                                                    int16_t s1) {
      watch(r, before, s0, s1);
      if (d.situation.quarter >= 4 && (s0 != before[0] || s1 != before[1])) ++scoresInOvertime;
    };
  });
  ASSERT_TRUE(c.played) << c.error;
  EXPECT_EQ(c.end.nextModule, 7);
  EXPECT_GE(g.situation.quarter, 4);
  EXPECT_EQ(c.block.periods, 5);
  EXPECT_LE(scoresInOvertime, 1);
  if (c.score[0] != c.score[1]) { EXPECT_EQ(scoresInOvertime, 1); }
}

// The check finds a payload altered by hand.
TEST_F(WholeGame, TheCheckFailsOnAnAlteredPayload) {
  const handoff::LdiBlock all = Rules(true, true, true, true, true);
  CheckedGame c = Play({"ROSTA97", 5}, {"ROSTA97", 6}, 21, &all);
  ASSERT_TRUE(c.problems.empty()) << Problems(c);
  const std::vector<uint8_t>& good = c.payload;
  ASSERT_GT(good.size(), 60u);
  struct Change {
    const char* what;
    size_t at;
    int delta;
  } changes[] = {
      {"a period byte", (size_t)handoff::kGdoPeriodPoints, 3},
      {"the first total", (size_t)handoff::kGdoFirstTotal, 1},
      {"the period count", (size_t)handoff::kGdoPeriods, 1},
      {"the time of possession", (size_t)handoff::kGdoTeams + 2 * 9, 7},
      {"the first record's player", (size_t)handoff::kGdoTeams + 2 * handoff::kGdoTeamWords + 5, 0x40},
      {"the count word", (size_t)handoff::kGdoTeams + 2 * 13, 1},
  };
  for (const Change& k : changes) {
    std::vector<uint8_t> bad = good;
    bad[k.at] = (uint8_t)(bad[k.at] + k.delta);
    EXPECT_FALSE(CheckActionBoxScore(bad, c.expect).empty()) << k.what;
  }
  // Records changed and written again: the block as written passes, each
  // change fails.
  auto rewritten = [](const handoff::GdoBlock& b) { return handoff::WriteGdo(b); };
  ASSERT_TRUE(CheckActionBoxScore(rewritten(c.block), c.expect).empty());
  for (uint16_t kind : {2, 3, 6, 10, 13}) {
    for (int side = 0; side < 2; ++side) {
      handoff::GdoBlock b = c.block;
      auto& lines = b.team[side].lines;
      auto it = std::find_if(lines.begin(), lines.end(), [&](const handoff::GdoLine& l) { return l.kind == kind; });
      if (it == lines.end()) continue;
      if (kind == 13)
        it->values[1] = (int16_t)(it->values[1] + 1);  // one more made than attempted, or a point more
      else
        it->values[kind == 10 ? 1 : 0] = (int16_t)(it->values[kind == 10 ? 1 : 0] + 1);
      EXPECT_FALSE(CheckActionBoxScore(rewritten(b), c.expect).empty()) << "kind " << kind << " side " << side;
    }
  }
  // A rule said to be off that the game played.
  BoxExpectation noFumbles = c.expect;
  noFumbles.groundRules &= (uint8_t)~kRuleFumbles;
  if (c.block.team[0].words[10] || c.block.team[1].words[10]) { EXPECT_FALSE(CheckActionBoxScore(good, noFumbles).empty()); }
  BoxExpectation noPenalties = c.expect;
  noPenalties.groundRules &= (uint8_t)~kRulePenalties;
  if (c.block.team[0].words[7] || c.block.team[1].words[7]) {
    EXPECT_FALSE(CheckActionBoxScore(good, noPenalties).empty()); }
  // A player of another roster.
  BoxExpectation other = c.expect;
  other.roster[0].erase(other.roster[0].begin(), other.roster[0].begin() + 20);
  EXPECT_FALSE(CheckActionBoxScore(good, other).empty());
  // A cut payload.
  std::vector<uint8_t> cut(good.begin(), good.begin() + (long)good.size() / 2);
  EXPECT_FALSE(CheckActionBoxScore(cut, c.expect).empty());
}

// A blocked kick scores without a player's record only for the side that
// returns it: the kicking side that picks its own blocked kick up and runs
// it in has the carry credited, and the check must not count it twice. A
// blocked punt picked up by the other side is a fielded punt, returned with
// a punt return's record: counted as unrecorded too, its touchdown came to
// 6 points more than the score (game 159 of the 200).
TEST_F(WholeGame, ABlockedKickRunInByTheKickersIsRecorded) {
  struct Case {
    const char* what;
    uint32_t result;
    int scorer;  // the game team the six points go to; team 1 kicks
    int unrecorded;
  } cases[] = {
      {"returned by the other side", kResultTouchdown | kResultKickBlocked | kResultOtherRecovery, 0, 6},
      {"run in by the kickers", kResultTouchdown | kResultKickBlocked | kResultOwnRecovery, 1, 0},
      {"a blocked punt returned", kResultTouchdown | kResultPuntBlocked | kResultOtherRecovery, 0, 0},
      {"a blocked punt run in by the punting side", kResultTouchdown | kResultPuntBlocked | kResultOwnRecovery, 1, 0},
  };
  for (const Case& k : cases) {
    GameDriver g(frame, presentation);
    BoxWatch watch;
    watch.Attach(g);
    g.snapSituation.offence = 1;
    g.snapSituation.defence = 0;
    PlayResult r;
    r.result = k.result;
    const int16_t before[2] = {0, 0};
    g.playObserver(r, before, (int16_t)(k.scorer == 0 ? 6 : 0), (int16_t)(k.scorer == 1 ? 6 : 0));
    const BoxExpectation e = watch.Finish(g);
    // The payload's first side is the game's team 1.
    EXPECT_EQ(e.unrecordedPoints[1 - k.scorer], k.unrecorded) << k.what;
    EXPECT_EQ(e.unrecordedPoints[k.scorer], 0) << k.what;
  }
}

// Run alone by the test below: one game's payload in a fresh process.
TEST_F(WholeGame, FreshProcessPayload) {
  const char* out = std::getenv("RIDGEBACK_SIM_PAYLOAD");
  if (!out) GTEST_SKIP() << "run by OneSeedGivesOnePayload";
  const handoff::LdiBlock all = Rules(true, true, true, true, true);
  CheckedGame c = Play({"ROSTA97", 14}, {"_DEFAULT", 3}, 4321, &all);
  ridgeback::test::writeFile(out, std::string(c.payload.begin(), c.payload.end()));
}

TEST_F(WholeGame, OneSeedGivesOnePayload) {
  ridgeback::test::TempDir temp;
  const std::string file = temp.file("payload.bin");
  const std::string command = "RIDGEBACK_SIM_PAYLOAD='" + file + "' '" + RIDGEBACK_TEST_BIN_DIR +
                              "/scrimmage_sim_test' --gtest_filter=WholeGame.FreshProcessPayload";
  int status = 0;
  const std::string output = ridgeback::test::runCommand(command, &status);
  ASSERT_EQ(status, 0) << output;
  const std::string fresh = ridgeback::test::readFile(file);
  ASSERT_FALSE(fresh.empty()) << output;

  const handoff::LdiBlock all = Rules(true, true, true, true, true);
  CheckedGame first = Play({"ROSTA97", 14}, {"_DEFAULT", 3}, 4321, &all);
  EXPECT_EQ(std::string(first.payload.begin(), first.payload.end()), fresh) << "in another process";
  CheckedGame second = Play({"ROSTA97", 14}, {"_DEFAULT", 3}, 4321, &all);
  EXPECT_EQ(second.payload, first.payload) << "the second game of one process";
  EXPECT_EQ(second.end.nextSeed, first.end.nextSeed);
  // Another seed plays another game.
  CheckedGame other = Play({"ROSTA97", 14}, {"_DEFAULT", 3}, 4322, &all);
  EXPECT_NE(other.payload, first.payload);
}

// The play's tick count starts again with every play and at its snap, so
// that a long play before never stalls the next one at its line-up; the
// snap owes no untimed down any more and asks for the players' status.
TEST_F(WholeGame, EveryPlayCountsItsOwnTicks) {
  const handoff::LdiBlock all = Rules(true, true, true, true, true);
  ASSERT_TRUE(WriteOneGameIn("game.in", {"ROSTA97", 3}, {"ROSTA97", 4}, 0, &all));
  GameIn in;
  std::string error;
  ASSERT_TRUE(ReadGameIn("game.in", &in, &error)) << error;
  GameDriver g(frame, presentation);
  ASSERT_TRUE(g.BeginUnattendedGame(in.setup, 5, in.firstHalfPlans, &error)) << error;
  ASSERT_TRUE(g.lineUp.setUp);
  GameTickCounter = (uint16_t)(GameTickCounter + 2000);
  EXPECT_GT(g.play.sinceSnap.Elapsed(), 800);
  SetupPlay(g);
  EXPECT_EQ(g.play.sinceSnap.Elapsed(), 0);
  g.selectFlags.untimedDown = true;
  g.selectFlags.statusUpdatePending = false;
  GameTickCounter = (uint16_t)(GameTickCounter + 30);
  StartPlayPhase(g, 1);
  EXPECT_EQ(g.play.sinceSnap.Elapsed(), 0);
  EXPECT_FALSE(g.selectFlags.untimedDown);
  EXPECT_TRUE(g.selectFlags.statusUpdatePending);
  // A play's worth of ticks ends the play by its own endings, not as stalled.
  int ticks = 0;
  while (!g.play.playOver && ticks < 900) {
    g.SimTick();
    ++ticks;
  }
  EXPECT_TRUE(g.play.playOver);
  EXPECT_NE(g.play.playEnding, 0);
  EXPECT_LT(ticks, 800);
}

// What game.in gives the game: the rules of "LDI:", or all six without it;
// a damaged set-up is refused with what is wrong.
TEST_F(WholeGame, TheSetUpFromGameIn) {
  ASSERT_TRUE(WriteOneGameIn("game.in", {"ROSTA97", 3}, {"_DEFAULT", 7}, 2, nullptr));
  GameIn in;
  std::string error;
  ASSERT_TRUE(ReadGameIn("game.in", &in, &error)) << error;
  EXPECT_FALSE(in.haveLdi);
  EXPECT_EQ(in.setup.groundRules, kAllGroundRules);
  EXPECT_EQ(in.setup.quarterMinutes, 15);
  EXPECT_EQ(in.setup.mode, kModeUnattended);
  EXPECT_EQ(in.setup.team[1].teamId, 3);
  EXPECT_STREQ(in.setup.team[1].leagueName, "ROSTA97");
  EXPECT_EQ(in.setup.team[0].teamId, 7);
  EXPECT_STREQ(in.setup.team[0].leagueName, "_DEFAULT");
  EXPECT_NE(in.setup.team[1].name[0], 0);
  EXPECT_NE(in.setup.team[0].name[0], 0);
  EXPECT_EQ(in.setup.team[1].controller, 0);
  EXPECT_EQ(in.setup.weather.temperature, 65);
  EXPECT_EQ(in.setup.weather.windSpeed, 6);
  EXPECT_EQ(in.setup.weather.windDirection, 2);
  EXPECT_FALSE(in.setup.playoff);

  handoff::LdiBlock playoff = Rules(false, true, false, true, false);
  playoff.leagueGameType = 2;
  ASSERT_TRUE(WriteOneGameIn("game.in", {"ROSTA97", 3}, {"ROSTA97", 7}, 0, &playoff));
  ASSERT_TRUE(ReadGameIn("game.in", &in, &error)) << error;
  EXPECT_TRUE(in.haveLdi);
  EXPECT_EQ(in.setup.groundRules, kRuleFumbles | kRuleInterceptions | kRuleClock40);
  EXPECT_TRUE(in.setup.playoff);
  EXPECT_EQ(in.setup.quarterMinutes, 6);

  struct Bad {
    const char* what;
    GameInSide home;
    int qtr;
    const char* message;
  } bad[] = {
      {"a quarter-length code past the table", {"ROSTA97", 3}, 3, "quarter-length code 3"},
      {"a league name with a folder", {"../ROSTA97", 3}, 0, "not a league name"},
      {"a team the league does not hold", {"_DEFAULT", 40}, 0, "no team 40"},
      {"a league that is not there", {"NOSUCH", 1}, 0, "cannot be read"},
  };
  for (const Bad& k : bad) {
    ASSERT_TRUE(WriteOneGameIn("game.in", k.home, {"ROSTA97", 7}, k.qtr, nullptr));
    error.clear();
    EXPECT_FALSE(ReadGameIn("game.in", &in, &error)) << k.what;
    EXPECT_NE(error.find(k.message), std::string::npos) << k.what << ": " << error;
  }
  ridgeback::test::writeFile(file("game.in"), "GDI:\x40\0\0\0cut");
  EXPECT_FALSE(ReadGameIn("game.in", &in, &error));
  EXPECT_FALSE(ReadGameIn("nothing.in", &in, &error));
}

// The wind after every play: on every tenth call of the weather step the
// simulation generator may turn it or change its speed, never in between.
// Each play's prediction, from the generator as the play ends, is what the
// next play finds (a period's end, which draws for itself, is skipped).
TEST_F(WholeGame, TheWindFollowsItsDrawsEveryTenPlays) {
  const handoff::LdiBlock all = Rules(true, true, true, true, true);
  ASSERT_TRUE(WriteOneGameIn("game.in", {"ROSTA97", 3}, {"ROSTA97", 7}, 0, &all));
  struct Prediction {
    bool valid = false;
    int quarter = 0;
    uint8_t direction = 0;
    int8_t speed = 0;
  } next;
  int checked = 0, steps = 0, changes = 0, plays = 0;
  GameDriver g(frame, presentation);
  CheckedGame c = PlayCheckedGame(g, frame, 321, [&](GameDriver& d) {
    d.setup.stadiumType = kStadiumOpen;
    d.setup.weather.windSpeed = 12;
    d.setup.weather.windDirection = 3;
    auto box = d.playObserver;
    d.playObserver = [&, box](const PlayResult& r, const int16_t before[2], int16_t s0, int16_t s1) {
      if (box) box(r, before, s0, s1);
      ++plays;
      const GameWeather& w = d.setup.weather;
      if (next.valid && next.quarter == d.situation.quarter) {
        EXPECT_EQ(w.windDirection, next.direction) << "play " << plays;
        EXPECT_EQ(w.windSpeed, next.speed) << "play " << plays;
        ++checked;
      }
      // The rule, drawn from a copy of the generator as the play ends.
      next = Prediction{true, d.situation.quarter, w.windDirection, w.windSpeed};
      if (d.wind.calls % 10 != 0) return;
      ++steps;
      RandomGenerator probe = SimulationRandom;
      if (probe.Random(100) < 20) next.speed = (int8_t)std::clamp(w.windSpeed + probe.Random(5) - 2, 1, 45);
      const int turn = probe.Random(100);
      if (turn < 10) next.direction = (uint8_t)((w.windDirection + 7) & 7);
      else if (turn < 25) next.direction = (uint8_t)((w.windDirection + 1) & 7);
      if (next.speed != w.windSpeed || next.direction != w.windDirection) ++changes;
    };
  });
  ASSERT_TRUE(c.played) << c.error;
  EXPECT_GT(checked, 60);
  EXPECT_GE(steps, plays / 10);
  EXPECT_GT(changes, 0) << "the seed turns the wind at least once";
}

}  // namespace
