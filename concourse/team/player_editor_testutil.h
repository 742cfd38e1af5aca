// What the player editor's tests share: the shipped league in a working
// folder of the test's own with team 1 current, run by a human or by the
// computer, and the editor opened on one of its players as the roster
// screen's double click opens it.
#pragma once

#include <gtest/gtest.h>

#include "concourse_testutil.h"
#include "league/league.h"
#include "league/player.h"
#include "league/roster.h"
#include "league/team.h"
#include "team/player_editor.h"
#include "team/roster_screen.h"
#include "ui/gadgets.h"

namespace playereditortest {

class Editor : public frontendtest::Concourse {
 protected:
  // Team 1 current, with control 1 (a human) or 0 (the computer).
  void prepare(int control) {
    startModule();
    EnsureQuickStartLeague();
    ASSERT_NE(CurrentLeague, nullptr);
    CurrentLeague->Data()->stage = 9;
    CurrentTeam = CurrentLeague->GetTeam(1);
    CurrentTeam->SetControl((uint8_t)control);
    roster_ = CurrentLeague->LoadRoster(CurrentTeam);
    ASSERT_NE(roster_, nullptr);
    RosterScreenPlayerEditor = PlayerEditor;
  }
  void TearDown() override {
    if (EditedPlayer()) playereditor::TabHandler(kEditorClose);
    Concourse::TearDown();
  }
  // The first player of the roster at the position.
  RosPlayer* at(int position) {
    for (auto& s : roster_->Data()->slots)
      if (s.player && s.id && s.player->GetPosition() == position) return s.player;
    return nullptr;
  }
  // As the roster's double click opens him: its header and lists go first.
  void open(RosPlayer* p) {
    ASSERT_NE(p, nullptr);
    RosterScreen();
    requester(kRosterHeader)->Hide();
    requester(kRosterLists)->Hide();
    PlayerEditor(p);
    ASSERT_EQ(EditedPlayer(), p);
  }
  bool shown(int number) {
    CRequester* r = requester(number);
    return r && r->isVisible();
  }
  bool on(int number, int gadget) {
    CGadget* g = gadgetOf(number, gadget);
    return g && (g->getFlagsWord() & kGadToggledOn);
  }
  Roster* roster_ = nullptr;
};

}  // namespace playereditortest
