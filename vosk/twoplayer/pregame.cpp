// What the two machines agree on before the game and at half time, and the
// file checks that send each other the files one of them lacks.
#include <cstdio>
#include <cstring>

#include "vosk/host/host.h"
#include "link_bytes.h"
#include "vosk/io/bytes.h"
#include "multiplayer.h"
#include "paths.h"

namespace {

using link_bytes::PutText;
using link_bytes::Text;

// Base name and folder of the league files in use, read through GetLeagueFileName and
// GetLeaguePathName. ReceiveLeagueFiles sets both: the name is kept without its extension, and an
// empty folder goes with the temporary "QXLge~" pair.
char leagueFileName[MultiPlayer::kPath] = "QXLge~";
char leaguePathName[MultiPlayer::kPath];

// Indexed by set * 4 + e, where e runs over offensive plan, offensive profile, defensive plan and
// defensive profile. That is the order of the folder and name pairs in otherSets_, so the two
// orders must change together. Set 1 with e = 2 gives index 6, "QXDef2~.pln".
constexpr const char* kReceivedNames[8] = {"QXOff1~.pln", "QXOff1~.prf", "QXDef1~.pln", "QXDef1~.prf",
                                           "QXOff2~.pln", "QXOff2~.prf", "QXDef2~.pln", "QXDef2~.prf"};
// The file check's fields: the folder, the name (its last two bytes carry
// the high half of the checksum), the low half of the checksum.
constexpr int kCheckNameAt = 230;
// The name field ends where the checksum begins: 230 + 258 = 488. With the two 16-bit halves the
// payload takes 492 bytes, which together with the 6 bytes ahead of the payload still fits the 500
// bytes of received_.
constexpr int kCheckNameRoom = 258;
constexpr int kCheckHighAt = 488;
constexpr int kCheckLowAt = 490;

// Copies with truncation and always terminates the result; a null text becomes an empty one.
void Copy(char* out, size_t size, const char* text) { std::snprintf(out, size, "%s", text ? text : ""); }

// The register is inverted on entry and again on return, so the result of one block can be passed
// in as crc for the next and the blocks give the same sum as the whole data in one call. Start
// with 0.
uint32_t Crc32(uint32_t crc, const unsigned char* p, size_t n) {
  static uint32_t table[256];
  static bool made = false;
  // The table is built on the first call and kept for later ones.
  if (!made) {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
    made = true;
  }
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xff] ^ (crc >> 8);
  return ~crc;
}

}  // namespace

char* MultiPlayer::GetLeagueFileName() { return leagueFileName; }
char* MultiPlayer::GetLeaguePathName() { return leaguePathName; }

// A CRC-32 of the bytes, so that files differing only in the order of their
// parts differ; a file that cannot be read, or an empty one, gives 0.
uint32_t MultiPlayer::FileChecksum(const char* path) {
  static unsigned char buffer[64512];
  FILE* f = path && *path ? platform::openFile(path, "rb") : nullptr;
  if (!f) return 0;
  uint32_t crc = 0;
  for (;;) {
    size_t n = std::fread(buffer, 1, sizeof buffer, f);
    if (n) crc = Crc32(crc, buffer, n);
    // A short read ends the loop. A file of exactly 64512 bytes fills the buffer once and needs a
    // second read, which returns 0 and leaves the sum as it was.
    if (n < sizeof buffer) break;
  }
  std::fclose(f);
  return crc;
}

// Null is refused, while an empty folder is accepted and stands for the run folder itself. A
// leading slash of either kind or a colon anywhere would make the path something other than
// relative to the run folder, so both are refused.
bool MultiPlayer::SafeRelativeFolder(const char* folder) {
  if (!folder) return false;
  if (!*folder) return true;
  if (folder[0] == '\\' || folder[0] == '/' || std::strchr(folder, ':')) return false;
  // No ".." component.
  const char* p = folder;
  while (*p) {
    const char* end = p;
    while (*end && *end != '\\' && *end != '/') ++end;
    // The whole component has to be "..": "plans\..\x" is refused at its second component, while
    // "a..b" passes because it is four characters long.
    if (end - p == 2 && p[0] == '.' && p[1] == '.') return false;
    // Steps over the separator, but stays on the terminator at the end so that the loop stops
    // there.
    p = *end ? end + 1 : end;
  }
  return true;
}

