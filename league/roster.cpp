/*
 * Keeps a team's 63 slots, each with a player id, a uniform number and a player object, and moves,
 * sorts, numbers and trains the players in them. A slot's index fixes its section: nine depth
 * chart sections by position group, then reserves, inactive and injured reserve. CreatePools comes
 * before the first Roster; ReadBlock then fills the ids and LoadPlayers the objects, with
 * placeholders of id 0 in empty slots. SwapSlots refuses an exchange that would put a player in
 * another group's depth section. Sorting uses file-wide state, so one sort runs at a time.
 */
#include "roster.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "blocks.h"
#include "fatal.h"
#include "io/ciphers.h"
#include "io/files.h"
#include "paths.h"
#include "playerpool.h"

static_assert(kRosterBlockMultiplier % 2 == 1, "an odd multiplier changes every stored byte with the team id");

namespace {

constexpr int kOtherLeagueMessage = 14;
// Section s runs from entry s up to, but not including, entry s + 1, so the last entry is just an
// end. Section 3, the offensive line, is slots 10 to 15.
constexpr int kSectionFirst[kRosterSections + 1] = {0, 2, 5, 10, 16, 20, 25, 32, 33, 34, 46, 53, 63};
// This order must agree with SectionForPosition: CheckDepthChart reads the table, while AllowedIn
// asks the function.
constexpr int32_t kSectionGroups[9] = {kPosQB, kGroupRB, kGroupREC, kGroupOL, kGroupDL, kPosLB, kGroupDB, kPosK, kPosP};
// Building counts (depth, reserve) by position code.
constexpr int kBuildCounts[15][2] = {{2, 1}, {2, 0}, {1, 2}, {2, 0}, {3, 2}, {2, 0}, {3, 0}, {1, 2},
                                     {4, 0}, {0, 2}, {5, 3}, {4, 0}, {3, 0}, {1, 0}, {1, 0}};
// Position order of the sorts and the offence and defence units.
constexpr int32_t kPositionOrder[15] = {kPosQB, kPosHB, kPosFB, kPosWR, kPosTE, kPosC, kPosG, kPosT,
                                        kPosK,  kPosP,  kPosDE, kPosDT, kPosLB, kPosS,  kPosCB};
constexpr int32_t kOffence[10] = {kPosQB, kPosHB, kPosFB, kPosWR, kPosTE, kPosC, kPosG, kPosT, kPosK, kPosP};
constexpr int32_t kDefence[5] = {kPosDE, kPosDT, kPosLB, kPosS, kPosCB};

// The handle pool belongs to the caller of CreatePools; the record pool is made and deleted here.
PoolAlloc* handles = nullptr;
PoolAlloc* records = nullptr;
// Shared by all rosters: SetSortWeights fills it, the constructor that reads a file zeroes it, and
// sort keys 9 and 11 use it.
uint8_t sortWeights[kWeightTableSize];

bool InSection(int slot, int section) { return slot >= kSectionFirst[section] && slot < kSectionFirst[section + 1]; }

// With players loaded an empty slot holds an object of id 0, so that counts as no player just as a
// null pointer does.
bool IsPlaceholder(const RosPlayer* p) { return !p || p->GetId() == 0; }

// A player may stand in a section when he has no group, the section is not
// part of the depth chart, or it is his group's.
bool AllowedIn(const RosPlayer* p, int section) {
  if (!p || p->GetPositionGroup() == -1) return true;
  if (section >= kSectionReserves) return true;
  return SectionForPosition(p->GetPositionGroup()) == section;
}

// A null list is accepted, so the collecting methods can be called for their count alone.
void Link(GenList<RosPlayer>* list, RosPlayer* p) {
  if (!list) return;
  list->end();
  list->linkin(p);
}

int PositionRank(int32_t position) {
  for (int i = 0; i < 15; ++i)
    if (kPositionOrder[i] == position) return i;
  // A position not in the table ranks after the fifteen that are.
  return 15;
}

// Uniform number ranges by group: {lo1, hi1, lo2, hi2}.
void NumberRanges(int32_t group, int r[4]) {
  // A group with one range has it written twice. CheckNumber can then test two ranges for every
  // group, and PickNumber can run from r[0] to r[3].
  switch (group) {
    case kPosQB: case kPosK: case kPosP: r[0] = 1; r[1] = 19; r[2] = 1; r[3] = 19; break;
    case kGroupRB: case kGroupDB: r[0] = 20; r[1] = 49; r[2] = 20; r[3] = 49; break;
    case kGroupREC: r[0] = 80; r[1] = 89; r[2] = 80; r[3] = 89; break;
    case kGroupOL: r[0] = 50; r[1] = 69; r[2] = 50; r[3] = 69; break;
    case kPosLB: r[0] = 50; r[1] = 59; r[2] = 70; r[3] = 79; break;
    case kGroupDL: r[0] = 60; r[1] = 79; r[2] = 90; r[3] = 99; break;
    default: r[0] = 0; r[1] = 99; r[2] = 0; r[3] = 99; break;
  }
}

// ---- sorting ------------------------------------------------------------------

Roster* sortRoster = nullptr;

// A result of 1 asks for an exchange, so Desc puts the larger value first: Desc(3, 7) is 1.
int Desc(int32_t a, int32_t b) { return a < b ? 1 : a > b ? -1 : 0; }
int Asc(int32_t a, int32_t b) { return a > b ? 1 : a < b ? -1 : 0; }

int OnInjuredReserve(const RosPlayer* p) {
  // Goes by the slot, not by the status stored in the player, which CollectHealthyByPosition sets
  // to a team id. A player who is not on this roster has slot -1 and gives 0.
  int slot = sortRoster->SlotOf(p);
  return slot >= kFirstInjuredSlot ? 1 : 0;
}

// Order of a before b: 1 when they are to be exchanged, -1 when in order,
// 0 when equal under the key.
int Order(RosPlayer* a, RosPlayer* b, int key) {
  bool pa = IsPlaceholder(a), pb = IsPlaceholder(b);
  switch (key) {
    case 0: {
      int c = Asc(a->GetRosterStatus(), b->GetRosterStatus());
      if (c) return c;
      // Among equal statuses, real players come before placeholders.
      if (pa != pb) return pa ? 1 : -1;
      return Order(a, b, 10);
    }
    case 1:
      if (pa != pb) return pa ? 1 : -1;
      {
        int c = std::strcmp(a->GetLastName(), b->GetLastName());
        return c > 0 ? 1 : c < 0 ? -1 : 0;
      }
    case 2:
      if (pa != pb) return pa ? 1 : -1;
      // Numbers are kept in the slots, not in the players, so they are looked up by id.
      return Asc(sortRoster->GetNumber(a->GetId()), sortRoster->GetNumber(b->GetId()));
    case 3: {
      int c = Desc(a->GetPositionGroup(), b->GetPositionGroup());
      return c ? c : Order(a, b, 4);
    }
    case 4:
      if (pa != pb) return pa ? 1 : -1;
      return Desc(a->GetOverall(nullptr), b->GetOverall(nullptr));
    case 5: {
      int c = Desc(a->GetInjuryTime(), b->GetInjuryTime());
      return c ? c : Order(a, b, 6);
    }
    case 6: {
      // The score is in whole numbers, larger first: injury time 20 with endurance 50 gives 320 /
      // 50 + 1 = 7, or 15 on injured reserve. Endurance 0 is divided as 1. KeyValues repeats this
      // formula, so the two must change together.
      auto value = [](RosPlayer* p) {
        int e = p->GetRating(kEndurance);
        return p->GetInjuryTime() * 16 / (e ? e : 1) + 1 + (OnInjuredReserve(p) ? 8 : 0);
      };
      return Desc(value(a), value(b));
    }
    case 7:
      return Desc(a->GetOverall(sortRoster->GetRatingWeights()), b->GetOverall(sortRoster->GetRatingWeights()));
    case 8:
      return Desc(a->GetPlayableOverall(sortRoster->GetRatingWeights()),
                  b->GetPlayableOverall(sortRoster->GetRatingWeights()));
    case 9: {
      // After SetSortWeights the same weights apply to all positions, which ranks players of
      // different positions by one measure. Ties fall back to the overall taken with null weights.
      int c = Desc(a->GetOverall(sortWeights), b->GetOverall(sortWeights));
      return c ? c : Desc(a->GetOverall(nullptr), b->GetOverall(nullptr));
    }
    case 10: {
      int c = Asc(PositionRank(a->GetPosition()), PositionRank(b->GetPosition()));
      if (c) return c;
      // Within a position, injured reserve goes last and the others follow slot order. GetDepth
      // does not search the injured slots, so those players are ordered by overall instead.
      int ia = OnInjuredReserve(a), ib = OnInjuredReserve(b);
      if (ia != ib) return ia ? 1 : -1;
      if (!ia) {
        c = Asc(sortRoster->GetDepth(a), sortRoster->GetDepth(b));
        if (c) return c;
      }
      return Order(a, b, 4);
    }
    case 11: {
      int c = Asc(PositionRank(a->GetPosition()), PositionRank(b->GetPosition()));
      return c ? c : Order(a, b, 9);
    }
    default:
      return 0;
  }
}

int ComparePlayers(void* a, void* b, int32_t key) {
  // "In order" and "equal" both become 0, as the sort asks just whether to exchange.
  return Order(static_cast<RosPlayer*>(a), static_cast<RosPlayer*>(b), key) > 0 ? 1 : 0;
}

// A player with the values a key orders by, worked out once before the sort
// rather than again in each comparison.
struct Keyed {
  int32_t first;
  int32_t second;
  RosPlayer* player;
};

// Whether a key orders by values of each player alone (higher first, then
// the second value higher first); fills them when so.
bool KeyValues(RosPlayer* p, int key, Keyed* out) {
  out->player = p;
  // Keys with a single value leave this at 0, so it cannot decide between two players.
  out->second = 0;
  switch (key) {
    case 4:
      // The leading 0 or 1 keeps placeholders behind real players, whatever their overall.
      out->first = IsPlaceholder(p) ? 0 : 1;
      out->second = p->GetOverall(nullptr);
      return true;
    case 6: {
      int e = p->GetRating(kEndurance);
      out->first = p->GetInjuryTime() * 16 / (e ? e : 1) + 1 + (OnInjuredReserve(p) ? 8 : 0);
      return true;
    }
    case 7: out->first = p->GetOverall(sortRoster->GetRatingWeights()); return true;
    case 8: out->first = p->GetPlayableOverall(sortRoster->GetRatingWeights()); return true;
    case 9:
      out->first = p->GetOverall(sortWeights);
      out->second = p->GetOverall(nullptr);
      return true;
    default: return false;
  }
}

// The exchange Order gives for those keys: b's values above a's.
int CompareKeyed(void* a, void* b, int32_t) {
  const Keyed* x = static_cast<const Keyed*>(a);
  const Keyed* y = static_cast<const Keyed*>(b);
  // The second value counts when the first ones tie; two fully equal entries give 0 and are not
  // exchanged.
  if (x->first != y->first) return x->first < y->first;
  return x->second < y->second;
}

// The list sorted by the keys' values: the same sort and comparisons as of
// the players themselves, so the order is the one ComparePlayers gives.
bool SortKeyed(GenList<RosPlayer>* list, int key) {
  const int count = list->size();
  // False sends SortPlayers on to the general sort, which has nothing to exchange in so short a
  // list.
  if (count < 2) return false;
  // items will point into keyed, so keyed gets its full size here and must not grow afterwards.
  std::vector<Keyed> keyed((size_t)count);
  std::vector<void*> items((size_t)count);
  list->start();
  for (int i = 0; i < count; ++i) {
    RosPlayer* p = list->get();
    // A null entry or a key without such values gives up before the list's order is touched; just
    // its cursor has moved.
    if (!p || !KeyValues(p, key, &keyed[(size_t)i])) return false;
    items[(size_t)i] = &keyed[(size_t)i];
    list->fwd();
  }
  ArraySort(items.data(), count, key, CompareKeyed, kSortPointers);
  list->start();
  for (int i = 0; i < count; ++i) {
    // The entries stay linked as they were and receive the players in the new order.
    list->update(static_cast<Keyed*>(items[(size_t)i])->player);
    list->fwd();
  }
  return true;
}

}  // namespace

