/*
 * Plays the toss from the spinning coin to the effect of the answers on game.situation.
 * PrepareTossScreen comes first: it sets the surface that names the clips and fills the back page
 * from which boxes are later erased. The clip then runs behind the call through TossFrame, the
 * simulation generator settles the coin, and TossQuestion and TossAnswer put the two questions,
 * each going through TossQuestionAnswer so that a linked machine can supply the answer. The
 * file-wide toss state ties these steps together, and the second half enters at the questions,
 * guided by the record the first toss left.
 */
#include "coin_toss.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "box.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/dirty.h"
#include "scrimmage/base/frame/fonts.h"
#include "scrimmage/base/frame/fatal.h"
#include "flic.h"
#include "overlays.h"
#include "scrimmage/base/frame/palettes.h"
#include "peer_exchange.h"
#include "pointer.h"
#include "scrimmage/base/frame/random.h"
#include "requester_kit.h"
#include "screen_state.h"
#include "scrimmage/base/frame/screens.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/lockstep.h"
#include "scrimmage/sim/toss.h"
#include "scrimmage/base/frame/sound.h"
#include "scrimmage/base/frame/text.h"
#include "scrimmage/base/frame/timers.h"
#include "tt_script.h"
#include "twoplayer/multiplayer.h"
#include "vm/screen.h"
#include "vm/vm.h"

namespace {

constexpr int kClipTop = 25;
constexpr int kCallRow = 300;
constexpr int kWaveHeads = 89, kWaveTails = 90;
constexpr int kWaveRefereeHeads = 129, kWaveRefereeTails = 144;
constexpr int kWaveCoin = 176;

// Indexed by surface in the same order as kPalettes, so a change to one table needs the same
// change in the other. Surface 2 gives "flc\snowflip.flc" and "ctsnow.pal".
const char* const kPrefixes[4] = {"gras", "mud", "snow", "turf"};
const char* const kPalettes[4] = {"ctgrass.pal", "ctmud.pal", "ctsnow.pal", "ctturf.pal"};
const char* const kWindDirections[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};

// Outlives the scene: frames and loopRunning keep their last values until the next
// AttendedCoinToss clears them, and PrepareTossScreen leaves them alone.
struct TossState {
  std::unique_ptr<FlicPlayer> clip;
  int surface = 0;
  int frames = 0;
  bool loopRunning = false;
  int x = 0;  // the clip's column, where the result picture goes
};
TossState toss;

// A null name gives an empty string. The cast to unsigned char matters because toupper is
// undefined for negative values, which accented letters have where char is signed.
std::string Capitals(const char* name) {
  std::string s = name ? name : "";
  for (char& c : s) c = (char)std::toupper((unsigned char)c);
  return s;
}

// Computer sides answer after 120 + random(120) ticks; the delay only times
// the answer, so it draws from the presentation generator.
void ArmComputerSides() { ArmAutoAnswer((int16_t)(120 + PresentationRandom.Random(120)), -1); }

void PlayWave(int id) { GameSound.Play(id, 1, 5); }

constexpr char kWaitingText[] = "Waiting for the other player...";

// The answer to a question of the toss (LinkedAnswer). On the machine whose
// team is not asked, the screen says what it waits for until the other
// machine's answer comes, and is put back after.
int TossQuestionAnswer(sim::GameDriver& game, int team, int (*ask)(void*), void* context) {
  if (!AMultiPlayer.IsActive() || GetSideController(team & 1) != kControllerRemote)
    return LinkedAnswer(game, team, ask, context);
  // Holds the waiting box for as long as the answer takes: the destructor runs after LinkedAnswer
  // has returned, on whichever path the function leaves. It keeps vm_dstptr as it was before the
  // switch to the buffer below, and puts it back last, once the closed box has been flushed and
  // flipped.
  struct Shown {
    MessageBoxSave box;
    unsigned char* dst = vm_dstptr;
    ~Shown() {
      CloseMessageBox(&box, true);
      FlushDirtyRects(0);
      vm_flip(0);
      vm_dstptr = dst;
    }
  } shown;
  vm_dstptr = vm_buffptr;
  if (OpenMessageBox(&shown.box, kWaitingText, nullptr, kCallRow, true)) {
    FlushDirtyRects(0);
    vm_flip(0);
  }
  return LinkedAnswer(game, team, ask, context);
}

}  // namespace

