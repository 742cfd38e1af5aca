// The set-up screen and its team panel: opening and refusing, the two views
// and the shown side, logos, sliders and division lists, the statistics as
// values and as league ranks; and the all-star screen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "concourse_testutil.h"
#include "frontframe/help.h"
#include "vosk/host/ini.h"
#include "league/league.h"
#include "league/league_maker.h"
#include "league/logo_cells.h"
#include "league/quick_start.h"
#include "league/statfile.h"
#include "league/statistic.h"
#include "league/team.h"
#include "league_chooser.h"
#include "paths.h"
#include "reqjson.h"
#include "testing/game_in.h"

using frontendtest::Concourse;
using frontendtest::enabledButtons;

namespace {

// The statistic type numbers that addStats writes. Later tests also give 132, 133 and 201 as plain
// numbers, and those calls mean these same types.
constexpr int kPassingYards = 133, kRushingYards = 132, kOppPassingYards = 201, kOppRushingYards = 200;

// The helpers read the global PanelRequester at the moment of each call, so they follow whichever
// panel is current. One test below swaps that pointer for a small requester of its own, and text()
// then reads from it.
class Panel : public Concourse {
 protected:
  void SetUp() override {
    Concourse::SetUp();
    startModule();
  }
  // Yields null while no panel is open or when the panel has no gadget of that number. Tests that
  // use the result directly need the panel open first.
  CGadget* gad(int n) { return PanelRequester ? PanelRequester->findAnyGadget((int16_t)n) : nullptr; }
  // The buffer starts zeroed, so a gadget that is not there reads as an empty string.
  std::string text(int n) {
    char buf[256] = {};
    if (CGadget* g = gad(n)) g->getString(buf);
    return buf;
  }
  // The cast is unchecked, so kTeamSlider must name a slider for both sides. Side 0 is home and
  // side 1 is road throughout.
  CSliderGadget* slider(int side) { return static_cast<CSliderGadget*>(gad(kTeamSlider[side])); }
  // Edited, so its logos are the generic one.
  void makeLeague(const char* name, int sizeIndex, std::vector<int> complete, int type = 0) {
    // The qualified name is required: this member hides the base class's function of the same
    // name, and the base takes the fifth argument that marks the league as edited.
    Concourse::makeLeague(name, sizeIndex, complete, type, true);
  }
  std::vector<int> all(int n) {
    // Team ids start at 1, so all(3) gives 1, 2, 3. Passed as the complete teams, it makes the
    // whole league playable.
    std::vector<int> v;
    for (int i = 1; i <= n; ++i) v.push_back(i);
    return v;
  }
  // The persisted set-up names this league for both sides.
  void setupLeague(const char* name) {
    // Call this before GameSetupScreen, which takes each side's league from these two slots when
    // it builds the set-up.
    for (int slot = 0; slot < 2; ++slot) {
      QuickStartSetup->SetLeaguePath(slot, dir_.c_str());
      QuickStartSetup->SetLeagueFile(slot, name);
    }
  }
  // Season statistics of a team: passing and rushing, the opponents' too.
  void addStats(League* league, int team, int passYards, int passes, int rushYards, int rushes, int oppPass,
                int oppRush) {
    // Opens the statfile and leaves it open, so closing it is up to the caller.
    Statfile* sf = league->OpenStatfile(0);
    // Field 0 holds the attempts and field 1 the yards. Both are cut to 16 bits, so keep the
    // numbers at or below 32767. The lambda owns the record it makes and deletes it once Add has
    // returned.
    auto add = [&](int type, int attempts, int yards) {
      Statistic* s = NewStatistic((int16_t)type);
      s->SetField(0, (int16_t)attempts);
      s->SetField(1, (int16_t)yards);
      sf->Add(*s, (int16_t)type, (int16_t)team);
      delete s;
    };
    add(kPassingYards, passes, passYards);
    add(kRushingYards, rushes, rushYards);
    // The 30 attempts are filler: the panel lines checked below show the opponents' yards, not
    // their averages.
    add(kOppPassingYards, 30, oppPass);
    add(kOppRushingYards, 30, oppRush);
  }
};

}  // namespace

TEST(Ordinals, LastDigitsWithTheTeens) {
  // The ending follows the last digit, except that 11, 12 and 13 take "th". The cases above 100
  // show that the exception looks at the last two digits: 111 gives "111th" while 101 gives
  // "101st".
  struct Case {
    int n;
    const char* text;
  } cases[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {10, "10th"},  {11, "11th"},
               {12, "12th"}, {13, "13th"}, {21, "21st"}, {22, "22nd"}, {23, "23rd"},  {30, "30th"},
               {101, "101st"}, {111, "111th"}, {112, "112th"}};
  for (const Case& c : cases) {
    char buf[16];
    EXPECT_STREQ(OrdinalText(buf, c.n), c.text) << c.n;
  }
}

TEST_F(Panel, TheScreenOpensOnTheTeamViewWithBothSidesTeams) {
  GameSetupScreen();
  ASSERT_EQ(head(), kSetupScreen);
  ASSERT_NE(PanelRequester, nullptr);
  EXPECT_EQ(PanelRequester->getId(), kSetupPanel);
  EXPECT_EQ(SetupKind, kSetupExhibition);
  EXPECT_EQ(SetupView(), kTeamView);
  EXPECT_EQ(ShownSide(), 0);
  EXPECT_EQ(StatsView(), kValueToggle);
  for (int n : {kSetupTitle, kSetupBack, kSetupContinue}) EXPECT_TRUE(GetHeadRequester()->findAnyGadget((int16_t)n)->isVisible()) << n;
  EXPECT_TRUE(GetHeadRequester()->findAnyGadget(kSetupLinkTitle)->isHidden());
  for (int n : {58, 59, 86, 88, 10, 14, 15, 19, 349, 26}) EXPECT_TRUE(gad(n)->isVisible()) << n;
  // 11, 227 and one of 228 to 230 belong to the details view. 27 takes the place of 26 when the
  // road side is shown.
  for (int n : {11, 18, 351, 227, 228, 229, 230, 94, 99, 134, 181, 27}) EXPECT_TRUE(gad(n)->isHidden()) << n;
  // Both sides got a team of the shipped league, at their sliders.
  for (int side = 0; side < 2; ++side) {
    int id = CurrentSetup->GetTeamId(side);
    ASSERT_NE(id, 0) << side;
    EXPECT_EQ(TeamAtSlider(side), id);
    // Slider positions count from 0, so the range is one less than the number of teams: a list of
    // three has range 2.
    EXPECT_EQ(slider(side)->getRange(), CurrentSetup->GetTeamList(side)->size() - 1);
    EXPECT_EQ(text(kTeamName[side]), CurrentSetup->GetTeamCity(side));
    EXPECT_EQ(text(kLeagueName[side]), CurrentSetup->GetLeague(side)->GetLeagueName());
    // The shipped clubs show their own logos, centred in the frames.
    Team* t = CurrentSetup->GetLeague(side)->GetTeam(id);
    CGadget* logo = gad(kLogo[side]);
    CGadget* frame = gad(kLogoFrame[side]);
    char cell[16];
    // The cell name pads the number to two digits, so logo 7 would be LOGO07.
    std::snprintf(cell, sizeof cell, "LOGO%02d", LogoCellNumber(t->GetLogo()));
    EXPECT_STREQ(logo->getBitmap(0)->GetCellName(), cell) << side;
    // Whole-number halves: a logo 50 wide in a frame 101 wide sits 25 in from the left edge.
    EXPECT_EQ(logo->getWindowX() - frame->getWindowX(), (frame->getWidth() - logo->getBitmap(0)->GetWidth()) / 2);
    EXPECT_EQ(logo->getWindowY() - frame->getWindowY(), (frame->getHeight() - logo->getBitmap(0)->GetHeight()) / 2);
  }
  // The set-up's city is that of the home team, side 0.
  EXPECT_EQ(CurrentSetup->GetCityNumber(), CurrentSetup->GetLeague(0)->GetTeam(CurrentSetup->GetTeamId(0))->GetCityNumber());
  EXPECT_EQ(text(288), kNoStatText) << "no season played yet";
  // The comparison is exact, so a newly enabled button on this panel fails here until its number
  // is added in its place.
  EXPECT_EQ(enabledButtons(PanelRequester), (std::vector<int>{10, 12, 13, 19, 20, 21, 22, 23, 120, 121, 130, 131}));
  EXPECT_EQ(enabledButtons(GetHeadRequester()), (std::vector<int>{7, 8}));
  // The picture is compared before the league chooser is opened, since the chooser changes what is
  // on the screen.
  EXPECT_TRUE(golden::PresentedFrameMatches("setup_team_view"));
  // The road league's name opens the league chooser for the road side.
  SetupPopupHandler(kLeagueName[1]);
  EXPECT_NE(LeagueChooserPopup(), nullptr);
  EXPECT_EQ(ShownSide(), 1);
}

TEST_F(Panel, TheSliderChangesTheSidesTeamAndLogo) {
  GameSetupScreen();
  int before = CurrentSetup->GetTeamId(1);
  // Goes to position 1 from 0 and to 0 from anywhere else, so the position is sure to change. The
  // handler call after it stands in for the message a user's move would send.
  slider(1)->setPos(slider(1)->getPos() == 0 ? 1 : 0);
  SetupPopupHandler(kTeamSlider[1]);
  int after = CurrentSetup->GetTeamId(1);
  EXPECT_NE(after, before);
  EXPECT_EQ(after, TeamAtSlider(1));
  EXPECT_EQ(ShownSide(), 1);
  EXPECT_TRUE(gad(27)->isVisible());
  EXPECT_TRUE(gad(26)->isHidden());
  Team* t = CurrentSetup->GetLeague(1)->GetTeam(after);
  EXPECT_EQ(text(kTeamName[1]), t->GetCity());
  char cell[16];
  std::snprintf(cell, sizeof cell, "LOGO%02d", LogoCellNumber(t->GetLogo()));
  EXPECT_STREQ(gad(kLogo[1])->getBitmap(0)->GetCellName(), cell);
  // The arrows cannot go past the last team.
  slider(1)->setPos(1000);
  // setPos holds the value within the range, so 1000 lands on the last team.
  EXPECT_EQ(slider(1)->getPos(), slider(1)->getRange());
  SetupPopupHandler(kTeamSlider[1]);
  GenList<Team>* list = CurrentSetup->GetTeamList(1);
  // The list keeps a cursor: end() moves it to the last team and get() reads the team there.
  list->end();
  EXPECT_EQ(CurrentSetup->GetTeamId(1), list->get()->GetId());
}

TEST_F(Panel, AShorterListPutsTheSliderOnItsLastTeam) {
  // Four playable teams give a slider range of 3, which the expectations below rely on.
  makeLeague("FOUR", 0, {1, 2, 3, 4});
  GameSetupScreen();
  // In the details view the slider is hidden and not kept in step with the
  // side's team: only the range moves it.
  SetupPopupHandler(kToDetailsView);
  // Position 29 is the last of a list of thirty and far beyond the end of the four-team list that
  // replaces it.
  slider(1)->setPos(29);
  // The league is put into the set-up directly instead of through LeagueChosen, so no chooser
  // result picks a new team here.
  CurrentSetup->SetLeague(1, dir_.c_str(), "FOUR", 4);
  OpenLogoArchives();
  EXPECT_EQ(slider(1)->getRange(), 3);
  EXPECT_EQ(slider(1)->getNumUnits(), 1);
  // With the range down to 3, the old position 29 no longer fits and is pulled back to 3.
  EXPECT_EQ(slider(1)->getPos(), 3);
}

TEST_F(Panel, AnEditedLeaguesLogosAreTheGenericOneInTheClubsColours) {
  makeLeague("EDITED", 3, all(18));
  setupLeague("EDITED");
  GameSetupScreen();
  ASSERT_EQ(head(), kSetupScreen);
  for (int side = 0; side < 2; ++side) {
    // The generic logo is one cell for every edited club. The club's colours are therefore looked
    // for in the palette, not in the bitmap.
    CBOABitmap* b = gad(kLogo[side])->getBitmap(0);
    EXPECT_STREQ(b->GetCellName(), "LOGO32") << side;
    Team* t = CurrentSetup->GetLeague(side)->GetTeam(CurrentSetup->GetTeamId(side));
    uint8_t c0[3], c2[3];
    t->GetColor0(c0);
    t->GetColor2(c2);
    const VOZ_RGB* pal = CRequester::getPalette();
    // Each side has its own pair of ramps, so two clubs can show the same cell in different
    // colours at the same time.
    const logocells::ColourRamp* ramps = logocells::kSetupPanelRamps[side];
    for (int k = 0; k < 2; ++k) {
      // The first ramp is built from the team's colour 0 and the second from its colour 2.
      const uint8_t* colour = k ? c2 : c0;
      // Both ends of a ramp belong to it, hence the added one: a ramp from 10 to 17 would have 8
      // entries.
      int n = ramps[k].last - ramps[k].first + 1;
      for (int i = 0; i < n; ++i) {
        logocells::RampRgb e = logocells::RampEntry(colour, i, n);
        EXPECT_EQ(pal[ramps[k].first + i].r, e.r) << side << " " << k << " " << i;
        EXPECT_EQ(pal[ramps[k].first + i].b, e.b) << side << " " << k << " " << i;
      }
    }
  }
}

TEST_F(Panel, ALeagueWithOnePlayableTeamIsRefused) {
  // One complete team is not enough, because this screen needs a choice of teams; a league with
  // none at all gets a different text, tested further down.
  makeLeague("LONELY", 0, {3});
  setupLeague("LONELY");
  MainMenuScreen();
  // Counting the boxes beforehand proves that the refusal puts up exactly one.
  size_t before = boxes();
  GameSetupScreen();
  ASSERT_EQ(boxes(), before + 1);
  EXPECT_EQ(platform::headless::messageBoxes().back(), std::string(kSetupCaption) + ": " + kTooFewTeamsText);
  EXPECT_EQ(head(), kMainMenu);
}

TEST_F(Panel, TheDetailsViewLaysTheLeagueOut) {
  struct Case {
    const char* name;
    int sizeIndex;
    int conferences;
    int divisions;
    // The background follows the number of conferences: 229 for one and 230 for two. 228 has to
    // stay hidden for these edited leagues.
    int background;
  } cases[] = {{"ONECONF", 1, 1, 3, 229}, {"TWOBYTWO", 3, 2, 2, 230}, {"ONEBYTWO", 0, 1, 2, 229},
               {"TWOBYONE", 6, 2, 1, 230},
               {"BIG", 5, 2, 3, 230}};
  for (const Case& c : cases) {
    int teams = 0;
    // Adding up the division sizes gives the number of teams, so that all(teams) makes each of
    // them playable and the list counts below can match the full sizes.
    for (int n : leaguetest::divisionSizes(c.sizeIndex)) teams += n;
    makeLeague(c.name, c.sizeIndex, all(teams));
    setupLeague(c.name);
    // Drops a set-up still in memory so that the screen builds a new one from the names just
    // stored. From the second round on there is none left, because the back button at the end of
    // the loop has discarded it, so the call must also cope with that.
    DeleteGameSetup();
    GameSetupScreen();
    ASSERT_EQ(head(), kSetupScreen) << c.name;
    SetupPopupHandler(kToDetailsView);
    EXPECT_EQ(SetupView(), kDetailsView);
    EXPECT_EQ(DetailsBackground(), c.background) << c.name;
    for (int b : {228, 229, 230}) EXPECT_EQ(gad(b)->isVisible() != 0, b == c.background) << c.name << " " << b;
    for (int n : {58, 86, 10, 14, 12}) EXPECT_TRUE(gad(n)->isHidden()) << c.name << " " << n;
    for (int n : {11, 227}) EXPECT_TRUE(gad(n)->isVisible()) << c.name << " " << n;
    RECT area, bg;
    gad(kListArea)->getWindowRect(&area);
    gad(c.background)->getWindowRect(&bg);
    // The lists fill the area to the right of the background with a margin of 4. With the
    // background ending at 100 and the area at 500, they span 104 to 496.
    int left = bg.right + 4, right = area.right - 4, top = area.top + 4, bottom = area.bottom - 4;
    int rowHeight = (bottom - top) / c.conferences;
    // A league with one division still gets two columns, so its list takes half the width. A span
    // of 392 gives lists 196 wide for one or two divisions and 130 for three, the remainder being
    // dropped.
    int columns = c.divisions > 2 ? c.divisions : 2;
    int width = (right - left) / columns;
    League* league = CurrentSetup->GetLeague(0);
    // Goes through all six list places, since the ones the league does not use must be hidden.
    for (int conf = 0; conf < 2; ++conf) {
      CGadget* label = gad(kFirstConferenceLabel + conf);
      EXPECT_EQ(label->isVisible() != 0, conf < c.conferences) << c.name << " conference " << conf;
      if (conf < c.conferences) {
        RECT r;
        label->getWindowRect(&r);
        // Each label ends at the foot of its half of the background, the second one 4 higher. For
        // a background from 20 to 220 the bottoms are 120 and 216.
        EXPECT_EQ(r.bottom, bg.top + (conf + 1) * ((bg.bottom - bg.top) / 2) - 4 * conf) << c.name;
        EXPECT_EQ(r.bottom - r.top, 15);
        EXPECT_EQ(text(kFirstConferenceLabel + conf), league->GetConference(conf)->GetName());
      }
      for (int d = 0; d < 3; ++d) {
        // Gadget numbers leave room for three divisions in each conference, so the second
        // conference starts at 3 even when the first has fewer.
        auto* list = static_cast<CListGadget*>(gad(kFirstDivisionList + 3 * conf + d));
        CGadget* dlabel = gad(kFirstDivisionLabel + 3 * conf + d);
        bool shown = conf < c.conferences && d < c.divisions;
        EXPECT_EQ(list->isVisible() != 0, shown) << c.name << " " << conf << " " << d;
        EXPECT_EQ(dlabel->isVisible() != 0, shown) << c.name << " " << conf << " " << d;
        if (!shown) continue;
        RECT r;
        list->getWindowRect(&r);
        EXPECT_EQ(r.left, left + d * width) << c.name;
        EXPECT_EQ(r.right - r.left, width) << c.name;
        // The 15 above each list are left free in its row, and the list then runs to the end of
        // the row.
        EXPECT_EQ(r.top, top + conf * rowHeight + 15) << c.name;
        EXPECT_EQ(r.bottom, top + (conf + 1) * rowHeight) << c.name;
        // With fewer than three divisions the items take two thirds of the list: a width of 196
        // gives 130.
        EXPECT_EQ(list->getItemWidth(), c.divisions < 3 ? width * 2 / 3 : width) << c.name;
        EXPECT_EQ(list->getFont(), 1);
        // The sizes are packed by the real number of divisions, unlike the gadget numbers. In a
        // league of two by two, the second conference's first division is size 2 but list 3.
        EXPECT_EQ(list->getCount(), leaguetest::divisionSizes(c.sizeIndex)[(size_t)(conf * c.divisions + d)]);
        EXPECT_EQ(text(kFirstDivisionLabel + 3 * conf + d), league->GetDivision(conf, d)->GetName());
      }
    }
    SetupPopupHandler(kToTeamView);
    EXPECT_EQ(SetupView(), kTeamView);
    for (int n : {227, 228, 229, 230, 94, 11}) EXPECT_TRUE(gad(n)->isHidden()) << c.name << " " << n;
    GameSetupHandler(kSetupBack);
    EXPECT_EQ(head(), kMainMenu);
    EXPECT_EQ(CurrentSetup, nullptr) << "back discards the set-up";
  }
}

