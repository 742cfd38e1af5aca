/*
 * Keeps a working arrangement of player ids in one flat array: three lists of 53 words, a second
 * copy of those 159 words, then the filled flag at word 318. An empty entry is 0, so the lookups
 * and moves refuse 0 as an id. Moves touch the working lists alone, which lets Restore undo them
 * back to the last Save. IsLegal judges the working lists without changing them, and Apply closes
 * their gaps before handing them to the roster.
 */
#include "team/roster_layout.h"

#include <cstring>

#include "league/player.h"
#include "league/roster.h"

void RosterLayout::fill(GenList<RosPlayer>* players) {
  std::memset(words_, 0, sizeof words_);
  int count[kLists] = {};
  // A continue in a do-while jumps to the fwd() test, so a skipped player does not stall the walk.
  if (players && players->start() == kListOk) do {
      RosPlayer* p = players->get();
      if (!p || p->GetId() == 0 || p->GetPositionGroup() == -1) continue;
      const uint16_t status = p->GetRosterStatus();
      const int list = status < kSectionReserves ? 0 : status == kSectionReserves ? 1 : status == kSectionInactive ? 2 : -1;
      // A list is the whole roster's size: a longer one would spill into the next.
      if (list < 0 || count[list] >= kListSize) continue;
      words_[kListSize * list + count[list]++] = p->GetId();
    } while (players->fwd() == kListOk);
  words_[kFilledFlag] = 1;
}

void RosterLayout::Fill(GenList<RosPlayer>* players) {
  fill(players);
  Save();
}

void RosterLayout::FillOnce(GenList<RosPlayer>* players) {
  if (words_[kFilledFlag] == 0) fill(players);
}

void RosterLayout::Save() { std::memcpy(words_ + kSavedCopy, words_, kSavedCopy * sizeof(uint16_t)); }
void RosterLayout::Restore() { std::memcpy(words_, words_ + kSavedCopy, kSavedCopy * sizeof(uint16_t)); }

int16_t RosterLayout::StatusOf(uint16_t id) const {
  if (id == 0) return -1;
  for (int i = 0; i < kSavedCopy; ++i)
    if (words_[i] == id) return (int16_t)(i < kListSize ? 0 : i < 2 * kListSize ? 9 : 10);
  return -1;
}

int16_t RosterLayout::ListOf(uint16_t id) const {
  if (id == 0) return -1;
  for (int i = kSavedCopy - 1; i >= 0; --i)
    if (words_[i] == id) return (int16_t)(i / kListSize);
  return -1;
}

int RosterLayout::firstEmpty(int list) const {
  for (int i = kListSize * list; i < kListSize * (list + 1); ++i)
    if (words_[i] == 0) return i;
  return -1;
}

int16_t RosterLayout::MoveTo(uint16_t id, int list) {
  if (id == 0 || list < 0 || list >= kLists) return -1;
  int at = -1;
  for (int i = 0; i < kSavedCopy && at < 0; ++i)
    if (words_[i] == id) at = i;
  if (at < 0) return -1;
  words_[at] = 0;
  // His own entry is emptied before this search, so a move within a full list still finds a place.
  // When the target list is full he goes back to where he stood.
  const int to = firstEmpty(list);
  words_[to >= 0 ? to : at] = id;
  return StatusOf(id);
}

int16_t RosterLayout::CycleList(uint16_t id) {
  int at = -1;
  for (int i = 0; i < kSavedCopy && at < 0 && id != 0; ++i)
    if (words_[i] == id) at = i;
  if (at < 0) return -1;
  words_[at] = 0;
  // An id at word 60 is in list 60 / 53 = 1 and goes to list 2; from list 2 the remainder leads
  // back to 0.
  const int to = firstEmpty((at / kListSize + 1) % kLists);
  words_[to >= 0 ? to : at] = id;
  return StatusOf(id);
}

int16_t RosterLayout::Count(int list) const {
  if (list < 0 || list >= kLists) return 0;
  int16_t n = 0;
  for (int i = kListSize * list; i < kListSize * (list + 1); ++i)
    if (words_[i] != 0) ++n;
  return n;
}

void RosterLayout::Compact(int list) {
  if (list < 0 || list >= kLists) return;
  uint16_t* w = words_ + kListSize * list;
  int next = 0;
  // next never runs ahead of i, so no id is overwritten before it is read.
  for (int i = 0; i < kListSize; ++i)
    if (w[i] != 0) w[next++] = w[i];
  for (; next < kListSize; ++next) w[next] = 0;
}

int RosterLayout::IsLegal(Roster* roster) const {
  int left[9];
  for (int s = 0; s < 9; ++s) left[s] = RosterSectionSize(s);
  for (int i = 0; i < kListSize; ++i) {
    if (words_[i] == 0) continue;
    RosPlayer* p = roster ? roster->GetPlayer(words_[i]) : nullptr;
    const int section = p ? SectionForPosition(p->GetPositionGroup()) : kSectionNone;
    if (section >= 9) continue;
    if (--left[section] < 0) return 0;
  }
  return Count(1) <= kMostReserves && Count(2) <= kMostInjured ? 1 : 0;
}

int RosterLayout::Apply(Roster* roster) {
  for (int n = 0; n < kLists; ++n) Compact(n);
  if (!roster) return 0;
  return roster->SetLayout(words_, words_ + kListSize, words_ + 2 * kListSize) ? 1 : 0;
}
