// The kick meter's panel over the field for a person's kick: a power bar
// that rises and falls until the kicker presses his button, then an aiming
// slider that sweeps until the second press, with the wind clip of
// "fldgoal.ttm" beside them. The decision to show it, the fallback and the
// formulas are the simulation's (scrimmage/sim/kick.h).
#pragma once

#include "scrimmage/sim/kick.h"

namespace sim {
class GameDriver;
}

// Runs the meter; a KickMeterEnd, and the record of a kick.
int RunKickMeterPanel(sim::GameDriver& game, const sim::KickMeterRequest& request, sim::KickRecord* out);
// The wind clip's index: the wind's direction as the kicking team sees it.
int KickMeterWindIndex(const sim::KickMeterRequest& request);
// The time of a meter frame in ms: 30, 17 in a two-player game.
int KickMeterFrameTime();
// The module's end: the panel's layout is loaded again at the next run.
void FreeKickMeter();
