// The playbook tool on small source folders: a play filed under the wrong
// category, a play that breaks a rule of the game, or a source fault, fails
// the build with the place named.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "plays/coaching_profile.h"
#include "plays/game_plan.h"
#include "plays/logic.h"
#include "plays/play.h"
#include "plays/play_format.h"
#include "plays/stock_library.h"
#include "plays/route_library.h"
#include "tests/temp_dir.h"

namespace {

struct ToolRun {
  int status;
  std::string output;
};

class PlaybookToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::string(RIDGEBACK_TEST_BIN_DIR) + "/playbook_tool_" + std::to_string(::getpid());
    ASSERT_EQ(std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "/src' '" + dir + "/out'").c_str()), 0);
    // The real sources give the formations, snippets and special plays.
    ASSERT_EQ(std::system(("cp -r '" RIDGEBACK_SOURCE_DIR "/data/plays/.' '" + dir + "/src/'").c_str()), 0);
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
  void AddSource(const std::string& text) {
    std::ofstream(dir + "/src/extra.play") << text;
  }
  ToolRun RunTool() {
    ToolRun r{0, {}};
    r.output = ridgeback::test::runCommand(std::string("'") + PLAYBOOK_TOOL + "' '" + dir + "/src' '" + dir + "/out'", &r.status);
    return r;
  }
  // Builds the shipped sources and reads the stock library back: its map
  // (the editor's, replaced) and the data file.
  void BuildStock() {
    ToolRun r = RunTool();
    ASSERT_EQ(r.status, 0) << r.output;
    SetEditorDataFolder((dir + "/out").c_str());
    stock = &ReplaceStockMap("STOCK98.MAP");
    std::ifstream dat(dir + "/out/STOCK98.DAT", std::ios::binary);
    stockData.assign(std::istreambuf_iterator<char>(dat), std::istreambuf_iterator<char>());
    ASSERT_FALSE(stockData.empty());
  }
  void StockPlay(const StockRef& ref, Play& play) const {
    DecodePlayPayload(stockData.data() + ref.offset, ref.length, PlayPayloadKind::kPlay, play);
  }
  std::string dir;
  const StockMap* stock = nullptr;
  std::vector<uint8_t> stockData;
};

// Where a player stands, in field units: his first box.
void PlayerSpot(const Play& play, int i, double* x, double* y) {
  const LogicBox* b = play.chain[i][0] ? play.chain[i][0] : play.chain[i][1];
  *x = b ? ViewToFieldX(b->x) : 0;
  *y = b ? ViewToFieldY(b->y) : 0;
}

// The slot of the play's first player at a position, or -1.
int SlotOf(const Play& play, int32_t positionCode) {
  for (int i = 0; i < kPlayers; ++i)
    if (play.slot[i].positionCode == positionCode) return i;
  return -1;
}

// The square of the distance from (px, py) to player i's way from where he
// stands to the point of a command.
double SquaredDistanceFromWay(const Play& play, int i, const LogicCommand& to, double px, double py) {
  double ax, ay;
  PlayerSpot(play, i, &ax, &ay);
  const double dx = ViewToFieldX(to.value1) - ax, dy = ViewToFieldY(to.value2) - ay;
  double t = dx * dx + dy * dy > 0 ? ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy) : 0;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  const double ex = ax + t * dx - px, ey = ay + t * dy - py;
  return ex * ex + ey * ey;
}

TEST_F(PlaybookToolTest, TheShippedSourcesBuild) {
  ToolRun r = RunTool();
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("stock plays and formations"), std::string::npos);
  std::ifstream map(dir + "/out/STOCK98.MAP");
  EXPECT_TRUE(map.good());
}

