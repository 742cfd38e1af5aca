// One link end against the scripted transport, on the virtual clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/temp_dir.h"
#include "vosk/startup/display.h"
#include "vosk/host/glue.h"
#include "headless.h"
#include "vosk/host/host.h"
#include "controls.h"
#include "vosk/host/ini.h"
#include "vosk/io/bytes.h"
#include "multiplayer.h"
#include "scripted_xfer.h"

using linktest::ScriptedXfer;
using linktest::Sent;
using ridgeback::test::TempDir;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;
// A full 100-byte buffer, the size of the play field in the packet (payload bytes 8 to 107), as
// the link is handed the whole array.
const char kPlayCall[100] = "a play";

// A link end whose insides the tests may look at.
class TestLink : public MultiPlayer {
 public:
  using GenericMultiPlayer::ReceiveMessage;
  using GenericMultiPlayer::SendMessageA;
  using MultiPlayer::DoHeader;
  // The link's own copy of the last message received, header included; the length test reads its
  // last byte, index 499.
  const unsigned char* Received() const { return received_; }
  // Sets the number of the last message sent, not of the next: after 65534 the next one goes out
  // as 65535.
  void SetSendSync(uint16_t s) { sendSync_ = s; }
  int ReceiveOne(const char* name) { return MultiPlayer::ReceiveFile(name); }
  uint16_t LastSync() const { return lastSync_; }
  uint32_t ReceiveWait() const { return receiveWait_; }
  uint32_t MasterWait() const { return masterWait_; }
  uint32_t MsgTimeout() const { return msgTimeout_; }
  // Sends a message of this type with no payload filled in. DoHeader writes the header and gives
  // the size to send; the payload pointer it hands back is not used, so this suits types that are
  // header only, such as 16.
  int RawSend(uint16_t type) {
    unsigned char* p;
    int size = DoHeader(type, &p);
    return GenericMultiPlayer::SendMessageA(type, (int16_t)size, 1);
  }

};

using linktest::Put16;
using linktest::Put32;
// Grows b with zeros until the field fits, then copies at most field bytes. A text as long as the
// field leaves no terminator, which some tests want; a shorter text written over a longer one
// leaves the old tail in place.
void PutStr(Bytes& b, size_t at, const std::string& s, size_t field) {
  if (b.size() < at + field) b.resize(at + field, 0);
  std::memcpy(b.data() + at, s.data(), std::min(s.size(), field));
}
using linktest::Get16;
using linktest::Get32;
// Reads a fixed field up to its first zero byte, or all of it when there is none. The bytes from
// at to at + field must exist.
std::string GetStr(const Bytes& b, size_t at, size_t field) {
  std::string s((const char*)b.data() + at, field);
  return s.substr(0, s.find('\0'));
}

// A frame-sync payload.
Bytes Frame(int16_t input, int16_t add) {
  // Two 16-bit values one after the other. The time-out (7), pause (11) and elapsed (15) messages
  // have the same four-byte shape, so the tests build those with it too.
  Bytes b(4);
  Put16(b, 0, (uint16_t)input);
  Put16(b, 2, (uint16_t)add);
  return b;
}
// One 16-bit value; the end of quarter (8) uses it for the quarter's number.
Bytes Answer(int16_t a) {
  Bytes b(2);
  Put16(b, 0, (uint16_t)a);
  return b;
}
// Payload of a play packet: two clocks, seed and frame in 16 bits each, 100 bytes of play text
// from byte 8, then three 32-bit values. A sub of 1 announces a substitution file that follows.
// With the six header bytes the message has 126, so each offset here is six less than in a sent
// message.
Bytes Packet(uint16_t gameClock, uint16_t playClock, int16_t seed, uint16_t frame, int sub = 0, int play = 0) {
  Bytes b(120, 0);
  Put16(b, 0, gameClock);
  Put16(b, 2, playClock);
  Put16(b, 4, (uint16_t)seed);
  Put16(b, 6, frame);
  b[8] = 'P';
  Put32(b, 108, 0);
  Put32(b, 112, (uint32_t)sub);
  Put32(b, 116, (uint32_t)play);
  return b;
}
// Folder in 230 bytes, name in 258, then the checksum with its high half first: 0x12345678 gives
// 0x1234 at 488 and 0x5678 at 490.
Bytes FileCheck(const std::string& dir, const std::string& name, uint32_t sum) {
  Bytes b(492, 0);
  PutStr(b, 0, dir, 230);
  PutStr(b, 230, name, 258);
  Put16(b, 488, (uint16_t)(sum >> 16));
  Put16(b, 490, (uint16_t)sum);
  return b;
}

// Gives each test a new link in a temporary folder that is both the current folder and szRunDir,
// with the scripted transport linked in under two module names. The helpers bring the link to a
// known status: Load to 2, Connect to 3, InGame to 4. xfer is borrowed from the link, so it must
// be fetched again after the link is replaced or finalized.
class Link : public ::testing::Test {
 protected:
  TempDir dir;
  std::string oldCwd;
  char oldRunDir[260];
  TestLink* link = nullptr;
  ScriptedXfer* xfer = nullptr;

  // The link is made last, when the modules, the current folder and szRunDir are in place.
  // szRunDir ends with a slash because file names are joined to it directly.
  void SetUp() override {
    oldCwd = fs::current_path().string();
    std::memcpy(oldRunDir, szRunDir, sizeof oldRunDir);
    fs::create_symlink(std::string(LINK_MODULE_DIR) + "/Tether.so", dir.file("Tether.so"));
    fs::create_symlink(std::string(LINK_MODULE_DIR) + "/Relay.so", dir.file("Relay.so"));
    fs::current_path(dir.path);
    std::snprintf(szRunDir, sizeof szRunDir, "%s/", dir.path.c_str());
    link = new TestLink;
  }
  // The link goes while its folder is still the current one. The end-of-game mark is static and
  // would otherwise carry over into the next test when a test has set it.
  void TearDown() override {
    delete link;
    fs::current_path(oldCwd);
    std::memcpy(szRunDir, oldRunDir, sizeof oldRunDir);
    MultiPlayer::fReceivedEndOfGameMessage = 0;
  }

  // The list of boxes runs on through a test, so a test notes the count first and asks BoxesSince
  // for what came after.
  size_t Boxes() const { return platform::headless::messageBoxes().size(); }
  std::vector<std::string> BoxesSince(size_t n) const {
    auto& all = platform::headless::messageBoxes();
    return std::vector<std::string>(all.begin() + (long)n, all.end());
  }

  // Loads the transport (status 2).
  void Load(MultiPlayer::MPGameType type = MultiPlayer::kHeadToHead) {
    // A failed ASSERT in a helper only leaves the helper: the calling test goes on, with xfer
    // possibly null or old.
    ASSERT_EQ(link->InitializeBefore(GenericMultiPlayer::kNetwork, type), 1);
    xfer = static_cast<ScriptedXfer*>(link->GetNetModule());
    ASSERT_NE(xfer, nullptr);
  }
  // A connected link (status 3) on the side given.
  void Connect(bool master, MultiPlayer::MPGameType type = MultiPlayer::kHeadToHead) {
    Load(type);
    if (master) {
      // The master's set-up goes out and needs no answer. The slave's is queued before its call,
      // with the creator's side, 1, in the first of five 32-bit fields; that value then becomes
      // the remote team index.
      ASSERT_EQ(link->ExchangeGameSetupInfo(1, 0, (uint32_t)-1, (uint32_t)-1, 1), 1);
    } else {
      Bytes b;
      for (int i = 0; i < 5; ++i) Put32(b, 4 * i, i == 0 ? 1 : 0);
      // The last argument puts the sender into the header: 1 for the master, 0 for the slave.
      xfer->Queue(MultiPlayer::kGameSetup, b, 1);
      ASSERT_EQ(link->ExchangeGameSetupInfo(999, 0, 0, 0, 0), 1);
      link->SetRemoteTeamIndex((int16_t)link->GetGameInfo(1));
    }
    ASSERT_EQ(link->InitializeAfter(master ? 1 : 0, 0), 1);
    // Traffic of the set-up is wiped, so the counts and lists a test checks start from zero.
    xfer->sent.clear();
    xfer->sendTimeouts.clear();
    xfer->receives = xfer->peeks = 0;
    xfer->receiveWaits.clear();
  }
  // In the game (status 4) without any exchange.
  void InGame(bool master) {
    Connect(master);
    // Sets the status by hand in place of Setup, which would exchange plans and league files.
    link->SetStatus(4);
  }
};

// ---- messages ------------------------------------------------------------------

