#include "frame_services.h"

#include <cstring>
#include <string>
#include <vector>

#include "box.h"
#include "chat_screen.h"
#include "coin_toss.h"
#include "scrimmage/base/frame/controls.h"
#include "kick_meter.h"
#include "overlays.h"
#include "peer_exchange.h"
#include "pointer.h"
#include "referee_clip.h"
#include "requester_kit.h"
#include "screen_state.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/toss.h"
#include "scrimmage/base/frame/timers.h"
#include "twoplayer/multiplayer.h"
#include "vm/screen.h"
#include "vm/vm.h"
#include "win.h"

void GameFrameServices::Attach(sim::GameDriver& driver) {
  HeadlessFrameServices::Attach(driver);
  shown_ = &driver;
  ShowGame(&driver);
}

GameFrameServices::~GameFrameServices() {
  if (ScreenGame().driver == shown_) ShowGame(nullptr);
}

// The set-up as it stands now (the game's start fills it after Attach).
void GameFrameServices::show() { ShowGame(shown_); }

sim::TickInput GameFrameServices::ReadTickInput() {
  ReadSideInputs();
  return CurrentInput();
}

void GameFrameServices::PollControls() { ReadControls(); }

void GameFrameServices::ClearControls() { ::ClearControls(); }

void GameFrameServices::ResetControls() {
  InitControls();
  ::SetSideController(0, kControllerComputer);
  ::SetSideController(1, kControllerComputer);
}

void GameFrameServices::SetSideController(int team, int kind) { ::SetSideController(team, kind); }

void GameFrameServices::RemotePauseDialog() {
  if (shown_) ::RemotePauseDialog(*shown_);
}

void GameFrameServices::TeamTimeout(int team) {
  if (shown_ && SendTimeoutRequest(*shown_, team)) return;
  sim::HeadlessFrameServices::TeamTimeout(team);
  if (shown_) TakeLinkedTimeout(*shown_);
}

bool GameFrameServices::PausePeer() {
  if (!AMultiPlayer.IsActive()) return true;
  SendPauseToPeer(0);
  return ScreenGame().pausedByPeer;
}

void GameFrameServices::ResumePeer() {
  if (AMultiPlayer.IsActive()) SendResumeToPeer();
}

// F8 at the play call: the chat, which holds the other machine meanwhile
// (a notepad without a link).
void GameFrameServices::ChatScreen() { RunChatScreen(true); }

int GameFrameServices::LinkedChoice(int team, int (*ask)(void*), void* context) {
  if (!shown_) return ask(context);
  return LinkedAnswer(*shown_, team, ask, context);
}

void GameFrameServices::CoinToss() {
  show();
  if (ScreenGame().shown)
    AttendedCoinToss(driver());
  else
    sim::UnattendedCoinToss(driver());
}

void GameFrameServices::SecondHalfChoice() {
  show();
  if (ScreenGame().shown)
    AttendedSecondHalf(driver());
  else
    sim::UnattendedSecondHalf(driver());
}

int GameFrameServices::KickMeter(const sim::KickMeterRequest& request, sim::KickRecord* out) {
  show();
  // Only a shown game has a person's kick (KickIsEstimated).
  return RunKickMeterPanel(driver(), request, out);
}

void GameFrameServices::MessageBox(const char* text, int y, int width) {
  show();
  if (ScreenGame().shown) ShowMessageAndWait(nullptr, text, y, width, nullptr);
}

int GameFrameServices::DrawMessageBox(const char* title, const char* text, int y, int width, int style) {
  show();
  if (!ScreenGame().shown) return y;
  return ::DrawMessageBox(title, text, y, width, style == 1);
}

namespace {

// Choices as the kit's name list.
std::string NameList(const char* const* choices, int count) {
  std::string names;
  for (int i = 0; i < count; ++i) {
    names += choices[i] && *choices[i] ? choices[i] : "?";
    names += '\0';
  }
  names += '\0';
  return names;
}

}  // namespace

