// The options screen (646) with its general (647) and action-game (648)
// pages, the default league through the league chooser (649) and the
// default team through the team popup (698).
#include "options.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "frontframe/frame.h"
#include "frontframe/report.h"
#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "ground_rules.h"
#include "vosk/startup/display.h"
#include "vosk/host/host.h"
#include "vosk/host/ini.h"
#include "league/editor_handoff.h"
#include "league/league.h"
#include "league/quick_start.h"
#include "league/team.h"
#include "league_chooser.h"
#include "screens.h"
#include "sound/music.h"
#include "sound/waves.h"
#include "twoplayer/multiplayer.h"
#include "ui/fx.h"

// Shows the standing preferences on two popup pages over a base screen and keeps each change in
// one OptionSettings copy until confirm. OptionsScreen makes that copy and puts it in the shared
// pointer settings, which the handlers and refresh functions check for null before they work. A
// press changes the copy, and a refresh then sets the page's gadgets from it. Confirm runs Save
// and then freeScreen, while cancel applies the values noted at opening before freeScreen.
// CurrentTeam is shared with the front end: refreshGeneral and the team popup move it, so
// freeScreen must settle it when the copy's league goes.
int fFromPrintStyle;
const char kDefaultLeagueNotReady[] =
    "The requested default league is not yet ready for use.\nPlease use League Comissioner screen to remedy.\n";
const char kDefaultLeagueCaption[] = "Error Setting Default League";
const char kSettingsNotSaved[] = "The options could not be saved in Setup.ini. Check that the run folder can be written.";
const char kSettingsCaption[] = "Error Saving Options";

