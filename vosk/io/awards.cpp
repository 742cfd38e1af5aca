#include "awards.h"

int32_t AwardValue::InitValues() { return initialized_; }
