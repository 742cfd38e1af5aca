// Team emblems: a badge shape (shield, disc, diamond, pennant, star,
// stripes, hexagon) with a figure of simple primitives and the club's
// letters, drawn from a readable source in the inks of a club's colours.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "canvas.h"

namespace art {

// The inks of team art, each a ramp of one team colour in the archive.
enum Role { kNoInk = 0, kMain = 1, kSecond = 2, kTrim = 3, kMask = 4, kRoleCount = 5 };

struct Fonts {
  std::string sans, serif;  // font files
};

// Checks an emblem source; throws std::runtime_error naming what is wrong.
void CheckEmblem(const nlohmann::json& emblem);

// Draws the emblem into the square box (x, y, size) of the canvas.
void DrawEmblem(Canvas& canvas, const nlohmann::json& emblem, const Fonts& fonts, double x, double y, double size);

}  // namespace art
