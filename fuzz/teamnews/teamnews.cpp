// Any bytes as a team news file: the records split at the first marker, and
// a news list built on them reads only players the player file holds.
#include "league/fuzz_support.h"
#include "league/team_news.h"

using leaguefuzz::check;

namespace {

class NoLeague : public TeamNewsLeague {
 public:
  GenList<Trade>* NewsTrades() override { return new TradeList(); }
  Schedule* NewsSchedule() override { return nullptr; }
  int NewsSeasonStage() override { return 9; }
  PlayerRdWr* NewsPlayerFile() override { return players.IsOpen() ? &players : nullptr; }
  const char* NewsTeamAbbreviation(uint8_t) override { return ""; }
  Statistic* NewsRetirement(uint16_t) override { return nullptr; }
  PlayerRdWr players;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  leaguefuzz::makePools();
  TeamNewsRecords r = ParseTeamNews(data, size);
  check((r.injuries.size() + r.retirements.size()) * kNewsRecordBytes <= size);
  std::string path = leaguefuzz::scratch(".tmn");
  if (!leaguefuzz::writeInput(path, data, size)) return 0;
  std::string base = path.substr(0, path.size() - 4);
  static NoLeague league;
  if (!league.players.IsOpen()) {
    std::string pyr = leaguefuzz::scratch(".pyr");
    if (league.players.Create(pyr.c_str()) != 1) return 0;
    for (uint16_t id = 100; id < 110; ++id) {
      RosPlayer p;
      p.Generate(kPosQB + id % 15, id, "F", "L", -1);
      p.WriteBack(league.players);
    }
  }
  for (uint8_t team : {1, 2, 255}) {
    TeamNews news("", base.c_str(), team, &league);
    char buf[128];
    int n = news.GetItemCount();
    // Without trades or a game every line is one record of the team (a
    // damaged file may name a player again and again).
    int records = 0;
    for (const auto* list : {&r.injuries, &r.retirements})
      for (const CEIDiskData& d : *list) records += (uint8_t)d.team == team;
    check(n <= records);
    for (int i = 0; i <= n; ++i) check((news.GetItemText(buf, sizeof buf, i) != nullptr) == (i < n));
  }
  return 0;
}
