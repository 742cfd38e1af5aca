// The logic popup menu: its tables, the greying, and the commands.
#include "logic_menus.h"

#include <algorithm>
#include <cstdlib>

#include "coverage_dialogs.h"
#include "editor.h"
#include "editor_mouse.h"
#include "vosk/host/host.h"
#include "logic_panel.h"
#include "mouse_modes.h"
#include "plays/play.h"
#include "plays/team_player.h"
#include "ui/requester.h"
#include "wait_dialog.h"

// Builds the logic popup for one player's box, greys what the box can no longer take, and turns
// the chosen id into a stored command or a mouse mode. LogicTableFor picks a static table from
// player kind and phase, LogicMenuItems turns it into a greyed list, and RefreshSelectedLogic
// makes the Windows menu from that list. TrackLogicPopup shows the menu and hands the answer to
// LogicPopupCommand, which runs it and rebuilds the menu. These steps share currentBox, menuBox
// and the running edit, so an edit has to be begun through BeginLogicEdit before currentBox is
// changed.
std::string LastLogicMessage;
// Called for id 122. It may be null, in which case Substitute does nothing.
void (*LogicSubstitute)() = OpenSubstitutionDialog;

namespace {

// ---- the tables ----

#define END_SUB(c) {c, -1, nullptr}
// Each row is command, menu id, text. Id 0 opens a submenu and id -1 closes it. The rows of a
// group carry the same command number, so greying command 3 greys the header and all its choices
// together.
#define BLOCK_SUB                                                                                       \
  {3, 0, "Block"}, {3, 124, "Pass"}, {3, 125, "Push Left"}, {3, 126, "Push Right"}, {3, 127, "Fire Out"}, \
      {3, 128, "Nearest Defender"}, {3, 129, "Release to..."}, {3, 130, "Lead to..."}, END_SUB(3)
// The two captions are parameters because some tables name both timed passes alike. The ids still
// differ: 186 starts mode 1 and 187 starts mode 2.
#define PASS_SUB(bullet, lob)                                                                             \
  {5, 0, "Pass"}, {5, 186, bullet}, {5, 187, lob}, {5, 154, "Check Receivers"}, {5, 155, "Fake Pass"}, \
      END_SUB(5)
#define PASS_SUB_PLAIN PASS_SUB("Timed Pass (Bullet)...", "Timed Pass (Lob)...")
#define PASS_SUB_SHORT PASS_SUB("Timed Pass", "Timed Pass")
#define HANDOFF_SUB {27, 0, "Handoff/Pitch to"}, {27, 157, "Real..."}, {27, 158, "Fake..."}, END_SUB(27)
#define RUN_SUB                                                                                           \
  {12, 0, "Run"}, {12, 159, "To Daylight"}, {12, 160, "Inside"}, {12, 161, "Outside"}, {12, 162, "Right"}, \
      {12, 163, "Left"}, END_SUB(12)
#define MOTION_SUB                                                                                   \
  {9, 0, "Go in motion"}, {9, 215, "Continue to snap"}, {9, 216, "Stop and get set at..."},          \
      {9, 217, "Reverse motion at..."}, END_SUB(9)
#define KEY_SUB {19, 0, "Key on"}, {19, 198, "Quarterback"}, {19, 199, "Hot Player"}, END_SUB(19)
#define PASSDEF_SUB {21, 0, "Pass defense"}, {21, 200, "Zone..."}, {21, 201, "Man to Man..."}, END_SUB(21)
#define BLITZ_SUB {33, 0, "Blitz"}, {33, 202, "Real"}, {33, 203, "Fake"}, END_SUB(33)
// Three consecutive ids starting at first. With first = 171 they are 171, 172 and 173, which
// RunLogicMenuCommand turns into the values 1, 2 and 3, so a changed start must be changed there
// too.
#define ATTITUDE_SUB(c, title, first) \
  {c, 0, title}, {c, first, "Aggressive"}, {c, first + 1, "Balanced"}, {c, first + 2, "Conservative"}, END_SUB(c)
#define RUNRUSH_SUB ATTITUDE_SUB(18, "Run rush", 171)
#define PURSUIT_SUB ATTITUDE_SUB(15, "Pursuit is", 174)
#define RUNDEF_SUB ATTITUDE_SUB(17, "Run defense", 177)
#define IFRUN_SUB ATTITUDE_SUB(14, "If run, pursuit is", 180)
#define IFPASS_SUB ATTITUDE_SUB(16, "If pass, coverage is", 183)

#define SNAP_TO {26, 121, "Snap to..."}
#define MOVE_TO {2, 123, "Move to..."}
#define WAIT_FOR {4, 151, "Stop and wait for..."}
#define RANDOM_SNAP {31, 152, "Random snap count"}
#define LOOK_FOR_PASS {36, 156, "Look for pass"}
#define SHIFT_TO {13, 164, "Shift to..."}
#define READ_LINE {35, 166, "Read"}
#define PASS_RUSH {32, 167, "Pass rush"}
#define STOP_LOOKING {37, 188, "Stop looking for pass"}
#define THROW_FAKE {30, 189, "Throw a fake"}
#define PUNT {38, 190, "Punt"}
#define SQUIB {43, 191, "Squib kick"}
#define ONSIDE {41, 193, "Onside kick left"}
#define KICK {39, 194, "Kick"}
#define PREFERRED {48, 195, "Preferred Player"}
#define LINE_UP {20, 196, "Line up on man"}
#define READ_COVER {47, 197, "Read"}
#define CATCH_KICKOFF {40, 204, "Catch kickoff"}
#define DOWN_BALL {44, 205, "Down ball"}
#define SPIKE_BALL {45, 206, "Spike ball"}
// Closes a table with a separator, the Substitute line and the zero command that stops the loops.
// lastGroup stops at the separator, so Substitute never counts as the last group.
#define TABLE_END {kMenuSeparator, -1, nullptr}, {52, 122, "Substitute"}, {0, 0, nullptr}

#define QB_AFTER(pass)                                                                                         \
  MOVE_TO, BLOCK_SUB, WAIT_FOR, pass, LOOK_FOR_PASS, STOP_LOOKING, THROW_FAKE, HANDOFF_SUB, RUN_SUB

const LogicMenuEntry kTable0[] = {SNAP_TO, TABLE_END};
const LogicMenuEntry kTable1[] = {MOVE_TO, BLOCK_SUB, WAIT_FOR, TABLE_END};
const LogicMenuEntry kTable2[] = {RANDOM_SNAP, TABLE_END};
const LogicMenuEntry kTable3[] = {QB_AFTER(PASS_SUB_PLAIN), TABLE_END};
const LogicMenuEntry kTable4[] = {SHIFT_TO, MOTION_SUB, TABLE_END};
const LogicMenuEntry kTable5[] = {QB_AFTER(PASS_SUB_PLAIN), TABLE_END};
const LogicMenuEntry kTable6[] = {PREFERRED, TABLE_END};
// The order matters at the end: with Pursuit last, lastGroup gives 15 and a finished box can still
// take a pursuit attitude.
const LogicMenuEntry kTable7[] = {MOVE_TO, WAIT_FOR, READ_LINE, PASS_RUSH, RUNRUSH_SUB, PURSUIT_SUB, TABLE_END};
const LogicMenuEntry kTable8[] = {LINE_UP, PREFERRED, TABLE_END};
// Ends with the "If pass" group, so lastGroup gives 16 and both "If run" and "If pass" stay open
// in a finished box.
const LogicMenuEntry kTable9[] = {MOVE_TO,  WAIT_FOR,  READ_COVER, KEY_SUB,   PASSDEF_SUB,
                                  RUNDEF_SUB, BLITZ_SUB, IFRUN_SUB, IFPASS_SUB, TABLE_END};
const LogicMenuEntry kTable10[] = {SHIFT_TO, TABLE_END};
const LogicMenuEntry kTable11[] = {MOVE_TO, BLOCK_SUB,      WAIT_FOR,      KICK,        ONSIDE, SQUIB,
                                   PUNT,    PASS_SUB_SHORT, LOOK_FOR_PASS, PURSUIT_SUB, TABLE_END};
const LogicMenuEntry kTable12[] = {LINE_UP, SNAP_TO, TABLE_END};
const LogicMenuEntry kTable13[] = {MOVE_TO,   BLOCK_SUB, WAIT_FOR,    CATCH_KICKOFF, READ_LINE, KEY_SUB, BLITZ_SUB,
                                   PASS_RUSH, RUNRUSH_SUB, PASSDEF_SUB, RUN_SUB,       PURSUIT_SUB, TABLE_END};
const LogicMenuEntry kTable14[] = {SHIFT_TO, SNAP_TO, TABLE_END};
const LogicMenuEntry kTable15[] = {MOVE_TO,        BLOCK_SUB,     WAIT_FOR, HANDOFF_SUB, PASS_SUB_SHORT,
                                   LOOK_FOR_PASS, RUN_SUB,        PURSUIT_SUB, DOWN_BALL, SPIKE_BALL, TABLE_END};

// Indexed by kind * 2 + phase, even for before the snap and odd for after. Kind 3 after the snap
// is 3 * 2 + 1 = 7, so the order of this list must match LogicPlayerKind.
const LogicMenuEntry* const kTables[16] = {kTable0, kTable1, kTable2,  kTable3,  kTable4,  kTable5,  kTable6,  kTable7,
                                          kTable8, kTable9, kTable10, kTable11, kTable12, kTable13, kTable14, kTable15};

// Commands after which a box takes nothing more but attitudes.
bool finishingCommand(uint16_t c) {
  switch (c) {
    case 2: case 3: case 9: case 10: case 11: case 12: case 13: case 17: case 18: case 19:
    case 21: case 31: case 32: case 33: case 35: case 44: case 45: case 46: case 47:
      return true;
    default:
      return false;
  }
}

// Looks only at the used entries. LogicMenuItems asks this to close an attitude group once the box
// has it.
bool holds(const LogicBox& box, uint16_t command) {
  for (int i = 0, n = box.commands.Used(); i < n; ++i)
    if (box.commands.entries[i].command == command) return true;
  return false;
}

// Used for the limit of two fakes per box, where a plain yes or no from holds is not enough.
int countOf(const LogicBox& box, uint16_t command) {
  int k = 0;
  for (int i = 0, n = box.commands.Used(); i < n; ++i)
    if (box.commands.entries[i].command == command) ++k;
  return k;
}

// The command of the table's last group before its separator.
uint16_t lastGroup(const LogicMenuEntry* t) {
  // Submenu end rows carry their group's command too, so a table ending in a submenu still yields
  // that group. An empty group list gives 0.
  uint16_t last = 0;
  for (; t->command != 0 && t->command != kMenuSeparator; ++t) last = t->command;
  return last;
}

// ---- the popup ----

HMENU popup;
const LogicBox* menuBox;  // the box the popup was built for
// BeginLogicEdit compares against this to avoid starting a second edit on the box already being
// worked on.
LogicBox* editBox;        // the box the running edit was begun on
// The play that owns the running edit. It is kept apart from ActivePlay because the edit must be
// ended on the play where it began, even after the active one has changed.
Play* editPlay;

// The play being edited wins over the active one. Null when neither is set, so callers check.
Play* play() { return TargetPlay ? TargetPlay : ActivePlay; }

// The text is also kept in LastLogicMessage, which RunLogicMenuCommand clears at the start of each
// command.
void message(const char* text) {
  LastLogicMessage = text;
  MessageOkDialog(text);
}

// Marking the change is what later makes LogicPopupCommand finish the edit, so commands added
// without it would not trigger that step. Without a current box nothing happens.
void addToBox(uint16_t c, uint16_t v1, uint16_t v2) {
  if (!currentBox) return;
  currentBox->commands.Add(c, v1, v2);
  MarkLogicChanged();
  RefreshLogicPanel(currentBox);
}

// Block of kind 1-4 from a lineman: every other lineman without after-snap
// logic gets it too, a push toward the side he stands on.
void spreadBlock(Play& p, int kind) {
  // Linemen are players 1 to 5; a block given to anyone else is not spread.
  const int me = currentBox->player;
  if (me < 1 || me > 5) return;
  const LogicBox* mine = p.First(me, kAfterSnap);
  // The side is judged against the lineman's first after-snap box, or against the current spot if
  // he has none.
  const int myX = mine ? mine->x : CurrentSpot.x;
  for (int s = 1; s <= 5; ++s) {
    if (s == me) continue;
    LogicBox* first = p.First(s, kAfterSnap);
    // Only an existing, empty first box is filled, so logic already given to another lineman is
    // left alone.
    if (!first || first->commands.Used() > 0) continue;
    // The box returned by BeginEdit is the one to change, not the one passed in.
    LogicBox* box = p.BeginEdit(first);
    if (!box) continue;
    int k = kind;
    // Either push is replaced by one that depends on position. If the chosen man stands at x 400,
    // a lineman at 380 gets push left and one at 420 push right.
    if (kind == kBlockPushLeft || kind == kBlockPushRight) k = box->x < myX ? kBlockPushLeft : kBlockPushRight;
    box->commands.Add(kCmdBlock, (uint16_t)k, 0);
  }
}

void blockCommand(int kind) {
  Play* p = play();
  if (!p || !currentBox) return;
  // Release and Lead need a path to a further box, so they are refused when the index is above 14.
  // The test comes before addToBox so that a refused command leaves no block behind.
  if (kind == kBlockRelease || kind == kBlockLead) {
    if (currentBox->index > 14) {
      message("No more moves for this player");
      return;
    }
    addToBox(kCmdBlock, (uint16_t)kind, 0);
    StartPathMode(kind == kBlockRelease ? kCmdMove : kCmdBlockMove);
    return;
  }
  addToBox(kCmdBlock, (uint16_t)kind, 0);
  // Kinds 1 to 4 come from ids 124 to 127. Nearest Defender is kind 5 and stays with this player
  // alone.
  if (kind <= 4) spreadBlock(*p, kind);
}

void trackAt(int x, int y) {
  // Scales the point to client pixels first, because ClientToScreen expects client coordinates and
  // TrackPopupMenu takes screen ones.
  POINT pt{(LONG)(x * MouseEdit.scaleX), (LONG)(y * MouseEdit.scaleY)};
  if (hwndApp) ClientToScreen(hwndApp, &pt);
  // GDI mode is left again only if it was entered here; a caller already holding it keeps it.
  const bool held = GdiModeHeld();
  if (!held) EnterGDIMode();
  TrackLogicPopup(pt.x, pt.y);
  if (!held) LeaveGDIMode();
}

}  // namespace

