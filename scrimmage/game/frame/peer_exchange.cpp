/*
 * Keeps two linked machines playing the same game by trading pauses, answers, time-outs and called
 * plays through AMultiPlayer. LinkSessionSetup agrees on the rules and on which side the computer
 * plays. During the play call SyncPlaySelectTime paces the time, CheckPeerEvents turns the other
 * side's news into loop codes, and ExchangeCalledPlays swaps the calls and then takes over seed,
 * tick counter and clocks. The waits repeat a call until it succeeds and look for a lost link
 * between tries. Sends and receives must mirror each other on the two machines, so where both
 * directions are needed the master sends first.
 */
#include "peer_exchange.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "box.h"
#include "chat_screen.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/dirty.h"
#include "scrimmage/base/frame/fonts.h"
#include "game_flow.h"
#include "overlays.h"
#include "playsel_screen.h"
#include "pointer.h"
#include "scrimmage/base/frame/random.h"
#include "requester_kit.h"
#include "screen_state.h"
#include "scrimmage/base/frame/sound.h"
#include "scrimmage/base/frame/text.h"
#include "scrimmage/base/frame/timers.h"
#include "vosk/host/glue.h"
#include "scrimmage/game/field/field_camera.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/lockstep.h"
#include "scrimmage/sim/play_ref.h"
#include "scrimmage/sim/plan.h"
#include "twoplayer/multiplayer.h"
#include "vm/screen.h"
#include "vm/vm.h"
#include "win.h"

namespace {

constexpr int kScanEscape = 1;
// What CheckPeerEvents and ExchangeCalledPlays return when something breaks off the play call.
// Otherwise the first returns 0 and the second hands back the v it was given.
constexpr int16_t kLoopTimeout = 3, kLoopDelay = 4, kLoopTwoMinute = 6, kLoopEndOfQuarter = 7,
                  kLoopEndOfGame = 8;

// Lowered on each way out of RemotePauseDialog, also before QuitGame and EndForLostConnection, so
// that it does not stay set if they do not come back.
bool inPauseDialog = false;

// This and remoteTeam give 0 or 1, fit to index the arrays of two teams.
int localTeam() { return AMultiPlayer.GetTeamIndex() & 1; }
int remoteTeam() { return AMultiPlayer.GetRemoteTeamIndex() ? 1 : 0; }

// A time-out, an end of quarter or a two-minute warning waits.
bool eventWaiting() {
  // Looks without clearing: the notices stay set for the code that acts on them.
  return AMultiPlayer.TimeoutCalled() || AMultiPlayer.EndOfQuarter() || AMultiPlayer.TwoMinuteWarning();
}

bool substitutionOpen(const sim::GameDriver& g) {
  return ((g.calls[0].flags | g.calls[1].flags) & kCallSubstituting) != 0;
}

// The received call taken for the remote team, as its own machine's call
// left it there (ApplyCall): a special play in the record's own copy with
// the list's kill-clock or field-goal mark, a regular one as the plan
// slot's current play.
void takeRemoteCall(sim::GameDriver& g, int team, const sim::PlayRef& ref, bool special) {
  sim::PlayCallRecord& r = g.calls[team];
  const bool offence = g.situation.offence == team;
  // The mark that belongs to this team's role is cleared first, or one from an earlier call would
  // stay on when the new call sets none.
  if (offence)
    g.call.killClock = false;
  else
    g.call.fieldGoalBlock = false;
  if (special) {
    r.flags |= sim::PlayCallRecord::kSpecialShown;
    r.specialPlay = ref;
    // Points at the record's own copy, because ref is a local of the caller and would be gone
    // after the exchange.
    g.personnel[team].calledPlay = &r.specialPlay;
    if (g.call.listType == sim::kListDown && r.listType != sim::kListRegular) {
      uint8_t got[sim::kPlayRefBytes], entry[sim::kPlayRefBytes];
      sim::EncodePlayRef(ref, got);
      // The message does not say where in the list the play stood, so the position is found by
      // comparing encoded plays, and only over the bytes that travel. An offence's play found at
      // position 7 sets the kill-clock mark, a defence's at position 2 the field-goal mark. Empty
      // positions are passed over, and the first match ends the search.
      for (int p = 0; p < sim::kListPositions; ++p) {
        const sim::PlayRef* at = sim::PlayForCode(g, team, p);
        if (!at) continue;
        sim::EncodePlayRef(*at, entry);
        if (std::memcmp(got, entry, kPeerCallUsedBytes) != 0) continue;
        if (offence)
          g.call.killClock = p == 3 || p == 7 || p == 11;
        else
          g.call.fieldGoalBlock = p == 2;
        break;
      }
    }
  } else {
    // A regular play is stored in the plan slot first and calledPlay then points at that slot,
    // again so as not to refer to the caller's local.
    r.flags &= (uint8_t)~sim::PlayCallRecord::kSpecialShown;
    sim::SetCurrentPlay(g, team, offence ? 1 : 0, ref);
    g.personnel[team].calledPlay = &sim::CurrentPlaySlot(g, team);
  }
}

}  // namespace

