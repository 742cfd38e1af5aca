/*
 * Draws the state of a running game into one requester and keeps it current. The file's single
 * Display holds the requester, the effect timers and the team and quarter last drawn; opening
 * builds it, the drawing functions read the game driver and change gadgets, and closing deletes
 * the timers and resets it. The last team and quarter let a redraw tell a change from a repeat, so
 * lights and full redraws are not started again on each call. While no requester is loaded the
 * drawing functions return early, and SituationLine needs none at all.
 */
#include "unattended_display.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontframe/screens.h"
#include "scrimmage/sim/game_driver.h"
#include "ui/fx.h"
#include "ui/requester.h"

using namespace simdisplay;

// The in-game kit's interface art (requester_kit.h, whose region kinds share
// names with the front end's).
void LoadRequesterArt(int set);
void UnloadRequesterArt();

namespace {

// The timers belong to this struct's user: CloseSimulationDisplay deletes them before it resets
// the struct, since there is no destructor to do it.
struct Display {
  CRequester* screen = nullptr;
  // 0, 1: the possession animations of team 0 and team 1; 2-6 the quarter
  // lights of the first to the fourth quarter and overtime.
  CFXTimer* timers[kEffectTimers] = {};
  int lastOffence = -1;
  int lastQuarter = -1;
};
Display display;

// Null both without a display and for an unknown number; the helpers below skip a null gadget, so
// their callers need not check.
CGadget* gadget(int16_t number) { return display.screen ? display.screen->findAnyGadget(number) : nullptr; }

void show(int16_t number, bool on) {
  if (CGadget* g = gadget(number)) g->Show(on ? 1 : 0);
}

void setText(int16_t number, const char* text, int16_t font) {
  CGadget* g = gadget(number);
  if (!g) return;
  g->setFont(font);
  g->setString(text);
  g->Show(1);
}

void drawGadget(int16_t number) {
  CGadget* g = gadget(number);
  if (g && !g->isHidden()) g->Draw(nullptr);
}

void drawAll() { DrawAllRequesters(nullptr, 1); }

// A timer of 100 ms deleting its animation with itself; the animation
// loops the cells of the gadget's picture over background buffer 1, at x, y
// (-1, -1: at the cells' own positions).
CFXTimer* animationTimer(int16_t number, bool atGadget) {
  CGadget* g = gadget(number);
  CBOABitmap* bitmap = g ? g->getBitmap(0) : nullptr;
  auto* timer = new CFXTimer(100, 0x20);
  // Without a picture the timer is returned empty. Its slot is still filled, and starting or
  // stopping it needs no special case.
  if (bitmap) {
    int x = -1, y = -1;
    if (atGadget) g->getDrawPos(x, y);
    auto* animation = new CFXAnimate(bitmap, 0, 1, x, y);
    animation->setFlags(1);
    timer->addEffect(animation);
  }
  return timer;
}

// The timers by what they animate.
CFXTimer*& possessionTimer(int team) { return display.timers[team ? 1 : 0]; }
// Quarters from 4 on share the last slot, so all overtime periods have one light. The reference
// lets the opening code store a timer through the same mapping that later finds it.
CFXTimer*& quarterTimer(int quarter) { return display.timers[2 + (quarter < 4 ? quarter : 4)]; }
// The gadgets run backwards: quarter 0 is 20, quarter 3 is 17 and overtime is 16.
int16_t quarterLight(int quarter) { return (int16_t)(20 - (quarter < 4 ? quarter : 4)); }

void startLight(int quarter) {
  if (CFXTimer* t = quarterTimer(quarter)) t->Start();
}

// A running light stops, with everything drawn again over it.
void stopLight(int quarter) {
  CFXTimer* t = quarterTimer(quarter);
  // The full redraw is paid for only when a light was really running, so the scoreboard can call
  // this on each update for quarters long over.
  if (t && !t->isStopped()) {
    t->Stop();
    drawAll();
  }
}

void drawNumber(int16_t number, int value, int16_t font) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  setText(number, text, font);
  drawGadget(number);
}

void quarterPoints(const sim::GameSituation& s, int period, int16_t team0, int16_t team1) {
  drawNumber(team1, s.Team(1).points[period], 13);
  drawNumber(team0, s.Team(0).points[period], 13);
}

const char* const kDownNames[4] = {"First", "Second", "Third", "Fourth"};

}  // namespace

