/*
 * Keeps the one game plan being edited and changes it for the editor's front ends. CurrentPlan
 * creates the plan on demand and NewPlan empties it after asking about unsaved work. Plays then
 * come in one at a time through PlacePlayInSlot or in bulk through CreateQuickPlan; both turn a
 * stock or custom play into a PlanSlot record and hand it to SetSlot. Selection and display mode
 * are globals shared with the front ends, while choices and redraws go out through the hooks set
 * by SetPlanEditorHooks.
 */
#include "plays/plan_editing.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "paths.h"
#include "plays/coaching_profile.h"
#include "plays/editor_hooks.h"

GamePlanData* EditorPlan = nullptr;
int16_t SelectedSlot = 0;
int16_t CurrentRow = 0;
int16_t TopRow = 0;
int16_t DisplayMode = 0;
uint16_t PlanSideFilter = 0;

// Row order matters: the counts passed to CreateQuickPlan are matched to rows by index. The two
// codes of a row belong together. Run Left's 133 has bit 0 set (offence), bit 1 clear (run) and
// direction 1, which PlanCategoryOfType turns into 5.
const QuickPlanCategory kOffenceQuickPlan[kOffenceQuickCategories] = {
    {"Run Left", 5, 133},           {"Run Middle", 6, 137},         {"Run Right", 7, 129},
    {"Goal Line Run", 3, 177},      {"Razzle Dazzle Run", 4, 141},  {"Pass Long Left", 10, 167},
    {"Pass Medium Left", 13, 151},  {"Pass Short Left", 16, 135},   {"Pass Long Middle", 11, 171},
    {"Pass Medium Middle", 14, 155}, {"Pass Short Middle", 17, 139}, {"Pass Long Right", 12, 163},
    {"Pass Medium Right", 15, 147}, {"Pass Short Right", 18, 131},  {"Goal Line Pass", 8, 179},
    {"Razzle Dazzle Pass", 9, 143}, {"User Specific", 2, 255},
};
const QuickPlanCategory kDefenceQuickPlan[kDefenceQuickCategories] = {
    {"Run Left", 22, 132},      {"Run Middle", 23, 136},        {"Run Right", 24, 128},   {"Goal Line Run", 20, 176},
    {"Razzle Dazzle Run", 21, 12}, {"Pass Long", 27, 162},       {"Pass Medium", 28, 146}, {"Pass Short", 29, 130},
    {"Goal Line Pass", 25, 178}, {"Razzle Dazzle Pass", 26, 142}, {"User Specific", 19, 255},
};

namespace {

PlanEditorHooks hooks;

// With no choice hook the answer is 0, the first button, so NewPlan goes ahead as if the user had
// agreed to lose the work.
int Ask(const char* message, const char* const* buttons, int count) {
  return hooks.choice ? hooks.choice(message, buttons, count) : 0;
}

void Refresh() {
  if (hooks.refresh) hooks.refresh();
}

// The part of a path after the editor's data folder, else the path.
std::string RelativeToDataFolder(const std::string& path) {
  std::string folder = EditorDataFolder();
  while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  // The separator test after the prefix keeps a sibling such as C:\GAME2\A.PLY from matching the
  // folder C:\GAME.
  if (path.size() > folder.size() + 1 && ::strncasecmp(path.c_str(), folder.c_str(), folder.size()) == 0 &&
      (path[folder.size()] == '\\' || path[folder.size()] == '/'))
    return path.substr(folder.size() + 1);
  return path;
}

std::string WithPlyExtension(std::string path) {
  size_t sep = path.find_last_of("\\/");
  size_t dot = path.rfind('.');
  // A dot counts as an extension only after the last separator, so DIR.1\PLAY becomes
  // DIR.1\PLAY.ply and keeps its folder name.
  if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) path.resize(dot);
  return path + ".ply";
}

// State carried through the recursion. counts points at CreateQuickPlan's working copy and is
// lowered for each play placed, so what is left after the walk is what the stock map has to
// supply; next is the slot for the following play.
struct CustomWalk {
  int side;
  int16_t* counts;
  int ncat;
  const QuickPlanCategory* table;
  int16_t next = 0;
};

