// The printed PDFs and the web pages as outside readers see them: the
// PDF tools of poppler and a headless browser. A test skips when its reader
// is missing, and fails then under RIDGEBACK_REQUIRE_READERS=1 (CI).
// What they read is left in the build's "report_artefacts" folder.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gif.h"
#include "tests/outside_reader.h"
#include "league/league.h"
#include "page_style.h"
#include "paths.h"
#include "report_files.h"
#include "report_fixture.h"
#include "report_pages.h"

namespace {

namespace fs = std::filesystem;

using ridgeback::test::ReadPng;
using ridgeback::test::Rgb;
using ridgeback::test::RunTool;

const std::string kArtefacts = RIDGEBACK_ARTEFACT_DIR;

class ReportReadersTest : public reporttest::RunFolder {
 protected:
  void SetUp() override {
    RunFolder::SetUp();
    std::error_code ec;
    fs::create_directories(kArtefacts, ec);
    fs::copy_file(std::string(RIDGEBACK_RUN_DIR) + "/webpages/gif/tgsport1.gif", dir_ + "/webpages/gif/tgsport1.gif",
                  fs::copy_options::overwrite_existing, ec);
    ASSERT_FALSE(ec) << "the build lays out webpages/gif/tgsport1.gif";
    platform::printing::ChoosePaper(platform::printing::PaperChoice::A4);
    League::CreatePools();
  }
  void TearDown() override {
    League::DestroyPools();
    RunFolder::TearDown();
  }
  std::string OnlyPdf() {
    std::vector<std::string> pdfs;
    for (auto& f : Files("printout"))
      if (f.size() > 4 && f.substr(f.size() - 4) == ".pdf") pdfs.push_back(f);
    EXPECT_EQ(pdfs.size(), 1u);
    return pdfs.empty() ? "" : dir_ + "/printout/" + pdfs[0];
  }
  void Keep(const std::string& from, const std::string& name) {
    std::error_code ec;
    fs::copy_file(from, kArtefacts + "/" + name, fs::copy_options::overwrite_existing, ec);
    EXPECT_FALSE(ec) << from;
  }
  // The pages as PNG at 50 dots per inch, kept as name-N.png; each page's
  // ink lies inside the quarter-inch margins.
  void CheckPages(const std::string& pdf, const std::string& name, int pages) {
    NEED_TOOL(pdftoppm, "pdftoppm");
    RunTool({pdftoppm, "-r", "50", "-png", pdf, dir_ + "/page"});
    int seen = 0;
    for (auto& f : Files(".")) {
      if (f.rfind("page-", 0) != 0) continue;
      ++seen;
      Rgb png;
      ASSERT_TRUE(ReadPng(dir_ + "/" + f, &png)) << f;
      int left = png.width, right = -1, top = png.height, bottom = -1;
      for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x) {
          uint32_t c = png.At(x, y);
          if (((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255) > 3 * 200) continue;
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      ASSERT_GE(right, 0) << f << " shows nothing";
      const int margin = 50 / 4 - 1;
      EXPECT_GE(left, margin) << f;
      EXPECT_GE(top, margin) << f;
      EXPECT_LE(right, png.width - 1 - margin) << f;
      EXPECT_LE(bottom, png.height - 1 - margin) << f;
      Keep(dir_ + "/" + f, name + f.substr(4));
    }
    EXPECT_EQ(seen, pages);
  }
  // A screenshot of a page by the headless browser, kept as name.
  bool Screenshot(const std::string& page, const std::string& name, Rgb* out) {
    const std::string chromium = ridgeback::test::FindTool("chromium");
    if (chromium.empty()) return false;
    ridgeback::test::BrowserScreenshot(chromium, page, dir_ + "/" + name, dir_ + "/browser-" + name);
    Keep(dir_ + "/" + name, name);
    return ReadPng(dir_ + "/" + name, out);
  }
  static int Count(const Rgb& png, uint32_t colour) {
    int n = 0;
    for (int y = 0; y < png.height; ++y)
      for (int x = 0; x < png.width; ++x) n += png.At(x, y) == colour;
    return n;
  }
  // The body's margin strip at the top is the page's picture, tiled from
  // the corner.
  static void ExpectTiled(const Rgb& png) {
    pagegif::Picture tile;
    ASSERT_TRUE(pagegif::DecodeGif(leaguetest::readFile(std::string(RIDGEBACK_RUN_DIR) + "/webpages/gif/tgsport1.gif"),
                                   &tile));
    int bad = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < png.width; ++x) {
        uint32_t want = tile.colours[tile.pixels[(size_t)(y % tile.height) * tile.width + x % tile.width]];
        bad += png.At(x, y) != want;
      }
    EXPECT_EQ(bad, 0);
  }
};

TEST_F(ReportReadersTest, TheShippedLeaguesScheduleAsAPdf) {
  NEED_TOOL(pdfinfo, "pdfinfo");
  NEED_TOOL(pdftotext, "pdftotext");
  League league(RIDGEBACK_RUN_DIR, "ROSTA97", 1);
  ASSERT_NE(league.GetSchedule(), nullptr);
  ASSERT_EQ(league.GetTeams(nullptr), 30);
  Printing("On", "On", "On");
  PrintScheduleReport(&league, 0);
  const std::string pdf = OnlyPdf();
  ASSERT_FALSE(pdf.empty());
  // The shipped league's name ends in "League": the title does not say it twice.
  ASSERT_STREQ(league.GetLeagueName(), "Ridgeline League");
  const std::string year = std::to_string(league.GetYearCreated() + league.GetSeasonsPlayed());
  const std::string title = "Ridgeline League Schedule, " + year;
  // Named by the league printed, which is not the current one.
  ASSERT_EQ(CurrentLeague, nullptr);
  EXPECT_EQ(pdf, dir_ + "/printout/Ridgeline League - Schedule " + year + ".pdf");
  Keep(pdf, "league_schedule.pdf");
  Keep(dir_ + "/printout/" + title + ".txt", "league_schedule.txt");
  Keep(dir_ + "/webpages/" + title + ".htm", "league_schedule.htm");

  std::string info = RunTool({pdfinfo, pdf});
  size_t at = info.find("Pages:");
  ASSERT_NE(at, std::string::npos) << info;
  const int pages = std::atoi(info.c_str() + at + 6);
  EXPECT_GE(pages, 3);
  EXPECT_NE(info.find("Ridgeback '98"), std::string::npos) << info;
  EXPECT_NE(info.find("A4"), std::string::npos) << info;

  std::string text = RunTool({pdftotext, "-layout", pdf, "-"});
  for (int w = 1; w <= league.GetSchedule()->GetInfo(3, 0); ++w)
    EXPECT_NE(text.find("Week " + std::to_string(w) + "\n"), std::string::npos) << w;
  GenList<Team> teams(0, 0);
  league.GetTeams(&teams);
  zDLCursor c;
  c.init(&teams, 0);
  for (int16_t k = c.start(); k == kListOk; k = c.fwd())
    EXPECT_NE(text.find(static_cast<Team*>(c.get())->GetCity()), std::string::npos);
  // Every page after the first begins with the first main heading.
  std::vector<std::string> byPage;
  for (size_t from = 0, ff; (ff = text.find('\f', from)) != std::string::npos; from = ff + 1)
    byPage.push_back(text.substr(from, ff - from));
  ASSERT_EQ((int)byPage.size(), pages);
  for (int p = 1; p < pages; ++p) {
    std::string first = byPage[(size_t)p].substr(byPage[(size_t)p].find_first_not_of(" \n"));
    first = first.substr(0, first.find('\n'));
    EXPECT_EQ(first, "(" + title + " continued)") << "page " << p + 1;
  }
  CheckPages(pdf, "league_schedule", pages);
}

TEST_F(ReportReadersTest, TheStandingsAndTheTestPageInABrowser) {
  NEED_TOOL(chromium, "chromium");
  NEED_TOOL(pdfinfo, "pdfinfo");
  League league(RIDGEBACK_RUN_DIR, "ROSTA97", 1);
  Printing("On", "On", "On");
  ResetAllStyles();
  SaveHtmlConfig();
  ReportPages(&league, 0);
  const std::string name = "Ridgeline League Standings";
  const std::string pdf = OnlyPdf();
  ASSERT_FALSE(pdf.empty());
  Keep(pdf, "standings.pdf");
  Keep(dir_ + "/printout/" + name + ".txt", "standings.txt");
  Keep(dir_ + "/webpages/" + name + ".htm", "standings.htm");
  std::string info = RunTool({pdfinfo, pdf});
  const int pages = std::atoi(info.c_str() + info.find("Pages:") + 6);
  EXPECT_GE(pages, 1);
  CheckPages(pdf, "standings", pages);

  Rgb shot;
  ASSERT_TRUE(Screenshot(dir_ + "/webpages/" + name + ".htm", "standings.png", &shot));
  EXPECT_GT(Count(shot, 0x007BA3), 1000);  // the main heading's table
  EXPECT_GT(Count(shot, 0x00538F), 1000);  // the standings table
  ExpectTiled(shot);

  WriteWebPage(1);
  Keep(dir_ + "/test.htm", "test.htm");
  ASSERT_TRUE(Screenshot(dir_ + "/test.htm", "test_page.png", &shot));
  EXPECT_GT(Count(shot, 0x007BA3), 1000);
  EXPECT_GT(Count(shot, 0x00538F), 1000);
  ExpectTiled(shot);

  // Without a picture the page shows its colour.
  SetPictureName(kNoPicture);
  SaveHtmlConfig();
  ReportPages(&league, 0);
  Keep(dir_ + "/webpages/" + name + ".htm", "standings_no_picture.htm");
  ASSERT_TRUE(Screenshot(dir_ + "/webpages/" + name + ".htm", "standings_no_picture.png", &shot));
  int page = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < shot.width; ++x) page += shot.At(x, y) == 0x7F174B;
  EXPECT_EQ(page, 8 * shot.width);
  EXPECT_GT(Count(shot, 0x00538F), 1000);
}

