/*
 * Reports a failed assertion to the installed handler, if there is one, and then throws
 * AssertFailure, so AssertFailed never returns to its caller even when the handler does.
 */
#include "fatal.h"

namespace {

AssertHandler handler = nullptr;

std::string describe(const char* file, int line, const char* extra) {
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
  throw AssertFailure(file, line, extra);
}
