/*
 * Checks how game settings travel between a.cfg, Setup.ini, the live globals and a game's setup.
 * The fixture points the run folder at a fresh work folder, and the tests build a byte image from
 * sample(), write it as a.cfg, load it and look at CurrentGameSettings(). The ground rules travel
 * apart from the rest: they live in Setup.ini and come into force after a.cfg has parsed. A save
 * depends on the changed flag, the game mode and the two-player flag, so tests that expect a write
 * must have the flag set.
 */
#include "game_settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "vosk/io/bytes.h"
#include "scrimmage/base/frame/controls.h"
#include "vosk/host/host.h"
#include "vosk/host/ini.h"
#include "scrimmage/game/field/field_camera.h"
#include "scrimmage/game/field/field_options.h"
#include "scrimmage/base/frame/test_support.h"
#include "tests/kill_writer.h"

namespace {

using scrtest::pathExists;
using scrtest::readFile;

// The settings, the camera, the ini object and szRunDir are globals that outlive a test, so SetUp
// and TearDown both reset them, and no test may count on what an earlier one left.
class Settings_ : public scrtest::WorkFolder {
 protected:
  void SetUp() override {
    WorkFolder::SetUp();
    // Set before Setup.ini is named again, since the tests write that file into this folder and
    // expect it to be read from there. The slash is added because dir_ comes without one.
    std::snprintf(szRunDir, sizeof szRunDir, "%s/", dir_.c_str());
    Settings.InitializeFile("Setup.ini");
    TheFieldCamera() = FieldCamera();
    CurrentGameSettings() = GameSettings{};
  }
  void TearDown() override {
    szRunDir[0] = 0;
    Settings.InitializeFile("Setup.ini");
    CurrentGameSettings() = GameSettings{};
    WorkFolder::TearDown();
  }
  std::string setupIni() { return readFile(dir_ + "/Setup.ini"); }
  // A good file: every field distinct from the defaults.
  static GameSettings sample() {
    GameSettings s;
    s.gameOptions = 0x05;
    s.displayA = 0x0A;
    s.displayB = 0x21;
    s.stadiumType = sim::kStadiumDomed;
    s.detailLevel = 2;
    s.surface = sim::kSurfaceSnow;
    s.side[0] = {1, 0x03, 0};
    s.side[1] = {2, 0x0C, 2};
    s.controller[0] = kControllerKeyboard1;
    s.controller[1] = kControllerJoystick2;
    // WriteCameraBlock gets a bare pointer and no length, so the buffer must have its full size
    // first.
    s.camera.assign((size_t)kCameraBlockBytes, 0);
    WriteCameraBlock(s.camera.data());
    s.haveCamera = true;
    s.linkOptions = 0x02;
    return s;
  }
};

// DisableTrades is worded the other way round from its neighbours: read back, this text gives
// kRuleDisableTrades alone, with the rules set to Off all cleared. QtrLen is no ground rule; it is
// there to show that saving the rules keeps the section's other keys.
const char kAllRulesOff[] =
    "[GroundRules]\r\nFatigue=Off\r\nPenalties=Off\r\nFumbles=Off\r\nIntercept=Off\r\nClock40=Off\r\n"
    "Injuries=Off\r\nDisableTrades=On\r\nQtrLen=6Min\r\n";

// Pins the byte layout, which saved files depend on: a two-byte little-endian version, fourteen
// single bytes at offsets 2 to 15, the camera block, and the link options in the last byte. The
// two sides' triples start at offsets 8 and 11, the controllers sit at 14 and 15. Inserting or
// reordering a field breaks the comparison with head even if writer and parser still agree with
// each other.
TEST_F(Settings_, TheFileHoldsTheTableInItsOrder) {
  const std::vector<uint8_t> b = GameSettingsBytes(sample());
  ASSERT_EQ(b.size(), (size_t)kSettingsBytes);
  EXPECT_EQ(GetLe16(b.data()), 6);
  const std::vector<uint8_t> head(b.begin() + 2, b.begin() + kSettingsCameraOffset);
  EXPECT_EQ(head, (std::vector<uint8_t>{0x05, 0x0A, 0x21, 2, 2, 2, 1, 0x03, 0, 2, 0x0C, 2, 3, 2}));
  EXPECT_EQ(b.back(), 0x02);
  GameSettings back;
  ASSERT_TRUE(ParseGameSettings(b.data(), b.size(), &back));
  EXPECT_EQ(GameSettingsBytes(back), b);
}

TEST_F(Settings_, VersionFiveIsIgnoredAndTheNextSaveWritesSix) {
  std::vector<uint8_t> b = GameSettingsBytes(sample());
  // The low byte of the version, so the file reads as version 5 with the rest of it valid.
  b[0] = 5;
  scrtest::writeFile(dir_ + "/a.cfg", std::string(b.begin(), b.end()));
  scrtest::writeFile(dir_ + "/Setup.ini", kAllRulesOff);
  LoadGameSettings();
  const GameSettings& s = CurrentGameSettings();
  // The defaults count as changed, which is what lets the save below replace the old file; with
  // the flag clear it would write nothing.
  EXPECT_TRUE(s.changed);
  EXPECT_EQ(s.gameOptions, 255);
  EXPECT_EQ(s.displayA, 255);
  EXPECT_EQ(s.displayB, 255);
  EXPECT_EQ(s.groundRules, 255) << "the defaults, not Setup.ini's rules";
  EXPECT_EQ(s.storedGroundRules, 255);
  EXPECT_EQ(s.stadiumType, 1);
  EXPECT_EQ(s.surface, 0);
  EXPECT_EQ(s.detailLevel, 0);
  for (const SideSettings& side : s.side) {
    EXPECT_EQ(side.options, sim::kTeamHighlightSuggested);
    EXPECT_EQ(side.playDisplay, 1);
  }
  EXPECT_EQ(s.linkOptions, sim::kLinkOption0);
  ASSERT_TRUE(SaveGameSettings(sim::kModeExhibition, false));
  const std::string saved = readFile(dir_ + "/a.cfg");
  ASSERT_EQ(saved.size(), (size_t)kSettingsBytes);
  EXPECT_EQ((uint8_t)saved[0], 6);
  EXPECT_EQ((uint8_t)saved[1], 0);
  EXPECT_FALSE(pathExists(dir_ + "/a.cfg.tmp"));
}

// Rules start out on and are cleared by an Off in either case. Injuries=maybe is not understood
// and leaves its rule on, as do the keys that are absent, so just Penalties and Clock40 drop out
// of kAllGroundRules.
TEST_F(Settings_, AGoodFileTakesTheUsersRulesFromSetupIni) {
  const std::vector<uint8_t> b = GameSettingsBytes(sample());
  scrtest::writeFile(dir_ + "/a.cfg", std::string(b.begin(), b.end()));
  scrtest::writeFile(dir_ + "/Setup.ini", "[GroundRules]\r\nPenalties=Off\r\nClock40=off\r\nInjuries=maybe\r\n");
  LoadGameSettings();
  const GameSettings& s = CurrentGameSettings();
  const uint8_t rules = (uint8_t)(sim::kAllGroundRules & ~(sim::kRulePenalties | sim::kRuleClock40));
  EXPECT_EQ(s.groundRules, rules);
  EXPECT_EQ(s.storedGroundRules, rules);
  EXPECT_EQ(s.side[1].playDisplay, 2);
  EXPECT_EQ(s.controller[0], kControllerKeyboard1);
  EXPECT_TRUE(s.changed);
  sim::GameSetup setup;
  ApplyGameSettings(s, setup);
  EXPECT_EQ(setup.groundRules, rules);
  EXPECT_EQ(setup.gameOptions, 0x05);
  EXPECT_EQ(setup.linkOptions, sim::kLinkReceiverCheckoff);
  // Comes from displayB: 0x21 has bit 5 (0x20) set, the bit the S key toggles for the sound
  // effects.
  EXPECT_EQ(setup.soundOptions, sim::kSoundEffects);
  EXPECT_EQ(setup.team[1].arcade, 2);
  EXPECT_EQ(setup.team[0].options, 0x03);
  EXPECT_EQ(CurrentFieldOptions().displayA, 0x0A);
  // The stored detailLevel goes by the name indicatorMode among the field options.
  EXPECT_EQ(CurrentFieldOptions().indicatorMode, 2);
  GameSettings again = s;
  // The way back after a game: applying the settings and taking them again must give the same
  // bytes, or they would drift with each game played.
  TakeGameSettings(setup, again);
  EXPECT_EQ(GameSettingsBytes(again), GameSettingsBytes(s));
}

// The stadium the field shows is the user's choice ("NONE" among them):
// an indoor game's dome plays in the game but is not stored as the next
// game's look.
TEST_F(Settings_, TheStadiumKeptIsTheOneChosenNotTheGames) {
  for (uint8_t chosen : {0, 1, 2}) {
    SCOPED_TRACE((int)chosen);
    GameSettings s = sample();
    s.stadiumType = chosen;
    const std::vector<uint8_t> b = GameSettingsBytes(s);
    scrtest::writeFile(dir_ + "/a.cfg", std::string(b.begin(), b.end()));
    LoadGameSettings();
    ASSERT_EQ(CurrentGameSettings().stadiumType, chosen) << "a good file";
    // Tells a good load from a fall back to the defaults, whose stadium is 1 as well: the sample
    // has displayA 0x0A, the defaults 255.
    EXPECT_EQ(CurrentGameSettings().displayA, sample().displayA);
    for (uint8_t played : {sim::kStadiumOpen, sim::kStadiumDomed}) {
      sim::GameSetup setup;
      ApplyGameSettings(CurrentGameSettings(), setup);
      setup.stadiumType = played;  // as game.in has it
      EXPECT_EQ(CurrentFieldOptions().stadium, chosen);
      // The setup now holds the stadium played in, so the kept one has to come from the field
      // options. With chosen 0 and a domed game, taking it from the setup would store 2.
      TakeGameSettings(setup, CurrentGameSettings());
      ASSERT_TRUE(SaveGameSettings(sim::kModeExhibition, false));
      LoadGameSettings();
      EXPECT_EQ(CurrentGameSettings().stadiumType, chosen) << "after a game played in " << (int)played;
    }
  }
}

TEST_F(Settings_, ALeagueGameLeavesGroundRulesAsTheyWere) {
  const std::vector<uint8_t> b = GameSettingsBytes(sample());
  scrtest::writeFile(dir_ + "/a.cfg", std::string(b.begin(), b.end()));
  scrtest::writeFile(dir_ + "/Setup.ini", kAllRulesOff);
  LoadGameSettings();
  // The league's own rules are the game's.
  CurrentGameSettings().groundRules = sim::kAllGroundRules;
  ASSERT_TRUE(SaveGameSettings(sim::kModeLeague, false));
  EXPECT_EQ(setupIni(), kAllRulesOff);
  // The rules in memory were all on, so this value can come only from the untouched file.
  EXPECT_EQ(ReadGroundRules(), kRuleDisableTrades);
  // Any other game stores the rules it played with.
  CurrentGameSettings().groundRules = sim::kRuleFatigue | sim::kRuleInjuries;
  ASSERT_TRUE(SaveGameSettings(sim::kModeExhibition, false));
  EXPECT_EQ(ReadGroundRules(), sim::kRuleFatigue | sim::kRuleInjuries);
  EXPECT_NE(setupIni().find("QtrLen=6Min"), std::string::npos) << "the section's other keys stay";
}

// A save that has nothing to do still returns true, so the result tells of failure and not of
// whether a file was written; the test looks for a.cfg itself. Keep the cases that write nothing
// at the front: Setup.ini is prepared once, before the loop, and a case that writes may leave
// other rules in it.
TEST_F(Settings_, NothingIsStoredUnchangedInTwoPlayerOrUnattendedGames) {
  scrtest::writeFile(dir_ + "/Setup.ini", kAllRulesOff);
  struct Case {
    bool changed;
    uint8_t mode;
    bool twoPlayer;
    bool writes;
  } cases[] = {{false, sim::kModeExhibition, false, false}, {true, sim::kModeUnattended, false, false},
               {true, sim::kModeOther, false, false},        {true, sim::kModeExhibition, true, false},
               {true, sim::kModePractice, false, true},      {true, sim::kModeHighlights, false, true},
               {true, sim::kModeLeague, false, true}};
  for (const Case& c : cases) {
    std::remove((dir_ + "/a.cfg").c_str());
    CurrentGameSettings() = GameSettings{};
    CurrentGameSettings().changed = c.changed;
    // Makes the stored rules differ from the default 255 in force, so that rules wrongly saved
    // would show in Setup.ini.
    CurrentGameSettings().storedGroundRules = 0x7F & ~kRuleDisableTrades;
    EXPECT_TRUE(SaveGameSettings(c.mode, c.twoPlayer));
    EXPECT_EQ(pathExists(dir_ + "/a.cfg"), c.writes) << (int)c.mode << " " << c.twoPlayer;
    if (!c.writes) {
      EXPECT_EQ(setupIni(), kAllRulesOff) << (int)c.mode;
    }
  }
}

// The one-byte cases put a value just past its range at the offset of the layout test: offset 5 is
// the stadium type, where 0 to 2 are good and 3 is refused. Refusal is for the whole file; a
// single bad byte is not patched up while the others are kept.
TEST_F(Settings_, DamagedFilesGiveTheDefaults) {
  const std::vector<uint8_t> good = GameSettingsBytes(sample());
  struct Case {
    const char* what;
    size_t offset;  // the byte changed, or the size cut to
    int value;      // -1: cut
  } cases[] = {
      {"cut inside the camera block", 100, -1},
      {"only the version", 2, -1},
      {"stadium type 3", 5, 3},
      {"detail level 4", 6, 4},
      {"surface 4", 7, 4},
      {"action level 3", 8, 3},
      {"play display 3", 10, 3},
      {"controller 7", 14, 7},
      {"an isolated player past the field", (size_t)kSettingsCameraOffset + 4, 99},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> b = good;
    if (c.value < 0)
      b.resize(c.offset);
    else
      b[c.offset] = (uint8_t)c.value;
    GameSettings s;
    EXPECT_FALSE(ParseGameSettings(b.data(), b.size(), &s)) << c.what;
    // A failed parse must not leave its output half filled with the fields read before the bad
    // one.
    EXPECT_EQ(GameSettingsBytes(s), GameSettingsBytes(GameSettings{})) << c.what;
    scrtest::writeFile(dir_ + "/a.cfg", std::string(b.begin(), b.end()));
    LoadGameSettings();
    EXPECT_EQ(CurrentGameSettings().displayA, 255) << c.what;
    EXPECT_EQ(CurrentGameSettings().stadiumType, 1) << c.what;
  }
  // Without the link options' byte the rest holds, link option 0 on.
  std::vector<uint8_t> b = good;
  // The last byte is the link options, the one part a file may lack; a cut any deeper, as in the
  // cases above, is refused.
  b.pop_back();
  GameSettings s;
  ASSERT_TRUE(ParseGameSettings(b.data(), b.size(), &s));
  EXPECT_EQ(s.linkOptions, sim::kLinkOption0);
  EXPECT_EQ(s.displayA, 0x0A);
  // No file at all.
  std::remove((dir_ + "/a.cfg").c_str());
  LoadGameSettings();
  EXPECT_TRUE(CurrentGameSettings().changed);
  EXPECT_EQ(CurrentGameSettings().gameOptions, 255);
}

TEST_F(Settings_, AFailedWriteLeavesTheOldFile) {
  const std::vector<uint8_t> b = GameSettingsBytes(sample());
  scrtest::writeFile(dir_ + "/a.cfg", std::string(b.begin(), b.end()));
  // A folder where the temporary file would go.
  ASSERT_EQ(::mkdir((dir_ + "/a.cfg.tmp").c_str(), 0755), 0);
  // The defaults differ from the sample in the file, so an overwrite would be noticed. Without the
  // changed flag the save would return true without trying to write.
  CurrentGameSettings() = GameSettings{};
  CurrentGameSettings().changed = true;
  EXPECT_FALSE(SaveGameSettings(sim::kModeExhibition, false));
  EXPECT_EQ(readFile(dir_ + "/a.cfg"), std::string(b.begin(), b.end()));
}

// A save killed at any moment leaves the settings it found or the ones it
// was writing, whole.
TEST_F(Settings_, AKilledSaveLeavesAWholeFile) {
  EXPECT_EQ(ridgeback::test::killWhileWriting(dir_ + "/a.cfg", 100,
                                              [](int k) {
                                                GameSettings s = sample();
                                                // Saves made with different arguments differ in
                                                // content, so a mixture of two can be told from
                                                // either one.
                                                s.surface = (uint8_t)k;
                                                // Set on each call, as an unchanged save would write
                                                // nothing and leave nothing to interrupt.
                                                s.changed = true;
                                                CurrentGameSettings() = s;
                                                return SaveGameSettings(sim::kModeExhibition, false);
                                              }),
            "");
  LoadGameSettings();
  EXPECT_EQ(CurrentGameSettings().displayA, sample().displayA) << "a good file";
}

TEST_F(Settings_, TheControllerRadioAndBack) {
  struct Case {
    int kind, index;
  } cases[] = {{kControllerJoystick1, 0}, {kControllerJoystick2, 1}, {kControllerKeyboard1, 2},
               {kControllerComputer, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(ControllerRadioIndex(c.kind), c.index);
    EXPECT_EQ(ControllerFromRadioIndex(c.index), c.kind);
  }
  // The mouse has no radio button of its own and shares the computer's, so it does not survive the
  // trip: mouse gives 3, and 3 gives the computer. Indexes outside 0 to 3 give the computer too.
  EXPECT_EQ(ControllerRadioIndex(kControllerMouse), 3);
  EXPECT_EQ(ControllerFromRadioIndex(4), kControllerComputer);
  EXPECT_EQ(ControllerFromRadioIndex(-1), kControllerComputer);
}

}  // namespace
