/*
 * Implements a play as edited on the field view: each player has a chain of logic boxes before the
 * snap and one after it, plus a slot that ties him to a team player. The mouse functions share
 * globals for the current player, phase and spot: HitTestBox finds a box, StartDrag and DragPlayer
 * move a player, and SyncSnapSpot carries the new spot over to the after-snap chain. BeginEdit and
 * EndEdit bracket logic edits with a working copy that can be thrown away, and Flip mirrors the
 * play left to right.
 */
#include "plays/play.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "plays/editor_hooks.h"
#include "plays/team_player.h"
#include "win.h"

Play* OffensePlay = nullptr;
Play* DefensePlay = nullptr;
Play* ActivePlay = nullptr;
Play* TargetPlay = nullptr;
int16_t CurrentPlayer = 0;
int CurrentPhase = kBeforeSnap;
TeamPlayer* CurrentTeamPlayer = nullptr;
ViewSpot CurrentSpot;
int32_t CurrentPositionCode = 0;
int ViewMode = 0;
int LabelMode = 0;
bool ShowAllLogic = false;
bool StockEditing = false;
uint16_t PlayCategory = 0;
FieldViewRect FieldView;
EditorRoster* CurrentRoster = nullptr;

namespace {

constexpr int kLabelWidth = 36;
constexpr int kLabelHeight = 16;

// The label area saved while a player is dragged.
struct SavedLabel {
  bool valid = false;
  int x = 0, y = 0;
  int scroll = 0;
} savedLabel;

// Centres the 36 by 16 area on the spot and subtracts the scroll to get a screen y: y 824 at
// scroll 400 gives a top of 416. The left edge is held at FieldView.x or beyond.
void SaveLabelUnder(int x, int y) {
  const EditorHooks& h = GetEditorHooks();
  savedLabel.x = std::max(x - 18, (int)FieldView.x);
  savedLabel.y = y - FieldView.FieldScroll - 8;
  savedLabel.scroll = FieldView.FieldScroll;
  savedLabel.valid = true;
  if (h.saveLabelArea) h.saveLabelArea(savedLabel.x, savedLabel.y, kLabelWidth, kLabelHeight);
}

// The saved pixels go back only if the field has not scrolled since and the area fits on a screen
// 480 lines high. The save is spent either way, so it cannot be put back twice.
void RestoreLabel() {
  const EditorHooks& h = GetEditorHooks();
  if (savedLabel.valid && savedLabel.scroll == FieldView.FieldScroll && savedLabel.y < 480 - kLabelHeight &&
      h.restoreLabelArea)
    h.restoreLabelArea(savedLabel.x, savedLabel.y, kLabelWidth, kLabelHeight);
  savedLabel.valid = false;
}

void FreeBox(LogicBox*& head) {
  delete head;  // frees the boxes after it too
  head = nullptr;
}

bool ValidPlayer(int p) { return p >= 0 && p < kPlayers; }

void MirrorCommands(LogicBox* box) {
  PointList& l = box->commands;
  for (int i = 0, n = l.Used(); i < n; ++i) {
    LogicCommand& c = l.entries[i];
    switch (c.command) {
      case kCmdMove:
      case kCmdPassSpot:
      case kCmdMotionContinue:
      case kCmdMotionStop:
      case kCmdMotionReverse:
      case kCmdZoneCorner:
      case kCmdHandoff:
      case kCmdFakeHandoff:
      case kCmdFakePass:
      case kCmdBlockMove:
        c.value1 = (uint16_t)MirrorX((int16_t)c.value1);
        break;
      case kCmdBlock:
        if (c.value1 == kBlockPushLeft)
          c.value1 = kBlockPushRight;
        else if (c.value1 == kBlockPushRight)
          c.value1 = kBlockPushLeft;
        break;
      case kCmdRun:
        if (c.value1 == 4)
          c.value1 = 5;
        else if (c.value1 == 5)
          c.value1 = 4;
        break;
      case kCmdOnsideLeft:
        c.command = kCmdOnsideRight;
        break;
      case kCmdOnsideRight:
        c.command = kCmdOnsideLeft;
        break;
      default:
        break;
    }
  }
}

}  // namespace

