// The options screen: the user's standing preferences in "Setup.ini" (and
// the default league in "qs.cfg"), worked on in a copy and written back
// only on confirm. The volumes and the requester effects act at once and
// are put back on cancel.
#pragma once

#include <cstdint>

class League;

class OptionSettings {
 public:
  // Holds the front end's current league (not owned) and reads every value
  // from "Setup.ini".
  OptionSettings();
  ~OptionSettings();
  OptionSettings(const OptionSettings&) = delete;
  OptionSettings& operator=(const OptionSettings&) = delete;

  // An owned league held before goes; the default team is checked again.
  void SetLeague(League* league, int owns);
  // Kept when the held league has that many teams, else 1.
  void SetDefaultTeam(int team);
  void ApplyMusicVolume(int volume);
  void ApplySoundVolume(int volume);
  void ApplyReqEffects(int on);
  // The general page's values; the arcade ones stay.
  void ResetDefaults();
  void ResetArcadeDefaults();
  // The default league (when it is ready for use), then every key.
  void Save();

  League* league = nullptr;
  int32_t defaultTeam = 1;
  int32_t ownsLeague = 0;
  int32_t playCall = 0, action = 0, qtrLen = 2, jerseyDark = 0;
  int32_t fatigue = 1, injuries = 1, fumbles = 1, interceptions = 1, penalties = 1, clock40 = 1;
  int32_t reqEffects = 1, reqEffectsAtOpen = 1;
  int32_t musicVolume = 5, musicVolumeAtOpen = 5;
  int32_t soundVolume = 4, soundVolumeAtOpen = 4;
  int32_t windowed = 0;
  int32_t toPrinter = 1, toFile = 0, toHtml = 0;
  int32_t anims = 8, arcadeSound = 11;
  int32_t playByPlayVolume = 3, arcadeSoundVolume = 2;
  int32_t vcrClips = 0;
};

constexpr int kOptionsScreen = 646, kOptionsGeneral = 647, kOptionsArcade = 648, kOptionsLeagueChooser = 649,
              kOptionsLeagueDelete = 656, kTeamChooserPopup = 698;
constexpr const char kOptionsVersion[] = "1.08";
extern const char kDefaultLeagueNotReady[];
extern const char kDefaultLeagueCaption[];
extern const char kSettingsNotSaved[];
extern const char kSettingsCaption[];

void OptionsScreen();
// The screen's settings while it is open, else null.
OptionSettings* CurrentOptions();
// Set by the print and web-page style screen when it returns here.
extern int fFromPrintStyle;

// Popup of the league's teams by city: a row pressed makes its team the
// current one and calls done (or, given select, calls that instead).
void ChooseTeamPopup(int number, League* league, void (*done)(), void (*select)());
