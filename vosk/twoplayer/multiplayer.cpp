#include "multiplayer.h"

#include "../launcher/glue.h"
#include "../launcher/host.h"
#include "platform/win.h"

int GenericMultiPlayer::fExitForCodeUpdate = 0;
MultiPlayerType iMultiPlayerType = MP_NONE;

MultiPlayer::MultiPlayer() = default;

MultiPlayer::~MultiPlayer() { Finalize(); }

int MultiPlayer::StopTheGame() {
  if (!IsInitialized()) return 0;
  // No transport is attached to this build's link, so nothing reaches a peer.
  return 0;
}

int MultiPlayer::Finalize() {
  gameActive_ = false;
  if (IsInitialized()) {
    status_ = 1;
    GlueApp.SetSeed(0);
  }
  if (hwndApp && IsWindow(hwndApp)) SetFocus(hwndApp);
  return status_ == 1 ? 1 : 0;
}

void MultiPlayer::Poll() {}
