/*
 * Holds a coaching profile in memory and moves it to and from tagged files. A profile is two byte
 * tables, one for ordinary situations and one for extra points, in which a situation is a short
 * run of play and weight pairs. The band types turn game conditions into indexes for those tables,
 * and the load, store and copy methods work on the entries found there. A play byte at or above
 * kSlotChoice names a slot of a game plan instead of a category, so specificPlays counts these and
 * decides whether a plan must be saved alongside. Saving writes F95 first, then any plan, then the
 * I95 summary; one undo buffer serves all profiles.
 */
#include "plays/coaching_profile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "io/ciphers.h"
#include "paths.h"
#include "plays/game_plan.h"
#include "plays/tagfile.h"
#include "vosk/io/bytes.h"

// The index is the category number kept in a choice's play byte, so all three tables must stay in
// the same order. Every name is five characters wide, hence the trailing space in "Punt ".
const char* const kOffenceCategoryNames[kProfileCategories] = {
    "GLRun", "RDRun", "RunLt", "RunMd", "RunRt", "GLPas", "RDPas", "PsLLt", "PsLMd", "PsLRt", "PsMLt", "PsMMd", "PsMRt", "PsSLt",
    "PsSMd", "PsSRt", "FGPAT", "FkFGR", "FkFGP", "Punt ", "FkPtR", "FkPtP", "RnClk", "RnRnd", "PLRnd", "PMRnd", "PSRnd"};
// The three directions of a pass depth share one name here but keep their own indexes, so the
// defence table still lines up with the offence one.
const char* const kDefenceCategoryNames[kProfileCategories] = {
    "GLRun", "RDRun", "RunLt", "RunMd", "RunRt", "GLPas", "RDPas", "PassL", "PassL", "PassL", "PassM", "PassM", "PassM", "PassS",
    "PassS", "PassS", "FGPAT", "FkFGR", "FkFGP", "Punt ", "FkPtR", "FkPtP", "RnClk", "RnRnd", "PLRnd", "PMRnd", "PSRnd"};
// The first sixteen values follow the bit layout that CategoryOfPlayType reads. The passes among
// them lack bit 0, so the trip back loses direction: 42 returns category 7, while 43 returns 8.
// The values from 256 up do not fit that function's one-byte argument.
const uint16_t kCategoryPlayType[kProfileCategories] = {48,  12,   4,    8,    0,    50,   14,   38,   42,
                                                        34,  22,   26,   18,   6,    10,   2,    256,  1280,
                                                        1536, 768, 1792, 2048, 2816, 3328, 3584, 3840, 4096};

CoachingProfile* EditorProfile = nullptr;

namespace {

// Belongs to the module, not to a profile, so a new save replaces whatever copy was held before,
// of either kind. undoSize tells which table the bytes came from.
std::unique_ptr<uint8_t[]> undoCopy;  // one copy at a time, situations or PAT
size_t undoSize = 0;
void (*undoControl)(bool) = nullptr;
// Called once after each entry that a copy operation handles; null means no callback.
void (*copyStep)() = nullptr;

void UndoControl(bool available) {
  if (undoControl) undoControl(available);
}

std::string BaseName(const char* path, size_t maxLength) {
  std::string p = path ? path : "";
  size_t sep = p.find_last_of("\\/");
  std::string name = sep == std::string::npos ? p : p.substr(sep + 1);
  size_t dot = name.rfind('.');
  // A dot in first place is kept as part of the name, so ".x" does not become empty. The extension
  // goes before the length limit is applied, so it never uses up any of the allowed characters.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  if (name.size() > maxLength) name.resize(maxLength);
  return name;
}

std::string FolderOf(const char* path) {
  std::string p = path ? path : "";
  size_t sep = p.find_last_of("\\/");
  return sep == std::string::npos ? std::string() : p.substr(0, sep);
}

}  // namespace

void SetProfileUndoControl(void (*control)(bool)) { undoControl = control; }

void SetProfileCopyStep(void (*step)()) { copyStep = step; }

