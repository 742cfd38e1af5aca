/*
 * Builds the news shown for one team and maintains the league's ".tmn" news file, two jobs that
 * share one list class. Constructed with a team above 0, the list gets four items in a fixed order
 * (trades, latest game, career-ending injuries, retirements), and the item, count and text calls
 * find them by position. Constructed with team 0 it stays empty until an injury or retirement is
 * added, which puts in a single saver whose records Save merges into the file. League data arrives
 * through a TeamNewsLeague, by default one that asks the working league.
 */
#include "team_news.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "fatal.h"
#include "league.h"
#include "statfile.h"
#include "statistic.h"
#include "io/files.h"
#include "io/mono.h"
#include "paths.h"
#include "schedule.h"
#include "team.h"

namespace {

// Looks the working league up at each call instead of keeping a pointer, so this one static object
// follows a change of league. Without a league the answers are empty, zero or null.
class LeagueNews : public TeamNewsLeague {
 public:
  League* Target() const { return WorkingLeague(); }
  // The caller takes ownership, as TNTrade deletes the list; that is why a missing league yields a
  // new empty list.
  GenList<Trade>* NewsTrades() override { return Target() ? Target()->LoadTrades() : new TradeList(); }
  Schedule* NewsSchedule() override { return Target() ? Target()->GetSchedule() : nullptr; }
  int NewsSeasonStage() override { return Target() ? Target()->GetStage() : 0; }
  PlayerRdWr* NewsPlayerFile() override {
    if (!Target()) return nullptr;
    Target()->LoadRoster(nullptr);  // opens the player file
    return Target()->GetPlayerFile();
  }
  const char* NewsTeamAbbreviation(uint8_t team) override {
    Team* t = Target() ? Target()->GetTeam(team) : nullptr;
    return t ? t->GetAbbreviation() : "";
  }
  // Not a plain lookup: the player is considered for the hall of fame before his statistic is
  // fetched.
  Statistic* NewsRetirement(uint16_t id) override {
    Statfile* stats = Target() ? Target()->OpenStatfile(0) : nullptr;
    if (!stats) return nullptr;
    stats->ConsiderForHallOfFame(id);
    return stats->GetStatistic(80, (int16_t)id);
  }
};

LeagueNews workingLeagueNews;

}  // namespace

// Read when a TeamNews is constructed without a league of its own. Each object keeps the pointer
// it got, so changing this affects only those built later.
TeamNewsLeague* CurrentNewsLeague = &workingLeagueNews;

namespace {

constexpr int kNewsItemMessage = 2;
// The file holds at most one record per player of a full league and a
// marker; anything larger is not a news file.
constexpr long kMaxNewsBytes = (long)kNewsRecordBytes * (kPlayerPoolSize + 1) * 2;

// Allocation failure ends in FatalError rather than an exception, so callers use the result
// unchecked.
template <class T>
T* make() {
  T* item = new (std::nothrow) T();
  if (!item) FatalError("TeamNews", __LINE__, kNewsItemMessage);
  return item;
}

void readPlayers(const std::vector<CEIDiskData>& records, uint8_t team, PlayerRdWr* file,
                 GenList<RosPlayer>& out) {
  if (!file) return;
  for (const CEIDiskData& r : records) {
    // The record holds the team as a signed byte. Team 200 is stored as -56, and the cast turns it
    // back into 200 for the comparison.
    if ((uint8_t)r.team != team) continue;
    // An id the player file does not hold (a damaged news file) is passed
    // over rather than ending the module.
    if (r.id < PlayerRdWr::kFirstId || r.id >= (uint16_t)file->GetMaxId()) continue;
    out.end();
    out.linkin(new RosPlayer(*file, r.id));
  }
}

}  // namespace

// FreeTradePlayers needs the players list, so it runs before that list is deleted. The list is
// null when no player file was available.
TNTrade::~TNTrade() {
  trades.cleanup(1);
  if (players) {
    FreeTradePlayers(players);
    delete players;
  }
  delete all;
}

void TeamNewsFileName(char* out, const char* folder, const char* leagueName) {
  makeFileName(out, folder, leagueName, ".tmn");
}

void DeleteTeamNewsFile(const char* folder, const char* leagueName) {
  char path[520];
  TeamNewsFileName(path, folder, leagueName);
  platform::removeFile(path);
}

// A record is the team byte followed by the id, low byte first: 5, 0x2C, 0x01 is team 5, player
// 300. Records before the marker are injuries, those after it retirements. Bytes too few for a
// record at the end are ignored, so a caller that cares must check the size first.
TeamNewsRecords ParseTeamNews(const uint8_t* data, size_t size) {
  TeamNewsRecords out;
  bool afterMarker = false;
  for (size_t at = 0; at + kNewsRecordBytes <= size; at += kNewsRecordBytes) {
    CEIDiskData r{(int8_t)data[at], (uint16_t)(data[at + 1] | data[at + 2] << 8)};
    // Only the first marker divides the list; a later record with the same team number is kept as
    // a retirement.
    if (!afterMarker && data[at] == kNewsMarkerTeam) {
      afterMarker = true;
      continue;
    }
    (afterMarker ? out.retirements : out.injuries).push_back(r);
  }
  return out;
}

