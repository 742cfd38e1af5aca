/*
 * Exercises the plan-editing functions against a stock map and, for custom plays, a scratch folder
 * with small generated files. The tests call NewPlan before placing plays, then read the results
 * back from CurrentPlan and the shared selection. Prompts and messages are caught by hooks that
 * give fixed answers or record the text.
 */
#include "plays/plan_editing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "plays/coaching_profile.h"
#include "plays/editor_hooks.h"
#include "plays/test_util.h"

namespace {

// The editor keeps its state in globals, so teardown frees the plan and the map and nulls their
// pointers to let the next test begin afresh. EditorProfile is only nulled, because a test points
// it at a local object.
class PlanEditingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEditorDataFolder(RIDGEBACK_RUN_DIR);
    ReplaceStockMap("STOCK98.MAP");
    SetPlanEditorHooks(PlanEditorHooks());
    DisplayMode = 0;
  }
  void TearDown() override {
    delete EditorPlan;
    EditorPlan = nullptr;
    delete EditorStockMap;
    EditorStockMap = nullptr;
    EditorProfile = nullptr;
    SetEditorDataFolder(nullptr);
  }
};

TEST_F(PlanEditingTest, QuickPlanFillsSixtyFourSlotsPerSideFromTheShippedMap) {
  ASSERT_EQ(NewPlan(1), 1);
  std::vector<int16_t> off(kOffenceQuickCategories, 4);
  off[16] = 0;  // no special plays among the regular slots
  CreateQuickPlan(1, off.data(), false);
  EXPECT_EQ(CurrentPlan().playCount, 64);
  EXPECT_EQ(NextEmptySlot(0), kNoSlot);
  int16_t counters[60] = {};
  CountPlanCategories(counters);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(counters[kOffenceQuickPlan[i].stockKind], 4) << kOffenceQuickPlan[i].label;
  // Quick Plan keeps the stock category as the slot's kind.
  EXPECT_EQ(CurrentPlan().slots[0].kind(), 5);

  ASSERT_EQ(NewPlan(0), 1);
  EXPECT_EQ(PlanSideFilter, 1);
  // These counts add up to 64, so the plan fills only if the map has enough plays in each
  // category; the loop below works out the same limit.
  std::vector<int16_t> def = {6, 7, 7, 7, 6, 7, 7, 7, 5, 5, 0};
  CreateQuickPlan(0, def.data(), false);
  int expected = 0;
  uint8_t list[kFileListEntrySize * 64];
  for (int i = 0; i < kDefenceQuickCategories; ++i)
    expected += std::min<int>(def[i], CurrentStockMap().ListKind(list, kDefenceQuickPlan[i].stockKind, 64));
  EXPECT_EQ(expected, 64);
  EXPECT_EQ(CurrentPlan().playCount, expected);
  int16_t dcount[60] = {};
  CountPlanCategories(dcount);
  int total = 0;
  for (int i = 20; i <= 29; ++i) total += dcount[i];
  EXPECT_EQ(total, CurrentPlan().playCount);
  for (int16_t s = 0; s < CurrentPlan().playCount; ++s) EXPECT_EQ(CurrentPlan().slots[s].typeBits() & 1, 0);
}

TEST_F(PlanEditingTest, QuickPlanPlacesOnlyWhatTheMapHas) {
  NewPlan(1);
  std::vector<int16_t> counts(kOffenceQuickCategories, 0);
  counts[3] = 40;  // goal-line runs
  CreateQuickPlan(1, counts.data(), false);
  uint8_t list[kFileListEntrySize * 64];
  int have = CurrentStockMap().ListKind(list, 3, 64);
  // Asking for 40 must place just what the map holds, which relies on the map having no more than
  // 40 plays of kind 3. The empty slot after them shows that nothing extra was placed.
  EXPECT_EQ(CurrentPlan().playCount, have);
  EXPECT_EQ(CurrentPlan().IsSlotFilled((int16_t)have), 0);
}

