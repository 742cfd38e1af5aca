/*
 * Edits the fixed-size command lists held by logic boxes, manages the chains those boxes form, and
 * turns a stored command into a line of text. One command may take several entries, so CommandSpan
 * and IsTerminalCommand tell EntryOfItem how to step from listed items to entry indexes, and
 * ClearCommands relies on that to cut a box. CopyChain and ApplyRoute free the old followers and
 * rebuild the chain from another box. DescribeCommand reads follow-up entries from the list and
 * asks the play for player labels and the phase, with LabelMode and CurrentPhase as shared
 * settings.
 */
#include "plays/logic.h"

#include <cctype>
#include <cstring>
#include <new>

#include "plays/play.h"
#include "plays/team_player.h"

// ---- command lists ----

void PointList::Add(uint16_t command, uint16_t value1, uint16_t value2) {
  // A negative count is taken as an empty list, so the new entry lands in slot 0.
  if (count < 0) count = 0;
  // A full list drops the command without telling the caller.
  if (count >= kCapacity) return;
  entries[count] = {command, value1, value2};
  ++count;
}

void PointList::RemoveLast() {
  if (count > 0) {
    --count;
    // A count above the capacity still steps down by one, but its slot lies outside the array and
    // must not be written.
    if (count < kCapacity) entries[count] = {};
  }
}

void PointList::Insert(int index, uint16_t command, uint16_t value1, uint16_t value2) {
  if (count < 0) count = 0;
  if (count >= kCapacity) return;
  if (index < 0) index = 0;
  if (index > count) index = count;
  // Entries move from the top down so that none is overwritten before it has been copied. The
  // capacity check above keeps entries[count] inside the array.
  for (int i = count; i > index; --i) entries[i] = entries[i - 1];
  entries[index] = {command, value1, value2};
  ++count;
}

void PointList::Remove(int index) {
  int n = Used();
  if (index < 0 || index >= n) return;
  for (int i = index; i + 1 < n; ++i) entries[i] = entries[i + 1];
  entries[n - 1] = {};
  // The new count comes from Used(), so a stored count of 45 becomes 39 here, not 44.
  count = (int16_t)(n - 1);
}

void PointList::Copy(const PointList& source) {
  // The count is taken as it stands, even out of range, and slots past the used entries keep their
  // old contents.
  count = source.count;
  int n = source.Used();
  for (int i = 0; i < n; ++i) entries[i] = source.entries[i];
}

// For blocks the kind decides: release and lead end the listing, while kinds 1 to 5 let more
// commands follow.
bool IsTerminalCommand(const LogicCommand& c) {
  return c.command == kCmdMove || c.command == kCmdBlockMove ||
         (c.command == kCmdBlock && (c.value1 == kBlockRelease || c.value1 == kBlockLead));
}

// An entry outside the list counts as 1, so a caller that steps by the result still moves on.
int CommandSpan(const PointList& list, int entry) {
  const int n = list.Used();
  if (entry < 0 || entry >= n) return 1;
  const LogicCommand& c = list.entries[entry];
  // Past the end the code reads as 0, which matches none of the follow-up codes tested below.
  auto codeAt = [&](int i) { return i < n ? list.entries[i].command : 0; };
  switch (c.command) {
    case kCmdTimedPass:
      return 3;
    case kCmdCheckReceivers:
      // value1 is the number of player entries that follow, so 3 receivers span 4 entries. The sum
      // can reach past the end of the list; EntryOfItem clamps it.
      return 1 + c.value1;
    case kCmdPassDefense: {
      if (c.value1 == 1) return 3;
      int span = 1;
      // A bump or a shade may follow, then one more shade: bump and shade give 3, a lone bump
      // gives 2, neither gives 1.
      if (codeAt(entry + 1) == kCmdShade || codeAt(entry + 1) == kCmdBump) {
        ++span;
        if (codeAt(entry + 2) == kCmdShade) ++span;
      }
      return span;
    }
    case kCmdSnapTo:
    case kCmdHandoff:
    case kCmdFakeHandoff:
      return codeAt(entry + 1) == kCmdPlayer ? 2 : 1;
    default:
      return 1;
  }
}

// ---- boxes ----

LogicBox* LogicBox::New() { return new (std::nothrow) LogicBox(); }

void LogicBox::Init(uint16_t i, uint16_t p, uint16_t bx, uint16_t by) {
  // A box already in use can be initialised again, because its old followers are freed before the
  // fields are reset.
  FreeChain();
  index = i;
  player = p;
  x = bx;
  y = by;
  commands = PointList();
}

