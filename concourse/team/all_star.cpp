// The all-star game screen: the screen (849) with its title, back, play and
// other-league buttons; the building notice (853) and the failure notice
// (856); the squad header (850) with the team pick and logo; the squad
// columns (851) with their order buttons and print; the side (854) and
// group (855) lists; and the road into the game through the controller
// set-up.
#include "team/all_star.h"

#include <cstdio>
#include <string>

#include "frontframe/chooser_list.h"
#include "frontframe/display_routines.h"
#include "frontframe/frame.h"
#include "frontframe/report.h"
#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "league/cities.h"
#include "league/editor_handoff.h"
#include "league/calender.h"
#include "league/game_results.h"
#include "league/game_setup.h"
#include "league/gameplan.h"
#include "league/league.h"
#include "league/quick_start.h"
#include "league/roster.h"
#include "league/team.h"
#include "league_chooser.h"
#include "screens.h"
#include "setup_screens.h"
#include "team/player_lists.h"
#include "team/team_screens.h"
#include "ui/fx.h"
#include "ui/gadgets.h"
#include "ui/requester.h"
#include "ui/winfont.h"

// Builds two squads from the current league, shows them as filtered and sorted columns of players,
// and hands them to the controller set-up as a game. Opening the screen or choosing another league
// leads to build, which ends in the squad popups or the failure notice. The handlers find their
// popups through state, whose mode tells what modePopup holds at the moment. The view is kept
// outside state and so outlives it. The player list module works on the shown team's roster, so it
// has to be emptied before the all-star league is deleted.
const int16_t kAllStarColumnGadgets[13] = {31, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90};

