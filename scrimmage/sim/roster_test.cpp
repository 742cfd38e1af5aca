/*
 * Exercises a club's roster through a running game: loading from the league's player file,
 * choosing who fills the eleven spots, keeping manual substitutions, and writing the state to
 * bytes and back. The usual path is to start the game, change the player file or the live slots,
 * call the roster, then read the answer from the slots or the on-field personnel. Slots and
 * personnel both belong to the game driver, so a change made directly to either is seen by the
 * next roster call. Changes to the player file or the setup count only from the next start.
 */
#include "roster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "fatigue.h"
#include "game_driver.h"
#include "headless_services.h"
#include "io/playerfile.h"
#include "league/league_maker.h"
#include "plays/coaching_profile.h"
#include "plays/stock_library.h"
#include "vosk/io/bytes.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/test_support.h"
#include "shipped_game.h"

namespace {

using namespace sim;

// Fixture over a started game. Start() may be called again within a test to load the rosters
// afresh, which also drops changes made by hand to the slots.
class Rosters : public ShippedGame {
 protected:
  void Start() { StartGame(); }
  // Returns the live roster, not a copy, so tests can set injuries, energy and flags on it
  // directly.
  TeamRoster& roster(int t = 0) { return g.rosters[t]; }
  // The slots of a position index in roster order.
  std::vector<int> SlotsOf(int index, int t = 0) {
    // A player whose position code is zero is left out even though he still fills a slot. Tests
    // that injure somebody through the file therefore collect the slot list before the edit.
    std::vector<int> out;
    for (int i = 0; i < sim::kRosterSlots; ++i)
      if (roster(t).slots[i].id && roster(t).slots[i].positionIndex == index && roster(t).slots[i].positionCode)
        out.push_back(i);
    return out;
  }
  // Rewrites fields of a player's record in the copy of the player file.
  void EditPlayer(const char* base, int id, int injury, int speed = -1) {
    // The injury is stored low byte first: 451 becomes 0xC3 at byte 36 and 0x01 at byte 37. A
    // negative speed leaves the rating as it is. The ASSERT macros return from this helper only,
    // so the calling test runs on after a failure here.
    PlayerRdWr f;
    ASSERT_EQ(f.Open(file(std::string(base) + ".pyr").c_str()), 1);
    ASSERT_EQ(f.Read(id), 60);
    uint8_t* r = f.Record();
    r[36] = (uint8_t)injury;
    r[37] = (uint8_t)(injury >> 8);
    if (speed >= 0) r[42 + kSpeed] = (uint8_t)speed;
    ASSERT_EQ(f.Write(), 60);
    f.Close();
  }
  // Eleven spots of one code list, depths counted per code.
  static void Spots(const std::vector<int32_t>& codes, FormationSpot out[kOnField]) {
    // Counts equal codes up to and including this spot. With the offence list below, the receivers
    // at 8, 9 and 10 get depths 1, 2 and 3, and the guards at 4 and 5 get 1 and 2.
    for (int i = 0; i < kOnField; ++i) {
      out[i].code = codes[(size_t)i];
      out[i].depth = (int16_t)std::count(codes.begin(), codes.begin() + i + 1, codes[(size_t)i]);
    }
  }
  // Gives the position index of the player with this id, or -1 when the roster does not hold him,
  // so a missing player fails a comparison instead of indexing outside the slots.
  int PositionOf(int t, int id) {
    int s = roster(t).SlotOf(id);
    return s < 0 ? -1 : roster(t).slots[s].positionIndex;
  }

};

// The order matters, because tests address spots by number: 0 is the quarterback, 3 the center, 4
// and 5 the guards, 8 to 10 the receivers. Reordering the list would break those checks.
const std::vector<int32_t> kOffence = {kCodeQB, kCodeHB, kCodeFB, kCodeC, kCodeG, kCodeG,
                                       kCodeT,  kCodeT,  kCodeWR, kCodeWR, kCodeWR};

TEST_F(Rosters, LoadsAShippedClub) {
  Start();
  for (int t = 0; t < 2; ++t) {
    int players = 0;
    int counts[kPositions] = {};
    for (const sim::RosterSlot& s : roster(t).slots) {
      if (!s.id) continue;
      ++players;
      ASSERT_NE(s.positionCode, 0);
      EXPECT_EQ(s.positionCode, kPositionTable[s.positionIndex].code);
      // Depth is a running count per position in slot order, so the first player met at a position
      // must be 1, the next 2, with no gaps.
      EXPECT_EQ(s.depth, ++counts[s.positionIndex]);
      EXPECT_EQ(s.energy, 3000);
      EXPECT_EQ(s.maxEnergy, 3000);
      EXPECT_EQ(s.injuryMinutes, 0);
    }
    EXPECT_EQ(players, 46);
    EXPECT_TRUE(roster(t).CanFieldEleven());
    // The first 45 are the depth chart: 2 quarterbacks first.
    EXPECT_EQ(roster(t).slots[0].positionIndex, kIndexQB);
    EXPECT_EQ(roster(t).slots[1].positionIndex, kIndexQB);
    uint8_t rec[pyr::kSize];
    roster(t).ReadPlayerRecord(roster(t).slots[0].id, rec);
    EXPECT_EQ(GetLe16(rec), (uint16_t)roster(t).slots[0].id);
    EXPECT_NE(rec[pyr::kLastName], 0);
  }
  // Two clubs of the league have different players.
  EXPECT_NE(roster(0).slots[0].id, roster(1).slots[0].id);
}

TEST_F(Rosters, APlayerWhoCannotPlayHasNoDepth) {
  Start();
  std::vector<int> wr = SlotsOf(kIndexWR);
  ASSERT_GE(wr.size(), 3u);
  // The id is remembered so that, after the reload, the test can tell that the same man still
  // holds the same slot and has only lost his position code and depth.
  const int first = roster().slots[wr[0]].id;
  EditPlayer("ROSTA97", first, 451);
  Start();
  EXPECT_EQ(roster().slots[wr[0]].id, first);
  EXPECT_EQ(roster().slots[wr[0]].positionCode, 0);
  EXPECT_EQ(roster().slots[wr[0]].depth, 0);
  EXPECT_EQ(roster().slots[wr[1]].depth, 1);
  EXPECT_EQ(roster().slots[wr[2]].depth, 2);
  EXPECT_FALSE(roster().CanSubstitute(wr[0]));
  // Both codes must lead to the same group, so the two counts agree even with one receiver out.
  EXPECT_EQ(roster().CountInGroup(kCodeWR), roster().CountInGroup(kCodeTE));
  // 450 still plays.
  EditPlayer("ROSTA97", first, 450);
  Start();
  EXPECT_EQ(roster().slots[wr[0]].depth, 1);
  EXPECT_EQ(roster().slots[wr[0]].leagueInjury, 450);
}

TEST_F(Rosters, LeagueInjuriesScaleTheRatings) {
  Start();
  const int id = roster().slots[0].id;
  // The cases sit on both sides of the steps: 150 against 151 and 300 against 301. A speed of 77
  // falls to 69, 46 and 23, roughly nine, six and three tenths of it, rounded down.
  const struct {
    int injury;
    int speed;
  } cases[] = {{0, 77}, {150, 69}, {151, 46}, {300, 46}, {301, 23}};
  for (auto c : cases) {
    EditPlayer("ROSTA97", id, c.injury, 77);
    Start();
    OnFieldRecord r;
    roster().FillOnFieldRecord(id, &r);
    uint8_t rec[pyr::kSize];
    roster().ReadPlayerRecord(id, rec);
    EXPECT_EQ(r.baseRatings[kSpeed], c.speed) << c.injury;
    // Discipline and intelligence must equal the file's values at every injury level, so a change
    // to the scaling has to keep leaving these two out.
    EXPECT_EQ(r.baseRatings[kDiscipline], rec[42 + kDiscipline]) << c.injury;
    EXPECT_EQ(r.baseRatings[kIntelligence], rec[42 + kIntelligence]) << c.injury;
    EXPECT_EQ(r.id, id);
    EXPECT_EQ(r.slot, 0);
    EXPECT_STREQ(r.positionText, "QB1");
    // The name field is 13 bytes and may be full with no terminator, so the length is bounded
    // before the string is built.
    EXPECT_EQ(std::string(r.lastName), std::string(reinterpret_cast<char*>(rec + 15), strnlen((char*)rec + 15, 13)));
    EXPECT_EQ(r.identity[0], rec[55]);
    EXPECT_EQ(r.identity[1], rec[56]);
  }
  OnFieldRecord r;
  EXPECT_THROW(roster().FillOnFieldRecord(0, &r), AssertFailure);
  EXPECT_THROW(roster().FillOnFieldRecord(31999, &r), AssertFailure);
}

TEST_F(Rosters, AvailabilityTexts) {
  Start();
  const struct {
    int16_t minutes;
    const char* text;
  } cases[] = {{37, "Shaken up"}, {38, "Injured"}, {69, "Injured"}, {70, "Seriously injured"},
               {9999, "Seriously injured"}};
  for (auto c : cases) {
    // The minutes are written straight into the slot, and the text follows at once. The pairs
    // 37/38 and 69/70 pin the limits between the three wordings.
    roster().slots[5].injuryMinutes = c.minutes;
    EXPECT_STREQ(roster().AvailabilityText(5), c.text) << c.minutes;
  }
  roster().slots[5].injuryMinutes = 0;
  EXPECT_TRUE(roster().CanSubstitute(5));
  // A player who can be substituted has no reason to report, so asking for one is an assertion
  // failure. Callers need to check CanSubstitute first.
  EXPECT_THROW(roster().AvailabilityText(5), AssertFailure);
  // Being in play is read from the personnel records by id. Nothing in the slot changes here, yet
  // the player stops being available.
  g.personnel[0].records[3].id = roster().slots[5].id;
  EXPECT_FALSE(roster().CanSubstitute(5));
  EXPECT_STREQ(roster().AvailabilityText(5), "Currently in play");
}

TEST_F(Rosters, NoSubstituteCountsHealthyPlayersOfTheGroup) {
  Start();
  std::vector<int> line;
  for (int index : {kIndexC, kIndexG, kIndexT})
    for (int s : SlotsOf(index)) line.push_back(s);
  ASSERT_GE(line.size(), 6u);
  // Leaves exactly six healthy linemen across center, guard and tackle, which are counted together
  // as one group.
  for (size_t i = 6; i < line.size(); ++i) roster().slots[line[i]].injuryMinutes = 40;
  g.personnel[0].records[0].id = roster().slots[line[0]].id;  // on the field, still counted
  EXPECT_FALSE(roster().NoSubstitute(16));
  // Twelve minutes, a short injury, is enough to take him out of the count. Five healthy linemen
  // remain, and the answer turns from false to true.
  roster().slots[line[5]].injuryMinutes = 12;
  EXPECT_TRUE(roster().NoSubstitute(16));
  EXPECT_FALSE(roster().NoSubstitute(32));
  EXPECT_TRUE(roster().NoSubstitute(0));
  EXPECT_TRUE(roster().NoSubstitute(8192));
  EXPECT_EQ(FewestHealthyInGroup(1024), 5);
}

TEST_F(Rosters, PositionTextsAndMasks) {
  EXPECT_STREQ(PositionText(kCodeLB, 12), "LB12");
  // Five bytes hold the longest text used here, such as LB12, with its terminator.
  char buffer[5];
  EXPECT_STREQ(PositionText(kCodeS, 3, buffer), "S3");
  // 64 occurs as a bit inside masks such as 0xD0, but it is not accepted as a position code of its
  // own.
  EXPECT_THROW(PositionText(64, 1), AssertFailure);
  // Wider rules are unions of narrower ones. The side mask 0xD0 of a center is 16 from the line
  // plus 192 from the backs and receivers; 0x700 of a defensive end is 256 plus 1536. The
  // quarterback's side is only himself, 32, so no other offensive position falls back on him.
  const struct {
    int32_t code;
    uint8_t bits;
    int32_t mask;
  } masks[] = {{kCodeC, kRuleSide, 0xD0},  {kCodeWR, kRuleSide, 0xD0},     {kCodeDE, kRuleSide, 0x700},
               {kCodeQB, kRuleSide, 32},   {kCodeK, kRuleSide, 2048},      {kCodeTE, kRuleRelated, 192},
               {kCodeFB, kRuleRelated, 192}, {kCodeCB, kRuleRelated, 1536}, {kCodeP, kRuleRelated, 6144},
               {kCodeG, kRuleRelated, 16}, {kCodeDT, kRuleGroup, 256},     {kCodeS, kRuleExact, 1024}};
  for (auto m : masks) EXPECT_EQ(PositionMask(m.code, m.bits), m.mask) << m.code << " " << (int)m.bits;
}

TEST_F(Rosters, ListAFallsBackThroughItsRules) {
  // Has to be set before Start(), which hands the setup to the game.
  setup.team[0].playCalling = kLevelAdvanced;  // and no computer substitutions: list A
  Start();
  std::vector<int> wr = SlotsOf(kIndexWR);
  ASSERT_GE(wr.size(), 3u);
  // Keeps two receivers healthy for three receiver spots, so the third has to be filled by a
  // fallback rule.
  for (size_t i = 2; i < wr.size(); ++i) roster().slots[wr[i]].injuryMinutes = 10;
  FormationSpot spots[kOnField];
  Spots(kOffence, spots);
  roster().AssignSpots(spots);
  const std::vector<int> te = SlotsOf(kIndexTE);
  EXPECT_EQ(g.personnel[0].records[8].id, roster().slots[wr[0]].id);
  EXPECT_EQ(g.personnel[0].records[9].id, roster().slots[wr[1]].id);
  EXPECT_EQ(g.personnel[0].records[10].id, roster().slots[te[0]].id);  // the shallowest free tight end
  // A set of ids shows duplicates: if one man were given two spots, it would hold fewer than
  // eleven.
  std::set<int> ids;
  for (const OnFieldRecord& r : g.personnel[0].records) {
    EXPECT_NE(r.id, 0);
    ids.insert(r.id);
  }
  EXPECT_EQ(ids.size(), 11u);
  // Exact positions and depths first.
  EXPECT_EQ(g.personnel[0].records[0].id, roster().slots[SlotsOf(kIndexQB)[0]].id);
  EXPECT_EQ(g.personnel[0].records[5].id, roster().slots[SlotsOf(kIndexG)[1]].id);
  // Every receiver out: the receiver spots go to the backs, then any of the
  // offence's side.
  for (int s : te) roster().slots[s].injuryMinutes = 10;
  for (int s : wr) roster().slots[s].injuryMinutes = 10;
  roster().AssignSpots(spots);
  for (int i = 8; i < 11; ++i) {
    int index = PositionOf(0, g.personnel[0].records[i].id);
    EXPECT_TRUE(index == kIndexHB || index == kIndexFB || index == kIndexC || index == kIndexG || index == kIndexT)
        << i << " " << index;
  }
}

TEST_F(Rosters, ListBPrefersRestedPlayers) {
  setup.team[0].playCalling = kLevelStandard;  // list B
  Start();
  std::vector<int> guards = SlotsOf(kIndexG);
  ASSERT_GE(guards.size(), 3u);
  roster().slots[guards[0]].tired = 1;
  roster().slots[guards[0]].energy = 2000;
  FormationSpot spots[kOnField];
  Spots(kOffence, spots);
  roster().AssignSpots(spots);
  // Guard 1 tired: the rested second guard takes the first guard spot (his
  // rank among rested guards is 1), the third the second.
  EXPECT_EQ(g.personnel[0].records[4].id, roster().slots[guards[1]].id);
  EXPECT_EQ(g.personnel[0].records[5].id, roster().slots[guards[2]].id);
  // Every offensive lineman tired: a guard spot goes to the free guard with
  // the most energy.
  int energy = 1000;
  // Energy rises with the walk: centers lowest, then guards, then tackles. The last guard is thus
  // the strongest guard, while every tackle has more energy than he does. Finding him in the first
  // guard spot shows that position still comes before energy when everyone is tired.
  for (int index : {kIndexC, kIndexG, kIndexT})
    for (int s : SlotsOf(index)) {
      roster().slots[s].tired = 1;
      roster().slots[s].energy = (int16_t)(energy += 10);
    }
  roster().AssignSpots(spots);
  const int best = guards.back();
  EXPECT_EQ(g.personnel[0].records[4].id, roster().slots[best].id);
  EXPECT_EQ(PositionOf(0, g.personnel[0].records[5].id), kIndexG);
  EXPECT_EQ(PositionOf(0, g.personnel[0].records[3].id), kIndexC);
}

TEST_F(Rosters, TheChartAndItsKeeping) {
  setup.team[0].playCalling = kLevelAdvanced;  // "Until changed"
  setup.team[1].playCalling = kLevelStandard;
  Start();
  FormationSpot spots[kOnField];
  Spots(kOffence, spots);
  for (int t = 0; t < 2; ++t) {
    roster(t).AssignSpots(spots);
    roster(t).AssignToFormationSpot(0, SlotsOf(kIndexQB, t)[1]);  // the backup quarterback
    // Assigning the same spots again must not undo the manual change, so the backup is remembered
    // in the chart and not merely written into the personnel.
    roster(t).AssignSpots(spots);
    EXPECT_EQ(g.personnel[t].records[0].id, roster(t).slots[SlotsOf(kIndexQB, t)[1]].id);
  }
  // One call covers both clubs, but each follows its own play-calling level: the advanced club
  // keeps its backup quarterback and the standard one returns to the starter.
  ClearSubstitutionChart(g.rosters);
  for (int t = 0; t < 2; ++t) roster(t).AssignSpots(spots);
  EXPECT_EQ(g.personnel[0].records[0].id, roster(0).slots[SlotsOf(kIndexQB, 0)[1]].id);
  EXPECT_EQ(g.personnel[1].records[0].id, roster(1).slots[SlotsOf(kIndexQB, 1)[0]].id);
  // "Current play only" clears it too.
  g.setup.team[0].options |= kTeamCurrentPlayOnly;
  ClearSubstitutionChart(g.rosters);
  roster(0).AssignSpots(spots);
  EXPECT_EQ(g.personnel[0].records[0].id, roster(0).slots[SlotsOf(kIndexQB, 0)[0]].id);
  // Putting a tired player into a spot clears his flag when he is above
  // his out percentage.
  sim::RosterSlot& backup = roster(0).slots[SlotsOf(kIndexQB)[1]];
  backup.tired = 1;
  // Thirty energy units make one percent of the full 3000. At 76 percent, 2280, the flag is
  // cleared; at exactly 75, 2250, it stays, so the comparison is strict.
  backup.energy = 76 * 30;
  roster(0).AssignToFormationSpot(0, SlotsOf(kIndexQB)[1]);
  EXPECT_EQ(backup.tired, 0);
  backup.tired = 1;
  backup.energy = 75 * 30;
  roster(0).AssignToFormationSpot(0, SlotsOf(kIndexQB)[1]);
  EXPECT_EQ(backup.tired, 1);
}

TEST_F(Rosters, TheSnapshotKeepsTheReceiversOwnPlay) {
  Start();
  FormationSpot spots[kOnField];
  Spots(kOffence, spots);
  roster().AssignSpots(spots);
  roster().AssignToFormationSpot(8, SlotsOf(kIndexWR)[3]);
  roster().slots[7].tired = 1;
  // The two pointers serve only as distinct addresses to compare. They do not point at real plays
  // and must not be followed.
  const PlayRef* mine = reinterpret_cast<const PlayRef*>(&spots[0]);
  const PlayRef* theirs = reinterpret_cast<const PlayRef*>(&spots[1]);
  g.personnel[0].calledPlay = theirs;
  std::vector<uint8_t> snap = roster().TakePersonnelSnapshot();
  ASSERT_EQ(snap.size(), (size_t)kSnapshotBytes);
  EXPECT_EQ(GetLe32(snap.data()), 0u);  // the reference does not travel
  // The other machine's copy of the roster.
  TeamPersonnel before = g.personnel[0];
  // Wipes the personnel, the chart entry and the tired flag, so that matching values afterwards
  // can only have come from the snapshot.
  for (OnFieldRecord& r : g.personnel[0].records) r = OnFieldRecord();
  g.personnel[0].calledPlay = mine;
  roster().slots[SlotsOf(kIndexWR)[3]].assignedCode = 0;
  roster().slots[7].tired = 0;
  ASSERT_TRUE(roster().RestorePersonnelSnapshot(snap.data(), snap.size()));
  EXPECT_EQ(g.personnel[0].calledPlay, mine);
  for (int i = 0; i < kOnField; ++i) {
    uint8_t a[kOnFieldRecordBytes], b[kOnFieldRecordBytes];
    // Compares the records in their written form, field by field as stored, so padding inside the
    // structs cannot cause a difference.
    WriteOnFieldRecord(before.records[i], a);
    WriteOnFieldRecord(g.personnel[0].records[i], b);
    EXPECT_EQ(0, std::memcmp(a, b, sizeof a)) << i;
  }
  EXPECT_EQ(roster().slots[SlotsOf(kIndexWR)[3]].assignedCode, kCodeWR);
  EXPECT_EQ(roster().slots[7].tired, 1);
  // A damaged snapshot changes nothing.
  std::vector<uint8_t> bad = snap;
  bad[4 + 2] = 46;  // a slot outside the roster
  EXPECT_FALSE(roster().RestorePersonnelSnapshot(bad.data(), bad.size()));
  bad = snap;
  // The tired flags start after the personnel block and six bytes for each roster slot. Only 0 and
  // 1 are accepted there.
  bad[kPersonnelBytes + 6 * sim::kRosterSlots] = 2;  // a tired flag of 2
  EXPECT_FALSE(roster().RestorePersonnelSnapshot(bad.data(), bad.size()));
  EXPECT_FALSE(roster().RestorePersonnelSnapshot(snap.data(), snap.size() - 1));
  EXPECT_EQ(roster().slots[7].tired, 1);
}

TEST_F(Rosters, TheSavedStateKeepsEveryAssignment) {
  setup.team[0].playCalling = setup.team[1].playCalling = kLevelAdvanced;
  Start();
  FormationSpot offence[kOnField], defence[kOnField];
  Spots(kOffence, offence);
  Spots({kCodeDE, kCodeDE, kCodeDT, kCodeDT, kCodeLB, kCodeLB, kCodeLB, kCodeCB, kCodeCB, kCodeS, kCodeS}, defence);
  roster(0).AssignSpots(defence);
  // Spot 5 is the second linebacker of the defence list, so the chart entry takes depth 2 from the
  // spot and not the player's own place among the linebackers.
  roster(0).AssignToFormationSpot(5, SlotsOf(kIndexLB)[3]);  // a backup linebacker
  roster(1).AssignSpots(offence);
  roster(1).AssignToFormationSpot(8, SlotsOf(kIndexTE, 1)[1]);  // a backup tight end
  roster(0).slots[4].energy = 1234;
  roster(0).slots[4].maxEnergy = 2345;
  roster(0).slots[4].tired = 1;
  roster(1).slots[9].injuryMinutes = 9999;
  roster(1).streaks[2] = {roster(1).slots[9].id, -8, -4};
  roster(0).gainers[5] = {roster(0).slots[2].id, 17};
  roster(0).newestGainer = 5;
  scrtest::MemoryFile file;
  ASSERT_TRUE(SaveRosterState(file, g.rosters, 15));
  ASSERT_EQ(file.data.size(), 1105u);
  EXPECT_EQ(kRosterStateBytes, 1105);

  // A second driver started from the same setup has the same players in the same slots, but none
  // of the changes above. What it shows after the load came from the file.
  GameDriver other(frame, presentation);
  std::string error;
  ASSERT_TRUE(other.StartGame(setup, &error)) << error;
  uint8_t heat = 0;
  file.pos = 0;
  ASSERT_TRUE(LoadRosterState(file, other.rosters, &heat));
  EXPECT_EQ(heat, 15);
  EXPECT_EQ(other.rosters[0].slots[SlotsOf(kIndexLB)[3]].assignedCode, kCodeLB);
  EXPECT_EQ(other.rosters[0].slots[SlotsOf(kIndexLB)[3]].assignedDepth, 2);
  // The tight end was put into the first receiver spot.
  EXPECT_EQ(other.rosters[1].slots[SlotsOf(kIndexTE, 1)[1]].assignedCode, kCodeWR);
  EXPECT_EQ(other.rosters[1].slots[SlotsOf(kIndexTE, 1)[1]].assignedDepth, 1);
  EXPECT_EQ(other.rosters[0].slots[4].energy, 1234);
  EXPECT_EQ(other.rosters[0].slots[4].maxEnergy, 2345);
  EXPECT_EQ(other.rosters[0].slots[4].tired, 1);
  EXPECT_EQ(other.rosters[1].slots[9].injuryMinutes, 9999);
  EXPECT_EQ(other.rosters[1].streaks[2].boost, -8);
  EXPECT_EQ(other.rosters[1].streaks[2].step, -4);
  EXPECT_EQ(other.rosters[0].gainers[5].yards, 17);
  EXPECT_EQ(other.rosters[0].newestGainer, 5);
  // The loaded chart has to steer the next assignment too, putting the backup linebacker back into
  // spot 5.
  other.rosters[0].AssignSpots(defence);
  EXPECT_EQ(other.personnel[0].records[5].id, roster(0).slots[SlotsOf(kIndexLB)[3]].id);

  // Damaged sections change nothing.
  const struct {
    const char* what;
    size_t at;
    uint8_t value;
  } cases[] = {{"a chart position of 16", 0, 16},
               {"energy above 3000", 5 + 1, 0x0C},
               {"a tired flag of 2", 9, 2},
               {"a newest-gainer index of 8", 46 * 11 + 12 + 32, 8}};
  for (auto c : cases) {
    // Each case starts from an undamaged copy and changes one byte, so a refusal can only come
    // from the rule being tested.
    std::string d = file.data;
    d[c.at] = (char)c.value;
    scrtest::MemoryFile f(d);
    const char* why = nullptr;
    EXPECT_FALSE(LoadRosterState(f, other.rosters, &heat, &why)) << c.what;
    EXPECT_NE(why, nullptr);
  }
  scrtest::MemoryFile cut(file.data.substr(0, 1104));
  EXPECT_FALSE(LoadRosterState(cut, other.rosters, &heat));
  // Checked after all the refused loads: a loader that stored values while still reading could
  // have left some of them behind.
  EXPECT_EQ(other.rosters[0].slots[4].energy, 1234);
}

TEST_F(Rosters, PersonnelFileForm) {
  Start();
  FormationSpot spots[kOnField];
  Spots(kOffence, spots);
  roster().AssignSpots(spots);
  roster().ApplyEnergyToPlayers();
  g.personnel[0].records[2].yards = -4;
  g.personnel[0].records[2].statFlags = kPlayReturn;
  scrtest::MemoryFile file;
  ASSERT_TRUE(SavePersonnel(file, g.personnel[0]));
  // Four bytes for the play reference, written as zero, and eleven records of 66 bytes: 4 + 726 =
  // 730.
  ASSERT_EQ(file.data.size(), 730u);
  EXPECT_EQ(file.data.substr(0, 4), std::string(4, '\0'));
  TeamPersonnel back;
  const PlayRef* own = reinterpret_cast<const PlayRef*>(&back);
  back.calledPlay = own;
  file.pos = 0;
  ASSERT_TRUE(LoadPersonnel(file, &back));
  EXPECT_EQ(back.calledPlay, own);
  EXPECT_EQ(back.records[2].yards, -4);
  EXPECT_EQ(back.records[2].statFlags, kPlayReturn);
  EXPECT_STREQ(back.records[0].positionText, "QB1");
  const OnFieldRecord& r = back.records[0];
  const uint8_t* b = reinterpret_cast<const uint8_t*>(file.data.data()) + 4;
  // Pins the stored layout by offset: id at 0, position code at 4, jersey at 39, energy level at
  // 40, ratings from 41. Moving a field would make existing files unreadable.
  EXPECT_EQ(GetLe16(b), (uint16_t)r.id);
  EXPECT_EQ(GetLe32(b + 4), (uint32_t)kCodeQB);
  EXPECT_EQ(b[39], r.jersey);
  EXPECT_EQ(b[40], r.energyLevel);
  EXPECT_EQ(b[41 + kSpeed], r.ratings[kSpeed]);
}

TEST_F(Rosters, StreakReports) {
  Start();
  EXPECT_EQ(roster().StreakReport(true), nullptr);
  sim::RosterSlot& qb = roster().slots[0];
  qb.reportFlags = kReportHot;
  EXPECT_EQ(roster().StreakReport(false), nullptr);  // the defence takes the field
  // The earlier question for the other side left the flag standing. Returning the report clears
  // it, so each event is told once.
  const char* text = roster().StreakReport(true);
  ASSERT_NE(text, nullptr);
  uint8_t rec[pyr::kSize];
  roster().ReadPlayerRecord(qb.id, rec);
  char want[120];
  // Both name fields are 13 bytes, and the precision stops the print at the field's end if no
  // terminator is stored.
  std::snprintf(want, sizeof want, "QB1 #%d %.13s %.13s is hot", qb.jersey, (char*)rec + 2, (char*)rec + 15);
  EXPECT_STREQ(text, want);
  EXPECT_EQ(qb.reportFlags, 0);
  const int lb = SlotsOf(kIndexLB)[0];
  roster().slots[lb].reportFlags = kReportCold;
  roster().slots[3].reportFlags = kReportBack;
  text = roster().StreakReport(true);  // back from injury: either way
  ASSERT_NE(text, nullptr);
  EXPECT_NE(std::string(text).find(" is available"), std::string::npos);
  // The linebacker's cold report is still waiting, but it belongs to the defence, so the offence
  // gets nothing until the next call asks for the other side.
  EXPECT_EQ(roster().StreakReport(true), nullptr);
  text = roster().StreakReport(false);
  ASSERT_NE(text, nullptr);
  EXPECT_NE(std::string(text).find(" is cold"), std::string::npos);
}

TEST_F(Rosters, CandidatesOfAGroup) {
  Start();
  const int receivers = (int)(SlotsOf(kIndexWR).size() + SlotsOf(kIndexTE).size());
  const int backs = (int)(SlotsOf(kIndexHB).size() + SlotsOf(kIndexFB).size());
  EXPECT_EQ(roster().CountInGroup(kCodeWR), receivers + backs);
  EXPECT_EQ(roster().CountInGroup(kCodeG), (int)(SlotsOf(kIndexC).size() + SlotsOf(kIndexG).size() + SlotsOf(kIndexT).size()));
  // 1500 / 30 is 50 percent. Everyone else is at the 3000 of a fresh load and must show 100.
  roster().slots[SlotsOf(kIndexWR)[0]].energy = 1500;
  std::vector<OnFieldRecord> list = roster().PlayersInGroup(kCodeWR);
  ASSERT_EQ((int)list.size(), receivers + backs);
  for (const OnFieldRecord& r : list) {
    int index = PositionOf(0, r.id);
    EXPECT_TRUE(index >= kIndexFB && index <= kIndexWR);
    EXPECT_EQ(r.energyLevel, roster().slots[r.slot].energy / 30 == 50 ? 50 : 100);
  }
}

TEST_F(Rosters, PassLeaning) {
  Start();
  const int leaning = roster().IsPassLeaning();
  EXPECT_TRUE(leaning == 0 || leaning == 1);
  // Nobody at the lists' positions and depths: not pass-leaning.
  for (sim::RosterSlot& s : roster().slots)
    if (s.positionIndex <= kIndexT) s.depth = 9;
  EXPECT_EQ(roster().IsPassLeaning(), 0);
  // Only the quarterbacks count: passing is their acceleration and hands,
  // running their intelligence and strength.
  const int qb1 = roster().slots[SlotsOf(kIndexQB)[0]].id, qb2 = roster().slots[SlotsOf(kIndexQB)[1]].id;
  // The tie at 50 and 50 must give 0: passing has to be strictly better to count as leaning.
  for (auto [a, b] : {std::pair{90, 10}, {10, 90}, {50, 50}}) {
    for (int id : {qb1, qb2}) {
      PlayerRdWr f;
      ASSERT_EQ(f.Open(file("ROSTA97.pyr").c_str()), 1);
      ASSERT_EQ(f.Read(id), 60);
      uint8_t* r = f.Record();
      r[42 + kAcceleration] = r[42 + kHands] = (uint8_t)a;
      r[42 + kIntelligence] = r[42 + kStrength] = (uint8_t)b;
      ASSERT_EQ(f.Write(), 60);
    }
    Start();
    // Start() has just rebuilt the depths, so the other offensive players must be pushed out to
    // depth 9 again after every reload.
    for (sim::RosterSlot& s : roster().slots)
      if (s.positionIndex != kIndexQB && s.positionIndex <= kIndexT) s.depth = 9;
    EXPECT_EQ(roster().IsPassLeaning(), a > b ? 1 : 0) << a << " " << b;
  }
}

TEST_F(Rosters, AStockPlayIsManned) {
  Start();
  StockMap map("STOCK.MAP");
  ASSERT_GT(map.count, 0);
  std::string library = ridgeback::test::readFile(file("STOCK.DAT"));
  int played = 0;
  for (int i = 0; i < map.count; ++i) {
    const StockRef& ref = map.refs[i];
    // Checked before the payload pointer is used, since an entry reaching past the library would
    // make the reads below run outside the string.
    ASSERT_LE((size_t)ref.offset + ref.length, library.size());
    const uint8_t* payload = reinterpret_cast<const uint8_t*>(library.data()) + ref.offset;
    // The low bit of the type chooses the club: set gives club 0, clear gives club 1.
    const int t = (ref.typeBits & 1) ? 0 : 1;
    uint16_t type = roster(t).AssignPersonnel(payload, ref.length);
    EXPECT_EQ(type, GetLe16(payload + 22)) << ref.Name();
    std::set<int> ids;
    for (int s = 0; s < kOnField; ++s) {
      const OnFieldRecord& r = g.personnel[t].records[s];
      ASSERT_NE(r.id, 0) << ref.Name() << " spot " << s;
      ids.insert(r.id);
      // A spot of the kicking game gets its kicker or punter.
      if (roster(t).spots[s].code == kCodeK || roster(t).spots[s].code == kCodeP) {
        EXPECT_TRUE(r.positionCode == kCodeK || r.positionCode == kCodeP) << ref.Name();
      }
      if (roster(t).spots[s].code == kCodeQB) {
        EXPECT_EQ(r.positionCode, kCodeQB) << ref.Name();
      }
    }
    EXPECT_EQ(ids.size(), 11u) << ref.Name();
    ++played;
  }
  // Guards against a loop that passes because it hardly ran.
  EXPECT_GT(played, 10);
  // A payload too short for its spots is a broken invariant.
  uint8_t shortPayload[30] = {};
  shortPayload[0] = 200;
  EXPECT_THROW(roster().AssignPersonnel(shortPayload, sizeof shortPayload), AssertFailure);
}

TEST_F(Rosters, SubstitutionPairsFromTheProfiles) {
  Start();
  roster().LoadSubstitutionSettings("DEF1.PRF", "OFF1.PRF");
  CoachingProfile off, def;
  ASSERT_EQ(ReadProfileFile("OFF1.PRF", off, 1, nullptr), 1);
  ASSERT_EQ(ReadProfileFile("DEF1.PRF", def, 0, nullptr), 1);
  for (int i = 0; i < kPositions; ++i) {
    const PositionInfo& p = kPositionTable[i];
    // Each position takes its pair from one profile only, as the position table says. The
    // defensive file is the first argument of the load and the offensive one the second.
    const CoachingProfile& from = p.offensiveProfile ? off : def;
    EXPECT_EQ(roster().pairs[i].out, (uint8_t)from.subPairs[p.pair].outPercent) << i;
    EXPECT_EQ(roster().pairs[i].backIn, (uint8_t)from.subPairs[p.pair].inPercent) << i;
  }
  EXPECT_THROW(roster().LoadSubstitutionSettings("NOSUCH.PRF", "OFF1.PRF"), AssertFailure);
  // A file that is no profile.
  ridgeback::test::writeFile(file("BAD.PRF"), "not a profile");
  EXPECT_THROW(roster().LoadSubstitutionSettings("BAD.PRF", "OFF1.PRF"), AssertFailure);
}

TEST_F(Rosters, LeagueFilesThatCannotBeUsed) {
  // No such league, and a club the league does not hold.
  std::strcpy(setup.team[0].leagueName, "NOSUCH");
  EXPECT_THROW(g.StartGame(setup), AssertFailure);
  std::strcpy(setup.team[0].leagueName, "ROSTA97");
  setup.team[0].teamId = 77;
  // A plain try block is used because the message is checked as well; it has to name the league
  // file.
  try {
    g.StartGame(setup);
    ADD_FAILURE();
  } catch (const AssertFailure& e) {
    EXPECT_NE(std::string(e.what()).find("ROSTA97.lge"), std::string::npos) << e.what();
  }
  // A roster without its players cannot field eleven: the game is refused,
  // naming the club.
  leaguetest::LeagueShape shape;
  leaguetest::writeLeague(dir_, "EMPTY", shape);
  std::strcpy(setup.team[0].leagueName, "EMPTY");
  std::strcpy(setup.team[0].name, "Harbor Gulls");
  setup.team[0].teamId = 2;
  std::string error;
  // This refusal comes back as false with a text, unlike the unusable files, which throw.
  EXPECT_FALSE(g.StartGame(setup, &error));
  EXPECT_NE(error.find("Harbor Gulls"), std::string::npos) << error;
  // The player file cut inside a record.
  std::strcpy(setup.team[0].leagueName, "ROSTA97");
  setup.team[0].teamId = 1;
  Start();
  const int last = roster().slots[0].id;
  std::string pyr = ridgeback::test::readFile(file("ROSTA97.pyr"));
  // The cut falls 30 bytes past a multiple of the 60-byte record size. For an id of 100 it would
  // keep 60 + 30 = 90 bytes, ending halfway through a record.
  ridgeback::test::writeFile(file("ROSTA97.pyr"), pyr.substr(0, (size_t)(last - 99) * 60 + 30));
  EXPECT_THROW(g.StartGame(setup), AssertFailure);
}

}  // namespace
