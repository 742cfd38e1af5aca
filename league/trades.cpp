/*
 * Keeps a league's list of trades and carries out the moves behind it, both swaps between two
 * teams and signings from the player pools. A trade is a fixed record that goes to and from one
 * counted block, and a save builds a temporary file before it replaces the real one. DoTrade is
 * the centre: it finds the players, may ask the second team for a verdict, moves the players and
 * then updates the list through AddTrade or CancelTradesWithPlayer. The computer's run holds saves
 * back and shares one trade list and a per-team budget with the DoTrade calls beneath it, so those
 * must be set up before the teams are walked and cleared afterwards.
 */
#include "trades.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "checkpoint.h"
#include "fatal.h"
#include "league.h"
#include "roster_management.h"
#include "io/files.h"
#include "paths.h"

namespace {

constexpr int kTradeListMessage = 2;

// Low byte first whatever the machine's own order, so the file reads the same everywhere.
void put16(uint8_t* p, uint16_t v) {
  p[0] = (uint8_t)(v & 0xFF);
  p[1] = (uint8_t)(v >> 8);
}
uint16_t get16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }

// Compares slot by slot, so order counts: {5, 7, 0} and {7, 5, 0} are not the same side. The
// caller passes packed ids, whose unused slots are 0.
bool sameIds(const Trade& t, int side, const uint16_t* ids) {
  for (int i = 0; i < kTradeSideIds; ++i)
    if (t.GetId(side, i) != ids[i]) return false;
  return true;
}

// A side's ids as the record keeps them: up to the first 0.
void packIds(uint16_t out[kTradeSideIds], const uint16_t* ids) {
  // Clearing first leaves no stale slot after the early stop: {5, 0, 7} is kept as {5, 0, 0}.
  for (int i = 0; i < kTradeSideIds; ++i) out[i] = 0;
  if (!ids) return;
  for (int i = 0; i < kTradeSideIds && ids[i] != 0; ++i) out[i] = ids[i];
}

// One shared player is enough; empty slots never count as shared.
bool holdsAny(const Trade& t, int side, const uint16_t* ids) {
  for (int i = 0; i < kTradeSideIds; ++i)
    if (ids[i] != 0 && t.SideHolds(side, ids[i])) return true;
  return false;
}

// Needs a terminated string in out already, since the write position is its length. Text that does
// not fit is cut, and the result stays terminated.
void appendf(char* out, size_t size, const char* text) {
  size_t used = std::strlen(out);
  // Only the terminator's byte is left, so nothing more can be added.
  if (used + 1 >= size) return;
  std::snprintf(out + used, size - used, "%s", text);
}

// Gives callers a vector of pointers to walk, so they can unlink trades from the list without
// upsetting their own loop.
std::vector<Trade*> tradesOf(GenList<Trade>* list) { return ElementsOf(list); }

// Finds the trade by address, not by contents. An owning list also deletes it, so the caller must
// not touch t afterwards. The list's current position moves during the search.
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

// Starts from the empty record, then packs both sides, so a null array simply leaves that side
// without players.
Trade::Trade(uint8_t team0, const uint16_t* ids0, uint8_t team1, const uint16_t* ids1, int32_t state) : Trade() {
  team_[0] = team0;
  team_[1] = team1;
  packIds(ids_[0], ids0);
  packIds(ids_[1], ids1);
  state_ = state;
}

// Layout: byte 0 is the first team, 1-6 its three ids, 7 the second team, 8-13 its ids, 14-17 the
// state. The third id of side 0, for example, sits at 1 + 2 * 2 = 5, in bytes 5 and 6.
void Trade::Encode(uint8_t out[kTradeBytes]) const {
  out[0] = team_[0];
  for (int i = 0; i < 3; ++i) put16(out + 1 + 2 * i, ids_[0][i]);
  out[7] = team_[1];
  for (int i = 0; i < 3; ++i) put16(out + 8 + 2 * i, ids_[1][i]);
  // Shifting the unsigned value keeps all 32 bits as they are, also for a negative state.
  uint32_t s = (uint32_t)state_;
  for (int i = 0; i < 4; ++i) out[14 + i] = (uint8_t)(s >> (8 * i));
}

