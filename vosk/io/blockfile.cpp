#include "blockfile.h"

void BFileCleanup() {}
