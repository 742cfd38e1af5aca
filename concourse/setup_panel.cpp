// The set-up screen's team panel: for each side a logo in its frame, a
// slider over the side's playable teams, the league and team names and six
// lines of the team's season statistics (values or league ranks); the
// details view lays the shown side's league out as division lists to pick
// a team from. The exhibition screen shows it as popup 508; the all-star
// screen holds the same gadgets itself and lacks those it does not need.
#include <cstdio>
#include <cstring>
#include <string>

#include "frontframe/help.h"
#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "league/logo_cells.h"
#include "league/league.h"
#include "league/quick_start.h"
#include "league/statfile.h"
#include "league/statistic.h"
#include "league/team.h"
#include "vosk/host/host.h"
#include "league_chooser.h"
#include "setup_screens.h"
#include "twoplayer/multiplayer.h"
#include "ui/fx.h"
#include "ui/gadgets.h"
#include "ui/voz.h"
#include "vm/screen.h"

CRequester* PanelRequester;
const char kNoStatText[] = "No Stat Yet";
const char kNotSetText[] = "Not Set";

namespace {

constexpr char kNoDivision[] = "No DIV!";
constexpr int kLabelHeight = 15, kLayoutMargin = 4;
constexpr int kLabelFont = 0, kListFont = 1, kStatFont = 0;
constexpr float kMissingLow = -1000000000.0f, kMissingHigh = 1000000000.0f;

// Statistics codes of the six lines.
constexpr int kPassingYards = 133, kRushingYards = 132, kOppPassingYards = 201, kOppRushingYards = 200;
// Negative codes are worked out by TeamStatValue from other records; the positive ones above are
// passed to GetStatistic as they are.
constexpr int kYardsPerPass = -3, kYardsPerRush = -4, kTotalYards = -1, kOppTotalYards = -2;
constexpr int kYardsValue = 1, kAttemptsValue = 0;
struct StatLine {
  int valueCode;
  const char* unit;
  int rankCode;
  int higherIsBetter;
};
// Value and rank of a line may rest on different figures: the first line shows yards per pass but
// ranks by passing yards. The opponents' lines rank the lowest figure first.
constexpr StatLine kLines[kStatLines] = {
    {kYardsPerPass, " Yds/Pass", kPassingYards, 1},       {kYardsPerRush, " Yds/Rush", kRushingYards, 1},
    {kTotalYards, " Yds", kTotalYards, 1},                {kOppPassingYards, " Yds", kOppPassingYards, 0},
    {kOppRushingYards, " Yds", kOppRushingYards, 0},     {kOppTotalYards, " Yds", kOppTotalYards, 0},
};

int view = kTeamView;
int shownSide;
int background = kOneConferenceBackground;
// Holds the gadget number of the toggle now shown, which also tells whether the six lines hold
// values or ranks.
int statsView = kValueToggle;
// Team id last shown for each side, so that ShowTeamStats can refill the lines for the same team
// when given -2.
int statsTeam[2];
// Logo archives per side, opened by OpenLogoArchives and owned here until FreePanelArchives
// deletes them. Null means not open, and DrawTeamLogo then draws nothing.
CBOAFile* archives[2];
// The team DrawTeamLogo last found for the other player, null while his team is not held here.
// PollRemoteTeamInfo compares it with HeldRemoteTeam to see whether the logo must be drawn again.
Team* remoteLogoTeam;
// The league name gadgets' fonts as the requester file gives them: each
// fitting starts from there.
int16_t leagueNameFont[2] = {-1, -1};
int chooserSide;
POINT chooserCentre;

CGadget* gad(int number) { return PanelRequester ? PanelRequester->findAnyGadget((int16_t)number) : nullptr; }

// A missing gadget is passed over, so the same calls serve a screen that lacks some of them.
void show(int number, int on) {
  if (CGadget* g = gad(number)) g->Show(on ? 1 : 0);
}

bool panelShown() { return PanelRequester && PanelRequester->isVisible(); }

// A gadget brought up to date on the screen: drawn when shown, the panel
// under it put back when hidden.
void redraw(CGadget* g) {
  if (!g || !panelShown()) return;
  if (g->isHidden())
    g->drawBkgnd(0, 0, nullptr);
  else
    g->Draw(nullptr);
  RECT r;
  g->getWindowRect(&r);
  update(&r);
  // A popup over the panel (the chat) stays over what was drawn.
  RedrawRequestersOver(PanelRequester, r);
}

League* sideLeague(int side) { return CurrentSetup ? CurrentSetup->GetLeague(side) : nullptr; }
GenList<Team>* sideTeams(int side) { return CurrentSetup ? CurrentSetup->GetTeamList(side) : nullptr; }

CSliderGadget* slider(int side) {
  CGadget* g = gad(kTeamSlider[side]);
  return g && g->isSlider() ? static_cast<CSliderGadget*>(g) : nullptr;
}

// The gadget's own type is asked before the cast, so a number that belongs to another kind of
// gadget gives null.
CListGadget* list(int number) {
  CGadget* g = gad(number);
  return g && g->isList() ? static_cast<CListGadget*>(g) : nullptr;
}

const char* rowCity(CListGadget*, int, void* item) { return item ? static_cast<Team*>(item)->GetCity() : ""; }

void setText(int number, const char* text) {
  if (CGadget* g = gad(number)) g->setString(text ? text : "");
}

// A new team of the local side goes to the other machine at once.
void sendTeam() {
  if (!AMultiPlayer.IsInitialized()) return;
  DisableScreen();
  SendLocalTeamInfo();
  EnableScreen();
}

// Empties a list by unlinking from its start. The teams themselves are not deleted here, as they
// belong to the league and not to the list.
void unlinkAll(GenList<Team>& teams) {
  while (teams.size() > 0) {
    teams.start();
    teams.linkout();
  }
}

}  // namespace

