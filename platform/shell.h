// The desktop's programs for documents, from the XDG defaults: the default
// application of a file type in the mimeapps lists and its desktop entry's
// Exec line. The shell calls of win.h (FindExecutableA, ShellExecuteA) and
// the league's web-page opener answer from these.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The file type of a document: text/html for ".htm" and ".html", else what
// the desktop tells of the file (empty when nothing).
std::string DocumentType(const std::string& path);
// The desktop entry the mimeapps lists name first for the type.
bool DefaultApplication(const std::string& type, std::string* desktopId);
// The desktop entry's Exec line with its file field code as "%1"; false
// when the entry is not in the application folders or has no Exec.
bool DesktopOpenCommand(const std::string& desktopId, std::string* command);
// The desktop's own answer (xdg-mime) for the type's default entry.
bool DesktopDefaultApplication(const std::string& type, std::string* desktopId);

// The program and arguments that an open command runs for path: the
// command cut before its "%1" placeholder (before the opening quote when
// the placeholder is quoted), split into words, and path as one more
// argument of its own.
std::vector<std::string> OpenCommandArguments(const char* command, const char* path);

}  // namespace platform
