/*
 * Runs the new league wizard from its first page to the saved league. GoToWizardPage opens a page,
 * installs its handler and calls it with -1 to fill the gadgets; later calls carry a gadget
 * number, on which the handler stores the page into NewLeagueSettings and moves on. The summary
 * edits the same record directly and opens the file popup, where folder and name are checked
 * before anything is deleted or written. CreateNewLeague then turns the record into a League,
 * saves it and makes it the current one. A league already built for the custom pages waits in
 * building until it is handed over there or deleted by CancelWizard.
 */
#include "new_league_wizard.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "frontframe/chooser_list.h"
#include "frontframe/frame.h"
#include "frontframe/screens.h"
#include "frontframe/value_texts.h"
#include "io/files.h"
#include "vosk/host/host.h"
#include "league/editor_handoff.h"
#include "league/league.h"
#include "league/team.h"
#include "league_chooser.h"
#include "platform/paths.h"
#include "platform/win.h"
#include "screens.h"
#include "sound/waves.h"
#include "ui/gadgets.h"
#include "ui/requester.h"
#include "ui/winfont.h"

// The values are places in the wizard's lists: size index 5 is thirty teams, league type 0 a
// career league, quarter 2 fifteen minutes. Rules 0x3F sets bits 0 to 5 and leaves bit 6, the fast
// simulation, clear.
NewLeagueSettingsRecord InitialNewLeagueSettings() {
  NewLeagueSettingsRecord s{};
  s.leagueType = 0;
  s.sizeIndex = 5;
  s.standardNames = 1;
  s.standardTeams = 1;
  s.rosters = 1;
  s.control = 0;
  s.playCalling = 0;
  s.action = 0;
  s.quarter = 2;
  s.rules = 0x3F;
  s.noRetirement = 0;
  std::snprintf(s.leagueName, sizeof s.leagueName, "New League");
  std::snprintf(s.trophyName, sizeof s.trophyName, "New BOWL");
  return s;
}

// NewLeagueWizard resets WizardTeams but not this record, so a wizard opened again shows the
// choices and names of the last one.
NewLeagueSettingsRecord NewLeagueSettings = InitialNewLeagueSettings();
WizardTeamsState WizardTeams;

