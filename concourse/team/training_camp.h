// The training camp screen (requester 540): how the current team's practice
// time is split, for each of eight position groups, over eight drills; the
// grid edited within its rows' 100 percent, the default split loaded, the
// split stored into the team and printed.
#pragma once

#include <cstdint>

constexpr int kTrainingCamp = 540, kTrainingGrid = 541, kTrainingLeagueJump = 542, kTrainingTeam = 543,
              kTrainingTeamList = 544, kTrainingLeaveQuestion = 546;
constexpr int kTrainingStore = 51, kTrainingDefaults = 52, kTrainingPrint = 24, kTrainingTeamName = 5,
              kTrainingLogo = 6;
constexpr int kTrainingCells = 64;
// The cell of row r and screen column c is kTrainingCellGadgets[8r + c];
// row r's total shows in gadget kTrainingTotalGadget + r.
extern const int16_t kTrainingCellGadgets[kTrainingCells];
constexpr int kTrainingTotalGadget = 48;

namespace trainingcamp {
void TrainingCampHandler(int16_t gadget);
void TrainingGridHandler(int16_t gadget);
void TrainingTeamHandler(int16_t gadget);
void TrainingLeagueJumpHandler(int16_t gadget);
void TrainingLeaveQuestionHandler(int16_t gadget);
}  // namespace trainingcamp

// The release routine of every cell: the cell kept within 0-100 and within
// what its row's other cells leave of 100; the row into the working copy.
void TrainingCellEdited(short gadget);
// The default split from the text file into the grid, number by number
// through the cell rule; a missing or short file changes nothing.
void LoadTrainingDefaults(const char* fileName);
// The working copy into the team, the league saved.
void StoreTrainingGrid();
// Whether the working copy differs from the team's; a row's total as shown.
bool TrainingGridChanged();
int TrainingRowTotal(int row);
// A working value by row and stored byte.
int TrainingWorkingValue(int row, int byte);
// The screen's effects and copies let go.
void CloseTrainingCamp();
