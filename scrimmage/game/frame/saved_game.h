// The game in progress, "game.sav" in the working folder: ten blocks
// written after every play, at the start and at half time, read when the
// module comes back to a game (after half time, a statistics view or a
// quit). Each of the simulation's blocks goes through the simulation's own
// saver; every read is checked, and a file that does not read back whole
// is kept aside as "game.sav.bad" rather than resumed from.
#pragma once

#include <string>

namespace sim {
class GameDriver;
}

constexpr char kSavedGameName[] = "game.sav";
constexpr char kDamagedSavedGameName[] = "game.sav.bad";

// Writes game.sav under a temporary name that then replaces it; false when
// it could not be written (the old file stays).
bool SaveGameFile(sim::GameDriver& g, const char* path = kSavedGameName);

enum class RestoreResult { kNone, kRestored, kDamaged };
// kNone: no saved game (or an empty one); the play summary starts afresh.
// kRestored: the game is where it was saved, the second half begun when it
// was saved at its start. kDamaged: what is wrong is in error and the file
// was moved to "game.sav.bad"; the game must not go on.
RestoreResult RestoreGameFile(sim::GameDriver& g, std::string* error, const char* path = kSavedGameName);
// Reads the ten blocks only (no second-half start, no coaching data).
bool LoadSavedGameBlocks(sim::GameDriver& g, const char* path, std::string* error);
