/*
 * Runs three modal screens: the game settings, one team's substitution options and the detail
 * options. A screen loads its menu file, puts the present settings into the region values, draws,
 * and leaves the clicks to the menu kit and the handlers here. Choices stay in region values or
 * local copies until OK, so cancelling leaves the game as it was. The helpers work on the menu
 * loaded last, so the game settings must load theirs again after the substitution screen has run.
 * In a two-player game the peer is paused before a screen opens and resumed at its end.
 */
#include "settings_screens.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/dirty.h"
#include "scrimmage/base/frame/fonts.h"
#include "io/joystick.h"
#include "menu.h"
#include "scrimmage/base/frame/palettes.h"
#include "requester_kit.h"
#include "screen_state.h"
#include "scrimmage/base/frame/screens.h"
#include "scrimmage/base/frame/sound.h"
#include "scrimmage/game/field/field_options.h"
#include "scrimmage/sim/fatigue.h"
#include "scrimmage/sim/game_driver.h"
#include "vm/screen.h"
#include "vm/vm.h"

namespace {

// Set through SetSettingsSeams. The function hooks may be null and are tested before they are
// called.
SettingsSeams seams;

// Region kinds of these screens beyond the kit's: an item that cycles
// through its values on each click.
constexpr int kKindCycle = 3;

// ---- the menu as loaded -----------------------------------------------------------------

BoxLayout* layout() { return CurrentMenu() ? CurrentMenu()->layout.get() : nullptr; }
// Neither the menu nor the index is checked: a menu must be loaded and must have an item n.
BoxRegion& region(int n) { return layout()->regions[(size_t)n]; }

// The text an item brings from its menu file (null for none): a pointer
// into the file's string area.
const char* fileText(int n) {
  MenuFile* m = CurrentMenu();
  if (!m || n < 0 || n >= m->layout->count()) return nullptr;
  const char* p = static_cast<const char*>(region(n).data);
  const char* area = m->strings.data();
  // Only a pointer inside the string area counts as text, so data of another kind gives null and
  // is not read as characters.
  return p && p >= area && p < area + m->strings.size() ? p : nullptr;
}

// What a screen shows of each item: its label (captured before the
// screen's own data replaces the file's) and whether it is drawn.
struct Shown {
  std::vector<std::string> label;
  std::vector<bool> visible;
  std::vector<bool> usable;
};

// The count must not be below that of the loaded menu, as drawItems and applyUse index these lists
// by the layout's count. An item without text keeps an empty label.
Shown takeLabels(int n) {
  Shown s;
  s.label.resize((size_t)n);
  s.visible.assign((size_t)n, true);
  s.usable.assign((size_t)n, true);
  for (int i = 0; i < n; ++i)
    if (const char* t = fileText(i)) s.label[(size_t)i] = t;
  return s;
}

void setRadio(const int16_t* members, int selected) { SetRadioGroup(layout(), members, selected); }

// Gives the position in the list, not the item number: for {4, 5, 6, -1} with item 5 set the
// result is 1. A group with nothing set also reads as 0.
int radioChoice(const int16_t* members) {
  for (int i = 0; members[i] >= 0; ++i)
    if (region(members[i]).value) return i;
  return 0;
}

void setCheck(int n, bool on) { SetRegionCheck(layout(), n, on); }
bool checked(int n) { return region(n).value != 0; }

// When the file does not load, the palette in use stays, and the interface colours are still
// mapped to the one shown.
void openPalette(const char* name) {
  uint8_t pal[kPaletteFileBytes];
  if (LoadPalette(pal, name)) UsePalette(pal);
  MapUIColors(ShownPalette(), kGameScreenColours);
}

// The menu's items drawn: the kit's cell or button, then the item's label
// beside it; an item that cannot be changed shows its label only.
void drawItems(const Shown& s, const RegionHandlers& draw) {
  BoxLayout* l = layout();
  for (int i = 0; i < l->count(); ++i) {
    if (!s.visible[(size_t)i]) continue;
    // The handlers draw whatever CurrentRegion holds, so the item has to be selected first.
    BoxSelectRegion(l, i);
    const BoxRegion& r = region(i);
    // A kind outside the handler table gets no handler instead of a read past the table's end.
    RegionHandler h = r.kind < kRegionKinds ? draw.byKind[r.kind] : nullptr;
    // A button is drawn even when it is not usable; a cell or cycling box is left out then.
    if (h && (s.usable[(size_t)i] || r.kind == kKindButton)) h(0);
    if ((r.kind == kKindRadio || r.kind == kKindCheck) && !s.label[(size_t)i].empty())
      DrawMenuText(i, s.label[(size_t)i].c_str(), r.value != 0 && s.usable[(size_t)i], 20);
  }
}

// A heading over an item group, left-aligned at the item's x, above it.
void heading(int item, const char* text) {
  BoxSelectRegion(layout(), item);
  DrawingScope d(DrawingScope::kScreen);
  if (!UseFontSlot(MediumFontSlot())) UseFontSlot(SmallFontSlot());
  // The font has to be chosen before this line, because its height places the text: an item at y
  // 100 and a font 10 high give 86, which leaves 4 pixels free.
  const int y = CurrentRegion.y - FontHeight() - 4;
  vm_fgcolor = UIColour(7);
  DrawString(text, CurrentRegion.x, y + 1);
  vm_fgcolor = UIColour(16);
  DrawString(text, CurrentRegion.x, y);
}

// Text centred in a region in capitals, with its shadow two pixels off (in
// the huge font, or the medium one when asked).
void centredCapitals(int item, const char* text, bool medium = false) {
  if (!text) return;
  // The huge font's letters stand two codes below their own; it has no
  // other glyphs but the brackets.
  char upper[40];
  size_t n = 0;
  // Stops after 39 characters, so the closing zero still fits.
  for (; text[n] && n + 1 < sizeof upper; ++n) {
    // The cast keeps character codes above 127 from reaching toupper as negative numbers, which it
    // does not accept.
    const char c = (char)std::toupper((unsigned char)text[n]);
    // For the huge font 'A' (65) is stored as code 63, and a digit or a dash becomes a space. The
    // medium font takes the capitals as they are.
    upper[n] = medium ? c : c >= 'A' && c <= 'Z' ? (char)(c - 2) : c == '(' || c == ')' ? c : ' ';
  }
  upper[n] = 0;
  BoxSelectRegion(layout(), item);
  DrawingScope d(DrawingScope::kScreen);
  if (medium || !UseFontSlot(HugeFontSlot())) UseFontSlot(MediumFontSlot());
  // Centres the line in the region's height: 30 high with a font of 20 starts 5 pixels down.
  const int y = CurrentRegion.y + (CurrentRegion.height - FontHeight()) / 2;
  vm_fgcolor = UIColour(7);
  DrawStringCentered(upper, CurrentRegion.x + 2, y + 2, CurrentRegion.width);
  vm_fgcolor = UIColour(15);
  DrawStringCentered(upper, CurrentRegion.x, y, CurrentRegion.width);
}

void present() {
  FlushDirtyRects(0);
  vm_flip(0);
}

void background(const char* picture) {
  // The drawing target is shared, so it is kept here and put back after the back buffer has been
  // filled. Without a picture the buffer stays cleared.
  unsigned char* dst = vm_dstptr;
  vm_dstptr = vm_buffptr;
  vm_cls(0);
  if (picture) LoadScx(picture, 0, 0);
  vm_dstptr = dst;
}

// Items not shown or not to be changed take no click.
void applyUse(const Shown& s) {
  // This only takes masks away. An item that becomes usable again gets its mask back from a fresh
  // load of the menu, as in setUpGameMenu.
  for (int i = 0; i < layout()->count(); ++i)
    if (!s.visible[(size_t)i] || !s.usable[(size_t)i]) region(i).mask = 0;
}

// ---- the events -------------------------------------------------------------------------

// The radio items whose click ends the menu (the screen acts on them);
// null: none.
bool (*answeringRadio)(int item) = nullptr;

// The item's number is the menu's answer. Zero keeps the menu running in clickRadio and
// clickCycle, so item 0 cannot serve as an answer.
int answerItem(int) { return CurrentRegion.index; }

int clickRadio(int flags) {
  // The kit moves the mark first, so the region values already hold the new choice if the answer
  // below ends the menu.
  ClickRadioGroup(flags);
  const int n = CurrentRegion.index;
  return answeringRadio && answeringRadio(n) ? n : 0;
}

// The cycling items: a filled box with its frame and bottom line, and the
// value's text.
const char* const kStadiumNames[3] = {"NONE", "OPEN STADIUM", "DOMED STADIUM"};
const char* const kSurfaceNames[4] = {"GRASS", "MUD", "SNOW", "TURF"};

// Tied to the detail menu's numbering: item 1 is the stadium with three values, and the other
// cycling item, the surface, has four.
int cycleCount(int n) { return n == 1 ? 3 : 4; }
const char* cycleText(int n, int v) { return n == 1 ? kStadiumNames[v % 3] : kSurfaceNames[v % 4]; }

int drawCycle(int) {
  const BoxRegion* r = CurrentRegion.region;
  if (!r) return 0;
  const int n = CurrentRegion.index;
  {
    DrawingScope d(DrawingScope::kScreen);
    const int x = CurrentRegion.x, y = CurrentRegion.y, w = CurrentRegion.width, h = CurrentRegion.height;
    vm_fill = 1;
    vm_fcolor = UIColour(9);
    vm_lcolor = UIColour(8);
    vm_rect(x, y, w, h);
    vm_fill = 0;
    vm_rect(x, y, w, h);
    // Lies just inside the frame: a box at 10, 20 that is 100 wide and 15 high gets its line from
    // x 11 to 108 at y 33.
    horzLine(x + 1, x + w - 2, y + h - 2, UIColour(11));
    if (!UseFontSlot(MediumFontSlot())) UseFontSlot(SmallFontSlot());
    vm_fgcolor = UIColour(15);
    DrawStringCentered(cycleText(n, r->value), x, y + (h - FontHeight()) / 2, w);
  }
  ShowRegion();
  return 0;
}

int clickCycle(int) {
  BoxRegion* r = CurrentRegion.region;
  if (!r) return 0;
  // Wraps at the end: surface 3 goes to 0, and so does stadium 2. Only the region changes here;
  // the setting follows on OK.
  r->value = (int16_t)((r->value + 1) % cycleCount(CurrentRegion.index));
  // The detail screen draws its items once before its menu runs, so the click has to redraw the
  // item itself.
  drawCycle(0);
  PlayUiClick(1);
  return 0;
}

// Works on its own copy of the kit's table, so the cycling kind is known to these screens only.
RegionHandlers drawHandlers() {
  RegionHandlers t = KitDrawHandlers();
  t.byKind[kKindCycle] = drawCycle;
  return t;
}

// Radio clicks pass through clickRadio, which lets a screen end its menu on chosen items by
// setting answeringRadio.
RegionHandlers eventHandlers() {
  RegionHandlers t = KitEventHandlers();
  t.byKind[kKindRadio] = clickRadio;
  t.byKind[kKindCycle] = clickCycle;
  t.general = answerItem;
  return t;
}

// ---- game settings ----------------------------------------------------------------------

// Regions by team (index 0 team 1, 1 team 0): play calling, action level,
// controller; names in 33 (team 1) and 32 (team 0).
const int16_t kCalling[2][4] = {{1, 2, 3, -1}, {11, 12, 13, -1}};
const int16_t kAction[2][4] = {{4, 5, 6, -1}, {14, 15, 16, -1}};
// A position in these lists is not the controller kind: ControllerRadioIndex and
// ControllerFromRadioIndex convert between the two. The -1 ends a list for radioChoice.
const int16_t kController[2][5] = {{7, 8, 9, 10, -1}, {17, 18, 19, 20, -1}};
constexpr int kOptionItems = 21;  // 21-23: game options bits 0-2
constexpr int kRuleItems = 24;    // 24-29: the six ground rules
constexpr int kGameOk = 30, kGameCancel = 31;
// Fatigue, penalties, fumbles, interceptions, the play clock, injuries.
const uint8_t kRuleOrder[6] = {sim::kRuleFatigue, sim::kRulePenalties, sim::kRuleFumbles,
                               sim::kRuleInterceptions, sim::kRuleClock40, sim::kRuleInjuries};

int teamOfColumn(int column) { return column == 0 ? 1 : 0; }

// The working copy behind the game menu, indexed by team and not by column. It outlasts the
// reloads of the menu and reaches the set-up only on OK.
struct GameChoices {
  uint8_t calling[2], action[2];
  int controller[2];
  uint8_t options, rules;
  SideSettings sub[2];
};

// The order of the tests matters. In a two-player game everything of the other machine's team is
// closed, even the computer. After that the computer is open to both teams at once, while a human
// controller needs the league's permission, its joystick present, and the other team not holding
// it.
bool controllerUsable(const sim::GameDriver& g, const GameChoices& c, int team, int kind) {
  const bool twoPlayer = ScreenGame().twoPlayer;
  if (twoPlayer && team != seams.localTeam) return false;
  if (kind == kControllerComputer) return true;
  if (g.setup.mode == sim::kModeLeague && !seams.humanAllowed[team & 1]) return false;
  if (kind == kControllerJoystick1 && !haveJoy(0)) return false;
  if (kind == kControllerJoystick2 && !haveJoy(1)) return false;
  return c.controller[1 - team] != kind;
}

void setUpGameMenu(const sim::GameDriver& g, const GameChoices& c, Shown* s) {
  // Loading again brings back the file's masks, which applyUse may have cleared. It also drops the
  // clicks made so far, so readGameMenu has to save them into c before this is called for a second
  // time.
  LoadMenuFile("gameset.dat", kGameSettingsItems);
  *s = takeLabels(kGameSettingsItems);
  const bool twoPlayer = ScreenGame().twoPlayer, practice = g.setup.Practice();
  const bool league = g.setup.mode == sim::kModeLeague;
  for (int column = 0; column < 2; ++column) {
    const int team = teamOfColumn(column);
    setRadio(kCalling[column], c.calling[team]);
    setRadio(kAction[column], c.action[team]);
    setRadio(kController[column], ControllerRadioIndex(c.controller[team]));
    for (int i = 0; i < 3; ++i) {
      s->visible[(size_t)kCalling[column][i]] = !practice && !twoPlayer;
      s->visible[(size_t)kAction[column][i]] = !practice && !twoPlayer;
    }
    for (int i = 0; i < 4; ++i)
      s->usable[(size_t)kController[column][i]] = controllerUsable(g, c, team, ControllerFromRadioIndex(i));
  }
  // Options 5 (binary 101) check items 21 and 23 and leave 22 clear.
  for (int b = 0; b < 3; ++b) setCheck(kOptionItems + b, (c.options >> b) & 1);
  // Item 24 + k stands for kRuleOrder[k], so item 28 shows kRuleClock40. readGameMenu uses the
  // same order on the way back.
  for (int k = 0; k < 6; ++k) {
    setCheck(kRuleItems + k, (c.rules & kRuleOrder[k]) != 0);
    s->usable[(size_t)(kRuleItems + k)] = !league && !twoPlayer;
  }
  s->visible[32] = s->visible[33] = false;  // drawn as names
  s->visible[0] = s->visible[34] = false;
  // Has to come last, when the visible and usable flags are settled.
  applyUse(*s);
}

// The reverse of setUpGameMenu. Hidden and locked items are read too; they take no clicks, so they
// return what was put into them.
void readGameMenu(GameChoices& c) {
  for (int column = 0; column < 2; ++column) {
    const int team = teamOfColumn(column);
    c.calling[team] = (uint8_t)radioChoice(kCalling[column]);
    c.action[team] = (uint8_t)radioChoice(kAction[column]);
    c.controller[team] = ControllerFromRadioIndex(radioChoice(kController[column]));
  }
  // Built up from zero, so a box that is no longer checked loses its bit.
  c.options = 0;
  for (int b = 0; b < 3; ++b)
    if (checked(kOptionItems + b)) c.options |= (uint8_t)(1 << b);
  c.rules = 0;
  for (int k = 0; k < 6; ++k)
    if (checked(kRuleItems + k)) c.rules |= kRuleOrder[k];
}

void drawGameMenu(const sim::GameDriver& g, const Shown& s) {
  background("gameset.scx");
  const bool twoPlayer = ScreenGame().twoPlayer, practice = g.setup.Practice();
  centredCapitals(33, g.setup.team[1].name);
  centredCapitals(32, g.setup.team[0].name);
  // Item 34 is hidden from drawItems, so its text is fetched from the file and drawn here.
  if (const char* title = fileText(34)) centredCapitals(34, title);
  for (int column = 0; column < 2; ++column) {
    // The same condition that hides these items in setUpGameMenu; the two must agree, or headings
    // would stand over empty space.
    if (!practice && !twoPlayer) {
      heading(kCalling[column][0], "Play calling");
      heading(kAction[column][0], "Action level");
    }
    heading(kController[column][0], "Controller");
  }
  heading(kOptionItems, "Game options");
  heading(kRuleItems, "Ground rules");
  drawItems(s, drawHandlers());
  present();
}

}  // namespace

