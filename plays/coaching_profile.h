// Coaching profiles: what the computer coach calls for one side of a team in
// each of 2520 regular and 60 extra-point situations (three weighted
// choices each), plus stop-clock flags, substitution thresholds, the
// field-goal range and the audibles switch. ".PRF" files hold "F95:", an
// optional embedded plan ("G95:", "S98:") and "I95:", padded so that the
// size modulo 4 tells the side (1 for a defence, plus 2 with a plan).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class TagReader;
class TagWriter;
class GamePlanData;

constexpr int kSituations = 2520;
constexpr int kPatSituations = 60;
constexpr int kChoices = 3;
constexpr int kSubGroups = 8;
constexpr size_t kSituationBytes = (size_t)kSituations * kChoices * 2;        // 15120
constexpr size_t kPatSituationBytes = (size_t)kPatSituations * kChoices * 2;  // 360
constexpr size_t kF95Size = 15517;
constexpr size_t kF95SituationsAt = 32;
constexpr size_t kF95RangeAt = 15152;
constexpr size_t kF95PatAt = 15153;
constexpr size_t kF95AudiblesAt = 15513;
constexpr size_t kI95Size = 10;
constexpr size_t kPasswordSize = 33;  // 32 characters and the terminator
constexpr uint8_t kStopClockBit = 0x80;
constexpr uint8_t kWeightMask = 0x0F;
constexpr uint8_t kSlotChoice = 128;  // play byte 128 + n names plan slot n

// Profile play categories 0-26.
enum ProfilePlayCategory : uint8_t {
  kCatGoalLineRun = 0,
  kCatRazzleRun = 1,
  kCatRunLeft = 2,
  kCatRunMiddle = 3,
  kCatRunRight = 4,
  kCatGoalLinePass = 5,
  kCatRazzlePass = 6,
  kCatLongLeft = 7,
  kCatLongMiddle = 8,
  kCatLongRight = 9,
  kCatMediumLeft = 10,
  kCatMediumMiddle = 11,
  kCatMediumRight = 12,
  kCatShortLeft = 13,
  kCatShortMiddle = 14,
  kCatShortRight = 15,
  kCatFieldGoal = 16,
  kCatFakeFieldGoalRun = 17,
  kCatFakeFieldGoalPass = 18,
  kCatPunt = 19,
  kCatFakePuntRun = 20,
  kCatFakePuntPass = 21,
  kCatRunClock = 22,
  kCatRandomRun = 23,
  kCatRandomLong = 24,
  kCatRandomMedium = 25,
  kCatRandomShort = 26,
};
constexpr int kProfileCategories = 27;
extern const char* const kOffenceCategoryNames[kProfileCategories];
extern const char* const kDefenceCategoryNames[kProfileCategories];
extern const uint16_t kCategoryPlayType[kProfileCategories];

// A type byte (low byte of a play type code) to its category 0-15.
uint8_t CategoryOfPlayType(uint8_t typeByte);

struct SubPair {
  uint16_t outPercent = 70;
  uint16_t inPercent = 85;
};

struct SituationBands {
  uint8_t minutesBand = 0;  // 0-4
  uint8_t downBand = 0;     // 0-3
  uint8_t yardsBand = 0;    // 0-3
  uint8_t fieldZone = 0;    // 0-4
  uint8_t spreadBand = 0;   // 0-6
  uint16_t number = 0;      // 0-2519

  uint16_t Encode() const;
  void Decode(int n);
  void Set(int minutes, int down, int yards, int zone, int spread);
  void Unpack(uint8_t* minutes, uint8_t* down, uint8_t* yards, uint8_t* zone, uint8_t* spread);
};

struct PatBands {
  uint8_t minutesBand = 0;  // 0-3
  uint8_t spreadBand = 0;   // 0-14
  uint16_t number = 0;      // 0-59

  uint16_t Encode() const;
  void Decode(int n);
  void Set(int minutes, int spread);
  void Unpack(uint8_t* minutes, uint8_t* spread);
};

// The editors' form of one situation.
struct ProfileEdit {
  struct {
    uint16_t play;
    uint16_t weight;
  } choice[kChoices];
  uint16_t stopClock;
};

