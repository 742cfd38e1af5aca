// Reading a team's players for a game from its league's files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "fastsim.h"
#include "io/playerfile.h"

namespace fastsim {

// The team's roster from the league file (folder, base name) and its player
// file: true when read; false with error naming the file and what was
// wrong when the league file, the team's roster block or the player file
// cannot be read. More than 31 roster blocks without the team stops the
// module.
// With a keeper, the player file it holds is read again when it is still
// the same file on disk (the same inode, size and times) rather than opened
// and read whole once a team.
class PlayerFileKeeper;
bool loadTeamRatings(int teamId, const char* folder, const char* leagueFile, TeamBlock& team, std::string* error,
                     PlayerFileKeeper* keeper = nullptr);

// A league's player file held open, its records read at the first look,
// from one game's setup to the next of a run.
class PlayerFileKeeper {
 public:
  PlayerFileKeeper();
  ~PlayerFileKeeper();
  PlayerFileKeeper(const PlayerFileKeeper&) = delete;
  PlayerFileKeeper& operator=(const PlayerFileKeeper&) = delete;
  // The file held for the path when it is the one on disk now, else null
  // (and none is held).
  PlayerRdWr* Held(const char* path);
  // Holds an opened file, as it was on disk before it was opened.
  PlayerRdWr* Hold(const char* path, const std::string& signature, std::unique_ptr<PlayerRdWr> players);
  void Release();
  // What tells one file on disk from another: empty when there is none.
  static std::string Signature(const char* path);

 private:
  std::string path_;
  std::string signature_;
  std::unique_ptr<PlayerRdWr> players_;
  std::unique_ptr<PlayerRdWr::Bulk> bulk_;
};
// One roster slot from a deciphered 60-byte player record; a position
// outside 0-14 leaves the slot empty.
void setRosterPlayer(RosterPlayer& player, uint16_t id, const uint8_t record[PlayerRdWr::kRecordSize]);

}  // namespace fastsim
