// The season office's state and steps, for the screens that open it and for
// its tests: the panel that is open, the step button a stage offers, and
// the step work on the human-run teams.
#pragma once

#include <cstdint>

#include "io/lists.h"

class Team;
class CRequester;

constexpr int kSeasonOfficeScreen = 833, kNewSeasonPanel = 834, kReplacementPanel = 835, kCollegeDraftPanel = 836,
              kSecondDraftPanel = 837, kCampNotice = 838, kTrainingPanel = 839, kWeekFilesPanel = 840,
              kOfficeLeagueTab = 841, kOfficeTeamTab = 842, kWritingNotice = 843, kHonoursPanel = 844,
              kNoResultsNotice = 845, kCampPanel = 846;

// -1 none; 0 new season, 1 injured-reserve list, 2 college draft, 3 second
// draft, 4 training camp done, 5 teams without a split, 6 week game files,
// 7 honours.
extern int32_t OfficePanelState;
// The step button of a stage in a league of the type (4-7 or 9).
int StageButton(int stage, int leagueType);
CRequester* OfficePanel();
// Makes the popup the office's panel and opens it as every panel opens.
void SpinOpenOfficePanel(CRequester* p);
GenList<Team>* OfficeTeamList();

// A run of seasons ("-ch" with a number): the office takes every step by
// itself and the week screen plays every week. A season of the run that
// has ended is counted off; the office opens for the next one, and when
// the run is over it stays there.
bool SeasonRunOn();
void CountOffRunSeason();

void SeasonOfficeHandler(int16_t gadget);
void RefreshStageButtons();
void CloseOfficePanel(int withEffect);
void LeaveSeasonOffice();
void BeginNewSeasonStep();
void FinishTrainingCamp();

// The injured-reserve step (panel 835) and the training step (panel 839).
void ShowReplacementList();
void ReturnInjuredReserve();
void ShowTrainingList();
void ApplyDefaultTraining();
constexpr const char kTrainingBadTitle[] = "Training.dat bad";
constexpr const char kTrainingBadText[] = "A line in Training.dat does not add up to 100";
constexpr const char kTrainingFileTitle[] = "Training.dat";

// The week's games played elsewhere (panel 840).
void OpenWeekFilesPanel();
void WeekFilesHandler(int16_t gadget);
void WriteWeekGameFiles();
void SetWeekGameType();
void CollectWeekResults();

// The team-tab rule of every team popup: the team [Overall] "DefaultTeam"
// names (default 1), or team 1 when the league has no such team.
void MakeDefaultTeamCurrent();

// The honours panel (844) and what it holds.
void OpenHonoursPanel();
void FreeHonoursLines();
