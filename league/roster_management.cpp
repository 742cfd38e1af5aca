/*
 * Does the computer's roster upkeep: it sorts players into the depth, reserve and inactive slots,
 * moves them on and off injured reserve, picks signings from the free-agent lists, retires players
 * and judges trades. The work runs on the 63 slot entries behind d_, where an open slot has id 0
 * and normally still carries a placeholder player object. Signings take two steps joined by
 * d_->cached: PickFromPool stores the player to let go there and GetReleaseCandidate hands him
 * out. Releases, new pool players and computer trade offers go through CurrentRosterLeague.
 * Pointers to a player should not be used after Release, which may delete him.
 */
#include "roster_management.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "fatal.h"
#include "league.h"
#include "random.h"
#include "statistic.h"
#include "team_news.h"
#include "trades.h"
#include "win.h"

namespace {

League* WorkLeague() { return WorkingLeague(); }

// The league's side of the roster work, over the working league.
class LeagueRosterWork : public RosterLeague {
 public:
  // Without a working league nothing is traded and the mode comes back unchanged. Release does not
  // read this result; it checks whether the player is still in a slot.
  int32_t DoTrade(int16_t team0, const uint16_t ids0[3], int16_t team1, const uint16_t ids1[3],
                  int32_t mode) override {
    League* league = WorkLeague();
    return league ? league->DoTrade(team0, ids0, team1, ids1, mode) : mode;
  }
  RosPlayer* CreatePoolPlayer(int32_t section) override {
    League* league = WorkLeague();
    return league ? league->CreatePoolPlayer(SectionPositionGroup(section), section) : nullptr;
  }
  int32_t OfferComputerTrades(uint16_t teamId, RosPlayer* const offered[4], const int32_t sections[2]) override {
    League* league = WorkLeague();
    return league ? league->OfferComputerTrades(teamId, offered, sections) : 0;
  }
  void FreeStatistic(Statistic* statistic) override { delete statistic; }
};

LeagueRosterWork leagueRosterWork;

}  // namespace

// The pointer can be exchanged or set to null. Users in this code test it first and then do
// without the league.
RosterLeague* CurrentRosterLeague = &leagueRosterWork;


namespace {

constexpr int kArrangeMessage = 0;
constexpr int kInjuredDays = 151;
// Players a group may hold beyond its depth slots, indexed by depth section 0-8. GroupCap adds the
// section's size to it.
constexpr int16_t kAllowance[9] = {2, 5, 5, 5, 5, 4, 3, 1, 1};
constexpr int16_t kRetireAge[9] = {16, 14, 13, 15, 14, 15, 13, 16, 12};

// In weeks. The setter turns 0 into 1, so a player with 0 weeks out does not meet the default
// limit in MoveInjuredToReserve.
int32_t injuredReserveThreshold = 1;

// Both tests are needed: a slot with a non-null player is still open when its id is 0, because
// placeholders stay in open slots.
bool Occupied(const RosterSlot& s) { return s.id != 0 && s.player; }

int SectionOfGroup(int32_t group) { return SectionForPosition(group); }

// Returns -1 for a null player as well as for one without a group, so callers need just one test.
int32_t GroupOf(const RosPlayer* p) { return p ? p->GetPositionGroup() : -1; }

bool Injured(const RosPlayer* p) { return p && p->GetInjuryTime() >= kInjuredDays; }

std::vector<RosPlayer*> ToVector(GenList<RosPlayer>& list) { return ElementsOf(&list); }

}  // namespace

int16_t GroupCap(int section) {
  return section >= 0 && section < 9 ? (int16_t)(RosterSectionSize(section) + kAllowance[section]) : 0;
}

int16_t RetirementAge(int section) { return section >= 0 && section < 9 ? kRetireAge[section] : 0; }

// Maps an index into needRanks to one of the seven values given to AdjustNeedRanks: 2 and 3 give
// 0, 0 and 1 give 1, and 4 to 8 give 2 to 6. Index 9 belongs to no category and gets -1.
int NeedRankCategory(int n) {
  if (n == 0 || n == 1) return 1;
  if (n == 2 || n == 3) return 0;
  if (n >= 4 && n <= 8) return n - 2;
  return -1;
}

// Worth of b as a percentage of a, each year costing two points of overall. With a at 80 and 5
// years (70) and b at 75 and 4 years (67), 95.7 is cut to 95, which IsIrreplaceable does not yet
// accept as a substitute. A zero denominator gives 0 instead of a division.
int32_t TradeValueRatio(const RosPlayer* a, const RosPlayer* b) {
  bool ga = GroupOf(a) != -1, gb = GroupOf(b) != -1;
  if (ga && !gb) return 0;
  if (!ga && gb) return 100;
  if (!a || !b) return 0;
  double denominator = a->GetOverall(nullptr) - 2.0 * a->GetYears();
  if (denominator == 0) return 0;
  double value = (b->GetOverall(nullptr) - 2.0 * b->GetYears()) / denominator * 100.0;
  return (int32_t)value;
}

void Roster::SetInjuredReserveThreshold(int32_t weeks) { injuredReserveThreshold = weeks == 0 ? 1 : weeks; }
int32_t Roster::GetInjuredReserveThreshold() { return injuredReserveThreshold; }

// ---- releases ------------------------------------------------------------------------

namespace {

// Releases a roster player to the free-agent pool through the league's
// transaction routine. Without a league the slot is simply emptied.
void Release(Roster& r, RosPlayer* p) {
  // Open slots' placeholders have id 0 and are left alone, so callers may pass on whatever a
  // weakest-slot search returned, null included.
  if (!p || p->GetId() == 0) return;
  if (CurrentRosterLeague) {
    uint16_t none[3] = {0, 0, 0};
    uint16_t out[3] = {p->GetId(), 0, 0};
    CurrentRosterLeague->DoTrade(0, none, (int16_t)r.GetTeamId(), out, 1);
    // The routine has moved him into the pool; a league that could not
    // must not leave him on the roster.
    if (r.SlotOf(p) < 0) return;
  }
  // PlacePlayer with no new player puts a fresh placeholder in the slot and hands the old player
  // over, so he has to be deleted here.
  RosPlayer* target = r.PlacePlayer(nullptr, p, 0);
  delete target;
}

}  // namespace

