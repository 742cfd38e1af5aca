/*
 * Turns text lines of rectangles in yards into view corners, and saves such rectangles as a binary
 * library. The reader splits a line into words, parses the corners and checks them in yards, so
 * only values in range are converted and narrowed to 16 bits. The writer goes through a temporary
 * file, which replaces the target only after it has been read back the same. Both add to the
 * caller's fault list, which has to be looked at because refused lines do not empty the returned
 * vector.
 */
#include "zone_source.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "plays/play.h"

namespace playbook {

namespace {

constexpr double kSideline = 26.67;
constexpr double kDeepest = 30;  // what the zone dialog shows above the line
constexpr int kZones = 12;

bool corner(const std::string& text, double* x, double* depth) {
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  try {
    size_t a = 0, b = 0;
    *x = std::stod(text.substr(0, comma), &a);
    *depth = std::stod(text.substr(comma + 1), &b);
    // The counts from stod must cover all the text on both sides of the comma: "12.5,8" has its
    // comma at 4 and gives a 4 and b 1, while "12x,8" gives a 2 against a comma at 3 and is
    // refused.
    return a == comma && b == text.size() - comma - 1;
  } catch (...) {
    return false;
  }
}

// A yard is 90 field units here, so a depth of 30 becomes 2700 before the view conversion.
int16_t viewX(double yards) { return (int16_t)FieldToViewX((int)std::lround(yards * 90)); }
int16_t viewY(double depth) { return (int16_t)FieldToViewY((int)std::lround(depth * 90)); }

}  // namespace

std::vector<ZoneRect> ReadZoneSource(const std::string& path, std::vector<std::string>& faults) {
  std::vector<ZoneRect> zones;
  std::ifstream in(path);
  if (!in) {
    faults.push_back(path + ": cannot be read");
    return zones;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string where = path + ":" + std::to_string(number);
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string kind, name, a, b, extra;
    if (!(words >> kind)) continue;
    if (kind != "zone" || !(words >> name >> a >> b) || (words >> extra)) {
      faults.push_back(where + ": a zone line is: zone NAME X1,DEPTH1 X2,DEPTH2");
      continue;
    }
    double x1, d1, x2, d2;
    if (!corner(a, &x1, &d1) || !corner(b, &x2, &d2)) {
      faults.push_back(where + ": a corner is X,DEPTH in yards");
      continue;
    }
    bool on = true;
    // The tests state what must hold, so a corner that stod read as nan fails them as well.
    for (double x : {x1, x2}) on = on && std::fabs(x) <= kSideline;
    for (double d : {d1, d2}) on = on && d >= 0 && d <= kDeepest;
    if (!on) {
      faults.push_back(where + ": zone " + name + " has a corner off the field (x within the sidelines, depth 0-30)");
      continue;
    }
    zones.push_back({viewX(x1), viewY(d1), viewX(x2), viewY(d2)});
  }
  // A refused line already leaves the count short, so the count is checked only while the fault
  // list is empty.
  if (faults.empty() && zones.size() != kZones)
    faults.push_back(path + ": the library holds twelve zones, not " + std::to_string(zones.size()));
  for (const ZoneRect& z : zones)
    if (z.left < kViewLeft || z.right > kViewRight || z.left > kViewRight || z.right < kViewLeft)
      faults.push_back(path + ": a zone lies off the field view");
  return zones;
}

void WriteZoneFile(const std::string& path, const std::vector<ZoneRect>& zones, std::vector<std::string>& faults) {
  const std::vector<uint8_t> bytes = EncodeZoneLibrary(zones);
  const std::string temp = path + ".tmp";
  {
    // The inner block closes the stream, so the bytes are flushed before the read back opens the
    // same file.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
    if (!out) {
      faults.push_back(path + ": cannot be written");
      return;
    }
  }
  std::vector<ZoneRect> back;
  bool same = ReadZoneLibrary(temp.c_str(), &back) && back.size() == zones.size();
  for (size_t i = 0; same && i < zones.size(); ++i)
    same = back[i].left == zones[i].left && back[i].top == zones[i].top && back[i].right == zones[i].right &&
           back[i].bottom == zones[i].bottom;
  if (!same) {
    std::remove(temp.c_str());
    faults.push_back(path + ": does not read back to the same zones");
    return;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) faults.push_back(path + ": cannot be put in place");
}

}  // namespace playbook
