/*
 * Compares what a test drew or wrote with a stored golden file and explains the first difference.
 * Frames from memory, from the headless window or from a captured PNG end in MatchesGolden, which
 * reads the golden picture and checks its size, then its pixels, then its colours; byte strings go
 * through MatchesGoldenFile. In update mode both write the golden file and succeed without
 * comparing. The second half prepares the screen the tests draw on: OpenTestScreen follows the
 * mode that InEachScreenMode leaves in g_fullScreen and puts back the static colours kept from its
 * first call.
 */
#include "golden.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "headless.h"
#include "vosk/startup/display.h"
#include "vosk/host/host.h"
#include "vm/screen.h"
#include "vm/vm.h"

namespace golden {
namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  std::vector<RGBQUAD> palette;  // 256 entries
};

// Only the exact value 1 switches to writing; RIDGEBACK_UPDATE_GOLDEN=0 or yes still compares.
bool updating() {
  const char* v = std::getenv("RIDGEBACK_UPDATE_GOLDEN");
  return v && std::strcmp(v, "1") == 0;
}

std::string goldenPath(const char* name) { return std::string(RIDGEBACK_GOLDEN_DIR) + "/" + name + ".png"; }

std::string actualPath(const char* name) {
  return std::string(RIDGEBACK_GOLDEN_OUT_DIR) + "/" + name + ".actual.png";
}

// Copies w * h bytes from pixels and the frame's whole palette from palette, so both must be that
// large. An error from making the folder is dropped here: without the folder the write itself
// fails and the caller gets false.
bool writePng(const std::string& path, int w, int h, const uint8_t* pixels, const RGBQUAD* palette) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  platform::headless::Frame f;
  f.width = w;
  f.height = h;
  f.pixels.assign(pixels, pixels + (size_t)w * h);
  std::memcpy(f.palette, palette, sizeof f.palette);
  return platform::headless::writeFramePng(f, path.c_str());
}

// Reads an 8-bit palette PNG as indices and colours; an empty message means
// success.
std::string readPng(const std::string& path, Picture* out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return "cannot be opened";
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports an error by jumping back to this setjmp, which then returns non-zero, so an
  // error raised in the reads below also ends here, with the structures freed and the file closed.
  // The tests run left to right: the jump buffer is touched only when both structures exist.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return "is not a readable PNG";
  }
  png_init_io(png, f);
  png_read_info(png, info);
  png_uint_32 w, h;
  int depth, type;
  png_get_IHDR(png, info, &w, &h, &depth, &type, nullptr, nullptr, nullptr);
  png_colorp pal = nullptr;
  int palN = 0;
  // The size limit comes before the buffers are made: at 4096 x 4096 the pixels take 16 MiB.
  if (type != PNG_COLOR_TYPE_PALETTE || depth != 8 || !png_get_PLTE(png, info, &pal, &palN) || w > 4096 ||
      h > 4096) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return "is not an 8-bit palette PNG";
  }
  out->width = (int)w;
  out->height = (int)h;
  out->pixels.resize((size_t)w * h);
  // A PNG palette may hold fewer than 256 colours; the entries past palN stay black. RGBQUAD
  // stores blue first, hence the order in which the channels are copied.
  out->palette.assign(256, RGBQUAD{0, 0, 0, 0});
  for (int i = 0; i < palN && i < 256; ++i) out->palette[i] = {pal[i].blue, pal[i].green, pal[i].red, 0};
  std::vector<png_bytep> rows(h);
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = out->pixels.data() + (size_t)y * w;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return std::string();
}

}  // namespace

namespace {

bool writeBytes(const std::string& path, const std::string& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first in the test so that the file is closed even after a short write, and its
  // result counts because buffered bytes may be written only then.
  return std::fclose(f) == 0 && ok;
}

}  // namespace

::testing::AssertionResult MatchesGoldenFile(const char* name, const std::string& bytes) {
  std::string gold = std::string(RIDGEBACK_GOLDEN_DIR) + "/" + name;
  std::string actual = std::string(RIDGEBACK_GOLDEN_OUT_DIR) + "/" + name + ".actual";
  if (updating()) {
    if (!writeBytes(gold, bytes)) return ::testing::AssertionFailure() << "could not write golden file " << gold;
    std::fprintf(stderr, "golden file written: %s (check it by eye)\n", gold.c_str());
    return ::testing::AssertionSuccess();
  }
  std::string want;
  if (FILE* f = std::fopen(gold.c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) want.append(buf, n);
    std::fclose(f);
  } else {
    writeBytes(actual, bytes);
    return ::testing::AssertionFailure() << "golden file " << gold << " cannot be opened; the bytes written are "
                                         << actual << " (RIDGEBACK_UPDATE_GOLDEN=1 writes the golden file)";
  }
  if (want == bytes) return ::testing::AssertionSuccess();
  writeBytes(actual, bytes);
  // at ends at the first differing byte, or at the shorter length when one text is the start of
  // the other. Lines are counted from 1 in the new bytes: for a golden "a\nb" and a new "a\nc", at
  // is 2 and the line is 2.
  size_t at = 0;
  while (at < want.size() && at < bytes.size() && want[at] == bytes[at]) ++at;
  size_t line = 1 + (size_t)std::count(bytes.begin(), bytes.begin() + (std::ptrdiff_t)at, '\n');
  return ::testing::AssertionFailure() << "bytes differ from golden " << gold << " from byte " << at << " (line "
                                       << line << "; " << bytes.size() << " bytes instead of " << want.size()
                                       << "); they are " << actual;
}

