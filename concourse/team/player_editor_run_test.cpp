// The player editor as the program runs it: the real vosk with a headless
// script from the title screen through the roster screen, a double click on
// the quarterback's row, an edited rating, the biography with his passing
// lines of a week the league took in, the print, the way back and the save;
// then a computer-run team's player, who opens on his biography, and one
// of his team mates; each card shows the player's photo.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "golden/golden.h"
#include "io/files.h"
#include "io/lists.h"
#include "league/league.h"
#include "league/player.h"
#include "league/roster.h"
#include "league/team.h"
#include "league/testutil.h"
#include "team/first_week_testutil.h"
#include "team/team_run_testutil.h"
#include "tests/run_vosk.h"

namespace {

using ridgeback::test::RunFolder;
using ridgeback::test::Script;

constexpr int kTitle = 428, kMenu = 504, kPlayMenu = 621, kLeagueMenu = 225, kTeamPopup = 652, kQuit = 800;
constexpr int kRoster = 550, kHeader = 509, kLists = 511, kTeamChooser = 813;
constexpr int kEditor = 570, kPersonal = 571, kBiography = 572, kRatings = 573, kTabs = 574, kPassing = 282;
const char kLeague[] = "ROSTA97";

struct Quarterback {
  uint16_t id = 0;
  std::string first, last, city;
  int speed = -1;
};

// Team 1 made human-run, the first week taken in; its first quarterback.
Quarterback prepare(const std::string& folder) {
  Quarterback q;
  {
    leaguetest::InFolder in(folder);
    League l;
    EXPECT_EQ(l.ReadLeagueChecked(folder.c_str(), kLeague, 1), 0) << l.ReadError();
    Team* t = l.GetTeam(1);
    if (!t) return q;
    t->SetControl(1);
    t->SetRosterLocked(1);
    t->SetPassword("");
    l.Save();
  }
  firstweek::TakeInFirstWeek(folder, kLeague);
  leaguetest::InFolder in(folder);
  League l;
  EXPECT_EQ(l.ReadLeagueChecked(folder.c_str(), kLeague, 1), 0) << l.ReadError();
  q.id = firstweek::firstAt(l, 1, kPosQB);
  Roster* r = l.LoadRoster(l.GetTeam(1));
  RosPlayer* p = r ? r->GetPlayer(q.id) : nullptr;
  if (!p) return q;
  q.first = p->GetFirstName();
  q.last = p->GetLastName();
  q.city = l.GetTeam(1)->GetCity();
  q.speed = p->GetRating(kSpeed);
  return q;
}

int speedIn(const std::string& folder, uint16_t id) {
  leaguetest::InFolder in(folder);
  League l;
  EXPECT_EQ(l.ReadLeagueChecked(folder.c_str(), kLeague, 1), 0) << l.ReadError();
  Roster* r = l.LoadRoster(l.GetTeam(1));
  RosPlayer* p = r ? r->GetPlayer(id) : nullptr;
  return p ? p->GetRating(kSpeed) : -1;
}

Script& toRoster(Script& s) {
  s.await(kTitle).key("SPACE").await(kMenu);
  s.press(kMenu, 30, 1000).await(kPlayMenu).press(kPlayMenu, 2).await(kLeagueMenu).press(kLeagueMenu, 95);
  s.await(kTeamPopup).press(kTeamPopup, 2).await(kRoster).await(kHeader).await(kLists);
  return s;
}

std::string readText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(PlayerEditorRun, TheQuarterbackEditedPrintedAndSaved) {
  RunFolder f;
  teamrun::layOut(f);
  const Quarterback q = prepare(f.path());
  ASSERT_NE(q.id, 0);
  ASSERT_NE(q.speed, 88) << "the edit must show";
  Script s;
  toRoster(s).line("+1500 double 511 31 0");
  s.await(kPersonal).await(kRatings).shot("editing.png", 2500);
  // Into the speed field, the old figure wiped, then Enter.
  s.press(kRatings, 51, 300).key("END").key("BACK").key("BACK").line("+100 type 88").key("RETURN", 300);
  s.press(kEditor, 4, 300).await(kBiography).await(kTabs).await(kPassing);
  s.shot("biography.png", 1500);
  s.press(kTabs, 3, 300).line("+2500 shot printed.png");
  s.press(kEditor, 7, 800).await(kLists).shot("back.png", 800);
  s.press(kLists, 18, 1500);
  s.press(kRoster, 15, 800).await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);
  teamrun::run(f, s);
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_EQ(speedIn(f.path(), q.id), 88) << "saved to the player file";
  const std::string title = "Bio - " + q.city + " - " + q.first + " " + q.last;
  EXPECT_TRUE(f.exists("webpages/" + title + ".htm")) << title;
  ASSERT_TRUE(f.exists("printout/" + title + ".txt")) << title;
  const std::string text = readText(f.file("printout/" + title + ".txt"));
  const std::vector<std::string> rows = {"Player Bio", "Last Name", q.last, "Position", "QB", "Speed", "88",
                                        "Discipline", "ATT", "COMP", "RATING", "Last Game", "Season", "Career"};
  for (const std::string& row : rows)
    EXPECT_NE(text.find(row), std::string::npos) << row << "\n" << text;
  // The week's passing line: 31 attempts, 19 completions.
  EXPECT_NE(text.find("31"), std::string::npos) << text;
  bool pdf = false;
  for (auto& e : std::filesystem::directory_iterator(f.file("printout"))) pdf = pdf || e.path().extension() == ".pdf";
  EXPECT_TRUE(pdf);
  for (const char* shot : {"editing", "biography", "back"})
    EXPECT_TRUE(golden::CapturedFrameMatches((std::string("player_editor_run_") + shot).c_str(),
                                             f.file(std::string(shot) + ".png")))
        << shot;
}

TEST(PlayerEditorRun, AComputerRunTeamsPlayerOpensOnHisBiography) {
  RunFolder f;
  teamrun::layOut(f);
  ASSERT_NE(prepare(f.path()).id, 0);
  Script s;
  toRoster(s).press(kHeader, 4, 800).await(kTeamChooser).line("+800 row 813 1 0");
  s.line("+1500 double 511 31 0").await(kBiography).await(kTabs).shot("computer.png", 2500);
  s.press(kEditor, 7, 800).await(kLists);
  // Another of his team mates, another face on the card.
  s.line("+1500 double 511 31 4").await(kBiography).await(kTabs).shot("team_mate.png", 2500);
  s.press(kEditor, 7, 800).await(kLists);
  s.press(kRoster, 15, 800).await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);
  teamrun::run(f, s);
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_TRUE(golden::CapturedFrameMatches("player_editor_run_computer", f.file("computer.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("player_editor_run_team_mate", f.file("team_mate.png")));
}

}  // namespace
