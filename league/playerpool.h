// The league's pools of players who belong to no team (free agents in
// ".pyf", the college pool in ".pyc": their ids in one "PPD:" block), and
// the random names of generated players from "namef.dat" and "namel.dat".
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "io/blockfile.h"
#include "io/lists.h"
#include "player.h"
#include "pools.h"

class PlayerPool : public GenList<RosPlayer> {
 public:
  explicit PlayerPool(int16_t nodeCapacity);
  ~PlayerPool() override;

  void Clear();
  int16_t Add(RosPlayer* player);
  void AddMany(RosPlayer** players, int16_t count);
  int16_t Remove(RosPlayer* player);
  RosPlayer* Find(uint16_t id);
  void MoveAllTo(GenList<RosPlayer>* list);
  int16_t WriteBackAll(PlayerRdWr& file);
  void WriteBlock(WriteBFile& file);
  // Reads the first "PPD:" block; returns the players read, or -1 when the
  // file holds no whole block or the block's count does not fit the block
  // or the pool (nothing is read; Refusal says what was wrong).
  int16_t ReadBlock(ReadBFile& file, PlayerRdWr& players);
  const char* Refusal() const { return refusal_.c_str(); }
  bool RefuseFile(const char* why) { return refuse(why) < 0; }

  bool IsChanged() const { return changed_ != 0; }
  void SetChanged(bool on) { changed_ = on ? 1 : 0; }
  int16_t Capacity() const { return poolSize_; }

 protected:
  int16_t refuse(std::string why) {
    refusal_ = std::move(why);
    return -1;
  }
  uint8_t changed_ = 0;
  std::string refusal_;
};

// Why the pool file at path would be refused ("" when it would read whole,
// or is not there): its block as ReadBlock checks it, with room for
// capacity players (0: no bound) of a player file of playerFileMaxId.
std::string PoolFileDamage(const char* path, int capacity, int playerFileMaxId);

int16_t CountPlayersAtPosition(GenList<RosPlayer>* list, int32_t code, GenList<RosPlayer>* out);
void SortPlayersByRating(GenList<RosPlayer>* list);
void SortPlayersByWeightedRating(GenList<RosPlayer>* list, const uint8_t* weights);

constexpr int16_t kFreeAgentCapacity = 3000;

class FreeAgentPool : public PlayerPool {
 public:
  FreeAgentPool();
  FreeAgentPool(const char* folder, const char* leagueName, PlayerRdWr& players);
  void Save(const char* folder, const char* leagueName);
  void Delete(const char* folder, const char* leagueName);
  int16_t Add(RosPlayer* player);
  RosPlayer* CreatePlayer(int32_t code, uint16_t id, const char* first, const char* last);
  void AgePlayers();
  void RetirePlayers();
  void TrainPlayers();
  // Non-zero when the pool file was refused as damaged.
  bool WasRefused() const { return refused_; }

 private:
  bool refused_ = false;
};

class NamePool;
class PlayerIds;

class CollegePool : public PlayerPool {
 public:
  CollegePool();
  CollegePool(const char* folder, const char* leagueName, PlayerRdWr& players);
  void Save(const char* folder, const char* leagueName);
  uint16_t Generate(NamePool& names, int32_t code, int16_t count, uint16_t firstId, int32_t emphasised);
  // The same with ids from the league's id source; the players made (fewer
  // than count only when the ids ran out).
  int16_t Generate(NamePool& names, int32_t code, int16_t count, PlayerIds& ids, int32_t emphasised);
  bool WasRefused() const { return refused_; }

 private:
  bool refused_ = false;
};

// The arena may hold more than the 32768 bytes both name files once had to
// fit: the shipped lists are larger.
constexpr uint16_t kNameArenaSize = 65535;

class NamePool {
 public:
  NamePool();
  ~NamePool();
  NamePool(const NamePool&) = delete;
  NamePool& operator=(const NamePool&) = delete;

  // Both buffers hold 13 bytes; 0 when either file is missing.
  int16_t Next(char* first, char* last);

  struct Cursor {
    const char* start = nullptr;
    const char* end = nullptr;
    const char* current = nullptr;
  };
  const Cursor& First() const { return first_; }
  const Cursor& Last() const { return last_; }
  static void Advance(Cursor& c, int32_t k);

 private:
  void Load(const char* name, Cursor& c);

  BlockAlloc arena_;
  Cursor first_, last_;
};
