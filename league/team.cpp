/*
 * Keeps one team of a league in memory and moves it between two places: its scrambled block in the
 * league file, and a fixed-size record in a separate team file that holds the game plans, jersey
 * and number colours. A Team is a small handle whose data sits in a pooled TeamData record, so
 * CreatePools must run before the first team is made. Reading takes the block first, because the
 * id found there locates the team file record. A roster can also be requested from another league:
 * the request is stored by SetRosterSource and carried out later by TakeRosterFromSource. The
 * roster methods near the end mostly check for a roster and for the lock, then hand the work to
 * Roster.
 */
#include "team.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "blocks.h"
#include "fatal.h"
#include "io/ciphers.h"
#include "io/files.h"
#include "paths.h"

namespace {

using namespace teamblock;

// The pools are shared by all teams. Roster also gets handlePool in CreatePools, so handles of
// both kinds count against its capacity.
PoolAlloc* handlePool = nullptr;
PoolAlloc* dataPool = nullptr;
PoolAlloc* sourcePool = nullptr;

// Even slots get a numbered .PRF name, odd slots a .PLN name. Slots 0 to 3 are OFF1.PRF, OFF.PLN,
// DEF1.PRF and DEF.PLN; slots 4 to 7 repeat them with 2 as the number.
void DefaultPlan(GamePlan& plan, int slot) {
  char name[16];
  bool offence = (slot % 4) < 2;
  if (slot % 2 == 0)
    std::snprintf(name, sizeof name, "%s%d.PRF", offence ? "OFF" : "DEF", slot < 4 ? 1 : 2);
  else
    std::snprintf(name, sizeof name, "%s.PLN", offence ? "OFF" : "DEF");
  plan.SetPath("");
  plan.SetName(name);
}

// Writing byte by byte, low byte first, keeps the file format independent of the machine's byte
// order. Get32 is the inverse.
void Put32(uint8_t* b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[i] = (uint8_t)(v >> (8 * i));
}
uint32_t Get32(const uint8_t* b) {
  return (uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24;
}

// The base name of a file without folder and extension.
std::string BaseName(const char* file) {
  std::string s = file ? file : "";
  size_t slash = s.find_last_of("\\/");
  if (slash != std::string::npos) s = s.substr(slash + 1);
  size_t dot = s.find('.');
  if (dot != std::string::npos) s.resize(dot);
  return s;
}

// For letter F and id 7 the extension is .F07. It is four characters long whatever the id, which
// CopyRecordBooks relies on when it cuts the extension off.
std::string BookPath(const char* folder, const char* file, char letter, unsigned id) {
  std::string books = std::string(folder ? folder : "");
  if (!books.empty() && books.back() != '\\' && books.back() != '/') books += '\\';
  books += "BOOKS";
  char ext[8];
  std::snprintf(ext, sizeof ext, ".%c%02u", letter, id % 100);
  char path[600];
  makeFileName(path, books.c_str(), BaseName(file).c_str(), ext);
  return path;
}

}  // namespace

// ---- pools and life -----------------------------------------------------------

void* Team::operator new(size_t size) {
  // The pool's elements are one pointer wide, so a Team must stay exactly that size. A new data
  // member or a larger derived class would end here; new data belongs in TeamData.
  if (!handlePool || size != handlePool->ElementSize()) FatalError("Team", __LINE__, 0);
  void* p = handlePool->Alloc();
  if (!p) FatalError("Team", __LINE__, 0);
  std::memset(p, 0, size);
  return p;
}

void Team::operator delete(void* p) {
  if (p && handlePool) handlePool->Free(p);
}

// Starting with DestroyPools lets this be called again. Teams from an earlier set of pools must be
// gone by then, as their memory goes with the pools.
void Team::CreatePools() {
  DestroyPools();
  sourcePool = new PoolAlloc(sizeof(RosterSource), kRosterSourcePool);
  handlePool = new PoolAlloc(sizeof(void*), kTeamHandlePool);
  dataPool = new PoolAlloc(sizeof(TeamData), kTeamDataPool);
  if (!sourcePool->HasBlock() || !handlePool->HasBlock() || !dataPool->HasBlock()) FatalError("Team", __LINE__, 0);
  Roster::CreatePools(handlePool);
}

void Team::DestroyPools() {
  // Roster was given handlePool, so it lets go before the pool is deleted.
  Roster::DestroyPools();
  delete sourcePool;
  delete handlePool;
  delete dataPool;
  sourcePool = handlePool = dataPool = nullptr;
}

int16_t Team::RecordsInUse() { return dataPool ? dataPool->InUse() : 0; }

// The record is cleared and then constructed in place, which is why the destructor has to call
// ~TeamData itself before giving the memory back.
void Team::TakeRecord() {
  if (!dataPool) FatalError("Team", __LINE__, 0);
  void* p = dataPool->Alloc();
  if (!p) FatalError("Team", __LINE__, 0);
  std::memset(p, 0, sizeof(TeamData));
  d_ = new (p) TeamData();
}

Team::Team(const char* teamFile, ReadBFile& league, int16_t n, int templateFlag) {
  TakeRecord();
  if (templateFlag) {
    SetDefaultPlans();
    int32_t length = FindBlock(league, "TMT:", n);
    uint8_t b[kTeamTemplateBytes];
    if (length >= kTeamTemplateBytes && league.Read(b, kTeamTemplateBytes)) {
      ReadTemplate(b);
      // A roster is created only when the template was read, so a team from a missing or short
      // template has default plans and a null roster.
      d_->roster = new Roster();
    }
    return;
  }
  ReadBlock(teamFile, league, n);
  // Marks the standings as not yet computed, since the block read above does not fill them.
  d_->standings[kWins] = kStaleStandings;
  d_->roster = new Roster(league, d_->id);
  // A fault in the team's own block takes precedence. The roster's fault is recorded only if the
  // block itself was read whole.
  if (d_->readFault == kTeamReadWhole && !d_->roster->BlockWasRead()) d_->readFault = kRosterBlockBad;
}

// This form leaves the roster null. It suits callers that need just the block and plans, and the
// roster methods below test for that null.
Team::Team(const char* teamFile, ReadBFile& league, int16_t n) {
  TakeRecord();
  ReadBlock(teamFile, league, n);
}

// The copy shares the roster and the roster request with the original. The borrowed flag keeps its
// destructor from freeing them, so the original must outlive the copy.
Team::Team(const Team& other) {
  TakeRecord();
  Assign(other);
  d_->rosterBorrowed = 1;
}

Team::~Team() {
  if (!d_->rosterBorrowed) {
    if (d_->rosterSource && sourcePool) sourcePool->Free(d_->rosterSource);
    delete d_->roster;
  }
  d_->~TeamData();
  if (dataPool) dataPool->Free(d_);
}

// The template packs its fields in an order of its own, so each is placed by name. The colours
// come in two pieces, 15 and 18 bytes, which together make the 33 bytes of eleven three-byte
// colours.
void Team::ReadTemplate(const uint8_t b[kTeamTemplateBytes]) {
  d_->id = b[0];
  d_->block[kConference] = b[1];
  d_->block[kDivision] = b[2];
  d_->block[kReserved] = b[3];
  d_->block[kRosterLocked] = b[4];
  d_->block[kCityNumber] = b[5];
  d_->block[kStadiumType] = b[6];
  std::memcpy(d_->block + kColors, b + 7, 15);
  std::memcpy(d_->block + kCity, b + 22, 17);
  std::memcpy(d_->block + kNickname, b + 39, 17);
  std::memcpy(d_->block + kAbbreviation, b + 56, 5);
  std::memcpy(d_->block + kInfoText, b + 61, 17);
  std::memcpy(d_->block + kCoach, b + 78, 25);
  std::memcpy(d_->block + kColors + 15, b + 103, 18);
  d_->block[kLogoArea] = b[121];
  d_->block[kLogoArea + 1] = 255;
  // Text fields stay terminated whatever the template holds.
  d_->block[kCity + 16] = d_->block[kNickname + 16] = d_->block[kAbbreviation + 4] = 0;
  d_->block[kInfoText + 16] = d_->block[kCoach + 24] = 0;
}

// ---- reading and writing ------------------------------------------------------

int16_t Team::ReadBlock(const char* teamFile, ReadBFile& league, int16_t n) {
  // Teams are counted from 1, and a smaller number is treated as a missing block without searching
  // the file.
  int32_t length = n >= 1 ? FindBlock(league, "T03:", n) : -1;
  uint8_t b[kTeamBlockBytes];
  if (length < 0) {
    d_->readFault = kTeamBlockMissing;
    return -1;
  }
  if (length < kTeamBlockBytes || !league.Read(b, kTeamBlockBytes)) {
    d_->readFault = kTeamBlockShort;
    return -1;
  }
  d_->readFault = kTeamReadWhole;
  // Must come before any field is taken out, as the id in the first byte is scrambled too. Write
  // makes the same call on the way out.
  ScrambleTeamBlock(b, kTeamBlockBytes);
  d_->id = b[0];
  std::memcpy(d_->block, b + 1, kSize);
  // Text fields stay terminated whatever the file holds.
  for (int at : {kCity + 16, kNickname + 16, kAbbreviation + 4, kInfoText + 16, kCoach + 24, kPassword + 8,
                 kDraftProfile + 8})
    d_->block[at] = 0;
  d_->passValid = 0;
  // Comes last because the record's position in the team file depends on the id just read.
  ReadTeamFileRecord(teamFile);
  return 0;
}

// The block is scrambled in a local copy, so the team in memory stays readable. The team file
// record goes into the caller's buffer, not to disk, and the caller has to save it.
bool Team::Write(std::vector<uint8_t>& teamFile, WriteBFile& file) {
  uint8_t b[kTeamBlockBytes];
  b[0] = d_->id;
  std::memcpy(b + 1, d_->block, kSize);
  ScrambleTeamBlock(b, kTeamBlockBytes);
  file.OpenBlock("T03:");
  file.Write(b, kTeamBlockBytes);
  file.CloseBlock();
  WriteRosterBlock(file);
  WriteTeamFileRecord(teamFile);
  return true;
}

void Team::WriteRosterBlock(WriteBFile& file) {
  if (d_->roster) d_->roster->WriteBlock(file);
}

namespace {
// The innermost TeamFileImage alive. Each image remembers the one before it and restores it on
// destruction, so images must be destroyed in the reverse order of their creation.
TeamFileImage* heldImage = nullptr;
}  // namespace

TeamFileImage::TeamFileImage(const char* path) : path_(path ? path : ""), outer_(heldImage) { heldImage = this; }

TeamFileImage::~TeamFileImage() { heldImage = outer_; }

// The file is read on the first request and kept, so reading a whole league opens it once. Only
// the innermost image is consulted, and its path must match character for character. Null tells
// the caller to open the file itself.
const TeamFileImage* TeamFileImage::For(const char* path) {
  TeamFileImage* image = heldImage;
  if (!image || !path || image->path_ != path) return nullptr;
  if (image->state_ == 0) {
    // Set to failed before the attempt, so a file that cannot be read is not tried again through
    // this image.
    image->state_ = -1;
    if (FILE* f = platform::openFile(path, "rb")) {
      uint8_t buf[65536];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) image->bytes_.insert(image->bytes_.end(), buf, buf + n);
      if (!std::ferror(f)) image->state_ = 1;
      std::fclose(f);
    } else if (!platform::fileExists(path)) {
      // An absent file is a valid answer: the image is returned and Record then fails for each
      // team, which leads to default plans without another attempt to open it.
      image->missing_ = true;
      image->state_ = 1;
    }
    // A read error can leave part of the file behind, and those bytes are dropped.
    if (image->state_ < 0) image->bytes_.clear();
  }
  return image->state_ > 0 ? image : nullptr;
}

