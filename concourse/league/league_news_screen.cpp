// The league reports screen (668): what happened in the league lately, in
// the list of popup 669 in four views: the league news (the player of the
// week, the players of the game of the week before and every team's news,
// division by division) and the trades by state.
#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "frontframe/frame.h"
#include "frontframe/report_pages.h"
#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "honours.h"
#include "io/playerfile.h"
#include "league/conference.h"
#include "league/editor_handoff.h"
#include "vosk/host/host.h"
#include "league/league.h"
#include "league/player.h"
#include "league/roster.h"
#include "league/schedule.h"
#include "league/statfile.h"
#include "league/statistic.h"
#include "league/team.h"
#include "league/team_news.h"
#include "league/trades.h"
#include "league_screens.h"
#include "screens.h"
#include "ui/fx.h"

// Builds the league report lines in a fixed text buffer and shows them in a popup list, one view
// at a time. Opening the screen or pressing a view toggle goes through FillReportView, which
// resets the list and calls one builder; the builder clears the buffer and refills it through add,
// which puts each line into the buffer and the list together. Drawing then asks rowText for a row,
// and the row number is the index into the buffer, so the two must stay in step. ReportView is a
// global that leaving the screen does not reset, so the chosen view is still there on return.
int32_t ReportView = 0;

namespace {

// Gadgets of requester 668.
constexpr int kTitle = 1, kTitleHidden = 2, kLeagueName = 30, kToLeagueMenu = 7, kToInfo = 8, kToWeek = 9,
              kToBeginSeason = 10, kOwnTab = 11, kToOffice = 12, kTeams = 13, kToMainMenu = 14, kToLeaders = 42;
const int16_t kTabBar[] = {kToLeagueMenu, kToInfo, kToWeek, kToBeginSeason, kOwnTab, kToOffice, kToLeaders, kTeams,
                           kToMainMenu, -1};
// Popup 669: the list and, by view, its toggle and title.
constexpr int kList = 35;
// The three tables are indexed by ReportView and must keep the same order. View 1 has toggle 37,
// title 32 and trade state 1, while view 3 has toggle 36, title 31 and state 0. The -1 belongs to
// the news view, which never reaches BuildTradeLines.
constexpr int kViewToggle[4] = {39, 37, 38, 36}, kViewTitle[4] = {34, 32, 33, 31}, kViewTradeState[4] = {-1, 1, 2, 0};
constexpr int kNameFont = 3, kListFont = 1;
constexpr int kTeamMenu = 652, kTeamMenuFirst = 1;

// lines and kinds are parallel: entry n of both describes row n, and only entries below lineCount
// count.
char lines[kReportViewLines][kReportViewLineBytes];
int kinds[kReportViewLines];
int lineCount;
CRequester* viewPopup;
CFXTimer* effectTimers[3];

CGadget* find(CRequester* r, int number) { return r ? r->findAnyGadget((int16_t)number) : nullptr; }

// Null when the popup is not open or the gadget is no list. The builders then still fill the
// buffer, which lets them run without a screen.
CListGadget* viewList() { return dynamic_cast<CListGadget*>(find(viewPopup, kList)); }

void add(int kind, const char* format, ...) __attribute__((format(printf, 2, 3)));
void add(int kind, const char* format, ...) {
  // Lines beyond the buffer are dropped without notice, so a long report ends at the limit.
  if (lineCount >= kReportViewLines) return;
  va_list a;
  va_start(a, format);
  // vsnprintf cuts a long line to the buffer width less the terminator, and a line cut this way
  // also loses its line end.
  std::vsnprintf(lines[lineCount], kReportViewLineBytes, format, a);
  va_end(a);
  kinds[lineCount] = kind;
  // The list item is the kind itself cast to a pointer, not an address, and must never be
  // dereferenced. Kind 0 is stored as a null item.
  if (CListGadget* l = viewList()) l->Add(reinterpret_cast<void*>((intptr_t)kind));
  ++lineCount;
}

void clearLines() {
  // Only the buffer is emptied. The list keeps its rows, so FillReportView resets it before a
  // builder runs.
  for (auto& l : lines) l[0] = '\0';
  lineCount = 0;
}

std::string upper(const char* s) {
  std::string out = s ? s : "";
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // accented letters give where char is signed.
  for (char& c : out) c = (char)std::toupper((unsigned char)c);
  return out;
}

std::string playerName(RosPlayer* p) {
  return std::string(PositionLabel(p->GetPosition())) + " " + p->GetFirstName() + " " + p->GetLastName();
}

// The caller owns the record found. Without a stat file the result is null, the same as for a key
// without a record.
std::unique_ptr<Statistic> lookUp(Statfile* st, int key) {
  return std::unique_ptr<Statistic>(st ? st->GetStatistic(15, (int16_t)key) : nullptr);
}

// The row's line without its line end, in the colours of its kind.
const char* rowText(CListGadget* list, int row, void* item) {
  // Static because the text must outlive the call. The next row drawn overwrites it.
  static char shown[kReportViewLineBytes];
  const int c = ReportLineColour((int)reinterpret_cast<intptr_t>(item));
  // Both colours are set so that a selected row looks like the others. They are set on the list,
  // not on the row, so this has to happen for each row as it is fetched.
  list->setSelColor((int16_t)c);
  list->setUnselColor((int16_t)c);
  const char* line = ReportViewLine(row);
  size_t n = 0;
  for (; line[n] && line[n] != '\n' && n + 1 < sizeof shown; ++n) shown[n] = line[n];
  shown[n] = '\0';
  return shown;
}

void freeTimers() {
  for (CFXTimer*& t : effectTimers) FreeEffectTimer(t);
}

// The timers go first because they work on the gadgets of the screen being left, and viewPopup is
// forgotten so that no later add reaches the old list.
void leaveFor(void (*screen)()) {
  freeTimers();
  viewPopup = nullptr;
  screen();
}

// Callback for TradeText; context is the League that BuildTradeLines passes along. An unknown team
// gives an empty text, not null.
const char* teamAbbreviation(void* context, uint8_t team) {
  Team* t = context ? static_cast<League*>(context)->GetTeam(team) : nullptr;
  return t ? t->GetAbbreviation() : "";
}

}  // namespace

