// Paths as the program writes them ("C:\league\team.lge", "data\x.dat",
// "VOZ/art.voz") turned into paths of this machine: "\" and "/" both
// separate, "C:" is the root, the data disc's drive names the data folder,
// and each component is matched without case when the exact name is missing.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// The host path for a program path. Components that exist with another case
// or as UTF-8 are replaced by the name on disk; the rest are given in UTF-8,
// so a file created through the result reads back as the program named it. A drive other than
// C: and the data drive gives a path that cannot exist.
std::string hostPath(const char* path);

// The program's names are Latin-1, one byte a letter; this machine's file
// names are mostly UTF-8. A host name that is valid UTF-8 reads as its
// letters, those past Latin-1 as kNameStandIn; any other host name is
// taken as Latin-1 already. hostPath matches program names against host
// names in this form, so a listed name opens, and a name the program
// creates is written in UTF-8.
constexpr char kNameStandIn = '_';
std::string ProgramName(const std::string& hostName);
std::string HostName(const std::string& programName);

// The C library's calls on program paths.
FILE* openFile(const char* path, const char* mode);
int removeFile(const char* path);
int renameFile(const char* from, const char* to);
bool fileExists(const char* path);

// The same work on host paths already resolved, keeping the names held for
// their folder current (a change made around these makes the next look
// without case in that folder read it whole again).
int linkHostFile(const std::string& from, const std::string& to);
int unlinkHostFile(const std::string& host);
// Each of the host files, in order; the number that could not be removed.
int unlinkHostFiles(const std::vector<std::string>& hosts);
// open(2) with O_CREAT among the flags.
int createHostFile(const std::string& host, int flags, int mode);
// Whether the host file's folder may hold its name, without case: false
// only when the folder was read and has no such name.
bool folderMayHold(const std::string& host);
// The names of a host folder as held for the looks without case (read
// when it changed behind this program); false when it cannot be read.
bool folderNameList(const std::string& hostDir, std::vector<std::string>* names);

// Writes a whole file under path + ".tmp" and then renames it over path, so
// a failed or interrupted write leaves the old file as it was (the
// temporary is removed on failure). False when any step fails.
bool writeWholeFile(const char* path, const void* data, size_t size);

// True when name is a plain file name (no folder, no drive, no ".."):
// what a path from a hand-off file or another machine must be where only a
// name in a known folder is meant.
bool isPlainName(const char* name);

}  // namespace platform
