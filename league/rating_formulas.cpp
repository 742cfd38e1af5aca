/*
 * Loads one rating formula per position from a text file and works out formulas for a player.
 * RatingFormulas reads the file line by line, lets ParseLine find the position and stores the text
 * in that position's slot. Equation takes a formula text, spaces its tokens apart in SetFormula,
 * and in Evaluate turns it into a list of operands and operators that it reduces to one value.
 * Ratings and years come from the player, and statistics from the Statfile; without a player or a
 * Statfile those values count as 0.
 */
#include "rating_formulas.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "io/files.h"
#include "io/mono.h"
#include "paths.h"
#include "player.h"
#include "statfile.h"

namespace {

// The index is the position number used throughout. ParseLine takes the first name that a line
// begins with, so the order matters: "TE" has to stand before "T".
const char* const kPositionNames[kFormulaPositions] = {"QB", "FB", "HB", "TE", "WR", "C", "G", "T",
                                                       "DE", "DT", "LB", "CB", "S", "K", "P"};

// The index of a code is the number passed to the player's GetRating.
const char* const kRatingCodes[8] = {"AC", "AG", "DI", "EN", "HA", "IN", "SP", "ST"};

// Some statistics pack two counts into one 16-bit value; this says whether to take all of it, the
// upper byte or the lower byte.
enum ByteOf { kWhole, kHigh, kLow };

// Says where a statistic is kept: the record type to read after "I:" and the one after "T:", the
// index of the value in that record, and which part of it to take.
struct Variable {
  const char* name;
  int16_t playerType;
  int16_t teamType;
  int8_t value;
  int8_t part;
};

// Searched in this order; the first name the text begins with is taken.
const Variable kVariables[] = {
    {"PATA", 32, 130, 0, kWhole},  {"PATM", 32, 130, 1, kWhole},  {"FGL", 33, 131, 0, kWhole},
    {"FGA1", 33, 131, 1, kHigh},   {"FGM1", 33, 131, 1, kLow},    {"FGA2", 33, 131, 2, kHigh},
    {"FGM2", 33, 131, 2, kLow},    {"FGA3", 33, 131, 3, kHigh},   {"FGM3", 33, 131, 3, kLow},
    {"FGA4", 33, 131, 4, kHigh},   {"FGM4", 33, 131, 4, kLow},    {"FGA5", 33, 131, 5, kHigh},
    {"FGM5", 33, 131, 5, kLow},    {"RUP", 34, 132, 0, kWhole},   {"RUY", 34, 132, 1, kWhole},
    {"RUL", 34, 132, 2, kWhole},   {"RUT", 34, 132, 3, kWhole},   {"PASA", 35, 133, 0, kWhole},
    {"PASC", 35, 133, 4, kWhole},  {"PASI", 35, 133, 5, kWhole},  {"PASY", 35, 133, 1, kWhole},
    {"PASL", 35, 133, 2, kWhole},  {"PAST", 35, 133, 3, kWhole},  {"SACK", 35, 133, 6, kWhole},
    {"SACY", 35, 133, 7, kWhole},  {"RECP", 36, 134, 0, kWhole},  {"RECY", 36, 134, 1, kWhole},
    {"RECL", 36, 134, 2, kWhole},  {"RECT", 36, 134, 3, kWhole},  {"INTM", 37, 135, 0, kWhole},
    {"INTY", 37, 135, 1, kWhole},  {"INTL", 37, 135, 2, kWhole},  {"INTT", 37, 135, 3, kWhole},
    {"PNTS", 38, 136, 0, kWhole},  {"PNTY", 38, 136, 1, kWhole},  {"PNTL", 38, 136, 2, kWhole},
    {"PNTT", 38, 136, 3, kWhole},  {"PNTB", 38, 136, 4, kWhole},  {"PNTRD", 38, 136, 5, kWhole},
    {"PNTRY", 38, 136, 6, kWhole}, {"PNTTB", 38, 136, 7, kWhole}, {"PRT", 39, 137, 0, kWhole},
    {"PRY", 39, 137, 1, kWhole},   {"PRL", 39, 137, 2, kWhole},   {"PRTD", 39, 137, 3, kWhole},
    {"PRFC", 39, 137, 4, kWhole},  {"KICR", 40, 138, 0, kWhole},  {"KICY", 40, 138, 1, kWhole},
    {"KICL", 40, 138, 2, kWhole},  {"KICT", 40, 138, 3, kWhole},  {"FUMB", 41, 139, 0, kWhole},
    {"FUML", 146, 146, 5, kWhole}, {"FRR", 42, 140, 0, kWhole},   {"FRY", 42, 140, 1, kWhole},
    {"FRL", 42, 140, 2, kWhole},   {"FRT", 42, 140, 3, kWhole},   {"SACM", 43, 141, 0, kWhole},
    {"SAF", 44, 142, 0, kWhole},   {"TAC", 45, 143, 0, kWhole},   {"PENN", 146, 146, 1, kWhole},
    {"PENY", 146, 146, 2, kWhole}, {"ORUP", 200, 200, 0, kWhole}, {"ORUY", 200, 200, 1, kWhole},
    {"ORUL", 200, 200, 2, kWhole}, {"ORUT", 200, 200, 3, kWhole}, {"OPASA", 201, 201, 0, kWhole},
    {"OPASC", 201, 201, 4, kWhole}, {"OPASI", 201, 201, 5, kWhole}, {"OPASY", 201, 201, 1, kWhole},
    {"OPASL", 201, 201, 2, kWhole}, {"OPAST", 201, 201, 3, kWhole}, {"OSACK", 201, 201, 6, kWhole},
    {"OSACY", 201, 201, 7, kWhole}, {"OFUML", 214, 214, 5, kWhole},
};

// Only as many characters as the word has are compared, so whatever follows it in the text does
// not matter.
bool StartsNoCase(const char* text, const char* word) { return strncasecmp(text, word, std::strlen(word)) == 0; }

// The length of the variable name after a "T:" or "I:" prefix, 0 when none
// is known; var is the table entry (null for "YR" and "QBRTG").
int VariableName(const char* text, const Variable** var, int* special) {
  *var = nullptr;
  *special = 0;
  // These two are matched in any case of letters, while the table names below must be written in
  // capitals.
  if (StartsNoCase(text, "YR")) {
    *special = 1;
    return 2;
  }
  if (StartsNoCase(text, "QBRTG")) {
    *special = 2;
    return 5;
  }
  for (const Variable& v : kVariables) {
    size_t n = std::strlen(v.name);
    if (std::strncmp(text, v.name, n) == 0) {
      *var = &v;
      return (int)n;
    }
  }
  return 0;
}

bool IsPrefix(const char* text) { return (text[0] == 'T' || text[0] == 't' || text[0] == 'I' || text[0] == 'i') && text[1] == ':'; }

int RatingCode(const char* text) {
  for (int i = 0; i < 8; ++i)
    if (StartsNoCase(text, kRatingCodes[i])) return i;
  return -1;
}

// A generator of its own, so that evaluating formulas leaves the league's
// draws as they are.
uint32_t rndState = 12345;
// The state wraps at 32 bits. Bits 16 to 30 are returned, so the result runs from 0 to 32767. The
// state starts from a constant, so each run of the program gives the same sequence.
int32_t Rnd32768() {
  rndState = rndState * 1103515245u + 12345u;
  return (int32_t)((rndState >> 16) & 0x7FFF);
}

}  // namespace

