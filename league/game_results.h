// Taking a played game's results in: the game read back from "game.org",
// its "GDO:" block from "game.out" (score, statistics, injuries), the
// rotation of the game files into backups, the suspended-game folders and
// the merge of a remote commissioner's week files.
#pragma once

#include <cstdint>
#include <string>

#include "handoff_layout.h"
#include "io/lists.h"

class League;
class Statfile;
class Team;

// The working files of a game in progress, in the order they are moved.
constexpr int kSuspendedFileCount = 8;
extern const char* const kSuspendedFiles[kSuspendedFileCount];
constexpr int kSuspendedFolderLimit = 128;

// One entry per suspended game: the visible summary, and behind its
// terminator a blank and the folder name.
class SuspendedList : public StringList {
 public:
  void AddEntry(const char* label, const char* roadCity, const char* homeCity, const char* folder);
  // A suspended game whose copy cannot be read: listed, marked, so that it
  // can be deleted; it cannot be resumed.
  void AddDamaged(const char* folder);
  bool IsDamaged(int index) const;
  const char* FolderName(int index) const;
};

// The result of game n of game.out into CurrentGame and the league: the
// number of periods played, 0 when there is no n-th block or it was
// refused as damaged (then nothing changed; ResultsError says why). Its
// statistics go into statistics when given; its injuries go into the
// league unless told not to (the intake takes the statistics and the
// league's part of a game in two steps).
int32_t ReadGameOut(int n, Statfile* statistics, int mode, bool withInjuries = true);
const std::string& ResultsError();
// Every result block of game.out as the intake would take it: the number
// of blocks it would refuse (damaged, or of a game that played no period),
// and in refused a line for each, naming the game.
int32_t CheckGameOut(std::string* refused);
int32_t CountGameOutBlocks();
int32_t RotateGameFiles(int check);
// 1 when the game files went into a new folder; 0 when no folder could be
// made (the files then stay where they are).
int32_t SuspendGame();
SuspendedList* ListSuspendedGames(const char* exhibitionLabel, const char* leagueLabel);
void DeleteSuspendedFolder(const char* folder);
int32_t MergeRemoteResults();
// What the intake shows as it goes: weekStarts when a week's statistics
// start afresh, eachGame for each game before its result is read.
struct ResultsHooks {
  void (*weekStarts)();
  void (*eachGame)(int n, Team* home, Team* road);
};
// Enters every game of "game.org" with its result from "game.out" into the
// current league; a game the league holds as played already is skipped
// whole, statistics and injuries included. The game files stay in place.
// A damaged result file stops it before anything is entered (told in a
// message box) and gives -1; else the number of results entered.
int32_t TakeInGameResults(const ResultsHooks* hooks);
void DeleteRemoteFiles();

// A game's injuries into the league: the players are looked up on the two
// teams; career-ending injuries go into the team news and the player file.
void ApplyInjuries(League* league, int count, const handoff::GdoInjury* list, int week, Team* home, Team* road);
