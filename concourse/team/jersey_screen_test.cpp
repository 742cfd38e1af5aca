// The jersey selection from the team data editor's hub: parts and jerseys,
// the colour sliders and their limits, the number colours, the shaded
// uniform picture, and a team that may only look.
#include "jersey_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "frontframe/frame_input.h"
#include "vosk/host/host.h"
#include "team_data_editor_testutil.h"
#include "ui/gadgets.h"

using namespace teamdatatest;

namespace {

// Drives the jersey screen as a user would, by gadget presses, and checks the result in four
// places: the screen's own state, its gadgets, the drawn pixels and palette, and the team copy the
// editor works on. The fixture gives the team known colours before a test opens the editor's hub
// and, from there, the screen. Edits live in the state returned by CurrentJerseyState() until OK
// writes them to the copy, so tests compare js()->colours during editing and colourOf() after
// closing. Pictures are optional: a test that wants the uniform drawn calls copyPictures() before
// the screen opens.
class JerseySelection : public TeamDataEditing {
 protected:
  void SetUp() override {
    TeamDataEditing::SetUp();
    for (int c = 0; c < 11; ++c) {
      // Every colour differs from the others in each component and stays within 0-63, so a
      // mixed-up index shows at once. Colour 3 is (15, 45, 9) and colour 4 is (20, 40, 12), the
      // values the later expectations start from.
      const uint8_t colour[3] = {(uint8_t)(5 * c), (uint8_t)(60 - 5 * c), (uint8_t)(3 * c)};
      team->SetColor(c, colour);
    }
    // The two jerseys get different number colours, so a test can tell whose radio is lit after a
    // switch.
    team->SetNumberColor0(3);
    team->SetNumberColor1(5);
    CurrentLeague->Save();
  }
  // The picture files, as the build puts them in the run folder.
  void copyPictures() {
    std::filesystem::create_directories(file("bmx"));
    for (const char* name : {"JsySel.bmx", "zizevor.bmx"})
      std::filesystem::copy_file(std::string(RIDGEBACK_RUN_DIR) + "/bmx/" + name, file("bmx/" + std::string(name)),
                                 std::filesystem::copy_options::overwrite_existing);
  }
  void openJerseys() {
    openEditor();
    press(kTeamDataHub, kHubJerseys);
    ASSERT_TRUE(shown(kJerseyScreenNumber));
  }
  JerseyState* js() { return CurrentJerseyState(); }
  // The cast is unchecked: the screen must be open and the number must be that of a slider.
  int sliderPos(int gadget) { return static_cast<CSliderGadget*>(gadgetOf(kJerseyScreenNumber, gadget))->getPos(); }
  std::vector<int> sliders() {
    return {sliderPos(kJerseyRedSlider), sliderPos(kJerseyGreenSlider), sliderPos(kJerseyBlueSlider)};
  }
  // Reads the editor's copy of the team, not the screen's state, so a change made on the sliders
  // appears here only after OK.
  std::vector<int> colourOf(int c) {
    uint8_t v[3];
    copy()->GetColor(c, v);
    return {v[0], v[1], v[2]};
  }
  std::string valueText(int gadget) {
    char text[32] = "";
    numGadToString(gadgetOf(kJerseyScreenNumber, gadget), text);
    return text;
  }
  // Tells whether a radio is lit, which is separate from whether it is disabled.
  bool on(int gadget) { return gadgetOf(kJerseyScreenNumber, gadget)->testFlags(kGadToggledOn) != 0; }
  // Palette entries of the picture drawn in the region of the uniform.
  std::set<int> pictureColours(int x, int y, int w, int h) {
    std::set<int> out;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) {
        // The frame buffer is 640 pixels wide, one palette index per byte. The 40 entries 195-234
        // hold the uniform's ramps; other indices belong to the background and are left out.
        const int c = pucOsbBuffer[j * 640 + i];
        if (c >= 195 && c <= 234) out.insert(c);
      }
    return out;
  }
};

}  // namespace