// ---- arranging -----------------------------------------------------------------------

void Roster::Arrange() {
  // The new order is built in fresh from an untouched copy and written back at the end, so slot
  // indexes found in old stay valid throughout. Injured reserve, slots 53-62, is not rearranged.
  RosterSlot old[kRosterSlots];
  std::memcpy(old, d_->slots, sizeof old);
  RosterSlot fresh[kFirstInjuredSlot];
  bool used[kFirstInjuredSlot] = {};
  // Open entries are reused with their placeholder objects, so none is lost or shared. Players and
  // open entries together make exactly 53, so takeEmpty runs out only if a player was placed
  // twice.
  std::vector<int> empties;
  for (int i = 0; i < kFirstInjuredSlot; ++i)
    if (!Occupied(old[i])) empties.push_back(i);
  size_t nextEmpty = 0;
  auto takeEmpty = [&]() -> RosterSlot {
    if (nextEmpty >= empties.size()) FatalError("Roster", __LINE__, kArrangeMessage);
    return old[empties[nextEmpty++]];
  };
  auto slotOfPlayer = [&](RosPlayer* p) {
    for (int i = 0; i < kFirstInjuredSlot; ++i)
      if (old[i].player == p) return i;
    return -1;
  };

  GenList<RosPlayer> aside(0, 0);
  // Each depth section is refilled from its group's players in the section itself, the reserves
  // and the inactive list. The first ones in the order of sort key 8 get the depth slots; if there
  // are too few, open entries fill the rest.
  for (int section = 0; section < 9; ++section) {
    int32_t group = SectionPositionGroup(section);
    GenList<RosPlayer> list(0, 0);
    CollectSection(&list, group, section, 0);
    CollectSection(&list, group, kSectionReserves, 0);
    CollectSection(&list, group, kSectionInactive, 0);
    SortPlayers(&list, 8);
    std::vector<RosPlayer*> players = ToVector(list);
    int first = SectionFirstSlot(section), size = RosterSectionSize(section);
    for (int k = 0; k < size; ++k) {
      if (k < (int)players.size()) {
        int from = slotOfPlayer(players[k]);
        fresh[first + k] = old[from];
        used[from] = true;
      } else {
        fresh[first + k] = takeEmpty();
      }
    }
    // Players beyond the section's size wait in aside. Marking them used keeps the later sweep
    // from adding them a second time.
    for (size_t k = (size_t)size; k < players.size(); ++k) {
      aside.end();
      aside.linkin(players[k]);
      used[slotOfPlayer(players[k])] = true;
    }
  }
  // Players standing where their group does not belong, and those without
  // a group, go with the players set aside.
  for (int i = 0; i < kFirstInjuredSlot; ++i) {
    if (!Occupied(old[i]) || used[i]) continue;
    bool placed = false;
    for (int j = 0; j < kFirstReserveSlot; ++j)
      if (fresh[j].player == old[i].player) placed = true;
    if (placed) continue;
    aside.end();
    aside.linkin(old[i].player);
  }
  // The set-aside players of all groups are sorted together. The first twelve take reserve slots
  // 34-45, the next seven inactive slots 46-52.
  SortPlayers(&aside, 8);
  std::vector<RosPlayer*> rest = ToVector(aside);
  for (int k = kFirstReserveSlot; k < kFirstInjuredSlot; ++k) {
    size_t at = (size_t)(k - kFirstReserveSlot);
    if (at < rest.size())
      fresh[k] = old[slotOfPlayer(rest[at])];
    else
      fresh[k] = takeEmpty();
  }
  // Whole entries are copied, so a player keeps his uniform number when his slot changes. His
  // roster status has to be set again to match the new section.
  for (int i = 0; i < kFirstInjuredSlot; ++i) {
    d_->slots[i] = fresh[i];
    if (d_->slots[i].player) d_->slots[i].player->SetRosterStatus((uint8_t)SectionOfSlot(i));
  }
}

// Only modes 0 and 1 give a result of their own; the others return 0. Arrange runs after each
// mode, unknown ones included, because the steps before it can leave players out of order.
int32_t Roster::Rearrange(int mode) {
  int32_t result = 0;
  switch (mode) {
    case 0: result = ActivateAndRelease(); break;
    case 1: result = OfferTradeForNeeds(); break;
    case 2: MoveInjuredToReserve(); break;
    default: break;
  }
  Arrange();
  return result;
}

// ---- placing -----------------------------------------------------------------------

void Roster::CompactSection(int32_t group) {
  // Fills a gap left by a departed player. For A, open, B the marker stops at the open slot, B is
  // swapped into it and the marker moves on to B's old slot, which the first reserve or inactive
  // player of the group then takes. In the section itself anyone may move up; from slot 34 on only
  // players of the group do. Roster status is not touched here.
  int section = SectionOfGroup(group);
  if (section >= 9) return;
  int marker = SectionFirstSlot(section);
  auto step = [&](int walked, bool anyMoves) {
    if (Occupied(d_->slots[marker])) {
      marker = walked;
    } else if (Occupied(d_->slots[walked]) && (anyMoves || GroupOf(d_->slots[walked].player) == group)) {
      RosterSlot t = d_->slots[marker];
      d_->slots[marker] = d_->slots[walked];
      d_->slots[walked] = t;
      marker = walked;
    }
  };
  for (int w = SectionFirstSlot(section) + 1; w < SectionFirstSlot(section + 1); ++w) step(w, true);
  for (int w = kFirstReserveSlot; w < kFirstInjuredSlot; ++w) step(w, false);
}

