// Loading and saving game plans and coaching profiles through dialog 126,
// in the test's own process over a shipped league and the build's stock
// library: the sides told by the file sizes, the questions about unsaved
// work, the plan a profile brings along and the messages of bad names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editor.h"
#include "editor_flow_fixture.h"
#include "file_chooser.h"
#include "file_list.h"
#include "headless.h"
#include "plan_summary.h"
#include "plays/coaching_profile.h"
#include "plays/game_plan.h"
#include "plays/plan_editing.h"
#include "plays/stock_library.h"
#include "vm/vm.h"

namespace {

namespace fs = std::filesystem;
using ridgeback::test::readFile;
using ridgeback::test::writeFile;

using editorflow::asked;

class FileChooser : public editorflow::EditorQuestions {
 protected:
  // Where the list of the mode and side shows the name (the data folder's).
  static int rowOf(int16_t mode, int16_t side, const std::string& name) {
    const uint16_t filter = PlanSideFilter;
    FileListKind = mode;
    PlanSideFilter = (uint16_t)side;
    BuildFileList();
    PlanSideFilter = filter;
    return std::max(0, FindFileListIndex(name.c_str()));
  }
  // The chooser in mode, the name picked from the list (load) or typed
  // (save), and OK pressed.
  static int chooseName(int16_t mode, int16_t side, const std::string& name) {
    if (mode == kLoadPlan || mode == kLoadProfile)
      script({"+0 await 126", "+100 pick 126 1090 " + std::to_string(rowOf(mode, side, name)), "+100 press 126 1"});
    else
      script({"+0 await 126", "+100 edit 126 1267 " + name, "+100 press 126 1"});
    return OpenFileChooser(mode, side);
  }
  static void freshProfile(int offense) {
    EditorProfile->Reset();
    EditorProfile->loaded = 1;
    EditorProfile->side = (uint8_t)offense;
  }
  static long sizeOf(const char* name) { return (long)fs::file_size(name); }
  bool wasAsked(const std::string& text) const { return std::find(asked.begin(), asked.end(), text) != asked.end(); }
};

TEST_F(FileChooser, TheSizeOfASavedFileTellsItsSide) {
  const struct {
    const char* what;
    int16_t mode;
    int side;          // of the plan and the profile: 1 offence
    bool namesSlots;   // the profile names a plan slot
    bool withPlan;     // "Save game plan with profile?" answered Yes
    const char* file;
    long modulus, remainder;
  } cases[] = {
      {"offence plan", kSavePlan, 1, false, false, "OFFPLAN.pln", 2, 0},
      {"defence plan", kSavePlan, 0, false, false, "DEFPLAN.pln", 2, 1},
      {"offence profile alone", kSaveProfile, 1, false, false, "OFFPRF.prf", 4, 0},
      {"offence profile with its plan", kSaveProfile, 1, false, true, "OFFWITH.prf", 4, 2},
      {"defence profile alone", kSaveProfile, 0, false, false, "DEFPRF.prf", 4, 1},
      {"defence profile naming slots", kSaveProfile, 0, true, false, "DEFSLOTS.prf", 4, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EditorProfile->Reset();
    quickPlan(c.side, 2);
    freshProfile(c.side);
    if (c.namesSlots) EditorProfile->Situation(12)[0] = kSlotChoice + 1;
    if (c.mode == kSaveProfile && !c.namesSlots) answer(c.withPlan ? 1 : 2);
    const std::string base = std::string(c.file).substr(0, std::string(c.file).find('.'));
    EXPECT_EQ(chooseName(c.mode, (int16_t)(c.side ? 0 : 1), base), 1);
    ASSERT_TRUE(fs::exists(c.file));
    EXPECT_EQ(sizeOf(c.file) % c.modulus, c.remainder);
    if (c.mode == kSavePlan) {
      EXPECT_EQ(CurrentPlan().name, base);
      EXPECT_EQ(PlanFileSide(c.file), c.side);
    } else {
      EXPECT_EQ(EditorProfile->fileName, base);
      EXPECT_EQ(wasAsked("Save game plan with profile?"), !c.namesSlots);
    }
    platform::headless::clearScript();
    asked.clear();
  }
}

TEST_F(FileChooser, TheListShowsTheWantedSideAndCancelPutsTheFilterBack) {
  quickPlan(1, 1);
  ASSERT_EQ(WritePlanFile("ATTACK.pln", CurrentPlan()), 1);
  quickPlan(0, 1);
  ASSERT_EQ(WritePlanFile("STOPPER.pln", CurrentPlan()), 1);
  for (int side = 0; side < 2; ++side) {
    PlanSideFilter = 7;
    script({"+0 await 126", "+100 press 126 2"});
    EXPECT_EQ(OpenFileChooser(kLoadPlan, (int16_t)side), 0);
    EXPECT_EQ(PlanSideFilter, 7) << "Cancel restores the filter";
    EXPECT_EQ(FindFileListIndex(side ? "STOPPER" : "ATTACK"), 0);
    EXPECT_LT(FindFileListIndex(side ? "ATTACK" : "STOPPER"), 0);
  }
}

TEST_F(FileChooser, ADefencePlanOverAChangedOffenceProfileClearsTheProfile) {
  quickPlan(0, 2);
  const int16_t plays = CurrentPlan().playCount;
  ASSERT_EQ(WritePlanFile("STOPPER.pln", CurrentPlan()), 1);
  CurrentPlan().Clear();
  freshProfile(1);
  EditorProfile->modified = 1;
  answer(1);  // "Clear"
  EXPECT_EQ(chooseName(kLoadPlan, 1, "STOPPER"), 1);
  EXPECT_EQ(chooserLoaded, 1);
  EXPECT_TRUE(wasAsked("Coaching Profile will be cleared"));
  EXPECT_EQ(EditorProfile->loaded, 0);
  EXPECT_EQ(CurrentPlan().loaded, 1);
  EXPECT_EQ(CurrentPlan().offense, 0);
  EXPECT_EQ(CurrentPlan().playCount, plays);
  EXPECT_EQ(CurrentPlan().name, "STOPPER");
  EXPECT_EQ(PlanSideFilter, 1);
}

TEST_F(FileChooser, CancelAtAQuestionKeepsEverythingAndTheFilter) {
  quickPlan(1, 2);
  ASSERT_EQ(WritePlanFile("ATTACK.pln", CurrentPlan()), 1);
  quickPlan(1, 1);
  CurrentPlan().changed = 1;
  const int16_t plays = CurrentPlan().playCount;
  PlanSideFilter = 1;
  answer(3);  // "Cancel"
  FileListKind = kLoadPlan;
  chooserMode = kLoadPlan;
  chooserSide = 0;
  PlanSideFilter = 0;
  BuildFileList();
  PlanSideFilter = 1;
  EXPECT_EQ(LoadPlanOrProfile("ATTACK"), -1);
  EXPECT_TRUE(wasAsked("Game Plan changes will be lost"));
  EXPECT_EQ(CurrentPlan().playCount, plays);
  EXPECT_EQ(PlanSideFilter, 1);
}

// A question's "Save..." whose save does not happen counts as "Cancel":
// the load stops when the replacement of a file is refused, a new plan
// when the chooser is cancelled; the plan stays as it was.
TEST_F(FileChooser, ASaveThatDoesNotHappenCountsAsCancelAtAQuestion) {
  quickPlan(1, 2);
  ASSERT_EQ(WritePlanFile("ATTACK.pln", CurrentPlan()), 1);
  const std::string attack = readFile("ATTACK.pln");
  quickPlan(1, 1);
  CurrentPlan().changed = 1;
  const int16_t plays = CurrentPlan().playCount;
  answer(2);  // "Save..."
  script({"+0 await 126", "+100 edit 126 1267 ATTACK", "+100 press 126 1"});
  answer(2);  // not replaced
  FileListKind = kLoadPlan;
  chooserMode = kLoadPlan;
  chooserSide = 0;
  PlanSideFilter = 0;
  BuildFileList();
  EXPECT_EQ(LoadPlanOrProfile("ATTACK"), -1);
  EXPECT_TRUE(wasAsked("Game Plan changes will be lost"));
  EXPECT_EQ(CurrentPlan().playCount, plays);
  EXPECT_EQ(CurrentPlan().changed, 1);
  EXPECT_EQ(readFile("ATTACK.pln"), attack);
  platform::headless::clearScript();

  answer(2);  // "Save..."
  script({"+0 await 126", "+100 press 126 2"});
  EXPECT_EQ(NewPlan(1), 0);
  EXPECT_EQ(CurrentPlan().playCount, plays);
  EXPECT_EQ(CurrentPlan().changed, 1);
}

TEST_F(FileChooser, AProfileNamingPlanSlotsBringsItsPlanWithoutAsking) {
  quickPlan(1, 3);
  const int16_t plays = CurrentPlan().playCount;
  freshProfile(1);
  EditorProfile->Situation(40)[0] = kSlotChoice + 2;
  ASSERT_EQ(WriteProfileFile("COACH.prf", *EditorProfile, &CurrentPlan()), 1);
  CurrentPlan().Clear();
  EditorProfile->Reset();
  EXPECT_EQ(chooseName(kLoadProfile, 0, "COACH"), 1);
  EXPECT_EQ(chooserLoaded, 1);
  EXPECT_FALSE(wasAsked("Load included game plan?"));
  EXPECT_EQ(EditorProfile->loaded, 1);
  EXPECT_EQ(EditorProfile->fileName, "COACH");
  EXPECT_EQ(EditorProfile->Situation(40)[0], kSlotChoice + 2);
  EXPECT_EQ(CurrentPlan().loaded, 1);
  EXPECT_EQ(CurrentPlan().playCount, plays);
  EXPECT_EQ(CurrentPlan().name, "COACH");
  EXPECT_NE(CurrentPlan().path.find("COACH.pln"), std::string::npos) << CurrentPlan().path;
}

TEST_F(FileChooser, AProfileWithAPlanOfGeneralPlaysAsksWhetherToLoadIt) {
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    quickPlan(1, 3);
    freshProfile(1);
    ASSERT_EQ(WriteProfileFile("GENERAL.prf", *EditorProfile, &CurrentPlan()), 1);
    CurrentPlan().Clear();
    EditorProfile->Reset();
    answer(yes ? 1 : 2);
    EXPECT_EQ(chooseName(kLoadProfile, 0, "GENERAL"), 1);
    EXPECT_TRUE(wasAsked("Load included game plan?"));
    EXPECT_EQ(EditorProfile->loaded, 1);
    EXPECT_EQ(CurrentPlan().loaded, yes ? 1 : 0);
    asked.clear();
    platform::headless::clearScript();
  }
}

TEST_F(FileChooser, BadNamesGiveTheirMessages) {
  // A name the list does not hold, typed after a pick: "File not found",
  // and the dialog ends with 1.
  quickPlan(1, 1);
  ASSERT_EQ(WritePlanFile("ATTACK.pln", CurrentPlan()), 1);
  answer(1);
  script({"+0 await 126", "+100 pick 126 1090 0", "+100 edit 126 1267 NOSUCH", "+100 press 126 1"});
  EXPECT_EQ(OpenFileChooser(kLoadPlan, 0), 1);
  EXPECT_TRUE(wasAsked("File not found"));
  EXPECT_EQ(chooserLoaded, 0);
  // An empty name ends the dialog with 0 and says nothing.
  asked.clear();
  script({"+0 await 126", "+100 press 126 1"});
  EXPECT_EQ(OpenFileChooser(kSavePlan, 0), 0);
  EXPECT_TRUE(asked.empty());
  chooserMode = kSavePlan;
  answer(1);
  EXPECT_EQ(SavePlanOrProfile(""), 0);
  EXPECT_TRUE(wasAsked("No file selected"));
}

TEST_F(FileChooser, ReplacingAFileAsksAndCancelLeavesIt) {
  quickPlan(1, 2);
  ASSERT_EQ(chooseName(kSavePlan, 0, "KEEP"), 1);
  const std::string before = readFile("KEEP.pln");
  quickPlan(1, 4);
  answer(2);  // "Cancel"
  EXPECT_EQ(chooseName(kSavePlan, 0, "KEEP"), 1);
  EXPECT_TRUE(wasAsked("Are you sure you want to replace KEEP.pln?"));
  EXPECT_EQ(readFile("KEEP.pln"), before);
  answer(1);  // "OK"
  EXPECT_EQ(chooseName(kSavePlan, 0, "KEEP"), 1);
  EXPECT_NE(readFile("KEEP.pln"), before);
}

TEST_F(FileChooser, AProfileHoldingAPasswordFailsTheCheck) {
  freshProfile(1);
  EditorProfile->SetPassword("Secret");
  ASSERT_EQ(WriteProfileFile("LOCKED.prf", *EditorProfile, nullptr), 1);
  EditorProfile->Reset();
  answer(1);
  EXPECT_EQ(chooseName(kLoadProfile, 0, "LOCKED"), 1);
  EXPECT_TRUE(wasAsked("The password check has failed."));
  EXPECT_EQ(chooserLoaded, 0);
  EXPECT_EQ(EditorProfile->loaded, 0);
  // Saving from the editor stores no password: the file loads again.
  freshProfile(1);
  EditorProfile->SetPassword("Secret");
  answer(2);
  ASSERT_EQ(chooseName(kSaveProfile, 0, "OPEN"), 1);
  EditorProfile->Reset();
  EXPECT_EQ(chooseName(kLoadProfile, 0, "OPEN"), 1);
  EXPECT_EQ(chooserLoaded, 1);
  EXPECT_EQ(EditorProfile->password[0], 0);
}

TEST_F(FileChooser, ADamagedPlanFileLeavesThePlanBeingEdited) {
  quickPlan(1, 2);
  ASSERT_EQ(WritePlanFile("GOOD.pln", CurrentPlan()), 1);
  // The slot table cut short: the chunk's payload no longer holds together.
  std::string bytes = readFile("GOOD.pln");
  const std::string damaged = std::string("G95:") + std::string("\x08\0\0\0", 4) + bytes.substr(8, 8);
  writeFile("CUT.pln", damaged);
  const int16_t plays = CurrentPlan().playCount;
  answer(1);
  EXPECT_EQ(chooseName(kLoadPlan, 0, "CUT"), 1);
  EXPECT_TRUE(wasAsked("File is unreadable"));
  EXPECT_EQ(chooserLoaded, 0);
  EXPECT_EQ(CurrentPlan().playCount, plays);
  EXPECT_EQ(CurrentPlan().loaded, 1);
}

// A damaged profile file reads as an error and changes neither the profile
// nor the plan being edited, nor the stock map in use: one cut inside
// "F95:" over a changed plan of the other side (the question to clear it
// answered "Clear"), one whose plan is cut over a changed plan of its own
// side (the question to replace it answered "Load") and over one of the
// other side (both questions to clear it answered), one holding a choice
// the game could not call.
TEST_F(FileChooser, ADamagedProfileFileLeavesTheProfileAndThePlan) {
  quickPlan(1, 3);
  freshProfile(1);
  EditorProfile->Situation(40)[0] = kSlotChoice + 2;
  ASSERT_EQ(WriteProfileFile("WITHPLAN.prf", *EditorProfile, &CurrentPlan()), 1);
  const std::string bytes = readFile("WITHPLAN.prf");
  // Offence files keep an even size, so that the list shows them.
  auto even = [](size_t n) { return n + (n & 1); };
  writeFile("CUTF95.prf", bytes.substr(0, 8000));
  writeFile("CUTPLAN.prf", bytes.substr(0, even(8 + kF95Size + 8 + 200)));
  std::string badChoice = bytes;
  const size_t situation100 = 8 + kF95SituationsAt + 6 * 100;
  ASSERT_NE(badChoice[situation100 + 1] & kWeightMask, 0);
  badChoice[situation100] = (char)kProfileCategories;
  writeFile("BADCHOICE.prf", badChoice);
  struct Case {
    const char* file;
    int planSide;
    const char* question;
    int answers;  // the questions and the message
  };
  const Case cases[] = {{"CUTF95", 0, "Game Plan will be cleared", 2},
                        {"CUTPLAN", 1, "Game Plan changes will be lost", 2},
                        {"CUTPLAN", 0, "Game Plan will be cleared", 3},
                        {"BADCHOICE", 0, "Game Plan will be cleared", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " over a plan of side " + std::to_string(c.planSide));
    quickPlan(c.planSide, 2);
    ASSERT_EQ(CurrentPlan().changed, 1);
    const int16_t plays = CurrentPlan().playCount;
    const std::string map = CurrentStockMap().mapPath;
    freshProfile(c.planSide);
    EditorProfile->fileName = "MINE";
    asked.clear();
    OldStockNotice = false;
    for (int i = 0; i < c.answers; ++i) answer(1);
    EXPECT_EQ(chooseName(kLoadProfile, 0, c.file), 1);
    EXPECT_TRUE(wasAsked(c.question));
    EXPECT_TRUE(wasAsked("File is unreadable"));
    EXPECT_EQ(chooserLoaded, 0);
    EXPECT_EQ(EditorProfile->fileName, "MINE");
    EXPECT_EQ(EditorProfile->side, c.planSide);
    EXPECT_EQ(EditorProfile->Situation(40)[0], 0);
    EXPECT_EQ(CurrentPlan().loaded, 1);
    EXPECT_EQ(CurrentPlan().offense, c.planSide);
    EXPECT_EQ(CurrentPlan().playCount, plays);
    EXPECT_EQ(CurrentStockMap().mapPath, map);
    EXPECT_FALSE(OldStockNotice);
    platform::headless::clearScript();
  }
}

TEST_F(FileChooser, TheMenuLoadsAndSavesThroughTheChooser) {
  quickPlan(0, 2);
  ASSERT_EQ(WritePlanFile("STOPPER.pln", CurrentPlan()), 1);
  CurrentPlan().Clear();
  UpdateEditorMenu();
  script({"+0 await 126", "+100 pick 126 1090 0", "+100 press 126 1"});
  EditorCommand(40046);
  EXPECT_EQ(CurrentPlan().loaded, 1);
  EXPECT_EQ(CurrentPlan().offense, 0);
  EXPECT_EQ(editorMode, 2);
  // Saved under another name; the side comes from the plan.
  script({"+0 await 126", "+100 edit 126 1267 AGAIN", "+100 press 126 1"});
  EditorCommand(40024);
  ASSERT_TRUE(fs::exists("AGAIN.pln"));
  EXPECT_EQ(sizeOf("AGAIN.pln") % 2, 1);
}

TEST_F(FileChooser, GoldenFramesOfThePlanAndProfilePreviews) {
  quickPlan(0, 3);
  ASSERT_EQ(WritePlanFile("STOPPER.pln", CurrentPlan()), 1);
  freshProfile(0);
  EditorProfile->fgRange = 40;
  EditorProfile->Situation(7)[0] = kSlotChoice + 1;
  ASSERT_EQ(WriteProfileFile("STONEWAL.prf", *EditorProfile, &CurrentPlan()), 1);
  if (hpalApp) GetPaletteEntries(hpalApp, 0, 256, EditorPaletteCopy);
  // The dialog as the user sees it (its folder line names the test's
  // folder, so the picture compared is the preview's own).
  const std::string shot = dir_.path + "/chooser.png";
  script({"+0 await 126", "+100 pick 126 1090 0", "+300 shot " + shot, "+100 press 126 2"});
  EXPECT_EQ(OpenFileChooser(kLoadPlan, 1), 0);
  EXPECT_TRUE(fs::exists(shot));
  const struct {
    int16_t mode;
    const char* golden;
  } cases[] = {{kLoadPlan, "editor_chooser_plan_preview"}, {kLoadProfile, "editor_chooser_profile_preview"}};
  RGBQUAD palette[256];
  for (int i = 0; i < 256; ++i)
    palette[i] = RGBQUAD{EditorPaletteCopy[i].peBlue, EditorPaletteCopy[i].peGreen, EditorPaletteCopy[i].peRed, 0};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    FileListKind = c.mode;
    PlanSideFilter = 1;
    BuildFileList();
    SetDrawArea(0, 0, kChooserPreviewSize, kChooserPreviewSize);
    EXPECT_EQ(c.mode == kLoadPlan ? PreviewPlanEntry(0) : PreviewProfileEntry(0), 1);
    std::vector<uint8_t> pixels((size_t)kChooserPreviewSize * kChooserPreviewSize);
    for (int y = 0; y < kChooserPreviewSize; ++y)
      vm_get(pixels.data() + (size_t)y * kChooserPreviewSize, 0, y, kChooserPreviewSize, 1);
    EXPECT_TRUE(golden::MatchesGolden(c.golden, kChooserPreviewSize, kChooserPreviewSize, pixels.data(), palette));
  }
  // A folder entry has no preview.
  FileListKind = kLoadPlan;
  BuildFileList();
  const int folder = FindFileListIndex("..");
  if (folder >= 0) { EXPECT_EQ(PreviewPlanEntry(folder), 0); }
  EXPECT_EQ(PreviewPlanEntry(-1), 0);
}

