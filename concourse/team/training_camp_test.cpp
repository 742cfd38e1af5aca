// The training camp screen on the shipped league in a working folder of the
// test's own: the cell rule, leaving with and without incomplete rows, the
// default split, a computer-run team's locked grid and the printed totals.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "concourse_testutil.h"
#include "golden/golden.h"
#include "frontframe/report.h"
#include "league/league.h"
#include "league/roster.h"
#include "league/team.h"
#include "team/team_hub.h"
#include "team/training_camp.h"

using frontendtest::Concourse;

namespace {

// Drives the screen through its gadgets and handlers and checks the places a number can be in: the
// cell texts, the working copy, the team's rows and the saved league. SetUp makes team 1 the
// current, human-controlled team and resets its eight rows, so the tests start from the same grid.
// A test that needs other rows sets them before open(), since the screen copies them on opening.
// TearDown closes the screen and the hub before the base fixture goes.
class Camp : public Concourse {
 protected:
  void SetUp() override {
    Concourse::SetUp();
    startModule();
    EnsureQuickStartLeague();
    ASSERT_NE(CurrentLeague, nullptr);
    CurrentTeam = CurrentLeague->GetTeam(1);
    CurrentTeam->SetControl(1);
    // Row r: 100 in stored byte r % 8, the rest 0.
    for (int r = 0; r < 8; ++r) setTeamRow(r, {});
  }
  void TearDown() override {
    CloseTrainingCamp();
    CloseTeamHub();
    Concourse::TearDown();
  }
  // An empty list gives the starting row, 100 in byte 0 and zeros after it, whichever row is
  // meant. Any other list must hold eight values, as the loop reads eight without looking at the
  // length.
  void setTeamRow(int r, std::vector<uint8_t> bytes) {
    uint8_t row[8] = {};
    if (bytes.empty())
      row[0] = 100;
    else
      for (int b = 0; b < 8; ++b) row[b] = bytes[(size_t)b];
    CurrentTeam->SetTrainingRow(r, row);
  }
  void open() {
    TrainingCampScreen();
    ASSERT_EQ(head(), kTrainingCamp);
  }
  CGadget* cell(int row, int column) { return gadgetOf(kTrainingGrid, kTrainingCellGadgets[8 * row + column]); }
  // Types the text into the cell and leaves it.
  void type(int row, int column, const char* text) {
    CGadget* g = cell(row, column);
    ASSERT_NE(g, nullptr);
    g->setString(text);
    // The release routine is called directly, so the cell rule runs on the text just set.
    TrainingCellEdited(kTrainingCellGadgets[8 * row + column]);
  }
  std::string shown(int row, int column) {
    char buf[32] = {};
    if (CGadget* g = cell(row, column)) g->getString(buf);
    return buf;
  }
  std::string total(int row) { return textOf(kTrainingGrid, kTrainingTotalGadget + row); }
  void press(int number, int gadget) {
    CRequester* r = requester(number);
    ASSERT_NE(r, nullptr) << number;
    r->getHandleFunc()((int16_t)gadget);
  }
  bool shownPopup(int number) {
    CRequester* r = requester(number);
    return r && r->isVisible();
  }
  // Reads the team's own row, which shows whether a store has happened; the cell texts cannot
  // tell.
  int teamByte(int row, int byte) { return CurrentTeam->GetTrainingRow(row)[byte]; }
};

// The cases build on each other, so their order counts. Row 3 is filled to 80, then 40 is cut to
// the 20 left, so the later 7 finds no room and becomes 0. In row 2 the 300 still gives 100, since
// a cell's own old number does not count against it.
TEST_F(Camp, TheCellRuleAsATable) {
  setTeamRow(2, {0, 0, 0, 0, 0, 0, 0, 0});
  setTeamRow(3, {0, 0, 0, 0, 0, 0, 0, 0});
  open();
  struct Case {
    int row, column;
    const char* typed;
    const char* kept;
    const char* rowTotal;
  } cases[] = {
      {2, 0, "150", "100", "100"},  // an empty row: the most a row holds
      {3, 0, "80", "80", "80"},     {3, 1, "40", "20", "100"},  // 80 already elsewhere
      {2, 0, "300", "100", "100"},  // the whole number, kept within 0-100
      {2, 0, "-5", "0", "0"},       {3, 2, "7", "0", "100"},  // nothing left in the row
  };
  for (const Case& c : cases) {
    type(c.row, c.column, c.typed);
    EXPECT_EQ(shown(c.row, c.column), c.kept) << c.typed;
    EXPECT_EQ(total(c.row), c.rowTotal) << c.typed;
  }
  // Screen column 1 is stored byte 1, column 2 byte 4 (ball handling).
  EXPECT_EQ(TrainingWorkingValue(3, 0), 80);
  EXPECT_EQ(TrainingWorkingValue(3, 1), 20);
  EXPECT_EQ(TrainingWorkingValue(3, 4), 0);
}

// Row 0 starts with 100 in its first cell, so typing 90 leaves it ten short. The first answer
// stays and must leave the team at 100; the second stores the 90 and goes on to the hub.
TEST_F(Camp, LeavingWithARowAt90AsksAndStoresThe90) {
  open();
  type(0, 0, "90");
  EXPECT_EQ(total(0), "90");
  click(kTrainingCamp, 8);
  EXPECT_EQ(head(), kTrainingCamp) << "the question first";
  ASSERT_TRUE(shownPopup(kTrainingLeaveQuestion));
  press(kTrainingLeaveQuestion, 4);
  EXPECT_FALSE(shownPopup(kTrainingLeaveQuestion));
  EXPECT_EQ(head(), kTrainingCamp) << "stay: the jump forgotten";
  EXPECT_EQ(teamByte(0, 0), 100) << "nothing stored";
  click(kTrainingCamp, 8);
  ASSERT_TRUE(shownPopup(kTrainingLeaveQuestion));
  press(kTrainingLeaveQuestion, 3);
  EXPECT_EQ(head(), kTeamHub);
  EXPECT_EQ(teamByte(0, 0), 90);
  // A second League read from the same file shows that the store reached the disk and not just the
  // team in memory.
  League reread(CurrentLeague->GetPath(), CurrentLeague->GetFileName(), 1);
  EXPECT_EQ(reread.GetTeam(1)->GetTrainingRow(0)[0], 90) << "saved with the league";
}

TEST_F(Camp, CompleteRowsStoreWithoutAsking) {
  open();
  // The 60 has to come first: the row starts with 100 in column 0, and a 40 typed into column 1
  // before that would be cut to 0.
  type(1, 0, "60");
  type(1, 1, "40");
  EXPECT_EQ(total(1), "100");
  click(kTrainingCamp, 8);
  EXPECT_EQ(head(), kTeamHub);
  EXPECT_EQ(teamByte(1, 0), 60);
  EXPECT_EQ(teamByte(1, 1), 40);
}

TEST_F(Camp, DefaultsInFileOrderOntoTheScreenColumns) {
  // Column by column: column 0 holds 10 for every row, columns 1-6 hold
  // 15, column 7 (scrimmages, stored byte 2) holds 0.
  std::string text = "# the split\n*\n";
  for (int c = 0; c < 8; ++c)
    for (int r = 0; r < 8; ++r) text += std::to_string(c == 0 ? 10 : c == 7 ? 0 : 15) + " ";
  ridgeback::test::writeFile(file("training.dat"), text);
  // Emptied so that no old number cuts the defaults; each row then adds up to 10 + 6 * 15 + 0 =
  // 100.
  for (int r = 0; r < 8; ++r) setTeamRow(r, {0, 0, 0, 0, 0, 0, 0, 0});
  open();
  LoadTrainingDefaults("training.dat");
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(shown(r, 0), "10");
    EXPECT_EQ(shown(r, 3), "15");
    EXPECT_EQ(total(r), "100");
    EXPECT_EQ(TrainingWorkingValue(r, 7), 15) << "column 3 is weight training, stored byte 7";
  }
  EXPECT_TRUE(TrainingGridChanged());
}

