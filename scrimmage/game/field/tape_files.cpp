/*
 * Turns the replay ring into tape files and back, and packs the game folder's tapes into one
 * archive. Saving goes from SaveTape through TapeBytes to writeThroughTemp. Loading reads the
 * whole file and lets TapeFault check it before the ring, the texts and the field's look are
 * changed. A negative tape number is a clip, a positive one a saved tape, and 0 means none.
 * SetGameTapeArchive must be called before ArchiveGameTapes or RestoreGameTapes can reach an
 * archive, and SelectTapeFolder before NextTape has anything to give.
 */
#include "scrimmage/game/field/tape_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "paths.h"
#include "scrimmage/base/field/field_palette.h"
#include "scrimmage/game/field/render_hook.h"
#include "scrimmage/game/field/replay_ring.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/game_in.h"
#include "scrimmage/sim/play_setup.h"
#include "vm/screen.h"
#include "vm/vm.h"
#include "vosk/io/bytes.h"

namespace fs = std::filesystem;

namespace {

int16_t g_clipTable[kClipTableEntries];
// Static storage starts the table at 0, which the clip policies do not read as free, so ClipTable
// fills it with -1 once before handing it out.
bool g_clipTableSet = false;
std::vector<int16_t> g_listing;
size_t g_listed = 0;
std::string g_archive;
int16_t g_firstRestored = 0;
// A tape of the game folder was written or deleted since the archive was.
bool g_gameFolderChanged = false;

constexpr int kMaxClipNumber = 400;
constexpr int kCameraFocalAt = 1;  // within a frame
constexpr size_t kMaxTapeBytes =
    kTapeFixedBytes + 2 * sim::kSummaryTextBytes + (size_t)kReplayCapacity * kReplayFrameBytes;

// Low byte first, to match GetLe16. Negative numbers go out as two's complement, -2 as FE FF, and
// the readers cast back to int16_t.
void put16(std::vector<uint8_t>& out, int v) {
  out.push_back((uint8_t)v);
  out.push_back((uint8_t)(v >> 8));
}

const char* folderWord(int folder) { return folder == kTapeFolderGame ? "game" : "user"; }

bool readWhole(const std::string& path, std::vector<uint8_t>* out, size_t limit) {
  FILE* f = platform::openFile(path.c_str(), "rb");
  if (!f) return false;
  out->clear();
  uint8_t buffer[4096];
  size_t n;
  bool fits = true;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    if (out->size() + n > limit) {
      fits = false;
      break;
    }
    out->insert(out->end(), buffer, buffer + n);
  }
  // fread gives 0 at the end of the file and on an error alike, so the stream is asked before it
  // is closed.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  return fits && !failed;
}

// 0 written, 2 cannot be created, 3 short.
int writeThroughTemp(const std::string& path, const std::vector<uint8_t>& bytes) {
  // The bytes go to a neighbour file first, so an existing tape or archive is replaced only once
  // the new one is complete.
  const std::string temp = path + ".tmp";
  FILE* f = platform::openFile(temp.c_str(), "wb");
  if (!f) return kTapeNoDirectory;
  const bool whole = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose writes out what is still buffered, so a full disk may show only here. A failed rename
  // is reported as disk space too.
  const bool closed = std::fclose(f) == 0;
  if (!whole || !closed || platform::renameFile(temp.c_str(), path.c_str()) != 0) {
    platform::removeFile(temp.c_str());
    return kTapeDiskSpace;
  }
  return kTapeSaved;
}

std::string folderPath(int folder) { return std::string("tapes\\") + folderWord(folder); }

// The play's summary text up to its first sentence end (within the first
// 80 characters), else its first 78.
void clipTitle(char title[kTapeTitleBytes]) {
  std::memset(title, 0, kTapeTitleBytes);
  const sim::GameDriver* g = ReplayGame();
  if (!g) return;
  const char* text = g->summary.text;
  const size_t n = strnlen(text, sim::kSummaryTextBytes);
  // Byte 5 ends a sentence in the summary text. A mark at index 79 still counts and gives a
  // 79-character title; a first mark at index 90 is not seen, and the title is cut at 78.
  const void* five = std::memchr(text, 5, std::min<size_t>(n, kTapeTitleBytes));
  const size_t cut = five ? (size_t)((const char*)five - text) : std::min<size_t>(n, 78);
  std::memcpy(title, text, std::min<size_t>(cut, kTapeTitleBytes - 1));
}

