// What the play model needs from the play editor application: its fatal
// error end, its message dialog and the field view's drawing. The editor
// installs its own routines when it starts; until then the defaults below do
// the least that is safe (write to standard error, end through an exception
// the caller can catch, draw nothing).
#pragma once

#include <stdexcept>

class Play;

// Thrown by the default fatal-error routine, and after an installed one
// returns, so that an ended editor never carries on.
class EditorFatalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct EditorHooks {
  // The editor's "Fatal Error" box and orderly end.
  void (*assertFailed)(const char* file, int line, const char* text) = nullptr;
  // The editor's one-button message ("OK").
  void (*messageOk)(const char* text) = nullptr;
  // Field view drawing used while a player is dragged.
  void (*redrawField)() = nullptr;
  void (*saveLabelArea)(int x, int y, int width, int height) = nullptr;
  void (*restoreLabelArea)(int x, int y, int width, int height) = nullptr;
  void (*drawPlayerSymbol)(const Play& play, int player) = nullptr;
};

// Installs the editor's routines (null members keep the defaults).
void SetEditorHooks(const EditorHooks& hooks);
const EditorHooks& GetEditorHooks();

[[noreturn]] void EditorAssertFailed(const char* file, int line, const char* text);
void MessageOk(const char* text);