// ---- list functions -----------------------------------------------------------

int RosterBuildCount(int32_t position) {
  // Position 0 gives 2 + 1 = 3; a position outside 0 to 14 gives 0.
  return position >= 0 && position < 15 ? kBuildCounts[position][0] + kBuildCounts[position][1] : 0;
}

// kRosterSections itself is accepted and gives the end, 63, which is also the answer for a section
// out of range.
int SectionFirstSlot(int section) { return section >= 0 && section <= kRosterSections ? kSectionFirst[section] : 63; }
int RosterSectionSize(int section) {
  return section >= 0 && section < kRosterSections ? kSectionFirst[section + 1] - kSectionFirst[section] : 0;
}
int SectionOfSlot(int slot) {
  for (int s = 0; s < kRosterSections; ++s)
    if (InSection(slot, s)) return s;
  // Reached for a slot outside 0 to 62, such as the -1 that SlotOf returns for a player not found.
  return kSectionNone;
}
int32_t SectionPositionGroup(int section) { return section >= 0 && section < 9 ? kSectionGroups[section] : -1; }

// Takes single positions and group codes alike, so GetPosition and GetPositionGroup can both be
// passed in. An unknown code gives kSectionNone, which callers keep off the depth chart by testing
// for less than 9.
int SectionForPosition(int32_t code) {
  switch (code) {
    case kPosQB: return 0;
    case kPosFB: case kPosHB: case kGroupRB: return 1;
    case kPosTE: case kPosWR: case kGroupREC: return 2;
    case kPosC: case kPosG: case kPosT: case kGroupOL: return 3;
    case kPosDE: case kPosDT: case kGroupDL: return 4;
    case kPosLB: return 5;
    case kPosCB: case kPosS: case kGroupDB: return 6;
    case kPosK: return 7;
    case kPosP: return 8;
    default: return kSectionNone;
  }
}