bool TeamFileImage::Record(long offset, uint8_t* out, size_t size) const {
  if (missing_ || offset < 0 || (size_t)offset + size > bytes_.size()) return false;
  std::memcpy(out, bytes_.data() + offset, size);
  return true;
}

void Team::ReadTeamFileRecord(const char* path) {
  uint8_t b[kTeamFileRecordBytes];
  // Records are laid out by id from 1, so team 3 starts after two records. Id 0 would give a
  // negative offset, but the test below keeps it from being used.
  const long at = (long)(d_->id - 1) * kTeamFileRecordBytes;
  bool ok = false;
  if (path && d_->id) {
    if (const TeamFileImage* image = TeamFileImage::For(path)) {
      ok = image->Record(at, b, sizeof b);
    } else {
      FILE* f = platform::openFile(path, "rb");
      ok = f && std::fseek(f, at, SEEK_SET) == 0 && std::fread(b, 1, sizeof b, f) == sizeof b;
      if (f) std::fclose(f);
    }
  }
  // The record is taken whole or not at all. A missing file, a short read or id 0 gives the team
  // the full set of defaults.
  if (!ok) {
    SetDefaultPlans();
    return;
  }
  for (int i = 0; i < 8; ++i) {
    uint8_t* area = d_->plans[i].Block();
    std::memcpy(area, b + i * kGamePlanBytes, kGamePlanBytes);
    // The path and the name inside each plan area both end in a forced zero, so later string calls
    // stay within the area.
    area[kGamePlanPathBytes - 1] = 0;
    area[kGamePlanBytes - 1] = 0;
  }
  d_->jersey = b[4184];
  d_->numberColor1 = Get32(b + 4185);
  d_->numberColor0 = Get32(b + 4189);
}

