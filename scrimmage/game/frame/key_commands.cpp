/*
 * Turns scan codes into actions at two points: KeyHook runs while the controls are polled and may
 * swallow a key, KeyCommand gets the key of a simulation tick. Both end in changes to the field
 * options, calls through the seams or calls on the current game driver, which may be null.
 * PauseGame runs inside the hook and polls the controls itself, so the hook is entered again while
 * it is still at work; hookRunning keeps that in order.
 */
#include "key_commands.h"

#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/dirty.h"
#include "game_settings.h"
#include "io/joystick.h"
#include "overlays.h"
#include "screen_state.h"
#include "scrimmage/game/field/field_camera.h"
#include "scrimmage/game/field/field_frame.h"
#include "scrimmage/game/field/field_options.h"
#include "scrimmage/sim/fatigue.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/play_end.h"
#include "scrimmage/base/frame/sound.h"
#include "scrimmage/base/frame/timers.h"
#include "vm/vm.h"

namespace {

KeySeams seams;
// Set while a command of the hook runs. In a pause the nested hook then lets P through, and
// PauseGame sees it and ends; without the flag that P would open a second pause.
bool hookRunning = false;

sim::GameDriver* game() { return ScreenGame().driver; }

bool twoPlayer() { return ScreenGame().twoPlayer; }

// The controls expect a scan code back: 0 drops the key, anything else passes it on.
int hookEntry(int scan) { return KeyHook(scan) ? 0 : scan; }

// Bit 0 of 255 gives 254, and a second press 255 again. The changed flag is needed for
// SaveGameSettings to store the result.
void toggle(uint8_t& byte, int bit) {
  byte ^= (uint8_t)(1u << bit);
  CurrentGameSettings().changed = true;
}

// The keypad's keys: 7 8 9, 4 5 6, 1 2 3.
bool keypadKey(int scan) {
  switch (scan) {
    case 71: case 72: case 73: case 75: case 76: case 77: case 79: case 80: case 81:
      return true;
    default:
      return false;
  }
}

}  // namespace

void SetKeySeams(const KeySeams& s) { seams = s; }
const KeySeams& CurrentKeySeams() { return seams; }

void InstallKeyHook() { SetKeyHook(hookEntry); }

bool KeyHook(int scan) {
  if (ScreenGame().mode == sim::kModeOther) {
    if (sim::GameDriver* g = game()) g->frame.ExitModule(1);
  }
  // Stands before the hookRunning test so that screenshots work during a pause.
  if (scan == kScanF6) {
    SaveScreenShot();
    return true;
  }
  if (hookRunning) return false;
  hookRunning = true;
  bool taken = false;
  switch (scan) {
    case kScanP:
      if (!ScreenGame().replayShowing && !TheFieldCamera().replayShown && !twoPlayer() &&
          !(seams.remotePauseOpen && seams.remotePauseOpen())) {
        PauseGame();
        taken = true;
      }
      break;
    case kScanS:
      if (GameSound.initialised()) {
        toggle(CurrentFieldOptions().displayB, 5);
        // The option bit and the running game's sound option are flipped separately, so they stay
        // in step only if they agreed before.
        if (sim::GameDriver* g = game()) {
          g->setup.soundOptions ^= sim::kSoundEffects;
          sim::ApplySoundOptions(*g);
        }
      }
      taken = true;
      break;
    case kScanJ:
      resetJoy();
      taken = true;
      break;
    default:
      break;
  }
  hookRunning = false;
  return taken;
}

void KeyCommand(int scan) {
  if (scan == 0) return;
  // Tested ahead of the mode, so an unattended game can still be quit.
  if (scan == kScanEscape) {
    if (seams.quitKey) seams.quitKey();
    return;
  }
  if (ScreenGame().mode == sim::kModeUnattended) return;
  sim::GameDriver* g = game();
  switch (scan) {
    case kScanBackspace:
      if (g && g->setup.Practice()) sim::EndPracticePlay(*g);
      return;
    case kScanF2:
      if (!twoPlayer() && seams.statsKey) seams.statsKey();
      return;
    case kScanF3:
      if (!twoPlayer() && g) sim::QueueSettingsMenu(*g, 1);
      return;
    case kScanF7:
      if (!twoPlayer() && g) sim::QueueSettingsMenu(*g, 0);
      return;
    case kScanF9:
      if (!twoPlayer() && seams.cameraScreen) seams.cameraScreen();
      return;
    default:
      HandleOptionKey(scan);
      return;
  }
}

bool HandleOptionKey(int scan) {
  FieldOptions& o = CurrentFieldOptions();
  // The digit row, 1 to 0.
  if (scan >= 2 && scan <= 11) {
    if (twoPlayer()) return false;
    RecallCameraView(scan);
    return true;
  }
  switch (scan) {
    case kScanW: toggle(o.displayB, 0); return true;
    case kScanM: toggle(o.displayB, 1); return true;
    case kScanG: toggle(o.displayB, 3); return true;
    case kScanN: toggle(o.displayB, 4); return true;
    case kScanE: toggle(o.displayA, 2); return true;
    case kScanT: toggle(o.displayA, 1); return true;
    case kScanF5:
      o.indicatorMode = (uint8_t)((o.indicatorMode + 1) & 3);
      CurrentGameSettings().changed = true;
      return true;
    default:
      return false;
  }
}

void PauseGame() {
  if (twoPlayer() && seams.sendPause && !seams.sendPause()) return;
  vm_dstptr = vm_buffptr;
  MessageBoxSave box;
  const bool open = OpenMessageBox(&box, kPausedText, nullptr, -1, true);
  // Read before the crowd is silenced, so that a crowd already off stays off afterwards.
  bool crowd = GameSound.crowdOn();
  if (open) {
    FlushDirtyRects(0);
    FlipFrame(0);
    ToggleCrowd(0);
  }
  while (PumpScreenMessages()) {
    const int key = ReadControls();
    if (key == kScanP) break;
    sim::GameDriver* g = game();
    if (!twoPlayer() && g && g->inTickInput && HandleOptionKey(key)) {
      if (seams.redrawField) seams.redrawField();
      // The redrawn field has covered the box, so it is put up again.
      OpenMessageBox(&box, kPausedText, nullptr, -1, true);
      FlushDirtyRects(0);
      FlipFrame(0);
    }
    SleepUntil(GetTickCount() + 10);
  }
  CloseMessageBox(&box, true);
  if (open && crowd) ToggleCrowd(1);
  if (twoPlayer() && seams.sendResume) seams.sendResume();
}

bool AnyKeyOrButton() {
  PumpScreenMessages();
  const int key = ReadControls();
  if (key && !keypadKey(key)) return true;
  // A keypad key gets here too and may still count through a button. Buttons are in the high byte:
  // 0x0100 counts, 0x0080 does not.
  for (uint16_t w : ControlWords)
    if (w & 0xFF00) return true;
  return false;
}
