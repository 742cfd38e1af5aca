// The chat screen: its input line and notepad, the screen as a notepad
// without a link, and over the link driven by the scripted transport.
#include "chat_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit_test_support.h"
#include "vosk/host/host.h"
#include "screen_state.h"
#include "tests/link/in_game_link.h"
#include "vosk/io/bytes.h"
#include "twoplayer/multiplayer.h"

namespace {

using linktest::ScriptedXfer;

void typeKeys(ChatInput& in, const std::string& keys) {
  for (char c : keys) in.Key(c == ' ' ? VK_SPACE : (int)(unsigned char)c);
}

TEST(ChatInput, KeysOfTheLine) {
  struct Case {
    const char* typed;
    std::vector<int> then;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"HELLO 42", {}, "HELLO 42"},
      {"ABC", {VK_BACK}, "AB"},
      {"ABC", {VK_PRIOR, VK_PRIOR}, "A"},
      {"ABC", {VK_DELETE}, ""},
      {"", {VK_BACK}, ""},
      // Keys that are not letters, digits or the space bar change nothing.
      {"AB", {VK_RETURN, VK_OEM_COMMA, VK_F8, VK_LEFT, 'a'}, "AB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ChatInput in;
    typeKeys(in, c.typed);
    for (int vk : c.then) in.Key(vk);
    EXPECT_EQ(in.Text(), c.text);
    EXPECT_EQ(std::string(in.Shown()), std::string(c.text) + "|");
  }
}

TEST(ChatInput, EightyLettersKeepTheFirstSeventyNine) {
  ChatInput in;
  std::string letters;
  for (int i = 0; i < 80; ++i) letters += (char)('A' + i % 26);
  typeKeys(in, letters);
  EXPECT_EQ(in.Text(), letters.substr(0, 79));
  EXPECT_EQ(std::string(in.Shown()).size(), 80u);
  // The last place freed takes a letter again.
  in.Key(VK_BACK);
  in.Key('Z');
  EXPECT_EQ(in.Text(), letters.substr(0, 78) + "Z");
}

TEST(ChatLog, TheTwentySixthLinePushesTheFirstOut) {
  ChatLog log;
  EXPECT_EQ(log.Count(), 0);
  for (int i = 0; i < 26; ++i) {
    ChatInput in;
    typeKeys(in, "LINE " + std::to_string(i));
    log.Add(in);
  }
  ASSERT_EQ(log.Count(), 25);
  EXPECT_EQ(log.Line(0), "LINE 1");
  EXPECT_EQ(log.Line(23), "LINE 24");
  EXPECT_EQ(log.Line(24), "LINE 25");
}

TEST(ChatLog, AnEmptyLineIsLoggedAndALongOneKeepsSeventySixLetters) {
  ChatLog log;
  log.Add(ChatInput());
  ASSERT_EQ(log.Count(), 1);
  EXPECT_EQ(log.Line(0), "");
  ChatInput in;
  typeKeys(in, std::string(79, 'Q'));
  log.Add(in);
  ASSERT_EQ(log.Count(), 2);
  EXPECT_EQ(log.Line(1), std::string(76, 'Q'));
  // The 79 bytes are kept as they came.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(log.Stored(1)), 79), std::string(79, 'Q'));
}

TEST(ChatLog, TheListShowsTheNewestLine) {
  struct Case {
    int lines, first;
  };
  for (const Case& c : std::vector<Case>{{0, 0}, {3, 0}, {5, 0}, {6, 1}, {10, 5}, {11, 6}, {25, 6}})
    EXPECT_EQ(ChatListFirst(c.lines), c.first) << c.lines;
}

using Bytes = std::vector<unsigned char>;

class ChatScreenTest : public kittest::KitScreen {
 protected:
  ScriptedXfer* xfer = nullptr;
  int ms_ = 300;

