// Team data page 5: the team's draft profile, the position and two rating
// criteria the common draft looks for in each of the 53 rounds; loaded
// from a file, saved under a name that becomes the team's, and printed.
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "file_chooser.h"
#include "frontframe/help.h"
#include "frontframe/report.h"
#include "frontframe/screens.h"
#include "league/draft_order.h"
#include "league/editor_handoff.h"
#include "league/league.h"
#include "league/team.h"
#include "sound/waves.h"
#include "team_data.h"
#include "ui/gadgets.h"
#include "ui/requester.h"

// Edits a draft profile in memory and keeps the round table, the header fields, the popup choosers
// and the open position counts in step with it. RefreshDraftProfile loads the team's profile, a
// chooser pick goes through SetDraftRoundField, and a picked file replaces the whole profile once
// it has loaded. The displays share currentRound, which the arrows and table clicks move. Edits
// reach the disk and the team only when a save name is chosen and saveHere runs.
// SetUpDraftProfilePage has to run first, since it opens the choosers and writes the round texts.
DraftProfile WorkingDraftProfile;

namespace {

constexpr int kTableFont = 13, kCountFont = 0, kNameFont = 0;
constexpr int kRoundList = 33, kPositionList = 34, kCriterion1List = 35, kCriterion2List = 36, kTableSlider = 2;
constexpr int kFirstCount = 10;
constexpr int kPositionChooserList = 103, kCriterion1ChooserList = 100, kCriterion2ChooserList = 101;
// The choosers offer criteria 0 to 7 only. The last two names in the table can be displayed but
// not picked.
constexpr int kPositions = 15, kCriteria = 8;
// The file choosers' gadgets (815 and 824).
constexpr int kChooserList = 10, kChooserFolder = 11, kChooserUp = 12, kChooserDrives = 13, kChooserSelect = 14,
              kChooserDelete = 15, kChooserCancel = 16, kChooserName = 17;
constexpr int kConfirmName = 1, kConfirmYes = 2, kConfirmNo = 3;
// The help page of a file that cannot be read.
constexpr int kUnreadableProfileHelp = 12;

const char* const kCriterionNames[10] = {"Acceleration", "Agility", "Discipline", "Endurance",  "Hands",
                                         "Intelligence", "Speed",   "Strength",   "Vantrell", "No Criteria"};
const char* const kPositionTexts[kPositions] = {"QB", "FB", "HB", "TE", "WR", "C",  "G", "T",
                                                "DE", "DT", "LB", "CB", "S",  "K", "P"};

// The round list's rows point straight at these texts, so they must stay in place while the list
// is filled.
char roundTexts[kDraftRounds][4];
int currentRound;  // index 0-52
// Eight characters and the terminator, the same limit as a stored profile name.
char shownName[9];
// The working folder at the time a file chooser was opened; AcceptDraftProfileName compares
// against it.
char startFolder[1024];
FileChooserSpec chooserSpec;
// Indexed 0 for the first criterion, 1 for the second and 2 for the position. This differs from
// the order inside a round, where the position comes first.
CRequester* choosers[3];

CGadget* body(int n) { return TeamDataBody() ? TeamDataBody()->findAnyGadget((int16_t)n) : nullptr; }
CGadget* header(int n) { return TeamDataHeader() ? TeamDataHeader()->findAnyGadget((int16_t)n) : nullptr; }
CListGadget* list(int n) { return dynamic_cast<CListGadget*>(body(n)); }
CListGadget* chooserList(int which, int n) {
  return choosers[which] ? dynamic_cast<CListGadget*>(choosers[which]->findAnyGadget((int16_t)n)) : nullptr;
}

const char* textItem(CListGadget*, int, void* item) { return item ? static_cast<const char*>(item) : ""; }

// Reads one round and fills in "any position" and "no criterion" when the profile has none to
// give, so callers always get three usable values.
void round(int index, int32_t v[3]) {
  if (!WorkingDraftProfile.GetRound(index, v)) v[0] = kAnyPosition, v[1] = v[2] = kNoCriterion;
}

void setText(CGadget* g, const char* text) {
  if (!g) return;
  g->setString(text);
  g->setRedraw();
}

void selectText(CListGadget* l, const char* text) {
  if (l) l->setCurSel(l->Find(text));
}

// Null entries are skipped, so this also works when no chooser is open.
void hideChoosers() {
  for (CRequester* r : choosers)
    if (r) r->Hide();
}

void showChooser(int which) {
  // The others are hidden first, so at most one of the three is up at a time.
  hideChoosers();
  if (choosers[which]) {
    choosers[which]->Show(1);
    choosers[which]->setFlags(kReqFullRedraw, 1);
  }
}

void chooserHandler(int which, int16_t gadget) {
  if (gadget == kPopupExit) {
    if (choosers[which]) choosers[which]->Hide();
    DrawAllRequesters(nullptr, 1);
    return;
  }
  static const int kLists[3] = {kCriterion1ChooserList, kCriterion2ChooserList, kPositionChooserList};
  // The field each chooser edits, counted from 1: the position chooser has index 2 and edits field
  // 1.
  static const int kFields[3] = {2, 3, 1};
  if (gadget == kLists[which]) SetDraftRoundField(kFields[which]);
}

// A requester's handler is given only the gadget, so each chooser has its own small function to
// add its index.
void criterion1Handler(int16_t g) { chooserHandler(0, g); }
void criterion2Handler(int16_t g) { chooserHandler(1, g); }
void positionHandler(int16_t g) { chooserHandler(2, g); }

// The rows are pointers to constant texts; the cast only satisfies Add, and textItem hands them
// back as read-only. With first at 0 a row's number is also the value it stands for, which
// SetDraftRoundField relies on.
void fillChooser(int which, int list, int first, int count, const char* (*text)(int)) {
  CListGadget* l = chooserList(which, list);
  if (!l) return;
  l->setGetFunc(textItem);
  l->Reset();
  for (int i = first; i < first + count; ++i) l->Add(const_cast<char*>(text(i)));
}

void showRoundNumber() { setText(header(kProfileRound), roundTexts[currentRound]); }

// Checks the name, writes the file, and only then points the team at it and saves the league. A
// refused name or failed write therefore leaves the team with its old profile.
void saveHere(const char* name) {
  char stored[9];
  DraftProfileStoredName(name, stored);
  // A profile that comes with the program is never saved over: every team
  // given it would draft by the user's rounds.
  if (IsReservedDraftProfileName(stored)) {
    PlayWave(kSndRefused, 0);
    ShowHelp(1, kReservedProfileHelp);
    return;
  }
  // Written to the working folder, where RefreshDraftProfile and DraftProfileChanged load from.
  if (!WorkingDraftProfile.Save(".", stored)) {
    PlayWave(kSndRefused, 0);
    ShowHelp(1, kUnwritableFileHelp);
    return;
  }
  if (CurrentTeam) CurrentTeam->SetDraftProfile(stored);
  ShowDraftProfileName(stored);
  // If the league is not saved, the interrupted action does not go ahead.
  if (!SaveTeamDataLeague()) return;
  RunInterruptedAction();
}

}  // namespace

