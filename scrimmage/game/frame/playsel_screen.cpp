/*
 * Runs the screen on which the teams call their plays, over one shared screen state and the game
 * driver it points to. RunPlayCallingScreen opens the screen, runs PlaySelectLoop and closes it,
 * going round again after a visit to the settings. A pass of the loop moves the clocks, reads
 * input and steps the teams. A step turns a person's or a computer's control word into a region,
 * and HandlePanelAction turns that region into a loop value, where 0 means carry on. SetPage,
 * FocusRegion and HandlePanelAction take no team: they work on the active one, so activate must
 * have chosen it first.
 */
#include "playsel_screen.h"

#include <algorithm>
#include <cstring>

#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/dirty.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/files.h"
#include "scrimmage/base/frame/fonts.h"
#include "peer_exchange.h"
#include "pointer.h"
#include "scrimmage/base/frame/random.h"
#include "requester_kit.h"
#include "screen_state.h"
#include "scrimmage/base/frame/shapes.h"
#include "scrimmage/base/frame/sound.h"
#include "tt_script.h"
#include "vosk/host/glue.h"
#include "paths.h"
#include "win.h"
#include "scrimmage/base/field/field_palette.h"
#include "scrimmage/sim/checks.h"
#include "scrimmage/sim/game_driver.h"
#include "twoplayer/multiplayer.h"
#include "vm/screen.h"
#include "vm/vm.h"

namespace {

constexpr char kModule[] = "Playsel";
constexpr int kScanEscape = 1, kScanF2 = 60, kScanF3 = 61, kScanF4 = 62, kScanF7 = 65, kScanF8 = 66;
constexpr int16_t kDoubleClickTicks = 30;
// Counted down once per call of ShowStreakMessage, not by a timer: 240 passes of 17 ms each come
// to about four seconds.
constexpr int16_t kStreakTicks = 240;
constexpr int kPageSound = 190, kPickSound = 191, kClickSound = 175;

// Loop values (the call's results one higher).
constexpr int16_t kLoopChosen = 1, kLoopFieldGoal = 2, kLoopTimeout = 3, kLoopDelay = 4, kLoopSettings = 5,
                  kLoopQuit = 9, kLoopDetail = 10, kLoopStatistics = 11, kLoopReplay = 12, kLoopChat = 13;

// The panels' focus stays here when the screen closes, so it carries over to the next play call;
// SetupTeamPanel then fits it to the buttons and the list it finds.
PlaySelScreen screen;

// Dereferences screen.game, so it may be used only once RunPlayCallingScreen or OpenPlaySelScreen
// has set the pointer. ActiveLayout is the one accessor here that checks for null.
sim::GameDriver& game() { return *screen.game; }
int activeTeam() { return game().select.activeTeam & 1; }
sim::PlayCallRecord& record(int t) { return game().calls[t & 1]; }
PlaySelPanel& panelOf(int t) { return screen.panel[t & 1]; }
BoxLayout* layoutOf(int t) { return screen.layouts.panel[t & 1].get(); }
std::vector<uint8_t>& linksOf(int t) { return screen.layouts.links[t & 1]; }

bool computerTeam(int t) { return GetSideController(t & 1) == kControllerComputer; }
bool remoteTeam(int t) { return GetSideController(t & 1) == kControllerRemote; }
// A remote opponent counts as a person here, since only kControllerComputer is tested. Two
// computer teams facing each other give false for both.
bool computerFacingPerson(int t) { return computerTeam(t) && !computerTeam(t ^ 1); }
bool hasBall(int t) { return game().situation.offence == (t & 1); }
bool twoPlayer() { return ScreenGame().twoPlayer; }
bool ready(int t) { return (record(t).flags & sim::PlayCallRecord::kReady) != 0; }
bool moduleLeaving() { return game().setup.nextModule != -1; }

// Updates the clock before reading it, so two calls in one pass can give different seconds.
int16_t playClockSeconds() {
  game().situation.playClock.Update();
  return game().situation.playClock.Seconds();
}

// With the penalties and the 40-second clock both on, a play clock run out
// is a delay of game.
bool bothDelayRules(const sim::GameDriver& g) {
  return g.setup.Rule(sim::kRulePenalties) && g.setup.Rule(sim::kRuleClock40);
}
bool clockRanOutForDelay(const sim::GameDriver& g) { return bothDelayRules(g) && playClockSeconds() == 0; }

void playSound(int wave) { GameSound.Play(wave, 1, 5); }

// The team becomes the active one with its layout current.
void activate(int t) {
  // The team number is held twice, in select.activeTeam and in ActiveSide, and both must change
  // together. Selecting the region then loads CurrentRegion with the team's focused one.
  game().select.activeTeam = t & 1;
  ActiveSide = (int16_t)(t & 1);
  if (BoxLayout* l = layoutOf(t)) BoxSelectRegion(l, std::max<int>(0, panelOf(t).focus));
}

void present() {
  AddDirtyRect(0, 0, vm_width, vm_height, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);
  FlushDirtyRects(0);
  vm_flip(0);
}

// One game tick when its time has come; a seeded game steps by the
// simulation generator, so that it repeats.
void stepPlayCallTime() {
  // The two-player case comes first, so a seed does not drive the time there. In a seeded game one
  // pass in four steps the time on average, whatever the speed of the machine; otherwise the frame
  // timer decides.
  if (twoPlayer()) {
    SyncPlaySelectTime(game());
  } else if (GlueApp.ASeedIsSet()) {
    if (SimulationRandom.Random(4) == 0) StepGameTime();
  } else if (FrameTimer.Expired()) {
    StepGameTime();
  }
}

void drawPointer(int t) {
  if (record(t).flags & kCallInteractive) Pointers[t & 1].Draw();
}
// Unlike drawing, erasing does not ask for kCallInteractive: PlaySelectLoop clears that flag just
// before its last erase, and the pointer must still go.
void erasePointer(int t) { Pointers[t & 1].Erase(); }

}  // namespace

PlaySelScreen& PlaySel() { return screen; }