  void TearDown() override {
    AMultiPlayer.SetChatAlertProc(nullptr);
    AMultiPlayer.Finalize();
    AMultiPlayer.ResetStatus();
    szRunDir[0] = 0;
    KitScreen::TearDown();
  }
  void Link(bool master) {
    std::snprintf(szRunDir, sizeof szRunDir, "%s/", dir_.c_str());
    std::filesystem::create_symlink(std::string(LINK_MODULE_DIR) + "/Tether.so", dir_ + "/Tether.so");
    xfer = linktest::LinkInGame(master, 1);
    ASSERT_NE(xfer, nullptr);
  }
  void key(const std::string& vk) {
    at(ms_, "key " + vk);
    ms_ += 120;
  }
  void type(const std::string& text) {
    at(ms_, "type " + text);
    ms_ += 150 * (int)text.size() + 100;
  }
  void shot(const std::string& name) {
    at(ms_, "shot " + dir_ + "/" + name + ".png");
    ms_ += 100;
  }
  std::vector<Bytes> sentOf(long type) const {
    std::vector<Bytes> out;
    for (auto& s : xfer->sent)
      if (s.type == type) out.push_back(s.message);
    return out;
  }
  static std::string chatText(const Bytes& m) {
    std::string t(reinterpret_cast<const char*>(m.data()) + 6, m.size() - 6);
    return t.substr(0, t.find('\0'));
  }
};

// Without a link the screen is a notepad: the lines typed and sent show,
// an empty one too; CANCEL leaves and the game is no longer held.
TEST_F(ChatScreenTest, WithoutALinkTheLinesGoToTheNotepad) {
  type("first line");
  key("RETURN");
  key("RETURN");
  type("typed but not sent");
  shot("notepad");
  at(ms_, "click 554 443");  // CANCEL
  RunChatScreen(true);
  EXPECT_FALSE(ScreenGame().pausedByPeer);
  EXPECT_TRUE(golden::CapturedFrameMatches("chat_notepad", dir_ + "/notepad.png"));
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Eight lines, five shown: the newest show; the arrow moves the list by a
// line, the track below the knob by a page (no further than the newest).
TEST_F(ChatScreenTest, MoreLinesThanShownScrollByTheArrowsAndTheTrack) {
  for (int i = 0; i < 8; ++i) {
    type("line " + std::to_string(i));
    key("RETURN");
  }
  // The pointer away from the list for each picture.
  at(ms_, "move 10 470");
  ms_ += 100;
  shot("newest");
  for (int i = 0; i < 2; ++i) {
    at(ms_, "click 594 90");  // the upper arrow
    ms_ += 250;
  }
  at(ms_, "move 10 470");
  ms_ += 100;
  shot("up");
  at(ms_, "click 594 245");  // the track below the knob
  ms_ += 250;
  at(ms_, "move 10 470");
  ms_ += 100;
  shot("paged");
  at(ms_, "click 554 443");
  RunChatScreen(false);
  const std::string newest = fileBytes(dir_ + "/newest.png");
  ASSERT_FALSE(newest.empty());
  EXPECT_TRUE(fileBytes(dir_ + "/up.png") != newest);
  EXPECT_TRUE(fileBytes(dir_ + "/paged.png") == newest);
  EXPECT_TRUE(golden::CapturedFrameMatches("chat_scrolled", dir_ + "/up.png"));
}

// Over the link: the other machine paused first (with the chat flag), each
// line sent as this player's, an empty one too, a line from the other side
// shown as it comes, and the other machine resumed on leaving.
TEST_F(ChatScreenTest, OverTheLinkEachLineIsSentAndTheOtherMachineHeldMeanwhile) {
  Link(true);
  type("hi there");
  key("RETURN");
  key("RETURN");
  shot("linked");
  key("ESCAPE");
  // The other player's line, waiting for the screen's poll.
  Bytes line(80, 0);
  const std::string theirs = "Them: HELLO";
  std::copy(theirs.begin(), theirs.end(), line.begin());
  xfer->Queue(MultiPlayer::kChat, line);
  RunChatScreen(true);
  ASSERT_FALSE(xfer->sent.empty());
  EXPECT_EQ(xfer->sent.front().type, MultiPlayer::kPause);
  const std::vector<Bytes> pauses = sentOf(MultiPlayer::kPause);
  ASSERT_EQ(pauses.size(), 2u);
  EXPECT_EQ(GetLe16(pauses[0].data() + 6), 1);
  EXPECT_EQ(GetLe16(pauses[0].data() + 8), 1);
  EXPECT_EQ(GetLe16(pauses[1].data() + 6), 0);
  EXPECT_EQ(xfer->sent.back().type, MultiPlayer::kPause);
  const std::vector<Bytes> chats = sentOf(MultiPlayer::kChat);
  ASSERT_EQ(chats.size(), 2u);
  const std::string first = chatText(chats[0]), second = chatText(chats[1]);
  EXPECT_EQ(first.substr(first.size() - 10), ": HI THERE");
  EXPECT_EQ(second.substr(second.size() - 2), ": ");
  // The history holds both sides' lines, as the list shows them.
  const int n = GenericMultiPlayer::GetChatNumLines();
  ASSERT_GE(n, 3);
  bool seen = false;
  for (int i = 0; i < n; ++i) seen = seen || std::string(GenericMultiPlayer::GetChatText(i)) == theirs;
  EXPECT_TRUE(seen);
  EXPECT_FALSE(ScreenGame().pausedByPeer);
  EXPECT_TRUE(golden::CapturedFrameMatches("chat_linked", dir_ + "/linked.png"));
}

// A key typed at once after SEND starts the next line: the menu's wait for
// the buttons at its start leaves it to the line.
TEST_F(ChatScreenTest, AKeyTypedRightAfterSendStartsTheNextLine) {
  Link(true);
  type("one");
  at(ms_, "key RETURN");
  at(ms_, "key T");
  ms_ += 120;
  key("RETURN");
  key("ESCAPE");
  RunChatScreen(true);
  const std::vector<Bytes> chats = sentOf(MultiPlayer::kChat);
  ASSERT_EQ(chats.size(), 2u);
  const std::string first = chatText(chats[0]), second = chatText(chats[1]);
  EXPECT_EQ(first.substr(first.size() - 5), ": ONE");
  EXPECT_EQ(second.substr(second.size() - 3), ": T") << "the key after SEND lost";
}

// Keys as a person types them, held a while or tapped shorter than a poll:
// the space bar goes to the line and Enter sends it, each once; neither is
// also a press of the button under the pointer (SEND), which would send
// the line again or cut it at the space.
TEST_F(ChatScreenTest, EachKeyIsTypedOnceAndEachLineSentOnceHoweverLongItIsHeld) {
  Link(true);
  size_t before = 0;
  for (int hold : {120, 20, 0}) {
    SCOPED_TRACE(hold);
    auto press = [&](const std::string& vk) {
      at(ms_, "keydown " + vk);
      at(ms_ + hold, "keyup " + vk);
      ms_ += 150;
    };
    for (const char* vk : {"H", "I", "SPACE", "T", "H", "E", "R", "E", "RETURN"}) press(vk);
    ms_ += 300;
    key("ESCAPE");
    RunChatScreen(true);
    const std::vector<Bytes> chats = sentOf(MultiPlayer::kChat);
    ASSERT_EQ(chats.size(), before + 1);
    const std::string line = chatText(chats.back());
    EXPECT_EQ(line.substr(line.size() - 10), ": HI THERE");
    before = chats.size();
    ms_ = 300;
  }
}

int hookCalls = 0;
int takeEverything(int) {
  ++hookCalls;
  return 0;
}

// The game's key commands (which take S and J) do not see the keys typed
// on the line; they have them again afterwards.
TEST_F(ChatScreenTest, TheLineHasTheKeysTheGameWouldTake) {
  Link(true);
  SetKeyHook(takeEverything);
  hookCalls = 0;
  type("js ok");
  key("RETURN");
  key("ESCAPE");
  RunChatScreen(true);
  EXPECT_EQ(hookCalls, 0);
  EXPECT_EQ(GetKeyHook(), &takeEverything);
  SetKeyHook(nullptr);
  const std::vector<Bytes> chats = sentOf(MultiPlayer::kChat);
  ASSERT_EQ(chats.size(), 1u);
  const std::string line = chatText(chats[0]);
  EXPECT_EQ(line.substr(line.size() - 7), ": JS OK");
}

// Opened by the other side's chat: nothing is paused from here, and the
// screen ends by itself when the other side closes its chat.
TEST_F(ChatScreenTest, TheOtherSidesChatEndsWhenItClosesIt) {
  Link(false);
  Bytes pause(4, 0);
  PutLe16(pause.data(), 1);
  PutLe16(pause.data() + 2, 1);
  xfer->Queue(MultiPlayer::kPause, pause);
  for (int i = 0; i < 5 && !AMultiPlayer.GetChatStatus(); ++i) AMultiPlayer.LookForMessages();
  ASSERT_EQ(AMultiPlayer.GetChatStatus(), 1);
  xfer->Queue(MultiPlayer::kPause, Bytes(4, 0));
  RunChatScreen(false);
  EXPECT_EQ(AMultiPlayer.GetChatStatus(), 0);
  EXPECT_TRUE(sentOf(MultiPlayer::kPause).empty());
}

}  // namespace
