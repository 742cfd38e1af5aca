// A team's roster arrangement while a screen lets the user reshuffle it:
// the players holding a depth place, the reserves and the injured list as
// three lists of 53 ids with a saved copy. Edits go into the record; only a
// legal record is written into the roster, in one step.
#pragma once

#include <cstdint>

#include "io/lists.h"

class RosPlayer;
class Roster;

class RosterLayout {
 public:
  static constexpr int kListSize = 53, kLists = 3, kWords = 319;
  static constexpr int kSavedCopy = kListSize * kLists, kFilledFlag = 2 * kSavedCopy;
  // Limits beside the depth sections' own.
  static constexpr int kMostReserves = 12, kMostInjured = 7;

  RosterLayout() = default;

  // Every word cleared; each player's id into list 0 (status below 9),
  // 1 (9) or 2 (10) in list order, the others skipped; then saved.
  void Fill(GenList<RosPlayer>* players);
  // The same only while the record was never filled, without the save.
  void FillOnce(GenList<RosPlayer>* players);
  void Save();
  void Restore();
  // 0, 9 or 10 by the list of the first entry holding the id; -1 for none.
  int16_t StatusOf(uint16_t id) const;
  // 0, 1 or 2: the list of the last entry holding the id; -1 for none.
  int16_t ListOf(uint16_t id) const;
  // The id out of its entry into the first empty entry of list n; its new
  // status, -1 (nothing changed) for an id the record does not hold.
  int16_t MoveTo(uint16_t id, int list);
  // The id on to the next list (0 to 1, 1 to 2, 2 back to 0).
  int16_t CycleList(uint16_t id);
  int16_t Count(int list) const;
  void Compact(int list);
  // The depth sections' places, at most 12 reserves and 7 injured.
  int IsLegal(Roster* roster) const;
  // Compacted and handed to the roster; 1 when its slots changed.
  int Apply(Roster* roster);

  bool Filled() const { return words_[kFilledFlag] != 0; }
  void ClearFilled() { words_[kFilledFlag] = 0; }
  uint16_t Word(int n) const { return n >= 0 && n < kWords ? words_[n] : 0; }
  const uint16_t* List(int n) const { return words_ + kListSize * n; }

 private:
  void fill(GenList<RosPlayer>* players);
  int firstEmpty(int list) const;

  uint16_t words_[kWords] = {};
};