void LogicBox::FreeChain() {
  LogicBox* b = next;
  next = nullptr;
  while (b) {
    LogicBox* after = b->next;
    // The box is detached before it is deleted. Otherwise its destructor would free the same
    // followers that this loop is about to visit.
    b->next = nullptr;
    delete b;
    b = after;
  }
}

LogicBox* LogicBox::Last() {
  LogicBox* b = this;
  while (b->next) b = b->next;
  return b;
}

int LogicBox::ChainLength() const {
  int n = 0;
  for (const LogicBox* b = this; b; b = b->next) ++n;
  return n;
}

// Steps over the items before the wanted one by their spans. With a wait at entry 0 and a timed
// pass at entries 1 to 3, item 2 starts at entry 4. An item past the end gives the number of used
// entries.
int LogicBox::EntryOfItem(int item) const {
  const int n = commands.Used();
  int e = 0;
  for (int k = 0; k < item; ++k) {
    if (e >= n) return n;
    // Nothing is listed after a terminal command: its path follows.
    if (IsTerminalCommand(commands.entries[e])) return n;
    e += CommandSpan(commands, e);
  }
  return e > n ? n : e;
}

void LogicBox::ClearCommands(int item) {
  int e = item <= 0 ? 0 : EntryOfItem(item);
  const int n = commands.Used();
  for (int i = e; i < n; ++i) commands.entries[i] = {};
  if (e < n) commands.count = (int16_t)e;
  // The followers go even when the item lies past the end and this box loses no commands.
  FreeChain();
}

void LogicBox::CopyChain(const LogicBox& source) {
  // The source must not be this box or one of its followers, since those are freed before the
  // source is read.
  FreeChain();
  index = source.index;
  player = source.player;
  x = source.x;
  y = source.y;
  commands = source.commands;
  LogicBox* to = this;
  for (const LogicBox* from = source.next; from; from = from->next) {
    LogicBox* b = New();
    // When memory runs out the copy is shorter than the source but still correctly linked.
    if (!b) break;
    b->index = from->index;
    b->player = from->player;
    b->x = from->x;
    b->y = from->y;
    b->commands = from->commands;
    to->next = b;
    to = b;
  }
}

// Reads only the source's own list, not the boxes after it, and keeps this box's index and player.
// The source must be another box, because the list here is emptied before the route is read.
void LogicBox::ApplyRoute(const LogicBox& source, int dx, int dy, bool mirror) {
  FreeChain();
  x = (uint16_t)(source.x + dx);
  y = (uint16_t)(source.y + dy);
  commands = PointList();
  LogicBox* box = this;
  uint16_t lastX = x, lastY = y;
  const int n = source.commands.Used();
  for (int i = 0; i < n; ++i) {
    const LogicCommand& e = source.commands.entries[i];
    if (e.command == kCmdMove) {
      // Offsets are signed values stored in unsigned fields. The cast brings the sign back: 65496
      // is -40, which with dy 820 gives 780.
      int ox = (int16_t)e.value1;
      int oy = (int16_t)e.value2;
      // Mirroring flips x only: offset 30 at dx 100 gives 130 plain and 70 mirrored. Offsets count
      // from the spot, not from the previous point.
      uint16_t px = (uint16_t)(mirror ? dx - ox : dx + ox);
      uint16_t py = (uint16_t)(oy + dy);
      box->commands.Add(kCmdMove, px, py);
      lastX = px;
      lastY = py;
    } else if (e.command == kCmdLookForPass) {
      // Looking for a pass opens a new box at the last point reached, or at the start if no move
      // came before it.
      LogicBox* b = New();
      if (!b) return;
      b->Init((uint16_t)(box->index + 1), box->player, lastX, lastY);
      box->next = b;
      box = b;
      box->commands.Add(e.command, e.value1, e.value2);
    } else {
      // Any other command is not copied but still takes up an empty entry.
      box->commands.Add(0, 0, 0);
    }
  }
  int last = box->commands.Used();
  // A path needs a box at its end, so a route that finishes on a move gets an empty one there.
  if (last > 0 && box->commands.entries[last - 1].command == kCmdMove) {
    LogicBox* b = New();
    if (!b) return;
    b->Init((uint16_t)(box->index + 1), box->player, lastX, lastY);
    box->next = b;
  }
}

// ---- command texts ----

