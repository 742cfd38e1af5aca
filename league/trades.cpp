#include "trades.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "fatal.h"
#include "io/files.h"
#include "paths.h"

namespace {

constexpr int kTradeListMessage = 2;

void put16(uint8_t* p, uint16_t v) {
  p[0] = (uint8_t)(v & 0xFF);
  p[1] = (uint8_t)(v >> 8);
}
uint16_t get16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }

bool sameIds(const Trade& t, int side, const uint16_t* ids) {
  for (int i = 0; i < kTradeSideIds; ++i)
    if (t.GetId(side, i) != ids[i]) return false;
  return true;
}

// A side's ids as the record keeps them: up to the first 0.
void packIds(uint16_t out[kTradeSideIds], const uint16_t* ids) {
  for (int i = 0; i < kTradeSideIds; ++i) out[i] = 0;
  if (!ids) return;
  for (int i = 0; i < kTradeSideIds && ids[i] != 0; ++i) out[i] = ids[i];
}

bool holdsAny(const Trade& t, int side, const uint16_t* ids) {
  for (int i = 0; i < kTradeSideIds; ++i)
    if (ids[i] != 0 && t.SideHolds(side, ids[i])) return true;
  return false;
}

void appendf(char* out, size_t size, const char* text) {
  size_t used = std::strlen(out);
  if (used + 1 >= size) return;
  std::snprintf(out + used, size - used, "%s", text);
}

std::vector<Trade*> tradesOf(GenList<Trade>* list) {
  std::vector<Trade*> out;
  if (!list || list->start() != kListOk) return out;
  for (int i = 0, n = list->size(); i < n; ++i) {
    out.push_back(list->get());
    list->fwd();
  }
  return out;
}

void removeTrade(GenList<Trade>* list, Trade* t) {
  if (list->start() != kListOk) return;
  for (int i = 0, n = list->size(); i < n; ++i) {
    if (list->get() == t) {
      list->linkout();
      if (list->ownsItems()) delete t;
      return;
    }
    list->fwd();
  }
}

}  // namespace

// ---- the record ----------------------------------------------------------------------

Trade::Trade() : team_{0, 0}, ids_{{0, 0, 0}, {0, 0, 0}}, state_(0) {}

Trade::Trade(uint8_t team0, const uint16_t* ids0, uint8_t team1, const uint16_t* ids1, int32_t state) : Trade() {
  team_[0] = team0;
  team_[1] = team1;
  packIds(ids_[0], ids0);
  packIds(ids_[1], ids1);
  state_ = state;
}

void Trade::Encode(uint8_t out[kTradeBytes]) const {
  out[0] = team_[0];
  for (int i = 0; i < 3; ++i) put16(out + 1 + 2 * i, ids_[0][i]);
  out[7] = team_[1];
  for (int i = 0; i < 3; ++i) put16(out + 8 + 2 * i, ids_[1][i]);
  uint32_t s = (uint32_t)state_;
  for (int i = 0; i < 4; ++i) out[14 + i] = (uint8_t)(s >> (8 * i));
}

void Trade::Decode(const uint8_t in[kTradeBytes]) {
  team_[0] = in[0];
  for (int i = 0; i < 3; ++i) ids_[0][i] = get16(in + 1 + 2 * i);
  team_[1] = in[7];
  for (int i = 0; i < 3; ++i) ids_[1][i] = get16(in + 8 + 2 * i);
  uint32_t s = 0;
  for (int i = 0; i < 4; ++i) s |= (uint32_t)in[14 + i] << (8 * i);
  state_ = (int32_t)s;
}

int16_t Trade::Read(ReadBFile& file) {
  uint8_t b[kTradeBytes];
  if (!file.Read(b, kTradeBytes)) return 0;
  Decode(b);
  return 1;
}

void Trade::Write(WriteBFile& file) const {
  uint8_t b[kTradeBytes];
  Encode(b);
  file.Write(b, kTradeBytes);
}

int32_t Trade::Get(int side, int field) const {
  int s = side & 1;
  switch (field) {
    case kTradeTeam: return team_[s];
    case kTradePlayer1: case kTradePlayer2: case kTradePlayer3: return ids_[s][field - 1];
    case kTradeStateField: return state_;
    default: return side;
  }
}