BoxLayout* ActiveLayout() { return screen.game ? layoutOf(activeTeam()) : nullptr; }

// ---- files ---------------------------------------------------------------------------

bool ParsePlaySelLayouts(const uint8_t* bytes, size_t size, PlaySelLayouts* out) {
  // The file is a fixed sequence: the scoreboard regions, two panels of regions at 8 bytes a
  // region, then two link tables at 4 bytes a region. Only the exact total size is accepted, which
  // keeps the pointer arithmetic below within the buffer.
  if (!bytes || size != kPlaySelBoxBytes) return false;
  std::unique_ptr<BoxLayout> board(ParseBox(bytes, kScoreboardRegions * 8));
  const uint8_t* p = bytes + kScoreboardRegions * 8;
  std::unique_ptr<BoxLayout> panels[2];
  for (auto& panel : panels) {
    panel.reset(ParseBox(p, kPanelRegions * 8));
    p += kPanelRegions * 8;
  }
  if (!board || !panels[0] || !panels[1]) return false;
  for (int t = 0; t < 2; ++t) {
    std::vector<uint8_t> links(p, p + kPanelRegions * 4);
    p += kPanelRegions * 4;
    // A link byte is the number of the region that a direction leads to, so one outside the panel
    // would later index past its regions.
    for (uint8_t n : links)
      if (n >= kPanelRegions) return false;
    out->links[t] = std::move(links);
  }
  // The board and the panels move into the result only after both link tables have passed, so a
  // rejected file does not replace them.
  out->board = std::move(board);
  out->panel[0] = std::move(panels[0]);
  out->panel[1] = std::move(panels[1]);
  return true;
}

// An empty file is a success with an empty vector. A file that will not open leaves the vector as
// it was, while a short read empties it and returns false, so no partial contents get out.
bool ReadWholeFile(const char* name, std::vector<uint8_t>* out) {
  ADOSFILE f;
  if (!f.open(name, true, true)) return false;
  const int32_t n = f.size();
  if (n < 0) return false;
  out->assign((size_t)n, 0);
  const bool ok = n == 0 || f.hugeread(out->data(), n) == n;
  f.close();
  if (!ok) out->clear();
  return ok;
}

bool WriteWholeFile(const char* path, const void* data, size_t size) { return platform::writeWholeFile(path, data, size); }

// ---- region handlers -----------------------------------------------------------------

const RegionHandlers& PlaySelDrawHandlers() {
  static const RegionHandlers table = [] {
    RegionHandlers t = KitDrawHandlers();
    t.byKind[14] = DrawPageButton;
    t.byKind[kKindClear] = DrawScoreboardFrame;
    // These kinds get no drawing of their own when the regions are initialised. Kind 15 is the
    // play cells, so ShowTeamPanel has to call DrawPlayPage after BoxInitRegions.
    for (int k : {0, 3, 5, 6, 15}) t.byKind[k] = nullptr;
    return t;
  }();
  return table;
}

// Built once on first use and shared by both teams. The handlers receive only flags, and find out
// which region was hit from CurrentRegion and which team from activeTeam.
const RegionHandlers& PlaySelInputHandlers() {
  static const RegionHandlers table = [] {
    RegionHandlers t;
    t.byKind[kKindButton] = PanelButtonPressed;
    t.byKind[14] = PageButtonClicked;
    t.byKind[15] = PlayCellClicked;
    return t;
  }();
  return table;
}

void InstallRegionHandlers() {
  // The tables are fixed; what changes is the kind-16 handler while the
  // scoreboard is drawn (DrawScoreboardFrame falls back to the fill).
  screen.drawingBoard = false;
}

// ---- opening and closing -------------------------------------------------------------

namespace {

void screenColours() {
  LoadFieldPalette();
  MapUIColors(FieldPalette(), kPlaySelectColours);
  vm_mode = kTextTransparent;
}

}  // namespace

void OpenPlaySelScreen(sim::GameDriver& g, bool full) {
  screen.game = &g;
  for (int t = 0; t < 2; ++t) {
    g.calls[t].flags &= (uint8_t)~kCallSubstituting;
    // Done before the early return below, so that a reopened screen has the pointers as well.
    // HandlePanelAction offers no substitution while calledPlay is null.
    g.personnel[t].calledPlay = &sim::CurrentPlaySlot(g, t);
  }
  vm_dstptr = vm_buffptr;
  // The way back from the settings or detail options: the files, shapes and dirty rectangles of
  // the first opening are still held, so only the colours and the picture are renewed. Loading
  // again would need a ClosePlaySelScreen first.
  if (!full) {
    RefreshCursor();
    screenColours();
    vm_cls(UIColour(0));
    present();
    return;
  }
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile("playsel.box", &bytes) || !ParsePlaySelLayouts(bytes.data(), bytes.size(), &screen.layouts))
    AssertFailed(__FILE__, __LINE__, "playsel.box");
  LoadRequesterArt(kGadgetSetField);
  AllocDirtyRects(243);
  g.frame.BeginFullScreen();
  screen.shapes = LoadShapes("playsel.shp");
  if (!screen.shapes || CountShapes(screen.shapes) != kPlaySelShapes) AssertFailed(__FILE__, __LINE__, "playsel.shp");
  screen.clip = std::make_unique<TtHelp>("playsel.ttm");
  // The sequence is built on the clip and refers to it, so the clip must outlive it; closing
  // therefore resets wind before clip.
  screen.wind = std::make_unique<TtSequence>(*screen.clip);
  screen.wind->originX = -2;
  screen.wind->originY = 63;
  screen.shownWindSpeed = screen.shownWindDirection = -1;
  screen.filesLoaded = true;
  screenColours();
}