// The play files and sub-folders of a folder in file-list order (folders
// and files by name), entering sub-folders as they come.
void WalkCustomFolder(const std::string& folder, CustomWalk& walk, int depth) {
  // The depth limit ends the recursion when folders nest without end, for instance through a link
  // back to a parent.
  if (walk.next >= kRegularSlots || depth > 16) return;
  std::string host = platform::hostPath(folder.c_str());
  DIR* dir = ::opendir(host.c_str());
  if (!dir) return;
  std::vector<std::pair<std::string, bool>> entries;
  while (dirent* e = ::readdir(dir)) {
    // Kept as the program reads the name; the path through it opens the file.
    std::string name = platform::ProgramName(e->d_name);
    if (name == "." || name == "..") continue;
    struct stat st;
    if (::stat((host + "/" + e->d_name).c_str(), &st) != 0) continue;
    bool isDir = S_ISDIR(st.st_mode);
    if (!isDir && (name.size() < 4 || ::strcasecmp(name.c_str() + name.size() - 4, ".PLY") != 0)) continue;
    entries.emplace_back(name, isDir);
    if (entries.size() >= (size_t)kFileListCapacity) break;
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return ::strcasecmp(a.first.c_str(), b.first.c_str()) < 0; });
  for (const auto& [name, isDir] : entries) {
    if (walk.next >= kRegularSlots) return;
    std::string path = JoinFolder(folder, name.c_str());
    if (isDir) {
      WalkCustomFolder(path, walk, depth + 1);
      continue;
    }
    uint8_t type[3];
    if (!ReadPlayFileType(path.c_str(), type)) continue;
    if (type[1] != 0 || (type[0] & 1) != (walk.side ? 1 : 0)) continue;
    for (int i = 0; i < walk.ncat; ++i) {
      if (walk.table[i].customType != type[0] || walk.counts[i] == 0) continue;
      PlanSlot rec;
      rec.SetCustom(type[0], type[1], type[2], RelativeToDataFolder(path).c_str());
      CurrentPlan().SetSlot(&rec, walk.next);
      ++walk.next;
      --walk.counts[i];
      break;
    }
  }
}

}  // namespace

void SetPlanEditorHooks(const PlanEditorHooks& h) { hooks = h; }

GamePlanData& CurrentPlan() {
  if (!EditorPlan) EditorPlan = new GamePlanData();
  return *EditorPlan;
}

int PlanCategoryOfType(uint8_t b) {
  bool offence = (b & 1) != 0;
  bool pass = (b & 2) != 0;
  int direction = (b >> 2) & 3;  // 0 right, 1 left, 2 middle, 3 razzle dazzle
  int depth = (b >> 4) & 3;      // 0 short, 1 medium, 2 long, 3 goal line
  // Goal line outranks direction, and razzle dazzle outranks the other depths. After these two
  // tests direction is 0 to 2, which keeps it inside the three-entry arrays.
  if (depth == 3) return offence ? (pass ? 8 : 3) : (pass ? 25 : 20);
  if (direction == 3) return offence ? (pass ? 9 : 4) : (pass ? 26 : 21);
  static const int runOffence[3] = {7, 5, 6};
  static const int runDefence[3] = {24, 22, 23};
  if (!pass) return offence ? runOffence[direction] : runDefence[direction];
  if (!offence) return depth == 2 ? 27 : depth == 1 ? 28 : 29;
  static const int column[3] = {2, 0, 1};  // right, left, middle
  // Offence passes form three rows of left, middle, right. Type byte 147 has depth 1 and direction
  // 0, so base 13 plus column 2 gives 15, Pass Medium Right.
  int base = depth == 2 ? 10 : depth == 1 ? 13 : 16;
  return base + column[direction];
}

