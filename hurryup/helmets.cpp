// The match-up's helmets.
#include "hurryup.h"

namespace hurryup {

void ShowHelmets(Team*, Team*) {}
void CloseHelmetArchives() {}

}  // namespace hurryup
