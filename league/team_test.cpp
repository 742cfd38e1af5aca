/*
 * Puts a Team through its whole life: reading from a league file or template, saving, copying,
 * tagging, taking over another league's roster and working on its own. Most tests begin with
 * readTeam, which writes a small league file and reads one team back. A team's data is split
 * between its block in the league file and a 4193-byte record in a side file, placed by team id,
 * so many checks compare raw bytes at fixed offsets. Team records come from a limited pool, which
 * is why teams made with new are deleted again.
 */
#include "team.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "league_testfiles.h"

using leaguetest::block;
using leaguetest::rosterBlock;
using leaguetest::teamBlock;

namespace {

class Teams : public leaguetest::LeagueObjects {
 protected:
  // A team read from a one-team league file.
  Team* readTeam(const std::string& file, int n = 1, const char* lg2 = "t.lg2") {
    // Writes teams 1 to n, each block followed by its roster, and reads the last one, so position
    // in the file and team id agree. The caller deletes the team.
    std::string blocks;
    for (int id = 1; id <= n; ++id) blocks += teamBlock(id, "Alpha") + rosterBlock(id);
    leaguetest::writeFile(file, blocks);
    LeagueReadBFile f;
    EXPECT_EQ(f.Open(file.c_str()), 1);
    return new Team(lg2, f, (int16_t)n, 0);
  }
};

std::string templateBlock() {
  // The numbers are chosen so that each field can be told from its neighbours. Bytes 7-21 count 1
  // to 15, five colours of three bytes; bytes 103-120 count 100 to 117, six more. So colour 4 ends
  // in 15, colour 5 starts with 100 and colour 10 ends in 117.
  std::string b(124, '\0');
  b[0] = 4;
  b[1] = 1;
  b[2] = 2;
  b[3] = 9;   // reserved
  b[4] = 1;   // locked
  b[5] = 17;  // city number
  b[6] = 2;
  for (int i = 0; i < 15; ++i) b[7 + i] = (char)(i + 1);
  // Each replacement is as long as the text it puts in, which keeps the block at 124 bytes; the
  // zeros left behind end the strings.
  b.replace(22, 6, "Albany");
  b.replace(39, 5, "Hawks");
  b.replace(56, 3, "ALB");
  b.replace(61, 4, "Info");
  b.replace(78, 5, "Coach");
  for (int i = 0; i < 18; ++i) b[103 + i] = (char)(100 + i);
  b[121] = 12;
  b[122] = b[123] = (char)0xEE;
  return block("TMT:", b);
}

TEST_F(Teams, BlockRoundTripKeepsEveryStoredByte) {
  Team* t = readTeam("a.lge", 3);
  ASSERT_EQ(t->GetId(), 3);
  EXPECT_STREQ(t->GetCity(), "Alpha");
  EXPECT_STREQ(t->GetPassword(), "secret");
  // Standings are not taken from the file. The team starts with the stale mark in its wins, which
  // makes a later ComputeStandings fill them in.
  EXPECT_EQ(t->GetWins(), kStaleStandings);
  EXPECT_EQ(t->GetPassValid(), 0);
  uint8_t before[teamblock::kSize];
  std::memcpy(before, t->Data()->block, sizeof before);
  WriteBFile out;
  ASSERT_EQ(out.Open("b.lge"), 1);
  std::vector<uint8_t> side;
  // One call fills both places: the side record goes into the vector, the team and roster blocks
  // into the league file.
  t->Write(side, out);
  out.Close();
  EXPECT_EQ(side.size(), 3u * kTeamFileRecordBytes);  // zeros before team 3's record
  // On disk: byte 0 the id in plain, 1-170 scrambled, then the roster block.
  std::string disk = leaguetest::readFile("b.lge");
  // 8 bytes of block header, then the 171 of the team.
  EXPECT_EQ(disk.substr(0, 8 + 171), teamBlock(3, "Alpha"));
  EXPECT_EQ(disk.substr(8 + 171, 4), "R03:");
  EXPECT_EQ((uint8_t)disk[8], 3);
  uint8_t plain[171];
  std::memcpy(plain, disk.data() + 8, 171);
  // Scrambling is its own inverse: run over the stored bytes it gives back the plain ones. Byte 0,
  // the id, was never scrambled, so the comparison starts at byte 1, which matches byte 0 of the
  // block in memory.
  ScrambleTeamBlock(plain, 171);
  EXPECT_EQ(std::memcmp(plain + 1, before, 170), 0);
  EXPECT_NE(std::memcmp(disk.data() + 9, before, 170), 0);
  LeagueReadBFile in;
  ASSERT_EQ(in.Open("b.lge"), 1);
  // Team 3 is alone in this file, so it is read as number 1: the argument is the position in the
  // file, not the id.
  Team back("b.lg2", in, 1, 0);
  EXPECT_EQ(std::memcmp(back.Data()->block, before, sizeof before), 0);
  EXPECT_EQ(back.Data()->block[teamblock::kReserved], before[teamblock::kReserved]);
  delete t;
}

TEST_F(Teams, MissingBlockLeavesIdZero) {
  // A file with no team block at all. Id 0 is how a caller can tell that nothing was read, in the
  // league form and in the template form alike, and the plans still get their default names.
  leaguetest::writeFile("e.lge", block("L03:", "x"));
  LeagueReadBFile f;
  ASSERT_EQ(f.Open("e.lge"), 1);
  Team t("e.lg2", f, 1, 0);
  EXPECT_EQ(t.GetId(), 0);
  EXPECT_EQ(t.ReadBlock("e.lg2", f, 1), -1);
  Team tmpl("e.lg2", f, 1, 1);
  EXPECT_EQ(tmpl.GetId(), 0);
  EXPECT_STREQ(tmpl.GetOffensePlan1()->GetName(), "OFF.PLN");
}

TEST_F(Teams, TemplateTeam) {
  leaguetest::writeFile("x.lgt", templateBlock());
  LeagueReadBFile f;
  ASSERT_EQ(f.Open("x.lgt"), 1);
  // The last argument 1 selects the template form. There is no side file here, so jersey, number
  // colours and plans checked below are defaults.
  Team t(nullptr, f, 1, 1);
  EXPECT_EQ(t.GetId(), 4);
  EXPECT_EQ(t.GetConference(), 1);
  EXPECT_EQ(t.GetDivision(), 2);
  EXPECT_EQ(t.Data()->block[teamblock::kReserved], 9);
  EXPECT_EQ(t.GetRosterLocked(), 1);
  EXPECT_EQ(t.GetCityNumber(), 17);
  EXPECT_EQ(t.GetStadiumType(), 2);
  EXPECT_STREQ(t.GetCity(), "Albany");
  EXPECT_STREQ(t.GetNickname(), "Hawks");
  EXPECT_STREQ(t.GetAbbreviation(), "ALB");
  EXPECT_STREQ(t.GetCoach(), "Coach");
  uint8_t c[3];
  t.GetColor4(c);
  EXPECT_EQ(c[2], 15);
  t.GetColor5(c);
  EXPECT_EQ(c[0], 100);
  t.GetColor10(c);
  EXPECT_EQ(c[2], 117);
  EXPECT_EQ(t.GetLogo(), 12);
  EXPECT_EQ(t.GetLogoArea()[1], 255);
  EXPECT_EQ(t.GetJersey(), 1);
  EXPECT_EQ(t.GetNumberColor0(), 3u);
  // A roster is there although the template file holds no roster block.
  ASSERT_NE(t.GetRoster(), nullptr);
  EXPECT_EQ(t.GetControl(), 0);
  // The order of the eight slots: offense profile, offense plan, defense profile, defense plan,
  // then the same four for the second set. Slot 3 is therefore GetDefensePlan1 and slot 4
  // GetOffenseProfile2.
  const char* names[8] = {"OFF1.PRF", "OFF.PLN", "DEF1.PRF", "DEF.PLN", "OFF2.PRF", "OFF.PLN", "DEF2.PRF", "DEF.PLN"};
  for (int i = 0; i < 8; ++i) {
    EXPECT_STREQ(t.GetPlans()[i].GetName(), names[i]);
    EXPECT_STREQ(t.GetPlans()[i].GetPath(), "");
  }
}

TEST_F(Teams, TeamFileRecordsKeepTheirBytes) {
  Team* t1 = readTeam("a.lge", 1, "new.lg2");
  Team* t2 = readTeam("b.lge", 2, "new.lg2");
  // Writing team 2 first writes nothing; team 1 creates the file.
  t2->WriteTeamFileRecord("new.lg2");
  EXPECT_FALSE(leaguetest::exists("new.lg2"));
  // Slot 3 is read back below through GetDefensePlan1.
  t2->GetPlans()[3].SetPath("C:\\plans");
  t2->GetPlans()[3].SetName("MY.PLN");
  // Bytes after the names are carried as held.
  std::memset(t2->GetPlans()[5].Block() + 40, 0x5A, 200);
  t2->SetJersey(0);
  t2->SetNumberColor0(0x11223344);
  t2->SetNumberColor1(7);
  t1->WriteTeamFileRecord("new.lg2");
  EXPECT_EQ(leaguetest::readFile("new.lg2").size(), 4193u);
  t2->WriteTeamFileRecord("new.lg2");
  std::string f = leaguetest::readFile("new.lg2");
  ASSERT_EQ(f.size(), 2u * 4193);
  // The tail of team 2's record, which starts at 4193: the jersey at 4184, number colour 1 from
  // 4185 and number colour 0 from 4189, low byte first. So 0x11223344 begins with 0x44 and ends
  // with 0x11 in the last byte, 4192.
  EXPECT_EQ((uint8_t)f[4193 + 4184], 0);
  EXPECT_EQ((uint8_t)f[4193 + 4185], 7);
  EXPECT_EQ((uint8_t)f[4193 + 4189], 0x44);
  EXPECT_EQ((uint8_t)f[4193 + 4192], 0x11);
  Team* back = readTeam("c.lge", 2, "new.lg2");
  EXPECT_EQ(std::memcmp(back->GetPlans()[5].Block(), t2->GetPlans()[5].Block(), kGamePlanBytes), 0);
  EXPECT_STREQ(back->GetDefensePlan1()->GetPath(), "C:\\plans");
  EXPECT_STREQ(back->GetDefensePlan1()->GetName(), "MY.PLN");
  EXPECT_EQ(back->GetJersey(), 0);
  EXPECT_EQ(back->GetNumberColor0(), 0x11223344u);
  EXPECT_EQ(back->GetNumberColor1(), 7u);
  // A record beyond the file: the defaults.
  Team* third = readTeam("d.lge", 3, "new.lg2");
  EXPECT_EQ(third->GetJersey(), 1);
  EXPECT_STREQ(third->GetOffenseProfile2()->GetName(), "OFF2.PRF");
  // Into the side file's bytes held in memory, as a league's save writes
  // them: the same record, zeros before one past the end, the others kept.
  std::vector<uint8_t> bytes;
  t2->WriteTeamFileRecord(bytes);
  ASSERT_EQ(bytes.size(), 2u * 4193);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4193), std::string(4193, '\0'));
  EXPECT_EQ(std::string(bytes.begin() + 4193, bytes.end()), f.substr(4193));
  std::vector<uint8_t> held(f.begin(), f.end());
  // Changes a byte of team 1's record to show that writing team 2 leaves it as it is, changed or
  // not. Flipping it again afterwards must give the file's exact contents.
  held[5] ^= 0xFF;
  t2->WriteTeamFileRecord(held);
  EXPECT_EQ((uint8_t)held[5], (uint8_t)(f[5] ^ 0xFF));
  held[5] ^= 0xFF;
  EXPECT_EQ(std::string(held.begin(), held.end()), f);
  for (Team* t : {t1, t2, back, third}) delete t;
}

