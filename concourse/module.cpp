// Module 1's entry, as the chain finds it.
#include "front_end.h"

extern "C" __attribute__((visibility("default"))) int QXMain() { return ConcourseMain(); }
