/*
 * Builds, edits, saves and loads a game plan, an array of slots with running counts beside it.
 * Saving turns the slots into an offset table followed by records and goes through a temporary
 * file. Loading checks the whole payload first, then brings in the stock map, then fills the slots
 * and drops custom plays whose own files no longer fit. The current stock map, the coaching
 * profile and PlanSideFilter are shared globals, so reading a plan can change more than the plan
 * passed in.
 */
#include "plays/game_plan.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "paths.h"
#include "plays/coaching_profile.h"
#include "plays/plan_editing.h"
#include "plays/tagfile.h"
#include "vosk/io/bytes.h"

// Index k is special kind k + 1 and belongs to slots 64 + k and 74 + k: PUNT is index 2, kind 3,
// slots 66 and 76. Reordering would break both the defaults and the kind check in ReadSlots.
const char* const kOffenceSpecialNames[10] = {"FGPAT",    "KICKOFF",  "PUNT",     "ONSDKICK", "FKFGRUN",
                                              "FKFGPASS", "FKPNTRUN", "FKPNTPAS", "FREEKICK", "SQUIB"};
const char* const kDefenceSpecialNames[10] = {"FGPATD",   "KICKRET",  "PUNTRET",  "ONSIDRET", "FKFGRUND",
                                              "FKFGPASD", "FKPNTRND", "FKPNTPSD", "FREERET",  "SQUIBRET"};
// Indexed by window position, not by kind as the names above are. Position 3 reads "Squib Kick",
// and kSpecialWindowOrder[3] is 9, the index of SQUIB, so these labels and that order must change
// together.
const char* const kOffenceSpecialLabels[10] = {"Kickoff",       "Field Goal/PAT", "Punt",         "Squib Kick",
                                               "Fake FG Run",   "Fake Punt Run",  "Onside Kick",  "Fake FG Pass",
                                               "Fake Punt Pass", "Free Kick"};
const char* const kDefenceSpecialLabels[10] = {"Kick Return",    "Field Goal/PAT", "Punt Return",        "Squib Kick",
                                               "Fake FG Run",    "Fake Punt Run",  "Onside Kick Return", "Fake FG Pass",
                                               "Fake Punt Pass", "Free Kick Return"};
const int kSpecialWindowOrder[10] = {1, 0, 2, 9, 4, 6, 3, 5, 7, 8};

bool OldStockNotice = false;
const char kOldStockNoticeText[] =
    "The Game Plan uses the old stock plays.\n"
    "You cannot mix old stock plays and new stock plays in a Game Plan.\n"
    "To use the new stock plays, click NEW or QUICK PLAN.";

namespace {

constexpr size_t kTableAt = 4;
constexpr size_t kTableSize = 2 * kPlanSlots;  // 172
// The reader returns its byte count as an int16_t, so this is the longest payload one read can
// report.
constexpr int32_t kMaxPayload = 32767;

// The slot a table entry stands for.
int SlotOfEntry(int entry) {
  if (entry < 64 || entry >= 84) return entry;
  int j = entry - 64;
  return (j % 2 == 0) ? 64 + j / 2 : 74 + j / 2;
}

std::string BaseNameOf(const std::string& path, bool keepExtension, size_t maxLength) {
  size_t sep = path.find_last_of("\\/");
  std::string name = sep == std::string::npos ? path : path.substr(sep + 1);
  if (!keepExtension) {
    size_t dot = name.rfind('.');
    // A name that starts with its only dot is kept whole. The extension goes before the length
    // cut, so the limit applies to the bare name.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
  }
  if (name.size() > maxLength) name.resize(maxLength);
  return name;
}

// Compares whole path steps, split at either slash, so "Custom/../A.PLY" is caught while a name
// such as "A..B.PLY" passes.
bool HasParentStep(const char* name) {
  const char* p = name;
  while (*p) {
    const char* start = p;
    while (*p && *p != '\\' && *p != '/') ++p;
    if (p - start == 2 && start[0] == '.' && start[1] == '.') return true;
    if (*p) ++p;
  }
  return false;
}

}  // namespace

