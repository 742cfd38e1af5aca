// The team screens' trade calls over the league's transaction routine.
#include "transfers.h"

#include <cstring>

#include "frontframe/display_routines.h"
#include "league/league.h"
#include "league/player.h"
#include "league/roster.h"
#include "league/team.h"
#include "league/team_news.h"
#include "league/trades.h"

int32_t SubmitTrade(int16_t a, const uint16_t idsA[3], int16_t b, const uint16_t idsB[3], int32_t mode) {
  if (!CurrentLeague) return 0;
  Team* team = CurrentLeague->GetTeam(a != 0 ? a : b);
  // The lock keeps the computer's own roster moves out of the trade; it
  // goes back to what it was whatever the trade's answer.
  const uint8_t locked = team ? team->GetRosterLocked() : 0;
  if (team) team->SetRosterLocked(1);
  const int32_t result = CurrentLeague->DoTrade(a, idsA, b, idsB, mode);
  if (team) team->SetRosterLocked(locked);
  return result;
}

int32_t ReleaseToFreeAgents(Team* team, RosPlayer* player) {
  if (!team || !player) return 0;
  const uint16_t nobody[3] = {0, 0, 0};
  const uint16_t released[3] = {player->GetId(), 0, 0};
  return SubmitTrade(0, nobody, team->GetId(), released, 0);
}

int16_t FindOffersFromOtherTeams(Team* own, TradeOfferList* offers, GenList<Team>* offering,
                                 RosPlayer* const players[3], const int32_t wanted[3]) {
  if (!CurrentLeague || !offers || !offering) return 0;
  GenList<Team> teams(0, 0);
  CurrentLeague->GetTeams(&teams);
  CurrentLeague->SortTeams(&teams, 0);
  // "Any" (no section wanted) asks for every section: the nine in three
  // rounds of three, since a roster takes at most three at a time. Taken
  // literally, an empty list of sections would find no offer at all.
  const bool any = wanted[0] < 0;
  const int32_t named[1][4] = {{wanted[0], wanted[1], wanted[2], -1}};
  const int32_t every[3][4] = {{0, 1, 2, -1}, {3, 4, 5, -1}, {6, 7, 8, -1}};
  const int32_t(*rounds)[4] = any ? every : named;
  const int roundCount = any ? 3 : 1;
  int16_t count = 0;
  if (teams.start() == kListOk) do {
      Team* t = teams.get();
      if (!t || t == own || (own && t->GetId() == own->GetId())) continue;
      Roster* roster = CurrentLeague->LoadRoster(t);
      int16_t made = 0;
      for (int k = 0; roster && k < roundCount; ++k)
        made = (int16_t)(made + roster->ProposeTrades(offers, rounds[k], players, t->GetRosterLocked() ? 0 : 1));
      if (made > 0) {
        offering->linkin(t);
        ++count;
      } else {
        CurrentLeague->ReleaseRoster(t);
      }
    } while (teams.fwd() == kListOk);
  return count;
}

void FillPendingTradeLists(TeamNews* news, uint16_t teamId, uint16_t* a, uint16_t* b) {
  if (a) std::memset(a, 0, kIdListSize * sizeof(uint16_t));
  if (b) std::memset(b, 0, kIdListSize * sizeof(uint16_t));
  for (int n = 0; news; ++n) {
    Trade* t = news->GetTrade(n);
    if (!t) break;
    if (t->Get(0, kTradeStateField) != kTradeProposed) continue;
    for (int side = 0; side < 2; ++side) {
      if (t->Get(side, kTradeTeam) != teamId) continue;
      for (int k = kTradePlayer1; k <= kTradePlayer3; ++k)
        if (uint16_t id = (uint16_t)t->Get(side, k)) AddUniqueId(side == 0 ? a : b, id);
    }
  }
}
