// The box score in the real program: the shipped quick-start league's first
// week played fast from the week screen, a double click on a played game,
// its three pages on screen and printed, and the replay handed to module 3
// (a stand-in that keeps the game.in it is given) and back to the same box
// score, then to the week screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "golden/golden.h"
#include "io/blockfile.h"
#include "league/handoff_layout.h"
#include "league/testutil.h"
#include "outside_reader.h"
#include "run_vosk.h"
#include "ui/reqfile.h"
#include "ui/requester.h"

namespace {

using namespace ridgeback::test;

constexpr int kTitle = 428, kMenu = 504, kPlayMenu = 621, kLeagueMenu = 225, kWeekScreen = 604, kWeekTable = 605,
              kFastSim = 602, kQuit = 800, kBoxScore = 635, kBoxPages = 636;
constexpr int kTickFast = 10, kWeekFast = 7, kHomeStatus = 158, kHomeNames = 157;
constexpr int kScoreboard = 616, kContinue = 2, kWeekTitle = 68, kWeekList = 235, kWeekClose = 63;
constexpr int kWeekLimitMs = 900000;
constexpr int kInfo = 607, kInfoLayout = 611, kInfoPrint = 12, kInfoToLeagueMenu = 42;

// Where a row of a list of the week table is on the screen.
bool RowPoint(int gadget, int row, int* x, int* y) {
  CReqFile file;
  if (!file.openShipped("req_new.req")) return false;
  CRequester* r = file.Load(kWeekTable, nullptr);
  file.close();
  if (!r) return false;
  CGadget* list = r->findAnyGadget((int16_t)gadget);
  bool ok = list != nullptr;
  if (ok) {
    RECT rect;
    list->getWindowRect(&rect);
    *x = (rect.left + rect.right) / 2;
    // The rows are at least 12 pixels high.
    *y = row < 0 ? (rect.top + rect.bottom) / 2 : rect.top + 6 + 18 * row;
  }
  delete r;
  return ok;
}

std::vector<uint8_t> FirstPayload(const std::string& path, const char* tag) {
  ReadBFile file;
  std::vector<uint8_t> bytes;
  if (!file.Open(path.c_str())) return bytes;
  std::string error;
  if (handoff::ReadBlockPayload(file, tag, 1, &bytes, &error) != 1) bytes.clear();
  file.Close();
  return bytes;
}

// The road to the week screen from the title.
void ToTheWeekScreen(Script& s) {
  s.await(kTitle).key("SPACE").await(kMenu);
  s.press(kMenu, 30).await(kPlayMenu).press(kPlayMenu, 2).await(kLeagueMenu).press(kLeagueMenu, 90);
  s.await(kWeekScreen).await(kWeekTable);
}

void Quit(Script& s) { s.press(kWeekScreen, kWeekClose).await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1); }

VoskResult RunWith(RunFolder& f, const Script& s) {
  VoskOptions o = scriptedRun(f, s, 600);
  return runVosk(f, o);
}

