// The launch of one league game: the week launch's controllers by human
// sides and joysticks, the launch sequence's password answers and its
// cancel from every step, the week view and a team's season, the
// unfinished-game dialog, and the team password prompt.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "concourse_testutil.h"
#include "frontframe/display_routines.h"
#include "vosk/host/glue.h"
#include "league/game_results.h"
#include "league/game_setup.h"
#include "league/handoff_layout.h"
#include "league/league.h"
#include "league/quick_start.h"
#include "league/schedule.h"
#include "league/team.h"
#include "platform/paths.h"
#include "pregame.h"
#include "schedule_screens.h"
#include "setup_screens.h"

using frontendtest::Concourse;

namespace {

// ---- the password prompt ------------------------------------------------------------------

struct Answer {
  // A result of -1 shows that no answer has come. The flag keeps a null text apart from an empty
  // one, which mean cancelled and no password.
  int calls = 0, result = -1;
  bool text = false;
  std::string value;
};
// A global because the prompt takes a plain function as its callback; SetUp clears it for every
// test.
Answer answer;

void answered(int result, const char* text) {
  ++answer.calls;
  answer.result = result;
  answer.text = text != nullptr;
  answer.value = text ? text : "";
}

class Password : public Concourse {
 protected:
  void SetUp() override {
    Concourse::SetUp();
    startModule();
    LoadRequester(kLoadScreen, 604, nullptr, nullptr, nullptr);
    answer = Answer{};
  }
  bool up(int number) {
    CRequester* r = requester(number);
    return r && r->isVisible();
  }
  void type(const char* text) {
    CGadget* g = gadgetOf(51, 9);
    ASSERT_NE(g, nullptr);
    g->setString(text);
  }
  // Calls the dialog's handler directly, so no mouse or keyboard event is involved. The dialog
  // must already be loaded.
  void press(int number, int gadget) { requester(number)->getHandleFunc()((int16_t)gadget); }
  bool captionShown(int number, int caption) {
    CGadget* g = gadgetOf(number, caption);
    return g && !g->isHidden();
  }
};

// With an empty password the answer arrives inside the call and dialog 51 stays down. The last
// argument alone decides it: 1 is accepted and 0 refused.
TEST_F(Password, ATeamWithoutAPasswordAnswersAtOnce) {
  TeamPasswordPrompt(answered, "Boston", "", 1);
  EXPECT_EQ(answer.calls, 1);
  EXPECT_EQ(answer.result, 1);
  EXPECT_TRUE(answer.text);
  EXPECT_EQ(answer.value, "");
  EXPECT_FALSE(up(51));
  TeamPasswordPrompt(answered, "Boston", "", 0);
  EXPECT_EQ(answer.calls, 2);
  EXPECT_EQ(answer.result, 0) << "a computer-run team without a password is refused";
  EXPECT_FALSE(up(51));
  EXPECT_EQ(TeamPasswordState(), 0);
}

TEST_F(Password, TheCheckIgnoresLetterCase) {
  TeamPasswordPrompt(answered, "Boston", "Eagle", 1);
  ASSERT_TRUE(up(51));
  EXPECT_EQ(textOf(51, 17), "Boston");
  // Dialog 51 serves three purposes: caption 15 belongs to checking a password, 11 to the first
  // entry of a new one and 13 to its repetition.
  EXPECT_TRUE(captionShown(51, 15));
  EXPECT_FALSE(captionShown(51, 11));
  EXPECT_FALSE(captionShown(51, 13));
  type("eAGLE");
  press(51, 7);
  EXPECT_EQ(answer.calls, 1);
  EXPECT_EQ(answer.result, 1);
  // The callback gets the stored spelling, not the typed one.
  EXPECT_EQ(answer.value, "Eagle");
  EXPECT_FALSE(up(51));
  EXPECT_EQ(TeamPasswordState(), 0);
}

TEST_F(Password, TwoWrongAttemptsAreRefused) {
  TeamPasswordPrompt(answered, "Boston", "Eagle", 1);
  type("hawk");
  // Gadget 9 is the text field itself, and its press submits the text just as gadget 7 does. A
  // first wrong attempt gives no answer yet and leaves the dialog up.
  press(51, 9);
  EXPECT_EQ(answer.calls, 0);
  EXPECT_EQ(TeamPasswordState(), 2);
  EXPECT_TRUE(up(51));
  EXPECT_EQ(textOf(51, 9), "") << "the field is emptied for the second attempt";
  type("owl");
  press(51, 7);
  // The second wrong attempt brings up dialog 52, and the caller is not told until that dialog is
  // left.
  EXPECT_EQ(TeamPasswordState(), 4);
  ASSERT_TRUE(up(52));
  EXPECT_TRUE(captionShown(52, 14));
  EXPECT_FALSE(captionShown(52, 12));
  // Only cancel or close leave the refusal.
  press(52, 7);
  EXPECT_EQ(answer.calls, 0);
  press(52, 10);
  EXPECT_EQ(answer.calls, 1);
  EXPECT_EQ(answer.result, 0);
  // The difference matters to the launch: a refusal with a text opens its choices, and one without
  // a text cancels it.
  EXPECT_TRUE(answer.text) << "closed: refused with the text";
  EXPECT_EQ(TeamPasswordState(), 0);
  // Cancelled: refused without a text.
  TeamPasswordPrompt(answered, "Boston", "Eagle", 1);
  press(51, 8);
  EXPECT_EQ(answer.result, 0);
  EXPECT_FALSE(answer.text);
}

TEST_F(Password, ANewPasswordIsTypedTwice) {
  struct Case {
    std::vector<std::string> typed;
    int result;
    bool text;
    std::string value;
    bool refused;
  };
  // The first entry must be matched by the second or the third. "kite", "kits", "kite" is accepted
  // because the third matches the first, while "kits" and then "kitx" use up both tries. A single
  // empty entry is accepted at once as no password.
  const Case cases[] = {
      {{"kite", "kite"}, 1, true, "kite", false},
      {{"kite", "kits", "kite"}, 1, true, "kite", false},
      {{""}, 1, true, "", false},
      {{"kite", "kits", "kitx"}, 0, false, "", true},
  };
  for (const Case& c : cases) {
    answer = Answer{};
    TeamPasswordSet(answered, "Boston");
    ASSERT_TRUE(up(51));
    EXPECT_TRUE(captionShown(51, 11));
    EXPECT_FALSE(captionShown(51, 13));
    for (size_t i = 0; i < c.typed.size(); ++i) {
      // The caption for the repetition must be up by the second entry.
      if (i == 1) { EXPECT_TRUE(captionShown(51, 13)); }
      type(c.typed[i].c_str());
      press(51, 7);
    }
    if (c.refused) {
      ASSERT_TRUE(up(52));
      EXPECT_TRUE(captionShown(52, 12));
      EXPECT_EQ(answer.calls, 0);
      // The refusal of a new password is cancelled here, so the answer has no text, unlike a
      // refusal that is closed.
      press(52, 8);
    }
    EXPECT_EQ(answer.calls, 1) << c.typed.size();
    EXPECT_EQ(answer.result, c.result) << c.typed.size();
    EXPECT_EQ(answer.text, c.text);
    EXPECT_EQ(answer.value, c.value);
    EXPECT_EQ(TeamPasswordState(), 0);
  }
}

// ---- the launch ----------------------------------------------------------------------------

class Launch : public Concourse {
 protected:
  void SetUp() override {
    Concourse::SetUp();
    startOnQuickStartLeague();
    // Week 0, game 0 supplies the two teams of the launch tests: team 0 is the home side and team
    // 1 the road side.
    schedule = CurrentLeague->GetSchedule();
    ASSERT_TRUE(schedule->SelectGame(0, 0));
    home = schedule->GetGameTeam(0);
    road = schedule->GetGameTeam(1);
    // Without this a human side could stop at the password prompt. The tests that want the prompt
    // set a password themselves.
    for (Team* t : {home, road}) t->SetPassword("");
  }
  void TearDown() override {
    // The screen state and the game objects are freed before the base fixture takes down what they
    // were built on.
    FreeScheduleScreenState();
    FreeLeagueGameObjects();
    Concourse::TearDown();
  }
  // 0, 1 or 2 joysticks: the second is available only together with the first.
  void joysticks(int n) {
    InputDevices->SetAvailable(kInputJoystick1, n >= 1);
    InputDevices->SetAvailable(kInputJoystick2, n >= 2);
  }
  bool up(int number) {
    CRequester* r = requester(number);
    return r && r->isVisible();
  }
  // A missing dialog ends this helper with a failure instead of a crash, but the calling test goes
  // on.
  void press(int number, int gadget) {
    CRequester* r = requester(number);
    ASSERT_NE(r, nullptr) << number;
    r->getHandleFunc()((int16_t)gadget);
  }
  Schedule* schedule = nullptr;
  Team* home = nullptr;
  Team* road = nullptr;
};

TEST_F(Launch, TheWeekLaunchGivesEachHumanSideItsController) {
  struct Case {
    int humans, joysticks, play;
    int32_t home, road;
    int screen;  // 614 controllers, 506 pre-game
  };
  // A played game with a human side stops at the controller screen, and there only the home side
  // has a device: two humans with one joystick give joystick 1 and the computer. The same two
  // humans in a simulated game both get joystick 1 and go straight to pre-game.
  const Case cases[] = {
      {0, 0, 1, kInputComputer, kInputComputer, 506}, {0, 2, 0, kInputComputer, kInputComputer, 506},
      {1, 0, 1, kInputLocal16, kInputComputer, 614},  {1, 1, 1, kInputJoystick1, kInputComputer, 614},
      {1, 2, 1, kInputJoystick1, kInputComputer, 614}, {1, 0, 0, kInputLocal16, kInputComputer, 506},
      {2, 0, 1, kInputLocal16, kInputComputer, 614},  {2, 1, 1, kInputJoystick1, kInputComputer, 614},
      {2, 2, 1, kInputJoystick1, kInputComputer, 614}, {2, 1, 0, kInputJoystick1, kInputJoystick1, 506},
      {2, 0, 0, kInputLocal16, kInputLocal16, 506},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.humans << " humans, " << c.joysticks << " joysticks, play " << c.play);
    // Every case begins without the state and game objects of the case before.
    FreeScheduleScreenState();
    FreeLeagueGameObjects();
    home->SetControl(c.humans >= 1);
    road->SetControl(c.humans >= 2);
    joysticks(c.joysticks);
    // With fast simulation on, a simulated game would leave the module at once and not reach the
    // pre-game screen.
    CurrentGame->SetFastSim(0);
    ScheduleWeekScreen();
    SelectGameForLaunch(0, 0);
    PlayWeekGame(c.play);
    EXPECT_EQ(CurrentGame->GetInputDevice(0), c.home);
    EXPECT_EQ(CurrentGame->GetInputDevice(1), c.road);
    EXPECT_EQ(head(), c.screen);
    ASSERT_NE(CurrentSetup, nullptr);
    // The setup record must repeat what the game object holds: the league flag, both team ids and
    // the home side's device.
    EXPECT_EQ(CurrentSetup->GetLeagueGame(), 1);
    EXPECT_EQ(CurrentSetup->GetTeamId(0), home->GetId());
    EXPECT_EQ(CurrentSetup->GetTeamId(1), road->GetId());
    EXPECT_EQ(CurrentSetup->GetInputDevice(0), c.home);
    EXPECT_STREQ(CurrentGame->GetTitle(), "Week One");
    FreePregameScreen();
    FreeControllerSetup();
  }
  // The controls belong to the league's teams, so they are put back to the computer after the last
  // case.
  home->SetControl(0);
  road->SetControl(0);
}

