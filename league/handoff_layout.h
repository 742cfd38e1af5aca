// The game hand-off blocks that cross between modules: "GDI:", "LDI:" and
// "STD:" of game.in (written by the league front end and the play editor's
// practice hand-off, read by the action game, the fast simulation and the
// statistics module), "GDO:" of game.out (written by the action game and the
// fast simulation, read by the statistics module and the league front end)
// and "EDI:" of editor.in. Every module includes this one declaration; the
// readers check every length and count against what the block holds and
// refuse a damaged block as a whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace handoff {

constexpr char kGdiTag[] = "GDI:";
constexpr char kLdiTag[] = "LDI:";
constexpr char kStdTag[] = "STD:";
constexpr char kGdoTag[] = "GDO:";
constexpr char kEdiTag[] = "EDI:";
constexpr int kBlockHeaderBytes = 8;

// ---- "GDI:" ---------------------------------------------------------------

// The 14 set-up bytes at the head of the block.
constexpr int kGdiModemFlag = 0;
constexpr int kGdiModemMode = 1;
constexpr int kGdiQtrLength = 2;
constexpr int kGdiTemp = 4;
constexpr int kGdiHumid = 6;
constexpr int kGdiWind = 8;
constexpr int kGdiConditions = 10;
constexpr int kGdiWindDir = 12;
constexpr int kGdiGameSim = 13;
constexpr int kGdiSetupBytes = 14;
// Where the first game's gameSim byte sits in game.in.
constexpr int kGameSimFileOffset = kBlockHeaderBytes + kGdiGameSim;

// Longest texts a side carries (without their terminators).
constexpr int kMaxLeaguePathChars = 259;
constexpr int kMaxLeagueNameChars = 255;
constexpr int kMaxPlanChars = 259;
constexpr int kPlanSlots = 8;
// The six bytes that end a side.
constexpr int kSideTeamId = 0, kSideInputDevice = 1, kSidePlayCalling = 2, kSideArcade = 3, kSideJersey = 4,
              kSidePassValid = 5, kSideBytes = 6;

struct GdiSide {
  std::string leaguePath;
  std::string leagueName;
  // Slot order: half 0 offensive profile, offensive plan, defensive
  // profile, defensive plan; then the same for half 1.
  std::string planPath[kPlanSlots];
  std::string planName[kPlanSlots];
  int8_t teamId = 0;
  int8_t inputDevice = 0;
  int8_t playCalling = 0;
  int8_t arcade = 0;
  int8_t jersey = 0;
  int8_t passValid = 0;
};

struct GdiBlock {
  uint8_t modemFlag = 0;
  int8_t modemMode = 0;
  uint16_t qtrLength = 0;
  uint16_t temp = 0;
  uint16_t humid = 0;
  uint16_t wind = 0;
  uint16_t conditions = 0;
  int8_t windDir = 0;
  int8_t gameSim = 0;
  GdiSide side[2];
};

// The practice variant of "GDI:" (the play editor's, game type 4): the
// same 14 set-up bytes, then the two sides' input devices and action
// levels (team 1's first; device 0 keeps the controllers), a spare byte,
// the team that plays both sides, its league's folder and base name, and
// the offensive and the defensive play file (either may be empty).
constexpr int8_t kPracticeGameSim = 4;
// The highlight viewer's hand-off: no game is played, and both sides name
// the league's current team.
constexpr int8_t kHighlightsGameSim = 2;
struct PracticeGdiBlock {
  uint16_t qtrLength = 0;
  uint16_t temp = 0;
  uint16_t humid = 0;
  uint16_t wind = 0;
  uint16_t conditions = 0;
  int8_t windDir = 0;
  uint8_t offenceDevice = 0;  // team 1
  int8_t offenceArcade = 0;
  uint8_t defenceDevice = 0;  // team 0
  int8_t defenceArcade = 0;
  uint8_t spare = 0;
  int8_t teamId = 0;
  std::string leaguePath;
  std::string leagueName;
  std::string offensivePlay;
  std::string defensivePlay;
};

// ---- "LDI:" ---------------------------------------------------------------

constexpr int kLdiWeek = 0, kLdiGameNumber = 1, kLdiLeagueGameType = 2, kLdiFatigue = 3, kLdiFumbles = 4,
              kLdiInjuries = 5, kLdiInterceptions = 6, kLdiPenalties = 7, kLdiClock40 = 8, kLdiFastSim = 9,
              kLdiBytes = 10;

