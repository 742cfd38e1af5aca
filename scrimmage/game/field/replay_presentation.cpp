#include "scrimmage/game/field/replay_presentation.h"

#include "scrimmage/game/field/replay_playback.h"
#include "scrimmage/game/field/replay_ring.h"
#include "scrimmage/game/field/tape_files.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/game_in.h"

void ReplayPresentation::RecordTick() {
  RecordFrame();
  inner_.RecordTick();
}

void ReplayPresentation::StartTapeRecording() {
  ::StartTapeRecording();
  inner_.StartTapeRecording();
}

void ReplayPresentation::MarkSnap() {
  KeepLeadIn();
  inner_.MarkSnap();
}

void ReplayPresentation::StorePlayClip() {
  if (SaveAutomaticClip()) ++clipsKept;
  // Only a play after which the game folder changed (a clip kept, or one
  // deleted in the tape dialog) rewrites the archive.
  if (GameTapeFolderChanged()) ArchiveGameTapes();
  inner_.StorePlayClip();
}

// The snap trimmed the ring to this play's lead-in.
bool ReplayPresentation::TapeHoldsPlay() { return TheReplayRing().snapTaken != 0; }

void ReplayPresentation::PlayTape() { ::PlayTape(); }

void StartGameTapes(sim::GameDriver& g, const sim::GameIn& in) {
  MakeTapeFolders();
  ReadClipSetting();
  BindReplayGame(&g);
  InitReplayRing(g.setup.mode);
  const bool keepsClips = g.setup.mode == sim::kModeUnattended || g.setup.mode == sim::kModeLeague;
  SetGameTapeArchive(keepsClips ? GameTapeArchiveName(in) : std::string());
  if (keepsClips) {
    ClearGameTapeFolder();
    RestoreGameTapes(false, in.haveLdi);
  }
}
