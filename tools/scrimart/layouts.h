// The action game's screen layouts and menus as scrimart compiles them from
// JSON. Positions in the sources are screen positions; the files keep those
// of every region after the first relative to the first.
//
// Layout ("<name>.box", and "<name>.nav" when a region names a neighbour):
//   {"name": "sub", "count": 32 (for a screen the tool does not know),
//    "regions": [{"x", "y", "width", "height",
//                 "left", "right", "up", "down" (neighbours, 0 for none)}]}
// ".box": 8 bytes a region {x, y, width, height}, signed 16-bit,
// little-endian. ".nav": 4 bytes a region, its left, right, up and down
// neighbour (0 for none), each a region of the layout.
//
// Menu (read by the menu shell with its n, at most 40):
//   {"items": [{"x", "y", "width", "height", "kind" (a number or "button",
//               "radio", "list", "general", "bar", "label", "clear",
//               "panel", "paneldark", "number", "check"), "mask", "hotKey"
//               (a scan code), "value", "text" or "members" (item numbers
//               of a radio group)}]}
// The file: n rectangles of 8 bytes, n item records of 8 bytes {kind, event
// mask, hot key, data kind (0 none, 1 text, 2 radio members), value
// (signed 16-bit), offset into the string area (16-bit)}, then the string
// area: texts ended by a zero, member lists ended by 255. A button's mask
// is 60 and a radio member's or a check box's 4 unless the source gives one.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace scrimart {

// The region count a screen's code needs of its layout, -1 for a name the
// tool does not know (its source then gives "count").
int ScreenRegionCount(const std::string& name);

struct Layout {
  std::vector<uint8_t> box;
  std::vector<uint8_t> nav;  // empty when no region names a neighbour
};
// False with the reason for a count the screen does not have, a region off
// the 640 x 480 screen or a neighbour outside the layout.
bool MakeLayout(const nlohmann::json& source, Layout* out, std::string* why);

// The play-calling screen's layout set ("playsel.box"):
//   {"scoreboard": {"count": 53, "regions": [...]},
//    "panels": [{"count": 95, "regions": [... with neighbours]}, {...}]}
// The file: the scoreboard's 53 rectangles, each panel's 95 (every part
// relative to its own first region), then each panel's 95 neighbour words:
// 2,704 bytes in all.
constexpr int kPlaySelectFileBytes = 2704;
bool MakePlaySelectLayout(const nlohmann::json& source, std::vector<uint8_t>* out, std::string* why);

constexpr int kMaxMenuItems = 40;
// Empty with the reason for more than 40 items, a region off the screen,
// an unknown kind, a member outside the menu or a string area past 64 KB.
std::vector<uint8_t> MakeMenu(const nlohmann::json& source, std::string* why);

}  // namespace scrimart
