// The link's state, its messages, the poll and the end of the link.
#include "multiplayer.h"

#include <cstdio>
#include <cstring>

#include "vosk/io/mono.h"
#include "vosk/startup/display.h"
#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "vosk/vm/vm.h"
#include "link_bytes.h"
#include "vosk/io/bytes.h"
#include "paths.h"

// Holds what the two machines share during a linked game and turns incoming messages into flags
// the game can read. To send, DoHeader clears send_ and writes the header, the caller fills the
// payload, and SendMessageA runs the base class's retry loop. Incoming events reach
// HandleSpecialMessages from the poll in LookForMessages or from a receive loop waiting for
// something else. After the outermost wait AfterLoop may end the link, so a caller can find the
// state reset when a send or receive returns. Messages pass only while status_ is 3 or more.
MultiPlayerType iMultiPlayerType = MP_NONE;
int MultiPlayer::fReceivedEndOfGameMessage = 0;

namespace {

// Whole message sizes indexed by type, including the 6 header bytes: an entry of 10 leaves 4
// bytes, room for two 16-bit values, and an entry of 6 has no payload. Type 0 is not valid, so its
// entry is never used.
constexpr int16_t kMessageSize[20] = {0, 107, 126, 12, 16, 55, 8, 10, 8, 6, 10, 10, 26, 63, 46, 10, 6, 10, 498, 107};
constexpr const char* kProgramTitle = "Tallgrass Ridgeback '98";
constexpr const char* kActivity[6] = {"Sending a message", "Waiting for a message", "Waiting for someone to join",
                                      "Receiving a file", "Sending a file", "Looking for existing games"};
// Names in the run directory that Finalize deletes, whether or not a link was up.
constexpr const char* kLinkTempFiles[] = {"QXOff1~.pln", "QXOff1~.prf", "QXDef1~.pln", "QXDef1~.prf",
                                          "QXOff2~.pln", "QXOff2~.prf", "QXDef2~.pln", "QXDef2~.prf",
                                          "QXLge~.lge",  "QXLge~.pyr",  "QXSub~.tmp",  "QXPlay~.tmp",
                                          "QXSubR~.tmp", "QXXfer~.tmp"};

// The link as the input layer asks for it, handed in as the program loads.
class LinkForInput : public InputLink {
 public:
  LinkForInput() { SetInputLink(this); }
  bool GameLinked() const override { return iMultiPlayerType != MP_NONE; }
  void LookForMessages() override {
    if (AMultiPlayer.IsInitialized() || AMultiPlayer.IsOver()) AMultiPlayer.LookForMessages();
  }
};
LinkForInput linkForInput;

}  // namespace

MultiPlayer::MultiPlayer() : status_(0) {
  InitGoop();
  InitPlayPacket(&local_);
  InitPlayPacket(&agreed_);
  // Static construction: the host's file layer is not up yet.
  if (FILE* f = std::fopen(ConfigName(), "r")) {
    ReadConfigFrom(f);
    std::fclose(f);
  } else {
    ReadConfigFrom(nullptr);
  }
}

MultiPlayer::~MultiPlayer() {
  Finalize();
  GenericMultiPlayer::Finalize();
}

