// The pre-game match-up screen and its five popups. Every choice goes at
// once into the current game and the working set-up, which the launch then
// hands over.
#include "pregame.h"

#include <cstdio>
#include <cstring>

#include "frontframe/chat_popup.h"
#include "frontframe/frame.h"
#include "frontframe/help.h"
#include "frontframe/plan_chooser.h"
#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "vosk/host/host.h"
#include "league/calender.h"
#include "league/cities.h"
#include "league/game_setup.h"
#include "league/league.h"
#include "league/logo_cells.h"
#include "league/quick_start.h"
#include "league/team.h"
#include "screens.h"
#include "setup_screens.h"
#include "sound/waves.h"
#include "twoplayer/multiplayer.h"
#include "ui/fx.h"
#include "ui/gadgets.h"
#include "ui/voz.h"
#include "vm/screen.h"
#include "vm/vm.h"

// Runs the screen on which a match-up is shown and adjusted before play. PregameScreen works out
// which sides and settings this player may change, loads the requester, plays the entrance effects
// and then opens a first popup by calling PregameHandler itself. That handler opens popups, goes
// back or launches, while each popup has its own handler that writes a choice through to
// CurrentGame, CurrentSetup or both. Lock flags, popup pointers, the city list and the effect
// timers are file-level state shared by all of these, so the handlers call FreePregameScreen
// before they move to another screen.
void (*PregameWeekScreen)();

