// Start-up, "pe.cfg", the [PlayEditor] keys, "EDITOR.IN", fonts and shape
// sets, the save-changes prompt, shutdown and the fatal-error end.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "chalkboard/editor_cells.h"
#include "draw_play.h"
#include "editor.h"
#include "play_files.h"
#include "practice.h"
#include "print_job.h"
#include "software_cursor.h"
#include "io/blockfile.h"
#include "io/files.h"
#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "vosk/host/ini.h"
#include "league/handoff_layout.h"
#include "platform/paths.h"
#include "plays/coaching_profile.h"
#include "plays/editor_hooks.h"
#include "plays/game_plan.h"
#include "plays/logic.h"
#include "plays/plan_editing.h"
#include "plays/play.h"
#include "plays/stock_library.h"
#include "plays/team_player.h"
#include "vm/vm.h"
#include "vosk/io/bytes.h"

// These globals are the state that start-up fills and shutdown empties. EditorStartup records the
// start folder, creates the objects and calls ReadEditorConfig, which copies Config into the live
// variables and objects. Both ways of leaving copy the live values back into Config and write it
// before the objects are freed.
EditorConfig Config;
char EditorStartFolder[kStartFolderChars + 1];
// Counted from 1 as _getdrive gives it, so C: is 3; ReturnToStartFolder takes 1 off for
// change_drive, and 0 means not yet known.
int StartDrive;
char CustomDir[261];
// Counted from 1 like StartDrive, so that either can stand in for the other.
int CustomDisk;
// True while this run continues from a practice. Besides steering ReadEditorConfig, it makes both
// exits remove "GAME.IN", except when the editor leaves for another practice.
bool practiceResume;
std::string EditorLeagueFolder, EditorLeagueName;
uint8_t UserTeamId;
uint8_t HandoffOptions[4];
unsigned char* PeShapes;
unsigned char* Pe2Shapes;
unsigned char* MediumFont;
unsigned char* SmallFont;
LogicBox* SpareBox;
// These three are tested for null before each call here. SaveChangesPrompt passes 1 for the
// offensive play and 2 for the defensive one.
void (*OpenSavePlayScreen)(int which);
void (*SavePlanDialog)();
void (*SaveProfileDialog)();

