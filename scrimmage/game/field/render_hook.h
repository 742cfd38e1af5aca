// The render hook: every screen polygon of the pipeline is filled here by
// its colours (plain, stand and crowd patterns by distance, translucent
// shadow, or fading anti-aliased field lines), and textured faces map the
// turf or stadium textures onto quadrilaterals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Draws the polygon in the host lists (vm_vcnt, vm_xlist, vm_ylist) with
// the host colours and fill.
void RasterPolygon();
// Draws the host polygon with texture n of the active set; flag makes
// texel 0 transparent.
void DrawTexturedFace(int textureNumber, int flag);

// The fade of the smooth field lines from the camera height (before each
// field drawing).
void SetLineFade(int32_t cameraZ);
int32_t LineFadeScale();   // K
int32_t LineFadeTop();     // L
// The fade level of an outline at an average depth with a focal length.
int LineFadeLevel(int32_t depth, int32_t focal);
// The stand pattern entry of fill 238 + k (k 0 or 1) at an average depth.
int StandPatternLevel(int k, int32_t depth, int32_t focal);

// Texture sets: texels in blocks of 256-byte rows.
struct FieldTexture {
  std::vector<uint8_t> texels;  // 65536 bytes
  int size = 0;                 // S, texels a side
  int width = 0;
};

struct TextureSet {
  std::vector<FieldTexture> textures;
  int count() const { return static_cast<int>(textures.size()); }
};

// Reads a texture shape set ("SHP:" block of cells: flags, a byte, width,
// S, the unpacked size's low 16 bits, then the texels, LZ-packed with flag
// bit 0). widen: a cell narrower than 256 has each texel repeated along the
// row. False for a damaged set.
bool ParseTextureSet(const uint8_t* file, size_t size, bool widen, TextureSet* out);

// Loads the turf set of the current surface and picture number, then the
// stadium set "A7-26.shp"; nothing when both are what is loaded. A picture
// without its file loads picture 0; a set whose file is missing or damaged
// stays as it was.
void LoadFieldTextures(int turfNumber);
void FreeFieldTextures();
// While the stadium model is drawn its set replaces the turf set.
void SetStadiumTexturesActive(bool on);
const TextureSet& TurfTextures();
const TextureSet& StadiumTextures();
// How many texture files were read since the start (tests).
int TextureLoadCount();
