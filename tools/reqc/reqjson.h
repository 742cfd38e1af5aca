// Requesters as JSON sources: one object per requester with its gadgets by
// number, their kind, class, position, style, font, text, images and
// chains. The compiler reads these, the dumper writes them, and the tests
// build requesters from them.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class CRequester;

namespace reqjson {

struct Problems {
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
  void error(const std::string& where, const std::string& what) { errors.push_back(where + ": " + what); }
  void warn(const std::string& where, const std::string& what) { warnings.push_back(where + ": " + what); }
};

// Builds the requester a source describes. Bitmap cells are looked up in
// the VOZ archives the running program would open (the run folder's VOZ
// folder, then the data disc); a cell that is not there is an error, and so
// is everything the loader would silently change: two gadgets with one
// number, a slider whose chain lacks two arrows and a knob, a chain to a
// number that is not on the requester, a position the cells would replace.
// Returns null when the source cannot be built at all.
CRequester* build(const nlohmann::json& src, const std::string& where, Problems& p, bool checkCells);

// The requester as a source again (what the file holds).
nlohmann::json toJson(CRequester* r);

// The gadget kinds by name.
int kindNumber(const std::string& name);

}  // namespace reqjson
