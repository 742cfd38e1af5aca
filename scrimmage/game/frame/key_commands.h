// The keyboard's commands during a game, besides the players' controls:
// the key hook inside the control polling (screenshots, pause, sound,
// joystick recalibration), the command of each simulation tick (quitting,
// statistics, the settings screens, the camera screen, practice resets)
// and the option keys (camera views, display toggles, the detail level).
// They act on the game the screens show (screen_state.h); what belongs to
// the module around the game comes through the seams below.
#pragma once

#include <cstdint>

// Scan codes (set 1) the commands know.
constexpr int kScanEscape = 1;
constexpr int kScanBackspace = 14;
constexpr int kScanW = 17, kScanE = 18, kScanT = 20, kScanP = 25;
constexpr int kScanS = 31, kScanG = 34, kScanJ = 36, kScanN = 49, kScanM = 50;
constexpr int kScanF2 = 60, kScanF3 = 61, kScanF5 = 63, kScanF6 = 64, kScanF7 = 65, kScanF9 = 67;

constexpr const char kPausedText[] = "The game is paused. Press 'P' to continue.";

// What the module gives the commands; a null seam does nothing (a pause
// message to the other player then counts as sent).
struct KeySeams {
  void (*quitKey)() = nullptr;       // Escape
  void (*statsKey)() = nullptr;      // F2
  void (*cameraScreen)() = nullptr;  // F9: the camera screen's loop
  // The two-player link: the other player told of a pause (false: it was
  // not), of its end, and whether its own pause dialog is open.
  bool (*sendPause)() = nullptr;
  void (*sendResume)() = nullptr;
  bool (*remotePauseOpen)() = nullptr;
  // The field drawn again under the pause box after an option key.
  void (*redrawField)() = nullptr;
};
void SetKeySeams(const KeySeams& seams);
const KeySeams& CurrentKeySeams();

// True when the hook took the key. Installed as the controls' key hook by
// InstallKeyHook.
bool KeyHook(int scan);
void InstallKeyHook();

// The command of one simulation tick (the tick's key, 0 for none).
void KeyCommand(int scan);
// The camera views, the display toggles and the detail level; true when
// the key was one of them.
bool HandleOptionKey(int scan);
// The paused game until P (or the module's end).
void PauseGame();
// Pumps the messages and reads the controls: true for a key other than
// the numeric keypad's, or any button of the seven control words.
bool AnyKeyOrButton();
