// Fatigue, injuries and rating adjustments: every player of the two 46-man
// rosters has an energy (0-3000, thirtieths of a percent) that plays spend
// and rest restores under a maximum that wears down over the game; hits can
// hurt a player for a number of game minutes (9999: out for the game); now
// and then a player runs hot or cold for a few plays. The ratings a player
// takes into a play are his base ratings scaled by his energy and moved by
// his streak. Also the field's movement bases and the sound options.
#pragma once

#include <cstdint>

#include "roster.h"

namespace sim {

class GameDriver;
class PLAYER;

struct FatiguePosition {
  int16_t recovery;
  int16_t fatigueScale;
  int16_t baseDivisor;
  int16_t divisors[6];  // by statistics flag 0x01 .. 0x20; 255: no cost
  int16_t floors[4];    // percent, quarters 1-4 (overtime uses the fourth)
  int16_t halfTimeRecovery;
};
extern const FatiguePosition kFatigueTable[kPositions];

// Injury tables: the selection weight by hit weight 1-5, and the duration
// table of (percent, minutes).
extern const int16_t kInjuryWeight[5];
struct InjuryDuration {
  int16_t percent;
  int16_t minutes;
};
extern const InjuryDuration kInjuryDurations[12];

constexpr int16_t kFreshEnergy = 3000;
constexpr int16_t kLeastEnergy = 30;
constexpr int16_t kOutForGame = 9999;

// The module's fatigue and injury values.
struct FatigueState {
  uint8_t heatFactor = 0;
  bool seriousInjury[3] = {};  // first half, second half, overtime
  struct Stash {
    int16_t energy = 0, maxEnergy = 0, tired = 0;
  } fatigueStash[2 * kRosterSlots];
  bool fatigueStashValid = false;
  int16_t injuryStash[2 * kRosterSlots] = {};
  bool injuryStashValid = false;
  bool crowdAllowed = false;
};

// The heat factor of a temperature: 0 up to 71 degrees, 8 to 84, 15 above.
uint8_t HeatFactor(int temperature);
// The half (0, 1) or overtime (2) of a quarter.
int HalfOf(int quarter);
// Injury minutes of a roll.
int16_t InjuryMinutesOfRoll(int16_t roll);
// The sentence of an injury of t minutes (ending with the sentence end).
const char* InjurySentence(int16_t minutes);

void InitFatigue(GameDriver& g, bool reset, bool fresh);
void InitInjuryTimes(GameDriver& g, bool reset, bool fresh);
// The between-plays update: the play's injuries into the rosters, fatigue,
// streaks and recent gainers.
void UpdatePlayerStatus(GameDriver& g);
void UpdateFatigue(GameDriver& g, int steps);
void HalfTimeRecovery(GameDriver& g);
void InjuryCheck(GameDriver& g);
int16_t RollInjuryMinutes(GameDriver& g, const PLAYER& player);
void RecordPlayInjuries(GameDriver& g, int team);
void UpdateInjuryTimes(GameDriver& g, int minutes);
void UpdateStreaks(GameDriver& g);
void UpdateGainers(GameDriver& g);

void ApplyFieldCondition(GameDriver& g);
void ApplySoundOptions(GameDriver& g);
void AllowCrowdSound(GameDriver& g);
void ReapplyGameSettings(GameDriver& g);

}  // namespace sim
