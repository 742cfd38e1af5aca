/*
 * Allocates the zeroed block behind a plan's path and name, and copies texts into its two fields.
 * A text is cut at 259 characters, so with its terminator it takes at most 260 bytes.
 */
#include "gameplan.h"

#include <cstdlib>
#include <cstring>

#include "fatal.h"

namespace {
constexpr int kPlanMemoryMessage = 31;
constexpr size_t kLongestText = 259;

void SetText(uint8_t* field, const char* text) {
  field[0] = 0;
  if (!text) return;
  size_t n = std::strlen(text);
  if (n > kLongestText) n = kLongestText;
  std::memcpy(field, text, n);
  field[n] = 0;
}
}  // namespace

GamePlan::GamePlan() {
  block_ = static_cast<uint8_t*>(std::calloc(1, kGamePlanBytes));
  if (!block_) FatalError("Gameplan", __LINE__, kPlanMemoryMessage);
}

GamePlan::~GamePlan() { std::free(block_); }

void GamePlan::SetPath(const char* text) { SetText(block_, text); }
void GamePlan::SetName(const char* text) { SetText(block_ + kGamePlanPathBytes, text); }
