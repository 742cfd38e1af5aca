// The play-calling screen's test game: two clubs of the shipped league set
// by hand in a working folder, the module's frame with the screen on its
// play-calling hook, and helpers that read what the screen drew.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "scrimmage/base/frame/controls.h"
#include "frame_services.h"
#include "kit_test_support.h"
#include "playsel_screen.h"
#include "scrimmage/base/frame/shapes.h"
#include "tt_script.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/play_ref.h"
#include "tests/shipped/shipped_copy.h"

namespace kittest {

// The module's frame with the screen on its play-calling hook.
class ScreenFrame : public GameFrameServices {
 public:
  void PlayCallingScreen(int32_t listType) override {
    game->select.screenResult = RunPlayCallingScreen(*game, listType);
  }
  sim::GameDriver* game = nullptr;
};

class PlaySelScreenTest : public KitScreen {
 protected:
  void SetUp() override {
    KitScreen::SetUp();
    namespace fs = std::filesystem;
    for (auto& e : fs::directory_iterator(RIDGEBACK_RUN_DIR)) {
      const std::string n = e.path().filename().string();
      if (e.is_regular_file() && shipped::IsShippedFile(n)) fs::copy_file(e.path(), dir_ + "/" + n);
    }
    const std::string stock = std::string(RIDGEBACK_RUN_DIR) + "/STOCK";
    if (fs::is_directory(stock)) fs::copy(stock, dir_ + "/STOCK", fs::copy_options::recursive);
    std::snprintf(szRunDir, sizeof szRunDir, "%s/", dir_.c_str());
    fieldBackdrop();
    driver_ = std::make_unique<sim::GameDriver>(frame_, presentation_);
    sim::GameSetup setup;
    setup.mode = sim::kModeExhibition;
    for (int t = 0; t < 2; ++t) {
      std::strcpy(setup.team[t].leagueName, "ROSTA97");
      setup.team[t].teamId = (uint8_t)(t + 1);
      setup.team[t].playCalling = sim::kLevelStandard;
    }
    std::strcpy(setup.team[0].name, "Sharks");
    std::strcpy(setup.team[1].name, "Rangers");
    setup.weather.windDirection = 2;
    setup.weather.windSpeed = 12;
    std::string error;
    ASSERT_TRUE(g().StartGame(setup, &error)) << error;
    sim::ClearPlanSlots(g());
    sim::DrawStockChoices(g());
    sim::LoadCoachingData(g());
    g().stats.EnsureStatBuffers();
    sim::GameSituation& s = g().situation;
    s.quarter = 1;
    s.gameClock.Set(700);
    s.gameClock.Run();
    s.playClock.Set(40);
    s.playClock.Run();
    s.offence = 0;
    s.defence = 1;
    s.Team(0).direction = 1;
    s.Team(1).direction = 0;
    s.Team(0).timeouts = s.Team(1).timeouts = 3;
    s.ballSpot = -900;
    s.seriesStart = -900;
    s.down = 1;
    s.playKind = sim::kPlayScrimmage;
    s.Team(0).points[0] = 7;
    s.Team(0).total = 7;
    s.Team(1).points[0] = 3;
    s.Team(1).points[1] = 10;
    s.Team(1).total = 13;
    frame_.Attach(g());
    frame_.game = &g();
    ShowGame(&g());
    SetSideController(0, kControllerKeyboard1);
    SetSideController(1, kControllerComputer);
  }
  void TearDown() override {
    ClosePlaySelScreen(false);
    PlaySel() = PlaySelScreen{};
    ShowGame(nullptr);
    driver_.reset();
    KitScreen::TearDown();
  }
  sim::GameDriver& g() { return *driver_; }

  // The call's own first steps, as SelectPlays takes them, then the screen
  // opened and drawn.
  void openAndDraw(int32_t listType) {
    g().call.listType = listType == sim::kListRegular ? sim::kListDown : listType;
    if (listType == sim::kListRegular && g().situation.down == 3) listType = sim::kListDown;
    for (int t = 0; t < 2; ++t) {
      g().calls[t].computerCall = (int16_t)sim::ComputerChoice(g(), t);
      g().select.situationIndex[t] = (int16_t)sim::SituationIndex(g(), t, false);
    }
    OpenPlaySelScreen(g(), true);
    DrawPlaySelScreen(listType);
    // The wind sock's first step, as the loop's first pass takes it.
    UpdateWindDisplay(false);
  }
  // The region's rectangle on the screen: of a team's panel, of the
  // scoreboard.
  BoxRegion rect(int team, int n) { return rectOf(PlaySel().layouts.panel[team].get(), n); }
  BoxRegion boardRect(int n) { return rectOf(PlaySel().layouts.board.get(), n); }
  BoxRegion rectOf(BoxLayout* layout, int n) {
    BoxSelectRegion(layout, n);
    BoxRegion r;
    r.x = CurrentRegion.x;
    r.y = CurrentRegion.y;
    r.width = CurrentRegion.width;
    r.height = CurrentRegion.height;
    return r;
  }
  std::vector<uint8_t> crop(const BoxRegion& r) const {
    std::vector<uint8_t> out;
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x) out.push_back(vm_buffptr[y * 640 + x]);
    return out;
  }
  // The small digits drawn as DrawShapeNumber draws them, on its fill.
  std::vector<uint8_t> digitsAt(const BoxRegion& r, std::initializer_list<int> shapes, int step) {
    std::vector<uint8_t> saved(vm_buffptr, vm_buffptr + 640 * 480);
    for (int y = r.y; y < r.y + r.height; ++y) std::memset(vm_buffptr + y * 640 + r.x, UIColour(1), (size_t)r.width);
    vm_clip = 1;
    vm_lclip = r.x, vm_tclip = r.y, vm_rclip = r.x + r.width - 1, vm_bclip = r.y + r.height - 1;
    int x = r.x;
    for (int s : shapes) {
      const ShapeCell* c = PlaySel().shapes->cell(s);
      DrawShape(c, x, r.y, 0, c->width, c->height);
      x += step;
    }
    vm_clip = 0;
    std::vector<uint8_t> out = crop(r);
    std::memcpy(vm_buffptr, saved.data(), saved.size());
    return out;
  }

  ScreenFrame frame_;
  sim::HeadlessPresentationServices presentation_;
  std::unique_ptr<sim::GameDriver> driver_;
};

}  // namespace kittest
