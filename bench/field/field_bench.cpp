// One frame of the field in the middle of a play: 22 players, the ball in
// the air over them, the open stadium, textured turf and stands and
// smooth field lines, drawn into the 640 x 480 8-bit buffer and flipped to
// the window (the headless backend's). From the television sideline and
// from the end zone; beside it, in the same run, memcpy of the window's 32-bit
// pixels (1,228,800 bytes). Counters: fps, memcpy_fps and of_memcpy
// (memcpy time / frame time).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "scrimmage/game/field/field_camera.h"
#include "scrimmage/game/field/field_frame.h"
#include "scrimmage/game/field/field_options.h"
#include "scrimmage/base/field/field_palette.h"
#include "scrimmage/game/field/field_presentation.h"
#include "scrimmage/game/field/models.h"
#include "scrimmage/game/field/render_hook.h"
#include "scrimmage/game/field/test_field_look.h"
#include "scrimmage/base/frame/files.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/headless_services.h"
#include "scrimmage/sim/test_players.h"
#include "vm/screen.h"
#include "vm/vm.h"
#include "headless.h"
#include "win.h"

namespace {

using namespace sim;

// Holds the game state and drawing set-up that both benchmarks share. Member order matters:
// members are built from top to bottom, so the services exist before the driver that is given
// them, and the presentation wraps the inner one declared just above it.
struct Field {
  HeadlessFrameServices frame;
  HeadlessPresentationServices inner;
  FieldPresentation field{inner};
  GameDriver g{frame, field};
  std::vector<std::unique_ptr<BarePlayer>> players;
  ModelSet models;

  Field() {
    ::setenv("RIDGEBACK_DATA_DIR", RIDGEBACK_DATA_DIR, 1);
    // SetCD takes the drive as a number counted from zero, so drive D is passed as 3.
    GlueApp.SetCD((int16_t)(platform::dataDriveLetter() - 'A'));
    InitDataDisc();
    CreateMainWindow(nullptr, nullptr);
    ShowWindow(hwndApp, SW_SHOW);
    vm_ResetDrawingState(pucOsbBuffer);
    sModule = 3;  // the action game's sprite hooks
    g.setup.mode = kModeExhibition;
    g.situation.ballSpot = -900;
    g.situation.offence = 0;
    g.situation.defence = 1;
    g.situation.Team(0).direction = 1;
    g.play.live = true;
    for (int t = 0; t < 2; ++t) g.sides[t].onField = true;
    for (int i = 0; i < 22; ++i) {
      // Eleven players a side: i = 13 gives team 1, slot 2.
      const int team = i / 11, slot = i % 11;
      auto p = std::make_unique<BarePlayer>();
      p->team = team;
      p->offence = team == 0;
      p->fieldTeam = &g.sides[team];
      p->sideFlags = team == 0 ? 0 : kSideAttacksMinusY;
      // Slots 0 to 10 spread from -1500 to 1500 in steps of 300, while the modulo in y staggers
      // each team over several depths: three rows for team 0, four for team 1.
      p->x = (int16_t)(-1500 + slot * 300);
      p->y = (int16_t)(team == 0 ? -1100 + (slot % 3) * 250 : -300 + (slot % 4) * 350);
      p->heading = (uint8_t)(team == 0 ? 0 : 128);
      p->formationSlot = (uint8_t)slot;
      // Even and odd offsets keep the numbers distinct between the teams in a slot: slot 3 gives
      // 31 and 32, and the highest is 81.
      p->jersey = (uint8_t)(10 + 7 * slot + team);
      p->anim.Init(team == 0);
      p->anim.sequence = 34;
      p->anim.frameCount = 8;
      p->anim.frame = (uint8_t)(slot % 4);
      g.sides[team].players[slot] = p.get();
      // The driver keeps plain pointers. They stay valid when the unique_ptr moves into the vector
      // below, because the player itself does not move.
      g.play.players[g.play.playerCount++] = p.get();
      players.push_back(std::move(p));
    }
    g.sides[0].controlled = players[5].get();
    // A pass in the air over the middle.
    g.ball.x = -100, g.ball.y = -700, g.ball.z = 500;
    g.ball.landX = 100, g.ball.landY = -350;
    g.play.ballInAirView = true;
    g.lineUp.checkOffReceiver = players[9].get();
    g.lineUp.passTarget = players[9].get();

    CurrentFieldOptions() = FieldOptions();
    CurrentFieldOptions().indicatorMode = 2;
    // A reference to the shared look, so the assignments below change what is drawn and not a
    // copy.
    FieldLook& look = CurrentFieldLook();
    look = FieldLook();
    look.shown = true;
    UseTestUniforms(look);
    LoadFieldPalette();
    // The comma joins the message and the exit into one statement, so both depend on the failed
    // load.
    if (!models.LoadModels("arcade.tbl")) std::fprintf(stderr, "field_bench: no arcade.tbl\n"), std::exit(1);
    SetCurrentModelSet(&models);
    LoadFieldTextures(0);
    LoadAnimSet(8);
    LoadAnimData();
    field.Attach(&g);
    StartCamera();
  }
  // Points the shared camera at another view without rebuilding the play. Both views use broadcast
  // mode and differ only in the view number; the settings must be in place before the camera is
  // updated and the scene list refreshed.
  void View(int broadcastView) {
    CameraSettings& s = TheFieldCamera().settings;
    s.mode = kCameraBroadcast;
    s.broadcastView = (uint8_t)broadcastView;
    ResetStaticCamera();
    UpdateCamera();
    RefreshSceneList();
  }
};

// Built on the first call and never deleted, so the pointers handed to the shared drawing state
// stay valid until the process ends.
Field& field() {
  static Field* f = new Field();
  return *f;
}

// Returns the nanoseconds of one copy: the fastest of seven rounds, each averaged over 40 copies,
// which leaves out rounds slowed by other work. Both buffers are written when built, so
// first-touch page faults fall outside the timing.
double memcpyNs(size_t bytes) {
  std::vector<uint8_t> a(bytes, 1), b(bytes);
  double best = 1e30;
  for (int round = 0; round < 7; ++round) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 40; ++i) {
      std::memcpy(b.data(), a.data(), bytes);
      // Makes the compiler treat the copied bytes as read, so it cannot drop the repeated copies.
      benchmark::ClobberMemory();
    }
    best = std::min(best, std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / 40);
  }
  return best;
}

