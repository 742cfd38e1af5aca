// The printer layout, read back from the recording printer.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "printing.h"
#include "report.h"
#include "report_fixture.h"

namespace {

using platform::printing::PaperChoice;
using platform::printing::Record;
using platform::printing::TextCall;

// What the A4 page gives: pageBottom (3508 - 75) * 9 / 10, pageWidth
// 2480 - 150, scale 3089 * 0.12626262.
constexpr int kBottomA4 = 3089, kWidthA4 = 2330, kScaleA4 = 390;
// Type heights are percentages of the scale with the fraction cut off: from 390 they come to 93,
// 78, 62 and 46.
constexpr int kH24 = kScaleA4 * 24 / 100, kH20 = kScaleA4 * 20 / 100, kH16 = kScaleA4 * 16 / 100,
              kH12 = kScaleA4 * 12 / 100;

// Measures in the same typeface as the report, so the expected positions follow the font in use
// and are not fixed numbers.
int Width(const std::string& text, int height, int weight) {
  return platform::printing::TextWidth("Arial", height, weight, false, text);
}

class PrinterLayoutTest : public reporttest::RunFolder {
 protected:
  void SetUp() override {
    RunFolder::SetUp();
    Printing("Off", "Off", "On");
    platform::printing::Recording(true);
    platform::printing::ChoosePaper(PaperChoice::A4);
  }
  // Expects exactly one document. When there is none it returns an empty record, so the caller
  // fails on its own checks and does not read past the end.
  const Record& Printed() {
    EXPECT_EQ(platform::printing::Records().size(), 1u);
    static Record none;
    return platform::printing::Records().empty() ? none : platform::printing::Records().back();
  }
  const TextCall* Find(const Record& r, const std::string& text, int nth = 0) {
    // The count goes down only when the text matches, so nth 1 finds the second occurrence. The
    // result points into the record, or is null when there is no such text.
    for (auto& t : r.texts)
      if (t.text == text && nth-- == 0) return &t;
    return nullptr;
  }
  // The division cuts off the fraction, as the layout does; a text wider than the page gets a
  // negative position.
  static int Centred(const std::string& text, int height, int weight) {
    return (kWidthA4 - Width(text, height, weight)) / 2;
  }
  void Row(ReportPrinter& r, std::vector<const char*> cells) {
    r.BeginRow();
    for (const char* c : cells) r.AddCell(c);
    r.EndRow();
  }
};

TEST_F(PrinterLayoutTest, PageSizeAndScaleByPaper) {
  struct Case {
    PaperChoice paper;
    // Letter at 300 dots an inch is 3300 high and 2550 wide: (3300 - 75) * 9 / 10 gives 2902, 2550
    // - 150 gives 2400, and 2902 * 0.12626262 gives 366.
    int bottom, width, scale;
  } cases[] = {{PaperChoice::A4, kBottomA4, kWidthA4, kScaleA4}, {PaperChoice::Letter, 2902, 2400, 366}};
  for (auto& c : cases) {
    platform::printing::ChoosePaper(c.paper);
    // In direct mode the constructor already opens the printer, so the device and the page sizes
    // can be read at once.
    ReportPrinter r(1);
    ASSERT_EQ(r.ready, 1);
    EXPECT_EQ(GetDeviceCaps(r.dc, LOGPIXELSX), 300);
    EXPECT_EQ(GetDeviceCaps(r.dc, PHYSICALOFFSETX), 75);
    EXPECT_EQ(GetDeviceCaps(r.dc, PHYSICALOFFSETY), 75);
    EXPECT_EQ(r.pageBottom, c.bottom);
    EXPECT_EQ(r.pageWidth, c.width);
    EXPECT_EQ(r.scale, c.scale);
    EXPECT_EQ(r.y, 20);
  }
  EXPECT_EQ(platform::printing::PaperForSize(216, 279), platform::printing::Paper::Letter);
  EXPECT_EQ(platform::printing::PaperForSize(210, 297), platform::printing::Paper::A4);
}

TEST_F(PrinterLayoutTest, HeadingsAreCentredWithTheirAdvances) {
  ReportPrinter r;
  r.SetTitle("Layout", 0);
  r.AddHeading1("Main Heading");
  r.AddHeading2("Second Heading");
  r.BeginPreformatted("Block");
  r.AddDashRow();
  r.AddTableHeading1("Table Heading");
  r.EndReport();
  r.Print();
  const Record& p = Printed();
  ASSERT_EQ(p.texts.size(), 4u);
  // A quarter of the advance is left above and below each line. The first heading stands at 20 +
  // 23 = 43 and the second at 43 + 93 + 23 + 19 = 178.
  int y = 20 + kH24 / 4;
  EXPECT_EQ(p.texts[0].text, "Main Heading");
  EXPECT_EQ(p.texts[0].y, y);
  EXPECT_EQ(p.texts[0].x, Centred("Main Heading", kH24, 700));
  EXPECT_EQ(p.texts[0].height, kH24);
  EXPECT_EQ(p.texts[0].weight, 700);
  y += kH24 + kH24 / 4 + kH20 / 4;
  EXPECT_EQ(p.texts[1].y, y);
  EXPECT_EQ(p.texts[1].height, kH16);  // the 16 bold font with the advance of 20
  EXPECT_EQ(p.texts[1].x, Centred("Second Heading", kH16, 700));
  y += kH20 + kH20 / 4 + kH16 / 4;
  EXPECT_EQ(p.texts[2].y, y);
  // The preformatted title is set in the 12 regular font but moves the page on by the height of
  // 16, as the sum for the next heading shows.
  EXPECT_EQ(p.texts[2].height, kH12);
  EXPECT_EQ(p.texts[2].weight, 400);
  y += kH16 + kH16 / 4 + kH20 + kH24 / 4;  // the dash row leaves a blank
  EXPECT_EQ(p.texts[3].y, y);
  EXPECT_EQ(p.texts[3].height, kH24);
  EXPECT_EQ(p.pageEnds, 1);
  EXPECT_TRUE(p.finished);
  // The document's name in the print queue is a fixed one, not the title of the report.
  EXPECT_EQ(p.document, "Ridgeback '98");
}

// A table wider than the page is set in smaller type and kept on it; a
// table that fits keeps the 12 regular font.
TEST_F(PrinterLayoutTest, ATableWiderThanThePageIsSetToFit) {
  ReportPrinter r;
  r.SetTitle("Wide", 0);
  r.BeginTable();
  std::vector<std::string> cells;
  int natural = 0;
  for (int c = 0; c < 16; ++c) {
    cells.push_back("Column " + std::to_string(c) + " text");
    // A column takes its widest cell and half of that again as the gap. The sum over 16 columns is
    // the width at the normal type size.
    const int w = Width(cells.back(), kH12, 400);
    natural += w + w / 2;
  }
  ASSERT_GT(natural, kWidthA4) << "the table is wider than the page at its own size";
  for (int row = 0; row < 2; ++row) {
    r.BeginRow();
    for (auto& c : cells) r.AddCell(c.c_str());
    r.EndRow();
  }
  r.EndTable();
  r.BeginTable();
  Row(r, {"narrow", "table"});
  r.EndTable();
  r.EndReport();
  r.Print();
  const Record& p = Printed();
  // Two rows of 16 cells and then the two cells of the narrow table, so index 16 starts the second
  // row and index 32 the second table.
  ASSERT_EQ(p.texts.size(), 34u);
  int rightmost = 0;
  for (size_t i = 0; i < 32; ++i) {
    const TextCall& t = p.texts[i];
    EXPECT_LT(t.height, kH12) << t.text;
    EXPECT_GE(t.x, 0) << t.text;
    rightmost = std::max(rightmost, t.x + Width(t.text, t.height, 400));
  }
  EXPECT_LE(rightmost, kWidthA4);
  // A lower limit is needed too: type that is far too small would also stay on the page.
  EXPECT_GT(rightmost, kWidthA4 * 3 / 4) << "the type is no smaller than it needs to be";
  // Its second row follows at the smaller type's advance; the next table
  // is at its own size again.
  EXPECT_GT(p.texts[16].y, p.texts[0].y);
  EXPECT_LT(p.texts[16].y - p.texts[0].y, kH12);
  EXPECT_EQ(p.texts[32].height, kH12);
  EXPECT_EQ(p.texts[33].height, kH12);
}

TEST_F(PrinterLayoutTest, EachTableIsCentredOnItsOwnWidths) {
  ReportPrinter r;
  r.SetTitle("Tables", 0);
  r.BeginTable();
  Row(r, {"A very wide first column", "*$", "Second"});
  Row(r, {"x", "Middle", "y"});
  r.EndTable();
  r.BeginTable();
  Row(r, {"Narrow", "n"});
  r.EndTable();
  r.EndReport();
  r.Print();
  const Record& p = Printed();
  auto w = [](const char* t) { return Width(t, kH12, 400); };
  // The blank in the second column is neither measured nor drawn, so "Middle" alone sets that
  // column's width. The third is set by the wider of its two cells.
  int c0 = w("A very wide first column"), c1 = w("Middle"), c2 = std::max(w("Second"), w("y"));
  c0 += c0 / 2;
  c1 += c1 / 2;
  c2 += c2 / 2;
  const int left1 = (kWidthA4 - (c0 + c1 + c2)) / 2;
  const TextCall* wide = Find(p, "A very wide first column");
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide->x, left1);
  EXPECT_EQ(wide->y, 20);
  EXPECT_EQ(Find(p, "Second")->x, left1 + c0 + c1);
  EXPECT_EQ(Find(p, "Middle")->x, left1 + c0);
  EXPECT_EQ(Find(p, "Middle")->y, 20 + kH12);
  EXPECT_EQ(Find(p, "*$"), nullptr);
  int n0 = w("Narrow"), n1 = w("n");
  n0 += n0 / 2;
  n1 += n1 / 2;
  // The wide columns of the first table must not carry over, so this position is worked out from
  // the second table alone.
  EXPECT_EQ(Find(p, "Narrow")->x, (kWidthA4 - (n0 + n1)) / 2);
  EXPECT_EQ(Find(p, "n")->x, (kWidthA4 - (n0 + n1)) / 2 + n0);
}

