// A plan or profile file named by folder path and file name, as the league
// keeps it for a team and a game: one 523-byte block, the path in the first
// 261 bytes and the name in the other 262.
#pragma once

#include <cstdint>

constexpr int kGamePlanBytes = 523;
constexpr int kGamePlanPathBytes = 261;
constexpr int kGamePlanNameBytes = 262;

class GamePlan {
 public:
  GamePlan();
  ~GamePlan();
  GamePlan(const GamePlan&) = delete;
  GamePlan& operator=(const GamePlan&) = delete;

  const char* GetPath() const { return reinterpret_cast<const char*>(block_); }
  const char* GetName() const { return reinterpret_cast<const char*>(block_ + kGamePlanPathBytes); }
  // A null text empties the string; a longer text than the field holds
  // (259 characters) is cut there.
  void SetPath(const char* text);
  void SetName(const char* text);
  uint8_t* Block() { return block_; }
  const uint8_t* Block() const { return block_; }

 private:
  uint8_t* block_;
};
