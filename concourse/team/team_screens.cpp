// The team screens' shared routines: the team name and emblem, the team
// list with the current team selected, and the team panel.
#include "team_screens.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "frontframe/display_routines.h"
#include "frontframe/frame.h"
#include "frontframe/display_routines.h"
#include "frontframe/help.h"
#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "io/files.h"
#include "io/lists.h"
#include "league/editor_handoff.h"
#include "league/league.h"
#include "vosk/host/host.h"
#include "league/logo_cells.h"
#include "league/quick_start.h"
#include "league/team.h"
#include "requesters/0553-team-data-league-tabs.h"
#include "requesters/0555-team-hub-league-jump.h"
#include "requesters/0556-front-office-league-jump.h"
#include "league/team_data.h"
#include "platform/paths.h"
#include "screens.h"
#include "ui/fx.h"
#include "ui/gadgets.h"
#include "ui/requester.h"
#include "ui/voz.h"
#include "ui/winfont.h"
#include "vm/screen.h"

namespace {

// Keeps the team screens showing the same current team: CurrentTeam is set by EnsureCurrentTeam or
// by a pick in the team list, and the fill routines read it together with CurrentLeague. A screen
// hands its TeamPanel to SetUpTeamPanel, which opens the logo archive and fills panel and list;
// later presses come through HandleTeamPanelList and PickPanelTeam back to FillTeamPanel. The
// archive stays open between refills until CloseTeamPanelArchive is called. The rest moves the
// user on, to another screen through a league popup or to the play editor.
constexpr int kTeamNameFont = 2, kTeamListFont = 6, kRecordFont = 13;

// Number 0xFFFF stands for a gadget the screen lacks, and a null requester is accepted too.
// Callers that hold an int16_t cast it to uint16_t first, so -1 counts as lacking as well.
CGadget* find(CRequester* r, uint16_t n) { return r && n != 0xFFFF ? r->findAnyGadget((int16_t)n) : nullptr; }

// Draw hook of a screen showing an emblem: the requesters' palette, which
// holds the emblem's entries, selected after every drawing.
void selectRequesterPalette() {
  vm_palselect(reinterpret_cast<const unsigned char*>(CRequester::getPalette()), 0, 1);
}

// The team's logo cell, or the generic helmet for an edited league.
int emblemCell(League* league, Team* team) {
  if (league && league->GetBuiltInTeams() == 0) return logocells::kGenericCell;
  return LogoCellNumber(team->GetLogo());
}

// Loads the cell into the gadget's bitmap; false when the archive lacks it.
bool loadCell(CBOAFile* archive, CGadget* g, int cell) {
  CBOABitmap* b = g ? g->getBitmap(0) : nullptr;
  VOZ_CELL* c = b && archive && cell >= 0 ? archive->LoadCellNum(cell, 0) : nullptr;
  if (!c) return false;
  b->SetCellPtr(c, 1);
  b->SetCellName(archive->GetCellName(cell));
  return true;
}

}  // namespace

void ShowCurrentTeamName(CRequester* requester, int16_t gadget) {
  CGadget* g = find(requester, (uint16_t)gadget);
  if (!g || !CurrentTeam) return;
  std::string name = std::string(CurrentTeam->GetCity()) + " " + CurrentTeam->GetNickname();
  g->setFont(kTeamNameFont);
  g->setString(name.c_str());
}

void ShowTeamEmblem(CRequester* requester, int16_t gadget) {
  if (!CurrentTeam) return;
  int cell = emblemCell(CurrentLeague, CurrentTeam);
  ShowLogoCell(requester, gadget, cell, cell == logocells::kGenericCell ? CurrentTeam : nullptr);
}

bool ShowLogoCell(CRequester* requester, int16_t gadget, int cell, Team* shadeFrom) {
  CGadget* g = find(requester, (uint16_t)gadget);
  if (!g) return false;
  requester->setAfterDraw(selectRequesterPalette);
  CBOABitmap* b = g->getBitmap(0);
  CBOAFile archive;
  // Hidden before the archive is tried, so the early returns below leave no stale logo on screen.
  g->Hide();
  if (!b || !b->GetFilename() || !archive.open(b->GetFilename())) return false;
  archive.LoadCellHeaders();
  bool loaded = loadCell(&archive, g, cell);
  archive.close();
  if (!loaded) return false;
  if (shadeFrom) RampClubColours(shadeFrom, logocells::kPregameRamps[0], 4, b);
  CRequester::setPaletteEntries(b);
  g->Show(1);
  return true;
}