::testing::AssertionResult MatchesGolden(const char* name, int width, int height, const uint8_t* pixels,
                                         const RGBQUAD* palette) {
  std::string gold = goldenPath(name), actual = actualPath(name);
  if (updating()) {
    if (!writePng(gold, width, height, pixels, palette))
      return ::testing::AssertionFailure() << "could not write golden frame " << gold;
    std::fprintf(stderr, "golden frame written: %s (check it by eye)\n", gold.c_str());
    return ::testing::AssertionSuccess();
  }
  Picture want;
  std::string why = readPng(gold, &want);
  if (!why.empty()) {
    writePng(actual, width, height, pixels, palette);
    return ::testing::AssertionFailure() << "golden frame " << gold << " " << why << "; the frame drawn is "
                                         << actual << " (RIDGEBACK_UPDATE_GOLDEN=1 writes the golden file)";
  }
  std::string diff;
  // Sizes are settled first, since the loop below walks both pictures with one index.
  if (want.width != width || want.height != height) {
    diff = "size " + std::to_string(width) + " x " + std::to_string(height) + " instead of " +
           std::to_string(want.width) + " x " + std::to_string(want.height);
  } else {
    size_t bad = 0, first = 0;
    // bad++ == 0 holds for the first mismatch alone, so first keeps its index. In a picture 4
    // wide, index 5 is reported as (1, 1): 5 % 4 and 5 / 4.
    for (size_t i = 0; i < want.pixels.size(); ++i)
      if (want.pixels[i] != pixels[i] && bad++ == 0) first = i;
    if (bad)
      diff = std::to_string(bad) + " pixels differ, the first at (" + std::to_string(first % width) + ", " +
             std::to_string(first / width) + "): " + std::to_string(pixels[first]) + " instead of " +
             std::to_string(want.pixels[first]);
    // Colours are compared only when the pixels agree, and the loop ends at the first entry that
    // differs; rgbReserved is left out.
    for (int i = 0; i < 256 && diff.empty(); ++i) {
      const RGBQUAD &a = palette[i], &b = want.palette[i];
      if (a.rgbRed != b.rgbRed || a.rgbGreen != b.rgbGreen || a.rgbBlue != b.rgbBlue)
        diff = "palette entry " + std::to_string(i) + " is " + std::to_string(a.rgbRed) + ", " +
               std::to_string(a.rgbGreen) + ", " + std::to_string(a.rgbBlue) + " instead of " +
               std::to_string(b.rgbRed) + ", " + std::to_string(b.rgbGreen) + ", " + std::to_string(b.rgbBlue);
    }
  }
  if (diff.empty()) return ::testing::AssertionSuccess();
  writePng(actual, width, height, pixels, palette);
  return ::testing::AssertionFailure() << "frame differs from golden " << gold << ": " << diff
                                       << "; the frame drawn is " << actual;
}

::testing::AssertionResult PresentedFrameMatches(const char* name) {
  platform::headless::Frame f;
  if (!platform::headless::lastFrame(&f)) return ::testing::AssertionFailure() << "no frame was presented";
  return MatchesGolden(name, f.width, f.height, f.pixels.data(), f.palette);
}

std::string ReadCapturedFrame(const std::string& pngPath, int* width, int* height, std::vector<uint8_t>* pixels,
                              std::vector<RGBQUAD>* palette) {
  Picture shot;
  std::string why = readPng(pngPath, &shot);
  // On failure the four outputs are left as they were.
  if (!why.empty()) return why;
  *width = shot.width;
  *height = shot.height;
  *pixels = std::move(shot.pixels);
  *palette = std::move(shot.palette);
  return why;
}

::testing::AssertionResult CapturedFrameMatches(const char* name, const std::string& pngPath) {
  Picture shot;
  std::string why = readPng(pngPath, &shot);
  if (!why.empty()) return ::testing::AssertionFailure() << "captured frame " << pngPath << " " << why;
  return MatchesGolden(name, shot.width, shot.height, shot.pixels.data(), shot.palette.data());
}

