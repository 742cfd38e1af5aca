// The root of the league model: the league's header data, its conferences
// and teams, its schedule, its player pools and its open player file, read
// from and written to the league file ".lge" and its family of files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "calender.h"
#include "conference.h"
#include "draft_order.h"
#include "io/blockfile.h"
#include "io/lists.h"
#include "io/playerfile.h"
#include "playerpool.h"
#include "schedule.h"
#include "team.h"

class Trade;
class Statfile;
class TeamNews;

constexpr int kLeagueHeaderBytes = 82;
constexpr int kLeagueTrailerBytes = 7;
constexpr int kMaxLeagueConferences = 2;
constexpr int kMaxLeagueTeams = 30;
constexpr int kPoolPositionLists = 9;
// Message codes of a league file that does not read.
constexpr int16_t kLeagueDamaged = 13;
constexpr int16_t kRosterDamaged = 16;
constexpr int16_t kPlayerFileShort = 17;
constexpr int16_t kDraftOrderDamaged = 20;
constexpr int16_t kFreeAgentPoolDamaged = 50;
constexpr int16_t kCollegePoolDamaged = 51;
constexpr int16_t kTradeFileDamaged = 52;
constexpr int16_t kTeamNewsDamaged = 53;
constexpr int16_t kChampionsDamaged = 54;

// Whether a name holds '*' or '?': such a name would reach a file search as
// a pattern, and no league or file of the system is named so.
bool HasWildcard(const char* name);
// Whether deleting the league of that base name in that folder would take
// files the build shipped into the run folder (the quick start needs them).
bool IsShippedLeague(const char* folder, const char* base);
// Whether two folder names (host or drive-letter form) are one folder.
bool IsSameFolder(const char* a, const char* b);

// Ground-rule bits of the header.
enum : uint8_t {
  kRuleFatigue = 0x01, kRuleFumbles = 0x02, kRuleInjuries = 0x04, kRuleInterceptions = 0x08,
  kRulePenalties = 0x10, kRuleClock40 = 0x20, kRuleFastSim = 0x40
};

struct LeagueData {
  int32_t sizeIndex;
  uint8_t conferenceCount;
  int32_t leagueType;
  uint8_t stage;
  int32_t reserved4;
  int8_t builtInTeams;
  uint16_t reserved6;
  uint16_t nextPlayerId;
  uint16_t yearCreated;
  uint8_t seasonsPlayed;
  int32_t qtrLength;
  uint8_t groundRules;
  char leagueName[25];
  char trophyName[25];
  uint8_t reserved65[17];
  uint8_t trailer[3];  // the third is the "No Retirement" flag
  uint32_t trailerValue;
  // The conference numbers the "L03:" block lists.
  uint8_t conferenceNumbers[kMaxLeagueConferences];
  PlayerRdWr* playerFile;
  uint8_t firstSave;
  uint8_t saveEnabled;
  Conference* currentConference;
  Schedule* schedule;
  CollegePool* collegePool;
  FreeAgentPool* freeAgents;
  GenList<Trade>* trades;
  Statfile* statfile;
  ChampionList* champions;
  int32_t scheduleTemplate;
  uint8_t* tradeBudget;
  uint8_t weeklyUpdatesDone;
  char path[260];
  char fileName[256];
};

class League;
// The first-save work of a new league, run by WriteLeague while the
// first-save flag is set (the new-league code installs it).
using LeagueFirstSaveFn = void (*)(League& league);
extern LeagueFirstSaveFn LeagueFirstSaveWork;

class League : public ScheduleTeams {
 public:
  League();
  League(const char* baseName, int level);
  League(const char* folder, const char* baseName, int level);
  virtual ~League();
  League(const League&) = delete;
  League& operator=(const League&) = delete;

  static void* operator new(size_t size);
  static void operator delete(void* p);
  static void CreatePools();
  static void DestroyPools();
  // True when one more League can be made (the pools hold four).
  static bool PoolHasRoom();

