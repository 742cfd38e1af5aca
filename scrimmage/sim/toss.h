// The coin toss's rules: who kicks, who receives and which goal each team
// defends, at the opening toss, the second half and overtime. The scene of
// an attended toss is the frame's; it draws its coin and applies its
// answers through these, so the draws and the effects are the same in
// every game.
//
// Direction flags: 1 the team defends the south goal (and attacks toward
// +y), 0 the north goal.
#pragma once

#include <cstdint>

class AFILE;
class RandomGenerator;

namespace sim {

class GameDriver;
class GameSituation;

// An unattended toss: r = random(2) of the simulation generator kicks off
// and defends the south goal; the record becomes r.
void UnattendedCoinToss(GameDriver& game);
// An unattended second half: the team of the toss record receives, the
// other kicks and defends the south goal.
void UnattendedSecondHalf(GameDriver& game);

// The coin of an attended toss: 0 heads, 1 tails (one draw).
int TossCoin(RandomGenerator& simulation);
// The winner of a call (0 heads, 1 tails) against the coin: team 1 when
// they differ, else team 0; the toss record is 1 when team 0 won.
int TossWinner(int call, int coin);
inline int16_t TossRecordFor(int winner) { return winner == 0 ? 1 : 0; }
// The team that chooses at the second half (attended): the toss record's.
inline int SecondHalfChooser(int16_t tossRecord) { return tossRecord & 1; }

// The chooser's answers and the other team's.
enum TossChoice : int { kTossReceive = 0, kTossKick = 1, kTossDefendNorth = 2, kTossDefendSouth = 3 };
// The other team's answer after receive or kick: 0 North, 1 South; after
// a goal: 0 Receive, 1 Kick.
// A computer side's default for the other team's question: the goal is
// random(2) of the simulation generator, the kick question Receive (no
// draw).
int ComputerSecondAnswer(int choice, RandomGenerator& simulation);
// The effect of both answers on possession (the kicking team), defence
// (the receiving team) and both direction flags.
void ApplyTossAnswers(GameSituation& situation, int chooser, int choice, int otherAnswer);

// The toss record in the saved game (two bytes). Load refuses a short or
// damaged record (anything but 0 or 1) and keeps the record as it was.
bool SaveTossRecord(const GameDriver& game, AFILE& file);
bool LoadTossRecord(GameDriver& game, AFILE& file);

}  // namespace sim
