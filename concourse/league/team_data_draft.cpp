// Team data page 3: the team's twelve draft settings, two groups of six
// values from 0 to 10, each also shown as its share of its group; all zero
// is the default.
#include <cmath>
#include <cstdio>

#include "league/editor_handoff.h"
#include "league/league.h"
#include "league/team.h"
#include "sound/waves.h"
#include "team_data.h"
#include "ui/gadgets.h"
#include "ui/requester.h"

// Edits a working copy of the draft settings together with a flag that says whether custom values
// apply. RefreshDraftSettings reads the team into the copy and derives the flag, which is on if
// some value is not zero; the step buttons then change single values, and ShowDraftSettings
// redraws the numbers and shares. Switching to the default only clears the flag, so switching back
// brings the edited values into view again. Saving writes the copy, or zeros when the flag is off.
const int16_t kDraftValueGadgets[kDraftSettingCount] = {28, 29, 30, 31, 32, 33, 46, 47, 48, 49, 50, 51};
const int16_t kDraftPercentGadgets[kDraftSettingCount] = {34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45};
// Two buttons per setting, the even index raising and the odd one lowering it. Gadget 7 is at
// index 4, so it raises setting 2. Number 15 is not a step button, and the handler's range test
// leaves it out as well.
const int16_t kDraftStepGadgets[2 * kDraftSettingCount] = {3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                                           16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27};

namespace {

constexpr int kFieldFont = 0, kMaxSetting = 10;
int8_t values[kDraftSettingCount];
bool custom;

CGadget* body(int n) { return TeamDataBody() ? TeamDataBody()->findAnyGadget((int16_t)n) : nullptr; }
CGadget* header(int n) { return TeamDataHeader() ? TeamDataHeader()->findAnyGadget((int16_t)n) : nullptr; }

void readTeam(const Team* t, int8_t out[kDraftSettingCount]) {
  uint8_t g[4][3];
  t->GetDraftSettings(g[0], g[1], g[2], g[3]);
  // The team keeps the twelve values as four rows of three, so setting 7 is row 2, column 1.
  // SaveDraftSettings uses the same layout in reverse.
  for (int i = 0; i < kDraftSettingCount; ++i) out[i] = (int8_t)g[i / 3][i % 3];
}

void showNumber(int gadget, int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%d", n);
  if (CGadget* g = body(gadget)) {
    g->setFont(kFieldFont);
    g->setString(text);
    g->setRedraw();
  }
}

void setRadio(int gadget, int on) {
  if (CGadget* g = header(gadget); g && g->isBool()) static_cast<CBoolGadget*>(g)->setToggleState(on, 0);
}

}  // namespace

int8_t* DraftSettingsWorking() { return values; }
bool DraftSettingsCustom() { return custom; }
void SetDraftSettingsCustom(bool on) { custom = on; }

void DraftGroupPercentages(const int8_t v[6], int out[6]) {
  int sum = 0;
  for (int i = 0; i < 6; ++i) sum += v[i];
  for (int i = 0; i < 6; ++i) out[i] = 0;
  // An all-zero group has no shares, and returning here avoids dividing by zero.
  if (sum == 0) return;
  int total = 0;
  for (int i = 0; i < 6; ++i) {
    out[i] = (int)std::floor(0.5 + 100.0 * v[i] / sum);
    total += out[i];
  }
  // Rounded shares may not add up to 100, so the difference is spread one point at a time from the
  // front. Six equal values round to 17 each, 102 in all, and the first two drop to 16. Shares of
  // zero are skipped, so an unused setting never gains a point.
  while (total != 100 && total != 0)
    for (int i = 0; i < 6 && total != 100; ++i) {
      if (out[i] == 0) continue;
      int d = total < 100 ? 1 : -1;
      out[i] += d;
      total += d;
    }
}

void SetUpDraftSettingsPage() {
  for (int i = 0; i < kDraftSettingCount; ++i) {
    if (CGadget* g = body(kDraftValueGadgets[i])) g->setFont(kFieldFont);
    if (CGadget* g = body(kDraftPercentGadgets[i])) g->setFont(kFieldFont);
  }
  SetUpTeamHeader();
}

