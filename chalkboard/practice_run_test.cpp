// The practice run in the real program: the editor, entered after a run
// with two stock plays, starts another from its menu; the action game (the
// real one, or module 3 built for these runs) plays it and goes back; the
// editor comes back as it was and the run's files are gone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "chalkboard/practice.h"
#include "plays/play.h"
#include "plays/play_format.h"
#include "plays/stock_library.h"
#include "shipped_copy.h"
#include "editor_run_util.h"
#include "tests/run_vosk.h"

namespace {

namespace fs = std::filesystem;
using ridgeback::test::RunFolder;
using ridgeback::test::runVosk;
using ridgeback::test::Script;
using ridgeback::test::VoskOptions;
using ridgeback::test::VoskResult;
using editorrun::keepFrames;

constexpr int kMain = 1900, kReturn = 19;
constexpr const char* kYes = "1111";

struct PracticeRun {
  RunFolder folder;
  VoskResult result;
  explicit PracticeRun(bool realGame) {
    folder.copyShippedLeagues();
    for (auto& e : fs::directory_iterator(RIDGEBACK_RUN_DIR)) {
      const std::string n = e.path().filename().string();
      if (e.is_regular_file() && shipped::IsShippedFile(n) && !folder.exists(n))
        fs::copy_file(e.path(), folder.file(n));
    }
    fs::copy(std::string(RIDGEBACK_RUN_DIR) + "/STOCK", folder.file("STOCK"), fs::copy_options::recursive);
    folder.copyModules(EDITOR_STANDIN_DIR, {"Concourse.so"});
    folder.copyModules(RIDGEBACK_RUN_DIR, {"Chalkboard.so"});
    folder.copyModules(realGame ? RIDGEBACK_RUN_DIR : PRACTICE_STANDIN_DIR, {"Scrimmage.so"});
    folder.write("Setup.ini", "[Overall]\r\nScreen=Window\r\n");
    // The front end hands the team over marked as after a practice run.
    folder.write("standin.in", "league " + folder.path() + " ROSTA97\nteam 1\nname Test City\nflag 2\n");
  }
  // What an earlier run left: both stock plays as practice copies and the
  // editor's state with players by symbol and the defence current.
  void leaveEarlierRun() {
    SetEditorDataFolder(folder.path().c_str());
    StockMap map("STOCK98.MAP");
    Play offence, defence;
    PracticeRecord r;
    r.offenceCurrent = 0;
    r.haveDefence = 1;
    r.labelMode = 2;
    r.fieldOffset = 549;
    r.offenceFile = "ISTICK.PRA";
    r.defenceFile = "D43CVR2.PRA";
    const struct {
      const char* name;
      Play* play;
      uint8_t* state;
    } plays[] = {{"ISTICK", &offence, r.offenceState}, {"D43CVR2", &defence, r.defenceState}};
    for (const auto& p : plays) {
      uint16_t length = 0;
      const int32_t at = map.FindOffset(p.name, &length);
      ASSERT_GE(at, 0) << p.name;
      ASSERT_EQ(ReadStockPlay(map.dataPath.c_str(), (uint32_t)at, length, p.play), 1) << p.name;
      std::snprintf(p.play->playName, sizeof p.play->playName, "%s", p.name);
      std::snprintf(p.play->playPath, sizeof p.play->playPath, "STOCK\\%s", p.name);
      EncodePlayState(*p.play, p.state);
      const std::vector<uint8_t> payload = EncodePlayPayload(*p.play, PlayPayloadKind::kPlay);
      ASSERT_TRUE(handoff::WriteOneBlockFile(folder.file(std::string(p.name) + ".PRA").c_str(), "P95:", payload));
    }
    const std::vector<uint8_t> bytes = FormatPracticeIn(r);
    folder.write(kPracticeInName, std::string(bytes.begin(), bytes.end()));
    // And what the action game leaves behind.
    folder.write("STATS.OUT", "statistics");
  }
  void run(const Script& script) {
    VoskOptions o = ridgeback::test::scriptedRun(folder, script, 300);
    o.env.push_back("ASAN_OPTIONS=detect_leaks=0");
    result = runVosk(folder, o);
  }
  // pe.cfg as the editor left it: the view words and the plays' paths.
  std::string config() const { return folder.read("pe.cfg"); }
};

uint16_t word(const std::string& b, size_t at) { return (uint16_t)((uint8_t)b[at] | (uint8_t)b[at + 1] << 8); }

// The editor's way out after it came back: Return, "Yes".
void leaveTheEditor(Script& s) {
  s.line("answer dialog 114 = " + std::string(kYes));
  s.press(kMain, kReturn, 300);
}

TEST(PracticeRunTest, TheActionGamePlaysThePracticeAndTheEditorComesBack) {
  PracticeRun r(true);
  ASSERT_NO_FATAL_FAILURE(r.leaveEarlierRun());
  Script s;
  // The pointer rests on the same empty place for both of the editor's frames.
  s.await(kMain).line("+1000 move 560 440").shot("practice_editor_before.png", 500);
  // The menu shows over the top rows with the pointer there; its first
  // popup with the play commands.
  s.line("+0 move 30 1").shot("practice_menu_bar.png", 300);
  s.line("+0 click 40 8").shot("practice_menu_popup.png", 300);
  s.line("+0 menu 1034");
  s.shot("practice_lineup.png", 2500).shot("practice_play.png", 4000);
  s.key("ESCAPE", 500).shot("practice_quit.png", 600).key("Y", 300);
  s.line("+0 await requester 1900 30000");
  s.line("+1000 move 560 440").shot("practice_editor_after.png", 500);
  leaveTheEditor(s);
  r.run(s);
  keepFrames(r.folder);
  ASSERT_EQ(r.result.status, 0) << r.result.errors;
  for (const char* box : {"Fatal Error", "Play Editor Error", "message box"})
    EXPECT_EQ(r.result.errors.find(box), std::string::npos) << r.result.errors;
  EXPECT_EQ(r.folder.read("standin.log"), "exit=5 editor.in=1 pe.cfg=1\n") << r.result.errors;
  for (const char* n : {"practice_editor_before.png", "practice_menu_bar.png", "practice_menu_popup.png", "practice_lineup.png", "practice_play.png",
                        "practice_quit.png", "practice_editor_after.png"})
    ASSERT_TRUE(r.folder.exists(n)) << n << r.result.errors;
  // The field moved under the play, and the editor looks as it did.
  EXPECT_TRUE(r.folder.read("practice_lineup.png") != r.folder.read("practice_play.png"));
  EXPECT_TRUE(r.folder.read("practice_lineup.png") != r.folder.read("practice_editor_before.png"));
  EXPECT_TRUE(r.folder.read("practice_menu_bar.png") != r.folder.read("practice_editor_before.png"));
  EXPECT_TRUE(r.folder.read("practice_editor_before.png") == r.folder.read("practice_editor_after.png"));
  // Both plays, the view and the side came back, and the run left nothing.
  const std::string cfg = r.config();
  ASSERT_EQ(cfg.size(), 1058u);
  EXPECT_EQ(word(cfg, 2), 2) << "players by symbol";
  EXPECT_STREQ(cfg.c_str() + 18, "STOCK\\ISTICK");
  EXPECT_STREQ(cfg.c_str() + 278, "STOCK\\D43CVR2");
  for (const char* gone : {"PRACT.IN", "ISTICK.PRA", "D43CVR2.PRA", "STATS.OUT", "GAME.IN", "game.sav"})
    EXPECT_FALSE(r.folder.exists(gone)) << gone;
}

// With module 3 built for the tests in place of the action game: what the
// editor handed over, as the action game's parser reads it.
TEST(PracticeRunTest, TheHandOffAsModuleThreeReadsIt) {
  PracticeRun r(false);
  ASSERT_NO_FATAL_FAILURE(r.leaveEarlierRun());
  Script s;
  // The view settings that came back, as the menu checks them: players by
  // symbol.
  s.await(kMain, 20000).line("+1500 move 30 1").line("+300 click 354 8").line("+300 click 380 48");
  s.shot("practice_menu_view.png", 300).line("+0 move 300 300");
  s.line("+500 menu 1034");
  s.line("+0 await requester 1900 30000");
  s.shot("practice_back.png", 1500);
  leaveTheEditor(s);
  r.run(s);
  keepFrames(r.folder);
  ASSERT_EQ(r.result.status, 0) << r.result.errors;
  EXPECT_TRUE(r.folder.exists("practice_menu_view.png"));
  EXPECT_EQ(r.folder.read("practice.log"),
            "options=0,0,0,0 spare=0 team=1 league=ROSTA97\n"
            "offence ISTICK.PRA ISTICK players=11 offence\n"
            "defence D43CVR2.PRA D43CVR2 players=11 defence\n")
      << r.result.errors;
  EXPECT_EQ(r.folder.read("standin.log"), "exit=5 editor.in=1 pe.cfg=1\n") << r.result.errors;
  for (const char* gone : {"PRACT.IN", "ISTICK.PRA", "D43CVR2.PRA", "GAME.IN"})
    EXPECT_FALSE(r.folder.exists(gone)) << gone;
  EXPECT_TRUE(r.folder.exists("practice_back.png"));
}

}  // namespace
