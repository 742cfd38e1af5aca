// The editing state and the routines the situation and PAT editors share:
// showing a situation, bands and numbers, weights and percentages, the
// play fields, the field-goal range, stop clock and undo.
#include "profile_editor.h"

#include <cstdio>
#include <cstring>

#include "plays/game_plan.h"
#include "plays/plan_editing.h"
#include "plays/play.h"
#include "plays/play_types.h"
#include "plays/stock_library.h"
#include "profile_views.h"

// Bands and number of the situation on show, worked out from BandChoice by ShowSituation.
SituationBands EditBands;
// The wanted bands, indexed by BandGroup. Changing them shows nothing until ShowSituation runs,
// which may correct the zone.
int16_t BandChoice[5];
// A working copy of the shown situation; a change reaches the profile only through StoreSituation.
ProfileEdit EditRecord;
uint16_t WeightTotal;
int16_t SelectedPlayField;
// Shared by both editors: PatEditorActive tells whether EditRecord or PatRecord is meant. It stays
// set after an edit was stored and is cleared when another situation is shown or the edits are
// undone.
uint8_t EditDirty;
// The number the working copy belongs to, from 0. For a PAT situation it is held without the
// kSituations offset, which is added at each store.
uint16_t PendingSituation;
int16_t FgRangeShown = 35;
HWND ProfileDialog;
bool ProfileScreenOpen;
bool PatEditorActive;

PatBands PatBandsShown;
ProfileEdit PatRecord;
HWND PatDialog;

// These start out with the texts for range 35, the value FgRangeShown starts with.
char ZoneOneText[32] = "between the DEF 5 and 35";
char ZoneTwoText[32] = "between DEF 35 and OFF 35";
char ZoneOneLabel[16] = "DEF 5-35";
char ZoneTwoLabel[16] = "DEF 35-OFF 35";

const char* const kMinutesTexts[5] = {"More than 5 mins. in half,", "2 to 5 mins. in half,", "1 to 2 mins. in half,",
                                      ":15 to 1 min. in half,", "Less than :15 in half,"};
const char* const kDownTexts[4] = {"first down and", "second down and", "third down and", "fourth down and"};
const char* const kYardsTexts[4] = {"1 yard or less to go", "2 to 5 yards to go", "6 to 10 yards to go",
                                    "more than 10 yards to go"};
const char* const kSpreadTexts[7] = {"ahead by 8+ points.",    "ahead by 4 to 7 points.", "ahead by 1 to 3 points.",
                                     "the score is tied.",     "behind by 1 to 3 points.", "behind by 4 to 7 points.",
                                     "behind by 8+ points."};
const char* const kPatMinutesTexts[4] = {"More than 5 mins. in half,", "2 to 5 mins. in half,",
                                         "1 to 2 mins. in half,", "Less than 1 min. in half,"};
const char* const kPatSpreadTexts[15] = {
    "ahead by 12+ points.", "ahead by 9 to 11 points.", "ahead by 8 points.",  "ahead by 6 to 7 points.",
    "ahead by 5 points.",   "ahead by 2 to 4 points.",  "ahead by 1 point.",   "the score is tied.",
    "behind by 1 point.",   "behind by 2 points.",      "behind by 3 to 4 points.", "behind by 5 points.",
    "behind by 6 to 8 points.", "behind by 9 to 12 points.", "behind by 13+ points."};

// Turns a palette index into a profile category: index 3 gives category 10. Each of the categories
// 0-26 occurs once.
const uint8_t kOffencePalette[27] = {0, 2, 7, 10, 13, 24, 5, 1, 3, 8, 11, 14, 25, 6,
                                     23, 4, 9, 12, 15, 26, 16, 17, 18, 19, 20, 21, 22};
// Shorter than the offence's, as categories 8, 9, 11, 12, 14, 15 and those from 22 on are not
// offered to a defence.
const uint8_t kDefencePalette[16] = {0, 2, 5, 1, 3, 6, 7, 10, 13, 4, 16, 17, 18, 19, 20, 21};

namespace {

// Counts as an offence while no profile exists.
bool offenceProfile() { return !EditorProfile || EditorProfile->IsOffense(); }

// Creates an empty profile on first need and keeps it in EditorProfile, so the routines below can
// edit without a null check.
CoachingProfile& profile() {
  if (!EditorProfile) EditorProfile = new CoachingProfile();
  return *EditorProfile;
}

}  // namespace