void RefreshDraftSettings() {
  if (!CurrentTeam) return;
  readTeam(CurrentTeam, values);
  custom = false;
  for (int8_t v : values)
    if (v) custom = true;
  setRadio(kDraftDefault, custom ? 0 : 1);
  setRadio(kDraftCustom, custom ? 1 : 0);
  ShowDraftSettings();
  // Covers the value fields only; ShowDraftSettings decides on the step buttons.
  static const int16_t kFields[] = {28, 29, 30, 31, 32, 33, 46, 47, 48, 49, 50, 51, -1};
  EnableForHumanTeam(TeamDataBody(), kFields);
  DrawAllRequesters(nullptr, 1);
}

void ShowDraftSettings() {
  int percent[kDraftSettingCount] = {};
  // Outside custom mode zeros are shown, but the working values are left as they are.
  if (custom) {
    DraftGroupPercentages(values, percent);
    DraftGroupPercentages(values + 6, percent + 6);
  }
  for (int i = 0; i < kDraftSettingCount; ++i) {
    showNumber(kDraftValueGadgets[i], custom ? values[i] : 0);
    showNumber(kDraftPercentGadgets[i], custom ? percent[i] : 0);
  }
  // Stepping needs both custom mode and a validated password.
  for (int16_t n : kDraftStepGadgets)
    if (CGadget* g = body(n)) g->Enable(custom && TeamDataValidated() ? 1 : 0, 0);
}

void StepDraftSetting(int16_t gadget) {
  int k = -1;
  for (int i = 0; i < 2 * kDraftSettingCount; ++i)
    if (kDraftStepGadgets[i] == gadget) k = i;
  if (k < 0) return;
  int v = values[k / 2] + (k % 2 == 0 ? 1 : -1);
  // Steps past either end stay there: raising a 10 leaves 10.
  if (v < 0) v = 0;
  if (v > kMaxSetting) v = kMaxSetting;
  values[k / 2] = (int8_t)v;
  ShowDraftSettings();
  if (CGadget* g = body(gadget)) g->setRedraw();
}

bool SaveDraftSettings() {
  Team* t = CurrentTeam;
  if (!t) return false;
  // Starts as zeros, which is what gets stored when custom is off.
  uint8_t g[4][3] = {};
  if (custom)
    for (int i = 0; i < kDraftSettingCount; ++i) g[i / 3][i % 3] = (uint8_t)values[i];
  t->SetDraftSettings(g[0], g[1], g[2], g[3]);
  return SaveTeamDataLeague();
}

bool DraftSettingsChanged() {
  if (!CurrentTeam) return false;
  int8_t stored[kDraftSettingCount];
  readTeam(CurrentTeam, stored);
  for (int i = 0; i < kDraftSettingCount; ++i)
    if ((custom ? values[i] : 0) != stored[i]) return true;
  return false;
}

void SaveDraftSettingsPage() { DraftSettingsHandler(kDraftSave); }

void DraftSettingsHandler(int16_t gadget) {
  if (gadget == kDraftRevert) {
    RefreshDraftSettings();
  } else if (gadget == kDraftSave) {
    if (!TeamDataValidated()) {
      // The save resumes through SaveDraftSettingsPage, and the working values are kept meanwhile.
      AskTeamPassword(SaveDraftSettingsPage);
      return;
    }
    if (!SaveDraftSettings()) return;
    // The sound is played only if no interrupted action was run.
    if (!RunInterruptedAction()) PlayWave(kSndSaved, 0);
    return;
  } else if ((gadget >= 3 && gadget <= 14) || (gadget >= 16 && gadget <= 27)) {
    StepDraftSetting(gadget);
  } else {
    return;
  }
  DrawAllRequesters(nullptr, 1);
}

void DraftSettingsHeaderHandler(int16_t gadget) {
  if (gadget == kDraftDefault || gadget == kDraftCustom) {
    custom = gadget == kDraftCustom;
    ShowDraftSettings();
  } else if (gadget == 102) {
    ToggleTeamList();
    return;
  } else {
    return;
  }
  DrawAllRequesters(nullptr, 1);
}
