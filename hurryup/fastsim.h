// The fast simulation's game: two team blocks read from the league files, a
// statistical model that plays every run and pass against tables of
// thresholds and credits each event to a player, a store of statistic
// records carved from arenas, and the "GDO:" block written from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class AFILE;

namespace fastsim {

// ---- draws ------------------------------------------------------------------------

// Every value of the model comes from here, in the order the rules make
// the draws. The default is the league generator's range draw; a test
// puts a scripted list in its place.
using DrawFn = int32_t (*)(int32_t low, int32_t high);
extern DrawFn Draw;
// A range of one value needs no draw.
inline int32_t Random(int32_t low, int32_t high) { return low == high ? low : Draw(low, high); }

// ---- positions and ratings -----------------------------------------------------------

enum Position : int8_t { QB, FB, HB, TE, WR, C, G, T, DE, DT, LB, CB, S, K, P, kPositionCount };
constexpr int8_t kNoPosition = -1;
// Group codes of the player look-up.
constexpr int kAnyBack = -1;        // FB or HB
constexpr int kAnyReceiver = -2;    // WR
constexpr int kFrontSeven = -3;     // DE, DT or LB
constexpr int kBackSeven = -4;      // LB, CB or S
constexpr int kSecondary = -5;      // CB or S
constexpr int kPrimaryBack = -6;
constexpr int kSecondaryBack = -7;
constexpr int kGroupCount = 5;  // -1 to -5

enum Rating { kAcceleration, kAgility, kDiscipline, kEndurance, kHands, kIntelligence, kSpeed, kStrength, kRatings };

constexpr int kRosterSize = 45;
constexpr int kReceiverSlots = 6;
constexpr int16_t kNoPlayer = -1;
constexpr int16_t kEmptyReceiver = 99;

struct RosterPlayer {
  uint16_t id = 0;  // 0: the slot is empty
  int8_t position = kNoPosition;
  int16_t injury = 0;
  uint8_t ratings[kRatings] = {};
};

// ---- the statistics store ----------------------------------------------------------------

enum StatType : uint16_t {
  kRushing, kPassing, kReceiving, kInterceptions, kFumbles, kFumbleRecoveries, kSacks, kSafeties, kTackles,
  kPunting, kPuntReturns, kKickoffReturns, kExtraPoints, kFieldGoals, kTwoPoint, kTeamRecord, kStatTypes
};
// Counters of each type. Field goals: the longest, then one word per range
// (10-19, 20-29, 30-39, 40-49, 50 and more), low byte made, high byte
// attempted.
constexpr int kStatWords[kStatTypes] = {4, 8, 4, 4, 1, 4, 1, 1, 1, 8, 5, 4, 2, 6, 2, 11};
// Counter numbers that several routines name.
enum : int { kAttempts = 0, kYards = 1, kLongest = 2, kTouchdowns = 3 };
enum : int { kPassCompletions = 4, kPassInterceptions = 5, kPassSacks = 6, kPassSackYards = 7 };
enum : int {
  kPuntCount = 0, kPuntYards = 1, kPuntLongest = 2, kPuntReturnTouchdownsAgainst = 3, kPuntBlocked = 4,
  kPuntReturnsAgainst = 5, kPuntReturnYardsAgainst = 6, kPuntsInside20 = 7
};
enum : int { kFairCatches = 4 };
enum : int { kKickAttempts = 0, kKickMade = 1 };
// The team record's words.
enum : int {
  kFirstDownsRushing, kFirstDownsPassing, kFirstDownsPenalty, kThirdDownsAttempted, kThirdDownsMade,
  kFourthDownsAttempted, kFourthDownsMade, kPenalties, kPenaltyYards, kPossessionSeconds, kFumblesLostWord,
  kTeamWords
};
constexpr uint16_t kTeamRecordId = 0;

struct StatNode {
  StatNode* next;
  uint16_t playerId;
  uint16_t type;
  uint16_t counters[];
};
// Bytes a node of the type takes in its arena.
constexpr size_t StatNodeSize(int type) { return (sizeof(StatNode) + 2 * (size_t)kStatWords[type] + 7) & ~(size_t)7; }

// Nodes are carved from 16 KB blocks, all freed after each game.
class StatArena {
 public:
  static constexpr size_t kBlockBytes = 16384;
  StatArena() = default;
  ~StatArena() { Free(); }
  StatArena(const StatArena&) = delete;
  StatArena& operator=(const StatArena&) = delete;
  // Zeroed memory; a block that cannot be had stops the module.
  void* Alloc(size_t size);
  void Free();
  int Blocks() const;

