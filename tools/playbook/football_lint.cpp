#include "football_lint.h"

#include <algorithm>

#include "plays/logic.h"

namespace playbook {

namespace {

// Skill players (everyone but the two lines) may catch a pass.
constexpr int32_t kSkillMask = 0x1EE0;

struct Spot {
  int x = 0, y = 0;  // view units
};

// Kickoffs, onside and free kicks and squibs are kicked, not snapped.
bool IsSnapped(int specialKind) {
  return specialKind != 2 && specialKind != 4 && specialKind != 9 && specialKind != 10;
}

const LogicBox* LastBox(const LogicBox* b) {
  while (b && b->next) b = b->next;
  return b;
}

bool InMotion(const LogicBox* chain) {
  for (const LogicBox* b = chain; b; b = b->next)
    for (int i = 0; i < b->commands.Used(); ++i) {
      uint16_t c = b->commands.entries[i].command;
      if (c == kCmdMotionContinue || c == kCmdMotionStop || c == kCmdMotionReverse) return true;
    }
  return false;
}

// The man the centre snaps to, as the game finds him.
int SnapTaker(const Play& play) {
  if (play.snapper < kPlayers)
    for (const LogicBox* b = play.First(play.snapper, kBeforeSnap); b; b = b->next)
      for (int i = 0; i < b->commands.Used(); ++i)
        if (b->commands.entries[i].command == kCmdSnapTo && b->commands.entries[i].value1 < kPlayers)
          return b->commands.entries[i].value1;
  if (play.markedPlayer2 < kPlayers) return play.markedPlayer2;
  for (int i = kPlayers - 1; i >= 0; --i)
    if (play.slot[i].positionCode == kPosQB) return i;
  return -1;
}

// Depth in field units toward the defence (the offence stands at < 0).
int FieldDepth(const Spot& s) { return ViewToFieldY(s.y); }

// The editor's drag rule: a player cannot be put this near another.
bool TooClose(const Spot& a, const Spot& b) {
  int dx = a.x - b.x, dy = a.y - b.y;
  return (3 * dx) * (3 * dx) + (4 * dy) * (4 * dy) < 2186;
}

class Linter {
 public:
  Linter(const Play& play, const Formation& f, const PlayOrigins& at, const std::string& name)
      : play_(play), f_(f), at_(at), name_(name) {}

  std::vector<LintFault> faults;

  void Report(const std::string& where, const std::string& what) { faults.push_back({where, name_, what}); }
  std::string Ref(int i) const { return f_.players[(size_t)i].ref; }

  // Where a player's placement at a moment was written: his spot, or at
  // the snap the logic that moved him there.
  std::string PlacedAt(int i, bool atSnap) const {
    if (atSnap && Moved(i) && !at_.before[i].empty()) return at_.before[i];
    return at_.spot[i];
  }
  bool Moved(int i) const {
    const LogicBox* first = play_.First(i, kBeforeSnap);
    const LogicBox* last = LastBox(first);
    return InMotion(first) || (first && last && (first->x != last->x || first->y != last->y));
  }

  Spot SpotAt(int i, bool atSnap) const {
    const LogicBox* b = play_.First(i, kBeforeSnap);
    if (!b) return {};
    if (atSnap) b = LastBox(b);
    return {b->x, b->y};
  }

  void CheckSpacing(bool atSnap) {
    for (int i = 0; i < kPlayers; ++i)
      for (int j = i + 1; j < kPlayers; ++j) {
        if (atSnap && !Moved(i) && !Moved(j)) continue;  // seen on the spots already
        if (!TooClose(SpotAt(i, atSnap), SpotAt(j, atSnap))) continue;
        // Blame the player the play itself placed, else the later one.
        int who = j;
        if (atSnap) who = Moved(j) ? j : i;
        else if (at_.spotInPlay[i] && !at_.spotInPlay[j]) who = i;
        int other = who == i ? j : i;
        Report(PlacedAt(who, atSnap), Ref(who) + " stands on " + Ref(other) + (atSnap ? " at the snap" : "") +
                                          ": nearer than the editor lets a player be placed");
      }
  }

