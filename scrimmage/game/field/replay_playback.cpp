/*
 * Plays the frames of the replay ring in a loop that borrows the live game and hands it back.
 * PlayTape copies the state it will disturb, rebuilds the players from the first frame, and then
 * repeats one pass: draw the frame if it changed, read the panel, apply the result, step and wait.
 * Setting the shown frame to -1 is how other steps ask for a redraw. The playback state outlives
 * the loop, so its last frame and speed can still be read afterwards.
 */
#include "scrimmage/game/field/replay_playback.h"

#include <cstdio>
#include <cstring>

#include "scrimmage/game/field/field_camera.h"
#include "scrimmage/game/field/field_frame.h"
#include "scrimmage/base/field/field_palette.h"
#include "scrimmage/game/field/render_hook.h"
#include "scrimmage/game/field/replay_panel.h"
#include "scrimmage/game/field/replay_ring.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/dirty.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/fonts.h"
#include "scrimmage/game/frame/key_commands.h"
#include "scrimmage/game/frame/pointer.h"
#include "scrimmage/game/frame/requester_kit.h"
#include "scrimmage/game/frame/screen_state.h"
#include "scrimmage/base/frame/timers.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/play_setup.h"
#include "vm/vm.h"

namespace {

Playback g_playback;
ReplayTapeDialog g_tapeDialog = nullptr;

constexpr int kScanMinus = 12;
constexpr int kScanPadMinus = 74;

// What a replay takes from the game and gives back.
struct KeptGame {
  sim::GameSituation situation;
  sim::TeamPersonnel personnel[2];
  sim::SummaryBuffer summary;
  int32_t cameraMode = 0;
  FieldLook look;
  uint8_t stadiumKind = 1, surface = 0;
  int16_t picture = 0;
  int16_t deadBall[2] = {};
};

// The time is drawn with its own font, colours and clipping, hence the saved draw state. The
// situation text belongs to the first frame and the summary to the last; with a single frame the
// situation wins.
void drawFrame(int n, int frames) {
  DrawFieldScene();
  char text[16];
  DrawState s;
  SaveDrawState(&s);
  full_clip();
  vm_clip = 1;
  vm_fgcolor = 252;
  vm_bgcolor = 251;
  vm_mode = kTextTransparent;
  UseFontSlot(SmallFontSlot());
  DrawString(ReplayTimeText(n, text), vm_width - 66, vm_height - 10);
  RestoreDrawState(&s);
  const sim::GameDriver* g = ReplayGame();
  if (g_playback.showTexts && g && ScreenGame().shown) {
    const char* t = n == 0 ? g->summary.situation : n == frames - 1 ? g->summary.text : nullptr;
    if (t && *t) DrawMessageBox(nullptr, t, 10, -1, true);
  }
}

// The camera's work over the frame while it is steered at speed 1.
void recordCamera(int n) {
  // Writes the camera into frame n and the one before it, seeking before each save because the
  // save goes to the stream's position. Frame 0 has no predecessor, so -1 is skipped.
  MemStream& st = TheReplayRing().stream;
  for (int i : {n - 1, n}) {
    if (i < 0) continue;
    SeekFrame(i);
    if (!SaveCameraFrame(st)) AssertFailed(__FILE__, __LINE__, "Vcrtape");
  }
}

}  // namespace

Playback& CurrentPlayback() { return g_playback; }

void SetReplayTapeDialog(ReplayTapeDialog dialog) { g_tapeDialog = dialog; }

const char* ReplayTimeText(int n, char buffer[16]) {
  // Tenths of a second on the tape.
  const unsigned t = n < 0 ? 0u : n > 9999 ? 9999u : (unsigned)n;
  std::snprintf(buffer, 16, "Time:%2u.%u", t / 10, t % 10);
  return buffer;
}

// Jumps are just very large speeds that StepPlayback cuts off: button 5 at frame 60 of 120 sets
// speed -120, the step reaches -60, and the frame becomes 0 with speed 0. A transport result
// releases the pause when it differs from the previous one. An unknown result returns before
// previousResult changes.
bool ApplyPanelResult(Playback& p, int result, int frames, bool* paused) {
  const bool transport = result == 5 || result == 6 || result == 7 || result == 9 || result == 10 || result == 11;
  switch (result) {
    // Pausing leaves the speed as it was, so playback resumes at the same speed.
    case 0: case 1: case 2: case 3: case 8: case 12: case kPanelRedraw: break;
    case 4: p.speed = 0; break;
    case 5: p.speed = -frames; break;
    case 6: p.speed = -2; break;
    case 7: p.speed = -1; break;
    case 9: p.speed = 1; break;
    case 10: p.speed = 2; break;
    case 11: p.speed = frames; break;
    default: return false;
  }
  if (transport && result != p.previousResult && paused) *paused = false;
  p.previousResult = result;
  return true;
}

void StepPlayback(Playback& p, int frames, bool paused) {
  if (paused) return;
  p.frame += p.speed;
  if (p.frame < 0) {
    p.frame = 0;
    p.speed = 0;
  } else if (p.frame >= frames) {
    p.frame = frames > 0 ? frames - 1 : 0;
    p.speed = 0;
  }
}

