// helpdata: builds the message pages from their readable source into the
// link file and the text file the front end reads:
//   helpdata <source.txt> <topic file number> <out folder>...
// Source lines are "topic|page|text" ('#' starts a comment). Topic 0 holds
// the text shown for a page its topic does not list. In a text "\" starts a
// new line and "%%" stands for one '%'. Pages of topic 1 are looked up by
// page + 1, those of other topics by their page number.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "string_table.h"
#include "tools/toolfiles/toolfiles.h"

namespace {

[[noreturn]] void fail(const std::string& where, const std::string& what) {
  std::fprintf(stderr, "helpdata: %s: %s\n", where.c_str(), what.c_str());
  std::exit(1);
}

int toInt(const std::string& where, const std::string& s, int lo, int hi) {
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end || v < lo || v > hi) fail(where, "'" + s + "' is not a number from " + std::to_string(lo) + " to " + std::to_string(hi));
  return (int)v;
}

void write(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (!toolfiles::WriteWhole(path, bytes)) fail(path, "cannot be written");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: helpdata <source.txt> <file number> <out folder>...\n");
    return 2;
  }
  std::string src = argv[1];
  std::string number = argv[2];
  std::ifstream in(src);
  if (!in) fail(src, "cannot be read");
  // topic -> page -> text, in page order.
  std::map<int, std::map<int, std::string>> topics;
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    std::string where = src + ":" + std::to_string(n);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    size_t a = line.find('|'), b = a == std::string::npos ? a : line.find('|', a + 1);
    if (b == std::string::npos) fail(where, "expected topic|page|text");
    int topic = toInt(where, line.substr(0, a), 0, 20);
    int page = toInt(where, line.substr(a + 1, b - a - 1), 0, 999);
    std::string text;
    for (char c : line.substr(b + 1)) text += c == '\\' ? '\1' : c;
    if (text.empty()) fail(where, "a page without text");
    if (!topics[topic].emplace(page, text).second) fail(where, "the page is given twice");
  }
  if (!topics.count(0)) fail(src, "topic 0 (the text for pages not listed) is missing");
  int entries = topics.rbegin()->first + 1;
  // One group of strings and one link entry per topic.
  std::vector<std::vector<std::string>> groups((size_t)entries);
  std::vector<uint8_t> link{(uint8_t)entries};
  std::vector<uint8_t> words;
  auto put = [&](int v) {
    words.push_back((uint8_t)(v & 0xFF));
    words.push_back((uint8_t)((v >> 8) & 0xFF));
  };
  for (int t = 0; t < entries; ++t) {
    const auto& pages = topics[t];
    if (pages.size() + 1 > 255) fail(src, "topic " + std::to_string(t) + " has too many pages");
    link.push_back((uint8_t)(pages.size() + 1));
    put(t);
    for (auto& [page, text] : pages) {
      put(t == 1 ? page + 1 : page);
      groups[(size_t)t].push_back(text);
    }
  }
  if (link.size() + words.size() > 32767) fail(src, "the link file is larger than its offsets reach");
  link.insert(link.end(), words.begin(), words.end());
  std::vector<uint8_t> text;
  try {
    text = stringtable::Build(groups);
  } catch (const std::runtime_error& e) {
    fail(src, e.what());
  }
  for (int i = 3; i < argc; ++i) {
    write(std::string(argv[i]) + "/HELPLK" + number + ".DAT", link);
    write(std::string(argv[i]) + "/HELP" + number + ".DAT", text);
  }
  return 0;
}
