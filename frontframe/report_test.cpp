/*
 * Builds small reports and checks what they leave in the shared buffer, in the web page and text
 * file, and at the printer. A report goes one way: SetTitle opens the global Report, the adders
 * fill its lines, EndReport closes it, and Print or the two byte functions then turn the closed
 * lines into output. The page styles, the waiting key, the stop answer and the list of message
 * boxes are global too, so a test sets the ones it depends on before it prints. Whole pages are
 * compared with golden files, single rules with short pieces of the output.
 */
#include "report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "headless.h"
#include "page_style.h"
#include "report_files.h"
#include "report_fixture.h"
#include "tests/golden/golden.h"

namespace {

using reporttest::RunFolder;

// The cells of a cells line as texts, markers included.
std::vector<std::string> Slots(int line) {
  std::vector<std::string> out;
  // Free slots are null and are passed over. The texts are copied, so the result outlives a later
  // SetTitle, which frees the slots.
  for (char* s : Report.lines[line].slots)
    if (s) out.push_back(s);
  return out;
}

class ReportBufferTest : public RunFolder {};

TEST_F(ReportBufferTest, CellsOfARow) {
  struct Case {
    std::vector<const char*> added;
    std::vector<std::string> slots;
  } cases[] = {
      {{"A", "", "C"}, {"A", "C", "()"}},
      {{"A", "*$", "C"}, {"A", "*$", "C", "()"}},
      {{}, {"()"}},
  };
  for (auto& c : cases) {
    ReportPrinter r;
    r.SetTitle("Rows", 0);
    r.BeginRow();
    for (const char* t : c.added) r.AddCell(t);
    r.EndRow();
    EXPECT_EQ(Report.lines[1].kind, kReportRowStart);
    EXPECT_EQ(Report.lines[2].kind, kReportCellsLine);
    EXPECT_EQ(Slots(2), c.slots);
    EXPECT_EQ(Report.lineCount, 3);
    // EndRow sets the cell index back, so the next row begins at slot 0.
    EXPECT_EQ(Report.cellIndex, 0);
  }
}

// An adder works only between SetTitle and EndReport; outside them it leaves the buffer as it is
// and reports nothing.
TEST_F(ReportBufferTest, NothingIsAddedBeforeATitleOrAfterTheEnd) {
  ReportPrinter r;
  r.AddHeading1("Too early");
  r.AddCell("x");
  r.EndRow();
  EXPECT_EQ(Report.lineCount, 0);
  EXPECT_EQ(Report.lines[0].slots[0], nullptr);

  r.SetTitle("Title", 0);
  r.AddHeading1("Heading");
  r.AddHeading2("");  // an empty text adds nothing
  r.EndReport();
  EXPECT_EQ(Report.lines[2].kind, kReportEnd);
  EXPECT_EQ(Report.lineCount, 0);
  r.AddHeading1("Too late");
  r.BeginTable();
  EXPECT_EQ(Report.lineCount, 0);
  EXPECT_EQ(Report.lines[2].kind, kReportEnd);
  EXPECT_STREQ(ReportText(Report.lines[1], 0), "Heading");
  EXPECT_STREQ(Report.name, "Title");
}

// The first report is there so that the buffer has been used and closed once before the second is
// left open in the middle of a row.
TEST_F(ReportBufferTest, AnEmptyTitleFreesTheSlotsAndChangesNothingElse) {
  ReportPrinter r;
  r.SetTitle("First", 0);
  r.AddHeading1("One");
  r.BeginRow();
  r.AddCell("a");
  r.EndReport();
  r.SetTitle("Second", 0);
  r.AddHeading1("Two");
  r.BeginRow();
  r.AddCell("cell");
  const int lines = Report.lineCount, cell = Report.cellIndex;
  // An empty title only releases the texts. The counts, the line kinds and the name stay those of
  // the second report, so afterwards a line can have a kind and no text.
  r.SetTitle("", 0);
  EXPECT_EQ(Report.lineCount, lines);
  EXPECT_EQ(Report.cellIndex, cell);
  EXPECT_STREQ(Report.name, "Second");
  for (auto& line : Report.lines)
    for (char* s : line.slots) EXPECT_EQ(s, nullptr);
  EXPECT_EQ(Report.lines[1].kind, kReportHeading1);
}

TEST_F(ReportBufferTest, AFullBufferAsksTheStopQuestionAtEveryAdder) {
  ReportPrinter r;
  r.SetTitle("Long", 0);
  while (Report.lineCount < kReportFilledLines) r.AddHeading2("line");
  EXPECT_EQ(reporttest::StopQuestions, 0);
  EXPECT_EQ(Report.lineCount, 998);
  r.AddHeading1("999th");
  r.BeginRow();
  r.AddCell("x");
  r.AddNumberCell(7);
  r.EndRow();
  r.AddRule();
  EXPECT_EQ(reporttest::StopQuestions, 6);
  EXPECT_EQ(Report.lineCount, 998);
  EXPECT_EQ(Report.lines[998].slots[0], nullptr);
  // The end still has its line.
  r.EndReport();
  EXPECT_EQ(Report.lines[998].kind, kReportEnd);
  EXPECT_EQ(reporttest::StopQuestions, 6);
}

TEST_F(ReportBufferTest, ARowHoldsSixtyThreeCellsAndItsEndMarker) {
  ReportPrinter r;
  r.SetTitle("Wide", 0);
  r.BeginRow();
  // The cells 0 to 62 fill the first 63 slots. The numbers 63 to 69 are dropped, because the 64th
  // slot is held for the "()" that EndRow writes.
  for (int i = 0; i < 70; ++i) r.AddNumberCell(i);
  r.EndRow();
  std::vector<std::string> slots = Slots(2);
  ASSERT_EQ(slots.size(), 64u);
  EXPECT_EQ(slots[62], "62");
  EXPECT_EQ(slots[63], "()");
  // The count leaves the end marker out: 64 slots in use, 63 cells.
  EXPECT_EQ(ReportRowCells(Report.lines[2]), 63);
  EXPECT_TRUE(ReportRowClosed(Report.lines[2]));
}

// A slash, a backslash, a colon or a control character becomes one underscore, and so does a dot
// at the start. In "../x" the first dot and the slash change and the second dot stays, which gives
// "_._x". An empty name stays empty.
TEST(ReportFileName, OnlyAFileInItsFolder) {
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {
      {"Harbor League Standings", "Harbor League Standings"},
      {"../x", "_._x"},
      {"a/b\\c:d", "a_b_c_d"},
      {".hidden", "_hidden"},
      {"tab\there\n", "tab_here_"},
      {"", ""},
  };
  for (auto& c : cases) {
    char out[64];
    ReportFileName(c.name, out, sizeof out);
    EXPECT_STREQ(out, c.file) << c.name;
  }
}

// ---- writers ------------------------------------------------------------------------

class ReportWriterTest : public RunFolder {
 protected:
  // Every kind of line once.
  void EveryLine(ReportPrinter& r) {
    r.SetTitle("Every Line", 0);
    r.AddHeading1("Main");
    r.AddHeading2("Second");
    r.BeginTable();
    r.AddTableHeading1("Table One");
    r.AddTableHeading2("Part A");
    r.AddTableHeading3("Minor");
    Row(r, {"*$", "Name", "Points"});
    Row(r, {"Alpha", "7", "Seven77"});
    r.AddDashRow();
    // The empty text adds no cell, so this row has two cells, "Beta" and "3", and the "3" stands
    // in the second column. The column widths and the colspan below depend on this.
    Row(r, {"Beta", "", "3"});
    r.AddRule();
    r.EndTable();
    // The dash row and the rule come a second time, now outside a table.
    r.AddDashRow();
    r.AddRule();
    r.BeginPreformatted("Notes");
    r.AddPreformattedLine("line one");
    r.EndPreformatted();
    r.EndReport();
  }
  void Row(ReportPrinter& r, std::vector<const char*> cells) {
    r.BeginRow();
    for (const char* c : cells) r.AddCell(c);
    r.EndRow();
  }
  // Puts a fixed mark in place of the run folder's path, so that the golden page is the same
  // wherever the test runs. The search begins again at the front after each change; it ends
  // because the mark does not contain the path, and it needs dir_ not to be empty.
  std::string Marked(std::string page) const {
    for (size_t at; (at = page.find(dir_)) != std::string::npos;) page.replace(at, dir_.size(), "@RUN@");
    return page;
  }
};

TEST_F(ReportWriterTest, EveryLineKindAsTextAndWebPage) {
  Printing("On", "On", "Off");
  ReportPrinter r;
  EveryLine(r);
  r.Print();
  std::string txt = Read("printout/Every Line.txt");
  std::string htm = Read("webpages/Every Line.htm");
  EXPECT_TRUE(golden::MatchesGoldenFile("report_every_line.txt", txt));
  EXPECT_TRUE(golden::MatchesGoldenFile("report_every_line.htm", Marked(htm)));
  // "*$" is a blank padded to its column; the last closed row has two
  // cells, so only two columns grow by 4.
  EXPECT_NE(txt.find(std::string(25, ' ') + "Name    Points \n"), std::string::npos) << txt;
  // The widths are 5 + 4 = 9 for "Alpha", 4 + 4 = 8 for "Name" and a bare 7 for "Seven77". After
  // an indent of 16, "Alpha" gets 4 blanks and "7" gets 7. In the heading row the "*$" fills its 9
  // columns with blanks, hence 16 + 9 = 25 before "Name".
  EXPECT_NE(txt.find(std::string(16, ' ') + "Alpha    7       Seven77\n"), std::string::npos) << txt;
  // A table heading spans the widest row, three cells here, not the last row with its two.
  EXPECT_NE(htm.find("colspan=3"), std::string::npos);
  std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  // The files as this machine names them.
  EXPECT_EQ(boxes[0], "Printing: Printing to\n\n" + dir_ + "/webpages/Every Line.htm\n\nand\n\n" + dir_ +
                          "/printout/Every Line.txt");
}

// A column is as wide as its longest text plus 4, so 7 + 4 = 11, and "abc" is followed by 8
// blanks. Both columns grow, since the last row has two cells.
TEST_F(ReportWriterTest, AColumnOfSevenCharactersIsElevenWide) {
  ReportPrinter r;
  r.SetTitle("Widths", 0);
  r.BeginTable();
  Row(r, {"Seven77", "x"});
  Row(r, {"abc", "*$"});
  r.EndTable();
  r.EndReport();
  // The second column is "*$" long: 2 + 4.
  EXPECT_EQ(ReportTextBytes(), "Seven77    x     \nabc" + std::string(8 + 6, ' ') + "\n");
}

TEST_F(ReportWriterTest, AWideRowKeepsAWidthForEveryColumn) {
  ReportPrinter r;
  r.SetTitle("Wide", 0);
  r.BeginTable();
  for (int row = 0; row < 2; ++row) {
    r.BeginRow();
    for (int c = 0; c < 30; ++c) r.AddCell(row == 0 && c == 27 ? "long cell" : "x");
    r.EndRow();
  }
  r.EndTable();
  r.EndReport();
  std::string line;
  // Column 27 is 9 + 4 = 13 wide and the others 1 + 4 = 5. The long cell is near the end of the
  // row, so a width lost for a late column would show in the second row, where "x" needs 12 blanks
  // after it.
  for (int c = 0; c < 30; ++c) line += c == 27 ? "long cell    " : "x    ";
  EXPECT_EQ(ReportTextBytes(), line + "\n" + [] {
    std::string second;
    for (int c = 0; c < 30; ++c) second += c == 27 ? "x            " : "x    ";
    return second;
  }() + "\n");
}

TEST_F(ReportWriterTest, TheTestPageWithTheDefaultStyles) {
  ResetAllStyles();
  WriteWebPage(1);
  EXPECT_TRUE(golden::MatchesGoldenFile("report_test_page.htm", Marked(Read("test.htm"))));
  // The test page replaces a report; the next report starts afresh.
  ReportPrinter r;
  r.SetTitle("After", 0);
  r.EndReport();
  // "Main Heading" is a text of the test page; finding it here would mean that lines of that page
  // had stayed in the buffer.
  EXPECT_EQ(ReportWebPageBytes(0).find("Main Heading"), std::string::npos);
}

TEST_F(ReportWriterTest, TheMainHeadingWithTheDefaults) {
  ReportPrinter r;
  r.SetTitle("T", 0);
  r.AddHeading1("Heading");
  r.EndReport();
  // The styles are read when the page is built, not when a line is added, so setting them after
  // EndReport is early enough.
  ResetAllStyles();
  std::string page = ReportWebPageBytes(0);
  EXPECT_NE(page.find("<center>\n    <table border=5  bordercolordark=#002B77  bordercolorlight=#00CFFF  cellpadding=4 "
                      " bgcolor=#007BA3>\n        <tr><td align=\"center\"><h1><font color=#FFFFFF>Heading</h1>"
                      "</td></tr>\n    </table>\n</center>\n\n"),
            std::string::npos)
      << page;
}

TEST_F(ReportWriterTest, StyleEdges) {
  ReportPrinter r;
  r.SetTitle("T", 0);
  r.BeginTable();
  r.AddTableHeading1("Wide");
  Row(r, {"a", "b", "c", "d", "e"});
  r.AddDashRow();
  Row(r, {"x", "y"});
  r.EndTable();
  r.EndReport();

  ResetAllStyles();
  SetBorder(kStyleTable, "0");
  SetPictureName(kNoPicture);
  std::string page = ReportWebPageBytes(0);
  // The heading spans five columns because of the five-cell row, though the last row has two. The
  // dash row likewise gets five cells.
  EXPECT_NE(page.find("<th align=\"center\" colspan=5><h1>"), std::string::npos);
  std::string dashes;
  for (int i = 0; i < 5; ++i) dashes += "            <td>------</td>";
  EXPECT_NE(page.find("        <tr>\n\n" + dashes + "</tr>\n"), std::string::npos);
  // A border of "0" leaves out the border attribute and both border colours with it.
  EXPECT_NE(page.find("    <table cellpadding=4  bgcolor=#00538F>\n"), std::string::npos) << page;
  // This can be asked of the whole page because the report has no main heading, whose own table
  // has a border with these colours by default.
  EXPECT_EQ(page.find("bordercolordark"), std::string::npos);
  EXPECT_EQ(page.find("BACKGROUND"), std::string::npos);
  EXPECT_NE(page.find("<body bgcolor=#7F174B>\n\n<br>\n"), std::string::npos);

  // No picture folder: the body has no attributes at all.
  SetPictureName("tgsport1.gif");
  PageStyles[kStylePage].file[0] = 0;
  EXPECT_NE(ReportWebPageBytes(0).find("<body >\n\n"), std::string::npos);
}

// The pages name their picture relatively, so the folder can be published
// as it is: below the page's folder by its path there, from elsewhere as a
// copy beside the page.
TEST_F(ReportWriterTest, TheBackgroundIsNamedFromThePagesFolder) {
  ReportPrinter r;
  r.SetTitle("T", 0);
  r.EndReport();
  ResetAllStyles();
  std::string page = ReportWebPageBytes(0);
  EXPECT_NE(page.find("<body BACKGROUND=\"gif/tgsport1.gif\" bgcolor=#7F174B>"), std::string::npos) << page;
  EXPECT_EQ(page.find(dir_), std::string::npos) << page;
  // The test page is in the run folder.
  EXPECT_NE(ReportWebPageBytes(1).find("BACKGROUND=\"webpages/gif/tgsport1.gif\""), std::string::npos);
  // The same folder as the program may hold it: with a drive letter, backslashes and other
  // capitals. It still has to be recognised as lying below the page's folder, or the picture would
  // be treated as one from elsewhere.
  SetPictureFolder(("C:" + dir_ + "\\WEBPAGES\\gif").c_str());
  EXPECT_NE(ReportWebPageBytes(0).find("BACKGROUND=\"gif/tgsport1.gif\""), std::string::npos);

  // A picture of another folder, its name with a quote, a blank and a '#'.
  ::mkdir("art", 0755);
  // In the attribute the blank becomes %20, the quote %22 and the '#' %23. A bare quote would end
  // the attribute, and a bare '#' would cut the address short at a fragment. Only the attribute is
  // encoded; the copied file keeps its real name.
  const std::string name = "a \"b\" #1.gif";
  ASSERT_TRUE(WriteWholeFile(dir_ + "/art/" + name, "GIF89a picture"));
  SaveHtmlConfig();
  SetPictureFolder(("C:" + dir_ + "\\art").c_str());
  SetPictureName(name.c_str());
  // Saved as well as set, so that memory and "html.cfg" agree on the picture when Print runs.
  SaveHtmlConfig();
  Printing("On", "Off", "Off");
  r.SetTitle("Elsewhere", 0);
  r.EndReport();
  r.Print();
  page = Read("webpages/Elsewhere.htm");
  EXPECT_NE(page.find("<body BACKGROUND=\"a%20%22b%22%20%231.gif\" bgcolor=#7F174B>"), std::string::npos) << page;
  EXPECT_EQ(Read("webpages/" + name), "GIF89a picture");
}

// A damaged "html.cfg" is refused with what is wrong in it and the default
// styles take its place: nothing of it reaches a page.
TEST_F(ReportWriterTest, ADamagedStyleFileIsRefused) {
  ResetAllStyles();
  const std::string good = PackHtmlConfig(PageStyles);
  const size_t kRecord = kHtmlConfigHeaderBytes;
  // Each case damages one field of an otherwise good file. The offset counts from the start of the
  // record: 0 is the border, 64 the cell padding, 128 the alignment and 192 the file field, which
  // is the picture name in record 0 and the picture folder in record 10.
  struct Case {
    int record;
    size_t offset;
    std::string bytes;
    const char* fault;
  } cases[] = {
      {2, 0, std::string("<script>alert(1)</script>"), "record 2, its border"},
      {9, 64, std::string("4 onmouseover=\"x\""), "record 9, its cell padding"},
      {3, 128, std::string("middle"), "record 3, its alignment"},
      {5, 128, std::string("cen\x01ter"), "record 5, its alignment"},
      {0, 192, std::string("../../etc/x.gif"), "record 0, its picture name"},
      {0, 192, std::string("a\x02.gif"), "record 0, its picture name"},
      {10, 192, std::string("C:\\web\x1b[2J"), "record 10, its picture folder"},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    const size_t at = kRecord + (size_t)c.record * kPageStyleBytes + c.offset;
    // As many bytes are taken out as go in, the closing zero included, so "middle" replaces 7
    // bytes. The file keeps its length and the later records their places, and the named field is
    // the only fault.
    bytes.replace(at, c.bytes.size() + 1, c.bytes + '\0');
    PageStyle read[kPageStyles];
    // A pattern no good style starts with. The first record still shows it after the refusal even
    // when the fault is in record 10, so the records before a fault are not handed over either.
    std::memset(read, 0x41, sizeof read);
    std::string fault;
    EXPECT_FALSE(ReadHtmlConfig(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), read, &fault)) << c.fault;
    EXPECT_EQ(fault, c.fault);
    EXPECT_EQ(read[0].border[0], 0x41) << "untouched";

    ASSERT_TRUE(WriteWholeFile(dir_ + "/html.cfg", bytes));
    // Wiped first, so that the defaults found below must have come from LoadHtmlConfig.
    std::memset(PageStyles, 0, sizeof PageStyles);
    // Moves the mark to the end of the message list, so that Boxes() gives this case's messages
    // alone.
    boxes_ = platform::headless::messageBoxes().size();
    LoadHtmlConfig();
    EXPECT_EQ(PackHtmlConfig(PageStyles), good) << c.fault;
    ASSERT_EQ(Boxes().size(), 1u) << c.fault;
    EXPECT_EQ(Boxes()[0], std::string("*** Web Page Styles ***: \"html.cfg\" is damaged (") + c.fault +
                              ") and is not used.\n\nThe default web page styles are used instead.");
  }
  // A whole file of its own is taken without a word; one of another
  // version or a missing one gives the defaults silently, as before.
  for (const std::string& bytes : {good, std::string("ver6") + good.substr(4), std::string()}) {
    // The empty entry is the missing file: the one written in the round before is removed.
    if (bytes.empty())
      std::remove((dir_ + "/html.cfg").c_str());
    else
      ASSERT_TRUE(WriteWholeFile(dir_ + "/html.cfg", bytes));
    boxes_ = platform::headless::messageBoxes().size();
    LoadHtmlConfig();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(PackHtmlConfig(PageStyles), good);
  }
}

