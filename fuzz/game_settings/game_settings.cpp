// Any bytes as "a.cfg". Settings that read back write the same bytes again
// (a file without its last byte gets the link options' default); any other
// file gives the defaults.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "scrimmage/game/frame/game_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GameSettings s;
  if (!ParseGameSettings(data, size, &s)) {
    fuzz::check(GameSettingsBytes(s) == GameSettingsBytes(GameSettings{}));
    return 0;
  }
  const std::vector<uint8_t> back = GameSettingsBytes(s);
  fuzz::check(back.size() == (size_t)kSettingsBytes);
  const size_t same = size < back.size() ? size : back.size();
  fuzz::check(std::memcmp(back.data(), data, same) == 0);
  if (size < back.size()) fuzz::check(back.back() == sim::kLinkOption0);
  GameSettings again;
  fuzz::check(ParseGameSettings(back.data(), back.size(), &again));
  fuzz::check(GameSettingsBytes(again) == back);
  return 0;
}
