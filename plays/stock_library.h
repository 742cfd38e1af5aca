// The stock play library: ready-made plays that game plans name. A map file
// ("STOCK98.MAP", or "STOCK.MAP" for the older set) holds one "ZTA:" chunk
// of 18-byte references sorted by (kind, name); the library file beside it
// ("STOCK98.DAT", "STOCK.DAT") holds the bare "P95:" payloads they point to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t kStockRefSize = 18;
constexpr size_t kStockNameSize = 8;

// One play of the library: its stock category, the three type bytes of its
// payload (bytes 22-24), its name and where its payload lies.
struct StockRef {
  uint8_t kind = 0;
  uint8_t typeBits = 0;
  uint8_t specialKind = 0;
  uint8_t displayBits = 0;
  char name[kStockNameSize] = {};  // NUL-padded, no terminator at 8
  uint32_t offset = 0;
  uint16_t length = 0;

  void SetName(const char* text);
  // The name as a string of at most 8 characters.
  std::string Name() const;
};

void EncodeStockRef(const StockRef& ref, uint8_t out[kStockRefSize]);
StockRef DecodeStockRef(const uint8_t in[kStockRefSize]);

// Case-insensitive comparison of stock names over at most 8 characters.
int CompareStockNames(const char* a, const char* b);
// By kind (unsigned), then by name ignoring case.
int CompareStockRefs(const StockRef& a, const StockRef& b);

// One entry of the editor's file list: attribute, name, zero.
constexpr size_t kFileListEntrySize = 50;
constexpr int kFileListCapacity = 512;

class StockMap {
 public:
  static constexpr int kCapacity = 1024;

  StockMap();                            // "STOCK98.MAP" from the start folder
  explicit StockMap(const char* mapName);  // the named map, or STOCK98.MAP

  std::string mapPath;
  std::string dataPath;  // mapPath with ".DAT"
  std::string tempPath;  // mapPath with ".NEW"
  int16_t count = 0;
  StockRef refs[kCapacity];

  void Sort();
  // Offset of the first entry with the name, -1 (and length 0) when absent.
  int32_t FindOffset(const char* name, uint16_t* length) const;
  // 1 and a copy of the entry; 0 when absent, the map is empty or ref is null.
  int FindRef(const char* name, StockRef* ref) const;
  // The entries of one kind as file-list records (at most maxEntries).
  int ListKind(uint8_t* list, uint8_t kind, int maxEntries = kFileListCapacity) const;

  // Fills the map from a "ZTA:" payload (at most 1024 entries; a remainder
  // of fewer than 18 bytes is ignored) and sorts it.
  void LoadPayload(const uint8_t* payload, size_t length);

 private:
  void Load(const char* mapName);
  bool TryLoad(const char* mapName);
  void SetPaths(const char* mapName);
};

// The editor's current stock map; replaced by whoever loads another one.
extern StockMap* EditorStockMap;
// The editor's map, created with the default map when there is none yet.
StockMap& CurrentStockMap();
// Destroys the current map and loads the named one in its place.
StockMap& ReplaceStockMap(const char* mapName);

bool UsingStandardStockMap();
bool UsingNewStockMap();
bool UsingOldStockMap();

// 0 when the plan or profile may be edited, 1 when it is read-only (a note
// has then been shown). Contexts as the editor's callers use them.
int CheckStockMapEditable(int context);

// [PlayEditor] "QueryStockMap", read by the editor's set-up.
extern int QueryStockMapSetting;

// The folder that was current when the editor started: stock maps load
// from it and custom plays lie under it. Empty means the current folder.
void SetEditorDataFolder(const char* folder);
std::string EditorDataFolder();
// folder + a backslash unless it ends in a separator + name.
std::string JoinFolder(const std::string& folder, const char* name);

// The editor's "Note" box (information icon); a default writes to stderr.
void SetStockNoteBox(void (*box)(const char* text, const char* title));
void StockNoteBox(const char* text, const char* title);

// Writes a map file: one "ZTA:" chunk with the entries sorted. 1 or 0.
int WriteStockMapFile(const char* path, const StockRef* refs, int count);
