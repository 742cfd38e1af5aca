// The two middle levels of a league: conferences hold divisions, divisions
// hold teams. Stored as the league file's "C03:" and "D03:" blocks, each
// followed in the file by what it holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "io/blockfile.h"
#include "io/lists.h"
#include "team.h"

constexpr int kGroupHeadBytes = 29;
constexpr int kMaxDivisionsPerConference = 3;
constexpr int kMaxTeamsPerDivision = 5;
constexpr int kConferencePool = 8;
constexpr int kDivisionPool = 24;

// The record of a conference or a division: the block's 29-byte head, then
// the selected child (memory only).
struct GroupData {
  uint8_t head[kGroupHeadBytes];
  void* current;
};

class Division {
 public:
  Division(const char* teamFile, ReadBFile& league, int16_t number, int templateFlag);
  ~Division();
  Division(const Division&) = delete;
  Division& operator=(const Division&) = delete;

  static void* operator new(size_t size);
  static void operator delete(void* p);
  static void CreatePools();
  static void DestroyPools();

  bool Write(std::vector<uint8_t>& teamFile, WriteBFile& file);
  Team* GetTeam(int n);
  int8_t GetTeamCount() const { return (int8_t)d_->head[3]; }
  const char* GetName();
  void SetName(const char* text);
  uint8_t GetNumber() const { return d_->head[0]; }
  // Whether the file's block was refused as damaged (it then holds nothing).
  bool IsDamaged() const { return damaged_; }
  // Whether the file held the block at all.
  bool Found() const { return found_; }
  const GroupData* Data() const { return d_; }

 private:
  GroupData* d_;
  GenList<Team> teams_;
  char name_[25];
  bool damaged_ = false;
  bool found_ = false;
};

class Conference {
 public:
  Conference(const char* teamFile, ReadBFile& league, int16_t number, int templateFlag);
  ~Conference();
  Conference(const Conference&) = delete;
  Conference& operator=(const Conference&) = delete;

  static void* operator new(size_t size);
  static void operator delete(void* p);
  static void CreatePools();
  static void DestroyPools();

  bool Write(std::vector<uint8_t>& teamFile, WriteBFile& file);
  Division* GetDivision(int n);
  int8_t GetDivisionCount() const { return (int8_t)d_->head[2]; }
  const char* GetName();
  void SetName(const char* text);
  uint8_t GetNumber() const { return d_->head[0]; }
  // Whether its block or one of its divisions' blocks was refused.
  bool IsDamaged() const;
  bool Found() const { return found_; }
  const GroupData* Data() const { return d_; }

 private:
  GroupData* d_;
  GenList<Division> divisions_;
  char name_[25];
  bool damaged_ = false;
  bool found_ = false;
};