namespace {

// Gadgets of 506.
constexpr int kCity[2] = {60, 61}, kNickname[2] = {41, 42}, kLeagueText[2] = {151, 152};
constexpr int kCityFont = 2, kNicknameFont = 9, kLeagueFont = 14;
// All six title gadgets are hidden at the start, and titleFor picks the one that slides in.
constexpr int kExhibitionTitle = 103, kAllStarTitle = 104, kLeagueTitle = 105, kLinkLeagueTitle = 206,
              kQuickTitle = 207, kLinkTitle = 208;

// The popups in the order of the screen's references, with their buttons
// and sounds.
struct PopupButton {
  int popup;
  int button;
  // Wave number that openPopupOf plays once the popup has been drawn.
  int sound;
};
// A row's position here is also the popup's slot in popups[], so the two have to keep the same
// order and length.
constexpr PopupButton kButtons[5] = {{kWeatherPopup, kWeatherButton, 28},
                                     {kStadiumPopup, kStadiumButton, 27},
                                     {kCoachingPopup, kCoachingButton, 25},
                                     {kPlansPopup, kPlansButton, 26},
                                     {kGameOptionsPopup, kGameOptionsButton, 24}};
// The order the buttons' animations go into their timer.
constexpr int kAnimationOrder[5] = {kWeatherButton, kPlansButton, kCoachingButton, kStadiumButton,
                                    kGameOptionsButton};

// Weather popup 500.
constexpr int kConditionButtons[4] = {1, 2, 3, 4};
// Ties a month button of the weather popup to the number RollWeather passes to SetWeather;
// gameMonth results are matched against the same numbers.
struct MonthButton {
  int button;
  int month;
};
constexpr MonthButton kMonths[5] = {{11, 9}, {7, 10}, {8, 11}, {9, 12}, {10, 1}};
constexpr int kWindSlider = 12, kTempSlider = 13, kHumidSlider = 14;
constexpr int kWindText = 24, kTempText = 25, kHumidText = 26;
constexpr int kStadiumTypeText = 44, kStadiumNameText = 45, kRandomWeather = 63;
constexpr int kWeatherTextFont = 2;
// Links a slider with its text gadget. Slider positions start at 0, so the value shown is the
// position plus the offset.
struct WeatherSlider {
  int slider;
  // Handed to setRange on the first opening. For wind, 44 plus the offset 1 gives 45, the same as
  // kMaxWind.
  int range;
  int offset;
  int text;
};
constexpr WeatherSlider kSliders[3] = {{kWindSlider, 44, 1, kWindText},
                                       {kTempSlider, 94, 11, kTempText},
                                       {kHumidSlider, 100, 0, kHumidText}};
// Wind outside these limits is set to kMinWind, not to the nearer limit: 50 becomes 1.
constexpr int kMinWind = 1, kMaxWind = 45;
// Indexed by the stadium type number, so the order is fixed; stadiumTypeName guards the range.
const char* const kStadiumTypes[3] = {"Outdoor/Grass", "Outdoor/Artificial", "Indoor/Artificial"};

// Coaching popup 501: play calling and action, home then road.
constexpr int kPlayCallButtons[2] = {1, 7}, kActionButtons[2] = {4, 10};

// Plans popup 502.
constexpr int kEditPlans = 22, kShowHome = 23, kShowRoad = 24;
// The buttons showPlansSide enables or disables together, including kEditPlans.
constexpr int kPlanButtons[] = {22, 21, 20, 19, 18, 17, 16, 15, 14};
// Copied into chooserSetup at each press, so the centre written for one button does not carry over
// to the next.
const FileChooserSetup kChooserTemplate = {1, 42, 3, 17, 8, 9, 10, ShowSidePlanNames, 0, 0, 0};

// Stadium popup 503.
constexpr int kCityList = 52, kStadiumPicture = 53, kStadiumName = 57, kStadiumType = 62;
constexpr int kCityListFont = 0;

// Game-options popup 510.
constexpr int kQuarterButtons[3] = {1, 2, 3};
// Home light goes with road dark and home dark with road light, so either button of a pair makes
// the same choice.
constexpr int kHomeLight = 4, kHomeDark = 5, kRoadLight = 6, kRoadDark = 7;

// 1 for a league game. It locks the weather, the city list, the jerseys and the quarter length.
int leagueGame;
// Per side, 0 home and 1 road: nonzero when this player does not control it. It locks that side's
// coaching and plan buttons.
int notLocal[2];
// Set on the linked machine that plays the road side, so that only the home player can change the
// game options.
int settingsLocked;
// Locks the action buttons of both sides. PregameScreen clears it on entry; FreePregameScreen
// leaves it alone.
int actionLocked;
// In kButtons order. A null slot means the popup has not been opened on this visit, which is how
// the open functions know to do their one-time filling.
CRequester* popups[5];
// Side whose plans are on show. FreePregameScreen does not reset it, and the exit to the play
// editor relies on that.
int plansSide;
CFXTimer* twinkleTimer;
CFXTimer* buttonTimer;
// In kAnimationOrder, not kButtons order. A slot stays null when the button or its bitmap 3 is
// missing, so each use tests it.
CFXAnimate* buttonAnimation[5];
int wind = 10, temperature = 72, humidity = 70, conditions = 0, windDirection = 0;
// Owned here. The list gadget holds pointers to these records, so the list has to live as long as
// the stadium popup is in use.
GenList<CityData>* cityList;
// Opened when the stadium popup is first opened and kept open, since each newly chosen city loads
// another cell from it.
CBOAFile stadiumArt;
FileChooserSetup chooserSetup;

bool linked() { return AMultiPlayer.IsInitialized() != 0; }
// Weather, jerseys and quarters are the league's or the other machine's.
bool weatherLocked() { return leagueGame || linked(); }

// Returns -1 for an unknown button; openPopupOf filters the number first because it uses the
// result as an index.
int indexOfButton(int button) {
  for (int i = 0; i < 5; ++i)
    if (kButtons[i].button == button) return i;
  return -1;
}

// Returns -1 for other requesters. Calls that index popups[] directly pass only constants that are
// in kButtons.
int indexOfPopup(int popup) {
  for (int i = 0; i < 5; ++i)
    if (kButtons[i].popup == popup) return i;
  return -1;
}

CRequester* screen() { return GetHeadRequester(); }

// Accepts a null requester and may return null. The helpers below build on this, so a missing
// gadget or an unopened popup turns into a no-op.
CGadget* find(CRequester* r, int number) { return r ? r->findAnyGadget((int16_t)number) : nullptr; }

// Checks the gadget's kind before the cast, so a number that belongs to another kind gives null
// and not a bad pointer.
CBoolGadget* boolGadget(CRequester* r, int number) {
  CGadget* g = find(r, number);
  return g && g->isBool() ? static_cast<CBoolGadget*>(g) : nullptr;
}

CSliderGadget* slider(CRequester* r, int number) {
  CGadget* g = find(r, number);
  return g && g->isSlider() ? static_cast<CSliderGadget*>(g) : nullptr;
}

CListGadget* list(CRequester* r, int number) {
  CGadget* g = find(r, number);
  return g && g->isList() ? static_cast<CListGadget*>(g) : nullptr;
}

void hide(CRequester* r, int number) {
  if (CGadget* g = find(r, number)) g->Hide();
}

// Selects the button; locked leaves it selected and unpressable.
void select(CRequester* r, int number, bool locked) {
  if (CBoolGadget* b = boolGadget(r, number)) b->setToggleState(1, locked ? 1 : 0);
}

void setText(CRequester* r, int number, const char* text) {
  if (CGadget* g = find(r, number)) {
    g->setString(text);
    g->setRedraw();
  }
}

League* slotLeague(int side) { return CurrentSetup ? CurrentSetup->GetLeague(side) : nullptr; }

// The team according to the set-up, whereas homeTeam reads the current game.
Team* slotTeam(int side) {
  League* l = slotLeague(side);
  return l ? l->GetTeam(CurrentSetup->GetTeamId(side)) : nullptr;
}

Team* homeTeam() { return CurrentGame ? CurrentGame->GetTeam(0) : nullptr; }

const char* stadiumTypeName(int type) { return type >= 0 && type < 3 ? kStadiumTypes[type] : ""; }

// ---- return from the play editor ---------------------------------------------------

void takeBackExhibition() {
  // Linked games and link league games skip the reload and go on with the leagues the set-up
  // already holds.
  if (!linked() && SetupKind != kSetupLinkLeagueGame) {
    for (int slot = 0; slot < 2; ++slot) {
      int id = CurrentSetup->GetTeamId(slot);
      // The names and paths are copied into strings before SetLeague, so they can be put back
      // whatever that call does to the slot.
      std::string city = CurrentSetup->GetTeamCity(slot), nickname = CurrentSetup->GetTeamNickname(slot);
      std::string path = CurrentSetup->GetLeaguePath(slot), file = CurrentSetup->GetLeagueFile(slot);
      CurrentSetup->SetLeague(slot, path.c_str(), file.c_str(), 4);
      // A slot with team id 0 had no team chosen, so there is nothing to put back.
      if (id) {
        CurrentSetup->SetTeamId(slot, (int8_t)id);
        CurrentSetup->SetTeamCity(slot, city.c_str());
        CurrentSetup->SetTeamNickname(slot, nickname.c_str());
      }
      // The home team takes over the set-up's stadium type and city, because the popups look the
      // site up through the team's city number.
      if (slot == 0)
        if (Team* t = slotTeam(0)) {
          t->SetStadiumType((uint8_t)CurrentSetup->GetStadiumType());
          t->SetCityNumber((uint8_t)CurrentSetup->GetCityNumber());
        }
    }
  }
  for (int side = 0; side < 2; ++side) {
    int32_t device = CurrentSetup->GetInputDevice(side);
    CurrentGame->SetLeague(side, slotLeague(side));
    CurrentGame->SetTeam(side, slotTeam(side));
    CurrentGame->SetInputDevice(side, device);
    CurrentGame->SetPlayCallingMode(side, CurrentSetup->GetPlayCall(side));
    CurrentGame->SetArcadeMode(side, CurrentSetup->GetAction(side));
    // Passing is valid only for a side that is not played by the computer.
    CurrentGame->SetPassValid(side, device != kInputComputer ? 1 : 0);
  }
  // The two sides always get opposite values: jersey 1 gives home 1 and road 0, jersey 0 gives
  // home 0 and road 1.
  int jersey = CurrentSetup->GetJersey();
  CurrentGame->SetJersey(0, (int16_t)jersey);
  CurrentGame->SetJersey(1, jersey ? 0 : 1);
  CurrentGame->SetQtrLength((int16_t)CurrentSetup->GetQtrLength());
  // Plans come from the game's own team pointers, so this has to follow the SetTeam calls above.
  for (int side = 0; side < 2; ++side)
    if (Team* t = CurrentGame->GetTeam(side)) CurrentGame->SetPlans(side, t->GetPlans());
  // The game record made for the front end's return has no game type yet:
  // handed on so, the action game would leave the game at its first key.
  // The type the set-up gave it before the trip.
  if (CurrentGame->GetGameSim() < 0) CurrentGame->SetGameSim(SetupKind == kSetupDemonstration ? 3 : 1);
}

// The game is played at the home team's city.
void siteFromHomeCity() {
  Team* home = homeTeam();
  if (!home) return;
  // The site is written to the game, the set-up and the home team because readers differ: the
  // weather popup takes the stadium type from the set-up but finds the name through the team's
  // city.
  CityRecord city((int16_t)home->GetCityNumber());
  CurrentGame->SetStadiumType((int16_t)city.GetStadiumType());
  CurrentGame->SetStadiumValue((int16_t)city.GetStadiumValue());
  CurrentGame->SetStadiumName(city.GetStadiumName());
  CurrentGame->SetCityName(city.GetName());
  CurrentSetup->SetStadiumType(city.GetStadiumType());
  CurrentSetup->SetCityNumber(city.GetNumber());
  home->SetCityNumber(city.GetNumber());
  home->SetStadiumType((uint8_t)city.GetStadiumType());
}

// ---- the match-up ------------------------------------------------------------------

// The other player's side of a connected head-to-head game.
bool othersSide(int side) { return linked() && SetupKind != kSetupLinkLeagueGame && notLocal[side]; }

// Replaces the gadget's picture with the cell for the side's logo, loaded from the same archive
// file the bitmap came from. If the gadget, team, archive or cell is missing, the picture stays as
// it was.
void fillLogo(CRequester* r, int side) {
  CGadget* g = find(r, kPregameLogo[side]);
  CBOABitmap* b = g ? g->getBitmap(0) : nullptr;
  Team* team = slotTeam(side);
  if (!b || !team) return;
  // The other player's team as his own when this machine holds it.
  Team* held = othersSide(side) ? HeldRemoteTeam() : nullptr;
  if (held) team = held;
  int logo = team->GetLogo();
  bool colour = false;
  League* league = slotLeague(side);
  if (othersSide(side) && !held) {
    logo = logocells::kOtherPlayerLogo;
  } else if (league && league->GetBuiltInTeams() == 0) {
    logo = SetupKind == kSetupAllStar ? (side ? logocells::kAllStarRoadLogo : logocells::kAllStarHomeLogo)
                                      : logocells::kGenericLogo;
    // Only the generic logo is tinted with the club's colours; the other cells keep the colours
    // they were drawn in.
    colour = logo == logocells::kGenericLogo;
  }
  CBOAFile archive;
  if (!archive.open(b->GetFilename())) return;
  archive.LoadCellHeaders();
  int cell = LogoCellNumber(logo);
  if (VOZ_CELL* c = cell >= 0 ? archive.LoadCellNum(cell, 0) : nullptr) {
    b->SetCellPtr(c, 1);
    b->SetCellName(archive.GetCellName(cell));
    if (colour) RampClubColours(team, logocells::kPregameRamps[side], 4, b);
  }
  archive.close();
}

// Sets the logos and texts but hides the texts again, so PregameScreen can show them after the
// logos have slid in.
void FillMatchupDisplay(CRequester* r) {
  for (int side = 0; side < 2; ++side) {
    fillLogo(r, side);
    Team* team = slotTeam(side);
    // The other player's team is known by the names he sent.
    bool others = othersSide(side);
    if (CGadget* g = find(r, kCity[side])) {
      g->setFont(kCityFont);
      g->setString(others ? CurrentSetup->GetTeamCity(side) : team ? team->GetCity() : "");
      g->Hide();
    }
    if (CGadget* g = find(r, kNickname[side])) {
      g->setFont(kNicknameFont);
      g->setString(others ? CurrentSetup->GetTeamNickname(side) : team ? team->GetNickname() : "");
      g->Hide();
    }
    if (CGadget* g = find(r, kLeagueText[side])) {
      League* l = slotLeague(side);
      g->setFont(kLeagueFont);
      g->setString(others ? AMultiPlayer.GetPreGameLeague() : l ? l->GetLeagueName() : "");
      // Runs after the font and the string are set, since the fit depends on both.
      FitGadgetTextFont(g);
      g->Hide();
    }
  }
}

// Slides both logos in and then draws them in their final places.
void SlideInLogos(CGadget* home, CGadget* road) {
  CFX::prepareBkgnd(1, nullptr);
  PlayWave(kLogoSlideSound, 0);
  CBOABitmap* hb = home ? home->getBitmap(0) : nullptr;
  CBOABitmap* rb = road ? road->getBitmap(0) : nullptr;
  if (rb) ApplyBitmapPalette(rb);
  if (hb) ApplyBitmapPalette(hb);
  // Each logo starts at the other's x and its own y, so the two cross. With home at x 40 and road
  // at x 400, the home logo travels from 400 to 40. A non-null bitmap also implies a non-null
  // gadget here.
  if (fReqFXOn && hb && rb && hb->HasPixels() && rb->HasPixels()) {
    CFXSlide toRoad(rb, home->getWindowX(), road->getWindowY(), road->getWindowX(), road->getWindowY(), 1, 5);
    CFXSlide toHome(hb, road->getWindowX(), home->getWindowY(), home->getWindowX(), home->getWindowY(), 1, 5);
    CFXTimer timer(0, 0x01);
    timer.addEffect(&toRoad);
    timer.addEffect(&toHome);
    timer.Start();
    // The slides are local objects, so they are taken out of the timer before they go out of
    // scope.
    timer.removeEffect(&toRoad);
    timer.removeEffect(&toHome);
  }
  // Done whether or not the slide ran; with effects off, this is what makes the logos appear.
  for (CGadget* g : {home, road}) {
    if (!g) continue;
    g->Show(1);
    g->Draw(nullptr);
  }
  update(nullptr);
}

// ---- popups --------------------------------------------------------------------------

CRequester* OpenPregamePopup(int number, RequesterHandler handler) {
  CRequester* head = screen();
  CRequester* shown = nullptr;
  // The requesters after the head are walked until null or the head comes round again, so the
  // match-up screen itself is not hidden.
  for (CRequester* r = head ? head->getNext() : nullptr; r && r != head; r = r->getNext())
    if (!r->isHidden()) {
      shown = r;
      break;
    }
  for (CRequester* r = head ? head->getNext() : nullptr; r && r != head; r = r->getNext()) r->Hide();
  CRequester* popup = OpenPopupRequester(number);
  // The spin is tied to a button on the main screen, so it is skipped for a requester that is not
  // in kButtons or whose button is missing.
  int was = shown ? indexOfPopup(shown->getId()) : -1;
  if (was >= 0 && find(head, kButtons[was].button)) SpinCloseRequester(shown, 1);
  int now = indexOfPopup(number);
  // The palette is set before the opening spin so that the popup appears in its own colours.
  if (CBOABitmap* bg = popup->getBkgndBitmap()) {
    CRequester::setPaletteEntries(bg);
    CRequester::selectPalette(0);
  }
  if (now >= 0 && find(head, kButtons[now].button)) SpinOpenRequester(popup, 1);
  popup->setHandleFunc(handler);
  popup->Show(1);
  return popup;
}

// Finds the slider by its text gadget, writes the value and returns it. A temperature slider at 61
// shows and returns 61 + 11 = 72. Returns -1 if the text number is unknown or the slider is
// missing.
int ShowWeatherValue(CRequester* r, int text) {
  for (const WeatherSlider& s : kSliders) {
    if (s.text != text) continue;
    CSliderGadget* sl = slider(r, s.slider);
    if (!sl) return -1;
    int value = sl->getPos() + s.offset;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    setText(r, text, buf);
    return value;
  }
  return -1;
}

// Draws new weather for the month, then copies the game's values into the file's variables and the
// controls. When the weather is locked it draws nothing new and only shows what the game holds, so
// it can also be used to fill the popup.
void RollWeather(int month) {
  CRequester* r = popups[indexOfPopup(kWeatherPopup)];
  if (!weatherLocked()) CurrentGame->SetWeather(month);
  wind = CurrentGame->GetWind();
  if (wind < kMinWind || wind > kMaxWind) wind = kMinWind;
  temperature = CurrentGame->GetTemp();
  humidity = CurrentGame->GetHumid();
  conditions = CurrentGame->GetConditions();
  windDirection = CurrentGame->GetWindDir();
  const int values[3] = {wind, temperature, humidity};
  for (int i = 0; i < 3; ++i) {
    CSliderGadget* s = slider(r, kSliders[i].slider);
    if (!s) continue;
    // The reverse of ShowWeatherValue: temperature 72 puts the slider at 72 - 11 = 61. The text is
    // then read back from the slider, so the position has to be set first.
    s->setPos(values[i] - kSliders[i].offset);
    ShowWeatherValue(r, kSliders[i].text);
    if (weatherLocked()) s->Enable(0, 1);
  }
  if (conditions >= 0 && conditions < 4) select(r, kConditionButtons[conditions], weatherLocked());
}

// The month of the league game's week.
int gameMonth() {
  // A linked non-league game uses month 9; an unlinked one gives 0, which matches none of the
  // month buttons.
  if (!leagueGame) return linked() ? 9 : 0;
  League* l = CurrentGame->GetLeague(0);
  // The season's year: a league created in 1995 with 3 seasons played gives 1998.
  int year = l ? l->GetYearCreated() + l->GetSeasonsPlayed() : 0;
  return ModuleCalender.GetDate(0, (int16_t)year, (int16_t)CurrentGame->GetWeek());
}

void OpenWeatherPopup() {
  int i = indexOfPopup(kWeatherPopup);
  bool first = popups[i] == nullptr;
  CRequester* r = popups[i] = OpenPregamePopup(kWeatherPopup, WeatherPopupHandler);
  if (first) {
    // The ranges have to be in place before RollWeather sets the positions.
    for (const WeatherSlider& s : kSliders)
      if (CSliderGadget* sl = slider(r, s.slider)) sl->setRange(s.range);
    for (int text : {kWindText, kTempText, kHumidText})
      if (CGadget* g = find(r, text)) {
        if (text == kHumidText) g->setBitmap(0, nullptr);
        g->setFont(kWeatherTextFont);
      }
    RollWeather(0);
  }
  // Filled at each opening, not just the first, because the stadium popup may have changed the
  // city in between.
  setText(r, kStadiumTypeText, stadiumTypeName(CurrentSetup->GetStadiumType()));
  if (linked()) {
    setText(r, kStadiumNameText, CurrentGame->GetStadiumName());
  } else {
    Team* home = homeTeam();
    CityRecord city((int16_t)(home ? home->GetCityNumber() : 0));
    setText(r, kStadiumNameText, city.GetStadiumName());
  }
  // Locked weather still shows which month it belongs to: the matching button is selected and
  // cannot be pressed.
  if (weatherLocked()) {
    EnableToggleGadget(r, kRandomWeather, 0, 0);
    int month = gameMonth();
    for (const MonthButton& m : kMonths)
      if (m.month == month) select(r, m.button, true);
  }
}

// Each group has three adjacent buttons, so first button plus value gives the gadget: road action
// 2 lights 10 + 2 = 12. Values outside 0 to 2 select nothing.
void fillCoaching(CRequester* r) {
  for (int side = 0; side < 2; ++side) {
    int call = CurrentSetup->GetPlayCall(side), action = CurrentSetup->GetAction(side);
    if (call >= 0 && call < 3) select(r, kPlayCallButtons[side] + call, notLocal[side] != 0);
    if (action >= 0 && action < 3) select(r, kActionButtons[side] + action, notLocal[side] || actionLocked);
  }
}

void OpenCoachingPopup() {
  int i = indexOfPopup(kCoachingPopup);
  popups[i] = OpenPregamePopup(kCoachingPopup, CoachingPopupHandler);
  fillCoaching(popups[i]);
}

// Shows one side's plans and only the button that leads to the other side. For a side that is not
// local the plan buttons are disabled, so its plans can be seen but not changed.
void showPlansSide(CRequester* r, int side) {
  plansSide = side;
  if (CGadget* g = find(r, kShowRoad)) {
    if (side == 0)
      g->Show(1);
    else
      g->Hide();
  }
  if (CGadget* g = find(r, kShowHome)) {
    if (side == 1)
      g->Show(1);
    else
      g->Hide();
  }
  ShowSidePlans(r, side);
  for (int n : kPlanButtons) EnableToggleGadget(r, n, notLocal[side] ? 0 : 1, 0);
}

void OpenPlansPopup() {
  int i = indexOfPopup(kPlansPopup);
  bool first = popups[i] == nullptr;
  CRequester* r = popups[i] = OpenPregamePopup(kPlansPopup, PlansPopupHandler);
  // Opens on the home side unless that belongs to someone else. Later openings keep the side last
  // shown.
  if (first) showPlansSide(r, notLocal[0] ? 1 : 0);
}

// Row callback of the city list, whose items are the CityData pointers added in OpenStadiumPopup.
const char* cityRowText(CListGadget*, int, void* item) { return item ? static_cast<CityData*>(item)->name : ""; }

// Puts the given archive cell into the picture gadget; a negative or unloadable cell leaves the
// old picture standing.
void ShowStadiumPicture(CGadget* g, int cell) {
  CBOABitmap* b = g ? g->getBitmap(0) : nullptr;
  if (!b || !stadiumArt.isopen()) return;
  VOZ_CELL* c = cell >= 0 ? stadiumArt.LoadCellNum(cell, 0) : nullptr;
  if (!c) return;
  b->SetCellPtr(c, 1);
  b->SetCellName(stadiumArt.GetCellName(cell));
  RECT rect;
  g->getWindowRect(&rect);
  // The area is blanked on screen before the palette changes, otherwise the old picture would be
  // seen for a moment in the new one's colours.
  vm_fcolor = vm_lcolor = 0;
  vm_rect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  update(&rect);
  g->Draw(nullptr);
  ApplyBitmapPalette(b);
  update(&rect);
}

// Makes the selected city the site of the game and returns its stadium value, which
// showChosenStadium uses as the picture's cell number. A linked game changes nothing and reports
// the game's own site. Returns -1 when no city is selected.
int ApplyChosenCity(CRequester* r) {
  if (linked()) {
    setText(r, kStadiumName, CurrentGame->GetStadiumName());
    setText(r, kStadiumType, stadiumTypeName(CurrentGame->GetStadiumType()));
    return CurrentGame->GetStadiumValue();
  }
  CListGadget* l = list(r, kCityList);
  if (!l || l->getCurSel() < 0) return -1;
  auto* chosen = static_cast<CityData*>(l->getItemData(l->getCurSel()));
  if (!chosen) return -1;
  CityRecord city(chosen->number);
  CurrentSetup->SetStadiumType(city.GetStadiumType());
  CurrentSetup->SetCityNumber(city.GetNumber());
  setText(r, kStadiumType, stadiumTypeName(city.GetStadiumType()));
  setText(r, kStadiumName, city.GetStadiumName());
  // The home team itself moves to the chosen city, so later lookups through its city number, such
  // as the weather popup's stadium name, follow the choice.
  if (Team* home = homeTeam()) {
    home->SetCityNumber(city.GetNumber());
    home->SetStadiumType((uint8_t)city.GetStadiumType());
  }
  CurrentGame->SetStadiumType((int16_t)city.GetStadiumType());
  CurrentGame->SetStadiumValue((int16_t)city.GetStadiumValue());
  CurrentGame->SetStadiumName(city.GetStadiumName());
  return city.GetStadiumValue();
}

void showChosenStadium(CRequester* r) {
  int value = ApplyChosenCity(r);
  if (value >= 0) ShowStadiumPicture(find(r, kStadiumPicture), value);
}

void OpenStadiumPopup() {
  int i = indexOfPopup(kStadiumPopup);
  bool first = popups[i] == nullptr;
  CRequester* r = popups[i] = OpenPregamePopup(kStadiumPopup, StadiumPopupHandler);
  if (!first) return;
  CGadget* picture = find(r, kStadiumPicture);
  if (CBOABitmap* b = picture ? picture->getBitmap(0) : nullptr) {
    if (!stadiumArt.isopen() && stadiumArt.open(b->GetFilename())) stadiumArt.LoadCellHeaders();
    ApplyBitmapPalette(b);
  }
  if (CListGadget* l = list(r, kCityList)) {
    l->Reset();
    Team* home = homeTeam();
    int row = 0, chosen = -1;
    if (cityList)
      for (int16_t k = cityList->start(); k == kListOk; k = cityList->fwd(), ++row) {
        CityData* c = cityList->get();
        l->Add(c);
        // Remembers the row of the home team's city. In a linked game it stays -1, as the site
        // shown there comes from the game and not from the list.
        if (!linked() && home && c->number == home->GetCityNumber()) chosen = row;
      }
    if (chosen >= 0) {
      l->setCurSel(chosen);
      l->setTopIndex(chosen);
    }
    l->setFont(kCityListFont);
    l->setGetFunc(cityRowText);
    // Needs the selection made above, since ApplyChosenCity works from the current row.
    showChosenStadium(r);
    if (weatherLocked()) l->Enable(0, 1);
  }
}

// Copies the set-up's quarter length and jerseys into the game as it selects the buttons, so the
// two agree even if the player presses nothing.
void fillGameOptions(CRequester* r) {
  int quarter = CurrentSetup->GetQtrLength(), jersey = CurrentSetup->GetJersey() ? 1 : 0;
  CurrentGame->SetQtrLength((int16_t)quarter);
  CurrentGame->SetJersey(0, (int16_t)jersey);
  CurrentGame->SetJersey(1, (int16_t)(jersey ? 0 : 1));
  bool locked = leagueGame || settingsLocked;
  if (quarter >= 0 && quarter < 3) select(r, kQuarterButtons[quarter], locked);
  // Jersey 1 means home dark and road light; 0 means home light and road dark.
  select(r, jersey ? kHomeDark : kHomeLight, locked);
  select(r, jersey ? kRoadLight : kRoadDark, locked);
}

void OpenGameOptionsPopup() {
  int i = indexOfPopup(kGameOptionsPopup);
  popups[i] = OpenPregamePopup(kGameOptionsPopup, GameOptionsPopupHandler);
  fillGameOptions(popups[i]);
}

void openPopupOf(int button) {
  switch (button) {
    case kWeatherButton:
      OpenWeatherPopup();
      break;
    case kStadiumButton:
      OpenStadiumPopup();
      break;
    case kCoachingButton:
      OpenCoachingPopup();
      break;
    case kPlansButton:
      OpenPlansPopup();
      break;
    case kGameOptionsButton:
      OpenGameOptionsPopup();
      break;
    default:
      // Leaves before the sound and animation code, which relies on the button being one of the
      // five.
      return;
  }
  DrawAllRequesters(nullptr, 1);
  // Runs only the open popup's button animation and stops the others; the index follows
  // kAnimationOrder.
  for (int i = 0; i < 5; ++i)
    if (buttonAnimation[i]) buttonAnimation[i]->Enable(kAnimationOrder[i] == button ? 1 : 0);
  PlayWave((uint16_t)kButtons[indexOfButton(button)].sound, 0);
}

// Later tests override earlier ones: a linked league game ends with kLinkLeagueTitle whatever the
// first two chose, and quick start and demonstration win over all. Returns 0 if no kind matches.
int titleFor() {
  int title = 0;
  if (SetupKind == kSetupAllStar) title = kAllStarTitle;
  if (SetupKind == kSetupExhibition) title = linked() ? kLinkTitle : kExhibitionTitle;
  if (leagueGame || SetupKind == kSetupLinkLeagueGame) title = linked() ? kLinkLeagueTitle : kLeagueTitle;
  if (SetupKind == kSetupQuickStart || SetupKind == kSetupDemonstration) title = kQuickTitle;
  return title;
}

// Takes the home jersey, gives the road side the opposite, and selects both matching buttons, so
// pressing one side's button moves the other side's too.
void setJerseys(int home) {
  CurrentGame->SetJersey(0, (int16_t)home);
  CurrentGame->SetJersey(1, (int16_t)(home ? 0 : 1));
  CurrentSetup->SetJersey((uint8_t)home);
  CRequester* r = popups[indexOfPopup(kGameOptionsPopup)];
  select(r, home ? kHomeDark : kHomeLight, false);
  select(r, home ? kRoadLight : kRoadDark, false);
  DrawAllRequesters(nullptr, 1);
}

}  // namespace

