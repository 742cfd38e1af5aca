// The play exchange of two machines, one end driven over the scripted
// transport: what this side sends, what it takes from the other, and how a
// call that cannot be taken whole ends the game.
#include "peer_exchange.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "headless.h"
#include "vosk/host/glue.h"
#include "vosk/host/ini.h"
#include "playsel_test_support.h"
#include "scrimmage/base/frame/fonts.h"
#include "kick_meter.h"
#include "scrimmage/base/frame/random.h"
#include "requester_kit.h"
#include "screen_state.h"
#include "scrimmage/game/field/camera_screen.h"
#include "scrimmage/sim/lockstep.h"
#include "scrimmage/sim/plan.h"
#include "scrimmage/sim/play_ref.h"
#include "tests/link/relay.h"
#include "tests/link/scripted_xfer.h"
#include "scrimmage/base/frame/timers.h"
#include "vosk/io/bytes.h"
#include "twoplayer/multiplayer.h"
#include "vm/vm.h"

namespace {

using Bytes = std::vector<unsigned char>;
using linktest::ScriptedXfer;

using linktest::Put16;
using linktest::Put32;
using linktest::Get16;
using linktest::Get32;

Bytes Frame(int16_t input, int16_t add) {
  Bytes b(4);
  Put16(b, 0, (uint16_t)input);
  Put16(b, 2, (uint16_t)add);
  return b;
}

// The other side's play packet around a 90-byte play reference.
Bytes Packet(uint16_t gameClock, uint16_t playClock, int16_t seed, uint16_t frame, const uint8_t* ref, int special,
             int sub, int play) {
  Bytes b(120, 0);
  Put16(b, 0, gameClock);
  Put16(b, 2, playClock);
  Put16(b, 4, (uint16_t)seed);
  Put16(b, 6, frame);
  std::memcpy(b.data() + 8, ref, kPeerCallUsedBytes);
  Put32(b, 108, (uint32_t)special);
  Put32(b, 112, (uint32_t)sub);
  Put32(b, 116, (uint32_t)play);
  return b;
}

class PeerExchange : public kittest::PlaySelScreenTest {
 protected:
  ScriptedXfer* xfer = nullptr;
  int local = 0, remote = 1;