// Runs one view. The library may call this several times while it settles on an iteration count,
// so the view is set again on each call and nothing depends on which benchmark ran before.
void frame(benchmark::State& state, int view) {
  Field& f = field();
  f.View(view);
  // One untimed frame first, so work done only on the first draw of a view stays out of the
  // figures.
  DrawFieldScene();
  FlipFrame(0);
  // RIDGEBACK_FIELD_BENCH_SHOT=prefix writes each view's frame as prefix<view>.png.
  if (const char* shot = std::getenv("RIDGEBACK_FIELD_BENCH_SHOT")) {
    // Handles the messages already queued before the shown frame is fetched; PeekMessageA returns
    // at once when none are left, so this cannot block.
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    platform::headless::Frame shown;
    if (platform::headless::lastFrame(&shown))
      platform::headless::writeFramePng(shown, (std::string(shot) + std::to_string(view) + ".png").c_str());
  }
  // A second clock beside the library's own, since the counters need the frame time inside this
  // function.
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    DrawFieldScene();
    FlipFrame(0);
    benchmark::ClobberMemory();
  }
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() /
                    (double)state.iterations();
  // Measured after the frame time has been taken, so the copies do not count towards it.
  const double copy = memcpyNs(640 * 480 * 4);
  state.counters["fps"] = 1e9 / ns;
  state.counters["memcpy_fps"] = 1e9 / copy;
  // The same as fps over memcpy_fps: a 50,000 ns copy against a 500,000 ns frame gives 0.1, and a
  // higher value means a faster frame.
  state.counters["of_memcpy"] = copy / ns;
}

void BM_FieldFrameBroadcast(benchmark::State& state) { frame(state, 6); }
void BM_FieldFrameEndZone(benchmark::State& state) { frame(state, 3); }
BENCHMARK(BM_FieldFrameBroadcast)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FieldFrameEndZone)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
