/*
 * Keeps three kinds of league side files: the draft order, the history of champions and the draft
 * profiles. DraftOrder is a list of picks with a current pick and a round, built from a schedule
 * or by shuffling, stepped with NextPick and stored whole. ChampionHistory turns the champions
 * file into lines of text and adds one entry a season. DraftProfile holds three choices for each
 * round and a count of complete rounds. Writes go to a temporary file that then replaces the real
 * one, so a failed write leaves the old file in place.
 */
#include "draft_order.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <unistd.h>

#include "io/blockfile.h"
#include "io/files.h"
#include "io/mono.h"
#include "paths.h"
#include "random.h"
#include "roster.h"
#include "schedule.h"
#include "team.h"

namespace {

const char kDraftTag[] = "DOD:";
const char kChampionTag[] = "LGC:";
const char kProfileTag[] = "DP0:";
constexpr int kChampionEntry = 36;
constexpr int kChampionName = 17;
// Three bytes for each round, then one for the count of complete rounds.
constexpr int kProfileBytes = kDraftRounds * 3 + 1;

// The list holds pointers, so a pick is carried as a number in one. The bit at 0x10000 keeps a
// pick of value 0 from being a null item; FromItem masks it off again, so 0x0105 travels as
// 0x10105.
void* AsItem(uint16_t value) { return reinterpret_cast<void*>((uintptr_t)value | 0x10000u); }
uint16_t FromItem(void* item) { return (uint16_t)(reinterpret_cast<uintptr_t>(item) & 0xFFFF); }

// Writes a whole block file to a temporary name and puts it in place.
template <class Body>
bool WriteReplacing(const char* path, Body body) {
  const std::string temp = std::string(path) + ".tmp";
  bool ok;
  {
    // The inner block ends the writer's life before the file is moved into place.
    WriteBFile out;
    if (!out.Open(temp.c_str())) return false;
    ok = body(out);
    // Close stands before ok so that it runs even when the body has failed, and its own failure
    // counts too.
    ok = out.Close() != 0 && ok;
  }
  if (ok) ok = updateFile(temp.c_str(), path) != 0;
  if (!ok) std::remove(temp.c_str());
  return ok;
}

}  // namespace

// ---- draft order --------------------------------------------------------------------

DraftOrder::DraftOrder() : zDList(kMaxDraftPicks, 0) {}

DraftOrder::DraftOrder(const char* folder, const char* leagueName) : zDList(kMaxDraftPicks, 0) {
  Load(folder, leagueName);
}

DraftOrder::~DraftOrder() { cleanup(); }

void DraftOrder::Clear() {
  cleanup();
  current_ = 0;
  round_ = 1;
}

// A pick has the team id in its low byte and a to-be-made mark in its high byte: team 5 still to
// pick is 0x0105. A full list ignores the call.
void DraftOrder::AddPick(uint8_t teamId, int toBeMade) {
  if (size() >= kMaxDraftPicks) return;
  end();
  linkin(AsItem((uint16_t)(teamId | (toBeMade ? 0x100 : 0))));
}

// Indexes start at 0 here and at 1 in the list, hence the + 1. The call moves the list's position,
// and an index out of range gives 0.
uint16_t DraftOrder::GetPick(int index) {
  if (index < 0 || index >= size() || setpos((int16_t)(index + 1)) != kListOk) return 0;
  return FromItem(get());
}

void DraftOrder::SetPick(int index, uint16_t value) {
  if (index < 0 || index >= size() || setpos((int16_t)(index + 1)) != kListOk) return;
  update(AsItem(value));
}

void DraftOrder::SwapPicks(int a, int b) {
  if (a < 0 || b < 0 || a >= size() || b >= size() || a == b) return;
  // The first pick is saved before it is overwritten. Team and mark move together.
  const uint16_t at = GetPick(a);
  SetPick(a, GetPick(b));
  SetPick(b, at);
}