// False has two meanings that Save must tell apart: with an empty refusal there is no file yet,
// with a refusal text there is one that must not be replaced.
bool ReadTeamNewsFile(const char* folder, const char* leagueName, TeamNewsRecords* out) {
  *out = TeamNewsRecords();
  char path[520];
  TeamNewsFileName(path, folder, leagueName);
  FILE* f = my_fopen(path, "rb");
  if (!f) {
    if (platform::fileExists(path)) out->refusal = "the file is there but cannot be opened";
    return false;
  }
  std::vector<uint8_t> bytes;
  uint8_t buf[512];
  size_t n;
  while ((n = my_fread(buf, 1, sizeof buf, f)) > 0) {
    bytes.insert(bytes.end(), buf, buf + n);
    // Stops at the first chunk past the limit, so an oversized file is not loaded whole; the size
    // test below then refuses it.
    if ((long)bytes.size() > kMaxNewsBytes) break;
  }
  my_fclose(f);
  // Read as far as it goes, a damaged file would be saved again as less.
  if ((long)bytes.size() > kMaxNewsBytes) {
    out->refusal = "the file is larger than a league's news can be";
    return false;
  }
  if (bytes.size() % kNewsRecordBytes != 0) {
    out->refusal = "the file ends within a record";
    return false;
  }
  *out = ParseTeamNews(bytes.data(), bytes.size());
  return true;
}

// The winner comes first: A 17, B 24 in overtime gives "B 24, A 17, (OT)". A tie is no win for
// side 0, so side 1 leads.
void FormatNewsGame(char* out, size_t size, const char* city0, int points0, const char* city1, int points1,
                    int overtime) {
  bool side0Wins = points0 > points1;
  std::snprintf(out, size, "%s %d, %s %d%s", side0Wins ? city0 : city1, side0Wins ? points0 : points1,
                side0Wins ? city1 : city0, side0Wins ? points1 : points0, overtime ? ", (OT)" : "");
}

TeamNews::TeamNews(const char* folder, const char* leagueName, uint8_t team)
    : TeamNews(folder, leagueName, team, CurrentNewsLeague) {}

TeamNews::TeamNews(const char* folder, const char* leagueName, uint8_t team, TeamNewsLeague* league)
    : GenList<TNBase>(0, 1), league_(league), team_(team) {
  if (team > 0) Build(folder, leagueName, team);
}

TeamNews::~TeamNews() { cleanup(1); }

void TeamNews::Build(const char* folder, const char* leagueName, uint8_t team) {
  auto* trade = make<TNTrade>();
  auto* game = make<TNGame>();
  auto* cei = make<TNCEI>();
  auto* retired = make<TNRetired>();
  // All four items go in even when they stay empty, because GetItem and its callers rely on
  // positions 0 to 3.
  end();
  linkin(trade);
  linkin(game);
  linkin(cei);
  linkin(retired);

  PlayerRdWr* file = league_ ? league_->NewsPlayerFile() : nullptr;
  if (league_) {
    trade->all = league_->NewsTrades();
    for (int32_t state : {kTradeProposed, kTradeAccepted, kTradeRejected})
      SelectTrades(trade->all, &trade->trades, state, team);
    // Must follow the selection above, since the players are looked up from the trades gathered
    // there.
    if (file) trade->players = TradePlayersList(&trade->trades, *file);
  }

  Schedule* schedule = league_ ? league_->NewsSchedule() : nullptr;
  if (schedule && schedule->Record()) {
    // Picks the week to report. If no game of current week 5 has a result, week 4 is used; a
    // single result by any team keeps week 5, and then a team whose own game is still open gets no
    // game line.
    int32_t week = schedule->FindCurrentWeek();
    if (week > 0) {
      bool anyResult = false;
      for (int g = 0, n = schedule->GetInfo(1, week); g < n; ++g)
        if (schedule->SelectGame(week, g) && !schedule->GetGameFlag(1)) anyResult = true;
      if (!anyResult) --week;
    } else if (league_->NewsSeasonStage() == 13) {
      week = schedule->GetInfo(0, 0) - 1;
    }
    uint16_t g = schedule->FindTeamGame(team, week);
    // When no game qualifies the text is left as it was created, and its first character tells the
    // count and text calls whether there is a game item.
    if (g != kNoGame && schedule->SelectGame(week, g) && !schedule->GetGameFlag(1)) {
      Team* t0 = schedule->GetGameTeam(0);
      Team* t1 = schedule->GetGameTeam(1);
      FormatNewsGame(game->text, sizeof game->text, t0 ? t0->GetCity() : "", schedule->GetGameSide(1, 0),
                     t1 ? t1->GetCity() : "", schedule->GetGameSide(1, 1), schedule->GetGameFlag(0));
    }
  }

  TeamNewsRecords records;
  // A refused file is treated here like a missing one: both player lists stay empty.
  if (ReadTeamNewsFile(folder, leagueName, &records)) {
    readPlayers(records.injuries, team, file, cei->players);
    readPlayers(records.retirements, team, file, retired->players);
  }
}