// Whether every situation and extra-point situation of an "F95:" payload
// (at least up to the audibles) is one a reader can play: three weights
// that do not sum to 0, and every weighted choice a category (0-26) or a
// plan slot below slotLimit (128 + slot).
// The editor names regular slots only (64); the action game's plans have 86.
bool ProfileChoicesSound(const uint8_t* payload, size_t length, int slotLimit);
constexpr int kProfileEditorSlots = 64;

class CoachingProfile {
 public:
  CoachingProfile();
  ~CoachingProfile() = default;

  SubPair subPairs[kSubGroups];
  uint8_t situations[kSituationBytes];       // situation n at 6n: {play, weight} x 3
  uint8_t patSituations[kPatSituationBytes];
  uint8_t fgRange = 35;
  uint8_t loaded = 0;
  uint8_t side = 1;
  uint8_t modified = 0;
  uint16_t specificPlays = 0;
  std::string path;      // the folder of the profile's file
  std::string fileName;  // without extension, 12 at most
  uint16_t embeddedPlan = 0;
  char password[kPasswordSize];
  uint32_t audibles = 1;

  void Reset();
  bool IsOffense() const { return loaded ? side != 0 : true; }
  uint16_t CountSpecificPlays();

  int ReadF95(TagReader& reader, int offense);
  int WriteF95(TagWriter& writer);
  int ReadI95(TagReader& reader);
  int WriteI95(TagWriter& writer, uint16_t embeddedPlanMark);
  // The payload forms the chunk routines read and write.
  std::string EncodeF95() const;
  void DecodeF95(const uint8_t* payload, size_t length, int offense);
  std::string EncodeI95(uint16_t embeddedPlanMark) const;
  void DecodeI95(const uint8_t* payload, size_t length);

  void Generalize(const GamePlanData& plan, uint16_t slot);
  void StoreSituation(const ProfileEdit& edit, int n);
  void LoadSituation(const SituationBands& bands, ProfileEdit* edit) const;
  void LoadPatSituation(const PatBands& bands, ProfileEdit* edit) const;
  void GetSubPercentages(SubPair out[kSubGroups]) const;
  void SetSubPercentages(const SubPair in[kSubGroups]);
  int CopySituation(int source, const uint16_t minutes[5], const uint16_t downs[4], const uint16_t yards[4],
                    const uint16_t zones[5], const uint16_t spreads[7], const uint16_t what[2]);
  int CopyPatSituation(int source, const uint32_t minutes[4], const uint32_t spreads[15]);

  void SaveUndo();
  void RestoreUndo(bool apply);
  void SavePatUndo();
  void RestorePatUndo(bool apply);

  void SetPassword(const char* text);  // up to 32 characters
  // The lines of the summary panel (file name, side, specific plays, range,
  // and "CONTAINS PLAN" when it applies); empty when not loaded.
  int InfoLines(std::string out[5]) const;

  uint8_t* Situation(int n) { return situations + 6 * (size_t)n; }
  const uint8_t* Situation(int n) const { return situations + 6 * (size_t)n; }
  uint8_t* PatSituation(int p) { return patSituations + 6 * (size_t)p; }
  const uint8_t* PatSituation(int p) const { return patSituations + 6 * (size_t)p; }
};

// The editor's current profile (null until the editor makes one).
extern CoachingProfile* EditorProfile;

// The open editor's Undo control (enabled or not); a default does nothing.
void SetProfileUndoControl(void (*control)(bool available));
// Called once for every situation a copy changes (the editor's busy
// cursor); a default does nothing.
void SetProfileCopyStep(void (*step)());

// A whole ".PRF" file: "F95:", the plan when given ("G95:" and "S98:"),
// "I95:" and the padding that gives the side by size. 1 or 0 (also for a
// profile that names plan slots when no loaded plan is given).
int WriteProfileFile(const char* path, CoachingProfile& profile, GamePlanData* plan);
// Reads "I95:" and "F95:" for the side wanted; with plan given, also an
// embedded "G95:" into it (plan->loaded tells). 1 or 0.
int ReadProfileFile(const char* path, CoachingProfile& profile, int offense, GamePlanData* plan);
// The side a profile file's size tells: 1 offence, 0 defence, -1 not a
// profile; embedded is set from the size's bit of value 2.
int ProfileFileSide(const char* path, bool* embedded);
// Opens the file and reads its summary ("I95:", else "F95:") into profile.
bool ProbeProfileFile(const char* path, CoachingProfile* profile);
