// The team hub as the program runs it: the real vosk with a headless script
// from the title screen through the league menu's team popup to the hub, its
// team list, a profile chosen and saved through the save question, the trip
// to the play editor and back; the league file read afterwards with the
// league library.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "frame_pixels_testutil.h"
#include "golden/golden.h"
#include "io/files.h"
#include "io/lists.h"
#include "league/league.h"
#include "league/schedule.h"
#include "league/team.h"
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

constexpr int kTitle = 428, kMenu = 504, kPlayMenu = 621, kLeagueMenu = 225, kTeamPopup = 652, kQuit = 800;
constexpr int kHub = 554, kPanel = 826, kPlans = 827, kTeamList = 828, kChooser = 829, kQuestion = 848,
              kNews = 552, kSchedule = 582, kScheduleList = 14, kNewsToMenu = 15, kBoxScore = 635,
              kBoxPages = 636, kBoxClose = 4;
const char kLeague[] = "ROSTA97";

struct Shipped {
  std::string city, nickname, defenceProfile;
  int row = -1;  // team 1's row in the list by city
};

// Team 1 made human-run (roster locked, no password); what the checks need.
Shipped prepare(const std::string& folder, bool human) {
  leaguetest::InFolder in(folder);
  Shipped s;
  League l;
  EXPECT_EQ(l.ReadLeagueChecked(folder.c_str(), kLeague, 1), 0) << l.ReadError();
  Team* t = l.GetTeam(1);
  if (!t) return s;
  if (human) {
    t->SetControl(1);
    t->SetRosterLocked(1);
    t->SetPassword("");
    l.Save();
  }
  s.city = t->GetCity();
  s.nickname = t->GetNickname();
  s.defenceProfile = t->GetPlans()[2].GetName();
  GenList<Team> teams(0, 0);
  l.GetTeams(&teams);
  l.SortTeams(&teams, 0);
  int row = 0;
  if (teams.start() == kListOk) do {
      if (teams.get()->GetId() == 1) s.row = row;
      ++row;
    } while (teams.fwd() == kListOk);
  return s;
}

std::string storedDefenceProfile(const std::string& folder) {
  leaguetest::InFolder in(folder);
  League l;
  EXPECT_EQ(l.ReadLeagueChecked(folder.c_str(), kLeague, 1), 0) << l.ReadError();
  Team* t = l.GetTeam(1);
  return t ? t->GetPlans()[2].GetName() : "";
}

void layOut(RunFolder& f) {
  leaguetest::useBuildData();
  setUseIOBuffFlag(1);
  League::CreatePools();
  f.copyShippedLeagues();
  for (const char* n : {"DEF1.PRF", "DEF2.PRF", "OFF1.PRF", "OFF2.PRF", "DEF.PLN", "OFF.PLN", "training.dat"})
    std::filesystem::copy_file(std::string(RIDGEBACK_RUN_DIR) + "/" + n, f.file(n),
                               std::filesystem::copy_options::overwrite_existing);
  f.copyModules(RIDGEBACK_RUN_DIR, {"Concourse.so"});
  f.copyModules(ACTION_STANDIN_DIR, {"Chalkboard.so"});
  EXPECT_TRUE(f.setUpPrinting()) << "the build lays out webpages/gif";
}

using teamrun::run;

// The shots of a run against their golden frames "team_hub_<shot>".
void expectFrames(const RunFolder& f, std::initializer_list<const char*> shots) {
  for (const char* shot : shots)
    EXPECT_TRUE(golden::CapturedFrameMatches((std::string("team_hub_") + shot).c_str(), f.file(std::string(shot) + ".png")))
        << shot;
}

Script& toHub(Script& s) {
  s.await(kTitle).key("SPACE").await(kMenu);
  s.press(kMenu, 30, 1000).await(kPlayMenu).press(kPlayMenu, 2).await(kLeagueMenu).press(kLeagueMenu, 95);
  s.await(kTeamPopup).press(kTeamPopup, 5).await(kHub).await(kPanel);
  return s;
}

