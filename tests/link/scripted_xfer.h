// A transport for tests of one link end in one process: what arrives is a
// script of messages, files and empty looks, given in order; what the link
// sends is recorded. Waits pass on the platform's (virtual) clock.
#pragma once

#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "twoplayer/filexfer.h"
#include "vosk/io/bytes.h"
#include "paths.h"
#include "win.h"

namespace linktest {

// A message's fields by offset; a field past the end grows the message.
inline void Put16(std::vector<unsigned char>& b, size_t at, uint16_t v) {
  // Grows the message just enough and fills the gap with zeros: writing at offset 8 into 6 bytes
  // gives 10, with bytes 6 and 7 zero.
  if (b.size() < at + 2) b.resize(at + 2, 0);
  PutLe16(b.data() + at, v);
}
inline void Put32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4, 0);
  PutLe32(b.data() + at, v);
}
// Does not check the length, so the message must hold at least two bytes from the offset on.
inline uint16_t Get16(const std::vector<unsigned char>& b, size_t at) { return GetLe16(b.data() + at); }
inline uint32_t Get32(const std::vector<unsigned char>& b, size_t at) { return GetLe32(b.data() + at); }

// One step of the script. The kind decides which fields count: type, sync and message for a
// message, file for a file, and none for an empty look.
struct Incoming {
  enum Kind { kMessage, kFile, kNothing } kind = kMessage;
  unsigned char type = 0;  // the record's type byte
  uint16_t sync = 0;
  std::vector<unsigned char> message;  // header and payload as sent
  std::string file;                     // a file's bytes
};

struct Sent {
  long type;
  uint16_t sync;
  std::vector<unsigned char> message;
  unsigned long timeout;
};

// A test fills the incoming queue and the result fields, runs the link against this object, and
// then reads what was recorded. Peek leaves the queue alone, Receive takes messages and empty
// looks, and ReceiveFile takes files. An empty queue acts like an endless run of empty looks.
class ScriptedXfer : public FileXfer {
 public:
  std::deque<Incoming> incoming;
  std::vector<Sent> sent;
  std::deque<long> sendResults;  // one per try; 0 when none is left
  std::vector<std::string> sentFiles;
  std::vector<unsigned long> receiveWaits;
  // Holds one entry per try, failed ones included, while "sent" has only the messages that were
  // accepted.
  std::vector<unsigned long> sendTimeouts;
  std::function<void(const Sent&)> onSend;
  std::function<void()> onReceive;  // runs before each look
  int peeks = 0;
  int receives = 0;
  bool connected = true;
  long localId = 0;
  long timeout = 0;
  long sendFileResult = 1;
  long joinResult = 0;
  long createResult = 0;
  long waitResult = 1;
  long modem = 0;
  long gameKind = -1;
  std::vector<long> tournament;
  XferProgressProc progress = nullptr;
  NETGAMEINFO info{};
  uint16_t nextSync = 1;
  std::vector<std::string> games = {"The Game Name"};
  std::vector<std::string> players = {"Them", "Me"};
  // A transport that tells how long the other side has been silent (by the
  // virtual clock): heard when a message is taken or heardAt is moved on.
  bool tellsSilence = false;
  DWORD heardAt = 0;
  unsigned long silenceLimit = 0;
  std::string fault;

  // Queues a message of a type with its payload, as the other side sends it.
  void Queue(uint16_t type, const std::vector<unsigned char>& payload, int master = 0, int size = 0) {
    Incoming in;
    in.type = (unsigned char)type;
    in.sync = nextSync;
    // Sync numbers run from 1 to 65535 and then return to 1, so 0 is not given out here.
    nextSync = nextSync == 65535 ? 1 : (uint16_t)(nextSync + 1);
    // The header is six bytes: the type in the first two, low byte first, then the master flag and
    // three zeros. The payload starts at offset 6.
    in.message.assign(6, 0);
    in.message[0] = (unsigned char)type;
    in.message[1] = (unsigned char)(type >> 8);
    in.message[2] = (unsigned char)master;
    in.message.insert(in.message.end(), payload.begin(), payload.end());
    // The size can only lengthen a message. A payload of 4 makes 10 bytes; a size of 16 adds six
    // zeros, and a size of 8 changes nothing.
    if (size > (int)in.message.size()) in.message.resize(size, 0);
    incoming.push_back(in);
  }
  void QueueWithSync(uint16_t type, uint16_t sync, const std::vector<unsigned char>& payload) {
    Queue(type, payload);
    // The regular number has been used up by Queue all the same. With 5 next in line, a message
    // given sync 3 is followed by one with 6.
    incoming.back().sync = sync;
  }
  void QueueFile(const std::string& bytes) {
    Incoming in;
    in.kind = Incoming::kFile;
    in.file = bytes;
    incoming.push_back(in);
  }
  void QueueNothing(int n = 1) {
    for (int i = 0; i < n; ++i) {
      Incoming in;
      in.kind = Incoming::kNothing;
      incoming.push_back(in);
    }
  }
  std::vector<long> SentTypes() const {
    std::vector<long> t;
    for (auto& s : sent) t.push_back(s.type);
    return t;
  }