// Returns the link's data to its starting values but leaves status_ to the caller. It also drops
// the endOfGame_ callback, which therefore has to be set again for the next link.
void MultiPlayer::InitGoop() {
  master_ = 0;
  remoteTeam_ = 0;
  opponentName_[0] = playerName_[0] = gameName_[0] = 0;
  lastProtocol_ = -1;
  frameSync_ = reserved_ = gameType_ = 0;
  week_ = gameIdx_ = -1;
  std::memset(setupValues_, 0, sizeof setupValues_);
  std::memset(arcade_, 0, sizeof arcade_);
  std::memset(&local_, 0, sizeof local_);
  std::memset(&agreed_, 0, sizeof agreed_);
  std::memset(gameClock_, 0, sizeof gameClock_);
  std::memset(playClock_, 0, sizeof playClock_);
  subLocal_[0] = subReceived_[0] = playLocal_[0] = playReceived_[0] = 0;
  needAnswer_ = 0;
  answer_ = 0;
  networkGame_ = 0;
  seed_ = quarterLen_ = homeJersey_ = 0;
  humidity_ = wind_ = 0;
  windDir_ = 0;
  conditions_ = temperature_ = stadiumId_ = stadiumType_ = 0;
  std::memset(stadiumName_, 0, sizeof stadiumName_);
  std::memset(localSets_, 0, sizeof localSets_);
  std::memset(otherSets_, 0, sizeof otherSets_);
  leagueDir_[0] = leagueName_[0] = 0;
  leagueTeamId_ = 0;
  std::memset(reservedArea_, 0, sizeof reservedArea_);
  otherTeamId_ = localActionMode_ = otherActionMode_ = localPlayCallMode_ = otherPlayCallMode_ = 0;
  localColor_[0] = localColor_[1] = otherColor_[0] = otherColor_[1] = 0;
  std::memset(preTeam_, 0, sizeof preTeam_);
  std::memset(preLeague_, 0, sizeof preLeague_);
  std::memset(preMascot_, 0, sizeof preMascot_);
  endOfQuarter_ = 0;
  quarter_ = 0;
  timeoutCalled_ = 0;
  timeoutGameClock_ = timeoutPlayClock_ = 0;
  syncInput_ = syncAdditional_ = 0;
  timeoutTeam_ = 0;
  pauseReceived_ = pauseMode_ = sendingPause_ = chatStatus_ = 0;
  elapsed_ = 0;
  twoMinute_ = 0;
  endOfGame_ = nullptr;
  masterWait_ = 0;
  fReceivedEndOfGameMessage = 0;
}

// Resets only the fields named here. Both callers run InitGoop first, whose memset clears the
// rest, such as playFlag.
void MultiPlayer::InitPlayPacket(QXPlay* p) {
  p->gameClock = p->playClock = 0;
  p->seed = 0;
  p->frame = 0;
  p->playSpec[0] = 0;
  p->specTeams = 0;
  p->subFlag = 0;
}

void MultiPlayer::SetMaster(int master) {
  master_ = master ? 1 : 0;
  // Only the master gets the extra wait, 300 with factor 1, so the two machines do not time their
  // tries alike.
  masterWait_ = master_ ? masterWaitBase_ : 0;
  if (MONO::type != MONO::MONO_OFF) mono.printf("Mstr=%d\n", master_);
}

NETGAMEINFO* MultiPlayer::GetGameInfo() { return xfer_ ? xfer_->GetGameInfo() : nullptr; }

void MultiPlayer::RunPath(char* out, const char* name) const {
  std::snprintf(out, kPath, "%s%s", GetRunDir(), name);
}

// ---- messages ----------------------------------------------------------------

int MultiPlayer::DoHeader(uint16_t type, unsigned char** payload) {
  // Wipes the previous message, so the payload must be written after this call; bytes left unset
  // go out as zero. The type takes bytes 0 and 1, master_ bytes 2 to 5, and the payload starts at
  // 6.
  std::memset(send_, 0, sizeof send_);
  PutLe16(send_, type);
  PutLe32(send_ + 2, (uint32_t)master_);
  *payload = send_ + 6;
  return type >= 1 && type <= 19 ? kMessageSize[type] : 6;
}

int16_t MultiPlayer::MessageSize(uint16_t type) { return type >= 1 && type <= 19 ? kMessageSize[type] : 0; }

int MultiPlayer::SendMessageA(int16_t size, int wait) {
  if (status_ < 3) return 0;
  // The type is read back from the start of send_, so DoHeader must have run before.
  int r = Unwinding([&] { return GenericMultiPlayer::SendMessageA(GetLe16(send_), size, wait); });
  // A pause that came in during the loop has already ended it through EventFlagged; lowering the
  // flag keeps it from ending the next wait too. pauseMode_ stays.
  pauseReceived_ = 0;
  AfterLoop();
  return r;
}

int MultiPlayer::ReceiveMessage(uint16_t type, uint32_t wait, int once, int mode) {
  if (status_ < 3) return 0;
  int r = Unwinding([&] { return GenericMultiPlayer::ReceiveMessage(type, wait, once, mode); });
  pauseReceived_ = 0;
  AfterLoop();
  return r;
}