namespace {

// The order buttons of 851: ratings over the columns, then number, group,
// name and injury.
const PlayerSortButtons kButtons = {{7, 8, 9, 10, 11, 12, 13, 14}, {3, 2, 4, 5}};
// RevealGadgets is given no count, so the -1 closes the list.
const int16_t kRevealed[] = {kAllStarOtherLeague, kAllStarBack, kAllStarPlay, -1};
// AllStarMode returns these numbers unchanged, so callers depend on the values as well as the
// names.
constexpr int kModeNone = -1, kModeBuilding = 0, kModeShown = 1, kModeFailed = 2;
constexpr int kNameFont = 2, kListFont = 0;
// The logo cells of the two all-star teams.
constexpr int kFirstAllStarCell = 30;
// The order is fixed by AllStarSideHandler, which turns row 0, 1 or 2 into the offence, defence or
// injured view.
const char* const kSides[3] = {"Offense", "Defense", "Injured"};
// A row's index is added to the side's first view: "REC" in row 3 gives view 13, and "DB" in row 3
// of the defence gives 23. Reordering a list means changing the labels in groupLabel too.
const char* const kOffenceGroups[6] = {"ALL", "QB", "RB", "REC", "OL", "K"};
const char* const kDefenceGroups[5] = {"ALL", "DL", "LB", "DB", "P"};
// The plans by the team's slots (half 0 offence profile and plan, defence
// profile and plan, then half 1): the second profiles for the second half.
const char* const kPlanNames[8] = {"OFF1.PRF", "OFF.PLN", "DEF1.PRF", "DEF.PLN",
                                   "OFF2.PRF", "OFF.PLN", "DEF2.PRF", "DEF.PLN"};
constexpr int kLevelGame = 3;

// One visit's working data. The league is owned here and deleted by deleteAllStarLeague or
// FreeAllStarScreen; shown points into that league and must not outlive it. The popup pointers are
// not owned: AllStarGameScreen resets them without deleting anything. modePopup is the building
// notice, the squad header or the failure notice, depending on mode.
struct ScreenState {
  int mode = kModeNone;
  League* league = nullptr;
  CRequester* modePopup = nullptr;
  CRequester* columns = nullptr;
  CRequester* side = nullptr;
  CRequester* group = nullptr;
  Team* shown = nullptr;
};

ScreenState* state;
// Kept apart from ScreenState so that freeing the screen does not reset it; the next visit opens
// on the same side and group.
int view = kViewOffence;
ReportPrinter printer;
// Must last beyond chooseLeague, because the chooser is given its address and AllStarLeagueChosen
// later compares the answer with its selectGadget.
LeagueChooserSetup chooser;

// Passes a null popup through as a null gadget, which lets hide, enable and setButton do nothing
// when a popup is not open.
CGadget* find(CRequester* r, int n) { return r ? r->findAnyGadget((int16_t)n) : nullptr; }
// The dynamic cast also gives null when the gadget exists but is not a list.
CListGadget* listOf(CRequester* r, int n) { return dynamic_cast<CListGadget*>(find(r, n)); }
void hide(CRequester* r, int n) {
  if (CGadget* g = find(r, n)) g->Hide();
}
void enable(CRequester* r, int n, bool on) {
  if (CGadget* g = find(r, n)) g->Enable(on ? 1 : 0, 0);
}
// Null whenever another screen is at the head, so enabling a button through it cannot touch a
// gadget with the same number elsewhere.
CRequester* screen() { return GetHeadRequester() && GetHeadRequester()->getId() == kAllStarScreen849 ? GetHeadRequester() : nullptr; }
// Outside the shown mode modePopup is one of the notices, so the mode is checked before it is
// treated as the header.
CRequester* header() { return state && state->mode == kModeShown ? state->modePopup : nullptr; }

const char* plainText(CListGadget*, int, void* item) { return static_cast<const char*>(item); }
const char* cityText(CListGadget*, int, void* item) { return item ? static_cast<Team*>(item)->GetCity() : ""; }

// Reset comes first, so a list can be filled again without keeping its former rows.
void setUpList(CListGadget* l, ListTextFunc text) {
  if (!l) return;
  l->Reset();
  l->setFont(kListFont);
  l->setGetFunc(text);
}

// A popup shown with the background behind it kept in buffer 1, turned open.
void turnOpen(CRequester* r) {
  if (!r) return;
  // Taken before the popup is shown, so the kept background does not contain the popup itself.
  CFX::prepareBkgnd(1, nullptr);
  r->Show(1);
  SpinOpenRequester(r, 1);
  DrawAllRequesters(nullptr, 1);
}

void turnShut(CRequester* r, bool transition) {
  if (!r) return;
  if (transition) SpinCloseRequester(r, 1);
  r->Hide();
}

const char* sideLabel(int v) { return v == kViewInjured ? "  Injured" : IsOffenceView(v) ? "  Offense" : "  Defense"; }
const char* groupLabel(int v) {
  static const char* const kOffence[6] = {"  All", "  QB", "  RB", "  Rec", "  OL", "  K"};
  static const char* const kDefence[5] = {"  All", "  DL", "  LB", "  DB", "  P"};
  if (v >= 10 && v <= 15) return kOffence[v - 10];
  if (v >= 20 && v <= 24) return kDefence[v - 20];
  return "  All";
}
// The reverse of the row-to-view step in AllStarGroupHandler: 13 and 23 both give row 3, and 50
// falls through to row 0.
int groupRow(int v) { return v >= 20 && v <= 24 ? v - 20 : v >= 10 && v <= 15 ? v - 10 : 0; }

// List 122 for the view's side: the offence groups, the defence groups,
// nothing for the injured.
void fillGroupList() {
  CListGadget* l = listOf(state ? state->group : nullptr, kAllStarGroupList);
  if (!l) return;
  // Cleared before the injured check below, so switching to the injured view leaves the list empty
  // instead of showing the last side's groups.
  setUpList(l, plainText);
  if (view == kViewInjured) return;
  if (IsOffenceView(view))
    for (const char* g : kOffenceGroups) l->Add(const_cast<char*>(g));
  else
    for (const char* g : kDefenceGroups) l->Add(const_cast<char*>(g));
  // Keeps the popup's highlighted row in step with a view that was set elsewhere or kept from an
  // earlier visit.
  l->setCurSel(groupRow(view));
}

// Writes the two labels and refills the columns from the roster last given to SetPlayerListRoster,
// so that roster has to be the shown team's before this is called.
void showView() {
  CRequester* c = state ? state->columns : nullptr;
  if (!c) return;
  for (int n : {kAllStarSideLabel, kAllStarGroupLabel})
    if (CGadget* g = find(c, n)) g->setFont(kListFont);
  if (CGadget* g = find(c, kAllStarSideLabel)) g->setString(sideLabel(view));
  // The group label is gadget 2, which is also the by-group order button in kButtons; its text and
  // its toggled state are used separately.
  if (CGadget* g = find(c, kAllStarGroupLabel)) g->setString(groupLabel(view));
  CollectViewPlayers(c, kAllStarColumnGadgets, kButtons, view);
}

// Changes the header and the list module's roster but not the rows on screen; callers follow it
// with setUpColumnsAndView to refill them.
void showTeam(Team* team) {
  if (!state || !team || !state->league) return;
  state->shown = team;
  CRequester* h = header();
  if (CGadget* g = find(h, kAllStarTeamName)) {
    std::string name = std::string(team->GetCity()) + " " + team->GetNickname();
    g->setFont(kNameFont);
    g->setString(name.c_str());
  }
  // Team 2 gets cell 31, and the other team gets cell 30.
  ShowLogoCell(h, kAllStarLogo, kFirstAllStarCell + (team->GetId() == 2 ? 1 : 0));
  SetPlayerListRoster(state->league->LoadRoster(team));
}

// The columns and the roster must be ready before showView collects players into them. It is
// called both for newly opened popups and for a change of team, so it also brings the group list
// back in line with the view.
void setUpColumnsAndView() {
  SetUpPlayerColumns(state->columns, kAllStarColumnGadgets, nullptr);
  if (state->shown) SetPlayerListRoster(state->league->LoadRoster(state->shown));
  fillGroupList();
  showView();
}

// Opens the four popups hidden, fills them, then turns the header and the columns open. The side
// and group popups stay hidden until their header buttons are pressed. Needs state->league to be
// set.
void openSquadPopups() {
  CRequester* h = OpenPopupRequester(kAllStarHeader);
  h->setHandleFunc(AllStarHeaderHandler);
  h->Hide();
  state->modePopup = h;
  // Set together with modePopup before showTeam is called, because header returns null until both
  // are in place and the name and logo would then be skipped.
  state->mode = kModeShown;
  state->columns = OpenPopupRequester(kAllStarColumns);
  state->columns->setHandleFunc(AllStarColumnsHandler);
  state->columns->Hide();
  state->side = OpenPopupWithExit(kAllStarSide, kAllStarPopupExit);
  state->side->setHandleFunc(AllStarSideHandler);
  state->side->Hide();
  state->group = OpenPopupWithExit(kAllStarGroup, kAllStarPopupExit);
  state->group->setHandleFunc(AllStarGroupHandler);
  state->group->Hide();
  hide(h, kAllStarTeamList);
  if (CGadget* g = find(h, kAllStarLeagueName); g && CurrentLeague) {
    g->setFont(kListFont);
    g->setString(CurrentLeague->GetLeagueName());
    FitGadgetTextFont(g);
  }
  if (CGadget* g = find(h, kAllStarTeamName)) g->setFont(kNameFont);
  if (CListGadget* l = listOf(h, kAllStarTeamList)) {
    setUpList(l, cityText);
    // Added in id order, so AllStarHeaderHandler can turn a picked row back into a team id by
    // adding one.
    for (int id = 1; id <= 2; ++id)
      if (Team* t = state->league->GetTeam(id)) l->Add(t);
    l->setCurSel(0);
  }
  showTeam(state->league->GetTeam(1));
  if (CListGadget* l = listOf(state->side, kAllStarSideList)) {
    setUpList(l, plainText);
    // The list is given the pointer itself, and plainText casts it back, so the strings must live
    // as long as the list; these are static.
    for (const char* s : kSides) l->Add(const_cast<char*>(s));
    l->setCurSel(0);
  }
  setUpList(listOf(state->group, kAllStarGroupList), plainText);
  setUpColumnsAndView();
  turnOpen(h);
  // Taken after the header has been turned open, so the background kept for the columns includes
  // it. Buffer 3 leaves the header's background in buffer 1 alone.
  CFX::prepareBkgnd(3, nullptr);
  state->columns->Show(1);
  SpinOpenRequester(state->columns, 3);
  DrawAllRequesters(nullptr, 1);
}

// The mode's popups shut (with the transition when asked) or hidden.
void closeByMode(bool transition) {
  // The mode is read but not changed. playGame relies on this: the popups are hidden, yet the mode
  // stays shown, and a later AllStarGameScreen opens the same squads again.
  if (!state) return;
  if (state->mode == kModeShown) {
    turnShut(state->columns, transition);
    turnShut(state->modePopup, transition);
    if (state->side) state->side->Hide();
    if (state->group) state->group->Hide();
  } else {
    turnShut(state->modePopup, transition);
  }
}

// Leaves the screen in the shown mode on success and in the failed mode otherwise, also when there
// is no current league. The play button is enabled on success alone, so callers disable it
// beforehand.
void build(const char* folder, const char* name) {
  CRequester* notice = OpenPopupRequester(kAllStarBuilding);
  state->modePopup = notice;
  state->mode = kModeBuilding;
  turnOpen(notice);
  cursorWait(-1, -1);
  League* star = CurrentLeague ? CurrentLeague->CreateProBowlLeague(folder, name) : nullptr;
  cursorPoint(-1, -1);
  if (star) {
    state->league = star;
    enable(screen(), kAllStarPlay, true);
  }
  // The notice is shut before openSquadPopups or the failure notice takes over modePopup, since
  // its pointer there is then overwritten.
  turnShut(notice, true);
  if (star) {
    openSquadPopups();
    return;
  }
  CRequester* failed = OpenPopupRequester(kAllStarFailed);
  failed->setHandleFunc(AllStarFailedHandler);
  state->modePopup = failed;
  turnOpen(failed);
  state->mode = kModeFailed;
}

// Removes the files as well as the object, unlike FreeAllStarScreen. The mode is left as it was,
// so closeByMode can still tell afterwards which popups are open.
void deleteAllStarLeague() {
  if (!state || !state->league) return;
  // The module's list is built from players of this league, so it is emptied while they still
  // exist.
  SetPlayerListRoster(nullptr);
  ModulePlayerList()->cleanup();
  state->league->DeleteFiles();
  delete state->league;
  state->league = nullptr;
  state->shown = nullptr;
}

void chooseLeague(CGadget* from) {
  static const DeleteConfirmLayout kConfirm = {kAllStarChooserDelete, 13, 15, 14};
  // The centre starts at 320, 240 and is replaced by the middle of the pressed gadget when there
  // is one.
  chooser = LeagueChooserSetup{1, 12, 7, 10, 11, 9, 8, -1, &kConfirm, AllStarLeagueChosen, 320, 240, 0};
  if (from) {
    POINT c = from->getWindowCenter();
    chooser.centreX = c.x;
    chooser.centreY = c.y;
  }
  ChooseLeagueFile(kAllStarChooser, &chooser);
}

void printList() {
  if (!state || !state->shown || !state->columns) return;
  // Just the whole-side views 10 and 20 and the injured view 50 have titles of their own; a single
  // group such as 11 prints as "Team Roster".
  const char* title = view == kViewOffence   ? "Offensive Roster"
                      : view == kViewDefence ? "Defensive Roster"
                      : view == kViewInjured ? "Injured Roster"
                                             : "Team Roster";
  const char* league = CurrentLeague ? CurrentLeague->GetLeagueName() : "";
  char text[160];
  std::snprintf(text, sizeof text, "%s Pro Bowl, %s %s", league, state->shown->GetCity(), title);
  printer.SetTitle(text, 0);
  std::snprintf(text, sizeof text, "%s Pro Bowl, %s %s", league, state->shown->GetCity(), state->shown->GetNickname());
  printer.AddHeading1(text);
  printer.AddRule();
  printer.AddHeading2(title);
  printer.BeginTable();
  printer.BeginRow();
  for (const char* caption : kPlayerColumnCaptions) printer.AddCell(caption);
  printer.EndRow();
  CListGadget* lists[13];
  for (int c = 0; c < 13; ++c) lists[c] = listOf(state->columns, kAllStarColumnGadgets[c]);
  // The first column sets the number of rows, which relies on the thirteen lists being filled in
  // step.
  int rows = lists[0] ? lists[0]->getCount() : 0;
  for (int r = 0; r < rows; ++r) {
    printer.BeginRow();
    for (CListGadget* l : lists) {
      // Uses the same text function and item as the screen, so the print follows the current view
      // and order. A missing list or function gives an empty cell, which keeps later cells under
      // their captions.
      ListTextFunc f = l ? l->getGetFunc() : nullptr;
      printer.AddCell(f ? f(l, r, l->getItemData(r)) : "");
    }
    printer.EndRow();
  }
  printer.EndTable();
  printer.EndReport();
  printer.Print();
}

void setButton(CRequester* r, int n, bool on) {
  if (CGadget* g = find(r, n)) g->setFlags(kGadToggledOn, on ? 1 : 0);
}

// Steps 1-2 of the game: who runs the teams, their plans, jerseys and the
// quarter length.
void prepareTeams(League* star) {
  for (int id = 1; id <= 2; ++id) {
    Team* t = star->GetTeam(id);
    if (!t) continue;
    // Stored before SetControl below overwrites it, so the team's former control value is not
    // lost.
    t->SetSavedControl(t->GetControl());
    t->SetPlayCallingMode(0);
    t->SetArcadeMode(0);
    GamePlan* plans = t->GetPlans();
    for (int s = 0; s < 8; ++s) {
      plans[s].SetName(kPlanNames[s]);
      plans[s].SetPath("");
    }
    t->SetControl(1);
    t->SetRosterLocked(1);
    t->SetJersey(id == 1 ? 1 : 0);
  }
  star->StoreQtrLength(0);
}

// Saves the prepared league, loads it again through the set-up's two slots and copies the choices
// into both CurrentSetup and CurrentGame. The teams in the game come from the slots' leagues, not
// from state->league.
void playGame() {
  League* star = state ? state->league : nullptr;
  if (!star || !CurrentGame) return;
  // Has to come before the save, or the plans, control and jerseys set here would be missing from
  // the leagues read for the slots.
  prepareTeams(star);
  // The set-up's slots read the league from its files.
  star->Save();
  RotateGameFiles(1);
  if (!CurrentSetup) CurrentSetup = QuickStartSetup ? new QuickStart(*QuickStartSetup) : new QuickStart;
  CurrentSetup->SetLeagueGame(0);
  CurrentGame->SetGameSim(1);
  CurrentGame->SetLeagueGameType(kNotLeagueGame);
  std::string path = star->GetPath(), file = star->GetFileName();
  Team* sides[2] = {};
  for (int slot = 0; slot < 2; ++slot) {
    League* l = CurrentSetup->SetLeague(slot, path.c_str(), file.c_str(), kLevelGame);
    // Slot 0 takes team 1 and slot 1 takes team 2; a league that did not load leaves the slot with
    // id 0 and empty names.
    Team* t = l ? l->GetTeam(slot + 1) : nullptr;
    CurrentSetup->SetTeamId(slot, t ? (int8_t)t->GetId() : 0);
    CurrentSetup->SetTeamCity(slot, t ? t->GetCity() : "");
    CurrentSetup->SetTeamNickname(slot, t ? t->GetNickname() : "");
    CurrentGame->SetLeague(slot, l);
    CurrentGame->SetTeam(slot, t);
    sides[slot] = t;
  }
  CurrentGame->SetComputerSides();
  CurrentGame->SetInputDevice(0, kInputLocal16);
  if (Calender* calendar = star->GetCalender()) {
    // A league created in 1997 with two seasons played gives 1999.
    const int year = star->GetSeasonsPlayed() + star->GetYearCreated();
    CurrentGame->SetWeather(calendar->GetDate(0, (int16_t)year, (int16_t)CurrentGame->GetWeek()));
  } else {
    CurrentGame->SetWeather(0);
  }
  for (int slot = 0; slot < 2; ++slot) {
    // Read back from the game after both teams are set, so the set-up and the game hold the same
    // values.
    CurrentSetup->SetPlayCall(slot, (uint8_t)CurrentGame->GetPlayCallingMode(slot));
    CurrentSetup->SetAction(slot, (uint8_t)CurrentGame->GetArcadeMode(slot));
    CurrentSetup->SetInputDevice(slot, CurrentGame->GetInputDevice(slot));
    if (sides[slot]) CurrentGame->SetPlans(slot, sides[slot]->GetPlans());
    CurrentGame->SetPassValid(slot, CurrentGame->GetInputDevice(slot) != kInputComputer ? 1 : 0);
  }
  Team* home = sides[0];
  CurrentSetup->SetJersey(home ? home->GetJersey() : 1);
  CurrentSetup->SetQtrLength((uint8_t)star->GetQtrLength());
  CurrentGame->SetQtrLength((int16_t)star->GetQtrLength());
  CityRecord city(home ? (int16_t)home->GetCityNumber() : (int16_t)0);
  CurrentSetup->SetStadiumType(city.GetStadiumType());
  CurrentSetup->SetCityNumber(city.GetNumber());
  CurrentGame->SetStadiumType((int16_t)city.GetStadiumType());
  CurrentGame->SetStadiumValue(city.GetStadiumValue());
  CurrentGame->SetStadiumName(city.GetStadiumName());
  CurrentGame->SetCityName(city.GetName());
  CurrentGame->SetTitle("Pro Bowl");
  SetupKind = kSetupAllStar;
  // Hides the popups without the turning effect and keeps the mode, which is what makes
  // AllStarSquadsWaiting true during the controller set-up.
  closeByMode(false);
  ControllerSetupScreen();
}

}  // namespace

