#include "field_tick.h"

#include "game_driver.h"
#include "movement.h"

namespace sim {

void TeamTick(FieldTeam& side) {
  if (!side.onField) return;
  GameDriver& g = *side.driver;
  // The offence follows the pass in the air with its nearest man.
  if (side.team == g.situation.offence && g.routines.landingReceiver) g.routines.landingReceiver();
  if (g.routines.sideControl) g.routines.sideControl(side);
  for (PLAYER* p : side.players) {
    if (!p) continue;
    p->ReactionTick();
    p->Think();
  }
}

void TeamMove(FieldTeam& side) {
  if (!side.onField) return;
  for (PLAYER* p : side.players)
    if (p) Move(*p);
}

void ClearBlockerCounts(GameDriver& g) {
  for (int i = 0; i < g.play.playerCount; ++i)
    if (PLAYER* p = g.play.players[i]) p->blockersAssigned = 0;
}

void MoveEverything(GameDriver& g) {
  if (!g.lineUp.setUp) return;
  ClearBlockerCounts(g);
  FieldTeam& defence = g.sides[g.situation.defence];
  FieldTeam& offence = g.sides[g.situation.offence];
  TeamTick(defence);
  TeamTick(offence);
  // The ball's step with its carrier comes after the thinking, its flight
  // after the movement.
  if (g.routines.carrierTick) g.routines.carrierTick();
  TeamMove(defence);
  TeamMove(offence);
  g.ball.Tick(g);
  if (g.routines.tickPenaltyChecks) g.routines.tickPenaltyChecks();
  if (g.routines.crowdTick) g.routines.crowdTick();
}

}  // namespace sim