const char* SectionStatusLetter(int section) {
  if (section >= 0 && section < 9) return "A";
  return section == 9 ? "O" : section == 10 ? "I" : section == 11 ? "IR" : "";
}

void DropUnplacedPlayers(GenList<RosPlayer>* list, int status) {
  if (list->start() != kListOk) return;
  while (list->size() > 0) {
    RosPlayer* p = list->get();
    // With status -1, players without a group are dropped whatever their status.
    if (p->GetPositionGroup() == -1 && (status == -1 || p->GetRosterStatus() == status)) {
      // Position and size are read before the unlink changes them. Removing the last entry ends
      // the loop. Otherwise the cursor is taken to stand on the following entry already, and
      // moving it on would skip one.
      int16_t pos = list->curPos(), before = list->size();
      list->linkout();
      if (pos == before) break;
      continue;
    }
    if (list->fwd() != kListOk) break;
  }
}

void DropInjuredReserve(GenList<RosPlayer>* list) {
  if (list->start() != kListOk) return;
  while (list->size() > 0) {
    // Reads the stored status, so the list must come from a method that stamps sections, such as
    // CollectAll, and not from CollectHealthyByPosition.
    if (list->get()->GetRosterStatus() == kSectionInjured) {
      int16_t pos = list->curPos(), before = list->size();
      list->linkout();
      if (pos == before) break;
      continue;
    }
    if (list->fwd() != kListOk) break;
  }
}

void SetSortWeights(const uint8_t entry[4]) {
  // Repeats the four bytes for each of the fifteen positions, 60 bytes in all.
  for (int i = 0; i < 15; ++i) std::memcpy(sortWeights + 4 * i, entry, 4);
}
const uint8_t* GetSortWeights() { return sortWeights; }

// ---- life and storage ---------------------------------------------------------

void* Roster::operator new(size_t size) {
  // The pool hands out one element size, so creating an object of another size, such as a larger
  // derived class, is fatal.
  if (!handles || size != handles->ElementSize()) FatalError("Roster", __LINE__, 0);
  void* p = handles->Alloc();
  if (!p) FatalError("Roster", __LINE__, 0);
  std::memset(p, 0, size);
  return p;
}

void Roster::operator delete(void* p) {
  if (p && handles) handles->Free(p);
}

void Roster::CreatePools(PoolAlloc* handlePool) {
  // A second call drops the old record pool. All rosters must be deleted before that, because
  // their records live in it and their destructors still read them.
  DestroyPools();
  handles = handlePool;
  records = new PoolAlloc(sizeof(RosterData), kRosterRecordPool);
  if (!records->HasBlock()) FatalError("Roster", __LINE__, 0);
}

void Roster::DestroyPools() {
  delete records;
  records = nullptr;
  // The handle pool is just forgotten, not deleted, as the caller owns it.
  handles = nullptr;
}

Roster::Roster() {
  if (!records) FatalError("Roster", __LINE__, 0);
  d_ = static_cast<RosterData*>(records->Alloc());
  if (!d_) FatalError("Roster", __LINE__, 0);
  // Zero means empty throughout the record: no ids, no player objects and nothing cached.
  std::memset(d_, 0, sizeof *d_);
  std::memcpy(d_->weights, kDefaultPositionWeights, kWeightTableSize);
}

Roster::Roster(ReadBFile& file, int16_t teamNumber) : Roster() {
  // Reading any roster this way clears the weights that all rosters share, so SetSortWeights has
  // to come after it. If ReadBlock finds no block, the roster stays empty with default weights.
  std::memset(sortWeights, 0, sizeof sortWeights);
  ReadBlock(file, teamNumber);
}

Roster::~Roster() {
  // The players go first, since the record holds the pointers to them.
  ReleasePlayers();
  if (records) records->Free(d_);
}

int16_t Roster::ReadBlock(ReadBFile& file, int16_t teamNumber) {
  if (teamNumber < 1) return 0;
  int32_t length = FindBlock(file, "R03:", teamNumber);
  uint8_t b[kRosterBlockBytes];
  // Both checks come before the record is touched. ReloadLayout relies on a failed read leaving
  // the slots as they were.
  if (length < kRosterBlockBytes || !file.Read(b, kRosterBlockBytes)) return 0;
  // WriteBlock puts plain bytes through the same routine, so it has to undo itself.
  ScrambleRosterBlock(b, kRosterBlockBytes);
  // Byte layout, shared with WriteBlock, low byte first: team id at 0, 63 ids from 2, 63 numbers
  // from 128, need ranks from 191, training from 201, weights from 265. The id of slot 5 is in
  // bytes 12 and 13.
  d_->teamId = (uint16_t)(b[0] | b[1] << 8);
  for (int i = 0; i < kRosterSlots; ++i) {
    // The player pointers are left alone, so a caller with loaded players has to release or detach
    // them first.
    d_->slots[i].id = (uint16_t)(b[2 + 2 * i] | b[3 + 2 * i] << 8);
    d_->slots[i].number = b[128 + i];
  }
  std::memcpy(d_->needRanks, b + 191, 10);
  std::memcpy(d_->training, b + 201, 64);
  // A read starts from the default weights, not from the stored bytes at 265.
  std::memcpy(d_->weights, kDefaultPositionWeights, kWeightTableSize);
  d_->blockRead = 1;
  return 1;
}

void Roster::WriteBlock(WriteBFile& file) {
  uint8_t b[kRosterBlockBytes];
  b[0] = (uint8_t)d_->teamId;
  b[1] = (uint8_t)(d_->teamId >> 8);
  for (int i = 0; i < kRosterSlots; ++i) {
    b[2 + 2 * i] = (uint8_t)d_->slots[i].id;
    b[3 + 2 * i] = (uint8_t)(d_->slots[i].id >> 8);
    b[128 + i] = d_->slots[i].number;
  }
  std::memcpy(b + 191, d_->needRanks, 10);
  std::memcpy(b + 201, d_->training, 64);
  std::memcpy(b + 265, d_->weights, kWeightTableSize);
  // Works on the local copy, so the record itself stays readable.
  ScrambleRosterBlock(b, kRosterBlockBytes);
  file.OpenBlock("R03:");
  file.Write(b, kRosterBlockBytes);
  file.CloseBlock();
}

