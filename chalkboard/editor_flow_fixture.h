// The editor started in the test's own process over a shipped league, with
// its hand-off written as the league front end writes it: the fixture of
// the editor's flow tests.
#pragma once

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include "editor.h"
#include "frontframe/screens.h"
#include "golden/golden.h"
#include "headless.h"
#include "io/blockfile.h"
#include "io/files.h"
#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "vosk/host/ini.h"
#include "league/handoff_layout.h"
#include "plays/coaching_profile.h"
#include "plays/game_plan.h"
#include "plays/plan_editing.h"
#include "plays/play.h"
#include "plays/stock_library.h"
#include "platform/controls.h"
#include "plays/team_player.h"
#include "tests/temp_dir.h"
#include "ui/requester.h"

namespace editorflow {


namespace fs = std::filesystem;
using ridgeback::test::readFile;
using ridgeback::test::writeFile;

constexpr const char* kYes = "1111";
constexpr const char* kNo = "1112";

inline std::vector<uint8_t> ediFile(uint8_t flag, const std::string& folder, const std::string& name, uint8_t team) {
  handoff::EdiBlock b;
  b.flag = flag;
  b.leaguePath = folder;
  b.leagueName = name;
  b.teamId = team;
  b.options[0] = 1;
  b.options[1] = 2;
  b.options[2] = 16;
  b.options[3] = 4;
  const std::vector<uint8_t> payload = handoff::WriteEdi(b);
  std::vector<uint8_t> out = {'E', 'D', 'I', ':'};
  const uint32_t n = (uint32_t)payload.size();
  for (int i = 0; i < 4; ++i) out.push_back((uint8_t)(n >> (8 * i)));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

inline void put(const std::string& path, const std::vector<uint8_t>& bytes) {
  writeFile(path, std::string(bytes.begin(), bytes.end()));
}

class EditorFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("RIDGEBACK_DATA_DIR", RIDGEBACK_DATA_DIR, 1);
    GlueApp.SetCD((int16_t)(platform::dataDriveLetter() - 'A'));
    setUseIOBuffFlag(1);
    golden::OpenTestScreen();
    sModule = 2;  // the play editor's keys
    ASSERT_TRUE(platform::loadResources(RIDGEBACK_RUN_DIR "/vosk.res"));
    old_ = fs::current_path();
    fs::current_path(dir_.path);
    ridgeback::test::copyShippedLeagues(dir_.path);
    for (const char* n : {"STOCK98.MAP", "STOCK98.DAT"})
      fs::copy_file(std::string(RIDGEBACK_RUN_DIR) + "/" + n, dir_.file(n), fs::copy_options::overwrite_existing);
    writeFile("Setup.ini", "[Overall]\r\nScreen=Window\r\n");
    Settings.InitializeFile("Setup.ini");
    SetWindowLongPtrA(hwndApp, GWL_WNDPROC, (intptr_t)EditorWndProc);
    InstallEditorServices();
    CRequester::init();
    fReqFXOn = 0;
    // The software pointer on and where a fresh program has it (other tests
    // turn it off or move it).
    fSWCursorOn = 1;
    ClipCursor(nullptr);
    SetCursorPos(320, 240);
    // No team name from the front end: the hand-off names the team.
    szEdTeamName[0] = 0;
    noPlayers = false;
    practiceResume = false;
    OpenSavePlayScreen = nullptr;
    SavePlanDialog = nullptr;
    SaveProfileDialog = nullptr;
  }
  void TearDown() override {
    platform::headless::clearScript();
    // As the module's end leaves them: the plan and profile windows gone.
    DestroyEditorWindows();
    if (OffensePlay) EditorShutdown(kReasonReturn);
    CloseRequesterFiles();
    MainRequester = FieldRequester = nullptr;
    CloseAllStreams();
    fs::current_path(old_);
    sModule = 1;
  }
  void handOff(uint8_t flag = 0, uint8_t team = 1) { put("editor.in", ediFile(flag, dir_.path, "ROSTA97", team)); }
  void start() {
    ASSERT_EQ(EditorStartup(), 0);
    ASSERT_FALSE(noPlayers);
    OpenRequesterFiles();
    // The copy the mini diagrams take their colours from, as the editor's
    // start takes it.
    if (hpalApp) GetPaletteEntries(hpalApp, 0, 256, EditorPaletteCopy);
    BuildMainScreen();
  }
  // Runs the loop until it ends (or the limit of passes); the last message.
  static UINT loop(int passes = 2000) {
    MSG m{};
    for (int i = 0; i < passes; ++i)
      if (!EditorLoopPass(&m)) return m.message;
    return 0;
  }
  ridgeback::test::TempDir dir_;
  fs::path old_;
};

// What the choice dialog was asked, and its buttons for scripted answers.
inline std::vector<std::string> asked;
inline void watchQuestion(const char* text) { asked.push_back(text); }
inline const char* const kChoiceButton[3] = {"1111", "1112", "1132"};

// The editor started over the handed-off team, every question it asks
// recorded in asked.
class EditorQuestions : public EditorFlow {
 protected:
  void SetUp() override {
    EditorFlow::SetUp();
    handOff();
    start();
    asked.clear();
    MessageDialogWatcher = watchQuestion;
  }
  void TearDown() override {
    MessageDialogWatcher = nullptr;
    EditorFlow::TearDown();
  }
  static void script(std::initializer_list<std::string> lines) {
    for (const std::string& l : lines) platform::headless::addScriptLine(l);
  }
  // Button 1-3 of the next choice dialog.
  static void answer(int button) { script({std::string("answer dialog 114 = ") + kChoiceButton[button - 1]}); }
  // A Quick Plan of n plays from each of the side's first two categories
  // (side 1 offence).
  static void quickPlan(int side, int perCategory) {
    // Nothing unsaved, so that New asks nothing.
    CurrentPlan().changed = 0;
    EditorProfile->modified = 0;
    ASSERT_EQ(NewPlan(side), 1);
    std::vector<int16_t> counts(side ? kOffenceQuickCategories : kDefenceQuickCategories, 0);
    counts[0] = counts[1] = (int16_t)perCategory;
    CreateQuickPlan(side, counts.data(), false);
    ASSERT_GT(CurrentPlan().playCount, 0);
  }
};

}  // namespace editorflow