// Styles in memory that no file would hold still give a page whose markup
// is the writer's own.
TEST_F(ReportWriterTest, StylesGoIntoThePageOnlyAsTheyMayStand) {
  ReportPrinter r;
  r.SetTitle("T", 0);
  r.AddHeading1("H");
  r.EndReport();
  ResetAllStyles();
  // Set directly in PageStyles, because ReadHtmlConfig would refuse such values. The writer
  // therefore has to check each value again as it puts it into the page.
  std::snprintf(PageStyles[kStyleMainHeading].align, 64, "script");
  std::snprintf(PageStyles[kStyleMainHeading].border, 64, "5 onload=x");
  std::snprintf(PageStyles[kStyleMainHeading].cellPadding, 64, "12");
  SetPictureName("x\"onload=\"y.gif");
  const std::string page = ReportWebPageBytes(0);
  EXPECT_EQ(page.find("<script"), std::string::npos) << page;
  EXPECT_EQ(page.find("onload=\""), std::string::npos) << page;
  EXPECT_EQ(page.find("onload=x"), std::string::npos) << page;
  // "script" is no alignment, so the heading is centred. The border is more than a number and is
  // left out together with its colours, while the plain "12" is used as it stands.
  EXPECT_NE(page.find("<center>\n    <table cellpadding=12  bgcolor=#007BA3>"), std::string::npos) << page;
  // The quotes become %22 and the '=' becomes %3D, so the whole name stays inside the attribute's
  // value.
  EXPECT_NE(page.find("BACKGROUND=\"gif/x%22onload%3D%22y.gif\""), std::string::npos) << page;
}

