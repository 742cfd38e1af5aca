/*
 * Builds QuickStart objects over league files written into the working folder and compares their
 * fields, the bytes of "qs.cfg" and "exb", and the global CurrentLeague with what is expected. The
 * fixture puts an input device set in place first, because the default set-up takes slot 0's
 * device from it. CurrentLeague outlives the QuickStart that loaded it, so tests that need a fresh
 * start delete it and set it to null, and the fixture does the same at the end. The last two tests
 * use no league files and check the device set and the record check alone.
 */
#include "quick_start.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "game_setup.h"
#include "league.h"
#include "vosk/host/host.h"
#include "league_maker.h"

namespace {

using leaguetest::LeagueShape;
using leaguetest::readFile;
using leaguetest::writeFile;

class QuickStartTest : public leaguetest::LeagueFixture {
 protected:
  void SetUp() override {
    LeagueFixture::SetUp();
    // The set has to be in place before a test builds a QuickStart, since slot 0's default device
    // depends on which joysticks it reports.
    devices_ = new InputDeviceSet;
    InputDevices = devices_;
  }
  void TearDown() override {
    // The QuickStart objects of the test body are gone by now, but the league they made current is
    // not, so it is freed here. Deleting null does nothing, which suits the tests that end without
    // a league.
    delete CurrentLeague;
    CurrentLeague = nullptr;
    // The global is cleared before its set is deleted, so that it never points at freed memory.
    InputDevices = nullptr;
    delete devices_;
    LeagueFixture::TearDown();
  }
  // The full-size default league's name in the working folder.
  void WriteDefault(int sizeIndex) {
    // The size index selects the number of teams: 5 gives 30 and 0 gives 8.
    LeagueShape shape;
    shape.sizeIndex = sizeIndex;
    leaguetest::writeLeague(dir_, "ROSTA97", shape);
  }
  // Gives team id a complete roster on disk.
  void CompleteRoster(const char* name, int id) {
    League l(dir_.c_str(), name, 1);
    Roster* r = l.GetTeam(id)->GetRoster();
    // Only the slots below kFirstInactiveSlot are filled; that is enough for RosterIsComplete.
    // Each call uses the same ids from 1000 up, so teams completed in one league share their
    // players.
    for (int s = 0; s < kFirstInactiveSlot; ++s) {
      r->Data()->slots[s].id = (uint16_t)(1000 + s);
      // The player file holds every player a roster names.
      RosPlayer p;
      p.SetId((uint16_t)(1000 + s));
      p.WriteBack(*l.GetPlayerFile());
    }
    // The roster ids exist only in this League object until they are saved; a later read of the
    // league would not see them otherwise.
    l.Save();
  }
  InputDeviceSet* devices_ = nullptr;
};

TEST_F(QuickStartTest, DefaultsWithoutASavedSetUp) {
  WriteDefault(5);  // 30 teams
  // With both joysticks off, slot 0 has to fall back to kInputLocal16.
  devices_->SetAvailable(kInputJoystick1, 0);
  devices_->SetAvailable(kInputJoystick2, 0);
  QuickStart qs;
  ASSERT_NE(CurrentLeague, nullptr);
  EXPECT_EQ(qs.GetLeague(), CurrentLeague);
  EXPECT_STREQ(qs.GetName(), "ROSTA97");
  EXPECT_EQ(std::string(qs.GetPath()), dir_);
  EXPECT_STREQ(qs.GetLeagueFile(1), "ROSTA97");
  // Slot 0, the home team, defaults to team 23 and slot 1 to team 4. Both exist in a league of 30,
  // so each city comes from the team itself.
  EXPECT_EQ(qs.GetTeamId(0), 23);
  EXPECT_EQ(qs.GetTeamId(1), 4);
  EXPECT_STREQ(qs.GetTeamCity(0), CurrentLeague->GetTeam(23)->GetCity());
  EXPECT_STREQ(qs.GetTeamCity(1), CurrentLeague->GetTeam(4)->GetCity());
  EXPECT_EQ(qs.GetInputDevice(0), kInputLocal16) << "no joystick";
  EXPECT_EQ(qs.GetInputDevice(1), kInputComputer);
  EXPECT_EQ(qs.GetJersey(), 1);
  EXPECT_EQ(qs.GetQtrLength(), 0);
  EXPECT_EQ(qs.GetLeagueGame(), 0);
  EXPECT_EQ(qs.GetReserved()[0], 1);
  EXPECT_EQ(qs.GetReserved()[2], 1);
  EXPECT_STREQ(qs.GetLeagueName(), CurrentLeague->GetLeagueName());
}

TEST_F(QuickStartTest, ASmallLeagueGivesTeamOnesCityAndAJoystickIsPreferred) {
  WriteDefault(0);  // 8 teams: no team 23
  devices_->SetAvailable(kInputJoystick1, 0);
  devices_->SetAvailable(kInputJoystick2, 1);
  QuickStart qs;
  // Team 23 does not exist among 8 teams, so slot 0 shows team 1's city, while team 4 exists and
  // gives its own.
  EXPECT_STREQ(qs.GetTeamCity(0), CurrentLeague->GetTeam(1)->GetCity());
  EXPECT_STREQ(qs.GetTeamCity(1), CurrentLeague->GetTeam(4)->GetCity());
  // The first joystick is off and the second on, so the second is taken ahead of the local
  // devices.
  EXPECT_EQ(qs.GetInputDevice(0), kInputJoystick2);
}

TEST_F(QuickStartTest, SavedSetUpIs1666BytesAndComesBack) {
  WriteDefault(0);
  {
    QuickStart qs;
    qs.SetJersey(0);
    qs.SetQtrLength(2);
    qs.SetStadiumType(2);
    qs.SetCityNumber(17);
    qs.SetLeagueGame(1);
    qs.SetTeamId(0, 5);
    qs.SetPlayCall(1, 2);
    qs.SetAction(0, 1);
    qs.SetInputDevice(0, kInputRemote);
    EXPECT_EQ(qs.SetTeamNickname(1, "Rovers"), 1);
    // The nickname field has 17 bytes, one of them for the terminator, so 16 characters are the
    // longest that fit. Seventeen are refused with 0, and "Rovers" stays.
    EXPECT_EQ(qs.SetTeamNickname(1, std::string(17, 'n').c_str()), 0) << "a text must fit its field";
    EXPECT_STREQ(qs.GetTeamNickname(1), "Rovers");
    ASSERT_EQ(qs.Save(), 1);
  }
  std::string file = readFile("qs.cfg");
  ASSERT_EQ(file.size(), (size_t)qsrecord::kBytes);
  EXPECT_FALSE(leaguetest::exists("qs.xxx"));
  EXPECT_EQ(file[qsrecord::kJersey], 0);
  EXPECT_EQ(file[qsrecord::kQtrLength], 2);
  EXPECT_EQ(file[qsrecord::kStadiumType], 2);
  // The city number takes four bytes, 1662 to 1665, lowest byte first, so a value as small as 17
  // shows in the first of them. The stadium type and the league game are checked the same way.
  EXPECT_EQ(file[qsrecord::kCityNumber], 17);
  EXPECT_EQ(file[qsrecord::kLeagueGame], 1);
  EXPECT_EQ(file[qsrecord::kSlotTeamId], 5);
  // Slot 1's fields repeat slot 0's offsets from 554 on: its play call is at 554 + 551 = 1105.
  EXPECT_EQ(file[qsrecord::kSlot1 + qsrecord::kSlotPlayCall], 2);
  EXPECT_EQ(file[qsrecord::kSlotAction], 1);
  // The device is an int32_t in memory but one byte in the record; kInputRemote is stored as 32.
  EXPECT_EQ(file[qsrecord::kSlot0Input], 32);
  EXPECT_STREQ(file.c_str() + qsrecord::kSlot1 + qsrecord::kSlotNickname, "Rovers");
  EXPECT_STREQ(file.c_str() + qsrecord::kName, "ROSTA97");
  // Reserved bytes of the file are kept.
  file[qsrecord::kReserved01] = 7;
  // Distinct values in the three reserved bytes show a swapped or dropped byte when the file is
  // compared after the next save.
  file[qsrecord::kReserved01 + 1] = 8;
  file[qsrecord::kReserved2] = 9;
  writeFile("qs.cfg", file);
  // With no league current, the one found below can only have been loaded by the second object.
  delete CurrentLeague;
  CurrentLeague = nullptr;

  QuickStart again;
  EXPECT_EQ(again.GetTeamId(0), 5);
  EXPECT_EQ(again.GetInputDevice(0), kInputRemote);
  EXPECT_EQ(again.GetCityNumber(), 17);
  EXPECT_EQ(again.GetStadiumType(), 2);
  ASSERT_NE(CurrentLeague, nullptr);
  EXPECT_EQ(CurrentLeague->GetSchedule(), nullptr) << "the saved set-up's league is read with its teams only";
  ASSERT_EQ(again.Save(), 1);
  std::string rewritten = readFile("qs.cfg");
  // Reading and saving again must give the same 1666 bytes, the changed reserved ones included.
  EXPECT_EQ(rewritten, file);

  // A copy has every stored field and no slot leagues.
  QuickStart copy(again);
  EXPECT_EQ(copy.GetTeamId(0), 5);
  EXPECT_STREQ(copy.GetTeamNickname(1), "Rovers");
  EXPECT_EQ(copy.GetLeague(0), nullptr);
  // The copy still has a list object for the slot, so the call is valid; the list is just empty.
  EXPECT_EQ(copy.GetTeamList(0)->size(), 0);
}

// The damaged files and the stale one must all end in the default set-up, but they differ in what
// happens to "qs.cfg": a refused record stays on disk, while a well-formed one whose league is
// gone is deleted.
TEST_F(QuickStartTest, ADamagedOrStaleSetUpGivesTheDefaults) {
  WriteDefault(0);
  struct Case {
    const char* what;
    std::string file;
    bool deleted;
  };
  // A record of zeros has empty, terminated texts. With a path, the name of a league that was
  // never written and team 9 it is well formed, and the cases are made from it.
  std::string good(qsrecord::kBytes, '\0');
  good.replace(qsrecord::kPath, dir_.size(), dir_);
  good.replace(qsrecord::kName, 3, "OLD");
  // Team 9 marks the record: if any of it were taken over, the id would be 9 and not the default
  // 23.
  good[qsrecord::kSlotTeamId] = 9;
  std::string unterminated = good;
  // All 25 bytes are filled, so no terminator is left inside the field.
  unterminated.replace(qsrecord::kLeagueName, qsrecord::kLeagueNameBytes, std::string(qsrecord::kLeagueNameBytes, 'x'));
  std::string pathName = good;
  // The eight characters replace eight bytes, which keeps the record at its full size; the folder
  // part in the name is what gets it refused.
  pathName.replace(qsrecord::kName, 8, "..\\OTHER");
  std::string pattern = good;
  pattern.replace(qsrecord::kName, 2, "*\0");
  Case cases[] = {
      {"short", good.substr(0, 1000), false},
      {"long", good + "x", false},
      {"unterminated league name", unterminated, false},
      {"a path for a name", pathName, false},
      {"a pattern for a name", pattern, false},
      {"league gone", good, true},
  };
  for (const Case& c : cases) {
    writeFile("qs.cfg", c.file);
    {
      QuickStart qs;
      // The default id is 23 even here, where the league has only 8 teams.
      EXPECT_EQ(qs.GetTeamId(0), 23) << c.what;
      EXPECT_STREQ(qs.GetName(), "ROSTA97") << c.what;
    }
    EXPECT_EQ(leaguetest::exists("qs.cfg"), !c.deleted) << c.what;
    // Each case starts without a current league, so that it cannot pass on the one loaded for the
    // case before.
    delete CurrentLeague;
    CurrentLeague = nullptr;
  }
  // The last case deleted "qs.cfg", so this object starts from the defaults.
  QuickStart qs;
  writeFile("bad.cfg", good.substr(0, 10));
  // Ten bytes are refused with a reason in GetError; a file that cannot be opened gives 0 as well.
  EXPECT_EQ(qs.Read("bad.cfg"), 0);
  EXPECT_FALSE(qs.GetError().empty());
  EXPECT_EQ(qs.GetTeamId(0), 23) << "a refused file changes nothing";
  EXPECT_EQ(qs.Read("missing.cfg"), 0);
}

TEST_F(QuickStartTest, TheExhibitionFileLastsOneTrip) {
  WriteDefault(0);
  QuickStart qs;
  qs.SetTeamId(1, 6);
  ASSERT_EQ(qs.SaveExbFile(), 1);
  EXPECT_EQ(readFile("exb").size(), (size_t)qsrecord::kBytes);
  // A different team is set after saving, so that the 6 found below must come from the file.
  qs.SetTeamId(1, 2);
  EXPECT_EQ(qs.LoadExbFile(), 1);
  EXPECT_EQ(qs.GetTeamId(1), 6);
  EXPECT_FALSE(leaguetest::exists("exb"));
  // The first load removed the file, so a second one finds nothing and returns 0.
  EXPECT_EQ(qs.LoadExbFile(), 0);
  qs.SaveExbFile();
  DeleteExbFile();
  EXPECT_FALSE(leaguetest::exists("exb"));
}

TEST_F(QuickStartTest, ASlotOffersOnlyTeamsWithCompleteRostersByCity) {
  WriteDefault(0);
  LeagueShape shape;
  shape.seed = 5;
  leaguetest::writeLeague(dir_, "OTHER", shape);
  // Three of the 8 teams get complete rosters; the other five must be left out of the slot's list.
  CompleteRoster("OTHER", 3);
  CompleteRoster("OTHER", 7);
  CompleteRoster("OTHER", 2);
  QuickStart qs;
  // Leftovers of an earlier choice: setting a league must reset the slot's team to 0 and its city
  // to empty, since they belonged to another league.
  qs.SetTeamId(1, 4);
  qs.SetTeamCity(1, "Somewhere");
  League* slotLeague = qs.SetLeague(1, dir_.c_str(), "OTHER", 2);
  ASSERT_NE(slotLeague, nullptr);
  EXPECT_NE(slotLeague, CurrentLeague);
  GenList<Team>* list = qs.GetTeamList(1);
  ASSERT_EQ(list->size(), 3);
  std::string last;
  // start and fwd return kListOk while there is a current item. The empty first value of last
  // sorts before any city, and equal neighbours are allowed.
  for (int16_t r = list->start(); r == kListOk; r = list->fwd()) {
    Team* t = list->get();
    EXPECT_TRUE(t->RosterIsComplete());
    EXPECT_LE(last, std::string(t->GetCity()));
    last = t->GetCity();
  }
  EXPECT_STREQ(qs.GetLeagueFile(1), "OTHER");
  EXPECT_EQ(qs.GetTeamId(1), 0);
  EXPECT_STREQ(qs.GetTeamCity(1), "");
  EXPECT_EQ(qs.GetLeague(0), nullptr);
}

TEST_F(QuickStartTest, ChangingTheLeague) {
  WriteDefault(0);
  LeagueShape shape;
  shape.seed = 9;
  leaguetest::writeLeague(dir_, "OTHER", shape);
  QuickStart qs;
  League* before = CurrentLeague;
  qs.ChangeLeague(dir_.c_str(), "");
  EXPECT_EQ(CurrentLeague, before) << "an empty base name changes nothing";
  EXPECT_STREQ(qs.GetName(), "ROSTA97");
  qs.ChangeLeague(dir_.c_str(), "OTHER");
  EXPECT_STREQ(qs.GetName(), "OTHER");
  EXPECT_STREQ(qs.GetLeagueFile(0), "OTHER");
  EXPECT_STREQ(qs.GetLeagueFile(1), "OTHER");
  ASSERT_NE(CurrentLeague, nullptr);
  // ChangeLeague reads more than the start does: the league of a saved set-up comes without a
  // schedule.
  EXPECT_NE(CurrentLeague->GetSchedule(), nullptr) << "read with its schedule";
  EXPECT_STREQ(qs.GetLeagueName(), CurrentLeague->GetLeagueName());
  League* now = CurrentLeague;
  qs.EnsureLeague();
  // The set-up's league is already current, so EnsureLeague keeps the same object and does not
  // read it again.
  EXPECT_EQ(CurrentLeague, now);
}

// A quick-start league that does not read is no stop: the set-up holds no
// league and says which and why, and the file stays as it was.
TEST_F(QuickStartTest, ALeagueThatDoesNotReadLeavesNoneAndSaysWhy) {
  struct Case {
    const char* what;
    bool written, cut;
  } cases[] = {{"missing", false, false}, {"cut in half", true, true}};
  for (const Case& c : cases) {
    // The league's five files are removed, so that the second case does not mix with older ones.
    // Unlinking a file that is not there merely fails.
    for (const char* ext : {".lge", ".lg2", ".pyr", ".pyf", ".lgc"}) ::unlink((dir_ + "/ROSTA97" + ext).c_str());
    if (c.written) WriteDefault(5);
    std::string cut;
    if (c.cut) {
      const std::string whole = readFile(dir_ + "/ROSTA97.lge");
      cut = whole.substr(0, whole.size() / 2);
      writeFile(dir_ + "/ROSTA97.lge", cut);
    }
    QuickStart qs;
    EXPECT_EQ(qs.GetLeague(), nullptr) << c.what;
    EXPECT_EQ(CurrentLeague, nullptr) << c.what;
    // rfind with position 0 matches only at the start, so this is a prefix test: the problem text
    // opens with the league's name.
    EXPECT_EQ(qs.StartProblem().rfind("ROSTA97: ", 0), 0u) << c.what << ": " << qs.StartProblem();
    // EnsureLeague tries the read again, fails again and leaves its reason in LeagueError, apart
    // from StartProblem.
    EXPECT_EQ(qs.EnsureLeague(), 0) << c.what;
    EXPECT_FALSE(qs.LeagueError().empty()) << c.what;
    EXPECT_EQ(CurrentLeague, nullptr) << c.what;
    if (c.cut) {
      // A failed read must not write: the half file is still exactly what was put there.
      EXPECT_EQ(readFile(dir_ + "/ROSTA97.lge"), cut) << c.what;
    }
  }
}

// A saved set-up whose league no longer reads gives way to the defaults,
// and says so.
TEST_F(QuickStartTest, ASavedLeagueThatDoesNotReadGivesWayToTheDefaults) {
  WriteDefault(5);
  leaguetest::writeLeague(dir_, "OTHER", LeagueShape{});
  {
    QuickStart a;
    a.ChangeLeague(dir_.c_str(), "OTHER");
    ASSERT_EQ(a.Save(), 1);
  }
  // The league held in memory is dropped, so that the next object has to read the damaged file.
  delete CurrentLeague;
  CurrentLeague = nullptr;
  const std::string whole = readFile(dir_ + "/OTHER.lge");
  writeFile(dir_ + "/OTHER.lge", whole.substr(0, whole.size() / 2));
  QuickStart b;
  // The default league reads, so there is a current league although StartProblem is not empty.
  ASSERT_NE(b.GetLeague(), nullptr);
  EXPECT_STREQ(b.GetName(), "ROSTA97");
  EXPECT_EQ(b.StartProblem().rfind("OTHER: ", 0), 0u) << b.StartProblem();
  EXPECT_TRUE(leaguetest::exists(dir_ + "/qs.cfg")) << "the saved set-up stays until the next save";
}

// The league the program came with is put back from the data folder's
// copy, with nothing of the damaged one left to be read with it; any other
// league, or a folder that is not the run folder, is refused and touched not.
TEST_F(QuickStartTest, TheShippedCopyIsPutBackInTheRunFolderOnly) {
  const std::string shipped = std::string(RIDGEBACK_DATA_DIR) + "/shipped/";
  ASSERT_TRUE(leaguetest::exists(shipped + "ROSTA97.lge")) << "the build ships its own copy";
  // Restoring is allowed only in the folder named by szRunDir, which is written with a closing
  // backslash.
  std::snprintf(szRunDir, sizeof szRunDir, "%s\\", dir_.c_str());
  WriteDefault(5);
  leaguetest::writeLeague(dir_, "OTHER", LeagueShape{});
  writeFile(dir_ + "/ROSTA97.lge", "cut");
  writeFile(dir_ + "/ROSTA97.trn", "old trades");
  writeFile(dir_ + "/ROSTA97.ckp", "a checkpoint that would put the damage back");
  std::string why;
  EXPECT_EQ(RestoreShippedLeague(dir_.c_str(), "OTHER", &why), 0);
  EXPECT_NE(why, "");
  EXPECT_TRUE(leaguetest::exists(dir_ + "/OTHER.lge"));
  const std::string elsewhere = dir_ + "/elsewhere";
  ASSERT_EQ(::mkdir(elsewhere.c_str(), 0755), 0);
  EXPECT_EQ(RestoreShippedLeague(elsewhere.c_str(), "ROSTA97", &why), 0) << "not the run folder";
  // Neither refusal has touched the damaged file.
  EXPECT_EQ(readFile(dir_ + "/ROSTA97.lge"), "cut");

  // The league is recognised whatever the case of its name, and the files on disk are still found
  // under the upper-case one.
  ASSERT_EQ(RestoreShippedLeague(dir_.c_str(), "rosta97", &why), 1) << why;
  for (const char* ext : {".lge", ".lg2", ".pyr", ".pyf", ".lgc"})
    EXPECT_EQ(readFile(dir_ + "/ROSTA97" + ext), readFile(shipped + "ROSTA97" + ext)) << ext;
  EXPECT_FALSE(leaguetest::exists(dir_ + "/ROSTA97.trn"));
  EXPECT_FALSE(leaguetest::exists(dir_ + "/ROSTA97.ckp"));
  EXPECT_TRUE(leaguetest::exists(dir_ + "/OTHER.lge"));
  // Matching bytes are not enough: the restored league must also read, and ReadLeagueChecked
  // returns 0 for that.
  League back;
  EXPECT_EQ(back.ReadLeagueChecked(dir_.c_str(), "ROSTA97", 1), 0) << back.ReadError();
  // szRunDir is global, so it is emptied again for the tests that follow.
  szRunDir[0] = 0;
}

TEST(InputDevices, AvailabilityOfTheSixDevices) {
  InputDeviceSet set;
  EXPECT_EQ(set.IsAvailable(kInputComputer), 1);
  EXPECT_EQ(set.IsAvailable(kInputLocal8), 1);
  EXPECT_EQ(set.IsAvailable(kInputLocal16), 1);
  EXPECT_EQ(set.IsAvailable(kInputRemote), 0);
  EXPECT_EQ(set.IsAvailable(3), 0);
  set.SetAvailable(kInputRemote, 1);
  EXPECT_EQ(set.IsAvailable(kInputRemote), 1);
  // 64 is not one of the six devices; switching it on is ignored and it stays unavailable.
  set.SetAvailable(64, 1);
  EXPECT_EQ(set.IsAvailable(64), 0);
}

TEST(SetupRecord, RefusesWhatDoesNotFit) {
  std::string error;
  std::string good(qsrecord::kBytes, '\0');
  EXPECT_TRUE(CheckSetupRecord(reinterpret_cast<const uint8_t*>(good.data()), good.size(), &error));
  std::string bad = good;
  // Slot 1's city starts at 554 + 516 = 1070. Seventeen letters fill it to its last byte and leave
  // no terminator.
  bad.replace(qsrecord::kSlot1 + qsrecord::kSlotCity, 17, std::string(17, 'c'));
  EXPECT_FALSE(CheckSetupRecord(reinterpret_cast<const uint8_t*>(bad.data()), bad.size(), &error));
  EXPECT_FALSE(error.empty());
  bad = good;
  // The size and the terminators are still right here, so the league name ".." alone causes the
  // refusal.
  bad.replace(qsrecord::kSlotName, 2, "..");
  EXPECT_FALSE(CheckSetupRecord(reinterpret_cast<const uint8_t*>(bad.data()), bad.size(), &error));
}

}  // namespace