// Returns null outside 0 to 15, which also covers the -1 that LogicTableFor gives for an unknown
// player.
const LogicMenuEntry* LogicMenuTable(int table) { return table >= 0 && table < 16 ? kTables[table] : nullptr; }

int LogicPlayerKind(const Play& p, int player) {
  if (player < 0 || player >= kPlayers) return -1;
  int32_t c = p.slot[player].positionCode;
  // A slot code below 130 gives way to the code of the team player in that slot, if there is one.
  if (c < 130 && p.slotPlayer[player]) c = p.slotPlayer[player]->positionCode;
  int kind;
  // The mask drops the low four bits, so 16 to 31 all count as 16. Codes matching no case give -1
  // and therefore no menu.
  switch (c & 0xFFF0) {
    case 16: kind = 0; break;
    case 32: kind = 1; break;
    case 64: case 128: kind = 2; break;
    case 256: kind = 3; break;
    case 512: case 1024: kind = 4; break;
    case 2048: case 4096: kind = 5; break;
    default: return -1;
  }
  // With a nonzero specialKind the kinds other than 5 collapse into 6 or 7, chosen by the lowest
  // type bit. Those kinds lead to tables 12 to 15.
  if (p.specialKind != 0 && kind != 5) kind = 6 + (p.typeBits & 1);
  return kind;
}