namespace {

constexpr const char* kConfigName = "pe.cfg";
constexpr const char* kSection = "PlayEditor";

// A path field: its text when it ends within the field, else the default.
std::string pathField(const uint8_t* p, const std::string& fallback) {
  // The search stops at the end of the field, so a text without its zero can't run into the next
  // path. A zero in the first byte counts as an empty path and not as the default.
  const void* end = std::memchr(p, 0, kConfigPathBytes);
  if (!end) return fallback;
  return std::string(reinterpret_cast<const char*>(p), (size_t)(static_cast<const uint8_t*>(end) - p));
}

// A value above the highest is replaced by the default, not clamped: a label mode of 3 with a
// highest of 2 gives the default label mode.
uint16_t setting(const uint8_t* p, uint16_t highest, uint16_t fallback) {
  const uint16_t v = GetLe16(p);
  return v <= highest ? v : fallback;
}

void deleteIfThere(const char* name) { platform::removeFile(name); }

// The line reported is the one in this helper, whichever check called it, so the text has to tell
// the cases apart.
[[noreturn]] void stopWith(const char* text) { EditorAssertFailed("Pe_main", __LINE__, text); }

// A font, or a shape table with at least `cells` cells, checked whole.
unsigned char* loadChecked(const char* name, bool shapes, int cells) {
  // The block comes from malloc in LoadEditorFile and passes to the caller, who releases it with
  // free; freeArt does so for the fonts and shape sets.
  long size = 0;
  unsigned char* block = LoadEditorFile(name, &size);
  if (!block) return nullptr;
  // The order matters: the cell count is read from the block only after the shape check has
  // accepted it. Too few cells counts as a failure, since drawing by cell number would reach past
  // the table.
  const int ok = shapes ? vm_shapecheck(block, size) && vm_shapecnt(reinterpret_cast<const shape*>(block)) >= cells
                        : vm_fontcheck(block, size);
  if (!ok) {
    std::free(block);
    return nullptr;
  }
  return block;
}

void freeArt() {
  std::free(PeShapes);
  std::free(Pe2Shapes);
  std::free(MediumFont);
  std::free(SmallFont);
  // Cleared so that a second call frees nothing twice.
  PeShapes = Pe2Shapes = MediumFont = SmallFont = nullptr;
}

// Deleting a null pointer does nothing, so this also serves a start that stopped halfway. Each
// pointer is set to null, which is also how the exits know that there is no configuration left to
// write.
void freeObjects() {
  if (CurrentRoster) {
    delete CurrentRoster;
    CurrentRoster = nullptr;
  }
  if (OffensePlay) OffensePlay->ClearPlayers();
  if (DefensePlay) DefensePlay->ClearPlayers();
  delete DefensePlay;
  delete OffensePlay;
  DefensePlay = OffensePlay = nullptr;
  // These two only point at one of the plays deleted above and own nothing, so they are cleared
  // rather than deleted.
  ActivePlay = TargetPlay = nullptr;
  delete Practice;
  Practice = nullptr;
  delete EditorProfile;
  EditorProfile = nullptr;
  delete EditorPlan;
  EditorPlan = nullptr;
  delete EditorStockMap;
  EditorStockMap = nullptr;
  delete EditorPrintJob;
  EditorPrintJob = nullptr;
}

// Must run in the start folder, because the file name is relative, and before freeObjects, because
// the paths are taken from the objects. An object that doesn't exist leaves its path in Config as
// it was read. yardLines isn't gathered here; it is written as it stands in Config.
void writeConfig() {
  Config.labelMode = (uint16_t)LabelMode;
  Config.showAllLogic = ShowAllLogic ? 1 : 0;
  Config.viewMode = (uint16_t)ViewMode;
  Config.afterSnap = (uint16_t)CurrentPhase;
  if (OffensePlay) Config.offensePath = OffensePlay->playPath;
  if (DefensePlay) Config.defensePath = DefensePlay->playPath;
  if (EditorProfile) Config.profilePath = EditorProfile->path;
  if (EditorPlan) Config.planPath = EditorPlan->path;
  if (EditorPrintJob) EditorPrintJob->GiveConfigWords(Config.printWords);
  // A file that cannot be written is skipped.
  WriteEditorConfigFile(kConfigName, Config);
}

}  // namespace

// Relative names such as "pe.cfg", "GAME.IN" and "editor.in" are resolved against the current
// folder, so both exits call this before they touch a file. Before EditorStartup has recorded the
// folder it does nothing.
void ReturnToStartFolder() {
  if (StartDrive > 0) change_drive((int16_t)(StartDrive - 1));
  if (EditorStartFolder[0]) SetCurrentDirectoryA(EditorStartFolder);
}

// ---- "pe.cfg" -------------------------------------------------------------------

EditorConfig ParseEditorConfig(const uint8_t* b, size_t size) {
  // A null pointer or any size other than exactly kConfigBytes gives the defaults throughout. With
  // the right size each field is judged alone, so one bad value doesn't cost the others.
  EditorConfig c;
  if (!b || size != (size_t)kConfigBytes) return c;
  const EditorConfig d;
  c.yardLines = setting(b + 0, 1, d.yardLines);
  c.labelMode = setting(b + 2, 2, d.labelMode);
  c.showAllLogic = setting(b + 4, 1, d.showAllLogic);
  c.viewMode = setting(b + 6, 2, d.viewMode);
  c.afterSnap = setting(b + 8, 1, d.afterSnap);
  // The print words are taken without a range check here and handed on to the print job.
  for (int i = 0; i < 4; ++i) c.printWords[i] = GetLe16(b + 10 + 2 * i);
  // The four paths start 260 bytes apart, at 18, 278, 538 and 798, behind nine 16-bit words that
  // fill bytes 0 to 17. FormatEditorConfig has to use the same offsets.
  c.offensePath = pathField(b + 18, d.offensePath);
  c.defensePath = pathField(b + 278, d.defensePath);
  c.profilePath = pathField(b + 538, d.profilePath);
  c.planPath = pathField(b + 798, d.planPath);
  return c;
}