void Trade::GetPlayers(uint16_t* ids0, uint16_t* ids1) const {
  for (int i = 0; i < kTradeSideIds; ++i) {
    if (ids0) ids0[i] = ids_[0][i];
    if (ids1) ids1[i] = ids_[1][i];
  }
}

bool Trade::SideHolds(int side, uint16_t id) const {
  if (id == 0) return false;
  for (uint16_t x : ids_[side & 1])
    if (x == id) return true;
  return false;
}

// ---- the file --------------------------------------------------------------------------

void TradeFileName(char* out, const char* folder, const char* leagueName) {
  makeFileName(out, folder, leagueName, ".trn");
}

TradeList::TradeList(const char* folder, const char* leagueName) : TradeList() {
  char path[520];
  TradeFileName(path, folder, leagueName);
  ReadBFile f;
  if (!f.Open(path)) return;
  if (ReadBlock(f) < 0) damaged_ = true;
}

int16_t TradeList::ReadBlock(ReadBFile& file) {
  if (file.Find("TRN:", 1) < 0) return 0;
  int32_t length = file.Size();
  uint8_t head[2];
  if (length < 2 || !file.Read(head, 2)) return -1;
  int32_t count = get16(head);
  // A count the block cannot hold is a damaged file: nothing of it is kept.
  if ((int64_t)count * kTradeBytes > (int64_t)length - 2) return -1;
  for (int32_t i = 0; i < count; ++i) {
    Trade* t = new Trade();
    if (!t->Read(file)) {
      delete t;
      ClearTradeList(this);
      return -1;
    }
    end();
    if (linkin(t) != kListOk) {
      delete t;
      ClearTradeList(this);
      return -1;
    }
  }
  return 1;
}

void WriteTradeBlock(GenList<Trade>* list, WriteBFile& file) {
  int16_t n = list ? list->size() : 0;
  file.OpenBlock("TRN:");
  uint8_t head[2];
  put16(head, (uint16_t)n);
  file.Write(head, 2);
  if (list && list->start() == kListOk) {
    for (int i = 0; i < n; ++i) {
      list->get()->Write(file);
      list->fwd();
    }
  }
  file.CloseBlock();
}

void SaveTradeList(GenList<Trade>* list, const char* folder, const char* leagueName) {
  char path[520];
  TradeFileName(path, folder, leagueName);
  std::string tmp = std::string(path, std::strlen(path) - 4) + ".xxt";
  {
    WriteBFile f;
    if (!f.Open(tmp.c_str())) return;
    WriteTradeBlock(list, f);
    f.Close();
  }
  if (!updateFile(tmp.c_str(), path)) platform::removeFile(tmp.c_str());
}

void DeleteTradeFile(const char* folder, const char* leagueName) {
  char path[520];
  TradeFileName(path, folder, leagueName);
  platform::removeFile(path);
}

// ---- list work -----------------------------------------------------------------------

void ClearTradeList(GenList<Trade>* list) {
  if (!list) return;
  list->start();
  while (list->size() > 0) {
    Trade* t = list->linkout();
    if (list->ownsItems()) delete t;
  }
}

GenList<Trade>* CopyTradeList(GenList<Trade>* list) {
  auto* copy = new TradeRefList();
  if (!list || list->start() != kListOk) return copy;
  for (int i = 0, n = list->size(); i < n; ++i) {
    copy->end();
    copy->linkin(list->get());
    list->fwd();
  }
  return copy;
}

int16_t SelectTrades(GenList<Trade>* list, GenList<Trade>* target, int32_t state, uint8_t team) {
  if (!list || list->start() != kListOk) return 0;
  int16_t count = 0;
  for (int i = 0, n = list->size(); i < n; ++i) {
    Trade* t = list->get();
    if (t->GetState() == state && (team == 0 || t->GetTeam(0) == team || t->GetTeam(1) == team)) {
      ++count;
      if (target) {
        target->end();
        target->linkin(t);
      }
    }
    list->fwd();
  }
  return count;
}