// An open slot counts as weaker than any player, so the result may be a placeholder with id 0,
// which callers must check for. The depth section is searched first, then reserves and inactive.
// With anyGroup set, players of other groups in those last two are compared too. Null means nobody
// matched.
RosPlayer* Roster::WeakestSlot(int32_t group, int anyGroup) {
  int section = SectionOfGroup(group);
  RosPlayer* weakest = nullptr;
  int32_t low = 0;
  if (section < 9) {
    // This pass must come first: it makes sure every slot of the section is occupied before the
    // next loop calls GetOverall on the players.
    for (int i = SectionFirstSlot(section); i < SectionFirstSlot(section + 1); ++i)
      if (!Occupied(d_->slots[i])) return d_->slots[i].player;
    for (int i = SectionFirstSlot(section); i < SectionFirstSlot(section + 1); ++i) {
      int32_t o = d_->slots[i].player->GetOverall(d_->weights);
      if (!weakest || o < low) {
        weakest = d_->slots[i].player;
        low = o;
      }
    }
  }
  for (int i = kFirstReserveSlot; i < kFirstInjuredSlot; ++i) {
    RosterSlot& s = d_->slots[i];
    if (!Occupied(s)) return s.player;
    if (!anyGroup && GroupOf(s.player) != group) continue;
    int32_t o = s.player->GetOverall(d_->weights);
    if (!weakest || o < low) {
      weakest = s.player;
      low = o;
    }
  }
  return weakest;
}

// Any open reserve or inactive slot wins over a player, whatever the group. A group of -1 compares
// all players there; otherwise null is returned when the group has nobody in these slots.
RosPlayer* Roster::WeakestReserveSlot(int32_t group) {
  for (int i = kFirstReserveSlot; i < kFirstInjuredSlot; ++i)
    if (!Occupied(d_->slots[i])) return d_->slots[i].player;
  RosPlayer* weakest = nullptr;
  int32_t low = 0;
  for (int i = kFirstReserveSlot; i < kFirstInjuredSlot; ++i) {
    RosPlayer* p = d_->slots[i].player;
    if (group != -1 && GroupOf(p) != group) continue;
    int32_t o = p->GetOverall(d_->weights);
    if (!weakest || o < low) {
      weakest = p;
      low = o;
    }
  }
  return weakest;
}

// Gets a player out of his depth slot and into the reserves or inactive list. It returns 1 also
// when he is already outside the depth sections or not on the roster, and 0 for a player without a
// group.
int16_t Roster::MakeRoom(RosPlayer* player) {
  if (!player || GroupOf(player) == -1) return 0;
  int slot = SlotOf(player);
  if (slot < 0 || SectionOfSlot(slot) >= kSectionReserves) return 1;
  RosPlayer* reserve = WeakestReserveSlot(GroupOf(player));
  if (reserve) {
    SwapSlots(slot, SlotOf(reserve));
    return 1;
  }
  // No reserve or inactive slot to take: the lowest of them leaves.
  RosPlayer* lowest = WeakestReserveSlot(-1);
  if (!lowest) return 0;
  // The index is taken before the release, because lowest may no longer exist afterwards.
  int freed = SlotOf(lowest);
  Release(*this, lowest);
  // A release can shift entries, so the remembered slot is used only if it is really open;
  // otherwise the first open one is looked up.
  if (freed >= 0 && !Occupied(d_->slots[freed])) {
    SwapSlots(SlotOf(player), freed);
  } else {
    for (int i = kFirstReserveSlot; i < kFirstInjuredSlot; ++i)
      if (!Occupied(d_->slots[i])) {
        SwapSlots(SlotOf(player), i);
        break;
      }
  }
  return 1;
}

// Puts player in target's slot, or a new placeholder when player is null. The caller then owns the
// returned player. Null means that target was an open slot's placeholder, deleted here, or that no
// slot was found.
RosPlayer* Roster::PlacePlayer(RosPlayer* player, RosPlayer* target, int arrange) {
  if (player && !target) {
    target = FindOpenSlot(player);
    if (!target) {
      // A full roster loses its weakest reserve or inactive player to make an open slot.
      Release(*this, WeakestReserveSlot(-1));
      target = FindOpenSlot(player);
      if (!target) FatalError("Roster", __LINE__, kArrangeMessage);
    }
  }
  if (!target) return nullptr;
  int from = 0;
  // A target of another group is first moved out of the depth chart by MakeRoom, so that the
  // newcomer does not land in a depth slot of the wrong group. The search can then start at slot
  // 34.
  if (player && GroupOf(target) != GroupOf(player) && MakeRoom(target)) from = kFirstReserveSlot;
  int slot = -1;
  for (int i = from; i < kRosterSlots && slot < 0; ++i)
    if (d_->slots[i].player == target) slot = i;
  if (slot < 0) return nullptr;
  RosterSlot& s = d_->slots[slot];
  // The cached player is about to leave the roster, and a stale pointer would later be offered for
  // release.
  if (d_->cached == target) d_->cached = nullptr;
  if (player) {
    s.player = player;
    s.id = player->GetId();
    // Cleared before PickNumber runs, so the former player's number no longer stands in this slot
    // while a new one is chosen.
    s.number = 0;
    s.number = (uint8_t)PickNumber(player, player->GetId());
    player->SetRosterStatus((uint8_t)SectionOfSlot(slot));
  } else {
    s.player = new RosPlayer();
    s.id = 0;
    s.number = 0;
    CompactSection(GroupOf(target));
  }
  if (arrange) Arrange();
  // An open slot's placeholder is no player: nothing is handed back.
  if (target->GetId() == 0) {
    delete target;
    return nullptr;
  }
  return target;
}

// ---- injured reserve -----------------------------------------------------------------