  long CreateGame(char*) override { return createResult; }
  long CancelGame() override { return 0; }
  void EnumerateProtocols(XferProtocolProc proc, long param) override {
    char name[] = "TCP/IP";
    proc(param, name, 0);
  }
  void EnumerateGames(XferGameProc proc, long param) override {
    for (auto& g : games) {
      std::vector<char> n(g.begin(), g.end());
      n.push_back(0);
      proc(param, n.data(), 0, &info);
    }
  }
  void EnumeratePlayers(XferGameProc proc, long param) override {
    for (auto& p : players) {
      std::vector<char> n(p.begin(), p.end());
      n.push_back(0);
      proc(param, n.data(), 0, nullptr);
    }
  }
  long GetLocalPlayerId(long* id) override {
    *id = localId;
    return 0;
  }
  long GetOtherPlayerId(long* id, long) override {
    *id = 1 - localId;
    return 0;
  }
  long Receive(NETMSG* record, unsigned long wait, long, long) override {
    ++receives;
    receiveWaits.push_back(wait);
    // Runs before the queue is examined, so a hook can add the very message this look returns.
    if (onReceive) onReceive();
    if (incoming.empty() || incoming.front().kind == Incoming::kNothing) {
      if (!incoming.empty()) incoming.pop_front();
      // An empty look costs the full wait on the clock, while a queued message is returned without
      // any time passing.
      if (wait) Sleep(wait);
      return kXferNothing;
    }
    Incoming& in = incoming.front();
    heardAt = GetTickCount();
    // The file stays at the front and the record is left unfilled; further calls report the same
    // file until ReceiveFile takes it.
    if (in.kind == Incoming::kFile) return kXferFile;
    Fill(record, in);
    incoming.pop_front();
    return kXferMessage;
  }
  NETGAMEINFO* GetGameInfo() override { return &info; }
  long IsModemGame() override { return modem; }
  long IsOtherPlayerStillConnected(long) override {
    // The limit must be exceeded: with 10000, a silence of 10000 still counts as connected and
    // 10001 does not. A limit of 0 turns the check off. Once lost, the connection stays lost and
    // the fault text remains.
    if (tellsSilence && connected && silenceLimit && GetTickCount() - heardAt > silenceLimit) {
      connected = false;
      fault = "nothing came from the other machine";
    }
    return connected ? 1 : 0;
  }
  void SetSilenceLimit(unsigned long ms) override { silenceLimit = ms; }
  long SilentForMs() override { return tellsSilence && connected ? (long)(GetTickCount() - heardAt) : -1; }
  const char* PeerFault() override { return fault.empty() ? nullptr : fault.c_str(); }
  long JoinGame(long, char*) override { return joinResult; }
  long Peek(NETMSG* record) override {
    ++peeks;
    if (incoming.empty() || incoming.front().kind != Incoming::kMessage) return 0;
    Fill(record, incoming.front());
    return 1;
  }
  void SelectGameKind(long kind) override { gameKind = kind; }
  long Send(long, long type, const void* buffer, long size, uint16_t sync, unsigned long t, unsigned char) override {
    sendTimeouts.push_back(t);
    long r = 0;
    if (!sendResults.empty()) {
      r = sendResults.front();
      sendResults.pop_front();
    }
    // A failed try uses up its scripted result but is not recorded as sent and does not reach
    // onSend.
    if (r != 0) return r;
    Sent s{type, sync, std::vector<unsigned char>((const unsigned char*)buffer, (const unsigned char*)buffer + size), t};
    sent.push_back(s);
    // Called after the message is recorded, so a hook can inspect "sent" and queue the other
    // side's reply.
    if (onSend) onSend(sent.back());
    return 0;
  }
  long SelectProtocol(long) override { return 0; }
  long WaitForPlayer(unsigned long, long) override { return waitResult; }
  void TournamentResult(long a, long b, long seed) override { tournament = {a, b, seed}; }
  long ReceiveFile(long, char* name, unsigned long) override {
    if (incoming.empty() || incoming.front().kind != Incoming::kFile) return 0;
    std::string bytes = incoming.front().file;
    // The entry is taken off the queue before the file is opened, so a failure to write it still
    // uses it up.
    incoming.pop_front();
    FILE* f = platform::openFile("QXXfer~.tmp", "wb");
    if (!f) return 0;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    if (progress) progress((long)bytes.size(), (long)bytes.size());
    // The name is fixed, so each received file overwrites the one before. The caller's buffer
    // needs room for 12 bytes, the ending zero included.
    std::strcpy(name, "QXXfer~.tmp");
    return 1;
  }
  long SendFile(long, const char* path, long, unsigned long) override {
    if (!sendFileResult) return 0;
    std::string bytes;
    if (FILE* f = platform::openFile(path, "rb")) {
      char b[4096];
      size_t n;
      while ((n = std::fread(b, 1, sizeof b, f)) > 0) bytes.append(b, n);
      std::fclose(f);
    }
    sentFiles.push_back(bytes);
    return 1;
  }
  void SetProgressCallback(XferProgressProc proc) override { progress = proc; }
  void SetTimeout(unsigned long ms) override { timeout = (long)ms; }

 private:
  static void Fill(NETMSG* record, const Incoming& in) {
    std::memset(record, 0, sizeof *record);
    record->SetType(in.type);
    record->SetSync(in.sync);
    // The copy is cut at the record's room for a message; a shorter message leaves zeros behind it
    // from the clearing above.
    std::memcpy(record->Message(), in.message.data(), std::min(in.message.size(), (size_t)NETMSG::kMessageRoom));
  }
};

}  // namespace linktest
