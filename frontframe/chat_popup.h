// The chat popup of the two-player set-up screens: the link's stored lines
// and an entry field, opened with F8 or by a line from the other player.
#pragma once

#include "ui/gadgets.h"
#include "ui/requester.h"

// Screen requester and its chat popup.
constexpr int kChatOnSetup = 531, kChatOnControllers = 532, kChatOnPregame = 533, kChatOnHalftime = 534;
constexpr int kChatEntryLength = 50;

int ChatKeyHook(CKeyboardEvent* e);
void ChatRequester();
void ChatPopupHandler(int16_t gadget);
int ChatPopupKeyHook(CKeyboardEvent* e);
void SendChatLine(short gadget = 0);
void CloseChatPopup();
void RefillChatList();
const char* ChatLineText(CListGadget* list, int row, void* item);
void ChatLineArrived();
// The open chat popup, null when none is open.
CRequester* OpenChatPopup();
