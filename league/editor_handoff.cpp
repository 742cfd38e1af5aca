/*
 * Hands a league to and from the editors through two files in the working directory, editor.in and
 * plyredit.fil. Reading checks the named league, deletes CurrentLeague and loads the new one in
 * its place, so older pointers to it are dead after a successful read. A rejected file sets error_
 * and leaves CurrentLeague alone. A file that cannot be opened or written goes to FatalError,
 * which the code after it relies on not to return.
 */
#include "editor_handoff.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "fatal.h"
#include "game_setup.h"
#include "handoff_layout.h"
#include "io/blockfile.h"
#include "io/files.h"
#include "io/mono.h"
#include "league.h"
#include "paths.h"
#include "team.h"

RemoteSettingsRecord RemoteSettings;
Team* CurrentTeam = nullptr;

// Tries the drive by switching to it, keeps the letter only if that works, then goes back to
// StartFolder's drive. Drives count from 0, so 'd' and 'D' both give 3. A zero letter or a failed
// switch leaves the setting unchanged.
void SetRemoteDrive(RemoteSettingsRecord& settings, char letter) {
  if (!letter) return;
  if (!change_drive((int16_t)(std::tolower((unsigned char)letter) - 'a'))) return;
  settings.drive = (uint8_t)letter;
  change_drive((int16_t)(std::toupper((unsigned char)StartFolder[0]) - 'A'));
}

// ---- editor.in ---------------------------------------------------------------------

Playedit::Playedit(League* league, Team* team, uint8_t flag, uint8_t input0, uint8_t action0, uint8_t input1,
                   uint8_t action1)
    : league_(league), team_(team), flag_(flag), options_{input0, action0, input1, action1} {}

// Both pointers may be null: the block then keeps its initial path and name, and the team id is 0.
void Playedit::WriteEditorIn() {
  handoff::EdiBlock b;
  b.flag = flag_;
  if (league_) {
    b.leaguePath = league_->GetPath();
    b.leagueName = league_->GetFileName();
  }
  b.teamId = team_ ? team_->GetId() : 0;
  std::memcpy(b.options, options_, sizeof options_);
  std::vector<uint8_t> payload = handoff::WriteEdi(b);
  // Written aside and renamed: a write cut short never leaves a cut hand-off.
  const char* temp = "editor.in.tmp";
  FILE* f = my_fopen(temp, "wb");
  if (!f) FatalError("Playedit", __LINE__, 7);
  bool ok = open_block(handoff::kEdiTag, f) != 0;
  if (ok) {
    ok = my_fwrite(payload.data(), 1, payload.size(), f) == payload.size();
    // The call stands before && ok so that the block is closed even after a short write.
    ok = close_block(f) != 0 && ok;
  }
  ok = my_fclose(f) == 0 && ok;
  if (!ok || !updateFile(temp, "editor.in")) {
    platform::removeFile(temp);
    FatalError("Playedit", __LINE__, 7);
  }
}

// Returns 1 when a league was loaded, otherwise 0. A file without the block gives 0 and no error
// text. The file is removed in each of these cases, so no hand-off is read twice.
int32_t Playedit::ReadEditorIn() {
  error_.clear();
  ReadBFile file;
  if (!file.Open("editor.in")) FatalError("Playedit", __LINE__, 6);
  std::vector<uint8_t> bytes;
  std::string why;
  int found = handoff::ReadBlockPayload(file, handoff::kEdiTag, 1, &bytes, &why);
  file.Close();
  handoff::EdiBlock b;
  int32_t taken = 0;
  if (found < 0 || (found > 0 && !handoff::ReadEdi(bytes.data(), bytes.size(), &b, &why))) {
    error_ = "editor.in: " + why;
  } else if (found > 0 && !handoff::IsSafeLeagueLocation(b.leaguePath.c_str(), b.leagueName.c_str())) {
    error_ = "editor.in: the league is not named by a plain file name";
  } else if (found > 0) {
    int level = b.flag > 0 ? 1 : 2;
    delete CurrentLeague;
    // Cleared before the load so that nothing run by ReadLeagueOrStop can see the deleted league.
    CurrentLeague = nullptr;
    CurrentLeague = ReadLeagueOrStop(b.leaguePath.c_str(), b.leagueName.c_str(), level, "Playedit", 0);
    flag_ = b.flag;
    if (b.flag > 0) CurrentLeague->ComputeRecords(0);
    league_ = CurrentLeague;
    team_ = CurrentLeague->GetTeam(b.teamId);
    CurrentTeam = team_;
    if (team_) team_->SetPassValid(1);
    taken = 1;
  }
  if (!error_.empty()) mono.printf("%s\n", error_.c_str());
  platform::removeFile("editor.in");
  return taken;
}

