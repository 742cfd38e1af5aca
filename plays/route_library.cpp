/*
 * Converts route and zone lists to library file bytes and back. Encoding lays out all words first
 * and applies the text-mode step last; decoding undoes that step before pairing bytes, because an
 * inserted 13 would shift every word after it. The file readers load a whole file and then decode
 * it, leaving the caller's list untouched when loading fails.
 */
#include "plays/route_library.h"

#include <cstdio>

#include "paths.h"

namespace {

// Libraries are a few hundred words; anything far larger is not one.
constexpr long kMaxLibrary = 1 << 20;

bool ReadWhole(const char* path, std::vector<uint8_t>* out) {
  FILE* f = platform::openFile(path, "rb");
  if (!f) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  long size = ok ? std::ftell(f) : -1;
  // A failed seek or tell arrives here as -1 and shares this exit with oversized files.
  if (size < 0 || size > kMaxLibrary || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    return false;
  }
  out->resize((size_t)size);
  // An empty file counts as a successful read of no bytes.
  size_t got = size ? std::fread(out->data(), 1, (size_t)size, f) : 0;
  std::fclose(f);
  if (got != (size_t)size) return false;
  return true;
}

std::vector<uint16_t> Words(const std::vector<uint8_t>& data) {
  std::vector<uint16_t> w;
  // Low byte first: 0x34, 0x12 gives 0x1234. An odd last byte is dropped.
  for (size_t i = 0; i + 1 < data.size(); i += 2) w.push_back((uint16_t)(data[i] | data[i + 1] << 8));
  return w;
}

void PutWord(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back((uint8_t)v);
  out.push_back((uint8_t)(v >> 8));
}

}  // namespace

std::vector<uint8_t> ToTextMode(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out;
  for (uint8_t b : data) {
    if (b == 10) out.push_back(13);
    out.push_back(b);
  }
  return out;
}

std::vector<uint8_t> FromTextMode(const uint8_t* file, size_t size, bool stopAt26) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < size; ++i) {
    if (stopAt26 && file[i] == 26) break;
    // Only the 13 is skipped; the next pass stores the 10. A 13 before anything else is data, so
    // 13, 10 written as 13, 13, 10 comes back intact.
    if (file[i] == 13 && i + 1 < size && file[i + 1] == 10) continue;
    out.push_back(file[i]);
  }
  return out;
}

std::vector<uint8_t> EncodeRouteLibrary(const std::vector<PointList>& routes) {
  std::vector<uint8_t> data;
  for (const PointList& r : routes) {
    for (int i = 0, n = r.Used(); i < n; ++i) {
      const LogicCommand& c = r.entries[i];
      // A code of 0 would read back as the end of the route. Zero values are harmless, since the
      // decoder tests only the code word.
      if (c.command == kCmdRouteEnd || c.command == 0) continue;
      PutWord(data, c.command);
      PutWord(data, c.value1);
      PutWord(data, c.value2);
    }
    // Written for an empty route too, so later routes keep their index.
    PutWord(data, 0);
  }
  return ToTextMode(data);
}

std::vector<PointList> DecodeRouteLibrary(const uint8_t* file, size_t size) {
  std::vector<uint16_t> w = Words(FromTextMode(file, size, true));
  std::vector<PointList> routes;
  PointList current;
  size_t i = 0;
  while (i < w.size()) {
    uint16_t code = w[i++];
    if (code == 0) {
      routes.push_back(current);
      current = PointList();
      continue;
    }
    // Here i is already past the code, so two more words must remain.
    if (i + 2 > w.size()) break;  // an entry cut short ends the library
    current.Add(code, w[i], w[i + 1]);
    i += 2;
  }
  // A last route without its closing 0 is kept if it has entries.
  if (current.count > 0) routes.push_back(current);
  return routes;
}

bool ReadRouteLibrary(const char* path, std::vector<PointList>* routes) {
  std::vector<uint8_t> bytes;
  if (!routes || !ReadWhole(path, &bytes)) return false;
  *routes = DecodeRouteLibrary(bytes.data(), bytes.size());
  return true;
}

std::vector<uint8_t> EncodeZoneLibrary(const std::vector<ZoneRect>& zones) {
  std::vector<uint8_t> data;
  for (const ZoneRect& z : zones) {
    // Negative corners survive the trip: -1 is stored as 65535 and cast back when decoded.
    PutWord(data, (uint16_t)z.left);
    PutWord(data, (uint16_t)z.top);
    PutWord(data, (uint16_t)z.right);
    PutWord(data, (uint16_t)z.bottom);
  }
  return ToTextMode(data);
}

std::vector<ZoneRect> DecodeZoneLibrary(const uint8_t* file, size_t size) {
  // Zone corners take values such as 26 (x 26 is on the field): no byte
  // ends a zone library early.
  std::vector<uint16_t> w = Words(FromTextMode(file, size, false));
  std::vector<ZoneRect> zones;
  // One to three words left at the end make no zone.
  for (size_t i = 0; i + 4 <= w.size(); i += 4)
    zones.push_back({(int16_t)w[i], (int16_t)w[i + 1], (int16_t)w[i + 2], (int16_t)w[i + 3]});
  return zones;
}

bool ReadZoneLibrary(const char* path, std::vector<ZoneRect>* zones) {
  std::vector<uint8_t> bytes;
  if (!zones || !ReadWhole(path, &bytes)) return false;
  *zones = DecodeZoneLibrary(bytes.data(), bytes.size());
  return true;
}
