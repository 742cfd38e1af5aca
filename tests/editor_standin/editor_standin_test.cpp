// The real program runs a module 2 that draws and prints with the GDI
// calls: its window's picture is a golden frame, and its page is a PDF that
// the outside readers find the texts, the faces and the inverted diagram in.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "golden/golden.h"
#include "outside_reader.h"
#include "run_vosk.h"

using namespace ridgeback::test;

namespace {

const std::string kArtefacts = RIDGEBACK_ARTEFACT_DIR;

const char kEditorLog[] =
    "blit=1\nxor=1\nframe=1\nchoice=2\nloadselect=1\nhelp=81\nwizard=1\nbar=1036\npopup=40054\nopen=1\n"
    "opened=SLANT32.PLY\ndiagram=1275\nabortproc=1\nstartdoc=1\npage xor=1\nendpage=1\nenddoc=1\n";

// Module 2's dialogs and menus worked by their controls, a frame of each.
void WorkTheModule(Script& s) {
  s.line("+0 await 114 20000").shot("choice.png", 300).line("+100 press 114 1112");
  s.line("+0 await MP_LOADSELECT").shot("loadselect.png", 300).line("+100 press MP_LOADSELECT 1006");
  // The offence wizard: help on its first page, then Next to the last.
  s.line("+0 await 101").shot("wizard_101.png", 300).line("+100 press sheet help");
  for (int page = 102; page <= 105; ++page)
    s.line("+100 press sheet next").line("+0 await " + std::to_string(page)).shot("wizard_" + std::to_string(page) + ".png", 300);
  s.line("+100 press sheet finish");
  // "Print..." from the bar, then the first popup's wizard item.
  s.line("+500 menu 1036").shot("bar.png", 45);
  s.line("+500 click 200 120 right").line("+100 menu 40054").shot("popup.png", 15);
  s.line("+100 await PLATFORM_OPEN").shot("open.png", 300);
  s.line("+100 pick PLATFORM_OPEN 1120 \"SLANT32.PLY\"").line("+100 press PLATFORM_OPEN 1");
  s.line("+0 await 128").shot("print.png", 300).line("+100 press 128 1275").shot("print_mini.png", 300);
  s.line("+100 press 128 1");
}

// The play the open dialog finds.
void AddPlay(const RunFolder& folder) {
  std::filesystem::create_directories(folder.file("plays"));
  folder.write("plays/SLANT32.PLY", "a play");
}

// The frames of the module's steps, as golden frames.
void CheckModuleFrames(const RunFolder& folder) {
  for (const char* shot : {"wizard_101", "wizard_102", "wizard_103", "wizard_104", "wizard_105", "bar", "popup",
                           "print", "print_mini"})
    EXPECT_TRUE(golden::CapturedFrameMatches(("editor_standin_" + std::string(shot)).c_str(),
                                             folder.file(std::string(shot) + ".png")))
        << shot;
  // The open dialog shows the run folder's own path.
  EXPECT_TRUE(folder.exists("open.png"));
}

// The page module 2 printed: its texts, faces and the diagram inverted on
// the paper, kept for a reviewer under `name`.
void CheckPrintedPage(const RunFolder& folder, const std::string& name) {
  const std::string pdf = folder.file("printout/Slant 32.pdf");
  ASSERT_TRUE(std::filesystem::exists(pdf));
  std::filesystem::create_directories(kArtefacts);
  std::filesystem::copy_file(pdf, kArtefacts + "/" + name + ".pdf", std::filesystem::copy_options::overwrite_existing);
  NEED_TOOL(pdftotext, "pdftotext");
  NEED_TOOL(pdffonts, "pdffonts");
  NEED_TOOL(pdftoppm, "pdftoppm");
  std::string text = RunTool({pdftotext, "-layout", pdf, "-"});
  for (const char* t : {"Slant 32", "QB drops back three steps", "Red Zone"})
    EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text;
  std::string fonts = RunTool({pdffonts, pdf});
  for (const char* face : {"DejaVuSans-Bold", "DejaVuSerif ", "DejaVuSansCondensed "})
    EXPECT_NE(fonts.find(face), std::string::npos) << face << "\n" << fonts;
  RunTool({pdftoppm, "-r", "60", "-aa", "no", "-aaVector", "no", "-png", "-singlefile", pdf, kArtefacts + "/" + name});
  Rgb page;
  ASSERT_TRUE(ReadPng(kArtefacts + "/" + name + ".png", &page));
  // 60 dots per inch: five printer units a dot, as the diagram's pixels
  // are on the page; the printable area starts 75 units in.
  auto at = [&](int x, int y) { return page.At((x + 75) / 5, (y + 75) / 5); };
  EXPECT_EQ(at(400, 400), 0xFFFFFFu);  // the black field inverted on white paper
  EXPECT_EQ(at(152, 600), 0x000000u);  // its white frame
  // The first line across, a quarter down (the paper's height is no whole
  // number of dots, so rows fall between two).
  EXPECT_LT(std::min(at(700, 452) & 0xFF, at(700, 457) & 0xFF), 0x80u);
  EXPECT_EQ(at(1400, 600), 0xFFFFFFu);  // the paper beside it
}

TEST(EditorStandIn, DrawsOnItsWindowAndPrintsAPage) {
  RunFolder folder;
  folder.copyModules(CHAIN_MODULE_DIR, {"Concourse.so"});
  folder.copyModules(STANDIN_DIR, {"Chalkboard.so"});
  // The front end hands over to module 2, which comes back to it.
  folder.write("chain.plan", "Concourse 2\nConcourse 0\n");
  folder.write("Setup.ini", "[Overall]\r\nScreen=Window\r\n");
  std::filesystem::create_directories(folder.file("printout"));
  AddPlay(folder);
  Script s;
  WorkTheModule(s);
  VoskOptions o;
  o.script = s.text();
  o.env = {"RIDGEBACK_FRAME_DIR=" + folder.path()};
  VoskResult r = runVosk(folder, o);
  ASSERT_EQ(r.status, 0) << r.errors << folder.read("editor.log");
  EXPECT_EQ(folder.read("editor.log"), kEditorLog);
  EXPECT_EQ(r.errors.find("headless: script"), std::string::npos) << r.errors;
  EXPECT_NE(folder.read("chain.log").find("Concourse step=1"), std::string::npos) << folder.read("chain.log");
  EXPECT_TRUE(golden::CapturedFrameMatches("editor_standin_window", folder.file("editor_window.png")));
  CheckPrintedPage(folder, "editor_page");
}

// The user's road to it in the real front end: the title, the main menu,
// the exhibition set-up, the controllers, the pre-game screen's plans popup
// and its play editor button; module 2 draws, works its dialogs, menus and
// wizard, prints, and the pre-game screen comes back.
TEST(EditorStandIn, TheRoadFromTheTitleThroughThePregamePlayEditorButton) {
  constexpr int kTitle = 428, kMenu = 504, kPlay = 621, kQuit = 800;
  constexpr int kSetupScreen = 505, kPanel = 508, kControllerScreen = 614, kPregame = 506, kPlans = 502;
  RunFolder folder;
  folder.copyShippedLeagues();
  folder.copyModules(RIDGEBACK_RUN_DIR, {"Concourse.so"});
  folder.copyModules(STANDIN_DIR, {"Chalkboard.so"});
  // The game itself, which ends the road back to the main menu.
  folder.copyModules(ACTION_STANDIN_DIR, {"Scrimmage.so"});
  std::filesystem::create_directories(folder.file("printout"));
  AddPlay(folder);
  Script s;
  s.await(kTitle).shot("title.png", 300).key("SPACE").await(kMenu);
  s.press(kMenu, 30, 1000).await(kPlay).press(kPlay, 1).await(kSetupScreen).await(kPanel).shot("setup.png", 300);
  s.press(kSetupScreen, 8).await(kControllerScreen).press(kControllerScreen, 32).await(kPregame);
  s.press(kPregame, 80).await(kPlans).shot("plans.png", 300).press(kPlans, 22);
  WorkTheModule(s);
  s.line("+0 await requester 506 20000").shot("back.png", 300);
  s.press(kPregame, 6).line("+0 await requester 504 20000");
  s.press(kMenu, 34).await(kQuit).press(kQuit, 1);
  VoskOptions o;
  o.script = s.text();
  o.env = {"RIDGEBACK_FRAME_DIR=" + folder.path(), "ASAN_OPTIONS=detect_leaks=0"};
  VoskResult r = runVosk(folder, o);
  ASSERT_EQ(r.status, 0) << r.errors << folder.read("editor.log");
  EXPECT_EQ(r.errors.find("message box"), std::string::npos) << r.errors;
  EXPECT_EQ(folder.read("editor.log"), kEditorLog);
  EXPECT_FALSE(folder.exists("editor.in")) << "taken back";
  EXPECT_EQ(folder.read("standin.log"), "entry 1 exit 4\n") << "the game after the pre-game screen came back";
  for (const char* shot : {"title.png", "setup.png", "plans.png", "back.png"})
    EXPECT_TRUE(folder.exists(shot)) << shot;
  EXPECT_NE(r.errors.find("dialog: 114 Tallgrass Ridgeback '98"), std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find("dialog end: 114 2"), std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find("dialog end: MP_LOADSELECT 1"), std::string::npos) << r.errors;
  EXPECT_EQ(r.errors.find("headless: script"), std::string::npos) << r.errors;
  EXPECT_TRUE(golden::CapturedFrameMatches("editor_standin_choice", folder.file("choice.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("editor_standin_loadselect", folder.file("loadselect.png")));
  EXPECT_NE(r.errors.find("dialog end: 128 1"), std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find("dialog end: PLATFORM_OPEN 1"), std::string::npos) << r.errors;
  CheckModuleFrames(folder);
  // The same drawing through the front end's frame colours, which the
  // window keeps from its last picture.
  EXPECT_TRUE(golden::CapturedFrameMatches("editor_standin_road_window", folder.file("editor_window.png")));
  CheckPrintedPage(folder, "editor_road_page");
}

}  // namespace