void PlanSlot::SetCustom(uint8_t type, uint8_t special, uint8_t display, const char* fileName) {
  // Wipes the old contents first, so fileName must not point into this same slot.
  std::memset(bytes, 0, sizeof bytes);
  bytes[0] = kSlotCustom;
  bytes[1] = type;
  bytes[2] = special;
  bytes[3] = display;
  // At most 260 characters go to bytes 4 to 263, which leaves byte 264 for the terminator.
  if (fileName) std::strncpy(reinterpret_cast<char*>(bytes + 4), fileName, kPlanFileNameMax);
  bytes[kPlanSlotSize - 1] = 0;
}

std::string PlanSlot::ShownName() const {
  if (IsStock()) return Stock().Name();
  const char* name = FileName();
  const char* cut = std::strrchr(name, '\\');
  return cut ? cut + 1 : name;
}

GamePlanData::GamePlanData() { Clear(); }

// Filling with 0xFF makes each kind byte 255, the empty mark. The side, path, name and
// stockMapName are left as they were.
void GamePlanData::Clear() {
  for (PlanSlot& s : slots) std::memset(s.bytes, 0xFF, sizeof s.bytes);
  for (int i = 0; i < 4; ++i) order[i] = (uint8_t)i;
  std::memset(missing, 0, sizeof missing);
  loaded = 0;
  changed = 0;
  playCount = specialCount = stockCount = customCount = 0;
}

void GamePlanData::New(int side) {
  Clear();
  // The side must be set before the defaults are filled, because it picks their names and decides
  // whether there are clock plays.
  offense = side ? 1 : 0;
  FillDefaultSpecials();
  changed = 0;
  loaded = 1;
}

// Offsets and lengths come from the stock map in use at this moment, so this has to run after any
// change of map. The counts are not touched, and for a defence the clock slots are left alone.
void GamePlanData::FillDefaultSpecials() {
  const StockMap& map = CurrentStockMap();
  auto fill = [&](int slot, uint8_t type, uint8_t special, const char* name) {
    StockRef ref;
    ref.kind = 1;
    ref.typeBits = type;
    ref.specialKind = special;
    ref.displayBits = type;
    ref.SetName(name);
    ref.offset = (uint32_t)map.FindOffset(name, &ref.length);
    slots[slot].SetStock(ref);
  };
  for (int k = 0; k < 10; ++k)
    fill(kDefaultSpecialSlot + k, offense, (uint8_t)(k + 1), offense ? kOffenceSpecialNames[k] : kDefenceSpecialNames[k]);
  if (offense) {
    fill(kRunClockSlot, 1, 11, "RUNCLOCK");
    fill(kStopClockSlot, 1, 12, "STOPCLOK");
  }
}

// Covers slots 0 to 73 only, so default specials and clock plays never count as filled. A stock
// record in 64-73, which ReadSlots can store, does not count either.
int GamePlanData::IsSlotFilled(int16_t slot) const {
  if (slot < 0 || slot > 73) return 0;
  if (slot >= kUserSpecialSlot) return slots[slot].kind() == kSlotCustom;
  return slots[slot].kind() < kSlotEmpty;
}

int GamePlanData::IsSlotMissing(int16_t slot) const {
  if (slot < 0 || slot > 73) return 0;
  return IsSlotFilled(slot) ? 0 : missing[slot];
}

int GamePlanData::GetSlot(PlanSlot* buffer, int16_t slot) const {
  if (!buffer || !IsSlotFilled(slot)) return 0;
  *buffer = slots[slot];
  return 1;
}

// The counts go up whatever the slot held before, so a filled slot has to pass through ClearSlot
// first or it is counted twice. User special slots take custom plays only and have their own
// count.
int GamePlanData::SetSlot(const PlanSlot* record, int16_t slot) {
  if (!record || slot < 0 || slot > 73) return 0;
  missing[slot] = 0;
  if (slot < kRegularSlots) {
    slots[slot] = *record;
    if (record->IsCustom())
      ++customCount;
    else
      ++stockCount;
    ++playCount;
    changed = 1;
    return 1;
  }
  if (!record->IsCustom()) return 0;
  slots[slot] = *record;
  ++specialCount;
  changed = 1;
  return 1;
}