int NewPlan(int side) {
  GamePlanData& plan = CurrentPlan();
  CoachingProfile* profile = EditorProfile;
  // The questions come before the plan or profile is cleared, so Cancel returns early. Button 1
  // goes on only if the save hook exists and reports success; a failed or abandoned save counts as
  // Cancel.
  if (UsingStandardStockMap() && profile && profile->loaded && profile->modified) {
    if (profile->side != (side ? 1 : 0)) {
      static const char* const buttons[] = {"Clear", "Save...", "Cancel"};
      int b = Ask("Coaching Profile will be cleared", buttons, 3);
      if (b == 2 || (b == 1 && !(hooks.saveProfile && hooks.saveProfile()))) return 0;
    } else if (profile->specificPlays > 0) {
      static const char* const buttons[] = {"Generalize", "Save...", "Cancel"};
      int b = Ask("Coaching Profile will be generalized", buttons, 3);
      if (b == 2 || (b == 1 && !(hooks.saveProfile && hooks.saveProfile()))) return 0;
    }
  }
  if (UsingStandardStockMap() && plan.loaded && plan.changed && plan.playCount > 0) {
    static const char* const buttons[] = {"New", "Save...", "Cancel"};
    int b = Ask("Game Plan changes will be lost", buttons, 3);
    if (b == 2 || (b == 1 && !(hooks.savePlan && hooks.savePlan()))) return 0;
  }
  // Must run before plan.New: Generalize turns references to single plays into their categories
  // and needs those plays still in the plan. A profile of the other side is reset instead.
  if (profile && profile->loaded && profile->side == (side ? 1 : 0))
    profile->Generalize(plan, 65535);
  else if (profile)
    profile->Reset();
  PlanSideFilter = side ? 0 : 1;
  plan.New(side);
  plan.name = "Untitled";
  size_t sep = plan.path.find_last_of("\\/");
  plan.path = (sep == std::string::npos ? std::string() : plan.path.substr(0, sep + 1)) + "UNTITLED.pln";
  SelectedSlot = CurrentRow = TopRow = 0;
  Refresh();
  return 1;
}

int16_t NextEmptySlot(int16_t start) {
  const GamePlanData& plan = CurrentPlan();
  if (start < 0) start = 0;
  // Searches from start to the end, then wraps to the slots before it: with only slot 5 empty,
  // start 10 runs through 63 and finds 5 in the second loop.
  for (int16_t s = start; s < kRegularSlots; ++s)
    if (!plan.IsSlotFilled(s)) return s;
  for (int16_t s = 0; s < start && s < kRegularSlots; ++s)
    if (!plan.IsSlotFilled(s)) return s;
  return kNoSlot;
}

int PlacePlayInSlot(const char* name, int source, bool screens) {
  GamePlanData& plan = CurrentPlan();
  // 255 stands for no loaded plan; a play's side bit cannot equal it, so the side tests below then
  // refuse the play.
  int side = plan.loaded ? plan.offense : 255;
  bool specialsAllowed = DisplayMode == 3;
  int16_t slot = SelectedSlot;
  if (!name || slot < 0 || slot > 73) return 0;
  PlanSlot rec;
  std::memset(rec.bytes, 0xFF, sizeof rec.bytes);
  auto sideMessage = [&](int playSide) -> bool {
    if (!screens || side == 255 || playSide == side) return false;
    MessageOk(side ? "Defensive plays cannot be saved to an offensive plan."
                   : "Offensive plays cannot be saved to a defensive plan.");
    return true;
  };
  auto kindMessage = [&](int playSide) {
    char text[80];
    // Special slots 64 to 73 map to kinds 1 to 10, so kind - 1 indexes the ten names. A regular
    // slot would index outside them.
    uint8_t kind = (uint8_t)(slot - 63);
    static const char* const kicking[10] = {"FIELD GOAL/PAT", "KICK OFF",       "PUNT",          "ONSIDE KICK",
                                            "FAKE FG RUN",    "FAKE FG PASS",   "FAKE PUNT RUN", "FAKE PUNT PASS",
                                            "FREE KICK",      "SQUIB KICK"};
    static const char* const receiving[10] = {"FIELD GOAL/PAT DEF", "KICK RETURN",   "PUNT RETURN",    "ONSIDE RETURN",
                                              "FAKE FG RUN",        "FAKE FG PASS",  "FAKE PUNT RUN",  "FAKE PUNT PASS",
                                              "FREE KICK RETURN",   "SQUIB RETURN"};
    (void)playSide;
    std::snprintf(text, sizeof text, "This slot is for %s plays only", (side == 1 ? kicking : receiving)[kind - 1]);
    MessageOk(text);
  };
  if (source == 2) {
    StockRef ref;
    bool ok = CurrentStockMap().FindRef(name, &ref) && (ref.typeBits & 1) == side &&
              (ref.specialKind == 0 || specialsAllowed);
    if (!ok) {
      if (!screens) {
        MessageOk("Select a play with the file requester first");
      } else if (!CurrentStockMap().FindRef(name, &ref)) {
        MessageOk("Select a play with the file requester first");
      } else if (!sideMessage(ref.typeBits & 1)) {
        MessageOk("Could not save play to game plan");
      }
      return 0;
    }
    // A stock play placed by hand gets kind 1, while CreateQuickPlan leaves the stock category
    // there.
    ref.kind = 1;
    // A stock play is not stored in a special slot: a matching kind, such as 1 for slot 64, brings
    // the message about the default, another kind the message naming what the slot takes.
    if (slot >= kUserSpecialSlot) {
      if (ref.specialKind == slot - 63)
        MessageOk(screens ? "Special play defaults to STOCK PLAY" : "Special play defaults to STOCK PLAY when slot is empty");
      else
        kindMessage(side);
      return 0;
    }
    rec.SetStock(ref);
  } else {
    if (!hooks.isPlayFileEntry || !hooks.isPlayFileEntry(name)) {
      MessageOk("Select a play with the file requester first");
      return 0;
    }
    char path[kPlanFileNameMax + 1] = {};
    if (!hooks.playFilePath || !hooks.playFilePath(name, path)) return 0;
    std::string full = WithPlyExtension(path);
    uint8_t type[3];
    if (!ReadPlayFileType(full.c_str(), type)) return 0;
    if (slot >= kUserSpecialSlot && type[1] != slot - 63) {
      kindMessage(type[0] & 1);
      return 0;
    }
    bool taken = (type[1] == 0 || specialsAllowed) && (type[0] & 1) == side;
    if (!taken) {
      if (screens && !sideMessage(type[0] & 1)) MessageOk("This play cannot be saved here.");
      return 0;
    }
    rec.SetCustom(type[0], type[1], type[2], RelativeToDataFolder(full).c_str());
  }
  plan.ClearSlot(slot);
  plan.SetSlot(&rec, slot);
  if (DisplayMode != 3) {
    // The slot just filled is no longer empty, so the search moves on from it: after slot 62 comes
    // 63, in row 15 at four slots a row. A full plan leaves the selection where it is.
    int16_t next = NextEmptySlot(SelectedSlot);
    if (next != kNoSlot) {
      SelectedSlot = next;
      CurrentRow = (int16_t)(next / 4);
    }
  }
  Refresh();
  return 1;
}

