// The web-page styles as the program runs them: the real vosk with a
// headless script from the main menu through the options to the style
// screen, a colour chosen and saved, then a plain page previewed; the
// saved file read at its own offsets and the page as a browser shows it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/outside_reader.h"
#include "tests/run_vosk.h"

namespace {

using ridgeback::test::RunFolder;
using ridgeback::test::runVosk;
using ridgeback::test::Script;
using ridgeback::test::VoskOptions;
using ridgeback::test::VoskResult;

constexpr int kTitle = 428, kMenu = 504, kQuit = 800, kOptions = 646, kGeneral = 647;
constexpr int kStyles = 657, kPage = 658, kHeadings = 659, kTableHeadings = 660, kTable = 661, kEditor = 662,
              kChooser = 663;
// The editor's arrows: red left and right, green, blue.
constexpr int kRedUp = 5, kGreenUp = 9, kBlueDown = 12;
constexpr int kRedSteps = 8, kGreenSteps = 12, kBlueSteps = 5;
// The page colour's defaults, and the colour the arrows make of it.
constexpr uint8_t kChosen[3] = {127 + kRedSteps, 23 + kGreenSteps, 75 - kBlueSteps};

Script toTheStyles() {
  Script s;
  s.await(kTitle).key("SPACE").await(kMenu);
  s.press(kMenu, 59).await(kGeneral, 5000).press(kGeneral, 117).press(kGeneral, 10);
  s.await(kStyles).await(kPage, 5000);
  return s;
}

Script& quitFromTheOptions(Script& s) {
  s.await(kOptions, 5000).press(kOptions, 6).await(kMenu, 5000).press(kMenu, 34).await(kQuit).press(kQuit, 1);
  return s;
}

VoskResult run(const RunFolder& f, const Script& s) {
  VoskOptions o;
  o.script = s.text();
  o.env.push_back("ASAN_OPTIONS=detect_leaks=0");
  o.timeoutSeconds = 120;
  return runVosk(f, o);
}

void prepare(const RunFolder& f) {
  f.copyShippedLeagues();
  f.copyModules(RIDGEBACK_RUN_DIR, {"Concourse.so"});
  ASSERT_TRUE(f.copyWebPages()) << "the build lays out webpages/gif";
}

// One record of "html.cfg" as the defaults make it from nothing.
std::string defaultRecord(int index, const std::string& runFolder) {
  std::string r(724, '\0');
  auto text = [&](size_t at, const std::string& t) { std::memcpy(&r[at], t.data(), t.size()); };
  auto rgb = [&](size_t at, uint8_t red, uint8_t green, uint8_t blue) {
    r[at] = (char)red;
    r[at + 1] = (char)green;
    r[at + 2] = (char)blue;
  };
  text(0, "5");
  text(64, "4");
  text(128, "center");
  text(192, index == 0 ? "tgsport1.gif" : index == 10 ? runFolder + "\\webpages\\gif" : "0");
  // Text, background, shaded and lit border colours by record.
  const size_t kText = 713, kBack = 704, kShaded = 707, kLit = 710;
  switch (index) {
    case 2:
      rgb(kText, 255, 255, 255), rgb(kBack, 0, 123, 163), rgb(kShaded, 0, 43, 119), rgb(kLit, 0, 207, 255);
      break;
    case 3:
      rgb(kText, 135, 179, 139), rgb(kBack, 0, 27, 0), rgb(kShaded, 55, 75, 59), rgb(kLit, 255, 255, 0);
      break;
    case 5: rgb(kText, 255, 203, 151); break;
    case 6: rgb(kText, 0, 155, 255); break;
    case 7: rgb(kText, 255, 159, 0); break;
    case 8: rgb(kText, 255, 255, 255); break;
    case 9:
      rgb(kText, 255, 255, 0), rgb(kBack, 0, 83, 143), rgb(kShaded, 0, 43, 119), rgb(kLit, 0, 207, 255);
      break;
    case 10: rgb(kBack, 127, 23, 75); break;
    default: break;
  }
  r[716] = 1;  // reserved, 1 after a reset; fullWidth stays 0
  return r;
}

}  // namespace

TEST(StyleScreenRun, AChosenPageColourIsSavedThenAPlainPageIsPreviewed) {
  RunFolder f;
  prepare(f);

  // The page colour by the editor's arrows, on through the panels, Save.
  Script s = toTheStyles();
  s.press(kPage, 8).await(kEditor);
  for (int i = 0; i < kRedSteps; ++i) s.press(kEditor, kRedUp);
  for (int i = 0; i < kGreenSteps; ++i) s.press(kEditor, kGreenUp);
  for (int i = 0; i < kBlueSteps; ++i) s.press(kEditor, kBlueDown);
  s.shot("editor.png", 300).press(kEditor, 2);
  s.press(kPage, 6).press(kHeadings, 6).press(kTableHeadings, 120).shot("table.png", 300).press(kTable, 135);
  s.shot("options.png", 600);
  quitFromTheOptions(s);
  VoskResult r = run(f, s);
  ASSERT_EQ(r.status, 0) << r.errors;

  const std::string cfg = f.read("html.cfg");
  ASSERT_EQ(cfg.size(), 8028u);
  EXPECT_EQ(cfg.substr(0, 5), std::string("ver7\0", 5));
  for (int i = 0; i < 11; ++i) {
    std::string want = defaultRecord(i, f.path());
    if (i == 10) std::memcpy(&want[704], kChosen, 3);
    EXPECT_EQ(cfg.substr(64 + (size_t)i * 724, 724), want) << "record " << i;
  }

  // No picture, and the test page in the desktop's browser (told only).
  Script t = toTheStyles();
  t.press(kPage, 7).await(kChooser).shot("chooser.png", 300);
  // The first row of the list: "_No Picture.gif" sorts first.
  t.line("+300 click 230 160").press(kChooser, 33).press(kPage, 2).shot("page.png", 300).press(kPage, 4);
  quitFromTheOptions(t);
  VoskResult second = run(f, t);
  ASSERT_EQ(second.status, 0) << second.errors;
  EXPECT_NE(second.errors.find("shell: find "), std::string::npos) << second.errors;
  EXPECT_NE(second.errors.find("shell: open "), std::string::npos) << second.errors;
  EXPECT_NE(second.errors.find("test.htm"), std::string::npos) << second.errors;
  const std::string page = f.read("test.htm");
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(page.find("BACKGROUND"), std::string::npos) << page.substr(0, 200);
  char colour[16];
  std::snprintf(colour, sizeof colour, "bgcolor=#%02X%02X%02X", kChosen[0], kChosen[1], kChosen[2]);
  EXPECT_NE(page.find(colour), std::string::npos) << page.substr(0, 200);
  EXPECT_EQ(f.read("html.cfg"), cfg) << "leaving without Save keeps the saved styles";

  NEED_TOOL(chromium, "chromium");
  ridgeback::test::BrowserScreenshot(chromium, f.file("test.htm"), f.file("test_page.png"), f.file("browser"));
  ridgeback::test::Rgb shot;
  ASSERT_TRUE(ridgeback::test::ReadPng(f.file("test_page.png"), &shot));
  const uint32_t want = (uint32_t)kChosen[0] << 16 | kChosen[1] << 8 | kChosen[2];
  EXPECT_EQ(shot.At(2, 2), want) << "the page's corner";
  EXPECT_EQ(shot.At(shot.width - 3, shot.height - 3), want);
}
