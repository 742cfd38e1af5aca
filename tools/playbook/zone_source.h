// The zone library source (data/plays/zones/*.zones): zones in yards from
// the ball, turned into the editor's view corners.
#pragma once

#include <string>
#include <vector>

#include "plays/route_library.h"

namespace playbook {

// Reads "zone NAME X1,DEPTH1 X2,DEPTH2" lines; faults name file and line
// (a corner off the field, a line that does not read, not twelve zones).
std::vector<ZoneRect> ReadZoneSource(const std::string& path, std::vector<std::string>& faults);
// Writes the library in its text-mode form and reads it back; a fault when
// it does not give the same zones.
void WriteZoneFile(const std::string& path, const std::vector<ZoneRect>& zones, std::vector<std::string>& faults);

}  // namespace playbook
