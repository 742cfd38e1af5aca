// Game plans in the real program, the editor run in a window: the menu's
// Quick Plan fills the 64 slots, the plan window shows them in its three
// sizes, and the chooser saves the plan, whose size tells its side.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor_run_steps.h"
#include "plays/game_plan.h"
#include "plays/stock_library.h"
#include "tests/outside_reader.h"
#include "tests/run_vosk.h"

namespace {

using plays_run::EditorRun;
using ridgeback::test::Script;

// The script waits for requester kMain before its first menu command, and presses kReturn on it at
// the end to leave the editor.
constexpr int kMain = 1900, kReturn = 19;
constexpr const char* kYes = "1111";
constexpr const char* kDontSave = "1112";

// A menu command, and time for what it opens to come up.
void menu(Script& s, int command) {
  // The command number goes into the picture's name too: command 1036 leaves plan_after_1036.png.
  const std::string id = std::to_string(command);
  s.line("+0 move 30 1").line("+300 menu " + id).line("+300 shot plan_after_" + id + ".png");
}

TEST(PlanRunTest, AQuickPlanFromTheMenuIsShownInThreeSizesAndSaved) {
  EditorRun r("");
  r.folder.write("standin.in", r.leagueLine() + "team 1\nname Test City\n");
  // Made before the run, because the PDF is looked for in this folder afterwards.
  std::filesystem::create_directory(r.folder.file("printout"));
  Script s;
  s.await(kMain).shot("plan_main.png", 1500);
  menu(s, 40056);
  s.line("+0 await 145");
  // Sixteen counters, 1566 to 1581, go up by 4 each: 16 x 4 = 64, exactly a full plan, which is
  // what makes the next step up one too many.
  for (int i = 0; i < 16; ++i) s.line("+50 spin 145 " + std::to_string(1566 + i) + " +4");
  s.line("+50 spin 145 1566 +1");  // refused: 65
  s.line("+300 shot plan_quick_dialog.png").line("+100 press 145 1");
  s.line("+0 await 139").line("+500 shot plan_window_4.png");
  s.line("+0 keydown VK_TAB").line("+50 keyup VK_TAB").line("+300 shot plan_window_tab.png");
  menu(s, 40038);
  s.line("+500 shot plan_window_32.png");
  menu(s, 40039);
  s.line("+500 shot plan_window_64.png");
  menu(s, 40024);
  s.line("+0 await 126").line("+100 edit 126 1267 QUICKOFF").line("+300 shot plan_save_dialog.png");
  s.line("+100 press 126 1");
  // Printed to PDF: its title page, then 32 mini diagrams a page.
  menu(s, 1036);
  s.line("+0 await 128").line("+100 press 128 1282").line("+100 press 128 1275");
  s.line("+100 press 128 1280").line("+100 press 128 1284").line("+100 pick 128 1139 \"PDF file\"");
  s.line("+300 shot plan_print_dialog.png").line("+100 press 128 1").line("+1500 shot plan_printed.png");
  // Both answers are for dialog 114 and are written ahead of the press that leaves the main
  // screen.
  s.line("answer dialog 114 = " + std::string(kYes)).line("answer dialog 114 = " + std::string(kDontSave));
  s.press(kMain, kReturn, 500);
  r.run(s);
  ASSERT_EQ(r.result.status, 0) << r.result.errors;
  // None of these texts may turn up in the error output, even when the program ended with status
  // 0.
  for (const char* box : {"Fatal Error", "Play Editor Error", "headless: script", "Invalid file name"})
    EXPECT_EQ(r.result.errors.find(box), std::string::npos) << box << "\n" << r.result.errors;
  for (const char* f : {"plan_quick_dialog.png", "plan_window_4.png", "plan_window_tab.png", "plan_window_32.png", "plan_window_64.png",
                        "plan_save_dialog.png"})
    EXPECT_TRUE(r.folder.exists(f)) << f;
  const std::string saved = r.folder.file("QUICKOFF.pln");
  ASSERT_TRUE(std::filesystem::exists(saved)) << r.result.errors;
  EXPECT_EQ(std::filesystem::file_size(saved) % 2, 0u) << "an offence plan";
  GamePlanData plan;
  // The data folder is set just for reading the plan back. The check on the read is an EXPECT, so
  // a failure there still reaches the line that resets the folder.
  SetEditorDataFolder(RIDGEBACK_RUN_DIR);
  EXPECT_EQ(ReadPlanFile(saved.c_str(), plan, 1, 1), 1);
  SetEditorDataFolder(nullptr);
  // Exactly the 16 x 4 plays asked for, without the refused one.
  EXPECT_EQ(plan.playCount, 64);

  const std::string pdf = r.folder.file("printout/Ridgeback '98.pdf");
  ASSERT_TRUE(std::filesystem::exists(pdf)) << r.result.errors;
  // The saved plan has been checked by now, so that part of the test does not depend on the PDF
  // tools.
  NEED_TOOL(pdftotext, "pdftotext");
  NEED_TOOL(pdftoppm, "pdftoppm");
  const std::string text = ridgeback::test::RunTool({pdftotext, "-layout", pdf, "-"});
  // The slot labels are the corners of the two pages: slot 31 is 31 / 4 + 1 = 8 and 31 % 4 + 1 =
  // 4, the end of the first 32, and slot 32 is 9-1, the start of the second.
  for (const char* t : {"Game Plan:", "QUICKOFF", "Team Name:", "Division:", "1-1 - ", "8-4 - ", "9-1 - ", "16-4 - ",
                        "Page 1 of 2", "Page 2 of 2"})
    EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text;
  std::filesystem::create_directories(RIDGEBACK_ARTEFACT_DIR);
  for (int page : {1, 2}) {
    const std::string png = r.folder.file("plan_page_" + std::to_string(page));
    // With -singlefile pdftoppm adds no page number, only ".png", to the name given, which is why
    // the page number is already part of it.
    ridgeback::test::RunTool({pdftoppm, "-r", "100", "-f", std::to_string(page), "-l", std::to_string(page), "-png",
                              "-singlefile", pdf, png});
    ASSERT_TRUE(std::filesystem::exists(png + ".png")) << page;
    // Replaces the picture an earlier run left, which copy_file would otherwise report as an
    // error.
    std::filesystem::copy_file(png + ".png",
                               std::string(RIDGEBACK_ARTEFACT_DIR) + "/editor_print_plan_" + std::to_string(page) + ".png",
                               std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace
