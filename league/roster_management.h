// The computer's work on a roster: the depth chart, placing players and
// making room for them, injured reserve, signing from the pools and whom to
// release, retirements, judging trades and choosing players to offer, and
// the need ranks that steer all of it. The operations are members of
// Roster (roster.h); what they ask of the league stands here.
#pragma once

#include <cstdint>

#include "io/lists.h"
#include "player.h"
#include "roster.h"

class Statistic;

// The league side of the computer's roster work: every release and signing
// goes through the league's transaction routine, with the free-agent side
// as team 0; the league makes pool players and the computer's trade offers.
class RosterLeague {
 public:
  // The transaction routine (modes 0 propose, 1 accept and execute, 2
  // reject, 3 withdraw); returns the mode after judging.
  virtual int32_t DoTrade(int16_t team0, const uint16_t ids0[3], int16_t team1, const uint16_t ids1[3],
                          int32_t mode) = 0;
  // A new free agent of the depth section's group, linked into the pool's
  // lists; null when none can be made.
  virtual RosPlayer* CreatePoolPlayer(int32_t section) = 0;
  virtual int32_t OfferComputerTrades(uint16_t teamId, RosPlayer* const offered[4], const int32_t sections[2]) = 0;
  // The hall-of-fame statistic that a retirement gives back is the
  // league's to free.
  virtual void FreeStatistic(Statistic* statistic) = 0;

 protected:
  ~RosterLeague() = default;
};

// The league whose rosters the computer works on: by default the league
// being worked on (WorkingLeague); tests put a stand-in here.
extern RosterLeague* CurrentRosterLeague;

// Caps of a group's players (depth section, reserves and inactive list)
// and retirement ages by depth section.
int16_t GroupCap(int section);
int16_t RetirementAge(int section);
// Need-rank category of rank n (-1 for none).
int NeedRankCategory(int n);
// (overall(b) - 2 years(b)) / (overall(a) - 2 years(a)) x 100, plain
// weights, cut toward zero.
int32_t TradeValueRatio(const RosPlayer* a, const RosPlayer* b);