void AddTrade(GenList<Trade>* list, uint8_t team0, const uint16_t* ids0, uint8_t team1, const uint16_t* ids1,
              int32_t state) {
  if (!list) return;
  uint16_t a[kTradeSideIds], b[kTradeSideIds];
  packIds(a, ids0);
  packIds(b, ids1);
  bool same = false;
  for (Trade* t : tradesOf(list)) {
    uint8_t t0 = t->GetTeam(0), t1 = t->GetTeam(1);
    bool overlap = (team0 == t0 && holdsAny(*t, 0, a)) || (team1 == t0 && holdsAny(*t, 0, b)) ||
                   (team0 == t1 && holdsAny(*t, 1, a)) || (team1 == t1 && holdsAny(*t, 1, b));
    if (!overlap) continue;
    bool isSame = (team0 == t0 && team1 == t1 && sameIds(*t, 0, a) && sameIds(*t, 1, b)) ||
                  (team0 == t1 && team1 == t0 && sameIds(*t, 1, a) && sameIds(*t, 0, b));
    if (isSame) {
      if (state == kTradeProposed) return;
      if (state == kTradeWithdraw) {
        removeTrade(list, t);
        return;
      }
      t->SetState(state);
      same = true;
    } else if (state == kTradeAccepted) {
      // An accepted trade cancels the others that share its players.
      t->SetState(kTradeRejected);
    }
  }
  if (!same && state != kTradeWithdraw) {
    list->end();
    list->linkin(new Trade(team0, a, team1, b, state));
  }
}

void RejectProposedTrades(GenList<Trade>* list) {
  if (!list || list->start() != kListOk) return;
  for (int i = 0, n = list->size(); i < n; ++i) {
    if (list->get()->GetState() == kTradeProposed) list->get()->SetState(kTradeRejected);
    list->fwd();
  }
}

int16_t CancelTradesWithPlayer(GenList<Trade>* list, uint16_t id) {
  if (!list || id == 0) return 0;
  std::vector<Trade*> trades = tradesOf(list);
  int16_t changed = 0;
  for (Trade* t : trades) {
    if (t->GetState() == kTradeAccepted) continue;
    if (t->GetId(0, 0) == id) {
      removeTrade(list, t);
      changed = 1;
    } else if (t->GetId(1, 0) == id && t->GetState() != kTradeRejected) {
      t->SetState(kTradeRejected);
      changed = 1;
    }
  }
  return changed;
}

// ---- offers --------------------------------------------------------------------------

TradeOfferList::TradeOfferList() : offers_(new TradeOffer[kTradeOfferCapacity]) {}

TradeOfferList::~TradeOfferList() { delete[] offers_; }

void TradeOfferList::InitOffer(TradeOffer& offer, int32_t key) {
  offer.key = key;
  offer.players[0] = offer.players[1] = offer.players[2] = nullptr;
}

int16_t TradeOfferList::Add(const TradeOffer& offer) {
  if (count_ >= kTradeOfferCapacity) return 0;
  for (int32_t i = 0; i < count_; ++i) {
    const TradeOffer& o = offers_[i];
    if (o.key != offer.key) continue;
    bool holdsAll = true;
    for (RosPlayer* p : offer.players) {
      if (!p) continue;
      if (o.players[0] != p && o.players[1] != p && o.players[2] != p) holdsAll = false;
    }
    if (holdsAll) return 0;
  }
  offers_[count_++] = offer;
  return 1;
}

int16_t TradeOfferList::GetOffer(int n, TradeOffer* out) const {
  if (n < 0 || n >= count_ || !out) return 0;
  *out = offers_[n];
  return 1;
}

void TradeOfferList::Sort() {
  ArraySort(
      offers_, (int)count_, 0,
      [](void* a, void* b, int32_t) {
        auto* x = static_cast<TradeOffer*>(a);
        auto* y = static_cast<TradeOffer*>(b);
        return RosPlayer::SumOverall(x->players[0], x->players[1], x->players[2]) <
                       RosPlayer::SumOverall(y->players[0], y->players[1], y->players[2])
                   ? 1
                   : 0;
      },
      (int)sizeof(TradeOffer));
}

// ---- texts ---------------------------------------------------------------------------

