// Award values from "Awards.ini".
#pragma once

#include <cstdint>

class AwardValue {
 public:
  AwardValue() : initialized_(0) {}
  int32_t InitValues();
  int32_t Initialized() const { return initialized_; }

 private:
  int32_t initialized_;
};

extern AwardValue av;
