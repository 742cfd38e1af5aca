// The bases of everything drawn on the field. The simulation derives its
// players and ball from them; the presentation installs one drawer per kind
// of object, so the simulation never depends on the renderer. Until a drawer
// is installed nothing is projected or drawn.
#pragma once

#include <cstdint>

struct ScreenPoint {
  int16_t x;
  int16_t y;
};

enum class DisplayKind : uint8_t { Player, Ball, Goal, CatchZone, Marker };
constexpr int kDisplayKinds = 5;

class DISPLAY_OBJECT;

// What the presentation does for one kind of object; any member may be null.
struct DisplayDrawer {
  void (*project)(DISPLAY_OBJECT* object);
  void (*drawShadow)(DISPLAY_OBJECT* object);
  void (*draw)(DISPLAY_OBJECT* object);
};

// Installs the drawer of a kind (null removes it) and returns the one before.
const DisplayDrawer* InstallDisplayDrawer(DisplayKind kind, const DisplayDrawer* drawer);

class DISPLAY_OBJECT {
 public:
  explicit DISPLAY_OBJECT(DisplayKind kind) : kind_(kind) {}
  // In this slot order: project for this frame, draw the shadow, draw.
  virtual void Project();
  virtual void DrawShadow();
  virtual void Draw();
  virtual ~DISPLAY_OBJECT() = default;

  DisplayKind kind() const { return kind_; }

  int32_t distance = 0;   // from the camera
  ScreenPoint screen = {0, 0};
  uint8_t visible = 0;
  int16_t scale = 0;      // 1024 = full size

 private:
  DisplayKind kind_;
};

// A reference to a model of the current model set and the object's state
// bytes (null: every sub-object shows its first variant).
class TSModel {
 public:
  void SetModel(int16_t number) { model = number; }
  void SetState(uint8_t* bytes) { state = bytes; }

  int16_t model = 0;
  uint8_t* state = nullptr;
};

// Where a solid object stands: world position and three angle words of
// which only the low bytes count (pitch, roll, heading, 256 to a turn).
class TSContext {
 public:
  int16_t x = 0, y = 0, z = 0;
  uint16_t a0 = 0, a1 = 0, a2 = 0;
};