// An out-of-range number gives an empty text and not null, so the result can go straight to a
// gadget or a report.
const char* CriterionName(int c) { return c >= 0 && c <= 9 ? kCriterionNames[c] : ""; }
const char* PositionText(int p) { return p >= 0 && p < kPositions ? kPositionTexts[p] : ""; }
int CurrentDraftRound() { return currentRound + 1; }
const char* ShownDraftProfileName() { return shownName; }

void SetUpDraftProfilePage() {
  // Written before the round list is filled below, because its rows show these buffers.
  for (int r = 0; r < kDraftRounds; ++r) std::snprintf(roundTexts[r], sizeof roundTexts[r], "%d", r + 1);
  currentRound = 0;
  CRequester* (*open)(int, int) = OpenPopupWithExit;
  const int numbers[3] = {kCriterion1Chooser, kCriterion2Chooser, kPositionChooser};
  const RequesterHandler handlers[3] = {criterion1Handler, criterion2Handler, positionHandler};
  for (int i = 0; i < 3; ++i) {
    choosers[i] = open(numbers[i], kPopupExit);
    choosers[i]->setHandleFunc(handlers[i]);
    choosers[i]->setFlags(kReqFullRedraw, 1);
    choosers[i]->Hide();
  }
  fillChooser(0, kCriterion1ChooserList, 0, kCriteria, CriterionName);
  fillChooser(1, kCriterion2ChooserList, 0, kCriteria, CriterionName);
  fillChooser(2, kPositionChooserList, 0, kPositions, PositionText);
  for (int n : {kRoundList, kPositionList, kCriterion1List, kCriterion2List})
    if (CListGadget* l = list(n)) {
      l->setFont(kTableFont);
      l->setGetFunc(textItem);
    }
  for (int i = 0; i < 9; ++i)
    if (CGadget* g = body(kFirstCount + i)) g->setFont(kCountFont);
  if (CGadget* g = body(kProfileName)) g->setFont(kNameFont);
  if (CListGadget* l = list(kRoundList)) {
    l->Reset();
    for (auto& t : roundTexts) l->Add(t);
  }
  SetUpTeamHeader();
}

