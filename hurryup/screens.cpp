// The module's screens: the frame (602) with its title, the league's name
// and the way on or out; the match-up of the game being decided (615);
// the week's scoreboard as it fills (616); the question before
// cancelling (603).
#include <cstdio>

#include "frontframe/frame.h"
#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "hurryup.h"
#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "league/team.h"
#include "ui/fx.h"
#include "ui/requester.h"

namespace hurryup {

namespace {

constexpr int16_t kCityFont = 1, kScoreFont = 1, kNicknameFont = 2, kLeagueNameFont = 8;

CRequester* frameScreen;
CRequester* matchup;
CRequester* scoreboard;
CRequester* question;

CGadget* gadget(CRequester* r, int16_t number) { return r ? r->findAnyGadget(number) : nullptr; }

void setText(CGadget* g, const char* text, int16_t font) {
  if (!g) return;
  g->setFont(font);
  g->setString(text);
}

void zoomOpen(CRequester* r, POINT from) {
  if (!r) return;
  r->Hide();
  DrawAllRequesters(nullptr, 1);
  CFX::prepareBkgnd(2, nullptr);
  ZoomOpenRequester(r, from.x, from.y, 2);
  r->Show(1);
  DrawAllRequesters(nullptr, 1);
}

POINT cancelCentre() {
  POINT c{320, 240};
  if (CGadget* g = gadget(frameScreen, kCancel)) c = g->getWindowCenter();
  return c;
}

void closeQuestion() {
  if (!question) return;
  const POINT c = cancelCentre();
  question->Hide();
  ZoomCloseRequester(question, c.x, c.y, 2);
  DrawAllRequesters(nullptr, 1);
}

void leave(int exitCode) {
  CloseHelmetArchives();
  State.exitCode = exitCode;
  NoteLeaving();
  PostMessageA(hwndApp, WM_QX_MODULE_EXIT, 0, 0);
}

}  // namespace

RowGadgets ScoreboardRow(int row) {
  RowGadgets g;
  g.homeTeam = (int16_t)(49 + row);
  g.roadTeam = (int16_t)(row < 10 ? 9 + row : 11 + row);
  g.homeScore = (int16_t)(147 + row);
  g.roadScore = (int16_t)(row == 0 ? 79 : 132 + row);
  g.overtime = (int16_t)(78 - row);
  return g;
}

void BuildScreens() {
  frameScreen = LoadRequester(kLoadScreen, kFrameScreen, nullptr, nullptr, nullptr);
  SetScreenHandler(FrameHandler);
  question = nullptr;
  if (CGadget* g = gadget(frameScreen, kTitleGraphic)) g->Hide();
  if (CGadget* g = gadget(frameScreen, kContinue)) g->Enable(0, 0);
  DrawAllRequesters(nullptr, 1);
  SlideInGadget(gadget(frameScreen, kTitleGraphic), 1);

  matchup = OpenPopupRequester(kMatchup);
  scoreboard = OpenPopupRequester(kScoreboard);
  for (int row = 0; row < kScoreboardRows; ++row) {
    const RowGadgets r = ScoreboardRow(row);
    for (int16_t n : {r.overtime, r.homeScore, r.roadScore})
      if (CGadget* g = gadget(scoreboard, n)) g->Hide();
  }
  for (int16_t n : {kHomeHelmet, kRoadHelmet})
    if (CGadget* g = gadget(matchup, n)) g->Hide();
  scoreboard->Hide();
  zoomOpen(matchup, POINT{320, 240});
  zoomOpen(scoreboard, POINT{320, 240});
  fSWCursorOn = 0;
  // A press made before the screen was up was aimed at the screen before
  // (the second click of a double click on the week screen's Fast lands
  // where Cancel is): it is dropped, not taken as Cancel.
  MSG pending;
  while (PeekMessageA(&pending, nullptr, WM_LBUTTONDOWN, WM_RBUTTONDBLCLK, PM_REMOVE)) {
  }
}

void ShowLeagueName(const char* name) { setText(gadget(frameScreen, kLeagueName), name, kLeagueNameFont); }

void ShowWeekTitle(const std::string& title, int font) {
  setText(gadget(matchup, kWeekTitle), title.c_str(), (int16_t)font);
  DrawAllRequesters(nullptr, 1);
}

void ShowMatchup(Team* home, Team* road, int row) {
  ShowHelmets(home, road);
  if (row < kScoreboardRows) {
    const RowGadgets r = ScoreboardRow(row);
    setText(gadget(scoreboard, r.homeTeam), home->GetCity(), kCityFont);
    setText(gadget(scoreboard, r.roadTeam), road->GetCity(), kCityFont);
  }
  const int16_t nicknames[2] = {kHomeNickname, kRoadNickname};
  Team* teams[2] = {home, road};
  for (int s = 0; s < 2; ++s) {
    CGadget* g = gadget(matchup, nicknames[s]);
    setText(g, teams[s]->GetNickname(), kNicknameFont);
    FitGadgetTextFont(g);
  }
  // Only the helmets, the nicknames and the row's cities change: they alone
  // are drawn again. The helmets' pictures bring their own colours, which
  // a whole draw takes after drawing (the away side's, then the home
  // side's): so they are taken here.
  CRequester::selectPalette(1);
  for (int16_t n : {kRoadHelmet, kHomeHelmet})
    if (CGadget* g = gadget(matchup, n)) {
      // The new helmet goes over the popup's background, not the old one.
      g->Invalidate();
      CRequester::setPaletteEntries(g->getBitmap(0));
    }
  CRequester::selectPalette(0);
  UpdateAllRequesters(nullptr, 1);
}

void ShowResult(const fastsim::FastGame& game, int periods) {
  if (State.row >= kScoreboardRows || !scoreboard) return;
  const RowGadgets r = ScoreboardRow(State.row);
  if (periods == 5)
    if (CGadget* g = gadget(scoreboard, r.overtime)) g->Show(1);
  const int home = fastsim::teamScore(game.team[0]), road = fastsim::teamScore(game.team[1]);
  const int16_t fields[2] = {r.homeScore, r.roadScore};
  const int scores[2] = {home, road};
  for (int s = 0; s < 2; ++s) {
    CGadget* g = gadget(scoreboard, fields[s]);
    if (!g) continue;
    char text[8];
    std::snprintf(text, sizeof text, "%d", scores[s]);
    setText(g, text, kScoreFont);
    // The winner's field lights up.
    if (scores[s] > scores[1 - s]) g->swapBitmaps(0, 1);
    g->Show(1);
  }
  // Only the row's fields change, and no colours: they alone are drawn
  // again, not the whole screen for each game.
  UpdateAllRequesters(nullptr, 1);
}

void EnableContinue() {
  if (CGadget* g = gadget(frameScreen, kContinue)) g->Enable(1, 0);
  fSWCursorOn = 1;
  DrawAllRequesters(nullptr, 1);
}

bool PressesWaitingContinue(int x, int y) {
  CGadget* g = gadget(frameScreen, kContinue);
  if (!g || !g->isDisabled() || g->isHidden()) return false;
  if (question && !question->isHidden()) return false;
  RECT r;
  g->getWindowRect(&r);
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void FrameHandler(int16_t number) {
  switch (number) {
    case kContinue:
      leave(kExitContinue);
      break;
    case kCancel: {
      question = OpenPopupWithFlag8(kCancelQuestion);
      question->setHandleFunc(CancelQuestionHandler);
      zoomOpen(question, cancelCentre());
      break;
    }
    default:
      break;
  }
}

void CancelQuestionHandler(int16_t number) {
  switch (number) {
    case kYes:
      CloseHelmetArchives();
      closeQuestion();
      GlueApp.SetExitFlag(kCancelledFlag);
      leave(kExitCancel);
      break;
    case kNo:
      closeQuestion();
      break;
    default:
      break;
  }
}

void ForgetScreens() { frameScreen = matchup = scoreboard = question = nullptr; }

}  // namespace hurryup
