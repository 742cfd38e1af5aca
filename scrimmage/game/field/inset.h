// The receiver inset: while a receiver is being read and he is outside the
// main picture, a 213 x 160 view from behind him at the top of the screen
// shows the field markings, the ball's shadow and the players near him.
#pragma once

#include <cstdint>

#include "scrimmage/game/field/pipeline.h"

namespace sim {
class PLAYER;
}

class InsetView : public TsView {
 public:
  InsetView();
  uint8_t border = 15;
  const sim::PLAYER* followed = nullptr;  // null: the ball's landing point
};

constexpr int kInsetWidth = 213;
constexpr int kInsetHeight = 160;
constexpr int kInsetFocal = 1500;
constexpr int kMaxInsetPlayers = 44;

InsetView& TheInsetView();
// Places the inset over the receiver's projected x in the current view.
void ShowInsetFor(const sim::PLAYER* receiver);
void DrawInsetView();
// One entry of a list of 16-bit values ended by -1, picked with the
// presentation generator; its index goes to out when given.
int16_t PickRandomEntry(const int16_t* list, int* out);