TEST_F(Panel, TheShippedLeaguesDetailsAndAPickFromAList) {
  GameSetupScreen();
  SetupPopupHandler(kTeamName[1]);
  EXPECT_EQ(ShownSide(), 1);
  SetupPopupHandler(kToDetailsView);
  EXPECT_EQ(DetailsBackground(), kOriginalBackground) << "the shipped teams are unedited";
  // The road side's own team is selected in its division's list.
  Team* road = CurrentSetup->GetLeague(1)->GetTeam(CurrentSetup->GetTeamId(1));
  // Conference and division count from 0 and together give the list, three to a conference.
  auto* list = static_cast<CListGadget*>(gad(kFirstDivisionList + 3 * road->GetConference() + road->GetDivision()));
  ASSERT_GE(list->getCurSel(), 0);
  // The items carry the set-up's own Team objects, so comparing pointers is enough.
  EXPECT_EQ(static_cast<Team*>(list->getItemData((int)list->getCurSel())), road);
  EXPECT_TRUE(golden::PresentedFrameMatches("setup_details_view"));
  // Another team of another list.
  auto* other = static_cast<CListGadget*>(gad(kFirstDivisionList + (road->GetConference() ? 0 : 3)));
  other->setCurSel(1);
  Team* picked = static_cast<Team*>(other->getItemData(1));
  // A list's own number is the command that reports a selection in it, so the handler must be
  // called after setCurSel.
  SetupPopupHandler((int16_t)other->getID());
  EXPECT_EQ(CurrentSetup->GetTeamId(1), picked->GetId());
  EXPECT_EQ(text(kTeamName[1]), picked->GetCity());
  SetupPopupHandler(kToTeamView);
  // Checked only after the return to the team view, because the hidden slider is not kept in step
  // while the details are shown.
  EXPECT_EQ(TeamAtSlider(1), picked->GetId()) << "the slider follows the pick";
}

TEST_F(Panel, ADivisionTheConferenceLacksReadsNoDiv) {
  makeLeague("ODD", 3, all(18));
  setupLeague("ODD");
  GameSetupScreen();
  // A team that names a third division in a conference of two.
  GenList<Team>* teams = CurrentSetup->GetTeamList(0);
  teams->start();
  Team* t = teams->get();
  // Divisions count from 0, so 2 is the third. The value goes straight into the team's data in
  // memory, and the details view must be opened afterwards to lay the lists out from it.
  t->Data()->block[teamblock::kDivision] = 2;
  SetupPopupHandler(kToDetailsView);
  int c = t->GetConference();
  EXPECT_EQ(text(kFirstDivisionLabel + 3 * c + 2), "No DIV!");
  // The extra list is shown although the league has two divisions in a conference, so the
  // misplaced team still has a list to stand in.
  EXPECT_TRUE(gad(kFirstDivisionList + 3 * c + 2)->isVisible());
}