TEST_F(Link, EachMessageHasItsSizeAndPayload) {
  // One link sends each message of the table. They share a six-byte header, the type in 16 bits
  // and a 32-bit sender flag, so payload offsets in the checks start at 6.
  InGame(true);
  std::strcpy(link->GetPlayerName(), "Ann");
  struct Case {
    const char* name;
    std::function<int()> call;
    long type;
    size_t size;
    std::function<void(const Bytes&)> check;
  };
  // The cases run in order on one link. Calls that also receive queue the other side's message
  // first, or they would wait for it. The game set-up leaves status 3, so its case sets 4 again
  // for the play packet after it, and the end of the game stands last.
  std::vector<Case> cases = {
      {"chat", [&] { char t[] = "hello"; return link->Chat(t); }, 1, 107,
       [](const Bytes& m) { EXPECT_EQ(GetStr(m, 6, 101), "Ann: hello"); }},
      {"time-out", [&] { return link->CallTimeout(300, 25); }, 7, 10,
       [](const Bytes& m) { EXPECT_EQ(Get16(m, 6), 300); EXPECT_EQ(Get16(m, 8), 25); }},
      {"end of quarter", [&] { return link->AtEndOfQuarter(3); }, 8, 8,
       [](const Bytes& m) { EXPECT_EQ(Get16(m, 6), 3); }},
      {"frame sync", [&] { xfer->Queue(10, Frame(1, 2)); return link->SyncFrame(-4, 255); }, 10, 10,
       [](const Bytes& m) { EXPECT_EQ((int16_t)Get16(m, 6), -4); EXPECT_EQ(Get16(m, 8), 255); }},
      {"pause", [&] { return link->PauseTheGame(1, 2); }, 11, 10,
       [](const Bytes& m) { EXPECT_EQ(Get16(m, 6), 1); EXPECT_EQ(Get16(m, 8), 2); }},
      {"team info", [&] { return link->SendTeamInfo("League", "Team", "Mascot"); }, 13, 63,
       [](const Bytes& m) {
         // The fields are 19 bytes each and the team comes before the league, though the call
         // takes the league first: 6 + 3 * 19 = 63 bytes.
         EXPECT_EQ(GetStr(m, 6, 19), "Team");
         EXPECT_EQ(GetStr(m, 25, 19), "League");
         EXPECT_EQ(GetStr(m, 44, 19), "Mascot");
       }},
      {"arcade", [&] { return link->ExchangeArcadeSetupInfo(1, 2, 3, 4, 5, 6, 7, 8, 9, 10); }, 14, 46,
       [](const Bytes& m) {
         // Ten 32-bit values in the order of the arguments, 6 + 40 = 46 bytes in all.
         for (int i = 0; i < 10; ++i) EXPECT_EQ(Get32(m, 6 + 4 * i), (uint32_t)i + 1);
       }},
      {"elapsed", [&] { return link->SyncElapsed(77); }, 15, 10,
       [](const Bytes& m) { EXPECT_EQ(Get16(m, 6), 77); EXPECT_EQ(Get16(m, 8), 77); }},
      {"two-minute warning", [&] { return link->AtTwoMinuteWarning(); }, 16, 6, [](const Bytes&) {}},
      {"clock", [&] { return link->SyncClocks(900); }, 17, 10,
       [](const Bytes& m) { EXPECT_EQ(Get16(m, 6), 900); EXPECT_EQ(Get16(m, 8), 900); }},
      {"answer", [&] { return link->Question(1); }, 6, 8, [](const Bytes& m) { EXPECT_EQ(Get16(m, 6), 1); }},
      {"version", [&] { int eq; xfer->Queue(19, Bytes{'v', '1'}); return link->ExchangeVersionInfo(1, &eq, "v1"); },
       19, 107, [](const Bytes& m) { EXPECT_EQ(GetStr(m, 6, 79), "v1"); }},
      {"game set-up", [&] { int r = link->ExchangeGameSetupInfo(1, 1, 4, 7, 1); link->SetStatus(4); return r; }, 12, 26,
       [](const Bytes& m) {
         EXPECT_EQ(Get32(m, 6), 1u);
         EXPECT_EQ(Get32(m, 10), 1u);
         EXPECT_EQ(Get32(m, 14), 4u);
         EXPECT_EQ(Get32(m, 18), 7u);
         EXPECT_EQ(Get32(m, 22), 1u);
       }},
      {"play packet", [&] {
         char playCall[100] = "SWEEP";
         link->SetPlayInfo(600, 40, 123, 4567, playCall, 1, "", "");
         xfer->Queue(2, Packet(1, 2, 3, 4));
         return link->ExchangePlays();
       }, 2, 126,
       [](const Bytes& m) {
         EXPECT_EQ(Get16(m, 6), 600);
         EXPECT_EQ(Get16(m, 8), 40);
         EXPECT_EQ(Get16(m, 10), 123);
         EXPECT_EQ(Get16(m, 12), 4567);
         EXPECT_EQ(GetStr(m, 14, 100), "SWEEP");
         // The 1 given to SetPlayInfo after the play text; the two values behind it are 0 here,
         // with the last two arguments empty.
         EXPECT_EQ(Get32(m, 114), 1u);
         EXPECT_EQ(Get32(m, 118), 0u);
         EXPECT_EQ(Get32(m, 122), 0u);
       }},
      {"end of game", [&] { return link->StopTheGame(); }, 9, 6, [](const Bytes&) {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    xfer->sent.clear();
    ASSERT_EQ(c.call(), 1);
    ASSERT_FALSE(xfer->sent.empty());
    const Sent& s = xfer->sent.front();
    EXPECT_EQ(s.type, c.type);
    ASSERT_EQ(s.message.size(), c.size);
    EXPECT_EQ(Get16(s.message, 0), c.type);
    EXPECT_EQ(Get32(s.message, 2), 1u);  // from the master
    c.check(s.message);
  }
}

TEST_F(Link, SetUpMessagesOfTheSlaveAndTheHomeSite) {
  // The slave link first sends its home site, then takes the other side's. Between the two calls
  // only the values change: with 999 in every number and no stadium name, SetupHome waits for
  // message 5 instead of sending it.
  Connect(false);
  link->SetGameInfoHome(55, 12, 270, 2, 71, 9, 1, "A Stadium Name That Is Far Too Long For It");
  ASSERT_EQ(link->SetupHome(nullptr), 1);
  ASSERT_EQ(xfer->sent.size(), 1u);
  const Bytes& m = xfer->sent[0].message;
  EXPECT_EQ(m.size(), 55u);
  EXPECT_EQ(Get32(m, 2), 0u);  // from the slave
  EXPECT_EQ(Get16(m, 6), 55);
  EXPECT_EQ(Get16(m, 8), 12);
  EXPECT_EQ(Get32(m, 10), 270u);
  EXPECT_EQ(Get16(m, 14), 2);
  EXPECT_EQ(Get16(m, 16), 71);
  EXPECT_EQ(Get16(m, 18), 9);
  EXPECT_EQ(Get16(m, 20), 1);
  // The name field has 33 bytes: the 42 characters are cut to 32 and a terminator.
  EXPECT_EQ(GetStr(m, 22, 33), std::string("A Stadium Name That Is Far Too Long For It").substr(0, 32));

  // The visiting side takes the home site.
  link->SetGameInfoHome(999, 999, 999, 999, 999, 999, 999, nullptr);
  Bytes home;
  Put16(home, 0, 40);
  Put16(home, 2, 5);
  Put32(home, 4, 90);
  Put16(home, 8, 1);
  Put16(home, 10, 60);
  Put16(home, 12, 3);
  Put16(home, 14, 2);
  PutStr(home, 16, std::string(40, 'S'), 33);  // no terminator in the field
  xfer->Queue(5, home, 1);
  ASSERT_EQ(link->SetupHome(nullptr), 1);
  EXPECT_EQ(link->GetHumid(), 40);
  EXPECT_EQ(link->GetWind(), 5);
  EXPECT_EQ(link->GetWindDir(), 90);
  EXPECT_EQ(link->GetConditions(), 1);
  EXPECT_EQ(link->GetTemp(), 60);
  EXPECT_EQ(link->GetStadiumId(), 3);
  EXPECT_EQ(link->GetStadiumType(), 2);
  EXPECT_EQ(std::string(link->GetStadiumName()), std::string(32, 'S'));
}

TEST_F(Link, ReceivedCopyIsFiveHundredBytesAndOtherRecordsAreIgnored) {
  // Header and payload make 6 + 494 = 500 bytes, and 12 more of another value follow. The last
  // byte of the link's copy, index 499, is still payload.
  InGame(false);
  Bytes big(494, 0x41);
  xfer->Queue(10, big);
  xfer->incoming.back().message.resize(512, 0x5A);  // bytes past 500 in the record
  // Record types 0 and 200 come first and are passed over.
  xfer->Queue(10, Frame(9, 9));
  xfer->incoming.back().type = 0;
  xfer->Queue(10, Frame(9, 9));
  xfer->incoming.back().type = 200;
  // Moves the wanted message from the front to the end, so the order is type 200, type 0, type 10
  // and the call needs three receives.
  std::swap(xfer->incoming[0], xfer->incoming[2]);
  ASSERT_EQ(link->SyncFrame(0, 0), 1);
  EXPECT_EQ(link->GetSyncInput(), 0x4141);
  const unsigned char* r = link->Received();
  EXPECT_EQ(r[499], 0x41);
  EXPECT_EQ(xfer->receives, 3);
}

TEST_F(Link, SyncNumbersWrapToOneAndOldMessagesAreDropped) {
  InGame(true);
  // Numbers run 65535, 1, 2: the wrap skips 0.
  link->SetSendSync(65534);
  ASSERT_EQ(link->RawSend(16), 1);
  ASSERT_EQ(link->RawSend(16), 1);
  ASSERT_EQ(link->RawSend(16), 1);
  EXPECT_EQ(xfer->sent[0].sync, 65535);
  EXPECT_EQ(xfer->sent[1].sync, 1);
  EXPECT_EQ(xfer->sent[2].sync, 2);

  // A receive drops a message that is not newer and takes the next.
  xfer->QueueWithSync(10, 5, Frame(5, 5));
  xfer->QueueWithSync(10, 5, Frame(6, 6));
  xfer->QueueWithSync(10, 4, Frame(7, 7));
  xfer->QueueWithSync(10, 6, Frame(8, 8));
  // The master sends first and then receives.
  ASSERT_EQ(link->SyncFrame(0, 0), 1);
  EXPECT_EQ(link->GetSyncInput(), 5);
  // The second call passes over the repeated 5 and the older 4 and takes number 6, whose input is
  // 8.
  ASSERT_EQ(link->SyncFrame(0, 0), 1);
  EXPECT_EQ(link->GetSyncInput(), 8);
  EXPECT_TRUE(xfer->incoming.empty());

  // The poll tosses an old one unread.
  xfer->QueueWithSync(10, 3, Frame(1, 1));
  // Five calls hold one peek, which finds number 3, older than the last one taken, 6.
  for (int i = 0; i < 5; ++i) link->LookForMessages();
  EXPECT_TRUE(xfer->incoming.empty());
  EXPECT_EQ(link->LastSync(), 6);
}

TEST_F(Link, SeventyThousandMessagesInOneConnectionAllArrive) {
  InGame(false);
  // More than 65535 messages, so the numbers wrap once on the way and a message after the wrap
  // must still count as newer.
  const int n = 70000;
  // The mask keeps the input between 0 and 16383, positive in 16 bits. Right values are counted
  // and checked once at the end, so a fault is not reported 70000 times.
  for (int i = 0; i < n; ++i) xfer->Queue(10, Frame((int16_t)(i & 0x3fff), 0));
  int ok = 0;
  for (int i = 0; i < n; ++i) {
    if (link->SyncFrame(1, 0) && link->GetSyncInput() == (i & 0x3fff)) ++ok;
    // The transport's record of sent messages is emptied now and then so that it does not grow
    // with the run.
    if (xfer->sent.size() > 16) xfer->sent.clear();
  }
  EXPECT_EQ(ok, n);
  EXPECT_TRUE(xfer->incoming.empty());
}

// ---- the poll and the waits -----------------------------------------------------------

TEST_F(Link, PollPeeksOnEveryFifthCallOnly) {
  InGame(false);
  // Fourteen calls reach the fifth and the tenth but not the fifteenth, hence two peeks; with
  // nothing there, no receive follows.
  for (int i = 1; i <= 14; ++i) link->LookForMessages();
  EXPECT_EQ(xfer->peeks, 2);
  EXPECT_EQ(xfer->receives, 0);
}

TEST_F(Link, PollAppliesSpecialMessagesAndLeavesEarlyPackets) {
  InGame(false);
  Bytes chat(101, 0);
  PutStr(chat, 0, "Bob: hi", 101);
  xfer->Queue(1, chat);
  xfer->Queue(2, Packet(1, 2, 3, 4));
  // Ten calls, two peeks: the fifth call takes the chat line, the tenth meets the play packet and
  // leaves it in the queue.
  int results[10];
  for (int i = 0; i < 10; ++i) results[i] = link->LookForMessages();
  EXPECT_EQ(results[4], 1);  // a chat line is no event
  ASSERT_EQ(GenericMultiPlayer::GetChatNumLines(), 1);
  EXPECT_STREQ(GenericMultiPlayer::GetChatText(0), "Bob: hi");
  // The early play packet waits for the exchange that asks for it.
  ASSERT_EQ(xfer->incoming.size(), 1u);
  EXPECT_EQ(xfer->incoming.front().type, 2);

  // Events: each sets its flag and the poll answers 0.
  struct Case {
    uint16_t type;
    Bytes payload;
    std::function<int()> flag;
    std::function<void()> clear;
  };
  std::vector<Case> cases = {
      {7, Frame(120, 30), [&] { return link->TimeoutCalled(); }, [&] { link->ClearTimeout(); }},
      {8, Answer(2), [&] { return link->EndOfQuarter(); }, [&] { link->ClearEndOfQuarter(); }},
      {16, Bytes{}, [&] { return link->TwoMinuteWarning(); }, [&] { link->ClearTwoMinuteWarning(); }},
      {11, Frame(1, 1), [&] { return link->InPauseMode(); }, [&] { link->ClearPause(); }},
  };
  // The packet left over is dropped so that each case's message stands at the front of the queue.
  xfer->incoming.clear();
  for (auto& c : cases) {
    SCOPED_TRACE(c.type);
    xfer->Queue(c.type, c.payload);
    int r = 1;
    // Five calls in a row include one peek wherever the count stands; r ends as the answer of the
    // last.
    for (int i = 0; i < 5; ++i) r = link->LookForMessages();
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(c.flag());
    c.clear();
    EXPECT_EQ(link->LookForMessages(), 1);
  }
  // Clearing an event's flag keeps its details: who called the time-out and which quarter ended
  // are still there.
  EXPECT_EQ(link->GetTimeoutTeamIndex(), link->GetRemoteTeamIndex());
  EXPECT_EQ(link->GetQuarterEnded(), 2);
}

TEST_F(Link, SpecialMessagesMetInsideAnotherReceive) {
  // Here the messages arrive while SyncFrame waits for type 10, not through the poll. Four fates
  // follow in turn: chat is stored and the wait goes on, a time-out ends it, another type is
  // swallowed, and the end of the game closes the link.
  InGame(false);
  Bytes chat(101, 0);
  PutStr(chat, 0, "Bob: in the middle", 101);
  xfer->Queue(1, chat);
  xfer->Queue(10, Frame(3, 4));
  ASSERT_EQ(link->SyncFrame(0, 0), 1);
  EXPECT_EQ(link->GetSyncInput(), 3);
  EXPECT_STREQ(GenericMultiPlayer::GetChatText(GenericMultiPlayer::GetChatNumLines() - 1), "Bob: in the middle");

  // A time-out ends the receive with failure and stays flagged.
  xfer->Queue(7, Frame(99, 10));
  xfer->Queue(10, Frame(3, 4));
  EXPECT_EQ(link->SyncFrame(0, 0), 0);
  EXPECT_TRUE(link->TimeoutCalled());
  EXPECT_EQ(link->GetTimeoutGameClock(), 99);
  // The frame behind the time-out has not been read; it is left for a later call.
  EXPECT_EQ(xfer->incoming.size(), 1u);
  link->ClearTimeout();

  // An off-type message that is not special is consumed and lost.
  xfer->incoming.clear();
  // Type 4 is the second set-up message, not what this wait asks for.
  xfer->Queue(4, Bytes(10, 1));
  xfer->Queue(10, Frame(5, 6));
  ASSERT_EQ(link->SyncFrame(0, 0), 1);
  EXPECT_EQ(link->GetSyncInput(), 5);
  EXPECT_TRUE(xfer->incoming.empty());

  // The end of the game inside a receive ends the link without the poll's mark.
  size_t boxes = Boxes();
  xfer->Queue(9, Bytes{});
  EXPECT_EQ(link->SyncFrame(0, 0), 0);
  EXPECT_TRUE(link->IsOver());
  EXPECT_EQ(MultiPlayer::fReceivedEndOfGameMessage, 0);
  EXPECT_EQ(BoxesSince(boxes), std::vector<std::string>{"Pigskin '98 Multiplayer: The other player has left the game."});
}

TEST_F(Link, EndOfGameTakenByThePollRunsTheCallback) {
  InGame(false);
  static int called;
  // The counter is static so that the lambda can reach it without a capture, and is set to 0 by
  // hand for a repeated run of the test.
  called = 0;
  link->SetEndOfGameCallback([] { ++called; });
  xfer->Queue(9, Bytes{});
  size_t boxes = Boxes();
  int r = 1;
  for (int i = 0; i < 5; ++i) r = link->LookForMessages();
  EXPECT_EQ(r, 0);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(MultiPlayer::fReceivedEndOfGameMessage, 0);  // cleared again with the link
  EXPECT_TRUE(link->IsOver());
  EXPECT_EQ(Boxes(), boxes);
}

TEST_F(Link, PlayPacketsMetWhileAPauseIsSentAreLost) {
  InGame(true);
  // The packet is already waiting when the pause is sent. Result 1 makes the first try fail, the
  // link polls before it tries again, and that poll takes the packet away. The failed try is not
  // in sent, so one message is counted.
  xfer->Queue(2, Packet(1, 2, 3, 4));
  xfer->sendResults = {1};  // the first try fails: the retry pause polls
  ASSERT_EQ(link->PauseTheGame(1, 0), 1);
  EXPECT_TRUE(xfer->incoming.empty());
  ASSERT_EQ(xfer->sent.size(), 1u);
  EXPECT_EQ(xfer->sent[0].type, 11);

  // And while the other side's pause is on.
  xfer->Queue(11, Frame(1, 0));
  for (int i = 0; i < 5; ++i) link->LookForMessages();
  ASSERT_TRUE(link->InPauseMode());
  // A frame message now: with the pause flag set the poll takes this one out of the queue too.
  xfer->Queue(10, Frame(1, 1));
  for (int i = 0; i < 5; ++i) link->LookForMessages();
  EXPECT_TRUE(xfer->incoming.empty());
}

TEST_F(Link, WaitsTriesAndTheirEnds) {
  InGame(false);
  // Wait 0: one try and no pause.
  DWORD t0 = GetTickCount();
  EXPECT_EQ(link->ReceiveMessage(10, 0, 0, 1), 0);
  EXPECT_EQ(xfer->receives, 1);
  EXPECT_EQ(GetTickCount() - t0, 0u);

  // The slave's wait stays; the master's grows by 300 ms a try.
  xfer->receiveWaits.clear();
  // Three receives find nothing and the fourth gets the message, so each list has four waits.
  xfer->QueueNothing(3);
  xfer->Queue(10, Frame(1, 1));
  EXPECT_EQ(link->ReceiveMessage(10, 1000, 0, 1), 1);
  EXPECT_EQ(xfer->receiveWaits, (std::vector<unsigned long>{1000, 1000, 1000, 1000}));
  // Only the side changes, on the same link: 1000, then 300 more for each try that found nothing.
  link->SetMaster(1);
  xfer->receiveWaits.clear();
  xfer->QueueNothing(3);
  xfer->Queue(10, Frame(1, 1));
  EXPECT_EQ(link->ReceiveMessage(10, 1000, 0, 1), 1);
  EXPECT_EQ(xfer->receiveWaits, (std::vector<unsigned long>{1000, 1300, 1600, 1900}));
  // The master's send waits 300 ms longer too.
  ASSERT_EQ(link->RawSend(16), 1);
  EXPECT_EQ(xfer->sendTimeouts.back(), 1000u);

  // Codes 9 and 11 give up at once; others are tried again.
  for (long code : {9L, 11L}) {
    xfer->sendTimeouts.clear();
    // One refusal is scripted; a second try would go through, so a result of 0 with one time-out
    // noted means the link gave up.
    xfer->sendResults = {code};
    EXPECT_EQ(link->RawSend(16), 0);
    EXPECT_EQ(xfer->sendTimeouts.size(), 1u);
  }
  xfer->sendTimeouts.clear();
  xfer->sendResults = {1, 1};
  EXPECT_EQ(link->RawSend(16), 1);
  EXPECT_EQ(xfer->sendTimeouts.size(), 3u);
}

TEST_F(Link, F4EndsAWait) {
  InGame(false);
  // Script lines carry absolute times, so they are built from the current one. The key goes down
  // 3.5 s into the wait, which must end less than 2.5 s later; no message is queued that could end
  // it.
  uint64_t now = platform::headless::nowMillis();
  platform::headless::addScriptLine(std::to_string(now + 3500) + " keydown F4");
  platform::headless::addScriptLine(std::to_string(now + 60000) + " keyup F4");
  DWORD t0 = GetTickCount();
  EXPECT_EQ(link->ReceiveMessage(10, 1000, 0, 1), 0);
  DWORD spent = GetTickCount() - t0;
  EXPECT_GE(spent, 3500u);
  EXPECT_LT(spent, 6000u);
  EXPECT_TRUE(link->IsActive());  // the player's choice: no lost connection
  // Moves the clock past the scripted key-up and reads the key once to use up its state, so F4 is
  // not seen by a later test.
  platform::headless::advance(60000);
  GetAsyncKeyState(VK_F4);
}

TEST_F(Link, AnEventFlagEndsAWaitWithFailure) {
  InGame(false);
  // This side's own time-out sets the same flag as one received. The next exchange then fails
  // after one receive and WasConnectionLost answers true, though the link stays active.
  ASSERT_EQ(link->CallTimeout(100, 20), 1);
  EXPECT_EQ(link->GetTimeoutTeamIndex(), link->GetTeamIndex());
  EXPECT_EQ(link->SyncFrame(0, 0), 0);
  EXPECT_EQ(xfer->receives, 1);
  EXPECT_TRUE(link->WasConnectionLost());
  EXPECT_TRUE(link->IsActive());
}

TEST_F(Link, AClosedConnectionEndsEveryWaitAtOnce) {
  InGame(false);
  // A silent connection is waited on; on a closed one the calls return 0 with no receive, no send
  // and no time spent.
  xfer->connected = false;
  DWORD t0 = GetTickCount();
  EXPECT_EQ(link->SyncFrame(0, 0), 0);
  EXPECT_EQ(link->ExchangePlays(), 0);
  EXPECT_EQ(link->PauseTheGame(1, 0), 0);
  EXPECT_EQ(xfer->receives, 0);
  EXPECT_TRUE(xfer->sent.empty());
  EXPECT_EQ(GetTickCount() - t0, 0u);
  EXPECT_TRUE(link->WasConnectionLost());
}

TEST_F(Link, ASilentPeerEndsTheLinkWithinTheSilenceLimit) {
  for (bool master : {false, true}) {
    SCOPED_TRACE(master);
    InGame(master);
    // The transport now says that it can tell how long the other machine has been silent, and
    // heardAt is the time it last heard from it. The limit of 240000 ms is already in the
    // transport after the set-up.
    xfer->tellsSilence = true;
    xfer->heardAt = GetTickCount();
    EXPECT_EQ(xfer->silenceLimit, 240000u);
    size_t boxes = Boxes();
    DWORD t0 = GetTickCount();
    EXPECT_EQ(link->SyncFrame(0, 0), 0);
    // The wait may overrun by one try. A master's try grows by 300 ms each time, so its bound is
    // 240000 + 1000 + 120 * 300 + 3000 = 280000 ms; the slave's is 243000.
    DWORD spent = GetTickCount() - t0;
    EXPECT_GE(spent, 240000u);
    // The master's tries wait 300 ms longer each: the last one may run on.
    EXPECT_LE(spent, 240000u + (master ? 1000u + 120 * 300 : 0u) + 3000);
    EXPECT_TRUE(link->IsOver());
    const std::vector<std::string> told = BoxesSince(boxes);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind("Pigskin '98 MultiPlayer: The connection to the other player has been lost.", 0), 0u)
        << told[0];
    EXPECT_NE(told[0].find("nothing came from the other machine"), std::string::npos) << told[0];
    // From over back to status 0, so that the same link can be set up again for the master's pass.
    link->ResetStatus();
  }
}

// The other machine is heard from (its keep-alives) while its person takes
// five minutes over a question: the wait goes on past its count of tries
// and takes the answer; nothing is told and the link stays in the game.
TEST_F(Link, AWaitOnAPersonWhoseMachineIsHeardNeverTimesOut) {
  InGame(false);
  xfer->tellsSilence = true;
  const DWORD t0 = GetTickCount();
  xfer->heardAt = t0;
  bool queued = false;
  // Runs at each receive. For 300000 ms it only moves heardAt on, as a keep-alive would; after
  // that it queues the answer, once, since the hook may run again before the answer is read.
  xfer->onReceive = [&] {
    if (GetTickCount() - t0 < 300000) {
      xfer->heardAt = GetTickCount();
    } else if (!queued) {
      xfer->Queue(6, {1, 0});
      queued = true;
    }
  };
  size_t boxes = Boxes();
  // Question(-1) waits for an answer where Question(1) sends one.
  EXPECT_EQ(link->Question(-1), 1);
  EXPECT_GE(GetTickCount() - t0, 300000u);
  EXPECT_EQ(link->GetQuestion(), 1);
  EXPECT_TRUE(link->IsActive());
  EXPECT_TRUE(BoxesSince(boxes).empty());
  // Past the table's 120 tries.
  EXPECT_GT(xfer->receives, 120);
}

// Without the transport's word on silence the table's count holds.
TEST_F(Link, AWaitOnATransportThatCannotTellSilenceKeepsItsCount) {
  InGame(false);
  EXPECT_EQ(link->Question(-1), 0);
  // The same call, but tellsSilence is not set, so the wait ends after its 120 tries; running out
  // of tries does not end the link.
  EXPECT_EQ(xfer->receives, 120);
  EXPECT_TRUE(link->IsActive());
}

// ---- status -------------------------------------------------------------------------------

TEST_F(Link, StatusFollowsItsTable) {
  // Walks the statuses in order: 0 new, 2 transport loaded, 3 connected, 4 in the game, 1 over,
  // and back to 0 by ResetStatus.
  EXPECT_EQ(link->GetStatus(), 0);
  Load();
  EXPECT_TRUE(link->IsSettingUp());
  // Set up again while set up changes nothing.
  EXPECT_EQ(link->InitializeBefore(GenericMultiPlayer::kNetwork, MultiPlayer::kLeagueGame), 1);
  EXPECT_EQ(link->GetGameType(), MultiPlayer::kHeadToHead);
  EXPECT_EQ(link->GetNetModule(), xfer);
  EXPECT_EQ(link->InitializeAfter(1, 0), 0);  // only once connected
  ASSERT_EQ(link->ExchangeGameSetupInfo(1, 0, 0, 0, 0), 1);
  EXPECT_TRUE(link->IsInitialized());
  EXPECT_FALSE(link->IsActive());
  EXPECT_EQ(link->InitializeAfter(1, 0), 1);
  EXPECT_TRUE(link->IsMaster());
  EXPECT_EQ(link->MasterWait(), 300u);
  EXPECT_EQ(fStartGame, 1);
  EXPECT_EQ(xfer->gameKind, MultiPlayer::kHeadToHead);
  EXPECT_EQ(xfer->timeout, 1000);
  EXPECT_NE(xfer->progress, nullptr);
  link->SetStatus(4);
  EXPECT_TRUE(link->IsActive());
  EXPECT_EQ(link->Finalize(), 1);
  EXPECT_TRUE(link->IsOver());
  EXPECT_EQ(link->GetNetModule(), nullptr);
  EXPECT_FALSE(link->IsMaster());
  // Finalize takes back the master role and its extra 300 ms as well.
  EXPECT_EQ(link->MasterWait(), 0u);
  link->ResetStatus();
  EXPECT_EQ(link->GetStatus(), 0);
}

TEST_F(Link, ExchangesInTheWrongStatusSendNothing) {
  // Three passes, from status 3, 4 and 2. Each call must return 0 before it touches the transport:
  // the checks at the end find nothing sent and no receive over the whole test.
  Connect(true);
  char text[] = "x";
  std::vector<std::pair<const char*, std::function<int()>>> inGameOnly = {
      {"end of quarter", [&] { return link->AtEndOfQuarter(1); }},
      {"two-minute", [&] { return link->AtTwoMinuteWarning(); }},
      {"time-out", [&] { return link->CallTimeout(1, 1); }},
      {"plays", [&] { return link->ExchangePlays(); }},
      {"second half", [&] { return link->ExchangeSecondHalfInfo(); }},
      {"pause", [&] { return link->PauseTheGame(1, 0); }},
      {"frame", [&] { return link->SyncFrame(1, 1); }},
  };
  for (auto& c : inGameOnly) {
    SCOPED_TRACE(c.first);
    EXPECT_EQ(c.second(), 0);
  }
  link->SetStatus(4);
  EXPECT_EQ(link->Setup(nullptr), 0);  // status 3 only
  link->SetStatus(2);
  // 7 is neither answer, so the 0 found at the end shows that a refused version exchange still
  // writes its result.
  int eq = 7;
  std::vector<std::pair<const char*, std::function<int()>>> connected = {
      {"chat", [&] { return link->Chat(text); }},
      {"version", [&] { return link->ExchangeVersionInfo(1, &eq, "v"); }},
      {"question", [&] { return link->Question(1); }},
      {"team info", [&] { return link->SendTeamInfo("a", "b", "c"); }},
      {"stop", [&] { return link->StopTheGame(); }},
      {"set-up", [&] { return link->Setup(nullptr); }},
      {"home", [&] { return link->SetupHome(nullptr); }},
      {"clocks", [&] { return link->SyncClocks(5); }},
      {"elapsed", [&] { return link->SyncElapsed(5); }},
      {"arcade", [&] { return link->ExchangeArcadeSetupInfo(0, 0, 0, 0, 0, 0, 0, 0, 0, 0); }},
  };
  for (auto& c : connected) {
    SCOPED_TRACE(c.first);
    EXPECT_EQ(c.second(), 0);
  }
  EXPECT_EQ(eq, 0);
  EXPECT_TRUE(xfer->sent.empty());
  EXPECT_EQ(xfer->receives, 0);
}

TEST_F(Link, FinalizeBeforeTheConnectionDeletesTheFilesAndKeepsTheStatus) {
  // The link is used again for the second status, which works because the first Finalize left it
  // at 0.
  for (int status : {0, 2}) {
    SCOPED_TRACE(status);
    if (status == 2) Load();
    for (const char* f : {"QXOff1~.pln", "QXDef2~.prf", "QXLge~.lge", "QXSub~.tmp", "QXSubR~.tmp", "QXXfer~.tmp",
                          "QXPlay~.tmp"})
      dir.write(f, "x");
    // Its ending is the same as a temporary plan's, so this catches a deletion by ending.
    dir.write("keep.pln", "x");
    EXPECT_EQ(link->Finalize(), 0);
    EXPECT_EQ(link->GetStatus(), status);
    EXPECT_EQ(link->GetNetModule(), nullptr);
    for (const char* f : {"QXOff1~.pln", "QXDef2~.prf", "QXLge~.lge", "QXSub~.tmp", "QXSubR~.tmp", "QXXfer~.tmp",
                          "QXPlay~.tmp"})
      EXPECT_FALSE(fs::exists(dir.file(f))) << f;
    EXPECT_TRUE(fs::exists(dir.file("keep.pln")));
  }
}

TEST_F(Link, GameInfoOutsideOneToFiveIsTheNetworkValue) {
  Connect(true);
  ASSERT_EQ(link->ExchangeGameSetupInfo(1, 2, 3, 4, 5), 1);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(link->GetGameInfo(i), (uint32_t)i);
  EXPECT_EQ(link->GetGameInfo(0), 5u);
  EXPECT_EQ(link->GetGameInfo(9), 5u);
}

TEST_F(Link, LoadingTheTransport) {
  // A kind without a module: its message, then "not found" with the path.
  fs::remove(dir.file("Relay.so"));
  size_t boxes = Boxes();
  EXPECT_EQ(link->InitializeBefore(GenericMultiPlayer::kInternet, MultiPlayer::kHeadToHead), 0);
  EXPECT_EQ(link->GetStatus(), 0);
  EXPECT_EQ(BoxesSince(boxes),
            (std::vector<std::string>{"Pigskin '98: PLXS MultiPlayer option is not currently available.",
                                      std::string(szRunDir) + "Relay.dll: MultiPlayer DLL not found!"}));
  boxes = Boxes();
  EXPECT_EQ(link->InitializeBefore(GenericMultiPlayer::kOnline, MultiPlayer::kHeadToHead), 0);
  EXPECT_EQ(BoxesSince(boxes),
            (std::vector<std::string>{"Pigskin '98: ORB MultiPlayer option is not currently available.",
                                      std::string(szRunDir) + "Switchboard.dll: MultiPlayer DLL not found!"}));
  // A transport asking for a code update.
  setenv("SCRIPTED_XFER_STATUS", "20", 1);
  // The variable reaches the scripted transport through the environment, so it is set around this
  // one call only.
  EXPECT_EQ(link->InitializeBefore(GenericMultiPlayer::kNetwork, MultiPlayer::kHeadToHead), 0);
  unsetenv("SCRIPTED_XFER_STATUS");
  EXPECT_EQ(GenericMultiPlayer::fExitForCodeUpdate, 1);
  // Static, so it is put back by hand for the tests that follow.
  GenericMultiPlayer::fExitForCodeUpdate = 0;
  EXPECT_EQ(link->GetNetModule(), nullptr);
}

// ---- before the game -------------------------------------------------------------------------

uint32_t ReferenceCrc(const std::string& bytes) {
  // CRC-32 worked out bit by bit, apart from the code under test. 0 - (crc & 1) is all ones when
  // the low bit is set and 0 otherwise, so the polynomial is mixed in only then. For no bytes the
  // result is ~0xFFFFFFFF = 0, the same as for a missing file.
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

TEST_F(Link, FileChecksums) {
  EXPECT_EQ(MultiPlayer::FileChecksum(dir.file("missing").c_str()), 0u);
  dir.write("empty", "");
  EXPECT_EQ(MultiPlayer::FileChecksum(dir.file("empty").c_str()), 0u);
  std::string big(200000, 0);
  // The i >> 9 part changes the pattern every 512 bytes, so a block read twice or left out would
  // alter the result.
  for (size_t i = 0; i < big.size(); ++i) big[i] = (char)(i * 7 + (i >> 9));
  dir.write("big", big);
  EXPECT_EQ(MultiPlayer::FileChecksum(dir.file("big").c_str()), ReferenceCrc(big));
  // The same bytes in another order differ (a byte sum would not).
  dir.write("ab", "slot A....slot B....");
  dir.write("ba", "slot B....slot A....");
  EXPECT_NE(MultiPlayer::FileChecksum(dir.file("ab").c_str()), MultiPlayer::FileChecksum(dir.file("ba").c_str()));
}

// What the other side of a file check sends: its copy's checksum.
Bytes CheckOf(const TempDir& d, const std::string& folder, const std::string& name) {
  // The path follows folder and name below the temporary folder, while the message carries them as
  // given. If no file is there the checksum is 0.
  std::string path = folder.empty() ? d.file(name) : d.file(folder + "/" + name);
  return FileCheck(folder, name, MultiPlayer::FileChecksum(path.c_str()));
}

// Adds the files a set-up exchanges: four plan files and a league of two files, each with its own
// text so that their checksums differ.
class Pregame : public Link {
 protected:
  void SetUp() override {
    Link::SetUp();
    fs::create_directory(dir.file("plans"));
    for (const char* f : {"o.pln", "o.prf", "d.pln", "d.prf"}) dir.write(std::string("plans/") + f, std::string("plan ") + f);
    dir.write("lg.lge", "league");
    dir.write("lg.pyr", "players");
  }
  void SetPlans() {
    // First argument 0 is the first half; the half-time tests fill 1. The 321, 5 and 1 go out in
    // message 3, the team id 4 and then 1, 2, 3, 4 in message 4, so the master's test can look for
    // them.
    link->SetGameInfoPP(0, "plans", "o.pln", "plans", "o.prf", "plans", "d.pln", "plans", "d.prf");
    link->SetGameInfoLeague(szRunDir, "lg", 4);
    link->SetGameInfoMaster(321, 5, 1);
    link->SetGameInfo2(1, 2, 3, 4);
  }
};

TEST_F(Pregame, MasterSetupWithEverythingMatching) {
  Connect(true);
  SetPlans();
  // All that the other side sends is queued beforehand, in the order in which Setup reads it:
  // answers to this side's plan checks, its own plan checks, its second set-up, then the league
  // answers and checks.
  for (int i = 0; i < 4; ++i) xfer->Queue(6, Answer(1));
  for (const char* f : {"o.pln", "o.prf", "d.pln", "d.prf"}) xfer->Queue(18, CheckOf(dir, "plans", f));
  Bytes two;
  for (int i = 0; i < 5; ++i) Put16(two, 2 * i, (uint16_t)(10 + i));
  xfer->Queue(4, two);
  // The other side has one of the league's two files: neither is sent.
  xfer->Queue(6, Answer(1));
  xfer->Queue(6, Answer(0));
  xfer->Queue(18, CheckOf(dir, "", "lg.lge"));
  // The checksum 1 does not match lg.pyr, but lg.lge does match. With one of the two held no
  // league file is sent, so none is queued.
  xfer->Queue(18, FileCheck("", "lg.pyr", 1));
  size_t boxes = Boxes();
  ASSERT_EQ(link->Setup(nullptr), 1);
  EXPECT_TRUE(link->IsActive());
  EXPECT_EQ(Boxes(), boxes);
  EXPECT_TRUE(xfer->sentFiles.empty());
  std::vector<long> types = xfer->SentTypes();
  // Order on the wire: set-up 3, four checks, four answers to the other side's checks, second
  // set-up 4, two league checks, two league answers.
  EXPECT_EQ(types, (std::vector<long>{3, 18, 18, 18, 18, 6, 6, 6, 6, 4, 18, 18, 6, 6}));
  const Bytes& s1 = xfer->sent[0].message;
  EXPECT_EQ(s1.size(), 12u);
  EXPECT_EQ(Get16(s1, 6), 321);
  EXPECT_EQ(Get16(s1, 8), 5);
  EXPECT_EQ(Get16(s1, 10), 1);
  const Bytes& check = xfer->sent[1].message;
  EXPECT_EQ(check.size(), 498u);
  EXPECT_EQ(GetStr(check, 6, 230), "plans");
  EXPECT_EQ(GetStr(check, 236, 258), "o.pln");
  uint32_t sum = ((uint32_t)Get16(check, 494) << 16) | Get16(check, 496);
  EXPECT_EQ(sum, ReferenceCrc("plan o.pln"));
  const Bytes& s2 = xfer->sent[9].message;
  EXPECT_EQ(s2.size(), 16u);
  EXPECT_EQ(Get16(s2, 6), 4);  // league team id
  EXPECT_EQ(Get16(s2, 8), 1);
  EXPECT_EQ(Get16(s2, 10), 2);
  EXPECT_EQ(Get16(s2, 12), 3);
  EXPECT_EQ(Get16(s2, 14), 4);
  for (size_t i = 5; i < 9; ++i) EXPECT_EQ(Get16(xfer->sent[i].message, 6), 1);  // each file matched
  // These five come from the other side's message 4, filled with 10 to 14.
  EXPECT_EQ(link->GetTeamId(), 10);
  EXPECT_EQ(link->GetActionMode(), 11);
  EXPECT_EQ(link->GetPlayCallMode(), 12);
  EXPECT_EQ(link->GetUniformNumberColor(0), 13);
  EXPECT_EQ(link->GetUniformNumberColor(1), 14);
  // The fourth value of this side's own SetGameInfo2, kept apart from the received colours.
  EXPECT_EQ(link->GetUniformNumberColor2(1), 4);
  // Matching files are the sender's names.
  EXPECT_STREQ(link->GetOffPlanPath(0), "plans");
  EXPECT_STREQ(link->GetOffPlan(0), "o.pln");
  EXPECT_STREQ(link->GetDefProfile(0), "d.prf");
  EXPECT_STREQ(MultiPlayer::GetLeagueFileName(), "lg");
  EXPECT_STREQ(MultiPlayer::GetLeaguePathName(), "");
  EXPECT_EQ(link->GetSeed(), 321);
}

TEST_F(Pregame, SlaveSetupReceivesWhatItLacks) {
  Connect(false);
  SetPlans();
  static int calls;
  calls = 0;
  Bytes s1;
  Put16(s1, 0, 777);
  Put16(s1, 2, 3);
  Put16(s1, 4, 0);
  xfer->Queue(3, s1, 1);
  // Two plans differ, two match.
  xfer->Queue(18, FileCheck("plans", "o.pln", 1234), 1);
  // A file is queued right behind the check that fails, because the link takes it before it reads
  // the next check.
  xfer->QueueFile("their offence plan");
  xfer->Queue(18, CheckOf(dir, "plans", "o.prf"), 1);
  xfer->Queue(18, FileCheck("their", "d.pln", 99), 1);
  xfer->QueueFile("their defence plan");
  xfer->Queue(18, CheckOf(dir, "plans", "d.prf"), 1);
  // Four answers of 0 make this side send all its plans, which sentFiles shows below.
  for (int i = 0; i < 4; ++i) xfer->Queue(6, Answer(0), 1);  // the master lacks ours
  Bytes two(10, 0);
  xfer->Queue(4, two, 1);
  // The master's league: neither file here.
  xfer->Queue(18, FileCheck("", "big.lge", 5), 1);
  xfer->Queue(18, FileCheck("", "big.pyr", 6), 1);
  // League files differ from plans: both checks are read first, then both files.
  xfer->QueueFile("LGE");
  xfer->QueueFile("PYR");
  xfer->Queue(6, Answer(1), 1);
  xfer->Queue(6, Answer(1), 1);
  ASSERT_EQ(link->Setup([] { ++calls; }), 1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(link->GetSeed(), 777);
  EXPECT_EQ(link->GetQuarterLen(), 3);
  EXPECT_EQ(xfer->sentFiles, (std::vector<std::string>{"plan o.pln", "plan o.prf", "plan d.pln", "plan d.prf"}));
  EXPECT_STREQ(link->GetOffPlanPath(0), "");
  // A plan that had to be sent is stored in the run folder under a fixed name, with an empty
  // folder; the 1 stands for the first half.
  EXPECT_STREQ(link->GetOffPlan(0), "QXOff1~.pln");
  EXPECT_EQ(dir.read("QXOff1~.pln"), "their offence plan");
  EXPECT_STREQ(link->GetOffProfilePath(0), "plans");
  EXPECT_STREQ(link->GetOffProfile(0), "o.prf");
  EXPECT_STREQ(link->GetDefPlan(0), "QXDef1~.pln");
  EXPECT_EQ(dir.read("QXDef1~.pln"), "their defence plan");
  EXPECT_STREQ(MultiPlayer::GetLeagueFileName(), "QXLge~");
  EXPECT_STREQ(MultiPlayer::GetLeaguePathName(), "");
  EXPECT_EQ(dir.read("QXLge~.lge"), "LGE");
  EXPECT_EQ(dir.read("QXLge~.pyr"), "PYR");
  EXPECT_FALSE(fs::exists(dir.file("QXXfer~.tmp")));
}

TEST_F(Pregame, OneLeagueFileOfTwoHeldSendsNeither) {
  Connect(false);
  SetPlans();
  dir.write("other.lge", "same");
  xfer->Queue(18, FileCheck("", "other.lge", ReferenceCrc("same")), 1);
  xfer->Queue(18, FileCheck("", "other.pyr", 6), 1);
  ASSERT_EQ(link->CheckLeagueFiles(), 1);
  // The answers are 1 for the file held and 0 for the missing one; no file is queued, and the call
  // still succeeds.
  EXPECT_EQ(Get16(xfer->sent[0].message, 6), 1);
  EXPECT_EQ(Get16(xfer->sent[1].message, 6), 0);
  EXPECT_TRUE(xfer->incoming.empty());
}

TEST_F(Pregame, LeagueGameSendsNoLeague) {
  Connect(true, MultiPlayer::kLeagueGame);
  SetPlans();
  for (int i = 0; i < 4; ++i) xfer->Queue(6, Answer(1));
  for (const char* f : {"o.pln", "o.prf", "d.pln", "d.prf"}) xfer->Queue(18, CheckOf(dir, "plans", f));
  // Nothing is queued for the league, so a link that asked for it would run out of messages and
  // fail.
  xfer->Queue(4, Bytes(10, 0));
  ASSERT_EQ(link->Setup(nullptr), 1);
  EXPECT_EQ(xfer->SentTypes(), (std::vector<long>{3, 18, 18, 18, 18, 6, 6, 6, 6, 4}));
}

TEST_F(Pregame, PeerFoldersOutsideTheRunFolderAreNeverUsed) {
  struct Case {
    std::string folder, name;
  };
  // Folders that climb out, start at a root or name a drive, with both kinds of slash, then file
  // names that hold a folder or a drive.
  std::vector<Case> cases = {{"..", "o.pln"},        {"plans/../..", "o.pln"}, {"C:\\plans", "o.pln"},
                             {"\\plans", "o.pln"},   {"/tmp", "o.pln"},        {"plans", "../o.pln"},
                             {"plans", "sub\\o.pln"}, {"plans", "C:o.pln"}};
  Connect(false);
  link->SetGameInfoPP(1, "plans", "o.pln", "plans", "o.prf", "plans", "d.pln", "plans", "d.prf");
  for (auto& c : cases) {
    SCOPED_TRACE(c.folder + " | " + c.name);
    xfer->sent.clear();
    // The exchange needs status 4, which Connect alone does not give.
    link->SetStatus(4);
    // The right checksum of a file that is there: still answered 0.
    xfer->Queue(18, FileCheck(c.folder, c.name, ReferenceCrc("plan o.pln")), 1);
    // After the answer 0 the other side sends its file, which is stored under the link's own name
    // below, not under the name in the message.
    xfer->QueueFile("sent anyway");
    for (int i = 0; i < 3; ++i) xfer->Queue(18, CheckOf(dir, "plans", "o.prf"), 1);
    for (int i = 0; i < 4; ++i) xfer->Queue(6, Answer(1), 1);
    ASSERT_EQ(link->ExchangeSecondHalfInfo(), 1);
    EXPECT_EQ(Get16(xfer->sent[0].message, 6), 0);
    EXPECT_EQ(Get16(xfer->sent[1].message, 6), 1);
    EXPECT_STREQ(link->GetOffPlanPath(1), "");
    EXPECT_STREQ(link->GetOffPlan(1), "QXOff2~.pln");
    EXPECT_STREQ(link->GetOffProfilePath(1), "plans");
    EXPECT_EQ(dir.read("QXOff2~.pln"), "sent anyway");
  }
}

// The first half ends with an end of quarter or a two-minute warning after
// its last play call: the half-time exchange of plans still waits for the
// other machine while its person stays on the half-time screen, and the
// game goes on.
TEST_F(Pregame, TheHalfTimeExchangeWaitsPastTheFirstHalfsLastEvents) {
  struct Case {
    const char* name;
    uint16_t type;
    std::function<int()> flagged;
  } cases[] = {
      {"end of quarter", MultiPlayer::kEndOfQuarter, [&] { return link->EndOfQuarter(); }},
      {"two-minute warning", MultiPlayer::kTwoMinute, [&] { return link->TwoMinuteWarning(); }},
  };
  Connect(false);
  link->SetGameInfoPP(1, "plans", "o.pln", "plans", "o.prf", "plans", "d.pln", "plans", "d.prf");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    link->SetStatus(4);
    xfer->sent.clear();
    // The event is taken by the poll and its flag stays set, which makes an exchange such as
    // SyncFrame fail. The half-time exchange must succeed all the same, through three empty
    // receives.
    xfer->Queue(c.type, Answer(2), 1);
    for (int i = 0; i < 5; ++i) link->LookForMessages();
    ASSERT_TRUE(c.flagged());
    // Nothing yet from the other machine: its person has not left the
    // half-time screen.
    xfer->QueueNothing(3);
    for (const char* f : {"o.pln", "o.prf", "d.pln", "d.prf"}) xfer->Queue(18, CheckOf(dir, "plans", f), 1);
    for (int i = 0; i < 4; ++i) xfer->Queue(6, Answer(1), 1);
    EXPECT_EQ(link->ExchangeSecondHalfInfo(), 1);
    EXPECT_STREQ(link->GetOffProfile(1), "o.prf");
    // The exchange has cleared the old event, so it cannot end a wait in the second half.
    EXPECT_FALSE(c.flagged());
  }
}

TEST_F(Pregame, AFolderTooLongForItsFieldFailsTheCheckAndSendsNothing) {
  Connect(true);
  link->SetStatus(4);
  // The field has 230 bytes, so 229 letters and a terminator are the most it takes.
  std::string longFolder(230, 'f');
  link->SetGameInfoPP(1, longFolder.c_str(), "o.pln", "plans", "o.prf", "plans", "d.pln", "plans", "d.prf");
  EXPECT_EQ(link->ExchangeSecondHalfInfo(), 0);
  EXPECT_TRUE(xfer->sent.empty());
}

TEST_F(Pregame, EachFailingStepShowsItsText) {
  // The sends before a step that sends, per role; a receiving step fails
  // when what it waits for never comes and the other side has gone.
  struct Case {
    bool master;
    int step;
    size_t sendsBefore;  // for a sending step
    const char* text;
  };
  // sendsBefore counts the messages sent up to the step. For the master 1 set-up, 4 checks and 4
  // answers make 9 before step 4; for the slave 4 answers, 4 checks, its second set-up and 2
  // league answers make 11 before step 7.
  std::vector<Case> cases = {
      {true, 1, 0, "Error sending Setup"},
      {true, 2, 1, "Error sending Plans & Profiles"},
      {true, 3, 0, "Error receiving Plans & Profiles"},
      {true, 4, 9, "Error sending Setup2"},
      {true, 5, 0, "Error receiving Setup2"},
      {true, 6, 10, "Error sending Leagues"},
      {true, 7, 0, "Error receiving Leagues"},
      {false, 1, 0, "Error receiving Setup"},
      {false, 2, 0, "Error receiving Plans & Profiles"},
      {false, 3, 4, "Error sending Plans & Profiles"},
      {false, 4, 0, "Error receiving Setup2"},
      {false, 5, 8, "Error sending Setup2"},
      {false, 6, 0, "Error receiving Leagues"},
      {false, 7, 11, "Error sending Leagues"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.master ? "master " : "slave ") + std::to_string(c.step));
    delete link;
    link = new TestLink;
    Connect(c.master);
    SetPlans();
    // What this side receives, step by step, with everything matching.
    std::vector<std::function<void()>> incomingOf(8);
    auto answers = [&](int n) { for (int i = 0; i < n; ++i) xfer->Queue(6, Answer(1)); };
    auto planChecks = [&] { for (const char* f : {"o.pln", "o.prf", "d.pln", "d.prf"}) xfer->Queue(18, CheckOf(dir, "plans", f)); };
    auto leagueChecks = [&] { xfer->Queue(18, CheckOf(dir, "", "lg.lge")); xfer->Queue(18, CheckOf(dir, "", "lg.pyr")); };
    auto setup2 = [&] { xfer->Queue(4, Bytes(10, 0)); };
    auto setup1 = [&] { xfer->Queue(3, Bytes(6, 0)); };
    // One entry for each step from 1, entry 0 unused; a step that only sends has an empty
    // function.
    if (c.master) incomingOf = {{}, [] {}, [&] { answers(4); }, planChecks, [] {}, setup2, [&] { answers(2); }, leagueChecks};
    else incomingOf = {{}, setup1, planChecks, [&] { answers(4); }, setup2, [] {}, leagueChecks, [&] { answers(2); }};
    // Messages are queued only for the steps before the failing one, so the earlier steps pass.
    for (int s = 1; s < c.step; ++s) incomingOf[s]();
    // The master's step 1 is the one sending step with nothing sent before it, so sendsBefore
    // alone does not tell it.
    bool sending = c.sendsBefore > 0 || (c.master && c.step == 1);
    if (sending) {
      // As many successes as there are earlier sends, then code 9, on which the link gives up
      // without another try.
      xfer->sendResults.assign(c.sendsBefore, 0);
      xfer->sendResults.push_back(9);
    } else {
      // The other side goes once the queue is used up: the wait of the failing step then ends at
      // once and the earlier steps are untouched.
      xfer->onReceive = [x = xfer] { if (x->incoming.empty()) x->connected = false; };
    }
    size_t boxes = Boxes();
    EXPECT_EQ(link->Setup(nullptr), 0);
    EXPECT_EQ(BoxesSince(boxes), std::vector<std::string>{std::string("MulPlay: ") + c.text});
    xfer->onReceive = nullptr;
  }
}

TEST_F(Pregame, NoSetupTextAfterTheOtherPlayerLeft) {
  Connect(false);
  SetPlans();
  // Plays the part of an end of game already taken by the poll; TearDown sets it back to 0.
  MultiPlayer::fReceivedEndOfGameMessage = 1;
  xfer->connected = false;
  size_t boxes = Boxes();
  EXPECT_EQ(link->Setup(nullptr), 0);
  EXPECT_EQ(Boxes(), boxes);
}

TEST_F(Pregame, VersionsComparedAlsoAfterAFailure) {
  Connect(false);
  xfer->Queue(19, Bytes{'1', '.', '0', '2'}, 1);
  int eq = -1;
  ASSERT_EQ(link->ExchangeVersionInfo(0, &eq, "1.02"), 1);
  EXPECT_EQ(eq, 1);
  EXPECT_EQ(xfer->SentTypes(), std::vector<long>{19});
  xfer->Queue(19, Bytes(79, 'x'), 1);  // no terminator in the field
  ASSERT_EQ(link->ExchangeVersionInfo(0, &eq, "1.02"), 1);
  EXPECT_EQ(eq, 0);
  // The x's of the exchange before must be gone: after a failure the received version is empty,
  // and it equals the empty one given here.
  xfer->connected = false;
  EXPECT_EQ(link->ExchangeVersionInfo(1, &eq, ""), 0);
  EXPECT_EQ(eq, 1);  // both empty
}

TEST_F(Pregame, TeamInfoAndAnswersFromTheOtherSide) {
  InGame(false);
  // Three fields of 19 bytes; each is read as 18 letters, the last place kept for the terminator.
  // The message is met while Question waits for type 6, and the wait goes on.
  Bytes info(57, 'T');  // no terminators at all
  xfer->Queue(13, info, 1);
  xfer->Queue(6, Answer(5), 1);
  EXPECT_EQ(link->Question(-1), 1);
  EXPECT_EQ(link->GetQuestion(), 5);
  EXPECT_EQ(std::string(link->GetPreGameTeam()), std::string(18, 'T'));
  EXPECT_EQ(std::string(link->GetPreGameLeague()), std::string(18, 'T'));
  EXPECT_EQ(std::string(link->GetPreGameMascot()), std::string(18, 'T'));
}

// ---- in the game ----------------------------------------------------------------------------

TEST_F(Link, TheAgreedPacketCarriesTheMastersSeedAndFrame) {
  for (bool master : {true, false}) {
    SCOPED_TRACE(master);
    delete link;
    link = new TestLink;
    InGame(master);
    char playCall[100] = "mine";
    // The master's end holds seed 77 and frame 500, the slave's 5 and 9, whichever of the two the
    // link under test is. 77 and 500 must win in both passes.
    link->SetPlayInfo(100, 20, master ? 77 : 5, master ? 500 : 9, playCall, 0, "", "");
    xfer->Queue(2, Packet(300, 40, master ? 5 : 77, master ? 9 : 500), master ? 0 : 1);
    ASSERT_EQ(link->ExchangePlays(), 1);
    EXPECT_EQ(link->GetSeed(), 77);
    EXPECT_EQ(link->GetFrame(), 500);
    // The play text is the other side's: 'P' comes from Packet, while this side's play is called
    // mine.
    EXPECT_EQ(link->GetPlaySpec()[0], 'P');
    int local = link->GetTeamIndex(), remote = link->GetRemoteTeamIndex();
    // Each team's clocks are those of its own packet, unlike the seed and frame.
    EXPECT_EQ(link->GetGameClock(local), 100);
    EXPECT_EQ(link->GetPlayClock(local), 20);
    EXPECT_EQ(link->GetGameClock(remote), 300);
    EXPECT_EQ(link->GetPlayClock(remote), 40);
    EXPECT_EQ(xfer->SentTypes(), std::vector<long>{2});
  }
}

TEST_F(Link, ASubstitutionFileThatNeverComes) {
  // The master: failed, the clocks taken from both packets.
  InGame(true);
  link->SetPlayInfo(100, 20, 1, 1, kPlayCall, 0, "", "");
  // The last 1 announces a substitution file, but none is queued.
  xfer->Queue(2, Packet(300, 40, 1, 1, 1));
  // When the queue is empty the connection drops, so the wait for the file ends.
  xfer->onReceive = [x = xfer] { if (x->incoming.empty()) x->connected = false; };
  EXPECT_EQ(link->ExchangePlays(), 0);
  int local = link->GetTeamIndex(), remote = link->GetRemoteTeamIndex();
  EXPECT_EQ(link->GetGameClock(local), 100);
  EXPECT_EQ(link->GetGameClock(remote), 300);
  // The slave: ends before it sends, clocks unchanged.
  delete link;
  link = new TestLink;
  InGame(false);
  link->SetPlayInfo(100, 20, 1, 1, kPlayCall, 0, "", "");
  xfer->Queue(2, Packet(300, 40, 1, 1, 1), 1);
  xfer->onReceive = [x = xfer] { if (x->incoming.empty()) x->connected = false; };
  EXPECT_EQ(link->ExchangePlays(), 0);
  // The slave reads packet and file before it sends its own packet, so a failure there leaves
  // nothing sent.
  EXPECT_TRUE(xfer->sent.empty());
  EXPECT_EQ(link->GetGameClock(0), 0);
  EXPECT_EQ(link->GetGameClock(1), 0);
}

TEST_F(Link, BothSidesSubstitutingKeepTheirOwnSnapshots) {
  for (bool master : {true, false}) {
    SCOPED_TRACE(master);
    delete link;
    link = new TestLink;
    InGame(master);
    // The snapshot to send lies in the run folder under the link's own temporary name; the
    // received one goes to QXSubR~.tmp. With one name for both, whichever was written second would
    // destroy the other.
    dir.write(MultiPlayer::GetSubTmpFile(), "MY SNAPSHOT");
    link->SetPlayInfo(1, 1, 1, 1, kPlayCall, 0, MultiPlayer::GetSubTmpFile(), "");
    xfer->Queue(2, Packet(1, 1, 1, 1, 1), master ? 0 : 1);
    xfer->QueueFile("THEIR SNAPSHOT");
    ASSERT_EQ(link->ExchangePlays(), 1);
    EXPECT_EQ(xfer->sentFiles, std::vector<std::string>{"MY SNAPSHOT"});
    ASSERT_TRUE(link->SubstitutionsMade());
    EXPECT_STREQ(link->GetSubDataFile(), "QXSubR~.tmp");
    EXPECT_EQ(dir.read(link->GetSubDataFile()), "THEIR SNAPSHOT");
    EXPECT_EQ(dir.read(MultiPlayer::GetSubTmpFile()), "MY SNAPSHOT");
    link->Finalize();
    EXPECT_FALSE(fs::exists(dir.file("QXSubR~.tmp")));
  }
}

TEST_F(Link, ClocksElapsedAndTournamentOrder) {
  InGame(false);
  Bytes c;
  Put16(c, 0, 845);
  Put16(c, 2, 845);
  xfer->Queue(17, c, 1);
  // The argument 999 makes the call take the other side's clock. With 12 it needs no message and
  // sets both teams' clocks to 12.
  ASSERT_EQ(link->SyncClocks(999), 1);
  EXPECT_EQ(link->GetGameClock(0), 845);
  EXPECT_EQ(link->GetGameClock(1), 845);
  ASSERT_EQ(link->SyncClocks(12), 1);
  EXPECT_EQ(link->GetGameClock(0), 12);
  EXPECT_EQ(link->GetGameClock(1), 12);
  xfer->Queue(15, Frame(33, 33), 1);
  ASSERT_EQ(link->SyncElapsed(999), 1);
  EXPECT_EQ(link->GetElapsed(), 33);

  // Home 21, road 14 on both machines: each reports its own score first.
  link->SetGameInfoMaster(9, 0, 0);
  // Both calls give the score as home, then road; the transport gets this side's score first, then
  // the other's, then the seed, 9.
  link->SetRemoteTeamIndex(0);  // this side is home
  link->sendTournamentGameResults(21, 14);
  EXPECT_EQ(xfer->tournament, (std::vector<long>{21, 14, 9}));
  link->SetRemoteTeamIndex(1);  // this side is the visitor
  link->sendTournamentGameResults(21, 14);
  EXPECT_EQ(xfer->tournament, (std::vector<long>{14, 21, 9}));
}

// ---- chat ------------------------------------------------------------------------------------

TEST_F(Link, ChatStoreKeepsTheNewestLines) {
  InGame(true);
  std::strcpy(link->GetPlayerName(), "Ann");
  EXPECT_EQ(GenericMultiPlayer::GetChatNumLines(), 0);
  for (int i = 0; i < 30; ++i) {
    std::string t = "line " + std::to_string(i);
    ASSERT_EQ(link->Chat(t.data()), 1);
  }
  EXPECT_EQ(GenericMultiPlayer::GetChatNumLines(), 25);
  EXPECT_STREQ(GenericMultiPlayer::GetChatText(0), "Ann: line 5");
  EXPECT_STREQ(GenericMultiPlayer::GetChatText(24), "Ann: line 29");
  EXPECT_EQ(GenericMultiPlayer::GetChatText(25), nullptr);
  EXPECT_EQ(GenericMultiPlayer::GetChatText(-1), nullptr);

  // A long line goes out cut to 79 bytes.
  std::string longText(150, 'z');
  xfer->sent.clear();
  EXPECT_EQ(link->Chat(longText.data()), 1);
  const Bytes& m = xfer->sent[0].message;
  std::string sent = GetStr(m, 6, 101);
  EXPECT_EQ(sent.size(), 79u);
  EXPECT_EQ(sent, ("Ann: " + longText).substr(0, 79));

  // A line that cannot be sent is kept all the same.
  xfer->connected = false;
  char last[] = "unsent";
  EXPECT_EQ(link->Chat(last), 0);
  EXPECT_STREQ(GenericMultiPlayer::GetChatText(24), "Ann: unsent");
  link->Finalize();
  EXPECT_EQ(GenericMultiPlayer::GetChatNumLines(), 0);
}

TEST_F(Link, ArrivingChatRunsTheAlertOrBeeps) {
  InGame(false);
  static int alerts;
  alerts = 0;
  link->SetChatAlertProc([] { ++alerts; });
  Bytes chat(101, 0);
  PutStr(chat, 0, "Bob: one", 101);
  // The same message is queued twice: the first runs the alert, the second, with no alert set,
  // leaves the count alone, and both are stored.
  xfer->Queue(1, chat, 1);
  for (int i = 0; i < 5; ++i) link->LookForMessages();
  EXPECT_EQ(alerts, 1);
  link->SetChatAlertProc(nullptr);
  xfer->Queue(1, chat, 1);
  for (int i = 0; i < 5; ++i) link->LookForMessages();
  EXPECT_EQ(alerts, 1);
  EXPECT_EQ(GenericMultiPlayer::GetChatNumLines(), 2);
}

// ---- "MP.cfg" ---------------------------------------------------------------------------------

TEST_F(Link, MissingConfigGivesTheDefaultsAndIsWrittenOnLeaving) {
  ASSERT_FALSE(fs::exists(dir.file("MP.cfg")));
  Load();
  EXPECT_STREQ(link->GetPlayerName(), "Your Player Name");
  EXPECT_STREQ(link->GetGameName(), "The Game Name");
  EXPECT_EQ(link->GetLastProtocolSelected(), -1);
  EXPECT_EQ(link->GetMaxChatEntries(), 50);
  EXPECT_EQ(link->GetChatAutoHide(), 0);
  ASSERT_EQ(link->ExchangeGameSetupInfo(1, 0, 0, 0, 0), 1);
  ASSERT_EQ(link->InitializeAfter(1, 0), 1);
  std::string cfg = dir.read("MP.cfg");
  // The file is 20 bytes of player name, 24 of game name and three numbers as text, each followed
  // by a space.
  ASSERT_EQ(cfg.size(), 44u + std::string("-1 50 0 ").size());
  EXPECT_EQ(std::string(cfg.data(), 16), "Your Player Name");
  EXPECT_EQ(cfg[16], 0);
  EXPECT_EQ(std::string(cfg.data() + 20, 13), "The Game Name");
  EXPECT_EQ(cfg.substr(44), "-1 50 0 ");
  EXPECT_FALSE(fs::exists(dir.file("MP.cfg~")));
}

TEST_F(Link, DamagedConfigForms) {
  // Builds the 44 bytes of names. A name that fills its field has no terminator.
  auto names = [](const std::string& p, const std::string& g) {
    std::string s(44, 0);
    std::memcpy(&s[0], p.data(), std::min<size_t>(p.size(), 20));
    std::memcpy(&s[20], g.data(), std::min<size_t>(g.size(), 24));
    return s;
  };
  struct Case {
    const char* name;
    std::string file;
    std::string player, game;
    int protocol, chat, hide;
  };
  // A number out of range (10, -2, 0, -4 or the huge one) gives way to its default and the values
  // after it are still read. Text that is no number stops the reading: with 7q the chat count is
  // 50 and the hide flag 0, although a 1 follows. A file that ends inside the 44 bytes of names
  // gives all defaults.
  std::vector<Case> cases = {
      {"whole", names("Ann", "Game") + "3 20 1 ", "Ann", "Game", 3, 20, 1},
      {"ends after the names", names("Ann", "Game"), "Ann", "Game", -1, 50, 0},
      {"ends before the chat values", names("Ann", "Game") + "2 ", "Ann", "Game", 2, 50, 0},
      {"names without terminators", std::string(44, 'N') + "1 5 0 ", std::string(19, 'N'), std::string(23, 'N'), 1, 5, 0},
      {"protocol out of range", names("A", "G") + "10 5 0 ", "A", "G", -1, 5, 0},
      {"protocol below -1", names("A", "G") + "-2 5 0 ", "A", "G", -1, 5, 0},
      {"chat entries 0", names("A", "G") + "1 0 0 ", "A", "G", 1, 50, 0},
      {"chat entries negative", names("A", "G") + "1 -4 1 ", "A", "G", 1, 50, 1},
      {"not numbers", names("A", "G") + "x y z ", "A", "G", -1, 50, 0},
      {"number then junk", names("A", "G") + "4 7q 1 ", "A", "G", 4, 50, 0},
      {"huge", names("A", "G") + "1 99999999999 1 ", "A", "G", 1, 50, 1},
      {"cut inside the names", std::string("Ann\0Ga", 6), "Your Player Name", "The Game Name", -1, 50, 0},
      {"empty", "", "Your Player Name", "The Game Name", -1, 50, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("MP.cfg", c.file);
    // Read again on the same link each time, so a value left over from the case before would show.
    link->ReadConfig();
    EXPECT_EQ(std::string(link->GetPlayerName()), c.player);
    EXPECT_EQ(std::string(link->GetGameName()), c.game);
    EXPECT_EQ(link->GetLastProtocolSelected(), c.protocol);
    EXPECT_EQ(link->GetMaxChatEntries(), c.chat);
    EXPECT_EQ(link->GetChatAutoHide(), c.hide);
  }
}

TEST_F(Link, InitializeWritesTheConfigOnlyWhenItReadIt) {
  std::string good(44, 0);
  std::memcpy(&good[0], "Saved", 5);
  std::memcpy(&good[20], "Saved Game", 10);
  good += "0 30 1 ";
  dir.write("MP.cfg", good);
  fs::remove(dir.file("Relay.so"));
  // The module is missing, so Initialize fails before it reads the file; writing on the way out
  // would put other values over the saved ones.
  link->Initialize(GenericMultiPlayer::kInternet, MultiPlayer::kHeadToHead, 0);
  EXPECT_EQ(link->GetStatus(), 0);
  EXPECT_EQ(dir.read("MP.cfg"), good);
}

// ---- the internet service's connection --------------------------------------------------------

TEST_F(Link, SetupPLXSRolesByTheLocalId) {
  // Id 0 creates the game and sends the set-up; id 1 joins and receives it, so its message is
  // queued first.
  for (long id : {0L, 1L}) {
    SCOPED_TRACE(id);
    delete link;
    link = new TestLink;
    ASSERT_EQ(link->InitializeBefore(GenericMultiPlayer::kInternet, MultiPlayer::kHeadToHead), 1);
    xfer = static_cast<ScriptedXfer*>(link->GetNetModule());
    xfer->localId = id;
    xfer->players = {"Me", "Them"};
    std::strcpy(link->GetPlayerName(), "Me");
    if (id != 0) {
      Bytes b;
      Put32(b, 0, 1);
      Put32(b, 4, 1);
      Put32(b, 8, 0);
      Put32(b, 12, 0);
      Put32(b, 16, 1);
      xfer->Queue(12, b, 1);
    }
    ASSERT_EQ(link->SetupPLXS(), 1);
    EXPECT_TRUE(link->IsInitialized());
    EXPECT_STREQ(link->GetOpponentName(), "Them");
    if (id == 0) {
      EXPECT_EQ(fStartGame, 1);
      // The creator is home (1), so its remote team is 0; the joining side gets 1 for the creator.
      EXPECT_EQ(link->GetRemoteTeamIndex(), 0);
      ASSERT_EQ(xfer->SentTypes(), std::vector<long>{12});
      EXPECT_EQ(Get32(xfer->sent[0].message, 6), 1u);  // this side is home
    } else {
      EXPECT_EQ(fStartGame, 0);
      EXPECT_EQ(link->GetRemoteTeamIndex(), 1);
      EXPECT_EQ(link->FrameSync(), 1);
      EXPECT_EQ(link->IsNetworkGame(), 1);
    }
    ASSERT_EQ(link->InitializeAfter(fStartGame, 1), 1);
    EXPECT_EQ(xfer->timeout, 15000);  // the internet service's factor
    EXPECT_EQ(link->GetChatHwnd(), nullptr);
  }
  // A game that cannot be created: status 0.
  delete link;
  link = new TestLink;
  ASSERT_EQ(link->InitializeBefore(GenericMultiPlayer::kInternet, MultiPlayer::kHeadToHead), 1);
  static_cast<ScriptedXfer*>(link->GetNetModule())->createResult = 1;
  EXPECT_EQ(link->SetupPLXS(), 0);
  EXPECT_EQ(link->GetStatus(), 0);
}

TEST_F(Link, JoiningALeagueGameOfAnotherWeekIsRefused) {
  Load(MultiPlayer::kLeagueGame);
  // This side is at week 5, game 2. The creator's set-up names week 6, game 2, so the join answers
  // 0 and both of this side's values become 999.
  link->SetGameInfo3(5, 2);
  Bytes b;
  Put32(b, 0, 1);
  Put32(b, 4, 0);
  Put32(b, 8, 6);  // the creator's week
  Put32(b, 12, 2);
  Put32(b, 16, 0);
  xfer->Queue(12, b, 1);
  EXPECT_EQ(link->JoinOfferedGame(0, "Joe", nullptr), 0);
  EXPECT_EQ(link->GetGameWeek(), 999);
  EXPECT_EQ(link->GetGameIdx(), 999);
  // A join the transport refuses: its message.
  size_t boxes = Boxes();
  xfer->joinResult = 1;
  EXPECT_EQ(link->JoinOfferedGame(0, "Joe", nullptr), -1);
  EXPECT_EQ(BoxesSince(boxes), std::vector<std::string>{"Pigskin '98: An error occurred joining the selected game."});
}

TEST_F(Link, OfferingAGameNobodyJoins) {
  Load();
  xfer->waitResult = 0;
  size_t boxes = Boxes();
  // Both names are longer than the 18 characters kept; the transport still gets the game's
  // particulars although nobody joins.
  EXPECT_EQ(link->OfferGame("A very long player name", "A very long game name", 1, 1, 0), 0);
  EXPECT_EQ(BoxesSince(boxes), std::vector<std::string>{"Pigskin '98: A MultiPlayer game was not started."});
  EXPECT_STREQ(link->GetPlayerName(), std::string("A very long player name").substr(0, 18).c_str());
  EXPECT_STREQ(xfer->info.name, std::string("A very long game name").substr(0, 18).c_str());
  EXPECT_EQ((int)xfer->info.kind, 2);
  EXPECT_EQ((int)xfer->info.creatorTeam, 1);
  EXPECT_EQ((int)xfer->info.frameSync, 1);
  EXPECT_FALSE(link->IsInitialized());
}

TEST_F(Link, GamesAreListedWithTheirSides) {
  Load();
  // Takes the place of the dialog's list, so FindGames can be checked without a window.
  struct Lines : GameList {
    std::vector<std::string> lines;
    void Clear() override { lines.clear(); }
    void Add(const char* l) override { lines.push_back(l); }
  } list;
  xfer->info.creatorTeam = 1;
  xfer->info.frameSync = 1;
  xfer->games = {"Sunday", std::string(40, 'L')};
  link->FindGames(&list);
  EXPECT_EQ(list.lines, (std::vector<std::string>{"'Sunday' is the Home team; Player Control Mode",
                                                   "'" + std::string(31, 'L') + "' is the Home team; Player Control Mode"}));
  xfer->info.creatorTeam = 0;
  xfer->info.frameSync = 0;
  xfer->games = {"Monday"};
  link->FindGames(&list);
  EXPECT_EQ(list.lines, std::vector<std::string>{"'Monday' is the Visiting team; Coaching Only Mode"});
  // With a modem there is one fixed line; the Monday game still in the transport is not listed.
  xfer->modem = 1;
  link->FindGames(&list);
  EXPECT_EQ(list.lines, std::vector<std::string>{"Dial into game"});
}

// ---- the link's windows -----------------------------------------------------------------------

std::string TextOf(HWND w) {
  char b[256] = {};
  GetWindowTextA(w, b, sizeof b);
  return b;
}

// Every control's text, "id text" (id -1 for the unnamed ones), in order.
std::vector<std::string> Controls(HWND dlg) {
  std::vector<std::string> out;
  for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    out.push_back(std::to_string(GetDlgCtrlID(c)) + " " + TextOf(c));
  return out;
}

// LB_GETTEXT is not told the size of the buffer, so this serves for lines under 200 bytes.
std::vector<std::string> ListLines(HWND dlg, int id) {
  std::vector<std::string> out;
  int n = (int)SendDlgItemMessageA(dlg, id, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < n; ++i) {
    char b[200] = {};
    SendDlgItemMessageA(dlg, id, LB_GETTEXT, (WPARAM)i, (LPARAM)b);
    out.push_back(b);
  }
  return out;
}

// Runs the message loop for a while, as a module's loop does.
void Pump(DWORD ms) {
  DWORD start = GetTickCount();
  do {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    Sleep(10);
  } while (GetTickCount() - start < ms);
}

// Something to do once a modal dialog's loop runs (a timer of the loop).
std::function<void()> inLoop;
// The timer's procedure captures nothing, so f waits in a global, one at a time. The timer fires
// once the dialog's own loop runs, is stopped at once, and inLoop is emptied before the call so
// that f may set the next one. Use this just before the call that opens the dialog.
void RunInLoop(std::function<void()> f) {
  inLoop = std::move(f);
  SetTimer(nullptr, 0, 10, [](HWND, UINT, uintptr_t id, DWORD) {
    KillTimer(nullptr, id);
    auto f = std::move(inLoop);
    inLoop = nullptr;
    if (f) f();
  });
}

// #32770 is the class Windows gives its dialogs.
HWND Dialog(const char* title) { return FindWindowA("#32770", title); }

std::vector<UINT> mainMessages;
// Notes messages from 3000 up, such as the chat window's 3026, and gives all of them the default
// handling.
LRESULT MainProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg >= 3000) mainMessages.push_back(msg);
  return DefWindowProcA(w, msg, wp, lp);
}