// Teams read while one image of the side file is held get what each
// team's own read of the file gets: a whole record, a cut one, one past the
// end, a file that is not there, an image of another file.
TEST_F(Teams, TeamsReadUnderOneImageOfTheSideFileGetWhatTheirOwnReadsGet) {
  std::string side;
  for (int id = 1; id <= 3; ++id) {
    std::string record(4193, '\0');
    // The id shifts the pattern, so a record read from the wrong place would not compare equal.
    for (size_t k = 0; k < record.size(); ++k) record[k] = (char)(k * 7 + id * 31);
    side += record;
  }
  // Leaves only 100 bytes of team 3's record and nothing of a fourth.
  leaguetest::writeFile("s.lg2", side.substr(0, 2 * 4193 + 100));  // the third cut
  const struct {
    const char* why;
    const char* file;
    int id;
    const char* held;
  } cases[] = {
      {"the first record", "s.lg2", 1, "s.lg2"},   {"the second", "s.lg2", 2, "s.lg2"},
      {"a cut record", "s.lg2", 3, "s.lg2"},       {"past the end", "s.lg2", 4, "s.lg2"},
      {"no side file", "none.lg2", 1, "none.lg2"}, {"an image of another file", "s.lg2", 2, "none.lg2"},
  };
  for (const auto& c : cases) {
    // Read with no image held, this is the yardstick for the second read.
    Team* own = readTeam("a.lge", c.id, c.file);
    Team* imaged;
    {
      // The image counts only while this object lives, so the read has to happen inside the block.
      // When it holds another file than the one the team names, the team must still get its own
      // file's data.
      TeamFileImage image(c.held);
      imaged = readTeam("b.lge", c.id, c.file);
    }
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(std::memcmp(own->GetPlans()[i].Block(), imaged->GetPlans()[i].Block(), kGamePlanBytes), 0)
          << c.why << ", plan " << i;
    EXPECT_EQ(imaged->GetJersey(), own->GetJersey()) << c.why;
    EXPECT_EQ(imaged->GetNumberColor0(), own->GetNumberColor0()) << c.why;
    EXPECT_EQ(imaged->GetNumberColor1(), own->GetNumberColor1()) << c.why;
    delete own;
    delete imaged;
  }
  // A whole record is the file's, not the defaults.
  Team* second = readTeam("c.lge", 2, "s.lg2");
  // Both sides are cast to unsigned, because the pattern byte may be above 127 and would otherwise
  // compare as negative where char is signed.
  EXPECT_EQ((uint8_t)second->GetJersey(), (uint8_t)side[4193 + 4184]);
  delete second;
}