// With a schedule the teams come from its ranking; without one, the numbers 1 to n are shuffled.
// Both ways the list is then entered from its end.
void DraftOrder::Build(GenList<Team>* teams, Schedule* schedule) {
  Clear();
  uint8_t ids[kMaxDraftPicks];
  int n = 0;
  if (schedule) {
    n = schedule->GetDraftOrderTeams(ids, teams);
  } else {
    n = teams ? teams->size() : 0;
    if (n > kMaxDraftPicks) n = kMaxDraftPicks;
    for (int i = 0; i < n; ++i) ids[i] = (uint8_t)(i + 1);
    if (n > 0) {
      const int passes = RandomRange(20, 40);
      for (int p = 0; p < passes; ++p)
        for (int i = 0; i < n; ++i) {
          // Both ends of the range count, so n - 1 keeps j inside ids.
          const int j = RandomRange(0, n - 1);
          uint8_t t = ids[i];
          ids[i] = ids[j];
          ids[j] = t;
        }
    }
  }
  // The last of the list picks first.
  for (int i = n - 1; i >= 0; --i) AddPick(ids[i], 1);
  current_ = 0;
  round_ = 1;
}

// Marks the picks as still to be made but keeps the teams in their order.
void DraftOrder::Reset() {
  for (int i = 0; i < size(); ++i) SetPick(i, (uint16_t)(GetPick(i) | 0x100));
  current_ = 0;
  round_ = 1;
}

// Kind 0 gives the index of the current pick, 1 its team id, 2 the round and 5 how many picks are
// still to be made; other kinds give 0.
int32_t DraftOrder::GetInfo(int kind) {
  switch (kind) {
    case 0: return current_;
    case 1: return GetPick(current_) & 0xFF;
    case 2: return round_;
    case 5: {
      int32_t n = 0;
      for (int i = 0; i < size(); ++i)
        if (GetPick(i) >> 8) ++n;
      return n;
    }
  }
  return 0;
}

// Picks are counted from 1 here, unlike the index in GetPick. A nonzero result means the pick is
// still to be made.
int32_t DraftOrder::GetPickInfo(int kind, int pick) {
  if (kind != 4 || pick < 1 || pick > size()) return 0;
  return GetPick(pick - 1) >> 8;
}

void DraftOrder::SetInfo(int kind, int32_t value) {
  if (kind == 2) round_ = (int8_t)value;
  // Replaces the high byte of the current pick and keeps the team: value 0 turns 0x0105 into
  // 0x0005, a pick already made.
  if (kind == 4 && current_ < size()) SetPick(current_, (uint16_t)((GetPick(current_) & 0xFF) | ((value & 0xFF) << 8)));
}

// Looks for the next pick still to be made, starting after the current one and raising the round
// when it passes the end. With 3 picks and current 2, the search goes on at 0 in the next round.
// The last step comes back to the current pick itself. When nothing is left, the round becomes -1
// and current_ stays.
int32_t DraftOrder::NextPick() {
  const int n = size();
  int at = current_;
  for (int step = 0; step < n; ++step) {
    if (++at >= n) {
      at = 0;
      ++round_;
    }
    if (GetPick(at) >> 8) {
      current_ = (uint8_t)at;
      return round_;
    }
  }
  round_ = -1;
  return -1;
}

void DraftOrder::Save(const char* folder, const char* leagueName) {
  char path[600];
  makeFileName(path, folder, leagueName, ".dft");
  WriteReplacing(path, [&](WriteBFile& out) {
    if (!out.OpenBlock(kDraftTag)) return false;
    // One byte each for the count, the current pick and the round, then two bytes a pick with the
    // team id first.
    uint8_t bytes[3 + 2 * kMaxDraftPicks];
    const int n = size();
    bytes[0] = (uint8_t)n;
    bytes[1] = current_;
    bytes[2] = (uint8_t)round_;
    for (int i = 0; i < n; ++i) {
      const uint16_t v = GetPick(i);
      bytes[3 + 2 * i] = (uint8_t)(v & 0xFF);
      bytes[4 + 2 * i] = (uint8_t)(v >> 8);
    }
    bool ok = out.Write(bytes, 3 + 2 * n) != 0;
    return out.CloseBlock() && ok;
  });
}

