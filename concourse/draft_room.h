// The draft room: the college draft of a new season and the second draft
// of the pre-season (the common draft of a league's first year, the
// supplemental draft afterwards), walked pick by pick over the league's
// draft order, with the pick card and log, the pick clock, the draft order
// board with its pick swaps, and the pool lists.
#pragma once

#include <cstdint>
#include <string>

#include "io/lists.h"
#include "league/pools.h"
#include "win.h"

class CFXTimer;
class CListGadget;
class CRequester;
class DraftOrder;
class PlayerPool;
class Roster;
class RosPlayer;
class Team;
struct VOZ_CELL;

constexpr int kDraftRoomScreen = 250, kPickListsPopup = 251, kPoolScreen = 252, kPoolPopup = 253,
              kPickLogPopup = 254, kDraftClockPopup = 255, kPickCardPopup = 256, kPickFiltersPopup = 257,
              kPickListsReleasePopup = 258, kDraftRosterPopup = 259, kDraftBoardPopup = 270,
              kDraftBoardListsPopup = 271, kRosterFullNotice = 272, kPickSwapPopup = 273;

// 0 the college draft, 1 the second draft.
enum DraftKind : int16_t { kCollegeDraftKind = 0, kSecondDraftKind = 1 };

// Every team's plan for the 53 rounds of the common draft: {position code
// or -1 for any, criterion 1, criterion 2 (a rating 0-7, 9 none)} per round,
// for team numbers 1-31, in one arena.
class DraftProfileTable {
 public:
  static constexpr int kTeams = 32, kRounds = 53;
  static constexpr uint16_t kBytes = kTeams * kRounds * 3 * 4;
  DraftProfileTable();
  DraftProfileTable(const DraftProfileTable&) = delete;
  DraftProfileTable& operator=(const DraftProfileTable&) = delete;
  // The profiles of the league's teams 1, 2, ... (up to the first number
  // without a team) read from the folder; one that cannot be read has
  // every round at any position without criteria.
  void Build(const char* folder);
  // Team number 1-31, round 1-53; null outside them.
  const int32_t* GetRound(int team, int round) const;

 private:
  BlockAlloc arena_;
  int32_t* entries_;
};

// The 15-entry weight table (four bytes per position, eight 4-bit weights,
// rating i in bits 4i-4i+3) of a common-draft round: all zero but the
// position's entry, where criterion 1 weighs 2 and criterion 2 two more.
void DraftRoundWeights(int32_t position, int32_t criterion1, int32_t criterion2, uint8_t table[60]);

struct DraftRoomState {
  uint8_t entryStage = 0;
  uint8_t common = 0;
  int16_t kind = kCollegeDraftKind;
  DraftOrder* order = nullptr;
  DraftProfileTable* profiles = nullptr;
  PlayerPool* college = nullptr;
  PlayerPool* agents = nullptr;
  GenList<RosPlayer>* shown = nullptr;
  int32_t section = 0;
  Team* team = nullptr;
  Roster* roster = nullptr;
  RosPlayer* selected = nullptr;
  bool mustRelease = false;
  bool autoDraft = false;
  uintptr_t clockTimer = 0;
  bool clockBusy = false;
  // The pick log: lines of list 9 in buffers 0-14, of list 10 in 15-29.
  int32_t logRound = 0;
  int16_t logLines[2] = {0, 0};
  char lines[30][100] = {};
  // The open popups, and the topmost of them.
  CRequester* board = nullptr;
  CRequester* boardLists = nullptr;
  CRequester* card = nullptr;
  CRequester* log = nullptr;
  CRequester* clock = nullptr;
  CRequester* filters = nullptr;
  CRequester* pickList = nullptr;
  CRequester* rosterPopup = nullptr;
  CRequester* notice = nullptr;
  CRequester* swap = nullptr;
  CRequester* poolPopup = nullptr;
  CRequester* topmost = nullptr;
  CFXTimer* effects = nullptr;
  // The board: the centres of its two popups, the picks of a round, and
  // the swap's clicks (list 4 or 5, or 0 for none).
  POINT boardCentre[2] = {};
  int16_t picksPerRound = 0;
  int16_t swapFirst = 0, swapSecond = 0;
  int32_t swapFirstIndex = -1, swapSecondIndex = -1;
  // The roster popup's list (the room deletes the last one).
  GenList<RosPlayer>* rosterList = nullptr;
};

