// The league's operations on its teams, rosters, players and pools, and its
// small side files.
#include <bitset>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "checkpoint.h"
#include "fatal.h"
#include "io/files.h"
#include "io/mono.h"
#include "league.h"
#include "paths.h"
#include "player_ids.h"
#include "roster.h"
#include "statfile.h"
#include "team_news.h"
#include "trades.h"

namespace {

// ---- the sort state: one sort at a time ----
constexpr int kPairCount = 435;  // unordered pairs of ids 1-30
int8_t* headToHead = nullptr;
Schedule* sortSchedule = nullptr;
uint8_t sortStage = 0;

int PairIndex(int lo, int hi) { return (lo - 1) * 30 - (lo - 1) * lo / 2 + (hi - lo - 1); }

int CityAfter(Team* a, Team* b) { return std::strcmp(a->GetCity(), b->GetCity()) > 0; }

// Whether a must come after b, before the cache is asked.
int Decide(Team* a, Team* b, int32_t mode) {
  switch (mode) {
    case 0: return CityAfter(a, b);
    case 1: {
      const int32_t pa = a->GetWinPercentage(), pb = b->GetWinPercentage();
      if (pa != pb) return pa < pb;
      if (sortStage < 12) {
        if (a->GetPointsFor() != b->GetPointsFor()) return a->GetPointsFor() < b->GetPointsFor();
        if (a->GetPointsAgainst() != b->GetPointsAgainst()) return a->GetPointsAgainst() > b->GetPointsAgainst();
        return CityAfter(a, b);
      }
      if (sortSchedule) {
        static const int kSameDivision[] = {kTieHeadToHead, kTieDivisionRecord, kTieConferenceRecord, kTieNone,
                                            kTieDivisionMargin, kTieNetPoints};
        static const int kOther[] = {kTieHeadToHead, kTieConferenceRecord, kTieNone, kTieConferenceMargin,
                                     kTieNetPoints};
        const bool sameDivision = a->GetConference() == b->GetConference() && a->GetDivision() == b->GetDivision();
        const int* kinds = sameDivision ? kSameDivision : kOther;
        const int count = sameDivision ? 6 : 5;
        for (int i = 0; i < count; ++i) {
          const uint8_t better = sortSchedule->CompareTeams(a->GetId(), b->GetId(), kinds[i]);
          if (better == a->GetId()) return 0;
          if (better == b->GetId()) return 1;
        }
      }
      return CityAfter(a, b);
    }
    case 2: return a->GetId() > b->GetId();
  }
  return 0;
}

int SortCompareTeams(void* pa, void* pb, int32_t mode) {
  Team* a = static_cast<Team*>(pa);
  Team* b = static_cast<Team*>(pb);
  const int ia = a->GetId(), ib = b->GetId();
  const bool cached = headToHead && ia >= 1 && ia <= 30 && ib >= 1 && ib <= 30 && ia != ib;
  int8_t* slot = cached ? &headToHead[PairIndex(ia < ib ? ia : ib, ia < ib ? ib : ia)] : nullptr;
  // The cache holds +1 when the lower id comes after the higher, -1 when
  // not, so that (a, b) and (b, a) always answer opposite ways.
  if (slot && *slot) return ia < ib ? *slot > 0 : *slot < 0;
  const int after = Decide(a, b, mode);
  if (slot) *slot = (int8_t)((ia < ib) == (after != 0) ? 1 : -1);
  return after;
}

void LinkTeams(GenList<Team>* list, Division* d) {
  if (!list || !d) return;
  for (int t = 0; t < d->GetTeamCount(); ++t) {
    Team* team = d->GetTeam(t);
    if (!team) continue;
    list->end();
    if (list->linkin(team) != kListOk) return;
  }
}

template <class F>
void ForEachTeam(GenList<Team>& teams, F f) {
  zDLCursor c;
  c.init(&teams, 0);
  for (int16_t r = c.start(); r == kListOk; r = c.fwd()) f(static_cast<Team*>(c.get()));
}

const int32_t kPoolListCodes[kPoolPositionLists] = {0, 15, 16, 17, 18, 10, 19, 13, 14};

char notInList;

}  // namespace

void* UnlinkFromList(zDList* list, void* element) {
  if (list && list->start() == kListOk) {
    do {
      if (list->get() == element) return list->linkout();
    } while (list->fwd() == kListOk);
  }
  return &notInList;
}

// ---- teams -------------------------------------------------------------------------------