struct LdiBlock {
  int8_t week = 0;
  int8_t gameNumber = 0;
  int8_t leagueGameType = 0;
  uint8_t fatigue = 0;
  uint8_t fumbles = 0;
  uint8_t injuries = 0;
  uint8_t interceptions = 0;
  uint8_t penalties = 0;
  uint8_t clock40 = 0;
  uint8_t fastSim = 0;
};

// ---- "STD:" ---------------------------------------------------------------

constexpr int kStdStadiumValue = 0;
constexpr int kStdStadiumType = 2;
constexpr int kStdStadiumName = 4, kStdStadiumNameBytes = 33;
constexpr int kStdTitle = 37, kStdTitleBytes = 34;
constexpr int kStdTrophy = 71, kStdTrophyBytes = 25;
constexpr int kStdHomeWins = 96, kStdHomeLosses = 98, kStdHomeTies = 100;
constexpr int kStdRoadWins = 102, kStdRoadLosses = 104, kStdRoadTies = 106;
constexpr int kStdHomeCoach = 108, kStdRoadCoach = 133, kStdCoachBytes = 25;
// 16 characters fill the city without a terminator.
constexpr int kStdCity = 158, kStdCityBytes = 16;
constexpr int kStdHomeLogo = 174;
constexpr int kStdHomeTeamId = 175;
constexpr int kStdBytes = 176;

struct StdBlock {
  uint16_t stadiumValue = 0;
  uint16_t stadiumType = 0;
  std::string stadiumName;  // at most 32 characters
  std::string title;        // at most 33
  std::string trophy;       // at most 24
  uint16_t homeWins = 0, homeLosses = 0, homeTies = 0;
  uint16_t roadWins = 0, roadLosses = 0, roadTies = 0;
  std::string homeCoach;  // at most 24
  std::string roadCoach;  // at most 24
  std::string city;       // at most 16
  uint8_t homeLogo = 0;
  uint8_t homeTeamId = 0;
};

// ---- "GDO:" ---------------------------------------------------------------

constexpr int kGdoGameOver = 0;
constexpr int kGdoFirstTotal = 1;
constexpr int kGdoSecondTotal = 2;
constexpr int kGdoPeriods = 3;
constexpr int kGdoPeriodPoints = 4;  // 5 bytes per side, side 0 first
constexpr int kGdoPeriodCount = 5;
constexpr int kGdoTeams = kGdoPeriodPoints + 2 * kGdoPeriodCount;  // 14
constexpr int kGdoTeamWords = 14;
constexpr int kGdoTeamLineCountWord = 13;
constexpr int kGdoLineHeadWords = 4;
constexpr int kGdoLineKinds = 16;
constexpr int kGdoMaxLineWords = 8;
// Statistic words per line kind 0-15.
constexpr int kGdoLineWords[kGdoLineKinds] = {4, 8, 4, 4, 1, 4, 1, 1, 1, 8, 5, 4, 2, 6, 2, 1};
constexpr uint16_t kCareerEndingInjury = 9999;
// Two rosters of 46.
constexpr int kGdoMaxInjuries = 92;

struct GdoLine {
  uint16_t head0 = 0;
  uint16_t head1 = 0;
  uint16_t playerId = 0;
  uint16_t kind = 0;
  int16_t values[kGdoMaxLineWords] = {};
};

struct GdoTeam {
  uint16_t words[kGdoTeamWords] = {};  // word 13 is the line count
  std::vector<GdoLine> lines;
};

struct GdoInjury {
  uint16_t playerId = 0;
  uint16_t time = 0;
};

struct GdoBlock {
  uint8_t gameOver = 0;
  uint8_t firstTotal = 0;
  uint8_t secondTotal = 0;
  uint8_t periods = 0;
  uint8_t points[2][kGdoPeriodCount] = {};
  GdoTeam team[2];
  // None (an exhibition), one (the action game: both teams in one list) or
  // two (the fast simulation: home, then road).
  std::vector<std::vector<GdoInjury>> injuryLists;
  // Bytes of the block up to the first injury list: where the statistics
  // stream ends.
  size_t statisticsEnd = 0;
};

// ---- "EDI:" ---------------------------------------------------------------

constexpr int kMaxEditorPathChars = 259;
constexpr int kMaxEditorNameChars = 259;
constexpr int kEdiOptionBytes = 4;

struct EdiBlock {
  uint8_t flag = 0;
  std::string leaguePath;
  std::string leagueName;
  uint8_t teamId = 0;
  uint8_t options[kEdiOptionBytes] = {};
};

