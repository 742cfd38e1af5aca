// The browse state, the play categories of its choices, loading a play into
// its slot and saving the play held, and the play side's start and end.
#include "play_files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "draw_play.h"
#include "editor.h"
#include "file_chooser.h"
#include "file_list.h"
#include "plan_screen.h"
#include "plan_summary.h"
#include "plan_windows.h"
#include "print_command.h"
#include "plays/play.h"
#include "plays/play_format.h"
#include "plays/play_types.h"
#include "plays/stock_library.h"
#include "plays/tagfile.h"
#include "platform/paths.h"

BrowseState Browse;
// PlayCategory as it was when BeginBrowse ran. EndBrowse, DoPlayLoad and SavePlayAs put it back
// from here.
uint16_t BrowseStartCategory;
bool SaveFirst;
uint8_t* SaveUnderArea;

namespace {

// Gives 0 long, 1 medium, 2 short. The flag has to match the dialog in use because the two
// encodings overlap: 16 is short when loading (16 - 14 = 2) but long when saving (16 - 16 = 0). A
// value outside its range counts as long.
int distanceIndex(const BrowseState& s, bool saving) {
  const int first = saving ? kSaveLong : kLoadLong;
  const int d = (saving ? s.saveDistance : s.loadDistance) - first;
  return d >= 0 && d <= 2 ? d : 0;
}

// Maps 9-13 to 0-4 for directions and coverages alike; other values count as the goal line, 0.
int choiceIndex(int16_t value) {
  const int i = value - kDirGoalLine;
  return i >= 0 && i <= 4 ? i : 0;
}

const char* kNotFound = "%s: '%s' in DoPlayLoad";

void fileNotFound(const char* name) {
  char text[400];
  std::snprintf(text, sizeof text, kNotFound, "File not found", (std::string(name) + ".ply").c_str());
  MessageOkDialog(text);
}

// The current folder's path of name + ".ply"; false (and the message) when
// it does not fit a path.
bool currentPlayPath(const char* name, char* out, bool saving) {
  if (!FileNameAccepted(name, saving)) return false;
  char folder[kStartFolderChars + 1] = {0};
  GetCurrentDir(folder, nullptr);
  if (!MakePath(out, folder, name, ".ply")) {
    MessageOkDialog("Invalid file name");
    return false;
  }
  return true;
}

}  // namespace

// ---- the choices ---------------------------------------------------------------------

int CategoryFromChoices(const BrowseState& s, bool saving, const Play* play) {
  // The indexes form fixed blocks: 0-1 formations, 2-18 stock offence, 19-29 stock defence, 30-46
  // custom offence, 47-57 custom defence, 58-59 user-specific. A custom offensive pass saved as
  // medium and middle gives 30 + 8 + 3 * 1 + 1 = 42. DoPlayLoad relies on the stock blocks ending
  // below 30, so the bases cannot be moved alone.
  const bool offense = s.side == kSideOffense;
  if (s.fileType == kTypeFormation) return offense ? 0 : 1;
  const bool stock = s.fileType == kTypeStock;
  const int base = stock ? (offense ? 2 : 19) : (offense ? 30 : 47);
  const bool special =
      s.playType == kPlaySpecial || (!saving && s.fileType == kTypeCustom && s.customKind == kKindSpecial);
  if (special) {
    // A play without a special kind is saved as user-specific, unless the stock library is being
    // edited; then it takes the block's first index like other special plays.
    if (saving && play && play->specialKind == 0 && !StockEditing) return offense ? 58 : 59;
    return base;
  }
  // Runs take base + 1 to base + 5 on both sides. For passes a defence is sorted by coverage and
  // an offence by direction and distance.
  if (s.playType == kPlayRun) return base + 1 + choiceIndex(s.direction);
  if (!offense) return base + 6 + choiceIndex(s.coverage);
  // Goal line and razzle passes have one index whatever the distance, so they are handled before
  // the 3 by 3 grid of distance and direction.
  if (s.direction == kDirGoalLine) return base + 6;
  if (s.direction == kDirRazzle) return base + 7;
  return base + 8 + 3 * distanceIndex(s, saving) + (s.direction - kDirLeft);
}

