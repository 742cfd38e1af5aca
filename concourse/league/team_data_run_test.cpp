// The team data screen as the program runs it: the real vosk with a
// headless script from the title screen through the league menu's team
// popup to the screen, each page changed, saved and captured, the draft
// profile saved and printed, and the trip to the play editor and back; the
// league file read afterwards with the league library.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "frame_pixels_testutil.h"
#include "golden/golden.h"
#include "io/files.h"
#include "league/draft_order.h"
#include "league/league.h"
#include "league/team.h"
#include "league/testutil.h"
#include "tests/run_vosk.h"

namespace {

using ridgeback::test::RunFolder;
using ridgeback::test::runVosk;
using ridgeback::test::Script;
using ridgeback::test::VoskOptions;
using ridgeback::test::scriptedRun;

constexpr int kTitle = 428, kMenu = 504, kPlayMenu = 621, kLeagueMenu = 225, kTeamPopup = 652, kQuit = 800;
constexpr int kScreen = 802, kInfoHeader = 807, kInfo = 808, kPlansHeader = 811, kPlans = 814, kDraftHeader = 817,
              kDraft = 818, kColoursHeader = 803, kColours = 804, kProfileHeader = 819, kProfile = 820, kTeamList = 813,
              kSave = 825, kPosition = 823, kCriterion1 = 821, kCriterion2 = 822, kSaveChooser = 824;
// The lists of the position and criteria popups.
constexpr int kPositionList = 103, kCriterion1List = 100, kCriterion2List = 101;
const char kLeague[] = "ROSTA97";

using leaguetest::InFolder;

struct TeamCheck {
  std::string nickname, profile, city, leagueName;
  int control = -1, builtIn = -1;
  uint8_t colour0[3] = {};
  uint8_t settings[4][3] = {};
};

TeamCheck readTeam(const std::string& folder, int id) {
  InFolder in(folder);
  TeamCheck c;
  League l;
  EXPECT_EQ(l.ReadLeagueChecked(folder.c_str(), kLeague, 1), 0) << l.ReadError();
  Team* t = l.GetTeam(id);
  if (!t) return c;
  c.nickname = t->GetNickname();
  c.city = t->GetCity();
  c.leagueName = l.GetLeagueName();
  char name[9];
  t->GetDraftProfile(name);
  c.profile = name;
  c.control = t->GetControl();
  c.builtIn = l.GetBuiltInTeams();
  t->GetColor(0, c.colour0);
  t->GetDraftSettings(c.settings[0], c.settings[1], c.settings[2], c.settings[3]);
  return c;
}

TEST(TeamDataRun, EveryPageChangedSavedAndThePlayEditorTrip) {
  leaguetest::useBuildData();
  setUseIOBuffFlag(1);
  League::CreatePools();
  RunFolder f;
  f.copyShippedLeagues();
  f.copyModules(RIDGEBACK_RUN_DIR, {"Concourse.so"});
  f.copyModules(ACTION_STANDIN_DIR, {"Chalkboard.so"});
  ASSERT_TRUE(f.setUpPrinting()) << "the build lays out webpages/gif";
  TeamCheck before = readTeam(f.path(), 1);
  ASSERT_FALSE(before.nickname.empty());

  Script s;
  s.await(kTitle).key("SPACE").await(kMenu);
  s.press(kMenu, 30, 1000).await(kPlayMenu).press(kPlayMenu, 2).await(kLeagueMenu).press(kLeagueMenu, 95);
  s.await(kTeamPopup).press(kTeamPopup, 1).await(kScreen).await(kInfo).shot("info.png", 2000);
  // Page 1: run by a human, a new nickname, then the plans page: asked.
  if (before.control == 0) s.press(kInfo, 2);
  // A key on an empty cursor position clears the field; Return ends it.
  s.press(kInfo, 23).key("BACK").line("+100 type Comets").key("RETURN");
  s.press(kScreen, 18).await(kSave).shot("save.png", 800).press(kSave, 1).await(kPlans).shot("plans.png", 1500);
  // The team list of the header.
  s.press(kPlansHeader, 2).await(kTeamList).shot("team-list.png", 500).press(kTeamList, 999);
  // Page 3: custom settings, three steps up, saved.
  s.press(kScreen, 19).await(kDraft).press(kDraftHeader, 2, 1500);
  s.press(kDraft, 3).press(kDraft, 3).press(kDraft, 3).shot("draft.png", 300).press(kDraft, 2);
  // Page 4: the preview running, red 63 typed, both jersey sets captured.
  s.press(kScreen, 20).await(kColours).press(kColours, 286, 1500);
  s.press(kColours, 400).key("BACK").line("+100 type 63").key("RETURN").shot("colours.png", 400);
  s.press(kColours, 2).shot("colours-road.png", 400).press(kColours, 11);
  // Page 5: round 1 a quarterback with criteria, saved under the default
  // name, printed.
  s.press(kScreen, 21).await(kProfile).shot("profile.png", 1500);
  s.press(kProfileHeader, 5);
  s.await(kPosition).pick(kPosition, kPositionList, 0, 200);
  s.press(kProfileHeader, 6);
  s.await(kCriterion1).pick(kCriterion1, kCriterion1List, 0, 200);
  s.press(kProfileHeader, 7);
  s.await(kCriterion2).pick(kCriterion2, kCriterion2List, 0, 200);
  s.press(kProfile, 8).await(kSaveChooser).press(kSaveChooser, 14, 800).press(kProfile, 9, 1500);
  // The play editor from page 2, and back.
  s.press(kScreen, 18, 1500).await(kPlans).press(kPlans, 11, 1000);
  s.line("+0 await requester 814 20000").shot("back.png", 1500);
  s.press(kScreen, 15).await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);

