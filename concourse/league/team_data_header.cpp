// The team header routines the league and team screens share: the league
// and team names, the team's record and its games of last, this and next
// week, enabling a screen's fields for a human-run team, a computer-run
// team's draft profile and roster, and a second copy of the league.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "frontframe/report.h"
#include "frontframe/screen_routines.h"
#include "league/draft_order.h"
#include "league/editor_handoff.h"
#include "league/league.h"
#include "league/roster.h"
#include "league/schedule.h"
#include "league/team.h"
#include "team_data.h"
#include "ui/gadgets.h"
#include "ui/requester.h"
#include "vm/screen.h"

namespace {

// Builds the header texts from the current league and team and puts them into whichever requester
// the caller passes. The record lines are assembled by appending at an offset:
// FormatTeamRecordLines picks the weeks, FormatWeekLine writes the opening words and
// FormatGameLine the opponent and score. ShowTeamRecordLines then hands the finished lines to a
// list gadget and to the open report. RememberLeagueLocation has to run before OpenLeagueCopy,
// which opens whatever location was last remembered.
constexpr int kTeamNameFont = 2, kLeagueNameFont = 0;

// The list gadget is given pointers to these lines and recordLineText reads them back as text, so
// they must outlast the call that fills them.
char recordLines[3][kRecordLineChars];
char leagueFolder[260];  // a league's path
char leagueFile[256];

const char* recordLineText(CListGadget*, int, void* item) { return static_cast<const char*>(item); }

CGadget* findIn(CRequester* r, int16_t gadget) { return r ? r->findAnyGadget(gadget) : nullptr; }

// Appends to the buffer within its bounds; returns the new end.
int append(char* buffer, int offset, const char* text) {
  if (offset < 0) offset = 0;
  if (offset >= kRecordLineChars - 1) return kRecordLineChars - 1;
  int n = std::snprintf(buffer + offset, (size_t)(kRecordLineChars - offset), "%s", text);
  int end = offset + n;
  // snprintf returns the length the text wanted, not what fitted, so the end is held at the
  // terminator's position.
  return end < kRecordLineChars - 1 ? end : kRecordLineChars - 1;
}

int gameOf(Schedule* schedule, Team* team, int week) {
  if (week < 0 || !schedule) return -1;
  uint16_t g = schedule->FindTeamGame(team->GetId(), week);
  // The schedule answers 0xFFFF for no game; callers here test for a negative number instead.
  return g == 0xFFFF ? -1 : g;
}

}  // namespace

void ShowLeagueNameFitted(CRequester* requester, int16_t gadget) {
  CGadget* g = findIn(requester, gadget);
  if (!g || !CurrentLeague) return;
  g->setFont(kLeagueNameFont);
  g->setString(CurrentLeague->GetLeagueName());
  // Comes last because the fitting depends on the font and text just set.
  FitGadgetTextFont(g);
}

void ShowTeamFullName(CRequester* requester, int16_t gadget) {
  CGadget* g = findIn(requester, gadget);
  if (!g || !CurrentTeam) return;
  std::string name = std::string(CurrentTeam->GetCity()) + " " + CurrentTeam->GetNickname();
  g->setFont(kTeamNameFont);
  g->setString(name.c_str());
  // Long city and nickname: a smaller font rather than text past the box.
  FitGadgetTextFont(g);
}

int FormatGameLine(Schedule* schedule, Team* team, int week, int game, char* buffer, int offset) {
  // SelectGame must succeed first, as the side and flag calls below name no game and read the
  // selected one. On failure the offset comes back unchanged and nothing is appended.
  if (!schedule || !team || !schedule->SelectGame(week, game)) return offset;
  int side0 = (int8_t)schedule->GetGameSide(0, 0);
  // The opponent is whichever side is not this team.
  int opponentId = side0 == team->GetId() ? (int8_t)schedule->GetGameSide(0, 1) : side0;
  int unplayed = schedule->GetGameFlag(1);
  Team* opponent = CurrentLeague ? CurrentLeague->GetTeam(opponentId) : nullptr;
  const char* city = opponent ? opponent->GetCity() : "";
  char text[kRecordLineChars];
  if (unplayed) {
    std::snprintf(text, sizeof text, "vs. %s ", city);
    return append(buffer, offset, text);
  }
  // Points are counted for the team's week, not through the selected game. With 21 against 14 the
  // text becomes "beat City, 21 - 14 ".
  int pointsFor = schedule->CountWeekForTeam(3, team->GetId(), week);
  int pointsAgainst = schedule->CountWeekForTeam(4, team->GetId(), week);
  offset = append(buffer, offset, pointsFor > pointsAgainst ? "beat " : pointsFor < pointsAgainst ? "lost to " : "tied ");
  std::snprintf(text, sizeof text, "%s, %d - %d ", city, pointsFor, pointsAgainst);
  return append(buffer, offset, text);
}

int FormatWeekLine(Schedule* schedule, Team* team, int week, int game, char* buffer, int offset, const char* word) {
  char text[kRecordLineChars];
  if (game < 0) {
    std::snprintf(text, sizeof text, "No game %s week", word);
    return append(buffer, offset, text);
  }
  std::snprintf(text, sizeof text, "%s week ", word);
  // The same word serves both forms: "No game last week" and "Last week beat City, 21 - 14 ".
  text[0] = (char)std::toupper((unsigned char)text[0]);
  offset = append(buffer, offset, text);
  return FormatGameLine(schedule, team, week, game, buffer, offset);
}