// Counts the closing zero, so an empty text is 1 and the longest is kSummaryTextBytes, the most
// TapeFault lets through.
size_t textLength(const char* text) { return strnlen(text, sim::kSummaryTextBytes - 1) + 1; }

}  // namespace

const char* TapeResultText(int code) {
  switch (code) {
    case kTapeSaved: return "Tape Saved";
    case kTapeBad: return "Error - Bad Tape";
    case kTapeNoDirectory: return "Error - No Tape Directory";
    case kTapeDiskSpace: return "Error - Disk Space";
    default: return "";
  }
}

std::string TapeFileName(int16_t number, int folder) {
  if (number == 0 || number > kLastTapeNumber || number < -kLastTapeNumber) return std::string();
  char name[40];
  std::snprintf(name, sizeof name, "tapes\\%s\\%c%04d.vcr", folderWord(folder), number < 0 ? 'c' : 'h',
                number < 0 ? -number : number);
  return name;
}

int16_t TapeNumberOfName(const char* name) {
  if (!name) return 0;
  const char* dot = std::strrchr(name, '.');
  // A letter and four digits must stand before the last dot; h7.vcr has its dot at index 2 and is
  // refused. A folder path in front is ignored, and the extension is left to the callers to check.
  if (!dot || dot - name < 5) return 0;
  const char* digits = dot - 4;
  int n = 0;
  for (int i = 0; i < 4; ++i) {
    if (!std::isdigit((unsigned char)digits[i])) return 0;
    n = n * 10 + (digits[i] - '0');
  }
  const char letter = (char)std::tolower((unsigned char)digits[-1]);
  if (letter == 'c') return (int16_t)-n;
  if (letter == 'h') return (int16_t)n;
  return 0;
}

void MakeTapeFolders() {
  std::error_code ec;
  fs::create_directories(platform::hostPath("tapes\\game"), ec);
  fs::create_directories(platform::hostPath("tapes\\user"), ec);
}

std::vector<uint8_t> TapeBytes(int16_t number, const char* title) {
  ReplayRing& r = TheReplayRing();
  std::vector<uint8_t> out;
  if (!r.stream.base() || r.frames <= 0) return out;
  put16(out, kTapeVersion);
  char head[kTapeTitleBytes] = {};
  if (title)
    std::strncpy(head, title, kTapeTitleBytes - 1);
  else if (number < 0)
    clipTitle(head);
  out.insert(out.end(), head, head + kTapeTitleBytes);
  // Written into the ring's own header and not just the copy, so the call changes the ring.
  r.header[clip::kStadium] = r.stadiumKind;
  r.header[clip::kSurface] = r.surface;
  out.insert(out.end(), r.header, r.header + kClipHeaderBytes);
  static const char kEmpty[1] = {0};
  const sim::GameDriver* g = ReplayGame();
  // situation goes first and text second; LoadTapeBytes reads them back in that order. Without a
  // bound game each is a length of 1 and a zero byte.
  for (const char* text : {g ? g->summary.situation : kEmpty, g ? g->summary.text : kEmpty}) {
    const size_t n = textLength(text);
    put16(out, (int)n);
    out.insert(out.end(), text, text + n - 1);
    out.push_back(0);
  }
  put16(out, r.frames);
  // Frames go out oldest first, not in slot order. After 230 recorded frames in a ring of 200 the
  // file starts with the 31st, and a loaded tape can start at slot 0.
  for (int i = 0; i < r.frames; ++i) {
    const uint8_t* frame = r.stream.base() + RingSlot(i) * kReplayFrameBytes;
    out.insert(out.end(), frame, frame + kReplayFrameBytes);
  }
  return out;
}

int SaveTape(int16_t number, int folder, const char* title) {
  const std::string path = TapeFileName(number, folder);
  if (path.empty()) return kTapeBad;
  const std::vector<uint8_t> bytes = TapeBytes(number, title);
  if (bytes.empty()) return kTapeBad;
  const int code = writeThroughTemp(path, bytes);
  if (code == kTapeSaved && folder == kTapeFolderGame) g_gameFolderChanged = true;
  return code;
}

