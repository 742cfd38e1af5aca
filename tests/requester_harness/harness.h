// A requester on a headless screen for tests: loads requesters by number
// from the built requester files, drives them with the events a window
// procedure would make (press a gadget, type into a field, move a slider,
// pick a list row) and shows the gadget numbers the handler received and
// the frame drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win.h"
#include "ui/gadgets.h"
#include "ui/reqfile.h"
#include "ui/requester.h"

namespace harness {

class RequesterHarness {
 public:
  RequesterHarness();
  ~RequesterHarness();
  RequesterHarness(const RequesterHarness&) = delete;
  RequesterHarness& operator=(const RequesterHarness&) = delete;

  // Loads a requester as the screen framework does: mode 2 replaces the
  // screen, mode 3 raises a popup (or moves one already there to the top),
  // modes 0 and 1 take one from the chain or, below 200, read it from the
  // first requester file. The requester gets the recording handler and is
  // drawn. Null when it is in neither place.
  CRequester* load(int number, int mode = 2);
  CRequester* head() const { return GetHeadRequester(); }
  CGadget* gadget(int number) const;
  template <class T>
  T* as(int number) const {
    return static_cast<T*>(gadget(number));
  }

  // Mouse, in screen coordinates.
  void mouseDown(int x, int y, int button = 1);
  void mouseUp(int x, int y, int button = 1);
  void mouseMove(int x, int y, bool leftHeld = false);
  void doubleClick(int x, int y);
  void click(int x, int y) {
    mouseDown(x, y);
    mouseUp(x, y);
  }
  // Presses and releases a gadget at its centre.
  void press(int number);
  // Keys.
  void keyDown(unsigned vk);
  void keyChar(char c);
  void key(unsigned vk) { keyDown(vk); }
  void type(const std::string& text);
  // Drags the slider's knob to the place of the position.
  void moveSlider(int slider, int position);
  // Clicks the row of a list (counted from its first visible row).
  void pickRow(int list, int visibleRow);

  // The numbers the handlers received, in order (cleared by take()).
  const std::vector<int>& received() const { return received_; }
  std::vector<int> take();
  // The frame on screen now: every requester drawn in full.
  void drawAll();
  const unsigned char* pixels() const;
  const RGBQUAD* palette() const;
  int pixel(int x, int y) const;

  // A list's rows, kept for the list to show.
  void fillList(int list, const std::vector<std::string>& rows);

  static void record(int16_t number);

 private:
  std::vector<int>& received_;
  CReqFile files_[2];
  std::vector<std::vector<std::string>*> rows_;
};

// The built requester files and data folder.
std::string reqFile(int which);

}  // namespace harness
