// The game set-up objects: Exhibition holds the two team slots (slot 0 the
// home team), QuickStart adds the game settings and keeps the whole choice
// in "qs.cfg" (the next quick start offers it again) and in "exb" (kept
// across a trip to the play editor). InputDeviceSet records which input
// devices can be offered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "io/lists.h"

class League;
class Team;

// The 1666-byte set-up record of "qs.cfg" and "exb".
namespace qsrecord {
constexpr int kSlotPath = 0, kSlotPathBytes = 260;
constexpr int kSlotName = 260, kSlotNameBytes = 256;
constexpr int kSlotCity = 516, kSlotCityBytes = 17;
constexpr int kSlotNickname = 533, kSlotNicknameBytes = 17;
constexpr int kSlotTeamId = 550;
constexpr int kSlotPlayCall = 551;
constexpr int kSlotAction = 552;
constexpr int kSlot1 = 554;  // slot 1's fields of offsets 0-552
constexpr int kSlot0Input = 553;
constexpr int kSlot1Input = 1107;
constexpr int kPath = 1108, kPathBytes = 260;
constexpr int kName = 1368, kNameBytes = 256;
constexpr int kLeagueName = 1624, kLeagueNameBytes = 25;
constexpr int kLeagueGame = 1649;
constexpr int kReserved01 = 1653;
constexpr int kJersey = 1655;
constexpr int kQtrLength = 1656;
constexpr int kReserved2 = 1657;
constexpr int kStadiumType = 1658;
constexpr int kCityNumber = 1662;
constexpr int kBytes = 1666;
}  // namespace qsrecord

struct ExhibitionSlot {
  League* league = nullptr;
  GenList<Team>* teams = nullptr;
  char path[260] = {};
  char name[256] = {};
  char city[17] = {};
  char nickname[17] = {};
  int8_t teamId = 0;
  uint8_t playCall = 0;
  uint8_t action = 0;
  int32_t inputDevice = 0;
};

class Exhibition {
 public:
  Exhibition();
  virtual ~Exhibition();
  Exhibition(const Exhibition&) = delete;
  Exhibition& operator=(const Exhibition&) = delete;

  League* SetLeague(int slot, const char* path, const char* name, int level);
  // As SetLeague, but a league that does not read leaves the slot without
  // one: null, and *why (when given) says what is wrong with it.
  League* TrySetLeague(int slot, const char* path, const char* name, int level, std::string* why);
  League* GetLeague(int slot) const { return at(slot).league; }
  GenList<Team>* GetTeamList(int slot) const { return at(slot).teams; }
  int32_t GetTeamId(int slot) const { return at(slot).teamId; }
  void SetTeamId(int slot, int8_t id) { at(slot).teamId = id; }
  int32_t GetPlayCall(int slot) const { return at(slot).playCall; }
  void SetPlayCall(int slot, uint8_t v) { at(slot).playCall = v; }
  int32_t GetAction(int slot) const { return at(slot).action; }
  void SetAction(int slot, uint8_t v) { at(slot).action = v; }
  int32_t GetInputDevice(int slot) const { return at(slot).inputDevice; }
  void SetInputDevice(int slot, int32_t v) { at(slot).inputDevice = v; }
  const char* GetLeaguePath(int slot) const { return at(slot).path; }
  const char* GetLeagueFile(int slot) const { return at(slot).name; }
  const char* GetTeamCity(int slot) const { return at(slot).city; }
  const char* GetTeamNickname(int slot) const { return at(slot).nickname; }
  // A text that does not fit its field is refused (0) and the field kept.
  int32_t SetLeaguePath(int slot, const char* text);
  int32_t SetLeagueFile(int slot, const char* text);
  int32_t SetTeamCity(int slot, const char* text);
  int32_t SetTeamNickname(int slot, const char* text);

 protected:
  // The slot's playable teams from its league just read, sorted.
  League* FillSlot(int slot, const char* path, const char* name);
  ExhibitionSlot& at(int slot) { return slots_[slot ? 1 : 0]; }
  const ExhibitionSlot& at(int slot) const { return slots_[slot ? 1 : 0]; }
  ExhibitionSlot slots_[2];
};

class QuickStart : public Exhibition {
 public:
  // The persisted set-up: "qs.cfg" when it names a league that exists and
  // reads, else the defaults. A league that does not read leaves none
  // current (StartProblem says why).
  QuickStart();
  // A copy of every stored field; its slots start without leagues.
  explicit QuickStart(const QuickStart& other);
  ~QuickStart() override;

  // 1 when read; 0 when the file cannot be opened or was refused (GetError
  // says why), and then nothing changed.
  int32_t Read(const char* fileName);
  int32_t Write(const char* fileName);
  int32_t Save() { return Write("qs.cfg"); }
  int32_t SaveExbFile() { return Write("exb"); }
  int32_t LoadExbFile();

  void LoadLeague(int level);
  // As LoadLeague, but a league that does not read is no stop: 0, no
  // league current, and LeagueError says why.
  int32_t TryLoadLeague(int level);
  void ChangeLeague(const char* path, const char* name);
  // The set-up's league read when it is not current: 0 when it cannot be.
  int32_t EnsureLeague();
  const std::string& LeagueError() const { return leagueError_; }
  // What the first set-up found unreadable: each league's name and why;
  // empty when everything read.
  const std::string& StartProblem() const { return startProblem_; }
  using Exhibition::GetLeague;
  League* GetLeague() const;
  int32_t GetLeagueGame() const { return leagueGame_; }
  void SetLeagueGame(int32_t f) { leagueGame_ = f; }
  int32_t GetJersey() const { return jersey_; }
  void SetJersey(uint8_t j) { jersey_ = j; }
  int32_t GetQtrLength() const { return qtrLength_; }
  void SetQtrLength(uint8_t q) { qtrLength_ = q; }
  int32_t GetStadiumType() const { return stadiumType_; }
  void SetStadiumType(int32_t t) { stadiumType_ = t; }
  int32_t GetCityNumber() const { return cityNumber_; }
  void SetCityNumber(int32_t n) { cityNumber_ = n; }
  const char* GetPath() const { return path_; }
  const char* GetName() const { return name_; }
  const char* GetLeagueName() const { return leagueName_; }
  const uint8_t* GetReserved() const { return reserved_; }
  const std::string& GetError() const { return error_; }

  // The record's bytes and back; FromBytes refuses (false, nothing
  // changed) a record of the wrong size, with texts that are not terminated
  // in their fields, or with league names that are not safe to open.
  void ToBytes(uint8_t out[qsrecord::kBytes]) const;
  bool FromBytes(const uint8_t* data, size_t size, std::string* error);

 private:
  uint8_t jersey_ = 0;
  uint8_t qtrLength_ = 0;
  int32_t stadiumType_ = 0;
  int32_t cityNumber_ = 0;
  League** current_;
  char path_[260] = {};
  char name_[256] = {};
  char leagueName_[25] = {};
  int32_t leagueGame_ = 0;
  uint8_t reserved_[3] = {};
  std::string error_;
  std::string leagueError_;
  std::string startProblem_;
};

void DeleteExbFile();

// True when the bytes are a whole set-up record whose texts end inside
// their fields and whose leagues are safely named; else error says why.
bool CheckSetupRecord(const uint8_t* data, size_t size, std::string* error);

class InputDeviceSet {
 public:
  InputDeviceSet();
  int32_t IsAvailable(int32_t device) const;
  void SetAvailable(int32_t device, uint8_t value);

 private:
  static int Index(int32_t device);
  uint8_t available_[6];
};

// The module's one set.
extern InputDeviceSet* InputDevices;