TEST_F(ReportWriterTest, LeagueTextsAreEscapedAndNamesStayInTheirFolder) {
  Printing("On", "On", "Off");
  ReportPrinter r;
  r.SetTitle("../x", 0);
  r.AddHeading1("<b>Bold</b> & \"Co\"");
  r.AddHeading2("Bell\x07 'n' Caf\xE9");
  r.BeginTable();
  Row(r, {"<script>", "a&b"});
  Row(r, {"<i>", "1>0"});
  r.EndTable();
  r.BeginPreformatted("<pre>");
  r.AddPreformattedLine("x<y");
  r.EndPreformatted();
  r.EndReport();
  r.Print();
  EXPECT_TRUE(Exists("printout/_._x.txt"));
  // This is where "printout/../x.txt" would have landed, in the run folder itself. Only the file
  // name is changed; the page's title still reads "../x".
  EXPECT_FALSE(Exists("x.txt"));
  std::string htm = Read("webpages/_._x.htm");
  EXPECT_NE(htm.find("<title>../x</title>"), std::string::npos);
  // The texts are Latin-1, as the page says.
  EXPECT_NE(htm.find("<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\n"),
            std::string::npos);
  EXPECT_NE(htm.find("&lt;b&gt;Bold&lt;/b&gt; &amp; &quot;Co&quot;"), std::string::npos);
  EXPECT_NE(htm.find("&lt;script&gt;"), std::string::npos);
  EXPECT_NE(htm.find("a&amp;b"), std::string::npos);
  EXPECT_NE(htm.find("1&gt;0"), std::string::npos);
  EXPECT_NE(htm.find("x&lt;y\n"), std::string::npos);
  // The control character is dropped and the apostrophes become &#39;. The byte E9 goes through
  // unchanged, which is right only as long as the page declares Latin-1.
  EXPECT_NE(htm.find("Bell &#39;n&#39; Caf\xE9</h2>"), std::string::npos) << htm;
  EXPECT_EQ(htm.find("<script>"), std::string::npos);
  // The text file keeps the texts as they are.
  EXPECT_NE(Read("printout/_._x.txt").find("<b>Bold</b> & \"Co\""), std::string::npos);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find(dir_ + "/webpages/_._x.htm"), std::string::npos);
}