TEST_F(PrinterLayoutTest, APageBreakContinuesInTheFontSelectedThen) {
  ReportPrinter r;
  r.SetTitle("Long", 0);
  r.AddHeading2("Before");
  r.AddHeading1("Main Heading");
  r.AddTableHeading1("Not the first");
  r.BeginTable();
  int rows = 0;
  // At 46 a row this makes 70 rows, or 3220 in all, which together with the headings passes the
  // bottom at 3089 once but not twice.
  for (int y = 20; y < kBottomA4 + 3 * kH12; y += kH12, ++rows) Row(r, {"row", std::to_string(rows).c_str()});
  r.EndTable();
  r.EndReport();
  r.Print();
  const Record& p = Printed();
  // The continuation line names the main heading, not the secondary heading before it or the table
  // heading after it.
  const TextCall* more = Find(p, "(Main Heading continued)");
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(more->page, 1);
  EXPECT_EQ(more->y, 20 + kH12 / 4);
  EXPECT_EQ(more->height, kH12);  // a row's advance broke the page
  EXPECT_EQ(more->weight, 400);
  EXPECT_EQ(more->x, Centred("(Main Heading continued)", kH12, 400));
  EXPECT_EQ(p.pageEnds, 2);
  // The row after the break starts below the continuation line.
  for (size_t i = 0; i + 1 < p.texts.size(); ++i) {
    if (&p.texts[i] != more) continue;
    EXPECT_EQ(p.texts[i + 1].page, 1);
    // The continuation line stands at 20 + 11 = 31 and takes 46 with another 11 below, so the next
    // row starts at 88.
    EXPECT_EQ(p.texts[i + 1].y, 20 + kH12 / 4 + kH12 + kH12 / 4);
  }
  for (auto& t : p.texts) EXPECT_LT(t.y, kBottomA4) << t.text;
}

