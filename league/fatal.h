// The league side's stop for broken invariants, exhausted pools and files
// that must exist, and the reader of indexed string tables ("msg.dat",
// "injury.dat").
#pragma once

#include <cstdint>
#include <cstdio>

// Shows the source, the line and the text of code in "msg.dat", shuts the
// module down first and ends the program.
[[noreturn]] void FatalError(const char* sourceFile, int line, int code);
// A line the next stop adds to its report (what it was about: a file and
// what is wrong with it); null or empty for none.
void FatalErrorDetail(const char* text);

// The module's shut-down, installed by the league front end; null means
// there is nothing to shut down. The flag is 1 when a source file is given
// or the code is 0.
using ModuleShutdownFn = void (*)(int flag);
extern ModuleShutdownFn ModuleShutdownHook;

// The folder (drive letter first) that was current when the module started;
// the front end fills it. The stop makes it current again.
extern char StartFolder[260];

// String index of group from an open stream, in a new buffer the caller
// frees with delete[]; null for a null stream or an entry the table does
// not hold.
char* StringTableFile(FILE* stream, int16_t group, int16_t index);
char* StringTableLoad(const char* path, int16_t group, int16_t index);
// Backslashes stand for line breaks.
void StringBreakLines(char* string);