void OpenSimulationDisplay(const sim::GameDriver& game, const SideColours* colours, const int* cells) {
  // Opening twice is allowed: the old timers are deleted here, before their slots are filled again
  // below.
  CloseSimulationDisplay();
  LoadRequesterArt(0);
  display.screen = LoadRequester(kLoadScreen, kSimulationDisplay, nullptr, nullptr, nullptr);
  if (!display.screen) return;
  // With all gadgets hidden first, only what is shown explicitly from here on appears; the lights,
  // the situation line and the quarter columns wait for their first update.
  for (int16_t n = 1; n <= kGadgets; ++n) show(n, false);
  drawAll();
  SlideInGadget(gadget(kTitle), 1);
  show(kBoard, true);
  // Slot 0 is team 1, slot 1 team 0.
  static const SideColours grey = [] {
    SideColours c;
    for (auto& g : c.group) g[0] = g[1] = g[2] = 40;
    // Only the middle group is lighter, 58 against 40, so the generic helmet's ramps still differ
    // from each other in grey.
    c.group[1][0] = c.group[1][1] = c.group[1][2] = 58;
    return c;
  }();
  for (int slot = 0; slot < 2; ++slot) {
    const int team = slot == 0 ? 1 : 0;
    const int16_t helmet = slot == 0 ? kTeam1Helmet : kTeam0Helmet;
    const SideColours& paint = colours ? colours[team] : grey;
    const bool loaded = cells ? ShowTeamHelmet(gadget(helmet), cells[team], slot, paint)
                              : LoadHelmetCell(gadget(helmet), game.setup.team[team].helmetCell, slot, paint);
    // A helmet that could not be loaded stays hidden rather than showing an empty gadget.
    if (loaded) show(helmet, true);
  }
  const sim::TeamSetup* t = game.setup.team;
  ShowTeamName(gadget(kTeam1Row), t[1].name, 13);
  ShowTeamName(gadget(kTeam0Row), t[0].name, 13);
  ShowTeamName(gadget(kTeam1Name), t[1].name, 2);
  ShowTeamName(gadget(kTeam0Name), t[0].name, 2);
  // A stadium name of 10 characters or more takes font 13, a shorter one font 2.
  setText(kStadium, game.setup.stadiumName, std::strlen(game.setup.stadiumName) > 9 ? 13 : 2);
  show(kTablePanel, true);
  drawAll();
  // Buffer 1 is prepared after the whole board is drawn and before an animation exists. The
  // animations run over it and ShowPossession restores from it, so a ball or light already on the
  // screen must not get in.
  CFX::prepareBkgnd(1, nullptr);
  possessionTimer(1) = animationTimer(kPossessionTeam1, true);
  possessionTimer(0) = animationTimer(kPossessionTeam0, true);
  for (int q = 0; q < 5; ++q) quarterTimer(q) = animationTimer(quarterLight(q), false);
  startLight(0);
  // -1 matches neither team, so the first ShowPossession redraws everything; quarter 0 is recorded
  // as drawn because its light has just been started.
  display.lastOffence = -1;
  display.lastQuarter = 0;
}

void ShowTimeoutLights(int timeouts, int team) {
  if (timeouts > 3 || !display.screen) return;
  for (int k = 0; k < 3; ++k) {
    // Each light is a pair of gadgets at the same step k, one lit and one unlit. Team 0 with 2
    // left shows 13 and 12 lit and 4 unlit, and hides 6, 5 and 11.
    const int16_t lit = (int16_t)((team ? 10 : 13) - k), unlit = (int16_t)((team ? 3 : 6) - k);
    const bool on = k < timeouts;
    show(on ? lit : unlit, true);
    show(on ? unlit : lit, false);
    drawGadget(on ? lit : unlit);
  }
}

void DrawSimulationScoreboard(const sim::GameDriver& game) {
  if (!display.screen) return;
  const sim::GameSituation& s = game.situation;
  char text[32];
  drawNumber(kTeam0Total, s.Team(0).total, 5);
  drawNumber(kTeam1Total, s.Team(1).total, 5);
  int16_t minutes = 0, seconds = 0;
  // GetMinSec first brings the clock up to date and so is not const. Drawing may therefore change
  // the clock's record, but only by seconds that have already run.
  const_cast<sim::GameSituation&>(s).gameClock.GetMinSec(&minutes, &seconds);
  std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
  setText(kClock, text, 5);
  drawGadget(kClock);
  const int q = s.quarter;
  if (q < 4)
    std::snprintf(text, sizeof text, "QTR %d", q + 1);
  else if (q == 4)
    std::snprintf(text, sizeof text, "OT");
  else
    std::snprintf(text, sizeof text, "OT %d", q - 4);
  setText(kQuarter, text, 5);
  drawGadget(kQuarter);
  ShowTimeoutLights(s.Team(0).timeouts, 0);
  ShowTimeoutLights(s.Team(1).timeouts, 1);
  quarterPoints(s, 0, 24, 28);
  // From each later quarter on: the light before it out, its column shown,
  // its own light on while it is played, its points.
  const int16_t columns[3] = {31, 30, 29};
  const int16_t team0Points[3] = {23, 22, 21}, team1Points[3] = {27, 26, 25};
  for (int k = 1; k <= 3; ++k) {
    // Columns of quarters not yet reached stay hidden, and their points are not drawn.
    if (q < k) break;
    stopLight(k - 1);
    show(columns[k - 1], true);
    drawGadget(columns[k - 1]);
    if (q == k) {
      // Started only on the first drawing in this quarter; later plays leave the running animation
      // alone.
      if (display.lastQuarter != k) startLight(k);
    } else if (k == 3) {
      // Past the fourth quarter its own light goes out too. Going from 3 to 4 starts the overtime
      // light; going from 4 to 5 finds lastQuarter at 4 and lets it run on.
      stopLight(3);
      if (display.lastQuarter < 4) startLight(4);
    }
    quarterPoints(s, k, team0Points[k - 1], team1Points[k - 1]);
  }
  display.lastQuarter = q;
}

