// The front of the player card: a background by the current team and the
// player's photo standing on its lower edge, drawn into two gadgets of the
// calling screen.
#pragma once

class CGadget;
class RosPlayer;

// The card backgrounds: cell n - 1 for logo number n, cell 31 the
// generic card.
constexpr const char kCardArchive[] = "Dback_b";
constexpr int kGenericCardCell = 31;
constexpr int kPhotoArchives = 30;

// The photo archive of number n (1-30); null for any other number.
const char* PhotoArchiveName(int n);
// The card background cell for the current team and league.
int PlayerCardCell();
void PlayerCard(CGadget* background, CGadget* photo, RosPlayer* player);