// The play-calling screen leaves the turn with either team. The other
// machine's side keeps it: its answers come through the link.
int PromptSide(int active) {
  const int side = active == 1 ? 1 : 0;
  auto person = [](int kind) { return kind != kControllerComputer && kind != kControllerRemote; };
  if (GetSideController(side) == kControllerComputer && person(GetSideController(1 - side))) return 1 - side;
  return side;
}

int GameFrameServices::AskChoice(const char* title, const char* const* choices, int count, int defaultAnswer,
                                 int16_t timeoutTicks) {
  show();
  if (!ScreenGame().shown || count <= 0 || !choices) return defaultAnswer;
  // A person's pointer may go anywhere on the screen meanwhile (the
  // play-calling screen keeps it on its team's panel); the computer's stays
  // where it is, so its presses land where they did.
  const int16_t active = ActiveSide;
  ActiveSide = (int16_t)PromptSide(active);
  const int kind = GetSideController(ActiveSide);
  const bool person = kind != kControllerComputer && kind != kControllerRemote;
  ScreenPointer& pointer = Pointers[ActiveSide];
  const int16_t left = pointer.left, top = pointer.top, right = pointer.right, bottom = pointer.bottom;
  const bool confined = pointer.confined;
  if (person) pointer.SetArea(0, 0, vm_width, vm_height);
  const int answer =
      ::AskChoice(title, nullptr, NameList(choices, count).c_str(), -1, nullptr, defaultAnswer, timeoutTicks);
  if (person) {
    pointer.SetArea(left, top, right - left + 1, bottom - top + 1);
    pointer.confined = confined;
  }
  ActiveSide = active;
  return answer;
}

int GameFrameServices::RefereeCall(int signal, const char* title, const char* text, const char* const* choices,
                                   int count, int defaultAnswer, int16_t ticks) {
  show();
  if (!ScreenGame().shown) return defaultAnswer;
  const sim::GameSetup& setup = driver().setup;
  const char* clip = RefereeClipName(signal);
  std::vector<uint8_t> saved(vm_buffptr, vm_buffptr + (size_t)vm_width * vm_height);
  if (clip && (setup.gameOptions & sim::kOptionRefereeClips)) OpenRefereeClip(clip, setup.weather.surface, 1);
  int answer = defaultAnswer;
  if (count > 0 && choices) {
    // The clip redraws its rectangle every frame: the box stands under it,
    // not over it, so that its text stays readable.
    const int row = RefereeClipOpen() ? RefereeClipBottom() + 4 : -1;
    answer = ::AskChoice(title, text, NameList(choices, count).c_str(), row, RefereeClipFrame, defaultAnswer, ticks);
  } else {
    // The box stands under the clip as the question's does (drawn over the
    // clip it hid the signal, and the clip's frames cut into its text), and
    // is drawn once: its glass drawn again over itself darkens each pass.
    const int row = RefereeClipOpen() ? RefereeClipBottom() + 4 : -1;
    if (text) platform::noteMessage(title, text);
    bool boxDrawn = false;
    TickTimer shown;
    shown.Start(ticks);
    while (!shown.Expired() && PumpScreenMessages()) {
      if (ReadSideInputs() >= 0) break;
      RefereeClipFrame();
      if (text && !boxDrawn) ::DrawMessageBox(title, text, row, -1, false);
      boxDrawn = true;
      vm_flip(0);
      SleepUntil(GetTickCount() + 17);
    }
  }
  CloseRefereeClip();
  std::memcpy(vm_buffptr, saved.data(), saved.size());
  vm_flip(0);
  return answer;
}

void GameFrameServices::ShowPlayBanner(int index) {
  show();
  ::ShowPlayBanner(index);
}

bool GameFrameServices::AskQuitGame() {
  show();
  if (!ScreenGame().shown) return false;
  return AskYesNo(driver().setup.Practice() ? "OK to quit practice? (Y/N) " : "OK to quit the game? (Y/N) ");
}

bool GameFrameServices::AskViewStatistics() {
  show();
  const uint8_t mode = driver().setup.mode;
  if (!ScreenGame().shown || ScreenGame().twoPlayer || (mode != sim::kModeExhibition && mode != sim::kModeLeague))
    return false;
  if (!AskYesNo("OK to view game statistics? (Y/N) ")) return false;
  SaveGame();
  return true;
}
