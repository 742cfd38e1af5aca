// The link's windows: the "WAIT" and "WAITFOR" dialogs, the game and kind
// choosers and the chat window.
#include "../launcher/display.h"
#include "../launcher/host.h"
#include "multiplayer.h"

namespace {

HWND waitDialog;

}  // namespace

bool MultiPlayer::OpenWaitDialog(int) { return waitDialog != nullptr; }

bool MultiPlayer::CloseWaitDialog() {
  if (!waitDialog) return false;
  if (IsWindow(waitDialog)) DestroyWindow(waitDialog);
  waitDialog = nullptr;
  ReturnFromGDIWindow();
  return true;
}

void MultiPlayer::FileProgressCallback(long done, long total) {
  if (waitDialog && IsWindow(waitDialog)) ::SendMessageA(waitDialog, WM_USER + 1026, (WPARAM)done, (LPARAM)total);
}

int MultiPlayer::RunGameDialog() { return 0; }
int MultiPlayer::ProviderSelect() { return -1; }
int MultiPlayer::StartWaitFor() { return 0; }
int MultiPlayer::EndWaitFor() { return 1; }

void MultiPlayer::UpdateChatNames() {}

void GenericMultiPlayer::SetupChatWindow(uint32_t message) {
  chatMessage_ = message;
  chatActive_ = 0;
}

void GenericMultiPlayer::SendNewChatMessage() {}