// Adds the dialog templates and a visible main window of 640 x 480, which the link finds in
// hwndApp.
class Windows : public Link {
 protected:
  void SetUp() override {
    Link::SetUp();
    ASSERT_TRUE(platform::loadResources(RIDGEBACK_RUN_DIR "/vosk.res"));
    WNDCLASSA wc{};
    wc.lpfnWndProc = MainProc;
    wc.lpszClassName = "LinkWindowsMain";
    RegisterClassA(&wc);
    hwndApp = CreateWindowExA(0, "LinkWindowsMain", "Tallgrass Ridgeback '98", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                              nullptr, nullptr, nullptr, nullptr);
    mainMessages.clear();
  }
  void TearDown() override {
    Link::TearDown();
    DestroyWindow(hwndApp);
    hwndApp = nullptr;
  }
  // A connected link with its chat window.
  void Chatting(bool master, int16_t remoteTeam = 0) {
    Load();
    ASSERT_EQ(link->ExchangeGameSetupInfo(1, 0, 0, 0, 0), 1);
    // The names are set before InitializeAfter, which makes the chat window and fills in both.
    std::strcpy(link->GetPlayerName(), "Ann");
    std::strcpy(link->GetOpponentName(), "Bob");
    link->SetRemoteTeamIndex(remoteTeam);
    ASSERT_EQ(link->InitializeAfter(master, 1), 1);
    chat = link->GetChatHwnd();
    ASSERT_NE(chat, nullptr);
    xfer->sent.clear();
  }
  HWND chat = nullptr;
};

