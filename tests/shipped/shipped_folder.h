// A test's working folder filled with copies of the shipped leagues and
// playbook from the run folder, which is where the game looks for them
// (the run folder is the working folder here). The data disc is the build's
// data folder, as in every other test. Needs RIDGEBACK_RUN_DIR and
// RIDGEBACK_DATA_DIR (ridgeback_test defines both).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/shipped/shipped_copy.h"

namespace shipped {

class ShippedFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(work_.Enter(RIDGEBACK_RUN_DIR, RIDGEBACK_DATA_DIR, "rbshipped", &error)) << error;
    dir_ = work_.dir();
  }
  void TearDown() override { work_.Leave(); }
  std::string file(const std::string& name) const { return dir_ + "/" + name; }

  std::string dir_;

 private:
  WorkFolder work_;
};

}  // namespace shipped
