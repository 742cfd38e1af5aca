// The transport wrapper: loads the transport module, numbers and retries
// messages, paces every wait and moves files.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vosk/io/mono.h"
#include "platform/headless.h"
#include "vosk/host/host.h"
#include "multiplayer.h"
#include "paths.h"

// Carries numbered messages and files between two machines through a transport object that
// Initialize creates from a loaded DLL. SendMessageA, ReceiveMessage and SendFile open a WaitScope
// and loop until they succeed, the connection goes, the player gives up or the retries run out.
// The message loops rest between tries in PausePolling, which keeps handling incoming events. An
// event may release the transport in mid-loop, so the loops test xfer_ again before they use it.
// Chat lines that arrive without a chat window go to a file-level store, emptied by Initialize and
// Finalize.
int GenericMultiPlayer::fExitForCodeUpdate = 0;

namespace {

char* chatStore[GenericMultiPlayer::kChatLines];
int chatNewest = -1;

// The player's way out of any wait.
int F4Held() { return (GetAsyncKeyState(VK_F4) & 0x8000) ? 1 : 0; }

constexpr int kShowMinimized = 6;
constexpr const char* kModuleNames[3] = {"Tether.dll", "Switchboard.dll", "Relay.dll"};

}  // namespace

GenericMultiPlayer::GenericMultiPlayer()
    : available_(1), xfer_(nullptr), chatWnd_(nullptr), chatActive_(0), module_(nullptr), kind_(0),
      runDir_(szRunDir), maxChatEntries_(50), chatAutoHide_(0), chatAlert_(nullptr), msgProc_(nullptr),
      lastResult_(1), masterWait_(0), sendSync_(0), lastSync_(0) {
  std::memset(received_, 0, sizeof received_);
  std::memset(send_, 0, sizeof send_);
  std::memset(&record_, 0, sizeof record_);
  msgTimeout_ = sendFlag_ = sendRetryPause_ = receiveWait_ = receiveRetryPause_ = masterWaitBase_ = retryCount_ = 0;
  SetWaitTimes(1);
}

GenericMultiPlayer::~GenericMultiPlayer() { ReleaseTransport(); }

// Scales the base times: with factor 2 a send waits 1400 and a receive 2000. It also puts
// retryCount_ back to 120, so SetRetryCount has to come after it. masterWait_ is not touched;
// SetMaster copies masterWaitBase_ into it.
void GenericMultiPlayer::SetWaitTimes(uint16_t factor) {
  msgTimeout_ = 700u * factor;
  sendFlag_ = 1;
  sendRetryPause_ = 1400u * factor;
  receiveWait_ = 1000u * factor;
  receiveRetryPause_ = 1000u * factor;
  masterWaitBase_ = 300u * factor;
  retryCount_ = 120;
  if (xfer_) {
    xfer_->SetTimeout(receiveWait_);
    xfer_->SetSilenceLimit(SilenceLimit());
  }
}

void GenericMultiPlayer::SetRetryCount(uint32_t n) {
  retryCount_ = n ? n : 1;
  if (xfer_) xfer_->SetSilenceLimit(SilenceLimit());
}

// The time the counted receive tries and their pauses take, without the growth on the master: with
// factor 1, 120 * (1000 + 1000) = 240000 ms.
uint32_t GenericMultiPlayer::SilenceLimit() const { return retryCount_ * (receiveWait_ + receiveRetryPause_); }

bool GenericMultiPlayer::PeerHeard() {
  // A transport that tells how long the other side has been silent closes
  // the connection past the limit; until then the other machine is alive
  // and a wait on its person goes on.
  return xfer_ && xfer_->SilentForMs() >= 0;
}

int GenericMultiPlayer::Initialize(PlayType kind, int) {
  char path[520];
  // A kind outside 0..2 gets an empty file name and loads nothing, so it ends at the general error
  // box below.
  const char* file = (int)kind >= 0 && (int)kind <= 2 ? kModuleNames[kind] : "";
  std::snprintf(path, sizeof path, "%s%s", GetRunDir(), file);
  if ((int)kind >= 0 && (int)kind <= 2) {
    module_ = LoadLibraryA(path);
    if (!module_ && kind == kOnline)
      MyMessageBox(hwndApp, "ORB MultiPlayer option is not currently available.", "Pigskin '98", MB_ICONEXCLAMATION);
    if (!module_ && kind == kInternet)
      MyMessageBox(hwndApp, "PLXS MultiPlayer option is not currently available.", "Pigskin '98",
                   MB_ICONEXCLAMATION);
  }
  auto make = module_ ? (NewFileXferProc)GetProcAddress(module_, "NewFileXfer") : nullptr;
  if (!make) {
    MyMessageBox(hwndApp, "MultiPlayer DLL not found!", path, MB_ICONEXCLAMATION);
    return 0;
  }
  deleteXfer_ = (DeleteFileXferProc)GetProcAddress(module_, "DeleteFileXfer");
  kind_ = kind;
  int status = 0;
  xfer_ = make(MONO::type != MONO::MONO_OFF ? TransportTraceCallback : nullptr, &status);
  if (status == kXferExitForCodeUpdate) fExitForCodeUpdate = 1;
  gone_ = false;
  cancelled_ = false;
  boundRanOut_ = false;
  SetWaitTimes(1);
  if (status != 0 || !xfer_) return 0;
  // Zero stands for no message yet: the first one sent gets number 1, and Newer accepts any
  // non-zero number from the other side.
  sendSync_ = lastSync_ = 0;
  for (char*& line : chatStore) {
    std::free(line);
    line = nullptr;
  }
  chatNewest = -1;
  return 1;
}

