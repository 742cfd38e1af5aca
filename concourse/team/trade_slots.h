// One side of a trade in the making: up to three players, a team, one
// value per player and a flag free for the record's user. The record owns
// none of the players.
#pragma once

#include <cstdint>

class RosPlayer;
struct TradeOffer;

class TradeSlots {
 public:
  TradeSlots() { Clear(); }

  // Players null, team 0, values 0, flag 0.
  void Clear();
  int32_t GetTeam() const { return team_; }
  void SetTeam(int32_t team) { team_ = team; }
  // The offer's three players and its team; values and flag stay.
  void CopyFrom(const TradeOffer& offer);
  // Into the first empty slot: 1; 0 when all three are taken.
  int16_t Add(RosPlayer* player, int32_t value);
  // Empties the player's slots and closes up towards slot 0; 0 when he
  // holds none.
  int16_t Remove(RosPlayer* player);
  RosPlayer* GetPlayer(int slot) const { return players_[slot]; }
  int32_t GetValue(int slot) const { return values_[slot]; }
  int16_t IndexOf(RosPlayer* player) const;
  // Every slot holding the player; 0 when none does.
  int16_t SetValue(RosPlayer* player, int32_t value);
  int16_t SetValues(int32_t v0, int32_t v1, int32_t v2);
  int32_t GetFlag() const { return flag_; }
  void SetFlag(int8_t flag) { flag_ = flag; }

 private:
  RosPlayer* players_[3];
  int32_t team_;
  int32_t values_[3];
  int8_t flag_;
};
