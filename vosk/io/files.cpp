#include "files.h"

void DOSFILE::cleanup() {}

void CloseAllStreams() {}
