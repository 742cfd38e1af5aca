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
#include <filesystem>
#include <string>

#include "io/files.h"
#include "io/playerfile.h"
#include "league/draft_order.h"
#include "league/league.h"
#include "league/schedule_templates.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

const std::string& folder() {
  static std::string dir = [] {
    char tmpl[] = "/tmp/rbfuzz-lge-XXXXXX";
    std::string d = ::mkdtemp(tmpl) ? tmpl : "/tmp";
    PlayerRdWr players;
    players.Create((d + "/x.pyr").c_str());
    players.Close();
    League::CreatePools();
    // A plain copy: the string is gone by the time exit handlers run.
    static char made[64];
    std::snprintf(made, sizeof made, "%s", d.c_str());
    std::atexit([] {
      std::error_code ignored;
      if (std::strncmp(made, "/tmp/rbfuzz-lge-", 16) == 0) std::filesystem::remove_all(made, ignored);
    });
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
    check(code == 0 || code == 11 || code == 12 || code == 13 || code == 19 || code == 44);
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
        l->WriteLeague("y");
        League* back = new League;
        if (back->ReadLeagueChecked(dir.c_str(), "y", 4) == 0) {
          check(teamCount(*back) == teams);
          check(back->GetConferenceCount() == l->GetConferenceCount());
        }
        delete back;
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
