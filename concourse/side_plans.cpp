// A game side's eight plan and profile files: taken from its team, shown on
// a screen, and where the front end's choosers put the one chosen.
#include <cstdio>

#include "frontframe/plan_chooser.h"
#include "io/files.h"
#include "league/game_setup.h"
#include "league/gameplan.h"
#include "league/team.h"
#include "platform/paths.h"
#include "pregame.h"
#include "ui/requester.h"

const char kInProfileText[] = "In Profile";

namespace {

// The side last named by UseTeamPlans or ShowSidePlans.
int plansSide;
int (*teamPlansDone)(int);
CRequester* plansRequester;

constexpr int kCityGadget = 13, kCityFont = 8;
// Each half's gadgets in slot order: offensive profile, offensive plan,
// defensive profile, defensive plan.
constexpr int kHalfGadgets[2][4] = {{14, 15, 18, 19}, {16, 17, 20, 21}};

void setText(CRequester* r, int number, const char* text) {
  if (CGadget* g = r->findAnyGadget((int16_t)number)) {
    g->setString(text);
    g->setRedraw();
  }
}

// A profile whose size has the value-2 bit carries its plan inside it.
bool planInProfile(GamePlan* profile) {
  char path[600];
  if (!makeFileName(path, profile->GetPath(), profile->GetName(), ".PRF")) return false;
  FILE* f = platform::openFile(path, "rb");
  if (!f) return false;
  long size = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
  std::fclose(f);
  return size >= 0 && (size & 2) != 0;
}

void showHalf(CRequester* r, int side, int half) {
  GamePlan* slots[4] = {CurrentGame->GetOffProfile(side, half), CurrentGame->GetOffPlan(side, half),
                        CurrentGame->GetDefProfile(side, half), CurrentGame->GetDefPlan(side, half)};
  for (int i = 0; i < 4; ++i) {
    setText(r, kHalfGadgets[half][i], slots[i]->GetName());
    if (i % 2 == 0 && planInProfile(slots[i])) {
      setText(r, kHalfGadgets[half][i + 1], kInProfileText);
      ++i;
    }
  }
}

// The chosen file goes into the current game's side.
void storeInGame(int plan, int kind, int half, const char* folder, const char* name) {
  if (!CurrentGame) return;
  GamePlan* slot = plan ? (kind ? CurrentGame->GetDefPlan(plansSide, half) : CurrentGame->GetOffPlan(plansSide, half))
                        : (kind ? CurrentGame->GetDefProfile(plansSide, half)
                                : CurrentGame->GetOffProfile(plansSide, half));
  slot->SetPath(folder);
  slot->SetName(name);
}

}  // namespace

void UseTeamPlans(int (*done)(int), int side, int) {
  PlanChooserStore = storeInGame;
  teamPlansDone = done;
  plansSide = side ? 1 : 0;
  if (CurrentGame)
    if (Team* t = CurrentGame->GetTeam(plansSide)) CurrentGame->SetPlans(plansSide, t->GetPlans());
  if (done) done(1);
}

void ShowSidePlans(CRequester* r, int side) {
  PlanChooserStore = storeInGame;
  plansRequester = r;
  plansSide = side ? 1 : 0;
  if (!r || !CurrentGame) return;
  if (CGadget* g = r->findAnyGadget(kCityGadget)) {
    g->setFont(kCityFont);
    Team* t = CurrentGame->GetTeam(plansSide);
    g->setString(t ? t->GetCity() : "");
    g->setRedraw();
  }
  showHalf(r, plansSide, 0);
  showHalf(r, plansSide, 1);
}

void ShowSidePlanNames(int, const char*, const char*, int) {
  ShowSidePlans(plansRequester, plansSide);
  DrawAllRequesters(nullptr, 1);
}