 private:
  struct Block {
    Block* next;
    size_t free;
    uint16_t left;
  };
  Block* head_ = nullptr;
};

// One team's records: found by (player, type), made zeroed at the front of
// the list on the first look-up. The index finds a record one step away;
// the list keeps the order the block is written in.
struct StatList {
  StatNode* first = nullptr;
  uint16_t count = 0;
  StatNode* index[kRosterSize + 1][kStatTypes] = {};  // the last row is the team record's
};

// ---- the team block and the game ---------------------------------------------------------

struct Injury {
  uint16_t playerId = 0;
  uint16_t value = 0;
};

enum Chance { kRunChance, kShortChance, kMediumChance, kLongChance, kChances };
// Touchdown chances per thousand plays of two league-average units.
constexpr int16_t kStartChances[kChances] = {65, 190, 250, 760};
enum Depth { kShort, kMedium, kLong };
// The edge: how the team's units compare with the opponent's, in tenths
// of a percent of the league's average, positive when the team is the
// stronger. Squeezed so that great gaps still tell but cannot leave the
// tables: e * kEdgeKnee / (kEdgeKnee + |e|).
constexpr int kEdgeKnee = 80;
// Per tenth of edge: the touchdown chances move by kChanceGain per mille of
// themselves (up for a positive edge, down by the same ratio for a
// negative one); the yard draws' keys lean by the yard leans per mille of
// their range; the pass score by kCompletionLean and the pass rush by
// kSackLean points per hundred tenths.
constexpr int kChanceGain = 70;
constexpr int kRunYardLean = 3;
constexpr int kPassYardLean = 3;
constexpr int kCompletionLean = 20;
constexpr int kSackLean = 10;
// The yards a team must have gained since its last score or turnover for
// a play to end in a touchdown, and the yards beyond its touchdown drives
// that each field-goal attempt takes.
constexpr int kTouchdownDrive = 55;
constexpr int kFieldGoalDrive = 60;
// The league's yards a play, in tenths: at it a third of the drives that
// do not score a touchdown end in a kick at goal.
constexpr int kLeagueYardsPerPlay = 52;
// In a hundred runs, and in a hundred punt and kickoff returns, how many
// are fumbled.
constexpr int kRunFumble = 3;
constexpr int kReturnFumble = 13;
// In a hundred pass plays, how many the defence rushes: short and medium
// passes, and long ones.
constexpr int kPassRush = 15;
constexpr int kLongPassRush = 38;
// A rushed pass that is not thrown is a sack when the drawn and rated
// score of the rush is at most this.
constexpr int kSackScore = 15;
// How many points the share of runs stands below what the ratings give:
// the league throws about as often as it runs.
constexpr int kRunShareCut = 5;
// The quarterback's looks in a hundred passes: below the k-th the pass
// goes to receiver slot k (the best receiver first), from the last to 97
// to a slot drawn at random, 98 and 99 away.
constexpr int kReceiverLooks[kReceiverSlots] = {34, 50, 60, 67, 74, 80};
// The pass score's players' part is this less the sum of the passer's,
// the receiver's and the defender's values: the better players complete
// more.
constexpr int kPassValueSum = 7;

struct TeamBlock {
  uint16_t teamId = 0;
  int16_t primaryBack = kNoPlayer;
  int16_t secondaryBack = kNoPlayer;
  int16_t receivers[kReceiverSlots] = {};
  RosterPlayer roster[kRosterSize];
  // Roster indexes by position (0-14) and by group (-1 to -5 at 15-19), in
  // roster order.
  int8_t byCode[kPositionCount + kGroupCount][kRosterSize] = {};
  int8_t codeCount[kPositionCount + kGroupCount] = {};
  // The first slot holding each slot's player id: a player twice on a
  // roster has one record.
  int8_t recordSlot[kRosterSize] = {};