// Bit 1 marks a pass, bits 2-3 hold the direction and bits 4-5 the depth. Depth 3 is tested before
// direction 3, so a type with both lands in category 0 or 5. Example: 27 is a pass with direction
// 2, depth 1 and bit 0 set, giving 8 + 3 = 11, "PsMMd".
uint8_t CategoryOfPlayType(uint8_t t) {
  bool pass = (t & 2) != 0;
  int direction = (t >> 2) & 3;
  int depth = (t >> 4) & 3;
  if (depth == 3) return pass ? 5 : 0;
  if (direction == 3) return pass ? 6 : 1;
  if (!pass) return direction == 0 ? 4 : direction == 1 ? 2 : 3;
  // Without bit 0 the direction is dropped and the first category of the depth group stands for
  // all three, so 26 gives 7 + 3 = 10 where 27 gives 11.
  int base = 7;
  if (t & 1) base = direction == 0 ? 9 : direction == 1 ? 7 : 8;
  return (uint8_t)(base + (depth == 0 ? 6 : depth == 1 ? 3 : 0));
}

// ---- situation numbering ----

uint16_t SituationBands::Encode() const {
  // Mixed-radix number with 140 codes for each pair of minutes and down bands: 4 yards bands, 5
  // zones, 7 spreads. Only 126 are kept, because in yards bands 2 and 3 zone 0 shares its numbers
  // with zone 1. Example: yards 3, zone 1, the rest 0 gives 112, then 105, then 98; yards 3, zone
  // 0 starts at 105 and also ends at 98.
  int n = ((((minutesBand * 4 + downBand) * 4 + yardsBand) * 5 + fieldZone) * 7) + spreadBand;
  // This test must come first: it closes the gap in yards band 3, and the next one then shifts
  // everything above the gap in band 2, including what was just moved.
  if (n % 140 > 111) n -= 7;
  if (n % 140 > 76) n -= 7;
  // Closes the 14 unused codes of each earlier block. The highest input, 2799, drops to 2785 and
  // ends at 2519.
  return (uint16_t)(n - (n / 140) * 14);
}

// Reverses Encode by reopening the two gaps, lower one first. Example: 98 becomes 105, then 112,
// which reads as yards 3, zone 1, spread 0. Zone 0 never comes out with yards band 2 or 3, so
// bands that went in that way return as zone 1. Numbers out of range are clamped to the nearest
// end.
void SituationBands::Decode(int n) {
  n = std::clamp(n, 0, kSituations - 1);
  number = (uint16_t)n;
  int m = n + (n / 126) * 14;
  if (m % 140 >= 70) m += 7;
  if (m % 140 >= 105) m += 7;
  minutesBand = (uint8_t)(m / 560);
  downBand = (uint8_t)((m % 560) / 140);
  yardsBand = (uint8_t)((m % 140) / 35);
  fieldZone = (uint8_t)((m % 35) / 7);
  spreadBand = (uint8_t)(m % 7);
}

// The bands are stored as given, with no range check; only number reflects the folding of zone 0
// into zone 1.
void SituationBands::Set(int minutes, int down, int yards, int zone, int spread) {
  minutesBand = (uint8_t)minutes;
  downBand = (uint8_t)down;
  yardsBand = (uint8_t)yards;
  fieldZone = (uint8_t)zone;
  spreadBand = (uint8_t)spread;
  number = Encode();
}

// Refreshes number from the bands first, so it is right even if the bands were changed directly.
// Null outputs are skipped.
void SituationBands::Unpack(uint8_t* minutes, uint8_t* down, uint8_t* yards, uint8_t* zone, uint8_t* spread) {
  number = Encode();
  if (minutes) *minutes = minutesBand;
  if (down) *down = downBand;
  if (yards) *yards = yardsBand;
  if (zone) *zone = fieldZone;
  if (spread) *spread = spreadBand;
}

// Fifteen spread bands to each minutes band: minutes 2, spread 4 gives 34, and Decode gets back 34
// / 15 = 2 and 34 % 15 = 4.
uint16_t PatBands::Encode() const { return (uint16_t)(minutesBand * 15 + spreadBand); }

void PatBands::Decode(int n) {
  n = std::clamp(n, 0, kPatSituations - 1);
  number = (uint16_t)n;
  minutesBand = (uint8_t)(n / 15);
  spreadBand = (uint8_t)(n % 15);
}

void PatBands::Set(int minutes, int spread) {
  minutesBand = (uint8_t)minutes;
  spreadBand = (uint8_t)spread;
  number = Encode();
}

