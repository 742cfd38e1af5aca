/*
 * Turns the game's hand-off records into little-endian bytes and back, and wraps those bytes in
 * tagged blocks or fetches them from block files. A writer appends its fields to a ByteWriter, and
 * the matching reader takes them from a ByteReader in the same order, so a change to one side
 * needs the same change on the other. A failed read sticks in the ByteReader, which lets a reader
 * take several fields and test ok() once. Readers fill a local block and assign it to the caller's
 * after the last check, so a refused block leaves the caller's data as it was.
 */
#include "handoff_layout.h"

#include <stdio_ext.h>
#include <sys/stat.h>

#include <cctype>
#include <cstring>

#include "io/blockfile.h"
#include "io/files.h"
#include "paths.h"
#include "platform/win.h"

namespace handoff {

// ---- bytes ---------------------------------------------------------------------

bool ByteReader::take(size_t n) {
  // Subtracting avoids the wrap that at_ + n could suffer with a huge n. The difference itself
  // cannot wrap as long as at_ stays within size_, which is why at_ moves only after a successful
  // check.
  if (!ok_ || n > size_ - at_) {
    ok_ = false;
    return false;
  }
  return true;
}

// A failed read returns 0 without moving, so a caller must ask ok() to tell it from a stored 0.
uint8_t ByteReader::u8() {
  if (!take(1)) return 0;
  return data_[at_++];
}

uint16_t ByteReader::u16() {
  if (!take(2)) return 0;
  // Low byte first: the bytes 34 12 give 0x1234.
  uint16_t v = (uint16_t)(data_[at_] | data_[at_ + 1] << 8);
  at_ += 2;
  return v;
}

uint32_t ByteReader::u32() {
  if (!take(4)) return 0;
  // Widening before the shift matters for the top byte: 0x80 or more shifted by 24 as a plain int
  // would run into the sign bit.
  uint32_t v = (uint32_t)data_[at_] | (uint32_t)data_[at_ + 1] << 8 | (uint32_t)data_[at_ + 2] << 16 |
               (uint32_t)data_[at_ + 3] << 24;
  at_ += 4;
  return v;
}

// Reads a NUL-terminated text of at most maxChars characters. A missing terminator within that
// reach fails the reader instead of returning a shortened text.
std::string ByteReader::cstring(int maxChars) {
  if (!ok_) return std::string();
  size_t limit = size_ - at_;
  // The extra byte leaves room for the terminator. With maxChars 3, "abc" and its NUL pass, while
  // "abcd" shows no NUL in the four bytes searched and fails.
  if (limit > (size_t)maxChars + 1) limit = (size_t)maxChars + 1;
  const void* nul = std::memchr(data_ + at_, 0, limit);
  if (!nul) {
    ok_ = false;
    return std::string();
  }
  size_t n = (size_t)(static_cast<const uint8_t*>(nul) - (data_ + at_));
  std::string s(reinterpret_cast<const char*>(data_ + at_), n);
  // Step over the terminator too, so the next field starts right behind it.
  at_ += n + 1;
  return s;
}

// Takes exactly width bytes wherever the NUL stands, so the following fields keep their offsets. A
// field without a NUL yields all width characters.
std::string ByteReader::fixed(int width) {
  if (!take((size_t)width)) return std::string();
  const void* nul = std::memchr(data_ + at_, 0, (size_t)width);
  size_t n = nul ? (size_t)(static_cast<const uint8_t*>(nul) - (data_ + at_)) : (size_t)width;
  std::string s(reinterpret_cast<const char*>(data_ + at_), n);
  at_ += (size_t)width;
  return s;
}

void ByteReader::skip(size_t n) {
  if (take(n)) at_ += n;
}

void ByteWriter::u16(uint16_t v) {
  bytes_.push_back((uint8_t)(v & 0xFF));
  bytes_.push_back((uint8_t)(v >> 8));
}

// Low byte first, as ByteReader::u32 expects: 523 is 0x20B and goes out as 0B 02 00 00.
void ByteWriter::u32(uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes_.push_back((uint8_t)(v >> (8 * i)));
}

void ByteWriter::cstring(const std::string& s) {
  // A text stops at its first NUL, as it would in the record.
  size_t n = std::strlen(s.c_str());
  bytes_.insert(bytes_.end(), s.c_str(), s.c_str() + n);
  bytes_.push_back(0);
}

// Fills exactly width bytes: a short text is padded with zeros, and one that reaches the width
// goes out with no terminator. In 16 bytes, a text of 5 characters is followed by 11 zeros.
void ByteWriter::fixed(const std::string& s, int width) {
  size_t n = std::strlen(s.c_str());
  if (n > (size_t)width) n = (size_t)width;
  bytes_.insert(bytes_.end(), s.c_str(), s.c_str() + n);
  // The cut above keeps n within width, so this difference cannot wrap.
  bytes_.insert(bytes_.end(), (size_t)width - n, 0);
}

namespace {

// Returns false so that a reader can set the message and leave in one statement; error may be
// null.
bool Fail(std::string* error, const char* what) {
  if (error) *error = what;
  return false;
}

}  // namespace

// ---- "GDI:" -----------------------------------------------------------------------

namespace {

// The game's conditions in the set-up bytes, shared by both variants.
template <class Block>
void putConditions(ByteWriter& w, const Block& b) {
  // Five words and one byte, 11 bytes in all; getConditions must take them in this order.
  w.u16(b.qtrLength);
  w.u16(b.temp);
  w.u16(b.humid);
  w.u16(b.wind);
  w.u16(b.conditions);
  // The cast keeps the bits of a negative value: -1 goes out as 0xFF and comes back as -1 through
  // the signed read.
  w.u8((uint8_t)b.windDir);
}

template <class Block>
void getConditions(ByteReader& r, Block& b) {
  b.qtrLength = r.u16();
  b.temp = r.u16();
  b.humid = r.u16();
  b.wind = r.u16();
  b.conditions = r.u16();
  b.windDir = r.s8();
}

}  // namespace

bool SameTeam(const GdiSide& a, const GdiSide& b) {
  // Names are found without case, and "\\" and "/" both separate.
  auto same = [](const std::string& x, const std::string& y) {
    // Equal lengths let one index serve both texts. It also means a trailing separator counts:
    // "C:\LEAGUE" matches "c:/league" but not "c:/league/".
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i) {
      // tolower is undefined for negative values other than EOF, so a plain char above 0x7F must
      // become unsigned first.
      const char cx = x[i] == '\\' ? '/' : (char)std::tolower((unsigned char)x[i]);
      const char cy = y[i] == '\\' ? '/' : (char)std::tolower((unsigned char)y[i]);
      if (cx != cy) return false;
    }
    return true;
  };
  return a.teamId == b.teamId && same(a.leagueName, b.leagueName) && same(a.leaguePath, b.leaguePath);
}

