/*
 * Builds the ranked leader tables: a static list describes the categories, and LeaderTable::Build
 * turns one of them into sorted rows for a league. Build fixes the category, the qualifier and the
 * week count, walks players or teams, and has fillStatistics read the records and write the
 * statistic cells in the category's layout. Finished rows stay in a fixed pool while a separate
 * array of pointers carries the display order, so sorting moves no row. Printing and sorting both
 * decode a cell through its kind. The category index ties the list to the layout and statistic
 * lookups, so these must change together.
 */
#include "leader_categories.h"

#include <cstdio>

#include "league/schedule.h"
#include "league/statfile.h"
#include "league/statistic.h"

namespace {

// E ends a group list, so {E} is an empty list, as the team categories have.
constexpr int16_t E = -1, kGroupQB = kPosQB, kGroupLB = kPosLB, kGroupK = kPosK, kGroupP = kPosP;

}  // namespace

// The position in this list is the category number that LeaderLayoutOf and LeaderStatKind switch
// on and that otherPage and counterpart point to, so inserting or moving an entry means
// renumbering all of them. The column count is the rank, the leading text cells and the statistic
// cells: Individual Rushing has 1 + 2 + 5 = 8.
const LeaderCategory kLeaderCategories[kLeaderCategoryCount] = {
    {"Individual Rushing", 400, 2, 8, 16, 9, 8, 13, 0, 1,
     {"RK", "Player", "Team", "Rushes", "Yards", "Average", "Long", "TD"}, {kGroupQB, kGroupRB, kGroupREC, E}},
    {"Team Rushing", 401, 1, 7, 0, 9, 21, 26, 1, 0, {"RK", "Team", "Rushes", "Yards", "Average", "Long", "TD"}, {E}},
    {"Individual Passing 1", 402, 2, 9, 56, 5, 122, 128, 3, 4,
     {"RK", "Player", "Team", "ATT", "CMP", "CMP%", "YDS", "AVG/ATT", "RTG"}, {kGroupQB, E}},
    {"Individual Passing 2", 403, 2, 9, 56, 5, 71, 77, 2, 5,
     {"RK", "Player", "Team", "TD", "LG", "INT", "SK", "SK YDS", "NET YDS"}, {kGroupQB, E}},
    {"Team Passing 1", 404, 1, 8, 0, 5, 73, 79, 5, 2, {"RK", "Team", "ATT", "CMP", "CMP%", "YDS", "AVG/ATT", "RTG"},
     {E}},
    {"Team Passing 2", 405, 1, 8, 0, 5, 86, 102, 4, 3, {"RK", "Team", "TD", "LG", "INT", "SK", "SK YDS", "NET YDS"},
     {E}},
    {"Individual Scoring", 406, 2, 11, 1, 15, 44, 52, 6, 7,
     {"RK", "Player", "Team", "TD", "TDR", "TDP", "TDM", "PAT/A", "FG/A", "SAF", "TP"},
     {kGroupQB, kGroupRB, kGroupREC, kGroupK, kGroupP, E}},
    {"Team Scoring", 407, 1, 10, 0, 15, 63, 71, 7, 6, {"RK", "Team", "TD", "TDR", "TDP", "TDM", "PAT/A", "FG/A", "SAF", "TP"},
     {E}},
    {"Individual Field Goals", 408, 2, 10, 4, 12, 120, 127, 8, 9,
     {"RK", "Player", "Team", "1-29", "30-39", "40-49", "50+", "TOT", "PCT", "LG"}, {kGroupK, kGroupP, E}},
    {"Team Field Goals", 409, 1, 9, 0, 12, 137, 144, 9, 8, {"RK", "Team", "1-29", "30-39", "40-49", "50+", "TOT", "PCT", "LG"},
     {E}},
    {"Individual Receiving", 410, 2, 8, 8, 7, 78, 83, 10, 10,
     {"RK", "Player", "Team", "NO.", "Yards", "Average", "Long", "TD"}, {kGroupQB, kGroupRB, kGroupREC, kGroupK, E}},
    {"Individual Interceptions", 411, 2, 8, 1, 6, 100, 105, 11, 12,
     {"RK", "Player", "Team", "NO.", "Yards", "Average", "Long", "TD"}, {kGroupDL, kGroupLB, kGroupDB, E}},
    {"Team Interceptions", 412, 1, 7, 0, 6, 113, 118, 12, 11, {"RK", "Team", "NO.", "Yards", "Average", "Long", "TD"}, {E}},
    {"Individual Punting 1", 413, 2, 7, 10, 14, 72, 76, 14, 15, {"RK", "Player", "Team", "Punts", "YDS", "LG", "GRS AVG"},
     {kGroupK, kGroupP, E}},
    {"Individual Punting 2", 414, 2, 7, 10, 14, 93, 97, 13, 16, {"RK", "Player", "Team", "TB", "BLK", "RET/YDS", "NET AVG"},
     {kGroupK, kGroupP, E}},
    {"Team Punting 1", 415, 1, 6, 0, 14, 83, 87, 16, 13, {"RK", "Team", "Punts", "YDS", "LG", "GRS AVG"}, {E}},
    {"Team Punting 2", 416, 1, 6, 0, 14, 104, 108, 15, 14, {"RK", "Team", "TB", "BLK", "RET/YDS", "NET AVG"}, {E}},
    {"Individual Punt Returns", 417, 2, 9, 5, 16, 88, 94, 19, 18,
     {"RK", "Player", "Team", "NO.", "FC", "Yards", "Average", "Long", "TD"},
     {kGroupQB, kGroupRB, kGroupREC, kGroupDL, kGroupLB, kGroupDB, E}},
    {"Team Punt Returns", 418, 1, 8, 0, 16, 103, 109, 20, 17, {"RK", "Team", "NO.", "FC", "Yards", "Average", "Long", "TD"},
     {E}},
    {"Individual Kick Returns", 419, 2, 8, 5, 16, 117, 122, 17, 20,
     {"RK", "Player", "Team", "NO.", "Yards", "Average", "Long", "TD"},
     {kGroupQB, kGroupRB, kGroupREC, kGroupDL, kGroupLB, kGroupDB, E}},
    {"Team Kick Returns", 420, 1, 7, 0, 16, 130, 136, 18, 19, {"RK", "Team", "NO.", "Yards", "Average", "Long", "TD"}, {E}},
    {"Individual Sacks", 421, 2, 4, 1, 10, 119, 120, 21, 22, {"RK", "Player", "Team", "Sacks"},
     {kGroupDL, kGroupLB, kGroupDB, E}},
    {"Team Sacks", 422, 1, 3, 1, 10, 124, 125, 22, 21, {"RK", "Team", "Sacks"}, {E}},
    {"Team Yards", 423, 1, 8, 0, 11, 80, 86, 23, 23, {"RK", "Team", "Pass", "Rush", "Total", "Pass", "Rush", "Total"}, {E}},
    {"Team Turnovers", 424, 1, 9, 0, 13, 99, 106, 24, 24,
     {"RK", "Team", "INT", "FUM", "TOT", "INT", "FUM", "TOT", "NET DIFF"}, {E}},
    {"Individual Tackles", 425, 2, 4, 8, 8, 110, 111, 25, 26, {"RK", "Player", "Team", "Tackles"},
     {kGroupDL, kGroupLB, kGroupDB, E}},
    {"Team Tackles", 426, 1, 3, 8, 8, 115, 116, 26, 25, {"RK", "Team", "Tackles"}, {E}},
};