void FormatEditorConfig(const EditorConfig& c, uint8_t out[kConfigBytes]) {
  // The zeros end each path and fill the rest of its field, since the copy below writes no
  // terminator.
  std::memset(out, 0, kConfigBytes);
  PutLe16(out + 0, c.yardLines);
  PutLe16(out + 2, c.labelMode);
  PutLe16(out + 4, c.showAllLogic);
  PutLe16(out + 6, c.viewMode);
  PutLe16(out + 8, c.afterSnap);
  for (int i = 0; i < 4; ++i) PutLe16(out + 10 + 2 * i, c.printWords[i]);
  auto path = [&](int at, const std::string& s) {
    // At most kConfigPathBytes - 1 characters are copied, which keeps the last byte zero. Without
    // it pathField would find no end and fall back to the default on the next start.
    std::memcpy(out + at, s.data(), s.size() < (size_t)kConfigPathBytes - 1 ? s.size() : (size_t)kConfigPathBytes - 1);
  };
  path(18, c.offensePath);
  path(278, c.defensePath);
  path(538, c.profilePath);
  path(798, c.planPath);
}

bool WriteEditorConfigFile(const char* path, const EditorConfig& c) {
  uint8_t bytes[kConfigBytes];
  FormatEditorConfig(c, bytes);
  // The bytes go to a temporary file first, and only a complete one is handed to updateFile. A
  // failed write therefore leaves the previous configuration alone.
  const std::string temp = std::string(path) + ".tmp";
  FILE* f = platform::openFile(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes, 1, sizeof bytes, f) == sizeof bytes;
  // Buffered bytes may reach the disk only at the close, so its result counts too. fclose stands
  // first in the condition so that the file is closed even after a short write.
  ok = std::fclose(f) == 0 && ok;
  if (!ok || !updateFile(temp.c_str(), path)) {
    platform::removeFile(temp.c_str());
    return false;
  }
  return true;
}

// ---- files of the start folder and the data disc ----------------------------------

unsigned char* LoadEditorFile(const char* name, long* size) {
  // The name as given is tried first, then the root of the CD drive: drive 3 turns "pe.bmx" into
  // "D:\pe.bmx". The first file that opens decides. *size is set only on success.
  std::vector<std::string> places{name};
  const int cd = GlueApp.GetCD();
  if (cd >= 0 && cd <= 25) places.push_back(std::string(1, (char)('A' + cd)) + ":\\" + name);
  for (const std::string& p : places) {
    FILE* f = platform::openFile(p.c_str(), "rb");
    if (!f) continue;
    std::vector<unsigned char> bytes;
    unsigned char buf[8192];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    // fread returns 0 both at the end and on an error, so the two are told apart here, before the
    // close. A read error ends the search without trying the next place.
    const bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) return nullptr;
    // The extra byte keeps the request above zero, so an empty file still gives a block and null
    // keeps meaning failure.
    unsigned char* block = static_cast<unsigned char*>(std::malloc(bytes.size() + 1));
    if (!block) return nullptr;
    if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
    *size = (long)bytes.size();
    return block;
  }
  return nullptr;
}

// ---- [PlayEditor] ---------------------------------------------------------------------

void ReadPlayEditorSettings() {
  // Needs EditorStartFolder and StartDrive, which are the fallbacks, so EditorStartup records them
  // first.
  char dir[261] = {0};
  // The default "?" marks a missing key; Windows allows no such character in a folder name, so a
  // real setting can't be mistaken for it.
  Settings.GetString(kSection, "CustomDir", "?", dir, sizeof dir);
  if (std::strcmp(dir, "?") == 0)
    std::snprintf(CustomDir, sizeof CustomDir, "%s", EditorStartFolder);
  else
    std::snprintf(CustomDir, sizeof CustomDir, "%s", dir);
  char disk[3] = {0};
  Settings.GetString(kSection, "CustomDisk", "?", disk, sizeof disk);
  // Only the first character counts, in either case: "d" becomes D and CustomDisk 4. An empty text
  // gives a zero here, fails the range test and leaves the start drive.
  const char letter = (char)std::toupper((unsigned char)disk[0]);
  if (std::strcmp(disk, "?") == 0 || letter < 'A' || letter > 'Z')
    CustomDisk = StartDrive;
  else
    CustomDisk = letter - 'A' + 1;
}

