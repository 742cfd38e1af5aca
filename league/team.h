// A club of the league: identity, who runs it, home city and stadium, its
// eight plan and profile names, draft settings, season record and roster.
// Stored as the scrambled "T03:" block of the league file (built from
// "TMT:" blocks of a league template) and one record of the ".lg2" file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gameplan.h"
#include "io/blockfile.h"
#include "io/playerfile.h"
#include "roster.h"

constexpr int kTeamBlockBytes = 171;
constexpr int kTeamTemplateBytes = 124;
constexpr int kTeamFileRecordBytes = 4193;
constexpr int kTeamDataPool = 121;
constexpr int kTeamHandlePool = 242;
constexpr int kRosterSourcePool = 32;
constexpr uint16_t kStaleStandings = 0xFFFF;

// Standings kinds, in their order.
enum StandingsKind {
  kWins, kLosses, kTies, kPointsFor, kPointsAgainst, kStreak, kHomeWins, kHomeLosses, kHomeTies, kAwayWins,
  kAwayLosses, kAwayTies, kDivisionWins, kDivisionLosses, kDivisionTies, kConferenceWins, kConferenceLosses,
  kConferenceTies, kStandingsKinds
};

struct RosterSource {
  uint16_t sourceTeamId;
  char path[260];
  char file[261];
};

// Offsets in the stored part of the record (the "T03:" block less its id).
namespace teamblock {
constexpr int kConference = 0, kDivision = 1, kReserved = 2, kCityNumber = 3, kStadiumType = 4, kControl = 5,
              kPlayCalling = 6, kArcade = 7, kRosterLocked = 8, kColors = 9, kDraftSettings = 42, kCity = 54,
              kNickname = 71, kAbbreviation = 88, kInfoText = 93, kCoach = 110, kPassword = 135, kLogoArea = 144,
              kDraftProfile = 161, kSize = 170;
}

struct TeamData {
  GamePlan plans[8];
  uint8_t jersey;
  uint32_t numberColor0;
  uint32_t numberColor1;
  uint8_t id;
  int8_t passValid;
  uint16_t savedControl;
  RosterSource* rosterSource;
  Roster* roster;
  uint8_t block[teamblock::kSize];
  uint16_t standings[kStandingsKinds];
  uint8_t rosterBorrowed;
  // Memory only: what reading the team's blocks found (TeamReadFault).
  uint8_t readFault;
  // Memory only: a screen's mark to find the team again by (a gadget id),
  // apart from the saved control that the team editors read as changed.
  uint16_t tag;
};

// What reading a team from a league file found wrong with its blocks.
enum TeamReadFault : uint8_t {
  kTeamReadWhole = 0,
  kTeamBlockMissing = 1,  // no such "T03:" block (the end of the teams at level 2)
  kTeamBlockShort = 2,    // a "T03:" block that does not hold the 171 bytes
  kRosterBlockBad = 3,    // its "R03:" block missing or short
};

// While one is held, the teams built from a league's file read their
// records of its side file (".lg2", named by path) from one read of it
// instead of opening it each: for a league's read, during which nothing
// writes that file.
class TeamFileImage {
 public:
  explicit TeamFileImage(const char* path);
  ~TeamFileImage();
  TeamFileImage(const TeamFileImage&) = delete;
  TeamFileImage& operator=(const TeamFileImage&) = delete;
  // The held image of path, read at its first use; null when none is held
  // for path or the file could not be read whole (each team then opens it).
  static const TeamFileImage* For(const char* path);
  // The record at offset, false when the file does not hold it whole.
  bool Record(long offset, uint8_t* out, size_t size) const;

 private:
  std::string path_;
  std::vector<uint8_t> bytes_;
  bool missing_ = false;
  int state_ = 0;  // 0 not read yet, 1 read, -1 could not be read
  TeamFileImage* outer_;
};

class Team {
 public:
  Team(const char* teamFile, ReadBFile& league, int16_t n, int templateFlag);
  Team(const char* teamFile, ReadBFile& league, int16_t n);
  Team(const Team& other);
  ~Team();
  Team& operator=(const Team&) = delete;

  static void* operator new(size_t size);
  static void operator delete(void* p);
  static void CreatePools();
  static void DestroyPools();
  static int16_t RecordsInUse();