// Texts go out at their full length, unchecked. ReadGdi refuses those above its limits, so the
// caller has to keep paths and names within them.
std::vector<uint8_t> WriteGdi(const GdiBlock& b) {
  ByteWriter w;
  w.u8(b.modemFlag);
  w.u8((uint8_t)b.modemMode);
  putConditions(w, b);
  w.u8((uint8_t)b.gameSim);
  for (const GdiSide& s : b.side) {
    w.cstring(s.leaguePath);
    w.cstring(s.leagueName);
    for (int i = 0; i < kPlanSlots; ++i) {
      w.cstring(s.planPath[i]);
      w.cstring(s.planName[i]);
    }
    w.u8((uint8_t)s.teamId);
    w.u8((uint8_t)s.inputDevice);
    w.u8((uint8_t)s.playCalling);
    w.u8((uint8_t)s.arcade);
    w.u8((uint8_t)s.jersey);
    w.u8((uint8_t)s.passValid);
  }
  return w.bytes();
}

bool ReadGdi(const uint8_t* data, size_t size, GdiBlock* out, std::string* error) {
  ByteReader r(data, size);
  GdiBlock b;
  b.modemFlag = r.u8();
  b.modemMode = r.s8();
  getConditions(r, b);
  b.gameSim = r.s8();
  // One test covers all 14 set-up bytes: 2 for the modem, 11 of conditions and 1 for gameSim.
  if (!r.ok()) return Fail(error, "game set-up block too short for its set-up bytes");
  for (GdiSide& s : b.side) {
    s.leaguePath = r.cstring(kMaxLeaguePathChars);
    s.leagueName = r.cstring(kMaxLeagueNameChars);
    if (!r.ok()) return Fail(error, "game set-up block: league path or name too long or cut off");
    // Stops at the first failure; the test after the loop then reports it.
    for (int i = 0; i < kPlanSlots && r.ok(); ++i) {
      s.planPath[i] = r.cstring(kMaxPlanChars);
      s.planName[i] = r.cstring(kMaxPlanChars);
    }
    if (!r.ok()) return Fail(error, "game set-up block: plan name too long or cut off");
    // Names reach the file search: none may be a pattern.
    bool pattern = s.leaguePath.find_first_of("*?") != std::string::npos ||
                   s.leagueName.find_first_of("*?") != std::string::npos;
    for (int i = 0; i < kPlanSlots; ++i)
      pattern = pattern || s.planPath[i].find_first_of("*?") != std::string::npos ||
                s.planName[i].find_first_of("*?") != std::string::npos;
    if (pattern) return Fail(error, "game set-up block: a league or plan name holds '*' or '?'");
    s.teamId = r.s8();
    s.inputDevice = r.s8();
    s.playCalling = r.s8();
    s.arcade = r.s8();
    s.jersey = r.s8();
    s.passValid = r.s8();
    if (!r.ok()) return Fail(error, "game set-up block too short for a side");
  }
  // Two sides with equal team, league name and league path are refused, except under
  // kHighlightsGameSim, where one team may stand on both sides.
  if (b.gameSim != kHighlightsGameSim && SameTeam(b.side[0], b.side[1])) return Fail(error, "game set-up block: both sides are the same team of one league");
  // With a null out the call merely checks the block. Bytes behind the second side are not looked
  // at.
  if (out) *out = b;
  return true;
}

