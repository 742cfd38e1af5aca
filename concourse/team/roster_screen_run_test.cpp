// The team roster screen as the program runs it: the real vosk with a
// headless script from the title screen through the league menu's team
// popup, the views, a move to the reserves saved, a release and the print,
// and injured reserve on a league in its season; the league's files read
// afterwards with the league library.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "frame_pixels_testutil.h"
#include "golden/golden.h"
#include "io/files.h"
#include "io/lists.h"
#include "io/playerfile.h"
#include "league/league.h"
#include "league/playerpool.h"
#include "league/roster.h"
#include "league/team.h"
#include "league/testutil.h"
#include "team/team_run_testutil.h"
#include "tests/run_vosk.h"
#include "tests/wave_in_mix.h"

namespace {

using ridgeback::test::RunFolder;
using ridgeback::test::runVosk;
using ridgeback::test::Script;
using ridgeback::test::VoskOptions;

constexpr int kTitle = 428, kMenu = 504, kPlayMenu = 621, kLeagueMenu = 225, kTeamPopup = 652, kQuit = 800;
constexpr int kFrame = 550, kHeader = 509, kLists = 511, kUnits = 513, kPositions = 514, kInjured = 515,
              kMove = 516, kNotice = 512, kQuestion = 518;
const char kLeague[] = "ROSTA97";

struct Before {
  std::string city, nickname;
  uint16_t reserveMover = 0;  // the first defensive lineman
  uint16_t hurt = 0;
  std::vector<uint16_t> ids;  // everyone on the roster
};

// Team 1 made human-run (roster locked, no password); with stage set, its
// first linebacker out for eight weeks.
Before prepare(const std::string& folder, int stage) {
  leaguetest::InFolder in(folder);
  Before b;
  League l;
  EXPECT_EQ(l.ReadLeagueChecked(folder.c_str(), kLeague, 1), 0) << l.ReadError();
  Team* t = l.GetTeam(1);
  if (!t) return b;
  t->SetControl(1);
  t->SetRosterLocked(1);
  t->SetPassword("");
  Roster* r = l.LoadRoster(t);
  if (!r) return b;
  // Nobody hurt: every release is allowed.
  for (auto& s : r->Data()->slots)
    if (s.player && s.id) {
      s.player->ClearInjury(1);
      b.ids.push_back(s.id);
    }
  const int dl = SectionFirstSlot(SectionForPosition(kGroupDL));
  b.reserveMover = r->Data()->slots[dl].id;
  if (stage) {
    l.Data()->stage = (uint8_t)stage;
    RosPlayer* p = r->Data()->slots[SectionFirstSlot(SectionForPosition(kPosLB))].player;
    // Eight weeks for a player of his endurance: past the six of injured reserve.
    const int perWeek = 3 * p->GetRating(3) / 2;
    p->Injure(0, (uint16_t)(7 * perWeek + 1));
    EXPECT_EQ(p->GetWeeksOut(), 8);
    EXPECT_TRUE(p->IsOutLong());
    b.hurt = p->GetId();
  }
  l.SavePlayers();
  l.Save();
  b.city = t->GetCity();
  b.nickname = t->GetNickname();
  return b;
}

struct After {
  int section = -1;  // of the player asked about
  bool inPool = false;
};

After where(const std::string& folder, uint16_t id) {
  leaguetest::InFolder in(folder);
  After a;
  League l;
  EXPECT_EQ(l.ReadLeagueChecked(folder.c_str(), kLeague, 1), 0) << l.ReadError();
  Roster* r = l.LoadRoster(l.GetTeam(1));
  for (int i = 0; r && i < kRosterSlots; ++i)
    if (r->Data()->slots[i].id == id) a.section = SectionOfSlot(i);
  PlayerPool* pool = l.GetPlayerPool(2, 0);
  a.inPool = pool && pool->Find(id);
  return a;
}

using teamrun::layOut;

using teamrun::run;

Script& toRoster(Script& s) {
  s.await(kTitle).key("SPACE").await(kMenu);
  s.press(kMenu, 30, 1000).await(kPlayMenu).press(kPlayMenu, 2).await(kLeagueMenu).press(kLeagueMenu, 95);
  s.await(kTeamPopup).press(kTeamPopup, 2).await(kFrame).await(kHeader).await(kLists);
  return s;
}

TEST(RosterScreenRun, ViewsAMoveSavedAReleaseAndThePrint) {
  RunFolder f;
  layOut(f);
  Before b = prepare(f.path(), 0);
  ASSERT_NE(b.reserveMover, 0);
  Script s;
  toRoster(s).shot("offence.png", 2500);
  // Defense, then its line: the depth order shows.
  s.press(kHeader, 5, 300).await(kUnits).row(kUnits, 1, 1, 300);
  s.press(kHeader, 6, 300).await(kPositions).row(kPositions, 2, 1, 300).shot("line.png", 1200);
  // The reserves are full: the first reserve lineman (row 4) to the injured
  // list makes room; then the first lineman to the reserves.
  s.rightRow(kLists, 31, 4, 300).await(kMove).press(kMove, 3, 800);
  s.rightRow(kLists, 31, 0, 300).await(kMove).shot("move.png", 800).press(kMove, 2, 800).shot("moved.png", 800);
  s.press(kLists, 18, 800);
  // The first row of the line (now the next lineman) released.
  s.row(kLists, 34, 0, 300).press(kLists, 17, 300).await(kQuestion).shot("release.png", 800);
  s.press(kQuestion, 1, 1200).shot("released.png", 800);
  s.press(kLists, 20, 300).line("+2500 shot printed.png");
  // An open place now: the notice on the way to the menu.
  s.press(kFrame, 15, 800).await(kNotice).shot("incomplete.png", 800).press(kNotice, 1, 300).await(kMenu);
  s.press(kMenu, 34).await(kQuit).press(kQuit, 1);
  run(f, s);
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_EQ(where(f.path(), b.reserveMover).section, kSectionReserves) << "saved to the league file";
  const std::string title = std::string("Ridgeline League, ") + b.city + " Roster";
  EXPECT_TRUE(f.exists("printout/" + title + ".txt")) << title;
  EXPECT_TRUE(f.exists("webpages/" + title + ".htm")) << title;
  bool pdf = false;
  for (auto& e : std::filesystem::directory_iterator(f.file("printout"))) pdf = pdf || e.path().extension() == ".pdf";
  EXPECT_TRUE(pdf);
  // The released player: the one the roster no longer has, now in the pool.
  leaguetest::InFolder in(f.path());
  League l;
  ASSERT_EQ(l.ReadLeagueChecked(f.path().c_str(), kLeague, 1), 0);
  Roster* r = l.LoadRoster(l.GetTeam(1));
  ASSERT_NE(r, nullptr);
  PlayerPool* pool = l.GetPlayerPool(2, 0);
  ASSERT_NE(pool, nullptr);
  std::vector<uint16_t> gone;
  for (uint16_t id : b.ids)
    if (!r->GetPlayer(id)) gone.push_back(id);
  ASSERT_EQ(gone.size(), 1u) << "one player released";
  EXPECT_NE(pool->Find(gone[0]), nullptr) << "he is a free agent";
  int open = 0;
  for (int i = 0; i < kFirstInjuredSlot; ++i) open += r->Data()->slots[i].id == 0;
  EXPECT_GE(open, 1) << "his place is open";
  for (const char* shot : {"offence", "line", "move", "moved", "release", "released", "incomplete"})
    EXPECT_TRUE(golden::CapturedFrameMatches((std::string("roster_run_") + shot).c_str(), f.file(std::string(shot) + ".png")))
        << shot;
}

TEST(RosterScreenRun, InjuredReserveInTheSeason) {
  RunFolder f;
  layOut(f);
  Before b = prepare(f.path(), 10);
  ASSERT_NE(b.hurt, 0);
  Script s;
  toRoster(s);
  s.press(kHeader, 5, 300).await(kUnits).row(kUnits, 1, 2, 300).await(kInjured).shot("injured.png", 1200);
  s.doubleRow(kInjured, 22, 0, 300).await(kQuestion).shot("ireserve.png", 800).press(kQuestion, 1, 1200);
  s.shot("on-reserve.png", 800).press(kInjured, 12, 800);
  // His place is open now: the notice on the way out.
  s.press(kFrame, 15, 800).await(kNotice).press(kNotice, 1, 300).await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);
  run(f, s);
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_EQ(where(f.path(), b.hurt).section, kSectionInjured) << "on injured reserve in the league file";
  for (const char* shot : {"injured", "ireserve", "on-reserve"})
    EXPECT_TRUE(golden::CapturedFrameMatches((std::string("roster_run_") + shot).c_str(), f.file(std::string(shot) + ".png")))
        << shot;
}

