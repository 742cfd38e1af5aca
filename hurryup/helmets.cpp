// The match-up's helmets: each side's gadget names its archive; while the
// league's teams are as shipped each team shows its own cell, otherwise the
// generic cell in the club's colours over the side's fixed ranges.
#include "frontframe/help.h"
#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "hurryup.h"
#include "league/league.h"
#include "league/logo_cells.h"
#include "league/team.h"
#include "ui/requester.h"
#include "ui/voz.h"

namespace hurryup {

namespace {

CBOAFile* archives[2];

CBOABitmap* helmetBitmap(int16_t number) {
  CRequester* head = GetHeadRequester();
  CRequester* matchup = head ? head->findRequester(kMatchup) : nullptr;
  CGadget* g = matchup ? matchup->findAnyGadget(number) : nullptr;
  return g ? g->getBitmap(0) : nullptr;
}

// The archive the gadget's picture names, opened on first use.
CBOAFile* archiveOf(int side, const CBOABitmap* bitmap) {
  if (!archives[side]) {
    auto* file = new CBOAFile;
    if (!file->open(bitmap->GetFilename())) {
      delete file;
      return nullptr;
    }
    file->LoadCellHeaders();
    archives[side] = file;
  }
  return archives[side];
}

void showHelmet(int side, int16_t number, Team* team, bool shipped) {
  CBOABitmap* bitmap = helmetBitmap(number);
  if (!bitmap || !team) return;
  CBOAFile* file = archiveOf(side, bitmap);
  if (!file) return;
  const int cell = shipped ? LogoCellNumber(team->GetLogo()) : logocells::kGenericCell;
  VOZ_CELL* picture = cell >= 0 ? file->LoadCellNum(cell, 0) : nullptr;
  if (!picture) return;
  bitmap->SetCellPtr(picture, 1);
  if (!shipped) {
    const auto& ramps = logocells::kMatchupHelmetRamps[side];
    for (int k = 0; k < 4; ++k) {
      uint8_t colour[3];
      team->GetColor(ramps[k].colour, colour);
      SetColorRamp(colour, ramps[k].first, ramps[k].last, bitmap, k == 3);
    }
  }
  CRequester* matchup = GetHeadRequester()->findRequester(kMatchup);
  if (CGadget* g = matchup->findAnyGadget(number)) g->Show(1);
}

}  // namespace

void ShowHelmets(Team* home, Team* road) {
  const bool shipped = State.league && State.league->GetBuiltInTeams() != 0;
  showHelmet(0, kHomeHelmet, home, shipped);
  showHelmet(1, kRoadHelmet, road, shipped);
}

void CloseHelmetArchives() {
  for (CBOAFile*& file : archives) {
    if (!file) continue;
    file->close();
    delete file;
    file = nullptr;
  }
}

}  // namespace hurryup
