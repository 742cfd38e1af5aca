// What a new season works with before it saves anything: what it keeps to
// put the league back, and the college class it plans.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "league.h"
#include "player_ids.h"
#include "playerpool.h"

struct League::NewSeasonKept {
  uint8_t stage = 0;
  uint8_t seasonsPlayed = 0;
  int32_t scheduleTemplate = 0;
  uint16_t nextPlayerId = 0;
  std::vector<std::pair<Roster*, RosterData>> rosters;
};

struct League::CollegeClassPlan {
  std::unique_ptr<NamePool> names;
  int32_t favoured = 0;
  int16_t counts[15] = {};
  int32_t perPosition[15] = {};
  int32_t needed = 0;
  std::unique_ptr<PlayerIds> ids;
};