TEST_F(ReportWriterTest, AFolderThatIsMissingIsReported) {
  Printing("On", "On", "Off");
  ::rmdir("printout");
  std::system(("rm -rf '" + dir_ + "/webpages'").c_str());
  ReportPrinter r;
  r.SetTitle("Lost", 0);
  r.EndReport();
  r.Print();
  std::vector<std::string> boxes = Boxes();
  // The first box is the usual announcement, shown although nothing can be written. Then comes one
  // box for each output that failed, the web page before the text file; the first failure does not
  // keep the second output from being tried.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[1], "*** Printing Problem ***: Could not print to\n\n" + dir_ +
                          "/webpages/Lost.htm.\n\nIf the path does not exist, you will need to create it.");
  EXPECT_EQ(boxes[2], "*** Printing Problem ***: Could not print to\n\n" + dir_ +
                          "/printout/Lost.txt.\n\nIf the path does not exist, you will need to create it.");
  // Printing does not create the folder, which is why the message asks the user to.
  EXPECT_FALSE(Exists("printout"));
}

TEST_F(ReportWriterTest, FoldersAreFoundWithoutRegardToCase) {
  Printing("On", "On", "Off");
  ::rmdir("printout");
  std::system(("rm -rf '" + dir_ + "/webpages'").c_str());
  ::mkdir("PrintOut", 0755);
  ::mkdir("WebPages", 0755);
  ReportPrinter r;
  r.SetTitle("Cased", 0);
  r.EndReport();
  r.Print();
  // On a host that tells capitals apart, "printout" and "webpages" do not exist here, so the
  // writers must look the folders up by comparing names without case.
  EXPECT_TRUE(Exists("PrintOut/Cased.txt"));
  EXPECT_TRUE(Exists("WebPages/Cased.htm"));
  // The message names the folders as they are.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], "Printing: Printing to\n\n" + dir_ + "/WebPages/Cased.htm\n\nand\n\n" + dir_ + "/PrintOut/Cased.txt");
}

