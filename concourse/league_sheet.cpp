// The league sheet (requester 6): the whole league on one page, each
// division's teams in standings order with their records, and the buttons
// to the league's text reports and its printed report pages.
#include <cstdio>

#include "frontframe/report_pages.h"
#include "frontframe/screens.h"
#include "honours.h"
#include "screens.h"
#include "team_office.h"
#include "league/conference.h"
#include "league/editor_handoff.h"
#include "league/league.h"
#include "league/team.h"
#include "ui/requester.h"
#include "ui/winfont.h"

namespace {

constexpr int kBack = 3, kLeagueName = 15, kSecondConference = 209, kPrintPages = 211, kNews = 237, kAwards = 238,
              kHallOfFame = 239;
constexpr int kConferenceStep = 94, kDivisionStep = 31, kTeamStep = 6, kNameFont = 3, kTextColour = 10;
// The column headings of division d of conference c: five from 300 + 10 (3c + d).
constexpr int kHeadings = 300;

GenList<Team>* sheetTeams;
CRequester* sheet;

int conferenceGadget(int c) { return 16 + kConferenceStep * c; }

void hideHeadings(CGadget* first, int c, int d) {
  for (int i = 0; i < 5; ++i) remGadget(first, (int16_t)(kHeadings + 10 * (3 * c + d) + i));
}

void deleteTeams() {
  delete sheetTeams;
  sheetTeams = nullptr;
}

void leaveFor(void (*report)()) {
  deleteTeams();
  if (sheet) sheet->Hide();
  report();
}

void named(CGadget* first, int number, const char* text) {
  if (CGadget* g = setGadString(first, (int16_t)number, text)) g->setFlags(kGadRedraw, 1);
}

void number(CGadget* first, int gadget, int value) {
  if (CGadget* g = setGadNumber(first, (int16_t)gadget, value)) g->setUnselColor(kTextColour);
}

}  // namespace

GenList<Team>* LeagueSheetTeams() { return sheetTeams; }

Team* LeagueSheetTeamOf(int16_t gadget) { return FindTeamById(sheetTeams, (uint16_t)gadget); }

void LeagueSheet() {
  sheet = LoadRequester(kLoadReuse, kLeagueSheetScreen, nullptr, nullptr, nullptr);
  sheet->Show(1);
  // A team slot shows nothing and takes no click until a team fills it.
  for (int c = 0; c < 2; ++c)
    for (int d = 0; d < 3; ++d)
      for (int k = 0; k < 5; ++k)
        if (CGadget* g = find_any_gadget(sheet->getGadgets(),
                                     (int16_t)(conferenceGadget(c) + 1 + kDivisionStep * d + 1 + kTeamStep * k)))
          g->setFlags(kGadHidden | kGadDisabled, 1);
  FillLeagueSheet();
  for (int c = 0; c < 2; ++c)
    if (CGadget* g = find_any_gadget(sheet->getGadgets(), (int16_t)conferenceGadget(c))) g->setFont(kNameFont);
  SetHandlerAndDraw(sheet, LeagueSheetHandler);
}

void FillLeagueSheet() {
  League* league = CurrentLeague;
  if (!sheet || !league) return;
  CGadget* first = sheet->getGadgets();
  league->ComputeRecords(0);
  deleteTeams();
  sheetTeams = new GenList<Team>(30, 0);
  league->GetTeams(sheetTeams);
  if (CGadget* g = setCenterName(first, kLeagueName, league->GetLeagueName())) g->setFlags(kGadRedraw, 1);
  for (int c = 0; c < 2; ++c) {
    const int b = conferenceGadget(c);
    Conference* conference = c < league->GetConferenceCount() ? league->GetConference(c) : nullptr;
    if (!conference) {
      remGadget(first, kSecondConference);
      for (int d = 0; d < 3; ++d) hideHeadings(first, c, d);
      continue;
    }
    named(first, b, conference->GetName());
    for (int d = 0; d < 3; ++d) {
      const int h = b + 1 + kDivisionStep * d;
      Division* division = d < conference->GetDivisionCount() ? league->GetDivision(c, d) : nullptr;
      if (!division) {
        hideHeadings(first, c, d);
        continue;
      }
      named(first, h, division->GetName());
      GenList<Team> teams(division->GetTeamCount(), 0);
      league->GetDivisionTeams(&teams, c, d);
      league->SortTeams(&teams, 1);
      int k = 0;
      for (int16_t r = teams.start(); r == kListOk && k < 5; r = teams.fwd(), ++k) {
        Team* team = teams.get();
        const int g = h + 1 + kTeamStep * k;
        // The sheet's own mark: the saved control is the editors' changed mark.
        team->SetTag((uint16_t)g);
        // Found hidden as well: an empty slot is kept out of reach.
        if (CGadget* city = find_any_gadget(first, (int16_t)g)) {
          city->setString(team->GetCity());
          city->setFlags(kGadHidden | kGadDisabled, 0);
          city->setUnselColor(kTextColour);
        }
        number(first, g + 1, team->GetWins());
        number(first, g + 2, team->GetLosses());
        number(first, g + 3, team->GetTies());
        number(first, g + 4, team->GetPointsFor());
        number(first, g + 5, team->GetPointsAgainst());
      }
    }
  }
}

void LeagueSheetHandler(int16_t gadget) {
  switch (gadget) {
    case 0:
      return;
    case kBack:
      // Back to the league information screen, where the sheet is opened.
      FreeLeagueSheet();
      LeagueInfoScreen();
      return;
    case kPrintPages:
      ReportPages(CurrentLeague, 0);
      return;
    case kNews:
      leaveFor(LeagueNewsReportScreen);
      return;
    case kAwards:
      leaveFor(AwardsReportScreen);
      return;
    case kHallOfFame:
      leaveFor(HallOfFameReportScreen);
      return;
    default:
      break;
  }
  if (Team* team = LeagueSheetTeamOf(gadget)) {
    CurrentTeam = team;
    deleteTeams();
    EnterTeamEditing();
  }
}

void FreeLeagueSheet() {
  deleteTeams();
  // Hidden only while still loaded: another screen may have replaced it.
  CRequester* head = GetHeadRequester();
  if (sheet && head && head->findRequester(kLeagueSheetScreen) == sheet) sheet->Hide();
  sheet = nullptr;
}

void StandingsScreen() { LeagueSheet(); }