void ClosePlaySelScreen(bool endFullScreen) {
  for (PlaySelPanel& p : screen.panel) {
    CloseMessageBox(&p.message, false);
    p.messageTimer = 0;
  }
  FreeShapes(screen.shapes);
  screen.shapes = nullptr;
  FreeDirtyRects();
  screen.wind.reset();
  screen.clip.reset();
  screen.layouts = PlaySelLayouts{};
  // Remembered before the flag is cleared, so that EndFullScreen runs only if BeginFullScreen did.
  // The screen can be closed without having been opened, when a module was already leaving at the
  // start of RunPlayCallingScreen.
  const bool wasLoaded = screen.filesLoaded;
  screen.filesLoaded = false;
  if (screen.game && wasLoaded) {
    if (endFullScreen) screen.game->frame.EndFullScreen();
    if (!moduleLeaving()) LoadRequesterArt(kGadgetSetField);
  }
}

// Both panels are set up before the first present, and their contents are shown after it. Each of
// these calls activates its team, so team 1 is the active one on return.
void DrawPlaySelScreen(int32_t listType) {
  RefreshCursor();
  screenColours();
  vm_cls(UIColour(0));
  present();
  vm_dstptr = vm_buffptr;
  InstallRegionHandlers();
  SetupScoreboardRegions();
  DrawScoreboard();
  ReadSideInputs();
  SetupTeamPanel(0, listType);
  SetupTeamPanel(1, listType);
  present();
  ShowTeamPanel(0);
  ShowTeamPanel(1);
}

// ---- the panels ----------------------------------------------------------------------

void SetPanelButton(int n, const char* label) {
  // Buttons 6 to 9 each have a panel region five lower: button 7 goes with region 2. The two are
  // switched on and off together, or an unused button would leave its panel behind.
  SIM_CHECK(kModule, n >= 6 && n <= 9);
  BoxLayout* l = ActiveLayout();
  if (!l) return;
  if (label) {
    SetRegionButton(l, n, label, SmallFontSlot(), 0);
    SetRegionAction(l, n - 5, kKindPanel, 0, 0);
  } else {
    SetRegionAction(l, n, 0, 0, 0);
    SetRegionAction(l, n - 5, 0, 0, 0);
  }
}

// Changes the list in the simulation first and the regions second. Without a layout, or in an
// unattended game, only the simulation part and the choice of label happen; KillClockShortcut
// relies on this.
void SetPlayList(int32_t type) {
  sim::GameDriver& g = game();
  const int t = activeTeam();
  sim::SetPlayList(g, t, type);
  sim::PlayCallRecord& r = record(t);
  const char* label = nullptr;
  if (type == sim::kListRegular)
    label = "SPECIAL TEAMS";
  else if (type == sim::kListDown)
    label = "REGULAR PLAYS";
  else if (type == sim::kListConversion)
    label = "2-POINT PLAYS";
  BoxLayout* l = ActiveLayout();
  if (g.setup.Unattended() || !l) return;
  SetPanelButton(kRegionListToggle, label);
  const sim::TeamSetup& s = g.setup.team[t];
  // The list of names needs the regular list, advanced play calling and the display setting 2, and
  // is not used for a remote team or a computer facing a person, neither of which picks with a
  // pointer here.
  const bool list = type == sim::kListRegular && s.playCalling == sim::kLevelAdvanced && s.playListDisplay == 2 &&
                    !computerFacingPerson(t) && !remoteTeam(t);
  if (list) r.flags |= sim::PlayCallRecord::kListView;
  std::vector<uint8_t>& links = linksOf(t);
  // Region numbers within the list of names that regions 6 to 9 lead to while the list is shown,
  // one entry for each of the four buttons.
  static const uint8_t kDownCells[4] = {31, 33, 63, 65}, kUpCells[4] = {59, 61, 91, 93};
  for (int k = 0; k < 4; ++k) {
    // Exactly one of the two sets takes clicks: either the four cells of the page or the 64 names,
    // which are 16 pages of four. The links of the buttons are rewritten to match, since otherwise
    // the focus could move onto a region that is switched off.
    SetRegionAction(l, kRegionFirstCell + k, list ? 0 : 15, list ? 0 : kRegionPressed, 0);
    uint8_t* word = &links[(size_t)(6 + k) * 4];
    word[2] = list ? kUpCells[k] : (uint8_t)(kRegionFirstCell + k);
    word[3] = list ? kDownCells[k] : (uint8_t)(kRegionFirstCell + k);
  }
  for (int s2 = 0; s2 < 64; ++s2) SetRegionAction(l, kRegionFirstName + s2, list ? 15 : 0, list ? kRegionPressed : 0, 0);
}

void SetupTeamPanel(int t, int32_t listType) {
  sim::GameDriver& g = game();
  activate(t);
  BoxLayout* l = layoutOf(t);
  PlaySelPanel& p = panelOf(t);
  p.messageTimer = 0;
  SetRegionAction(l, 0, kKindClear, 0, 12);
  for (int n = 1; n <= 5; ++n) SetRegionAction(l, n, kKindPanel, 0, 0);
  // Only the team with the ball can stop the clock, and only if the clock was still running when
  // the last play ended.
  const bool stopClock = hasBall(t) && g.play.clockRunningAtEnd;
  SetPanelButton(kRegionStopClock, stopClock ? "STOP CLOCK" : nullptr);
  SetPanelButton(kRegionTimeout, g.situation.Team(t).timeouts ? "TIME OUT" : nullptr);
  SetRegionButton(l, kRegionReady, "READY - BREAK!", SmallFontSlot(), 0);
  SetPanelButton(kRegionSubstitution, g.setup.team[t].playCalling == sim::kLevelBasic ? nullptr : "SUBSTITUTION");
  for (int i = 0; i < 8; ++i) {
    SetRegionAction(l, 11 + i, 14, kRegionPressed, i);
    SetRegionAction(l, 23 + i, 14, kRegionPressed, i + 8);
  }
  SetPlayList(listType);
  Pointers[t].SetShape(GadgetCell(kCellPointer), 1, 0);
  int f = p.focus;
  // A focus kept from an earlier call may sit on a list button that now has no label and so no
  // mask; it moves to the ready button, where a computer team starts in any case.
  if (computerTeam(t) || (f == kRegionListToggle && !l->regions[kRegionListToggle].mask)) f = kRegionReady;
  const bool list = (record(t).flags & sim::PlayCallRecord::kListView) != 0;
  const int page = record(t).page;
  // Translates the focus between the two views while keeping the column. On page 3 the third cell,
  // kRegionFirstCell + 2, becomes kRegionFirstName + 14, and 14 % 4 gives 2 again on the way back.
  // A page button has no counterpart in the list and becomes the first name of its page.
  if (list) {
    if (f >= kRegionFirstCell && f <= 22)
      f = kRegionFirstName + 4 * page + (f - kRegionFirstCell);
    else if ((f >= 11 && f <= 18) || (f >= 23 && f <= 30))
      f = kRegionFirstName + 4 * page;
  } else if (f >= kRegionFirstName) {
    f = kRegionFirstCell + (f - kRegionFirstName) % 4;
  }
  p.focus = (uint8_t)f;
  ConfinePointer(l, f);
}