// Works front to back and checks the size before reading each part, so the bytes may be cut
// anywhere. LoadTapeBytes copies without further checks, so a new field it uses needs its range
// tested here.
const char* TapeFault(const uint8_t* data, size_t size) {
  if (size < 2 || (int16_t)GetLe16(data) != kTapeVersion) return "not a tape of this version";
  size_t at = 2 + kTapeTitleBytes;
  if (size < at + kClipHeaderBytes) return "cut in its header";
  const uint8_t* h = data + at;
  if (h[clip::kOffence] > 1 || h[clip::kDefence] > 1 || h[clip::kOffence] == h[clip::kDefence])
    return "its sides are out of range";
  if (h[clip::kDown] > 3 || h[clip::kOnField] > 1 || h[clip::kOnField + 1] > 1) return "its situation is out of range";
  if (h[clip::kStadium] < 1 || h[clip::kStadium] > 2 || h[clip::kSurface] > 3) return "its stadium is out of range";
  const int16_t picture = (int16_t)GetLe16(h + clip::kPicture);
  if (picture < 0 || picture > 30) return "its surface picture is out of range";
  for (int s = 0; s < 2; ++s) {
    if (GetLe16(h + clip::kUniformValues + 4 * s + 2) != 0 || GetLe16(h + clip::kUniformValues + 4 * s) > 5)
      return "its number colour is out of range";
  }
  for (int k = 0; k < 12; ++k)
    for (int c = 0; c < 3; ++c)
      if (h[clip::kUniforms + 3 * k + c] > 63) return "its uniform colours are out of range";
  at += kClipHeaderBytes;
  for (int t = 0; t < 2; ++t) {
    if (size < at + 2) return "cut in its texts";
    const size_t n = GetLe16(data + at);
    at += 2;
    // A length equal to the buffer fits because it includes the closing zero. Length 0 passes too,
    // and the load then leaves an empty text.
    if (n > sim::kSummaryTextBytes) return "a text is longer than its buffer";
    if (size < at + n) return "cut in its texts";
    if (n > 0 && data[at + n - 1] != 0) return "a text does not end";
    at += n;
  }
  if (size < at + 2) return "cut before its frame count";
  const size_t count = GetLe16(data + at);
  at += 2;
  if (count > kReplayCapacity) return "more frames than the ring holds";
  // An exact match, so one byte too many is refused like one too few, and the frame reads below
  // stay inside data.
  if (size != at + count * kReplayFrameBytes) return "its size does not match its frames";
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* frame = data + at + i * kReplayFrameBytes;
    const int16_t focal = (int16_t)GetLe16(frame + kCameraFocalAt);
    if (focal < 64 || focal > 16384) return "a frame's camera is out of range";
    if (!FrameIsSound(frame)) return "a frame names a player out of range";
  }
  return nullptr;
}