// ---- pauses and the lost link ------------------------------------------------------------

bool InPauseDialog() { return inPauseDialog; }

// Holds this machine in a box until the other side resumes. Escape can quit the game from here, a
// lost link ends it, and the end of the module leaves through the normal clean-up at the bottom.
void RemotePauseDialog(sim::GameDriver& g) {
  AMultiPlayer.ClearPause();
  inPauseDialog = true;
  unsigned char* dst = vm_dstptr;
  vm_dstptr = vm_buffptr;
  RefreshCursor();
  MessageBoxSave box;
  if (OpenMessageBox(&box, "The other player has paused the game.", nullptr, -1, true)) {
    FlushDirtyRects(0);
    vm_flip(0);
    // Remembered so that a crowd that was already off stays off after the pause.
    const bool crowd = GameSound.crowdOn();
    GameSound.ToggleCrowd(0);
    for (;;) {
      WaitForMessageQueueToEmpty(1);
      if (ModuleEnding()) break;
      if (ReadControls() == kScanEscape && g.frame.AskQuitGame()) {
        // Box and flag are put in order before QuitGame, as the lines after it may not be reached.
        CloseMessageBox(&box, true);
        inPauseDialog = false;
        QuitGame(g);
      }
      // The other side's resume shows up here as the pause mode ending; clearing the pause
      // afterwards keeps it from being served again.
      if (!AMultiPlayer.InPauseMode()) {
        AMultiPlayer.ClearPause();
        break;
      }
      // Every wait that serves a pause comes back here: a link lost
      // during the pause ends the game.
      if (PeerGone()) {
        CloseMessageBox(&box, true);
        GameSound.ToggleCrowd(crowd ? 1 : 0);
        inPauseDialog = false;
        EndForLostConnection(g);
      }
      if (!AMultiPlayer.IsNetworkGame()) Sleep(250);
      else Sleep(10);
    }
    CloseMessageBox(&box, true);
    if (crowd) GameSound.ToggleCrowd(1);
    FlushDirtyRects(0);
    vm_flip(0);
  }
  // The drawing target was pointed at the buffer for the box, and the caller gets its own back.
  vm_dstptr = dst;
  inPauseDialog = false;
}

// Raises the screen's pause flag only when the pause was really sent; on false nothing has
// changed. SendResumeToPeer is its counterpart and lowers the flag.
bool SendPauseToPeer(int chat) {
  if (!AMultiPlayer.PauseTheGame(1, chat)) return false;
  ScreenGame().pausedByPeer = true;
  return true;
}

void SendResumeToPeer() {
  AMultiPlayer.PauseTheGame(0, 0);
  ScreenGame().pausedByPeer = false;
}

// A game without a link counts as gone too, so code that also runs in unlinked games has to test
// IsActive first, as MeetAtGameEnd and LinkedAnswer do.
bool PeerGone() { return !AMultiPlayer.IsActive() || !AMultiPlayer.IsOtherPlayerStillConnected(); }

// Both machines wait here for each other. The master sends 1 and then receives, the other receives
// and then sends, so neither gets through before the other has arrived. A lost link gives false
// and does not end the game, and && skips the second half once the first has failed.
bool MeetAtGameEnd(sim::GameDriver& g) {
  if (!AMultiPlayer.IsActive()) return false;
  auto once = [&g](int16_t value) {
    // Question with -1 takes a value from the other side; another value is sent.
    while (!AMultiPlayer.Question(value)) {
      if (AMultiPlayer.InPauseMode())
        RemotePauseDialog(g);
      else if (PeerGone())
        return false;
    }
    return true;
  };
  return AMultiPlayer.IsMaster() ? once(1) && once(-1) : once(-1) && once(1);
}

