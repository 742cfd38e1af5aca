/*
 * Reads the wizard's text sources and turns them, together with the book's formations, into the
 * library files. ReadWizardSources collects titles, pre-snap blocks and routes, noting a bad line
 * and reading on. BuildWizardLibraries then works in a set order: formations first, as pre-snap
 * files refer to their titles, then pre-snap logic, then the three route lists. Encoded files wait
 * in memory and go to disk only if that call added no fault, after which they are read back. Both
 * functions report bad input by adding to the caller's list of faults.
 */
#include "wizard_source.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "football_lint.h"
#include "plays/play.h"
#include "plays/play_types.h"
#include "plays/route_library.h"
#include "plays/wizard_library.h"
#include "tools/toolfiles/toolfiles.h"

namespace fs = std::filesystem;

namespace playbook {

const char* const kRouteFileNames[3] = {"wr.rte", "te.rte", "rb.rte"};

namespace {

// Stems of the route source files, index for index with kRouteFileNames and WizardSources::routes;
// a change of order has to be made in all three.
const char* const kRouteSources[3] = {"wr", "te", "rb"};

// Splits at any run of blanks. An empty line gives an empty list, so callers skip such lines
// before they look at w[0].
std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// The words from the n-th on, as written (single blanks).
std::string Rest(const std::vector<std::string>& w, size_t from) {
  std::string s;
  for (size_t i = from; i < w.size(); ++i) s += (s.empty() ? "" : " ") + w[i];
  return s;
}

bool FileName(const std::string& s) {
  if (s.empty() || s.size() > 8) return false;
  // The cast matters: isupper and isdigit are undefined for a negative char, which a byte above
  // 127 can be.
  for (char c : s)
    if (!std::isupper((unsigned char)c) && !std::isdigit((unsigned char)c) && c != '_') return false;
  return true;
}

// A route point in yards from the spot (x to the outside of a receiver on
// the right, y downfield) as a view offset.
bool RoutePoint(const std::string& tok, int16_t* vx, int16_t* vy, double* x, double* y) {
  const size_t comma = tok.find(',');
  if (comma == std::string::npos) return false;
  try {
    size_t a = 0, b = 0;
    *x = std::stod(tok.substr(0, comma), &a);
    *y = std::stod(tok.substr(comma + 1), &b);
    // Each number must use up its whole side of the comma, as stod stops quietly at the first odd
    // character: in "3,4y" it reads one character of two, and the point is refused. A side with no
    // number at all throws and ends in the catch.
    if (a != comma || b != tok.size() - comma - 1) return false;
  } catch (...) {
    return false;
  }
  *vx = (int16_t)std::lround(*x * 90.0 * 478.0 / 4799.0);
  *vy = (int16_t)-std::lround(*y * 9.0);
  // For 10,10 the offsets are 89.64 rounded to 90 across and -90 up the view. The yards go back as
  // well, because the caller checks the range on them and not on the narrowed 16-bit values.
  return true;
}

void ReadWizardFile(const fs::path& file, WizardSources& out, std::vector<std::string>& faults) {
  std::ifstream in(file);
  std::string raw;
  int n = 0;
  // Set while the lines belong to a presnap block, null outside one; it decides how the next line
  // is read.
  WizardPreSnap* open = nullptr;
  while (std::getline(in, raw)) {
    // Counts blank and comment lines too, so the place in a fault matches the line in the source.
    ++n;
    const std::string where = file.filename().string() + ":" + std::to_string(n);
    const std::string line = toolfiles::Trim(raw.substr(0, raw.find('#')));
    if (line.empty()) continue;
    std::vector<std::string> w = Words(line);
    if (open) {
      if (w[0] == "end" && w.size() == 1) {
        open = nullptr;
      } else if (w[0] != "before") {
        // A "formation" or "presnap" line inside a block ends up here too: only "end" closes a
        // block.
        faults.push_back(where + ": a pre-snap logic holds only \"before REF: commands\" lines");
      } else {
        // Kept as text with its place; BuildPlay reads the commands later, when the formation is
        // known.
        open->lines.push_back({line, where});
      }
      continue;
    }
    if (w[0] == "formation" && w.size() >= 3) {
      out.formations.push_back({w[1], Rest(w, 2), where});
    } else if (w[0] == "presnap" && w.size() >= 4) {
      // A bad name is noted but the block is still opened, so its lines do not each raise a fault
      // of their own.
      if (!FileName(w[1])) faults.push_back(where + ": a pre-snap file name has 1 to 8 upper-case letters, digits or _");
      out.preSnaps.push_back({w[1], w[2], Rest(w, 3), {}, where});
      // The pointer into the vector stays good because nothing is added to preSnaps until "end"
      // has cleared it.
      open = &out.preSnaps.back();
    } else {
      faults.push_back(where + ": expected \"formation REF TITLE\" or \"presnap FILE FORMATION TITLE\"");
    }
  }
  if (open) faults.push_back(open->where + ": pre-snap logic without its end");
}

void ReadRouteFile(const fs::path& file, std::vector<WizardRoute>& out, std::vector<std::string>& faults) {
  std::ifstream in(file);
  std::string raw;
  int n = 0;
  while (std::getline(in, raw)) {
    ++n;
    const std::string where = file.filename().string() + ":" + std::to_string(n);
    const std::string line = toolfiles::Trim(raw.substr(0, raw.find('#')));
    if (line.empty()) continue;
    std::vector<std::string> w = Words(line);
    if (w[0] != "route" || w.size() < 3) {
      faults.push_back(where + ": a route line is: route NAME X,Y ... [look X,Y ...]");
      continue;
    }
    // A route is stored only if the whole line holds good. The loop stops at the first fault, so
    // one line gives one message.
    WizardRoute r{w[1], {}, where};
    bool ok = true, looked = false, moved = false;
    for (size_t i = 2; i < w.size() && ok; ++i) {
      if (w[i] == "look") {
        if (looked) {
          faults.push_back(where + ": route " + r.name + " looks for the pass twice");
          ok = false;
        }
        looked = true;
        r.commands.Add(kCmdLookForPass, 0, 0);
        continue;
      }
      int16_t vx, vy;
      double x, y;
      if (!RoutePoint(w[i], &vx, &vy, &x, &y)) {
        faults.push_back(where + ": '" + w[i] + "' is not a point X,Y in yards");
        ok = false;
      } else if (std::fabs(x) > 30 || y < 0 || y > 35) {
        // The choice panel shows 36 yards upfield from the spot.
        faults.push_back(where + ": route " + r.name + " leaves the picture (x within 30 yards, 0 to 35 yards upfield)");
        // Moves stop one short of the capacity, which keeps a place for the look; as a second look
        // is refused, the list can never overflow.
        ok = false;
      } else if (r.commands.Used() >= PointList::kCapacity - 1) {
        faults.push_back(where + ": route " + r.name + " has too many points");
        ok = false;
      } else {
        r.commands.Add(kCmdMove, (uint16_t)vx, (uint16_t)vy);
        moved = true;
      }
    }
    // Catches "route NAME look", which has enough words for the first check but no point to run
    // to.
    if (ok && (!looked || !moved)) {
      faults.push_back(where + ": route " + r.name + " needs its points and a look for the pass");
      ok = false;
    }
    if (ok) out.push_back(r);
  }
}

// Where the route's end is drawn in the wizard's choice panel.
void DrawnEnd(const PointList& route, int* x, int* y) {
  *x = *y = 0;
  // The last Move wins, and looks do not count. The words are cast back to signed before scaling,
  // and both results are cut towards zero: an end at 1,28 yards is the offset 9,-252 and is drawn
  // at 1,-100.
  for (int i = 0; i < route.Used(); ++i)
    if (route.entries[i].command == kCmdMove) {
      *x = (int)((int16_t)route.entries[i].value1 / 6);
      *y = (int)((int16_t)route.entries[i].value2 * 0.4);
    }
}

// Of the men on the line (at the snap when atSnap), a tight end or wide
// receiver who is not at one of its ends is covered: he cannot catch a pass.
void CheckCovered(const Play& play, const Formation& f, bool atSnap, const std::string& name, const std::string& where,
                  std::vector<std::string>& faults) {
  std::vector<std::pair<int, int>> line;  // x, player
  for (int i = 0; i < kPlayers; ++i) {
    const LogicBox* b = play.First(i, kBeforeSnap);
    // The play's second marked man is left out of the line even if he stands within the band.
    if (!b || (int)i == play.markedPlayer2) continue;
    bool motion = false;
    for (const LogicBox* k = b; k; k = k->next) {
      for (int c = 0; c < k->commands.Used(); ++c) {
        const uint16_t code = k->commands.entries[c].command;
        motion = motion || code == kCmdMotionContinue || code == kCmdMotionStop || code == kCmdMotionReverse;
      }
      // Moves b along with the walk, so that it ends on the man's last box before the snap, which
      // is taken as his place when the ball is snapped. Without atSnap, b stays on the starting
      // spot.
      if (atSnap && k->next) b = k->next;
    }
    // A man in motion is not counted as set on the line, so he can neither cover another man nor
    // be covered.
    if (atSnap && motion) continue;
    const int depth = ViewToFieldY(b->y);
    if (depth >= -kLineBand && depth <= kLineBand) line.push_back({b->x, i});
  }
  std::sort(line.begin(), line.end());
  // After the sort the first and last men are the ends and are skipped; fewer than three men leave
  // nothing to check.
  for (size_t k = 1; k + 1 < line.size(); ++k) {
    const int p = line[k].second;
    // The same index serves play.slot here and f.players in the message, so both must keep the men
    // in one order.
    const int32_t code = play.slot[p].positionCode;
    if (code == kPosTE || code == kPosWR)
      faults.push_back(where + ": " + name + ": " + f.players[(size_t)p].ref + " is covered on the line" +
                       (atSnap ? " at the snap" : "") + " (a tight end or receiver must be an end of the line)");
  }
}

// True if any man has one of the codes in any of his boxes before the snap, not just the first.
bool HasCommand(const Play& play, std::initializer_list<uint16_t> codes) {
  for (int i = 0; i < kPlayers; ++i)
    for (const LogicBox* b = play.First(i, kBeforeSnap); b; b = b->next)
      for (int c = 0; c < b->commands.Used(); ++c)
        for (uint16_t code : codes)
          if (b->commands.entries[c].command == code) return true;
  return false;
}

// A finished file held in memory until every check has passed.
struct Output {
  fs::path path;
  std::vector<uint8_t> bytes;
};

}  // namespace

// Either byte of the word counts: an offset of 26 is 0x001A and one of -230 is 0xFF1A, and both
// would end the file.
bool RouteWordEndsFile(uint16_t word) { return (word & 0xFF) == 26 || (word >> 8) == 26; }

WizardSources ReadWizardSources(const std::string& folder, std::vector<std::string>& faults) {
  WizardSources s;
  // A missing folder is no fault here; the result is simply empty.
  if (!fs::is_directory(folder)) return s;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.is_regular_file()) files.push_back(e.path());
  // Sorted, so that the entries and the faults come in the same order on every machine.
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    if (f.extension() == ".wizard") ReadWizardFile(f, s, faults);
    if (f.extension() != ".routes") continue;
    // The position of the stem in kRouteSources is also the index of the list it fills.
    const auto which = std::find(std::begin(kRouteSources), std::end(kRouteSources), f.stem().string());
    if (which == std::end(kRouteSources))
      faults.push_back(f.filename().string() + ": route sources are wr.routes, te.routes and rb.routes");
    else
      ReadRouteFile(f, s.routes[which - std::begin(kRouteSources)], faults);
  }
  return s;
}