void PatBands::Unpack(uint8_t* minutes, uint8_t* spread) {
  number = Encode();
  if (minutes) *minutes = minutesBand;
  if (spread) *spread = spreadBand;
}

// ---- the profile ----

CoachingProfile::CoachingProfile() {
  std::memset(password, 0, sizeof password);
  Reset();
  audibles = 1;
}

// Leaves side, audibles, path, fileName and embeddedPlan as they are; the constructor sets
// audibles itself for that reason.
void CoachingProfile::Reset() {
  loaded = modified = 0;
  specificPlays = 0;
  std::memset(password, 0, sizeof password);
  for (SubPair& p : subPairs) p = SubPair();
  std::memset(situations, 0, sizeof situations);
  // Gives the first choice, category 0, a weight of 1. An entry whose weights are all zero has
  // nothing to draw and would fail ProfileChoicesSound.
  for (int n = 0; n < kSituations; ++n) Situation(n)[1] = 1;
  std::memset(patSituations, 0, sizeof patSituations);
  for (int p = 0; p < kPatSituations; ++p) {
    PatSituation(p)[0] = kCatFieldGoal;
    PatSituation(p)[1] = 1;
  }
  fgRange = 35;
}

// Steps by two because play bytes sit at even offsets, each followed by its weight. Code that
// changes the tables in bulk must call this afterwards, since Generalize trusts the stored count.
uint16_t CoachingProfile::CountSpecificPlays() {
  uint16_t n = 0;
  for (size_t i = 0; i < kSituationBytes; i += 2) n += situations[i] >= kSlotChoice;
  for (size_t i = 0; i < kPatSituationBytes; i += 2) n += patSituations[i] >= kSlotChoice;
  specificPlays = n;
  return n;
}

// The order here must match the kF95 offsets that DecodeF95 reads from. The side is not part of
// this payload, so a reader has to be told it.
std::string CoachingProfile::EncodeF95() const {
  std::string out;
  out.reserve(kF95Size);
  for (const SubPair& p : subPairs) {
    PutLe16(out, p.outPercent);
    PutLe16(out, p.inPercent);
  }
  out.append(reinterpret_cast<const char*>(situations), kSituationBytes);
  out += (char)fgRange;
  out.append(reinterpret_cast<const char*>(patSituations), kPatSituationBytes);
  PutLe32(out, audibles);
  return out;
}

void CoachingProfile::DecodeF95(const uint8_t* p, size_t n, int offense) {
  side = offense ? 1 : 0;
  // A short payload leaves the fields it does not reach as they were.
  for (int i = 0; i < kSubGroups && (size_t)(4 * i + 4) <= n; ++i) {
    subPairs[i].outPercent = GetLe16(p + 4 * i);
    subPairs[i].inPercent = GetLe16(p + 4 * i + 2);
  }
  if (n >= kF95SituationsAt + kSituationBytes) std::memcpy(situations, p + kF95SituationsAt, kSituationBytes);
  if (n > kF95RangeAt) fgRange = p[kF95RangeAt];
  if (n >= kF95PatAt + kPatSituationBytes) std::memcpy(patSituations, p + kF95PatAt, kPatSituationBytes);
  if (n >= kF95AudiblesAt + 4) {
    audibles = GetLe32(p + kF95AudiblesAt);
    // Anything above 1 counts as on, so the field holds only 0 or 1 after a full read.
    if (audibles > 1) audibles = 1;
  }
  // Recounted from the tables, which replaces any count taken earlier from an I95 chunk.
  CountSpecificPlays();
  loaded = 1;
  modified = 0;
}

// Checks the raw payload, so the result does not depend on a profile object. A weighted choice
// must name a category, or a slot from kSlotChoice up to but not including kSlotChoice +
// slotLimit, and each entry needs at least one weight above zero.
bool ProfileChoicesSound(const uint8_t* payload, size_t length, int slotLimit) {
  if (!payload || length < kF95PatAt + kPatSituationBytes) return false;
  auto sound = [&](const uint8_t* entry) {
    int sum = 0;
    for (int c = 0; c < kChoices; ++c) {
      const uint8_t play = entry[2 * c];
      const int weight = entry[2 * c + 1] & kWeightMask;
      // A choice of no weight is never drawn, whatever it names.
      if (weight && play >= kProfileCategories && (play < kSlotChoice || play - kSlotChoice >= slotLimit))
        return false;
      sum += weight;
    }
    return sum > 0;
  };
  for (int n = 0; n < kSituations; ++n)
    if (!sound(payload + kF95SituationsAt + 6 * (size_t)n)) return false;
  for (int p = 0; p < kPatSituations; ++p)
    if (!sound(payload + kF95PatAt + 6 * (size_t)p)) return false;
  return true;
}