// ---- the session -------------------------------------------------------------------------

void LinkSessionSetup(sim::GameDriver& g, sim::GameSetup& setup) {
  // Without a link nobody would steer a remote side, so the computer takes it over.
  if (!AMultiPlayer.IsActive()) {
    for (sim::TeamSetup& t : setup.team)
      if (t.controller == kControllerRemote) t.controller = kControllerComputer;
    return;
  }
  const int local = localTeam(), remote = remoteTeam();
  setup.team[remote].controller = kControllerRemote;
  // The master's rules, its receiver check-off and its side's options;
  // the other machine asks with 999 everywhere.
  const bool master = AMultiPlayer.IsMaster() != 0;
  const uint8_t rules = setup.groundRules, options = setup.team[local].options;
  for (;;) {
    // The comparisons with 0 turn each flag into 0 or 1, whatever bit it sits on, so a rule sent
    // by the master cannot look like the 999 of the asking side.
    const int r = master ? AMultiPlayer.ExchangeArcadeSetupInfo(
                               (rules & sim::kRuleFatigue) != 0, (rules & sim::kRulePenalties) != 0,
                               (rules & sim::kRuleFumbles) != 0, (rules & sim::kRuleInterceptions) != 0,
                               (rules & sim::kRuleClock40) != 0, (rules & sim::kRuleInjuries) != 0,
                               (setup.linkOptions & sim::kLinkReceiverCheckoff) != 0,
                               (options & sim::kTeamComputerSubs) != 0, (options & sim::kTeamCurrentPlayOnly) != 0, 0)
                         : AMultiPlayer.ExchangeArcadeSetupInfo(999, 999, 999, 999, 999, 999, 999, 999, 999, 999);
    if (r) break;
    // "Until it succeeds" ends with the connection.
    if (PeerGone()) EndForLostConnection(g);
  }
  // Only the ground-rule bits are cleared; other bits in the byte stay. The master reads the
  // agreed values back in the same way as the other machine, so both build their rules from one
  // source.
  uint8_t agreed = setup.groundRules & (uint8_t)~sim::kAllGroundRules;
  if (AMultiPlayer.GetArcadeFatigue()) agreed |= sim::kRuleFatigue;
  if (AMultiPlayer.GetArcadePenalties()) agreed |= sim::kRulePenalties;
  if (AMultiPlayer.GetArcadeFumbles()) agreed |= sim::kRuleFumbles;
  if (AMultiPlayer.GetArcadeInterceptions()) agreed |= sim::kRuleInterceptions;
  if (AMultiPlayer.GetArcadePlayClock()) agreed |= sim::kRuleClock40;
  if (AMultiPlayer.GetArcadeInjuries()) agreed |= sim::kRuleInjuries;
  setup.groundRules = agreed;
  if (AMultiPlayer.GetArcadeReceiverCheckoff())
    setup.linkOptions |= sim::kLinkReceiverCheckoff;
  else
    setup.linkOptions &= (uint8_t)~sim::kLinkReceiverCheckoff;
  // Both teams get the same options, although they were sent from the settings of the master's own
  // side.
  for (sim::TeamSetup& t : setup.team) {
    t.options &= (uint8_t)~(sim::kTeamComputerSubs | sim::kTeamCurrentPlayOnly | sim::kTeamPlayclockDuringSubs);
    if (AMultiPlayer.GetArcadeSubForFatigue()) t.options |= sim::kTeamComputerSubs;
    if (AMultiPlayer.GetArcadeOnePlayOnly()) t.options |= sim::kTeamCurrentPlayOnly;
    if (AMultiPlayer.GetArcadePlayClockRuns()) t.options |= sim::kTeamPlayclockDuringSubs;
  }
  // Whether each machine's own side plays by the computer: both machines
  // then run the same rules for both sides. The master tells first.
  const int16_t mine = setup.team[local].controller == kControllerComputer ? 1 : 0;
  // Repeats until the other side has taken the value; there is no way past a failed send but the
  // end of the game.
  auto send = [&g, mine] {
    while (!AMultiPlayer.Question(mine))
      if (PeerGone()) EndForLostConnection(g);
  };
  auto receive = [&g] {
    while (!AMultiPlayer.Question(-1))
      if (PeerGone()) EndForLostConnection(g);
    return AMultiPlayer.GetQuestion() == 1;
  };
  bool theirs;
  // The order is crossed on purpose: if both sent first or both received first, each would be
  // waiting for the other.
  if (master) {
    send();
    theirs = receive();
  } else {
    theirs = receive();
    send();
  }
  sim::SetRemoteSideOnComputer(theirs);
}