  void ReadLeague(const char* folder, const char* name, int level);
  // ReadLeague without the stop: 0 when read, else the message code the
  // stop would show (12 no file, 44 no league block, 13 a conference,
  // division or team block missing, damaged or cut short, 16 a roster
  // block missing or cut short, 19 a damaged schedule, 11 no player file,
  // 17 a player file that does not hold every player the rosters name).
  // A league that does not read holds nothing and is never written;
  // ReadError names the file and what was wrong.
  int16_t ReadLeagueChecked(const char* folder, const char* name, int level);
  const char* ReadError() const { return readError_.c_str(); }
  // 1 when the league file was written and put in place; 0 when nothing
  // was written (saving off, a league not read whole) or the new file was
  // not whole, in which case the old file stays as it was.
  int16_t WriteLeague(const char* name);
  // The league file with its teams' side file, as one save (a stop between
  // the two puts both back).
  int16_t Save();
  // The league file, the players and the pools that changed, as one save:
  // a stop inside it leaves the last whole save.
  void SaveWhole(bool league = true, bool players = true);
  int16_t DeleteFiles();
  // Every file of the league's name in its folder, whatever wrote it
  // (DeleteFiles without its refusals).
  void RemoveFiles();
  void ClosePlayerFile();

  // ---- header ----
  int32_t GetSizeIndex() const { return d_->sizeIndex; }
  void SetSizeIndex(int32_t n) { d_->sizeIndex = n; }
  bool IsLargeLeague() const { return d_->sizeIndex == 4 || d_->sizeIndex == 5; }
  uint8_t GetConferenceCount() const { return d_->conferenceCount; }
  int32_t GetLeagueType() const { return d_->leagueType; }
  void SetLeagueType(int32_t t) { d_->leagueType = t; }
  uint8_t GetStage() const { return d_->stage; }
  uint16_t GetYearCreated() const { return d_->yearCreated; }
  uint8_t GetSeasonsPlayed() const { return d_->seasonsPlayed; }
  int32_t GetQtrLength() const { return d_->qtrLength; }
  void SetQtrLength(int32_t code) {
    if (code >= 0 && code <= 2) d_->qtrLength = code;
  }
  void StoreQtrLength(int32_t code) { d_->qtrLength = code; }
  int GetFatigue() const { return Rule(kRuleFatigue); }
  int GetFumbles() const { return Rule(kRuleFumbles); }
  int GetInjuries() const { return Rule(kRuleInjuries); }
  int GetInterceptions() const { return Rule(kRuleInterceptions); }
  int GetPenalties() const { return Rule(kRulePenalties); }
  int GetClock40() const { return Rule(kRuleClock40); }
  int GetFastSim() const { return Rule(kRuleFastSim); }
  void SetFatigue(int on) { SetRule(kRuleFatigue, on); }
  void SetFumbles(int on) { SetRule(kRuleFumbles, on); }
  void SetInjuries(int on) { SetRule(kRuleInjuries, on); }
  void SetInterceptions(int on) { SetRule(kRuleInterceptions, on); }
  void SetPenalties(int on) { SetRule(kRulePenalties, on); }
  void SetClock40(int on) { SetRule(kRuleClock40, on); }
  void SetFastSim(int on) { SetRule(kRuleFastSim, on); }
  int8_t GetBuiltInTeams() const { return d_->builtInTeams; }
  void SetBuiltInTeams(int8_t flag) {
    if (d_->builtInTeams) d_->builtInTeams = flag;
  }
  uint8_t GetNoRetirement() const { return d_->trailer[2]; }
  void SetNoRetirement(uint8_t flag) { d_->trailer[2] = flag; }
  const char* GetLeagueName();
  void SetLeagueName(const char* name);
  const char* GetTrophyName();
  void SetTrophyName(const char* name);
  const char* GetPath() const { return path_; }
  void SetPath(const char* path);
  const char* GetFileName() const { return fileName_; }
  void SetFileName(const char* name);
  bool IsFile(const char* folder, const char* name) const;
  Calender* GetCalender();
  Schedule* GetSchedule() const { return d_->schedule; }
  LeagueData* Data() { return d_; }
  const LeagueData* Data() const { return d_; }