void ResetSetupPanel(CRequester* panel) {
  // Set before the loop below, because gad searches whatever panel this points to. The fonts have
  // to be noted now, before FillNameFields fits a long league name and changes them.
  PanelRequester = panel;
  view = kTeamView;
  shownSide = 0;
  statsView = kValueToggle;
  statsTeam[0] = statsTeam[1] = 0;
  for (int side = 0; side < 2; ++side) {
    CGadget* g = gad(kLeagueName[side]);
    leagueNameFont[side] = g ? g->getFont() : -1;
  }
}

int SetupView() { return view; }
int ShownSide() { return shownSide; }
int StatsView() { return statsView; }
int DetailsBackground() { return background; }

void SetupPopupHandler(int16_t gadget) {
  switch (gadget) {
    case kToDetailsView:
      SetSetupView(kDetailsView);
      return;
    case kToTeamView:
      SetSetupView(kTeamView);
      return;
    case kRankToggle:
    case kValueToggle: {
      // The toggle pressed is the one now shown, so the other becomes the new view. The first call
      // below swaps the toggles and headings; the second finds the view already changed and just
      // fills side 1's lines.
      int next = gadget == kValueToggle ? kRankToggle : kValueToggle;
      ShowTeamStats(0, -2, next);
      ShowTeamStats(1, -2, next);
      return;
    }
    default:
      break;
  }
  for (int side = 0; side < 2; ++side) {
    if (gadget == kTeamSlider[side]) {
      // The logo can be drawn before the setup knows the new team, because DrawTeamLogo reads a
      // local side's team from the slider. TeamSliderMoved then stores it, and sendTeam comes last
      // so that the name gadget it reads is up to date.
      DrawTeamLogo(side, 1);
      TeamSliderMoved(side);
      ShowSideDetails(side, 1);
      sendTeam();
      return;
    }
    if (gadget == kTeamName[side]) {
      ShowSideDetails(side, 0);
      return;
    }
    if (gadget == kLeagueName[side]) {
      OpenLeagueChooser(gadget);
      return;
    }
  }
  if (gadget >= kFirstDivisionList && gadget < kFirstDivisionList + 6) {
    TeamListChosen(shownSide, gadget);
    sendTeam();
  }
}