// ---- RatingFormulas ------------------------------------------------------

RatingFormulas::RatingFormulas() : formulas_(new char[kFormulaPositions * (kFormulaLength + 1)]), folder_{}, name_{} {
  // The slots lie one after another in a single block, each with room for a terminator. A zero in
  // its first byte makes a slot an empty text.
  for (int i = 0; i < kFormulaPositions; ++i) formulas_[i * (kFormulaLength + 1)] = 0;
}

RatingFormulas::~RatingFormulas() { delete[] formulas_; }

// The pointer leads into the object's own block: it ends with the object, and a later SetFormula
// for the position changes the text behind it.
const char* RatingFormulas::GetFormula(int position) const {
  if (position < 0 || position >= kFormulaPositions) return "";
  return formulas_ + position * (kFormulaLength + 1);
}

void RatingFormulas::SetFormula(int position, const char* text) {
  if (position < 0 || position >= kFormulaPositions) return;
  char* f = formulas_ + position * (kFormulaLength + 1);
  // strncpy writes no terminator when the text fills the slot, so the last byte is set by hand.
  // Longer texts are cut, and null clears the slot.
  std::strncpy(f, text ? text : "", kFormulaLength);
  f[kFormulaLength] = 0;
}

// Accepts lines such as "QB AS=SP+AG": the position at the very start, then blanks if any, then
// "AS" with "=" right behind it. The formula returned points into the line and lasts only as long
// as the line buffer does.
int RatingFormulas::ParseLine(const char* line, const char** formula) {
  int code = -1;
  for (int i = 0; i < kFormulaPositions; ++i) {
    if (StartsNoCase(line, kPositionNames[i])) {
      code = i;
      break;
    }
  }
  if (code < 0) return -1;
  // "CB" also begins with "C", which comes first in the table as number 5, so it is moved to 11
  // here. This must happen before the name's length is used to step over it.
  if (code == 5 && StartsNoCase(line, "CB")) code = 11;
  const char* p = line + std::strlen(kPositionNames[code]);
  while (*p == ' ' || *p == '\t') ++p;
  if (!StartsNoCase(p, "AS")) return -1;
  p += 2;
  if (*p != '=') return -1;
  *formula = p + 1;
  return code;
}

