// The substitution dialog (template 130): another roster player for the
// selected player's place, from the players his position may take; its
// "Sets" button opens the player sets.
#pragma once

#include <vector>

#include "platform/win.h"

class Play;
class TeamPlayer;
class EditorRoster;

constexpr int kSubstitutionDialog = 130, kSubstitutionList = 1279, kSubstitutionNumber = 1336,
              kSubstitutionName = 1337, kSubstitutionSets = 1343;

// The roster players offered for the selected place of play, whose
// position code is code, in the order the list first shows them.
std::vector<TeamPlayer*> SubstitutionCandidates(EditorRoster& roster, const Play& play, int32_t code);

// Puts chosen into place `place` of play: a question first when logic would
// be erased (false after its Cancel), the two swap places when chosen
// already stands in the play.
bool Substitute(Play& play, int place, TeamPlayer* chosen);

INT_PTR SubstitutionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Dialog 130 for ActivePlay's CurrentPlayer; 1 when a player was put in.
int SubstitutionDialog();
// The same with another procedure in front of the dialog's (tests).
int SubstitutionDialogWith(DLGPROC proc);
// The substitution dialog's rows now (tests and the golden frame).
std::vector<TeamPlayer*> SubstitutionRows();