// ---- coordinates ----

int RoundBias(int value, int half) { return value >= 0 ? value + half : value - half; }
// Adding half the divisor with the sign of the value makes the division round to the nearest
// instead of toward zero. View x 13 to 491 spans field x -2400 to 2399, and the centre 252 gives
// 0: 239 * 4799 + 239 is 1147200, which over 478 is 2400.
int ViewToFieldX(int x) { return RoundBias((x - 13) * 4799, 239) / 478 - 2400; }
int ViewToFieldY(int y) { return (810 - y) * 10; }
int FieldToViewX(int x) { return RoundBias((x + 2400) * 478, 2399) / 4799 + 13; }
int FieldToViewY(int y) { return 810 - RoundBias(y * 9, 45) / 90; }
int MirrorX(int x) { return std::clamp(504 - x, kViewLeft, kViewRight); }

int ArgKind(uint16_t command) {
  switch (command) {
    case 1: case 3: case 4: case 6: case 7: case 8: case 12: case 13: case 14: case 15:
    case 16: case 17: case 18: case 19: case 21: case 22: case 26:
      return 1;
    case 2: case 5: case 10: case 11: case 25: case 27: case 28: case 29: case 46:
      return 2;
    default:
      return 0;
  }
}

// ---- construction and clearing ----

Play::~Play() {
  ClearPlayers();
  for (auto& pair : chainBackup)
    for (LogicBox*& b : pair) FreeBox(b);
}

void Play::ClearPlayers() {
  for (auto& pair : chain)
    for (LogicBox*& b : pair) FreeBox(b);
  playerCount = 0;
  changed = 0;
  fromStock = 0;
}

void Play::EraseLogic(uint16_t player) {
  if (playerCount == 0) return;
  for (int p = 0; p < kPlayers; ++p) {
    if (player != kNoPlayer && p != player) continue;
    for (int phase = 0; phase < 2; ++phase) {
      if (LogicBox* b = chain[p][phase]) {
        // The first box stays because it holds the player's position; its commands and the boxes
        // after it go.
        b->FreeChain();
        b->commands = PointList();
      }
    }
    if (chain[p][0] && chain[p][1]) {
      chain[p][1]->x = chain[p][0]->x;
      chain[p][1]->y = chain[p][0]->y;
    }
  }
}

void SetWizardFolder(Play* play, bool offensive) {
  if (!play) return;
  const char* name = offensive ? "Off_Wiz" : "Def_Wiz";
  std::snprintf(play->playName, sizeof play->playName, "%s", name);
  play->typeBits = play->displayBits = offensive ? 255 : 254;
  play->fromStock = 0;
  char cwd[Play::kPathSize] = {};
  DWORD n = GetCurrentDirectoryA(sizeof cwd, cwd);
  // GetCurrentDirectoryA returns 0 on failure and the size it needs when the buffer is too small;
  // in both cases the buffer's content is not used.
  if (n == 0 || n >= sizeof cwd) cwd[0] = 0;
  std::string path = std::string(cwd) + "\\Custom\\" + name;
  if (path.size() < sizeof play->playPath)
    std::memcpy(play->playPath, path.c_str(), path.size() + 1);
  else
    std::snprintf(play->playPath, sizeof play->playPath, "Custom\\%s", name);
  play->draggedPlayer = -1;
}

// ---- slots and team players ----

void Play::SetSlot(int player, TeamPlayer* tp) {
  if (!ValidPlayer(player)) return;
  slotPlayer[player] = tp;
  // A null player empties the slot but keeps its position code and tag, from which
  // AttachTeamPlayers can look for someone again.
  if (tp) {
    slot[player].positionCode = tp->positionCode;
    slot[player].slotTag = (uint16_t)(tp->depth & 0xFF);
  }
}

