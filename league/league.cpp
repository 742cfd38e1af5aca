/*
 * Turns a family of league files into a League object and back, and removes those files when a
 * league is deleted. A read clears the object, unpacks the header and then, depending on the level
 * asked for, builds conferences and teams and checks them together with the side files; the first
 * problem found refuses the league, which then holds nothing and cannot be saved. A write goes to
 * temporary names and replaces the old files once the new ones are whole. League objects and their
 * data records come from two fixed pools, so CreatePools must run before a league is made. A
 * module-wide binding tells other code which league is being worked on, with CurrentLeague as the
 * fallback.
 */
#include "league.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "blocks.h"
#include "checkpoint.h"
#include "fatal.h"
#include "io/files.h"
#include "io/text_copy.h"
#include "io/mono.h"
#include "vosk/host/host.h"
#include "paths.h"
#include "pools.h"
#include "team_news.h"
#include "trades.h"
#include "playerpool.h"
#include "draft_order.h"

League* CurrentLeague = nullptr;
// May stay null: WriteLeague tests it and then skips the first-save work.
LeagueFirstSaveFn LeagueFirstSaveWork = nullptr;

namespace {
// Borrowed, not owned. LeagueWorkScope sets and restores it, and a league's destructor clears it
// when it points at that league.
League* boundLeague = nullptr;
}  // namespace

League* WorkingLeague() { return boundLeague ? boundLeague : CurrentLeague; }
// Scopes nest: each remembers the binding it found and puts it back when it ends, so they must end
// in the reverse order of their making, as locals do.
LeagueWorkScope::LeagueWorkScope(League* league) : saved_(boundLeague) { boundLeague = league; }
LeagueWorkScope::~LeagueWorkScope() { boundLeague = saved_; }