  // ---- teams ----
  int16_t GetTeams(GenList<Team>* list);
  int16_t GetConferenceTeams(GenList<Team>* list, int conference);
  int16_t GetDivisionTeams(GenList<Team>* list, int conference, int division);
  int16_t GetTeamsNeedingReplacements(GenList<Team>* list);
  int16_t GetTeamsWithTrainingLeft(GenList<Team>* list);
  Conference* GetConference(int n);
  Division* GetDivision(int conference, int division);
  Team* GetTeam(int id);
  void SortTeams(GenList<Team>* list, int mode);
  void ComputeRecords(int markStale);
  void CopyTeamFrom(Team* team, const Team& source);
  void ArrangeAllRosters(int flag);
  void ReloadTeamRoster(Team* team);
  void NewSchedule();
  void ResetSchedule(int32_t templateNumber);
  Statfile* OpenStatfile(int16_t mode);
  void CloseStatfile();
  GenList<Conference>& Conferences() { return conferences_; }
  GenList<Team>& TeamList() { return teams_; }

  // ---- players and rosters ----
  Roster* LoadRoster(Team* team);
  void LoadAllRosters();
  void ReleaseRoster(Team* team);
  void ReleaseTeamRoster(int id);
  void ReleaseAllRosters();
  void SavePlayers();
  RosPlayer* LoadPlayer(uint16_t id);
  RosPlayer* FindPlayer(uint16_t id, int load);
  // Null when the free-agent pool is not loaded or already holds as many
  // players as it can.
  RosPlayer* CreatePoolPlayer(int32_t code, int index);
  void SaveRosters();
  Roster* LoadSavedRoster(Team* team);
  void FreeSavedRoster(Roster* roster);
  PlayerRdWr* GetPlayerFile() const { return d_->playerFile; }

  // ---- pools ----
  PlayerPool* GetPlayerPool(int kind, int buildLists);
  // Writes the pools whose players changed since they were read or saved
  // (nothing while saves are held back).
  void SaveChangedPools();
  void FreePlayerPool(int kind);
  GenList<RosPlayer>* GetPoolPositionList(int index) const {
    return index >= 0 && index < kPoolPositionLists ? positionLists_[index] : nullptr;
  }
  GenList<RosPlayer>** GetPoolPositionLists() { return positionLists_; }
  void FreePoolPositionLists();

  // ---- side files ----
  DraftOrder* LoadDraftOrder();
  void SaveDraftOrder(DraftOrder* order);
  void DeleteTrades();
  int16_t CountTrades(int32_t state);
  void RejectOpenTrades();
  TeamNews* ReadTeamNews(uint8_t team);
  ChampionList* GetChampions();
  void FreeChampions();
  bool HasGameTapes() const;
  // The files of "TAPES\GAME" of the league's base name.
  std::vector<std::string> GameTapeFiles() const;

  // ---- trades and transactions (trades.cpp) ----
  // The league's trade list read from ".trn" (the caller deletes it).
  GenList<Trade>* LoadTrades();
  int32_t DoTrade(int16_t team0, const uint16_t ids0[3], int16_t team1, const uint16_t ids1[3], int32_t mode);
  int32_t CheckTrade(int16_t team0, const uint16_t ids0[3], int16_t team1, const uint16_t ids1[3], int32_t mode);
  void RunComputerTransactions(void (*progress)(const char* city));
  int32_t OfferComputerTrades(uint16_t teamId, RosPlayer* const offered[4], const int32_t sections[2]);

