// The contact sheet: the art laid out on one picture for a reviewer, each
// cell in its own palette, on the screens' dark background, with labels.
#pragma once

#include <string>
#include <vector>

#include "voz_writer.h"

namespace art {

class Sheet {
 public:
  Sheet(int width, const std::string& labelFont);
  // Starts a new section with a heading.
  void heading(const std::string& text);
  // Places a cell picture (its pixels in its palette, 0 transparent), with
  // a label under it; pictures flow left to right and wrap. scale 2 halves.
  void add(const voz::Cell& cell, const std::string& label = "", int shrink = 1);
  void newRow();
  bool write(const std::string& path) const;

 private:
  void text(int x, int y, int h, const std::string& s, uint8_t r, uint8_t g, uint8_t b);
  void grow(int height);

  int w_, x_ = 0, y_ = 0, rowH_ = 0;
  std::string font_;
  std::vector<uint8_t> rgb_;  // w_ x height x 3
  int h_ = 0;
};

}  // namespace art
