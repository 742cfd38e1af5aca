// The team tab popups of the league screens: seven team screens and Back.
#include "frontframe/frame.h"
#include "frontframe/screens.h"
#include "league_screens.h"
#include "screens.h"
#include "season_office.h"

namespace {

CRequester* popup;
int first;
TeamScreenGo goTo;

}  // namespace

CRequester* OpenTeamTabPopup(int number, int firstGadget, TeamScreenGo go) {
  popup = OpenPopupWithExit(number, kTeamTabExit);
  first = firstGadget;
  goTo = go;
  popup->setHandleFunc(TeamTabPopupHandler);
  // The team screens after the first are not in the program yet.
  for (int n = firstGadget + 1; n < firstGadget + 7; ++n) EnableToggleGadget(popup, n, 0, 0);
  popup->Show(1);
  popup->setFlags(kReqFullRedraw, 1);
  DrawAllRequesters(nullptr, 1);
  return popup;
}

CRequester* TeamTabPopup() { return popup && popup->isVisible() ? popup : nullptr; }

void TeamTabPopupHandler(int16_t gadget) {
  MakeDefaultTeamCurrent();
  if (gadget == kTeamTabExit) {
    if (popup) popup->Hide();
    popup = nullptr;
    DrawAllRequesters(nullptr, 1);
  } else if (gadget == first) {
    popup = nullptr;
    if (goTo)
      goTo(EnterTeamDataScreen);
    else
      EnterTeamDataScreen();
  }
}