namespace {

// Every read of "Setup.ini" here takes a buffer of this size.
constexpr int kIniText = 256;

// Gadgets of 646.
constexpr int kTitle = 1, kTwoPlayerTitle = 2, kVersion = 5, kCancel = 6, kConfirm = 7, kAnimation = 14,
              kToArcade = 22, kToGeneral = 23;
// OptionsScreen hides these four before the first draw and then has them revealed. No count is
// passed with the list, so -1 marks its end.
const int16_t kRevealed[] = {kToArcade, kToGeneral, kCancel, kConfirm, -1};
// Gadgets of 647.
constexpr int kDefaultLeague = 2, kPlayCall = 3, kAction = 5, kQtrLen = 7, kJersey = 8, kScreen = 9, kPrintStyle = 10,
              kDefaults = 12, kMusic = 27, kSound = 142, kEffectsOn = 171, kEffectsOff = 172, kPrinter = 115,
              kFile = 116, kHtml = 117, kDefaultTeam = 200;
// Each rule: the gadget shown while it is on (a press turns it off), and
// the one shown while it is off.
constexpr int kRuleOn[6] = {31, 32, 33, 34, 35, 36};
// Index i means the same rule here, in kRuleOn and in the two rules arrays of refreshGeneral and
// generalHandler: index 2 is fumbles, with 33 for on and 40 for off. Reordering one of them means
// reordering all four.
constexpr int kRuleOff[6] = {38, 39, 40, 41, 42, 43};
constexpr int kTeamFont = 2;
// Gadgets of 648.
constexpr int kArcadeDefaults = 70, kPlayByPlay = 71, kArcadeVolume = 75, kAnims8 = 83, kAnims16 = 84,
              kSound11 = 85, kSound22 = 86, kClipsComputer = 87, kClipsScoring = 88, kClipsAll = 89;
// The volume sliders run from 0 to this, and position 0 stands for off.
constexpr int kVolumeRange = 5;
// The team popup's exit and its rows' look.
constexpr int kTeamPopupExit = 999, kTeamListFont = 6, kTeamRowSelected = 255, kTeamRowUnselected = 251;

// The chooser's gadgets on 649 and its deletion question on 656.
const DeleteConfirmLayout kLeagueDelete = {kOptionsLeagueDelete, 24, 26, 25};
// Must match the 31 in the setup that generalHandler fills in, since defaultLeagueChosen ignores a
// press of any other gadget.
constexpr int kChooserAccept = 31;

// These are the words stored in "Setup.ini", while kLevelTexts and kQtrLenTexts hold what the page
// shows. Both kinds are indexed by the same value from 0 to 2, so a changed word here changes the
// file format.
const char* const kLevels[3] = {"Basic", "Standard", "Advanced"};
const char* const kLevelTexts[3] = {"Basic", "Standard", "Advanced"};
const char* const kQtrLens[3] = {"6Min", "12Min", "15Min"};
const char* const kQtrLenTexts[3] = {"6 Minutes", "12 Minutes", "15 Minutes"};
// Indexed by vcrClips, in the same order as the gadgets 87, 88 and 89.
const char* const kClips[3] = {"Computer", "Scoring", "All"};

// Owned here: made by OptionsScreen, deleted by freeScreen and null while the screen is closed.
OptionSettings* settings;
CFXTimer* effectTimer;
// The requester pointers are not owned here. They are kept while a page is hidden, so non-null
// does not mean showing, and freeScreen just clears them.
CRequester* generalPage;
CRequester* arcadePage;
CRequester* teamPopup;
League* teamLeague;
// The callbacks of the popup opened last. teamSelect, when set, takes precedence and teamDone is
// then not called.
void (*teamDone)();
void (*teamSelect)();
// Kept at file scope because ChooseLeagueFile is given its address and the choice comes after
// generalHandler has returned.
LeagueChooserSetup chooserSetup;

// The match is exact, so "on" or "yes" counts as off. An absent key gives def.
bool on(const char* section, const char* key, const char* def) {
  char v[kIniText];
  Settings.GetString(section, key, def, v, sizeof v);
  return std::strcmp(v, "On") == 0;
}

int integer(const char* section, const char* key, int def) {
  int v = def;
  Settings.GetInt(section, key, def, &v);
  return v;
}

// An on/off key whose volume key is read only while it is on.
int volume(const char* section, const char* key, const char* volumeKey, int def) {
  // An absent on/off key counts as on. With AudioPBP=Off and AudioPBPVol=5 the result is 0, and
  // the stored 5 is not looked at.
  return on(section, key, "On") ? integer(section, volumeKey, def) : 0;
}

// Set when a settings write fails, so that Save says so once.
bool writeFailed = false;

// The flag is raised here but not lowered, so one failure among many writes is still known at the
// end of Save.
void writeString(const char* section, const char* key, const char* value) {
  if (!Settings.SetString(section, key, value)) writeFailed = true;
}

void writeOnOff(const char* section, const char* key, int value) { writeString(section, key, value ? "On" : "Off"); }

void writeInt(const char* section, const char* key, int value) {
  if (!Settings.SetInt(section, key, &value)) writeFailed = true;
}

// The on/off key, and the volume only while it is on (an off one keeps the
// volume it had).
void writeVolume(const char* section, const char* key, const char* volumeKey, int value) {
  // The volume doubles as the flag. Music lowered from 4 to 0 writes Music=Off and leaves
  // MusicVol=4 in the file.
  writeOnOff(section, key, value);
  if (value) writeInt(section, volumeKey, value);
}

// Keeps an index inside the three-entry text tables: -1 becomes 0 and 7 becomes 2.
int level(int v) { return v < 0 ? 0 : v > 2 ? 2 : v; }

// Gives null for a null requester as well as for an unknown gadget, which lets the helpers below
// be called before a page has been opened.
CGadget* find(CRequester* r, int number) { return r ? r->findAnyGadget((int16_t)number) : nullptr; }

void show(CRequester* r, int number, bool visible) {
  CGadget* g = find(r, number);
  if (!g) return;
  if (visible)
    g->Show(1);
  else
    g->Hide();
}

void text(CRequester* r, int number, const char* s) {
  if (CGadget* g = find(r, number)) g->setString(s);
}

// The isBool test must come before the cast, since a gadget number alone does not prove the
// gadget's type.
void toggle(CRequester* r, int number, int state) {
  if (CGadget* g = find(r, number); g && g->isBool()) static_cast<CBoolGadget*>(g)->setToggleState(state, 0);
}

bool toggled(CRequester* r, int number) {
  CGadget* g = find(r, number);
  return g && g->isToggled();
}

void slider(CRequester* r, int number, int pos) {
  CGadget* g = find(r, number);
  if (!g || !g->isSlider()) return;
  auto* s = static_cast<CSliderGadget*>(g);
  s->setRange(kVolumeRange);
  s->setPos(pos);
}

// A missing gadget reads as 0, which the callers take as volume off.
int sliderPos(CRequester* r, int number) {
  CGadget* g = find(r, number);
  return g && g->isSlider() ? static_cast<CSliderGadget*>(g)->getPos() : 0;
}

// The pair shows its first gadget while the value is on.
void showPair(CRequester* r, int first, int second, int value) {
  show(r, first, value != 0);
  show(r, second, value == 0);
}

// The league the quick start plays in: the front end's current one, or, when
// the front end holds none yet, a copy of its teams read for this screen.
void takeQuickStartLeague(OptionSettings& s) {
  // The front end's league is borrowed, not owned. This branch also serves when there is no quick
  // start to read from, and the screen then holds no league.
  if (CurrentLeague || !QuickStartSetup) {
    s.SetLeague(CurrentLeague, 0);
    return;
  }
  auto* league = new League();
  // Zero means the league was read. Ownership passes to the settings in that case alone, so the
  // failing branch has to delete the league itself.
  if (league->ReadLeagueChecked(QuickStartSetup->GetPath(), QuickStartSetup->GetName(), 2) == 0) {
    s.SetLeague(league, 1);
  } else {
    delete league;
    s.SetLeague(nullptr, 0);
  }
}

// Besides filling the page this moves the global CurrentTeam and uses up fFromPrintStyle, so
// calling it has effects outside the screen.
void refreshGeneral() {
  CRequester* r = generalPage;
  if (!r || !settings) return;
  OptionSettings& s = *settings;
  if (CGadget* g = find(r, kDefaultLeague)) {
    g->setString(s.league ? s.league->GetLeagueName() : "");
    FitGadgetTextFont(g);
  }
  // CurrentTeam follows the copy before anything is confirmed. It can therefore point into a
  // league that the settings own, which freeScreen has to allow for.
  CurrentTeam = s.league ? s.league->GetTeam(s.defaultTeam) : nullptr;
  if (CGadget* g = find(r, kDefaultTeam)) {
    // Stays empty when there is no team, which clears the gadget's former text.
    char name[128] = "";
    if (CurrentTeam) std::snprintf(name, sizeof name, "%s %s", CurrentTeam->GetCity(), CurrentTeam->GetNickname());
    g->setFont(kTeamFont);
    g->setString(name);
  }
  slider(r, kMusic, s.musicVolume);
  slider(r, kSound, s.soundVolume);
  text(r, kScreen, s.windowed ? "Window" : "Full Screen");
  text(r, kPlayCall, kLevelTexts[level(s.playCall)]);
  text(r, kAction, kLevelTexts[level(s.action)]);
  text(r, kQtrLen, kQtrLenTexts[level(s.qtrLen)]);
  text(r, kJersey, s.jerseyDark ? "Dark" : "Light");
  // The order must be that of kRuleOn and kRuleOff.
  const int32_t rules[6] = {s.fatigue, s.injuries, s.fumbles, s.interceptions, s.penalties, s.clock40};
  for (int i = 0; i < 6; ++i) showPair(r, kRuleOn[i], kRuleOff[i], rules[i]);
  showPair(r, kEffectsOn, kEffectsOff, s.reqEffects);
  toggle(r, kPrinter, s.toPrinter);
  toggle(r, kFile, s.toFile);
  // Opening the print style screen threw the copy away, so on return the web-page choice is set
  // again in the fresh copy. The flag is cleared to make this happen once; otherwise later
  // refreshes would keep turning the choice back on.
  if (fFromPrintStyle) {
    toggle(r, kHtml, 1);
    s.toHtml = 1;
    fFromPrintStyle = 0;
  } else {
    toggle(r, kHtml, s.toHtml);
  }
  // The web-page styles matter only while reports go to web pages.
  EnableToggleGadget(r, kPrintStyle, toggled(r, kHtml) ? 1 : 0, 0);
}

// Turns on the gadget of the chosen value in each group and does not clear the others here.
void refreshArcade() {
  CRequester* r = arcadePage;
  if (!r || !settings) return;
  OptionSettings& s = *settings;
  slider(r, kPlayByPlay, s.playByPlayVolume);
  slider(r, kArcadeVolume, s.arcadeSoundVolume);
  // A value other than 8 shows as 16, and on the next line one other than 11 shows as 22. The copy
  // keeps the value it had.
  toggle(r, s.anims == 8 ? kAnims8 : kAnims16, 1);
  toggle(r, s.arcadeSound == 11 ? kSound11 : kSound22, 1);
  const int clips[3] = {kClipsComputer, kClipsScoring, kClipsAll};
  toggle(r, clips[s.vcrClips < 0 || s.vcrClips > 2 ? 0 : s.vcrClips], 1);
}

// The refresh has to come first, or the draw would show the values from before the press.
void refreshAndDraw(void (*refresh)()) {
  refresh();
  DrawAllRequesters(nullptr, 1);
}

void generalHandler(int16_t gadget);
void arcadeHandler(int16_t gadget);

// page refers to generalPage or arcadePage and is set before refresh runs, because the refresh
// functions read that global and return without doing anything while it is null.
CRequester* openPage(int number, RequesterHandler handler, void (*refresh)(), CRequester*& page) {
  page = OpenPopupRequester(number);
  page->setHandleFunc(handler);
  page->Show(1);
  refresh();
  SpinOpenRequester(page, 1);
  DrawAllRequesters(nullptr, 1);
  return page;
}

void openGeneral() { openPage(kOptionsGeneral, generalHandler, refreshGeneral, generalPage); }
void openArcade() { openPage(kOptionsArcade, arcadeHandler, refreshArcade, arcadePage); }

// The page is hidden, not forgotten: its pointer stays set, and screenHandler tells by isVisible
// which page is up.
void closePage(CRequester* page) {
  if (!page) return;
  page->Hide();
  SpinCloseRequester(page, 1);
  DrawAllRequesters(nullptr, 1);
}

// The team the front end had from a league this screen read itself
// becomes the current league's team of that number, or none.
void freeScreen() {
  // The animation's timer goes first, as it draws from this screen's gadgets. OptionsScreen calls
  // this too, to clear up after a screen that was left without cancel or confirm.
  if (effectTimer) {
    effectTimer->Stop();
    delete effectTimer;
    effectTimer = nullptr;
  }
  // Number and origin of the team are worked out before settings is deleted, since an owned league
  // takes its teams with it. Team 7 of such a league becomes team 7 of the current league below.
  int id = CurrentTeam ? CurrentTeam->GetId() : 0;
  bool foreign = settings && settings->league && settings->league != CurrentLeague && CurrentTeam &&
                 settings->league->GetTeam(id) == CurrentTeam;
  delete settings;
  settings = nullptr;
  if (foreign) CurrentTeam = CurrentLeague ? CurrentLeague->GetTeam(id) : nullptr;
  generalPage = arcadePage = teamPopup = nullptr;
}

// Called with the gadget that ended the league chooser. The new league is read in full before the
// copy is touched, so a failed read leaves the former default in place.
void defaultLeagueChosen(int gadget, const char* folder, const char* file, int) {
  if (gadget != kChooserAccept || !settings) return;
  auto* league = new League();
  if (league->ReadLeagueChecked(folder, file, 2) != 0) {
    // The error text is asked of the league itself, so the message comes before the delete.
    MessageBoxA(hwndApp, league->ReadError(), kDefaultLeagueCaption, MB_OK | MB_ICONEXCLAMATION);
    delete league;
    return;
  }
  // The settings own the league from here on. SetLeague also checks the default team again: team
  // 20 falls back to 1 when the new league has eight teams.
  settings->SetLeague(league, 1);
  refreshAndDraw(refreshGeneral);
}

// The popup passes its choice through CurrentTeam. The number is stored, and the refresh then
// looks the team up again from that number.
void defaultTeamChosen() {
  if (!settings) return;
  if (CurrentTeam) settings->SetDefaultTeam(CurrentTeam->GetId());
  refreshAndDraw(refreshGeneral);
}

void setRule(int32_t& rule, int16_t gadget, int index) {
  // The pressed gadget tells the new state. For fumbles, 40 is shown while the rule is off, so
  // pressing it gives 1, and pressing 33 gives 0.
  rule = gadget == kRuleOff[index] ? 1 : 0;
  showPair(generalPage, kRuleOn[index], kRuleOff[index], rule);
  DrawAllRequesters(nullptr, 1);
}

// Rule gadgets are dealt with first in one loop; the switch handles the rest. Most choices change
// just the copy, while the volumes and requester effects act at once.
void generalHandler(int16_t gadget) {
  if (!settings) return;
  OptionSettings& s = *settings;
  for (int i = 0; i < 6; ++i) {
    if (gadget != kRuleOn[i] && gadget != kRuleOff[i]) continue;
    int32_t* rules[6] = {&s.fatigue, &s.injuries, &s.fumbles, &s.interceptions, &s.penalties, &s.clock40};
    setRule(*rules[i], gadget, i);
    return;
  }
  switch (gadget) {
    case kDefaultLeague: {
      chooserSetup = LeagueChooserSetup{32, 45, 33, 29, 31, 28, 27, -1, &kLeagueDelete, defaultLeagueChosen, 0, 0, 0};
      // The chooser is given the window centre of the gadget that was pressed. Without that gadget
      // the centre stays 0, 0.
      if (CGadget* g = find(generalPage, kDefaultLeague)) {
        POINT c = g->getWindowCenter();
        chooserSetup.centreX = c.x;
        chooserSetup.centreY = c.y;
      }
      ChooseLeagueFile(kOptionsLeagueChooser, &chooserSetup);
      break;
    }
    case kPlayCall:
      // Steps through 0, 1, 2 and back to 0. Action and quarter length do the same, so the default
      // of 15 minutes goes to 6 minutes on the first press.
      s.playCall = (s.playCall + 1) % 3;
      refreshAndDraw(refreshGeneral);
      break;
    case kAction:
      s.action = (s.action + 1) % 3;
      refreshAndDraw(refreshGeneral);
      break;
    case kQtrLen:
      s.qtrLen = (s.qtrLen + 1) % 3;
      refreshAndDraw(refreshGeneral);
      break;
    case kJersey:
      s.jerseyDark = (s.jerseyDark + 1) % 2;
      refreshAndDraw(refreshGeneral);
      break;
    case kScreen:
      s.windowed = (s.windowed + 1) % 2;
      refreshAndDraw(refreshGeneral);
      break;
    case kDefaults:
      s.ResetDefaults();
      refreshAndDraw(refreshGeneral);
      break;
    case kMusic:
      s.ApplyMusicVolume(sliderPos(generalPage, kMusic));
      break;
    case kSound:
      s.ApplySoundVolume(sliderPos(generalPage, kSound));
      break;
    case kEffectsOn:
    case kEffectsOff:
      // kEffectsOff is the gadget shown while the effects are off, so pressing it turns them on.
      s.ApplyReqEffects(gadget == kEffectsOff ? 1 : 0);
      showPair(generalPage, kEffectsOn, kEffectsOff, s.reqEffects);
      DrawAllRequesters(nullptr, 1);
      break;
    case kPrinter:
      s.toPrinter = toggled(generalPage, kPrinter) ? 1 : 0;
      refreshAndDraw(refreshGeneral);
      break;
    case kFile:
      s.toFile = toggled(generalPage, kFile) ? 1 : 0;
      break;
    case kHtml:
      // Read from the gadget after the press. The refresh is needed because the print style button
      // is enabled or disabled by this choice.
      s.toHtml = toggled(generalPage, kHtml) ? 1 : 0;
      refreshAndDraw(refreshGeneral);
      break;
    case kDefaultTeam:
      // No select callback is given, so the popup sets CurrentTeam and then calls
      // defaultTeamChosen.
      ChooseTeamPopup(kTeamChooserPopup, s.league, defaultTeamChosen, nullptr);
      break;
    case kPrintStyle:
      // Choices not yet confirmed are dropped; the volumes and effects
      // already applied stay.
      freeScreen();
      // freeScreen has deleted what s refers to, so nothing from here on may use it.
      PrintStyleScreen();
      break;
    default:
      break;
  }
}

void arcadeHandler(int16_t gadget) {
  if (!settings) return;
  OptionSettings& s = *settings;
  switch (gadget) {
    case kArcadeDefaults:
      // The volumes on this page, unlike those on the general one, stay in the copy until Save.
      s.ResetArcadeDefaults();
      refreshAndDraw(refreshArcade);
      break;
    case kPlayByPlay:
      s.playByPlayVolume = sliderPos(arcadePage, kPlayByPlay);
      break;
    case kArcadeVolume:
      s.arcadeSoundVolume = sliderPos(arcadePage, kArcadeVolume);
      break;
    case kAnims8:
    case kAnims16:
      s.anims = gadget == kAnims8 ? 8 : 16;
      break;
    case kSound11:
    case kSound22:
      s.arcadeSound = gadget == kSound11 ? 11 : 22;
      break;
    case kClipsComputer:
    case kClipsScoring:
    case kClipsAll:
      // Relies on the three gadgets being numbered in a row: 87 gives 0, 88 gives 1 and 89 gives
      // 2.
      s.vcrClips = gadget - kClipsComputer;
      break;
    default:
      break;
  }
}

void screenHandler(int16_t gadget) {
  if (!settings) return;
  switch (gadget) {
    case kCancel:
      // The values from opening live in the settings, so they are applied before freeScreen
      // deletes them. Nothing is written to "Setup.ini" on this path.
      settings->ApplyMusicVolume(settings->musicVolumeAtOpen);
      settings->ApplySoundVolume(settings->soundVolumeAtOpen);
      settings->ApplyReqEffects(settings->reqEffectsAtOpen);
      freeScreen();
      MainMenuScreen();
      break;
    case kConfirm:
      // Save may leave CurrentTeam in the league the settings own; freeScreen puts that right
      // before the main menu opens.
      settings->Save();
      freeScreen();
      MainMenuScreen();
      break;
    case kToArcade:
      // A press for the page already showing does nothing, so it is not closed and spun open
      // again.
      if (arcadePage && arcadePage->isVisible()) break;
      closePage(generalPage);
      openArcade();
      break;
    case kToGeneral:
      if (generalPage && generalPage->isVisible()) break;
      closePage(arcadePage);
      openGeneral();
      break;
    default:
      break;
  }
}

// ---- team popup ----------------------------------------------------------------

const char* teamRowText(CListGadget*, int, void* item) { return item ? static_cast<Team*>(item)->GetCity() : ""; }

// Order 0 gives the teams by city, which is also the text of the rows.
void sortedTeams(League* league, GenList<Team>& teams) {
  league->GetTeams(&teams);
  league->SortTeams(&teams, 0);
}

// The popup's first list gadget (its gadgets are a ring).
CListGadget* teamList() {
  CGadget* first = teamPopup ? teamPopup->getGadgets() : nullptr;
  CGadget* g = first;
  if (!g) return nullptr;
  // Tests the first gadget before looking for the end of the ring, so a popup with a single gadget
  // is handled too.
  do {
    if (g->isList()) return static_cast<CListGadget*>(g);
    g = g->getNext();
  } while (g && g != first);
  return nullptr;
}

void teamPopupHandler(int16_t gadget) {
  if (!teamPopup) return;
  if (gadget == kTeamPopupExit) {
    teamPopup->Hide();
    DrawAllRequesters(nullptr, 1);
    return;
  }
  CListGadget* list = teamList();
  // The list is found by its type and its number asked of it, so the handler does not depend on
  // how a given popup numbers its list.
  if (!list || gadget != list->getID()) return;
  if (teamSelect) {
    // CurrentTeam is left alone on this path; the callback has to read the row itself, and it runs
    // while the popup is still open.
    teamSelect();
    teamPopup->Hide();
    return;
  }
  // Hidden before the callback, whose own redraw then shows the screen without the popup. A press
  // with no row selected leaves CurrentTeam as it was but still calls teamDone.
  teamPopup->Hide();
  if (list->getCurSel() >= 0)
    if (auto* t = static_cast<Team*>(list->getItemData(list->getCurSel()))) CurrentTeam = t;
  if (teamDone)
    teamDone();
  else
    DrawAllRequesters(nullptr, 1);
}

}  // namespace

