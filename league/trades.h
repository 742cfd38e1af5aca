// Trades between teams and signings from the player pools: the 18-byte
// trade record, the league's trade file ".trn" (one "TRN:" block), the
// bookkeeping that keeps the recorded trades consistent, the computer's
// offer list and the texts that describe a trade.
#pragma once

#include <cstddef>
#include <cstdint>

#include "io/blockfile.h"
#include "io/lists.h"
#include "io/playerfile.h"
#include "player.h"

constexpr int kTradeBytes = 18;
constexpr int kTradeSideIds = 3;

// Stored states, and the withdraw request (never stored).
enum TradeState : int32_t { kTradeProposed = 0, kTradeAccepted = 1, kTradeRejected = 2, kTradeWithdraw = 3 };

// Fields of Trade::Get.
enum TradeField { kTradeTeam = 0, kTradePlayer1 = 1, kTradePlayer2 = 2, kTradePlayer3 = 3, kTradeStateField = 4 };

class Trade {
 public:
  Trade();
  // Each side's ids are copied up to its first 0; null arrays give none.
  Trade(uint8_t team0, const uint16_t* ids0, uint8_t team1, const uint16_t* ids1, int32_t state);

  // The 18 bytes at the stream's position; 0 when they are not all there.
  int16_t Read(ReadBFile& file);
  void Write(WriteBFile& file) const;
  // The record's bytes, little-endian.
  void Encode(uint8_t out[kTradeBytes]) const;
  void Decode(const uint8_t in[kTradeBytes]);

  // Field 0 the side's team, 1-3 its ids, 4 the state; other fields give the
  // side.
  int32_t Get(int side, int field) const;
  void SetState(int32_t state) { state_ = state; }
  int32_t GetState() const { return state_; }
  void GetPlayers(uint16_t* ids0, uint16_t* ids1) const;
  uint8_t GetTeam(int side) const { return team_[side & 1]; }
  uint16_t GetId(int side, int n) const { return ids_[side & 1][n]; }
  // Whether the side holds the id (0 never counts).
  bool SideHolds(int side, uint16_t id) const;

 private:
  uint8_t team_[2];
  uint16_t ids_[2][kTradeSideIds];
  int32_t state_;
};

// The league's trades in file order (owning).
class TradeList : public GenList<Trade> {
 public:
  TradeList() : GenList<Trade>(0, 1) {}
  // Read from the league's ".trn": an absent file gives an empty list; one
  // that is there but cannot be opened, holds no whole "TRN:" block or
  // whose count is not its block's gives an empty list too, and WasDamaged
  // (Refusal says why): such a file is never to be written over.
  TradeList(const char* folder, const char* leagueName);
  bool WasDamaged() const { return damaged_; }
  const char* Refusal() const { return refusal_; }
  // Reads the first "TRN:" block of an open file into the (empty) list; 1
  // read, 0 no block, -1 refused as damaged.
  int16_t ReadBlock(ReadBFile& file);

 private:
  bool damaged_ = false;
  const char* refusal_ = "";
};

// A list over another list's trades (not owning).
class TradeRefList : public GenList<Trade> {
 public:
  TradeRefList() : GenList<Trade>(0, 0) {}
};

void TradeFileName(char* out, const char* folder, const char* leagueName);
// Writes ".trn" through a temporary name; nothing when it cannot be made.
void SaveTradeList(GenList<Trade>* list, const char* folder, const char* leagueName);
void WriteTradeBlock(GenList<Trade>* list, WriteBFile& file);
void DeleteTradeFile(const char* folder, const char* leagueName);
void ClearTradeList(GenList<Trade>* list);
// A new list holding the same trades (the caller deletes it; the trades
// stay the source's).
GenList<Trade>* CopyTradeList(GenList<Trade>* list);
// Counts the trades in that state that involve the team (either side; any
// team for 0), linking them into target when given.
int16_t SelectTrades(GenList<Trade>* list, GenList<Trade>* target, int32_t state, uint8_t team);
void AddTrade(GenList<Trade>* list, uint8_t team0, const uint16_t* ids0, uint8_t team1, const uint16_t* ids1,
              int32_t state);
void RejectProposedTrades(GenList<Trade>* list);
// Trades not accepted whose first player of side 0 is the player are
// removed, those whose first player of side 1 he is are rejected; whether
// any changed.
int16_t CancelTradesWithPlayer(GenList<Trade>* list, uint16_t id);

// ---- the computer's offers -------------------------------------------------------

constexpr int kTradeOfferCapacity = 16384;

struct TradeOffer {
  RosPlayer* players[3];
  int32_t key;
};

class TradeOfferList {
 public:
  TradeOfferList();
  ~TradeOfferList();
  TradeOfferList(const TradeOfferList&) = delete;
  TradeOfferList& operator=(const TradeOfferList&) = delete;

  static void InitOffer(TradeOffer& offer, int32_t key);
  // 0 when full, or when an offer of the same key already holds every
  // player of this one; else appended, 1.
  int16_t Add(const TradeOffer& offer);
  int16_t GetOffer(int n, TradeOffer* out) const;
  int32_t GetCount() const { return count_; }
  // By the combined overall of each offer's players, highest first.
  void Sort();

 private:
  TradeOffer* offers_;
  int32_t count_ = 0;
};

// ---- texts -------------------------------------------------------------------------

extern const char* const TradeStateText[3];

// "QB" .. "DB" for 0-19, "Any" for -1, "" for the rest.
const char* PositionAbbreviation(int32_t code);
// " POS Last" for each player, ", " between them.
char* PlayerListText(char* out, size_t size, RosPlayer* const players[3]);
char* FormatTrade(char* out, size_t size, const char* team0Abbreviation, RosPlayer* const players0[3],
                  const char* team1Abbreviation, RosPlayer* const players1[3]);
// The abbreviation of a team number for the texts (the pool side is 0).
using TeamAbbreviationFn = const char* (*)(void* context, uint8_t team);
char* TradeText(char* out, size_t size, const Trade& trade, GenList<RosPlayer>* players, TeamAbbreviationFn abbr,
                void* context, int withState);
// Every player of the trades, each once, read from the player file (ids
// beyond the file are passed over). The list owns them.
GenList<RosPlayer>* TradePlayersList(GenList<Trade>* trades, PlayerRdWr& file);
void FreeTradePlayers(GenList<RosPlayer>* players);
RosPlayer* FindListPlayer(GenList<RosPlayer>* players, uint16_t id);