TEST_F(FileChooser, ThePanelsLinesForLoadedAndUnloadedPlansAndProfiles) {
  // Drawn at the buffer's corner: the panel colour everywhere but the text.
  auto inkOf = [](auto draw) {
    SetDrawArea(0, 0, kChooserPreviewSize, kChooserPreviewSize);
    draw();
    int ink = 0;
    std::vector<uint8_t> row(kChooserPreviewSize);
    for (int y = 0; y < kChooserPreviewSize; ++y) {
      vm_get(row.data(), 0, y, kChooserPreviewSize, 1);
      for (uint8_t p : row) ink += p != 248;
    }
    return ink;
  };
  GamePlanData plan;
  EXPECT_EQ(inkOf([&] { DrawPlanSummary(plan); }), 0) << "an unloaded plan leaves the area empty";
  plan.loaded = 1;
  plan.offense = 1;
  plan.name = "ATTACK";
  EXPECT_GT(inkOf([&] { DrawPlanSummary(plan); }), 100);
  CoachingProfile profile;
  std::string lines[5];
  EXPECT_EQ(profile.InfoLines(lines), 0);
  profile.loaded = 1;
  profile.side = 0;
  profile.fileName = "STONEWAL";
  EXPECT_EQ(profile.InfoLines(lines), 4);
  EXPECT_EQ(lines[1], "Defense");
  EXPECT_EQ(lines[3], "FG Range: 35");
  profile.embeddedPlan = 2;
  EXPECT_EQ(profile.InfoLines(lines), 5);
  EXPECT_EQ(lines[4], "CONTAINS PLAN");
}

