// The module's screens from the shipped requester files: the scoreboard
// shows each game's score as it is written, the overtime mark only for a
// game of five periods, the winner's field lit.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "frame/frame_testutil.h"
#include "frame/screens.h"
#include "hurryup.h"
#include "ui/gadgets.h"

namespace hurryup {
namespace {

class HurryupScoreboard : public frontendtest::FrontEnd {
 protected:
  void TearDown() override {
    ForgetScreens();
    frontendtest::FrontEnd::TearDown();
  }
};

CGadget* boardGadget(int16_t number) {
  CRequester* board = GetHeadRequester() ? GetHeadRequester()->findRequester(kScoreboard) : nullptr;
  return board ? board->findAnyGadget(number) : nullptr;
}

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
    for (int16_t n : {r.homeTeam, r.roadTeam, r.homeScore, r.roadScore, r.overtime})
      ASSERT_NE(boardGadget(n), nullptr) << "row " << row << " gadget " << n;
    EXPECT_TRUE(boardGadget(r.overtime)->isHidden()) << row;
    EXPECT_TRUE(boardGadget(r.homeScore)->isHidden()) << row;
    EXPECT_TRUE(boardGadget(r.roadScore)->isHidden()) << row;
    EXPECT_FALSE(boardGadget(r.homeTeam)->isHidden()) << row;
  }
  auto game = std::make_unique<fastsim::FastGame>();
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
  EXPECT_TRUE(boardGadget(ScoreboardRow(13).overtime)->isHidden());
  State = Module{};
}

}  // namespace
}  // namespace hurryup