std::vector<uint8_t> WritePracticeGdi(const PracticeGdiBlock& b) {
  ByteWriter w;
  // Two zeros stand where WriteGdi puts its modem bytes, so the conditions and gameSim keep the
  // same offsets in both variants.
  w.u8(0);
  w.u8(0);
  putConditions(w, b);
  // This byte sits at offset 13 in both variants and tells them apart; the layouts differ from
  // here on.
  w.u8((uint8_t)kPracticeGameSim);
  w.u8(b.offenceDevice);
  w.u8((uint8_t)b.offenceArcade);
  w.u8(b.defenceDevice);
  w.u8((uint8_t)b.defenceArcade);
  w.u8(b.spare);
  w.u8((uint8_t)b.teamId);
  w.cstring(b.leaguePath);
  w.cstring(b.leagueName);
  w.cstring(b.offensivePlay);
  w.cstring(b.defensivePlay);
  return w.bytes();
}

bool ReadPracticeGdi(const uint8_t* data, size_t size, PracticeGdiBlock* out, std::string* error) {
  ByteReader r(data, size);
  PracticeGdiBlock b;
  // Both bytes are read just to move past them; their values are dropped.
  r.u8();
  r.u8();
  getConditions(r, b);
  const int8_t gameSim = r.s8();
  if (!r.ok()) return Fail(error, "practice set-up block too short for its set-up bytes");
  // Must come before the remaining fields are taken, since the bytes of an ordinary set-up would
  // be misread as devices and texts.
  if (gameSim != kPracticeGameSim) return Fail(error, "the game set-up block is not a practice set-up");
  b.offenceDevice = r.u8();
  b.offenceArcade = r.s8();
  b.defenceDevice = r.u8();
  b.defenceArcade = r.s8();
  b.spare = r.u8();
  b.teamId = r.s8();
  if (!r.ok()) return Fail(error, "practice set-up block too short for its sides");
  b.leaguePath = r.cstring(kMaxLeaguePathChars);
  b.leagueName = r.cstring(kMaxLeagueNameChars);
  b.offensivePlay = r.cstring(kMaxPlanChars);
  b.defensivePlay = r.cstring(kMaxPlanChars);
  if (!r.ok()) return Fail(error, "practice set-up block: a league or play name too long or cut off");
  for (const std::string* t : {&b.leaguePath, &b.leagueName, &b.offensivePlay, &b.defensivePlay})
    if (t->find_first_of("*?") != std::string::npos)
      return Fail(error, "practice set-up block: a league or play name holds '*' or '?'");
  // An empty play is allowed. A given one is replaced in place by its bare file name, so the
  // caller never receives the folder part.
  for (std::string* play : {&b.offensivePlay, &b.defensivePlay})
    if (!play->empty() && !PracticePlayName(play->c_str(), play))
      return Fail(error, ("practice set-up block: the play \"" + *play + "\" is not a file of the working folder").c_str());
  if (out) *out = b;
  return true;
}

