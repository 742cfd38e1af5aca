// Outside programs the tests read the system's output with (the PDF tools,
// a browser, another clip player), run without a shell, and the PNG
// pictures they leave read back. A test skips when its reader is missing,
// and fails then under RIDGEBACK_REQUIRE_READERS=1 (as CI runs).
#pragma once

#include <png.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "program.h"

namespace ridgeback::test {

// The program's path on PATH, "" when it is not there.
inline std::string FindTool(const char* name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t pos = 0;
  while (pos <= dirs.size()) {
    size_t end = dirs.find(':', pos);
    if (end == std::string::npos) end = dirs.size();
    const std::string candidate = dirs.substr(pos, end - pos) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    pos = end + 1;
  }
  return "";
}

inline bool ReadersRequired() {
  const char* v = std::getenv("RIDGEBACK_REQUIRE_READERS");
  return v && std::string(v) == "1";
}

inline std::string RunTool(const std::vector<std::string>& argv) {
  std::string out;
  EXPECT_EQ(platform::RunForOutput(argv, &out), 0) << argv[0];
  return out;
}

struct Rgb {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // r, g, b
  uint32_t At(int x, int y) const {
    const uint8_t* p = &pixels[((size_t)y * width + x) * 3];
    return (uint32_t)p[0] << 16 | p[1] << 8 | p[2];
  }
};

inline bool ReadPng(const std::string& path, Rgb* out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  out->width = (int)image.width;
  out->height = (int)image.height;
  out->pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out->pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  return true;
}

// The headless browser's picture of a page (1024 x 768), with a profile
// folder of its own.
inline void BrowserScreenshot(const std::string& chromium, const std::string& page, const std::string& png,
                              const std::string& profile) {
  std::vector<std::string> argv = {chromium,
                                   "--headless",
                                   "--disable-gpu",
                                   "--no-first-run",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--user-data-dir=" + profile,
                                   "--force-color-profile=srgb",
                                   "--hide-scrollbars",
                                   "--window-size=1024,768",
                                   "--screenshot=" + png,
                                   "file://" + page};
  if (::geteuid() == 0) argv.insert(argv.begin() + 1, "--no-sandbox");
  RunTool(argv);
}

}  // namespace ridgeback::test

// var becomes the reader's path; the test skips (or fails under CI) without it.
#define NEED_TOOL(var, name)                                                       \
  const std::string var = ::ridgeback::test::FindTool(name);                       \
  if (var.empty()) {                                                               \
    if (::ridgeback::test::ReadersRequired()) FAIL() << "the outside reader " << name << " is missing"; \
    GTEST_SKIP() << "needs " << name << " (scripts/deps --tests installs it)";     \
  }