const char* TossWindText(const sim::GameDriver& game) {
  // One buffer serves all calls, so the returned pointer shows the latest text. The longest
  // result, "Wind: 255 MPH NW", fits easily.
  static char text[40];
  std::snprintf(text, sizeof text, "Wind: %u MPH %s", (unsigned)(uint8_t)game.setup.weather.windSpeed,
                kWindDirections[game.setup.weather.windDirection & 7]);
  return text;
}

int TossFramesShown() { return toss.frames; }
bool TossLoopRunning() { return toss.loopRunning; }

void PrepareTossScreen(int surface) {
  toss.surface = surface & 3;
  ShowPointers();
  std::memset(vm_buffptr, 0, (size_t)vm_width * vm_height);
  vm_flip(0);
  uint8_t pal[kPaletteFileBytes];
  if (!LoadPalette(pal, kPalettes[toss.surface])) AssertFailed(__FILE__, __LINE__, kPalettes[toss.surface]);
  // The screen was cleared to index 0, so this entry must be black whatever the palette file
  // holds.
  pal[0] = pal[1] = pal[2] = 0;
  UsePalette(pal);
  // The back page must match the picture without a box, since TossQuestion and TossFrame copy from
  // it to remove what was drawn on top.
  std::memcpy(vm_backptr1, vm_buffptr, (size_t)vm_width * vm_height);
  vm_mode = kTextTransparent;
}

void OpenTossClip(const char* name, int loops) {
  CloseTossClip();
  char path[40];
  std::snprintf(path, sizeof path, "flc\\%s%s.flc", kPrefixes[toss.surface], name);
  toss.clip = std::make_unique<FlicPlayer>(vm_buffptr, vm_width, vm_height, -1, kClipTop, loops, 100);
  toss.clip->Open(path);
  toss.clip->pacing = true;
  // Read after Open and kept apart from the clip, because the result picture is placed after the
  // clip has been destroyed.
  toss.x = toss.clip->X();
}

void CloseTossClip() {
  if (toss.clip) toss.clip->Close();
  toss.clip.reset();
}

// Counts a frame even when no clip is open, and returns 0 in every case, so a caller cannot learn
// from it that a clip has ended. It marks rectangles but leaves flushing and flipping to the
// caller.
int TossFrame() {
  ++toss.frames;
  if (!toss.clip) return 0;
  const bool shown = toss.clip->NextFrame() != 0;
  if (toss.frames == 1) PlayWave(kWaveCoin);
  // The flip is opened to play once, so its end arrives here as a frame not shown. The flag lets
  // the change to the loop happen once per toss, and the loop's first frame is drawn at once so
  // that no turn passes without a picture.
  if (!shown && !toss.loopRunning) {
    OpenTossClip("loop", -1);
    toss.loopRunning = true;
    toss.clip->NextFrame();
    // The whole screen once, then the right side from the back page (where
    // the box's shadow may have fallen).
    TtShowWholeScreen();
    for (int y = 0; y < vm_height; ++y)
      std::memcpy(vm_buffptr + (size_t)y * vm_width + 440, vm_backptr1 + (size_t)y * vm_width + 440, 200);
  } else {
    const int x = toss.clip->X(), w = toss.clip->Width(), h = toss.clip->Height();
    AddDirtyRect(x, kClipTop, w, h, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);
  }
  return 0;
}