// ---- the screen ----------------------------------------------------------------------

void PregameScreen() {
  actionLocked = 0;
  // Works on a copy, so changes made on this screen do not reach QuickStartSetup.
  if (!CurrentSetup && QuickStartSetup) CurrentSetup = new QuickStart(*QuickStartSetup);
  if (!CurrentSetup || !CurrentGame) return;
  if (CurrentSetup->LoadExbFile()) takeBackExhibition();
  if (linked()) {
    // Team index 1 is side 0, the home side; any other index is the road side.
    int local = AMultiPlayer.GetTeamIndex() == 1 ? 0 : 1;
    if (CurrentGame->GetInputDevice(local) == kInputComputer) {
      CurrentGame->SetInputDevice(local, kInputLocal16);
      CurrentGame->SetPassValid(local, 1);
    }
    int remote = AMultiPlayer.GetRemoteTeamIndex() == 1 ? 0 : 1;
    // The remote side is entered as computer-controlled without passing, so this machine's
    // controllers do not drive it.
    CurrentGame->SetPassValid(remote, 0);
    CurrentGame->SetInputDevice(remote, kInputComputer);
    // Over the internet service the action stays at Basic unless the
    // service allows more.
    if (AMultiPlayer.GetMultiplayerType() == GenericMultiPlayer::kInternet && fInternetArcadeMode == 0) {
      actionLocked = 1;
      for (int side = 0; side < 2; ++side) {
        CurrentSetup->SetAction(side, 0);
        CurrentGame->SetArcadeMode(side, 0);
      }
    }
  }
  // A game that already has a stadium name keeps its site; only an empty one falls back to the
  // home team's city.
  if (!CurrentGame->GetStadiumName()[0]) siteFromHomeCity();
  leagueGame = CurrentSetup->GetLeagueGame() == 1 ? 1 : 0;
  notLocal[0] = notLocal[1] = 0;
  settingsLocked = 0;
  if (SetupKind == kSetupLinkLeagueGame || linked()) {
    for (int side = 0; side < 2; ++side)
      if (Team* t = CurrentGame->GetTeam(side)) CurrentSetup->SetTeamId(side, (int8_t)t->GetId());
    if (linked()) {
      // Remote index 0 is the road side, so this player is at home and keeps the game options. In
      // the other case the home side is remote and the options are locked here.
      if (AMultiPlayer.GetRemoteTeamIndex() == 0) {
        notLocal[1] = 1;
      } else {
        notLocal[0] = 1;
        settingsLocked = 1;
      }
    }
    if (!leagueGame) CurrentGame->SetWeather(0);
    if (linked()) {
      // Input is turned off while the site is exchanged, and the exchange sits between
      // StartWaitFor and EndWaitFor. It follows the weather roll above.
      DisableScreen();
      AMultiPlayer.StartWaitFor();
      ExchangeHomeSite();
      AMultiPlayer.EndWaitFor();
    }
  } else if (leagueGame) {
    // In a league game on one machine, a team whose control is 0 counts as not local.
    for (int side = 0; side < 2; ++side)
      if (Team* t = CurrentGame->GetTeam(side)) notLocal[side] = t->GetControl() == 0 ? 1 : 0;
  }

  // Forgets the popups of an earlier visit, so each one is filled afresh when it is first opened.
  for (CRequester*& p : popups) p = nullptr;
  plansSide = 0;
  CRequester* r = LoadRequester(kLoadScreen, kPregameScreen, nullptr, nullptr, nullptr);
  r->setKeyboardHandler(ChatKeyHook);
  // The old list is released first in case the screen is entered again without being freed;
  // deleting null does nothing.
  delete cityList;
  cityList = LoadCityList();
  FillMatchupDisplay(r);
  // Hidden before the first draw, so that the effects below can bring the title, buttons and logos
  // in one after another.
  for (int n : {kPregameLogo[0], kPregameLogo[1], kExhibitionTitle, kAllStarTitle, kLeagueTitle, kLinkTitle,
                kQuickTitle, kLinkLeagueTitle, kPregameBack, kPregamePlay})
    hide(r, n);
  CGadget* anchor = FindTwinkleGadget(r);
  if (anchor) anchor->Hide();
  HideGlintGadgets(r);
  DrawAllRequesters(nullptr, 1);
  SlideInGadget(find(r, titleFor()), 1);
  // The -1 ends the list for RevealGadgets.
  static const int16_t kRevealed[] = {kPregameBack, kPregamePlay, -1};
  RevealGadgets(r, kRevealed);
  SlideInLogos(find(r, kPregameLogo[0]), find(r, kPregameLogo[1]));
  for (int n : {kCity[1], kNickname[1], kLeagueText[1], kCity[0], kNickname[0], kLeagueText[0]})
    if (CGadget* g = find(r, n)) g->Show(1);
  DrawAllRequesters(nullptr, 1);
  CFX::prepareBkgnd(1, nullptr);

  twinkleTimer = StartTwinkleTimer(r, anchor);
  buttonTimer = new CFXTimer(100, 0x20);
  for (int i = 0; i < 5; ++i) {
    buttonAnimation[i] = nullptr;
    CGadget* g = find(r, kAnimationOrder[i]);
    if (!g || !g->getBitmap(3)) continue;
    buttonAnimation[i] = new CFXAnimate(g->getBitmap(3), 0, 1, -1, -1);
    buttonAnimation[i]->setFlags(3);
    buttonTimer->addEffect(buttonAnimation[i]);
  }
  buttonTimer->Start();

  // With the weather locked, the plans popup comes up first, as it still has something the player
  // can change.
  int first = leagueGame || linked() ? kPlansButton : kWeatherButton;
  if (CBoolGadget* b = boolGadget(r, first)) b->setToggleState(1, 0);
  // Called directly as if the button had been pressed. It comes after the animation set-up because
  // openPopupOf switches those animations on and off.
  PregameHandler((int16_t)first);
  SetScreenHandler(PregameHandler);
}