  // 0 when read; -1 when there is no such block or it is too short.
  int16_t ReadBlock(const char* teamFile, ReadBFile& league, int16_t n);
  // False when the side file's record could not be written.
  // The team's record of the side file goes into teamFile, the side file's
  // bytes, which grows to hold it.
  bool Write(std::vector<uint8_t>& teamFile, WriteBFile& file);
  void WriteRosterBlock(WriteBFile& file);
  void ReadTeamFileRecord(const char* path);
  bool WriteTeamFileRecord(const char* path);
  void WriteTeamFileRecord(std::vector<uint8_t>& teamFile);
  void SetDefaultPlans();
  void ReadRosterBlock(ReadBFile& league);

  void Assign(const Team& other);
  int16_t Differs(const Team& other) const;
  void CopyFrom(const char* folder, const char* file, const Team& source, int mode);
  void CopyPlans(const Team& source);
  void SetRosterSource(const char* folder, const char* file, uint16_t sourceTeamId);
  void SetRosterSourceFromLeague(ReadBFile& source, const char* sourceFolder, const char* sourceFile);
  uint16_t TakeRosterFromSource(PlayerRdWr& players, uint16_t nextId, const char* leagueFolder,
                                const char* leagueFile, int skipBooks);
  void CopyRecordBooks(const char* destFolder, const char* destFile, const char* sourceFolder,
                       const char* sourceFile, uint16_t sourceId, char letter);
  int16_t RosterSourceIs(const char* folder, const char* file) const;
  const RosterSource* GetRosterSource() const { return d_->rosterSource; }

  uint8_t GetConference() const { return d_->block[teamblock::kConference]; }
  uint8_t GetDivision() const { return d_->block[teamblock::kDivision]; }
  uint8_t GetCityNumber() const { return d_->block[teamblock::kCityNumber]; }
  void SetCityNumber(uint8_t n) { d_->block[teamblock::kCityNumber] = n; }
  uint8_t GetStadiumType() const { return d_->block[teamblock::kStadiumType]; }
  void SetStadiumType(uint8_t t) { d_->block[teamblock::kStadiumType] = t; }
  uint8_t GetControl() const { return d_->block[teamblock::kControl]; }
  void SetControl(uint8_t c) { d_->block[teamblock::kControl] = c; }
  uint16_t GetSavedControl() const { return d_->savedControl; }
  void SetSavedControl(uint16_t c) { d_->savedControl = c; }
  uint16_t GetTag() const { return d_->tag; }
  void SetTag(uint16_t t) { d_->tag = t; }
  uint8_t GetPlayCallingMode() const { return d_->block[teamblock::kPlayCalling]; }
  void SetPlayCallingMode(uint8_t m) { d_->block[teamblock::kPlayCalling] = m; }
  uint8_t GetArcadeMode() const { return d_->block[teamblock::kArcade]; }
  void SetArcadeMode(uint8_t m) { d_->block[teamblock::kArcade] = m; }
  uint8_t GetRosterLocked() const { return d_->block[teamblock::kRosterLocked]; }
  void SetRosterLocked(uint8_t l) { d_->block[teamblock::kRosterLocked] = l; }
  int32_t GetPassValid() const { return d_->passValid; }
  void SetPassValid(int8_t v) { d_->passValid = v; }
  uint8_t GetId() const { return d_->id; }
  Roster* GetRoster() const { return d_->roster; }
  uint8_t GetLogo() const { return d_->block[teamblock::kLogoArea]; }
  void ClearLogo() { d_->block[teamblock::kLogoArea] = 0; }
  void SetRunningNumber(uint8_t n) {
    d_->block[teamblock::kLogoArea + 1] = 190;
    d_->block[teamblock::kLogoArea + 2] = n;
  }
  const uint8_t* GetLogoArea() const { return d_->block + teamblock::kLogoArea; }

  const char* GetCity() const { return Text(teamblock::kCity); }
  void SetCity(const char* s) { SetText(teamblock::kCity, 17, s); }
  const char* GetNickname() const { return Text(teamblock::kNickname); }
  void SetNickname(const char* s) { SetText(teamblock::kNickname, 17, s); }
  const char* GetAbbreviation() const { return Text(teamblock::kAbbreviation); }
  void SetAbbreviation(const char* s) { SetText(teamblock::kAbbreviation, 5, s); }
  const char* GetInfoText() const { return Text(teamblock::kInfoText); }
  void SetInfoText(const char* s) { SetText(teamblock::kInfoText, 17, s); }
  const char* GetCoach() const { return Text(teamblock::kCoach); }
  void SetCoach(const char* s) { SetText(teamblock::kCoach, 25, s); }
  const char* GetPassword() const { return Text(teamblock::kPassword); }
  void SetPassword(const char* s) { SetText(teamblock::kPassword, 9, s); }
  void GetDraftProfile(char out[9]) const;
  void SetDraftProfile(const char* s) { SetText(teamblock::kDraftProfile, 9, s); }