namespace {

void PackTeamFileRecord(TeamData& d, uint8_t* b) {
  for (int i = 0; i < 8; ++i) std::memcpy(b + i * kGamePlanBytes, d.plans[i].Block(), kGamePlanBytes);
  b[4184] = d.jersey;
  Put32(b + 4185, d.numberColor1);
  Put32(b + 4189, d.numberColor0);
}

}  // namespace

// No path or id 0 counts as success because there is nothing to store.
bool Team::WriteTeamFileRecord(const char* path) {
  if (!path || d_->id == 0) return true;
  // Opening for update keeps the other teams' records. Only team 1 may create the file when that
  // fails; for another id the result is false.
  FILE* f = platform::openFile(path, "r+b");
  if (!f && d_->id == 1) f = platform::openFile(path, "wb");
  if (!f) return false;
  bool ok = std::fseek(f, (long)(d_->id - 1) * kTeamFileRecordBytes, SEEK_SET) == 0;
  if (ok) {
    uint8_t b[kTeamFileRecordBytes];
    PackTeamFileRecord(*d_, b);
    ok = std::fwrite(b, 1, sizeof b, f) == sizeof b;
  }
  // fclose stands first so that the file is closed even after a failed write, and so that an error
  // while flushing is reported as well.
  return std::fclose(f) == 0 && ok;
}