void SetSettingsSeams(const SettingsSeams& s) { seams = s; }

void RunGameSettings(sim::GameDriver& g) {
  const bool twoPlayer = ScreenGame().twoPlayer;
  // A refused pause leaves before anything is opened or changed, so there is nothing to resume.
  if (twoPlayer && seams.pausePeer && !seams.pausePeer()) return;
  GameChoices c{};
  for (int t = 0; t < 2; ++t) {
    c.calling[t] = g.setup.team[t].playCalling;
    c.action[t] = g.setup.team[t].arcade;
    // The controller in use comes from GetSideController and not from the set-up; OK writes both.
    c.controller[t] = GetSideController(t);
    c.sub[t] = SideSettings{g.setup.team[t].arcade, g.setup.team[t].options, g.setup.team[t].playListDisplay};
  }
  // Only the low three bits have boxes in this menu. The others are left out here and kept when
  // the result is stored.
  c.options = (uint8_t)(g.setup.gameOptions & 7);
  c.rules = g.setup.groundRules;
  Shown s;
  setUpGameMenu(g, c, &s);
  openPalette("gameset.pal");
  OpenMenuScreen(kGadgetSetGame);
  bool ok = false;
  for (;;) {
    // Drawn in full on each pass, since the last answer may have changed the usable items or
    // covered the picture with the substitution box.
    drawGameMenu(g, s);
    // The highest play calling opens the substitution options; a controller
    // chosen changes what the other team may choose.
    answeringRadio = [](int n) { return n == kCalling[0][2] || n == kCalling[1][2] || (n >= 7 && n <= 10) || (n >= 17 && n <= 20); };
    const int answer = RunMenuWith(false, eventHandlers());
    // Cleared before another menu can run: the substitution screen uses clickRadio too, and its
    // own item 3 would otherwise end the menu on a click.
    answeringRadio = nullptr;
    // Done for every answer, because the menu is loaded again below and takes its values from c.
    readGameMenu(c);
    if (answer == kCalling[0][2] || answer == kCalling[1][2]) {
      // Item 13 belongs to team 0 and item 3 to team 1.
      const int team = answer == kCalling[1][2] ? 0 : 1;
      RunSubstitutionOptions(g, team, c.sub[team]);
      // The substitution screen leaves its own menu loaded, so the game menu must be back before
      // the next pass draws it.
      setUpGameMenu(g, c, &s);
      continue;
    }
    if (answer == kGameOk) ok = true;
    // Zero, the answer without an item, ends the screen like Cancel because ok stays false.
    if (answer == kGameOk || answer == kGameCancel || answer == 0) break;
    // A controller taken by one team is no longer the other's to take.
    setUpGameMenu(g, c, &s);
  }
  CloseMenuScreen();
  if (ok) {
    for (int t = 0; t < 2; ++t) {
      // In practice and two-player games these items were hidden, so the set-up keeps its own
      // values.
      if (!g.setup.Practice() && !twoPlayer) {
        g.setup.team[t].playCalling = c.calling[t];
        g.setup.team[t].arcade = c.action[t];
      }
      SetSideController(t, c.controller[t]);
      g.setup.team[t].controller = (uint8_t)c.controller[t];
      g.setup.team[t].options = c.sub[t].options;
      g.setup.team[t].playListDisplay = c.sub[t].playDisplay;
    }
    // Replaces the low three bits only: 0x2D with options 2 gives 0x28 | 2 = 0x2A.
    g.setup.gameOptions = (uint8_t)((g.setup.gameOptions & ~7) | c.options);
    if (!twoPlayer && c.rules != g.setup.groundRules) {
      // The old rules are needed after the store, as the exclusive-or with the new ones shows
      // which bits changed.
      const uint8_t was = g.setup.groundRules;
      g.setup.groundRules = c.rules;
      // Runs only when this rule was switched, so other rule changes leave fatigue alone. The
      // second argument is true when the rule has been turned off.
      if ((was ^ c.rules) & sim::kRuleFatigue) sim::InitFatigue(g, !(c.rules & sim::kRuleFatigue), false);
      if ((was ^ c.rules) & sim::kRuleInjuries) sim::InitInjuryTimes(g, !(c.rules & sim::kRuleInjuries), false);
    }
    TakeGameSettings(g.setup, CurrentGameSettings());
    CurrentGameSettings().changed = true;
  }
  // Reached after Cancel as well as OK, so a peer paused above does not stay paused.
  if (twoPlayer && seams.resumePeer) seams.resumePeer();
}

