// A whole season of the shipped quick-start league run by the real program:
// from the week screen "the rest of the season fast" sends every week to
// the fast simulation, the statistics update takes its results in, and the
// front end comes back to the week screen with the week-end moves, through
// the play-offs to the champion.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "io/files.h"
#include "league/draft_order.h"
#include "league/league.h"
#include "league/schedule.h"
#include "league/statfile.h"
#include "league/statistic.h"
#include "league/team.h"
#include "frame_pixels_testutil.h"
#include "golden/golden.h"
#include "league/testutil.h"
#include "tests/outside_reader.h"
#include "tests/run_vosk.h"
#include "tests/temp_dir.h"

namespace {

using ridgeback::test::RunFolder;
using ridgeback::test::runVosk;
using ridgeback::test::Script;
using ridgeback::test::VoskOptions;
using ridgeback::test::scriptedRun;

constexpr int kTitle = 428, kMenu = 504, kPlayMenu = 621, kLeagueMenu = 225, kWeekScreen = 604, kWeekTable = 605,
              kFastSim = 602, kWeekPrintButton = 4,
              kQuit = 800;
// A season's week takes minutes of virtual time at most.
constexpr int kWeekLimitMs = 900000;

// What the checker needs of the league after the run.
struct SeasonCheck {
  int weeks = 0, open = 0, stage = 0, champions = 0;
  std::string mismatch;
  int teamsWithoutSeasonStatistics = 0;
  int awardRecords79 = 0, awardRecords47 = 0;
};

using leaguetest::InFolder;

SeasonCheck checkLeague(const std::string& folder) {
  InFolder in(folder);
  SeasonCheck c;
  League l;
  EXPECT_EQ(l.ReadLeagueChecked(folder.c_str(), "ROSTA97", 1), 0) << l.ReadError();
  Schedule* s = l.GetSchedule();
  if (!s) return c;
  c.weeks = s->GetInfo(0, 0);
  c.stage = l.GetStage();
  std::map<int, int> games, pointsFor, pointsAgainst;
  for (int w = 0; w < c.weeks; ++w)
    for (int g = 0; g < s->GetInfo(1, w); ++g) {
      if (!s->SelectGame(w, g)) continue;
      if (s->GetGameFlag(1)) {
        ++c.open;
        continue;
      }
      // The records and points count the regular season.
      if (w >= s->GetInfo(3, 0)) continue;
      for (int side = 0; side < 2; ++side) {
        const int id = s->GetGameSide(0, side);
        ++games[id];
        pointsFor[id] += s->GetGameSide(1, side);
        pointsAgainst[id] += s->GetGameSide(1, 1 - side);
      }
    }
  l.ComputeRecords(1);
  GenList<Team> teams(0, 0);
  l.GetTeams(&teams);
  Statfile* db = l.OpenStatfile(0);
  if (teams.start() == kListOk) do {
      Team* t = teams.get();
      const int id = t->GetId();
      if (t->GetWins() + t->GetLosses() + t->GetTies() != games[id])
        c.mismatch += std::string(t->GetCity()) + " record against its games; ";
      if (s->CountForTeam(kCountPointsFor, (uint8_t)id) != pointsFor[id] ||
          s->CountForTeam(kCountPointsAgainst, (uint8_t)id) != pointsAgainst[id])
        c.mismatch += std::string(t->GetCity()) + " points; ";
      bool season = false;
      uint8_t rec[kStatRecordSize];
      for (int type = 96; type < 216 && !season; ++type)
        if (StatTypeForSpan((int16_t)type, kStatSpanSeason) == type) season = db->GetRecord((int16_t)type, (int16_t)id, rec) != 0;
      if (!season) ++c.teamsWithoutSeasonStatistics;
    } while (teams.fwd() == kListOk);
  db->ForEachRecord(79, [&](const uint8_t*) { ++c.awardRecords79; });
  db->ForEachRecord(47, [&](const uint8_t*) { ++c.awardRecords47; });
  l.CloseStatfile();
  ChampionList* champions = ChampionHistory::Load(folder.c_str(), "ROSTA97", l.GetYearCreated());
  c.champions = champions->Size();
  delete champions;
  return c;
}

// The week screen's Print opens the platform's print dialog over the
// screen; "PDF file" chosen in its list and OK write the schedule as a PDF.
TEST(SeasonRun, TheWeekScreensPrintThroughThePrintDialog) {
  leaguetest::useBuildData();
  setUseIOBuffFlag(1);
  RunFolder f;
  f.copyShippedLeagues();
  f.copyModules(RIDGEBACK_RUN_DIR, {"Concourse.so"});
  ASSERT_TRUE(f.setUpPrinting()) << "the build lays out webpages/gif";
  Script s;
  s.await(kTitle).key("SPACE").await(kMenu);
  s.press(kMenu, 30).await(kPlayMenu).press(kPlayMenu, 2).await(kLeagueMenu).press(kLeagueMenu, 90);
  s.await(kWeekScreen).await(kWeekTable).press(kWeekTable, 4, 1500);
  s.line("+0 await PLATFORM_PRINT 20000").line("+800 shot print-dialog.png");
  s.line("+300 pick PLATFORM_PRINT 1139 \"PDF file\"").line("+300 shot print-pdf-file.png");
  s.line("+300 press PLATFORM_PRINT 1");
  s.await(kWeekScreen).shot("printed.png", 3000);
  s.press(kWeekScreen, 63).await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);
  VoskOptions o = scriptedRun(f, s);
  auto r = runVosk(f, o);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.errors.find("dialog: PLATFORM_PRINT Print"), std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find("dialog end: PLATFORM_PRINT 1"), std::string::npos) << r.errors;
  EXPECT_TRUE(golden::CapturedFrameMatches("week_print_dialog", f.file("print-dialog.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("week_print_dialog_pdf_file", f.file("print-pdf-file.png")));
  std::vector<std::string> pdfs;
  for (auto& e : std::filesystem::directory_iterator(f.file("printout")))
    if (e.path().extension() == ".pdf") pdfs.push_back(e.path().string());
  ASSERT_EQ(pdfs.size(), 1u) << "one PDF written";
  const std::string pdftotext = ridgeback::test::FindTool("pdftotext");
  if (!pdftotext.empty()) {
    const std::string text = ridgeback::test::RunTool({pdftotext, "-layout", pdfs[0], "-"});
    EXPECT_NE(text.find("Ridgeline League Schedule, 1997"), std::string::npos) << text;
    EXPECT_NE(text.find("Week 17"), std::string::npos) << text;
  } else {
    EXPECT_FALSE(ridgeback::test::ReadersRequired()) << "pdftotext is missing";
  }
}

TEST(SeasonRun, TheQuickStartLeaguesWholeSeasonFast) {
  leaguetest::useBuildData();
  setUseIOBuffFlag(1);
  League::CreatePools();
  RunFolder f;
  f.copyShippedLeagues();
  f.copyModules(RIDGEBACK_RUN_DIR, {"Concourse.so", "Hurryup.so", "Tallyman.so"});
  // The award values the statistics update reads from the working folder.
  std::filesystem::copy_file(std::string(RIDGEBACK_RUN_DIR) + "/Awards.ini", f.file("Awards.ini"));
  ASSERT_TRUE(f.setUpPrinting()) << "the build lays out webpages/gif";
  int weeks = 0, championsBefore = 0;
  {
    InFolder in(f.path());
    League l;
    ASSERT_EQ(l.ReadLeagueChecked(f.path().c_str(), "ROSTA97", 1), 0) << l.ReadError();
    ASSERT_EQ(l.GetStage(), 9) << "it ships at the start of its regular season";
    weeks = l.GetSchedule()->GetInfo(0, 0);
    ChampionList* before = ChampionHistory::Load(f.path().c_str(), "ROSTA97", l.GetYearCreated());
    championsBefore = before->Size();
    delete before;
  }
  ASSERT_GT(weeks, 0);
  Script s;
  s.await(kTitle).key("SPACE").await(kMenu);
  s.press(kMenu, 30).await(kPlayMenu).press(kPlayMenu, 2).await(kLeagueMenu).press(kLeagueMenu, 90);
  // The league's schedule printed first: a PDF, a text file and a web page.
  s.await(kWeekScreen).shot("first-week.png", 300).press(kWeekTable, 4, 300);
  s.await(kWeekScreen).press(kWeekScreen, 92, 500);
  // Each week leaves for the fast simulation and comes back to the week
  // screen by itself.
  for (int w = 0; w < weeks; ++w) s.await(kFastSim, kWeekLimitMs).await(kWeekScreen, kWeekLimitMs);
  s.shot("champion.png", 1500).press(kWeekScreen, 63).await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);
  VoskOptions o = scriptedRun(f, s, 1500);
  o.args = {"-ch"};
  auto r = runVosk(f, o);
  ASSERT_EQ(r.status, 0) << r.errors;

  CloseAllStreams();
  SeasonCheck c = checkLeague(f.path());
  EXPECT_EQ(c.open, 0) << "every game played";
  EXPECT_EQ(c.stage, 13);
  EXPECT_EQ(c.champions, championsBefore + 1) << "the final's winner appended";
  EXPECT_EQ(c.mismatch, "");
  EXPECT_EQ(c.teamsWithoutSeasonStatistics, 0);
  EXPECT_GT(c.awardRecords79, 0);
  EXPECT_GT(c.awardRecords47, 0);
  EXPECT_TRUE(f.exists("champion.png"));
  // The schedule printed before the season ran.
  const std::string title = "Ridgeline League Schedule, 1997";
  EXPECT_NE(r.errors.find("print dialog: "), std::string::npos) << r.errors;
  EXPECT_EQ(r.errors.find("could not be written"), std::string::npos) << r.errors;
  EXPECT_TRUE(f.exists("printout/" + title + ".txt"));
  EXPECT_NE(f.read("printout/" + title + ".txt").find("Week 17"), std::string::npos);
  EXPECT_TRUE(f.exists("webpages/" + title + ".htm"));
  std::string pdf;
  for (auto& e : std::filesystem::directory_iterator(f.file("printout")))
    if (e.path().extension() == ".pdf") pdf = e.path().string();
  ASSERT_FALSE(pdf.empty()) << "the print dialog's default answer prints to a PDF file";
  const std::string pdftotext = ridgeback::test::FindTool("pdftotext");
  if (!pdftotext.empty()) {
    const std::string text = ridgeback::test::RunTool({pdftotext, "-layout", pdf, "-"});
    EXPECT_NE(text.find(title), std::string::npos);
    EXPECT_NE(text.find("Jacksonville"), std::string::npos);
  } else {
    EXPECT_FALSE(ridgeback::test::ReadersRequired()) << "pdftotext is missing";
  }
  const std::string chromium = ridgeback::test::FindTool("chromium");
  if (!chromium.empty()) {
    ridgeback::test::BrowserScreenshot(chromium, f.file("webpages/" + title + ".htm"), f.file("schedule.png"),
                                       f.file("browser-profile"));
    ridgeback::test::Rgb png;
    ASSERT_TRUE(ridgeback::test::ReadPng(f.file("schedule.png"), &png));
    EXPECT_GT(png.width, 0);
  } else {
    EXPECT_FALSE(ridgeback::test::ReadersRequired()) << "chromium is missing";
  }
  // The last games' files are put away, their backups kept.
  EXPECT_FALSE(f.exists("game.org"));
  EXPECT_TRUE(f.exists("game.bki"));
  EXPECT_TRUE(f.exists("game.bko"));
  League::DestroyPools();
}

// "-ch 2": two whole seasons with nobody at the keys once the week screen
// has had one press. The league plays its games fast, so every week goes
// to the fast simulation; at the end of each season the office takes the
// new season, both drafts on the clock and the camp by itself and the week
// screen goes on. After the second season the run stops on the office's
// new-season panel. To keep the run short the first season's regular weeks
// but the last are entered as results beforehand; the second season is
// played whole.
TEST(SeasonRun, ARunOfTwoSeasonsEndsOnTheOfficeWithTwoMoreChampions) {
  constexpr int kOffice = 833, kNewSeasonPanel = 834, kToMainMenu = 11, kRunLimitMs = 2000000000;
  leaguetest::useBuildData();
  setUseIOBuffFlag(1);
  League::CreatePools();
  RunFolder f;
  f.copyShippedLeagues();
  f.copyModules(RIDGEBACK_RUN_DIR, {"Concourse.so", "Hurryup.so", "Tallyman.so"});
  for (const char* name : {"Awards.ini", "training.dat"})
    std::filesystem::copy_file(std::string(RIDGEBACK_RUN_DIR) + "/" + name, f.file(name));
  int championsBefore = 0, seasonsBefore = 0;
  {
    InFolder in(f.path());
    League l;
    ASSERT_EQ(l.ReadLeagueChecked(f.path().c_str(), "ROSTA97", 1), 0) << l.ReadError();
    ASSERT_EQ(l.GetStage(), 9) << "it ships at the start of its regular season";
    ASSERT_EQ(l.GetLeagueType(), 0) << "a career league: a new season follows its champion";
    ChampionList* before = ChampionHistory::Load(f.path().c_str(), "ROSTA97", l.GetYearCreated());
    championsBefore = before->Size();
    delete before;
    seasonsBefore = l.GetSeasonsPlayed();
    Schedule* schedule = l.GetSchedule();
    const int regular = schedule->GetInfo(3, 0);
    l.Data()->stage = 10;
    for (int w = 0; w + 1 < regular; ++w)
      for (int g = 0; g < schedule->GetInfo(1, w); ++g)
        l.RecordGameResult(w, g, (uint8_t)(10 + (w * 7 + g * 3) % 25), (uint8_t)(7 + (w * 5 + g * 11) % 24), 0);
    ASSERT_EQ(schedule->FindCurrentWeek(), regular - 1);
    l.SetFastSim(1);
    ASSERT_EQ(l.Save(), 1);
  }
  CloseAllStreams();
  Script s;
  s.await(kTitle).key("SPACE").await(kMenu);
  s.press(kMenu, 30).await(kPlayMenu).press(kPlayMenu, 2).await(kLeagueMenu).press(kLeagueMenu, 90);
  // One press of any button starts the run.
  s.await(kWeekScreen).await(kWeekTable).press(kWeekTable, kWeekPrintButton, 500);
  // The office after the first season, the week screen of the second, the
  // office after it: there the run stays.
  s.await(kNewSeasonPanel, kRunLimitMs).await(kWeekScreen, kRunLimitMs).await(kNewSeasonPanel, kRunLimitMs);
  s.shot("stopped.png", 5000).await(kNewSeasonPanel).press(kOffice, kToMainMenu, 500);
  s.await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);
  VoskOptions o = scriptedRun(f, s, 3000);
  o.args = {"-ch", "2"};
  auto r = runVosk(f, o);
  ASSERT_EQ(r.status, 0) << r.errors;

  CloseAllStreams();
  SeasonCheck c = checkLeague(f.path());
  EXPECT_EQ(c.champions, championsBefore + 2) << "each season's final winner appended";
  EXPECT_EQ(c.stage, 13) << "no third season begun";
  EXPECT_EQ(c.open, 0) << "every game of the second season played";
  EXPECT_EQ(c.mismatch, "");
  {
    InFolder in(f.path());
    League l;
    ASSERT_EQ(l.ReadLeagueChecked(f.path().c_str(), "ROSTA97", 0), 0) << l.ReadError();
    // One new season between the two champions, none after the second.
    EXPECT_EQ(l.GetSeasonsPlayed(), seasonsBefore + 1);
  }
  EXPECT_TRUE(f.exists("stopped.png"));
  League::DestroyPools();
}