// Changes only the texts: 40 gives the labels "DEF 5-40" and "DEF 40-OFF 35". Views that are
// already drawn need a refresh afterwards.
void BuildZoneTexts(int range) {
  std::snprintf(ZoneOneText, sizeof ZoneOneText, "between the DEF 5 and %d", range);
  std::snprintf(ZoneTwoText, sizeof ZoneTwoText, "between DEF %d and OFF 35", range);
  std::snprintf(ZoneOneLabel, sizeof ZoneOneLabel, "DEF 5-%d", range);
  std::snprintf(ZoneTwoLabel, sizeof ZoneTwoLabel, "DEF %d-OFF 35", range);
}

// For zones 1 and 2 the result points into the shared buffers, so its text changes with the next
// BuildZoneTexts. Anything outside 0-3 reads as zone 4.
const char* ZoneText(int zone) {
  switch (zone) {
    case 0:
      return "inside the DEF 5";
    case 1:
      return ZoneOneText;
    case 2:
      return ZoneTwoText;
    case 3:
      return "between the OFF 35 and 5";
    default:
      return "inside the OFF 5";
  }
}

uint16_t EditWeightTotal(const ProfileEdit& edit) {
  return (uint16_t)(edit.choice[0].weight + edit.choice[1].weight + edit.choice[2].weight);
}

void WeightPercentages(const uint16_t weights[3], int out[3]) {
  const int total = weights[0] + weights[1] + weights[2];
  int sum = 0;
  for (int i = 0; i < 3; ++i) {
    // Adding half the total rounds to the nearest percent. Weights 1, 1 and 1 give (1 + 100) / 3 =
    // 33 each, a sum of 99.
    out[i] = (total > 0 && weights[i] > 0) ? (total / 2 + weights[i] * 100) / total : 0;
    sum += out[i];
  }
  if (total == 0 || sum == 100) return;
  int smallest = -1;
  for (int i = 0; i < 3; ++i)
    if (out[i] > 0 && (smallest < 0 || out[i] < out[smallest])) smallest = i;
  // The difference can go either way. 33, 33, 33 becomes 34, 33, 33, while weights 1, 1 and 6 give
  // 13, 13, 75, or 101, and become 12, 13, 75. The strict comparison picks the first of equal
  // values, and a weight of 0 stays at 0 percent.
  if (smallest >= 0) out[smallest] += 100 - sum;
}

std::string CategoryName(int category) {
  if (category < 0 || category >= kProfileCategories) category = 0;
  char text[Play::kTypeTextSize + 8] = {};
  // Bit 0 of the type code selects the offence's name of the same category.
  PlayTypeName((uint16_t)(kCategoryPlayType[category] + (offenceProfile() ? 1 : 0)), text);
  return text;
}

int ProfileCategoryOfTypeCode(uint16_t code) {
  if (code < 256) return CategoryOfPlayType((uint8_t)code);
  // Codes from 256 up are looked for among the categories from 16 on, without bit 0, so both
  // sides' codes find the same one. No match gives category 0, which callers cannot tell from a
  // real category 0.
  for (int c = 16; c < kProfileCategories; ++c)
    if ((kCategoryPlayType[c] & ~1) == (code & ~1)) return c;
  return 0;
}

// Values from kSlotChoice up name a plan slot and smaller ones a category. A slot needs a loaded
// plan, a number below kRegularSlots and a play in it; failing one of these, the caller's value
// becomes 0 and category 0 is named.
std::string PlayFieldText(uint16_t* play) {
  if (*play >= kSlotChoice) {
    const int slot = *play - kSlotChoice;
    PlanSlot record;
    if (EditorPlan && EditorPlan->loaded && slot < kRegularSlots && EditorPlan->GetSlot(&record, (int16_t)slot)) {
      char label[16] = {}, name[262] = {};
      GetSlotLabel(slot, label);
      GetPlayRefName(record, name);
      return std::string(label) + " - " + name;
    }
    *play = 0;
  }
  return CategoryName(*play);
}