// A first sort cell of 2 doubles as the mark of a player table, because player rows carry a name
// and a team before the statistics. The range test comes first, so a bad index gives false without
// touching the list.
bool IsIndividualCategory(int index) {
  return index >= 0 && index < kLeaderCategoryCount && kLeaderCategories[index].firstSortCell == 2;
}

namespace {

// Several kinds share one storage form; the family names that form, so printing and sorting need
// one case for each form instead of one for each kind.
enum class Family { kText, kShort, kLong, kTenths, kBytes, kHalves, kNone };

Family familyOf(int32_t kind) {
  switch (kind) {
    case 0: return Family::kText;
    case 1: case 8: case 9: return Family::kShort;
    case 2: return Family::kLong;
    case 3: case 10: case 11: case 12: case 13: case 14: case 15: case 17: case 18: return Family::kTenths;
    case 4: case 6: return Family::kBytes;
    case 5: case 16: return Family::kHalves;
    default: return Family::kNone;
  }
}

// A packed one-decimal number as a comparable figure in tenths.
int32_t tenths(int32_t value) {
  // Bit 15 is the sign, bits 4 to 14 the whole part and the low four bits the tenth: 0x0045 is 4.5
  // and gives 45. The raw words can't be compared, because the sign is kept apart from the
  // magnitude: as signed numbers 0x8004 (-0.4) would fall below 0x80C3 (-12.3).
  const uint16_t v = (uint16_t)value;
  const int32_t magnitude = ((v & 0x7FF0) >> 4) * 10 + (v & 0x0F);
  return (v & 0x8000) ? -magnitude : magnitude;
}

// The figure a cell sorts by.
int32_t sortKey(const StatCell& c) {
  // Text and empty cells all get 0, so sorting on them leaves the rows in their present order.
  switch (familyOf(c.kind)) {
    case Family::kShort: return (int16_t)(uint16_t)c.value;
    case Family::kLong: return c.value;
    case Family::kTenths: return tenths(c.value);
    // Pairs sort by their first figure alone, so 2/9 is below 3/0, and 3/4 equals 3/5. The byte is
    // unsigned, which keeps 200 above 100.
    case Family::kBytes: return (uint8_t)((uint16_t)c.value >> 8);
    case Family::kHalves: return (int16_t)(uint16_t)((uint32_t)c.value >> 16);
    default: return 0;
  }
}

}  // namespace

