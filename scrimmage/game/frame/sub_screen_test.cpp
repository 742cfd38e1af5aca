// The substitution screen in-process: opened from a person's panel of the
// play-calling screen over a game between two shipped clubs, its lists
// chosen from, its sets read from a ".set" file in the working folder.
#include "sub_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "scrimmage/base/frame/controls.h"
#include "playsel_test_support.h"
#include "scrimmage/sim/game_driver.h"

using namespace kittest;

namespace {

struct SetEntry {
  int32_t side;
  const char* name;
  std::vector<uint16_t> ids;  // 11, or empty for all kept
};

void put16(uint8_t* p, uint16_t v) {
  p[0] = (uint8_t)v;
  p[1] = (uint8_t)(v >> 8);
}

std::vector<uint8_t> setRecord(const std::vector<SetEntry>& entries) {
  std::vector<uint8_t> out(kSubstitutionRecordBytes, 0);
  for (int i = 0; i < kSubstitutionSets; ++i) {
    uint8_t* p = out.data() + (size_t)i * kSubstitutionSetBytes;
    const bool used = i < (int)entries.size();
    const uint32_t side = (uint32_t)(used ? entries[(size_t)i].side : -1);
    put16(p, (uint16_t)side);
    put16(p + 2, (uint16_t)(side >> 16));
    if (used) std::strncpy((char*)p + 4, entries[(size_t)i].name, 19);
    for (int k = 0; k < 11; ++k) {
      uint16_t id = kKeepPlayer;
      if (used && !entries[(size_t)i].ids.empty()) id = entries[(size_t)i].ids[(size_t)k];
      put16(p + 24 + 2 * k, id);
    }
  }
  return out;
}

TEST(SubstitutionSets, TheTeamsRecordOrNothing) {
  std::vector<uint8_t> file = setRecord({{1, "Record zero", {}}});
  std::vector<uint8_t> two = setRecord({{1, "Goal line", {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111}},
                                        {0, "Nickel", {}}});
  file.insert(file.end(), two.begin(), two.end());
  SubstitutionSet sets[kSubstitutionSets];
  struct Case {
    size_t size;
    int team;
    bool ok;
  } cases[] = {
      {file.size(), 1, true},      {file.size(), 0, true},       {file.size() - 1, 1, false},
      {file.size(), 2, false},     {0, 0, false},                {kSubstitutionRecordBytes, 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseSubstitutionSets(file.data(), c.size, c.team, sets), c.ok) << c.size << " " << c.team;
    if (!c.ok) {
      for (const SubstitutionSet& s : sets) EXPECT_TRUE(s.Unused() && s.side == -1 && !s.name[0]);
    }
  }
  ASSERT_TRUE(ParseSubstitutionSets(file.data(), file.size(), 1, sets));
  EXPECT_STREQ(sets[0].name, "Goal line");
  EXPECT_EQ(sets[0].side, 1);
  EXPECT_EQ(sets[0].ids[10], 111);
  EXPECT_FALSE(sets[0].Unused());
  EXPECT_STREQ(sets[1].name, "Nickel");
  EXPECT_EQ(sets[1].side, 0);
  EXPECT_TRUE(sets[1].Unused());  // its first id keeps the spot's player
  EXPECT_EQ(sets[2].side, -1);
  // A name that fills all 20 bytes still ends.
  std::vector<uint8_t> full = setRecord({});
  std::memset(full.data() + 4, 'A', 20);
  ASSERT_TRUE(ParseSubstitutionSets(full.data(), full.size(), 0, sets));
  EXPECT_EQ(std::strlen(sets[0].name), 20u);
}

TEST(SubstitutionSets, CandidatesOrderedByTheSpot) {
  auto rec = [](int16_t id, int32_t code) {
    sim::OnFieldRecord r;
    r.id = id;
    r.positionCode = code;
    return r;
  };
  // For a tight end's spot: tight ends, then the other receivers, then the
  // backs by their low bits; equal keys keep their roster order.
  std::vector<sim::OnFieldRecord> c = {rec(1, sim::kCodeFB), rec(2, sim::kCodeWR), rec(3, sim::kCodeTE),
                                       rec(4, sim::kCodeHB), rec(5, sim::kCodeTE), rec(6, sim::kCodeWR)};
  OrderCandidates(&c, sim::kCodeTE);
  std::vector<int> ids;
  for (const auto& r : c) ids.push_back(r.id);
  EXPECT_EQ(ids, (std::vector<int>{3, 5, 2, 6, 4, 1}));
}

class SubScreenTest : public PlaySelScreenTest {
 protected:
  void TearDown() override {
    for (PlaySelPanel& p : PlaySel().panel)
      if (p.substitution) p.substitution->Close();
    PlaySelScreenTest::TearDown();
  }
  // Team 0 (a person) opens its substitution screen from its panel.
  SubstitutionWindow& open(int team = 0) {
    openAndDraw(sim::kListRegular);
    g().select.activeTeam = team;
    ActiveSide = (int16_t)team;
    EXPECT_EQ(HandlePanelAction(kRegionSubstitution), 0);
    EXPECT_TRUE(g().calls[team].flags & kCallSubstituting);
    SubstitutionWindow* w = PlaySel().panel[team].substitution.get();
    EXPECT_TRUE(w && w->IsOpen());
    return *w;
  }
  sim::TeamRoster& roster(int team = 0) { return g().rosters[team]; }
  std::vector<int16_t> lineup(int team = 0) {
    std::vector<int16_t> ids;
    for (const sim::OnFieldRecord& r : g().personnel[team].records) ids.push_back(r.id);
    return ids;
  }
  // The first candidate for the spot who can come in, -1 for none.
  int freeCandidate(const SubstitutionWindow& w) {
    for (size_t i = 0; i < w.candidates().size(); ++i)
      if (roster().CanSubstitute(w.candidates()[i].slot)) return (int)i;
    return -1;
  }
  void writeSets(const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen((dir_ + "/ROSTA97.set").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  // Records up to team 0's number (1, as the set-up gives it).
  void writeTeamSets(const std::vector<SetEntry>& entries) {
    std::vector<uint8_t> bytes = setRecord({{1, "Another club", {}}});
    std::vector<uint8_t> mine = setRecord(entries);
    bytes.insert(bytes.end(), mine.begin(), mine.end());
    writeSets(bytes);
  }
  void chooseSet(SubstitutionWindow& w, int n) {
    EXPECT_EQ(w.Choose(kSubSetButton), 0);
    EXPECT_EQ(w.mode(), SubMode::Sets);
    EXPECT_FALSE(w.setButtonEnabled());
    w.SelectLine(n);
    EXPECT_EQ(w.Choose(kSubOk), 0);
    EXPECT_EQ(w.mode(), SubMode::Players);
    EXPECT_TRUE(w.setButtonEnabled());
  }
};

TEST_F(SubScreenTest, OpensOnThePlaysPlayers) {
  SubstitutionWindow& w = open();
  EXPECT_EQ(w.mode(), SubMode::Players);
  EXPECT_EQ(w.stage(), SubStage::Lineup);
  EXPECT_EQ(w.lineCount(), 11);
  EXPECT_STREQ(w.title(), "Current players in the play");
  for (int16_t id : lineup()) EXPECT_NE(id, 0);
  EXPECT_TRUE(golden("sub_lineup", 0, 0, 640, 180));
}

TEST_F(SubScreenTest, ASpotsCandidatesAndOneComingIn) {
  SubstitutionWindow& w = open();
  const std::vector<int16_t> before = lineup();
  w.SelectLine(1);
  EXPECT_EQ(w.Choose(kSubList), 0);
  ASSERT_EQ(w.stage(), SubStage::Candidates);
  EXPECT_EQ(w.chosenSpot(), 1);
  EXPECT_STREQ(w.title(), "Players for substitution");
  EXPECT_EQ((int)w.candidates().size(), roster().CountInGroup(roster().spots[1].code));
  // The spot's own position first.
  EXPECT_EQ(w.candidates()[0].positionCode, roster().spots[1].code);
  const int c = freeCandidate(w);
  ASSERT_GE(c, 0);
  const int16_t id = w.candidates()[(size_t)c].id;
  EXPECT_TRUE(golden("sub_candidates", 0, 0, 640, 180));
  w.SelectLine(c);
  EXPECT_EQ(w.Choose(kSubOk), 0);
  EXPECT_EQ(w.stage(), SubStage::Lineup);
  std::vector<int16_t> after = before;
  after[1] = id;
  EXPECT_EQ(lineup(), after);
  // The chart holds him for the spot, for the plays to come.
  const sim::RosterSlot& s = roster().slots[roster().SlotOf(id)];
  EXPECT_EQ(s.assignedCode, roster().spots[1].code);
  EXPECT_EQ(s.assignedDepth, roster().spots[1].depth);
  // "OK" on the play's players keeps it and closes.
  EXPECT_EQ(w.Choose(kSubOk), 1);
  EXPECT_EQ(lineup(), after);
}

TEST_F(SubScreenTest, AnInjuredCandidateStaysOut) {
  SubstitutionWindow& w = open();
  const std::vector<int16_t> before = lineup();
  w.SelectLine(0);
  w.Choose(kSubList);
  const int c = freeCandidate(w);
  ASSERT_GE(c, 0);
  roster().slots[w.candidates()[(size_t)c].slot].injuryMinutes = 45;
  w.SelectLine(c);
  EXPECT_EQ(w.Choose(kSubList), 0);
  EXPECT_STREQ(w.title(), "Player is NOT available");
  EXPECT_EQ(w.stage(), SubStage::Candidates);
  EXPECT_EQ(lineup(), before);
  // "CANCEL" goes back to the play's players without a change.
  EXPECT_EQ(w.Choose(kSubCancel), 0);
  EXPECT_EQ(w.stage(), SubStage::Lineup);
  EXPECT_EQ(lineup(), before);
}

TEST_F(SubScreenTest, CancelRestoresTheLineupOfTheOpening) {
  SubstitutionWindow& w = open();
  const std::vector<int16_t> before = lineup();
  const std::vector<uint8_t> snapshot = roster().TakePersonnelSnapshot();
  for (int spot : {2, 5}) {
    w.SelectLine(spot);
    w.Choose(kSubList);
    const int c = freeCandidate(w);
    ASSERT_GE(c, 0);
    w.SelectLine(c);
    w.Choose(kSubOk);
  }
  EXPECT_NE(lineup(), before);
  EXPECT_EQ(w.Choose(kSubCancel), 1);
  EXPECT_EQ(lineup(), before);
  EXPECT_EQ(roster().TakePersonnelSnapshot(), snapshot);
}

TEST_F(SubScreenTest, AMissingSetFileShowsTwentyUnused) {
  SubstitutionWindow& w = open();
  w.Choose(kSubSetButton);
  EXPECT_EQ(w.lineCount(), 20);
  EXPECT_STREQ(w.title(), "Sets for substitution");
  char text[40];
  for (int n = 0; n < 20; ++n) EXPECT_STREQ(w.SetLineText(n, text, sizeof text), "Unused") << n;
}

TEST_F(SubScreenTest, ASetOfKeptSpotsChangesNothing) {
  writeTeamSets({{1, "Keep all", {}}});
  SubstitutionWindow& w = open();
  const std::vector<uint8_t> snapshot = roster().TakePersonnelSnapshot();
  chooseSet(w, 0);
  EXPECT_EQ(roster().TakePersonnelSnapshot(), snapshot);
}

TEST_F(SubScreenTest, ASetPutsItsPlayersInAndATradedOneLeavesHisSpot) {
  // Two bench players of the spots' groups, and an id nobody holds.
  SubstitutionWindow& w0 = open();
  int16_t bench[2] = {0, 0};
  const int spots[2] = {3, 7};
  for (int k = 0; k < 2; ++k) {
    w0.SelectLine(spots[k]);
    w0.Choose(kSubList);
    const int c = freeCandidate(w0);
    ASSERT_GE(c, 0);
    bench[k] = w0.candidates()[(size_t)c].id;
    w0.Choose(kSubCancel);
  }
  w0.Close();
  std::vector<uint16_t> ids(11, kKeepPlayer);
  ids[0] = 9999;  // traded since the set was made
  ids[(size_t)spots[0]] = (uint16_t)bench[0];
  ids[(size_t)spots[1]] = (uint16_t)bench[1];
  writeTeamSets({{1, "Goal line", ids}});
  ClosePlaySelScreen(false);
  SubstitutionWindow& w = open();
  char text[40];
  EXPECT_STREQ(w.SetLineText(0, text, sizeof text), "(Off) Goal line");
  const std::vector<int16_t> before = lineup();
  chooseSet(w, 0);
  std::vector<int16_t> after = before;
  after[(size_t)spots[0]] = bench[0];
  after[(size_t)spots[1]] = bench[1];
  EXPECT_EQ(lineup(), after);
}

TEST_F(SubScreenTest, TheListByKeysAndByThePointer) {
  SubstitutionWindow& w = open();
  BoxLayout* l = w.layout();
  ASSERT_EQ(l->current, kSubList);
  // Down through the eleven: the first line follows the selection.
  for (int k = 0; k < 10; ++k) {
    SideInput[0] = kCtlDown;
    ASSERT_TRUE(w.Step());
  }
  EXPECT_EQ(w.selection(), 10);
  EXPECT_EQ(w.firstLine(), 7);
  SideInput[0] = kCtlDown;
  w.Step();
  EXPECT_EQ(w.selection(), 10);
  // A press in the track above the knob pages up by three lines.
  BoxSelectRegion(l, kSubTrack);
  const int trackTop = CurrentRegion.y;
  SideInput[0] = 0;
  EXPECT_EQ(w.PressTrack(kRegionPressed, trackTop), 0);
  EXPECT_EQ(w.firstLine(), 4);
  EXPECT_EQ(w.selection(), 7);
  // The arrows move the first line by one, not past the ends.
  w.PressArrow(kSubArrowDown, kRegionPressed);
  EXPECT_EQ(w.firstLine(), 5);
  for (int k = 0; k < 9; ++k) w.PressArrow(kSubArrowDown, kRegionPressed);
  EXPECT_EQ(w.firstLine(), 7);
  // A click on a line selects it, a second click chooses it; below the
  // last line nothing happens.
  BoxSelectRegion(l, kSubList);
  const int top = CurrentRegion.y;
  EXPECT_EQ(w.PressList(kRegionPressed, top + 1 * kSubLineHeight + 2), 0);
  EXPECT_EQ(w.selection(), 8);
  EXPECT_EQ(w.PressList(kRegionPressed, top + 1 * kSubLineHeight + 2), kSubList);
  // Right goes to "OK", down from it to "SUBSTITUTION SET", even when the
  // play-calling screen has drawn its own regions since the last step (as
  // its clocks do in every pass).
  BoxSelectRegion(PlaySel().layouts.board.get(), 1);
  SideInput[0] = kCtlRight;
  w.Step();
  EXPECT_EQ(l->current, kSubOk);
  BoxSelectRegion(PlaySel().layouts.board.get(), 1);
  SideInput[0] = kCtlDown;
  w.Step();
  EXPECT_EQ(l->current, kSubSetButton);
}

TEST_F(SubScreenTest, TheSecondSideIsMirroredToTheBottom) {
  SetSideController(1, kControllerKeyboard2);
  SubstitutionWindow& w = open(1);
  BoxLayout* l = w.layout();
  BoxSelectRegion(l, kSubPanel);
  EXPECT_EQ(CurrentRegion.y + CurrentRegion.height, 480);
  BoxSelectRegion(l, kSubOk);
  const int ok = CurrentRegion.y;
  BoxSelectRegion(l, kSubCancel);
  EXPECT_LT(CurrentRegion.y, ok);  // "CANCEL" above "OK"
  // Up from "OK" now leads to "SUBSTITUTION SET".
  l->current = kSubOk;
  SideInput[1] = kCtlUp;
  w.Step();
  EXPECT_EQ(l->current, kSubSetButton);
  EXPECT_TRUE(golden("sub_side1", 0, 300, 640, 180));
}

TEST_F(SubScreenTest, FireReleasedOverCancelClosesTheWindow) {
  open();
  PlaySelPanel& p = PlaySel().panel[0];
  BoxLayout* l = p.substitution->layout();
  l->current = kSubCancel;
  BoxSelectRegion(l, kSubCancel);
  CenterPointerOnRegion();
  // The fire button over "CANCEL", pressed and then released.
  SideInput[0] = kCtlButton1;
  EXPECT_TRUE(p.substitution->Step());
  SideInput[0] = kCtlWasButton1;
  EXPECT_FALSE(p.substitution->Step());
  EXPECT_FALSE(p.substitution->IsOpen());
}

}  // namespace
