// Routines the league and team screens share to turn league data into their
// gadgets' texts and numbers, and a few chores several of them start.
#pragma once

#include <string>

#include <cstdint>

#include "io/lists.h"

class League;
class RosPlayer;
class Team;
class Trade;

// "%s (%d-%d)", or "%s (%d-%d-%d)" with ties, into the screen's gadget.
void ShowTeamRecord(int16_t gadget, Team* team);

// Status texts: a constant text or a buffer of the routine's own that the
// next call overwrites.
const char* InjuryStatusText(int16_t injury, uint16_t rate);
const char* RosterStatusText(int32_t slotCode);
const char* ExperienceText(int32_t years);

// Copies the edited team into the current team; with edited set the league
// is no longer its original teams; the league is saved.
void StoreEditedTeam(Team* edited, int editedFlag);
uint16_t SwapBytes(uint16_t value);
// Puts the id into the first free or equal entry of a list of 12.
constexpr int kIdListSize = 12;
void AddUniqueId(uint16_t* list, uint16_t id);
// Proposed trades become rejected, every roster is filled from the pools,
// the league is saved.
void SettleTradesAndRosters();
// The quick-start set-up's league open with its schedule; a league that
// does not read is told, with the offer to put back the copy the program
// came with (false: no league, the caller goes back to the main menu).
bool EnsureQuickStartLeague();
// Tells that the league does not read and why; for the league the program
// came with, asks to put that copy back in its place. True when it was.
bool OfferShippedLeague(const char* folder, const char* name, const std::string& why);
// The text of the box the first start shows when the quick start found a
// league it cannot read; empty when there is none.
std::string QuickStartProblemText();
// A screen drawn before long work: loaded, the busy pointer, one frame.
void ShowBusyScreen(int mode, int number);

// A player line: eleven gadgets from the first (position and depth, number,
// last name, then speed, acceleration, agility, strength, hands, endurance,
// intelligence, discipline).
constexpr int kPlayerLineGadgets = 11;
void ShowPlayerLine(Team* team, int16_t firstGadget, RosPlayer* player);
// The first gadgets of the three lines of each side of a trade.
extern const int16_t kTradeLineGadgets[2][3];
void ShowTradePlayerLines(Team* team0, RosPlayer* const players0[3], Team* team1, RosPlayer* const players1[3]);
void ShowTradeDetails(GenList<RosPlayer>* traded, Trade* trade);

// The list's element pointers in list order, from the module's screen
// arena (valid until the next call). A missing list or an arena too small
// stops the module.
void** ListToArray(zDList* list);