// A league whose names would be markup, a style file damaged with a
// script, a picture whose name holds a quote: every page shows the texts
// as typed, no script runs, and the folder published elsewhere keeps its
// backgrounds.
TEST_F(ReportReadersTest, HostileNamesAndADamagedStyleFileInABrowser) {
  NEED_TOOL(chromium, "chromium");
  League league(RIDGEBACK_RUN_DIR, "ROSTA97", 1);
  const std::string name = "Caf\xE9 & \"Co\" <b>x";
  league.SetLeagueName(name.c_str());
  const char* const cities[] = {"<script src=j>", "O'Hare \"Q\"", "M\xFCnchen & <i>", "</table>"};
  for (int t = 0; t < 4; ++t) league.GetTeam(t + 1)->SetCity(cities[t]);
  // A script beside the pages: anything that lets a tag through runs it.
  ASSERT_TRUE(WriteWholeFile(dir_ + "/webpages/j", "document.documentElement.setAttribute('data-ran', 'RAN' + 'SCRIPT');"));
  // "html.cfg" with a script in the main heading's border.
  ResetAllStyles();
  std::string cfg = PackHtmlConfig(PageStyles);
  const std::string bad = "<script src=j>";
  cfg.replace(kHtmlConfigHeaderBytes + 2 * kPageStyleBytes, bad.size() + 1, bad + '\0');
  ASSERT_TRUE(WriteWholeFile(dir_ + "/html.cfg", cfg));
  Printing("On", "Off", "Off");
  ReportPages(&league, 0);
  PrintScheduleReport(&league, 0);
  std::vector<std::string> pages;
  for (auto& f : Files("webpages"))
    if (f.size() > 4 && f.substr(f.size() - 4) == ".htm") pages.push_back(f);
  ASSERT_EQ(pages.size(), 2u);
  int refusals = 0;
  for (auto& b : Boxes()) refusals += b.find("\"html.cfg\" is damaged (record 2, its border)") != std::string::npos;
  EXPECT_EQ(refusals, 2) << "refused at each page";

  // The published copy: the pages and what they name, elsewhere.
  fs::copy(dir_ + "/webpages", dir_ + "/published", fs::copy_options::recursive);
  for (size_t i = 0; i < pages.size(); ++i) {
    const std::string page = dir_ + "/webpages/" + pages[i];
    std::vector<std::string> argv = {chromium, "--headless", "--disable-gpu", "--no-first-run",
                                     "--disable-background-networking", "--user-data-dir=" + dir_ + "/dom" +
                                     std::to_string(i), "--dump-dom", "file://" + page};
    if (::geteuid() == 0) argv.insert(argv.begin() + 1, "--no-sandbox");
    const std::string dom = RunTool(argv);
    ASSERT_NE(dom.find("</html>"), std::string::npos) << dom.substr(0, 500);
    EXPECT_EQ(dom.find("RANSCRIPT"), std::string::npos) << pages[i];
    EXPECT_EQ(dom.find("<script"), std::string::npos) << pages[i];
    // The texts as typed: the browser shows them in UTF-8 and escapes them again.
    for (const std::string& typed : {std::string("Caf\xC3\xA9 &amp; \"Co\" &lt;b&gt;x"), std::string("&lt;script src=j&gt;"),
                                     std::string("O'Hare \"Q\""), std::string("M\xC3\xBCnchen &amp; &lt;i&gt;"),
                                     std::string("&lt;/table&gt;")})
      EXPECT_NE(dom.find(typed), std::string::npos) << typed << " in " << pages[i] << "\n" << dom.substr(0, 3000);
    Rgb shot;
    ASSERT_TRUE(Screenshot(dir_ + "/published/" + pages[i], "hostile-" + std::to_string(i + 1) + ".png", &shot));
    EXPECT_GT(Count(shot, 0x007BA3), 1000) << "the default main heading";
    ExpectTiled(shot);
  }

  // A picture of another folder whose name holds a quote: copied beside
  // the page, named by an attribute it cannot leave.
  fs::create_directories(dir_ + "/art");
  const std::string picture = "tg\"sport onload=\"x.gif";
  fs::copy_file(std::string(RIDGEBACK_RUN_DIR) + "/webpages/gif/tgsport1.gif", dir_ + "/art/" + picture);
  ResetAllStyles();
  SetPictureFolder(("C:" + dir_ + "\\art").c_str());
  SetPictureName(picture.c_str());
  SaveHtmlConfig();
  ReportPages(&league, 0);
  const std::string standings = std::string("Caf\xE9 & \"Co\" <b>x League Standings");
  char file[260];
  ReportFileName(standings.c_str(), file, sizeof file);
  EXPECT_TRUE(Exists("webpages/" + picture));
  fs::remove_all(dir_ + "/published");
  fs::copy(dir_ + "/webpages", dir_ + "/published", fs::copy_options::recursive);
  Rgb shot;
  // The page's name on disk is the host's spelling of the program's.
  ASSERT_TRUE(Screenshot(dir_ + "/published/" + platform::HostName(std::string(file) + ".htm"), "hostile-picture.png",
                         &shot));
  ExpectTiled(shot);
}

TEST_F(ReportReadersTest, ThePaperOfTheLocale) {
  NEED_TOOL(pdfinfo, "pdfinfo");
  League league(RIDGEBACK_RUN_DIR, "ROSTA97", 1);
  Printing("Off", "Off", "On");
  platform::printing::ChoosePaper(platform::printing::PaperChoice::Letter);
  ReportPages(&league, 1);
  const std::string pdf = OnlyPdf();
  ASSERT_FALSE(pdf.empty());
  Keep(pdf, "league_information_letter.pdf");
  std::string info = RunTool({pdfinfo, pdf});
  EXPECT_NE(info.find("612 x 792 pts (letter)"), std::string::npos) << info;
}

}  // namespace