  VoskOptions o = scriptedRun(f, s);
  auto r = runVosk(f, o);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors.find("Printing Problem"), std::string::npos) << r.errors;
  EXPECT_EQ(r.errors.find("had to stop"), std::string::npos) << r.errors;
  EXPECT_EQ(r.errors.find("headless: script"), std::string::npos) << "every step found its target\n" << r.errors;

  TeamCheck after = readTeam(f.path(), 1);
  EXPECT_EQ(after.nickname, "Comets");
  EXPECT_EQ(after.control, 1);
  EXPECT_EQ(after.builtIn, 0) << "a renamed team: the league no longer has its original teams";
  EXPECT_EQ(after.colour0[0], 63);
  int raised = before.settings[0][0] + 3 > 10 ? 10 : before.settings[0][0] + 3;
  bool wasDefault = true;
  for (auto& g : before.settings)
    for (uint8_t v : g) wasDefault = wasDefault && v == 0;
  // Value 0 is the first value of the first group GetDraftSettings hands out.
  EXPECT_EQ(after.settings[0][0], wasDefault ? 3 : raised);
  EXPECT_EQ(after.profile, "Comets");
  EXPECT_TRUE(f.exists("Comets.DP")) << "saved in the working folder";
  {
    InFolder in(f.path());
    DraftProfile saved;
    ASSERT_TRUE(saved.Load(".", "Comets"));
    int32_t round1[3];
    ASSERT_TRUE(saved.GetRound(0, round1));
    EXPECT_EQ(round1[0], 0) << "a quarterback";
    EXPECT_EQ(round1[1], 0) << "first criterion: the first offered";
    EXPECT_EQ(round1[2], 0);
  }
  const std::string title = after.leagueName + " " + after.city + "  Draft Profile";
  EXPECT_TRUE(f.exists("printout/" + title + ".txt")) << title;
  EXPECT_TRUE(f.exists("webpages/" + title + ".htm")) << title;
  bool pdf = false;
  for (auto& e : std::filesystem::directory_iterator(f.file("printout")))
    pdf = pdf || e.path().extension() == ".pdf";
  EXPECT_TRUE(pdf) << "the printed profile";
  EXPECT_EQ(f.read("editor-standin.log"), "exit 6\n");
  EXPECT_FALSE(f.exists("editor.in")) << "taken back";

  for (const char* shot : {"info", "save", "plans", "team-list", "draft", "colours", "colours-road", "profile", "back"})
    EXPECT_TRUE(golden::CapturedFrameMatches((std::string("team_data_") + shot).c_str(), f.file(std::string(shot) + ".png")))
        << shot;
  League::DestroyPools();
}