void AllStarGameScreen(const char* folder, const char* name) {
  if (!state) state = new ScreenState;
  CRequester* r = LoadRequester(kLoadScreen, kAllStarScreen849, nullptr, nullptr, nullptr);
  SetScreenHandler(AllStarGameHandler);
  for (int n : {kAllStarTitle, kAllStarLinkTitle, kAllStarOtherLeague, kAllStarBack, kAllStarPlay}) hide(r, n);
  enable(r, kAllStarPlay, false);
  // The popups of an earlier visit went with the screen's chain.
  state->columns = state->side = state->group = state->modePopup = nullptr;
  DrawAllRequesters(nullptr, 1);
  CFX::prepareBkgnd(1, nullptr);
  SlideInModeGadget(find(r, kAllStarTitle), find(r, kAllStarLinkTitle));
  RevealGadgets(r, kRevealed);
  CFX::prepareBkgnd(1, nullptr);
  // Squads from before the controller set-up are shown again as they are; folder and name are not
  // used on this path.
  if (state->mode == kModeShown && state->league) {
    openSquadPopups();
    enable(r, kAllStarPlay, true);
    DrawAllRequesters(nullptr, 1);
    return;
  }
  build(folder, name);
}

void AllStarGameHandler(int16_t gadget) {
  switch (gadget) {
    case kAllStarBack:
      // Comes before FreeAllStarScreen, which would delete the league object but leave its files
      // in the folder.
      deleteAllStarLeague();
      FreeAllStarScreen();
      DeleteGameSetup();
      MainMenuScreen();
      break;
    case kAllStarPlay:
      playGame();
      break;
    case kAllStarOtherLeague:
      chooseLeague(find(screen(), kAllStarOtherLeague));
      break;
    default:
      break;
  }
}

