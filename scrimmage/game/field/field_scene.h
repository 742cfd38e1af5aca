// The field under the camera: the sky down to the horizon, the ground
// below it, the field lines, the turf, the markings and extras, and the
// stadium, all through the current view (pipeline.h).
#pragma once

#include <cstdint>

// The horizon row of the current view, its sky filled above it; 0 when the
// view sees no sky, at most the screen's height + 50.
int SkyHeight();
// The ground from row h to the bottom of the screen.
void DrawGround(int h);
// The field lines (model 3) with their fade; linesOn draws the fine yard
// lines and hash marks.
void DrawFieldLines(bool linesOn);
// The lines without their detail and the markings (model 4).
void DrawFieldMarkings();
// Sky, ground, lines, turf, markings, extras and the stadium.
void DrawField();

// Model numbers of the field.
constexpr int kModelBall = 0, kModelBallShadow = 1, kModelGoal = 2, kModelFieldLines = 3, kModelMarkings = 4,
              kModelSidelineExtras = 6, kModelCatchZone = 7, kModelStadiumBase = 9, kModelTurfBase = 12;