// The result is the caller's buffer, so it lasts until that buffer is next written. Output that
// doesn't fit is cut and still terminated. The buffer is emptied first, which is all an empty cell
// needs.
const char* LeaderCellValueText(const StatCell& c, char* out, size_t size) {
  if (!out || size == 0) return "";
  out[0] = 0;
  const uint16_t low16 = (uint16_t)c.value;
  switch (familyOf(c.kind)) {
    case Family::kText:
      std::snprintf(out, size, "%s", c.text ? c.text : "");
      break;
    case Family::kShort:
      std::snprintf(out, size, "%d", (int16_t)low16);
      break;
    case Family::kLong:
      std::snprintf(out, size, "%d", c.value);
      break;
    case Family::kTenths: {
      const bool negative = low16 & 0x8000;
      const int whole = (low16 & 0x7FF0) >> 4, tenth = low16 & 0x0F;
      // From -10 down the tenth is dropped, not rounded: -12.3 and -12.9 both print as -12, though
      // sortKey still ranks them apart. The other branch writes the minus itself, because the
      // whole part of -0.4 is 0 and would print without a sign.
      if (negative && whole >= 10)
        std::snprintf(out, size, "-%d", whole);
      else
        std::snprintf(out, size, "%s%d.%d", negative ? "-" : "", whole, tenth);
      break;
    }
    case Family::kBytes:
      std::snprintf(out, size, "%u%s%u", (unsigned)(low16 >> 8), c.kind == 6 ? "-" : "/", (unsigned)(low16 & 0xFF));
      break;
    case Family::kHalves:
      std::snprintf(out, size, "%d/%d", (int16_t)(uint16_t)((uint32_t)c.value >> 16), (int16_t)low16);
      break;
    case Family::kNone:
      break;
  }
  return out;
}

// Equal cells give false in both comparisons, which the standard sort requires of its ordering. A
// cell number out of range also gives false for each pair, so such a sort changes nothing.
bool CompareLeaderCells(const StatListRow* a, const StatListRow* b, int cell) {
  if (!a || !b || cell < 0 || cell >= kLeaderRowCells) return false;
  return sortKey(a->cells[cell]) < sortKey(b->cells[cell]);
}

