/*
 * Turns a folder of .play text files into a Book of formations, snippets and plays, then compiles
 * one play's text into the per-player chains of logic boxes held by a Play. ReadBook does the
 * first half and checks block structure, but keeps command lines as text with their file and line.
 * BuildPlay does the second: it layers formation and play lines, expands snippets, and compiles
 * each player's text into a ChainBuilder, which ToChain converts to linked boxes. Coordinates stay
 * in field units until that last step. Problems found on the way are thrown through Fail with the
 * place they came from.
 */
#include "playbook_source.h"

#include "tools/toolfiles/toolfiles.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>

namespace playbook {

namespace {

namespace fs = std::filesystem;

// Being noreturn lets functions that return a value end in a call to this without a return
// statement.
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw std::runtime_error(where + ": " + what); }

std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

using toolfiles::Trim;

// Converts yards to field units at 90 per yard, rounding to the nearest unit: "5.5" gives 495 and
// "-10" gives -900.
int Yards(const std::string& s, const std::string& where) {
  try {
    size_t used = 0;
    double v = std::stod(s, &used);
    // stod stops at the first character it can't use, so "5x" would pass as 5 without this check.
    // Fail throws runtime_error, which is not a logic_error, so the handler below doesn't catch
    // it.
    if (used != s.size()) Fail(where, "bad number '" + s + "'");
    return (int)std::lround(v * 90.0);
  } catch (const std::logic_error&) {
    // Reached for text with no number at all, including an empty half of "3,", and for values too
    // large for a double; stod reports both with exceptions derived from logic_error.
    Fail(where, "bad number '" + s + "'");
  }
}

int32_t PositionCode(const std::string& w, const std::string& where) {
  static const std::map<std::string, int32_t> codes = {
      {"QB", kPosQB}, {"FB", kPosFB}, {"HB", kPosHB}, {"TE", kPosTE}, {"WR", kPosWR},
      {"C", kPosC},   {"G", kPosG},   {"T", kPosT},   {"DE", kPosDE}, {"DT", kPosDT},
      {"LB", kPosLB}, {"CB", kPosCB}, {"S", kPosS},   {"K", kPosK},   {"P", kPosP}};
  auto it = codes.find(w);
  if (it == codes.end()) Fail(where, "unknown position '" + w + "'");
  return it->second;
}

struct Point {
  int x, y;  // field units
};

// Reads "x,y" in yards. A leading '@' makes it an offset from current: with current at {90, 180},
// "@0,5" gives {90, 630}.
Point ParsePoint(const std::string& tok, Point current, const std::string& where) {
  bool relative = !tok.empty() && tok[0] == '@';
  std::string t = relative ? tok.substr(1) : tok;
  size_t comma = t.find(',');
  if (comma == std::string::npos) Fail(where, "a point is x,y: '" + tok + "'");
  Point p{Yards(t.substr(0, comma), where), Yards(t.substr(comma + 1), where)};
  if (relative) p = {current.x + p.x, current.y + p.y};
  // Tested after the offset is added, so a chain of relative steps can't walk off the field
  // either. The bounds also keep both coordinates within int16_t, which the casts in AddPoint and
  // ToChain depend on.
  if (p.x < -2400 || p.x > 2400 || p.y < -5400 || p.y > 5400) Fail(where, "point off the field: '" + tok + "'");
  return p;
}

// A chain under construction, in field units; converted at the end.
struct Command {
  // For a point, v1 and v2 hold x and y as 16-bit two's complement, so negative coordinates
  // survive the unsigned type.
  uint16_t code, v1, v2;
  // Tells ToChain that v1 and v2 are coordinates to convert; plain values such as counts and
  // player indices must pass through unchanged.
  bool point;
};
// One stage of a player's logic: the place he starts it from and the commands issued there.
struct Box {
  Point spot;
  std::vector<Command> commands;
};

class ChainBuilder {
 public:
  // A builder starts with one empty box, so boxes.back() is valid in every method and a player
  // without commands still gets a chain of one box.
  explicit ChainBuilder(Point spot) { boxes.push_back({spot, {}}); }
  Point Current() const { return boxes.back().spot; }
  void Add(uint16_t code, uint16_t v1 = 0, uint16_t v2 = 0) { Push({code, v1, v2, false}); }
  void AddPoint(uint16_t code, Point p) { Push({code, (uint16_t)p.x, (uint16_t)p.y, true}); }
  // Closes the current box by opening an empty one at p; later commands go there and relative
  // points are measured from it. A chain whose last command moves the player therefore ends in an
  // empty box that records where he stopped.
  void EndBox(Point p) { boxes.push_back({p, {}}); }
  std::vector<Box> boxes;
  // Location used in the capacity error; CompileCommands sets it before adding anything.
  std::string where;