  void SetUp() override {
    PlaySelScreenTest::SetUp();
    std::filesystem::create_symlink(std::string(LINK_MODULE_DIR) + "/Tether.so", dir_ + "/Tether.so");
  }
  void TearDown() override {
    AMultiPlayer.Finalize();
    AMultiPlayer.ResetStatus();
    PlaySelScreenTest::TearDown();
  }
  // The link in the game, this machine with team 0 on the computer and the
  // other machine's team 1.
  void Link(bool master, int offence = 0) {
    ASSERT_EQ(AMultiPlayer.InitializeBefore(GenericMultiPlayer::kNetwork, MultiPlayer::kHeadToHead), 1);
    xfer = static_cast<ScriptedXfer*>(AMultiPlayer.GetNetModule());
    ASSERT_NE(xfer, nullptr);
    AMultiPlayer.SetStatus(3);
    ASSERT_EQ(AMultiPlayer.InitializeAfter(master ? 1 : 0, 0), 1);
    AMultiPlayer.SetRemoteTeamIndex(1);
    AMultiPlayer.SetStatus(4);
    SetSideController(0, kControllerComputer);
    SetSideController(1, kControllerRemote);
    g().situation.offence = offence;
    g().situation.defence = offence ^ 1;
    openAndDraw(sim::kListRegular);
    xfer->sent.clear();
    xfer->sentFiles.clear();
  }
  std::vector<Bytes> sentOf(long type) const {
    std::vector<Bytes> out;
    for (auto& s : xfer->sent)
      if (s.type == type) out.push_back(s.message);
    return out;
  }
  // A stock play of the remote team's plan, in its wire form.
  std::vector<uint8_t> remoteStockPlay(int slot) {
    const sim::PlayRef* ref = sim::GetPlanSlotPlay(g(), remote, 0, slot);
    EXPECT_NE(ref, nullptr);
    std::vector<uint8_t> wire(sim::kPlayRefBytes);
    if (ref) sim::EncodePlayRef(*ref, wire.data());
    return wire;
  }
  std::vector<uint8_t> wireOf(const sim::PlayRef& ref) {
    std::vector<uint8_t> wire(sim::kPlayRefBytes);
    sim::EncodePlayRef(ref, wire.data());
    return wire;
  }
  // Runs the exchange; the next module when it left the game, else -1.
  int exchange(int16_t* v, bool substitutions = false) {
    try {
      *v = ExchangeCalledPlays(g(), sim::kListRegular, 1, substitutions);
    } catch (const sim::ModuleExit& e) {
      return e.next;
    }
    return -1;
  }
  // The link's poll, which looks at what came every fifth pass.
  void Poll() {
    for (int i = 0; i < 5; ++i) AMultiPlayer.LookForMessages();
  }
  bool toldLost(size_t since) const {
    const auto& boxes = platform::headless::messageBoxes();
    for (size_t i = since; i < boxes.size(); ++i)
      if (boxes[i].find("The connection to the other player has been lost.") != std::string::npos) return true;
    return false;
  }
};

TEST_F(PeerExchange, BothCallsAndTheSlaveTakesTheMastersSeedTicksAndTheOffencesClocks) {
  Link(false);
  GameTickCounter = 500;
  SimulationRandom.Seed(3);
  for (int i = 0; i < 7; ++i) SimulationRandom.Random(10);
  const uint16_t drawn = SimulationRandom.DrawCount();
  g().situation.gameClock.Set(600);
  g().situation.playClock.Set(30);
  const std::vector<uint8_t> theirs = remoteStockPlay(5);
  xfer->Queue(MultiPlayer::kFrameSync, Frame(255, 1));
  xfer->Queue(MultiPlayer::kPlay, Packet(590, 25, 41, 812, theirs.data(), 0, 0, 0));
  const std::vector<uint8_t> mine = wireOf(*g().personnel[local].calledPlay);
  int16_t v = 0;
  ASSERT_EQ(exchange(&v), -1);
  EXPECT_EQ(v, 1);
  // What went: 255 with the regular list, then the packet.
  auto frames = sentOf(MultiPlayer::kFrameSync);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(Get16(frames[0], 6), 255);
  EXPECT_EQ(Get16(frames[0], 8), 1);
  auto plays = sentOf(MultiPlayer::kPlay);
  ASSERT_EQ(plays.size(), 1u);
  const Bytes& p = plays[0];
  EXPECT_EQ(Get16(p, 6), 600);
  EXPECT_EQ(Get16(p, 8), 30);
  EXPECT_EQ(Get16(p, 10), drawn);  // the draws since the seed
  EXPECT_EQ(Get16(p, 12), 500);  // the tick counter
  EXPECT_EQ(std::memcmp(p.data() + 14, mine.data(), kPeerCallUsedBytes), 0);
  for (int i = kPeerCallUsedBytes; i < kPeerCallBytes; ++i) EXPECT_EQ(p[14 + i], 0) << i;
  EXPECT_EQ(Get32(p, 114), 0u);  // no special list
  EXPECT_EQ(Get32(p, 118), 0u);  // no substitution file
  EXPECT_EQ(Get32(p, 122), 0u);  // a stock play sends no file
  EXPECT_TRUE(xfer->sentFiles.empty());
  // What was taken: the remote team's call, ready at once.
  EXPECT_EQ(std::memcmp(wireOf(*g().personnel[remote].calledPlay).data(), theirs.data(), kPeerCallUsedBytes), 0);
  EXPECT_TRUE(g().calls[remote].flags & sim::PlayCallRecord::kReady);
  EXPECT_EQ(g().select.readyTime[remote], sim::kReadyAtOnce);
  // The master's seed and ticks; the clocks of team 0's machine (the
  // offence is this machine's team).
  EXPECT_EQ(GameTickCounter, 812);
  RandomGenerator fresh;
  fresh.Seed(41);
  EXPECT_EQ(SimulationRandom.DrawCount(), 41);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(SimulationRandom.Random(1000), fresh.Random(1000)) << i;
  EXPECT_EQ(g().situation.gameClock.Seconds(), 600);
  EXPECT_EQ(g().situation.playClock.Seconds(), 30);
}

TEST_F(PeerExchange, TheMasterKeepsItsOwnSeedAndTakesTheRemoteOffencesClocks) {
  Link(true, 1);
  GameTickCounter = 77;
  SimulationRandom.Seed(1);
  for (int i = 0; i < 12; ++i) SimulationRandom.Random(5);
  const uint16_t drawn = SimulationRandom.DrawCount();
  RandomGenerator same = SimulationRandom;
  const std::vector<uint8_t> theirs = wireOf(*g().personnel[remote].calledPlay);
  xfer->Queue(MultiPlayer::kFrameSync, Frame(255, 1));
  xfer->Queue(MultiPlayer::kPlay, Packet(333, 17, 3, 9000, theirs.data(), 0, 0, 0));
  int16_t v = 0;
  ASSERT_EQ(exchange(&v), -1);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(GameTickCounter, 77);
  EXPECT_EQ(SimulationRandom.DrawCount(), drawn);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(SimulationRandom.Random(1000), same.Random(1000)) << i;
  EXPECT_EQ(g().situation.gameClock.Seconds(), 333);
  EXPECT_EQ(g().situation.playClock.Seconds(), 17);
}

TEST_F(PeerExchange, TheOtherSidesEventsWhileWaitingEndTheCall) {
  struct Case {
    const char* name;
    std::function<void(ScriptedXfer&)> queue;
    int16_t v;
    int concerned;  // -1 not looked at
    int offence = 0;
  };
  // The delay of game is the offence's, whichever machine's clock ran out,
  // as the machine that passed it on flags the offence.
  auto delay = [](ScriptedXfer& x) { x.Queue(MultiPlayer::kFrameSync, Frame(100, 0)); };
  const std::vector<Case> cases = {
      {"delay of game, this side with the ball", delay, 4, 0, 0},
      {"delay of game, the other side with the ball", delay, 4, 1, 1},
      {"time-out",
       [](ScriptedXfer& x) {
         Bytes b;
         Put16(b, 0, 300);
         Put16(b, 2, 20);
         x.Queue(MultiPlayer::kTimeout, b);
         x.Queue(MultiPlayer::kFrameSync, Frame(0, 0));
       },
       3, 1},
      {"two-minute warning",
       [](ScriptedXfer& x) {
         x.Queue(MultiPlayer::kTwoMinute, Bytes(4, 0));
         x.Queue(MultiPlayer::kFrameSync, Frame(0, 0));
       },
       6, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Link(true, c.offence);
    g().situation.gameClock.Set(400);
    g().situation.gameClock.Run();
    c.queue(*xfer);
    int16_t v = 0;
    ASSERT_EQ(exchange(&v), -1);
    EXPECT_EQ(v, c.v);
    if (c.concerned >= 0) { EXPECT_EQ(g().select.teamConcerned, c.concerned); }
    EXPECT_TRUE(sentOf(MultiPlayer::kPlay).empty());
    if (c.v != 3) { EXPECT_FALSE(g().situation.gameClock.IsRunning()); }
  }
}

TEST_F(PeerExchange, SubstitutionsSendTheSnapshotAndAReceivedOneIsRestored) {
  Link(true);
  const std::vector<uint8_t> theirs = wireOf(*g().personnel[remote].calledPlay);
  // The other side's snapshot: its roster with two records swapped.
  std::vector<uint8_t> snapshot = g().rosters[remote].TakePersonnelSnapshot();
  ASSERT_EQ(snapshot.size(), 1052u);
  xfer->Queue(MultiPlayer::kFrameSync, Frame(255, 1));
  xfer->Queue(MultiPlayer::kPlay, Packet(600, 40, 0, 0, theirs.data(), 0, 1, 0));
  xfer->QueueFile(std::string(snapshot.begin(), snapshot.end()));
  int16_t v = 0;
  ASSERT_EQ(exchange(&v, true), -1);
  EXPECT_EQ(v, 1);
  auto plays = sentOf(MultiPlayer::kPlay);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(Get32(plays[0], 118), 1u);
  ASSERT_EQ(xfer->sentFiles.size(), 1u);
  const std::vector<uint8_t> own = g().rosters[local].TakePersonnelSnapshot();
  EXPECT_EQ(xfer->sentFiles[0], std::string(own.begin(), own.end()));
  // The received one has its own name: this side's stays as it was sent.
  EXPECT_STREQ(AMultiPlayer.GetSubDataFile(), MultiPlayer::GetSubReceivedFile());
}

TEST_F(PeerExchange, ACustomPlayIsPlayedFromTheCopyThatCame) {
  Link(true);
  // A custom play of this machine's folder, as the other side has it.
  const sim::PlayRef* stock = sim::GetPlanSlotPlay(g(), remote, 0, 0);
  ASSERT_NE(stock, nullptr);
  sim::LoadedPlay loaded;
  std::string why;
  ASSERT_TRUE(loaded.TryLoadStock(stock->StockOffset(), stock->StockLength(), stock->stockFile.c_str(), &why)) << why;
  std::string file = "P95:";
  const uint32_t n = (uint32_t)loaded.Size();
  file += std::string{(char)(n & 255), (char)((n >> 8) & 255), (char)((n >> 16) & 255), (char)(n >> 24)};
  file.append((const char*)loaded.Payload(), loaded.Size());
  sim::PlayRef custom = *stock;
  ASSERT_TRUE(custom.SetCustomPath("PLAYS\\THEIRS.PLY"));
  const std::vector<uint8_t> theirs = wireOf(custom);
  xfer->Queue(MultiPlayer::kFrameSync, Frame(255, 1));
  xfer->Queue(MultiPlayer::kPlay, Packet(600, 40, 0, 0, theirs.data(), 0, 0, 1));
  xfer->QueueFile(file);
  int16_t v = 0;
  ASSERT_EQ(exchange(&v), -1);
  EXPECT_EQ(v, 1);
  const sim::PlayRef& called = *g().personnel[remote].calledPlay;
  EXPECT_FALSE(called.IsStock());
  EXPECT_STREQ(called.Path(), MultiPlayer::GetPlayTmpFile());
  sim::LoadedPlay played;
  EXPECT_TRUE(played.TryLoadFile(called.Path(), &why)) << why;
}

TEST_F(PeerExchange, ACallThatCannotBeTakenWholeEndsTheGameAsALostConnection) {
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    int sub;
    std::string subFile;
    int play;
  };
  const std::string shortSnapshot(1000, '\0');
  const std::vector<Case> cases = {
      {"a short snapshot file", [](std::vector<uint8_t>&) {}, 1, shortSnapshot, 0},
      {"a special kind out of range", [](std::vector<uint8_t>& w) { w[2] = 13; }, 0, "", 0},
      {"a plan slot out of range", [](std::vector<uint8_t>& w) { w[84] = 200; w[85] = 0; }, 0, "", 0},
      {"a stock entry outside the library",
       [](std::vector<uint8_t>& w) { w[12] = 0xFF; w[13] = 0xFF; w[14] = 0xFF; w[15] = 0x7F; }, 0, "", 0},
      {"a custom play without its file", [](std::vector<uint8_t>& w) {
         std::memset(w.data() + 4, 0, 80);
         w[0] = 0;
         std::memcpy(w.data() + 4, "THEIRS.PLY", 10);
       }, 0, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Link(true);
    std::vector<uint8_t> theirs = wireOf(*g().personnel[remote].calledPlay);
    ASSERT_TRUE(theirs[0] != 0);
    c.damage(theirs);
    const std::vector<uint8_t> before = wireOf(*g().personnel[remote].calledPlay);
    xfer->Queue(MultiPlayer::kFrameSync, Frame(255, 1));
    xfer->Queue(MultiPlayer::kPlay, Packet(600, 40, 0, 0, theirs.data(), 0, c.sub, c.play));
    if (c.sub) xfer->QueueFile(c.subFile);
    const size_t boxes = platform::headless::messageBoxes().size();
    GlueApp.SetExitFlag(5);
    int16_t v = 0;
    EXPECT_EQ(exchange(&v), 1);
    EXPECT_TRUE(toldLost(boxes));
    EXPECT_EQ(GlueApp.GetExitFlag(), 0);
    EXPECT_FALSE(AMultiPlayer.IsActive());
    // Nothing of it was taken.
    EXPECT_EQ(wireOf(*g().personnel[remote].calledPlay), before);
  }
}

TEST_F(PeerExchange, TheDefendingSideSeesTheOffencesCallAndNotesThePlayClock) {
  Link(true, 1);
  g().situation.playClock.Set(31);
  g().select.notedPlayClock = 0;
  // Before the other side has called: nothing.
  ShowPeerCallNotice(g());
  EXPECT_EQ(g().select.notedPlayClock, 0);
  xfer->Queue(MultiPlayer::kFrameSync, Frame(255, 2));
  ASSERT_EQ(AMultiPlayer.SyncFrame(0, 0), 1);
  ShowPeerCallNotice(g());
  EXPECT_EQ(g().select.notedPlayClock, 31);
  // The box over the remote panel's first cell, 18 rows high, in colour 10
  // outlined in colour 2, with its top line in colour 11.
  UseFontSlot(MediumFontSlot());
  const int w = StringWidth("Rangers has called a special play") + 10;
  const int x = (640 - w) / 2;
  const BoxRegion cell = rect(remote, kRegionFirstCell);
  const int y = cell.y + (cell.height - 18) / 2;
  EXPECT_EQ(vm_buffptr[(y + 9) * 640 + x], UIColour(2));
  EXPECT_EQ(vm_buffptr[(y + 17) * 640 + x + w - 1], UIColour(2));
  EXPECT_EQ(vm_buffptr[y * 640 + x + 5], UIColour(11));
  EXPECT_EQ(vm_buffptr[(y + 1) * 640 + x + 1], UIColour(10));
  EXPECT_NE(UIColour(10), UIColour(2));
}

}  // namespace

namespace {

// The game's rules from the master; against a closed connection the set-up
// ends the game for the front end instead of asking for ever.
class PeerSession : public PeerExchange {};

TEST_F(PeerSession, TheSlaveTakesTheMastersRulesAndTellsWhetherItsSidePlaysByTheComputer) {
  Link(false);
  Bytes rules;
  const int values[10] = {1, 0, 1, 0, 1, 1, 1, 1, 0, 1};
  for (int i = 0; i < 10; ++i) Put32(rules, 4 * i, (uint32_t)values[i]);
  xfer->Queue(MultiPlayer::kArcade, rules);
  Bytes no;
  Put16(no, 0, 0);
  xfer->Queue(MultiPlayer::kAnswer, no);
  sim::GameSetup setup = g().setup;
  setup.team[0].controller = kControllerComputer;
  setup.team[1].controller = kControllerKeyboard1;
  setup.groundRules = 0;
  LinkSessionSetup(g(), setup);
  EXPECT_EQ(setup.team[1].controller, kControllerRemote);
  EXPECT_EQ(setup.team[0].controller, kControllerComputer);
  EXPECT_EQ(setup.groundRules, sim::kRuleFatigue | sim::kRuleFumbles | sim::kRuleClock40 | sim::kRuleInjuries);
  EXPECT_TRUE(setup.linkOptions & sim::kLinkReceiverCheckoff);
  for (const sim::TeamSetup& t : setup.team) {
    EXPECT_TRUE(t.options & sim::kTeamComputerSubs);
    EXPECT_FALSE(t.options & sim::kTeamCurrentPlayOnly);
    EXPECT_TRUE(t.options & sim::kTeamPlayclockDuringSubs);
  }
  // Asked with 999 everywhere, then this side's answer: on the computer.
  auto arcade = sentOf(MultiPlayer::kArcade);
  EXPECT_TRUE(arcade.empty());
  auto answers = sentOf(MultiPlayer::kAnswer);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(Get16(answers[0], 6), 1);
  // The other machine's side is a person's there: not the computer here.
  SetSideController(1, kControllerRemote);
  EXPECT_FALSE(sim::ComputerSide(g(), 1));
  EXPECT_TRUE(sim::ComputerSide(g(), 0));
}

TEST_F(PeerSession, AClosedConnectionEndsTheSetUpAsALostConnection) {
  for (bool master : {true, false}) {
    SCOPED_TRACE(master ? "master" : "slave");
    TearDown();
    SetUp();
    Link(master);
    xfer->connected = false;
    xfer->sendResults.assign(100, 1);
    sim::GameSetup setup = g().setup;
    const size_t boxes = platform::headless::messageBoxes().size();
    int next = -1;
    try {
      LinkSessionSetup(g(), setup);
    } catch (const sim::ModuleExit& e) {
      next = e.next;
    }
    EXPECT_EQ(next, 1);
    EXPECT_TRUE(toldLost(boxes));
    EXPECT_EQ(GlueApp.GetExitFlag(), 0);
  }
}

// A league game between two machines writes the other machine's side as a
// computer's (device 4): the link's team index says which side is remote.
TEST_F(PeerSession, TheLinksTeamIndexNamesTheRemoteSideOfALeagueGame) {
  for (int16_t remoteIndex : {0, 1}) {
    SCOPED_TRACE(remoteIndex);
    TearDown();
    SetUp();
    Link(false);
    AMultiPlayer.SetRemoteTeamIndex(remoteIndex);
    Bytes rules(40, 0);
    xfer->Queue(MultiPlayer::kArcade, rules);
    Bytes no;
    Put16(no, 0, 0);
    xfer->Queue(MultiPlayer::kAnswer, no);
    sim::GameSetup setup = g().setup;
    setup.team[0].controller = setup.team[1].controller = kControllerComputer;
    setup.team[remoteIndex ^ 1].controller = kControllerKeyboard1;
    LinkSessionSetup(g(), setup);
    EXPECT_EQ(setup.team[remoteIndex].controller, kControllerRemote);
    EXPECT_EQ(setup.team[remoteIndex ^ 1].controller, kControllerKeyboard1);
    auto answers = sentOf(MultiPlayer::kAnswer);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(Get16(answers[0], 6), 0) << "this machine's side is a person's";
  }
}

TEST_F(PeerSession, ARemoteSideWithoutALinkIsPlayedByTheComputer) {
  sim::GameSetup setup = g().setup;
  setup.team[0].controller = kControllerRemote;
  setup.team[1].controller = kControllerMouse;
  LinkSessionSetup(g(), setup);
  EXPECT_EQ(setup.team[0].controller, kControllerComputer);
  EXPECT_EQ(setup.team[1].controller, kControllerMouse);
}

}  // namespace

namespace {

Bytes PauseMessage(int mode) {
  Bytes b(4);
  Put16(b, 0, (uint16_t)mode);
  Put16(b, 2, 0);
  return b;
}

// The other side's pause holds this machine until it resumes, and a link
// lost during it ends the game.
class PeerPause : public PeerExchange {};

TEST_F(PeerPause, TheDialogEndsWhenTheOtherSideResumes) {
  Link(true);
  xfer->Queue(MultiPlayer::kPause, PauseMessage(1));
  Poll();
  ASSERT_TRUE(AMultiPlayer.InPauseMode());
  xfer->Queue(MultiPlayer::kPause, PauseMessage(0));
  RemotePauseDialog(g());
  EXPECT_FALSE(AMultiPlayer.InPauseMode());
  EXPECT_FALSE(InPauseDialog());
}

TEST_F(PeerPause, ALinkLostDuringThePauseEndsTheGame) {
  Link(true);
  xfer->Queue(MultiPlayer::kPause, PauseMessage(1));
  Poll();
  ASSERT_TRUE(AMultiPlayer.InPauseMode());
  xfer->connected = false;
  const size_t boxes = platform::headless::messageBoxes().size();
  int next = -1;
  try {
    RemotePauseDialog(g());
  } catch (const sim::ModuleExit& e) {
    next = e.next;
  }
  EXPECT_EQ(next, 1);
  EXPECT_TRUE(toldLost(boxes));
  EXPECT_FALSE(InPauseDialog());
}

}  // namespace

namespace {

// A time-out of a linked game: asked for only by the local team, taken on
// both machines once the link has it.
class PeerTimeout : public PeerExchange {};

TEST_F(PeerTimeout, OnlyTheLocalTeamAsksAndTheTimeOutTakesEffectWhenTheLinkHasIt) {
  Link(true);
  sim::GameSituation& s = g().situation;
  s.gameClock.Set(500);
  s.playClock.Set(25);
  s.Team(0).timeouts = s.Team(1).timeouts = 3;
  s.Team(0).timeoutTaken = s.Team(1).timeoutTaken = 0;
  // The remote team's request on this machine: nothing.
  frame_.TeamTimeout(remote);
  EXPECT_TRUE(sentOf(MultiPlayer::kTimeout).empty());
  EXPECT_EQ(s.Team(remote).timeouts, 3);
  // The local team's: the request with both clocks, no effect yet.
  frame_.TeamTimeout(local);
  auto sent = sentOf(MultiPlayer::kTimeout);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Get16(sent[0], 6), 500);
  EXPECT_EQ(Get16(sent[0], 8), 25);
  EXPECT_EQ(s.Team(local).timeouts, 3);
  ASSERT_TRUE(AMultiPlayer.TimeoutCalled());
  EXPECT_EQ(AMultiPlayer.GetTimeoutTeamIndex(), local);
  // Reported: it takes effect once, the flag goes, the clock is the caller's.
  s.gameClock.Set(480);
  frame_.TeamTimeout(AMultiPlayer.GetTimeoutTeamIndex());
  EXPECT_EQ(s.Team(local).timeouts, 2);
  EXPECT_FALSE(AMultiPlayer.TimeoutCalled());
  EXPECT_EQ(s.gameClock.Seconds(), 500);
  EXPECT_EQ(sentOf(MultiPlayer::kTimeout).size(), 1u);
}

TEST_F(PeerTimeout, TheOtherMachinesTimeOutEndsThisCallForItsTeam) {
  Link(false);
  Bytes b(4);
  Put16(b, 0, 321);
  Put16(b, 2, 30);
  xfer->Queue(MultiPlayer::kTimeout, b);
  Poll();
  ASSERT_TRUE(AMultiPlayer.TimeoutCalled());
  EXPECT_EQ(CheckPeerEvents(g(), sim::kListRegular), 3);
  EXPECT_EQ(g().select.teamConcerned, remote);
  g().situation.Team(remote).timeouts = 3;
  g().situation.Team(remote).timeoutTaken = 0;
  frame_.TeamTimeout(remote);
  EXPECT_EQ(g().situation.Team(remote).timeouts, 2);
  EXPECT_EQ(g().situation.gameClock.Seconds(), 321);
  EXPECT_FALSE(AMultiPlayer.TimeoutCalled());
}

}  // namespace

