// A team's 45 players for one game, read from its league's files: the
// roster block of the league file gives the ids in depth-chart order, the
// player file their positions, injuries and ratings.
#include "team_ratings.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include <sys/stat.h>

#include "io/blockfile.h"
#include "io/ciphers.h"
#include "io/files.h"
#include "io/playerfile.h"
#include "league/blocks.h"
#include "league/fatal.h"
#include "paths.h"

namespace fastsim {

namespace {

// The roster block's bytes this module reads: the team id and the 63
// player ids come first.
constexpr int kRosterBytes = 225;
constexpr int kMaxRosterBlocks = 31;
// Player record fields.
constexpr int kRecordInjury = 36;
constexpr int kRecordPosition = 41;
constexpr int kRecordRatings = 42;
constexpr int kMessageRosterMissing = 16;

bool fail(std::string* error, const char* path, const char* what) {
  if (error) *error = std::string(path) + ": " + what;
  return false;
}

// Whether the player file holds at least its keys and one record's room:
// a shorter one would be given new keys when opened.
bool playerFileReadable(const char* path) {
  DOSFILE f;
  if (!f.xopen(path)) return false;
  const int32_t size = f.size();
  f.close();
  return size >= PlayerRdWr::kRecordSize;
}

}  // namespace

void setRosterPlayer(RosterPlayer& player, uint16_t id, const uint8_t record[PlayerRdWr::kRecordSize]) {
  player = RosterPlayer{};
  const int8_t position = (int8_t)record[kRecordPosition];
  if (position < 0 || position >= kPositionCount) return;
  player.id = id;
  player.position = position;
  player.injury = (int16_t)(record[kRecordInjury] | record[kRecordInjury + 1] << 8);
  std::memcpy(player.ratings, record + kRecordRatings, kRatings);
  applyInjury(player);
}

bool loadTeamRatings(int teamId, const char* folder, const char* leagueFile, TeamBlock& team, std::string* error,
                     PlayerFileKeeper* keeper) {
  for (RosterPlayer& p : team.roster) p = RosterPlayer{};
  team.teamId = (uint16_t)teamId;
  indexRoster(team);

  char path[600];
  if (!makeFileName(path, folder, leagueFile, ".lge")) return fail(error, leagueFile, "the league's name is too long");
  uint8_t block[kRosterBytes];
  {
    LeagueReadBFile file;
    if (!file.Open(path)) return fail(error, path, "the league file cannot be opened");
    for (int n = 1;; ++n) {
      if (n > kMaxRosterBlocks) {
        FatalErrorDetail((std::string(path) + ": no roster of team " + std::to_string(teamId)).c_str());
        FatalError("Init", __LINE__, kMessageRosterMissing);
      }
      const int32_t length = FindBlock(file, R01Text, n);
      if (length < 0) {
        char what[80];
        std::snprintf(what, sizeof what, "the league file holds no roster of team %d", teamId);
        return fail(error, path, what);
      }
      if (length < kRosterBytes || !file.Read(block, kRosterBytes))
        return fail(error, path, "a roster block is cut short");
      if ((block[0] | block[1] << 8) == teamId) break;
    }
  }
  ScrambleRosterBlock(block, kRosterBytes);

  if (!makeFileName(path, folder, leagueFile, ".pyr")) return fail(error, leagueFile, "the league's name is too long");
  auto readPlayers = [&](PlayerRdWr& players) {
    for (int k = 0; k < kRosterSize; ++k) {
      const uint16_t id = (uint16_t)(block[2 + 2 * k] | block[3 + 2 * k] << 8);
      // An id the file does not hold leaves the slot empty.
      if (players.Read(id) == PlayerRdWr::kRecordSize) setRosterPlayer(team.roster[k], id, players.Record());
    }
  };
  if (PlayerRdWr* held = keeper ? keeper->Held(path) : nullptr) {
    readPlayers(*held);
    indexRoster(team);
    return true;
  }
  // Taken before the file is opened: a change after it makes the next look
  // open the file again.
  const std::string signature = keeper ? PlayerFileKeeper::Signature(path) : std::string();
  if (!playerFileReadable(path)) return fail(error, path, "the player file cannot be read");
  auto players = std::make_unique<PlayerRdWr>();
  if (!players->Open(path)) return fail(error, path, "the player file cannot be opened");
  if (keeper && !signature.empty()) {
    readPlayers(*keeper->Hold(path, signature, std::move(players)));
  } else {
    PlayerRdWr::Bulk bulk(players.get());
    readPlayers(*players);
    players->Close();
  }
  indexRoster(team);
  return true;
}

PlayerFileKeeper::PlayerFileKeeper() = default;
PlayerFileKeeper::~PlayerFileKeeper() { Release(); }

std::string PlayerFileKeeper::Signature(const char* path) {
  struct stat st;
  if (::stat(platform::hostPath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::string();
  char text[200];
  std::snprintf(text, sizeof text, "%llu %llu %lld %lld.%09ld %lld.%09ld", (unsigned long long)st.st_dev,
                (unsigned long long)st.st_ino, (long long)st.st_size, (long long)st.st_mtim.tv_sec,
                (long)st.st_mtim.tv_nsec, (long long)st.st_ctim.tv_sec, (long)st.st_ctim.tv_nsec);
  return text;
}

PlayerRdWr* PlayerFileKeeper::Held(const char* path) {
  if (!players_) return nullptr;
  if (path_ != path || Signature(path) != signature_) {
    Release();
    return nullptr;
  }
  return players_.get();
}

PlayerRdWr* PlayerFileKeeper::Hold(const char* path, const std::string& signature, std::unique_ptr<PlayerRdWr> players) {
  Release();
  path_ = path;
  signature_ = signature;
  players_ = std::move(players);
  bulk_ = std::make_unique<PlayerRdWr::Bulk>(players_.get());
  return players_.get();
}

void PlayerFileKeeper::Release() {
  bulk_.reset();
  if (players_) players_->Close();
  players_.reset();
  path_.clear();
  signature_.clear();
}

}  // namespace fastsim