  bool AnyMoved() const {
    for (int i = 0; i < kPlayers; ++i)
      if (Moved(i)) return true;
    return false;
  }

  // Seven on the line besides the snap taker; with eleven men that leaves
  // four backs at most.
  void CheckLine(int taker, bool atSnap) {
    if (atSnap && !AnyMoved()) return;  // seen on the spots already
    int onLine = 0;
    std::vector<int> off;
    for (int i = 0; i < kPlayers; ++i) {
      int d = FieldDepth(SpotAt(i, atSnap));
      bool motion = atSnap && InMotion(play_.First(i, kBeforeSnap));
      if (i != taker && !motion && d >= -kLineBand && d <= kLineBand)
        ++onLine;
      else if (i != taker)
        off.push_back(i);
    }
    if (onLine >= 7) return;
    // Blame the latest placement that took a man off the line.
    int who = off.back();
    for (int i : off)
      if ((atSnap && Moved(i)) || (!atSnap && at_.spotInPlay[i])) who = i;
    Report(PlacedAt(who, atSnap), std::to_string(onLine) + " men on the line" + (atSnap ? " at the snap" : "") +
                                      " (7 needed; " + Ref(who) + " is off it)");
  }

  // Eligible receivers at the snap, as the game marks them: of the men on
  // the line only the two ends, when they are skill players; every skill
  // player off it.
  void CheckReceivers(int taker) {
    bool onLine[kPlayers] = {}, eligible[kPlayers] = {};
    int left = -1, right = -1;
    for (int i = 0; i < kPlayers; ++i) {
      Spot s = SpotAt(i, true);
      int d = FieldDepth(s);
      if (i == taker && d > -kUnderCentre) d = -kUnderCentreDepth;
      onLine[i] = !InMotion(play_.First(i, kBeforeSnap)) && d >= -kLineBand && d <= kLineBand;
      if (!onLine[i]) continue;
      if (left < 0 || s.x < SpotAt(left, true).x) left = i;
      if (right < 0 || s.x > SpotAt(right, true).x) right = i;
    }
    for (int i = 0; i < kPlayers; ++i) {
      bool skill = (play_.slot[i].positionCode & kSkillMask) != 0;
      eligible[i] = skill && (!onLine[i] || i == left || i == right);
    }
    for (int p = 0; p < kPlayers; ++p)
      for (const LogicBox* b = play_.First(p, kAfterSnap); b; b = b->next)
        for (int k = 0; k < b->commands.Used(); ++k) {
          if (b->commands.entries[k].command != kCmdCheckReceivers) continue;
          for (int r = k + 1; r < b->commands.Used() && b->commands.entries[r].command == kCmdPlayer; ++r) {
            int who = b->commands.entries[r].value1;
            if (who >= kPlayers || eligible[who]) continue;
            std::string why = (play_.slot[who].positionCode & kSkillMask) == 0 ? "a lineman"
                              : who == taker                                   ? "taking the snap under the centre"
                                                                               : "covered on the line";
            Report(at_.after[p].empty() ? at_.spot[p] : at_.after[p],
                   Ref(p) + " throws to " + Ref(who) + ", who is not an eligible receiver (" + why + ")");
          }
        }
  }

 private:
  const Play& play_;
  const Formation& f_;
  const PlayOrigins& at_;
  std::string name_;
};

}  // namespace

std::vector<LintFault> LintPlay(const Play& play, const Formation& formation, const PlayOrigins& origins, int specialKind,
                                const std::string& name) {
  Linter l(play, formation, origins, name);
  if (play.playerCount != kPlayers || formation.players.size() != (size_t)kPlayers) {
    l.Report(formation.where, "a side has 11 players");
    return l.faults;
  }
  l.CheckSpacing(false);
  l.CheckSpacing(true);
  if (formation.offence && IsSnapped(specialKind)) {
    int taker = SnapTaker(play);
    l.CheckLine(taker, false);
    l.CheckLine(taker, true);
    l.CheckReceivers(taker);
  }
  return l.faults;
}

}  // namespace playbook
