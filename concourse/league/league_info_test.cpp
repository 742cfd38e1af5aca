// The league information screen: the layout of each league size, the week
// title, the division lists in standings order with their headings, the
// other league chosen, cancelled or refused, a pressed team, the tab bar
// and the team popup.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "concourse_testutil.h"
#include "league/conference.h"
#include "league/league.h"
#include "league/league_screens.h"
#include "league/new_league_wizard.h"
#include "league/schedule.h"
#include "league/team.h"
#include "league/team_data.h"
#include "league_chooser.h"
#include "schedule_screens.h"

using frontendtest::Concourse;
using frontendtest::enabledButtons;

namespace {

TEST(LeagueLayouts, EachSizeHasItsPopup) {
  struct Case {
    int size, popup, name, week, layout;
  };
  // Six sizes map to four popups. Sizes 6 and -1 lie outside the table; -1 becomes 0xFFFF when
  // narrowed, the same value as the table's end mark, and must still give null.
  const Case cases[] = {{0, 608, 13, 14, 0}, {1, 609, 61, 62, 1}, {2, 609, 61, 62, 1},
                        {3, 610, 87, 88, 2}, {4, 611, 125, 126, 3}, {5, 611, 125, 126, 3}};
  for (const Case& c : cases) {
    const LeagueLayout* l = LeagueLayoutOf(c.size);
    ASSERT_NE(l, nullptr) << c.size;
    EXPECT_EQ(l->popup, c.popup) << c.size;
    EXPECT_EQ(l->nameGadget, c.name) << c.size;
    EXPECT_EQ(l->weekGadget, c.week) << c.size;
    EXPECT_EQ(l->layout, c.layout) << c.size;
  }
  EXPECT_EQ(LeagueLayoutOf(6), nullptr) << "the two-team league has no layout";
  EXPECT_EQ(LeagueLayoutOf(-1), nullptr);
  // 18 teams: two conferences of two divisions.
  EXPECT_NE(kDivisionGadgets[2][1][1].lists[0], 0);
  // A first list of 0 is how the screen tells that a layout has no such division, so the empty
  // places are checked as well as the filled ones.
  EXPECT_EQ(kDivisionGadgets[2][0][2].lists[0], 0);
  EXPECT_EQ(kDivisionGadgets[1][1][0].lists[0], 0) << "10 and 12 teams: one conference";
}

// A schedule whose weeks before `current` are played and `current` open
// (-1: all played), with the weeks given.
void shapeSchedule(Schedule& s, int regular, int playoffs, int current) {
  ScheduleRecord* r = s.Record();
  r->regularWeeks = (uint8_t)regular;
  r->playoffWeeks = (uint8_t)playoffs;
  for (int w = 0; w < regular + playoffs; ++w) {
    r->weeks[w].count = 1;
    // Team 1 beats team 2 by 10 to 7 in each week, and only the current week carries kGameOpen.
    // With current at -1 no week matches, so the whole schedule counts as played.
    r->weeks[w].games[0] = ScheduleGame{1, 10, 2, 7, 0, (uint8_t)(w == current ? kGameOpen : 0)};
  }
  // The record was written directly, so the current week has to be worked out again before a title
  // is asked for.
  s.FindCurrentWeek();
}

TEST(LeagueWeekTitle, RegularWeeksRoundsAndTheEnds) {
  struct Case {
    int regular, playoffs, current;
    const char* title;
  };
  // Two cases need counting. With 14 + 0 weeks all played, the last index is 14 - 1 = 13, Week
  // Fourteen. With 17 + 4 weeks, week 18 is the second play-off week, and its round is now the
  // second name, where a three-week play-off skips to the third.
  const Case cases[] = {
      {17, 3, 0, "Week One"},
      {17, 3, 5, "Week Six"},
      {17, 3, 17, "Wild Card Games"},            // code 13, its first round
      {17, 3, 18, "Conference Championships"},   // code 13, its second
      {17, 3, 19, "League Championships"},
      {17, 4, 18, "Divisional Playoffs"},
      {17, 3, -1, "League Championships"},       // over: the last week's title
      {14, 0, -1, "Week Fourteen"},
      {14, 5, 18, ""},                           // no round the code names
  };
  for (const Case& c : cases) {
    Schedule s(nullptr);
    ASSERT_NE(s.Record(), nullptr);
    shapeSchedule(s, c.regular, c.playoffs, c.current);
    EXPECT_STREQ(LeagueWeekTitle(s), c.title) << c.regular << "+" << c.playoffs << " week " << c.current;
  }
  // No week open and no game played: a league before its first game, with
  // or without its games laid out.
  for (int games : {0, 1}) {
    // The schedule first gets played games, which are then overwritten over all 17 + 3 weeks with
    // games without points. No week is open in either case, so only the missing results tell this
    // apart from a finished season.
    Schedule s(nullptr);
    shapeSchedule(s, 17, 3, -1);
    for (int w = 0; w < 20; ++w) {
      s.Record()->weeks[w].count = (uint8_t)games;
      s.Record()->weeks[w].games[0] = ScheduleGame{1, kNoPoints, 2, kNoPoints, 0, 0};
    }
    s.FindCurrentWeek();
    EXPECT_STREQ(LeagueWeekTitle(s), "Season Beginning") << games;
  }
}

// Every test starts with the quick-start league current and no screen open. The helpers read the
// layout popup through LeagueLayoutPopup(), so they follow whichever popup the league's size has
// opened.
class LeagueInfo : public Concourse {
 protected:
  void SetUp() override {
    Concourse::SetUp();
    startOnQuickStartLeague();
  }
  // The league screens are freed before the base fixture goes, since their lists refer to teams of
  // the current league.
  void TearDown() override {
    FreeLeagueScreens();
    CloseTeamDataScreen();
    FreeScheduleScreenState();
    Concourse::TearDown();
  }
  // The same order as ReplaceCurrentLeague: the schedule record points into the old league and
  // must go before it, and CurrentTeam must not outlive it.
  void useLeague(const char* name) {
    FreeScheduleScreenState();
    delete CurrentLeague;
    CurrentLeague = new League(dir_.c_str(), name, 1);
    CurrentTeam = nullptr;
  }
  // Null when no layout is shown or the number is not a list, which rows() turns into an empty
  // vector and rowText() into an empty text.
  CListGadget* listOf(int gadget) {
    return dynamic_cast<CListGadget*>(LeagueLayoutPopup() ? LeagueLayoutPopup()->findAnyGadget((int16_t)gadget) : nullptr);
  }
  // The teams of the division's city list, in their rows.
  std::vector<Team*> rows(int gadget) {
    std::vector<Team*> out;
    if (CListGadget* l = listOf(gadget))
      for (int i = 0; i < l->getCount(); ++i) out.push_back(static_cast<Team*>(l->getItemData(i)));
    return out;
  }
  // Returns a string of its own, because the number columns hand out a buffer that the next call
  // for the same column overwrites.
  std::string rowText(int gadget, int row) {
    CListGadget* l = listOf(gadget);
    if (!l || !l->getGetFunc()) return "";
    return l->getGetFunc()(l, row, l->getItemData(row));
  }
};

}  // namespace

TEST_F(LeagueInfo, TheShippedLeagueInSixDivisionsInStandingsOrder) {
  ASSERT_EQ(CurrentLeague->GetSizeIndex(), 5);
  // Filling the lists tags every team, so the saved control is noted beforehand to show that the
  // tags do not disturb it.
  std::vector<int> saved;
  for (Team* t : teams()) saved.push_back(t->GetSavedControl());
  LeagueInfoScreen();
  ASSERT_EQ(head(), kLeagueInfoScreenId);
  ASSERT_NE(LeagueLayoutPopup(), nullptr);
  EXPECT_EQ(LeagueLayoutPopup()->getId(), 611);
  EXPECT_TRUE(LeagueLayoutPopup()->isVisible());
  EXPECT_EQ(textOf(611, 125), CurrentLeague->GetLeagueName());
  EXPECT_EQ(textOf(611, 126), "Week One");
  EXPECT_TRUE(gadgetOf(kLeagueInfoScreenId, 43)->isToggled()) << "its own tab";
  int listed = 0;
  for (int c = 0; c < 2; ++c)
    for (int d = 0; d < 3; ++d) {
      const DivisionGadgets& g = kDivisionGadgets[3][c][d];
      // The expected order comes from the same two league calls the screen uses, so this checks
      // that the gadgets receive it, not the sorting rule itself.
      GenList<Team> division(0, 0);
      CurrentLeague->GetDivisionTeams(&division, c, d);
      CurrentLeague->SortTeams(&division, 1);
      std::vector<Team*> want;
      if (division.start() == kListOk) do
          want.push_back(division.get());
        while (division.fwd() == kListOk);
      EXPECT_EQ(rows(g.lists[0]), want) << c << "/" << d;
      // The other five columns must hold the same teams in the same rows, or a press in one of
      // them would open the wrong team.
      for (int i = 1; i < 6; ++i) EXPECT_EQ(rows(g.lists[i]), want) << "column " << i;
      for (Team* t : want) EXPECT_EQ(t->GetTag(), g.lists[0]) << "tagged with its city list";
      EXPECT_TRUE(gadgetOf(611, g.heading)->isHidden()) << "the shipped teams hide the headings";
      listed += (int)want.size();
      if (!want.empty()) {
        EXPECT_EQ(rowText(g.lists[0], 0), want[0]->GetCity());
        // List 1 shows the wins, 4 the points for and 5 the points against; list 0 is the city.
        EXPECT_EQ(rowText(g.lists[1], 0), std::to_string(want[0]->GetWins()));
        EXPECT_EQ(rowText(g.lists[4], 0), std::to_string(want[0]->GetPointsFor()));
        EXPECT_EQ(rowText(g.lists[5], 0), std::to_string(want[0]->GetPointsAgainst()));
      }
    }
  // Six divisions together give 30, the whole league, so no team is lost between the divisions.
  EXPECT_EQ(listed, 30);
  std::vector<int> after;
  for (Team* t : teams()) after.push_back(t->GetSavedControl());
  EXPECT_EQ(after, saved) << "the tags leave the saved control alone";
  // What can be pressed: the rest comes with its screens.
  EXPECT_EQ(enabledButtons(GetHeadRequester()), (std::vector<int>{8, 10, 11, 12, 42, 43, 44, 45, 46, 47, 48, 49, 64}));
  EXPECT_TRUE(golden::PresentedFrameMatches("league_info_611"));
}

