// An exhibition played to its end with the play editor's files: from the
// pre-game screen into the editor, where an offence Quick Plan is saved, a
// profile calling three of its slots in every situation is saved with it
// and a defence Quick Plan is saved; back on the pre-game screen the home
// side takes the profile and the defence plan, the game is watched with
// both clubs computer-coached and six-minute quarters, the half-time
// chooser lists the profile and keeps it for the second half, and the final
// screen leads back to the front end. The play log tells which plays the
// home side called.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "editor_run_util.h"
#include "league/handoff_layout.h"
#include "plays/coaching_profile.h"
#include "plays/game_plan.h"
#include "plays/plan_editing.h"
#include "plays/stock_library.h"
#include "tests/run_vosk.h"
#include "tests/watched_game.h"

namespace {

namespace fs = std::filesystem;
using namespace editorrun;

constexpr int kMain = 1900, kReturn = 19, kProfileButton = 4, kProfileScreen = 1960, kCopy = 1962;
constexpr int kHomeControllers = 627, kRoadControllers = 628, kHomeComputer = 9, kRoadComputer = 15,
              kControllersContinue = 32, kPregameOptions = 128, kOptions = 510, kSixMinutes = 1, kPregamePlay = 6;
constexpr int kPlanChooser = 620, kChooserList = 1, kChooserSelect = 8, kOffenceProfile = 14, kDefencePlan = 19;
constexpr int kHalftime = 631, kFinal = 635, kHalftimePanel = 632, kPlansTab = 79, kHomePlans = 345,
              kHomeOffProfile = 425, kHalftimeChooser = 633;
constexpr int kGameMs = 3600000;
// The middle of the 4-play view's first cell (120 x 153 from (28, 58)).
constexpr int kCellX = 28 + 60, kCellY = 58 + 70;

std::string n(int v) { return std::to_string(v); }

void menu(Script& s, int command) {
  s.line("+0 move 30 1").line("+300 menu " + n(command)).line("+500 move 560 440");
}

// One play of the play log: the club with the ball and the two calls, as
// "That was <offence's call> against <defence's call>." names them (an
// audible's call by the play it came from).
struct LoggedPlay {
  std::string offence, offenceCall, defenceCall;
  bool secondHalf = false;
};

std::string withoutAudible(std::string call) {
  const size_t at = call.find(" audible from ");
  if (at != std::string::npos) call = call.substr(at + 14);
  // The club's name ("Riveters's Run left") when the text names it.
  const size_t own = call.find("'s ");
  if (own != std::string::npos) call = call.substr(own + 3);
  return call;
}

std::vector<LoggedPlay> loggedPlays(const std::string& log) {
  // The log breaks its lines at 77 characters: joined, one space apart;
  // its sentence marks (character 5) go.
  std::string text;
  for (char c : log) {
    if (c == '\r' || c == 5) continue;
    const char d = c == '\n' ? ' ' : c;
    if (d == ' ' && !text.empty() && text.back() == ' ') continue;
    text += d;
  }
  std::vector<LoggedPlay> out;
  std::string offence;
  const size_t secondHalf = text.find("left in the third quarter");
  size_t at = 0;
  while (true) {
    const size_t ball = text.find("'s ball on ", at), was = text.find("That was ", at);
    if (ball == std::string::npos && was == std::string::npos) break;
    if (ball != std::string::npos && (was == std::string::npos || ball < was)) {
      const size_t from = text.rfind(' ', ball);
      offence = text.substr(from == std::string::npos ? 0 : from + 1, ball - (from == std::string::npos ? 0 : from + 1));
      at = ball + 1;
      continue;
    }
    const size_t stop = text.find(". ", was);
    std::string calls = text.substr(was + 9, (stop == std::string::npos ? text.size() : stop) - was - 9);
    at = was + 1;
    // Each call ends with the play's number in brackets.
    auto bare = [](std::string c) {
      const size_t open = c.rfind(" (");
      return withoutAudible(open == std::string::npos ? c : c.substr(0, open));
    };
    const size_t against = calls.find(" against ");
    if (against == std::string::npos) continue;
    out.push_back({offence, bare(calls.substr(0, against)), bare(calls.substr(against + 9)),
                   secondHalf != std::string::npos && was > secondHalf});
  }
  return out;
}

bool regularCall(const std::string& call) {
  for (const char* kind : {"Run ", "Pass ", "Goal line ", "Razzle dazzle "})
    if (call.rfind(kind, 0) == 0) return true;
  return false;
}

// Keeps a file of the run beside its frames for a person to read.
void keepFile(const RunFolder& f, const std::string& name) {
  const char* keep = std::getenv("RIDGEBACK_EDITOR_ARTEFACTS");
  if (!keep || !f.exists(name)) return;
  fs::create_directories(keep);
  fs::copy_file(f.file(name), std::string(keep) + "/game_" + name, fs::copy_options::overwrite_existing);
}

TEST(EditorPlansActionRun, AWatchedExhibitionPlaysToItsEndWithTheEditorsPlanAndProfile) {
  RunFolder folder;
  watchedgame::PrepareFieldFolder(folder, {"Concourse.so", "Chalkboard.so", "Scrimmage.so", "Tallyman.so"});
  Script s;
  // Both clubs the computer's, six-minute quarters, then the editor.
  s.await(kTitle).key("SPACE").await(kMenu);
  s.press(kMenu, 30, 1000).await(kPlay).press(kPlay, 1).await(kSetupScreen).await(kPanel);
  s.press(kSetupScreen, 8).await(kControllerScreen).press(kHomeControllers, kHomeComputer, 1500);
  s.press(kRoadControllers, kRoadComputer, 500).press(kControllerScreen, kControllersContinue, 500);
  s.await(kPregame).press(kPregame, kPregameOptions, 1500).await(kOptions).press(kOptions, kSixMinutes, 500);
  s.press(kPregame, 80).await(kPlans).press(kPlans, kEditPlans);
  s.line("+0 await requester 1900 20000");
  // An offence Quick Plan of 64 plays, saved: four of each category in
  // order, so that slot 0 holds a run left, slot 4 a run middle and slot 24
  // a medium pass left.
  menu(s, 40056);
  s.line("+0 await 145");
  for (int i = 0; i < 16; ++i) s.line("+50 spin 145 " + n(1566 + i) + " +4");
  s.line("+100 press 145 1").line("+0 await 139").line("+500 shot game_editor_plan.png");
  menu(s, 40024);
  s.line("+0 await 126").line("+100 edit 126 1267 QUICKOFF").line("+100 press 126 1");
  // A shipped offence profile loaded, then edited on its screen: in the
  // situation shown, slots 1-1, 2-1 and 7-1 from the 4-play view's pages 1,
  // 2 and 7 at weight 3 each, copied to every situation; saved with its
  // plan under a name of its own.
  menu(s, 40047);
  s.line("+0 await 126").line("+100 pick 126 1090 0").line("+100 press 126 1");
  // The plays window put away (its close box), so that the screen lies open.
  s.line("+300 click 574 15").shot("game_editor_window_closed.png", 500);
  s.press(kMain, kProfileButton, 500).await(kProfileScreen).shot("game_editor_profile.png", 500);
  for (int g : {605, 608, 613, 619}) s.press(kProfileScreen, g);
  s.line("answer dialog 114 = 1111");
  s.press(kProfileScreen, 587, 300);
  const int pages[3] = {534, 535, 540};
  for (int f = 0; f < 3; ++f) {
    s.press(kProfileScreen, pages[f]).press(kProfileScreen, 571 + 3 * f);
    s.line("+100 click " + n(kCellX) + " " + n(kCellY));
  }
  // Every weight down as far as it goes (the last stays at 1), then 3 each.
  for (int f = 0; f < 3; ++f)
    for (int i = 0; i < 10; ++i) s.press(kProfileScreen, 623 + f, 50);
  for (int f = 0; f < 3; ++f)
    for (int i = 0; i < (f < 2 ? 3 : 2); ++i) s.press(kProfileScreen, 626 + f, 50);
  s.shot("game_editor_profile_placed.png", 300);
  s.press(kProfileScreen, 588).await(kCopy);
  for (int g : {31, 32, 35, 36, 33, 34, 38, 52, 55, 56, 39, 40, 42, 43, 44, 45, 46, 48, 49, 50}) s.press(kCopy, g, 50);
  s.shot("game_editor_profile_copy.png", 300).press(kCopy, 57);
  s.press(kProfileScreen, 584).line("+0 await 126").line("+100 edit 126 1267 MYOFF");
  s.line("+300 shot game_editor_profile_save.png").line("+100 press 126 1");
  s.press(kProfileScreen, 591, 500);
  // A defence Quick Plan of runs middle and short passes only, saved.
  menu(s, 40057);
  s.line("+0 await 146").line("+50 spin 146 1567 +6").line("+50 spin 146 1573 +6");
  s.line("+100 press 146 1").line("+500 shot game_editor_defence_plan.png");
  menu(s, 40024);
  s.line("+0 await 126").line("+100 edit 126 1267 QUICKDEF").line("+100 press 126 1");
  s.line("answer dialog 114 = 1111");
  s.press(kMain, kReturn, 500);
  // The pre-game screen again: the home side takes the editor's profile
  // (which carries its plan) for its offence and the editor's defence plan
  // for the first half.
  s.line("+0 await requester 506 20000").press(kPregame, 80).await(kPlans);
  s.press(kPlans, kOffenceProfile).await(kPlanChooser).shot("game_chooser_profiles.png", 800);
  s.pick(kPlanChooser, kChooserList, 0, 100).press(kPlanChooser, kChooserSelect, 300);  // MYOFF.prf
  s.press(kPlans, kDefencePlan).await(kPlanChooser).shot("game_chooser_plans.png", 800);
  s.pick(kPlanChooser, kChooserList, 1, 100).press(kPlanChooser, kChooserSelect, 300);  // QUICKDEF.pln
  s.shot("game_pregame_chosen.png", 800);
  s.press(kPregame, kPregamePlay, 500);
  s.line("+20000 shot game_field.png");
  // Half time: the chooser of the home side's offence profile lists the
  // editor's, which the second half keeps.
  s.await(kHalftime, kGameMs).press(kHalftimePanel, kPlansTab, 1500).await(kHomePlans);
  s.press(kHalftimePanel, kHomeOffProfile, 500).await(kHalftimeChooser).shot("game_halftime_chooser.png", 1000);
  s.pick(kHalftimeChooser, kChooserList, 0, 300).press(kHalftimeChooser, kChooserSelect, 300);
  s.shot("game_halftime_chosen.png", 1000);
  s.await(kFinal, kGameMs).shot("game_final.png", 1500).press(kFinal, 4, 500);
  s.await(kMenu, 600000).shot("game_menu_after.png", 1000).press(kMenu, 34).await(kQuitPopup).press(kQuitPopup, 1);
  ridgeback::test::VoskOptions o = ridgeback::test::scriptedRun(folder, s, 1500);
  o.args = {"/S5", "-l"};
  const VoskResult result = runVosk(folder, o);
  keepFrames(folder);
  for (const char* f : {"play.log", "handoff-1.in", "seen-1.in2"}) keepFile(folder, f);
  ASSERT_EQ(result.status, 0) << result.errors;
  for (const char* box : {"Fatal Error", "Play Editor Error", "System Error", "headless: script", "message box"})
    EXPECT_EQ(result.errors.find(box), std::string::npos) << box << "\n" << result.errors;
  for (const char* f : {"game_editor_profile_placed.png", "game_chooser_profiles.png", "game_chooser_plans.png",
                        "game_pregame_chosen.png", "game_field.png", "game_halftime_chooser.png", "game_final.png",
                        "game_menu_after.png"})
    EXPECT_TRUE(folder.exists(f)) << f;

  // The editor's files: the profile names slots 0, 4 and 24 of its plan,
  // a run left, a run middle and a medium pass left.
  ASSERT_TRUE(folder.exists("QUICKOFF.pln")) << result.errors;
  ASSERT_TRUE(folder.exists("QUICKDEF.pln")) << result.errors;
  ASSERT_TRUE(folder.exists("MYOFF.prf")) << result.errors;
  EXPECT_EQ(fs::file_size(folder.file("QUICKOFF.pln")) % 2, 0u) << "an offence plan";
  EXPECT_EQ(fs::file_size(folder.file("QUICKDEF.pln")) % 2, 1u) << "a defence plan";
  EXPECT_EQ(fs::file_size(folder.file("MYOFF.prf")) % 4, 2u) << "an offence profile with its plan";
  const int slots[3] = {0, 4, 24};
  {
    SetEditorDataFolder(folder.path().c_str());
    StockMap map((folder.path() + "/STOCK98.MAP").c_str());
    CoachingProfile profile;
    GamePlanData plan;
    ASSERT_EQ(ReadProfileFile(folder.file("MYOFF.prf").c_str(), profile, 1, &plan), 1);
    SetEditorDataFolder(nullptr);
    for (int number = 0; number < kSituations; ++number) {
      const uint8_t* e = profile.Situation(number);
      for (int c = 0; c < 3; ++c) {
        ASSERT_EQ(e[2 * c], kSlotChoice + slots[c]) << "situation " << number << " choice " << c;
        ASSERT_EQ(e[2 * c + 1] & kWeightMask, 3) << "situation " << number << " choice " << c;
      }
    }
    const int categories[3] = {5, 6, 13};  // run left, run middle, medium pass left
    for (int c = 0; c < 3; ++c) {
      ASSERT_TRUE(plan.IsSlotFilled((int16_t)slots[c])) << slots[c];
      EXPECT_EQ(PlanCategoryOfType(plan.slots[slots[c]].displayBits()), categories[c]) << slots[c];
    }
  }

  // The game handed over: watched, six-minute quarters, the home side's
  // first half with the editor's profile and defence plan; at half time its
  // offence profile for the second half is the editor's too.
  handoff::GdiBlock gdi;
  ASSERT_NO_FATAL_FAILURE(watchedgame::ReadWatchedExhibition(folder, &gdi));
  EXPECT_EQ(gdi.side[0].planName[0], "MYOFF.prf");
  EXPECT_EQ(gdi.side[0].planName[3], "QUICKDEF.pln");
  EXPECT_NE(gdi.side[0].planName[4], "MYOFF.prf") << "the second half's profile as set up";
  const std::string in2 = folder.read("seen-1.in2");
  EXPECT_EQ(in2.compare(0, 11, std::string("\0MYOFF.prf\0", 11)), 0) << "the second half's profile chosen";
  const auto ends = watchedgame::BlocksOf(folder.file("handoff-2.out"), handoff::kGdoTag);
  ASSERT_EQ(ends.size(), 1u);
  handoff::GdoBlock end;
  std::string why;
  ASSERT_TRUE(handoff::ReadGdo(ends[0].data(), ends[0].size(), &end, &why)) << why;
  EXPECT_GE(end.periods, 4) << "played to its end";

  // The plays called, by the play log: every scrimmage call of the home
  // club's offence is one of the profile's three slots, each called; in the
  // first half every one of its defence is a play of the editor's defence
  // plan (the second half's is the set-up's).
  const std::vector<LoggedPlay> plays = loggedPlays(folder.read("play.log"));
  const std::string home = "Scorchers";
  std::set<std::string> offence, defence;
  int homeOffence = 0, homeDefence = 0;
  for (const LoggedPlay& p : plays) {
    if (p.offence == home && regularCall(p.offenceCall)) {
      ++homeOffence;
      offence.insert(p.offenceCall);
    }
    if (!p.secondHalf && !p.offence.empty() && p.offence != home && regularCall(p.defenceCall)) {
      ++homeDefence;
      defence.insert(p.defenceCall);
    }
  }
  EXPECT_GE(homeOffence, 12) << "the home club's scrimmage plays";
  // The road club has the ball for four scrimmage plays of the first half
  // (its quarter ends with two touchdowns and their tries, and the home
  // club keeps the ball for the whole second quarter); both calls of the
  // defence plan come up among them.
  EXPECT_GE(homeDefence, 4) << "the road club's scrimmage plays of the first half";
  EXPECT_EQ(offence, (std::set<std::string>{"Run left", "Run middle", "Pass medium left"}));
  EXPECT_EQ(defence, (std::set<std::string>{"Run middle", "Pass short"}));
}

}  // namespace
