// Team data page 2: the team's eight coaching profiles and game plans
// (offence and defence, first and second half), chosen with the front
// end's plan and profile choosers, and the way to the play editor.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frontframe/frame.h"
#include "front_end.h"
#include "frontframe/plan_chooser.h"
#include "vosk/host/host.h"
#include "league/editor_handoff.h"
#include "league/gameplan.h"
#include "league/league.h"
#include "league/quick_start.h"
#include "league/roster.h"
#include "league/team.h"
#include "platform/paths.h"
#include "pregame.h"
#include "screens.h"
#include "sound/waves.h"
#include "team/team_screens.h"
#include "team_data.h"
#include "ui/gadgets.h"
#include "ui/requester.h"

// Keeps working copies of eight names and folders and moves them between the current team, the
// page and the file choosers. RefreshPlans copies them from the team; pressing a slot opens a
// chooser, whose pick comes back through chosen to StorePlanChoice and is shown at once. The save
// case of PlansHandler writes the copies to the team after the password check, and PlansChanged
// compares the two. The copies are indexed by page slot, with 0 to 3 on side 0 and 4 to 7 on side
// 1.
Roster* TeamScreensRoster;

// Turns a page slot into an index in the team's plans. Slot 5, for example, is team plan 6 and, by
// the next table, gadget 7. Reading and saving must use the same table or plans would change
// places.
const int kPlanTeamSlot[kPlanSlots] = {0, 4, 1, 5, 2, 6, 3, 7};
const int kPlanGadget[kPlanSlots] = {1, 3, 2, 4, 5, 7, 6, 8};

namespace {

constexpr int kChooserRequester = 815;
constexpr int kSlotFont = 0;
// The profile slots and the plan slot shown under each.
constexpr int kProfileSlots[4] = {0, 1, 4, 5};
// The chooser's gadgets on 815 (shared with the draft profile's file
// chooser: one gadget per role).
constexpr int kChooserList = 10, kChooserFolder = 11, kChooserUp = 12, kChooserDrives = 13, kChooserSelect = 14,
              kChooserDelete = 15, kChooserCancel = 16;
const DeleteConfirmLayout kDeleteAsk = {816, 1, 2, 3};

std::string names[kPlanSlots];
std::string folders[kPlanSlots];
// Kept at file scope because its address goes to the chooser, so it stays valid after PlansHandler
// returns.
FileChooserSetup chooser;

// The -1 ends the list for EnableForHumanTeam.
const int16_t kHumanGadgets[] = {1, 2, 3, 4, 5, 6, 7, 8, kPlansEditor, kPlansRevert, kPlansSave, -1};

CGadget* body(int n) { return TeamDataBody() ? TeamDataBody()->findAnyGadget((int16_t)n) : nullptr; }

int slotOfGadget(int gadget) {
  for (int s = 0; s < kPlanSlots; ++s)
    if (kPlanGadget[s] == gadget) return s;
  return -1;
}

bool isProfileSlot(int slot) {
  for (int p : kProfileSlots)
    if (p == slot) return true;
  return false;
}

void chosen(int gadget, const char* folder, const char* name, int slot) {
  // Other gadgets of the chooser, such as cancel and delete, leave the slot as it was.
  if (gadget != kChooserSelect) return;
  StorePlanChoice(folder, name, slot);
  DrawAllRequesters(nullptr, 1);
}

// The name up to its first '.'.
std::string baseName(const std::string& name) { return name.substr(0, name.find('.')); }

void toPlayEditor() {
  if (!CurrentTeam) return;
  CloseTeamDataScreen();
  HandTeamToPlayEditor(CurrentTeam, kExitTeamDataEditor);
}

}  // namespace

const char* PlanSlotName(int slot) { return slot >= 0 && slot < kPlanSlots ? names[slot].c_str() : ""; }
const char* PlanSlotFolder(int slot) { return slot >= 0 && slot < kPlanSlots ? folders[slot].c_str() : ""; }

void SetUpPlansPage() {
  RefreshPlans();
  SetUpTeamHeader();
}

void ClosePlansPage() {}

// Looks for the profile's .PRF file in the slot's folder and tests the bit worth 2 in its size in
// bytes: 6 bytes gives true, 4 bytes gives false. An empty slot or a file whose size cannot be
// read gives false.
bool ProfileHasOwnPlan(int slot) {
  if (slot < 0 || slot >= kPlanSlots || names[slot].empty()) return false;
  std::string path = folders[slot];
  // A separator is added only where the folder does not already end in one; an empty folder leaves
  // the bare file name.
  if (!path.empty() && path.back() != '\\' && path.back() != '/' && path.back() != ':') path += '/';
  path += baseName(names[slot]) + ".PRF";
  std::error_code error;
  std::uintmax_t size = std::filesystem::file_size(platform::hostPath(path.c_str()), error);
  // The error must be tested first: on failure file_size returns the largest value, which has this
  // bit set.
  return !error && (size & 2) != 0;
}