TEST_F(Windows, WaitDialogShowsTheActivityAndTheFileProgress) {
  Connect(true);
  link->ShowLinkActivity(5, 1);
  HWND wait = MultiPlayer::GetWaitDialog();
  ASSERT_NE(wait, nullptr);
  EXPECT_TRUE(IsWindowVisible(wait));
  EXPECT_EQ(TextOf(GetDlgItem(wait, 1014)), "Looking for existing games");
  EXPECT_EQ(Controls(wait), (std::vector<std::string>{"-1 #101", "1014 Looking for existing games"}));
  // Opened once: another kind changes the text only.
  link->ShowLinkActivity(3, 1);
  EXPECT_EQ(MultiPlayer::GetWaitDialog(), wait);
  EXPECT_EQ(TextOf(GetDlgItem(wait, 1014)), "Receiving a file");
  link->ShowLinkActivity(9, 1);
  EXPECT_EQ(TextOf(GetDlgItem(wait, 1014)), "Waiting for someone to join");
  // The main window's title is left alone while the dialog tells.
  EXPECT_EQ(TextOf(hwndApp), "Tallgrass Ridgeback '98");
  struct Case { long done, total; const char* text; };
  for (Case c : {Case{0, 200, "File Progress:   0%"}, Case{50, 200, "File Progress:  25%"},
                 Case{200, 200, "File Progress: 100%"}, Case{3, 0, "File Progress:   0%"}}) {
    MultiPlayer::FileProgressCallback(c.done, c.total);
    EXPECT_EQ(TextOf(GetDlgItem(wait, 1014)), c.text);
  }
  link->EndLinkActivity(1);
  EXPECT_EQ(MultiPlayer::GetWaitDialog(), nullptr);
  EXPECT_FALSE(IsWindow(wait));
  EXPECT_EQ(GetFocus(), hwndApp);
  // Without the dialog the progress goes nowhere.
  MultiPlayer::FileProgressCallback(1, 2);
}

