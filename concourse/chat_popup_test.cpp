// The chat popup of the set-up screens: when F8 opens it, the stored lines
// it shows, sending, the entry's limit, and closing it both ways.
#include "frontframe/chat_popup.h"

#include "concourse_testutil.h"
#include "frontframe/screens.h"
#include "headless.h"

using frontendtest::Concourse;

namespace {

constexpr unsigned kF8 = 119, kEscape = 27;

// Does nothing; the tests only compare its address, to see that closing the popup reinstates the
// alert that was set before it opened.
void earlierAlert() {}

class Chat : public Concourse {
 protected:
  void SetUp() override {
    Concourse::SetUp();
    startModule();
    AMultiPlayer.SetChatAlertProc(earlierAlert);
  }
  void TearDown() override {
    // The popup closes before the alert is cleared. Closing an open popup puts earlierAlert back,
    // so the other order would leave it set for the next test.
    CloseChatPopup();
    AMultiPlayer.SetChatAlertProc(nullptr);
    Concourse::TearDown();
  }
  // Calls the hook directly and returns its answer: 1 when the key was taken, 0 when it goes on to
  // the screen.
  static int press(unsigned key, int (*hook)(CKeyboardEvent*)) {
    CKeyboardEvent e(kEvKeyDown, key, 0, 0);
    return hook(&e);
  }
  static void store(int n) {
    for (int i = 0; i < n; ++i) AMultiPlayer.UpdateChatListBox(("line " + std::to_string(i)).c_str());
  }
  static CListGadget* list() {
    // Needs an open popup, since OpenChatPopup() is dereferenced unchecked; the same holds for
    // entry().
    return static_cast<CListGadget*>(OpenChatPopup()->findAnyGadget(1));
  }
  static CEditGadget* entry() { return static_cast<CEditGadget*>(OpenChatPopup()->findAnyGadget(2)); }
};

}  // namespace

TEST_F(Chat, F8OutsideATwoPlayerGameGoesOnToTheScreen) {
  // Screen 505 does have a popup, so the refusals below come from the status or the key and not
  // from the screen.
  LoadRequester(kLoadScreen, 505, nullptr, nullptr, nullptr);
  AMultiPlayer.SetStatus(2);
  EXPECT_EQ(press(kF8, ChatKeyHook), 0);
  EXPECT_EQ(OpenChatPopup(), nullptr);
  AMultiPlayer.SetStatus(3);
  EXPECT_EQ(press('A', ChatKeyHook), 0) << "only F8";
  EXPECT_EQ(OpenChatPopup(), nullptr);
}

TEST_F(Chat, EachScreenHasItsPopup) {
  AMultiPlayer.SetStatus(3);
  // Each row pairs a screen with the popup expected over it.
  const int table[][2] = {{505, 531}, {614, 532}, {506, 533}, {631, 534}};
  for (auto& row : table) {
    LoadRequester(kLoadScreen, row[0], nullptr, nullptr, nullptr);
    ASSERT_EQ(press(kF8, ChatKeyHook), 1);
    ASSERT_NE(OpenChatPopup(), nullptr);
    EXPECT_EQ(OpenChatPopup()->getId(), row[1]);
    EXPECT_EQ(list()->getFont(), 1);
    EXPECT_EQ(entry()->getFont(), 1);
    EXPECT_EQ(entry()->getNumChars(), 50);
    CloseChatPopup();
  }
}

TEST_F(Chat, AScreenWithoutAPopupShowsTheBox) {
  AMultiPlayer.SetStatus(3);
  LoadRequester(kLoadScreen, 504, nullptr, nullptr, nullptr);
  size_t before = boxes();
  ChatRequester();
  EXPECT_EQ(OpenChatPopup(), nullptr);
  ASSERT_EQ(boxes(), before + 1);
  EXPECT_NE(platform::headless::messageBoxes().back().find("initreqchat"), std::string::npos);
}

TEST_F(Chat, EscapeAndCloseBothPutTheEarlierAlertBack) {
  AMultiPlayer.SetStatus(3);
  // Way 0 closes with Escape through the key hook, way 1 with gadget 4 through the handler.
  for (int way = 0; way < 2; ++way) {
    LoadRequester(kLoadScreen, 505, nullptr, nullptr, nullptr);
    ChatRequester();
    ASSERT_NE(OpenChatPopup(), nullptr);
    EXPECT_EQ(AMultiPlayer.GetChatAlertProc(), ChatLineArrived);
    if (way == 0)
      EXPECT_EQ(press(kEscape, ChatPopupKeyHook), 1);
    else
      ChatPopupHandler(4);
    EXPECT_EQ(OpenChatPopup(), nullptr) << way;
    EXPECT_EQ(AMultiPlayer.GetChatAlertProc(), earlierAlert) << way;
  }
  EXPECT_EQ(press('A', ChatPopupKeyHook), 0);
}

TEST_F(Chat, WithTheStoreFullASentLineAddsNoRow) {
  AMultiPlayer.SetStatus(3);
  // Fills the store to its 25 lines, so the sent line must push out an old one and lands in the
  // last row, 24 counting from 0.
  store(GenericMultiPlayer::kChatLines);
  ASSERT_EQ(GenericMultiPlayer::GetChatNumLines(), 25);
  LoadRequester(kLoadScreen, 505, nullptr, nullptr, nullptr);
  ChatRequester();
  ASSERT_EQ(list()->getCount(), 25);
  entry()->setString("hello");
  ChatPopupHandler(3);
  EXPECT_EQ(list()->getCount(), 25);
  EXPECT_NE(std::string(ChatLineText(list(), 24, nullptr)).find("hello"), std::string::npos);
  EXPECT_EQ(list()->getTopIndex(), 25 - list()->getRowsVisible()) << "the last lines show";
  // Starts non-empty so that a getString that wrote nothing could not pass for an empty field.
  char left[64] = "x";
  entry()->getString(left);
  EXPECT_STREQ(left, "") << "the sent line leaves the field";
}

TEST_F(Chat, AnArrivingLineRefreshesTheOpenList) {
  AMultiPlayer.SetStatus(3);
  store(GenericMultiPlayer::kChatLines);
  LoadRequester(kLoadScreen, 505, nullptr, nullptr, nullptr);
  ChatRequester();
  AMultiPlayer.UpdateChatListBox("Lee: over here");
  // The alert is called by hand here, standing for the arrival; with the store already full, the
  // new line is again row 24.
  AMultiPlayer.GetChatAlertProc()();
  EXPECT_STREQ(ChatLineText(list(), 24, nullptr), "Lee: over here");
  EXPECT_EQ(OpenChatPopup()->getId(), 531);
}

TEST_F(Chat, AFiftyFirstCharacterCannotBeTyped) {
  AMultiPlayer.SetStatus(3);
  LoadRequester(kLoadScreen, 505, nullptr, nullptr, nullptr);
  ChatRequester();
  entry()->setString("");
  entry()->Select(1);
  // Ten more keys than the limit of 50. The buffer has room for all 60, so a broken limit would
  // show up as a longer string.
  for (int i = 0; i < 60; ++i) entry()->keyChar('w');
  char text[128] = "";
  entry()->getString(text);
  EXPECT_EQ(std::string(text), std::string(50, 'w'));
}
