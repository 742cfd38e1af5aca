// The league leaders screen: the table it opens on, the chooser and the
// headers, the options that apply only when a table is picked, the archived
// seasons, leaving, and a printed table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "concourse_testutil.h"
#include "golden/golden.h"
#include "vosk/host/ini.h"
#include "league/leader_categories.h"
#include "league/league.h"
#include "league/league_screens.h"
#include "league/statfile.h"
#include "league/statistic.h"
#include "league/team.h"
#include "league/team_data.h"
#include "schedule_screens.h"

using frontendtest::Concourse;

namespace {

namespace fs = std::filesystem;

// Each test seeds statistics into the quick-start league, opens the screen with open() and then
// drives it through click(). Records have to be written before open(), because a standing table is
// not read again until an option or the league behind it changes.
class Leaders : public Concourse {
 protected:
  void SetUp() override {
    Concourse::SetUp();
    startOnQuickStartLeague();
  }
  // The screens are let go while the league and the working folder of the base fixture still
  // exist, so the base comes last. FreeLeagueScreens calls LeaveLeagueLeaders itself, so that
  // function has to bear a second call after the screen is already left.
  void TearDown() override {
    LeaveLeagueLeaders();
    FreeLeagueScreens();
    CloseTeamDataScreen();
    FreeScheduleScreenState();
    Concourse::TearDown();
  }
  // Fills one record from index 0 on and leaves the remaining values as StatisticPass starts them.
  // The same record struct carries passing, rushing and punting; only the type tells them apart.
  // The id is a team number for team types and a player id for player types. The ASSERT ends only
  // this helper, so the calling test runs on after a failed write.
  void add(int16_t type, int16_t id, std::initializer_list<int> values) {
    StatisticPass s;
    int i = 0;
    for (int x : values) s.value[i++] = (int16_t)x;
    ASSERT_EQ(stats()->Add(s, type, id), 0);
  }
  // Team kinds lie 96 above the player kinds: teamType(3), team passing, asks for 99, while
  // playerType(2), individual rushing, asks for plain 2.
  static int16_t teamType(int kind) { return StatTypeForSpan((int16_t)(96 + kind), 1); }
  static int16_t playerType(int kind) { return StatTypeForSpan((int16_t)kind, 1); }
  // Gives the ids in slot order. An id of 0 marks an empty slot, and stopping at
  // kFirstInactiveSlot leaves the inactive players out.
  std::vector<uint16_t> playersOf(int team) {
    std::vector<uint16_t> ids;
    Roster* r = CurrentLeague->LoadRoster(CurrentLeague->GetTeam(team));
    for (int s = 0; s < kFirstInactiveSlot; ++s)
      if (r->Data()->slots[s].id) ids.push_back(r->Data()->slots[s].id);
    return ids;
  }
  // Team passing for three teams: attempts 30, 35 and 20.
  void teamPassing() {
    // Index 0 holds the attempts, index 4 the completions and index 5 the interceptions. Attempts
    // and completions both rank the teams 7, 3, 9, but interceptions with the lowest first rank
    // them 3, 7, 9, so that sort really moves the rows. Tests depend on these numbers; change them
    // together with the expected lists.
    add(teamType(3), 3, {30, 200, 40, 2, 18, 1, 2, 10});
    add(teamType(3), 7, {35, 210, 30, 1, 20, 2, 1, 5});
    add(teamType(3), 9, {20, 150, 25, 1, 12, 4, 3, 30});
  }
  void open() {
    LeagueLeadersScreen();
    ASSERT_EQ(head(), kLeagueLeadersScreenId);
  }
  // A missing gadget, or one that is no bool gadget, also answers false. A test that expects false
  // therefore proves more when the same gadget is seen lit elsewhere.
  bool lit(int requester, int gadget) const {
    CGadget* g = gadgetOf(requester, gadget);
    return g && g->isBool() && static_cast<CBoolGadget*>(g)->isOn();
  }
  bool enabled(int requester, int gadget) const {
    CGadget* g = gadgetOf(requester, gadget);
    return g && g->isEnabled();
  }
  // Reads the table behind the screen, not the list gadgets. The one buffer serves each cell in
  // turn, so the text has to be copied into a string before the next call.
  std::vector<std::string> column(int c) const {
    std::vector<std::string> out;
    char buf[32];
    for (int i = 0; i < LeadersTable()->Count(); ++i) out.push_back(LeadersTable()->CellText(i, c, buf, sizeof buf));
    return out;
  }
  // The rows the list of the shown table's column c draws.
  std::vector<std::string> listed(int c) const {
    // Goes through the gadget's own text function, so it sees what the player would see. The shown
    // category gives the requester and its first list, and column c is the list c numbers further
    // on: 0 the rank, 1 the name, and the statistics from 2. Without such a list the result is
    // empty.
    std::vector<std::string> out;
    const LeaderCategory& cat = kLeaderCategories[LeadersCategoryShown()];
    auto* l = dynamic_cast<CListGadget*>(gadgetOf(cat.requester, cat.firstList + c));
    if (!l) return out;
    for (int i = 0; i < l->getCount(); ++i) out.push_back(l->getGetFunc()(l, i, l->getItemData(i)));
    return out;
  }
  // The working folder's copy of the league under the base name as an
  // archive: its files under that name, its league file renamed ".xge".
  void archiveAs(const std::string& base, const std::string& from) {
    // The copies land in the folder being walked, and the walk may or may not meet them. That does
    // no harm as long as base does not itself match from, since a copy then fails the name test
    // below.
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      // The length is tested before the character after the name is read, and that character must
      // be the dot, so OLDSEASON2.lge is not taken for a file of OLDSEASON.
      if (name.size() > from.size() && strncasecmp(name.c_str(), from.c_str(), from.size()) == 0 &&
          name[from.size()] == '.') {
        std::string extension = name.substr(from.size());
        // Lower case first, so that a league file ending in .LGE is also recognised and becomes
        // .xge: OLDSEASON.LGE turns into 1997.xge, and other files keep their extension under the
        // new name.
        for (char& ch : extension) ch = (char)std::tolower((unsigned char)ch);
        fs::copy_file(e.path(), fs::path(dir_) / (base + (extension == ".lge" ? ".xge" : extension)),
                      fs::copy_options::overwrite_existing);
      }
    }
  }
  // The archive asked for from the options: refused with a message, the
  // league in play kept.
  void refusedArchive() {
    // The three teams give the league in play a table of three rows, which a caller can count
    // afterwards to see that it survived the refusal.
    teamPassing();
    // A copy of the name, so the comparison at the end still holds good if the league object has
    // been replaced in between.
    const std::string inPlay = CurrentLeague->GetLeagueName();
    open();
    const size_t shown = boxes();
    // Gadget 18 opens the options, 4 asks for the archive and 32 in the picker chooses Team
    // Passing. The archive is tried only at that last press, so the message has to come from
    // there.
    click(kLeadersActions, 18);
    click(kLeadersOptions, 4);
    click(kLeadersPicker, 32);
    EXPECT_EQ(boxes(), shown + 1) << "a message says why";
    EXPECT_EQ(LeadersLeagueLoaded(), 0);
    EXPECT_EQ(CurrentLeague->GetLeagueName(), inPlay);
  }
  // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
  // string, so a file that has vanished fails a comparison with its earlier content.
  static std::string bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

}  // namespace

