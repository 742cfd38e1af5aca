// Golden frames of the compiled sample screen in each state of its gadgets.
#include <gtest/gtest.h>

#include "golden/golden.h"
#include "harness.h"
#include "vosk/host/host.h"
#include "vm/screen.h"

using harness::RequesterHarness;

namespace {

// Compares the sample screen with stored pictures, one gadget state per test. The fixture fills
// the lists with fixed rows, so a picture differs from the normal one only by what its test does
// to the gadgets.
class SampleFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    h = std::make_unique<RequesterHarness>();
    ASSERT_TRUE(h->load(2990));
    std::vector<std::string> rows;
    for (int i = 1; i <= 20; ++i) rows.push_back("Row " + std::to_string(i));
    h->fillList(40, rows);
    h->fillList(52, {"Low", "Medium", "High", "Highest"});
    // Hidden before the first draw, so the starting picture is made without this list.
    h->gadget(52)->Hide();
    h->drawAll();
  }
  // A fresh harness on a screen of the current mode.
  void reopen() {
    // Destroys the old harness before SetUp builds the next; assigning over it would have both
    // alive for a moment.
    h.reset();
    SetUp();
  }
  ::testing::AssertionResult matches(const char* name) {
    std::string file = std::string("../requester_harness/golden/") + name;
    ::testing::AssertionResult drawn = golden::MatchesGolden(file.c_str(), 640, 480, h->pixels(), h->palette());
    // A mismatch in the drawn pixels is reported first, and the window is then not compared.
    if (!drawn) return drawn;
    // What the window shows is the same picture.
    update(nullptr);
    return golden::PresentedFrameMatches(file.c_str());
  }
  std::unique_ptr<RequesterHarness> h;
};

TEST_F(SampleFrames, Normal) {
  golden::InEachScreenMode([&] {
    // Reopened inside the callback because the fixture's own harness was built before this mode
    // was set.
    reopen();
    EXPECT_TRUE(matches("sample_normal"));
  });
}

TEST_F(SampleFrames, ButtonLitUnderTheMouse) {
  golden::InEachScreenMode([&] {
    reopen();
    POINT c = h->gadget(2)->getWindowCenter();
    h->mouseMove(c.x, c.y);
    EXPECT_TRUE(matches("sample_button_lit"));
  });
}

TEST_F(SampleFrames, ButtonPressed) {
  golden::InEachScreenMode([&] {
    reopen();
    POINT c = h->gadget(2)->getWindowCenter();
    h->mouseMove(c.x, c.y);
    // No release follows, so the picture is taken with the button still held.
    h->mouseDown(c.x, c.y);
    EXPECT_TRUE(matches("sample_button_pressed"));
  });
}

TEST_F(SampleFrames, ControlsSet) {
  golden::InEachScreenMode([&] {
    reopen();
    h->press(21);
    h->press(25);
    h->moveSlider(30, 6);
    h->pickRow(40, 3);
    h->press(10);
    h->type("kickoff");
    // Leaves the pointer 10 pixels from the right and bottom edges of the 640 by 480 frame, since
    // a button under it would be drawn lit.
    h->mouseMove(630, 470);
    EXPECT_TRUE(matches("sample_controls_set"));
  });
}

TEST_F(SampleFrames, DisabledButton) {
  golden::InEachScreenMode([&] {
    reopen();
    h->gadget(3)->Enable(0, 0);
    // SetUp already drew the gadget enabled, so the pixels need a new draw.
    h->drawAll();
    EXPECT_TRUE(matches("sample_button_disabled"));
  });
}

TEST_F(SampleFrames, ComboOpen) {
  golden::InEachScreenMode([&] {
    reopen();
    h->press(51);
    EXPECT_TRUE(matches("sample_combo_open"));
  });
}

TEST_F(SampleFrames, PopupOnTop) {
  golden::InEachScreenMode([&] {
    reopen();
    h->load(2991, 3);
    EXPECT_TRUE(matches("sample_popup"));
  });
}

}  // namespace
