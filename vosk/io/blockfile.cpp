#include "blockfile.h"

#include "files.h"

void BFileCleanup() {}

namespace hostio {
void forgetBlockStream(FILE*) {}
}  // namespace hostio