void ConfinePointer(BoxLayout* layout, int region) {
  const int t = activeTeam();
  layout->current = region;
  BoxSelectRegion(layout, 0);
  // Region 0 spans the whole panel and bounds the pointer. Its rectangle is copied out because
  // selecting the wanted region on the next line overwrites CurrentRegion.
  const int x = CurrentRegion.x, y = CurrentRegion.y, w = CurrentRegion.width, h = CurrentRegion.height;
  BoxSelectRegion(layout, region);
  CenterPointerOnRegion();
  Pointers[t].SetArea(x, y, w, h);
  BoxInitRegions(layout, PlaySelDrawHandlers());
  // Selected again, because initialising the regions goes through them and CurrentRegion must end
  // on the focus.
  BoxSelectRegion(layout, region);
}

void ShowTeamPanel(int t) {
  // A negative team means the active one, which callers use to redraw after a change of list or a
  // substitution.
  if (t < 0) t = activeTeam();
  activate(t);
  BoxLayout* l = layoutOf(t);
  if (!l) return;
  BoxInitRegions(l, PlaySelDrawHandlers());
  DrawPlayPage();
  if (!(record(t).flags & sim::PlayCallRecord::kListView)) RedrawPageButton(record(t).page, true);
  // The slot gives page and cell: slot 14 is cell 2 of page 3. No outline is drawn when two people
  // share one machine, since each could read the other's call from the screen.
  if (screen.pickedSlot >= 0 && screen.pickedSlot / 4 == record(t).page && t == activeTeam() &&
      !(computerTeam(0) == computerTeam(1) && !computerTeam(0) && !twoPlayer()))
    OutlineCell(screen.pickedSlot % 4, 7);
  BoxSelectRegion(l, panelOf(t).focus);
}

// Returns the region that should take the focus, or 0 to leave it alone. Only the list of names
// moves it, as its regions differ from page to page: from the second name of page 2, page 3 gives
// kRegionFirstName + 13.
int SetPage(int page) {
  const int t = activeTeam();
  sim::PlayCallRecord& r = record(t);
  // The 16 pages form a ring, so -1 becomes 15 and 16 becomes 0.
  if (page < 0) page = 15;
  if (page > 15) page = 0;
  if (page == r.page && computerTeam(t)) return 0;
  const int old = r.page;
  r.page = (uint8_t)page;
  // The page is noted as the regular one only outside the special list, so that paging through
  // special plays does not disturb it.
  if (!(r.flags & sim::PlayCallRecord::kSpecialShown)) r.regularPage = (uint8_t)page;
  BoxLayout* l = layoutOf(t);
  int result = 0;
  if (r.flags & sim::PlayCallRecord::kListView) {
    if (l && l->current >= kRegionFirstName) result = kRegionFirstName + 4 * page + (l->current - kRegionFirstName) % 4;
  } else if (l) {
    DrawPlayPage();
    RedrawPageButton(old, false);
    RedrawPageButton(page, true);
    if (screen.pickedSlot >= 0 && screen.pickedSlot / 4 == page) OutlineCell(screen.pickedSlot % 4, 7);
    BoxSelectRegion(l, panelOf(t).focus);
  }
  playSound(kPageSound);
  return result;
}

int PageButtonClicked(int) {
  const int n = CurrentRegion.index;
  // The page buttons are two runs of eight, regions 11 to 18 for pages 0 to 7 and 23 to 30 for
  // pages 8 to 15. Region 25 is thus page 10.
  return SetPage(n <= 18 ? n - 11 : n - 15);
}

int PlayCellClicked(int) {
  const int t = activeTeam();
  sim::PlayCallRecord& r = record(t);
  PlaySelPanel& p = panelOf(t);
  const int n = CurrentRegion.index;
  int s;
  if (r.flags & sim::PlayCallRecord::kListView) {
    s = n - kRegionFirstName;
    r.page = (uint8_t)(s / 4);
  } else {
    // Slots count through the pages by four, so cell 2 on page 3 is slot 14. With the special list
    // shown, kCallSpecial is added for the simulation, while pickedSlot keeps the plain slot.
    s = 4 * r.page + n - kRegionFirstCell;
  }
  if (!sim::ApplyCall(game(), t, s + ((r.flags & sim::PlayCallRecord::kSpecialShown) ? sim::kCallSpecial : 0), false))
    return 0;
  // A second click within 30 ticks, or a double click reported by the input, counts as pressing
  // the ready button. The call itself has already been applied above, so the second click decides
  // the play.
  if (!p.clickTimer.Expired() || SideDoubleClick[t]) return kRegionReady;
  p.clickTimer.Start(kDoubleClickTicks);
  // Two people on one machine: returns before pickedSlot is set, so it stays -1 and SetPage has no
  // pick to outline either.
  if (!twoPlayer() && !computerTeam(0) && !computerTeam(1)) return 0;
  BoxLayout* l = layoutOf(t);
  if (screen.pickedSlot >= 0) OutlineCell(screen.pickedSlot % 4, 0);
  screen.pickedSlot = (int16_t)s;
  OutlineCell(s % 4, 7);
  if (l) BoxSelectRegion(l, n);
  playSound(kPickSound);
  return 0;
}