// Reads at most kF95Size bytes, so a longer chunk is cut to the known layout. Decoding comes
// before the checks: a return of 0 passes judgement on data the profile already holds.
int CoachingProfile::ReadF95(TagReader& reader, int offense) {
  std::vector<uint8_t> payload(kF95Size);
  int32_t want = (int32_t)std::min<uint32_t>(reader.ChunkLength(), kF95Size);
  int16_t got = want ? reader.Read(payload.data(), want) : 0;
  const size_t n = got > 0 ? (size_t)got : 0;
  DecodeF95(payload.data(), n, offense);
  // A chunk cut before its end, one without the situations, the range and
  // the extra points that every reader needs, or one holding a choice no
  // reader can play (the game would stop on it), is a damaged file.
  return n == (size_t)want && n >= kF95AudiblesAt && ProfileChoicesSound(payload.data(), n, kProfileEditorSlots) ? 1 : 0;
}

int CoachingProfile::WriteF95(TagWriter& writer) {
  std::string payload = EncodeF95();
  writer.Write(payload.data(), (int32_t)payload.size());
  // Cleared as soon as the bytes are handed to the writer, before the file is in place;
  // WriteProfileFile puts the flag back if the commit fails.
  modified = 0;
  return 1;
}

std::string CoachingProfile::EncodeI95(uint16_t mark) const {
  std::string out(1, (char)side);
  PutLe16(out, specificPlays);
  out += (char)fgRange;
  PutLe16(out, mark);
  PutLe32(out, audibles);
  if (password[0]) {
    // Scrambles a copy, so the password member stays readable while the profile is in use. With no
    // password the payload simply ends after the audibles.
    uint8_t scrambled[kPasswordScrambledSize] = {};
    std::memcpy(scrambled, password, kPasswordScrambledSize);
    ScrambleProfilePassword(scrambled, kPasswordScrambledSize);
    out.append(reinterpret_cast<const char*>(scrambled), kPasswordScrambledSize);
    out += '\0';
  }
  return out;
}

// Fields are taken only as far as the payload reaches, and the password only when it is there in
// full; otherwise it is cleared. Sets loaded although the situation tables are untouched, which is
// enough for InfoLines.
void CoachingProfile::DecodeI95(const uint8_t* p, size_t n) {
  loaded = 1;
  if (n >= 1) side = p[0];
  if (n >= 3) specificPlays = GetLe16(p + 1);
  if (n >= 4) fgRange = p[3];
  if (n >= 6) embeddedPlan = GetLe16(p + 4);
  if (n >= 10) audibles = GetLe32(p + 6) > 1 ? 1 : GetLe32(p + 6);
  if (n >= kI95Size + kPasswordSize) {
    std::memcpy(password, p + kI95Size, kPasswordSize);
    UnscrambleProfilePassword(reinterpret_cast<uint8_t*>(password), kPasswordScrambledSize);
    password[kPasswordSize - 1] = 0;  // the stored terminator, kept terminated whatever it held
  } else {
    std::memset(password, 0, sizeof password);
  }
}

int CoachingProfile::ReadI95(TagReader& reader) {
  uint8_t payload[kI95Size + kPasswordSize] = {};
  // The password is read whatever the chunk says: at most three padding
  // bytes follow a chunk without one, so that read comes up short.
  int16_t got = reader.Read(payload, (int32_t)sizeof payload);
  DecodeI95(payload, got > 0 ? (size_t)got : 0);
  return 1;
}

int CoachingProfile::WriteI95(TagWriter& writer, uint16_t mark) {
  std::string payload = EncodeI95(mark);
  writer.Write(payload.data(), (int32_t)payload.size());
  return 1;
}

void CoachingProfile::SetPassword(const char* text) {
  std::memset(password, 0, sizeof password);
  // Copies one character fewer than the array holds, so the zero left by the memset always ends
  // the text.
  if (text) std::strncpy(password, text, kPasswordSize - 1);
}