// The order is emptied first, so a refused file leaves it empty with the reason in refusal_. A
// file that does not exist is no refusal: the order is empty and the reason too.
void DraftOrder::Load(const char* folder, const char* leagueName) {
  Clear();
  refusal_ = "";
  char path[600];
  makeFileName(path, folder, leagueName, ".dft");
  ReadBFile file;
  if (!file.Open(path)) {
    if (platform::fileExists(path)) refusal_ = "the file is there but cannot be opened";
    return;
  }
  // A file that is there is always written whole: one without its whole
  // block is damaged, and the order stays empty.
  if (file.Find(kDraftTag, 1) < 0) {
    refusal_ = "the file holds no whole \"DOD:\" block";
    return;
  }
  const int32_t size = file.Size();
  // Room for 255 picks, the largest count one byte can state, so the size can be checked before
  // the count is known.
  uint8_t bytes[3 + 2 * 255];
  if (size < 3 || size > (int32_t)sizeof bytes || !file.Read(bytes, size)) {
    refusal_ = "the \"DOD:\" block is not the size of a draft order";
    return;
  }
  const int n = bytes[0];
  // A count the block does not hold, or more picks than a round has, is a
  // damaged file: the order stays empty.
  if (n > kMaxDraftPicks || size < 3 + 2 * n) {
    refusal_ = "the count of picks does not fit the \"DOD:\" block or a round";
    return;
  }
  for (int i = 0; i < n; ++i) {
    end();
    linkin(AsItem((uint16_t)(bytes[3 + 2 * i] | bytes[4 + 2 * i] << 8)));
  }
  // A current pick outside the list falls back to the first one.
  current_ = bytes[1] < n ? bytes[1] : 0;
  round_ = (int8_t)bytes[2];
  setpos((int16_t)(current_ + 1));
}

// ---- champions ------------------------------------------------------------------------

namespace {

// Bytes of the leading run of whole blocks in a champions file, and the file's
// size: a season cut short while it was added leaves a tail behind the run.
long WholeChampionBlocks(const char* path, long* fileSize) {
  *fileSize = 0;
  FILE* f = my_fopen(path, "rb");
  if (!f) return 0;
  long whole = 0;
  if (my_fseek(f, 0, SEEK_END) == 0) *fileSize = std::ftell(f);
  // A block needs its 8-byte head and its stated size within the file. For blocks of 44 bytes in a
  // file of 100, two fit and end at 88; the third states 36 bytes where 4 are left, so the result
  // is 88.
  while (*fileSize - whole >= 8 && my_fseek(f, whole, SEEK_SET) == 0) {
    uint8_t h[8];
    if (std::fread(h, 1, 8, f) != 8) break;
    const uint32_t size = (uint32_t)(h[4] | h[5] << 8 | h[6] << 16 | (h[7] & 0x7f) << 24);
    if (size > (uint32_t)(*fileSize - whole - 8)) break;
    whole += 8 + (long)size;
  }
  my_fclose(f);
  return whole;
}

}  // namespace

// The caller owns the returned list, which is empty when the file cannot be opened. Entries carry
// no year: the first gets firstYear, and each later one the year after.
ChampionList* ChampionHistory::Load(const char* folder, const char* leagueName, int32_t firstYear) {
  ChampionList* list = new ChampionList;
  char path[600];
  makeFileName(path, folder, leagueName, ".lgc");
  long fileSize = 0;
  if (WholeChampionBlocks(path, &fileSize) < fileSize)
    mono.printf("%s: the file is cut short; the champions before the cut are shown\n", path);
  ReadBFile file;
  if (!file.Open(path)) return list;
  for (int k = 0;; ++k) {
    if (file.Find(kChampionTag, k + 1) < 0) break;
    const int32_t size = file.Size();
    uint8_t entry[kChampionEntry] = {};
    // An entry shorter or longer than 36 bytes is still read as far as it fits, and then shows the
    // champion's name alone.
    const int32_t take = size < kChampionEntry ? size : kChampionEntry;
    if (take > 0 && !file.Read(entry, take)) break;
    char champion[kChampionName + 1] = {}, runnerUp[kChampionName + 1] = {};
    std::memcpy(champion, entry, kChampionName);
    char line[128];
    if (size == kChampionEntry) {
      std::memcpy(runnerUp, entry + 18, kChampionName);
      std::snprintf(line, sizeof line, "%d - %s %u, %s %u", firstYear + k, champion, (unsigned)entry[17], runnerUp,
                    (unsigned)entry[35]);
    } else {
      std::snprintf(line, sizeof line, "%d - %s", firstYear + k, champion);
    }
    if (!list->AddLine(line)) break;
  }
  return list;
}

// Gives an empty string for a whole file and for a missing one, where both sizes are 0.
std::string ChampionHistory::Damage(const char* folder, const char* leagueName) {
  char path[600];
  makeFileName(path, folder, leagueName, ".lgc");
  long fileSize = 0;
  const long whole = WholeChampionBlocks(path, &fileSize);
  if (whole == fileSize) return "";
  char why[120];
  std::snprintf(why, sizeof why, "the file is cut within an entry at byte %ld of %ld", whole, fileSize);
  return why;
}