int PanelButtonPressed(int flags) {
  DrawRegionButton(flags);
  // The button follows the pointer on every call, but acts only on release or by hot key. Until
  // then 0 is returned, which HandlePanelAction takes as no region.
  if (!(flags & (kRegionReleased | kRegionHotKey))) return 0;
  const int n = CurrentRegion.index;
  if (n == kRegionReady)
    PlayReadySound(activeTeam());
  else
    playSound(kClickSound);
  return n;
}

// A region of 0 or less means no move, so callers can pass on the result of SetPage unchecked. In
// the list of names the page follows the focus: name 13 is on page 3.
bool FocusRegion(int region) {
  if (region <= 0) return false;
  const int t = activeTeam();
  BoxLayout* l = layoutOf(t);
  if (!l || region >= l->count()) return false;
  if (region >= kRegionFirstName) record(t).page = (uint8_t)((region - kRegionFirstName) / 4);
  l->current = region;
  panelOf(t).focus = (uint8_t)region;
  BoxSelectRegion(l, region);
  CenterPointerOnRegion();
  return true;
}

// The column within the page while the focus is on a play. In the page view a region below
// kRegionFirstCell gives a negative number.
int16_t FocusPosition() {
  BoxLayout* l = ActiveLayout();
  if (!l) return 0;
  const int r = l->current;
  if (record(activeTeam()).flags & sim::PlayCallRecord::kListView) return (int16_t)((r + 1) % 4);
  return (int16_t)(r - kRegionFirstCell);
}

uint8_t CurrentPage() { return record(activeTeam()).page; }

void UpdatePlayCursor() {
  const int t = activeTeam();
  PlayCursor[t].column = FocusPosition();
  PlayCursor[t].row = CurrentPage();
}

// ---- actions -------------------------------------------------------------------------

int16_t KillClockShortcut() {
  sim::GameDriver& g = game();
  g.select.activeTeam = g.situation.offence;
  // Taking the layout away makes SetPlayList stop before it touches any region, so the list
  // changes in the simulation while the panel stays as drawn. Nothing owns the layout until the
  // reset below, so no return may come in between.
  BoxLayout* saved = screen.layouts.panel[g.situation.offence & 1].release();
  SetPlayList(sim::kListDown);
  sim::ApplyCall(g, g.situation.offence, sim::kCallKillClock, true);
  screen.layouts.panel[g.situation.offence & 1].reset(saved);
  g.call.killClock = true;
  const int16_t v = sim::CheckClockEvents(g);
  return v ? v : kLoopChosen;
}

// Called with the region a team has triggered, or with 0 when there is none, and then only the
// clock rules at the end apply. Any result but 0 ends the loop.
int16_t HandlePanelAction(int region) {
  sim::GameDriver& g = game();
  const int t = activeTeam();
  sim::PlayCallRecord& r = record(t);
  switch (region) {
    case kRegionTimeout:
      return sim::AskTimeout(g) ? kLoopTimeout : 0;
    case kRegionStopClock:
      return KillClockShortcut();
    case kRegionListToggle:
      r.flags ^= sim::PlayCallRecord::kSpecialShown;
      SetPlayList((r.flags & sim::PlayCallRecord::kSpecialShown) ? g.call.listType : sim::kListRegular);
      ShowTeamPanel(-1);
      return 0;
    case kRegionSubstitution: {
      if (!g.personnel[t].calledPlay) return 0;
      if (twoPlayer()) {
        SendPauseToPeer(0);
        // On two machines the window opens only if the pause has taken hold, because the play
        // clock must not run on one side alone.
        if (!ScreenGame().pausedByPeer) return 0;
      }
      sim::AssignCalledPersonnel(g, t);
      // The energy is brought up to date after the personnel are assigned and before the window
      // opens on them.
      g.rosters[t].ApplyEnergyToPlayers();
      r.flags |= kCallSubstituting;
      PlaySelPanel& p = panelOf(t);
      if (!p.substitution) p.substitution = std::make_unique<SubstitutionWindow>();
      p.substitution->Open(g, t);
      return 0;
    }
    case kRegionReady: {
      // Two machines: the frame whose play clock runs out is a delay of
      // game on both, and the other one may have taken it as one already
      // without a key; a ready at that frame is too late here as well.
      if (twoPlayer() && clockRanOutForDelay(g)) break;
      r.flags |= sim::PlayCallRecord::kReady;
      DrawPlayPage();
      if (BoxLayout* l = layoutOf(t)) {
        BoxSelectRegion(l, kRegionReady);
        DrawRegionButton(kRegionInside | kRegionPressed);
        BoxSelectRegion(l, panelOf(t).focus);
      }
      const bool offence = hasBall(t);
      // The call is complete when the other team is ready too. A remote opponent is not waited for
      // here; ExchangeCalledPlays deals with its play after the loop.
      if (ready(t ^ 1) || (twoPlayer() && remoteTeam(t ^ 1))) {
        if (twoPlayer() && offence) g.select.notedPlayClock = playClockSeconds();
        return kLoopChosen;
      }
      if (offence) g.select.notedPlayClock = playClockSeconds();
      return 0;
    }
    default:
      break;
  }
  const int16_t p = playClockSeconds();
  const int16_t n = g.select.notedPlayClock;
  const bool bothRules = bothDelayRules(g);
  // A noted clock means that the offence is ready, and 0 that it is not. The team still choosing
  // gets here, as a ready person's team no longer calls this. A person has until 12 seconds are
  // left. Otherwise the limit is more than 10 seconds after the noted time: noted at 35, it is
  // passed at 24, not at 25.
  if (n) {
    if (!computerTeam(t) && p <= 12) return kLoopChosen;
    if (g.call.killClock) return kLoopChosen;
    if (g.selectFlags.defenceTimeout && p < 20) g.selectFlags.defenceTimeout = false;
    if (!g.selectFlags.defenceTimeout && n - p > 10) {
      if (bothRules) return kLoopChosen;
      g.situation.gameClock.Stop();
    }
  }
  if (p == 0) {
    g.select.teamConcerned = g.situation.offence;
    // After a time-out by the defence, an offence that is already ready is not to blame for the
    // clock, so the defence is charged.
    if (!twoPlayer() && g.selectFlags.defenceTimeout && ready(g.situation.offence))
      g.select.teamConcerned = g.situation.defence;
    if (bothRules) {
      if (twoPlayer() && AMultiPlayer.GetSyncInput() == kPeerCalled) PassOnDelayOfGame(g);
      return kLoopDelay;
    }
    // Without both rules there is no penalty: the game clock is stopped and the choice goes on.
    g.situation.gameClock.Stop();
    return 0;
  }
  return 0;
}