// Bit 0 of the low byte is offence, bit 1 pass, bits 2-3 the direction and bits 4-5 the distance;
// the high byte is the special kind. 0x1B, for example, gives an offensive pass, middle, medium.
// The load distance, the custom kind and the category index are left as they were.
void ChoicesFromType(BrowseState& s, uint16_t code) {
  const uint8_t low = (uint8_t)code, high = (uint8_t)(code >> 8);
  s.fileType = kTypeCustom;
  s.side = (low & 1) ? kSideOffense : kSideDefense;
  if (high || low == kUserSpecificOffense || low == kUserSpecificDefense)
    s.playType = kPlaySpecial;
  else
    s.playType = (low & 2) ? kPlayPass : kPlayRun;
  s.saveDistance = kSaveShort;
  s.coverage = kCoverShort;
  const int distance = (low >> 4) & 3, direction = (low >> 2) & 3;
  // Distance 3 means goal line and is tested first, so it wins over the direction bits. In this
  // case and for razzle the save distance stays at the short set above.
  if (distance == 3) {
    s.direction = s.coverage = kDirGoalLine;
  } else if (direction == 3) {
    s.direction = s.coverage = kDirRazzle;
  } else {
    // The code's order is right, left, middle, unlike the order of the enum, so the direction
    // cannot be computed by adding to kDirLeft.
    static const int16_t kDirections[3] = {kDirRight, kDirLeft, kDirMiddle};
    s.direction = kDirections[direction];
    if (distance == 1) {
      s.saveDistance = kSaveMedium;
      s.coverage = kCoverMedium;
    } else if (distance == 2) {
      s.saveDistance = kSaveLong;
      s.coverage = kCoverLong;
    }
  }
}

// ---- loading --------------------------------------------------------------------------

bool PlayFileExists(const char* name) {
  // Building a std::string from null is undefined, and an empty name would look for a file called
  // just ".ply".
  if (!name || !*name) return false;
  return platform::fileExists((std::string(name) + ".ply").c_str());
}

// Reads just the header first, since its type tells which side's play will be replaced. The
// question about unsaved changes can then be asked before the full read overwrites anything.
// TargetPlay is already switched by that time, even if the user cancels.
int DoPlayLoad(const char* name) {
  // kNoCategory is 65535, so a browse without a category takes the custom file path.
  const bool stock = Browse.categoryIndex < 30;
  if (!name || !*name) {
    MessageOkDialog("No file selected");
    return 0;
  }
  StockMap& map = CurrentStockMap();
  int32_t offset = -1;
  uint16_t length = 0;
  char path[Play::kPathSize] = {0};
  uint8_t head[play_format::kHeader] = {};
  size_t got = 0;
  if (stock) {
    offset = map.FindOffset(name, &length);
    if (offset < 0) {
      fileNotFound(name);
      return 0;
    }
    // A stock play saved later goes to the custom folder under its name.
    std::string custom = JoinFolder(EditorStartFolder, "Custom");
    if (!MakePath(path, custom.c_str(), name, ".ply")) {
      MessageOkDialog("Invalid file name");
      return 0;
    }
    FILE* f = platform::openFile(map.dataPath.c_str(), "rb");
    if (!f) {
      char text[400];
      std::snprintf(text, sizeof text, "Can't find %s", map.dataPath.c_str());
      EditorMessageBox(text, "Error", MB_OK | MB_ICONWARNING);
      return 0;
    }
    // The read stops at the play's own length, so a play shorter than the header does not pick up
    // bytes of whatever follows it in the library.
    if (std::fseek(f, offset, SEEK_SET) == 0) got = std::fread(head, 1, std::min<size_t>(length, sizeof head), f);
    std::fclose(f);
  } else {
    if (FindFileListIndex(name) < 0 && !PlayFileExists(name)) {
      fileNotFound(name);
      return 0;
    }
    if (!currentPlayPath(name, path, false)) return 0;
    TagReader reader;
    if (!reader.Open(path) || !reader.FindChunk("P95:")) {
      MessageOkDialog("No file selected");
      return 0;
    }
    const uint32_t n = std::min<uint32_t>(reader.ChunkLength(), sizeof head);
    reader.Seek(reader.ChunkStart());
    // A short read counts as nothing read here, whereas the stock branch passes on the number of
    // bytes it got.
    got = reader.Read(head, (int32_t)n) == (int16_t)n ? n : 0;
  }
  uint8_t typeBits = 0;
  if (!PlayPayloadTypeBytes(head, got, &typeBits, nullptr, nullptr)) {
    MessageOkDialog("File is unreadable");
    return 0;
  }
  TargetPlay = (typeBits & 1) ? OffensePlay : DefensePlay;
  if (!TargetPlay) return 0;

  // An empty or unchanged play is replaced without asking.
  if (TargetPlay->playerCount > 0 && TargetPlay->changed) {
    const bool offense = TargetPlay == OffensePlay;
    const int answer = MessageDialog(offense ? "Offensive changes will be lost" : "Defensive changes will be lost",
                                     "Load\0Save...\0Cancel\0", 0, 0);
    if (answer == 2) {
      SaveFirst = true;
      return 0;
    }
    // Answers other than Load are handed back as they are, so a caller must compare the result
    // with kLoaded and not just test for nonzero.
    if (answer != 1) return answer;
  }

  if (stock) {
    if (!ReadStockPlay(map.dataPath.c_str(), (uint32_t)offset, length, TargetPlay)) return 0;
    // The name is cut to eight characters. The path is the one in the custom folder, which
    // PrepareSave later uses to choose the folder to save in.
    std::snprintf(TargetPlay->playName, sizeof TargetPlay->playName, "%.8s", name);
    std::snprintf(TargetPlay->playPath, sizeof TargetPlay->playPath, "%s", path);
    TargetPlay->fromStock = 1;
  } else {
    if (!ReadPlayFile(path, TargetPlay)) return 0;
  }
  PlayCategory = BrowseStartCategory;
  std::snprintf(TargetPlay->libraryPath, sizeof TargetPlay->libraryPath, "%s", map.mapPath.c_str());
  return kLoaded;
}