TEST_F(FileChooser, PreviewingAnOldPlanWithoutItsMapNameKeepsTheOldMap) {
  // An old plan file: "G95:" only, no "J95:" and no "S98:".
  quickPlan(1, 2);
  const std::string payload = CurrentPlan().EncodeSlots();
  std::string bytes = "G95:";
  for (int i = 0; i < 4; ++i) bytes += (char)((payload.size() >> (8 * i)) & 0xFF);
  bytes += payload;
  if (bytes.size() % 2) bytes += '\0';
  writeFile("OLDPLAN.pln", bytes);
  fs::copy_file("STOCK98.MAP", "STOCK.MAP", fs::copy_options::overwrite_existing);
  fs::copy_file("STOCK98.DAT", "STOCK.DAT", fs::copy_options::overwrite_existing);
  SetDrawArea(0, 0, kChooserPreviewSize, kChooserPreviewSize);
  EXPECT_EQ(PreviewPlanFile("OLDPLAN.pln"), 1);
  const std::string map = CurrentStockMap().mapPath;
  EXPECT_EQ(map.substr(map.size() - 10), "\\STOCK.MAP") << map;
  EXPECT_EQ(PreviewPlanFile("NOSUCH.pln"), 0);
}

TEST_F(FileChooser, LeavingWithUnsavedWorkSavesItThroughTheChooser) {
  quickPlan(0, 2);
  freshProfile(0);
  EditorProfile->modified = 1;
  ASSERT_TRUE(UsingStandardStockMap());
  // "Save" for the plan, then the chooser; "Save" for the profile, "No" to
  // its plan, then the chooser.
  answer(1);
  script({"+0 await 126", "+100 edit 126 1267 LEFTPLAN", "+100 press 126 1"});
  answer(1);
  answer(2);
  script({"+0 await 126", "+100 edit 126 1267 LEFTPRF", "+100 press 126 1"});
  EXPECT_EQ(SaveChangesPrompt(false), 1);
  EXPECT_TRUE(wasAsked("Do you want to save your game plan?"));
  EXPECT_TRUE(wasAsked("Do you want to save your coaching profile?"));
  ASSERT_TRUE(fs::exists("LEFTPLAN.pln"));
  EXPECT_EQ(sizeOf("LEFTPLAN.pln") % 2, 1) << "a defence plan";
  ASSERT_TRUE(fs::exists("LEFTPRF.prf"));
  EXPECT_EQ(sizeOf("LEFTPRF.prf") % 4, 1) << "a defence profile without its plan";
  EXPECT_EQ(CurrentPlan().changed, 0);
  EXPECT_EQ(EditorProfile->modified, 0);
}