// ---- OptionSettings -------------------------------------------------------------

OptionSettings::OptionSettings() {
  // The league must be set before the team, since SetDefaultTeam checks the number against it.
  // With no league held, a stored 20 would become 1.
  SetLeague(CurrentLeague, 0);
  SetDefaultTeam(integer("Overall", "DefaultTeam", 1));
  // Each volume's default is the one its own reader uses, so the screen
  // shows what is in use.
  musicVolume = volume("Shell", "Music", "MusicVol", 5);
  char v[kIniText];
  Settings.GetString("Overall", "Screen", "Std", v, sizeof v);
  // Text other than exactly "Window" means full screen.
  windowed = std::strcmp(v, "Window") == 0 ? 1 : 0;
  anims = integer("Arcade", "Anims", 8);
  playByPlayVolume = volume("Arcade", "AudioPBP", "AudioPBPVol", 3);
  arcadeSound = integer("Arcade", "Sound", 11);
  // This volume has no on/off key of its own, so 0 is simply stored as 0.
  arcadeSoundVolume = integer("Arcade", "SoundVol", 2);
  Settings.GetString("Arcade", "VCRClips", "Computer", v, sizeof v);
  vcrClips = std::strcmp(v, "All") == 0 ? 2 : std::strcmp(v, "Scoring") == 0 ? 1 : 0;
  soundVolume = volume("Shell", "Sound", "SoundVol", 4);
  playCall = GetPlayCallSetting();
  action = GetActionSetting();
  qtrLen = GetQtrLenSetting();
  jerseyDark = GetJerseySetting();
  fatigue = on("GroundRules", "Fatigue", "On");
  injuries = on("GroundRules", "Injuries", "On");
  fumbles = on("GroundRules", "Fumbles", "On");
  interceptions = on("GroundRules", "Intercept", "On");
  penalties = on("GroundRules", "Penalties", "On");
  clock40 = on("GroundRules", "Clock40", "On");
  reqEffects = on("Overall", "AniFX", "On");
  // The report engine reads these keys with the same defaults.
  toPrinter = on(kPrintingSection, kPrintToPrinter.key, kPrintToPrinter.fallback);
  toFile = on(kPrintingSection, kPrintToFile.key, kPrintToFile.fallback);
  toHtml = on(kPrintingSection, kPrintToHtml.key, kPrintToHtml.fallback);
  // Taken once the values have been read; cancel applies these three again.
  reqEffectsAtOpen = reqEffects;
  musicVolumeAtOpen = musicVolume;
  soundVolumeAtOpen = soundVolume;
}

