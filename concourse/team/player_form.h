// The roster editor's player form (requester 83): names, years, uniform
// number, position within his group, the eight ratings and, in the roster
// view, the layout list he is on, edited on a copy of the player that OK
// writes back and Cancel drops; requester 60 when the number is refused.
#pragma once

#include <cstdint>

// Gadgets of 83 and 60.
constexpr int kFormTitle = 40, kFormFirst = 41, kFormLast = 43, kFormYears = 68, kFormNumber = 75,
              kFormPosition = 74, kFormStatus = 77, kFormStatusLabel = 76, kFormOk = 62, kFormCancel = 63;
constexpr int kRefusedAgain = 19, kRefusedBack = 20;
// The rating fields of ratings 0-7 and their labels.
extern const int16_t kFormRatingFields[8];
extern const int16_t kFormRatingLabels[8];

// The form on the current side's first player.
void RosterEditorPlayerForm();
// The next position of the same group: FB and HB, DE and DT, CB and S
// swap, C, G, T go round; the others stay.
int32_t NextPositionInGroup(int32_t position);

namespace playerform {
void FormHandler(int16_t gadget);
void RefusedHandler(int16_t gadget);
// 1 when the last OK took the number (or none was typed).
bool NumberAccepted();
}  // namespace playerform