int16_t Roster::ActivateAndRelease() {
  // Works in three passes whose order matters: injured-reserve players trade places with weaker
  // ones, reserves move up into open depth slots, and whoever is then on injured reserve is
  // released. A weaker player swapped out in the first pass is therefore released in the last.
  int16_t changed = 0;
  for (int i = kFirstInjuredSlot; i < kRosterSlots; ++i) {
    RosterSlot& s = d_->slots[i];
    if (!Occupied(s) || GroupOf(s.player) == -1) continue;
    RosPlayer* weakest = WeakestSlot(GroupOf(s.player), 1);
    if (!weakest) continue;
    // A placeholder is taken at once. Against a real player the injured one must be strictly
    // better, so a tie changes nothing.
    if (weakest->GetId() == 0 || s.player->GetOverall(nullptr) > weakest->GetOverall(nullptr))
      if (SwapSlots(i, SlotOf(weakest))) changed = 1;
  }
  for (int i = kFirstReserveSlot; i < kFirstInjuredSlot; ++i) {
    RosterSlot& s = d_->slots[i];
    if (!Occupied(s) || GroupOf(s.player) == -1) continue;
    int section = SectionOfGroup(GroupOf(s.player));
    if (section >= 9) continue;
    for (int j = SectionFirstSlot(section); j < SectionFirstSlot(section + 1); ++j)
      if (!Occupied(d_->slots[j])) {
        if (SwapSlots(i, j)) changed = 1;
        break;
      }
  }
  for (int i = kFirstInjuredSlot; i < kRosterSlots; ++i)
    if (Occupied(d_->slots[i])) {
      Release(*this, d_->slots[i].player);
      changed = 1;
    }
  return changed;
}

// The injured-reserve players back onto the roster at a new season, in
// roster order: into an open slot of their position (or the reserves), else
// in place of the weakest player of the position who is not on injured
// reserve himself, who goes to the free agents. With no such player the
// injured player stays where he is. The debugger output tells each move.
int16_t Roster::BringBackInjuredReserve(const char* teamCity) {
  GenList<RosPlayer> all(0, 0);
  CollectAll(&all, 0, 1);
  // The players are gathered before any of them moves, since each move changes the slots.
  std::vector<RosPlayer*> injured;
  if (all.start() == kListOk) do
      if (all.get()->GetRosterStatus() == kSectionInjured) injured.push_back(all.get());
    while (all.fwd() == kListOk);
  int16_t moved = 0;
  char line[160];
  for (RosPlayer* p : injured) {
    if (RosPlayer* open = FindOpenSlot(p)) {
      moved += MoveIntoSlot(p, open);
      continue;
    }
    GenList<RosPlayer> position(0, 0);
    CollectPosition(&position, p->GetPosition(), 0, 0, 0, 1, 0);
    DropInjuredReserve(&position);
    if (position.size() == 0) {
      std::snprintf(line, sizeof line, "%s: %s %s stays on injured reserve: no other player of his position.\n\r",
                    teamCity, p->GetFirstName(), p->GetLastName());
      OutputDebugStringA(line);
      continue;
    }
    SortPlayers(&position, 9);
    // After sorting by key 9 the last player is the one treated as weakest.
    position.end();
    RosPlayer* weakest = position.get();
    // The text is made before the move, because MoveIntoSlot releases weakest and his name may not
    // be readable afterwards.
    std::snprintf(line, sizeof line, "%s: %s %s is replacing %s %s, who goes to free agency.\n\r", teamCity,
                  p->GetFirstName(), p->GetLastName(), weakest->GetFirstName(), weakest->GetLastName());
    OutputDebugStringA(line);
    moved += MoveIntoSlot(p, weakest);
  }
  return moved;
}

int16_t Roster::MoveIntoSlot(RosPlayer* player, RosPlayer* target) {
  if (!player || !target || player == target || SlotOf(player) < 0 || SlotOf(target) < 0) return 0;
  if (target->GetId() != 0) {
    // The slot is freed first; the release may close the section's gap up,
    // so the open slot is looked for again.
    Release(*this, target);
    target = FindOpenSlot(player);
    if (!target) return 0;
  }
  int from = SlotOf(player), to = SlotOf(target);
  if (!SwapSlots(from, to)) return 0;
  // The swap can make an earlier release choice out of date, so it is dropped and must be chosen
  // again.
  d_->cached = nullptr;
  player->SetRosterStatus((uint8_t)SectionOfSlot(to));
  return 1;
}

void Roster::MoveToSlot(RosPlayer* target, RosPlayer* player) {
  int t = SlotOf(target);
  if (t < 0 || Occupied(d_->slots[t])) FatalError("Roster", __LINE__, kArrangeMessage);
  // Someone out for fewer than 6 weeks is released and does not take the injured-reserve slot: 5
  // weeks leads to a release, 6 to the swap into slot t.
  if (player->GetWeeksOut() < 6) {
    // Read before the release, after which player may be gone.
    int32_t group = GroupOf(player);
    Release(*this, player);
    RosPlayer* weakest = WeakestSlot(group, 0);
    int w = SlotOf(weakest);
    if (w < 0 || Occupied(d_->slots[w])) FatalError("Roster", __LINE__, kArrangeMessage);
    SwapSlots(w, t);
    return;
  }
  SwapSlots(SlotOf(player), t);
}

void Roster::MoveInjuredToReserve() {
  int open = 0;
  for (int i = kFirstInjuredSlot; i < kRosterSlots; ++i)
    if (!Occupied(d_->slots[i])) ++open;
  // With injured reserve full nobody is moved or released.
  if (open == 0) return;
  GenList<RosPlayer> list(0, 0);
  for (int i = 0; i < kFirstInjuredSlot; ++i) {
    RosterSlot& s = d_->slots[i];
    if (!Occupied(s) || !s.player->IsOutLong() || s.player->GetWeeksOut() < injuredReserveThreshold) continue;
    list.end();
    list.linkin(s.player);
  }
  // The order of sort key 6 decides who is handled first when more players qualify than there are
  // open slots.
  SortPlayers(&list, 6);
  for (RosPlayer* p : ToVector(list)) {
    if (open == 0) break;
    // An earlier turn may have changed the roster. SlotOf only compares pointers and comes first,
    // so GetId is called only on a player still in a slot.
    if (SlotOf(p) < 0 || p->GetId() == 0) continue;
    RosPlayer* target = GetOpenInjuredReserveSlot();
    if (!target) break;
    MoveToSlot(target, p);
    --open;
  }
}

// ---- needs ---------------------------------------------------------------------------