void LinkSessionCamera() {
  CameraSettings& c = TheFieldCamera().settings;
  c.mode = kCameraTrack;
  c.trackTarget = 0;
  SetDefaultLinkCamera();
}

// Gets one answer for both machines. The machine whose side it is calls ask and sends the result,
// the other waits for it and never calls ask. The answer travels as 16 bits while the asking side
// returns the full int, so it must fit: 70000 would arrive as 4464. It must not be -1 either,
// which Question takes as a request to receive.
int LinkedAnswer(sim::GameDriver& g, int team, int (*ask)(void*), void* context) {
  if (!AMultiPlayer.IsActive()) return ask(context);
  if (GetSideController(team & 1) == kControllerRemote) {
    // The only normal way out is an answer; a pause is served and the wait goes on.
    for (;;) {
      if (AMultiPlayer.Question(-1)) return AMultiPlayer.GetQuestion();
      if (AMultiPlayer.InPauseMode())
        RemotePauseDialog(g);
      else if (PeerGone())
        EndForLostConnection(g);
    }
  }
  const int answer = ask(context);
  // The answer is not returned until the other side has it, so the two machines do not go on with
  // different knowledge.
  while (!AMultiPlayer.Question((int16_t)answer)) {
    if (AMultiPlayer.InPauseMode())
      RemotePauseDialog(g);
    else if (PeerGone())
      EndForLostConnection(g);
  }
  return answer;
}

// True means the link has dealt with the request, even when nothing was sent: no time-outs left,
// one already taken, or a team that is not this machine's. False means there is no link or a
// time-out is already called.
bool SendTimeoutRequest(sim::GameDriver& g, int team) {
  if (!AMultiPlayer.IsActive() || AMultiPlayer.TimeoutCalled()) return false;
  const sim::TeamScore& t = g.situation.Team(team);
  if (t.timeouts == 0 || t.timeoutTaken || (team & 1) != localTeam()) return true;
  sim::GameSituation& s = g.situation;
  // The clocks are brought up to date first, so that the seconds sent are those of this moment.
  s.gameClock.Update();
  s.playClock.Update();
  while (!AMultiPlayer.CallTimeout((uint16_t)s.gameClock.Seconds(), (uint16_t)s.playClock.Seconds()))
    if (PeerGone()) EndForLostConnection(g);
  return true;
}

// Acknowledges the waiting time-out and replaces this machine's game clock with the seconds that
// came with it, so the two clocks stop alike.
void TakeLinkedTimeout(sim::GameDriver& g) {
  if (!AMultiPlayer.IsActive() || !AMultiPlayer.TimeoutCalled()) return;
  AMultiPlayer.ClearTimeout();
  g.situation.gameClock.SetSeconds((int16_t)AMultiPlayer.GetTimeoutGameClock());
}

// ---- the play call -----------------------------------------------------------------------

int16_t CheckPeerEvents(sim::GameDriver& g, int32_t listType) {
  // The time-out is not cleared here, so the code comes back on each call until TakeLinkedTimeout
  // clears it. The end of a quarter and the two-minute warning are cleared and give 0. A pause is
  // left waiting while either team has its substitutions open.
  if (AMultiPlayer.TimeoutCalled()) {
    g.select.teamConcerned = AMultiPlayer.GetTimeoutTeamIndex() & 1;
    return kLoopTimeout;
  }
  if (AMultiPlayer.EndOfQuarter())
    AMultiPlayer.ClearEndOfQuarter();
  else if (AMultiPlayer.TwoMinuteWarning())
    AMultiPlayer.ClearTwoMinuteWarning();
  else if (!substitutionOpen(g) && AMultiPlayer.InPauseMode())
    HandlePeerPause(g, listType);
  return 0;
}