// Positions that the file does not mention keep the formula they had, and a later line for the
// same position replaces an earlier one. When the file cannot be opened, nothing changes, the
// remembered folder and name included.
void RatingFormulas::Load(const char* folder, const char* name) {
  if ((!folder || !*folder) && (!name || !*name)) {
    folder = ".";
    name = "_default.ras";
  }
  char path[600];
  makeFileName(path, folder, name, ".ras");
  FILE* f = platform::openFile(path, "r");
  if (!f) return;
  std::snprintf(folder_, sizeof folder_, "%s", folder ? folder : "");
  std::snprintf(name_, sizeof name_, "%s", name ? name : "");
  // Room for kRasLineLength characters, the line end and the terminator.
  char line[kRasLineLength + 2];
  while (std::fgets(line, sizeof line, f)) {
    size_t n = std::strlen(line);
    // Noted before the line end is stripped, because afterwards a cut line could not be told from
    // a complete one.
    bool whole = n > 0 && line[n - 1] == '\n';
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = 0;
    const char* formula = nullptr;
    int code = ParseLine(line, &formula);
    if (code >= 0) SetFormula(code, formula);
    // The rest of an over-long line is no line of its own.
    if (!whole) {
      int c;
      while ((c = std::fgetc(f)) != EOF && c != '\n') {
      }
    }
  }
  std::fclose(f);
}

// ---- Equation ------------------------------------------------------------

Equation::Equation(const char* text) : tokens_(nullptr), text_{}, last_(-1), statfile_(nullptr) { SetFormula(text); }

Equation::~Equation() { delete tokens_; }

// Takes the text without its "|" characters, cut to the buffer, and puts a space after the tokens
// it knows: "SP+2*AG" becomes "SP + 2 * AG ". Evaluate skips spaces, so they do not change the
// value, but the fault positions it reports count in this spaced text.
void Equation::SetFormula(const char* text) {
  constexpr int kRoom = (int)sizeof text_ - 1;
  int len = 0;
  for (const char* p = text ? text : ""; *p && len < kRoom; ++p)
    if (*p != '|') text_[len++] = *p;
  text_[len] = 0;
  // One space after every token, so that the tokens stand apart and the
  // positions of faults point into the text.
  auto space = [&](int at) {
    // A space that is already there is not doubled, and a full buffer takes no more.
    if (at < len && text_[at] == ' ') return;
    if (len >= kRoom) return;
    // The extra byte moves the terminator along with the rest of the text.
    std::memmove(text_ + at + 1, text_ + at, (size_t)(len - at + 1));
    text_[at] = ' ';
    ++len;
  };
  int i = 0;
  while (i < len && len < 199) {
    char c = text_[i];
    if (c == ' ') {
      ++i;
    } else if (std::isdigit((unsigned char)c) || c == '.') {
      int j = i;
      while (j < len && (std::isdigit((unsigned char)text_[j]) || text_[j] == '.')) ++j;
      space(j);
      i = j + 1;
    } else if (std::strchr("()+-*/", c)) {
      space(i + 1);
      i += 2;
    } else if (StartsNoCase(text_ + i, "RND(")) {
      const char* close = std::strchr(text_ + i, ')');
      // An RND without its closing bracket ends the spacing; Evaluate reports it later as a fault.
      if (!close) break;
      int j = (int)(close - text_) + 1;
      space(j);
      i = j + 1;
    } else if (IsPrefix(text_ + i)) {
      const Variable* var;
      int special;
      int n = VariableName(text_ + i + 2, &var, &special);
      if (n > 0) {
        space(i + 2 + n);
        i += 3 + n;
      } else {
        // An unknown name gets no space and no error here; Evaluate is the one to refuse it.
        i += 3;
      }
    } else if (RatingCode(text_ + i) >= 0) {
      space(i + 2);
      i += 3;
    } else {
      ++i;
    }
  }
  if (len > kRoom) len = kRoom;
  text_[len] = 0;
  last_ = (int16_t)(len - 1);
}

