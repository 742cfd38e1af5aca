// The team data editor's test fixture: a league with a human-run team 4
// whose password is "eagle", opened through the team office's menu, and
// presses on the requesters by number.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "concourse_testutil.h"
#include "draft_profile_editor.h"
#include "frontframe/file_browser.h"
#include "frontframe/screens.h"
#include "league/league.h"
#include "league/team.h"
#include "screens.h"
#include "jersey_screen.h"
#include "team_data_editor.h"
#include "team_office.h"
#include "ui/gadgets.h"

namespace teamdatatest {

using frontendtest::Concourse;
using namespace teamoffice;

// Drives the team data editor as a user would, by setting gadget text and calling the requester
// handlers directly. SetUp prepares the team, openEditor passes the password prompt and the office
// menu to reach the hub, and the other helpers press, type and read back. Edits show up in copy(),
// while team points at the league's own record.
constexpr int kPrompt = 51, kPromptField = 9, kPromptOk = 7;

class TeamDataEditing : public Concourse {
 protected:
  void SetUp() override {
    Concourse::SetUp();
    startModule();
    EnsureQuickStartLeague();
    ASSERT_NE(CurrentLeague, nullptr);
    team = CurrentLeague->GetTeam(4);
    ASSERT_NE(team, nullptr);
    team->SetControl(1);
    team->SetPassword("EAGLE");
    team->SetDraftProfile("");
    CurrentLeague->Save();
    CurrentTeam = team;
    ForgetChooserFolders();
  }
  void TearDown() override {
    FreeJerseyState();
    FreeDraftProfileState();
    FreeTeamDataState();
    FreeTeamOffice();
    Concourse::TearDown();
  }
  // A failed ASSERT in a helper returns from that helper only and the caller goes on, which is why
  // openEditor checks after each step that the expected requester is up.
  void answerPrompt(const char* text) {
    ASSERT_TRUE(shown(kPrompt));
    gadgetOf(kPrompt, kPromptField)->setString(text);
    requester(kPrompt)->getHandleFunc()(kPromptOk);
  }
  // Into the office with the password, then its team data entry.
  void openEditor(const char* password = "eagle") {
    EnterTeamEditing();
    answerPrompt(password);
    ASSERT_TRUE(shown(kTeamOfficeMenu));
    press(kTeamOfficeMenu, kOfficeMenuTeamData);
    ASSERT_TRUE(shown(kTeamDataHub));
  }
  Team* copy() { return State().copy; }
  bool shown(int number) const { return requester(number) && !requester(number)->isHidden(); }
  // The requester's handler as the toolkit calls it for a pressed gadget.
  void press(int number, int gadget) {
    ASSERT_TRUE(shown(number)) << number;
    requester(number)->getHandleFunc()((int16_t)gadget);
  }
  void type(int number, int gadget, const char* text) { gadgetOf(number, gadget)->setString(text); }
  bool disabled(int number, int gadget) { return gadgetOf(number, gadget)->isDisabled(); }
  std::vector<int> draftValues() {
    std::vector<int> v;
    for (int i = 0; i < 12; ++i) v.push_back(std::stoi(textOf(kDraftSettingsPopup, kDraftValueA + i)));
    return v;
  }
  // Flattens the four groups of three in order, so entry 7 is g[2][1]; the result has the same
  // twelve-value shape as draftValues.
  std::vector<int> teamDraftSettings(Team* t) {
    uint8_t g[4][3];
    t->GetDraftSettings(g[0], g[1], g[2], g[3]);
    std::vector<int> v;
    for (int i = 0; i < 12; ++i) v.push_back(g[i / 3][i % 3]);
    return v;
  }
  // The tag is padded with x up to size: "F95:" with 400 gives the tag and 396 x. A size below the
  // tag's length cuts the tag.
  void put(const std::string& name, const std::string& tag, size_t size) {
    std::string s(tag);
    s.resize(size, 'x');
    ridgeback::test::writeFile(file(name), s);
  }
  std::vector<std::string> listed() {
    std::vector<std::string> out;
    FileBrowser* b = ChooserBrowser();
    // Without a browser the list stays empty; entries that are not files are skipped.
    for (int i = 0; b && i < b->Count(); ++i)
      if (b->At(i)->GetKind() == FileInfo::kFile) out.push_back(b->At(i)->GetName());
    return out;
  }
  Team* team = nullptr;
};


}  // namespace teamdatatest