bool CompareLeaderCellsReverse(const StatListRow* a, const StatListRow* b, int cell) {
  if (!a || !b || cell < 0 || cell >= kLeaderRowCells) return false;
  return sortKey(a->cells[cell]) > sortKey(b->cells[cell]);
}

int LeaderWeekCount(const Schedule& schedule) {
  // With 17 regular weeks, 0 to 16 pass through unchanged, while -1 or 17 gives 16.
  const int week = schedule.GetInfo(2, 0), regular = schedule.GetInfo(3, 0);
  return week < 0 || week > regular - 1 ? regular - 1 : week;
}

bool QualifiesForLeaders(Statfile* statfile, int16_t type, int16_t id, uint8_t* record, int factor, int weeks,
                         int qualifiedOnly) {
  // The record is filled before the threshold is tested, so the buffer can hold data even when the
  // answer is false; callers must go by the result.
  if (!statfile || !record || !statfile->GetRecord(type, id, record)) return false;
  // The factor is in quarters per week: 56 asks for 14 a week. In week 4 the threshold is 224, so
  // a value of 56 passes (4 x 56 = 224) and 55 fails (220). A threshold of 0 lets each existing
  // record through, even one that counts 0.
  const int32_t threshold = qualifiedOnly ? factor * weeks : 0;
  return threshold <= 4 * (int32_t)(uint16_t)StatRecordValue(record, 0);
}

// ---- the cells of one row ----------------------------------------------------------------

namespace {

// Values are numbered from 1 here but from 0 in StatRecordValue. Reading a null record as 0 lets
// the layout functions below work without testing for missing records.
int16_t v(const uint8_t* record, int n) { return record ? StatRecordValue(record, n - 1) : 0; }

StatCell make(int kind, int32_t value) {
  StatCell c;
  c.kind = kind;
  c.value = value;
  return c;
}

// High byte attempts, low byte made, summed bytewise over the words.
void addBands(const uint8_t* record, int from, int to, int& attempts, int& made) {
  // The word 0x0302 adds 3 attempts and 2 made. The sums are added to what the caller passes in,
  // so both must start at 0.
  for (int n = from; n <= to; ++n) {
    const uint16_t w = (uint16_t)v(record, n);
    attempts += w >> 8;
    made += w & 0xFF;
  }
}

StatCell madeBeforeAttempts(int kind, int made, int attempts) {
  // The record keeps attempts high and the cell keeps made high, because the high byte is printed
  // first and is the one sorted on. Each count is cut to 8 bits.
  return make(kind, (int32_t)(((made & 0xFF) << 8) | (attempts & 0xFF)));
}

}  // namespace

LeaderLayout LeaderLayoutOf(int category) {
  switch (category) {
    case 2: case 4: return kPassingPage1;
    case 3: case 5: return kPassingPage2;
    case 6: case 7: return kScoringLayout;
    case 8: case 9: return kFieldGoalLayout;
    case 13: case 15: return kPuntingPage1;
    case 14: case 16: return kPuntingPage2;
    case 17: case 18: return kPuntReturnLayout;
    case 21: case 22: case 25: case 26: return kValue1Layout;
    case 23: return kTeamYardsLayout;
    case 24: return kTurnoversLayout;
    // Rushing, receiving, interceptions and kick returns land here, and so does an index outside
    // the list.
    default: return kCountLayout;
  }
}

int LeaderStatKind(int category) {
  // One entry per category, in list order. Both pages of a category name the same statistic, as
  // passing does with 3, and the entries of -1 are the rows put together from several records.
  static const int kKinds[kLeaderCategoryCount] = {2, 2, 3, 3, 3, 3, -1, -1, 1, 1, 4, 5, 5, 6,
                                                   6, 6, 6, 7, 7, 8, 8, 11, 11, -1, -1, 13, 13};
  return category >= 0 && category < kLeaderCategoryCount ? kKinds[category] : -1;
}

