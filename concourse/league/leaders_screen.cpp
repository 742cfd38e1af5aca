// The league leaders screen (693): the 27 tables of players and teams in
// their popups (400 + category), the category chooser (695), the action bar
// (694), the options (696) with their picker (697) that filter the tables
// or switch to an archived season, and printing of the table shown.
#include <dirent.h>
#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "frontframe/report.h"
#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "io/files.h"
#include "vosk/host/host.h"
#include "leader_categories.h"
#include "league/league.h"
#include "league/player.h"
#include "league_screens.h"
#include "platform/paths.h"
#include "requesters/0693-league-leaders.h"
#include "requesters/0695-leaders-chooser.h"
#include "screens.h"
#include "season_office.h"
#include "team_data.h"
#include "ui/fx.h"
#include "win.h"

namespace {

namespace tabs = req_league_leaders;
namespace chooser = req_leaders_chooser;
// Ends in -1, which stops the loop that hides the tabs before the slide-in; RevealGadgets takes
// the same list afterwards.
const int16_t kTabBar[] = {tabs::kToLeagueMenu, tabs::kToInfo,   tabs::kToWeek,  tabs::kToBeginSeason, tabs::kToReports,
                           tabs::kToOffice,     tabs::kOwnTab, tabs::kTeams,   tabs::kToMainMenu,    -1};
// The chooser's subjects follow one another from its first.
constexpr int kSubjects = 12;
// Action bar 694.
constexpr int kOtherPage = 17, kOptionsButton = 18, kPrintButton = 19;
constexpr int kYardsLegend = 23, kTurnoversLegend = 119, kPuntReturnLegend = 125, kKickReturnLegend = 126;
const int16_t kLegends[] = {kYardsLegend, kTurnoversLegend, kPuntReturnLegend, kKickReturnLegend, -1};
// Options 696 and picker 697.
constexpr int kAllPlayers = 1, kQualifiedOnly = 2, kInPlay = 3, kArchived = 4, kAllPositions = 5,
              kUsualPositions = 6, kChosenPositions = 7, kOptionsName = 16, kArchiveLabel = 68, kFirstPick = 32;
// Ties an options button to the position group it adds to or removes from the filter.
struct GroupButton {
  int16_t gadget, group;
};
// Nine entries, matching the nine groups a filter can list at once; the option code's limits of 9
// and 10 depend on that.
const GroupButton kGroupButtons[9] = {{8, kPosQB},     {12, kGroupRB}, {9, kGroupREC},  {13, kGroupOL}, {10, kGroupDL},
                                      {14, kPosLB},    {33, kGroupDB}, {11, kPosK},     {15, kPosP}};
constexpr int kTeamMenu = 652, kTeamMenuFirst = 1;
constexpr int kNameFont = 3, kListFont = 1, kRowColour = 255, kSelectedRowColour = 251;
// Attribute bit on a column header: the table then sorts with the lowest value as the best.
constexpr uint16_t kLowIsBest = 0x08;
constexpr int kStartCategory = 4;  // "Team Passing 1"
// The categories with a legend: individual and team returns one after the other.
constexpr int kPuntReturns = 17, kKickReturns = 19, kTeamYards = 23, kTeamTurnovers = 24;
const char kCaption[] = "League Leaders";

// A subject's individual and team tables; which of Individual (1) and Team
// (2) it lights first, 0 neither.
struct Subject {
  // Where a subject has one table only, both columns hold the same category and lights says which
  // button it belongs to.
  int16_t individual, team, lights;
};
// Indexed by the gadget's distance from the chooser's first subject and equally from kFirstPick in
// the picker, so the order must match both. The first entry gives category 2 for individuals and 4
// for teams; the third gives 10 either way and lights Individual.
const Subject kSubjectTables[kSubjects] = {{2, 4, 0},   {11, 12, 0}, {10, 10, 1}, {25, 26, 0},
                                           {0, 1, 0},   {21, 22, 0}, {23, 23, 2}, {8, 9, 0},
                                           {24, 24, 2}, {13, 15, 0}, {6, 7, 0},   {17, 18, 0}};

// Everything the handlers share between calls. The requester pointers are null while their popup
// is not in use, and the helpers below accept that; shown is -1 until a table has been displayed.
struct State {
  CRequester *screen = nullptr, *table = nullptr, *actions = nullptr, *chooser = nullptr, *options = nullptr,
             *picker = nullptr;
  int shown = -1;
  // filterChanged makes ShowLeaderCategory build the rows again even when the category stays the
  // same, and is cleared there.
  bool individual = false, filterChanged = false;
  // headerOffset counts from the category's first sortable header, so 0 is the leftmost one.
  int sortBase = 1, headerOffset = 0;
  std::unique_ptr<LeaderTable> rows;
  // live is the filter the tables are built with; edit is the copy the options change, carried
  // over to live by ApplyLeaderOptions.
  LeaderFilter live, edit;
  int wanted = 0, loaded = 0;  // 0 the league in play, 1 the archived season
  std::string archive;         // base name of the newest archive
  CFXTimer* twinkle = nullptr;
};
State s;
ReportPrinter leadersPrinter;

// Null for a null requester as well as for a missing number, so show, light and enable do nothing
// in either case.
CGadget* find(CRequester* r, int number) { return r ? r->findAnyGadget((int16_t)number) : nullptr; }

void show(CRequester* r, int number, bool on) {
  if (CGadget* g = find(r, number)) on ? g->Show(1) : g->Hide();
}

void light(CRequester* r, int number, bool on) {
  if (CGadget* g = find(r, number); g && g->isBool()) static_cast<CBoolGadget*>(g)->setToggleState(on ? 1 : 0, 0);
}

// A button being disabled is also switched off, so it cannot stay lit while it does not respond.
void enable(CRequester* r, int number, bool on) {
  if (CGadget* g = find(r, number)) {
    g->Enable(on ? 1 : 0, 0);
    if (!on && g->isBool()) static_cast<CBoolGadget*>(g)->setToggleState(0, 0);
  }
}

// Reads the name from the current league, so it has to run again after a league switch;
// ApplyLeaderOptions does that for the chooser.
void putName(CRequester* r, int gadget) {
  CGadget* g = find(r, gadget);
  if (!g || !CurrentLeague) return;
  g->setFont(kNameFont);
  g->setString(CurrentLeague->GetLeagueName());
  FitGadgetTextFont(g);
}

// Number of sortable headers, and so the exclusive limit for headerOffset. With 10 columns and a
// first sort cell of 3 it gives 10 - 1 - 3 = 6, offsets 0 to 5.
int statColumns(int category) {
  const LeaderCategory& c = kLeaderCategories[category];
  return c.columns - 1 - c.firstSortCell;
}

// Column lists are numbered consecutively from firstList. The result is null when no table is open
// or the gadget is not a list, and callers test for it.
CListGadget* columnList(int category, int column) {
  return dynamic_cast<CListGadget*>(find(s.table, kLeaderCategories[category].firstList + column));
}

void newScreenData() { s.rows = std::make_unique<LeaderTable>(); }

void lightSubjectState() {
  light(s.chooser, chooser::kTeamButton, !s.individual);
  light(s.chooser, chooser::kIndividualButton, s.individual);
}

// Also changes s.individual when the subject has only one kind of table. Subject 6 sets it to
// false and returns 23; subject 0 leaves it alone and returns 2 or 4 accordingly. Callers must
// relight the two buttons afterwards, directly or through ShowLeaderCategory.
int subjectCategory(int subject) {
  const Subject& t = kSubjectTables[subject];
  if (t.lights) s.individual = t.lights == 1;
  return s.individual ? t.individual : t.team;
}

void openChooserAndActions() {
  s.chooser = OpenPopupRequester(kLeadersChooser);
  s.chooser->setHandleFunc(LeaderChooserHandler);
  putName(s.chooser, chooser::kChooserName);
  SpinOpenRequester(s.chooser, 1);
  s.chooser->Show(1);
  s.actions = OpenPopupRequester(kLeadersActions);
  s.actions->setHandleFunc(LeaderActionHandler);
  // Hidden before the bar zooms in; ShowLeaderCategory then brings up the one legend that fits the
  // table, if there is one.
  for (const int16_t* n = kLegends; *n != -1; ++n) show(s.actions, *n, false);
  ZoomOpenRequester(s.actions, 320, 240, 1);
  s.actions->Show(1);
}

// Falls back to the point the action bar zooms from when there is no requester. Edges at 100 and
// 300 give 200.
POINT centreOf(CRequester* r) {
  POINT p{320, 240};
  if (r) {
    RECT b;
    r->getWindowRect(&b);
    p.x = (b.left + b.right) / 2;
    p.y = (b.top + b.bottom) / 2;
  }
  return p;
}

bool isLowIsBest(CGadget* header) { return header && (header->getAttributes() & kLowIsBest) != 0; }

void freeScreenData() { s.rows.reset(); }

// Does nothing unless the archive is loaded, so LeaveLeagueLeaders can call it every time. The
// rows go first because they were built from the league about to be replaced, and loaded drops to
// 0 only once the replacement is done.
void restoreLeagueInPlay() {
  if (s.loaded != 1) return;
  freeScreenData();
  League* inPlay = OpenLeagueCopy(1);
  if (!inPlay) return;
  ReplaceCurrentLeague(inPlay);
  s.loaded = 0;
}

// Leaving comes first so that the next screen starts with the league in play and not with an
// archived season.
void leaveFor(void (*screen)()) {
  LeaveLeagueLeaders();
  screen();
}

// A team screen: its team is of the league in play, current again only
// after leaving.
void leaveForTeam(void (*screen)()) {
  LeaveLeagueLeaders();
  MakeDefaultTeamCurrent();
  screen();
}

void positionButtons(bool on) {
  for (const GroupButton& b : kGroupButtons) enable(s.options, b.gadget, on);
}

// Sets the lights from s.edit and s.wanted rather than from the press itself. A press that was not
// accepted is thereby undone on screen: Archived goes dark again when wanted stayed 0.
void lightOptions() {
  // Team tables show this one lit whatever the filter holds, since the qualified choice is offered
  // for individual tables only.
  light(s.options, kAllPlayers, s.edit.qualifiedOnly == 0 || !s.individual);
  light(s.options, kQualifiedOnly, s.individual && s.edit.qualifiedOnly != 0);
  for (int m = 0; m < 3; ++m) light(s.options, kAllPositions + m, s.edit.positionMode == m);
  for (const GroupButton& b : kGroupButtons) {
    bool listed = false;
    // The list ends at its first -1, so entries after that do not count.
    for (int i = 0; i < 9 && s.edit.groups[i] != -1; ++i) listed |= s.edit.groups[i] == b.group;
    light(s.options, b.gadget, s.edit.positionMode == 2 && listed);
  }
  light(s.options, kInPlay, s.wanted == 0);
  light(s.options, kArchived, s.wanted == 1);
}

void emptyGroups(LeaderFilter& f) {
  for (int16_t& g : f.groups) g = -1;
}

// The archive's number as its name reads, leading digits; 0 for none.
long archiveNumber(const char* name) { return std::isdigit((unsigned char)name[0]) ? std::atol(name) : 0; }

// Callers append file names directly to the result, so szRunDir has to end with its separator.
std::string workingFolder() { return szRunDir[0] ? std::string(szRunDir) : std::string("./"); }

// Ignores case and needs at least one character before the extension: "12.XGE" matches ".xge", a
// file named just ".xge" does not.
bool hasExtension(const char* name, const char* extension) {
  const size_t n = std::strlen(name), e = std::strlen(extension);
  return n > e && ::strcasecmp(name + n - e, extension) == 0;
}

// The name of the folder's file that matches name without case; "" when none.
std::string fileNamed(const std::string& folder, const std::string& name) {
  std::string found;
  if (DIR* d = ::opendir(platform::hostPath(folder.c_str()).c_str())) {
    while (dirent* e = ::readdir(d))
      if (::strcasecmp(e->d_name, name.c_str()) == 0) found = e->d_name;
    ::closedir(d);
  }
  // When several names differ only in case, the last one read from the folder is returned.
  return found;
}

void message(const std::string& text) { MessageBoxA(hwndApp, text.c_str(), kCaption, MB_OK | MB_ICONEXCLAMATION); }

// The archive read as the current league; false, with a message, when it
// cannot be: the league in play then stays.
bool switchToArchive() {
  const std::string folder = workingFolder(), base = s.archive;
  if (base.empty()) return false;
  // The copy is made under the league's own name: a league of that name
  // would be overwritten and then deleted with it.
  if (!fileNamed(folder, base + ".lge").empty()) {
    message("A league named \"" + base + "\" is in the working folder: the archived season " + base +
            " cannot be opened beside it.");
    return false;
  }
  // The source uses the spelling found on disk, because the archive may be stored as "12.XGE"
  // while base is "12"; the copy is then "12.lge".
  const std::string source = folder + fileNamed(folder, base + ".xge"), copy = folder + base + ".lge";
  League* archived = nullptr;
  if (copyFile(copy.c_str(), source.c_str()))
    archived = ReadChosenLeague(folder.c_str(), base.c_str(), kCaption);
  else
    message("The archived season " + base + " cannot be copied for reading.");
  // Runs whether or not the reading worked. A copy left behind would make the name check above
  // refuse the next attempt.
  platform::removeFile(copy.c_str());
  if (!archived) return false;
  // Nothing is given up before the archive has been read. The location is remembered and the rows
  // are freed while the league in play is still current; only then is it replaced.
  RememberLeagueLocation();
  freeScreenData();
  ReplaceCurrentLeague(archived);
  return true;
}

}  // namespace

