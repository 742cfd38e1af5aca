#pragma once

#include <string>

// The action game's waves from their table (data/scrimmage/waves.txt) into
// the two wave folders: every name at 11,025 Hz, and the names that are not
// the front end's at 22,050 Hz (the front end's are already there). Speech
// is spoken with espeak-ng and shaped with sox in work. Returns the exit
// code; a table in which an id 0-192 has no source fails.
int makeActionWaves(const std::string& table, const std::string& waves11, const std::string& waves22,
                    const std::string& work);