// Reduces a play's path to its file name, accepting a folder part only if it is the current
// directory. The path may be the buffer of *name itself, as in ReadPracticeGdi, so *name must not
// change until the path is no longer needed.
bool PracticePlayName(const char* path, std::string* name) {
  if (!path) return false;
  const char* cut = std::strrchr(path, '\\');
  // The later of the two separators wins: in "a\b/c" the name is "c", not "b/c".
  if (const char* slash = std::strrchr(path, '/'); slash && (!cut || slash > cut)) cut = slash;
  const char* base = cut ? cut + 1 : path;
  if (!platform::isPlainName(base)) return false;
  if (cut) {
    // The folder must be the working folder itself, written either way.
    char here[1024];
    const DWORD n = GetCurrentDirectoryA(sizeof here, here);
    // GetCurrentDirectoryA returns 0 on failure and the size it needs when the buffer is too
    // small; in neither case does here hold a usable path.
    if (n == 0 || n >= sizeof here) return false;
    std::string folder(path, (size_t)(cut - path));
    std::string working(here, n);
    // Both sides get forward slashes and lose trailing ones, so "C:\GAME\" equals "C:/GAME". The
    // size test keeps a root "/" from becoming empty.
    for (std::string* t : {&folder, &working}) {
      for (char& c : *t)
        if (c == '\\') c = '/';
      while (t->size() > 1 && t->back() == '/') t->pop_back();
    }
    // Case counts here, unlike in SameTeam, and a relative folder such as "." does not match the
    // full working path.
    if (folder != working) return false;
  }
  *name = base;
  return true;
}

// ---- "LDI:" -----------------------------------------------------------------------

std::vector<uint8_t> WriteLdi(const LdiBlock& b) {
  // Ten fields of one byte each, which is the length ReadLdi asks for.
  ByteWriter w;
  w.u8((uint8_t)b.week);
  w.u8((uint8_t)b.gameNumber);
  w.u8((uint8_t)b.leagueGameType);
  w.u8(b.fatigue);
  w.u8(b.fumbles);
  w.u8(b.injuries);
  w.u8(b.interceptions);
  w.u8(b.penalties);
  w.u8(b.clock40);
  w.u8(b.fastSim);
  return w.bytes();
}

