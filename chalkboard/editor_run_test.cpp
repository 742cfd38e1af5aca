// The play editor in the real program: a stand-in for the league front end
// hands a team of a league over through "editor.in" and logs what it finds
// when the editor hands back.
#include <gtest/gtest.h>

#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "editor_run_steps.h"
#include "editor_run_util.h"
#include "golden/golden.h"
#include "league/league_maker.h"
#include "plays/game_plan.h"
#include "plays/stock_library.h"
#include "tests/outside_reader.h"
#include "tests/run_vosk.h"

namespace {

using ridgeback::test::RunFolder;
using ridgeback::test::runVosk;
using ridgeback::test::Script;
using ridgeback::test::VoskOptions;
using ridgeback::test::VoskResult;

// The Return button belongs to screen kMain, while the two scroll buttons belong to kField, so a
// press has to name the screen that holds its gadget.
constexpr int kMain = 1900, kField = 1950, kReturn = 19, kUp = 101, kDown = 103;
// Text rather than a number because it is joined into the "answer dialog 114" script lines. 1111
// is the choice dialog's first button, whose answer is 1.
constexpr const char* kYes = "1111";

using plays_run::EditorRun;
using namespace editorrun;

TEST(EditorRunTest, MainScreenScrollsAndReturnGoesBack) {
  // Built with an empty "standin.in", then the file is written again: leagueLine() needs the run
  // folder's path, which exists only once the object does.
  EditorRun r("");
  r.folder.write("standin.in", r.leagueLine() + "team 1\nname Test City\n");
  Script s;
  s.await(kMain).shot("editor_main.png", 1500);
  s.press(kField, kDown).shot("editor_scrolled_down.png", 300);
  s.press(kField, kUp).press(kField, kUp).shot("editor_scrolled_up.png", 300);
  // Queued ahead of the press on Return, so the answer is already waiting when the editor asks its
  // question.
  s.line("answer dialog 114 = " + std::string(kYes));
  s.press(kMain, kReturn, 300);
  r.run(s);
  EXPECT_EQ(r.result.status, 0) << r.result.errors;
  // The whole log is compared, so a second hand-back would fail the test just as a missing file or
  // another exit code would.
  EXPECT_EQ(r.folder.read("standin.log"), "exit=5 editor.in=1 pe.cfg=1\n") << r.result.errors;
  EXPECT_TRUE(r.folder.exists("editor_main.png"));
}

TEST(EditorRunTest, TheViewMenuShowsPlayersBySymbolAndTheSettingIsKept) {
  EditorRun r("");
  r.folder.write("standin.in", r.leagueLine() + "team 1\nname Test City\n");
  constexpr int kView = 5, kViewMenu = 1970, kChoices = 1971;
  Script s;
  s.await(kMain).shot("editor_view_before.png", 1500);
  s.press(kMain, kView, 300).await(kViewMenu).shot("editor_view_menu.png", 300);
  // Row 0 of the View menu opens the kChoices screen; row 2 picked there is the value looked for
  // in "pe.cfg" below.
  s.pick(kViewMenu, 1, 0, 300).await(kChoices).shot("editor_view_choices.png", 300);
  s.pick(kChoices, 1, 2, 300).shot("editor_view_by_symbol.png", 300);
  s.line("answer dialog 114 = " + std::string(kYes));
  s.press(kMain, kReturn, 300);
  r.run(s);
  EXPECT_EQ(r.result.status, 0) << r.result.errors;
  EXPECT_EQ(r.folder.read("standin.log"), "exit=5 editor.in=1 pe.cfg=1\n") << r.result.errors;
  for (const char* shot : {"editor_view_menu.png", "editor_view_choices.png", "editor_view_by_symbol.png"})
    EXPECT_TRUE(r.folder.exists(shot)) << shot;
  // "View players by" is the second word of "pe.cfg": 2, by symbol.
  const std::string cfg = r.folder.read("pe.cfg");
  // Bytes 2 and 3 are read next, so a shorter or missing file must stop the test here.
  ASSERT_GE(cfg.size(), 4u);
  // The word is stored low byte first: bytes 02 00 give 2 | 0 << 8 = 2. The casts keep a byte of
  // 0x80 or more from turning negative where char is signed.
  EXPECT_EQ((unsigned char)cfg[2] | (unsigned char)cfg[3] << 8, 2);
}

TEST(EditorRunTest, ClosingTheWindowQuitsAndDeletesTheHandOff) {
  EditorRun r("");
  r.folder.write("standin.in", r.leagueLine() + "team 1\nname Test City\n");
  Script s;
  s.await(kMain).line("answer dialog 114 = " + std::string(kYes)).line("+1500 close");
  r.run(s);
  EXPECT_EQ(r.result.status, 0) << r.result.errors;
  EXPECT_FALSE(r.folder.exists("editor.in"));
  EXPECT_FALSE(r.folder.exists("standin.log")) << "the program ended without going back";
  EXPECT_TRUE(r.folder.exists("pe.cfg"));
}

TEST(EditorRunTest, ATeamWithoutPlayersGoesBackWithTheBox) {
  EditorRun r("");
  // A league of the league maker's shape: rosters without players.
  leaguetest::writeLeague(r.folder.path(), "EMPTY", leaguetest::LeagueShape{});
  // Written out by hand because leagueLine() names ROSTA97, not the league just made.
  r.folder.write("standin.in", "league " + r.folder.path() + " EMPTY\nteam 2\n");
  // The late close only ends a run that hangs. The log expected below shows that the editor went
  // back by itself, since a closed window leaves no "standin.log".
  r.run(Script().line("+60000 close"));
  EXPECT_EQ(r.result.status, 0) << r.result.errors;
  // The run's error output carries the titles and texts of message boxes, so a box is checked by
  // searching for its words there.
  EXPECT_NE(r.result.errors.find("Play Editor Error"), std::string::npos) << r.result.errors;
  EXPECT_NE(r.result.errors.find("You need to set up the players in your team"), std::string::npos);
  EXPECT_EQ(r.folder.read("standin.log"), "exit=5 editor.in=1 pe.cfg=1\n");
}

TEST(EditorRunTest, AMissingHandOffEndsWithTheFatalBox) {
  EditorRun r("nohandoff\n");
  r.run(Script().line("+60000 close"));
  EXPECT_EQ(r.result.status, 1) << "a stop is no success: " << r.result.errors;
  EXPECT_NE(r.result.errors.find("Fatal Error"), std::string::npos) << r.result.errors;
  EXPECT_NE(r.result.errors.find("EDITOR.IN file missing."), std::string::npos) << r.result.errors;
  EXPECT_FALSE(r.folder.exists("standin.log"));
}

// ---- through the real front end ----------------------------------------------------------

TEST(EditorRunTest, FromThePregameScreenIntoTheEditorAndBack) {
  FrontEndRun r;
  // The returned script already ends by awaiting the editor's main screen, so the steps can start
  // without another await.
  Script s = toTheEditor();
  s.shot("front_editor_main.png", 1500);
  s.press(kField, kDown).shot("front_editor_down.png", 300);
  s.press(kField, kUp).press(kField, kUp).shot("front_editor_up.png", 300);
  s.line("answer dialog 114 = " + std::string(kYes));
  // 506 is the pre-game screen again; reaching it proves that control went back to the front end.
  s.press(kMain, kReturn, 300).line("+0 await requester 506 20000").shot("front_pregame_again.png", 1000);
  s.press(kPregame, 6).line("+0 await requester 504 20000");
  // Leaves through the menu and its quit popup, so the program ends by its own exit path and the
  // status of 0 below means something.
  s.press(kMenu, 34).await(kQuitPopup).press(kQuitPopup, 1);
  r.run(s);
  ASSERT_EQ(r.result.status, 0) << r.result.errors;
  // These are words of error boxes. A run can end with status 0 after showing one, so their
  // absence is checked separately.
  for (const char* box : {"Load DLL", "Fatal Error", "Play Editor Error"})
    EXPECT_EQ(r.result.errors.find(box), std::string::npos) << r.result.errors;
  for (const char* f : {"pregame_plans.png", "front_editor_main.png", "front_editor_down.png", "front_editor_up.png",
                        "front_pregame_again.png"})
    EXPECT_TRUE(r.folder.exists(f)) << f;
  EXPECT_FALSE(r.folder.exists("editor.in")) << "taken back by the front end";
  EXPECT_TRUE(r.folder.exists("pe.cfg"));
}

TEST(EditorRunTest, ClosingTheWindowInTheEditorEndsTheProgram) {
  FrontEndRun r;
  Script s = toTheEditor();
  s.line("answer dialog 114 = " + std::string(kYes)).line("+1500 close");
  r.run(s);
  EXPECT_EQ(r.result.status, 0) << r.result.errors;
  EXPECT_FALSE(r.folder.exists("editor.in"));
  // Shows that the question was really asked, and that the window did not simply close.
  EXPECT_NE(r.result.errors.find("dialog: 114"), std::string::npos) << r.result.errors;
}

}  // namespace

