#include "kick_meter.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "box.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/dirty.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/fonts.h"
#include "requester_kit.h"
#include "screen_state.h"
#include "scrimmage/base/frame/shapes.h"
#include "scrimmage/base/frame/text.h"
#include "scrimmage/base/frame/timers.h"
#include "tt_script.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/lockstep.h"
#include "twoplayer/multiplayer.h"
#include "vm/screen.h"
#include "vm/vm.h"

namespace {

constexpr int kScanEscape = 1, kScanBackspace = 14, kScanF2 = 60, kScanF3 = 61, kScanF7 = 65;
const char* const kWindNames[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};

// The scenes of each wind index: run once with the panel, stepped frame by
// frame.
constexpr int kFirstScene[8] = {46, 48, 50, 52, 38, 40, 42, 44};
constexpr int kCalmFirst = 60, kCalmStepped = 61, kClosingScene = 54;

struct Rect {
  int x, y, w, h;
};

// Loaded once per module run.
std::unique_ptr<BoxLayout> box;
bool originMoved = false;

Rect rect(int n) {
  const BoxRegion& r = box->regions[(size_t)n];
  return {r.x, r.y, r.width, r.height};
}

void fill(const Rect& r, int colour) {
  for (int y = std::max(0, r.y); y < std::min(vm_height, r.y + r.h); ++y)
    for (int x = std::max(0, r.x); x < std::min(vm_width, r.x + r.w); ++x) vm_buffptr[(size_t)y * vm_width + x] = (uint8_t)colour;
}

struct Panel {
  const sim::KickMeterRequest& q;
  ShapeTable* shapes = nullptr;
  int level = 0, levelStep = -2;
  int slider = 0, sliderStep = -4;
  int barTop = 0, barBottom = 0, trackLeft = 0, trackRight = 0, trackCentre = 0, half = 0, sliderHalf = 6;

  void drawBar() {
    const Rect r = rect(1);
    DrawState s;
    SaveDrawState(&s);
    vm_clip = 1;
    vm_lclip = r.x, vm_tclip = r.y, vm_rclip = r.x + r.w - 1, vm_bclip = r.y + r.h - 1;
    const ShapeCell* left = shapes->cell(0);
    const ShapeCell* mid = shapes->cell(1);
    const ShapeCell* right = shapes->cell(2);
    for (int x = r.x + left->width; x < r.x + r.w - right->width; x += 32) DrawShape(mid, x, r.y, 0, mid->width, mid->height);
    DrawShape(left, r.x, r.y, 0, left->width, left->height);
    DrawShape(right, r.x + r.w - right->width, r.y, 0, right->width, right->height);
    RestoreDrawState(&s);
    const ShapeCell* mark = shapes->cell(5);
    const Rect t = rect(2);
    for (int dx : {-34, 34}) DrawShape(mark, trackCentre + dx - mark->width / 2, t.y + (t.h - mark->height) / 2, 0, mark->width, mark->height);
  }
  void drawDecorations() {
    for (int n : {3, 5}) {
      const ShapeCell* c = shapes->cell(n == 3 ? 3 : 4);
      const Rect r = rect(n);
      DrawShape(c, r.x, r.y, 0, c->width, c->height);
    }
  }
  void drawWind() {
    const Rect r = rect(7);
    fill(r, 0);
    char text[24];
    std::snprintf(text, sizeof text, "%s %d", kWindNames[q.windDirection & 7], (int)q.windSpeed);
    DrawState s;
    SaveDrawState(&s);
    full_clip();
    vm_mode = kTextTransparent;
    UseFontSlot(SmallFontSlot());
    const int w = StringWidth(text);
    const int x = r.x + (r.w - w) / 2, y = r.y + 1;
    vm_fgcolor = 35;
    DrawString(text, x + 1, y + 1);
    vm_fgcolor = 47;
    DrawString(text, x, y);
    RestoreDrawState(&s);
  }
  void drawPower() {
    const Rect r = rect(4);
    fill({r.x, r.y, r.w, level - r.y}, 0);
    fill({r.x, level, r.w, r.y + r.h - level}, 31);
  }
  void drawSlider() {
    const ShapeCell* c = shapes->cell(6);
    const Rect t = rect(2);
    DrawShape(c, slider - c->width / 2, t.y + (t.h - c->height) / 2, 0, c->width, c->height);
  }
  void show() {
    AddDirtyRect(0, 0, vm_width, vm_height, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);
    FlushDirtyRects(0);
    vm_flip(0);
  }
};

// The keys of the meter: 0 go on, else the meter ends with the code.
int meterKey(sim::GameDriver& game, int key) {
  const bool linked = AMultiPlayer.IsActive() != 0;
  switch (key) {
    case kScanEscape:
      game.frame.HandleKeyCommand(key);
      return 0;
    case kScanF2:
      if (!linked) game.frame.HandleKeyCommand(key);
      return 0;
    case kScanBackspace: return game.setup.Practice() ? sim::kMeterRestartPractice : 0;
    case kScanF3: return linked ? 0 : sim::kMeterDetailOptions;
    case kScanF7: return linked ? 0 : sim::kMeterGameSettings;
    default: return 0;
  }
}

}  // namespace

int KickMeterWindIndex(const sim::KickMeterRequest& q) {
  return q.attacksPlusY ? (q.windDirection & 7) : ((q.windDirection + 4) & 7);
}

// A two-player game's frames: 17 ms over a network, 10 over the other
// links (whose six or twelve steps a frame the transport here never needs).
int KickMeterFrameTime() {
  if (!AMultiPlayer.IsActive()) return 30;
  return AMultiPlayer.IsNetworkGame() ? 17 : 10;
}

