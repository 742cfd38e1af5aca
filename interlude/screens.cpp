// The half-time screen (631 with its pages and plans panel 632) and the
// final screen (the front end's 635 with its pages 636): both teams with
// their scores by period, the box score of the one-game database, and the
// way out through gadget 4, Escape or the auto-advance deadline.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frontframe/chat_popup.h"
#include "frontframe/frame.h"
#include "frontframe/game_stats.h"
#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "interlude.h"
#include "vosk/host/host.h"
#include "league/handoff_layout.h"
#include "league/league.h"
#include "league/roster.h"
#include "league/statfile.h"
#include "league/team.h"
#include "league/week_names.h"
#include "paths.h"
#include "twoplayer/multiplayer.h"
#include "ui/fx.h"
#include "vm/screen.h"
#include "vm/vm.h"

namespace interlude {

// Indexed like Game.side, 0 for home and 1 for road. Besides DrawTeamScorePanel,
// keepBetweenPeriodBoxes measures from these boxes, so the last home box and the first road box
// must stay the neighbours of the week title.
const ScorePanelGadgets kScorePanel[2] = {{7, 51, 9, {10, 11, 12, 13, 14}, 15}, {8, 52, 16, {17, 18, 19, 20, 21}, 22}};

namespace {

constexpr int kScanEscape = 1;
constexpr int16_t kFinalReveal[] = {kGsReplay, kLeave, -1};
constexpr int16_t kHalfReveal[] = {kLeave, -1};
constexpr int kTabCount = 4;
// The position in this array is the tab number kept in currentTab. Numbers 0 to 2 are passed on as
// page numbers to ShowStatsPageGadgets and SwitchStatsPage, and 3 means the plans, so reordering
// the tabs would show the wrong page.
const int16_t kTabs[kTabCount] = {kTabTeam, kTabOffence, kTabDefence, kTabPlans};
// The plans tab's own gadgets.
const int16_t kPlanGroup[] = {kHomePlanHeading, kRoadPlanHeading, 425, 426, 427, 428, 429, 430, 431, 432};

// Owned here: OpenGameStats creates it and releaseBoxScore deletes it, while GameStats->statfile
// merely borrows the pointer.
Statfile* gameDatabase;
CFXTimer* panelEffect;
int currentTab;
// Set by the first leave and cleared by the next OpenGameStats. While it is set, statsHandler
// ignores whatever still arrives.
bool leavingScreen;

void hide(CRequester* r, int16_t number) {
  if (CGadget* g = r ? r->findAnyGadget(number) : nullptr) g->Show(0);
}

// A missing gadget, or one that is not a bool gadget, is passed over silently. The font is fitted
// before the drawing, and a hidden gadget takes its text without being drawn.
void setText(CRequester* r, int16_t number, const char* text, bool fit) {
  CGadget* g = r ? r->findAnyGadget(number) : nullptr;
  if (!g || !g->isBool()) return;
  g->setString(text);
  if (fit) FitGadgetTextFont(g);
  if (g->isVisible()) g->Draw(nullptr);
}

// Looked up anew on each call, so callers must cope with null when no requester is up or the panel
// is not open.
CRequester* panel() {
  CRequester* head = GetHeadRequester();
  return head ? head->findRequester(kHalftimePanel) : nullptr;
}

void removeGameFiles() {
  platform::removeFile("game.dat");
  platform::removeFile("game.idx");
  platform::removeFile("game.jnl");
}

// The borrowed pointer is cleared before the database is deleted, so GameStats never points at a
// dead Statfile. Both leave and CloseGameStats come through here; the null checks and the reset of
// gameDatabase let the second pass delete nothing twice.
void releaseBoxScore() {
  if (GameStatsState* s = GameStats) {
    s->statfile = nullptr;
  }
  delete gameDatabase;
  gameDatabase = nullptr;
  ClearStatsPages();
  FreeGameStatsState();
}

// Needs the state made by MakeGameStatsState. First and second mean winner and loser, not home and
// road: when the road team leads, firstRoster is roster[1] and secondRoster is roster[0]. A side
// without a league or team gets a null roster.
void loadRosters() {
  GameStatsState* s = GameStats;
  Roster* roster[2] = {};
  for (int side = 0; side < 2; ++side) {
    SideRecord& r = Game.side[side];
    roster[side] = r.league && r.team ? r.league->LoadRoster(r.team) : nullptr;
  }
  const bool homeFirst = Game.winner == Game.home;
  s->firstRoster = roster[homeFirst ? 0 : 1];
  s->secondRoster = roster[homeFirst ? 1 : 0];
  // The intake keyed the home side 99: its players are under flagged ids.
  s->flaggedRoster = roster[0];
}

// Runs once per screen. The box score goes first because its database is built on the game files
// removed next. SecondHalfStep comes before the exit message, since it writes the second half's
// plans, may change ExitCode and takes the screen handler away.
void leave(bool final) {
  if (leavingScreen) return;
  leavingScreen = true;
  releaseBoxScore();
  removeGameFiles();
  if (final) {
    StopStatsEffect();
    FreeStatsEffect();
  } else {
    FreeEffectTimer(panelEffect);
  }
  if (AMultiPlayer.IsActive()) {
    CloseChatPopup();
    AMultiPlayer.SetChatAlertProc(nullptr);
  }
  SecondHalfStep();
  fExitting = 1;
  NoteLeaving();
  PostMessageA(hwndApp, WM_QX_MODULE_EXIT, 0, 0);
}

void statsHandler(int16_t gadget, bool final) {
  if (leavingScreen) return;
  // A click moves the deadline on before the next line tests it, so a click is handled as itself
  // and not as an expired wait.
  if (gadget) ExtendAutoAdvance(Game);
  // Escape or a passed deadline overrides whichever gadget was clicked. The key is then cleared so
  // that one press is not acted on again at the next call.
  if (skey == kScanEscape || AutoAdvanceDue(Game)) gadget = kLeave;
  skey = 0;
  switch (gadget) {
    case kLeave:
      leave(final);
      break;
    case kPageAction:
      // The front end's box score has no page action of its own here.
      ExtendAutoAdvance(Game);
      break;
    default:
      break;
  }
}

void finalPanelHandler(int16_t gadget) {
  ExtendAutoAdvance(Game);
  StatsPagesHandler(gadget);
}

void showPlanGroup(int show) {
  CRequester* p = panel();
  if (!p) return;
  for (int16_t g : kPlanGroup)
    if (CGadget* gad = p->findAnyGadget(g)) gad->Show(show);
}

void enableReport(int enable) {
  CRequester* p = panel();
  if (CGadget* g = p ? p->findAnyGadget(kTextReport) : nullptr) g->Enable(enable, 0);
}

void openHalftimePanel() {
  CRequester* p = OpenPopupRequester(kHalftimePanel);
  if (!p) return;
  GameStatsData.pagesNumber = kHalftimePanel;
  SetScreenHandlerOn(p, HalftimePanelHandler);
  // Without a second half to plan, or in an unattended run, the plans tab stays visible but cannot
  // be chosen.
  if (Game.firstByte != 0 || Game.setup[handoff::kGdiGameSim] == kUnattendedMode)
    if (CGadget* tab = p->findAnyGadget(kTabPlans)) tab->Enable(0, 0);
  // The other pages and the plan gadgets are hidden before the team page is built, so the panel's
  // first drawing shows one tab's contents.
  ShowStatsPageGadgets(kPageOffence, 0);
  ShowStatsPageGadgets(kPageDefence, 0);
  showPlanGroup(0);
  if (CGadget* tab = p->findAnyGadget(kTabTeam); tab && tab->isBool() && tab->getAttribute(kAttrToggle))
    static_cast<CBoolGadget*>(tab)->setToggleState(1, 0);
  currentTab = 0;
  GameStatsData.page = kPageTeam;
  BuildStatsPage(kPageTeam);
  ShowStatsPageGadgets(kPageTeam, 1);
  // The twinkle and glint gadgets are hidden before the full redraw, which keeps them out of the
  // background captured below. The timer starts after that capture.
  CGadget* twinkle = FindTwinkleGadget(p);
  if (twinkle) twinkle->Show(0);
  HideGlintGadgets(p);
  p->setFlags(kReqFullRedraw, 1);
  DrawAllRequesters(nullptr, 1);
  update(nullptr);
  // The sparkles put back what they covered from the screen as drawn.
  CFX::prepareBkgnd(1, nullptr);
  FreeEffectTimer(panelEffect);
  panelEffect = StartTwinkleTimer(p, twinkle);
}

// The week title shares its row with the period boxes, which the front
// end's box score leaves empty: drawn after them over its whole width it
// would wipe the road team's first boxes, so it keeps to the room between
// the home team's last box and the road team's first.
void keepBetweenPeriodBoxes(CRequester* screen, CGadget* title) {
  CGadget* homeLast = screen->findAnyGadget(kScorePanel[0].boxes[4]);
  CGadget* roadFirst = screen->findAnyGadget(kScorePanel[1].boxes[0]);
  if (!homeLast || !roadFirst) return;
  // With the home box ending at 220, the road box starting at 400 and a title from 100 to 540, the
  // title is cut to start at 220 with a width of 180. If the boxes leave no room, or the title
  // lies wholly outside it, the title keeps its place.
  const int left = homeLast->getX() + homeLast->getWidth(), right = roadFirst->getX();
  if (right <= left) return;
  const int from = std::max<int>(title->getX(), left);
  const int to = std::min<int>(title->getX() + title->getWidth(), right);
  if (to <= from) return;
  title->setX((int16_t)from);
  title->setWidth((int16_t)(to - from));
}

// Builds the screen in a fixed order: load, hide what will be animated, draw, slide and reveal,
// fill in the scores, then open the pages over it.
void openScreen(bool final) {
  const int number = final ? kFinalScreen : kHalftimeScreen;
  GameStatsData.pagesNumber = final ? 0 : (int16_t)kHalftimePanel;
  CRequester* screen = LoadRequester(kLoadScreen, number, nullptr, nullptr, nullptr);
  SetScreenHandler(final ? FinalStatsHandler : HalftimeStatsHandler);
  // F8 or a line from the other player opens the chat over the half-time
  // screen of a two-player game.
  if (!final && AMultiPlayer.IsActive()) {
    screen->setKeyboardHandler(ChatKeyHook);
    AMultiPlayer.SetChatAlertProc(ChatRequester);
  }
  if (final) {
    // These gadgets are hidden before the first drawing so that they do not show ahead of the
    // slide, the reveal or the score panels that follow.
    for (int16_t g : {(int16_t)kHalfTitle, (int16_t)kTabTeam, (int16_t)51, (int16_t)52, (int16_t)876,
                      (int16_t)kLeave, (int16_t)kGsReplay})
      hide(screen, g);
  } else {
    for (int16_t g : {(int16_t)kHalfTitle, (int16_t)kStatsViewTitle, (int16_t)kTabTeam, (int16_t)kTabDefence,
                      (int16_t)51, (int16_t)52, (int16_t)kLeave})
      hide(screen, g);
  }
  ResetGameStatsArenas();
  // Stays null at half-time, which skips the whole block. A negative week has no title, so the
  // gadget is hidden.
  if (CGadget* week = final ? screen->findAnyGadget(kGsWeekTitle) : nullptr) {
    if (GameStats->week < 0)
      week->Show(0);
    else if (week->isBool())
      week->setString(GameStatsData.weekTitle);
    keepBetweenPeriodBoxes(screen, week);
  }
  DrawAllRequesters(nullptr, 1);
  // The half-time screen slides in kStatsViewTitle when firstByte is set; otherwise both screens
  // use kHalfTitle.
  SlideInGadget(screen->findAnyGadget(!final && Game.firstByte != 0 ? kStatsViewTitle : kHalfTitle), 1);
  RevealGadgets(screen, final ? kFinalReveal : kHalfReveal);
  DrawTeamScorePanel(1, kScorePanel[1], screen);
  DrawTeamScorePanel(0, kScorePanel[0], screen);
  update(nullptr);
  // Must come before the pages open, because they are built from the state these rosters are
  // stored in.
  loadRosters();
  if (final) {
    if (CRequester* pages = OpenStatsPages()) SetScreenHandlerOn(pages, finalPanelHandler);
    CFX::prepareBkgnd(1, nullptr);
  } else {
    openHalftimePanel();
  }
  // The wait starts again here, so the time spent on loading and animation is not taken from the
  // viewer.
  ExtendAutoAdvance(Game);
}

}  // namespace

void PeriodBoxTexts(const GameRecord& game, int side, char out[5][8]) {
  // Boxes of periods not played stay empty instead of showing 0.
  for (int b = 0; b < 5; ++b) out[b][0] = 0;
  int n = game.periodCount;
  const uint8_t* p = game.periods[side ? 1 : 0];
  if (n > 5) {
    for (int b = 0; b < 5; ++b) std::snprintf(out[b], 8, "%d", p[b]);
    // Past the fourth period only the last one holds a score: the fifth
    // box shows every overtime together.
    uint16_t overtime = 0;  // at most four periods' byte-sized scores
    for (int k = 6; k <= n && k <= kPeriodSlots; ++k) overtime = (uint16_t)(overtime + p[k - 1]);
    std::snprintf(out[4], 8, "%d", overtime);
    return;
  }
  // At half-time two boxes are filled whatever the period count says: scores of 7 and 3 give "7",
  // "3" and three empty texts.
  if (!game.over && game.firstByte == 0) n = 2;
  for (int b = 0; b < n && b < 5; ++b) std::snprintf(out[b], 8, "%d", p[b]);
}

void DrawTeamScorePanel(int side, const ScorePanelGadgets& table, CRequester* requester) {
  const SideRecord& s = Game.side[side ? 1 : 0];
  // Tested before the names are fetched, since a side may have no team; its panel is then left as
  // it was.
  if (!requester || !s.team) return;
  setText(requester, table.nickname, s.team->GetNickname(), true);
  DrawPanelLogo(requester->findAnyGadget(table.logo), s.league, s.team, side ? 1 : 0);
  setText(requester, table.city, s.team->GetCity(), true);
  char boxes[5][8];
  PeriodBoxTexts(Game, side, boxes);
  for (int b = 0; b < 5; ++b) setText(requester, table.boxes[b], boxes[b], false);
  char total[8];
  std::snprintf(total, sizeof total, "%d", side ? Game.roadScore : Game.homeScore);
  setText(requester, table.total, total, false);
}

// Reads the game into Game, fills the front end's statistics state from it and opens the matching
// screen. The returned value is the one ReadGameOut gave.
int OpenGameStats() {
  leavingScreen = false;
  currentTab = 0;
  MakeGameStatsObjects();
  GameStatsState* s = MakeGameStatsState();
  // Cleared before reading so that nothing of an earlier game survives in fields the readers leave
  // alone.
  std::memset(&Game, 0, sizeof Game);
  ReadGameIn(Game);
  // Kept signed because a negative week means no title: a stored 255 becomes -1.
  s->week = (int8_t)Game.week;
  if (Game.leagueGame && Game.side[0].league) s->schedule = Game.side[0].league->GetSchedule();
  const int next = ReadGameOut(Game);

  // The box score knows its teams as first and second, the winner being first, so the home team
  // may be either.
  const bool homeWon = Game.winner == Game.home;
  s->firstTeam = Game.winner;
  s->secondTeam = Game.loser;
  s->firstScore = (uint8_t)Game.winScore;
  s->secondScore = (uint8_t)Game.loseScore;
  s->firstTeamId = homeWon ? kHomeKey : kRoadKey;
  // The header keeps the home side left whoever leads.
  GameStatsData.secondTeamLeft = !homeWon;
  gameDatabase = new Statfile(".", "game", 0);
  s->statfile = gameDatabase;
  GameStatsData.league = Game.side[0].league;
  // The league's own title for the week, as the front end shows it.
  if (s->week >= 0) {
    // The schedule's title is preferred. Without a schedule WeekNames serves for weeks below
    // kFirstRoundName, and later ones get an empty title, so the array is not read past that
    // bound.
    const char* title = s->schedule ? WeekTitle(*s->schedule, s->week)
                                    : s->week < kFirstRoundName ? WeekNames[s->week] : "";
    std::snprintf(GameStatsData.weekTitle, sizeof GameStatsData.weekTitle, "%s", title);
  }
  ResetGameStatsArenas();
  // A half-time score is not sent; the other condition is an active two-player link.
  if (Game.over && AMultiPlayer.IsActive()) AMultiPlayer.sendTournamentGameResults(Game.homeScore, Game.roadScore);
  openScreen(Game.over);
  return next;
}

void HalftimeStatsHandler(int16_t gadget) { statsHandler(gadget, false); }
void FinalStatsHandler(int16_t gadget) { statsHandler(gadget, true); }

void PressLeaveOnShownScreen() {
  if (Game.over)
    FinalStatsHandler(0);
  else
    HalftimeStatsHandler(0);
}

int CurrentTab() { return currentTab; }

void HalftimePanelHandler(int16_t gadget) {
  ExtendAutoAdvance(Game);
  int tab = -1;
  for (int t = 0; t < kTabCount; ++t)
    if (kTabs[t] == gadget) tab = t;
  // The old tab is taken down before currentTab changes, since that number tells what has to be
  // hidden. Plans need both their own gadgets and the two popups hidden.
  if (tab >= 0) {
    if (currentTab == 3) {
      showPlanGroup(0);
      ShowPlanPanels(false);
    } else {
      ShowStatsPageGadgets((int16_t)currentTab, 0);
    }
    currentTab = tab;
    CRequester* p = panel();
    // The clicked tab is set to pressed explicitly, so clicking the tab already shown does not
    // leave it toggled off.
    if (CGadget* g = p ? p->findAnyGadget(gadget) : nullptr; g && g->isBool() && g->getAttribute(kAttrToggle))
      static_cast<CBoolGadget*>(g)->setToggleState(1, 0);
    if (tab < 3) {
      enableReport(1);
      SwitchStatsPage((int16_t)tab);
    } else {
      // The report prints a statistics page, and the plans tab has none, so its button is disabled
      // here and enabled again on the other tabs.
      enableReport(0);
      showPlanGroup(1);
      ShowPlanPanels(true);
    }
  } else if (gadget == kTextReport) {
    PrintStatsPage();
  } else if (gadget >= 425 && gadget <= 432) {
    // The gadget number selects side and entry in kEntryButtons: 428 is the road side's offensive
    // plan, for example. A locked side is refused there.
    ChangeSecondHalfEntry(gadget);
  }
  DrawAllRequesters(nullptr, 1);
}

// Frees the effects of both screens without asking which one was open, and resets the left-right
// order that OpenGameStats set in the shared GameStatsData.
void CloseGameStats() {
  releaseBoxScore();
  GameStatsData.secondTeamLeft = false;
  FreeEffectTimer(panelEffect);
  StopStatsEffect();
  FreeStatsEffect();
}

}  // namespace interlude