int16_t Roster::LoadPlayers(PlayerRdWr* file) {
  // With players already loaded this does nothing, so edited players are not replaced. Call
  // ReleasePlayers first to load others.
  if (!PlayersLoaded() && file) {
    PlayerRdWr::Bulk bulk(file);
    for (auto& s : d_->slots) {
      // An id outside the file's range turns its slot into an empty one, so after the loop every
      // slot has an object.
      if (s.id >= PlayerRdWr::kFirstId && s.id < (uint16_t)file->GetMaxId()) {
        s.player = new RosPlayer(*file, s.id);
      } else {
        s.id = 0;
        s.player = new RosPlayer();
      }
    }
    CheckDepthChart();
  }
  return PlayersLoaded() ? 1 : 0;
}

void Roster::SavePlayers(PlayerRdWr& file) {
  if (!PlayersLoaded()) return;
  // Comes before the writing because it may clear a player who has no place left.
  CheckDepthChart();
  for (auto& s : d_->slots)
    if (s.player) s.player->WriteBack(file);
}

void Roster::ReleasePlayers() {
  for (auto& s : d_->slots) {
    delete s.player;
    // The ids stay, so LoadPlayers can fetch the same players again.
    s.player = nullptr;
  }
  // This may point at one of the objects just deleted.
  d_->cached = nullptr;
}

void Roster::FillPlaceholders() {
  for (auto& s : d_->slots)
    if (!s.player) s.player = new RosPlayer();
}

void Roster::CheckDepthChart() {
  for (int section = 0; section < 9; ++section) {
    int32_t group = kSectionGroups[section];
    for (int slot = kSectionFirst[section]; slot < kSectionFirst[section + 1]; ++slot) {
      RosPlayer* p = d_->slots[slot].player;
      if (!p || p->GetPositionGroup() == -1 || p->GetPositionGroup() == group) continue;
      // The first choice is an empty reserve or inactive slot. Failing that, the weakest player
      // there who belongs to this section's group changes places with him, so the depth slot gets
      // someone who fits.
      int target = -1;
      for (int r = kFirstReserveSlot; r < kFirstInjuredSlot && target < 0; ++r)
        if (d_->slots[r].id == 0) target = r;
      if (target < 0) {
        int32_t best = 0;
        for (int r = kFirstReserveSlot; r < kFirstInjuredSlot; ++r) {
          RosPlayer* q = d_->slots[r].player;
          if (!q || q->GetPositionGroup() != group) continue;
          int32_t o = q->GetOverall(d_->weights);
          // target below 0 also means no candidate yet, so the first one is taken whatever his
          // overall.
          if (target < 0 || o < best) {
            target = r;
            best = o;
          }
        }
      }
      if (target >= 0 && SwapSlots(slot, target)) continue;
      // Nowhere to put him: he leaves the roster.
      d_->slots[slot].id = 0;
      d_->slots[slot].number = 0;
      // The object is not deleted; it stays in the slot as its placeholder.
      p->Clear();
    }
  }
}

void Roster::LoadFromLeague(const char* folder, const char* leagueName, int16_t teamNumber, uint16_t newTeamId) {
  char path[520];
  LeagueReadBFile league;
  if (!league.Open(makeFileName(path, folder, leagueName, ".lge"))) FatalError("Roster", __LINE__, kOtherLeagueMessage);
  PlayerRdWr players;
  if (!players.Open(makeFileName(path, folder, leagueName, ".pyr"))) FatalError("Roster", __LINE__, kOtherLeagueMessage);
  // LoadPlayers does nothing while players are loaded, so the old ones have to go first.
  ReleasePlayers();
  ReadBlock(league, teamNumber);
  LoadPlayers(&players);
  // Set last, because ReadBlock stores the team id found in the other league.
  d_->teamId = newTeamId;
}

// Reads the slots again but keeps the player objects in memory, matched by id, so changes made to
// them are not lost.
void Roster::ReloadLayout(ReadBFile& file, int16_t teamNumber) {
  if (!PlayersLoaded()) {
    ReadBlock(file, teamNumber);
    return;
  }
  RosPlayer* old[kRosterSlots];
  for (int i = 0; i < kRosterSlots; ++i) {
    old[i] = d_->slots[i].player;
    // With the pointers detached, a null one after the read means that the slot has no match yet.
    d_->slots[i].player = nullptr;
  }
  if (!ReadBlock(file, teamNumber)) {
    for (int i = 0; i < kRosterSlots; ++i) d_->slots[i].player = old[i];
    return;
  }
  for (auto& s : d_->slots) {
    if (s.id == 0) continue;
    for (auto& o : old) {
      if (o && o->GetId() == s.id) {
        s.player = o;
        // Cleared so that the object is not given to a second slot or deleted at the end.
        o = nullptr;
        break;
      }
    }
    if (!s.player) s.id = 0;  // not among the loaded players
  }
  // Placeholders and players no longer on the roster fill the empty slots.
  int next = 0;
  for (auto& s : d_->slots) {
    if (s.player) continue;
    while (next < kRosterSlots && !old[next]) ++next;
    if (next < kRosterSlots) {
      s.player = old[next];
      old[next] = nullptr;
      // He was on the roster but is not in the new layout, so his object is emptied to serve as a
      // placeholder.
      if (s.player->GetId() != 0) s.player->Clear();
    } else {
      s.player = new RosPlayer();
    }
  }
  for (auto& o : old) delete o;
  d_->cached = nullptr;
}

// Gives ids in slot order without gaps and returns the next unused one, which can serve as firstId
// for another roster: 46 players from 100 take 100 to 145 and return 146.
uint16_t Roster::RenumberPlayers(PlayerRdWr& file, uint16_t firstId) {
  uint16_t id = firstId;
  for (int i = 0; i < kRosterSlots; ++i) {
    RosterSlot& s = d_->slots[i];
    if (s.id == 0 || !s.player) continue;
    // Players on injured reserve are removed instead of renumbered and use up no id.
    if (i >= kFirstInjuredSlot) {
      s.player->Clear();
      s.id = 0;
      s.number = 0;
      continue;
    }
    s.player->SetId(id);
    s.id = id;
    s.player->WriteBack(file);
    ++id;
  }
  return id;
}

RosPlayer* Roster::TakeCopy(RosPlayer* source, int slot, uint16_t id) {
  RosterSlot& s = d_->slots[slot];
  delete s.player;
  // A copy, so the list keeps its own object and the roster may delete this one.
  s.player = new RosPlayer(*source);
  s.player->SetId(id);
  // Stored before the number is picked, because CheckNumber passes over the slot that has this id.
  s.id = id;
  s.number = 0;
  s.number = (uint8_t)PickNumber(s.player, id);
  return s.player;
}