int Play::UsesTeamPlayer(const TeamPlayer* tp) const {
  int n = std::clamp<int>(playerCount, 0, kPlayers);
  for (int i = 0; i < n; ++i)
    if (slotPlayer[i] == tp) return 1;
  return 0;
}

void Play::AttachTeamPlayers() {
  for (TeamPlayer*& p : slotPlayer) p = nullptr;
  if (!CurrentRoster) return;
  bool open[kPlayers];
  bool left = false;
  // The first round settles exact matches of position and depth for the whole team before any slot
  // accepts a looser match.
  for (int i = 0; i < kPlayers; ++i) {
    TeamPlayer* tp = FindTeamPlayer(*CurrentRoster, slot[i].positionCode, slot[i].slotTag & 0xFF, *this);
    open[i] = !(tp->positionCode == slot[i].positionCode && tp->depth == (slot[i].slotTag & 0xFF));
    if (open[i])
      left = true;
    else
      slotPlayer[i] = tp;
  }
  for (int pass = 2; pass <= 4 && left; ++pass) {
    left = false;
    for (int i = 0; i < kPlayers; ++i) {
      if (!open[i]) continue;
      TeamPlayer* tp = FindTeamPlayer(*CurrentRoster, slot[i].positionCode, slot[i].slotTag & 0xFF, *this);
      // Each pass asks for less: the same position code, then the same code without its low four
      // bits (0x21 matches 0x23), then whoever is found. SetSlot rewrites the slot's code and tag
      // to those of the player taken.
      bool take = pass == 2   ? tp->positionCode == slot[i].positionCode
                  : pass == 3 ? (tp->positionCode & 0xFFF0) == (slot[i].positionCode & 0xFFF0)
                              : true;
      if (take) {
        SetSlot(i, tp);
        open[i] = false;
      } else {
        left = true;
      }
    }
  }
}

void Play::ResetSelection() {
  changed = 0;
  selectedPlayer = -1;
  draggedPlayer = -1;
  AttachTeamPlayers();
}

// ---- selection and lookup ----

void Play::SelectPlayer(int player) {
  if (!ValidPlayer(player)) return;
  CurrentPlayer = (int16_t)player;
  CurrentTeamPlayer = slotPlayer[player];
  if (LogicBox* b = First(player, CurrentPhase)) CurrentSpot = {b->x, b->y};
  CurrentPositionCode = slot[player].positionCode;
}

LogicCommand* Play::FindCommand(int player, uint16_t command, int phase) {
  for (LogicBox* b = First(player, phase); b; b = b->next)
    for (int i = 0, n = b->commands.Used(); i < n; ++i)
      if (b->commands.entries[i].command == command) return &b->commands.entries[i];
  return nullptr;
}

LogicBox* Play::FindBoxNear(int x, int y) {
  auto search = [&](int p) -> LogicBox* {
    bool first = true;
    for (LogicBox* b = First(p, CurrentPhase); b; b = b->next, first = false) {
      int dx = std::abs((int)b->x - x), dy = std::abs((int)b->y - y);
      // A chain's first box has the larger target. A click 7 across and 5 down hits it, while a
      // later box needs less than 4 and 3.
      if (first ? (dx < 8 && dy < 6) : (dx < 4 && dy < 3)) return b;
    }
    return nullptr;
  };
  if (selectedPlayer >= 0)
    if (LogicBox* b = search(selectedPlayer)) return b;
  for (int p = 0; p < kPlayers; ++p)
    if (LogicBox* b = search(p)) return b;
  return nullptr;
}

Play* OtherPlay(Play* play) {
  Play* other = play == OffensePlay ? DefensePlay : play == DefensePlay ? OffensePlay : nullptr;
  if (!other || other->playerCount == 0) return play;
  return other;
}