 private:
  void Push(const Command& c) {
    // Refused here, while the source location is still known, because PointList holds a fixed
    // number of entries per box.
    if (boxes.back().commands.size() >= (size_t)PointList::kCapacity) Fail(where, "more than 40 commands in one box");
    boxes.back().commands.push_back(c);
  }
};

uint16_t Level(const std::vector<std::string>& a, const std::string& where) {
  if (a.size() != 1) Fail(where, "a level is aggressive, balanced or conservative");
  if (a[0] == "aggressive") return 1;
  if (a[0] == "balanced") return 2;
  if (a[0] == "conservative") return 3;
  Fail(where, "unknown level '" + a[0] + "'");
}

// Turns seconds into tenths, accepting 0 to 9.9: "1.5" becomes 15, while "10" becomes 100 and is
// rejected.
uint16_t Tenths(const std::string& s, const std::string& where) {
  int t = (int)std::lround(std::stod(s) * 10.0);
  if (t < 0 || t > 99) Fail(where, "time out of range '" + s + "'");
  return (uint16_t)t;
}

// Splits the text at ';' and takes the first word of each part as the command and the rest as its
// arguments. Commands append to the chain's last box; those that change the player's position also
// end that box, so order in the text matters. lineman only affects how "read" compiles.
void CompileCommands(const std::string& text, ChainBuilder& chain, const std::map<std::string, int>& refs, bool lineman,
                     const std::string& where) {
  chain.where = where;
  std::stringstream parts(text);
  std::string part;
  // Maps a player reference to his index in the formation, which is the form the compiled commands
  // store.
  auto player = [&](const std::string& r) -> uint16_t {
    auto it = refs.find(r);
    if (it == refs.end()) Fail(where, "unknown player '" + r + "'");
    return (uint16_t)it->second;
  };
  while (std::getline(parts, part, ';')) {
    std::vector<std::string> w = Words(part);
    // Blank parts are allowed, so a trailing or doubled ';' does no harm.
    if (w.empty()) continue;
    std::string k = w[0];
    std::vector<std::string> a(w.begin() + 1, w.end());
    // Copied before the command runs, so every relative point in zone, pass or handoff is measured
    // from where the player stands at that moment.
    Point cur = chain.Current();
    if (k == "move" || k == "release" || k == "lead") {
      if (a.empty()) Fail(where, k + " needs points");
      // The block command goes into the same box, ahead of the points it applies to.
      if (k == "release") chain.Add(kCmdBlock, kBlockRelease);
      if (k == "lead") chain.Add(kCmdBlock, kBlockLead);
      uint16_t code = k == "lead" ? kCmdBlockMove : kCmdMove;
      Point p = cur;
      for (const std::string& t : a) {
        // Each point is relative to the one before it, not to the start: from {0, 0}, "move @0,5
        // @5,0" yields {0, 450} and then {450, 450}.
        p = ParsePoint(t, p, where);
        chain.AddPoint(code, p);
      }
      // All the points share one box; the next command starts a new box at the last of them.
      chain.EndBox(p);
    } else if (k == "block") {
      static const std::map<std::string, uint16_t> kinds = {
          {"pass", kBlockPass}, {"left", kBlockPushLeft}, {"right", kBlockPushRight}, {"fireout", kBlockFireOut}, {"nearest", kBlockNearest}};
      if (a.size() != 1 || !kinds.count(a[0])) Fail(where, "block pass|left|right|fireout|nearest");
      chain.Add(kCmdBlock, kinds.at(a[0]));
    } else if (k == "wait") {
      if (a.size() != 1) Fail(where, "wait S");
      chain.Add(kCmdWait, Tenths(a[0], where));
    } else if (k == "timedpass") {
      if (a.size() != 3 || (a[2] != "bullet" && a[2] != "lob")) Fail(where, "timedpass S P bullet|lob");
      Point p = ParsePoint(a[1], cur, where);
      // One source command becomes three entries in fixed order: time, target spot, then kind (1
      // bullet, 2 lob).
      chain.Add(kCmdTimedPass, Tenths(a[0], where));
      chain.AddPoint(kCmdPassSpot, p);
      chain.Add(kCmdPassKind, a[2] == "bullet" ? 1 : 2);
    } else if (k == "pass") {
      if (a.empty() || a.size() > 5) Fail(where, "pass checks 1 to 5 receivers");
      // The count comes first, followed by that many player entries in the order they were
      // written.
      chain.Add(kCmdCheckReceivers, (uint16_t)a.size());
      for (const std::string& r : a) chain.Add(kCmdPlayer, player(r));
    } else if (k == "motion") {
      chain.Add(kCmdMotionContinue);
    } else if (k == "motionset" || k == "motionreverse") {
      if (a.size() != 1) Fail(where, k + " P");
      Point p = ParsePoint(a[0], cur, where);
      chain.AddPoint(k == "motionset" ? kCmdMotionStop : kCmdMotionReverse, p);
      // Both forms leave the player at p, so what follows must start from there. Plain "motion"
      // names no point and keeps the box open.
      chain.EndBox(p);
    } else if (k == "run") {
      static const std::map<std::string, uint16_t> ways = {{"daylight", 1}, {"inside", 2}, {"outside", 3}, {"right", 4}, {"left", 5}};
      if (a.size() > 1 || (a.size() == 1 && !ways.count(a[0]))) Fail(where, "run [daylight|inside|outside|right|left]");
      // With no direction given the value is 0, which none of the named ways uses.
      chain.Add(kCmdRun, a.empty() ? 0 : ways.at(a[0]));
    } else if (k == "ifrun" || k == "pursuit" || k == "ifpass" || k == "rundefense" || k == "runrush") {
      static const std::map<std::string, uint16_t> codes = {
          {"ifrun", kCmdIfRunPursuit}, {"pursuit", kCmdPursuit}, {"ifpass", kCmdIfPassCoverage}, {"rundefense", kCmdRunDefense}, {"runrush", kCmdRunRush}};
      chain.Add(codes.at(k), Level(a, where));
    } else if (k == "key") {
      if (a.size() != 1 || (a[0] != "qb" && a[0] != "hot")) Fail(where, "key qb|hot");
      chain.Add(kCmdKeyOn, a[0] == "qb" ? 3 : 4);
    } else if (k == "lineup") {
      chain.Add(kCmdLineUpOnMan);
    } else if (k == "zone") {
      if (a.size() != 2) Fail(where, "zone P P");
      Point p1 = ParsePoint(a[0], cur, where), p2 = ParsePoint(a[1], cur, where);
      // The first value selects the kind of coverage: 1 for a zone, 2 for man coverage below.
      chain.Add(kCmdPassDefense, 1);
      // Corners: left and top (deepest), then right and bottom.
      chain.AddPoint(kCmdZoneCorner, {std::min(p1.x, p2.x), std::max(p1.y, p2.y)});
      // The two points may be given in any order. For {900, 450} and {-900, 1350} the entries are
      // {-900, 1350} and then {900, 450}.
      chain.AddPoint(kCmdZoneCorner, {std::max(p1.x, p2.x), std::min(p1.y, p2.y)});
    } else if (k == "man") {
      static const std::map<std::string, int> groups = {{"backfield", 0}, {"nonbackfield", 1}, {"either", 2}};
      static const std::map<std::string, int> ratings = {{"speed", 0}, {"strength", 1}, {"hands", 2}, {"agility", 3}, {"accel", 4}};
      if (a.size() < 3 || !groups.count(a[0]) || !ratings.count(a[1])) Fail(where, "man GROUP RATING RANK [bump] [under|deep]");
      int rank = std::stoi(a[2]);
      if (rank < 1 || rank > 5) Fail(where, "man rank is 1-5");
      // Packs the choice into one value: group from bit 6 up, rating in bits 3 to 5, rank less one
      // in bits 0 to 2. "man either hands 2" gives 128 + 16 + 1 = 145. The rank check above keeps
      // that field within its three bits.
      chain.Add(kCmdPassDefense, 2, (uint16_t)((groups.at(a[0]) << 6) | (ratings.at(a[1]) << 3) | (rank - 1)));
      // These flags enforce the order: bump at most once and only before the shade, and at most
      // one shade.
      bool bump = false, shade = false;
      for (size_t i = 3; i < a.size(); ++i) {
        if (a[i] == "bump" && !bump && !shade) {
          chain.Add(kCmdBump);
          bump = true;
        } else if ((a[i] == "under" || a[i] == "deep") && !shade) {
          chain.Add(kCmdShade, a[i] == "under" ? 1 : 2);
          shade = true;
        } else {
          Fail(where, "man takes bump, then under or deep");
        }
      }
    } else if (k == "snap") {
      if (a.size() != 1) Fail(where, "snap R");
      chain.Add(kCmdSnapTo, player(a[0]));
    } else if (k == "handoff" || k == "fakehandoff") {
      if (a.size() != 2) Fail(where, k + " P R");
      // The spot and the player entry belong together and must stay adjacent in this order. The
      // box isn't ended, since the player's own position is unchanged.
      chain.AddPoint(k == "handoff" ? kCmdHandoff : kCmdFakeHandoff, ParsePoint(a[0], cur, where));
      chain.Add(kCmdPlayer, player(a[1]));
    } else if (k == "fakepass") {
      if (a.size() != 1) Fail(where, "fakepass P");
      chain.AddPoint(kCmdFakePass, ParsePoint(a[0], cur, where));
    } else {
      static const std::map<std::string, uint16_t> simple = {
          {"throwfake", kCmdThrowFake}, {"randomsnap", kCmdRandomSnap}, {"passrush", kCmdPassRush}, {"blitz", kCmdBlitz},
          {"fakeblitz", kCmdFakeBlitz}, {"look", kCmdLookForPass},      {"stoplook", kCmdStopLooking}, {"punt", kCmdPunt},
          {"kick", kCmdKick},           {"catchkick", kCmdCatchKickoff}, {"onsideleft", kCmdOnsideLeft}, {"onsideright", kCmdOnsideRight},
          {"squib", kCmdSquib},         {"downball", kCmdDownBall},     {"spike", kCmdSpike}};
      if (k == "read") {
        // The same word compiles to a different code for defensive ends and tackles, which is why
        // the caller passes lineman.
        chain.Add(lineman ? kCmdReadLine : kCmdRead);
      } else if (simple.count(k)) {
        if (!a.empty()) Fail(where, k + " takes nothing");
        chain.Add(simple.at(k));
      } else {
        Fail(where, "unknown command '" + k + "'");
      }
    }
  }
}

// Converts the builder's boxes to a linked list in order, numbering them from 0 and stamping each
// with the player index. The result is never null, as a builder always has at least one box.
LogicBox* ToChain(const ChainBuilder& chain, int player) {
  LogicBox* head = nullptr;
  // Points at the link to fill next: head at first, then the next field of the box just added, so
  // the first box needs no special case.
  LogicBox** at = &head;
  uint16_t index = 0;
  for (const Box& b : chain.boxes) {
    LogicBox* box = LogicBox::New();
    if (!box) throw std::runtime_error("out of memory");
    box->Init(index++, (uint16_t)player, (uint16_t)FieldToViewX(b.spot.x), (uint16_t)FieldToViewY(b.spot.y));
    for (const Command& c : b.commands) {
      // Going back through int16_t restores the sign before conversion: -900 is stored as 64636
      // and would otherwise be read as a huge positive coordinate.
      if (c.point)
        box->commands.Add(c.code, (uint16_t)FieldToViewX((int16_t)c.v1), (uint16_t)FieldToViewY((int16_t)c.v2));
      else
        box->commands.Add(c.code, c.v1, c.v2);
    }
    *at = box;
    at = &box->next;
  }
  return head;
}

}  // namespace

