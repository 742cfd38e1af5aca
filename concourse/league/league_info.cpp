// The league information screen (607): the current league at a glance, its
// name, the week the season stands in, and every division with its teams in
// standings order, in the layout popup of the league's size. Another league
// file may be opened here; a pressed team opens its team data screen.
#include <cstdio>
#include <cstring>
#include <string>

#include "frontframe/frame.h"
#include "frontframe/report_pages.h"
#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "honours.h"
#include "io/files.h"
#include "league/conference.h"
#include "league/editor_handoff.h"
#include "vosk/host/host.h"
#include "league/fatal.h"
#include "league/game_setup.h"
#include "league/league.h"
#include "league/schedule.h"
#include "league/team.h"
#include "league_chooser.h"
#include "league_screens.h"
#include "schedule_screens.h"
#include "screens.h"
#include "ui/fx.h"
#include "win.h"

namespace {

// Gadgets of requester 607.
constexpr int kTitle = 1, kTitleLinked = 41, kToMainMenu = 8, kOtherLeague = 10, kNewLeague = 11, kPrint = 12,
              kToLeagueMenu = 42, kOwnTab = 43, kToWeek = 44, kToBeginSeason = 45, kToReports = 46, kToOffice = 47,
              kTeams = 48, kToLeaders = 64, kStandings = 49;
// One list serves both to hide the tabs before the first drawing and to reveal them afterwards. It
// ends at -1, so a new tab goes in before that.
const int16_t kTabBar[] = {kToLeagueMenu, kOwnTab, kToWeek, kToBeginSeason, kToReports, kToOffice, kToLeaders,
                           kToMainMenu, -1};
constexpr int kNameFont = 3, kListFont = 1;
constexpr int kTeamCapacity = 30;
const char kOtherLeagueCaption[] = "Other League";

// The league size's layout popup, ended by 0xFFFF.
const uint16_t kSizeToPopup[] = {0, 608, 1, 609, 2, 609, 3, 610, 4, 611, 5, 611, 0xFFFF};
// Each row holds the popup, its gadget for the league name, its gadget for the week and the first
// index into kDivisionGadgets. Sizes 1 and 2 share 609, and sizes 4 and 5 share 611.
const LeagueLayout kLayouts[] = {
    {608, 13, 14, 0}, {609, 61, 62, 1}, {610, 87, 88, 2}, {611, 125, 126, 3}};

// Null while no layout is shown. Handlers reach the popup's gadgets through find(), which accepts
// a null requester, so clearing this pointer is enough to make them do nothing.
CRequester* layoutPopup;
// The list object belongs to this screen. It is made anew at each filling and let go on leaving.
GenList<Team>* layoutTeams;
CFXTimer* chooserTimer;
CFXTimer* screenTimer;
// Kept outside ChooseOtherLeague because its address is handed to the chooser, whose answer
// arrives later through OtherLeagueChosen.
LeagueChooserSetup chooserSetup;
// Each number column formats into a buffer of its own.
char numberText[5][8];

CGadget* find(CRequester* r, int number) { return r ? r->findAnyGadget((int16_t)number) : nullptr; }

void hide(CRequester* r, int number) {
  if (CGadget* g = find(r, number)) g->Hide();
}

void removeArt(CGadget* g) {
  g->setBitmap(0, nullptr);
  g->setBitmap(1, nullptr);
}

const char* cityText(CListGadget*, int, void* item) { return item ? static_cast<Team*>(item)->GetCity() : ""; }

// A list's text function is a plain function pointer and cannot carry a column number, so the
// column is a template argument. The returned text lives in that column's buffer until the same
// column is asked again, and snprintf cuts it to seven digits.
template <int Column>
const char* numberColumn(CListGadget*, int, void* item) {
  if (!item) return "";
  const Team* t = static_cast<Team*>(item);
  const unsigned values[5] = {t->GetWins(), t->GetLosses(), t->GetTies(), t->GetPointsFor(), t->GetPointsAgainst()};
  std::snprintf(numberText[Column], sizeof numberText[Column], "%u", values[Column]);
  return numberText[Column];
}

// Entry i serves list i of a division, so the number columns are one off: list 4, the points for,
// uses numberColumn<3>.
const ListTextFunc kColumnText[6] = {cityText,          numberColumn<0>, numberColumn<1>,
                                     numberColumn<2>,   numberColumn<3>, numberColumn<4>};

void deleteLayoutTeams() {
  delete layoutTeams;
  layoutTeams = nullptr;
}

// The gadget's art removed, font 3, the league name in the largest font
// that fits.
void showLeagueName(CRequester* r, int gadget) {
  CGadget* g = find(r, gadget);
  if (!g || !CurrentLeague) return;
  removeArt(g);
  g->setFont(kNameFont);
  g->setString(CurrentLeague->GetLeagueName());
  // Comes last because it fits the font to the text and needs the name and the starting font
  // already set.
  FitGadgetTextFont(g);
}

// The common way out. The timers and the team list go before the next screen is built, and nothing
// here is touched after the call. The signature also suits OpenTeamTabPopup, so the team popup
// leaves by the same path.
void leaveFor(void (*screen)()) {
  FreeLeagueInfoTimers();
  deleteLayoutTeams();
  layoutPopup = nullptr;
  screen();
}

}  // namespace