namespace {

Bytes ClockMessage(uint16_t seconds) {
  Bytes b(4);
  Put16(b, 0, seconds);
  Put16(b, 2, seconds);
  return b;
}

// After each play both machines reseed with the link's seed and take the
// game clock of the machine whose team has the ball.
class PeerAfterPlay : public PeerExchange {
 protected:
  // The call exchanged as the slave: the seed 41 of the master's packet.
  void CallWithSeed41() {
    xfer->Queue(MultiPlayer::kFrameSync, Frame(255, 1));
    const std::vector<uint8_t> theirs = remoteStockPlay(5);
    xfer->Queue(MultiPlayer::kPlay, Packet(590, 25, 41, 812, theirs.data(), 0, 0, 0));
    int16_t v = 0;
    ASSERT_EQ(exchange(&v), -1);
    ASSERT_EQ(AMultiPlayer.GetSeed(), 41);
    // The play draws its numbers.
    for (int i = 0; i < 9; ++i) SimulationRandom.Random(100);
    xfer->sent.clear();
  }
  int agree() {
    try {
      sim::AgreeAfterPlay(g());
    } catch (const sim::ModuleExit& e) {
      return e.next;
    }
    return -1;
  }
};

TEST_F(PeerAfterPlay, TheOffencesMachineTellsItsClockAndBothReseedWithTheLinksSeed) {
  struct Case {
    int offence;
    uint16_t theirs;
    int16_t expected;
  } cases[] = {{0, 0, 431}, {1, 377, 377}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offence);
    TearDown();
    SetUp();
    Link(false, c.offence);
    CallWithSeed41();
    g().situation.gameClock.Set(431);
    if (c.offence == remote) xfer->Queue(MultiPlayer::kClock, ClockMessage(c.theirs));
    ASSERT_EQ(agree(), -1);
    EXPECT_EQ(g().situation.gameClock.Seconds(), c.expected);
    auto told = sentOf(MultiPlayer::kClock);
    if (c.offence == local) {
      ASSERT_EQ(told.size(), 1u);
      EXPECT_EQ(Get16(told[0], 6), 431);
    } else {
      EXPECT_TRUE(told.empty()) << "999 asks without sending";
    }
    RandomGenerator fresh;
    fresh.Seed(41);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(SimulationRandom.Random(1000), fresh.Random(1000)) << i;
  }
}

