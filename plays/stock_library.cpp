/*
 * Loads a map of stock plays into a fixed array, answers lookups by name and kind, and writes such
 * maps back. A load goes from the data folder to a path, through a tag reader to the "ZTA:"
 * payload, and then to sorted entries; the standard map is tried when the named one fails. The
 * same load sets two process-wide flags saying which standard map was named last. The check for
 * editing rights relies on those flags, so constructing a map anywhere changes its answer.
 */
#include "plays/stock_library.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "paths.h"
#include "plays/editor_hooks.h"
#include "plays/tagfile.h"
#include "vosk/io/bytes.h"

namespace {

const char kNewMapName[] = "STOCK98.MAP";
const char kOldMapName[] = "STOCK.MAP";

// Both flags follow the last name passed to SetPaths, not a particular StockMap object, and are
// set before the file is opened.
bool usingNewMap = false;
bool usingOldMap = false;
std::string dataFolder;
void (*noteBox)(const char*, const char*) = nullptr;

// mapPath with the text from its last '.' replaced.
std::string WithExtension(const std::string& path, const char* extension) {
  size_t dot = path.rfind('.');
  // A dot before the last separator belongs to a folder: "C:\V1.2\TEAM" becomes
  // "C:\V1.2\TEAM.DAT", while "TEAM.MAP" becomes "TEAM.DAT".
  size_t sep = path.find_last_of("\\/");
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return path + extension;
  return path.substr(0, dot) + extension;
}

}  // namespace

// Owns its map. ReplaceStockMap deletes it, so whatever is stored here must come from new.
StockMap* EditorStockMap = nullptr;
int QueryStockMapSetting = 0;

void StockRef::SetName(const char* text) {
  // Clearing all eight bytes first keeps the tail of a longer old name from being encoded into the
  // file.
  std::memset(name, 0, sizeof name);
  if (!text) return;
  for (size_t i = 0; i < kStockNameSize && text[i]; ++i) name[i] = text[i];
}

std::string StockRef::Name() const {
  // The bound matters because a name of eight characters has no terminator.
  size_t n = 0;
  while (n < kStockNameSize && name[n]) ++n;
  return std::string(name, n);
}

// The layout is four single bytes, the name at 4, the offset at 12 and the length at 16, both low
// byte first. Field by field writing keeps struct padding out of the file. DecodeStockRef must
// mirror any change.
void EncodeStockRef(const StockRef& ref, uint8_t out[kStockRefSize]) {
  out[0] = ref.kind;
  out[1] = ref.typeBits;
  out[2] = ref.specialKind;
  out[3] = ref.displayBits;
  std::memcpy(out + 4, ref.name, kStockNameSize);
  PutLe32(out + 12, ref.offset);
  PutLe16(out + 16, ref.length);
}

StockRef DecodeStockRef(const uint8_t in[kStockRefSize]) {
  StockRef ref;
  ref.kind = in[0];
  ref.typeBits = in[1];
  ref.specialKind = in[2];
  ref.displayBits = in[3];
  std::memcpy(ref.name, in + 4, kStockNameSize);
  ref.offset = GetLe32(in + 12);
  ref.length = GetLe16(in + 16);
  return ref;
}

int CompareStockNames(const char* a, const char* b) {
  for (size_t i = 0; i < kStockNameSize; ++i) {
    // The cast keeps characters above 127 from reaching tolower as negative values, which it does
    // not accept.
    int ca = std::tolower((unsigned char)a[i]);
    int cb = std::tolower((unsigned char)b[i]);
    if (ca != cb) return ca - cb;
    // Equal so far and both ended. A shorter name sorts first, since its NUL is compared with a
    // letter: "SWEEP" comes before "SWEEPS".
    if (ca == 0) return 0;
  }
  return 0;
}

int CompareStockRefs(const StockRef& a, const StockRef& b) {
  if (a.kind != b.kind) return (int)a.kind - (int)b.kind;
  return CompareStockNames(a.name, b.name);
}

void SetEditorDataFolder(const char* folder) { dataFolder = folder ? folder : ""; }

std::string EditorDataFolder() {
  if (!dataFolder.empty()) return dataFolder;
  char cwd[4096];
  if (!::getcwd(cwd, sizeof cwd)) return ".";
  return cwd;
}