void FreeLeagueReportsEffects() {
  freeTimers();
  viewPopup = nullptr;
}

int ReportLineColour(int kind) {
  // Indexed by line kind: headline 0, division 1, team 2, text 3. A kind out of range gets the
  // text colour.
  static const int kColours[4] = {251, 254, 250, 255};
  return kind >= 0 && kind < 4 ? kColours[kind] : 255;
}

int ReportViewLineCount() { return lineCount; }
const char* ReportViewLine(int n) { return n >= 0 && n < lineCount ? lines[n] : ""; }
int ReportViewLineKind(int n) { return n >= 0 && n < lineCount ? kinds[n] : -1; }

void LeagueReportsScreen() {
  freeTimers();
  CRequester* r = LoadRequester(kLoadScreen, kLeagueReportsScreenId, nullptr, nullptr, nullptr);
  SetScreenHandler(LeagueReportsHandler);
  if (CGadget* g = find(r, kLeagueName); g && CurrentLeague) {
    g->setFont(kNameFont);
    g->setString(CurrentLeague->GetLeagueName());
    FitGadgetTextFont(g);
  }
  CGadget* anchor = FindTwinkleGadget(r);
  if (anchor) anchor->Hide();
  // Everything that is to slide in or be revealed is hidden before the first draw, otherwise it
  // would show at its final place before its effect starts.
  HideGlintGadgets(r);
  for (int n : {kTitleHidden, kTitle}) find(r, n) ? find(r, n)->Hide() : void();
  for (const int16_t* n = kTabBar; *n != -1; ++n)
    if (CGadget* g = find(r, *n)) g->Hide();
  DrawAllRequesters(nullptr, 1);
  SlideInGadget(find(r, kTitle), 1);
  RevealGadgets(r, kTabBar);
  if (CGadget* g = find(r, kOwnTab); g && g->isBool()) static_cast<CBoolGadget*>(g)->setToggleState(1, 0);

  // viewPopup has to be set before FillReportView, which finds the list, titles and toggles
  // through it. The popup is filled before it zooms open, so it opens with its text.
  viewPopup = OpenPopupRequester(kReportViewPopup);
  viewPopup->setHandleFunc(ReportViewHandler);
  FillReportView();
  CFX::prepareBkgnd(1, nullptr);
  ZoomOpenRequester(viewPopup, 320, 240, 1);
  viewPopup->Show(1);
  DrawAllRequesters(nullptr, 1);
  CFX::prepareBkgnd(1, nullptr);
  effectTimers[0] = StartTwinkleTimer(r, anchor);
}

