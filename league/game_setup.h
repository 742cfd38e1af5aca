// The game set-up record: everything the league front end hands to the game
// modules about one game, written into "game.in" as a "GDI:" block, an
// "LDI:" block for a league game and a "STD:" block; further games appended
// to the same file form the queue the game modules play in order. The
// front end reads the games back from "game.org", the copy of game.in that
// the record makes when it goes.
#pragma once

#include <cstdint>
#include <string>

#include "gameplan.h"
#include "handoff_layout.h"
#include "io/blockfile.h"
#include "io/files.h"

class League;
class Team;
class SuspendedList;
class Statfile;

constexpr int kGameSides = 2;
constexpr int kGamePlanSlots = 8;
constexpr int kWeekGameSlots = 15;

// Controller bits of a side's input device.
constexpr int32_t kInputJoystick1 = 1, kInputJoystick2 = 2, kInputComputer = 4, kInputLocal8 = 8,
                  kInputLocal16 = 16, kInputRemote = 32;

// League game types.
constexpr int32_t kNotLeagueGame = 0, kRegularSeasonGame = 1, kPlayoffGame = 2;

struct GameSide {
  League* league = nullptr;
  Team* team = nullptr;
  GamePlan plans[kGamePlanSlots];
  int32_t inputDevice = 0;
  int16_t playCallingMode = 0;
  int16_t arcadeMode = 0;
  int16_t jersey = 0;
  int8_t score = 0;
  int8_t passValid = 0;
};

class Game {
 public:
  Game();
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // ---- accessors ----
  League* GetLeague(int side) const { return s(side).league; }
  void SetLeague(int side, League* league) { s(side).league = league; }
  Team* GetTeam(int side) const { return s(side).team; }
  void SetTeam(int side, Team* team) { s(side).team = team; }
  int32_t GetInputDevice(int side) const { return s(side).inputDevice; }
  void SetInputDevice(int side, int32_t device) { s(side).inputDevice = device; }
  int16_t GetPlayCallingMode(int side) const { return s(side).playCallingMode; }
  void SetPlayCallingMode(int side, int16_t mode) { s(side).playCallingMode = mode; }
  int16_t GetArcadeMode(int side) const { return s(side).arcadeMode; }
  void SetArcadeMode(int side, int16_t mode) { s(side).arcadeMode = mode; }
  int16_t GetJersey(int side) const { return s(side).jersey; }
  void SetJersey(int side, int16_t jersey) { s(side).jersey = jersey; }
  int32_t GetScore(int side) const { return s(side).score; }
  int8_t* ScoreField(int side) { return &s(side).score; }
  int32_t GetPassValid(int side) const { return s(side).passValid; }
  void SetPassValid(int side, int8_t v) { s(side).passValid = v; }
  GamePlan* GetOffProfile(int side, int half) { return &s(side).plans[Slot(half, 0)]; }
  GamePlan* GetOffPlan(int side, int half) { return &s(side).plans[Slot(half, 1)]; }
  GamePlan* GetDefProfile(int side, int half) { return &s(side).plans[Slot(half, 2)]; }
  GamePlan* GetDefPlan(int side, int half) { return &s(side).plans[Slot(half, 3)]; }
  GamePlan* GetPlanSlot(int side, int slot) { return &s(side).plans[slot & 7]; }

  int32_t GetModemFlag() const { return modemFlag_; }
  void SetModemFlag(uint8_t f) { modemFlag_ = f; }
  int32_t GetModemMode() const { return modemMode_; }
  void SetModemMode(int32_t m) { modemMode_ = m; }
  int16_t GetQtrLength() const { return qtrLength_; }
  void SetQtrLength(int16_t q) { qtrLength_ = q; }
  int16_t GetTemp() const { return temp_; }
  void SetTemp(int16_t t) { temp_ = t; }
  int16_t GetHumid() const { return humid_; }
  void SetHumid(int16_t h) { humid_ = h; }
  int16_t GetConditions() const { return conditions_; }
  void SetConditions(int16_t c) { conditions_ = c; }
  int16_t GetWind() const { return wind_; }
  // Also draws a wind direction.
  void SetWind(int16_t w);
  int32_t GetWindDir() const { return windDir_; }
  void SetWindDir(int32_t d) { windDir_ = d; }
  int32_t GetGameSim() const { return gameSim_; }
  void SetGameSim(int32_t g) { gameSim_ = g; }
  int32_t GetLeagueGameType() const { return leagueGameType_; }
  void SetLeagueGameType(int32_t t) { leagueGameType_ = t; }
  int32_t GetWeek() const { return week_; }
  void SetWeek(int8_t w) { week_ = w; }
  int32_t GetGameNumber() const { return gameNumber_; }
  void SetGameNumber(int8_t n) { gameNumber_ = n; }
  int32_t GetFastSim() const { return fastSim_; }
  void SetFastSim(uint8_t v) { fastSim_ = v; }
  void SetFatigue(uint8_t v) { fatigue_ = v; }
  void SetFumbles(uint8_t v) { fumbles_ = v; }
  void SetInjuries(uint8_t v) { injuries_ = v; }
  void SetInterceptions(uint8_t v) { interceptions_ = v; }
  void SetPenalties(uint8_t v) { penalties_ = v; }
  void SetClock40(uint8_t v) { clock40_ = v; }
  uint8_t GetFatigue() const { return fatigue_; }
  uint8_t GetFumbles() const { return fumbles_; }
  uint8_t GetInjuries() const { return injuries_; }
  uint8_t GetInterceptions() const { return interceptions_; }
  uint8_t GetPenalties() const { return penalties_; }
  uint8_t GetClock40() const { return clock40_; }
  int16_t GetStadiumValue() const { return stadiumValue_; }
  void SetStadiumValue(int16_t v) { stadiumValue_ = v; }
  int16_t GetStadiumType() const { return stadiumType_; }
  void SetStadiumType(int16_t t) { stadiumType_ = t; }
  const char* GetStadiumName() const { return stadiumName_; }
  void SetStadiumName(const char* name);
  const char* GetTitle() const { return title_; }
  void SetTitle(const char* title);
  // 16 characters fill the city without a terminator; the getter's copy is
  // always terminated.
  const char* GetCityName() const;
  void SetCityName(const char* city);
  int32_t GetGameInWritten() const { return written_; }
  int32_t GetScanning() const { return scanning_; }
  void SetScanning(uint8_t s) { scanning_ = s; }
  // What was wrong with the last hand-off file refused; empty when none.
  const std::string& GetReadError() const { return readError_; }

