/*
 * Keeps the set-up of a quick game: two team slots, the league they play in and the game options,
 * stored as one fixed-size record. Exhibition holds the slots, each with its own league and list
 * of selectable teams; QuickStart adds the options and works on a league through current_, which
 * points at a variable outside the object. Bytes enter through FromBytes, which has
 * CheckSetupRecord approve the whole record before it changes a field, and leave through ToBytes;
 * files and the copy constructor use the same pair. InputDeviceSet records which input devices can
 * be chosen.
 */
#include "quick_start.h"

#include <cstdio>
#include <cstring>

#include "fatal.h"
#include "game_setup.h"
#include "io/files.h"
#include "io/joystick.h"
#include "io/mono.h"
#include "league.h"
#include "paths.h"
#include "team.h"
#include "win.h"

// May be null; the QuickStart constructor tests it before asking for a joystick.
InputDeviceSet* InputDevices = nullptr;

namespace {

// The strict comparison leaves room for the ending zero: a field of 13 bytes takes at most 12
// characters. Null counts as fitting because CopyIn turns it into an empty field.
bool Fits(const char* text, size_t width) { return !text || std::strlen(text) < width; }

// Clears the whole field first, so no bytes of an older, longer text reach the saved record. The
// caller must make sure that the text is shorter than width, and that it does not lie in the field
// being cleared.
void CopyIn(char* to, size_t width, const char* text) {
  std::memset(to, 0, width);
  if (text) std::memcpy(to, text, std::strlen(text));
}

// The field's text, refused when it is not terminated inside the field.
bool Terminated(const uint8_t* data, int at, int width) { return std::memchr(data + at, 0, (size_t)width) != nullptr; }

// Takes the teams off the list without deleting them. The cursor is put back on the first one
// before each removal.
void UnlinkAll(GenList<Team>* list) {
  if (!list) return;
  while (list->size() > 0) {
    list->start();
    list->linkout();
  }
}

}  // namespace

// ---- Exhibition --------------------------------------------------------------------

Exhibition::Exhibition() {
  for (ExhibitionSlot& s : slots_) s.teams = new GenList<Team>(0, 0);
}

Exhibition::~Exhibition() {
  // The list is emptied before the league its teams came from is deleted, so it holds no pointers
  // to them by then.
  for (ExhibitionSlot& s : slots_) {
    UnlinkAll(s.teams);
    delete s.league;
    s.league = nullptr;
    delete s.teams;
    s.teams = nullptr;
  }
}

// Like the three setters below, refuses text that is too long with 0 and leaves the field as it
// was; null empties the field. Only the text changes, no league is read.
int32_t Exhibition::SetLeaguePath(int slot, const char* text) {
  if (!Fits(text, sizeof at(slot).path)) return 0;
  CopyIn(at(slot).path, sizeof at(slot).path, text);
  return 1;
}

int32_t Exhibition::SetLeagueFile(int slot, const char* text) {
  if (!Fits(text, sizeof at(slot).name)) return 0;
  CopyIn(at(slot).name, sizeof at(slot).name, text);
  return 1;
}

int32_t Exhibition::SetTeamCity(int slot, const char* text) {
  if (!Fits(text, sizeof at(slot).city)) return 0;
  CopyIn(at(slot).city, sizeof at(slot).city, text);
  return 1;
}

int32_t Exhibition::SetTeamNickname(int slot, const char* text) {
  if (!Fits(text, sizeof at(slot).nickname)) return 0;
  CopyIn(at(slot).nickname, sizeof at(slot).nickname, text);
  return 1;
}

League* Exhibition::SetLeague(int slot, const char* path, const char* name, int level) {
  // The arguments may be the slot's own fields.
  std::string p = path ? path : "", n = name ? name : "";
  ExhibitionSlot& s = at(slot);
  delete s.league;
  s.league = nullptr;
  UnlinkAll(s.teams);
  // FillSlot uses the league without testing it, so this read has to deliver one or not return.
  s.league = ReadLeagueOrStop(p.c_str(), n.c_str(), level, "Exb", 10);
  return FillSlot(slot, p.c_str(), n.c_str());
}

