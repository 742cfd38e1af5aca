// Module 8's entry, as the chain finds it.
#include "hurryup.h"

extern "C" __attribute__((visibility("default"))) int QXMain() { return hurryup::HurryupMain(); }