// The zone library: twelve zones in the order of their names (the deep
// thirds, the flats and hooks, the deep halves, the slots and the centre),
// every corner on the field and above the line, read back as written.
TEST_F(PlaybookToolTest, TheZoneLibraryHoldsTheTwelveZones) {
  ToolRun r = RunTool();
  ASSERT_EQ(r.status, 0) << r.output;
  std::vector<ZoneRect> zones;
  ASSERT_TRUE(ReadZoneLibrary((dir + "/out/defense.zon").c_str(), &zones));
  ASSERT_EQ(zones.size(), 12u);
  auto mid = [](const ZoneRect& z) { return (z.left + z.right) / 2; };
  auto deep = [](const ZoneRect& z) { return kViewScrimmage - std::min(z.top, z.bottom); };
  for (const ZoneRect& z : zones) {
    for (int x : {z.left, z.right}) {
      EXPECT_GE(x, kViewLeft);
      EXPECT_LE(x, kViewRight);
    }
    for (int y : {z.top, z.bottom}) {
      EXPECT_LE(y, kViewScrimmage);
      EXPECT_GE(y, kViewScrimmage - 270);
    }
  }
  // Left to right within each group, and the deep ones deeper.
  EXPECT_LT(mid(zones[0]), mid(zones[1]));
  EXPECT_LT(mid(zones[1]), mid(zones[2]));
  EXPECT_LT(mid(zones[3]), mid(zones[4]));
  EXPECT_LT(mid(zones[5]), mid(zones[6]));
  EXPECT_LT(mid(zones[7]), kViewCentre);
  EXPECT_GT(mid(zones[8]), kViewCentre);
  EXPECT_LT(mid(zones[9]), mid(zones[10]));
  EXPECT_LT(mid(zones[10]), mid(zones[11]));
  EXPECT_NEAR(mid(zones[10]), kViewCentre, 2);
  for (int shallow : {3, 4, 5, 6, 9, 10, 11}) EXPECT_GT(deep(zones[0]), deep(zones[shallow])) << shallow;
}

TEST_F(PlaybookToolTest, AZoneOffTheFieldFailsTheBuild) {
  std::ofstream(dir + "/src/zones/defense.zones", std::ios::app) << "zone  wide  -30,10  -20,2\n";
  ToolRun r = RunTool();
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("defense.zones:20: zone wide has a corner off the field"), std::string::npos) << r.output;
  std::ofstream(dir + "/src/zones/defense.zones") << "zone a 0,1 2,3\nzone b 1,2\n";
  r = RunTool();
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("defense.zones:2: a zone line is: zone NAME X1,DEPTH1 X2,DEPTH2"), std::string::npos)
      << r.output;
}

// A defence that calls its run fronts to one side more than the other in
// the common situations leaves the offence a side to run to. The side went
// by the parity of the score's band, so every tied game called its side
// fronts to the left: in every shipped defensive profile, each score band
// weighs the fronts to the left and to the right alike.
TEST_F(PlaybookToolTest, TheDefensiveProfilesCallRunFrontsToBothSidesAlike) {
  ToolRun r = RunTool();
  ASSERT_EQ(r.status, 0) << r.output;
  std::vector<std::string> files = {dir + "/out/DEF1.PRF", dir + "/out/DEF2.PRF"};
  for (const char* style : {"PA", "PB", "PC", "RA", "RB", "RC"})
    for (int half = 1; half <= 2; ++half) files.push_back(dir + "/out/STOCK/DEF" + style + std::to_string(half) + ".PRF");
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    CoachingProfile profile;
    ASSERT_EQ(ReadProfileFile(file.c_str(), profile, 0, nullptr), 1);
    int left[7] = {}, right[7] = {};
    for (int n = 0; n < kSituations; ++n) {
      SituationBands b;
      b.Decode(n);
      for (int k = 0; k < kChoices; ++k) {
        const uint8_t* e = profile.situations + 6 * n + 2 * k;
        const int w = e[1] & kWeightMask;
        if (e[0] == kCatRunLeft) left[b.spreadBand] += w;
        if (e[0] == kCatRunRight) right[b.spreadBand] += w;
      }
    }
    for (int spread = 0; spread < 7; ++spread) {
      EXPECT_GT(left[spread], 0) << "score band " << spread;
      EXPECT_EQ(left[spread], right[spread]) << "score band " << spread;
    }
  }
}

