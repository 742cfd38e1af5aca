// The new league wizard's pages that hang on the league's size: the name
// pages, where the league, its trophy, its conferences and divisions are
// named, and the team pages, where a team of the new league is replaced by
// a team of another league.
#include <cstdio>
#include <cstring>
#include <string>

#include "frontframe/frame.h"
#include "frontframe/screens.h"
#include "io/lists.h"
#include "league/conference.h"
#include "league/league.h"
#include "league/team.h"
#include "league_chooser.h"
#include "league_screens.h"
#include "new_league_wizard.h"
#include "platform/win.h"
#include "ui/gadgets.h"
#include "ui/requester.h"

namespace {

// The limit for each edit box of names, and the place where boxText cuts what it reads.
constexpr int kNameChars = 23;
constexpr int kListFont = 1;

// The name gadgets of a page: the league name, the trophy, the two
// conferences and their divisions (0 where the page has none).
struct NameGadgets {
  int league, trophy;
  int conference[2];
  int division[2][3];
};

struct NamePage {
  int number;
  NameGadgets names;
};

// A page without conference gadgets keeps its divisions in the first group. On kWizardNames10 both
// conference entries are 0, yet 35, 37 and 38 still get the names of divisions 0 to 2 of
// conference 0.
const NamePage kNamePages[] = {
    {kWizardNames28, {11, 20, {12, 16}, {{13, 14, 15}, {17, 18, 19}}}},
    {kWizardNames18, {21, 28, {22, 24}, {{23, 25, 0}, {26, 27, 0}}}},
    {kWizardNames10, {34, 39, {0, 0}, {{35, 37, 38}, {0, 0, 0}}}},
    {kWizardNames8, {50, 53, {0, 0}, {{51, 52, 0}, {0, 0, 0}}}},
};

// The gadgets of a team page. lists is indexed by conference and division like the names, and 0
// again means no gadget; the trophy is 0 in each row below, so it is not shown on these pages.
struct TeamPage {
  int number;
  NameGadgets names;
  int lists[2][3];
  int sourceList, otherLeague, sourceLabel;
  int cancel, back, next, finish;
};

const TeamPage kTeamPages[] = {
    {kWizardTeams28, {45, 0, {47, 51}, {{48, 49, 50}, {52, 53, 54}}}, {{38, 39, 40}, {41, 42, 43}}, 4, 55, 44,
     16, 17, 18, 19},
    {kWizardTeams18, {63, 0, {64, 67}, {{65, 66, 0}, {68, 69, 0}}}, {{59, 60, 0}, {61, 62, 0}}, 96, 120, 86,
     7, 8, 9, 10},
    {kWizardTeams10, {21, 0, {0, 0}, {{125, 48, 49}, {0, 0, 0}}}, {{33, 34, 35}, {0, 0, 0}}, 138, 140, 139,
     12, 13, 14, 15},
    {kWizardTeams8, {44, 0, {0, 0}, {{45, 46, 0}, {0, 0, 0}}}, {{41, 43, 0}, {0, 0, 0}}, 57, 59, 58, 22, 23,
     24, 25},
};

// Size index 0-5 to the pages: 8 teams, 10 and 12, 18, 28 and 30.
int namePageOfSize(int size) {
  // Sizes 1 and 2 share one page, as do 4 and 5, so a page number does not tell the size. An index
  // outside 0 to 5 falls back to the largest page.
  static const int pages[6] = {kWizardNames8, kWizardNames10, kWizardNames10,
                               kWizardNames18, kWizardNames28, kWizardNames28};
  return size >= 0 && size < 6 ? pages[size] : kWizardNames28;
}

// Adds the distance between the two 28-team pages to the name page, so the team page numbers must
// keep the same spacing as the name page numbers. A page added to one group alone would break
// this.
int teamPageOfSize(int size) { return namePageOfSize(size) + (kWizardTeams28 - kWizardNames28); }

const NamePage* namePage(int number) {
  for (const NamePage& p : kNamePages)
    if (p.number == number) return &p;
  return nullptr;
}

const TeamPage* teamPage(int number) {
  for (const TeamPage& p : kTeamPages)
    if (p.number == number) return &p;
  return nullptr;
}

// Tries the name pages first, then the team pages; null for other wizard pages, which
// FillWizardNames takes as nothing to fill.
const NameGadgets* namesOf(int number) {
  if (const NamePage* p = namePage(number)) return &p->names;
  if (const TeamPage* p = teamPage(number)) return &p->names;
  return nullptr;
}

// The open replace question, null once it is answered.
CRequester* replacePopup;
// Kept at file level because otherLeagueChosen compares the answer with its select gadget.
LeagueChooserSetup chooser;

// Number 0 is the tables' mark for a missing gadget and gives null without a search, so callers
// can pass table entries unchecked.
CGadget* find(CRequester* r, int number) { return r && number ? r->findAnyGadget((int16_t)number) : nullptr; }

CListGadget* listOf(CRequester* r, int number) {
  CGadget* g = find(r, number);
  return g && g->isList() ? static_cast<CListGadget*>(g) : nullptr;
}

// The page's text cut to 23 characters. A missing gadget also gives an empty string, so a caller
// that stores the result must first check that the gadget exists.
std::string boxText(int number) {
  char buffer[64] = {};
  if (CGadget* g = find(WizardPage(), number)) g->getString(buffer);
  buffer[kNameChars] = 0;
  return buffer;
}

// The league the team pages bring teams from.
League* sourceLeague() { return WizardTeams.source ? WizardTeams.source : CurrentLeague; }

Conference* conferenceOf(League* league, int c) {
  return league && c < league->GetConferenceCount() ? league->GetConference(c) : nullptr;
}

// Null when the league, the conference or the division is not there, so the loops over 2
// conferences and 3 divisions can run for each league size.
Division* divisionOf(League* league, int c, int d) {
  Conference* conference = conferenceOf(league, c);
  return conference && d < conference->GetDivisionCount() ? league->GetDivision(c, d) : nullptr;
}

const char* cityText(CListGadget*, int, void* item) { return static_cast<Team*>(item)->GetCity(); }

// Each row carries its Team pointer, which cityText and pressTeamList cast back; only teams may be
// added to these lists. The list starts with no row marked, so the matching choice in WizardTeams
// has to be null as well.
void fillList(CListGadget* list, GenList<Team>& teams) {
  list->Reset();
  list->setFont(kListFont);
  list->setGetFunc(cityText);
  for (int16_t r = teams.start(); r == kListOk; r = teams.fwd()) list->Add(teams.get());
  list->setCurSel(-1);
  list->setTopIndex(0);
  list->setRedraw();
}

void clearSelection(CListGadget* list) {
  if (!list || list->getCurSel() < 0) return;
  list->setCurSel(-1);
  list->setRedraw();
}

void goBackFromNames() { GoToSizePage(); }

// The team page comes next only when the standard teams are not wanted; otherwise it is skipped.
void goOnFromNames() {
  if (!NewLeagueSettings.standardTeams)
    GoToTeamPage();
  else
    GoToControlPage();
}

// ---- choosing and replacing -----------------------------------------------------------------

void replaceTeamHandler(int16_t gadget) {
  // 4 replaces the team, 5 closes the question without a change; other gadgets leave it open.
  if (gadget != 4 && gadget != 5) return;
  CRequester* r = replacePopup;
  replacePopup = nullptr;
  // The copy has to come before the lists are refilled, because FillWizardTeamLists sets both
  // choices to null.
  if (gadget == 4 && WizardTeams.divisionChoice && WizardTeams.sourceChoice)
    if (League* from = sourceLeague()) from->CopyTeamFrom(WizardTeams.divisionChoice, *WizardTeams.sourceChoice);
  if (r) {
    POINT c{};
    r->getWindowCenter(&c);
    ZoomCloseRequester(r, c.x, c.y, 2);
    r->Hide();
  }
  // Runs after either answer, so a refused replacement also ends with no team chosen on either
  // side.
  FillWizardTeamLists(WizardPageNumber());
  DrawAllRequesters(nullptr, 1);
}

// Both choices must be set, since their cities are read without a check; pressTeamList tests this
// before the call.
void askReplaceTeam() {
  replacePopup = OpenPopupWithFlag8(kWizardReplaceTeam);
  replacePopup->setFlags(kReqFullRedraw, 1);
  replacePopup->setHandleFunc(replaceTeamHandler);
  if (CGadget* g = find(replacePopup, 2)) g->setString(WizardTeams.sourceChoice->GetCity());
  if (CGadget* g = find(replacePopup, 3)) g->setString(WizardTeams.divisionChoice->GetCity());
  POINT c{};
  replacePopup->getWindowCenter(&c);
  ZoomOpenRequester(replacePopup, c.x, c.y, 2);
  replacePopup->Show(1);
  DrawAllRequesters(nullptr, 1);
}

// A press on a team list: the pressed row chosen, or, pressed again, the
// choice cleared. One row is marked among the division lists.
void pressTeamList(const TeamPage& p, int gadget) {
  CRequester* r = WizardPage();
  CListGadget* pressed = listOf(r, gadget);
  if (!pressed) return;
  const bool source = gadget == p.sourceList;
  // A reference, so the assignments below change the choice in WizardTeams itself.
  Team*& choice = source ? WizardTeams.sourceChoice : WizardTeams.divisionChoice;
  const int row = pressed->getCurSel();
  Team* team = row >= 0 ? static_cast<Team*>(pressed->getItemData(row)) : nullptr;
  // An empty press and a second press on the chosen team end the same way, with the choice null
  // and the row unmarked.
  if (!team || team == choice) {
    choice = nullptr;
    clearSelection(pressed);
    DrawAllRequesters(nullptr, 1);
    return;
  }
  choice = team;
  // One division choice serves all division lists. On the 28-team page, a team pressed in list 38
  // and then one in list 41 leaves only the row in 41 marked; the source list keeps its mark.
  if (!source)
    for (const auto& conference : p.lists)
      for (int n : conference)
        if (n && n != gadget) clearSelection(listOf(r, n));
  DrawAllRequesters(nullptr, 1);
  if (WizardTeams.divisionChoice && WizardTeams.sourceChoice) askReplaceTeam();
}

void otherLeagueChosen(int gadget, const char* folder, const char* file, int) {
  if (gadget != chooser.selectGadget || !folder || !file) return;
  League* chosen = ReadChosenLeague(folder, file, "New League");
  // A league that does not read leaves the one before.
  if (!chosen) return;
  // The wizard owns the source league unless it is the current league, which must survive here.
  // Deleting null on the first choice does nothing.
  if (WizardTeams.source != CurrentLeague) delete WizardTeams.source;
  WizardTeams.source = chosen;
  // The rows of the source list came from the previous source, so they are refilled before
  // anything is drawn.
  FillWizardTeamLists(WizardPageNumber());
  FillWizardNames(WizardPageNumber());
  DrawAllRequesters(nullptr, 1);
}

void chooseOtherLeague(const TeamPage& p) {
  // Static because the chooser setup keeps its address after this function returns.
  static const DeleteConfirmLayout kConfirm = {kWizardOtherDelete, 7, 8, 9};
  chooser = LeagueChooserSetup{2, 15, 26, 25, 6, 24, 7, -1, &kConfirm, otherLeagueChosen, 0, 0, 0};
  WizardTeams.divisionChoice = nullptr;
  WizardTeams.sourceChoice = nullptr;
  clearSelection(listOf(WizardPage(), p.sourceList));
  ChooseLeagueFile(kWizardOtherLeague, &chooser);
}

}  // namespace

