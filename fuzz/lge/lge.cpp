// Any bytes as the files of a league: the league file at every load level
// (and written back and read again when it reads whole), the draft order,
// the champions, a draft profile, the league-file test of the choosers and
// the 30-team schedule rewrite. None may crash, and a league that reads
// must read back as it was written.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "io/files.h"
#include "io/playerfile.h"
#include "league/draft_order.h"
#include "league/league.h"
#include "league/schedule_templates.h"

namespace {

using fuzz::check;

// The process's own folder with an empty player file, and the pools.
const std::string& folder() {
  static const std::string& dir = [] () -> const std::string& {
    const std::string& d = fuzz::scratchFolder("lge");
    PlayerRdWr players;
    players.Create((d + "/x.pyr").c_str());
    players.Close();
    League::CreatePools();
    return d;
  }();
  return dir;
}

void put(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

int teamCount(League& l) { return l.GetTeams(nullptr); }

// What a league read at level 4 holds of its file: the header, every
// conference and division head, every team block and roster record.
void checkSame(League& a, League& b) {
  check(a.GetConferenceCount() == b.GetConferenceCount());
  uint8_t ha[kLeagueHeaderBytes], hb[kLeagueHeaderBytes];
  a.PackHeader(ha);
  b.PackHeader(hb);
  check(std::memcmp(ha, hb, sizeof ha) == 0);
  check(std::memcmp(a.Data()->trailer, b.Data()->trailer, 3) == 0 && a.Data()->trailerValue == b.Data()->trailerValue);
  check(a.Conferences().size() == b.Conferences().size());
  for (int c = 0; c < a.Conferences().size(); ++c) {
    Conference* ca = a.GetConference(c);
    Conference* cb = b.GetConference(c);
    check(ca && cb && std::memcmp(ca->Data()->head, cb->Data()->head, kGroupHeadBytes) == 0);
    for (int d = 0; d < ca->GetDivisionCount(); ++d) {
      Division* da = ca->GetDivision(d);
      Division* db = cb->GetDivision(d);
      check(da && db && std::memcmp(da->Data()->head, db->Data()->head, kGroupHeadBytes) == 0);
      for (int t = 0; t < da->GetTeamCount(); ++t) {
        Team* ta = da->GetTeam(t);
        Team* tb = db->GetTeam(t);
        check(ta && tb && ta->GetId() == tb->GetId());
        check(std::memcmp(ta->Data()->block, tb->Data()->block, teamblock::kSize) == 0);
        const RosterData* ra = ta->GetRoster()->Data();
        const RosterData* rb = tb->GetRoster()->Data();
        check(ra->teamId == rb->teamId && std::memcmp(ra->needRanks, rb->needRanks, sizeof ra->needRanks) == 0 &&
              std::memcmp(ra->training, rb->training, sizeof ra->training) == 0);
        for (int s = 0; s < kRosterSlots; ++s)
          check(ra->slots[s].id == rb->slots[s].id && ra->slots[s].number == rb->slots[s].number);
      }
    }
  }
  check(teamCount(a) == teamCount(b));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const std::string& dir = folder();
  setUseIOBuffFlag(1);
  for (const char* ext : {".lge", ".dft", ".lgc", ".DP"}) put(dir + "/x" + ext, data, size);
  std::remove((dir + "/x.lg2").c_str());

  for (int level : {0, 1, 2, 4}) {
    League* l = new League;
    const int16_t code = l->ReadLeagueChecked(dir.c_str(), "x", level);
    // Every refusal the reader has: no player file (11), no league file or a
    // name with a pattern (12), a damaged block, team or roster, a player file
    // short of the rosters' players, a damaged schedule (19), a damaged draft
    // order, no league block (44), and a damaged side file (the pools, the
    // trades, the team news, the champions).
    check(code == 0 || code == 11 || code == 12 || code == kLeagueDamaged || code == kRosterDamaged ||
          code == kPlayerFileShort || code == 19 || code == kDraftOrderDamaged || code == 44 ||
          code == kFreeAgentPoolDamaged || code == kCollegePoolDamaged || code == kTradeFileDamaged ||
          code == kTeamNewsDamaged || code == kChampionsDamaged);
    if (code != 0) {
      // Nothing of it is kept, and nothing is written.
      check(teamCount(*l) == 0 && l->Conferences().size() == 0 && !l->GetSchedule());
      check(l->Save() == 0);
    }
    if (code == 0) {
      check(l->GetConferenceCount() <= kMaxLeagueConferences);
      check(teamCount(*l) <= kMaxLeagueTeams);
      for (int mode = 0; mode < 3; ++mode) {
        GenList<Team> list(kMaxLeagueTeams, 0);
        l->GetTeams(&list);
        l->SortTeams(&list, mode);
        check(list.size() == teamCount(*l));
      }
      if (level == 1) {
        l->ComputeRecords(1);
        const int teams = teamCount(*l);
        const int weeks = l->GetSchedule() ? l->GetSchedule()->GetInfo(0, 0) : -1;
        check(l->WriteLeague("y") == 1);
        // What was read reads back as it was.
        League* read = new League;
        check(read->ReadLeagueChecked(dir.c_str(), "x", 4) == 0);
        League* back = new League;
        check(back->ReadLeagueChecked(dir.c_str(), "y", 4) == 0);
        check(teamCount(*back) == teams);
        checkSame(*read, *back);
        delete back;
        delete read;
        LeagueReadBFile file;
        if (weeks >= 0 && file.Open((dir + "/y.lge").c_str())) {
          Schedule s(nullptr, file);
          check(!s.IsDamaged() && s.GetInfo(0, 0) == weeks);
        }
      }
    }
    delete l;
  }

  {
    DraftOrder d(dir.c_str(), "x");
    check(d.size() <= kMaxDraftPicks);
    for (int i = 0; i < 70 && d.NextPick() >= 0; ++i) {
    }
  }
  delete ChampionHistory::Load(dir.c_str(), "x", 1990);
  {
    DraftProfile p;
    if (p.Load(dir.c_str(), "x")) {
      for (int r = 0; r < kDraftRounds; ++r) {
        int32_t v[3];
        check(p.GetRound(r, v));
        check(v[0] >= -1 && v[0] <= 14);
      }
    }
  }
  IsLeagueFile((dir + "/x.lge").c_str());
  put(dir + "/z.lge", data, size);
  if (CreateSchedule((dir + "/z.lge").c_str()) == 1) {
    // Only the schedule block's payload changed: the size stays.
    struct stat st;
    check(::stat((dir + "/z.lge").c_str(), &st) == 0 && (size_t)st.st_size == size);
  }
  CloseAllStreams();
  return 0;
}
