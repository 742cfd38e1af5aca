// What game.in's blocks give the game: the stadium, the weather indoors
// and out, the wind's range.
#include "game_in.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "league/handoff_layout.h"
#include "shipped_folder.h"

namespace {

using namespace sim;

class GameInBlocks : public shipped::ShippedFolder {
 protected:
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
    gdi.wind = (uint16_t)c.given;
    EXPECT_EQ(Read(gdi, nullptr).setup.weather.windSpeed, c.read);
  }
}

TEST_F(GameInBlocks, TemperaturesBelowZeroStaySigned) {
  handoff::GdiBlock gdi = Gdi();
  gdi.temp = (uint16_t)(uint8_t)(int8_t)-5;
  gdi.conditions = 0;
  const GameIn in = Read(gdi, nullptr);
  EXPECT_EQ(in.setup.weather.temperature, -5);
  EXPECT_EQ(in.setup.weather.surface, kSurfaceGrass) << "cold and fair is not rain";
}

}  // namespace
