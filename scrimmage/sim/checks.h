// Broken invariants of the simulation end the game through the frame's
// fatal assert, named by the simulation's source module ("Score",
// "Roster" ...) and the line.
#pragma once

#include "scrimmage/base/frame/fatal.h"

#define SIM_CHECK(module, condition)                \
  do {                                              \
    if (!(condition)) AssertFailed(module, __LINE__); \
  } while (0)
#define SIM_CHECK_TEXT(module, condition, text)           \
  do {                                                    \
    if (!(condition)) AssertFailed(module, __LINE__, text); \
  } while (0)