// ---- sounds and messages -------------------------------------------------------------

void PlayReadySound(int t) {
  PlaySelPanel& p = panelOf(t);
  // readySound is -1 before the sound, the wave number while it plays and -2 once PlayBreakSounds
  // has seen it end. The sound therefore comes once per call, until ResetReadySounds.
  if (p.readySound != -1) return;
  int wave;
  if (hasBall(t)) {
    // Drawn from the presentation generator, so that a choice of sound does not shift the
    // simulation's random sequence.
    const bool first = PresentationRandom.Random(2) != 0;
    wave = (t & 1) == 0 ? (first ? 47 : 48) : (first ? 83 : 84);
  } else {
    wave = 179;
  }
  playSound(wave);
  p.readySound = (int16_t)wave;
}

// Without wait it looks once and returns, as each pass of the loop needs. With wait it polls every
// 10 ms until both teams' sounds have ended, or until the message pump says to stop.
void PlayBreakSounds(bool wait) {
  for (;;) {
    bool playing = false;
    for (int t = 0; t < 2; ++t) {
      PlaySelPanel& p = panelOf(t);
      if (p.readySound < 0) continue;
      if (GameSound.IsDone(p.readySound)) {
        if (hasBall(t)) playSound(178);
        p.readySound = -2;
      } else {
        playing = true;
      }
    }
    if (!wait || !playing) return;
    if (!PumpScreenMessages()) return;
    SleepUntil(GetTickCount() + 10);
  }
}

void ResetReadySounds() {
  for (PlaySelPanel& p : screen.panel) p.readySound = -1;
}

void ShowStreakMessage() {
  sim::GameDriver& g = game();
  const int t = activeTeam();
  if (g.setup.team[t].playCalling == sim::kLevelBasic) return;
  PlaySelPanel& p = panelOf(t);
  const uint16_t w = SideInput[t];
  // The timer is 0 when a report may be asked for, -1 when there was nothing to say, and positive
  // while a message is open. A held button 1 puts the question off, since it would close the
  // message at once.
  if (p.messageTimer == 0) {
    if (w & (kCtlButton1 | kCtlWasButton1)) return;
    p.messageTimer = -1;
    if (const char* text = g.rosters[t].StreakReport(hasBall(t))) {
      BoxLayout* l = layoutOf(t);
      int y = -1;
      if (l) {
        BoxSelectRegion(l, kRegionFirstCell);
        // The message sits a third of the way down the first cell; the focus is selected again
        // afterwards because the measuring changed CurrentRegion.
        y = CurrentRegion.y + CurrentRegion.height / 3;
        BoxSelectRegion(l, p.focus);
      }
      OpenMessageBox(&p.message, text, nullptr, y, true);
      p.messageTimer = kStreakTicks;
    }
    return;
  }
  if (p.messageTimer > 0) --p.messageTimer;
  if (p.messageTimer == 0 || (w & (kCtlButton1 | kCtlButton2))) {
    CloseMessageBox(&p.message, true);
    p.messageTimer = 0;
  }
}

// ---- the loop ------------------------------------------------------------------------

