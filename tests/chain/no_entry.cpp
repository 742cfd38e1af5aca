// A module file that loads but has no entry.
extern "C" __attribute__((visibility("default"))) int NotTheEntry() { return 1; }