namespace {

// A piece that loses its last three characters ("..." or " to").
std::string Cut(const char* piece) {
  std::string s(piece);
  return s.size() >= 3 ? s.substr(0, s.size() - 3) : std::string();
}

// The value counts tenths of a second: 25 becomes " 2.5 seconds".
std::string Time(uint16_t t) {
  std::string s = " ";
  s += (char)('0' + (t / 10) % 10);
  s += '.';
  s += (char)('0' + t % 10);
  s += " seconds";
  return s;
}

const char* LevelWord(uint16_t v) {
  switch (v) {
    case 1: return "Aggressive";
    case 2: return "Balanced";
    case 3: return "Conservative";
    default: return "";
  }
}

// An out-of-range or unfilled slot gives an empty text. Label modes 1 and 2 show the stored label,
// other modes the number.
std::string PlayerLabel(const Play& play, uint16_t slot) {
  if (slot > 10) return std::string();
  const TeamPlayer* tp = play.slotPlayer[slot];
  if (!tp) return std::string();
  if (LabelMode == 1 || LabelMode == 2) return tp->label;
  char buf[8];
  // Numbers 1 to 9 print as one digit, while 0 prints as "#00".
  if (tp->number >= 1 && tp->number <= 9)
    std::snprintf(buf, sizeof buf, "#%d", tp->number);
  else
    std::snprintf(buf, sizeof buf, "#%02d", tp->number);
  return buf;
}

// The index counts from 0, the text counts from 1, and the command leads to the following box,
// hence the 2: box index 1 names Logic Box #3.
std::string BoxTail(const LogicBox& box) { return " Logic Box #" + std::to_string(box.index + 2); }

// A box does not store its phase, so it is looked up by address in its player's two chains. A box
// outside them, such as a copy, gets CurrentPhase.
int PhaseOf(const LogicBox& box, const Play& play) {
  if (box.player <= 10) {
    for (int phase = 0; phase < 2; ++phase)
      for (const LogicBox* b = play.chain[box.player][phase]; b; b = b->next)
        if (b == &box) return phase;
  }
  return CurrentPhase;
}

}  // namespace