OptionSettings::~OptionSettings() {
  if (ownsLeague) delete league;
}

void OptionSettings::SetLeague(League* l, int owns) {
  // Setting the same league again must not delete it, hence the comparison. A null league is
  // recorded as not owned.
  if (league && league != l && ownsLeague) delete league;
  league = l;
  ownsLeague = l ? owns : 0;
  SetDefaultTeam(defaultTeam);
}

void OptionSettings::SetDefaultTeam(int team) {
  // Without a league there are no teams, so every number falls back to 1.
  int teams = league ? TeamsForSize(league->GetSizeIndex()) : 0;
  defaultTeam = team >= 1 && team <= teams ? team : 1;
}

void OptionSettings::ApplyMusicVolume(int v) {
  musicVolume = v;
  if (!AMusic) return;
  // Zero is not passed on as a volume: the music is disabled instead and keeps the level it had.
  // The value is stored in the copy even when there is no music object.
  if (v) AMusic->SetVolume((int16_t)v);
  AMusic->SetEnable(v != 0 ? 1 : 0);
  Music::DoMusic(AMusic->GetEnable());
  if (trackPlaying) playCD::setVolume();
}

void OptionSettings::ApplySoundVolume(int v) {
  soundVolume = v;
  SetSoundVolume(v);
}