TEST_F(LeagueInfo, SizesShareLayoutsAndEditedTeamsShowTheirDivisions) {
  struct Case {
    int size;
    bool edited;
    int popup, layout;
  };
  // The 8-team league is one conference of two divisions: layout 608 shows both.
  const Case cases[] = {{0, true, 608, 0}, {1, false, 609, 1}, {2, false, 609, 1}, {3, true, 610, 2}, {2, true, 609, 1}};
  for (const Case& c : cases) {
    const std::string name = "SIZE" + std::to_string(c.size);
    // The last argument decides whether the teams count as edited, and with it whether the
    // headings are shown. Size 2 occurs both ways, so the headings are seen to depend on the teams
    // and not on the layout.
    makeLeague(name.c_str(), c.size, {}, 0, c.edited);
    useLeague(name.c_str());
    LeagueInfoScreen();
    ASSERT_NE(LeagueLayoutPopup(), nullptr) << c.size;
    EXPECT_EQ(LeagueLayoutPopup()->getId(), c.popup) << c.size;
    int listed = 0, divisions = 0;
    for (int conf = 0; conf < 2; ++conf)
      for (int d = 0; d < 3; ++d) {
        const DivisionGadgets& g = kDivisionGadgets[c.layout][conf][d];
        Division* division = CurrentLeague->GetDivision(conf, d);
        if (!division) continue;
        // A division without gadgets would be skipped by the screen in silence and its teams would
        // be missing, so each one the league has must have its place.
        ASSERT_NE(g.lists[0], 0) << "every division has its lists: " << c.size << " " << conf << "/" << d;
        ++divisions;
        listed += (int)rows(g.lists[0]).size();
        CGadget* h = gadgetOf(c.popup, g.heading);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->isVisible(), c.edited) << c.size;
        if (c.edited) { EXPECT_EQ(textOf(c.popup, g.heading), division->GetName()); }
      }
    // Compared with the team count of the league itself, so the check holds for each size without
    // a table of numbers.
    EXPECT_EQ(listed, (int)teams().size()) << c.size;
    if (c.size == 3) { EXPECT_EQ(divisions, 4) << "two conferences of two divisions"; }
    if (c.size == 0) { EXPECT_EQ(divisions, 2) << "one conference of two divisions"; }
    if (c.size == 3) { EXPECT_TRUE(golden::PresentedFrameMatches("league_info_610")); }
    // Let go before the next pass deletes this league, because the team list and the lists on
    // screen refer to it.
    FreeLeagueScreens();
  }
}

TEST_F(LeagueInfo, TheChooserKeepsReplacesOrRefuses) {
  makeLeague("OTHER", 3, {});
  LeagueInfoScreen();
  click(kLeagueInfoScreenId, 10);
  ASSERT_NE(LeagueChooserPopup(), nullptr);
  EXPECT_EQ(LeagueChooserPopup()->getId(), kLeagueInfoChooser);
  click(kLeagueInfoChooser, 161);
  // The pointer is kept, not just the name, so that the check after the damaged file can tell the
  // same league object from one read again.
  League* kept = CurrentLeague;
  EXPECT_STREQ(CurrentLeague->GetFileName(), "ROSTA97") << "cancel keeps the league";
  EXPECT_EQ(LeagueLayoutPopup()->getId(), 611);

  // A damaged league file: the message, and the league stays.
  {
    // The inner block closes the stream, so the file is fully written before it is read.
    std::ofstream f(dir_ + "/BROKEN.lge", std::ios::binary);
    f << "L03:garbage";
  }
  std::ofstream(dir_ + "/BROKEN.plr").close();
  const size_t before = boxes();
  // Creates the week screen's record so that there is something to lose. Peeking does not create
  // it, so finding it later shows that the refusal stopped before ReplaceCurrentLeague.
  GetScheduleState();
  OtherLeagueChosen(164, dir_.c_str(), "BROKEN", 0);
  EXPECT_EQ(boxes(), before + 1);
  EXPECT_EQ(CurrentLeague, kept);
  EXPECT_NE(PeekScheduleState(), nullptr) << "nothing was let go";

  // A team is set on purpose; otherwise the null expected after the change of league would prove
  // nothing.
  CurrentTeam = teams()[3];
  OtherLeagueChosen(164, dir_.c_str(), "OTHER", 0);
  ASSERT_NE(CurrentLeague, nullptr);
  EXPECT_STREQ(CurrentLeague->GetFileName(), "OTHER");
  EXPECT_EQ(CurrentTeam, nullptr);
  EXPECT_EQ(PeekScheduleState(), nullptr) << "the week screen's record went with the old league";
  ASSERT_NE(LeagueLayoutPopup(), nullptr);
  // From size 5 to size 3 the popup changes from 611 to 610, and the old one must not stay visible
  // beneath the new.
  EXPECT_EQ(LeagueLayoutPopup()->getId(), 610);
  EXPECT_TRUE(requester(611) == nullptr || requester(611)->isHidden());
}