std::string DescribeCommand(const LogicBox& box, int entry, const Play& play) {
  std::string text = "  . ";
  const PointList& list = box.commands;
  const int n = list.Used();
  if (entry < 0 || entry >= n) return text;
  const LogicCommand& c = list.entries[entry];
  auto at = [&](int i) -> const LogicCommand* { return i < n ? &list.entries[i] : nullptr; };
  // The phrase is lower-cased at the end and the tail is not, so labels and box names belong in
  // the tail.
  std::string phrase, tail;
  switch (c.command) {
    case kCmdMove:
      phrase = Cut(PhaseOf(box, play) == kAfterSnap ? "Move to..." : "Shift to...");
      tail = BoxTail(box);
      break;
    case kCmdBlock: {
      static const char* kinds[] = {"Pass", "Push left", "Push right", "Fire out", "Nearest defender"};
      phrase = "Block - ";
      if (c.value1 >= 1 && c.value1 <= 5) {
        phrase += kinds[c.value1 - 1];
      } else if (c.value1 == kBlockRelease || c.value1 == kBlockLead) {
        phrase += Cut(c.value1 == kBlockRelease ? "Release to..." : "Lead to...");
        tail = BoxTail(box);
      }
      break;
    }
    case kCmdWait:
      phrase = Cut("Stop and wait for...") + Time(c.value1);
      break;
    case kCmdTimedPass: {
      // The pass spot comes first and the kind second, hence entry + 2. Without a kind entry the
      // text ends before that word.
      const LogicCommand* kind = at(entry + 2);
      phrase = Cut("Timed pass...") + " - " + Cut("Stop and wait for...") + Time(c.value1) + " - " +
               Cut("Throw pass as a...") + " ";
      if (kind && kind->value1 == 1) phrase += "Bullet";
      if (kind && kind->value1 == 2) phrase += "Lob";
      break;
    }
    case kCmdCheckReceivers: {
      phrase = "Pass - " + Cut("Check receivers...") + " - ";
      bool first = true;
      for (int k = 1; k <= c.value1; ++k) {
        const LogicCommand* r = at(entry + k);
        if (!r) break;
        bool earlier = false;
        // A slot named twice is listed once: players 6, 7, 6 give two labels.
        for (int j = 1; j < k; ++j)
          if (list.entries[entry + j].value1 == r->value1) earlier = true;
        if (earlier) continue;
        if (!first) tail += ", ";
        tail += PlayerLabel(play, r->value1);
        first = false;
      }
      break;
    }
    case kCmdMotionContinue:
      phrase = Cut("Go in motion, then...") + " " + "Continue until snap";
      break;
    case kCmdMotionStop:
    case kCmdMotionReverse:
      phrase = Cut("Go in motion, then...") + " " +
               Cut(c.command == kCmdMotionStop ? "Stop and get set at..." : "Reverse motion at...");
      tail = BoxTail(box);
      break;
    case kCmdRun: {
      static const char* ways[] = {"To daylight", "Inside", "Outside", "Right", "Left"};
      phrase = "Run";
      if (c.value1 >= 1 && c.value1 <= 5) phrase += std::string(" ") + ways[c.value1 - 1];
      break;
    }
    case kCmdIfRunPursuit:
    case kCmdPursuit:
    case kCmdIfPassCoverage: {
      static const char* heads[] = {"If run, pursuit is", "Pursuit is", "If pass, coverage is"};
      // The three codes run in sequence from kCmdIfRunPursuit, and heads must keep the same order.
      phrase = std::string(heads[c.command - kCmdIfRunPursuit]) + " " + LevelWord(c.value1);
      break;
    }
    case kCmdRunDefense:
    case kCmdRunRush:
      phrase = std::string(c.command == kCmdRunDefense ? "Run defense" : "Run rush") + " - " + LevelWord(c.value1);
      break;
    case kCmdKeyOn:
      phrase = Cut("Key on...") + " ";
      if (c.value1 == 3) phrase += "Quarterback";
      if (c.value1 == 4) phrase += "Hot Player";
      break;
    case kCmdLineUpOnMan:
      phrase = "Line up on man";
      break;
    case kCmdPassDefense: {
      phrase = Cut("Pass defense...") + " - ";
      if (c.value1 == 1) {
        phrase += Cut("Zone...");
        break;
      }
      phrase += Cut("Man to man...");
      if (c.value1 != 2) break;
      static const char* groups[] = {"Backfield ", "Non-bkfld ", "Either "};
      static const char* ratings[] = {"Speed", "Strength", "Hands", "Agility", "Accel."};
      // value2 packs three fields: 92 is 1 * 64 + 3 * 8 + 4, so group 1, rating 3, rank 4, shown
      // as "non-bkfld #5 agility".
      unsigned group = (c.value2 >> 6) & 3, rating = (c.value2 >> 3) & 7, rank = c.value2 & 7;
      phrase += " - ";
      if (group < 3) phrase += groups[group];
      if (group != 2 && rank <= 4) phrase += "#" + std::to_string(rank + 1) + " ";
      if (rating <= 4) phrase += ratings[rating];
      const LogicCommand* a = at(entry + 1);
      const LogicCommand* b = at(entry + 2);
      if (a && a->command == kCmdBump) phrase += " - Bump at line";
      // The shade stands directly after the command or one entry later, behind a bump.
      const LogicCommand* shade = (a && a->command == kCmdShade) ? a : (b && b->command == kCmdShade) ? b : nullptr;
      if (shade) {
        phrase += " - Shade";  // "Shade:" without its last character
        phrase += " ";
        if (shade->value1 == 1) phrase += "Under";
        if (shade->value1 == 2) phrase += "Deep";
      }
      break;
    }
    case kCmdSnapTo:
      phrase = Cut("Snap to...") + " ";
      tail = PlayerLabel(play, c.value1);
      break;
    case kCmdHandoff:
    case kCmdFakeHandoff: {
      phrase = Cut(c.command == kCmdHandoff ? "Handoff/Pitch to" : "Fake handoff/pitch to...");
      const LogicCommand* p = at(entry + 1);
      if (p && p->command == kCmdPlayer) {
        phrase += " ";
        // The label comes from the player entry that follows, not from the command's own value1 as
        // for a snap.
        tail = PlayerLabel(play, p->value1);
      }
      break;
    }
    case kCmdFakePass:
      phrase = Cut("Fake pass...");
      break;
    case kCmdBlockMove:
      phrase = Cut("Block, move to...");
      tail = BoxTail(box);
      break;
    case kCmdRead:
      phrase = "Read";
      break;
    default:
      if (c.command >= kCmdThrowFake && c.command <= kCmdSpike) {
        // Indexed by distance from kCmdThrowFake, so the sixteen texts must stay in the order of
        // codes 30 to 45. Codes not handled anywhere leave the phrase empty.
        static const char* fixed[] = {"Throw a fake",  "Random snap count", "Pass rush",         "Blitz",
                                      "Fake blitz",    "Read",              "Look for pass",     "Stop looking for pass",
                                      "Punt",          "Kick",              "Catch kickoff",     "Onside kick left",
                                      "Onside kick right", "Squib kick",    "Down ball",         "Spike ball"};
        phrase = fixed[c.command - kCmdThrowFake];
      }
      break;
  }
  text += phrase;
  // The prefix fills indexes 0 to 3, so starting at 5 keeps the capital at index 4. The cast is
  // needed because tolower is undefined for negative char values.
  for (size_t i = 5; i < text.size(); ++i) text[i] = (char)std::tolower((unsigned char)text[i]);
  return text + tail;
}
