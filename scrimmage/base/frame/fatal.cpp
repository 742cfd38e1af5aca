/*
 * Reports fatal errors through handlers that can be installed, and throws an exception carrying
 * the same text when none is set or when one returns.
 */
#include "fatal.h"

#include <cstdarg>
#include <cstdio>

namespace {

AssertHandler handler = nullptr;
SystemErrorHandler systemHandler = nullptr;

std::string describe(const char* file, int line, const char* extra) {
  // For example "a.cpp:12 (text)"; the brackets are left out for a null or empty extra.
  std::string s = std::string(file ? file : "") + ":" + std::to_string(line);
  if (extra && *extra) s += std::string(" (") + extra + ")";
  return s;
}

}  // namespace

AssertFailure::AssertFailure(const char* f, int l, const char* extra)
    : std::runtime_error(describe(f, l, extra)), file(f ? f : ""), line(l) {}

AssertHandler SetAssertHandler(AssertHandler h) {
  AssertHandler old = handler;
  handler = h;
  return old;
}

void AssertFailed(const char* file, int line, const char* extra) {
  if (handler) handler(file, line, extra);
  // Reached even if a handler returns, which keeps the [[noreturn]] promise.
  throw AssertFailure(file, line, extra);
}

SystemErrorHandler SetSystemErrorHandler(SystemErrorHandler h) {
  SystemErrorHandler old = systemHandler;
  systemHandler = h;
  return old;
}

void SystemError(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  if (format)
    std::vsnprintf(text, sizeof text, format, args);
  else
    text[0] = 0;
  va_end(args);
  if (systemHandler) systemHandler(text);
  throw SystemFailure(text);
}