// Refuses to add to a file that is already cut, and otherwise changes the real file just by
// replacing it once the copy is complete. On false the champions file is as it was.
bool ChampionHistory::Append(const char* folder, const char* leagueName, const char* champion,
                             uint8_t championPoints, const char* runnerUp, uint8_t runnerUpPoints) {
  char path[600], temp[620];
  makeFileName(path, folder, leagueName, ".lgc");
  std::snprintf(temp, sizeof temp, "%s.tmp", path);
  // The entry is added to a copy that then takes the file's place: a write
  // cut short never leaves half an entry after the champions before it, so
  // a cut entry is damage, and the file is not rewritten without it.
  platform::removeFile(temp);
  long fileSize = 0;
  const long whole = WholeChampionBlocks(path, &fileSize);
  if (whole < fileSize) {
    mono.printf("%s: %s; the file is kept as it was and the champion is not added\n", path,
                Damage(folder, leagueName).c_str());
    return false;
  }
  FILE* f = nullptr;
  if (!DOSFILE::exists(path))
    f = my_fopen(temp, "wb");
  else if (copyFile(temp, path))
    f = my_fopen(temp, "r+b");
  // The file is known to be whole here, so this is the end of the copy, or 0 in a new file.
  bool ok = f && my_fseek(f, whole, SEEK_SET) == 0;
  if (ok) {
    // The head is the tag and the length 36, low byte first. The entry holds a 17-byte name and a
    // points byte, twice over.
    uint8_t bytes[8 + kChampionEntry] = {'L', 'G', 'C', ':', kChampionEntry, 0, 0, 0};
    // At most 16 characters are copied; the zeros set above end the name.
    if (champion) std::strncpy(reinterpret_cast<char*>(bytes + 8), champion, kChampionName - 1);
    bytes[8 + 17] = championPoints;
    if (runnerUp) std::strncpy(reinterpret_cast<char*>(bytes + 8 + 18), runnerUp, kChampionName - 1);
    bytes[8 + 35] = runnerUpPoints;
    ok = my_fwrite(bytes, 1, sizeof bytes, f) == sizeof bytes;
  }
  // Buffered bytes may reach the disk as late as the close, so its failure counts as a failed
  // write.
  if (f) ok = my_fclose(f) == 0 && ok;
  if (!ok || !updateFile(temp, path)) {
    platform::removeFile(temp);
    mono.printf("%s: the champion could not be added; the file is kept as it was\n", path);
    return false;
  }
  return true;
}

void ChampionHistory::Copy(char* nameBuffer, const char* sourceFolder, const char* sourceName,
                           const char* targetFolder, const char* targetName) {
  char source[600], target[600], temp[620];
  makeFileName(source, sourceFolder, sourceName, ".lgc");
  makeFileName(target, targetFolder, targetName, ".lgc");
  // The caller gets the target path even when there is no source to copy, and the buffer must have
  // room for all of it.
  if (nameBuffer) std::strcpy(nameBuffer, target);
  if (!DOSFILE::exists(source)) return;
  std::snprintf(temp, sizeof temp, "%s.tmp", target);
  if (copyFile(temp, source)) {
    if (!updateFile(temp, target)) std::remove(temp);
  } else {
    std::remove(temp);
  }
}

// ---- draft profiles -------------------------------------------------------------------

void DraftProfile::Clear() {
  for (auto& r : rounds_) {
    r[0] = kAnyPosition;
    r[1] = r[2] = kNoCriterion;
  }
  count_ = 0;
}

// A round counts as complete once its position and both criteria are chosen.
bool DraftProfile::IsComplete(const int32_t* r) { return r[0] != kAnyPosition && r[1] != kNoCriterion && r[2] != kNoCriterion; }

bool DraftProfile::IsSame(const DraftProfile& other) const {
  return count_ == other.count_ && std::memcmp(rounds_, other.rounds_, sizeof rounds_) == 0;
}

bool DraftProfile::GetRound(int n, int32_t* out) const {
  if (n < 0 || n >= kDraftRounds || !out) return false;
  for (int i = 0; i < 3; ++i) out[i] = rounds_[n][i];
  return true;
}

namespace {
// Accepts positions 0 to 14 and criteria 0 to 7, or the value that stands for no choice.
bool ValidRound(const int32_t* v) {
  auto criterion = [](int32_t c) { return (c >= 0 && c <= 7) || c == kNoCriterion; };
  return (v[0] == kAnyPosition || (v[0] >= 0 && v[0] <= 14)) && criterion(v[1]) && criterion(v[2]);
}
}  // namespace