// Computes the passer rating from the player's type 35 record. Each of the four parts is held
// between 0 and 2.375, so the rating cannot pass about 158.3. With 10 attempts, 5 completions, 70
// yards, 1 touchdown and no interception the parts are 1, 1, 2 and 2.375, which gives 106.25.
double SeasonPasserRating(Statfile* statfile, uint16_t playerId) {
  if (!statfile) return 0;
  uint8_t rec[kStatRecordSize];
  statfile->GetRecord(35, (int16_t)playerId, rec);
  double A = StatRecordValue(rec, 0);
  // Without attempts the rating is 0; this also keeps the divisions below from dividing by zero.
  if (A <= 0) return 0;
  double C = StatRecordValue(rec, 4), Y = StatRecordValue(rec, 1), T = StatRecordValue(rec, 3),
         I = StatRecordValue(rec, 5);
  auto cap = [](double v) { return v < 0 ? 0 : v > 2.375 ? 2.375 : v; };
  double a = cap((C / A - 0.3) * 5), b = cap((Y / A - 3) * 0.25), c = cap(T / A * 20), d = cap((0.095 - I / A) * 25);
  return (a + b + c + d) * 16.666666666666664;
}

// First turns the text into tokens, then applies the operators in order of precedence. In a token,
// operation 0 is an operand, 1 to 4 are plus, minus, times and divide, and 5 is a sign change. On
// a fault the result is left unset and position says where it lies; after success position means
// nothing to the caller.
int16_t Equation::Evaluate(RosPlayer* player, int16_t teamId, double* result, int16_t* position) {
  delete tokens_;
  tokens_ = new GenList<EquationStructItem>(0, 1);
  int16_t dummy;
  if (!position) position = &dummy;
  *position = 0;
  auto add = [&](double value, int32_t op, int prec, int at) {
    auto* t = new EquationStructItem{value, op, (int16_t)prec, (int16_t)at};
    tokens_->linkin(t);
  };
  int len = (int)std::strlen(text_);
  // The bracket depth in steps of 100, added to each operator's precedence. Brackets need no
  // tokens of their own: in "2*(3+4)" the times has 2 and the plus 101, so the plus is applied
  // first.
  int d = 0;
  bool afterOperand = false;
  int i = 0;
  while (i < len) {
    const char* p = text_ + i;
    char c = *p;
    if (c == ' ' || c == '|') {
      ++i;
      continue;
    }
    if (std::isdigit((unsigned char)c) || c == '.') {
      // The digits before and after the point are gathered as integers and joined at the end:
      // "2.75" gives 2 + 75 / 100.
      uint32_t whole = 0, fraction = 0;
      double scale = 1;
      int j = i;
      while (j < len && std::isdigit((unsigned char)text_[j])) whole = whole * 10u + (uint32_t)(text_[j++] - '0');
      if (j < len && text_[j] == '.') {
        ++j;
        while (j < len && std::isdigit((unsigned char)text_[j])) {
          fraction = fraction * 10u + (uint32_t)(text_[j++] - '0');
          scale *= 10;
        }
      }
      add((double)(int32_t)whole + (double)(int32_t)fraction / scale, 0, 0, i);
      afterOperand = true;
      i = j;
    } else if (StartsNoCase(p, "RND(")) {
      const char* close = std::strchr(p, ')');
      if (!close) {
        *position = (int16_t)i;
        return kEquationBad;
      }
      int32_t n = 0;
      for (const char* q = p + 4; q < close && std::isdigit((unsigned char)*q); ++q) n = n * 10 + (*q - '0');
      // Scales the draw to 1 up to n: for RND(6) a draw of 16384 gives 16384 * 6 / 32768 + 1 = 4.
      // Without digits right after the bracket n is 0 and the value is 1.
      add((double)(Rnd32768() * n / 32768 + 1), 0, 0, i);
      afterOperand = true;
      i = (int)(close - text_) + 1;
    } else if (IsPrefix(p)) {
      const Variable* var;
      int special;
      int n = VariableName(p + 2, &var, &special);
      if (n == 0) {
        *position = (int16_t)i;
        return kEquationBad;
      }
      double value = 0;
      uint16_t playerId = player ? player->GetId() : 0;
      // Years and the passer rating are the player's own, whichever prefix is used.
      if (special == 1) {
        value = player ? player->GetYears() : 0;
      } else if (special == 2) {
        value = SeasonPasserRating(statfile_, playerId);
      } else if (statfile_) {
        bool team = c == 'T' || c == 't';
        uint8_t rec[kStatRecordSize];
        // "T:" looks the record up by the team id and "I:" by the player's id, each with its own
        // record type.
        statfile_->GetRecord(team ? var->teamType : var->playerType, team ? teamId : (int16_t)playerId, rec);
        int16_t v = StatRecordValue(rec, var->value);
        // A stored 0x0503 gives 5 for the upper part and 3 for the lower; going through uint16_t
        // keeps the sign out of it.
        if (var->part == kHigh)
          value = ((uint16_t)v) >> 8;
        else if (var->part == kLow)
          value = ((uint16_t)v) & 0xFF;
        else
          value = v;
      }
      add(value, 0, 0, i);
      afterOperand = true;
      i += 2 + n;
    } else if (RatingCode(p) >= 0) {
      add(player ? player->GetRating(RatingCode(p)) : 0, 0, 0, i);
      afterOperand = true;
      i += 2;
    } else if (c == '(') {
      d += 100;
      afterOperand = false;
      ++i;
    } else if (c == ')') {
      d -= 100;
      // Checked at each closing bracket, because ")(" would come out even at the end of the text.
      if (d < 0) {
        *position = (int16_t)i;
        return kEquationUnmatched;
      }
      afterOperand = true;
      ++i;
    } else if (c == '+') {
      // A plus with no operand before it is only a sign and is dropped.
      if (afterOperand) add(0, 1, d + 1, i);
      afterOperand = false;
      ++i;
    } else if (c == '-') {
      // After an operand a minus subtracts; otherwise it changes the sign. The sign has the
      // highest precedence at its depth, so "2*-3" negates the 3 before multiplying.
      if (afterOperand)
        add(0, 2, d + 1, i);
      else
        add(0, 5, d + 3, i);
      afterOperand = false;
      ++i;
    } else if (c == '*' || c == '/') {
      add(0, c == '*' ? 3 : 4, d + 2, i);
      afterOperand = false;
      ++i;
    } else {
      *position = (int16_t)i;
      return kEquationBad;
    }
  }
  // Some bracket was never closed; the fault is placed at the end of the text.
  if (d != 0) {
    *position = (int16_t)len;
    return kEquationUnmatched;
  }
  // An empty formula is valid and gives 0. Returning here also means that the loop below has at
  // least one token to look at.
  if (tokens_->size() == 0) {
    *result = 0;
    return kEquationOk;
  }
  {
    int index = 0;
    for (int16_t r = tokens_->start(); r == 0; r = tokens_->fwd(), ++index)
      mono.printf(60, index, "OpPrec #%i is %i", index, (int)tokens_->get()->precedence);
  }
  // Each round applies one operator and shortens the list. "2+3*4" first becomes 2, plus, 12 and
  // then 14.
  for (;;) {
    int best = -1, bestPos = 0, at = 0;
    for (int16_t r = tokens_->start(); r == 0; r = tokens_->fwd(), ++at) {
      // Strictly greater, so the leftmost of equal operators goes first: 8-3-2 is 5-2 = 3, not
      // 8-1.
      if (tokens_->get()->precedence > best) {
        best = tokens_->get()->precedence;
        bestPos = at;
      }
    }
    // Operands have precedence 0 and operators at least 1, so no operator is left and the value
    // can be returned.
    if (best <= 0) {
      tokens_->start();
      *result = tokens_->get()->value;
      return kEquationOk;
    }
    // List positions count from 1.
    tokens_->setpos((int16_t)(bestPos + 1));
    EquationStructItem* op = tokens_->get();
    *position = op->position;
    EquationStructItem* right = nullptr;
    if (tokens_->fwd() == 0) right = tokens_->get();
    // An operator needs an operand right behind it; the position already set points at the
    // operator.
    if (!right || right->operation != 0) return kEquationBad;
    if (op->operation == 5) {
      // The sign change works on the operand in place, so only the operator itself is taken out.
      right->value = -right->value;
      tokens_->setpos((int16_t)(bestPos + 1));
      delete tokens_->linkout();
      continue;
    }
    // The operator stands first in the list and has nothing on its left, as in "*3".
    if (bestPos == 0) return kEquationBad;
    // bestPos counts from 0 and the list from 1, so this number is the item just before the
    // operator.
    tokens_->setpos((int16_t)bestPos);
    EquationStructItem* left = tokens_->get();
    if (left->operation != 0) return kEquationBad;
    double l = left->value, rv = right->value;
    switch (op->operation) {
      case 1: right->value = l + rv; break;
      case 2: right->value = l - rv; break;
      case 3: right->value = l * rv; break;
      // Dividing by zero gives 0 and is no fault. The result goes into the right operand, which
      // stays in the list.
      default: right->value = rv == 0 ? 0 : l / rv; break;
    }
    // The left operand goes, then the operator that became current.
    delete tokens_->linkout();
    delete tokens_->linkout();
  }
}