void Roster::GetNeedWeights(int32_t w[10]) const {
  // Indexes 0-8 are depth sections and 9 stands for any section. The added constants keep each
  // weight at 4 or more even if all ranks are 0, which matters because FillFromPool uses 0 to mark
  // a section as tried. The halves are whole-number divisions: ranks 3, 5 and 4 in t[4], t[5] and
  // t[6] give w[4] = 3 * (2 + 3) + 5 * 2 + 11 = 36.
  const uint8_t* t = d_->needRanks;
  w[0] = 3 * t[3] + 2 * t[1] + t[0] + t[2] + 7;
  w[1] = 3 * t[1] + 2 * t[0] + t[2] + t[3] + 7;
  w[2] = 3 * t[2] + 2 * t[3] + t[0] + t[1] + 7;
  w[3] = t[3] + 2 * t[2] + 4 * t[0] + 7;
  w[4] = 3 * (t[5] / 2 + t[4]) + 5 * (t[6] / 2) + 11;
  w[5] = 3 * t[6] + 2 * (t[5] + t[4]) + 7;
  w[6] = 3 * t[5] + 2 * (t[4] + t[6]) + 7;
  w[7] = 4 * t[7] + 4;
  w[8] = 4 * t[8] + 4;
  w[9] = 4 * t[9] + 4;
}

// Lowers the ranks in the category with the highest value by one and raises those with the lowest
// value. On a tie the lower category number is taken, since the comparisons are strict.
void Roster::AdjustNeedRanks(const int32_t values[7]) {
  int high = 0, low = 0;
  for (int c = 1; c < 7; ++c) {
    if (values[c] > values[high]) high = c;
    if (values[c] < values[low]) low = c;
  }
  auto change = [&](int n, int delta) {
    int old = d_->needRanks[n];
    // Ranks stay within 1 to 9; a step outside is dropped. If another entry already has the new
    // rank, it takes the old one: going from 4 to 3 turns the first other entry with 3 into 4.
    int value = old + delta;
    if (value < 1 || value > 9) return;
    for (int k = 0; k < 10; ++k)
      if (k != n && d_->needRanks[k] == value) {
        d_->needRanks[k] = (uint8_t)old;
        break;
      }
    d_->needRanks[n] = (uint8_t)value;
  };
  for (int n = 0; n < 10; ++n)
    if (NeedRankCategory(n) == high) change(n, -1);
  for (int n = 0; n < 10; ++n)
    if (NeedRankCategory(n) == low) change(n, +1);
}

// Depth slots count for the section's group whoever stands in them, while reserve and inactive
// players count by their own group. Injured reserve is left out, so it does not use up the cap.
int16_t Roster::GroupCount(int32_t group) const {
  int section = SectionOfGroup(group);
  int16_t n = 0;
  if (section < 9)
    for (int i = SectionFirstSlot(section); i < SectionFirstSlot(section + 1); ++i)
      if (Occupied(d_->slots[i])) ++n;
  for (int i = kFirstReserveSlot; i < kFirstInjuredSlot; ++i)
    if (Occupied(d_->slots[i]) && GroupOf(d_->slots[i].player) == group) ++n;
  return n;
}

// ---- signing from the pools ----------------------------------------------------------

namespace {

RosPlayer* FirstOf(GenList<RosPlayer>* list) {
  if (!list || list->start() != kListOk) return nullptr;
  return list->get();
}

}  // namespace

// Returns the index of the list whose first player should be signed, or -1; the player is not
// removed from the list. The side effect is d_->cached, the player to give up for him, which is
// cleared when nobody is picked.
int32_t Roster::PickFromPool(GenList<RosPlayer>* lists[9], int section, int force, int ignoreCaps) {
  if (section == -1) section = 9;
  RosPlayer* candidate = nullptr;
  int from = -1;
  if (section < 0 || section > 9) return -1;
  if (section == 9) {
    int32_t best = 0;
    // An open choice, section 9, compares the first players of lists 0-6 only. Sections 7 and 8
    // are filled only when asked for by number.
    for (int s = 0; s < 7; ++s) {
      RosPlayer* p = FirstOf(lists[s]);
      if (!p) continue;
      if (!ignoreCaps && GroupCount(SectionPositionGroup(s)) >= GroupCap(s)) continue;
      int32_t o = p->GetOverall(d_->weights);
      if (!candidate || o > best) {
        candidate = p;
        best = o;
        from = s;
      }
    }
  } else {
    RosPlayer* p = FirstOf(lists[section]);
    if (p && (ignoreCaps || GroupCount(SectionPositionGroup(section)) < GroupCap(section))) {
      candidate = p;
      from = section;
    }
  }
  if (!candidate) {
    d_->cached = nullptr;
    return -1;
  }
  RosPlayer* slot = nullptr;
  if (!ignoreCaps) {
    // The first group above its cap has to give up its weakest player, even if the newcomer
    // belongs to another group.
    for (int s = 0; s < 9 && !slot; ++s)
      if (GroupCount(SectionPositionGroup(s)) > GroupCap(s)) {
        slot = WeakestSlot(SectionPositionGroup(s), 0);
        if (force == 0) force = 2;
      }
  } else {
    slot = WeakestSlot(GroupOf(candidate), 0);
  }
  if (slot) d_->cached = slot;
  // With force 1 the candidate is taken without being compared with anyone.
  bool stands = force == 1;
  if (!stands) {
    if (!slot) d_->cached = WeakestSlot(GroupOf(candidate), 0);
    RosPlayer* c = d_->cached;
    // Otherwise he must replace nobody, someone without a position, or a weaker player of his own
    // position. A 75 replaces a 70 at the same position, but not one at another.
    stands = !c || c->GetPosition() == -1 ||
             (c->GetPosition() == candidate->GetPosition() &&
              c->GetOverall(d_->weights) < candidate->GetOverall(d_->weights));
  }
  if (stands) return from;
  d_->cached = nullptr;
  return -1;
}

