/*
 * Drives the game driver with headless services and checks the state it leaves: fresh starts, the
 * coin toss, period ends, timeouts, the queue of unattended games, the result file, module exits
 * and the input of each tick. Fingerprint turns a driver and the global clocks, generators and
 * controls into bytes, so two starts can be compared whole. Several tests call the frame's rule
 * steps directly instead of playing up to them. The tests work with real files such as game.in and
 * game.out, and some depend on process-wide state that starting a game resets.
 */
#include "test_players.h"
#include "game_driver.h"
#include "summary.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "box_check.h"
#include "fatigue.h"
#include "game_result.h"
#include "headless_services.h"
#include "lockstep.h"
#include "plan.h"
#include "play_end.h"
#include "io/blockfile.h"
#include "league/handoff_layout.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/random.h"
#include "scrimmage/base/frame/timers.h"
#include "shipped_folder.h"
#include "tests/temp_dir.h"

namespace {

using namespace sim;

// Everything a game's rules read, as bytes.
std::string Fingerprint(GameDriver& g) {
  std::string out;
  // Appends raw bytes, so the order of the calls below is the layout. Both sides of a comparison
  // come from this same function, which is why no field needs a name or a length.
  auto put = [&out](const void* p, size_t n) { out.append(static_cast<const char*>(p), n); };
  auto value = [&put](auto v) { put(&v, sizeof v); };
  // The record is saved from a copy, so taking a fingerprint does not touch the game's own
  // situation.
  GameSituation copy = g.situation;
  uint8_t record[kSituationRecordBytes];
  copy.SaveRecord(record);
  put(record, sizeof record);
  value(g.situation.restored);
  value(g.situation.gameClock.running);
  value(g.situation.playClock.seconds);
  uint8_t state[kRosterStateBytes];
  WriteRosterState(g.rosters, g.fatigue.heatFactor, state);
  put(state, sizeof state);
  for (const TeamRoster& r : g.rosters) {
    for (const sim::RosterSlot& s : r.slots) {
      value(s.id), value(s.positionIndex), value(s.positionCode), value(s.depth), value(s.jersey);
      value(s.leagueInjury), value(s.reportFlags), put(s.identity, 2);
    }
    for (const FormationSpot& f : r.spots) value(f.code), value(f.depth);
    for (const SubstitutionPair& p : r.pairs) value(p.backIn), value(p.out);
  }
  for (const TeamPersonnel& p : g.personnel) {
    uint8_t bytes[kPersonnelBytes];
    WritePersonnel(p, bytes);
    put(bytes, sizeof bytes);
    // Pointers go in as null or not null. Their addresses may differ between two processes even
    // when the games are equal.
    value(p.calledPlay == nullptr);
  }
  value(g.stats.allocated());
  value(g.stats.playLength());
  value(g.stats.gameLength());
  // The statistics buffer is read only when it is allocated; the flag and the lengths put in
  // before it already tell the two cases apart.
  if (g.stats.allocated()) put(g.stats.gameBuffer(), g.stats.gameLength());
  put(g.fatigue.seriousInjury, sizeof g.fatigue.seriousInjury);
  value(g.fatigue.fatigueStashValid), value(g.fatigue.injuryStashValid), value(g.fatigue.crowdAllowed);
  for (const auto& s : g.fatigue.fatigueStash) value(s.energy), value(s.maxEnergy), value(s.tired);
  put(g.fatigue.injuryStash, sizeof g.fatigue.injuryStash);
  value(g.movement.speed), value(g.movement.turn);
  value(g.pace.period), value(g.pace.phase), value(g.pace.inTick);
  put(g.pace.ballRemainder, sizeof g.pace.ballRemainder);
  put(g.pace.playerRemainder, sizeof g.pace.playerRemainder);
  for (const FieldTeam& s : g.sides) {
    value(s.team), value(s.onField), value(s.arcade), value(s.controlled == nullptr);
    for (PLAYER* p : s.players) value(p == nullptr);
  }
  value(g.ball.x), value(g.ball.y), value(g.ball.z), value(g.ball.holdState), value(g.ball.flightKind);
  value(g.ball.inFlight), value(g.ball.bounceCount), value(g.ball.vz);
  value(g.play.live), value(g.play.measuringSpot), value(g.play.fumbleSpot), value(g.play.ballPlayer == nullptr);
  value(g.play.playEnding), value(g.play.highlight), value(g.play.turnover), value(g.play.fairCatchSignalled);
  value(g.play.result.runFlags), value(g.play.result.result), value(g.play.passLine);
  value(g.play.playOver), value(g.play.timeoutRequest), value(g.play.injury), value(g.play.timeoutTeam);
  // Strings such as the injury line are represented by their length, which is enough to show one
  // left over from an earlier game.
  value(g.play.tryPlay), value(g.play.playerCount), value(g.summary.count), value(g.summary.offset), value(g.play.injuryLine.size());
  put(g.summary.text, sizeof g.summary.text), put(g.summary.situation, sizeof g.summary.situation);
  value(g.summary.current), value(g.summary.overflow), value(g.summary.team), value(g.summary.playBoxBottom);
  value(g.playLog.on), value(g.scoreBefore[0]), value(g.scoreBefore[1]), value(g.play.randomSnapCount);
  value(g.play.scoreKind), value(g.play.scoreMade), value(g.play.touchbackRule), value(g.play.deadBallX);
  value(g.play.deadBallY);
  value(g.select.teamConcerned), value(g.select.activeTeam), put(g.select.clockMark, sizeof g.select.clockMark);
  put(g.select.situationIndex, sizeof g.select.situationIndex), put(g.select.readyTime, sizeof g.select.readyTime);
  value(g.select.notedPlayClock), value(g.select.screenResult), value(g.wind.calls);
  value(g.setup.weather.windSpeed), value(g.setup.weather.windDirection);
  {
    const PenaltyState& p = g.penalty;
    value(p.flagDown), value(p.returnerSetUp), value(p.legalPassThrown), value(p.holdingStopped), value(p.type);
    value(p.team), value(p.player == nullptr), value(p.passer == nullptr), value(p.interferenceCandidate == nullptr);
    value(p.kickCatchCandidate == nullptr), value(p.blockCandidate == nullptr), value(p.blockDuringReturn);
    value(p.blockSpot), value(p.returnStarted), value(p.returnSpot), value(p.holdingTicks), value(p.foulSpot);
    value(p.foulTeam), value(p.falseStartPlayer == nullptr), value(p.illegalMotionPlayer == nullptr);
    value(p.downfieldPlayer == nullptr), value(p.extra), value(p.distance), value(p.enforcementSpot);
    value(p.scoringTeam), value(p.firstDown), value(p.accept), value(p.acceptText.size()), value(p.title.size());
  }
  value(g.tossRecord), value(g.selectFlags.statusUpdatePending), value(g.selectFlags.twoMinuteWarningGiven);
  value(g.selectFlags.untimedDown), value(g.selectFlags.defenceTimeout), value(g.selectFlags.timeoutPlayClock);
  value(g.inTickInput), value(g.tickParity), value(g.setup.nextModule);
  for (const PlanSlot& p : g.plans) {
    value(p.plan == nullptr), value(p.planLength), put(p.classes, sizeof p.classes);
    value(p.profilePath.size()), value(p.planPath.size()), value(p.stockFile.size());
    value(p.fieldGoalBand), value(p.stockLeaning), value(p.stockLetter), value(p.stockNumber), value(p.profileFlag);
  }
  value(g.slotPlay.planSlot);
  for (const SituationCache& c : g.situationCache) value(c.index), value(c.side), put(c.entry, sizeof c.entry);
  put(g.conversionEntry, sizeof g.conversionEntry);
  for (const DriveRing& r : g.driveRing) put(r.play, sizeof r.play), put(r.yards, sizeof r.yards), value(r.next);
  value(g.call.listType), value(g.call.killClock), value(g.call.fieldGoalBlock);
  for (const PlayCallRecord& r : g.calls) value(r.flags), value(r.listType), value(r.page), value(r.computerCall);
  value(g.lineUp.setUp), value(g.lineUp.playKind), value(g.lineUp.kickKind), value(g.lineUp.playTypeFlag);
  value(g.lineUp.markerCount), value(g.lineUp.snapper == nullptr), value(g.lineUp.events.passWatch);
  value(g.play.ballState), value(g.play.runKind), value(g.lineUp.motionMan == nullptr);
  value(g.carry.hasPointOfAttack), value(g.carry.pointOfAttack.x);
  value(g.carry.pointOfAttack.y), value(g.carry.tackle.spot.x), value(g.carry.tackle.spot.y);
  value(g.carry.tackle.spotFixed), value(g.carry.tackle.possible), value(g.carry.tackle.rolls);
  value(g.carry.tackle.attempts);
  const CheckOff& k = g.passing.checkOff;
  value(k.count), value(k.savedCount), value(k.readIndex), value(k.alternate), value(k.reads);
  value(k.watched.x), value(k.watched.y), value(k.glanceIndex), value(k.readTimer.duration);
  for (int i = 0; i < kCheckOffSize; ++i) value(k.receivers[i] == nullptr), value(k.saved[i] == nullptr);
  const PassState& q = g.passing.pass;
  value(q.decided), value(q.byPerson), value(q.fake), value(q.kind), value(q.aimed == nullptr);
  value(q.target.x), value(q.target.y), value(q.fakePoint.x), value(q.fakePoint.y), value(q.withoutReceiver);
  value(GameTickCounter);
  value(FrameTimer.duration), value(FrameTimer.Elapsed());
  for (RandomGenerator* r : {&SimulationRandom, &PresentationRandom}) {
    put(r->values, sizeof r->values);
    value(r->DrawCount());
    // The next draw is taken from a copy, because drawing moves a generator on. It shows that both
    // generators would continue alike, beyond having equal tables and counts.
    RandomGenerator next = *r;
    value(next.Next());
  }
  value(SideInput[0]), value(SideInput[1]);
  value(g.input.side[0]), value(g.input.side[1]), value(g.input.key);
  value(GetSideController(0)), value(GetSideController(1));
  return out;
}

// The set-up the tests share. Several expected values follow from it: 6 minutes give a quarter of
// 360 seconds, and 88 degrees give a heat factor of 15.
GameSetup ShippedSetup() {
  GameSetup s;
  s.mode = kModeUnattended;
  s.quarterMinutes = 6;
  s.weather.temperature = 88;
  for (int t = 0; t < 2; ++t) {
    std::strcpy(s.team[t].leagueName, "ROSTA97");
    s.team[t].teamId = (uint8_t)(t == 0 ? 11 : 20);
  }
  return s;
}

// Announcements kept, for the tests that must see them.
class RecordingPresentation : public HeadlessPresentationServices {
 public:
  // Keeps the code and the team in the order of the calls, so a test can look at the latest
  // announcement with back().
  void Announce(int code, int team) override { announced.emplace_back(code, team); }
  std::vector<std::pair<int, int>> announced;
};

class Driver : public shipped::ShippedFolder {
 protected:
  HeadlessFrameServices frame;
  RecordingPresentation presentation;
};

// Run alone, in a process of its own, by the test below: the state of a
// first game in a fresh process.
TEST_F(Driver, FreshProcessFingerprint) {
  // The variable names the file to write. In an ordinary run of the whole suite it is not set, and
  // the test skips itself.
  const char* out = std::getenv("RIDGEBACK_SIM_FINGERPRINT");
  if (!out) GTEST_SKIP() << "run by SecondGameStartsLikeAFreshProcess";
  GameDriver g(frame, presentation);
  ASSERT_TRUE(g.StartGame(ShippedSetup()));
  ridgeback::test::writeFile(out, Fingerprint(g));
}

// Compares four starts with each other: one in a new process, the first in this process, a second
// on the same driver after heavy use, and one on another driver. A field or global that Reset
// misses shows up in the last two, provided Fingerprint reads it.
TEST_F(Driver, SecondGameStartsLikeAFreshProcess) {
  ridgeback::test::TempDir temp;
  const std::string file = temp.file("fresh.bin");
  // The filter names the one test above, so the child process does not run this test again and
  // start children of its own.
  const std::string command = "RIDGEBACK_SIM_FINGERPRINT='" + file + "' '" + RIDGEBACK_TEST_BIN_DIR +
                              "/scrimmage_sim_test' --gtest_filter=Driver.FreshProcessFingerprint";
  int status = 0;
  const std::string output = ridgeback::test::runCommand(command, &status);
  ASSERT_EQ(status, 0) << output;
  const std::string fresh = ridgeback::test::readFile(file);
  // An empty file is ruled out here, since a child that skipped its test would still exit with
  // status 0.
  ASSERT_FALSE(fresh.empty()) << output;

  GameDriver g(frame, presentation);
  ASSERT_TRUE(g.StartGame(ShippedSetup()));
  EXPECT_EQ(Fingerprint(g), fresh) << "the first game of this process";
  // A game's worth of changes to everything the driver holds.
  frame.CoinToss();
  g.situation.SetupHalfKickoff();
  g.situation.gameClock.Run();
  for (int i = 0; i < 400; ++i) g.PaceSimulationTicks();
  // The presentation generator is drawn from directly, so that its reset is tested even if the
  // passes above left it alone.
  PresentationRandom.Random(9);
  for (int t = 0; t < 2; ++t) {
    g.rosters[t].LoadSubstitutionSettings("DEF1.PRF", "OFF1.PRF");
    FormationSpot spots[kOnField];
    // Each spot asks for the position and depth of one of the first slots, so the assignment works
    // with men the roster is known to have.
    for (int i = 0; i < kOnField; ++i) spots[i] = {g.rosters[t].slots[i].positionCode, g.rosters[t].slots[i].depth};
    g.rosters[t].AssignSpots(spots);
    g.rosters[t].ApplyEnergyToPlayers();
    g.rosters[t].streaks[1] = {g.rosters[t].slots[3].id, 8, 4};
  }
  BarePlayer p;
  p.team = 1;
  // The bare player borrows the id of a man on team 1, which ties the injury and status updates
  // below to a record the roster holds.
  p.id = g.personnel[1].records[2].id;
  p.hitWeight = 3;
  g.play.players[0] = &p;
  g.play.playerCount = 1;
  // Injuries depend on chance, so the check is repeated many times to stir the injury, energy and
  // generator state.
  for (int i = 0; i < 40; ++i) {
    InjuryCheck(g);
    UpdatePlayerStatus(g);
  }
  g.stats.AddAttempt(g.stats.PlayerStat(p, statcat::kRushing), &p, 7);
  g.stats.MergePlayStats();
  InitFatigue(g, true, false);
  g.fatigue.seriousInjury[1] = true;
  g.ball.x = 400;
  g.ball.Kick(g, kFlightPunt, {0, 0}, 120, 40, 0, 3000);
  g.play.measuringSpot = 700;
  g.play.result.result = kResultFairCatch;
  g.sides[0].onField = true;
  g.selectFlags.twoMinuteWarningGiven = true;
  BeginSummaryText(g, "x");
  SetSideController(0, kControllerKeyboard1);
  AllowCrowdSound(g);
  // Without this the comparison after the second start could pass merely because nothing had
  // changed.
  ASSERT_NE(Fingerprint(g), fresh);

  // StartGame resets the driver itself, so no call to EndGame or Reset is needed between two
  // games.
  ASSERT_TRUE(g.StartGame(ShippedSetup()));
  EXPECT_EQ(Fingerprint(g), fresh) << "a second game";
  // And so do the games of another driver in the same process.
  GameDriver other(frame, presentation);
  ASSERT_TRUE(other.StartGame(ShippedSetup()));
  EXPECT_EQ(Fingerprint(other), fresh);
}

TEST_F(Driver, TheGameSetUp) {
  GameDriver g(frame, presentation);
  GameSetup s = ShippedSetup();
  s.team[0].controller = kControllerJoystick1;
  // Arcade play on one side is enough to change the pace of the whole game: the tick period is 100
  // here, and 92 once the flag is cleared below.
  s.team[1].arcade = 1;
  ASSERT_TRUE(g.StartGame(s));
  EXPECT_EQ(g.pace.period, 100);
  EXPECT_EQ(GetSideController(0), kControllerJoystick1);
  EXPECT_EQ(GetSideController(1), kControllerComputer);
  EXPECT_EQ(g.situation.Team(0).timeouts, 3);
  EXPECT_EQ(g.situation.Team(1).timeouts, 3);
  EXPECT_EQ(g.fatigue.heatFactor, 15);
  EXPECT_EQ(g.setup.nextModule, -1);
  EXPECT_EQ(g.rosters[0].slots[0].energy, 3000);
  // The same set-up is changed and started again on the same driver, so these checks also show
  // that no pace or energy stays behind from the start before.
  s.team[1].arcade = 0;
  ASSERT_TRUE(g.StartGame(s));
  EXPECT_EQ(g.pace.period, 92);
  // The highlight viewer loads the rosters but sets nobody's energy.
  s.mode = kModeHighlights;
  ASSERT_TRUE(g.StartGame(s));
  EXPECT_TRUE(g.rosters[0].loaded());
  EXPECT_EQ(g.rosters[0].slots[0].energy, 0);
}

TEST_F(Driver, TheUnattendedCoinToss) {
  GameDriver g(frame, presentation);
  ASSERT_TRUE(g.StartGame(ShippedSetup()));
  for (uint16_t seed : {0, 1, 2, 3, 17, 40}) {
    SimulationRandom.Seed(seed);
    // The copy foretells the draw: it gives the value the toss is about to get and leaves the real
    // generator where it was.
    RandomGenerator peek = SimulationRandom;
    const int kicker = peek.Random(2);
    frame.CoinToss();
    // The kicking team counts as the offence at a kickoff, so the winner of this draw is on
    // offence before the ball is kicked.
    EXPECT_EQ(g.situation.offence, kicker);
    EXPECT_EQ(g.situation.defence, 1 - kicker);
    EXPECT_EQ(g.situation.Team(kicker).direction, 1);
    EXPECT_EQ(g.situation.Team(1 - kicker).direction, 0);
    EXPECT_EQ(g.tossRecord, kicker);
    // The second half: the team that kicked off receives.
    frame.SecondHalfChoice();
    EXPECT_EQ(g.situation.offence, 1 - kicker);
    EXPECT_EQ(g.situation.Team(1 - kicker).direction, 1);
    EXPECT_EQ(g.situation.Team(kicker).direction, 0);
  }
}

TEST_F(Driver, QuartersHalvesAndOvertime) {
  // The second half reads its plan names from game.in.
  ASSERT_TRUE(WriteOneGameIn("game.in", {"ROSTA97", 20}, {"ROSTA97", 11}, 0, nullptr));
  GameDriver g(frame, presentation);
  GameSetup s = ShippedSetup();
  ASSERT_TRUE(g.StartGame(s));
  frame.CoinToss();
  g.situation.SetupHalfKickoff();
  GameSituation& sit = g.situation;
  // Puts the clock at zero and calls the frame's step, which spares the test from playing a whole
  // quarter.
  auto endQuarter = [&] {
    sit.gameClock.Set(0);
    frame.EndOfQuarter();
  };
  // Field positions are measured from the middle of the field, so changing ends turns a spot into
  // its negative.
  const int16_t spot = sit.ballSpot;
  endQuarter();
  EXPECT_EQ(sit.quarter, 1);
  EXPECT_EQ(sit.ballSpot, -spot);  // the teams changed ends
  EXPECT_EQ(sit.gameClock.Seconds(), 360);
  ASSERT_EQ(presentation.announced.size(), 1u);
  EXPECT_EQ(presentation.announced[0].first, kAnnounceEndOfQuarter);
  // Half time: timeouts back to 3, the kickoff from the 30 by the team that
  // received at the start, the half-time recovery.
  sit.Team(0).timeouts = 0;
  g.selectFlags.twoMinuteWarningGiven = true;
  // Both values are set below the full 3000, so there is room for the recovery at half time to
  // show.
  g.rosters[0].slots[5].maxEnergy = 2000;
  g.rosters[0].slots[5].energy = 1500;
  endQuarter();
  EXPECT_EQ(sit.quarter, 2);
  EXPECT_EQ(presentation.announced.back().first, kAnnounceHalfTime);
  EXPECT_EQ(sit.Team(0).timeouts, 3);
  EXPECT_FALSE(g.selectFlags.twoMinuteWarningGiven);
  // The toss record holds the team that kicked off at the start, so the other team kicks now: with
  // a record of 0 it is team 1.
  EXPECT_EQ(sit.offence, 1 - g.tossRecord);
  EXPECT_EQ(sit.playKind, kPlayKickoff);
  EXPECT_EQ(sit.ballSpot, YardLineY(sit.Team(sit.offence).direction, 30));
  EXPECT_GT(g.rosters[0].slots[5].maxEnergy, 2000);
  EXPECT_GT(g.rosters[0].slots[5].energy, 1500);
  // Two more ends take the quarter from 2 to 4, which is the first overtime period, since quarters
  // count from 0.
  endQuarter();
  endQuarter();
  EXPECT_EQ(sit.quarter, 4);
  EXPECT_EQ(presentation.announced.back().first, kAnnounceOvertime);
  EXPECT_EQ(sit.Team(0).timeouts, 2);  // a game that may end tied
  EXPECT_EQ(sit.Team(1).timeouts, 2);
  // A playoff game's later periods: 3 timeouts, the teams change ends.
  g.setup.playoff = true;
  const int16_t before = sit.ballSpot;
  endQuarter();
  EXPECT_EQ(sit.quarter, 5);
  EXPECT_EQ(presentation.announced.back().first, kAnnounceEndOfQuarter);
  EXPECT_EQ(sit.ballSpot, -before);
  EXPECT_EQ(sit.Team(0).timeouts, 3);
  // Nothing ends a period in practice.
  g.setup.mode = kModePractice;
  frame.EndOfQuarter();
  EXPECT_EQ(sit.quarter, 5);
}

// A lead of more than 20 points at half time changes the stock plans: the
// leader's offence takes the run-leaning 'B' plan, the trailing team's the
// pass-leaning one, and the second half's coaching data comes from them.
TEST_F(Driver, TwentyEightToThreeAtHalfTimeChangesTheStockPlans) {
  ASSERT_TRUE(WriteOneGameIn("game.in", {"ROSTA97", 20}, {"ROSTA97", 11}, 0, nullptr));
  GameDriver g(frame, presentation);
  ASSERT_TRUE(g.StartGame(ShippedSetup()));
  frame.CoinToss();
  g.situation.SetupHalfKickoff();
  GameSituation& sit = g.situation;
  // The first quarter is ended with the score still level. The plans are chosen anew at half time,
  // so the lead has to stand when the second quarter ends.
  sit.gameClock.Set(0);
  frame.EndOfQuarter();
  ASSERT_EQ(sit.quarter, 1);
  // The first half's choices, set to differ from what the score gives.
  for (int team = 0; team < 2; ++team) {
    // Slots are numbered side + 2 x team with the offence as side 1, so these are slot 1 for team
    // 0 and slot 3 for team 1.
    g.plans[team * 2 + 1].stockLeaning = (uint8_t)team;
    g.plans[team * 2 + 1].stockLetter = 2;
  }
  // The lead is 28 - 3 = 25 points, which is past the 20 that the change needs.
  sit.Team(0).total = 28;
  sit.Team(1).total = 3;
  sit.gameClock.Set(0);
  frame.EndOfQuarter();
  ASSERT_EQ(sit.quarter, 2);
  // The two names differ in one letter, R for the leader and P for the team behind, and both end
  // in the B plan.
  EXPECT_EQ(StockPlanName(g, 0, 1), "STOCK\\OFFRB");
  EXPECT_EQ(StockPlanName(g, 1, 1), "STOCK\\OFFPB");
  // The second half's plans and profiles are read from those names.
  const PlanSlot& leader = g.plans[0 * 2 + 1];
  const PlanSlot& trailer = g.plans[1 * 2 + 1];
  // rfind with a start of 0 matches at the front alone, so this tests how the path begins and
  // leaves the rest of it open.
  EXPECT_EQ(leader.planPath.rfind("STOCK\\OFFRB", 0), 0u) << leader.planPath;
  EXPECT_EQ(leader.profilePath, "STOCK\\OFFRB2.PRF");
  EXPECT_EQ(trailer.planPath.rfind("STOCK\\OFFPB", 0), 0u) << trailer.planPath;
  EXPECT_EQ(trailer.profilePath, "STOCK\\OFFPB2.PRF");
  EXPECT_NE(leader.plan, nullptr);
  EXPECT_NE(trailer.plan, nullptr);
}

TEST_F(Driver, TimeoutsAndTheTwoMinuteWarning) {
  GameDriver g(frame, presentation);
  ASSERT_TRUE(g.StartGame(ShippedSetup()));
  g.situation.gameClock.Set(300);
  g.situation.gameClock.Run();
  frame.TwoMinuteWarning();
  EXPECT_TRUE(g.selectFlags.twoMinuteWarningGiven);
  EXPECT_FALSE(g.situation.gameClock.IsRunning());
  EXPECT_EQ(presentation.announced.back().first, kAnnounceTwoMinutes);
  // The warning may be given once a half. The flag is still set from the first call, so a second
  // one breaks an assertion; half time clears the flag.
  EXPECT_THROW(frame.TwoMinuteWarning(), AssertFailure);

  g.situation.offence = 0;
  g.situation.defence = 1;
  // A request stops the play but costs nothing yet. TeamTimeout below is what takes the count from
  // 3 to 2.
  frame.RequestTimeout(1);
  EXPECT_TRUE(g.play.playOver);
  EXPECT_TRUE(g.play.timeoutRequest);
  // The play ends at once with the time-out's ending (an ending of none
  // was a broken invariant at the next tick's test).
  EXPECT_EQ(g.play.playEnding, kEndTimeoutCalled);
  EXPECT_TRUE(IsPlayOver(g));
  EXPECT_EQ(g.play.timeoutTeam, 1);
  EXPECT_EQ(SummaryLines(g).back(), "Timeout called by 1");
  frame.TeamTimeout(1);
  EXPECT_EQ(g.situation.Team(1).timeouts, 2);
  EXPECT_EQ(g.situation.Team(1).timeoutTaken, 1);
  // Set because team 1, which took the timeout, is on defence.
  EXPECT_TRUE(g.selectFlags.defenceTimeout);
  EXPECT_TRUE(g.selectFlags.timeoutPlayClock);
  EXPECT_EQ(presentation.announced.back(), std::make_pair(kAnnounceTimeout, 1));
  // One pending at a time; none without timeouts left.
  frame.TeamTimeout(1);
  EXPECT_EQ(g.situation.Team(1).timeouts, 2);
  g.situation.Team(0).timeouts = 0;
  // A fresh play state drops the request of team 1. The refusal that follows is then due to team 0
  // having no timeouts left, and to nothing still pending.
  g.play = PlayState();
  frame.RequestTimeout(0);
  frame.TeamTimeout(0);
  EXPECT_FALSE(g.play.playOver);
  EXPECT_EQ(g.situation.Team(0).timeouts, 0);
}

TEST_F(Driver, TheUnattendedQueue) {
  // Three queued games in game.in.
  WriteBFile in;
  // Each game is a GDI block followed by its LDI block. The home ids are 1, 2 and 3 and the road
  // ids 10, 11 and 12, so a game can be told by its teams.
  ASSERT_EQ(in.Open("game.in"), 1);
  for (int game = 0; game < 3; ++game) {
    handoff::GdiBlock gdi;
    gdi.gameSim = 0;
    gdi.side[0].leagueName = "ROSTA97";
    gdi.side[0].teamId = (int8_t)(game + 1);
    gdi.side[1].leagueName = "ROSTA97";
    gdi.side[1].teamId = (int8_t)(game + 10);
    std::vector<uint8_t> b = handoff::WriteGdi(gdi);
    in.OpenBlock(handoff::kGdiTag);
    in.Write(b.data(), (int32_t)b.size());
    in.CloseBlock();
    handoff::LdiBlock ldi;
    std::vector<uint8_t> l = handoff::WriteLdi(ldi);
    in.OpenBlock(handoff::kLdiTag);
    in.Write(l.data(), (int32_t)l.size());
    in.CloseBlock();
  }
  ASSERT_EQ(in.Close(), 1);
  // A saved game is put there beforehand, so the check in the loop sees it removed.
  ridgeback::test::writeFile(file("game.sav"), "old");
  GameDriver g(frame, presentation);
  ASSERT_TRUE(g.StartGame(ShippedSetup()));
  const std::string whole = ridgeback::test::readFile(file("game.in"));
  std::vector<int32_t> exits;
  for (int game = 0; game < 3; ++game) {
    // One driver ends three games without a new start, so the points add up: 7-0, then 7-14, then
    // 28-14.
    g.situation.AddScore(game & 1, 7 * (game + 1));
    try {
      frame.EndOfGame();
      ADD_FAILURE() << "the end of a game leaves the module";
    } catch (const ModuleExit& e) {
      // The exit is thrown and also left in the set-up. Both must agree, because RunGame takes the
      // next module from whichever it meets.
      exits.push_back(e.next);
      EXPECT_EQ(g.setup.nextModule, e.next);
    }
    EXPECT_FALSE(ridgeback::test::pathExists(file("game.sav")));
    const std::string now = ridgeback::test::readFile(file("game.in"));
    // A finished game is dropped from the front of game.in while another waits behind it. The last
    // one stays in the file, so its size is not checked.
    if (game < 2) {
      EXPECT_LT(now.size(), whole.size());
    }
  }
  // The module leaves with 3 as long as another game is queued, and with 7 after the last.
  EXPECT_EQ(exits, (std::vector<int32_t>{3, 3, 7}));
  // One result block per game, in game.out.
  ReadBFile out;
  ASSERT_EQ(out.Open("game.out"), 1);
  std::vector<uint8_t> payload;
  std::string error;
  // Blocks are numbered from 1. The read gives 1 for a block that is there and 0 when there is
  // none, so asking for a fourth shows that exactly three were written.
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(handoff::ReadBlockPayload(out, handoff::kGdoTag, n, &payload, &error), 1) << n;
  EXPECT_EQ(handoff::ReadBlockPayload(out, handoff::kGdoTag, 4, &payload, &error), 0);
  // What is left of game.in is the last game, whole.
  ReadBFile rest;
  ASSERT_EQ(rest.Open("game.in"), 1);
  std::vector<uint8_t> gdi;
  ASSERT_EQ(handoff::ReadBlockPayload(rest, handoff::kGdiTag, 1, &gdi, &error), 1);
  handoff::GdiBlock last;
  ASSERT_TRUE(handoff::ReadGdi(gdi.data(), gdi.size(), &last, &error)) << error;
  // Home id 3 belongs to the third game, since the ids were written as game + 1.
  EXPECT_EQ(last.side[0].teamId, 3);
  EXPECT_EQ(presentation.announced.back().first, kAnnounceEndOfGame);
}

// A writer of game.out killed at any moment leaves the file it found or
// the file it was writing, whole.
TEST_F(Driver, AKilledResultWriterLeavesAWholeGameOut) {
  GameDriver g(frame, presentation);
  ASSERT_TRUE(g.StartGame(ShippedSetup()));
  for (int i = 0; i < 30; ++i) {
    // Thirty players with ids 300 to 329, fifteen to a team, each get one rushing attempt. This
    // gives a result block its 30 player lines, the number checked for every block read back.
    BarePlayer p;
    p.team = i & 1;
    p.id = (int16_t)(300 + i);
    g.stats.AddAttempt(g.stats.PlayerStat(p, statcat::kRushing), &p, (int16_t)i);
  }
  g.stats.MergePlayStats();
  // A complete file exists before the first child starts, so even a child killed before it writes
  // anything leaves a result to read.
  ASSERT_TRUE(WriteGameResult(g, true, 0));
  // A fixed seed repeats the list of delays, though where a kill lands in the writing still
  // depends on the machine.
  std::srand(35);
  for (int round = 0; round < 25; ++round) {
    // The child gets its own copy of the driver, so its scores never reach the parent. The two
    // share only the files in the folder.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The loop has no end, so the child leaves by the kill alone and never returns into the test
      // framework. Every fortieth write passes true, like the first write above, so both kinds of
      // write run under the kills.
      for (int n = 0;; ++n) {
        g.situation.AddScore(n & 1, 3);
        WriteGameResult(g, n % 40 == 0, 0);
      }
    }
    ::usleep((useconds_t)(1000 + std::rand() % 20000));
    ::kill(child, SIGKILL);
    // The child is waited for before game.out is opened, so nothing is still writing while the
    // file is read.
    int status = 0;
    ::waitpid(child, &status, 0);
    ReadBFile in;
    ASSERT_EQ(in.Open("game.out"), 1) << round;
    int blocks = 0;
    // Reads on until a block number is not found. A negative result means a damaged file and fails
    // the test, which is how a half-written block would show.
    for (int n = 1;; ++n) {
      std::vector<uint8_t> payload;
      std::string error;
      const int r = handoff::ReadBlockPayload(in, handoff::kGdoTag, n, &payload, &error);
      ASSERT_GE(r, 0) << round << ": " << error;
      if (r == 0) break;
      handoff::GdoBlock block;
      ASSERT_TRUE(handoff::ReadGdo(payload.data(), payload.size(), &block, &error)) << round << ": " << error;
      EXPECT_EQ(block.team[0].lines.size() + block.team[1].lines.size(), 30u);
      ++blocks;
    }
    EXPECT_GE(blocks, 1) << round;
  }
}