TEST(TeamHubRun, TheHubItsTeamListAndAComputerTeam) {
  RunFolder f;
  layOut(f);
  Shipped before = prepare(f.path(), false);
  ASSERT_GE(before.row, 0);
  Script s;
  toHub(s).shot("hub.png", 2500);
  s.press(kPanel, 2).await(kTeamList).shot("team-list.png", 800);
  s.pick(kTeamList, 1, 4, 300).shot("team-picked.png", 1500);
  // The news from the league menu's team popup, printed.
  s.press(kHub, 13).await(kMenu).press(kMenu, 30, 1000).await(kPlayMenu).press(kPlayMenu, 2).await(kLeagueMenu);
  s.press(kLeagueMenu, 95).await(kTeamPopup).press(kTeamPopup, 4).await(kNews).await(kSchedule).shot("news-computer.png", 2500);
  s.press(kSchedule, 5, 300).line("+2000 shot after-print.png");
  s.press(kNews, 15, 300).await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);
  run(f, s);
  if (::testing::Test::HasFatalFailure()) return;
  const std::string title = std::string("Ridgeline League, ") + "Boston Schedule";
  EXPECT_TRUE(f.exists("printout/" + title + ".txt")) << title;
  EXPECT_TRUE(f.exists("webpages/" + title + ".htm")) << title;
  expectFrames(f, {"hub", "team-list", "team-picked", "news-computer"});
}

TEST(TeamHubRun, AProfileSavedThroughTheQuestionAndThePlayEditorTrip) {
  RunFolder f;
  layOut(f);
  Shipped before = prepare(f.path(), true);
  ASSERT_GE(before.row, 0);
  // The defence profiles listed in 829: DEF1.PRF and DEF2.PRF by name.
  const std::string chosen = before.defenceProfile == "DEF1.PRF" ? "DEF2.PRF" : "DEF1.PRF";
  const int chosenRow = chosen == "DEF1.PRF" ? 0 : 1;
  Script s;
  toHub(s).shot("hub-human.png", 2500);
  // Defence profile, first half.
  s.press(kPlans, 1).await(kChooser).pick(kChooser, 5, chosenRow, 800).press(kChooser, 4, 300);
  s.shot("chosen.png", 1200);
  // A team screen's tab asks first; saving goes on to it.
  s.press(kHub, 7).await(kQuestion).shot("question.png", 800).press(kQuestion, 4).await(kNews, 20000);
  s.await(kSchedule).shot("news.png", 2500);
  s.press(kNews, 8, 300).await(kHub).await(kPanel).shot("stored.png", 2500);
  // The play editor's stand-in hands straight back: the hub again.
  s.press(kPlans, 9, 300).line("+0 await requester 554 20000").line("+0 await requester 826 20000");
  s.shot("back.png", 2500);
  s.press(kHub, 13).await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);
  run(f, s);
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_EQ(storedDefenceProfile(f.path()), chosen) << "the league file holds the saved choice";
  EXPECT_NE(f.read("editor-standin.log").find("exit 13"), std::string::npos) << f.read("editor-standin.log");
  EXPECT_NE(f.read("editor-seen.in").find("EDI:"), std::string::npos);
  expectFrames(f, {"hub-human", "chosen", "question", "news", "stored", "back"});
}

TEST(TeamHubRun, LastWeeksResultInTheNewsAndItsBoxScoreClosingBackToIt) {
  RunFolder f;
  layOut(f);
  prepare(f.path(), false);
  const std::vector<firstweek::Result> week = firstweek::TakeInFirstWeek(f.path(), kLeague);
  if (::testing::Test::HasFailure()) return;
  firstweek::Result boston;
  for (const firstweek::Result& r : week)
    if (r.home == 1 || r.road == 1) boston = r;
  ASSERT_NE(boston.home, 0) << "Boston plays in the first week";
  Script s;
  s.await(kTitle).key("SPACE").await(kMenu);
  s.press(kMenu, 30, 1000).await(kPlayMenu).press(kPlayMenu, 2).await(kLeagueMenu).press(kLeagueMenu, 95);
  s.await(kTeamPopup).press(kTeamPopup, 4).await(kNews).await(kSchedule).shot("news-week-one.png", 2500);
  // The first week's row: its box score, then back to the news.
  s.pick(kSchedule, kScheduleList, 0, 300).await(kBoxScore, 20000).await(kBoxPages).shot("news-box-score.png", 1500);
  s.press(kBoxScore, kBoxClose, 300).await(kNews, 20000).await(kSchedule).shot("news-again.png", 2500);
  s.press(kNews, kNewsToMenu, 300).await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);
  run(f, s);
  if (::testing::Test::HasFatalFailure()) return;
  {
    leaguetest::InFolder in(f.path());
    League l;
    ASSERT_EQ(l.ReadLeagueChecked(f.path().c_str(), kLeague, 1), 0) << l.ReadError();
    Schedule* sch = l.GetSchedule();
    ASSERT_TRUE(sch && sch->SelectGame(0, boston.game));
    EXPECT_EQ(sch->GetGameFlag(1), 0) << "the game stands as played";
    EXPECT_EQ(sch->GetGameSide(1, 0), boston.homePoints);
    EXPECT_EQ(sch->GetGameSide(1, 1), boston.roadPoints);
  }
  expectFrames(f, {"news-week-one", "news-box-score", "news-again"});
}