void CloseDraftProfilePage() {
  hideChoosers();
  for (auto& c : choosers) c = nullptr;
  // The lists are emptied before the round texts are blanked, so no row is left pointing at a
  // cleared text.
  for (int n : {kRoundList, kPositionList, kCriterion1List, kCriterion2List})
    if (CListGadget* l = list(n)) l->Reset();
  for (auto& t : roundTexts) t[0] = 0;
  FileChooserRestoreFolder();
}

void RefreshDraftProfile() {
  char name[9] = {};
  if (CurrentTeam) CurrentTeam->GetDraftProfile(name);
  WorkingDraftProfile.Load(".", name);
  ShowDraftProfileName(name);
  FillDraftRoundTable();
  // The header and the body are separate requesters, so each needs its own list, ended by -1.
  static const int16_t kHeaderHuman[] = {kProfileChoosePosition, kProfileChooseCriterion1, kProfileChooseCriterion2, -1};
  static const int16_t kBodyHuman[] = {kProfileLoad, kProfileRevert, kProfileSaveAs, -1};
  EnableForHumanTeam(TeamDataHeader(), kHeaderHuman);
  EnableForHumanTeam(TeamDataBody(), kBodyHuman);
}

// Rebuilds the three columns with one row for each round, so that row r is round r + 1 in every
// column. It also goes back to the first round, so call it when the whole profile changes;
// SetDraftRoundField replaces single cells and keeps the place.
void FillDraftRoundTable() {
  for (int n : {kPositionList, kCriterion1List, kCriterion2List})
    if (CListGadget* l = list(n)) l->Reset();
  for (int r = 0; r < kDraftRounds; ++r) {
    int32_t v[3];
    round(r, v);
    if (CListGadget* l = list(kPositionList)) l->Add(const_cast<char*>(PositionText(v[0])));
    if (CListGadget* l = list(kCriterion1List)) l->Add(const_cast<char*>(CriterionName(v[1])));
    if (CListGadget* l = list(kCriterion2List)) l->Add(const_cast<char*>(CriterionName(v[2])));
  }
  currentRound = 0;
  showRoundNumber();
  ShowDraftRound();
  ShowOpenPositions();
}

// Shows the current round in the header and marks its values in the three choosers, so a chooser
// opens on what the round already has. It then moves the selection in the table columns.
void ShowDraftRound() {
  int32_t v[3];
  round(currentRound, v);
  setText(header(kProfilePosition), PositionText(v[0]));
  selectText(chooserList(2, kPositionChooserList), PositionText(v[0]));
  setText(header(kProfileCriterion1), CriterionName(v[1]));
  selectText(chooserList(0, kCriterion1ChooserList), CriterionName(v[1]));
  setText(header(kProfileCriterion2), CriterionName(v[2]));
  selectText(chooserList(1, kCriterion2ChooserList), CriterionName(v[2]));

  CListGadget* rounds = list(kRoundList);
  if (!rounds) return;
  int visible = rounds->getRowsVisible();
  int top = rounds->getTopIndex();
  bool moved = false;
  // The table scrolls only when the round is outside the visible rows, so clicking a visible row
  // does not make it jump.
  if (currentRound < top || currentRound >= top + visible) {
    top = (currentRound - visible / 2) / 2;
    if (top > kDraftRounds - visible) top = kDraftRounds - visible;
    if (top < 0) top = 0;
    moved = true;
    if (auto* s = dynamic_cast<CSliderGadget*>(body(kTableSlider)))
      s->setPos(currentRound < s->getMaxPos() ? currentRound : s->getMaxPos());
  }
  for (int n : {kRoundList, kPositionList, kCriterion1List, kCriterion2List})
    if (CListGadget* l = list(n)) {
      // All columns select the same row, since together they form one table.
      l->setCurSel(currentRound);
      if (moved) l->setTopIndex(top);
    }
}