// ---- substitution options ---------------------------------------------------------------

namespace {

// The position in this list is the display value itself, 0 to 2.
const int16_t kShowAs[4] = {1, 2, 3, -1};
// The first item means kTeamCurrentPlayOnly is set, the second that it is clear.
const int16_t kDuration[3] = {4, 5, -1};
constexpr int kSubsForFatigue = 6, kClockDuringSubs = 7, kHighlight = 8, kSubOk = 9, kSubCancel = 10;
constexpr int kSubTitle = 11, kShowAsHeading = 12, kDurationHeading = 13;

}  // namespace

// Changes only working, and only on OK; the caller passes it on to the game. It opens no screen or
// palette of its own and leaves its menu loaded, so the caller must load and draw its own again.
void RunSubstitutionOptions(sim::GameDriver& g, int team, SideSettings& working) {
  const bool twoPlayer = ScreenGame().twoPlayer;
  LoadMenuFile("advsubx.dat", kSubstitutionItems);
  Shown s = takeLabels(kSubstitutionItems);
  // A stored value above 2 has no item in the group and is shown as 1.
  setRadio(kShowAs, working.playDisplay <= 2 ? working.playDisplay : 1);
  setRadio(kDuration, (working.options & sim::kTeamCurrentPlayOnly) ? 0 : 1);
  setCheck(kSubsForFatigue, working.options & sim::kTeamComputerSubs);
  setCheck(kClockDuringSubs, working.options & sim::kTeamPlayclockDuringSubs);
  setCheck(kHighlight, working.options & sim::kTeamHighlightSuggested);
  if (twoPlayer) {
    s.usable[kSubsForFatigue] = s.usable[kClockDuringSubs] = false;
    s.visible[(size_t)kDuration[0]] = s.visible[(size_t)kDuration[1]] = false;
  }
  // Keeps drawItems off these items. The box, the title and the headings among them are drawn by
  // separate calls below.
  for (int n : {0, kSubTitle, kShowAsHeading, kDurationHeading, 14, 15, 16, 17}) s.visible[(size_t)n] = false;
  applyUse(s);
  background("gameset.scx");
  // The outline colour is shared by other drawing, so it is changed for this one box and then put
  // back.
  const int16_t outline = OutlineColour;
  OutlineColour = 8;
  DrawMenuBox(0);
  OutlineColour = outline;
  std::string title = s.label[kSubTitle].empty() ? std::string("ADVANCED OPTIONS") : s.label[kSubTitle];
  title += std::string(": ") + g.setup.team[team & 1].name;
  centredCapitals(kSubTitle, title.c_str(), true);
  DrawMenuText(kShowAsHeading, s.label[kShowAsHeading].c_str(), true, 0);
  // Left out together with its two items, which are hidden in a two-player game.
  if (!twoPlayer) DrawMenuText(kDurationHeading, s.label[kDurationHeading].c_str(), true, 0);
  drawItems(s, drawHandlers());
  present();
  int answer = 0;
  // The menu runs again until a button or 0 is the answer.
  do {
    answer = RunMenuWith(false, eventHandlers());
  } while (answer != 0 && answer != kSubOk && answer != kSubCancel);
  if (answer == kSubOk) {
    working.playDisplay = (uint8_t)radioChoice(kShowAs);
    // Clears the four bits this menu can set and keeps the rest, so that the boxes below only have
    // to add theirs.
    uint8_t bits = (uint8_t)(working.options & ~(sim::kTeamCurrentPlayOnly | sim::kTeamComputerSubs |
                                                 sim::kTeamPlayclockDuringSubs | sim::kTeamHighlightSuggested));
    if (!twoPlayer && radioChoice(kDuration) == 0) bits |= sim::kTeamCurrentPlayOnly;
    // The duration items are hidden in a two-player game, so the old bit is carried over.
    if (twoPlayer) bits |= (uint8_t)(working.options & sim::kTeamCurrentPlayOnly);
    if (checked(kSubsForFatigue)) bits |= sim::kTeamComputerSubs;
    if (checked(kClockDuringSubs)) bits |= sim::kTeamPlayclockDuringSubs;
    if (checked(kHighlight)) bits |= sim::kTeamHighlightSuggested;
    working.options = bits;
  }
}