// A computer side takes a time-out when its situation entry carries the
// stop-clock flag. Only the offensive entries did, so no defence behind late
// in a game ever stopped the clock to get the ball back. In every shipped
// defensive profile the flag stands exactly where the defence is behind or
// tied in the last two minutes of the second half; and no offence kneels
// inside its own 5, where the kneel two yards back is a safety.
TEST_F(PlaybookToolTest, DefencesBehindLateStopTheClockAndNoKneelIsASafety) {
  ToolRun r = RunTool();
  ASSERT_EQ(r.status, 0) << r.output;
  for (const char* side : {"DEF", "OFF"})
    for (const char* style : {"", "PA", "PB", "PC", "RA", "RB", "RC"})
      for (int half = 1; half <= 2; ++half) {
        const std::string file = dir + "/out/" + (*style ? std::string("STOCK/") + side + style : std::string(side)) +
                                 std::to_string(half) + ".PRF";
        SCOPED_TRACE(file);
        CoachingProfile profile;
        ASSERT_EQ(ReadProfileFile(file.c_str(), profile, side[0] == 'O', nullptr), 1);
        int stops = 0, kneels = 0;
        for (int n = 0; n < kSituations; ++n) {
          SituationBands b;
          b.Decode(n);
          const uint8_t* e = profile.Situation(n);
          const bool stop = (e[1] & kStopClockBit) != 0;
          if (side[0] == 'D') {
            EXPECT_EQ(stop, half == 2 && b.spreadBand >= 3 && b.minutesBand >= 2) << "situation " << n;
            stops += stop;
            continue;
          }
          for (int k = 0; k < kChoices; ++k)
            if (e[2 * k] == kCatRunClock && (e[2 * k + 1] & kWeightMask)) {
              ++kneels;
              EXPECT_LT(b.fieldZone, 4) << "situation " << n;
            }
        }
        if (side[0] == 'D') EXPECT_EQ(stops > 0, half == 2);
        else EXPECT_GT(kneels, 0);
      }
}

// A try from a profile's field-goal yard line is 17 yards longer (the end
// zone and the hold). The offences kick from 50 to 55 yards at the longest,
// and a defence lines up for the kick inside the longest of those.
TEST_F(PlaybookToolTest, TheProfilesKickFromFiftyToFiftyFiveYards) {
  ToolRun r = RunTool();
  ASSERT_EQ(r.status, 0) << r.output;
  int longest = 0;
  for (const char* side : {"OFF", "DEF"})
    for (const char* style : {"", "PA", "PB", "PC", "RA", "RB", "RC"})
      for (int half = 1; half <= 2; ++half) {
        const std::string file = dir + "/out/" + (*style ? std::string("STOCK/") + side + style : std::string(side)) +
                                 std::to_string(half) + ".PRF";
        SCOPED_TRACE(file);
        CoachingProfile profile;
        ASSERT_EQ(ReadProfileFile(file.c_str(), profile, side[0] == 'O', nullptr), 1);
        const int tryYards = profile.fgRange + 17;
        if (side[0] == 'O') {
          EXPECT_GE(tryYards, 50);
          EXPECT_LE(tryYards, 55);
          longest = std::max(longest, tryYards);
        } else {
          EXPECT_GE(tryYards, 50);
          EXPECT_LE(tryYards, longest);
        }
      }
}

// A guard who pulls leaves his spot, and the centre beside it blocks back
// toward it. The trap's centre pushed away from its pull, and the tackle
// over the pulling guard came through his spot free, onto the quarterback
// before the handoff.
TEST_F(PlaybookToolTest, TheCentreBlocksBackForAPullingGuard) {
  ASSERT_NO_FATAL_FAILURE(BuildStock());
  const StockMap& map = *stock;
  auto firstCommand = [](const Play& play, int i) -> const LogicCommand* {
    const LogicBox* b = play.chain[i][1];
    return b && b->commands.Used() ? &b->commands.entries[0] : nullptr;
  };
  // Where a player stands: his first box.
  auto spotX = [](const Play& play, int i) {
    const LogicBox* b = play.chain[i][0] ? play.chain[i][0] : play.chain[i][1];
    return b ? (int)b->x : 0;
  };
  int pulls = 0;
  for (int n = 0; n < map.count; ++n) {
    const StockRef& ref = map.refs[n];
    if (ref.specialKind || !(ref.typeBits & 1) || (ref.typeBits & 2)) continue;  // offensive runs
    ASSERT_LE((size_t)ref.offset + ref.length, stockData.size());
    Play play;
    StockPlay(ref, play);
    int centre = -1;
    for (int i = 0; i < kPlayers; ++i)
      if (play.slot[i].positionCode == kPosC) centre = i;
    if (centre < 0) continue;
    const LogicCommand* c = firstCommand(play, centre);
    for (int i = 0; i < kPlayers; ++i) {
      const LogicCommand* g = firstCommand(play, i);
      if (play.slot[i].positionCode != kPosG || !g || g->command != kCmdBlock || g->value1 != kBlockLead) continue;
      ++pulls;
      const uint16_t back = spotX(play, i) < spotX(play, centre) ? kBlockPushLeft : kBlockPushRight;
      ASSERT_NE(c, nullptr) << ref.Name();
      EXPECT_TRUE(c->command == kCmdBlock && c->value1 == back) << ref.Name() << ": the centre blocks " << c->value1;
    }
  }
  EXPECT_GE(pulls, 4);
}