void LeagueReportsHandler(int16_t gadget) {
  // The team popup opens over this screen, which stays, so its timer keeps running. If a team page
  // is then chosen, leaveFor frees the timers.
  if (gadget != kTeams) freeTimers();
  switch (gadget) {
    case kToLeagueMenu:
      leaveFor(LeagueMenuScreen);
      break;
    case kToInfo:
      leaveFor(LeagueInfoScreen);
      break;
    case kToWeek:
      leaveFor(ScheduleWeekScreen);
      break;
    case kToOffice:
      leaveFor(SeasonOffice);
      break;
    case kToBeginSeason:
      leaveFor(BeginSeasonScreen);
      break;
    case kToLeaders:
      leaveFor(LeagueLeadersScreen);
      break;
    case kTeams:
      OpenTeamTabPopup(kTeamMenu, kTeamMenuFirst, leaveFor);
      break;
    case kToMainMenu:
      leaveFor(MainMenuScreen);
      break;
    default:
      break;
  }
}

void ReportViewHandler(int16_t gadget) {
  for (int v = 0; v < 4; ++v) {
    if (gadget != kViewToggle[v]) continue;
    ReportView = v;
    FillReportView();
    DrawAllRequesters(nullptr, 1);
    return;
  }
}

void FillReportView() {
  // An index out of range falls back to the news, which keeps the table lookups below within
  // bounds.
  if (ReportView < 0 || ReportView > 3) ReportView = 0;
  for (int v = 0; v < 4; ++v) {
    if (CGadget* t = find(viewPopup, kViewTitle[v])) v == ReportView ? t->Show(1) : t->Hide();
    if (CGadget* g = find(viewPopup, kViewToggle[v])) g->setFlags(kGadToggledOn, v == ReportView ? 1 : 0);
  }
  if (CListGadget* l = viewList()) {
    l->Reset();
    l->setGetFunc(rowText);
    l->setFont(kListFont);
  }
  if (ReportView == 0)
    BuildLeagueNews();
  else
    BuildTradeLines(kViewTradeState[ReportView]);
  if (CListGadget* l = viewList()) {
    // The scroll position of the previous view would otherwise carry over, perhaps beyond the end
    // of a shorter one.
    l->setTopIndex(0);
    l->syncSlider();
    l->setRedraw();
  }
}