TEST_F(Launch, AFastGameOfTheWeekLaunchLeavesAtOnce) {
  ScheduleWeekScreen();
  SelectGameForLaunch(0, 3);
  // Fast simulation together with play 0 skips the pre-game screen: game.in is written and the
  // exit code is that of a simulated game.
  CurrentGame->SetFastSim(1);
  PlayWeekGame(0);
  EXPECT_TRUE(endAsked());
  EXPECT_EQ(ModuleExitCode, 1);
  EXPECT_TRUE(platform::fileExists("game.in"));
}

// The steps a launch with one human side goes through, from the week view.
TEST_F(Launch, PasswordAnswersLeadToTheirSteps) {
  home->SetControl(1);
  home->SetPassword("Eagle");
  ScheduleWeekScreen();
  ScheduleScreen();
  ASSERT_TRUE(up(13));
  GetScheduleState()->selectedWeek = 0;
  // Only the low seven bits count, so this is game 0, the one whose teams SetUp fetched.
  GetScheduleState()->selectedGame = 0x80;
  // Accepted: the side is set up and the game leaves to be played.
  GoToLaunchStep(0);
  ASSERT_TRUE(up(42));
  EXPECT_EQ(textOf(42, 11), home->GetCity());
  EXPECT_EQ(textOf(42, 6), road->GetCity());
  press(42, 8);
  ASSERT_TRUE(up(51));
  // Typed in lower case on purpose; the check ignores letter case.
  gadgetOf(51, 9)->setString("eagle");
  // This one press runs the rest of the launch. The accepted password leads through the input
  // device, the plans, the play calling and the jerseys to step 17.
  press(51, 7);
  EXPECT_TRUE(endAsked());
  EXPECT_EQ(ModuleExitCode, 3);
  EXPECT_EQ(home->GetPassValid(), 1);
  EXPECT_EQ(CurrentGame->GetPassValid(0), 1);
  EXPECT_EQ(CurrentGame->GetInputDevice(0), kInputLocal16);
  // The road side keeps the device it got when both sides were given to the computer.
  EXPECT_EQ(CurrentGame->GetInputDevice(1), kInputComputer);
  EXPECT_TRUE(platform::fileExists("game.in"));
  EXPECT_EQ(LaunchStep, 17);

  // Refused with a text: the refusal's choices (48 when played).
  ModuleExitCode = 0;
  platform::removeFile("game.in");
  GoToLaunchStep(0);
  press(42, 8);
  ASSERT_TRUE(up(51));
  // Closing the prompt refuses with a text. With one human side that leads to step 7, and since
  // the game is to be played its dialog is 48.
  press(51, 10);
  EXPECT_EQ(LaunchStep, 7);
  EXPECT_TRUE(up(48));
  // "Computer": the side is the computer's and the game goes on.
  press(48, 19);
  EXPECT_TRUE(endAsked());
  EXPECT_EQ(CurrentGame->GetInputDevice(0), kInputComputer);
  // The choice changes the team's own control as well as the game's input device.
  EXPECT_EQ(home->GetControl(), 0);
}