// A back who leads through the hole from straight behind the quarterback
// runs into him while he still has the ball, and the back taking the
// handoff then runs into the lead back: in every stock handoff run a lead
// back's way to his first point passes a yard or more clear of the
// quarterback's spot.
TEST_F(PlaybookToolTest, ALeadBackRunsClearOfTheQuarterback) {
  ASSERT_NO_FATAL_FAILURE(BuildStock());
  const StockMap& map = *stock;
  auto has = [](const Play& play, int i, uint16_t command) {
    for (const LogicBox* b = play.chain[i][1]; b; b = b->next)
      for (int k = 0; k < b->commands.Used(); ++k)
        if (b->commands.entries[k].command == command) return true;
    return false;
  };
  int leads = 0;
  for (int n = 0; n < map.count; ++n) {
    const StockRef& ref = map.refs[n];
    if (ref.specialKind || !(ref.typeBits & 1) || (ref.typeBits & 2)) continue;  // offensive runs
    Play play;
    StockPlay(ref, play);
    const int qb = SlotOf(play, kPosQB);
    if (qb < 0 || !has(play, qb, kCmdHandoff)) continue;  // the quarterback keeps it
    double qx, qy;
    PlayerSpot(play, qb, &qx, &qy);
    for (int i = 0; i < kPlayers; ++i) {
      if (play.slot[i].positionCode != kPosFB && play.slot[i].positionCode != kPosHB) continue;
      const LogicBox* b = play.chain[i][1];
      if (!b || b->commands.Used() < 2 || b->commands.entries[0].command != kCmdBlock ||
          b->commands.entries[0].value1 != kBlockLead || b->commands.entries[1].command != kCmdBlockMove)
        continue;
      ++leads;
      EXPECT_GE(SquaredDistanceFromWay(play, i, b->commands.entries[1], qx, qy), 90.0 * 90.0)
          << ref.Name() << ": the lead back runs through the quarterback";
    }
  }
  EXPECT_GE(leads, 4);
}

// Team-mates a yard apart bump and stop each other, and a handoff carries up
// to three yards: a back whose way to the mesh runs within a yard of where
// his quarterback stands to hand off (where he took the snap, or the last
// point he moves to first) stalls against him or swaps places with him
// while the rushers come on. The shotgun sweep left had its back start
// right of the quarterback and cross him; the draws and the iso sent the
// back to the quarterback's own spot.
TEST_F(PlaybookToolTest, TheBackTakingAHandoffRunsClearOfTheQuarterback) {
  ASSERT_NO_FATAL_FAILURE(BuildStock());
  const StockMap& map = *stock;
  // The slot the quarterback hands the ball to (-1 for none), and where he
  // stands when he does.
  auto handoff = [&](const Play& play, int qb, double* x, double* y) {
    PlayerSpot(play, qb, x, y);
    for (const LogicBox* b = play.chain[qb][1]; b; b = b->next)
      for (int k = 0; k < b->commands.Used(); ++k) {
        const auto& c = b->commands.entries[k];
        if (c.command == kCmdMove || c.command == kCmdBlockMove) {
          *x = ViewToFieldX(c.value1);
          *y = ViewToFieldY(c.value2);
        } else if (c.command == kCmdHandoff) {
          return k + 1 < b->commands.Used() && b->commands.entries[k + 1].command == kCmdPlayer
                     ? (int)b->commands.entries[k + 1].value1
                     : -1;
        }
      }
    return -1;
  };
  int handoffs = 0;
  for (int n = 0; n < map.count; ++n) {
    const StockRef& ref = map.refs[n];
    if (ref.specialKind || !(ref.typeBits & 1) || (ref.typeBits & 2)) continue;  // offensive runs
    Play play;
    StockPlay(ref, play);
    const int qb = SlotOf(play, kPosQB);
    double qx = 0, qy = 0;
    const int runner = qb < 0 ? -1 : handoff(play, qb, &qx, &qy);
    if (runner < 0 || runner >= kPlayers) continue;
    const LogicBox* b = play.chain[runner][1];
    if (!b || b->commands.Used() < 1 || b->commands.entries[0].command != kCmdMove) continue;
    ++handoffs;
    EXPECT_GE(SquaredDistanceFromWay(play, runner, b->commands.entries[0], qx, qy), 90.0 * 90.0)
        << ref.Name() << ": the runner's way to the mesh passes the quarterback";
  }
  EXPECT_GE(handoffs, 8);
}

