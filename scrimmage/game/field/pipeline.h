// The perspective renderer's core: a view is made current, points are
// projected for sprites, and models and free polygons are transformed,
// culled, clipped against the near plane and the screen rectangle and
// handed as screen polygons to the render hook (render_hook.h). World
// coordinates are field units (90 to the yard), x across, y along, z up.
#pragma once

#include <cstdint>

#include "scrimmage/base/field/display_object.h"
#include "scrimmage/base/field/geometry.h"

// {x, y, width, height} on the screen.
struct TsRect {
  int16_t x = 0, y = 0, width = 0, height = 0;

  void Set(int16_t nx, int16_t ny, int16_t w, int16_t h) { x = nx, y = ny, width = w, height = h; }
  ScreenPoint Centre() const;
  bool Contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
  bool ContainsWithin(int px, int py, int m) const {
    return px >= x + m && px < x + width - m && py >= y + m && py < y + height - m;
  }
  void Fill(int colour) const;
  void Outline(int colour) const;
};

struct TsView {
  TsView();
  int32_t pos[3];     // camera x, y, z
  int16_t angles[3];  // pitch, roll, heading
  int16_t spare[3];
  int32_t projection;  // 0 perspective
  int16_t focal;
  TsRect rect;
  int16_t centreX, centreY;
  TsMatrix matrix;  // world to camera

  // Centre from the rectangle, after the owner changes it.
  void UpdateCentre() {
    centreX = static_cast<int16_t>(rect.x + (rect.width >> 1));
    centreY = static_cast<int16_t>(rect.y + (rect.height >> 1));
  }
};

void UpdateViewMatrix(TsView* view);
// Makes the view current and sets the host clip rectangle to its rectangle.
void SetView(TsView* view);
TsView* CurrentView();
// What SetView changed, kept and put back as it was (the view itself is not
// read again): a projection through another view between two draws.
struct ViewState {
  TsView* view;
  TsMatrix matrix;
  int32_t f, n, cx, cy;
  int32_t clip[4];
};
ViewState SaveViewState();
void RestoreViewState(const ViewState& state);
// The current view's focal length and near distance (focal / 2).
int32_t CurrentFocal();
int32_t NearDistance();

// 1 and the screen point, or 0 when the point is less than 8 units in front
// or projects beyond the screen's size from the centre.
int ProjectWorldPoint(const TsShortVector& point, ScreenPoint* out);
int ProjectPoint(FieldPoint point, ScreenPoint* out);

// Draws the model of `model` at `where` with the object's state bytes.
void DrawDisplayObject(const TSModel& model, const TSContext& where);
// One free polygon of up to 15 vertices relative to `origin` (the world
// origin when null) in the host's current colours and fill; `size` bounds
// it like a model's radius. Returns the screen vertices drawn (0: none).
int DrawPolygon3D(const TsShortVector* vertices, int count, int size, const TsShortVector* origin);

// The polygon just built: its average camera depth (the render hook's fade
// and distance patterns read it).
int32_t PolygonAverageDepth();
// Clips the host polygon lists (vm_vcnt, vm_xlist, vm_ylist) to the host
// clip rectangle in place; returns the vertices left.
int ClipHostPolygon();

// Work-area limits.
constexpr int kMaxModelVertices = 255;
constexpr int kMaxPolygonVertices = 20;
constexpr int kMaxFreeVertices = 15;
