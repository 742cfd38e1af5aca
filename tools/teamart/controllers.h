// The controller pictures of the controller screen: joystick 1, joystick 2,
// the computer and the keyboard, for the home and the road side, each with
// a chosen animation (the device lights up and rises) and a given-up one
// (it dims and settles), eight cells each, in one palette over 126-181.
#pragma once

#include <vector>

#include "emblem.h"
#include "voz_writer.h"

namespace art {

// Every cell of the archive, in the order of the plan's controller table:
// per device, home chosen, home given up, road chosen, road given up, each
// cell 00 followed by 01-07; then the screen's two titles.
std::vector<voz::Cell> DrawControllers(const Fonts& fonts);

}  // namespace art