std::vector<std::string> progressTexts;
// Passes the report on and then notes what the dialog shows. It notes nothing while no dialog is
// open, which the local network case relies on.
void RecordProgress(long done, long total) {
  MultiPlayer::FileProgressCallback(done, total);
  if (HWND w = MultiPlayer::GetWaitDialog()) progressTexts.push_back(TextOf(GetDlgItem(w, 1014)));
}

TEST_F(Windows, FilesOffTheLocalNetworkShowTheWaitDialog) {
  for (int network : {0, 1}) {
    SCOPED_TRACE(network);
    Connect(true);
    link->SetNetworkGame(network);
    xfer->progress = RecordProgress;
    progressTexts.clear();
    std::string during, title;
    // Looks at the windows in the middle of the receive, since the dialog is gone when the call
    // returns.
    xfer->onReceive = [&] {
      HWND w = MultiPlayer::GetWaitDialog();
      during = w ? TextOf(GetDlgItem(w, 1014)) : "";
      title = TextOf(hwndApp);
    };
    xfer->QueueFile("the file's bytes");
    ASSERT_EQ(link->ReceiveOne("got.bin"), 1);
    EXPECT_EQ(dir.read("got.bin"), "the file's bytes");
    if (network) {
      EXPECT_EQ(during, "");
      EXPECT_EQ(title, "Tallgrass Ridgeback '98 - Receiving a file");
      EXPECT_EQ(progressTexts, std::vector<std::string>{});
    } else {
      EXPECT_EQ(during, "Receiving a file");
      EXPECT_EQ(progressTexts, std::vector<std::string>{"File Progress: 100%"});
    }
    EXPECT_EQ(MultiPlayer::GetWaitDialog(), nullptr);
    link->Finalize();
    link->ResetStatus();
  }
}