std::string SituationLine(const sim::GameDriver& game) {
  const sim::GameSituation& s = game.situation;
  const int spot = std::abs((int)s.ballSpot);
  // ballSpot is measured from midfield, with the sign giving the half. A spot of -2700 is 30 yards
  // away and so the 20; on the goal line the result would be 0 and is raised to 1.
  int y = 50 - sim::UnitsToYards(spot);
  if (y < 1) y = 1;
  // The team in whose half the ball lies: the half of the team's own goal.
  const char* side = nullptr;
  // At midfield side stays null, and the text then says the 50 without a team. Otherwise a team
  // with a nonzero direction owns the negative half.
  if (s.ballSpot != 0 && y < 50) {
    for (int t = 0; t < 2; ++t)
      if ((s.ballSpot < 0) == (s.Team(t).direction != 0)) side = game.setup.team[t].name;
  }
  char text[160];
  if (s.playKind == sim::kPlayTry) return "Point after attempt";
  if (s.playKind == sim::kPlayKickoff) {
    std::snprintf(text, sizeof text, "%s%d", "Kicking off from the ", y);
    return text;
  }
  if (s.playKind == sim::kPlayFreeKick) {
    std::snprintf(text, sizeof text, "%s%d", "Punting from the ", y);
    return text;
  }
  // Downs count from 0, and a value above 3 reads as the fourth instead of running off the table.
  const char* down = kDownNames[s.down < 4 ? s.down : 3];
  if (s.GoalToGo())
    std::snprintf(text, sizeof text, "%s%s%s%s%s %d", down, " down and ", "goal ", "to go from the ", side ? side : "",
                  y);
  else if (!side)
    std::snprintf(text, sizeof text, "%s%s%d%s%s%d", down, " down and ", s.YardsToGo(), " yards ", "to go from the ", 50);
  else
    std::snprintf(text, sizeof text, "%s%s%d%s%s%s %d", down, " down and ", s.YardsToGo(), " yards ",
                  "to go from the ", side, y);
  return text;
}

void ShowSituationLine(const sim::GameDriver& game) {
  const std::string line = SituationLine(game);
  if (line.empty() || !display.screen) return;
  setText(kSituation, line.c_str(), 13);
  drawGadget(kSituation);
}

void ShowPossession(const sim::GameDriver& game) {
  if (!display.screen) return;
  const int team = game.situation.offence ? 1 : 0;
  const int16_t mine = team ? kPossessionTeam1 : kPossessionTeam0;
  const int16_t theirs = team ? kPossessionTeam0 : kPossessionTeam1;
  show(theirs, false);
  if (CFXTimer* t = possessionTimer(1 - team)) t->Stop();
  if (CGadget* g = gadget(theirs)) {
    RECT r;
    g->getWindowRect(&r);
    // The background goes back only after the timer has stopped, so that no further step draws the
    // ball over it again.
    CFX::blitBkgnd(1, &r);
  }
  show(mine, true);
  if (CFXTimer* t = possessionTimer(team)) t->Start();
  // The full redraw comes only when the ball changes sides or on the first call after opening.
  if (display.lastOffence != team) {
    display.lastOffence = team;
    drawAll();
  }
}

void UpdateSimulationDisplay(const sim::GameDriver& game) {
  DrawSimulationScoreboard(game);
  ShowSituationLine(game);
  ShowPossession(game);
}

void ShowSimulationEndOfGame(const sim::GameDriver& game) {
  if (!display.screen) return;
  DrawSimulationScoreboard(game);
  char text[32];
  std::snprintf(text, sizeof text, "%s", "End of Game");
  setText(kSituation, text, 13);
  drawAll();
}

void CloseSimulationDisplay() {
  for (CFXTimer*& t : display.timers) {
    if (!t) continue;
    // Stopped before deletion, and the slot cleared after it, so a second close finds nothing to
    // delete.
    t->Stop();
    delete t;
    t = nullptr;
  }
  if (display.screen) {
    CloseHelmetArchives();
    UnloadRequesterArt();
  }
  display = Display{};
}

bool SimulationDisplayOpen() { return display.screen != nullptr; }

int RunningEffectTimers() {
  int n = 0;
  for (CFXTimer* t : display.timers)
    if (t && !t->isStopped()) ++n;
  return n;
}