LogicBox* HitTestBox(int x, int y, Play** play) {
  if (!ActivePlay) return nullptr;
  Play* holder = ActivePlay;
  LogicBox* b = holder->FindBoxNear(x, y);
  if (!b && ViewMode == 0) {
    Play* other = OtherPlay(ActivePlay);
    if (other && other != ActivePlay) {
      b = other->FindBoxNear(x, y);
      holder = other;
    }
  }
  if (!b) return nullptr;
  ActivePlay = holder;
  if (play) *play = holder;
  return b;
}

// ---- mouse editing ----

int Play::CanDrag(int player) const {
  if (!ValidPlayer(player)) return 0;
  const LogicBox* b = chain[player][kBeforeSnap];
  // Motion before the snap ties a player to his start: a second box or a leading
  // kCmdMotionContinue rules out dragging.
  if (b && (b->next || (b->commands.Used() > 0 && b->commands.entries[0].command == kCmdMotionContinue))) return 0;
  if (IsOffense() && snapper == player) return 0;
  return 1;
}

void Play::StartDrag(int player) {
  if (!ValidPlayer(player)) return;
  SelectPlayer(player);
  draggedPlayer = (int16_t)player;
  const EditorHooks& h = GetEditorHooks();
  if (h.redrawField) h.redrawField();
  if (LogicBox* b = First(player, CurrentPhase)) SaveLabelUnder(b->x, b->y);
}

void Play::DragPlayer(int x, int y) {
  if (!ValidPlayer(draggedPlayer)) return;
  const int p = draggedPlayer;
  LogicBox* box = First(p, CurrentPhase);
  if (!box) return;
  if (specialKind == 0 && (slot[p].positionCode & 16)) {
    y = 824;
    x = std::clamp(x, 212, 292);
  }
  for (int j = 0; j < kPlayers; ++j) {
    if (j == p) continue;
    const LogicBox* o = First(j, CurrentPhase);
    if (!o) continue;
    int dx = (int)o->x - x, dy = (int)o->y - y;
    // An ellipse around the other player: straight across, 15 is refused (45 squared is 2025) and
    // 16 passes (2304); straight down, 11 is refused and 12 passes. A refused move leaves the
    // player at his last spot.
    if ((3 * dx) * (3 * dx) + (4 * dy) * (4 * dy) < 2186) return;
  }
  // Put the old area back, move, save the new area, then draw. Saving after the symbol is drawn
  // would store the symbol and leave a trail.
  RestoreLabel();
  box->x = (uint16_t)x;
  box->y = (uint16_t)y;
  CurrentSpot = {box->x, box->y};
  SaveLabelUnder(x, y);
  const EditorHooks& h = GetEditorHooks();
  if (h.drawPlayerSymbol) h.drawPlayerSymbol(*this, p);
}

void Play::SyncSnapSpot(int player, int x, int y) {
  if (CurrentPhase != kBeforeSnap || !ValidPlayer(player)) return;
  LogicBox* before = chain[player][kBeforeSnap];
  LogicBox* after = chain[player][kAfterSnap];
  // An x of -1 means to take the last before-snap box, where any motion ends. An explicit spot
  // marks the play as changed even if the after-snap start already lies there.
  if (after && (before || x != -1)) {
    uint16_t tx, ty;
    if (x == -1) {
      const LogicBox* last = before->Last();
      tx = last->x;
      ty = last->y;
    } else {
      tx = (uint16_t)x;
      ty = (uint16_t)y;
    }
    bool moved = after->x != tx || after->y != ty;
    after->x = tx;
    after->y = ty;
    if (x != -1 || moved) changed = 1;
  }
  draggedPlayer = -1;
  savedLabel.valid = false;
}

LogicBox* Play::BeginEdit(const LogicBox* box) {
  for (int p = 0; p < kPlayers; ++p) {
    if (box && p != box->player) continue;
    for (int phase = 0; phase < 2; ++phase) {
      // An existing backup is kept, so a second BeginEdit during the same edit does not replace
      // the original with a working copy.
      if (chainBackup[p][phase] || !chain[p][phase]) continue;
      chainBackup[p][phase] = chain[p][phase];
      LogicBox* copy = LogicBox::New();
      if (copy) copy->CopyChain(*chainBackup[p][phase]);
      chain[p][phase] = copy;
    }
  }
  if (!box) return nullptr;
  // The box passed in may now belong to the backup, so the caller must go on with its twin in the
  // working chain, found by index.
  for (LogicBox* b = First(box->player, CurrentPhase); b; b = b->next)
    if (b->index == box->index) return b;
  return const_cast<LogicBox*>(box);
}