std::string JoinFolder(const std::string& folder, const char* name) {
  std::string out = folder;
  // An empty folder also gets the backslash, so "" and "A.MAP" give "\A.MAP".
  if (out.empty() || (out.back() != '\\' && out.back() != '/')) out += '\\';
  out += name ? name : "";
  return out;
}

void SetStockNoteBox(void (*box)(const char*, const char*)) { noteBox = box; }

void StockNoteBox(const char* text, const char* title) {
  if (noteBox)
    noteBox(text ? text : "", title ? title : "");
  else
    std::fprintf(stderr, "%s: %s\n", title ? title : "", text ? text : "");
}

StockMap::StockMap() { Load(kNewMapName); }

StockMap::StockMap(const char* mapName) { Load(mapName && *mapName ? mapName : kNewMapName); }

void StockMap::SetPaths(const char* mapName) {
  // The path is stored before any attempt to open it, so that Load can name the file in its
  // message.
  mapPath = JoinFolder(EditorDataFolder(), mapName);
  usingNewMap = ::strcasecmp(mapName, kNewMapName) == 0;
  usingOldMap = ::strcasecmp(mapName, kOldMapName) == 0;
}

// Returns false without touching the entries when the file or its chunk is absent. A chunk that is
// present but empty counts as loaded, with no entries.
bool StockMap::TryLoad(const char* mapName) {
  SetPaths(mapName);
  TagReader reader;
  if (!reader.Open(mapPath.c_str()) || !reader.FindChunk("ZTA:")) return false;
  // The map in memory holds at most 1024 entries; longer maps are cut.
  size_t want = std::min<size_t>(reader.ChunkLength(), (size_t)kCapacity * kStockRefSize);
  std::vector<uint8_t> payload(want);
  // At most 1024 * 18 = 18432 bytes are asked for, which fits both the reader's limit of 32767 and
  // the 16-bit result. A short read simply yields fewer entries.
  int16_t got = want ? reader.Read(payload.data(), (int32_t)want) : 0;
  LoadPayload(payload.data(), got > 0 ? (size_t)got : 0);
  return true;
}

void StockMap::Load(const char* mapName) {
  count = 0;
  if (!TryLoad(mapName)) {
    // The second attempt overwrites mapPath, so the message below names the standard map rather
    // than the one asked for.
    if (!TryLoad(kNewMapName)) {
      count = 0;
      std::string text = "File not found: '" + mapPath + "'";
      MessageOk(text.c_str());
    }
  }
  // Derived only after the fallback, so the data file belongs to the map finally tried: a missing
  // TEAM.MAP leads to STOCK98.DAT.
  dataPath = WithExtension(mapPath, ".DAT");
  tempPath = WithExtension(mapPath, ".NEW");
}

void StockMap::LoadPayload(const uint8_t* payload, size_t length) {
  // Division drops a ragged end: 18545 bytes give 1030 whole entries, of which 1024 are kept.
  size_t n = std::min<size_t>(length / kStockRefSize, kCapacity);
  for (size_t i = 0; i < n; ++i) refs[i] = DecodeStockRef(payload + i * kStockRefSize);
  count = (int16_t)n;
  Sort();
}

void StockMap::Sort() {
  // Stable, so entries with equal kind and name keep their file order and lookups find the earlier
  // one. ListKind needs this order too, because it reads one kind as an unbroken run.
  std::stable_sort(refs, refs + count, [](const StockRef& a, const StockRef& b) { return CompareStockRefs(a, b) < 0; });
}

int32_t StockMap::FindOffset(const char* name, uint16_t* length) const {
  if (length) *length = 0;
  if (!name) return -1;
  char padded[kStockNameSize] = {};
  for (size_t i = 0; i < kStockNameSize && name[i]; ++i) padded[i] = name[i];
  // A linear scan, because the entries are ordered by kind before name and the kind is not known
  // here. If two kinds share a name, the lower kind is found.
  for (int i = 0; i < count; ++i) {
    if (CompareStockNames(refs[i].name, padded) == 0) {
      if (length) *length = refs[i].length;
      return (int32_t)refs[i].offset;
    }
  }
  return -1;
}

int StockMap::FindRef(const char* name, StockRef* ref) const {
  if (!name || !ref || count <= 0) return 0;
  char padded[kStockNameSize] = {};
  for (size_t i = 0; i < kStockNameSize && name[i]; ++i) padded[i] = name[i];
  for (int i = 0; i < count; ++i) {
    if (CompareStockNames(refs[i].name, padded) == 0) {
      *ref = refs[i];
      return 1;
    }
  }
  return 0;
}