// Returns a category number, -1 for the words that have no category, or -2 for a word that isn't
// known. The tables are separate, so a defensive word looked up as offence gives -2, and the
// reverse.
int CategoryIndex(const std::string& w, bool offence) {
  if (w == "special" || w == "formation") return -1;
  static const std::map<std::string, int> off = {
      {"glrun", 3},    {"rdrun", 4},     {"runleft", 5},    {"runmid", 6},     {"runright", 7},    {"glpass", 8},
      {"rdpass", 9},   {"longleft", 10}, {"longmid", 11},   {"longright", 12}, {"medleft", 13},    {"medmid", 14},
      {"medright", 15}, {"shortleft", 16}, {"shortmid", 17}, {"shortright", 18}};
  static const std::map<std::string, int> def = {{"d-glrun", 20}, {"d-rdrun", 21},  {"d-runleft", 22}, {"d-runmid", 23},
                                                 {"d-runright", 24}, {"d-glpass", 25}, {"d-rdpass", 26}, {"d-long", 27},
                                                 {"d-medium", 28}, {"d-short", 29}};
  const auto& table = offence ? off : def;
  auto it = table.find(w);
  return it == table.end() ? -2 : it->second;
}

// Reads each file line by line as a small state machine: outside a block only a header is
// accepted, and inside one lines are collected until "end" stores the result in the book.
Book ReadBook(const std::string& folder) {
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file() && e.path().extension() == ".play") files.push_back(e.path());
  // Directory iteration has no defined order; sorting makes the order of plays and formations, and
  // which duplicate gets reported, repeatable.
  std::sort(files.begin(), files.end());
  Book book;
  for (const fs::path& file : files) {
    std::ifstream in(file);
    std::string raw;
    int n = 0;
    // Declared per file, so a block can't continue from one file into the next.
    enum { kNone, kFormation, kSnippet, kPlay } state = kNone;
    Formation form;
    PlaySource play;
    std::string snippet;
    std::vector<Located> snippetLines;
    while (std::getline(in, raw)) {
      ++n;
      std::string where = file.filename().string() + ":" + std::to_string(n);
      // Drops everything from '#' on. Without a '#', find returns npos and substr keeps the whole
      // line.
      std::string line = Trim(raw.substr(0, raw.find('#')));
      if (line.empty()) continue;
      std::vector<std::string> w = Words(line);
      if (state == kNone) {
        if (w[0] == "formation" && w.size() == 3 && (w[2] == "offence" || w[2] == "defence")) {
          form = Formation{w[1], w[2] == "offence", {}, {}, where};
          state = kFormation;
        } else if (w[0] == "snippet" && w.size() == 2) {
          snippet = w[1];
          snippetLines.clear();
          state = kSnippet;
        } else if (w[0] == "play" && w.size() >= 4) {
          play = PlaySource{w[1], w[2], w[3], 0, "", {}, where};
          for (size_t i = 4; i < w.size(); ++i) {
            // rfind with position 0 is a prefix test; the substr offsets below are the lengths of
            // those prefixes.
            if (w[i].rfind("special=", 0) == 0)
              play.special = std::stoi(w[i].substr(8));
            else if (w[i].rfind("mirror=", 0) == 0)
              play.mirrorOf = w[i].substr(7);
            else
              Fail(where, "unknown play option '" + w[i] + "'");
          }
          state = kPlay;
        } else {
          Fail(where, "expected formation, snippet or play");
        }
        continue;
      }
      if (w[0] == "end" && w.size() == 1) {
        if (state == kFormation) {
          if (book.formations.count(form.name)) Fail(where, "formation " + form.name + " defined twice");
          // BuildPlay indexes exactly kPlayers entries without checking, so an incomplete
          // formation must not get into the book.
          if (form.players.size() != (size_t)kPlayers)
            Fail(where, "formation " + form.name + " has " + std::to_string(form.players.size()) + " players, not 11");
          book.formations[form.name] = form;
          book.formationOrder.push_back(form.name);
        } else if (state == kSnippet) {
          if (book.snippets.count(snippet)) Fail(where, "snippet " + snippet + " defined twice");
          book.snippets[snippet] = snippetLines;
        } else {
          book.plays.push_back(play);
        }
        state = kNone;
        continue;
      }
      // Inside a formation, a line without a colon places a player and one with a colon gives him
      // default logic.
      if (state == kFormation && line.find(':') == std::string::npos) {
        FormationPlayer p;
        if (w.size() < 3) Fail(where, "REF POS [DEPTH] X,Y [marks]");
        if (form.players.size() == (size_t)kPlayers) Fail(where, "formation " + form.name + " has more than 11 players");
        p.where = where;
        p.ref = w[0];
        p.code = PositionCode(w[1], where);
        size_t i = 2;
        // The depth is optional, and a spot may also start with a digit, so the comma decides: "2"
        // is a depth, "2,-5" is a spot.
        if (std::isdigit((unsigned char)w[i][0]) && w[i].find(',') == std::string::npos) p.depth = std::stoi(w[i++]);
        if (i >= w.size()) Fail(where, "missing spot");
        Point s = ParsePoint(w[i++], {0, 0}, where);
        p.x = s.x;
        p.y = s.y;
        for (; i < w.size(); ++i) {
          if (w[i] == "snapper") p.snapper = true;
          else if (w[i] == "taker") p.taker = true;
          else if (w[i] == "kicker") p.kicker = true;
          else Fail(where, "unknown mark '" + w[i] + "'");
        }
        form.players.push_back(p);
        continue;
      }
      Located l{line, where};
      // Refused rather than ignored, so nobody writes logic into a mirrored play and wonders why
      // it has no effect.
      if (state == kPlay && !play.mirrorOf.empty()) Fail(where, "a mirrored play takes its logic from the play it mirrors");
      if (state == kFormation) form.lines.push_back(l);
      else if (state == kSnippet) snippetLines.push_back(l);
      else play.lines.push_back(l);
    }
    // Without this a block missing its "end" would vanish silently when the file runs out.
    if (state != kNone) Fail(file.filename().string(), "block not closed with end");
  }
  for (auto& [name, f] : book.formations) {
    std::map<int32_t, int> seen;
    std::set<std::string> refs;
    for (FormationPlayer& p : f.players) {
      // BuildPlay looks players up by reference, so a repeated one would leave an earlier player
      // unreachable.
      if (!refs.insert(p.ref).second) Fail(f.where, "player " + p.ref + " twice");
      int& count = seen[p.code];
      ++count;
      // A depth of 0 means none was given, and the player gets his ordinal among those with the
      // same position, in listed order. Players with an explicit depth are counted too: a WR with
      // depth 3 followed by one without gives 3 and 2.
      if (p.depth == 0) p.depth = count;
    }
  }
  return book;
}

