// Player ids of a league: handed out from the header's counter up to the
// limit the files can hold, and handed out again once nothing the league
// keeps refers to them any more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

class League;

// Ids run from 100 below this: the statistics keep a player's id in 15
// bits (bit 15 marks a player of the outside team), and the player file's
// id limit is a signed 16-bit value.
constexpr uint16_t kPlayerIdLimit = 32767;

// The ids that new players take: first those given back (lowest first),
// then fresh ones from the league's counter.
class PlayerIds {
 public:
  PlayerIds(std::vector<uint16_t> reusable, uint16_t next);
  // How many ids there are to hand out.
  int32_t Available() const;
  // The next id, 0 when none is left.
  uint16_t Take();
  // The counter after the fresh ids taken.
  uint16_t Next() const { return next_; }

 private:
  std::vector<uint16_t> reusable_;
  size_t used_ = 0;
  uint16_t next_;
};

// The ids below the league's counter that nothing refers to: no roster (nor
// the saved rosters), no pool, no trade, no team news and no statistics
// record of the league. The caller adds what it knows besides (players in
// its hands) to referenced, and leaves out the free agents when they are
// about to go.
std::vector<uint16_t> ReusablePlayerIds(League& league, std::set<uint16_t> referenced, bool withFreeAgents = true);