TEST_F(Teams, CopiesBorrowTheRoster) {
  Team* source = readTeam("a.lge", 1);
  source->SetRosterSource("C:\\src", "src.lge", 5);
  Roster* roster = source->GetRoster();
  // The copy points to the same roster and is marked as a borrower, so deleting it leaves the
  // roster to the source.
  auto* copy = new Team(*source);
  EXPECT_EQ(copy->Data()->rosterBorrowed, 1);
  EXPECT_EQ(copy->GetRoster(), roster);
  EXPECT_EQ(copy->Differs(*source), 0);
  copy->GetPlans()[2].SetPath("C:\\elsewhere");
  EXPECT_EQ(copy->Differs(*source), 1);
  // Putting the old path back makes the two equal again: Differs compares contents and keeps no
  // record of changes.
  copy->GetPlans()[2].SetPath(source->GetPlans()[2].GetPath());
  EXPECT_EQ(copy->Differs(*source), 0);
  copy->SetCoach("New Coach");
  EXPECT_EQ(copy->Differs(*source), 1);
  // Assign brings the coach over but not the borrowed mark. If the source took that on, it would
  // no longer count as the roster's owner.
  source->Assign(*copy);
  EXPECT_EQ(source->Data()->rosterBorrowed, 0);
  EXPECT_STREQ(source->GetCoach(), "New Coach");
  delete copy;
  EXPECT_EQ(source->GetRoster(), roster);
  EXPECT_EQ(source->GetRoster()->GetTeamId(), 1);
  EXPECT_EQ(source->GetRosterSource()->sourceTeamId, 5);
  // The extension is left out of the comparison, so "src.xyz" matches "src.lge", while another
  // base name does not.
  EXPECT_EQ(source->RosterSourceIs("C:\\src", "src.xyz"), 1);
  EXPECT_EQ(source->RosterSourceIs("C:\\src", "other.lge"), 0);
  delete source;
  // Both records are back in the pool, the borrower's and the owner's.
  EXPECT_EQ(Team::RecordsInUse(), 0);
}