// The save heard: a profile chosen and saved by the plan popup's save
// (11); the run's mix holds the save's sound, the signing's is not there.
TEST(TeamHubRun, TheSaveIsHeard) {
  RunFolder f;
  layOut(f);
  Shipped before = prepare(f.path(), true);
  ASSERT_GE(before.row, 0);
  const std::string chosen = before.defenceProfile == "DEF1.PRF" ? "DEF2.PRF" : "DEF1.PRF";
  const std::string sound = ridgeback::test::RecordSoundIn(f.path(), RIDGEBACK_RUN_DIR, f.file("run.wav"));
  ASSERT_FALSE(sound.empty());
  Script s;
  toHub(s);
  s.press(kPlans, 1, 2500).await(kChooser).pick(kChooser, 5, chosen == "DEF1.PRF" ? 0 : 1, 800).press(kChooser, 4, 300);
  s.press(kPlans, 11, 1200);
  s.press(kHub, 13, 1500).await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);
  run(f, s, sound);
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_EQ(storedDefenceProfile(f.path()), chosen) << "saved";
  const std::string waves = std::string(RIDGEBACK_RUN_DIR) + "/Waves22/";
  const auto saved = ridgeback::test::FindWaveInMix(f.file("run.wav"), waves + "break2.wav");
  ASSERT_TRUE(saved.read) << "the run's mix and the wave";
  EXPECT_GT(saved.matched, 0.6) << "at frame " << saved.frame;
  EXPECT_LT(ridgeback::test::FindWaveInMix(f.file("run.wav"), waves + "ting.wav").matched, 0.1);
}

std::vector<std::vector<int>> storedTraining(const std::string& folder) {
  leaguetest::InFolder in(folder);
  League l;
  EXPECT_EQ(l.ReadLeagueChecked(folder.c_str(), kLeague, 1), 0) << l.ReadError();
  std::vector<std::vector<int>> rows;
  Team* t = l.GetTeam(1);
  for (int r = 0; t && r < 8; ++r) {
    const uint8_t* row = t->GetTrainingRow(r);
    rows.push_back(row ? std::vector<int>(row, row + 8) : std::vector<int>{});
  }
  return rows;
}

