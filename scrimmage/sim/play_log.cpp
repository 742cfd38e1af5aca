/*
 * Keeps the text log of the plays on disk. ArchivePlayLog moves an old log aside and has to run
 * before StartPlayLog, which empties the file and heads it with the weather lines. AppendPlayLog
 * opens, writes and closes the file for each text; after a failure the on flag is false and later
 * appends do nothing.
 */
#include "play_log.h"

#include <cstdio>
#include <cstring>

#include "game_driver.h"
#include "scrimmage/base/frame/text.h"

namespace sim {

namespace {

constexpr const char* kConditions[5] = {"sunny", "partly sunny", "cloudy", "rainy", "snowy"};
constexpr const char* kWindDirections[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};

bool Exists(const std::string& path) {
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fclose(f);
    return true;
  }
  return false;
}

}  // namespace

std::string PlayLogLayout(const char* text) {
  TextLine lines[kMaxWrappedLines];
  const int n = WrapText(text, kPlayLogWidth, lines, kMaxWrappedLines, false);
  std::string out;
  for (int i = 0; i < n; ++i) {
    const size_t len = (size_t)(lines[i].end - lines[i].start);
    // The 4 covers this line's CR LF and the closing one, so the result never exceeds
    // kPlayLogBytes. Text beyond that is dropped from a whole line on.
    if (out.size() + len + 4 > (size_t)kPlayLogBytes) break;
    out.append(lines[i].start, len);
    out += "\r\n";
  }
  out += "\r\n";
  return out;
}

void ArchivePlayLog(GameDriver& g, const std::string& folder) {
  if (!g.playLog.on) return;
  const std::string log = folder + kPlayLogName;
  if (!Exists(log)) return;
  for (int i = 0; i < 99; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "play%02d.log", i);
    const std::string target = folder + name;
    if (Exists(target)) continue;
    std::rename(log.c_str(), target.c_str());
    return;
  }
}

void StartPlayLog(GameDriver& g) {
  if (!g.playLog.on) return;
  FILE* f = std::fopen(kPlayLogName, "wb");
  if (!f) {
    g.playLog.on = false;
    return;
  }
  std::fclose(f);
  WriteWeatherLines(g);
}

void WriteWeatherLines(GameDriver& g) {
  if (g.setup.Practice()) return;
  const GameWeather& w = g.setup.weather;
  const char* conditions = kConditions[w.conditions < 5 ? w.conditions : 0];
  // Rain below 32 degrees is logged as snow: condition 3 at 30 degrees gives "snowy".
  if (w.conditions == 3 && w.temperature < 32) conditions = "snowy";
  char text[200];
  std::snprintf(text, sizeof text, "Weather: %d degrees, %s, wind %s %d mph, humidity %d%%", (int)w.temperature,
                conditions, kWindDirections[w.windDirection & 7], (int)w.windSpeed, (int)w.humidity);
  AppendPlayLog(g, text);
  std::snprintf(text, sizeof text, "Stadium: %s, %s", g.setup.stadiumName, g.setup.cityName);
  AppendPlayLog(g, text);
}

void AppendPlayLog(GameDriver& g, const char* text) {
  if (!g.playLog.on) return;
  // This mode keeps what the log already holds; the next one creates the file when it is not
  // there.
  FILE* f = std::fopen(kPlayLogName, "r+b");
  if (!f) f = std::fopen(kPlayLogName, "w+b");
  if (!f) {
    g.playLog.on = false;
    return;
  }
  const std::string laid = PlayLogLayout(text);
  bool whole = std::fseek(f, 0, SEEK_END) == 0 && std::fwrite(laid.data(), 1, laid.size(), f) == laid.size();
  // Closing flushes the buffer, so a full disk may show up only here.
  if (std::fclose(f) != 0) whole = false;
  if (!whole) g.playLog.on = false;
}

}  // namespace sim