void Team::WriteTeamFileRecord(std::vector<uint8_t>& teamFile) {
  if (d_->id == 0) return;
  // A record past the end leaves zeros before it, as a write there does.
  const size_t at = (size_t)(d_->id - 1) * kTeamFileRecordBytes;
  // The buffer grows but does not shrink, so teams may be written in any order without losing
  // records already there.
  if (teamFile.size() < at + kTeamFileRecordBytes) teamFile.resize(at + kTeamFileRecordBytes, 0);
  PackTeamFileRecord(*d_, teamFile.data() + at);
}

void Team::SetDefaultPlans() {
  for (int i = 0; i < 8; ++i) DefaultPlan(d_->plans[i], i);
  d_->jersey = 1;
  d_->numberColor0 = 3;
  d_->numberColor1 = 3;
}

// An existing Roster object is kept and reloaded, so pointers to it stay valid.
void Team::ReadRosterBlock(ReadBFile& league) {
  if (!d_->roster)
    d_->roster = new Roster(league, d_->id);
  else
    d_->roster->ReloadLayout(league, d_->id);
}

// ---- copying and roster sources -----------------------------------------------

void Team::CopyPlans(const Team& source) {
  d_->jersey = source.d_->jersey;
  d_->numberColor0 = source.d_->numberColor0;
  d_->numberColor1 = source.d_->numberColor1;
  for (int i = 0; i < 8; ++i) std::memcpy(d_->plans[i].Block(), source.d_->plans[i].Block(), kGamePlanBytes);
}

// Copies the roster and request pointers, not what they point to, and frees nothing held before.
// Its caller must settle ownership, as the copy constructor does with the borrowed flag.
void Team::Assign(const Team& other) {
  const TeamData& o = *other.d_;
  d_->id = o.id;
  d_->passValid = o.passValid;
  d_->savedControl = o.savedControl;
  d_->rosterSource = o.rosterSource;
  d_->roster = o.roster;
  std::memcpy(d_->block, o.block, kSize);
  std::memcpy(d_->standings, o.standings, sizeof d_->standings);
  CopyPlans(other);
}