bool MultiPlayer::PlainFileName(const char* name) { return name && *name && platform::isPlainName(name); }

// ---- setters ---------------------------------------------------------------------

void MultiPlayer::SetGameInfoMaster(int16_t seed, int16_t quarterLen, int16_t homeJersey) {
  seed_ = seed;
  quarterLen_ = quarterLen;
  homeJersey_ = homeJersey;
  // Lets GetSeed give this value at once, before Setup has sent it to the other machine.
  agreed_.seed = seed;
}

void MultiPlayer::SetGameInfoHome(int16_t humidity, int16_t wind, int windDir, int16_t conditions,
                                  int16_t temperature, int16_t stadiumId, int16_t stadiumType,
                                  const char* stadiumName) {
  humidity_ = humidity;
  wind_ = wind;
  windDir_ = windDir;
  conditions_ = conditions;
  temperature_ = temperature;
  stadiumId_ = stadiumId;
  stadiumType_ = stadiumType;
  // A null name keeps the earlier one. Clearing all 33 bytes and copying at most 32 guarantees a
  // terminator and leaves no rest of a longer earlier name.
  if (stadiumName) {
    std::memset(stadiumName_, 0, sizeof stadiumName_);
    std::strncpy(stadiumName_, stadiumName, 32);
  }
}

void MultiPlayer::SetGameInfo2(int16_t actionMode, int16_t playCallMode, int16_t color0, int16_t color1) {
  localActionMode_ = actionMode;
  localPlayCallMode_ = playCallMode;
  localColor_[0] = color0;
  localColor_[1] = color1;
}

void MultiPlayer::SetGameInfo3(int16_t week, int16_t gameIdx) {
  week_ = week;
  gameIdx_ = gameIdx;
}

// SendLeagueFiles and CheckLeagueFiles add ".lge" and ".pyr" to the league name, so it is given
// here without an extension. The team id travels separately, in the second setup message.
void MultiPlayer::SetGameInfoLeague(const char* folder, const char* leagueName, int16_t teamId) {
  Copy(leagueDir_, sizeof leagueDir_, folder);
  FixPath(leagueDir_, leagueDir_);
  Copy(leagueName_, sizeof leagueName_, leagueName);
  leagueTeamId_ = teamId;
}

// The eight texts are four pairs of folder and name, in the order offensive plan, offensive
// profile, defensive plan, defensive profile. SendPlanProfiles relies on this: pair e lies at 2 *
// e and 2 * e + 1. Any non-zero set selects the second one.
void MultiPlayer::SetGameInfoPP(int set, const char* a, const char* b, const char* c, const char* d, const char* e,
                                const char* f, const char* g, const char* h) {
  const char* v[8] = {a, b, c, d, e, f, g, h};
  for (int i = 0; i < 8; ++i) Copy(localSets_[set ? 1 : 0][i], kPath, v[i]);
}

// ---- exchanges -------------------------------------------------------------------

int MultiPlayer::ExchangeGameSetupInfo(uint32_t team, uint32_t frameSync, uint32_t week, uint32_t gameIdx,
                                       uint32_t network) {
  // Cleared first, here and in the other exchanges, so that leaving early reads as a failure in
  // WasConnectionLost; Result sets it at the end.
  lastResult_ = 0;
  // Opens the way for the exchanges that refuse to run below status 3, and for Setup, which needs
  // exactly 3. It stays 3 even if this exchange fails.
  status_ = 3;
  int r;
  // A team of 999 marks the receiving side, and the other arguments are then ignored. One machine
  // must call with real values while the other asks. A failed receive leaves setupValues_
  // unchanged.
  if (team == kAsk) {
    ShowLinkActivity(1, 0);
    r = ReceiveMessage(kGameSetup, receiveWait_, 0, 1);
    if (r)
      for (int i = 0; i < 5; ++i) setupValues_[i] = GetLe32(Payload() + 4 * i);
  } else {
    uint32_t v[5] = {team, frameSync, week, gameIdx, network};
    std::memcpy(setupValues_, v, sizeof v);
    unsigned char* p;
    int size = DoHeader(kGameSetup, &p);
    for (int i = 0; i < 5; ++i) PutLe32(p + 4 * i, v[i]);
    ShowLinkActivity(0, 0);
    r = SendMessageA((int16_t)size, 1);
  }
  EndLinkActivity(0);
  return Result(r);
}

