// The suspended-games screen as the program runs it: games broken off in
// the action game (the stand-in leaves game.sav) listed, one deleted and
// one resumed.
#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "golden/golden.h"
#include "testing/game_in.h"
#include "tests/run_vosk.h"

namespace {

namespace fs = std::filesystem;
using ridgeback::test::RunFolder;
using ridgeback::test::Script;
using ridgeback::test::VoskOptions;

constexpr int kTitle = 428, kMenu = 504, kPlayMenu = 621, kSetup = 505, kControllers = 614, kPregame = 506,
              kQuit = 800, kScreen = 617, kPopup = 618, kConfirm = 619;
constexpr int kList = 193, kDelete = 228, kResume = 229, kBack = 230;

// An exhibition from the main menu to the action game and back.
Script& Exhibition(Script& s) {
  s.press(kMenu, 30, 1000).await(kPlayMenu).press(kPlayMenu, 1).await(kSetup).press(kSetup, 8, 500);
  s.await(kControllers).press(kControllers, 32, 500).await(kPregame).press(kPregame, 6, 1500);
  s.line("+0 await requester 504 20000");
  return s;
}

Script& ToSuspended(Script& s) {
  s.press(kMenu, 30, 1000).await(kPlayMenu).press(kPlayMenu, 4).await(kScreen).await(kPopup);
  return s;
}

std::vector<std::string> Folders(const RunFolder& f) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(f.path()))
    if (e.is_directory() && e.path().filename().string().rfind("GAME", 0) == 0) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

ridgeback::test::VoskResult RunFront(const RunFolder& f, const Script& s) {
  f.copyShippedLeagues();
  f.copyModules(RIDGEBACK_RUN_DIR, {"Concourse.so"});
  f.copyModules(ACTION_STANDIN_DIR, {"Scrimmage.so"});
  VoskOptions o = ridgeback::test::scriptedRun(f, s, 120);
  return ridgeback::test::runVosk(f, o);
}

}  // namespace

// Two games broken off: both listed; No keeps the first, Yes deletes it;
// the other resumed as a simulated game goes to the action game with game
// type 0.
TEST(SuspendedGamesRun, TwoGamesListedOneDeletedOneResumedSimulated) {
  RunFolder f;
  f.write("standin.plan", "suspend\nsuspend\nback\n");
  Script s;
  s.await(kTitle).key("SPACE").await(kMenu);
  Exhibition(s);
  Exhibition(s);
  ToSuspended(s).shot("suspended.png", 1500);
  s.pick(kPopup, kList, 0, 300).press(kPopup, kDelete, 300).await(kConfirm).shot("delete.png", 800);
  s.press(kConfirm, 3, 300).press(kPopup, kDelete, 500).await(kConfirm).press(kConfirm, 2, 300);
  s.await(kMenu);
  ToSuspended(s).shot("one-left.png", 1500).pick(kPopup, kList, 0, 300);
  s.line("answer dialog MP_LOADSELECT = 1007").press(kPopup, kResume, 300);
  s.line("+0 await requester 504 20000").press(kMenu, 34, 1000).await(kQuit).press(kQuit, 1);
  auto r = RunFront(f, s);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(f.read("standin.log"), "entry 1 exit 4\nentry 2 exit 4\nentry 3 exit 4\n") << r.errors;
  EXPECT_TRUE(Folders(f).empty());
  frontendtest::GameIn g;
  ASSERT_TRUE(frontendtest::ReadGame(f.file("seen-3.in"), 1, &g));
  EXPECT_EQ(g.gdi.gameSim, 0);
  EXPECT_TRUE(golden::CapturedFrameMatches("suspended_games", f.file("suspended.png")));
  EXPECT_TRUE(golden::CapturedFrameMatches("suspended_games_delete", f.file("delete.png")));
}

