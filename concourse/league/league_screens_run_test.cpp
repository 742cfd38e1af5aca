// The league screens as the program runs them: the real vosk with a
// headless script from the title screen through the league menu; the
// frames kept and the files written read back afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "golden/golden.h"
#include "io/files.h"
#include "league/league.h"
#include "league/league_maker.h"
#include "league/roster.h"
#include "league/schedule.h"
#include "league/statfile.h"
#include "league/statistic.h"
#include "league/team.h"
#include "league/trades.h"
#include "league/testutil.h"
#include "outside_reader.h"
#include "tests/run_vosk.h"

namespace {

using ridgeback::test::RunFolder;
using ridgeback::test::runVosk;
using ridgeback::test::Script;
using ridgeback::test::VoskOptions;

constexpr int kTitle = 428, kMenu = 504, kPlayMenu = 621, kLeagueMenu = 225, kQuit = 800;
constexpr int kInfo = 607, kLayout30 = 611, kLayout18 = 610, kChooser = 612;
constexpr int kReports = 668, kReportView = 669;
constexpr int kBeginSeason = 260, kSettings = 261, kSaveSettings = 262, kTeamPage = 831, kApplyTeams = 832;
constexpr int kLeaders = 693, kLeadersActions = 694, kLeadersChooser = 695, kLeadersOptions = 696, kLeadersPicker = 697;

using leaguetest::InFolder;

// Every file of the folder whose name holds the text and ends so.
int filesLike(const std::string& folder, const std::string& text, const std::string& ending) {
  int n = 0;
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    if (name.find(text) != std::string::npos && name.size() >= ending.size() &&
        name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
      ++n;
  }
  return n;
}

class LeagueScreensRun : public ::testing::Test {
 protected:
  void SetUp() override {
    leaguetest::useBuildData();
    setUseIOBuffFlag(1);
    League::CreatePools();
    f_.copyShippedLeagues();
    f_.copyModules(RIDGEBACK_RUN_DIR, {"Concourse.so"});
    f_.write("Setup.ini", "[Overall]\r\nScreen=Window\r\n[Printing]\r\nHtml=On\r\nFile=On\r\nPrinter=On\r\n");
    std::error_code ec;
    std::filesystem::copy(std::string(RIDGEBACK_RUN_DIR) + "/webpages", f_.file("webpages"),
                          std::filesystem::copy_options::recursive, ec);
    ASSERT_FALSE(ec) << "the build lays out webpages/gif";
    std::filesystem::create_directory(f_.file("printout"));
  }
  void TearDown() override { League::DestroyPools(); }
  // An 18-team league of the working folder, its teams edited.
  void makeHarbor() {
    leaguetest::LeagueShape shape;
    shape.sizeIndex = 3;
    leaguetest::writeLeague(f_.path(), "HARBOR", shape);
    League l(f_.path().c_str(), "HARBOR", 1);
    l.SetLeagueName("Harbor League");
    l.SetBuiltInTeams(0);
    l.SetFatigue(1);
    l.SetQtrLength(2);
    ASSERT_EQ(l.Save(), 1);
  }
  // ROSTA97's trades in all three states and a player of the week, from
  // its rosters.
  void newsForRosta(std::string& playerOfWeek) {
    InFolder in(f_.path());
    League l(f_.path().c_str(), "ROSTA97", 1);
    uint16_t ids[4][2];
    for (int t = 0; t < 4; ++t) {
      Roster* r = l.LoadRoster(l.GetTeam(t + 1));
      ASSERT_NE(r, nullptr);
      ids[t][0] = r->Data()->slots[0].id;
      ids[t][1] = r->Data()->slots[1].id;
    }
    TradeList trades;
    const int states[4] = {0, 1, 2, 1};
    for (int t = 0; t < 4; ++t) {
      const uint16_t a[2] = {ids[t][0], 0}, b[2] = {ids[(t + 1) % 4][1], 0};
      trades.end();
      trades.linkin(new Trade((uint8_t)(t + 1), a, (uint8_t)((t + 1) % 4 + 1), b, states[t]));
    }
    SaveTradeList(&trades, f_.path().c_str(), "ROSTA97");
    Statfile* st = l.OpenStatfile(0);
    StatisticPOG pow;
    pow.value[0] = 10;
    pow.value[1] = (int16_t)ids[2][0];
    pow.value[2] = 3;
    pow.value[3] = 4;
    ASSERT_EQ(st->Add(pow, 15, 99), 0);
    l.CloseStatfile();
    Roster* r = l.LoadRoster(l.GetTeam(3));
    RosPlayer* p = r->GetPlayer(ids[2][0]);
    ASSERT_NE(p, nullptr);
    playerOfWeek = std::string(p->GetFirstName()) + " " + p->GetLastName();
  }
  // From the title screen to the league menu on the working ROSTA97.
  static Script toLeagueMenu() {
    Script s;
    s.await(kTitle).key("SPACE").await(kMenu);
    s.press(kMenu, 30, 1000).await(kPlayMenu).press(kPlayMenu, 2).await(kLeagueMenu);
    return s;
  }
  static void quit(Script& s, int from, int mainMenuGadget) {
    s.press(from, mainMenuGadget).await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);
  }
  ridgeback::test::VoskResult run(const Script& s) {
    VoskOptions o = ridgeback::test::scriptedRun(f_, s);
    return runVosk(f_, o);
  }
  RunFolder f_;
};

}  // namespace