// The mirror of Encode; the offsets of the two must change together. Ids and state are taken as
// they stand, with no packing and no range check.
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
  // Decoding waits for the whole record, so a short read leaves the trade as it was.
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
  // Only the lowest bit picks the side, so 2 reads as side 0; the default case below still gives
  // back the side exactly as passed.
  int s = side & 1;
  switch (field) {
    case kTradeTeam: return team_[s];
    case kTradePlayer1: case kTradePlayer2: case kTradePlayer3: return ids_[s][field - 1];
    case kTradeStateField: return state_;
    default: return side;
  }
}

// Either array may be null when the caller wants one side only; one that is given needs room for
// three ids.
void Trade::GetPlayers(uint16_t* ids0, uint16_t* ids1) const {
  for (int i = 0; i < kTradeSideIds; ++i) {
    if (ids0) ids0[i] = ids_[0][i];
    if (ids1) ids1[i] = ids_[1][i];
  }
}

bool Trade::SideHolds(int side, uint16_t id) const {
  // Unused slots hold 0, so without this test an empty id would be found in every side that is not
  // full.
  if (id == 0) return false;
  for (uint16_t x : ids_[side & 1])
    if (x == id) return true;
  return false;
}

// ---- the file --------------------------------------------------------------------------

void TradeFileName(char* out, const char* folder, const char* leagueName) {
  // The buffer's size is not passed on, so the caller must bring one long enough for folder, name
  // and extension.
  makeFileName(out, folder, leagueName, ".trn");
}

TradeList::TradeList(const char* folder, const char* leagueName) : TradeList() {
  char path[520];
  TradeFileName(path, folder, leagueName);
  ReadBFile f;
  if (!f.Open(path)) {
    // Tells a league that has no trade file yet, which is a plain empty list, from a file that
    // exists but will not open. Treating the second as empty would let the next save replace it.
    if (platform::fileExists(path)) {
      damaged_ = true;
      refusal_ = "the file is there but cannot be opened";
    }
    return;
  }
  // Every save writes the block, an empty list's too.
  const int16_t read = ReadBlock(f);
  if (read <= 0) {
    damaged_ = true;
    refusal_ = read == 0 ? "the file holds no whole \"TRN:\" block" : "the count of trades is not the \"TRN:\" block's";
  }
}

int16_t TradeList::ReadBlock(ReadBFile& file) {
  // Leaves the list untouched when there is no block. The length taken next is the found block's,
  // and the count must agree with it.
  if (file.Find("TRN:", 1) < 0) return 0;
  int32_t length = file.Size();
  uint8_t head[2];
  if (length < 2 || !file.Read(head, 2)) return -1;
  int32_t count = get16(head);
  // A count the block cannot hold, or one that leaves part of it unread,
  // is a damaged file: nothing of it is kept.
  if ((int64_t)count * kTradeBytes != (int64_t)length - 2) return -1;
  for (int32_t i = 0; i < count; ++i) {
    // The trade belongs to this function until linkin succeeds, so both failure paths delete it
    // themselves and then empty the list of those already linked.
    Trade* t = new Trade();
    if (!t->Read(file)) {
      delete t;
      ClearTradeList(this);
      return -1;
    }
    // Moving to the end before each linkin keeps the trades in file order.
    end();
    if (linkin(t) != kListOk) {
      delete t;
      ClearTradeList(this);
      return -1;
    }
  }
  return 1;
}

// The count goes out ahead of the records and must match them, because ReadBlock refuses any
// difference. A null or empty list gives a block of just the two count bytes.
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
  // Drops the four characters of ".trn", so "a.trn" is first written as "a.xxt" in the same
  // folder.
  std::string tmp = std::string(path, std::strlen(path) - 4) + ".xxt";
  bool whole;
  {
    // The inner scope ends the stream's life before the file is put in place or removed.
    WriteBFile f;
    if (!f.Open(tmp.c_str())) return;
    WriteTradeBlock(list, f);
    whole = f.Close() != 0;
  }
  // When the close reports failure, updateFile is not reached and the existing trade file is left
  // alone. Either failure removes the temporary file.
  if (!whole || !updateFile(tmp.c_str(), path)) platform::removeFile(tmp.c_str());
}

