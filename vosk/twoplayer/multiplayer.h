// The one two-player link object: its status and the calls the host makes
// on it. The link itself (transports, messages, lockstep) grows here.
#pragma once

#include <cstdint>

enum MultiPlayerType { MP_NONE = 0, MP_NETWORK = 1, MP_ONLINE = 2, MP_INTERNET = 3 };

class GenericMultiPlayer {
 public:
  virtual ~GenericMultiPlayer() = default;
  static int fExitForCodeUpdate;
};

class MultiPlayer : public GenericMultiPlayer {
 public:
  MultiPlayer();
  ~MultiPlayer() override;

  int IsInitialized() const { return status_ >= 3 ? 1 : 0; }
  // A connection is being set up with the link's dialogs (transport loaded).
  int IsSettingUp() const { return status_ == 2 ? 1 : 0; }
  // A two-player game is being played over the link; the action game's
  // two-player steps run only then. No game starts over this build's link.
  int IsActive() const { return gameActive_ ? 1 : 0; }
  int IsOver() const { return status_ == 1 ? 1 : 0; }
  void ResetStatus() { status_ = 0; }
  int32_t GetStatus() const { return status_; }
  void SetStatus(int32_t s) { status_ = s; }

  virtual int StopTheGame();
  virtual int Finalize();
  // Looks for the peer's messages (between the host's message pumps).
  virtual void Poll();

 private:
  int32_t status_ = 0;
  bool gameActive_ = false;
};

extern MultiPlayer AMultiPlayer;
extern MultiPlayerType iMultiPlayerType;