void OptionSettings::ApplyReqEffects(int v) {
  reqEffects = v ? 1 : 0;
  fReqFXOn = reqEffects;
}

// These differ from what absent keys read as: wave set 22, volumes 4 and 3 here, against 11, 3 and
// 2 in the constructor.
void OptionSettings::ResetArcadeDefaults() {
  anims = 8;
  arcadeSound = 22;
  playByPlayVolume = 4;
  arcadeSoundVolume = 3;
  vcrClips = 0;
}

void OptionSettings::ResetDefaults() {
  takeQuickStartLeague(*this);
  defaultTeam = 1;
  playCall = action = 0;
  qtrLen = 2;
  jerseyDark = 0;
  fatigue = injuries = fumbles = interceptions = penalties = clock40 = 1;
  reqEffects = 1;
  windowed = 0;
  toPrinter = 1;
  toFile = toHtml = 0;
  // The volumes are heard at once, but the values from opening are untouched, so cancel still
  // brings those back.
  ApplyMusicVolume(3);
  ApplySoundVolume(4);
}

void OptionSettings::Save() {
  if (league) {
    // Refused when the league is below stage 9 and has no season behind it; one played season is
    // enough at any stage. The keys of "Setup.ini" are written either way.
    if (league->GetStage() < 9 && league->GetSeasonsPlayed() == 0) {
      MessageBoxA(hwndApp, kDefaultLeagueNotReady, kDefaultLeagueCaption, MB_ICONEXCLAMATION);
    } else if (QuickStartSetup) {
      // The same file is not enough: a copy that this screen read itself differs from
      // CurrentLeague as an object and goes through the change.
      bool same = std::strcmp(league->GetPath(), QuickStartSetup->GetPath()) == 0 &&
                  std::strcmp(league->GetFileName(), QuickStartSetup->GetName()) == 0 && league == CurrentLeague;
      if (!same) {
        // The quick start's league is the front end's current one: a team
        // of the one it replaces must not stay current.
        int id = CurrentTeam ? CurrentTeam->GetId() : 0;
        // Has to be found out before ChangeLeague, while the team can still be compared with those
        // of the old league.
        bool currentTeamGoes = CurrentLeague && CurrentTeam && CurrentLeague->GetTeam(id) == CurrentTeam;
        // This league is the one about to be replaced, so the borrowed pointer is given up before
        // it can go stale.
        if (league == CurrentLeague) {
          league = nullptr;
          ownsLeague = 0;
        }
        // Copied into strings because the text may belong to QuickStartSetup itself, which
        // ChangeLeague is about to alter.
        std::string path = league ? league->GetPath() : QuickStartSetup->GetPath();
        std::string file = league ? league->GetFileName() : QuickStartSetup->GetName();
        QuickStartSetup->ChangeLeague(path.c_str(), file.c_str());
        if (currentTeamGoes) CurrentTeam = CurrentLeague ? CurrentLeague->GetTeam(id) : nullptr;
      }
      QuickStartSetup->Save();
    }
  }
  // Cleared so that a failure in an earlier Save is not reported again.
  writeFailed = false;
  writeInt("Overall", "DefaultTeam", defaultTeam);
  writeVolume("Shell", "Music", "MusicVol", musicVolume);
  writeVolume("Shell", "Sound", "SoundVol", soundVolume);
  writeString("Overall", "Screen", windowed ? "Window" : "Std");
  // Draw type 2 is full screen. Choosing the window while it is 2, or full screen while it is not,
  // asks for a change of mode; a choice that matches leaves the flag as it is.
  if ((windowed == 0 && iDrawType != 2) || (windowed == 1 && iDrawType == 2)) fChangeModes = 1;
  writeInt("Arcade", "Anims", anims);
  writeInt("Arcade", "Sound", arcadeSound);
  writeVolume("Arcade", "AudioPBP", "AudioPBPVol", playByPlayVolume);
  writeInt("Arcade", "SoundVol", arcadeSoundVolume);
  writeString("Arcade", "VCRClips", kClips[vcrClips < 0 || vcrClips > 2 ? 0 : vcrClips]);
  writeString("GroundRules", "PlayCall", kLevels[level(playCall)]);
  writeString("GroundRules", "Action", kLevels[level(action)]);
  writeString("GroundRules", "QtrLen", kQtrLens[level(qtrLen)]);
  writeString("GroundRules", "Jersey", jerseyDark ? "Dark" : "Light");
  writeOnOff("GroundRules", "Fatigue", fatigue);
  writeOnOff("GroundRules", "Injuries", injuries);
  writeOnOff("GroundRules", "Fumbles", fumbles);
  writeOnOff("GroundRules", "Intercept", interceptions);
  writeOnOff("GroundRules", "Penalties", penalties);
  writeOnOff("GroundRules", "Clock40", clock40);
  writeOnOff("Overall", "AniFX", reqEffects);
  writeOnOff(kPrintingSection, kPrintToPrinter.key, toPrinter);
  writeOnOff(kPrintingSection, kPrintToFile.key, toFile);
  writeOnOff(kPrintingSection, kPrintToHtml.key, toHtml);
  if (writeFailed) MessageBoxA(hwndApp, kSettingsNotSaved, kSettingsCaption, MB_OK | MB_ICONEXCLAMATION);
}