int LeadersCategoryShown() { return s.shown; }
bool LeadersIndividual() { return s.individual; }
int LeadersHeaderOffset() { return s.headerOffset; }
int LeadersLeagueLoaded() { return s.loaded; }
const LeaderFilter& LeadersFilter() { return s.live; }
// Null when no rows exist, as after leaving the screen. A league switch replaces the table, so the
// pointer should not be kept across one.
const LeaderTable* LeadersTable() { return s.rows.get(); }
const char* LeadersArchive() { return s.archive.c_str(); }

void LeagueLeadersScreen() {
  LeaveLeagueLeaders();
  // Must follow LeaveLeagueLeaders: the reset clears loaded, which is what tells it that an
  // archived season has to be swapped back.
  s = State{};
  CRequester* r = LoadRequester(kLoadScreen, kLeagueLeadersScreenId, nullptr, nullptr, nullptr);
  s.screen = r;
  SetScreenHandler(LeagueLeadersHandler);
  // Hidden during the slide-in but kept in hand, as the twinkle timer started at the end needs it.
  CGadget* anchor = FindTwinkleGadget(r);
  if (anchor) anchor->Hide();
  HideGlintGadgets(r);
  show(r, tabs::kSlideIn, false);
  show(r, tabs::kKeptHidden, false);
  for (const int16_t* n = kTabBar; *n != -1; ++n) show(r, *n, false);
  DrawAllRequesters(nullptr, 1);
  SlideInGadget(find(r, tabs::kSlideIn), 1);
  RevealGadgets(r, kTabBar);
  light(r, tabs::kOwnTab, true);
  CFX::prepareBkgnd(1, nullptr);

  openChooserAndActions();
  // Has to precede ShowLeaderCategory, which returns at once when there are no rows.
  newScreenData();
  s.live = LeaderFilter{};
  s.live.span = 1;
  s.live.qualifiedOnly = 0;
  s.live.positionMode = 1;
  emptyGroups(s.live);
  s.individual = false;
  lightSubjectState();
  // shown is still -1 here, so the category counts as new and its rows are built.
  ShowLeaderCategory(kStartCategory);
  CFX::prepareBkgnd(1, nullptr);
  s.twinkle = StartTwinkleTimer(r, anchor);
}