// Everything before the city is compared byte for byte. Texts are compared up to their terminator,
// so leftover bytes behind it do not count as a change. Id, standings and roster are left out.
int16_t Team::Differs(const Team& other) const {
  const TeamData& o = *other.d_;
  if (std::memcmp(d_->block, o.block, kCity) != 0) return 1;
  struct Field {
    int at, width;
  } const texts[] = {{kCity, 17},     {kNickname, 17}, {kAbbreviation, 5}, {kInfoText, 17},
                     {kCoach, 25},    {kPassword, 9},  {kLogoArea, 17},    {kDraftProfile, 9}};
  for (auto& t : texts)
    if (std::strncmp(Text(t.at), other.Text(t.at), t.width) != 0) return 1;
  for (int i = 0; i < 8; ++i) {
    if (std::strcmp(d_->plans[i].GetName(), o.plans[i].GetName()) != 0) return 1;
    if (std::strcmp(d_->plans[i].GetPath(), o.plans[i].GetPath()) != 0) return 1;
  }
  if (d_->jersey != o.jersey || d_->numberColor1 != o.numberColor1 || d_->numberColor0 != o.numberColor0) return 1;
  return 0;
}

// Mode 0 copies settings, texts and plans, mode 2 the plans alone, and any other mode neither. All
// modes record the source team's roster as a request, and this team keeps its own id.
void Team::CopyFrom(const char* folder, const char* file, const Team& source, int mode) {
  const TeamData& o = *source.d_;
  if (mode == 0) {
    std::memcpy(d_->block + kCityNumber, o.block + kCityNumber, kRosterLocked - kCityNumber + 1);
    std::memcpy(d_->block + kColors, o.block + kColors, 33);
    if (d_->roster && o.roster)
      for (int r = 0; r < 8; ++r) d_->roster->SetTrainingRow(r, o.roster->GetTrainingRow(r));
    std::memcpy(d_->block + kDraftSettings, o.block + kDraftSettings, 12);
    for (int at : {kCity, kNickname, kAbbreviation, kInfoText, kCoach, kPassword, kDraftProfile}) {
      int width = at == kAbbreviation ? 5 : at == kCoach ? 25 : at == kPassword || at == kDraftProfile ? 9 : 17;
      std::memcpy(d_->block + at, o.block + at, width);
    }
    // Copies through the terminating zero and leaves the bytes after it as they were, which
    // matches how Differs compares this area.
    for (int i = 0; i < 17; ++i) {
      d_->block[kLogoArea + i] = o.block[kLogoArea + i];
      if (o.block[kLogoArea + i] == 0) break;
    }
  }
  if (mode == 0 || mode == 2) CopyPlans(source);
  SetRosterSource(folder, file, o.id);
}

// With a source id of 0 this just makes sure a request record exists. Its fields stay as they
// were, or zero if it is new.
void Team::SetRosterSource(const char* folder, const char* file, uint16_t sourceTeamId) {
  if (!d_->rosterSource) {
    if (!sourcePool) FatalError("Team", __LINE__, 0);
    void* p = sourcePool->Alloc();
    if (!p) FatalError("Team", __LINE__, 0);
    std::memset(p, 0, sizeof(RosterSource));
    d_->rosterSource = static_cast<RosterSource*>(p);
  }
  if (sourceTeamId != 0) {
    RosterSource& s = *d_->rosterSource;
    std::snprintf(s.path, sizeof s.path, "%s", folder ? folder : "");
    std::snprintf(s.file, sizeof s.file, "%s", file ? file : "");
    s.sourceTeamId = sourceTeamId;
  }
}

void Team::SetRosterSourceFromLeague(ReadBFile& source, const char* sourceFolder, const char* sourceFile) {
  // Reserves the request record; CopyFrom fills it in below once the other team's id is known. If
  // that team's block could not be read, its id is 0 and the request stays unfilled.
  SetRosterSource(sourceFolder, sourceFile, 0);
  char teamFile[600];
  makeFileName(teamFile, sourceFolder, sourceFile, ".lg2");
  Team* other = new Team(teamFile, source, d_->id);
  CopyFrom(sourceFolder, sourceFile, *other, 2);
  SetControl(0);
  SetRosterLocked(0);
  delete other;
}