TEST_F(Driver, ExitModuleLeavesFromAnyDepth) {
  GameDriver g(frame, presentation);
  // Takes the place of the bound movement step, so the exit is raised inside a tick and has to
  // pass through SimTick and the pace controller to get here.
  g.steps.moveEverything = [&] { g.frame.ExitModule(6); };
  g.setup.mode = kModeUnattended;
  try {
    g.PaceSimulationTicks();
    ADD_FAILURE();
  } catch (const ModuleExit& e) {
    EXPECT_EQ(e.next, 6);
  }
  // The module number is stored before the exception leaves, so the driver remembers it after the
  // catch.
  EXPECT_EQ(g.setup.nextModule, 6);
  // The pump empties the queue and returns.
  PostMessageA(nullptr, WM_USER + 5, 0, 0);
  g.frame.PumpMessages();
  MSG m;
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
}

// With the variable set, each tick appends "tick hash quarter": a watcher
// of a running game reads from it where the game stands.
// A frame that hands every tick its record with a key of its own and
// counts the reads, and a presentation that counts the ticks and keeps the
// sounds asked for.
class CountingInputFrame : public HeadlessFrameServices {
 public:
  // The rest of the record comes from the headless frame; only the key is replaced, so it can be
  // recognised wherever the tick passes it on.
  TickInput ReadTickInput() override {
    ++reads;
    TickInput in = HeadlessFrameServices::ReadTickInput();
    in.key = kKey;
    return in;
  }
  void HandleKeyCommand(int key) override { keys.push_back(key); }
  static constexpr int kKey = 59;
  int reads = 0;
  std::vector<int> keys;
};
class ListeningPresentation : public HeadlessPresentationServices {
 public:
  void RecordTick() override { ++ticks; }
  // Notes the sound and then hands it on, so the headless presentation still does its own part.
  void PlaySound(int wave) override {
    waves.push_back(wave);
    HeadlessPresentationServices::PlaySound(wave);
  }
  int ticks = 0;
  std::vector<int> waves;
};

