// The second half's plans and profiles: the plans tab with a panel per
// side, the choosers that change one entry, and game.in2, which the action
// game reads when it resumes.
#include <cstdio>
#include <cstring>

#include "frontframe/plan_chooser.h"
#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "interlude.h"
#include "io/files.h"
#include "vosk/host/glue.h"
#include "league/league.h"
#include "league/team.h"
#include "paths.h"
#include "twoplayer/multiplayer.h"

namespace interlude {

namespace {

constexpr char kSecondHalfFile[] = "game.in2", kSecondHalfTemp[] = "game.in2.xxx";

// Gadget, side and entry of each chooser button of the plans tab.
struct EntryButton {
  int16_t gadget;
  int side;
  PlanEntry entry;
};
constexpr EntryButton kEntryButtons[] = {{425, 0, kOffProfile}, {426, 0, kOffPlan}, {427, 1, kOffProfile},
                                         {428, 1, kOffPlan},    {429, 0, kDefProfile}, {430, 0, kDefPlan},
                                         {431, 1, kDefProfile}, {432, 1, kDefPlan}};
// The names gadgets of popups 345 and 346, in entry order.
constexpr int16_t kEntryNames[kPlanEntries] = {6, 7, 8, 9};
// The chooser's gadgets, as the front end's choosers have them.
constexpr FileChooserSetup kChooserTemplate = {1, 42, 3, 17, 8, 9, 10, nullptr, 320, 240, 0};

int choosingSide = -1;
PlanEntry choosingEntry = kOffProfile;
FileChooserSetup chooserSetup;

CRequester* plansPopup(int side) {
  CRequester* head = GetHeadRequester();
  return head ? head->findRequester((int16_t)(side ? kRoadPlansPopup : kHomePlansPopup)) : nullptr;
}

void fillPlansPopup(int side) {
  CRequester* r = plansPopup(side);
  if (!r) return;
  const SideRecord& s = Game.side[side];
  if (CGadget* title = r->findAnyGadget(1); title && title->isBool() && s.team) {
    title->setString(s.team->GetNickname());
  }
  for (int e = 0; e < kPlanEntries; ++e)
    if (CGadget* g = r->findAnyGadget(kEntryNames[e]); g && g->isBool()) g->setString(s.file[e]);
  r->setFlags(kReqFullRedraw, 1);
}

void lockPanels() {
  CRequester* head = GetHeadRequester();
  CRequester* p = head ? head->findRequester(kHalftimePanel) : nullptr;
  if (!p) return;
  for (const EntryButton& b : kEntryButtons)
    if (CGadget* g = p->findAnyGadget(b.gadget)) g->Enable(SidePlansLocked(Game, b.side) ? 0 : 1, 0);
}

// The chooser hands its file here before it closes, only when the file is
// of the side asked for.
void storeChoice(int plan, int kind, int, const char* folder, const char* name) {
  if (choosingSide < 0) return;
  const PlanEntry wanted = plan ? (kind ? kDefPlan : kOffPlan) : (kind ? kDefProfile : kOffProfile);
  if (wanted != choosingEntry) return;
  SideRecord& s = Game.side[choosingSide];
  std::snprintf(s.folder[choosingEntry], kPlanChars, "%s", folder ? folder : "");
  std::snprintf(s.file[choosingEntry], kPlanChars, "%s", name ? name : "");
}

void chooserDone(int, const char*, const char*, int) {
  const int side = choosingSide;
  choosingSide = -1;
  PlanChooserStore = nullptr;
  ExtendAutoAdvance(Game);
  if (side >= 0) fillPlansPopup(side);
  DrawAllRequesters(nullptr, 1);
}

}  // namespace

bool SidePlansLocked(const GameRecord& game, int side) {
  const SideRecord& s = game.side[side ? 1 : 0];
  return (game.leagueGame && s.passValid == 0) || s.inputDevice == kLockedDevice;
}

void ShowPlanPanels(bool show) {
  for (int side = 0; side < 2; ++side) {
    CRequester* r = plansPopup(side);
    if (show) {
      if (!r) r = OpenPopupRequester(side ? kRoadPlansPopup : kHomePlansPopup);
      if (r) r->Show(1);
      fillPlansPopup(side);
    } else if (r) {
      r->Show(0);
    }
  }
  if (show) {
    lockPanels();
    CRequester* head = GetHeadRequester();
    CRequester* p = head ? head->findRequester(kHalftimePanel) : nullptr;
    for (int side = 0; side < 2 && p; ++side) {
      const SideRecord& s = Game.side[side];
      CGadget* g = p->findAnyGadget(side ? kRoadPlanHeading : kHomePlanHeading);
      if (!g || !g->isBool() || !s.team) continue;
      char text[64];
      std::snprintf(text, sizeof text, "%s %s, second half", s.team->GetCity(), s.team->GetNickname());
      g->setString(text);
      FitGadgetTextFont(g);
    }
  }
  DrawAllRequesters(nullptr, 1);
}

void ChangeSecondHalfEntry(int16_t gadget) {
  for (const EntryButton& b : kEntryButtons) {
    if (b.gadget != gadget) continue;
    if (SidePlansLocked(Game, b.side)) return;
    choosingSide = b.side;
    choosingEntry = b.entry;
    chooserSetup = kChooserTemplate;
    chooserSetup.done = chooserDone;
    chooserSetup.user = gadget;
    PlanChooserStore = storeChoice;
    const int kind = b.entry == kDefProfile || b.entry == kDefPlan ? 1 : 0;
    if (b.entry == kOffProfile || b.entry == kDefProfile)
      ChooseProfileFile(kPlanChooser, &chooserSetup, kind, 1, nullptr);
    else
      ChoosePlanFile(kPlanChooser, &chooserSetup, kind, 1, nullptr);
    return;
  }
}

bool WriteSecondHalfSetup(const GameRecord& game) {
  FILE* out = my_fopen(kSecondHalfTemp, "wb");
  if (!out) {
    // An earlier game's file would hand its plans to this game's second
    // half; without one the action game takes the names of game.in.
    platform::removeFile(kSecondHalfFile);
    return false;
  }
  for (int side = 0; side < 2; ++side)
    for (int e = 0; e < kPlanEntries; ++e) {
      putString(game.side[side].folder[e], out);
      putString(game.side[side].file[e], out);
    }
  const bool written = !std::ferror(out);
  const bool closed = my_fclose(out) == 0;
  // Nothing replaces a good game.in2 unless all sixteen names are in.
  if (!written || !closed || !updateFile(kSecondHalfTemp, kSecondHalfFile)) {
    platform::removeFile(kSecondHalfTemp);
    platform::removeFile(kSecondHalfFile);
    return false;
  }
  return true;
}

bool ExchangeSecondHalf(GameRecord& game) {
  MultiPlayer& link = AMultiPlayer;
  const int local = link.GetTeamIndex() == 1 ? 0 : 1;
  const SideRecord& mine = game.side[local];
  link.SetGameInfoPP(1, mine.folder[kOffPlan], mine.file[kOffPlan], mine.folder[kOffProfile], mine.file[kOffProfile],
                     mine.folder[kDefPlan], mine.file[kDefPlan], mine.folder[kDefProfile], mine.file[kDefProfile]);
  // A failed exchange leaves the link without the other side's names:
  // that side keeps those game.in gave it.
  if (!link.ExchangeSecondHalfInfo()) return false;
  SideRecord& other = game.side[1 - local];
  const char* names[kPlanEntries][2] = {{link.GetOffProfilePath(1), link.GetOffProfile(1)},
                                        {link.GetOffPlanPath(1), link.GetOffPlan(1)},
                                        {link.GetDefProfilePath(1), link.GetDefProfile(1)},
                                        {link.GetDefPlanPath(1), link.GetDefPlan(1)}};
  for (int e = 0; e < kPlanEntries; ++e) {
    std::snprintf(other.folder[e], kPlanChars, "%s", names[e][0]);
    std::snprintf(other.file[e], kPlanChars, "%s", names[e][1]);
  }
  return true;
}

void SecondHalfStep() {
  if (Game.firstByte == 0 && !Game.over) {
    bool lost = false;
    if (AMultiPlayer.IsActive()) {
      DisableScreen();
      lost = !ExchangeSecondHalf(Game);
      EnableScreen();
    }
    WriteSecondHalfSetup(Game);
    if (lost) {
      // As the action game ends a game whose link is gone: told, the link
      // closed, and the front end keeps the broken-off game.
      AMultiPlayer.ConnectionLost();
      GlueApp.SetExitFlag(0);
      ExitCode = kExitFrontEnd;
    }
  }
  if (!Game.leagueGame) FreeGameLeagues(Game);
  SetScreenHandler(nullptr);
}

}  // namespace interlude
