// Whether a fast-simulated game's "GDO:" block adds up: the scores against
// the scoring records, each side's passing against its receiving, the
// turnovers, sacks and punt returns of one side against the other's, the
// kickoffs against the scores, the counts against the records, every
// player on his team's roster and nothing of a rule that was off. The
// statistical check, the module's tests and the end-to-end runs read their
// blocks through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fastsim.h"
#include "league/handoff_layout.h"

namespace fastsim {

struct BoxCheck {
  // The 45 ids of each side's roster, home first (0 for an empty slot).
  std::vector<uint16_t> roster[2];
  Rules rules;
  int qtrLength = 2;
  // -1 when not known: then the times of possession tell.
  int overtime = -1;
};

// The problems found, one line each; none when the block adds up. The
// block must also read through the hand-off reader and the statistics
// intake's parser; parsed, when given, receives what the reader made.
std::vector<std::string> CheckBoxScore(const uint8_t* payload, size_t size, const BoxCheck& check,
                                       handoff::GdoBlock* parsed = nullptr);

// Sums over one side's records of a kind: word w of every record.
int SumWord(const handoff::GdoTeam& team, int kind, int word);
// Made and attempted field goals of a side's records.
int FieldGoalsMade(const handoff::GdoTeam& team);
int FieldGoalsAttempted(const handoff::GdoTeam& team);
int TouchdownsOf(const handoff::GdoTeam& team);

}  // namespace fastsim