TEST_F(PrinterLayoutTest, WithoutMainHeadingsAPageContinuesWithBlank) {
  ReportPrinter r;
  r.SetTitle("Plain", 0);
  r.AddHeading2("Only a secondary heading");
  // Dash rows advance in the font between lines: the 16 bold font before
  // any table.
  for (int y = 20; y < kBottomA4 + kH20; y += kH20) r.AddDashRow();
  r.EndReport();
  r.Print();
  const Record& p = Printed();
  const TextCall* more = Find(p, "( continued)");
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(more->page, 1);
  EXPECT_EQ(more->height, kH16);
  EXPECT_EQ(more->weight, 700);
  // The space above follows the advance of 78, not the letter height of 62: 20 + 19 = 39.
  EXPECT_EQ(more->y, 20 + kH20 / 4);
}

TEST_F(PrinterLayoutTest, ARuleIsGrownToThePageWidth) {
  ReportPrinter r;
  r.SetTitle("Rule", 0);
  r.BeginTable();
  Row(r, {"cell"});
  r.EndTable();
  r.AddRule();
  r.EndReport();
  r.Print();
  const Record& p = Printed();
  ASSERT_EQ(p.texts.size(), 2u);
  const TextCall& rule = p.texts[1];
  ASSERT_FALSE(rule.text.empty());
  EXPECT_EQ(rule.text, std::string(rule.text.size(), '_'));
  // In the 12 regular font, selected since the table.
  EXPECT_EQ(rule.height, kH12);
  const int w = Width(rule.text, kH12, 400);
  // The rule grows by single underscores until it reaches the page width, so one fewer must fall
  // short. It may therefore stick out a little, and its centred position is then zero or just
  // below.
  EXPECT_GE(w, kWidthA4);
  EXPECT_LT(Width(rule.text.substr(1), kH12, 400), kWidthA4);
  EXPECT_EQ(rule.x, (kWidthA4 - w) / 2);
  // The start at 20, the table's row of 46, a gap of 78 and a quarter of 19 above the rule make
  // 163.
  EXPECT_EQ(rule.y, 20 + kH12 + kH20 + kH20 / 4);
}