TEST_F(Teams, AccessorsDraftSettingsAndPercentage) {
  Team* t = readTeam("a.lge");
  uint8_t a[3] = {1, 2, 3}, b[3] = {4, 5, 6}, c[3] = {7, 8, 9}, d[3] = {10, 11, 12};
  t->SetDraftSettings(a, b, c, d);
  uint8_t ga[3], gb[3], gc[3], gd[3];
  t->GetDraftSettings(ga, gb, gc, gd);
  EXPECT_EQ(std::memcmp(ga, a, 3), 0);
  EXPECT_EQ(std::memcmp(gd, d, 3), 0);
  const uint8_t* stored = t->Data()->block + teamblock::kDraftSettings;
  // The block does not keep the arguments in the order given: the second comes first, then the
  // first, the fourth and the third.
  uint8_t want[12] = {4, 5, 6, 1, 2, 3, 10, 11, 12, 7, 8, 9};
  EXPECT_EQ(std::memcmp(stored, want, 12), 0);
  // Overlong text is cut to the field: 16 characters for the city, 4 for the abbreviation, 8 for
  // the draft profile, whose buffer needs a ninth byte for the ending zero.
  t->SetCity("A city name longer than sixteen");
  EXPECT_STREQ(t->GetCity(), "A city name long");
  t->SetAbbreviation("ABCDEFG");
  EXPECT_STREQ(t->GetAbbreviation(), "ABCD");
  t->SetDraftProfile("PROFILE123");
  char dp[9];
  t->GetDraftProfile(dp);
  EXPECT_STREQ(dp, "PROFILE1");
  t->SetRunningNumber(7);
  EXPECT_EQ(t->GetLogoArea()[1], 190);
  EXPECT_EQ(t->GetLogoArea()[2], 7);
  // The results fit 100 * (4 * wins + ties) / games, rounded down: 10-6-1 gives 4100 / 17 = 241
  // and 1-1-2 gives 600 / 4 = 150. A team without games gets 1, just above one that has lost them
  // all.
  struct Case {
    int w, l, ti, want;
  } cases[] = {{0, 0, 0, 1}, {3, 1, 0, 300}, {0, 4, 0, 0}, {1, 1, 2, 150}, {10, 6, 1, 241}};
  for (auto& k : cases) {
    t->Data()->standings[kWins] = (uint16_t)k.w;
    t->Data()->standings[kLosses] = (uint16_t)k.l;
    t->Data()->standings[kTies] = (uint16_t)k.ti;
    EXPECT_EQ(t->GetWinPercentage(), k.want) << k.w << "-" << k.l << "-" << k.ti;
  }
  struct FakeSchedule {
    // The answer shows which count was asked for. With team id 1, losses of 11 mean kind 1 and
    // conference ties of 171 mean kind 17.
    int CountForTeam(int kind, int id) { return kind * 10 + id; }
  } schedule;
  // The stale mark in the wins is what makes ComputeStandings go to the schedule.
  t->SetWins(kStaleStandings);
  t->ComputeStandings(schedule);
  EXPECT_EQ(t->GetLosses(), 11);
  EXPECT_EQ(t->GetConferenceTies(), 171);
  t->ComputeStandings(schedule);  // not stale any more: unchanged
  EXPECT_EQ(t->GetWins(), 1);
  delete t;
}