  // Colour n (0-10): 3 bytes.
  void GetColor(int n, uint8_t out[3]) const;
  void SetColor(int n, const uint8_t in[3]);
#define TEAM_COLOR(n)                                         \
  void GetColor##n(uint8_t out[3]) const { GetColor(n, out); } \
  void SetColor##n(const uint8_t in[3]) { SetColor(n, in); }
  TEAM_COLOR(0) TEAM_COLOR(1) TEAM_COLOR(2) TEAM_COLOR(3) TEAM_COLOR(4) TEAM_COLOR(5) TEAM_COLOR(6) TEAM_COLOR(7)
  TEAM_COLOR(8) TEAM_COLOR(9) TEAM_COLOR(10)
#undef TEAM_COLOR

  // The four groups in the order A, B, C, D (stored B, A, D, C).
  void GetDraftSettings(uint8_t a[3], uint8_t b[3], uint8_t c[3], uint8_t d[3]) const;
  void SetDraftSettings(const uint8_t a[3], const uint8_t b[3], const uint8_t c[3], const uint8_t d[3]);

  uint8_t GetJersey() const { return d_->jersey; }
  void SetJersey(uint8_t j) { d_->jersey = j; }
  uint32_t GetNumberColor0() const { return d_->numberColor0; }
  void SetNumberColor0(uint32_t c) { d_->numberColor0 = c; }
  uint32_t GetNumberColor1() const { return d_->numberColor1; }
  void SetNumberColor1(uint32_t c) { d_->numberColor1 = c; }

  uint16_t GetStanding(int kind) const { return kind >= 0 && kind < kStandingsKinds ? d_->standings[kind] : 0; }
  uint16_t GetWins() const { return d_->standings[kWins]; }
  uint16_t GetLosses() const { return d_->standings[kLosses]; }
  uint16_t GetTies() const { return d_->standings[kTies]; }
  uint16_t GetPointsFor() const { return d_->standings[kPointsFor]; }
  uint16_t GetPointsAgainst() const { return d_->standings[kPointsAgainst]; }
  uint16_t GetStreak() const { return d_->standings[kStreak]; }
  uint16_t GetHomeWins() const { return d_->standings[kHomeWins]; }
  uint16_t GetHomeLosses() const { return d_->standings[kHomeLosses]; }
  uint16_t GetHomeTies() const { return d_->standings[kHomeTies]; }
  uint16_t GetAwayWins() const { return d_->standings[kAwayWins]; }
  uint16_t GetAwayLosses() const { return d_->standings[kAwayLosses]; }
  uint16_t GetAwayTies() const { return d_->standings[kAwayTies]; }
  uint16_t GetDivisionWins() const { return d_->standings[kDivisionWins]; }
  uint16_t GetDivisionLosses() const { return d_->standings[kDivisionLosses]; }
  uint16_t GetDivisionTies() const { return d_->standings[kDivisionTies]; }
  uint16_t GetConferenceWins() const { return d_->standings[kConferenceWins]; }
  uint16_t GetConferenceLosses() const { return d_->standings[kConferenceLosses]; }
  uint16_t GetConferenceTies() const { return d_->standings[kConferenceTies]; }
  void SetWins(uint16_t w) { d_->standings[kWins] = w; }
  void SetStreak(uint16_t s) { d_->standings[kStreak] = s; }

  // Fills the standings from the schedule when they are stale.
  template <class Schedule>
  void ComputeStandings(Schedule& schedule) {
    if (d_->standings[kWins] != kStaleStandings) return;
    if constexpr (requires(int32_t (&counts)[kStandingsKinds]) { schedule.CountsForTeam(GetId(), counts); }) {
      // All kinds in one walk of the season.
      int32_t counts[kStandingsKinds];
      schedule.CountsForTeam(GetId(), counts);
      for (int kind = 0; kind < kStandingsKinds; ++kind) d_->standings[kind] = (uint16_t)counts[kind];
    } else {
      for (int kind = 0; kind < kStandingsKinds; ++kind)
        d_->standings[kind] = (uint16_t)schedule.CountForTeam(kind, GetId());
    }
  }
  bool StandingsStale() const { return d_->standings[kWins] == kStaleStandings; }
  // The standings from counts the schedule gave for this team.
  void SetStandings(const int32_t (&counts)[kStandingsKinds]) {
    for (int kind = 0; kind < kStandingsKinds; ++kind) d_->standings[kind] = (uint16_t)counts[kind];
  }
  int32_t GetWinPercentage() const;

