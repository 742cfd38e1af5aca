/*
 * Interprets a script of numbered scenes that draw into the host's screen buffers. Loading splits
 * the data into scenes, and TtHelp::run then walks one scene's 16-bit instructions, calling itself
 * for scenes within scenes. Drawn areas are gathered in changed_ and, with the second back page in
 * use, queued as dirty rectangles. TtSequence plays scenes over time on a shared TtHelp: each Step
 * loads the sequence's colours and clip into the common drawing state, runs the scene, and saves
 * them again.
 */
#include "tt_script.h"

#include <algorithm>
#include <cstring>

#include "vosk/io/bytes.h"
#include "scrimmage/base/frame/dirty.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/files.h"
#include "scrimmage/base/frame/palettes.h"
#include "scrimmage/base/frame/screens.h"
#include "scrimmage/base/frame/shapes.h"
#include "scrimmage/base/frame/timers.h"
#include "vm/vm.h"

namespace {

bool useBackPage = false;

// The request for the second page counts for nothing while the host has no such buffer.
bool secondBackPage() { return useBackPage && vm_backptr2 != nullptr; }

int clampi(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// The drawing state's clip as four inclusive edges.
struct Clip {
  int l, t, r, b;
};
// Cut to the screen as well, because a script may set clip edges that lie outside it.
Clip currentClip() {
  if (!vm_clip) return {0, 0, vm_width - 1, vm_height - 1};
  return {std::max(0, vm_lclip), std::max(0, vm_tclip), std::min(vm_width - 1, vm_rclip),
          std::min(vm_height - 1, vm_bclip)};
}

void plot(int x, int y, int colour) {
  const Clip c = currentClip();
  if (!vm_dstptr || x < c.l || x > c.r || y < c.t || y > c.b) return;
  vm_dstptr[(size_t)y * vm_width + x] = (uint8_t)colour;
}

// Integer error stepping that works in every direction, since dx is kept positive and dy negative.
// From (0,0) to (4,2), err starts at 4 - 2 = 2 and the pixels are (0,0), (1,1), (2,1), (3,2),
// (4,2).
void line(int x0, int y0, int x1, int y1, int colour) {
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1, dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  // The step limit bounds the work for end points far off the screen; a longer line is cut short.
  for (int n = 0; n < 4096; ++n) {
    plot(x0, y0, colour);
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

void fillRect(int x, int y, int w, int h, int colour) {
  const Clip c = currentClip();
  const int l = std::max(x, c.l), r = std::min(x + w - 1, c.r), t = std::max(y, c.t), b = std::min(y + h - 1, c.b);
  if (!vm_dstptr) return;
  for (int yy = t; yy <= b; ++yy)
    for (int xx = l; xx <= r; ++xx) vm_dstptr[(size_t)yy * vm_width + xx] = (uint8_t)colour;
}

// A rectangle from one buffer to another, cut to the screen.
void blit(uint8_t* from, uint8_t* to, int x, int y, int w, int h) {
  // Copying a buffer onto itself would hand memcpy overlapping rows, so it is skipped.
  if (!from || !to || from == to) return;
  const int l = std::max(0, x), t = std::max(0, y), r = std::min(vm_width, x + w), b = std::min(vm_height, y + h);
  // The width is held at zero or more, because a rectangle wholly to one side of the screen gives
  // r below l, which as a size_t would be enormous.
  for (int yy = t; yy < b; ++yy)
    std::memcpy(to + (size_t)yy * vm_width + l, from + (size_t)yy * vm_width + l, (size_t)std::max(0, r - l));
}

uint8_t* bufferOf(int n) { return n == 0 ? vm_scrnptr : n == 2 ? vm_backptr2 : vm_buffptr; }

// A string argument, bounded.
std::string stringAt(const uint8_t* p, const uint8_t* end) {
  // Ends at the zero, at the end of the data or at kTtMaxString characters, whichever comes first.
  std::string s;
  while (p < end && *p && s.size() < (size_t)kTtMaxString) s += (char)*p++;
  return s;
}

// A name with its last letter, or its three-letter extension, replaced.
std::string withLast(std::string s, char c) {
  if (!s.empty()) s.back() = c;
  return s;
}
std::string withShp(std::string s) {
  // A length of 4 from the dot means three letters follow it: "logo.bmp" becomes "logo.shp", while
  // a name without such an extension is returned unchanged.
  const size_t dot = s.rfind('.');
  if (dot != std::string::npos && s.size() - dot == 4) return s.substr(0, dot + 1) + "shp";
  return s;
}

}  // namespace

void TtUseBackPage(bool on) { useBackPage = on; }

void TtShowWholeScreen() {
  if (!secondBackPage()) {
    AddDirtyRect(0, 0, vm_width, vm_height, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);
  } else {
    // The second page gets the picture first and the screen is then fed from it, so both back
    // pages agree afterwards.
    std::memcpy(vm_backptr2, vm_buffptr, (size_t)vm_width * vm_height);
    AddDirtyRect(0, 0, vm_width, vm_height, kDirtyCopy, vm_backptr2, vm_scrnptr, 0);
  }
}

// Gives the size of the arguments after op, or -1 when they are cut off or the form is unknown. A
// low nibble of 0 to 7 counts 16-bit words, so 0x4004 takes 8 bytes; 15 marks a string or a
// counted list; 8 to 14 are refused. Both parse and run advance by this value, so they agree on
// where instructions begin.
int TtArgumentBytes(uint16_t op, const uint8_t* p, const uint8_t* end) {
  const int nibble = op & 15;
  if (nibble <= 7) return end - p >= 2 * nibble ? 2 * nibble : -1;
  if (nibble != 15) return -1;
  if (op == 0xAF1F || op == 0xAF2F) {
    if (end - p < 2) return -1;
    // A count word followed by that many 4-byte entries: a count of 3 takes 2 + 4 * 3 = 14 bytes.
    const int k = GetLe16(p);
    return end - p >= 2 + 4 * k ? 2 + 4 * k : -1;
  }
  const uint8_t* z = (const uint8_t*)std::memchr(p, 0, (size_t)(end - p));
  if (!z) return -1;
  // The string's zero is included and the total rounded up to an even number, keeping instructions
  // on 16-bit steps: "ab" takes 3 bytes, padded to 4.
  int n = (int)(z - p) + 1;
  if (n & 1) ++n;
  return end - p >= n ? n : -1;
}

std::string TtScriptName(const char* name) { return withLast(name ? name : "", 'x'); }

TtHelp::TtHelp(const char* name) {
  const std::string file = TtScriptName(name);
  ADOSFILE f;
  std::vector<uint8_t> bytes;
  if (f.open(file.c_str())) {
    const int32_t n = f.size();
    if (n > 0 && n < (1 << 20)) {
      bytes.resize((size_t)n);
      if (f.hugeread(bytes.data(), n) != n) bytes.clear();
    }
  }
  // A file that does not open, a size outside the accepted range and a short read all leave bytes
  // empty and end up here, as does a file too short for the 4-byte header.
  if (bytes.size() < 4) AssertFailed("Tt_help", 35);
  load(bytes.data(), bytes.size());
  AllocDirtyRects(100);
}

TtHelp::TtHelp(const uint8_t* bytes, size_t size) {
  if (size < 4) AssertFailed("Tt_help", 35);
  load(bytes, size);
  AllocDirtyRects(100);
}

// The shape tables are raw pointers and must be freed by hand. FreeDirtyRects answers the
// AllocDirtyRects of the constructors.
TtHelp::~TtHelp() {
  if (script_)
    for (ShapeTable*& t : script_->shapes) {
      FreeShapes(t);
      t = nullptr;
    }
  FreeDirtyRects();
}

// The header is two 16-bit values, the scene count and the data size. A declared size larger than
// the file is cut down: 5000 in a file of 1004 bytes keeps 1000. Both constructors check for at
// least 4 bytes first, which the subtraction relies on.
void TtHelp::load(const uint8_t* bytes, size_t size) {
  script_ = std::make_unique<TtScript>();
  script_->sceneCount = GetLe16(bytes);
  const size_t dataSize = std::min<size_t>(GetLe16(bytes + 2), size - 4);
  script_->data.assign(bytes + 4, bytes + 4 + dataSize);
  parse();
}

// Records where each scene starts, with -1 for scenes not reached. Broken or cut data ends the
// walk early; the scene it happened in keeps its offset, and later ones stay at -1, which run and
// PlayScene refuse.
void TtHelp::parse() {
  TtScript& s = *script_;
  s.scenes.assign((size_t)s.sceneCount + 1, -1);
  const uint8_t* begin = s.data.data();
  const uint8_t* end = begin + s.data.size();
  const uint8_t* p = begin;
  for (int j = 0; j < s.sceneCount; ++j) {
    if (end - p < 2) return;
    s.scenes[(size_t)j] = (int32_t)(p - begin);
    for (;;) {
      if (end - p < 2) return;
      const uint16_t op = GetLe16(p);
      p += 2;
      const int n = TtArgumentBytes(op, p, end);
      if (n < 0) return;
      if (op == 0x1111 && n == 2) {
        auto st = std::make_unique<TtSceneState>();
        st->key = s.key;
        st->number = (int16_t)GetLe16(p);
        st->index = (int16_t)j;
        // state_ ends up at the last state declared in the script. The object is held by pointer,
        // so its address survives the growth of states_.
        state_ = st.get();
        states_.push_back(std::move(st));
      }
      p += n;
      if (op == kTtEndScene) break;
    }
  }
  // The extra entry holds the end of the last scene, and is written only when the whole walk
  // succeeded.
  s.scenes[s.sceneCount] = (int32_t)(p - begin);
}

int TtHelp::ParsedScenes() const {
  if (!script_) return 0;
  int n = 0;
  while (n < script_->sceneCount && script_->scenes[(size_t)n] >= 0) ++n;
  return n;
}

// Turns a scene's number into its index by looking at its first instruction, which has to be
// 0x1101 or 0x1111. An unknown number gives 0, which a caller cannot tell from a match on the
// first scene.
int TtHelp::FindScene(int n) const {
  if (!script_) return 0;
  const uint8_t* d = script_->data.data();
  for (int j = 0; j < script_->sceneCount; ++j) {
    const int32_t at = script_->scenes[(size_t)j];
    if (at < 0 || at + 4 > (int32_t)script_->data.size()) break;
    const uint16_t op = GetLe16(d + at);
    if ((op == 0x1101 || op == 0x1111) && (int16_t)GetLe16(d + at + 2) == n) return j;
  }
  return 0;
}

// Instruction 0xF05F just stores a palette; it takes effect here, after the scene has run, so of
// several loaded in one scene the last wins.
void TtHelp::applyPalette() {
  if (!palettePending_) return;
  palettePending_ = false;
  UsePalette(palette_);
}

void TtHelp::PlayScene(int index) {
  if (!script_ || index < 0 || index >= script_->sceneCount || script_->scenes[(size_t)index] < 0) return;
  finished_ = false;
  // -1 stands for no delay given, which is why the delay instructions clamp to zero or more.
  delay_ = -1;
  running_ = index;
  changed_.clear();
  run(index, 0, 0, 0);
  applyPalette();
}

void TtHelp::mark(int x, int y, int w, int h) {
  changed_.push_back({x, y, w, h});
  // While suspended, between 0x0500 and 0x0510, the area is still noted in changed_ but no copy to
  // the second page is queued.
  if (suspended_ || !secondBackPage()) return;
  AddDirtyRect(x, y, w, h, kDirtyCopy, vm_buffptr, vm_backptr2, 0);
}

void TtHelp::run(int index, int depth, int ox, int oy) {
  TtScript& s = *script_;
  // The depth limit ends scenes that call each other in a circle.
  if (index < 0 || index >= s.sceneCount || s.scenes[(size_t)index] < 0 || depth > 8) return;
  const uint8_t* begin = s.data.data();
  const uint8_t* end = begin + s.data.size();
  const uint8_t* p = begin + s.scenes[(size_t)index];
  // Null when the script declares no state; instructions that need one then do nothing.
  TtSceneState* st = state_;
  while (end - p >= 2) {
    uint16_t op = GetLe16(p);
    p += 2;
    const int n = TtArgumentBytes(op, p, end);
    if (n < 0) return;
    const uint8_t* args = p;
    p += n;
    // These two are moved into the 0xC000 group so that they are passed over with the sound
    // instructions below. Their arguments have already been stepped over.
    if (op == 0x1301) op = 0xC051;
    if (op == 0x1311) op = 0xC061;
    int a[8] = {};
    // Words are signed, so positions may be negative. Arguments that an instruction does not carry
    // read as zero.
    if ((op & 15) <= 7)
      for (int i = 0; i < (op & 15); ++i) a[i] = (int16_t)GetLe16(args + 2 * i);
    if (op == kTtEndScene) {
      if (wholeScreen_ && secondBackPage()) {
        // The clip is lifted just while the full-screen rectangle is queued, then put back for the
        // scenes that follow.
        const int32_t clip = vm_clip;
        vm_clip = 0;
        AddDirtyRect(0, 0, vm_width, vm_height, kDirtyCopy, vm_backptr2, vm_scrnptr, 0);
        vm_clip = clip;
      }
      wholeScreen_ = false;
      return;
    }
    // Drawing instructions take the call's offset.
    if (op >= 0xA000 && op <= 0xAFFF && depth > 0 && op != 0xA601 && op != 0xAF1F && op != 0xAF2F) {
      // The top scene of PlayScene runs at depth 0 and takes no offset, while TtSequence starts at
      // depth 1 so that its origin applies. 0xA601 is left out because its argument is a slot, not
      // a position.
      a[0] += ox;
      a[1] += oy;
      if (op == 0xA0A4) a[2] += ox, a[3] += oy;
    }
    if ((op & 0xF000) == 0xC000) continue;  // sound
    switch (op) {
      case 0x0020:
        TtShowWholeScreen();
        wholeScreen_ = true;
        break;
      case 0x0080:
        if (st) {
          // A reference into the table, so that clearing it also keeps the destructor from freeing
          // the same shapes twice.
          ShapeTable*& t = s.shapes[clampi(st->shapeSlot, 0, kTtShapeSlots - 1)];
          FreeShapes(t);
          t = nullptr;
        }
        break;
      case 0x00C0:
        if (st) s.backgrounds[clampi(st->backgroundSlot, 0, kTtBackgroundSlots - 1)] = TtBackground();
        break;
      case 0x0110: finished_ = true; break;
      case 0x0500: suspended_ = true; break;
      case 0x0510: suspended_ = false; break;
      case 0x1021:
      case 0x2022: delay_ = std::max(0, a[0]); break;
      case 0x1051:
        if (st && a[0] >= 0 && a[0] < kTtShapeSlots) st->shapeSlot = (int16_t)a[0];
        break;
      case 0x1121:
        if (st && a[0] >= 0 && a[0] < kTtBackgroundSlots) st->backgroundSlot = (int16_t)a[0];
        break;
      case 0x1201: next_ = FindScene(a[0]); break;
      case 0x2002:
        if (st) {
          lineColour_ = st->lineColour = (int16_t)(a[0] & 255);
          fillColour_ = st->fillColour = (int16_t)(a[1] & 255);
          vm_lcolor = vm_fgcolor = lineColour_;
          vm_fcolor = fillColour_;
        }
        break;
      case 0x3003: {
        const bool wasFinished = finished_;
        // The new offset replaces the current one rather than adding to it, and it stays in force
        // for the rest of this scene.
        ox = a[0];
        oy = a[1];
        run(FindScene(a[2]), depth + 1, ox, oy);
        // A called scene that finishes does not finish its caller.
        if (!wasFinished) finished_ = false;
        break;
      }
      case 0x3201: base_ = FindScene(a[0]); break;
      case 0x3303:
        // Adds to a scene index, not a number: base 4 with argument 2 runs index 6. It works at
        // depth 0 alone, so not within a TtSequence, and the test against running_ keeps a scene
        // from calling itself.
        if (depth == 0 && base_ + a[2] != running_) {
          ox = a[0];
          oy = a[1];
          run(base_ + a[2], depth + 1, ox, oy);
        }
        break;
      case 0x4004:
        vm_lclip = a[0];
        vm_tclip = a[1];
        vm_rclip = a[2];
        vm_bclip = a[3];
        vm_clip = 1;
        break;
      case 0x4204:
        if (secondBackPage()) {
          blit(vm_buffptr, vm_backptr2, a[0], a[1], a[2], a[3]);
          AddDirtyRect(a[0], a[1], a[2], a[3], kDirtyCopy, vm_backptr2, vm_scrnptr, 0);
        }
        break;
      case 0x4214:
        // The size limits also bound the memory taken. Parts of the rectangle that lie off the
        // screen are stored as 0.
        if (st && a[2] > 0 && a[3] > 0 && a[2] <= vm_width && a[3] <= vm_height) {
          TtBackground& b = s.backgrounds[clampi(st->backgroundSlot, 0, kTtBackgroundSlots - 1)];
          b = TtBackground();
          b.x = (int16_t)a[0], b.y = (int16_t)a[1], b.width = (int16_t)a[2], b.height = (int16_t)a[3];
          b.pixels.assign((size_t)a[2] * a[3], 0);
          for (int y = 0; y < a[3]; ++y)
            for (int x = 0; x < a[2]; ++x) {
              const int sx = a[0] + x, sy = a[1] + y;
              if (sx >= 0 && sy >= 0 && sx < vm_width && sy < vm_height && vm_buffptr)
                b.pixels[(size_t)y * a[2] + x] = vm_buffptr[(size_t)sy * vm_width + sx];
            }
        }
        break;
      case 0xA002:
        plot(a[0], a[1], lineColour_);
        mark(a[0], a[1], 8, 1);
        break;
      case 0xA0A4:
        line(a[0], a[1], a[2], a[3], lineColour_);
        // The end points may come in either order, so the corner is the smaller of each: (50,10)
        // to (20,30) marks x 20, y 10, width 38, height 22.
        mark(std::min(a[0], a[2]), std::min(a[1], a[3]), std::abs(a[2] - a[0]) + 8, std::abs(a[3] - a[1]) + 2);
        break;
      case 0xA104:
        fillRect(a[0], a[1], a[2], a[3], fillColour_);
        mark(a[0], a[1], a[2] + 8, a[3] + 2);
        break;
      case 0xA114:
        // Lines include both ends, hence the -1: a box at 10,10 sized 20 by 5 has its far corner
        // at 29,14.
        line(a[0], a[1], a[0] + a[2] - 1, a[1], lineColour_);
        line(a[0], a[1] + a[3] - 1, a[0] + a[2] - 1, a[1] + a[3] - 1, lineColour_);
        line(a[0], a[1], a[0], a[1] + a[3] - 1, lineColour_);
        line(a[0] + a[2] - 1, a[1], a[0] + a[2] - 1, a[1] + a[3] - 1, lineColour_);
        mark(a[0], a[1], a[2] + 8, a[3] + 2);
        break;
      case 0xA404:
      case 0xA424: mark(a[0] - 20, a[1], a[2] + 48, a[3] + 1); break;
      case 0xA601:
        if (a[0] >= 0 && a[0] < kTtBackgroundSlots) {
          // The slot comes from the argument, not from the scene state, and the picture returns to
          // where it was taken from. Just the screen's edges limit it; the clip is not consulted.
          const TtBackground& b = s.backgrounds[a[0]];
          if (!b.pixels.empty() && vm_dstptr) {
            for (int y = 0; y < b.height; ++y)
              for (int x = 0; x < b.width; ++x) {
                const int dx = b.x + x, dy = b.y + y;
                if (dx >= 0 && dy >= 0 && dx < vm_width && dy < vm_height)
                  vm_dstptr[(size_t)dy * vm_width + dx] = b.pixels[(size_t)y * b.width + x];
              }
            mark(b.x, b.y, b.width, b.height);
          }
        }
        break;
      case 0xA5A7: break;
      case 0xAF02: break;
      case 0xAF1F:
      case 0xAF2F: mark(0, 0, vm_width, vm_height); break;
      case 0xB000:
        // Restarts the scroll and measures the tallest cell, which 0xB013 uses as its line
        // spacing, so this has to run after the shapes are loaded.
        scrollTallest_ = 0;
        scrollPosition_ = 0;
        if (st) {
          const ShapeTable* t = s.shapes[clampi(st->shapeSlot, 0, kTtShapeSlots - 1)];
          for (int i = 0; t && i < t->count(); ++i) scrollTallest_ = std::max<int>(scrollTallest_, t->cell(i)->height);
        }
        break;
      case 0xB013: {
        if (!st) break;
        const ShapeTable* t = s.shapes[clampi(st->shapeSlot, 0, kTtShapeSlots - 1)];
        int drawn = 0;
        // Cells are stacked downwards from here and rise as scrollPosition_ grows. With height
        // 480, position 100, a gap of 10 and a tallest cell of 40, they land at 380 and 430; the
        // next would be at 480, off the screen.
        int y = vm_height - scrollPosition_;
        for (int i = 0; t && i < t->count() && y < vm_height; ++i) {
          const ShapeCell* c = t->cell(i);
          if (y + c->height > 0) {
            DrawShape(c, a[2], y, 0, c->width, c->height);
            mark(a[2], y, c->width, c->height + 2);
            ++drawn;
          }
          y += a[0] + scrollTallest_;
        }
        scrollPosition_ += a[1];
        if (!drawn) finished_ = true;
        break;
      }
      // A bare copy: nothing is marked or queued for it.
      case 0xB606: blit(bufferOf(a[4]), bufferOf(a[5]), a[0], a[1], a[2], a[3]); break;
      case 0xF01F: {
        const std::string name = withLast(stringAt(args, end), 'x');
        LoadScx(name.c_str(), 0, 0);
        TtShowWholeScreen();
        break;
      }
      case 0xF02F:
        if (st) {
          ShapeTable*& t = s.shapes[clampi(st->shapeSlot, 0, kTtShapeSlots - 1)];
          // The old table goes before its slot is overwritten, or it would leak.
          FreeShapes(t);
          t = LoadShapes(withShp(stringAt(args, end)).c_str());
        }
        break;
      case 0xF05F: {
        uint8_t file[kPaletteFileBytes];
        // A failed load keeps the palette already held.
        if (LoadPalette(file, stringAt(args, end).c_str())) {
          std::memcpy(palette_, file, sizeof palette_);
          palettePending_ = true;
        }
        break;
      }
      default:
        // Shapes: 0xA5m4, 0xA5m5, 0xA5m6.
        if ((op & 0xFF00) == 0xA500 && (op & 0xF0) <= 0x30 && (op & 15) >= 4 && (op & 15) <= 6) {
          const int slot = a[3];
          const ShapeTable* t = slot >= 0 && slot < kTtShapeSlots ? s.shapes[slot] : nullptr;
          const ShapeCell* c = t ? t->cell(a[2]) : nullptr;
          if (!c) break;
          // The middle nibble is the drawing mode and the last the argument count: 0xA526 draws in
          // mode 2 with six arguments, the last two being a size. With fewer arguments the cell's
          // own size is used.
          const int mode = (op >> 4) & 15;
          const bool sized = (op & 15) == 6 && a[4] > 0 && a[5] > 0;
          DrawShape(c, a[0], a[1], mode, sized ? a[4] : c->width, sized ? a[5] : c->height);
          if (sized)
            mark(a[0], a[1], a[4], a[5]);
          else
            mark(a[0], a[1], c->width, c->height + 2);
        } else if (op >= 0xA014 && (op <= 0xA094 || op == 0xA0B5)) {
          // The copy to the screen needs the rectangle to lie wholly on it; otherwise the area is
          // just marked.
          if (a[2] > 2 && a[3] > 2 && a[0] >= 0 && a[1] >= 0 && a[0] + a[2] <= vm_width && a[1] + a[3] <= vm_height)
            blit(vm_buffptr, vm_scrnptr, a[0], a[1], a[2], a[3]);
          mark(a[0], a[1], a[2] + 8, a[3] + 2);
        } else if (op >= 0xA000 && op <= 0xAFFF) {
          mark(a[0], a[1], a[2] + 8, a[3] + 2);  // drawn by nobody here, marked all the same
        }
        break;
    }
  }
}

// ---- sequences ---------------------------------------------------------------------------

TtSequence::TtSequence(TtHelp& help) : help_(help) { Start(0); }

void TtSequence::Start(int scene) {
  currentScene = startScene = (int16_t)scene;
  // With lastRun at -1 the first Step runs the starting scene without waiting for the clock.
  lastRun = nextScene = -1;
  delay = 0;
  due = 0;
  finished = false;
  lineColour = fillColour = 0;
  clipOn = true;
  clipLeft = 0;
  clipTop = 0;
  clipRight = (int16_t)(vm_width - 1);
  clipBottom = (int16_t)(vm_height - 1);
}

// Returns 2 when finished, 1 when a scene ran for the first time and 0 when the current one was
// merely run again. The scene is drawn on every call, also while its delay is running.
int TtSequence::Step() {
  if (finished) return 2;
  const uint32_t now = GetTicks();
  if (currentScene == lastRun && now >= due && nextScene >= 0) currentScene = nextScene;
  TtHelp& h = help_;
  if (!h.script_) return 2;
  // The sequence's colours and clip in the drawing state.
  h.lineColour_ = lineColour;
  h.fillColour_ = fillColour;
  vm_lcolor = vm_fgcolor = lineColour;
  vm_fcolor = fillColour;
  vm_clip = clipOn ? 1 : 0;
  vm_lclip = clipLeft, vm_rclip = clipRight, vm_tclip = clipTop, vm_bclip = clipBottom;
  // These fields of the shared TtHelp are reset so that nothing from another sequence's step is
  // taken for this one's result.
  h.finished_ = false;
  h.delay_ = -1;
  h.next_ = -1;
  h.running_ = currentScene;
  h.changed_.clear();
  h.run(currentScene, 1, originX, originY);
  h.applyPalette();
  lineColour = (int16_t)h.lineColour_;
  fillColour = (int16_t)h.fillColour_;
  clipOn = vm_clip != 0;
  clipLeft = (int16_t)vm_lclip, clipRight = (int16_t)vm_rclip, clipTop = (int16_t)vm_tclip,
  clipBottom = (int16_t)vm_bclip;
  // Comes after the clip has been saved above; earlier, it would wipe out what the scene had set.
  full_clip();

  if (h.finished_) finished = true;
  // A scene that sets no delay inherits the previous one's.
  if (h.delay_ >= 0) delay = (int16_t)h.delay_;
  if (finished) return 2;
  // Leaving before the lines below keeps a repeated run from pushing the due time further away.
  if (currentScene == lastRun) return 0;
  lastRun = currentScene;
  due = now + (uint32_t)std::max<int>(0, delay);
  // Without a jump by 0x1201 the following scene is next, and the last one leads to itself: with 5
  // scenes, index 4 gives min(5, 4) = 4, so the sequence stays there.
  nextScene = (int16_t)(h.next_ >= 0 ? h.next_ : std::min<int>(currentScene + 1, h.SceneCount() - 1));
  return 1;
}
