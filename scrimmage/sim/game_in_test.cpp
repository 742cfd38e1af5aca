// What game.in's blocks give the game: the stadium, the weather indoors
// and out, the wind's range.
#include "game_in.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "league/handoff_layout.h"
#include "shipped_folder.h"
#include "test_plays.h"
#include "scrimmage/base/frame/controls.h"

namespace {

using namespace sim;
using sim::test::Payload;
using sim::test::WritePlay;

// Each test builds a block in memory, turns it into bytes with the handoff writers and reads it
// back through GameInFromBlocks, so a change to either the byte layout or the mapping shows up
// here. No game.in is written; only the practice test puts files, its two plays, into the folder.
class GameInBlocks : public shipped::ShippedFolder {
 protected:
  // The base block is rain at 28 degrees, which reads as a snow surface. A test that needs another
  // surface has to change temp or conditions itself.
  handoff::GdiBlock Gdi() const {
    handoff::GdiBlock gdi;
    gdi.temp = 28;
    gdi.wind = 12;
    gdi.conditions = 3;  // rain
    for (int s = 0; s < 2; ++s) {
      gdi.side[s].leagueName = "ROSTA97";
      gdi.side[s].teamId = (int8_t)(s + 3);
      gdi.side[s].inputDevice = 4;
    }
    return gdi;
  }
  GameIn Read(const handoff::GdiBlock& gdi, const handoff::StdBlock* stadium) {
    const std::vector<uint8_t> g = handoff::WriteGdi(gdi);
    std::vector<uint8_t> st;
    if (stadium) st = handoff::WriteStd(*stadium);
    GameIn in;
    std::string error;
    // EXPECT and not ASSERT, since ASSERT returns without a value and this method returns a
    // GameIn. After a failure the caller still gets whatever was filled in.
    EXPECT_TRUE(GameInFromBlocks(g, nullptr, &in, &error, stadium ? &st : nullptr)) << error;
    return in;
  }
};

TEST_F(GameInBlocks, TheStadiumGivesTheSurfaceAndIndoorsTheWeather) {
  struct Case {
    int fieldType;
    uint8_t surface;
    int temperature, wind, conditions;
    uint8_t stadiumType;
  } cases[] = {
      {0, kSurfaceSnow, 28, 12, 3, kStadiumOpen},  // grass in rain at 28 degrees
      {1, kSurfaceSnow, 28, 12, 3, kStadiumOpen},  // turf likewise
      {2, kSurfaceTurf, 70, 0, 0, kStadiumDomed},  // indoors: 70 degrees, no wind, fair
      {5, kSurfaceTurf, 70, 0, 0, kStadiumDomed},
  };
  // All rows start from the same 28 degrees, wind 12 and rain, so the 70, 0 and 0 of field types 2
  // and 5 can only come from the stadium block.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fieldType);
    handoff::StdBlock stadium;
    stadium.stadiumType = (uint16_t)c.fieldType;
    stadium.stadiumName = "Lakeside Bowl";
    stadium.city = "Harbour City";
    const GameIn in = Read(Gdi(), &stadium);
    EXPECT_TRUE(in.haveStd);
    EXPECT_EQ(in.setup.weather.surface, c.surface);
    EXPECT_EQ(in.setup.weather.temperature, c.temperature);
    EXPECT_EQ(in.setup.weather.windSpeed, c.wind);
    EXPECT_EQ(in.setup.weather.conditions, c.conditions);
    EXPECT_EQ(in.setup.stadiumType, c.stadiumType);
    EXPECT_STREQ(in.setup.stadiumName, "Lakeside Bowl");
    EXPECT_STREQ(in.setup.cityName, "Harbour City");
  }
  // Without a stadium block: grass, and the weather as given.
  const GameIn open = Read(Gdi(), nullptr);
  EXPECT_FALSE(open.haveStd);
  EXPECT_EQ(open.setup.weather.surface, kSurfaceSnow);
  EXPECT_EQ(open.setup.weather.windSpeed, 12);
}

