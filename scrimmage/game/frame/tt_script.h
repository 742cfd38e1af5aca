// The clip script player: scene scripts (".ttx") that load shapes, screens
// and palettes, draw shapes, lines and rectangles, save and restore pieces
// of background, call other scenes with an offset and say how long to wait
// before the next scene. A TtHelp loads one script; a TtSequence steps
// through its scenes on the tick clock; the interpreter runs a scene into
// the drawing buffer and marks what it changed.
//
// File: scene count (16-bit), data size (16-bit), the data: scenes one
// after another, each a list of instructions ending with 0x0FF0. An
// instruction is a 16-bit opcode and its arguments: the low nibble gives
// 0-7 words, 15 one string (zero-ended, padded to an even length; for
// 0xAF1F and 0xAF2F a count k and 2k words); 8-14 make the script invalid.
//
// The scene-state instructions (colours, the current shape and background
// slots and the instructions that use them) need the scene state an 0x1111
// mark makes; a script without one ignores them. Slots, scene numbers and
// string arguments are bounded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ShapeTable;

constexpr uint16_t kTtEndScene = 0x0FF0;
constexpr int kTtShapeSlots = 6;
constexpr int kTtBackgroundSlots = 12;
constexpr int kTtMaxString = 64;

// The bytes an instruction's arguments take at p (with end the end of the
// data), or -1 for an invalid nibble or arguments that run past the end.
int TtArgumentBytes(uint16_t opcode, const uint8_t* p, const uint8_t* end);
// The name a script is read by: its last letter replaced by 'x'.
std::string TtScriptName(const char* name);

struct TtBackground {
  std::vector<uint8_t> pixels;
  int16_t x = 0, y = 0, width = 0, height = 0;
};

struct TtScript {
  uint16_t key = 0;
  uint16_t sceneCount = 0;
  std::vector<uint8_t> data;
  std::vector<int32_t> scenes;  // sceneCount + 1 offsets into data (-1: none)
  ShapeTable* shapes[kTtShapeSlots] = {};
  TtBackground backgrounds[kTtBackgroundSlots];
};

struct TtSceneState {
  uint16_t key = 0;
  int16_t number = 0, index = 0;
  int16_t shapeSlot = 0, backgroundSlot = 0;
  int16_t lineColour = 0, fillColour = 0;
  int16_t clip[4] = {};
  bool clipOn = false;
};

class TtSequence;

class TtHelp {
 public:
  // Reads the script (a failure ends the game: "Tt_help", line 35).
  explicit TtHelp(const char* name);
  TtHelp(const uint8_t* bytes, size_t size);
  ~TtHelp();
  TtHelp(const TtHelp&) = delete;
  TtHelp& operator=(const TtHelp&) = delete;

  // The index of the scene marked n, 0 when none is.
  int FindScene(int n) const;
  // Runs one scene at once and then sets a pending palette.
  void PlayScene(int index);
  int SceneCount() const { return script_ ? script_->sceneCount : 0; }
  // Scenes the parse reached (an invalid instruction stops it).
  int ParsedScenes() const;
  bool HasSceneState() const { return state_ != nullptr; }

  // The areas the last scene marked as changed (x, y, width, height).
  struct Area {
    int x, y, w, h;
  };
  const std::vector<Area>& Changed() const { return changed_; }

 private:
  friend class TtSequence;
  void load(const uint8_t* bytes, size_t size);
  void parse();
  // Runs scene index at the given depth with the call offset.
  void run(int index, int depth, int ox, int oy);
  void mark(int x, int y, int w, int h);
  void applyPalette();

  std::unique_ptr<TtScript> script_;
  std::vector<std::unique_ptr<TtSceneState>> states_;
  TtSceneState* state_ = nullptr;

  // The interpreter.
  bool finished_ = false;
  int delay_ = -1;
  int next_ = -1;
  int base_ = 0;
  int running_ = -1;  // the scene at depth 0
  bool suspended_ = false;
  bool wholeScreen_ = false;
  bool palettePending_ = false;
  uint8_t palette_[768] = {};
  int lineColour_ = 0, fillColour_ = 0;
  int scrollTallest_ = 0, scrollPosition_ = 0;
  std::vector<Area> changed_;
};

class TtSequence {
 public:
  explicit TtSequence(TtHelp& help);
  void Start(int scene);
  // 0 waiting (the current scene drawn again), 1 a new scene was run, 2
  // finished.
  int Step();

  int16_t startScene = 0, currentScene = 0, nextScene = -1, lastRun = -1;
  int16_t delay = 0;
  uint32_t due = 0;
  bool finished = false;
  int16_t lineColour = 0, fillColour = 0;
  bool clipOn = true;
  int16_t clipLeft = 0, clipRight = 0, clipTop = 0, clipBottom = 0;
  int16_t originX = 0, originY = 0;

 private:
  TtHelp& help_;
};

// Marks the whole screen as changed: the drawing buffer queued for the
// screen, or with the second back page copied there and the back page
// queued.
void TtShowWholeScreen();
// The module's second back page is in use for the scripts' changes.
void TtUseBackPage(bool on);