TEST_F(PeerAfterPlay, ALinkLostWhileTheClockIsAgreedEndsTheGame) {
  Link(false, 1);
  CallWithSeed41();
  xfer->connected = false;
  const size_t boxes = platform::headless::messageBoxes().size();
  EXPECT_EQ(agree(), 1);
  EXPECT_TRUE(toldLost(boxes));
  EXPECT_EQ(GlueApp.GetExitFlag(), 0);
}

TEST_F(PeerAfterPlay, APauseAndItsEndBeforeTheClockLeaveTheGameGoing) {
  Link(false, 1);
  CallWithSeed41();
  xfer->Queue(MultiPlayer::kPause, PauseMessage(1));
  xfer->Queue(MultiPlayer::kPause, PauseMessage(0));
  xfer->Queue(MultiPlayer::kClock, ClockMessage(250));
  ASSERT_EQ(agree(), -1);
  EXPECT_EQ(g().situation.gameClock.Seconds(), 250);
  EXPECT_FALSE(AMultiPlayer.InPauseMode());
}

// A question of the game asked on the machine of the team it is for; the
// other machine takes the answer from the link without asking its person.
class PeerChoice : public PeerExchange {};

TEST_F(PeerChoice, TheChoosingTeamsMachineAsksAndTheOtherTakesItsAnswer) {
  struct Asked {
    int runs = 0;
    static int Run(void* c) {
      ++static_cast<Asked*>(c)->runs;
      return 1;
    }
  };
  Link(true);
  // This machine's team: asked here, the answer sent.
  Asked here;
  EXPECT_EQ(frame_.LinkedChoice(local, Asked::Run, &here), 1);
  EXPECT_EQ(here.runs, 1);
  auto sent = sentOf(MultiPlayer::kAnswer);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Get16(sent[0], 6), 1);
  // The other machine's team: its answer comes, nobody is asked here.
  Asked there;
  Bytes accept;
  Put16(accept, 0, 0);
  xfer->Queue(MultiPlayer::kAnswer, accept);
  EXPECT_EQ(frame_.LinkedChoice(remote, Asked::Run, &there), 0);
  EXPECT_EQ(there.runs, 0);
  EXPECT_EQ(sentOf(MultiPlayer::kAnswer).size(), 1u);
}