// The room's state while it is open (null otherwise).
DraftRoomState* DraftRoomData();

// Titles of gadget 24.
constexpr const char kCollegeDraftTitle[] = "%s - College Draft";
constexpr const char kCommonDraftTitle[] = "%s - Common Draft";
constexpr const char kSupplementalDraftTitle[] = "%s - Supplemental Draft";
constexpr const char kPickLogLine[] = "%s calls %s %s %s";

// DraftRoom and LeaveDraftRoom are declared with the screens (screens.h).
void RefreshDraftTurn();
void PreparePick();
bool ChooseComputerPick(bool humanTurn);
bool MakePick();
void SignPick();
void TransferPick(RosPlayer* slot);
void LogPick();
void StartDraftClock();
void StopDraftClock();
void DraftClockTick(HWND, UINT, uintptr_t, DWORD);
void DraftClockHandler(int16_t gadget);
void OpenPickCard();
void PickCardHandler(int16_t gadget);
void DraftRoomHandler(int16_t gadget);
void ShowRosterFullNotice();
void RosterFullNoticeHandler(int16_t gadget);
RosPlayer* NthListPlayer(int n);
// The card's texts and the player card of the selected player.
void ShowDraftPick();
// Whether the draft goes on at the order's current round.
bool DraftGoesOn();

// The pool lists: the scouting screen, the pick lists and the roster list.
// A player's line: position, last and first name in columns 0-17, then
// years and the eight ratings in the rating boxes' order, three columns
// each, and three spaces: 48 characters.
constexpr int kDraftLineLength = 48;
const char* FormatDraftPlayerLine(RosPlayer* player);
// The rating each rating box weighs, in box order.
extern const int kRatingBoxRatings[8];
// The section of a filter gadget of the pool screen or of the filter popup
// (-1 for none).
int PoolScreenSection(int gadget);
int PickFilterSection(int gadget);
void OpenDraftPoolScreen();
void DraftPoolHandler(int16_t gadget);
void OpenPickLists();
void PickListsHandler(int16_t gadget);
void FillDraftPoolList(bool fill, CRequester* requester, int gadget);
void ResortDraftPoolList(CRequester* requester, int gadget);
void ClearRatingBoxes(CRequester* requester, int first);
void ChooseDraftPlayer();
void FillDraftRosterList(CRequester* requester, int gadget);
void ReleaseDraftRosterPlayer();
// After-draw hook of the card popups: entries 230-245 from popup 253's
// background while it is open.
void ApplyCardPalette();
// The lists' popups shut, the card open with the chosen player.
void ReturnToPickCard();

// The round animation: "D01_00" to "D53_14" from the archive that gadget 26
// of the pick card names.
std::string RoundAnimationCellName(int round, int frame);
void LoadRoundAnimations();
void SaveAnimationBackground();
void DrawRoundAnimationFrame();
void StopRoundAnimationTimer();
void FreeRoundAnimations();
// The rectangle grown to hold the cell (the first cell sets it).
void AddCellToAnimationRect(RECT& rect, bool& any, const VOZ_CELL& cell);
// The cell's pixels inside the rectangle, colour 0 clear; false when it
// drew nothing.
bool DrawAnimationCell(VOZ_CELL* cell, const RECT& rect);
// What the tests look at: the next frame, the rectangle, the cells held.
int RoundAnimationFrame();
RECT RoundAnimationRect();
int RoundAnimationCells();

// The board and the swap.
void OpenDraftOrderBoard();
void CloseDraftOrderBoard();
void FillDraftOrderBoard();
void DraftOrderBoardHandler(int16_t gadget);
void ConfirmPickSwap();
void PickSwapHandler(int16_t gadget);