namespace {

struct LoopState {
  int32_t listType = 0;
  // Set by any step with the substitution window open and handed to ExchangeCalledPlays at the
  // end.
  bool substitutionsMade = false;
  bool stepsEnded = false;  // a focus move or a time-out ends the team steps of the pass
};

// The control word the pad navigation makes for an interactive computer team.
uint16_t computerWord(int t) {
  sim::GameDriver& g = game();
  sim::PlayCallRecord& r = record(t);
  PlaySelPanel& p = panelOf(t);
  BoxLayout* l = layoutOf(t);
  const bool wantsTimeout = (r.flags & sim::PlayCallRecord::kWantsTimeout) != 0;
  if (wantsTimeout) return ClickRegion(l, kRegionTimeout);
  // The play has been clicked once. When the team is ready the word alternates between pressed and
  // was pressed, which makes the second click, and PlayCellClicked turns that into ready.
  if (p.playClicked) {
    if (!sim::ComputerTeamReady(g, t)) return 0;
    // The play again within the double-click time.
    static uint16_t last[2];
    last[t] = last[t] == kCtlButton1 ? kCtlWasButton1 : kCtlButton1;
    return last[t];
  }
  const int code = r.computerCall;
  const bool special = (r.flags & sim::PlayCallRecord::kSpecialShown) != 0;
  // True if the call lies in the list that is not on show, in which case the toggle button must be
  // clicked before the play can be.
  const bool otherList = code >= sim::kCallSpecial ? !special
                                                   : special && (g.call.listType == sim::kListDown ||
                                                                 g.call.listType == sim::kListConversion);
  if (otherList) return ClickRegion(l, kRegionListToggle);
  UpdatePlayCursor();
  // The remainder drops the special offset and leaves the plain slot, which is looked for from the
  // cursor position just updated.
  return ClickToWord(code % sim::kCallSpecial, l);
}

int16_t computerStep(int t, LoopState& st) {
  sim::GameDriver& g = game();
  sim::PlayCallRecord& r = record(t);
  PlaySelPanel& p = panelOf(t);
  BoxLayout* l = layoutOf(t);
  const bool interactive = (r.flags & kCallInteractive) != 0;
  // The first step of a call only settles whether a time-out is wanted. A computer without a
  // pointer also gets its play applied here, straight from the record.
  if (!p.callMade) {
    if (sim::ComputerWantsTimeout(g, t))
      r.flags |= sim::PlayCallRecord::kWantsTimeout;
    else
      r.flags &= (uint8_t)~sim::PlayCallRecord::kWantsTimeout;
    p.callMade = true;
    if (!interactive) SIM_CHECK(kModule, sim::ApplyCall(g, t, r.computerCall, true));
    return 0;
  }
  int16_t v = 0;
  if (!ready(t) && !interactive && sim::ComputerTeamReady(g, t)) {
    v = HandlePanelAction(kRegionReady);
    PlayReadySound(t);
  }
  // From here on the computer works the panel like a person, either because it faces another
  // computer or because it has to click the time-out button.
  if (!interactive && !(r.flags & sim::PlayCallRecord::kWantsTimeout)) return v;
  if (v) return v;
  if (ready(t) && !(r.flags & sim::PlayCallRecord::kWantsTimeout)) return 0;
  erasePointer(t);
  const uint16_t w = computerWord(t);
  const int d = w & kCtlDirections;
  if ((w & kCtlButton2) && (d == kCtlUp || d == kCtlDown)) {
    const int region = SetPage(record(t).page + (d == kCtlUp ? -1 : 1));
    if (FocusRegion(region)) {
      st.stepsEnded = true;
      drawPointer(t);
      return 0;
    }
  } else if (d) {
    BoxSelectRegion(l, p.focus);
    const int region = NextRegionInDirection(linksOf(t), p.focus, d);
    if (FocusRegion(region)) {
      st.stepsEnded = true;
      drawPointer(t);
      return 0;
    }
  }
  // A completed click on a cell or a name. The next words from computerWord then repeat that click
  // instead of searching again.
  if (w == kCtlWasButton1 && ((p.focus >= kRegionFirstCell && p.focus <= 22) || p.focus >= kRegionFirstName))
    p.playClicked = true;
  // The directions have already been used to move the focus, so only the buttons go on to the
  // input handling.
  SideInput[t] = w & (uint16_t)~kCtlDirections;
  BoxSelectRegion(l, p.focus);
  const int region = BoxHandleInput(l, PlaySelInputHandlers());
  v = HandlePanelAction(region);
  drawPointer(t);
  return v;
}

// A person's team with its substitution screen open.
int16_t substitutionStep(int t, LoopState& st) {
  PlaySelPanel& p = panelOf(t);
  st.substitutionsMade = true;
  if (!p.substitution || !p.substitution->Step()) {
    if (twoPlayer()) SendResumeToPeer();
    record(t).flags &= (uint8_t)~kCallSubstituting;
    if (BoxLayout* l = layoutOf(t)) {
      BoxSelectRegion(l, p.focus);
      CenterPointerOnRegion();
    }
    ShowTeamPanel(-1);
  }
  // The play clock goes on counting against a team that is substituting, so the clock rules are
  // checked with no region.
  return ready(t) ? 0 : HandlePanelAction(0);
}

int16_t personStep(int t, LoopState& st) {
  sim::GameDriver& g = game();
  PlaySelPanel& p = panelOf(t);
  BoxLayout* l = layoutOf(t);
  if (record(t).flags & kCallSubstituting) return substitutionStep(t, st);
  erasePointer(t);
  ShowStreakMessage();
  int16_t v = 0;
  if (!ready(t)) {
    const uint16_t w = SideInput[t];
    const int d = w & kCtlDirections;
    int region = 0;
    if (w & kCtlButton2) {
      if (d == kCtlUp) {
        region = SetPage(record(t).page - 1);
      } else if (d == kCtlDown) {
        // Button 1 together with button 2 asks for a time-out, but only on a fresh press, so
        // holding both does not ask again. The pass ends here whether or not it is granted.
        region = SetPage(record(t).page + 1);
      } else if ((w & (kCtlButton1 | kCtlWasButton1)) == kCtlButton1) {
        if (sim::AskTimeout(g)) {
          BoxSelectRegion(l, kRegionTimeout);
          PanelButtonPressed(kRegionInside | kRegionHotKey);
          g.select.teamConcerned = t;
          v = kLoopTimeout;
        }
        st.stepsEnded = true;
        drawPointer(t);
        return v;
      }
    } else if (d) {
      BoxSelectRegion(l, p.focus);
      region = NextRegionInDirection(linksOf(t), p.focus, d);
      const bool pageButton = (region >= 11 && region <= 18) || (region >= 23 && region <= 30);
      const int page = record(t).page;
      if (pageButton && (d == kCtlLeft || d == kCtlRight)) {
        // Moving sideways onto a row of page buttons lands on the button of the current page if it
        // is in that row: page 5 gives region 16, page 10 gives region 25. Otherwise the linked
        // button is kept.
        if (region <= 18 && page < 8) region = 11 + page;
        if (region >= 23 && page >= 8) region = 15 + page;
      }
    }
    FocusRegion(region);
    BoxSelectRegion(l, p.focus);
    v = HandlePanelAction(BoxHandleInput(l, PlaySelInputHandlers()));
  }
  drawPointer(t);
  return v;
}

int16_t teamStep(int t, LoopState& st) {
  SIM_CHECK(kModule, t == 0 || t == 1);
  activate(t);
  if (remoteTeam(t)) return 0;
  if (computerTeam(t)) return computerStep(t, st);
  return personStep(t, st);
}

int16_t keyStep() {
  sim::GameDriver& g = game();
  switch (ControlKey) {
    case kScanF7: return kLoopSettings;
    case kScanF3: return kLoopDetail;
    case kScanF4: return g.presentation.TapeHoldsPlay() ? kLoopReplay : 0;
    case kScanEscape: return g.frame.AskQuitGame() ? kLoopQuit : 0;
    case kScanF2: return !twoPlayer() && g.frame.AskViewStatistics() ? kLoopStatistics : 0;
    case kScanF8: return twoPlayer() ? kLoopChat : 0;
    default: return 0;
  }
}

}  // namespace

