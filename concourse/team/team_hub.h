// The team hub (requester 554): the current team's home screen with its
// panel (league and team names, logo, record and week lines, the team
// list), the eight plan and profile files it plays with, the way to the
// play editor, and the tabs to the team and league screens.
#pragma once

#include <cstdint>
#include <string>

class CRequester;

constexpr int kTeamHub = 554, kHubLeagueJump = 555, kHubTeamPanel = 826, kHubPlans = 827, kHubTeamList = 828,
              kHubChooser = 829, kHubDeleteAsk = 830, kHubSaveQuestion = 848;
constexpr int kHubPopupExit = 600;
constexpr uint16_t kNoPendingGadget = 0xFFFF;
// Gadgets of 827: the eight slots, the play editor, reload, save.
constexpr int kHubEditor = 9, kHubReload = 10, kHubSave = 11;
constexpr int kHubSlotCount = 8;
// Working slot n mirrors the team's plan slot kHubTeamSlot[n] and shows on
// gadget kHubSlotGadget[n] of 827.
extern const int kHubTeamSlot[kHubSlotCount];
extern const int kHubSlotGadget[kHubSlotCount];
// The exit code of the hub's trip to the play editor.
constexpr int kExitTeamHubEditor = 13;

using HubHandler = void (*)(int16_t gadget);

// Handlers of the hub's requesters; they live in the hub's own namespace,
// beside other screens' handlers of the same names.
namespace teamhub {
void TeamHubHandler(int16_t gadget);
void LeagueJumpHandler(int16_t gadget);
void TeamPanelHandler(int16_t gadget);
void PlanProfileHandler(int16_t gadget);
void TeamListHandler(int16_t gadget);
void SaveQuestionHandler(int16_t gadget);
}  // namespace teamhub

// The choosers' completion: name and folder (when given) into the slot.
void PlanProfileChosen(int gadget, const char* folder, const char* name, int slot);
// 0 when the caller may go on; 1 when the save question was opened and the
// action waits for its answer.
int CheckUnsavedPlanProfiles(HubHandler handler, int16_t gadget);
// The hub's objects let go (effects, logo archive, its popups hidden).
void CloseTeamHub();

// The working set and the pending action, for the tests.
const std::string& HubSlotName(int slot);
const std::string& HubSlotFolder(int slot);
uint16_t HubPendingGadget();
HubHandler HubPendingHandler();

// The play editor's way back to the hub (exit code 13): the hand-off read
// back, the set-up on the league of the trip, the team of the trip made
// current (else [Overall] "DefaultTeam", else team 1), then the hub; a
// missing or damaged hand-off is reported and the main menu opens.
void ReturnFromPlayEditorToHub();