// Does the work of SetLeague but returns null when the league cannot be read. The old league is
// gone by then: the slot is left with no league and an empty team list, while its path, name and
// city keep their former text.
League* Exhibition::TrySetLeague(int slot, const char* path, const char* name, int level, std::string* why) {
  std::string p = path ? path : "", n = name ? name : "";
  ExhibitionSlot& s = at(slot);
  delete s.league;
  s.league = nullptr;
  UnlinkAll(s.teams);
  s.league = ReadLeagueOrNull(p.c_str(), n.c_str(), level, why);
  if (!s.league) return nullptr;
  return FillSlot(slot, p.c_str(), n.c_str());
}

// Expects the slot's league to be set and its team list to be empty. Builds the list of selectable
// teams, then records where the league came from.
League* Exhibition::FillSlot(int slot, const char* path, const char* name) {
  ExhibitionSlot& s = at(slot);
  GenList<Team> all(0, 0);
  s.league->GetTeams(&all);
  for (int16_t r = all.start(); r == kListOk; r = all.fwd()) {
    Team* t = all.get();
    // A team without a complete roster is not offered for selection.
    if (t && t->RosterIsComplete()) {
      s.teams->end();
      s.teams->linkin(t);
    }
  }
  // The teams stay with the league; only this temporary list lets go of them.
  UnlinkAll(&all);
  s.league->SortTeams(s.teams, 0);
  // A path or name that is too long is stored as empty rather than cut short, since a shortened
  // one could name something else.
  CopyIn(s.path, sizeof s.path, Fits(path, sizeof s.path) ? path : "");
  CopyIn(s.name, sizeof s.name, Fits(name, sizeof s.name) ? name : "");
  // The chosen team belonged to the former league, so the choice is cleared.
  s.city[0] = 0;
  s.teamId = 0;
  return s.league;
}

// ---- QuickStart --------------------------------------------------------------------

QuickStart::QuickStart() : current_(&CurrentLeague) {
  // A saved set-up is used only if its record is valid, its league exists and that league can be
  // read. Otherwise control falls through to the defaults below.
  if (Read("qs.cfg")) {
    if (LeagueExists(path_, name_)) {
      if (TryLoadLeague(2)) return;
      // A league that does not read is no stop: the front end tells it and
      // the defaults stand in (the file stays until the next save).
      startProblem_ = std::string(name_) + ": " + leagueError_;
    } else {
      // The league it names no longer exists, so the saved set-up is dropped.
      platform::removeFile("qs.cfg");
    }
  }
  // The defaults: both teams from the full-size default league of the
  // working folder.
  uint8_t zero[qsrecord::kBytes] = {};
  std::string ignored;
  char folder[260] = {};
  // When the buffer is too small the call returns the size it needs and not the length of a text,
  // so such a result is treated as no folder.
  if (GetCurrentDirectoryA(sizeof folder, folder) >= sizeof folder) folder[0] = 0;
  std::memcpy(zero + qsrecord::kPath, folder, std::strlen(folder));
  std::memcpy(zero + qsrecord::kName, kQuickStartLeague, std::strlen(kQuickStartLeague));
  // Loading a record that is zero except for path and name also wipes whatever an unusable qs.cfg
  // left in the fields.
  FromBytes(zero, sizeof zero, &ignored);
  for (int slot = 0; slot < 2; ++slot) {
    CopyIn(at(slot).path, sizeof at(slot).path, path_);
    CopyIn(at(slot).name, sizeof at(slot).name, name_);
  }
  at(0).teamId = 23;
  at(1).teamId = 4;
  if (InputDevices && InputDevices->IsAvailable(kInputJoystick1)) at(0).inputDevice = kInputJoystick1;
  else if (InputDevices && InputDevices->IsAvailable(kInputJoystick2)) at(0).inputDevice = kInputJoystick2;
  else at(0).inputDevice = kInputLocal16;
  at(1).inputDevice = kInputComputer;
  jersey_ = 1;
  qtrLength_ = 0;
  reserved_[0] = reserved_[1] = reserved_[2] = 1;
  leagueGame_ = 0;
  if (!TryLoadLeague(2)) {
    // If the saved league failed as well, both messages are kept, with an empty line between them.
    if (!startProblem_.empty()) startProblem_ += "\n\n";
    startProblem_ += std::string(name_) + ": " + leagueError_;
    return;
  }
  League* league = *current_;
  for (int slot = 0; slot < 2; ++slot) {
    Team* t = league->GetTeam(at(slot).teamId);
    // A league without that team number lends the city of team 1; without that one either, the
    // city stays empty.
    if (!t) t = league->GetTeam(1);
    CopyIn(at(slot).city, sizeof at(slot).city, t ? t->GetCity() : "");
  }
}

