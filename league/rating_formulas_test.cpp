/*
 * Runs the formula evaluator, the passer rating and the formula file reader on small tables of
 * input and expected output. Eval builds a fresh Equation for a row and returns its code, fault
 * position and value. The statistics test first puts player and team records in a Statfile, then
 * evaluates against them with a player of the matching id. The file tests load ".ras" files
 * through a RatingFormulas from the working directory.
 */
#include "rating_formulas.h"

#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "player.h"
#include "statfile.h"
#include "testutil.h"

namespace {

struct Result {
  int16_t code;
  int16_t position;
  double value;
};

Result Eval(const char* text, RosPlayer* player = nullptr, Statfile* db = nullptr, int16_t team = 0) {
  Equation e(text);
  e.SetStatfile(db);
  // Evaluate has to replace the code; a value still at -12345 shows that it wrote no result.
  Result r{-1, -1, -12345};
  r.code = e.Evaluate(player, team, &r.value, &r.position);
  return r;
}

TEST(Equation, Table) {
  struct Case {
    const char* text;
    int code;
    double value;  // when code is 4
    int position;  // otherwise
  };
  // Equal operators group from the left, so 10-4-3 is 3. Division by zero gives 0, and so do
  // ratings when there is no player. Fault positions count in the normalised text, not the input:
  // "2+3)" becomes "2 + 3 ) ", where the stray bracket stands at 6.
  const Case cases[] = {
      {"2+3*4", 4, 14, 0},    {"(2+3)*4", 4, 20, 0},  {"-2*3", 4, -6, 0},     {"2--3", 4, 5, 0},
      {"8/0", 4, 0, 0},       {"10-4-3", 4, 3, 0},    {"12/4/3", 4, 1, 0},    {"1.25*4", 4, 5, 0},
      {".5+.5", 4, 1, 0},     {"", 4, 0, 0},          {"+2", 4, 2, 0},        {"2*(3+(4-1))", 4, 12, 0},
      {"|2|+|3|", 4, 5, 0},   {"-(2+3)", 4, -5, 0},   {"7", 4, 7, 0},         {"AC*2+SP", 4, 0, 0},
      {"(2+3", 0, 0, 8},      {"2+3)", 0, 0, 6},      {"2+", 1, 0, 2},        {"*3", 1, 0, 0},
      {"2+X", 1, 0, 4},       {"I:PRTD", 1, 0, 6},    {"I:PNTTB", 1, 0, 7},   {"I:ZZZ", 1, 0, 0},
      {"RND(5", 1, 0, 0},     {"2 3", 4, 2, 0},
  };
  for (const Case& c : cases) {
    Result r = Eval(c.text);
    EXPECT_EQ(r.code, c.code) << c.text;
    if (c.code == 4)
      EXPECT_DOUBLE_EQ(r.value, c.value) << c.text;
    else {
      EXPECT_EQ(r.position, c.position) << c.text << " -> \"" << Equation(c.text).GetText() << "\"";
      EXPECT_DOUBLE_EQ(r.value, -12345) << c.text;  // only success writes the value
    }
  }
}

TEST(Equation, NormalisedText) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The text of "I:PRTD" ends at the D that cannot be read, which is position 6 in the table
  // above.
  const Case cases[] = {
      {"(2+3", "( 2 + 3 "},
      {"2+3)", "2 + 3 ) "},
      {"AC*2+SP", "AC * 2 + SP "},
      {"I:PRTD", "I:PRT D"},
      {"T:PASY/RND(10)", "T:PASY / RND(10) "},
      {"a|b", "ab"},
      {"i:yr+I:QBRTG", "i:yr + I:QBRTG "},
      {"I:X1", "I:X1 "},
  };
  for (const Case& c : cases) EXPECT_STREQ(Equation(c.in).GetText(), c.out) << c.in;
  // The text stops growing at 199 characters.
  std::string many;
  for (int i = 0; i < 150; ++i) many += "1+";
  // 403 is the 404 bytes of the text buffer less the terminator.
  EXPECT_LE(std::strlen(Equation(many.c_str()).GetText()), 403u);
  EXPECT_EQ(Eval(many.c_str()).code, 1);
}

TEST(Equation, RandomWithinRange) {
  for (int i = 0; i < 200; ++i) {
    // The result is random, so many draws are checked against the range, both ends included.
    Result r = Eval("RND(6)");
    ASSERT_EQ(r.code, 4);
    EXPECT_GE(r.value, 1);
    EXPECT_LE(r.value, 6);
  }
}

class EquationStats : public leaguetest::PlayerWorkDir {};