namespace {
bool g_fullScreen = false;

// The static colours (0-9, 246-255) as the program's start-up leaves them.
// The action game's palette takes entries 1-254: an earlier test that set
// one does not hand its colours to the next.
struct StaticColours {
  RGBQUAD frame[256];
  PALETTEENTRY logical[256];
};
StaticColours g_startColours;

bool isStaticEntry(int i) { return i < 10 || i > 245; }

// Puts back the static entries in both palettes, the surface's and the logical one, and realises
// the palette only if one of them had changed.
void restoreStaticColours() {
  bool changed = false;
  for (int i = 0; i < 256; ++i) {
    if (!isStaticEntry(i)) continue;
    RGBQUAD& q = BufferHeader.bmiColors[i];
    PALETTEENTRY& e = LogicalPalette.palPalEntry[i];
    const RGBQUAD& q0 = g_startColours.frame[i];
    const PALETTEENTRY& e0 = g_startColours.logical[i];
    if (q.rgbRed != q0.rgbRed || q.rgbGreen != q0.rgbGreen || q.rgbBlue != q0.rgbBlue || e.peRed != e0.peRed ||
        e.peGreen != e0.peGreen || e.peBlue != e0.peBlue || e.peFlags != e0.peFlags) {
      q = q0;
      e = e0;
      changed = true;
    }
  }
  if (changed) osbMain.RealizePalette();
}
}  // namespace

void OpenTestScreen() {
  static bool open = false;
  if (!open) {
    CreateMainWindow(nullptr, nullptr);
    // The window goes before the platform's own state at exit, as the
    // program's shut-down does it.
    std::atexit([] {
      // Handlers given to atexit run in reverse order, so this one runs before the clean-up of
      // static objects already built when it was registered.
      if (hwndApp) DestroyWindow(hwndApp);
      hwndApp = nullptr;
    });
    // Taken right after start-up, before a test can change an entry; later calls compare with this
    // copy.
    std::memcpy(g_startColours.frame, BufferHeader.bmiColors, sizeof g_startColours.frame);
    std::memcpy(g_startColours.logical, LogicalPalette.palPalEntry, sizeof g_startColours.logical);
    open = true;
  }
  restoreStaticColours();
  sModule = 1;
  // Switches only when the mode differs. iDrawType first gets the value for the mode still active,
  // and the value for the new mode only after the switch.
  if (g_fullScreen != (DDActive() != 0)) {
    // The host's own switch, as before a module starts.
    iDrawType = DDActive() ? 2 : 0;
    ToggleDirectDraw(g_fullScreen ? 1 : 0);
  }
  iDrawType = g_fullScreen ? 2 : 0;
  // Last, because the switch may have made the surface again and pucOsbBuffer must be read after
  // it.
  vm_ResetDrawingState(pucOsbBuffer);
}

void InEachScreenMode(const std::function<void()>& body) {
  for (bool full : {false, true}) {
    SCOPED_TRACE(full ? "full screen" : "window");
    g_fullScreen = full;
    // An ASSERT that fails in body only leaves body, so the loop goes on and the window mode is
    // still restored.
    body();
    EXPECT_EQ(iDrawType, full ? 2 : 0) << "the case did not open its screen";
    EXPECT_EQ(DDActive() != 0, full);
  }
  g_fullScreen = false;
  OpenTestScreen();
}

HWND MakeOtherWindow(int x, int y, int w, int h) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "RidgebackTestWindow";
    registered = RegisterClassA(&wc) != 0;
  }
  // Style 0 lacks WS_VISIBLE, so the window comes up hidden. Nothing here destroys it; that is
  // left to the caller.
  return CreateWindowExA(0, "RidgebackTestWindow", "test", 0, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
}

void UseTestPalette() {
  unsigned char rgb[768] = {};
  for (int i = 10; i < 246; ++i) {
    int hue = (i - 10) % 12, shade = (i - 10) / 12;  // 12 hues, 20 shades
    static const unsigned char base[12][3] = {{255, 0, 0},   {255, 128, 0}, {255, 255, 0}, {128, 255, 0},
                                              {0, 255, 0},   {0, 255, 128}, {0, 255, 255}, {0, 128, 255},
                                              {0, 0, 255},   {128, 0, 255}, {255, 0, 255}, {255, 0, 128}};
    // Shades run from 0 to 19, so the factor goes from 20/20 to 1/20 and no entry turns black.
    // Entry 23 has hue 1 and shade 1: 255 * 19 / 20 = 242, 128 * 19 / 20 = 121, and 0.
    for (int k = 0; k < 3; ++k) rgb[3 * i + k] = (unsigned char)(base[hue][k] * (20 - shade) / 20);
  }
  // Overwrites eight of the hue entries with greys from 80 to 255 (80 + 7 * 25).
  for (int i = 208; i <= 215; ++i) rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = (unsigned char)(80 + (i - 208) * 25);
  int16_t keep = sModule;
  sModule = 1;
  // Runs with sModule 1 whatever module the test has set; the test's value comes back after.
  vm_palselect(rgb, 0, 1);
  sModule = keep;
}

}  // namespace golden