int16_t League::GetTeams(GenList<Team>* list) {
  if (teams_.size() == 0) {
    zDLCursor c;
    c.init(&conferences_, 0);
    for (int16_t r = c.start(); r == kListOk; r = c.fwd()) {
      Conference* conf = static_cast<Conference*>(c.get());
      for (int d = 0; d < conf->GetDivisionCount(); ++d) LinkTeams(&teams_, conf->GetDivision(d));
    }
  }
  if (list && list != &teams_) {
    ForEachTeam(teams_, [&](Team* t) {
      list->end();
      list->linkin(t);
    });
  }
  return teams_.size();
}

int16_t League::GetConferenceTeams(GenList<Team>* list, int conference) {
  if (!list) return 0;
  if (Conference* c = GetConference(conference))
    for (int d = 0; d < c->GetDivisionCount(); ++d) LinkTeams(list, c->GetDivision(d));
  return list->size();
}

int16_t League::GetDivisionTeams(GenList<Team>* list, int conference, int division) {
  if (!list) return 0;
  LinkTeams(list, GetDivision(conference, division));
  return list->size();
}

int16_t League::GetTeamsNeedingReplacements(GenList<Team>* list) {
  if (!list) return 0;
  bool full = false;
  ForEachTeam(teams_, [&](Team* t) {
    if (full) return;
    Roster* r = LoadRoster(t);
    if (r && r->CountInjuredReserve() != 0) {
      list->end();
      if (list->linkin(t) != kListOk) full = true;
    }
  });
  return list->size();
}

int16_t League::GetTeamsWithTrainingLeft(GenList<Team>* list) {
  if (!list) return 0;
  ForEachTeam(teams_, [&](Team* t) {
    if (!t->TrainingIsComplete()) {
      list->end();
      list->linkin(t);
    }
  });
  return list->size();
}

Conference* League::GetConference(int n) {
  if (n < 0 || n >= d_->conferenceCount || n >= conferences_.size()) return nullptr;
  conferences_.setpos((int16_t)(n + 1));
  d_->currentConference = conferences_.get();
  return d_->currentConference;
}

Division* League::GetDivision(int conference, int division) {
  Conference* c = GetConference(conference);
  return c ? c->GetDivision(division) : nullptr;
}

Team* League::GetTeam(int id) {
  // The first team with the id: the rest of the list is not walked.
  zDLCursor c;
  c.init(&teams_, 0);
  for (int16_t r = c.start(); r == kListOk; r = c.fwd()) {
    Team* t = static_cast<Team*>(c.get());
    if (t->GetId() == id) return t;
  }
  return nullptr;
}

void League::SortTeams(GenList<Team>* list, int mode) {
  if (!list) return;
  if (mode == 1) ComputeRecords(0);
  headToHead = new (std::nothrow) int8_t[kPairCount];
  if (headToHead) std::memset(headToHead, 0, kPairCount);
  sortSchedule = d_->schedule;
  sortStage = d_->stage;
  ListShellSort(list, mode, SortCompareTeams);
  delete[] headToHead;
  headToHead = nullptr;
  sortSchedule = nullptr;
}

void League::ComputeRecords(int markStale) {
  // The stale teams are counted together in one walk of the season.
  std::vector<Team*> stale;
  std::vector<uint8_t> ids;
  ForEachTeam(teams_, [&](Team* t) {
    if (markStale) t->SetWins(kStaleStandings);
    if (d_->schedule && t->StandingsStale()) {
      stale.push_back(t);
      ids.push_back((uint8_t)t->GetId());
    }
  });
  if (stale.empty()) return;
  static_assert((int)kStandingsKinds == (int)kCountKinds);
  std::unique_ptr<int32_t[][kCountKinds]> counts(new int32_t[stale.size()][kCountKinds]);
  d_->schedule->CountsForTeams(ids.data(), (int)ids.size(), counts.get());
  for (size_t i = 0; i < stale.size(); ++i) stale[i]->SetStandings(counts[i]);
}

void League::CopyTeamFrom(Team* team, const Team& source) {
  if (team) team->CopyFrom(path_, fileName_, source, 0);
}

void League::ReloadTeamRoster(Team* team) {
  if (!team) return;
  char path[600];
  FileName(path, ".lge");
  LeagueReadBFile file;
  if (!file.Open(path)) FatalError("League", __LINE__, 12);
  if (file.Find(L03Text, 1) < 0) FatalError("League", __LINE__, 44);
  team->ReadRosterBlock(file);
}