// The waiting popup comes up while the other machine's person decides, and
// its Cancel ends the game for both as a game left: this side sends the
// end of the game and its link is over, with no lost connection told.
TEST_F(Windows, CancelOnTheWaitingPopupLeavesTheGame) {
  InGame(false);
  xfer->tellsSilence = true;
  xfer->heardAt = GetTickCount();
  // The other machine keeps being heard, so neither silence nor the count of tries can end the
  // wait; Cancel has to.
  xfer->onReceive = [&] { xfer->heardAt = GetTickCount(); };
  std::vector<long> types;
  // Types are noted as they go out, so nothing has to be read from xfer after the link has ended.
  xfer->onSend = [&](const linktest::Sent& sent) { types.push_back(sent.type); };
  platform::headless::addScriptLine(std::to_string(platform::headless::nowMillis()) + " press WAITFOR 2 20000");
  size_t boxes = Boxes();
  const DWORD t0 = GetTickCount();
  EXPECT_EQ(link->Question(-1), 0);
  // The popup opens only after kPeerWaitShownMs, so its button cannot be pressed sooner.
  EXPECT_GE(GetTickCount() - t0, MultiPlayer::kPeerWaitShownMs);
  EXPECT_LT(GetTickCount() - t0, 20000u);
  EXPECT_TRUE(link->IsOver());
  EXPECT_EQ(types, std::vector<long>{9});
  EXPECT_TRUE(BoxesSince(boxes).empty());
}

