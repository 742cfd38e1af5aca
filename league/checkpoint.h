// Work that changes several files of a league at once (a season stage, a
// week's results taken in, a trade, the players' save) runs under a
// checkpoint. Before the work starts each of the league's files is kept
// aside ("<name><ext>.ckp") and then the list of them ("<name>.ckp") is put
// in place; when the work is done the list goes, and the copies with it.
// The statistics pair, written in place, is copied; the player file, also
// written in place, keeps the old bytes of each record the work changes
// (io/playerfile.h, playerkeep); every other file is only ever replaced whole (a temporary renamed over
// it), so a second name (a hard link) keeps it, and a file that must be
// written in place has to join the copied ones. A
// league read while a list is left (the program was stopped part-way) gets
// its files back as they were before that work, which is then done again
// from its start: never twice, never by halves.
//
// The statistics pair is among the files only when asked for (the new
// season, whose retirements are drawn afresh when it is done again, decides
// the hall of fame in it): otherwise it has its own journal, and what is
// taken into it says so itself (Statfile::NoteGameTakenIn).
//
// Checkpoints of one league nest; only the outermost one counts. The
// program that holds a list keeps it locked, so that no other program (and
// no other league object of this one) puts back files under work that is
// still running. Copies left without a list are removed when the league is
// next read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class League;

class LeagueCheckpoint {
 public:
  explicit LeagueCheckpoint(League& league, bool withStatistics = false);
  // The work is done: what the league's player file holds is written out,
  // then the list and the copies go. When that write fails they stay, and
  // the league is put back as it was before the work when next read.
  ~LeagueCheckpoint();
  LeagueCheckpoint(const LeagueCheckpoint&) = delete;
  LeagueCheckpoint& operator=(const LeagueCheckpoint&) = delete;

  // Whether this one holds the copies: false when it is nested in another
  // of the same league, or when the copies could not be made (the work then
  // runs without one, as it did before checkpoints).
  bool Active() const { return fd_ >= 0; }

 private:
  void Begin(const char* folder, const char* name, bool withStatistics);
  void StopKeepingPlayers();

  League& league_;
  bool withStatistics_;
  std::string list_;
  std::vector<std::string> copies_;  // by their host paths
  std::string keptPlayers_;          // the player file whose records are kept (host path)
  int fd_ = -1;
};

// Puts a league's files back from the list a stopped run left: 1 when they
// were put back, 0 when there is no list or it belongs to work that is still
// running. A list that does not read as one is left alone (0).
int16_t RestoreLeagueCheckpoint(const char* folder, const char* name);

// The extensions of the files a checkpoint copies (the statistics pair's
// ".dat" and ".idx" last, copied when asked for).
extern const char* const kCheckpointExtensions[];
extern const int kCheckpointExtensionCount;