void AllStarHeaderHandler(int16_t gadget) {
  CRequester* h = header();
  if (!h) return;
  switch (gadget) {
    case kAllStarTeamName:
      if (CGadget* g = find(h, kAllStarTeamList)) g->Show(g->isHidden() ? 1 : 0);
      DrawAllRequesters(nullptr, 1);
      break;
    case kAllStarTeamList: {
      CListGadget* l = listOf(h, kAllStarTeamList);
      int row = l ? l->getCurSel() : -1;
      if (row >= 0 && row < 2) {
        showTeam(state->league->GetTeam(row + 1));
        setUpColumnsAndView();
      }
      hide(h, kAllStarTeamList);
      DrawAllRequesters(nullptr, 1);
      break;
    }
    case kAllStarShowSide:
      if (state->side) state->side->Show(1);
      DrawAllRequesters(nullptr, 1);
      break;
    case kAllStarShowGroup:
      if (state->group) state->group->Show(1);
      DrawAllRequesters(nullptr, 1);
      break;
    default:
      break;
  }
}

void AllStarColumnsHandler(int16_t gadget) {
  CRequester* c = state ? state->columns : nullptr;
  if (!c) return;
  if (gadget == kAllStarPrint) {
    printList();
    return;
  }
  // Gadgets 2 to 5 are the plain orders, which exclude all others; 7 to 14 are the ratings,
  // several of which can be on together. Other numbers are ignored.
  bool plain = gadget >= 2 && gadget <= 5;
  bool rating = gadget >= 7 && gadget <= 14;
  if (!plain && !rating) return;
  if (plain) {
    for (int n = 7; n <= 14; ++n) setButton(c, n, false);
    for (int n : {3, 2, 4, 5}) setButton(c, n, false);
    setButton(c, gadget, true);
  } else {
    // The rating button keeps the state the press gave it.
    for (int n : {5, 3, 2, 4}) setButton(c, n, false);
  }
  SortPlayerList(c, kAllStarColumnGadgets, kButtons, view);
  DrawAllRequesters(nullptr, 1);
}

