// The keyed-file definition of a statistics database: 20-byte records, one
// index without duplicates whose 4-byte key is the type then the id, each a
// 16-bit field placed high byte first. The league's databases, the repair
// tool and the crash harness all make their pairs from it.
#pragma once

#include <cstdint>

#include "isam/isam.h"
#include "statistic.h"

// Engine slots: every open database takes two (data and index). The front
// end holds at most four leagues at once, each with its own database.
constexpr int16_t kStatMaxOpen = 4;
constexpr int16_t kStatSlots = 2 * kStatMaxOpen;

struct StatisticsPair {
  SegmentDef segments[2];
  IndexDef index;
  FileDef def;

  // name: folder and base name without extension; number: the data file's slot.
  explicit StatisticsPair(const char* name, int16_t number = 0)
      : segments{{0, 2, 1}, {2, 2, 1}},
        index{4, 0, 0, 0, 0, 2, segments, "", nullptr, nullptr, nullptr},
        def{name, number, (uint16_t)kStatRecordSize, 4096, 1, 1, 4096, 1, &index, "", "", -1} {}
  StatisticsPair(const StatisticsPair&) = delete;
  StatisticsPair& operator=(const StatisticsPair&) = delete;
};

// The engine as the league sets it up: eight file slots (four databases),
// 512-byte nodes, and buffers for the nodes and records a week's intake
// touches (a season's index is some 380 nodes), so that they go out
// together at its flush point, their old images to the journal in one
// write, rather than one by one as the buffers are taken for others.
constexpr int16_t kStatNodeBuffers = 512, kStatDataBuffers = 1024;
inline int16_t StartStatisticsEngine() { return INTISAMX(kStatNodeBuffers, kStatSlots, 4, kStatDataBuffers, 1, 0, 0, 0); }