bool ReadLdi(const uint8_t* data, size_t size, LdiBlock* out, std::string* error) {
  // Testing the size once is enough, as the ten reads below take one byte each. A longer block is
  // accepted and its tail ignored.
  if (size < (size_t)kLdiBytes) return Fail(error, "league game block shorter than 10 bytes");
  ByteReader r(data, size);
  LdiBlock b;
  b.week = r.s8();
  b.gameNumber = r.s8();
  b.leagueGameType = r.s8();
  b.fatigue = r.u8();
  b.fumbles = r.u8();
  b.injuries = r.u8();
  b.interceptions = r.u8();
  b.penalties = r.u8();
  b.clock40 = r.u8();
  b.fastSim = r.u8();
  if (out) *out = b;
  return true;
}

// ---- "STD:" -----------------------------------------------------------------------

std::vector<uint8_t> WriteStd(const StdBlock& b) {
  ByteWriter w;
  w.u16(b.stadiumValue);
  w.u16(b.stadiumType);
  // Texts keep their terminator inside the width; the city may fill its 16.
  w.fixed(b.stadiumName.substr(0, kStdStadiumNameBytes - 1), kStdStadiumNameBytes);
  w.fixed(b.title.substr(0, kStdTitleBytes - 1), kStdTitleBytes);
  w.fixed(b.trophy.substr(0, kStdTrophyBytes - 1), kStdTrophyBytes);
  w.u16(b.homeWins);
  w.u16(b.homeLosses);
  w.u16(b.homeTies);
  w.u16(b.roadWins);
  w.u16(b.roadLosses);
  w.u16(b.roadTies);
  w.fixed(b.homeCoach.substr(0, kStdCoachBytes - 1), kStdCoachBytes);
  w.fixed(b.roadCoach.substr(0, kStdCoachBytes - 1), kStdCoachBytes);
  // No cut to width - 1 here: a city of exactly 16 characters goes out without a terminator, and
  // the fixed-width read copes with that.
  w.fixed(b.city, kStdCityBytes);
  w.u8(b.homeLogo);
  w.u8(b.homeTeamId);
  return w.bytes();
}

bool ReadStd(const uint8_t* data, size_t size, StdBlock* out, std::string* error) {
  // All fields have fixed widths, so this one test stands in for checks after the reads.
  if (size < (size_t)kStdBytes) return Fail(error, "stadium block shorter than 176 bytes");
  ByteReader r(data, size);
  StdBlock b;
  b.stadiumValue = r.u16();
  b.stadiumType = r.u16();
  // A field with no NUL loses its last character here, which gives the same limit that WriteStd
  // applies.
  b.stadiumName = r.fixed(kStdStadiumNameBytes).substr(0, kStdStadiumNameBytes - 1);
  b.title = r.fixed(kStdTitleBytes).substr(0, kStdTitleBytes - 1);
  b.trophy = r.fixed(kStdTrophyBytes).substr(0, kStdTrophyBytes - 1);
  b.homeWins = r.u16();
  b.homeLosses = r.u16();
  b.homeTies = r.u16();
  b.roadWins = r.u16();
  b.roadLosses = r.u16();
  b.roadTies = r.u16();
  b.homeCoach = r.fixed(kStdCoachBytes).substr(0, kStdCoachBytes - 1);
  b.roadCoach = r.fixed(kStdCoachBytes).substr(0, kStdCoachBytes - 1);
  b.city = r.fixed(kStdCityBytes);
  b.homeLogo = r.u8();
  b.homeTeamId = r.u8();
  if (out) *out = b;
  return true;
}

// ---- "GDO:" -----------------------------------------------------------------------