// ---- the screen -----------------------------------------------------------------

OptionSettings* CurrentOptions() { return settings; }

// The settings are made before the pages, since refreshGeneral does nothing without them. The
// gadgets are hidden before the first draw and then brought in by the slide and the reveal, so
// they do not flash up beforehand.
void OptionsScreen() {
  freeScreen();
  settings = new OptionSettings;
  CRequester* r = LoadRequester(kLoadScreen, kOptionsScreen, nullptr, nullptr, nullptr);
  for (int n : {kTitle, kTwoPlayerTitle, kToArcade, kToGeneral, kCancel, kConfirm, kAnimation}) show(r, n, false);
  if (CGadget* g = find(r, kVersion)) {
    g->setFont(1);
    g->setString(kOptionsVersion);
  }
  toggle(r, kToGeneral, 1);
  DrawAllRequesters(nullptr, 1);
  SlideInModeGadget(find(r, kTitle), find(r, kTwoPlayerTitle));
  RevealGadgets(r, kRevealed);
  SetScreenHandler(screenHandler);
  CFX::prepareBkgnd(1, nullptr);
  effectTimer = new CFXTimer(100, 0x20);
  // Gadget 14 supplies the picture and stays hidden, as the animation draws it. Without a bitmap
  // the timer runs with no effect added.
  if (CGadget* g = find(r, kAnimation); g && g->getBitmap(0)) {
    auto* animation = new CFXAnimate(g->getBitmap(0), 0, 1, -1, -1);
    animation->setFlags(1);
    effectTimer->addEffect(animation);
  }
  effectTimer->Start();
  openGeneral();
}

