// Replay tapes: the clip header, two texts and the recorded frames of the
// replay ring in one ".vcr" file. "tapes\user" holds the tapes the user
// saves, "tapes\game" the clips the game keeps by itself after each play;
// the game folder is packed into one archive per league game so that its
// highlights outlive the game's folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {
struct GameIn;
}

constexpr int kTapeFolderGame = 1;
constexpr int kTapeFolderUser = 2;
constexpr int16_t kTapeVersion = 26;
constexpr int kTapeTitleBytes = 80;
constexpr int kLastTapeNumber = 9999;
// version, title, header, the two text lengths and the frame count.
constexpr size_t kTapeFixedBytes = 2 + 80 + 483 + 2 + 2 + 2;

// Result codes of SaveTape.
constexpr int kTapeSaved = 0;
constexpr int kTapeBad = 1;
constexpr int kTapeNoDirectory = 2;
constexpr int kTapeDiskSpace = 3;
const char* TapeResultText(int code);

// "tapes\game\c0012.vcr" for -12, "tapes\user\h0007.vcr" for 7 in the user
// folder; empty for 0 or a number past 9999.
std::string TapeFileName(int16_t number, int folder);
// The number of a tape file name ("c0012.vcr" -12, "H0007.VCR" 7); 0 when it
// is not one.
int16_t TapeNumberOfName(const char* name);

// "tapes", "tapes\game" and "tapes\user" under the working folder, made
// when missing.
void MakeTapeFolders();

// The tape file's bytes of the ring as it stands (empty with no frames).
// title: null for none (a game clip then takes the play's summary text).
std::vector<uint8_t> TapeBytes(int16_t number, const char* title);
int SaveTape(int16_t number, int folder, const char* title);
// Checks the whole tape before anything changes: a refused tape (0) leaves
// the ring, the players and the uniforms as they were. Returns the frames
// loaded.
int LoadTape(int16_t number, int folder);
// The same over a tape's bytes.
int LoadTapeBytes(const uint8_t* data, size_t size);
// Why a tape's bytes are refused (null when they are sound).
const char* TapeFault(const uint8_t* data, size_t size);
bool ReadTapeTitle(int16_t number, int folder, char title[kTapeTitleBytes]);
void DeleteTape(int16_t number, int folder);

void SelectTapeFolder(int folder);
int16_t NextTape();
// Every tape number of a folder in listing order: the game folder's 'c'
// tapes (1-400) and then its 'h' tapes, the user folder's 'h' tapes.
std::vector<int16_t> ListTapes(int folder);
void ClearGameTapeFolder();

// The clip table: entry k the highlight value of c(k+1), -1 none.
int16_t* ClipTable();
void ScanGameClips();
// After a play of an unattended or league game, by the clip policy; true
// when a clip was kept.
bool SaveAutomaticClip();

// The game tape archive of a game: "tapes\game\" + the first side's league
// base name + "." + (15 x week + game number); empty when the name is not
// a plain file name.
std::string GameTapeArchiveName(const sim::GameIn& in);
void SetGameTapeArchive(const std::string& name);
const std::string& GameTapeArchive();
// The archive's bytes for the folder as it stands.
std::vector<uint8_t> GameTapeArchiveBytes();
// Rewritten through a temporary file; false (the old archive kept) when it
// cannot be written.
bool ArchiveGameTapes();
// A tape of the game folder was saved or deleted since the last archive
// (or restore).
bool GameTapeFolderChanged();
// Unpacks the archive into the game folder; a record whose number, length
// or file does not fit ends the restore with what was restored so far.
// highlightViewer: then the first tape is loaded (the archive's first for a
// league game, else the user folder's first). Returns the records restored.
int RestoreGameTapes(bool highlightViewer, bool leagueGame);
// The records of an archive's bytes up to the first that does not fit
// (false then, or when the closing 0 is missing).
struct ArchiveRecord {
  int16_t number;
  size_t offset;  // of the tape's bytes
  size_t length;
};
bool ReadGameTapeArchive(const uint8_t* data, size_t size, std::vector<ArchiveRecord>* records);
// The tape number of the archive's first record of the last restore (0 none).
int16_t FirstRestoredTape();
