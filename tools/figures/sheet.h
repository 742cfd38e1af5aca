// The contact sheet: every frame of every sequence from every direction,
// drawn the way the game draws them (its loader, the team remap, the
// jersey numbers and the shadows over grass), one block per sequence: a
// row per direction, a column per frame.
#pragma once

#include <string>

namespace figures {

struct SheetOptions {
  int directions = 8;
  int first = 0, last = 93;  // sequences
  int scale = 1024;
  int columns = 0;           // blocks per row (0: as many as fit 2,400 pixels)
};

// dataFolder holds the animation files, "numbers.raw", "arcade.pal" and
// "GFTEXT0.PAL" (the build's data folder).
bool WriteSheet(const std::string& dataFolder, const std::string& png, const SheetOptions& options,
                std::string* why);

// The two teams the sheet and the golden frames show.
void UseSheetTeams();

}  // namespace figures