// A save heard (sound 32), then a save of an arrangement over the limits
// refused (sound 28) with popup 592, whose 2 discards it.
TEST(RosterScreenRun, TheSaveAndTheRefusalAreHeard) {
  RunFolder f;
  layOut(f);
  Before b = prepare(f.path(), 0);
  ASSERT_NE(b.reserveMover, 0);
  const std::string sound = ridgeback::test::RecordSoundIn(f.path(), RIDGEBACK_RUN_DIR, f.file("run.wav"));
  ASSERT_FALSE(sound.empty());
  Script s;
  toRoster(s);
  s.press(kLists, 18, 1500);
  s.press(kHeader, 5, 300).await(kUnits).row(kUnits, 1, 1, 300);
  s.press(kHeader, 6, 300).await(kPositions).row(kPositions, 2, 1, 300);
  // The reserves are full: one more is over the limit.
  s.rightRow(kLists, 31, 0, 300).await(kMove).press(kMove, 2, 800);
  s.press(kLists, 18, 300).await(592).shot("limits.png", 1500).press(592, 2, 800);
  s.press(kFrame, 15, 800).await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);
  run(f, s, sound);
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_NE(where(f.path(), b.reserveMover).section, kSectionReserves) << "the refused arrangement was not saved";
  const std::string waves = std::string(RIDGEBACK_RUN_DIR) + "/Waves22/";
  const auto saved = ridgeback::test::FindWaveInMix(f.file("run.wav"), waves + "break2.wav");
  ASSERT_TRUE(saved.read) << "the run's mix and the wave";
  EXPECT_GT(saved.matched, 0.6) << "the save at frame " << saved.frame;
  const auto refused = ridgeback::test::FindWaveInMix(f.file("run.wav"), waves + "weather2.wav");
  EXPECT_GT(refused.matched, 0.6) << "the refusal at frame " << refused.frame;
  EXPECT_TRUE(golden::CapturedFrameMatches("roster_run_limits", f.file("limits.png")));
}

