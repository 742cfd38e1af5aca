// Paths as the program writes them ("C:\league\team.lge", "data\x.dat",
// "VOZ/art.voz") turned into paths of this machine: "\" and "/" both
// separate, "C:" is the root, the data disc's drive names the data folder,
// and each component is matched without case when the exact name is missing.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

// The host path for a program path. Components that exist with another case
// are replaced by the name on disk; the rest stay as given, so a file created
// through the result gets the name the program gave it. A drive other than
// C: and the data drive gives a path that cannot exist.
std::string hostPath(const char* path);

// The C library's calls on program paths.
FILE* openFile(const char* path, const char* mode);
int removeFile(const char* path);
int renameFile(const char* from, const char* to);
bool fileExists(const char* path);

// Writes a whole file under path + ".tmp" and then renames it over path, so
// a failed or interrupted write leaves the old file as it was (the
// temporary is removed on failure). False when any step fails.
bool writeWholeFile(const char* path, const void* data, size_t size);

// True when name is a plain file name (no folder, no drive, no ".."):
// what a path from a hand-off file or another machine must be where only a
// name in a known folder is meant.
bool isPlainName(const char* name);

}  // namespace platform