// ---- detail options ---------------------------------------------------------------------

namespace {

constexpr int kStadiumItem = 1, kSurfaceItem = 2, kRefereeItem = 12;
// The position in this list is the indicator mode, 0 to 3.
const int16_t kDetailLevels[5] = {13, 14, 15, 16, -1};
constexpr int kHornItem = 17, kCrowdItem = 18, kEffectsItem = 19, kDetailOk = 20, kDetailCancel = 21;
constexpr int kCheckoffItem = 22, kLinkZeroItem = 23, kDetailTitle = 24;

// Indexed by the feature's own number and not by its place in kFieldFeatureBits, so the order here
// must follow the feature enumeration.
const char* const kFeatureLabels[] = {"Textured stadium", "Textured turf (T)", "Smooth lines (E)",
                                      "Line detail",      "Weather (W)",       "Textured ground (M)",
                                      "Jersey numbers",   "Goal posts (G)",    "Sideline extras (N)"};

// Returns a reference, so a caller can change the option byte in place. Any byte number other than
// 0 means displayB.
uint8_t& optionByte(FieldOptions& o, int byte) { return byte ? o.displayB : o.displayA; }

}  // namespace

const char* DisplayOptionLabel(int i) {
  constexpr int n = (int)(sizeof kFieldFeatureBits / sizeof kFieldFeatureBits[0]);
  return i >= 0 && i < n ? kFeatureLabels[(int)kFieldFeatureBits[i].feature] : nullptr;
}

