// The record of one play: filled while the play runs, handed by value to
// the commentary at the end of the play. Its file form is 36 unsigned
// 32-bit fields (144 bytes); this is its memory form, in the same order,
// with real references where the fields hold players. Nothing writes it to
// a file. The commentary works on its copy: the simulation clears its own
// record when it sets up a play.
#pragma once

#include <cstdint>

namespace sim {

class PLAYER;
struct OnFieldRecord;

// Five values of one player: his on-field record's two identity bytes
// (which are the commentary's announcer team and player numbers), jersey
// number, position code and team (0 or 1).
struct PlayResultPlayer {
  int32_t identity1 = 0;
  int32_t identity2 = 0;
  int32_t jersey = 0;
  int32_t positionCode = 0;
  int32_t team = 0;
};

struct PlayResult {
  uint32_t runFlags = 0;      // 0: kRun...; 0 after any pass
  uint32_t detail = 0;        // 1: kDetail...
  uint32_t playType = 0;      // 2: kPlayType...
  int32_t yards = 0;          // 3: yards of the credited action (run, catch, return, field-goal distance);
                              //    for a sack the loss in field units, a positive value
  int32_t spot = 0;           // 4: spot or yard-line number of the play's end (the carrier's advance
                              //    past the line in units, recovery spot, downed or out-of-bounds yard line)
  int32_t kickYards = 0;      // 5: gross punt or kick distance; after a punt into the end zone, net + 20
  int32_t returnYards = 0;    // 6: yards of a fumble return or blocked-kick return
  uint32_t result = 0;        // 7: kResult...
  uint32_t penaltyFlags = 0;  // 8: kPenalty...
  uint32_t penaltyTeam = 0;   // 9: during the play the fumble detail (kFumble...), at a penalty call the team
  int32_t penaltyDistance = 0;              // 10: spot of foul (y) or enforced distance in units
  const OnFieldRecord* penaltyPlayer = nullptr;  // 11: the offending player's on-field record
  const PLAYER* player1 = nullptr;  // 12: ball player: passer, kicker, punter, quarterback carrier, giver
  const PLAYER* player2 = nullptr;  // 13: receiver or runner
  const PLAYER* player3 = nullptr;  // 14: defender, returner or recoverer
  uint32_t commentaryUse = 0;       // 15: cleared by the commentary
  PlayResultPlayer playerA;         // 16-20
  PlayResultPlayer playerB;         // 21-25
  PlayResultPlayer playerC;         // 26-30
  uint32_t reserved[5] = {};        // 31-35: never written by the simulation
};

// Run flags (field 0).
constexpr uint32_t kRunFumble = 0x20;
constexpr uint32_t kRunPitch = 0x400;    // a pitch or a credited run
constexpr uint32_t kRunHandoff = 0x800;  // a handoff or a fumbled snap

// Detail (field 1).
constexpr uint32_t kDetailCompletion = 0x01;  // the carrier was brought down with the ball
constexpr uint32_t kDetailIncomplete = 0x02;
constexpr uint32_t kDetailSack = 0x04;        // set by the tackle's summary
constexpr uint32_t kDetailInterception = 0x08;
constexpr uint32_t kDetailFumbleAway = 0x10;  // a fumble away from the snap
constexpr uint32_t kDetailShortCatch = 0x200;   // under 7 yards
constexpr uint32_t kDetailMediumCatch = 0x400;  // 7 to 20 yards
constexpr uint32_t kDetailLongCatch = 0x800;    // 21 yards or more
constexpr uint32_t kDetailKnockedDown = 0x1000;

// Play type (field 2); the play set-up stores the called play's bit here
// before the snap.
constexpr uint32_t kPlayTypeRun = 0x01;
constexpr uint32_t kPlayTypePass = 0x02;
constexpr uint32_t kPlayTypePunt = 0x80;
constexpr uint32_t kPlayTypeKickoff = 0x100;
constexpr uint32_t kPlayTypePlaceKick = 0x200;  // field goal or extra point
constexpr uint32_t kPlayTypeTwoPoint = 0x400;
constexpr uint32_t kPlayTypeSquib = 0x800;
constexpr uint32_t kPlayTypeOnside = 0x1000;
constexpr uint32_t kPlayTypeFreeKick = 0x2000;
constexpr uint32_t kPlayTypeFakePuntRun = 0x8000;
constexpr uint32_t kPlayTypeFakePuntPass = 0x10000;
constexpr uint32_t kPlayTypeFakeKickRun = 0x20000;
constexpr uint32_t kPlayTypeFakeKickPass = 0x40000;
constexpr uint32_t kPlayTypeKillClock = 0x80000;

// Result (field 7).
constexpr uint32_t kResultTouchdown = 0x01;
constexpr uint32_t kResultFirstDown = 0x02;
constexpr uint32_t kResultSafety = 0x04;
constexpr uint32_t kResultKickFumble = 0x08;  // a fumble on a kick play
constexpr uint32_t kResultOutOfBounds = 0x10;
constexpr uint32_t kResultTouchback = 0x40;
constexpr uint32_t kResultPuntBlocked = 0x80;  // or recovered after a block
constexpr uint32_t kResultKickBlocked = 0x100;
constexpr uint32_t kResultTryGood = 0x200;
constexpr uint32_t kResultTryFailed = 0x400;
constexpr uint32_t kResultFieldGoalGood = 0x800;
constexpr uint32_t kResultFieldGoalMissed = 0x1000;
constexpr uint32_t kResultKickersRecovered = 0x2000;  // a kickoff recovered by the kicking team
constexpr uint32_t kResultOwnRecovery = 0x4000;       // by the fumbling or kicking team
constexpr uint32_t kResultOtherRecovery = 0x8000;     // by the other team
constexpr uint32_t kResultPuntTouched = 0x10000;      // first touched by the kicking team
constexpr uint32_t kResultFairCatch = 0x20000;
constexpr uint32_t kResultHalfEnds = 0x40000;  // the two-minute warning or the end of a half
constexpr uint32_t kResultOvertime = 0x80000;
constexpr uint32_t kResultTryKickBlocked = 0x100000;

// Penalty flags (field 8), written by the referee's call.
constexpr uint32_t kPenaltyCalled = 0x01;
constexpr uint32_t kPenaltyDefensiveHolding = 0x02;
constexpr uint32_t kPenaltyOffensiveHolding = 0x04;
constexpr uint32_t kPenaltyDelayOfGame = 0x08;
constexpr uint32_t kPenaltyIllegalFormation = 0x10;
constexpr uint32_t kPenaltyFalseStart = 0x20;
constexpr uint32_t kPenaltyIllegalMotion = 0x40;
constexpr uint32_t kPenaltyEncroachment = 0x80;
constexpr uint32_t kPenaltyOffsides = 0x100;
constexpr uint32_t kPenaltyFairCatchInterference = 0x200;
constexpr uint32_t kPenaltyIllegalBlock = 0x400;
constexpr uint32_t kPenaltyOffensiveInterference = 0x800;
constexpr uint32_t kPenaltyDefensiveInterference = 0x1000;
constexpr uint32_t kPenaltyIneligibleReceiver = 0x2000;
constexpr uint32_t kPenaltyPassBeyondLine = 0x4000;
constexpr uint32_t kPenaltyTwoForwardPasses = 0x8000;
constexpr uint32_t kPenaltyPassAfterCrossing = 0x10000;
constexpr uint32_t kPenaltyIntentionalGrounding = 0x20000;
constexpr uint32_t kPenaltyPersonalFoul = 0x40000;

// Fumble detail (field 9 during the play).
constexpr uint32_t kFumblePunter = 0x08;       // the punter fumbled on a kick play
constexpr uint32_t kFumbleOther = 0x10;        // another player fumbled on a kick play
constexpr uint32_t kFumbleQuarterback = 0x20;
constexpr uint32_t kFumbleOtherPlayer = 0x40;

}  // namespace sim