// The controls come in once a tick, from the frame, with the tick's key for
// the key command (a second read in a tick would lose a tap to it), and
// the whistle and the kick of the opening kickoff go out through the
// presentation.
TEST_F(Driver, EveryTickTakesOneInputRecordAndItsSoundsGoToThePresentation) {
  CountingInputFrame counting;
  ListeningPresentation listening;
  GameDriver g(counting, listening);
  ASSERT_TRUE(g.BeginUnattendedGame(ShippedSetup(), 5));
  // Starting the game may already use the services, so the counts are taken afterwards and only
  // the difference is compared.
  const int readsBefore = counting.reads, ticksBefore = listening.ticks;
  // The reads are compared with the ticks recorded and not with 900, which is only the upper limit
  // of the run.
  g.RunGame(900);
  const int ticks = listening.ticks - ticksBefore;
  ASSERT_GT(ticks, 0);
  EXPECT_EQ(counting.reads - readsBefore, ticks);
  ASSERT_EQ((int)counting.keys.size(), ticks);
  for (int key : counting.keys) EXPECT_EQ(key, CountingInputFrame::kKey);
  EXPECT_EQ(g.input.key, CountingInputFrame::kKey);
  auto heard = [&](int wave) { return std::count(listening.waves.begin(), listening.waves.end(), wave) > 0; };
  EXPECT_TRUE(heard(149)) << "the kickoff's whistle";
  EXPECT_TRUE(heard(183)) << "the kick";
}