// The sneak is for a yard on short yardage and the goal line, and the draw a
// change-up for passing downs: filed among the middle runs, which the
// coaches call on every down, they were three of the five and were called
// on first and ten as often as the iso and the trap, losing yards there;
// one draw among three middle runs still lost yards on third and one.
// The plans hold the sneak among the goal-line runs and no draw among
// their middle runs.
TEST_F(PlaybookToolTest, ThePlansHoldTheSneakAndTheDrawsApart) {
  ToolRun r = RunTool();
  ASSERT_EQ(r.status, 0) << r.output;
  SetEditorDataFolder((dir + "/out").c_str());
  ReplaceStockMap("STOCK98.MAP");
  std::vector<std::string> files = {dir + "/out/OFF.PLN"};
  for (const char* style : {"PA", "PB", "PC", "RA", "RB", "RC"})
    for (int n = 1; n <= 6; ++n) files.push_back(dir + "/out/STOCK/OFF" + style + std::to_string(n) + ".PLN");
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    GamePlanData plan;
    ASSERT_EQ(ReadPlanFile(file.c_str(), plan, 1, 0), 1);
    int middle = 0, draws = 0, sneaks = 0;
    for (int s = 0; s < kRegularSlots; ++s) {
      const PlanSlot& slot = plan.slots[s];
      if (!slot.IsStock()) continue;
      const std::string name = slot.Stock().Name();
      if (name == "SNEAK") ++sneaks;
      // An offensive run up the middle, short of the goal line.
      if ((slot.typeBits() & 0x3F) != 0x09) continue;
      ++middle;
      if (name == "SNEAK") ADD_FAILURE() << "the sneak among the middle runs";
      if (name == "ACEDRAW" || name == "GUNDRAW") ++draws;
    }
    EXPECT_EQ(draws, 0);
    EXPECT_GE(middle - draws, 2);
  }
}

// The coach picks a play of the category a situation names among his
// plan's plays of it; a plan without one makes him fall back to any pass
// (or any run) instead, so third and long could bring a screen. Every
// category an offensive profile names, or draws among, is in every plan it
// is shipped with.
TEST_F(PlaybookToolTest, TheOffensiveProfilesNameOnlyCategoriesTheirPlansHold) {
  ToolRun r = RunTool();
  ASSERT_EQ(r.status, 0) << r.output;
  SetEditorDataFolder((dir + "/out").c_str());
  ReplaceStockMap("STOCK98.MAP");
  struct Set {
    std::vector<std::string> plans, profiles;
  };
  std::vector<Set> sets = {{{dir + "/out/OFF.PLN"}, {dir + "/out/OFF1.PRF", dir + "/out/OFF2.PRF"}}};
  for (const char* style : {"PA", "PB", "PC", "RA", "RB", "RC"}) {
    Set set;
    const std::string base = dir + "/out/STOCK/OFF" + style;
    for (int n = 1; n <= 6; ++n) set.plans.push_back(base + std::to_string(n) + ".PLN");
    for (int half = 1; half <= 2; ++half) set.profiles.push_back(base + std::to_string(half) + ".PRF");
    sets.push_back(set);
  }
  int named = 0;
  for (const Set& set : sets) {
    for (const std::string& planFile : set.plans) {
      SCOPED_TRACE(planFile);
      GamePlanData plan;
      ASSERT_EQ(ReadPlanFile(planFile.c_str(), plan, 1, 0), 1);
      bool held[16] = {};
      for (int s = 0; s < kRegularSlots; ++s) {
        const PlanSlot& slot = plan.slots[s];
        if (!slot.IsStock() || slot.specialKind()) continue;
        uint8_t type = slot.displayBits();
        if (type == 254 || type == 255) type = slot.typeBits();
        held[CategoryOfPlayType(type)] = true;
      }
      for (const std::string& profileFile : set.profiles) {
        SCOPED_TRACE(profileFile);
        CoachingProfile profile;
        ASSERT_EQ(ReadProfileFile(profileFile.c_str(), profile, 1, nullptr), 1);
        bool reported[16] = {};
        for (int n = 0; n < kSituations; ++n)
          for (int k = 0; k < kChoices; ++k) {
            const uint8_t* e = profile.Situation(n) + 2 * k;
            if ((e[1] & kWeightMask) == 0) continue;
            int first = e[0], count = 1;
            if (e[0] >= kCatRandomRun && e[0] <= kCatRandomShort) {
              static const int kGroup[] = {kCatRunLeft, kCatLongLeft, kCatMediumLeft, kCatShortLeft};
              first = kGroup[e[0] - kCatRandomRun];
              count = 3;
            } else if (e[0] >= kCatFieldGoal) {
              continue;
            }
            for (int c = first; c < first + count; ++c) {
              ++named;
              if (!held[c] && !reported[c]) {
                reported[c] = true;
                ADD_FAILURE() << "situation " << n << " (and maybe others) names category " << c;
              }
            }
          }
      }
    }
  }
  EXPECT_GT(named, 0);
}

