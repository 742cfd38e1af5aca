// The game in lockstep: play packets with their files, every frame's input,
// the clocks and the events one side tells the other.
#include <cstdio>
#include <cstring>

#include "vosk/io/mono.h"
#include "vosk/io/bytes.h"
#include "multiplayer.h"


// Keeps two games in step by trading play packets, frame inputs, clocks and events over the link.
// SetPlayInfo fills local_ first; ExchangePlays then sends it with its files and leaves the other
// side's packet in agreed_. In two-way exchanges the master sends first while the other side
// receives, then they swap, so both programs must make the same call at the same point. One-way
// events are sent here and picked up on the other machine by HandleSpecialMessages. The play,
// frame and event calls return 0 unless status_ is 4.
void MultiPlayer::SetPlayInfo(uint16_t gameClock, uint16_t playClock, int16_t seed, uint16_t frame,
                              const char* playSpec, int specTeams, const char* subFile, const char* playFile) {
  local_.gameClock = gameClock;
  local_.playClock = playClock;
  local_.seed = seed;
  local_.frame = frame;
  std::memset(local_.playSpec, 0, sizeof local_.playSpec);
  // Copies the whole field without stopping at a zero, so playSpec must point to at least that
  // many bytes.
  if (playSpec) std::memcpy(local_.playSpec, playSpec, sizeof local_.playSpec);
  local_.specTeams = specTeams;
  local_.subFlag = subFile && *subFile ? 1 : 0;
  std::snprintf(subLocal_, sizeof subLocal_, "%s", local_.subFlag ? subFile : "");
  local_.playFlag = playFile && *playFile ? 1 : 0;
  std::snprintf(playLocal_, sizeof playLocal_, "%s", local_.playFlag ? playFile : "");
}

int MultiPlayer::SendPlayHalf() {
  unsigned char* p;
  int size = DoHeader(kPlay, &p);
  // The struct travels as raw bytes, so both programs need the same QXPlay layout.
  std::memcpy(p, &local_, sizeof local_);
  ShowLinkActivity(0, 0);
  int r = SendMessageA((int16_t)size, 1);
  EndLinkActivity(0);
  if (!r) return 0;
  // The flags in the packet tell the other side which files follow; ReceivePlayHalf takes them in
  // this same order.
  if (local_.subFlag && !SendFile("", subLocal_)) return 0;
  if (local_.playFlag && !SendFile("", playLocal_)) return 0;
  return 1;
}

int MultiPlayer::ReceivePlayHalf() {
  ShowLinkActivity(1, 0);
  int r = ReceiveMessage(kPlay, receiveWait_, 0, 1);
  EndLinkActivity(0);
  if (!r) return 0;
  std::memcpy(&agreed_, Payload(), sizeof agreed_);
  // Emptied first, so a play without files does not keep the names of an earlier one.
  subReceived_[0] = playReceived_[0] = 0;
  // The other side's snapshot gets a name of its own: this side's own
  // snapshot waits under the sending name to go out with its packet.
  if (agreed_.subFlag) {
    if (!ReceiveFile(GetSubReceivedFile())) return 0;
    std::snprintf(subReceived_, sizeof subReceived_, "%s", GetSubReceivedFile());
  }
  if (agreed_.playFlag) {
    if (!ReceiveFile(GetPlayTmpFile())) return 0;
    std::snprintf(playReceived_, sizeof playReceived_, "%s", GetPlayTmpFile());
  }
  return 1;
}

int MultiPlayer::ExchangePlays() {
  lastResult_ = 0;
  if (status_ != 4) return 0;
  int first = master_ ? SendPlayHalf() : ReceivePlayHalf();
  if (!first) return Result(0);
  int second = master_ ? ReceivePlayHalf() : SendPlayHalf();
  int local = GetTeamIndex(), remote = remoteTeam_ ? 1 : 0;
  gameClock_[local] = local_.gameClock;
  playClock_[local] = local_.playClock;
  gameClock_[remote] = agreed_.gameClock;
  playClock_[remote] = agreed_.playClock;
  // The master's seed and frame win. The other side already has them in agreed_ from the packet,
  // so both machines end up with the same two values.
  if (master_) {
    agreed_.seed = local_.seed;
    agreed_.frame = local_.frame;
  }
  return Result(second);
}