TEST_F(JerseySelection, ItOpensOnTheSharedColourWithTheJerseysGhosted) {
  copyPictures();
  openJerseys();
  ASSERT_NE(js(), nullptr);
  EXPECT_TRUE(js()->cellsLoaded);
  EXPECT_EQ(js()->part, 0);
  EXPECT_EQ(js()->jersey, 0);
  EXPECT_TRUE(on(28));
  // The copy still holds the colours the screen started from, so it can serve as the expected
  // value before any edit.
  EXPECT_EQ(sliders(), colourOf(0));
  EXPECT_EQ(valueText(kJerseyRedValue), std::to_string(colourOf(0)[0]));
  // Colour 0 belongs to both jerseys: their radios are off and disabled.
  for (int n : {kJersey0Radio, kJersey1Radio}) {
    EXPECT_TRUE(disabled(kJerseyScreenNumber, n)) << n;
    EXPECT_FALSE(on(n)) << n;
  }
  for (int n : {kJersey0Label, kJersey1Label}) EXPECT_EQ(gadgetOf(kJerseyScreenNumber, n)->getUnselColor(), 9) << n;
  // The number colour of jersey 0 (3: radio 76); value 1 cannot be picked.
  EXPECT_TRUE(on(76));
  EXPECT_FALSE(on(73));
  EXPECT_TRUE(gadgetOf(kJerseyScreenNumber, kJerseyNumberHidden)->isHidden());
  EXPECT_TRUE(gadgetOf(kJerseyScreenNumber, kJerseyNumberHiddenLabel)->isHidden());
  // The uniform is drawn in the ramps, its number on the chest.
  std::set<int> drawn = pictureColours(25, 160, 160, 300);
  // First entries of the six ramps. Their distances give the lengths 8, 8, 8, 4 and 4, and the
  // last runs from 227 to 234, again 8. The first entry is the unshaded colour, so finding it
  // proves that the part was drawn.
  for (int first : {195, 203, 211, 219, 223, 227}) EXPECT_TRUE(drawn.count(first)) << first;
  EXPECT_FALSE(pictureColours(91, 214, 24, 16).empty());
  EXPECT_TRUE(golden::PresentedFrameMatches("jersey_screen_home"));
}

// The rows run in order on one open screen, and each starts from the part and jersey the row
// before left. Part 0 uses colour 0 for both jerseys; the other parts have a colour per jersey, as
// with the pants, colour 3 on jersey 0 and 4 on jersey 1.
TEST_F(JerseySelection, ThePartAndTheJerseyPickTheColourOnTheSliders) {
  copyPictures();
  openJerseys();
  struct Case {
    int gadget;
    int part, jersey, colour;
    bool radiosEnabled;
  } cases[] = {
      {33, 2, 0, 3, true},   // pants of jersey 0
      {20, 2, 1, 4, true},   // the other jersey: colour 4
      {71, 3, 1, 8, true},   // socks
      {65, 4, 1, 6, true},   // trim
      {72, 5, 1, 10, true},  // shoes
      {28, 0, 1, 0, false},  // helmet: shared, radios ghosted again
      {18, 0, 1, 0, false},  // a ghosted radio does nothing
      {31, 1, 1, 2, true},
      {18, 1, 0, 1, true},
  };
  for (const Case& c : cases) {
    press(kJerseyScreenNumber, c.gadget);
    EXPECT_EQ(js()->part, c.part) << c.gadget;
    // The jersey must survive a visit to the helmet: after gadget 28 it is still 1, so gadget 31
    // then leads to colour 2 and not to colour 1.
    EXPECT_EQ(js()->jersey, c.jersey) << c.gadget;
    EXPECT_EQ(js()->colour, c.colour) << c.gadget;
    EXPECT_EQ(sliders(), colourOf(c.colour)) << c.gadget;
    EXPECT_EQ(disabled(kJerseyScreenNumber, kJersey1Radio), !c.radiosEnabled) << c.gadget;
  }
  // The last row left jersey 0 selected, so this switch also has to move the lit number radio from
  // 76 (value 3) to 74 (value 5).
  press(kJerseyScreenNumber, 20);
  EXPECT_TRUE(on(74)) << "jersey 1's number colour 5";
  EXPECT_TRUE(golden::PresentedFrameMatches("jersey_screen_road"));
}

