#include "plan.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "checks.h"
#include "game_driver.h"
#include "lockstep.h"
#include "league/handoff_layout.h"
#include "platform/win.h"
#include "plays/coaching_profile.h"
#include "plays/stock_library.h"
#include "vosk/io/bytes.h"
#include "scrimmage/base/frame/chunks.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/random.h"

namespace sim {

namespace {

constexpr char kModule[] = "Plan";
constexpr int kTableAt = 4;
constexpr int kTableBytes = 2 * kPlanSlotCount;
constexpr int kI95FlagAt = 6;  // byte, u16, byte, u16, then the u32 flag

int SlotIndex(int team, int side) { return (side ? 1 : 0) + 2 * (team & 1); }

// A chunk's payload, read whole: false when the chunk is absent, longer
// than limit or cut short.
bool ReadChunk(BFILE2& file, const char* tag, std::vector<uint8_t>* out, int32_t limit) {
  if (file.bfind(tag, 1) < 0) return false;
  const int32_t length = file.bsize();
  if (length < 0 || length > limit) return false;
  out->assign((size_t)length, 0);
  return length == 0 || file.hugeread(out->data(), length) == length;
}

// True when every chunk of the file lies inside it: after the last only
// the pad bytes that give a plan or profile file its size may follow.
bool ChunksWhole(BFILE2& file) {
  const int64_t size = file.size();
  int64_t at = 0;
  while (at + 8 <= size) {
    uint8_t head[8];
    if (file.seek((int32_t)at, 0) != at || file.read(head, 8) != 8) return false;
    at += 8 + (int64_t)(GetLe32(head + 4) & 0x7FFFFFFFu);
  }
  return at <= size && size - at <= 3;
}

const int8_t* StockWeights(const TeamSetup& ts, int side) {
  return side ? ts.offenceStockWeights : ts.defenceStockWeights;
}

int WeightSum(const int8_t* w) {
  int sum = 0;
  for (int i = 0; i < kStockWeights; ++i) sum += w[i];
  return sum;
}

// The stock map's name as a library file of the run folder: its base name
// upper-cased, the extension after its first '.' made "dat".
std::string StockFileFromMap(const std::vector<uint8_t>& chunk) {
  std::string name(chunk.begin(), std::find(chunk.begin(), chunk.end(), (uint8_t)0));
  // Only a name in the run folder is meant: a folder part is dropped.
  size_t sep = name.find_last_of("\\/:");
  if (sep != std::string::npos) name = name.substr(sep + 1);
  for (char& c : name) c = (char)std::toupper((unsigned char)c);
  size_t dot = name.find('.');
  if (dot != std::string::npos) name.resize(dot);
  if (name.empty() || name == "." || name == "..") return kDefaultStockFile;
  name += ".dat";
  if (name.size() >= (size_t)kStockFileBytes) return kDefaultStockFile;
  return name;
}

// The record of a slot decoded by its form; false when it does not lie
// inside the payload or a custom name does not fit a play reference.
bool DecodeRecord(const uint8_t* payload, int32_t length, uint16_t offset, PlayRef* ref) {
  const int32_t at = kTableAt + offset;
  if (at + 4 > length) return false;
  *ref = PlayRef();
  if (payload[at] != 0) {
    if (at + (int32_t)kStockRefSize > length) return false;
    ref->SetStock(DecodeStockRef(payload + at));
    return true;
  }
  const uint8_t* name = payload + at + 4;
  const void* end = std::memchr(name, 0, (size_t)(length - at - 4));
  if (!end) return false;
  const size_t n = (size_t)(static_cast<const uint8_t*>(end) - name);
  if (n > (size_t)kPlayPathChars) return false;
  ref->kind = 0;
  ref->side = payload[at + 1];
  ref->specialKind = payload[at + 2];
  ref->category = payload[at + 3];
  std::memcpy(ref->body, name, n);
  return true;
}

// The special kind a special slot holds: 1-10 two slots each, then 11, 12.
int SlotKind(int slot) { return slot < kRunClockPlanSlot ? (slot - 62) / 2 : slot - 73; }

}  // namespace

uint16_t PlanSlot::Offset(int slot) const {
  if (!plan || slot < 0 || slot >= kPlanSlotCount || planLength < kTableAt + kTableBytes) return 0;
  return GetLe16(plan.get() + kTableAt + 2 * slot);
}

uint8_t PlayCategory(PlayType type) {
  static const uint8_t kSpecial[kMaxSpecialKind + 1] = {0, 16, 27, 19, 27, 17, 18, 20, 21, 27, 27, 22, 27};
  const int special = type >> 8;
  const uint8_t category = (uint8_t)type;
  SIM_CHECK(kModule, special <= kMaxSpecialKind);
  if (special) return kSpecial[special];
  if (category >= kNoCategory) return kClassSpecific;
  return CategoryOfPlayType(category);
}

PlanSlot& PlanSlotFor(GameDriver& g, int team, int side) {
  PlanSlot& s = g.plans[SlotIndex(team, side)];
  if (!s.plan) {
    s.plan.reset(new (std::nothrow) uint8_t[kPlanBufferBytes]);
    SIM_CHECK(kModule, s.plan != nullptr);
    std::memset(s.plan.get(), 0, kPlanBufferBytes);
    s.planLength = 0;
  }
  return s;
}

int CurrentSide(const GameDriver& g, int team) { return g.situation.offence == (team & 1) ? 1 : 0; }

PlanSlot& CurrentSlot(GameDriver& g, int team) { return g.plans[SlotIndex(team, CurrentSide(g, team))]; }

void LoadGamePlan(GameDriver& g, int team, int side, const char* path) {
  PlanSlot& s = PlanSlotFor(g, team, side);
  s.planPath = std::string(path ? path : "").substr(0, kPlanPathBytes - 1);
  BFILE2 file;
  if (!path || !*path || !file.open(path)) SystemError("Cannot open plan (%s)", s.planPath.c_str());
  if (file.bfind("G95:", 1) < 0) SystemError("bad game plan (%s)", s.planPath.c_str());
  const int32_t length = file.bsize();
  // Too long for the block, or without its whole table of offsets: as
  // damaged as a plan without the chunk.
  if (length < kTableAt + kTableBytes || length >= kPlanBufferBytes || file.hugeread(s.plan.get(), length) != length)
    SystemError("bad game plan (%s)", s.planPath.c_str());
  s.planLength = length;
  // A file cut in its stock map's name, or in a chunk before it, no longer
  // tells which library its stock plays come from.
  std::vector<uint8_t> map;
  const bool haveMap = file.bfind("S98:", 1) >= 0;
  if (haveMap ? !ReadChunk(file, "S98:", &map, 4096) : !ChunksWhole(file))
    SystemError("bad game plan (%s)", s.planPath.c_str());
  s.stockFile = haveMap ? StockFileFromMap(map) : kDefaultStockFile;
  file.close();

  uint8_t* table = s.plan.get() + kTableAt;
  for (int i = 0; i < kPlanSlotCount; ++i) {
    PlayRef& ref = s.refs[i];
    ref = PlayRef();
    const uint16_t offset = GetLe16(table + 2 * i);
    if (offset == 0) {
      s.classes[i] = kClassUnfit;
      continue;
    }
    const bool regular = i < kRegularPlanSlots;
    bool available = DecodeRecord(s.plan.get(), length, offset, &ref);
    ref.stockFile = s.stockFile;
    // A decoded record keeps its slot, even when its play cannot be had.
    if (available) ref.planSlot = (int16_t)i;
    if (available) available = ref.IsAvailable();
    bool fits = false;
    if (available) {
      // A special slot holds its own kind; a regular slot no special play;
      // and the play is of the plan's side.
      const bool kindFits = regular ? ref.specialKind == 0 : ref.specialKind == SlotKind(i);
      fits = kindFits && (ref.category & kCategoryOffence) == (side ? 1 : 0);
    }
    if (available && fits) {
      s.classes[i] = PlayCategory(ref.Type());
      continue;
    }
    s.classes[i] = available || !regular ? kClassUnfit : kClassMissing;
    table[2 * i] = table[2 * i + 1] = 0;
  }
}

void LoadPlanIntoSlot(GameDriver& g, int team, int side, const char* path) {
  DropPlan(g, team, side);
  LoadGamePlan(g, team, side, path);
  PlanSlot& s = g.plans[SlotIndex(team, side)];
  for (int i = 0; i < kRegularPlanSlots; ++i) {
    if (const PlayRef* ref = GetPlanSlotPlay(g, team, side, i)) {
      s.current = *ref;
      return;
    }
  }
  SystemError("no valid plays in game plan (%s)", s.planPath.c_str());
}

const PlayRef* GetPlanSlotPlay(GameDriver& g, int team, int side, int slot) {
  SIM_CHECK(kModule, slot >= 0 && slot < kPlanSlotCount);
  PlanSlot& s = g.plans[SlotIndex(team, side)];
  if (s.classes[slot] >= kClassMissing || s.Offset(slot) == 0) return nullptr;
  g.slotPlay = s.refs[slot];
  g.slotPlay.planSlot = (int16_t)slot;
  g.slotPlay.stockFile = s.stockFile;
  return &g.slotPlay;
}

bool IsSlotMissing(GameDriver& g, int team, int side, int slot) {
  SIM_CHECK(kModule, slot >= 0 && slot < kPlanSlotCount);
  return g.plans[SlotIndex(team, side)].classes[slot] == kClassMissing;
}

void SetCurrentPlay(GameDriver& g, int team, int side, const PlayRef& ref) { g.plans[SlotIndex(team, side)].current = ref; }

PlayRef& CurrentPlaySlot(GameDriver& g, int team) { return CurrentSlot(g, team).current; }

PlayRef& SetSidePlay(GameDriver& g, int team, int side, const PlayRef& ref) {
  PlayRef& slot = g.plans[SlotIndex(team, side)].current;
  slot = ref;
  return slot;
}

uint8_t AudibleEntry(GameDriver& g, int team, int i) {
  SIM_CHECK(kModule, i >= 0 && i < 4);
  const PlanSlot& s = CurrentSlot(g, team);
  return s.plan ? s.plan[i] : 0;
}

bool ProfileFlagClear(GameDriver& g, int team) { return CurrentSlot(g, team).profileFlag == 0; }

void DropPlan(GameDriver& g, int team, int side) {
  PlanSlot& s = g.plans[SlotIndex(team, side)];
  s.plan.reset();
  s.planLength = 0;
}

void DropAllPlans(GameDriver& g) {
  for (int i = 0; i < 4; ++i) DropPlan(g, i / 2, i % 2);
}

void ClearPlanSlots(GameDriver& g) {
  for (PlanSlot& s : g.plans) s = PlanSlot();
}

// ---- stock plans --------------------------------------------------------------------

std::string StockPlanName(GameDriver& g, int team, int side) {
  const PlanSlot& s = g.plans[SlotIndex(team, side)];
  const int8_t* w = StockWeights(g.setup.team[team & 1], side);
  char leaning, letter;
  const int sum = WeightSum(w);
  if (sum > 0) {
    int r = SimulationRandom.Random(sum);
    int i = 0;
    for (; i < kStockWeights - 1; ++i) {
      if (r < w[i]) break;
      r -= w[i];
    }
    leaning = i < 3 ? 'P' : 'R';
    letter = (char)('A' + i % 3);
  } else {
    leaning = s.stockLeaning ? 'P' : 'R';
    letter = (char)('A' + s.stockLetter);
    if (!side) {
      // A defence leans as the other team's offence does, and faces its
      // letter when a person runs that team.
      const int other = (team & 1) ^ 1;
      const PlanSlot& o = g.plans[SlotIndex(other, 1)];
      leaning = o.stockLeaning ? 'P' : 'R';
      if (!ComputerSide(g, other)) letter = (char)('A' + o.stockLetter);
    }
  }
  std::string name = side ? "STOCK\\OFF" : "STOCK\\DEF";
  name += leaning;
  name += letter;
  return name;
}

std::string StockPlanFile(GameDriver& g, int team, int side) {
  const PlanSlot& s = g.plans[SlotIndex(team, side)];
  return StockPlanName(g, team, side) + (char)('1' + s.stockNumber) + ".PLN";
}

std::string StockProfileFile(GameDriver& g, int team, int side) {
  return StockPlanName(g, team, side) + (g.situation.quarter <= 1 ? '1' : '2') + ".PRF";
}

void DrawStockChoices(GameDriver& g) {
  std::remove("game.in2");
  for (int i = 0; i < 4; ++i) {
    PlanSlot& s = g.plans[i];
    const int team = i / 2, side = i % 2;
    s.stockLeaning = (uint8_t)g.rosters[team].IsPassLeaning();
    s.stockLetter = (uint8_t)SimulationRandom.Random(3);
    s.stockNumber = (uint8_t)SimulationRandom.Random(side ? 6 : 2);
  }
}

void RedrawStockChoicesForHalf(GameDriver& g) {
  for (int i = 0; i < 4; ++i) {
    PlanSlot& s = g.plans[i];
    const int team = i / 2, side = i % 2;
    s.stockNumber = (uint8_t)SimulationRandom.Random(side ? 6 : 2);
    if (!side) continue;
    const int d = g.situation.Team(team).total - g.situation.Team(team ^ 1).total;
    if (d > 20 || d < -20) {
      s.stockLeaning = d < 0 ? 1 : 0;
      s.stockLetter = 1;
    }
  }
}

bool SaveStockChoices(AFILE& file, GameDriver& g) {
  uint8_t bytes[12];
  for (int i = 0; i < 4; ++i) {
    bytes[3 * i] = g.plans[i].stockLeaning;
    bytes[3 * i + 1] = g.plans[i].stockLetter;
    bytes[3 * i + 2] = g.plans[i].stockNumber;
  }
  return file.write(bytes, sizeof bytes) == sizeof bytes;
}

bool LoadStockChoices(AFILE& file, GameDriver& g) {
  uint8_t bytes[12];
  if (file.read(bytes, sizeof bytes) != sizeof bytes) return false;
  for (int i = 0; i < 4; ++i)
    if (bytes[3 * i] > 1 || bytes[3 * i + 1] > 2 || bytes[3 * i + 2] > (i % 2 ? 5 : 1)) return false;
  for (int i = 0; i < 4; ++i) {
    g.plans[i].stockLeaning = bytes[3 * i];
    g.plans[i].stockLetter = bytes[3 * i + 1];
    g.plans[i].stockNumber = bytes[3 * i + 2];
  }
  return true;
}

// ---- the names of a half ----------------------------------------------------------------

const char* ReadSidePlans(GameDriver& g, int team, const char* p, const char* end) {
  char profile[2][kPlanPathBytes + 8], plan[2][kPlanPathBytes + 8];
  bool haveProfile[2], havePlan[2];
  for (int side = 1; side >= 0; --side) {
    const int k = 1 - side;
    for (int which = 0; which < 2; ++which) {
      char* dst = which == 0 ? profile[k] : plan[k];
      const char* folder = p;
      p = JoinDirAndFile(dst, kPlanPathBytes, p, end);
      if (!p) return nullptr;
      const char* name = folder + std::strlen(folder) + 1;
      (which == 0 ? haveProfile : havePlan)[k] = *name != 0;
    }
  }
  for (int side = 1; side >= 0; --side) {
    const int k = 1 - side;
    bool planFromProfile = false;
    if (haveProfile[k]) {
      SetExtension(profile[k], kPlanPathBytes, "prf");
      g.plans[SlotIndex(team, side)].profilePath = profile[k];
      BFILE2 f;
      planFromProfile = f.open(profile[k]) && f.bfind("G95:", 1) >= 0;
      f.close();
      if (planFromProfile) LoadPlanIntoSlot(g, team, side, profile[k]);
    }
    if (!planFromProfile && havePlan[k]) {
      SetExtension(plan[k], kPlanPathBytes, "pln");
      LoadPlanIntoSlot(g, team, side, plan[k]);
    }
  }
  return p;
}

void ReadTeamPlanNames(GameDriver& g) {
  DropAllPlans(g);
  for (PlanSlot& s : g.plans) s.profilePath.clear();
  ADOSFILE in2;
  if (in2.openDisk("game.in2")) {
    const int32_t size = in2.size();
    std::vector<char> bytes((size_t)std::max<int32_t>(size, 0));
    if (size > 0 && in2.hugeread(bytes.data(), size) != size) bytes.clear();
    in2.close();
    // An empty file stands for empty names.
    if (bytes.empty()) bytes.assign(20, 0);
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    for (int team = 1; team >= 0 && p; --team) p = ReadSidePlans(g, team, p, end);
    return;
  }
  BFILE2 in;
  std::vector<uint8_t> gdi;
  handoff::GdiBlock block;
  std::string error;
  if (!in.open("game.in") || !ReadChunk(in, handoff::kGdiTag, &gdi, 1 << 20) ||
      !handoff::ReadGdi(gdi.data(), gdi.size(), &block, &error))
    SystemError("bad game.in (%s)", error.empty() ? "no game set-up block" : error.c_str());
  in.close();
  // The second half's four pairs of each side; team 1 is the first side.
  for (int team = 1; team >= 0; --team) {
    const handoff::GdiSide& side = block.side[1 - team];
    std::vector<char> pairs;
    for (int i = 4; i < 8; ++i) {
      pairs.insert(pairs.end(), side.planPath[i].begin(), side.planPath[i].end());
      pairs.push_back(0);
      pairs.insert(pairs.end(), side.planName[i].begin(), side.planName[i].end());
      pairs.push_back(0);
    }
    ReadSidePlans(g, team, pairs.data(), pairs.data() + pairs.size());
  }
}

void LoadCoachProfiles(GameDriver& g) {
  for (int i = 0; i < 4; ++i)
    if (WeightSum(StockWeights(g.setup.team[i / 2], i % 2)) != 0) DropPlan(g, i / 2, i % 2);
  for (int side = 1; side >= 0; --side) {
    for (int team = 0; team < 2; ++team) {
      PlanSlot& s = g.plans[SlotIndex(team, side)];
      if (!s.plan) LoadPlanIntoSlot(g, team, side, StockPlanFile(g, team, side).c_str());
      if (s.profilePath.empty()) s.profilePath = StockProfileFile(g, team, side);
      BFILE2 file;
      if (!file.open(s.profilePath.c_str())) SystemError("Cannot open profile (%s)", s.profilePath.c_str());
      // Everything the coach reads later must be there, and playable: the
      // entries, the field-goal line and the conversion entries. A choice
      // the coach cannot call would otherwise stop the game at the play
      // that first draws it.
      const int32_t at = file.bfind("F95:", 1);
      std::vector<uint8_t> f95(kF95AudiblesAt);
      const int32_t want = (int32_t)f95.size();
      if (at < 0 || file.bsize() < want || file.hugeread(f95.data(), want) != want ||
          !ProfileChoicesSound(f95.data(), f95.size(), kPlanSlotCount))
        SystemError("bad coaching profile (%s)", s.profilePath.c_str());
      s.fieldGoalBand = (uint8_t)std::clamp(50 - (int)f95[kF95RangeAt], 0, 45);
      if (file.bfind("I95:", 1) >= 0) {
        uint8_t i95[kI95FlagAt + 4];
        const bool whole = file.bsize() >= (int32_t)sizeof i95 && file.read(i95, sizeof i95) == sizeof i95;
        s.profileFlag = whole && GetLe32(i95 + kI95FlagAt) == 0 ? 1 : 0;
      }
    }
  }
}

void LoadCoachingData(GameDriver& g) {
  LoadCoachProfiles(g);
  for (DriveRing& r : g.driveRing) r.Clear();
  // Entries read with the first half's profiles must not answer for the
  // second half's.
  for (SituationCache& c : g.situationCache) c = SituationCache();
  for (int t = 0; t < 2; ++t)
    g.rosters[t].LoadSubstitutionSettings(g.plans[SlotIndex(t, 0)].profilePath.c_str(),
                                          g.plans[SlotIndex(t, 1)].profilePath.c_str());
}

bool InFieldGoalRange(GameDriver& g) {
  return g.situation.InFieldGoalRange(g.plans[SlotIndex(g.situation.offence, 1)].fieldGoalBand);
}

}  // namespace sim