void SetSetupView(int newView) {
  view = newView;
  int details = view == kDetailsView;
  show(kToTeamView, details);
  show(kListArea, details);
  League* league = sideLeague(shownSide);
  // A league with built-in teams takes the original background. Otherwise one playable team in
  // conference 1 is enough for the two-conference one. The choice must be made before
  // FillTeamLists, whose layout measures from the chosen background.
  background = kOneConferenceBackground;
  if (league && league->GetBuiltInTeams()) {
    background = kOriginalBackground;
  } else if (GenList<Team>* teams = sideTeams(shownSide)) {
    for (int16_t r = teams->start(); r == kListOk; r = teams->fwd())
      if (Team* t = teams->get(); t && t->GetConference() == 1) background = kTwoConferenceBackground;
  }
  for (int b : {kOriginalBackground, kOneConferenceBackground, kTwoConferenceBackground})
    show(b, details && b == background);
  for (int i = 0; i < 6; ++i) {
    show(kFirstDivisionList + i, details);
    show(kFirstDivisionLabel + i, details);
  }
  show(kFirstConferenceLabel, details);
  show(kFirstConferenceLabel + 1, details);
  // Comes after the lists and labels have been shown, because the layout hides those the league
  // does not use.
  if (details) FillTeamLists(shownSide);
  for (int n : {kLogo[0], kLogoFrame[0], kLogo[1], kLogoFrame[1], kToDetailsView}) show(n, !details);
  for (int side = 0; side < 2; ++side) {
    // The other player's slider is his.
    int on = !details && side != LinkRemoteSide();
    if (PanelRequester) {
      if (gad(kTeamSlider[side])) PanelRequester->showChain((int16_t)kTeamSlider[side], on);
      if (gad(kSliderChain[side])) PanelRequester->showChain((int16_t)kSliderChain[side], on);
    }
  }
  // The sides are refreshed after the sliders are shown again, since SyncTeamSlider leaves a
  // hidden slider alone.
  if (!details) {
    RefreshSide(0, 0);
    RefreshSide(1, 0);
  }
  RunSetupAnimation(!details);
  DrawAllRequesters(nullptr, 1);
}

void ShowSideDetails(int side, int keepView) {
  shownSide = side ? 1 : 0;
  show(kSideMarker[0], shownSide == 0);
  show(kSideMarker[1], shownSide == 1);
  // The details view lists the shown side's league, so a change of side rebuilds it even when the
  // caller asks to keep the view.
  if (!keepView || view == kDetailsView) {
    SetSetupView(view);
    return;
  }
  // The team view stays: only the markers change.
  redraw(gad(kSideMarker[1 - shownSide]));
  redraw(gad(kSideMarker[shownSide]));
}

void OpenLogoArchives() {
  for (int side = 0; side < 2; ++side) {
    CGadget* logo = gad(kLogo[side]);
    CBOABitmap* b = logo ? logo->getBitmap(0) : nullptr;
    // An archive already open is kept, so the function can be called again. After a failed open
    // the slot stays null and the next call tries once more.
    if (!archives[side] && b) {
      auto* file = new CBOAFile;
      if (file->open(b->GetFilename())) {
        file->LoadCellHeaders();
        archives[side] = file;
        ApplyBitmapPalette(b);
      } else {
        delete file;
      }
    }
    if (CSliderGadget* s = slider(side)) {
      GenList<Team>* teams = sideTeams(side);
      int count = teams ? teams->size() : 0;
      // Positions count from 0, so 30 teams give a range of 29. A position left over from a longer
      // list is pulled back to the new end.
      s->setRange(count > 0 ? count - 1 : 0);
      s->setNumUnits(1);
      if (s->getPos() > s->getRange()) s->setPos(s->getRange());
      s->fixKnobPos();
    }
  }
  RefreshSide(0, 0);
  RefreshSide(1, 0);
}

Team* RemoteLogoTeam() { return remoteLogoTeam; }

void FreePanelArchives() {
  // Cleared with the archives, so no team pointer from a closed panel is left for
  // PollRemoteTeamInfo to compare with.
  remoteLogoTeam = nullptr;
  for (CBOAFile*& a : archives) {
    if (!a) continue;
    a->close();
    delete a;
    a = nullptr;
  }
}

void RefreshSide(int side, int withFrame) {
  SyncTeamSlider(side);
  DrawTeamLogo(side, withFrame);
}