TEST_F(Panel, TheStatisticsAsValuesAndAsRanks) {
  League* league = CurrentLeague;
  // Team i passes 2000 - 10 i yards, so ranks follow the ids; teams 1 and 2
  // share the best rushing total.
  for (int id = 1; id <= 30; ++id)
    addStats(league, id, 2000 - 10 * id, 250, id <= 2 ? 1500 : 1400 - id, 300, 1000 + id, 900 + id);
  // Closed here once, after all thirty teams are in, because addStats leaves the file open.
  league->CloseStatfile();
  GameSetupScreen();
  // Team 1 passes 1990 yards in 250 tries, 7.96, shown as 8.0; it rushes 1500 in 300, exactly 5,
  // shown without a decimal. Team 3 has 1970 / 250 = 7.88, 1397 / 300 = 4.66 and a total of 3367.
  // Teams 2 and 3 both read 7.9 but rank 2nd and 3rd, so ranks use the unrounded value. After the
  // tie for 1st the next rushing rank is 3rd. The three opponents' lines rank the fewest yards
  // first.
  struct Case {
    int team;
    std::vector<std::string> values, ranks;
  } cases[] = {
      {1, {"8.0 Yds/Pass", "5 Yds/Rush", "3490 Yds", "1001 Yds", "901 Yds", "1902 Yds"},
       {"1st", "Tied for 1st", "1st", "1st", "1st", "1st"}},
      {2, {"7.9 Yds/Pass", "5 Yds/Rush", "3480 Yds", "1002 Yds", "902 Yds", "1904 Yds"},
       {"2nd", "Tied for 1st", "2nd", "2nd", "2nd", "2nd"}},
      {3, {"7.9 Yds/Pass", "4.7 Yds/Rush", "3367 Yds", "1003 Yds", "903 Yds", "1906 Yds"},
       {"3rd", "3rd", "3rd", "3rd", "3rd", "3rd"}},
      {11, {}, {"11th", "11th", "11th", "11th", "11th", "11th"}},
      {12, {}, {"12th", "12th", "12th", "12th", "12th", "12th"}},
      {13, {}, {"13th", "13th", "13th", "13th", "13th", "13th"}},
      {21, {}, {"21st", "21st", "21st", "21st", "21st", "21st"}},
  };
  for (const Case& c : cases) {
    for (int side = 0; side < 2; ++side) {
      ChooseSideTeam(side, c.team);
      // Cases with no values are there for the endings of their ranks, the teens and 21st, and
      // skip the value lines.
      if (!c.values.empty()) {
        ShowTeamStats(side, c.team, kValueToggle);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(text(kFirstStatLine[side] + i), c.values[(size_t)i]) << c.team << " " << i;
      }
      ShowTeamStats(side, c.team, kRankToggle);
      for (int i = 0; i < 6; ++i) EXPECT_EQ(text(kFirstStatLine[side] + i), c.ranks[(size_t)i]) << c.team << " " << i;
    }
  }
  // The toggles switch both sides at once; the teams picked with the
  // sliders as a user does.
  ShowTeamStats(0, -1, kValueToggle);
  for (int side = 0; side < 2; ++side) {
    int want = side ? 3 : 1, index = 0;
    GenList<Team>* list = CurrentSetup->GetTeamList(side);
    // Counts the steps to the wanted team, which is its slider position. If the team is not in the
    // list the loop stops at the end, and the ASSERT below reports it.
    for (int16_t r = list->start(); r == kListOk && list->get()->GetId() != want; r = list->fwd()) ++index;
    slider(side)->setPos(index);
    SetupPopupHandler(kTeamSlider[side]);
    ASSERT_EQ(CurrentSetup->GetTeamId(side), want);
  }
  // Each toggle is named for what is showing now: pressing the value toggle brings up the ranks,
  // and the rank toggle leads back.
  SetupPopupHandler(kValueToggle);
  EXPECT_EQ(StatsView(), kRankToggle);
  EXPECT_TRUE(gad(kRankToggle)->isVisible());
  EXPECT_TRUE(gad(kValueToggle)->isHidden());
  EXPECT_TRUE(gad(kRankHeading)->isVisible());
  EXPECT_TRUE(gad(kValueHeading)->isHidden());
  EXPECT_EQ(text(288), "1st");
  // 294 is the road side's first line, six after the home side's 288, and here belongs to team 3.
  EXPECT_EQ(text(294), "3rd");
  EXPECT_TRUE(golden::PresentedFrameMatches("setup_rank_view"));
  SetupPopupHandler(kRankToggle);
  EXPECT_EQ(StatsView(), kValueToggle);
  EXPECT_EQ(text(288), "8.0 Yds/Pass");
  EXPECT_EQ(text(294), "7.9 Yds/Pass");
}