int LogicTableFor(const Play& p, int player, int phase) {
  const int kind = LogicPlayerKind(p, player);
  return kind < 0 ? -1 : kind * 2 + (phase ? 1 : 0);
}

bool LogicBoxFinished(const LogicBox& box, int phase) {
  const int n = box.commands.Used();
  // A full box takes nothing more: 40 entries finish it.
  if (n >= PointList::kCapacity) return true;
  for (int i = 0; i < n; ++i)
    if (finishingCommand(box.commands.entries[i].command)) return true;
  // An empty box before the snap is open only if it is the first of its chain; one with index
  // above 0 counts as finished. After the snap an empty box is open at any index.
  return n == 0 && phase == kBeforeSnap && box.index > 0;
}

std::vector<LogicMenuItem> LogicMenuItems(const Play& p, const LogicBox& box, int phase) {
  std::vector<LogicMenuItem> items;
  const int table = LogicTableFor(p, box.player, phase);
  const LogicMenuEntry* t = LogicMenuTable(table);
  if (!t) return items;
  int depth = 0;
  for (; t->command != 0; ++t) {
    if (t->command == kMenuSeparator) {
      items.push_back({t->command, t->menuId, "", 0, true, false});
      continue;
    }
    // End rows produce no item; they only bring the following rows back to the top level.
    if (t->menuId == -1) {
      depth = 0;
      continue;
    }
    items.push_back({t->command, t->menuId, t->text ? t->text : "", depth, false, false});
    // Set after the push, so the header itself stays at depth 0 and the rows below it get depth 1.
    if (t->menuId == 0) depth = 1;
  }

  const int n = box.commands.Used();
  // Command 52 is Substitute, which stays available whatever the box holds.
  auto greyAll = [&] {
    for (LogicMenuItem& it : items)
      if (!it.separator && it.command != 52) it.greyed = true;
  };
  auto greyCommand = [&](uint16_t c) {
    for (LogicMenuItem& it : items)
      if (!it.separator && it.command == c) it.greyed = true;
  };
  auto greyUntexted = [&] {
    for (LogicMenuItem& it : items)
      if (!it.separator && it.text.empty()) it.greyed = true;
  };

  // Guards both arrays against a player number at or above kPlayers; slot 0 then supplies the
  // code.
  const TeamPlayer* tp = box.player < kPlayers ? p.slotPlayer[box.player] : nullptr;
  const int32_t code = tp ? tp->positionCode : p.slot[box.player < kPlayers ? box.player : 0].positionCode;
  bool all = false;
  // Before the snap, with PlayCategory below 2, a player with bit 16 in his code gets only
  // Substitute unless he is the play's snapper. Id 195 sets and clears that snapper.
  if (PlayCategory < 2 && phase == kBeforeSnap && (code & 16) && p.snapper != box.player) all = true;
  // A move as the last command closes the box completely, even for the attitudes that a merely
  // finished box may still take.
  if (n >= 1 && (box.commands.entries[n - 1].command == kCmdMove ||
                 box.commands.entries[n - 1].command == kCmdBlockMove))
    all = true;
  if (all) {
    greyAll();
  } else if (LogicBoxFinished(box, phase)) {
    const uint16_t group = lastGroup(LogicMenuTable(table));
    // A full box keeps not even the attitudes, since there is no entry left to store one.
    const bool full = n >= PointList::kCapacity;
    for (LogicMenuItem& it : items) {
      if (it.separator || it.command == 52) continue;
      // For example, a table 9 box holding a blitz (33) is finished with group 16, so only "If
      // run" (14) and "If pass" (16) stay open. Each closes below once the box holds it.
      const bool keep = !full && ((group == 16 && (it.command == 14 || it.command == 16)) ||
                                  (group == 15 && it.command == 15));
      if (!keep) it.greyed = true;
    }
    if (group == 16) {
      if (holds(box, 14)) greyCommand(14);
      if (holds(box, 16)) greyCommand(16);
    } else if (group == 15 && holds(box, 15)) {
      greyCommand(15);
    }
  } else if (n >= 1) {
    greyUntexted();
    // In an open box, commands already present cannot be chosen again. The fake blitz and the
    // receiver check are stored under commands of their own, so the menu group each belongs to is
    // greyed explicitly.
    for (int i = 0; i < n; ++i) {
      const uint16_t c = box.commands.entries[i].command;
      greyCommand(c);
      if (c == kCmdFakeBlitz) greyCommand(kCmdBlitz);
      if (c == kCmdCheckReceivers) greyCommand(kCmdPassSpot);
    }
  } else {
    greyUntexted();
  }
  // A submenu whose header is greyed cannot be opened.
  bool headerGreyed = false;
  // Each depth 0 item sets the flag anew, so a greyed header affects only its own rows and not the
  // next group.
  for (LogicMenuItem& it : items) {
    if (it.depth == 0) headerGreyed = it.menuId == 0 && it.greyed;
    else if (headerGreyed) it.greyed = true;
  }
  return items;
}