int LoadTapeBytes(const uint8_t* data, size_t size) {
  ReplayRing& r = TheReplayRing();
  // The last point at which the load can be refused; from here on state is overwritten in place.
  if (!r.stream.base() || TapeFault(data, size)) return 0;
  sim::GameDriver* g = ReplayGame();
  size_t at = 2 + kTapeTitleBytes;
  if (g) sim::ReleasePlay(*g);
  std::memcpy(r.header, data + at, kClipHeaderBytes);
  at += kClipHeaderBytes;
  for (int t = 0; t < 2; ++t) {
    const size_t n = GetLe16(data + at);
    at += 2;
    if (g) {
      char* buffer = t == 0 ? g->summary.situation : g->summary.text;
      std::memset(buffer, 0, sim::kSummaryTextBytes);
      std::memcpy(buffer, data + at, n);
    }
    at += n;
  }
  RebuildPlayers();
  const uint8_t* h = r.header;
  FieldLook& look = CurrentFieldLook();
  // Colours lie by slot and then side, three bytes each: slot 2 of side 1 starts at (2 * 2 + 1) *
  // 3 = 15. The 36 bytes are the twelve colours TapeFault checked.
  for (int slot = 0; slot < 6; ++slot)
    for (int s = 0; s < 2; ++s) std::memcpy(look.team[s].uniform[slot], h + clip::kUniforms + (slot * 2 + s) * 3, 3);
  for (int s = 0; s < 2; ++s) look.team[s].numberColour = GetLe16(h + clip::kUniformValues + 4 * s);
  r.stadiumKind = h[clip::kStadium];
  r.surface = h[clip::kSurface];
  r.picture = (int16_t)GetLe16(h + clip::kPicture);
  look.surface = r.surface;
  look.turf = r.picture;
  // Runs after the uniforms, surface and picture are set. When the field is not shown, the look is
  // just stored and the screen buffer is left alone.
  if (look.shown) {
    LoadFieldTextures(r.picture);
    LoadFieldPalette();
    // A shown game's screen starts clear for the tape.
    std::memset(vm_buffptr, 0, (size_t)vm_width * vm_height);
    vm_flip(0);
  }
  if (g) {
    g->play.deadBallX = (int16_t)GetLe16(h + clip::kDeadBall);
    g->play.deadBallY = (int16_t)GetLe16(h + clip::kDeadBall + 2);
  }
  const int count = GetLe16(data + at);
  at += 2;
  std::memcpy(r.stream.base(), data + at, (size_t)count * kReplayFrameBytes);
  r.frames = (int16_t)count;
  r.first = 0;
  // The slot for the next recorded frame: 12 frames give 12, while a full ring of 200 gives 0, the
  // slot of the oldest frame.
  r.next = (int16_t)(count % r.capacity);
  r.stream.Seek((uint16_t)(r.next * kReplayFrameBytes));
  return count;
}

int LoadTape(int16_t number, int folder) {
  const std::string path = TapeFileName(number, folder);
  std::vector<uint8_t> bytes;
  if (path.empty() || !readWhole(path, &bytes, kMaxTapeBytes)) return 0;
  return LoadTapeBytes(bytes.data(), bytes.size());
}

// Reads just the version and title, so a title can come back for a tape that LoadTape refuses. On
// false, title is untouched.
bool ReadTapeTitle(int16_t number, int folder, char title[kTapeTitleBytes]) {
  const std::string path = TapeFileName(number, folder);
  if (path.empty()) return false;
  FILE* f = platform::openFile(path.c_str(), "rb");
  if (!f) return false;
  uint8_t head[2 + kTapeTitleBytes];
  const bool whole = std::fread(head, 1, sizeof head, f) == sizeof head;
  std::fclose(f);
  if (!whole || (int16_t)GetLe16(head) != kTapeVersion) return false;
  std::memcpy(title, head + 2, kTapeTitleBytes);
  title[kTapeTitleBytes - 1] = 0;
  return true;
}

void DeleteTape(int16_t number, int folder) {
  const std::string path = TapeFileName(number, folder);
  if (path.empty()) return;
  if (platform::removeFile(path.c_str()) == 0 && folder == kTapeFolderGame) g_gameFolderChanged = true;
  // 0 is not free for the All and Scoring policies, which look for a negative entry; under the
  // Computer policy a highlight above 0 can replace it. Clip -400 is entry 399.
  if (number < 0 && -number <= kClipTableEntries) g_clipTable[-number - 1] = 0;
}

std::vector<int16_t> ListTapes(int folder) {
  std::vector<int16_t> clips, saved;
  std::error_code ec;
  const std::string dir = platform::hostPath(folderPath(folder).c_str());
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Nine characters is c0012.vcr. An archive such as ROSTA97.0 has nine as well and falls out at
    // the extension test below.
    if (name.size() != 9 || !it->is_regular_file(ec)) continue;
    std::string lower = name;
    for (char& c : lower) c = (char)std::tolower((unsigned char)c);
    if (lower.compare(5, 4, ".vcr") != 0) continue;
    const int16_t n = TapeNumberOfName(lower.c_str());
    if (n < 0 && folder == kTapeFolderGame && n >= -kMaxClipNumber)
      clips.push_back(n);
    else if (n > 0)
      saved.push_back(n);
  }
  std::sort(clips.begin(), clips.end());  // c0400 first
  std::sort(saved.begin(), saved.end());
  clips.insert(clips.end(), saved.begin(), saved.end());
  return clips;
}