TEST_F(EquationStats, VariablesRatingsAndPasserRating) {
  Statfile db(".", "lg");
  StatisticPass pass;
  // The cases below read 20 as PASA, 100 as PASY, 10 as PASC and 11 as SACY.
  int16_t v[8] = {20, 100, 30, 0, 10, 0, 2, 11};
  for (int i = 0; i < 8; ++i) pass.value[i] = v[i];
  db.Add(pass, 35, 500);
  // The team's record differs from the player's in yards, so T:PASY reading the wrong record would
  // give 100 and not 250.
  pass.value[1] = 250;
  db.Add(pass, 133, 7);
  StatisticFG fg;
  // Two counts share one value: the 2 in the high byte is read as FGA3, the 1 in the low byte as
  // FGM3.
  fg.value[3] = (int16_t)(2 << 8 | 1);
  db.Add(fg, 33, 500);
  RosPlayer p;
  p.SetId(500);
  p.SetYears(4);
  p.SetRating(kAcceleration, 60);
  p.SetRating(kSpeed, 70);
  p.SetRating(kStrength, 9);
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"AC*2+SP", 190},    {"ac*2+sp", 190},      {"st", 9},          {"T:PASY", 250},   {"I:PASY", 100},
      {"I:ORUY", 0},       {"I:YR", 4},           {"t:Yr*10", 40},    {"I:FGA3", 2},     {"I:FGM3", 1},
      {"I:SACY", 11},      {"I:PASC/I:PASA", 0.5}, {"T:RUY", 0},
  };
  for (const Case& c : cases) {
    Result r = Eval(c.text, &p, &db, 7);
    EXPECT_EQ(r.code, 4) << c.text;
    EXPECT_DOUBLE_EQ(r.value, c.value) << c.text;
  }
  Result r = Eval("I:QBRTG", &p, &db, 7);
  EXPECT_EQ(r.code, 4);
  // 10 of 20 for 100 yards gives (0.5 - 0.3) * 5 = 1 and (5 - 3) * 0.25 = 0.5, with 0 for
  // touchdowns and 2.375 for no interceptions. Their sum, 3.875, times 100 / 6 is 64.58.
  EXPECT_DOUBLE_EQ(r.value, (1 + 0.5 + 0 + 2.375) * 16.666666666666664);
  EXPECT_NEAR(r.value, 64.58, 0.01);
  // Nothing was added for player 501, and the rating is then 0.
  EXPECT_EQ(SeasonPasserRating(&db, 501), 0);
}

TEST(RatingFormulas, Lines) {
  struct Case {
    const char* line;
    int code;
    const char* formula;
  };
  // A blank may stand before "AS" but not before the equals sign. An empty formula still yields
  // its position, while a line without "AS" yields -1.
  const Case cases[] = {
      {"QBAS=AC*2+SP", 0, "AC*2+SP"}, {"qbas=AC*2+SP", 0, "AC*2+SP"}, {"CBAS=SP", 11, "SP"},
      {"CAS=ST", 5, "ST"},            {"QB AS=IN", 0, "IN"},          {"DTAS=ST*2", 9, "ST*2"},
      {"TAS=ST", 7, "ST"},            {"TEAS=HA", 3, "HA"},           {"SAS=SP", 12, "SP"},
      {"PAS=", 14, ""},               {"QBAS =AC", -1, nullptr},      {"QB=AC", -1, nullptr},
      {"XX AS=AC", -1, nullptr},      {"; comment", -1, nullptr},
  };
  for (const Case& c : cases) {
    const char* f = nullptr;
    EXPECT_EQ(RatingFormulas::ParseLine(c.line, &f), c.code) << c.line;
    if (c.formula) {
      EXPECT_STREQ(f, c.formula) << c.line;
    }
  }
}

class RatingFile : public leaguetest::WorkDir {};

TEST_F(RatingFile, LoadsAndLaterLinesReplace) {
  leaguetest::writeFile("mine.ras", "QBAS=AC\r\nnonsense\nQBAS=SP*2\nKAS=ST\n");
  RatingFormulas f;
  f.Load(".", "mine");
  EXPECT_STREQ(f.GetFormula(0), "SP*2");
  EXPECT_STREQ(f.GetFormula(13), "ST");
  EXPECT_STREQ(f.GetFormula(1), "");
  EXPECT_STREQ(f.GetName(), "mine");
  RatingFormulas g;
  g.Load(".", "missing");
  EXPECT_STREQ(g.GetFormula(0), "");
  EXPECT_STREQ(g.GetName(), "");
  // 300 characters are cut to kFormulaLength.
  std::string longText(300, '1');
  g.SetFormula(2, longText.c_str());
  EXPECT_EQ(std::strlen(g.GetFormula(2)), 200u);
}

// The shipped defaults: one formula for every position, each of which
// evaluates without a fault.
TEST_F(EquationStats, ShippedDefaultsCoverEveryPosition) {
  // The default file is found from the working directory, so this has to come before Load.
  ASSERT_EQ(::chdir(RIDGEBACK_RUN_DIR), 0);
  RatingFormulas f;
  f.Load(nullptr, nullptr);
  EXPECT_STREQ(f.GetName(), "_default.ras");
  RosPlayer p;
  // No rating is zero, so a result of zero or less points at the formula.
  for (int i = 0; i < 8; ++i) p.SetRating(i, 50 + i);
  for (int pos = 0; pos < kFormulaPositions; ++pos) {
    ASSERT_STRNE(f.GetFormula(pos), "") << pos;
    Equation e(f.GetFormula(pos));
    double v = 0;
    int16_t at = 0;
    EXPECT_EQ(e.Evaluate(&p, 0, &v, &at), 4) << f.GetFormula(pos) << " at " << at;
    EXPECT_GT(v, 0) << pos;
  }
}

}  // namespace