// The other machine's person takes a minute over a question of the game
// (accepting or declining a penalty): this machine waits while his machine
// is heard, and takes his answer; his machine gone during the wait (its
// connection closed, or silent past the limit) ends the game as a lost
// connection.
TEST_F(PeerChoice, TheOtherPersonsAnswerIsWaitedForWhileHisMachineIsHeard) {
  struct Asked {
    int runs = 0;
    static int Run(void* c) {
      ++static_cast<Asked*>(c)->runs;
      return 0;
    }
  };
  enum How { kAnswers, kClosed, kSilent };
  for (How how : {kAnswers, kClosed, kSilent}) {
    SCOPED_TRACE(how);
    Link(true);
    xfer->tellsSilence = true;
    xfer->silenceLimit = 240000;
    const DWORD t0 = GetTickCount();
    xfer->heardAt = t0;
    bool answered = false;
    xfer->onReceive = [&] {
      const DWORD now = GetTickCount() - t0;
      if (how != kSilent) xfer->heardAt = GetTickCount();
      if (how == kAnswers && !answered && now >= 60000) {
        answered = true;
        Bytes accept;
        Put16(accept, 0, 1);
        xfer->Queue(MultiPlayer::kAnswer, accept);
      }
      if (how == kClosed && now >= 60000) xfer->connected = false;
    };
    const size_t boxes = platform::headless::messageBoxes().size();
    Asked there;
    int answer = -1;
    bool ended = false;
    try {
      answer = frame_.LinkedChoice(remote, Asked::Run, &there);
    } catch (const sim::ModuleExit&) {
      ended = true;
    }
    const DWORD waited = GetTickCount() - t0;
    EXPECT_EQ(there.runs, 0);
    if (how == kAnswers) {
      EXPECT_FALSE(ended);
      EXPECT_EQ(answer, 1);
      EXPECT_GE(waited, 60000u);
      EXPECT_FALSE(toldLost(boxes));
    } else {
      EXPECT_TRUE(ended);
      EXPECT_TRUE(toldLost(boxes));
      // Closed: told within one look of the transport; silent: at the
      // limit.
      EXPECT_LE(waited, how == kClosed ? 60000u + 10000u : 240000u + 10000u);
      if (how == kSilent) {
        EXPECT_GE(waited, 240000u);
      }
    }
    // The link's end (here, or the lost connection's) frees the transport
    // with its routine; the next case opens the screen again.
    AMultiPlayer.Finalize();
    AMultiPlayer.ResetStatus();
    ClosePlaySelScreen(false);
  }
}