// Takes a category, or kLeaderCategoryCount to show the present one again. A new category or a
// changed filter builds the rows and resets the sort to the first header; otherwise the rows are
// kept and merely sorted again, which is how a header press works.
void ShowLeaderCategory(int index) {
  // Before any table has been shown this yields -1, which the next test rejects.
  if (index == kLeaderCategoryCount) index = s.shown;
  if (index < 0 || index >= kLeaderCategoryCount || !s.rows) return;
  const LeaderCategory& c = kLeaderCategories[index];
  const bool fresh = index != s.shown;
  if (s.table) s.table->Hide();
  s.table = OpenPopupRequester(c.requester);
  s.table->setHandleFunc(LeaderTableHandler);
  if (fresh)
    for (const int16_t* n = kLegends; *n != -1; ++n) show(s.actions, *n, false);
  if (fresh || s.filterChanged) {
    for (int col = 0; col < c.columns; ++col)
      if (CListGadget* l = columnList(index, col)) {
        l->Reset();
        l->setFont(kListFont);
        l->setGetFunc(LeaderCellText);
        l->setSelColor(kSelectedRowColour);
        l->setUnselColor(kRowColour);
      }
    s.rows->Build(CurrentLeague, index, s.live);
    s.filterChanged = false;
    s.headerOffset = 0;
    s.sortBase = c.firstSortCell;
    // Both return subjects span two consecutive categories, so 17 and 18 share the punt legend and
    // 19 and 20 the kick legend. Categories outside these and the two team ones get 0, no legend.
    const int legend = index == kTeamYards         ? kYardsLegend
                       : index == kTeamTurnovers   ? kTurnoversLegend
                       : index == kPuntReturns || index == kPuntReturns + 1 ? kPuntReturnLegend
                       : index == kKickReturns || index == kKickReturns + 1 ? kKickReturnLegend
                                                                             : 0;
    if (legend) show(s.actions, legend, true);
  }
  // Set before the lists are filled and drawn, because LeaderCellText works out its column from
  // the category shown.
  s.shown = index;
  // A category naming itself as otherPage has no second page, so the button is hidden; counterpart
  // works the same way for the Individual button below.
  show(s.actions, kOtherPage, c.otherPage != index);
  if (CGadget* g = find(s.chooser, chooser::kIndividualButton)) g->Enable(c.counterpart != index ? 1 : 0, 1);
  for (int n = 0; n < kSubjects; ++n)
    light(s.chooser, chooser::kFirstSubject + n, chooser::kFirstSubject + n == c.chooserGadget);
  lightSubjectState();

  // Lights the sorting header and darkens the rest, since a press would otherwise leave two of
  // them lit.
  for (int h = 0; h < statColumns(index); ++h) light(s.table, c.firstHeader + h, h == s.headerOffset);
  s.rows->Sort(s.headerOffset, isLowIsBest(find(s.table, c.firstHeader + s.headerOffset)));
  for (int col = 0; col < c.columns; ++col)
    if (CListGadget* l = columnList(index, col)) {
      // Each column list gets the same rows in the same order and starts at the top, so that a
      // line reads across the table. The lists have to be refilled after every sort.
      l->Reset();
      for (int i = 0; i < s.rows->Count(); ++i) l->Add(const_cast<StatListRow*>(s.rows->Row(i)));
      l->setTopIndex(0);
      l->syncSlider();
      l->setRedraw();
    }
  s.table->Show(1);
  s.table->setFlags(kReqFullRedraw, 1);
  DrawAllRequesters(nullptr, 1);
}