void GenericMultiPlayer::ReleaseTransport() {
  if (xfer_) {
    if (deleteXfer_) deleteXfer_(xfer_);
    else delete xfer_;
  }
  xfer_ = nullptr;
  deleteXfer_ = nullptr;
  // The module goes last: the transport's code lives in it, so the object must be destroyed before
  // the library is unloaded.
  if (module_) FreeLibrary(module_);
  module_ = nullptr;
}

int GenericMultiPlayer::Finalize() {
  if (chatWnd_) {
    if (IsWindow(chatWnd_)) DestroyWindow(chatWnd_);
    chatWnd_ = nullptr;
  }
  for (char*& line : chatStore) {
    std::free(line);
    line = nullptr;
  }
  chatNewest = -1;
  ReleaseTransport();
  return 1;
}

bool GenericMultiPlayer::Newer(uint16_t sync, uint16_t last) {
  if (sync == 0) return false;
  if (last == 0) return true;
  // Steps ahead in the cycle 1..65535.
  uint32_t d = ((uint32_t)sync + 65535u - (uint32_t)last) % 65535u;
  // With last 65535 and sync 1, d is 1, so the wrap counts as newer. With both at 5, d is 0, a
  // repeat. With last 5 and sync 4, d is 65534, past half the cycle, so the message is old.
  return d >= 1 && d <= 32767;
}

// Once the transport reports the other side gone, it is not asked again until gone_ is cleared.
// Having no transport also counts as gone but does not set the flag.
bool GenericMultiPlayer::Gone() {
  if (!xfer_) return true;
  if (!gone_ && !xfer_->IsOtherPlayerStillConnected(0)) gone_ = true;
  return gone_;
}

// Sleeps in slices of at most 50 ms and polls after each, so 120 ms becomes about 50, 50 and 20.
// Returns 0 when an event, a lost link or StillWaiting ends the pause early. Needs an open
// WaitScope, which sets waitStart_.
int GenericMultiPlayer::PausePolling(DWORD ms) {
  DWORD start = GetTickCount();
  for (;;) {
    DWORD spent = GetTickCount() - start;
    if (spent >= ms) return 1;
    Sleep(ms - spent < 50 ? ms - spent : 50);
    if (LookForMessages() == 0) return 0;
    if (Gone()) return 0;
    if (!StillWaiting(GetTickCount() - waitStart_)) {
      cancelled_ = true;
      return 0;
    }
  }
}

GenericMultiPlayer::WaitScope::WaitScope(GenericMultiPlayer* l) : link(l) {
  // Waits nest, because a poll inside a wait can receive messages itself. Only the outermost scope
  // starts the clock and tells the transport.
  if (link->waitDepth_++ == 0) {
    // Told first: the clock read that starts the wait belongs to it.
    platform::headless::noteLinkWait(true);
    link->waitStart_ = GetTickCount();
    if (link->xfer_) link->xfer_->SetWaiting(true);
  }
}
GenericMultiPlayer::WaitScope::~WaitScope() {
  if (--link->waitDepth_ == 0) {
    if (link->xfer_) link->xfer_->SetWaiting(false);
    link->WaitEnded();
    platform::headless::noteLinkWait(false);
  }
}

bool GenericMultiPlayer::BothWaiting() {
  // Both programs wait on the link, each for the other (a message lost on
  // the way): nobody is deciding, and the wait ends after the bound.
  if (!xfer_ || GetTickCount() - waitStart_ <= kLoopBound) return false;
  long theirs = xfer_->PeerWaitingForMs();
  // Half the bound is enough for the other side, whose wait may have begun later. boundRanOut_
  // makes MultiPlayer::AfterLoop report the connection as lost.
  if (theirs < (long)kLoopBound / 2) return false;
  boundRanOut_ = true;
  return true;
}