void ShowOpenPositions() {
  int32_t counts[9] = {};
  WorkingDraftProfile.GetOpenPositions(currentRound, counts);
  for (int i = 0; i < 9; ++i) {
    // Room for the longest 32-bit number: "-2147483648" is 11 characters and the terminator makes
    // 12.
    char text[12];
    std::snprintf(text, sizeof text, "%d", counts[i]);
    setText(body(kFirstCount + i), text);
  }
}

// Takes the selected chooser row as the new value of one field of the current round: 1 is the
// position, 2 and 3 the criteria. Picking row 6 for field 2 sets v[1] to 6, "Speed", and leaves
// the other two values alone.
void SetDraftRoundField(int field) {
  int32_t v[3];
  round(currentRound, v);
  // Entry 0 in these tables is unused, as fields are counted from 1.
  static const int kChooserOf[4] = {0, 2, 0, 1};
  static const int kListOf[4] = {0, kPositionChooserList, kCriterion1ChooserList, kCriterion2ChooserList};
  if (field < 1 || field > 3) return;
  CListGadget* l = chooserList(kChooserOf[field], kListOf[field]);
  int sel = l ? l->getCurSel() : -1;
  // With no chooser or no selection the round stays as it is.
  if (sel < 0) return;
  v[field - 1] = sel;
  static const int kShown[4] = {0, kProfilePosition, kProfileCriterion1, kProfileCriterion2};
  setText(header(kShown[field]), field == 1 ? PositionText(sel) : CriterionName(sel));
  if (choosers[kChooserOf[field]]) choosers[kChooserOf[field]]->Hide();
  WorkingDraftProfile.SetRound(currentRound, v);
  // Read back after storing, so the table shows what the profile holds and not merely what was
  // picked.
  round(currentRound, v);
  if (CListGadget* t = list(kPositionList)) t->Replace(currentRound, const_cast<char*>(PositionText(v[0])));
  if (CListGadget* t = list(kCriterion1List)) t->Replace(currentRound, const_cast<char*>(CriterionName(v[1])));
  if (CListGadget* t = list(kCriterion2List)) t->Replace(currentRound, const_cast<char*>(CriterionName(v[2])));
  // The counts depend on the positions chosen, so an edit can change them.
  ShowOpenPositions();
  DrawAllRequesters(nullptr, 1);
}

void ShowDraftProfileName(const char* name) {
  // Cut to eight characters first and then at the first dot, so "TEAM.DP" is shown as "TEAM".
  // DraftProfileChanged compares the team's name with this shortened form.
  std::snprintf(shownName, sizeof shownName, "%s", name ? name : "");
  if (char* dot = std::strchr(shownName, '.')) *dot = 0;
  if (CGadget* g = body(kProfileName)) {
    setText(g, shownName);
    g->Show(1);
  }
}

// A different name is enough to count as a change, even when the rounds are equal. Only with equal
// names, case ignored, is the team's file loaded again and compared round by round.
bool DraftProfileChanged() {
  if (!CurrentTeam) return false;
  char name[9];
  CurrentTeam->GetDraftProfile(name);
  if (strcasecmp(name, shownName) != 0) return true;
  DraftProfile stored;
  stored.Load(".", name);
  for (int r = 0; r < kDraftRounds; ++r) {
    int32_t a[3], b[3];
    stored.GetRound(r, a);
    WorkingDraftProfile.GetRound(r, b);
    if (std::memcmp(a, b, sizeof a) != 0) return true;
  }
  return false;
}

// Goes through the handler so that the password check also applies to a save started from
// elsewhere.
void SaveDraftProfilePage() { DraftProfileHandler(kProfileSaveAs); }