TEST_F(Camp, DefaultsAreCutAgainstTheOldLaterColumns) {
  // Row 0 gives its whole time to the last screen column (byte 2) before
  // the defaults: the early columns are cut as they come.
  setTeamRow(0, {0, 0, 100, 0, 0, 0, 0, 0});
  std::string text = "*";
  for (int c = 0; c < 8; ++c)
    for (int r = 0; r < 8; ++r) text.append(" ").append(std::to_string(c == 7 ? 30 : 10));
  ridgeback::test::writeFile(file("training.dat"), text);
  open();
  LoadTrainingDefaults("training.dat");
  EXPECT_EQ(shown(0, 0), "0") << "the old 100 of column 7 leaves nothing";
  EXPECT_EQ(shown(0, 7), "30") << "the last column comes in whole: the row was empty by then";
  // Row 1 starts with 100 in column 0, the first cell to be replaced. Its own old number is not
  // counted, so the 10 fits.
  EXPECT_EQ(shown(1, 0), "10") << "a row without old later values";
}

TEST_F(Camp, AMissingOrShortFileChangesNothing) {
  open();
  // An edit not yet stored comes first, so the checks below show that a refused file leaves the
  // working state alone and does not fall back to the team's 100.
  type(0, 0, "90");
  struct Case {
    const char* content;  // null: no file
    const char* message;
  } cases[] = {{nullptr, "training.dat not found\n"}, {"* 10 10 10", "training.dat holds 3 of its 64 numbers\n"}};
  for (const Case& c : cases) {
    // Removed for each case, so that the null case really has no file to find.
    std::remove(file("training.dat").c_str());
    if (c.content) ridgeback::test::writeFile(file("training.dat"), c.content);
    size_t before = boxes();
    LoadTrainingDefaults("training.dat");
    ASSERT_EQ(boxes(), before + 1);
    EXPECT_NE(platform::headless::messageBoxes().back().find(c.message), std::string::npos)
        << platform::headless::messageBoxes().back();
    EXPECT_NE(platform::headless::messageBoxes().back().find("You're in the game directory?"), std::string::npos);
    EXPECT_EQ(shown(0, 0), "90") << "the grid as it was";
    EXPECT_EQ(shown(1, 0), "100");
  }
}