// Swaps plan slots for the general category of the play they hold, keeping the weights. A slot
// value of 65535 converts every slot choice, any other value just the choices naming that slot.
// Does nothing if specificPlays is 0, so that count must be current.
void CoachingProfile::Generalize(const GamePlanData& plan, uint16_t slot) {
  if (specificPlays == 0) return;
  auto fix = [&](uint8_t* choice) {
    if (choice[0] < kSlotChoice) return;
    int k = choice[0] - kSlotChoice;
    if (slot != 65535 && k != slot) return;
    PlanSlot record;
    // Stays at category 0 when the plan has no record for the slot.
    uint8_t play = 0;
    if (plan.GetSlot(&record, (int16_t)k)) {
      uint8_t type = record.displayBits();
      // Display values 254 and 255 are not decoded as a play type; the record's type bits are used
      // instead.
      if (type == 254 || type == 255) type = record.typeBits();
      play = CategoryOfPlayType(type);
    }
    choice[0] = play;
    modified = 1;
  };
  for (size_t i = 0; i < kSituationBytes; i += 2) fix(situations + i);
  for (size_t i = 0; i < kPatSituationBytes; i += 2) fix(patSituations + i);
  CountSpecificPlays();
}

// Numbers from kSituations up address the extra-point table, so one index covers both; anything
// outside is ignored.
void CoachingProfile::StoreSituation(const ProfileEdit& edit, int n) {
  uint8_t* entry;
  if (n >= 0 && n < kSituations)
    entry = Situation(n);
  else if (n >= kSituations && n < kSituations + kPatSituations)
    entry = PatSituation(n - kSituations);
  else
    return;
  for (int c = 0; c < kChoices; ++c) {
    // Adjusts the count by the difference between old and new choice instead of recounting, which
    // is right only if the count was right beforehand.
    if (entry[2 * c] >= kSlotChoice) --specificPlays;
    if ((edit.choice[c].play & 0xFF) >= kSlotChoice) ++specificPlays;
    entry[2 * c] = (uint8_t)edit.choice[c].play;
    entry[2 * c + 1] = (uint8_t)(edit.choice[c].weight & kWeightMask);
  }
  // The clock flag shares the byte of the first choice's weight, so it has to be set after the
  // loop has rewritten that byte.
  if (edit.stopClock) entry[1] |= kStopClockBit;
  modified = 1;
  // The control is enabled only while a saved copy exists, that is, for an edit made after
  // SaveUndo or SavePatUndo.
  if (undoCopy) UndoControl(true);
}

// Finds the entry by encoding the bands afresh, so a stale number in them does no harm. Weights
// are masked to keep the clock flag out of the first one.
void CoachingProfile::LoadSituation(const SituationBands& bands, ProfileEdit* edit) const {
  if (!edit) return;
  int n = std::min<int>(bands.Encode(), kSituations - 1);
  const uint8_t* entry = Situation(n);
  for (int c = 0; c < kChoices; ++c) {
    edit->choice[c].play = entry[2 * c];
    edit->choice[c].weight = entry[2 * c + 1] & kWeightMask;
  }
  edit->stopClock = (entry[1] & kStopClockBit) ? 1 : 0;
}

void CoachingProfile::LoadPatSituation(const PatBands& bands, ProfileEdit* edit) const {
  if (!edit) return;
  int p = std::min<int>(bands.Encode(), kPatSituations - 1);
  const uint8_t* entry = PatSituation(p);
  for (int c = 0; c < kChoices; ++c) {
    edit->choice[c].play = entry[2 * c];
    edit->choice[c].weight = entry[2 * c + 1] & kWeightMask;
  }
  edit->stopClock = 0;
}

void CoachingProfile::GetSubPercentages(SubPair out[kSubGroups]) const {
  for (int i = 0; i < kSubGroups; ++i) out[i] = subPairs[i];
}

void CoachingProfile::SetSubPercentages(const SubPair in[kSubGroups]) {
  for (int i = 0; i < kSubGroups; ++i) subPairs[i] = in[i];
  modified = 1;
}

