// The replay: the frames of the replay ring shown like a video recorder
// (forward, backward, fast, frame by frame, paused or slowed, with the
// recorded camera or one the user steers and records over the tape), with
// the play's texts and the running time, and the tape dialog to load or
// save tapes. The game's own state is kept aside and given back, so a
// replay can come between any two plays.
#pragma once

#include <cstdint>

// Speeds: 0 stopped, 1 forward, 2 fast forward, -1 backward, -2 fast
// backward; plus or minus the frame count jumps to the last or first frame.
struct Playback {
  int frame = 0;
  int shown = -1;  // the frame last drawn
  int speed = 0;
  bool showTexts = true;
  bool tapeLoaded = false;
  int previousResult = 0;
};
Playback& CurrentPlayback();

// What a panel result does to the playback (false for an unknown result,
// which the replay reports as a broken invariant). Results 1 and 2 (leave,
// tapes) are the loop's own.
bool ApplyPanelResult(Playback& p, int result, int frames, bool* paused);
// One step of the frame number: below 0 it stops at 0, past the end at the
// last frame.
void StepPlayback(Playback& p, int frames, bool paused);
// Timer ticks a frame stays on the screen.
inline int FrameTicks(bool slow) { return slow ? 14 : 7; }
// "Time:%2d.%d" of frame n.
const char* ReplayTimeText(int n, char buffer[16]);

// The tape dialog as the replay opens it (set by the dialog's own code):
// the frames of a tape it loaded, 0 for none.
using ReplayTapeDialog = int (*)();
void SetReplayTapeDialog(ReplayTapeDialog dialog);

// Plays the ring; returns 0. Nothing without a ring; with no frames only
// the header is marked.
int PlayTape();
