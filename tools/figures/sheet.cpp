/*
 * Draws a labelled sheet of animation sequences and writes it as a PNG: one block per sequence,
 * with a row per direction and a column per frame. WriteSheet loads the data from the given
 * folder, points the VM's drawing globals at its own canvas and lets AnimState draw each frame
 * there. The working directory and those globals outlive the call, so they are changed for the run
 * and put back before the picture is encoded.
 */
#include "sheet.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "vosk/host/host.h"
#include "scrimmage/base/field/anim.h"
#include "scrimmage/base/field/field_palette.h"
#include "scrimmage/base/frame/archive.h"
#include "scrimmage/base/frame/fatal.h"
#include "tools/scrimart/scrimart_core.h"
#include "vm/vm.h"

namespace figures {

namespace {

// A 3 x 5 face for the labels: digits, capitals and a few marks.
const char* glyph(char c) {
  static const char* digits[10] = {"111101101101111", "010110010010111", "111001111100111", "111001111001111",
                                   "101101111001001", "111100111001111", "111100111101111", "111001001010010",
                                   "111101111101111", "111101111001111"};
  static const char* letters[26] = {
      "010101111101101", "110101110101110", "011100100100011", "110101101101110", "111100110100111",
      "111100110100100", "011100101101011", "101101111101101", "111010010010111", "001001001101010",
      "101101110101101", "100100100100111", "101111111101101", "110101101101101", "010101101101010",
      "110101110100100", "010101101110011", "110101110101101", "011100010001110", "111010010010010",
      "101101101101111", "101101101101010", "101101111111101", "101101010101101", "101101010010010",
      "111001010100111"};
  if (c >= '0' && c <= '9') return digits[c - '0'];
  if (c >= 'A' && c <= 'Z') return letters[c - 'A'];
  if (c >= 'a' && c <= 'z') return letters[c - 'a'];
  if (c == '-') return "000000111000000";
  return "000000000000000";
}

// Each dot becomes 2 x 2 pixels, so a glyph is 6 x 10 and the step of 8 leaves a gap of 2. Pixels
// outside the canvas are dropped, so a long title is cut at the edge.
void label(uint8_t* canvas, int width, int height, int x, int y, const std::string& text, uint8_t colour) {
  for (char c : text) {
    const char* g = glyph(c);
    for (int r = 0; r < 5; ++r)
      for (int k = 0; k < 3; ++k)
        if (g[r * 3 + k] == '1')
          for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) {
              int px = x + 2 * k + dx, py = y + 2 * r + dy;
              if (px >= 0 && py >= 0 && px < width && py < height) canvas[(size_t)py * width + px] = colour;
            }
    x += 8;
  }
}

void setUniform(FieldSideLook& side, std::initializer_list<std::initializer_list<int>> colours, int number) {
  int k = 0;
  for (auto c : colours) {
    int j = 0;
    for (int v : c) side.uniform[k][j++] = (uint8_t)v;
    ++k;
  }
  side.numberColour = number;
}

}  // namespace

void UseSheetTeams() {
  FieldLook& look = CurrentFieldLook();
  look = FieldLook();
  look.shown = true;
  // Team 1 in navy with silver pants and white numbers; team 0 in red with
  // gold helmets and white numbers.
  setUniform(look.team[1], {{10, 14, 38}, {46, 48, 50}, {10, 14, 38}, {60, 60, 60}, {60, 60, 60}, {10, 14, 38}}, 2);
  setUniform(look.team[0], {{52, 8, 8}, {60, 60, 58}, {54, 44, 12}, {60, 60, 58}, {52, 8, 8}, {52, 8, 8}}, 1);
}