// ---- the popup ----

void DestroyLogicPopup() {
  // DestroyMenu also destroys the attached submenus, so their handles need not be kept.
  if (popup) DestroyMenu(popup);
  popup = nullptr;
  menuBox = nullptr;
}

bool LogicPopupExists() { return popup != nullptr; }

// Needs a current box. It must run again after any change to the box, because the greying is fixed
// when the menu is made.
void RefreshSelectedLogic() {
  if (!currentBox) return;
  RefreshLogicPanel(currentBox);
  // The menu is made again for the box as it is now.
  if (popup) DestroyMenu(popup);
  popup = CreatePopupMenu();
  // Recorded so that TrackLogicPopup can tell whether the menu still belongs to the selected box.
  menuBox = currentBox;
  Play* p = play();
  if (!p || !popup) return;
  HMENU sub = nullptr;
  for (const LogicMenuItem& it : LogicMenuItems(*p, *currentBox, CurrentPhase)) {
    const UINT grey = it.greyed ? MF_GRAYED : 0;
    if (it.separator) {
      AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
      sub = nullptr;
    } else if (it.menuId == 0) {
      // Rows that follow are appended to this submenu until the next header or separator. Windows
      // takes the submenu handle in the id argument when MF_POPUP is given.
      sub = CreatePopupMenu();
      AppendMenuA(popup, MF_POPUP | grey, (uintptr_t)sub, it.text.c_str());
    } else if (it.depth == 1 && sub) {
      AppendMenuA(sub, MF_STRING | grey, (uintptr_t)it.menuId, it.text.c_str());
    } else {
      AppendMenuA(popup, MF_STRING | grey, (uintptr_t)it.menuId, it.text.c_str());
    }
  }
}