uint16_t Roster::BuildFromList(GenList<RosPlayer>* list, uint16_t firstId, uint16_t teamId) {
  d_->teamId = teamId;
  uint16_t id = firstId;
  zDLCursor c;
  c.init(list, 0);
  int slot = 0;
  if (list && c.start() == kListOk) {
    do {
      // Slots are filled in list order with no regard to position, and players beyond the 63rd are
      // left out.
      if (slot >= kRosterSlots) break;
      TakeCopy(static_cast<RosPlayer*>(c.get()), slot++, id++);
    } while (c.fwd() == kListOk);
  }
  FillPlaceholders();
  return id;
}

uint16_t Roster::BuildFromPositionLists(GenList<RosPlayer>* lists[15], uint16_t firstId, uint16_t teamId) {
  d_->teamId = teamId;
  uint16_t id = firstId;
  int depthSlot = 0, reserveSlot = kFirstReserveSlot;
  bool ranShort = false;
  for (int pos = 0; pos < 15 && !ranShort; ++pos) {
    if (!lists[pos]) continue;
    zDLCursor c;
    c.init(lists[pos], 0);
    int want = kBuildCounts[pos][0] + kBuildCounts[pos][1];
    int taken = 0;
    if (want > 0 && c.start() == kListOk) {
      do {
        // The depth counts add up to the section sizes, so counting upwards is enough when all
        // lists are given. Position 0 takes slots 0 and 1 and reserve slot 34, and position 1 goes
        // on at slot 2. All fifteen together fill slots 0 to 33 and the twelve reserves.
        int slot = taken < kBuildCounts[pos][0] ? depthSlot++ : reserveSlot++;
        TakeCopy(static_cast<RosPlayer*>(c.get()), slot, id++);
        ++taken;
      } while (taken < want && c.fwd() == kListOk);
    }
    // A position with too few players ends the build and makes the result 0; those placed so far
    // stay in their slots.
    if (taken < want) ranShort = true;
  }
  FillPlaceholders();
  return ranShort ? 0 : id;
}

int16_t Roster::TakeAllPlayers(PlayerPool& pool) {
  int16_t stayed = 0;
  for (auto& s : d_->slots) {
    RosPlayer* p = s.player;
    if (!p) continue;
    // Real players pass to the pool, while placeholders are deleted. A pool capacity of 0 counts
    // as no limit.
    if (p->GetId() >= PlayerRdWr::kFirstId) {
      // A player the pool has no room for keeps his slot: he is never
      // deleted for want of room.
      if (pool.Capacity() > 0 && pool.size() >= pool.Capacity()) {
        ++stayed;
        continue;
      }
      // An unchanged size means that the pool did not take this object, so it is still the
      // roster's to delete.
      const int16_t before = pool.size();
      if (pool.Add(p) == before) delete p;  // already in the pool
    } else {
      delete p;
    }
    s.player = nullptr;
    s.id = 0;
    s.number = 0;
  }
  // Every slot keeps an object, as loaded players need.
  if (stayed) FillPlaceholders();
  // The cached object may have been deleted or may belong to the pool now.
  d_->cached = nullptr;
  return stayed;
}

// ---- lookups ------------------------------------------------------------------

int Roster::SlotOf(const RosPlayer* player) const {
  // Compares objects, not ids, so a copy of a player on the roster is not found.
  if (!player) return -1;
  for (int i = 0; i < kRosterSlots; ++i)
    if (d_->slots[i].player == player) return i;
  return -1;
}

RosPlayer* Roster::GetPlayer(uint16_t id) {
  if (id == 0) {
    // Id 0 asks for an empty slot's object. The one FindOpenSlot chose last is used if its slot is
    // still empty, so a caller can find a slot and then fetch it here. Otherwise the first empty
    // reserve or inactive slot serves.
    int cachedSlot = SlotOf(d_->cached);
    if (cachedSlot >= 0 && d_->slots[cachedSlot].id == 0) {
      d_->cached->SetRosterStatus((uint8_t)SectionOfSlot(cachedSlot));
      return d_->cached;
    }
    for (int i = kFirstReserveSlot; i < kFirstInjuredSlot; ++i) {
      if (d_->slots[i].id == 0 && d_->slots[i].player) {
        d_->slots[i].player->SetRosterStatus((uint8_t)SectionOfSlot(i));
        return d_->slots[i].player;
      }
    }
    return nullptr;
  }
  for (int i = 0; i < kRosterSlots; ++i) {
    if (d_->slots[i].id == id && d_->slots[i].player) {
      // Refreshed at each fetch, because SetLayout moves players without updating their status.
      d_->slots[i].player->SetRosterStatus((uint8_t)SectionOfSlot(i));
      return d_->slots[i].player;
    }
  }
  return nullptr;
}

uint8_t Roster::GetNumber(uint16_t id) const {
  for (auto& s : d_->slots)
    if (s.id == id) return s.number;
  return 0;
}

void Roster::SetNumber(uint16_t id, uint8_t number) {
  for (auto& s : d_->slots)
    if (s.id == id) {
      s.number = number;
      return;
    }
}

int16_t Roster::CollectAll(GenList<RosPlayer>* list, int withEmpty, int withInjured) {
  int16_t n = 0;
  // Injured reserve is the last section, so leaving it out just means stopping earlier.
  int last = withInjured ? kRosterSlots : kFirstInjuredSlot;
  for (int i = 0; i < last; ++i) {
    RosterSlot& s = d_->slots[i];
    if (!s.player || (s.id == 0 && !withEmpty)) continue;
    s.player->SetRosterStatus((uint8_t)SectionOfSlot(i));
    Link(list, s.player);
    ++n;
  }
  return n;
}

int16_t Roster::CollectSection(GenList<RosPlayer>* list, int32_t code, int section, int withPlaceholders) {
  if (section < 0 || section >= kRosterSections) return 0;
  int16_t n = 0;
  for (int i = kSectionFirst[section]; i < kSectionFirst[section + 1]; ++i) {
    RosterSlot& s = d_->slots[i];
    if (!s.player) continue;
    bool placeholder = s.id == 0;
    if (placeholder && !withPlaceholders) continue;
    // The code may be a group or a single position, so both are compared, and -1 takes everyone.
    // Placeholders skip this test and depend on their flag alone.
    if (!placeholder && code != -1 && s.player->GetPositionGroup() != code && s.player->GetPosition() != code)
      continue;
    s.player->SetRosterStatus((uint8_t)section);
    Link(list, s.player);
    ++n;
  }
  return n;
}

int16_t Roster::CollectPosition(GenList<RosPlayer>* list, int32_t code, int phDepth, int phReserves, int phInactive,
                                int withInjured, int phInjured) {
  int16_t n = 0;
  if (code == -1) {
    for (int s = 0; s < 9; ++s) n += CollectSection(list, -1, s, phDepth);
  } else {
    int s = SectionForPosition(code);
    // An unknown code has no depth section, but the reserves and inactive players are still
    // searched for it.
    if (s < 9) n += CollectSection(list, code, s, phDepth);
  }
  n += CollectSection(list, code, kSectionReserves, phReserves);
  n += CollectSection(list, code, kSectionInactive, phInactive);
  if (withInjured) n += CollectSection(list, code, kSectionInjured, phInjured);
  return n;
}