// Returns the number of entries, capped by maxEntries. With a null list it only counts; otherwise
// the list needs room for 50 bytes per entry returned.
int StockMap::ListKind(uint8_t* list, uint8_t kind, int maxEntries) const {
  int first = 0;
  while (first < count && refs[first].kind != kind) ++first;
  int n = 0;
  for (int i = first; i < count && refs[i].kind == kind && n < maxEntries; ++i, ++n) {
    if (!list) continue;
    uint8_t* entry = list + (size_t)n * kFileListEntrySize;
    // The zero fill also ends the name, which may occupy all eight of its bytes.
    std::memset(entry, 0, kFileListEntrySize);
    // Kind 18 gets 64, for example, while kinds 1 and 19 get 128.
    entry[0] = (kind == 1 || kind >= 19) ? 128 : 64;
    std::memcpy(entry + 1, refs[i].name, kStockNameSize);
  }
  return n;
}

StockMap& CurrentStockMap() {
  if (!EditorStockMap) EditorStockMap = new StockMap();
  return *EditorStockMap;
}

StockMap& ReplaceStockMap(const char* mapName) {
  delete EditorStockMap;
  // The old map is gone before the new one loads, so references to it end here and mapName must
  // not point into it. The null keeps the global from dangling during the load.
  EditorStockMap = nullptr;
  EditorStockMap = new StockMap(mapName);
  return *EditorStockMap;
}

bool UsingStandardStockMap() { return usingNewMap || usingOldMap; }
bool UsingNewStockMap() { return usingNewMap; }
bool UsingOldStockMap() { return usingOldMap; }

int CheckStockMapEditable(int context) {
  if (UsingStandardStockMap()) return 0;
  const StockMap& map = CurrentStockMap();
  // With the setting on, editing stays allowed under a team map; contexts 1 and 4 still show which
  // files are in use.
  if (QueryStockMapSetting != 0) {
    if (context == 1 || context == 4) {
      std::string text = "Using " + map.mapPath + " and " + map.dataPath;
      StockNoteBox(text.c_str(), "Note");
    }
    return 0;
  }
  std::string text;
  switch (context) {
    case 1:
    case 2:
    case 3:
      text =
          "This game plan uses plays customized for a particular team.\n"
          "You can examine the game plan but cannot edit or save it.\n";
      break;
    case 4:
    case 5:
    case 6:
      text =
          "The current game plan uses plays customized for a particular team.\n"
          "You can examine the coaching profile but cannot edit or save it.\n";
      break;
    case 7:
      text = "You cannot edit a template play when a special game plan is loaded.\n";
      break;
    default:
      text =
          "The game plan uses plays customized for a particular team.\n"
          "You can examine the game plan and coaching profile but cannot edit or save them.\n";
      break;
  }
  text +=
      "To unload the special game plan and load the standard stock plays,\n"
      "click the NEW button on the Game Plan Editor screen or\n"
      "load a game plan that uses the standard stock plays.";
  StockNoteBox(text.c_str(), "Note");
  return 1;
}

int WriteStockMapFile(const char* path, const StockRef* refs, int count) {
  if (!path || count < 0 || count > StockMap::kCapacity || (count && !refs)) return 0;
  // Sorting a copy leaves the caller's array in its own order.
  std::vector<StockRef> sorted(refs, refs + count);
  std::stable_sort(sorted.begin(), sorted.end(), [](const StockRef& a, const StockRef& b) { return CompareStockRefs(a, b) < 0; });
  // Writing goes to a temporary name first, so a failed write does not damage an existing map.
  std::string temp = std::string(path) + ".$$$";
  {
    TagWriter writer;
    if (!writer.Create(temp.c_str())) return 0;
    writer.BeginChunk("ZTA:");
    for (const StockRef& ref : sorted) {
      uint8_t bytes[kStockRefSize];
      EncodeStockRef(ref, bytes);
      // The result needs no check here: the writer remembers a failure, and CommitTagFile then
      // refuses the rename.
      writer.Write(bytes, kStockRefSize);
    }
    writer.EndChunk();
    return CommitTagFile(writer, temp.c_str(), path) ? 1 : 0;
  }
}
