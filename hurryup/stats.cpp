// The statistics store of one game and the "GDO:" block made from it: team
// statistics derived from the play counts, every record written in the
// order of its list, and the injuries of the game.
#include <cstdlib>
#include <cstring>

#include "fastsim.h"
#include "io/blockfile.h"
#include "io/files.h"
#include "league/fatal.h"
#include "tables.h"
#include "vosk/io/bytes.h"

namespace fastsim {

// Keeps one game's counters in records cut from an arena, then serialises them as a single block.
// While a game is played, records are made on first use, linked newest first into the team's list
// and found again through an index. When the result is built, team figures are derived from play
// counts and random draws and stored in a team record beside the players' ones. Both teams'
// figures must exist before penalty first downs, which read the opponent's. Every node belongs to
// the game's arena, so freeStats ends the life of all records at once.
ScoreboardFn ScoreboardHook;

// The league side's message for an arena that cannot be had.
constexpr int kNoStatisticsMemory = 49;

// ---- arena ----------------------------------------------------------------------------------

void* StatArena::Alloc(size_t size) {
  // Rounds the header up to a multiple of 8, so the first record after it starts on an 8-byte
  // boundary.
  constexpr size_t kHead = (sizeof(Block) + 7) & ~(size_t)7;
  // Only the newest block is tried; space left in older ones stays unused. A request must fit in
  // one fresh block.
  if (!head_ || head_->left < size) {
    // calloc matters: a new record's counters start at zero without being set.
    Block* b = static_cast<Block*>(std::calloc(1, kBlockBytes));
    if (!b) FatalError("Stats", __LINE__, kNoStatisticsMemory);
    b->next = head_;
    b->free = kHead;
    b->left = (uint16_t)(kBlockBytes - kHead);
    head_ = b;
  }
  void* p = reinterpret_cast<char*>(head_) + head_->free;
  head_->free += size;
  head_->left = (uint16_t)(head_->left - size);
  return p;
}

void StatArena::Free() {
  while (head_) {
    Block* next = head_->next;
    std::free(head_);
    head_ = next;
  }
}

int StatArena::Blocks() const {
  int n = 0;
  for (const Block* b = head_; b; b = b->next) ++n;
  return n;
}

// ---- records --------------------------------------------------------------------------------

namespace {

StatNode* makeRecord(FastGame& game, StatList& list, uint16_t playerId, int type) {
  auto* node = static_cast<StatNode*>(game.arena.Alloc(StatNodeSize(type)));
  node->playerId = playerId;
  node->type = (uint16_t)type;
  node->next = list.first;
  list.first = node;
  ++list.count;
  return node;
}

}  // namespace

StatNode* statRecord(FastGame& game, TeamBlock& team, int slot, int type) {
  if (slot < 0 || slot >= kRosterSize || team.roster[slot].id == 0) return nullptr;
  // Slots with the same recordSlot share one record per type, which carries the id of the slot
  // that asked first.
  StatNode*& found = team.stats.index[team.recordSlot[slot]][type];
  if (!found) found = makeRecord(game, team.stats, team.roster[slot].id, type);
  return found;
}

StatNode* teamRecord(FastGame& game, TeamBlock& team) {
  // The team's own record sits in the index row after the last roster slot, so it cannot collide
  // with a player's.
  StatNode*& found = team.stats.index[kRosterSize][kTeamRecord];
  if (!found) found = makeRecord(game, team.stats, kTeamRecordId, kTeamRecord);
  return found;
}

// A null node is accepted, so the result of statRecord can be passed on unchecked. Losses work
// through 16-bit wraparound: 5 yards and then -8 store 65533, which reads as -3 when signed. The
// longest gain starts at 0, so a loss never replaces it.
void addYards(StatNode* node, int yardsCounter, int longestCounter, int yards) {
  if (!node) return;
  node->counters[yardsCounter] = (uint16_t)(node->counters[yardsCounter] + yards);
  if ((int16_t)node->counters[longestCounter] < yards) node->counters[longestCounter] = (uint16_t)yards;
}

void freeStats(FastGame& game) {
  for (TeamBlock& t : game.team) {
    // The list and index point into the arena, so they are cleared along with it; a stale index
    // entry would be handed out as a live record.
    t.stats.first = nullptr;
    t.stats.count = 0;
    std::memset(t.stats.index, 0, sizeof t.stats.index);
  }
  game.arena.Free();
}

// ---- team statistics -------------------------------------------------------------------------

void computeTeamStats(FastGame& game, int side) {
  TeamBlock& team = game.team[side];
  const int plays = team.plays;
  const int r = rushingPlays(team);
  const int p = plays - r;
  const int s = team.sacks;
  uint16_t* w = teamRecord(game, team)->counters;
  w[kFirstDownsRushing] = (uint16_t)(r * 226 / 1000);
  w[kFirstDownsPassing] = (uint16_t)(p * 326 / 1000);
  // Each product is cut to a whole number before adding. With 25 rushes, 35 other plays and 2
  // sacks: 10 + 3 = 13 attempted, 3 + 1 = 4 made, and 9 * 104 / 1000 gives no fourth down.
  const int thirdAttempted = (p + s) * 288 / 1000 + r * 124 / 1000;
  const int thirdMade = (p + s) * 101 / 1000 + r * 60 / 1000;
  const int fourthAttempted = (thirdAttempted - thirdMade) * 104 / 1000;
  w[kThirdDownsAttempted] = (uint16_t)thirdAttempted;
  w[kThirdDownsMade] = (uint16_t)thirdMade;
  w[kFourthDownsAttempted] = (uint16_t)fourthAttempted;
  w[kFourthDownsMade] = (uint16_t)(fourthAttempted * 479 / 1000);
  int penalties = 0, yards = 0;
  if (game.rules.penalties) {
    // The rate is per thousand plays, the yardage in tenths of a yard per penalty: a rate of 90
    // over 62 plays gives 5 penalties, and 85 then gives 42 yards.
    const int k = pick(kPenaltyRate, Random(0, 29));
    penalties = k * (s + p + r) / 1000;
    yards = penalties * pick(kPenaltyYardage, Random(0, 29)) / 10;
  }
  w[kPenalties] = (uint16_t)penalties;
  w[kPenaltyYards] = (uint16_t)yards;
  const int length = game.qtrLength == 0 ? 1200 : game.qtrLength == 1 ? 2400 : 3600;
  // Time is split by share of plays, and the road side takes the remainder so that both add up to
  // the length: 60 of 110 plays in 3600 seconds give 1963 and 1637.
  const int home = game.totalPlays ? game.team[0].plays * length / game.totalPlays : 0;
  int possession = side == 0 ? home : length - home;
  // Extra time is added only for a side that scored in the fifth period.
  if (team.periods[4] != 0) possession += Random(0, 299);
  w[kPossessionSeconds] = (uint16_t)possession;
  w[kFumblesLostWord] = (uint16_t)team.fumblesLost;
}

void penaltyFirstDowns(FastGame& game, int side) {
  uint16_t* w = teamRecord(game, game.team[side])->counters;
  const uint16_t* other = teamRecord(game, game.team[1 - side])->counters;
  w[kFirstDownsPenalty] = (uint16_t)(other[kPenaltyYards] / pick(kPenaltyFirstDownYards, Random(0, 29)));
}

// ---- injuries -------------------------------------------------------------------------------

uint16_t drawInjuryValue() {
  struct Range {
    int below, low, high;
  };
  // The first column is cumulative: a draw of 59 misses 40 and falls under 60, so the second row
  // applies. The high bound itself is not drawn.
  static const Range kRanges[] = {{40, 76, 149},  {60, 151, 224}, {75, 226, 374},
                                  {85, 376, 524}, {93, 526, 674}, {97, 676, 1274}};
  const int r = Random(0, 99);
  for (const Range& g : kRanges)
    if (r < g.below) return (uint16_t)(g.low + Random(0, g.high - g.low - 1));
  return 9999;
}

namespace {

// The groups one game injures at most once each: QB, backs, receivers, the
// offensive line, the defensive line, linebackers, defensive backs.
int injuryGroup(int position) {
  static const int8_t kGroup[13] = {0, 1, 1, 2, 2, 3, 3, 3, 4, 4, 5, 6, 6};
  return kGroup[position];
}

}  // namespace

void writeInjuries(std::vector<uint8_t>& out, TeamBlock& team) {
  const int r = Random(0, 99);
  const int count = r < 25 ? 0 : r < 58 ? 1 : r < 83 ? 2 : 3;
  bool hurt[7] = {};
  team.injuryCount = (int16_t)count;
  for (int i = 0; i < count; ++i) {
    int position;
    // Ends because at most three of the seven groups can be hurt.
    do position = Random(0, 12);
    while (hurt[injuryGroup(position)]);
    int chosen = -1, endurance = 100;
    for (int k = 0; k < kRosterSize; ++k) {
      const RosterPlayer& p = team.roster[k];
      if (p.position != position || p.injury != 0) continue;
      // The lowest endurance wins, the earlier slot on a tie; a rating of 100 or more is never
      // chosen.
      if (p.ratings[kEndurance] < endurance) {
        endurance = p.ratings[kEndurance];
        chosen = k;
      }
    }
    // If nobody fits, a default entry still fills the place, so the count written matches the
    // entries that follow.
    Injury injury;
    if (chosen >= 0) {
      injury.playerId = team.roster[chosen].id;
      injury.value = drawInjuryValue();
      hurt[injuryGroup(position)] = true;
    }
    team.injuries[i] = injury;
  }
  PutLe16(out, (uint16_t)count);
  for (int i = 0; i < count; ++i) {
    PutLe16(out, team.injuries[i].playerId);
    PutLe16(out, team.injuries[i].value);
  }
}

// ---- the block ------------------------------------------------------------------------------

int periodCount(const FastGame& game) { return game.team[0].periods[4] || game.team[1].periods[4] ? 5 : 4; }

void writeStatEvents(std::vector<uint8_t>& out, const StatList& list) {
  for (const StatNode* n = list.first; n; n = n->next) {
    // The team record is skipped here because its words have already been written ahead of the
    // list.
    if (n->type == kTeamRecord) continue;
    PutLe16(out, 17);
    PutLe16(out, 17);
    PutLe16(out, n->playerId);
    PutLe16(out, n->type);
    for (int i = 0; i < kStatWords[n->type]; ++i) {
      // Readers take the eighth punting word as touchbacks, which this
      // model never has; its punts inside the 20 stay in the store.
      const bool insideTwenty = n->type == kPunting && i == kPuntsInside20;
      PutLe16(out, insideTwenty ? 0 : n->counters[i]);
    }
  }
}

void writeTeamPlayStats(std::vector<uint8_t>& out, FastGame& game, TeamBlock& team) {
  const uint16_t* w = teamRecord(game, team)->counters;
  for (int i = 0; i < kTeamWords; ++i) PutLe16(out, w[i]);
  // Leaves out the team record, which the teamRecord call above guarantees is in the count.
  const uint16_t records = (uint16_t)(team.stats.count - 1);
  for (int i = 0; i < 3; ++i) PutLe16(out, records);
  writeStatEvents(out, team.stats);
}

void buildGameResult(std::vector<uint8_t>& out, FastGame& game) {
  const int periods = periodCount(game);
  out.push_back(0);
  out.push_back(0);
  out.push_back(0);
  out.push_back((uint8_t)periods);
  for (const TeamBlock& t : game.team)
    for (uint8_t p : t.periods) out.push_back(p);
  // Runs before the team figures are computed, so a hook can rely on the scores but not on those.
  if (ScoreboardHook) ScoreboardHook(game, periods);
  computeTeamStats(game, 0);
  computeTeamStats(game, 1);
  if (game.rules.penalties) {
    penaltyFirstDowns(game, 0);
    penaltyFirstDowns(game, 1);
  }
  writeTeamPlayStats(out, game, game.team[0]);
  writeTeamPlayStats(out, game, game.team[1]);
  if (game.rules.injuries) {
    writeInjuries(out, game.team[0]);
    writeInjuries(out, game.team[1]);
  } else {
    // Zero counts keep the layout the same when injuries are off.
    PutLe16(out, 0);
    PutLe16(out, 0);
  }
}

bool writeGameResult(AFILE& file, FastGame& game) {
  std::vector<uint8_t> payload;
  payload.reserve(4096);
  buildGameResult(payload, game);
  if (!open_block("GDO:", file)) return false;
  const int32_t n = (int32_t)payload.size();
  const bool wrote = file.hugewrite(payload.data(), n) == n;
  // The block is closed even after a short write, and success needs both.
  return close_block(file) && wrote;
}

}  // namespace fastsim