// Ends the screen's effects, file and list, and clears the side and settings locks. Anything that
// depends on those flags has to be worked out before this call.
void FreePregameScreen() {
  stadiumArt.close();
  FreeEffectTimer(twinkleTimer);
  FreeEffectTimer(buttonTimer);
  // Nulled once the timer is gone, so PregameButtonAnimating reports false and does not touch old
  // pointers.
  for (CFXAnimate*& a : buttonAnimation) a = nullptr;
  delete cityList;
  cityList = nullptr;
  leagueGame = 0;
  notLocal[0] = notLocal[1] = 0;
  settingsLocked = 0;
}

void PregameHandler(int16_t gadget) {
  switch (gadget) {
    case kPregameBack: {
      // If the player declines to cancel the link game, the screen stays as it is.
      if (!ConfirmLinkGameCancel()) return;
      // Worked out before FreePregameScreen clears notLocal. Back leads to the week screen when
      // neither side is local or the game type is 0, otherwise to the controller set-up.
      bool toWeek = (notLocal[0] && notLocal[1]) || CurrentGame->GetGameSim() == 0;
      FreePregameScreen();
      if (!toWeek)
        ControllerSetupScreen();
      else if (PregameWeekScreen)
        PregameWeekScreen();
      else
        MainMenuScreen();
      break;
    }
    case kPregamePlay:
      if (linked()) DisableScreen();
      FreePregameScreen();
      LaunchGame();
      break;
    case kWeatherButton:
    case kStadiumButton:
    case kCoachingButton:
    case kPlansButton:
    case kGameOptionsButton:
      openPopupOf(gadget);
      break;
    default:
      break;
  }
}