// Carries out the stored request once and returns the next free player id, or nextId unchanged if
// there was no request.
uint16_t Team::TakeRosterFromSource(PlayerRdWr& players, uint16_t nextId, const char* leagueFolder,
                                    const char* leagueFile, int skipBooks) {
  if (!d_->rosterSource) return nextId;
  // The request is copied out before its memory goes back to the pool, because the path, file and
  // id are still needed below.
  RosterSource s = *d_->rosterSource;
  sourcePool->Free(d_->rosterSource);
  d_->rosterSource = nullptr;
  if (!d_->roster) d_->roster = new Roster();
  d_->roster->LoadFromLeague(s.path, s.file, (int16_t)s.sourceTeamId, d_->id);
  // Players arrive with the ids of the other league, so they are renumbered from nextId to fit
  // this one.
  uint16_t next = d_->roster->RenumberPlayers(players, nextId);
  if (!skipBooks) {
    CopyRecordBooks(leagueFolder, leagueFile, s.path, s.file, s.sourceTeamId, 'F');
    CopyRecordBooks(leagueFolder, leagueFile, s.path, s.file, s.sourceTeamId, 'M');
  }
  return next;
}

void Team::CopyRecordBooks(const char* destFolder, const char* destFile, const char* sourceFolder,
                           const char* sourceFile, uint16_t sourceId, char letter) {
  std::string from = BookPath(sourceFolder, sourceFile, letter, sourceId);
  std::string to = BookPath(destFolder, destFile, letter, d_->id);
  FILE* in = my_fopen(from.c_str(), "rb");
  if (!in) return;  // no record book to copy
  // The copy goes to a temporary .xxx file first, so a failed copy leaves the existing book
  // untouched.
  std::string tmp = to.substr(0, to.size() - 4) + ".xxx";
  FILE* out = my_fopen(tmp.c_str(), "wb");
  if (out) {
    int16_t ok = copyFile(out, in);
    // Closed before the file is replaced or removed, so that buffered bytes are written out first.
    my_fclose(out);
    if (ok)
      updateFile(tmp.c_str(), to.c_str());
    else
      platform::removeFile(tmp.c_str());
  }
  my_fclose(in);
}

// The folder must match exactly, while the file is compared by base name: A.LG1 and A.LG2 in one
// folder count as the same league.
int16_t Team::RosterSourceIs(const char* folder, const char* file) const {
  const RosterSource* s = d_->rosterSource;
  if (!s || !folder || !file) return 0;
  if (std::strcmp(s->path, folder) != 0) return 0;
  return BaseName(s->file) == BaseName(file) ? 1 : 0;
}

// ---- accessors ----------------------------------------------------------------

void Team::SetText(int at, int width, const char* s) {
  // Clearing the full width removes the tail of a longer old text, and copying at most width - 1
  // characters keeps the last byte zero. A 9-byte field thus holds eight characters.
  std::memset(d_->block + at, 0, width);
  if (s) std::strncpy(reinterpret_cast<char*>(d_->block + at), s, width - 1);
}

void Team::GetDraftProfile(char out[9]) const {
  std::memcpy(out, d_->block + kDraftProfile, 9);
  out[8] = 0;
}

void Team::GetColor(int n, uint8_t out[3]) const {
  // Eleven colours, 0 to 10. For a number outside that range the output is left untouched, so the
  // caller should set it beforehand.
  if (n < 0 || n > 10) return;
  std::memcpy(out, d_->block + kColors + 3 * n, 3);
}

void Team::SetColor(int n, const uint8_t in[3]) {
  if (n < 0 || n > 10) return;
  std::memcpy(d_->block + kColors + 3 * n, in, 3);
}

void Team::GetDraftSettings(uint8_t a[3], uint8_t b[3], uint8_t c[3], uint8_t d[3]) const {
  // The stored order is b, a, d, c, not the parameter order. SetDraftSettings must use the same
  // order.
  const uint8_t* s = d_->block + kDraftSettings;
  std::memcpy(b, s, 3);
  std::memcpy(a, s + 3, 3);
  std::memcpy(d, s + 6, 3);
  std::memcpy(c, s + 9, 3);
}

void Team::SetDraftSettings(const uint8_t a[3], const uint8_t b[3], const uint8_t c[3], const uint8_t d[3]) {
  uint8_t* s = d_->block + kDraftSettings;
  std::memcpy(s, b, 3);
  std::memcpy(s + 3, a, 3);
  std::memcpy(s + 6, d, 3);
  std::memcpy(s + 9, c, 3);
}