// ---- outputs by settings --------------------------------------------------------------

class PrintSettingsTest : public RunFolder {};

TEST_F(PrintSettingsTest, OutputsAndMessagesBySettings) {
  const std::string htm = dir_ + "/webpages/S.htm", txt = dir_ + "/printout/S.txt";
  const std::string both = "Printing: Printing to\n\n" + htm + "\n\nand\n\n" + txt;
  const std::string none = "*** NOT Printing ***: Please select one or more \"Print to:\" choices in OPTIONS on the Main Menu";
  // The announcement names files only, so a printer on its own shows no box. Cancelling the print
  // dialog stops just the printer: both files are still written and no document is started.
  // "Maybe" is neither "On" nor "Off"; it prints nothing, yet it does not bring up the box that
  // asks for a choice.
  struct Case {
    const char *html, *file, *printer;
    const char* dialog;  // the print dialog's answer, or null
    std::vector<std::string> boxes;
    bool htm, txt;
    int pdfs;
    int documents;  // documents the printer started
  } cases[] = {
      {"Off", "Off", "Off", nullptr, {none}, false, false, 0, 0},
      {"Off", "Off", "On", nullptr, {}, false, false, 1, 1},
      {"On", "On", "On", "Cancel", {both}, true, true, 0, 0},
      {"On", "On", "On", "PDF file", {both}, true, true, 1, 1},
      {"On", "Off", "Off", nullptr, {"Printing: Printing to\n" + htm}, true, false, 0, 0},
      {"Off", "On", "Off", nullptr, {"Printing: Printing to \n" + txt}, false, true, 0, 0},
      // An empty value is "Off", and the outputs after it still run.
      {"", "On", "Off", nullptr, {"Printing: Printing to \n" + txt}, false, true, 0, 0},
      {"On", "", "On", "PDF file", {"Printing: Printing to\n" + htm}, true, false, 1, 1},
      {"Off", "Off", "", nullptr, {none}, false, false, 0, 0},
      {"Off", "Off", "Maybe", nullptr, {}, false, false, 0, 0},
  };
  platform::printing::Recording(true);
  for (auto& c : cases) {
    std::string label = std::string(c.html) + "/" + c.file + "/" + c.printer;
    // Every case prints under the name "S", so a file left from the case before would pass for a
    // new one. Only the pages go from "webpages", not its subfolders.
    std::system(("rm -f '" + dir_ + "'/printout/* '" + dir_ + "'/webpages/*.htm").c_str());
    platform::printing::ClearRecords();
    boxes_ = platform::headless::messageBoxes().size();
    Printing(c.html, c.file, c.printer);
    // The answer has to be in the script before Print opens the dialog.
    if (c.dialog) platform::headless::addScriptLine(std::string("answer Print = ") + c.dialog);
    ReportPrinter r;
    r.SetTitle("S", 0);
    r.AddHeading1("Heading");
    r.EndReport();
    r.Print();
    EXPECT_EQ(Boxes(), c.boxes) << label;
    EXPECT_EQ(Exists("webpages/S.htm"), c.htm) << label;
    EXPECT_EQ(Exists("printout/S.txt"), c.txt) << label;
    int pdfs = 0;
    // The length is tested first because size() - 4 would wrap around for a shorter name and make
    // substr throw.
    for (auto& f : Files("printout")) pdfs += f.size() > 4 && f.substr(f.size() - 4) == ".pdf";
    EXPECT_EQ(pdfs, c.pdfs) << label;
    EXPECT_EQ((int)platform::printing::Records().size(), c.documents) << label;
    // Keeps an answer that was not used from reaching the next case's dialog.
    platform::headless::clearScript();
  }
}