TEST_F(Leaders, EntryShowsTeamPassingByAttemptsHighestFirstWithTeamLit) {
  teamPassing();
  open();
  EXPECT_EQ(LeadersCategoryShown(), 4);
  EXPECT_STREQ(kLeaderCategories[4].title, "Team Passing 1");
  EXPECT_NE(requester(404), nullptr);
  EXPECT_TRUE(lit(kLeadersChooser, 3)) << "Team";
  EXPECT_FALSE(lit(kLeadersChooser, 4));
  EXPECT_TRUE(lit(kLeadersChooser, 5)) << "passing";
  EXPECT_TRUE(lit(kLeagueLeadersScreenId, 50));
  EXPECT_TRUE(lit(404, 73)) << "the attempts header";
  // The records were written as 30, 35, 20 for teams 3, 7, 9, so the expected order matches
  // neither the order of writing nor that of the team numbers.
  EXPECT_EQ(listed(2), (std::vector<std::string>{"35", "30", "20"}));
  EXPECT_EQ(listed(0), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(listed(1)[0], CurrentLeague->GetTeam(7)->GetCity());
  // Mode 1 is the usual positions and mode 2, set further down, the chosen ones.
  EXPECT_EQ(LeadersFilter().positionMode, 1);
  EXPECT_EQ(LeadersFilter().qualifiedOnly, 0);
  EXPECT_EQ(textOf(kLeadersChooser, 1), CurrentLeague->GetLeagueName());
}

TEST_F(Leaders, HeadersSortAndALowIsBestHeaderSortsLowestFirst) {
  teamPassing();
  open();
  click(404, 74);  // completions
  EXPECT_EQ(LeadersHeaderOffset(), 1);
  EXPECT_TRUE(lit(404, 74));
  EXPECT_FALSE(lit(404, 73));
  // The header offset counts from the first statistic and the lists from the rank, so offset 1 is
  // list 2 + 1 = 3. In the same way offset 2 of the next table is read from list 4.
  EXPECT_EQ(listed(3), (std::vector<std::string>{"20", "18", "12"}));
  // Team Passing 2 (its other page): interceptions, lowest first.
  click(kLeadersActions, 17);
  ASSERT_EQ(LeadersCategoryShown(), 5);
  EXPECT_EQ(LeadersHeaderOffset(), 0) << "a new table starts on its first column";
  CGadget* interceptions = gadgetOf(405, 88);
  ASSERT_NE(interceptions, nullptr);
  // Bit 0x08 on a header marks a column where the lowest value is best; the sort direction below
  // follows it.
  EXPECT_TRUE(interceptions->getAttributes() & 0x08);
  EXPECT_FALSE(gadgetOf(405, 86)->getAttributes() & 0x08) << "touchdowns: the highest is best";
  click(405, 88);
  EXPECT_EQ(listed(4), (std::vector<std::string>{"1", "2", "4"}));
  // Pressing a list row keeps the sort.
  click(405, kLeaderCategories[5].firstList + 1);
  // Offset 2 is the interceptions header, 88 counted from 86. A list press that was taken for a
  // choice of column, or that started the table afresh, would show another offset here.
  EXPECT_EQ(LeadersHeaderOffset(), 2);
}

TEST_F(Leaders, TheChooserKeepsTheKindAndLightsItsButtons) {
  open();
  // The screen opens with Team lit, so a statistic that exists in both kinds comes up as its team
  // table. Pressing Individual then swaps to the partner table of the same statistic, from 1 to 0.
  click(kLeadersChooser, 9);  // rushing
  EXPECT_EQ(LeadersCategoryShown(), 1) << "Team Rushing while Team is lit";
  click(kLeadersChooser, 4);  // Individual
  EXPECT_EQ(LeadersCategoryShown(), 0);
  EXPECT_TRUE(lit(kLeadersChooser, 4));
  EXPECT_TRUE(LeadersIndividual());
  // Team and Individual work as a pair of which one stays lit, so pressing the lit one must
  // neither put it out nor change the table.
  click(kLeadersChooser, 4);  // the lit one again
  EXPECT_EQ(LeadersCategoryShown(), 0);
  // A statistic kept for one kind only overrides the lit button, and the kind without a table is
  // disabled. Receiving below does the same in the other direction.
  click(kLeadersChooser, 11);  // team yards lights Team
  EXPECT_EQ(LeadersCategoryShown(), 23);
  EXPECT_TRUE(lit(kLeadersChooser, 3));
  EXPECT_FALSE(enabled(kLeadersChooser, 4)) << "no individual team yards";
  EXPECT_TRUE(gadgetOf(kLeadersActions, 23)->isVisible()) << "its legend";
  EXPECT_FALSE(gadgetOf(kLeadersActions, 17)->isVisible()) << "no other page";
  click(kLeadersChooser, 7);  // receiving lights Individual
  EXPECT_EQ(LeadersCategoryShown(), 10);
  EXPECT_TRUE(lit(kLeadersChooser, 4));
  EXPECT_FALSE(gadgetOf(kLeadersActions, 23)->isVisible());
  click(kLeadersChooser, 16);  // returns
  EXPECT_EQ(LeadersCategoryShown(), 17);
  EXPECT_TRUE(gadgetOf(kLeadersActions, 125)->isVisible());
  click(kLeadersActions, 17);
  // The other page is not simply the next category: passing went from 4 to 5, but returns go from
  // 17 to 19. The legend has to follow the page, 125 giving way to 126.
  EXPECT_EQ(LeadersCategoryShown(), 19) << "kick returns";
  EXPECT_TRUE(gadgetOf(kLeadersActions, 126)->isVisible());
  EXPECT_FALSE(gadgetOf(kLeadersActions, 125)->isVisible());
}

TEST_F(Leaders, OptionsApplyOnlyWhenATableIsPickedAndRebuildOnlyOnAChange) {
  // Two players are needed: the first has a record before the screen opens, the second gets one
  // while the table stands, as a probe for whether the table is built again.
  const std::vector<uint16_t> ids = playersOf(1);
  ASSERT_GE(ids.size(), 2u);
  add(playerType(2), (int16_t)ids[0], {5, 20, 9, 0});
  open();
  click(kLeadersChooser, 4);  // individual passing: nobody
  click(kLeadersChooser, 9);  // Individual Rushing
  ASSERT_EQ(LeadersCategoryShown(), 0);
  const int before = LeadersTable()->Count();
  click(kLeadersActions, 18);
  ASSERT_NE(requester(kLeadersOptions), nullptr);
  EXPECT_TRUE(enabled(kLeadersOptions, 2)) << "an individual table can be qualified";
  EXPECT_TRUE(lit(kLeadersOptions, 6)) << "usual positions";
  EXPECT_FALSE(enabled(kLeadersOptions, 8)) << "the position buttons wait for Chosen";
  click(kLeadersOptions, 5);  // all positions
  EXPECT_EQ(LeadersFilter().positionMode, 1) << "nothing applied yet";
  // A record written now shows only when the table is built again.
  add(playerType(2), (int16_t)ids[1], {8, 30, 7, 0});
  // The choice went from usual to all and back, so the options end equal to the applied filter.
  // What counts is the state at the pick, not that something was pressed.
  click(kLeadersOptions, 6);  // back to usual: nothing changed
  click(kLeadersPicker, 36);  // rushing
  EXPECT_EQ(LeadersCategoryShown(), 0);
  // Building the table again would read the second player's record as well, so an unchanged count
  // speaks for the old table having been kept.
  EXPECT_EQ(LeadersTable()->Count(), before) << "the same table, not built again";
  // Chosen positions with QB only: built again.
  click(kLeadersActions, 18);
  click(kLeadersOptions, 7);
  EXPECT_TRUE(enabled(kLeadersOptions, 8)) << "chosen positions";
  click(kLeadersOptions, 8);
  EXPECT_TRUE(lit(kLeadersOptions, 7));
  EXPECT_TRUE(lit(kLeadersOptions, 8));
  // The position buttons are switches of their own, so several may be lit together. After REC goes
  // on and off only QB remains, and the applied groups are QB followed by the closing -1.
  click(kLeadersOptions, 9);  // REC on, then off again
  click(kLeadersOptions, 9);
  EXPECT_FALSE(lit(kLeadersOptions, 9));
  click(kLeadersPicker, 36);
  EXPECT_EQ(LeadersFilter().positionMode, 2);
  EXPECT_EQ(LeadersFilter().groups[0], kPosQB);
  EXPECT_EQ(LeadersFilter().groups[1], -1);
  EXPECT_TRUE(LeadersIndividual());
}

TEST_F(Leaders, QualifiedOnlyOnATeamTableIsNotOffered) {
  open();
  click(kLeadersActions, 18);
  EXPECT_TRUE(lit(kLeadersOptions, 1));
  EXPECT_FALSE(enabled(kLeadersOptions, 2));
  // The options are closed by picking a table, here with nothing changed, so the same table and
  // filter have to come back.
  click(kLeadersPicker, 32);
  EXPECT_EQ(LeadersCategoryShown(), 4);
  EXPECT_EQ(LeadersFilter().qualifiedOnly, 0);
}

TEST_F(Leaders, TheNewestArchiveIsOfferedAndWithoutOneTheButtonIsDisabled) {
  EXPECT_EQ(NewestLeagueArchive(dir_.c_str()), "");
  open();
  click(kLeadersActions, 18);
  EXPECT_FALSE(enabled(kLeadersOptions, 4)) << "no archive";
  EXPECT_TRUE(lit(kLeadersOptions, 3));
  click(kLeadersPicker, 32);

  // Each stream is a temporary that closes at the end of its statement, so the files are complete
  // before the search. abc is no number, 0 is not accepted as a season and 1998 is a league, not
  // an archive; of 1996 and 1997 the higher wins, with its extension in capitals. The content "x"
  // shows that the offer goes by names alone.
  for (const char* name : {"1996.xge", "1997.XGE", "abc.xge", "0.xge", "1998.lge"}) std::ofstream(file(name)) << "x";
  EXPECT_EQ(NewestLeagueArchive(dir_.c_str()), "1997");
  // The options are opened anew, because the archive button and its caption are set from the
  // folder when they open.
  click(kLeadersActions, 18);
  EXPECT_TRUE(enabled(kLeadersOptions, 4));
  EXPECT_EQ(textOf(kLeadersOptions, 68), "1997");
}

TEST_F(Leaders, AnArchivedSeasonShowsItsTablesAndLeavingRestoresTheLeagueInPlay) {
  makeLeague("OLDSEASON", 0, {});
  archiveAs("1997", "OLDSEASON");
  {
    // The archive is read through a temporary .lge copy to give its statistics a record of their
    // own. The inner block destroys this League before the copy is removed. Its 77 attempts occur
    // nowhere in the league in play, so a single row of 77 can only be the archive's.
    League archived;
    fs::copy_file(file("1997.xge"), file("1997.lge"));
    ASSERT_EQ(archived.ReadLeagueChecked(dir_.c_str(), "1997", 1), 0);
    Statfile* st = archived.OpenStatfile(0);
    StatisticPass s;
    s.value[0] = 77;
    ASSERT_EQ(st->Add(s, teamType(3), 2), 0);
  }
  // The name has to be free again, since an archive is refused when a league of its name exists.
  // The loop after this looks for the name in any spelling of upper and lower case.
  fs::remove(file("1997.lge"));
  for (const auto& e : fs::directory_iterator(dir_))
    ASSERT_NE(strcasecmp(e.path().filename().c_str(), "1997.lge"), 0);
  teamPassing();
  const std::string inPlay = CurrentLeague->GetLeagueName();
  const std::string inPlayFile = CurrentLeague->GetFileName();
  open();
  ASSERT_EQ(LeadersTable()->Count(), 3);
  click(kLeadersActions, 18);
  click(kLeadersOptions, 4);
  EXPECT_EQ(LeadersLeagueLoaded(), 0) << "only when a table is picked";
  click(kLeadersPicker, 32);
  EXPECT_EQ(LeadersLeagueLoaded(), 1);
  EXPECT_STREQ(CurrentLeague->GetFileName(), "1997");
  EXPECT_EQ(CurrentTeam, nullptr);
  EXPECT_EQ(listed(2), (std::vector<std::string>{"77"})) << "the archive's statistics";
  // The screen too reads the archive through a .lge copy, which must not stay behind; the archive
  // itself must.
  EXPECT_FALSE(fs::exists(file("1997.lge"))) << "the copy is gone";
  EXPECT_TRUE(fs::exists(file("1997.xge")));
  EXPECT_EQ(textOf(kLeadersChooser, 1), CurrentLeague->GetLeagueName());
  // Back to the league in play through the options.
  click(kLeadersActions, 18);
  EXPECT_TRUE(lit(kLeadersOptions, 4));
  click(kLeadersOptions, 3);
  click(kLeadersPicker, 32);
  EXPECT_EQ(LeadersLeagueLoaded(), 0);
  EXPECT_EQ(CurrentLeague->GetLeagueName(), inPlay);
  EXPECT_EQ(LeadersTable()->Count(), 3);
  // And by leaving while the archive shows.
  click(kLeadersActions, 18);
  click(kLeadersOptions, 4);
  click(kLeadersPicker, 32);
  ASSERT_EQ(LeadersLeagueLoaded(), 1);
  // Gadget 44 leads to the league menu. Leaving alone has to bring the league in play back,
  // without a visit to the options, or the other screens would go on with the archived season.
  click(kLeagueLeadersScreenId, 44);
  EXPECT_EQ(CurrentLeague->GetFileName(), inPlayFile);
  EXPECT_EQ(CurrentLeague->GetLeagueName(), inPlay);
  EXPECT_EQ(LeadersLeagueLoaded(), 0);
}

TEST_F(Leaders, AnArchiveWhoseLeagueNameIsTakenIsRefusedAndThatLeagueIsUntouched) {
  makeLeague("1997", 1, {});
  makeLeague("OLDSEASON", 0, {});
  archiveAs("1997", "OLDSEASON");
  // The archive's own files replaced those of the league: make it whole again.
  makeLeague("1997", 1, {});
  // Taken after the league is whole again. The prefix "1997." also matches 1997.xge, so the
  // archive is held to its old content along with the league's files.
  std::vector<std::pair<std::string, std::string>> before;
  for (const auto& e : fs::directory_iterator(dir_))
    if (strncasecmp(e.path().filename().c_str(), "1997.", 5) == 0)
      before.push_back({e.path().filename().string(), bytes(e.path().string())});
  refusedArchive();
  EXPECT_NE(platform::headless::messageBoxes().back().find("1997"), std::string::npos);
  EXPECT_EQ(LeadersTable()->Count(), 3);
  for (const auto& [name, content] : before) EXPECT_EQ(bytes(file(name)), content) << name;
}

TEST_F(Leaders, ADamagedArchiveGivesTheMessageAndKeepsTheLeagueInPlay) {
  std::ofstream(file("1997.xge"), std::ios::binary) << "L03:damaged";
  refusedArchive();
  // A copy left behind would look like a league that owns the name, and the next attempt would be
  // refused for that reason instead.
  EXPECT_FALSE(fs::exists(file("1997.lge"))) << "the copy is deleted also when it does not read";
}

TEST_F(Leaders, PrintingATableGivesItsHeadingsAndItsRowsInRankOrder) {
  fs::create_directory(file("printout"));
  // Only the file output is on, so the test needs no printer and can read the text back from the
  // printout folder.
  Settings.InitializeFile("Setup.ini");
  Settings.SetString("Printing", "Html", "Off");
  Settings.SetString("Printing", "File", "On");
  Settings.SetString("Printing", "Printer", "Off");
  // Punting records of team 2's kicking players (the table's usual groups).
  std::vector<uint16_t> ids;
  // The roster is needed for the positions, because the table lists only its usual groups: a
  // punting record of another player would not give a row.
  Roster* roster = CurrentLeague->LoadRoster(CurrentLeague->GetTeam(2));
  for (uint16_t id : playersOf(2))
    if (RosPlayer* p = roster->GetPlayer(id); p && (p->GetPosition() == kPosK || p->GetPosition() == kPosP))
      ids.push_back(id);
  ASSERT_GE(ids.size(), 2u);
  add(playerType(6), (int16_t)ids[0], {4, 160, 50, 1, 0, 30, 2, 0});
  add(playerType(6), (int16_t)ids[1], {6, 250, 55, 0, 1, 40, 3, 0});
  open();
  click(kLeadersChooser, 4);
  click(kLeadersChooser, 14);  // Individual Punting 1
  click(kLeadersActions, 17);  // its second page
  ASSERT_EQ(LeadersCategoryShown(), 14);
  click(kLeadersActions, 19);
  const std::string title = std::string(CurrentLeague->GetLeagueName()) + " Individual Punting 2 Stats";
  std::ifstream in(file("printout/" + title + ".txt"));
  ASSERT_TRUE(in.good()) << title;
  std::stringstream text;
  text << in.rdbuf();
  const std::string t = text.str();
  EXPECT_NE(t.find(std::string(CurrentLeague->GetLeagueName()) + " Statistics"), std::string::npos) << t;
  // Each heading is searched from where the previous one was found, so the loop checks their order
  // as well as their presence. After a miss the search starts at npos and the remaining headings
  // fail too.
  size_t at = t.find("RK");
  ASSERT_NE(at, std::string::npos) << t;
  for (const char* h : {"Player", "Team", "TB", "BLK", "RET/YDS", "NET AVG"}) {
    const size_t next = t.find(h, at);
    EXPECT_NE(next, std::string::npos) << h << "\n" << t;
    at = next;
  }
  // The rows in rank order: 1 before 2.
  const std::vector<std::string> names = column(1);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_LT(t.find(names[0]), t.find(names[1])) << t;
}

TEST_F(Leaders, TheTabBarLeadsAwayAndTheLeaguesEntriesLeadHere) {
  open();
  // Each step leaves by one of this screen's tabs and returns by the other screen's own entry, so
  // every way in opens the screen anew: 64 on the information screen, 42 on the reports, 51 on the
  // season start and 110 on the league menu.
  click(kLeagueLeadersScreenId, 45);
  EXPECT_EQ(head(), kLeagueInfoScreenId);
  click(kLeagueInfoScreenId, 64);
  EXPECT_EQ(head(), kLeagueLeadersScreenId);
  click(kLeagueLeadersScreenId, 48);
  EXPECT_EQ(head(), kLeagueReportsScreenId);
  click(kLeagueReportsScreenId, 42);
  EXPECT_EQ(head(), kLeagueLeadersScreenId);
  click(kLeagueLeadersScreenId, 47);
  EXPECT_EQ(head(), kBeginSeasonScreenId);
  click(kBeginSeasonScreenId, 51);
  EXPECT_EQ(head(), kLeagueLeadersScreenId);
  click(kLeagueLeadersScreenId, 44);
  EXPECT_EQ(head(), 225) << "the league menu";
  click(225, 110);
  EXPECT_EQ(head(), kLeagueLeadersScreenId);
}

TEST_F(Leaders, GoldenFramesOfATableAndOfTheOptions) {
  teamPassing();
  open();
  // Everything is drawn again before the comparison, so the presented frame holds the finished
  // screen. The fixed records of teamPassing keep the rows the same from run to run.
  DrawAllRequesters(nullptr, 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("league_leaders_693"));
  click(kLeadersActions, 18);
  DrawAllRequesters(nullptr, 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("league_leaders_696"));
}