// Returns the loop value less one, or -1 when the program or the module is leaving. The panels are
// drawn first, then the flags, sounds and timers of the previous call are cleared, since any of
// them left over would count as a choice in the first pass.
int32_t PlaySelectLoop(int32_t listType) {
  sim::GameDriver& g = game();
  // A seeded game's screen counts its passes: what it leads to repeats
  // with the seed, however fast the frames come.
  struct PassCount {
    PassCount() { CountPlayCallPasses(GlueApp.ASeedIsSet()); }
    // The destructor also covers the early returns of -1, so counting never outlasts the loop.
    ~PassCount() { CountPlayCallPasses(false); }
  } passCount;
  DrawPlaySelScreen(listType);
  for (int t = 0; t < 2; ++t) {
    // A computer facing a person and a remote team get no pointer. Two computers facing each other
    // both do, and can be watched choosing.
    const bool interactive = !(computerFacingPerson(t) || remoteTeam(t));
    if (interactive)
      record(t).flags |= kCallInteractive;
    else
      record(t).flags &= (uint8_t)~kCallInteractive;
    drawPointer(t);
  }
  present();
  for (int t = 0; t < 2; ++t) record(t).flags &= (uint8_t)~sim::PlayCallRecord::kReady;
  ResetReadySounds();
  sim::ComputerReadyTime(g, 0);
  sim::ComputerReadyTime(g, 1);
  // A button still held from the screen before would otherwise click whatever has the focus.
  WaitButtonRelease();
  ResetClickTimers();
  for (PlaySelPanel& p : screen.panel) {
    p.callMade = false;
    p.playClicked = false;
    p.clickTimer.Stop();
  }
  LoopState st;
  st.listType = listType;
  int16_t v = 0;
  while (!v) {
    if (!PumpScreenMessages() || moduleLeaving()) return -1;
    if (twoPlayer() && (v = CheckPeerEvents(g, listType)) != 0) break;
    PlayBreakSounds(false);
    vm_dstptr = vm_buffptr;
    RefreshCursor();
    if (sim::ClocksMayRun(g)) {
      stepPlayCallTime();
      if (twoPlayer()) ShowPeerCallNotice(g);
    }
    // The simulation's clock update draws nothing: the screen draws both.
    DrawGameClock();
    DrawPlayClock();
    v = sim::UpdateClocks(g, true);
    if (v) break;
    UpdateWindDisplay(false);
    ReadSideInputs();
    st.stepsEnded = false;
    // Team 1 is skipped for this pass if team 0 ended it or produced a result.
    for (int t = 0; t < 2 && !v && !st.stepsEnded; ++t) v = teamStep(t, st);
    if (!(ready(0) && ready(1)) && !v) v = keyStep();
    // The picture goes out before the result is looked at, so the last change, such as a pressed
    // ready button, is still seen.
    FlushDirtyRects(0);
    vm_flip(0);
    if (v) break;
    if (!PumpScreenMessages() || moduleLeaving()) return -1;
    SleepUntil(GetTickCount() + 17);
    CountPlayCallPass();
  }
  PlayBreakSounds(true);
  if (v == kLoopSettings || v == 6 || v == 7 || v == 8) present();
  if (twoPlayer() && v == kLoopChosen) v = ExchangeCalledPlays(g, listType, v, st.substitutionsMade);
  // Runs for every result, not just a chosen play: an open window is closed and the peer released,
  // or the other machine would stay paused.
  for (int t = 0; t < 2; ++t) {
    if (panelOf(t).substitution && panelOf(t).substitution->IsOpen()) {
      panelOf(t).substitution->Close();
      if (twoPlayer()) SendResumeToPeer();
    }
    record(t).flags &= (uint8_t)~(kCallSubstituting | kCallInteractive);
    erasePointer(t);
    sim::AssignCalledPersonnel(g, t);
  }
  if (v == kLoopChosen) {
    g.selectFlags.defenceTimeout = false;
    CountdownClock& pc = g.situation.playClock;
    // The play starts with at most 40 seconds on the play clock: 43 is set back to 40, while 31 is
    // left alone.
    if (playClockSeconds() > 40) {
      pc.Set(40);
      pc.Run();
    }
    const sim::PlayRef* called = g.personnel[g.situation.offence].calledPlay;
    // A field goal or kick after touchdown gets a result of its own, and with it kLoopFieldGoal
    // leaves as 1 where an ordinary play leaves as 0.
    if (called && called->specialKind == sim::kSpecialFgPat) {
      g.select.teamConcerned = g.situation.offence;
      v = kLoopFieldGoal;
    }
    // Two machines: the defence has sent its call before it sees the
    // offence's, and must play what it sent.
    if (computerTeam(g.situation.defence) && !twoPlayer()) sim::DefenceReadsOffence(g);
  }
  for (int t = 0; t < 2; ++t) Pointers[t].SetShape(nullptr, 0, 0);
  return v - 1;
}

int32_t RunPlayCallingScreen(sim::GameDriver& g, int32_t listType) {
  screen.game = &g;
  screen.pickedSlot = -1;
  // No call until the loop makes one: a module already leaving ends no game.
  int32_t r = -1;
  // Only the first opening loads files; after the settings or detail options the loop comes back
  // with false. The outlined slot is reset once above, so it survives such a visit.
  bool full = true;
  for (;;) {
    if (!PumpScreenMessages() || g.setup.nextModule != -1) break;
    OpenPlaySelScreen(g, full);
    full = false;
    r = PlaySelectLoop(listType);
    if (r == sim::kSelectSettings)
      g.frame.RunGameSettings();
    else if (r == sim::kSelectDetailOptions)
      g.frame.RunDetailOptions();
    else
      break;
  }
  // Full-screen mode is left unless the player quits the game.
  ClosePlaySelScreen(r != sim::kSelectQuit);
  return r;
}
