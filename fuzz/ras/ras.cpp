// Any bytes as a rating-formula file: every line is read for its position,
// and every formula it sets is normalised and evaluated. Faults come back
// as codes with positions inside the text.
#include <cstring>
#include <string>

#include "league/fuzz_support.h"
#include "league/rating_formulas.h"

using leaguefuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  RatingFormulas formulas;
  std::string text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, std::min(end - start, (size_t)kRasLineLength));
    while (!line.empty() && line.back() == '\r') line.pop_back();
    const char* formula = nullptr;
    int code = RatingFormulas::ParseLine(line.c_str(), &formula);
    check(code >= -1 && code < kFormulaPositions);
    if (code >= 0) formulas.SetFormula(code, formula);
    start = end + 1;
  }
  for (int p = 0; p < kFormulaPositions; ++p) {
    check(std::strlen(formulas.GetFormula(p)) <= (size_t)kFormulaLength);
    Equation e(formulas.GetFormula(p));
    double value = 0;
    int16_t at = -1;
    int16_t r = e.Evaluate(nullptr, 0, &value, &at);
    check(r == kEquationOk || r == kEquationBad || r == kEquationUnmatched);
    if (r != kEquationOk) check(at >= 0 && at <= (int16_t)std::strlen(e.GetText()));
  }
  // The whole input as one formula as well.
  Equation whole(text.c_str());
  check(std::strlen(whole.GetText()) < 404);
  double value = 0;
  int16_t at = -1;
  whole.Evaluate(nullptr, 0, &value, &at);
  return 0;
}