// Drops a two-letter extension and cuts the rest to eight characters. The extension has to go
// first: "SEVENLT.DP" becomes "SEVENLT", whereas cutting first would leave "SEVENLT." with its
// dot. Null gives an empty name.
void DraftProfileStoredName(const char* chosen, char out[9]) {
  std::string name = chosen ? chosen : "";
  if (name.size() > 3 && name[name.size() - 3] == '.') name.resize(name.size() - 3);
  if (name.size() > 8) name.resize(8);
  std::snprintf(out, 9, "%s", name.c_str());
}

// Suggests the nickname's first word, at most eight characters: "Red Wolves" gives "Red". Without
// a space the whole nickname is used.
void DraftProfileDefaultName(const char* nickname, char out[9]) {
  std::string name = nickname ? nickname : "";
  name = name.substr(0, name.find(' '));
  if (name.size() > 8) name.resize(8);
  std::snprintf(out, 9, "%s", name.c_str());
}

// Returns 1 to allow and 0 to refuse. Any name that begins with DEFAULT in either case is held
// back, so "default2" is refused as well; without a folder the start folder is assumed.
int AcceptDraftProfileName(const char* name, const char* folder) {
  if (!name || strncasecmp(name, "DEFAULT", 7) != 0) return 1;
  // Reserved only in the folder the chooser started in.
  return folder && std::strcmp(folder, startFolder) != 0 ? 1 : 0;
}

void DraftProfileFileChosen(const char* name, const char* folder) {
  // A file that cannot be read is reported and the page keeps what it had.
  DraftProfile loaded;
  if (!loaded.Load(folder ? folder : ".", name)) {
    PlayWave(kSndRefused, 0);
    ShowHelp(1, kUnreadableProfileHelp);
    return;
  }
  // Only the page takes the file's rounds and name. The team keeps its old profile until a save,
  // and until then a different name counts as an unsaved change.
  WorkingDraftProfile = loaded;
  ShowDraftProfileName(name);
  FillDraftRoundTable();
  DrawAllRequesters(nullptr, 1);
}

// The folder is ignored because saveHere writes to the working folder.
void DraftProfileNameChosen(const char* name, const char*) { saveHere(name); }

namespace {

void openChooser(bool save) {
  CGadget* from = body(save ? kProfileSaveAs : kProfileLoad);
  POINT c = from ? from->getWindowCenter() : POINT{320, 240};
  // Loading and saving share this one spec, so settings left from the last use, such as the name
  // box, must be cleared before either branch fills in its own.
  chooserSpec.Reset();
  chooserSpec.x = c.x;
  chooserSpec.y = c.y;
  chooserSpec.requester = (int16_t)(save ? kProfileSaveChooser : kProfileChooser);
  std::snprintf(chooserSpec.extensions[0], sizeof chooserSpec.extensions[0], "DP");
  std::snprintf(chooserSpec.folder, sizeof chooserSpec.folder, ".");
  chooserSpec.fileList = kChooserList;
  chooserSpec.choose = kChooserSelect;
  chooserSpec.deleteGadget = kChooserDelete;
  chooserSpec.cancel = kChooserCancel;
  chooserSpec.deleteRequester = kProfileDeleteAsk;
  chooserSpec.deleteName = kConfirmName;
  chooserSpec.deleteYes = kConfirmYes;
  chooserSpec.deleteNo = kConfirmNo;
  // The chooser's delete is held to the same reserved-name rule.
  chooserSpec.mayDelete = AcceptDraftProfileName;
  if (save) {
    // The save stays in the working folder, where this page and the draft
    // room read profiles: no folders to enter, no drives.
    chooserSpec.showFolders = 0;
    chooserSpec.nameBox = kChooserName;
    // Matches the eight characters that DraftProfileStoredName keeps.
    chooserSpec.maxLength = 8;
    if (CurrentTeam) {
      char name[9];
      DraftProfileDefaultName(CurrentTeam->GetNickname(), name);
      std::snprintf(chooserSpec.name, sizeof chooserSpec.name, "%s", name);
    }
    chooserSpec.chosen = DraftProfileNameChosen;
    chooserSpec.overwriteRequester = kProfileOverwriteAsk;
    chooserSpec.overwriteName = kConfirmName;
    chooserSpec.overwriteYes = kConfirmYes;
    chooserSpec.overwriteNo = kConfirmNo;
  } else {
    chooserSpec.folderLabel = kChooserFolder;
    chooserSpec.parentFolder = kChooserUp;
    chooserSpec.drives = kChooserDrives;
    chooserSpec.chosen = DraftProfileFileChosen;
  }
  // Must be set before the chooser opens, since its delete check compares folders with this. A
  // failed getcwd leaves it empty.
  if (!getcwd(startFolder, sizeof startFolder)) startFolder[0] = 0;
  OpenFileChooser(chooserSpec);
}

}  // namespace

