/*
 * Finds which ids below the league's counter can be given out again and hands ids to new players.
 * ReusablePlayerIds collects the ids that rosters, pools, trades, team news and statistics still
 * name, using lists in memory where they exist and the files otherwise. The ids left over go with
 * the counter into a PlayerIds, whose Take uses them up before fresh ones. An extra id in the set
 * merely holds a number back, while a missed one could give two players the same id, so a new
 * place that stores player ids must be added to the search.
 */
#include "player_ids.h"

#include <algorithm>
#include <cstring>

#include "io/blockfile.h"
#include "io/playerfile.h"
#include "league.h"
#include "paths.h"
#include "statfile.h"
#include "statistic.h"
#include "team_news.h"
#include "trades.h"
#include "award_records.h"

PlayerIds::PlayerIds(std::vector<uint16_t> reusable, uint16_t next) : reusable_(std::move(reusable)), next_(next) {
  // Sorted so that Take gives the lowest first: 105 and 102 with a counter of 200 come out as 102,
  // 105, 200.
  std::sort(reusable_.begin(), reusable_.end());
  if (next_ < PlayerRdWr::kFirstId) next_ = PlayerRdWr::kFirstId;
}

int32_t PlayerIds::Available() const {
  const int32_t fresh = next_ < kPlayerIdLimit ? kPlayerIdLimit - next_ : 0;
  // used_ never exceeds the list's size, so the unsigned subtraction can't wrap.
  return (int32_t)(reusable_.size() - used_) + fresh;
}

uint16_t PlayerIds::Take() {
  if (used_ < reusable_.size()) return reusable_[used_++];
  // The limit itself is never handed out; the last fresh id is 32766. Zero can serve as the answer
  // for none because ids start at kFirstId.
  if (next_ >= kPlayerIdLimit) return 0;
  return next_++;
}

namespace {

// The ids of a pool file's "PPD:" block, read as they stand.
void PoolFileIds(const char* folder, const char* name, const char* extension, std::set<uint16_t>* out) {
  char path[600];
  makeFileName(path, folder, name, extension);
  ReadBFile file;
  if (!file.Open(path) || file.Find("PPD:", 1) < 0) return;
  const int32_t length = file.Size();
  uint8_t head[2];
  if (length < 2 || !file.Read(head, 2)) return;
  const int count = head[0] | head[1] << 8;
  // Trusts neither number alone: a block of 8 bytes yields three ids at most, even if its count
  // says ten.
  for (int i = 0; i < count && 2 + 2 * (i + 1) <= length; ++i) {
    uint8_t b[2];
    if (!file.Read(b, 2)) break;
    out->insert((uint16_t)(b[0] | b[1] << 8));
  }
}

void PoolIds(GenList<RosPlayer>* pool, std::set<uint16_t>* out) {
  zDLCursor c;
  c.init(pool, 0);
  for (int16_t r = c.start(); r == kListOk; r = c.fwd()) out->insert(static_cast<RosPlayer*>(c.get())->GetId());
}

void RosterIds(const Roster* roster, std::set<uint16_t>* out) {
  if (!roster) return;
  for (const RosterSlot& s : roster->Data()->slots)
    if (s.id) out->insert(s.id);
}

// The players a statistics record names: its key for a player's own
// statistics, and the player id that the records of awards hold.
void StatisticIds(Statfile& stats, std::set<uint16_t>* out) {
  for (int16_t type = 0; type < 82; ++type) {
    const bool award = type == kStatGameStars || type == kStatAllPro || type == kStatHonours;
    stats.ForEachRecord(type, [&](const uint8_t* record) {
      // In most record types the key is itself the player's id; for awards the id is in the
      // record's first value.
      const uint16_t key = (uint16_t)StatRecordWord(record, 1);
      if (!award) {
        out->insert(key);
      } else if (!(type == kStatAllPro && key == kCoachOfYearKey)) {  // the coach of the year names a team
        out->insert((uint16_t)StatRecordValue(record, 1));
      }
    });
  }
}

}  // namespace

// The set comes by value, so the caller's own copy isn't filled with what is found here.
std::vector<uint16_t> ReusablePlayerIds(League& league, std::set<uint16_t> referenced, bool withFreeAgents) {
  const char* folder = league.GetPath();
  const char* name = league.GetFileName();
  zDLCursor c;
  c.init(&league.TeamList(), 0);
  for (int16_t r = c.start(); r == kListOk; r = c.fwd()) RosterIds(static_cast<Team*>(c.get())->GetRoster(), &referenced);
  // The saved rosters of the screens.
  {
    char path[600];
    makeFileName(path, folder, name, ".rst");
    LeagueReadBFile file;
    if (file.Open(path)) {
      for (int n = 1; n <= kMaxLeagueTeams; ++n) {
        Roster saved;
        if (saved.ReadBlock(file, (int16_t)n)) RosterIds(&saved, &referenced);
      }
    }
  }
  LeagueData* d = league.Data();
  // Without the free agents their ids become reusable, unless something else still names them.
  if (!withFreeAgents) {
  } else if (d->freeAgents) {
    PoolIds(d->freeAgents, &referenced);
  } else {
    PoolFileIds(folder, name, ".pyf", &referenced);
  }
  if (d->collegePool)
    PoolIds(d->collegePool, &referenced);
  else
    PoolFileIds(folder, name, ".pyc", &referenced);
  {
    // A list loaded just for this search belongs to it and is deleted below; the league's own list
    // is left alone.
    GenList<Trade>* trades = d->trades ? d->trades : league.LoadTrades();
    zDLCursor t;
    t.init(trades, 0);
    for (int16_t r = t.start(); r == kListOk; r = t.fwd())
      for (int side = 0; side < 2; ++side)
        for (int k = 0; k < 3; ++k) referenced.insert(static_cast<Trade*>(t.get())->GetId(side, k));
    if (trades != d->trades) delete trades;
  }
  {
    TeamNewsRecords news;
    if (ReadTeamNewsFile(folder, name, &news)) {
      for (const CEIDiskData& r : news.injuries) referenced.insert(r.id);
      for (const CEIDiskData& r : news.retirements) referenced.insert(r.id);
    }
  }
  {
    // A league without statistics files keeps none: nothing is made for it.
    char dat[600], idx[600];
    makeFileName(dat, folder, name, ".dat");
    makeFileName(idx, folder, name, ".idx");
    // Remembers the state so that a statistics file opened only for this search is closed again,
    // and one already in use stays open.
    const bool wasOpen = d->statfile != nullptr;
    if (wasOpen || (platform::fileExists(dat) && platform::fileExists(idx))) {
      if (Statfile* stats = league.OpenStatfile(0)) StatisticIds(*stats, &referenced);
      if (!wasOpen) league.CloseStatfile();
    }
  }
  std::vector<uint16_t> free;
  // Ids from the counter upward are left out, since Take hands those out as fresh. With 100 as the
  // first id, a counter of 106 and 100, 101 and 104 referenced, the result is 102, 103, 105.
  for (uint32_t id = PlayerRdWr::kFirstId; id < d->nextPlayerId && id < kPlayerIdLimit; ++id)
    if (!referenced.count((uint16_t)id)) free.push_back((uint16_t)id);
  return free;
}
