// The player photos: one head-and-shoulders portrait per player of the
// stock league, in his team's jersey colours, his face drawn from a seed
// made of his archive and photo numbers so that he always looks the same.
#pragma once

#include <cstdint>
#include <string>

#include "voz_writer.h"

namespace art {

namespace photoplan {
inline constexpr int kArchives = 30, kPhotosPerArchive = 46;
// Narrower than the card (112 x 150) and standing on its lower edge, the
// head clear of the club emblem's upper half.
inline constexpr int kWidth = 112, kHeight = 104;
// The photo's own palette range: entries no art of a screen that shows a
// card draws with (the card takes 182-229, the screens 10-181 and 254; the
// editor's frame puts its unused ramp back there after it is drawn, and a
// whole redraw then lays the photo's range over it last).
inline constexpr int kFirst = 230, kLast = 245;
inline constexpr int kSkinFirst = 230, kSkinCount = 7;
inline constexpr int kHairFirst = 237, kHairCount = 3;
inline constexpr int kJerseyFirst = 240, kJerseyCount = 4;
inline constexpr int kSecondFirst = 244, kSecondCount = 2;
// The screens' own grey ramp (darkest first), for whites and blacks.
inline constexpr int kGreyFirst = 110, kGreyLast = 125;
}  // namespace photoplan

// The looks a seed gives a player; the drawing follows them.
struct Looks {
  int skin = 0;        // tone, 0 lightest .. 9 deepest
  int hair = 0;        // style
  int hairColour = 0;  // 0 black .. 5 grey
  int facialHair = 0;  // none, moustache, goatee, beard, stubble
  int age = 25;
  double build = 0.5;  // 0 lean .. 1 heavy
  bool eyeBlack = false;
};
enum HairStyle { kBald, kBuzz, kShort, kFlatTop, kAfro, kLong, kReceding, kCurly, kHairStyles };

uint64_t PhotoSeed(int archive, int photo);
Looks LooksOf(uint64_t seed);

// Cell "AAPP" (archive, photo: two digits each) of kWidth x kHeight with
// its own palette over kFirst..kLast; the jersey colours are 6-bit (the
// team's colours 0, 2 and 6). The palette outside the range is the
// screens' (given), so that the cell shows as the screens show it.
voz::Cell DrawPortrait(int archive, int photo, const uint8_t jersey[3][3], const voz::Palette& screens);

std::string PhotoCellName(int archive, int photo);

}  // namespace art
