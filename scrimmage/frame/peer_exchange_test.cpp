// The play exchange of two machines, one end driven over the scripted
// transport: what this side sends, what it takes from the other, and how a
// call that cannot be taken whole ends the game.
#include "peer_exchange.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "headless.h"
#include "launcher/glue.h"
#include "playsel_test_support.h"
#include "fonts.h"
#include "random.h"
#include "requester_kit.h"
#include "scrimmage/sim/lockstep.h"
#include "scrimmage/sim/plan.h"
#include "scrimmage/sim/play_ref.h"
#include "tests/link/scripted_xfer.h"
#include "timers.h"
#include "twoplayer/link_bytes.h"
#include "twoplayer/multiplayer.h"

namespace {

using Bytes = std::vector<unsigned char>;
using linktest::ScriptedXfer;

// Grows the message as needed and fills the gap with zeros, so fields can be written in any order:
// writing at offset 2 of an empty message makes it four bytes long.
void Put16(Bytes& b, size_t at, uint16_t v) {
  if (b.size() < at + 2) b.resize(at + 2, 0);
  link_bytes::PutU16(b.data() + at, v);
}
void Put32(Bytes& b, size_t at, uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4, 0);
  link_bytes::PutU32(b.data() + at, v);
}
uint16_t Get16(const Bytes& b, size_t at) { return link_bytes::U16(b.data() + at); }
uint32_t Get32(const Bytes& b, size_t at) { return link_bytes::U32(b.data() + at); }

// A frame message: the input value, then a second value that goes with it. An input of 255 says
// that the play has been called, and the second value is then the list it was called from.
Bytes Frame(int16_t input, int16_t add) {
  Bytes b;
  Put16(b, 0, (uint16_t)input);
  Put16(b, 2, (uint16_t)add);
  return b;
}