void EnsureCurrentTeam() {
  // A team already current is kept. In a league without teams CurrentTeam stays null, which is why
  // the fill routines test it again.
  if (CurrentTeam || !CurrentLeague) return;
  GenList<Team> teams(0, 0);
  CurrentLeague->GetTeams(&teams);
  CurrentLeague->SortTeams(&teams, 0);
  if (teams.start() == kListOk) CurrentTeam = teams.get();
}

int FillTeamListRows(CListGadget* list, League* league, Team* current) {
  // A missing list or league gives -1 before the rows are touched; that includes a gadget which
  // failed the cast in FillTeamPanelList.
  if (!list || !league) return -1;
  list->Reset();
  GenList<Team> teams(0, 0);
  league->GetTeams(&teams);
  league->SortTeams(&teams, 0);
  int selected = -1, row = 0;
  if (teams.start() == kListOk) do {
      Team* t = teams.get();
      list->Add(t);
      // The id is compared as well as the pointer, so a Team object other than the listed one
      // still finds its row. The first match wins: a match at index 4 stays 4 however many rows
      // follow.
      if (current && selected < 0 && (t == current || t->GetId() == current->GetId())) selected = row;
      ++row;
    } while (teams.fwd() == kListOk);
  list->setCurSel(selected);
  // With nothing selected (-1) the list is centred on row 0. This needs the final row count, so it
  // follows the loop, and the slider is synced after the top row is set.
  list->setTopIndex(CentredTopRow(selected < 0 ? 0 : selected, list->getCount(), list->getRowsVisible()));
  list->syncSlider();
  return selected;
}

bool ProfileCarriesPlan(const char* folder, const char* name) {
  if (!name || !*name) return false;
  char path[600];
  if (!makeFileName(path, folder ? folder : "", name, ".PRF")) return false;
  std::error_code error;
  std::uintmax_t size = std::filesystem::file_size(platform::hostPath(path), error);
  // On failure file_size returns the largest uintmax_t, whose bit 1 is set, so the error must be
  // tested as well. A size of 1026 bytes (1024 + 2) gives true; 1024 and 1025 give false.
  return !error && (size & 2) != 0;
}

void HandTeamToPlayEditor(Team* t, int exitCode) {
  if (!t) return;
  constexpr uint8_t kKeyboard = 16, kComputerDevice = 4, kJoystick = 1;
  bool joystick = InputDevices && InputDevices->IsAvailable(kJoystick);
  uint8_t first = joystick ? kJoystick : kKeyboard, second = joystick ? kKeyboard : kComputerDevice;
  Playedit editor(CurrentLeague, t, 0, first, t->GetArcadeMode(), second, t->GetArcadeMode());
  editor.WriteEditorIn();
  std::snprintf(szEdTeamName, sizeof szEdTeamName, "%s", t->GetCity());
  // The code and the flag are set before the message is posted: PostMessageA just queues it, and
  // it is handled after this routine has returned to the message loop.
  ModuleExitCode = exitCode;
  fExitting = 1;
  PostMessageA(hwndApp, WM_QX_MODULE_EXIT, 0, 0);
}

void (*TeamScreenOfRole(int role))() {
  switch (role) {
    case 1: return EnterTeamDataScreen;
    case 2: return RosterScreen;
    case 3: return TeamStatsScreen;
    case 4: return TeamNewsScreen;
    case 5: return TeamHubScreen;
    case 6: return FrontOfficeScreen;
    case 7: return TrainingCampScreen;
    default: return nullptr;
  }
}

