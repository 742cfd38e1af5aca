/*
 * Runs the game flow around the plays without a screen or a device: controls, coin toss, quarter
 * changes, timeouts and the end of the game. The methods share the attached GameDriver, so Attach
 * must come before any of them that reaches it. EndOfQuarter moves the quarter on and hands over
 * to the half-time or overtime steps. EndOfGame appends the result, drops the played game from
 * game.in and passes the next module's number on.
 */
#include "headless_services.h"

#include <cstdio>
#include <string>
#include <vector>

#include "checks.h"
#include "game_driver.h"
#include "summary.h"
#include "game_result.h"
#include "plan.h"
#include "play_end.h"
#include "io/blockfile.h"
#include "io/files.h"
#include "league/handoff_layout.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/random.h"
#include "toss.h"
#include "vm/vm.h"

namespace sim {

namespace {

constexpr char kModule[] = "Period";
constexpr char kGameIn[] = "game.in";
constexpr char kGameTemp[] = "game.tmp";
constexpr char kGameSav[] = "game.sav";

}  // namespace

void HeadlessFrameServices::PumpMessages() { WaitForMessageQueueToEmpty(1); }

// ---- the controls: the side controllers' state, never a device ----------------------

TickInput HeadlessFrameServices::ReadTickInput() {
  // The side inputs are composed anew before they are taken; CurrentInput alone returns what the
  // last composing left.
  ComposeSideInputs();
  return CurrentInput();
}

TickInput HeadlessFrameServices::CurrentInput() {
  TickInput in;
  in.side[0] = SideInput[0];
  in.side[1] = SideInput[1];
  in.key = ControlKey;
  return in;
}

void HeadlessFrameServices::LinkedTickInput(const TickInput& input, int remoteSide) {
  HandLinkedInputs(input.side, remoteSide);
}

void HeadlessFrameServices::ClearControls() { ClearControlWords(); }

void HeadlessFrameServices::ResetControls() {
  ClearControlWords();
  ResetControlState();
  // Both sides go back to the computer, whatever controlled them before.
  AssignSideController(0, kControllerComputer);
  AssignSideController(1, kControllerComputer);
}

void HeadlessFrameServices::SetSideController(int team, int kind) {
  // The control words are cleared before the change, so presses of the old controller do not carry
  // over to the new one.
  ClearControlWords();
  AssignSideController(team, kind);
}

Feeder HeadlessFrameServices::FeederOf(int team) {
  // The mask keeps the index at 0 or 1; any kind other than computer and remote counts as a
  // person.
  switch (GetSideController(team & 1)) {
    case kControllerComputer: return Feeder::kComputer;
    case kControllerRemote: return Feeder::kOtherMachine;
    default: return Feeder::kPerson;
  }
}

void HeadlessPresentationServices::PlayBlockSound() {
  // The pick a heard blocking sound takes, so that the presentation
  // generator draws alike heard or not.
  int n;
  // Draws again until the pick differs from the last one, so no sound comes twice running.
  // lastBlock_ starts at -1, which lets the first draw stand.
  do {
    n = PresentationRandom.Random(8);
  } while (n == lastBlock_);
  lastBlock_ = n;
}

// Any value but -1 in nextModule makes the game's loops stop.
void HeadlessFrameServices::LeaveModule(int32_t next) { driver().setup.nextModule = next; }

// ---- the coin toss ------------------------------------------------------------------

void HeadlessFrameServices::CoinToss() { UnattendedCoinToss(driver()); }

void HeadlessFrameServices::SecondHalfChoice() { UnattendedSecondHalf(driver()); }

int HeadlessFrameServices::KickMeter(const KickMeterRequest&, KickRecord*) {
  // An unattended game estimates every kick (KickIsEstimated).
  SIM_CHECK(kModule, false);
  return kMeterModuleEnding;
}

// ---- periods ---------------------------------------------------------------------

void HeadlessFrameServices::EndOfQuarter() {
  GameDriver& g = driver();
  if (g.setup.Practice()) return;
  // The quarter counts from 0 and is moved on first, so the tests below see the quarter about to
  // begin: 2 is the third quarter and 4 the first overtime.
  g.situation.NextQuarter();
  if (g.situation.quarter == 2) {
    g.presentation.Announce(kAnnounceHalfTime, g.situation.offence);
    UpdateFatigue(g, 20);
    UpdateInjuryTimes(g, 15);
    HalfTimeRecovery(g);
    StartSecondHalf();
  } else if (g.situation.quarter > 3) {
    StartOvertime();
  } else {
    g.presentation.Announce(kAnnounceEndOfQuarter, g.situation.offence);
    UpdateFatigue(g, 8);
    UpdateInjuryTimes(g, 1);
    // Only the ends change here; ball and down carry on, unlike after half time, where a kickoff
    // follows.
    g.situation.SwapEnds();
  }
}

void HeadlessFrameServices::StartSecondHalf() {
  GameDriver& g = driver();
  RedrawStockChoicesForHalf(g);
  ReadTeamPlanNames(g);
  LoadCoachingData(g);
  // The choice comes before the ball is placed and the kickoff set up.
  SecondHalfChoice();
  g.selectFlags.twoMinuteWarningGiven = false;
  g.situation.Team(0).timeouts = g.situation.Team(1).timeouts = 3;
  g.situation.PlaceBall(30);
  g.situation.playKind = kPlayKickoff;
  g.situation.pendingPlayKind = kPlayScrimmage;
}

void HeadlessFrameServices::StartOvertime() {
  GameDriver& g = driver();
  UpdateFatigue(g, 8);
  UpdateInjuryTimes(g, 1);
  // Only the first overtime has a toss and a kickoff. From quarter 5 on the teams just change ends
  // and play goes on.
  if (g.situation.quarter == 4) {
    g.presentation.Announce(kAnnounceOvertime, g.situation.offence);
    CoinToss();
    g.situation.PlaceBall(30);
    g.situation.playKind = kPlayKickoff;
    g.situation.pendingPlayKind = kPlayScrimmage;
  } else {
    g.presentation.Announce(kAnnounceEndOfQuarter, g.situation.offence);
    g.situation.SwapEnds();
  }
  g.selectFlags.twoMinuteWarningGiven = false;
  // Set anew at the start of every overtime quarter, so unused timeouts do not add up.
  const uint8_t timeouts = g.setup.playoff ? 3 : 2;
  g.situation.Team(0).timeouts = g.situation.Team(1).timeouts = timeouts;
}

void HeadlessFrameServices::TwoMinuteWarning() {
  GameDriver& g = driver();
  // One warning at most until the flag is cleared, which the second half and each overtime quarter
  // do.
  SIM_CHECK(kModule, !g.selectFlags.twoMinuteWarningGiven);
  g.selectFlags.twoMinuteWarningGiven = true;
  g.situation.gameClock.Stop();
  g.presentation.Announce(kAnnounceTwoMinutes, g.situation.offence);
  UpdateInjuryTimes(g, 1);
}

void HeadlessFrameServices::RequestTimeout(int team) {
  GameDriver& g = driver();
  const TeamScore& s = g.situation.Team(team);
  // Nothing is spent here: the request only ends the play and names the team. TeamTimeout makes
  // the same test again and takes the timeout off.
  if (s.timeouts == 0 || s.timeoutTaken) return;
  g.play.timeoutTeam = (int16_t)team;
  g.play.playEnding = kEndTimeoutCalled;
  g.play.playOver = true;
  g.play.timeoutRequest = true;
  BeginSummaryText(g, "Timeout called by %d", team);
}

void HeadlessFrameServices::TeamTimeout(int team) {
  GameDriver& g = driver();
  TeamScore& s = g.situation.Team(team);
  if (s.timeouts == 0 || s.timeoutTaken) return;
  s.timeouts = (uint8_t)(s.timeouts - 1);
  // Bars this team from another timeout for as long as the flag stays set.
  s.timeoutTaken = 1;
  g.situation.gameClock.Stop();
  g.presentation.Announce(kAnnounceTimeout, team);
  g.selectFlags.timeoutPlayClock = true;
  if (team == g.situation.defence) g.selectFlags.defenceTimeout = true;
  UpdateInjuryTimes(g, 1);
  BeginSummaryText(g, "Timeout called by %d", team);
}

// ---- the end of the game -----------------------------------------------------------

void HeadlessFrameServices::WriteGameOut(bool newFile, uint8_t kind) {
  SIM_CHECK_TEXT(kModule, WriteGameResult(driver(), newFile, kind, &lastResult), "game.out");
}

void HeadlessFrameServices::EndOfGame() {
  GameDriver& g = driver();
  if (g.setup.Practice()) return;
  g.presentation.Announce(kAnnounceEndOfGame, g.situation.offence);
  // Unattended games add their blocks to one game.out for the whole queue.
  WriteGameOut(false, 0);
  std::remove(kGameSav);
  ExitModule(AdvanceGameQueue());
}

int32_t HeadlessFrameServices::AdvanceGameQueue() {
  std::vector<uint8_t> bytes;
  {
    // The inner scope ends the reader's life before game.in is replaced below.
    DOSFILE in;
    SIM_CHECK_TEXT(kModule, in.open(kGameIn, "rb"), kGameIn);
    int32_t n = in.size();
    bytes.resize((size_t)(n > 0 ? n : 0));
    in.seek(0, 0);
    SIM_CHECK_TEXT(kModule, n <= 0 || in.hugeread(bytes.data(), n) == n, kGameIn);
  }
  // The second "GDI:" block at the top level begins the rest of the queue.
  size_t at = 0;
  int found = 0;
  while (at + handoff::kBlockHeaderBytes <= bytes.size()) {
    // The length follows the four tag bytes, low byte first.
    const uint32_t length = (uint32_t)bytes[at + 4] | (uint32_t)bytes[at + 5] << 8 | (uint32_t)bytes[at + 6] << 16 |
                            (uint32_t)bytes[at + 7] << 24;
    // The break leaves at on the second header itself, so the rest starts with a whole block.
    if (std::string((const char*)&bytes[at], 4) == handoff::kGdiTag && ++found == 2) break;
    // The sub-block flag shares the length field and must be masked off, or the step would be far
    // too long. The sum is 64 bits wide, so a huge length cannot wrap round to a small offset.
    const uint64_t next = (uint64_t)at + handoff::kBlockHeaderBytes + (length & ~kBlockHasSubBlocks);
    // A block that claims to run past the end stops the walk; with fewer than two games found, the
    // queue counts as finished.
    if (next > bytes.size()) {
      at = bytes.size();
      break;
    }
    at = (size_t)next;
  }
  // After the last game, game.in stays as it is.
  if (found < 2) return 7;
  // The rest of the queue replaces game.in in one step.
  DOSFILE out;
  SIM_CHECK_TEXT(kModule, out.create(kGameTemp), kGameTemp);
  const int32_t rest = (int32_t)(bytes.size() - at);
  // The swap below happens only if every byte was written and flushed, so a short write cannot
  // replace the queue.
  bool whole = out.hugewrite(bytes.data() + at, rest) == rest && out.flush() == 0;
  out.close();
  SIM_CHECK_TEXT(kModule, whole && updateFile(kGameTemp, kGameIn), kGameTemp);
  return 3;
}

}  // namespace sim