// The caller supplies the room, up to 7 cells for field goals. The layouts that need several
// records fall to the default and write nothing.
int LeaderRecordCells(LeaderLayout layout, const uint8_t* r, StatCell* c) {
  switch (layout) {
    case kCountLayout:
      c[0] = make(1, v(r, 1));
      c[1] = make(1, v(r, 2));
      c[2] = make(10, PackAverage(v(r, 2), v(r, 1)));
      c[3] = make(8, v(r, 3));
      c[4] = make(9, v(r, 4));
      return 5;
    case kPassingPage1:
      c[0] = make(1, v(r, 1));
      c[1] = make(1, v(r, 5));
      c[2] = make(15, PackPercent(v(r, 1), v(r, 5)));
      c[3] = make(1, v(r, 2));
      // Value 8, the yards lost to sacks, comes off before dividing: 45 yards less 20 on 10
      // attempts gives 2.5. Page 2 prints the same difference as its net yards.
      c[4] = make(11, PackAverage((int16_t)(v(r, 2) - v(r, 8)), v(r, 1)));
      // The other cells read a null record as 0 through v, but PasserRating is handed the record
      // itself, so null is kept from it here.
      c[5] = make(14, r ? PasserRating(r) : 0);
      return 6;
    case kPassingPage2:
      c[0] = make(9, v(r, 4));
      c[1] = make(8, v(r, 3));
      c[2] = make(1, v(r, 6));
      c[3] = make(1, v(r, 7));
      c[4] = make(1, v(r, 8));
      c[5] = make(1, (int16_t)(v(r, 2) - v(r, 8)));
      return 6;
    case kPuntingPage1:
      c[0] = make(1, v(r, 1));
      c[1] = make(1, v(r, 2));
      c[2] = make(8, v(r, 3));
      c[3] = make(12, PackAverage(v(r, 2), v(r, 1)));
      return 4;
    case kPuntingPage2:
      c[0] = make(1, v(r, 8));
      c[1] = make(1, v(r, 5));
      // Both halves go through uint16_t; a negative low half would otherwise extend its sign over
      // the high half.
      c[2] = make(16, (int32_t)(((uint32_t)(uint16_t)v(r, 6) << 16) | (uint16_t)v(r, 7)));
      c[3] = make(17, PackAverage((int16_t)(v(r, 2) - v(r, 7)), v(r, 1)));
      return 4;
    case kPuntReturnLayout:
      c[0] = make(1, v(r, 1));
      c[1] = make(1, v(r, 5));
      c[2] = make(1, v(r, 2));
      c[3] = make(13, PackAverage(v(r, 2), v(r, 1)));
      c[4] = make(8, v(r, 3));
      c[5] = make(9, v(r, 4));
      return 6;
    case kFieldGoalLayout: {
      int n = 0, attempts = 0, made = 0;
      // First and last value of each distance band: values 2 and 3 together make the 1-29 column,
      // and the other bands have one value each.
      const int bands[4][2] = {{2, 3}, {4, 4}, {5, 5}, {6, 6}};
      for (const auto& b : bands) {
        int a = 0, m = 0;
        addBands(r, b[0], b[1], a, m);
        c[n++] = madeBeforeAttempts(6, m, a);
      }
      // The total is summed again from the record's words, since the band cells hold counts
      // already cut to a byte and swapped.
      addBands(r, 2, 6, attempts, made);
      c[n++] = madeBeforeAttempts(6, made, attempts);
      c[n++] = make(18, PackPercent((int16_t)attempts, (int16_t)made));
      c[n++] = make(8, v(r, 1));
      return n;
    }
    case kValue1Layout:
      c[0] = make(1, v(r, 1));
      return 1;
    default:
      return 0;
  }
}