// Copies the source entry to every other situation whose five bands are all switched on in the
// filter arrays. what[0] selects the choices, what[1] the clock flag. Since Decode never yields
// zone 0 with yards band 2 or 3, zones[0] matters only for yards bands 0 and 1. Returns the number
// of matching targets.
int CoachingProfile::CopySituation(int source, const uint16_t minutes[5], const uint16_t downs[4], const uint16_t yards[4],
                                   const uint16_t zones[5], const uint16_t spreads[7], const uint16_t what[2]) {
  if (source < 0 || source >= kSituations) return 0;
  const uint8_t* from = Situation(source);
  uint8_t src[6];
  std::memcpy(src, from, 6);
  int changed = 0;
  for (int n = 0; n < kSituations; ++n) {
    if (n == source) continue;
    SituationBands b;
    b.Decode(n);
    if (!minutes[b.minutesBand] || !downs[b.downBand] || !yards[b.yardsBand] || !zones[b.fieldZone] || !spreads[b.spreadBand])
      continue;
    uint8_t* to = Situation(n);
    // Saved before the memcpy, which overwrites the flag along with the first weight. With choices
    // copied but not the clock, a target that had the flag set keeps it even if the source has it
    // clear.
    uint8_t ownClock = to[1] & kStopClockBit;
    if (what[0]) {
      std::memcpy(to, src, 6);
      to[1] = (uint8_t)((to[1] & ~kStopClockBit) | (what[1] ? (src[1] & kStopClockBit) : ownClock));
    } else if (what[1]) {
      to[1] = (uint8_t)((to[1] & ~kStopClockBit) | (src[1] & kStopClockBit));
    }
    modified = 1;
    ++changed;
    if (copyStep) copyStep();
  }
  if (changed) CountSpecificPlays();
  return changed;
}

int CoachingProfile::CopyPatSituation(int source, const uint32_t minutes[4], const uint32_t spreads[15]) {
  if (source < 0 || source >= kPatSituations) return 0;
  uint8_t src[6];
  std::memcpy(src, PatSituation(source), 6);
  int changed = 0;
  for (int p = 0; p < kPatSituations; ++p) {
    if (p == source || !minutes[p / 15] || !spreads[p % 15]) continue;
    std::memcpy(PatSituation(p), src, 6);
    modified = 1;
    ++changed;
    if (copyStep) copyStep();
  }
  if (changed) CountSpecificPlays();
  return changed;
}

// Call before editing. The control starts disabled because nothing differs from the copy yet;
// StoreSituation enables it.
void CoachingProfile::SaveUndo() {
  undoCopy.reset(new uint8_t[kSituationBytes]);
  undoSize = kSituationBytes;
  std::memcpy(undoCopy.get(), situations, kSituationBytes);
  UndoControl(false);
}

// With apply true the table is put back and the copy is kept, so it can be applied again; with
// apply false the copy is only dropped. The size test stops an extra-point copy from being written
// over the situations.
void CoachingProfile::RestoreUndo(bool apply) {
  if (apply && undoCopy && undoSize == kSituationBytes) {
    std::memcpy(situations, undoCopy.get(), kSituationBytes);
    CountSpecificPlays();
    modified = 1;
  }
  if (!apply) {
    undoCopy.reset();
    undoSize = 0;
  }
}

void CoachingProfile::SavePatUndo() {
  undoCopy.reset(new uint8_t[kPatSituationBytes]);
  undoSize = kPatSituationBytes;
  std::memcpy(undoCopy.get(), patSituations, kPatSituationBytes);
  UndoControl(false);
}

void CoachingProfile::RestorePatUndo(bool apply) {
  if (apply && undoCopy && undoSize == kPatSituationBytes) {
    std::memcpy(patSituations, undoCopy.get(), kPatSituationBytes);
    CountSpecificPlays();
    modified = 1;
  }
  if (!apply) {
    undoCopy.reset();
    undoSize = 0;
  }
}

// Returns how many lines were filled: 0, 4 or 5. out[4] is not touched when the result is 4.
int CoachingProfile::InfoLines(std::string out[5]) const {
  if (!loaded) return 0;
  out[0] = fileName;
  out[1] = side ? "Offense" : "Defense";
  out[2] = "Specific Plays: " + std::to_string(specificPlays);
  out[3] = "FG Range: " + std::to_string(fgRange);
  if (embeddedPlan || specificPlays) {
    out[4] = "CONTAINS PLAN";
    return 5;
  }
  return 4;
}