int GenericMultiPlayer::SendMessageA(uint16_t type, int16_t size, int wait) {
  // With factor 1 this is 700, or 1000 on the master, whose masterWait_ is 300.
  DWORD timeout = wait ? msgTimeout_ + masterWait_ : 0;
  // One number per message, taken before the loop: a resend carries the same number, so Newer on
  // the other side can drop the copy. The wrap skips 0, which Newer rejects.
  sendSync_ = sendSync_ == 65535 ? 1 : (uint16_t)(sendSync_ + 1);
  long result = -1;
  WaitScope scope(this);
  for (uint32_t tries = 0; xfer_ && (tries < retryCount_ || PeerHeard()); ++tries) {
    if (Gone()) {
      result = kXferGone;
      break;
    }
    result = xfer_->Send(999, type, send_, size, sendSync_, timeout, (unsigned char)sendFlag_);
    if (result == kXferSent || result == kXferRefused || result == kXferGone) break;
    if (F4Held() || cancelled_ || BothWaiting()) break;
    if (!PausePolling(sendRetryPause_)) break;
    if (!xfer_) break;
  }
  return result == kXferSent ? 1 : 0;
}

// Waits for one type. New messages of other types met on the way are consumed and passed to
// HandleSpecialMessages; the awaited type is left in received_ for the caller. A wait of 0 makes a
// single try.
int GenericMultiPlayer::ReceiveMessage(uint16_t type, uint32_t wait, int once, int mode) {
  if (type == 0) return 1;
  int got = -1;
  uint32_t tries = wait == 0 ? 1 : retryCount_;
  WaitScope scope(this);
  // A wait goes past its count while the other machine is heard from:
  // its person may be deciding.
  for (uint32_t i = 0; xfer_ && got != type && (i < tries || (wait && PeerHeard())); ++i) {
    if (Gone()) break;
    // Past the count the wait stops growing.
    if (wait && i > 0 && i < tries) wait += masterWait_;
    long r = xfer_->Receive(&record_, wait, 1, mode);
    if (r == kXferMessage) {
      unsigned char t = record_.Type();
      uint16_t sync = record_.Sync();
      if (t >= 1 && t <= 199) {
        if (Newer(sync, lastSync_)) {
          std::memcpy(received_, record_.Message(), kReceivedSize);
          lastSync_ = sync;
          got = t;
          // Type 190 is satisfied by whatever new message comes first. Otherwise a message of
          // another type is treated as an event, and one that raises a flag ends the wait.
          if (type == 190) got = 190;
          else if (got != type && HandleSpecialMessages(t) == 0) break;
        } else if (once) {
          break;
        }
      }
    } else if (r == kXferFile) {
      // 200 lies outside the message range 1..199 and stands for a waiting file; ReceiveFile asks
      // for it.
      if (type == 200) got = 200;
    }
    // An end-of-game message handled above releases the transport but also clears the event flags,
    // so the missing xfer_ is what stops the loop.
    if (got == type || !xfer_) break;
    if (wait) {
      if (F4Held() || cancelled_ || BothWaiting()) break;
      if (!PausePolling(receiveRetryPause_)) break;
    } else if (F4Held()) {
      break;
    }
  }
  return got == type ? 1 : 0;
}

int GenericMultiPlayer::SendFile(char* path) {
  DWORD timeout = msgTimeout_;
  if (MONO::type != MONO::MONO_OFF) timeout *= 3;
  lastResult_ = 0;
  long result = 0;
  WaitScope scope(this);
  for (uint32_t i = 0; xfer_ && (i < retryCount_ || PeerHeard()); ++i) {
    if (Gone()) break;
    result = xfer_->SendFile(GetOtherPlayerId(0), path, 0, timeout);
    if (result || F4Held() || cancelled_ || BothWaiting()) break;
    // This loop has no PausePolling, so the check that shows the waiting popup and sees its Cancel
    // is made here.
    if (!StillWaiting(GetTickCount() - waitStart_)) {
      cancelled_ = true;
      break;
    }
  }
  if (!result && !gone_ && xfer_) MyMessageBox(hwndApp, path, "Error in SendFile", MB_ICONEXCLAMATION);
  return result ? 1 : 0;
}

int GenericMultiPlayer::ReceiveFile(char* path) {
  if (!ReceiveMessage(200, receiveWait_, 0, 1)) return 0;
  // Removed before the transfer, so that a failed one leaves no stale file under path.
  platform::removeFile(path);
  char temp[260] = {0};
  long r = xfer_ ? xfer_->ReceiveFile(GetOtherPlayerId(0), temp, receiveWait_) : 0;
  temp[sizeof temp - 1] = 0;
  if (!r) return 0;
  // The transport has written the received file's name into temp; if the rename fails, that copy
  // is deleted.
  if (platform::renameFile(temp, path) != 0) {
    platform::removeFile(temp);
    return 0;
  }
  return 1;
}