void WeatherPopupHandler(int16_t gadget) {
  CRequester* r = popups[indexOfPopup(kWeatherPopup)];
  // Buttons 1 to 4 stand for conditions 0 to 3.
  if (gadget >= 1 && gadget <= 4) {
    conditions = gadget - 1;
    CurrentGame->SetConditions((int16_t)conditions);
    return;
  }
  for (const MonthButton& m : kMonths)
    if (m.button == gadget) {
      RollWeather(m.month);
      // The month button is released again after the roll, so it acts as a push button and not as
      // a lasting choice.
      if (CBoolGadget* b = boolGadget(r, gadget)) b->setToggleState(0, 0);
      DrawAllRequesters(nullptr, 1);
      return;
    }
  switch (gadget) {
    case kWindSlider:
      wind = ShowWeatherValue(r, kWindText);
      // The same limit as in RollWeather, which also catches the -1 returned for a missing slider.
      if (wind < kMinWind || wind > kMaxWind) wind = kMinWind;
      CurrentGame->SetWind((int16_t)wind);
      break;
    case kTempSlider:
      temperature = ShowWeatherValue(r, kTempText);
      CurrentGame->SetTemp((int16_t)temperature);
      break;
    case kHumidSlider:
      humidity = ShowWeatherValue(r, kHumidText);
      CurrentGame->SetHumid((int16_t)humidity);
      break;
    case kRandomWeather:
      RollWeather(0);
      DrawAllRequesters(nullptr, 1);
      break;
    default:
      break;
  }
}

