// The draft profile editor from the team data editor's hub: rounds chosen,
// edited, swapped and cleared, profiles loaded, saved and deleted through
// the file browser, the questions, and the names a team can keep.
#include "draft_profile_editor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontframe/file_browser.h"
#include "vosk/host/host.h"
#include "headless.h"
#include "league/draft_order.h"
#include "team_data_editor_testutil.h"
#include "ui/gadgets.h"

using namespace teamdatatest;

namespace {

// Position codes as the first of a round's three values holds them. The same number added to
// kRoundFirstPosition gives the position's button in the round editor, so HB is gadget 13 + 2 =
// 15.
constexpr int QB = 0, HB = 2, WR = 4, K = 13;

// Fixture that writes profile files, reaches the editor through the hub and then checks it from
// two sides: the working profile in the editor's state, and the texts and flags of its gadgets.
// Most helpers need the editor open, because its state is gone once it has been left.
class DraftProfileEditing : public TeamDataEditing {
 protected:
  void SetUp() override {
    TeamDataEditing::SetUp();
    // The last help entry is kept outside the editor's state, so an entry shown in an earlier test
    // could otherwise satisfy a check in this one.
    ForgetDraftProfileHelp();
  }
  // A profile file in the folder with the rounds given (round, position,
  // criterion 1, criterion 2).
  void writeProfile(const std::string& folder, const char* name, const std::vector<std::vector<int>>& rounds) {
    // Rounds that are not given stay empty and read back as position -1 with both criteria 9.
    DraftProfile p;
    for (const auto& r : rounds) {
      // The round counts from 0, so {2, WR, 4, 1} makes the third round a WR ranked by rating 4,
      // then by rating 1.
      const int32_t v[3] = {r[1], r[2], r[3]};
      ASSERT_TRUE(p.SetRound(r[0], v));
    }
    // A failed ASSERT leaves only this helper, not the test that called it; the test runs on
    // without the file.
    ASSERT_TRUE(p.Save(folder.c_str(), name));
  }
  // Sets the name on the league's team and saves the league, so it must run before the editor is
  // opened. Tests that already have the hub open set the name on copy() instead.
  void useProfile(const char* name) {
    team->SetDraftProfile(name);
    CurrentLeague->Save();
  }
  void openProfile() {
    openEditor();
    press(kTeamDataHub, kHubDraftProfile);
    ASSERT_TRUE(shown(kDraftProfileScreen));
  }
  DraftProfileState* ds() { return CurrentDraftProfileState(); }
  // Reads the working profile and not the screen, so a test that also wants the display checked
  // has to call roundTexts as well.
  std::vector<int> round(int r) {
    int32_t v[3];
    ds()->working->GetRound(r, v);
    return {v[0], v[1], v[2]};
  }
  std::vector<std::string> roundTexts(int r) {
    std::vector<std::string> out;
    // Each round owns three text gadgets in a row from 127: round 2 has 133, 134 and 135, and
    // round 52 has 283 to 285.
    for (int k = 0; k < 3; ++k) out.push_back(textOf(kDraftProfileScreen, kProfileFirstRoundText + 3 * r + k));
    return out;
  }
  // Looks at the first of the round's three texts only; selectedColourPixels covers the others
  // through the drawn pixels.
  int roundColour(int r) { return gadgetOf(kDraftProfileScreen, kProfileFirstRoundText + 3 * r)->getUnselColor(); }
  void clickRound(int r) { press(kDraftProfileScreen, kProfileFirstRound + r); }
  // Screen pixels of palette entry 14, the selected round's colour, and
  // whether all of them lie on the given round's texts.
  std::pair<int, bool> selectedColourPixels(int r) {
    int n = 0;
    // Stays true when no pixel has the colour, so the result means something only together with a
    // count above 0.
    bool inside = true;
    CGadget* first = gadgetOf(kDraftProfileScreen, kProfileFirstRoundText + 3 * r);
    // The box spans three texts of 38 pixels, 114 in all, by the height of the first; x1 and y1
    // lie just outside it.
    const int x0 = first->getX(), y0 = first->getY(), x1 = x0 + 3 * 38, y1 = y0 + first->getHeight();
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (pucOsbBuffer[y * 640 + x] == 14) {
          ++n;
          if (x < x0 || x >= x1 || y < y0 || y >= y1) inside = false;
        }
    return {n, inside};
  }
  bool on(int number, int gadget) { return gadgetOf(number, gadget)->testFlags(kGadToggledOn) != 0; }
  // Meant for kProfileSave and kProfileLoad, which open the file screen when no question comes
  // first.
  void files(int gadget) { press(kDraftProfileScreen, gadget); }
  // Takes the name without its extension. A folder's name enters that folder and leaves the screen
  // open, so a file in another folder takes two calls.
  void choose(const char* name) {
    type(kDraftProfileFiles, kFilesName, name);
    press(kDraftProfileFiles, kFilesOk);
  }
  // Folders and other entries that are not files are left out, and names keep their extension.
  // Without an editor or a browser the list is empty, so expecting names also proves that the
  // browser is there.
  std::vector<std::string> listed() {
    std::vector<std::string> out;
    FileBrowser* b = ds() ? ds()->browser : nullptr;
    for (int i = 0; b && i < b->Count(); ++i)
      if (b->At(i)->GetKind() == FileInfo::kFile) out.push_back(b->At(i)->GetName());
    return out;
  }
  std::string teamProfile(Team* t) {
    // Eight characters and the terminating zero, the longest name a team keeps.
    char name[9];
    t->GetDraftProfile(name);
    return name;
  }
  bool contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  }
};

}  // namespace

