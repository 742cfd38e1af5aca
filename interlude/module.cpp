#include "interlude.h"

// Module 6 of the chain.
extern "C" __attribute__((visibility("default"))) int QXMain() { return interlude::InterludeMain(); }