TEST_F(Windows, WaitForDialogDisablesTheMainWindowWhileItIsOpen) {
  Connect(false);
  ASSERT_EQ(link->StartWaitFor(), 1);
  HWND w = Dialog("");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_EQ(Controls(w), (std::vector<std::string>{"-1 #101", "-1 Waiting for the other player to respond", "2 Cancel"}));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(w, IDCANCEL)));
  EXPECT_FALSE(IsWindowEnabled(hwndApp));
  EXPECT_EQ(link->StartWaitFor(), 1);  // once
  EXPECT_EQ(link->EndWaitFor(), 1);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_TRUE(IsWindowEnabled(hwndApp));
  EXPECT_EQ(GetFocus(), hwndApp);
  EXPECT_EQ(link->EndWaitFor(), 1);
}

TEST_F(Windows, KindChooserGivesTheKindOfTheButtonPressed) {
  struct Case { const char* ini; int button; int kind; bool orbShown; };
  // An empty ini or ORB=Off hides button 1028; with ORB=On it shows and gives kind 1.
  for (Case c : {Case{"", 1024, 0, false}, Case{"", 1025, 2, false}, Case{"", IDCANCEL, -1, false},
                 Case{"[Overall]\nORB=Off\n", 1024, 0, false}, Case{"[Overall]\nORB=On\n", 1028, 1, true}}) {
    SCOPED_TRACE(std::string(c.ini) + " " + std::to_string(c.button));
    dir.write("Setup.ini", c.ini);
    Settings.InitializeFile("Setup.ini");
    std::vector<std::string> controls;
    int statusWhileUp = -1;
    // Starts as the wrong answer, so the check fails if the lambda never gets to set it.
    bool orb = !c.orbShown;
    RunInLoop([&] {
      HWND d = Dialog("TGS Ridgeback '98");
      ASSERT_NE(d, nullptr);
      controls = Controls(d);
      statusWhileUp = link->GetStatus();
      orb = IsWindowVisible(GetDlgItem(d, 1028));
      // Pressed through the script, so the dialog's own loop handles it after this lambda returns.
      platform::headless::addScriptLine(std::to_string(platform::headless::nowMillis()) + " press MP_SELECT " +
                                        std::to_string(c.button));
    });
    EXPECT_EQ(link->ProviderSelect(), c.kind);
    EXPECT_EQ(controls, (std::vector<std::string>{"-1 Select Type of MultiPlayer Game", "1024 Network / Modem",
                                                  "1025 Internet", "1028 Orbnet (ORB)", "2 Cancel"}));
    EXPECT_EQ(statusWhileUp, 2);
    EXPECT_EQ(orb, c.orbShown);
    EXPECT_EQ(link->GetStatus(), 0);
  }
}

TEST_F(Windows, GameDialogListsTheOfferedGamesAndJoinsOne) {
  xfer = nullptr;
  std::vector<std::string> controls, games;
  bool joinEnabled = false;
  std::string protocol, playerField;
  Bytes setup;
  Put32(setup, 0, 1);   // the creator is home
  Put32(setup, 4, 1);   // player control
  Put32(setup, 8, 0);
  Put32(setup, 12, 0);
  Put32(setup, 16, 0);
  RunInLoop([&] {
    HWND d = Dialog("Ridgeback '98 MultiPlayer Game Setup");
    ASSERT_NE(d, nullptr);
    // The link loads its transport inside Initialize, so the pointer can be fetched only once the
    // dialog is up.
    auto* x = static_cast<ScriptedXfer*>(link->GetNetModule());
    controls = Controls(d);
    games = ListLines(d, 1013);
    joinEnabled = IsWindowEnabled(GetDlgItem(d, 1017));
    protocol = TextOf(GetDlgItem(d, 1021));
    playerField = TextOf(GetDlgItem(d, 1008));
    // Queued before the button is pressed, because joining reads the creator's set-up.
    x->Queue(MultiPlayer::kGameSetup, setup, 1);
    x->players = {"Jonas the Joiner J", "Them"};
    uint64_t now = platform::headless::nowMillis();
    // 19 characters for a name that keeps 18, so the r is lost. The button is pressed 200 ms
    // later, when the edit is done.
    platform::headless::addScriptLine(std::to_string(now) + " edit MP_GAME 1008 Jonas the Joiner Jr");
    platform::headless::addScriptLine(std::to_string(now + 200) + " press MP_GAME 1017");
  });
  ASSERT_EQ(link->Initialize(GenericMultiPlayer::kNetwork, MultiPlayer::kHeadToHead, 1), 1);
  EXPECT_EQ(controls, (std::vector<std::string>{
                          "-1 Game Creation Parameters", "-1 Player Name", "1008 Your Player Name", "-1 Game Name",
                          "1009 The Game Name", "-1 My Team:", "1010 Home", "1011 Visitor", "1016 Full Arcade Mode",
                          "1027 Local Network", "-1 Connection Type (Click to change)", "1021 TCP/IP", "1013 ",
                          "1017 Join Game", "1018 Start Game", "1026 Find Games", "2 Cancel"}));
  EXPECT_EQ(games, std::vector<std::string>{"'The Game Name' is the Visiting team; Coaching Only Mode"});
  EXPECT_TRUE(joinEnabled);
  EXPECT_EQ(protocol, "TCP/IP");
  EXPECT_EQ(playerField, "Your Player Name");
  EXPECT_EQ(link->GetStatus(), 3);
  EXPECT_EQ(fStartGame, 0);
  EXPECT_STREQ(link->GetPlayerName(), "Jonas the Joiner J");  // 18 characters at most
  // The creator is home, so the other side is team 1 and its name stands in the Home field, 1002,
  // of the chat window.
  EXPECT_EQ(link->GetRemoteTeamIndex(), 1);
  EXPECT_EQ(link->FrameSync(), 1);
  EXPECT_STREQ(link->GetOpponentName(), "Them");
  EXPECT_EQ(link->GetLastProtocolSelected(), 0);
  // Completed with the chat window and both names.
  HWND c = link->GetChatHwnd();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(TextOf(GetDlgItem(c, 1002)), "Them");
  EXPECT_EQ(TextOf(GetDlgItem(c, 1003)), "Jonas the Joiner J");
  // "MP.cfg" keeps the names.
  EXPECT_EQ(dir.read("MP.cfg").substr(0, 19), std::string("Jonas the Joiner J\0", 19));
}

TEST_F(Windows, GameDialogStartsAGameAndSendsItsSetUp) {
  RunInLoop([&] {
    HWND d = Dialog("Ridgeback '98 MultiPlayer Game Setup");
    ASSERT_NE(d, nullptr);
    uint64_t now = platform::headless::nowMillis();
    platform::headless::addScriptLine(std::to_string(now) + " edit MP_GAME 1009 Sunday Game");
    platform::headless::addScriptLine(std::to_string(now + 100) + " press MP_GAME 1011");
    platform::headless::addScriptLine(std::to_string(now + 150) + " press MP_GAME 1016");
    platform::headless::addScriptLine(std::to_string(now + 200) + " press MP_GAME 1027");
    platform::headless::addScriptLine(std::to_string(now + 300) + " press MP_GAME 1018");
  });
  ASSERT_EQ(link->Initialize(GenericMultiPlayer::kNetwork, MultiPlayer::kHeadToHead, 0), 1);
  xfer = static_cast<ScriptedXfer*>(link->GetNetModule());
  EXPECT_EQ(fStartGame, 1);
  EXPECT_EQ(link->IsMaster(), 1);
  EXPECT_STREQ(link->GetGameName(), "Sunday Game");
  EXPECT_STREQ(xfer->info.name, "Sunday Game");
  EXPECT_EQ((int)xfer->info.creatorTeam, 0);  // the visitor
  EXPECT_EQ((int)xfer->info.frameSync, 0);
  ASSERT_EQ(xfer->SentTypes(), std::vector<long>{MultiPlayer::kGameSetup});
  const Bytes& m = xfer->sent[0].message;
  EXPECT_EQ(Get32(m, 6), 0u);
  EXPECT_EQ(Get32(m, 10), 0u);
  EXPECT_EQ(Get32(m, 22), 1u);  // on the local network
  EXPECT_EQ(link->GetChatHwnd(), nullptr);  // no chat asked for
  EXPECT_EQ(TextOf(hwndApp), "Tallgrass Ridgeback '98");
}

TEST_F(Windows, GameDialogCancelledOrNotJoinedLeavesNoLink) {
  // Cancelled.
  RunInLoop([] {
    platform::headless::addScriptLine(std::to_string(platform::headless::nowMillis()) + " press MP_GAME 2");
  });
  EXPECT_EQ(link->Initialize(GenericMultiPlayer::kNetwork, MultiPlayer::kHeadToHead, 1), 0);
  EXPECT_EQ(link->GetStatus(), 0);
  EXPECT_EQ(link->GetNetModule(), nullptr);
  // Cancelling still writes the file, since InitializeBefore had read it.
  EXPECT_TRUE(fs::exists(dir.file("MP.cfg")));

  // Nobody joins: the message, the dialog stays until cancelled.
  size_t boxes = Boxes();
  RunInLoop([&] {
    // The module exists only while Initialize runs, so its result is set from inside the dialog's
    // loop.
    static_cast<ScriptedXfer*>(link->GetNetModule())->waitResult = 0;
    uint64_t now = platform::headless::nowMillis();
    platform::headless::addScriptLine(std::to_string(now) + " press MP_GAME 1018");
    // The box of the failed start comes first; 500 ms later the dialog must still be there to be
    // cancelled.
    platform::headless::addScriptLine(std::to_string(now + 500) + " press MP_GAME 2");
  });
  EXPECT_EQ(link->Initialize(GenericMultiPlayer::kNetwork, MultiPlayer::kHeadToHead, 1), 0);
  EXPECT_EQ(BoxesSince(boxes), std::vector<std::string>{"Pigskin '98: A MultiPlayer game was not started."});
  EXPECT_EQ(link->GetStatus(), 0);

  // A join the transport refuses: the message, the dialog stays.
  boxes = Boxes();
  RunInLoop([&] {
    static_cast<ScriptedXfer*>(link->GetNetModule())->joinResult = 1;
    uint64_t now = platform::headless::nowMillis();
    platform::headless::addScriptLine(std::to_string(now + 100) + " press MP_GAME 1017");
    platform::headless::addScriptLine(std::to_string(now + 500) + " press MP_GAME 2");
  });
  EXPECT_EQ(link->Initialize(GenericMultiPlayer::kNetwork, MultiPlayer::kHeadToHead, 1), 0);
  EXPECT_EQ(BoxesSince(boxes), std::vector<std::string>{"Pigskin '98: An error occurred joining the selected game."});
}