TEST_F(Launch, CancellingAtAnyStepGoesBackWithTheControlRestored) {
  struct Case {
    const char* what;
    int entryMode;
    std::vector<std::pair<int, int>> presses;  // requester, gadget
  };
  // Each case lists the presses that lead from the match-up to a cancel. In the refusal case 42
  // plays, 51 is closed and 48 is cancelled. The last case simulates with gadget 9 and is still
  // asked for the password.
  const Case cases[] = {
      {"match-up", 1, {{42, 10}}},
      {"password", 1, {{42, 8}, {51, 8}}},
      {"refusal", 1, {{42, 8}, {51, 10}, {48, 23}}},
      {"match-up from the team", 2, {{42, 10}}},
      {"password from the team", 2, {{42, 9}, {51, 8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreeScheduleScreenState();
    home->SetControl(1);
    home->SetPassword("Eagle");
    // Step 6 skips the prompt once 0 or 1 is stored, so the mark is put back to -1 for each case.
    home->SetPassValid(-1);
    ScheduleWeekScreen();
    if (c.entryMode == 1)
      ScheduleScreen();
    else
      TeamScheduleScreen(home);
    // Set by hand because CancelLaunch picks the screen to return to from this value.
    GetScheduleState()->entryMode = c.entryMode;
    GetScheduleState()->selectedWeek = 0;
    GetScheduleState()->selectedGame = 0x80;
    // The starting screen is hidden first; finding it visible at the end then proves that the
    // cancel opened it again.
    requester(c.entryMode == 1 ? 13 : 9)->Hide();
    GoToLaunchStep(0);
    for (auto [number, gadget] : c.presses) {
      ASSERT_TRUE(up(number)) << number;
      // A refusal's "computer" would change the control: this one cancels.
      press(number, gadget);
    }
    EXPECT_TRUE(up(c.entryMode == 1 ? 13 : 9));
    for (int n : {42, 48, 51}) EXPECT_FALSE(up(n)) << n;
    // The human side must be human again, whatever the steps before the cancel did.
    EXPECT_EQ(home->GetControl(), 1);
    EXPECT_EQ(road->GetControl(), 0);
    EXPECT_FALSE(endAsked());
  }
}

TEST_F(Launch, TheWeekViewListsTheWeeksGamesAsLines) {
  // Game 1 of week 0 ends 24 to 21 with the overtime flag set, so the same week shows a played
  // game beside unplayed ones.
  CurrentLeague->RecordGameResult(0, 1, 24, 21, 1);
  ScheduleWeekScreen();
  ScheduleScreen();
  ASSERT_TRUE(up(13));
  // The current week's header and title.
  EXPECT_FALSE(gadgetOf(13, 2)->isHidden());
  EXPECT_TRUE(gadgetOf(13, 5)->isHidden());
  EXPECT_TRUE(gadgetOf(13, 6)->isHidden());
  EXPECT_FALSE(gadgetOf(13, 33)->isHidden());
  EXPECT_TRUE(gadgetOf(13, 34)->isHidden());
  EXPECT_TRUE(gadgetOf(13, 10)->isHidden()) << "no week before the first";
  EXPECT_FALSE(gadgetOf(13, 13)->isHidden());
  // Each game takes three gadgets: two boxes and a line. Game g has its boxes at 61 + 3g and 62 +
  // 3g and its line at 63 + 3g, so game 1 uses 64, 65 and 66.
  EXPECT_EQ(textOf(13, 63), std::string(road->GetCity()) + " AT " + home->GetCity());
  EXPECT_FALSE(gadgetOf(13, 61)->isHidden());
  // The played game: its score, no boxes.
  schedule->SelectGame(0, 1);
  EXPECT_EQ(textOf(13, 66), std::string(schedule->GetGameTeam(0)->GetCity()) + " 24, " +
                                schedule->GetGameTeam(1)->GetCity() + " 21, (OT)");
  EXPECT_TRUE(gadgetOf(13, 64)->isHidden());
  EXPECT_TRUE(gadgetOf(13, 65)->isHidden());
  // The next week: the future header, no boxes.
  OldWeekScreenHandler(13);
  EXPECT_EQ(GetScheduleState()->shownWeek, 1);
  EXPECT_FALSE(gadgetOf(13, 5)->isHidden());
  EXPECT_FALSE(gadgetOf(13, 34)->isHidden());
  EXPECT_TRUE(gadgetOf(13, 61)->isHidden());
  // A line's game launched as "simulate" (its play box unticked).
  OldWeekScreenHandler(10);
  // 63 + 3 * 2 is 69, the line of game 2. Pressing it launches that game.
  OldWeekScreenHandler(63 + 3 * 2);
  EXPECT_TRUE(endAsked());
  EXPECT_EQ(ModuleExitCode, 1);
  EXPECT_EQ(CurrentGame->GetGameNumber(), 2);
  EXPECT_EQ(CurrentGame->GetGameSim(), 0);
}

TEST_F(Launch, ATeamsSeasonGameByGame) {
  // Week 3 played, the team's game of week 5 removed: a bye.
  for (int w = 0; w < 3; ++w)
    for (int g = 0; g < schedule->GetInfo(1, w); ++g) CurrentLeague->RecordGameResult(w, g, 20, 10, 0);
  ScheduleWeekScreen();
  TeamScheduleScreen(home);
  ASSERT_TRUE(up(9));
  // The number of regular-season weeks. Rows from this number up to 17 must be hidden.
  const int regular = schedule->GetInfo(3, 0);
  for (int k = 0; k < 18; ++k) EXPECT_EQ(gadgetOf(9, 8 + 2 * k)->isHidden(), k >= regular) << k;
  // Played weeks before the results week are disabled; the results week and
  // the current one are not; later weeks are.
  EXPECT_TRUE(gadgetOf(9, 9)->isDisabled());
  // Row k has its game button at 9 + 2k. Weeks 0 to 2 are played, so week 2 is the results week
  // and week 3 the current one: both stay enabled, while weeks 0 and 4 do not.
  EXPECT_FALSE(gadgetOf(9, 9 + 2 * 2)->isDisabled());
  EXPECT_FALSE(gadgetOf(9, 9 + 2 * 3)->isDisabled());
  EXPECT_TRUE(gadgetOf(9, 9 + 2 * 4)->isDisabled());
  EXPECT_NE(textOf(9, 9 + 2 * 3).find(" AT "), std::string::npos);
  EXPECT_FALSE(gadgetOf(9, 55)->isHidden());
  EXPECT_FALSE(gadgetOf(9, 56)->isHidden());
  EXPECT_FALSE(gadgetOf(9, 4)->isDisabled()) << "team editing";
  const std::string header = textOf(9, 6);
  // A search that may match only at position 0 tests that the header starts with the abbreviation.
  EXPECT_EQ(header.rfind(home->GetAbbreviation(), 0), 0u) << header;
  // Play-off rows only for rounds the team plays.
  for (int j = 0; j < 4; ++j) EXPECT_TRUE(gadgetOf(9, 44 + 2 * j)->isHidden()) << j;
  // A bye: "bye", disabled.
  FreeScheduleScreenState();
  ScheduleWeekScreen();
  const uint16_t g = schedule->FindTeamGame(home->GetId(), 5);
  ASSERT_NE(g, kNoGame);
  ScheduleGame& game = schedule->Record()->weeks[5].games[g];
  const uint8_t keep0 = game.team0, keep1 = game.team1;
  // Both team numbers are overwritten in the schedule's own record, so the home team has no game
  // in week 5. The old values are written back before more results are recorded.
  game.team0 = game.team1 = 0xFF;
  TeamScheduleScreen(home);
  EXPECT_EQ(textOf(9, 9 + 2 * 5), "bye");
  EXPECT_TRUE(gadgetOf(9, 9 + 2 * 5)->isDisabled());
  game.team0 = keep0;
  game.team1 = keep1;
  // The season's last week done: no play or simulate of this week's game.
  FreeScheduleScreenState();
  // Starts at week 3 because weeks 0 to 2 already have their results.
  for (int w = 3; w < regular; ++w)
    for (int n = 0; n < schedule->GetInfo(1, w); ++n) CurrentLeague->RecordGameResult(w, n, 20, 10, 0);
  ScheduleWeekScreen();
  TeamScheduleScreen(home);
  // The home team may have reached the play-offs, so the hidden buttons are checked only when it
  // has no game in the first week after the season.
  if (schedule->FindTeamGame(home->GetId(), regular) == kNoGame) {
    EXPECT_TRUE(gadgetOf(9, 55)->isHidden());
    EXPECT_TRUE(gadgetOf(9, 44)->isHidden());
  }
}

// ---- the unfinished game ------------------------------------------------------------------

class Unfinished : public Launch {
 protected:
  // One league game in game.in and game.org, as a game left in the folder.
  void leaveGame() {
    // Files from an earlier round of the loop are removed, so what the test reads was written
    // here.
    for (const char* name : {"game.in", "game.org"}) platform::removeFile(name);
    SelectGameForLaunch(0, 4);
    CurrentGame->SetComputerSides();
    // 2 is neither of the values the dialog writes, so a byte still at 2 proves that gadget 1 left
    // it alone.
    CurrentGame->SetGameSim(2);
    CurrentGame->WriteGameIn(0);
    BackupGameIn(0);
    // The league is dropped so that the test can see the handler load it again from the game.
    delete CurrentLeague;
    CurrentLeague = nullptr;
  }
  // Reads the file itself rather than the game object. A file too short for the offset makes at()
  // throw and fails the test.
  int gameSimByte() {
    std::string in = leaguetest::readFile(file("game.in"));
    return (int)(uint8_t)in.at(handoff::kGameSimFileOffset);
  }
};

TEST_F(Unfinished, PlayOrSimulateRewritesGameInAndReloadsTheLeague) {
  for (int gadget : {22, 24, 1}) {
    SCOPED_TRACE(gadget);
    leaveGame();
    ResumeGameScreen();
    ASSERT_TRUE(up(99));
    EXPECT_TRUE(gadgetOf(99, 23)->isHidden()) << "a league game";
    EXPECT_FALSE(gadgetOf(99, 24)->isHidden());
    EXPECT_FALSE(textOf(99, 30).empty());
    press(99, gadget);
    EXPECT_TRUE(endAsked());
    EXPECT_EQ(ModuleExitCode, 3);
    EXPECT_EQ(gameSimByte(), gadget == 22 ? 1 : gadget == 24 ? 0 : 2);
    ASSERT_NE(CurrentLeague, nullptr) << "the game's league is read again";
    EXPECT_STREQ(CurrentLeague->GetFileName(), "ROSTA97");
    // The screen state must point into the newly loaded league, not at the schedule of the deleted
    // one.
    EXPECT_EQ(GetScheduleState()->schedule, CurrentLeague->GetSchedule());
    // The exit code, the exit flag and the league are restored, because the next round selects and
    // writes a game again.
    ModuleExitCode = 0;
    fExitting = 0;
    EnsureQuickStartLeague();
  }
}

// Gadget 26 moves the game out of the working folder and returns to the main menu without leaving
// the module.
TEST_F(Unfinished, KeepingItMovesItsFilesIntoAFolder) {
  leaveGame();
  ResumeGameScreen();
  press(99, 26);
  EXPECT_TRUE(std::filesystem::exists(file("GAME0000")));
  EXPECT_FALSE(platform::fileExists("game.in"));
  EXPECT_FALSE(platform::fileExists("game.org"));
  EXPECT_EQ(head(), kMainMenu);
  EXPECT_FALSE(endAsked());
}

TEST_F(Unfinished, ShiftedScreensMoveTheDialog) {
  leaveGame();
  ulXOffset = 0;
  ResumeGameScreen();
  std::vector<int> before;
  // The continue button, gadget 1, comes last, so the first six positions line up with the loop
  // over the moved gadgets below.
  for (int n : {28, 30, 22, 26, 24, 23, 1}) before.push_back(gadgetOf(99, n)->getX());
  const int x = requester(99)->getX();
  requester(99)->Hide();
  FreeScheduleScreenState();
  // The requester files are closed and opened again so that the second dialog starts from its
  // unshifted position. A dialog reused from the first call could spoil the comparison.
  CloseRequesterFiles();
  OpenRequesterFiles();
  LoadRequester(kLoadScreen, 604, nullptr, nullptr, nullptr);
  // An offset of 80 still moves the dialog by 45: the amount is fixed and does not follow the
  // offset.
  ulXOffset = 80;
  ResumeGameScreen();
  EXPECT_EQ(requester(99)->getX(), x - 45);
  int i = 0;
  for (int n : {28, 30, 22, 26, 24, 23}) EXPECT_EQ(gadgetOf(99, n)->getX(), before[i++] - 45) << n;
  EXPECT_EQ(gadgetOf(99, 1)->getX(), before[6]) << "the continue button stays";
  // The offset is global and would shift the dialogs of later tests.
  ulXOffset = 0;
}

TEST_F(Unfinished, WithoutAGameTheFilesArePutAway) {
  // Both files exist but are empty, so no game can be read from them. The dialog is passed over,
  // the files are put away and the main menu opens.
  leaguetest::writeFile(file("game.org"), "");
  leaguetest::writeFile(file("game.in"), "");
  ResumeGameScreen();
  EXPECT_FALSE(up(99));
  EXPECT_FALSE(platform::fileExists("game.in"));
  EXPECT_EQ(head(), kMainMenu);
}

}  // namespace