void DrawTeamLogo(int side, int withFrame) {
  CGadget* logo = gad(kLogo[side]);
  CBOABitmap* b = logo ? logo->getBitmap(0) : nullptr;
  CBOAFile* archive = archives[side];
  League* league = sideLeague(side);
  if (!b || !archive || !league) return;
  // The other player's team is known by its names once they arrive; held
  // here in the same league it shows as his own.
  bool remote = side == LinkRemoteSide();
  // A local side's team comes from the slider, the other player's from the names received. If his
  // is not held here, a team from the slider position stands in, just to pass the null test; the
  // cell drawn is still the other player's.
  Team* team = remote ? HeldRemoteTeam() : league->GetTeam(TeamAtSlider(side));
  bool other = remote && !team;
  if (remote) remoteLogoTeam = team;
  if (other) team = league->GetTeam(TeamAtSlider(side));
  if (!team) return;
  // A league without built-in teams has the generic cell drawn for its teams, recoloured below
  // with the club's colours.
  bool generic = !other && !league->GetBuiltInTeams();
  int cell = other ? logocells::kOtherPlayerCell : generic ? logocells::kGenericCell : LogoCellNumber(team->GetLogo());
  VOZ_CELL* c = cell >= 0 ? archive->LoadCellNum(cell, 0) : nullptr;
  if (!c) return;
  b->SetCellPtr(c, 1);
  b->SetCellName(archive->GetCellName(cell));
  if (generic) RampClubColours(team, logocells::kSetupPanelRamps[side], 2, b);
  if (CGadget* frame = gad(kLogoFrame[side])) {
    // Halves rounded toward zero.
    int x = frame->getWindowX() + (frame->getWidth() - b->GetWidth()) / 2;
    // A logo larger than its frame sticks out on both sides: a frame 80 high with a logo of 85
    // gives -5 / 2 = -2, so it starts two pixels above the frame.
    int y = frame->getWindowY() + (frame->getHeight() - b->GetHeight()) / 2;
    RECT at{x, y, x + b->GetWidth(), y + b->GetHeight()};
    logo->setWindowRect(&at);
  }
  RedrawTeamLogo(side, withFrame);
  ApplyBitmapPalette(b);
}

void RedrawTeamLogo(int side, int withFrame) {
  CGadget* logo = gad(kLogo[side]);
  CGadget* frame = gad(kLogoFrame[side]);
  if (!logo || logo->isHidden() || !panelShown()) return;
  // The frame goes first because the logo lies inside it; drawn the other way round, it would
  // cover the logo.
  if (withFrame && frame) frame->Draw(nullptr);
  logo->Draw(nullptr);
  RECT drawn;
  (withFrame && frame ? frame : logo)->getWindowRect(&drawn);
  RedrawRequestersOver(PanelRequester, drawn);
  if (withFrame && frame) {
    RECT r;
    frame->getWindowRect(&r);
    update(&r);
    // The frame's animation puts back what lies under it.
    CFX::prepareBkgnd(1, &r);
  }
}

void FillNameFields(int leagueGadget, int teamGadget, int side) {
  // The other player's names are not known at this point, so both fields say so until
  // PollRemoteTeamInfo puts in what he sent.
  if (side == LinkRemoteSide()) {
    setText(leagueGadget, kNotSetText);
    setText(teamGadget, kNotSetText);
    ShowTeamStats(side, -1, -1);
    return;
  }
  League* league = sideLeague(side);
  if (CGadget* g = gad(leagueGadget)) {
    // Back to the font noted by ResetSetupPanel before fitting, or a short name would keep the
    // font fitted to a longer one before it.
    if (leagueNameFont[side] >= 0) g->setFont(leagueNameFont[side]);
    g->setString(league ? league->GetLeagueName() : "");
    FitGadgetTextFont(g);
  }
  setText(teamGadget, CurrentSetup && CurrentSetup->GetTeamId(side) ? CurrentSetup->GetTeamCity(side) : "");
  ShowTeamStats(side, -1, -1);
}

void TeamSliderMoved(int side) {
  ChooseSideTeam(side, TeamAtSlider(side));
  setText(kTeamName[side], CurrentSetup->GetTeamId(side) ? CurrentSetup->GetTeamCity(side) : "");
  redraw(gad(kTeamName[side]));
}

