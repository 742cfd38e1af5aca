/*
 * Measures how a team's results move with its ratings: it changes the ratings in the team's player
 * file, plays unattended games against the rest of the league and sums them into a row. Load must
 * come first, because it finds the player file and keeps the shipped records, which every change
 * starts from and the destructor writes back. Row then applies one change and plays the games.
 * Load and Play both overwrite game.in.
 */
#include "strength_table.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "box_check.h"
#include "game_driver.h"
#include "game_in.h"
#include "headless_services.h"
#include "io/playerfile.h"
#include "scrimmage/base/frame/files.h"
#include "stats.h"

namespace sim {

// In Apply a nonzero second value replaces each rating, and a 0 there means that the third value
// is added instead.
const RatingChange kStrengthChanges[5] = {
    {"every rating 1", 1, 0},      {"lowered by 5", 0, -5}, {"as shipped", 0, 0},
    {"raised by 5", 0, 5},         {"every rating 99", 99, 0},
};

int RosterStrength(TeamRoster& roster) {
  long sum = 0, n = 0;
  for (const RosterSlot& s : roster.slots) {
    if (s.id == 0 || s.positionCode == 0) continue;
    uint8_t rec[pyr::kSize];
    roster.ReadPlayerRecord(s.id, rec);
    for (int r = 0; r < kRatings; ++r) sum += rec[pyr::kRatings + r];
    n += kRatings;
  }
  return n ? (int)(10 * sum / n) : 0;
}

StrengthTable::StrengthTable(std::string league, int team, int leagueTeams)
    : league_(std::move(league)), team_(team), leagueTeams_(leagueTeams) {}

StrengthTable::~StrengthTable() {
  std::string error;
  if (changed_) write(shipped_, &error);
}

bool StrengthTable::Load(std::string* error) {
  const int other = team_ == 1 ? 2 : 1;
  if (!WriteOneGameIn("game.in", {league_, team_}, {league_, other}, 2, nullptr)) {
    *error = "game.in cannot be written";
    return false;
  }
  GameIn in;
  if (!ReadGameIn("game.in", &in, error)) return false;
  HeadlessFrameServices frame;
  HeadlessPresentationServices presentation;
  // This game is begun but not played; it serves to supply the setup and rosters from which the
  // file's path and the team's players are taken.
  auto g = std::make_unique<GameDriver>(frame, presentation);
  if (!g->BeginUnattendedGame(in.setup, 1, in.firstHalfPlans, error)) return false;
  int side = -1;
  for (int t = 0; t < 2; ++t)
    if (g->setup.team[t].teamId == team_) side = t;
  if (side < 0) {
    *error = league_ + " team " + std::to_string(team_) + " is in neither side of the game";
    return false;
  }
  const TeamSetup& ts = g->setup.team[side];
  char path[kRosterPathBytes];
  if (!JoinTeamPath(path, sizeof path, ts.leagueFolder, ts.leagueName) || !SetExtension(path, sizeof path, "pyr")) {
    *error = "the player file's name does not fit";
    return false;
  }
  playerFile_ = path;
  shipped_.clear();
  for (const RosterSlot& s : g->rosters[side].slots) {
    if (s.id == 0) continue;
    Player p;
    p.id = s.id;
    g->rosters[side].ReadPlayerRecord(s.id, p.record);
    shipped_.push_back(p);
  }
  if (shipped_.empty()) {
    *error = league_ + " team " + std::to_string(team_) + " has no players";
    return false;
  }
  return true;
}

// Reads the players of shipped_ from the file in the same order, so both lists can be compared
// entry by entry. On failure the list is empty and error is set.
std::vector<StrengthTable::Player> StrengthTable::Current(std::string* error) const {
  std::vector<Player> out;
  PlayerRdWr file;
  if (!file.Open(playerFile_.c_str())) {
    *error = playerFile_ + " cannot be opened";
    return out;
  }
  for (const Player& s : shipped_) {
    if (file.Read(s.id) != PlayerRdWr::kRecordSize) {
      *error = playerFile_ + ": player " + std::to_string(s.id) + " cannot be read";
      out.clear();
      return out;
    }
    Player p;
    p.id = s.id;
    std::memcpy(p.record, file.Record(), pyr::kSize);
    out.push_back(p);
  }
  return out;
}

bool StrengthTable::write(const std::vector<Player>& players, std::string* error) const {
  PlayerRdWr file;
  if (!file.Open(playerFile_.c_str())) {
    *error = playerFile_ + " cannot be opened";
    return false;
  }
  for (const Player& p : players) {
    std::memcpy(file.Record(), p.record, pyr::kSize);
    if (file.Write() != PlayerRdWr::kRecordSize) {
      *error = playerFile_ + ": player " + std::to_string(p.id) + " cannot be written";
      return false;
    }
  }
  if (file.Flush() != 0) {
    *error = playerFile_ + " cannot be written";
    return false;
  }
  file.Close();
  return true;
}

bool StrengthTable::Apply(const RatingChange& change, std::string* error) {
  // Starting from the shipped records keeps changes from piling up. The clamp holds a stepped
  // rating within 1 to 99: 97 raised by 5 gives 99, and 3 lowered by 5 gives 1.
  std::vector<Player> players = shipped_;
  for (Player& p : players)
    for (int r = 0; r < kRatings; ++r) {
      uint8_t& v = p.record[pyr::kRatings + r];
      v = (uint8_t)(change.setTo ? change.setTo : std::clamp(v + change.step, 1, 99));
    }
  // Set before the write, so that the destructor also restores the file after a write that stopped
  // midway.
  changed_ = true;
  return write(players, error);
}

namespace {

long LineSum(const handoff::GdoTeam& t, int kind, int w) {
  long s = 0;
  for (const handoff::GdoLine& l : t.lines)
    if (l.kind == kind) s += l.values[w];
  return s;
}

}  // namespace

StrengthRow StrengthTable::Play(int games, uint16_t firstSeed, const handoff::LdiBlock& rules, int qtrCode,
                                HeadlessFrameServices& frame, HeadlessPresentationServices& presentation) {
  StrengthRow row;
  const int others = leagueTeams_ - 1;
  for (int k = 0; k < games; ++k) {
    // Each opponent is met in two games running, first at home and then away, and the team's own
    // number is skipped. Team 3 of 4 meets 1, 1, 2, 2, 4, 4, then 1 again. The league needs at
    // least two teams, or the remainder would divide by zero.
    int other = 1 + (k / 2) % others;
    if (other >= team_) ++other;
    const bool home = k % 2 == 0;
    const GameInSide rated{league_, team_}, opponent{league_, other};
    const uint16_t seed = (uint16_t)(firstSeed + k);
    const std::string which = "game " + std::to_string(k + 1) + " (seed " + std::to_string(seed) + "): ";
    if (!WriteOneGameIn("game.in", home ? rated : opponent, home ? opponent : rated, qtrCode, &rules)) {
      ++row.failed;
      row.problems.push_back(which + "game.in cannot be written");
      continue;
    }
    auto g = std::make_unique<GameDriver>(frame, presentation);
    const CheckedGame c = PlayCheckedGame(*g, frame, seed);
    if (!c.played) {
      ++row.failed;
      row.problems.push_back(which + c.error);
      continue;
    }
    // The home side is the game's team 1 and the block's first.
    const int us = home ? 1 : 0, block = home ? 0 : 1;
    // An unchecked game still counts in games and in the sums below, unlike a failed one, which is
    // left out of them.
    if (!c.problems.empty()) {
      ++row.unchecked;
      row.problems.push_back(which + c.problems.front());
    } else if (handoff::GdoTotalPoints(c.block, block) != c.score[us]) {
      ++row.unchecked;
      row.problems.push_back(which + "the block's points are not the game's");
    }
    ++row.games;
    const int ours = c.score[us], theirs = c.score[1 - us];
    row.wins += ours > theirs;
    row.ties += ours == theirs;
    row.pointsFor += ours;
    row.pointsAgainst += theirs;
    const handoff::GdoTeam& t = c.block.team[block];
    // Receiving lines are left out because they repeat the passing yards.
    row.yards += LineSum(t, statcat::kRushing, 1) + LineSum(t, statcat::kPassing, 1);
    row.turnovers += LineSum(t, statcat::kPassing, 5) + t.words[10];
  }
  return row;
}

// If the change cannot be written, no game is played and all of them count as failed. Otherwise
// the changed ratings stay in the file until the next Apply or the destructor.
StrengthRow StrengthTable::Row(const RatingChange& change, int games, uint16_t firstSeed,
                               const handoff::LdiBlock& rules, int qtrCode, HeadlessFrameServices& frame,
                               HeadlessPresentationServices& presentation) {
  std::string error;
  if (!Apply(change, &error)) {
    StrengthRow row;
    row.failed = games;
    row.problems.push_back(error);
    return row;
  }
  return Play(games, firstSeed, rules, qtrCode, frame, presentation);
}

}  // namespace sim
