// The game's one camera: five modes (free floating, tracking an object, a
// static TV camera, the broadcast views and the target areas), its target
// point chosen from the play every display frame, the settings block that
// "CAMS.CFG", the game settings file and the saved game hold, the view
// slots on the digit keys, and the camera's part of a replay frame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scrimmage/base/field/geometry.h"
#include "scrimmage/game/field/pipeline.h"

class AFILE;
class MemStream;
namespace sim {
class GameDriver;
class PLAYER;
}  // namespace sim

enum CameraMode : int32_t {
  kCameraFree = 0,
  kCameraTrack = 1,
  kCameraStatic = 2,
  kCameraBroadcast = 3,
  kCameraTargetArea = 4,
};
constexpr int kCameraModes = 5;
constexpr int kTrackTargets = 7;    // Ball .. Isolation
constexpr int kTargetAreas = 10;    // Active, then the nine areas
constexpr int kBroadcastViews = 8;  // Sideline Tracker .. Toward the End Zone

struct CameraRecord {
  int16_t heading = 0;  // offset, 16-bit angle
  int32_t distance = 0;
  int32_t height = 0;
  int16_t focal = 0;  // 512-16384, 0 when unset
};

struct CameraState {
  int32_t freeX = 0, freeY = 0;
  int16_t pitch = 0, roll = 0, spare = 0;
  int32_t staticX = 0, staticY = 0;
  int16_t zoom = 0;  // 16-320
};

constexpr int kCameraRecordBytes = 12;
constexpr int kCameraStateBytes = 24;
constexpr int kCameraRecords = 13;  // modes 0-3, then areas 1-9 at 3 + area
constexpr int kViewSlots = 10;
constexpr int kViewSlotBytes = 110;
constexpr int kCameraDefaultsBytes = 6 + kCameraStateBytes + kCameraRecords * kCameraRecordBytes;  // 186
constexpr int kReplayBackupBytes = 186;
constexpr int kCameraBlockBytes = kCameraDefaultsBytes + kViewSlots * kViewSlotBytes + kReplayBackupBytes;  // 1472

struct CameraSettings {
  int32_t mode = 0;
  uint8_t trackTarget = 0;
  uint8_t targetArea = 0;
  uint8_t broadcastView = 0;
  int16_t isolation = 0;  // player slot 0-21
  CameraState state;
  CameraRecord records[kCameraRecords];
  uint8_t slots[kViewSlots][kViewSlotBytes] = {};
  uint8_t backup[kReplayBackupBytes] = {};  // the replay's copy, in its block form
};

class FieldCamera : public TsView {
 public:
  FieldCamera();

  void* owner = nullptr;  // the camera screen while it is open
  const uint16_t* regionWords = nullptr;
  int16_t nameTimer = 0;  // ticks the recalled view's name still shows
  char name[64] = {};
  bool followsPlayer = false;

  CameraSettings settings;
  int currentTarget = 0;  // the index shown to the user
  int32_t base = 0;       // B: 32768 when the offence attacks -y, else 0
  TsShortVector target = {0, 0, 0};  // T
  uint8_t frameByte = 0;  // 0 after an update in mode 0, else 2
  // The one record byte the replay backup has no room for.
  uint8_t backupLastByte = 0;

  bool screenOpen = false;   // the camera screen is open
  bool replayShown = false;  // a replay is being played
  bool autoZoom = true;

  // The broadcast views' automatic zoom.
  int16_t gap = 900;  // Fixed Distance
  int16_t tiltFrames = 0;
  bool passTested = false;
  bool passAction = false;
  int16_t tvFocal = 1480;
  int16_t pan = 1040;
  bool hold = false;
  int16_t holdLow = 0, holdHigh = 0;
};

FieldCamera& TheFieldCamera();

// The game the camera watches (null: the target stays at the centre spot).
void BindCameraGame(const sim::GameDriver* game);
const sim::GameDriver* CameraGame();

void StartCamera();
void SetDefaultLinkCamera();
void UpdateCamera();
void ResetStaticCamera();
// The static camera placed from record 2 around the target, and record 2
// measured back from where the camera stands (while the user moves it).
void PlaceStaticCamera();
void MeasureStaticCamera();
// The point projects and lies within x 10-629, y 40-469.
bool IsOnScreen(FieldPoint point);

// The 1472-byte block. Reading checks it (modes 0-4, targets and areas in
// range, focal lengths 512-16384 or 0, zoom 16-320 or 0, view-slot mode
// bytes 0-5) and changes nothing when it fails.
void WriteCameraBlock(uint8_t out[kCameraBlockBytes]);
bool ReadCameraBlock(const uint8_t* block, size_t size);
bool CameraBlockValid(const uint8_t* block, size_t size);
// A damaged or short block gives the shipped defaults.
bool SaveCameraState(AFILE& file);
bool LoadCameraState(AFILE& file);
// The first 186 bytes from "CAMS.CFG"; false (the settings zero) when it is
// missing or damaged.
bool LoadCameraDefaults();
void ResetCurrentCameraView();

bool SaveCameraFrame(MemStream& stream);
bool LoadCameraFrame(MemStream& stream);
void BackupCamera();
void RestoreCamera();
void GetCameraSettings(CameraRecord* record, CameraState* state, int32_t* mode);
void SetCameraSettings(const CameraRecord& record, const CameraState& state, int32_t mode);
void StoreCameraView(int slot);
// Scan codes 2-11 recall slots 0-9; false when nothing was recalled.
bool RecallCameraView(int key);
void DrawCameraViewName();
const char* CameraModeName(int n);
// The target name of the current mode (null in mode 0 or out of range).
const char* CameraTargetName(int n);
// The current target index from the settings.
int CurrentCameraTarget();

// Target areas (1-9) for the line of scrimmage and the offence's flag.
struct AreaBox {
  int32_t x0, y0, x1, y1;
};
AreaBox TargetAreaBox(int area, int16_t line, bool attacksPlusY);
FieldPoint TargetAreaCentre(int area, int16_t line, bool attacksPlusY);
int TargetAreaOf(FieldPoint p, int16_t line, bool attacksPlusY);

// Camera helpers of the update.
int16_t PitchToward(const FieldCamera& cam, int16_t max, int16_t min, const TsShortVector& p);
void PlaceCameraBehind(FieldCamera& cam, const TsShortVector& p, int32_t h, int32_t d);
int16_t HeadingToward(const FieldCamera& cam, const TsShortVector& p);