// "Save" on leaving, then the chooser cancelled or the replacement of a
// file refused: the editor stays, the plan still unsaved and the file as
// it was.
TEST_F(FileChooser, LeavingStaysWhenTheSaveDoesNotHappen) {
  quickPlan(0, 2);
  EditorProfile->modified = 0;
  ASSERT_EQ(WritePlanFile("KEPT.pln", CurrentPlan()), 1);
  const std::string kept = readFile("KEPT.pln");
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    int replaceAnswer;  // the button for "Are you sure ...", 0 when not asked
  };
  const Case cases[] = {
      {"chooser cancelled", {"+0 await 126", "+100 press 126 2"}, 0},
      {"replacement refused", {"+0 await 126", "+100 edit 126 1267 KEPT", "+100 press 126 1"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CurrentPlan().changed = 1;
    asked.clear();
    answer(1);
    for (const std::string& l : c.lines) script({l});
    if (c.replaceAnswer) answer(c.replaceAnswer);
    EXPECT_EQ(SaveChangesPrompt(false), 0);
    EXPECT_TRUE(wasAsked("Do you want to save your game plan?"));
    EXPECT_EQ(CurrentPlan().changed, 1);
    EXPECT_EQ(readFile("KEPT.pln"), kept);
    platform::headless::clearScript();
  }
}

}  // namespace