// On a pass a run defender's charge goes on into the backfield, as a rush
// or a blitz does (only keying, reading and coverage stay home): fronts
// against the middle and the sides that charged with eight or nine had a
// quarter of the passes against them end as sacks. None of them comes at
// the passer with more than five.
TEST_F(PlaybookToolTest, TheRunFrontsComeAtAPasserWithFiveAtMost) {
  ASSERT_NO_FATAL_FAILURE(BuildStock());
  const StockMap& map = *stock;
  constexpr uint8_t kRunLeft = 22, kRunRight = 24;
  constexpr uint16_t kConservative = 3;
  int fronts = 0;
  for (int n = 0; n < map.count; ++n) {
    const StockRef& ref = map.refs[n];
    if (ref.specialKind || ref.kind < kRunLeft || ref.kind > kRunRight) continue;
    ASSERT_LE((size_t)ref.offset + ref.length, stockData.size());
    Play play;
    StockPlay(ref, play);
    ++fronts;
    int charging = 0;
    for (int i = 0; i < kPlayers; ++i) {
      const LogicCommand* duty = nullptr;
      for (const LogicBox* b = play.chain[i][1]; b && !duty; b = b->next)
        for (int k = 0; k < b->commands.Used() && !duty; ++k) {
          const uint16_t c = b->commands.entries[k].command;
          if (c == kCmdRunDefense || c == kCmdRunRush || c == kCmdKeyOn || c == kCmdPassDefense || c == kCmdPassRush ||
              c == kCmdBlitz || c == kCmdReadLine)
            duty = &b->commands.entries[k];
        }
      if (!duty) continue;
      const bool runCharge = (duty->command == kCmdRunDefense || duty->command == kCmdRunRush) && duty->value1 != kConservative;
      if (runCharge || duty->command == kCmdPassRush || duty->command == kCmdBlitz || duty->command == kCmdReadLine)
        ++charging;
    }
    EXPECT_LE(charging, 5) << ref.Name();
  }
  EXPECT_GE(fronts, 12);
}

