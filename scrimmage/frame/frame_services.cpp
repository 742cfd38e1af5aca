/*
 * Puts the game's messages and questions on the screen when its game is shown, and answers at once
 * when it is not. Attach notes the driver; each request then calls show() to refresh the screen's
 * idea of the game before it looks at ScreenGame(). With nothing shown, a choice yields its
 * default answer and the yes/no questions yield false, so the game does not wait for a key.
 */
#include "frame_services.h"

#include <string>

#include "overlays.h"
#include "requester_kit.h"
#include "screen_state.h"
#include "scrimmage/sim/game_driver.h"

void GameFrameServices::Attach(sim::GameDriver& driver) {
  HeadlessFrameServices::Attach(driver);
  shown_ = &driver;
  ShowGame(&driver);
}

GameFrameServices::~GameFrameServices() {
  // The screen is let go only if it still has this object's driver; a game attached later by
  // another object stays.
  if (ScreenGame().driver == shown_) ShowGame(nullptr);
}

// The set-up as it stands now (the game's start fills it after Attach).
void GameFrameServices::show() { ShowGame(shown_); }

void GameFrameServices::MessageBox(const char* text, int y, int width) {
  show();
  if (ScreenGame().shown) ShowMessageAndWait(nullptr, text, y, width, nullptr);
}

int GameFrameServices::DrawMessageBox(const char* title, const char* text, int y, int width, int style) {
  show();
  if (!ScreenGame().shown) return y;
  return ::DrawMessageBox(title, text, y, width, style == 1);
}

int GameFrameServices::AskChoice(const char* title, const char* const* choices, int count, int defaultAnswer,
                                 int16_t timeoutTicks) {
  show();
  if (!ScreenGame().shown || count <= 0 || !choices) return defaultAnswer;
  // The choices as a name list.
  std::string names;
  // Each name ends in a zero and the list in one more: "A" and "" become "A", zero, "?", zero,
  // zero. An empty name would look like the list's end, hence the "?".
  for (int i = 0; i < count; ++i) {
    names += choices[i] && *choices[i] ? choices[i] : "?";
    names += '\0';
  }
  names += '\0';
  return ::AskChoice(title, nullptr, names.c_str(), -1, nullptr, defaultAnswer, timeoutTicks);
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