// The screens of this machine that hold the other machine in its pause.
class PeerHold : public PeerExchange {};

TEST_F(PeerHold, PausingTheOtherMachineAndARefusal) {
  Link(true);
  EXPECT_TRUE(frame_.PausePeer());
  auto pauses = sentOf(MultiPlayer::kPause);
  ASSERT_EQ(pauses.size(), 1u);
  EXPECT_EQ(Get16(pauses[0], 6), 1);
  frame_.ResumePeer();
  pauses = sentOf(MultiPlayer::kPause);
  ASSERT_EQ(pauses.size(), 2u);
  EXPECT_EQ(Get16(pauses[1], 6), 0);
  EXPECT_FALSE(ScreenGame().pausedByPeer);
  // A pause that cannot be sent is refused: the camera screen stays shut
  // and nothing is resumed.
  xfer->sent.clear();
  xfer->connected = false;
  xfer->sendResults.assign(5000, 1);
  EXPECT_FALSE(frame_.PausePeer());
  ShowGame(&g());
  ASSERT_TRUE(ScreenGame().twoPlayer);
  EXPECT_EQ(RunCameraScreenLoop(&g()), kCameraNothing);
  for (const Bytes& p : sentOf(MultiPlayer::kPause)) EXPECT_EQ(Get16(p, 6), 1) << "no resume went";
}

}  // namespace