// Returns a shared static buffer or what CellText hands back, so the text must be used before the
// next call. The column is the list's distance from firstList: list 43 with a first list of 40 is
// column 3.
const char* LeaderCellText(CListGadget* list, int row, void*) {
  static char text[32];
  text[0] = 0;
  if (!list || !s.rows || s.shown < 0) return text;
  const int column = list->getID() - kLeaderCategories[s.shown].firstList;
  return s.rows->CellText(row, column, text, sizeof text);
}

void LeagueLeadersHandler(int16_t gadget) {
  switch (gadget) {
    case tabs::kToLeagueMenu: leaveFor(LeagueMenuScreen); break;
    case tabs::kToInfo: leaveFor(LeagueInfoScreen); break;
    case tabs::kToWeek: leaveFor(ScheduleWeekScreen); break;
    case tabs::kToBeginSeason: leaveFor(BeginSeasonScreen); break;
    case tabs::kToReports: leaveFor(LeagueReportsScreen); break;
    case tabs::kToOffice: leaveFor(SeasonOffice); break;
    case tabs::kOwnTab:
      // The press may have switched the tab off, so it is lit again; the screen itself stays.
      light(s.screen, tabs::kOwnTab, true);
      DrawAllRequesters(nullptr, 1);
      break;
    // leaveForTeam is passed along so that the popup can leave this screen the proper way once a
    // team screen is chosen.
    case tabs::kTeams: OpenTeamTabPopup(kTeamMenu, kTeamMenuFirst, leaveForTeam); break;
    case tabs::kToMainMenu: leaveFor(MainMenuScreen); break;
    default: break;
  }
}