namespace {

constexpr int kBadNameSound = 28;
// Longest name taken from an edit box, in characters without the terminator.
constexpr int kNameChars = 23;

// Null until BuildWizardLeague makes the league. While it is set the size is fixed, and this file
// owns it: CancelWizard deletes it, CreateNewLeague passes it on to CurrentLeague.
League* building;
CRequester* page;
int pageNumber;
CRequester* filePopup;
CRequester* replacePopup;
ChooserList fileRows;

// Gives null for a null requester as well as for a missing gadget, so the helpers below need one
// test and then simply do nothing.
CGadget* gadget(CRequester* r, int number) { return r ? r->findAnyGadget((int16_t)number) : nullptr; }

bool on(int number) {
  CGadget* g = gadget(page, number);
  return g && g->testFlags(kGadToggledOn);
}

void setOn(int number, bool value) {
  if (CGadget* g = gadget(page, number)) g->setFlags(kGadToggledOn, value ? 1 : 0);
}

// One of a ring of radio buttons, by the value's place in the list.
void choose(std::initializer_list<int> numbers, int value) {
  // The place in the list is the value: choose({14, 15, 16}, 1) turns 15 on and the other two off.
  // A value outside the list turns all of them off.
  int i = 0;
  for (int n : numbers) setOn(n, i++ == value);
}

// The reverse of choose: with 15 on, chosen({14, 15, 16}, 0) gives 1. When no button is on, the
// current value is kept, so a page without these gadgets cannot change the setting.
int chosen(std::initializer_list<int> numbers, int current) {
  int i = 0;
  for (int n : numbers) {
    if (on(n)) return i;
    ++i;
  }
  return current;
}

// The terminator at index 23 cuts a longer text; a missing gadget gives an empty string.
std::string text(int number) {
  char buffer[64] = {};
  if (CGadget* g = gadget(page, number)) g->getString(buffer);
  buffer[kNameChars] = 0;
  return buffer;
}

void setText(CRequester* r, int number, const char* value) {
  if (CGadget* g = gadget(r, number)) g->setString(value);
}

void storeNames(int leagueBox, int trophyBox) { StoreWizardLeagueNames(leagueBox, trophyBox); }

// The chain may close into a ring or end in null, and the loop stops at either. The head is hidden
// with the rest and then shown again as the one requester left in view.
void hideChain() {
  CRequester* head = GetHeadRequester();
  if (!head) return;
  CRequester* r = head;
  do {
    r->Hide();
    r = r->getNext();
  } while (r && r != head);
  head->Show(1);
}

void page201(int16_t g);
void page202(int16_t g);
void page211(int16_t g);
void page212(int16_t g);
void page213(int16_t g);
void page214(int16_t g);
void page215(int16_t g);

void toSummary() { GoToSummaryPage(); }

// ---- the pages ------------------------------------------------------------------------------

const std::initializer_list<int> kTypeButtons = {1, 2};
// Ordered by size index, not by number: 14 is index 0 (eight teams) and 9 is index 5 (thirty
// teams).
const std::initializer_list<int> kSizeButtons = {14, 13, 12, 11, 10, 9};

void page201(int16_t g) {
  if (g == -1) {
    choose(kTypeButtons, NewLeagueSettings.leagueType);
    setText(page, 36, NewLeagueSettings.leagueName);
    return;
  }
  // The three exits all store the page first, Cancel too, so the choices are there when the wizard
  // is opened again. The 0 given to storeNames stands for a box this page lacks, and keeps the
  // trophy name.
  if (g != 24 && g != 26 && g != 27) return;
  NewLeagueSettings.leagueType = chosen(kTypeButtons, NewLeagueSettings.leagueType);
  storeNames(36, 0);
  if (g == 24)
    CancelWizard();
  else if (g == 26)
    GoToWizardPage(kWizardSize, page202);
  else
    toSummary();
}

void page202(int16_t g) {
  if (g == -1) {
    choose(kSizeButtons, NewLeagueSettings.sizeIndex);
    choose({8, 3}, NewLeagueSettings.standardNames);
    choose({2, 1}, NewLeagueSettings.standardTeams);
    // A league already built has the divisions and teams of its size, so the size buttons are
    // disabled, and the exit code below does not read them either.
    for (int n : kSizeButtons)
      if (CGadget* b = gadget(page, n)) b->setFlags(kGadDisabled, building ? 1 : 0);
    return;
  }
  if (g < 16 || g > 19) return;
  if (g == 16) return CancelWizard();
  if (!building) NewLeagueSettings.sizeIndex = chosen(kSizeButtons, NewLeagueSettings.sizeIndex);
  NewLeagueSettings.standardNames = chosen({8, 3}, NewLeagueSettings.standardNames);
  NewLeagueSettings.standardTeams = chosen({2, 1}, NewLeagueSettings.standardTeams);
  // Next visits only the pages that are needed: custom names lead to the name page, standard names
  // with custom teams to the team page, and with both standard it goes on to the control page.
  if (g == 17)
    GoToWizardPage(kWizardType, page201);
  else if (g == 18 && !NewLeagueSettings.standardNames)
    GoToNamePage();
  else if (g == 18 && !NewLeagueSettings.standardTeams)
    GoToTeamPage();
  else if (g == 18)
    GoToControlPage();
  else
    toSummary();
}

// Pages 211-214 share their shape: fill, store, then cancel, back, next or
// finish.
struct PageExits {
  int cancel, back, next, finish;
};

// Returns false and stores nothing when the gadget is not one of the four exits, which is the case
// for a click on a radio button or check box.
bool leave(int16_t g, const PageExits& exits, void (*store)(), void (*back)(), void (*next)()) {
  if (g != exits.cancel && g != exits.back && g != exits.next && g != exits.finish) return false;
  // An exit given as 0 does not exist on the page. Page 214 passes 0 and a null function for next,
  // and this line keeps gadget 0 from reaching that call.
  if (g == 0) return false;
  // Stored before any move, because the store functions read the gadgets through page, which the
  // move replaces or clears.
  store();
  if (g == exits.cancel)
    CancelWizard();
  else if (g == exits.back)
    back();
  else if (g == exits.next)
    next();
  else
    toSummary();
  return true;
}

// Back from 211: the team page, else the name page, when they are custom.
void backFromControl() {
  if (!NewLeagueSettings.standardTeams)
    GoToTeamPage();
  else if (!NewLeagueSettings.standardNames)
    GoToNamePage();
  else
    GoToSizePage();
}
void toLevels() { GoToWizardPage(kWizardLevels, page212); }
void toRules() { GoToWizardPage(kWizardRules, page213); }
void toSimulation() { GoToWizardPage(kWizardSimulation, page214); }

void store211() {
  NewLeagueSettings.control = chosen({20, 21}, NewLeagueSettings.control);
  NewLeagueSettings.rosters = chosen({11, 12}, NewLeagueSettings.rosters);
}

void page211(int16_t g) {
  if (g == -1) {
    choose({20, 21}, NewLeagueSettings.control);
    choose({11, 12}, NewLeagueSettings.rosters);
    return;
  }
  leave(g, {2, 3, 4, 5}, store211, backFromControl, toLevels);
}

void store212() {
  NewLeagueSettings.action = chosen({14, 15, 16}, NewLeagueSettings.action);
  NewLeagueSettings.playCalling = chosen({11, 12, 13}, NewLeagueSettings.playCalling);
}

void page212(int16_t g) {
  if (g == -1) {
    choose({14, 15, 16}, NewLeagueSettings.action);
    choose({11, 12, 13}, NewLeagueSettings.playCalling);
    return;
  }
  leave(g, {2, 3, 4, 5}, store212, GoToControlPage, toRules);
}

// The check boxes of 213 by rule bit (bit 0 fatigue .. bit 5 the clock).
constexpr int kRuleBoxes[6] = {64, 75, 74, 76, 77, 78};
constexpr int kNoRetirementBox = 79;

void store213() {
  NewLeagueSettings.quarter = chosen({61, 62, 63}, NewLeagueSettings.quarter);
  // Each bit is changed by itself so that bit 6, which belongs to page 214, survives. With rules
  // 0x7F and only box 75 off, bit 1 is cleared and 0x7D remains.
  for (int bit = 0; bit < 6; ++bit) {
    const uint8_t mask = (uint8_t)(1 << bit);
    NewLeagueSettings.rules = (uint8_t)(on(kRuleBoxes[bit]) ? NewLeagueSettings.rules | mask
                                                            : NewLeagueSettings.rules & ~mask);
  }
  NewLeagueSettings.noRetirement = on(kNoRetirementBox) ? 1 : 0;
}

void page213(int16_t g) {
  if (g == -1) {
    choose({61, 62, 63}, NewLeagueSettings.quarter);
    for (int bit = 0; bit < 6; ++bit) setOn(kRuleBoxes[bit], (NewLeagueSettings.rules >> bit) & 1);
    setOn(kNoRetirementBox, NewLeagueSettings.noRetirement != 0);
    return;
  }
  leave(g, {4, 6, 7, 8}, store213, toLevels, toSimulation);
}

void store214() {
  // The place of the button is the bit: 32 gives 0, the regular simulation, and 33 gives 1, the
  // fast one. Only bit 6 changes, so 0x3F becomes 0x7F with 33 on.
  const int fast = chosen({32, 33}, (NewLeagueSettings.rules >> 6) & 1);
  NewLeagueSettings.rules = (uint8_t)((NewLeagueSettings.rules & ~0x40) | (fast ? 0x40 : 0));
}

void page214(int16_t g) {
  if (g == -1) {
    choose({32, 33}, (NewLeagueSettings.rules >> 6) & 1);
    return;
  }
  leave(g, {15, 16, 0, 17}, store214, toRules, nullptr);
}

// ---- the summary ---------------------------------------------------------------------------

struct RuleSwitch {
  // Two gadgets for one rule, of which showSwitch shows the one that matches the present state and
  // hides the other.
  int off, on;
};
// Bits 0-5 of the rules, then no retirement.
constexpr RuleSwitch kSwitches[7] = {{23, 24}, {33, 39}, {32, 38}, {34, 40}, {35, 41}, {36, 89}, {37, 45}};

// Index 6 is no retirement, which has a field of its own; bit 6 of the rules is the fast
// simulation and must not be reached through this index.
bool ruleOn(int k) {
  return k < 6 ? ((NewLeagueSettings.rules >> k) & 1) != 0 : NewLeagueSettings.noRetirement != 0;
}

void setRule(int k, bool value) {
  if (k == 6) {
    NewLeagueSettings.noRetirement = value ? 1 : 0;
    return;
  }
  const uint8_t mask = (uint8_t)(1 << k);
  NewLeagueSettings.rules = (uint8_t)(value ? NewLeagueSettings.rules | mask : NewLeagueSettings.rules & ~mask);
}

void showSwitch(int k) {
  if (CGadget* g = gadget(page, kSwitches[k].off)) g->Show(ruleOn(k) ? 0 : 1);
  if (CGadget* g = gadget(page, kSwitches[k].on)) g->Show(ruleOn(k) ? 1 : 0);
}

// A value label with its drop-down list: the rows in the list's order and
// the value each row stands for.
struct ValueList {
  // The setting is found through values, not by the row number: choosing row 1 of the sizes, "28
  // Team", writes 4. A values array must therefore keep the order and length of its rows. The
  // label's words come from text, which takes the setting's value.
  int label, list;
  const char* const* rows;
  const int* values;
  int count;
  int32_t* setting;
  const char* (*text)(int32_t);
};

const char* const kTypeRows[] = {"Single Season", "Career League"};
const int kTypeValues[] = {1, 0};
const char* const kSizeRows[] = {"30 Team", "28 Team", "18 Team", "12 Team", "10 Team", "8 Team"};
const int kSizeValues[] = {5, 4, 3, 2, 1, 0};
const char* const kRosterRows[] = {"Default Rosters", "Draft Rosters"};
const int kRosterValues[] = {1, 0};
const char* const kLevelRows[] = {"Basic", "Standard", "Advanced"};
const int kLevelValues[] = {0, 1, 2};
const char* const kQuarterRows[] = {"15 Minutes", "12 Minutes", "6 Minutes"};
const int kQuarterValues[] = {2, 1, 0};
const char* const kSimRows[] = {"Fast Sim", "Regular Sim"};
const int kSimValues[] = {1, 0};
// The lists write through an int32_t pointer, which cannot point at one bit. This variable holds
// bit 6 of the rules for the list: fillSummary copies it in and page215 copies a choice back.
int32_t simulationSetting;

ValueList kValueLists[7] = {
    {17, 15, kTypeRows, kTypeValues, 2, &NewLeagueSettings.leagueType, LeagueTypeText},
    {52, 46, kSizeRows, kSizeValues, 6, &NewLeagueSettings.sizeIndex, LeagueSizeText},
    {215, 47, kRosterRows, kRosterValues, 2, &NewLeagueSettings.rosters, RosterChoiceText},
    {54, 48, kLevelRows, kLevelValues, 3, &NewLeagueSettings.playCalling, LevelText},
    {55, 49, kLevelRows, kLevelValues, 3, &NewLeagueSettings.action, LevelText},
    {56, 50, kQuarterRows, kQuarterValues, 3, &NewLeagueSettings.quarter, QuarterLengthText},
    {57, 51, kSimRows, kSimValues, 2, &simulationSetting, SimulationText},
};

const char* rowText(CListGadget*, int, void* item) { return static_cast<const char*>(item); }

void showValue(const ValueList& v) { setText(page, v.label, v.text(*v.setting)); }

void fillSummary() {
  setText(page, 247, NewLeagueSettings.leagueName);
  setText(page, 248, NewLeagueSettings.trophyName);
  for (int k = 0; k < 7; ++k) showSwitch(k);
  // Must come before the loop, where showValue reads the variable for the simulation label.
  simulationSetting = (NewLeagueSettings.rules >> 6) & 1;
  for (const ValueList& v : kValueLists) {
    showValue(v);
    CGadget* l = gadget(page, v.list);
    if (!l || !l->isList()) continue;
    auto* list = static_cast<CListGadget*>(l);
    list->Reset();
    list->setGetFunc(rowText);
    // The items are the constant strings themselves, which rowText hands back unchanged; the cast
    // only satisfies Add, and the list copies nothing that would have to be freed here.
    for (int i = 0; i < v.count; ++i) list->Add(const_cast<char*>(v.rows[i]));
    list->Hide();
  }
  // The league being built keeps the size it was built with.
  if (CGadget* g = gadget(page, 52)) g->setFlags(kGadDisabled, building ? 1 : 0);
}

void openFilePopup();

void page215(int16_t g) {
  if (g == -1) return fillSummary();
  for (int k = 0; k < 7; ++k)
    if (g == kSwitches[k].off || g == kSwitches[k].on) {
      // The gadget in view shows the present state, so a click on it asks for the other. With bit
      // 0 clear, 23 is shown; clicking it sets the bit, hides 23 and shows 24.
      setRule(k, g == kSwitches[k].off);
      showSwitch(k);
      DrawAllRequesters(nullptr, 1);
      return;
    }
  for (const ValueList& v : kValueLists) {
    CGadget* l = gadget(page, v.list);
    // The label opens its hidden list as the popup gadget, and a second click on the label closes
    // it without a choice.
    if (g == v.label && l) {
      if (l->isHidden()) {
        l->Show(1);
        CRequester::setPopupGadget(l);
      } else {
        l->Hide();
        CRequester::setPopupGadget(nullptr);
      }
      DrawAllRequesters(nullptr, 1);
      return;
    }
    if (g == v.list && l && l->isList()) {
      const int row = static_cast<CListGadget*>(l)->getCurSel();
      // A selection outside the rows leaves the setting as it was; the list still closes.
      if (row >= 0 && row < v.count) *v.setting = v.values[row];
      // Only the simulation list needs this step, since the other lists point straight into
      // NewLeagueSettings. CreateNewLeague reads the bit, not the variable.
      if (v.setting == &simulationSetting)
        NewLeagueSettings.rules = (uint8_t)((NewLeagueSettings.rules & ~0x40) | (simulationSetting ? 0x40 : 0));
      showValue(v);
      storeNames(247, 248);
      l->Hide();
      CRequester::setPopupGadget(nullptr);
      DrawAllRequesters(nullptr, 1);
      return;
    }
  }
  switch (g) {
    case 2:
      storeNames(247, 248);
      CancelWizard();
      return;
    case 3:
      storeNames(247, 248);
      // Back goes to the simulation page even when a finish button on an earlier page led here, so
      // the pages skipped can still be walked through backwards.
      GoToWizardPage(kWizardSimulation, page214);
      return;
    case 9:
      storeNames(247, 248);
      openFilePopup();
      return;
    default:
      return;
  }
}

// ---- the league file popup ------------------------------------------------------------------

constexpr int kFolderLabel = 13, kNameBox = 14, kDrives = 15, kCreate = 16, kFileCancel = 17, kFileList = 18,
              kParent = 21;

CListGadget* fileList() {
  CGadget* g = gadget(filePopup, kFileList);
  return g && g->isList() ? static_cast<CListGadget*>(g) : nullptr;
}

const char* fileRowText(CListGadget* l, int row, void* item) { return fileRows.RowText(l, row, item); }

// With drives set the rows are the drive roots; otherwise they are the league files of the current
// folder, so a caller changes the folder before calling.
void refillFiles(bool drives) {
  if (drives) {
    fileRows.Clear();
    fileRows.AddDriveRoots();
  } else {
    ListLeagueFiles(fileRows, 0);
  }
  ShowCurrentFolder(gadget(filePopup, kFolderLabel), drives);
  if (CListGadget* l = fileList()) l->setRedraw();
  DrawAllRequesters(nullptr, 1);
}

void closeFilePopup() {
  CRequester* r = filePopup;
  // The pointer is cleared and the rows let go of the list gadget before the requester is closed,
  // so nothing here still refers to it afterwards. A second call finds null and ends early.
  filePopup = nullptr;
  fileRows.Clear();
  fileRows.SetGadget(nullptr);
  if (!r) return;
  r->Hide();
  POINT c{320, 240};
  // The popup shrinks towards the summary's gadget 9, which opened it, or towards 320, 240 when
  // that gadget is not found.
  if (CGadget* g = gadget(page, 9)) c = g->getWindowCenter();
  ZoomCloseRequester(r, c.x, c.y, 2);
  DrawAllRequesters(nullptr, 1);
}

void fileDoubleClick(int, int, int, unsigned) {
  FileInfo* e = fileRows.Selected();
  if (!e) return;
  if (e->GetKind() == FileInfo::kFile) {
    if (e->GetName()[0] == '.') return;
    std::string base(e->GetName());
    // Cuts at the last dot, so "Test League.lge" puts "Test League" in the box; a name without a
    // dot is taken whole.
    base = base.substr(0, base.rfind('.'));
    setText(filePopup, kNameBox, base.c_str());
    DrawAllRequesters(nullptr, 1);
  } else if (EnterRow(e)) {
    refillFiles(false);
  }
}

std::string currentFolder() {
  char folder[260] = "";
  if (!_getcwd(folder, sizeof folder)) folder[0] = 0;
  return folder;
}

// Compares the resolved paths, so a folder reached through ".." equals the same folder named
// directly. When either path cannot be resolved, the two texts are compared without regard to
// case.
bool sameFolder(const std::string& a, const std::string& b) {
  std::error_code e1, e2;
  auto x = std::filesystem::weakly_canonical(platform::hostPath(a.c_str()), e1);
  auto y = std::filesystem::weakly_canonical(platform::hostPath(b.c_str()), e2);
  if (e1 || e2) return ::strcasecmp(a.c_str(), b.c_str()) == 0;
  return x == y;
}

// The shipped leagues that the new leagues' rosters and the quick start
// read, and the source of imported teams, are never replaced.
bool protectedLeague(const std::string& folder, const char* name) {
  // Both name and folder must match. "rosta97" in the run folder is refused whatever its case,
  // while a league of that name in another folder may be replaced, unless it is the source of the
  // imported teams.
  const League* source = WizardTeams.source;
  if (source && ::strcasecmp(source->GetFileName(), name) == 0 && sameFolder(source->GetPath(), folder)) return true;
  for (const char* shipped : {"_DEFAULT", "ROSTA97"})
    if (::strcasecmp(name, shipped) == 0 && sameFolder(folder, szRunDir)) return true;
  return false;
}

// A file made and removed again in the folder tells that it can be written.
bool folderWritable(const std::string& folder) {
  std::string probe = folder + "/~newlg.tmp";
  FILE* f = platform::openFile(probe.c_str(), "wb");
  if (!f) return false;
  std::fclose(f);
  platform::removeFile(probe.c_str());
  return true;
}

// The league each team of the league being built takes its players from
// must still be there (a chooser on the way may have deleted one): found
// before anything is deleted, or the first save would stop the program.
bool rosterSourcesPresent(std::string& gone) {
  // Without a built league no team has been brought in, so there is nothing to look for. Otherwise
  // gone receives the file name of the first source that is missing.
  if (!building) return true;
  for (Team* t : TeamsOf(building->TeamList())) {
    const RosterSource* s = t->GetRosterSource();
    if (!s) continue;
    std::string folder = s->path;
    // A path counts as absolute when it starts with a slash or backslash or has a colon as its
    // second character, as in "C:\\x". Any other is taken from the run folder, because the current
    // folder follows the file popup.
    const bool absolute = !folder.empty() && (folder[0] == '/' || folder[0] == '\\' || folder.find(':') == 1);
    if (!absolute) folder = std::string(szRunDir) + "/" + folder;
    char path[600];
    if (!LeagueExists(folder.c_str(), s->file) ||
        !platform::fileExists(makeFileName(path, folder.c_str(), s->file, ".pyr"))) {
      gone = s->file;
      return false;
    }
  }
  return true;
}

// Set by tryCreate and kept here because the answer to the replace question arrives later, in
// replaceHandler, when the file popup's box is no longer read.
std::string chosenFolder;
std::string chosenName;

void create() {
  // The name typed in the popup overrides the one from the earlier pages, since CreateNewLeague
  // uses this field for both the league name and the file name.
  std::snprintf(NewLeagueSettings.leagueName, sizeof NewLeagueSettings.leagueName, "%s", chosenName.c_str());
  cursorWait(-1, -1);
  const std::string folder = chosenFolder;
  closeFilePopup();
  CreateNewLeague(folder.c_str());
  CRequester* p = page;
  page = nullptr;
  if (p) {
    ZoomCloseRequester(p, 320, 240, 2);
    p->Hide();
  }
  LeagueMenuScreen();
}

void replaceHandler(int16_t g) {
  // Gadget 0 leaves the question open. Any other number closes it, but only 2 goes on to replace;
  // after the others the file popup is still there for another name.
  if (g == 0) return;
  if (replacePopup) replacePopup->Hide();
  replacePopup = nullptr;
  DrawAllRequesters(nullptr, 1);
  if (g != 2) return;
  // The old league is read so that it can delete its own files, which happens only when the read
  // returns 0. This object is separate from CurrentLeague and from building.
  auto* old = new League();
  if (old->ReadLeagueChecked(chosenFolder.c_str(), chosenName.c_str(), 0) == 0) old->DeleteFiles();
  delete old;
  create();
}

// One popup serves both cases. For a protected league the gadget 2 that would replace it is
// hidden, so the message can only be dismissed.
void askReplace(bool allowed) {
  replacePopup = OpenPopupWithFlag8(kWizardReplace);
  char message[160];
  if (allowed)
    std::snprintf(message, sizeof message, "\"%s\" is a league of this folder already. Replace it and all its files?",
                  chosenName.c_str());
  else
    std::snprintf(message, sizeof message, "\"%s\" is a league the new leagues are made from; it cannot be replaced.",
                  chosenName.c_str());
  setText(replacePopup, 14, message);
  if (CGadget* yes = gadget(replacePopup, 2)) yes->Show(allowed ? 1 : 0);
  replacePopup->setHandleFunc(replaceHandler);
  replacePopup->Show(1);
  DrawAllRequesters(nullptr, 1);
}

// The checks run from name to folder to roster sources to an existing league, and none of them
// deletes or builds anything. A failed check leaves the popup open so the user can correct the
// entry and try again.
void tryCreate() {
  char typed[64] = {};
  if (CGadget* g = gadget(filePopup, kNameBox)) g->getString(typed);
  typed[kNameChars] = 0;
  if (!PlainLeagueName(typed)) {
    // Heard, and told: a machine without sound shows why nothing happens.
    PlayWave(kBadNameSound, 0);
    const std::string message = std::string("\"") + typed +
                                "\" cannot name a league: the name must not be empty, start with \".\" or hold \"/\", "
                                "\"\\\" or \":\".";
    MessageBoxA(hwndApp, message.c_str(), "New League", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  chosenFolder = currentFolder();
  chosenName = typed;
  if (!folderWritable(chosenFolder)) {
    std::string message = "The folder \"" + chosenFolder + "\" cannot be written; choose another.";
    MessageBoxA(hwndApp, message.c_str(), "New League", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (std::string gone; !rosterSourcesPresent(gone)) {
    std::string message = "The league \"" + gone + "\" that teams of the new league take their players from is gone.";
    MessageBoxA(hwndApp, message.c_str(), "New League", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (LeagueExists(chosenFolder.c_str(), chosenName.c_str())) {
    askReplace(!protectedLeague(chosenFolder, chosenName.c_str()));
    return;
  }
  create();
}

void fileHandler(int16_t g) {
  switch (g) {
    case kDrives:
      refillFiles(true);
      _chdir("\\");
      return;
    case kParent: {
      // At the root ".." leads nowhere, so the folder before and after is the same; that is taken
      // as the sign to list the drives instead.
      const std::string before = currentFolder();
      _chdir("..");
      refillFiles(sameFolder(before, currentFolder()));
      return;
    }
    case kFileCancel:
      closeFilePopup();
      return;
    case kCreate:
      tryCreate();
      return;
    default:
      return;
  }
}

void openFilePopup() {
  filePopup = OpenPopupWithFlag8(kWizardFile);
  filePopup->setHandleFunc(fileHandler);
  setText(filePopup, kNameBox, NewLeagueSettings.leagueName);
  if (CListGadget* l = fileList()) {
    // The rows are tied to the list gadget before refillFiles fills them for the first time;
    // closeFilePopup undoes the tie.
    fileRows.SetGadget(l);
    l->setGetFunc(fileRowText);
    l->setDblClickFunc(fileDoubleClick);
  }
  refillFiles(false);
  POINT c{320, 240};
  if (CGadget* g = gadget(filePopup, kCreate)) c = g->getWindowCenter();
  ZoomOpenRequester(filePopup, c.x, c.y, 2);
  filePopup->Show(1);
  // The name is chosen: the first key typed replaces it.
  if (CGadget* g = gadget(filePopup, kNameBox); g && g->isEdit()) {
    g->Select(1);
    static_cast<CEditGadget*>(g)->setCursor((int)std::strlen(NewLeagueSettings.leagueName));
  }
  DrawAllRequesters(nullptr, 1);
}

}  // namespace

bool PlainLeagueName(const char* t) {
  if (!t || !t[0] || t[0] == '.') return false;
  // Read as unsigned bytes: with a signed char, bytes from 128 up would be negative, fall below 32
  // and be refused, and accented letters with them. "Draft League" passes, "a:b" does not.
  for (const unsigned char* p = (const unsigned char*)t; *p; ++p)
    if (*p < 32 || *p == 127 || *p == '/' || *p == '\\' || *p == ':') return false;
  return true;
}

CRequester* WizardPage() { return page; }
League* WizardLeague() { return building; }
// 0 means that no page is open; pageNumber itself keeps the last number after the wizard closes.
int WizardPageNumber() { return page ? pageNumber : 0; }

// A box number of 0 means the page has no such box, and the stored name is kept. The names go to
// the built league as well as to the settings, so the two stay equal.
void StoreWizardLeagueNames(int leagueBox, int trophyBox) {
  std::string league = leagueBox ? text(leagueBox) : NewLeagueSettings.leagueName;
  std::string trophy = trophyBox ? text(trophyBox) : NewLeagueSettings.trophyName;
  if (building) {
    // Compared before SetLeagueName overwrites the old name. The flag makes CreateNewLeague clear
    // the built-in-teams value; a new trophy name does not set it.
    if (league != building->GetLeagueName()) WizardTeams.namesChanged = true;
    building->SetLeagueName(league.c_str());
    building->SetTrophyName(trophy.c_str());
  }
  std::snprintf(NewLeagueSettings.leagueName, sizeof NewLeagueSettings.leagueName, "%s", league.c_str());
  std::snprintf(NewLeagueSettings.trophyName, sizeof NewLeagueSettings.trophyName, "%s", trophy.c_str());
}

League* BuildWizardLeague() {
  // Repeated calls give the same league, so going back and forth between pages loses no changes
  // made to it.
  if (building) return building;
  // The templates, and the shipped league a large one takes its trophy
  // from, are read in the run folder.
  const std::string here = currentFolder();
  _chdir(szRunDir);
  if (CurrentLeague) CurrentLeague->ReleaseAllRosters();
  building = new League();
  building->SetSizeIndex(NewLeagueSettings.sizeIndex);
  NewLeagueFromTemplate(*building);
  // Named as typed so far: only a name changed from here on is a change
  // to the template's names.
  building->SetLeagueName(NewLeagueSettings.leagueName);
  building->SetTrophyName(NewLeagueSettings.trophyName);
  // The current folder is also the folder the file popup shows and creates in, so it is put back.
  _chdir(here.c_str());
  return building;
}

void GoToSizePage() { GoToWizardPage(kWizardSize, page202); }
void GoToControlPage() { GoToWizardPage(kWizardTeams, page211); }
void GoToSummaryPage() { GoToWizardPage(kWizardSummary, page215); }

// Deletes the league teams were brought in from, unless it is the current
// league.
static void dropSource() {
  if (WizardTeams.source != CurrentLeague) delete WizardTeams.source;
  // Cleared in both cases, so a second call deletes nothing.
  WizardTeams.source = nullptr;
}

// page must be set before handler(-1), because the fill code finds its gadgets through it. Filling
// comes before Show, so the page first appears with its values in place.
void GoToWizardPage(int number, WizardHandler handler) {
  hideChain();
  page = OpenPopupRequester(number);
  pageNumber = number;
  page->setHandleFunc(handler);
  handler(-1);
  WizardTeams.divisionChoice = nullptr;
  WizardTeams.sourceChoice = nullptr;
  page->Show(1);
  DrawAllRequesters(nullptr, 1);
}

// Drops the built league and the import source but leaves CurrentLeague and NewLeagueSettings
// alone. The pointer building is cleared at once, so the next wizard starts without a league.
void CancelWizard() {
  delete building;
  building = nullptr;
  dropSource();
  CRequester* p = page;
  page = nullptr;
  if (p) {
    ZoomCloseRequester(p, 320, 240, 2);
    p->Hide();
  }
  LeagueMenuScreen();
}

void NewLeagueWizard() {
  WizardTeams = WizardTeamsState{};
  building = nullptr;
  LoadRequester(kLoadScreen, kWizardScreen, nullptr, nullptr, nullptr);
  hideChain();
  // This opening is for the zoom alone; GoToWizardPage opens the type page by number again, gives
  // it its handler and fills it.
  CRequester* first = OpenPopupRequester(kWizardType);
  ZoomOpenRequester(first, 320, 240, 2);
  GoToWizardPage(kWizardType, page201);
}

void CreateNewLeague(const char* folder) {
  const std::string where = folder ? folder : ".";
  // From here a relative folder, or the "." used for null, is counted from the run folder. The
  // file popup passes the full path it got from currentFolder.
  _chdir(szRunDir);
  // Must come before CurrentLeague is deleted: dropSource spares a source that is the current
  // league by comparing the two pointers. In the other order that one league would be deleted
  // twice.
  dropSource();
  delete CurrentLeague;
  CurrentLeague = nullptr;
  CurrentTeam = nullptr;
  const NewLeagueSettingsRecord& s = NewLeagueSettings;
  // Takes the league the custom pages worked on, or on the quick road builds it here from the
  // template. Clearing building next gives up ownership, so a later cancel cannot delete the
  // finished league.
  League* league = BuildWizardLeague();
  building = nullptr;
  league->SetLeagueType(s.leagueType);
  league->NewSchedule();
  league->ResetSchedule(0);
  league->SetQtrLength(s.quarter);
  // Each switch gets 0 or 1 from its bit: 0x3F gives 1 for the six up to the clock and 0 for the
  // fast simulation.
  league->SetFatigue(s.rules & 0x01);
  league->SetFumbles((s.rules >> 1) & 1);
  league->SetInjuries((s.rules >> 2) & 1);
  league->SetInterceptions((s.rules >> 3) & 1);
  league->SetPenalties((s.rules >> 4) & 1);
  league->SetClock40((s.rules >> 5) & 1);
  league->SetFastSim((s.rules >> 6) & 1);
  league->SetNoRetirement(s.noRetirement);
  league->SetPath(where.c_str());
  league->SetLeagueName(s.leagueName);
  // File name and league name are the same text, which is why the popup accepts only names that
  // PlainLeagueName lets through.
  league->SetFileName(s.leagueName);
  league->SetTrophyName(s.trophyName);
  for (Team* t : TeamsOf(league->TeamList())) {
    t->SetPassword("");
    t->SetControl((uint8_t)s.control);
    t->SetRosterLocked((uint8_t)s.control);
    t->SetArcadeMode((uint8_t)s.action);
    t->SetPlayCallingMode((uint8_t)s.playCalling);
  }
  league->Save();
  // The first save set the built-in-teams byte from the logos; renamed
  // conferences or divisions make the league no longer the original one.
  if (WizardTeams.namesChanged) {
    // Cleared only after the first save, which would set it again, and then saved once more to
    // reach the file.
    league->SetBuiltInTeams(0);
    league->Save();
  }
  // Draft rosters are emptied into free agency, whatever the control. Default rosters are arranged
  // and saved again only for control 0; with control 1 they stay as the save above left them.
  if (s.rosters == 0) {
    league->CutRostersToFreeAgency(1, nullptr);
  } else if (s.control == 0) {
    league->ArrangeAllRosters(0);
    league->Save();
  }
  // The new league becomes current only now, after its saves; until here CurrentLeague is null, as
  // the old one is already gone.
  CurrentLeague = league;
  CurrentTeam = nullptr;
  FreeScheduleScreenState();
}