void DeleteTradeFile(const char* folder, const char* leagueName) {
  char path[520];
  TradeFileName(path, folder, leagueName);
  platform::removeFile(path);
}

// ---- list work -----------------------------------------------------------------------

void ClearTradeList(GenList<Trade>* list) {
  // Empties the list but does not delete the list object. Trades are deleted only when the list
  // owns them, so a reference list can be cleared without harm to its source.
  if (!list) return;
  list->start();
  while (list->size() > 0) {
    Trade* t = list->linkout();
    if (list->ownsItems()) delete t;
  }
}

// Gives a new list even for a null or empty source, so the caller always has one to delete. It
// points at the source's own trades and must not be used after they are freed.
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

// The target receives the same Trade objects, not copies, so it should be a list that does not own
// its items, such as TradeRefList. It must also be a different list, as linking moves its
// position.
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

// Compares the new trade with each recorded one, both ways round: team 3 giving 10 for team 5's 20
// is the same trade as team 5 giving 20 for 10. Trades that share no player with it under the same
// team are left alone.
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
    // Sameness needs both teams and all ids slot by slot; sharing a single player only makes an
    // overlap.
    bool isSame = (team0 == t0 && team1 == t1 && sameIds(*t, 0, a) && sameIds(*t, 1, b)) ||
                  (team0 == t1 && team1 == t0 && sameIds(*t, 1, a) && sameIds(*t, 0, b));
    if (isSame) {
      // Proposing a recorded trade again changes nothing, so one already rejected stays rejected.
      if (state == kTradeProposed) return;
      if (state == kTradeWithdraw) {
        // An owning list frees t here, so the function must return without reading it again.
        removeTrade(list, t);
        return;
      }
      // The loop goes on after the match, because an accepted trade still has to reject the other
      // overlapping ones further down.
      t->SetState(state);
      same = true;
    } else if (state == kTradeAccepted) {
      // An accepted trade cancels the others that share its players.
      t->SetState(kTradeRejected);
    }
  }
  // A withdrawal that matched nothing must not be stored: it is a request, not a state.
  if (!same && state != kTradeWithdraw) {
    list->end();
    list->linkin(new Trade(team0, a, team1, b, state));
  }
}

// Accepted trades keep their state; only open proposals are closed.
void RejectProposedTrades(GenList<Trade>* list) {
  if (!list || list->start() != kListOk) return;
  for (int i = 0, n = list->size(); i < n; ++i) {
    if (list->get()->GetState() == kTradeProposed) list->get()->SetState(kTradeRejected);
    list->fwd();
  }
}