void GoToNamePage() { GoToWizardPage(namePageOfSize(NewLeagueSettings.sizeIndex), WizardNamePageHandler); }
void GoToTeamPage() { GoToWizardPage(teamPageOfSize(NewLeagueSettings.sizeIndex), WizardTeamPageHandler); }

// Serves name and team pages alike. Conference and division names come from the wizard's league,
// while the league and trophy names come from NewLeagueSettings.
void FillWizardNames(int number) {
  const NameGadgets* names = namesOf(number);
  CRequester* r = WizardPage();
  if (!names || !r) return;
  League* league = BuildWizardLeague();
  for (int c = 0; c < 2; ++c) {
    Conference* conference = conferenceOf(league, c);
    if (!conference) continue;
    if (CGadget* g = find(r, names->conference[c])) g->setString(conference->GetName());
    for (int d = 0; d < 3; ++d)
      if (CGadget* g = find(r, names->division[c][d]))
        if (Division* division = divisionOf(league, c, d)) g->setString(division->GetName());
  }
  if (const TeamPage* p = teamPage(number))
    if (CGadget* g = find(r, p->sourceLabel)) g->setString(sourceLeague() ? sourceLeague()->GetLeagueName() : "");
  const std::pair<int, const char*> boxes[] = {{names->league, NewLeagueSettings.leagueName},
                                               {names->trophy, NewLeagueSettings.trophyName}};
  for (const auto& [box, value] : boxes) {
    CGadget* g = find(r, box);
    if (!g) continue;
    // Only an edit gadget has a character limit, and the check also guards the cast.
    if (g->isEdit()) static_cast<CEditGadget*>(g)->setNumChars(kNameChars);
    g->setString(value);
  }
}