TEST_F(PrinterLayoutTest, DirectTextLinesBreakTheirPageAtTheBottom) {
  // Leaves a heading in the shared report state as an earlier report would. Direct mode must not
  // use it, so the page break further down is expected to show no name.
  std::snprintf(Report.continuation, sizeof Report.continuation, "%s", "An earlier printing");
  {
    ReportPrinter r(1);
    ASSERT_EQ(r.ready, 1);
    r.DrawTextLine("Week 1\tBYE");
    r.DrawTextLine("ab\tc\t\td");
    // A hundred lines of 46 fill more than one page but less than two.
    for (int i = 0; i < 100; ++i) r.DrawTextLine(("line " + std::to_string(i)).c_str());
    r.NewPage();
    r.DrawTextLine("after the new page");
  }
  const Record& p = Printed();
  ASSERT_GE(p.texts.size(), 4u);
  // Tabs go to the next multiple of eight columns: "Week 1" is six long and gets two blanks. In
  // the second line c lands on column 8 and d, after two tabs, on column 24.
  EXPECT_EQ(p.texts[0].text, "Week 1  BYE");
  EXPECT_EQ(p.texts[0].x, 0);
  EXPECT_EQ(p.texts[0].y, 20);
  EXPECT_EQ(p.texts[0].height, kH12);
  EXPECT_EQ(p.texts[1].text, "ab      c               d");
  EXPECT_EQ(p.texts[1].y, 20 + kH12);
  const TextCall* more = Find(p, "( continued)");
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(more->page, 1);
  int last = 0;
  for (auto& t : p.texts)
    if (t.page == 0) last = std::max(last, t.y);
  EXPECT_LT(last + kH12, kBottomA4 + kH12);
  // The last line of page 0 starts above the bottom, and one more would have started at or below
  // it, so the page is neither overrun nor broken early.
  EXPECT_GE(last + kH12, kBottomA4);
  EXPECT_EQ(p.texts.back().text, "after the new page");
  EXPECT_EQ(p.texts.back().page, 2);
  // A page begun by NewPage has no continuation line, so its text starts at the very top.
  EXPECT_EQ(p.texts.back().y, 20);
  // One page ends at the bottom, one by NewPage and the last when the printer goes out of scope,
  // which is also what finishes the document.
  EXPECT_EQ(p.pageEnds, 3);
  EXPECT_TRUE(p.finished);
}

TEST_F(PrinterLayoutTest, ACancelledDialogLeavesDirectModeWithoutEffect) {
  // Answers the next print dialog with Cancel. The printer then stays unready, and its calls must
  // do nothing.
  platform::headless::addScriptLine("answer Print = Cancel");
  {
    ReportPrinter r(1);
    EXPECT_EQ(r.ready, 0);
    r.NewPage();
    r.DrawTextLine("nothing");
  }
  EXPECT_TRUE(platform::printing::Records().empty());
  EXPECT_TRUE(Files("printout").empty());
}

TEST_F(PrinterLayoutTest, TheTableMeasuresEveryColumnARowCanHold) {
  ReportPrinter r;
  r.SetTitle("Wide", 0);
  r.BeginTable();
  for (int row = 0; row < 2; ++row) {
    r.BeginRow();
    for (int c = 0; c < 40; ++c) r.AddCell(std::string("c").append(std::to_string(c)).c_str());
    r.EndRow();
  }
  r.EndTable();
  r.EndReport();
  r.Print();
  const Record& p = Printed();
  ASSERT_EQ(p.texts.size(), 80u);
  // Every column after the 24th has its own width: the cells move on.
  for (int c = 1; c < 40; ++c) EXPECT_GT(p.texts[(size_t)c].x, p.texts[(size_t)c - 1].x) << c;
}

}  // namespace