// Copies by way of the saved record, so only what the record holds is carried over. The slots of
// the copy start without leagues or teams, and current_ points at the same league variable as the
// original's.
QuickStart::QuickStart(const QuickStart& other) : Exhibition(), current_(other.current_) {
  uint8_t bytes[qsrecord::kBytes];
  other.ToBytes(bytes);
  std::string ignored;
  FromBytes(bytes, sizeof bytes, &ignored);
}

// Leaves the league behind current_ alone: that variable lies outside the object and is shared
// with copies.
QuickStart::~QuickStart() = default;

void QuickStart::ToBytes(uint8_t out[qsrecord::kBytes]) const {
  using namespace qsrecord;
  // Bytes that belong to no field are written as zero, so equal set-ups give equal records.
  std::memset(out, 0, kBytes);
  for (int slot = 0; slot < 2; ++slot) {
    const ExhibitionSlot& s = at(slot);
    uint8_t* b = out + (slot ? kSlot1 : 0);
    std::memcpy(b + kSlotPath, s.path, kSlotPathBytes);
    std::memcpy(b + kSlotName, s.name, kSlotNameBytes);
    std::memcpy(b + kSlotCity, s.city, kSlotCityBytes);
    std::memcpy(b + kSlotNickname, s.nickname, kSlotNicknameBytes);
    b[kSlotTeamId] = (uint8_t)s.teamId;
    b[kSlotPlayCall] = s.playCall;
    b[kSlotAction] = s.action;
  }
  out[kSlot0Input] = (uint8_t)at(0).inputDevice;
  out[kSlot1Input] = (uint8_t)at(1).inputDevice;
  std::memcpy(out + kPath, path_, kPathBytes);
  std::memcpy(out + kName, name_, kNameBytes);
  std::memcpy(out + kLeagueName, leagueName_, kLeagueNameBytes);
  // Four-byte numbers are stored low byte first whatever the machine's own order: 258 becomes 2,
  // 1, 0, 0.
  for (int i = 0; i < 4; ++i) out[kLeagueGame + i] = (uint8_t)((uint32_t)leagueGame_ >> (8 * i));
  out[kReserved01] = reserved_[0];
  out[kReserved01 + 1] = reserved_[1];
  out[kJersey] = jersey_;
  out[kQtrLength] = qtrLength_;
  out[kReserved2] = reserved_[2];
  for (int i = 0; i < 4; ++i) out[kStadiumType + i] = (uint8_t)((uint32_t)stadiumType_ >> (8 * i));
  for (int i = 0; i < 4; ++i) out[kCityNumber + i] = (uint8_t)((uint32_t)cityNumber_ >> (8 * i));
}