// ---- files ----

int WriteProfileFile(const char* path, CoachingProfile& profile, GamePlanData* plan) {
  if (!path || !*path) return 0;
  bool embed = plan && plan->loaded;
  // Choices that name plan slots mean nothing without the plan.
  if (profile.CountSpecificPlays() > 0 && !embed) return 0;
  // Everything goes to a temporary name first, and CommitTagFile is given the real path only once
  // the contents are complete.
  std::string temp = std::string(path) + ".$$$";
  const uint8_t wasModified = profile.modified, planChanged = embed ? plan->changed : 0;
  {
    TagWriter writer;
    if (!writer.Create(temp.c_str())) return 0;
    // F95 has to be the first chunk, because ProfileFileSide recognises a profile by the file's
    // first four bytes.
    writer.BeginChunk("F95:");
    profile.WriteF95(writer);
    writer.EndChunk();
    if (embed) {
      writer.BeginChunk("G95:");
      plan->WriteSlots(writer);
      writer.EndChunk();
      writer.BeginChunk("S98:");
      WriteStockMapName(writer);
      writer.EndChunk();
    }
    writer.BeginChunk("I95:");
    profile.WriteI95(writer, embed ? 2 : 0);
    writer.EndChunk();
    // Size modulo 4 tells the kind: 1 for a defence, plus 2 with a plan.
    uint32_t kind = (profile.side ? 0u : 1u) + (embed ? 2u : 0u);
    uint8_t zero = 0;
    while ((writer.Tell() & 3) != kind) writer.Write(&zero, 1);
    if (!CommitTagFile(writer, temp.c_str(), path)) {
      // Nothing was saved: the changes are still unsaved.
      profile.modified = wasModified;
      if (embed) plan->changed = planChanged;
      return 0;
    }
  }
  profile.embeddedPlan = embed ? 2 : 0;
  profile.path = FolderOf(path);
  profile.fileName = BaseName(path, 12);
  return 1;
}

// The caller supplies the side, and it overrides the one stored in I95. The plan is read only if
// the caller passes one and the file has a G95 chunk.
int ReadProfileFile(const char* path, CoachingProfile& profile, int offense, GamePlanData* plan) {
  TagReader reader;
  if (!path || !reader.Open(path)) return 0;
  if (!reader.FindChunk("F95:")) return 0;
  // I95 goes first so that F95 has the last word on side, range and play count. The password and
  // plan mark come from I95 alone, and its audibles value stands if F95 ends before its own.
  if (reader.FindChunk("I95:")) profile.ReadI95(reader);
  reader.FindChunk("F95:");
  if (!profile.ReadF95(reader, offense)) return 0;
  if (plan && reader.FindChunk("G95:")) ReadPlanFile(path, *plan, offense, 1);
  profile.path = FolderOf(path);
  profile.fileName = BaseName(path, 12);
  return 1;
}

// Returns 1 for offence, 0 for defence and -1 if the file cannot be opened or does not start with
// F95. Only the tag and the file size are used: bit 0 of the size means defence and bit 1 an
// embedded plan, as WriteProfileFile pads it.
int ProfileFileSide(const char* path, bool* embedded) {
  if (embedded) *embedded = false;
  if (!path) return -1;
  FILE* f = platform::openFile(path, "rb");
  if (!f) return -1;
  char tag[4] = {};
  size_t got = std::fread(tag, 1, 4, f);
  std::fseek(f, 0, SEEK_END);
  long size = std::ftell(f);
  std::fclose(f);
  if (got != 4 || std::memcmp(tag, "F95:", 4) != 0 || size < 0) return -1;
  if (embedded) *embedded = (size & 2) != 0;
  return (size & 1) ? 0 : 1;
}

// Prefers the I95 summary, which avoids reading the tables. Without it F95 is read as offence,
// since that chunk does not record a side. True means the file could be opened, not that either
// chunk was found or was sound.
bool ProbeProfileFile(const char* path, CoachingProfile* profile) {
  if (!profile) return false;
  TagReader reader;
  if (!path || !reader.Open(path)) return false;
  if (reader.FindChunk("I95:"))
    profile->ReadI95(reader);
  else if (reader.FindChunk("F95:"))
    profile->ReadF95(reader, 1);
  profile->fileName = BaseName(path, 12);
  return true;
}
