// reqnames: writes a header of gadget names per requester source.
//
//   reqnames <out folder> <source.json>...
//
// A header is rewritten only when its text changes, so the screens that
// include it are compiled again only then.

#include <fstream>
#include <iostream>

#include "reqnames_core.h"
#include "tools/toolfiles/toolfiles.h"

namespace {

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SameText(const std::string& path, const std::string& text) {
  std::string old;
  return toolfiles::ReadWhole(path, &old) && old == text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: reqnames <out folder> <source.json>...\n";
    return 2;
  }
  const std::string folder = argv[1];
  std::vector<reqnames::Source> sources;
  std::vector<std::string> faults;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i]);
    reqnames::Source s;
    s.file = BaseName(argv[i]);
    try {
      s.json = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
      faults.push_back(s.file + ": not valid JSON: " + e.what());
      continue;
    }
    sources.push_back(std::move(s));
  }
  std::vector<reqnames::Header> headers;
  reqnames::MakeHeaders(sources, &headers, &faults);
  for (const std::string& f : faults) std::cerr << "error: " << f << "\n";
  if (!faults.empty()) return 1;
  for (const reqnames::Header& h : headers) {
    const std::string path = folder + "/" + h.file;
    if (SameText(path, h.text)) continue;
    if (!toolfiles::WriteWhole(path, std::vector<uint8_t>(h.text.begin(), h.text.end()))) {
      std::cerr << path << ": cannot be written\n";
      return 1;
    }
  }
  return 0;
}