// Chooses the next signing and returns its list index as PickFromPool does, or -1. It makes one
// choice per call.
int32_t Roster::FillFromPool(GenList<RosPlayer>* lists[9], int mode) {
  int32_t w[10];
  GetNeedWeights(w);
  auto largest = [&]() {
    int best = -1;
    for (int s = 0; s < 10; ++s)
      if (w[s] > 0 && (best < 0 || w[s] > w[best])) best = s;
    return best;
  };
  switch (mode) {
    case 0: {
      // Sections are tried from the greatest need down, each set to 0 once tried so that the loop
      // ends. If no comparison is won, the best player of lists 0-6 whose group is under its cap
      // is taken without one.
      for (int s = largest(); s >= 0; s = largest()) {
        w[s] = 0;
        if (s == 7 || s == 8) continue;
        int32_t r = PickFromPool(lists, s, 0, 0);
        if (r >= 0) return r;
      }
      return PickFromPool(lists, 9, 1, 0);
    }
    case 1: {
      // Covers depth and reserve slots 0-45; inactive slots may stay open. A reserve slot gives
      // section 9, so the best of lists 0-6 is taken. Caps are ignored because an open slot has to
      // be filled.
      for (int i = 0; i < kFirstInactiveSlot; ++i) {
        if (Occupied(d_->slots[i])) continue;
        int32_t r = PickFromPool(lists, SectionOfSlot(i), 1, 1);
        if (r >= 0) return r;
      }
      return PickFromPool(lists, 9, 0, 0);
    }
    case 2: {
      // Counts the injured in the depth slots less the healthy reserve and inactive players of the
      // group: two injured and one healthy backup leave 1, so someone is signed. Entry 9 stays 0,
      // so this mode makes no open choice.
      int count[10] = {};
      for (int s = 0; s < 9; ++s) {
        for (int i = SectionFirstSlot(s); i < SectionFirstSlot(s + 1); ++i)
          if (Occupied(d_->slots[i]) && Injured(d_->slots[i].player)) ++count[s];
        for (int i = kFirstReserveSlot; i < kFirstInjuredSlot; ++i) {
          RosterSlot& r = d_->slots[i];
          if (Occupied(r) && !Injured(r.player) && GroupOf(r.player) == SectionPositionGroup(s)) --count[s];
        }
      }
      for (int s = largest(); s >= 0; s = largest()) {
        w[s] = 0;
        if (count[s] <= 0) continue;
        int32_t r = PickFromPool(lists, s, 1, 0);
        if (r >= 0) return r;
      }
      return -1;
    }
    case 3:
    case 4: {
      // Mode 4 (a player lost to a career-ending injury) fills the same way.
      for (int i = 0; i < kFirstInactiveSlot; ++i) {
        if (Occupied(d_->slots[i])) continue;
        int section = SectionOfSlot(i);
        int32_t r = PickFromPool(lists, section, 1, 1);
        if (r >= 0) return r;
        if (!CurrentRosterLeague) continue;
        // A reserve slot has no group of its own, so one of sections 0-6 is drawn, the same lists
        // that the repeated open pick reads.
        int make = section < 9 ? section : RandomRange(0, 6);
        if (!CurrentRosterLeague->CreatePoolPlayer(make)) continue;
        r = PickFromPool(lists, section, 1, 1);
        if (r >= 0) return r;
      }
      return -1;
    }
    default:
      return -1;
  }
}

// A choice stored by PickFromPool is used only while that player is still in a slot. Without one,
// a zero flag gives null; otherwise the last inactive player with no injury time is taken, and
// failing that whoever is in slot 52. The fallback is cached too.
RosPlayer* Roster::GetReleaseCandidate(int flag) {
  if (d_->cached && SlotOf(d_->cached) >= 0) return d_->cached;
  d_->cached = nullptr;
  if (!flag) return nullptr;
  for (int i = kFirstInjuredSlot - 1; i >= kFirstInactiveSlot; --i) {
    RosPlayer* p = d_->slots[i].player;
    if (p && p->GetInjuryTime() == 0) {
      d_->cached = p;
      return p;
    }
  }
  d_->cached = d_->slots[kFirstInjuredSlot - 1].player;
  return d_->cached;
}

// ---- retirements ---------------------------------------------------------------------

