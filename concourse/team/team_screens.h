// Routines the team screens share: the team's name and emblem, the team
// list of a screen's team panel with the current team selected, and the
// panel itself (league name, team name, logo, record lines and the team
// list popup) as a screen describes it.
#pragma once

#include <cstdint>

class CBOAFile;
class CFXTimer;
class CGadget;
class CListGadget;
class CRequester;
class League;
class Team;

// "city nickname" of the current team in font 2.
void ShowCurrentTeamName(CRequester* requester, int16_t gadget);
// The current team's logo in the gadget: its own cell while the league's
// teams are the original ones, else the generic helmet shaded from the
// team's colours; the archive is the one the gadget's bitmap names.
void ShowTeamEmblem(CRequester* requester, int16_t gadget);
// The logo cell from the archive the gadget's bitmap names, its palette
// into the requester's, shaded from the team's colours when one is given;
// false (the gadget hidden) when the cell cannot be had.
bool ShowLogoCell(CRequester* requester, int16_t gadget, int cell, Team* shadeFrom = nullptr);

// Every team of the league by city into the list, the row holding the
// current team selected (by the team itself, not by its city: two teams may
// share a city) and scrolled about to the middle; its slider follows.
// Returns the selected row, -1 when the current team is not listed.
int FillTeamListRows(CListGadget* list, League* league, Team* current);
// The first team by city when none is current.
void EnsureCurrentTeam();

// A profile file carries its own game plan when <folder>\<name>.PRF (its
// own extension replaced) exists and its size has bit 1 set; the file is
// not opened.
bool ProfileCarriesPlan(const char* folder, const char* name);

// The team handed to the play editor: "editor.in" for it with the
// controllers (1 and 16 when joystick 1 is there, else 16 and 4) and its
// arcade mode, its city as the edited team's name, then the module asked
// to end with the exit code.
void HandTeamToPlayEditor(Team* team, int exitCode);

// The team screens in the order of the team popups' gadgets: 1 team data,
// 2 roster, 3 statistics, 4 news and schedule, 5 hub, 6 front office,
// 7 training camp; null for another number or a screen not in the program
// yet.
void (*TeamScreenOfRole(int role))();

// The screens of a league and season popup's gadgets 1 to 6 (league menu,
// information, week, begin season, reports, season office) and of its
// leaders gadget (13, or 26 on the hub's); null otherwise.
void (*LeagueJumpTarget(int gadget))();
// A press in a league and season popup: its exit gadget or a screen's
// hides it; a screen's then closes the screen shown (close), makes sure the
// set-up's league is open with its schedule and opens the screen.
void FollowLeagueJump(CRequester* popup, int gadget, int exitGadget, void (*close)());

// Opens a league and season popup with its exit gadget, the gadgets of
// screens not in the program yet disabled; returns it.
CRequester* OpenLeagueJumpPopup(int number, int exitGadget, void (*handler)(int16_t), const int16_t* notYet);

// A screen's team panel: the panel popup with its logo, league name, team
// name and record list gadgets, the team list popup with its list and
// slider; 0xFFFF for a gadget the panel lacks (its step is skipped).
struct TeamPanel {
  CRequester* panel = nullptr;
  uint16_t logo = 0xFFFF, leagueName = 0xFFFF, teamName = 0xFFFF, recordList = 0xFFFF;
  CRequester* teamList = nullptr;
  uint16_t list = 0xFFFF, slider = 0xFFFF;
  CBOAFile* archive = nullptr;
  // Run after every refill of the panel.
  void (*afterRefill)() = nullptr;
  // Run before a team pick takes effect; false keeps the current team.
  bool (*guard)() = nullptr;
};
// Opens the logo archive when not yet open, sets the fonts and row texts,
// makes sure a team is current, fills the panel and the team list.
void SetUpTeamPanel(TeamPanel& panel);
void FillTeamPanel(TeamPanel& panel);
void FillTeamPanelList(TeamPanel& panel);
// The list's picked row made current (unless the guard refuses), the list
// hidden, the panel refilled.
void PickPanelTeam(TeamPanel& panel);
// Shows the team list when hidden, hides it when shown.
void ToggleTeamPanelList(TeamPanel& panel);
void CloseTeamPanelArchive(TeamPanel& panel);
// The team list popup's handler for a panel: its list picks, its exit
// gadget hides it.
void HandleTeamPanelList(TeamPanel& panel, int16_t gadget, int exitGadget);

// A team screen's opening, in two steps around the screen's own work: the
// title, its link title and the revealed gadgets (to -1), the twinkle
// anchor and the glints hidden while the screen is drawn and its
// background kept (returns the anchor); then the titles slid in, the
// gadgets revealed and the twinkle started (returns its timer).
CGadget* HideTeamScreenOpening(CRequester* r, int16_t title, int16_t linkTitle, const int16_t* revealed);
CFXTimer* PlayTeamScreenOpening(CRequester* r, int16_t title, int16_t linkTitle, const int16_t* revealed,
                                CGadget* anchor);

// A full screen of the team editors raised over the chain: every other
// requester is hidden so that no click reaches what lies under it.
CRequester* RaiseTeamScreen(int number);
// The requester shown with its handler, everything drawn, the pointer back.
void ShowTeamScreen(CRequester* requester, void (*handler)(int16_t));
