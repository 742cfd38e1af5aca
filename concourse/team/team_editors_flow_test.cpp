// One round of team editing from the team office's menu, as a user goes
// through it: names, home city, draft settings, a profile file, the draft
// profile and the jerseys, then saved; the league file read back holds it
// all and the working folder the profile file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "draft_profile_editor.h"
#include "jersey_screen.h"
#include "league/draft_order.h"
#include "league/league.h"
#include "team_data_editor_testutil.h"

using namespace teamdatatest;

TEST_F(TeamDataEditing, AWholeRoundOfEditingIsStoredInTheLeague) {
  put("OFF2.PRF", "F95:", 400);
  std::filesystem::create_directories(file("bmx"));
  for (const char* name : {"JsySel.bmx", "zizevor.bmx"})
    std::filesystem::copy_file(std::string(RIDGEBACK_RUN_DIR) + "/bmx/" + name, file("bmx/" + std::string(name)));
  const int id = team->GetId();
  openEditor();
  // The names and the home city.
  type(kTeamDataHub, kHubNickname, "Comets");
  press(kTeamDataHub, kHubHomeCity);
  press(kHomeCity, kCityDown);
  press(kHomeCity, kCityDown);
  press(kHomeCity, kCityChoose);
  ASSERT_TRUE(shown(kTeamDataHub));
  const uint8_t city = copy()->GetCityNumber();
  // Three steps of the draft settings.
  uint8_t groups[4][3];
  copy()->GetDraftSettings(groups[0], groups[1], groups[2], groups[3]);
  const int setting = groups[0][1] + 3 > 10 ? 10 : groups[0][1] + 3;
  press(kTeamDataHub, kHubDraftSettings);
  for (int i = 0; i < 3; ++i) press(kDraftSettingsPopup, kDraftRaise + 1);
  press(kDraftSettingsPopup, kDraftOk);
  // The offence profile of the first half.
  press(kTeamDataHub, kHubPlans);
  press(kPlansProfiles, 22);
  ASSERT_TRUE(shown(kProfileChooser));
  type(kProfileChooser, 67, "OFF2.PRF");
  press(kProfileChooser, 42);
  ASSERT_TRUE(shown(kPlansProfiles));
  EXPECT_EQ(textOf(kPlansProfiles, 22), "OFF2.PRF");
  press(kPlansProfiles, 30);
  // Two rounds set and swapped, saved as MYPLAN.
  press(kTeamDataHub, kHubDraftProfile);
  ASSERT_TRUE(shown(kDraftProfileScreen));
  for (int r : {0, 5}) {
    press(kDraftProfileScreen, kProfileFirstRound + r);
    ASSERT_TRUE(shown(kDraftRoundEditor));
    if (r == 5) {
      gadgetOf(kDraftRoundEditor, kRoundFirstPosition)->setFlags(kGadToggledOn, 0);
      gadgetOf(kDraftRoundEditor, kRoundFirstPosition + 13)->setFlags(kGadToggledOn, 1);
    }
    press(kDraftRoundEditor, kRoundOk);
  }
  press(kDraftProfileScreen, kProfileFirstRound + 0);
  press(kDraftProfileScreen, kProfileFirstRound + 5);
  press(kDraftProfileScreen, kProfileSave);
  type(kDraftProfileFiles, kFilesName, "MYPLAN");
  press(kDraftProfileFiles, kFilesOk);
  ASSERT_TRUE(shown(kDraftProfileScreen));
  press(kDraftProfileScreen, kProfileLeave);
  ASSERT_TRUE(shown(kTeamDataHub));
  // The red of the helmet raised.
  press(kTeamDataHub, kHubJerseys);
  ASSERT_TRUE(shown(kJerseyScreenNumber));
  const int red = CurrentJerseyState()->colours[0][0];
  press(kJerseyScreenNumber, kJerseyRedUp);
  press(kJerseyScreenNumber, kJerseyOk);
  ASSERT_TRUE(shown(kTeamDataHub));
  press(kTeamDataHub, kHubLeave);
  ASSERT_TRUE(shown(150));
  press(150, 2);

  League stored(CurrentLeague->GetPath(), CurrentLeague->GetFileName(), 1);
  Team* t = stored.GetTeam(id);
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t->GetNickname(), "Comets");
  EXPECT_EQ(t->GetCityNumber(), city);
  EXPECT_STREQ(t->GetPlans()[0].GetName(), "OFF2.PRF");
  t->GetDraftSettings(groups[0], groups[1], groups[2], groups[3]);
  EXPECT_EQ(groups[0][1], setting);
  char profile[9];
  t->GetDraftProfile(profile);
  EXPECT_STREQ(profile, "MYPLAN");
  uint8_t colour[3];
  t->GetColor(0, colour);
  EXPECT_EQ(colour[0], red < 63 ? red + 1 : 63);
  DraftProfile plan;
  ASSERT_TRUE(plan.Load(dir_.c_str(), "MYPLAN"));
  int32_t v[3];
  plan.GetRound(0, v);
  EXPECT_EQ(v[0], 13) << "the kicker's round swapped to the first";
  plan.GetRound(5, v);
  EXPECT_EQ(v[0], 0);
}