void LoadDraftProfileFile() { openChooser(false); }
void SaveDraftProfileAs() { openChooser(true); }

void PrintDraftProfile() {
  if (!CurrentLeague || !CurrentTeam) return;
  ReportPrinter report;
  char text[160];
  std::snprintf(text, sizeof text, "%s %s %s", CurrentLeague->GetLeagueName(), CurrentTeam->GetCity(),
                " Draft Profile");
  report.SetTitle(text, 3);
  report.AddHeading1("Draft Profile");
  std::snprintf(text, sizeof text, "%s, %s %s", CurrentLeague->GetLeagueName(), CurrentTeam->GetCity(),
                CurrentTeam->GetNickname());
  report.AddHeading2(text);
  report.BeginTable();
  report.BeginRow();
  for (const char* h : {"Round", "Pos.", "Criteria 1", "Criteria 2"}) report.AddCell(h);
  report.EndRow();
  for (int r = 0; r < kDraftRounds; ++r) {
    int32_t v[3];
    round(r, v);
    report.BeginRow();
    report.AddNumberCell(r + 1);
    const char* position = PositionText(v[0]);
    // A round without a position text gets the marker in place of an empty cell.
    report.AddCell(*position ? position : kBlankCellMarker);
    report.AddCell(CriterionName(v[1]));
    report.AddCell(CriterionName(v[2]));
    report.EndRow();
  }
  report.EndTable();
  report.EndReport();
  report.Print();
}

void DraftProfileHeaderHandler(int16_t gadget) {
  switch (gadget) {
    case 2:
      ToggleTeamList();
      return;
    case kProfilePrev:
    case kProfileNext:
      // The arrows stop at both ends and do not wrap: previous does nothing at index 0, and next
      // does nothing at index 52.
      if (gadget == kProfilePrev && currentRound == 0) return;
      if (gadget == kProfileNext && currentRound == kDraftRounds - 1) return;
      currentRound += gadget == kProfileNext ? 1 : -1;
      showRoundNumber();
      ShowDraftRound();
      ShowOpenPositions();
      break;
    case kProfileChoosePosition:
      showChooser(2);
      break;
    case kProfileChooseCriterion1:
      showChooser(0);
      break;
    case kProfileChooseCriterion2:
      showChooser(1);
      break;
    default:
      return;
  }
  DrawAllRequesters(nullptr, 1);
}

void DraftProfileHandler(int16_t gadget) {
  switch (gadget) {
    case kProfileLoad:
      LoadDraftProfileFile();
      return;
    case kProfileRevert:
      RefreshTeamHeader();
      return;
    case kProfileSaveAs:
      if (!TeamDataValidated()) {
        // SaveDraftProfileAs is the callback, so the name chooser opens only after the password
        // step.
        AskTeamPassword(SaveDraftProfileAs);
        return;
      }
      SaveDraftProfileAs();
      return;
    case kProfilePrint:
      PrintDraftProfile();
      return;
    case kTableSlider:
      // The slider scrolls the round numbers; the other columns follow.
      if (CListGadget* rounds = list(kRoundList))
        for (int n : {kPositionList, kCriterion1List, kCriterion2List})
          if (CListGadget* l = list(n)) l->setTopIndex(rounds->getTopIndex());
      break;
    case kRoundList:
    case kPositionList:
    case kCriterion1List:
    case kCriterion2List:
      // The row clicked in any column becomes the current round, once it is known to lie within
      // the table.
      if (CListGadget* l = list(gadget); l && l->getCurSel() >= 0 && l->getCurSel() < kDraftRounds) {
        currentRound = l->getCurSel();
        showRoundNumber();
        ShowDraftRound();
        ShowOpenPositions();
      }
      break;
    default:
      return;
  }
  DrawAllRequesters(nullptr, 1);
}