void BuildWizardLibraries(const Book& book, const WizardSources& sources, const std::vector<std::string>& scrimmageFiles,
                          const std::string& out, std::vector<std::string>& faults) {
  // The list may already hold faults from earlier steps; the check before writing counts only
  // those added from here on.
  const size_t faultsBefore = faults.size();
  std::vector<Output> outputs;
  // Being in this map also means being listed in the library, which the pre-snap checks and the
  // search for missing titles rely on.
  std::map<std::string, std::string> titles;  // formation ref -> title
  std::set<std::string> titleTexts;
  // Cuts the line number from a place, "extra.play:12" to "extra.play", to compare it with the
  // scrimmage file names.
  auto fileOf = [](const std::string& where) { return where.substr(0, where.rfind(':')); };

  for (const WizardFormation& wf : sources.formations) {
    auto it = book.formations.find(wf.ref);
    if (it == book.formations.end()) {
      faults.push_back(wf.where + ": unknown formation " + wf.ref);
      continue;
    }
    const Formation& f = it->second;
    if (std::find(scrimmageFiles.begin(), scrimmageFiles.end(), fileOf(f.where)) == scrimmageFiles.end()) {
      faults.push_back(wf.where + ": " + wf.ref + " is a kicking game formation, not one of scrimmage");
      continue;
    }
    // Titles must be unique as well as formations, since a pre-snap file points to its formation
    // by title. The reference is tested first, so a repeated one does not also claim a new title.
    if (titles.count(wf.ref) || !titleTexts.insert(wf.title).second) {
      faults.push_back(wf.where + ": formation or title listed twice");
      continue;
    }
    // The readers fill arrays of kLibraryTextSize characters, and one place is needed for the
    // closing zero.
    if (wf.title.size() >= (size_t)kLibraryTextSize) {
      faults.push_back(wf.where + ": a title has at most 260 characters");
      continue;
    }
    // Entered before the play is built, so a formation that fails to build is not reported as
    // untitled too.
    titles[wf.ref] = wf.title;
    Play play;
    PlayOrigins origins;
    try {
      BuildPlay(book, f, {}, false, wf.ref, play, &origins);
    } catch (const std::exception& e) {
      faults.push_back(e.what());
      continue;
    }
    // Category 0 is used for the offence and 1 for the defence. The bits must be set before the
    // play is linted and encoded below.
    play.typeBits = play.displayBits = CategoryToType(f.offence ? 0 : 1);
    for (const LintFault& l : LintPlay(play, f, origins, 0, wf.ref)) faults.push_back(l.where + ": " + l.play + ": " + l.what);
    if (f.offence) CheckCovered(play, f, false, wf.ref, f.where, faults);
    outputs.push_back({fs::path(out) / (f.offence ? "OffFrm" : "DefFrm") / (wf.ref + ".frm"),
                       EncodeFormationFile(play, wf.title.c_str())});
  }
  // The opposite direction of the loop above: every scrimmage formation in the book must have been
  // listed. Kicking formations are passed over.
  for (const auto& [name, f] : book.formations)
    if (std::find(scrimmageFiles.begin(), scrimmageFiles.end(), fileOf(f.where)) != scrimmageFiles.end() && !titles.count(name))
      faults.push_back(f.where + ": scrimmage formation " + name + " has no title in the wizard's library");

  std::map<std::string, int> motions, shifts;
  std::set<std::string> files;
  for (const WizardPreSnap& ps : sources.preSnaps) {
    auto it = book.formations.find(ps.formation);
    if (it == book.formations.end() || !titles.count(ps.formation) || !it->second.offence) {
      faults.push_back(ps.where + ": " + ps.formation + " is no offensive formation of the wizard's library");
      continue;
    }
    // Two blocks with one file name would write to the same path, and the second would replace the
    // first.
    if (!files.insert(ps.file).second) {
      faults.push_back(ps.where + ": pre-snap file " + ps.file + " named twice");
      continue;
    }
    if (ps.title.size() >= (size_t)kLibraryTextSize) {
      faults.push_back(ps.where + ": a title has at most 260 characters");
      continue;
    }
    const Formation& f = it->second;
    Play play;
    PlayOrigins origins;
    try {
      BuildPlay(book, f, ps.lines, false, ps.file, play, &origins);
    } catch (const std::exception& e) {
      faults.push_back(e.what());
      continue;
    }
    play.typeBits = play.displayBits = CategoryToType(0);
    for (const LintFault& l : LintPlay(play, f, origins, 0, ps.file)) faults.push_back(l.where + ": " + l.play + ": " + l.what);
    // Checked again at the snap, because a shift can cover a man who was free in the formation: a
    // flanker who steps up onto the line outside the tight end does so.
    CheckCovered(play, f, true, ps.file, ps.where, faults);
    const bool motion = HasCommand(play, {kCmdMotionContinue, kCmdMotionStop, kCmdMotionReverse});
    // A plain Move before the snap counts as a shift, the motion commands as motion. One file may
    // have both and then counts for both.
    const bool shift = HasCommand(play, {kCmdMove});
    if (!motion && !shift) faults.push_back(ps.where + ": " + ps.file + " moves nobody before the snap");
    motions[ps.formation] += motion;
    shifts[ps.formation] += shift;
    outputs.push_back({fs::path(out) / "Psl" / (ps.file + ".psl"),
                       EncodePreSnapFile(play, ps.title.c_str(), titles[ps.formation].c_str())});
  }
  for (const WizardFormation& wf : sources.formations) {
    // Looked up again because the list may name formations already refused as unknown; defences
    // need no pre-snap logic.
    auto it = book.formations.find(wf.ref);
    if (it == book.formations.end() || !it->second.offence) continue;
    if (!motions[wf.ref] || !shifts[wf.ref])
      faults.push_back(wf.where + ": " + wf.ref + " needs a pre-snap logic with motion and one with a shift");
  }

  for (int k = 0; k < 3; ++k) {
    const std::vector<WizardRoute>& routes = sources.routes[k];
    if (routes.empty()) {
      faults.push_back(std::string(kRouteSources[k]) + ".routes: no routes");
      continue;
    }
    if (routes.size() > (size_t)kMaxRoutes)
      faults.push_back(routes[kMaxRoutes].where + ": a route library holds at most 39 routes");
    std::vector<PointList> lists;
    std::set<std::string> names;
    for (size_t i = 0; i < routes.size(); ++i) {
      const WizardRoute& r = routes[i];
      if (!names.insert(r.name).second) faults.push_back(r.where + ": route " + r.name + " named twice");
      // All three words of a command are tested, as each goes into the file and any of them could
      // end it early.
      for (int c = 0; c < r.commands.Used(); ++c) {
        const LogicCommand& e = r.commands.entries[c];
        if (RouteWordEndsFile(e.command) || RouteWordEndsFile(e.value1) || RouteWordEndsFile(e.value2))
          faults.push_back(r.where + ": route " + r.name +
                           " has a point whose word holds a byte 26, which ends the file where it is read: move it a little");
      }
      // Each end is a choice to click: no two may share the picture's spot.
      int x, y;
      DrawnEnd(r.commands, &x, &y);
      for (size_t j = 0; j < i; ++j) {
        int ox, oy;
        DrawnEnd(routes[j].commands, &ox, &oy);
        // Both distances must be small for a clash. At equal depth, an end 4 yards to the side of
        // one straight ahead is drawn at 36 / 6 = 6 and clashes; at 5 yards it is 45 / 6 = 7 and
        // does not.
        if (std::abs(x - ox) <= 6 && std::abs(y - oy) <= 6)
          faults.push_back(r.where + ": route " + r.name + " ends where " + routes[j].name + " ends in the choice panel");
      }
      lists.push_back(r.commands);
    }
    const std::vector<uint8_t> bytes = EncodeRouteLibrary(lists);
    // The reader drops the route begun by the last 0 word: what it gives
    // back must be the routes themselves.
    std::vector<PointList> back = DecodeRouteLibrary(bytes.data(), bytes.size());
    // The counts are compared first, and same guards both loops, so back is never indexed past its
    // end.
    bool same = back.size() == lists.size();
    for (size_t i = 0; same && i < lists.size(); ++i) {
      same = back[i].Used() == lists[i].Used();
      for (int c = 0; same && c < lists[i].Used(); ++c)
        same = back[i].entries[c].command == lists[i].entries[c].command &&
               back[i].entries[c].value1 == lists[i].entries[c].value1 &&
               back[i].entries[c].value2 == lists[i].entries[c].value2;
    }
    if (!same) faults.push_back(std::string(kRouteFileNames[k]) + ": does not read back to its routes");
    outputs.push_back({fs::path(out) / kRouteFileNames[k], bytes});
  }
  // The one gate before the disk: a single fault in any formation, pre-snap file or route holds
  // back all the libraries.
  if (faults.size() != faultsBefore) return;

  // Folders that already exist are left as they are, so building again into the same place works.
  for (const char* folder : {"OffFrm", "DefFrm", "Psl"}) fs::create_directories(fs::path(out) / folder);
  for (const Output& o : outputs)
    if (!toolfiles::WriteWhole(o.path.string(), o.bytes)) faults.push_back(o.path.string() + ": cannot be written");
  // Read back what was written, through the readers the wizard uses.
  for (const Output& o : outputs) {
    const std::string path = o.path.string();
    const std::string ext = o.path.extension().string();
    bool ok = true;
    if (ext == ".frm" || ext == ".psl") {
      Play play;
      char name[kLibraryTextSize], source[kLibraryTextSize];
      const uint16_t got = ext == ".frm" ? ReadFormationFile(path.c_str(), name, &play)
                                         : ReadPreSnapFile(path.c_str(), name, source, &play);
      // Only the results 1 and 2 count as a good reading; any other value is reported as a fault.
      ok = got == 1 || got == 2;
    } else {
      std::vector<PointList> routes;
      ok = ReadRouteLibrary(path.c_str(), &routes) && !routes.empty();
    }
    if (!ok) faults.push_back(path + ": does not read back");
  }
}

}  // namespace playbook
