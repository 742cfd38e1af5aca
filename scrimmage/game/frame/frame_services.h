// The action module's own pieces of the game driver's frame seam: the
// message boxes, the choice box, the yes/no questions and the play banners
// of the in-game kit, drawn over the game. The rest of the seam is, until
// the module's other parts take it over, as an unattended game has it.
#pragma once

#include "scrimmage/sim/headless_services.h"

// The side that answers a question put to nobody in particular (the
// instant replay's, "Continue"): the active one, unless that is the
// computer's and a person sits at the other.
int PromptSide(int active);

class GameFrameServices : public sim::HeadlessFrameServices {
 public:
  // The screens show the driver's game from now on.
  void Attach(sim::GameDriver& driver) override;
  ~GameFrameServices() override;

  // The toss scene when the game is shown, else the unattended toss.
  void CoinToss() override;
  void SecondHalfChoice() override;
  // The kick meter's panel for a person's kick.
  int KickMeter(const sim::KickMeterRequest& request, sim::KickRecord* out) override;
  // A framed box that stays until a key or a fire button.
  void MessageBox(const char* text, int y, int width) override;
  // style 1: the compact box of the play text; 0 the framed one.
  int DrawMessageBox(const char* title, const char* text, int y, int width, int style) override;
  int AskChoice(const char* title, const char* const* choices, int count, int defaultAnswer,
                int16_t timeoutTicks) override;
  void ShowPlayBanner(int index) override;
  // The referee's clip of the signal (when the game settings show clips)
  // over the field, under the choice when choices are given, otherwise
  // until 120 frame ticks pass or a side presses its button.
  int RefereeCall(int signal, const char* title, const char* text, const char* const* choices, int count,
                  int defaultAnswer, int16_t ticks) override;
  // "OK to quit the game? (Y/N) " ("... practice? ..." in practice).
  bool AskQuitGame() override;
  // Exhibition and league games outside two-player games: "OK to view game
  // statistics? (Y/N) "; yes saves the game in progress.
  bool AskViewStatistics() override;
  // The controls: the devices polled, the computer's presses and the
  // taps as the controls have them.
  sim::TickInput ReadTickInput() override;
  void PollControls() override;
  void ClearControls() override;
  void ResetControls() override;
  void SetSideController(int team, int kind) override;
  // The other side's pause: its dialog until the other side resumes.
  void RemotePauseDialog() override;
  // In a two-player game through the link (peer_exchange.h).
  void TeamTimeout(int team) override;
  bool PausePeer() override;
  void ResumePeer() override;
  void ChatScreen() override;
  int LinkedChoice(int team, int (*ask)(void*), void* context) override;

 private:
  void show();
  sim::GameDriver* shown_ = nullptr;
};