void MultiPlayer::AfterLoop() {
  // A wait inside a wait: the outermost one decides.
  if (waitDepth_ > 0) return;
  if (cancelled_) {
    // The player gave up waiting: the game ends for both as a game left.
    cancelled_ = false;
    // cancelled_ is already down here; otherwise the send in StopTheGame would give up after one
    // try and come back into this branch.
    if (status_ >= 3) {
      StopTheGame();
      Finalize();
    }
    return;
  }
  // Both sides waited on each other past the bound, or the transport cut
  // the other machine off (silent past the limit, or more than this side
  // can hold): told once, with the reason.
  if (boundRanOut_) {
    boundRanOut_ = false;
    if (status_ >= 3) ConnectionLost();
    return;
  }
  if (gone_ && xfer_ && xfer_->PeerFault() && status_ >= 3) ConnectionLost();
}

bool MultiPlayer::StillWaiting(DWORD ms) {
  // Short waits show nothing. Past the limit the popup opens once, and its Cancel makes this
  // return false, which the base loops turn into cancelled_ and AfterLoop into the end of the
  // game.
  if (status_ < 3 || ms < kPeerWaitShownMs) return true;
  if (!peerWaitShown_) peerWaitShown_ = OpenPeerWait();
  // The popup is presented, the pointer moves and its Cancel is seen.
  WaitForMessageQueueToEmpty(0);
  return !peerWaitCancelled_;
}

// Runs when the outermost WaitScope closes, and clears the Cancel so that it cannot end the next
// wait.
void MultiPlayer::WaitEnded() {
  if (peerWaitShown_) ClosePeerWait();
  peerWaitShown_ = false;
  peerWaitCancelled_ = 0;
}

// Expects peekType_ and peekSync_ from a fresh peek. A new message stays queued and gives 0; an
// old one is taken out with a single try that does not wait, and gives 1.
int MultiPlayer::CheckAndTossOldMessages() {
  if (Newer(peekSync_, lastSync_)) return 0;
  GenericMultiPlayer::ReceiveMessage(peekType_, 0, 1, 1);
  return 1;
}

// While one of these flags is up the poll returns 0, so a retry pause ends after its first slice.
int MultiPlayer::EventFlagged() const { return timeoutCalled_ || endOfQuarter_ || pauseReceived_ || twoMinute_; }

int MultiPlayer::LookForMessages() {
  ++pollCount_;
  bool ended = false;
  NETMSG peek;
  // Only every fifth poll looks at the queue, and every fifteenth also tends the chat window.
  if (status_ >= 3 && pollCount_ % 5 == 0 && PeekForNextMessage(&peek)) {
    peekType_ = peek.Type();
    peekSync_ = peek.Sync();
    switch (peekType_) {
      case kChat: case kTimeout: case kEndOfQuarter: case kPause: case kTeamInfo: case kTwoMinute:
        // The receive loop does not handle the type it was asked for, so that is done here. With
        // once set, an old copy ends the call instead of starting a long wait.
        if (ReceiveMessage(peekType_, receiveWait_, 1, 1)) HandleSpecialMessages(peekType_);
        break;
      case kEndOfGame:
        if (ReceiveMessage(kEndOfGame, receiveWait_, 1, 1)) {
          fReceivedEndOfGameMessage = 1;
          HandleSpecialMessages(kEndOfGame);
          // Finalize has cleared the event flags by now, so this local one is what makes the poll
          // return 0.
          ended = true;
        }
        break;
      case kPlay: case kFrameSync:
        // A new play or frame message is left queued for the exchange that waits for it, except
        // during a pause, when it is thrown away.
        if (!CheckAndTossOldMessages() && (sendingPause_ || pauseMode_))
          GenericMultiPlayer::ReceiveMessage(peekType_, 0, 1, 1);
        break;
      default:
        CheckAndTossOldMessages();
        break;
    }
  }
  if (status_ >= 3 && pollCount_ % 15 == 0) ChatManagement(0);
  if (msgProc_) msgProc_();
  return EventFlagged() || ended ? 0 : 1;
}