int16_t CancelTradesWithPlayer(GenList<Trade>* list, uint16_t id) {
  if (!list || id == 0) return 0;
  // The pointers are collected first, since removeTrade unlinks and may delete while this loop is
  // running.
  std::vector<Trade*> trades = tradesOf(list);
  int16_t changed = 0;
  for (Trade* t : trades) {
    // Accepted trades stay as a record of what was done.
    if (t->GetState() == kTradeAccepted) continue;
    // Only the first id of each side is looked at. On side 0 the trade goes whatever its remaining
    // state; on side 1 it stays in the list as rejected, and one already rejected does not count
    // as a change.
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

// Frees the offers only; the players they point to belong to others.
TradeOfferList::~TradeOfferList() { delete[] offers_; }

void TradeOfferList::InitOffer(TradeOffer& offer, int32_t key) {
  offer.key = key;
  offer.players[0] = offer.players[1] = offer.players[2] = nullptr;
}

// An offer is refused when its players are a subset of an earlier one's with the same key: after
// {A, B}, {A} adds nothing. The other way round, {A, B} after {A} is appended.
int16_t TradeOfferList::Add(const TradeOffer& offer) {
  if (count_ >= kTradeOfferCapacity) return 0;
  for (int32_t i = 0; i < count_; ++i) {
    const TradeOffer& o = offers_[i];
    if (o.key != offer.key) continue;
    bool holdsAll = true;
    for (RosPlayer* p : offer.players) {
      // Empty slots ask for nothing, so an offer without players is held by any offer of its key.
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
  // The comparison answers 1 when the first offer's sum is below the second's, which asks for the
  // two to be exchanged and so puts the highest sum first.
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
  // Keeps codes outside 0-19 away from PositionLabel.
  if (code < 0 || code >= 20) return "";
  return PositionLabel(code);
}

// Each piece starts with its own space, which follows the separator's: two players read " QB One,
// DB Two". Null entries are skipped without a separator. A piece is cut at 63 characters.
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
  // The last filled slot is found first so that no comma follows it. With slots 0 and 2 filled,
  // last is 2, and the text runs "AAA QB One, DB Two for BBB" before the other side's list.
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
  // The second side is built apart and holds at most 159 characters, even when out has more room.
  char list[160];
  PlayerListText(list, sizeof list, players1);
  appendf(out, size, list);
  return out;
}

// The player stays the list's. The search moves the list's current position, so a caller that then
// links must set the position again.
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
  // An id that is not in the list gives null, and the text simply passes over that player.
  for (int s = 0; s < 2; ++s)
    for (int i = 0; i < 3; ++i) side[s][i] = FindListPlayer(players, trade.GetId(s, i));
  const char* a0 = abbr ? abbr(context, trade.GetTeam(0)) : "";
  const char* a1 = abbr ? abbr(context, trade.GetTeam(1)) : "";
  FormatTrade(out, size, a0, side[0], a1, side[1]);
  int32_t state = trade.GetState();
  // The range test guards the three-entry table; other states add no text.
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
        // Three cases are skipped: ids below the file's first, which covers empty slots, ids at or
        // past its maximum, and players already in the list because another trade names them too.
        if (id < PlayerRdWr::kFirstId || id >= (uint16_t)file.GetMaxId() || FindListPlayer(players, id)) continue;
        players->end();
        players->linkin(new RosPlayer(file, id));
      }
    trades->fwd();
  }
  return players;
}

// Deletes the players an owning list holds, but leaves the list object itself to the caller.
void FreeTradePlayers(GenList<RosPlayer>* players) {
  if (!players) return;
  players->start();
  while (players->size() > 0) {
    RosPlayer* p = players->linkout();
    if (players->ownsItems()) delete p;
  }
}

// ---- the league's transactions ------------------------------------------------------

namespace {

Roster* RosterOf(League& league, Team* team) { return team ? league.LoadRoster(team) : nullptr; }

// The section whose pool list a player belongs to.
int PoolSection(const RosPlayer* p) { return SectionForPosition(p->GetPositionGroup()); }

void UnlinkPlayer(GenList<RosPlayer>* list, RosPlayer* p) {
  if (list && p) UnlinkFromList(list, p);
}

}  // namespace

GenList<Trade>* League::LoadTrades() {
  // A damaged list is never worked on: the next save would write it as less.
  auto* list = new TradeList(path_, fileName_);
  // The message is put together before the list is deleted, as the refusal text is asked from it.
  if (list->WasDamaged()) {
    char path[600], detail[800];
    TradeFileName(path, path_, fileName_);
    std::snprintf(detail, sizeof detail, "%s: %s", path, list->Refusal());
    delete list;
    FatalErrorDetail(detail);
    FatalError("League", __LINE__, kTradeFileDamaged);
  }
  return list;
}

