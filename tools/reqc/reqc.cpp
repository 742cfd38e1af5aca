// reqc: compiles the requester sources (one JSON file per requester) into
// the two requester files: numbers below 700 into the first, 700 and above
// into the second. Everything the loader would change without a word is an
// error here, and each file is read back and compared with its sources.
//
//   reqc --data <data folder> --out <req_new.req> --out2 <req_new2.req>
//        [--header <file.rqh>] [--no-cells] <source.json>...
//
// The data folder is the one holding VOZ\ with the archives the cells come
// from (the data disc of the running program).

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "vosk/host/host.h"
#include "reqjson.h"
#include "ui/reqfile.h"
#include "ui/requester.h"

using nlohmann::json;

namespace {

int writeFile(const std::string& path, const std::vector<CRequester*>& reqs) {
  CRequester* first = nullptr;
  for (CRequester* r : reqs) {
    if (!first)
      first = r;
    else
      first->addRequester(r);
  }
  delete_tag_list(&requester_tags);
  delete_tag_list(&gadget_tags);
  CReqFile f;
  f.beginWrite();
  if (!f.saveRing(first) || !f.writeTo(path.c_str())) {
    std::cerr << path << ": cannot be written\n";
    return 0;
  }
  return 1;
}

// Reads every requester back and compares it with what was written.
int verify(const std::string& path, const std::vector<CRequester*>& reqs) {
  CReqFile f;
  if (!f.xopen(path.c_str())) {
    std::cerr << path << ": cannot be read back\n";
    return 0;
  }
  int ok = 1;
  for (CRequester* r : reqs) {
    char saved[256] = {0};
    CRequester* back = f.load_requester(r->getId(), nullptr, saved);
    if (!back) {
      std::cerr << path << ": requester " << r->getId() << " does not load back"
                << (f.isDamaged() ? std::string(" (") + f.lastError() + ")" : std::string()) << "\n";
      ok = 0;
      continue;
    }
    json a = reqjson::toJson(r), b = reqjson::toJson(back);
    if (a != b) {
      std::cerr << path << ": requester " << r->getId() << " loads back different:\n"
                << a.dump(1) << "\n"
                << b.dump(1) << "\n";
      ok = 0;
    }
    delete back;
  }
  f.close();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string data, out1, out2, header;
  bool cells = true;
  std::vector<std::string> sources;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--data" && i + 1 < argc)
      data = argv[++i];
    else if (a == "--out" && i + 1 < argc)
      out1 = argv[++i];
    else if (a == "--out2" && i + 1 < argc)
      out2 = argv[++i];
    else if (a == "--header" && i + 1 < argc)
      header = argv[++i];
    else if (a == "--no-cells")
      cells = false;
    else
      sources.push_back(a);
  }
  if (out1.empty() || out2.empty()) {
    std::cerr << "usage: reqc --data <folder> --out <req_new.req> --out2 <req_new2.req> [--header <f.rqh>] "
                 "[--no-cells] <source.json>...\n";
    return 2;
  }
  // The archives are found as the program finds them: "VOZ\" under the
  // folder given.
  if (!data.empty()) {
    std::snprintf(szRunDir, sizeof szRunDir, "%s/", data.c_str());
  }
  std::sort(sources.begin(), sources.end());
  reqjson::Problems problems;
  std::vector<CRequester*> low, high;
  std::map<int, std::string> numbers;
  for (const std::string& s : sources) {
    std::ifstream in(s);
    json src;
    try {
      src = json::parse(in);
    } catch (const std::exception& e) {
      problems.error(s, std::string("not valid JSON: ") + e.what());
      continue;
    }
    CRequester* r = reqjson::build(src, s, problems, cells);
    if (!r) continue;
    auto it = numbers.find(r->getId());
    if (it != numbers.end()) problems.error(s, "requester " + std::to_string(r->getId()) + " is also in " + it->second);
    numbers[r->getId()] = s;
    (r->getId() < 700 ? low : high).push_back(r);
  }
  for (const std::string& w : problems.warnings) std::cerr << "warning: " << w << "\n";
  for (const std::string& e : problems.errors) std::cerr << "error: " << e << "\n";
  if (!problems.errors.empty()) return 1;
  if (!writeFile(out1, low) || !writeFile(out2, high)) return 1;
  if (!verify(out1, low) || !verify(out2, high)) return 1;
  // The header names the requesters of the first file.
  if (!header.empty() && !low.empty()) {
    std::vector<char> name(header.begin(), header.end());
    name.push_back(0);
    if (!CReqHeaderFile::Save(low.front(), name.data())) {
      std::cerr << header << ": cannot be written\n";
      return 1;
    }
  }
  return 0;
}
