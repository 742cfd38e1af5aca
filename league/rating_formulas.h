// Rating formulas (".ras" files): one arithmetic formula per position over a
// player's ratings, years, passer rating and season statistics, used to rank
// players when an all-star league is built by ratings.
#pragma once

#include <cstdint>

#include "io/lists.h"

class RosPlayer;
class Statfile;

constexpr int kFormulaPositions = 15;
constexpr int kFormulaLength = 200;
constexpr int kRasLineLength = 206;

class RatingFormulas {
 public:
  RatingFormulas();
  ~RatingFormulas();
  RatingFormulas(const RatingFormulas&) = delete;
  RatingFormulas& operator=(const RatingFormulas&) = delete;

  void Load(const char* folder, const char* name);
  const char* GetFormula(int position) const;
  void SetFormula(int position, const char* text);
  const char* GetFolder() const { return folder_; }
  const char* GetName() const { return name_; }

  // The position code a ".ras" line is for, and where its formula starts;
  // -1 for a line that holds none.
  static int ParseLine(const char* line, const char** formula);

 private:
  char* formulas_;
  char folder_[261];
  char name_[261];
};

struct EquationStructItem {
  double value;
  int32_t operation;  // 0 operand, 1 add, 2 subtract, 3 multiply, 4 divide, 5 negate
  int16_t precedence;
  int16_t position;
};

enum : int16_t {
  kEquationUnmatched = 0,
  kEquationBad = 1,
  kEquationOk = 4,
};

class Equation {
 public:
  explicit Equation(const char* text);
  ~Equation();
  Equation(const Equation&) = delete;
  Equation& operator=(const Equation&) = delete;

  void SetFormula(const char* text);
  const char* GetText() const { return text_; }
  // The database whose season records the variables read (none: 0).
  void SetStatfile(Statfile* statfile) { statfile_ = statfile; }
  // kEquationOk with the result written, or the error code with the text
  // position of the fault in position.
  int16_t Evaluate(RosPlayer* player, int16_t teamId, double* result, int16_t* position);

 private:
  GenList<EquationStructItem>* tokens_;
  char text_[404];
  int16_t last_;
  Statfile* statfile_;
};

// The player's season passer rating (standard formula, floating point).
double SeasonPasserRating(Statfile* statfile, uint16_t playerId);
