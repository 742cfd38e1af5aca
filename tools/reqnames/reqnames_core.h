// reqnames: the names the requester sources give their gadgets, as a header
// of enums per requester for the screens' handlers.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace reqnames {

struct Source {
  std::string file;  // base name, "0043-launch-two-humans.json"
  nlohmann::json json;
};

struct Header {
  std::string file;  // "0043-launch-two-humans.h"
  std::string text;
};

// The headers of all the sources, or false with a line per fault: a name
// that is no identifier, two gadgets of a requester with one name, a name
// on a gadget whose number another gadget of the requester shares.
bool MakeHeaders(const std::vector<Source>& sources, std::vector<Header>* out, std::vector<std::string>* faults);

}  // namespace reqnames
