// Module 3 of the chain, the action game: its entry, as the chain finds it.
// The window procedure it installs (ActionWndProc) and everything else live
// in scrimmage_game.
#include "scrimmage/frame/action_module.h"

extern "C" __attribute__((visibility("default"))) int QXMain() { return ActionMain(); }