int16_t Roster::RetireForSeason(TeamNews* news, std::vector<std::pair<uint8_t, RosPlayer*>>* kept) {
  // Retirement goes in passes: forced cases, young backups, veterans low on the roster, then those
  // nearest their limit. The target bounds only the later passes; forced cases all go even if they
  // exceed it.
  int32_t target = RandomRange(4, 11);
  int32_t retired = 0;
  auto retire = [&](int slot) {
    RosterSlot& s = d_->slots[slot];
    // The news entry and the kept copy are made before the slot is emptied, because both need the
    // player's data. Clear then turns the same object into the open slot's placeholder, so nothing
    // is deleted.
    if (news) {
      Statistic* hall = news->AddRetirement((uint8_t)d_->teamId, s.id);
      if (hall && CurrentRosterLeague) CurrentRosterLeague->FreeStatistic(hall);
    }
    if (kept) kept->emplace_back((uint8_t)d_->teamId, new RosPlayer(*s.player));
    s.id = 0;
    s.number = 0;
    s.player->Clear();
    if (d_->cached == s.player) d_->cached = nullptr;
    ++retired;
  };
  // The limit is compared with GetYears. A player whose group has no depth section gets a limit of
  // 0 and so retires in the first pass.
  auto ageOf = [](const RosPlayer* p) { return RetirementAge(SectionForPosition(p->GetPositionGroup())); };

  for (int i = 0; i < kRosterSlots; ++i) {
    RosterSlot& s = d_->slots[i];
    if (!Occupied(s)) continue;
    if (s.player->GetInjuryTime() == kCareerEnding || s.player->GetYears() >= ageOf(s.player)) retire(i);
  }
  // The draws gate each pass; a pass that can find nobody ends its step, or
  // the loop would wait for a player who is not there.
  while (retired < target) {
    // Keeps the last slot per position among players with at most 5 years, from slot 34 on, so the
    // one furthest down is chosen.
    int lastOf[15];
    bool any = false;
    for (int& x : lastOf) x = -1;
    for (int i = kFirstReserveSlot; i < kRosterSlots; ++i) {
      RosterSlot& s = d_->slots[i];
      if (!Occupied(s) || s.player->GetYears() > 5) continue;
      int pos = s.player->GetPosition();
      if (pos < 0 || pos >= 15) continue;
      lastOf[pos] = i;
      any = true;
    }
    if (!any) break;
    // A failed draw repeats the pass and does not use up a retirement. It changes when the random
    // numbers are drawn, not whether someone goes.
    if (RandomPercent() >= 40) continue;
    // The search wraps round from a random position: a start of 13 tries 13, 14, 0, 1 and so on
    // until a position has somebody.
    int start = RandomRange(0, 14);
    for (int k = 0; k < 15; ++k) {
      int pos = (start + k) % 15;
      if (lastOf[pos] >= 0) {
        retire(lastOf[pos]);
        break;
      }
    }
  }
  while (retired < target) {
    bool any = false;
    for (int i = kRosterSlots - 1; i >= 35; --i)
      if (Occupied(d_->slots[i]) && d_->slots[i].player->GetYears() >= 6) any = true;
    if (!any) break;
    if (RandomPercent() >= 40) continue;
    // Up to two players leave per successful draw, so this pass can end one above the target.
    int taken = 0;
    for (int i = kRosterSlots - 1; i >= 35 && taken < 2; --i) {
      RosterSlot& s = d_->slots[i];
      if (Occupied(s) && s.player->GetYears() >= 6) {
        retire(i);
        ++taken;
      }
    }
  }
  while (retired < target) {
    int best = -1;
    int32_t left = 0;
    for (int i = 0; i < kRosterSlots; ++i) {
      RosterSlot& s = d_->slots[i];
      if (!Occupied(s)) continue;
      // Years left to the limit: with a limit of 16 and 13 years played, 3 remain. Only players
      // with fewer than 5 left and a depth above 1 qualify, and the earliest slot wins a tie.
      int32_t l = ageOf(s.player) - s.player->GetYears();
      if (l >= 5 || GetDepth(s.player) <= 1) continue;
      if (best < 0 || l < left) {
        best = i;
        left = l;
      }
    }
    if (best < 0) break;
    retire(best);
  }
  Arrange();
  return (int16_t)retired;
}

// ---- trades --------------------------------------------------------------------------

int16_t Roster::IsUpgrade(RosPlayer* player) {
  // Beating one player of the same position is enough, and so is having no other player there. An
  // equal overall is no upgrade.
  if (!player) return 0;
  bool anyone = false;
  int32_t o = player->GetOverall(d_->weights);
  for (auto& s : d_->slots) {
    if (!Occupied(s) || s.player->GetPosition() != player->GetPosition() || s.player == player) continue;
    anyone = true;
    if (o > s.player->GetOverall(d_->weights)) return 1;
  }
  return anyone ? 0 : 1;
}

// Holds when no other player of the group, injured reserve included, reaches a ratio above 95. A
// group's only player is therefore irreplaceable.
int16_t Roster::IsIrreplaceable(RosPlayer* player) {
  if (!player) return 0;
  for (auto& s : d_->slots) {
    if (!Occupied(s) || s.player == player || GroupOf(s.player) != GroupOf(player)) continue;
    if (TradeValueRatio(player, s.player) > 95) return 0;
  }
  return 1;
}

// Returns 1 to accept and 2 to refuse. Equal counts are judged pair by pair, each incoming player
// having to be an upgrade and each outgoing one replaceable; unequal counts are judged by sums.
int32_t Roster::EvaluateTrade(RosPlayer* const incoming[3], RosPlayer* const outgoing[3]) {
  int in = 0, out = 0;
  for (int k = 0; k < 3; ++k) {
    if (!incoming[k]) continue;
    if (Injured(incoming[k])) break;
    ++in;
  }
  for (int k = 0; k < 3; ++k)
    if (outgoing[k]) ++out;
  if (in == out) {
    for (int k = 0; k < in; ++k) {
      if (!incoming[k] || !outgoing[k]) return 2;
      if (IsIrreplaceable(outgoing[k]) != 0 || IsUpgrade(incoming[k]) != 1) return 2;
    }
    return 1;
  }
  int32_t inSum = 0, outSum = 0;
  for (int k = 0; k < 3; ++k) {
    RosPlayer* a = incoming[k];
    RosPlayer* b = outgoing[k];
    if (a && b) {
      // Here a year costs 50 points. If the incoming value is 600, an outgoing value below 540
      // sets inSum to 0 and ends the sum.
      int32_t va = a->GetOverall(d_->weights) - 50 * a->GetYears();
      int32_t vb = b->GetOverall(d_->weights) - 50 * b->GetYears();
      if (vb < va * 90 / 100) {
        inSum = 0;
        break;
      }
      inSum += va;
      outSum += vb;
    } else if (a) {
      // An incoming player with no counterpart counts for a third, so 600 adds 198, while an
      // unmatched outgoing one counts in full. Extra bodies therefore do not easily outweigh a
      // player given up.
      inSum += a->GetOverall(d_->weights) * 33 / 100;
    } else if (b) {
      outSum += b->GetOverall(d_->weights);
    }
  }
  return inSum > outSum ? 1 : 2;
}

int16_t Roster::FindTradeTarget(RosPlayer** out, const int32_t sections[3], RosPlayer* const wanted[3]) {
  bool found = false;
  for (int k = 0; k < 3; ++k) {
    // A negative section ends the list, so later entries are not looked at.
    if (sections[k] < 0) break;
    RosPlayer* w = wanted[k];
    if (!w || Injured(w) || IsUpgrade(w) != 1) continue;
    int32_t group = SectionPositionGroup(sections[k]);
    GenList<RosPlayer> list(0, 0);
    CollectPosition(&list, group, 0, 0, 0, 0, 0);
    RosPlayer* pick = nullptr;
    int32_t low = 0;
    for (RosPlayer* p : ToVector(list)) {
      if (p->IsOutLong() || IsIrreplaceable(p)) continue;
      int32_t o = p->GetOverall(d_->weights);
      // Nobody better than the wanted player is given up for him; among the rest the lowest
      // overall is chosen.
      if (o > w->GetOverall(d_->weights)) continue;
      if (!pick || o < low) {
        pick = p;
        low = o;
      }
    }
    if (!pick) continue;
    found = true;
    // A null out only asks whether a target exists, so the first one found settles it.
    if (!out) return 1;
    *out = pick;
  }
  return found ? 1 : 0;
}

