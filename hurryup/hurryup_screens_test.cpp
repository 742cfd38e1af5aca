// The module's screens from the shipped requester files: the scoreboard
// shows each game's score as it is written, the overtime mark only for a
// game of five periods, the winner's field lit.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "frontframe/frame_testutil.h"
#include "frontframe/screens.h"
#include "hurryup.h"
#include "league/league.h"
#include "league/logo_cells.h"
#include "league/team.h"
#include "frontframe/help.h"
#include "ui/voz.h"
#include "ui/gadgets.h"

namespace hurryup {
namespace {

// Drives the scoreboard and matchup screens through the module's own calls and reads the result
// back from the gadgets. Each test opens the requester files, builds the screens, fills the
// module-wide State with a row or a league, calls ShowResult or ShowHelmets, and then looks
// gadgets up by number under the head requester. State outlives a test, so both tests put it back
// to Module{} at their end.
class HurryupScoreboard : public frontendtest::FrontEnd {
 protected:
  void TearDown() override {
    // The screens are forgotten while the front end still stands; the base teardown comes after.
    ForgetScreens();
    frontendtest::FrontEnd::TearDown();
  }
};

// The path is walked anew on each call, and a missing requester, board or gadget gives null, so a
// test can assert on it.
CGadget* boardGadget(int16_t number) {
  CRequester* board = GetHeadRequester() ? GetHeadRequester()->findRequester(kScoreboard) : nullptr;
  return board ? board->findAnyGadget(number) : nullptr;
}

// A missing gadget, one of another kind and a null text all read as the empty string. The cast is
// made only once isBool has confirmed the kind.
std::string textOf(int16_t number) {
  CGadget* g = boardGadget(number);
  const char* t = g && g->isBool() ? static_cast<CBoolGadget*>(g)->text() : nullptr;
  return t ? t : "";
}

std::string cellOf(int16_t number) {
  CGadget* g = boardGadget(number);
  return g && g->getBitmap(0) ? g->getBitmap(0)->GetCellName() : "";
}

TEST_F(HurryupScoreboard, TheScoreboardShowsEachGameAsItIsWritten) {
  OpenRequesterFiles();
  BuildScreens();
  for (int row = 0; row < kScoreboardRows; ++row) {
    const RowGadgets r = ScoreboardRow(row);
    // A missing gadget stops the test here, since the checks below use the pointers without
    // testing them.
    for (int16_t n : {r.homeTeam, r.roadTeam, r.homeScore, r.roadScore, r.overtime})
      ASSERT_NE(boardGadget(n), nullptr) << "row " << row << " gadget " << n;
    EXPECT_TRUE(boardGadget(r.overtime)->isHidden()) << row;
    EXPECT_TRUE(boardGadget(r.homeScore)->isHidden()) << row;
    EXPECT_TRUE(boardGadget(r.roadScore)->isHidden()) << row;
    EXPECT_FALSE(boardGadget(r.homeTeam)->isHidden()) << row;
  }
  auto game = std::make_unique<fastsim::FastGame>();
  // Row 0 is 20 to 17 with three points in the fifth period, row 1 is 10 to 17 in four periods,
  // and row 14 is 0 to 6, won in the fifth.
  struct Case {
    int row;
    uint8_t home[5], road[5];
    int periods;
    bool homeWins;
  } cases[] = {
      {0, {7, 3, 0, 7, 3}, {0, 7, 10, 0, 0}, 5, true},
      {1, {0, 3, 7, 0, 0}, {7, 0, 3, 7, 0}, 4, false},
      {14, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 6}, 5, false},
  };
  for (const Case& c : cases) {
    // All five bytes are overwritten, so no points of the case before stay in the sum.
    std::memcpy(game->team[0].periods, c.home, 5);
    std::memcpy(game->team[1].periods, c.road, 5);
    State.row = c.row;
    ShowResult(*game, c.periods);
    const RowGadgets r = ScoreboardRow(c.row);
    EXPECT_EQ(boardGadget(r.overtime)->isHidden(), c.periods == 4) << c.row;
    EXPECT_FALSE(boardGadget(r.homeScore)->isHidden());
    EXPECT_FALSE(boardGadget(r.roadScore)->isHidden());
    const int home = fastsim::teamScore(game->team[0]), road = fastsim::teamScore(game->team[1]);
    EXPECT_EQ(textOf(r.homeScore), std::to_string(home)) << c.row;
    EXPECT_EQ(textOf(r.roadScore), std::to_string(road)) << c.row;
    EXPECT_EQ(cellOf(r.homeScore), c.homeWins ? "SCOREH" : "SCOREN") << c.row;
    EXPECT_EQ(cellOf(r.roadScore), c.homeWins ? "SCOREN" : "SCOREH") << c.row;
    EXPECT_EQ(boardGadget(r.homeScore)->getFont(), 1);
  }
  // A game past the fifteenth row shows on none.
  State.row = kScoreboardRows;
  ShowResult(*game, 5);
  // No case above wrote to row 13, so a mark showing here could only come from the row past the
  // end.
  EXPECT_TRUE(boardGadget(ScoreboardRow(13).overtime)->isHidden());
  State = Module{};
}

CBOABitmap* helmet(int16_t number) {
  CRequester* m = GetHeadRequester() ? GetHeadRequester()->findRequester(kMatchup) : nullptr;
  CGadget* g = m ? m->findAnyGadget(number) : nullptr;
  return g ? g->getBitmap(0) : nullptr;
}

// Whether the gadget shows cell n of the archive.
bool showsCell(int16_t number, const char* archive, int n) {
  CBOABitmap* b = helmet(number);
  if (!b || !b->GetCellPtr()) return false;
  CBOAFile file;
  if (!file.open(archive)) return false;
  VOZ_CELL* c = file.LoadCellNum(n, 0);
  VOZ_CELL* shown = b->GetCellPtr();
  // Sizes are compared first, so that width times height bytes exist in both cells before memcmp
  // reads them. The palette is left out of the comparison, which lets the generic helmet match its
  // archive cell even after its colours were changed.
  const bool same = c && c->width == shown->width && c->height == shown->height &&
                    std::memcmp(VozCellPixels(c), VozCellPixels(shown), (size_t)c->width * c->height) == 0;
  VozFreeCell(c);
  file.close();
  return same;
}

// Unlike helmet, this tests no pointer: the screens must have been built.
bool helmetShown(int16_t number) {
  CRequester* m = GetHeadRequester()->findRequester(kMatchup);
  return !m->findAnyGadget(number)->isHidden();
}

TEST_F(HurryupScoreboard, HelmetsOfTheClubsOrTheGenericOneInTheirColours) {
  copyLeagues();
  // The pools are made before the League is constructed and destroyed after it is deleted.
  League::CreatePools();
  OpenRequesterFiles();
  BuildScreens();
  EXPECT_FALSE(helmetShown(kHomeHelmet));
  EXPECT_FALSE(helmetShown(kRoadHelmet));
  State.league = new League(dir_.c_str(), "_DEFAULT", 1);
  ASSERT_NE(State.league->GetBuiltInTeams(), 0) << "the shipped league's teams are as shipped";
  Team* home = State.league->GetTeam(3);
  Team* road = State.league->GetTeam(8);
  ASSERT_TRUE(home && road);
  ShowHelmets(home, road);
  ASSERT_NE(LogoCellNumber(home->GetLogo()), LogoCellNumber(road->GetLogo()));
  EXPECT_TRUE(showsCell(kHomeHelmet, "HELMFS0", LogoCellNumber(home->GetLogo())));
  EXPECT_TRUE(showsCell(kRoadHelmet, "HELMFS1", LogoCellNumber(road->GetLogo())));
  EXPECT_FALSE(showsCell(kHomeHelmet, "HELMFS0", logocells::kGenericCell));
  EXPECT_TRUE(helmetShown(kHomeHelmet));
  EXPECT_TRUE(helmetShown(kRoadHelmet));

  // An edited league: the generic helmet, its ranges ramped in the clubs'
  // colours 0, 6, 2 and 6.
  State.league->SetBuiltInTeams(0);
  ShowHelmets(home, road);
  for (int side = 0; side < 2; ++side) {
    CBOABitmap* b = helmet(side ? kRoadHelmet : kHomeHelmet);
    EXPECT_TRUE(showsCell(side ? kRoadHelmet : kHomeHelmet, side ? "HELMFS1" : "HELMFS0", logocells::kGenericCell));
    const VOZ_RGB* pal = b->GetPaletteEntries();
    ASSERT_NE(pal, nullptr);
    Team* team = side ? road : home;
    for (const logocells::ColourRamp& ramp : logocells::kMatchupHelmetRamps[side]) {
      uint8_t colour[3];
      team->GetColor(ramp.colour, colour);
      // Both ends belong to the ramp, hence the 1: entries 10 to 13 would be four.
      const int n = ramp.last - ramp.first + 1;
      for (int i = 0; i < n; ++i) {
        const logocells::RampRgb e = logocells::RampEntry(colour, i, n);
        EXPECT_EQ(pal[ramp.first + i].r, e.r) << side << " entry " << ramp.first + i;
        EXPECT_EQ(pal[ramp.first + i].g, e.g) << side << " entry " << ramp.first + i;
        EXPECT_EQ(pal[ramp.first + i].b, e.b) << side << " entry " << ramp.first + i;
      }
    }
  }
  CloseHelmetArchives();
  // The test made this League with new, so it deletes it before the reset of State drops the
  // pointer.
  delete State.league;
  State = Module{};
  League::DestroyPools();
}

}  // namespace
}  // namespace hurryup
