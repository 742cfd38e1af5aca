/*
 * Draws one view of the field from back to front. The horizon row found while filling the sky
 * decides how much ground is left, and the lines, turf, markings and stadium are then laid over it
 * as numbered models. The ground keeps its texture choice between frames; the options and the
 * field look decide which parts appear.
 */
#include "scrimmage/game/field/field_scene.h"

#include "scrimmage/game/field/field_frame.h"
#include "scrimmage/game/field/field_options.h"
#include "scrimmage/base/field/field_palette.h"
#include "scrimmage/base/field/geometry.h"
#include "scrimmage/game/field/models.h"
#include "scrimmage/game/field/pipeline.h"
#include "scrimmage/game/field/render_hook.h"
#include "scrimmage/base/frame/random.h"
#include "vm/vm.h"

namespace {

// The ground's texture rows stay while the camera and the horizon do.
struct GroundRows {
  int32_t pos[3] = {0, 0, 0};
  // SkyHeight gives no negative row, so the first textured ground does not match and gets its own
  // values.
  int h = -1;
  int offset = 0, step = 0;
};
GroundRows g_ground;

void drawModel(int number, uint8_t* state = nullptr) {
  TSModel m;
  m.SetModel(static_cast<int16_t>(number));
  m.SetState(state);
  DrawDisplayObject(m, TSContext());
}

}  // namespace

int SkyHeight() {
  const TsView* view = CurrentView();
  if (!view) return 0;
  // Pitch is negated, so looking down gives a positive angle and lifts the horizon. With centre
  // row 240, focal length 700 and pitch -3000, the offset is about 207 and the horizon lies near
  // row 33.
  const uint16_t p = static_cast<uint16_t>(-view->angles[0]);
  int32_t row = view->centreY - TsMulDiv(TsSin(p), CurrentFocal(), TsCos(p));
  if (row <= 0) return 0;
  if (row > vm_height + 50) row = vm_height + 50;
  gradientSky(row, FieldSkyColour());
  return row;
}

void DrawGround(int h) {
  LoadSurfaceArt();
  const int surface = CurrentFieldLook().surface;
  const int rows = vm_height - h;
  if (rows <= 0) return;
  if (FeatureOn(FieldFeature::TexturedGround) && surface >= 0 && surface <= 2) {
    const TsView* view = CurrentView();
    // The random offset stays while position and horizon do; a new one each frame would make the
    // ground flicker under a still camera.
    bool same = view && g_ground.h == h && g_ground.pos[0] == view->pos[0] && g_ground.pos[1] == view->pos[1] &&
                g_ground.pos[2] == view->pos[2];
    if (!same) {
      g_ground.h = h;
      if (view)
        for (int k = 0; k < 3; ++k) g_ground.pos[k] = view->pos[k];
      g_ground.offset = kGroundStripWord + PresentationRandom.Random(8);
      // The return above keeps rows positive for this division. 440 rows give 9240 / 440 - 1 = 20.
      g_ground.step = 9240 / rows - 1;
    }
    scrnTextCopy(h, rows, g_ground.offset, g_ground.step);
  } else if (surface == 3 || !FeatureOn(FieldFeature::TexturedGround)) {
    scrnDitherCopy(h, rows, 0);
  }
}

void DrawFieldLines(bool linesOn) {
  const TsView* view = CurrentView();
  SetLineFade(view ? view->pos[2] : 0);
  uint8_t state[3] = {0, 1, 1};
  drawModel(kModelFieldLines, linesOn ? state : nullptr);
}

void DrawFieldMarkings() {
  DrawFieldLines(false);
  drawModel(kModelMarkings);
}

void DrawField() {
  const int h = SkyHeight();
  if (h < vm_height) {
    DrawGround(h);
    DrawFieldLines(FeatureOn(FieldFeature::LineDetail));
    // A turf picture without a model of its own lies on picture 0's.
    const int turf = kModelTurfBase + CurrentFieldLook().turf;
    drawModel(GetModel(turf) ? turf : kModelTurfBase);
    drawModel(kModelMarkings);
    if (FeatureOn(FieldFeature::SidelineExtras)) drawModel(kModelSidelineExtras);
  }
  const int stadium = CurrentFieldOptions().stadium;
  // Stadium 1 is model 10 and 2 is model 11; a 3 would reach the first turf model, 12. The stadium
  // textures are active for this one model, so later turf faces find their own set.
  if (stadium != 0) {
    SetStadiumTexturesActive(true);
    drawModel(kModelStadiumBase + stadium);
    SetStadiumTexturesActive(false);
  }
  DrawTargetAreaOutline();
}