std::vector<uint8_t> WriteGdo(const GdoBlock& b) {
  ByteWriter w;
  w.u8(b.gameOver);
  w.u8(b.firstTotal);
  w.u8(b.secondTotal);
  w.u8(b.periods);
  for (int s = 0; s < 2; ++s)
    for (int p = 0; p < kGdoPeriodCount; ++p) w.u8(b.points[s][p]);
  for (const GdoTeam& t : b.team) {
    // The line count is taken from the list itself, not from words, so a stale stored count cannot
    // disagree with the lines that follow.
    for (int i = 0; i < kGdoTeamWords; ++i)
      w.u16(i == kGdoTeamLineCountWord ? (uint16_t)t.lines.size() : t.words[i]);
    for (const GdoLine& l : t.lines) {
      w.u16(l.head0);
      w.u16(l.head1);
      w.u16(l.playerId);
      w.u16(l.kind);
      // The kind indexes kGdoLineWords, so it is checked first; a kind outside the table gets its
      // four head words and no values.
      int words = l.kind < kGdoLineKinds ? kGdoLineWords[l.kind] : 0;
      for (int i = 0; i < words; ++i) w.u16((uint16_t)l.values[i]);
    }
  }
  // The number of lists is not stored. Each list starts with its own count, and the end of the
  // block marks the last one.
  for (const std::vector<GdoInjury>& list : b.injuryLists) {
    w.u16((uint16_t)list.size());
    for (const GdoInjury& e : list) {
      w.u16(e.playerId);
      w.u16(e.time);
    }
  }
  return w.bytes();
}

bool ReadGdo(const uint8_t* data, size_t size, GdoBlock* out, std::string* error) {
  ByteReader r(data, size);
  GdoBlock b;
  b.gameOver = r.u8();
  b.firstTotal = r.u8();
  b.secondTotal = r.u8();
  b.periods = r.u8();
  // All periods of the first side come before those of the second.
  for (int s = 0; s < 2; ++s)
    for (int p = 0; p < kGdoPeriodCount; ++p) b.points[s][p] = r.u8();
  if (!r.ok()) return Fail(error, "result block too short for its scores");
  for (GdoTeam& t : b.team) {
    for (int i = 0; i < kGdoTeamWords; ++i) t.words[i] = r.u16();
    if (!r.ok()) return Fail(error, "result block too short for a team block");
    uint16_t count = t.words[kGdoTeamLineCountWord];
    // Each line takes at least its head and one word.
    if ((size_t)count * (kGdoLineHeadWords + 1) * 2 > r.left())
      return Fail(error, "result block: more statistic lines than the block holds");
    // Reached only once the count is known to fit the remaining bytes, so a damaged count such as
    // 65535 in a short block is refused before memory is taken for it.
    t.lines.resize(count);
    for (GdoLine& l : t.lines) {
      l.head0 = r.u16();
      l.head1 = r.u16();
      l.playerId = r.u16();
      l.kind = r.u16();
      if (!r.ok()) return Fail(error, "result block: statistic line cut off");
      // The kind decides how many values follow. With an unknown one the start of the next line
      // could not be found, so the whole block is refused.
      if (l.kind >= kGdoLineKinds) return Fail(error, "result block: unknown statistic line kind");
      for (int i = 0; i < kGdoLineWords[l.kind]; ++i) l.values[i] = r.s16();
      if (!r.ok()) return Fail(error, "result block: statistic line cut off");
    }
  }
  // The offset just behind the last statistic line, where the first injury list starts if there is
  // one.
  b.statisticsEnd = r.offset();
  // Injury lists until the block ends; a list must be whole.
  while (r.left() > 0) {
    uint16_t count = r.u16();
    // A single leftover byte ends up here, since a count needs two.
    if (!r.ok()) return Fail(error, "result block: injury count cut off");
    if (count > kGdoMaxInjuries) return Fail(error, "result block: more than 92 injuries");
    // An entry is two words, so the largest list of 92 takes 368 bytes. After this test the reads
    // below cannot run short.
    if ((size_t)count * 4 > r.left()) return Fail(error, "result block: injury list cut off");
    std::vector<GdoInjury> list(count);
    for (GdoInjury& e : list) {
      e.playerId = r.u16();
      e.time = r.u16();
    }
    // A list with count 0 is kept as an empty one, so the lists hold their positions and are
    // written back the same.
    b.injuryLists.push_back(std::move(list));
  }
  if (out) *out = std::move(b);
  return true;
}