// For this call and the next three the transport answers 0 on success, which becomes 1 here.
// Without a transport they return 0.
int GenericMultiPlayer::CreateAGame(char* name) { return xfer_ && xfer_->CreateGame(name) == 0 ? 1 : 0; }
int GenericMultiPlayer::CancelAGame() { return xfer_ && xfer_->CancelGame() == 0 ? 1 : 0; }
int GenericMultiPlayer::JoinAGame(long index, char* name) { return xfer_ && xfer_->JoinGame(index, name) == 0 ? 1 : 0; }
int GenericMultiPlayer::SelectAProtocol(long index) { return xfer_ && xfer_->SelectProtocol(index) == 0 ? 1 : 0; }
void GenericMultiPlayer::EnumerateProtocols(XferProtocolProc proc, long param) {
  if (xfer_) xfer_->EnumerateProtocols(proc, param);
}
void GenericMultiPlayer::EnumerateGames(XferGameProc proc, long param) {
  if (xfer_) xfer_->EnumerateGames(proc, param);
}
void GenericMultiPlayer::EnumeratePlayers(XferGameProc proc, long) {
  if (xfer_) xfer_->EnumeratePlayers(proc, 0);
}
void GenericMultiPlayer::SelectGuid(int gameType) {
  if (xfer_) xfer_->SelectGameKind(gameType);
}
long GenericMultiPlayer::WaitForPlayer(int param) {
  return xfer_ ? xfer_->WaitForPlayer(3 * retryCount_ * receiveWait_, param) : 0;
}
int GenericMultiPlayer::PeekForNextMessage(NETMSG* record) { return xfer_ && xfer_->Peek(record) ? 1 : 0; }
int GenericMultiPlayer::IsModemGame() { return xfer_ && xfer_->IsModemGame() ? 1 : 0; }
int GenericMultiPlayer::IsOtherPlayerStillConnected() { return xfer_ && xfer_->IsOtherPlayerStillConnected(0) ? 1 : 0; }
long GenericMultiPlayer::GetLocalPlayerId() {
  long id = 0;
  if (xfer_) xfer_->GetLocalPlayerId(&id);
  return id;
}
long GenericMultiPlayer::GetOtherPlayerId(int index) {
  long id = 0;
  if (xfer_) xfer_->GetOtherPlayerId(&id, index);
  return id;
}

int GenericMultiPlayer::GetChatNumLines() { return chatNewest + 1; }
char* GenericMultiPlayer::GetChatText(int i) { return i >= 0 && i < kChatLines ? chatStore[i] : nullptr; }

void GenericMultiPlayer::UpdateChatListBox(const char* line) {
  if (chatWnd_ && IsWindow(chatWnd_)) {
    AddChatLine(line);
    return;
  }
  // When the store is full, the oldest buffer moves to the end and is overwritten, so no memory is
  // freed or allocated.
  if (chatNewest == kChatLines - 1) {
    char* oldest = chatStore[0];
    std::memmove(chatStore, chatStore + 1, sizeof(char*) * (kChatLines - 1));
    chatStore[kChatLines - 1] = oldest;
  } else {
    ++chatNewest;
  }
  char*& slot = chatStore[chatNewest];
  if (!slot) slot = (char*)std::calloc(1, kChatLineSize + 1);
  if (!slot) return;
  std::strncpy(slot, line, kChatLineSize);
  slot[kChatLineSize] = 0;
}

void GenericMultiPlayer::ChatManagement(int newLine) {
  if (newLine) {
    if (chatAlert_) chatAlert_();
    else MessageBeep(MB_ICONEXCLAMATION);
    if (chatWnd_) {
      if (IsIconic(chatWnd_)) {
        // Giving the focus back is not the player returning to the game.
        restoringChat_ = true;
        ShowWindow(chatWnd_, SW_RESTORE);
        if (hwndApp) SetFocus(hwndApp);
        restoringChat_ = false;
      }
      SetWindowPos(chatWnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    return;
  }
  // The idle call, made from the poll: the chat is minimised only while the game window has the
  // focus, so a player typing in the chat keeps it.
  if (chatWnd_ && chatAutoHide_ && !IsIconic(chatWnd_) && GetFocus() == hwndApp) ShowWindow(chatWnd_, kShowMinimized);
}

int GenericMultiPlayer::TransportTraceCallback(char* text) {
  static int row = 14;
  char line[76];
  std::snprintf(line, sizeof line, ">>%-73.73s", text ? text : "");
  // Blanks the >> of the previous line, so the mark stands only at the newest. Starting at 14 lets
  // the first call skip this; after 25 the rows begin again at 15.
  if (row >= 15) mono.PutString(row, 5, "  ");
  row = row >= 25 ? 15 : row + 1;
  mono.PutString(row, 5, line);
  return 1;
}