  // ---- season stages (season_stages.cpp) ----
  int16_t DoStage(int stage);
  void StartWeekGame(Team* home, Team* road);
  void RecordGameResult(int week, int game, uint8_t points0, uint8_t points1, uint8_t overtime);
  int16_t CompleteCpuRosters();
  void FillAllRosters();
  // The number of players who stayed on their rosters for want of room in
  // the pool (the stage message says so).
  int32_t CutRostersToFreeAgency(int draftOrder, void (*progress)(const char* city));
  void DeleteGameTapes();
  void ResetWeeklyNews();

  // ---- player population (new_league.cpp) ----
  // Releases the rosters' players afterwards unless told not to.
  void CountPlayersByPosition(int16_t counts[15], bool release = true);
  void FillFreeAgentPool(const int16_t counts[15]);
  void MoveCollegeToFreeAgents();
  void GenerateCollegePool(const int16_t counts[15]);
  // ---- new leagues (new_league.cpp) ----
  void SetRosterSourcesFromDefault();
  void InitialiseNewLeague();
  void AssignDefaultDraftProfiles();
  void CreatePlayerFile();
  League* CreateProBowlLeague(const char* folder, const char* name);
  void NameAllStarLeague(League& source);
  int16_t SelectAllStars(League& source, class RatingFormulas& formulas, class Equation& evaluator);

  // ---- what the schedule asks of its league ----
  Team* ScheduleTeam(uint8_t id) override { return GetTeam(id); }
  int TeamGroup(uint8_t id, uint8_t* conference, uint8_t* division) override;
  int32_t TeamNetPoints(uint8_t id) override;
  void RecomputeStandings(uint8_t id, Schedule& schedule) override;
  int ScheduleConferenceCount() override { return conferences_.size(); }
  int ConferenceStandings(int conference, uint8_t* ids, int capacity) override;

  // Fills the header from its 82 bytes, and packs it back.
  void UnpackHeader(const uint8_t* bytes);
  void PackHeader(uint8_t* bytes) const;

 private:
  int Rule(uint8_t bit) const { return (d_->groundRules & bit) ? 1 : 0; }
  void SetRule(uint8_t bit, int on) { d_->groundRules = (uint8_t)((d_->groundRules & ~bit) | ((on & 1) ? bit : 0)); }
  void ClearState();
  void DestroyContents();
  int16_t ReadLeagueFile(const char* folder, const char* name, int level);
  int16_t CheckTree(const char* path);
  int16_t CountListedTeams(LeagueReadBFile& file, const char* path, int* count);
  int16_t TeamRefused(const char* path, Team* team, int number);
  int16_t CheckSideFiles(int playerFileMaxId);
  int16_t Refuse(int16_t code, const char* file, const char* format, ...) __attribute__((format(printf, 4, 5)));
  void OpenPlayerFile();
  void BuildPositionLists(PlayerPool* pool);
  [[noreturn]] void StopOnRefusedPool(const PlayerPool& pool, const char* extension, int code);
  void RepairPoolAgainstRosters(PlayerPool& pool, const char* extension);
  void FileName(char* out, const char* extension) const;
  // The season stages, one handler each (season_stages.cpp).
  void StageNewSeason();
  void StageOpenFirstDraft();
  void StageFinishFirstDraft();
  void StageCloseFirstDraft();
  void StageOpenSecondDraft();
  void StageFinishSecondDraft();
  void StageCloseSecondDraft();
  void StageCompleteTraining();
  void StageEndPreSeason();
  void StageRegularSeason();
  void StageWeekGameSetUp();
  void StageEleven();
  void StagePlayoffs();
  // Parts of the new season.
  struct NewSeasonKept;
  struct CollegeClassPlan;
  void RetireInMemory();
  void SaveRetirements();
  void ForgetRetiring();
  bool RosterCheckInMemory(bool* rearranged);
  std::unique_ptr<CollegeClassPlan> PlanCollegeClass();
  void PlanCollegeDraws(const int16_t counts[15], int32_t* favoured, int32_t perPosition[15]);
  void GenerateCollegeClass(CollegeClassPlan& plan);
  void UndoNewSeason(const NewSeasonKept& kept);
  void StageRefused(const char* text);
  void StoreStatisticRanks(Statfile& stats);
  void NumberTeamsForSchedule();
  void EndOfSeason();
  void FillRosterFromPool(Team* team);