void LeaderChooserHandler(int16_t gadget) {
  if (s.shown < 0) return;
  const LeaderCategory& c = kLeaderCategories[s.shown];
  if (gadget == chooser::kTeamButton || gadget == chooser::kIndividualButton) {
    // The lit one pressed again keeps the table.
    const bool wantIndividual = gadget == chooser::kIndividualButton;
    // A category that is its own counterpart has nothing to switch to, and is treated like a press
    // on the lit button.
    if (wantIndividual != s.individual && c.counterpart != s.shown) {
      s.individual = wantIndividual;
      ShowLeaderCategory(c.counterpart);
    } else {
      lightSubjectState();
      DrawAllRequesters(nullptr, 1);
    }
  } else if (gadget >= chooser::kFirstSubject && gadget < chooser::kFirstSubject + kSubjects) {
    // May flip s.individual; ShowLeaderCategory relights the two buttons to match.
    const int index = subjectCategory(gadget - chooser::kFirstSubject);
    ShowLeaderCategory(index);
  }
}

void LeaderActionHandler(int16_t gadget) {
  if (s.shown < 0) return;
  if (gadget == kOtherPage)
    ShowLeaderCategory(kLeaderCategories[s.shown].otherPage);
  else if (gadget == kOptionsButton)
    OpenLeaderOptions();
  else if (gadget == kPrintButton)
    PrintLeaderTable();
}