TEST_F(DraftProfileEditing, TheTeamsProfileIsShownRoundByRound) {
  // Fills the first round, the last one and one between, so both ends of the gadget numbering are
  // checked, and leaves round 1 empty.
  writeProfile(dir_, "MINE", {{0, QB, 6, 0}, {2, WR, 4, 1}, {52, K, 7, 2}});
  useProfile("MINE");
  openProfile();
  EXPECT_EQ(textOf(kDraftProfileScreen, kProfileName), "MINE");
  EXPECT_EQ(roundTexts(0), (std::vector<std::string>{"QB", "SP", "AC"}));
  EXPECT_EQ(roundTexts(2), (std::vector<std::string>{"WR", "HA", "AG"}));
  EXPECT_EQ(roundTexts(52), (std::vector<std::string>{"K", "ST", "DI"}));
  EXPECT_EQ(roundTexts(1), (std::vector<std::string>{"", "", ""})) << "an empty round shows empty";
  EXPECT_EQ(roundColour(2), 4);
  EXPECT_EQ(ds()->selected, kNoRound);
  // Working and saved profile start out the same, which is why the leave below goes to the hub
  // without a question.
  EXPECT_TRUE(ds()->working->IsSame(*ds()->saved));
  // A missing profile opens empty.
  press(kDraftProfileScreen, kProfileLeave);
  ASSERT_TRUE(shown(kTeamDataHub));
  // The hub is still open on this copy, so the next opening of the profile screen takes the name
  // from it.
  copy()->SetDraftProfile("NOSUCH");
  press(kTeamDataHub, kHubDraftProfile);
  EXPECT_EQ(roundTexts(0), (std::vector<std::string>{"", "", ""}));
  // The name stays on the screen even though no file stands behind it.
  EXPECT_EQ(textOf(kDraftProfileScreen, kProfileName), "NOSUCH");
}