namespace {

namespace jump = req_team_data_league_tabs;
namespace hub_jump = req_team_hub_league_jump;

// The league popups share their numbers but for the hub's leaders.
constexpr bool SameJumps(int menu, int info, int week, int begin, int reports, int office) {
  return menu == jump::kLeagueMenu && info == jump::kLeagueInfo && week == jump::kWeek &&
         begin == jump::kBeginSeason && reports == jump::kReports && office == jump::kSeasonOffice;
}
namespace office_jump = req_front_office_league_jump;
// LeagueJumpTarget switches on the 0553 popup's numbers for all three popups. If the hub's were
// renumbered apart from them, the build stops here instead of a press opening the wrong screen.
static_assert(SameJumps(hub_jump::kLeagueMenu, hub_jump::kLeagueInfo, hub_jump::kWeek, hub_jump::kBeginSeason,
                        hub_jump::kReports, hub_jump::kSeasonOffice));
static_assert(SameJumps(office_jump::kLeagueMenu, office_jump::kLeagueInfo, office_jump::kWeek,
                        office_jump::kBeginSeason, office_jump::kReports, office_jump::kSeasonOffice) &&
              (int)office_jump::kLeaders == (int)jump::kLeaders);

}  // namespace

void (*LeagueJumpTarget(int gadget))() {
  switch (gadget) {
    case jump::kLeagueMenu: return LeagueMenuScreen;
    case jump::kLeagueInfo: return LeagueInfoScreen;
    case jump::kWeek: return ScheduleWeekScreen;
    case jump::kBeginSeason: return BeginSeasonScreen;
    case jump::kReports: return LeagueReportsScreen;
    case jump::kSeasonOffice: return SeasonOffice;
    case jump::kLeaders:
    case hub_jump::kLeaders: return LeagueLeadersScreen;
    default: return nullptr;
  }
}

void FollowLeagueJump(CRequester* popup, int gadget, int exitGadget, void (*close)()) {
  void (*target)() = LeagueJumpTarget(gadget);
  if (gadget != exitGadget && !target) return;
  if (popup) popup->Hide();
  DrawAllRequesters(nullptr, 1);
  if (!target) return;
  // The shown screen is closed before the next is built; the statistics screen, for one, passes
  // CloseTeamStats here to release its grid while the old ring still exists.
  if (close) close();
  EnsureQuickStartLeague();
  target();
}

CRequester* OpenLeagueJumpPopup(int number, int exitGadget, void (*handler)(int16_t), const int16_t* notYet) {
  CRequester* r = OpenPopupWithExit(number, exitGadget);
  r->setHandleFunc(handler);
  // A null list disables nothing; otherwise it must end with -1. This comes before Show, so the
  // popup first appears with these gadgets already disabled.
  for (const int16_t* n = notYet; n && *n != -1; ++n) EnableToggleGadget(r, *n, 0, 0);
  r->Show(1);
  r->setFlags(kReqFullRedraw, 1);
  DrawAllRequesters(nullptr, 1);
  return r;
}

// ---- the team panel ----------------------------------------------------------------------

void SetUpTeamPanel(TeamPanel& p) {
  if (p.teamList) {
    p.teamList->Hide();
    p.teamList->setFlags(kReqFullRedraw, 1);
  }
  if (!p.archive) {
    CGadget* logo = find(p.panel, p.logo);
    CBOABitmap* b = logo ? logo->getBitmap(0) : nullptr;
    p.archive = new CBOAFile;
    // A failed open deletes the archive and sets the pointer back to null, so the panel is still
    // filled without a logo cell and the next set-up tries again.
    if (!b || !b->GetFilename() || !p.archive->open(b->GetFilename())) CloseTeamPanelArchive(p);
    else p.archive->LoadCellHeaders();
  }
  if (auto* list = dynamic_cast<CListGadget*>(find(p.teamList, p.list))) {
    list->setFont(kTeamListFont);
    list->setGetFunc([](CListGadget*, int, void* item) { return TeamCityLineText(item); });
  }
  if (CGadget* g = find(p.panel, p.recordList)) g->setFont(kRecordFont);
  // Has to precede the fills, since FillTeamPanel does nothing without a current team.
  EnsureCurrentTeam();
  FillTeamPanel(p);
  FillTeamPanelList(p);
}