void SaveCustomDir() {
  Settings.SetString(kSection, "CustomDir", CustomDir);
  // The reverse of the reading: 4 becomes "D". A number of 0 or less is written as "A".
  char disk[2] = {(char)('A' + (CustomDisk > 0 ? CustomDisk - 1 : 0)), 0};
  Settings.SetString(kSection, "CustomDisk", disk);
}

// ---- start-up --------------------------------------------------------------------------

void ReadEditorConfig() {
  // 1. "pe.cfg", or the defaults.
  long size = 0;
  unsigned char* bytes = nullptr;
  // LoadEditorFile would go on to the CD when the start folder has no such file. This test keeps
  // it to a configuration of the start folder.
  if (FILE* f = platform::openFile(kConfigName, "rb")) {
    std::fclose(f);
    bytes = LoadEditorFile(kConfigName, &size);
  }
  Config = ParseEditorConfig(bytes, bytes ? (size_t)size : 0);
  std::free(bytes);
  LabelMode = Config.labelMode;
  ShowAllLogic = Config.showAllLogic != 0;
  ViewMode = Config.viewMode;
  CurrentPhase = Config.afterSnap;
  // 14 before the snap and 15 after it, following the phase just read.
  chainShown = 14 + CurrentPhase;
  // The plays, profile and plan must exist by now; they are used without a null test, unlike the
  // print job.
  std::snprintf(OffensePlay->playPath, sizeof OffensePlay->playPath, "%s", Config.offensePath.c_str());
  std::snprintf(DefensePlay->playPath, sizeof DefensePlay->playPath, "%s", Config.defensePath.c_str());
  EditorProfile->path = Config.profilePath;
  EditorPlan->path = Config.planPath;
  if (EditorPrintJob) EditorPrintJob->TakeConfigWords(Config.printWords);

  // 2. [PlayEditor] "QueryStockMap".
  int query = 0;
  Settings.GetInt(kSection, "QueryStockMap", 0, &query);
  QueryStockMapSetting = query;

  // 3. "EDITOR.IN".
  handoff::EdiBlock block;
  // 0 means a good block, -1 a missing file and anything else a bad one. Neither failure returns,
  // so the code below can rely on the block.
  const int found = ReadEditorIn(&block);
  if (found == -1) stopWith("EDITOR.IN file missing.");
  if (found != 0) stopWith("Bad EDITOR.IN file.");

  // 4. The practice-resume mark is cleared in the file.
  practiceResume = (block.flag & 2) != 0;
  // Only the bit with value 2 is cleared: a flag of 3 is written back as 1. With the bit gone, the
  // next start from the same file is an ordinary one. An ordinary start also drops the saved view
  // mode for 0, while a resumed one keeps it.
  if (practiceResume) {
    block.flag = (uint8_t)(block.flag & ~2);
    WriteEditorIn(block);
  } else {
    ViewMode = 0;
  }

  // 5. What the hand-off names.
  EditorLeagueFolder = block.leaguePath;
  EditorLeagueName = block.leagueName;
  UserTeamId = block.teamId;
  std::memcpy(HandoffOptions, block.options, sizeof HandoffOptions);

  // 6. The user's team.
  std::string path = EditorLeagueFolder;
  // A separator is added only where one is missing, so "C:\L" and "C:\L\" give the same file. An
  // empty folder stays empty, and the name is then relative to the current folder.
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  path += EditorLeagueName + ".LGE";
  CurrentRoster = new EditorRoster();
  // The fill test runs only on a roster that loaded. Failure isn't fatal: the roster object stays
  // and noPlayers is set.
  if (!CurrentRoster->Load(path.c_str(), UserTeamId) || !RosterCanFillPlays(*CurrentRoster)) noPlayers = true;

  // 7. After a practice run; without its files an ordinary start.
  if (practiceResume && !ResumeFromPractice(*Practice)) practiceResume = false;
}

