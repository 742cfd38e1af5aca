// The simulation's side of a game between two machines: each tick's
// exchange of the control words (or, coaching only, the words cleared and
// the ticks spaced), the camera heading each side is steered by, which
// sides play by the computer's rules, and the per-tick state hash two
// machines compare.
#pragma once

#include <cstdint>

#include "services.h"

namespace sim {

class GameDriver;

// Tells the user the connection is lost and leaves for the front end
// (exit code 0, module 1).
[[noreturn]] void EndForLostConnection(GameDriver& g);

// The tick's link step, after the controls are read: the other side's
// pause, then the control words through the lockstep or, without frame
// sync, both words cleared and at least 132 ms since the last such tick.
void LinkTickStep(GameDriver& g);
// One lockstep frame with the local side's word and its camera heading;
// the remote side's word (also its side input). A lost connection ends the
// game for the front end.
uint16_t SyncTickInput(GameDriver& g, TickInput& input);
constexpr uint32_t kUnsyncedTickMs = 132;

// The elapsed minutes both machines count by: in a two-player game the
// count of the machine whose team has the ball (SyncElapsed, repeated with
// the other side's pause served; a lost connection ends the game), else
// own.
int AgreedElapsedMinutes(GameDriver& g, int own);

// After a play of a two-player game, before the next call: the simulation
// generator reseeded with the link's seed, and the game clock the seconds
// of the machine whose team has the ball (SyncClocks, the other sending
// 999), repeated as AgreedElapsedMinutes is.
void AgreeAfterPlay(GameDriver& g);

// The byte heading a side's direction bits are turned by: in a two-player
// game the camera heading, rounded to an eighth of a turn, of the machine
// that steers the side (carried in the tick's frame); else this machine's
// camera.
uint8_t SteeringHeading(GameDriver& g, int team);

// Whether the side plays by the computer's rules, as the frame says who
// feeds it. A side of the other machine counts as that machine has it
// (SetRemoteSideOnComputer); without a link only the computer's side does.
bool ComputerSide(const GameDriver& g, int team);
void SetRemoteSideOnComputer(bool computer);

// The other machine's side has called its play in this call (its last
// lockstep frame said so); its ready bit comes only with the exchange.
bool RemoteSideHasCalled(const GameDriver& g, int team);

// The state of the tick as one number: the players' and the ball's
// positions, headings and states, the generator's draw count, the game
// tick counter, both clocks and the score.
uint64_t TickStateHash(const GameDriver& g);
// With RIDGEBACK_TICK_HASHES naming a file, one line per tick is appended
// to it: the tick counter, the hash and the quarter (so that a watcher
// knows where the game stands).
void WriteTickHash(const GameDriver& g);
constexpr const char* kTickHashVariable = "RIDGEBACK_TICK_HASHES";

}  // namespace sim