// The league tab opens the league and season popup over the screen; its
// exit closes it, and its league menu gadget leaves for the league menu.
TEST(RosterScreenRun, TheLeaguePopupOverTheScreen) {
  RunFolder f;
  layOut(f);
  prepare(f.path(), 0);
  Script s;
  toRoster(s);
  s.press(kFrame, 11, 800).await(553).shot("league-popup.png", 1200);
  s.press(553, 999, 800).shot("popup-closed.png", 800);
  s.press(kFrame, 11, 800).await(553).press(553, 1, 800).await(kLeagueMenu).shot("league-menu.png", 1500);
  s.press(kLeagueMenu, 95, 300).await(kTeamPopup).press(kTeamPopup, 2).await(kFrame).await(kLists);
  s.press(kFrame, 15, 800).await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);
  run(f, s);
  if (::testing::Test::HasFatalFailure()) return;
  for (const char* shot : {"league-popup", "popup-closed"})
    EXPECT_TRUE(golden::CapturedFrameMatches((std::string("roster_run_") + shot).c_str(), f.file(std::string(shot) + ".png")))
        << shot;
  EXPECT_TRUE(f.exists("league-menu.png"));
}

// The move popup over the lists with the pointer as a hand moves it: along
// the rows, a right click, then over the popup and back over the rows
// beside it. No list row (selected 255, lit 254) is drawn over the popup.
TEST(RosterScreenRun, TheMovePopupStaysOverTheRowsUnderThePointer) {
  RunFolder f;
  layOut(f);
  Before b = prepare(f.path(), 0);
  ASSERT_NE(b.reserveMover, 0);
  Script s;
  toRoster(s).move(150, 150, 1500);
  for (int y = 212; y <= 260; y += 12) s.move(150, y, 120);
  s.rightRow(kLists, 34, 0, 200).await(kMove).shot("move-opened.png", 800);
  s.move(320, 306, 200).move(120, 213, 200).move(120, 226, 200).move(440, 213, 200).move(320, 306, 200);
  s.shot("move-pointer.png", 600).press(kMove, 1, 300).press(kLists, 18, 800);
  s.press(kFrame, 15, 800).await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);
  run(f, s);
  ridgeback::test::KeepFrames(f, RIDGEBACK_POINTER_FRAMES, "roster_", {"move-opened.png", "move-pointer.png"});
  if (::testing::Test::HasFatalFailure()) return;
  // Popup 516 (P516 at 230,150, 180 x 170) below its title, inside its edge.
  for (const char* shot : {"move-opened.png", "move-pointer.png"}) {
    const framepixels::Frame fr = framepixels::read(f.file(shot));
    if (fr.pixels.empty()) continue;
    EXPECT_EQ(framepixels::count(fr, 238, 196, 402, 312, {255, 254}), 0) << shot << ": a row over the popup";
  }
  EXPECT_TRUE(golden::CapturedFrameMatches("roster_run_move_pointer", f.file("move-pointer.png")));
}

}  // namespace