// The one place where a local pick reaches the setup: id, city and nickname are set together. An
// id the league does not know clears them to 0 and empty texts. CurrentSetup must exist.
void ChooseSideTeam(int side, int teamId) {
  League* league = sideLeague(side);
  Team* team = league ? league->GetTeam(teamId) : nullptr;
  CurrentSetup->SetTeamId(side, team ? (int8_t)team->GetId() : 0);
  CurrentSetup->SetTeamCity(side, team ? team->GetCity() : "");
  CurrentSetup->SetTeamNickname(side, team ? team->GetNickname() : "");
  // Side 0 is the home side, so its team brings the stadium type and city number; a pick for side
  // 1 leaves them as they are.
  if (side == 0 && team) {
    CurrentSetup->SetStadiumType(team->GetStadiumType());
    CurrentSetup->SetCityNumber(team->GetCityNumber());
  }
  SyncTeamSlider(side);
  ShowTeamStats(side, team ? team->GetId() : 0, -1);
}

void TeamListChosen(int side, int listGadget) {
  CListGadget* l = list(listGadget);
  if (!l || l->getCurSel() < 0) return;
  // The row's data is the Team pointer that FillTeamLists added, so it is good as long as that
  // league stays loaded.
  auto* team = static_cast<Team*>(l->getItemData((int)l->getCurSel()));
  if (!team) return;
  ChooseSideTeam(side, team->GetId());
  setText(kTeamName[side], CurrentSetup->GetTeamCity(side));
  redraw(gad(kTeamName[side]));
}

int TeamAtSlider(int side) {
  CSliderGadget* s = slider(side);
  // A panel without sliders (the all-star screen) shows the slot's team.
  if (!s) return CurrentSetup ? CurrentSetup->GetTeamId(side) : 0;
  GenList<Team>* teams = sideTeams(side);
  if (!teams || teams->size() == 0) return 0;
  teams->start();
  // Position 0 is the first team, so position 2 takes two steps to the third. The walk breaks off
  // if the list ends early. The result 0 stands for no team.
  for (int i = 0; i < s->getPos(); ++i)
    if (teams->fwd() != kListOk) break;
  Team* t = teams->get();
  return t ? t->GetId() : 0;
}

// The reverse of TeamAtSlider. A team that is not in the list gives 0, the same as the first team,
// so the result does not tell the two apart.
int TeamListIndex(int side) {
  GenList<Team>* teams = sideTeams(side);
  int id = CurrentSetup ? CurrentSetup->GetTeamId(side) : 0;
  if (!teams) return 0;
  int i = 0;
  for (int16_t r = teams->start(); r == kListOk; r = teams->fwd(), ++i)
    if (Team* t = teams->get(); t && t->GetId() == id) return i;
  return 0;
}

void SyncTeamSlider(int side) {
  CSliderGadget* s = slider(side);
  if (!s || s->isHidden()) return;
  int index = TeamListIndex(side);
  // Equal positions end it here, which spares a redraw after the player's own move of the slider,
  // as ChooseSideTeam calls this too.
  if (s->getPos() == index) return;
  s->setPos(index);
  if (!panelShown()) return;
  PanelRequester->showChain((int16_t)kTeamSlider[side], 1);
  // The trough first, its arrows and knob over it.
  redraw(s);
  for (CGadget* g = s->getChain(); g && g != s; g = g->getChain()) redraw(g);
}

void SetListFonts() {
  for (int c = 0; c < 2; ++c) {
    if (CGadget* g = gad(kFirstConferenceLabel + c)) g->setFont(kLabelFont);
    for (int d = 0; d < 3; ++d) {
      // Lists and labels are numbered in a row, three to a conference: conference 1 with division
      // 2 is 3 * 1 + 2 = 5, the last of the six.
      if (CListGadget* l = list(kFirstDivisionList + 3 * c + d)) {
        l->setFont(kListFont);
        l->setGetFunc(rowCity);
      }
      if (CGadget* g = gad(kFirstDivisionLabel + 3 * c + d)) g->setFont(kLabelFont);
    }
  }
}