void DeleteSlotPlay(int16_t slot) {
  GamePlanData& plan = CurrentPlan();
  // Runs while the slot still holds its play, because the profile's references to it are turned
  // into that play's category. No refresh is sent from here.
  if (EditorProfile) EditorProfile->Generalize(plan, (uint16_t)slot);
  plan.ClearSlot(slot);
}

void CreateQuickPlan(int side, const int16_t* countsIn, bool useCustomPlays) {
  GamePlanData& plan = CurrentPlan();
  const QuickPlanCategory* table = side ? kOffenceQuickPlan : kDefenceQuickPlan;
  int ncat = side ? kOffenceQuickCategories : kDefenceQuickCategories;
  // A copy, because the walk lowers the counts and the caller's array must stay intact. Slots are
  // written from 0 up without clearing the plan, so start from an empty one, as after NewPlan.
  std::vector<int16_t> counts(countsIn, countsIn + ncat);
  int16_t next = 0;
  if (useCustomPlays) {
    CustomWalk walk{side, counts.data(), ncat, table};
    walk.next = next;
    WalkCustomFolder(JoinFolder(EditorDataFolder(), "Custom"), walk, 0);
    next = walk.next;
  }
  const StockMap& map = CurrentStockMap();
  std::vector<uint8_t> list((size_t)StockMap::kCapacity * kFileListEntrySize);
  for (int i = 0; i < ncat && next < kRegularSlots; ++i) {
    int n = map.ListKind(list.data(), table[i].stockKind, StockMap::kCapacity);
    for (int k = 0; k < n && k < counts[i] && next < kRegularSlots; ++k) {
      StockRef ref;
      char name[kStockNameSize + 1] = {};
      std::memcpy(name, list.data() + (size_t)k * kFileListEntrySize + 1, kStockNameSize);
      // A name that cannot be resolved uses up its turn but no slot, so the slots filled here stay
      // contiguous.
      if (!map.FindRef(name, &ref)) continue;
      PlanSlot rec;
      std::memset(rec.bytes, 0, sizeof rec.bytes);
      rec.SetStock(ref);
      plan.SetSlot(&rec, next++);
    }
  }
  Refresh();
}

void CountPlanCategories(int16_t* counters) {
  if (!counters) return;
  const GamePlanData& plan = CurrentPlan();
  for (int16_t s = 0; s < kRegularSlots; ++s)
    if (plan.IsSlotFilled(s)) ++counters[PlanCategoryOfType(plan.slots[s].displayBits())];
}