TEST_F(Teams, TakesItsRosterFromAnotherLeague) {
  // The source league: team 1 with two players in its player file.
  ::mkdir("src", 0755);
  ::mkdir("src/BOOKS", 0755);
  ::mkdir("BOOKS", 0755);
  {
    PlayerRdWr players;
    ASSERT_EQ(players.Create("src/old.pyr"), 1);
    Roster r;
    r.SetTeamId(1);
    SeedRandom(4);
    for (int i = 0; i < 2; ++i) {
      RosPlayer p;
      p.Generate(kPosQB, (uint16_t)(100 + i), "Q", "B", -1);
      p.WriteBack(players);
      r.Data()->slots[i].id = (uint16_t)(100 + i);
    }
    WriteBFile out;
    ASSERT_EQ(out.Open("src/old.lge"), 1);
    // The 03 in the tag does not name the team: this is team 1, whose id travels in the data.
    // substr(8) drops the ready-made header, since OpenBlock starts the block itself.
    out.OpenBlock("T03:");
    std::string t = teamBlock(1, "Source").substr(8);
    out.Write(t.data(), (int32_t)t.size());
    out.CloseBlock();
    r.WriteBlock(out);
    out.Close();
    leaguetest::writeFile("src/BOOKS/old.F01", "records of team one");
  }
  leaguetest::writeFile("n.lge", teamBlock(6, "New") + rosterBlock(6));
  LeagueReadBFile f;
  ASSERT_EQ(f.Open("n.lge"), 1);
  Team t("n.lg2", f, 1, 0);
  ASSERT_EQ(t.GetId(), 6);
  // Names the league the roster is to come from and the team there: team 1 of src/old.lge will
  // supply team 6.
  t.SetRosterSource("src", "old.lge", 1);
  PlayerRdWr mine;
  ASSERT_EQ(mine.Create("n.pyr"), 1);
  // Ids are handed out from 100: the two players become 100 and 101, and the result, 102, is the
  // next free id. GetMaxId likewise stands one past the last id used.
  EXPECT_EQ(t.TakeRosterFromSource(mine, 100, ".", "n.lge", 0), 102);
  EXPECT_EQ(t.GetRosterSource(), nullptr);
  EXPECT_EQ(t.GetRoster()->GetTeamId(), 6);
  EXPECT_EQ(t.GetRoster()->Data()->slots[1].id, 101);
  EXPECT_EQ(mine.GetMaxId(), 102);
  // The book is copied under the new league's name and the new team's number, old.F01 becoming
  // n.F06.
  EXPECT_EQ(leaguetest::readFile("BOOKS/n.F06"), "records of team one");
  EXPECT_FALSE(leaguetest::exists("BOOKS/n.M06"));  // no such book at the source
}

