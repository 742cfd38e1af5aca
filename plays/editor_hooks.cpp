/*
 * Passes fatal errors and messages from the play code to the routines in one file-wide hook table,
 * falling back to standard error where a pointer is null.
 */
#include "plays/editor_hooks.h"

#include <cstdio>
#include <string>

namespace {

EditorHooks installed;

}  // namespace

void SetEditorHooks(const EditorHooks& hooks) { installed = hooks; }
const EditorHooks& GetEditorHooks() { return installed; }

void EditorAssertFailed(const char* file, int line, const char* text) {
  if (!file) file = "";
  if (!text) text = "";
  if (installed.assertFailed) {
    installed.assertFailed(file, line, text);
  } else {
    std::fprintf(stderr, "Fatal Error: %s:%d %s\n", file, line, text);
  }
  // Also reached when an installed routine returns, which keeps the [[noreturn]] promise.
  throw EditorFatalError(std::string(file) + ":" + std::to_string(line) + " " + text);
}

void MessageOk(const char* text) {
  if (!text) text = "";
  if (installed.messageOk)
    installed.messageOk(text);
  else
    std::fprintf(stderr, "%s\n", text);
}