// Side 0 gives ids0 and side 1 gives ids1. When one side is a pool (team0 below 1, or team1 equal
// to 0) this is a signing that uses only the first id of each side; otherwise it is a trade of up
// to three pairs. The result is the mode, or the verdict when a proposal was judged at once.
int32_t League::DoTrade(int16_t team0, const uint16_t ids0[3], int16_t team1, const uint16_t ids1[3], int32_t mode) {
  // Releases the rosters make while players move go to this league.
  LeagueWorkScope scope(this);
  LeagueCheckpoint checkpoint(*this);
  static const uint16_t none[3] = {0, 0, 0};
  if (!ids0) ids0 = none;
  if (!ids1) ids1 = none;
  if (team0 < 1 || team1 == 0) {
    // Remembers whether the free agents were in memory already, so that only a pool fetched here
    // is freed at the end.
    const bool wasLoaded = d_->freeAgents != nullptr;
    FreeAgentPool* agents = static_cast<FreeAgentPool*>(GetPlayerPool(1, 0));
    Team* team = nullptr;
    RosPlayer* outgoing = nullptr;
    RosPlayer* incoming = nullptr;
    PlayerPool* source = nullptr;
    uint16_t released = 0;
    bool recorded = false;
    // A list the league already holds is shared and left for its holder to save; otherwise one is
    // loaded, saved if changed and deleted here.
    GenList<Trade>* kept = d_->trades;
    GenList<Trade>* list = kept ? kept : LoadTrades();
    if (team0 < 1) {
      team = GetTeam(team1);
      Roster* r = RosterOf(*this, team);
      released = ids1[0];
      if (r && ids1[0]) outgoing = r->GetPlayer(ids1[0]);
      // A negative team0 takes the newcomer from the other pool, 0 from the free agents.
      if (team0 < 0 && ids0[0]) {
        source = GetPlayerPool(0, 0);
        incoming = source ? source->Find(ids0[0]) : nullptr;
      } else if (team0 == 0 && ids0[0] && agents) {
        source = agents;
        incoming = agents->Find(ids0[0]);
      }
    } else {
      team = GetTeam(team0);
      Roster* r = RosterOf(*this, team);
      released = ids0[0];
      if (r && ids0[0]) outgoing = r->GetPlayer(ids0[0]);
      if (agents && ids1[0]) {
        source = agents;
        incoming = agents->Find(ids1[0]);
      }
      if (d_->stage > 6) {
        AddTrade(list, (uint8_t)team0, ids0, (uint8_t)team1, ids1, mode);
        // Forces the save below even when no older trade is cancelled.
        recorded = true;
      }
    }
    // A player leaves his pool only for a roster that takes him: one
    // taken out with no roster to go to would be in no file at all.
    const bool moves = team && team->GetRoster() && (incoming || outgoing);
    bool agentsChanged = false, collegeChanged = false;
    if (moves) {
      if (incoming) {
        // He leaves the pool before the roster takes him, so he is not held by both.
        source->Remove(incoming);
        (source == agents ? agentsChanged : collegeChanged) = true;
        int s = PoolSection(incoming);
        if (source == agents && s < kPoolPositionLists) UnlinkPlayer(positionLists_[s], incoming);
      }
      // What comes back is the player who lost his place, now without a roster; he is offered to
      // the free agents.
      RosPlayer* gone = team->PlacePlayer(incoming, outgoing);
      if (gone) {
        if (gone->GetInjuryTime() != 0) {
          gone->ClearInjury(1);
          // Written back so the player file also shows the cleared injury.
          if (d_->playerFile && d_->playerFile->IsOpen()) gone->WriteBack(*d_->playerFile);
        }
        int16_t before = agents ? agents->size() : 0;
        // An unchanged size is read as a refusal by the pool.
        if (agents && agents->Add(gone) != before) {
          agentsChanged = true;
          int s = PoolSection(gone);
          if (team0 >= 0 && s < kPoolPositionLists && positionLists_[s]) {
            positionLists_[s]->end();
            // He is linked at the end and the list sorted again, which keeps it in rating order
            // for the next signing.
            if (positionLists_[s]->linkin(gone) == kListOk) SortPlayersByRating(positionLists_[s]);
          }
        } else {
          // No pool to take him (none, or full): he stays in the player
          // file only.
          if (d_->playerFile && d_->playerFile->IsOpen()) gone->WriteBack(*d_->playerFile);
          // Nothing holds him any more; his data was written to the player file just before, if
          // that is open.
          delete gone;
        }
      }
      // The roster and the pools he came from and went to are written
      // together, or (saves held back by the work that runs this) none.
      Save();
      if (d_->saveEnabled) {
        if (collegeChanged && d_->collegePool) d_->collegePool->Save(path_, fileName_);
        if (agentsChanged) agents->Save(path_, fileName_);
      }
    }
    // A pool changed while saves are held back stays for the work's own
    // save: freed, the roster would be written with him and the pool
    // without the change.
    if (!wasLoaded && !(agents && agents->IsChanged())) FreePlayerPool(1);
    // The trades of the player who left the roster are the ones to cancel:
    // in a signing by team 1 that is his side's id, not the pool player's.
    bool changed = CancelTradesWithPlayer(list, released) != 0;
    if ((changed || recorded) && !kept) SaveTradeList(list, path_, fileName_);
    if (!kept) delete list;
    return mode;
  }

  GenList<Trade>* kept = d_->trades;
  GenList<Trade>* list = kept ? kept : LoadTrades();
  Team* t0 = GetTeam(team0);
  Team* t1 = GetTeam(team1);
  RosPlayer* p0[3] = {nullptr, nullptr, nullptr};
  RosPlayer* p1[3] = {nullptr, nullptr, nullptr};
  // A withdrawal (3) moves nobody and needs no verdict, so its players are not looked up.
  if (mode >= 0 && mode <= 2 && t0 && t1) {
    Roster* r0 = RosterOf(*this, t0);
    Roster* r1 = RosterOf(*this, t1);
    for (int k = 0; k < 3; ++k) {
      if (r0 && ids0[k]) p0[k] = r0->GetPlayer(ids0[k]);
      if (r1 && ids1[k]) p1[k] = r1->GetPlayer(ids1[k]);
    }
  }
  int32_t result = mode;
  bool judged = false;
  if (mode == kTradeProposed && t1 && t1->GetRoster()) {
    // The second team answers the proposal. A verdict runs DoTrade again with that state as the
    // mode, which cannot be judged a second time; any other answer leaves the trade recorded as
    // proposed.
    int32_t judgement = t1->JudgeTrade(p0, p1);
    if (judgement == kTradeAccepted || judgement == kTradeRejected) {
      GenList<Trade>* saved = d_->trades;
      // The nested call then works on this same list instead of loading another from the file.
      d_->trades = list;
      result = DoTrade(team0, ids0, team1, ids1, judgement);
      // Must come before the list is deleted below, or the league would keep a pointer to freed
      // memory.
      d_->trades = saved;
      judged = true;
    }
  } else if (mode == kTradeAccepted && t0 && t1 && t0->GetRoster() && t1->GetRoster()) {
    // Entries are exchanged pair by pair: with {10, 11, 0} for {20, 0, 0}, 10 and 20 change
    // places, then 11 moves over with nobody in return, and the third entry is skipped.
    for (int k = 0; k < 3; ++k) {
      if (!p0[k] && !p1[k]) continue;
      t0->PlacePlayer(p1[k], p0[k]);
      t1->PlacePlayer(p0[k], p1[k]);
      Save();
    }
  }
  if (!judged) {
    AddTrade(list, (uint8_t)team0, ids0, (uint8_t)team1, ids1, mode);
    if (d_->saveEnabled) SaveTradeList(list, path_, fileName_);
  } else if (!kept && d_->saveEnabled) {
    SaveTradeList(list, path_, fileName_);
  }
  if (!kept) delete list;
  return result;
}