void SelectTapeFolder(int folder) {
  // A snapshot: tapes saved or deleted later are not seen until a folder is selected again.
  g_listing = ListTapes(folder);
  g_listed = 0;
}

// 0 is no tape's number, so it marks the end; further calls keep returning it.
int16_t NextTape() { return g_listed < g_listing.size() ? g_listing[g_listed++] : 0; }

void ClearGameTapeFolder() {
  std::error_code ec;
  const std::string dir = platform::hostPath("tapes\\game");
  // Paths are gathered first and removed after the walk, so the folder does not change under the
  // iterator.
  std::vector<fs::path> doomed;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string lower = it->path().filename().string();
    for (char& c : lower) c = (char)std::tolower((unsigned char)c);
    if (lower.size() == 9 && lower.compare(5, 4, ".vcr") == 0 && TapeNumberOfName(lower.c_str()) != 0)
      doomed.push_back(it->path());
  }
  for (const fs::path& p : doomed) fs::remove(p, ec);
}

int16_t* ClipTable() {
  if (!g_clipTableSet) {
    std::fill(g_clipTable, g_clipTable + kClipTableEntries, (int16_t)-1);
    g_clipTableSet = true;
  }
  return g_clipTable;
}

void ScanGameClips() {
  int16_t* table = ClipTable();
  for (int k = 0; k < kClipTableEntries; ++k) {
    table[k] = -1;
    FILE* f = platform::openFile(TapeFileName((int16_t)-(k + 1), kTapeFolderGame).c_str(), "rb");
    if (!f) continue;
    uint8_t head[2 + kTapeTitleBytes + 2];
    // The highlight is read as the header's first word, right after the title, so this depends on
    // clip::kHighlight staying at offset 0. A missing, short or other-version file leaves -1.
    if (std::fread(head, 1, sizeof head, f) == sizeof head && (int16_t)GetLe16(head) == kTapeVersion)
      table[k] = (int16_t)GetLe16(head + 2 + kTapeTitleBytes);
    std::fclose(f);
  }
}

bool SaveAutomaticClip() {
  ReplayRing& r = TheReplayRing();
  if (!r.stream.base() || r.frames <= 0) return false;
  if (const sim::GameDriver* g = ReplayGame()) {
    r.highlight = (int16_t)std::clamp<int32_t>(g->play.highlight, -1, 32767);
    r.scoring = g->play.scoreMade ? 1 : 0;
  }
  const int16_t h = r.highlight;
  int16_t* table = ClipTable();
  int k = -1;
  if (r.clipMode == kClipsAll || r.clipMode == kClipsScoring) {
    if (h == -1 || (r.clipMode == kClipsScoring && !r.scoring)) return false;
    for (int i = 0; i < kClipTableEntries && k < 0; ++i)
      if (table[i] < 0) k = i;
  } else {
    // Just c0001 to c0005 are used here. With 10, 35, 0, 25, 60 a highlight of 20 beats entry 2
    // and becomes c0003, while 0 does not, as a tie keeps the old clip.
    int smallest = 0;
    for (int i = 1; i < 5; ++i)
      if (table[i] < table[smallest]) smallest = i;
    if (h > table[smallest]) k = smallest;
  }
  if (k < 0) return false;
  table[k] = h;
  // TapeBytes copies the ring's header, so these words must be set before SaveTape. ScanGameClips
  // and LoadTapeBytes read them back.
  SetClipWord(clip::kHighlight, h);
  if (const sim::GameDriver* g = ReplayGame()) {
    SetClipWord(clip::kDeadBall, g->play.deadBallX);
    SetClipWord(clip::kDeadBall + 2, g->play.deadBallY);
  }
  return SaveTape((int16_t)-(k + 1), kTapeFolderGame, nullptr) == kTapeSaved;
}

std::string GameTapeArchiveName(const sim::GameIn& in) {
  const char* base = in.setup.team[1].leagueName;
  if (!base[0] || !platform::isPlainName(base)) return std::string();
  // Week 3, game 4 gives 15 * 3 + 4 = 49; without league data the number is 0.
  const int number = in.haveLdi ? 15 * in.ldi.week + in.ldi.gameNumber : 0;
  return std::string("tapes\\game\\") + base + "." + std::to_string(number);
}

