/*
 * Tests a football roster of 63 slots: 0-33 are the depth chart in nine sections, 34-45 the
 * reserves, 46-52 the inactive players and 53-62 injured reserve. A slot holds a player id, a
 * uniform number and a pointer to the player record; id 0 marks it empty, and in a loaded roster
 * its pointer then leads to a placeholder record, not to null. The tests set up slots through the
 * fixture helpers, call one or more roster operations and compare ids, pointers and return values.
 * File tests write blocks or player records to disk first and read them back through the same
 * classes the program uses.
 */
#include "roster.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "io/ciphers.h"
#include "playerpool.h"
#include "testutil.h"

namespace {

class Rosters : public leaguetest::RosterWorkDir {
 protected:
  // Puts a player of the position in the slot.
  RosPlayer* put(Roster& r, int slot, int32_t position, uint16_t id, int rating = 50, uint8_t number = 0) {
    RosPlayer* p = putPlayer(r, slot, position, id, rating);
    p->SetLastName(std::string("P").append(std::to_string(id)).c_str());
    r.Data()->slots[slot].number = number;
    return p;
  }
  // Gives the slots that have no record yet a blank placeholder. It leaves the slot ids alone, so
  // call it after the last put, when the remaining slots still have id 0.
  void fill(Roster& r) {
    for (auto& s : r.Data()->slots)
      if (!s.player) s.player = new RosPlayer();
  }
};

// Writes one block per roster, in the order given, and closes the file so that a test can open it
// for reading. The ASSERT needs a void function, and when it fails it leaves only this helper; the
// calling test runs on.
void writeRosters(const char* path, std::vector<Roster*> rosters) {
  WriteBFile f;
  ASSERT_EQ(f.Open(path), 1);
  for (Roster* r : rosters) r->WriteBlock(f);
  f.Close();
}

TEST_F(Rosters, BlockRoundTripWithDefaultWeights) {
  Roster r;
  r.SetTeamId(2);
  for (int i = 0; i < kRosterSlots; ++i) {
    // Every third slot stays empty. The other ids go up to 100 + 62 * 7 = 534, so both bytes of an
    // id have to survive the trip.
    r.Data()->slots[i].id = (uint16_t)(i % 3 ? 100 + i * 7 : 0);
    r.Data()->slots[i].number = (uint8_t)(i * 3);
  }
  for (int i = 0; i < 10; ++i) r.Data()->needRanks[i] = (uint8_t)(i % 9 + 1);
  for (int i = 0; i < 64; ++i) r.Data()->training[i / 8][i % 8] = (uint8_t)(i + 1);
  std::memset(r.GetRatingWeights(), 0x77, kWeightTableSize);
  Roster first;
  first.SetTeamId(1);
  writeRosters("r.lge", {&first, &r});
  std::string bytes = leaguetest::readFile("r.lge");
  // Each block is an 8-byte header and a 325-byte payload, so the file has 666 bytes.
  ASSERT_EQ(bytes.size(), 2u * (8 + 325));
  // The second block holds the weights as the record held them.
  std::string second = bytes.substr(8 + 325 + 8, 325);
  EXPECT_EQ((uint8_t)second[0], 2);
  EXPECT_EQ((uint8_t)second[1], 0);
  // Makes the fields readable in place. The team id was compared before this call, because it has
  // to be readable in the file as stored.
  ScrambleRosterBlock(reinterpret_cast<uint8_t*>(second.data()), 325);
  // The weights start at 265: 2 bytes of team id, 63 slots of 3 bytes, 10 need ranks and 64
  // training bytes come before them. The remaining 60 bytes are the weight table.
  EXPECT_EQ((uint8_t)second[265], 0x77);

  LeagueReadBFile in;
  ASSERT_EQ(in.Open("r.lge"), 1);
  Roster back(in, 2);
  EXPECT_EQ(back.GetTeamId(), 2);
  for (int i = 0; i < kRosterSlots; ++i) {
    EXPECT_EQ(back.Data()->slots[i].id, r.Data()->slots[i].id);
    EXPECT_EQ(back.Data()->slots[i].number, r.Data()->slots[i].number);
  }
  EXPECT_EQ(std::memcmp(back.Data()->needRanks, r.Data()->needRanks, 10), 0);
  EXPECT_EQ(std::memcmp(back.Data()->training, r.Data()->training, 64), 0);
  // The weights do not make the round trip. The block carries the 0x77 bytes, yet a roster read
  // from it has the default table.
  EXPECT_EQ(std::memcmp(back.GetRatingWeights(), kDefaultPositionWeights, kWeightTableSize), 0);
  Roster missing(in, 3);  // no third block: stays empty
  EXPECT_EQ(missing.GetTeamId(), 0);
}

TEST_F(Rosters, TeamIdStaysPlainAndChangesEveryOtherByte) {
  // The last pair shares its low byte: 268 is 256 + 12. It checks that both bytes of the team id
  // are stored, and then skips the comparison of the payloads.
  struct Case {
    uint16_t a, b;
  } cases[] = {{1, 2}, {3, 30}, {7, 8}, {1, 255}, {12, 268}};
  for (auto& c : cases) {
    Roster x, y;
    // Both rosters get the same contents, so a difference after the first two bytes can only come
    // from the team id.
    for (Roster* r : {&x, &y})
      for (int i = 0; i < kRosterSlots; ++i) r->Data()->slots[i].id = (uint16_t)(100 + i);
    x.SetTeamId(c.a);
    y.SetTeamId(c.b);
    writeRosters("a.lge", {&x});
    writeRosters("b.lge", {&y});
    std::string a = leaguetest::readFile("a.lge").substr(8), b = leaguetest::readFile("b.lge").substr(8);
    ASSERT_EQ(a.size(), 325u);
    // The casts keep a char above 127 from being sign-extended and spilling into the high byte.
    EXPECT_EQ((uint8_t)a[0] | (uint8_t)a[1] << 8, c.a);
    EXPECT_EQ((uint8_t)b[0] | (uint8_t)b[1] << 8, c.b);
    if ((c.a & 0xFF) == (c.b & 0xFF)) continue;  // same key byte
    for (int i = 2; i < 325; ++i) ASSERT_NE(a[i], b[i]) << c.a << "/" << c.b << " byte " << i;
  }
}

TEST_F(Rosters, DamagedBlockIsNotRead) {
  // The header itself is well formed, but the payload has 100 bytes in place of 325. The read has
  // to report 0 and leave the slots as they were.
  leaguetest::writeFile("d.lge", leaguetest::block("R03:", std::string(100, 'x')));
  LeagueReadBFile in;
  ASSERT_EQ(in.Open("d.lge"), 1);
  Roster r;
  EXPECT_EQ(r.ReadBlock(in, 1), 0);
  EXPECT_EQ(r.Data()->slots[0].id, 0);
}

TEST_F(Rosters, SwapsFollowTheSections) {
  Roster r;
  RosPlayer* qb = put(r, 0, kPosQB, 100);
  RosPlayer* hb = put(r, 2, kPosHB, 101);
  fill(r);
  EXPECT_EQ(r.SwapSlots(0, 2), 0);   // a QB in the RB section
  EXPECT_EQ(r.SwapSlots(0, 34), 1);  // to the reserves
  EXPECT_EQ(r.Data()->slots[34].player, qb);
  // The swap works both ways: the reserve slot's placeholder is now in slot 0, and the id went
  // with it.
  EXPECT_EQ(r.Data()->slots[0].id, 0);
  EXPECT_EQ(r.SwapPlayers(hb, hb), 0);
  EXPECT_EQ(r.SwapSlots(34, 53), 1);  // and on to injured reserve
  EXPECT_EQ(r.SwapSlots(53, 0), 1);   // back into his own section
  EXPECT_EQ(r.SlotOf(qb), 0);
}

TEST_F(Rosters, UniformNumbers) {
  Roster r;
  // The kickers take slots 34-45 and then 46-51: i = 12 gives 34 + 0 + 12 = 46. They wear 1 to 18,
  // which uses up the low numbers from outside the depth chart.
  for (int i = 0; i < 18; ++i) put(r, 34 + (i % 12) + (i >= 12 ? 12 : 0), kPosK, (uint16_t)(200 + i), 50, (uint8_t)(i + 1));
  RosPlayer* qb = put(r, 0, kPosQB, 100, 50, 0);
  put(r, 1, kPosQB, 101, 50, 19);
  fill(r);
  EXPECT_EQ(r.PickNumber(qb, 100), 19);  // 1-18 worn: 19 although taken
  struct Case {
    int32_t group;
    int number;
    uint16_t want;
  } cases[] = {{kPosQB, 5, 0xFFFF}, {kPosQB, 20, 0}, {kGroupOL, 50, 50}, {kPosLB, 65, 0}, {kPosLB, 75, 75},
               {kGroupDL, 95, 95},  {kGroupDL, 85, 0}, {kGroupREC, 81, 81}, {-1, 0, 0xFFFF}, {-1, 99, 99}};
  // Id 999 is not on the roster, so a worn number counts as somebody else's. The answer is the
  // number itself if it can be worn, 0 if it lies outside the group's range, as 20 does for a
  // quarterback, and 0xFFFF if another player has it, as with 5.
  for (auto& c : cases) EXPECT_EQ(r.CheckNumber(c.group, c.number, 999), c.want) << c.group << " " << c.number;
  EXPECT_EQ(r.CheckNumber(kPosK, 1, 200), 1);  // his own number
  RosPlayer lb;
  lb.SetPositionGroup(kPosLB);
  EXPECT_EQ(r.PickNumber(&lb, 0), 50);
}

TEST_F(Rosters, CompleteNeedsEveryActiveSlot) {
  Roster r;
  // Running back sections get halfbacks and everything else quarterbacks, even the receiver slots,
  // and the roster still counts as complete. Injured reserve is left empty and does not matter
  // either.
  for (int i = 0; i < kFirstInjuredSlot; ++i) put(r, i, i < 34 ? SectionPositionGroup(SectionOfSlot(i)) == kGroupRB ? kPosHB : kPosQB : kPosQB, (uint16_t)(100 + i));
  fill(r);
  EXPECT_EQ(r.IsComplete(), 1);
  // Slot 45 is the last reserve, the end of the range that has to be filled. The inactive slots
  // after it may be empty, as the roster built from position lists below shows.
  r.Data()->slots[45].id = 0;
  EXPECT_EQ(r.IsComplete(), 0);
}

TEST_F(Rosters, SetLayoutTakesOnlySectionChanges) {
  Roster r;
  put(r, 0, kPosQB, 100);
  put(r, 1, kPosQB, 101);
  put(r, 34, kPosQB, 102);
  put(r, 2, kPosHB, 103);
  fill(r);
  // Names all four players but only trades the two quarterbacks within their section. As nobody
  // changes section, the call returns 0 and applies nothing.
  uint16_t depth[34] = {101, 100, 103};
  uint16_t reserves[12] = {102};
  uint16_t inactive[7] = {};
  EXPECT_EQ(r.SetLayout(depth, reserves, inactive), 0);
  EXPECT_EQ(r.Data()->slots[0].id, 100);  // old order kept
  // Here 102 comes up from the reserves and 101 goes to inactive. With a real section change the
  // whole new order is taken, including the move of 100 from slot 0 to slot 1.
  uint16_t depth2[34] = {102, 100, 103};
  uint16_t reserves2[12] = {};
  uint16_t inactive2[7] = {101};
  EXPECT_EQ(r.SetLayout(depth2, reserves2, inactive2), 1);
  EXPECT_EQ(r.Data()->slots[0].id, 102);
  EXPECT_EQ(r.Data()->slots[1].id, 100);
  EXPECT_EQ(r.Data()->slots[2].id, 103);
  EXPECT_EQ(r.Data()->slots[46].id, 101);
  for (int i = 0; i < kRosterSlots; ++i) ASSERT_NE(r.Data()->slots[i].player, nullptr) << i;
  // The player's own status has to follow his slot.
  EXPECT_EQ(r.GetPlayer(101)->GetRosterStatus(), kSectionInactive);
}

// A layout that cannot place every player of the roster is refused with
// nothing changed, however it falls short.
TEST_F(Rosters, SetLayoutRefusesALayoutThatCannotPlaceEveryPlayer) {
  Roster r;
  // A full 53-man roster: quarterbacks in every slot the sections allow.
  const int32_t bySection[9] = {kPosQB, kPosHB, kPosWR, kPosC, kPosDE, kPosLB, kPosCB, kPosK, kPosP};
  uint16_t id = 100;
  // Ids run with the slots, id = 100 + slot, and the code below relies on that.
  for (int slot = 0; slot < kFirstInjuredSlot; ++slot) {
    const int section = SectionOfSlot(slot);
    put(r, slot, section < 9 ? bySection[section] : kPosQB, id++);
  }
  fill(r);
  uint16_t before[kRosterSlots];
  for (int i = 0; i < kRosterSlots; ++i) before[i] = r.Data()->slots[i].id;
  struct Case {
    const char* what;
    int drop;        // the depth entry left out
    uint16_t swap;   // a reserve taken to the depth chart in its place
  } cases[] = {{"one player left out", 0, 0}, {"a reserve moved up and one left out", 5, 136}};
  for (const Case& c : cases) {
    uint16_t depth[34] = {}, reserves[12] = {}, inactive[7] = {};
    for (int k = 0; k < 34; ++k) depth[k] = before[k];
    for (int k = 0; k < 12; ++k) reserves[k] = before[34 + k];
    for (int k = 0; k < 7; ++k) inactive[k] = before[46 + k];
    depth[c.drop] = c.swap;
    // Takes the promoted reserve out of his old place so that he is not listed twice. Id 136 sits
    // in slot 36, which is reserve entry 136 - 134 = 2. The receiver 105 is then the one left
    // without a place.
    if (c.swap) reserves[c.swap - 134] = 0;
    EXPECT_EQ(r.SetLayout(depth, reserves, inactive), 0) << c.what;
    for (int i = 0; i < kRosterSlots; ++i) ASSERT_EQ(r.Data()->slots[i].id, before[i]) << c.what << " slot " << i;
  }
}

TEST_F(Rosters, LoadingMovesMisplacedPlayersAndDropsBadIds) {
  PlayerRdWr file;
  ASSERT_EQ(file.Create("l.pyr"), 1);
  // Stores a record under its id, so that the loader finds a position for it. Ids without such a
  // record test the rejection path.
  auto save = [&](uint16_t id, int32_t position) {
    RosPlayer p;
    p.SetId(id);
    p.SetPosition(position);
    p.SetPositionGroup(PositionGroupOf(position));
    p.WriteBack(file);
  };
  save(100, kPosWR);  // in the QB section
  save(101, kPosQB);
  Roster r;
  r.Data()->slots[0].id = 100;
  r.Data()->slots[1].id = 101;
  r.Data()->slots[2].id = 50;    // below 100
  r.Data()->slots[3].id = 4000;  // beyond the file
  ASSERT_EQ(r.LoadPlayers(&file), 1);
  EXPECT_EQ(r.Data()->slots[0].id, 0);
  // The receiver is not dropped for being in the wrong section; he goes to the first reserve slot.
  EXPECT_EQ(r.Data()->slots[34].id, 100);
  EXPECT_EQ(r.Data()->slots[1].id, 101);
  EXPECT_EQ(r.Data()->slots[2].id, 0);
  EXPECT_EQ(r.Data()->slots[3].id, 0);
  for (auto& s : r.Data()->slots) ASSERT_NE(s.player, nullptr);
  r.ReleasePlayers();
  EXPECT_FALSE(r.PlayersLoaded());
}

TEST_F(Rosters, BuildFromPositionListsAndRunningShort) {
  SeedRandom(8);
  std::vector<std::unique_ptr<GenList<RosPlayer>>> owned;
  GenList<RosPlayer>* lists[15];
  for (int pos = 0; pos < 15; ++pos) {
    owned.push_back(std::make_unique<GenList<RosPlayer>>(0, 1));
    lists[pos] = owned.back().get();
    for (int k = 0; k < 8; ++k) {
      auto* p = new RosPlayer();
      p->Generate(pos, (uint16_t)(1000 + pos * 10 + k), "F", "L", -1);
      lists[pos]->end();
      lists[pos]->linkin(p);
    }
  }
  Roster r;
  // The result is the next free id. The build uses 46 players, 34 for the depth chart and 12
  // reserves, so ids 100-145 are given out and 146 comes back.
  EXPECT_EQ(r.BuildFromPositionLists(lists, 100, 4), 100 + 46);
  EXPECT_EQ(r.GetTeamId(), 4);
  EXPECT_EQ(r.IsComplete(), 1);
  for (int i = 0; i < 34; ++i)
    EXPECT_EQ(SectionForPosition(r.Data()->slots[i].player->GetPositionGroup()), SectionOfSlot(i)) << i;
  EXPECT_EQ(r.Data()->slots[34].player->GetPosition(), kPosQB);
  EXPECT_EQ(r.Data()->slots[35].player->GetPosition(), kPosHB);
  EXPECT_EQ(r.Data()->slots[0].id, 100);
  EXPECT_EQ(lists[0]->size(), 8);  // the lists keep their players
  // Numbers in the position's range, none worn twice.
  std::set<int> numbers;
  for (int i = 0; i < 46; ++i) {
    int n = r.Data()->slots[i].number;
    EXPECT_TRUE(numbers.insert(n).second) << i;
    // Asking with the player's own id returns the number only if it fits his group and nobody else
    // wears it.
    EXPECT_EQ(r.CheckNumber(r.Data()->slots[i].player->GetPositionGroup(), n, r.Data()->slots[i].id), n);
  }
  // A list that runs short.
  lists[kPosLB]->start();
  while (lists[kPosLB]->size() > 7) delete lists[kPosLB]->linkout();
  // Eight linebackers were enough and seven are not. A return of 0 does not mean an untouched
  // roster, since the slots filled before the shortage keep their players.
  Roster s;
  EXPECT_EQ(s.BuildFromPositionLists(lists, 500, 5), 0);
  EXPECT_NE(s.Data()->slots[20].id, 0);  // filled until it ran out
}

TEST_F(Rosters, CollectionsDepthAndSorting) {
  Roster r;
  put(r, 5, kPosWR, 100, 40);
  put(r, 6, kPosWR, 101, 60);
  put(r, 7, kPosTE, 102, 70);
  put(r, 36, kPosWR, 103, 90);
  put(r, 54, kPosWR, 104, 99);
  put(r, 0, kPosQB, 105, 10);
  fill(r);
  GenList<RosPlayer> all(0, 0);
  // Five, not six: the receiver in slot 54 is on injured reserve and is left out, as are the
  // placeholders.
  EXPECT_EQ(r.CollectAll(&all, 0, 0), 5);
  // With a null list the call only counts; with both flags set it counts all 63 slots.
  EXPECT_EQ(r.CollectAll(nullptr, 1, 1), 63);
  GenList<RosPlayer> wr(0, 0);
  // These arguments bring in the receiver on injured reserve, while the tight end stays out
  // although he stands in the same section.
  EXPECT_EQ(r.CollectPosition(&wr, kPosWR, 0, 0, 0, 1, 0), 4);
  // Depth counts players of the same position in slot order, not by rating: 100 in slot 5 comes
  // first, 101 is second and the reserve 103 third, despite his 90.
  EXPECT_EQ(r.GetDepth(r.GetPlayer(101)), 2);
  EXPECT_EQ(r.GetDepth(r.GetPlayer(103)), 3);
  EXPECT_EQ(r.GetDepth(r.GetPlayer(104)), 3);  // off the 53: the count there
  EXPECT_EQ(r.GetDepth(nullptr), 0);
  // Order 4 sorts by rating from the top: 99, 90, 60, 40.
  r.SortPlayers(&wr, 4);
  uint16_t best[] = {104, 103, 101, 100};
  wr.start();
  for (int i = 0; i < 4; ++i, wr.fwd()) EXPECT_EQ(wr.get()->GetId(), best[i]);
  r.SortPlayers(&all, 10);  // QB, then WR by depth, then TE
  uint16_t order[] = {105, 100, 101, 103, 102};
  all.start();
  for (int i = 0; i < 5; ++i, all.fwd()) EXPECT_EQ(all.get()->GetId(), order[i]);
  GenList<RosPlayer> withEmpty(0, 0);
  r.CollectSection(&withEmpty, -1, 2, 1);
  r.SortPlayers(&withEmpty, 1);
  withEmpty.end();
  EXPECT_EQ(withEmpty.get()->GetId(), 0);  // placeholders last
  withEmpty.start();
  EXPECT_STREQ(withEmpty.get()->GetLastName(), "P100");
  GenList<RosPlayer> unit(0, 0);
  int16_t n = r.CollectUnit(&unit, 13, 0);
  // Five players on the 53, 11 empty reserve slots, since 103 holds one of the 12, and 7 empty
  // inactive slots make 23.
  EXPECT_EQ(n, 5 + 12 + 7 - 1);  // players of sections 0-10, then the empty reserve and inactive slots
  int16_t counts[15] = {};
  r.CountHealthyByPosition(counts);
  EXPECT_EQ(counts[kPosWR], 3);
  EXPECT_EQ(r.CountInjuredReserve(), 1);
  EXPECT_NE(r.GetOpenInjuredReserveSlot(), nullptr);
}

TEST_F(Rosters, OpenSlotsAndTakingPlayers) {
  Roster r;
  for (int i = 0; i < 2; ++i) put(r, i, kPosQB, (uint16_t)(100 + i));
  fill(r);
  RosPlayer qb;
  qb.SetPositionGroup(kPosQB);
  // Both quarterback slots are taken, so the search goes on to the first reserve slot. The result
  // is the placeholder in the open slot, and SlotOf turns it into an index.
  RosPlayer* slot = r.FindOpenSlot(&qb);
  EXPECT_EQ(r.SlotOf(slot), 34);
  EXPECT_EQ(r.GetPlayer(0), slot);  // the cached placeholder
  RosPlayer wr;
  wr.SetPositionGroup(kGroupREC);
  EXPECT_EQ(r.SlotOf(r.FindOpenSlot(&wr)), 5);
  // Without a player there is no section to match, and the first open slot of all is returned.
  EXPECT_EQ(r.SlotOf(r.FindOpenSlot(nullptr)), 2);
  Roster other;
  put(other, 0, kPosQB, 300);
  put(other, 1, kPosQB, 301);
  fill(other);
  uint16_t ids[3] = {300, 301, 0};
  // The quarterback section is full here, but the empty reserves have room for both.
  EXPECT_EQ(r.CanTakePlayers(ids, 0, &other), 1);
}

TEST_F(Rosters, DefaultTrainingAndApplying) {
  Roster r;
  EXPECT_EQ(r.TrainingIsComplete(), 0);
  r.SetDefaultTraining();
  EXPECT_EQ(r.TrainingIsComplete(), 1);
  uint8_t* ol = r.GetTrainingRow(3);
  EXPECT_EQ(ol[kStrength], 17);
  EXPECT_EQ(ol[kHands], 17);
  EXPECT_EQ(ol[kAgility], 16);
  EXPECT_EQ(ol[kSpeed], 10);
  EXPECT_EQ(r.GetTrainingRow(0)[kIntelligence], 20);
  // Rows run from 0 to 7; a row past the end gives null.
  EXPECT_EQ(r.GetTrainingRow(8), nullptr);
  for (int row = 0; row < 8; ++row) {
    int sum = 0;
    for (int i = 0; i < 8; ++i) sum += r.GetTrainingRow(row)[i];
    EXPECT_EQ(sum, 100) << row;
  }
  RosPlayer* k = put(r, 32, kPosK, 100, 40);
  // The ratio below is the rating against this potential: 40 * 1000 / 80 = 500. Four steps of 20
  // raise it to 580, and 580 * 80 / 1000 = 46.4 is cut to 46.
  k->SetPotential(kStrength, 80);
  fill(r);
  r.ApplyTraining();
  // K row: strength 20 + 1: 21 / 5 = 4 steps of 20 (ratio 500): 580 x 80 / 1000.
  EXPECT_EQ(k->GetRating(kStrength), 46);
  // Applying uses the plan up, so it has to be set again before the next round.
  EXPECT_EQ(r.TrainingIsComplete(), 0);
}

TEST_F(Rosters, RenumberAndInjuries) {
  PlayerRdWr file;
  ASSERT_EQ(file.Create("n.pyr"), 1);
  Roster r;
  put(r, 0, kPosQB, 700);
  put(r, 40, kPosQB, 701);
  RosPlayer* hurt = put(r, 55, kPosQB, 702, 10);
  // Fixes the random draw that the injury uses, so it must come before Injure.
  leaguetest::scriptDraws({0});
  hurt->Injure(1, 100);
  fill(r);
  r.RecoverInjuries();  // endurance 10: 30 days, 15 more on injured reserve
  EXPECT_EQ(hurt->GetInjuryTime(), 55);
  // Only the two players on the 53 get new ids, 100 and 101, and the next free id is returned. The
  // player on injured reserve loses his slot, which is why his injury time is checked first.
  EXPECT_EQ(r.RenumberPlayers(file, 100), 102);
  EXPECT_EQ(r.Data()->slots[0].id, 100);
  EXPECT_EQ(r.Data()->slots[40].id, 101);
  EXPECT_EQ(r.Data()->slots[55].id, 0);
  // The maximum is one past the highest id in use.
  EXPECT_EQ(file.GetMaxId(), 102);
  FreeAgentPool pool;
  r.TakeAllPlayers(pool);
  EXPECT_EQ(pool.size(), 2);
  EXPECT_FALSE(r.PlayersLoaded());
}

}  // namespace