TEST_F(LeagueInfo, APressedTeamOpensItsDataScreen) {
  LeagueInfoScreen();
  const DivisionGadgets& g = kDivisionGadgets[3][1][2];
  // List 3 is the ties column, 122 in this division, and not the city list, so the test shows that
  // any column leads to the team. Row 1 is the second team in standings order.
  std::vector<Team*> division = rows(g.lists[3]);
  ASSERT_GE(division.size(), 2u);
  CListGadget* l = listOf(g.lists[3]);
  l->setCurSel(1);
  LayoutHandler((int16_t)g.lists[3]);
  EXPECT_EQ(head(), kTeamDataScreenId);
  EXPECT_EQ(CurrentTeam, division[1]);
  // The data screen is closed before the information screen is opened again for the second half.
  // There, 125 is the gadget of the league name in popup 611, so the cast to a list fails and
  // nothing may change.
  CloseTeamDataScreen();
  // A gadget that is no list does nothing.
  LeagueInfoScreen();
  CurrentTeam = nullptr;
  LayoutHandler(125);
  EXPECT_EQ(head(), kLeagueInfoScreenId);
  EXPECT_EQ(CurrentTeam, nullptr);
}

TEST_F(LeagueInfo, TheTabsAndTheTeamPopup) {
  LeagueInfoScreen();
  click(kLeagueInfoScreenId, 48);
  CRequester* popup = TeamTabPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->getId(), kLeagueInfoTeamPopup);
  EXPECT_EQ(popup->getExitGadId(), 600);
  EXPECT_EQ(enabledButtons(popup), (std::vector<int>{64, 600}));
  click(kLeagueInfoTeamPopup, 600);
  EXPECT_EQ(TeamTabPopup(), nullptr);
  EXPECT_EQ(head(), kLeagueInfoScreenId);
  // With no team chosen before, the popup has to fall back on a default one, team 1.
  CurrentTeam = nullptr;
  click(kLeagueInfoScreenId, 48);
  click(kLeagueInfoTeamPopup, 64);
  EXPECT_EQ(head(), kTeamDataScreenId);
  ASSERT_NE(CurrentTeam, nullptr);
  EXPECT_EQ(CurrentTeam->GetId(), 1) << "the default team";
  CloseTeamDataScreen();

  struct Case {
    int gadget, screen;
  } cases[] = {{42, kLeagueMenu}, {44, 604}, {46, kLeagueReportsScreenId}, {47, 833}, {8, kMainMenu}};
  for (const Case& c : cases) {
    LeagueInfoScreen();
    click(kLeagueInfoScreenId, c.gadget);
    EXPECT_EQ(head(), c.screen) << c.gadget;
    // One of these tabs opens the week screen, whose record would otherwise be carried into the
    // next pass.
    FreeScheduleScreenState();
  }
  // New League opens the wizard on its first page; cancelled, it ends at
  // the league menu.
  LeagueInfoScreen();
  click(kLeagueInfoScreenId, 11);
  EXPECT_EQ(head(), kWizardScreen);
  ASSERT_NE(WizardPage(), nullptr);
  EXPECT_EQ(WizardPageNumber(), kWizardType);
  // Leaving through a button clears the popup pointer before the wizard starts, so a null here
  // shows that the common way out was taken.
  EXPECT_EQ(LeagueLayoutPopup(), nullptr);
  CancelWizard();
  EXPECT_EQ(head(), kLeagueMenu);
}

TEST_F(LeagueInfo, TheOtherScreensLeadHere) {
  LeagueMenuScreen();
  click(kLeagueMenu, 89);
  EXPECT_EQ(head(), kLeagueInfoScreenId);
}
