/*
 * Opens a chat popup over one of four set-up screens, shows the link's stored lines in its list
 * and sends what is typed into its entry field. List rows carry no data: they are added as null
 * items, and ChatLineText fetches the text by row number. The popup, list and entry pointers are
 * shared by the handlers, and a non-null popup means one is open. While it is open,
 * ChatLineArrived is the link's chat alert; closing puts the earlier one back.
 */
#include "chat_popup.h"

#include "vosk/host/host.h"
#include "screens.h"
#include "twoplayer/multiplayer.h"
#include "ui/fx.h"

namespace {

constexpr unsigned kF8 = 119, kEscape = 27;
constexpr int kSend = 3, kClose = 4;
constexpr int kChatFont = 1;

const struct {
  int screen;
  int popup;
} kChatPopups[] = {{505, kChatOnSetup}, {614, kChatOnControllers}, {506, kChatOnPregame}, {631, kChatOnHalftime}};

CRequester* popup;
int variant = -1;
CListGadget* chatList;
CEditGadget* entry;
void (*earlierAlert)();

template <class G>
G* firstOfKind(CRequester* r, int16_t kind) {
  G* found = nullptr;
  ForEachGadget(r->getGadgets(), [&](CGadget* g) {
    if (!found && g->getType() == kind) found = static_cast<G*>(g);
  });
  return found;
}

// Scrolls so that the newest lines are in view: 30 lines with 8 visible rows give top row 22. When
// the lines fit, the top row stays as it is.
void showLastRows() {
  if (!chatList) return;
  int lines = GenericMultiPlayer::GetChatNumLines();
  int visible = chatList->getRowsVisible();
  if (lines > visible) chatList->setTopIndex(lines - visible);
  chatList->syncSlider();
}

void redrawList() {
  if (chatList) chatList->setRedraw();
  UpdateAllRequesters(nullptr, 1);
}

}  // namespace

int ChatKeyHook(CKeyboardEvent* e) {
  if (!e || e->getEvent() != kEvKeyDown || e->getKeyCode() != kF8 || !AMultiPlayer.IsInitialized()) return 0;
  ChatRequester();
  return 1;
}

void ChatRequester() {
  if (popup) return;
  CRequester* head = GetHeadRequester();
  // Stays -1 when no screen is up or its id is not in the table, which ends in the message box;
  // screen 614 gives popup 532.
  int number = -1;
  for (int i = 0; head && i < 4; ++i)
    if (head->getId() == kChatPopups[i].screen) {
      number = kChatPopups[i].popup;
      variant = i;
    }
  if (number < 0) {
    MyMessageBox(hwndApp, "initreqchat", "initreqchat", MB_ICONEXCLAMATION);
    return;
  }
  popup = OpenPopupWithFlag8(number);
  popup->setHandleFunc(ChatPopupHandler);
  popup->setKeyboardHandler(ChatPopupKeyHook);
  chatList = firstOfKind<CListGadget>(popup, kKindList);
  if (chatList) {
    chatList->setGetFunc(ChatLineText);
    chatList->setFont(kChatFont);
    RefillChatList();
  }
  entry = firstOfKind<CEditGadget>(popup, kKindEdit);
  if (entry) {
    entry->setReturnFunc(SendChatLine);
    entry->setNumChars(kChatEntryLength);
    entry->setFont(kChatFont);
  }
  CFX::prepareBkgnd(1, nullptr);
  popup->Show(1);
  SpinOpenRequester(popup, 1);
  DrawAllRequesters(nullptr, 1);
  earlierAlert = AMultiPlayer.GetChatAlertProc();
  AMultiPlayer.SetChatAlertProc(ChatLineArrived);
}

void ChatPopupHandler(int16_t number) {
  CGadget* g = popup ? popup->findAnyGadget(number) : nullptr;
  if (!g || g->getType() != kKindBool) return;
  if (number == kSend) SendChatLine();
  else if (number == kClose) CloseChatPopup();
}

int ChatPopupKeyHook(CKeyboardEvent* e) {
  if (!e || e->getEvent() != kEvKeyDown || e->getKeyCode() != kEscape) return 0;
  CloseChatPopup();
  return 1;
}

void SendChatLine(short) {
  if (!popup || !entry) return;
  // Below kChatLines stored lines the list gets one more row for this line; at that count it keeps
  // the rows it has.
  if (chatList && GenericMultiPlayer::GetChatNumLines() < GenericMultiPlayer::kChatLines) chatList->Add(nullptr);
  char text[kChatEntryLength + 8] = "";
  entry->getString(text);
  AMultiPlayer.Chat(text);
  // The line is gone from the field once it is sent.
  entry->setString("");
  entry->setRedraw();
  showLastRows();
  redrawList();
}

void CloseChatPopup() {
  if (!popup) return;
  popup->Hide();
  SpinCloseRequester(popup, 1);
  DrawAllRequesters(nullptr, 1);
  // ChatLineArrived must not stay installed after the close; the null popup below lets
  // ChatRequester open the next one.
  AMultiPlayer.SetChatAlertProc(earlierAlert);
  popup = nullptr;
  chatList = nullptr;
  entry = nullptr;
  variant = -1;
}

void RefillChatList() {
  if (!chatList) return;
  chatList->Reset();
  for (int i = 0, n = GenericMultiPlayer::GetChatNumLines(); i < n; ++i) chatList->Add(nullptr);
  showLastRows();
}

const char* ChatLineText(CListGadget*, int row, void*) {
  const char* line = GenericMultiPlayer::GetChatText(row);
  return line ? line : "";
}

void ChatLineArrived() {
  RefillChatList();
  redrawList();
}

CRequester* OpenChatPopup() { return popup; }
