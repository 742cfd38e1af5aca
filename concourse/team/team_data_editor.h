// The team data editor: a team's names and coach, who runs it and its
// password, its home city, stadium type, modes, roster lock, jersey and
// draft settings on hub 7, with the questions and choosers it opens (64,
// 151, 141), and the team's eight plan and profile files (90, 93, 18).
#pragma once

#include <cstdint>

#include "io/lists.h"

class CGadget;
class FileBrowser;
class ListScroller;
class Team;
struct CityData;

constexpr int kTeamDataHub = 7, kHandToComputer = 64, kHomeCity = 151, kDraftSettingsPopup = 141,
              kPlansProfiles = 90, kProfileChooser = 93, kPlanChooser = 18;

// Gadgets of the hub (7).
enum : int16_t {
  kHubPassword = 2,
  kHubPlans = 7,
  kHubLeague = 13,
  kHubConference = 16,
  kHubCalling0 = 53,
  kHubCalling1 = 55,
  kHubCalling2 = 57,
  kHubArcade0 = 59,
  kHubArcade1 = 61,
  kHubArcade2 = 63,
  kHubDivision = 67,
  kHubCity = 71,
  kHubNickname = 72,
  kHubAbbreviation = 73,
  kHubCoach = 82,
  kHubControl = 83,
  kHubExtraText = 84,
  kHubStadium = 85,
  kHubHomeCity = 86,
  kHubStadium0Label = 91,
  kHubStadium1Label = 93,
  kHubStadium2Label = 95,
  kHubCityCopy = 97,
  kHubHumanLabel = 99,
  kHubComputerLabel = 102,
  kHubRosterLock = 103,
  kHubLeave = 104,
  kHubJerseys = 117,
  kHubDraftProfile = 119,
  kHubDraftSettings = 129,
  kHubJersey0 = 144,
  kHubJersey1 = 145,
  kHubStore = 147,
};

// Gadgets of 64, 151 and 141.
enum : int16_t {
  kComputerYes = 21,
  kCityChoose = 55,
  kCityCancel = 56,
  kCityUp = 57,
  kCityDown = 58,
  kCityList = 59,
  kCitySlider = 63,
  kDraftDefault = 5,
  kDraftCustom = 6,
  kDraftCancel = 7,
  kDraftOk = 8,
  kDraftRaise = 10,
  kDraftLower = 22,
  kDraftValueA = 40,
  kDraftValueB = 46,
  kDraftShareA = 60,
  kDraftShareB = 66,
};

struct TeamDataState {
  CGadget* stadiumLabels[3];
  CGadget* humanLabel;
  CGadget* computerLabel;
  GenList<CityData>* cities;
  Team* team;
  int16_t nameChanged;
  uint8_t readOnly;
  char cityName[17];
  ListScroller* cityScroller;
  int16_t listRow;
};

// Opens the editor for the team office's working copy: the hub, with the
// name change of this visit forgotten.
void TeamDataEditor(Team* team);
// Shows the hub again (the sub-screens' way back); a new state each time.
void TeamDataHub(Team* team);
void TeamDataHubHandler(int16_t gadget);
// The state of the showing, or null.
TeamDataState* CurrentTeamDataState();
// Lets the state go (the editor left).
void FreeTeamDataState();

void HandToComputerHandler(int16_t gadget);
void HomeCityScreen();
void HomeCityHandler(int16_t gadget);
const char* HomeCityRowText(int16_t list, int16_t row);
void DraftSettingsScreen();
void DraftSettingsHandler141(int16_t gadget);
// The six shares of a group of draft settings: value x 100 / sum, then 1
// more to each non-zero share in turn until they make 100; all 0 for a
// group of zeros.
void DraftSettingShares(const int8_t values[6], int out[6]);
// The run's memory of draft settings, and the values of 141 while it is up.
const int8_t* DraftSettingsMemory();
int8_t* DraftSettingsValues();

// Plans and profiles.
void PlansProfilesScreen();
void PlansProfilesHandler(int16_t gadget);
// The team's eight slots as requester 90 was last opened from the hub.
void TakePlanBackup(Team* team);
void ProfileChooser(int side, int half);
void PlanChooser(int side, int half);
void ChooserHandler(int16_t gadget);
FileBrowser* ChooserBrowser();
// The folders where a profile and a plan were last chosen ("" none).
const char* LastProfileFolder();
const char* LastPlanFolder();
void ForgetChooserFolders();
// The plan and profile files of a side: kind from the size, tag from the
// first four bytes.
const char* ProfileFilter(const struct FileFindRecord& file, int listed, int* list);
const char* PlanFilter(const struct FileFindRecord& file, int listed, int* list);