void HandlePeerPause(sim::GameDriver& g, int32_t listType) {
  // The other side's chat holds this one on the chat screen; a pause that
  // stays after it (or without it) waits in the pause dialog.
  const bool chat = AMultiPlayer.GetChatStatus() != 0;
  if (chat) RunChatScreen(false);
  if (AMultiPlayer.InPauseMode()) RemotePauseDialog(g);
  // The chat screen covered the play selection, so it is drawn again, but only if that screen
  // belongs to this game.
  if (chat && PlaySel().game == &g) DrawPlaySelScreen(listType);
}

void ShowPeerCallNotice(sim::GameDriver& g) {
  const int remote = remoteTeam();
  // The noted play clock doubles as the mark that the notice was given, so it does not come up on
  // each pass. It is meant for the defence, when the other side has the ball and has called.
  if (g.select.notedPlayClock != 0 || g.situation.offence != remote || AMultiPlayer.GetSyncInput() != kPeerCalled)
    return;
  g.situation.playClock.Update();
  g.select.notedPlayClock = g.situation.playClock.Seconds();
  BoxLayout* l = PlaySel().layouts.panel[remote].get();
  // Without a panel for that team no notice is drawn, but the play clock is noted all the same.
  if (!l) return;
  g.select.activeTeam = remote;
  BoxSelectRegion(l, kRegionFirstCell);
  ShowRegion();
  char text[96];
  // A long team name is cut to fit the 96 bytes and does not run past them.
  std::snprintf(text, sizeof text,
                AMultiPlayer.GetSyncAdditional() == kPeerSpecialList ? "%s has called a special play"
                                                                      : "%s has called a regular play",
                g.setup.team[remote].name);
  UseFontSlot(MediumFontSlot());
  const int h = 18, w = StringWidth(text) + 10;
  // Centred across the screen and on the height of the selected region: a text 200 wide makes a
  // box of 210 at x 215.
  const int x = (640 - w) / 2, y = CurrentRegion.y + (CurrentRegion.height - h) / 2;
  unsigned char* dst = vm_dstptr;
  vm_dstptr = vm_buffptr;
  KitFillRect(x, y, w, h, UIColour(10));
  KitFrameRect(x, y, w, h, UIColour(2));
  KitHLine(x, x + w - 1, y, UIColour(11));
  SetWrappedTextColours(UIColour(2), UIColour(2));
  vm_fgcolor = (uint8_t)UIColour(2);
  DrawWrappedText(text, x, y + (h - FontHeight()) / 2, w, h, 1, kWrapCentred);
  vm_dstptr = dst;
  AddDirtyRect(x, y, w, h, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);
}

// One frame of the play selection in step with the other machine: time moves on only after both
// have met in SyncFrame. On an early return no time passes, and the caller's next check finds the
// event or chat that caused it.
void SyncPlaySelectTime(sim::GameDriver& g) {
  while (!AMultiPlayer.SyncFrame(kPeerChoosing, 0)) {
    if (AMultiPlayer.InPauseMode()) {
      // The other side's chat: the pass's own check opens the chat screen
      // and draws the screen again after it.
      if (AMultiPlayer.GetChatStatus()) return;
      RemotePauseDialog(g);
    }
    // Waiting on would hold up the very event that has to be handled, so control goes back to the
    // caller.
    if (eventWaiting() || !AMultiPlayer.IsActive()) return;
    if (!AMultiPlayer.IsOtherPlayerStillConnected()) EndForLostConnection(g);
  }
  if (AMultiPlayer.IsNetworkGame()) {
    // The draw comes from the generator that ExchangeCalledPlays seeds from the exchanged value,
    // so with equal sequences both machines step on the same frames.
    if (SimulationRandom.Random(4) == 0) StepGameTime();
    return;
  }
  const int steps = AMultiPlayer.GetMultiplayerType() == 2 ? 4 : 3;
  for (int i = 0; i < steps; ++i) StepGameTime();
}

// Repeats until the other side has taken the notice. There it arrives as the answer in
// ExchangeCalledPlays, which then returns the delay code.
void PassOnDelayOfGame(sim::GameDriver& g) {
  while (!AMultiPlayer.SyncFrame(kPeerDelayOfGame, 0)) {
    // The other side could never take it: the game cannot go on alike.
    if (PeerGone()) EndForLostConnection(g);
    if (AMultiPlayer.InPauseMode()) RemotePauseDialog(g);
    else AMultiPlayer.ClearPause();
  }
}