// Takes a position from 0 while the list counts from 1. It moves the list's current position, so
// it must not be called in the middle of a walk over the same list.
TNBase* TeamNews::GetItem(int n) {
  if (n < 0 || n >= size() || setpos((int16_t)(n + 1)) != kListOk) return nullptr;
  return get();
}

Trade* TeamNews::GetTrade(int n) {
  auto* t = dynamic_cast<TNTrade*>(GetItem(0));
  if (!t || n < 0 || n >= t->trades.size() || t->trades.setpos((int16_t)(n + 1)) != kListOk) return nullptr;
  return t->trades.get();
}

GenList<RosPlayer>* TeamNews::GetTradePlayers() {
  auto* t = dynamic_cast<TNTrade*>(GetItem(0));
  return t ? t->players : nullptr;
}

// Has to count by the same conditions as GetItemText, whose valid n run from 0 to this count less
// one.
int16_t TeamNews::GetItemCount() {
  auto* t = dynamic_cast<TNTrade*>(GetItem(0));
  auto* g = dynamic_cast<TNGame*>(GetItem(1));
  auto* c = dynamic_cast<TNCEI*>(GetItem(2));
  auto* r = dynamic_cast<TNRetired*>(GetItem(3));
  int count = (t ? t->trades.size() : 0) + (g && g->text[0] ? 1 : 0) + (c ? c->players.size() : 0) +
              (r ? r->players.size() : 0);
  return (int16_t)count;
}

// Walks the groups in order, subtracting each group's size from n. With 2 trades, a game and 3
// injuries, n = 4 becomes 2 after the trades and 1 after the game, which is the second injury; n =
// 6 ends at 0, the first retirement. Past the last item the result is null.
char* TeamNews::GetItemText(char* buffer, size_t size, int n) {
  if (!buffer || size == 0 || n < 0) return nullptr;
  auto* t = dynamic_cast<TNTrade*>(GetItem(0));
  auto* g = dynamic_cast<TNGame*>(GetItem(1));
  auto* c = dynamic_cast<TNCEI*>(GetItem(2));
  auto* r = dynamic_cast<TNRetired*>(GetItem(3));
  int trades = t ? t->trades.size() : 0;
  if (n < trades) {
    Trade* trade = GetTrade(n);
    if (!trade) return nullptr;
    // The callback captures nothing, so the league travels as its context. It cannot be null here,
    // because trades are only gathered when there is a league.
    TradeText(
        buffer, size, *trade, t->players,
        [](void* context, uint8_t team) -> const char* {
          return static_cast<TeamNewsLeague*>(context)->NewsTeamAbbreviation(team);
        },
        league_, 1);
    return buffer;
  }
  n -= trades;
  if (g && g->text[0]) {
    if (n == 0) {
      std::snprintf(buffer, size, "%s", g->text);
      return buffer;
    }
    --n;
  }
  auto nth = [](GenList<RosPlayer>& list, int k) -> RosPlayer* {
    if (k < 0 || k >= list.size() || list.setpos((int16_t)(k + 1)) != kListOk) return nullptr;
    return list.get();
  };
  int injuries = c ? c->players.size() : 0;
  if (n < injuries) {
    RosPlayer* p = nth(c->players, n);
    std::snprintf(buffer, size, "%s %s %s %s", "Career Ending Injury for", PositionAbbreviation(p->GetPosition()),
                  p->GetFirstName(), p->GetLastName());
    return buffer;
  }
  n -= injuries;
  int retirements = r ? r->players.size() : 0;
  if (n < retirements) {
    RosPlayer* p = nth(r->players, n);
    std::snprintf(buffer, size, "%s %s %s %s %d %s", PositionAbbreviation(p->GetPosition()), p->GetFirstName(),
                  p->GetLastName(), "has retired after", (int)p->GetYears(), p->GetYears() == 1 ? "season" : "seasons");
    return buffer;
  }
  return nullptr;
}

