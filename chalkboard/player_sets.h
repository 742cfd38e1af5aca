// Player sets: named choices of eleven roster players for one side, kept
// per team in "<league>.set" (one 920-byte record of 20 sets per team id),
// and the Sets and New Set / Edit Set dialogs that keep and apply them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win.h"

class Play;
class TeamPlayer;
class EditorRoster;

constexpr int kSetsPerTeam = 20;
constexpr int kSetPlaces = 11;
constexpr size_t kSetBytes = 46;
constexpr size_t kSetRecordBytes = kSetsPerTeam * kSetBytes;  // 920
constexpr int kSetFileTeams = 30;                              // a new file's records
constexpr uint16_t kNoSetPlayer = 0xFFFF;
constexpr int kSetNameChars = 19;

constexpr int kSetsDialog = 137, kSetsList = 1344, kSetsEdit = 1345, kSetsNew = 1346, kSetsDelete = 1347;
constexpr int kSetEditDialog = 138, kSetName = 1348, kSetPlacesList = 1349, kSetRosterList = 1350;
constexpr const char* kAddPlayerMessage = "Listbox Add Player Notification";

struct SubstitutionSet {
  int32_t side = -1;  // 1 offence, 0 defence, -1 free
  char name[20] = {};
  uint16_t ids[kSetPlaces] = {kNoSetPlayer, kNoSetPlayer, kNoSetPlayer, kNoSetPlayer, kNoSetPlayer, kNoSetPlayer,
                              kNoSetPlayer, kNoSetPlayer, kNoSetPlayer, kNoSetPlayer, kNoSetPlayer};
  bool Used() const { return side == 0 || side == 1; }
};

// ---- the file ----

// Team `team`'s record out of a whole file's bytes. An entry the bytes do
// not hold whole reads as free; so does one whose side is neither 0 nor 1.
// Used entries come first, in the order the file has them.
void ParseSetRecord(const uint8_t* bytes, size_t size, int team, SubstitutionSet out[kSetsPerTeam]);
void FormatSetRecord(const SubstitutionSet sets[kSetsPerTeam], uint8_t out[kSetRecordBytes]);
// The whole file with team's record replaced: whole entries of the old
// bytes kept, a cut entry and every gap up to the record made free.
std::string WithSetRecord(const std::string& old, int team, const SubstitutionSet sets[kSetsPerTeam]);
// The number of used entries.
int CountUsedSets(const SubstitutionSet sets[kSetsPerTeam]);

// "<league>.set" in the editor's start folder; empty when the hand-off's
// league name is not a plain file name.
std::string SetFilePath();
// Reads the team's record; a missing file is created with 30 free records
// first. False when the file could be neither read nor made (20 free sets).
bool ReadTeamSets(const std::string& path, int team, SubstitutionSet out[kSetsPerTeam]);
// Rewrites the file whole through a temporary name; false (the file as it
// was) when it cannot be written.
bool WriteTeamSets(const std::string& path, int team, const SubstitutionSet sets[kSetsPerTeam]);

// ---- the place templates of a set ----

enum class PlaceKind { Quarterback, Lineman, BackOrReceiver, DefensiveLine, Anyone };
PlaceKind SetPlaceKind(bool offence, int place);
const char* SetPlaceLabel(bool offence, int place);
bool PlaceAccepts(PlaceKind kind, int32_t positionCode);
// The roster players a set of the side may hold: codes 16-129 for the
// offence, above 130 for the defence.
bool SetSideHolds(bool offence, int32_t positionCode);

// The roster's player with that id; null when he is not on it.
TeamPlayer* RosterPlayerById(EditorRoster& roster, uint16_t id);
// A change between a defensive lineman and a linebacker or defensive back
// that erases a player's logic (from a lineman only outside special teams).
bool SubstitutionErasesLogic(const Play& play, int32_t fromCode, int32_t toCode);

// ---- the dialogs ----

// The sets in memory while the Sets dialog is open, the file they came
// from and the team.
struct SetsState {
  SubstitutionSet sets[kSetsPerTeam];
  int count = 0;      // used entries, both sides
  int selected = -1;  // entry of the chosen row
  bool offence = true;
  std::string path;
  int team = 0;
};
extern SetsState Sets;

// Puts the set's players into the play's places (asking once when logic
// would be erased); false when the user said Cancel. A place whose player
// left the roster keeps its own (another of his position when the set
// puts that one elsewhere). *chosen gets the player of the selected place.
bool ApplySet(Play& play, const SubstitutionSet& set, int selectedPlace, TeamPlayer** chosen);

INT_PTR SetsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR SetEditDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Dialog 137 over the substitution dialog for the selected place of
// play; 1 after OK, with *chosen the set's player of that place.
int RunSetsDialog(HWND owner, Play* play, int place, TeamPlayer** chosen);
// Dialog 138 with entry n of Sets; 1 when it was saved.
int RunSetEditDialog(HWND owner, int entry);
// The same with another procedure in front of the dialog's (tests).
int RunSetsDialogWith(HWND owner, Play* play, int place, TeamPlayer** chosen, DLGPROC proc);
int RunSetEditDialogWith(HWND owner, int entry, DLGPROC proc);
// The texts of a set's row, of a place's row and of a player's columns.
std::string SetListText(int entry, int column);
std::string PlayerColumnText(const TeamPlayer& player, int column);
// The player lists' click order: below 0 when a comes first.
int ComparePlayerColumn(const TeamPlayer& a, const TeamPlayer& b, int column);
// Gives a list view the eleven player columns.
void AddPlayerColumns(HWND list);
// A row whose columns' texts come by LVN_GETDISPINFO, with param.
void InsertCallbackRow(HWND list, int at, LPARAM param, int columns);
// LVM_SORTITEMS over rows whose params are roster players.
int ComparePlayerRows(LPARAM a, LPARAM b, LPARAM column);
// Answers an LVN_GETDISPINFO with text, kept alive in *keep.
void AnswerListText(LPARAM notify, std::string* keep, const std::string& text);
