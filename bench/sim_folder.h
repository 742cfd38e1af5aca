// The simulation benchmarks' working folder: copies of the shipped leagues
// and playbook, with the build's data folder as the data disc.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/shipped/shipped_copy.h"

namespace simbench {

class ShippedWorkFolder {
 public:
  ShippedWorkFolder() {
    std::string error;
    if (!work_.Enter(RIDGEBACK_BENCH_RUN_DIR, RIDGEBACK_BENCH_DATA_DIR, "rbsimbench", &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::exit(1);
    }
  }
  ~ShippedWorkFolder() { work_.Leave(); }
  ShippedWorkFolder(const ShippedWorkFolder&) = delete;
  ShippedWorkFolder& operator=(const ShippedWorkFolder&) = delete;

 private:
  shipped::WorkFolder work_;
};

}  // namespace simbench