// A fresh "Setup.ini" prints as the options screen shows it: to the
// printer only.
TEST_F(PrintSettingsTest, WithoutSettingsThePrinterAloneIsOn) {
  // The fallbacks count only while no settings are stored, so this test does not call Printing()
  // before it prints.
  ASSERT_FALSE(Exists("Setup.ini"));
  const struct {
    const PrintingKey& key;
    const char* name;
    const char* fallback;
  } keys[] = {{kPrintToPrinter, "Printer", "On"}, {kPrintToFile, "File", "Off"}, {kPrintToHtml, "Html", "Off"}};
  for (auto& k : keys) {
    EXPECT_STREQ(k.key.key, k.name);
    EXPECT_STREQ(k.key.fallback, k.fallback) << k.name;
  }
  platform::printing::Recording(true);
  ReportPrinter r;
  r.SetTitle("Defaults", 0);
  r.AddHeading1("Heading");
  r.EndReport();
  r.Print();
  EXPECT_FALSE(Exists("webpages/Defaults.htm"));
  EXPECT_FALSE(Exists("printout/Defaults.txt"));
  EXPECT_TRUE(Exists("printout/Defaults.pdf"));
  EXPECT_TRUE(Boxes().empty());
  ASSERT_EQ(platform::printing::Records().size(), 1u);
  // The heading is the one text drawn; the title adds none of its own to this page.
  EXPECT_EQ(platform::printing::Records()[0].texts.size(), 1u);
  EXPECT_EQ(ReportPrinter::PrintDuringSeasonRuns(), 0);
}

TEST_F(PrintSettingsTest, AKeyWaitingStopsThePrintout) {
  Printing("Off", "Off", "On");
  platform::printing::Recording(true);
  // The stop question will be answered with 'A', and the waiting key is what makes Print ask it.
  reporttest::StopAnswer = 'A';
  akey = 'Q';
  ReportPrinter r;
  r.SetTitle("Keyed", 0);
  r.AddHeading1("Heading");
  r.EndReport();
  r.Print();
  EXPECT_EQ(reporttest::StopQuestions, 1);
  ASSERT_EQ(platform::printing::Records().size(), 1u);
  // The document was started before the key was noticed. Stopping leaves it without any text but
  // still finishes it and gives up the device context, so the printer is not left with an open
  // document.
  EXPECT_TRUE(platform::printing::Records()[0].texts.empty());
  EXPECT_TRUE(platform::printing::Records()[0].finished);
  EXPECT_EQ(r.printing, 0);
  EXPECT_EQ(r.dc, nullptr);
  // The key is global, and one left waiting would stop the next test's printout.
  akey = 0;
}

}  // namespace