 public:
  // Signs for the team what its roster asks for from the free-agent pool's
  // position lists (PickFromPool in the mode), each the best of his list
  // for the roster's release candidate, at most `most` of them and, when
  // asked, until the roster is complete. The number signed.
  int16_t SignFromPool(Team* team, int mode, int most, bool untilComplete);

 private:

  LeagueData* d_ = nullptr;
  GenList<Conference> conferences_;
  GenList<Team> teams_;
  GenList<RosPlayer>* positionLists_[kPoolPositionLists] = {};
  char leagueNameBuffer_[25] = {};
  char trophyNameBuffer_[25] = {};
  char path_[260] = {};
  char fileName_[256] = {};
  // Made in memory or read at level 1: only such a league is written, since
  // one read in part would lose what it did not read.
  bool whole_ = false;
  std::string readError_;
  // Why the last stage asked for was refused ("" when it was not).
  std::string stageMessage_;
  // The players retiring at a new season, with their teams, until the
  // team news records them.
  std::vector<std::pair<uint8_t, RosPlayer*>> retiring_;

 public:
  const char* StageMessage() const { return stageMessage_.c_str(); }
};

// The elements of a list, in its order (the list's own position stays).
template <class T>
std::vector<T*> ElementsOf(GenList<T>* list) {
  std::vector<T*> out;
  zDLCursor c;
  c.init(list, 0);
  if (list)
    for (int16_t r = c.start(); r == kListOk; r = c.fwd()) out.push_back(static_cast<T*>(c.get()));
  return out;
}
inline std::vector<Team*> TeamsOf(GenList<Team>& list) { return ElementsOf(&list); }

// The population target of a size index at place n of the position order
// (QB, HB, FB, TE, WR, C, T, G, DE, DT, LB, CB, S, K, P).
int32_t PopulationTarget(int32_t sizeIndex, int position);

// Teams of a size index (8, 10, 12, 18, 28, 30, 2).
int32_t TeamsForSize(int32_t sizeIndex);
// Fills a league made without arguments, its size index set, from the
// template of its size ("ltplNN.lgt").
void NewLeagueFromTemplate(League& league);
// The template part alone: conferences, divisions and teams, the year and
// the name (the tools that build the shipped leagues start from it).
void ReadLeagueTemplate(League& league);

// Makes the working league "HARBOR" from the default league when the run
// folder has none; 1 when it exists or was made.
int16_t EnsureDefaultLeague();

// The quick-start league as the build shipped it: the program's own copy of
// it in the data folder ("shipped") replaces every file of that name in the
// working folder. 1 when it was put back; 0 when the name is not the
// quick-start league's or the copy is missing or cannot be made (*why says
// which), and then nothing was removed.
int16_t RestoreShippedLeague(const char* folder, const char* base, std::string* why);
extern const char kQuickStartLeague[];

// The module's current league.
extern League* CurrentLeague;

// The league being worked on: the roster work, the team news and the
// statistics routines that need a league all read this one binding. It is
// the league a LeagueWorkScope binds while it lives (the season stages,
// the transactions, the injuries and the results intake each bind their
// own league), and the current league otherwise.
League* WorkingLeague();
class LeagueWorkScope {
 public:
  explicit LeagueWorkScope(League* league);
  ~LeagueWorkScope();
  LeagueWorkScope(const LeagueWorkScope&) = delete;
  LeagueWorkScope& operator=(const LeagueWorkScope&) = delete;

 private:
  League* saved_;
};

bool LeagueExists(const char* folder, const char* name);
bool IsLeagueFile(const char* path);
Team* LoadTeamFromLeague(const char* folder, const char* name, int id);
// Finds the element and unlinks it; the element, or a non-null non-element
// value when the list ends first.
void* UnlinkFromList(zDList* list, void* element);
