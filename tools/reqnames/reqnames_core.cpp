/*
 * Makes the text of a C++ header for each requester source, with the requester's number and an
 * enum of its named gadgets inside a namespace. A first pass counts the role names of all sources,
 * because the second must know which ones clash before it forms a namespace. A source with a fault
 * gets no header, while the others are still done. Nothing is written to disk here; the caller
 * receives the texts.
 */
#include "reqnames_core.h"

#include <cctype>
#include <map>
#include <set>

namespace reqnames {

namespace {

// Gadget names are written as the enum names less their "k": "CallButton".
bool Identifier(const std::string& s) {
  // The cast is needed because the character tests are undefined for negative char values.
  // Underscores are refused along with other signs.
  if (s.empty() || !std::isupper((unsigned char)s[0])) return false;
  for (char c : s)
    if (!std::isalnum((unsigned char)c)) return false;
  return true;
}

// Only the last dot counts, so "a.b.json" gives "a.b".
std::string Stem(const std::string& file) {
  const size_t dot = file.rfind('.');
  return dot == std::string::npos ? file : file.substr(0, dot);
}

// "0043-launch-two-humans" gives "launch_two_humans".
std::string Role(const std::string& stem) {
  const size_t dash = stem.find('-');
  std::string role = dash == std::string::npos ? stem : stem.substr(dash + 1);
  for (char& c : role)
    if (!std::isalnum((unsigned char)c)) c = '_';
  return role;
}

}  // namespace

bool MakeHeaders(const std::vector<Source>& sources, std::vector<Header>* out, std::vector<std::string>* faults) {
  std::map<std::string, int> roles;
  for (const Source& s : sources) ++roles[Role(Stem(s.file))];

  for (const Source& s : sources) {
    const nlohmann::json& j = s.json;
    if (!j.is_object() || !j.contains("number") || !j["number"].is_number_integer()) {
      faults->push_back(s.file + ": no requester number");
      continue;
    }
    const int number = j["number"].get<int>();
    std::string space = "req_" + Role(Stem(s.file));
    // "0043-launch.json" and "0051-launch.json" share the role "launch", so with numbers 43 and 51
    // they become req_launch_43 and req_launch_51.
    if (roles[Role(Stem(s.file))] > 1) space += "_" + std::to_string(number);

    // Unnamed gadgets are counted too, so a name is refused when its number is shared with a
    // gadget that has none.
    std::map<int, int> numbers;
    if (j.contains("gadgets"))
      for (const nlohmann::json& g : j["gadgets"])
        if (g.contains("number") && g["number"].is_number_integer()) ++numbers[g["number"].get<int>()];

    std::string enums;
    std::set<std::string> names;
    bool ok = true;
    if (j.contains("gadgets"))
      for (const nlohmann::json& g : j["gadgets"]) {
        if (!g.contains("name")) continue;
        const std::string where = s.file + ": gadget " + (g.contains("number") ? g["number"].dump() : "?");
        if (!g["name"].is_string() || !Identifier(g["name"].get<std::string>())) {
          faults->push_back(where + ": the name " + g["name"].dump() + " is not a capitalised identifier");
          ok = false;
          continue;
        }
        const std::string name = g["name"].get<std::string>();
        if (!g.contains("number") || !g["number"].is_number_integer()) {
          faults->push_back(where + ": \"" + name + "\" names a gadget with no number");
          ok = false;
          continue;
        }
        const int id = g["number"].get<int>();
        if (!names.insert(name).second) {
          faults->push_back(where + ": \"" + name + "\" names two gadgets");
          ok = false;
        }
        if (numbers[id] > 1) {
          faults->push_back(where + ": \"" + name + "\" names a number " + std::to_string(numbers[id]) +
                            " gadgets share");
          ok = false;
        }
        enums += "  k" + name + " = " + std::to_string(id) + ",\n";
      }
    // ok is tested only after the last gadget, so one run reports the faulty names of a source
    // together.
    if (!ok) continue;

    Header h;
    h.file = Stem(s.file) + ".h";
    h.text = "// Made by reqnames from data/requesters/" + s.file + ": edit the names there.\n" +
             "#pragma once\n\n#include <cstdint>\n\nnamespace " + space + " {\n\n" +
             "constexpr int16_t kRequester = " + std::to_string(number) + ";\n\n" +
             "enum Gadget : int16_t {\n" + enums + "};\n\n}  // namespace " + space + "\n";
    out->push_back(h);
  }
  // The list may come in with faults from the caller, and then the result is false even if this
  // call added none.
  return faults->empty();
}

}  // namespace reqnames