void Play::EndEdit(bool restore) {
  for (int p = 0; p < kPlayers; ++p) {
    for (int phase = 0; phase < 2; ++phase) {
      LogicBox*& backup = chainBackup[p][phase];
      if (!backup) continue;
      if (restore) {
        LogicBox* work = chain[p][phase];
        bool hadSpot = work != nullptr;
        // Restoring brings back the logic but keeps the player where he stands now; the spot is
        // read before the working chain is freed.
        uint16_t sx = work ? work->x : 0, sy = work ? work->y : 0;
        FreeBox(chain[p][phase]);
        chain[p][phase] = backup;
        if (hadSpot) {
          backup->x = sx;
          backup->y = sy;
        }
      } else {
        FreeBox(backup);
      }
      // After a restore the chain owns these boxes, so the backup pointer must let go or they
      // would be freed twice.
      backup = nullptr;
    }
  }
}

// ---- mirroring ----

void Play::Flip() {
  if (playerCount == 0) return;
  changed = 1;
  draggedPlayer = -1;
  for (int p = 0; p < kPlayers; ++p) {
    LogicBox* before = chain[p][kBeforeSnap];
    LogicBox* after = chain[p][kAfterSnap];
    if (before) {
      int x = (IsOffense() && snapper == p) ? before->x : 504 - before->x;
      before->x = (uint16_t)std::clamp(x, kViewLeft, kViewRight);
      for (LogicBox* b = before->next; b; b = b->next) b->x = (uint16_t)MirrorX(b->x);
      for (LogicBox* b = before; b; b = b->next) MirrorCommands(b);
    }
    if (after) {
      if (before) {
        const LogicBox* last = before->Last();
        // The after-snap chain starts where motion before the snap ends, so it copies the last box
        // once that is mirrored. The before chain is therefore done first, and the loop below
        // starts at the second box.
        after->x = last->x;
        after->y = last->y;
      }
      for (LogicBox* b = after->next; b; b = b->next) b->x = (uint16_t)MirrorX(b->x);
      for (LogicBox* b = after; b; b = b->next) MirrorCommands(b);
    }
  }
}

// ---- man-to-man list ----

int Play::ManCoverageList(ManCoverageEntry* entries) const {
  if (!entries) return 0;
  int count = 0;
  for (int p = 0; p < kPlayers; ++p) {
    const LogicCommand* c = const_cast<Play*>(this)->FindCommand(p, kCmdPassDefense, kAfterSnap);
    if (!c || c->value1 != 2) continue;
    ManCoverageEntry e{};
    if (const TeamPlayer* tp = slotPlayer[p]) {
      std::snprintf(e.label, sizeof e.label, "%s", tp->label.c_str());
      std::snprintf(e.number, sizeof e.number, "%d", tp->number % 100);
    }
    // value2 packs three fields that sort as one number: 90 is group 1, rating 3, rank 2, and the
    // key 64 + 24 + 2 is 90 again.
    e.group = (uint8_t)((c->value2 >> 6) & 3);
    e.rating = (uint8_t)((c->value2 >> 3) & 7);
    e.rank = (uint8_t)(c->value2 & 7);
    auto key = [](const ManCoverageEntry& m) { return m.group * 64 + m.rating * 8 + m.rank; };
    int at = count;
    // Inserts before the first larger key, so entries with equal keys stay in player order.
    for (int i = 0; i < count; ++i)
      if (key(entries[i]) > key(e)) {
        at = i;
        break;
      }
    for (int i = count; i > at; --i) entries[i] = entries[i - 1];
    entries[at] = e;
    ++count;
  }
  return count;
}
