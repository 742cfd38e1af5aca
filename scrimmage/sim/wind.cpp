/*
 * Lets the wind's speed and direction drift at random on the first call and every tenth after it,
 * directly in the game's weather; domed stadiums return before the counter moves.
 */
#include "wind.h"

#include <algorithm>

#include "game_driver.h"
#include "scrimmage/base/frame/random.h"

namespace sim {

void UpdateWind(GameDriver& g) {
  if (g.setup.stadiumType == kStadiumDomed) return;
  WindState& w = g.wind;
  const bool step = w.calls % 10 == 0;
  // 65000 is a multiple of 10, so the wrap keeps the ten-call rhythm.
  w.calls = (uint16_t)(w.calls == 64999 ? 0 : w.calls + 1);
  if (!step) return;
  GameWeather& weather = g.setup.weather;
  if (SimulationRandom.Random(100) < 20) {
    const int speed = weather.windSpeed + SimulationRandom.Random(5) - 2;
    weather.windSpeed = (int8_t)std::clamp(speed, 1, 45);
  }
  const int r = SimulationRandom.Random(100);
  if (r < 10)
    weather.windDirection = (uint8_t)((weather.windDirection + 7) & 7);
  else if (r < 25)
    weather.windDirection = (uint8_t)((weather.windDirection + 1) & 7);
}

}  // namespace sim