int TossQuestion(const char* title, const char* text, bool lowered) {
  std::unique_ptr<BoxLayout> layout(LoadBox("ctdb2"));
  // Region 0 is the frame, 1 the title, 3 the text and 4 to 7 the buttons, hence the minimum of
  // eight.
  if (!layout || layout->count() < 8) AssertFailed(__FILE__, __LINE__, "ctdb2");
  BoxRegion& frame = layout->regions[0];
  frame.x = (int16_t)((vm_width - frame.width) / 2);
  // 640, not the screen's height: the box sits below the middle.
  frame.y = (int16_t)(lowered ? (640 - frame.height) / 2 : 283);
  static const char* const kLabels[4] = {"Receive", "Kick", "Defend North goal", "Defend South goal"};
  LoadRequesterArt(GadgetSetLoaded() >= 0 ? GadgetSetLoaded() : kGadgetSetField);
  // The labels' order is the order of the answers: button 4 + i stands for answer i, so "Defend
  // North goal" is 2.
  for (int i = 0; i < 4; ++i) SetRegionButton(layout.get(), 4 + i, kLabels[i], MediumFontSlot(), 0);
  DrawGlassBox(frame.x, frame.y, frame.width, frame.height, 2);
  DrawState s;
  // The clip, mode, colour and font set below are globals shared with other drawing, so they are
  // saved here and restored before the regions are drawn.
  SaveDrawState(&s);
  full_clip();
  vm_clip = 1;
  vm_mode = kTextTransparent;
  vm_fgcolor = 16;  // the kit's text over the game
  UseFontSlot(MediumFontSlot());
  for (int n : {1, 3}) {
    const BoxRegion& r = layout->regions[(size_t)n];
    const char* t = n == 1 ? title : text;
    if (!t || !*t) continue;
    DrawWrappedText(t, frame.x + r.x + 5, frame.y + r.y, r.width - 10, r.height, 1, kWrapCentred);
  }
  RestoreDrawState(&s);
  BoxInitRegions(layout.get(), KitDrawHandlers());
  AddDirtyRect(frame.x, frame.y, frame.width, frame.height, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);
  // Armed after the box is drawn, so that a computer's delay covers time in which the question can
  // be read.
  ArmComputerSides();
  const int answer = RunRequesterLoop(layout.get(), 4, 4, nullptr, 0, 0);
  // The box's rectangle back from the back page.
  for (int y = frame.y; y < frame.y + frame.height && y < vm_height; ++y)
    std::memcpy(vm_buffptr + (size_t)y * vm_width + frame.x, vm_backptr1 + (size_t)y * vm_width + frame.x,
                (size_t)frame.width);
  AddDirtyRect(frame.x, frame.y, frame.width, frame.height, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);
  FlushDirtyRects(0);
  return answer;
}

namespace {

// A question of the toss on the machine of the team asked (peer_exchange.h).
struct TossAsk {
  // The pointers are borrowed: the strings must live until TossQuestionAnswer returns.
  const char* title;
  const char* text;
  bool lowered;
  // Static, with the object passed as void*, to fit the plain function pointer that
  // TossQuestionAnswer takes. The context must therefore really be a TossAsk.
  static int Run(void* c) {
    auto* a = static_cast<TossAsk*>(c);
    return TossQuestion(a->title, a->text, a->lowered);
  }
};

struct ChoiceAsk {
  const char* title;
  const char* question;
  // Labels separated by zero bytes. The written \0 after the last label and the literal's own
  // terminator together end the list, so the trailing \0 must stay.
  const char* choices;
  int byDefault;
  static int Run(void* c) {
    auto* a = static_cast<ChoiceAsk*>(c);
    return AskChoice(a->title, a->question, a->choices, -1, nullptr, a->byDefault, 0);
  }
};

}  // namespace

// Asks the other team for whatever the chooser left open: a goal after receive or kick, receive or
// kick after a goal.
void TossAnswer(sim::GameDriver& game, int chooser, int choice, const char* text) {
  (void)text;
  chooser &= 1;
  const int other = 1 - chooser;
  for (ScreenPointer& p : Pointers) p.SetArea(0, 0, vm_width, vm_height);
  ActiveSide = (int16_t)other;
  const std::string title = Capitals(game.setup.team[other].name);
  ArmComputerSides();
  char question[160];
  int answer = 0;
  // A computer's goal is drawn before the question and outside ChoiceAsk::Run, which is meant for
  // the asked team's machine; a draw made there could leave linked simulation generators out of
  // step.
  const bool computer = sim::ComputerSide(game, other);
  if (choice == sim::kTossReceive || choice == sim::kTossKick) {
    std::snprintf(question, sizeof question, "%s: %s chooses to %s. Choose goal to defend.",
                  game.setup.team[other].name, game.setup.team[chooser].name,
                  choice == sim::kTossReceive ? "receive" : "kick");
    // A computer's goal decides which goal each team defends: the
    // simulation generator's draw.
    const int byDefault = computer ? sim::ComputerSecondAnswer(choice, SimulationRandom) : 0;
    ChoiceAsk ask{title.c_str(), question, "North\0South\0", byDefault};
    answer = TossQuestionAnswer(game, other, ChoiceAsk::Run, &ask);
  } else {
    std::snprintf(question, sizeof question, "%s: %s chooses to defend %s goal. Choose to receive or kick?",
                  game.setup.team[other].name, game.setup.team[chooser].name,
                  choice == sim::kTossDefendSouth ? "South" : "North");
    ChoiceAsk ask{title.c_str(), question, "Receive\0Kick\0", 0};
    answer = TossQuestionAnswer(game, other, ChoiceAsk::Run, &ask);
  }
  // The same answer means different things by branch: 0 is North after receive or kick, but
  // Receive after a goal. That is why choice is passed along with it.
  sim::ApplyTossAnswers(game.situation, chooser, choice, answer);
}

