// The player card's front.
#include "player_card.h"

#include <cstdio>

#include "frontframe/screens.h"
#include "league/editor_handoff.h"
#include "league/league.h"
#include "league/player.h"
#include "league/team.h"
#include "ui/gadgets.h"
#include "ui/voz.h"

namespace {

// Puts a card background and a player's photo, both read from cell archives, into gadgets the
// caller owns. PlayerCard draws the background first, since showPhoto takes the photo's place from
// it: a background at y 100 of height 200 puts a photo 120 high at y 180. Whatever is missing on
// the way, from gadget to archive to cell, ends with the photo hidden. Entry 0 of this table is
// null so that archive numbers index it directly.
const char* const kPhotoArchiveNames[kPhotoArchives + 1] = {
    nullptr,   "PHOTO01", "PHOTO02", "PHOTO03", "PHOTO04", "PHOTO05", "PHOTO06", "PHOTO07", "PHOTO08", "PHOTO09",
    "PHOTO10", "PHOTO11", "PHOTO12", "PHOTO13", "PHOTO14", "PHOTO15", "PHOTO16", "PHOTO17", "PHOTO18", "PHOTO19",
    "PHOTO20", "PHOTO21", "PHOTO22", "PHOTO23", "PHOTO24", "PHOTO25", "PHOTO26", "PHOTO27", "PHOTO28", "PHOTO29",
    "PHOTO30"};

// The photo of the player into the gadget; false when he has none.
bool showPhoto(CGadget* background, CGadget* photo, RosPlayer* player) {
  CBOABitmap* b = photo ? photo->getBitmap(0) : nullptr;
  if (!b || !player) return false;
  // Read as signed bytes, so a stored 255 becomes -1 and is turned down by the range checks below.
  const int archiveNumber = (int8_t)player->GetPhotoArchive();
  const int photoNumber = (int8_t)player->GetPhotoCell();
  const char* name = PhotoArchiveName(archiveNumber);
  if (!name || photoNumber < 0 || photoNumber > 99) return false;
  char cellName[12];
  // Two digits each: photo 5 of archive 7 is the cell "0705".
  std::snprintf(cellName, sizeof cellName, "%02d%02d", archiveNumber, photoNumber);
  CBOAFile archive;
  if (!archive.open(name)) return false;
  archive.LoadCellHeaders();
  const int n = archive.FindCell(cellName);
  VOZ_CELL* c = n >= 0 ? archive.LoadCellNum(n, 0) : nullptr;
  archive.close();
  if (!c) return false;
  b->SetFilename(name);
  b->SetCellName(cellName);
  b->SetCellPtr(c, 1);
  photo->Show(1);
  // Standing on the background's lower edge.
  photo->setY((int16_t)(background->getY() + background->getHeight() - c->height));
  DrawGadget(photo);
  return true;
}

}  // namespace

const char* PhotoArchiveName(int n) { return n >= 0 && n <= kPhotoArchives ? kPhotoArchiveNames[n] : nullptr; }

// Logos 1 to 31 give cells 0 to 30. A league without built-in teams, a missing team or a logo
// outside that range gets the generic card.
int PlayerCardCell() {
  if (CurrentLeague && CurrentLeague->GetBuiltInTeams() && CurrentTeam) {
    const int logo = CurrentTeam->GetLogo();
    if (logo >= 1 && logo <= kGenericCardCell) return logo - 1;
  }
  return kGenericCardCell;
}

void PlayerCard(CGadget* background, CGadget* photo, RosPlayer* player) {
  CBOABitmap* b = background ? background->getBitmap(0) : nullptr;
  if (b) {
    CBOAFile archive;
    if (archive.open(kCardArchive)) {
      archive.LoadCellHeaders();
      // Kept in a variable because the fallback below changes it; the name set on the bitmap must
      // be that of the cell really loaded.
      int cell = PlayerCardCell();
      VOZ_CELL* c = archive.LoadCellNum(cell, 0);
      // A cell the archive lacks: the generic card.
      if (!c) c = archive.LoadCellNum(cell = kGenericCardCell, 0);
      if (c) {
        b->SetCellPtr(c, 1);
        b->SetCellName(archive.GetCellName(cell));
        // The background's colours are put into the palette before it is drawn.
        CRequester::setPaletteEntries(b);
        CRequester::selectPalette(0);
        background->Show(1);
        DrawGadget(background);
      }
      archive.close();
    }
  }
  // Without a background there is no edge to stand on, so the photo is hidden without being looked
  // up.
  if (!background || !showPhoto(background, photo, player)) {
    if (photo) photo->Hide();
  }
}
