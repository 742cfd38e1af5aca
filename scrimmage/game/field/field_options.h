// The display options the field drawing reads: the two option bytes and
// the detail level of the game settings, and the one table that says which
// bit (and key) turns each drawing feature on. The detail options screen
// shows this table; the keys toggle the bits they name.
#pragma once

#include <cstdint>

struct FieldOptions {
  uint8_t displayA = 255;
  uint8_t displayB = 255;
  uint8_t indicatorMode = 0;  // 0 none, 1 first name, 2 number box, 3 second name (F5 cycles)
  uint8_t stadium = 1;        // 0 none, 1 open, 2 dome
};

FieldOptions& CurrentFieldOptions();

enum class FieldFeature : uint8_t {
  TexturedStadium,  // with the distance patterns of the stands
  TexturedTurf,
  SmoothLines,      // anti-aliased field lines
  LineDetail,
  Weather,
  TexturedGround,
  JerseyNumbers,
  GoalPosts,
  SidelineExtras,  // model 6
};

struct FieldFeatureBit {
  FieldFeature feature;
  uint8_t byte;  // 0 display options A, 1 display and sound options B
  uint8_t bit;
  char key;      // 0: no key
};

constexpr FieldFeatureBit kFieldFeatureBits[] = {
    {FieldFeature::TexturedStadium, 0, 0, 0}, {FieldFeature::TexturedTurf, 0, 1, 'T'},
    {FieldFeature::SmoothLines, 0, 2, 'E'},   {FieldFeature::LineDetail, 0, 3, 0},
    {FieldFeature::Weather, 1, 0, 'W'},       {FieldFeature::TexturedGround, 1, 1, 'M'},
    {FieldFeature::JerseyNumbers, 1, 2, 0},   {FieldFeature::GoalPosts, 1, 3, 'G'},
    {FieldFeature::SidelineExtras, 1, 4, 'N'},
};
// The key that cycles the indicator mode.
constexpr int kIndicatorModeKey = 0x74;  // F5

bool FeatureOn(FieldFeature feature);
void SetFeature(FieldFeature feature, bool on);
// Toggles the feature of a key (upper or lower case); false for other keys.
bool ToggleFeatureKey(char key);