// The line of the long, medium and short pass calls reads: on a pass it
// rushes as the pass rush does, on a run it plays along the line. Rushing
// upfield on every snap it met the back, or the quarterback before the
// handoff, behind the line on a quarter of the runs against these calls.
// A prevent that rushes three and spies the passer with the fourth keeps
// its rush.
TEST_F(PlaybookToolTest, ThePassCallsLineReadsTheRun) {
  ASSERT_NO_FATAL_FAILURE(BuildStock());
  const StockMap& map = *stock;
  constexpr uint8_t kLong = 27, kShort = 29;
  auto has = [](const Play& play, int i, uint16_t command) {
    for (const LogicBox* b = play.chain[i][1]; b; b = b->next)
      for (int k = 0; k < b->commands.Used(); ++k)
        if (b->commands.entries[k].command == command) return true;
    return false;
  };
  auto lineman = [](const Play& play, int i) {
    return play.slot[i].positionCode == kPosDE || play.slot[i].positionCode == kPosDT;
  };
  int calls = 0;
  for (int n = 0; n < map.count; ++n) {
    const StockRef& ref = map.refs[n];
    if (ref.specialKind || ref.kind < kLong || ref.kind > kShort) continue;
    ASSERT_LE((size_t)ref.offset + ref.length, stockData.size());
    Play play;
    StockPlay(ref, play);
    bool spy = false;
    for (int i = 0; i < kPlayers; ++i) spy |= lineman(play, i) && has(play, i, kCmdKeyOn);
    if (spy) continue;
    ++calls;
    for (int i = 0; i < kPlayers; ++i) {
      if (!lineman(play, i)) continue;
      const LogicBox* b = play.chain[i][1];
      ASSERT_TRUE(b && b->commands.Used() > 0) << ref.Name();
      EXPECT_EQ(b->commands.entries[0].command, kCmdReadLine) << ref.Name() << ": lineman " << i;
    }
  }
  EXPECT_GE(calls, 20);
}

// The computer aims a field goal from the ball's spot and counts its
// distance from seven yards behind the line: a holder deeper or aside sends
// the kick from the hash marks wide of where it was aimed (a 22-yard try
// from a hash missed two times in five with the holder 8.5 yards deep).
TEST_F(PlaybookToolTest, TheHolderKneelsSevenYardsStraightBehindTheBall) {
  ASSERT_NO_FATAL_FAILURE(BuildStock());
  const StockMap& map = *stock;
  constexpr int kFieldGoalKinds[] = {1, 5, 6};  // the kick and its two fakes
  int kicks = 0;
  for (int n = 0; n < map.count; ++n) {
    const StockRef& ref = map.refs[n];
    if (!(ref.typeBits & 1) || std::find(std::begin(kFieldGoalKinds), std::end(kFieldGoalKinds), (int)ref.specialKind) ==
                                   std::end(kFieldGoalKinds))
      continue;
    Play play;
    StockPlay(ref, play);
    const int holder = SlotOf(play, kPosQB);
    ASSERT_GE(holder, 0) << ref.Name();
    double x, y;
    PlayerSpot(play, holder, &x, &y);
    ++kicks;
    EXPECT_NEAR(x, 0, 10) << ref.Name();
    EXPECT_NEAR(y, -630, 10) << ref.Name();
  }
  EXPECT_EQ(kicks, 3);
}

TEST_F(PlaybookToolTest, AMisfiledPlayFailsTheBuild) {
  // A dive up the middle filed as a run to the left.
  AddSource(
      "play BADDIVE runleft IFORM\n"
      "  include DRIVE\n  include STALK\n  Y: block left\n"
      "  QB: move @0,-1; handoff 0.5,-4.5 HB\n  FB: lead @1,5.5\n"
      "  HB: move 0.5,-5; run inside; move @0.5,5; move @0,10\nend\n");
  ToolRun r = RunTool();
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("extra.play:1: BADDIVE: filed under category 5 but its logic classifies as 6"), std::string::npos)
      << r.output;
}

// The slant to the offence's right, flipped, is a slant to its left. The
// play-type rule counts a man on the middle line to the right, so the flip
// classifies as a run up the middle; filed there it would put a front that
// gives the offence's right away among the fronts that mean to give neither
// side away.
TEST_F(PlaybookToolTest, AMirrorFiledAwayFromItsImageFailsTheBuild) {
  AddSource("play SLANTFLP d-runmid D43 mirror=D43SLNTR\nend\n");
  ToolRun r = RunTool();
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("extra.play:1: a mirror of a d-runright play is filed under d-runmid"), std::string::npos)
      << r.output;
}

