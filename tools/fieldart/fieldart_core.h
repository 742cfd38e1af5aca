// The field's palettes and surface pictures, made from the sources under
// data/scrimmage/field/: "arcade.pal" (the fixed entries), the surface
// palettes "GFTEXT0.PAL", "MFTEXT0.PAL", "SFTEXT0.PAL", the texture page
// "backpage.64k" (the plain ground's dither, the stand and crowd patterns,
// the ground strip), the grass texture "grass.64k" and the pattern table
// "crowd.dat".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fieldart {

// Indices of the surface pictures (0-47, shown in entries 144-191).
constexpr int kGroundFirst = 0, kGroundCount = 24;
constexpr int kConcreteFirst = 24, kConcreteCount = 8;
constexpr int kCrowdFirst = 32, kCrowdCount = 16;

// The texture page's layout.
constexpr int kPatternCount = 5;       // the stand and its four crowd levels
constexpr int kFirstPatternWord = 512;  // after the plain ground's dither
constexpr int kPatternWords = 512;
constexpr int kStandEntries = 8;        // crowd.dat: N = 7, entries 3-7 the patterns

// Palettes of 6-bit components; false with the reason for a bad source.
bool ArcadePalette(const std::string& json, uint8_t rgb[768], std::string* why);
// surface: 0 G, 1 M, 2 S.
bool SurfacePalette(const std::string& json, int surface, uint8_t rgb[768], std::string* why);
// The letters and picture numbers the surface source describes.
bool SurfaceFiles(const std::string& json, std::vector<std::string>* names, std::string* why);

// Pictures of indices 0-47.
std::vector<uint8_t> Backpage();  // 64,000 bytes
std::vector<uint8_t> Grass();     // 256 x 256
std::vector<uint8_t> CrowdDat();
// One stand pattern, 32 x 16, of level 0 (the stand) to 4 (the crowd far away).
std::vector<uint8_t> StandPattern(int level);

}  // namespace fieldart