// Adds offers of this team's players for the wanted ones and returns how many the list accepted.
// With fewer than two wanted, each candidate makes an offer of his own; otherwise combinations are
// tried and must pass EvaluateTrade.
int16_t Roster::ProposeTrades(TradeOfferList* offers, const int32_t* sections, RosPlayer* const wanted[3],
                              int check) {
  if (!offers) return 0;
  int nSections = 0;
  while (nSections < 3 && sections && sections[nSections] != -1) ++nSections;
  int present = 0;
  for (int k = 0; k < 3; ++k)
    if (wanted[k]) ++present;
  int16_t added = 0;
  // With check set, a player is offered only if he is replaceable and not better than the one
  // wanted for him.
  auto qualifies = [&](RosPlayer* p, RosPlayer* compare) {
    if (!check || !compare) return true;
    return IsIrreplaceable(p) == 0 && p->GetOverall(d_->weights) <= compare->GetOverall(d_->weights);
  };
  // The candidates of one section: depth players of its group (every depth
  // section for its own group when it has none), then reserves and inactive
  // players; collecting marks them with the searched section.
  auto collect = [&](std::vector<RosPlayer*>& into, int section, RosPlayer* compare, bool depth) {
    int32_t group = SectionPositionGroup(section);
    GenList<RosPlayer> list(0, 0);
    if (depth) {
      if (group != -1)
        CollectSection(&list, group, section, 0);
      else
        for (int s = 0; s < 9; ++s) CollectSection(&list, SectionPositionGroup(s), s, 0);
    }
    CollectSection(&list, group, kSectionReserves, 0);
    CollectSection(&list, group, kSectionInactive, 0);
    for (RosPlayer* p : ToVector(list)) {
      if (GroupOf(p) == -1 || !qualifies(p, compare)) continue;
      p->SetRosterStatus((uint8_t)section);
      into.push_back(p);
    }
  };
  if (present < 2) {
    RosPlayer* compare = wanted[0];
    for (int k = 0; k < nSections; ++k) {
      std::vector<RosPlayer*> candidates;
      collect(candidates, sections[k], compare, true);
      for (RosPlayer* p : candidates) {
        TradeOffer o;
        TradeOfferList::InitOffer(o, d_->teamId);
        o.players[0] = p;
        if (offers->Add(o)) ++added;
      }
    }
    return added;
  }
  RosterSlot saved[kRosterSlots];
  // Saves the slot entries for the restore at the end. The player objects are not part of the
  // copy, so the status set while collecting remains.
  std::memcpy(saved, d_->slots, sizeof saved);
  std::vector<RosPlayer*> lists[3];
  for (int k = 0; k < 3; ++k) {
    if (!wanted[k]) continue;
    for (int s = 0; s < nSections; ++s)
      collect(lists[k], sections[s], wanted[k], check && SectionPositionGroup(sections[s]) != -1);
  }
  for (RosPlayer* a : lists[0])
    for (RosPlayer* b : lists[1]) {
      if (b == a) continue;
      std::vector<RosPlayer*> thirds;
      for (RosPlayer* c : lists[2]) {
        // At most three third players are tried per pair, which limits the number of combinations.
        if (thirds.size() == 3) break;
        if (c != a && c != b) thirds.push_back(c);
      }
      // With no third candidates a null stands in, so that the pair can still be offered alone.
      if (lists[2].empty()) thirds.push_back(nullptr);
      for (RosPlayer* c : thirds) {
        RosPlayer* out[3] = {a, b, c};
        if (EvaluateTrade(wanted, out) != 1) continue;
        TradeOffer o;
        TradeOfferList::InitOffer(o, d_->teamId);
        o.players[0] = a;
        o.players[1] = b;
        o.players[2] = c;
        if (offers->Add(o)) ++added;
      }
    }
  std::memcpy(d_->slots, saved, sizeof saved);
  return added;
}

int32_t Roster::OfferTradeForNeeds() {
  // Goes on only when the draw is below 20, so most calls end here with 0.
  if (RandomPercent() >= 20) return 0;
  int32_t w[10];
  GetNeedWeights(w);
  // The two sections with the greatest need are asked for, and players come from the two with the
  // least. Only sections 0-8 compete; weight 9 is not used.
  int32_t wanted[2] = {-1, -1};
  bool taken[9] = {};
  for (int n = 0; n < 2; ++n) {
    int best = -1;
    for (int s = 0; s < 9; ++s)
      if (!taken[s] && (best < 0 || w[s] > w[best])) best = s;
    wanted[n] = best;
    if (best >= 0) taken[best] = true;
  }
  bool low[9] = {};
  int offeredSections[2] = {-1, -1};
  for (int n = 0; n < 2; ++n) {
    int best = -1;
    for (int s = 0; s < 9; ++s)
      if (!low[s] && (best < 0 || w[s] < w[best])) best = s;
    offeredSections[n] = best;
    if (best >= 0) low[best] = true;
  }
  RosPlayer* offered[4] = {nullptr, nullptr, nullptr, nullptr};
  int count = 0;
  for (int section : offeredSections) {
    if (section < 0) continue;
    GenList<RosPlayer> list(0, 0);
    CollectPosition(&list, SectionPositionGroup(section), 0, 0, 0, 0, 0);
    std::vector<RosPlayer*> players = ToVector(list);
    // Players are taken from the back of the collected list, four at most over both sections, so
    // the section with the least need can use up all the places.
    for (auto it = players.rbegin(); it != players.rend() && count < 4; ++it)
      if (IsIrreplaceable(*it) == 0) offered[count++] = *it;
  }
  if (!CurrentRosterLeague) return 0;
  return CurrentRosterLeague->OfferComputerTrades(d_->teamId, offered, wanted);
}
