// Where the uniform preview's cells stand and the palette ranges of its
// parts: the tool draws them and its tests read them.
#pragma once

namespace art {

namespace uniformplan {
inline constexpr const char* kArchive = "UNIFORM";
inline constexpr int kFrames = 16;
// Where the preview gadget of popup 804 stands on the screen.
inline constexpr int kX = 490, kY = 122, kWidth = 120, kHeight = 190;
// The ranges, darkest entry first: helmet, jersey, trim, pants, numbers,
// socks, shoes and gloves.
struct Part {
  int first, count;
};
inline constexpr Part kHelmet{228, 5}, kJersey{223, 4}, kTrim{227, 1}, kPants{233, 5}, kNumbers{238, 1},
    kSocks{239, 3}, kShoes{242, 4};
inline constexpr int kFirst = 223, kLast = 245;
}  // namespace uniformplan

}  // namespace art