// The week screen opening, caught picture by picture: the caption of the
// season runs (gadget 500 of 604, colour 9, at 200,98) is never shown
// without them. Then the first week fast and the week-end popup (625 at
// 150,190) on the way back: its line (gadget 2, colour 9, 308 wide at
// 166,240) whole, clear of both its ends.
TEST(SeasonRun, TheWeekScreenOpensWithoutTheRunsCaptionAndTheWeekEndLineIsWhole) {
  leaguetest::useBuildData();
  RunFolder f;
  f.copyShippedLeagues();
  f.copyModules(RIDGEBACK_RUN_DIR, {"Concourse.so", "Hurryup.so", "Tallyman.so"});
  std::filesystem::copy_file(std::string(RIDGEBACK_RUN_DIR) + "/Awards.ini", f.file("Awards.ini"));
  f.write("Setup.ini", "[Overall]\r\nScreen=Window\r\n");
  const std::vector<int> opening = {1, 2, 4, 8, 16};
  constexpr int kBack = 24;  // pictures from the scoreboard's Continue on
  auto name = [](const char* what, int n) { return std::string(what) + "-" + std::to_string(n) + ".png"; };
  Script s;
  s.await(kTitle).key("SPACE").await(kMenu);
  s.press(kMenu, 30).await(kPlayMenu).press(kPlayMenu, 2).await(kLeagueMenu).move(320, 300, 300);
  s.press(kLeagueMenu, 90);
  for (int n : opening) s.line("+0 present " + std::to_string(n) + " shot " + name("opening", n));
  s.await(kWeekScreen).await(kWeekTable).shot("opened.png", 1500);
  // Fast for the week (tick 10, then 7), the scoreboard's Continue.
  s.press(kWeekTable, 10, 300).press(kWeekTable, 7, 300);
  s.await(kFastSim, kWeekLimitMs).await(616, kWeekLimitMs).move(330, 230, 300).press(kFastSim, 2, 500);
  for (int n = 1; n <= kBack; ++n) s.line("+0 present " + std::to_string(n) + " shot " + name("back", n));
  s.await(kWeekScreen, kWeekLimitMs).await(kWeekTable).shot("week-two.png", 1500);
  s.press(kWeekScreen, 63).await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);
  auto r = runVosk(f, scriptedRun(f, s, 600));
  std::vector<std::string> frames = {"opened.png", "week-two.png"};
  for (int n : opening) frames.push_back(name("opening", n));
  for (int n = 1; n <= kBack; ++n) frames.push_back(name("back", n));
  ridgeback::test::KeepFrames(f, RIDGEBACK_POINTER_FRAMES, "week_", frames);
  ASSERT_EQ(r.status, 0) << r.errors;

  int caught = 0;
  for (int n : opening) {
    if (!f.exists(name("opening", n))) continue;
    ++caught;
    const framepixels::Frame fr = framepixels::read(f.file(name("opening", n)));
    if (fr.pixels.empty()) continue;
    EXPECT_EQ(framepixels::count(fr, 200, 98, 318, 116, {9}), 0) << name("opening", n) << ": the runs' caption";
  }
  EXPECT_EQ(caught, (int)opening.size()) << "pictures of the opening";
  for (const char* shot : {"opened.png", "week-two.png"})
    EXPECT_EQ(framepixels::count(framepixels::read(f.file(shot)), 200, 98, 318, 116, {9}), 0) << shot;

  std::string popup;
  for (int n = 1; n <= kBack; ++n) {
    if (!f.exists(name("back", n))) continue;
    const framepixels::Frame fr = framepixels::read(f.file(name("back", n)));
    if (fr.pixels.empty() || framepixels::count(fr, 166, 240, 474, 258, {9}) < 100) continue;
    popup = name("back", n);
    EXPECT_EQ(framepixels::count(fr, 166, 240, 169, 258, {9}) + framepixels::count(fr, 471, 240, 474, 258, {9}), 0)
        << popup << ": the line reaches an end of its gadget";
  }
  ASSERT_FALSE(popup.empty()) << "the week-end popup with its line";
  EXPECT_TRUE(golden::CapturedFrameMatches("week_end_popup", f.file(popup))) << popup;
}

}  // namespace