// The roster work the league does through a team applies the lock rule
// once, in the team: a locked roster is judged, picked for, updated and
// arranged only as its owner allows.
TEST_F(Teams, RosterWorkThroughTheTeamKeepsToTheLock) {
  Team* team = readTeam("lock.lge");
  Roster* r = team->GetRoster();
  ASSERT_NE(r, nullptr);
  // Gives each slot a blank player with id 0, which marks the slot as open.
  for (auto& s : r->Data()->slots) {
    s.player = new RosPlayer();
    s.id = 0;
  }
  // All eight ratings are the same, so whichever of them the roster weighs, the higher-rated
  // quarterback is the better one.
  auto quarterback = [](uint16_t id, int rating) {
    RosPlayer* p = new RosPlayer();
    p->SetId(id);
    p->SetPosition(kPosQB);
    p->SetPositionGroup(kPosQB);
    for (int i = 0; i < 8; ++i) p->SetRating(i, rating);
    return p;
  };
  delete r->Data()->slots[0].player;
  r->Data()->slots[0].player = quarterback(100, 40);
  r->Data()->slots[0].id = 100;
  GenList<RosPlayer>* lists[9];
  // These lists do not own their players: the free quarterback is deleted separately at the end.
  for (auto& l : lists) l = new GenList<RosPlayer>(0, 0);
  RosPlayer* free = quarterback(300, 80);
  lists[0]->linkin(free);
  RosPlayer* const none[3] = {nullptr, nullptr, nullptr};
  for (uint8_t locked : {0, 1}) {
    team->SetRosterLocked(locked);
    SCOPED_TRACE(locked ? "locked" : "open");
    // Judging: the roster's answer (an even trade of nobody is accepted),
    // or none.
    EXPECT_EQ(team->JudgeTrade(none, none), locked ? 0 : r->EvaluateTrade(none, none));
    // The pool pick: the list it wants, or none; a player lost for good is
    // replaced whatever the lock.
    EXPECT_EQ(team->PickFromPool(lists, 3), locked ? -1 : 0);
    EXPECT_EQ(team->PickFromPool(lists, 4), 0);
    // Updates: the training split and an unknown kind.
    for (auto& row : r->Data()->training) std::memset(row, 0, sizeof row);
    EXPECT_EQ(team->UpdateRoster(1, 0), locked ? 0 : 1);
    EXPECT_EQ(team->TrainingIsComplete(), locked ? 0 : 1);
    EXPECT_EQ(team->UpdateRoster(7, 0), 0);
    EXPECT_EQ(team->UpdateRoster(0, 0), locked ? 0 : r->Rearrange(0));
  }
  // Placing: the better quarterback goes to the open slot of his section,
  // and only an open roster is arranged afterwards, which puts him first.
  for (uint8_t locked : {1, 0}) {
    team->SetRosterLocked(locked);
    RosPlayer* incoming = quarterback(locked ? 301 : 302, 90);
    // Null means that nobody had to leave: there was an open slot.
    EXPECT_EQ(team->PlacePlayer(incoming, nullptr), nullptr);
    if (locked) {
      EXPECT_EQ(r->Data()->slots[0].id, 100);
      EXPECT_EQ(r->Data()->slots[1].id, 301);
      // Made room again for the next one.
      RosPlayer* gone = r->PlacePlayer(nullptr, r->Data()->slots[1].player, 0);
      delete gone;
    } else {
      EXPECT_EQ(r->Data()->slots[0].id, 302);
    }
  }
  for (auto& l : lists) delete l;
  delete free;
  delete team;
}

