#include "league.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "vosk/host/host.h"
#include "playerpool.h"
#include "team_news.h"
#include "trades.h"
#include "league_maker.h"
#include "random.h"

namespace {

using leaguetest::block;
using leaguetest::exists;
using leaguetest::LeagueShape;
using leaguetest::readFile;
using leaguetest::writeFile;

class LeagueTest : public leaguetest::LeagueFixture {
 protected:
  std::string dir() const { return dir_; }
};

// Everything a league holds that its files carry, compared field by field.
void expectSameLeague(League& a, League& b, int level) {
  const LeagueData& x = *a.Data();
  const LeagueData& y = *b.Data();
  EXPECT_EQ(x.sizeIndex, y.sizeIndex);
  EXPECT_EQ(x.conferenceCount, y.conferenceCount);
  EXPECT_EQ(x.leagueType, y.leagueType);
  EXPECT_EQ(x.stage, y.stage);
  EXPECT_EQ(x.reserved4, y.reserved4);
  EXPECT_EQ(x.builtInTeams, y.builtInTeams);
  EXPECT_EQ(x.reserved6, y.reserved6);
  EXPECT_EQ(x.nextPlayerId, y.nextPlayerId);
  EXPECT_EQ(x.yearCreated, y.yearCreated);
  EXPECT_EQ(x.seasonsPlayed, y.seasonsPlayed);
  EXPECT_EQ(x.qtrLength, y.qtrLength);
  EXPECT_EQ(x.groundRules, y.groundRules);
  EXPECT_STREQ(a.GetLeagueName(), b.GetLeagueName());
  EXPECT_STREQ(a.GetTrophyName(), b.GetTrophyName());
  EXPECT_EQ(std::memcmp(x.reserved65, y.reserved65, 17), 0);
  EXPECT_EQ(std::memcmp(x.trailer, y.trailer, 3), 0);
  EXPECT_EQ(x.trailerValue, y.trailerValue);
  EXPECT_EQ(a.Conferences().size(), b.Conferences().size());
  for (int c = 0; c < a.Conferences().size(); ++c) {
    Conference* ca = a.GetConference(c);
    Conference* cb = b.GetConference(c);
    ASSERT_TRUE(ca && cb);
    EXPECT_EQ(std::memcmp(ca->Data()->head, cb->Data()->head, kGroupHeadBytes), 0);
    ASSERT_EQ(ca->GetDivisionCount(), cb->GetDivisionCount());
    for (int d = 0; d < ca->GetDivisionCount(); ++d)
      EXPECT_EQ(std::memcmp(ca->GetDivision(d)->Data()->head, cb->GetDivision(d)->Data()->head, kGroupHeadBytes), 0);
  }
  ASSERT_EQ(a.TeamList().size(), b.TeamList().size());
  for (int id = 1; id <= a.TeamList().size(); ++id) {
    Team* ta = a.GetTeam(id);
    Team* tb = b.GetTeam(id);
    ASSERT_TRUE(ta && tb) << id;
    EXPECT_EQ(std::memcmp(ta->Data()->block, tb->Data()->block, teamblock::kSize), 0) << id;
    EXPECT_EQ(ta->Differs(*tb), 0) << id;
    if (ta->GetRoster() && tb->GetRoster()) {
      const RosterData* ra = ta->GetRoster()->Data();
      const RosterData* rb = tb->GetRoster()->Data();
      EXPECT_EQ(ra->teamId, rb->teamId);
      for (int s = 0; s < kRosterSlots; ++s) EXPECT_EQ(ra->slots[s].id, rb->slots[s].id);
      EXPECT_EQ(std::memcmp(ra->training, rb->training, sizeof ra->training), 0);
      EXPECT_EQ(std::memcmp(ra->needRanks, rb->needRanks, sizeof ra->needRanks), 0);
    }
  }
  ASSERT_EQ(a.GetSchedule() != nullptr, b.GetSchedule() != nullptr) << "level " << level;
  if (a.GetSchedule()) {
    Schedule& sa = *a.GetSchedule();
    Schedule& sb = *b.GetSchedule();
    EXPECT_EQ(sa.GetInfo(0, 0), sb.GetInfo(0, 0));
    EXPECT_EQ(sa.GetInfo(2, 0), sb.GetInfo(2, 0));
    EXPECT_EQ(sa.GetInfo(4, 0), sb.GetInfo(4, 0));
    for (int w = 0; w < sa.GetInfo(0, 0); ++w) {
      ASSERT_EQ(sa.GetInfo(1, w), sb.GetInfo(1, w));
      EXPECT_EQ(std::memcmp(sa.Record()->weeks[w].games, sb.Record()->weeks[w].games, 6u * sa.GetInfo(1, w)), 0);
    }
  }
}

TEST_F(LeagueTest, ANewLeagueStartsWithItsDefaults) {
  League l;
  EXPECT_EQ(l.GetStage(), 9);
  EXPECT_EQ(l.GetQtrLength(), 2);
  EXPECT_EQ(l.GetFatigue(), 1);
  EXPECT_EQ(l.GetFumbles(), 1);
  EXPECT_EQ(l.GetInjuries(), 1);
  EXPECT_EQ(l.GetInterceptions(), 1);
  EXPECT_EQ(l.GetPenalties(), 1);
  EXPECT_EQ(l.GetClock40(), 1);
  EXPECT_EQ(l.GetFastSim(), 0);
  EXPECT_EQ(l.Data()->firstSave, 1);
  EXPECT_EQ(l.Data()->saveEnabled, 1);
  EXPECT_EQ(l.GetSchedule(), nullptr);
  EXPECT_EQ(l.GetSizeIndex(), 0);
  l.SetQtrLength(3);
  EXPECT_EQ(l.GetQtrLength(), 2);
  l.SetQtrLength(0);
  EXPECT_EQ(l.GetQtrLength(), 0);
  l.StoreQtrLength(7);
  EXPECT_EQ(l.GetQtrLength(), 7);
  l.SetFastSim(3);
  EXPECT_EQ(l.GetFastSim(), 1);
  l.SetFatigue(2);
  EXPECT_EQ(l.GetFatigue(), 0);
  l.SetLeagueName("A league name of thirty chars");
  EXPECT_STREQ(l.GetLeagueName(), "A league name of thirty");
  l.SetTrophyName("Exactly twenty-three ch");
  EXPECT_STREQ(l.GetTrophyName(), "Exactly twenty-three ch");
  // The built-in-teams flag, once cleared, stays clear.
  l.Data()->builtInTeams = 1;
  l.SetBuiltInTeams(0);
  EXPECT_EQ(l.GetBuiltInTeams(), 0);
  l.SetBuiltInTeams(1);
  EXPECT_EQ(l.GetBuiltInTeams(), 0);
  l.SetSizeIndex(4);
  EXPECT_TRUE(l.IsLargeLeague());
  l.SetSizeIndex(3);
  EXPECT_FALSE(l.IsLargeLeague());
}

TEST_F(LeagueTest, ALeagueReadAtLevelZeroHasOnlyItsHeader) {
  LeagueShape shape;
  shape.sizeIndex = 3;
  shape.yearCreated = 1999;
  shape.seasons = 4;
  leaguetest::writeLeague(dir(), "zero", shape);
  League l(dir().c_str(), "zero", 0);
  EXPECT_EQ(l.GetSizeIndex(), 3);
  EXPECT_EQ(l.GetConferenceCount(), 2);
  EXPECT_EQ(l.GetYearCreated(), 1999);
  EXPECT_EQ(l.GetSeasonsPlayed(), 4);
  EXPECT_EQ(l.GetQtrLength(), 1);
  EXPECT_EQ(l.Conferences().size(), 0);
  EXPECT_EQ(l.TeamList().size(), 0);
  EXPECT_EQ(l.GetSchedule(), nullptr);
  EXPECT_EQ(l.GetConference(0), nullptr);
  EXPECT_EQ(l.Data()->firstSave, 0);
  EXPECT_EQ(l.Data()->saveEnabled, 1);
  EXPECT_EQ(l.GetPlayerFile(), nullptr);
}

TEST_F(LeagueTest, LevelTwoReadsAFlatListOfTeamsInIdOrder) {
  LeagueShape shape;
  shape.sizeIndex = 1;
  leaguetest::writeLeague(dir(), "two", shape);
  for (int level : {2, 3}) {
    League l(dir().c_str(), "two", level);
    EXPECT_EQ(l.Conferences().size(), 0);
    EXPECT_EQ(l.GetConference(0), nullptr);
    EXPECT_EQ(l.GetSchedule(), nullptr);
    ASSERT_EQ(l.TeamList().size(), 10);
    zDLCursor c;
    c.init(&l.TeamList(), 0);
    int id = 1;
    for (int16_t r = c.start(); r == kListOk; r = c.fwd()) EXPECT_EQ(static_cast<Team*>(c.get())->GetId(), id++);
    EXPECT_EQ(l.GetTeams(nullptr), 10);
  }
}

TEST_F(LeagueTest, LevelsOneAndFourReadTheTree) {
  LeagueShape shape;
  shape.sizeIndex = 4;
  leaguetest::writeLeague(dir(), "tree", shape);
  League one(dir().c_str(), "tree", 1);
  EXPECT_EQ(one.Conferences().size(), 2);
  EXPECT_EQ(one.GetTeams(nullptr), 28);
  ASSERT_NE(one.GetSchedule(), nullptr);
  EXPECT_EQ(one.GetSchedule()->GetInfo(0, 0), 2);
  EXPECT_NE(one.GetPlayerFile(), nullptr);
  EXPECT_EQ(one.GetDivision(1, 2)->GetTeamCount(), 4);
  EXPECT_EQ(one.GetDivision(1, 3), nullptr);
  EXPECT_EQ(one.GetDivision(2, 0), nullptr);
  EXPECT_EQ(one.GetConference(-1), nullptr);
  EXPECT_EQ(one.GetTeam(28)->GetConference(), 1);
  EXPECT_EQ(one.GetTeam(29), nullptr);
  League four(dir().c_str(), "tree", 4);
  EXPECT_EQ(four.GetTeams(nullptr), 28);
  EXPECT_EQ(four.GetSchedule(), nullptr);
  EXPECT_EQ(four.GetPlayerFile(), nullptr);
}

TEST_F(LeagueTest, AGeneratedLeagueSurvivesASaveAtEveryLevel) {
  for (int size = 0; size < 6; ++size) {
    SCOPED_TRACE(size);
    LeagueShape shape;
    shape.sizeIndex = size;
    shape.seed = 40 + (uint32_t)size;
    const std::string base = "gen" + std::to_string(size);
    leaguetest::writeLeague(dir(), base, shape);
    const std::string original = readFile(dir() + "/" + base + ".lge");
    {
      League l(dir().c_str(), base.c_str(), 1);
      // A new season's schedule, some results, and changed header fields.
      useTemplates();
      SeedRandom(size + 1);
      l.ResetSchedule(0);
      Schedule* s = l.GetSchedule();
      for (int g = 0; g < s->GetInfo(1, 0); ++g) s->SetResult(0, g, (uint8_t)(g * 3), (uint8_t)(20 - g), (uint8_t)(g & 1));
      s->FindCurrentWeek();
      l.SetLeagueName("Renamed");
      l.SetNoRetirement(1);
      l.Save();
      EXPECT_FALSE(exists(dir() + "/" + base + ".xxx"));
      EXPECT_NE(readFile(dir() + "/" + base + ".lge"), original);
      for (int level : {0, 1, 2, 3, 4, 7}) {
        SCOPED_TRACE(level);
        League back(dir().c_str(), base.c_str(), level);
        EXPECT_STREQ(back.GetLeagueName(), "Renamed");
        EXPECT_EQ(back.GetNoRetirement(), 1);
        if (level == 1) {
          expectSameLeague(l, back, level);
        } else {
          // Header fields whatever the level.
          EXPECT_EQ(back.GetSizeIndex(), size);
          EXPECT_EQ(std::memcmp(back.Data()->reserved65, l.Data()->reserved65, 17), 0);
          EXPECT_EQ(back.Data()->trailerValue, l.Data()->trailerValue);
          EXPECT_EQ(back.Data()->reserved4, l.Data()->reserved4);
          EXPECT_EQ(back.GetSchedule(), nullptr);
          if (level == 2 || level == 4) { EXPECT_EQ(back.TeamList().size(), l.TeamList().size()); }
        }
      }
    }
    // Read and written again, the file does not change.
    const std::string saved = readFile(dir() + "/" + base + ".lge");
    {
      League again(dir().c_str(), base.c_str(), 1);
      again.Save();
    }
    EXPECT_EQ(readFile(dir() + "/" + base + ".lge"), saved);
  }
}

TEST_F(LeagueTest, ReservedHeaderAndTrailerBytesSurviveReadAndWrite) {
  LeagueShape shape;
  shape.sizeIndex = 0;
  shape.seed = 7;
  leaguetest::writeLeague(dir(), "res", shape);
  const std::string before = readFile(dir() + "/res.lge");
  {
    League l(dir().c_str(), "res", 1);
    l.Save();
  }
  const std::string after = readFile(dir() + "/res.lge");
  // The "L03:" block is byte for byte the same (bit 7 of the rules byte is
  // written clear, as the maker leaves it).
  const size_t n = 8 + kLeagueHeaderBytes + 2 + kLeagueTrailerBytes;
  EXPECT_EQ(after.substr(0, n), before.substr(0, n));
}

TEST_F(LeagueTest, SavingIsSkippedWhileDisabledAndForPartReads) {
  LeagueShape shape;
  leaguetest::writeLeague(dir(), "keep", shape);
  const std::string original = readFile(dir() + "/keep.lge");
  {
    League l(dir().c_str(), "keep", 1);
    l.SetLeagueName("Changed");
    l.Data()->saveEnabled = 0;
    l.Save();
  }
  EXPECT_EQ(readFile(dir() + "/keep.lge"), original);
  // Read in part, a league would lose what it did not read.
  for (int level : {0, 2, 3, 4}) {
    League l(dir().c_str(), "keep", level);
    l.SetLeagueName("Changed");
    l.Save();
    EXPECT_EQ(readFile(dir() + "/keep.lge"), original) << level;
  }
}

TEST_F(LeagueTest, ABaseNameGivenWithItsExtensionIsStoredWithout) {
  LeagueShape shape;
  leaguetest::writeLeague(dir(), "named", shape);
  League l(dir().c_str(), "named.lge", 0);
  EXPECT_STREQ(l.GetFileName(), "named");
  EXPECT_STREQ(l.Data()->fileName, "named");
  EXPECT_STREQ(l.GetPath(), dir().c_str());
  EXPECT_TRUE(l.IsFile(dir().c_str(), "NAMED"));
  EXPECT_FALSE(l.IsFile(dir().c_str(), "other"));
  EXPECT_TRUE(LeagueExists(dir().c_str(), "named"));
  EXPECT_FALSE(LeagueExists(dir().c_str(), "unnamed"));
}

TEST_F(LeagueTest, AnAllStarLeagueHasNoSchedule) {
  LeagueShape shape;
  shape.sizeIndex = 6;
  shape.type = 2;
  leaguetest::writeLeague(dir(), "stars", shape);
  {
    League l(dir().c_str(), "stars", 1);
    EXPECT_EQ(l.GetSchedule(), nullptr);
    EXPECT_EQ(l.GetTeams(nullptr), 2);
    l.SetLeagueName("All Stars");
    l.Save();
  }
  EXPECT_EQ(readFile(dir() + "/stars.lge").find("S03:"), std::string::npos);
  for (int level : {0, 1, 2, 4}) {
    League l(dir().c_str(), "stars", level);
    EXPECT_EQ(l.GetSchedule(), nullptr);
    EXPECT_STREQ(l.GetLeagueName(), "All Stars");
  }
  // The choosers never offer it.
  EXPECT_FALSE(IsLeagueFile((dir() + "/stars.lge").c_str()));
  leaguetest::writeLeague(dir(), "plain", LeagueShape());
  EXPECT_TRUE(IsLeagueFile((dir() + "/plain.lge").c_str()));
  writeFile("short.lge", "L03:");
  EXPECT_FALSE(IsLeagueFile("short.lge"));
  EXPECT_FALSE(IsLeagueFile("nothing.lge"));
}

TEST_F(LeagueTest, DamagedOrMissingFilesAreReportedByCode) {
  LeagueShape shape;
  const std::string good = leaguetest::makeLeagueFile(shape);
  struct Case {
    const char* name;
    std::string bytes;
    bool playerFile;
    int level;
    int code;
  } cases[] = {
      {"noleague", block("C03:", std::string(29, '\0')), true, 0, 44},
      {"short", block("L03:", std::string(40, '\0')), true, 0, 44},
      // Three conferences do not fit a league.
      {"three", block("L03:", std::string(1, '\0') + std::string(1, '\3') + std::string(80 + 3 + 7, '\0')), true, 0, 44},
      // The block lists two conferences but stops after the first number.
      {"cut", block("L03:", std::string(1, '\0') + std::string(1, '\2') + std::string(81, '\0')), true, 0, 44},
      {"nopyr", good, false, 1, 11},
      {"ok", good, true, 1, 0},
  };
  for (const Case& c : cases) {
    writeFile(dir() + "/" + c.name + ".lge", c.bytes);
    if (c.playerFile) {
      PlayerRdWr p;
      p.Create((dir() + "/" + c.name + ".pyr").c_str());
    }
    League* l = new League;
    EXPECT_EQ(l->ReadLeagueChecked(dir().c_str(), c.name, c.level), c.code) << c.name;
    delete l;
  }
  League* l = new League;
  EXPECT_EQ(l->ReadLeagueChecked(dir().c_str(), "absent", 0), 12);
  delete l;
  EXPECT_EXIT(League(dir().c_str(), "absent", 0), ::testing::ExitedWithCode(1), "");
  // A damaged schedule block is refused with its own code.
  std::string damaged = good;
  const size_t at = damaged.find("S03:");
  ASSERT_NE(at, std::string::npos);
  damaged[at + 8] = 40;  // 40 regular weeks
  writeFile(dir() + "/sched.lge", damaged);
  PlayerRdWr p;
  p.Create((dir() + "/sched.pyr").c_str());
  l = new League;
  EXPECT_EQ(l->ReadLeagueChecked(dir().c_str(), "sched", 1), 19);
  delete l;
}

// The top-level blocks of a league file, and the file put together again.
struct FileBlock {
  std::string tag, data;
  size_t offset;
};
std::vector<FileBlock> splitBlocks(const std::string& file) {
  std::vector<FileBlock> out;
  size_t at = 0;
  while (at + 8 <= file.size()) {
    uint32_t len = (uint8_t)file[at + 4] | (uint8_t)file[at + 5] << 8 | (uint8_t)file[at + 6] << 16 |
                   (uint32_t)(uint8_t)file[at + 7] << 24;
    out.push_back({file.substr(at, 4), file.substr(at + 8, len), at});
    at += 8 + len;
  }
  return out;
}
std::string joinBlocks(const std::vector<FileBlock>& blocks) {
  std::string out;
  for (const FileBlock& b : blocks) out += block(b.tag.c_str(), b.data);
  return out;
}
// The n-th block (from 1) of a tag.
FileBlock& nth(std::vector<FileBlock>& blocks, const char* tag, int n) {
  for (FileBlock& b : blocks)
    if (b.tag == tag && --n == 0) return b;
  throw std::runtime_error(tag);
}

// A damaged league file never reads as a league: every cut inside a block
// and every count past its block is refused with the damage code and a
// message naming the file, the league read holds nothing, and saving it
// leaves the file as it was.
TEST_F(LeagueTest, DamagedLeagueFilesAreRefusedAndNeverWritten) {
  LeagueShape shape;
  shape.sizeIndex = 3;  // two conferences of two divisions (4, 5, 4, 5 teams)
  const std::string good = leaguetest::makeLeagueFile(shape);
  const std::vector<FileBlock> blocks = splitBlocks(good);
  ASSERT_EQ(joinBlocks(blocks), good);
  struct Case {
    std::string name, bytes;
    int code;               // -1: any refusal
    bool treeOnly = false;  // the teams alone (level 2) do not see it
  };
  std::vector<Case> cases;
  for (size_t k = 0; k < blocks.size(); ++k) {
    const FileBlock& b = blocks[k];
    const std::string where = b.tag.substr(0, 3) + std::to_string(k);
    const int code = k == 0 ? 44 : -1;
    // Cut in its header, just inside its data, and before its last byte.
    cases.push_back({"head" + where, good.substr(0, b.offset + 5), code});
    cases.push_back({"data" + where, good.substr(0, b.offset + 9), code});
    cases.push_back({"last" + where, good.substr(0, b.offset + 8 + b.data.size() - 1), code});
    // Cut after it: what the league lists and the file no longer holds
    // (only a file without its schedule is a league without one).
    if (k + 2 < blocks.size()) cases.push_back({"after" + where, good.substr(0, b.offset + 8 + b.data.size()), -1});
  }
  auto edited = [&](const char* name, int code, auto edit, bool treeOnly = false) {
    std::vector<FileBlock> copy = blocks;
    edit(copy);
    cases.push_back({name, joinBlocks(copy), code, treeOnly});
  };
  // Counts past their blocks.
  edited("divcount", 13, [](auto& b) { nth(b, "C03:", 1).data[2] = 3; });
  edited("teamcount", 13, [](auto& b) { nth(b, "D03:", 2).data[3] = 6; });
  edited("negcount", 13, [](auto& b) { nth(b, "D03:", 1).data[3] = (char)0xFF; });
  // A conference that lists a division the file does not hold, or one of
  // another conference; a division that lists a missing team.
  edited("missingdiv", 13, [](auto& b) { nth(b, "C03:", 2).data[29] = 9; });
  edited("otherdiv", 13, [](auto& b) { nth(b, "C03:", 2).data[29] = 1; }, true);
  edited("missingteam", 13, [](auto& b) { nth(b, "D03:", 2).data[29 + 3] = 31; }, true);
  edited("sameteam", 13, [](auto& b) { nth(b, "D03:", 1).data[29 + 1] = 1; }, true);
  edited("twoconfs", 13, [](auto& b) { nth(b, "L03:", 1).data[kLeagueHeaderBytes + 1] = 1; }, true);
  // A team block and a roster block that do not read whole, a team block
  // holding another team's number.
  edited("shortteam", 13, [](auto& b) { nth(b, "T03:", 3).data.resize(kTeamBlockBytes - 1); });
  edited("shortroster", 16, [](auto& b) { nth(b, "R03:", 5).data.resize(kRosterBlockBytes - 2); });
  edited("noroster", 16, [](auto& b) {
    auto& r = nth(b, "R03:", 8);
    r.tag = "X03:";
  });
  edited("teamnumber", 13, [](auto& b) { nth(b, "T03:", 2).data[0] = 7; });
  edited("trailing", 13, [](auto& b) { b.push_back({"S04:", "", 0}); });

  for (const Case& c : cases) {
    for (int level : {1, 2, 4}) {
      if (level == 2 && c.treeOnly) continue;
      writeFile(dir() + "/" + c.name + ".lge", c.bytes);
      PlayerRdWr p;
      p.Create((dir() + "/" + c.name + ".pyr").c_str());
      p.Close();
      League l;
      const int16_t code = l.ReadLeagueChecked(dir().c_str(), c.name.c_str(), level);
      if (c.code > 0)
        EXPECT_EQ(code, c.code) << c.name << " level " << level;
      else
        EXPECT_NE(code, 0) << c.name << " level " << level;
      if (code == 0) continue;
      EXPECT_NE(std::string(l.ReadError()).find(c.name + ".lge"), std::string::npos) << l.ReadError();
      EXPECT_EQ(l.TeamList().size(), 0) << c.name;
      EXPECT_EQ(l.Conferences().size(), 0) << c.name;
      EXPECT_EQ(l.GetSchedule(), nullptr) << c.name;
      EXPECT_EQ(l.Save(), 0) << c.name;
      EXPECT_EQ(readFile(dir() + "/" + c.name + ".lge"), c.bytes) << c.name;
      EXPECT_FALSE(exists(dir() + "/" + c.name + ".xxx")) << c.name;
    }
  }
  // The stopping read shows what the file is and what is wrong with it.
  EXPECT_EXIT(
      {
        ::dup2(2, 1);  // the report, where the test sees it
        std::string cut = good.substr(0, blocks[3].offset + 9);
        writeFile(dir() + "/stop.lge", cut);
        League l(dir().c_str(), "stop", 1);
      },
      ::testing::ExitedWithCode(1), "stop.lge");
  // The good file itself reads, and reads back as it was written.
  writeFile(dir() + "/whole.lge", good);
  PlayerRdWr p;
  p.Create((dir() + "/whole.pyr").c_str());
  p.Close();
  League l;
  ASSERT_EQ(l.ReadLeagueChecked(dir().c_str(), "whole", 1), 0) << l.ReadError();
  EXPECT_EQ(l.Save(), 1);
  EXPECT_EQ(readFile(dir() + "/whole.lge"), good);
}

// The pool files and the draft order are read when the work needs them: a
// file that is there but does not read whole stops that work with the
// file's name and what is wrong, and stays as it was. Taken as empty, the
// pools would be saved again without their players, and the draft would
// end at its first pick.
TEST_F(LeagueTest, DamagedPoolAndDraftFilesStopTheWorkAndStayAsTheyWere) {
  const std::string good = leaguetest::makeLeagueFile(LeagueShape());
  using leaguetest::u16;
  // The players the pools list.
  auto makePlayers = [](const std::string& path) {
    PlayerRdWr p;
    p.Create(path.c_str());
    for (uint16_t id : {(uint16_t)120, (uint16_t)121}) {
      RosPlayer r;
      r.Generate(kPosQB, id, "Q", "B", -1);
      r.WriteBack(p);
    }
    p.Close();
  };
  struct File {
    const char* ext;
    std::string whole;  // a whole file that reads
    std::function<void(League&)> read;
    int code;
  };
  const File files[] = {
      {".pyf", block("PPD:", u16(2) + u16(120) + u16(121)), [](League& l) { l.GetPlayerPool(1, 1); }, 50},
      {".pyc", block("PPD:", u16(2) + u16(120) + u16(121)), [](League& l) { l.GetPlayerPool(0, 0); }, 51},
      {".dft", block("DOD:", std::string{2, 0, 1} + u16(0x103) + u16(0x104)),
       [](League& l) { delete l.LoadDraftOrder(); }, 20},
      {".trn", block("TRN:", u16(1) + std::string(kTradeBytes, '\1')), [](League& l) { delete l.LoadTrades(); },
       kTradeFileDamaged},
  };
  for (const File& f : files) {
    const std::string& w = f.whole;
    std::string longer = w;
    longer[4] = (char)(longer[4] + 2);  // a block length past the end
    std::string counted = w;
    counted[8] = 9;  // more entries than the block holds
    const std::pair<const char*, std::string> damaged[] = {
        {"empty", ""}, {"head", w.substr(0, 5)}, {"tag", w.substr(0, 4)}, {"data", w.substr(0, 9)},
        {"last", w.substr(0, w.size() - 1)}, {"length", longer}, {"count", counted},
    };
    for (const auto& [what, bytes] : damaged) {
      const std::string name = std::string(what) + (f.ext + 1);
      writeFile(dir() + "/" + name + ".lge", good);
      makePlayers(dir() + "/" + name + ".pyr");
      writeFile(dir() + "/" + name + f.ext, bytes);
      EXPECT_EXIT(
          {
            ::dup2(2, 1);  // the report, where the test sees it
            League l(dir().c_str(), name.c_str(), 1);
            f.read(l);
            std::fprintf(stderr, "read as whole\n");
            std::exit(3);
          },
          ::testing::ExitedWithCode(1), name + f.ext + ": ")
          << name;
      EXPECT_EQ(readFile(dir() + "/" + name + f.ext), bytes) << name;
    }
    // The whole file reads, and so does its absence (an empty pool, an
    // empty order).
    for (bool present : {true, false}) {
      const std::string name = std::string(present ? "whole" : "none") + (f.ext + 1);
      writeFile(dir() + "/" + name + ".lge", good);
      makePlayers(dir() + "/" + name + ".pyr");
      if (present) writeFile(dir() + "/" + name + f.ext, w);
      League l(dir().c_str(), name.c_str(), 1);
      f.read(l);
    }
  }
  League l(dir().c_str(), "wholedft", 1);
  std::unique_ptr<DraftOrder> order(l.LoadDraftOrder());
  EXPECT_EQ(order->size(), 2);
  EXPECT_EQ(order->GetInfo(1), 3);
}

// The side files that hold no blocks: the team news cut within a record,
// the champions cut within an entry. The league is refused with the file's
// name and cause, the file stays as it was, and nothing is written.
TEST_F(LeagueTest, DamagedNewsAndChampionsAreRefused) {
  const std::string good = leaguetest::makeLeagueFile(LeagueShape());
  const std::string news = std::string("\x01\x78\x00\xff\xff\xff\x02\x79\x00", 9);
  const std::string champion = block("LGC:", std::string(36, 'c'));
  struct Case {
    const char* name;
    const char* ext;
    std::string bytes;
    int16_t code;
    const char* cause;
  } cases[] = {
      {"news", ".tmn", news, 0, ""},
      {"newscut", ".tmn", news.substr(0, 7), kTeamNewsDamaged, "the file ends within a record"},
      {"newsbig", ".tmn", std::string(3 * 2 * 30000, '\1'), kTeamNewsDamaged, "larger than"},
      {"champ", ".lgc", champion + champion, 0, ""},
      {"champcut", ".lgc", champion + champion.substr(0, 20), kChampionsDamaged, "cut within an entry at byte 44"},
      {"champhead", ".lgc", champion + champion.substr(0, 5), kChampionsDamaged, "cut within an entry"},
  };
  for (const Case& c : cases) {
    writeFile(dir() + "/" + c.name + ".lge", good);
    PlayerRdWr p;
    p.Create((dir() + "/" + c.name + ".pyr").c_str());
    p.Close();
    writeFile(dir() + "/" + c.name + c.ext, c.bytes);
    League l;
    EXPECT_EQ(l.ReadLeagueChecked(dir().c_str(), c.name, 1), c.code) << c.name << ": " << l.ReadError();
    if (c.code) {
      EXPECT_NE(std::string(l.ReadError()).find(std::string(c.name) + c.ext + ": "), std::string::npos)
          << l.ReadError();
      EXPECT_NE(std::string(l.ReadError()).find(c.cause), std::string::npos) << l.ReadError();
      EXPECT_EQ(l.Save(), 0);
    }
    EXPECT_EQ(readFile(dir() + "/" + c.name + c.ext), c.bytes) << c.name;
  }
  // Nor does a save add to one that is damaged.
  TeamNews adding(dir().c_str(), "newscut", 0, nullptr);
  adding.AddCareerEndingInjury(3, 140);
  adding.Save(dir().c_str(), "newscut");
  EXPECT_EQ(readFile(dir() + "/newscut.tmn"), news.substr(0, 7));
}

// The teams' side file is rewritten by a save only when a team's record in
// it changed; otherwise the file stays as it is (the same file, not only
// the same bytes). A league without one gets it whole.
TEST_F(LeagueTest, TheTeamsSideFileIsWrittenWhenARecordChanges) {
  useTemplates();
  for (const char* ext : {".lge", ".lg2", ".pyr", ".pyf", ".lgc"})
    writeFile(dir() + "/ROSTA97" + ext, readFile(std::string(RIDGEBACK_RUN_DIR) + "/ROSTA97" + ext));
  const std::string side = dir() + "/ROSTA97.lg2", original = readFile(side);
  auto inode = [&] {
    struct stat st {};
    return ::stat(side.c_str(), &st) == 0 ? st.st_ino : (ino_t)0;
  };
  const ino_t first = inode();
  {
    League l;
    ASSERT_EQ(l.ReadLeagueChecked(dir().c_str(), "ROSTA97", 1), 0) << l.ReadError();
    l.GetSchedule()->SetResult(0, 0, 21, 7, 0);
    ASSERT_EQ(l.Save(), 1);
    EXPECT_EQ(inode(), first) << "a result changes no team's record";
    EXPECT_EQ(readFile(side), original);
    Team* t = l.GetTeam(5);
    ASSERT_NE(t, nullptr);
    const uint8_t jersey = (uint8_t)(t->GetJersey() ^ 1);
    t->SetJersey(jersey);
    ASSERT_EQ(l.Save(), 1);
    EXPECT_NE(inode(), first);
    const std::string changed = readFile(side);
    ASSERT_EQ(changed.size(), original.size());
    const size_t at = 4 * (size_t)kTeamFileRecordBytes + 4184;
    EXPECT_EQ((uint8_t)changed[at], jersey);
    EXPECT_EQ(changed.substr(0, at), original.substr(0, at));
    EXPECT_EQ(changed.substr(at + 1), original.substr(at + 1));
  }
  // Without a side file the save makes one with every team's record.
  const std::string before = readFile(side);
  ASSERT_EQ(std::remove(side.c_str()), 0);
  {
    League l;
    ASSERT_EQ(l.ReadLeagueChecked(dir().c_str(), "ROSTA97", 1), 0) << l.ReadError();
    ASSERT_EQ(l.Save(), 1);
  }
  EXPECT_EQ(readFile(side).size(), before.size());
  EXPECT_FALSE(exists(side + ".tmp"));
}

// A player file cut short no longer holds every player the rosters name:
// the league is refused with the player file's name, instead of reading
// with those players gone from their rosters, and nothing is written.
TEST_F(LeagueTest, APlayerFileCutShortIsRefused) {
  useTemplates();
  for (const char* ext : {".lge", ".lg2", ".pyr", ".pyf", ".lgc"})
    writeFile(dir() + "/ROSTA97" + ext, readFile(std::string(RIDGEBACK_RUN_DIR) + "/ROSTA97" + ext));
  const std::string players = readFile(dir() + "/ROSTA97.pyr"), league = readFile(dir() + "/ROSTA97.lge");
  uint16_t last = 0;
  {
    League l;
    ASSERT_EQ(l.ReadLeagueChecked(dir().c_str(), "ROSTA97", 1), 0) << l.ReadError();
    for (Team* t : TeamsOf(l.TeamList()))
      for (const RosterSlot& slot : t->GetRoster()->Data()->slots) last = std::max(last, slot.id);
  }
  ASSERT_GT(last, PlayerRdWr::kFirstId);
  const size_t lastEnd = (size_t)(last - PlayerRdWr::kFirstId + 2) * 60;  // where the last one's record ends
  ASSERT_LE(lastEnd, players.size());
  for (size_t size : {lastEnd - 1, lastEnd - 60, players.size() / 2, (size_t)100}) {
    writeFile(dir() + "/ROSTA97.pyr", players.substr(0, size));
    League l;
    EXPECT_EQ(l.ReadLeagueChecked(dir().c_str(), "ROSTA97", 1), kPlayerFileShort) << size;
    EXPECT_NE(std::string(l.ReadError()).find("ROSTA97.pyr"), std::string::npos) << l.ReadError();
    EXPECT_EQ(l.TeamList().size(), 0) << size;
    EXPECT_EQ(l.Save(), 0) << size;
    EXPECT_EQ(readFile(dir() + "/ROSTA97.lge"), league) << size;
    EXPECT_EQ(readFile(dir() + "/ROSTA97.pyr"), players.substr(0, size)) << size;
  }
  // Cut among the free agents (after the last player a roster names): the
  // free-agent file names players the player file lost, and a pool read
  // without them would be saved again without them.
  uint16_t lastAgent = 0;
  {
    writeFile(dir() + "/ROSTA97.pyr", players);
    League l(dir().c_str(), "ROSTA97", 1);
    for (RosPlayer* p : ElementsOf<RosPlayer>(l.GetPlayerPool(1, 0))) lastAgent = std::max(lastAgent, p->GetId());
  }
  ASSERT_GT(lastAgent, last) << "the shipped free agents follow the rosters";
  const size_t agentEnd = (size_t)(lastAgent - PlayerRdWr::kFirstId + 2) * 60;
  const std::string agents = readFile(dir() + "/ROSTA97.pyf");
  for (size_t size : {lastEnd, agentEnd - 1}) {
    writeFile(dir() + "/ROSTA97.pyr", players.substr(0, size));
    League l;
    EXPECT_EQ(l.ReadLeagueChecked(dir().c_str(), "ROSTA97", 1), kFreeAgentPoolDamaged) << size;
    EXPECT_NE(std::string(l.ReadError()).find("ROSTA97.pyf: the pool lists player"), std::string::npos)
        << l.ReadError();
    EXPECT_EQ(readFile(dir() + "/ROSTA97.pyf"), agents);
  }
  // Whole, and cut after the last player anything names.
  for (size_t size : {players.size(), std::max(agentEnd, lastEnd)}) {
    writeFile(dir() + "/ROSTA97.pyr", players.substr(0, size));
    League l;
    EXPECT_EQ(l.ReadLeagueChecked(dir().c_str(), "ROSTA97", 1), 0) << size << ": " << l.ReadError();
  }
}

// A league name is one file, never a pattern: '*' and '?' find nothing and
// read nothing, and a league's files are found by its name as it is.
TEST_F(LeagueTest, PatternsAreNoLeagueNames) {
  leaguetest::writeLeague(dir(), "HARBOR", LeagueShape());
  EXPECT_TRUE(LeagueExists(dir().c_str(), "HARBOR"));
  EXPECT_TRUE(LeagueExists(dir().c_str(), "harbor"));
  for (const char* name : {"*", "H*", "HARB?R", "?ARBOR.lge"}) {
    EXPECT_FALSE(LeagueExists(dir().c_str(), name)) << name;
    League l;
    EXPECT_EQ(l.ReadLeagueChecked(dir().c_str(), name, 1), 12) << name;
    EXPECT_NE(std::string(l.ReadError()).find("'*'"), std::string::npos) << l.ReadError();
  }
  EXPECT_FALSE(LeagueExists((dir() + "/*").c_str(), "HARBOR"));
  // The tapes of a league go by its name alone.
  ASSERT_EQ(::mkdir("TAPES", 0755), 0);
  ASSERT_EQ(::mkdir("TAPES/GAME", 0755), 0);
  for (const char* f : {"TAPES/GAME/HARBOR.001", "TAPES/GAME/HARBORS.001", "TAPES/GAME/H.001"}) writeFile(f, "t");
  {
    League l(dir().c_str(), "HARBOR", 1);
    l.SetFileName("H?");
    EXPECT_FALSE(l.HasGameTapes());
    l.DeleteGameTapes();
    l.SetFileName("HARBOR");
    EXPECT_TRUE(l.HasGameTapes());
    l.DeleteGameTapes();
  }
  EXPECT_FALSE(exists("TAPES/GAME/HARBOR.001"));
  EXPECT_TRUE(exists("TAPES/GAME/HARBORS.001"));
  EXPECT_TRUE(exists("TAPES/GAME/H.001"));
}

TEST_F(LeagueTest, AFailedTemporaryFileLeavesTheLeagueAlone) {
  leaguetest::writeLeague(dir(), "safe", LeagueShape());
  const std::string original = readFile(dir() + "/safe.lge");
  ASSERT_EQ(::mkdir((dir() + "/safe.xxx").c_str(), 0755), 0);
  {
    League l(dir().c_str(), "safe", 1);
    l.SetLeagueName("Lost");
    l.Save();
  }
  EXPECT_EQ(readFile(dir() + "/safe.lge"), original);
}

TEST_F(LeagueTest, DeletingALeagueRemovesItsThirteenKindsOfFile) {
  leaguetest::writeLeague(dir(), "gone", LeagueShape());
  const char* const doomed[] = {"gone.dat", "gone.idx", "gone.dft", "gone.trn", "gone.tmn", "gone.lgc", "gone.rst",
                                "gone.pyc", "gone.pyf", "gone.lg2", "gone.set", "GONE.DAT", "gone.Trn",
                                // what interrupted saves leave
                                "gone.xxx", "gone.xxt", "gone.dft.tmp", "gone.rst.tmp", "gone.lge.xxx",
                                "gone.pyr.xxx"};
  for (const char* f : doomed) writeFile(dir() + "/" + f, "x");
  const char* const kept[] = {"gone.txt", "gone.bak", "gonex.lge", "other.lge", "gone.lge.old"};
  for (const char* f : kept) writeFile(dir() + "/" + f, "x");
  ASSERT_EQ(::mkdir((dir() + "/BOOKS").c_str(), 0755), 0);
  writeFile(dir() + "/BOOKS/gone.F01", "book");
  writeFile(dir() + "/BOOKS/gone.M07", "book");
  writeFile(dir() + "/BOOKS/other.F01", "book");
  ASSERT_EQ(::mkdir("TAPES", 0755), 0);
  ASSERT_EQ(::mkdir("TAPES/GAME", 0755), 0);
  writeFile("TAPES/GAME/gone.001", "tape");
  writeFile("TAPES/GAME/other.001", "tape");
  // Read as the chooser reads a league to delete (its damaged side files
  // would refuse it whole).
  League l;
  ASSERT_EQ(l.ReadLeagueChecked(dir().c_str(), "gone", 0), 0) << l.ReadError();
  EXPECT_TRUE(l.HasGameTapes());
  EXPECT_EQ(l.DeleteFiles(), 1);
  for (const char* f : doomed) EXPECT_FALSE(exists(dir() + "/" + f)) << f;
  EXPECT_FALSE(exists(dir() + "/gone.lge"));
  EXPECT_FALSE(exists(dir() + "/gone.pyr"));
  for (const char* f : kept) EXPECT_TRUE(exists(dir() + "/" + f)) << f;
  EXPECT_FALSE(exists(dir() + "/BOOKS/gone.F01"));
  EXPECT_FALSE(exists(dir() + "/BOOKS/gone.M07"));
  EXPECT_TRUE(exists(dir() + "/BOOKS/other.F01"));
  EXPECT_FALSE(exists("TAPES/GAME/gone.001"));
  EXPECT_TRUE(exists("TAPES/GAME/other.001"));
  EXPECT_FALSE(l.HasGameTapes());
}

// The files the build puts into the run folder are never deleted as a
// league's: a league of the run folder named as one of them is refused.
TEST_F(LeagueTest, TheShippedFilesOfTheRunFolderAreNeverDeleted) {
  char saved[260];
  std::memcpy(saved, szRunDir, sizeof saved);
  std::snprintf(szRunDir, sizeof szRunDir, "%s/", dir().c_str());
  for (const char* base : {"ROSTA97", "_default", "STOCK", "STOCK98"}) {
    leaguetest::writeLeague(dir(), base, LeagueShape());
    writeFile(dir() + "/" + base + ".DAT", "shipped");
    League l(dir().c_str(), base, 1);
    EXPECT_EQ(l.DeleteFiles(), 0) << base;
    EXPECT_TRUE(exists(dir() + "/" + base + ".lge")) << base;
    EXPECT_TRUE(exists(dir() + "/" + base + ".DAT")) << base;
  }
  // The schedule templates are not beside the leagues: a league named
  // after them deletes none.
  EXPECT_FALSE(exists(std::string(RIDGEBACK_RUN_DIR) + "/stpl.dat"));
  EXPECT_TRUE(exists(std::string(RIDGEBACK_DATA_DIR) + "/stpl.dat"));
  // Elsewhere a league of such a name is deleted like any other.
  ASSERT_EQ(::mkdir((dir() + "/other").c_str(), 0755), 0);
  leaguetest::writeLeague(dir() + "/other", "ROSTA97", LeagueShape());
  {
    League l((dir() + "/other").c_str(), "ROSTA97", 1);
    EXPECT_EQ(l.DeleteFiles(), 1);
  }
  EXPECT_FALSE(exists(dir() + "/other/ROSTA97.lge"));
  std::memcpy(szRunDir, saved, sizeof saved);
}

// A crash can leave the statistics pair's journal beside it; it goes with
// the league.
TEST_F(LeagueTest, DeletingALeagueRemovesItsStatisticsJournal) {
  leaguetest::writeLeague(dir(), "gone", LeagueShape());
  for (const char* f : {"gone.dat", "gone.idx", "gone.jnl", "GONE.JNL"}) writeFile(dir() + "/" + f, "x");
  writeFile(dir() + "/other.jnl", "x");
  League l(dir().c_str(), "gone", 1);
  EXPECT_EQ(l.DeleteFiles(), 1);
  for (const char* f : {"gone.dat", "gone.idx", "gone.jnl", "GONE.JNL"}) EXPECT_FALSE(exists(dir() + "/" + f)) << f;
  EXPECT_TRUE(exists(dir() + "/other.jnl"));
}

TEST_F(LeagueTest, ANewLeagueWhoseTeamsCopyFromItselfIsNotDeleted) {
  leaguetest::writeLeague(dir(), "self", LeagueShape());
  League l(dir().c_str(), "self", 1);
  l.GetTeam(3)->SetRosterSource(dir().c_str(), "self.lge", 3);
  l.Data()->firstSave = 1;
  EXPECT_EQ(l.DeleteFiles(), 0);
  EXPECT_TRUE(exists(dir() + "/self.lge"));
  l.Data()->firstSave = 0;
  EXPECT_EQ(l.DeleteFiles(), 1);
  EXPECT_FALSE(exists(dir() + "/self.lge"));
}

TEST_F(LeagueTest, OneTeamFromTheFile) {
  leaguetest::writeLeague(dir(), "one", LeagueShape());
  EXPECT_EQ(LoadTeamFromLeague(dir().c_str(), "one", 0), nullptr);
  EXPECT_EQ(LoadTeamFromLeague(dir().c_str(), "one", 9), nullptr);
  Team* t = LoadTeamFromLeague(dir().c_str(), "one", 5);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetId(), 5);
  EXPECT_STREQ(t->GetCity(), "City 95");
  EXPECT_EQ(t->GetRoster(), nullptr);
  delete t;
}