// A double click resumes at once and keeps the game type (the
// demonstration's 3); Play writes 1; back, and a resume without a row, go to
// the main menu.
TEST(SuspendedGamesRun, ADoubleClickResumesWithoutTheQuestion) {
  RunFolder f;
  f.write("standin.plan", "suspend\nsuspend\nback\nback\n");
  Script s;
  s.await(kTitle).key("SPACE").await(kMenu);
  // The idle menu's demonstration game, broken off.
  s.line("+185000 await requester 504 20000");
  Exhibition(s);
  ToSuspended(s).press(kPopup, kBack, 500).await(kMenu);
  ToSuspended(s).press(kPopup, kResume, 500).await(kMenu);
  ToSuspended(s).pick(kPopup, kList, 0, 300, true).line("+0 await requester 504 20000");
  s.line("answer dialog MP_LOADSELECT = 1006");
  ToSuspended(s).pick(kPopup, kList, 0, 300).press(kPopup, kResume, 300).line("+0 await requester 504 20000");
  s.press(kMenu, 34, 1000).await(kQuit).press(kQuit, 1);
  auto r = RunFront(f, s);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(f.read("standin.log"), "entry 1 exit 4\nentry 2 exit 4\nentry 3 exit 4\nentry 4 exit 4\n") << r.errors;
  // The dialog asked once: for Play, not for the double click.
  size_t asked = 0;
  for (size_t at = r.errors.find("dialog: MP_LOADSELECT"); at != std::string::npos;
       at = r.errors.find("dialog: MP_LOADSELECT", at + 1))
    ++asked;
  EXPECT_EQ(asked, 1u) << r.errors;
  frontendtest::GameIn first, second, doubled, played;
  ASSERT_TRUE(frontendtest::ReadGame(f.file("seen-1.in"), 1, &first));
  ASSERT_TRUE(frontendtest::ReadGame(f.file("seen-2.in"), 1, &second));
  ASSERT_TRUE(frontendtest::ReadGame(f.file("seen-3.in"), 1, &doubled));
  ASSERT_TRUE(frontendtest::ReadGame(f.file("seen-4.in"), 1, &played));
  EXPECT_EQ(first.gdi.gameSim, 3);
  EXPECT_EQ(second.gdi.gameSim, 1);
  auto same = [](const frontendtest::GameIn& a, const frontendtest::GameIn& b) {
    return a.gdi.side[0].teamId == b.gdi.side[0].teamId && a.gdi.side[1].teamId == b.gdi.side[1].teamId;
  };
  // The double-clicked game keeps the type it was broken off with.
  const frontendtest::GameIn& original = same(doubled, first) ? first : second;
  EXPECT_TRUE(same(doubled, original));
  EXPECT_EQ(doubled.gdi.gameSim, original.gdi.gameSim);
  EXPECT_EQ(played.gdi.gameSim, 1);
  EXPECT_TRUE(Folders(f).empty());
}

// A suspended game whose copy was cut short is listed, marked; Resume tells
// why it cannot be played and keeps the screen; Delete takes its folder.
TEST(SuspendedGamesRun, ADamagedGameIsListedMarkedAndCanBeDeleted) {
  RunFolder f;
  f.write("standin.plan", "suspend\n");
  Script first;
  first.await(kTitle).key("SPACE").await(kMenu);
  Exhibition(first);
  first.press(kMenu, 34, 1000).await(kQuit).press(kQuit, 1);
  auto r = RunFront(f, first);
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(Folders(f), std::vector<std::string>{"GAME0000"});
  std::string org = f.read("GAME0000/game.org");
  ASSERT_GT(org.size(), 7u);
  org.resize(org.size() - 7);
  f.write("GAME0000/game.org", org);
  Script s;
  s.await(kTitle).key("SPACE").await(kMenu);
  ToSuspended(s).shot("damaged.png", 1500).pick(kPopup, kList, 0, 300).press(kPopup, kResume, 300);
  s.awaitBox("cannot be resumed").await(kPopup);
  s.press(kPopup, kDelete, 500).await(kConfirm).press(kConfirm, 2, 300).await(kMenu);
  s.press(kMenu, 34, 1000).await(kQuit).press(kQuit, 1);
  r = RunFront(f, s);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.errors.find("Suspended Games: The suspended game in GAME0000 cannot be read"), std::string::npos)
      << r.errors;
  EXPECT_TRUE(Folders(f).empty()) << "deleted";
  EXPECT_EQ(f.read("standin.log"), "entry 1 exit 4\n") << "never resumed";
}