// ---- loading and saving plays -------------------------------------------------------------

TEST(EditorRunTest, TheFileMenuLoadsAndSavesAStockPlay) {
  using namespace plays_run;
  FrontEndRun r;
  // The save is looked for in this folder, and dialog 112 lists it afterwards. It starts empty, so
  // the saved play is its only entry.
  std::filesystem::create_directory(r.folder.file("Custom"));
  Script s = toTheEditor();
  s.shot("files_main.png", 1500);
  loadStock(s, "ISTICK", "files_load_istick.png");
  s.shot("files_istick.png", 500);
  // Flipped before the save, so the file written is not just a copy of the stock play.
  s.press(kMain, kFlipButton).shot("files_flipped.png", 500);
  s.press(kMain, kSaveButton).await(kSaveScreen).shot("files_save.png", 300).press(kSaveScreen, kSaveOk, 500);
  // Loaded after the save, so another play has been loaded by the time the dialog brings the saved
  // one back.
  loadStock(s, "D43CVR2", "files_load_d43cvr2.png");
  s.shot("files_both.png", 500);
  // The menu's "Load...": dialog 112 lists the custom folder, where the
  // saved play is picked and loaded back.
  s.line("+0 move 30 1").line("+300 shot files_menu_bar.png").line("+0 menu 1028").line("+300 shot files_menu_after.png").line("+0 await 112").line("+300 press 112 1053");
  // Row 0 is the saved play, the folder's only file. Control 1 then closes the dialog, which gives
  // the "dialog end: 112 1" searched for below.
  s.line("+300 shot files_dialog_custom.png").line("+100 pick 112 1090 0").line("+100 press 112 1");
  s.shot("files_loaded_back.png", 500);
  s.line("answer dialog 114 = " + std::string(kYes));
  s.line("+500 close");
  r.run(s);
  ASSERT_EQ(r.result.status, 0) << r.result.errors;
  for (const char* box : {"Load DLL", "Fatal Error", "Play Editor Error", "in DoPlayLoad", "Invalid file name"})
    EXPECT_EQ(r.result.errors.find(box), std::string::npos) << box << "\n" << r.result.errors;
  ASSERT_TRUE(r.folder.exists("Custom/ISTICK.ply")) << r.result.errors;
  EXPECT_NE(r.result.errors.find("dialog end: 112 1"), std::string::npos) << "loaded through the dialog\n"
                                                                            << r.result.errors;
  // The file holds the flipped play: read back, its type is the stock one.
  uint8_t type[3] = {};
  ASSERT_TRUE(ReadPlayFileType(r.folder.file("Custom/ISTICK.ply").c_str(), type));
  int kind = 0;
  stockRow("ISTICK", &kind);
  // Only bit 0, set for an offensive play, is compared; the other bits and bytes are left
  // unchecked.
  EXPECT_EQ(type[0] & 1, 1) << "an offensive play";
  for (const char* f : {"files_main.png", "files_load_istick.png", "files_istick.png", "files_flipped.png",
                        "files_save.png", "files_load_d43cvr2.png", "files_both.png", "files_dialog_custom.png",
                        "files_loaded_back.png"})
    EXPECT_TRUE(r.folder.exists(f)) << f;
  // The Load Play screen with ISTICK chosen shows it beside the list.
  EXPECT_TRUE(golden::CapturedFrameMatches("editor_load_play_preview", r.folder.file("files_load_istick.png")));
}

