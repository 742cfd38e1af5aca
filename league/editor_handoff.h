// The hand-offs to the play editor ("editor.in") and to the player ratings
// editor ("plyredit.fil"): the league and the team they work on, taken back
// when they return. Both files are deleted by their reader. Also the drive
// given with the remote-player start option.
#pragma once

#include <cstdint>
#include <string>

class League;
class Team;

// The league front end's remote settings: mode 0 none, 1 commissioner,
// 2 player; the drive letter of a remote player's league (0 none).
struct RemoteSettingsRecord {
  int32_t mode = 0;
  uint8_t drive = 0;
};
extern RemoteSettingsRecord RemoteSettings;

// The team the team screens work on.
extern Team* CurrentTeam;

// Records the drive of the remote-player option: the drive must exist; the
// start folder's drive is current again afterwards.
void SetRemoteDrive(RemoteSettingsRecord& settings, char letter);

class Playedit {
 public:
  Playedit(League* league, Team* team, uint8_t flag, uint8_t input0, uint8_t action0, uint8_t input1,
           uint8_t action1);
  // Writes "editor.in".
  void WriteEditorIn();
  // Takes the play editor's hand-off back and deletes "editor.in"; 1 when a
  // league was taken back, 0 when the file held none or was refused
  // (GetError says why; nothing changed).
  int32_t ReadEditorIn();
  League* GetLeague() const { return league_; }
  Team* GetTeam() const { return team_; }
  uint8_t GetFlag() const { return flag_; }
  const uint8_t* GetOptions() const { return options_; }
  const std::string& GetError() const { return error_; }

 private:
  League* league_;
  Team* team_;
  uint8_t flag_;
  uint8_t options_[4];
  std::string error_;
};

constexpr int kPlyreditBytes = 541;
constexpr int kPlyreditPath = 0, kPlyreditPathBytes = 261;
constexpr int kPlyreditName = 261, kPlyreditNameBytes = 9;
constexpr int kPlyreditFlag = 270;
constexpr int kPlyreditReserved = 271, kPlyreditReservedBytes = 270;

class Plyredit {
 public:
  Plyredit() { Clear(); }
  void Clear();
  // Writes "plyredit.fil" for the league; 0 without writing when the
  // league's base name or folder does not fit the file's fields.
  int32_t Write(League* league, uint8_t flag);
  // Takes the ratings editor's hand-off back into CurrentLeague; 0 when the
  // file was refused (nothing changed, the file stays).
  int32_t Read();
  const uint8_t* Bytes() const { return bytes_; }
  const char* GetPath() const { return reinterpret_cast<const char*>(bytes_ + kPlyreditPath); }
  const char* GetName() const { return reinterpret_cast<const char*>(bytes_ + kPlyreditName); }
  uint8_t GetFlag() const { return bytes_[kPlyreditFlag]; }
  const std::string& GetError() const { return error_; }

  // The record from 541 bytes; false (record unchanged) when the texts are
  // not terminated in their fields or do not name a league safely.
  bool FromBytes(const uint8_t* data, size_t size, std::string* error);

 private:
  uint8_t bytes_[kPlyreditBytes];
  std::string error_;
};