TEST_F(JerseySelection, TheButtonsStepOnceAClickAndStopAtTheEnds) {
  openJerseys();
  // Red starts at the top of its range and green at the bottom, so the first two presses must
  // leave them alone; blue has room both ways.
  const uint8_t edge[3] = {63, 0, 30};
  copy()->SetColor(0, edge);
  // The hub is already open, so it is opened again on the changed copy before the jersey screen is
  // entered.
  TeamDataHub(copy());
  press(kTeamDataHub, kHubJerseys);
  struct Case {
    int gadget;
    std::vector<int> after;
  } cases[] = {
      {kJerseyRedUp, {63, 0, 30}},     {kJerseyGreenDown, {63, 0, 30}}, {kJerseyRedDown, {62, 0, 30}},
      {kJerseyGreenUp, {62, 1, 30}},   {kJerseyBlueUp, {62, 1, 31}},    {kJerseyBlueDown, {62, 1, 30}},
      {kJerseyBlueDown, {62, 1, 29}},
  };
  // The rows add up: red goes 63, 63, 62 while green and blue keep what earlier presses gave them.
  // Sliders and stored colour are compared after every press because they must not drift apart.
  for (const Case& c : cases) {
    press(kJerseyScreenNumber, c.gadget);
    EXPECT_EQ(sliders(), c.after) << c.gadget;
    EXPECT_EQ(std::vector<int>(js()->colours[0], js()->colours[0] + 3), c.after) << c.gadget;
  }
  // The knob dragged: the slider's own position is taken.
  static_cast<CSliderGadget*>(gadgetOf(kJerseyScreenNumber, kJerseyGreenSlider))->setPos(40);
  // Moving the knob with setPos() does not run the handler, so the press on the slider's own
  // gadget is what makes the screen take over the 40.
  press(kJerseyScreenNumber, kJerseyGreenSlider);
  EXPECT_EQ(js()->colours[0][1], 40);
  EXPECT_EQ(valueText(kJerseyGreenValue), "40");
  // A toolkit arrow has moved its slider before the handler runs: still one step.
  static_cast<CSliderGadget*>(gadgetOf(kJerseyScreenNumber, kJerseyGreenSlider))->setPos(41);
  // The stored position is 40 and the knob already stands at 41. A step counted from the knob
  // would give 42; the expected 41 is one step from the stored value.
  press(kJerseyScreenNumber, kJerseyGreenUp);
  EXPECT_EQ(js()->colours[0][1], 41);
  EXPECT_EQ(sliderPos(kJerseyGreenSlider), 41);
}

// A component is multiplied by 4, then scaled evenly down to zero at the last shade, with
// fractions dropped. For 63 and 8 shades: 252, then 252 * 6 / 7 = 216. For 40 and 4 shades: 160,
// then 160 * 2 / 3 = 106.
TEST_F(JerseySelection, RampsAreEightBitShadesDownToBlack) {
  struct Case {
    std::vector<uint8_t> colour;
    int n;
    std::vector<uint8_t> first, second, last;
  } cases[] = {
      {{63, 32, 0}, 8, {252, 128, 0}, {216, 109, 0}, {0, 0, 0}},
      {{10, 20, 40}, 4, {40, 80, 160}, {26, 53, 106}, {0, 0, 0}},
      {{0, 0, 0}, 8, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Room for the longest ramp of the table, 8 shades of 3 bytes; the 4-shade row fills half of
    // it.
    uint8_t out[3 * 8];
    JerseyShadeRamp(c.colour.data(), c.n, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 3), c.first);
    EXPECT_EQ(std::vector<uint8_t>(out + 3, out + 6), c.second);
    EXPECT_EQ(std::vector<uint8_t>(out + 3 * (c.n - 1), out + 3 * c.n), c.last);
  }
  // On the screen: the helmet's entries after a step, at full brightness.
  openJerseys();
  const uint8_t colour[3] = {50, 25, 10};
  copy()->SetColor(0, colour);
  TeamDataHub(copy());
  press(kTeamDataHub, kHubJerseys);
  // The step makes red 51, so the first entry must be 51 * 4 = 204, with green 25 * 4 = 100 and
  // blue 10 * 4 = 40. Entry 202 is the eighth and last of this ramp, hence black.
  press(kJerseyScreenNumber, kJerseyRedUp);
  const unsigned char* work = TheWorkPalette.Block();
  ASSERT_NE(work, nullptr);
  EXPECT_EQ(work[3 * 195], 204);
  EXPECT_EQ(work[3 * 195 + 1], 100);
  EXPECT_EQ(work[3 * 195 + 2], 40);
  EXPECT_EQ(work[3 * 202], 0);
  EXPECT_EQ(LogicalPalette.palPalEntry[195].peRed, 204);
  EXPECT_EQ(CRequester::getPalette()[195].r, 204) << "the ramps stay for the screen's redraws";
  // Cancel drops the colours but not the palette: the ramp entries must still be in place once the
  // hub is back.
  press(kJerseyScreenNumber, kJerseyCancel);
  ASSERT_TRUE(shown(kTeamDataHub));
  EXPECT_EQ(CRequester::getPalette()[195].r, 204) << "and after the screen has closed";
  EXPECT_EQ(LogicalPalette.palPalEntry[195].peRed, 204);
}