  // ---- set-up ----
  void SetPlans(int side, GamePlan* plans);
  void ResetSide(int side, int16_t jersey);
  void SetComputerSides();
  void SetWeather(int32_t month);

  // ---- game.in ----
  // mode 0 append, 1 a remote commissioner's week file, 2 append for a
  // two-player link.
  int32_t WriteGameIn(int mode);
  void AppendGameIn();
  void PatchGameSim(int32_t value);
  void LoadLeagueForGame(int level);
  // 0 when game n was read, 1 when it was not; the city outs take at least
  // 17 bytes.
  int32_t LoadGameIn(int n, int level, char* homeCity, char* roadCity);

  // ---- results and suspended games ----
  int32_t ReadGameSummary(int n, char* homeCity, char* roadCity);
  int32_t LoadPlayedGame(int n, Team** home, Team** road);
  bool LoadGameFromFile(const char* path);
  SuspendedList* GetSuspendedList(const char* exhibitionLabel, const char* leagueLabel);
  void FreeSuspendedList();
  static const char* GetSuspendedFolderName(SuspendedList* list, int index);
  int32_t RestoreSuspendedGame(int index);
  int32_t ReadSuspendedSite(int index);
  void FindSuspendedLeagueGames(League* league);
  int32_t GetSuspendedFolder(int week, int gameNumber) const;

  // The two readers, opened on first use.
  ReadBFile& OrgReader() { return orgReader_; }
  BFILE& OutReader() { return outReader_; }
  void CloseReaders();

  // Fields that a look at a game must not change (modem flag through
  // gameSim, the site and the league game type).
  struct Kept {
    uint8_t modemFlag;
    int32_t modemMode;
    int16_t qtrLength, temp, humid, wind, conditions;
    int32_t windDir, gameSim, leagueGameType;
    int16_t stadiumValue, stadiumType;
    char stadiumName[33], title[34], cityName[16];
  };
  Kept Keep() const;
  void PutBack(const Kept& k);

  // Builds the blocks of the game as WriteGameIn writes them.
  handoff::GdiBlock MakeGdi() const;
  handoff::LdiBlock MakeLdi() const;
  handoff::StdBlock MakeStd(int withTrophy) const;

 private:
  static int Slot(int half, int k) { return (half ? 4 : 0) + k; }
  GameSide& s(int side) { return sides_[side ? 1 : 0]; }
  const GameSide& s(int side) const { return sides_[side ? 1 : 0]; }
  bool FindLeague(int side, int allStarSide0, char* driveFound);

  ReadBFile orgReader_;
  BFILE outReader_;
  GameSide sides_[kGameSides];
  uint8_t written_ = 0;
  uint8_t scanning_ = 0;
  uint8_t modemFlag_ = 0;
  int32_t modemMode_ = 0;
  int16_t qtrLength_ = 0, temp_ = 0, humid_ = 0, wind_ = 0, conditions_ = 0;
  int32_t windDir_ = 0;
  int32_t gameSim_ = -1;
  int32_t leagueGameType_ = 0;
  int8_t week_ = 0;
  int8_t gameNumber_ = 0;
  uint8_t fatigue_ = 0, fumbles_ = 0, injuries_ = 0, interceptions_ = 0, penalties_ = 0, clock40_ = 0,
          fastSim_ = 0;
  SuspendedList* suspended_ = nullptr;
  char scratchPath_[260] = {};
  char scratchName_[261] = {};
  char scratchPlan_[260] = {};
  int8_t suspendedFolders_[kWeekGameSlots];
  int16_t stadiumType_ = 0;
  int16_t stadiumValue_ = 0;
  char stadiumName_[33] = {};
  char title_[34] = {};
  char cityName_[16] = {};
  mutable char cityCopy_[17] = {};
  std::string readError_;
};

// The module's one game record (built at module start, deleted at its end)
// and the site of the game that started the current game.in.
extern Game* CurrentGame;
extern uint8_t GameInProgress;
extern int16_t SiteStadiumValue;
extern uint8_t SiteHomeLogo;
extern uint8_t SiteHomeTeamId;

// 0: game.in to game.org; otherwise game.org back to game.in.
int32_t BackupGameIn(int direction);

// Reads a league named by a hand-off file; a league that is not safely
// named or cannot be read ends the module with code from source.
League* ReadLeagueOrStop(const char* folder, const char* name, int level, const char* source, int code);
// The same read without the stop: null, and *why (when given) holds the
// message file's text for the refusal and what was wrong with the file.
League* ReadLeagueOrNull(const char* folder, const char* name, int level, std::string* why);

// Set-up gadget tables.
uint16_t PairTableFindValue(const uint16_t* table, uint16_t key);
uint16_t PairTableFindKey(const uint16_t* table, uint16_t value);
int32_t PairTable32FindKey(const int32_t* table, int32_t value);
int32_t PairTable32FindOther(const int32_t* table, int32_t value);
