// Route (".rte") and zone (".zon") libraries of the play wizard and the zone
// dialog: 16-bit little-endian words, written and read the way a text-mode
// stream does it on the system the files come from: every byte 10 stands in
// the file as 13, 10.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "plays/logic.h"

// The file bytes of data written through a text-mode stream.
std::vector<uint8_t> ToTextMode(const std::vector<uint8_t>& data);
// The data a text-mode read gives back: 13, 10 becomes 10; with stopAt26 a
// byte 26 ends the data, as it ends the wizard's route reading.
std::vector<uint8_t> FromTextMode(const uint8_t* file, size_t size, bool stopAt26);

// Routes: per entry the code and the point as an offset from the player's
// spot, three words; a word 0 closes a route.
std::vector<uint8_t> EncodeRouteLibrary(const std::vector<PointList>& routes);
std::vector<PointList> DecodeRouteLibrary(const uint8_t* file, size_t size);
// False when the file cannot be read (a missing library holds no routes).
bool ReadRouteLibrary(const char* path, std::vector<PointList>* routes);

struct ZoneRect {
  int16_t left = 0;
  int16_t top = 0;
  int16_t right = 0;
  int16_t bottom = 0;
};

// Zones: four words each, the corners in view coordinates.
std::vector<uint8_t> EncodeZoneLibrary(const std::vector<ZoneRect>& zones);
std::vector<ZoneRect> DecodeZoneLibrary(const uint8_t* file, size_t size);
bool ReadZoneLibrary(const char* path, std::vector<ZoneRect>* zones);
