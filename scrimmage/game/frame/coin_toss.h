// The coin toss scene of an attended game: the coin flipped, turning and
// falling in a clip of the field's surface, the call of heads or tails, the
// result picture, and the two questions (receive, kick or a goal to
// defend; then the other team's answer), which a computer side answers by
// itself after 120 + random(120) ticks of the presentation generator. The
// rules (the coin, the winner, the effect of the answers, a computer's
// goal) are the simulation's (scrimmage/sim/toss.h).
#pragma once

namespace sim {
class GameDriver;
}

// The opening or overtime toss, and the second half's choice.
void AttendedCoinToss(sim::GameDriver& game);
void AttendedSecondHalf(sim::GameDriver& game);

// The pieces of the scene.
// Pointers shown, black, the surface's toss palette (entry 0 black).
void PrepareTossScreen(int surface);
// "flc\" + the surface's prefix + name + ".flc" (name "flip", "loop" or
// "fall"), centred at row 25.
void OpenTossClip(const char* name, int loops);
void CloseTossClip();
// The frame callback while the call is asked: the clip, the loop started
// when the flip ends.
int TossFrame();
// The choice box "ctdb2": 0 receive, 1 kick, 2 defend north, 3 defend
// south.
int TossQuestion(const char* title, const char* text, bool lowered);
// The other team's question after the chooser's answer, and its effect.
void TossAnswer(sim::GameDriver& game, int chooser, int choice, const char* text);

// Frames the toss clip has shown and whether its loop runs (tests).
int TossFramesShown();
bool TossLoopRunning();
// "Wind: %u MPH %s".
const char* TossWindText(const sim::GameDriver& game);