TEST_F(LeagueScreensRun, ReportsInformationTheOtherLeagueAndBeginSeason) {
  makeHarbor();
  std::string playerOfWeek;
  newsForRosta(playerOfWeek);
  ASSERT_FALSE(playerOfWeek.empty());
  Script s = toLeagueMenu();
  // The reports of ROSTA97: the news, then the accepted, rejected and
  // proposed trades.
  s.press(kLeagueMenu, 92).await(kReports).await(kReportView).shot("news.png", 2000);
  s.press(kReportView, 37).shot("accepted.png", 500).press(kReportView, 38).shot("rejected.png", 500);
  s.press(kReportView, 36).shot("proposed.png", 500);
  s.press(kReports, 7).await(kLeagueMenu);
  s.press(kLeagueMenu, 89).await(kInfo).await(kLayout30).shot("info.png", 2000);
  // The other league: the only league of the chooser, in its first row.
  s.press(kInfo, 10).await(kChooser, 1000);
  s.line("+300 pick 612 165 0").press(kChooser, 164).await(kLayout18).shot("harbor.png", 2000);
  s.press(kInfo, 12, 500);
  s.line("+3000 move 10 10");
  // Begin season on HARBOR: fatigue off, 12-minute quarters, a new name.
  s.press(kInfo, 45).await(kBeginSeason).await(kSettings).shot("settings.png", 2000);
  s.press(kSettings, 56).press(kSettings, 6).line("+300 pick 261 15 1").shot("quarters.png", 300);
  s.press(kSettings, 64).key("BACK").line("+100 type Bay Champions").key("RETURN");
  s.press(kBeginSeason, 8).await(kSaveSettings).shot("save.png", 800).press(kSaveSettings, 1).await(kLeagueMenu);
  s.shot("renamed.png", 1500);
  // Every team run by people.
  s.press(kLeagueMenu, 91).await(kSettings).press(kSettings, 63).await(kTeamPage).press(kTeamPage, 9);
  s.line("+300 pick 831 242 1").shot("teams.png", 300).press(kTeamPage, 4).await(kApplyTeams).press(kApplyTeams, 1);
  s.await(kSettings);
  quit(s, kBeginSeason, 40);
  auto r = run(s);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors.find("Printing Problem"), std::string::npos) << r.errors;
  EXPECT_EQ(filesLike(f_.file("printout"), "Harbor League", ".txt"), 1);
  EXPECT_EQ(filesLike(f_.file("printout"), "", ".pdf"), 1);
  EXPECT_EQ(filesLike(f_.file("webpages"), "Harbor League", ".htm"), 1);
  {
    InFolder in(f_.path());
    League l;
    ASSERT_EQ(l.ReadLeagueChecked(f_.path().c_str(), "HARBOR", 1), 0) << l.ReadError();
    EXPECT_EQ(l.GetFatigue(), 0);
    EXPECT_EQ(l.GetQtrLength(), 1);
    EXPECT_STREQ(l.GetLeagueName(), "Bay Champions");
    GenList<Team> teams(0, 0);
    l.GetTeams(&teams);
    ASSERT_EQ(teams.size(), 18);
    if (teams.start() == kListOk) do
        EXPECT_EQ(teams.get()->GetControl(), 1) << teams.get()->GetCity();
      while (teams.fwd() == kListOk);
  }
  for (const char* shot : {"news", "accepted", "rejected", "proposed", "info", "harbor", "settings",
                           "quarters", "save", "renamed", "teams"})
    EXPECT_TRUE(golden::CapturedFrameMatches((std::string("league_screens_") + shot).c_str(), f_.file(std::string(shot) + ".png")))
        << shot;
}

