// The pre-game screen's texts, and the screen itself over the stadium the
// front end showed.
#include "pregame_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scrimmage/base/frame/archive.h"
#include "scrimmage/base/frame/files.h"
#include "frontframe/screens.h"
#include "headless.h"
#include "vosk/host/host.h"
#include "league/handoff_layout.h"
#include "scrimmage/sim/box_check.h"
#include "scrimmage/sim/game_in.h"
#include "shipped_folder.h"
#include "team_panels.h"
#include "tests/golden/golden.h"
#include "twoplayer/multiplayer.h"
#include "ui/gadgets.h"
#include "ui/requester.h"

namespace {

TEST(PreGameScreen, RecordTexts) {
  struct Case {
    int wins, losses, ties;
    const char* text;
  } cases[] = {{0, 0, 0, "0-0"}, {7, 2, 0, "7-2"}, {7, 2, 1, "7-2-1"}, {0, 0, 3, "0-0-3"}, {16, 0, 0, "16-0"},
               {-1, 0, 0, "0-0"}};
  for (const Case& c : cases) EXPECT_EQ(RecordText(c.wins, c.losses, c.ties), c.text);
}

class PreGame : public shipped::ShippedFolder {
 protected:
  void SetUp() override {
    ShippedFolder::SetUp();
    // Not an archive or disc an earlier test of this program left open.
    InitDataDisc();
    ReleaseSharedArchive();
  }
  // An exhibition of two clubs at the Ironworks Field from game.in, and the
  // screen's files open.
  void openWithGame(sim::GameIn* in) {
    ASSERT_TRUE(sim::WriteOneGameIn("game.in", {"ROSTA97", 3}, {"ROSTA97", 7}, 0, nullptr));
    std::string error;
    ASSERT_TRUE(sim::ReadGameIn("game.in", in, &error)) << error;
    in->setup.mode = sim::kModeExhibition;
    in->haveStd = true;
    in->stadium.stadiumValue = 3;
    in->stadium.stadiumName = "Ironworks Field";
    sModule = 3;
    golden::OpenTestScreen();
    OpenRequesterFiles();
  }
  void closeScreen() {
    CloseHelmetArchives();
    CloseRequesterFiles();
    sModule = 1;
  }
};

TEST_F(PreGame, TheScreenShowsBothClubsOverTheirStadium) {
  sim::GameIn in;
  openWithGame(&in);
  if (HasFatalFailure()) return;
  in.stadium.trophy = "Clear, 65 degrees";
  in.stadium.homeWins = 2;
  in.stadium.homeLosses = 1;
  CRequester* r = ShowPreGameScreen(in);
  ASSERT_NE(r, nullptr);
  for (int16_t n : {2, 8, 9, 10, 11, 12, 13, 14, 15, 16}) {
    SCOPED_TRACE(n);
    CGadget* g = r->findAnyGadget(n);
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->isHidden());
  }
  EXPECT_TRUE(golden::PresentedFrameMatches("pregame_two_clubs"));
  closeScreen();
}

// An exhibition club without a record comes with its wins as 0xFFFF.
TEST_F(PreGame, AClubWithoutARecordShowsNoneAndNot65535) {
  sim::GameIn in;
  openWithGame(&in);
  if (HasFatalFailure()) return;
  in.stadium.homeWins = 0xFFFF;
  in.stadium.roadWins = 4;
  in.stadium.roadLosses = 3;
  CRequester* r = ShowPreGameScreen(in);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(static_cast<CBoolGadget*>(r->findAnyGadget(14))->text(), std::string("0-0"));
  EXPECT_EQ(static_cast<CBoolGadget*>(r->findAnyGadget(11))->text(), std::string("4-3"));
  closeScreen();
}

// Two linked machines show the stadium on the panel of their own.
TEST_F(PreGame, ALinkedGameSlidesInItsOwnStadiumPanel) {
  sim::GameIn in;
  openWithGame(&in);
  if (HasFatalFailure()) return;
  AMultiPlayer.SetStatus(4);
  CRequester* r = ShowPreGameScreen(in);
  AMultiPlayer.SetStatus(0);
  ASSERT_NE(r, nullptr);
  CGadget* own = r->findAnyGadget(1);
  CGadget* linked = r->findAnyGadget(3);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(linked, nullptr);
  EXPECT_TRUE(own->isHidden());
  EXPECT_FALSE(linked->isHidden());
  // The stadium's name on the panel's own line, the other one out of its way.
  ASSERT_NE(r->findAnyGadget(2), nullptr);
  EXPECT_TRUE(r->findAnyGadget(2)->isHidden());
  ASSERT_NE(r->findAnyGadget(4), nullptr);
  EXPECT_FALSE(r->findAnyGadget(4)->isHidden());
  EXPECT_TRUE(golden::PresentedFrameMatches("pregame_linked"));
  closeScreen();
}

// The screen's wait lets the window live: what the script does meanwhile
// (here a frame taken) happens at its time, and a message waiting in the
// queue stays there for the game's own loop.
TEST_F(PreGame, TheWaitKeepsTheWindowAliveAndItsMessagesQueued) {
  golden::OpenTestScreen();
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
  const std::string shot = file("during.png");
  platform::headless::addScriptLine(std::to_string(platform::headless::nowMillis() + 200) + " shot " + shot);
  PostMessageA(hwndApp, WM_USER + 77, 6, 0);
  const uint32_t start = GetTickCount();
  WaitSince(start, 500);
  EXPECT_GE(GetTickCount() - start, 500u);
  EXPECT_LT(GetTickCount() - start, 600u);
  EXPECT_TRUE(std::filesystem::exists(shot)) << "taken during the wait";
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, (UINT)(WM_USER + 77));
  EXPECT_EQ(m.wParam, 6u);
}

}  // namespace