TEST_F(Windows, GameDialogProtocolsLeagueGamesAndModems) {
  struct Case { MultiPlayer::MPGameType type; long modem; const char* cancel; const char* start; const char* join;
                std::vector<std::string> games; };
  for (const Case& c : {Case{MultiPlayer::kHeadToHead, 0, "Cancel", "Start Game", "Join Game",
                             {"'The Game Name' is the Visiting team; Coaching Only Mode"}},
                        Case{MultiPlayer::kLeagueGame, 1, "Play game", "Wait for Opponent", "Dial into Game",
                             {"Dial into game"}}}) {
    SCOPED_TRACE(c.cancel);
    std::string cancel, start, join, protocol, after;
    std::vector<std::string> games;
    RunInLoop([&] {
      HWND d = Dialog("Ridgeback '98 MultiPlayer Game Setup");
      ASSERT_NE(d, nullptr);
      cancel = TextOf(GetDlgItem(d, IDCANCEL));
      start = TextOf(GetDlgItem(d, 1018));
      join = TextOf(GetDlgItem(d, 1017));
      games = ListLines(d, 1013);
      protocol = TextOf(GetDlgItem(d, 1021));
      // One protocol known: clicking its name comes back to it.
      uint64_t now = platform::headless::nowMillis();
      platform::headless::addScriptLine(std::to_string(now) + " press MP_GAME 1021");
      platform::headless::addScriptLine(std::to_string(now + 300) + " press MP_GAME 2");
    });
    ASSERT_EQ(link->InitializeBefore(GenericMultiPlayer::kNetwork, c.type), 1);
    // The steps of Initialize are done by hand so that modem can be set before the dialog reads
    // it.
    static_cast<ScriptedXfer*>(link->GetNetModule())->modem = c.modem;
    EXPECT_EQ(link->RunGameDialog(), 0);
    link->Finalize();
    link->ResetStatus();
    EXPECT_EQ(cancel, c.cancel);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(join, c.join);
    EXPECT_EQ(games, c.games);
    EXPECT_EQ(protocol, "TCP/IP");
    EXPECT_EQ(link->GetLastProtocolSelected(), 0);
  }
}

TEST_F(Windows, ChatWindowControlsAndNames) {
  // Remote team 1 puts the other player, Bob, on the home side and Ann on the visitor's.
  Chatting(true, 1);
  EXPECT_TRUE(IsWindowVisible(chat));
  EXPECT_EQ(TextOf(chat), "Multiplayer Chat");
  EXPECT_EQ(Controls(chat), (std::vector<std::string>{"1001 ", "1004 ", "1000 Setup", "2 Disconnect", "-1 Home:",
                                                      "1002 Bob", "-1 Visitor:", "1003 Ann"}));
  // At the left edge, its bottom on the screen's.
  RECT r;
  GetWindowRect(chat, &r);
  RECT screen;
  GetWindowRect(hwndApp, &screen);
  EXPECT_EQ(r.left, screen.left);
  EXPECT_EQ(r.bottom, screen.bottom);
  EXPECT_EQ(GetFocus(), hwndApp);
  EXPECT_EQ(link->GetChatActive(), 0);
  // The mouse over it shows the cursor the game hides.
  ShowCursor(FALSE);
  // The flag is set to match the hidden cursor; the window must turn it back to 1.
  fCursorOn = 0;
  SendMessageA(chat, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(fCursorOn, 1);
  // The other side is the visitor now.
  link->SetRemoteTeamIndex(0);
  link->UpdateChatNames();
  EXPECT_EQ(TextOf(GetDlgItem(chat, 1002)), "Ann");
  EXPECT_EQ(TextOf(GetDlgItem(chat, 1003)), "Bob");
  // Created once.
  link->SetupChatWindow(0);
  EXPECT_EQ(link->GetChatHwnd(), chat);
  link->Finalize();
  EXPECT_FALSE(IsWindow(chat));
  EXPECT_EQ(link->GetChatHwnd(), nullptr);
}

TEST_F(Windows, LinesTypedAreSentAndListed) {
  Chatting(true);
  // 19 characters and ": " make 21 bytes, so 58 of the 70 x's go out (21 + 58 = 79) while the list
  // shows all 70.
  std::strcpy(link->GetPlayerName(), "Annabel Lee Smithso");
  std::string typed(70, 'x');
  uint64_t now = platform::headless::nowMillis();
  platform::headless::addScriptLine(std::to_string(now) + " edit CHAT 1004 hello there");
  platform::headless::addScriptLine(std::to_string(now + 200) + " key RETURN");
  // The y's lie past the field's 70 characters and must not appear.
  platform::headless::addScriptLine(std::to_string(now + 300) + " edit CHAT 1004 " + typed + "yyyy");
  platform::headless::addScriptLine(std::to_string(now + 500) + " key RETURN");
  Pump(700);
  ASSERT_EQ(xfer->SentTypes(), (std::vector<long>{MultiPlayer::kChat, MultiPlayer::kChat}));
  const std::string name = "Annabel Lee Smithso: ";
  EXPECT_EQ(GetStr(xfer->sent[0].message, 6, 101), name + "hello there");
  // The field takes 70 characters; the line goes out cut to 79 bytes and is
  // listed whole.
  EXPECT_EQ(GetStr(xfer->sent[1].message, 6, 101), (name + typed).substr(0, 79));
  EXPECT_EQ(ListLines(chat, 1001), (std::vector<std::string>{name + "hello there", name + typed}));
  EXPECT_EQ(TextOf(GetDlgItem(chat, 1004)), "");
  // The window's lines are not the store's.
  EXPECT_EQ(GenericMultiPlayer::GetChatNumLines(), 0);
}

TEST_F(Windows, ChatListHoldsOneLineMoreThanTheSetting) {
  Chatting(false);
  link->SetMaxChatEntries(3);
  Bytes line(101, 0);
  for (int i = 0; i < 6; ++i) {
    PutStr(line, 0, "Bob: " + std::to_string(i), 101);
    xfer->Queue(1, line, 1);
  }
  // Sixty calls give twelve peeks, twice what six lines need.
  for (int i = 0; i < 60; ++i) link->LookForMessages();
  EXPECT_EQ(ListLines(chat, 1001), (std::vector<std::string>{"Bob: 2", "Bob: 3", "Bob: 4", "Bob: 5"}));
  // A long list is scrolled as far as it goes: its last line shows.
  link->SetMaxChatEntries(50);
  for (int i = 0; i < 30; ++i) link->UpdateChatListBox(("more " + std::to_string(i)).c_str());
  HWND list = GetDlgItem(chat, 1001);
  RECT r;
  GetClientRect(list, &r);
  int rows = (int)((r.bottom - r.top) / SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(rows, 0);
  // 4 lines kept from before and 30 new ones make 34; with rows of them on view the first visible
  // index is 34 - rows.
  EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 34 - rows);
}

TEST_F(Windows, ChatSetupStoresTheNumberAndTheHideFlag) {
  Chatting(true);
  struct Case { std::string number; bool hide; int button; int16_t entries; int autoHide; };
  // 0 falls back to 50, 99999 is held to 32767, the largest signed 16-bit value, and Cancel drops
  // both changes.
  for (const Case& c : {Case{"12", true, IDOK, 12, 1}, Case{"0", false, IDOK, 50, 0}, Case{"99", true, IDCANCEL, 50, 0},
                        Case{"99999", false, IDOK, 32767, 0}}) {
    SCOPED_TRACE(c.number);
    link->SetMaxChatEntries(50);
    link->SetChatAutoHide(0);
    std::vector<std::string> controls;
    std::string shown;
    RunInLoop([&] {
      HWND d = Dialog("Chat Setup");
      ASSERT_NE(d, nullptr);
      controls = Controls(d);
      shown = TextOf(GetDlgItem(d, 1014));
      uint64_t now = platform::headless::nowMillis();
      platform::headless::addScriptLine(std::to_string(now) + " edit CHATSETUP 1014 " + c.number);
      if (c.hide) platform::headless::addScriptLine(std::to_string(now + 100) + " press CHATSETUP 1015");
      platform::headless::addScriptLine(std::to_string(now + 200) + " press CHATSETUP " + std::to_string(c.button));
    });
    // SendMessageA returns only when the dialog opened by the button has closed, so the checks
    // below see the result.
    SendMessageA(chat, WM_COMMAND, MAKEWPARAM(1000, BN_CLICKED), (LPARAM)GetDlgItem(chat, 1000));
    EXPECT_EQ(controls, (std::vector<std::string>{"-1 Maximum Saved Chat Entries", "1014 50",
                                                  "1015 Hide Chat Window when returning to the game", "1 OK",
                                                  "2 Cancel"}));
    EXPECT_EQ(shown, "50");
    EXPECT_EQ(link->GetMaxChatEntries(), c.entries);
    EXPECT_EQ(link->GetChatAutoHide(), c.autoHide);
  }
}

TEST_F(Windows, ArrivingLinesRestoreTheWindowAndAutoHideMinimisesIt) {
  Chatting(false);
  link->SetChatAutoHide(1);
  SetFocus(hwndApp);
  // Fifteen calls are three peeks, which is enough for the window to be minimised.
  for (int i = 0; i < 15; ++i) link->LookForMessages();
  EXPECT_TRUE(IsIconic(chat));
  Bytes line(101, 0);
  PutStr(line, 0, "Bob: wake up", 101);
  xfer->Queue(1, line, 1);
  for (int i = 0; i < 5; ++i) link->LookForMessages();
  EXPECT_FALSE(IsIconic(chat));
  // The window comes back for the line but does not take the focus from the game.
  EXPECT_EQ(GetFocus(), hwndApp);
  EXPECT_EQ(ListLines(chat, 1001), std::vector<std::string>{"Bob: wake up"});
  // Without auto-hide the window stays.
  link->SetChatAutoHide(0);
  for (int i = 0; i < 15; ++i) link->LookForMessages();
  EXPECT_FALSE(IsIconic(chat));
}

TEST_F(Windows, DisconnectTellsTheModuleOrAsksThePlayer) {
  // With the module's message: the main window hears it, the link stays.
  Chatting(true);
  // The chat window that InitializeAfter makes reports to the main window with 3026 and leaves the
  // decision there.
  SendMessageA(chat, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(chat, IDCANCEL));
  EXPECT_EQ(mainMessages, std::vector<UINT>{3026});
  EXPECT_TRUE(link->IsInitialized());
  EXPECT_TRUE(xfer->sent.empty());

  // Without: asked; Cancel keeps the link, OK stops it.
  delete link;
  link = new TestLink;
  Load();
  ASSERT_EQ(link->ExchangeGameSetupInfo(1, 0, 0, 0, 0), 1);
  ASSERT_EQ(link->InitializeAfter(1, 0), 1);
  // With 0 no message is given, so the window asks the player itself.
  link->SetupChatWindow(0);
  chat = link->GetChatHwnd();
  std::vector<long> sent;
  xfer->onSend = [&](const Sent& m) { sent.push_back(m.type); };
  size_t boxes = Boxes();
  // The answer is scripted before the click, because the box is shown and closed inside
  // SendMessageA.
  platform::headless::addScriptLine("answer Pigskin '98 MultiPlayer = Cancel");
  SendMessageA(chat, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(chat, IDCANCEL));
  EXPECT_EQ(BoxesSince(boxes), std::vector<std::string>{"Pigskin '98 MultiPlayer: Are you sure you wish to disconnect?"});
  EXPECT_TRUE(link->IsInitialized());
  platform::headless::addScriptLine("answer Pigskin '98 MultiPlayer = OK");
  SendMessageA(chat, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(chat, IDCANCEL));
  EXPECT_EQ(sent, std::vector<long>{MultiPlayer::kEndOfGame});
  EXPECT_EQ(link->GetStatus(), 1);
  EXPECT_EQ(link->GetNetModule(), nullptr);
  EXPECT_EQ(link->GetChatHwnd(), nullptr);
  EXPECT_EQ(mainMessages, std::vector<UINT>{3026});
}

TEST_F(Windows, AWaitLeftByAnExceptionLeavesNothingShown) {
  InGame(true);
  link->SetNetworkGame(0);
  struct ModuleExit {};
  static int polls;
  polls = 0;
  link->SetMsgProc([] {
    if (++polls == 3) throw ModuleExit{};
  });
  // The "WAIT" dialog of a file, then a receive that waits with the title.
  link->ShowLinkActivity(4, 1);
  ASSERT_NE(MultiPlayer::GetWaitDialog(), nullptr);
  // Kind 1 without the dialog goes into the title, so both kinds of display are up when the
  // exception passes.
  link->ShowLinkActivity(1, 0);
  // 999 makes the master wait for a clock; nothing is queued, so the poll gets its third call.
  EXPECT_THROW(link->SyncClocks(999), ModuleExit);
  EXPECT_EQ(MultiPlayer::GetWaitDialog(), nullptr);
  EXPECT_EQ(TextOf(hwndApp), "Tallgrass Ridgeback '98");
  link->SetMsgProc(nullptr);
}

TEST_F(Windows, EveryTemplateOfTheLinkIsThere) {
  for (const char* name : {"MP_SELECT", "MP_GAME", "WAIT", "WAITFOR", "CHAT", "CHATSETUP", "MP_PROTOCOLSELECT",
                           "MP_GAMESTART", "MP_GAMEJOIN", "MP_LOADSELECT"}) {
    SCOPED_TRACE(name);
    // The procedure handles nothing: the test is only that each name leads to a template in the
    // resources.
    HWND d = CreateDialogParamA(hInstApp, name, hwndApp, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    ASSERT_NE(d, nullptr);
    DestroyWindow(d);
  }
}

}  // namespace
