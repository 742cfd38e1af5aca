// The football lint of the playbook: a shipped play must be one the action
// game runs without a flag and the play editor could have drawn. Checked on
// every formation and play, on its formation spots and again where its
// players stand at the snap (after shifts and motion):
// - offence, on every snapped play: at least 7 players on the line (within
//   the band the game takes for the line) besides the man taking the snap,
//   so at most 4 backs; a man in motion is a back;
// - passes go only to eligible receivers: the ends of the line, or players
//   off it, as the game marks them at the snap;
// - no two players closer than the editor lets a player be dragged to.
#pragma once

#include <string>
#include <vector>

#include "playbook_source.h"
#include "plays/play.h"

namespace playbook {

struct LintFault {
  std::string where;  // file:line of the fault
  std::string play;   // the play or formation it was found in
  std::string what;
};

// The game's line band: a player within this many field units of the line of
// scrimmage stands on the line.
constexpr int kLineBand = 180;
// Off the line and behind this depth a player in motion is always (the game
// sends him back to it before he runs).
constexpr int kMotionLine = 270;
// A snap taker nearer the line than this is put under the centre.
constexpr int kUnderCentre = 360;
constexpr int kUnderCentreDepth = 165;

// specialKind: the play's special kind (0 a regular play or a formation).
std::vector<LintFault> LintPlay(const Play& play, const Formation& formation, const PlayOrigins& origins, int specialKind,
                                const std::string& name);

}  // namespace playbook