void ShowPlanSlots() {
  for (int slot = 0; slot < kPlanSlots; ++slot) {
    if (!isProfileSlot(slot)) continue;
    if (CGadget* g = body(kPlanGadget[slot])) {
      g->setFont(kSlotFont);
      g->setString(names[slot].c_str());
      g->setRedraw();
    }
    // The plan under the profile.
    int plan = slot + 2;
    if (CGadget* g = body(kPlanGadget[plan])) {
      g->setFont(kSlotFont);
      // Only the shown text is replaced; the plan name kept in the slot is untouched and is still
      // what gets saved.
      g->setString(ProfileHasOwnPlan(slot) ? kInProfileText : names[plan].c_str());
      g->setRedraw();
    }
  }
}

void RefreshPlans() {
  Team* t = CurrentTeam;
  if (!t) return;
  for (int slot = 0; slot < kPlanSlots; ++slot) {
    GamePlan& p = t->GetPlans()[kPlanTeamSlot[slot]];
    names[slot] = p.GetName();
    folders[slot] = p.GetPath();
  }
  ShowPlanSlots();
  EnableForHumanTeam(TeamDataBody(), kHumanGadgets);
  TeamScreensRoster = t->GetRoster();
  // This follows EnableForHumanTeam because that list includes the editor gadget, which must end
  // up disabled without a complete roster.
  if (!TeamScreensRoster || !TeamScreensRoster->IsComplete())
    if (CGadget* g = body(kPlansEditor)) g->Enable(0, 0);
}

void StorePlanChoice(const char* folder, const char* name, int slot) {
  if (slot < 0 || slot >= kPlanSlots) return;
  // A null or empty name or folder keeps the old one, so either can be replaced alone.
  if (name && *name) names[slot] = name;
  if (folder && *folder) {
    // Room for the folder and its terminator, so FixPath must not make the path longer.
    std::vector<char> fixed(std::strlen(folder) + 1);
    FixPath(fixed.data(), folder);
    folders[slot] = fixed.data();
  }
  ShowPlanSlots();
}

// Case is ignored in both names and folders, so a difference in case alone is no change.
bool PlansChanged() {
  Team* t = CurrentTeam;
  if (!t) return false;
  for (int slot = 0; slot < kPlanSlots; ++slot) {
    GamePlan& p = t->GetPlans()[kPlanTeamSlot[slot]];
    if (strcasecmp(names[slot].c_str(), p.GetName()) != 0 || strcasecmp(folders[slot].c_str(), p.GetPath()) != 0)
      return true;
  }
  return false;
}

void SavePlans() { PlansHandler(kPlansSave); }

void PlansHandler(int16_t gadget) {
  Team* t = CurrentTeam;
  if (!t) return;
  int slot = slotOfGadget(gadget);
  if (slot >= 0) {
    CGadget* g = body(gadget);
    POINT c = g ? g->getWindowCenter() : POINT{320, 240};
    chooser = FileChooserSetup{kChooserList, kChooserFolder, kChooserUp, kChooserDrives, kChooserSelect,
                               kChooserDelete, kChooserCancel, chosen, c.x, c.y, slot};
    // Slot 5 gives side 1 and half 1; slot 2 gives side 0 and half 0.
    int side = slot >= 4 ? 1 : 0, half = slot % 2;
    if (isProfileSlot(slot))
      ChooseProfileFile(kChooserRequester, &chooser, side, half, &kDeleteAsk);
    else
      ChoosePlanFile(kChooserRequester, &chooser, side, half, &kDeleteAsk);
    return;
  }
  switch (gadget) {
    case kPlansRevert:
      RefreshPlans();
      break;
    case kPlansSave:
      if (!TeamDataValidated()) {
        // SavePlans leads back to this case, and the team is still unchanged when the password is
        // asked for.
        AskTeamPassword(SavePlans);
        return;
      }
      for (int s = 0; s < kPlanSlots; ++s) {
        GamePlan& p = t->GetPlans()[kPlanTeamSlot[s]];
        p.SetName(names[s].c_str());
        p.SetPath(folders[s].c_str());
      }
      if (!SaveTeamDataLeague()) return;
      if (!RunInterruptedAction()) PlayWave(kSndSaved, 0);
      return;
    case kPlansEditor:
      // The handler and gadget are passed along so that this press can be repeated; a true result
      // means it must stop here for now.
      if (CheckUnsavedTeamData(PlansHandler, gadget)) return;
      toPlayEditor();
      return;
    default:
      break;
  }
  DrawAllRequesters(nullptr, 1);
}

void PlansHeaderHandler(int16_t gadget) {
  if (gadget == 2) ToggleTeamList();
}