int ScoringCells(const ScoringRecords& r, bool team, StatCell* c) {
  const int tdr = v(r.rush, 4), tdp = v(r.reception, 4);
  const int tdm = v(r.puntReturn, 4) + v(r.kickReturn, 4) + v(r.fumbleRecovery, 4) + (team ? v(r.interception, 4) : 0);
  const int patMade = v(r.extraPoint, 2), patTried = v(r.extraPoint, 1);
  const int twoMade = v(r.twoPoint, 2), twoTried = v(r.twoPoint, 1);
  int fgTried = 0, fgMade = 0;
  addBands(r.fieldGoal, 2, 6, fgTried, fgMade);
  const int safeties = v(r.safety, 1), td = tdr + tdp + tdm;
  // Two touchdowns, three field goals and one extra point give 12 + 9 + 1 = 22.
  const int16_t points = (int16_t)(6 * td + 3 * fgMade + patMade + 2 * twoMade + 2 * safeties);
  // Nothing has been written at this point; fillStatistics takes the 0 to mean that the row is
  // left out.
  if (points == 0) return 0;
  c[0] = make(1, td);
  c[1] = make(1, tdr);
  c[2] = make(1, tdp);
  c[3] = make(1, tdm);
  // Kicks and two-point tries share this column: 3 of 4 kicks and 1 of 2 tries show as 4/6, while
  // the points count them as 3 and 2.
  c[4] = make(4, (int32_t)((((patMade + twoMade) & 0xFF) << 8) | ((patTried + twoTried) & 0xFF)));
  c[5] = make(4, (int32_t)(((fgMade & 0xFF) << 8) | (fgTried & 0xFF)));
  c[6] = make(1, safeties);
  c[7] = make(1, points);
  return 8;
}

int TeamYardsCells(const uint8_t* pass, const uint8_t* rush, const uint8_t* opponentPass,
                   const uint8_t* opponentRush, StatCell* c) {
  // Passing yards are net of value 8, for the team and its opponents alike: 250 less 20 gives 230.
  const int gainedPass = v(pass, 2) - v(pass, 8), gainedRush = v(rush, 2);
  const int allowedPass = v(opponentPass, 2) - v(opponentPass, 8), allowedRush = v(opponentRush, 2);
  const int values[6] = {gainedPass, gainedRush, gainedPass + gainedRush, allowedPass, allowedRush,
                         allowedPass + allowedRush};
  for (int i = 0; i < 6; ++i) c[i] = make(1, (int16_t)values[i]);
  return 6;
}

int TurnoverCells(const uint8_t* interception, const uint8_t* opponentMisc, const uint8_t* pass,
                  const uint8_t* misc, StatCell* c) {
  // Value 6 of the misc record is fumbles lost, so the opponents' record gives the fumbles taken
  // and the team's own gives those given away. Passing value 6 is the interceptions thrown.
  const int takenInt = v(interception, 1), takenFum = v(opponentMisc, 6);
  const int givenInt = v(pass, 6), givenFum = v(misc, 6);
  const int values[7] = {takenInt, takenFum, takenInt + takenFum, givenInt, givenFum, givenInt + givenFum,
                         takenInt + takenFum - givenInt - givenFum};
  for (int i = 0; i < 7; ++i) c[i] = make(1, (int16_t)values[i]);
  return 7;
}

// ---- the table of a category ---------------------------------------------------------------

#include <algorithm>
#include <cstring>

#include "io/lists.h"
#include "league/league.h"
#include "league/roster.h"
#include "league/team.h"

// Rows and names are parallel arrays sharing an index, allocated once for the table's life. Since
// neither moves, a cell may point at its name while order_ is sorted.
LeaderTable::LeaderTable()
    : pool_(new StatListRow[kLeaderRowPool]),
      names_(new char[kLeaderRowPool][kLeaderNameBytes]),
      order_(new StatListRow*[kLeaderRowPool]) {}

LeaderTable::~LeaderTable() {
  delete[] pool_;
  delete[] names_;
  delete[] order_;
}

StatListRow* LeaderTable::Take() {
  if (count_ >= kLeaderRowPool) return nullptr;
  // Build restarts the count without clearing the pool, so a slot may still hold an earlier
  // table's cells and has to be reset here.
  StatListRow* r = &pool_[count_];
  *r = StatListRow{};
  names_[count_][0] = 0;
  // Until a sort, display order equals pool order. Afterwards a display position no longer matches
  // a NameSlot index, which counts pool rows.
  order_[count_] = r;
  ++count_;
  return r;
}

