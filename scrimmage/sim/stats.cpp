/*
 * Keeps packed statistics records in one block, half for the play under way and half for the
 * game's totals. Events find or append records in the play half and add to their fields;
 * MergePlayStats then folds the totals into the play, copies the result back over the totals and
 * empties the play. Saving, loading and building the result stream use the play half as workspace,
 * so they belong after the merge: unmerged records there are lost. Records carry no length, so
 * every walk steps by the size of the category and must end exactly at the stored length.
 */
#include "stats.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "checks.h"
#include "field_objects.h"
#include "io/files.h"
#include "scrimmage/base/frame/memory.h"
#include "situation.h"

namespace sim {

namespace {

constexpr char kModule[] = "Stats";
constexpr char kMergeModule[] = "Smerge";

// Indexed by category, and each size includes the 4-byte head: rushing is 4 + 4 fields of 2 = 12,
// the team record 4 + 11 * 2 = 26.
constexpr int16_t kSizes[kStatCategories] = {12, 20, 12, 12, 6, 12, 6, 6, 6, 20, 14, 12, 8, 16, 8, 6, 26};

void Sum(uint8_t* p, const uint8_t* g, int offset) { SetStatField(p, offset, StatField(p, offset) + StatField(g, offset)); }

void Longest(uint8_t* p, const uint8_t* g, int offset) {
  SetStatField(p, offset, std::max(StatField(p, offset), StatField(g, offset)));
}

// The game record g added into the play record p of the same identity.
void MergeRecord(uint8_t* p, const uint8_t* g) {
  using namespace statf;
  auto asRushing = [&] {
    Sum(p, g, kAttempts);
    Sum(p, g, kYards);
    Sum(p, g, kTouchdowns);
    Longest(p, g, kLongest);
  };
  switch (p[kCategory]) {
    case statcat::kFumbles:
    case statcat::kSacks:
    case statcat::kSafeties:
    case statcat::kTackles:
    case statcat::kPenalties:
      Sum(p, g, kCount);
      break;
    case statcat::kRushing:
    case statcat::kReceiving:
    case statcat::kInterceptions:
    case statcat::kFumbleReturns:
    case statcat::kKickoffReturns:
      asRushing();
      break;
    case statcat::kPassing:
    case statcat::kPunting:
      asRushing();
      // These offsets mean different things for passing and punting, but all four are plain totals
      // in both, so one loop serves.
      for (int f : {12, 14, 16, 18}) Sum(p, g, f);
      break;
    case statcat::kPuntReturns:
      asRushing();
      Sum(p, g, kFairCatches);
      break;
    case statcat::kExtraPoints:
    case statcat::kTwoPoint:
      Sum(p, g, kAttempts);
      Sum(p, g, kMade);
      break;
    case statcat::kFieldGoals:
      Longest(p, g, kFieldGoalLongest);
      // The bands are single bytes, not 16-bit fields: five pairs of made and attempted, added
      // byte by byte.
      for (int b = kFieldGoalBands; b < kFieldGoalBands + 10; ++b) p[b] = (uint8_t)(p[b] + g[b]);
      break;
    case statcat::kTeam:
      for (int f = 4; f <= 24; f += 2) Sum(p, g, f);
      break;
    default:
      break;
  }
}

void PutStream16(std::vector<uint8_t>& out, int v) {
  out.push_back((uint8_t)v);
  // Shifting as unsigned gives a negative value its two's complement high byte: -2 goes out as FE
  // FF.
  out.push_back((uint8_t)((unsigned)v >> 8));
}

}  // namespace

int16_t StatRecordSize(uint16_t category) {
  // The parameter is unsigned, so a negative category cast by a caller becomes a large number and
  // fails here too.
  SIM_CHECK(kModule, category < kStatCategories);
  return kSizes[category];
}

// 47 gives (47 - 10) / 10 = 3. The clamp keeps the result within the five bands: 5 yards gives 0
// and 63 gives 4.
int FieldGoalBand(int distance) { return (std::clamp(distance, 10, 59) - 10) / 10; }

bool CheckStatRecords(const uint8_t* bytes, size_t size) {
  std::set<uint32_t> identities;
  size_t at = 0;
  while (at < size) {
    // The head must be there in full before its bytes are read, and the category must be in range
    // before it indexes kSizes.
    if (size - at < 4) return false;
    const uint8_t* r = bytes + at;
    if (r[statf::kTeam] > 1 || r[statf::kCategory] >= kStatCategories) return false;
    // The team record is the one of player 0.
    if (r[statf::kCategory] == statcat::kTeam && StatField(r, statf::kPlayer) != 0) return false;
    size_t n = (size_t)kSizes[r[statf::kCategory]];
    // Compared with what is left instead of adding n to at, so the sum cannot overflow.
    if (n > size - at) return false;
    // Team, category and player are packed into 32 bits. Without the cast to uint16_t a negative
    // player would spread its sign over the upper two bytes.
    uint32_t identity = (uint32_t)r[0] << 24 | (uint32_t)r[1] << 16 | (uint32_t)(uint16_t)StatField(r, 2);
    // FindStat returns the first match, so a second record of the same identity would never be
    // reached.
    if (!identities.insert(identity).second) return false;
    at += n;
  }
  return true;
}

// Does nothing once the block exists, so any method may call it first. The game half stays unset,
// as nothing reads past gameLength_.
void InGameStats::EnsureStatBuffers() {
  if (block_) return;
  block_ = static_cast<uint8_t*>(MemAlloc(2 * kStatBufferBytes));
  SIM_CHECK(kModule, block_ != nullptr);
  std::memset(play(), 0, kStatBufferBytes);
  playLength_ = 0;
  gameLength_ = 0;
}

void InGameStats::FreeStatBuffers() {
  if (block_) MemFree(block_);
  block_ = nullptr;
  playLength_ = 0;
  gameLength_ = 0;
}

void InGameStats::ClearPlayStats() {
  // The whole half is cleared, not just playLength_ bytes: NewStat relies on zeroed fields, and a
  // refused load leaves bytes there that no length counts.
  if (block_) std::memset(play(), 0, kStatBufferBytes);
  playLength_ = 0;
}

uint8_t* InGameStats::ReserveStatBytes(int n) {
  EnsureStatBuffers();
  // A record may end exactly at 32,000. The block does not move, so pointers to earlier records
  // stay good until the play is cleared or the block freed.
  SIM_CHECK(kModule, n >= 0 && playLength_ + n <= kStatBufferBytes);
  uint8_t* p = play() + playLength_;
  playLength_ = (uint16_t)(playLength_ + n);
  return p;
}

uint8_t* InGameStats::NewStat(int team, int player, int category) {
  uint8_t* r = ReserveStatBytes(StatRecordSize((uint16_t)category));
  r[statf::kTeam] = (uint8_t)team;
  r[statf::kCategory] = (uint8_t)category;
  SetStatField(r, statf::kPlayer, player);
  return r;
}

uint8_t* InGameStats::FindStat(int team, int player, int category) {
  EnsureStatBuffers();
  int at = 0;
  while (at < playLength_) {
    uint8_t* r = play() + at;
    // Both ids are compared as 16 bits, so a negative int finds the field it was stored in.
    if (r[statf::kTeam] == (uint8_t)team && (uint16_t)StatField(r, statf::kPlayer) == (uint16_t)player &&
        r[statf::kCategory] == category)
      return r;
    at += StatRecordSize(r[statf::kCategory]);
  }
  SIM_CHECK(kModule, at == playLength_);
  return nullptr;
}

uint8_t* InGameStats::GetStat(int team, int player, int category) {
  uint8_t* r = FindStat(team, player, category);
  return r ? r : NewStat(team, player, category);
}

uint8_t* InGameStats::PlayerStat(const PLAYER& player, int category) {
  return GetStat(player.team, player.id, category);
}

uint8_t* InGameStats::TeamStat(int team) { return GetStat(team, 0, statcat::kTeam); }

int16_t InGameStats::AddAttempt(uint8_t* record, const PLAYER* player, int16_t yards) {
  using namespace statf;
  if (player && situation_ && InEndZoneOf(player->y, situation_->Team(1 - player->team).direction))
    AddStatField(record, kTouchdowns, 1);
  AddStatField(record, kYards, yards);
  AddStatField(record, kAttempts, 1);
  // The count is already raised, so below 2 means the first attempt: a first run of -3 makes the
  // longest -3, where a plain maximum would keep 0.
  if (StatField(record, kAttempts) < 2 || yards > StatField(record, kLongest)) SetStatField(record, kLongest, yards);
  return yards;
}

int16_t InGameStats::AddRun(uint8_t* record, const PLAYER* player, int16_t yards) {
  if (player && situation_ && yards == 0 && InEndZoneOf(player->y, situation_->Team(1 - player->team).direction))
    yards = 1;
  return AddAttempt(record, player, yards);
}

void InGameStats::MergePlayStats() {
  EnsureStatBuffers();
  // An empty play returns early and leaves the totals untouched.
  if (playLength_ == 0) return;
  MergeGameIntoPlay();
  MovePlayToGame();
}

void InGameStats::MergeGameIntoPlay() {
  EnsureStatBuffers();
  if (gameLength_ == 0) return;
  int at = 0;
  while (at < gameLength_) {
    const uint8_t* g = game() + at;
    const int16_t size = StatRecordSize(g[statf::kCategory]);
    uint8_t* p = FindStat(g[statf::kTeam], StatField(g, statf::kPlayer), g[statf::kCategory]);
    // A record both sides have is added up: 1 run for 7 yards and totals of 3 for 12 become 4 for
    // 19. One found only in the totals is appended whole, head included.
    if (p)
      MergeRecord(p, g);
    else
      std::memcpy(ReserveStatBytes(size), g, (size_t)size);
    at += size;
  }
  SIM_CHECK(kMergeModule, at == gameLength_);
}

void InGameStats::MovePlayToGame() {
  EnsureStatBuffers();
  // Replaces the totals instead of adding to them, so MergeGameIntoPlay has to come first or the
  // earlier plays are lost.
  std::memcpy(game(), play(), playLength_);
  gameLength_ = playLength_;
  ClearPlayStats();
}

void InGameStats::CopyGameToPlay() {
  EnsureStatBuffers();
  ClearPlayStats();
  if (gameLength_ == 0) return;
  std::memcpy(play(), game(), gameLength_);
  playLength_ = gameLength_;
}

void InGameStats::MarkPlayersWithStats(TeamPersonnel personnel[2]) {
  using namespace statf;
  // Reads the play buffer, so it must run before MergePlayStats empties it.
  EnsureStatBuffers();
  for (int t = 0; t < 2; ++t)
    for (OnFieldRecord& r : personnel[t].records) r.statFlags = 0;
  int at = 0;
  while (at < playLength_) {
    const uint8_t* s = play() + at;
    const int category = s[kCategory];
    // Stepped on before the record is handled, so the continue below cannot stall the walk.
    at += StatRecordSize((uint16_t)category);
    OnFieldRecord* on = nullptr;
    if (s[kTeam] <= 1)
      for (OnFieldRecord& r : personnel[s[kTeam]].records)
        if ((uint16_t)r.id == (uint16_t)StatField(s, kPlayer)) {
          on = &r;
          break;
        }
    if (!on) {
      // Only the team record may lack a player among the on-field records.
      SIM_CHECK(kModule, category == statcat::kTeam);
      continue;
    }
    switch (category) {
      case statcat::kRushing:
      case statcat::kReceiving:
        if (StatField(s, kYards) > 0) on->statFlags |= kPlayGained;
        on->yards = StatField(s, kYards);
        break;
      case statcat::kPassing:
        if (StatField(s, kTimesSacked) != 0) on->statFlags |= kPlaySackedPasser;
        break;
      case statcat::kInterceptions:
        on->statFlags |= kPlayInterception;
        break;
      case statcat::kSacks:
        on->statFlags |= kPlayMadeSack;
        break;
      case statcat::kPuntReturns:
      case statcat::kKickoffReturns:
        on->statFlags |= kPlayReturn;
        break;
      default:
        break;
    }
    // A second switch, because the touchdown flag comes on top of the first: a scoring run of 5
    // yards sets both kPlayGained and kPlayTouchdown.
    switch (category) {
      case statcat::kRushing:
      case statcat::kReceiving:
      case statcat::kInterceptions:
      case statcat::kFumbleReturns:
      case statcat::kPuntReturns:
      case statcat::kKickoffReturns:
        if (StatField(s, kTouchdowns) != 0) on->statFlags |= kPlayTouchdown;
        break;
      default:
        break;
    }
  }
  SIM_CHECK(kModule, at == playLength_);
}

bool InGameStats::SaveStats(AFILE& file) {
  CopyGameToPlay();
  // Low byte first; a game without statistics is written as two zero bytes and no records.
  uint8_t head[2] = {(uint8_t)playLength_, (uint8_t)(playLength_ >> 8)};
  bool ok = file.write(head, 2) == 2 && (playLength_ == 0 || file.write(play(), playLength_) == playLength_);
  ClearPlayStats();
  return ok;
}

bool InGameStats::LoadStats(AFILE& file, const char** why) {
  auto refuse = [&](const char* text) {
    ClearPlayStats();
    if (why) *why = text;
    return false;
  };
  EnsureStatBuffers();
  ClearPlayStats();
  uint8_t head[2];
  if (file.read(head, 2) != 2) return refuse("statistics cut short");
  const uint16_t length = (uint16_t)(head[0] | head[1] << 8);
  // Tested before the read, which would otherwise run past the play half.
  if (length > kStatBufferBytes) return refuse("statistics longer than their buffer");
  if (length && file.read(play(), length) != length) return refuse("statistics cut short");
  if (!CheckStatRecords(play(), length)) return refuse("statistics records damaged");
  // Set only after the records have passed, so a refused load leaves the play empty and the totals
  // as they were.
  playLength_ = length;
  // The loaded records are added to any totals already held, so those must be empty if the file
  // alone is to count.
  MergePlayStats();
  return true;
}

std::vector<uint8_t> InGameStats::GameStatsStream(uint8_t marker) {
  using namespace statf;
  SIM_CHECK(kModule, situation_ != nullptr);
  GameSituation& s = *situation_;
  CopyGameToPlay();
  std::vector<uint8_t> out;
  out.push_back(marker);
  out.push_back((uint8_t)s.Team(1).total);
  out.push_back((uint8_t)s.Team(0).total);
  // The quarter counts from 0 and goes out as 1 to 5, with every later period also written as 5.
  out.push_back((uint8_t)(std::min<int>(s.quarter, 4) + 1));
  for (int t : {1, 0})
    for (uint8_t p : s.Team(t).points) out.push_back(p);
  s.UpdatePossessionTime();
  for (int t : {1, 0}) {
    // May append a record, so it comes before the walks below; r then marks the record they leave
    // out.
    uint8_t* r = TeamStat(t);
    // Written to the play copy alone, which is cleared at the end, so the possession time in the
    // totals does not change.
    SetStatField(r, kPossession, s.possessionTime[t]);
    for (int f = 4; f <= 24; f += 2) PutStream16(out, StatField(r, f));
    PutStream16(out, 0);
    PutStream16(out, 0);
    int n = 0, at = 0;
    while (at < playLength_) {
      const uint8_t* q = play() + at;
      if (q != r && q[kTeam] == t) ++n;
      at += StatRecordSize(q[kCategory]);
    }
    SIM_CHECK(kModule, at == playLength_);
    // The count precedes the records in the stream, hence one walk to count and another to write.
    PutStream16(out, n);
    at = 0;
    while (at < playLength_) {
      const uint8_t* q = play() + at;
      const int16_t size = StatRecordSize(q[kCategory]);
      if (q != r && q[kTeam] == t) {
        PutStream16(out, 0);
        PutStream16(out, 0);
        PutStream16(out, StatField(q, kPlayer));
        PutStream16(out, q[kCategory]);
        // The 4-byte head is replaced by the four 16-bit values above, so a rushing record of 12
        // bytes takes 8 + 8 = 16 here.
        out.insert(out.end(), q + 4, q + size);
      }
      at += size;
    }
    SIM_CHECK(kModule, at == playLength_);
  }
  ClearPlayStats();
  return out;
}

bool InGameStats::WriteGameStats(AFILE& file, uint8_t marker) {
  std::vector<uint8_t> bytes = GameStatsStream(marker);
  return file.hugewrite(bytes.data(), (int32_t)bytes.size()) == (int32_t)bytes.size();
}

}  // namespace sim