namespace {

// ROSTA97 four weeks into its season, with rushing, passing and scoring
// records for the first two teams' players and passing for every team;
// the rushers' names in order of their rushes, the qualified ones first.
void leadersForRosta(const std::string& folder, std::vector<std::string>& rushers, int& qualified) {
  InFolder in(folder);
  League l(folder.c_str(), "ROSTA97", 1);
  Schedule* sc = l.GetSchedule();
  ASSERT_NE(sc, nullptr);
  for (int w = 0; w < 4; ++w)
    for (int g = 0, n = sc->GetInfo(1, w); g < n; ++g) l.RecordGameResult(w, g, 21, 14, 0);
  ASSERT_EQ(sc->GetInfo(2, 0), 4) << "four weeks played";
  ASSERT_EQ(l.Save(), 1);
  Statfile* st = l.OpenStatfile(0);
  ASSERT_NE(st, nullptr);
  auto add = [&](int kind, int id, std::initializer_list<int> values) {
    StatisticPass s;
    int i = 0;
    for (int x : values) s.value[i++] = (int16_t)x;
    ASSERT_EQ(st->Add(s, StatTypeForSpan((int16_t)kind, 1), (int16_t)id), 0);
  };
  // Rushers: 16 rushes a week qualify (factor 16, four weeks: 64 <= 4 x rushes).
  const int rushes[6] = {40, 25, 16, 15, 9, 3};
  qualified = 3;
  for (int t = 0; t < 2; ++t) {
    Roster* r = l.LoadRoster(l.GetTeam(t + 1));
    ASSERT_NE(r, nullptr);
    for (int k = 0; k < 3; ++k) {
      const uint16_t id = r->Data()->slots[k].id;
      const int n = rushes[t * 3 + k];
      add(2, id, {n, n * 4, 12, 1});
      add(3, id, {2, 1, 50, 0, 15, 0, 0, 0});
      add(0, id, {1, 1});
    }
  }
  for (int t = 1; t <= 30; ++t) add(96 + 3, t, {100 + t, 60 + t, 50, 1, 20, 2, 1, 5});
  l.CloseStatfile();
  // The names in the order of the rushes: first two teams, three each.
  std::vector<std::pair<int, std::string>> byRushes;
  for (int t = 0; t < 2; ++t) {
    Roster* r = l.LoadRoster(l.GetTeam(t + 1));
    for (int k = 0; k < 3; ++k) {
      RosPlayer* p = r->GetPlayer(r->Data()->slots[k].id);
      ASSERT_NE(p, nullptr);
      byRushes.push_back({rushes[t * 3 + k], std::string(1, p->GetFirstName()[0]) + ". " + p->GetLastName()});
    }
  }
  std::sort(byRushes.begin(), byRushes.end(), [](auto& a, auto& b) { return a.first > b.first; });
  for (auto& [n, name] : byRushes) rushers.push_back(name.substr(0, 15));
}

}  // namespace