TEST(TeamHubRun, TheTrainingCampDefaultsATypedCellStoredAndPrinted) {
  RunFolder f;
  layOut(f);
  prepare(f.path(), true);
  constexpr int kCamp = 540, kGrid = 541, kCampTeam = 543;
  Script s;
  s.await(kTitle).key("SPACE").await(kMenu);
  s.press(kMenu, 30, 1000).await(kPlayMenu).press(kPlayMenu, 2).await(kLeagueMenu).press(kLeagueMenu, 95);
  s.await(kTeamPopup).press(kTeamPopup, 7).await(kCamp).await(kCampTeam).await(kGrid).shot("camp.png", 2500);
  s.press(kCamp, 52, 300).shot("camp-defaults.png", 800);
  // 99 typed into the quarterbacks' wind sprints: the row stays at 100.
  s.press(kGrid, 79, 300).key("BACK").line("+100 type 99").key("RETURN").shot("camp-typed.png", 800);
  s.press(kGrid, 24, 300).line("+2000 shot camp-printed.png");
  s.press(kCamp, 8, 300).await(kHub).await(kPanel);
  s.press(kHub, 13, 1500).await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);
  run(f, s);
  if (::testing::Test::HasFatalFailure()) return;
  auto rows = storedTraining(f.path());
  ASSERT_EQ(rows.size(), 8u);
  // The shipped split is whole: every row but the typed one as the file
  // gives it, the typed one cut to its 100.
  for (int r = 0; r < 8; ++r) {
    int sum = 0;
    for (int v : rows[(size_t)r]) sum += v;
    EXPECT_EQ(sum, 100) << "row " << r;
  }
  EXPECT_EQ(rows[0][0], 5) << "99 cut to what the row's other 95 percent leave";
  const std::string title = prepare(f.path(), false).city + " Training Camp Stats";
  EXPECT_TRUE(f.exists("printout/" + title + ".txt")) << title;
  EXPECT_TRUE(f.exists("webpages/" + title + ".htm")) << title;
  bool pdf = false;
  for (auto& e : std::filesystem::directory_iterator(f.file("printout"))) pdf = pdf || e.path().extension() == ".pdf";
  EXPECT_TRUE(pdf);
  expectFrames(f, {"camp", "camp-defaults", "camp-typed"});
}

// The training camp with the pointer as a hand moves it, to and fro over
// the league name (gadget 109 of 540 at 416,58, 216 x 28) while the
// sparkles come and go; one of them (GLINT_05 at 514,60) lies on the name.
// Every picture shows the name as it was first drawn, but for a sparkle
// on it.
TEST(TeamHubRun, TheCampsLeagueNameStaysWholeUnderTheSparkles) {
  RunFolder f;
  layOut(f);
  prepare(f.path(), true);
  constexpr int kCamp = 540, kGrid = 541, kCampTeam = 543, kScans = 30;
  Script s;
  s.await(kTitle).key("SPACE").await(kMenu);
  s.press(kMenu, 30, 1000).await(kPlayMenu).press(kPlayMenu, 2).await(kLeagueMenu).press(kLeagueMenu, 95);
  s.await(kTeamPopup).move(300, 300, 300).press(kTeamPopup, 7).await(kCamp).await(kCampTeam).await(kGrid);
  s.move(300, 300, 300).shot("camp-name.png", 2500);
  auto scan = [](int k) { return "camp-scan-" + std::to_string(k) + ".png"; };
  for (int x = 420; x <= 630; x += 30) s.move(x, 72, 150);
  for (int k = 0; k < kScans; ++k) s.move(k % 2 ? 300 : 520 + k, k % 2 ? 300 : 70, 150).shot(scan(k), 150);
  s.press(kCamp, 8, 300).await(kHub).await(kPanel);
  s.press(kHub, 13, 1500).await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);
  run(f, s);
  std::vector<std::string> frames = {"camp-name.png"};
  for (int k = 0; k < kScans; ++k) frames.push_back(scan(k));
  ridgeback::test::KeepFrames(f, RIDGEBACK_POINTER_FRAMES, "", frames);
  if (::testing::Test::HasFatalFailure()) return;
  const framepixels::Frame first = framepixels::read(f.file("camp-name.png"));
  ASSERT_FALSE(first.pixels.empty());
  auto sparkle = [](const RGBQUAD& c) { return c.rgbRed > 160 && c.rgbBlue > 160 && c.rgbGreen < 120; };
  ASSERT_EQ(framepixels::countColour(first, 416, 58, 632, 86, sparkle), 0) << "the first picture has no sparkle on it";
  int sparkled = 0, after = 0;
  for (int k = 0; k < kScans; ++k) {
    const framepixels::Frame fr = framepixels::read(f.file(scan(k)));
    if (fr.pixels.empty()) continue;
    if (framepixels::countColour(fr, 416, 58, 632, 86, sparkle) > 0) {
      ++sparkled;
      continue;
    }
    after += sparkled > 0;
    EXPECT_EQ(framepixels::differing(first, fr, 416, 58, 632, 86), 0) << scan(k) << ": the name as first drawn";
  }
  EXPECT_GT(sparkled, 0) << "a sparkle on the name";
  EXPECT_GT(after, 0) << "pictures after it";
  expectFrames(f, {"camp-name"});
}

}  // namespace