int PlayTape() {
  ReplayRing& ring = TheReplayRing();
  if (!ring.stream.base()) return 0;
  sim::GameDriver* g = ReplayGame();
  // Clamped to -1 through 32767 so that the value fits the 16-bit field.
  if (g) ring.highlight = (int16_t)(g->play.highlight < -1 ? -1 : g->play.highlight > 32767 ? 32767 : g->play.highlight);
  SetClipWord(clip::kHighlight, ring.highlight);
  if (g) {
    SetClipWord(clip::kDeadBall, g->play.deadBallX);
    SetClipWord(clip::kDeadBall + 2, g->play.deadBallY);
  }
  if (ring.frames <= 0 || !g) return 0;

  ring.playing = 1;
  ScreenGame().replayShowing = true;
  FieldCamera& camera = TheFieldCamera();
  camera.replayShown = true;
  BackupCamera();
  if (camera.settings.mode != 4 && camera.currentTarget == 2) camera.currentTarget = 1;
  // The copies must be taken before ReleasePlay and RebuildPlayers replace the game's players with
  // those of the tape.
  KeptGame kept;
  kept.situation.CopyFrom(g->situation);
  for (int t = 0; t < 2; ++t) kept.personnel[t] = g->personnel[t];
  kept.summary = g->summary;
  kept.cameraMode = camera.settings.mode;
  kept.look = CurrentFieldLook();
  kept.stadiumKind = ring.stadiumKind, kept.surface = ring.surface, kept.picture = ring.picture;
  kept.deadBall[0] = g->play.deadBallX, kept.deadBall[1] = g->play.deadBallY;

  LoadRequesterArt(GadgetSetLoaded() >= 0 ? GadgetSetLoaded() : kGadgetSetField);
  sim::ReleasePlay(*g);
  SeekFrame(0);
  RebuildPlayers();
  RefreshSceneList();
  OpenReplayPanel();
  ReplayPanel& panel = TheReplayPanel();
  // OpenReplayPanel keeps these two flags, so a new replay has to clear them itself.
  panel.paused = panel.slow = false;
  Playback& p = g_playback;
  p = Playback();
  ScreenPointer& pointer = Pointers[ActiveSide == 1 ? 1 : 0];
  TickTimer pace;
  pace.Start(0);
  bool leave = false;
  while (!leave && PumpScreenMessages()) {
    // Read again in each pass, because the tape dialog can change the ring's length.
    const int frames = ring.frames;
    pointer.Erase();
    const bool fresh = p.frame != p.shown;
    if (fresh) {
      SeekFrame(p.frame);
      DecodeFrame();
      // The steered camera moves after decoding and before drawing, and is written to the tape at
      // normal forward speed alone.
      if (panel.steering) {
        UpdateCamera();
        if (p.speed == 1) recordCamera(p.frame);
      }
      drawFrame(p.frame, frames);
      p.shown = p.frame;
    }
    const int result = ReadReplayPanel();
    pointer.Draw();
    FlipFrame(0);
    FlushDirtyRects(0);
    if (fresh) front_to_back();
    if (result == 1) {
      // The rest of the pass still runs, so the frame may step once more without being drawn.
      leave = true;
    } else if (result == 2) {
      const int16_t px = pointer.x, py = pointer.y;
      CloseReplayPanel();
      const int loaded = g_tapeDialog ? g_tapeDialog() : 0;
      // A loaded tape brings its own look, and tapeLoaded makes the end of the replay restore the
      // game's.
      if (loaded > 0) {
        p.frame = 0;
        p.tapeLoaded = true;
        RefreshSceneList();
      }
      pointer.MoveTo(px, py);
      OpenReplayPanel();
      p.shown = -1;
    } else if (result == 3) {
      camera.settings.mode = (camera.settings.mode + 1) % 4;
      p.shown = -1;
    } else if (!ApplyPanelResult(p, result, frames, &panel.paused)) {
      AssertFailed(__FILE__, __LINE__, "Vcrtape");
    }
    if (result == kPanelRedraw) p.shown = -1;
    // Keys count here when the panel reported nothing, so one key press cannot work a button and a
    // command together.
    const int key = result == 0 ? ControlKey : 0;
    if ((key == kScanF3 || key == kScanF7) && !ScreenGame().twoPlayer) {
      // The settings screens over the replay, the panel closed around them.
      const int16_t px = pointer.x, py = pointer.y;
      CloseReplayPanel();
      if (key == kScanF3)
        g->frame.RunDetailOptions();
      else
        g->frame.RunGameSettings();
      pointer.MoveTo(px, py);
      OpenReplayPanel();
      p.shown = -1;
    } else if (key == kScanMinus || key == kScanPadMinus) {
      p.showTexts = !p.showTexts;
      p.shown = -1;
    } else if (key && key != kScanE && key != kScanT && HandleOptionKey(key)) {
      p.shown = -1;
    }
    // Stepping after the input lets a new speed act in the same pass: play pressed at frame 10
    // gives frame 11.
    StepPlayback(p, ring.frames, panel.paused);
    while (!pace.Expired()) SleepUntil(GetTickCount() + 17);
    // Started at the end of a pass, so the next pass's drawing time counts towards its 7 or 14
    // ticks.
    pace.Start((int16_t)FrameTicks(panel.slow));
  }
  CloseReplayPanel();
  // The replay's players go before the kept situation and personnel come back.
  sim::ReleasePlay(*g);
  g->situation.CopyFrom(kept.situation);
  for (int t = 0; t < 2; ++t) g->personnel[t] = kept.personnel[t];
  g->summary = kept.summary;
  g->play.deadBallX = kept.deadBall[0], g->play.deadBallY = kept.deadBall[1];
  camera.settings.mode = kept.cameraMode;
  RestoreCamera();
  RefreshSceneList();
  if (p.tapeLoaded) {
    CurrentFieldLook() = kept.look;
    ring.stadiumKind = kept.stadiumKind, ring.surface = kept.surface, ring.picture = kept.picture;
    if (CurrentFieldLook().shown) {
      LoadFieldTextures(kept.picture);
      LoadFieldPalette();
    }
  }
  camera.replayShown = false;
  ScreenGame().replayShowing = false;
  ring.playing = 0;
  return 0;
}