// Returns 0 when the editor is ready and 1 when it can't start, with the user already told. The
// order is fixed: folder, settings, objects, then the configuration that fills the objects, then
// the art.
int EditorStartup() {
  // 1. The start folder and drive; a longer one than the editor keeps
  // would put its files elsewhere.
  char folder[1024] = {0};
  const DWORD n = GetCurrentDirectoryA(sizeof folder, folder);
  // GetCurrentDirectoryA returns 0 on failure, the length without the zero when it fits, and the
  // needed size when it doesn't. The upper test catches both kinds of overlong path and guarantees
  // that n + 1 bytes fit EditorStartFolder.
  if (n == 0 || n > (DWORD)kStartFolderChars) {
    EditorMessageBox("The Play Editor cannot start: the path of its folder is longer than 256 characters.",
                     "Play Editor Error", MB_OK | MB_ICONEXCLAMATION);
    return 1;
  }
  std::memcpy(EditorStartFolder, folder, (size_t)n + 1);
  StartDrive = _getdrive();
  SetEditorDataFolder(EditorStartFolder);

  // 2. The custom folder.
  ReadPlayEditorSettings();

  // 3. The editor's objects.
  EditorPrintJob = new PrintJob();
  CurrentStockMap();
  EditorPlan = new GamePlanData();
  EditorProfile = new CoachingProfile();
  Practice = new PracticeState();
  OffensePlay = new Play();
  DefensePlay = new Play();
  SpareBox = new LogicBox();
  ChalkboardPlayInit();

  // 4.
  CurrentPhase = 1;
  chainShown = 15;
  FieldView.FieldScroll = kScrollStart;
  TargetPlay = OffensePlay;

  // 5.
  ReadEditorConfig();

  // 6. Fonts and shape sets, each checked before anything draws from it.
  const struct {
    const char* name;
    bool shapes;
    int cells;
    unsigned char** into;
  } art[] = {{"PEMED.FNX", false, 0, &MediumFont},
             {"PESMALL.FNX", false, 0, &SmallFont},
             {"pe.bmx", true, editorcells::kPeCells, &PeShapes},
             {"pe2.bmx", true, editorcells::kPe2Cells, &Pe2Shapes}};
  for (const auto& a : art) {
    *a.into = loadChecked(a.name, a.shapes, a.cells);
    // The objects and any art already loaded exist by now, so the failure goes through the full
    // shutdown before 1 is returned. Its reason leaves "editor.in" in place.
    if (!*a.into) {
      char text[160];
      std::snprintf(text, sizeof text, "The Play Editor cannot start: \"%s\" is missing or damaged.", a.name);
      EditorMessageBox(text, "Play Editor Error", MB_OK | MB_ICONEXCLAMATION);
      EditorShutdown(kReasonReturn);
      return 1;
    }
  }
  vm_fontselect(MediumFont);
  return 0;
}

// ---- leaving --------------------------------------------------------------------------