void FreeKickMeter() {
  box.reset();
  originMoved = false;
}

int RunKickMeterPanel(sim::GameDriver& game, const sim::KickMeterRequest& q, sim::KickRecord* out) {
  if (!box) {
    box.reset(LoadBox("kick"));
    if (!box || box->count() < 8) AssertFailed(__FILE__, __LINE__, "kick.box");
  }
  LoadRequesterArt(GadgetSetLoaded() >= 0 ? GadgetSetLoaded() : kGadgetSetField);  // the fonts
  Panel p{q};
  p.shapes = LoadRequiredShapes("kgadgets.shp", 7);
  const Rect bar = rect(4), track = rect(2);
  p.barTop = bar.y;
  p.barBottom = bar.y + bar.h - 1;
  p.level = p.barBottom;
  p.trackLeft = track.x;
  p.trackRight = track.x + track.w - 1;
  p.trackCentre = track.x + track.w / 2;
  p.half = track.w / 2;
  p.sliderHalf = p.shapes->cell(6)->width / 2;
  p.slider = p.trackRight - p.sliderHalf;

  // Only the kicking team's machine draws the panel and the clip; the other
  // steps the meter on the words the lockstep brings, unseen.
  const int side = q.kickingTeam & 1;
  const bool shown = !AMultiPlayer.IsActive() || GetSideController(side) != kControllerRemote;

  // The wind clip.
  TtHelp clip("fldgoal.ttm");
  const bool calm = q.windSpeed <= 2;
  const int index = KickMeterWindIndex(q);
  if (shown) clip.PlayScene(clip.FindScene(calm ? kCalmFirst : kFirstScene[index]));
  TtSequence wind(clip);
  wind.Start(clip.FindScene(calm ? kCalmStepped : kFirstScene[index] + 1));
  // Moved once per module run, and there it stays.
  static int16_t originX = 0, originY = 0;
  if (!originMoved) {
    originX = (int16_t)(originX + 23);
    originY = (int16_t)(originY + 144);
    originMoved = true;
  }
  wind.originX = originX;
  wind.originY = originY;

  if (shown) {
    p.drawBar();
    p.drawDecorations();
    p.drawWind();
    wind.Step();
    p.drawPower();
    p.drawSlider();
    p.show();
  }

  const int frameTime = KickMeterFrameTime();
  TickTimer limit;
  limit.Start(sim::kKickMeterTimeLimit);
  uint32_t last = GetTickCount();
  int end = -1;
  auto pressed = [&]() { return (SideInput[side] & kCtlButton1) && !(SideInput[side] & kCtlWasButton1); };
  auto pace = [&]() {
    FlushDirtyRects(0);
    SleepUntil(last + (uint32_t)frameTime);
    last = GetTickCount();
  };

  // What ends either phase before a press: the module's end, the time of
  // a timed kicker (the power phase only) and the meter's keys.
  auto interrupted = [&](bool timed) {
    if (!PumpScreenMessages() || game.setup.nextModule != -1) return end = sim::kMeterModuleEnding, true;
    if (timed && q.timeLimit && limit.Expired()) return end = sim::kMeterTimedOut, true;
    return false;
  };
  // Two machines that steer both step the meter on the same words: the
  // kicker's press comes through the lockstep on the other machine.
  const bool synced = AMultiPlayer.IsActive() && AMultiPlayer.FrameSync();
  auto keyed = [&]() {
    ReadSideInputs();
    if (synced) {
      sim::TickInput input = game.frame.CurrentInput();
      sim::SyncTickInput(game, input);
    }
    if (const int k = meterKey(game, ControlKey)) return end = k, true;
    return false;
  };

  // The power phase.
  while (end < 0) {
    if (interrupted(true)) break;
    for (int i = 0; i < 2; ++i) {  // six over the modem or serial links of old
      p.level += p.levelStep;
      if (p.level <= p.barTop || p.level >= p.barBottom) {
        p.level = p.level <= p.barTop ? p.barTop : p.barBottom;
        p.levelStep = -p.levelStep;
      }
    }
    if (keyed()) break;
    if (shown) {
      p.drawPower();
      wind.Step();
      p.show();
    }
    if (pressed()) break;
    pace();
  }
  // The aim phase.
  while (end < 0) {
    if (interrupted(false) || keyed()) break;
    if (pressed()) {
      end = sim::kMeterKicked;
      break;
    }
    for (int i = 0; i < 2; ++i) {  // twelve over the modem or serial links of old
      p.slider += p.sliderStep;
      const int lo = p.trackLeft + p.sliderHalf, hi = p.trackRight - p.sliderHalf;
      if (p.slider <= lo || p.slider >= hi) {
        p.slider = p.slider <= lo ? lo : hi;
        p.sliderStep = -p.sliderStep;
      }
    }
    if (shown) {
      wind.Step();
      p.drawPower();
      p.drawBar();
      p.drawWind();
      p.drawSlider();
      p.show();
    }
    pace();
  }
  if (end == sim::kMeterKicked) {
    WaitButtonRelease();
    out->power = sim::MeterPower(p.barBottom, p.level, bar.h);
    out->zero = 0;
    out->direction = sim::MeterDirection(q.spotTowardGoal, q.across, p.slider, p.trackCentre, p.half, q.fieldGoal);
  }
  if (shown) clip.PlayScene(clip.FindScene(kClosingScene));
  FreeShapes(p.shapes);
  return end;
}