int MultiPlayer::HandleSpecialMessages(unsigned char type) {
  const unsigned char* p = Payload();
  switch (type) {
    case kChat: {
      char line[kChatLineSize + 1];
      link_bytes::Text(line, sizeof line, p, kChatLineSize + 1);
      UpdateChatListBox(line);
      ChatManagement(1);
      break;
    }
    case kTimeout:
      timeoutGameClock_ = GetLe16(p);
      timeoutPlayClock_ = GetLe16(p + 2);
      timeoutCalled_ = 1;
      timeoutTeam_ = remoteTeam_;
      break;
    case kEndOfQuarter:
      endOfQuarter_ = 1;
      quarter_ = (int16_t)GetLe16(p);
      break;
    case kEndOfGame:
      // The callback must run before Finalize, which clears the pointer.
      if (endOfGame_) endOfGame_();
      else MyMessageBox(hwndApp, "The other player has left the game.", "Pigskin '98 Multiplayer", MB_ICONEXCLAMATION);
      Finalize();
      break;
    case kPause:
      pauseReceived_ = 1;
      pauseMode_ = (int16_t)GetLe16(p);
      chatStatus_ = (int16_t)GetLe16(p + 2);
      break;
    case kTeamInfo:
      // Three fields of 19 bytes follow each other at 0, 19 and 38, each giving at most 18
      // characters.
      link_bytes::Text(preTeam_, sizeof preTeam_, p, 19);
      link_bytes::Text(preLeague_, sizeof preLeague_, p + 19, 19);
      link_bytes::Text(preMascot_, sizeof preMascot_, p + 38, 19);
      break;
    case kTwoMinute:
      twoMinute_ = 1;
      break;
    default:
      break;
  }
  // Chat and team info raise no flag, so a wait goes on after them; a timeout, quarter end, pause
  // or two-minute warning stops it.
  return EventFlagged() ? 0 : 1;
}

// ---- end of the link -----------------------------------------------------------

int MultiPlayer::StopTheGame() {
  lastResult_ = 0;
  if (status_ < 3) return 0;
  unsigned char* p;
  int size = DoHeader(kEndOfGame, &p);
  return Result(SendMessageA((int16_t)size, 1));
}

int MultiPlayer::Finalize() {
  if (status_ >= 3) {
    // Lowered before the cleanup, so a repeated call skips the reset and ConnectionLost shows no
    // second box.
    status_ = 1;
    InitGoop();
    InitPlayPacket(&local_);
    InitPlayPacket(&agreed_);
    GlueApp.SetSeed(0);
  }
  for (const char* name : kLinkTempFiles) {
    char path[kPath];
    RunPath(path, name);
    platform::removeFile(path);
  }
  EndLinkActivity(0);
  // Deletes the transport, possibly while a send or receive loop is still on the stack; those
  // loops stop when they find xfer_ null.
  GenericMultiPlayer::Finalize();
  gone_ = false;
  if (hwndApp && IsWindow(hwndApp)) SetFocus(hwndApp);
  return status_ == 1 ? 1 : 0;
}

int MultiPlayer::ConnectionLost() {
  // Once the link is over the loss has been told (or the other side left).
  if (status_ >= 3) {
    char text[256] = "The connection to the other player has been lost.";
    // The reason comes from the transport, so it has to be read before Finalize releases it.
    const char* why = xfer_ ? xfer_->PeerFault() : nullptr;
    if (why && *why) {
      std::snprintf(text, sizeof text, "The connection to the other player has been lost.\n\nThe link was closed: %s.",
                    why);
    }
    MyMessageBox(hwndApp, text, "Pigskin '98 MultiPlayer", MB_ICONEXCLAMATION);
  }
  return Finalize();
}

// ---- link activity ---------------------------------------------------------------

void MultiPlayer::ShowLinkActivity(int kind, int dialog) {
  // An unknown kind falls back to 2. Kind 5 never changes the window title, and neither does an
  // opened dialog.
  if (kind < 0 || kind > 5) kind = 2;
  if (dialog && OpenWaitDialog(kind)) return;
  if (kind <= 4 && hwndApp && IsWindow(hwndApp)) {
    char title[128];
    std::snprintf(title, sizeof title, "%s - %s", kProgramTitle, kActivity[kind]);
    SetWindowTextA(hwndApp, title);
  }
}

void MultiPlayer::EndLinkActivity(int closeDialog) {
  // Closing the dialog leaves the title alone; only the call with 0 restores it.
  if (closeDialog) {
    CloseWaitDialog();
    if (hwndApp && IsWindow(hwndApp)) SetFocus(hwndApp);
    return;
  }
  if (hwndApp && IsWindow(hwndApp)) SetWindowTextA(hwndApp, kProgramTitle);
}

const char* MultiPlayer::ProgramTitle() { return kProgramTitle; }

const char* MultiPlayer::ActivityText(int kind) { return kind >= 0 && kind <= 5 ? kActivity[kind] : kActivity[2]; }