TEST_F(GameInBlocks, TheWindStaysBetweenOneAndFortyFive) {
  struct Case {
    int given, read;
  } cases[] = {{0, 1}, {1, 1}, {45, 45}, {46, 45}, {255, 45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    handoff::GdiBlock gdi = Gdi();
    // 0 and 46 lie just outside the range and 1 and 45 on its ends, so a limit that is off by one
    // fails here.
    gdi.wind = (uint16_t)c.given;
    EXPECT_EQ(Read(gdi, nullptr).setup.weather.windSpeed, c.read);
  }
}

TEST_F(GameInBlocks, TemperaturesBelowZeroStaySigned) {
  handoff::GdiBlock gdi = Gdi();
  // -5 becomes the byte 251 and then the 16-bit value 251, with the high byte zero. The reader
  // gets -5 back only by taking the low byte as signed.
  gdi.temp = (uint16_t)(uint8_t)(int8_t)-5;
  gdi.conditions = 0;
  const GameIn in = Read(gdi, nullptr);
  EXPECT_EQ(in.setup.weather.temperature, -5);
  EXPECT_EQ(in.setup.weather.surface, kSurfaceGrass) << "cold and fair is not rain";
}

TEST_F(GameInBlocks, APracticeHandOffGivesBothPlaysAndThePracticeType) {
  // The 6 comes back as the practice type and the 0x05 as the defensive play's category, both
  // checked below.
  ASSERT_TRUE(WritePlay(file("KICK.PLY"), Payload(0, 6, 0x21, {})));
  ASSERT_TRUE(WritePlay(file("ZONE.PLY"), Payload(1, 0, 0x05, {})));
  handoff::PracticeGdiBlock p;
  p.qtrLength = 1;
  p.offenceDevice = 16;  // keyboard 1
  p.offenceArcade = 2;
  p.defenceDevice = 2;   // joystick 2
  p.teamId = 12;
  p.leagueName = "ROSTA97";
  p.offensivePlay = "KICK.PLY";
  p.defensivePlay = "ZONE.PLY";
  GameIn in;
  std::string error;
  ASSERT_TRUE(GameInFromBlocks(handoff::WritePracticeGdi(p), nullptr, &in, &error)) << error;
  EXPECT_EQ(in.setup.mode, kModePractice);
  EXPECT_EQ(in.setup.quarterMinutes, 12);
  // 0x3F without 0x01 and 0x20 leaves 0x1E: penalties, fumbles, interceptions and the clock.
  EXPECT_EQ(in.setup.groundRules, kAllGroundRules & ~(kRuleFatigue | kRuleInjuries));
  for (int t = 0; t < 2; ++t) {
    EXPECT_EQ(in.setup.team[t].teamId, 12);
    EXPECT_TRUE(in.havePracticePlay[t]);
  }
  EXPECT_STREQ(in.setup.team[1].name, "OFFENSE");
  EXPECT_STREQ(in.setup.team[0].name, "DEFENSE");
  EXPECT_EQ(in.setup.team[1].controller, kControllerKeyboard1);
  EXPECT_EQ(in.setup.team[0].controller, kControllerJoystick2);
  EXPECT_EQ(in.setup.team[1].arcade, 2);
  EXPECT_STREQ(in.practicePlay[1].Path(), "KICK.PLY");
  EXPECT_STREQ(in.practicePlay[0].Path(), "ZONE.PLY");
  EXPECT_EQ(in.practicePlay[0].category, 0x05);
  EXPECT_EQ(in.setup.practiceType, 6) << "the offensive play's special-teams kind";
  // Without a defensive play, and with device 0 keeping the controllers.
  p.defensivePlay = "";
  // Only the offence's device becomes 0, while the defence keeps joystick 2, yet both sides must
  // read as the computer.
  p.offenceDevice = 0;
  // The same GameIn is filled again on purpose: havePracticePlay[0] is still true from the first
  // read and must be reset.
  ASSERT_TRUE(GameInFromBlocks(handoff::WritePracticeGdi(p), nullptr, &in, &error)) << error;
  EXPECT_FALSE(in.havePracticePlay[0]);
  EXPECT_EQ(in.setup.team[1].controller, kControllerComputer);
  EXPECT_EQ(in.setup.team[0].controller, kControllerComputer);
  // A quarter-length code past the table is damaged here too.
  p.qtrLength = 635;
  EXPECT_FALSE(GameInFromBlocks(handoff::WritePracticeGdi(p), nullptr, &in, &error));
  EXPECT_NE(error.find("quarter-length"), std::string::npos) << error;
}

}  // namespace
