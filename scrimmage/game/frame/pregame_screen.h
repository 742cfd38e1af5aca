// The screen before the game (requester 700): the stadium, the weather, and
// both teams' names and records, shown for at least five seconds from the
// game's start, except in practice and the highlight viewer.
#pragma once

#include <cstdint>
#include <string>

namespace sim {
struct GameIn;
}

class CRequester;

constexpr int kPreGameScreen = 700;
constexpr uint32_t kPreGameScreenMs = 5000;

// The record text of a team: "%d-%d-%d" with ties, "%d-%d" without, "0-0"
// when wins is -1 (no record).
std::string RecordText(int wins, int losses, int ties);

// Loads and fills the screen; null when it is not shown (practice, the
// highlight viewer, or a requester file without it).
CRequester* ShowPreGameScreen(const sim::GameIn& in);
// Waits, sleeping, until ms have passed since start (GetTickCount); the
// window is shown and its messages stay queued meanwhile.
void WaitSince(uint32_t start, uint32_t ms);