void AllStarSideHandler(int16_t gadget) {
  CRequester* p = state ? state->side : nullptr;
  if (!p) return;
  if (gadget == kAllStarPopupExit) {
    p->Show(p->isHidden() ? 1 : 0);
    DrawAllRequesters(nullptr, 1);
    return;
  }
  if (gadget != kAllStarSideList) return;
  CListGadget* l = listOf(p, kAllStarSideList);
  int row = l ? l->getCurSel() : -1;
  // With no valid row picked the view stays as it was, and the popup closes all the same.
  if (row >= 0 && row < 3) {
    view = row == 0 ? kViewOffence : row == 1 ? kViewDefence : kViewInjured;
    fillGroupList();
    showView();
  }
  p->Hide();
  DrawAllRequesters(nullptr, 1);
}

void AllStarGroupHandler(int16_t gadget) {
  CRequester* p = state ? state->group : nullptr;
  if (!p) return;
  if (gadget == kAllStarPopupExit) {
    p->Show(p->isHidden() ? 1 : 0);
    DrawAllRequesters(nullptr, 1);
    return;
  }
  if (gadget != kAllStarGroupList) return;
  CListGadget* l = listOf(p, kAllStarGroupList);
  int row = l ? l->getCurSel() : -1;
  // Row 2 gives 12 on offence and 22 on defence. The injured view matches neither branch, so it is
  // kept whatever row is reported.
  if (IsOffenceView(view) && row >= 0 && row <= 5)
    view = kViewOffence + row;
  else if (IsDefenceView(view) && row >= 0 && row <= 4)
    view = kViewDefence + row;
  showView();
  p->Hide();
  DrawAllRequesters(nullptr, 1);
}