TEST_F(LeagueScreensRun, LeagueLeadersOnTheLeagueInPlayAndOnAnArchivedSeason) {
  std::vector<std::string> rushers;
  int qualified = 0;
  leadersForRosta(f_.path(), rushers, qualified);
  ASSERT_EQ(rushers.size(), 6u);
  // The archive: the season's files under base name 1997, its league file
  // renamed "1997.xge", with its own passing record for team 2.
  {
    leaguetest::LeagueShape shape;
    shape.sizeIndex = 0;
    leaguetest::writeLeague(f_.path(), "1997", shape);
    InFolder in(f_.path());
    League l(f_.path().c_str(), "1997", 1);
    l.SetLeagueName("Season 1997");
    ASSERT_EQ(l.Save(), 1);
    StatisticPass s;
    s.value[0] = 777;
    ASSERT_EQ(l.OpenStatfile(0)->Add(s, StatTypeForSpan(96 + 3, 1), 2), 0);
    l.CloseStatfile();
  }
  std::filesystem::rename(f_.file("1997.lge"), f_.file("1997.xge"));
  Script s = toLeagueMenu();
  s.press(kLeagueMenu, 110).await(kLeaders).await(404).shot("leaders.png", 2000);
  s.press(kLeadersChooser, 9, 300).press(kLeadersChooser, 4, 300).await(400).shot("rushing.png", 500);
  s.press(kLeadersActions, 18).await(kLeadersOptions).await(kLeadersPicker).shot("options.png", 1500);
  s.press(kLeadersOptions, 2, 300).press(kLeadersPicker, 36).await(400).shot("qualified.png", 1500);
  s.press(kLeadersActions, 19, 500);
  s.line("+3000 move 10 10");
  // The archive's team passing: one team of 777 attempts.
  s.press(kLeadersChooser, 3, 300).await(401);
  s.press(kLeadersActions, 18).await(kLeadersPicker).press(kLeadersOptions, 4, 300).press(kLeadersPicker, 32);
  s.await(404).shot("archive.png", 1500);
  s.press(kLeaders, 44).await(kLeagueMenu).shot("back.png", 1500);
  quit(s, kLeagueMenu, 11);
  auto r = run(s);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors.find("Printing Problem"), std::string::npos) << r.errors;
  // The printed table: the qualified rushers in rank order, nobody else.
  std::string printed;
  for (auto& e : std::filesystem::directory_iterator(f_.file("printout")))
    if (e.path().filename().string().find("Individual Rushing Stats.txt") != std::string::npos) {
      std::ifstream in(e.path());
      std::stringstream t;
      t << in.rdbuf();
      printed = t.str();
    }
  ASSERT_FALSE(printed.empty());
  size_t at = 0;
  for (int i = 0; i < qualified; ++i) {
    const size_t next = printed.find(rushers[(size_t)i], at);
    EXPECT_NE(next, std::string::npos) << rushers[(size_t)i] << "\n" << printed;
    at = next;
  }
  for (size_t i = (size_t)qualified; i < rushers.size(); ++i)
    EXPECT_EQ(printed.find(rushers[i]), std::string::npos) << rushers[i] << "\n" << printed;
  // The league in play is current again and the archive is as it was.
  EXPECT_FALSE(std::filesystem::exists(f_.file("1997.lge")));
  EXPECT_TRUE(std::filesystem::exists(f_.file("1997.xge")));
  for (const char* shot : {"leaders", "rushing", "options", "qualified", "archive", "back"})
    EXPECT_TRUE(golden::CapturedFrameMatches((std::string("league_leaders_") + shot).c_str(),
                                             f_.file(std::string(shot) + ".png")))
        << shot;
}