TEST_F(DraftProfileEditing, AnEmptyRoundOpensItsEditorPresetToQuarterbackBySpeed) {
  // Two quarterbacks in the profile use up the first section's count, which the checks of the open
  // places rely on.
  writeProfile(dir_, "MINE", {{0, QB, 6, 0}, {1, QB, 6, 0}});
  useProfile("MINE");
  openProfile();
  // Nothing is selected and round 4 is empty, so a single click opens the round editor; a filled
  // round needs two.
  clickRound(4);
  ASSERT_TRUE(shown(kDraftRoundEditor));
  // Rounds count from 0 in the code and from 1 on the screen.
  EXPECT_EQ(textOf(kDraftRoundEditor, kRoundTitle), "Edit Draft Round 5");
  EXPECT_TRUE(on(kDraftRoundEditor, kRoundFirstPosition + QB));
  EXPECT_TRUE(on(kDraftRoundEditor, CriterionGadget(1, 6)));
  EXPECT_TRUE(on(kDraftRoundEditor, CriterionGadget(2, 6)));
  // Fixed numbers here tie CriterionGadget to the layout of the screen; the checks above would
  // pass with any mapping the editor itself shares.
  EXPECT_EQ(CriterionGadget(1, 6), 28);
  EXPECT_EQ(CriterionGadget(2, 2), 43);
  // Two quarterbacks taken: none open in their section; the rest in full.
  const char* open[9] = {"0", "3", "5", "6", "4", "5", "7", "1", "1"};
  // The nine counts stand in gadgets 4 to 12, one for each section in order.
  for (int s = 0; s < 9; ++s) EXPECT_EQ(textOf(kDraftRoundEditor, kRoundFirstCount + s), open[s]) << s;
  EXPECT_TRUE(golden::PresentedFrameMatches("draft_profile_round_editor"));
  // Halfback by agility and hands.
  gadgetOf(kDraftRoundEditor, kRoundFirstPosition + QB)->setFlags(kGadToggledOn, 0);
  // Setting flags directly sends no click through the handler, so the test turns the old choice
  // off itself; otherwise two positions would be on when OK reads the buttons.
  gadgetOf(kDraftRoundEditor, kRoundFirstPosition + HB)->setFlags(kGadToggledOn, 1);
  gadgetOf(kDraftRoundEditor, CriterionGadget(1, 6))->setFlags(kGadToggledOn, 0);
  gadgetOf(kDraftRoundEditor, CriterionGadget(1, 1))->setFlags(kGadToggledOn, 1);
  gadgetOf(kDraftRoundEditor, CriterionGadget(2, 6))->setFlags(kGadToggledOn, 0);
  gadgetOf(kDraftRoundEditor, CriterionGadget(2, 4))->setFlags(kGadToggledOn, 1);
  press(kDraftRoundEditor, kRoundOk);
  ASSERT_TRUE(shown(kDraftProfileScreen));
  EXPECT_FALSE(shown(kDraftRoundEditor));
  // OK stores the position first, then criterion 1 and criterion 2, each as a rating number and
  // not as a gadget number.
  EXPECT_EQ(round(4), (std::vector<int>{HB, 1, 4}));
  EXPECT_EQ(roundTexts(4), (std::vector<std::string>{"HB", "AG", "HA"}));
  // Cancel changes nothing; a click of the round being edited counts it out.
  clickRound(5);
  press(kDraftRoundEditor, kRoundCancel);
  // The round is still empty: the preset quarterback was only on the buttons and cancel does not
  // write it.
  EXPECT_EQ(round(5), (std::vector<int>{-1, 9, 9}));
  // Round 1 is filled, so the first click selects it and the second opens it.
  clickRound(1);
  clickRound(1);
  ASSERT_TRUE(shown(kDraftRoundEditor));
  // The profile holds two quarterbacks, rounds 0 and 1. With the edited round left out one is
  // taken, so one of the two places is open.
  EXPECT_EQ(textOf(kDraftRoundEditor, kRoundFirstCount), "1") << "round 2's own pick is not counted";
  press(kDraftRoundEditor, kRoundCancel);
}