void FormatTeamRecordLines(League* league, Team* team, char lines[3][kRecordLineChars]) {
  // All lines are emptied before anything can return, so unused ones stay blank and are left out
  // of the report.
  for (int i = 0; i < 3; ++i) lines[i][0] = 0;
  if (!league || !team) return;
  Schedule* schedule = league->GetSchedule();
  // Brings the standings up to date before the totals are read; without a schedule the team's
  // existing totals are shown.
  if (schedule) team->ComputeStandings(*schedule);
  int wins = team->GetWins(), losses = team->GetLosses(), ties = team->GetTies();
  if (ties)
    std::snprintf(lines[0], kRecordLineChars, "%d win%s, %d loss%s, %d tie%s ", wins, wins == 1 ? "" : "s", losses,
                  losses == 1 ? "" : "es", ties, ties == 1 ? "" : "s");
  else
    std::snprintf(lines[0], kRecordLineChars, "%d win%s, %d loss%s ", wins, wins == 1 ? "" : "s", losses,
                  losses == 1 ? "" : "es");
  if (!schedule) return;
  int w = schedule->GetInfo(2, 0);
  // Any negative week becomes -1, for which this week has no game and the third line stays blank.
  if (w < 0) w = -1;
  int last = gameOf(schedule, team, w - 1), now = gameOf(schedule, team, w), next = gameOf(schedule, team, w + 1);
  // While this week's game is unplayed the lines show last week's result and the coming game. Once
  // it is played, or if the team has no game, they show this week and the next.
  bool unplayed = now >= 0 && schedule->SelectGame(w, now) && schedule->GetGameFlag(1) != 0;
  if (unplayed) {
    FormatWeekLine(schedule, team, w - 1, last, lines[1], 0, "last");
    FormatWeekLine(schedule, team, w, now, lines[2], 0, "this");
  } else {
    FormatWeekLine(schedule, team, w, now, lines[1], 0, "this");
    if (w != -1) FormatWeekLine(schedule, team, w + 1, next, lines[2], 0, "next");
  }
}

void ShowTeamRecordLines(CRequester* requester, int16_t gadget) {
  CGadget* g = findIn(requester, gadget);
  auto* list = dynamic_cast<CListGadget*>(g);
  // Cleared before the lines are rewritten, since its items point into them.
  if (list) list->Reset();
  FormatTeamRecordLines(CurrentLeague, CurrentTeam, recordLines);
  if (list) {
    list->setGetFunc(recordLineText);
    for (auto& line : recordLines) list->Add(line);
  }
  // The report gets the lines even if the list gadget is missing.
  for (auto& line : recordLines)
    if (line[0]) AddOpenReportLine(line);
}

void EnableForHumanTeam(CRequester* requester, const int16_t* gadgets) {
  bool human = CurrentTeam && CurrentTeam->GetControl() != 0;
  CRequester* head = GetHeadRequester();
  for (const int16_t* n = gadgets; *n != -1; ++n) {
    CGadget* g = requester ? requester->findAnyGadget(*n) : nullptr;
    // Gadgets not found in the given requester are looked for in the head requester, so one list
    // can name both kinds. With no current team everything named is disabled.
    if (!g && head) g = head->findAnyGadget(*n);
    if (g) g->Enable(human ? 1 : 0, 0);
  }
}

bool IsComputerTeam() { return CurrentTeam && CurrentTeam->GetControl() == 0; }

void RedrawGadget(CGadget* gadget) {
  if (!gadget) return;
  gadget->Draw(nullptr);
  RECT r;
  gadget->getWindowRect(&r);
  update(&r);
}

void EnsureDraftProfileAndRoster(League* league, Team* team) {
  // A locked roster is left entirely alone, and its draft profile with it.
  if (!league || !team || team->GetRosterLocked()) return;
  // Room for eight characters and the terminator.
  char name[9];
  team->GetDraftProfile(name);
  if (name[0] == 0) {
    PickDefaultDraftProfileName(name);
    team->SetDraftProfile(name);
  }
  if (Roster* roster = league->LoadRoster(team)) roster->Rearrange(3);
  // Released before the league-wide completion runs, whether or not the load gave a roster.
  league->ReleaseRoster(team);
  league->CompleteCpuRosters();
}

void RememberLeagueLocation() {
  leagueFolder[0] = leagueFile[0] = 0;
  if (!CurrentLeague) return;
  // The text is copied, so the location stays usable after CurrentLeague changes. With no league
  // both strings are left empty.
  std::snprintf(leagueFolder, sizeof leagueFolder, "%s", CurrentLeague->GetPath());
  std::snprintf(leagueFile, sizeof leagueFile, "%s", CurrentLeague->GetFileName());
}

League* OpenLeagueCopy(int level) {
  // Gives null when the pool has no room, so callers must check; otherwise the new league is
  // theirs to delete.
  if (!League::PoolHasRoom()) return nullptr;
  return new League(leagueFolder, leagueFile, level);
}
