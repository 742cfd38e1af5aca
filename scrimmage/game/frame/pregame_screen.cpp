#include "pregame_screen.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "frontframe/screens.h"
#include "frontframe/stadium_art.h"
#include "game_flow.h"
#include "team_panels.h"
#include "vosk/host/host.h"
#include "scrimmage/sim/game_in.h"
#include "scrimmage/base/frame/timers.h"
#include "twoplayer/multiplayer.h"
#include "ui/requester.h"
#include "win.h"

namespace {

// Gadgets of the screen; team 1 (the home side, game.in's first) on the
// right.
constexpr int16_t kStadiumSlide = 1, kStadiumText = 2, kLinkSlide = 3, kLinkText = 4, kLinkFont = 14;
constexpr int16_t kWeatherLabel = 7, kWeatherText = 8;
constexpr int16_t kNames[2] = {9, 12}, kCities[2] = {10, 13}, kRecords[2] = {11, 14}, kHelmets[2] = {15, 16};
constexpr int16_t kNameFont = 2, kCityFont = 5;

void setText(CRequester* r, int16_t number, const std::string& text, int16_t font) {
  CGadget* g = r->findAnyGadget(number);
  if (!g) return;
  if (font >= 0) g->setFont(font);
  g->setString(text.c_str());
}

void hide(CRequester* r, int16_t number) {
  if (CGadget* g = r->findAnyGadget(number)) g->Hide();
}

std::string upper(std::string s) {
  for (char& c : s) c = (char)std::toupper((unsigned char)c);
  return s;
}

}  // namespace

std::string RecordText(int wins, int losses, int ties) {
  char text[32];
  if (wins == -1)
    return "0-0";
  if (ties > 0)
    std::snprintf(text, sizeof text, "%d-%d-%d", wins, losses, ties);
  else
    std::snprintf(text, sizeof text, "%d-%d", wins, losses);
  return text;
}

CRequester* ShowPreGameScreen(const sim::GameIn& in) {
  const sim::GameSetup& s = in.setup;
  if (s.Practice() || s.mode == sim::kModeHighlights) return nullptr;
  fSWCursorOn = 0;
  // The stadium the front end showed behind it (its first without a
  // stadium block).
  const char* stadium =
      in.haveStd ? LoadingScreenArchive(in.stadium.stadiumValue, in.stadium.homeLogo) : LoadingScreenArchive(0, 0);
  CRequester* r = LoadRequester(kLoadScreen, kPreGameScreen, nullptr, nullptr, stadium);
  if (!r) return nullptr;
  hide(r, kStadiumSlide);
  hide(r, kLinkSlide);
  // Team 1 is the first side of the helmet panels.
  for (int t = 0; t < 2; ++t)
    if (!ShowTeamHelmet(r->findAnyGadget(kHelmets[t]), HelmetCell(in, t), 1 - t, HelmetColours(in.look[t])))
      hide(r, kHelmets[t]);
  if (in.haveStd && !in.stadium.trophy.empty())
    setText(r, kWeatherText, in.stadium.trophy, -1);
  else
    hide(r, kWeatherLabel);
  for (int t = 0; t < 2; ++t) {
    setText(r, kNames[t], upper(s.team[t].name), kNameFont);
    setText(r, kCities[t], in.city[t], kCityFont);
    std::string record = "0-0";
    if (in.haveStd) {
      const handoff::StdBlock& st = in.stadium;
      // The block's words are unsigned: a team without a record carries -1.
      record = t == 1 ? RecordText((int16_t)st.homeWins, st.homeLosses, st.homeTies)
                      : RecordText((int16_t)st.roadWins, st.roadLosses, st.roadTies);
    }
    setText(r, kRecords[t], record, -1);
  }
  DrawAllRequesters(nullptr, 1);
  // A two-player game has a stadium panel of its own.
  const bool linked = AMultiPlayer.IsActive() != 0;
  const std::string name = in.haveStd ? in.stadium.stadiumName : std::string();
  if (linked) {
    // Gadget 2 lies over the same place: out of the way.
    hide(r, kStadiumText);
    setText(r, kLinkText, name, kLinkFont);
    SlideInGadget(r->findAnyGadget(kLinkSlide), 1);
  } else {
    setText(r, kStadiumText, name, -1);
    SlideInGadget(r->findAnyGadget(kStadiumSlide), 1);
  }
  DrawAllRequesters(nullptr, 1);
  return r;
}

void WaitSince(uint32_t start, uint32_t ms) {
  // In short sleeps with a look at the message queue between them, taking
  // nothing from it: the window keeps showing the screen and stays
  // answerable while the program waits.
  constexpr uint32_t kStepMs = 50;
  for (uint32_t passed; (passed = GetTickCount() - start) < ms;) {
    MSG m;
    PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
    SleepUntil(GetTickCount() + std::min(kStepMs, ms - passed));
  }
}
