// The games of a game.in as the game modules read them, for the tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/blockfile.h"
#include "league/handoff_layout.h"

namespace frontendtest {

struct GameIn {
  handoff::GdiBlock gdi;
  handoff::StdBlock std;
  bool hasLdi = false;
  int games = 0;
};

// Game n of the file; false (with a test failure) when it does not read.
inline bool ReadGame(const std::string& path, int n, GameIn* out) {
  ReadBFile f;
  if (!f.Open(path.c_str())) {
    ADD_FAILURE() << "cannot open " << path;
    return false;
  }
  std::vector<uint8_t> payload;
  std::string error;
  bool ok = handoff::ReadBlockPayload(f, handoff::kGdiTag, n, &payload, &error) == 1 &&
            handoff::ReadGdi(payload.data(), payload.size(), &out->gdi, &error);
  ok = ok && handoff::ReadBlockPayload(f, handoff::kStdTag, n, &payload, &error) == 1 &&
       handoff::ReadStd(payload.data(), payload.size(), &out->std, &error);
  out->hasLdi = handoff::ReadBlockPayload(f, handoff::kLdiTag, n, &payload, &error) == 1;
  out->games = 0;
  while (handoff::ReadBlockPayload(f, handoff::kGdiTag, out->games + 1, &payload, &error) == 1) ++out->games;
  f.Close();
  EXPECT_TRUE(ok) << path << ": " << error;
  return ok;
}

}  // namespace frontendtest