// Callers must go on with the returned box, which can differ from the one passed and can be null.
// Passing the box already under edit changes nothing, so repeated calls do not restart the edit or
// lose its undo state.
LogicBox* BeginLogicEdit(LogicBox* box) {
  Play* p = TargetPlay ? TargetPlay : ActivePlay;
  if (!box || !p || box == editBox) return box;
  // The earlier edit is closed on its own play before a new one begins; the false argument means
  // without undoing it.
  if (editPlay) editPlay->EndEdit(false);
  LogicBox* work = p->BeginEdit(box);
  editBox = work;
  editPlay = p;
  return work;
}

void BuildLogicPopupMenu(LogicBox* box) {
  DestroyLogicPopup();
  popup = CreatePopupMenu();
  if (!box || !ActivePlay) return;
  Play* p = ActivePlay;
  TargetPlay = p;
  // Only one play may show a selected player, so the other side's selection is cleared.
  if (Play* other = OtherPlay(p); other && other != p) other->selectedPlayer = -1;
  box = BeginLogicEdit(box);
  if (!box) return;
  currentBox = box;
  p->SelectPlayer(box->player);
  p->selectedPlayer = (int16_t)box->player;
  // Set from the box under edit, because motion commands and the block spread read the spot later.
  CurrentSpot = {box->x, box->y};
  RefreshSelectedLogic();
}