namespace {

class PrinterFileTest : public PrinterLayoutTest {
 protected:
  std::vector<std::string> Pdfs() {
    std::vector<std::string> out;
    for (auto& f : Files("printout"))
      if (f.size() > 4 && f.substr(f.size() - 4) == ".pdf" && f[0] != '.') out.push_back(f);
    return out;
  }
  static void LongReport(ReportPrinter& r) {
    r.SetTitle("Long", 0);
    r.AddHeading1("Long");
    r.BeginTable();
    // At 46 a row, 400 rows take 18400 against a page bottom of 3089, so the report runs over
    // several pages.
    for (int i = 0; i < 400; ++i) {
      r.BeginRow();
      r.AddCell("A row of the long report");
      r.AddNumberCell(i);
      r.EndRow();
    }
    r.EndTable();
    r.EndReport();
  }
};

TEST_F(PrinterFileTest, APdfTakesTheNextFreeNumberOnlyWhenWhole) {
  // A file of that name is already there. It must keep its contents, and the new printout has to
  // take the number 2.
  leaguetest::writeFile(dir_ + "/printout/Hall of Fame.pdf", "mine");
  {
    ReportPrinter r(1, "Hall of Fame");
    ASSERT_EQ(r.ready, 1);
    r.DrawTextLine("being printed");
    // While it is drawn, no printout looks finished.
    EXPECT_EQ(Pdfs(), std::vector<std::string>{"Hall of Fame.pdf"});
  }
  // The printout gets its final name only when the printer's destructor has run, hence the inner
  // block.
  EXPECT_EQ(Pdfs(), (std::vector<std::string>{"Hall of Fame (2).pdf", "Hall of Fame.pdf"}));
  EXPECT_EQ(Read("printout/Hall of Fame.pdf"), "mine");
  EXPECT_EQ(Files("printout").size(), 2u);  // no temporary file is left
  EXPECT_EQ(Read("printout/Hall of Fame (2).pdf").substr(0, 5), "%PDF-");
  ASSERT_EQ(platform::printing::Records().size(), 1u);
  EXPECT_EQ(platform::printing::Records()[0].file, dir_ + "/printout/Hall of Fame (2).pdf");
  // A page drawn directly without a name is not named after the report
  // printed before it.
  ReportPrinter before;
  // The title lands in the shared report state, where an unnamed direct page could pick it up by
  // mistake. It is expected to take the document's name instead.
  before.SetTitle("Earlier Report", 0);
  { ReportPrinter r(1); }
  ASSERT_EQ(platform::printing::Records().size(), 2u);
  EXPECT_EQ(platform::printing::Records()[1].file, dir_ + "/printout/Ridgeback '98.pdf");
}

TEST_F(PrinterFileTest, NoPrintoutFolderIsReportedAndCancelsTheDialog) {
  ::rmdir("printout");
  // With the folder gone the file cannot be opened, so the printer ends up unready, no document is
  // recorded, and the message gives the full path that was tried.
  ReportPrinter r;
  LongReport(r);
  r.Print();
  EXPECT_EQ(r.ready, 0);
  EXPECT_TRUE(platform::printing::Records().empty());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], "Print: The printout could not be written to\n\n" + dir_ +
                            "/printout/Long.pdf\n\nIf the folder \"printout\" does not exist in the "
                            "working folder, you will need to create it.");
}

// A disk that fills while the PDF is written: the file is reported and
// nothing that looks like a printout stays.
TEST_F(PrinterFileTest, AFullDiskLeavesNoPrintout) {
  int result[2];
  ASSERT_EQ(::pipe(result), 0);
  // The size limit would hold for the rest of the test program, so the printing runs in a child
  // process that sends its message box back through the pipe. The child leaves by _exit and so
  // never runs the parent's teardown.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // Files may not grow beyond 4096 bytes. With the signal ignored, a write past that fails with
    // an error and does not kill the process, much like a full disk.
    rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The child inherits the boxes already recorded, so only one added after this point is sent
    // back.
    size_t before = platform::headless::messageBoxes().size();
    {
      ReportPrinter r;
      LongReport(r);
      r.Print();
    }
    std::string box;
    auto& boxes = platform::headless::messageBoxes();
    if (boxes.size() > before) box = boxes.back();
    (void)!::write(result[1], box.data(), box.size());
    ::_exit(0);
  }
  ::close(result[1]);
  std::string box;
  char buf[512];
  // Reads until the end of the pipe. This comes only because the parent has closed its own writing
  // end; otherwise the loop would wait for ever.
  for (ssize_t n; (n = ::read(result[0], buf, sizeof buf)) > 0;) box.append(buf, (size_t)n);
  ::close(result[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(box, "Print: The printout could not be written to\n\n" + dir_ +
                     "/printout/Long.pdf\n\nIf the folder \"printout\" does not exist in the working "
                     "folder, you will need to create it.");
  // The folder is shared by both processes, so the parent sees what the child left behind: neither
  // a part of the PDF nor a temporary file.
  EXPECT_TRUE(Files("printout").empty());
}

}  // namespace