// Byte 0 counts down from item 6 and byte 1 up from item 7: bit 2 is item 4 in the first and item
// 9 in the second. An index outside the table gives -1, which must not be used as an item.
int DisplayOptionRegion(int i) {
  constexpr int n = (int)(sizeof kFieldFeatureBits / sizeof kFieldFeatureBits[0]);
  if (i < 0 || i >= n) return -1;
  const FieldFeatureBit& b = kFieldFeatureBits[i];
  if (b.byte == 0) return 6 - b.bit;
  return b.bit == 0 ? 7 : 7 + b.bit;
}

void RunDetailOptions(sim::GameDriver& g) {
  const bool twoPlayer = ScreenGame().twoPlayer;
  if (twoPlayer && seams.pausePeer && !seams.pausePeer()) return;
  const bool league = g.setup.mode == sim::kModeLeague;
  // These are the live options and not a copy, so nothing may be written through o before OK.
  FieldOptions& o = CurrentFieldOptions();
  LoadMenuFile("detail.dat", kDetailItems);
  Shown s = takeLabels(kDetailItems);
  constexpr int features = (int)(sizeof kFieldFeatureBits / sizeof kFieldFeatureBits[0]);
  // A stadium value above 2 has no text of its own and is shown as 1, the open stadium.
  region(kStadiumItem).value = (int16_t)(o.stadium <= 2 ? o.stadium : 1);
  region(kSurfaceItem).value = (int16_t)(g.setup.weather.surface & 3);
  // The kind sends both items to drawCycle and clickCycle. Kind and mask must be set before
  // applyUse, which takes the mask away again from a locked surface.
  region(kStadiumItem).kind = region(kSurfaceItem).kind = kKindCycle;
  region(kStadiumItem).mask = region(kSurfaceItem).mask = kRegionPressed;
  s.usable[kSurfaceItem] = !league && !twoPlayer;
  for (int i = 0; i < features; ++i) {
    const int n = DisplayOptionRegion(i);
    setCheck(n, (optionByte(o, kFieldFeatureBits[i].byte) >> kFieldFeatureBits[i].bit) & 1);
    // The feature's label replaces whatever text the menu file gave the item.
    s.label[(size_t)n] = DisplayOptionLabel(i);
  }
  setCheck(kRefereeItem, g.setup.gameOptions & sim::kOptionRefereeClips);
  setRadio(kDetailLevels, o.indicatorMode & 3);
  setCheck(kHornItem, o.displayB & kDisplayBHorn);
  setCheck(kCrowdItem, g.setup.soundOptions & sim::kSoundCrowd);
  setCheck(kEffectsItem, g.setup.soundOptions & sim::kSoundEffects);
  setCheck(kCheckoffItem, g.setup.linkOptions & sim::kLinkReceiverCheckoff);
  setCheck(kLinkZeroItem, g.setup.linkOptions & sim::kLinkOption0);
  // Item 7 is bit 0 of byte 1, which the storing loop below also passes over in a two-player game.
  if (twoPlayer) s.usable[7] = s.usable[kCheckoffItem] = false;
  s.visible[0] = s.visible[kDetailTitle] = false;
  applyUse(s);
  openPalette("detail.pal");
  OpenMenuScreen(kGadgetSetGame);
  background("detail.scx");
  if (const char* title = fileText(kDetailTitle)) centredCapitals(kDetailTitle, title);
  heading(kStadiumItem, "Stadium");
  heading(kSurfaceItem, "Surface");
  heading(3, "Display");
  heading(kDetailLevels[0], "Detail level");
  heading(kHornItem, "Sound");
  heading(kLinkZeroItem, "Link");
  drawItems(s, drawHandlers());
  present();
  int answer = 0;
  do {
    answer = RunMenuWith(false, eventHandlers());
  } while (answer != 0 && answer != kDetailOk && answer != kDetailCancel);
  if (answer == kDetailOk) {
    // Taken in every case as what this machine shows. The set-up's stadium type stays as it was
    // when the choice is 0 (NONE).
    o.stadium = (uint8_t)region(kStadiumItem).value;
    // Both machines of a two-player game must run one simulation: there the
    // choice only changes what this one shows (a dome stops the wind).
    if (o.stadium && !twoPlayer) g.setup.stadiumType = o.stadium;
    if (s.usable[kSurfaceItem]) g.setup.weather.surface = (uint8_t)region(kSurfaceItem).value;
    for (int i = 0; i < features; ++i) {
      const FieldFeatureBit& b = kFieldFeatureBits[i];
      uint8_t& byte = optionByte(o, b.byte);
      if (b.byte == 1 && b.bit == 0 && twoPlayer) continue;
      // Changes one bit and keeps its neighbours: byte 5 with bit 1 checked becomes 7, and
      // unchecked it stays 5.
      byte = (uint8_t)((byte & ~(1u << b.bit)) | (checked(DisplayOptionRegion(i)) ? 1u << b.bit : 0u));
    }
    o.indicatorMode = (uint8_t)radioChoice(kDetailLevels);
    // Here bit is a mask, not a bit number as in the loop above.
    auto setBit = [](uint8_t& byte, uint8_t bit, bool on) { byte = (uint8_t)(on ? byte | bit : byte & ~bit); };
    setBit(g.setup.gameOptions, sim::kOptionRefereeClips, checked(kRefereeItem));
    setBit(o.displayB, kDisplayBHorn, checked(kHornItem));
    // Crowd and effects are stored twice, in the display byte and in the sound options; the boxes
    // were filled from the sound options alone.
    setBit(o.displayB, kDisplayBCrowd, checked(kCrowdItem));
    setBit(o.displayB, kDisplayBSoundEffects, checked(kEffectsItem));
    setBit(g.setup.soundOptions, sim::kSoundCrowd, checked(kCrowdItem));
    setBit(g.setup.soundOptions, sim::kSoundEffects, checked(kEffectsItem));
    if (!twoPlayer) setBit(g.setup.linkOptions, sim::kLinkReceiverCheckoff, checked(kCheckoffItem));
    setBit(g.setup.linkOptions, sim::kLinkOption0, checked(kLinkZeroItem));
  }
  CloseMenuScreen();
  if (answer == kDetailOk) {
    // Has to follow the writes above, since it works from g and would otherwise find the old sound
    // bits.
    sim::ApplySoundOptions(g);
    if (seams.reloadSurface) seams.reloadSurface();
    TakeGameSettings(g.setup, CurrentGameSettings());
    CurrentGameSettings().changed = true;
  }
  if (twoPlayer && seams.resumePeer) seams.resumePeer();
}
