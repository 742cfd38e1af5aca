#include "editor.h"

// Module 2 of the chain.
extern "C" __attribute__((visibility("default"))) int QXMain() { return EditorMain(); }
