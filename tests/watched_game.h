// A game watched on the field in the real program: the run folder as
// installed (the shipped leagues, plans, profiles and stock plays, the real
// modules, module 6 inside the keeper that copies each hand-off's files)
// and what the keeper kept of an exhibition between two computer clubs.
// Needs RIDGEBACK_RUN_DIR and HANDOFF_KEEPER_DIR.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "io/blockfile.h"
#include "league/handoff_layout.h"
#include "tests/run_vosk.h"
#include "tests/shipped/shipped_copy.h"

namespace watchedgame {

// The payloads of the blocks of a tag in a file, in order.
inline std::vector<std::vector<uint8_t>> BlocksOf(const std::string& path, const char* tag) {
  std::vector<std::vector<uint8_t>> out;
  ReadBFile file;
  if (!file.Open(path.c_str())) return out;
  std::string why;
  for (int n = 1;; ++n) {
    std::vector<uint8_t> payload;
    if (handoff::ReadBlockPayload(file, tag, n, &payload, &why) != 1) break;
    out.push_back(std::move(payload));
  }
  file.Close();
  return out;
}

// The run folder with the real modules named (module 6 always inside the
// keeper), a windowed Setup.ini and the report folders.
inline void PrepareFieldFolder(const ridgeback::test::RunFolder& f, const std::vector<std::string>& modules) {
  namespace fs = std::filesystem;
  f.copyShippedLeagues();
  for (auto& e : fs::directory_iterator(RIDGEBACK_RUN_DIR)) {
    const std::string n = e.path().filename().string();
    if (e.is_regular_file() && shipped::IsShippedFile(n) && !f.exists(n)) fs::copy_file(e.path(), f.file(n));
  }
  fs::copy(std::string(RIDGEBACK_RUN_DIR) + "/STOCK", f.file("STOCK"), fs::copy_options::recursive);
  f.copyModules(RIDGEBACK_RUN_DIR, modules);
  f.copyModules(HANDOFF_KEEPER_DIR, {"Interlude.so"});
  fs::copy_file(std::string(RIDGEBACK_RUN_DIR) + "/Interlude.so", f.file("InterludeInner.so"));
  fs::copy_file(std::string(RIDGEBACK_RUN_DIR) + "/Awards.ini", f.file("Awards.ini"),
                fs::copy_options::overwrite_existing);
  f.write("Setup.ini", "[Overall]\r\nScreen=Window\r\n");
  for (const char* d : {"printout", "webpages/gif", "TAPES/GAME"}) fs::create_directories(f.file(d));
}

// The game.in of a watched exhibition between two computer clubs with
// six-minute quarters, as the keeper kept it: the statistics module came
// twice, at half time back to the action game with game.in2, after the
// last play on to the statistics update.
inline void ReadWatchedExhibition(const ridgeback::test::RunFolder& f, handoff::GdiBlock* gdi) {
  const std::string keeper = f.read("keeper.log");
  EXPECT_NE(keeper.find("entry 1 game.out kept next 3 game.in2 kept"), std::string::npos) << keeper;
  EXPECT_NE(keeper.find("entry 2 game.out kept next 7"), std::string::npos) << keeper;
  EXPECT_EQ(keeper.find("entry 3"), std::string::npos) << keeper;
  const auto queued = BlocksOf(f.file("handoff-1.in"), handoff::kGdiTag);
  ASSERT_EQ(queued.size(), 1u);
  std::string why;
  ASSERT_TRUE(handoff::ReadGdi(queued[0].data(), queued[0].size(), gdi, &why)) << why;
  EXPECT_EQ(gdi->gameSim, 1) << "watched";
  EXPECT_EQ(gdi->qtrLength, 0) << "six-minute quarters";
  for (int side = 0; side < 2; ++side) EXPECT_EQ(gdi->side[side].inputDevice, 4) << "the computer's";
}

}  // namespace watchedgame
