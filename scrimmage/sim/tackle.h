// Contacts between opponents and the tackle: what a contact leads to (a
// block contact, a tackle attempt with its chance, a fumble, a hit on a
// passer or a receiver, a foul before the snap), the tackle animations,
// and the play's tackle record from which the end of the play takes the
// forward-progress spot, the tackle and sack statistics and the summary.
// Module "Tackle".
#pragma once

#include <cstdint>

#include "scrimmage/base/field/geometry.h"

namespace sim {

class GameDriver;
class PLAYER;


constexpr int32_t kEndingTackled = 6;

enum TackleResult : int { kTackleMissed = 0, kTackleMade = 1, kTackleFumble = 2 };

void ResetTackle(GameDriver& g);
// The movement step's contact between two opponents.
void Hit(PLAYER& a, PLAYER& b);
void TackleAttempt(PLAYER& tackler, PLAYER& carrier);
int TackleChance(PLAYER& tackler, PLAYER& carrier);
void TackleAnimation(PLAYER& tackler, PLAYER& victim);
void HitPasser(PLAYER& hitter, PLAYER& passer);
void HitReceiver(PLAYER& hitter, PLAYER& receiver);

// Ending 6: the play is over once the tackle is complete.
void EndTackle(GameDriver& g);
bool IsTackleComplete(const GameDriver& g);
// An out-of-bounds ball after the tackle: a spot at least as far forward.
void SetForwardProgressSpot(GameDriver& g, FieldPoint point);
// The tackled man on the spot, the spot, and the statistics.
FieldPoint TackleSpotAndStats(GameDriver& g);
// The summary sentence and the play result's players.
void TackleText(GameDriver& g);

void InstallTackle(GameDriver& g);

}  // namespace sim