TEST_F(Teams, ExhaustedPoolEndsTheProgram) {
  // The threadsafe style starts the test program afresh for the child process and runs this test
  // there up to the statement.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  leaguetest::writeFile("e.lge", block("L03:", "x"));
  EXPECT_EXIT(
      {
        LeagueReadBFile f;
        f.Open("e.lge");
        for (int i = 0; i < 122; ++i) new Team("e.lg2", f, 1);
      },
      ::testing::ExitedWithCode(1), "");
}

}  // namespace

TEST_F(Teams, ATagFindsItsTeamAndLeavesTheSavedControlAlone) {
  // Only needed for a.lge, which now holds three teams; the loop below reads each by its number.
  Team* t = readTeam("a.lge", 3);
  GenList<Team> list(0, 0);
  std::vector<Team*> made;
  for (int id = 1; id <= 3; ++id) {
    LeagueReadBFile f;
    ASSERT_EQ(f.Open("a.lge"), 1);
    made.push_back(new Team("t.lg2", f, (int16_t)id, 0));
    // A value the tags must not disturb, checked again after the searches.
    made.back()->SetSavedControl(7);
    list.linkin(made.back());
  }
  EXPECT_EQ(made[1]->GetTag(), 0) << "a new team has no tag";
  made[0]->SetTag(40);
  made[1]->SetTag(46);
  // The same tag as the team before it, so the search has two matches to choose from.
  made[2]->SetTag(46);
  EXPECT_EQ(FindTeamById(&list, 46), made[1]) << "the first from the start";
  // Moves the list's own position off the first team, which a search starting from there would
  // miss.
  list.fwd();
  list.fwd();
  EXPECT_EQ(FindTeamById(&list, 40), made[0]) << "from the start wherever the list stands";
  EXPECT_EQ(FindTeamById(&list, 41), nullptr);
  EXPECT_EQ(FindTeamById(nullptr, 40), nullptr);
  GenList<Team> empty(0, 0);
  EXPECT_EQ(FindTeamById(&empty, 0), nullptr);
  for (Team* m : made) EXPECT_EQ(m->GetSavedControl(), 7);
  Team copy(*made[0]);
  EXPECT_EQ(copy.Differs(*made[0]), 0) << "a tag is no change to the team";
  // The list does not own its teams, so they are deleted one by one here.
  for (Team* m : made) delete m;
  delete t;
}