void FillTeamLists(int side) {
  if (view != kDetailsView) return;
  for (int i = 0; i < 6; ++i)
    if (CListGadget* l = list(kFirstDivisionList + i)) l->Reset();
  int conferences = 0;
  int divisions[2] = {0, 0};
  GenList<Team>* teams = sideTeams(side);
  int chosen = CurrentSetup ? CurrentSetup->GetTeamId(side) : 0;
  if (teams)
    for (int16_t r = teams->start(); r == kListOk; r = teams->fwd()) {
      Team* t = teams->get();
      int c = t ? t->GetConference() : 0, d = t ? t->GetDivision() : 0;
      // The view has room for two conferences of three divisions; a team placed beyond that is
      // left out of the lists.
      if (!t || c > 1 || d > 2) continue;
      if (conferences < c + 1) conferences = c + 1;
      // This is the highest division number plus one, not a count of those in use: teams in
      // divisions 0 and 2 give 3, and the empty list between them keeps its column.
      if (divisions[c] < d + 1) divisions[c] = d + 1;
      if (CListGadget* l = list(kFirstDivisionList + 3 * c + d)) {
        l->Add(t);
        // The team was just added at the end, so its row is the count less one.
        if (t->GetId() == chosen) l->setCurSel(l->getCount() - 1);
      }
    }
  League* league = sideLeague(side);
  for (int c = 0; c < 2; ++c) {
    LayoutConferenceLabel(c, conferences);
    Conference* conference = league ? league->GetConference(c) : nullptr;
    const char* name = conference ? conference->GetName() : nullptr;
    if (CGadget* label = gad(kFirstConferenceLabel + c)) {
      label->setString(name ? name : "");
      // Has to follow LayoutConferenceLabel, which shows the label of a conference in use whether
      // it has a name or not.
      if (!name || !*name) label->Hide();
    }
    for (int d = 0; d < 3; ++d) {
      LayoutDivisionList(c, d, conferences, divisions[c]);
      conference = league ? league->GetConference(c) : nullptr;
      Division* division = conference && d < conference->GetDivisionCount() ? conference->GetDivision(d) : nullptr;
      setText(kFirstDivisionLabel + 3 * c + d, division ? division->GetName() : kNoDivision);
    }
  }
}

void LayoutDivisionList(int c, int d, int conferences, int divisions) {
  CGadget* l = gad(kFirstDivisionList + 3 * c + d);
  CGadget* label = gad(kFirstDivisionLabel + 3 * c + d);
  if (c >= conferences || d >= divisions) {
    if (l) l->Hide();
    if (label) label->Hide();
    return;
  }
  if (l) l->Show(1);
  if (label) label->Show(1);
  CGadget* area = gad(kListArea);
  if (!area) return;
  RECT a;
  area->getWindowRect(&a);
  if (CGadget* bg = gad(background)) a.left = bg->getWindowX() + bg->getWidth() + kLayoutMargin;
  a.right -= kLayoutMargin;
  a.bottom -= kLayoutMargin;
  a.top += kLayoutMargin;
  // Conferences cannot be zero here, since c is below it. Each conference gets one row of the area
  // and each division a column.
  int rowHeight = (a.bottom - a.top) / conferences;
  // At least two columns are made, so a single division does not stretch across the whole area.
  // With 600 pixels, one or two divisions give columns of 300 with items 200 wide; three give 200
  // for both.
  int columns = divisions > 2 ? divisions : 2;
  int columnWidth = (a.right - a.left) / columns;
  int x = a.left + d * columnWidth, y = a.top + c * rowHeight;
  if (label) {
    RECT r{x, y, x + columnWidth, y + kLabelHeight};
    label->setWindowRect(&r);
  }
  if (l) {
    RECT r{x, y + kLabelHeight, x + columnWidth, y + rowHeight};
    l->setWindowRect(&r);
    auto* lg = static_cast<CListGadget*>(l);
    lg->setFont(kListFont);
    lg->setItemWidth(divisions < 3 ? columnWidth * 2 / 3 : columnWidth);
  }
}

