/*
 * Holds the state the screens share; setting NextModule to anything but -1 ends the module, which
 * PumpScreenMessages reports as false after its message wait.
 */
#include "screen_state.h"

#include "vm/vm.h"

int32_t NextModule = -1;

namespace {
ScreenGameState game;
bool (*speakingTest)() = nullptr;
}  // namespace

bool ModuleEnding() { return NextModule != -1; }

bool PumpScreenMessages() {
  WaitForMessageQueueToEmpty(1);
  return !ModuleEnding();
}

ScreenGameState& ScreenGame() { return game; }

void SetAnnouncerSpeakingTest(bool (*speaking)()) { speakingTest = speaking; }

bool AnnouncerSpeaking() { return speakingTest && speakingTest(); }