int16_t Roster::CollectPositions(GenList<RosPlayer>* list, const int32_t* codes) {
  int16_t n = 0;
  // The codes end with -1. Injured reserve is included and placeholders are not.
  for (; codes && *codes != -1; ++codes) n += CollectPosition(list, *codes, 0, 0, 0, 1, 0);
  return n;
}

int16_t Roster::CollectUnit(GenList<RosPlayer>* list, int unit, int flag) {
  // Units below 13 are plain sections; 12 lies past the last section and gives 0.
  if (unit < 13) return CollectSection(list, -1, unit, flag);
  int16_t n = 0;
  const int32_t* codes = unit == 13 ? kOffence : kDefence;
  int count = unit == 13 ? 10 : 5;
  if (unit > 14) return 0;
  for (int i = 0; i < count; ++i) {
    int s = SectionForPosition(codes[i]);
    // The unit comes out position by position, each time depth chart first, then reserves, then
    // inactive.
    n += CollectSection(list, codes[i], s, 0);
    n += CollectSection(list, codes[i], kSectionReserves, 0);
    n += CollectSection(list, codes[i], kSectionInactive, 0);
  }
  // Empty slots are added once here. Asking for them inside the loop above would repeat them for
  // each position.
  for (int section : {kSectionReserves, kSectionInactive}) {
    for (int i = kSectionFirst[section]; i < kSectionFirst[section + 1]; ++i) {
      RosterSlot& s = d_->slots[i];
      if (s.id != 0 || !s.player) continue;
      s.player->SetRosterStatus((uint8_t)section);
      Link(list, s.player);
      ++n;
    }
  }
  return n;
}

int16_t Roster::CollectHealthyByPosition(GenList<RosPlayer>* lists[15]) {
  int16_t n = 0;
  for (int i = 0; i < kFirstInjuredSlot; ++i) {
    RosterSlot& s = d_->slots[i];
    // An injury time of 151 or more leaves a player out; 150 does not.
    if (s.id == 0 || !s.player || s.player->GetInjuryTime() >= 151) continue;
    // The status holds the team id here instead of a section, so lists filled from several rosters
    // show whose player each one is. GetPlayer or CollectAll sets the section again.
    s.player->SetRosterStatus((uint8_t)d_->teamId);
    int pos = s.player->GetPosition();
    if (pos >= 0 && pos < 15 && lists[pos]) {
      Link(lists[pos], s.player);
      ++n;
    }
  }
  return n;
}

void Roster::CountHealthyByPosition(int16_t counters[15]) {
  for (int i = 0; i < kFirstInjuredSlot; ++i) {
    const RosterSlot& s = d_->slots[i];
    if (s.id == 0 || !s.player || s.player->GetInjuryTime() >= 151) continue;
    int pos = s.player->GetPosition();
    // Adds to what the array holds, so the caller zeroes it and can total several teams.
    if (pos >= 0 && pos < 15) ++counters[pos];
  }
}

int16_t Roster::GetDepth(RosPlayer* player) {
  if (!player || player->GetPosition() == -1) return 0;
  int32_t pos = player->GetPosition();
  int16_t rank = 0;
  for (int i = 0; i < kFirstInjuredSlot; ++i) {
    const RosterSlot& s = d_->slots[i];
    if (s.id == 0 || !s.player || s.player->GetPosition() != pos) continue;
    // The rank counts from 1 in slot order among players of the same position. A player outside
    // these slots gets the full count: with three others at his position the result is 3.
    ++rank;
    if (s.player == player) return rank;
  }
  return rank;
}

int16_t Roster::IsComplete() const {
  // The depth chart and the reserves must be full; inactive and injured reserve slots may be
  // empty.
  for (int i = 0; i < kFirstInactiveSlot; ++i)
    if (d_->slots[i].id == 0) return 0;
  return 1;
}

int16_t Roster::CountInjuredReserve() const {
  int16_t n = 0;
  for (int i = kFirstInjuredSlot; i < kRosterSlots; ++i)
    if (d_->slots[i].id != 0) ++n;
  return n;
}

RosPlayer* Roster::GetOpenInjuredReserveSlot() {
  // The object returned is the empty slot's placeholder, which SwapPlayers can exchange with a
  // player.
  for (int i = kFirstInjuredSlot; i < kRosterSlots; ++i)
    if (d_->slots[i].id == 0) return d_->slots[i].player;
  return nullptr;
}

RosPlayer* Roster::FindOpenSlot(RosPlayer* player) {
  int found = -1;
  if (player && player->GetPositionGroup() != -1) {
    // His own depth section is tried first, then the reserves and inactive slots.
    int section = SectionForPosition(player->GetPositionGroup());
    if (section < 9)
      for (int i = kSectionFirst[section]; i < kSectionFirst[section + 1] && found < 0; ++i)
        if (d_->slots[i].id == 0) found = i;
    for (int i = kFirstReserveSlot; i < kFirstInjuredSlot && found < 0; ++i)
      if (d_->slots[i].id == 0) found = i;
  } else {
    // For a placeholder the search goes on after its own slot, so passing the last result back in
    // steps through the open slots. Null starts at slot 0.
    int from = player ? SlotOf(player) + 1 : 0;
    for (int i = from; i < kFirstInjuredSlot && found < 0; ++i)
      if (d_->slots[i].id == 0) found = i;
  }
  // Remembered for GetPlayer(0); a search that finds nothing clears it.
  d_->cached = found >= 0 ? d_->slots[found].player : nullptr;
  return d_->cached;
}

int16_t Roster::CanTakePlayers(const uint16_t* ids, int start, Roster* from) {
  // A trial on counts alone, which moves no one. Each player uses up a place in his section, the
  // reserves or the inactive slots, in that order, so two players cannot count on the same one.
  // Places that this roster would free in a trade are not counted.
  int open[kRosterSections] = {};
  for (int i = 0; i < kFirstInjuredSlot; ++i)
    if (d_->slots[i].id == 0) ++open[SectionOfSlot(i)];
  for (int k = start; k < start + 3; ++k) {
    if (ids[k] == 0) continue;
    RosPlayer* p = from ? from->GetPlayer(ids[k]) : nullptr;
    // An id must belong to a player on the giving roster; anything else is fatal.
    if (!p) FatalError("Roster", __LINE__, 0);
    int s = SectionForPosition(p->GetPositionGroup());
    if (s < 9 && open[s] > 0)
      --open[s];
    else if (open[kSectionReserves] > 0)
      --open[kSectionReserves];
    else if (open[kSectionInactive] > 0)
      --open[kSectionInactive];
    else
      return 0;
  }
  return 1;
}

// ---- sorting and layout -------------------------------------------------------