// ---- saving -------------------------------------------------------------------------------

int SavePlayAs(const char* name) {
  if (!name || !*name) {
    MessageOkDialog("No file selected");
    return 0;
  }
  if (!TargetPlay) return 0;
  char path[Play::kPathSize] = {0};
  if (!currentPlayPath(name, path, true)) return 0;
  // The full path is tested, not the bare name, and an answer other than OK leaves the existing
  // file untouched.
  if (platform::fileExists(path)) {
    const std::string file = std::string(name) + ".ply?";
    if (ConfirmDialog("Are you sure you want to replace ", file.c_str(), "OK\0Cancel\0") != 1) return 0;
  }
  if (!WritePlayFile(path, TargetPlay)) return 0;
  PlayCategory = BrowseStartCategory;
  return kSaved;
}

int ChoosePlayToSave(int namesOnly) {
  if (!ActivePlay || ActivePlay->playerCount <= 0) {
    MessageOkDialog("No play is loaded");
    return 0;
  }
  Play* other = ActivePlay == OffensePlay ? DefensePlay : OffensePlay;
  // The question is needed only when both sides hold players; otherwise the active play is the one
  // to save.
  if (!other || other->playerCount <= 0) {
    TargetPlay = ActivePlay;
  } else {
    const int answer = MessageDialog("Select play to save", "Offense\0Defense\0Cancel\0", 0, 0);
    if (answer == 1)
      TargetPlay = OffensePlay;
    else if (answer == 2)
      TargetPlay = DefensePlay;
    else
      return 0;
  }
  if (!namesOnly)
    PrepareSave(TargetPlay);
  else
    ShowPlayerNames(TargetPlay);
  return 1;
}

void PrepareSave(Play* play) {
  if (!play) return;
  TargetPlay = play;
  // The type is set before the choices are derived, because ChoicesFromType works from the play's
  // kind and display bits.
  if (play->changed && play->specialKind == 0) play->SetType(0xFFFF);
  ChoicesFromType(Browse, (uint16_t)(play->specialKind << 8 | play->displayBits));
  Browse.categoryIndex = kNoCategory;
  // SavePlayAs writes to the current folder, so moving to the play's own folder makes that the
  // default place. PlayCategory then follows the play until SavePlayAs or EndBrowse puts the
  // earlier value back.
  ChangeToFileDir(play->playPath);
  PlayCategory = play->categoryBits;
}

// ---- a browse -------------------------------------------------------------------------------

namespace {
// There is one saved folder and drive, so browses cannot nest: a second BeginBrowse before
// EndBrowse would replace the place to return to.
char browseFolder[kStartFolderChars + 1];
int browseDrive;
}  // namespace

void BeginBrowse() {
  GetCurrentDir(browseFolder, &browseDrive);
  BrowseStartCategory = PlayCategory;
}

void EndBrowse(bool restoreCategory) {
  // The folder is put back in either case; a caller that wants to keep the category chosen while
  // browsing passes false.
  SetCurrentDir(browseFolder, browseDrive);
  if (restoreCategory) PlayCategory = BrowseStartCategory;
}

void EnterCustomFolder() {
  // The custom folder below the current one, when there is one.
  SetCurrentDirectoryA("Custom");
}

// ---- start and end ----------------------------------------------------------------------------

void ChalkboardPlayInit() {
  // A buffer from an earlier call is kept, so starting twice does not leak it. It is 36 * 16 = 576
  // bytes, zeroed.
  if (!SaveUnderArea) {
    SaveUnderArea = static_cast<uint8_t*>(std::calloc(kSaveUnderWidth * kSaveUnderHeight, 1));
    if (!SaveUnderArea) EditorAssertFailedHook("Chalkboard_play", __LINE__, "Not enough memory for buffer.");
  }
  Browse = BrowseState{};
  SaveFirst = false;
  OpenSavePlayScreen = OpenSavePlayScreenFor;
  InstallFileChooser();
  InstallPlanWindows();
  InstallPlanScreens();
  InstallPlanPrintout();
}

void ChalkboardPlayExit() {
  if (OffensePlay) OffensePlay->ClearPlayers();
  if (DefensePlay) DefensePlay->ClearPlayers();
  std::free(SaveUnderArea);
  // Cleared so that a later ChalkboardPlayInit allocates again instead of keeping a freed buffer.
  // Freeing null does nothing, so the exit also works when the start never ran.
  SaveUnderArea = nullptr;
  OpenSavePlayScreen = nullptr;
  SavePlanDialog = nullptr;
  SaveProfileDialog = nullptr;
  PlanPrintout = nullptr;
}