TEST_F(Panel, WholeAndBrokenAveragesAndMissingRecords) {
  League* league = CurrentLeague;
  addStats(league, 1, 70, 10, 75, 10, 0, 0);     // 7 and 7.5 a play
  // 30 yards in no attempts: the average must come out as 0 without a division by zero, while the
  // plain yards still read 30.
  addStats(league, 2, 0, 0, 30, 0, 0, 0);        // no attempts at all
  Statfile* sf = league->OpenStatfile(0);
  // A positive code reads the yards of that statistic type. -1 is passing plus rushing, 70 + 75 =
  // 145 for team 1; -3 and -4 are the passing and rushing averages. Team 5 has no records, which
  // is kNoStat and differs from team 2's real zeros. The averages chosen are exact in a float, so
  // plain equality works.
  struct Case {
    int team, code;
    float value;
  } cases[] = {{1, -3, 7.0f}, {1, -4, 7.5f}, {1, -1, 145.0f}, {2, -3, 0.0f}, {2, -4, 0.0f}, {2, 132, 30.0f},
               {5, -3, kNoStat}, {5, 133, kNoStat}, {5, -1, kNoStat}, {5, -2, kNoStat}};
  for (const Case& c : cases) EXPECT_EQ(TeamStatValue(c.team, sf, c.code), c.value) << c.team << " " << c.code;
  // A sum with a missing part is missing.
  Statistic* s = NewStatistic(kPassingYards);
  s->SetField(1, 50);
  // Team 6 gets a passing record but no rushing one: its passing yards read 50, yet the sum of the
  // two is missing.
  sf->Add(*s, kPassingYards, 6);
  delete s;
  EXPECT_EQ(TeamStatValue(6, sf, -1), kNoStat);
  EXPECT_EQ(TeamStatValue(6, sf, 133), 50.0f);

  reqjson::Problems p;
  CRequester* r = reqjson::build(nlohmann::json::parse(R"({"number": 1, "gadgets": [
      {"number": 288, "style": 7, "width": 200, "height": 16, "text": "x"}]})"), "stats", p, false);
  ASSERT_NE(r, nullptr);
  // text() looks in PanelRequester, so the small requester has to take its place for a while. The
  // swap comes after the ASSERT, and the checks up to the restore are EXPECTs, so a failing one
  // cannot leave the test with the pointer still swapped.
  CRequester* saved = PanelRequester;
  PanelRequester = r;
  auto shown = [&](int team, int code, const char* unit) {
    ShowStatValue(team, sf, 288, code, unit);
    return text(288);
  };
  // A whole average drops its decimal, so 7.0 reads 7 while 7.5 keeps it.
  EXPECT_EQ(shown(1, -3, " Yds/Pass"), "7 Yds/Pass");
  EXPECT_EQ(shown(1, -4, " Yds/Rush"), "7.5 Yds/Rush");
  EXPECT_EQ(shown(5, -3, " Yds/Pass"), "No Stat Yet");
  EXPECT_EQ(r->findAnyGadget(288)->getFont(), 0);
  GenList<Team> teams(0, 0);
  league->GetTeams(&teams);
  // The 1 after the code ranks the highest value first; the 0 used with 201 below ranks the lowest
  // first.
  ShowStatRank(r, 5, sf, 288, 133, 1, &teams, 0);
  EXPECT_EQ(text(288), "No Stat Yet");
  // Teams without a record rank behind every team with one.
  ShowStatRank(r, 2, sf, 288, 132, 1, &teams, 0);
  EXPECT_EQ(text(288), "2nd") << "team 1 rushed for more; the teams without records count as least";
  ShowStatRank(r, 1, sf, 288, 201, 0, &teams, 0);
  EXPECT_EQ(text(288), "Tied for 1st") << "fewest yards allowed: teams 1 and 2 allowed none";
  // Empties the local list without deleting the teams, which are still the league's. start() is
  // needed in each round because the entry under the cursor has just been taken out.
  while (teams.size()) {
    teams.start();
    teams.linkout();
  }
  // Put back before the delete, so that the global never points at a freed requester.
  PanelRequester = saved;
  delete r;
}

TEST_F(Panel, TheChosenLeagueWithoutPlayableTeamsIsRefused) {
  makeLeague("NONE", 0, {});
  makeLeague("SOME", 0, {1, 2, 3});
  GameSetupScreen();
  size_t before = boxes();
  // The first argument tells a choice (1) from a cancel (0), and the last one is the side the
  // chooser was opened for.
  LeagueChosen(1, dir_.c_str(), "NONE", 1);
  ASSERT_EQ(boxes(), before + 1);
  EXPECT_EQ(platform::headless::messageBoxes().back(), std::string(kSetupCaption) + ": " + kNoPlayableTeamsText);
  EXPECT_EQ(ShownSide(), 1) << "the chooser's side";
  LeagueChosen(0, dir_.c_str(), "SOME", 1);
  // The refused league's name stays in the road slot until another league is chosen, which is why
  // NONE is expected here and not the shipped league.
  EXPECT_STREQ(CurrentSetup->GetLeagueFile(1), "NONE") << "a cancelled choice changes nothing";
  LeagueChosen(1, dir_.c_str(), "SOME", 1);
  EXPECT_STREQ(CurrentSetup->GetLeagueFile(1), "SOME");
  int id = CurrentSetup->GetTeamId(1);
  // Teams 1 to 3 are the playable ones; which of them the set-up picks is left open.
  EXPECT_TRUE(id >= 1 && id <= 3) << id;
  EXPECT_EQ(text(kTeamName[1]), CurrentSetup->GetTeamCity(1));
  EXPECT_EQ(text(kLeagueName[1]), CurrentSetup->GetLeague(1)->GetLeagueName());
  EXPECT_EQ(slider(1)->getRange(), 2);
}

