/*
 * Turns JSON descriptions of screen layouts and menus into the bytes of the game's files. The
 * makers check each region with shared helpers, collect the rectangles in screen coordinates and
 * convert them to first-relative form only when the bytes are written. The helper that finds an
 * error stores a sentence in the caller's string, and the failure passes straight up. The
 * play-calling set is built on the plain layout maker, run once for the scoreboard and once for
 * each panel.
 */
#include "layouts.h"
#include "vosk/io/bytes.h"

#include <map>

using nlohmann::json;

namespace scrimart {

namespace {

// The error text in rectOf spells out 640 x 480 by hand, so it must change along with these two.
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

// Returns false in every case, so a check can store its reason and leave in one statement. A null
// why drops the text.
bool fail(std::string* why, const std::string& reason) {
  if (why) *why = reason;
  return false;
}

// Reads an optional whole number between lo and hi, both included. A missing key yields def with
// no range check. On failure *out is not written, so callers must stop at false. A JSON 3.0 is a
// float and is refused.
bool integer(const json& j, const char* key, int def, int lo, int hi, int* out, std::string* why,
             const std::string& where) {
  if (!j.contains(key)) {
    *out = def;
    return true;
  }
  if (!j[key].is_number_integer()) return fail(why, where + ": \"" + key + "\" is not a whole number");
  long v = j[key].get<long>();
  if (v < lo || v > hi) return fail(why, where + ": \"" + key + "\" is outside " + std::to_string(lo) + "-" +
                                             std::to_string(hi));
  *out = (int)v;
  return true;
}

struct Rect {
  int x, y, w, h;
};

// A region's rectangle, which must lie on the screen.
bool rectOf(const json& r, Rect* out, std::string* why, const std::string& where) {
  if (!r.is_object()) return fail(why, where + " is not an object");
  for (const char* k : {"x", "y", "width", "height"})
    if (!r.contains(k)) return fail(why, where + " has no \"" + k + "\"");
  // These 16-bit limits keep x + w and y + h far from int overflow in the next test. A width or
  // height of zero is accepted.
  if (!integer(r, "x", 0, -32768, 32767, &out->x, why, where) || !integer(r, "y", 0, -32768, 32767, &out->y, why, where) ||
      !integer(r, "width", 0, 0, 32767, &out->w, why, where) || !integer(r, "height", 0, 0, 32767, &out->h, why, where))
    return false;
  // The right and bottom edges may touch the limit: x 600 with width 40 ends at 640 and passes,
  // while width 41 fails.
  if (out->x < 0 || out->y < 0 || out->x + out->w > kScreenWidth || out->y + out->h > kScreenHeight)
    return fail(why, where + " (" + std::to_string(out->x) + ", " + std::to_string(out->y) + ", " +
                         std::to_string(out->w) + " x " + std::to_string(out->h) + ") lies off the 640 x 480 screen");
  return true;
}

// The rectangles as the file keeps them: after the first, relative to it.
void putRects(const std::vector<Rect>& rects, std::vector<uint8_t>& out) {
  // Rectangles at (100, 50) and (90, 70) are written with the positions (100, 50) and (-10, 20);
  // widths and heights stay as given.
  for (size_t i = 0; i < rects.size(); ++i) {
    const Rect& r = rects[i];
    PutLe16(out, i ? r.x - rects[0].x : r.x);
    PutLe16(out, i ? r.y - rects[0].y : r.y);
    PutLe16(out, r.w);
    PutLe16(out, r.h);
  }
}

const std::map<std::string, int>& kinds() {
  static const std::map<std::string, int> k = {
      {"button", 1}, {"radio", 2},   {"list", 4},       {"general", 7}, {"bar", 10},   {"label", 11},
      {"clear", 16}, {"panel", 17},  {"paneldark", 18}, {"number", 19}, {"check", 20},
  };
  return k;
}

}  // namespace

int ScreenRegionCount(const std::string& name) {
  static const std::map<std::string, int> counts = {
      {"kick", 8},  {"ctdb2", 8},    {"chat", 18}, {"sub", 32},     {"cams", 16},
      {"camsass", 12}, {"plist", 23}, {"vcr", 13}, {"vcrdisk", 24},
  };
  auto it = counts.find(name);
  return it == counts.end() ? -1 : it->second;
}

bool MakeLayout(const json& j, Layout* out, std::string* why) {
  if (!j.is_object() || !j.contains("regions") || !j["regions"].is_array())
    return fail(why, "a layout is an object with \"regions\"");
  const std::string name = j.value("name", std::string());
  const int n = (int)j["regions"].size();
  // A known name fixes the count, and a "count" beside it may only repeat it. An unknown name must
  // bring one of at least 1, so n - 1 below is never negative.
  int wanted = ScreenRegionCount(name);
  if (wanted < 0) {
    if (!j.contains("count")) return fail(why, "the screen \"" + name + "\" is not known: give its \"count\"");
    if (!integer(j, "count", 0, 1, 4096, &wanted, why, "the layout")) return false;
  } else if (j.contains("count") && j["count"] != wanted) {
    return fail(why, "the screen \"" + name + "\" has " + std::to_string(wanted) + " regions, not " + j["count"].dump());
  }
  if (n != wanted)
    return fail(why, "the screen \"" + name + "\" needs " + std::to_string(wanted) + " regions; the layout has " +
                         std::to_string(n));
  std::vector<Rect> rects;
  std::vector<uint8_t> nav;
  bool anyNeighbour = false;
  for (int i = 0; i < n; ++i) {
    const json& r = j["regions"][(size_t)i];
    const std::string where = "region " + std::to_string(i);
    Rect rect;
    if (!rectOf(r, &rect, why, where)) return false;
    rects.push_back(rect);
    for (const char* k : {"left", "right", "up", "down"}) {
      int v;
      if (!integer(r, k, 0, 0, n - 1, &v, why, where)) return false;
      if (r.contains(k)) anyNeighbour = true;
      // With more than 256 regions this cast could drop high bits. The size test after the loop
      // refuses such a table, and when no table is wanted the bytes are discarded.
      nav.push_back((uint8_t)v);
    }
  }
  // "nav": true asks for the table even when no region names a neighbour; it is then all zeros.
  const bool withNav = anyNeighbour || j.value("nav", false);
  if (withNav && n > 256) return fail(why, "a layout with neighbours has at most 256 regions");
  // *out is first touched here, after the last check, so a failure leaves the caller's layout as
  // it was.
  out->box.clear();
  putRects(rects, out->box);
  if (withNav)
    out->nav = nav;
  else
    out->nav.clear();
  return true;
}

bool MakePlaySelectLayout(const json& j, std::vector<uint8_t>* out, std::string* why) {
  if (!j.is_object() || !j.contains("scoreboard") || !j.contains("panels") || !j["panels"].is_array() ||
      j["panels"].size() != 2)
    return fail(why, "the play-calling layout is an object with \"scoreboard\" and two \"panels\"");
  Layout board, panels[2];
  if (!MakeLayout(j["scoreboard"], &board, why)) return false;
  // Each region takes 8 bytes, so the length gives the count: 53 regions make 424 bytes.
  if (board.box.size() != 53 * 8) return fail(why, "the scoreboard has 53 regions");
  for (int t = 0; t < 2; ++t) {
    if (!MakeLayout(j["panels"][(size_t)t], &panels[t], why)) return false;
    if (panels[t].box.size() != 95 * 8) return fail(why, "a team's panel has 95 regions");
    // The parts follow one another with no lengths between them, so a panel without neighbours
    // still has to fill its 95 * 4 = 380 bytes.
    if (panels[t].nav.empty()) panels[t].nav.assign(95 * 4, 0);
  }
  out->clear();
  // This order is the file format. The sizes add up to 424 + 2 * 760 + 2 * 380 = 2,704.
  for (const std::vector<uint8_t>* part : {&board.box, &panels[0].box, &panels[1].box, &panels[0].nav, &panels[1].nav})
    out->insert(out->end(), part->begin(), part->end());
  return out->size() == (size_t)kPlaySelectFileBytes || fail(why, "the layout set is not 2,704 bytes");
}

std::vector<uint8_t> MakeMenu(const json& j, std::string* why) {
  if (!j.is_object() || !j.contains("items") || !j["items"].is_array()) {
    fail(why, "a menu is an object with \"items\"");
    return {};
  }
  const int n = (int)j["items"].size();
  // The limit also lets an item number fit the single byte it gets in a member list, and keeps 255
  // free as the end mark.
  if (n > kMaxMenuItems) {
    fail(why, "a menu has at most 40 items, not " + std::to_string(n));
    return {};
  }
  std::vector<Rect> rects;
  std::vector<uint8_t> records, strings;
  for (int i = 0; i < n; ++i) {
    const json& it = j["items"][(size_t)i];
    const std::string where = "item " + std::to_string(i);
    Rect rect;
    if (!rectOf(it, &rect, why, where)) return {};
    rects.push_back(rect);
    int kind = 0;
    // A name goes through the table. A number from 0 to 31 is taken as it stands, even one without
    // a name, such as 3.
    if (it.contains("kind") && it["kind"].is_string()) {
      auto k = kinds().find(it["kind"].get<std::string>());
      if (k == kinds().end()) {
        fail(why, where + ": the kind \"" + it["kind"].get<std::string>() + "\" is not the kit's");
        return {};
      }
      kind = k->second;
    } else if (!integer(it, "kind", 0, 0, 31, &kind, why, where)) {
      return {};
    }
    const bool text = it.contains("text");
    int defaultMask = 0;
    // Only a button with a text defaults to 60; one without keeps 0 unless the source gives
    // "mask".
    if (kind == 1 && text) defaultMask = 60;
    if (kind == 2 || kind == 20) defaultMask = 4;
    int mask, hotKey, value;
    if (!integer(it, "mask", defaultMask, 0, 255, &mask, why, where) ||
        !integer(it, "hotKey", 0, 0, 255, &hotKey, why, where) ||
        !integer(it, "value", 0, -32768, 32767, &value, why, where))
      return {};
    // An item with neither text nor members keeps data kind 0 and offset 0; the kind tells it from
    // an item whose data really starts at 0.
    int dataKind = 0;
    size_t offset = 0;
    if (text && it.contains("members")) {
      fail(why, where + " has a text and members");
      return {};
    }
    if (text) {
      if (!it["text"].is_string()) {
        fail(why, where + ": \"text\" is not a text");
        return {};
      }
      dataKind = 1;
      // Offsets count from the start of the string area: "OK" at 0 takes three bytes with its
      // zero, so the next item's data starts at 3.
      offset = strings.size();
      const std::string s = it["text"].get<std::string>();
      if (s.find('\0') != std::string::npos) {
        fail(why, where + ": a text holds a zero");
        return {};
      }
      strings.insert(strings.end(), s.begin(), s.end());
      strings.push_back(0);
    } else if (it.contains("members")) {
      if (!it["members"].is_array() || it["members"].empty()) {
        fail(why, where + ": \"members\" is not a list of items");
        return {};
      }
      dataKind = 2;
      offset = strings.size();
      for (const json& m : it["members"]) {
        if (!m.is_number_integer() || m.get<int>() < 0 || m.get<int>() >= n) {
          fail(why, where + ": a member is not an item of the menu");
          return {};
        }
        strings.push_back((uint8_t)m.get<int>());
      }
      strings.push_back(255);
    }
    // The record holds the offset in 16 bits, so the area is held to 65,536 bytes, tested after
    // each item.
    if (offset > 65535 || strings.size() > 65536) {
      fail(why, "the menu's texts pass 64 KB");
      return {};
    }
    records.push_back((uint8_t)kind);
    records.push_back((uint8_t)mask);
    records.push_back((uint8_t)hotKey);
    records.push_back((uint8_t)dataKind);
    PutLe16(records, value);
    PutLe16(records, (int)offset);
  }
  std::vector<uint8_t> out;
  putRects(rects, out);
  out.insert(out.end(), records.begin(), records.end());
  out.insert(out.end(), strings.begin(), strings.end());
  return out;
}

}  // namespace scrimart