void StoreWizardNames(int number) {
  // The summary page has no row in the tables, so its two name gadgets are given here. Team pages
  // store nothing.
  if (number == kWizardSummary) return StoreWizardLeagueNames(247, 248);
  const NamePage* p = namePage(number);
  if (!p) return;
  StoreWizardLeagueNames(p->names.league, p->names.trophy);
  League* league = WizardLeague();
  CRequester* r = WizardPage();
  for (int c = 0; c < 2; ++c) {
    Conference* conference = conferenceOf(league, c);
    if (!conference) continue;
    // Without this test a page with no conference gadget, such as kWizardNames8, would read an
    // empty text and rename the conference to it.
    if (find(r, p->names.conference[c])) {
      const std::string typed = boxText(p->names.conference[c]);
      // Only a real difference sets namesChanged, so leaving a page untouched does not count as an
      // edit.
      if (typed != conference->GetName()) {
        conference->SetName(typed.c_str());
        WizardTeams.namesChanged = true;
      }
    }
    for (int d = 0; d < 3; ++d) {
      Division* division = divisionOf(league, c, d);
      if (!division || !find(r, p->names.division[c][d])) continue;
      const std::string typed = boxText(p->names.division[c][d]);
      if (typed != division->GetName()) {
        division->SetName(typed.c_str());
        WizardTeams.namesChanged = true;
      }
    }
  }
}

