// The drawers of the field's solid objects, installed on the display
// object bases: the ball with its shadow, the goal posts and the catch
// zone. The simulation's ball stays free of drawing.
#pragma once

#include <cstdint>

#include "scrimmage/field/display_object.h"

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

// Installs the ball's, the goal posts' and the catch zone's drawers.
void InstallFieldDrawers();