TEST_F(JerseySelection, NumberColoursAndOkStoreEverythingCancelNothing) {
  copyPictures();
  openJerseys();
  press(kJerseyScreenNumber, 33);
  // Raises red of colour 3 from 15 to 16 in the screen's state; the cancel below must leave the
  // copy at 15.
  press(kJerseyScreenNumber, kJerseyRedUp);
  press(kJerseyScreenNumber, 77);  // value 2 on jersey 0
  EXPECT_EQ(js()->numberColours[0], 2u);
  EXPECT_TRUE(on(77));
  EXPECT_FALSE(on(76));
  press(kJerseyScreenNumber, kJerseyCancel);
  ASSERT_TRUE(shown(kTeamDataHub));
  // Closing frees the state, so js() must not be used again until the screen has been reopened.
  EXPECT_EQ(CurrentJerseyState(), nullptr);
  EXPECT_EQ(colourOf(3)[0], 15) << "cancel drops the change";
  EXPECT_EQ(copy()->GetNumberColor0(), 3u);

  press(kTeamDataHub, kHubJerseys);
  press(kJerseyScreenNumber, 33);
  press(kJerseyScreenNumber, kJerseyRedUp);
  // Switching jersey in mid-edit must keep the red step made on colour 3. From here the blue press
  // works on colour 4, taking 12 to 11, and radio 73 sets number value 0 for jersey 1 alone.
  press(kJerseyScreenNumber, 20);
  press(kJerseyScreenNumber, kJerseyBlueDown);
  press(kJerseyScreenNumber, 73);
  press(kJerseyScreenNumber, kJerseyOk);
  ASSERT_TRUE(shown(kTeamDataHub));
  EXPECT_EQ(colourOf(3), (std::vector<int>{16, 45, 9}));
  EXPECT_EQ(colourOf(4), (std::vector<int>{20, 40, 11}));
  // Jersey 0 keeps its 3, since the radio was pressed while jersey 1 was shown.
  EXPECT_EQ(copy()->GetNumberColor0(), 3u);
  EXPECT_EQ(copy()->GetNumberColor1(), 0u);
  // Kept when the editor is left with save.
  press(kTeamDataHub, kHubLeave);
  ASSERT_TRUE(shown(150));
  // Button 2 of screen 150 saves, after which the values are read from the league's own team 4
  // instead of the editor's copy.
  press(150, 2);
  uint8_t stored[3];
  CurrentLeague->GetTeam(4)->GetColor(4, stored);
  EXPECT_EQ(stored[2], 11);
  EXPECT_EQ(CurrentLeague->GetTeam(4)->GetNumberColor1(), 0u);
}