void ChooseTeamPopup(int number, League* league, void (*done)(), void (*select)()) {
  teamLeague = league;
  teamDone = done;
  teamSelect = select;
  teamPopup = OpenPopupWithExit(number, kTeamPopupExit);
  teamPopup->Show(1);
  DrawAllRequesters(nullptr, 1);
  teamPopup->setHandleFunc(teamPopupHandler);
  CListGadget* list = teamList();
  // With no league the popup still opens, with nothing added to its list.
  if (!list || !league) return;
  list->setGetFunc(teamRowText);
  list->setFont(kTeamListFont);
  list->setSelColor(kTeamRowSelected);
  list->setUnselColor(kTeamRowUnselected);
  list->Reset();
  GenList<Team> teams(0, 0);
  sortedTeams(league, teams);
  // The rows hold the league's own Team pointers, so the league must outlive the popup; the local
  // list may go.
  for (int16_t r = teams.start(); r == kListOk; r = teams.fwd()) list->Add(teams.get());
  if (CurrentTeam) list->setCurSel(list->Find(CurrentTeam->GetCity()));
  // With no current team, the first by city becomes current even before a row is pressed.
  if (!CurrentTeam && teams.start() == kListOk) CurrentTeam = teams.get();
  list->setRedraw();
  UpdateAllRequesters(nullptr, 1);
}