void LayoutConferenceLabel(int c, int conferences) {
  CGadget* label = gad(kFirstConferenceLabel + c);
  if (!label) return;
  if (c >= conferences) {
    label->Hide();
    return;
  }
  label->Show(1);
  CGadget* bg = gad(background);
  if (!bg) return;
  int top = bg->getWindowY();
  // Each label sits at the foot of its half of the background, the second raised by 4. With top 50
  // and height 200 the bottoms are 150 and 50 + 200 - 4 = 246.
  int bottom = top + (c + 1) * (bg->getHeight() / 2) - 4 * c;
  RECT r{bg->getWindowX(), bottom - kLabelHeight, bg->getWindowX() + bg->getWidth(), bottom};
  label->setWindowRect(&r);
}

void OpenLeagueChooser(int gadget) {
  // Stopped while the chooser is open; LeagueChosen starts it again if the team view is the one
  // showing.
  RunSetupAnimation(0);
  chooserSide = gadget == kLeagueName[0] ? 0 : 1;
  ShowSideDetails(chooserSide, 1);
  if (CGadget* g = gad(gadget)) chooserCentre = g->getWindowCenter();
  static const DeleteConfirmLayout kConfirm = {525, 13, 14, 15};
  // Static, so that the address passed to ChooseLeagueFile stays good after this function returns.
  // The contents are set afresh at each opening.
  static LeagueChooserSetup chooser;
  chooser = LeagueChooserSetup{6, 255, 14, 263, 1, 11, 17, -1, &kConfirm, LeagueChosen, (int32_t)chooserCentre.x,
                               (int32_t)chooserCentre.y, chooserSide};
  ChooseLeagueFile(507, &chooser);
}

void LeagueChosen(int result, const char* folder, const char* file, int side) {
  if (view == kTeamView) RunSetupAnimation(1);
  // A result other than 1 leaves the side's league and team as they were.
  if (result != 1 || !CurrentSetup) return;
  CurrentSetup->SetLeague(side, folder, file, 1);
  GenList<Team>* teams = sideTeams(side);
  if (!teams || teams->size() == 0) {
    MyMessageBox(hwndApp, kNoPlayableTeamsText, kSetupCaption, MB_OK | MB_ICONEXCLAMATION);
    // A league without playable teams cannot fill the slider, so the player is sent back to choose
    // another for the same side.
    OpenLeagueChooser(kLeagueName[side]);
    return;
  }
  ChooseSideTeam(side, PickRandomTeam(teams));
  PrepareSetupPopup();
  DrawAllRequesters(nullptr, 1);
}

// Fills a side's six lines. A team of -1 means the one at the slider and -2 the one last shown; a
// newView that is neither toggle leaves the view as it is.
void ShowTeamStats(int side, int team, int newView) {
  if ((newView == kRankToggle || newView == kValueToggle) && newView != statsView) {
    CGadget* before = gad(statsView);
    show(statsView, 0);
    show(newView, 1);
    show(kValueHeading, newView == kValueToggle);
    show(kRankHeading, newView == kRankToggle);
    statsView = newView;
    // The hidden gadgets are redrawn before the shown ones of each pair. Hidden ones put the
    // background back, which would wipe out a neighbour drawn earlier in the same place.
    redraw(before);
    redraw(gad(newView));
    redraw(gad(newView == kValueToggle ? kRankHeading : kValueHeading));
    redraw(gad(newView == kValueToggle ? kValueHeading : kRankHeading));
  }
  int id = team == -1 ? TeamAtSlider(side) : team == -2 ? statsTeam[side] : team;
  statsTeam[side] = id;
  League* league = sideLeague(side);
  if (!league) return;
  // Holds the league's teams for counting ranks. It just borrows them, so unlinkAll empties it
  // before it goes out of scope.
  GenList<Team> all(0, 0);
  league->GetTeams(&all);
  Statfile* statistics = league->OpenStatfile(0);
  int first = kFirstStatLine[side];
  for (int i = 0; i < kStatLines; ++i) {
    if (statsView == kValueToggle)
      ShowStatValue(id, statistics, first + i, kLines[i].valueCode, kLines[i].unit);
    else
      ShowStatRank(PanelRequester, id, statistics, first + i, kLines[i].rankCode, kLines[i].higherIsBetter, &all,
                   kStatFont);
  }
  unlinkAll(all);
}