// The two machines must pass opposite values of sendFirst, so that one sends while the other
// receives. Versions are cut to 78 characters on both sides before they are compared.
int MultiPlayer::ExchangeVersionInfo(int sendFirst, int* equal, const char* version) {
  lastResult_ = 0;
  char mine[79], theirs[79] = "";
  Copy(mine, sizeof mine, version);
  int r = 0;
  if (status_ >= 3) {
    auto send = [&] {
      unsigned char* p;
      int size = DoHeader(kVersion, &p);
      PutText(p, 79, mine);
      ShowLinkActivity(0, 0);
      return SendMessageA((int16_t)size, 1);
    };
    auto receive = [&] {
      ShowLinkActivity(1, 0);
      int ok = ReceiveMessage(kVersion, receiveWait_, 0, 1);
      if (ok) Text(theirs, sizeof theirs, Payload(), 79);
      return ok;
    };
    // The second half is skipped when the first one fails.
    r = sendFirst ? (send() && receive()) : (receive() && send());
    EndLinkActivity(0);
  }
  // Also runs after a failure or below status 3. theirs is then still empty, so a non-empty
  // version compares as different; the return value tells a real mismatch from a failed exchange.
  if (equal) *equal = std::strcmp(mine, theirs) == 0 ? 1 : 0;
  return Result(r);
}

int MultiPlayer::SendTeamInfo(const char* league, const char* team, const char* mascot) {
  lastResult_ = 0;
  if (status_ < 3) return 0;
  unsigned char* p;
  int size = DoHeader(kTeamInfo, &p);
  // The order in the message is team, league, mascot, which is not the order of the arguments.
  // Each field has 19 bytes, at offsets 0, 19 and 38.
  PutText(p, 19, team);
  PutText(p + 19, 19, league);
  PutText(p + 38, 19, mascot);
  return Result(SendMessageA((int16_t)size, 1));
}

int MultiPlayer::Question(int16_t answer) {
  lastResult_ = 0;
  if (status_ < 3) return 0;
  int r;
  // -1 means wait for the other side's answer, so it cannot itself be sent as one. answer_ changes
  // only on success, and then holds the received or the sent value.
  if (answer == -1) {
    r = ReceiveMessage(kAnswer, receiveWait_, 0, 1);
    if (r) answer_ = (int16_t)GetLe16(Payload());
  } else {
    unsigned char* p;
    int size = DoHeader(kAnswer, &p);
    PutLe16(p, (uint16_t)answer);
    r = SendMessageA((int16_t)size, 1);
    if (r) answer_ = answer;
  }
  return Result(r);
}

int MultiPlayer::ExchangeArcadeSetupInfo(int fatigue, int penalties, int fumbles, int interceptions, int playClock,
                                         int injuries, int checkoff, int subFatigue, int onePlay, int clockRuns) {
  lastResult_ = 0;
  int r;
  // As in ExchangeGameSetupInfo, 999 in the first argument makes this the receiving side. The ten
  // values travel as 32-bit numbers in argument order, and the GetArcade getters read arcade_ by
  // the same positions.
  if (fatigue == kAsk) {
    ShowLinkActivity(1, 0);
    r = ReceiveMessage(kArcade, receiveWait_, 0, 1);
    if (r)
      for (int i = 0; i < 10; ++i) arcade_[i] = (int32_t)GetLe32(Payload() + 4 * i);
  } else {
    int v[10] = {fatigue, penalties, fumbles, interceptions, playClock, injuries, checkoff, subFatigue, onePlay, clockRuns};
    std::memcpy(arcade_, v, sizeof v);
    unsigned char* p;
    int size = DoHeader(kArcade, &p);
    for (int i = 0; i < 10; ++i) PutLe32(p + 4 * i, (uint32_t)v[i]);
    ShowLinkActivity(0, 0);
    r = SendMessageA((int16_t)size, 1);
  }
  EndLinkActivity(0);
  return Result(r);
}

