// Small VOZ archives made by the tests, in a folder of their own that the
// archive classes find as the run folder.
#pragma once

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vosk/host/host.h"

namespace uitest {

// One cell as bytes() will write it. An untouched pal is black throughout, and black counts as
// used in CBOABitmap::CalcPaletteParams, so ownPalette alone gives a range of slots 10 to 255.
// Nothing ties px to w * h; a test that changes one keeps the other in step itself.
struct TestCell {
  std::string name;
  int x = 0, y = 0, xoff = 0, yoff = 0, w = 0, h = 0;
  int palFrom = 0, palTo = 0;
  bool ownPalette = false;
  std::array<std::array<unsigned char, 3>, 256> pal{};
  std::vector<unsigned char> px;
};

inline void writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  if (!bytes.empty()) std::fwrite(bytes.data(), bytes.size(), 1, f);
  std::fclose(f);
}

class ArchiveBuilder {
 public:
  ArchiveBuilder() {
    // 250, 0, 250 passes the test for a free slot in CalcPaletteParams, so only slots given
    // another colour by globalColour() count as used.
    for (auto& e : global_) e = {250, 0, 250};
  }
  // The reference points into cells_, and the next call of cell() may leave it dangling; finish
  // one cell before adding another.
  TestCell& cell(const std::string& name, int w, int h, unsigned char fill) {
    cells_.push_back(TestCell{});
    TestCell& c = cells_.back();
    c.name = name;
    c.w = w;
    c.h = h;
    c.px.assign((size_t)w * h, fill);
    return c;
  }
  void globalColour(int i, unsigned char r, unsigned char g, unsigned char b) { global_[(size_t)i] = {r, g, b}; }

  std::vector<unsigned char> bytes() const {
    std::vector<unsigned char> o(12, 'Z');
    put32(o, (uint32_t)cells_.size());
    for (auto& e : global_) o.insert(o.end(), e.begin(), e.end());
    size_t dir = o.size();
    o.resize(dir + 12 * cells_.size());
    // Only an archive without cells is lengthened here, from 784 bytes to 796; one cell already
    // makes 784 + 12.
    if (o.size() < 796) o.resize(796);
    for (size_t i = 0; i < cells_.size(); ++i) {
      const TestCell& c = cells_[i];
      // The cell starts at the present end of the file, so its offset is taken before its header
      // is appended.
      uint32_t off = (uint32_t)o.size();
      char name[8];
      std::memset(name, ' ', 8);
      std::memcpy(name, c.name.data(), c.name.size() < 8 ? c.name.size() : 8);
      std::memcpy(&o[dir + 12 * i], name, 8);
      for (int b = 0; b < 4; ++b) o[dir + 12 * i + 8 + b] = (unsigned char)(off >> (8 * b));
      put32(o, (uint32_t)c.x);
      put32(o, (uint32_t)c.y);
      put32(o, 0);
      o.push_back((unsigned char)c.palFrom);
      o.push_back((unsigned char)c.palTo);
      o.push_back(0);
      o.push_back(0);
      put32(o, (uint32_t)c.xoff);
      put32(o, (uint32_t)c.yoff);
      put32(o, (uint32_t)c.w);
      put32(o, (uint32_t)c.h);
      put32(o, c.ownPalette ? 1 : 0);
      if (c.ownPalette)
        for (auto& e : c.pal) o.insert(o.end(), e.begin(), e.end());
      o.insert(o.end(), c.px.begin(), c.px.end());
    }
    return o;
  }
  void write(const std::string& dir, const std::string& name) const { writeFile(dir + "/VOZ/" + name + ".VOZ", bytes()); }

 private:
  static void put32(std::vector<unsigned char>& o, uint32_t v) {
    for (int i = 0; i < 4; ++i) o.push_back((unsigned char)(v >> (8 * i)));
  }
  std::vector<TestCell> cells_;
  std::array<std::array<unsigned char, 3>, 256> global_{};
};

// A fresh folder with a VOZ folder in it, made the run folder.
// Each test has its own, since the tests run side by side.
inline std::string useArchiveFolder(const std::string& name) {
  const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string dir = std::string(RIDGEBACK_TEST_BIN_DIR) + "/" + name + "_" + (t ? t->name() : "any");
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir + "/VOZ");
  // CBOAFile::open joins szRunDir and the file path with nothing between, hence the slash at the
  // end; the returned name has none, as write() adds its own.
  std::snprintf(szRunDir, sizeof szRunDir, "%s/", dir.c_str());
  return dir;
}

}  // namespace uitest