TEST_F(PlanEditingTest, QuickPlanTakesCustomPlaysFirst) {
  std::string dir = plays_test::ScratchDir("quick");
  std::system(("cp '" RIDGEBACK_RUN_DIR "/STOCK98.MAP' '" + dir + "/' && mkdir -p '" + dir + "/Custom/Sub'").c_str());
  SetEditorDataFolder(dir.c_str());
  ReplaceStockMap("STOCK98.MAP");
  auto play = [&](const std::string& rel, uint8_t type) {
    std::vector<uint8_t> file = {'P', '9', '5', ':', 25, 0, 0, 0};
    std::vector<uint8_t> payload(25, 0);
    payload[22] = payload[24] = type;
    file.insert(file.end(), payload.begin(), payload.end());
    plays_test::WriteBytes(dir + "/" + rel, file);
  };
  // Entries are taken in name order: A.PLY first, then C.PLY, dropped because bit 0 of 132 is
  // clear, then Sub with B.PLY. Two of the three wanted plays are custom, which leaves one for the
  // stock map.
  play("Custom/A.PLY", 133);      // run left
  play("Custom/Sub/B.PLY", 133);  // run left, in a sub-folder
  play("Custom/C.PLY", 132);      // a defence: not for this plan
  NewPlan(1);
  std::vector<int16_t> counts(kOffenceQuickCategories, 0);
  counts[0] = 3;
  CreateQuickPlan(1, counts.data(), true);
  GamePlanData& plan = CurrentPlan();
  EXPECT_EQ(plan.playCount, 3);
  EXPECT_EQ(plan.customCount, 2);
  EXPECT_STREQ(plan.slots[0].FileName(), "Custom\\A.PLY");
  EXPECT_STREQ(plan.slots[1].FileName(), "Custom\\Sub\\B.PLY");
  EXPECT_EQ(plan.slots[2].kind(), 5);  // the shortfall from the stock map
}

TEST_F(PlanEditingTest, NewPlanAndTheProfile) {
  CoachingProfile profile;
  profile.loaded = 1;
  profile.side = 1;
  EditorProfile = &profile;
  NewPlan(1);
  // Makes the profile refer to the play in slot 0 itself. CountSpecificPlays then brings
  // specificPlays up to date, which NewPlan tests before asking.
  profile.Situation(3)[0] = kSlotChoice + 0;
  profile.CountSpecificPlays();
  PlanSlot s;
  StockRef r;
  ASSERT_EQ(CurrentStockMap().FindRef("IISO", &r), 1);
  std::memset(s.bytes, 0, sizeof s.bytes);
  s.SetStock(r);
  CurrentPlan().SetSlot(&s, 0);
  profile.modified = 1;
  static int asked = 0;
  asked = 0;
  PlanEditorHooks hooks;
  // Answers 0, the first button, and counts the calls. The counter is static because a lambda used
  // as a plain function pointer cannot capture.
  hooks.choice = [](const char*, const char* const*, int) { return ++asked, 0; };
  SetPlanEditorHooks(hooks);
  ASSERT_EQ(NewPlan(1), 1);  // same side: generalised
  EXPECT_EQ(profile.Situation(3)[0], CategoryOfPlayType(r.displayBits));
  EXPECT_EQ(profile.loaded, 1);
  EXPECT_EQ(asked, 2);  // the profile, then the unsaved plan
  profile.modified = 1;
  ASSERT_EQ(NewPlan(0), 1);  // other side: cleared
  EXPECT_EQ(profile.loaded, 0);
  EXPECT_EQ(CurrentPlan().name, "Untitled");
  hooks.choice = [](const char*, const char* const*, int) { return 2; };  // Cancel
  SetPlanEditorHooks(hooks);
  // The reset above cleared loaded, and NewPlan asks about a profile only when it is loaded and
  // modified, so both are set again to reach Cancel.
  profile.loaded = profile.modified = 1;
  profile.side = 1;
  EXPECT_EQ(NewPlan(0), 0);
}

TEST_F(PlanEditingTest, PlacingPlays) {
  NewPlan(1);
  static std::string said;
  EditorHooks eh;
  eh.messageOk = [](const char* t) { said = t; };
  SetEditorHooks(eh);
  SelectedSlot = 64;
  DisplayMode = 3;
  EXPECT_EQ(PlacePlayInSlot("FGPAT", 2), 0);
  EXPECT_EQ(said, "Special play defaults to STOCK PLAY when slot is empty");
  EXPECT_EQ(CurrentPlan().IsSlotFilled(64), 0);
  DisplayMode = 0;
  SelectedSlot = 62;
  EXPECT_EQ(PlacePlayInSlot("IISO", 2), 1);
  EXPECT_EQ(SelectedSlot, 63);
  EXPECT_EQ(PlacePlayInSlot("D43CVR2", 2), 0);  // a defence
  EXPECT_EQ(said, "Select a play with the file requester first");
  // Fills 0 to 62 by selecting each slot anew, so 63 is left as the last empty one and the
  // selection has nowhere to go after it.
  for (int16_t s = 0; s < 63; ++s) {
    SelectedSlot = s;
    PlacePlayInSlot("IISO", 2);
  }
  SelectedSlot = 63;
  EXPECT_EQ(PlacePlayInSlot("ITOSSL", 2), 1);  // the last empty slot
  EXPECT_EQ(SelectedSlot, 63);
  EXPECT_EQ(NextEmptySlot(10), kNoSlot);
  DeleteSlotPlay(5);
  EXPECT_EQ(NextEmptySlot(10), 5);
  EXPECT_EQ(NextEmptySlot(3), 3 + 2);
  // SetUp does not reset these hooks, so the test puts the defaults back itself.
  SetEditorHooks(EditorHooks());
}

}  // namespace
