/*
 * Turns the build's input files into checked records: parsed JSON documents, clubs and cities. The
 * two binary readers share blocks(), which gathers the payloads of one tag, and then pick their
 * fields out at fixed byte offsets. CheckSharedCell and StadiumTypes open no file; they work on
 * lists already read. Failures found here go through bad(), so a caller gets a complete result or
 * an exception.
 */
#include "inputs.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "art_plan.h"
#include "io/blockfile.h"

namespace art {
namespace {

[[noreturn]] void bad(const std::string& why) { throw std::runtime_error(why); }

// Stops at the first zero byte or at the full width, so a name that fills its field needs no
// terminator.
std::string text(const uint8_t* p, size_t width) {
  std::string s;
  for (size_t i = 0; i < width && p[i]; ++i) s += (char)p[i];
  return s;
}

// Every block of a tag at the top of the file, in order. These blocks end
// the file: one that is cut short or damaged ends the search early, so the
// last one found must end where the file does.
std::vector<std::vector<uint8_t>> blocks(const std::string& path, const char* tag) {
  std::error_code ec;
  uintmax_t fileSize = std::filesystem::file_size(path, ec);
  ReadBFile f;
  if (ec || !f.Open(path.c_str())) bad("cannot read " + path);
  std::vector<std::vector<uint8_t>> out;
  int64_t end = 0;
  for (int n = 1;; ++n) {
    int32_t at = f.Find(tag, n);
    if (at < 0) break;
    int32_t size = f.Size();
    std::vector<uint8_t> b((size_t)std::max(0, size));
    if (size > 0 && !f.Read(b.data(), size)) bad(path + ": a " + tag + " block is cut short");
    // Where this payload stops; only the last one's value outlives the loop. A payload of 124
    // bytes at offset 1000 gives 1124, which must then be the file size.
    end = (int64_t)at + std::max(0, size);
    out.push_back(std::move(b));
  }
  // A file without the tag passes here; the callers turn an empty list into their own error.
  if (!out.empty() && (uintmax_t)end != fileSize)
    bad(path + " is damaged after " + tag + " block " + std::to_string(out.size()));
  return out;
}

}  // namespace

std::vector<std::pair<std::string, nlohmann::json>> ReadJsonSources(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.path().extension() == ".json") files.push_back(e.path().string());
  if (ec) bad("cannot list " + folder);
  // Directory order is unspecified, so sorting keeps the result the same from run to run.
  std::sort(files.begin(), files.end());
  std::vector<std::pair<std::string, nlohmann::json>> out;
  for (const std::string& f : files) {
    std::ifstream in(f);
    if (!in) bad("cannot read " + f);
    try {
      out.emplace_back(f, nlohmann::json::parse(in));
    } catch (const std::exception& e) {
      bad(f + ": " + e.what());
    }
  }
  return out;
}

std::vector<Club> ReadTemplateClubs(const std::string& path) {
  std::vector<Club> clubs;
  for (const auto& b : blocks(path, "TMT:")) {
    // The highest byte read below is b[121], so 122 bytes keep the accesses in bounds.
    if (b.size() < 122) bad(path + ": a team block holds " + std::to_string(b.size()) + " bytes, not 124");
    Club c;
    c.id = b[0];
    c.cityNumber = b[5];
    c.stadiumType = b[6];
    for (int k = 0; k < 11; ++k) {
      // The colours lie in two runs: 0-4 in bytes 7-21, before the names, and 5-10 in bytes
      // 103-120, just before the logo byte.
      size_t at = k < 5 ? 7 + 3 * (size_t)k : 103 + 3 * (size_t)(k - 5);
      for (int m = 0; m < 3; ++m) c.colour[k][m] = b[at + (size_t)m];
    }
    c.city = text(&b[22], 17);
    c.nickname = text(&b[39], 17);
    c.abbreviation = text(&b[56], 5);
    c.logo = b[121];
    clubs.push_back(c);
  }
  if (clubs.empty()) bad(path + " holds no teams");
  return clubs;
}

void CheckSharedCell(const std::string& league, const std::vector<Club>& clubs) {
  // Pointers into the caller's list, kept so that the message can name both clubs.
  const Club* zero = nullptr;
  const Club* nineteen = nullptr;
  for (const Club& c : clubs) {
    if (logocells::LogoCell(c.logo) < 0)
      bad(league + ": " + c.city + " " + c.nickname + " carries logo " + std::to_string(c.logo) +
          ", which has no picture (logos are 0-34)");
    if (c.logo == 0) zero = &c;
    if (c.logo == 19) nineteen = &c;
  }
  if (zero && nineteen)
    bad(league + ": " + zero->city + " " + zero->nickname + " carries logo 0 and " + nineteen->city + " " +
        nineteen->nickname + " logo 19, which share one picture (cell 0)");
}

std::vector<City> ReadCities(const std::string& path) {
  std::vector<City> cities;
  int n = 0;
  for (const auto& b : blocks(path, "CTY:")) {
    ++n;
    if (b.size() < 103) bad(path + ": city record " + std::to_string(n) + " is cut short");
    City c;
    c.number = n;
    c.name = text(&b[1], 16);
    c.stadiumValue = b[68];
    // Signed, so a byte of 255 becomes -1 and StadiumTypes refuses it as a type.
    c.stadiumType = (int8_t)b[69];
    cities.push_back(c);
  }
  if (cities.empty()) bad(path + " holds no cities");
  return cities;
}

std::array<int, 33> StadiumTypes(const std::vector<City>& cities) {
  std::array<int, 33> type;
  type.fill(-1);
  // The city that first used each value, needed to name it when a later city disagrees.
  std::array<const City*, 33> first{};
  for (const City& c : cities) {
    if (c.stadiumValue < 0 || c.stadiumValue > artplan::kLastCityStadium)
      bad("city " + std::to_string(c.number) + " (" + c.name + ") has stadium " + std::to_string(c.stadiumValue) +
          ", outside 0-" + std::to_string(artplan::kLastCityStadium));
    if (c.stadiumType < 0 || c.stadiumType > 2)
      bad("city " + std::to_string(c.number) + " (" + c.name + ") has stadium type " + std::to_string(c.stadiumType));
    int& t = type[(size_t)c.stadiumValue];
    if (t >= 0 && t != c.stadiumType)
      bad("stadium " + std::to_string(c.stadiumValue) + " is of type " + std::to_string(t) + " in " +
          first[(size_t)c.stadiumValue]->name + " but of type " + std::to_string(c.stadiumType) + " in " + c.name);
    if (t < 0) first[(size_t)c.stadiumValue] = &c;
    t = c.stadiumType;
  }
  return type;
}

}  // namespace art