// Refuses bad values before it changes anything. count_ moves by one just when the round turns
// complete or stops being so, which keeps it equal to the number of complete rounds.
bool DraftProfile::SetRound(int n, const int32_t* values) {
  if (n < 0 || n >= kDraftRounds || !values || !ValidRound(values)) return false;
  const bool was = IsComplete(rounds_[n]);
  for (int i = 0; i < 3; ++i) rounds_[n][i] = values[i];
  const bool now = IsComplete(rounds_[n]);
  if (was && !now) --count_;
  if (!was && now) ++count_;
  return true;
}

// Loads a whole profile or none: whatever the failure, the profile is cleared, including rounds
// already taken over.
bool DraftProfile::Load(const char* folder, const char* name) {
  char path[600];
  makeFileName(path, folder, name, ".DP");
  ReadBFile file;
  uint8_t bytes[kProfileBytes];
  if (!file.Open(path) || file.Find(kProfileTag, 1) < 0 || file.Size() < kProfileBytes ||
      !file.Read(bytes, kProfileBytes)) {
    Clear();
    return false;
  }
  int complete = 0;
  for (int r = 0; r < kDraftRounds; ++r) {
    int32_t v[3];
    // Read as signed bytes, to match the cast with which Save writes them.
    for (int i = 0; i < 3; ++i) v[i] = (int8_t)bytes[3 * r + i];
    // A value no round can hold marks a damaged file.
    if (!ValidRound(v)) {
      Clear();
      return false;
    }
    for (int i = 0; i < 3; ++i) rounds_[r][i] = v[i];
    if (IsComplete(v)) ++complete;
  }
  // The count is of the complete rounds; one that disagrees is damage too.
  if (bytes[kProfileBytes - 1] != complete) {
    Clear();
    return false;
  }
  count_ = (uint8_t)complete;
  return true;
}

bool DraftProfile::Save(const char* folder, const char* name) const {
  char path[600];
  makeFileName(path, folder, name, ".DP");
  return WriteReplacing(path, [&](WriteBFile& out) {
    if (!out.OpenBlock(kProfileTag)) return false;
    uint8_t bytes[kProfileBytes];
    for (int r = 0; r < kDraftRounds; ++r)
      for (int i = 0; i < 3; ++i) bytes[3 * r + i] = (uint8_t)(int8_t)rounds_[r][i];
    bytes[kProfileBytes - 1] = count_;
    bool ok = out.Write(bytes, kProfileBytes) != 0;
    return out.CloseBlock() && ok;
  });
}

// Starts from the places in nine sections, 34 in total, and takes one off for each complete round
// that drafts for that section, down to 0. Round n is left out, so its own choice does not use up
// a place.
void DraftProfile::GetOpenPositions(int n, int32_t* out) const {
  static const int32_t kSizes[9] = {2, 3, 5, 6, 4, 5, 7, 1, 1};
  if (!out) return;
  for (int s = 0; s < 9; ++s) out[s] = kSizes[s];
  for (int r = 0; r < kDraftRounds; ++r) {
    if (r == n || !IsComplete(rounds_[r])) continue;
    const int s = SectionForPosition(rounds_[r][0]);
    if (s >= 0 && s < 9 && out[s] > 0) --out[s];
  }
}

// The target needs room for three values a round, laid out round after round.
void DraftProfile::CopyRounds(int32_t* target) const {
  if (!target) return;
  for (int r = 0; r < kDraftRounds; ++r)
    for (int i = 0; i < 3; ++i) target[3 * r + i] = rounds_[r][i];
}

void DraftProfile::CopyRounds(DraftProfile& target) const { std::memcpy(target.rounds_, rounds_, sizeof rounds_); }

// Matches the word in upper or lower case followed by a digit, whatever comes after it, so
// "default3x" is reserved as well. The eighth character is read after the first seven have
// matched, so a shorter name is not read past its end.
bool IsReservedDraftProfileName(const char* name) {
  return name && ::strncasecmp(name, "DEFAULT", 7) == 0 && name[7] >= '0' && name[7] <= '9';
}

// Writes DEFAULT0 to DEFAULT9, which IsReservedDraftProfileName accepts. The buffer needs 9 bytes
// with the terminator.
void PickDefaultDraftProfileName(char* out) {
  if (!out) return;
  std::memcpy(out, "DEFAULT", 7);
  out[7] = (char)('0' + RandomAbs() % 10);
  out[8] = 0;
}