void FillTeamPanel(TeamPanel& p) {
  if (!CurrentTeam || !CurrentLeague) return;
  if (p.leagueName != 0xFFFF) ShowLeagueNameFitted(p.panel, (int16_t)p.leagueName);
  if (p.teamName != 0xFFFF) ShowCurrentTeamName(p.panel, (int16_t)p.teamName);
  CGadget* logo = find(p.panel, p.logo);
  int cell = emblemCell(CurrentLeague, CurrentTeam);
  if (logo && loadCell(p.archive, logo, cell)) logo->Show(1);
  if (p.recordList != 0xFFFF) ShowTeamRecordLines(p.panel, (int16_t)p.recordList);
  // Runs ahead of the drawing below, so what it changes appears in the same drawing.
  if (p.afterRefill) p.afterRefill();
  CBOABitmap* b = logo ? logo->getBitmap(0) : nullptr;
  if (!b) {
    DrawAllRequesters(nullptr, 1);
  } else if (cell != logocells::kGenericCell) {
    // The two orders differ: a team's own cell has its palette applied after the drawing, while
    // the generic cell is coloured from the team before it is drawn.
    DrawAllRequesters(nullptr, 1);
    ApplyBitmapPalette(b);
  } else {
    RampClubColours(CurrentTeam, logocells::kPregameRamps[0], 4, b);
    DrawAllRequesters(nullptr, 1);
  }
}

void FillTeamPanelList(TeamPanel& p) {
  FillTeamListRows(dynamic_cast<CListGadget*>(find(p.teamList, p.list)), CurrentLeague, CurrentTeam);
}

void PickPanelTeam(TeamPanel& p) {
  auto* list = dynamic_cast<CListGadget*>(find(p.teamList, p.list));
  if (!list) return;
  // The row is read before the guard runs, so nothing the guard does to the list can change which
  // team was picked. A refusal leaves the list open; an empty pick keeps the current team but
  // still closes the list and refills the panel.
  auto* t = static_cast<Team*>(list->getItemData(list->getCurSel()));
  if (p.guard && !p.guard()) return;
  if (t) CurrentTeam = t;
  if (p.teamList) p.teamList->Hide();
  CRequester::setLastGadget(list);
  FillTeamPanel(p);
}

void ToggleTeamPanelList(TeamPanel& p) {
  if (!p.teamList) return;
  if (p.teamList->isVisible()) {
    p.teamList->Hide();
  } else {
    // Refilled at each opening, so the selected row follows a current team changed elsewhere.
    FillTeamPanelList(p);
    p.teamList->Show(1);
  }
  DrawAllRequesters(nullptr, 1);
}

void HandleTeamPanelList(TeamPanel& p, int16_t gadget, int exitGadget) {
  if (gadget == (int16_t)p.list) {
    PickPanelTeam(p);
  } else if (gadget == exitGadget) {
    if (p.teamList) p.teamList->Hide();
    DrawAllRequesters(nullptr, 1);
  }
}

void CloseTeamPanelArchive(TeamPanel& p) {
  if (!p.archive) return;
  p.archive->close();
  delete p.archive;
  p.archive = nullptr;
}

CGadget* HideTeamScreenOpening(CRequester* r, int16_t title, int16_t linkTitle, const int16_t* revealed) {
  auto hide = [r](int16_t n) {
    if (CGadget* g = r ? r->findAnyGadget(n) : nullptr) g->Hide();
  };
  hide(title);
  hide(linkTitle);
  for (const int16_t* n = revealed; *n != -1; ++n) hide(*n);
  CGadget* anchor = FindTwinkleGadget(r);
  if (anchor) anchor->Hide();
  HideGlintGadgets(r);
  DrawAllRequesters(nullptr, 1);
  CFX::prepareBkgnd(1, nullptr);
  return anchor;
}

CFXTimer* PlayTeamScreenOpening(CRequester* r, int16_t title, int16_t linkTitle, const int16_t* revealed,
                                CGadget* anchor) {
  SlideInModeGadget(r ? r->findAnyGadget(title) : nullptr, r ? r->findAnyGadget(linkTitle) : nullptr);
  RevealGadgets(r, revealed);
  return StartTwinkleTimer(r, anchor);
}

CRequester* RaiseTeamScreen(int number) {
  CRequester* r = LoadRequester(kLoadReuse1, number, nullptr, nullptr, nullptr);
  CRequester* head = GetHeadRequester();
  // The requesters form a ring: the walk ends on coming back to the head, or at a null link. If
  // loading failed, nothing is hidden and the old screens stay.
  if (head && r) {
    CRequester* c = head;
    do {
      if (c != r) c->Hide();
      c = c->getNext();
    } while (c && c != head);
  }
  return r;
}

void ShowTeamScreen(CRequester* r, void (*handler)(int16_t)) {
  if (!r) return;
  r->setHandleFunc(handler);
  r->Show(1);
  DrawAllRequesters(nullptr, 1);
  cursorPoint(-1, -1);
}