void ShowLogicPopup(LogicBox* box, int x, int y) {
  if (!box || !ActivePlay) return;
  Play* p = ActivePlay;
  p->SelectPlayer(box->player);
  // Only the first box of the before-snap chain, where the player lines up, can be moved into view
  // here.
  if (CurrentPhase == kBeforeSnap && p->First(box->player, kBeforeSnap) == box) {
    int sx = box->x, sy = box->y - FieldView.FieldScroll;
    if (ClampToFieldView(&sx, &sy) && p->CanDrag(box->player)) {
      int dx = box->x, dy = box->y - FieldView.FieldScroll;
      ClampToFieldView(&dx, &dy);
      int fy = dy + FieldView.FieldScroll;
      // Keeps the player on his own side after clamping. A result of 810 becomes 824 for the
      // offense and 796 for the defense.
      fy = p->IsOffense() ? std::max(fy, 824) : std::min(fy, 796);
      p->StartDrag(box->player);
      p->DragPlayer(dx, fy);
      p->SyncSnapSpot(box->player, -1, 0);
    }
  }
  // Comes after the drag, so the edit and the menu are set up with the player already moved.
  BuildLogicPopupMenu(box);
  trackAt(x, y);
}

void TrackLogicPopup(int screenX, int screenY) {
  // The selection may have changed since the menu was made; showing the old one would offer
  // greying for another box.
  if (currentBox && currentBox != menuBox) BuildLogicPopupMenu(currentBox);
  if (!popup) return;
  // TPM_RETURNCMD makes the call return the chosen id instead of posting WM_COMMAND. Zero means
  // nothing was chosen, so no command runs.
  const int id = (int)TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, screenX, screenY, 0,
                                     hwndApp, nullptr);
  if (id > 0) LogicPopupCommand(id);
}

