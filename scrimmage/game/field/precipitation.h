// Rain and snow: particles in the 640-pixel-wide drawing buffer drawn after
// the scene, independent of the camera. Below 32 degrees 1024 flakes fall,
// otherwise 1600 rain streaks, each 3 to 10 rows a frame.
#pragma once

#include <cstdint>

constexpr int kSnowParticles = 1024;
constexpr int kRainParticles = 1600;
constexpr int32_t kPrecipitationBottom = 294400;  // row 460

// Sets the count by the temperature and scatters the particles.
void ResetPrecipitation(int temperature);
// Moves and draws them by the motion value.
void DrawPrecipitation();
// 1 falling, 0 frozen, -2 / -1 back two or one frames, 2 forward two; any
// other value is a broken invariant when drawn.
void SetPrecipitationMotion(int motion);
int PrecipitationMotion();

// Tests.
int PrecipitationCount();
int32_t PrecipitationOffset(int i);
bool PrecipitationIsSnow();