// Yards bands 2 and 3 and zone 0 exclude each other. With yards 1 and zone 0 the long yards are
// off and the zone stays open; with yards 2 and zone 1 it is the reverse.
BandEnabling SituationEnabling(int yards, int zone) {
  BandEnabling e;
  e.longYards = zone != 0;
  e.insideFive = yards == 0 || yards == 1;
  return e;
}

std::vector<std::string> SituationDescriptionLines() {
  std::vector<std::string> lines;
  std::string first = "Description:      ";
  if (EditRecord.stopClock) first += "STOP CLOCK";
  lines.push_back(first);
  lines.push_back(kMinutesTexts[BandChoice[kMinutesGroup]]);
  lines.push_back(kDownTexts[BandChoice[kDownGroup]]);
  lines.push_back(kYardsTexts[BandChoice[kYardsGroup]]);
  lines.push_back(ZoneText(BandChoice[kZoneGroup]));
  lines.push_back(kSpreadTexts[BandChoice[kSpreadGroup]]);
  return lines;
}

std::string SituationDescriptionLine() {
  std::string s = "Description:  ";
  if (EditRecord.stopClock) s += "STOP CLOCK; ";
  s += std::string(kMinutesTexts[BandChoice[kMinutesGroup]]) + " " + kDownTexts[BandChoice[kDownGroup]] + " " +
       kYardsTexts[BandChoice[kYardsGroup]] + "; " + ZoneText(BandChoice[kZoneGroup]) + "; " +
       kSpreadTexts[BandChoice[kSpreadGroup]];
  return s;
}

std::vector<std::string> PatDescriptionLines() {
  return {"Description:", kPatMinutesTexts[PatBandsShown.minutesBand], kPatSpreadTexts[PatBandsShown.spreadBand]};
}

std::string PatDescriptionLine() {
  return std::string("Description:  ") + kPatMinutesTexts[PatBandsShown.minutesBand] + " " +
         kPatSpreadTexts[PatBandsShown.spreadBand];
}

// ---- the regular situations ---------------------------------------------------------------

namespace {

// Valid only after ShowSituation has set PendingSituation to the number EditRecord was loaded
// from.
void storeShown() {
  profile().StoreSituation(EditRecord, PendingSituation);
}

// The total of a situation just shown; a damaged file's total of 0 gives
// the first field weight 1.
void takeTotal(ProfileEdit& record) {
  // The weight of 1 goes into the working copy without setting EditDirty, so looking at such a
  // situation does not change the profile.
  WeightTotal = EditWeightTotal(record);
  if (WeightTotal == 0) {
    record.choice[0].weight = 1;
    WeightTotal = 1;
  }
}

}  // namespace

void ShowSituation() {
  CoachingProfile& p = profile();
  // Has to come first: PendingSituation still names the situation being left, and EditRecord still
  // holds its contents.
  if (EditDirty) {
    p.StoreSituation(EditRecord, PendingSituation);
    EditDirty = 0;
  }
  // Yards of 6 and more have no zone inside the DEF 5: the numbering
  // counts those combinations as zone 1.
  if (BandChoice[kYardsGroup] >= 2 && BandChoice[kZoneGroup] == 0) BandChoice[kZoneGroup] = 1;
  // The band counts allow 5 x 4 x 4 x 5 x 7 = 2800 combinations. Leaving out the 5 x 4 x 2 x 7 =
  // 280 with long yards in zone 0 gives the 2520 situations, numbered 0-2519.
  EditBands.Set(BandChoice[kMinutesGroup], BandChoice[kDownGroup], BandChoice[kYardsGroup], BandChoice[kZoneGroup],
                BandChoice[kSpreadGroup]);
  PendingSituation = EditBands.number;
  p.LoadSituation(EditBands, &EditRecord);
  // Taken after the pending edit was stored, so Undo returns to the profile as it was on arriving
  // at this situation.
  p.SaveUndo();
  takeTotal(EditRecord);
  RefreshSituationViews();
}

// Only one group changes, but the zone may follow: yards band 2 chosen in zone 0 ends up in zone
// 1. A group or band out of range is ignored.
void SelectBand(int group, int band) {
  if (group < 0 || group > 4 || band < 0 || band >= kBandCounts[group]) return;
  BandChoice[group] = (int16_t)band;
  ShowSituation();
}

