/*
 * Builds each play from the two called plays and tears down the one before. SetupPlay releases the
 * old players, loads the plays, creates the new players and runs phase 0 of StartPlayPhase, which
 * finds the key players and lines everyone up; phase 1 starts the play at the snap. The sides own
 * the player objects, while g.play.players and the key pointers in g.lineUp only borrow them and
 * are cleared together with them. Steps reached through g.routines are optional and are skipped
 * when their pointer is not set.
 */
#include "play_setup.h"

#include <cstdlib>

#include "checks.h"
#include "fatigue.h"
#include "game_driver.h"
#include "play_result.h"
#include "scrimmage/base/field/geometry.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/random.h"

namespace sim {

namespace {

constexpr char kModule[] = "Play";
constexpr int16_t kPreSnapBehind = 270;
constexpr int kReactionUnits = 150;  // one tick of reaction delay per 150 units

// Indexed by the special kind, so the order of the rows is part of the data. The columns are the
// kind of play, the kind of kick, the play type flag, and whether it starts as a kick or a punt.
const SpecialKindRow kSpecialRows[kMaxSpecialKind + 1] = {
    {kFieldScrimmage, kKickoff, kPlayTypeRun, false, false},           // regular (set at the end)
    {kFieldGoal, kKickoff, kPlayTypePlaceKick, false, false},          // FGPAT
    {kFieldKick, kKickoff, kPlayTypeKickoff, true, false},             // Kickoff
    {kFieldPunt, kKickoff, kPlayTypePunt, false, true},                // Punt
    {kFieldKick, kKickOnside, kPlayTypeOnside, true, false},           // Onside kick
    {kFieldFakeGoal, kKickoff, kPlayTypeFakeKickRun, false, false},    // Fake fgpat run
    {kFieldFakeGoal, kKickoff, kPlayTypeFakeKickPass, false, false},   // Fake fgpat pass
    {kFieldFakePunt, kKickoff, kPlayTypeFakePuntRun, false, false},    // Fake punt run
    {kFieldFakePunt, kKickoff, kPlayTypeFakePuntPass, false, false},   // Fake punt pass
    {kFieldKick, kKickFree, kPlayTypeFreeKick, true, false},           // Free kick (the commentary's only)
    {kFieldKick, kKickSquib, kPlayTypeSquib, true, false},             // Squib kick
    {kFieldScrimmage, kKickoff, kPlayTypeRun, false, false},           // Run Clock
    {kFieldScrimmage, kKickoff, kPlayTypeRun, false, false},           // Kill Clock
};

// Visits nobody when the side is off the field, as the defence can be in practice, and skips empty
// slots.
template <typename F>
void ForTeamPlayers(GameDriver& g, int team, F f) {
  FieldTeam& side = g.sides[team & 1];
  if (!side.onField) return;
  for (PLAYER* p : side.players)
    if (p) f(*p);
}

// These pointers do not own their players. ReleasePlay must clear them, or they would point at
// deleted objects.
void ClearKeyPlayers(PlaySetupState& s) {
  s.snapper = s.snapTaker = s.kicker = s.snapTarget = s.ballPlayer = nullptr;
  s.handoffTarget = s.lastHandoffTarget = s.passTarget = s.checkOffReceiver = nullptr;
  s.kickReturner = s.scorer = s.tackler = s.tackled = nullptr;
  s.catchAttempter = s.landingReceiver = s.batter = s.contestingDefender = nullptr;
  s.preSnapFoul = s.motionMan = nullptr;
  s.notedKicker = nullptr;
}

// Players are added offence first, then defence, so a player's index in this list equals the
// moverSlot SetupPlay gives him.
void AddOnField(GameDriver& g, PLAYER* p) {
  SIM_CHECK(kModule, g.play.playerCount < kMaxFieldPlayers);
  g.play.players[g.play.playerCount++] = p;
}

void PlaceMarkers(GameDriver& g) {
  PlaySetupState& s = g.lineUp;
  s.markerCount = 0;
  // Adds one marker on each sideline at the given spot. Three calls at most make six markers.
  auto pair = [&](int16_t y, bool down = false) {
    for (int16_t x : {(int16_t)-kSideline, kSideline}) {
      s.markers[s.markerCount].x = x;
      s.markers[s.markerCount].y = y;
      s.markers[s.markerCount].downMarker = down;
      ++s.markerCount;
    }
  };
  pair(g.situation.seriesStart);
  pair(g.situation.ballSpot, true);
  const int16_t gain = g.situation.LineToGain();
  // Near the goal the line to gain can lie beyond the goal line, and then it gets no markers.
  if (std::abs(gain) <= kInsideGoalLines) pair(gain);
}

}  // namespace

const SpecialKindRow& SpecialKindTable(int specialKind) {
  SIM_CHECK(kModule, specialKind >= 0 && specialKind <= kMaxSpecialKind);
  return kSpecialRows[specialKind];
}

// Can be called at any time and repeatedly: setUp guards the deletion, and the rest only resets
// values.
void ReleasePlay(GameDriver& g) {
  g.stats.ClearPlayStats();
  PlaySetupState& s = g.lineUp;
  if (s.setUp) {
    for (FieldTeam& side : g.sides) {
      for (PLAYER*& p : side.players) {
        delete p;
        p = nullptr;
      }
      // The play is freed after its players, whose logic was attached to it.
      side.play.Free();
      side.onField = false;
      side.controlled = nullptr;
    }
  }
  g.play.playerCount = 0;
  for (PLAYER*& p : g.play.players) p = nullptr;
  g.ball.carrier = nullptr;
  ClearKeyPlayers(s);
  s.markerCount = 0;
  s.setUp = false;
}

void SetupPlay(GameDriver& g) {
  ReleasePlay(g);
  ReapplyGameSettings(g);
  PlaySetupState& s = g.lineUp;
  GameSituation& sit = g.situation;
  s.playKind = kFieldScrimmage;
  s.kickKind = kKickoff;
  s.events.cadenceStarted = false;
  s.events.preSnapPhase = false;
  s.events.throwAwaySlot = false;
  s.events.passWatch = true;
  s.events.fumblesPossible = true;
  s.events.carrierInMesh = false;
  ClearKeyPlayers(s);
  g.ball = BALL();
  g.kick.Clear();  // the kick meter's state lasts one play
  g.play.ballState = kBallCarried;
  g.play.live = false;
  g.play.gain = 0;
  // The play's tick count starts with the play and again at the snap:
  // what is left of the last play's never stalls this one.
  g.play.sinceSnap.Start(0);
  // The events' own reset draws the foul team of the play: first of all.
  if (g.routines.resetPlayEvents) g.routines.resetPlayEvents();

  // Set before the first player is created, so that ReleasePlay also frees a setup that stopped
  // half way.
  s.setUp = true;
  for (int t = 0; t < 2; ++t) {
    FieldTeam& side = g.sides[t];
    side.Reset();
    const PlayRef* called = g.personnel[t].calledPlay;
    // Only practice may leave a team without a play. That side gets no players, and onField stays
    // false for the later steps to test.
    if (!called) {
      SIM_CHECK(kModule, g.setup.Practice());
      continue;
    }
    side.onField = true;
    side.play.Load(*called);
    // The play's category must agree with possession. An offensive play for the team without the
    // ball, or the reverse, is a fatal error.
    const bool offencePlay = (side.play.Payload()[22] & kCategoryOffence) != 0;
    const bool hasBall = t == sit.offence;
    if (offencePlay != hasBall)
      SystemError("mismatch: play=%s side=%s", called->Name(), hasBall ? "offense" : "defense");
  }
  FieldTeam& off = g.sides[sit.offence];
  FieldTeam& def = g.sides[sit.defence];
  SIM_CHECK(kModule, off.onField);
  // The special kind sits above the low eight bits of the type: 0x0300 gives 3, the punt row.
  const int special = off.play.type >> 8;
  SIM_CHECK(kModule, special <= kMaxSpecialKind);
  const SpecialKindRow& row = kSpecialRows[special];
  s.playKind = row.playKind;
  s.kickKind = row.kickKind;
  s.playTypeFlag = row.playTypeFlag;
  s.kickPlay = row.kick;
  s.puntPlay = row.punt;
  // The play's special flags start clear but for the kick not yet kicked
  // (the kick bit) and the punt not yet made (the punt bit).
  PlayState& ps = g.play;
  ps.kickUnderWay = ps.returnerSetUp = ps.touchbackRule = ps.fairCatchSignalled = ps.fairCatchChecked = false;
  ps.turnover = ps.kickCatchProtection = ps.randomSnapCount = false;
  ps.kickoffNotKicked = row.kick;
  ps.puntNotKicked = row.punt;

  for (int i = 0; i < kOnField; ++i) {
    OPLAYER* p = new OPLAYER(g);
    off.players[i] = p;
    p->moverSlot = (uint8_t)i;
    // The logic is attached first, so that InitFromSlot finds the player's record in the loaded
    // play.
    p->logic.Attach(off.play, i);
    p->InitFromSlot(i);
    AddOnField(g, p);
  }
  if (def.onField) {
    for (int i = 0; i < kOnField; ++i) {
      DPLAYER* p = new DPLAYER(g);
      def.players[i] = p;
      p->moverSlot = (uint8_t)(kOnField + i);
      p->logic.Attach(def.play, i);
      p->InitFromSlot(i);
      AddOnField(g, p);
    }
  }
  if (s.playKind != kFieldKick) PlaceMarkers(g);

  ApplyFieldCondition(g);
  // Lining up needs all the players in place, and it sets the snapper, the snap taker and the
  // kicker that the placing of the ball below relies on.
  StartPlayPhase(g, 0);
  // The delay comes from the presentation's own generator, so it takes no draw from
  // SimulationRandom.
  s.crowdTimer.Start((uint16_t)(10 + PresentationRandom.Random(300)));
  // Overrides the default set at the start of the setup: no fumbles on a try or when the clock is
  // being killed.
  if (sit.playKind == kPlayTry || g.call.killClock) s.events.fumblesPossible = false;

  // A snap taker means the play starts with a snap, and the ball begins with the snapper.
  // Otherwise it is a kick: the kicker holds the ball for a free kick, and for the others it
  // stands on the tee at the ball spot without a carrier.
  if (s.snapTaker) {
    SIM_CHECK(kModule, s.snapper != nullptr);
    g.ball.carrier = s.snapper;
    g.ball.x = s.snapper->x;
    g.ball.y = s.snapper->y;
  } else {
    SIM_CHECK(kModule, s.kicker != nullptr);
    if (s.kickKind == kKickFree) {
      g.ball.carrier = s.kicker;
      g.ball.x = s.kicker->x;
      g.ball.y = s.kicker->y;
    } else {
      g.ball.x = sit.ballX;
      g.ball.y = sit.ballSpot;
      g.ball.holdState = kHoldOnTee;
      if (g.routines.placeOnTee) g.routines.placeOnTee();
    }
  }

  g.presentation.SetUpCamera();
  if (g.routines.playByPlayLine) g.routines.playByPlayLine();
  g.stats.ClearPlayStats();
  for (TeamPersonnel& p : g.personnel)
    for (OnFieldRecord& r : p.records) {
      r.injuryMinutes = 0;
      r.yards = 0;
      r.runningQuarterback = 0;
    }
  g.pace.Snapshot();
  // Stays null when a player of another position kicks, and the announcement then has no kicker.
  if (s.kicker && (s.kicker->positionCode == (uint32_t)kCodeK || s.kicker->positionCode == (uint32_t)kCodeP))
    s.notedKicker = s.kicker;

  SnapAnnouncement snap;
  const int toGoal = kGoalLine - sit.ballSpot * sit.AttackSign();
  // Downs are stored from zero, and 512 is added once the ball is past midfield. Second down there
  // gives 1 + 1 + 512 = 514.
  snap.down = (int16_t)(sit.down + 1 + (toGoal < kGoalLine ? 512 : 0));
  snap.distance = sit.DistanceToGain();
  int yards = UnitsToYards(toGoal);
  // Turns the distance to the goal into a yard line of 50 or less: 70 yards to go is the 30.
  if (yards > 50) yards = 100 - yards;
  snap.yardLine = (int16_t)yards;
  snap.playKind = s.playTypeFlag;
  snap.snapTaker = s.snapTaker;
  snap.kicker = s.notedKicker;
  snap.offence = sit.offence;
  snap.tryAttempt = sit.playKind == kPlayTry;
  g.presentation.AnnounceSituation(snap);
}

// Looks ahead in each defender's logic for a blitz or a fake one and notes it in his flags before
// the line-up. The first such command found decides which of the two it is.
void MarkBlitzers(GameDriver& g) {
  static const uint8_t kBlitz[] = {kLogicBlitz, kLogicFakeBlitz};
  ForTeamPlayers(g, g.situation.defence, [](PLAYER& player) {
    DPLAYER& p = static_cast<DPLAYER&>(player);
    p.defenceFlags &= (uint8_t)~kDefDelayedStance;
    // Searching with a copy leaves the player's own place in his logic unmoved.
    LogicCursor look = p.logic;
    look.OpenChain(1);
    const uint8_t* c = look.FindCommand(kBlitz, 2);
    if (!c) return;
    p.defenceFlags |= kDefDelayedStance;
    if (LogicCursor::Code(c) == kLogicFakeBlitz)
      p.defenceFlags |= kDefFakeBlitz;
    else
      p.defenceFlags &= (uint8_t)~kDefFakeBlitz;
  });
}

// Returns null when nobody has the role or the team is off the field, so callers check the result.
// Two players with the same role in one play trip the check.
PLAYER* FindRolePlayer(GameDriver& g, int team, uint8_t role) {
  PLAYER* found = nullptr;
  ForTeamPlayers(g, team, [&](PLAYER& p) {
    if (!(p.logic.RecordRoles() & role)) return;
    SIM_CHECK(kModule, found == nullptr);
    found = &p;
  });
  return found;
}

bool OnTheLine(GameDriver& g, const PLAYER& p) { return std::abs(p.y - g.situation.ballSpot) < kOnTheLine; }

// Finds the ends of the offensive line and the snapper's nearest neighbour on each side, then
// gives each lineman his passBlockKind. It reads positions, so it has to run after LineUp and the
// offence's formation fix-up.
void MeasureLine(GameDriver& g) {
  PlaySetupState& s = g.lineUp;
  const int16_t ballX = g.situation.ballX;
  // Starting both ends at the ball keeps the ball inside the box even if no lineman is found. With
  // the ball at 0 and linemen from -60 to 60, the box runs from -60 to 60 plus the margin on each
  // side.
  int16_t left = ballX, right = ballX;
  PLAYER* nearest[2] = {};  // left of the ball, at or right of it
  ForTeamPlayers(g, g.situation.offence, [&](PLAYER& player) {
    OPLAYER& p = static_cast<OPLAYER&>(player);
    p.passBlockKind = 2;
    if (p.Skill() || !OnTheLine(g, p)) return;
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    if (&p == s.snapper) return;
    // A lineman level with the ball counts as right of it. Of two equally near on one side, the
    // first one visited is kept.
    const int side = p.x >= ballX ? 1 : 0;
    if (!nearest[side] || std::abs(p.x - ballX) < std::abs(nearest[side]->x - ballX)) nearest[side] = &p;
  });
  ForTeamPlayers(g, g.situation.offence, [&](PLAYER& player) {
    OPLAYER& p = static_cast<OPLAYER&>(player);
    if (p.Skill() || !OnTheLine(g, p)) return;
    // On a play without a snapper each lineman on the line gets kind 0. With one, he has 0, his
    // two neighbours 1, and the others keep the 2 from the first pass.
    if (!s.snapper || &p == s.snapper)
      p.passBlockKind = 0;
    else if (&p == nearest[0] || &p == nearest[1])
      p.passBlockKind = 1;
  });
  s.boxLeft = (int16_t)(left - kTackleBoxMargin);
  s.boxRight = (int16_t)(right + kTackleBoxMargin);
}

// A player exactly on either edge is still inside.
bool OutsideTackleBox(GameDriver& g, int16_t x) { return x < g.lineUp.boxLeft || x > g.lineUp.boxRight; }

// Phase 0 lines the teams up and is run by SetupPlay; phase 1 is the snap. Phase 1 relies on the
// player list and roles that phase 0 worked with, so it cannot come first.
void StartPlayPhase(GameDriver& g, int phase) {
  SIM_CHECK(kModule, phase == 0 || phase == 1);
  PlaySetupState& s = g.lineUp;
  const int offence = g.situation.offence;
  if (phase == 1) {
    g.play.live = true;
    g.play.sinceSnap.Start(0);
    // The snapped play is the untimed down, if one was owed; the players'
    // status is brought up to date at the next play call.
    g.selectFlags.statusUpdatePending = true;
    g.selectFlags.untimedDown = false;
    g.presentation.MarkSnap();
    if (g.routines.runBlockPreparation) g.routines.runBlockPreparation();
    // The run-block hooks stand on either side of this loop: preparation before any player starts,
    // assignment after all have.
    for (int i = 0; i < g.play.playerCount; ++i) g.play.players[i]->StartPlay();
    if (g.routines.assignRunBlocks) g.routines.assignRunBlocks();
    if (g.routines.coverageBookkeeping) g.routines.coverageBookkeeping();
    return;
  }
  MarkBlitzers(g);
  if (s.playKind == kFieldKick) {
    s.kicker = FindRolePlayer(g, offence, kRoleKicker);
    SIM_CHECK(kModule, s.kicker != nullptr);
    s.ballPlayer = s.kicker;
    // A kick has no snap, and SetupPlay tells the two ways of placing the ball apart by the null
    // snap taker.
    s.snapper = s.snapTaker = nullptr;
  } else {
    s.snapper = FindRolePlayer(g, offence, kRoleSnapper);
    s.snapTaker = FindRolePlayer(g, offence, kRoleSnapTaker);
    SIM_CHECK(kModule, s.snapper && s.snapTaker);
    if (s.playKind == kFieldGoal || s.playKind == kFieldFakeGoal) {
      s.kicker = FindRolePlayer(g, offence, kRoleKicker);
      SIM_CHECK(kModule, s.kicker != nullptr);
    }
    s.ballPlayer = s.snapper;
  }
  for (int i = 0; i < g.play.playerCount; ++i) g.play.players[i]->LineUp();
  if (s.snapTaker && g.routines.snapPreparation) g.routines.snapPreparation();
  if (g.routines.formationFixUp) g.routines.formationFixUp(offence);
  MeasureLine(g);
  if (g.routines.rankDefenders) g.routines.rankDefenders();
  if (g.routines.coverageStart) g.routines.coverageStart();
  if (g.sides[g.situation.defence].onField && g.routines.formationFixUp) g.routines.formationFixUp(g.situation.defence);
  // The false-start jumper and the pre-snap foul are picked here.
  if (g.routines.preSnapPenaltyChecks) g.routines.preSnapPenaltyChecks();
}

void PrepareSnap(GameDriver& g) {
  PlaySetupState& s = g.lineUp;
  s.preSnapX = g.situation.ballX;
  // The point lies behind the ball from the offence's view. With the ball at -900 and an attack
  // sign of 1 it is -1170; with a sign of -1 it is -630.
  s.preSnapY = (int16_t)(g.situation.ballSpot - kPreSnapBehind * g.situation.AttackSign());
  s.events.preSnapPhase = true;
  if (g.routines.startPreSnap)
    for (int t = 0; t < 2; ++t) g.routines.startPreSnap(t);
}

// One player without kOffReady makes this false. With no offence on the field it is true, as there
// is nobody to wait for.
bool AllOffenceSet(GameDriver& g) {
  bool all = true;
  ForTeamPlayers(g, g.situation.offence, [&](PLAYER& p) {
    if (!(static_cast<OPLAYER&>(p).offenceFlags & kOffReady)) all = false;
  });
  return all;
}

// Gives each player a delay that grows with his distance from the ball, its height included, and
// rules out fumbles from here on.
void UpdateReactionDelays(GameDriver& g) {
  for (int i = 0; i < g.play.playerCount; ++i) {
    PLAYER* p = g.play.players[i];
    const int32_t d = TsHypot3(p->x - g.ball.x, p->y - g.ball.y, g.ball.z);
    // The division drops the remainder, so a player at the ball waits 1 tick, one at 449 units 3
    // and one at 450 units 4.
    p->reactionDelay = (int16_t)(1 + d / kReactionUnits);
  }
  g.play.keepBallPending = false;
  g.lineUp.events.fumblesPossible = false;
}

void NotifyTeams(GameDriver& g, PLAYER* player) {
  if (!g.routines.notifyTeam) return;
  for (FieldTeam& side : g.sides) g.routines.notifyTeam(side, player);
}

// Only a quarterback's logic is searched, so a play on which another position throws does not
// count as a pass play.
bool IsPassPlay(GameDriver& g) {
  static const uint8_t kPasses[] = {kLogicPassToBox, kLogicTimedPass, kLogicPassCompanion, kLogicPass};
  bool pass = false;
  ForTeamPlayers(g, g.situation.offence, [&](PLAYER& p) {
    if (p.positionCode == (uint32_t)kCodeQB && p.logic.FindCommand(kPasses, 4)) pass = true;
  });
  return pass;
}

}  // namespace sim
