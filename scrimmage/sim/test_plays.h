// Tests only: play payloads and custom play files made by hand.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "plays/stock_library.h"

namespace sim::test {

struct Command {
  uint8_t code;
  std::vector<int16_t> args;
};

// One player's record: his roles, position code, the point of his first
// box, the commands of his after-snap chain (in one box, or one box per
// inner vector) and those of the box of his spot before the snap.
struct Record {
  uint8_t roles = 0;
  uint16_t code = 16;
  int16_t x = 0, y = 0;
  std::vector<std::vector<Command>> after = {{}};
  std::vector<Command> before = {};
};

inline void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back((uint8_t)v);
  out.push_back((uint8_t)(v >> 8));
}

// A "P95:" payload of eleven records; with oldHeader the payload has the
// 24-byte header without the category byte.
inline std::vector<uint8_t> Payload(uint8_t side, uint8_t special, uint8_t category, std::vector<Record> records,
                                    bool oldHeader = false) {
  records.resize(11);
  std::vector<uint8_t> out(oldHeader ? 24 : 25, 0);
  out[22] = side;
  out[23] = special;
  if (!oldHeader) out[24] = category;
  for (size_t i = 0; i < 11; ++i) {
    out[2 * i] = (uint8_t)out.size();
    out[2 * i + 1] = (uint8_t)(out.size() >> 8);
    const Record& r = records[i];
    out.push_back(1);  // depth
    out.push_back(r.roles);
    Put16(out, r.code);
    Put16(out, 1);  // chain 0: his spot
    Put16(out, (uint16_t)r.x);
    Put16(out, (uint16_t)r.y);
    Put16(out, (uint16_t)r.before.size());
    for (const Command& c : r.before) {
      out.push_back(c.code);
      out.push_back((uint8_t)c.args.size());
      for (int16_t a : c.args) Put16(out, (uint16_t)a);
    }
    Put16(out, (uint16_t)r.after.size());
    for (const auto& box : r.after) {
      Put16(out, (uint16_t)r.x);
      Put16(out, (uint16_t)r.y);
      Put16(out, (uint16_t)box.size());
      for (const Command& c : box) {
        out.push_back(c.code);
        out.push_back((uint8_t)c.args.size());
        for (int16_t a : c.args) Put16(out, (uint16_t)a);
      }
    }
  }
  return out;
}

// A custom play file: "P95:", the length, the payload.
inline bool WritePlay(const std::string& path, const std::vector<uint8_t>& payload, uint32_t length = 0) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const uint32_t n = length ? length : (uint32_t)payload.size();
  const uint8_t head[8] = {'P', '9', '5', ':', (uint8_t)n, (uint8_t)(n >> 8), (uint8_t)(n >> 16), (uint8_t)(n >> 24)};
  bool ok = std::fwrite(head, 1, 8, f) == 8 && std::fwrite(payload.data(), 1, payload.size(), f) == payload.size();
  return std::fclose(f) == 0 && ok;
}

// The first play (not a formation) of the stock library of mapPath for the
// side (offence when the payload's side byte has bit 0) with the
// special-teams kind, written as a custom play file at path; its stock name
// in name.
inline bool WriteStockPlay(const std::string& mapPath, bool offence, uint8_t special, const std::string& path,
                           std::string* name = nullptr) {
  auto whole = [](const std::string& file, std::vector<uint8_t>* out) {
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return false;
    uint8_t buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out->insert(out->end(), buffer, buffer + n);
    std::fclose(f);
    return true;
  };
  std::vector<uint8_t> map, data;
  const std::string dataPath = mapPath.substr(0, mapPath.size() - 3) + "DAT";
  if (!whole(mapPath, &map) || !whole(dataPath, &data) || map.size() < 8) return false;
  constexpr uint8_t kFormationKinds = 2;  // kinds 0 and 1 are formations
  for (size_t at = 8; at + kStockRefSize <= map.size(); at += kStockRefSize) {
    const StockRef r = DecodeStockRef(&map[at]);
    if (r.kind < kFormationKinds || ((r.typeBits & 1) != 0) != offence || r.specialKind != special) continue;
    if (r.length == 0 || (size_t)r.offset + r.length > data.size()) return false;
    if (name) *name = r.Name();
    return WritePlay(path, std::vector<uint8_t>(data.begin() + r.offset, data.begin() + r.offset + r.length));
  }
  return false;
}

}  // namespace sim::test