const char* const TradeStateText[3] = {", Proposed", ", Accepted", ", Rejected"};

const char* PositionAbbreviation(int32_t code) {
  if (code == -1) return "Any";
  if (code < 0 || code >= 20) return "";
  return PositionLabel(code);
}

char* PlayerListText(char* out, size_t size, RosPlayer* const players[3]) {
  if (!out || size == 0) return out;
  out[0] = 0;
  bool any = false;
  for (int i = 0; i < 3; ++i) {
    RosPlayer* p = players[i];
    if (!p) continue;
    if (any) appendf(out, size, ", ");
    char piece[64];
    std::snprintf(piece, sizeof piece, " %s %s", PositionAbbreviation(p->GetPosition()), p->GetLastName());
    appendf(out, size, piece);
    any = true;
  }
  return out;
}

char* FormatTrade(char* out, size_t size, const char* team0Abbreviation, RosPlayer* const players0[3],
                  const char* team1Abbreviation, RosPlayer* const players1[3]) {
  if (!out || size == 0) return out;
  out[0] = 0;
  char piece[64];
  std::snprintf(piece, sizeof piece, "%s ", team0Abbreviation ? team0Abbreviation : "");
  appendf(out, size, piece);
  int last = -1;
  for (int i = 0; i < 3; ++i)
    if (players0[i]) last = i;
  for (int i = 0; i < 3; ++i) {
    RosPlayer* p = players0[i];
    if (!p) continue;
    std::snprintf(piece, sizeof piece, "%s %s", PositionAbbreviation(p->GetPosition()), p->GetLastName());
    appendf(out, size, piece);
    if (i < last) appendf(out, size, ",");
    appendf(out, size, " ");
  }
  std::snprintf(piece, sizeof piece, "for %s", team1Abbreviation ? team1Abbreviation : "");
  appendf(out, size, piece);
  char list[160];
  PlayerListText(list, sizeof list, players1);
  appendf(out, size, list);
  return out;
}

RosPlayer* FindListPlayer(GenList<RosPlayer>* players, uint16_t id) {
  if (!players || id == 0 || players->start() != kListOk) return nullptr;
  for (int i = 0, n = players->size(); i < n; ++i) {
    if (players->get()->GetId() == id) return players->get();
    players->fwd();
  }
  return nullptr;
}

char* TradeText(char* out, size_t size, const Trade& trade, GenList<RosPlayer>* players, TeamAbbreviationFn abbr,
                void* context, int withState) {
  RosPlayer* side[2][3];
  for (int s = 0; s < 2; ++s)
    for (int i = 0; i < 3; ++i) side[s][i] = FindListPlayer(players, trade.GetId(s, i));
  const char* a0 = abbr ? abbr(context, trade.GetTeam(0)) : "";
  const char* a1 = abbr ? abbr(context, trade.GetTeam(1)) : "";
  FormatTrade(out, size, a0, side[0], a1, side[1]);
  int32_t state = trade.GetState();
  if (withState && state >= 0 && state <= 2) appendf(out, size, TradeStateText[state]);
  return out;
}

GenList<RosPlayer>* TradePlayersList(GenList<Trade>* trades, PlayerRdWr& file) {
  auto* players = new (std::nothrow) GenList<RosPlayer>(0, 1);
  if (!players) FatalError("Trades", __LINE__, kTradeListMessage);
  if (!trades || trades->start() != kListOk) return players;
  for (int i = 0, n = trades->size(); i < n; ++i) {
    Trade* t = trades->get();
    for (int s = 0; s < 2; ++s)
      for (int k = 0; k < 3; ++k) {
        uint16_t id = t->GetId(s, k);
        if (id < PlayerRdWr::kFirstId || id >= (uint16_t)file.GetMaxId() || FindListPlayer(players, id)) continue;
        players->end();
        players->linkin(new RosPlayer(file, id));
      }
    trades->fwd();
  }
  return players;
}

void FreeTradePlayers(GenList<RosPlayer>* players) {
  if (!players) return;
  players->start();
  while (players->size() > 0) {
    RosPlayer* p = players->linkout();
    if (players->ownsItems()) delete p;
  }
}
