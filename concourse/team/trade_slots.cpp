// The trade slot record.
#include "trade_slots.h"

#include "league/trades.h"

// Keeps up to three players on offer, each with a value at the same index, beside a team key and a
// flag. Adding takes the first free slot and removing closes the gap, so values must move with
// their players. An empty slot's value is 0 after clearing but -1 after a removal, so emptiness is
// told by the null player.
void TradeSlots::Clear() {
  for (int i = 0; i < 3; ++i) {
    players_[i] = nullptr;
    values_[i] = 0;
  }
  team_ = 0;
  flag_ = 0;
}

// Values and flag stay as they were.
void TradeSlots::CopyFrom(const TradeOffer& offer) {
  for (int i = 0; i < 3; ++i) players_[i] = offer.players[i];
  team_ = offer.key;
}

int16_t TradeSlots::Add(RosPlayer* player, int32_t value) {
  for (int i = 0; i < 3; ++i) {
    if (players_[i]) continue;
    players_[i] = player;
    values_[i] = value;
    return 1;
  }
  return 0;
}

int16_t TradeSlots::Remove(RosPlayer* player) {
  if (!player) return 0;
  bool found = false;
  for (int i = 0; i < 3; ++i) {
    if (players_[i] != player) continue;
    players_[i] = nullptr;
    values_[i] = -1;
    found = true;
  }
  if (!found) return 0;
  // With A, B, C and A removed, B and then C move down, leaving the last slot empty.
  for (int i = 0; i < 2; ++i) {
    if (players_[i]) continue;
    players_[i] = players_[i + 1];
    values_[i] = values_[i + 1];
    players_[i + 1] = nullptr;
    values_[i + 1] = -1;
  }
  // A slot left empty reads -1, also where an empty one was moved up.
  for (int i = 0; i < 3; ++i)
    if (!players_[i]) values_[i] = -1;
  return 1;
}

int16_t TradeSlots::IndexOf(RosPlayer* player) const {
  for (int i = 0; i < 3; ++i)
    if (players_[i] == player) return (int16_t)i;
  return -1;
}

int16_t TradeSlots::SetValue(RosPlayer* player, int32_t value) {
  int16_t any = 0;
  for (int i = 0; i < 3; ++i)
    if (players_[i] == player) {
      values_[i] = value;
      any = 1;
    }
  return any;
}

int16_t TradeSlots::SetValues(int32_t v0, int32_t v1, int32_t v2) {
  values_[0] = v0;
  values_[1] = v1;
  values_[2] = v2;
  return 1;
}