namespace {

// Adds nothing to the fixture; it gives the tests below a suite name of their own.
class RosterLayouts : public Rosters {};

TEST_F(RosterLayouts, ReloadMovesLoadedPlayersToTheirNewSlots) {
  Roster r;
  r.SetTeamId(1);
  RosPlayer* a = put(r, 0, kPosQB, 100);
  RosPlayer* b = put(r, 1, kPosQB, 101);
  RosPlayer* c = put(r, 34, kPosWR, 102);
  fill(r);
  // The stored layout has the two quarterbacks swapped and the receiver gone.
  Roster stored;
  // This roster is never filled, so it holds no player records that would upset the record count
  // at the end.
  stored.SetTeamId(1);
  stored.Data()->slots[0].id = 101;
  stored.Data()->slots[1].id = 100;
  writeRosters("re.lge", {&stored});
  LeagueReadBFile in;
  ASSERT_EQ(in.Open("re.lge"), 1);
  (void)c;
  r.ReloadLayout(in, 1);
  // The same records must be found in their new slots, which pointer comparison proves and ids
  // alone would not.
  EXPECT_EQ(r.Data()->slots[0].player, b);
  EXPECT_EQ(r.Data()->slots[1].player, a);
  EXPECT_EQ(r.Data()->slots[34].id, 0);
  for (int i = 0; i < kRosterSlots; ++i) {
    ASSERT_NE(r.Data()->slots[i].player, nullptr) << i;
    if (r.Data()->slots[i].id == 0) {
      EXPECT_EQ(r.Data()->slots[i].player->GetId(), 0) << i;
    }
  }
  // One record per slot: the receiver who fell out of the layout has not left an extra record
  // behind.
  EXPECT_EQ(RosPlayer::RecordsInUse(), kRosterSlots);
}

TEST_F(RosterLayouts, MoveInListSwapsNeighbours) {
  Roster r;
  put(r, 5, kPosWR, 100);
  put(r, 6, kPosWR, 101);
  put(r, 7, kPosWR, 102);
  put(r, 0, kPosQB, 103);
  fill(r);
  GenList<RosPlayer> list(0, 0);
  r.CollectSection(&list, -1, 2, 0);
  ASSERT_EQ(list.size(), 3);
  // The player moves up one neighbour at a time, past 101 and then 100, so those two keep their
  // order. The slots change along with the list.
  EXPECT_EQ(r.MoveInList(&list, 2, 0), 1);
  uint16_t want[] = {102, 100, 101};
  list.start();
  for (int i = 0; i < 3; ++i, list.fwd()) EXPECT_EQ(list.get()->GetId(), want[i]);
  EXPECT_EQ(r.Data()->slots[5].id, 102);
  // A quarterback cannot be moved among the receivers.
  GenList<RosPlayer> mixed(0, 0);
  r.CollectSection(&mixed, -1, 0, 0);
  // Collecting adds to the list, so the quarterback stays at index 0 with the receivers behind
  // him.
  r.CollectSection(&mixed, -1, 2, 0);
  EXPECT_EQ(r.MoveInList(&mixed, 0, 1), 0);
  EXPECT_EQ(r.Data()->slots[0].id, 103);
}

TEST_F(RosterLayouts, DropsAndHealthyLists) {
  Roster r;
  r.SetTeamId(9);
  put(r, 0, kPosQB, 100);
  RosPlayer* hurt = put(r, 1, kPosQB, 101, 50);
  put(r, 55, kPosQB, 102);
  fill(r);
  leaguetest::scriptDraws({0});
  hurt->Injure(1, 200);
  GenList<RosPlayer> all(0, 0);
  r.CollectAll(&all, 1, 1);
  EXPECT_EQ(all.size(), 63);
  DropInjuredReserve(&all);
  // The ten injured reserve slots are gone, including the one held by 102.
  EXPECT_EQ(all.size(), 53);
  DropUnplacedPlayers(&all, kSectionReserves);
  // Naming a section removes its 12 entries, all of them empty here, and leaves the other
  // placeholders in. With -1 below, the rest of the placeholders go too.
  EXPECT_EQ(all.size(), 53 - 12);
  DropUnplacedPlayers(&all, -1);
  EXPECT_EQ(all.size(), 2);
  std::unique_ptr<GenList<RosPlayer>> qbs = std::make_unique<GenList<RosPlayer>>(0, 0);
  GenList<RosPlayer>* lists[15] = {};
  lists[kPosQB] = qbs.get();
  EXPECT_EQ(r.CollectHealthyByPosition(lists), 1);  // 101 is hurt, 102 on injured reserve
  qbs->start();
  EXPECT_EQ(qbs->get()->GetId(), 100);
  // After this collection the status holds the team id instead of a section.
  EXPECT_EQ(qbs->get()->GetRosterStatus(), 9);
  uint8_t entry[4] = {0x10, 0, 0, 0};  // agility only
  SetSortWeights(entry);
  // Each weight takes four bits, so the eight ratings fit in the four bytes. The upper half of
  // 0x10 is the agility weight, 1.
  EXPECT_EQ(WeightOf(GetSortWeights(), kPosK, kAgility), 1);
  EXPECT_EQ(WeightOf(GetSortWeights(), kPosK, kStrength), 0);
}

TEST_F(RosterLayouts, SaveChecksTheChartAndWritesBack) {
  PlayerRdWr file;
  ASSERT_EQ(file.Create("s.pyr"), 1);
  Roster r;
  RosPlayer* p = put(r, 2, kPosQB, 100);  // a quarterback among the backs
  fill(r);
  r.SavePlayers(file);
  // He goes to the reserves although both quarterback slots are empty.
  EXPECT_EQ(r.SlotOf(p), 34);
  EXPECT_FALSE(p->IsChanged());
  EXPECT_EQ(file.GetMaxId(), 101);
  // No reserve or inactive room and nobody of the group to trade places
  // with: the player leaves the roster.
  Roster full;
  // Kickers take up all 19 reserve and inactive slots. The receiver slots are empty, but the check
  // does not use them for the misplaced player.
  for (int i = kFirstReserveSlot; i < kFirstInjuredSlot; ++i) put(full, i, kPosK, (uint16_t)(200 + i));
  RosPlayer* q = put(full, 0, kPosWR, 300);
  fill(full);
  full.SavePlayers(file);
  EXPECT_EQ(full.Data()->slots[0].id, 0);
  // His record is not freed but blanked into the slot's placeholder, so the pointer can still be
  // read.
  EXPECT_EQ(q->GetId(), 0);
  EXPECT_EQ(q->GetPositionGroup(), -1);
}

}  // namespace