// Indexed by layout, conference and division. Each entry has the six column lists, city first, and
// then the heading; layout 2, conference 1, division 0 is lists 69 to 74 under heading 116. An
// empty entry has 0 as its first list, which is how a missing division is recognised.
const DivisionGadgets kDivisionGadgets[4][2][3] = {
    {{{{1, 2, 3, 4, 5, 6}, 29}, {{7, 8, 9, 10, 11, 12}, 30}, {}}, {}},
    {{{{49, 50, 51, 52, 53, 54}, 83}, {{55, 56, 57, 58, 59, 60}, 84}, {{43, 44, 45, 46, 47, 48}, 85}}, {}},
    {{{{63, 64, 65, 66, 67, 68}, 115}, {{75, 76, 77, 78, 79, 80}, 117}, {}},
     {{{69, 70, 71, 72, 73, 74}, 116}, {{81, 82, 83, 84, 85, 86}, 118}, {}}},
    {{{{89, 90, 91, 92, 93, 94}, 165}, {{101, 102, 103, 104, 105, 106}, 167}, {{113, 114, 115, 116, 117, 118}, 169}},
     {{{95, 96, 97, 98, 99, 100}, 166}, {{107, 108, 109, 110, 111, 112}, 168}, {{119, 120, 121, 122, 123, 124}, 170}}},
};

// Goes in two steps, size to popup and popup to row: size 3 gives 610 and so layout 2. A size
// without a popup, such as the two-team league, gives null, which callers must check.
const LeagueLayout* LeagueLayoutOf(int sizeIndex) {
  const uint16_t popup = PairTableFindValue(kSizeToPopup, (uint16_t)sizeIndex);
  for (const LeagueLayout& l : kLayouts)
    if (l.popup == popup) return &l;
  return nullptr;
}