namespace {

// Both pools hold four elements. A league takes one from each, the object here and its LeagueData
// from leagueRecords.
PoolAlloc* leagueObjects = nullptr;
PoolAlloc* leagueRecords = nullptr;

LeagueData* TakeRecord() {
  if (!leagueRecords) FatalError("League", __LINE__, 0);
  void* p = leagueRecords->Alloc();
  if (!p) FatalError("League", __LINE__, 0);
  // The zeroes matter: reading starts with DestroyContents, which deletes the schedule and player
  // file the record points to, so a fresh record must hold null pointers there.
  std::memset(p, 0, sizeof(LeagueData));
  return static_cast<LeagueData*>(p);
}

// Copies at most width - 1 characters and terminates.
void CopyText(char* to, const char* from, size_t width) {
  // The target is wiped before the source is read, so the source must not lie inside the target.
  // The wipe also leaves no old text behind the terminator, which matters because the name fields
  // go into the league file byte for byte.
  std::memset(to, 0, width);
  CopyToField(to, width, from);
}

// The extensions of a league's files that deleting the league removes (".jnl":
// the statistics pair's journal, ".ckp": a checkpoint's list), and those of
// the temporary files its saves write (left behind when a save was
// interrupted).
const char* const kLeagueExtensions[] = {".dat", ".idx", ".jnl", ".dft", ".trn", ".tmn", ".lgc", ".lge",
                                         ".rst", ".pyc", ".pyf", ".pyr", ".lg2", ".set", ".ckp"};
const char* const kTemporaryExtensions[] = {".xxx", ".xxt"};

// The names in a folder (host path) that are base followed by an
// extension; the base compared without case, as names are found.
std::vector<std::string> FilesOfBase(const char* folder, const char* base) {
  std::vector<std::string> out;
  // With an empty base the test below would accept names that begin with a dot, and the callers
  // that delete would take them.
  if (!base || !*base) return out;
  const std::string host = platform::hostPath(folder && *folder ? folder : ".");
  DIR* d = ::opendir(host.c_str());
  if (!d) return out;
  const size_t n = std::strlen(base);
  while (dirent* e = ::readdir(d)) {
    const char* name = e->d_name;
    // For the base "ROSTA97" this takes "rosta97.lge", but not "ROSTA970.lge" (no dot after the
    // base) nor "ROSTA97.lge.tmp" (a second dot). RemoveFiles therefore builds the
    // double-extension names itself.
    if (std::strlen(name) > n && ::strncasecmp(name, base, n) == 0 && name[n] == '.' && !std::strchr(name + n + 1, '.'))
      out.push_back(host + "/" + name);
  }
  ::closedir(d);
  return out;
}

// The base names of files the build puts into the run folder with one of a
// league's extensions: the two default leagues and the stock play library.
const char* const kShippedBases[] = {"_DEFAULT", "ROSTA97", "STOCK", "STOCK98"};

// Compares the resolved paths, so links and different spellings of one folder match. A null or
// empty name stands for the current directory. A folder that does not exist cannot be resolved and
// equals nothing, not even itself.
bool SameFolder(const char* a, const char* b) {
  char ra[PATH_MAX], rb[PATH_MAX];
  const std::string ha = platform::hostPath(a && *a ? a : "."), hb = platform::hostPath(b && *b ? b : ".");
  return ::realpath(ha.c_str(), ra) && ::realpath(hb.c_str(), rb) && std::strcmp(ra, rb) == 0;
}


bool ReadWholeFile(const char* path, std::vector<uint8_t>* bytes) {
  FILE* f = platform::openFile(path, "rb");
  if (!f) return false;
  bytes->clear();
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes->insert(bytes->end(), buf, buf + n);
  // fread gives 0 at the end of the file and on an error alike, so the error flag decides. After a
  // false result the vector may hold the first part of the file and must not be used as the whole.
  const bool ok = !std::ferror(f);
  return std::fclose(f) == 0 && ok;
}

bool WriteNewFile(const char* path, const std::vector<uint8_t>& bytes) {
  FILE* f = platform::openFile(path, "wb");
  if (!f) return false;
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The close counts as part of the write, since buffered bytes may reach the disk only then. It
  // stands first in the expression so that the file is closed even when the write failed.
  return std::fclose(f) == 0 && ok;
}

// Removes a file left by an interrupted write; folders stay.
void RemoveStaleFile(const char* path) {
  struct stat st;
  const std::string host = platform::hostPath(path);
  // lstat looks at a symbolic link itself, and unlink then removes the link and leaves what it
  // points to.
  if (::lstat(host.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(host.c_str());
}

}  // namespace

bool IsSameFolder(const char* a, const char* b) { return SameFolder(a, b); }

bool HasWildcard(const char* name) { return name && std::strpbrk(name, "*?") != nullptr; }

bool IsShippedLeague(const char* folder, const char* base) {
  // An empty run folder has to be caught here, because SameFolder would take it for the current
  // directory.
  if (!base || !szRunDir[0] || !SameFolder(folder, szRunDir)) return false;
  for (const char* shipped : kShippedBases)
    if (::strcasecmp(base, shipped) == 0) return true;
  return false;
}

// ---- pools and construction ------------------------------------------------------------

void League::CreatePools() {
  // A pool that already exists is kept, so a second call does not drop the pool that living
  // leagues came from.
  if (!leagueObjects) leagueObjects = new PoolAlloc((uint16_t)sizeof(League), 4);
  if (!leagueRecords) leagueRecords = new PoolAlloc((uint16_t)sizeof(LeagueData), 4);
  if (!leagueObjects->HasBlock() || !leagueRecords->HasBlock()) FatalError("League", __LINE__, 0);
  Conference::CreatePools();
  Division::CreatePools();
  Team::CreatePools();
  RosPlayer::CreatePools();
}

// Lets a caller find out beforehand, since operator new and TakeRecord end in FatalError when
// their pool is full. Both pools are asked because a league needs an element of each.
bool League::PoolHasRoom() {
  return leagueObjects && leagueRecords && leagueObjects->InUse() < leagueObjects->Count() &&
         leagueRecords->InUse() < leagueRecords->Count();
}

// Leagues have to be destroyed before this runs: the destructor still works through its record,
// which lives in leagueRecords.
void League::DestroyPools() {
  delete leagueObjects;
  leagueObjects = nullptr;
  delete leagueRecords;
  leagueRecords = nullptr;
  Division::DestroyPools();
  Conference::DestroyPools();
  Team::DestroyPools();
  RosPlayer::DestroyPools();
}

void* League::operator new(size_t size) {
  // The pool's elements have exactly the size of League. A class derived from it with more members
  // would not fit and is stopped here.
  if (!leagueObjects || size != leagueObjects->ElementSize()) FatalError("League", __LINE__, 0);
  void* p = leagueObjects->Alloc();
  if (!p) FatalError("League", __LINE__, 0);
  std::memset(p, 0, size);
  return p;
}

void League::operator delete(void* p) {
  if (p && leagueObjects) leagueObjects->Free(p);
}

League::League() : conferences_(kMaxLeagueConferences, 0), teams_(kMaxLeagueTeams, 0) {
  d_ = TakeRecord();
  d_->stage = 9;
  d_->qtrLength = 2;
  // All the rules but kRuleFastSim: 0x01 + 0x02 + 0x04 + 0x08 + 0x10 + 0x20 = 0x3F.
  d_->groundRules = kRuleFatigue | kRuleFumbles | kRuleInjuries | kRuleInterceptions | kRulePenalties | kRuleClock40;
  d_->firstSave = 1;
  d_->saveEnabled = 1;
  // A league made in memory has left nothing unread in a file, so saving it cannot lose anything
  // and is allowed.
  whole_ = true;
}

League::League(const char* baseName, int level) : conferences_(kMaxLeagueConferences, 0), teams_(kMaxLeagueTeams, 0) {
  d_ = TakeRecord();
  char folder[260] = {};
  // When the working directory cannot be had, or does not fit the buffer, the folder becomes an
  // empty string.
  if (!::getcwd(folder, sizeof folder)) folder[0] = 0;
  ReadLeague(folder, baseName, level);
}

League::League(const char* folder, const char* baseName, int level)
    : conferences_(kMaxLeagueConferences, 0), teams_(kMaxLeagueTeams, 0) {
  d_ = TakeRecord();
  ReadLeague(folder, baseName, level);
}

void League::DestroyContents() {
  // The retiring players are held by this list alone until the team news records them, so they are
  // deleted with it.
  for (auto& entry : retiring_) delete entry.second;
  retiring_.clear();
  ClosePlayerFile();
  if (conferences_.size() > 0) {
    while (conferences_.size() > 0) {
      conferences_.start();
      delete conferences_.linkout();
    }
  } else {
    // Teams are deleted one by one only when there are no conferences, as after a read at level 2
    // or 3, where the league made each Team itself. When there are conferences, those are deleted
    // and teams_ just gets its cleanup below.
    while (teams_.size() > 0) {
      teams_.start();
      delete teams_.linkout();
    }
  }
  teams_.cleanup();
  conferences_.cleanup();
  FreeChampions();
  CloseStatfile();
  delete d_->schedule;
  // Set to null because this method can run more than once for one league: after a refused read,
  // before the next read, and in the destructor.
  d_->schedule = nullptr;
  FreePoolPositionLists();
  FreePlayerPool(0);
  FreePlayerPool(1);
}

League::~League() {
  // A league that goes is worked on no longer.
  if (boundLeague == this) boundLeague = nullptr;
  // Has to come before the record is freed, since the schedule, the player file and the pools are
  // reached through d_.
  DestroyContents();
  if (leagueRecords) leagueRecords->Free(d_);
  d_ = nullptr;
}

void League::ClearState() {
  // Whatever an earlier read left goes first.
  DestroyContents();
  // Only now may the record be zeroed: DestroyContents needed its pointers, and wiping them first
  // would leak what they point to.
  std::memset(d_, 0, sizeof *d_);
  for (auto& l : positionLists_) l = nullptr;
  std::memset(leagueNameBuffer_, 0, sizeof leagueNameBuffer_);
  std::memset(trophyNameBuffer_, 0, sizeof trophyNameBuffer_);
  std::memset(path_, 0, sizeof path_);
  std::memset(fileName_, 0, sizeof fileName_);
  // The zeroed record would have saving switched off. The first-save flag stays 0, as fits a
  // league that comes from a file.
  d_->saveEnabled = 1;
}

// ---- the header -------------------------------------------------------------------------

void League::UnpackHeader(const uint8_t* h) {
  // The fields fill the 82 header bytes without a gap: 15 single bytes, two names of 25 and 17
  // reserved bytes. Two-byte values have the low byte first, so h[10] = 0xCD and h[11] = 0x07 give
  // the year 0x07CD = 1997. The int8_t casts keep the sign, so a byte 0xFF becomes -1 in the wider
  // field.
  d_->sizeIndex = (int8_t)h[0];
  d_->conferenceCount = h[1];
  d_->leagueType = (int8_t)h[2];
  d_->stage = h[3];
  d_->reserved4 = (int8_t)h[4];
  d_->builtInTeams = (int8_t)h[5];
  d_->reserved6 = (uint16_t)(h[6] | h[7] << 8);
  d_->nextPlayerId = (uint16_t)(h[8] | h[9] << 8);
  d_->yearCreated = (uint16_t)(h[10] | h[11] << 8);
  d_->seasonsPlayed = h[12];
  d_->qtrLength = (int8_t)h[13];
  // Seven rule bits are defined. The eighth is dropped here and again in PackHeader.
  d_->groundRules = h[14] & 0x7F;
  std::memcpy(d_->leagueName, h + 15, 25);
  // A file may fill all 25 bytes, so the end of the text is forced.
  d_->leagueName[24] = 0;
  std::memcpy(d_->trophyName, h + 40, 25);
  d_->trophyName[24] = 0;
  std::memcpy(d_->reserved65, h + 65, 17);
}

// Must mirror UnpackHeader byte for byte. The 32-bit fields (size index, league type, quarter
// length) keep just their low byte, so values outside -128 to 127 do not survive a save.
void League::PackHeader(uint8_t* h) const {
  h[0] = (uint8_t)d_->sizeIndex;
  h[1] = d_->conferenceCount;
  h[2] = (uint8_t)d_->leagueType;
  h[3] = d_->stage;
  h[4] = (uint8_t)d_->reserved4;
  h[5] = (uint8_t)d_->builtInTeams;
  h[6] = (uint8_t)(d_->reserved6 & 0xFF);
  h[7] = (uint8_t)(d_->reserved6 >> 8);
  h[8] = (uint8_t)(d_->nextPlayerId & 0xFF);
  h[9] = (uint8_t)(d_->nextPlayerId >> 8);
  h[10] = (uint8_t)(d_->yearCreated & 0xFF);
  h[11] = (uint8_t)(d_->yearCreated >> 8);
  h[12] = d_->seasonsPlayed;
  h[13] = (uint8_t)d_->qtrLength;
  h[14] = d_->groundRules & 0x7F;
  std::memcpy(h + 15, d_->leagueName, 25);
  std::memcpy(h + 40, d_->trophyName, 25);
  std::memcpy(h + 65, d_->reserved65, 17);
}

// The result points into a buffer of this league that the next call fills again. Changing the name
// takes SetLeagueName.
const char* League::GetLeagueName() {
  std::memcpy(leagueNameBuffer_, d_->leagueName, 25);
  leagueNameBuffer_[24] = 0;
  return leagueNameBuffer_;
}

// A width of 24 leaves room for 23 characters and the terminator; the last byte of the 25-byte
// field is not touched.
void League::SetLeagueName(const char* name) { CopyText(d_->leagueName, name, 24); }

const char* League::GetTrophyName() {
  std::memcpy(trophyNameBuffer_, d_->trophyName, 25);
  trophyNameBuffer_[24] = 0;
  return trophyNameBuffer_;
}

void League::SetTrophyName(const char* name) { CopyText(d_->trophyName, name, 24); }

// The folder is kept twice, in the object and in the record, and the two must agree. SetFileName
// does the same for the name.
void League::SetPath(const char* path) {
  CopyText(path_, path, sizeof path_);
  CopyText(d_->path, path, sizeof d_->path);
}

void League::SetFileName(const char* name) {
  CopyText(fileName_, name, sizeof fileName_);
  CopyText(d_->fileName, name, sizeof d_->fileName);
}

// Compares text without case and does not resolve folders, so two spellings of one folder count as
// different here, unlike in IsSameFolder.
bool League::IsFile(const char* folder, const char* name) const {
  return folder && name && ::strcasecmp(folder, path_) == 0 && ::strcasecmp(name, fileName_) == 0;
}

// One calendar shared by the whole module, not one for each league.
Calender* League::GetCalender() { return &ModuleCalender; }

// No buffer size is passed on, so out must hold the longest result. The folder and name can be 259
// and 255 characters long, 514 together; the callers here pass 600 bytes.
void League::FileName(char* out, const char* extension) const { makeFileName(out, path_, fileName_, extension); }

// ---- reading ------------------------------------------------------------------------------

int16_t League::ReadLeagueChecked(const char* folder, const char* name, int level) {
  const int16_t code = ReadLeagueFile(folder, name, level);
  if (code) {
    // Nothing of a league that did not read is used, and it is never
    // written: its contents go, and only its folder and name stay for the
    // message.
    mono.printf("%s\n", readError_.c_str());
    DestroyContents();
    char keptPath[260], keptName[256];
    // Copies are needed because SetPath and SetFileName wipe their target before reading the
    // source; handed path_ itself, SetPath would read an emptied string.
    std::memcpy(keptPath, path_, sizeof keptPath);
    std::memcpy(keptName, fileName_, sizeof keptName);
    std::memset(d_, 0, sizeof *d_);
    SetPath(keptPath);
    SetFileName(keptName);
    // Together with the save flag zeroed above, this makes WriteLeague and Save return 0 without
    // touching a file.
    whole_ = false;
  }
  return code;
}

// Records the reason and hands the code back, so a check can refuse and return in one statement.
// The text after the file name is cut at 199 characters. A reason that comes ready-made goes
// through "%s", so that a percent sign in it is not read as a format.
int16_t League::Refuse(int16_t code, const char* file, const char* format, ...) {
  char what[200];
  va_list args;
  va_start(args, format);
  std::vsnprintf(what, sizeof what, format, args);
  va_end(args);
  readError_ = std::string(file) + ": " + what;
  return code;
}

int16_t League::ReadLeagueFile(const char* folder, const char* name, int level) {
  // Clearing wipes path_ and fileName_ before SetPath and SetFileName run, so folder and name must
  // not point at this league's own buffers.
  ClearState();
  readError_.clear();
  // Level 1 reads everything. Level 4 reads the conferences, divisions and teams without schedule,
  // players or side-file checks; levels 2 and 3 read the teams alone; any other level stops after
  // the header. Only level 1 gives a league that may be saved.
  whole_ = level == 1;
  SetPath(folder);
  char base[256] = {};
  CopyText(base, name, sizeof base);
  // Cuts at the first dot, so "HARBOR.lge" and "HARBOR" name the same league.
  if (char* dot = std::strchr(base, '.')) *dot = 0;
  SetFileName(base);

  char path[600], teamFile[600];
  FileName(path, ".lge");
  FileName(teamFile, ".lg2");
  // A name is one file, never a pattern of several.
  if (HasWildcard(path_) || HasWildcard(fileName_)) return Refuse(12, path, "a league name holds no '*' or '?'");
  // Work that a stopped run left half done is undone first.
  RestoreLeagueCheckpoint(path_, fileName_);
  LeagueReadBFile file;
  if (!file.Open(path)) return Refuse(12, path, "the league file cannot be opened");
  const int32_t size = FindBlock(file, L03Text, 1);
  if (size < 0) return Refuse(44, path, "no league block");
  // Sized for the largest block accepted: 82 header bytes, 2 conference numbers and 7 trailer
  // bytes, 91 in all.
  uint8_t block[kLeagueHeaderBytes + kMaxLeagueConferences + kLeagueTrailerBytes];
  if (size < kLeagueHeaderBytes || !file.Read(block, kLeagueHeaderBytes))
    return Refuse(44, path, "the league block is shorter than its header");
  UnpackHeader(block);
  d_->firstSave = 0;
  // A league has at most two conferences, and the block must hold their
  // numbers and the trailer.
  const int n = d_->conferenceCount;
  // The count comes from the file, so it is limited before it sizes a read into block and a copy
  // into the two-element conferenceNumbers. With two conferences the block must have at least 82 +
  // 2 + 7 = 91 bytes.
  if (n > kMaxLeagueConferences || size < kLeagueHeaderBytes + n + kLeagueTrailerBytes ||
      !file.Read(block + kLeagueHeaderBytes, n + kLeagueTrailerBytes))
    return Refuse(44, path, "the league block does not hold its %d conference numbers", n);
  std::memcpy(d_->conferenceNumbers, block + kLeagueHeaderBytes, (size_t)n);
  // The trailer has no fixed offset: it follows the conference numbers, so it starts at byte 84
  // with two conferences and at byte 83 with one.
  const uint8_t* trailer = block + kLeagueHeaderBytes + n;
  std::memcpy(d_->trailer, trailer, 3);
  d_->trailerValue = (uint32_t)trailer[3] | (uint32_t)trailer[4] << 8 | (uint32_t)trailer[5] << 16 |
                     (uint32_t)trailer[6] << 24;
  d_->collegePool = nullptr;
  d_->freeAgents = nullptr;
  if (d_->stage == 15) d_->scheduleTemplate = -1;
  if (level < 0 || level > 4) return 0;  // header only
  if (level == 0) return 0;
  // Asked only after the header-only levels have returned, so a header can still be shown for a
  // file whose later blocks are cut short.
  if (file.IsDamaged())
    return Refuse(kLeagueDamaged, path, "the block at offset %d runs past the end of the file", file.DamagedAt());

  if (level == 1 || level == 4) {
    {
      // Every team's record of the side file from one read of it.
      TeamFileImage teamImage(teamFile);
      for (int i = 0; i < n; ++i) {
        Conference* c = new Conference(teamFile, file, d_->conferenceNumbers[i], 0);
        // Moves to the end before linking in, to keep the order of the file. CheckTree relies on
        // it when it pairs the list with conferenceNumbers.
        conferences_.end();
        conferences_.linkin(c);
      }
    }
    // The tree is checked before the schedule and the players are read, so those work on teams
    // known to be complete and numbered in order.
    if (int16_t code = CheckTree(path)) return code;
    // A league of type 2 has no schedule block; WriteLeague leaves it out under the same
    // condition.
    if (level == 1 && d_->leagueType != 2) {
      d_->schedule = new Schedule(this, file);
      if (d_->schedule->IsDamaged()) return Refuse(19, path, "the schedule block is damaged");
    }
    file.Close();
    GetTeams(nullptr);
  } else {
    // The teams alone, in id order: as many as the divisions list.
    int listed = 0;
    if (int16_t code = CountListedTeams(file, path, &listed)) return code;
    TeamFileImage teamImage(teamFile);
    // Asks for ids 1, 2, 3 ... until one has no block. With blocks for teams 1 to 5 and 7 it stops
    // at 6 holding five teams, and the comparison with the listed count below refuses the league.
    for (int id = 1; teams_.size() < kMaxLeagueTeams; ++id) {
      Team* t = new Team(teamFile, file, (int16_t)id, 0);
      const TeamReadFault fault = t->ReadFault();
      if (fault == kTeamBlockMissing) {
        delete t;
        break;
      }
      // The team joins the list before its fault is judged, so that a refused one is deleted with
      // the league's contents and is still alive for the message.
      teams_.end();
      teams_.linkin(t);
      if (fault != kTeamReadWhole || t->GetId() != id) return TeamRefused(path, t, id);
    }
    file.Close();
    if (teams_.size() != listed)
      return Refuse(kLeagueDamaged, path, "the divisions list %d teams and the file holds %d", listed, teams_.size());
  }
  if (level == 1) {
    PlayerRdWr* players = new PlayerRdWr;
    // Stored before it is opened, so that a refusal still lets ClosePlayerFile delete it.
    d_->playerFile = players;
    char pyr[600];
    FileName(pyr, ".pyr");
    if (!players->Open(pyr)) return Refuse(11, pyr, "the player file cannot be opened");
    // A player file cut short holds fewer players than the rosters name:
    // loaded, they would leave their rosters without a word, and the next
    // save would keep them out.
    for (Team* t : TeamsOf(teams_)) {
      const Roster* r = t->GetRoster();
      if (!r) continue;
      // Ids below kFirstId name no player and are passed over. The maximum is itself one past the
      // last id: if it is kFirstId + 3, the file holds three players and a slot with the id
      // kFirstId + 3 is refused.
      for (const RosterSlot& slot : r->Data()->slots)
        if (slot.id >= PlayerRdWr::kFirstId && slot.id >= (uint16_t)players->GetMaxId())
          return Refuse(kPlayerFileShort, pyr, "the roster of team %d holds player %u, past the %d players of the file",
                        t->GetId(), (unsigned)slot.id, std::max(0, players->GetMaxId() - PlayerRdWr::kFirstId));
    }
    // Comes after the player file is open, because the two pool files are checked against its
    // highest id.
    if (int16_t code = CheckSideFiles(players->GetMaxId())) return code;
  }
  return 0;
}

int16_t League::CheckSideFiles(int playerFileMaxId) {
  // A side file read as far as it goes would be saved again as less (a
  // pool without the players it lost, a trade list without its trades): a
  // damaged one refuses the league, and every file stays as it is.
  char path[600];
  struct Pool {
    const char* extension;
    int capacity;
    int16_t code;
  };
  const Pool pools[] = {{".pyf", kFreeAgentCapacity, kFreeAgentPoolDamaged}, {".pyc", 0, kCollegePoolDamaged}};
  for (const Pool& p : pools) {
    FileName(path, p.extension);
    // An empty answer means no damage was found. The champions check below answers in the same
    // way.
    const std::string why = PoolFileDamage(path, p.capacity, playerFileMaxId);
    if (!why.empty()) return Refuse(p.code, path, "%s", why.c_str());
  }
  {
    TradeList trades(path_, fileName_);
    FileName(path, ".trn");
    if (trades.WasDamaged()) return Refuse(kTradeFileDamaged, path, "%s", trades.Refusal());
  }
  {
    TeamNewsRecords news;
    FileName(path, ".tmn");
    // A false result alone does not refuse the league; there must be a refusal text as well.
    if (!ReadTeamNewsFile(path_, fileName_, &news) && *news.refusal)
      return Refuse(kTeamNewsDamaged, path, "%s", news.refusal);
  }
  {
    DraftOrder order(path_, fileName_);
    FileName(path, ".dft");
    if (*order.Refusal()) return Refuse(kDraftOrderDamaged, path, "%s", order.Refusal());
  }
  const std::string champions = ChampionHistory::Damage(path_, fileName_);
  FileName(path, ".lgc");
  if (!champions.empty()) return Refuse(kChampionsDamaged, path, "%s", champions.c_str());
  return 0;
}

// Turns a team's read fault into the refusal. number is the id expected at that place, not the one
// the block holds.
int16_t League::TeamRefused(const char* path, Team* team, int number) {
  switch (team->ReadFault()) {
    case kTeamBlockMissing: return Refuse(kLeagueDamaged, path, "team %d is listed but has no team block", number);
    case kTeamBlockShort: return Refuse(kLeagueDamaged, path, "the block of team %d is cut short", number);
    case kRosterBlockBad: return Refuse(kRosterDamaged, path, "the roster block of team %d is missing or cut short", number);
    default: break;
  }
  // Reached when the block itself read whole but carries another id: with 5 stored where 3 is
  // expected, the text is "team block 3 holds the number of team 5".
  return Refuse(kLeagueDamaged, path, "team block %d holds the number of team %d", number, team->GetId());
}

int16_t League::CountListedTeams(LeagueReadBFile& file, const char* path, int* count) {
  *count = 0;
  // Walks the conference and division blocks without building objects and adds up the team counts,
  // so that ReadLeagueFile can tell whether it found as many teams as are listed.
  for (int i = 0; i < d_->conferenceCount; ++i) {
    uint8_t head[kGroupHeadBytes + kMaxDivisionsPerConference];
    const int number = d_->conferenceNumbers[i];
    const int32_t length = FindBlock(file, C00Text, number);
    if (length < kGroupHeadBytes || !file.Read(head, kGroupHeadBytes))
      return Refuse(kLeagueDamaged, path, "conference %d is listed but has no whole block", number);
    // Read as a signed byte, so 0x80 and above turn negative and are refused below. The limits
    // hold before the count is used as a length.
    const int divisions = (int8_t)head[2];
    if (divisions < 0 || divisions > kMaxDivisionsPerConference || length < kGroupHeadBytes + divisions ||
        (divisions > 0 && !file.Read(head + kGroupHeadBytes, divisions)))
      return Refuse(kLeagueDamaged, path, "the block of conference %d is damaged", number);
    uint8_t numbers[kMaxDivisionsPerConference];
    std::memcpy(numbers, head + kGroupHeadBytes, (size_t)divisions);
    for (int d = 0; d < divisions; ++d) {
      uint8_t dhead[kGroupHeadBytes];
      const int32_t dlength = FindBlock(file, D00Text, numbers[d]);
      if (dlength < kGroupHeadBytes || !file.Read(dhead, kGroupHeadBytes))
        return Refuse(kLeagueDamaged, path, "division %d is listed but has no whole block", numbers[d]);
      const int teams = (int8_t)dhead[3];
      // The block must be long enough for its list of teams, though the list itself is not read
      // here.
      if (teams < 0 || teams > kMaxTeamsPerDivision || dlength < kGroupHeadBytes + teams)
        return Refuse(kLeagueDamaged, path, "the block of division %d is damaged", numbers[d]);
      *count += teams;
    }
  }
  return 0;
}

int16_t League::CheckTree(const char* path) {
  // Every listed conference, division and team has its whole block, and
  // the numbers run 1, 2, 3 ... in the order the file lists them: the
  // order in which the league writes them again.
  int conference = 0, division = 0, team = 0;
  zDLCursor c;
  c.init(&conferences_, 0);
  for (int16_t r = c.start(); r == kListOk; r = c.fwd()) {
    Conference* conf = static_cast<Conference*>(c.get());
    // After the increment, conference is the place counted from 1, which is what the number is
    // compared with below.
    const int number = d_->conferenceNumbers[conference++];
    if (!conf->Found()) return Refuse(kLeagueDamaged, path, "conference %d is listed but has no block", number);
    if (conf->IsDamaged()) return Refuse(kLeagueDamaged, path, "the block of conference %d is damaged", number);
    // A league that lists its conferences as 2, 1 is refused at the first: "conference 2 is listed
    // in place 1".
    if (number != conference)
      return Refuse(kLeagueDamaged, path, "conference %d is listed in place %d", number, conference);
    for (int i = 0; i < conf->GetDivisionCount(); ++i) {
      Division* div = conf->GetDivision(i);
      // The count runs on across conferences: if the first has three divisions, the second must
      // begin with division 4. Teams are counted on across divisions in the same way.
      ++division;
      if (!div) return Refuse(kLeagueDamaged, path, "conference %d lists a division it does not hold", number);
      if (!div->Found()) return Refuse(kLeagueDamaged, path, "division %d is listed but has no block", division);
      if (div->IsDamaged()) return Refuse(kLeagueDamaged, path, "the block of division %d is damaged", division);
      if (div->GetNumber() != division)
        return Refuse(kLeagueDamaged, path, "division %d is listed in place %d", div->GetNumber(), division);
      for (int k = 0; k < div->GetTeamCount(); ++k) {
        Team* t = div->GetTeam(k);
        ++team;
        if (!t) return Refuse(kLeagueDamaged, path, "division %d lists a team it does not hold", division);
        if (t->ReadFault() != kTeamReadWhole || t->GetId() != team) return TeamRefused(path, t, team);
      }
    }
  }
  return 0;
}

void League::ReadLeague(const char* folder, const char* name, int level) {
  const int16_t code = ReadLeagueChecked(folder, name, level);
  if (code) {
    // The detail goes first so that the stop below can show which file was refused and why.
    FatalErrorDetail(readError_.c_str());
    FatalError("League", __LINE__, code);
  }
}

// ---- writing ------------------------------------------------------------------------------

int16_t League::WriteLeague(const char* name) {
  if (!d_->saveEnabled) return 0;
  if (!whole_) return 0;
  if (d_->firstSave) {
    // Cleared before the work runs, so that a save made from inside it does not start the work
    // again.
    d_->firstSave = 0;
    if (LeagueFirstSaveWork) LeagueFirstSaveWork(*this);
  }
  if (!fileName_[0] && name) {
    std::string withExtension = std::string(name) + ".lge";
    SetFileName(withExtension.c_str());
  }
  char temp[600], target[600], teamFile[600], teamTemp[620];
  // The new league is built as "name.xxx" and the new side file as "name.lg2.tmp"; the old pair
  // stays untouched until both are complete.
  makeFileName(temp, path_, name, ".xxx");
  makeFileName(target, path_, name, ".lge");
  makeFileName(teamFile, path_, name, ".lg2");
  std::snprintf(teamTemp, sizeof teamTemp, "%s.tmp", teamFile);

  // What an interrupted save left goes first (a file only: anything else by
  // that name makes the save fail below).
  RemoveStaleFile(temp);
  RemoveStaleFile(teamTemp);
  // The teams' side file is written whole under its temporary name too,
  // from the old one's bytes (the records of teams not written stay), in
  // one write rather than a copy and a write for each team; a side file
  // the save leaves as it was (a game's result changes no team's record) is
  // not written again.
  std::vector<uint8_t> teams, before;
  const bool hadTeams = platform::fileExists(teamFile);
  // An old side file that exists but cannot be read to its end stops the save: writing from part
  // of it would lose the records of teams not written now.
  bool whole = !hadTeams || ReadWholeFile(teamFile, &teams);
  before = teams;
  // Without an old side file one is always put in place, even if no team adds a byte to it.
  bool teamsChanged = !hadTeams;
  if (whole) {
    WriteBFile out;
    if (!out.Open(temp)) {
      platform::removeFile(teamTemp);
      return 0;
    }
    uint8_t block[kLeagueHeaderBytes + kMaxLeagueConferences + kLeagueTrailerBytes];
    PackHeader(block);
    // The numbers come from the list, while the count in the header comes from the record. The two
    // must agree, since the reader uses the count to find the trailer.
    int n = 0;
    zDLCursor c;
    c.init(&conferences_, 0);
    for (int16_t r = c.start(); r == kListOk && n < kMaxLeagueConferences; r = c.fwd())
      block[kLeagueHeaderBytes + n++] = static_cast<Conference*>(c.get())->GetNumber();
    uint8_t* trailer = block + kLeagueHeaderBytes + n;
    std::memcpy(trailer, d_->trailer, 3);
    for (int i = 0; i < 4; ++i) trailer[3 + i] = (uint8_t)(d_->trailerValue >> (8 * i));
    out.OpenBlock(L03Text);
    out.Write(block, kLeagueHeaderBytes + n + kLeagueTrailerBytes);
    out.CloseBlock();
    // Write stands before "&& whole" so that it is called for each conference even after one has
    // failed. The single flag gathers the failures, the close included.
    for (int16_t r = c.start(); r == kListOk; r = c.fwd())
      whole = static_cast<Conference*>(c.get())->Write(teams, out) && whole;
    if (d_->leagueType != 2 && d_->schedule) d_->schedule->WriteBlock(out);
    whole = out.Close() != 0 && whole;
    teamsChanged = teamsChanged || teams != before;
    if (teamsChanged) whole = WriteNewFile(teamTemp, teams) && whole;
  }
  // A file that is not whole never takes the good league's place; the side
  // file goes first, so that a league file in place always has its own.
  if (!whole || (teamsChanged && !updateFile(teamTemp, teamFile)) || !updateFile(temp, target)) {
    mono.printf("%s: the league could not be written; the old file is kept\n", target);
    platform::removeFile(temp);
    platform::removeFile(teamTemp);
    return 0;
  }
  return 1;
}

int16_t League::Save() {
  // Asked before the checkpoint is made, so a save that would write nothing does not start one.
  if (!d_->saveEnabled || !whole_) return 0;
  LeagueCheckpoint checkpoint(*this);
  return WriteLeague(fileName_);
}

void League::SaveWhole(bool league, bool players) {
  // Lives until the end of the method, so players, pools and league file fall under one
  // checkpoint. Changed pools are saved whatever the two flags say.
  LeagueCheckpoint checkpoint(*this);
  if (players) SavePlayers();
  SaveChangedPools();
  if (league) Save();
}

// ---- files ------------------------------------------------------------------------------

int16_t League::DeleteFiles() {
  // While the first-save flag is set, one team whose roster source is this very league is enough
  // to refuse, because its roster would be deleted with the files.
  if (d_->firstSave) {
    zDLCursor c;
    c.init(&teams_, 0);
    for (int16_t r = c.start(); r == kListOk; r = c.fwd())
      if (static_cast<Team*>(c.get())->RosterSourceIs(path_, fileName_)) return 0;
  }
  char base[256];
  CopyText(base, fileName_, sizeof base);
  if (char* dot = std::strchr(base, '.')) *dot = 0;
  // What the build shipped into the run folder is never deleted.
  if (IsShippedLeague(path_, base)) return 0;
  RemoveFiles();
  return 1;
}

void League::RemoveFiles() {
  char base[256];
  CopyText(base, fileName_, sizeof base);
  if (char* dot = std::strchr(base, '.')) *dot = 0;
  // FilesOfBase takes any extension, so the two lists decide what is removed; a file of the same
  // base name with another extension stays.
  for (const std::string& f : FilesOfBase(path_, base)) {
    const char* ext = std::strrchr(f.c_str(), '.');
    for (const char* known : kLeagueExtensions)
      if (ext && ::strcasecmp(ext, known) == 0) ::unlink(f.c_str());
    for (const char* known : kTemporaryExtensions)
      if (ext && ::strcasecmp(ext, known) == 0) ::unlink(f.c_str());
  }
  // The temporary copies of its files ("name.dft.tmp", "name.lge.xxx") and
  // those a checkpoint keeps ("name.lge.ckp", the list's "name.ckp.tmp").
  for (const char* known : kLeagueExtensions)
    for (const char* temp : {".tmp", ".xxx", ".ckp"}) {
      char path[700];
      // With no name given this yields just the folder part, and the double-extension names are
      // appended to it: 15 extensions with 3 endings, 45 names tried.
      makeFileName(path, path_, nullptr, nullptr);
      const size_t at = std::strlen(path);
      std::snprintf(path + at, sizeof path - at, "%s%s%s", base, known, temp);
      RemoveStaleFile(path);
    }
  char books[600];
  makeFileName(books, path_, "BOOKS", nullptr);
  // No list of extensions applies here: in the "BOOKS" folder each file of the base name goes.
  for (const std::string& f : FilesOfBase(books, base)) ::unlink(f.c_str());
  DeleteGameTapes();
  DeleteTeamNewsFile(path_, fileName_);
}

std::vector<std::string> League::GameTapeFiles() const {
  char base[256];
  CopyText(base, fileName_, sizeof base);
  if (char* dot = std::strchr(base, '.')) *dot = 0;
  // The folder is relative to the working directory and not to the league's own folder, so the
  // base name alone decides which tapes belong to a league.
  return FilesOfBase("TAPES\\GAME", base);
}

bool League::HasGameTapes() const { return !GameTapeFiles().empty(); }

void League::ClosePlayerFile() {
  // Does nothing when no player file is open, so DestroyContents can call it at any time.
  if (!d_ || !d_->playerFile) return;
  d_->playerFile->Close();
  delete d_->playerFile;
  d_->playerFile = nullptr;
}

// Looks for the ".lge" file alone and does not open it; IsLeagueFile is the test of the content.
bool LeagueExists(const char* folder, const char* name) {
  // The one file of that name, never the files a pattern would find.
  if (!name || !*name || HasWildcard(name) || HasWildcard(folder)) return false;
  char path[600];
  makeFileName(path, folder, name, ".lge");
  return platform::fileExists(path);
}

bool IsLeagueFile(const char* path) {
  FILE* f = path ? my_fopen(path, "rb") : nullptr;
  if (!f) return false;
  uint8_t head[9];
  // A file shorter than nine bytes cannot be judged and is no league file.
  const bool ok = std::fread(head, 1, sizeof head, f) == sizeof head;
  my_fclose(f);
  return ok && std::memcmp(head, L03Text, 4) == 0 && head[8] != 6;
}

// Reads one team without building a League. The caller owns the result. Null comes back for id 0
// and for a team that reads with the id 0, while a league file that cannot be opened or has no
// league block ends in FatalError.
Team* LoadTeamFromLeague(const char* folder, const char* name, int id) {
  if (id == 0) return nullptr;
  char path[600], teamFile[600];
  makeFileName(path, folder, name, ".lge");
  makeFileName(teamFile, folder, name, ".lg2");
  // Before either file is opened, so that the league file and the side file read here come from
  // the same save.
  RestoreLeagueCheckpoint(folder, name);
  LeagueReadBFile file;
  if (!file.Open(path)) FatalError("League", __LINE__, 12);
  if (file.Find(L03Text, 1) < 0) FatalError("League", __LINE__, 44);
  Team* t = new Team(teamFile, file, (int16_t)id);
  file.Close();
  if (t->GetId() == 0) {
    delete t;
    return nullptr;
  }
  return t;
}
