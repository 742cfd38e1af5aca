// The idle step of a loop that polls its messages: instead of turning round
// at once when nothing came, it waits for the next input, posted message or
// window timer.
#pragma once

#include <cstdint>

namespace platform {

// Waits at most ms (real time) until input comes, a message is in the
// queue or a window timer is due; true when one of them is there. It does
// not wait for a short spell after the last input, so that the work a loop
// does by counting its passes keeps up with the hand at the mouse. On a
// virtual clock it never waits: each pass of a loop is already its step.
bool WaitForInput(uint32_t ms);

// How long a loop's idle step waits at most: what it polls besides messages
// (the clock's deadlines, the other copy's socket, the music) is looked at
// at least this often.
constexpr uint32_t kIdleWaitMs = 10;

}  // namespace platform