// Returns whether the exchange worked; *has tells separately whether the other machine's copy
// matched. The partner must be in CheckFileReceive, which takes the message and sends the answer
// awaited here.
int MultiPlayer::CheckFileSend(const char* folder, const char* name, int* has) {
  *has = 0;
  if (!folder) folder = "";
  // A folder or name that does not fit its field is refused: nothing is sent.
  if (std::strlen(folder) > kCheckFolder - 1 || !name || std::strlen(name) > kCheckNameRoom - 1) return 0;
  char path[kPath * 2];
  // A given folder is used as it stands, while an empty one means the run folder. The other
  // machine puts its own run folder in front of the folder it receives.
  if (*folder) std::snprintf(path, sizeof path, "%s\\%s", folder, name);
  else std::snprintf(path, sizeof path, "%s%s", GetRunDir(), name);
  unsigned char* p;
  int size = DoHeader(kFileCheck, &p);
  PutText(p, kCheckFolder, folder);
  PutText(p + kCheckNameAt, kCheckNameRoom, name);
  uint32_t sum = FileChecksum(path);
  // The sum goes out in two halves: 0x12345678 puts 0x1234 at offset 488 and 0x5678 at 490.
  PutLe16(p + kCheckHighAt, (uint16_t)(sum >> 16));
  PutLe16(p + kCheckLowAt, (uint16_t)sum);
  if (!SendMessageA((int16_t)size, 1)) return 0;
  if (!Question(-1)) return 0;
  *has = answer_ == 1 ? 1 : 0;
  return 1;
}

// Counterpart of CheckFileSend. folder must have room for kCheckFolder bytes and name for kPath;
// either may be null. A refused folder or name comes back as two empty texts with *has at 0, so
// the sender is told to send the file.
int MultiPlayer::CheckFileReceive(char* folder, char* name, int* has) {
  *has = 0;
  ShowLinkActivity(1, 0);
  int r = ReceiveMessage(kFileCheck, receiveWait_, 0, 1);
  EndLinkActivity(0);
  if (!r) return 0;
  char dir[kCheckFolder], file[kCheckNameRoom];
  Text(dir, sizeof dir, Payload(), kCheckFolder);
  Text(file, sizeof file, Payload() + kCheckNameAt, kCheckNameRoom);
  uint32_t sum = ((uint32_t)GetLe16(Payload() + kCheckHighAt) << 16) | GetLe16(Payload() + kCheckLowAt);
  // Only a folder inside the run folder and a plain name are looked at or
  // handed on; anything else is received under its temporary name.
  bool safe = SafeRelativeFolder(dir) && PlainFileName(file);
  if (safe) {
    char path[kPath * 2];
    if (*dir) std::snprintf(path, sizeof path, "%s%s\\%s", GetRunDir(), dir, file);
    else std::snprintf(path, sizeof path, "%s%s", GetRunDir(), file);
    *has = FileChecksum(path) == sum ? 1 : 0;
  }
  if (folder) Copy(folder, kCheckFolder, safe ? dir : "");
  if (name) Copy(name, kPath, safe ? file : "");
  ShowLinkActivity(0, 0);
  // The sender decides by this answer whether a file follows, so the exchange counts as failed if
  // the answer does not get through, even when *has is 1.
  r = Question((int16_t)*has);
  EndLinkActivity(0);
  return r;
}

// Keeps step with ReceivePlanProfiles on the other machine: for each of the four entries a check,
// its answer and, only when the answer is 0, the file. A change of order here has to be made there
// too.
int MultiPlayer::SendPlanProfiles(int set) {
  for (int e = 0; e < 4; ++e) {
    const char* folder = localSets_[set][2 * e];
    const char* name = localSets_[set][2 * e + 1];
    int has = 0;
    if (!CheckFileSend(folder, name, &has)) return 0;
    if (!has && !SendFile(folder, name)) return 0;
  }
  return 1;
}