const char* LeagueWeekTitle(const Schedule& schedule) {
  int week = schedule.GetInfo(2, 0);
  // No week open: the season is over only when it was played.
  if (week < 0 && !AnyGamePlayed(schedule)) return "Season Beginning";
  // With every week played the last one stands: 17 + 3 weeks give index 19. A schedule without
  // weeks gives -1 and so an empty title.
  if (week < 0) week = schedule.GetInfo(0, 0) - 1;
  if (week < 0) return "";
  const int regular = schedule.GetInfo(3, 0);
  // The names of the play-off rounds follow those of the weeks in the same table from
  // kFirstRoundName on, so a longer regular season must not run into them.
  if (week < regular) return week < kFirstRoundName ? WeekNames[week] : "";
  // Play-off week n is the round of the n-th set bit of the code; past
  // the last one the last named round stands.
  int n = week - regular + 1;
  const int code = schedule.GetPlayoffCode();
  int last = -1;
  // Code 13 has bits 0, 2 and 3 set. After 17 regular weeks, week 18 gives n = 2: bit 0 lowers it
  // to 1, bit 1 is skipped and bit 2 brings it to 0, so the third round name is shown. A code
  // without set bits leaves last at -1.
  for (int bit = 0; bit < 4; ++bit) {
    if (!(code & (1 << bit))) continue;
    last = bit;
    if (--n == 0) break;
  }
  return last >= 0 ? WeekNames[kFirstRoundName + last] : "";
}

CRequester* LeagueLayoutPopup() { return layoutPopup; }
GenList<Team>* LeagueLayoutTeams() { return layoutTeams; }

// Clears what an earlier visit left, so it may be entered again while it already shows. The title
// and tabs are hidden for the first drawing, because the effects that follow bring them in over
// the bare background.
void LeagueInfoScreen() {
  FreeLeagueInfoTimers();
  deleteLayoutTeams();
  layoutPopup = nullptr;
  CRequester* r = LoadRequester(kLoadScreen, kLeagueInfoScreenId, nullptr, nullptr, nullptr);
  SetScreenHandler(LeagueInfoHandler);
  CGadget* anchor = FindTwinkleGadget(r);
  if (anchor) anchor->Hide();
  HideGlintGadgets(r);
  hide(r, kTitleLinked);
  hide(r, kTitle);
  for (const int16_t* n = kTabBar; *n != -1; ++n) hide(r, *n);
  DrawAllRequesters(nullptr, 1);
  SlideInGadget(find(r, kTitle), 1);
  RevealGadgets(r, kTabBar);
  CFX::prepareBkgnd(1, nullptr);
  if (CGadget* g = find(r, kOwnTab); g && g->isBool()) static_cast<CBoolGadget*>(g)->setToggleState(1, 0);

  ShowLeagueLayout();

  CGadget* other = find(r, kOtherLeague);
  // Only made here; it starts when the chooser opens and stops with the chooser's answer.
  chooserTimer = MakeAnimationTimer(other ? other->getBitmap(0) : nullptr);
  CFX::prepareBkgnd(2, nullptr);
  screenTimer = StartTwinkleTimer(r, anchor);
}

// Releases the effects and lists of the league screens together. It also has to work when none of
// them was opened, so each call in it must accept having nothing to free.
void FreeLeagueScreens() {
  LeaveLeagueLeaders();
  FreeLeagueReportsEffects();
  FreeBeginSeasonEffects();
  FreeLeagueInfoTimers();
  deleteLayoutTeams();
  layoutPopup = nullptr;
}

// The first opening of the screen comes here with both timers still null.
void FreeLeagueInfoTimers() {
  FreeEffectTimer(chooserTimer);
  FreeEffectTimer(screenTimer);
}

void LeagueInfoHandler(int16_t gadget) {
  switch (gadget) {
    case kToMainMenu:
      leaveFor(MainMenuScreen);
      break;
    case kOtherLeague:
      ChooseOtherLeague();
      break;
    case kNewLeague:
      leaveFor(NewLeagueWizard);
      break;
    case kPrint:
      if (CurrentLeague) ReportPages(CurrentLeague, 0);
      break;
    case kToLeagueMenu:
      leaveFor(LeagueMenuScreen);
      break;
    case kToWeek:
      leaveFor(ScheduleWeekScreen);
      break;
    case kToOffice:
      leaveFor(SeasonOffice);
      break;
    case kToReports:
      leaveFor(LeagueReportsScreen);
      break;
    case kToLeaders:
      leaveFor(LeagueLeadersScreen);
      break;
    case kToBeginSeason:
      leaveFor(BeginSeasonScreen);
      break;
    case kTeams:
      OpenTeamTabPopup(kLeagueInfoTeamPopup, 64, leaveFor);
      break;
    case kStandings:
      // The league sheet: its teams lead to the team office, its buttons
      // to the league's text reports. It is laid over the chain, so this
      // screen goes first: nothing of it is drawn or pressed under the sheet.
      leaveFor([] {
        // leaveFor has dropped this screen's data but not its requester, which is still the head
        // of the chain and has to be hidden before the sheet goes over it.
        if (CRequester* head = GetHeadRequester()) head->hideAll();
        LeagueSheet();
      });
      break;
    default:
      break;
  }
}

