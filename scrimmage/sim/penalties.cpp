/*
 * Decides when a simulated play draws a foul, keeps the flag in g.penalty, and settles it against
 * the situation saved at the snap. ResetPenalties clears that state and picks the side whose
 * random fouls may come up; the hooks set by InstallPenalties then run the checks, which either
 * note a candidate or throw a flag through ThrowFlag. After the play, EnforcePenalty has
 * AssessPenalty work out distance, spot and default choice, asks through RefereeCall, and has
 * ApplyPenalty rewind to the snap and move the ball. PenaltyText depends on the distance
 * AssessPenalty stored, so that order matters.
 */
#include "penalties.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "checks.h"
#include "formation.h"
#include "game_driver.h"
#include "lockstep.h"
#include "movement.h"
#include "play_events.h"
#include "play_log.h"
#include "platform/win.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/random.h"
#include "scrimmage/base/frame/timers.h"
#include "summary.h"

namespace sim {

namespace {

constexpr char kModule[] = "Penalty";
// Bounds foul spots on both sides of midfield, and caps how far defensive interference can move
// the ball.
constexpr int16_t kSpotLimit = 4470;
constexpr int32_t kEndingWhistle = 2;
constexpr int16_t kChoiceTimeout = 316;
constexpr int16_t kSignalTicks = 120;

// Indexed by code minus kFoulDefensiveHolding, so the rows must stay in the order of the foul
// codes. The -1 yards of defensive interference is never used as a distance, because AssessPenalty
// measures that foul from its spot. A zero voice id is skipped.
constexpr PenaltyRow kPenalties[] = {
    {"Defensive holding", 5, kExtraFirstDown, 0x02, "Xholding.flc", {130, 118}},
    {"Delay of game", 5, kExtraReplay, 0x08, "Xdelay.flc", {119, 0}},
    {"Encroachment", 5, kExtraReplay, 0x80, "Xencroch.flc", {120, 0}},
    {"False start", 5, kExtraReplay, 0x20, "Xfalsest.flc", {121, 0}},
    {"Illegal formation", 5, kExtraReplay, 0x10, "Xprobe.flc", {131, 0}},
    {"Illegal motion", 5, kExtraReplay, 0x40, "Xilmotin.flc", {132, 0}},
    {"Offsides", 5, kExtraReplay, 0x100, "Xoffside.flc", {140, 0}},
    {"Offensive pass interference", 10, kExtraReplay, 0x800, "Xintrfer.flc", {135, 139}},
    {"Ineligible receiver downfield", 5, kExtraReplay, 0x2000, "Xinellig.flc", {133, 0}},
    {"Offensive holding", 10, kExtraReplay, 0x04, "Xholding.flc", {130, 139}},
    {"Fair catch interference", 15, kExtraFirstDown, 0x200, "Xintrfer.flc", {135, 0}},
    {"Forward pass beyond line", 5, kExtraLossOfDown, 0x4000, "Xillpass.flc", {0, 0}},
    {"More than one forward pass", 0, kExtraLossOfDown, 0x8000, "Xillpass.flc", {0, 0}},
    {"Defensive pass interference", -1, kExtraFirstDown, 0x1000, "Xintrfer.flc", {135, 118}},
    {"Intentional grounding", 10, kExtraLossOfDown, 0x20000, "Xground.flc", {128, 0}},
    {"Personal foul", 15, kExtraFirstDown, 0x40000, "Xpfoul.flc", {123, 0}},
    {"Forward pass after ball crossed line", 0, kExtraLossOfDown, 0x10000, "Xillpass.flc", {0, 0}},
    {"Illegal Block", 10, kExtraFirstDown, 0x400, "Xilhands.flc", {125, 0}},
};

// Indexed by code minus kSignalTouchdown. The null row has to stay, or the rows after it would no
// longer match their codes. Where a row has two voices, RefereeCall picks one at random.
constexpr SignalRow kSignals[] = {
    {"Touchdown", "Xfldgoal.flc", {147, 148}},
    {"Good", "Xfldgoal.flc", {127, 0}},
    {"No good", "Xnogood.flc", {138, 0}},
    {"Safety", "Xsafety.flc", {142, 0}},
    {"First down", "Xfrstlft.flc", {122, 0}},
    {nullptr, nullptr, {0, 0}},
    {"Time out", "Xtimeout.flc", {146, 0}},
    {"Two minute warning", "Xtimeout.flc", {0, 0}},
    {"End of quarter", "Xtimeout.flc", {0, 0}},
    {"End of game", "Xtimeout.flc", {0, 0}},
    {"End of half", "Xtimeout.flc", {0, 0}},
    {"End of regulation time", "Xtimeout.flc", {0, 0}},
};

// Downs count from zero, so down 0 is "First". DownText caps its index at 3 to stay inside the
// array.
constexpr const char* kDownNames[4] = {"First", "Second", "Third", "Fourth"};

// The clamp is done in int and narrowed afterwards, so a value too large for int16_t cannot wrap
// first.
int16_t ClampSpot(int v) { return (int16_t)std::clamp(v, -(int)kSpotLimit, (int)kSpotLimit); }

bool PenaltiesOn(const GameDriver& g) { return g.setup.Rule(kRulePenalties); }

// Toward a team's own goal: -1 when it attacks toward +y.
int TowardOwnGoal(const GameDriver& g, int team) { return g.situation.Team(team).direction ? -1 : 1; }

bool KickingPlay(const GameDriver& g) {
  return g.lineUp.playKind == kFieldKick || g.lineUp.playKind == kFieldPunt;
}

// The offence is taken from the snapshot passed in, so a turnover during the play does not swap
// the names of the two sides.
const char* SideText(const GameDriver& g, int team, const GameSituation& snap) {
  const bool offence = team == snap.offence;
  if (KickingPlay(g)) return offence ? "kicking team" : "receiving team";
  return offence ? "offense" : "defense";
}

bool Computer(const GameDriver& g, int team) { return ComputerSide(g, team); }

// The players of a side that is on the field.
int SidePlayers(GameDriver& g, int team, PLAYER** out) {
  // The array must have room for the whole side; callers pass kOnField entries. Empty slots are
  // skipped, so the result is packed, and a side that is off the field gives 0, which callers must
  // handle before they average.
  int n = 0;
  if (!g.sides[team & 1].onField) return 0;
  for (PLAYER* p : g.sides[team & 1].players)
    if (p) out[n++] = p;
  return n;
}

bool OnLine(const GameDriver& g, const PLAYER& p) { return NearLine(g, p.y); }

// Yards past the line of scrimmage in the player's attacking direction.
int PastLine(const GameDriver& g, const PLAYER& p) { return (p.y - g.situation.ballSpot) * p.ForwardSign(); }

void PlayWave(GameDriver& g, int id) {
  if (id > 0) g.presentation.PlaySound(id);
}

// Gives up after 3000 rounds of about 10 ms, roughly 30 seconds, so a sound that never reports
// done cannot hang the game. Messages are pumped meanwhile to keep the window responding.
void WaitForWave(GameDriver& g, int id) {
  for (int i = 0; i < 3000 && !g.presentation.SoundDone(id); ++i) {
    g.frame.PumpMessages();
    SleepUntil(GetTickCount() + 10);
  }
}

// The attribute lets the compiler check the arguments against the format. Text beyond 399
// characters is cut off.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char text[400];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// "%s and %s, on the %s %d" or "%s ball, on the %s %d" of the situation.
std::string Where(const GameDriver& g) {
  const GameSituation& s = g.situation;
  // Spots are measured from midfield, so the yard line is 50 less the distance from there. The
  // floor of 1 below keeps a ball at the goal line from reading as 0.
  int yards = 50 - (std::abs(s.ballSpot) + 45) / kUnitsPerYard;
  yards = std::max(yards, 1);
  // The half is the team's whose own goal lies on that side.
  const int half = s.ballSpot < 0 ? (s.Team(0).direction ? 0 : 1) : (s.Team(0).direction ? 1 : 0);
  return Format("on the %s %d", g.setup.team[half].name, yards);
}

std::string DownText(const GameDriver& g) {
  const GameSituation& s = g.situation;
  const std::string togo = s.GoalToGo() ? std::string("GOAL") : Format("%d", s.YardsToGo());
  return Format("%s and %s, ", kDownNames[std::min<int>(s.down, 3)], togo.c_str()) + Where(g);
}

std::string BallText(const GameDriver& g) {
  return Format("%s ball, ", g.setup.team[g.situation.offence & 1].name) + Where(g);
}

}  // namespace

const PenaltyRow& PenaltyTableRow(int32_t code) {
  SIM_CHECK(kModule, code >= kFoulDefensiveHolding && code <= kFoulIllegalBlock);
  return kPenalties[code - kFoulDefensiveHolding];
}

const SignalRow& SignalTableRow(int32_t code) {
  SIM_CHECK(kModule, code >= kSignalTouchdown && code <= kSignalEndOfRegulation && code != 518);
  return kSignals[code - kSignalTouchdown];
}

// Gives the full yardage or half the way to the fouling team's own goal line, whichever is less.
// With 600 units left the result is at most 300. From 61 units or less it is 0, so the ball stays
// where it is.
int16_t HalfTheDistance(const GameDriver& g, int team, int16_t spot, int yards) {
  const int fromMidfield = spot * TowardOwnGoal(g, team);
  if (fromMidfield >= kGoalLine - 61) return 0;
  return (int16_t)std::min(yards * kUnitsPerYard, (kGoalLine - fromMidfield) / 2);
}

void ResetPenalties(GameDriver& g) {
  PenaltyState& p = g.penalty;
  p = PenaltyState();
  // Percent chance, by down, that the offence is the side to foul: 65 on first down, 35 on third.
  // One side is chosen for the play, and both random pickers read it from foulTeam.
  static constexpr int kOffenceFouls[4] = {65, 50, 35, 60};
  const int chance = kOffenceFouls[std::min<int>(g.situation.down, 3)];
  p.foulTeam = SimulationRandom.Random(100) < chance ? g.situation.offence : g.situation.defence;
}

bool ThrowFlag(GameDriver& g, int32_t type, int team) {
  PenaltyState& p = g.penalty;
  // This comes before the test of the penalty rule, so the clock stops for a delay even when
  // penalties are off. No flag results.
  if (type == kFoulDelayOfGame && !g.setup.Rule(kRuleClock40)) {
    g.situation.gameClock.Stop();
    return false;
  }
  if (!PenaltiesOn(g)) return false;
  if (g.play.tryPlay && g.play.live) return false;
  // WatchKickCatch sets returnerSetUp, so this foul cannot be called before a returner has been
  // reported there.
  if (type == kFoulFairCatchInterference && !p.returnerSetUp) return false;
  const bool preSnap = type == kFoulDelayOfGame || type == kFoulEncroachment || type == kFoulFalseStart ||
                       (type == kFoulOffsides && !g.play.live);
  // The first flag normally stands and later fouls are dropped. A personal foul already down can
  // be replaced, and a pre-snap foul replaces whatever is there.
  if (p.flagDown && p.type != kFoulPersonal && !preSnap) return false;
  p.flagDown = true;
  p.type = type;
  p.team = team & 1;
  // Cleared so that a foul without a named player does not inherit the one from an earlier flag.
  // ThrowFlagOnPlayer fills it in afterwards.
  p.player = nullptr;
  // These two fouls are marked where the ball comes down, not where the players stand.
  // AssessPenalty later reads foulSpot for both.
  if (type == kFoulDefensiveInterference || type == kFoulFairCatchInterference) {
    p.foulSpot = ClampSpot(g.ball.landY);
    g.play.result.penaltyDistance = p.foulSpot;
  }
  // A pre-snap foul kills the play at once; other fouls let it run on and are settled at its end.
  if (preSnap) {
    g.situation.gameClock.Stop();
    EndPlayWith(g, kEndingWhistle, 0);
  }
  return true;
}

bool ThrowFlagOnPlayer(GameDriver& g, int32_t type, PLAYER& player) {
  // The player and his statistic are set only once the flag is taken. Doing it earlier would
  // charge a refused foul, and ThrowFlag would wipe the name again.
  if (!ThrowFlag(g, type, player.team)) return false;
  g.penalty.player = &player;
  if (uint8_t* rec = g.stats.PlayerStat(player, statcat::kPenalties)) AddStatField(rec, statf::kCount, 1);
  return true;
}

// ---- random fouls --------------------------------------------------------------------

PLAYER* PickWeightedPlayer(GameDriver& g, int team, int ratingIndex, int filter) {
  // Returns one of the three lowest rated players who pass the filter, or null when nobody does.
  // It overwrites sortKey on the players it keeps.
  PLAYER* all[kOnField];
  const int n = SidePlayers(g, team, all);
  if (n == 0) return nullptr;
  PLAYER* kept[kOnField];
  int k = 0;
  for (int i = 0; i < n; ++i) {
    PLAYER* p = all[i];
    const bool line = OnLine(g, *p);
    // The filter bits add up: 1 keeps only men on the line, 16 only men off it, 2 drops those with
    // Skill(), 4 the snapper and 8 the snap taker. So 13 means on the line but neither snapper nor
    // snap taker.
    if ((filter & 0x01) && !line) continue;
    if ((filter & 0x10) && line) continue;
    if ((filter & 0x02) && p->Skill()) continue;
    if ((filter & 0x04) && p == g.lineUp.snapper) continue;
    if ((filter & 0x08) && p == g.lineUp.snapTaker) continue;
    p->sortKey = p->ratings[ratingIndex];
    kept[k++] = p;
  }
  if (k == 0) return nullptr;
  // The lowest rating comes first. With ratings 40, 55, 60 and 90, each of the first three can be
  // drawn and the 90 cannot. The stable sort keeps ties in roster order, so the same draw gives
  // the same man.
  std::stable_sort(kept, kept + k, [](const PLAYER* a, const PLAYER* b) { return a->sortKey < b->sortKey; });
  return kept[SimulationRandom.Random(std::min(k, 3))];
}

void PickFalseStartPlayer(GameDriver& g) {
  // Only names the man; no flag is thrown here. The jumpsEarly hook later answers true for him,
  // and only if he is on offence.
  PenaltyState& p = g.penalty;
  p.falseStartPlayer = nullptr;
  PLAYER* players[kOnField];
  const int n = SidePlayers(g, p.foulTeam, players);
  int sum = 0, count = 0;
  for (int i = 0; i < n; ++i)
    if (OnLine(g, *players[i])) {
      sum += players[i]->ratings[kDiscipline];
      ++count;
    }
  if (count == 0) return;
  // An average discipline of 65 gives c = 4 and so a 2 percent chance. A random snap count doubles
  // c to 8, making it 4 percent.
  int c = (105 - sum / count) / 10;
  if (g.play.randomSnapCount) c *= 2;
  // Filter 7 leaves men on the line without Skill() who are not the snapper.
  if (SimulationRandom.Random(100) < c / 2) p.falseStartPlayer = PickWeightedPlayer(g, p.foulTeam, kDiscipline, 7);
}

void SetupIllegalFormation(GameDriver& g) {
  const int off = g.situation.offence;
  PLAYER* line[kOnField];
  int n = 0;
  for (PLAYER* p : g.sides[off].players)
    if (p && OnLine(g, *p)) line[n++] = p;
  // With fewer than seven on the line the formation is already short and nobody needs to move.
  if (n < 7) return;
  const int16_t ballX = g.situation.ballX;
  std::stable_sort(line, line + n,
                   [ballX](const PLAYER* a, const PLAYER* b) { return std::abs(a->x - ballX) < std::abs(b->x - ballX); });
  // Moves back just enough men to leave six on the line, one below the seven that TooFewOnLine
  // asks for. With eight on the line, two drop back 270 units. No flag is thrown here.
  for (int i = 0; i < n - 6; ++i) line[i]->y = (int16_t)(line[i]->y - 270 * line[i]->ForwardSign());
  if (g.routines.formationFixUp) g.routines.formationFixUp(off);
}

void PickPreSnapFoul(GameDriver& g) {
  PenaltyState& p = g.penalty;
  // The caller must have tested flagDown first, as the preSnapPenaltyChecks hook does.
  SIM_CHECK(kModule, !p.flagDown);
  const int team = p.foulTeam;
  PLAYER* players[kOnField];
  const int n = SidePlayers(g, team, players);
  if (n == 0) return;
  int sum = 0;
  for (int i = 0; i < n; ++i) sum += players[i]->ratings[kDiscipline];
  // An average discipline of 25 gives a = 8, a 4 percent chance. An average of 86 or more gives a
  // = 1, which halves to 0, so that side never fouls here.
  int a = (105 - sum / n) / 10;
  const bool human = !Computer(g, team);
  const int lead = g.situation.Team(team).total - g.situation.Team(team ^ 1).total;
  // A human side ahead by 14 or more fouls a little more often outside practice: a = 8 becomes 10,
  // raising 4 percent to 5. Below a = 4 the integer quarter is 0 and nothing changes.
  if (!g.setup.Practice() && human && lead > 13) a += a / 4;
  if (SimulationRandom.Random(100) >= a / 2) return;
  int32_t type;
  if (team == g.situation.offence) {
    const int r = SimulationRandom.Random(100);
    // Out of 100 this gives 70 holding, 15 offsides, 5 personal fouls, 5 ineligible receiver, 2
    // illegal motion and 3 illegal formation. The next two lines turn choices that do not suit the
    // play or a human side into holding.
    type = r < 70   ? kFoulOffensiveHolding
           : r < 85 ? kFoulOffsides
           : r < 90 ? kFoulPersonal
           : r < 95 ? kFoulIneligibleReceiver
           : r < 97 ? kFoulIllegalMotion
                    : kFoulIllegalFormation;
    if (type == kFoulIneligibleReceiver && !IsPassPlay(g)) type = kFoulOffensiveHolding;
    if (type == kFoulIllegalMotion && human) type = kFoulOffensiveHolding;
  } else {
    type = SimulationRandom.Random(100) < 80 ? kFoulOffsides : kFoulPersonal;
  }
  // The player a pre-snap foul names only blocks straight ahead at the snap.
  PLAYER*& named = g.lineUp.preSnapFoul;
  // Offsides, holding and personal fouls are flagged at once. Illegal motion and the ineligible
  // receiver only record a man here, and illegal formation only shifts the line.
  switch (type) {
    case kFoulIllegalFormation:
      SetupIllegalFormation(g);
      break;
    case kFoulIllegalMotion:
      named = p.illegalMotionPlayer = PickWeightedPlayer(g, team, kDiscipline, 24);
      break;
    case kFoulOffsides:
      if (PLAYER* o = PickWeightedPlayer(g, team, kDiscipline, 13)) {
        named = o;
        // Puts him 90 units over the line. The fix-up may move him again, so his place is measured
        // once more and the flag is dropped if he ended more than 90 units behind the line.
        o->y = (int16_t)(g.situation.ballSpot + 90 * o->ForwardSign());
        if (g.routines.formationFixUp) g.routines.formationFixUp(team);
        if (PastLine(g, *o) >= -90) ThrowFlagOnPlayer(g, kFoulOffsides, *o);
      }
      break;
    case kFoulIneligibleReceiver:
      named = p.downfieldPlayer = PickWeightedPlayer(g, team, kDiscipline, 2);
      break;
    case kFoulOffensiveHolding:
      if (PLAYER* o = PickWeightedPlayer(g, team, kHands, 2)) {
        named = o;
        ThrowFlagOnPlayer(g, kFoulOffensiveHolding, *o);
      }
      break;
    case kFoulPersonal:
      if (PLAYER* o = PickWeightedPlayer(g, team, kDiscipline, 8)) {
        named = o;
        ThrowFlagOnPlayer(g, kFoulPersonal, *o);
      }
      break;
  }
}

PLAYER* FirstPlayerBeyondLine(GameDriver& g, int team, int units) {
  // Returns the first such player in roster order, not the one farthest over. A player exactly at
  // the given distance does not count.
  PLAYER* players[kOnField];
  const int n = SidePlayers(g, team, players);
  for (int i = 0; i < n; ++i)
    if (PastLine(g, *players[i]) > units) return players[i];
  return nullptr;
}

PLAYER* FindOffsidePlayer(GameDriver& g) {
  // The offence is looked at first, so when both sides have a man over the line the offence is
  // blamed.
  if (PLAYER* p = FirstPlayerBeyondLine(g, g.situation.offence, 0)) return p;
  return FirstPlayerBeyondLine(g, g.situation.defence, 0);
}

bool TooFewOnLine(GameDriver& g) {
  PLAYER* players[kOnField];
  const int n = SidePlayers(g, g.situation.offence, players);
  int line = 0;
  for (int i = 0; i < n; ++i)
    if (OnLine(g, *players[i])) ++line;
  // The test of n keeps a side that is off the field from counting as short on the line.
  return n > 0 && line < 7;
}

// ---- fouls in play -------------------------------------------------------------------

void CountHoldingTicks(GameDriver& g) {
  // Counts the ticks a ball carrier of the offence spends at or behind the line. The first live
  // tick without one, such as after a throw or once he crosses, sets holdingStopped and freezes
  // the count.
  PenaltyState& p = g.penalty;
  if (p.holdingStopped || !g.play.live) return;
  const PLAYER* c = g.ball.carrier;
  if (c && c->team == g.situation.offence && PastLine(g, *c) <= 0)
    ++p.holdingTicks;
  else
    p.holdingStopped = true;
}

void CheckOffensiveHolding(GameDriver& g) {
  PenaltyState& p = g.penalty;
  const int off = g.situation.offence;
  // Up to 40 ticks behind the line carry no risk of this call.
  if (!g.sides[off].onField || p.holdingTicks <= 40) return;
  int sum = 0, count = 0;
  for (PLAYER* o : g.sides[off].players)
    if (o && !o->Skill()) {
      sum += o->ratings[kHands];
      ++count;
    }
  if (count == 0) return;
  // The chance grows with time and shrinks with the blockers' average kHands rating. With 100
  // ticks and an average of 70 it is (50 - 70 + 80) / 4, or 15 percent.
  if (SimulationRandom.Random(100) < ((p.holdingTicks / 2) - sum / count + 80) / 4)
    if (PLAYER* o = PickWeightedPlayer(g, off, kHands, 2)) ThrowFlagOnPlayer(g, kFoulOffensiveHolding, *o);
}

void CheckForwardPass(GameDriver& g, PLAYER& passer) {
  PenaltyState& p = g.penalty;
  // Remembered even for a legal pass, because the grounding check charges this player.
  p.passer = &passer;
  // The first pass thrown while passWatch is set is legal and uses up the allowance. Any other
  // pass is a foul: a second pass if one was already thrown, else beyond the line or after
  // crossing it, depending on where the passer stands.
  if (g.lineUp.events.passWatch && !p.legalPassThrown) {
    p.legalPassThrown = true;
    return;
  }
  if (p.legalPassThrown)
    ThrowFlagOnPlayer(g, kFoulTwoForwardPasses, passer);
  else if (PastLine(g, passer) > 0)
    ThrowFlagOnPlayer(g, kFoulPassBeyondLine, passer);
  else
    ThrowFlagOnPlayer(g, kFoulPassAfterCrossing, passer);
}

void CheckIneligibleDownfield(GameDriver& g) {
  PenaltyState& p = g.penalty;
  PLAYER* worst = nullptr;
  // Ineligible men may go up to 270 units downfield. Past that the farthest one is charged, since
  // each new maximum replaces the last.
  int farthest = 270;
  PLAYER* players[kOnField];
  const int n = SidePlayers(g, g.situation.offence, players);
  for (int i = 0; i < n; ++i) {
    PLAYER* o = players[i];
    const OPLAYER* op = dynamic_cast<const OPLAYER*>(o);
    // A player who is not an OPLAYER also counts as ineligible, because the failed cast gives
    // null.
    if (op && (op->offenceFlags2 & kOff2Eligible)) continue;
    const int past = PastLine(g, *o);
    if (past > farthest) {
      farthest = past;
      worst = o;
    }
  }
  if (worst) {
    ThrowFlagOnPlayer(g, kFoulIneligibleReceiver, *worst);
    return;
  }
  // A candidate already noted, for example by WatchPassContact, is kept. Otherwise the first
  // eligible man whom WatchReturnBlocker marked as ranDownfield is taken.
  if (p.interferenceCandidate) return;
  // Only an eligible receiver can interfere with a pass: a lineman or back
  // who ran downfield to block is no candidate.
  for (int i = 0; i < n; ++i) {
    const OPLAYER* op = dynamic_cast<const OPLAYER*>(players[i]);
    if (players[i]->ranDownfield && op && (op->offenceFlags2 & kOff2Eligible)) {
      p.interferenceCandidate = players[i];
      return;
    }
  }
}

void WatchPassContact(GameDriver& g, PLAYER& a, PLAYER& b) {
  PenaltyState& p = g.penalty;
  const PLAYER* target = g.lineUp.passTarget;
  // Contact counts only while a pass with a target is loose, and one candidate is enough. With
  // fewer than 2 ticks of flight left it is too late.
  if (!IsPassLoose(g) || !target || p.interferenceCandidate || g.ball.TicksToGo() < 2) return;
  const FieldPoint land{g.ball.landX, g.ball.landY};
  // Both players must be within 270 units of the landing point, so contact away from the ball is
  // ignored.
  if (Distance(a.Position(), land) >= 270 || Distance(b.Position(), land) >= 270) return;
  if (a.team == b.team) return;
  // Blame goes to the opponent of the intended receiver's team, whichever order the two players
  // are passed in.
  PLAYER& fault = a.team == target->team ? b : a;
  int chance;
  const bool controlled = fault.fieldTeam && fault.fieldTeam->controlled == &fault && !Computer(g, fault.team);
  if (controlled) {
    chance = fault.contactChecked ? 31 : 5;
  } else {
    // For a player not under human control the roll comes only with 2 to 4 ticks to go. Setting
    // contactChecked keeps repeated contact from rolling again.
    if (g.ball.TicksToGo() > 4 || fault.contactChecked) return;
    fault.contactChecked = true;
    int v = 100 - fault.ratings[kDiscipline];
    if (const DPLAYER* d = fault.offence ? nullptr : dynamic_cast<const DPLAYER*>(&fault)) {
      const int n = d->coverageKind;
      // A coverageKind that is negative or 0 gives factor 3, 1 gives 2, and 2 or more gives 1. A
      // defender with discipline 60 and coverageKind 1 has v = 40 + 20, so the chance is 60 / 16,
      // or 3 percent.
      const int factor = n < 0 ? 3 : std::max(3 - n, 1);
      v += 10 * factor;
    }
    chance = v / 16;
  }
  if (fault.offence) chance /= 2;
  // Only the candidate is stored. The flag waits for CallPassInterference, so contact alone does
  // not draw one.
  if (SimulationRandom.Random(100) < chance) p.interferenceCandidate = &fault;
}

void CallPassInterference(GameDriver& g) {
  PLAYER* c = g.penalty.interferenceCandidate;
  if (!c) return;
  ThrowFlagOnPlayer(g, c->team == g.situation.offence ? kFoulOffensiveInterference : kFoulDefensiveInterference, *c);
}

void CheckIntentionalGrounding(GameDriver& g) {
  PenaltyState& p = g.penalty;
  SIM_CHECK(kModule, g.play.ballState == kBallPassInAir && p.passer != nullptr);
  const FieldPoint land{g.ball.landX, g.ball.landY};
  // A pass landing 360 units or more to the side of the snap, or in an end zone, is never
  // grounding.
  if (std::abs(land.x - g.situation.ballX) >= 360 || InEndZone(land.y)) return;
  PLAYER* players[kOnField];
  const int n = SidePlayers(g, g.situation.offence, players);
  // Anyone on offence within 900 units clears the throw. The passer is measured too, so a ball
  // dropping near him is not called either.
  for (int i = 0; i < n; ++i)
    if (Distance(players[i]->Position(), land) < 900) return;
  ThrowFlagOnPlayer(g, kFoulIntentionalGrounding, *p.passer);
}

void WatchKickCatch(GameDriver& g, PLAYER& returner) {
  PenaltyState& p = g.penalty;
  // Must be set before a fair catch interference flag can be accepted by ThrowFlag.
  p.returnerSetUp = true;
  g.play.kickCatchProtection = false;
  PLAYER* nearest = TeamNearestPlayer(g, returner.team ^ 1, returner.Position(), nullptr);
  // The nearest opponent becomes a candidate with a chance set by his discipline: a rating of 60
  // gives 4 percent, and above 90 there is none.
  if (nearest && SimulationRandom.Random(100) < (100 - nearest->ratings[kDiscipline]) / 10)
    p.kickCatchCandidate = nearest;
}

void MarkReturnStart(GameDriver& g, int16_t spot) {
  PenaltyState& p = g.penalty;
  // From here CheckIllegalBlock may call a foul, and blocks noted later count as made during the
  // return.
  p.returnStarted = true;
  p.returnSpot = spot;
  g.play.result.penaltyTeam += 0x100;
}

void WatchReturnBlocker(GameDriver& g, PLAYER& player) {
  PenaltyState& p = g.penalty;
  // On scrimmage plays this only marks men more than 180 units past the line, for
  // CheckIneligibleDownfield to read. Block candidates come from kicks alone.
  if (g.lineUp.playKind == kFieldScrimmage) {
    if (g.lineUp.events.passWatch && PastLine(g, player) > 180) player.ranDownfield = true;
    return;
  }
  if (!IsKickLoose(g) && !p.returnStarted) return;
  if (player.team != g.situation.defence || g.ball.carrier == &player || !player.Skill()) return;
  // Each call rolls again, and a later success replaces the earlier candidate. A discipline of 80
  // fails on draws 81 to 99, or 19 percent of the time.
  if (player.ratings[kDiscipline] < SimulationRandom.Random(100)) {
    p.blockCandidate = &player;
    p.blockSpot = player.y;
    p.blockDuringReturn = p.returnStarted;
  }
}

void CheckIllegalBlock(GameDriver& g, int16_t spot, int yards) {
  (void)spot;
  PenaltyState& p = g.penalty;
  if (!p.blockCandidate || !p.returnStarted) return;
  // Longer returns are riskier: 24 yards gives a 4 percent chance and 0 yards gives 1 percent. A
  // loss of 8 yards or more gives none.
  if (SimulationRandom.Random(100) >= yards / 8 + 1) return;
  const int receiving = p.blockCandidate->team;
  int16_t at = p.blockSpot;
  // For a block made before the return began, the spot where the return started may be used
  // instead.
  if (!p.blockDuringReturn) {
    // The farther of the two from the receiving team's goal.
    const int toward = TowardOwnGoal(g, receiving);
    if (p.returnSpot * -toward > at * -toward) at = p.returnSpot;
  }
  p.foulSpot = ClampSpot(at);
  const int fromOwnGoal = (kGoalLine + p.foulSpot * -TowardOwnGoal(g, receiving)) / kUnitsPerYard;
  // Folds the yard line at midfield, so 70 yards from the receiving team's goal becomes 30.
  g.play.result.penaltyDistance = fromOwnGoal <= 50 ? fromOwnGoal : 100 - fromOwnGoal;
  ThrowFlagOnPlayer(g, kFoulIllegalBlock, *p.blockCandidate);
}

// ---- the end of the play -------------------------------------------------------------

void AssessPenalty(GameDriver& g, const GameSituation& snap) {
  // Fills in the penalty state without touching the situation, so EnforcePenalty can still
  // preview, decline or apply the result.
  PenaltyState& p = g.penalty;
  const GameSituation& now = g.situation;
  const PenaltyRow& row = PenaltyTableRow(p.type);
  const bool defenceFouled = p.team == snap.defence;
  // A personal foul has its effect set by who committed it: first down against the defence, replay
  // against the offence. Other fouls take it from the table.
  p.extra = p.type == kFoulPersonal ? (defenceFouled ? kExtraFirstDown : kExtraReplay) : row.extra;
  if (p.type == kFoulDefensiveInterference) {
    p.distance = std::abs(p.foulSpot - snap.ballSpot);
    p.enforcementSpot = snap.ballSpot;
    // A foul spot behind the line still moves the ball on by its distance:
    // never past the foul spots' own limit, or the next snap would be in
    // the end zone.
    const int room = kSpotLimit - snap.ballSpot * TowardOwnGoal(g, p.team);
    p.distance = (int16_t)std::clamp<int>(p.distance, 0, std::max(room, 0));
  } else if (p.type == kFoulFairCatchInterference || p.type == kFoulIllegalBlock) {
    p.enforcementSpot = p.foulSpot;
    p.distance = HalfTheDistance(g, p.team, p.foulSpot, row.yards);
  } else if (p.type == kFoulPersonal && p.team != now.offence) {
    // A personal foul by the side without the ball at the end is marked from where the play ended,
    // so the gain counts. Other personal fouls go back to the snap.
    p.enforcementSpot = now.ballSpot;
    p.distance = HalfTheDistance(g, p.team, now.ballSpot, row.yards);
  } else {
    p.enforcementSpot = snap.ballSpot;
    p.distance = HalfTheDistance(g, p.team, snap.ballSpot, row.yards);
  }
  g.play.result.penaltyDistance = p.distance;

  p.scoringTeam = -1;
  // Compares totals before and after the play. Both teams scoring on one play would break the
  // check.
  for (int t = 0; t < 2; ++t)
    if (now.Team(t).total > snap.Team(t).total) {
      SIM_CHECK(kModule, p.scoringTeam < 0);
      p.scoringTeam = t;
    }

  // Taken from the snapshot, so gains keep their sign even if possession changed.
  const int sign = snap.Team(snap.offence).direction ? 1 : -1;
  p.firstDown = false;
  if (defenceFouled)
    p.firstDown = p.extra == kExtraFirstDown ||
                  (p.enforcementSpot + p.distance * sign - snap.seriesStart) * sign >= kTenYards;

  const bool offenceFouled = p.team == snap.offence;
  const int gain = (now.ballSpot - snap.ballSpot) * sign;
  const int q = now.quarter;
  // Tells whether the side that was fouled gains by accepting. The first rule that fits wins, so
  // the order carries meaning: a score outranks the clock, and both outrank field position.
  auto decide = [&]() -> bool {
    if (!g.play.live) return true;
    // The side that was fouled keeps its own score, and takes the penalty to wipe out a score by
    // the side that fouled.
    if (p.scoringTeam >= 0) return p.scoringTeam == p.team;
    // With no time left in these quarters, an offence that is tied or behind takes the foul.
    if (g.situation.gameClock.Seconds() == 0 && (q == 1 || q >= 3) && defenceFouled &&
        now.Team(snap.offence).total <= now.Team(snap.defence).total)
      return true;
    if (p.type == kFoulFairCatchInterference) return true;
    // After a change of possession, the penalty is worth taking only if the side that fouled now
    // has the ball.
    if (now.offence != snap.offence) return p.team == now.offence;
    const bool madeFirstDown = now.down == 0 && now.seriesStart != snap.seriesStart;
    if (madeFirstDown) return offenceFouled || (p.firstDown && p.distance > gain);
    if (p.firstDown) return true;
    if (defenceFouled) return !(p.extra != kExtraReplay && gain >= p.distance);
    if (p.extra == kExtraLossOfDown) return true;
    // Here the offence fouled and the down would be replayed. If the play left it at fourth down,
    // the defence accepts only when the offence is close to the marker or in field goal range.
    if (now.down == 3) return now.DistanceToGain() < 180 || InFieldGoalRange(g);
    // With a distance of 450 units, a play that gained 100 gives 350 < 450 and is called back. A
    // loss of 100 gives 550, so the defence declines and keeps the loss.
    return (gain > 0 && InFieldGoalRange(g)) || 450 - gain < p.distance;
  };
  // The default used by unattended games and computer sides, and the preselected button in the
  // choice box.
  p.accept = decide();
}

bool EnforcePenalty(GameDriver& g, const GameSituation& snap) {
  PenaltyState& p = g.penalty;
  if (g.setup.Practice() && !g.sides[g.situation.defence].onField &&
      (p.type == kFoulOffensiveHolding || p.type == kFoulPersonal))
    return false;
  if (!PenaltiesOn(g) || !p.flagDown) return false;
  AssessPenalty(g, snap);
  // A score by the side that was fouled stands without asking.
  if (p.scoringTeam >= 0 && p.scoringTeam != p.team) return false;

  p.acceptText.clear();
  p.declineText.clear();
  if (!g.setup.Unattended()) {
    // The accept text from the penalty applied to a copy of the game.
    const GameSituation after = g.situation;
    // Without announce, ApplyPenalty changes only the situation, so restoring the copy below
    // undoes the preview completely.
    ApplyPenalty(g, snap, false);
    p.acceptText = DownText(g);
    g.situation = after;
    // Both totals are summed, so the points say what kind of score declining would keep, whichever
    // side made it.
    const int points = (g.situation.Team(0).total + g.situation.Team(1).total) -
                       (snap.Team(0).total + snap.Team(1).total);
    const bool changed = g.situation.offence != snap.offence;
    if (points == 6)
      p.declineText = "Touchdown!";
    else if (points == 3)
      p.declineText = "Field Goal!";
    else if (points == 2)
      p.declineText = snap.playKind == kPlayTry ? "2 Point Conversion!" : "Safety!";
    else if (points == 1)
      p.declineText = "Point after Kick!";
    else if (changed != KickingPlay(g))
      p.declineText = BallText(g);
    else
      p.declineText = DownText(g);
    PlayWave(g, kWaveWhistle);
  }
  bool accepted;
  if (p.type == kFoulDelayOfGame || p.type == kFoulEncroachment || p.type == kFoulFalseStart) {
    // The negative code asks for a message without a choice. These fouls come before the snap, so
    // there is no play to keep and the answer is ignored.
    RefereeCall(g, -p.type, p.team);
    accepted = true;
  } else {
    accepted = RefereeCall(g, p.type, p.team);
  }
  // PenaltyText sets the foul's own bit even when the penalty is declined. This flag marks the
  // ones that were accepted.
  if (accepted) g.play.result.penaltyFlags |= kPenaltyCalled;
  if (accepted && g.playLog.on) AppendPlayLog(g, PenaltyText(g, p.type, p.team).c_str());
  if (accepted || g.situation.OutOfBoundsStopsClock()) g.situation.gameClock.Stop();
  if (!accepted) return false;
  ApplyPenalty(g, snap, true);
  return true;
}

void ApplyPenalty(GameDriver& g, const GameSituation& snap, bool announce) {
  PenaltyState& p = g.penalty;
  GameSituation& s = g.situation;
  // Throws away what the play did to the situation; the penalty is then built on the state at the
  // snap.
  s.CopyFrom(snap);
  const bool defenceFouled = p.team == snap.defence;
  if (announce) {
    g.stats.ClearPlayStats();
    if (defenceFouled) {
      g.selectFlags.untimedDown = true;
    } else if (p.type == kFoulFairCatchInterference) {
      BeginSummaryText(g, "Fair catch interference on the kicking team.\x05 ");
    } else {
      BeginSummaryText(g, "The play is called back on the penalty against the ");
      AddSummaryText(g, KickingPlay(g) ? "kicking team.\x05 " : "offense.\x05 ");
    }
  }
  if (p.type == kFoulFairCatchInterference || p.type == kFoulIllegalBlock) {
    // These fouls belong to a kick, so the ball goes to the side that was receiving before the
    // spot is set.
    s.SetPossession(snap.defence);
    if (p.type == kFoulIllegalBlock) s.playKind = s.pendingPlayKind = kPlayScrimmage;
  }
  // The ball moves toward the goal of the side that fouled, whichever side that was.
  const int spot = p.enforcementSpot + p.distance * TowardOwnGoal(g, p.team);
  if (spot > 4499 || spot < -4499) std::printf("penalty: type = %d\n", (int)p.type);
  s.ballSpot = (int16_t)spot;
  if (p.extra == kExtraFirstDown) {
    s.NewSeries();
  } else if (p.extra == kExtraLossOfDown) {
    // Reaching the marker on the penalty still gives a first down; only otherwise is the down used
    // up.
    if (!s.CheckFirstDown()) s.NextDown();
  } else {
    s.CheckFirstDown();
  }
  // The preview stops here, before statistics and announcements that could not be taken back.
  if (!announce) return;
  if (uint8_t* rec = g.stats.TeamStat(p.team)) {
    AddStatField(rec, statf::kPenalties, 1);
    AddStatField(rec, statf::kPenaltyYards, UnitsToYards(p.distance));
  }
  // A first down replayed is no first down by the penalty.
  const bool newSeries = s.seriesStart != snap.seriesStart || snap.down != 0;
  // The kick fouls are left out because there the new series comes with the change of possession.
  if (s.down == 0 && newSeries && p.type != kFoulFairCatchInterference && p.type != kFoulIllegalBlock) {
    Announce(g, kSignalFirstDown, s.offence);
    char tag[4];
    BeginSummaryText(g, "First down, %s, on the penalty.\x05 ", TeamTag(s.offence, tag));
    if (uint8_t* rec = g.stats.TeamStat(s.offence)) AddStatField(rec, statf::kFirstDownsPenalty, 1);
  }
}

// ---- the referee -----------------------------------------------------------------------

void Announce(GameDriver& g, int32_t code, int team) {
  // Unattended games skip the signal altogether.
  if (g.setup.Unattended()) return;
  RefereeCall(g, code, team);
}

std::string PenaltyText(GameDriver& g, int32_t code, int team) {
  const PenaltyState& p = g.penalty;
  const PenaltyRow& row = PenaltyTableRow(code);
  PlayResult& r = g.play.result;
  // Besides building the text, this records the foul in the play's result. Calling it again for
  // the same foul, as the play log does, writes the same values.
  r.penaltyFlags |= row.bit;
  r.penaltyPlayer = nullptr;
  r.penaltyTeam = (uint32_t)team;
  const OnFieldRecord* who = nullptr;
  if (p.player) {
    // The name and number come from the record of the player's formation slot. A foul without a
    // player shows jersey 0 and empty names unless its text leaves them out.
    who = &g.personnel[p.player->team].records[p.player->formationSlot];
    r.penaltyPlayer = who;
  }
  const unsigned yards = (unsigned)UnitsToYards(p.distance);
  const unsigned jersey = who ? who->jersey : 0;
  const char* first = who ? who->firstName : "";
  const char* last = who ? who->lastName : "";
  const char* side = SideText(g, team, g.snapSituation);
  const bool defence = team == g.snapSituation.defence;
  std::string text;
  switch (code) {
    case kFoulDefensiveHolding:
    case kFoulOffensiveInterference:
    case kFoulOffensiveHolding:
      text = Format("%s, #%u %s %s\n%u yards", row.name, jersey, first, last, yards);
      break;
    case kFoulDelayOfGame:
    case kFoulIllegalFormation:
      text = Format("%s, %s\n%u yards", row.name, side, yards);
      break;
    case kFoulTwoForwardPasses:
    case kFoulPassAfterCrossing:
      text = Format("%s\n #%u %s %s, %s, loss of down", row.name, jersey, first, last, side);
      break;
    case kFoulDefensiveInterference:
      text = Format("%s\n #%u %s %s", row.name, jersey, first, last);
      break;
    default:
      text = Format("%s, #%u %s %s, %s\n%u yards", row.name, jersey, first, last, side, yards);
      break;
  }
  // The ending is chosen by foul code, not from p.extra. Where the distance decides, it uses the
  // firstDown that AssessPenalty worked out.
  bool firstDown;
  switch (code) {
    case kFoulDefensiveHolding:
    case kFoulFairCatchInterference:
    case kFoulIllegalBlock:
      firstDown = true;
      break;
    case kFoulEncroachment:
      firstDown = p.firstDown;
      break;
    case kFoulDelayOfGame:
    case kFoulOffsides:
      firstDown = defence && p.firstDown;
      break;
    case kFoulPersonal:
      firstDown = defence;
      break;
    default:
      firstDown = false;
  }
  if (firstDown)
    text += " and first down";
  else if (code == kFoulPassBeyondLine || code == kFoulIntentionalGrounding)
    text += " and loss of down";
  else
    text += " and down over";
  return text;
}

bool RefereeCall(GameDriver& g, int32_t code, int team) {
  // A negative penalty code is a call shown without a choice.
  const bool noChoice = code < 0;
  // The sign is removed before the range test and table lookups, which expect positive codes.
  if (noChoice) code = -code;
  PenaltyState& p = g.penalty;
  const bool clips = (g.setup.gameOptions & kOptionRefereeClips) != 0;
  // Codes 256 to 511 are penalties; 512 and up are signals.
  if ((code >> 8) == 1) {
    // Built before the early returns, so the play's result is filled in even when nothing is
    // shown.
    const std::string text = PenaltyText(g, code, team);
    if (noChoice) {
      if (!g.setup.Unattended()) g.frame.RefereeCall(code, nullptr, text.c_str(), nullptr, 0, 0, kSignalTicks);
      return true;
    }
    const bool defaultAccept = p.accept;
    if (g.setup.Unattended()) return defaultAccept;
    const PenaltyRow& row = PenaltyTableRow(code);
    if (clips)
      for (int16_t v : row.voice)
        if (v) {
          PlayWave(g, v);
          WaitForWave(g, v);
        }
    // The side that did not foul makes the choice.
    const int chooser = team ^ 1;
    p.title = std::string(g.setup.team[chooser].name) + " please choose:";
    std::string body = text + "\n";
    const char* accept[] = {"Accept"};
    const char* both[] = {"Accept", "Decline"};
    bool accepted;
    // Without an accept text there is nothing to compare, so the box offers only Accept.
    if (p.acceptText.empty()) {
      g.frame.RefereeCall(code, p.title.c_str(), body.c_str(), accept, 1, 0, kChoiceTimeout);
      accepted = true;
    } else {
      body += "Accept: " + p.acceptText + "\nDecline: " + p.declineText;
      // A computer side that wants to decline does so without a box. One that wants to accept
      // still shows it, with Accept preselected.
      if (Computer(g, chooser) && !defaultAccept) {
        accepted = false;
      } else {
        // Asked on the machine of the choosing team; a linked machine takes
        // the other's answer.
        struct Ask {
          GameDriver* g;
          int32_t code;
          const char* title;
          const char* body;
          const char* const* choices;
          int byDefault;
          static int Run(void* c) {
            const Ask& a = *static_cast<const Ask*>(c);
            return a.g->frame.RefereeCall(a.code, a.title, a.body, a.choices, 2, a.byDefault, kChoiceTimeout);
          }
        } ask{&g, code, p.title.c_str(), body.c_str(), both, defaultAccept ? 0 : 1};
        // Button 0 is Accept. The ask object lives on this stack frame and points into title and
        // body, so it may be used only until this call returns.
        accepted = g.frame.LinkedChoice(chooser, Ask::Run, &ask) == 0;
      }
    }
    if (!accepted) {
      PlayWave(g, kWaveDeclined);
      WaitForWave(g, kWaveDeclined);
    }
    return accepted;
  }
  const SignalRow& row = SignalTableRow(code);
  std::string text = row.text;
  if (code == kSignalFirstDown || code == kSignalTimeout) text += std::string(", ") + g.setup.team[team & 1].name;
  if (code >= kSignalTwoMinutes) {
    PlayWave(g, kWaveWhistle);
  }
  int voice = row.voice[0];
  // Drawn from PresentationRandom, so choosing a voice does not use up a SimulationRandom draw.
  if (row.voice[1]) voice = row.voice[PresentationRandom.Random(2)];
  if (clips) PlayWave(g, voice);
  g.frame.RefereeCall(code, nullptr, text.c_str(), nullptr, 0, 0, kSignalTicks);
  return true;
}

// ---- the driver's seams ----------------------------------------------------------------

void InstallPenalties(GameDriver& g) {
  // The hooks hold g by reference, so it must outlive them.
  PlayerRoutines& r = g.routines;
  r.flagOnPlayer = [&g](int foul, PLAYER& p) { ThrowFlagOnPlayer(g, foul, p); };
  r.forwardPassCheck = [&g](PLAYER& passer) { CheckForwardPass(g, passer); };
  r.ineligibleReceiverCheck = [&g] { CheckIneligibleDownfield(g); };
  // The player passed in is ignored; the foul goes to the candidate noted earlier.
  r.passInterferenceCall = [&g](PLAYER&) { CallPassInterference(g); };
  r.groundingCheck = [&g] {
    // Tests here what CheckIntentionalGrounding requires, so a ball not in the air or a missing
    // passer simply means no call.
    if (g.play.ballState == kBallPassInAir && g.penalty.passer) CheckIntentionalGrounding(g);
  };
  r.kickCatchZone = [&g](PLAYER& returner) { WatchKickCatch(g, returner); };
  r.returnStarts = [&g](int16_t y) { MarkReturnStart(g, y); };
  r.returnEnds = [&g](PLAYER& returner) { CheckIllegalBlock(g, returner.y, g.play.result.yards); };
  r.watchReturnBlocker = [&g](PLAYER& p) { WatchReturnBlocker(g, p); };
  r.watchPassContact = [&g](PLAYER& a, PLAYER& b) { WatchPassContact(g, a, b); };
  r.tickPenaltyChecks = [&g] {
    // Counting stops once a flag is down.
    if (PenaltiesOn(g) && !g.penalty.flagDown) CountHoldingTicks(g);
  };
  r.preSnapPenaltyChecks = [&g] {
    if (!PenaltiesOn(g) || g.lineUp.playKind != kFieldScrimmage) return;
    PickFalseStartPlayer(g);
    // PickPreSnapFoul requires that no flag is down, hence the test here.
    if (!g.penalty.flagDown) PickPreSnapFoul(g);
  };
  r.jumpsEarly = [&g](const PLAYER& p) { return &p == g.penalty.falseStartPlayer && p.offence; };
}

}  // namespace sim