int MultiPlayer::ReceivePlanProfiles(int set) {
  for (int e = 0; e < 4; ++e) {
    char folder[kCheckFolder], name[kPath];
    int has = 0;
    if (!CheckFileReceive(folder, name, &has)) return 0;
    if (has) {
      // A matching copy is used where it lies, under the folder and name the sender gave.
      Copy(otherSets_[set][2 * e], kPath, folder);
      Copy(otherSets_[set][2 * e + 1], kPath, name);
    } else {
      const char* temp = kReceivedNames[set * 4 + e];
      if (!ReceiveFile(temp)) return 0;
      // The file was received into the run folder, so its folder is empty.
      otherSets_[set][2 * e][0] = 0;
      Copy(otherSets_[set][2 * e + 1], kPath, temp);
    }
  }
  return 1;
}

int MultiPlayer::SendLeagueFiles() {
  char lge[kPath + 8], pyr[kPath + 8];
  std::snprintf(lge, sizeof lge, "%s.lge", leagueName_);
  std::snprintf(pyr, sizeof pyr, "%s.pyr", leagueName_);
  int hasLge = 0, hasPyr = 0;
  if (!CheckFileSend(leagueDir_, lge, &hasLge)) return 0;
  if (!CheckFileSend(leagueDir_, pyr, &hasPyr)) return 0;
  // The files are sent only when neither matched, and then both, ".lge" first. ReceiveLeagueFiles
  // makes the same test on the same two answers, so both machines agree on whether files follow.
  if (!hasLge && !hasPyr) return SendFile(leagueDir_, lge) && SendFile(leagueDir_, pyr);
  return 1;
}

int MultiPlayer::ReceiveLeagueFiles() {
  char dir[2][kCheckFolder], name[2][kPath];
  int has[2] = {0, 0};
  for (int i = 0; i < 2; ++i)
    if (!CheckFileReceive(dir[i], name[i], &has[i])) return 0;
  if (!has[0] && !has[1]) {
    if (!ReceiveFile("QXLge~.lge") || !ReceiveFile("QXLge~.pyr")) return 0;
    Copy(leagueFileName, sizeof leagueFileName, "QXLge~");
    leaguePathName[0] = 0;
    return 1;
  }
  // At least one file matched here. A name is empty only when its check was refused, and a refused
  // check never counts as a match, so if the first name is empty the second is the one that
  // matched.
  int from = name[0][0] ? 0 : 1;
  Copy(leagueFileName, sizeof leagueFileName, name[from]);
  // Drops the extension: "abc.lge" becomes "abc".
  if (char* dot = std::strchr(leagueFileName, '.')) *dot = 0;
  Copy(leaguePathName, sizeof leaguePathName, dir[from]);
  return 1;
}

// Only compares the two league files and transfers neither. Returns 1 when at least one matches. A
// 0 can mean no match or a failed exchange; WasConnectionLost tells them apart, since Result
// records only the exchange.
int MultiPlayer::CheckLeagueFiles() {
  lastResult_ = 0;
  if (status_ < 3) return 0;
  int has[2] = {0, 0};
  int r = 1;
  if (master_) {
    char lge[kPath + 8], pyr[kPath + 8];
    std::snprintf(lge, sizeof lge, "%s.lge", leagueName_);
    std::snprintf(pyr, sizeof pyr, "%s.pyr", leagueName_);
    r = CheckFileSend(leagueDir_, lge, &has[0]) && CheckFileSend(leagueDir_, pyr, &has[1]);
  } else {
    char dir[kCheckFolder], name[kPath];
    // The second call overwrites dir and name, which does no harm because only the two flags are
    // used.
    r = CheckFileReceive(dir, name, &has[0]) && CheckFileReceive(dir, name, &has[1]);
  }
  Result(r);
  return r && (has[0] || has[1]) ? 1 : 0;
}

int MultiPlayer::SendFile(const char* folder, const char* name) {
  if (status_ < 3 || !name) return 0;
  char path[kPath * 2];
  // A name with a colon is taken as a complete path and the folder is ignored.
  if (std::strchr(name, ':')) Copy(path, sizeof path, name);
  else if (folder && *folder) std::snprintf(path, sizeof path, "%s\\%s", folder, name);
  else std::snprintf(path, sizeof path, "%s%s", GetRunDir(), name);
  ShowLinkActivity(4, !networkGame_);
  int r = Unwinding([&] { return GenericMultiPlayer::SendFile(path); });
  EndLinkActivity(1);
  AfterLoop();
  return r;
}