// A frame that says who feeds each side, whatever the controls hold.
class FeedingFrame : public HeadlessFrameServices {
 public:
  // Masks the team to one bit, as the headless frame does, so team 3 gets the answer of side 1.
  Feeder FeederOf(int team) override { return feeders[team & 1]; }
  Feeder feeders[2] = {Feeder::kComputer, Feeder::kComputer};
};

// The rules ask the frame who feeds a side, never the controller kinds: a
// side the frame gives a person is a person's with both controllers on the
// computer, and the other machine's side is no computer side outside a
// link.
TEST_F(Driver, WhetherASidePlaysByTheComputerIsTheFramesAnswer) {
  SetSideController(0, kControllerComputer);
  SetSideController(1, kControllerComputer);
  // This frame hides the fixture's own. It reports its feeders without looking at the controllers
  // set above, so a rule that read those would give the wrong answer for a person.
  FeedingFrame frame;
  HeadlessPresentationServices presentation;
  GameDriver g(frame, presentation);
  const struct {
    Feeder feeder;
    bool computer;
  } cases[] = {{Feeder::kComputer, true}, {Feeder::kPerson, false}, {Feeder::kOtherMachine, false}};
  for (const auto& c : cases) {
    // Only side 1 changes from case to case. Side 0 stays with the computer and shows that the
    // answer is given for each side by itself.
    frame.feeders[1] = c.feeder;
    EXPECT_EQ(ComputerSide(g, 1), c.computer) << (int)c.feeder;
    EXPECT_TRUE(ComputerSide(g, 0)) << "the other side is left as it was";
    EXPECT_FALSE(RemoteSideHasCalled(g, 1)) << "no link, no call of the other machine";
  }
}