void LeaderTableHandler(int16_t gadget) {
  if (s.shown < 0) return;
  const LeaderCategory& c = kLeaderCategories[s.shown];
  if (gadget >= c.firstHeader && gadget < c.firstHeader + statColumns(s.shown)) {
    s.headerOffset = gadget - c.firstHeader;
    // Asks for the same category again, which sorts by the new header without building the rows
    // anew.
    ShowLeaderCategory(kLeaderCategoryCount);
  }
}

void OpenLeaderOptions() {
  if (s.table) s.table->Hide();
  if (s.actions) {
    ZoomCloseRequester(s.actions, 320, 240, 1);
    s.actions->Hide();
  }
  if (s.chooser) {
    SpinCloseRequester(s.chooser, 1);
    s.chooser->Hide();
  }
  s.options = OpenPopupRequester(kLeadersOptions);
  s.options->setHandleFunc(LeaderOptionsHandler);
  putName(s.options, kOptionsName);
  // Edits start from the filter in use and from the league loaded, so picking a subject without
  // touching an option changes neither.
  s.edit = s.live;
  s.wanted = s.loaded;
  enable(s.options, kAllPlayers, true);
  enable(s.options, kQualifiedOnly, s.individual);
  positionButtons(s.edit.positionMode == 2);

  s.archive = NewestLeagueArchive(workingFolder().c_str());
  if (!s.archive.empty()) {
    if (CGadget* g = find(s.options, kArchiveLabel)) g->setString(s.archive.c_str());
    enable(s.options, kArchived, true);
  } else {
    if (CGadget* g = find(s.options, kArchiveLabel)) g->setString("");
    // With no archive in the folder the button still works while an archived season is loaded, so
    // that the present state can be shown and chosen again.
    enable(s.options, kArchived, s.loaded == 1);
  }
  lightOptions();
  SpinOpenRequester(s.options, 1);
  s.options->Show(1);
  s.picker = OpenPopupRequester(kLeadersPicker);
  s.picker->setHandleFunc(LeaderPickerHandler);
  const POINT p = centreOf(s.picker);
  ZoomOpenRequester(s.picker, p.x, p.y, 1);
  s.picker->Show(1);
  DrawAllRequesters(nullptr, 1);
}

