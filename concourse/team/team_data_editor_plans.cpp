// The team's eight plan and profile files (90) and their choosers (93 for
// coaching profiles, 18 for game plans) on a file browser.
#include <cstdio>
#include <cstring>
#include <string>

#include "frontframe/file_browser.h"
#include "frontframe/file_info.h"
#include "frontframe/help.h"
#include "frontframe/screens.h"
#include "io/files.h"
#include "vosk/host/host.h"
#include "league/gameplan.h"
#include "league/team.h"
#include "team_data_editor.h"
#include "team_screens.h"
#include "ui/gadgets.h"
#include "ui/requester.h"
#include "ui/winfont.h"

namespace {

// Lets the user pick the profile and plan files for a team's eight slots. PlansProfilesScreen
// shows the slots, a click opens the matching chooser through openChooser, and ChooserHandler
// passes the chosen name to take, which fills the slot and returns to the slots. Choices go
// straight into the team held by the editor's state, so Cancel works by copying back what
// TakePlanBackup saved when the hub opened the screen. The chooser's side, half and kind are file
// variables that the list filters read too.
constexpr int16_t kFirstHalfSlots = 22, kSecondHalfSlots = 26, kPlansDone = 30, kPlansCancel = 31;
constexpr int16_t kChooserCity = 40, kChooserOk = 42, kChooserCancel = 43, kChooserList = 53, kChooserUp = 50,
                  kChooserDown = 52, kChooserSlider = 55, kChooserDrives = 62, kChooserFolder = 66,
                  kChooserName = 67, kOffenceCaption = 57, kDefenceCaption = 63, kFirstHalfCaption = 69,
                  kSecondHalfCaption = 71;
const int16_t kPlanChooserHidden[] = {48, 46, 47, 44};

// The slots as 90 was last opened from the hub, for the module's life.
GamePlan planBackup[8];
GamePlan& backup(int slot) { return planBackup[slot]; }

// Profiles and plans remember their folders apart; an empty string means none has been chosen yet.
char lastProfileFolder[261];
char lastPlanFolder[261];

// Owned here; null means no chooser is up, and ChooserHandler then ignores events.
FileBrowser* browser = nullptr;
// Side 0 is offence and 1 defence; half 0 is the first and 1 the second.
int chooserSide = 0, chooserHalf = 0;
bool choosingPlan = false;

CRequester* chained(int number) {
  CRequester* head = GetHeadRequester();
  return head ? head->findRequester((int16_t)number) : nullptr;
}

CGadget* gadget(CRequester* r, int number) { return r ? r->findAnyGadget((int16_t)number) : nullptr; }

// Null once the editor's state is gone, so each caller tests it before touching the slots.
Team* team() {
  TeamDataState* s = CurrentTeamDataState();
  return s ? s->team : nullptr;
}

// The side a plan (odd size: defence) or a profile file is for.
int kindOf(uint32_t size, bool plan) { return plan ? (int)(size & 1) : FileKindFromSize((long)size); }

// A file of the chosen side whose first four bytes are the tag.
bool listed(const char* name, uint32_t size, bool plan) {
  // The size is tested first, so files for the other side are never opened.
  if (kindOf(size, plan) != chooserSide) return false;
  FILE* f = my_fopen(name, "rb");
  if (!f) return false;
  char tag[4] = {};
  const size_t n = my_fread(tag, 1, 4, f);
  my_fclose(f);
  // A file shorter than four bytes fails on n. The tag has no end mark, hence memcmp and not a
  // string comparison.
  return n == 4 && std::memcmp(tag, plan ? "G95:" : "F95:", 4) == 0;
}

// Deletes the browser, so nothing may use it, or a name it lent out, after this call.
void closeChooser() {
  delete browser;
  browser = nullptr;
  if (CRequester* r = chained(choosingPlan ? kPlanChooser : kProfileChooser)) r->Hide();
  PlansProfilesScreen();
}

void openChooser(int side, int half, bool plan) {
  // These are set before the browser gets its folder or mask, because the filters compare each
  // file with chooserSide.
  chooserSide = side;
  chooserHalf = half;
  choosingPlan = plan;
  CRequester* r = RaiseTeamScreen(plan ? kPlanChooser : kProfileChooser);
  if (!r) return;
  // All four captions are shown first, since an earlier opening may have hidden the ones needed
  // now; then the two that do not apply are hidden.
  for (int n : {kOffenceCaption, kDefenceCaption, kFirstHalfCaption, kSecondHalfCaption})
    if (CGadget* g = gadget(r, n)) g->Show(1);
  if (CGadget* g = gadget(r, side == 0 ? kDefenceCaption : kOffenceCaption)) g->Hide();
  if (CGadget* g = gadget(r, half == 0 ? kSecondHalfCaption : kFirstHalfCaption)) g->Hide();
  if (plan)
    for (int16_t n : kPlanChooserHidden)
      if (CGadget* g = gadget(r, n)) g->Hide();
  if (CGadget* g = gadget(r, kChooserCity)) g->setString(team() ? team()->GetCity() : "");
  delete browser;
  browser = new FileBrowser(r, kChooserList, kChooserUp, kChooserDown, kChooserSlider, kChooserDrives, kChooserName,
                            kChooserOk, kChooserFolder);
  const char* mask = plan ? "PLN" : "PRF";
  FileFilter filter = plan ? PlanFilter : ProfileFilter;
  const char* folder = plan ? lastPlanFolder : lastProfileFolder;
  if (folder[0])
    browser->SetFolder(folder, mask, filter);
  else
    browser->SetMask(mask, filter);
  ShowTeamScreen(r, ChooserHandler);
}

// The typed or chosen name with the chooser's extension in place of its
// own.
std::string withExtension(const char* name) {
  std::string s(name);
  // Cuts at the first dot, so OFF2.TXT becomes OFF2.PRF in the profile chooser and off2 just gains
  // the ending.
  size_t dot = s.find('.');
  if (dot != std::string::npos) s.erase(dot);
  return s + (choosingPlan ? ".PLN" : ".PRF");
}

// Each early return leaves the chooser open with the slot unchanged; only a file that exists and
// fits the side fills the slot and closes the chooser.
void take(const char* chosen) {
  if (!chosen || !chosen[0]) return;
  if (!DOSFILE::dosValidName(chosen)) {
    ShowHelp(1, 9);
    return;
  }
  const std::string name = withExtension(chosen);
  if (DOSFILE::findfirst(name.c_str(), 0) != 0) return;
  // Read before cleanup ends the search that found the file.
  const uint32_t size = DOSFILE::getFindSize();
  DOSFILE::cleanup();
  // A typed name can bypass the filtered list, so the side is checked again by size.
  if (kindOf(size, choosingPlan) != chooserSide) return;
  Team* t = team();
  if (!t) return;
  char folder[261] = "";
  // If the working folder can't be read, the slot gets whatever FixPath makes of an empty path.
  if (!_getcwd(folder, sizeof folder)) folder[0] = 0;
  FixPath(folder, folder);
  std::snprintf(choosingPlan ? lastPlanFolder : lastProfileFolder, 261, "%s", folder);
  // Slots run by half, then side, then profile before plan: second half, defence, plan is 4 + 2 +
  // 1 = 7, shown by gadget 29.
  GamePlan& slot = t->GetPlans()[chooserHalf * 4 + chooserSide * 2 + (choosingPlan ? 1 : 0)];
  slot.SetPath(folder);
  slot.SetName(name.c_str());
  closeChooser();
}

}  // namespace