// Creates the saver on first use and returns it afterwards. A list built for display starts with
// the trade item, so the cast fails and the caller gets null: nothing is recorded there.
TNPSaver* TeamNews::Saver(bool retirement) {
  if (size() > 0) {
    start();
    if (auto* s = dynamic_cast<TNPSaver*>(get())) return s;
    return nullptr;
  }
  auto* s = make<TNPSaver>();
  (void)retirement;
  start();
  linkin(s);
  return s;
}

void TeamNews::AddCareerEndingInjury(uint8_t team, uint16_t id) {
  TNPSaver* s = Saver(false);
  if (!s) return;
  if (!s->marked) {
    s->records.push_back({(int8_t)team, id});
    return;
  }
  // Injuries stand before the marker.
  size_t at = 0;
  while (at < s->records.size() && (uint8_t)s->records[at].team != kNewsMarkerTeam) ++at;
  // Inserting at the marker keeps earlier injuries in order: A, marker, B plus injury C becomes A,
  // C, marker, B.
  s->records.insert(s->records.begin() + (long)at, CEIDiskData{(int8_t)team, id});
}

// The statistic is requested even when there is no saver to hold the record.
Statistic* TeamNews::AddRetirement(uint8_t team, uint16_t id) {
  if (TNPSaver* s = Saver(true)) {
    // Retirements follow the marker; one list that holds injuries too still
    // writes them before it, so neither kind is read as the other.
    if (!s->marked) {
      s->records.push_back({(int8_t)kNewsMarkerTeam, kNewsMarkerId});
      s->marked = true;
    }
    s->records.push_back({(int8_t)team, id});
  }
  return league_ ? league_->NewsRetirement(id) : nullptr;
}

void TeamNews::Save(const char* folder, const char* leagueName) {
  if (size() == 0) return;
  start();
  auto* s = dynamic_cast<TNPSaver*>(get());
  if (!s || s->records.empty()) return;
  // The new records join those of the file, each kind in its place (an
  // injury after the marker would read as a retirement), and the whole
  // file is written under a temporary name that then replaces it: a save
  // cut short leaves the old file, never a part-record that would shift
  // every record appended after it. A record the file holds already is
  // not written twice.
  TeamNewsRecords all;
  // Only a refusal stops the save; a file that does not exist yet just leaves the lists empty to
  // start from.
  if (!ReadTeamNewsFile(folder, leagueName, &all) && *all.refusal) {
    char path[520];
    TeamNewsFileName(path, folder, leagueName);
    mono.printf("%s: %s; the file is kept as it was and the new news is not added\n", path, all.refusal);
    return;
  }
  // The saver's records are turned into file bytes and parsed again, so they are split at the
  // marker by the very rule used for the file.
  std::vector<uint8_t> mine;
  for (const CEIDiskData& r : s->records) {
    uint8_t b[kNewsRecordBytes] = {(uint8_t)r.team, (uint8_t)(r.id & 0xFF), (uint8_t)(r.id >> 8)};
    mine.insert(mine.end(), b, b + kNewsRecordBytes);
  }
  const TeamNewsRecords added = ParseTeamNews(mine.data(), mine.size());
  // Compares against the growing list, so repeats among the new records are dropped too. The saver
  // keeps its records after a save, and this makes saving it again harmless.
  auto join = [](std::vector<CEIDiskData>& into, const std::vector<CEIDiskData>& from) {
    for (const CEIDiskData& r : from) {
      bool held = false;
      for (const CEIDiskData& h : into) held = held || (h.team == r.team && h.id == r.id);
      if (!held) into.push_back(r);
    }
  };
  join(all.injuries, added.injuries);
  join(all.retirements, added.retirements);
  std::vector<uint8_t> bytes;
  auto put = [&bytes](const CEIDiskData& r) {
    const uint8_t b[kNewsRecordBytes] = {(uint8_t)r.team, (uint8_t)(r.id & 0xFF), (uint8_t)(r.id >> 8)};
    bytes.insert(bytes.end(), b, b + kNewsRecordBytes);
  };
  for (const CEIDiskData& r : all.injuries) put(r);
  // Written only when retirements follow; without it they would be read back as injuries.
  if (!all.retirements.empty()) put({(int8_t)kNewsMarkerTeam, kNewsMarkerId});
  for (const CEIDiskData& r : all.retirements) put(r);

  char path[520], temp[530];
  TeamNewsFileName(path, folder, leagueName);
  std::snprintf(temp, sizeof temp, "%s.tmp", path);
  FILE* f = platform::openFile(temp, "wb");
  bool whole = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The close is tested first so that it happens even after a failed write, and because buffered
  // bytes may fail to reach the disk only then.
  if (f) whole = std::fclose(f) == 0 && whole;
  if (!whole || !updateFile(temp, path)) {
    platform::removeFile(temp);
    mono.printf("%s: the team news could not be written; the old file is kept\n", path);
  }
}
