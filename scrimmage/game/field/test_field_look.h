// Tests and benchmarks only: two teams' uniforms for the field palette,
// team 0 in white with red, team 1 in blue with gold.
#pragma once

#include <cstring>

#include "scrimmage/base/field/field_palette.h"

inline void UseTestUniforms(FieldLook& look) {
  const uint8_t colours[2][6][3] = {
      {{60, 60, 60}, {58, 58, 58}, {50, 8, 8}, {50, 8, 8}, {60, 60, 60}, {50, 8, 8}},
      {{8, 16, 48}, {56, 48, 20}, {8, 16, 48}, {56, 48, 20}, {56, 48, 20}, {8, 16, 48}}};
  for (int t = 0; t < 2; ++t) {
    std::memcpy(look.team[t].uniform, colours[t], sizeof colours[t]);
    look.team[t].numberColour = t ? 3 : 4;
  }
}

// The field of a shown game in the tests' uniforms: the options, the
// palette, the models, the turf and a fresh camera; false when the models
// cannot be loaded. CloseTestField gives everything back.
#include "scrimmage/base/field/anim.h"
#include "scrimmage/base/field/display_object.h"
#include "scrimmage/game/field/field_camera.h"
#include "scrimmage/game/field/field_options.h"
#include "scrimmage/game/field/models.h"
#include "scrimmage/game/field/render_hook.h"

inline bool OpenTestField(ModelSet& models) {
  CurrentFieldOptions() = FieldOptions();
  FieldLook& look = CurrentFieldLook();
  look = FieldLook();
  look.shown = true;
  UseTestUniforms(look);
  LoadFieldPalette();
  if (!models.LoadModels("arcade.tbl")) return false;
  SetCurrentModelSet(&models);
  FreeFieldTextures();
  LoadFieldTextures(0);
  TheFieldCamera() = FieldCamera();
  StartCamera();
  return true;
}

inline void CloseTestField() {
  SetCurrentModelSet(nullptr);
  FreeFieldTextures();
  FreeSurfaceArt();
  ReleaseAnims();
  CurrentFieldLook() = FieldLook();
  for (DisplayKind k : {DisplayKind::Player, DisplayKind::Ball, DisplayKind::Goal, DisplayKind::CatchZone,
                        DisplayKind::Marker})
    InstallDisplayDrawer(k, nullptr);
}