namespace {

// Two machines over the TCP transport: the test's process offers the game,
// and a second process of this test program (RIDGEBACK_PEER_CHILD set to
// "PORT FOLDER") joins it and plays the other side. Each side's roster gets
// a change of its own before the call.
constexpr const char* kPeerChild = "RIDGEBACK_PEER_CHILD";

class PeerTcp : public PeerExchange {
 protected:
  void SetUp() override { PlaySelScreenTest::SetUp(); }
  void Connect(bool offer, int port) {
    std::filesystem::create_symlink(std::string(RIDGEBACK_RUN_DIR) + "/Tether.so", dir_ + "/Tether.so");
    work("Setup.ini", "[MultiPlayer]\r\nHost=127.0.0.1\r\nPort=" + std::to_string(port) + "\r\n");
    Settings.InitializeFile("Setup.ini");
    ASSERT_EQ(AMultiPlayer.InitializeBefore(GenericMultiPlayer::kNetwork, MultiPlayer::kHeadToHead), 1);
    int ok = 0;
    if (offer) {
      ok = AMultiPlayer.OfferGame("Offering", "Linked Game", 0, 0, 1);
    } else {
      struct Lines : GameList {
        int count = 0;
        void Clear() override { count = 0; }
        void Add(const char*) override { ++count; }
      } games;
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
      while (games.count == 0 && std::chrono::steady_clock::now() < until) {
        AMultiPlayer.FindGames(&games);
        if (games.count == 0) usleep(50 * 1000);
      }
      ok = games.count > 0 && AMultiPlayer.JoinOfferedGame(0, "Joining", &games) == 1;
    }
    ASSERT_EQ(ok, 1);
    ASSERT_EQ(AMultiPlayer.InitializeAfter(offer ? 1 : 0, 0), 1);
    AMultiPlayer.SetStatus(4);
    local = AMultiPlayer.GetTeamIndex() & 1;
    remote = local ^ 1;
    SetSideController(local, kControllerKeyboard1);
    SetSideController(remote, kControllerRemote);
    g().situation.offence = 0;
    g().situation.defence = 1;
    openAndDraw(sim::kListRegular);
  }
  // Team t's roster as the substitutions of its machine leave it: one
  // slot marked tired, another on each side.
  static std::vector<uint8_t> Substituted(std::vector<uint8_t> snapshot, int team) {
    snapshot[snapshot.size() - sim::kRosterSlots + (team ? 5 : 3)] ^= 1;
    return snapshot;
  }
  // Both ends of the call and the pause; what this machine saw goes to
  // "seen.txt" in the folder given.
  void PlayTheCall(const std::string& folder) {
    const std::vector<uint8_t> before = g().rosters[remote].TakePersonnelSnapshot();
    const std::vector<uint8_t> theirs = Substituted(before, remote);
    ASSERT_NE(theirs, before);
    const std::vector<uint8_t> mine = Substituted(g().rosters[local].TakePersonnelSnapshot(), local);
    ASSERT_TRUE(g().rosters[local].RestorePersonnelSnapshot(mine.data(), mine.size()));
    const sim::PlayRef theirCall = *g().personnel[remote].calledPlay;
    GameTickCounter = (uint16_t)(local ? 900 : 100);
    int16_t v = 0;
    ASSERT_EQ(exchange(&v, true), -1);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(g().rosters[remote].TakePersonnelSnapshot(), theirs) << "the other side's substitutions";
    EXPECT_EQ(g().rosters[local].TakePersonnelSnapshot(), mine) << "this side's own stay";
    EXPECT_EQ(wireOf(*g().personnel[remote].calledPlay), wireOf(theirCall)) << "a stock play from this library";
    // After the exchange both draw the same numbers from the same tick.
    std::string seen = std::to_string(GameTickCounter);
    for (int i = 0; i < 12; ++i) seen += " " + std::to_string(SimulationRandom.Random(1000));
    scrtest::writeFile(folder + "/seen" + std::to_string(local) + ".txt", seen + "\n");
    // The joining machine pauses the game; the offering one waits in its
    // pause dialog until the resume comes.
    // A loaded machine may take its time: the waits go by the wall clock.
    auto question = [](int16_t value) {
      while (!AMultiPlayer.Question(value))
        if (PeerGone()) return false;
      return true;
    };
    if (AMultiPlayer.IsMaster()) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
      while (!AMultiPlayer.InPauseMode() && !PeerGone() && std::chrono::steady_clock::now() < until) {
        AMultiPlayer.LookForMessages();
        usleep(5000);
      }
      ASSERT_TRUE(AMultiPlayer.InPauseMode());
      ASSERT_TRUE(question(1));
      RemotePauseDialog(g());
      EXPECT_FALSE(InPauseDialog());
      EXPECT_FALSE(AMultiPlayer.InPauseMode());
    } else {
      SendPauseToPeer(0);
      ASSERT_TRUE(ScreenGame().pausedByPeer);
      ASSERT_TRUE(question(-1));
      SendResumeToPeer();
    }
    // Neither leaves before the other has finished.
    const bool met = AMultiPlayer.IsMaster() ? question(2) && question(-1) : question(-1) && question(2);
    EXPECT_TRUE(met);
  }
};