void StadiumPopupHandler(int16_t gadget) {
  if (gadget == kCityList) showChosenStadium(popups[indexOfPopup(kStadiumPopup)]);
}

// Decodes two groups of six buttons, home 1 to 6 and road 7 to 12, each with three play-calling
// and then three action buttons. Gadget 11 gives side 1, local 4 and value 1, which sets road
// action 1.
void CoachingPopupHandler(int16_t gadget) {
  if (gadget < 1 || gadget > 12) return;
  int side = gadget <= 6 ? 0 : 1;
  int local = (gadget - 1) % 6;
  int value = local % 3;
  if (local < 3) {
    CurrentSetup->SetPlayCall(side, (uint8_t)value);
    // The game is given the value read back from the set-up, so both hold the same one.
    CurrentGame->SetPlayCallingMode(side, CurrentSetup->GetPlayCall(side));
  } else {
    CurrentSetup->SetAction(side, (uint8_t)value);
    CurrentGame->SetArcadeMode(side, CurrentSetup->GetAction(side));
  }
}

void PlansPopupHandler(int16_t gadget) {
  CRequester* r = popups[indexOfPopup(kPlansPopup)];
  // The chooser is centred on the pressed button, or on 320, 240 if that gadget is not found.
  POINT centre{320, 240};
  if (CGadget* g = find(r, gadget)) centre = g->getWindowCenter();
  chooserSetup = kChooserTemplate;
  chooserSetup.centreX = centre.x;
  chooserSetup.centreY = centre.y;
  // Buttons 14 to 17 pass 0 as the third argument and 18 to 21 pass 1. Within each four, even
  // numbers choose a profile and odd ones a plan, and the higher pair sets the fourth argument.
  switch (gadget) {
    case 14:
    case 16:
      ChooseProfileFile(kPlanChooserPopup, &chooserSetup, 0, gadget == 16, nullptr);
      break;
    case 15:
    case 17:
      ChoosePlanFile(kPlanChooserPopup, &chooserSetup, 0, gadget == 17, nullptr);
      break;
    case 18:
    case 20:
      ChooseProfileFile(kPlanChooserPopup, &chooserSetup, 1, gadget == 20, nullptr);
      break;
    case 19:
    case 21:
      ChoosePlanFile(kPlanChooserPopup, &chooserSetup, 1, gadget == 21, nullptr);
      break;
    case kEditPlans:
      // Leaving for the editor ends a link game just as Back does, so it needs the same consent.
      if (!ConfirmLinkGameCancel()) return;
      FreePregameScreen();
      ExitToPlayEditor(plansSide);
      break;
    case kShowHome:
    case kShowRoad:
      showPlansSide(r, gadget == kShowHome ? 0 : 1);
      DrawAllRequesters(nullptr, 1);
      break;
    default:
      break;
  }
}