// Moves nothing; it only answers with a code. Modes other than 1 and 2 come straight back, and a
// missing team or roster gives 0.
int32_t League::CheckTrade(int16_t team0, const uint16_t ids0[3], int16_t team1, const uint16_t ids1[3],
                           int32_t mode) {
  Team* t0 = GetTeam(team0);
  Team* t1 = GetTeam(team1);
  if (!t0 || !t1) return 0;
  Roster* r0 = RosterOf(*this, t0);
  Roster* r1 = RosterOf(*this, t1);
  if (!r0 || !r1) return 0;
  auto reserveOrInactive = [](RosPlayer* p) {
    return p && (p->GetRosterStatus() == kSectionReserves || p->GetRosterStatus() == kSectionInactive);
  };
  auto sameGroup = [](RosPlayer* a, RosPlayer* b) { return a->GetPositionGroup() == b->GetPositionGroup(); };
  int32_t result = mode;
  if (mode == 1) {
    if (t1->GetRosterLocked()) return 0;
    for (int k = 0; k < 3; ++k) {
      if (!ids0[k] || !ids1[k]) continue;
      RosPlayer* a = r0->GetPlayer(ids0[k]);
      RosPlayer* b = r1->GetPlayer(ids1[k]);
      if (!a || !b) return 0;
      // Any of these is enough for 0: the two play in the same group, the outgoing player is on
      // reserves or inactive, or the first roster has an open slot for the newcomer. Otherwise the
      // answer stays 1.
      if (sameGroup(a, b) || reserveOrInactive(a) || r0->FindOpenSlot(b)) result = 0;
    }
    return result;
  }
  if (mode != 2) return result;
  for (int k = 0; k < 3; ++k) {
    if (ids0[k] && ids1[k]) {
      RosPlayer* a = r0->GetPlayer(ids0[k]);
      RosPlayer* b = r1->GetPlayer(ids1[k]);
      if (!a || !b) return 0;
      if (sameGroup(a, b)) {
        result = 0;
        continue;
      }
      bool aAway = reserveOrInactive(r0->GetPlayer(ids0[k]));
      if (t0->GetRosterLocked() && !aAway && !r0->FindOpenSlot(b)) continue;
      bool bAway = reserveOrInactive(r1->GetPlayer(ids1[k]));
      // 0 when the second team can fit the newcomer, through an open slot or because its own man
      // is not active; else 1.
      result = (bAway || r1->FindOpenSlot(a)) ? 0 : 1;
    } else if (ids0[k]) {
      // A one-sided entry ends the check, with the receiving roster asked about the ids from entry
      // k on: 3 when the second team cannot take them, 4 when a locked first team cannot.
      return r1->CanTakePlayers(ids0, k, r0) ? result : 3;
    } else if (ids1[k]) {
      return t0->GetRosterLocked() && !r0->CanTakePlayers(ids1, k, r1) ? 4 : result;
    }
  }
  return result;
}

