// A team's news for the team screens: its trades, the result of its last
// game, its players lost to career-ending injuries and those who retired.
// Injuries and retirements stand in the league's ".tmn" file: 3-byte
// records (signed team byte, 16-bit player id), the injuries of the week
// first, then a marker record (0xFF, 0xFFFF) and the retirements.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "io/lists.h"
#include "io/playerfile.h"
#include "player.h"
#include "trades.h"

class Schedule;
class Statistic;

constexpr int kNewsRecordBytes = 3;
constexpr int kNewsGameText = 64;
constexpr uint8_t kNewsMarkerTeam = 0xFF;
constexpr uint16_t kNewsMarkerId = 0xFFFF;

// What the news asks of the league it reports on. The league front end's
// current league answers it.
class TeamNewsLeague {
 public:
  // The league's trade list read afresh; the caller deletes it.
  virtual GenList<Trade>* NewsTrades() = 0;
  virtual Schedule* NewsSchedule() = 0;
  virtual int NewsSeasonStage() = 0;
  // The league's open player file, or null.
  virtual PlayerRdWr* NewsPlayerFile() = 0;
  virtual const char* NewsTeamAbbreviation(uint8_t team) = 0;
  // Runs the hall-of-fame check of a retiring player and gives his
  // hall-of-fame statistic (the caller deletes it), or null.
  virtual Statistic* NewsRetirement(uint16_t id) = 0;

 protected:
  ~TeamNewsLeague() = default;
};

// The news's view of a league: by default the league being worked on
// (WorkingLeague).
extern TeamNewsLeague* CurrentNewsLeague;

struct CEIDiskData {
  int8_t team;
  uint16_t id;
};

class TNBase {
 public:
  virtual ~TNBase() = default;
};

class TNTrade : public TNBase {
 public:
  ~TNTrade() override;
  TradeRefList trades;
  GenList<Trade>* all = nullptr;
  GenList<RosPlayer>* players = nullptr;
};

class TNGame : public TNBase {
 public:
  char text[kNewsGameText] = {};
};

class TNCEI : public TNBase {
 public:
  TNCEI() : players(0, 1) {}
  GenList<RosPlayer> players;
};

class TNRetired : public TNBase {
 public:
  TNRetired() : players(0, 1) {}
  GenList<RosPlayer> players;
};

class TNPSaver : public TNBase {
 public:
  std::vector<CEIDiskData> records;
  bool marked = false;
};

class TeamNews : public GenList<TNBase> {
 public:
  // Team 0 gives an empty list (the container of records to be written).
  TeamNews(const char* folder, const char* leagueName, uint8_t team);
  TeamNews(const char* folder, const char* leagueName, uint8_t team, TeamNewsLeague* league);
  ~TeamNews() override;

  int16_t GetItemCount();
  // Line n, or null past the last line.
  char* GetItemText(char* buffer, size_t size, int n);
  GenList<RosPlayer>* GetTradePlayers();
  Trade* GetTrade(int n);
  TNBase* GetItem(int n);

  void AddCareerEndingInjury(uint8_t team, uint16_t id);
  Statistic* AddRetirement(uint8_t team, uint16_t id);
  // Appends the records to be written to ".tmn".
  void Save(const char* folder, const char* leagueName);

 private:
  TNPSaver* Saver(bool retirement);
  void Build(const char* folder, const char* leagueName, uint8_t team);
  TeamNewsLeague* league_;
  uint8_t team_;
};

void TeamNewsFileName(char* out, const char* folder, const char* leagueName);
void DeleteTeamNewsFile(const char* folder, const char* leagueName);

// The ".tmn" records split at the marker: the injuries before it, the
// retirements after it. A trailing part-record is not read.
struct TeamNewsRecords {
  std::vector<CEIDiskData> injuries;
  std::vector<CEIDiskData> retirements;
  // Why the file was refused as damaged ("" when it was not).
  const char* refusal = "";
};
TeamNewsRecords ParseTeamNews(const uint8_t* data, size_t size);
// The whole file; false when it cannot be read or is damaged (cut within a
// record, or larger than a news file is: then empty, and refusal says why).
bool ReadTeamNewsFile(const char* folder, const char* leagueName, TeamNewsRecords* out);
// The game line: "%s %d, %s %d%s", winner first (side 1 on equal scores).
void FormatNewsGame(char* out, size_t size, const char* city0, int points0, const char* city1, int points1,
                    int overtime);