void FillWizardTeamLists(int number) {
  const TeamPage* p = teamPage(number);
  CRequester* r = WizardPage();
  if (!p || !r) return;
  // The refilled lists have no row marked, so both choices are dropped with them.
  WizardTeams.divisionChoice = nullptr;
  WizardTeams.sourceChoice = nullptr;
  League* league = BuildWizardLeague();
  for (int c = 0; c < 2; ++c)
    for (int d = 0; d < 3; ++d) {
      CListGadget* list = listOf(r, p->lists[c][d]);
      Division* division = divisionOf(league, c, d);
      if (!list || !division) continue;
      GenList<Team> teams(division->GetTeamCount(), 0);
      league->GetDivisionTeams(&teams, c, d);
      league->SortTeams(&teams, 1);
      fillList(list, teams);
    }
  // Filled even without a source league, which leaves the list empty rather than showing old rows.
  if (CListGadget* list = listOf(r, p->sourceList)) {
    GenList<Team> teams(kMaxLeagueTeams, 0);
    if (League* from = sourceLeague()) {
      from->GetTeams(&teams);
      from->SortTeams(&teams, 0);
    }
    fillList(list, teams);
  }
}

void WizardNamePageHandler(int16_t gadget) {
  const int number = WizardPageNumber();
  if (gadget == -1) return FillWizardNames(number);
  switch (gadget) {
    case 2:
      CancelWizard();
      return;
    case 3:
      // The names are read from the gadgets of the open page, so they are stored before the wizard
      // moves on. Cancel skips this.
      StoreWizardNames(number);
      goBackFromNames();
      return;
    case 4:
      StoreWizardNames(number);
      goOnFromNames();
      return;
    case 5:
      StoreWizardNames(number);
      GoToSummaryPage();
      return;
    default:
      return;
  }
}

// Gadget numbers differ from page to page, so each press is compared with the page's table row
// instead of fixed cases; -1 fills the page.
void WizardTeamPageHandler(int16_t gadget) {
  const int number = WizardPageNumber();
  const TeamPage* p = teamPage(number);
  if (!p) return;
  if (gadget == -1) {
    FillWizardNames(number);
    FillWizardTeamLists(number);
    return;
  }
  if (gadget == 0) return;
  if (gadget == p->cancel) return CancelWizard();
  // With standard names the name page was skipped on the way here, so Back skips it too.
  if (gadget == p->back) return NewLeagueSettings.standardNames ? GoToSizePage() : GoToNamePage();
  if (gadget == p->next) return GoToControlPage();
  if (gadget == p->finish) return GoToSummaryPage();
  if (gadget == p->otherLeague) return chooseOtherLeague(*p);
  if (gadget == p->sourceList) return pressTeamList(*p, gadget);
  // A press on a division list, such as 38 on the 28-team page, is found here; a gadget not in the
  // table is ignored.
  for (const auto& conference : p->lists)
    for (int n : conference)
      if (n && n == gadget) return pressTeamList(*p, gadget);
}
