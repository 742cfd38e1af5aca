// What a player shows and what happens while a special sequence plays:
// the idle or running sequence that fits his state, and the end of falls,
// dives, tackles, blocks, spins and celebrations.
#pragma once

namespace sim {

class PLAYER;
class OPLAYER;
class DPLAYER;

// The sequence he plays is held on its last frame (or on a frame a rule
// holds it on).
bool SequenceHeld(const PLAYER& p);

void OffenceChooseAnimation(OPLAYER& p);
void DefenceChooseAnimation(DPLAYER& p);
void RunSequence(PLAYER& p);
// An undefined sequence in a dispatch: "bad aseq = %s, player %s" and the
// fatal report.
[[noreturn]] void BadSequence(const PLAYER& p, const char* module);

}  // namespace sim