// ---- printing ---------------------------------------------------------------------------------

TEST(EditorRunTest, PrintingAPlayFullSizeWithAllLogicWritesItsPdf) {
  using namespace plays_run;
  constexpr int kPrintButton = 17;
  FrontEndRun r;
  std::filesystem::create_directory(r.folder.file("printout"));
  Script s = toTheEditor();
  s.shot("print_main.png", 1500);
  loadStock(s, "ISTICK", "print_load_istick.png");
  s.shot("print_istick.png", 500);
  s.press(kMain, kPrintButton).line("+0 await 128").shot("print_dialog.png", 300);
  // The printer is picked by its text, so its place in the list does not matter.
  s.line("+100 press 128 1274").line("+100 press 128 1277").line("+100 pick 128 1139 \"PDF file\"");
  s.line("+100 press 128 1").shot("print_after.png", 1500);
  s.line("answer dialog 114 = " + std::string(kYes));
  s.line("+500 close");
  r.run(s);
  ASSERT_EQ(r.result.status, 0) << r.result.errors;
  for (const char* box : {"Load DLL", "Fatal Error", "Play Editor Error", "Printer Not Ready"})
    EXPECT_EQ(r.result.errors.find(box), std::string::npos) << box << "\n" << r.result.errors;
  const std::string pdf = r.folder.file("printout/Ridgeback '98.pdf");
  ASSERT_TRUE(std::filesystem::exists(pdf)) << r.result.errors;
  NEED_TOOL(pdftotext, "pdftotext");
  NEED_TOOL(pdftoppm, "pdftoppm");
  // The "-" sends the text to standard output, and -layout keeps words of one printed line
  // together, which phrases such as "1-1 - ISTICK - " rely on.
  const std::string text = ridgeback::test::RunTool({pdftotext, "-layout", pdf, "-"});
  for (const char* t : {"1-1 - ISTICK - ", "QB", "Before Snap", "After Snap", " 1. "})
    EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text;
  const std::string png = r.folder.file("print_page");
  // Smoothing is off so that pixels keep exact colours, which the counts below compare for
  // equality. With -singlefile the name is just the given one plus ".png", with no page number.
  ridgeback::test::RunTool({pdftoppm, "-r", "300", "-aa", "no", "-aaVector", "no", "-png", "-singlefile", pdf, png});
  ridgeback::test::Rgb page;
  ASSERT_TRUE(ridgeback::test::ReadPng(png + ".png", &page));
  std::filesystem::create_directories(RIDGEBACK_ARTEFACT_DIR);
  // Copied before the pixel checks, so the page can still be looked at when they fail.
  std::filesystem::copy_file(png + ".png", std::string(RIDGEBACK_ARTEFACT_DIR) + "/editor_print_istick.png",
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::copy_file(pdf, std::string(RIDGEBACK_ARTEFACT_DIR) + "/editor_print_istick.pdf",
                             std::filesystem::copy_options::overwrite_existing);
  // The diagram's box (the middle 40 % of the page's width, a line down):
  // a white field with black lines and the plays' screen colours.
  int white = 0, black = 0, coloured = 0;
  // Takes the middle 30 % of the width, between 3 % and 20 % of the height. A page of 2550 by 3300
  // pixels would give columns 892 to 1656 and rows 99 to 659.
  for (int y = page.height * 3 / 100; y < page.height * 20 / 100; ++y)
    for (int x = page.width * 35 / 100; x < page.width * 65 / 100; ++x) {
      const uint32_t c = page.At(x, y);
      if (c == 0xFFFFFF)
        ++white;
      else if (c == 0x000000)
        ++black;
      else if (c == 0x0000FF || c == 0xFF0000)
        ++coloured;
    }
  EXPECT_GT(white, 10 * black) << "the field is white";
  EXPECT_GT(black, 0) << "its lines black";
  EXPECT_GT(coloured, 0) << "the players in their screen colours";
  // Every mark of the diagram reads on the white paper (the screen's
  // yellow chains and white labels come out dark). The diagram's box again
  // at 720 dpi, where the reader draws the picture's pixels unblended
  // (scaled four times and more).
  const std::string box = r.folder.file("print_diagram");
  // Turns a pixel position at one resolution into the same place at 720 dpi: 99 at 300 dpi becomes
  // 99 * 720 / 300 = 237. Multiplying first keeps the fraction from being lost early.
  const auto at720 = [&](int part, int of) { return std::to_string(part * 720 / of); };
  // The tool counts -x, -y, -W and -H in pixels of the output resolution, hence the conversion.
  // The sizes 30 and 17 are the differences 65 - 35 and 20 - 3 of the box above.
  ridgeback::test::RunTool({pdftoppm, "-r", "720", "-aa", "no", "-aaVector", "no", "-x", at720(page.width * 35 / 100, 300),
                            "-y", at720(page.height * 3 / 100, 300), "-W", at720(page.width * 30 / 100, 300), "-H",
                            at720(page.height * 17 / 100, 300), "-png", "-singlefile", pdf, box});
  ridgeback::test::Rgb diagram;
  ASSERT_TRUE(ridgeback::test::ReadPng(box + ".png", &diagram));
  // A set, so a faint colour is reported once and not for each of its pixels.
  std::set<uint32_t> faint;
  int marks = 0;
  for (int y = 0; y < diagram.height; ++y)
    for (int x = 0; x < diagram.width; ++x) {
      const uint32_t c = diagram.At(x, y);
      if (c == 0xFFFFFF) continue;
      ++marks;
      // Weighted brightness from 0 to 255, with red in the top byte. Yellow 0xFFFF00 gives 225 and
      // counts as faint; red gives 76 and blue 29, which pass.
      if ((299 * (int)(c >> 16) + 587 * (int)(c >> 8 & 0xFF) + 114 * (int)(c & 0xFF)) / 1000 > 160) faint.insert(c);
    }
  // Without this an empty diagram would pass, having no faint marks.
  EXPECT_GT(marks, 0);
  for (uint32_t c : faint) ADD_FAILURE() << "the diagram's colour " << std::hex << c << " is too light for white paper";
  for (const char* f : {"print_istick.png", "print_dialog.png", "print_after.png"})
    EXPECT_TRUE(r.folder.exists(f)) << f;
}