// ---- plyredit.fil --------------------------------------------------------------------

void Plyredit::Clear() {
  std::memset(bytes_, 0, sizeof bytes_);
  error_.clear();
}

int32_t Plyredit::Write(League* league, uint8_t flag) {
  if (!league) FatalError("Plyredit", __LINE__, 0);
  const char* path = league->GetPath();
  const char* name = league->GetFileName();
  // The fields hold a folder of 260 and a base name of 8 characters; a
  // longer one would run into the next field.
  if (std::strlen(path) >= (size_t)kPlyreditPathBytes || std::strlen(name) >= (size_t)kPlyreditNameBytes) {
    error_ = "plyredit.fil: the league's folder or base name is too long for the ratings editor";
    mono.printf("%s\n", error_.c_str());
    return 0;
  }
  // The zeros end both strings and wipe what a longer earlier name left.
  std::memset(bytes_, 0, sizeof bytes_);
  std::memcpy(bytes_ + kPlyreditPath, path, std::strlen(path));
  std::memcpy(bytes_ + kPlyreditName, name, std::strlen(name));
  bytes_[kPlyreditFlag] = flag;
  if (!platform::writeWholeFile("plyredit.fil", bytes_, sizeof bytes_)) FatalError("Plyredit", __LINE__, 0);
  return 1;
}

// The size is checked first because the searches read at fixed offsets, and both terminators
// before the fields are used as C strings. bytes_ changes only after every check has passed, so a
// rejected record leaves the old one whole.
bool Plyredit::FromBytes(const uint8_t* data, size_t size, std::string* error) {
  auto fail = [&](const char* what) {
    if (error) *error = what;
    return false;
  };
  if (size != (size_t)kPlyreditBytes) return fail("plyredit.fil is not 541 bytes long");
  if (!std::memchr(data + kPlyreditPath, 0, kPlyreditPathBytes)) return fail("plyredit.fil: folder not terminated");
  if (!std::memchr(data + kPlyreditName, 0, kPlyreditNameBytes)) return fail("plyredit.fil: base name not terminated");
  if (!handoff::IsSafeLeagueLocation(reinterpret_cast<const char*>(data + kPlyreditPath),
                            reinterpret_cast<const char*>(data + kPlyreditName)))
    return fail("plyredit.fil: the league is not named by a plain file name");
  std::memcpy(bytes_, data, sizeof bytes_);
  return true;
}

int32_t Plyredit::Read() {
  error_.clear();
  if (!CurrentLeague) FatalError("Plyredit", __LINE__, 0);
  FILE* f = my_fopen("plyredit.fil", "rb");
  if (!f) FatalError("Plyredit", __LINE__, 0);
  // One byte more than the record shows a file that is too long.
  uint8_t data[kPlyreditBytes + 1];
  size_t got = my_fread(data, 1, sizeof data, f);
  my_fclose(f);
  // Unlike editor.in, a rejected file stays on disk.
  if (!FromBytes(data, got, &error_)) {
    mono.printf("%s\n", error_.c_str());
    return 0;
  }
  platform::removeFile("plyredit.fil");
  delete CurrentLeague;
  CurrentLeague = nullptr;
  CurrentLeague = ReadLeagueOrStop(GetPath(), GetName(), 1, "Plyredit", 0);
  CurrentLeague->ComputeRecords(0);
  return 1;
}
