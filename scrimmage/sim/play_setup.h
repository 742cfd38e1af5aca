// The play set-up: between the play call and the snap the called plays of
// both teams become 22 players on the field. Each team's called play is
// loaded, eleven OPLAYERs and (when the defence has a play) eleven DPLAYERs
// are made from its records and the personnel in its formation spots, the
// kind of play comes from the offence's special-teams kind, the snapper,
// the snap taker and the kicker are found, the markers placed, and the
// pre-snap phase started. After the play all of it is freed.
//
// The order of the draws of a set-up is fixed: the play events are reset
// first (the foul team's draw of every play), then the 22 constructors draw
// their pursuit kinds in slot order (offence, then defence), then each
// DPLAYER's line-up draws its stance delay in slot order, and the pre-snap
// foul picks (the false-start jumper, then the pre-snap foul) come last,
// with the other pre-snap penalty checks.
#pragma once

#include <cstdint>
#include <memory>

#include "scrimmage/base/field/display_object.h"
#include "scrimmage/base/frame/timers.h"

namespace sim {

class GameDriver;
class PLAYER;

// Kinds of play, from the offence's special-teams kind.
enum FieldPlayKind : int32_t {
  kFieldScrimmage = 0,  // also "Run Clock" and "Kill Clock"
  kFieldKick = 1,       // from a tee or by hand
  kFieldPunt = 2,
  kFieldGoal = 3,       // or an extra point
  kFieldFakeGoal = 4,
  kFieldFakePunt = 5,
};
enum KickKind : int32_t { kKickoff = 0, kKickOnside = 1, kKickSquib = 2, kKickFree = 3 };

// The flags of the events of a play that the set-up starts.
struct EventFlags {
  bool cadenceStarted = false;   // the players have set
  bool preSnapPhase = false;     // the prepared play's pre-snap phase
  bool throwAwaySlot = false;    // a person's check-off selected the throw-away
  bool passWatch = false;        // a forward pass is still possible
  bool fumblesPossible = false;  // catches of snaps, pitches and interceptions need it
  bool carrierInMesh = false;    // the carrier turns and accelerates by the field's bases
};

// One of the six markers at the series start, the ball and the line to
// gain.
class FieldMarker : public DISPLAY_OBJECT {
 public:
  FieldMarker() : DISPLAY_OBJECT(DisplayKind::Marker) {}
  int16_t x = 0;
  int16_t y = 0;
  bool downMarker = false;  // the pair at the ball shows the down
};
constexpr int kMarkers = 6;
// The line to gain lies within the goal lines when its size is at most this.
constexpr int16_t kInsideGoalLines = 4499;
// The tackle box is the line's extent widened by this on each side; a
// lineman stands on the line within 180 units of it.
constexpr int16_t kTackleBoxMargin = 210;
constexpr int16_t kOnTheLine = 180;

struct PlaySetupState {
  bool setUp = false;
  int32_t playKind = kFieldScrimmage;
  int32_t kickKind = kKickoff;
  int32_t playTypeFlag = 0;  // for the play result and the commentary
  bool kickPlay = false;     // the kick bit of the play's flags
  bool puntPlay = false;     // the punt bit
  EventFlags events;

  // The key players of the play.
  PLAYER* snapper = nullptr;
  PLAYER* snapTaker = nullptr;
  PLAYER* kicker = nullptr;
  PLAYER* snapTarget = nullptr;
  PLAYER* ballPlayer = nullptr;  // the one the ball is given to at the line-up
  PLAYER* handoffTarget = nullptr;
  PLAYER* lastHandoffTarget = nullptr;
  PLAYER* passTarget = nullptr;
  PLAYER* checkOffReceiver = nullptr;
  PLAYER* kickReturner = nullptr;
  PLAYER* scorer = nullptr;
  PLAYER* tackler = nullptr;
  PLAYER* tackled = nullptr;
  PLAYER* catchAttempter = nullptr;
  PLAYER* landingReceiver = nullptr;
  PLAYER* batter = nullptr;
  PLAYER* contestingDefender = nullptr;
  // The player a pre-snap foul names: at the snap he only blocks ahead.
  PLAYER* preSnapFoul = nullptr;
  // The one man in motion before the snap.
  PLAYER* motionMan = nullptr;
  // A kicker or punter noted for the commentary.
  const PLAYER* notedKicker = nullptr;

  // The pre-snap spot (the motion line), 3 yards behind the ball.
  int16_t preSnapX = 0;
  int16_t preSnapY = 0;
  // The line's ends widened by the margin: the tackle box, in field x.
  int16_t boxLeft = 0;
  int16_t boxRight = 0;

  FieldMarker markers[kMarkers];
  int markerCount = 0;
  // The crowd's next sound.
  GameTimer crowdTimer;
};

// The kind, kick kind, play-type flag and the kick and punt bits of a
// special-teams kind 0-12.
struct SpecialKindRow {
  int32_t playKind;
  int32_t kickKind;
  int32_t playTypeFlag;
  bool kick;
  bool punt;
};
const SpecialKindRow& SpecialKindTable(int specialKind);

void SetupPlay(GameDriver& g);
void ReleasePlay(GameDriver& g);
// 0: the line-up; 1: the snap. Any other phase is a broken invariant.
void StartPlayPhase(GameDriver& g, int phase);
void PrepareSnap(GameDriver& g);
bool AllOffenceSet(GameDriver& g);
// The one player of the team whose record carries the role bit, or null;
// two such players are a broken invariant.
PLAYER* FindRolePlayer(GameDriver& g, int team, uint8_t role);
// The ball arrived or changed hands unexpectedly: everybody re-plans after
// a delay by his distance to the ball, and the ball can no longer be
// fumbled on the play.
void UpdateReactionDelays(GameDriver& g);
// Tells both sides about a player.
void NotifyTeams(GameDriver& g, PLAYER* player);
// The offence's quarterback has a pass command in his open chain.
bool IsPassPlay(GameDriver& g);
void MarkBlitzers(GameDriver& g);
// Whether an offensive lineman stands on the line of scrimmage.
bool OnTheLine(GameDriver& g, const PLAYER& p);
// The tackle box and the linemen's pass-block kinds.
void MeasureLine(GameDriver& g);
// Outside the tackle box: left of its left limit or right of its right.
bool OutsideTackleBox(GameDriver& g, int16_t x);

}  // namespace sim