int GamePlanData::ClearSlot(int16_t slot) {
  if (slot < 0 || slot > 73) return 0;
  missing[slot] = 0;
  PlanSlot& s = slots[slot];
  if (slot < kRegularSlots) {
    if (s.kind() < kSlotEmpty) {
      if (s.IsCustom())
        --customCount;
      else
        --stockCount;
      --playCount;
    }
    // Only the kind byte marks a slot empty; the remaining bytes keep their old values.
    s.bytes[0] = kSlotEmpty;
  } else if (s.IsCustom()) {
    s.bytes[0] = kSlotEmpty;
    --specialCount;
  }
  changed = 1;
  return 1;
}

// Lays out 4 order bytes, the 172-byte table, then the records. Offsets count from the start of
// the table, so the first record is at 172 and 0 is free to mean empty. In a new offence plan
// entry 64 gets 0, entry 65 gets 172, entry 66 gets 0 and entry 67 gets 190, one 18-byte stock
// record later.
std::string GamePlanData::EncodeSlots() const {
  std::string out(reinterpret_cast<const char*>(order), 4);
  std::string table, records;
  for (int entry = 0; entry < kPlanSlots; ++entry) {
    int slot = SlotOfEntry(entry);
    const PlanSlot& s = slots[slot];
    bool write = s.kind() < kSlotEmpty;
    if (slot >= kRunClockSlot && !offense) write = false;
    if (!write) {
      PutLe16(table, 0);
      continue;
    }
    PutLe16(table, (uint16_t)(kTableSize + records.size()));
    if (s.IsCustom()) {
      // Custom records vary in length: "Custom/MYRUN.PLY" takes 4 + 16 + 1 = 21 bytes.
      records.append(reinterpret_cast<const char*>(s.bytes), 4);
      records.append(s.FileName());
      records += '\0';
    } else {
      records.append(reinterpret_cast<const char*>(s.bytes), kStockRefSize);
    }
  }
  return out + table + records;
}

int GamePlanData::WriteSlots(TagWriter& writer) {
  std::string payload = EncodeSlots();
  // The table of offsets goes before the records it points to: reserve it,
  // write the records, then patch it in.
  writer.Write(payload.data(), 4);
  writer.Mark();
  std::string zeros(kTableSize, '\0');
  writer.Write(zeros.data(), (int32_t)kTableSize);
  writer.Write(payload.data() + kTableAt + kTableSize, (int32_t)(payload.size() - kTableAt - kTableSize));
  writer.BackToMark();
  writer.Write(payload.data() + kTableAt, (int32_t)kTableSize);
  writer.Resume();
  // Cleared before the file is in its final place; WritePlanFile puts the old value back if the
  // commit fails.
  changed = 0;
  return 1;
}

