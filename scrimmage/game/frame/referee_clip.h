// The referee's signal clips over the field: the surface's referee palette
// in the clip's own entries (136-143 and 192-207) with the field's around
// them, the clip ".\flc\" + its name with the first letter the surface's
// (g grass, m mud, s snow, t artificial turf), played into the screen
// buffer a frame at a time by the box that waits over it, then closed with
// the field's palette back.
#pragma once

// The clip of a penalty (257-274) or a referee signal (513-524), as
// "Xholding.flc"; null for a code without one.
const char* RefereeClipName(int code);
// The referee palette of a surface 0-3.
const char* RefereePaletteName(int surface);

// The clip is played centred at row 41, looping the given times. A missing
// palette or clip ends the game through the fatal report.
void OpenRefereeClip(const char* name, int surface, int loops);
// The frame callback of the box over the clip: one frame, 0 always (it
// never answers the box).
int RefereeClipFrame();
bool RefereeClipOpen();
// The row under the open clip; 0 without one.
int RefereeClipBottom();
// The path the last clip was opened from (".\flc\mholding.flc").
const char* RefereeClipPath();
void CloseRefereeClip();