TEST_F(LeagueTest, ALeagueMadeInMemoryIsWrittenWithoutASchedule) {
  leaguetest::writeLeague(dir(), "src", LeagueShape());
  {
    League l;
    l.SetPath(dir().c_str());
    l.Data()->firstSave = 0;
    l.SetLeagueName("Fresh");
    l.WriteLeague("fresh");
  }
  EXPECT_STREQ(League(dir().c_str(), "fresh", 0).GetLeagueName(), "Fresh");
  const std::string bytes = readFile(dir() + "/fresh.lge");
  EXPECT_EQ(bytes.substr(0, 4), "L03:");
  EXPECT_EQ(bytes.size(), 8u + kLeagueHeaderBytes + kLeagueTrailerBytes);
}

TEST_F(LeagueTest, TheFirstSaveRunsTheNewLeagueWork) {
  static int runs = 0;
  runs = 0;
  // The new league's own work goes back after the test.
  const LeagueFirstSaveFn installed = LeagueFirstSaveWork;
  LeagueFirstSaveWork = [](League& l) {
    ++runs;
    EXPECT_EQ(l.Data()->firstSave, 0);
  };
  leaguetest::writeLeague(dir(), "first", LeagueShape());
  {
    League l(dir().c_str(), "first", 1);
    l.Data()->firstSave = 1;
    l.Save();
    l.Save();
  }
  LeagueFirstSaveWork = installed;
  EXPECT_EQ(runs, 1);
}

TEST_F(LeagueTest, AFifthLeagueIsTooMany) {
  League* held[4];
  for (auto& h : held) h = new League;
  EXPECT_EXIT(new League, ::testing::ExitedWithCode(1), "");
  for (auto& h : held) delete h;
}

}  // namespace