// A computer-run team's plans page: its plan and profile buttons (1-8 of
// 814, 130 x 26 from 362,152), the play editor's, Revert and Save are
// disabled and look it: their text in the disabled colour 7, none in the
// buttons' own 255, the pointer moved over them as a hand moves it
// changing nothing but where the pointer is.
TEST(TeamDataRun, AComputerTeamsPlanButtonsLookDisabledUnderThePointer) {
  leaguetest::useBuildData();
  setUseIOBuffFlag(1);
  League::CreatePools();
  RunFolder f;
  f.copyShippedLeagues();
  f.copyModules(RIDGEBACK_RUN_DIR, {"Concourse.so"});
  f.write("Setup.ini", "[Overall]\r\nScreen=Window\r\n");
  {
    InFolder in(f.path());
    League l;
    ASSERT_EQ(l.ReadLeagueChecked(f.path().c_str(), kLeague, 1), 0) << l.ReadError();
    ASSERT_NE(l.GetTeam(1), nullptr);
    l.GetTeam(1)->SetControl(0);
    l.Save();
  }
  ASSERT_EQ(readTeam(f.path(), 1).control, 0);
  Script s;
  s.await(kTitle).key("SPACE").await(kMenu);
  s.press(kMenu, 30, 1000).await(kPlayMenu).press(kPlayMenu, 2).await(kLeagueMenu).press(kLeagueMenu, 95);
  s.await(kTeamPopup).press(kTeamPopup, 1).await(kScreen).await(kInfo);
  s.press(kScreen, 18, 1500).await(kPlans).move(150, 250, 300).shot("plans-computer.png", 1500);
  for (int y = 160; y <= 275; y += 12) s.move(430, y, 120);
  s.move(430, 164, 200).shot("plans-computer-over.png", 300);
  s.move(340, 352, 300).shot("plans-computer-editor.png", 300).move(150, 250, 300);
  // Made human-run on page 1 and saved: the same buttons enabled.
  s.press(kScreen, 16, 300).await(kInfo).press(kInfo, 2, 800).press(kScreen, 18, 300).await(kSave).press(kSave, 1);
  s.await(kPlans).move(150, 250, 300).shot("plans-human.png", 1500);
  s.press(kScreen, 15, 800).await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);
  auto r = runVosk(f, scriptedRun(f, s));
  ridgeback::test::KeepFrames(f, RIDGEBACK_POINTER_FRAMES, "team_data_",
                              {"plans-computer.png", "plans-computer-over.png", "plans-computer-editor.png", "plans-human.png"});
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(readTeam(f.path(), 1).control, 1) << "saved human-run";
  League::DestroyPools();
  const framepixels::Frame away = framepixels::read(f.file("plans-computer.png"));
  ASSERT_FALSE(away.pixels.empty());
  struct Box {
    int x, y, w, h;
  } buttons[] = {{362, 152, 266, 56}, {362, 226, 266, 56}, {262, 338, 160, 30}, {416, 378, 206, 26}};
  const framepixels::Frame human = framepixels::read(f.file("plans-human.png"));
  ASSERT_FALSE(human.pixels.empty());
  for (const Box& b : buttons) {
    EXPECT_EQ(framepixels::count(away, b.x, b.y, b.x + b.w, b.y + b.h, {255, 254}), 0) << b.x << "," << b.y;
    EXPECT_GT(framepixels::count(away, b.x, b.y, b.x + b.w, b.y + b.h, {7}), 20) << b.x << "," << b.y;
    // Enabled, the same text is in the buttons' colour: the two differ.
    EXPECT_EQ(framepixels::count(human, b.x, b.y, b.x + b.w, b.y + b.h, {7}), 0) << b.x << "," << b.y;
    EXPECT_GT(framepixels::count(human, b.x, b.y, b.x + b.w, b.y + b.h, {255}), 20) << b.x << "," << b.y;
  }
  // On the page (814's panel, 382 x 330 from 250,82) the pointer (32 x 32
  // about its point) is all that differs.
  const struct {
    const char* shot;
    int x, y;
  } over[] = {{"plans-computer-over.png", 430, 164}, {"plans-computer-editor.png", 340, 352}};
  for (const auto& o : over) {
    const framepixels::Frame fr = framepixels::read(f.file(o.shot));
    if (fr.pixels.empty()) continue;
    const int all = framepixels::differing(away, fr, 250, 82, 632, 412);
    const int atPointer = framepixels::differing(away, fr, o.x - 16, o.y - 16, o.x + 32, o.y + 32);
    EXPECT_EQ(all, atPointer) << o.shot;
  }
  EXPECT_TRUE(golden::CapturedFrameMatches("team_data_plans_computer", f.file("plans-computer.png")));
}

}  // namespace