bool WriteSheet(const std::string& folder, const std::string& png, const SheetOptions& o, std::string* why) {
  char cwd[4096];
  if (!::getcwd(cwd, sizeof cwd) || ::chdir(folder.c_str()) != 0) {
    *why = "cannot open the folder " + folder;
    return false;
  }
  bool ok = true;
  std::vector<int> firsts;
  try {
    ReleaseSharedArchive();
    UseSheetTeams();
    BuildFieldPalette();
    LoadAnimSet(o.directions);
    LoadAnimData();
  } catch (const AssertFailure& e) {
    *why = std::string("the data does not load: ") + e.what();
    ok = false;
  }
  if (!ok) {
    if (::chdir(cwd) != 0) return false;
    return false;
  }
  // At scale 1024 a frame's box is 128 pixels, at 512 it is 64, and below 192 it stays at 24. The
  // title's 10 rows start 3 down and so end within the 14 label rows.
  const int box = std::max(24, 128 * o.scale / 1024), labelRows = 14;
  int first = std::clamp(o.first, 0, kSequenceCount - 1), last = std::clamp(o.last, first, kSequenceCount - 1);
  // A pair's second figure shows in its leader's block.
  std::vector<int> shown;
  for (int s = first; s <= last; ++s)
    if (!IsColourSwapSequence(s)) shown.push_back(s);
  // Blocks side by side in rows of at most the width given.
  int maxFrames = 1;
  for (int s : shown) maxFrames = std::max(maxFrames, SequenceFrames(s));
  // Blocks share the width of the longest sequence. With 10 frames at box 64 that is 648, so 2400
  // / 648 puts 3 in a row, and 7 blocks need (7 + 2) / 3 = 3 rows.
  int blockW = maxFrames * box + 8, blockH = o.directions * box + labelRows + 8;
  int perRow = o.columns > 0 ? o.columns : std::max(1, 2400 / blockW);
  int count = (int)shown.size(), rows = (count + perRow - 1) / perRow;
  int width = std::min(count, perRow) * blockW, height = rows * blockH;
  std::vector<uint8_t> canvas((size_t)width * height, 150);  // grass
  // The canvas must not be resized while vm_dstptr points into it. vm_clip is saved too, as the
  // loop sets it after each draw.
  unsigned char* oldDst = vm_dstptr;
  int32_t oldScan = vm_scaninc, oldClip[4] = {vm_lclip, vm_tclip, vm_rclip, vm_bclip}, oldClipOn = vm_clip;
  int16_t oldModule = sModule;
  vm_dstptr = canvas.data();
  vm_scaninc = width;
  vm_lclip = 0;
  vm_tclip = 0;
  vm_rclip = width - 1;
  vm_bclip = height - 1;
  sModule = 3;
  for (int i = 0; i < count && ok; ++i) {
    int s = shown[(size_t)i], bx = (i % perRow) * blockW, by = (i / perRow) * blockH;
    AnimState a;
    a.Init(false);
    a.SetSequence(s);
    std::string title = std::to_string(s) + (IsPairedSequence(s) ? "-" + std::to_string(s + 1) : "") + " " + a.SequenceName();
    label(canvas.data(), width, height, bx + 4, by + 3, title, 252);
    for (int d = 0; d < o.directions; ++d)
      for (int f = 0; f < a.frameCount; ++f) {
        a.frame = (uint8_t)f;
        // A full turn is 256 steps, so 8 directions lie 32 apart. The feet stand midway across the
        // box and three quarters down: at box 128 that is 64 and 96 pixels in, leaving 32 below
        // them.
        ScreenPoint feet{(int16_t)(bx + 4 + f * box + box / 2), (int16_t)(by + labelRows + d * box + box * 3 / 4)};
        try {
          a.Draw(feet, 0, (uint8_t)(d * 256 / o.directions), o.scale, 23, 88);
          vm_clip = 1;
        } catch (const AssertFailure& e) {
          *why = std::string("sequence ") + std::to_string(s) + " does not draw: " + e.what();
          // The exception stops here, so the VM globals are still put back below. The block's
          // remaining frames are tried, and then the outer loop ends.
          ok = false;
        }
      }
  }
  vm_dstptr = oldDst;
  vm_scaninc = oldScan;
  vm_lclip = oldClip[0];
  vm_tclip = oldClip[1];
  vm_rclip = oldClip[2];
  vm_bclip = oldClip[3];
  vm_clip = oldClipOn;
  sModule = oldModule;
  // chdir comes first in the test so that it runs after a failed draw as well. It must precede
  // WritePng, so that a relative png path is taken from the caller's directory and not from
  // folder.
  if (::chdir(cwd) != 0 || !ok) return false;
  scrimart::Picture p;
  p.width = width;
  p.height = height;
  p.pixels = std::move(canvas);
  for (int k = 0; k < 768; ++k) p.rgb[k] = scrimart::To8(FieldPalette()[k]);
  if (!scrimart::WritePng(png, p)) {
    *why = "cannot write " + png;
    return false;
  }
  return true;
}

}  // namespace figures