  int16_t plays = 0;
  int16_t rushPercent = 0;
  int16_t touchdowns = 0;
  int16_t fieldGoals = 0;
  int16_t rushYards = 0;
  int16_t passYards = 0;
  int16_t sacks = 0;          // made by this team's defence
  int16_t interceptions = 0;  // thrown
  int16_t fumblesLost = 0;
  uint8_t periods[5] = {};
  Injury injuries[3];
  int16_t injuryCount = 0;
  int16_t chances[kChances] = {kStartChances[0], kStartChances[1], kStartChances[2], kStartChances[3]};
  // The comparison of the team's units with the opponent's (tenths of a
  // percent, positive in the team's favour), set with the chances.
  int16_t runEdge = 0;
  int16_t passEdge = 0;
  // Yards gained since the team's last score or turnover, and the
  // touchdowns its offence scored.
  int16_t driveYards = 0;
  int16_t offenceTouchdowns = 0;
  StatList stats;
};

// What a game takes from the league's ground rules.
struct Rules {
  uint8_t fumbles = 1;
  uint8_t injuries = 1;
  uint8_t interceptions = 1;
  uint8_t penalties = 1;
};

struct FastGame {
  TeamBlock team[2];  // 0 home, 1 road
  int16_t qtrLength = 2;
  int16_t totalPlays = 0;
  Rules rules;
  bool overtime = false;  // the game went to overtime
  StatArena arena;
};

// ---- tables -----------------------------------------------------------------------------

// The value of the first entry whose threshold is greater than key; the
// last value when none is.
int pickFromTable(const int16_t* thresholds, const int16_t* values, int n, int key);
const char* pickFromTable(const int16_t* thresholds, const char* const* texts, int n, int key);

// ---- roster ------------------------------------------------------------------------------

// Builds the look-up lists of a roster just filled.
void indexRoster(TeamBlock& team);
// The n-th player of code (1-based, roster order), or for n <= 0 a random
// one; kNoPlayer when there is none.
int findPlayerAt(int code, TeamBlock& team, int n);
// findPlayerAt, then the same code at random, then the position's
// substitutes and the following rows of the substitute table; kNoPlayer
// after one whole round without anyone.
int findPlayerOrSubstitute(int code, TeamBlock& team, int n);
// Whether the roster can field a team: eleven players at least, and for
// every position someone the substitute walk finds. When not, why names
// what is missing.
bool fieldsATeam(const TeamBlock& team, std::string* why);
// Team 0's and team 1's ball carriers and receivers.
void pickBallCarriers(TeamBlock& team);
// The touchdown chances and the run and pass edges from the players'
// ratings against the opponent's: league-average units against each
// other leave the start chances.
void computeTeamChances(TeamBlock& team, const TeamBlock& opponent);
// The injury rule's share of the six physical ratings.
int injuredPercent(int injury);
// The player's ratings as the game plays him (injured ones reduced).
void applyInjury(RosterPlayer& player);

// ---- the store ------------------------------------------------------------------------------

// The record of the player in roster slot, made when it is not there yet.
StatNode* statRecord(FastGame& game, TeamBlock& team, int slot, int type);
StatNode* teamRecord(FastGame& game, TeamBlock& team);
// Longest: the larger of the two.
void addYards(StatNode* node, int yardsCounter, int longestCounter, int yards);
// Empties both lists and frees the arena.
void freeStats(FastGame& game);

// ---- the model ----------------------------------------------------------------------------

// Clears what one game counts and sets the back indexes to none.
void clearGame(FastGame& game);
void simulateGame(FastGame& game);
// One team's runs and then its passes, each kind with its no-touchdown
// spell starting at 0.
void simulateTeamPlays(FastGame& game, int side);
int rushingPlays(const TeamBlock& team);
void drawPlayCounts(FastGame& game);
int rushPercentage(TeamBlock& team);
int rushModifier(TeamBlock& team, TeamBlock& opponent, int direction);
int drawRunYards();
// The same with the key leaned (per mille, positive toward the longer
// gains).
int drawRunYards(int lean);
// A key of 0..top squeezed toward 0 (lean > 0) or toward top (lean < 0),
// lean per mille of the range, at most 900 either way.
int leanKey(int key, int top, int lean);
void simulateRun(FastGame& game, TeamBlock& team, TeamBlock& opponent, int spell, int modifier);
void simulatePassPlay(FastGame& game, TeamBlock& team, TeamBlock& opponent, int spell);
int passRushScore(const TeamBlock& team, const TeamBlock& opponent);
void simulatePass(FastGame& game, int offenceDepth, int defenceDepth, TeamBlock& team, TeamBlock& opponent, int qb,
                  int spell);
void returnInterception(FastGame& game, int passYards, TeamBlock& team, TeamBlock& opponent, int receiver,
                        int defender);
void fumble(FastGame& game, int yards, TeamBlock& fumbling, TeamBlock& other, int fumbler, int noReturn);
void simulateSpecialTeams(FastGame& game, TeamBlock& team, TeamBlock& opponent);
void simulateFieldGoals(FastGame& game, int attempts, TeamBlock& team);
void simulatePunts(FastGame& game, int punts, TeamBlock& punting, TeamBlock& returning);
void simulateKickoffReturns(FastGame& game, int count, TeamBlock& kicking, TeamBlock& returning);
void simulateConversions(FastGame& game);
void simulateOvertime(FastGame& game);
// The quarter points go to: a drawn one that stays under the caps, or,
// when none can, the one with the fewest points (the earliest of equals).
int placePoints(FastGame& game, int roadCap, int sumCap);
int depthValue(int offenceDepth, int defenceDepth);

int teamScore(const TeamBlock& team);

// ---- the result block -----------------------------------------------------------------------

void computeTeamStats(FastGame& game, int side);
void penaltyFirstDowns(FastGame& game, int side);
uint16_t drawInjuryValue();
// The block's payload, byte by byte, into out.
void writeTeamPlayStats(std::vector<uint8_t>& out, FastGame& game, TeamBlock& team);
void writeStatEvents(std::vector<uint8_t>& out, const StatList& list);
void writeInjuries(std::vector<uint8_t>& out, TeamBlock& team);
void buildGameResult(std::vector<uint8_t>& out, FastGame& game);
// One "GDO:" block at the file's position; false when a byte of it could
// not be written.
bool writeGameResult(AFILE& file, FastGame& game);
// Period count of the game just played: 5 when either side scored in
// overtime.
int periodCount(const FastGame& game);

// Called when the period bytes are written, before the team statistics:
// the scoreboard shows the game. Null when nothing shows it.
using ScoreboardFn = void (*)(const FastGame& game, int periods);
extern ScoreboardFn ScoreboardHook;

}  // namespace fastsim