void RunLogicMenuCommand(int id) {
  if (id < kFirstLogicMenuId || id > kLastLogicMenuId) return;
  LastLogicMessage.clear();
  // Clears limits left by an earlier command, so only commands that set their own are bound by
  // them.
  MouseEdit.limit = LimitRect{};
  Play* p = play();
  if (!p || !currentBox) return;
  LogicBox& b = *currentBox;
  // Menu id and stored command for the choices that need no value and no further input.
  static const struct { int id; uint16_t command; } kPlain[] = {
      {152, 31}, {156, 36}, {166, 35}, {167, 32}, {188, 37}, {189, 30}, {190, 38}, {191, 43},
      {193, 41}, {194, 39}, {196, 20}, {197, 47}, {204, 40}, {205, 44}, {206, 45}};
  for (const auto& e : kPlain)
    if (e.id == id) {
      addToBox(e.command, 0, 0);
      return;
    }
  // Ids 124 to 130 become kinds 1 to 7, so 125 (Push Left) is kind 2.
  if (id >= 124 && id <= 130) {
    blockCommand(id - 123);
    return;
  }
  // Each range subtracts one less than its first id, so values start at 1: 159 (To Daylight) gives
  // 1 and 163 (Left) gives 5.
  if (id >= 159 && id <= 163) return addToBox(kCmdRun, (uint16_t)(id - 158), 0);
  if (id >= 171 && id <= 173) return addToBox(kCmdRunRush, (uint16_t)(id - 170), 0);
  if (id >= 174 && id <= 176) return addToBox(kCmdPursuit, (uint16_t)(id - 173), 0);
  if (id >= 177 && id <= 179) return addToBox(kCmdRunDefense, (uint16_t)(id - 176), 0);
  if (id >= 180 && id <= 182) return addToBox(kCmdIfRunPursuit, (uint16_t)(id - 179), 0);
  if (id >= 183 && id <= 185) return addToBox(kCmdIfPassCoverage, (uint16_t)(id - 182), 0);
  switch (id) {
    case 121:
      StartPickPlayerMode(kCmdSnapTo);
      break;
    case 122:
      if (LogicSubstitute) {
        LogicSubstitute();
        // The substitution may have changed who fills a slot, so the team players are attached
        // again before the menu is rebuilt from their codes.
        p->AttachTeamPlayers();
      }
      break;
    case 123:
      if (b.index <= 14)
        StartPathMode(kCmdMove);
      else
        message("No more moves for this player");
      break;
    case 151:
      // Reset so that a value from an earlier wait is not carried over. Nothing is added if the
      // dialog returns false.
      WaitTenths = 0;
      if (RunWaitDialog()) addToBox(kCmdWait, WaitTenths, 0);
      break;
    case 154:
      StartCheckReceiversMode();
      break;
    case 155:
      if (countOf(b, kCmdFakePass) >= 2)
        message("Too many fake passes for this logic box");
      else
        StartFakePassMode();
      break;
    case 157:
      StartPickPlayerMode(kCmdHandoff);
      break;
    case 158:
      if (countOf(b, kCmdFakeHandoff) >= 2)
        message("Too many fake handoffs for this logic box");
      else
        StartPickPlayerMode(kCmdFakeHandoff);
      break;
    case 164:
      // A shift is stored as an ordinary move; what sets it apart is the click limits put in place
      // before path mode starts.
      SetClickLimits(kNoLimit, 822, kNoLimit, 10000);
      StartPathMode(kCmdMove);
      break;
    case 186:
    case 187:
      WaitTenths = 0;
      if (RunWaitDialog()) StartTimedPassMode(id == 186 ? 1 : 2);
      break;
    case 195:
      // Works as a toggle: choosing the player who is already the snapper clears the choice.
      p->snapper = p->snapper == (uint16_t)CurrentPlayer ? kNoPlayer : (uint16_t)CurrentPlayer;
      MarkLogicChanged();
      break;
    case 198:
    case 199:
      // Gives 3 for Quarterback and 4 for Hot Player, unlike the other value groups, which start
      // at 1.
      addToBox(kCmdKeyOn, (uint16_t)(id - 195), 0);
      break;
    case 200:
      StartZoneMode();
      break;
    case 201:
      // The command is not added through addToBox here, so the change mark and the panel refresh
      // are done by hand.
      if (RunManToManDialog(-1)) {
        MarkLogicChanged();
        RefreshLogicPanel(currentBox);
      }
      break;
    case 202:
    case 203:
      addToBox(id == 202 ? kCmdBlitz : kCmdFakeBlitz, 0, 0);
      break;
    case 215:
      addToBox(kCmdMotionContinue, (uint16_t)MotionEdge(CurrentSpot.x), CurrentSpot.y);
      break;
    case 216:
    case 217:
      StartMotionSpotMode(id == 216 ? kCmdMotionStop : kCmdMotionReverse);
      break;
    default:
      break;
  }
}

// The gaps are ids that do not belong to this menu, such as 153, 165 and 192. A new menu id must
// fall inside one of these ranges to be recognized.
bool IsLogicPopupCommand(int id) {
  if (id == kShownChainCommand) return true;
  return (id >= 121 && id <= 130) || (id >= 151 && id <= 152) || (id >= 154 && id <= 164) ||
         (id >= 166 && id <= 167) || (id >= 171 && id <= 191) || (id >= 193 && id <= 210) ||
         (id >= 215 && id <= 217);
}

