// The trade calls of the team screens: a trade or signing run with the
// proposing team's roster locked, and a player handed to the free agents.
#pragma once

#include <cstdint>

class RosPlayer;
class Team;
class TeamNews;
class TradeOfferList;
template <class T>
class GenList;

// Takes the team of id a, or of id b when a is 0 (the free agents), locks
// its roster for the length of the league's transaction with the same
// arguments (ids: three each, 0 for none), restores the lock and returns
// the transaction's result.
int32_t SubmitTrade(int16_t a, const uint16_t idsA[3], int16_t b, const uint16_t idsB[3], int32_t mode);
// The player from the team to the free agents; the transaction's result.
int32_t ReleaseToFreeAgents(Team* team, RosPlayer* player);
// Every other team of the league in city order asked for offers for the
// players with the sections wanted back: a team that offers keeps its
// roster loaded and is added to offering, the others' rosters are let go.
// A locked roster still offers, without the roster's own check. The
// number of offering teams.
int16_t FindOffersFromOtherTeams(Team* own, TradeOfferList* offers, GenList<Team>* offering,
                                 RosPlayer* const players[3], const int32_t wanted[3]);
// The team's two lists of 12 ids offered in its proposed trades: what it
// gives as the proposing side into a, what it gives as the answering side
// into b; both emptied first.
void FillPendingTradeLists(TeamNews* news, uint16_t teamId, uint16_t* a, uint16_t* b);