bool ReadPlayFileType(const char* path, uint8_t out[3]) {
  if (!path || !*path) return false;
  // A name from a plan file may point anywhere: only plain files are read
  // (a device or a pipe could keep the chunk search going for ever).
  struct stat st;
  if (::stat(platform::hostPath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  TagReader reader;
  if (!reader.Open(path) || !reader.FindChunk("P95:")) return false;
  // The type is in payload bytes 22 to 24, so 25 bytes is the least that can hold it.
  if (reader.ChunkLength() < 25) return false;
  reader.Seek(reader.ChunkStart() + 22);
  return reader.Read(out, 3) == 3;
}

std::string CustomPlayPath(const char* fileName) {
  // This test comes before the drive test, so a drive name with ".." is refused too. The empty
  // result makes ReadPlayFileType return false, and ReadSlots then treats the play as missing.
  if (!fileName || !*fileName || HasParentStep(fileName)) return std::string();
  if (fileName[1] == ':') return fileName;
  return JoinFolder(EditorDataFolder(), fileName);
}

// Works in stages: read the payload, prove that each record lies inside it, settle the stock map,
// then load the slots. Nothing outside the plan changes until the first two stages and the
// cut-file test have passed.
int GamePlanData::ReadSlots(TagReader& reader, int preview) {
  playCount = specialCount = stockCount = customCount = 0;
  uint32_t length = reader.ChunkLength();
  uint32_t start = reader.ChunkStart();
  std::vector<uint8_t> payload;
  int16_t got = 0;
  if (length <= (uint32_t)kMaxPayload) {
    payload.resize(length);
    got = length ? reader.Read(payload.data(), (int32_t)length) : 0;
    if (got < 0) got = 0;
    payload.resize((size_t)got);
  }
  const size_t n = payload.size();
  // A record: stock 18 bytes, custom 4 bytes and a terminated name. False
  // when it does not lie inside the payload.
  auto record = [&](int entry, PlanSlot* out) -> bool {
    // Reads the table without a bounds check, so callers must first know that the payload holds
    // all 176 bytes of order and table.
    uint16_t off = GetLe16(payload.data() + kTableAt + 2 * entry);
    if (off == 0) return false;
    size_t at = kTableAt + off;
    if (at + 4 > n) return false;
    std::memset(out->bytes, 0, sizeof out->bytes);
    if (payload[at] != kSlotCustom) {
      if (at + kStockRefSize > n) return false;
      std::memcpy(out->bytes, payload.data() + at, kStockRefSize);
      return true;
    }
    const uint8_t* name = payload.data() + at + 4;
    // Limits the search to 261 bytes, so 4 header bytes, the longest name and its terminator
    // exactly fill the 265-byte slot.
    size_t room = std::min(n - at - 4, kPlanFileNameMax + 1);
    const void* end = std::memchr(name, 0, room);
    if (!end) return false;
    std::memcpy(out->bytes, payload.data() + at, 4 + ((const uint8_t*)end - name) + 1);
    return true;
  };
  // A chunk cut before its end, too short for its table, or with a record
  // that does not lie inside it, is a damaged file: it changes neither the
  // stock map in use nor the profile, nor raises the notice.
  bool whole = length <= (uint32_t)kMaxPayload && n >= length && n >= kTableAt + kTableSize;
  // The clock entries 84 and 85 are checked here as well, although their records are not loaded
  // below.
  for (int entry = 0; whole && entry < kPlanSlots; ++entry) {
    PlanSlot rec;
    whole = GetLe16(payload.data() + kTableAt + 2 * entry) == 0 || record(entry, &rec);
  }
  Clear();
  // The side comes from the caller through PlanSideFilter, where 0 means offence, and not from the
  // file.
  offense = PlanSideFilter ? 0 : 1;
  if (!whole) {
    FillDefaultSpecials();
    changed = 0;
    return 0;
  }

  // The stock map the plan was built with. A file cut in that chunk, or in
  // one before it, no longer tells which map that was: it is damaged too
  // (the pad bytes that give a plan or profile file its size may follow
  // the last chunk).
  reader.Seek(start);
  const bool haveMap = reader.FindChunk("S98:") != 0;
  // The sum is taken in 64 bits so that a huge declared length cannot wrap round and pass. Without
  // "S98:", whole chunks mean an older plan, which goes on with STOCK.MAP.
  if (haveMap ? (uint64_t)reader.ChunkStart() + reader.ChunkLength() > reader.FileSize() : !reader.ChunksWhole(3)) {
    FillDefaultSpecials();
    changed = 0;
    return 0;
  }
  if (haveMap) {
    ReadStockMapName(reader);
  } else {
    ReplaceStockMap("STOCK.MAP");
    if (preview != 1) OldStockNotice = true;
  }
  std::memcpy(order, payload.data(), 4);

  for (int entry = 0; entry < kRegularSlots; ++entry) {
    PlanSlot rec;
    if (!record(entry, &rec)) continue;
    if (rec.IsStock()) {
      slots[entry] = rec;
      ++stockCount;
      ++playCount;
      continue;
    }
    uint8_t type[3];
    bool found = ReadPlayFileType(CustomPlayPath(rec.FileName()).c_str(), type);
    // The play file's own type bytes replace the plan's copy, which may be out of date.
    if (found) std::memcpy(rec.bytes + 1, type, 3);
    // A regular slot needs special kind 0 and a matching side bit: 0x85 has bit 0 set and fits an
    // offence, 0x84 does not.
    if (found && type[1] == 0 && (type[0] & 1) == offense) {
      slots[entry] = rec;
      ++customCount;
      ++playCount;
      continue;
    }
    if (EditorProfile && EditorProfile->loaded) {
      // The record is put in the slot just long enough for the profile to turn choices of this
      // slot into the play's category; the slot is emptied straight after.
      slots[entry] = rec;
      EditorProfile->Generalize(*this, (uint16_t)entry);
    }
    missing[entry] = 1;
    slots[entry].bytes[0] = kSlotEmpty;
  }

  for (int entry = 64; entry < 84; ++entry) {
    int j = entry - 64;
    int slot = SlotOfEntry(entry);
    PlanSlot rec;
    if (!record(entry, &rec)) {
      slots[slot].bytes[0] = kSlotEmpty;
      continue;
    }
    if (rec.IsStock()) {
      // Stock specials are not counted, and those in slots 74-83 are overwritten by
      // FillDefaultSpecials below.
      std::memcpy(slots[slot].bytes, rec.bytes, kStockRefSize);
      continue;
    }
    // The kind the record was filed under, before the play's own bytes
    // replace it: the play must still be of that kind, and that must be the
    // slot's kind (slot 64 + k holds kind k + 1).
    uint8_t filedKind = rec.bytes[2];
    uint8_t type[3];
    bool found = ReadPlayFileType(CustomPlayPath(rec.FileName()).c_str(), type);
    if (found) std::memcpy(rec.bytes + 1, type, 3);
    if (found && type[1] == filedKind && filedKind == j / 2 + 1 && (type[0] & 1) == offense) {
      slots[slot] = rec;
      if (slot < kDefaultSpecialSlot) ++specialCount;
      continue;
    }
    // Both entries of a pair flag the user slot: entries 68 and 69 each mark slot 66.
    // IsSlotMissing ignores the flag while that slot is filled.
    missing[64 + j / 2] = 1;
    slots[slot].bytes[0] = kSlotEmpty;
  }

  // Has to follow the map change above, and replaces whatever default specials the file carried.
  FillDefaultSpecials();
  changed = 0;
  loaded = 1;
  stockMapName = CurrentStockMap().mapPath.substr(0, kPlanFileNameMax);
  return 1;
}

// Seven bytes: the side, then three 16-bit counts. playCount is not stored, and ReadSummary leaves
// it alone.
std::string GamePlanData::EncodeSummary() const {
  std::string out(1, (char)offense);
  PutLe16(out, (uint16_t)customCount);
  PutLe16(out, (uint16_t)stockCount);
  PutLe16(out, (uint16_t)specialCount);
  return out;
}

int GamePlanData::WriteSummary(TagWriter& writer) {
  std::string payload = EncodeSummary();
  writer.Write(payload.data(), (int32_t)payload.size());
  return 1;
}

int GamePlanData::ReadSummary(TagReader& reader) {
  uint8_t b[7] = {};
  int16_t got = reader.Read(b, 7);
  // Each field is taken only if it arrived whole: 4 bytes read give the side and customCount, and
  // the result is 0.
  if (got >= 1) offense = b[0];
  if (got >= 3) customCount = (int16_t)GetLe16(b + 1);
  if (got >= 5) stockCount = (int16_t)GetLe16(b + 3);
  if (got >= 7) specialCount = (int16_t)GetLe16(b + 5);
  loaded = 1;
  return got == 7 ? 1 : 0;
}

int WriteStockMapName(TagWriter& writer) {
  std::string name = BaseNameOf(CurrentStockMap().mapPath, true, kPlanFileNameMax);
  // The extra byte writes the terminator with the name.
  writer.Write(name.c_str(), (int32_t)name.size() + 1);
  return 1;
}

int ReadStockMapName(TagReader& reader) {
  char buffer[kPlanFileNameMax + 1] = {};
  int32_t want = (int32_t)std::min<uint32_t>(reader.ChunkLength(), kPlanFileNameMax);
  int16_t got = want ? reader.Read(buffer, want) : 0;
  if (got < 0) got = 0;
  buffer[got] = 0;
  // Only a map name in the editor's folder is meant: drop any folder part.
  std::string name = BaseNameOf(buffer, true, kPlanFileNameMax);
  // A name that is present but unusable falls back to STOCK98.MAP, while ReadSlots uses STOCK.MAP
  // when the whole chunk is absent.
  if (name.empty() || name == "." || name == "..") name = "STOCK98.MAP";
  ReplaceStockMap(name.c_str());
  return 1;
}

void GetPlayRefName(const PlanSlot& slot, char* out) {
  if (!out) return;
  if (slot.IsCustom()) {
    std::string name = slot.FileName();
    size_t sep = name.find_last_of("\\/");
    if (sep != std::string::npos) name = name.substr(sep + 1);
    // Cuts at the last dot only, so "MY.RUN.PLY" gives "MY.RUN".
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    std::snprintf(out, kPlanFileNameMax + 1, "%s", name.c_str());
    return;
  }
  std::memcpy(out, slot.bytes + 4, kStockNameSize);
  out[kStockNameSize] = 0;
}

int WritePlanFile(const char* path, GamePlanData& plan) {
  if (!path || !*path) return 0;
  std::string temp = std::string(path) + ".$$$";
  // Taken before WriteSlots clears the flag.
  const uint8_t wasChanged = plan.changed;
  {
    TagWriter writer;
    if (!writer.Create(temp.c_str())) return 0;
    writer.BeginChunk("G95:");
    plan.WriteSlots(writer);
    writer.EndChunk();
    writer.BeginChunk("J95:");
    plan.WriteSummary(writer);
    writer.EndChunk();
    writer.BeginChunk("S98:");
    WriteStockMapName(writer);
    writer.EndChunk();
    // The side is told by the size: even for an offence, odd for a defence.
    bool odd = (writer.Tell() & 1) != 0;
    // Pads when the parity is wrong for the side. With STOCK98.MAP a new offence plan comes to 400
    // + 15 + 20 = 435 bytes, so one byte makes it 436; a new defence plan comes to 399 and needs
    // none.
    if (odd == (plan.offense != 0)) {
      uint8_t pad = 0;
      writer.Write(&pad, 1);
    }
    if (!CommitTagFile(writer, temp.c_str(), path)) {
      plan.changed = wasChanged;  // nothing was saved
      return 0;
    }
  }
  plan.path = std::string(path).substr(0, kPlanFileNameMax);
  plan.name = BaseNameOf(path, false, 12);
  return 1;
}

int ReadPlanFile(const char* path, GamePlanData& plan, int offense, int preview) {
  TagReader reader;
  if (!path || !reader.Open(path) || !reader.FindChunk("G95:")) return 0;
  uint16_t saved = PlanSideFilter;
  // ReadSlots takes its side from this global, so it is borrowed for the call and then restored.
  PlanSideFilter = offense ? 0 : 1;
  int ok = plan.ReadSlots(reader, preview);
  PlanSideFilter = saved;
  // Set even when the slots were damaged; a file that cannot be opened or has no "G95:" leaves the
  // plan untouched.
  plan.path = std::string(path).substr(0, kPlanFileNameMax);
  plan.name = BaseNameOf(path, false, 12);
  return ok;
}

int PlanFileSide(const char* path) {
  if (!path) return -1;
  FILE* f = platform::openFile(path, "rb");
  if (!f) return -1;
  char tag[4] = {};
  size_t got = std::fread(tag, 1, 4, f);
  std::fseek(f, 0, SEEK_END);
  long size = std::ftell(f);
  std::fclose(f);
  // The tag must be the first four bytes, and a negative size means ftell failed. Only then does
  // the parity count.
  if (got != 4 || std::memcmp(tag, "G95:", 4) != 0 || size < 0) return -1;
  return (size & 1) ? 0 : 1;
}

void GetSlotLabel(int slot, char* text) {
  static const int kSpecialNumbers[11] = {2, 10, 4, 9, 1, 5, 6, 0, 3, 7, 8};
  if (slot >= kRegularSlots && slot < kRegularSlots + 11)
    std::snprintf(text, 8, "S-%d", kSpecialNumbers[slot - kRegularSlots]);
  else {
    // Regular slots: row and column, both from 1.
    const unsigned u = slot < 0 ? 0u : (unsigned)slot;
    // Slot 5 gives 5 / 4 + 1 = 2 and 5 % 4 + 1 = 2, so "2-2". The modulo holds the row to three
    // digits, which keeps any slot number within the 8 characters.
    std::snprintf(text, 8, "%u-%u", (u / 4 + 1) % 1000, u % 4 + 1);
  }
}