// Runs signings for each team first, then trades in the first half of the season, all in memory,
// and writes the results at the end.
void League::RunComputerTransactions(void (*progress)(const char* city)) {
  LeagueWorkScope scope(this);
  LeagueCheckpoint checkpoint(*this);
  // Fetched ahead so that each signing finds the free agents loaded and does not free them.
  GetPlayerPool(1, 1);
  // Holds back the saves of all the calls below until it is set again near the end.
  d_->saveEnabled = 0;
  GenList<Team> order(0, 0);
  GetTeams(&order);
  SortTeams(&order, 1);
  Schedule* schedule = d_->schedule;
  int32_t regular = schedule ? schedule->GetInfo(3, 0) : 0;
  int32_t week = schedule ? schedule->FindCurrentWeek() : -1;
  // Weeks still to play, never below 0: 16 weeks at week 10 leave 6, at week 18 they give 0.
  // Without a schedule this is 0 - (-1) = 1.
  int32_t left = regular - week;
  Roster::SetInjuredReserveThreshold(left < 0 ? 0 : left);

  const std::vector<Team*> teams = TeamsOf(order);
  // Walks the sorted teams from last to first, as the trade round below does.
  for (auto it = teams.rbegin(); it != teams.rend(); ++it) {
    Team* team = *it;
    if (progress) progress(team->GetCity());
    if (!LoadRoster(team)) continue;
    team->UpdateRoster(0, 2);
    // Each signing fills a need for good.
    SignFromPool(team, 2, kRosterSlots, false);
  }
  FreePoolPositionLists();

  // With 16 weeks, the old trades are cleared up to and including week 8, but new ones are made
  // only before week 8.
  if (schedule && week <= regular / 2) {
    // Handing the list to the league makes every DoTrade below share it, rather than load and save
    // the file each time.
    d_->trades = LoadTrades();
    ClearTradeList(d_->trades);
    if (week < regular / 2 && GetNoRetirement() == 0) {
      d_->tradeBudget = new uint8_t[kTeamDataPool];
      // One byte for each team, indexed by id - 1: every team starts with one trade to spend in
      // this run.
      std::memset(d_->tradeBudget, 1, kTeamDataPool);
      for (auto it = teams.rbegin(); it != teams.rend(); ++it) {
        Team* team = *it;
        if (progress) progress(team->GetCity());
        if (LoadRoster(team) && d_->tradeBudget[team->GetId() - 1] != 0) team->UpdateRoster(0, 1);
      }
      delete[] d_->tradeBudget;
      // A null budget makes OfferComputerTrades return at once, so it offers nothing outside this
      // round.
      d_->tradeBudget = nullptr;
    }
    SaveTradeList(d_->trades, path_, fileName_);
    delete d_->trades;
    // Later calls must load the trades from the file again rather than use the deleted list.
    d_->trades = nullptr;
  }
  // Saves must be on again before Save, and the rosters and pool are released only once both are
  // written.
  d_->saveEnabled = 1;
  Save();
  if (d_->freeAgents) d_->freeAgents->Save(path_, fileName_);
  FreePlayerPool(1);
  ReleaseAllRosters();
}