// Without a league, or with a size that has no layout, the frame simply stays without a popup. The
// popup is stored before the week and the lists are filled, because both find their gadgets
// through layoutPopup.
void ShowLeagueLayout() {
  if (!CurrentLeague) return;
  const LeagueLayout* l = LeagueLayoutOf(CurrentLeague->GetSizeIndex());
  if (!l) return;
  layoutPopup = OpenPopupRequester(l->popup);
  layoutPopup->Show(1);
  layoutPopup->setHandleFunc(LayoutHandler);
  ZoomOpenRequester(layoutPopup, 320, 240, 1);
  showLeagueName(layoutPopup, l->nameGadget);
  ShowWeekTitle(l->weekGadget);
  FillLayoutTeams(l->layout);
  DrawAllRequesters(nullptr, 1);
}

void ShowWeekTitle(int16_t gadget) {
  CGadget* g = find(layoutPopup, gadget);
  if (!g) return;
  removeArt(g);
  Schedule* s = CurrentLeague ? CurrentLeague->GetSchedule() : nullptr;
  g->setString(s ? LeagueWeekTitle(*s) : "");
}

void FillLayoutTeams(int layout) {
  if (!CurrentLeague || !layoutPopup || layout < 0 || layout > 3) return;
  // The records come first, since both the standings order and the number columns read them.
  CurrentLeague->ComputeRecords(0);
  deleteLayoutTeams();
  layoutTeams = new GenList<Team>(kTeamCapacity, 0);
  CurrentLeague->GetTeams(layoutTeams);
  for (int c = 0; c < 2; ++c) {
    for (int d = 0; d < 3; ++d) {
      Division* division = CurrentLeague->GetDivision(c, d);
      const DivisionGadgets& row = kDivisionGadgets[layout][c][d];
      if (!division || !row.lists[0]) continue;
      if (CGadget* h = find(layoutPopup, row.heading)) {
        // Built-in teams show no headings; only a league with edited teams gets its division names
        // written there.
        if (CurrentLeague->GetBuiltInTeams() != 0) {
          h->Hide();
        } else {
          h->setFont(kListFont);
          h->setString(division->GetName());
          h->Show(1);
        }
      }
      GenList<Team> teams(division->GetTeamCount() > 0 ? division->GetTeamCount() : 1, 0);
      CurrentLeague->GetDivisionTeams(&teams, c, d);
      CurrentLeague->SortTeams(&teams, 1);
      // The heading is already set at this point, but the lists of an empty division are left as
      // the popup has them.
      if (teams.size() == 0) continue;
      CListGadget* lists[6] = {};
      for (int i = 0; i < 6; ++i) {
        auto* list = dynamic_cast<CListGadget*>(find(layoutPopup, row.lists[i]));
        if (!list) continue;
        // Filling appends, so the lists are emptied first; otherwise a second filling would show
        // each team twice.
        list->Reset();
        removeArt(list);
        list->setFont(kListFont);
        list->setGetFunc(kColumnText[i]);
        lists[i] = list;
      }
      if (teams.start() == kListOk) do {
          Team* t = teams.get();
          // The tag records the division's city list. The team then goes into every column at the
          // same row, which lets a press in any column lead to the right team. The gadgets keep
          // the Team pointers, not the local list, which ends with this pass.
          t->SetTag((uint16_t)row.lists[0]);
          for (CListGadget* list : lists)
            if (list) list->Add(t);
        } while (teams.fwd() == kListOk);
    }
  }
}