// The same test, run again in a second process with RIDGEBACK_PEER_CHILD
// set, plays the joining machine there.
TEST_F(PeerTcp, SubstitutionsOfBothSidesAndAPauseBetweenTwoProcesses) {
  if (const char* given = std::getenv(kPeerChild)) {
    const std::string told = given;
    const size_t blank = told.find(' ');
    ASSERT_NE(blank, std::string::npos);
    Connect(false, std::atoi(told.substr(0, blank).c_str()));
    if (!HasFatalFailure()) PlayTheCall(told.substr(blank + 1));
    return;
  }
  const int port = linkrelay::FreePort();
  ASSERT_GT(port, 0);
  const std::string child = std::string(kPeerChild) + "=" + std::to_string(port) + " " + dir_;
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, kPeerChild, std::strlen(kPeerChild)) != 0) env.push_back(*e);
  env.push_back(child);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string self = "/proc/self/exe", filter = "--gtest_filter=PeerTcp.SubstitutionsOfBothSidesAndAPauseBetweenTwoProcesses";
  char* argv[] = {self.data(), filter.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, envp.data()), 0);
  Connect(true, port);
  if (!HasFatalFailure()) PlayTheCall(dir_);
  // The other process ends by itself; one that hangs is stopped.
  int status = -1;
  for (int i = 0; i < 1800 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(100 * 1000);
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "the joining machine did not end";
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the joining machine's checks";
  const std::string offered = scrtest::readFile(dir_ + "/seen0.txt"), joined = scrtest::readFile(dir_ + "/seen1.txt");
  EXPECT_FALSE(offered.empty());
  EXPECT_EQ(offered, joined) << "both machines' tick and numbers after the exchange";
}

}  // namespace

namespace {

// The kick meter of two machines that steer both: the kicker is the other
// machine's, whose presses come frame by frame through the lockstep.
class PeerMeter : public PeerExchange {
 protected:
  // The other side's words: its first press after `power` frames, its
  // second after `aim` more.
  void QueuePresses(int power, int aim) {
    for (int i = 1; i < power; ++i) xfer->Queue(MultiPlayer::kFrameSync, Frame(0, 0));
    xfer->Queue(MultiPlayer::kFrameSync, Frame((int16_t)kCtlButton1, 0));
    for (int i = 1; i < aim; ++i) xfer->Queue(MultiPlayer::kFrameSync, Frame((int16_t)kCtlWasButton1, 0));
    xfer->Queue(MultiPlayer::kFrameSync, Frame((int16_t)kCtlButton1, 0));
  }
  sim::KickMeterRequest request() const {
    sim::KickMeterRequest q;
    q.kickingTeam = remote;
    q.kickMode = 2;
    q.fieldGoal = true;
    q.spotTowardGoal = 2700;
    q.windDirection = 5;
    q.windSpeed = 12;
    q.attacksPlusY = true;
    return q;
  }
};

TEST_F(PeerMeter, TheOtherMachinesKickerPressesThroughTheLockstep) {
  Link(true);
  AMultiPlayer.SetFrameSync(1);
  struct Case {
    int power, aim;
  } cases[] = {{2, 3}, {9, 3}};
  int16_t powers[2] = {};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    xfer->sent.clear();
    QueuePresses(cases[k].power, cases[k].aim);
    platform::headless::Frame before, after;
    const bool framed = platform::headless::lastFrame(&before);
    const std::vector<uint8_t> back(vm_buffptr, vm_buffptr + (size_t)vm_width * vm_height);
    sim::KickRecord kick;
    EXPECT_EQ(frame_.KickMeter(request(), &kick), sim::kMeterKicked);
    // The panel is the kicking machine's: nothing of it here.
    EXPECT_TRUE(std::equal(back.begin(), back.end(), vm_buffptr)) << "the meter drawn on the other machine";
    EXPECT_EQ(platform::headless::lastFrame(&after), framed);
    EXPECT_EQ(after.number, before.number) << "the meter shown on the other machine";
    // One frame sent for each taken, and every one taken.
    EXPECT_EQ(sentOf(MultiPlayer::kFrameSync).size(), (size_t)(cases[k].power + cases[k].aim));
    EXPECT_TRUE(xfer->incoming.empty());
    powers[k] = kick.power;
    FreeKickMeter();
  }
  EXPECT_GT(powers[1], powers[0]) << "the later press, the stronger kick";
  // Its frames: 17 ms over a network, 10 over other links, 30 alone.
  AMultiPlayer.SetNetworkGame(1);
  EXPECT_EQ(KickMeterFrameTime(), 17);
  AMultiPlayer.SetNetworkGame(0);
  EXPECT_EQ(KickMeterFrameTime(), 10);
  AMultiPlayer.SetStatus(3);
  EXPECT_EQ(KickMeterFrameTime(), 30);
  AMultiPlayer.SetStatus(4);
}

}  // namespace

namespace {

// The end of a linked game: both machines meet before either leaves.
class PeerEnd : public PeerExchange {};

TEST_F(PeerEnd, BothMachinesMeetOnceTheMasterFirst) {
  for (bool master : {true, false}) {
    SCOPED_TRACE(master ? "master" : "slave");
    TearDown();
    SetUp();
    Link(master);
    Bytes met;
    Put16(met, 0, 1);
    xfer->Queue(MultiPlayer::kAnswer, met);
    EXPECT_TRUE(MeetAtGameEnd(g()));
    auto sent = sentOf(MultiPlayer::kAnswer);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Get16(sent[0], 6), 1);
    EXPECT_TRUE(xfer->incoming.empty());
  }
}

TEST_F(PeerEnd, AGoneMachineIsNotWaitedForAndEndsNothing) {
  Link(false);
  xfer->connected = false;
  const size_t boxes = platform::headless::messageBoxes().size();
  EXPECT_FALSE(MeetAtGameEnd(g()));
  EXPECT_FALSE(toldLost(boxes)) << "the game is over: nothing is lost";
  AMultiPlayer.SetStatus(0);
  EXPECT_FALSE(MeetAtGameEnd(g())) << "no link, nobody to meet";
}

}  // namespace