const StatListRow* LeaderTable::Row(int position) const {
  return position >= 0 && position < count_ ? order_[position] : nullptr;
}

const char* LeaderTable::CellText(int position, int column, char* out, size_t size) const {
  if (!out || size == 0) return "";
  out[0] = 0;
  const StatListRow* r = Row(position);
  if (!r) return out;
  if (column == 0) {
    // The rank comes from the position and isn't stored, so a new sort renumbers the rows by
    // itself.
    std::snprintf(out, size, "%d", position + 1);
    return out;
  }
  if (column - 1 >= kLeaderRowCells) return out;
  return LeaderCellValueText(r->cells[column - 1], out, size);
}

void LeaderTable::Sort(int headerOffset, bool lowestFirst) {
  // The offset counts from the first statistic: header 2 of Team Passing 1 is cell 1 + 2 = 3, the
  // completion percentage. The category is the one last built.
  const int cell = kLeaderCategories[category_].firstSortCell + headerOffset;
  // Stable, so equal values keep their order and take consecutive ranks.
  std::stable_sort(order_, order_ + count_, [&](const StatListRow* a, const StatListRow* b) {
    return lowestFirst ? CompareLeaderCells(a, b, cell) : CompareLeaderCellsReverse(a, b, cell);
  });
}

// Writes the statistic cells from the given address on and returns whether the player or team gets
// a row. Build must have set category_, weeks_ and qualifiedOnly_ before this runs.
bool LeaderTable::fillStatistics(Statfile* st, int16_t id, bool team, StatCell* cells) {
  const LeaderCategory& c = kLeaderCategories[category_];
  const int16_t base = team ? 96 : 0;
  auto type = [&](int kind) { return StatTypeForSpan((int16_t)(base + kind), 1); };
  auto opponents = [&](int kind) { return StatTypeForSpan((int16_t)(164 + kind), 1); };
  // A scoring row keeps up to ten records in use at once, so each slot has its own buffer. The
  // pointers handed out below point into it and end with this call.
  uint8_t records[10][kStatRecordSize];
  auto read = [&](int slot, int16_t t) -> const uint8_t* {
    // The threshold is applied to each record separately, so in a scoring row a record that falls
    // short counts as missing while the others still count.
    return QualifiesForLeaders(st, t, id, records[slot], c.factor, weeks_, qualifiedOnly_) ? records[slot] : nullptr;
  };
  // A row of several records: a missing record counts 0.
  auto any = [&](int slot, int16_t t) -> const uint8_t* {
    return st->GetRecord(t, id, records[slot]) ? records[slot] : nullptr;
  };
  const LeaderLayout layout = LeaderLayoutOf(category_);
  switch (layout) {
    case kScoringLayout: {
      ScoringRecords s;
      s.rush = read(0, type(2));
      s.reception = read(1, type(4));
      s.puntReturn = read(2, type(7));
      s.kickReturn = read(3, type(8));
      s.fumbleRecovery = read(4, type(10));
      s.interception = team ? read(5, type(5)) : nullptr;
      s.extraPoint = read(6, type(0));
      s.twoPoint = read(7, type(17));
      s.fieldGoal = read(8, type(1));
      s.safety = read(9, type(12));
      return ScoringCells(s, team, cells) > 0;
    }
    case kTeamYardsLayout:
      // Distinct slots matter: the four reads may run in any order, and all four results are used
      // together. Since these rows skip the qualifier and accept missing records, each team gets a
      // row.
      TeamYardsCells(any(0, type(3)), any(1, type(2)), any(2, opponents(3)), any(3, opponents(2)), cells);
      return true;
    case kTurnoversLayout:
      TurnoverCells(any(0, type(5)), any(1, opponents(16)), any(2, type(3)), any(3, type(16)), cells);
      return true;
    default: {
      // The statistic kind can't be -1 here, because the categories that have it were handled by
      // the cases above.
      const uint8_t* r = read(0, type(LeaderStatKind(category_)));
      if (!r) return false;
      LeaderRecordCells(layout, r, cells);
      return true;
    }
  }
}