void League::ArrangeAllRosters(int flag) {
  if (flag) return;
  ForEachTeam(teams_, [&](Team* t) {
    if (LoadRoster(t)) t->UpdateRoster(0, 3);
    ReleaseRoster(t);
  });
}

void League::NewSchedule() {
  delete d_->schedule;
  d_->schedule = new Schedule(this);
}

void League::ResetSchedule(int32_t templateNumber) {
  if (!d_->schedule) NewSchedule();
  d_->schedule->Generate(templateNumber, d_->sizeIndex);
}

Statfile* League::OpenStatfile(int16_t mode) {
  if (!d_->statfile) d_->statfile = new Statfile(path_, fileName_, mode);
  return d_->statfile;
}

void League::CloseStatfile() {
  delete d_->statfile;
  d_->statfile = nullptr;
}

// ---- what the schedule asks --------------------------------------------------------------

int League::TeamGroup(uint8_t id, uint8_t* conference, uint8_t* division) {
  Team* t = GetTeam(id);
  if (!t) return 0;
  *conference = t->GetConference();
  *division = t->GetDivision();
  return 1;
}

int32_t League::TeamNetPoints(uint8_t id) {
  Team* t = GetTeam(id);
  return t ? (int32_t)t->GetPointsFor() - (int32_t)t->GetPointsAgainst() : 0;
}

void League::RecomputeStandings(uint8_t id, Schedule& schedule) {
  if (Team* t = GetTeam(id)) t->ComputeStandings(schedule);
}

int League::ConferenceStandings(int conference, uint8_t* ids, int capacity) {
  GenList<Team> list(kMaxLeagueTeams, 0);
  GetConferenceTeams(&list, conference);
  SortTeams(&list, 1);
  int n = 0;
  zDLCursor c;
  c.init(&list, 0);
  for (int16_t r = c.start(); r == kListOk && n < capacity; r = c.fwd()) ids[n++] = static_cast<Team*>(c.get())->GetId();
  return n;
}

// ---- players and rosters ---------------------------------------------------------------

void League::OpenPlayerFile() {
  if (!d_->playerFile) d_->playerFile = new PlayerRdWr;
  if (d_->playerFile->IsOpen()) return;
  char path[600];
  FileName(path, ".pyr");
  if (!d_->playerFile->Open(path)) FatalError("League", __LINE__, 11);
}

Roster* League::LoadRoster(Team* team) {
  OpenPlayerFile();
  return team ? team->LoadRosterPlayers(d_->playerFile) : nullptr;
}

void League::LoadAllRosters() {
  OpenPlayerFile();
  PlayerRdWr::Bulk bulk(d_->playerFile);
  ForEachTeam(teams_, [&](Team* t) { LoadRoster(t); });
}

void League::ReleaseRoster(Team* team) {
  if (team) team->ReleaseRosterPlayers();
}

void League::ReleaseTeamRoster(int id) { ReleaseRoster(GetTeam(id)); }

void League::ReleaseAllRosters() {
  ForEachTeam(teams_, [&](Team* t) { ReleaseRoster(t); });
}

void League::SavePlayers() {
  PlayerRdWr* file = d_->playerFile;
  if (!file || !file->IsOpen()) return;
  // Written in place record by record: a save cut short is undone.
  LeagueCheckpoint checkpoint(*this);
  ForEachTeam(teams_, [&](Team* t) {
    if (Roster* r = t->GetRoster()) r->SavePlayers(*file);
  });
  if (d_->collegePool) d_->collegePool->WriteBackAll(*file);
  if (d_->freeAgents) d_->freeAgents->WriteBackAll(*file);
}

RosPlayer* League::LoadPlayer(uint16_t id) {
  OpenPlayerFile();
  RosPlayer* p = new RosPlayer(*d_->playerFile, id);
  p->SetRosterStatus(0xFF);
  return p;
}

RosPlayer* League::FindPlayer(uint16_t id, int load) {
  RosPlayer* found = nullptr;
  ForEachTeam(teams_, [&](Team* t) {
    Roster* r = t->GetRoster();
    if (!found && r && r->PlayersLoaded()) found = t->GetPlayer(id);
  });
  if (!found && d_->freeAgents) found = d_->freeAgents->Find(id);
  if (!found && d_->collegePool) found = d_->collegePool->Find(id);
  // A player retiring at a new season is found as he was until the news
  // has recorded him.
  for (auto& entry : retiring_)
    if (!found && entry.second->GetId() == id) found = entry.second;
  if (!found && load) found = LoadPlayer(id);
  return found;
}

