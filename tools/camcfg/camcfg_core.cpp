/*
 * Turns the JSON camera source into a fixed block of 1472 bytes. Compile parses the text, looks
 * names up in the tables to get small indexes, and has one Writer append the fields to a local
 * byte vector, so the order of the calls is the layout. The helpers answer a bad value with false
 * and a reason, and JSON errors arrive as exceptions that Compile turns into the same answer. The
 * caller's vector is set only once the whole block is built.
 */
#include "tools/camcfg/camcfg_core.h"

#include <nlohmann/json.hpp>

namespace camcfg {

namespace {

using nlohmann::json;

// A name's place is the number written to the block, and kTargets holds one list per mode in this
// same order, so reordering either changes the output.
const char* const kModes[] = {"Free Floating", "Track Object", "Static TV", "Broadcast", "Target Area"};
const std::vector<std::vector<std::string>> kTargets = {
    {},
    {"Ball", "Ball Carrier", "Check Receiver", "Selected Player", "Selected Off", "Selected Def", "Isolation"},
    {"Ball", "Ball Carrier", "Check Receiver", "Selected Player", "Selected Off", "Selected Def", "Isolation"},
    {"Sideline Tracker", "Follow alongside", "Fixed Distance", "From the End Zone", "TV Sideline - Off",
     "TV Sideline - Def", "TV Sideline - Center", "Toward the End Zone"},
    {"Active", "Left Short", "Middle Short", "Right Short", "Left Medium", "Middle Medium", "Right Medium",
     "Left Long", "Middle Long", "Right Long"},
};
// Records 0-3 by mode, 4-12 the target areas 1-9.
const char* const kRecordNames[13] = {"Free Floating", "Track Object", "Static TV", "Broadcast",
                                      "Left Short",    "Middle Short", "Right Short", "Left Medium",
                                      "Middle Medium", "Right Medium", "Left Long",   "Middle Long",
                                      "Right Long"};

struct Writer {
  std::vector<uint8_t>& b;
  void u8(int v) { b.push_back((uint8_t)v); }
  // Keeps the low 16 bits, low byte first, so a heading of 32768 reads back as -32768.
  void s16(int v) { u8(v & 255), u8((v >> 8) & 255); }
  void s32(int64_t v) {
    for (int k = 0; k < 4; ++k) u8((int)((v >> (8 * k)) & 255));
  }
};

int indexOf(const std::vector<std::string>& names, const std::string& n) {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == n) return (int)i;
  return -1;
}

int modeOf(const std::string& n) {
  for (int i = 0; i < 5; ++i)
    if (n == kModes[i]) return i;
  return -1;
}

bool record(const json& r, Writer& w, std::string* why) {
  const int focal = r.value("focal", 0);
  if (focal != 0 && (focal < 512 || focal > 16384)) {
    *why = "focal length out of range: " + std::to_string(focal);
    return false;
  }
  // Twelve bytes: heading 2, distance 4, height 4, focal 2. A field left out is written as 0.
  w.s16(r.value("heading", 0)), w.s32(r.value("distance", 0)), w.s32(r.value("height", 0)), w.s16(focal);
  return true;
}

bool state(const json& s, Writer& w, std::string* why) {
  const int zoom = s.value("zoom", 0);
  if (zoom != 0 && (zoom < 16 || zoom > 320)) {
    *why = "static zoom out of range: " + std::to_string(zoom);
    return false;
  }
  // Twenty-four bytes, counting the two zero bytes that follow the roll.
  w.s32(s.value("freeX", 0)), w.s32(s.value("freeY", 0)), w.s16(s.value("pitch", 0)), w.s16(s.value("roll", 0));
  w.s16(0), w.s32(s.value("staticX", 0)), w.s32(s.value("staticY", 0)), w.s16(zoom);
  return true;
}

}  // namespace

bool Compile(const std::string& source, std::vector<uint8_t>* out, std::string* why) {
  json j;
  try {
    j = json::parse(source);
  } catch (const std::exception& e) {
    *why = e.what();
    return false;
  }
  try {
    std::vector<uint8_t> b;
    Writer w{b};
    const int mode = modeOf(j.at("mode").get<std::string>());
    if (mode < 0) return *why = "unknown mode", false;
    const json& t = j.at("targets");
    const int track = indexOf(kTargets[1], t.at("track").get<std::string>());
    const int area = indexOf(kTargets[4], t.at("area").get<std::string>());
    const int view = indexOf(kTargets[3], t.at("broadcast").get<std::string>());
    const int iso = t.value("isolation", 0);
    if (track < 0 || area < 0 || view < 0 || iso < 0 || iso > 21) return *why = "unknown target", false;
    // Six bytes, so the state starts at 6, the records at 30 and, after 13 records of 12 bytes,
    // the slots at 186.
    w.u8(mode), w.u8(track), w.u8(area), w.u8(view), w.s16(iso);
    if (!state(j.at("state"), w, why)) return false;
    const json& records = j.at("records");
    for (const char* name : kRecordNames) {
      if (!records.contains(name)) return *why = std::string("no record for ") + name, false;
      if (!record(records.at(name), w, why)) return false;
    }
    const json& slots = j.value("slots", json::array());
    if (slots.size() > 10) return *why = "more than ten view slots", false;
    for (const json& s : slots) {
      const size_t start = b.size();
      const int m = modeOf(s.at("mode").get<std::string>());
      if (m < 0) return *why = "unknown slot mode", false;
      int target = 0;
      // Free Floating has an empty target list, so its slot skips the lookup and keeps target 0.
      if (m != 0) {
        target = indexOf(kTargets[m], s.at("target").get<std::string>());
        if (target < 0) return *why = "unknown slot target", false;
      }
      // The mode is stored plus one, which leaves 0 for an empty slot.
      w.u8(m + 1), w.u8(target);
      if (m == 4 && target == 0) {
        const json& areas = s.at("areas");
        if (areas.size() != 9) return *why = "an active target slot holds nine records", false;
        for (const json& r : areas)
          if (!record(r, w, why)) return false;
      } else if (m == 4) {
        if (!record(s.at("record"), w, why)) return false;
      } else {
        if (!record(s.at("record"), w, why) || !state(s.value("state", json::object()), w, why)) return false;
      }
      // Every slot takes 110 bytes, the size of the longest kind (2 + 9 records of 12). A single
      // area record fills only 14 and the other modes 38; zeros make up the rest.
      b.resize(start + 110, 0);
    }
    // Zeros fill the unused slots and the last 186 bytes: with one slot the data ends at 296 and
    // is extended to 1472.
    b.resize(186 + 1100 + 186, 0);
    *out = std::move(b);
    return true;
  } catch (const std::exception& e) {
    *why = e.what();
    return false;
  }
}

}  // namespace camcfg