// Refuses a null argument, a name that fails isPlainName, a wildcard in either text and a ".."
// folder component. It looks at the text alone and does not ask whether the folder exists.
bool IsSafeLeagueLocation(const char* folder, const char* name) {
  if (!folder || !name || !platform::isPlainName(name)) return false;
  // A name with '*' or '?' would reach the file search as a pattern of
  // many files.
  if (std::strpbrk(folder, "*?") || std::strpbrk(name, "*?")) return false;
  // ".." as a component of the folder would lead out of where the league
  // is meant to be.
  const char* p = folder;
  // Walks the folder one component at a time, with either separator. "a/../b" is refused, while
  // "a..b" and "..." pass, because the component must be exactly two dots.
  while (*p) {
    const char* end = p;
    while (*end && *end != '\\' && *end != '/') ++end;
    if (end - p == 2 && p[0] == '.' && p[1] == '.') return false;
    // At the terminator p stays on it and the loop ends; otherwise it steps over one separator. A
    // doubled separator just gives an empty component.
    p = *end ? end + 1 : end;
  }
  return true;
}

// Puts an 8-byte head before the payload: four tag characters without a terminator, then the
// length, low byte first. The length leaves out the head, so a 10-byte payload stores 10 and makes
// 18 bytes. The tag must have at least four characters.
std::vector<uint8_t> BlockBytes(const char* tag, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> out(tag, tag + 4);
  ByteWriter w;
  w.u32((uint32_t)payload.size());
  out.insert(out.end(), w.bytes().begin(), w.bytes().end());
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

bool WriteOneBlockFile(const char* path, const char* tag, const std::vector<uint8_t>& payload) {
  const std::vector<uint8_t> bytes = BlockBytes(tag, payload);
  return platform::writeWholeFile(path, bytes.data(), bytes.size());
}

// Adds up the points by period and does not consult the stored totals. Periods of 7, 0, 3 and 7
// with zeros elsewhere give 17; a side other than 0 or 1 gives 0.
int GdoTotalPoints(const GdoBlock& block, int side) {
  if (side < 0 || side > 1) return 0;
  int total = 0;
  for (int p = 0; p < kGdoPeriodCount; ++p) total += block.points[side][p];
  return total;
}

// ---- "EDI:" -----------------------------------------------------------------------

std::vector<uint8_t> WriteEdi(const EdiBlock& b) {
  ByteWriter w;
  w.u8(b.flag);
  // Two texts of varying length come before the team and options, so those have no fixed offset
  // and must be read in sequence.
  w.cstring(b.leaguePath);
  w.cstring(b.leagueName);
  w.u8(b.teamId);
  for (uint8_t o : b.options) w.u8(o);
  return w.bytes();
}

bool ReadEdi(const uint8_t* data, size_t size, EdiBlock* out, std::string* error) {
  ByteReader r(data, size);
  EdiBlock b;
  b.flag = r.u8();
  b.leaguePath = r.cstring(kMaxEditorPathChars);
  b.leagueName = r.cstring(kMaxEditorNameChars);
  // Tested before the team is read, so that a bad text gets its own message and not the one for a
  // short block.
  if (!r.ok()) return Fail(error, "editor block: league path or name too long or cut off");
  b.teamId = r.u8();
  for (uint8_t& o : b.options) o = r.u8();
  if (!r.ok()) return Fail(error, "editor block too short");
  if (out) *out = b;
  return true;
}

// ---- blocks of a file -------------------------------------------------------------

namespace {

// Whether the top-level blocks of the stream follow one another to its
// end; a block that runs past the end hides every block behind it.
// The length of a stream's file. A plain file's is asked of the file: the
// C library's seek to the end costs a system call, and another to come back.
long EndOf(FILE* f) {
  struct stat st;
  // A stream last used for writing may hold buffered bytes that fstat does not count, so it takes
  // the seek below, which flushes them first.
  if (!__fwriting(f) && ::fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode)) return (long)st.st_size;
  // This way leaves the stream at its end, so callers must set the position again afterwards.
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  return std::ftell(f);
}

// Steps from head to head starting at offset 0 and puts the caller's position back at the end. An
// empty file counts as intact; an unknown length does not.
bool ChainIntact(FILE* f) {
  long keep = std::ftell(f);
  long end = EndOf(f);
  long at = 0;
  bool intact = end >= 0;
  while (intact && at < end) {
    uint8_t h[8];
    // A remainder of fewer than 8 bytes cannot hold a head and counts as damage.
    if (end - at < 8 || hostio::seekSet(f, at) != 0 || std::fread(h, 1, 8, f) != 8) {
      intact = false;
      break;
    }
    // The top bit is not part of the length: a stored 0x80000010 means 16 bytes.
    uint32_t length = ((uint32_t)h[4] | (uint32_t)h[5] << 8 | (uint32_t)h[6] << 16 | (uint32_t)h[7] << 24) & 0x7FFFFFFFu;
    // The payload must fit behind its head: in a file of 20 bytes, the first block can hold at
    // most 12.
    if ((long)length > end - at - 8) intact = false;
    at += 8 + (long)length;
  }
  if (keep >= 0) hostio::seekSet(f, keep);
  return intact;
}

// Separates a block that is absent (0) from one that a broken chain may be hiding (-1).
int NotFound(FILE* f, const char* tag, std::string* error) {
  if (f && !ChainIntact(f)) {
    if (error) *error = std::string("the file is damaged: a block runs past its end before ") + tag + " was found";
    return -1;
  }
  return 0;
}

}  // namespace