// The other side's play packet around a 90-byte play reference.
Bytes Packet(uint16_t gameClock, uint16_t playClock, int16_t seed, uint16_t frame, const uint8_t* ref, int special,
             int sub, int play) {
  // The reference has the room from 8 up to 108, and the bytes after its used part stay zero.
  // Messages recorded in xfer->sent have six more bytes in front, so the game clock at offset 0
  // here is read at offset 6 there.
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

// Plays one machine for real and the other by hand: a test queues what the other side would send,
// runs the exchange, and then looks at both the game's state and the messages recorded as sent.
class PeerExchange : public kittest::PlaySelScreenTest {
 protected:
  // Borrowed from AMultiPlayer and set by Link, so a test must call Link before it uses this.
  ScriptedXfer* xfer = nullptr;
  int local = 0, remote = 1;

  void SetUp() override {
    PlaySelScreenTest::SetUp();
    std::filesystem::create_symlink(std::string(LINK_MODULE_DIR) + "/Tether.so", dir_ + "/Tether.so");
  }
  void TearDown() override {
    // AMultiPlayer is global, so a link left open here would carry over into the next test.
    AMultiPlayer.Finalize();
    AMultiPlayer.ResetStatus();
    PlaySelScreenTest::TearDown();
  }
  // The link in the game, this machine with team 0 on the computer and the
  // other machine's team 1.
  void Link(bool master, int offence = 0) {
    // The transport exists only after this first step, and the second half of the initialisation
    // needs the role, master or slave. An ASSERT that fails in here leaves Link but not the test
    // that called it.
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
    // Gives the other team: 0 becomes 1 and 1 becomes 0.
    g().situation.defence = offence ^ 1;
    openAndDraw(sim::kListRegular);
    // Forgets what the set-up itself sent, so that the tests can count messages from zero.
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
    // An EXPECT in a function that returns a value, since ASSERT needs a void one. With no play in
    // the slot the test is marked as failed and the bytes stay zero.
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
    // When the game is left, *v is not written and keeps the caller's value, so it means something
    // only after a result of -1.
    try {
      *v = ExchangeCalledPlays(g(), sim::kListRegular, 1, substitutions);
    } catch (const sim::ModuleExit& e) {
      return e.next;
    }
    return -1;
  }
  // The link's poll, which looks at what came every fifth pass.
  void Poll() {
    // Five passes are sure to include one that looks, wherever the count stands at the start.
    for (int i = 0; i < 5; ++i) AMultiPlayer.LookForMessages();
  }
  // The list of boxes keeps growing, so the caller notes its size beforehand and passes it as
  // since; an earlier report then does not count.
  bool toldLost(size_t since) const {
    const auto& boxes = platform::headless::messageBoxes();
    for (size_t i = since; i < boxes.size(); ++i)
      if (boxes[i].find("The connection to the other player has been lost.") != std::string::npos) return true;
    return false;
  }
};

// This machine is the slave but has the offence, which separates the two rules: seed and ticks
// follow the master, the clocks follow the offence.
TEST_F(PeerExchange, BothCallsAndTheSlaveTakesTheMastersSeedTicksAndTheOffencesClocks) {
  Link(false);
  GameTickCounter = 500;
  SimulationRandom.Seed(3);
  for (int i = 0; i < 7; ++i) SimulationRandom.Random(10);
  const uint16_t drawn = SimulationRandom.DrawCount();
  g().situation.gameClock.Set(600);
  g().situation.playClock.Set(30);
  const std::vector<uint8_t> theirs = remoteStockPlay(5);
  // Everything from the other side is queued beforehand, because the exchange waits inside a
  // single call and leaves no moment to add a message.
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
  // The unused tail of the reference goes out as zeros and not as whatever the memory held.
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
  // Looked at before the loop below, which draws numbers itself. The count must stand at the
  // received 41, and the numbers must be those of a generator freshly seeded with 41.
  EXPECT_EQ(SimulationRandom.DrawCount(), 41);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(SimulationRandom.Random(1000), fresh.Random(1000)) << i;
  // The packet carried 590 and 25; had they been taken, these values would have changed.
  EXPECT_EQ(g().situation.gameClock.Seconds(), 600);
  EXPECT_EQ(g().situation.playClock.Seconds(), 30);
}

// The reverse of the test before: the master ignores the seed 3 and the ticks 9000, but takes the
// clocks 333 and 17 because the offence is on the other machine.
TEST_F(PeerExchange, TheMasterKeepsItsOwnSeedAndTakesTheRemoteOffencesClocks) {
  Link(true, 1);
  GameTickCounter = 77;
  SimulationRandom.Seed(1);
  for (int i = 0; i < 12; ++i) SimulationRandom.Random(5);
  const uint16_t drawn = SimulationRandom.DrawCount();
  // A copy made after the twelve draws foretells the next numbers without disturbing the original.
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

// Each event makes the exchange return its own code, 4, 3 or 6, instead of 1, and this side must
// then not send its play.
TEST_F(PeerExchange, TheOtherSidesEventsWhileWaitingEndTheCall) {
  struct Case {
    const char* name;
    std::function<void(ScriptedXfer&)> queue;
    int16_t v;
    int concerned;  // -1 not looked at
  };
  const std::vector<Case> cases = {
      {"delay of game", [](ScriptedXfer& x) { x.Queue(MultiPlayer::kFrameSync, Frame(100, 0)); }, 4, 1},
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
    // The framework sets up once for the whole test, so each case renews the link and the game by
    // hand. The last case is cleaned up by the framework's own TearDown.
    TearDown();
    SetUp();
    Link(true);
    g().situation.gameClock.Set(400);
    g().situation.gameClock.Run();
    c.queue(*xfer);
    int16_t v = 0;
    ASSERT_EQ(exchange(&v), -1);
    EXPECT_EQ(v, c.v);
    if (c.concerned >= 0) EXPECT_EQ(g().select.teamConcerned, c.concerned);
    EXPECT_TRUE(sentOf(MultiPlayer::kPlay).empty());
    // Delay of game and the two-minute warning must have stopped the running clock. For the
    // time-out it is left unchecked.
    if (c.v != 3) EXPECT_FALSE(g().situation.gameClock.IsRunning());
  }
}

TEST_F(PeerExchange, SubstitutionsSendTheSnapshotAndAReceivedOneIsRestored) {
  Link(true);
  const std::vector<uint8_t> theirs = wireOf(*g().personnel[remote].calledPlay);
  // The other side's snapshot: its roster with two records swapped.
  std::vector<uint8_t> snapshot = g().rosters[remote].TakePersonnelSnapshot();
  ASSERT_EQ(snapshot.size(), 1052u);
  xfer->Queue(MultiPlayer::kFrameSync, Frame(255, 1));
  // The 1 in the substitution field announces a file, so the snapshot is queued right after the
  // packet.
  xfer->Queue(MultiPlayer::kPlay, Packet(600, 40, 0, 0, theirs.data(), 0, 1, 0));
  xfer->QueueFile(std::string(snapshot.begin(), snapshot.end()));
  int16_t v = 0;
  ASSERT_EQ(exchange(&v, true), -1);
  EXPECT_EQ(v, 1);
  auto plays = sentOf(MultiPlayer::kPlay);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(Get32(plays[0], 118), 1u);
  ASSERT_EQ(xfer->sentFiles.size(), 1u);
  // Taken after the exchange and still equal to the file that was sent, so restoring the other
  // side's snapshot has left this side's roster alone.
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
  // Builds the play file as it would arrive: the tag, the payload's length in four bytes with the
  // lowest first, then the payload. A length of 300 gives 44, 1, 0, 0.
  std::string file = "P95:";
  const uint32_t n = (uint32_t)loaded.Size();
  file += std::string{(char)(n & 255), (char)((n >> 8) & 255), (char)((n >> 16) & 255), (char)(n >> 24)};
  file.append((const char*)loaded.Payload(), loaded.Size());
  sim::PlayRef custom = *stock;
  // This path belongs to the other machine and must not survive the exchange: the called play has
  // to name the received copy instead, and that copy must load.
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

// Each case spoils one thing in an otherwise good call. The result must be the same for all: the
// message, module 1, a closed link and an unchanged call.
TEST_F(PeerExchange, ACallThatCannotBeTakenWholeEndsTheGameAsALostConnection) {
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    int sub;
    std::string subFile;
    int play;
  };
  const std::string shortSnapshot(1000, '\0');
  // The damage is done to the encoded bytes, so the game meets it as it would arrive. The snapshot
  // has 1000 bytes where 1052 are needed, and the stock entry's bytes FF FF FF 7F, lowest first,
  // make 2147483647.
  const std::vector<Case> cases = {
      {"a short snapshot file", [](std::vector<uint8_t>&) {}, 1, shortSnapshot, 0},
      {"a special kind out of range", [](std::vector<uint8_t>& w) { w[2] = 13; }, 0, "", 0},
      {"a plan slot out of range", [](std::vector<uint8_t>& w) { w[84] = 200; w[85] = 0; }, 0, "", 0},
      {"a stock entry outside the library",
       [](std::vector<uint8_t>& w) { w[12] = 0xFF; w[13] = 0xFF; w[14] = 0xFF; w[15] = 0x7F; }, 0, "", 0},
      {"a custom play without its file", [](std::vector<uint8_t>& w) {
         // Clearing the 80 bytes first removes the stock play's data and also ends the path with a
         // zero. Byte 0 set to zero makes the play a custom one, while the packet announces no
         // file for it.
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
    // The cases start from a stock play, which has a byte other than zero here.
    ASSERT_TRUE(theirs[0] != 0);
    c.damage(theirs);
    // Taken from the game and not from the damaged bytes, to compare with at the end.
    const std::vector<uint8_t> before = wireOf(*g().personnel[remote].calledPlay);
    xfer->Queue(MultiPlayer::kFrameSync, Frame(255, 1));
    xfer->Queue(MultiPlayer::kPlay, Packet(600, 40, 0, 0, theirs.data(), 0, c.sub, c.play));
    if (c.sub) xfer->QueueFile(c.subFile);
    const size_t boxes = platform::headless::messageBoxes().size();
    // A value other than zero, so that the 0 found afterwards shows that ending the game cleared
    // it.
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

// The offence is the remote team, so this machine defends. The notice must wait for the other
// side's call and then note the play clock as it stands, here 31.
TEST_F(PeerExchange, TheDefendingSideSeesTheOffencesCallAndNotesThePlayClock) {
  Link(true, 1);
  g().situation.playClock.Set(31);
  g().select.notedPlayClock = 0;
  // Before the other side has called: nothing.
  ShowPeerCallNotice(g());
  EXPECT_EQ(g().select.notedPlayClock, 0);
  xfer->Queue(MultiPlayer::kFrameSync, Frame(255, 2));
  // Takes in the queued frame; until then this side does not know of the call.
  ASSERT_EQ(AMultiPlayer.SyncFrame(0, 0), 1);
  ShowPeerCallNotice(g());
  EXPECT_EQ(g().select.notedPlayClock, 31);
  // The box over the remote panel's first cell, 18 rows high, in colour 10
  // outlined in colour 2, with its top line in colour 11.
  UseFontSlot(MediumFontSlot());
  const int w = StringWidth("Rangers has called a special play") + 10;
  // Centres the box on the 640-pixel row: a width of 210 starts at 215. Vertically it is centred
  // in the cell, so a cell 30 high leaves 6 rows above the box.
  const int x = (640 - w) / 2;
  const BoxRegion cell = rect(remote, kRegionFirstCell);
  const int y = cell.y + (cell.height - 18) / 2;
  // A pixel lies at row times 640 plus column. These four are the left edge at half height, the
  // bottom right corner in the last of the 18 rows, the top line, and the filling just inside the
  // top left corner.
  EXPECT_EQ(vm_buffptr[(y + 9) * 640 + x], UIColour(2));
  EXPECT_EQ(vm_buffptr[(y + 17) * 640 + x + w - 1], UIColour(2));
  EXPECT_EQ(vm_buffptr[y * 640 + x + 5], UIColour(11));
  EXPECT_EQ(vm_buffptr[(y + 1) * 640 + x + 1], UIColour(10));
  // If both colours came out the same, the checks above could not tell the outline from the
  // filling.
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
  // Ten values of four bytes each, so value 3 starts at byte 12.
  for (int i = 0; i < 10; ++i) Put32(rules, 4 * i, (uint32_t)values[i]);
  xfer->Queue(MultiPlayer::kArcade, rules);
  Bytes no;
  Put16(no, 0, 0);
  // The other machine's answer, 0, says that its side is not played by the computer.
  xfer->Queue(MultiPlayer::kAnswer, no);
  sim::GameSetup setup = g().setup;
  setup.team[0].controller = kControllerComputer;
  setup.team[1].controller = kControllerKeyboard1;
  // Starts from no rules at all, so the bits found afterwards come from the master's message.
  setup.groundRules = 0;
  LinkSessionSetup(g(), setup);
  // The keyboard given above is overruled: a linked game's other team belongs to the remote
  // machine whatever the set-up said.
  EXPECT_EQ(setup.team[1].controller, kControllerRemote);
  EXPECT_EQ(setup.team[0].controller, kControllerComputer);
  EXPECT_EQ(setup.groundRules, sim::kRuleFatigue | sim::kRuleFumbles | sim::kRuleClock40 | sim::kRuleInjuries);
  EXPECT_TRUE(setup.linkOptions & sim::kLinkReceiverCheckoff);
  // The team options hold for both sides, since the two machines must play by the same rules.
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
  EXPECT_FALSE(sim::ComputerSide(1));
  EXPECT_TRUE(sim::ComputerSide(0));
}

TEST_F(PeerSession, AClosedConnectionEndsTheSetUpAsALostConnection) {
  // Master and slave have different parts in the set-up, so the closed link is tried in both
  // roles.
  for (bool master : {true, false}) {
    SCOPED_TRACE(master ? "master" : "slave");
    TearDown();
    SetUp();
    Link(master);
    xfer->connected = false;
    xfer->sendResults.assign(100, 1);
    sim::GameSetup setup = g().setup;
    const size_t boxes = platform::headless::messageBoxes().size();
    // Stays -1 if the set-up returns normally, which would mean that the game went on without its
    // link.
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

// Link is not called here. The remote side falls to the computer, while the other team keeps its
// mouse.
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

// Mode 1 starts the other side's pause and 0 ends it; the second value is zero.
Bytes PauseMessage(int mode) {
  Bytes b;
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
  // Queued before the dialog is entered, because the dialog does not return until the other side
  // has resumed.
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
  // Closed only once the pause is in force, so it is the dialog itself that must notice the loss;
  // no resume message is queued to release it.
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
  // The dialog is left by an exception here, and its mark must be cleared on that way out too.
  EXPECT_FALSE(InPauseDialog());
}

}  // namespace

namespace {

// A time-out of a linked game: asked for only by the local team, taken on
// both machines once the link has it.
class PeerTimeout : public PeerExchange {};

// TeamTimeout is called twice for one time-out: the first call sends the request, and the second,
// once the link reports it, takes the time-out off the team's count.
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
  // Still one message: the call that takes effect must not send a second request.
  EXPECT_EQ(sentOf(MultiPlayer::kTimeout).size(), 1u);
}

// The other machine's request arrives by the poll and shows in two steps: CheckPeerEvents returns
// 3, the same code as in the exchange, and names the team; the count and the clock change only
// with TeamTimeout.
TEST_F(PeerTimeout, TheOtherMachinesTimeOutEndsThisCallForItsTeam) {
  Link(false);
  Bytes b;
  Put16(b, 0, 321);
  Put16(b, 2, 30);
  xfer->Queue(MultiPlayer::kTimeout, b);
  Poll();
  ASSERT_TRUE(AMultiPlayer.TimeoutCalled());
  EXPECT_EQ(CheckPeerEvents(g(), sim::kListRegular), 3);
  EXPECT_EQ(g().select.teamConcerned, remote);
  g().situation.Team(remote).timeouts = 3;
  g().situation.Team(remote).timeoutTaken = 0;
  // For the remote team this call did nothing in the test above. Now the link holds that team's
  // request, so its count goes from 3 to 2 and the clock is set to the 321 that was sent.
  frame_.TeamTimeout(remote);
  EXPECT_EQ(g().situation.Team(remote).timeouts, 2);
  EXPECT_EQ(g().situation.gameClock.Seconds(), 321);
  EXPECT_FALSE(AMultiPlayer.TimeoutCalled());
}

}  // namespace