// Accepts any of the six columns, since they hold the same teams row by row. A gadget that is no
// list, or a row without a team, does nothing. CurrentTeam is set before leaving because the team
// data screen opens on it.
void LayoutHandler(int16_t gadget) {
  auto* list = dynamic_cast<CListGadget*>(find(layoutPopup, gadget));
  if (!list) return;
  auto* team = static_cast<Team*>(list->getItemData(list->getCurSel()));
  if (!team) return;
  CurrentTeam = team;
  leaveFor(EnterTeamDataScreen);
}

void ChooseOtherLeague() {
  static const DeleteConfirmLayout kConfirm = {kLeagueInfoDelete, 4, 5, 6};
  chooserSetup = LeagueChooserSetup{165, 222, 169, 233, 164, 162, 161, -1, &kConfirm, OtherLeagueChosen, 320, 240, 0};
  // The chooser is centred on the button that opened it; the point 320, 240 stands only when the
  // button is not found.
  if (CGadget* g = find(GetHeadRequester(), kOtherLeague)) {
    POINT c = g->getWindowCenter();
    chooserSetup.centreX = c.x;
    chooserSetup.centreY = c.y;
  }
  ChooseLeagueFile(kLeagueInfoChooser, &chooserSetup);
  if (chooserTimer) chooserTimer->Start();
}

void OtherLeagueChosen(int answer, const char* folder, const char* file, int) {
  if (chooserTimer) chooserTimer->Stop();
  // Only 164 takes the chosen file; any other answer, such as the cancel button, keeps the league.
  // The timer is stopped before this test so that it ends on every path.
  if (answer != 164) {
    CFX::prepareBkgnd(1, nullptr);
    return;
  }
  // The new league is read completely before the old one is touched, so a file that does not read
  // leaves the league and its layout as they were.
  League* league = ReadChosenLeague(folder, file, kOtherLeagueCaption);
  if (!league) {
    CFX::prepareBkgnd(1, nullptr);
    return;
  }
  ReplaceCurrentLeague(league);
  deleteLayoutTeams();
  // The new league may need another popup, as when 611 gives way to 610, so the old one is hidden
  // first. Clearing the pointer matters if the new size has no layout at all.
  if (layoutPopup) layoutPopup->Hide();
  layoutPopup = nullptr;
  DrawAllRequesters(nullptr, 1);
  CFX::prepareBkgnd(1, nullptr);
  ShowLeagueLayout();
}

// The caller owns the league returned. Null means the player has already been told why, so callers
// need no message of their own.
League* ReadChosenLeague(const char* folder, const char* file, const char* caption) {
  auto* league = new League();
  const int16_t code = league->ReadLeagueChecked(folder, file, 1);
  if (code == 0) return league;
  std::string text;
  if (char* s = StringTableLoad("msg.dat", 0, code)) {
    StringBreakLines(s);
    text = s;
    delete[] s;
  }
  if (text.empty()) text = "The league cannot be read.";
  // The detail belongs to the league object, so it is appended before the object is deleted.
  if (league->ReadError()[0]) text += std::string("\n") + league->ReadError();
  delete league;
  MessageBoxA(hwndApp, text.c_str(), caption, MB_OK | MB_ICONEXCLAMATION);
  return nullptr;
}

// Takes over the league given, which must not be the current one, since that is deleted here.
// CurrentTeam may point into the old league and is cleared for that reason.
void ReplaceCurrentLeague(League* league) {
  // The week screen's record points into the league about to go.
  FreeScheduleScreenState();
  delete CurrentLeague;
  CurrentLeague = league;
  CurrentTeam = nullptr;
}