TEST_F(JerseySelection, ATeamThatMayOnlyLookSeesBothJerseysButChangesNothing) {
  openJerseys();
  struct Case {
    int passValid, lock;
  } cases[] = {{0, 0}, {1, 1}};
  // Either cause is enough by itself: first a refused password with no lock, then an accepted
  // password with the lock set.
  for (const Case& c : cases) {
    copy()->SetPassValid((int8_t)c.passValid);
    JerseyScreen(copy(), c.lock);
    ASSERT_TRUE(js()->readOnly);
    // Gadgets 47 to 55 are numbered without a gap and take in the sliders and both buttons of each
    // component.
    for (int n = kJerseyRedDown; n <= kJerseyBlueUp; ++n) EXPECT_TRUE(disabled(kJerseyScreenNumber, n)) << n;
    for (int n = 73; n <= 77; ++n) EXPECT_TRUE(disabled(kJerseyScreenNumber, n)) << n;
    press(kJerseyScreenNumber, 31);
    press(kJerseyScreenNumber, 20);
    // Part 1 of jersey 1 is colour 2, whose red was set to 5 * 2 = 10; the presses that follow
    // must leave that 10 and the number colour 5 untouched.
    EXPECT_EQ(js()->colour, 2) << "looking round works";
    press(kJerseyScreenNumber, kJerseyRedUp);
    press(kJerseyScreenNumber, 75);
    EXPECT_EQ(js()->colours[2][0], 10);
    EXPECT_EQ(js()->numberColours[1], 5u);
    // OK must not write anything either, so the copy is checked again after the screen has closed.
    press(kJerseyScreenNumber, kJerseyOk);
    EXPECT_EQ(colourOf(2)[0], 10);
    EXPECT_EQ(copy()->GetNumberColor1(), 5u);
  }
}

TEST_F(JerseySelection, WithoutThePictureFilesColoursStillChange) {
  std::filesystem::create_directories(file("bmx"));
  // The length is given because the bytes contain zeros; built from a plain C string the content
  // would end after the first byte.
  ridgeback::test::writeFile(file("bmx/zizevor.bmx"), std::string("\x10\0\0\0\x05\0\x05\0", 8));
  openEditor();
  struct Case {
    bool selection;
  } cases[] = {{false}, {true}};
  // In the first round JsySel.bmx does not exist; in the second it exists but is cut to 100 bytes.
  // Both must end with cellsLoaded false and no uniform pixels, while the sliders work as usual.
  for (const Case& c : cases) {
    if (c.selection) {
      // A table cut short is as good as none.
      copyPictures();
      std::filesystem::resize_file(file("bmx/JsySel.bmx"), 100);
    }
    const uint8_t black[3] = {0, 0, 0};
    // Black puts red at the lower limit, so the Down press must leave 0, and the later Up press
    // from a fresh opening must give exactly 1.
    copy()->SetColor(0, black);
    JerseyScreen(copy(), 0);
    ASSERT_TRUE(shown(kJerseyScreenNumber));
    EXPECT_FALSE(js()->cellsLoaded);
    EXPECT_TRUE(pictureColours(25, 160, 160, 300).empty());
    press(kJerseyScreenNumber, kJerseyRedDown);
    press(kJerseyScreenNumber, kJerseyOk);
    EXPECT_EQ(colourOf(0)[0], 0) << "0 stays 0";
    press(kTeamDataHub, kHubJerseys);
    press(kJerseyScreenNumber, kJerseyRedUp);
    press(kJerseyScreenNumber, kJerseyOk);
    EXPECT_EQ(colourOf(0)[0], 1);
  }
}

TEST_F(JerseySelection, ARenameBeforeTheJerseysStillMarksTheLeagueEdited) {
  // The flag has to be set at the start, or the final check for 0 would prove nothing.
  ASSERT_NE(CurrentLeague->GetBuiltInTeams(), 0);
  openEditor();
  type(kTeamDataHub, kHubNickname, "Comets");
  press(kTeamDataHub, kHubJerseys);
  // Leaving the jerseys by Cancel must not cancel the rename made in the hub before; saving
  // afterwards stores the nickname and clears the built-in teams flag.
  press(kJerseyScreenNumber, kJerseyCancel);
  press(kTeamDataHub, kHubLeave);
  ASSERT_TRUE(shown(150));
  press(150, 2);
  EXPECT_STREQ(CurrentTeam->GetNickname(), "Comets");
  EXPECT_EQ(CurrentLeague->GetBuiltInTeams(), 0);
}
