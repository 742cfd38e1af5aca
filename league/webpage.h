// Opening generated web pages with the program the desktop has for them,
// through the platform's shell calls. The registry look-ups are answered
// from the XDG defaults: the default application for text/html stands for
// the ".htm" file type and its desktop entry's Exec line for the type's
// open command.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class RegRoot { ClassesRoot, CurrentUser, LocalMachine };

// The default value of subkey under root (at most 260 bytes with the
// terminator) into buffer; 0 on success, else an error code (2: not found).
int32_t RegDefaultValue(RegRoot root, const char* subkey, char* buffer);
int32_t OpenWebPage(const char* path, int32_t show);
int32_t HaveWebBrowser(const char* path);

// The program and arguments that a registered open command runs for path:
// the command cut before its "%1" placeholder (before the opening quote
// when the placeholder is quoted), split into words, and path as one more
// argument of its own.
std::vector<std::string> WebCommandArguments(const char* command, const char* path);