float TeamStatValue(int team, Statfile* statistics, int code) {
  if (!statistics) return kNoStat;
  auto field = [&](int type, int value) -> float {
    Statistic* s = statistics->GetStatistic((int16_t)type, (int16_t)team);
    if (!s) return kNoStat;
    float v = s->GetField(value);
    // The record from GetStatistic is the caller's to delete, so the field is read out first.
    delete s;
    return v;
  };
  auto sum = [&](int a, int b) {
    float x = field(a, kYardsValue), y = field(b, kYardsValue);
    // A total with one half missing counts as missing too, rather than passing the other half off
    // as the whole.
    return x == kNoStat || y == kNoStat ? kNoStat : x + y;
  };
  auto average = [&](int type) {
    float yards = field(type, kYardsValue), attempts = field(type, kAttemptsValue);
    if (yards == kNoStat) return kNoStat;
    // A record without attempts averages nothing.
    return attempts == 0 ? 0.0f : yards / attempts;
  };
  switch (code) {
    case kYardsPerPass: return average(kPassingYards);
    case kYardsPerRush: return average(kRushingYards);
    case kTotalYards: return sum(kPassingYards, kRushingYards);
    case kOppTotalYards: return sum(kOppPassingYards, kOppRushingYards);
    default: return field(code, kYardsValue);
  }
}

void ShowStatValue(int team, Statfile* statistics, int gadget, int code, const char* unit) {
  CGadget* g = gad(gadget);
  if (!g) return;
  float v = TeamStatValue(team, statistics, code);
  char text[64];
  if (v == kNoStat)
    std::snprintf(text, sizeof text, "%s", kNoStatText);
  else if ((float)(int)v == v)
    std::snprintf(text, sizeof text, "%d%s", (int)v, unit ? unit : "");
  else
    std::snprintf(text, sizeof text, "%.1f%s", v, unit ? unit : "");
  g->setFont(kStatFont);
  g->setString(text);
  redraw(g);
}

// The rank is one more than the number of teams strictly better. With 300, 250, 250 and 200 where
// more is better, both middle teams read "Tied for 2nd" and the last "4th". A team without a
// figure of its own gets no rank.
void ShowStatRank(CRequester* requester, int team, Statfile* statistics, int gadget, int code, int higherIsBetter,
                  GenList<Team>* teams, int font) {
  CGadget* g = requester ? requester->findAnyGadget((int16_t)gadget) : nullptr;
  if (!g) return;
  char text[64];
  float own = TeamStatValue(team, statistics, code);
  if (own == kNoStat) {
    std::snprintf(text, sizeof text, "%s", kNoStatText);
  } else {
    int rank = 1;
    bool tied = false;
    if (teams)
      for (int16_t r = teams->start(); r == kListOk; r = teams->fwd()) {
        Team* t = teams->get();
        // The team itself is skipped, or it would equal its own figure and read as tied.
        if (!t || t->GetId() == team) continue;
        float v = TeamStatValue(t->GetId(), statistics, code);
        if (v == kNoStat) v = higherIsBetter ? kMissingLow : kMissingHigh;
        if (higherIsBetter ? v > own : v < own)
          ++rank;
        else if (v == own)
          tied = true;
      }
    char ordinal[16];
    OrdinalText(ordinal, rank);
    std::snprintf(text, sizeof text, "%s%s", tied ? "Tied for " : "", ordinal);
  }
  g->setFont((int16_t)font);
  g->setString(text);
  redraw(g);
}

// Writes the number with its ending and returns the same buffer, which must hold the digits, two
// letters and the terminator. 11 to 13 keep "th" in each hundred: 21 gives "21st", but 111 leaves
// 11 and gives "111th".
char* OrdinalText(char* buffer, int number) {
  const char* suffix = "th";
  int tens = number % 100;
  if (tens < 11 || tens > 13) {
    switch (number % 10) {
      case 1: suffix = "st"; break;
      case 2: suffix = "nd"; break;
      case 3: suffix = "rd"; break;
      default: break;
    }
  }
  std::sprintf(buffer, "%d%s", number, suffix);
  return buffer;
}