// The verdict goes out through list, 1 to show the file and 0 to leave it out; the return value is
// always null.
const char* ProfileFilter(const FileFindRecord& file, int, int* list) {
  *list = listed(file.name, file.size, false) ? 1 : 0;
  return nullptr;
}

const char* PlanFilter(const FileFindRecord& file, int, int* list) {
  *list = listed(file.name, file.size, true) ? 1 : 0;
  return nullptr;
}

const char* LastProfileFolder() { return lastProfileFolder; }
const char* LastPlanFolder() { return lastPlanFolder; }
// After this a chooser opens with SetMask alone, without a folder to go to.
void ForgetChooserFolders() {
  lastProfileFolder[0] = 0;
  lastPlanFolder[0] = 0;
}
FileBrowser* ChooserBrowser() { return browser; }

// Copies path and name only, for all eight slots, into storage that outlives the hub's state.
void TakePlanBackup(Team* t) {
  if (!t) return;
  for (int i = 0; i < 8; ++i) {
    backup(i).SetPath(t->GetPlans()[i].GetPath());
    backup(i).SetName(t->GetPlans()[i].GetName());
  }
}

void PlansProfilesScreen() {
  Team* t = team();
  if (!t) return;
  TeamDataState* s = CurrentTeamDataState();
  CRequester* r = RaiseTeamScreen(kPlansProfiles);
  if (!r) return;
  for (int half = 0; half < 2; ++half) {
    const int16_t first = half == 0 ? kFirstHalfSlots : kSecondHalfSlots;
    // Starts afresh for each half, so a first-half profile has no effect on the second half's
    // plans.
    bool ownPlan = false;
    for (int k = 0; k < 4; ++k) {
      GamePlan& slot = t->GetPlans()[half * 4 + k];
      CGadget* g = gadget(r, first + k);
      if (!g) continue;
      // Each profile comes just before its plan, so the answer found at k = 0 serves k = 1, and
      // the one at k = 2 serves k = 3. Changing the slot order would break this.
      if (k == 0 || k == 2) ownPlan = ProfileCarriesPlan(slot.GetPath(), slot.GetName());
      const bool hidesPlan = (k == 1 || k == 3) && ownPlan;
      // Only the display is blanked; the slot keeps its plan name, which shows again if another
      // profile is chosen.
      g->setString(hidesPlan ? "" : slot.GetName());
      if (hidesPlan)
        inActiveGadget(r->getGadgets(), (int16_t)(first + k));
      else if (s && s->readOnly)
        g->setFlags(kGadDisabled, 1);
      else
        activeGadget(r->getGadgets(), (int16_t)(first + k));
    }
  }
  ShowTeamScreen(r, PlansProfilesHandler);
}

