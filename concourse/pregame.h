// The pre-game match-up screen (506): both teams under a title naming the
// kind of game, and the popups that fix the game's weather (500), stadium
// (503), coaching levels (501), plans and profiles (502) and quarter length
// and jerseys (510) just before it is played.
#pragma once

#include <cstdint>

class CRequester;

constexpr int kPregameScreen = 506, kWeatherPopup = 500, kCoachingPopup = 501, kPlansPopup = 502,
              kStadiumPopup = 503, kGameOptionsPopup = 510, kPlanChooserPopup = 620;
// Gadgets of 506.
constexpr int kPregameBack = 5, kPregamePlay = 6, kWeatherButton = 8, kStadiumButton = 11, kCoachingButton = 79,
              kPlansButton = 80, kGameOptionsButton = 128;
constexpr int kPregameLogo[2] = {22, 23};
// The sounds the popup buttons play, and the one of the logos sliding in.
constexpr int kLogoSlideSound = 30;

void PregameScreen();
void PregameHandler(int16_t gadget);
void FreePregameScreen();

void WeatherPopupHandler(int16_t gadget);
void StadiumPopupHandler(int16_t gadget);
void CoachingPopupHandler(int16_t gadget);
void PlansPopupHandler(int16_t gadget);
void GameOptionsPopupHandler(int16_t gadget);

// The screen's state, for the tests: the popup of a button's number (null
// when not opened in this visit), whether a side is played from this
// machine, the side the plans popup shows, and the popup buttons'
// animations (enabled or not).
CRequester* PregamePopup(int number);
bool PregameSideLocal(int side);
int PregamePlansSide();
bool PregameButtonAnimating(int button);
// The week screen a league game goes back to; a test may replace it.
extern void (*PregameWeekScreen)();

// ---- the side's plans and profiles -------------------------------------------------

// Gives the side the plans and profiles of its team and calls done with 1.
void UseTeamPlans(int (*done)(int), int side, int ignored);
// The side's city (gadget 13) and its eight file names (14-21) on the
// requester; nothing without one.
void ShowSidePlans(CRequester* requester, int side);
// The choosers' completion: the names shown again.
void ShowSidePlanNames(int gadget, const char* folder, const char* name, int user);
// The text under a profile whose file says its plan is inside it.
extern const char kInProfileText[];
