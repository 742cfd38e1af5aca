// Starting other programs: always with an argument vector, never through a
// shell, so no text of the program's can become a command. The platform's
// print and shell calls and the web-page opener share these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Runs argv[0] found on PATH with the arguments and does not wait for it;
// returns above 32 when the program started (as the shell's open does), 2
// when it was not found, 0 on another failure.
int32_t RunProgram(const std::vector<std::string>& argv);
// The same for a launcher that starts another program and ends: above 32
// only when it started and did not end with a failure (one still running
// after ten seconds counts as started).
int32_t RunLauncher(const std::vector<std::string>& argv);
// Runs a query and gives what it wrote; its exit status, -1 when it could
// not be run.
int32_t RunForOutput(const std::vector<std::string>& argv, std::string* output);

}  // namespace platform