void AttendedCoinToss(sim::GameDriver& game) {
  // Both must be reset before the first TossFrame: the coin's sound waits for frame 1, and a flag
  // left true would keep the flip from passing into its loop.
  toss.frames = 0;
  toss.loopRunning = false;
  PrepareTossScreen(game.setup.weather.surface);
  OpenTossClip("flip", 1);
  // The caller is team 0.
  ActiveSide = 0;
  const std::string caller = Capitals(game.setup.team[0].name);
  ArmComputerSides();
  // Below the clip; a fixed default, so that the call never depends on the
  // presentation generator.
  struct CallAsk {
    const char* caller;
    static int Run(void* c) {
      return AskChoice(static_cast<CallAsk*>(c)->caller, nullptr, "Heads\0Tails\0", kCallRow, TossFrame, 0, 0);
    }
  } callAsk{caller.c_str()};
  // The machine that waits for the call shows the coin as the caller's
  // does, not the cleared screen.
  if (AMultiPlayer.IsActive() && GetSideController(0) == kControllerRemote) {
    TossFrame();
    FlushDirtyRects(0);
    vm_flip(0);
  }
  const int call = TossQuestionAnswer(game, 0, CallAsk::Run, &callAsk);
  PlayWave(call == 0 ? kWaveHeads : kWaveTails);
  // The flip to its loop and six frames more, then the fall to its end.
  int after = 0;
  // A quick call first lets the flip run out; a late one finds the loop running and waits just six
  // frames. The frame that starts the loop counts as the first of the six.
  while (after < 6 && PumpScreenMessages()) {
    TossFrame();
    FlushDirtyRects(0);
    vm_flip(0);
    if (toss.loopRunning) ++after;
  }
  OpenTossClip("fall", 1);
  // Steps the clip directly because its return value is needed to see the fall end. A false
  // PumpScreenMessages cuts the clip short, but the toss is still decided below.
  while (toss.clip->NextFrame()) {
    ++toss.frames;
    vm_flip(0);
    if (!PumpScreenMessages()) break;
  }
  CloseTossClip();

  // Drawn from the simulation generator, so answer delays and other presentation draws cannot
  // change the coin.
  const int coin = sim::TossCoin(SimulationRandom);
  char picture[16];
  std::snprintf(picture, sizeof picture, "%s%s.scx", kPrefixes[toss.surface], coin == 0 ? "head" : "tail");
  if (!LoadScx(picture, toss.x, kClipTop)) AssertFailed(__FILE__, __LINE__, picture);
  // The result picture now belongs to the background, so erasing the winner's box brings it back
  // rather than black.
  std::memcpy(vm_backptr1, vm_buffptr, (size_t)vm_width * vm_height);
  vm_flip(0);
  PlayWave(coin == 0 ? kWaveRefereeHeads : kWaveRefereeTails);

  const int winner = sim::TossWinner(call, coin);
  // Kept in the game because AttendedSecondHalf works out from it who chooses then.
  game.tossRecord = sim::TossRecordFor(winner);
  const std::string title = Capitals(game.setup.team[winner].name) + "\nwins the toss";
  ActiveSide = (int16_t)winner;
  TossAsk winnerAsk{title.c_str(), TossWindText(game), false};
  const int choice = TossQuestionAnswer(game, winner, TossAsk::Run, &winnerAsk);
  TossAnswer(game, winner, choice, TossWindText(game));
  HidePointers();
}

// Needs the tossRecord of an earlier toss. No clip or coin is involved, so the box can take the
// lowered place.
void AttendedSecondHalf(sim::GameDriver& game) {
  PrepareTossScreen(game.setup.weather.surface);
  const int chooser = sim::SecondHalfChooser(game.tossRecord);
  ActiveSide = (int16_t)chooser;
  const std::string title = Capitals(game.setup.team[chooser].name);
  TossAsk chooserAsk{title.c_str(), TossWindText(game), true};
  const int choice = TossQuestionAnswer(game, chooser, TossAsk::Run, &chooserAsk);
  TossAnswer(game, chooser, choice, TossWindText(game));
  HidePointers();
}
