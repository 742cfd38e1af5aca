/*
 * Opens a page through the shell first and, if that fails, through the registered command. The
 * fallback takes two look-ups: ".htm" gives the file type, and the type followed by the
 * open-command suffix gives the command line, which is split into arguments and run. The browser
 * check follows the same path without starting the command.
 */
#include "webpage.h"

#include <strings.h>

#include <cstring>

#include "program.h"
#include "shell.h"
#include "win.h"

namespace {

constexpr int32_t kNotFound = 2;
constexpr const char* kOpenCommand = "\\shell\\open\\command";
constexpr const char* kWebPageType = "text/html";

}  // namespace

int32_t RegDefaultValue(RegRoot root, const char* subkey, char* buffer) {
  if (!subkey || !buffer) return kNotFound;
  buffer[0] = 0;
  if (root != RegRoot::ClassesRoot) return kNotFound;
  std::string key(subkey);
  std::string value;
  if (strcasecmp(key.c_str(), ".htm") == 0 || strcasecmp(key.c_str(), ".html") == 0) {
    if (!platform::DefaultApplication(kWebPageType, &value)) return kNotFound;
  } else {
    size_t n = std::strlen(kOpenCommand);
    // Refusing an equal length too rejects a suffix with no type before it, and the length test
    // must come first so that the subtraction cannot wrap.
    if (key.size() <= n || strcasecmp(key.c_str() + key.size() - n, kOpenCommand) != 0) return kNotFound;
    if (!platform::DesktopOpenCommand(key.substr(0, key.size() - n), &value)) return kNotFound;
  }
  // Callers pass buffers of 260 bytes; a longer value is cut to 259 plus the terminator and still
  // reported as found.
  if (value.size() >= 260) value.resize(259);
  std::memcpy(buffer, value.c_str(), value.size() + 1);
  return 0;
}

std::vector<std::string> WebCommandArguments(const char* command, const char* path) {
  return platform::OpenCommandArguments(command, path);
}

int32_t OpenWebPage(const char* path, int32_t show) {
  if (ShellExecuteA(nullptr, "open", path, nullptr, nullptr, show) > 32) return 1;
  char type[260];
  if (RegDefaultValue(RegRoot::ClassesRoot, ".htm", type) != 0) return 0;
  std::string key = std::string(type) + kOpenCommand;
  char command[260];
  if (RegDefaultValue(RegRoot::ClassesRoot, key.c_str(), command) != 0) return 0;
  return platform::RunProgram(WebCommandArguments(command, path)) < 32 ? 0 : 1;
}

int32_t HaveWebBrowser(const char* path) {
  char program[260];
  if (FindExecutableA(path, nullptr, program) > 32) return 1;
  char type[260];
  if (RegDefaultValue(RegRoot::ClassesRoot, ".htm", type) != 0) return 0;
  std::string key = std::string(type) + kOpenCommand;
  char command[260];
  return RegDefaultValue(RegRoot::ClassesRoot, key.c_str(), command) == 0 ? 1 : 0;
}
