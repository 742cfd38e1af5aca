// Plans and profiles saved by the play editor, used by the front end: the
// editor, reached from the pre-game screen and run in a window, saves an
// offence and a defence plan (Quick Plan) and profile; back on the pre-game
// screen the choosers list them by their side, and the exhibition started
// with them hands them to the action game (here module 3 built for the
// front end's runs, which keeps the game.in it was handed).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "concourse/testing/game_in.h"
#include "editor_run_util.h"
#include "league/handoff_layout.h"
#include "plays/coaching_profile.h"
#include "tests/run_vosk.h"

namespace {

namespace fs = std::filesystem;
using namespace editorrun;

constexpr int kMain = 1900, kReturn = 19, kPlanChooser = 620, kChooserList = 1, kChooserSelect = 8;
// The plans popup's first-half buttons.
constexpr int kOffenceProfile = 14, kOffencePlan = 15, kDefenceProfile = 18, kDefencePlan = 19;

void menu(Script& s, int command) {
  s.line("+0 move 30 1").line("+300 menu " + std::to_string(command)).line("+500 move 560 440");
}

// The chooser's "Save..." of the plan or profile now loaded.
void saveAs(Script& s, int command, const std::string& name, const std::string& shotName) {
  menu(s, command);
  s.line("+0 await 126").line("+100 edit 126 1267 " + name).line("+300 shot " + shotName).line("+100 press 126 1");
}

// A profile loaded through the chooser: the first of its side's files.
void loadFirstProfile(Script& s, int command, const std::string& shotName) {
  menu(s, command);
  s.line("+0 await 126").line("+300 shot " + shotName).line("+100 pick 126 1090 0").line("+100 press 126 1");
}

// One of the pre-game choosers: its list shown, then row `row` chosen.
void choose(Script& s, int button, int row, const std::string& shotName) {
  s.press(kPlans, button).await(kPlanChooser).shot(shotName, 800);
  s.pick(kPlanChooser, kChooserList, row, 100).press(kPlanChooser, kChooserSelect, 300);
}

TEST(FrontPlansRunTest, ThePregameChoosersListTheEditorsFilesByTheirSideAndTheExhibitionTakesThem) {
  RunFolder folder;
  folder.copyShippedLeagues();
  // The shipped plans and profiles beside the program, as installed.
  for (const char* n : {"STOCK98.MAP", "STOCK98.DAT", "OFF1.PRF", "OFF2.PRF", "DEF1.PRF", "DEF2.PRF", "OFF.PLN", "DEF.PLN"})
    fs::copy_file(std::string(RIDGEBACK_RUN_DIR) + "/" + n, folder.file(n), fs::copy_options::overwrite_existing);
  folder.copyModules(RIDGEBACK_RUN_DIR, {"Concourse.so", "Chalkboard.so"});
  folder.copyModules(ACTION_STANDIN_DIR, {"Scrimmage.so"});
  folder.write("Setup.ini", "[Overall]\r\nScreen=Window\r\n");
  Script s = toTheEditor();
  s.shot("plans_editor.png", 1500);
  // Quick Plans of 64 plays for each side, saved.
  menu(s, 40056);
  s.line("+0 await 145");
  for (int i = 0; i < 16; ++i) s.line("+50 spin 145 " + std::to_string(1566 + i) + " +4");
  s.line("+100 press 145 1").line("+0 await 139").line("+500 shot plans_editor_offence_plan.png");
  saveAs(s, 40024, "QUICKOFF", "plans_editor_save_offence_plan.png");
  menu(s, 40057);
  s.line("+0 await 146");
  for (int i = 0; i < 10; ++i) s.line("+50 spin 146 " + std::to_string(1566 + i) + " +6");
  s.line("+50 spin 146 1566 +4").line("+100 press 146 1").line("+500 shot plans_editor_defence_plan.png");
  saveAs(s, 40024, "QUICKDEF", "plans_editor_save_defence_plan.png");
  // A profile of each side loaded and saved under a name of its own.
  loadFirstProfile(s, 40047, "plans_editor_load_offence_profile.png");
  saveAs(s, 40029, "MYOFF", "plans_editor_save_offence_profile.png");
  loadFirstProfile(s, 40048, "plans_editor_load_defence_profile.png");
  saveAs(s, 40029, "MYDEF", "plans_editor_save_defence_profile.png");
  s.line("answer dialog 114 = 1111");
  s.press(kMain, kReturn, 500);
  // The pre-game screen again: each chooser lists its side's files by name,
  // the shipped ones and the editor's.
  s.line("+0 await requester 506 20000").press(kPregame, 80).await(kPlans).shot("plans_popup_before.png", 500);
  choose(s, kOffencePlan, 1, "plans_chooser_offence_plans.png");     // OFF.PLN, QUICKOFF.pln
  choose(s, kDefencePlan, 1, "plans_chooser_defence_plans.png");     // DEF.PLN, QUICKDEF.pln
  choose(s, kOffenceProfile, 0, "plans_chooser_offence_profiles.png");  // MYOFF.prf, OFF1.PRF, OFF2.PRF
  choose(s, kDefenceProfile, 2, "plans_chooser_defence_profiles.png");  // DEF1.PRF, DEF2.PRF, MYDEF.prf
  s.shot("plans_popup_chosen.png", 800);
  // The exhibition, and the main menu after it.
  s.press(kPregame, 6).line("+0 await requester 504 20000");
  s.press(kMenu, 34).await(kQuitPopup).press(kQuitPopup, 1);
  const VoskResult result = runVosk(folder, ridgeback::test::scriptedRun(folder, s, 300));
  keepFrames(folder);
  ASSERT_EQ(result.status, 0) << result.errors;
  for (const char* box : {"Fatal Error", "Play Editor Error", "System Error", "headless: script"})
    EXPECT_EQ(result.errors.find(box), std::string::npos) << box << "\n" << result.errors;

  // The editor's files, their side told by their size.
  ASSERT_TRUE(folder.exists("QUICKOFF.pln")) << result.errors;
  ASSERT_TRUE(folder.exists("QUICKDEF.pln")) << result.errors;
  EXPECT_EQ(fs::file_size(folder.file("QUICKOFF.pln")) % 2, 0u) << "an offence plan";
  EXPECT_EQ(fs::file_size(folder.file("QUICKDEF.pln")) % 2, 1u) << "a defence plan";
  bool embedded = false;
  EXPECT_EQ(ProfileFileSide(folder.file("MYOFF.prf").c_str(), &embedded), 1) << "an offence profile";
  EXPECT_EQ(ProfileFileSide(folder.file("MYDEF.prf").c_str(), &embedded), 0) << "a defence profile";
  for (const char* f : {"plans_chooser_offence_plans.png", "plans_chooser_defence_plans.png",
                        "plans_chooser_offence_profiles.png", "plans_chooser_defence_profiles.png",
                        "plans_popup_chosen.png"})
    EXPECT_TRUE(folder.exists(f)) << f;

  // The game handed to module 3: the home side's first half is the four
  // files chosen; the second half kept the team's. The trip to the editor
  // keeps the game one to play on the field.
  EXPECT_EQ(folder.read("standin.log"), "entry 1 exit 4\n");
  frontendtest::GameIn g;
  ASSERT_TRUE(frontendtest::ReadGame(folder.file("seen-1.in"), 1, &g));
  EXPECT_EQ(g.gdi.gameSim, 1) << "played on the field";
  const handoff::GdiSide& home = g.gdi.side[0];
  EXPECT_EQ(home.planName[0], "MYOFF.prf");
  EXPECT_EQ(home.planName[1], "QUICKOFF.pln");
  EXPECT_EQ(home.planName[2], "MYDEF.prf");
  EXPECT_EQ(home.planName[3], "QUICKDEF.pln");
  EXPECT_EQ(home.planName[4], "OFF2.PRF");
}

}  // namespace