// A win counts 4 and a tie 1, times 100, divided by the games played. Ten wins, five losses and a
// tie give 4100/16 = 256, and all wins give 400. Without games the result is 1, just above a team
// that lost them all.
int32_t Team::GetWinPercentage() const {
  int32_t w = d_->standings[kWins], l = d_->standings[kLosses], t = d_->standings[kTies];
  if (w + l + t == 0) return 1;
  return (4 * w + t) * 100 / (w + l + t);
}

Roster* Team::LoadRosterPlayers(PlayerRdWr* file) {
  if (!d_->roster) return nullptr;
  return d_->roster->LoadPlayers(file) ? d_->roster : nullptr;
}

uint16_t Team::BuildRosterFromPositionLists(GenList<RosPlayer>* lists[15], uint16_t firstId) {
  // Without a roster this returns 0, whereas BuildRosterFromList returns firstId, so callers
  // cannot treat the two results alike.
  if (!d_->roster) return 0;
  return d_->roster->BuildFromPositionLists(lists, firstId, d_->id);
}

// A locked roster is left alone. Kind 0 rearranges, kind 1 resets training and reports 1 even
// without a roster, and other kinds do nothing.
int32_t Team::UpdateRoster(int kind, int mode) {
  if (GetRosterLocked()) return 0;
  if (kind == 0) return d_->roster ? d_->roster->Rearrange(mode) : 0;
  if (kind == 1) {
    if (d_->roster) d_->roster->SetDefaultTraining();
    return 1;
  }
  return 0;
}

// The lock does not refuse the call here but is passed on as a 0 flag, as in ProposeTrade.
RosPlayer* Team::PlacePlayer(RosPlayer* player, RosPlayer* replace) {
  return d_->roster ? d_->roster->PlacePlayer(player, replace, GetRosterLocked() ? 0 : 1) : nullptr;
}

int32_t Team::PickFromPool(GenList<RosPlayer>* lists[9], int mode) {
  // Mode 4 is the one mode that goes ahead on a locked roster.
  if (!d_->roster || (GetRosterLocked() && mode != 4)) return -1;
  return d_->roster->FillFromPool(lists, mode);
}

int32_t Team::ChooseDraftSection(GenList<RosPlayer>* lists[9], int kind) {
  if (!d_->roster || GetRosterLocked()) return -1;
  // The slot to give up is the one this choice finds, never one a
  // choice before it left behind.
  d_->roster->ClearCachedSlot();
  const int32_t section = d_->roster->FillFromPool(lists, kind == 0 ? 0 : 1);
  // Only 0 to 8 are usable as an index into the nine lists, so anything else becomes -1.
  return section >= 0 && section < 9 ? section : -1;
}

int32_t Team::JudgeTrade(RosPlayer* const incoming[3], RosPlayer* const outgoing[3]) {
  if (!d_->roster || GetRosterLocked()) return 0;
  return d_->roster->EvaluateTrade(incoming, outgoing);
}

int16_t Team::FindTradeTarget(RosPlayer** out, const int32_t sections[3], RosPlayer* const wanted[3]) {
  // The lock is not consulted here, unlike in JudgeTrade.
  return d_->roster ? d_->roster->FindTradeTarget(out, sections, wanted) : 0;
}

int16_t Team::ProposeTrade(TradeOfferList* offers, const int32_t* sections, RosPlayer* const wanted[3]) {
  return d_->roster ? d_->roster->ProposeTrades(offers, sections, wanted, GetRosterLocked() ? 0 : 1) : 0;
}

uint16_t Team::BuildRosterFromList(GenList<RosPlayer>* list, uint16_t firstId) {
  if (!d_->roster) return firstId;
  return d_->roster->BuildFromList(list, firstId, d_->id);
}

// Moves the list's own cursor, so it must not be called in the middle of another walk over the
// same list. On success the cursor rests on the team found.
Team* FindTeamById(GenList<Team>* list, uint16_t id) {
  if (!list || list->start() != kListOk) return nullptr;
  do
    if (list->get()->GetTag() == id) return list->get();
  while (list->fwd() == kListOk);
  return nullptr;
}
