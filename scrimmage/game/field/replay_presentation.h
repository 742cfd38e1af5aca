// The replay's part of a shown or unattended game's presentation: every
// tick filmed into the replay ring, the lead-in kept at the snap, the clip
// header taken at the start of each play, the play's clip kept by the clip
// policy (and the game's tape archive rewritten when the folder changed),
// and the replay played. Everything else goes to the presentation it wraps.
#pragma once

#include "scrimmage/game/field/presentation_relay.h"

namespace sim {
class GameDriver;
struct GameIn;
}  // namespace sim

class ReplayPresentation : public PresentationRelay {
 public:
  using PresentationRelay::PresentationRelay;

  void RecordTick() override;
  void StartTapeRecording() override;
  void MarkSnap() override;
  void StorePlayClip() override;
  bool TapeHoldsPlay() override;
  void PlayTape() override;

  int clipsKept = 0;  // since the game started
};

// A game's start for its tapes: the tape folders, the clip setting, the
// ring, and for unattended and league games the game folder emptied and
// refilled from the game's archive.
void StartGameTapes(sim::GameDriver& g, const sim::GameIn& in);