void AllStarFailedHandler(int16_t gadget) {
  if (gadget != kAllStarFailedOk || !state || state->mode != kModeFailed) return;
  chooseLeague(find(state->modePopup, kAllStarFailedOk));
}

void AllStarLeagueChosen(int gadget, const char* folder, const char* name, int) {
  if (gadget != chooser.selectGadget || !state || !folder || !name) return;
  // Copied first, since the caller's pointers may belong to something the deletions below release.
  std::string f = folder, n = name;
  deleteAllStarLeague();
  // The schedule screens' state may point into the league about to go.
  FreeScheduleScreenState();
  delete CurrentLeague;
  CurrentLeague = new League(f.c_str(), n.c_str(), 1);
  // Both pointers may refer to the league just deleted, so they are cleared before anything reads
  // them again.
  CurrentTeam = nullptr;
  TeamScreensRoster = nullptr;
  enable(screen(), kAllStarPlay, false);
  closeByMode(true);
  DrawAllRequesters(nullptr, 1);
  build(nullptr, nullptr);
}

int AllStarMode() { return state ? state->mode : kModeNone; }
League* AllStarLeague() { return state ? state->league : nullptr; }
Team* AllStarShownTeam() { return state ? state->shown : nullptr; }
int AllStarView() { return view; }
// Stores the number without checking or redrawing; the columns follow the next time showView runs.
void SetAllStarView(int v) { view = v; }
bool AllStarSquadsWaiting() { return state && state->mode == kModeShown && state->league; }

void FreeAllStarScreen() {
  if (!state) return;
  if (state->league) {
    SetPlayerListRoster(nullptr);
    ModulePlayerList()->cleanup();
    delete state->league;
  }
  delete state;
  state = nullptr;
}
