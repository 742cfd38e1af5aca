#include "inputs.h"

#include <stdexcept>

#include "art_plan.h"
#include "io/blockfile.h"

namespace art {
namespace {

[[noreturn]] void bad(const std::string& why) { throw std::runtime_error(why); }

std::string text(const uint8_t* p, size_t width) {
  std::string s;
  for (size_t i = 0; i < width && p[i]; ++i) s += (char)p[i];
  return s;
}

// Every block of a tag at the top of the file, in order.
std::vector<std::vector<uint8_t>> blocks(const std::string& path, const char* tag) {
  ReadBFile f;
  if (!f.Open(path.c_str())) bad("cannot read " + path);
  std::vector<std::vector<uint8_t>> out;
  for (int n = 1; f.Find(tag, n) >= 0; ++n) {
    int32_t size = f.Size();
    std::vector<uint8_t> b((size_t)std::max(0, size));
    if (size > 0 && !f.Read(b.data(), size)) bad(path + ": a " + tag + " block is cut short");
    out.push_back(std::move(b));
  }
  return out;
}

}  // namespace

std::vector<Club> ReadTemplateClubs(const std::string& path) {
  std::vector<Club> clubs;
  for (const auto& b : blocks(path, "TMT:")) {
    if (b.size() < 122) bad(path + ": a team block holds " + std::to_string(b.size()) + " bytes, not 124");
    Club c;
    c.id = b[0];
    c.cityNumber = b[5];
    c.stadiumType = b[6];
    for (int k = 0; k < 11; ++k) {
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
  const Club* zero = nullptr;
  const Club* nineteen = nullptr;
  for (const Club& c : clubs) {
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
    c.stadiumType = (int8_t)b[69];
    cities.push_back(c);
  }
  if (cities.empty()) bad(path + " holds no cities");
  return cities;
}

std::array<int, 33> StadiumTypes(const std::vector<City>& cities) {
  std::array<int, 33> type;
  type.fill(-1);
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