void SetGameTapeArchive(const std::string& name) { g_archive = name; }
const std::string& GameTapeArchive() { return g_archive; }

// Each record is a two-byte number, a four-byte length and the tape; number 0 closes the list.
// Tapes come in ListTapes order, highest clip first, and an unreadable one is left out. An empty
// folder gives two zero bytes.
std::vector<uint8_t> GameTapeArchiveBytes() {
  std::vector<uint8_t> out;
  for (int16_t n : ListTapes(kTapeFolderGame)) {
    std::vector<uint8_t> tape;
    if (!readWhole(TapeFileName(n, kTapeFolderGame), &tape, kMaxTapeBytes)) continue;
    put16(out, n);
    for (int b = 0; b < 4; ++b) out.push_back((uint8_t)(tape.size() >> (8 * b)));
    out.insert(out.end(), tape.begin(), tape.end());
  }
  put16(out, 0);
  return out;
}

bool ArchiveGameTapes() {
  if (g_archive.empty()) return false;
  if (writeThroughTemp(g_archive, GameTapeArchiveBytes()) != kTapeSaved) return false;
  // Cleared only after the file is in place; a failed write leaves the change pending.
  g_gameFolderChanged = false;
  return true;
}

bool GameTapeFolderChanged() { return g_gameFolderChanged; }

int16_t FirstRestoredTape() { return g_firstRestored; }

// Records point into data by offset, so data must outlive their use. On false, the records found
// before the bad one are still in the list.
bool ReadGameTapeArchive(const uint8_t* data, size_t size, std::vector<ArchiveRecord>* records) {
  records->clear();
  size_t at = 0;
  while (at + 2 <= size) {
    const int16_t n = (int16_t)GetLe16(data + at);
    if (n == 0) return true;
    if (at + 6 > size) return false;
    const uint32_t length = (uint32_t)data[at + 2] | (uint32_t)data[at + 3] << 8 | (uint32_t)data[at + 4] << 16 |
                            (uint32_t)data[at + 5] << 24;
    at += 6;
    // at is no larger than size here, so size - at cannot wrap, whatever length the record claims.
    if (TapeFileName(n, kTapeFolderGame).empty() || n < -kMaxClipNumber || length > kMaxTapeBytes ||
        length > size - at)
      return false;
    records->push_back({n, at, length});
    at += length;
  }
  return false;
}

int RestoreGameTapes(bool highlightViewer, bool leagueGame) {
  ReplayRing& r = TheReplayRing();
  r.frames = r.first = r.next = 0;
  int restored = 0;
  g_firstRestored = 0;
  // A viewer outside a league game shows the user folder, and the archive is then left alone.
  if (!highlightViewer || leagueGame) {
    int16_t* table = ClipTable();
    std::fill(table, table + kClipTableEntries, (int16_t)-1);
    std::vector<uint8_t> bytes;
    // 400 clips and a few saved tapes at most.
    const size_t limit = (size_t)64 << 20;
    std::vector<ArchiveRecord> records;
    // The result is not needed: after damage, records still holds what came before it, and that
    // much is restored.
    if (!g_archive.empty() && readWhole(g_archive, &bytes, limit)) ReadGameTapeArchive(bytes.data(), bytes.size(), &records);
    for (const ArchiveRecord& rec : records) {
      const std::vector<uint8_t> tape(bytes.begin() + (long)rec.offset, bytes.begin() + (long)(rec.offset + rec.length));
      if (writeThroughTemp(TapeFileName(rec.number, kTapeFolderGame), tape) != kTapeSaved) break;
      if (restored == 0) g_firstRestored = rec.number;
      ++restored;
    }
  }
  // Runs after the files are written, so the table takes its values from the tapes now in the
  // folder.
  ScanGameClips();
  g_gameFolderChanged = false;
  if (highlightViewer) {
    StartTapeRecording();
    if (leagueGame) {
      if (g_firstRestored) LoadTape(g_firstRestored, kTapeFolderGame);
    } else {
      SelectTapeFolder(kTapeFolderUser);
      if (const int16_t n = NextTape()) LoadTape(n, kTapeFolderUser);
    }
  }
  return restored;
}