void GameOptionsPopupHandler(int16_t gadget) {
  switch (gadget) {
    case 1:
    case 2:
    case 3:
      // Buttons 1 to 3 stand for quarter settings 0 to 2, stored in both the game and the set-up.
      CurrentGame->SetQtrLength((int16_t)(gadget - 1));
      CurrentSetup->SetQtrLength((uint8_t)(gadget - 1));
      break;
    case kHomeLight:
    case kRoadDark:
      setJerseys(0);
      break;
    case kHomeDark:
    case kRoadLight:
      setJerseys(1);
      break;
    default:
      break;
  }
}

// Null for an unknown number and also for a popup that has not been opened on this visit.
CRequester* PregamePopup(int number) {
  int i = indexOfPopup(number);
  return i >= 0 ? popups[i] : nullptr;
}
// Any nonzero side counts as the road side, which keeps the index within the array.
bool PregameSideLocal(int side) { return notLocal[side ? 1 : 0] == 0; }
int PregamePlansSide() { return plansSide; }
// False as well for an unknown button or one whose animation was not created.
bool PregameButtonAnimating(int button) {
  for (int i = 0; i < 5; ++i)
    if (kAnimationOrder[i] == button) return buttonAnimation[i] && !buttonAnimation[i]->isDisabled();
  return false;
}