RosPlayer* League::CreatePoolPlayer(int32_t code, int index) {
  FreeAgentPool* pool = static_cast<FreeAgentPool*>(GetPlayerPool(1, 0));
  // A full pool takes no one: the player would belong to no list that
  // saves or frees him. Nor is a player made once the ids have run out.
  if (!pool || pool->size() >= pool->Capacity() || d_->nextPlayerId >= kPlayerIdLimit) return nullptr;
  char first[13] = {}, last[13] = {};
  {
    NamePool names;
    names.Next(first, last);
  }
  const uint16_t id = d_->nextPlayerId++;
  RosPlayer* p = pool->CreatePlayer(code, id, first, last);
  if (!p) return nullptr;
  OpenPlayerFile();
  p->WriteBack(*d_->playerFile);
  d_->playerFile->Close();
  char path[600];
  FileName(path, ".pyr");
  if (!d_->playerFile->Open(path)) FatalError("League", __LINE__, 11);
  if (GenList<RosPlayer>* list = GetPoolPositionList(index)) {
    list->end();
    list->linkin(p);
  }
  return p;
}

void League::SaveRosters() {
  char path[600], temp[620];
  FileName(path, ".rst");
  std::snprintf(temp, sizeof temp, "%s.tmp", path);
  bool whole;
  {
    WriteBFile out;
    if (!out.Open(temp)) FatalError("League", __LINE__, 12);
    ForEachTeam(teams_, [&](Team* t) { t->WriteRosterBlock(out); });
    whole = out.Close() != 0;
  }
  if (!whole || !updateFile(temp, path)) {
    platform::removeFile(temp);
    FatalError("League", __LINE__, 12);
  }
}

Roster* League::LoadSavedRoster(Team* team) {
  if (!team) return nullptr;
  char path[600];
  FileName(path, ".rst");
  LeagueReadBFile file;
  if (!file.Open(path)) return LoadRoster(team);
  Roster* r = new Roster(file, team->GetId());
  file.Close();
  OpenPlayerFile();
  r->LoadPlayers(d_->playerFile);
  return r;
}

void League::FreeSavedRoster(Roster* roster) {
  if (!roster) return;
  // The team's own roster, handed out when there was no saved one, stays.
  bool own = false;
  ForEachTeam(teams_, [&](Team* t) { own = own || t->GetRoster() == roster; });
  if (!own) delete roster;
}

// ---- pools -----------------------------------------------------------------------------

void League::StopOnRefusedPool(const PlayerPool& pool, const char* extension, int code) {
  char path[600], detail[800];
  FileName(path, extension);
  std::snprintf(detail, sizeof detail, "%s: %s", path, pool.Refusal());
  FatalErrorDetail(detail);
  FatalError("League", __LINE__, code);
}

void League::RepairPoolAgainstRosters(PlayerPool& pool, const char* extension) {
  // A player is on one roster or in one pool: one the file holds who is on
  // a roster too stays on the roster and leaves the pool (reported once,
  // written with the pool's next save).
  // The rosters' ids as bits: looked up once a pool player.
  std::bitset<65536> onRosters;
  bool any = false;
  for (Team* t : TeamsOf(teams_))
    if (Roster* r = t->GetRoster())
      for (const RosterSlot& slot : r->Data()->slots)
        if (slot.id) {
          onRosters.set(slot.id);
          any = true;
        }
  if (!any) return;
  std::vector<RosPlayer*> taken;
  for (RosPlayer* p : ElementsOf<RosPlayer>(&pool))
    if (onRosters.test(p->GetId())) taken.push_back(p);
  if (taken.empty()) return;
  char path[600];
  FileName(path, extension);
  std::string ids;
  for (RosPlayer* p : taken) {
    if (ids.size() < 200) ids += (ids.empty() ? "" : ", ") + std::to_string(p->GetId());
    pool.Remove(p);
    delete p;
  }
  mono.printf("%s: %d players are on a roster too (%s%s); the rosters keep them and the pool gives them up\n", path,
              (int)taken.size(), ids.c_str(), ids.size() >= 200 ? ", ..." : "");
}