void Roster::SortPlayers(GenList<RosPlayer>* list, int key) {
  // The comparison functions have no roster parameter and reach it through this pointer, so it
  // must be set for the whole sort.
  sortRoster = this;
  if (!list || !SortKeyed(list, key)) ListShellSort(list, key, ComparePlayers);
  sortRoster = nullptr;
}

int16_t Roster::SwapPlayers(RosPlayer* a, RosPlayer* b) {
  if (a == b) return 0;
  int sa = SlotOf(a), sb = SlotOf(b);
  if (sa < 0 || sb < 0) return 0;
  return SwapSlots(sa, sb);
}

int16_t Roster::SwapSlots(int a, int b) {
  if (a < 0 || b < 0 || a >= kRosterSlots || b >= kRosterSlots) return 0;
  RosterSlot& x = d_->slots[a];
  RosterSlot& y = d_->slots[b];
  // Both moves are checked before either slot changes, so a refusal leaves the roster as it was.
  if (!AllowedIn(x.player, SectionOfSlot(b)) || !AllowedIn(y.player, SectionOfSlot(a))) return 0;
  // Whole slots change places, so the uniform number goes with its player.
  RosterSlot t = x;
  x = y;
  y = t;
  if (x.player && y.player) {
    // The status describes the place, not the player, so the two are exchanged back after the
    // move.
    uint16_t sx = x.player->GetRosterStatus(), sy = y.player->GetRosterStatus();
    x.player->SetRosterStatus((uint8_t)sy);
    y.player->SetRosterStatus((uint8_t)sx);
  }
  return 1;
}

int16_t Roster::MoveInList(GenList<RosPlayer>* list, int16_t from, int16_t to) {
  int16_t n = list->size();
  if (from < 0 || to < 0 || from >= n || to >= n) return 0;
  std::vector<RosPlayer*> items;
  list->start();
  for (int i = 0; i < n; ++i, list->fwd()) items.push_back(list->get());
  int step = from < to ? 1 : -1;
  int16_t result = 1;
  // Moves by exchanging neighbours, which shifts those in between by one: from 1 to 3, A B C D
  // becomes A C B D and then A C D B. A refused exchange ends the move with result 0, and the
  // earlier ones stand.
  for (int i = from; i != to; i += step) {
    if (!SwapPlayers(items[i], items[i + step])) {
      result = 0;
      break;
    }
    // Kept in step with the slots, so the list written back below shows what was really exchanged
    // even after a refusal.
    std::swap(items[i], items[i + step]);
  }
  list->start();
  for (int i = 0; i < n; ++i, list->fwd()) list->update(items[i]);
  return result;
}

int16_t Roster::SetLayout(const uint16_t depth[34], const uint16_t reserves[12], const uint16_t inactive[7]) {
  // The new order is built aside and copied at the very end, so each return of 0 leaves the slots
  // unchanged.
  RosterSlot layout[kFirstInjuredSlot] = {};
  bool used[kFirstInjuredSlot] = {};
  auto take = [&](uint16_t id) -> int {
    if (id == 0) return -1;
    // Skipping used slots means that an id listed twice is placed once.
    for (int i = 0; i < kFirstInjuredSlot; ++i)
      if (!used[i] && d_->slots[i].id == id) return i;
    return -1;
  };
  for (int k = 0; k < 34; ++k) {
    int from = take(depth[k]);
    if (from < 0) continue;
    RosPlayer* p = d_->slots[from].player;
    int section = p ? SectionForPosition(p->GetPositionGroup()) : kSectionNone;
    if (section >= 9) continue;
    // He goes to the first free slot of his own group's section, wherever his id stood in the
    // depth array. If that section is full he stays unused, and the reserve or inactive list may
    // still name him.
    for (int i = kSectionFirst[section]; i < kSectionFirst[section + 1]; ++i) {
      if (layout[i].id == 0 && !layout[i].player) {
        layout[i] = d_->slots[from];
        used[from] = true;
        break;
      }
    }
  }
  auto fill = [&](const uint16_t* ids, int count, int first) {
    for (int k = 0, slot = first; k < count; ++k) {
      int from = take(ids[k]);
      // An id not found does not advance slot, so the players are packed from the start of the
      // section.
      if (from < 0) continue;
      layout[slot++] = d_->slots[from];
      used[from] = true;
    }
  };
  fill(reserves, 12, kFirstReserveSlot);
  fill(inactive, 7, kFirstInactiveSlot);
  // Empty slots take the roster's open slots in turn; a layout that leaves
  // more of them than the roster has open could not place every player,
  // and is refused with nothing changed.
  int open = 0;
  for (auto& s : layout) {
    if (s.player || s.id) continue;
    while (open < kFirstInjuredSlot && (used[open] || d_->slots[open].id != 0)) ++open;
    if (open >= kFirstInjuredSlot) return 0;
    // Takes the open slot whole, with its placeholder, so no objects are made or dropped.
    s = d_->slots[open];
    used[open] = true;
  }
  bool moved = false;
  for (int i = 0; i < kFirstInjuredSlot && !moved; ++i) {
    if (layout[i].id == 0) continue;
    // Just a change of section counts as a move. An order that differs only within sections
    // returns 0 and is not stored.
    for (int j = 0; j < kFirstInjuredSlot; ++j)
      if (d_->slots[j].id == layout[i].id && SectionOfSlot(j) != SectionOfSlot(i)) moved = true;
  }
  // Players left out of the edited layout stay where no one replaced them.
  for (int i = 0; i < kFirstInjuredSlot && moved; ++i)
    if (!used[i] && d_->slots[i].id != 0) moved = false;
  if (!moved) return 0;
  // Every entry came from a different old slot, so this rearranges the slots without losing a
  // player object or sharing one.
  for (int i = 0; i < kFirstInjuredSlot; ++i) d_->slots[i] = layout[i];
  return 1;
}

// ---- uniform numbers ----------------------------------------------------------

uint16_t Roster::CheckNumber(int32_t group, int number, uint16_t id) const {
  int r[4];
  NumberRanges(group, r);
  // The result is 0 for a number outside the group's ranges, 0xFFFF for one that another player
  // wears, injured reserve included, and otherwise the number itself.
  if (!((number >= r[0] && number <= r[1]) || (number >= r[2] && number <= r[3]))) return 0;
  for (auto& s : d_->slots)
    if (s.id >= PlayerRdWr::kFirstId && s.id != id && s.number == number) return 0xFFFF;
  return (uint16_t)number;
}

uint16_t Roster::PickNumber(RosPlayer* player, uint16_t id) const {
  int32_t group = player ? player->GetPositionGroup() : -1;
  int r[4];
  NumberRanges(group, r);
  // Tries numbers from the lowest up; for linebackers CheckNumber turns away 60 to 69 between the
  // two ranges. The loop stops short of r[3], which is returned untested when all others fail:
  // receivers try 80 to 88 and then get 89.
  for (int n = r[0]; n < r[3]; ++n) {
    uint16_t got = CheckNumber(group, n, id);
    if (got != 0 && got != 0xFFFF) return got;
  }
  return (uint16_t)r[3];
}