// Tests a record without changing anything but the message. The order matters: the size comes
// first, so that every field lies inside the data, then the ending zeros, and only then are names
// and paths read as text. A null error pointer is allowed.
bool CheckSetupRecord(const uint8_t* data, size_t size, std::string* error) {
  using namespace qsrecord;
  auto fail = [&](const char* what) {
    if (error) *error = what;
    return false;
  };
  if (!data || size != (size_t)kBytes) return fail("set-up file is not 1666 bytes long");
  for (int slot = 0; slot < 2; ++slot) {
    const uint8_t* b = data + (slot ? kSlot1 : 0);
    if (!Terminated(b, kSlotPath, kSlotPathBytes) || !Terminated(b, kSlotName, kSlotNameBytes) ||
        !Terminated(b, kSlotCity, kSlotCityBytes) || !Terminated(b, kSlotNickname, kSlotNicknameBytes))
      return fail("set-up file: a team slot's text is not terminated");
    const char* name = reinterpret_cast<const char*>(b + kSlotName);
    // An empty name means that no league is chosen, so its path is not examined.
    if (*name && !handoff::IsSafeLeagueLocation(reinterpret_cast<const char*>(b + kSlotPath), name))
      return fail("set-up file: a team slot's league is not named by a plain file name");
  }
  if (!Terminated(data, kPath, kPathBytes) || !Terminated(data, kName, kNameBytes) ||
      !Terminated(data, kLeagueName, kLeagueNameBytes))
    return fail("set-up file: the league's text is not terminated");
  const char* name = reinterpret_cast<const char*>(data + kName);
  if (*name && !handoff::IsSafeLeagueLocation(reinterpret_cast<const char*>(data + kPath), name))
    return fail("set-up file: the league is not named by a plain file name");
  return true;
}

bool QuickStart::FromBytes(const uint8_t* data, size_t size, std::string* error) {
  using namespace qsrecord;
  // Nothing has been assigned yet, so a refused record leaves the set-up as it was.
  if (!CheckSetupRecord(data, size, error)) return false;
  auto u32 = [&](int at) {
    // Each byte is widened to unsigned before the shift; as a plain int, a byte of 128 or more
    // moved up by 24 would run into the sign bit.
    return (int32_t)((uint32_t)data[at] | (uint32_t)data[at + 1] << 8 | (uint32_t)data[at + 2] << 16 |
                     (uint32_t)data[at + 3] << 24);
  };
  for (int slot = 0; slot < 2; ++slot) {
    ExhibitionSlot& s = at(slot);
    const uint8_t* b = data + (slot ? kSlot1 : 0);
    std::memcpy(s.path, b + kSlotPath, kSlotPathBytes);
    std::memcpy(s.name, b + kSlotName, kSlotNameBytes);
    std::memcpy(s.city, b + kSlotCity, kSlotCityBytes);
    std::memcpy(s.nickname, b + kSlotNickname, kSlotNicknameBytes);
    // Stored as one signed byte, so 255 reads back as -1.
    s.teamId = (int8_t)b[kSlotTeamId];
    s.playCall = b[kSlotPlayCall];
    s.action = b[kSlotAction];
  }
  at(0).inputDevice = (int8_t)data[kSlot0Input];
  at(1).inputDevice = (int8_t)data[kSlot1Input];
  std::memcpy(path_, data + kPath, kPathBytes);
  std::memcpy(name_, data + kName, kNameBytes);
  std::memcpy(leagueName_, data + kLeagueName, kLeagueNameBytes);
  leagueGame_ = u32(kLeagueGame);
  reserved_[0] = data[kReserved01];
  reserved_[1] = data[kReserved01 + 1];
  jersey_ = data[kJersey];
  qtrLength_ = data[kQtrLength];
  reserved_[2] = data[kReserved2];
  stadiumType_ = u32(kStadiumType);
  cityNumber_ = u32(kCityNumber);
  return true;
}

// Returns 0 both for a file that cannot be opened and for one that is refused. GetError-style
// details are in error_, which stays empty in the first case.
int32_t QuickStart::Read(const char* fileName) {
  error_.clear();
  FILE* f = my_fopen(fileName, "rb");
  if (!f) return 0;
  // One byte more than the record shows a file that is too long.
  uint8_t data[qsrecord::kBytes + 1];
  size_t got = my_fread(data, 1, sizeof data, f);
  my_fclose(f);
  // The count read serves as the record's size: a short file gives fewer bytes and a long one
  // 1667, and both are refused.
  if (!FromBytes(data, got, &error_)) {
    error_ = std::string(fileName) + ": " + error_;
    mono.printf("%s\n", error_.c_str());
    return 0;
  }
  return 1;
}