void PlansProfilesHandler(int16_t g) {
  Team* t = team();
  if (!t || g == 0) return;
  if (g >= kFirstHalfSlots && g < kPlansDone) {
    // Gadget 27 gives k = 1 and half = 1; odd k is a plan and k / 2 = 0 is offence, so it opens
    // the second-half offence plan chooser.
    const int k = (g - kFirstHalfSlots) % 4, half = (g - kFirstHalfSlots) / 4;
    if (k % 2 == 0)
      ProfileChooser(k / 2, half);
    else
      PlanChooser(k / 2, half);
    return;
  }
  if (g == kPlansCancel)
    for (int i = 0; i < 8; ++i) {
      // Puts the slots back before the hub is shown. Done skips this, as the choices are already
      // in the team.
      t->GetPlans()[i].SetPath(backup(i).GetPath());
      t->GetPlans()[i].SetName(backup(i).GetName());
    }
  if (g == kPlansDone || g == kPlansCancel) {
    if (CRequester* r = chained(kPlansProfiles)) r->Hide();
    TeamDataHub(t);
  }
}

void ProfileChooser(int side, int half) { openChooser(side, half, false); }
void PlanChooser(int side, int half) { openChooser(side, half, true); }

void ChooserHandler(int16_t g) {
  if (!browser) return;
  // Other results leave the chooser up, for instance when a typed folder was opened instead of a
  // file chosen.
  const int16_t left = browser->HandleEvent(g);
  if (left == kChooserOk)
    take(browser->GetName());
  else if (left == kChooserCancel)
    closeChooser();
}
