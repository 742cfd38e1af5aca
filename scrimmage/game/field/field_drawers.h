// The drawers of the field's solid objects, installed on the display
// object bases: the ball with its shadow, the goal posts and the catch
// zone. The simulation's ball stays free of drawing.
#pragma once

#include <cstdint>

#include "scrimmage/base/field/display_object.h"

// The goal posts at one end line (model 2); drawn with the goal-post
// display option.
class GoalPosts : public DISPLAY_OBJECT, public TSModel, public TSContext {
 public:
  GoalPosts();
};

// The ring over the ball's landing point (model 7); its state byte picks
// the receiver's check-off colour (0-4).
class CatchZone : public DISPLAY_OBJECT, public TSModel, public TSContext {
 public:
  CatchZone();
  uint8_t colour = 0;
};

namespace sim {
class GameDriver;
class PLAYER;
}  // namespace sim

// Cells of "cursor.shp".
constexpr int kCursorSidelineMarker = 0;
constexpr int kCursorDefenceDigits = 2;
constexpr int kCursorOffenceDigits = 3;
constexpr int kCursorOffence = 4;  // 5, 6 with the ball (blink)
constexpr int kCursorCarrier = 7;  // 8 (blink)
constexpr int kCursorCheckReceiver = 9;
constexpr int kCursorDefence = 10;  // 11, 12 with the ball (blink)
constexpr int kCursorDownMarkers = 13;  // 13-16 downs 1-4
constexpr int kMinPlayerScale = 64;

// The indicator over a player whose image tops out at y: the cursor and the
// number box, or by the indicator mode a name or the number box. True when
// something was drawn.
bool DrawPlayerIndicator(const sim::PLAYER& p, int x, int y);
void DrawNumberBox(const sim::PLAYER& p, int x, int y);
// The first name (second: the last name) of a player, for the indicator
// modes 1 and 3; null when unknown.
const char* PlayerIndicatorName(const sim::GameDriver& g, const sim::PLAYER& p, bool second);

// Installs the drawers of the ball, the goal posts, the catch zone, the
// players and the markers.
void InstallFieldDrawers();