TEST_F(Panel, TheExhibitionGoesOnToTheControllers) {
  GameSetupScreen();
  // Noted before going on, so that the same two ids can be followed into CurrentGame and then into
  // game.in.
  int home = CurrentSetup->GetTeamId(0), road = CurrentSetup->GetTeamId(1);
  GameSetupHandler(kSetupContinue);
  EXPECT_EQ(head(), kControllerScreen);
  EXPECT_EQ(SetupKind, kSetupExhibition);
  EXPECT_EQ(CurrentGame->GetTeam(0)->GetId(), home);
  EXPECT_EQ(CurrentGame->GetTeam(1)->GetId(), road);
  EXPECT_EQ(CurrentGame->GetGameSim(), 1);
  EXPECT_EQ(enabledButtons(GetHeadRequester()), (std::vector<int>{31, 32}));
  // As the pre-game screen does: the game goes as an exhibition.
  LaunchGame();
  EXPECT_TRUE(endAsked());
  EXPECT_EQ(ModuleExitCode, kExitExhibition);
  frontendtest::GameIn g;
  ASSERT_TRUE(frontendtest::ReadGame(file("game.in"), 1, &g));
  EXPECT_EQ(g.gdi.side[0].teamId, home);
  EXPECT_EQ(g.gdi.side[1].teamId, road);
  EXPECT_EQ(g.gdi.gameSim, 1);
  // An exhibition writes no such block to the file, so the reader must not find one.
  EXPECT_FALSE(g.hasLdi);
}

TEST_F(Panel, BackFromTheActionGameOpensTheSetUpScreen) {
  // An exhibition handed to the action game, which comes back to the set-up.
  GameSetupScreen();
  GameSetupHandler(kSetupContinue);
  LaunchGame();
  ASSERT_EQ(ModuleExitCode, kExitExhibition);
  // Leaving and shutting down come first, as at a real hand-over to the action game. The flags set
  // below then imitate a return to the shell that is not its first start, and enter() picks the
  // screen from the exit flag.
  LeaveModule();
  ModuleShutdown(0);
  ASSERT_TRUE(platform::fileExists("game.org"));
  GlueApp.SetShell(1);
  firstTimeInShell = false;
  GlueApp.SetExitFlag(kExitActionFromSetup);
  enter();
  EXPECT_EQ(head(), kSetupScreen);
  EXPECT_EQ(SetupKind, kSetupExhibition);
  LeaveModule();
}

TEST_F(Panel, TheAllStarGameOnItsOwnScreen) {
  League full(dir_.c_str(), "ROSTA97", 1);
  League* star = full.CreateProBowlLeague(dir_.c_str(), "PROBOWL");
  ASSERT_NE(star, nullptr);
  ASSERT_EQ(star->GetLeagueType(), 2);
  std::string starName = star->GetFileName();
  // Cuts the extension off, because game.in holds the league's name without it.
  starName = starName.substr(0, starName.find('.'));
  // Set before the route starts, since the check at the end is that neither the set-up nor the
  // launch replaces it.
  CurrentGame->SetTitle("Pro Bowl");
  MainMenuScreen();
  SetupAllStarGame(star);
  // This screen is looked up beneath the head requester, whereas the exhibition's set-up screen is
  // the head itself.
  CRequester* screen = GetHeadRequester()->findRequester(kAllStarScreen);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(PanelRequester, screen);
  EXPECT_EQ(SetupKind, kSetupAllStar);
  // The all-star league's teams 1 and 2 go to the home and road sides in that order.
  EXPECT_EQ(CurrentSetup->GetTeamId(0), 1);
  EXPECT_EQ(CurrentSetup->GetTeamId(1), 2);
  for (int n : {235, 236, 237, 238}) EXPECT_TRUE(screen->findAnyGadget((int16_t)n)->isDisabled()) << n;
  for (int n : {262, 265, 268}) EXPECT_TRUE(screen->findAnyGadget((int16_t)n)->isHidden()) << n;
  for (int side = 0; side < 2; ++side) {
    EXPECT_EQ(text(kTeamName[side]), CurrentSetup->GetTeamCity(side));
    EXPECT_EQ(TeamAtSlider(side), side + 1) << "without sliders the panel shows the slot's team";
  }
  EXPECT_EQ(enabledButtons(screen), (std::vector<int>{7, 8}));
  // Continue: the controllers, whose back leads to the roster lists, not in
  // the program yet.
  GameSetupHandler(kSetupContinue);
  EXPECT_EQ(head(), kControllerScreen);
  EXPECT_EQ(SetupKind, kSetupAllStar);
  // 31, which is enabled on this screen in an exhibition, is off here.
  EXPECT_EQ(enabledButtons(GetHeadRequester()), (std::vector<int>{32}));
  LaunchGame();
  EXPECT_TRUE(endAsked());
  frontendtest::GameIn g;
  ASSERT_TRUE(frontendtest::ReadGame(file("game.in"), 1, &g));
  EXPECT_EQ(g.std.title, "Pro Bowl") << "the route's own title stays";
  EXPECT_EQ(g.gdi.side[0].leagueName, starName);
  EXPECT_EQ(g.gdi.side[1].leagueName, starName);
  EXPECT_EQ(g.gdi.side[0].teamId, 1);
  EXPECT_EQ(g.gdi.side[1].teamId, 2);
  EXPECT_EQ(ModuleExitCode, kExitExhibition);
}
