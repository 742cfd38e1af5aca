// A coaching profile in the real program, the editor run in a window: loaded
// through the chooser, a situation changed in the profile editor and copied,
// an extra point and the substitution percentages edited, the profile
// saved and printed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor_run_steps.h"
#include "plays/coaching_profile.h"
#include "tests/run_vosk.h"

namespace {

using plays_run::EditorRun;
using ridgeback::test::Script;

// Writes a fresh profile, records a script of menu commands and control presses, and runs the
// editor with it. Nothing happens in the editor until r.run; the lines before it only build the
// script. The saved file is then read back, and its weights, stop clock bit and percentages are
// compared with what the script changed.
constexpr int kMain = 1900, kReturn = 19;

void menu(Script& s, int command, const char* shot) {
  s.line("+0 move 30 1").line("+300 menu " + std::to_string(command)).line(std::string("+400 shot ") + shot);
}

TEST(ProfileRunTest, AProfileIsEditedInItsWindowsSavedAndPrinted) {
  EditorRun r("");
  r.folder.write("standin.in", r.leagueLine() + "team 1\nname Test City\n");
  // Made before the run, since the printed PDF is looked for in this folder afterwards.
  std::filesystem::create_directory(r.folder.file("printout"));
  {
    CoachingProfile fresh;
    fresh.loaded = 1;
    // The saved file must still give this side when it is read back.
    fresh.side = 1;
    ASSERT_EQ(WriteProfileFile(r.folder.file("MYPROF.prf").c_str(), fresh, nullptr), 1);
  }
  Script s;
  s.await(kMain).shot("profile_main.png", 1500);
  menu(s, 40047, "profile_chooser.png");
  s.line("+0 await 126").line("+300 shot profile_chooser_open.png").line("+100 pick 126 1090 0").line("+100 press 126 1");
  menu(s, 40030, "profile_editor.png");
  // Situation 36 by its bands: yards 2-5; weights 1, 0, 3 and stop clock.
  s.line("+0 await 124").line("+100 press 124 1220").line("+100 spin 124 1201 +3");
  s.line("+100 press 124 1238").line("+400 shot profile_situation.png");
  // Copied to every minutes band.
  s.line("+100 press 124 1191").line("+0 await 123");
  // Four boxes are pressed, while the check at the end covers five minutes bands, the edited
  // situation's own among them.
  for (int box = 1170; box <= 1173; ++box) s.line("+100 press 123 " + std::to_string(box));
  s.line("+300 shot profile_copy.png").line("+100 press 123 1");
  menu(s, 40031, "profile_pat.png");
  s.line("+0 await 144").line("+100 spin 144 1529 +2").line("+400 shot profile_pat_weights.png");
  // Receivers' out from 70 to 90 takes their in (85) with it.
  menu(s, 40032, "profile_subs.png");
  s.line("+0 await 125").line("+100 spin 125 1247 +20").line("+300 shot profile_subs_changed.png");
  s.line("+100 press 125 1");
  menu(s, 40029, "profile_save.png");
  s.line("+0 await 126").line("+100 edit 126 1267 SAVEDPRO").line("+100 press 126 1");
  menu(s, 1036, "profile_print_dialog.png");
  s.line("+0 await 128").line("+100 pick 128 1139 \"PDF file\"").line("+100 press 128 1");
  s.line("+0 await 147").line("+100 press 147 1").shot("profile_printed.png", 2500);
  s.line("answer dialog 114 = 1111").line("answer dialog 114 = 1112");
  s.press(kMain, kReturn, 500);
  r.run(s);
  ASSERT_EQ(r.result.status, 0) << r.result.errors;
  // An exit status of 0 does not show that no error box came up, so the output is searched for
  // their titles as well.
  for (const char* box : {"Fatal Error", "Play Editor Error", "headless: script"})
    EXPECT_EQ(r.result.errors.find(box), std::string::npos) << box << "\n" << r.result.errors;
  for (const char* f : {"profile_editor.png", "profile_situation.png", "profile_copy.png", "profile_pat_weights.png",
                        "profile_subs_changed.png"})
    EXPECT_TRUE(r.folder.exists(f)) << f;

  const std::string saved = r.folder.file("SAVEDPRO.prf");
  ASSERT_TRUE(std::filesystem::exists(saved)) << r.result.errors;
  bool embedded = true;
  EXPECT_EQ(ProfileFileSide(saved.c_str(), &embedded), 1);
  EXPECT_FALSE(embedded);
  CoachingProfile p;
  ASSERT_EQ(ReadProfileFile(saved.c_str(), p, 1, nullptr), 1);
  SituationBands b;
  for (int minutes = 0; minutes < 5; ++minutes) {
    // Down 0 and yards band 1 stay fixed while the minutes change, so each pass reads one of the
    // copies.
    b.Set(minutes, 0, 1, 0, 0);
    const uint8_t* e = p.Situation(b.number);
    EXPECT_EQ(e[1] & kWeightMask, 1) << minutes;
    // Bytes 1, 3 and 5 hold the three weights; the third was 0 and was spun up by 3.
    EXPECT_EQ(e[5] & kWeightMask, 3) << minutes;
    EXPECT_TRUE(e[1] & kStopClockBit) << minutes;
  }
  // Only the down differs from the edited situation, which shows that the copy spread over minutes
  // alone.
  b.Set(0, 1, 1, 0, 0);
  EXPECT_EQ(p.Situation(b.number)[5] & kWeightMask, 0) << "another down keeps its weights";
  EXPECT_EQ(p.PatSituation(0)[3] & kWeightMask, 2);
  EXPECT_EQ(p.subPairs[3].outPercent, 90);
  // Out went from 70 to 70 + 20 = 90, past the 85 of in, so in was raised to 90 too.
  EXPECT_EQ(p.subPairs[3].inPercent, 90);
  const std::string pdf = r.folder.file("printout/Ridgeback '98.pdf");
  ASSERT_TRUE(std::filesystem::exists(pdf)) << r.result.errors;
  // The printout kept for a reviewer.
  std::filesystem::create_directories(RIDGEBACK_ARTEFACT_DIR);
  // Without the overwrite option the copy would fail on a second run, when the earlier PDF is
  // still there.
  std::filesystem::copy_file(pdf, std::string(RIDGEBACK_ARTEFACT_DIR) + "/profile_run.pdf",
                             std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