void SelectSituationNumber(int number) {
  // Stepping past either end stays there instead of wrapping: -1 shows 0 and 2520 shows 2519.
  if (number < 0) number = 0;
  if (number >= kSituations) number = kSituations - 1;
  EditBands.Decode(number);
  // All five bands are copied back, because ShowSituation works from BandChoice and would
  // otherwise return to the old situation.
  BandChoice[kMinutesGroup] = EditBands.minutesBand;
  BandChoice[kDownGroup] = EditBands.downBand;
  BandChoice[kYardsGroup] = EditBands.yardsBand;
  BandChoice[kZoneGroup] = EditBands.fieldZone;
  BandChoice[kSpreadGroup] = EditBands.spreadBand;
  ShowSituation();
}

namespace {

// CheckWeightTotal over record: false when the step is refused.
bool checkWeight(ProfileEdit& record, int field, int value) {
  if (field < 0 || field > 2 || value < 0 || value > 10) return false;
  const uint16_t before = EditWeightTotal(record);
  const uint16_t old = record.choice[field].weight;
  record.choice[field].weight = (uint16_t)value;
  // The total may not become 0. Weights 4, 0, 0 with the first set to 0 end as 1, 0, 0, and the
  // step counts as a change.
  if (EditWeightTotal(record) == 0) record.choice[field].weight = 1;
  const uint16_t after = EditWeightTotal(record);
  // Only one weight was touched, so an equal total means nothing changed. With 1, 0, 0 a step to 0
  // is put back to 1 and refused here.
  if (after == before) {
    record.choice[field].weight = old;
    return false;
  }
  WeightTotal = after;
  return true;
}

}  // namespace

bool ChangeWeight(int field, int value) {
  if (!checkWeight(EditRecord, field, value)) {
    // A refused step still refreshes, which returns the spin, the number and the percentages to
    // the weight kept.
    RefreshSituationViews();
    return false;
  }
  EditDirty = 1;
  storeShown();
  RefreshSituationViews();
  return true;
}

// Both editors share the selected field, so both views are refreshed; a view whose dialog is not
// open skips it.
void SelectPlayField(int field) {
  if (field < 0 || field > 2) return;
  SelectedPlayField = (int16_t)field;
  RefreshSituationViews();
  RefreshPatViews();
}

void SetStopClock(bool on) {
  EditRecord.stopClock = on ? 1 : 0;
  EditDirty = 1;
  // Stored at once, like every other change: saving, copying or opening
  // another editor before the next situation keeps it.
  storeShown();
  RefreshSituationViews();
}

bool SetFgRange(int range) {
  if (range < 5 || range > 50) return false;
  FgRangeShown = (int16_t)range;
  CoachingProfile& p = profile();
  // The range belongs to the whole profile and is written straight to it, bypassing EditRecord and
  // EditDirty. Setting the same value again does not mark the profile modified.
  if (p.fgRange != range) {
    p.fgRange = (uint8_t)range;
    p.modified = 1;
  }
  // Before the refresh, which puts the new labels on the zone radios.
  BuildZoneTexts(range);
  RefreshSituationViews();
  return true;
}

void UndoSituationEdits() {
  CoachingProfile& p = profile();
  p.RestoreUndo(true);
  // EditRecord still holds the undone edit and must be reloaded. Clearing EditDirty then keeps the
  // next ShowSituation from storing over what was restored.
  p.LoadSituation(EditBands, &EditRecord);
  EditDirty = 0;
  WeightTotal = EditWeightTotal(EditRecord);
  RefreshSituationViews();
}

namespace {

// The value an index stands for from its view, or -1 when it names nothing.
int choiceValue(int index, PlaySource from) {
  switch (from) {
    case PlaySource::ScreenPalette:
      // The same index means different categories on the two sides: 2 is category 7 for an offence
      // and 5 for a defence.
      if (offenceProfile()) return index >= 0 && index < 27 ? kOffencePalette[index] : -1;
      return index >= 0 && index < 16 ? kDefencePalette[index] : -1;
    case PlaySource::PlayTypeCode: {
      if (index < 0 || index > 0xFFFF) return -1;
      // An offence's pass codes carry bit 0, which the category reads.
      const uint16_t code = (uint16_t)(index < 256 && offenceProfile() ? index | 1 : index);
      return ProfileCategoryOfTypeCode(code);
    }
    case PlaySource::Category:
      return index >= 0 && index < kProfileCategories ? index : -1;
    case PlaySource::PlanSlot:
    default:
      // The plan is tested before its slot is asked for, so this also works without a plan; an
      // empty slot is refused like a bad index.
      if (index < 0 || index >= kRegularSlots || !EditorPlan || !EditorPlan->IsSlotFilled((int16_t)index)) return -1;
      // The offset keeps slots apart from categories in one number; PlayFieldText takes it off
      // again.
      return kSlotChoice + index;
  }
}

}  // namespace

