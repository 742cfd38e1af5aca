// The draft room's art: the player card backgrounds ("Dback_b", one card
// per logo number in its club's colours with the club's emblem, and the
// generic card) and the round animation ("DRAFTANI": the round's number in
// large figures under a light that sweeps across, 15 frames a round).
#pragma once

#include <vector>

#include "emblem.h"
#include "teams.h"
#include "voz_writer.h"

namespace art {

namespace draftplan {
inline constexpr const char* kCardArchive = "Dback_b";
inline constexpr int kCards = 32, kGenericCard = 31;
inline constexpr int kCardWidth = 112, kCardHeight = 150;
// Card colours: the main colour, the second, the trim and a neutral ramp.
inline constexpr int kCardFirst = 182, kCardLast = 229;
inline constexpr int kMainFirst = 182, kSecondFirst = 198, kTrimFirst = 214, kNeutralFirst = 222;
inline constexpr const char* kAnimationArchive = "DRAFTANI";
inline constexpr int kRounds = 53, kFrames = 15;
// Above the pick card (requester 256 at 16, 166).
inline constexpr int kAnimationX = 16, kAnimationY = 90, kAnimationWidth = 300, kAnimationHeight = 72;
// The house gold (darkest first) and the floodlight glow of the draft
// room's background palette.
inline constexpr int kGoldFirst = 146, kGoldLast = 157, kGlowFirst = 164, kGlowLast = 173;
}  // namespace draftplan

// Cell n - 1 for logo number n (1-31), cell 31 the generic card.
std::vector<voz::Cell> DrawCardBackgrounds(const std::vector<TeamSource>& sources, const Fonts& fonts);
// "D01_00" to "D53_14".
std::vector<voz::Cell> DrawRoundAnimation(const Fonts& fonts);

}  // namespace art