TEST_F(PlaybookToolTest, SourceFaultsNameTheirPlace) {
  struct Case {
    const char* source;
    const char* message;
  };
  const Case cases[] = {
      {"play NOLOGIC runmid IFORM\n  include DRIVE\nend\n", "player X has no logic after the snap"},
      {"play BADCMD runmid IFORM\n  X: jump\nend\n", "extra.play:2: unknown command 'jump'"},
      {"play IISO runmid IFORM\n  QB: run\nend\n", "stock name IISO used twice"},
      {"play TOOLONGNAME runmid IFORM\nend\n", "a stock name has 1 to 8 characters"},
      {"play OFFSIDE runmid IFORM\n  X: move 40,0\nend\n", "point off the field"},
  };
  for (const Case& c : cases) {
    AddSource(c.source);
    ToolRun r = RunTool();
    EXPECT_NE(r.status, 0) << c.source;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
}

// A dive from the I formation, complete but for the line under test.
const char* const kDive =
    "  include DRIVE\n  include STALK\n  Y: block left\n"
    "  QB: move @0,-1; handoff 0.5,-4.5 HB\n  FB: lead @1,5.5\n"
    "  HB: move 0.5,-5; run inside; move @0.5,5; move @0,10\nend\n";

TEST_F(PlaybookToolTest, TheFootballLintNamesTheLineOfTheFault) {
  struct Case {
    std::string source;
    const char* message;
  };
  const Case cases[] = {
      // The tight end set back off the line: six men left on it.
      {std::string("play SIXLINE runmid IFORM\n  spot Y 5.4,-2.5\n") + kDive,
       "extra.play:2: SIXLINE: 6 men on the line (7 needed; Y is off it)"},
      // The same by a shift before the snap.
      {std::string("play SIXSHIFT runmid IFORM\n  before Y: move @0,-1\n") + kDive,
       "extra.play:2: SIXSHIFT: 6 men on the line at the snap (7 needed; Y is off it)"},
      // The split end in motion: the flanker, he and three backs behind six.
      {std::string("play FIVEBACK runmid IFORM\n  before X: motion\n") + kDive,
       "extra.play:2: FIVEBACK: 6 men on the line at the snap (7 needed; X is off it)"},
      // The fullback on the quarterback's spot.
      {std::string("play ONESPOT runmid IFORM\n  spot FB 0,-3.2\n") + kDive, "extra.play:2: ONESPOT: FB stands on QB"},
      // The tight end covered by the split end put back on the line.
      {"play COVERED shortmid ACE\n  spot X -18,-1.5\n  include PROTECT\n  Y,X,Z,HB: move @0,8\n"
       "  U: move @0,5; look; move @3,2\n  QB: move @0,-3; pass U Y\nend\n",
       "extra.play:6: COVERED: QB throws to U, who is not an eligible receiver (covered on the line)"},
      {"play TACKLE shortmid ACE\n  include PROTECT\n  Y,X,Z,HB,U: move @0,8\n  QB: move @0,-3; pass LT\nend\n",
       "extra.play:4: TACKLE: QB throws to LT, who is not an eligible receiver (a lineman)"},
      // A twelfth man, and a side of ten.
      {"formation BIG offence\n  X WR -18,-1.5\n  LT T -3.6,-1.5\n  LG G -1.8,-1.5\n  C C 0,-1.5 snapper\n"
       "  RG G 1.8,-1.5\n  RT T 3.6,-1.5\n  Y TE 5.4,-1.5\n  Z WR 15,-2.5\n  QB QB 0,-3 taker\n"
       "  FB FB 0,-5\n  HB HB 0,-7.5\n  H HB 3,-7.5\nend\n",
       "extra.play:13: formation BIG has more than 11 players"},
      {"formation SMALL defence\n  A DE -4,1\n  B DT -2,1\n  C DT 2,1\n  D DE 4,1\n  E LB -5,4\n  F LB 0,4\n"
       "  G LB 5,4\n  H CB -15,6\n  I CB 15,6\n  J S 0,12\nend\n",
       "extra.play:12: formation SMALL has 10 players, not 11"},
  };
  for (const Case& c : cases) {
    AddSource(c.source);
    ToolRun r = RunTool();
    EXPECT_NE(r.status, 0) << c.source;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.message << "\n" << r.output;
  }
}

TEST_F(PlaybookToolTest, ALegalShiftAndMotionPass) {
  // The tight end slides out along the line, the flanker goes in motion:
  // seven stay on the line, and the moving flanker is a back.
  AddSource(std::string("play LEGALSH runmid IFORM\n  before Y: move @2,0\n  before Z: motion\n") + kDive);
  ToolRun r = RunTool();
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("LEGALSH"), std::string::npos) << r.output;
}

}  // namespace
