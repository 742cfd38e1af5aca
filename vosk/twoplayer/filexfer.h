// The outside transport's object as the link calls it: one connection to
// the other machine that carries numbered messages and whole files. A
// transport module exports "NewFileXfer" and "DeleteFileXfer" (both C
// linkage) and hands out an object of a class derived from FileXfer.
#pragma once

#include <cstddef>
#include <cstdint>

// The transport's receive record: the type byte at 0, the sender's sync
// number at 1 (u16, little-endian), the message as sent from 12.
struct NETMSG {
  static constexpr int kMessageAt = 12;
  static constexpr int kMessageRoom = 512;
  unsigned char bytes[kMessageAt + kMessageRoom];

  unsigned char Type() const { return bytes[0]; }
  uint16_t Sync() const { return (uint16_t)(bytes[1] | (bytes[2] << 8)); }
  void SetType(unsigned char t) { bytes[0] = t; }
  void SetSync(uint16_t s) {
    bytes[1] = (unsigned char)(s & 0xff);
    bytes[2] = (unsigned char)(s >> 8);
  }
  unsigned char* Message() { return bytes + kMessageAt; }
  const unsigned char* Message() const { return bytes + kMessageAt; }
};
static_assert(sizeof(NETMSG) >= 512);

// The description of an offered game, as joiners see it.
#pragma pack(push, 1)
struct NETGAMEINFO {
  char name[32];           // NUL-terminated, at most 23 characters are put there
  uint16_t kind;           // 2
  int32_t creatorTeam;     // 1 when the creator plays the home team
  int32_t frameSync;       // 1 with player control
  int32_t week;            // league week of a scheduled game
  int32_t gameIndex;       // league game index of a scheduled game
};
#pragma pack(pop)
static_assert(sizeof(NETGAMEINFO) == 50);
static_assert(offsetof(NETGAMEINFO, kind) == 32 && offsetof(NETGAMEINFO, creatorTeam) == 34 &&
              offsetof(NETGAMEINFO, frameSync) == 38 && offsetof(NETGAMEINFO, week) == 42 &&
              offsetof(NETGAMEINFO, gameIndex) == 46);

using XferProtocolProc = void (*)(long param, char* name, long index);
using XferGameProc = void (*)(long param, char* name, long unused, NETGAMEINFO* info);
using XferProgressProc = void (*)(long done, long total);
using XferTraceProc = int (*)(char* text);

// Codes of a send (slot 16).
constexpr long kXferSent = 0;
constexpr long kXferTryAgain = 1;
constexpr long kXferGone = 11;      // the connection is closed: final
constexpr long kXferRefused = 9;    // final as well
// Receive (slot 8): a message, a file announced, or nothing in time.
constexpr long kXferMessage = 0;
constexpr long kXferFile = 255;
constexpr long kXferNothing = 1;

class FileXfer {
 public:
  virtual ~FileXfer() = default;                                                  // 0
  virtual long CreateGame(char* playerName) = 0;                                  // 1
  virtual long CancelGame() = 0;                                                  // 2
  virtual void EnumerateProtocols(XferProtocolProc proc, long param) = 0;         // 3
  virtual void EnumerateGames(XferGameProc proc, long param) = 0;                 // 4
  virtual void EnumeratePlayers(XferGameProc proc, long param) = 0;               // 5
  virtual long GetLocalPlayerId(long* id) = 0;                                    // 6
  virtual long GetOtherPlayerId(long* id, long index) = 0;                        // 7
  virtual long Receive(NETMSG* record, unsigned long waitMs, long one, long mode) = 0;  // 8
  virtual NETGAMEINFO* GetGameInfo() = 0;                                         // 9
  virtual long IsModemGame() = 0;                                                 // 10
  virtual void Reserved11() {}                                                    // 11
  virtual long IsOtherPlayerStillConnected(long zero) = 0;                        // 12
  virtual long JoinGame(long index, char* playerName) = 0;                        // 13
  virtual long Peek(NETMSG* record) = 0;                                          // 14
  virtual void SelectGameKind(long kind) = 0;                                     // 15
  virtual long Send(long fixed, long type, const void* buffer, long size, uint16_t sync, unsigned long timeoutMs,
                    unsigned char flag) = 0;                                      // 16
  virtual long SelectProtocol(long index) = 0;                                    // 17
  virtual long WaitForPlayer(unsigned long timeoutMs, long one) = 0;              // 18
  virtual void Reserved19() {}                                                    // 19
  virtual void TournamentResult(long first, long second, long seed) = 0;          // 20
  virtual long ReceiveFile(long otherId, char* tempName, unsigned long timeoutMs) = 0;  // 21
  virtual long SendFile(long otherId, const char* path, long zero, unsigned long timeoutMs) = 0;  // 22
  virtual void SetProgressCallback(XferProgressProc proc) = 0;                    // 23
  virtual void SetTimeout(unsigned long ms) = 0;                                  // 24
  // Beyond the table, with defaults for a transport that cannot tell:
  // how long the other side may stay silent before it is taken as gone (0
  // none); how long nothing has come from it (-1 unknown, or no
  // connection); why the transport closed the connection as the other
  // side's fault (null when it did not).
  virtual void SetSilenceLimit(unsigned long) {}                                  // 25
  virtual long SilentForMs() { return -1; }                                       // 26
  virtual const char* PeerFault() { return nullptr; }                             // 27
  // Whether this side's program waits on the link (told to the other side
  // with the keep-alives); how long the other side's has been waiting on
  // the link without a break (0 when it is not: its person is deciding; -1
  // unknown).
  virtual void SetWaiting(bool) {}                                                 // 28
  virtual long PeerWaitingForMs() { return -1; }                                   // 29
};

// The module's two entries.
using NewFileXferProc = FileXfer* (*)(XferTraceProc trace, int* status);
using DeleteFileXferProc = void (*)(FileXfer* xfer);
constexpr int kXferExitForCodeUpdate = 20;
