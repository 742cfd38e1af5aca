// Two machines on one: two processes of the real program, each with the
// test front end that sets up the link over the loopback and hands the
// action game a game.in with its own side on the computer and the other
// side remote. They play one game in lockstep; every tick each writes its
// state's hash, and both must have written the same lines.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "league/handoff_layout.h"
#include "shipped_folder.h"
#include "tests/link/relay.h"
#include "tests/run_vosk.h"

namespace {

using ridgeback::test::RunFolder;
using ridgeback::test::VoskOptions;
using ridgeback::test::VoskResult;

std::string Block(const char* tag, const std::vector<uint8_t>& payload) {
  std::string out(tag, 4);
  const uint32_t n = (uint32_t)payload.size();
  for (int i = 0; i < 4; ++i) out += (char)(uint8_t)(n >> (8 * i));
  out.append(payload.begin(), payload.end());
  return out;
}

// game.in of one machine: team 0 (the block's second side) belongs to the
// machine that offers the game, team 1 to the one that joins.
std::string MachineGameIn(bool offers, int arcade) {
  handoff::GdiBlock gdi;
  gdi.temp = 65;
  gdi.wind = 6;
  gdi.gameSim = 1;
  gdi.qtrLength = 0;
  for (int s = 0; s < 2; ++s) {
    gdi.side[s].leagueName = "ROSTA97";
    gdi.side[s].teamId = (int8_t)(3 + 4 * s);
    gdi.side[s].arcade = (int8_t)arcade;
    const bool own = offers ? s == 1 : s == 0;
    gdi.side[s].inputDevice = (int8_t)(own ? 4 : 32);
  }
  gdi.side[0].jersey = 1;
  return Block("GDI:", handoff::WriteGdi(gdi));
}

class PeerRun : public shipped::ShippedFolder {
 protected:
  void Prepare(RunFolder& f, bool offers, int frameSync, int anims, int port) {
    f.copyShippedLeagues();
    namespace fs = std::filesystem;
    for (auto& e : fs::directory_iterator(RIDGEBACK_RUN_DIR)) {
      const std::string n = e.path().filename().string();
      if (e.is_regular_file() && shipped::IsShippedFile(n) && !f.exists(n)) fs::copy_file(e.path(), f.file(n));
    }
    fs::copy(std::string(RIDGEBACK_RUN_DIR) + "/STOCK", f.file("STOCK"), fs::copy_options::recursive);
    f.copyModules(GAME_MODULE_DIR, {"Concourse.so", "Interlude.so"});
    f.copyModules(RIDGEBACK_RUN_DIR, {"Scrimmage.so", "Tallyman.so", "Tether.so"});
    f.write("Setup.ini", "[Overall]\r\nScreen=Window\r\n[Arcade]\r\nAnims=" + std::to_string(anims) +
                             "\r\n[MultiPlayer]\r\nHost=127.0.0.1\r\nPort=" + std::to_string(port) + "\r\n");
    f.write("queue.in", MachineGameIn(offers, frameSync ? 1 : 0));
    f.write("link.cfg", std::string(offers ? "offer " : "join ") + std::to_string(frameSync) + "\n");
  }

  // Both machines play; each one's result. A machine that does not end in
  // time is stopped, and so is the other then.
  void PlayLinked(RunFolder (&f)[2], int frameSync, const int anims[2], VoskResult (&r)[2]) {
    const int port = linkrelay::FreePort();
    ASSERT_GT(port, 0);
    pid_t pids[2];
    std::string errors[2];
    for (int k = 0; k < 2; ++k) {
      Prepare(f[k], k == 0, frameSync, anims[k], port);
      VoskOptions o;
      o.args = {"/S5"};
      o.env = {"ASAN_OPTIONS=detect_leaks=0", std::string("RIDGEBACK_TICK_HASHES=") + f[k].file("ticks.txt")};
      errors[k] = f[k].file(".errors");
      pids[k] = ridgeback::test::startVosk(f[k], o, errors[k]);
    }
    r[0] = ridgeback::test::waitVosk(pids[0], errors[0], 1500);
    r[1] = ridgeback::test::waitVosk(pids[1], errors[1], r[0].status == 0 ? 120 : 20);
    if (r[0].status != 0 && r[1].status == 0) r[0] = ridgeback::test::waitVosk(pids[0], errors[0], 1);
  }

  // Both played the whole game alike: the same tick lines, the same
  // results.
  void ExpectAlike(RunFolder (&f)[2], const VoskResult (&r)[2]) {
    // RIDGEBACK_PEER_ARTEFACTS keeps both folders' files.
    if (const char* keep = std::getenv("RIDGEBACK_PEER_ARTEFACTS"))
      for (int k = 0; k < 2; ++k) {
        const std::string to = std::string(keep) + "/" + std::to_string(k);
        std::filesystem::create_directories(to);
        for (auto& e : std::filesystem::directory_iterator(f[k].path()))
          if (e.is_regular_file())
            std::filesystem::copy_file(e.path(), to + "/" + e.path().filename().string(),
                                       std::filesystem::copy_options::overwrite_existing);
      }
    for (int k = 0; k < 2; ++k) {
      ASSERT_EQ(r[k].status, 0) << k << ": " << r[k].errors << f[k].read("link.log");
      EXPECT_NE(f[k].read("rounds.log").find("round=1 exit=0"), std::string::npos)
          << k << ": " << f[k].read("rounds.log") << f[k].read("link.log") << r[k].errors;
    }
    const std::string ticks[2] = {f[0].read("ticks.txt"), f[1].read("ticks.txt")};
    ASSERT_FALSE(ticks[0].empty());
    size_t line = 0, at = 0;
    while (at < ticks[0].size() && at < ticks[1].size() && ticks[0][at] == ticks[1][at]) {
      if (ticks[0][at] == '\n') ++line;
      ++at;
    }
    EXPECT_EQ(ticks[0].size(), ticks[1].size()) << "the ticks part at line " << line + 1;
    EXPECT_TRUE(ticks[0] == ticks[1]) << "the ticks part at line " << line + 1;
    // The whole game: both statistics modules saw its final result, after
    // four periods or an overtime.
    for (int k = 0; k < 2; ++k) {
      const std::string log = f[k].read("statistics.log");
      EXPECT_TRUE(log.find("kind=0 periods=4") != std::string::npos ||
                  log.find("kind=0 periods=5") != std::string::npos)
          << log;
    }
    EXPECT_EQ(f[0].read("round1.out"), f[1].read("round1.out"));
    EXPECT_FALSE(f[0].read("round1.out").empty());
  }
};

// Both persons steer: every tick's control words go through the lockstep.
// One machine draws the players in 8 directions, the other in 16.
TEST_F(PeerRun, TwoMachinesPlayAGameTickForTickWithFrameSync) {
  RunFolder f[2];
  VoskResult r[2];
  const int anims[2] = {8, 16};
  PlayLinked(f, 1, anims, r);
  ExpectAlike(f, r);
}

// Coaching only: no control words go over, both machines tick on their own.
TEST_F(PeerRun, TwoMachinesPlayAGameCoachingOnly) {
  RunFolder f[2];
  VoskResult r[2];
  const int anims[2] = {8, 8};
  PlayLinked(f, 0, anims, r);
  ExpectAlike(f, r);
}

}  // namespace