// Tests a received call without changing the game: first the ranges, then whether the play really
// loads. The first check that fails names itself in why, which may be null.
bool ReceivedPlayUsable(const uint8_t* callBlock, const char* playFile, const char* stockFile, std::string* why) {
  auto no = [why](const char* text) {
    if (why) *why = text;
    return false;
  };
  // Only the first bytes of an encoded play travel, so the rest is decoded as zeros.
  uint8_t wire[sim::kPlayRefBytes] = {};
  std::memcpy(wire, callBlock, kPeerCallUsedBytes);
  const sim::PlayRef ref = sim::DecodePlayRef(wire, stockFile);
  if (ref.specialKind > sim::kMaxSpecialKind) return no("its special kind");
  // -1 is accepted besides the slots 0 to kPlanSlotCount - 1.
  if (ref.planSlot < -1 || ref.planSlot >= sim::kPlanSlotCount) return no("its plan slot");
  // Loaded to see whether it can be, and dropped when the function returns.
  sim::LoadedPlay play;
  std::string reason;
  if (ref.IsStock()) {
    if (!play.TryLoadStock(ref.StockOffset(), ref.StockLength(), stockFile, &reason))
      return no("its stock entry");
  } else {
    if (!playFile || !*playFile) return no("no play file came with it");
    if (!play.TryLoadFile(playFile, &reason)) return no("its play file");
  }
  return true;
}