void BuildLeagueNews() {
  League* league = CurrentLeague;
  clearLines();
  if (!league) return;
  Schedule* schedule = league->GetSchedule();
  // The current week counts from 0 and is negative once the season is over. In week 1 the headline
  // says 1 and the games are those of index 0, the week just played.
  int week = schedule ? schedule->GetInfo(2, 0) : 0;
  // Once the season is over the news is the last week's.
  if (week < 0 && schedule) week = schedule->GetInfo(0, 0);
  // Week 0 has no week before it, so the count stays 0 and no player of the game is looked up.
  const int games = schedule && week > 0 ? schedule->GetInfo(1, week - 1) : 0;
  league->ComputeRecords(0);

  Statfile* st = league->OpenStatfile(1);
  if (st) {
    GenList<Statistic> records(0, 1);
    st->ReadStatList(&records, 15, 0);
    // Key 99 holds the player of the week; keys from 1 up hold the players of the game. Field 1 is
    // the player, field 2 his team and field 3 the opponent.
    if (auto rec = lookUp(st, 99)) {
      Team* team = league->GetTeam(rec->GetField(2));
      Roster* roster = team ? league->LoadRoster(team) : nullptr;
      if (roster) {
        // The player is looked up on the roster of the team in the record. If he is no longer
        // there, the "NO" lines appear; without a record or roster nothing is written at all.
        if (RosPlayer* p = roster->GetPlayer((uint16_t)rec->GetField(1))) {
          add(kHeadlineLine, "PLAYER OF THE WEEK FOR WEEK %d\n", week);
          add(kTextLine, "%s, %s %s\n", playerName(p).c_str(), team->GetCity(), team->GetNickname());
          add(kTextLine, "\n");
        } else {
          add(kHeadlineLine, "NO Player of the Week\n");
          add(kHeadlineLine, "\n");
        }
      }
    }
    bool any = false;
    for (int i = 1; i <= games; ++i) {
      auto rec = lookUp(st, i);
      if (!rec) continue;
      Team* team = league->GetTeam(rec->GetField(2));
      Roster* roster = team ? league->LoadRoster(team) : nullptr;
      RosPlayer* p = roster ? roster->GetPlayer((uint16_t)rec->GetField(1)) : nullptr;
      if (!p) continue;
      // The heading waits for the first winner found, so a week without any leaves neither heading
      // nor empty lines.
      if (!any) add(kHeadlineLine, "PLAYER OF THE GAME AWARD WINNERS\n");
      any = true;
      Team* opponent = league->GetTeam(rec->GetField(3));
      add(kTextLine, "%s, %s %s (vs. %s)\n", playerName(p).c_str(), team->GetCity(), team->GetNickname(),
          opponent ? opponent->GetCity() : "");
    }
    if (any) {
      add(kTextLine, "\n");
      add(kTextLine, "\n");
    }
  }

  add(kHeadlineLine, "LEAGUE NEWS\n");
  const int conferences = league->GetConferenceCount();
  for (int c = 0; c < conferences; ++c) {
    Conference* conference = league->GetConference(c);
    if (!conference) continue;
    // A name that already ends in its word does not get it twice.
    const std::string conferenceName = upper(NameAndWord(conference->GetName(), "Conference").c_str());
    if (conferences >= 2) add(kTextLine, "\n");
    for (int d = 0; d < conference->GetDivisionCount(); ++d) {
      Division* division = league->GetDivision(c, d);
      if (!division) continue;
      const std::string divisionName = upper(NameAndWord(division->GetName(), "Division").c_str());
      if (conferences >= 2)
        add(kDivisionLine, "%s, %s\n", conferenceName.c_str(), divisionName.c_str());
      else
        add(kDivisionLine, "%s\n", divisionName.c_str());
      add(kDivisionLine, "\n");
      // A division without teams still asks for a list of size 1.
      GenList<Team> teams(division->GetTeamCount() > 0 ? division->GetTeamCount() : 1, 0);
      league->GetDivisionTeams(&teams, c, d);
      league->SortTeams(&teams, 1);
      // k is the status of the list cursor, not an index; the team comes from get().
      for (int16_t k = teams.start(); k == kListOk; k = teams.fwd()) {
        Team* team = teams.get();
        std::unique_ptr<TeamNews> news(league->ReadTeamNews(team->GetId()));
        const int items = news ? news->GetItemCount() : 0;
        if (items <= 0) continue;
        // The team line is added only once there are items, so teams without news leave no trace.
        add(kTeamLine, " %s", team->GetCity());
        for (int i = 0; i < items; ++i) {
          char text[256] = "";
          if (!news->GetItemText(text, sizeof text, i)) continue;
          // The text goes through "%s" because a percent sign in it would otherwise be read as a
          // format.
          add(kTextLine, "%s", text);
        }
        add(kTextLine, "\n");
      }
    }
  }
}

void BuildTradeLines(int state) {
  clearLines();
  League* league = CurrentLeague;
  if (!league) return;
  std::unique_ptr<GenList<Trade>> all(league->LoadTrades());
  if (!all) return;
  std::unique_ptr<GenList<Trade>> chosen(CopyTradeList(all.get()));
  PlayerRdWr file;
  // If the player file does not open, players stays null and the trades are still listed.
  GenList<RosPlayer>* players = file.Open(LeaguePlayerFilePath(league).c_str()) ? TradePlayersList(all.get(), file)
                                                                                  : nullptr;
  // The copy emptied and filled with the trades of the state, in file order.
  while (chosen->size() > 0) {
    // The cursor is put back on the first entry before each linkout, until the list is empty.
    chosen->start();
    chosen->linkout();
  }
  SelectTrades(all.get(), chosen.get(), state, 0);
  // start() guards the loop, since get() needs a current entry and a state may have no trades.
  if (chosen->start() == kListOk) do {
      char text[kReportViewLineBytes * 2];
      TradeText(text, sizeof text, *chosen->get(), players, teamAbbreviation, league, 0);
      add(kTextLine, "%s", text);
    } while (chosen->fwd() == kListOk);
  // The players in the list are released before the list itself, which is needed to reach them.
  FreeTradePlayers(players);
  delete players;
  file.Close();
}