  GamePlan* GetPlans() { return d_->plans; }
  GamePlan* GetOffenseProfile1() { return &d_->plans[0]; }
  GamePlan* GetOffensePlan1() { return &d_->plans[1]; }
  GamePlan* GetDefenseProfile1() { return &d_->plans[2]; }
  GamePlan* GetDefensePlan1() { return &d_->plans[3]; }
  GamePlan* GetOffenseProfile2() { return &d_->plans[4]; }
  GamePlan* GetOffensePlan2() { return &d_->plans[5]; }
  GamePlan* GetDefenseProfile2() { return &d_->plans[6]; }
  GamePlan* GetDefensePlan2() { return &d_->plans[7]; }

  // Forwarded to the roster.
  uint8_t* GetTrainingRow(int n) { return d_->roster ? d_->roster->GetTrainingRow(n) : nullptr; }
  void SetTrainingRow(int n, const uint8_t values[8]) {
    if (d_->roster) d_->roster->SetTrainingRow(n, values);
  }
  int16_t TrainingIsComplete() const { return d_->roster ? d_->roster->TrainingIsComplete() : 0; }
  Roster* LoadRosterPlayers(PlayerRdWr* file);
  void ReleaseRosterPlayers() {
    if (d_->roster) d_->roster->ReleasePlayers();
  }
  uint16_t BuildRosterFromPositionLists(GenList<RosPlayer>* lists[15], uint16_t firstId);
  uint16_t BuildRosterFromList(GenList<RosPlayer>* list, uint16_t firstId);
  void ApplyTraining() {
    if (d_->roster) d_->roster->ApplyTraining();
  }
  RosPlayer* GetPlayer(uint16_t id) { return d_->roster ? d_->roster->GetPlayer(id) : nullptr; }
  uint8_t* GetRatingWeights() { return d_->roster ? d_->roster->GetRatingWeights() : nullptr; }
  int16_t RosterIsComplete() const { return d_->roster ? d_->roster->IsComplete() : 0; }
  void RecoverInjuries() {
    if (d_->roster) d_->roster->RecoverInjuries();
  }
  void ClearInjuries(int force) {
    if (d_->roster) d_->roster->ClearInjuries(force);
  }

  // The roster work that the league's season, trade and injury code does
  // through the team, each with the lock rule once: a locked roster is
  // moved only by its owner.
  // Kind 0 re-arranges roster and depth chart in the mode, kind 1 sets the
  // default training split; 0 when the roster is locked.
  int32_t UpdateRoster(int kind, int mode);
  // Puts the new player in (in place of the one to replace); the roster is
  // arranged afterwards only when it is not locked.
  RosPlayer* PlacePlayer(RosPlayer* player, RosPlayer* replace);
  // The pool list the roster wants a player from; -1 when it is locked,
  // unless mode 4 (a player lost for good) asks.
  int32_t PickFromPool(GenList<RosPlayer>* lists[9], int mode);
  // The draft's choice: the section (0-8) of the pool lists whose first
  // player the team takes; -1 while the roster is locked or when no
  // section fits. The college draft (kind 0) fills by need and names a
  // section while the pool has a player the caps allow; the second draft
  // (kind 1) fills open slots and otherwise takes only a player better
  // than the one he would replace. Never 12.
  int32_t ChooseDraftSection(GenList<RosPlayer>* lists[9], int kind);
  // The roster's answer to a trade; 0 (no answer) when it is locked.
  int32_t JudgeTrade(RosPlayer* const incoming[3], RosPlayer* const outgoing[3]);
  int16_t FindTradeTarget(RosPlayer** out, const int32_t sections[3], RosPlayer* const wanted[3]);
  // The roster's offers; its own checks apply only when it is not locked.
  int16_t ProposeTrade(TradeOfferList* offers, const int32_t* sections, RosPlayer* const wanted[3]);
  void AdjustNeedRanks(const int32_t values[7]) {
    if (d_->roster) d_->roster->AdjustNeedRanks(values);
  }

  TeamData* Data() { return d_; }
  const TeamData* Data() const { return d_; }
  TeamReadFault ReadFault() const { return (TeamReadFault)d_->readFault; }

 private:
  const char* Text(int at) const { return reinterpret_cast<const char*>(d_->block + at); }
  void SetText(int at, int width, const char* s);
  void TakeRecord();
  void ReadTemplate(const uint8_t b[kTeamTemplateBytes]);

  TeamData* d_;
};

// The first team of the list, from its start, whose tag equals the id; null
// when none. Screens that tag each team with a gadget id turn a pressed
// gadget back into its team with it.
Team* FindTeamById(GenList<Team>* list, uint16_t id);