// Hands this side's call over, waits for the other's and takes it into the game. It returns v
// after a full exchange, and also when this side has called nothing or the link is no longer
// active; the loop codes tell of a delay, a time-out, a warning or an ended period.
int16_t ExchangeCalledPlays(sim::GameDriver& g, int32_t listType, int16_t v, bool substitutionsMade) {
  const int local = localTeam(), remote = remoteTeam();
  sim::GameSituation& s = g.situation;
  sim::PlayCallRecord& mine = g.calls[local];
  // 2. The call handed over.
  const sim::PlayRef* called = g.personnel[local].calledPlay;
  if (!called) return v;
  // Starts as zeros, so the bytes past the used part are the same for each call.
  uint8_t callBlock[kPeerCallBytes] = {};
  uint8_t wire[sim::kPlayRefBytes];
  sim::EncodePlayRef(*called, wire);
  std::memcpy(callBlock, wire, kPeerCallUsedBytes);
  const char* subFile = "";
  if (substitutionsMade) {
    std::vector<uint8_t> snapshot = g.rosters[local].TakePersonnelSnapshot();
    if (WriteWholeFile(MultiPlayer::GetSubTmpFile(), snapshot.data(), snapshot.size()))
      subFile = MultiPlayer::GetSubTmpFile();
  }
  // A stock play needs no file: the receiver loads it by offset and length from its own stock
  // file.
  const char* playFile = called->IsStock() ? "" : called->Path();
  // Updated just before they are read, as these seconds travel with the call together with the
  // random draw count and the tick counter.
  s.gameClock.Update();
  s.playClock.Update();
  AMultiPlayer.SetPlayInfo((uint16_t)s.gameClock.Seconds(), (uint16_t)s.playClock.Seconds(),
                           (int16_t)SimulationRandom.DrawCount(), GameTickCounter, (const char*)callBlock,
                           (mine.flags >> 1) & 1, subFile, playFile);
  // 3. Announced, and the other side's call waited for.
  const int16_t k = mine.listType != sim::kListRegular ? kPeerSpecialList : kPeerRegularList;
  int16_t answer = 0;
  // Ends when the other side has called or run out of time, or when an event waits. A meeting in
  // which the other side is still choosing just goes round again.
  for (;;) {
    if (answer == kPeerDelayOfGame || eventWaiting()) break;
    if (!AMultiPlayer.SyncFrame(kPeerCalled, k)) {
      if (AMultiPlayer.InPauseMode()) {
        HandlePeerPause(g, listType);
        continue;
      }
      // Tested before the link, so that an event that broke off the meeting is acted on and not
      // taken for a lost connection.
      if (eventWaiting()) continue;
      if (!AMultiPlayer.IsActive()) return v;
      if (!AMultiPlayer.IsOtherPlayerStillConnected()) EndForLostConnection(g);
      AMultiPlayer.ClearPause();
      continue;
    }
    answer = AMultiPlayer.GetSyncInput();
    if (answer == kPeerCalled) break;
  }
  // 4. The outcome.
  if (answer == kPeerDelayOfGame) {
    // The side that ran out flagged the team with the ball (the play
    // clock is the offence's): the same team here, or the two machines
    // would enforce the foul against different teams.
    g.select.teamConcerned = s.offence & 1;
    // The update counts the time up to now before the clock stops.
    s.gameClock.Update();
    s.gameClock.Stop();
    return kLoopDelay;
  }
  // Left set for TakeLinkedTimeout, which still needs the clock that came with it.
  if (AMultiPlayer.TimeoutCalled()) {
    g.select.teamConcerned = AMultiPlayer.GetTimeoutTeamIndex() & 1;
    return kLoopTimeout;
  }
  if (AMultiPlayer.EndOfQuarter()) {
    // Set to zero because the other machine has seen the period run out, even if this clock still
    // shows a second.
    s.gameClock.Set(0);
    AMultiPlayer.ClearEndOfQuarter();
    return sim::GameEndsWithPeriod(g) ? kLoopEndOfGame : kLoopEndOfQuarter;
  }
  if (AMultiPlayer.TwoMinuteWarning()) {
    s.gameClock.Update();
    s.gameClock.Stop();
    return kLoopTwoMinute;
  }
  // Both have called, but the data may take several tries, and a pause is still served in between.
  while (!AMultiPlayer.ExchangePlays()) {
    if (AMultiPlayer.InPauseMode()) {
      HandlePeerPause(g, listType);
    } else if (!AMultiPlayer.IsActive()) {
      return v;
    } else {
      if (!AMultiPlayer.IsOtherPlayerStillConnected()) EndForLostConnection(g);
      AMultiPlayer.ClearPause();
    }
  }
  // 5. The other side's call taken over; what cannot be taken whole ends
  // the game, as the two machines could no longer play alike.
  const sim::PlayRef& had = *g.personnel[remote].calledPlay;
  std::string why;
  // Checked before anything of the other side's call is stored, so a bad one never gets halfway
  // into the game.
  if (!ReceivedPlayUsable((const uint8_t*)AMultiPlayer.GetPlaySpec(), AMultiPlayer.GetPlayDataFile(),
                          had.stockFile.c_str(), &why))
    EndForLostConnection(g);
  if (AMultiPlayer.SubstitutionsMade()) {
    std::vector<uint8_t> block;
    const size_t size = (size_t)sim::TeamRoster::PersonnelSnapshotSize();
    // The size is compared first, so that a short or long file is never given to the restore.
    if (!ReadWholeFile(AMultiPlayer.GetSubDataFile(), &block) || block.size() != size ||
        !g.rosters[remote].RestorePersonnelSnapshot(block.data(), block.size()))
      EndForLostConnection(g);
  }
  sim::PlayCallRecord& theirs = g.calls[remote];
  theirs.flags |= sim::PlayCallRecord::kReady;
  g.select.readyTime[remote] = sim::kReadyAtOnce;
  sim::EncodePlayRef(had, wire);
  // The received bytes go over the encoding of the earlier play; the bytes behind them keep that
  // play's values.
  std::memcpy(wire, AMultiPlayer.GetPlaySpec(), kPeerCallUsedBytes);
  sim::PlayRef ref = sim::DecodePlayRef(wire, had.stockFile.c_str());
  // The sender's path means nothing here, so a custom play is pointed at the file that came with
  // the call.
  if (!ref.IsStock() && !ref.SetCustomPath(AMultiPlayer.GetPlayDataFile())) EndForLostConnection(g);
  takeRemoteCall(g, remote, ref, (AMultiPlayer.GetSpecTeams() & 1) != 0);
  // From here on both machines draw the same random numbers and count the same ticks, which is
  // what keeps the coming play alike on both.
  SimulationRandom.Seed((uint16_t)AMultiPlayer.GetSeed());
  GameTickCounter = AMultiPlayer.GetFrame();
  // Each side sent its own clocks; both machines take those of the team with the ball, so they
  // agree even when the two had drifted apart.
  const int offence = s.offence & 1;
  s.gameClock.SetSeconds((int16_t)AMultiPlayer.GetGameClock(offence));
  s.playClock.SetSeconds((int16_t)AMultiPlayer.GetPlayClock(offence));
  return v;
}