void LeaderTable::buildPlayers(League* league, const LeaderFilter& filter) {
  if (!rostersLoaded_) {
    league->LoadAllRosters();
    rostersLoaded_ = true;
  }
  int32_t codes[10];
  int n = 0;
  static const int16_t kAll[] = {kPosQB, kGroupRB, kGroupREC, kGroupOL, kGroupDL, kPosLB, kGroupDB, kPosK, kPosP, -1};
  const int16_t* groups = filter.positionMode == 0   ? kAll
                          : filter.positionMode == 1 ? kLeaderCategories[category_].groups
                                                     : filter.groups;
  // At most nine codes are copied, which leaves the tenth place for the closing -1. The full list
  // above has exactly nine.
  for (; n < 9 && groups[n] != -1; ++n) codes[n] = groups[n];
  codes[n] = -1;
  Statfile* st = league->OpenStatfile(0);
  GenList<Team> teams(0, 0);
  league->GetTeams(&teams);
  for (int16_t k = teams.start(); k == kListOk; k = teams.fwd()) {
    Team* team = teams.get();
    Roster* roster = league->LoadRoster(team);
    if (!roster) continue;
    GenList<RosPlayer> players(0, 0);
    roster->CollectPositions(&players, codes);
    for (int16_t p = players.start(); p == kListOk; p = players.fwd()) {
      RosPlayer* player = players.get();
      // Declared inside the loop so that each player starts from empty cells and the columns a
      // layout leaves unused stay blank.
      StatCell cells[kLeaderRowCells];
      // Two cells are kept free for the name and team. Scoring writes eight more, which fills the
      // ten cells of a row exactly. A player without a qualifying record is skipped before a pool
      // row is taken.
      if (!fillStatistics(st, (int16_t)player->GetId(), false, cells + 2)) continue;
      StatListRow* row = Take();
      // With the pool used up the walk stops, and Build still sorts and shows the rows gathered so
      // far.
      if (!row) return;
      // Take has already raised the count, so the new row's name slot is one below it.
      char* name = NameSlot(count_ - 1);
      const char* first = player->GetFirstName();
      std::snprintf(name, kLeaderNameBytes, "%c. %s", first && first[0] ? first[0] : ' ', player->GetLastName());
      // A text cell holds just a pointer, so the name has to live in the table and not in a local
      // buffer. It stays good until a later Build reuses the slot.
      cells[0] = StatCell{0, 0, name};
      cells[1] = StatCell{0, 0, team->GetAbbreviation()};
      std::copy(cells, cells + kLeaderRowCells, row->cells);
    }
  }
}

void LeaderTable::buildTeams(League* league, const LeaderFilter&) {
  Statfile* st = league->OpenStatfile(0);
  GenList<Team> teams(0, 0);
  league->GetTeams(&teams);
  for (int16_t k = teams.start(); k == kListOk; k = teams.fwd()) {
    Team* team = teams.get();
    StatCell cells[kLeaderRowCells];
    if (!fillStatistics(st, (int16_t)team->GetId(), true, cells + 1)) continue;
    StatListRow* row = Take();
    if (!row) return;
    cells[0] = StatCell{0, 0, team->GetCity()};
    std::copy(cells, cells + kLeaderRowCells, row->cells);
  }
}

int LeaderTable::Build(League* league, int category, const LeaderFilter& filter) {
  // Reset before the checks, so a call with a bad category or no league leaves an empty table
  // instead of the previous rows.
  count_ = 0;
  if (!league || category < 0 || category >= kLeaderCategoryCount) return 0;
  category_ = category;
  qualifiedOnly_ = filter.qualifiedOnly;
  // Without a schedule the count is 0, which makes the threshold 0 and lets each existing record
  // qualify.
  weeks_ = league->GetSchedule() ? LeaderWeekCount(*league->GetSchedule()) : 0;
  if (IsIndividualCategory(category))
    buildPlayers(league, filter);
  else
    buildTeams(league, filter);
  Sort(0, false);
  return count_;
}