// Changes only s.edit and s.wanted; tables and league stay as they are until a subject is picked.
void LeaderOptionsHandler(int16_t gadget) {
  LeaderFilter& f = s.edit;
  switch (gadget) {
    case kAllPlayers: f.qualifiedOnly = 0; break;
    case kQualifiedOnly: f.qualifiedOnly = 1; break;
    case kInPlay: s.wanted = 0; break;
    case kArchived:
      if (!s.archive.empty() || s.loaded == 1) s.wanted = 1;
      break;
    case kAllPositions:
    case kUsualPositions:
      f.positionMode = gadget == kAllPositions ? 0 : 1;
      positionButtons(false);
      emptyGroups(f);
      break;
    case kChosenPositions:
      f.positionMode = 2;
      positionButtons(true);
      break;
    default:
      for (const GroupButton& b : kGroupButtons) {
        if (b.gadget != gadget) continue;
        CGadget* g = find(s.options, gadget);
        // Read after the press has toggled the button: on means the group is to be added, off that
        // it is to be removed.
        const bool on = g && g->isBool() && static_cast<CBoolGadget*>(g)->isOn();
        // Pressing a group while another mode is set switches to chosen positions and starts from
        // an empty list, dropping groups remembered from earlier.
        if (f.positionMode != 2) {
          f.positionMode = 2;
          emptyGroups(f);
          positionButtons(true);
        }
        int n = 0;
        while (n < 9 && f.groups[n] != -1) ++n;
        int at = -1;
        for (int i = 0; i < n; ++i)
          if (f.groups[i] == b.group) at = i;
        // Adds at the end and moves the -1 along. With two groups listed, the third goes to index
        // 2 and the end mark to 3; a ninth goes to 8 with the mark at 9, the last slot.
        if (on && at < 0 && n < 9) {
          f.groups[n] = b.group;
          if (n + 1 < 10) f.groups[n + 1] = -1;
        } else if (!on && at >= 0) {
          // Closes the gap by moving the later entries down, end mark included. Removing index 1
          // from A, B, C, -1 leaves A, C, -1, -1.
          for (int i = at; i < n; ++i) f.groups[i] = i + 1 < 10 ? f.groups[i + 1] : -1;
        }
      }
      break;
  }
  lightOptions();
  DrawAllRequesters(nullptr, 1);
}

// Picking a subject is what confirms the options. The chooser is reopened before
// ApplyLeaderOptions, which may rewrite the league name on it, and the category is shown last so
// that it uses the new league and filter.
void LeaderPickerHandler(int16_t gadget) {
  if (gadget < kFirstPick || gadget >= kFirstPick + kSubjects) return;
  const POINT p = centreOf(s.picker);
  ZoomCloseRequester(s.picker, p.x, p.y, 1);
  s.picker->Hide();
  s.picker = nullptr;
  SpinCloseRequester(s.options, 1);
  s.options->Hide();
  s.options = nullptr;
  openChooserAndActions();
  ApplyLeaderOptions();
  const int index = subjectCategory(gadget - kFirstPick);
  lightSubjectState();
  ShowLeaderCategory(index);
}