// Compiles one play onto formation f, which must have kPlayers players with distinct references,
// as ReadBook ensures. With needLogic set, a player without logic after the snap is an error;
// otherwise he gets a single empty box. origins may be null; if given, it receives the source line
// behind each spot and chain, and is written only on success.
void BuildPlay(const Book& book, const Formation& f, const std::vector<Located>& lines, bool needLogic,
               const std::string& name, Play& play, PlayOrigins* origins) {
  std::map<std::string, int> refs;
  for (int i = 0; i < kPlayers; ++i) refs[f.players[i].ref] = i;
  std::vector<Point> spots;
  for (const FormationPlayer& p : f.players) spots.push_back({p.x, p.y});
  PlayOrigins at;
  for (int i = 0; i < kPlayers; ++i) at.spot[i] = f.players[i].where;
  // Text by player index. A later line for the same player and phase replaces the earlier text
  // whole; nothing is appended.
  std::map<int, Located> before, after;
  // A std::function rather than a plain lambda, because it calls itself for included snippets.
  std::function<void(const std::vector<Located>&, int)> apply = [&](const std::vector<Located>& ls, int depth) {
    // Stops a snippet that includes itself, directly or through others, from recursing without
    // end. Eight nested levels are accepted.
    if (depth > 8) Fail(name, "snippets include each other too deeply");
    for (const Located& l : ls) {
      std::vector<std::string> w = Words(l.text);
      if (w[0] == "include") {
        if (w.size() != 2 || !book.snippets.count(w[1])) Fail(l.where, "unknown snippet");
        // Expanded in place, so lines after the include override what the snippet set, and the
        // snippet overrides what came before.
        apply(book.snippets.at(w[1]), depth + 1);
        continue;
      }
      if (w[0] == "spot") {
        if (w.size() != 3 || !refs.count(w[1])) Fail(l.where, "spot REF X,Y");
        spots[refs[w[1]]] = ParsePoint(w[2], {0, 0}, l.where);
        at.spot[refs[w[1]]] = l.where;
        at.spotInPlay[refs[w[1]]] = true;
        continue;
      }
      size_t colon = l.text.find(':');
      if (colon == std::string::npos) Fail(l.where, "expected REF: commands");
      std::vector<std::string> head = Words(l.text.substr(0, colon));
      bool isBefore = !head.empty() && head[0] == "before";
      if (isBefore) head.erase(head.begin());
      std::string joined;
      // Joining the words removes spaces around commas: "before QB, HB: ..." leaves "QB,HB", which
      // is then split at the commas.
      for (const std::string& h : head) joined += h;
      std::stringstream list(joined);
      std::string r;
      bool any = false;
      while (std::getline(list, r, ',')) {
        if (!refs.count(r)) Fail(l.where, "unknown player '" + r + "'");
        (isBefore ? before : after)[refs[r]] = {l.text.substr(colon + 1), l.where};
        any = true;
      }
      if (!any) Fail(l.where, "no player named");
    }
  };
  // Formation defaults go first so that the play's own lines can replace them.
  apply(f.lines, 0);
  apply(lines, 0);

  play.ClearPlayers();
  play.snapper = play.markedPlayer2 = play.markedPlayer3 = kNoPlayer;
  for (int i = 0; i < kPlayers; ++i) {
    const FormationPlayer& p = f.players[i];
    bool lineman = p.code == kPosDE || p.code == kPosDT;
    ChainBuilder b(spots[i]);
    if (before.count(i)) {
      CompileCommands(before[i].text, b, refs, lineman, before[i].where);
      at.before[i] = before[i].where;
    }
    // Logic after the snap starts where the chain before it ended, so a player sent in motion
    // carries on from his new spot instead of his original one.
    ChainBuilder a(b.boxes.back().spot);
    if (after.count(i)) {
      CompileCommands(after[i].text, a, refs, lineman, after[i].where);
      at.after[i] = after[i].where;
    } else if (needLogic)
      Fail(name, "player " + p.ref + " has no logic after the snap");
    play.slot[i].positionCode = p.code;
    // The depth, given or assigned by ReadBook, distinguishes players who share a position code.
    play.slot[i].slotTag = (uint16_t)p.depth;
    play.chain[i][kBeforeSnap] = ToChain(b, i);
    play.chain[i][kAfterSnap] = ToChain(a, i);
    if (p.snapper) play.snapper = (uint16_t)i;
    if (p.taker) play.markedPlayer2 = (uint16_t)i;
    if (p.kicker) play.markedPlayer3 = (uint16_t)i;
  }
  play.playerCount = kPlayers;
  if (origins) *origins = at;
}

}  // namespace playbook
