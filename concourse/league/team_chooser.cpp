// The team chooser popup: one of the league's teams picked by its city.
#include "frontframe/frame.h"
#include "frontframe/screens.h"
#include "vosk/host/host.h"
#include "league/editor_handoff.h"
#include "league/league.h"
#include "league/team.h"
#include "league_screens.h"
#include "team_data.h"

namespace {

// Opens a popup list of the league's teams and keeps the two callbacks it was given. A click on a
// row goes through TeamChooserHandler, which either sets CurrentTeam and reports the pick or hands
// over to the list callback. The popup, its list and the callbacks are file state, so each opening
// replaces those of the one before.
constexpr int kExit = 999, kListFont = 6, kSelected = 255, kUnselected = 251;

CRequester* chooser;
CListGadget* chooserList;
void (*chosen)();
void (*listed)();

}  // namespace

CRequester* TeamChooser() { return chooser; }

Team* TeamChooserPopup(int requester, void (*onChosen)(), void (*onList)()) {
  chooser = OpenPopupWithExit(requester, kExit);
  chooser->Show(1);
  DrawAllRequesters(nullptr, 1);
  chosen = onChosen;
  listed = onList;
  chooser->setHandleFunc(TeamChooserHandler);
  chooserList = nullptr;
  for (CGadget* g = chooser->getGadgets(); g; g = g->getNext())
    if (g->isList()) {
      chooserList = static_cast<CListGadget*>(g);
      break;
    }
  if (chooserList) {
    chooserList->setGetFunc([](CListGadget*, int, void* item) { return TeamCityLineText(item); });
    chooserList->setFont(kListFont);
    chooserList->setSelColor(kSelected);
    chooserList->setUnselColor(kUnselected);
  }
  // A current team has to be set before the fill, which selects that team's row.
  EnsureSelectedTeam();
  FillTeamListGadget(chooserList);
  DrawAllRequesters(nullptr, 1);
  return CurrentTeam;
}

void TeamChooserHandler(int16_t gadget) {
  if (!chooser) return;
  if (gadget == kExit) {
    chooser->Hide();
    DrawAllRequesters(nullptr, 1);
    return;
  }
  if (!chooserList || gadget != chooserList->getID()) return;
  // The list callback takes precedence: CurrentTeam stays as it was and the chosen callback is not
  // run.
  if (listed) {
    listed();
    chooser->Hide();
    DrawAllRequesters(nullptr, 1);
    return;
  }
  chooser->Hide();
  if (auto* t = static_cast<Team*>(chooserList->getItemData(chooserList->getCurSel()))) CurrentTeam = t;
  if (chosen)
    chosen();
  else
    DrawAllRequesters(nullptr, 1);
}