// ---- training -----------------------------------------------------------------

uint8_t* Roster::GetTrainingRow(int row) { return row >= 0 && row < 8 ? d_->training[row] : nullptr; }

void Roster::SetTrainingRow(int row, const uint8_t values[8]) {
  if (row >= 0 && row < 8 && values) std::memcpy(d_->training[row], values, 8);
}

int16_t Roster::TrainingIsComplete() const {
  // Each of the eight rows has to reach 100 by itself; a surplus in one does not help another.
  for (auto& row : d_->training) {
    int sum = 0;
    for (uint8_t v : row) sum += v;
    if (sum < 100) return 0;
  }
  return 1;
}

void Roster::SetDefaultTraining() {
  struct Emphasis {
    int ratings[3];
    int count, weight;
  } const rows[8] = {
      {{kIntelligence, kStrength, 0}, 2, 20},      {{kSpeed, kStrength, kHands}, 3, 16},
      {{kHands, kStrength, kSpeed}, 3, 16},        {{kStrength, kHands, kAgility}, 3, 15},
      {{kStrength, kAcceleration, kAgility}, 3, 16}, {{kSpeed, kStrength, 0}, 2, 20},
      {{kSpeed, kAgility, kHands}, 3, 16},         {{kStrength, kDiscipline, 0}, 2, 20},
  };
  for (int r = 0; r < 8; ++r) {
    uint8_t* row = d_->training[r];
    // Eight tens make 80. Two ratings raised to 20 give exactly 100. Three raised to 16 give 98,
    // and the loop below adds the missing 2 one at a time from the first, ending at 17, 17 and 16.
    // Three at 15 give 95 and end at the same values.
    for (int i = 0; i < 8; ++i) row[i] = 10;
    for (int k = 0; k < rows[r].count; ++k) row[rows[r].ratings[k]] = (uint8_t)rows[r].weight;
    int sum = 0;
    for (int i = 0; i < 8; ++i) sum += row[i];
    for (int k = 0; sum < 100; k = (k + 1) % rows[r].count, ++sum) ++row[rows[r].ratings[k]];
  }
}

void Roster::ApplyTraining() {
  static const int32_t rowCodes[8][3] = {{kPosQB, -1}, {kGroupRB, -1}, {kGroupREC, -1}, {kGroupOL, -1},
                                         {kGroupDL, -1}, {kPosLB, -1}, {kGroupDB, -1}, {kPosK, kPosP, -1}};
  for (int r = 0; r < 8; ++r) {
    GenList<RosPlayer> list(0, 0);
    // Players on injured reserve are left out and do not train.
    for (const int32_t* c = rowCodes[r]; *c != -1; ++c) CollectPosition(&list, *c, 0, 0, 0, 0, 0);
    if (list.start() == kListOk) {
      do {
        list.get()->Train(d_->training[r]);
      } while (list.fwd() == kListOk);
    }
  }
  // The points are spent, so a second call trains with zeros until the rows are set again.
  std::memset(d_->training, 0, sizeof d_->training);
}

// ---- the default split of "training.dat" ------------------------------------------

const uint8_t kTrainingColumnByte[8] = {0, 1, 4, 7, 6, 3, 5, 2};

int TrainingSplit::RowSum(int row) const {
  int sum = 0;
  if (row >= 0 && row < kTrainingRows)
    for (int8_t v : rows[row]) sum += v;
  return sum;
}

std::string TrainingSplit::Fault(const char* name) const {
  // A missing file is told apart from a short one; an empty string means that all the numbers were
  // read.
  if (!found) return std::string(name) + " not found";
  if (count == kTrainingNumbers) return {};
  return std::string(name) + " holds " + std::to_string(count) + " of its " + std::to_string(kTrainingNumbers) +
         " numbers";
}

TrainingSplit ParseTrainingSplit(const std::string& text) {
  TrainingSplit split;
  split.found = true;
  size_t at = 0, n = text.size();
  auto blank = [&](size_t i) { return text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n' ||
                                      text[i] == '\f' || text[i] == '\v'; };
  for (;;) {
    while (at < n && blank(at)) ++at;
    if (at >= n) return split;
    // Leading lines that open with '#' are comments; the first other character opens the data.
    if (text[at] != '#') break;
    ++at;
    // At most 255 characters after the '#' are skipped; the rest of a longer line is read like any
    // other text.
    for (int k = 0; k < 255 && at < n && text[at] != '\n'; ++k) ++at;
  }
  ++at;  // the character that opens the data
  while (split.count < kTrainingNumbers) {
    while (at < n && blank(at)) ++at;
    size_t start = at;
    if (at < n && (text[at] == '-' || text[at] == '+')) ++at;
    size_t digits = at;
    int64_t value = 0;
    // Keeping 16 bits at each step stops a long run of digits from overflowing.
    for (; at < n && text[at] >= '0' && text[at] <= '9'; ++at) value = (value * 10 + (text[at] - '0')) & 0xFFFF;
    // Anything that is not a number ends the reading, and count then tells Fault how far it got.
    if (at == digits) break;
    if (text[start] == '-') value = -value;
    // The numbers come column by column: the first kTrainingRows of them fill one column for all
    // rows. The table then gives the byte for the column, so the third column goes to byte 4.
    int c = split.count / kTrainingRows, r = split.count % kTrainingRows;
    // The low byte alone is kept, as a signed value: 300 becomes 44 and 200 becomes -56.
    split.rows[r][kTrainingColumnByte[c]] = (int8_t)(uint8_t)(value & 0xFF);
    ++split.count;
  }
  return split;
}

TrainingSplit ReadTrainingSplit(const char* path) {
  FILE* f = platform::openFile(path, "rb");
  // An unopened file gives an empty split without the found mark, which ParseTrainingSplit sets
  // for any text, even an empty one.
  if (!f) return TrainingSplit{};
  std::string text;
  char buf[4096];
  for (size_t got; (got = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, got);
  std::fclose(f);
  return ParseTrainingSplit(text);
}

// ---- seasons ------------------------------------------------------------------

void Roster::AgePlayers() {
  // Covers all sections, injured reserve included, but passes over placeholders.
  for (auto& s : d_->slots)
    if (s.id != 0 && s.player) s.player->AddSeason();
}

void Roster::ClearInjuries(int force) {
  for (auto& s : d_->slots)
    if (s.id != 0 && s.player) s.player->ClearInjury(force);
}

void Roster::RecoverInjuries() {
  for (int i = 0; i < kRosterSlots; ++i) {
    RosterSlot& s = d_->slots[i];
    // Tells Recover whether the player is on injured reserve, judged by his slot and not by his
    // stored status.
    if (s.id != 0 && s.player) s.player->Recover(i >= kFirstInjuredSlot ? 1 : 0);
  }
}