// Opening decides the lock from the team's control at that moment, so the same team is opened
// twice: with control 0 the cells are read-only and both buttons off, with control 1 the first
// cell and the store button are free again.
TEST_F(Camp, AComputerTeamIsLocked) {
  CurrentTeam->SetControl(0);
  open();
  for (int16_t n : kTrainingCellGadgets) {
    CGadget* g = gadgetOf(kTrainingGrid, n);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->getAttribute(0x80)) << n;
  }
  EXPECT_FALSE(gadgetOf(kTrainingCamp, kTrainingStore)->isEnabled());
  EXPECT_FALSE(gadgetOf(kTrainingCamp, kTrainingDefaults)->isEnabled());
  DrawAllRequesters(nullptr, 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("training_camp_locked"));
  CloseTrainingCamp();
  CurrentTeam->SetControl(1);
  open();
  EXPECT_FALSE(gadgetOf(kTrainingGrid, kTrainingCellGadgets[0])->getAttribute(0x80));
  EXPECT_TRUE(gadgetOf(kTrainingCamp, kTrainingStore)->isEnabled());
}

TEST_F(Camp, ThePrintedTotalsReadPercent) {
  open();
  type(2, 0, "50");
  click(kTrainingGrid, kTrainingPrint);
  EXPECT_STREQ(Report.name, (std::string(CurrentTeam->GetCity()) + " Training Camp Stats").c_str());
  // The cells lines: the header row, eight drills, the totals.
  std::vector<std::vector<std::string>> rows;
  // The report ends at kReportEnd; lines of other kinds are passed over, so only the table's rows
  // are collected.
  for (int i = 0; i < kReportLines && Report.lines[i].kind != kReportEnd; ++i) {
    const ReportLine& line = Report.lines[i];
    if (line.kind != kReportCellsLine) continue;
    std::vector<std::string> cells;
    for (int k = 0; k < ReportRowCells(line); ++k) cells.push_back(ReportText(line, k));
    rows.push_back(cells);
  }
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"*$", "A C T I V I T Y", "QBs", "RBs", "RECs", "OLs", "DLs", "LBs",
                                                "DBs", "P/K"}));
  EXPECT_EQ(rows[2][0], "AG");
  EXPECT_EQ(rows[2][1], "Footwork Drills");
  // Two label cells come before the groups, so group 2 is at index 4; the heading is row 0, so the
  // first drill is row 1.
  EXPECT_EQ(rows[1][4], "50") << "wind sprints of row 2";
  EXPECT_EQ(rows[9], (std::vector<std::string>{"*$", "T O T A L S", "100%", "100%", "50%", "100%", "100%", "100%",
                                                "100%", "100%"}));
}

// Row 4 starts with 100 in column 0, so lowering that to 30 first makes room for the 70. The store
// button is pressed without leaving, and the copies must be equal right after it.
TEST_F(Camp, StoringTheLeaguesOwnTeam) {
  open();
  type(4, 0, "30");
  type(4, 1, "70");
  click(kTrainingCamp, kTrainingStore);
  EXPECT_FALSE(TrainingGridChanged());
  League reread(CurrentLeague->GetPath(), CurrentLeague->GetFileName(), 1);
  const uint8_t* row = reread.GetTeam(1)->GetTrainingRow(4);
  EXPECT_EQ(row[0], 30);
  EXPECT_EQ(row[1], 70);
}

}  // namespace
