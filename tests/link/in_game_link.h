// The program's one link object in the game (status 4) over the scripted
// transport, which the link loads from the run folder as its "Tether.so".
#pragma once

#include "scripted_xfer.h"
#include "twoplayer/multiplayer.h"

namespace linktest {

// This machine the master or not, the other machine's team (the action
// game's numbers: 1 the home side). Null when the transport did not load.
inline ScriptedXfer* LinkInGame(bool master, int remoteTeam) {
  if (AMultiPlayer.InitializeBefore(GenericMultiPlayer::kNetwork, MultiPlayer::kHeadToHead) != 1) return nullptr;
  auto* xfer = static_cast<ScriptedXfer*>(AMultiPlayer.GetNetModule());
  if (!xfer) return nullptr;
  AMultiPlayer.SetStatus(3);
  if (AMultiPlayer.InitializeAfter(master ? 1 : 0, 0) != 1) return nullptr;
  AMultiPlayer.SetRemoteTeamIndex((int16_t)remoteTeam);
  AMultiPlayer.SetStatus(4);
  xfer->sent.clear();
  return xfer;
}

}  // namespace linktest
