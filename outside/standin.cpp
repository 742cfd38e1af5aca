// Stand-in for a module that is not part of this system (the introduction,
// the ratings editor, the league editor): it leaves the shared state as it
// is and hands over to the league front end.
extern "C" __attribute__((visibility("default"))) int QXMain() { return 1; }
