// The play editor in the real program, reached from the league front end's
// title screen as a user gets there: the run folder and the way in.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/run_vosk.h"

namespace editorrun {

using ridgeback::test::RunFolder;
using ridgeback::test::runVosk;
using ridgeback::test::Script;
using ridgeback::test::VoskResult;

constexpr int kTitle = 428, kMenu = 504, kPlay = 621, kQuitPopup = 800, kSetupScreen = 505, kPanel = 508,
              kControllerScreen = 614, kPregame = 506, kPlans = 502, kEditPlans = 22;

struct FrontEndRun {
  RunFolder folder;
  VoskResult result;
  FrontEndRun() {
    folder.copyShippedLeagues();
    for (const char* n : {"STOCK98.MAP", "STOCK98.DAT"})
      std::filesystem::copy_file(std::string(RIDGEBACK_RUN_DIR) + "/" + n, folder.file(n),
                                 std::filesystem::copy_options::overwrite_existing);
    folder.copyModules(RIDGEBACK_RUN_DIR, {"Concourse.so", "Chalkboard.so"});
    // Module 3 as the front end's runs have it: it keeps what it was handed.
    folder.copyModules(ACTION_STANDIN_DIR, {"Scrimmage.so"});
    folder.write("Setup.ini", "[Overall]\r\nScreen=Window\r\n");
  }
  void run(const Script& script) { result = runVosk(folder, ridgeback::test::scriptedRun(folder, script, 240)); }
};

// Keeps a run's frames for a person to look at, in the folder that
// RIDGEBACK_EDITOR_ARTEFACTS names.
inline void keepFrames(const RunFolder& f) {
  const char* keep = std::getenv("RIDGEBACK_EDITOR_ARTEFACTS");
  if (!keep) return;
  std::filesystem::create_directories(keep);
  for (auto& e : std::filesystem::directory_iterator(f.path()))
    if (e.path().extension() == ".png")
      std::filesystem::copy_file(e.path(), std::string(keep) + "/" + e.path().filename().string(),
                                 std::filesystem::copy_options::overwrite_existing);
}

// From the title through the exhibition set-up to the pre-game screen's
// plans popup, whose play editor button leaves with exit code 5.
inline Script toTheEditor() {
  Script s;
  s.await(kTitle).key("SPACE").await(kMenu);
  s.press(kMenu, 30, 1000).await(kPlay).press(kPlay, 1).await(kSetupScreen).await(kPanel);
  s.press(kSetupScreen, 8).await(kControllerScreen).press(kControllerScreen, 32).await(kPregame);
  s.press(kPregame, 80).await(kPlans).shot("pregame_plans.png", 500).press(kPlans, kEditPlans);
  s.line("+0 await requester 1900 20000");
  return s;
}

}  // namespace editorrun