void LogicPopupCommand(int id) {
  if (id == kShownChainCommand) return SwitchShownChain();
  // Cleared before the command runs, so the test below sees only what this command changed.
  LogicEdit.logicChanged = false;
  RunLogicMenuCommand(id);
  RefreshSelectedLogic();
  // A command that started a mouse mode is not complete yet, so the edit stays open until the mode
  // has its input.
  if (!MouseEdit.pendingMode && LogicEdit.logicChanged) FinishLogicEdit();
  if (hwndApp) SetFocus(hwndApp);
  if (CRequester* head = GetHeadRequester()) DrawAllRequesters(head, 0);
  if (hwndApp) InvalidateRect(hwndApp, nullptr, FALSE);
}

void SwitchShownChain() {
  chainShown = chainShown == 14 ? 15 : 14;
  // The shown chain is 14 or 15 and the phase is that minus 14, so 14 means before the snap and 15
  // after.
  CurrentPhase = chainShown - 14;
  Config.afterSnap = (uint16_t)CurrentPhase;
  if (ActivePlay && CurrentPlayer >= 0) {
    // The player may have no box in this phase. The panel is then reset but not refilled, and
    // CurrentSpot keeps its value.
    currentBox = ActivePlay->First(CurrentPlayer, CurrentPhase);
    if (currentBox) CurrentSpot = {currentBox->x, currentBox->y};
    ResetLogicPanel(0);
    if (currentBox) RefreshLogicPanel(currentBox);
  }
  ShowCurrentSide();
  if (CRequester* head = GetHeadRequester()) DrawAllRequesters(head, 0);
  if (hwndApp) InvalidateRect(hwndApp, nullptr, FALSE);
}

namespace {
void prepare(LogicBox* box) { BuildLogicPopupMenu(box); }
void resetPanel() { ResetLogicPanel(0); }
void refreshPanel() {
  if (currentBox) RefreshLogicPanel(currentBox);
}
}  // namespace

// The editor.h steps.
void ResetLogicPanel() { ResetLogicPanel(0); }
void RefreshLogicPanel() { refreshPanel(); }

// Must run before the mouse code uses these steps. The edit state starts empty, so the first
// BeginLogicEdit has no earlier edit to close.
void InstallLogicEditing() {
  MouseSteps.showLogicPopup = ShowLogicPopup;
  MouseSteps.prepareLogicPopup = prepare;
  MouseSteps.logicPopupExists = LogicPopupExists;
  MouseSteps.trackLogicPopup = TrackLogicPopup;
  MouseSteps.resetLogicPanel = resetPanel;
  MouseSteps.refreshLogicPanel = refreshPanel;
  MouseSteps.refreshSelectedLogic = RefreshSelectedLogic;
  editBox = nullptr;
  editPlay = nullptr;
  popup = nullptr;
  menuBox = nullptr;
}

// Undo: the chains as they were before the edit, the box at the former
// spot selected again.
void UndoLogicEdits() {
  // The edit is undone on the play where it began, which need not be the active one.
  Play* p = editPlay ? editPlay : ActivePlay;
  if (!p) return;
  // Player, spot and index are copied before EndEdit, because the box pointers are not used again
  // once the chains have been restored.
  const int player = currentBox ? currentBox->player : CurrentPlayer;
  const uint16_t x = currentBox ? currentBox->x : CurrentSpot.x, y = currentBox ? currentBox->y : CurrentSpot.y;
  const uint16_t index = currentBox ? currentBox->index : 0;
  p->EndEdit(true);
  editBox = nullptr;
  editPlay = nullptr;
  menuBox = nullptr;
  currentBox = nullptr;
  LogicBox* found = p->FindBoxNear(x, y);
  // If no box lies near the old spot, the one with the same index is taken, or else the last of
  // the chain. With old index 3 and only boxes 0 and 1 restored, box 1 is selected.
  if (!found)
    for (LogicBox* b = p->First(player, CurrentPhase); b; b = b->next)
      if (b->index == index || !b->next) {
        found = b;
        if (b->index == index) break;
      }
  currentBox = found;
  if (found) {
    CurrentSpot = {found->x, found->y};
    p->SelectPlayer(found->player);
    RefreshLogicPanel(found);
  } else {
    ClearLogicPanelButtons();
  }
  ShowMainGadget21(false);
  if (CRequester* head = GetHeadRequester()) DrawAllRequesters(head, 0);
  if (hwndApp) InvalidateRect(hwndApp, nullptr, FALSE);
}
