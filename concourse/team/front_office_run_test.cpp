// The front office and the team statistics as the program runs them: the
// real vosk with a headless script from the title screen through the league
// menu's team popup, a free agent signed, the statistics screen's box score,
// passing grid, game span and rank mode, and the passing report printed; the
// league read afterwards with the league library.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "golden/golden.h"
#include "io/files.h"
#include "io/lists.h"
#include "league/league.h"
#include "league/playerpool.h"
#include "league/roster.h"
#include "league/statfile.h"
#include "league/statistic.h"
#include "league/team.h"
#include "league/trades.h"
#include "league/testutil.h"
#include "team/first_week_testutil.h"
#include "team/team_run_testutil.h"
#include "tests/run_vosk.h"
#include "tests/wave_in_mix.h"

namespace {

using ridgeback::test::RunFolder;
using ridgeback::test::runVosk;
using ridgeback::test::Script;
using ridgeback::test::VoskOptions;

constexpr int kTitle = 428, kMenu = 504, kPlayMenu = 621, kLeagueMenu = 225, kTeamPopup = 652;
constexpr int kOffice = 557, kPanel = 642, kNews = 643, kFreeAgents = 666;
constexpr int kTradeRoster = 638, kBlock = 639, kWanted = 650, kOfferList = 640, kOfferSides = 641,
              kProposed = 677;
constexpr int kStats = 551, kControls = 591, kBoxScore = 709, kPassing = 705;
const char kLeague[] = "ROSTA97";

// Team 1 made human-run with its roster locked; the league before its
// first game (stage 9). Returns the first quarterback of the free agents
// as the view sorts them (by overall).
uint16_t prepare(const std::string& folder) {
  leaguetest::InFolder in(folder);
  League l;
  EXPECT_EQ(l.ReadLeagueChecked(folder.c_str(), kLeague, 1), 0) << l.ReadError();
  Team* t = l.GetTeam(1);
  if (!t) return 0;
  t->SetControl(1);
  t->SetRosterLocked(1);
  t->SetPassword("");
  EXPECT_EQ(l.GetStage(), 9);
  l.Save();
  l.GetPlayerPool(2, 1);
  GenList<RosPlayer>* qbs = l.GetPoolPositionList(0);
  SortPlayersByRating(qbs);
  return qbs && qbs->start() == kListOk ? qbs->get()->GetId() : 0;
}

using teamrun::layOut;

using teamrun::run;

Script& toTeamPopup(Script& s) {
  s.await(kTitle).key("SPACE").await(kMenu);
  s.press(kMenu, 30, 1000).await(kPlayMenu).press(kPlayMenu, 2).await(kLeagueMenu).press(kLeagueMenu, 95);
  s.await(kTeamPopup);
  return s;
}

// The news, the free agents, the first quarterback signed by a double
// click, and back to the menu.
Script signing() {
  Script s;
  toTeamPopup(s).press(kTeamPopup, 6).await(kOffice).await(kNews).shot("office-news.png", 2500);
  s.press(kOffice, 35).await(kFreeAgents).shot("office-free-agents.png", 2000);
  s.pick(kFreeAgents, 19, 0, 500, true).shot("office-signed.png", 1500);
  s.press(kOffice, 12).await(kMenu, 5000).key("ESCAPE", 500);
  return s;
}

TEST(FrontOfficeRun, TheNewsAndAFreeAgentSigned) {
  RunFolder f;
  layOut(f);
  const uint16_t first = prepare(f.path());
  ASSERT_NE(first, 0);
  run(f, signing());
  EXPECT_TRUE(golden::CapturedFrameMatches("front_office_run_news", f.file("office-news.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("front_office_run_free_agents", f.file("office-free-agents.png")));

  leaguetest::InFolder in(f.path());
  League l;
  ASSERT_EQ(l.ReadLeagueChecked(f.path().c_str(), kLeague, 1), 0) << l.ReadError();
  Roster* boston = l.LoadRoster(l.GetTeam(1));
  ASSERT_NE(boston, nullptr);
  EXPECT_NE(boston->GetPlayer(first), nullptr) << "the signed quarterback is on Boston's roster";
  PlayerPool* pool = l.GetPlayerPool(2, 0);
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->Find(first), nullptr) << "and no longer a free agent";
}

// A free agent file cut short: the quick-start league does not read when
// League opens it, so the program says so, naming the file and its damage,
// and offers to put back the shipped copy; the answer No leaves every league
// file as it was and the main menu open.
TEST(FrontOfficeRun, ADamagedFreeAgentFileIsToldAndLeftAsItWas) {
  RunFolder f;
  layOut(f);
  ASSERT_NE(prepare(f.path()), 0);
  const std::string pool = f.read(std::string(kLeague) + ".pyf");
  ASSERT_GT(pool.size(), 100u);
  f.write(std::string(kLeague) + ".pyf", pool.substr(0, pool.size() / 2));
  std::map<std::string, std::string> before;
  for (const auto& e : std::filesystem::directory_iterator(f.path()))
    if (e.path().filename().string().rfind(kLeague, 0) == 0) before[e.path().filename().string()] = f.read(e.path().filename().string());
  Script s;
  s.line("answer Ridgeback '98 = No");
  s.await(kTitle).key("SPACE").await(kMenu);
  s.press(kMenu, 30, 1000).await(kPlayMenu).press(kPlayMenu, 2).awaitBox("Put back the copy that came with the program");
  s.await(kMenu).press(kMenu, 34).await(800).press(800, 1);
  VoskOptions o = ridgeback::test::scriptedRun(f, s);
  auto r = runVosk(f, o);
  EXPECT_EQ(r.status, 0) << r.errors;
  const size_t box = r.errors.find("cannot be read");
  ASSERT_NE(box, std::string::npos) << r.errors;
  const std::string shown = r.errors.substr(box, 600);
  EXPECT_NE(shown.find("free agent file (.pyf) is damaged"), std::string::npos) << shown;
  EXPECT_NE(shown.find(std::string(kLeague) + ".pyf: "), std::string::npos) << shown;
  for (const auto& [name, bytes] : before) EXPECT_TRUE(f.read(name) == bytes) << name << " changed";
}

// The signing heard: the run's mix holds the "ting" the front end plays
// for it, the save's sound is not there.
TEST(FrontOfficeRun, TheSigningIsHeard) {
  RunFolder f;
  layOut(f);
  ASSERT_NE(prepare(f.path()), 0);
  const std::string sound = ridgeback::test::RecordSoundIn(f.path(), RIDGEBACK_RUN_DIR, f.file("run.wav"));
  ASSERT_FALSE(sound.empty());
  run(f, signing(), sound);
  const std::string waves = std::string(RIDGEBACK_RUN_DIR) + "/Waves22/";
  const auto ting = ridgeback::test::FindWaveInMix(f.file("run.wav"), waves + "ting.wav");
  ASSERT_TRUE(ting.read) << "the run's mix and the wave";
  EXPECT_GT(ting.matched, 0.6) << "at frame " << ting.frame;
  EXPECT_LT(ridgeback::test::FindWaveInMix(f.file("run.wav"), waves + "break2.wav").matched, 0.1);
}

// A season's figures for Boston and its quarterbacks, written through the
// league's statistics file.
void seasonFigures(const std::string& folder) {
  leaguetest::InFolder in(folder);
  League l;
  ASSERT_EQ(l.ReadLeagueChecked(folder.c_str(), kLeague, 1), 0) << l.ReadError();
  Team* t = l.GetTeam(1);
  Roster* r = l.LoadRoster(t);
  ASSERT_NE(r, nullptr);
  Statfile* sf = l.OpenStatfile(0);
  ASSERT_NE(sf, nullptr);
  auto add = [&](int16_t type, int16_t id, std::vector<int16_t> v) {
    StatisticPass s;
    for (size_t i = 0; i < v.size(); ++i) s.value[i] = v[i];
    sf->Add(s, type, id);
  };
  GenList<RosPlayer> qbs(0, 0);
  r->CollectPosition(&qbs, 0, 0, 0, 0, 1, 0);
  int16_t attempts = 31;
  if (qbs.start() == kListOk) do {
      add(3 + 32, (int16_t)qbs.get()->GetId(), {attempts, (int16_t)(attempts * 7), 44, 2, (int16_t)(attempts * 2 / 3), 1, 2, 13});
      attempts = (int16_t)(attempts / 3);
    } while (qbs.fwd() == kListOk);
  const int16_t id = t->GetId();
  const int base = 96 + 34;
  add((int16_t)(base + 14), id, {19, 6, 12, 1});
  add((int16_t)(base + 15), id, {0, 13, 6, 1, 0});
  add((int16_t)(base + 16), id, {0, 5, 40, 1850, 0, 1});
  add((int16_t)(base + 2), id, {27, 118, 21, 1});
  add((int16_t)(base + 3), id, {41, 287, 44, 2, 27, 1, 2, 13});
  add((int16_t)(base + 6), id, {4, 171, 52});
  add((int16_t)(base + 3 + 68), id, {35, 240, 30, 1, 20, 2, 3, 18});
  add((int16_t)(base + 2 + 68), id, {30, 131, 18, 1});
  sf->Flush();
  l.CloseStatfile();
}

TEST(FrontOfficeRun, TheTeamStatisticsAndTheirPrint) {
  RunFolder f;
  layOut(f);
  ASSERT_NE(prepare(f.path()), 0);
  seasonFigures(f.path());
  Script s;
  toTeamPopup(s).press(kTeamPopup, 3).await(kStats).await(kBoxScore).shot("stats-box.png", 2500);
  s.press(kControls, 10).await(kPassing).shot("stats-passing.png", 1000);
  s.press(kControls, 20, 500).shot("stats-passing-game.png", 1000);
  s.press(kControls, 18, 500).press(kControls, 23, 500).line("+2000 shot after-print.png");
  s.press(kControls, 22, 500).shot("stats-ranks.png", 1000);
  s.press(kStats, 15, 500).await(kMenu, 5000).key("ESCAPE", 500);
  run(f, s);
  EXPECT_TRUE(golden::CapturedFrameMatches("team_stats_run_box_score", f.file("stats-box.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("team_stats_run_passing", f.file("stats-passing.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("team_stats_run_passing_game", f.file("stats-passing-game.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("team_stats_run_ranks", f.file("stats-ranks.png")));
  bool txt = false, htm = false, pdf = false;
  for (const auto& e : std::filesystem::recursive_directory_iterator(f.path())) {
    const std::string name = e.path().filename().string();
    pdf |= e.path().extension() == ".pdf";
    if (name.find("Passing") == std::string::npos) continue;
    txt |= e.path().extension() == ".txt";
    htm |= e.path().extension() == ".htm";
  }
  EXPECT_TRUE(txt) << "the report as text";
  EXPECT_TRUE(htm) << "and as a web page";
  EXPECT_TRUE(pdf) << "and printed to a PDF file";
}


// The same screens over a week the league's intake took in: the box
// score's season and game spans, the passing grid and the printed report
// carry the figures of the game's box score.
TEST(FrontOfficeRun, TheTeamStatisticsOfAWeekTakenIn) {
  RunFolder f;
  layOut(f);
  ASSERT_NE(prepare(f.path()), 0);
  const std::vector<firstweek::Result> week = firstweek::TakeInFirstWeek(f.path(), kLeague);
  if (::testing::Test::HasFailure()) return;
  int side = -1;
  for (const firstweek::Result& r : week)
    if (r.home == 1 || r.road == 1) side = r.home == 1 ? 0 : 1;
  ASSERT_GE(side, 0) << "Boston plays in the first week";
  std::string passer;
  {
    leaguetest::InFolder in(f.path());
    League l;
    ASSERT_EQ(l.ReadLeagueChecked(f.path().c_str(), kLeague, 1), 0) << l.ReadError();
    RosPlayer* p = l.LoadRoster(l.GetTeam(1))->GetPlayer(firstweek::firstAt(l, 1, 0));
    ASSERT_NE(p, nullptr);
    passer = p->GetLastName();
  }
  Script s;
  toTeamPopup(s).press(kTeamPopup, 3).await(kStats).await(kBoxScore).shot("intake-box.png", 2500);
  s.press(kControls, 10).await(kPassing).shot("intake-passing.png", 1000);
  s.press(kControls, 20, 500).shot("intake-passing-game.png", 1000);
  s.press(kControls, 23, 500).line("+2000 shot intake-after-print.png");
  s.press(kControls, 22, 500).shot("intake-ranks.png", 1000);
  s.press(kStats, 15, 500).await(kMenu, 5000).key("ESCAPE", 500);
  run(f, s);
  for (const char* shot : {"box", "passing", "passing-game", "ranks"})
    EXPECT_TRUE(golden::CapturedFrameMatches((std::string("team_stats_intake_") + shot).c_str(),
                                             f.file(std::string("intake-") + shot + ".png")))
        << shot;
  // The printed passing grid: the passer with his game's 31 attempts and
  // the yards the box score gave Boston's side, less its 13 sack yards.
  std::string text;
  for (const auto& e : std::filesystem::recursive_directory_iterator(f.path()))
    if (e.path().extension() == ".txt" && e.path().filename().string().find("Passing") != std::string::npos)
      text = f.read(std::filesystem::relative(e.path(), f.path()).string());
  ASSERT_FALSE(text.empty()) << "the passing report as text";
  EXPECT_NE(text.find(passer), std::string::npos) << text;
  EXPECT_NE(text.find(side == 0 ? "208" : "174"), std::string::npos) << text;
  EXPECT_NE(text.find("31"), std::string::npos) << text;
}

// Every other team's roster locked, so that a proposal stays pending.
void lockOthers(const std::string& folder) {
  leaguetest::InFolder in(folder);
  League l;
  ASSERT_EQ(l.ReadLeagueChecked(folder.c_str(), kLeague, 1), 0) << l.ReadError();
  GenList<Team> teams(0, 0);
  l.GetTeams(&teams);
  if (teams.start() == kListOk) do
      if (teams.get()->GetId() != 1) teams.get()->SetRosterLocked(1);
    while (teams.fwd() == kListOk);
  l.Save();
}

TEST(FrontOfficeRun, ATradeFoundProposedAndPending) {
  RunFolder f;
  layOut(f);
  ASSERT_NE(prepare(f.path()), 0);
  lockOthers(f.path());
  Script s;
  toTeamPopup(s).press(kTeamPopup, 6).await(kOffice).await(kNews);
  s.press(kOffice, 34).await(kTradeRoster).await(kBlock).shot("trades.png", 2000);
  for (int row = 0; row < 3; ++row) s.pick(kTradeRoster, 108, row, 400, true);
  s.shot("trades-block.png", 800);
  s.press(kBlock, 32, 300).await(kWanted);
  s.press(kWanted, 5, 300).press(kWanted, 6, 300).shot("trades-wanted.png", 800);
  s.press(kWanted, 1, 300).await(kOfferList).await(kOfferSides).shot("offers.png", 2500);
  s.pick(kOfferList, 11, 0, 300).shot("offer-chosen.png", 800);
  s.press(kOfferSides, 15, 300).await(kProposed).shot("proposed.png", 1500);
  s.press(kProposed, 1, 300).await(kNews).shot("news-pending.png", 2500);
  s.press(kOffice, 12).await(kMenu, 5000).key("ESCAPE", 500);
  run(f, s);
  EXPECT_TRUE(golden::CapturedFrameMatches("front_office_run_trades", f.file("trades.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("front_office_run_offer_chosen", f.file("offer-chosen.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("front_office_run_proposed", f.file("proposed.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("front_office_run_news_pending", f.file("news-pending.png")));

  // The league's trade file holds the proposal, Boston's side first.
  leaguetest::InFolder in(f.path());
  TradeList trades(f.path().c_str(), kLeague);
  ASSERT_FALSE(trades.WasDamaged());
  int proposed = 0;
  if (trades.start() == kListOk) do {
      Trade* t = trades.get();
      if (t->Get(0, kTradeTeam) == 1 && t->GetState() == kTradeProposed) {
        ++proposed;
        EXPECT_NE(t->GetId(0, 0), 0);
        EXPECT_NE(t->GetId(1, 0), 0);
      }
    } while (trades.fwd() == kListOk);
  EXPECT_EQ(proposed, 1);
}

}  // namespace