int32_t QuickStart::Write(const char* fileName) {
  uint8_t data[qsrecord::kBytes];
  ToBytes(data);
  // The record goes to a side file first, so the old set-up is not opened for writing.
  FILE* f = my_fopen("qs.xxx", "wb");
  if (!f) return 0;
  my_fwrite(data, 1, sizeof data, f);
  my_fclose(f);
  // The rename replaces the old file in one step.
  if (!updateFile("qs.xxx", fileName)) {
    platform::removeFile("qs.xxx");
    return 0;
  }
  return 1;
}

int32_t QuickStart::LoadExbFile() {
  int32_t r = Read("exb");
  // Removed whether or not it was accepted, so the file is used at most once.
  platform::removeFile("exb");
  return r;
}

void DeleteExbFile() { platform::removeFile("exb"); }

// Overwrites the league pointer without deleting what it held; a caller that replaces a league
// deletes the old one first, as ChangeLeague does.
void QuickStart::LoadLeague(int level) {
  *current_ = ReadLeagueOrStop(path_, name_, level, "Cqs", 10);
  CopyIn(leagueName_, sizeof leagueName_, (*current_)->GetLeagueName());
}

// On failure the league pointer is null, leagueError_ holds the reason and leagueName_ keeps its
// former text.
int32_t QuickStart::TryLoadLeague(int level) {
  leagueError_.clear();
  *current_ = ReadLeagueOrNull(path_, name_, level, &leagueError_);
  if (!*current_) return 0;
  CopyIn(leagueName_, sizeof leagueName_, (*current_)->GetLeagueName());
  return 1;
}

void QuickStart::ChangeLeague(const char* path, const char* name) {
  // All arguments are checked before anything changes; a missing name or text that is too long
  // leaves the present league loaded.
  if (!name || !*name || !Fits(path, sizeof path_) || !Fits(name, sizeof name_)) return;
  // The arguments may be this set-up's own fields.
  std::string p = path ? path : "", n = name;
  // LoadLeague reads from these two fields, so they have to be set before it is called.
  CopyIn(path_, sizeof path_, p.c_str());
  CopyIn(name_, sizeof name_, n.c_str());
  delete *current_;
  *current_ = nullptr;
  LoadLeague(1);
  for (int slot = 1; slot >= 0; --slot) {
    CopyIn(at(slot).path, sizeof at(slot).path, p.c_str());
    CopyIn(at(slot).name, sizeof at(slot).name, n.c_str());
  }
}

int32_t QuickStart::EnsureLeague() {
  // The constructor loads at level 2. A league that has no schedule is thrown away and read again
  // at level 1, so pointers into the old one must not be kept across this call.
  if (*current_ && (*current_)->GetSchedule()) return 1;
  delete *current_;
  *current_ = nullptr;
  if (!TryLoadLeague(1)) return 0;
  for (int slot = 1; slot >= 0; --slot) {
    CopyIn(at(slot).path, sizeof at(slot).path, path_);
    CopyIn(at(slot).name, sizeof at(slot).name, name_);
  }
  return 1;
}

// Null after a failed load.
League* QuickStart::GetLeague() const { return *current_; }

// ---- InputDeviceSet ------------------------------------------------------------------

InputDeviceSet::InputDeviceSet() {
  // The joysticks are looked for once, here; a later change has to come through SetAvailable.
  available_[0] = haveJoy(0) ? 1 : 0;
  available_[1] = haveJoy(1) ? 1 : 0;
  available_[2] = available_[3] = available_[4] = 1;
  available_[5] = 0;
}

// Devices are numbered by single bits, and the index is the position of that bit: 16 gives 4. Zero
// and combinations such as 3 give -1, which IsAvailable reports as not available and SetAvailable
// ignores.
int InputDeviceSet::Index(int32_t device) {
  switch (device) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    case 16: return 4;
    case 32: return 5;
    default: return -1;
  }
}

int32_t InputDeviceSet::IsAvailable(int32_t device) const {
  int i = Index(device);
  return i < 0 ? 0 : available_[i];
}

void InputDeviceSet::SetAvailable(int32_t device, uint8_t value) {
  int i = Index(device);
  if (i >= 0) available_[i] = value;
}
