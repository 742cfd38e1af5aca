// The action game's fatal assert. The module installs the report and the
// way out of the module (the box and the module's exit); without one, as in
// tests and tools, the failure is thrown as an AssertFailure that names the
// source file and line.
#pragma once

#include <stdexcept>
#include <string>

class AssertFailure : public std::runtime_error {
 public:
  AssertFailure(const char* file, int line, const char* extra);
  const std::string file;
  const int line;
};

// Called with the reporting file, its line and an optional text; it must
// not return (it leaves the module by an exception).
using AssertHandler = void (*)(const char* file, int line, const char* extra);
// Installs a handler and returns the one before (null: none).
AssertHandler SetAssertHandler(AssertHandler handler);

[[noreturn]] void AssertFailed(const char* file, int line, const char* extra = nullptr);

// A broken invariant ends the game with the report of this source line.
#define SIM_ASSERT(condition) \
  do {                        \
    if (!(condition)) AssertFailed(__FILE__, __LINE__);  \
  } while (0)

// The action game's fatal system error: a "System Error: %s" box with the
// formatted text and the end of the game. The module installs the box and
// the way out; without one the failure is thrown as a SystemFailure whose
// text is the formatted message.
class SystemFailure : public std::runtime_error {
 public:
  explicit SystemFailure(const std::string& text) : std::runtime_error(text) {}
};
using SystemErrorHandler = void (*)(const char* text);
SystemErrorHandler SetSystemErrorHandler(SystemErrorHandler handler);
[[noreturn]] void SystemError(const char* format, ...) __attribute__((format(printf, 1, 2)));