namespace {

// The PDFs of a folder by name.
std::vector<std::string> pdfsOf(const std::string& folder) {
  std::vector<std::string> out;
  for (auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().extension() == ".pdf") out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

// One session prints the leaders, then League Information twice (its
// first print dialog drawn on the screen, a message box between the two),
// then a roster: every PDF reads as the screen shows it, and League
// Information is, to the pixel, the page the first print of a fresh
// session makes. A printer drawing with the screen's faces fails here.
TEST_F(LeagueScreensRun, EveryPdfOfASessionIsReadable) {
  NEED_TOOL(pdftotext, "pdftotext");
  NEED_TOOL(pdftoppm, "pdftoppm");
  constexpr int kTeamPopup = 652, kFrame = 550, kRosterLists = 511;
  const std::string kept = std::string(RIDGEBACK_REPORT_ARTEFACTS);
  std::filesystem::create_directories(kept);
  // The fresh session: League Information is its only print.
  {
    Script s = toLeagueMenu();
    s.press(kLeagueMenu, 89).await(kInfo).await(kLayout30);
    s.press(kInfo, 12, 1500).awaitBox("Printing: Printing to");
    s.press(kInfo, 8, 1500).await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);
    auto r = run(s);
    ASSERT_EQ(r.status, 0) << r.errors;
    std::vector<std::string> fresh = pdfsOf(f_.file("printout"));
    ASSERT_EQ(fresh.size(), 1u);
    std::filesystem::rename(f_.file("printout/" + fresh[0]), f_.file("fresh.pdf"));
    ridgeback::test::RunTool(
        {pdftoppm, "-r", "50", "-png", "-singlefile", "-f", "1", "-l", "1", f_.file("fresh.pdf"), kept + "/session-fresh"});
  }
  Script s = toLeagueMenu();
  s.press(kLeagueMenu, 110).await(kLeaders).await(404);
  s.press(kLeadersActions, 19, 1500).awaitBox("Printing: Printing to");
  s.line("+0 await PLATFORM_PRINT 20000").line("+300 press PLATFORM_PRINT 1");
  s.press(kLeaders, 44, 1500).await(kLeagueMenu);
  s.press(kLeagueMenu, 89).await(kInfo).await(kLayout30);
  // The print dialog is drawn on the screen this time, in the printer's
  // face at the screen's size.
  s.press(kInfo, 12, 1500).awaitBox("Printing: Printing to");
  s.line("+0 await PLATFORM_PRINT 20000").line("+800 shot info-dialog.png").line("+300 press PLATFORM_PRINT 1");
  s.press(kInfo, 12, 1500).awaitBox("Printing: Printing to");
  s.press(kInfo, 42, 1500).await(kLeagueMenu);
  s.press(kLeagueMenu, 95).await(kTeamPopup).press(kTeamPopup, 2).await(kFrame).await(kRosterLists);
  s.press(kRosterLists, 20, 1500).awaitBox("Printing: Printing to");
  s.press(kFrame, 15, 1500).await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);
  auto r = run(s);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.errors.find("Printing Problem"), std::string::npos) << r.errors;

  // Named by the league and the report, the year last.
  InFolder in(f_.path());
  League l(f_.path().c_str(), "ROSTA97", 1);
  const std::string year = std::to_string(l.GetYearCreated() + l.GetSeasonsPlayed());
  const std::string lead = std::string(l.GetLeagueName()) + " - ";
  std::vector<std::string> pdfs = pdfsOf(f_.file("printout"));
  ASSERT_EQ(pdfs.size(), 4u) << r.errors;
  const std::string info1 = lead + "Standings " + year + ".pdf", info2 = lead + "Standings " + year + " (2).pdf";
  for (const std::string& want : {info1, info2})
    EXPECT_NE(std::find(pdfs.begin(), pdfs.end(), want), pdfs.end()) << want;
  for (const std::string& p : pdfs) EXPECT_EQ(p.rfind(lead, 0), 0u) << p;

  std::vector<std::string> texts;
  for (size_t i = 0; i < pdfs.size(); ++i) {
    const std::string pdf = f_.file("printout/" + pdfs[i]);
    texts.push_back(ridgeback::test::RunTool({pdftotext, "-layout", pdf, "-"}));
    ridgeback::test::RunTool({pdftoppm, "-r", "50", "-png", pdf, kept + "/session-" + std::to_string(i + 1)});
  }
  // Every team's city of the league, in both printings of the standings.
  GenList<Team> teams(0, 0);
  l.GetTeams(&teams);
  std::vector<std::string> cities;
  if (teams.start() == kListOk) do
      cities.push_back(teams.get()->GetCity());
    while (teams.fwd() == kListOk);
  ASSERT_EQ(cities.size(), 30u);
  const size_t a = std::find(pdfs.begin(), pdfs.end(), info1) - pdfs.begin();
  const size_t b = std::find(pdfs.begin(), pdfs.end(), info2) - pdfs.begin();
  ASSERT_LT(a, pdfs.size());
  ASSERT_LT(b, pdfs.size());
  for (size_t i : {a, b}) {
    EXPECT_NE(texts[i].find(std::string(l.GetLeagueName()) + " Standings"), std::string::npos) << texts[i];
    for (const std::string& c : cities) EXPECT_NE(texts[i].find(c), std::string::npos) << c << "\n" << texts[i];
  }
  EXPECT_EQ(texts[a], texts[b]);
  EXPECT_EQ(texts[a], ridgeback::test::RunTool({pdftotext, "-layout", f_.file("fresh.pdf"), "-"}));
  // The same page as the fresh session's, to the pixel, after the leaders'
  // print and after the message box.
  ridgeback::test::Rgb fresh;
  ASSERT_TRUE(ridgeback::test::ReadPng(kept + "/session-fresh.png", &fresh));
  for (size_t i : {a, b}) {
    ridgeback::test::Rgb page;
    const std::string p = kept + "/session-" + std::to_string(i + 1);
    ASSERT_TRUE(ridgeback::test::ReadPng(p + "-1.png", &page) || ridgeback::test::ReadPng(p + "-01.png", &page)) << p;
    EXPECT_TRUE(page.pixels == fresh.pixels) << pdfs[i] << " differs from the fresh session's";
  }
  // The leaders and the roster: their headings and names as the screen has them.
  int leaders = 0, roster = 0;
  for (size_t i = 0; i < pdfs.size(); ++i) {
    if (i == a || i == b) continue;
    if (pdfs[i].find(" Roster ") != std::string::npos) {
      ++roster;
      const std::string team = std::string(l.GetTeam(1)->GetCity()) + " " + l.GetTeam(1)->GetNickname();
      EXPECT_NE(texts[i].find(std::string(l.GetLeagueName()) + ", " + team + " Roster"), std::string::npos) << texts[i];
      // Every player of the team's roster by his last name.
      Roster* team1 = l.LoadRoster(l.GetTeam(1));
      ASSERT_NE(team1, nullptr);
      int players = 0;
      for (auto& slot : team1->Data()->slots)
        if (slot.player && slot.id) {
          ++players;
          EXPECT_NE(texts[i].find(slot.player->GetLastName()), std::string::npos) << slot.player->GetLastName();
        }
      EXPECT_GT(players, 40);
    } else {
      ++leaders;
      for (const char* t : {"Ridgeline League Statistics", "Team Passing", "RK Team   ATT CMP   CMP%   YDS"})
        EXPECT_NE(texts[i].find(t), std::string::npos) << t << "\n" << texts[i];
    }
    for (const char* glyphs : {"\xEF\xBF\xBD", "\x01"}) EXPECT_EQ(texts[i].find(glyphs), std::string::npos) << pdfs[i];
  }
  EXPECT_EQ(leaders, 1);
  EXPECT_EQ(roster, 1);
}