PlayerPool* League::GetPlayerPool(int kind, int buildLists) {
  PlayerPool* pool = nullptr;
  // A pool file that is there and does not read stops the work before
  // anything is changed: the league would go on without those players and
  // save the pool again without them.
  if (kind == 0) {
    if (!d_->collegePool) {
      OpenPlayerFile();
      d_->collegePool = new CollegePool(path_, fileName_, *d_->playerFile);
      if (d_->collegePool->WasRefused()) StopOnRefusedPool(*d_->collegePool, ".pyc", kCollegePoolDamaged);
      RepairPoolAgainstRosters(*d_->collegePool, ".pyc");
    }
    pool = d_->collegePool;
  } else if (kind == 1 || kind == 2) {
    if (!d_->freeAgents) {
      OpenPlayerFile();
      d_->freeAgents = new FreeAgentPool(path_, fileName_, *d_->playerFile);
      if (d_->freeAgents->WasRefused()) StopOnRefusedPool(*d_->freeAgents, ".pyf", kFreeAgentPoolDamaged);
      RepairPoolAgainstRosters(*d_->freeAgents, ".pyf");
    }
    pool = d_->freeAgents;
  } else {
    return nullptr;
  }
  if (buildLists && !positionLists_[0]) BuildPositionLists(pool);
  return pool;
}

void League::BuildPositionLists(PlayerPool* pool) {
  for (int i = 0; i < kPoolPositionLists; ++i) {
    // Nodes from the heap: players released into the pool are linked in
    // later, and a fixed block sized to the pool's count has no room for
    // them (a short list would drop them without notice).
    auto* list = new GenList<RosPlayer>(0, 0);
    CountPlayersAtPosition(pool, kPoolListCodes[i], list);
    SortPlayersByRating(list);
    positionLists_[i] = list;
  }
}

void League::SaveChangedPools() {
  if (!d_->saveEnabled) return;
  if (d_->collegePool && d_->collegePool->IsChanged()) d_->collegePool->Save(path_, fileName_);
  if (d_->freeAgents && d_->freeAgents->IsChanged()) d_->freeAgents->Save(path_, fileName_);
}

void League::FreePlayerPool(int kind) {
  // The position lists point into the pool: they cannot outlive it.
  if (kind == 0 && d_->collegePool) {
    FreePoolPositionLists();
    delete d_->collegePool;
    d_->collegePool = nullptr;
  } else if ((kind == 1 || kind == 2) && d_->freeAgents) {
    FreePoolPositionLists();
    delete d_->freeAgents;
    d_->freeAgents = nullptr;
  }
}

void League::FreePoolPositionLists() {
  for (auto& l : positionLists_) {
    delete l;
    l = nullptr;
  }
}

// ---- side files ------------------------------------------------------------------------

DraftOrder* League::LoadDraftOrder() {
  DraftOrder* order = new DraftOrder(path_, fileName_);
  // An empty order would end the draft at its first pick as if it were
  // done: a damaged file stops before anything is changed.
  if (*order->Refusal()) {
    char path[600], detail[800];
    FileName(path, ".dft");
    std::snprintf(detail, sizeof detail, "%s: %s", path, order->Refusal());
    delete order;
    FatalErrorDetail(detail);
    FatalError("League", __LINE__, kDraftOrderDamaged);
  }
  return order;
}

void League::SaveDraftOrder(DraftOrder* order) {
  if (order) order->Save(path_, fileName_);
}

void League::DeleteTrades() { DeleteTradeFile(path_, fileName_); }

int16_t League::CountTrades(int32_t state) {
  // The list a trade pass keeps open is the record while it runs.
  GenList<Trade>* list = d_->trades ? d_->trades : LoadTrades();
  const int16_t n = SelectTrades(list, nullptr, state, 0);
  if (list != d_->trades) delete list;
  return n;
}

void League::RejectOpenTrades() {
  if (d_->trades) {
    RejectProposedTrades(d_->trades);
    return;
  }
  GenList<Trade>* list = LoadTrades();
  RejectProposedTrades(list);
  if (d_->saveEnabled) SaveTradeList(list, path_, fileName_);
  delete list;
}

TeamNews* League::ReadTeamNews(uint8_t team) { return new TeamNews(path_, fileName_, team); }

ChampionList* League::GetChampions() {
  if (!d_->champions) d_->champions = ChampionHistory::Load(path_, fileName_, d_->yearCreated);
  return d_->champions;
}

void League::FreeChampions() {
  delete d_->champions;
  d_->champions = nullptr;
}
