/*
 * Turns the results of a coin toss into the kicking and receiving teams and the two direction
 * flags, always as opposite pairs. The toss record links the halves: the unattended opening toss
 * stores its kicker there, and the second half reads it back as the receiver.
 */
#include "toss.h"

#include "game_driver.h"
#include "io/files.h"
#include "scrimmage/base/frame/random.h"

namespace sim {

namespace {

// The kicking team, the receiving team and the kicking team's direction
// flag.
void SetKicker(GameSituation& s, int kicker) {
  s.offence = kicker & 1;
  s.defence = 1 - (kicker & 1);
}

void SetGoals(GameSituation& s, int team, int defendsSouth) {
  s.Team(team).direction = defendsSouth ? 1 : 0;
  s.Team(1 - (team & 1)).direction = defendsSouth ? 0 : 1;
}

}  // namespace

void UnattendedCoinToss(GameDriver& game) {
  const int kicker = SimulationRandom.Random(2);
  SetKicker(game.situation, kicker);
  SetGoals(game.situation, kicker, 1);
  game.tossRecord = (int16_t)kicker;
}

void UnattendedSecondHalf(GameDriver& game) {
  const int receiver = game.tossRecord & 1;
  SetKicker(game.situation, 1 - receiver);
  // With record 0, team 0 kicked off from the south goal; now team 1 kicks and defends it, so the
  // teams have changed ends.
  SetGoals(game.situation, 1 - receiver, 1);
}

int TossCoin(RandomGenerator& simulation) { return simulation.Random(2); }

int TossWinner(int call, int coin) { return call != coin ? 1 : 0; }

int ComputerSecondAnswer(int choice, RandomGenerator& simulation) {
  if (choice == kTossReceive || choice == kTossKick) return simulation.Random(2);
  return 0;
}

// If team 0 chooses to receive and the answer is 1, team 1 kicks and defends south, leaving team 0
// the north goal.
void ApplyTossAnswers(GameSituation& s, int chooser, int choice, int otherAnswer) {
  chooser &= 1;
  const int other = 1 - chooser;
  switch (choice) {
    case kTossReceive:
    case kTossKick:
      SetKicker(s, choice == kTossKick ? chooser : other);
      // South: the other team defends the south goal.
      SetGoals(s, other, otherAnswer == 1);
      break;
    default:
      SetGoals(s, chooser, choice == kTossDefendSouth);
      SetKicker(s, otherAnswer == 1 ? other : chooser);
      break;
  }
}

bool SaveTossRecord(const GameDriver& game, AFILE& file) {
  const uint8_t bytes[2] = {(uint8_t)(game.tossRecord & 0xFF), (uint8_t)((uint16_t)game.tossRecord >> 8)};
  return file.write(bytes, 2) == 2;
}

bool LoadTossRecord(GameDriver& game, AFILE& file) {
  uint8_t bytes[2];
  if (file.read(bytes, 2) != 2) return false;
  const int16_t record = (int16_t)(bytes[0] | bytes[1] << 8);
  // Checked before the assignment, so a refused value leaves the current record alone.
  if (record != 0 && record != 1) return false;
  game.tossRecord = record;
  return true;
}

}  // namespace sim