// ---- readers and writers ----------------------------------------------------

// Little-endian byte reader over a block's payload: every read checks what
// is left, and once one fails every later one fails too.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool ok() const { return ok_; }
  size_t offset() const { return at_; }
  size_t left() const { return ok_ ? size_ - at_ : 0; }
  uint8_t u8();
  int8_t s8() { return (int8_t)u8(); }
  uint16_t u16();
  int16_t s16() { return (int16_t)u16(); }
  uint32_t u32();
  // A NUL-terminated string of at most maxChars characters; a longer one or
  // one without its terminator fails the reader.
  std::string cstring(int maxChars);
  // A fixed field of width bytes, taken up to its first NUL (or whole).
  std::string fixed(int width);
  void skip(size_t n);
  void fail() { ok_ = false; }

 private:
  bool take(size_t n);
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
  bool ok_ = true;
};

class ByteWriter {
 public:
  void u8(uint8_t v) { bytes_.push_back(v); }
  void u16(uint16_t v);
  void u32(uint32_t v);
  void cstring(const std::string& s);
  // NUL-padded to width; a text as long as the field fills it without its
  // terminator, a longer one is cut.
  void fixed(const std::string& s, int width);
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// Writers give the payload of the block (the framing is the block file's).
std::vector<uint8_t> WriteGdi(const GdiBlock& block);
std::vector<uint8_t> WritePracticeGdi(const PracticeGdiBlock& block);
std::vector<uint8_t> WriteLdi(const LdiBlock& block);
std::vector<uint8_t> WriteStd(const StdBlock& block);
std::vector<uint8_t> WriteGdo(const GdoBlock& block);
std::vector<uint8_t> WriteEdi(const EdiBlock& block);

// Readers: true with every field filled, or false with error set to what
// was wrong and out left as it was.
// A block whose two sides are the same team of the same league is refused
// (a team does not play itself), but for the highlight viewer's.
bool ReadGdi(const uint8_t* data, size_t size, GdiBlock* out, std::string* error);
// Whether two sides name one team: the same id in the same league (folder
// and name compared as the file system finds them).
bool SameTeam(const GdiSide& a, const GdiSide& b);
// False unless the block is a practice set-up (game type 4) whose texts
// fit and hold no file pattern, and whose play files lie in the working
// folder: each is a plain file name, alone or after the working folder
// (the editor writes its start folder). out holds the plain names.
bool ReadPracticeGdi(const uint8_t* data, size_t size, PracticeGdiBlock* out, std::string* error);
// The plain file name of a practice play path under that rule into *name;
// false when the path names another folder or is not a file name.
bool PracticePlayName(const char* path, std::string* name);
bool ReadLdi(const uint8_t* data, size_t size, LdiBlock* out, std::string* error);
bool ReadStd(const uint8_t* data, size_t size, StdBlock* out, std::string* error);
bool ReadGdo(const uint8_t* data, size_t size, GdoBlock* out, std::string* error);
bool ReadEdi(const uint8_t* data, size_t size, EdiBlock* out, std::string* error);

// True when folder and base name from a hand-off file may name a league: a
// base name that is a plain file name and a folder without a ".."
// component.
bool IsSafeLeagueLocation(const char* folder, const char* name);

// One block as it stands in a block file: the tag, the payload's length
// (u32) and the payload.
std::vector<uint8_t> BlockBytes(const char* tag, const std::vector<uint8_t>& payload);
// A file of that one block, written through a temporary name; false when
// it could not be written (the old file is then as it was).
bool WriteOneBlockFile(const char* path, const char* tag, const std::vector<uint8_t>& payload);

// Points of a side (0 first team, 1 second) summed over its five periods.
int GdoTotalPoints(const GdoBlock& block, int side);

}  // namespace handoff

class ReadBFile;
class BFILE;

namespace handoff {

// The payload of the n-th block of tag (n from 1): 1 when read, 0 when the
// file holds no such block, -1 when the block is damaged (its length runs
// past the file's end); error says what.
int ReadBlockPayload(ReadBFile& file, const char* tag, int n, std::vector<uint8_t>* out, std::string* error);
// The same on a block file with its own search state; its position is left
// at the block's data and at (when given) receives that position.
int ReadBlockPayload(BFILE& file, const char* tag, int n, std::vector<uint8_t>* out, std::string* error,
                     int32_t* at = nullptr);

}  // namespace handoff
