// Award values from "Awards.ini" in the run folder: the points of awards,
// honours and player performance, one 16-bit value per key of each section.
#pragma once

#include <cstdint>

class AwardValue {
 public:
  static constexpr int kValues = 198;

  AwardValue();
  // Reads the file; 1 when it was there. Keys missing from it are 1, and
  // every step value of 0 becomes 1.
  int32_t InitValues();
  int32_t Initialized() const { return initialized_; }

  // The value of a key of a section (named as in the file); 0 for a key
  // the file has no place for.
  int16_t Get(const char* section, const char* key) const;
  int16_t GetValue(int index) const { return index >= 0 && index < kValues ? values_[index] : 0; }
  // Position of a key among the values; -1 when there is none.
  static int IndexOf(const char* section, const char* key);

 private:
  int16_t values_[kValues];
  int32_t initialized_;
};

extern AwardValue av;