int MultiPlayer::SyncFrame(int16_t input, int16_t additional) {
  lastResult_ = 0;
  if (status_ != 4) return 0;
  auto send = [&] {
    unsigned char* p;
    int size = DoHeader(kFrameSync, &p);
    PutLe16(p, (uint16_t)input);
    PutLe16(p + 2, (uint16_t)additional);
    return SendMessageA((int16_t)size, 1);
  };
  auto receive = [&] {
    if (!ReceiveMessage(kFrameSync, receiveWait_, 0, 1)) return 0;
    // The cast brings the sign back: -1 travels as 65535 and is read as -1 again.
    syncInput_ = (int16_t)GetLe16(Payload());
    syncAdditional_ = (int16_t)GetLe16(Payload() + 2);
    return 1;
  };
  int r = master_ ? (send() && receive()) : (receive() && send());
  if (MONO::type != MONO::MONO_OFF)
    mono.printf("Sync input Mine:%3d/%3d Theirs:%3d/%3d\n", input, additional, syncInput_, syncAdditional_);
  return Result(r);
}

// Messages 15 and 17 carry one value twice.
int MultiPlayer::SyncValue(uint16_t type, uint16_t value, uint16_t* got) {
  lastResult_ = 0;
  int r;
  // kAsk is a request to wait for the other side's value, so it can never be sent as a value
  // itself. If nothing arrives, *got keeps what the caller put there.
  if (value == kAsk) {
    ShowLinkActivity(1, 0);
    r = ReceiveMessage(type, receiveWait_, 0, 1);
    if (r) *got = GetLe16(Payload());
  } else {
    unsigned char* p;
    int size = DoHeader(type, &p);
    PutLe16(p, value);
    PutLe16(p + 2, value);
    ShowLinkActivity(0, 0);
    r = SendMessageA((int16_t)size, 1);
    *got = value;
  }
  EndLinkActivity(0);
  return Result(r);
}

int MultiPlayer::SyncClocks(uint16_t clock) {
  uint16_t v = gameClock_[0];
  int r = SyncValue(kClock, clock, &v);
  // A sender takes over its own clock even when the send fails, while an asker keeps the old one
  // unless a value arrived.
  if (r || clock != kAsk) gameClock_[0] = gameClock_[1] = v;
  return r;
}

int MultiPlayer::SyncElapsed(uint16_t value) {
  uint16_t v = elapsed_;
  int r = SyncValue(kElapsed, value, &v);
  if (r || value != kAsk) elapsed_ = v;
  return r;
}

int MultiPlayer::CallTimeout(uint16_t gameClock, uint16_t playClock) {
  lastResult_ = 0;
  if (status_ != 4) return 0;
  unsigned char* p;
  int size = DoHeader(kTimeout, &p);
  PutLe16(p, gameClock);
  PutLe16(p + 2, playClock);
  int r = SendMessageA((int16_t)size, 1);
  // Recorded here only once the message is sent; the other side fills the same fields in
  // HandleSpecialMessages, with remoteTeam_ as the team.
  if (r) {
    timeoutCalled_ = 1;
    timeoutTeam_ = GetTeamIndex();
    timeoutGameClock_ = gameClock;
    timeoutPlayClock_ = playClock;
  }
  return Result(r);
}

int MultiPlayer::AtEndOfQuarter(int16_t quarter) {
  lastResult_ = 0;
  if (status_ != 4) return 0;
  unsigned char* p;
  int size = DoHeader(kEndOfQuarter, &p);
  PutLe16(p, (uint16_t)quarter);
  return Result(SendMessageA((int16_t)size, 1));
}

int MultiPlayer::AtTwoMinuteWarning() {
  lastResult_ = 0;
  if (status_ != 4) return 0;
  unsigned char* p;
  int size = DoHeader(kTwoMinute, &p);
  return Result(SendMessageA((int16_t)size, 1));
}

int MultiPlayer::PauseTheGame(int mode, int chatStatus) {
  lastResult_ = 0;
  if (status_ != 4) return 0;
  chatStatus_ = chatStatus;
  // While this is set, the poll discards waiting play and frame messages even when they are new.
  sendingPause_ = 1;
  unsigned char* p;
  int size = DoHeader(kPause, &p);
  PutLe16(p, (uint16_t)mode);
  PutLe16(p + 2, (uint16_t)chatStatus);
  ShowLinkActivity(0, 0);
  int r = SendMessageA((int16_t)size, 1);
  EndLinkActivity(0);
  sendingPause_ = 0;
  return Result(r);
}

int MultiPlayer::sendTournamentGameResults(int homeScore, int roadScore) {
  if (!xfer_) return 0;
  // This machine's team first: the home score when this side is home.
  if (remoteTeam_ == 0) xfer_->TournamentResult(homeScore, roadScore, GetSeed());
  else xfer_->TournamentResult(roadScore, homeScore, GetSeed());
  return 1;
}