int PlacePlayInProfileSlot(int index, PlaySource from) {
  // Comes first so that callers of this one routine reach whichever editor is active.
  if (PatEditorActive) return PlacePlayInPatSlot(index, from);
  if (CheckStockMapEditable(5)) return 0;
  const int value = choiceValue(index, from);
  // Category 0 is a valid play, so only a negative value means refusal. The record is then left
  // untouched.
  if (value < 0) return 0;
  EditRecord.choice[SelectedPlayField].play = (uint16_t)value;
  EditDirty = 1;
  storeShown();
  RefreshSituationViews();
  return 1;
}

// ---- the PAT situations -------------------------------------------------------------------

void ShowPatSituation() {
  CoachingProfile& p = profile();
  if (EditDirty) {
    p.StoreSituation(PatRecord, PendingSituation + kSituations);
    EditDirty = 0;
  }
  // SelectPatBand changes the bands without the number, so it is worked out anew before it is used
  // for storing and loading.
  PatBandsShown.number = PatBandsShown.Encode();
  PendingSituation = PatBandsShown.number;
  p.LoadPatSituation(PatBandsShown, &PatRecord);
  p.SavePatUndo();
  takeTotal(PatRecord);
  RefreshPatViews();
}

// Sets one band and shows the result; an unknown group or a band out of range returns without
// touching the shown situation.
void SelectPatBand(int group, int band) {
  if (group == 0 && band >= 0 && band < 4) PatBandsShown.minutesBand = (uint8_t)band;
  else if (group == 1 && band >= 0 && band < 15) PatBandsShown.spreadBand = (uint8_t)band;
  else return;
  ShowPatSituation();
}

void SelectPatNumber(int number) {
  PatBandsShown.Decode(number);
  ShowPatSituation();
}

bool ChangePatWeight(int field, int value) {
  if (!checkWeight(PatRecord, field, value)) {
    RefreshPatViews();
    return false;
  }
  EditDirty = 1;
  // The offset puts the record behind the regular situations. Without it, PAT number 3 would
  // overwrite regular situation 3.
  profile().StoreSituation(PatRecord, PendingSituation + kSituations);
  RefreshPatViews();
  return true;
}

void UndoPatEdits() {
  CoachingProfile& p = profile();
  p.RestorePatUndo(true);
  p.LoadPatSituation(PatBandsShown, &PatRecord);
  EditDirty = 0;
  WeightTotal = EditWeightTotal(PatRecord);
  RefreshPatViews();
}

// Also called directly by the plan windows, so it makes its own check that the stock map may be
// edited.
int PlacePlayInPatSlot(int index, PlaySource from) {
  if (CheckStockMapEditable(5)) return 0;
  const int value = choiceValue(index, from);
  if (value < 0) return 0;
  PatRecord.choice[SelectedPlayField].play = (uint16_t)value;
  EditDirty = 1;
  profile().StoreSituation(PatRecord, PendingSituation + kSituations);
  RefreshPatViews();
  return 1;
}

// Loads without storing first: the profile's new contents win over the working copies. An editor
// that is not open is passed over and loads its situation when it is next shown.
void RefreshProfileEditors() {
  CoachingProfile& p = profile();
  if (ProfileDialog || ProfileScreenOpen) {
    p.LoadSituation(EditBands, &EditRecord);
    WeightTotal = EditWeightTotal(EditRecord);
    if (ProfileScreenOpen) p.SaveUndo();
    RefreshSituationViews();
  }
  // The screen shows PAT situations only while the PAT editor is active; a PAT window is reloaded
  // whenever it exists.
  if (PatDialog || (ProfileScreenOpen && PatEditorActive)) {
    p.LoadPatSituation(PatBandsShown, &PatRecord);
    RefreshPatViews();
  }
}