TEST_F(DraftProfileEditing, ClickingTwoRoundsSwapsThemAndTwiceOpensTheRound) {
  writeProfile(dir_, "MINE", {{2, WR, 4, 1}, {9, K, 7, 2}});
  useProfile("MINE");
  openProfile();
  // The baseline of zero matters: only then must each pixel of colour 14 found after the click
  // come from the selection.
  EXPECT_EQ(selectedColourPixels(2).first, 0) << "the background keeps off the selection's colour";
  clickRound(2);
  EXPECT_EQ(ds()->selected, 2);
  const auto lit = selectedColourPixels(2);
  // Checked before the position test, which would also pass if nothing had been drawn in the
  // colour.
  EXPECT_GT(lit.first, 0);
  EXPECT_TRUE(lit.second) << "only the selected round's texts take it";
  EXPECT_EQ(roundColour(2), 14) << "the selected round stands out";
  EXPECT_EQ(roundColour(9), 4);
  EXPECT_TRUE(golden::PresentedFrameMatches("draft_profile_selected_round"));
  clickRound(9);
  // All three values move together, and the swap ends the selection.
  EXPECT_EQ(round(2), (std::vector<int>{K, 7, 2}));
  EXPECT_EQ(round(9), (std::vector<int>{WR, 4, 1}));
  EXPECT_EQ(ds()->selected, kNoRound);
  EXPECT_EQ(roundTexts(9), (std::vector<std::string>{"WR", "HA", "AG"}));
  EXPECT_EQ(roundColour(2), 4);
  // A selected round swaps with an empty one too.
  clickRound(2);
  // With a round selected, a click on an empty one swaps instead of opening the round editor.
  clickRound(20);
  EXPECT_EQ(round(20), (std::vector<int>{K, 7, 2}));
  EXPECT_EQ(round(2), (std::vector<int>{-1, 9, 9}));
  // Twice on the same round: its editor, with its values.
  clickRound(9);
  clickRound(9);
  ASSERT_TRUE(shown(kDraftRoundEditor));
  EXPECT_TRUE(on(kDraftRoundEditor, kRoundFirstPosition + WR));
  EXPECT_TRUE(on(kDraftRoundEditor, CriterionGadget(1, 4)));
  EXPECT_TRUE(on(kDraftRoundEditor, CriterionGadget(2, 1)));
  // The quarterback preset for empty rounds must not stay on beside the round's own position.
  EXPECT_FALSE(on(kDraftRoundEditor, kRoundFirstPosition + QB));
  press(kDraftRoundEditor, kRoundCancel);
  // Opening the round editor uses up the selection, so after a cancel the next click starts
  // afresh.
  EXPECT_EQ(ds()->selected, kNoRound);
  // Clear round: nothing without a selection, else the round empties.
  press(kDraftProfileScreen, kProfileClearRound);
  EXPECT_EQ(round(9), (std::vector<int>{WR, 4, 1}));
  // Selects the filled round without opening it, which gives the clear button its target.
  clickRound(9);
  press(kDraftProfileScreen, kProfileClearRound);
  EXPECT_EQ(round(9), (std::vector<int>{-1, 9, 9}));
  EXPECT_EQ(roundTexts(9), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(ds()->selected, kNoRound);
}

TEST_F(DraftProfileEditing, ATeamThatMayNotChangeItOnlyLooks) {
  writeProfile(dir_, "MINE", {{2, WR, 4, 1}, {9, K, 7, 2}});
  useProfile("MINE");
  struct Case {
    uint8_t control;
    int8_t passValid;
  } cases[] = {{0, 1}, {1, 0}};
  openEditor();
  // Each case sets one of the two values to 0 and leaves the other at 1, so either one alone is
  // enough to make the editor read-only.
  for (const Case& c : cases) {
    // Needed on each pass, since the previous one ends with the name OTHER.
    copy()->SetDraftProfile("MINE");
    copy()->SetControl(c.control);
    copy()->SetPassValid(c.passValid);
    DraftProfileScreen(copy());
    ASSERT_TRUE(shown(kDraftProfileScreen));
    EXPECT_EQ(ds()->editable, 0);
    for (int n : {kProfileSave, kProfileLoad, kProfileClear, kProfileClearRound})
      EXPECT_TRUE(gadgetOf(kDraftProfileScreen, n)->isHidden()) << n;
    // The round buttons run from 21 to 73, one for each of the 53 rounds.
    for (int r = 0; r < kDraftRounds; ++r) EXPECT_TRUE(disabled(kDraftProfileScreen, kProfileFirstRound + r)) << r;
    EXPECT_EQ(roundTexts(2), (std::vector<std::string>{"WR", "HA", "AG"})) << "the profile shows";
    // In an editable profile these two clicks would swap rounds 2 and 9; here the round must keep
    // its values.
    clickRound(2);
    clickRound(9);
    EXPECT_EQ(round(2), (std::vector<int>{WR, 4, 1}));
    // Pressing the hidden buttons sends their gadget numbers all the same, and none of them may
    // open a screen or a question.
    for (int n : {kProfileSave, kProfileLoad, kProfileClear}) {
      press(kDraftProfileScreen, n);
      EXPECT_TRUE(shown(kDraftProfileScreen)) << n;
      EXPECT_FALSE(shown(kDraftProfileFiles)) << n;
      EXPECT_FALSE(shown(kDraftClearQuestion)) << n;
    }
    copy()->SetDraftProfile("OTHER");
    // The editor's own name now differs from the team's, so a leave that copied it back would show
    // up in the check below.
    ds()->name[0] = 'Z';
    press(kDraftProfileScreen, kProfileLeave);
    ASSERT_TRUE(shown(kTeamDataHub));
    EXPECT_EQ(teamProfile(copy()), "OTHER") << "leaving keeps the team's name";
  }
}

TEST_F(DraftProfileEditing, ChangesAskBeforeLeavingOrLoadingAndASaveIsKept) {
  openProfile();
  clickRound(0);
  // OK with no button touched stores the preset quarterback by 6 and 6, which is enough to count
  // as a change.
  press(kDraftRoundEditor, kRoundOk);
  ASSERT_EQ(round(0), (std::vector<int>{QB, 6, 6}));
  // Leave: the question, and no goes back to the editor.
  press(kDraftProfileScreen, kProfileLeave);
  ASSERT_TRUE(shown(kDraftLeaveUnsavedQuestion));
  press(kDraftLeaveUnsavedQuestion, kQuestionNo);
  // No leaves both the editor and its unsaved change in place, so the load below has to ask again.
  EXPECT_TRUE(shown(kDraftProfileScreen));
  EXPECT_FALSE(shown(kDraftLeaveUnsavedQuestion));
  // Load: the question; no stays, yes opens the load screen.
  press(kDraftProfileScreen, kProfileLoad);
  ASSERT_TRUE(shown(kDraftLoadUnsavedQuestion));
  press(kDraftLoadUnsavedQuestion, kQuestionNo);
  EXPECT_TRUE(shown(kDraftProfileScreen));
  press(kDraftProfileScreen, kProfileLoad);
  press(kDraftLoadUnsavedQuestion, kQuestionYes);
  ASSERT_TRUE(shown(kDraftProfileFiles));
  // Loading and saving share one file screen; which caption is hidden tells the two modes apart.
  EXPECT_FALSE(gadgetOf(kDraftProfileFiles, kFilesLoadCaption)->isHidden());
  EXPECT_TRUE(gadgetOf(kDraftProfileFiles, kFilesSaveCaption)->isHidden());
  press(kDraftProfileFiles, kFilesCancel);
  ASSERT_TRUE(shown(kDraftProfileScreen));
  // Save as MYPLAN; leaving then asks nothing and the team takes the name.
  files(kProfileSave);
  ASSERT_TRUE(shown(kDraftProfileFiles));
  EXPECT_TRUE(gadgetOf(kDraftProfileFiles, kFilesLoadCaption)->isHidden());
  choose("MYPLAN");
  ASSERT_TRUE(shown(kDraftProfileScreen));
  EXPECT_EQ(textOf(kDraftProfileScreen, kProfileName), "MYPLAN");
  DraftProfile written;
  // A separate profile read back from the folder proves that the file was written, not just the
  // editor's state.
  ASSERT_TRUE(written.Load(dir_.c_str(), "MYPLAN"));
  EXPECT_TRUE(written.IsSame(*ds()->working));
  press(kDraftProfileScreen, kProfileLeave);
  // The save made the saved profile equal to the working one, so there is nothing left to ask
  // about.
  EXPECT_FALSE(shown(kDraftLeaveUnsavedQuestion));
  ASSERT_TRUE(shown(kTeamDataHub));
  // Leaving frees the state, so ds() must not be used from here until the editor opens again.
  EXPECT_EQ(CurrentDraftProfileState(), nullptr);
  EXPECT_EQ(teamProfile(copy()), "MYPLAN");
  // Yes to the leave question drops the change and keeps the saved name.
  press(kTeamDataHub, kHubDraftProfile);
  clickRound(1);
  press(kDraftRoundEditor, kRoundOk);
  press(kDraftProfileScreen, kProfileLeave);
  press(kDraftLeaveUnsavedQuestion, kQuestionYes);
  ASSERT_TRUE(shown(kTeamDataHub));
  // Loading again replaces what was read from MYPLAN before, so the check sees the file as it is
  // after the leave.
  ASSERT_TRUE(written.Load(dir_.c_str(), "MYPLAN"));
  int32_t v[3];
  written.GetRound(1, v);
  EXPECT_EQ(v[0], -1) << "the file is not written";
}

TEST_F(DraftProfileEditing, SavingTheBuiltInProfilesIsRefusedAndTheyAreNotListed) {
  // The built-in files are copied in before the editor opens, so they are in the folder when the
  // browser lists it.
  for (int n : {3, 7}) {
    const std::string name = "DEFAULT" + std::to_string(n) + ".DP";
    std::filesystem::copy_file(std::string(RIDGEBACK_RUN_DIR) + "/" + name, file(name));
  }
  writeProfile(dir_, "MINE", {{2, WR, 4, 1}});
  // Kept byte for byte, so that even a rewrite with equal rounds but different bytes would be
  // noticed.
  const std::string before = ridgeback::test::readFile(file("DEFAULT3.DP"));
  openProfile();
  files(kProfileSave);
  // The folder holds three profiles, but while saving the two built-in ones are left out.
  EXPECT_EQ(listed(), (std::vector<std::string>{"MINE.DP"}));
  // The working folder's name changes from run to run.
  gadgetOf(kDraftProfileFiles, kFilesFolder)->setString("C:\\LEAGUE");
  // Draws the fixed folder text into the frame before it is compared with the stored picture.
  DrawAllRequesters(nullptr, 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("draft_profile_save"));
  choose("DEFAULT3");
  // Each refusal has its own help entry: 14 for saving over a built-in profile, 10 for deleting
  // one and 9 for a name that cannot be a file.
  EXPECT_EQ(LastDraftProfileHelp(), 14);
  EXPECT_TRUE(shown(kDraftProfileFiles)) << "the screen stays";
  EXPECT_EQ(ridgeback::test::readFile(file("DEFAULT3.DP")), before);
  // Nor can they be deleted.
  type(kDraftProfileFiles, kFilesName, "default7");
  // The name was typed in lower case, so this also checks that the built-in names are recognised
  // whatever their case.
  press(kDraftProfileFiles, kFilesDelete);
  EXPECT_EQ(LastDraftProfileHelp(), 10);
  EXPECT_TRUE(std::filesystem::exists(file("DEFAULT7.DP")));
  // A device name is no file name.
  choose("NUL");
  EXPECT_EQ(LastDraftProfileHelp(), 9);
  press(kDraftProfileFiles, kFilesCancel);
  EXPECT_EQ(textOf(kDraftProfileScreen, kProfileName), "") << "cancel puts the name back";
  // Loading lists and takes them.
  files(kProfileLoad);
  EXPECT_TRUE(contains(listed(), "DEFAULT3.DP"));
  choose("DEFAULT3");
  ASSERT_TRUE(shown(kDraftProfileScreen));
  EXPECT_EQ(textOf(kDraftProfileScreen, kProfileName), "DEFAULT3");
  // A position in the first round shows that the rounds came in with the name.
  EXPECT_FALSE(roundTexts(0)[0].empty());
}

TEST_F(DraftProfileEditing, AFileThatCannotBeLoadedKeepsTheProfileShown) {
  writeProfile(dir_, "MINE", {{2, WR, 4, 1}});
  useProfile("MINE");
  ridgeback::test::writeFile(file("BROKEN.DP"), "DP0:\x10\0\0\0garbage");
  std::string cut = ridgeback::test::readFile(file("MINE.DP"));
  // The start of the file is intact and only the last 20 bytes are gone, so the damage is at the
  // end of the data.
  ridgeback::test::writeFile(file("CUT.DP"), cut.substr(0, cut.size() - 20));
  openProfile();
  for (const char* name : {"BROKEN", "CUT"}) {
    files(kProfileLoad);
    // Without this the entry 12 left by BROKEN would let CUT pass even if it showed no help.
    ForgetDraftProfileHelp();
    choose(name);
    EXPECT_EQ(LastDraftProfileHelp(), 12) << name;
    EXPECT_TRUE(shown(kDraftProfileFiles)) << name;
    EXPECT_EQ(round(2), (std::vector<int>{WR, 4, 1})) << name;
    press(kDraftProfileFiles, kFilesCancel);
    // The name typed for the failed file must not stay behind as the profile's name.
    EXPECT_EQ(textOf(kDraftProfileScreen, kProfileName), "MINE") << name;
    EXPECT_EQ(roundTexts(2)[0], "WR") << name;
  }
  files(kProfileLoad);
  choose("MISSING");
  // A file that does not exist gets entry 11, apart from entry 12 for one that is there but cannot
  // be read.
  EXPECT_EQ(LastDraftProfileHelp(), 11);
  press(kDraftProfileFiles, kFilesCancel);
}

TEST_F(DraftProfileEditing, OverwriteDeleteAndClearAskFirst) {
  writeProfile(dir_, "MINE", {{2, WR, 4, 1}});
  writeProfile(dir_, "SPARE", {{5, K, 7, 2}});
  useProfile("MINE");
  openProfile();
  // Changes the working profile, so that it differs from SPARE and from the MINE it was loaded
  // from.
  clickRound(0);
  press(kDraftRoundEditor, kRoundOk);
  // Over an existing file: the question names it; no keeps the file.
  files(kProfileSave);
  choose("SPARE");
  ASSERT_TRUE(shown(kDraftOverwriteQuestion));
  EXPECT_EQ(textOf(kDraftOverwriteQuestion, kQuestionName), "SPARE");
  press(kDraftOverwriteQuestion, kQuestionNo);
  ASSERT_TRUE(shown(kDraftProfileScreen));
  EXPECT_EQ(textOf(kDraftProfileScreen, kProfileName), "MINE");
  DraftProfile spare;
  ASSERT_TRUE(spare.Load(dir_.c_str(), "SPARE"));
  // Still different from the working profile, so answering no wrote nothing into the file.
  EXPECT_FALSE(spare.IsSame(*ds()->working));
  files(kProfileSave);
  choose("SPARE");
  press(kDraftOverwriteQuestion, kQuestionYes);
  ASSERT_TRUE(spare.Load(dir_.c_str(), "SPARE"));
  EXPECT_TRUE(spare.IsSame(*ds()->working));
  // The saved profile has to follow the save, or a later leave would ask about changes that are
  // already on disk.
  EXPECT_TRUE(ds()->saved->IsSame(*ds()->working));
  EXPECT_EQ(textOf(kDraftProfileScreen, kProfileName), "SPARE");
  // Delete: only an existing file, after the question.
  files(kProfileLoad);
  type(kDraftProfileFiles, kFilesName, "NOFILE");
  press(kDraftProfileFiles, kFilesDelete);
  // With no such file there is nothing to confirm, so the file screen stays and no question opens.
  EXPECT_TRUE(shown(kDraftProfileFiles));
  type(kDraftProfileFiles, kFilesName, "MINE");
  press(kDraftProfileFiles, kFilesDelete);
  ASSERT_TRUE(shown(kDraftDeleteQuestion));
  press(kDraftDeleteQuestion, kQuestionNo);
  EXPECT_TRUE(std::filesystem::exists(file("MINE.DP")));
  files(kProfileLoad);
  type(kDraftProfileFiles, kFilesName, "MINE");
  press(kDraftProfileFiles, kFilesDelete);
  press(kDraftDeleteQuestion, kQuestionYes);
  EXPECT_FALSE(std::filesystem::exists(file("MINE.DP")));
  ASSERT_TRUE(shown(kDraftProfileScreen));
  // The name typed for the delete was only a target; the profile being edited is still SPARE.
  EXPECT_EQ(textOf(kDraftProfileScreen, kProfileName), "SPARE") << "the name goes back";
  // Clear: no keeps all, yes empties the profile and its name.
  press(kDraftProfileScreen, kProfileClear);
  press(kDraftClearQuestion, kQuestionNo);
  EXPECT_EQ(round(0), (std::vector<int>{QB, 6, 6}));
  press(kDraftProfileScreen, kProfileClear);
  press(kDraftClearQuestion, kQuestionYes);
  EXPECT_EQ(round(0), (std::vector<int>{-1, 9, 9}));
  // The name goes too, so the emptied profile is no longer tied to the file it came from.
  EXPECT_EQ(textOf(kDraftProfileScreen, kProfileName), "");
}

TEST_F(DraftProfileEditing, NamesLongerThanATeamKeepsAreRefusedAndNotListed) {
  writeProfile(dir_, "MINE", {{2, WR, 4, 1}});
  writeProfile(dir_, "LONGERNAME", {{2, K, 4, 1}});
  useProfile("MINE");
  openProfile();
  for (int mode : {kProfileLoad, kProfileSave}) {
    files(mode);
    EXPECT_EQ(listed(), (std::vector<std::string>{"MINE.DP"})) << mode;
    // Counted on each pass, because the box from the first mode is still in the list during the
    // second.
    const size_t boxes = platform::headless::messageBoxes().size();
    choose("LONGERNAME");
    ASSERT_EQ(platform::headless::messageBoxes().size(), boxes + 1) << mode;
    EXPECT_NE(platform::headless::messageBoxes().back().find("Draft profile names have at most 8 characters."),
              std::string::npos);
    EXPECT_TRUE(shown(kDraftProfileFiles));
    // The refused name must not reach the editor's state, from which leaving would hand it to the
    // team.
    EXPECT_EQ(std::string(ds()->name), "MINE");
    press(kDraftProfileFiles, kFilesCancel);
  }
  EXPECT_EQ(round(2), (std::vector<int>{WR, 4, 1}));
  // This is the ten-letter name cut to eight characters, the file a save that shortened names
  // would have left.
  EXPECT_FALSE(std::filesystem::exists(file("LONGERNA.DP")));
}

TEST_F(DraftProfileEditing, AProfileOfAnotherFolderIsCopiedWhereTheDraftReadsIt) {
  std::filesystem::create_directories(file("OTHER"));
  writeProfile(dir_ + "/OTHER", "AWAY", {{3, K, 7, 2}});
  writeProfile(dir_, "HOME", {{2, WR, 4, 1}});
  useProfile("HOME");
  openProfile();
  // Loaded from the other folder: on leaving it is written here too.
  files(kProfileLoad);
  choose("OTHER");
  // The list now shows the entered folder; HOME.DP from the working folder is gone from it.
  EXPECT_EQ(listed(), (std::vector<std::string>{"AWAY.DP"}));
  choose("AWAY");
  ASSERT_TRUE(shown(kDraftProfileScreen));
  EXPECT_EQ(round(3), (std::vector<int>{K, 7, 2}));
  // The working folder has no AWAY yet, so the copy is made without a question.
  press(kDraftProfileScreen, kProfileLeave);
  ASSERT_TRUE(shown(kTeamDataHub));
  EXPECT_EQ(teamProfile(copy()), "AWAY");
  DraftProfile here;
  ASSERT_TRUE(here.Load(dir_.c_str(), "AWAY"));
  int32_t v[3];
  here.GetRound(3, v);
  EXPECT_EQ(v[0], K);
  // No temporary file may be left beside the finished copy.
  EXPECT_FALSE(std::filesystem::exists(file("AWAY.DP.tmp")));

  // A different profile of that name here: the question first; no keeps
  // the team's old name and the file here, yes writes it.
  writeProfile(dir_ + "/OTHER", "AWAY", {{3, QB, 6, 6}});
  // The order of the answers matters. No comes first and must find the K written by the earlier
  // leave; yes then replaces it with QB.
  struct Case {
    int answer;
    const char* name;
    int position;
  } answers[] = {{kQuestionNo, "HOME", K}, {kQuestionYes, "AWAY", QB}};
  for (const Case& c : answers) {
    // The second pass needs this as well: starting again from HOME shows that the name AWAY comes
    // from this leave.
    copy()->SetDraftProfile("HOME");
    press(kTeamDataHub, kHubDraftProfile);
    files(kProfileLoad);
    choose("OTHER");
    choose("AWAY");
    press(kDraftProfileScreen, kProfileLeave);
    // The file here has K in round 3 and the loaded one has QB, so copying would destroy a
    // different profile.
    ASSERT_TRUE(shown(kDraftOverwriteQuestion));
    EXPECT_EQ(textOf(kDraftOverwriteQuestion, kQuestionName), "AWAY");
    press(kDraftOverwriteQuestion, c.answer);
    ASSERT_TRUE(shown(kTeamDataHub));
    EXPECT_EQ(teamProfile(copy()), c.name);
    ASSERT_TRUE(here.Load(dir_.c_str(), "AWAY"));
    here.GetRound(3, v);
    EXPECT_EQ(v[0], c.position) << c.name;
  }

  // Saved into the other folder: the same on leaving.
  press(kTeamDataHub, kHubDraftProfile);
  // AWAY has only round 3 filled, so round 7 is empty and one click opens its editor.
  clickRound(7);
  press(kDraftRoundEditor, kRoundOk);
  files(kProfileSave);
  choose("OTHER");
  choose("FAR");
  ASSERT_TRUE(shown(kDraftProfileScreen));
  // The save itself goes into the chosen folder; the copy in the working folder is checked after
  // the leave.
  EXPECT_TRUE(std::filesystem::exists(file("OTHER/FAR.DP")));
  press(kDraftProfileScreen, kProfileLeave);
  EXPECT_EQ(teamProfile(copy()), "FAR");
  EXPECT_TRUE(std::filesystem::exists(file("FAR.DP")));
}