// ReceivePlanProfiles and ReceiveLeagueFiles pass fixed temporary names, so the name the other
// machine gave never decides where their files are written.
int MultiPlayer::ReceiveFile(const char* name) {
  if (status_ < 3) return 0;
  SetCurrentDirectoryA(GetRunDir());
  char path[kPath];
  RunPath(path, name);
  ShowLinkActivity(3, !networkGame_);
  int r = Unwinding([&] { return GenericMultiPlayer::ReceiveFile(path); });
  EndLinkActivity(1);
  AfterLoop();
  return r;
}

int MultiPlayer::Setup(void (*callback)()) {
  lastResult_ = 0;
  if (status_ != 3) return 0;
  // Set before the first step, so a second call is refused. It is not put back on failure. The
  // test at the end also fails the setup if the status moved away from 4 during the steps.
  status_ = 4;
  static const char* const kSendText[4] = {"Error sending Setup", "Error sending Plans & Profiles",
                                           "Error sending Setup2", "Error sending Leagues"};
  static const char* const kReceiveText[4] = {"Error receiving Setup", "Error receiving Plans & Profiles",
                                              "Error receiving Setup2", "Error receiving Leagues"};
  auto sendSetup1 = [&] {
    unsigned char* p;
    int size = DoHeader(kSetup1, &p);
    PutLe16(p, (uint16_t)seed_);
    PutLe16(p + 2, (uint16_t)quarterLen_);
    PutLe16(p + 4, (uint16_t)homeJersey_);
    ShowLinkActivity(0, 0);
    int r = SendMessageA((int16_t)size, 1);
    EndLinkActivity(0);
    return r;
  };
  auto receiveSetup1 = [&] {
    ShowLinkActivity(1, 0);
    int r = ReceiveMessage(kSetup1, receiveWait_, 0, 1);
    EndLinkActivity(0);
    if (!r) return 0;
    seed_ = (int16_t)GetLe16(Payload());
    quarterLen_ = (int16_t)GetLe16(Payload() + 2);
    homeJersey_ = (int16_t)GetLe16(Payload() + 4);
    agreed_.seed = seed_;
    // Runs only on the slave, since step 1 is sent by the master. Seed, quarter length and home
    // jersey are already stored, while plans and leagues are still to come.
    if (callback) callback();
    return 1;
  };
  auto sendSetup2 = [&] {
    unsigned char* p;
    int size = DoHeader(kSetup2, &p);
    // Five 16-bit values at offsets 0 to 8, read back in the same order by receiveSetup2.
    int16_t v[5] = {leagueTeamId_, localActionMode_, localPlayCallMode_, localColor_[0], localColor_[1]};
    for (int i = 0; i < 5; ++i) PutLe16(p + 2 * i, (uint16_t)v[i]);
    ShowLinkActivity(0, 0);
    int r = SendMessageA((int16_t)size, 1);
    EndLinkActivity(0);
    return r;
  };
  auto receiveSetup2 = [&] {
    ShowLinkActivity(1, 0);
    int r = ReceiveMessage(kSetup2, receiveWait_, 0, 1);
    EndLinkActivity(0);
    if (!r) return 0;
    const unsigned char* p = Payload();
    otherTeamId_ = (int16_t)GetLe16(p);
    otherActionMode_ = (int16_t)GetLe16(p + 2);
    otherPlayCallMode_ = (int16_t)GetLe16(p + 4);
    otherColor_[0] = (int16_t)GetLe16(p + 6);
    otherColor_[1] = (int16_t)GetLe16(p + 8);
    return 1;
  };
  bool leagues = gameType_ == kHeadToHead;
  // League files are exchanged only in a head-to-head game, as steps 6 and 7. Both machines must
  // hold the same game type, or one would wait for steps the other does not run.
  int steps = leagues ? 7 : 5;
  int ok = 1;
  for (int s = 1; s <= steps && ok; ++s) {
    // The master sends in steps 1, 2, 4 and 6 and receives in the others;
    // the slave the reverse. Each pair of steps shares its error texts.
    bool masterSends = s == 1 || s == 2 || s == 4 || s == 6;
    bool sending = master_ ? masterSends : !masterSends;
    // Step 1 stands alone because its values go one way only. Steps 2 and 3, 4 and 5, and 6 and 7
    // run the same exchange in both directions: in step 4 the master sends its second setup and in
    // step 5 it receives the slave's.
    int group = s == 1 ? 0 : s <= 3 ? 1 : s <= 5 ? 2 : 3;
    switch (group) {
      case 0: ok = sending ? sendSetup1() : receiveSetup1(); break;
      case 1: ok = sending ? SendPlanProfiles(0) : ReceivePlanProfiles(0); break;
      case 2: ok = sending ? sendSetup2() : receiveSetup2(); break;
      default: ok = sending ? SendLeagueFiles() : ReceiveLeagueFiles(); break;
    }
    if (!ok) {
      // No error box when the end-of-game flag is set or the status has dropped below 3.
      if (!fReceivedEndOfGameMessage && status_ >= 3)
        MyMessageBox(hwndApp, sending ? kSendText[group] : kReceiveText[group], "MulPlay", MB_ICONEXCLAMATION);
      break;
    }
  }
  // Both play packets start from the same seed on both machines, as seed_ is the master's own or
  // the one received in step 1.
  if (ok) local_.seed = agreed_.seed = seed_;
  return Result(ok && status_ == 4);
}