// Returns 1 with the payload, 0 if there is no stream or no such block, and -1 with a message if
// the file is damaged or unreadable.
int ReadBlockPayload(ReadBFile& file, const char* tag, int n, std::vector<uint8_t>* out, std::string* error) {
  FILE* f = file.GetStream();
  if (!f) return 0;
  int32_t at = file.Find(tag, n);
  if (at < 0) return NotFound(f, tag, error);
  int32_t length = file.Size();
  const long end = EndOf(f);
  // The length is held against the file's real end before the buffer is allocated, so a damaged
  // head cannot ask for more memory than the file has bytes. EndOf may have moved the stream,
  // hence the seek.
  if (length < 0 || end < 0 || (long)length > end - at || hostio::seekSet(f, at) != 0) {
    if (error) *error = std::string("block ") + tag + " runs past the end of the file";
    return -1;
  }
  std::vector<uint8_t> bytes((size_t)length);
  // An empty block skips the read and still counts as found, with an empty payload.
  if (length > 0 && std::fread(bytes.data(), 1, (size_t)length, f) != (size_t)length) {
    if (error) *error = std::string("block ") + tag + " cannot be read";
    return -1;
  }
  // Leave the stream where the caller expects the block's data.
  hostio::seekSet(f, at);
  if (out) *out = std::move(bytes);
  return 1;
}

// Same results as the ReadBFile variant, but it moves through the BFILE's own calls. On success
// atOut receives the offset of the payload, not of its head; on 0 or -1 it is left alone.
int ReadBlockPayload(BFILE& file, const char* tag, int n, std::vector<uint8_t>* out, std::string* error,
                     int32_t* atOut) {
  if (!file.isopen()) return 0;
  int32_t at = file.bfind(tag, n);
  if (at < 0) return NotFound(file.stream(), tag, error);
  int32_t length = file.bsize();
  int32_t end = file.size();
  if (length < 0 || end < 0 || length > end - at || file.seek(at, 0) != at) {
    if (error) *error = std::string("block ") + tag + " runs past the end of the file";
    return -1;
  }
  std::vector<uint8_t> bytes((size_t)length);
  if (length > 0 && file.hugeread(bytes.data(), length) != length) {
    if (error) *error = std::string("block ") + tag + " cannot be read";
    return -1;
  }
  // The read has moved the position, so it goes back to the start of the payload, as in the other
  // variant.
  file.seek(at, 0);
  if (atOut) *atOut = at;
  if (out) *out = std::move(bytes);
  return 1;
}

}  // namespace handoff