void ApplyLeaderOptions() {
  if (s.wanted != s.loaded) {
    // Compared again after the attempt, because either switch can fail and leave loaded unchanged.
    const int before = s.loaded;
    if (s.wanted == 1) {
      if (switchToArchive()) s.loaded = 1;
    } else {
      restoreLeagueInPlay();
    }
    if (s.loaded != before) {
      // The switch freed the old rows, so a new table is needed, and the flag has it built even if
      // the same category is picked.
      newScreenData();
      s.filterChanged = true;
      putName(s.chooser, chooser::kChooserName);
    }
    // After a failed switch the wish is dropped, so wanted again names the league actually loaded.
    s.wanted = s.loaded;
  }
  LeaderFilter& live = s.live;
  const LeaderFilter& edit = s.edit;
  // Any difference forces a rebuild. Groups count only in mode 2 and are compared slot by slot, so
  // the same groups in another order also rebuild.
  if (live.span != edit.span) s.filterChanged = true;
  if (live.qualifiedOnly != edit.qualifiedOnly) s.filterChanged = true;
  if (live.positionMode != edit.positionMode) s.filterChanged = true;
  if (edit.positionMode == 2)
    for (int i = 0; i < 10; ++i)
      if (live.groups[i] != edit.groups[i]) s.filterChanged = true;
  live.span = edit.span;
  live.qualifiedOnly = edit.qualifiedOnly;
  live.positionMode = edit.positionMode;
  // In the other modes the old list stays in live. It comes back with the next copy into edit and
  // applies again if Chosen Positions is pressed.
  if (edit.positionMode == 2) std::memcpy(live.groups, edit.groups, sizeof live.groups);
}

// Newest means the highest leading number, not the file's date: of "9.xge" and "10.xge" the result
// is "10". Names without a leading number count as 0 and never win, so the result may be empty. On
// equal numbers the first one read stays.
std::string NewestLeagueArchive(const char* folder) {
  std::string best;
  long bestNumber = 0;
  if (DIR* d = ::opendir(platform::hostPath(folder && *folder ? folder : ".").c_str())) {
    while (dirent* e = ::readdir(d)) {
      if (!hasExtension(e->d_name, ".xge")) continue;
      const long n = archiveNumber(e->d_name);
      if (n > bestNumber) {
        bestNumber = n;
        // Drops the four characters of ".xge"; the length test in hasExtension guarantees they are
        // there.
        best.assign(e->d_name, std::strlen(e->d_name) - 4);
      }
    }
    ::closedir(d);
  }
  return best;
}

// Prints the rows in their present sort order, with the same CellText the screen uses, so paper
// and screen agree.
void PrintLeaderTable() {
  if (!CurrentLeague || !s.rows || s.shown < 0) return;
  const LeaderCategory& c = kLeaderCategories[s.shown];
  ReportPrinter& r = leadersPrinter;
  char text[160];
  std::snprintf(text, sizeof text, "%s %s Stats", CurrentLeague->GetLeagueName(), c.title);
  r.SetTitle(text, 0);
  std::snprintf(text, sizeof text, "%s Statistics", CurrentLeague->GetLeagueName());
  r.AddHeading1(text);
  r.AddHeading2(c.title);
  r.BeginTable();
  r.BeginRow();
  for (int col = 0; col < c.columns; ++col) r.AddCell(c.headings[col]);
  r.EndRow();
  for (int i = 0; i < s.rows->Count(); ++i) {
    r.BeginRow();
    char cell[32];
    for (int col = 0; col < c.columns; ++col) r.AddCell(s.rows->CellText(i, col, cell, sizeof cell));
    r.EndRow();
  }
  r.EndTable();
  r.EndReport();
  r.Print();
  // The printer outlives this call, so its cells are cleared to keep this table out of the next
  // printout.
  r.ClearCells();
}

// Called by the tabs and also at the start of LeagueLeadersScreen. The rows are freed before the
// league is swapped back, and the swap needs loaded, so that is cleared afterwards.
void LeaveLeagueLeaders() {
  FreeEffectTimer(s.twinkle);
  freeScreenData();
  restoreLeagueInPlay();
  s.wanted = s.loaded = 0;
  // With -1 the chooser, action and table handlers return at once, and the null pointers below
  // turn the gadget helpers into no-ops.
  s.shown = -1;
  s.table = s.actions = s.chooser = s.options = s.picker = s.screen = nullptr;
}