// For each wanted section, offers the players one at a time to the other teams until one takes him
// or the team's budget is spent. Returns the number of accepted trades.
int32_t League::OfferComputerTrades(uint16_t teamId, RosPlayer* const offered[4], const int32_t sections[2]) {
  uint8_t* budget = d_->tradeBudget;
  Team* self = GetTeam(teamId);
  if (!budget || !self || teamId < 1) return 0;
  int32_t made = 0;
  bool used[4] = {};
  std::vector<Team*> others = TeamsOf(teams_);
  std::erase(others, self);
  for (int w = 0; w < 2; ++w) {
    if (sections[w] < 0) continue;
    for (int k = 0; k < 4; ++k) {
      if (budget[teamId - 1] == 0) return made;
      RosPlayer* p = offered[k];
      if (!p || used[k]) continue;
      for (Team* t : others) {
        if (budget[teamId - 1] == 0) return made;
        if (budget[t->GetId() - 1] == 0) continue;
        if (!LoadRoster(t)) continue;
        RosPlayer* q = nullptr;
        const int32_t want[3] = {sections[w], -1, -1};
        RosPlayer* const wanted[3] = {p, nullptr, nullptr};
        // The other team names the player it would give from the wanted section; without one, the
        // next team is tried.
        if (!t->FindTradeTarget(&q, want, wanted) || !q) continue;
        uint16_t pid[3] = {p->GetId(), 0, 0};
        uint16_t qid[3] = {q->GetId(), 0, 0};
        // DoTrade asks the team on side 1 for the verdict. A locked team is put there to answer
        // for itself; otherwise it stands as the proposer and this team answers.
        int32_t answer = t->GetRosterLocked() ? DoTrade((int16_t)teamId, pid, (int16_t)t->GetId(), qid, 0)
                                              : DoTrade((int16_t)t->GetId(), qid, (int16_t)teamId, pid, 0);
        if (answer == kTradeRejected) continue;
        if (answer == kTradeAccepted) {
          --budget[t->GetId() - 1];
          --budget[teamId - 1];
          ++made;
        }
        // Also reached when the proposal stays open: he is not offered again, in this section or
        // the next, but it does not count as made.
        used[k] = true;
        break;
      }
    }
  }
  return made;
}