int16_t SaveChangesPrompt(bool askPlays) {
  // Each label ends with a zero and an empty one ends the list. The answers count from 1 in this
  // order, so "Don't Save" is 2.
  static const char kButtons[] = "Save\0Don't Save\0Cancel\0";
  constexpr int kSave = 1, kCancel = 3;
  const struct {
    Play* play;
    const char* question;
  } plays[] = {{OffensePlay, "Do you want to save your offensive play?"},
               {DefensePlay, "Do you want to save your defensive play?"}};
  if (askPlays)
    for (const auto& p : plays) {
      if (!p.play || p.play->playerCount <= 0 || !p.play->changed) continue;
      const int answer = MessageDialog(p.question, kButtons, 0, 1);
      // Saving a play happens on a screen of its own that is only opened here, so the answer is 0
      // and the user has to leave again afterwards. The defensive play isn't asked about in this
      // round.
      if (answer == kSave) {
        ActivePlay = p.play;
        if (OpenSavePlayScreen) OpenSavePlayScreen(p.play == OffensePlay ? 1 : 2);
        return 0;
      }
      if (answer == kCancel) return 0;
    }
  if (UsingStandardStockMap() && EditorPlan && EditorPlan->loaded && EditorPlan->changed) {
    const int answer = MessageDialog("Do you want to save your game plan?", kButtons, 0, 1);
    if (answer == kSave && SavePlanDialog) {
      SavePlanDialog();
      // A save cancelled or refused in the chooser leaves the plan unsaved:
      // the editor stays rather than drop it.
      if (EditorPlan->changed) return 0;
    }
    if (answer == kCancel) return 0;
  }
  // Without the standard stock map neither the plan nor the profile is asked about.
  if (!UsingStandardStockMap()) return 1;
  if (EditorProfile && EditorProfile->loaded && EditorProfile->modified) {
    const int answer = MessageDialog("Do you want to save your coaching profile?", kButtons, 0, 1);
    if (answer == kSave && SaveProfileDialog) {
      SaveProfileDialog();
      if (EditorProfile->modified) return 0;
    }
    if (answer == kCancel) return 0;
  }
  return 1;
}

// The configuration is written while the objects still hold their paths. Which hand-off files go
// depends on the reason: "GAME.IN" stays for a practice, and "editor.in" is removed only on
// quitting.
void EditorShutdown(int reason) {
  ReturnToStartFolder();
  ClipCursor(nullptr);
  // Both plays exist only between start-up and freeObjects, so a second call can't overwrite the
  // file.
  if (OffensePlay && DefensePlay) writeConfig();
  if (practiceResume && reason != kReasonPractice) deleteIfThere("GAME.IN");
  ChalkboardPlayExit();
  freeObjects();
  delete SpareBox;
  SpareBox = nullptr;
  if (reason == kReasonQuit) deleteIfThere("editor.in");
  FreeFieldPicture();
  FreeMiniBackground();
  freeArt();
}

std::string FormatAssertText(const char* file, int line, const char* expression) {
  static const char kAdvice[] =
      "\n\nRidgeback '98 has unexpectedly quit.  At the top of the screen you\nshould see an error message with what "
      "appears to be an MS-DOS filename\nfollowed by a number.  Please write down the filename and line-number\nfor "
      "future reference should you need to contact technical support.\n\nPlease try re-running Ridgeback '98 to see "
      "if the problem occurs again.\n\nIf you continue to experience difficulties, consult the troubleshooting\nsection "
      "of the Ridgeback '98 manual.\n\n";
  char text[1400];
  // snprintf cuts the text at the buffer's size. A null file or expression is replaced first,
  // since %s needs a valid string.
  std::snprintf(text, sizeof text, "EDITOR(%s) - assertion failed: %s:%d (%s) %s", kShortTag, file ? file : "", line,
                expression && *expression ? expression : " ", kAdvice);
  return text;
}

// Doesn't return: EditorFatalExit ends the process once the box is closed.
void EditorAssertFailedHook(const char* file, int line, const char* expression) {
  const std::string text = FormatAssertText(file, line, expression);
  EditorMessageBox(text.c_str(), "Fatal Error", MB_OK | MB_ICONSTOP);
  EditorFatalExit(1);
}

// Follows EditorShutdown but knows no reason, so it removes "editor.in" in every case and
// "GAME.IN" after any resumed practice. Fonts and shape sets are left to the end of the process.
void EditorFatalExit(int code) {
  ReturnToStartFolder();
  if (OffensePlay && DefensePlay) writeConfig();
  if (practiceResume) deleteIfThere("GAME.IN");
  ChalkboardPlayExit();
  freeObjects();
  Mouse.Release();
  delete SpareBox;
  SpareBox = nullptr;
  deleteIfThere("editor.in");
  // _Exit runs no destructors or exit handlers and need not flush open streams, so they are
  // flushed here first.
  std::fflush(nullptr);
  std::_Exit(code);
}