TEST(BoxScoreRun, AWeekPlayedFastThenTheBoxScoreItsPrintAndItsReplay) {
  leaguetest::useBuildData();
  RunFolder f;
  f.copyShippedLeagues();
  f.copyModules(RIDGEBACK_RUN_DIR, {"Concourse.so", "Hurryup.so", "Tallyman.so"});
  f.copyModules(ACTION_STANDIN_DIR, {"Scrimmage.so"});
  std::filesystem::copy_file(std::string(RIDGEBACK_RUN_DIR) + "/Awards.ini", f.file("Awards.ini"));
  // Every output on: a message box is drawn before each of the prints.
  f.write("Setup.ini", "[Overall]\r\nScreen=Window\r\n[Printing]\r\nHtml=On\r\nFile=On\r\nPrinter=On\r\n");
  for (const char* d : {"printout", "webpages/gif", "TAPES/GAME"}) std::filesystem::create_directories(f.file(d));
  int x = 0, y = 0, wx = 0, wy = 0;
  ASSERT_TRUE(RowPoint(kHomeStatus, -1, &x, &y));
  ASSERT_TRUE(RowPoint(kWeekList, 0, &wx, &wy));

  // The first week played fast; the week's scoreboard waits for its
  // continue button, then the week screen shows the next week.
  Script week;
  ToTheWeekScreen(week);
  week.press(kWeekTable, kTickFast).press(kWeekTable, kWeekFast);
  week.await(kFastSim, kWeekLimitMs).await(kScoreboard, kWeekLimitMs).press(kFastSim, kContinue, 500);
  week.await(kWeekScreen, kWeekLimitMs).await(kWeekTable).shot("week-two.png", 800);
  Quit(week);
  VoskResult r = RunWith(f, week);
  ASSERT_EQ(r.status, 0) << r.errors;

  // A tape of the league, as the action game leaves after a game: the
  // replay button shows. (Starting a week's first game clears the tapes,
  // so it is laid down once the week is played.)
  f.write("TAPES/GAME/ROSTA97.1", "tape");
  Script s;
  s.line("answer Print = PDF file");
  ToTheWeekScreen(s);
  // The week played is picked from the week list, then a played game's row
  // is double-clicked.
  s.press(kWeekTable, kWeekTitle, 800);
  s.line("+300 click " + std::to_string(wx) + " " + std::to_string(wy));
  s.line("+200 move " + std::to_string(x) + " " + std::to_string(y)).shot("week-played.png", 800);
  s.line("+300 dblclick " + std::to_string(x) + " " + std::to_string(y));
  s.await(kBoxScore).await(kBoxPages).shot("boxscore-team.png", 1500).press(kBoxPages, 80, 300);
  s.press(kBoxPages, 76, 1500).shot("boxscore-offence.png", 800).press(kBoxPages, 80, 300);
  s.press(kBoxPages, 77, 1500).shot("boxscore-defence.png", 800).press(kBoxPages, 80, 300);
  // The loading screen stays up only while the modules change: module 3
  // keeps the picture it was handed (seen-1.png).
  s.press(kBoxScore, 105, 1500).await(kBoxScore, 60000).await(kBoxPages).shot("boxscore-again.png", 1500);
  s.press(kBoxScore, 4, 300).await(kWeekScreen).await(kWeekTable).shot("week-after.png", 800);
  // In the same session League Information is printed twice, the message
  // box of the second print drawn between them.
  s.press(kWeekScreen, kWeekClose).await(kMenu).press(kMenu, 30).await(kPlayMenu).press(kPlayMenu, 2);
  s.await(kLeagueMenu).press(kLeagueMenu, 89).await(kInfo).await(kInfoLayout);
  s.press(kInfo, kInfoPrint, 1500).awaitBox("Printing: Printing to");
  s.press(kInfo, kInfoPrint, 1500).awaitBox("Printing: Printing to");
  s.press(kInfo, kInfoToLeagueMenu, 1500).await(kLeagueMenu).press(kLeagueMenu, 11).await(kMenu);
  s.press(kMenu, 34).await(kQuit).press(kQuit, 1);
  r = RunWith(f, s);
  ASSERT_EQ(r.status, 0) << r.errors;

  for (const char* shot : {"week-two.png", "week-played.png", "boxscore-team.png", "boxscore-offence.png",
                           "boxscore-defence.png", "seen-1.png", "boxscore-again.png", "week-after.png"})
    EXPECT_TRUE(f.exists(shot)) << shot;
  // Kept for a reviewer beside the build.
  const std::string kept = std::string(RIDGEBACK_BOXSCORE_ARTEFACTS);
  std::filesystem::create_directories(kept);
  for (const char* shot : {"week-played.png", "boxscore-team.png", "boxscore-offence.png", "boxscore-defence.png",
                           "seen-1.png", "boxscore-again.png", "week-after.png"})
    if (f.exists(shot))
      std::filesystem::copy_file(f.file(shot), kept + "/" + shot, std::filesystem::copy_options::overwrite_existing);

  // The replay as the highlight viewer reads it: module 3 was entered once,
  // with exit code 8.
  EXPECT_EQ(f.read("standin.log"), "entry 1 exit 8\n");
  std::vector<uint8_t> gdiBytes = FirstPayload(f.file("seen-1.in"), handoff::kGdiTag);
  std::vector<uint8_t> ldiBytes = FirstPayload(f.file("seen-1.in"), handoff::kLdiTag);
  handoff::GdiBlock gdi;
  handoff::LdiBlock ldi;
  std::string error;
  ASSERT_TRUE(handoff::ReadGdi(gdiBytes.data(), gdiBytes.size(), &gdi, &error)) << error;
  ASSERT_TRUE(handoff::ReadLdi(ldiBytes.data(), ldiBytes.size(), &ldi, &error)) << error;
  EXPECT_EQ(gdi.gameSim, 2);
  EXPECT_LE(gdi.qtrLength, 2);
  EXPECT_NE(gdi.side[0].inputDevice, 0);
  EXPECT_NE(gdi.side[1].inputDevice, 0);
  EXPECT_EQ(ldi.leagueGameType, 1);
  EXPECT_EQ(ldi.week, 0);
  EXPECT_GE(ldi.gameNumber, 0);
  EXPECT_LT(ldi.gameNumber, 15);

  // Each page printed as a PDF, a text file and a web page; the standings
  // of League Information beside them.
  std::vector<std::string> pdfs, txts, htms, standings;
  for (auto& e : std::filesystem::directory_iterator(f.file("printout"))) {
    std::string n = e.path().filename().string();
    if (n.find(" Standings") != std::string::npos) {
      if (e.path().extension() == ".pdf") standings.push_back(n);
      continue;
    }
    if (n.size() > 4 && n.substr(n.size() - 4) == ".pdf") pdfs.push_back(n);
    if (n.size() > 4 && n.substr(n.size() - 4) == ".txt") txts.push_back(n);
  }
  for (auto& e : std::filesystem::directory_iterator(f.file("webpages")))
    if (e.path().extension() == ".htm" && e.path().filename().string().find(" Standings") == std::string::npos)
      htms.push_back(e.path().filename().string());
  EXPECT_EQ(pdfs.size(), 3u);
  EXPECT_EQ(txts.size(), 3u);
  EXPECT_EQ(htms.size(), 3u);
  std::sort(standings.begin(), standings.end());
  ASSERT_EQ(standings, (std::vector<std::string>{"Ridgeline League - Standings 1997 (2).pdf",
                                                 "Ridgeline League - Standings 1997.pdf"}));
  // The cities from the team page's title, "Week One, <first> vs <second>".
  std::string first, second, teamTxt;
  for (const std::string& n : txts)
    if (n.find("Offense") == std::string::npos && n.find("Defense") == std::string::npos) teamTxt = n;
  // The files are named by the league, the week and the year, as the
  // printouts: a week's name comes back every season.
  const std::string lead = "Ridgeline League - Week One, ";
  ASSERT_EQ(teamTxt.rfind(lead, 0), 0u) << teamTxt;
  size_t vs = teamTxt.find(" vs ");
  ASSERT_NE(vs, std::string::npos) << teamTxt;
  first = teamTxt.substr(lead.size(), vs - lead.size());
  const std::string year = " 1997.txt";
  ASSERT_EQ(teamTxt.compare(teamTxt.size() - year.size(), year.size(), year), 0) << teamTxt;
  second = teamTxt.substr(vs + 4, teamTxt.size() - year.size() - (vs + 4));
  for (const std::string& p : pdfs) EXPECT_EQ(p.rfind(lead, 0), 0u) << p;
  // The PDF of each page as a reader sees it: the team page with both
  // cities, its heading and the figures the text file holds.
  NEED_TOOL(pdftotext, "pdftotext");
  std::string teamText, offenceText, defenceText;
  for (const std::string& p : pdfs) {
    std::string text = RunTool({pdftotext, "-layout", f.file("printout/" + p), "-"});
    if (text.find("Game Stats") != std::string::npos) {
      teamText = text;
      std::filesystem::copy_file(f.file("printout/" + p), kept + "/boxscore-team.pdf",
                                 std::filesystem::copy_options::overwrite_existing);
    } else if (text.find("Offense") != std::string::npos) {
      offenceText = text;
    } else if (text.find("Defense") != std::string::npos) {
      defenceText = text;
    }
  }
  ASSERT_FALSE(teamText.empty());
  for (const std::string& t : {first, second, std::string("1st DOWNS"), std::string("TIME POSS"),
                               std::string("TOTAL YARDS"), std::string("Week 1")})
    EXPECT_NE(teamText.find(t), std::string::npos) << t << "\n" << teamText;
  // Every figure of the printed text file is in the PDF too.
  std::string plain = f.read("printout/" + teamTxt);
  int figures = 0;
  for (size_t at = 0; (at = plain.find("TIME POSS", at)) != std::string::npos; ++at) ++figures;
  EXPECT_EQ(figures, 1) << plain;
  for (const char* label : {"TIME POSS", "2PT CONV", "PENALTY/YARDS"}) {
    size_t line = plain.find(label);
    ASSERT_NE(line, std::string::npos) << label;
    std::string rest = plain.substr(line + std::strlen(label), plain.find('\n', line) - line - std::strlen(label));
    std::istringstream cells(rest);
    for (std::string cell; cells >> cell;) EXPECT_NE(teamText.find(cell), std::string::npos) << label << " " << cell;
  }
  EXPECT_NE(offenceText.find("Rushing"), std::string::npos) << offenceText;
  EXPECT_NE(offenceText.find("Field Goals"), std::string::npos) << offenceText;
  EXPECT_NE(defenceText.find("Tackles"), std::string::npos) << defenceText;
  EXPECT_NE(defenceText.find("Interceptions"), std::string::npos) << defenceText;

  // The standings printed after the box score's pages and a message box
  // read as the first printing of them, to the pixel.
  NEED_TOOL(pdftoppm, "pdftoppm");
  std::vector<std::string> standingsText;
  std::vector<Rgb> standingsPage(2);
  for (size_t i = 0; i < 2; ++i) {
    const std::string pdf = f.file("printout/" + standings[i]);
    standingsText.push_back(RunTool({pdftotext, "-layout", pdf, "-"}));
    RunTool({pdftoppm, "-r", "50", "-png", "-singlefile", "-f", "1", "-l", "1", pdf, kept + "/standings-" + std::to_string(i + 1)});
    ASSERT_TRUE(ReadPng(kept + "/standings-" + std::to_string(i + 1) + ".png", &standingsPage[i]));
  }
  EXPECT_NE(standingsText[0].find("Ridgeline League Standings"), std::string::npos) << standingsText[0];
  for (const std::string& city : {first, second}) EXPECT_NE(standingsText[0].find(city), std::string::npos) << city;
  EXPECT_EQ(standingsText[0], standingsText[1]);
  EXPECT_TRUE(standingsPage[0].pixels == standingsPage[1].pixels) << "the standings differ between their printings";
}

}  // namespace