int MultiPlayer::SetupHome(void*) {
  lastResult_ = 0;
  // Set up after the pre-game exchange, so also in the game.
  if (status_ != 3 && status_ != 4) return 0;
  int r;
  // Kept in a variable because a successful receive overwrites humidity_, and the error text below
  // still needs the role. A humidity of 999, set beforehand through SetGameInfoHome, is what makes
  // this side the receiver.
  bool receiving = humidity_ == kAsk;
  if (receiving) {
    ShowLinkActivity(1, 0);
    r = ReceiveMessage(kSetup3, receiveWait_, 0, 1);
    if (r) {
      const unsigned char* p = Payload();
      humidity_ = (int16_t)GetLe16(p);
      wind_ = (int16_t)GetLe16(p + 2);
      windDir_ = (int32_t)GetLe32(p + 4);
      conditions_ = (int16_t)GetLe16(p + 8);
      temperature_ = (int16_t)GetLe16(p + 10);
      stadiumId_ = (int16_t)GetLe16(p + 12);
      stadiumType_ = (int16_t)GetLe16(p + 14);
      std::memset(stadiumName_, 0, sizeof stadiumName_);
      Text(stadiumName_, sizeof stadiumName_, p + 16, 33);
    }
  } else {
    unsigned char* p;
    int size = DoHeader(kSetup3, &p);
    PutLe16(p, (uint16_t)humidity_);
    PutLe16(p + 2, (uint16_t)wind_);
    PutLe32(p + 4, (uint32_t)windDir_);
    PutLe16(p + 8, (uint16_t)conditions_);
    PutLe16(p + 10, (uint16_t)temperature_);
    PutLe16(p + 12, (uint16_t)stadiumId_);
    PutLe16(p + 14, (uint16_t)stadiumType_);
    PutText(p + 16, 33, stadiumName_);
    ShowLinkActivity(0, 0);
    r = SendMessageA((int16_t)size, 1);
  }
  EndLinkActivity(0);
  if (!r && !fReceivedEndOfGameMessage && status_ >= 3)
    MyMessageBox(hwndApp, receiving ? "Error receiving Setup3" : "Error sending Setup3", "MulPlay", MB_ICONEXCLAMATION);
  return Result(r);
}

int MultiPlayer::ExchangeSecondHalfInfo() {
  lastResult_ = 0;
  if (status_ != 4) return 0;
  // The first half's last end of quarter and two-minute warning came after
  // its last play call, which would have taken them: left set they end
  // every wait of this exchange at its first pause, so a person still on
  // the half-time screen lost the game.
  endOfQuarter_ = 0;
  twoMinute_ = 0;
  // The master sends first and the slave receives first, so the two calls mesh. Set 1 uses entries
  // 4 to 7 of kReceivedNames, which leaves the files received for set 0 untouched.
  int r = master_ ? (SendPlanProfiles(1) && ReceivePlanProfiles(1)) : (ReceivePlanProfiles(1) && SendPlanProfiles(1));
  return Result(r);
}