// The headless frame reads its answer from the side's controller: the
// computer's, a person's by any of the devices, the other machine's.
TEST_F(Driver, TheHeadlessFrameNamesWhoFeedsEachControllerKind) {
  HeadlessFrameServices frame;
  const struct {
    int kind;
    Feeder feeder;
  } cases[] = {{kControllerComputer, Feeder::kComputer},    {kControllerJoystick1, Feeder::kPerson},
               {kControllerJoystick2, Feeder::kPerson},     {kControllerKeyboard1, Feeder::kPerson},
               {kControllerKeyboard2, Feeder::kPerson},     {kControllerMouse, Feeder::kPerson},
               {kControllerRemote, Feeder::kOtherMachine}};
  for (const auto& c : cases) {
    frame.SetSideController(1, c.kind);
    EXPECT_EQ(frame.FeederOf(1), c.feeder) << c.kind;
    EXPECT_EQ(frame.FeederOf(3), c.feeder) << "team 3 is side 1";
  }
  // Side controllers are global and outlive this frame, so the side is given back to the computer
  // for the tests that follow.
  frame.SetSideController(1, kControllerComputer);
}

TEST_F(Driver, TheTickLineCarriesTheCounterTheHashAndTheQuarter) {
  ridgeback::test::TempDir dir;
  const std::string path = dir.file("ticks.txt");
  ASSERT_EQ(setenv(kTickHashVariable, path.c_str(), 1), 0);
  GameDriver g(frame, presentation);
  // Set after the driver is made, since its constructor resets the counter to 0.
  GameTickCounter = 41;
  g.situation.quarter = 1;
  WriteTickHash(g);
  g.situation.quarter = 3;
  WriteTickHash(g);
  // Cleared before the third call, which must then add no line, and so that later tests in this
  // process do not write to the file.
  unsetenv(kTickHashVariable);
  WriteTickHash(g);  // without the variable: nothing
  std::istringstream lines(dir.read("ticks.txt"));
  std::string line;
  std::vector<std::string> hashes;
  for (int quarter : {1, 3}) {
    ASSERT_TRUE(std::getline(lines, line));
    unsigned tick = 0;
    // Room for 16 characters and the closing null, matching the width in the scan. A longer hash
    // would spill into the quarter's field and fail the checks.
    char hash[17] = {};
    int q = -1;
    ASSERT_EQ(std::sscanf(line.c_str(), "%u %16s %d", &tick, hash, &q), 3) << line;
    EXPECT_EQ(tick, 41u);
    EXPECT_EQ(q, quarter);
    EXPECT_EQ(std::strlen(hash), 16u);
    hashes.push_back(hash);
  }
  // The counter is 41 both times and nothing but the quarter was changed between the calls, so the
  // difference can come from nowhere else.
  EXPECT_NE(hashes[0], hashes[1]) << "the quarter is in the hash too";
  EXPECT_FALSE(std::getline(lines, line));
}

}  // namespace
