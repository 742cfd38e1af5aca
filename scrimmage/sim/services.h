// The two seams between the simulation and what shows it. The simulation
// calls these and nothing else of the action module's frame or of the
// field presentation: the controls come in through the frame, one record a
// tick, and the sounds go out through the presentation. Of the frame's base
// library it calls the clocks, timers, generators, files, geometry,
// animation states and the field palette directly. Who feeds a side (the
// computer, a person here, the other machine) it asks the frame; the
// devices behind a person it never learns.
//
// Each contract has a headless implementation (headless_services.h) that
// does what an unattended game needs and draws nothing; the action module
// hands the driver its real services instead.
#pragma once

#include <cstdint>

#include "kick.h"
#include "play_result.h"
#include "scrimmage/base/field/geometry.h"

namespace sim {

class GameDriver;
class PLAYER;

// What the commentary is told at each play set-up.
struct SnapAnnouncement {
  int16_t down = 0;      // 1-4, + 512 in the opponent's half
  int16_t distance = 0;  // to go, in field units
  int16_t yardLine = 0;  // 1-50
  int32_t playKind = 0;  // the play-type flag of the play result (kPlayType...)
  const PLAYER* snapTaker = nullptr;
  const PLAYER* kicker = nullptr;  // position code 2048 or 4096, else none
  int32_t offence = 0;             // the team with the ball
  bool tryAttempt = false;         // the try after a touchdown
};

// The frame's routines that are not the simulation's own: the game flow
// (quarters, halves, overtime, timeouts, the end of the game), the game
// result and the saved game, the in-game screens and boxes, the play-calling
// screen and the unattended display, the message pump and the way out of
// the module.
// Thrown by ExitModule: the frame loop and the module's entry catch it.
struct ModuleExit {
  int32_t next;
};

// What a tick's controls gave: each side's control word (kCtl... of
// scrimmage/base/frame/controls.h), from whatever feeds the side (a keyboard, a
// joystick, the mouse, the computer's own presses, the other machine), and
// the key of the poll (a scan code, 0 for none).
struct TickInput {
  uint16_t side[2] = {};
  int key = 0;
};

// Who feeds a side's control word, as far as the rules care: the computer,
// a person at this machine (by whatever device), or the other machine of a
// two-player game.
enum class Feeder : uint8_t { kComputer, kPerson, kOtherMachine };

class FrameServices {
 public:
  virtual ~FrameServices() = default;
  // Called once by the driver it serves, before anything else.
  virtual void Attach(GameDriver& driver) = 0;

  // The message pump of every wait inside a tick or a screen.
  virtual void PumpMessages() = 0;
  // Leaves the module from any depth; the next module goes into the game
  // set-up. Not virtual, so that every caller knows it never returns: the
  // frame's own work is LeaveModule's.
  [[noreturn]] void ExitModule(int32_t next) {
    LeaveModule(next);
    throw ModuleExit{next};
  }
  // What the frame does as the module is left (it may throw ModuleExit
  // itself).
  virtual void LeaveModule(int32_t next) = 0;
  // The controls of a tick, read once at its start.
  virtual TickInput ReadTickInput() = 0;
  // The controls as a screen of the frame left them when it read them in
  // the middle of a tick (the tick goes on with them). Reads no device.
  virtual TickInput CurrentInput() = 0;
  // The link's part of the tick's controls (remoteSide: the other
  // machine's side with frame sync, -1 without), for the frame's screens.
  virtual void LinkedTickInput(const TickInput& input, int remoteSide) = 0;
  // A poll outside a tick, for the key commands that act inside the poll;
  // the simulation reads nothing of it.
  virtual void PollControls() = 0;
  // Drops what the controls hold (the taps too): a press made before now
  // answers nothing after it.
  virtual void ClearControls() = 0;
  // Both sides on the computer and the controls as a fresh load has them.
  virtual void ResetControls() = 0;
  // A side's controller (a ControllerKind) from now on.
  virtual void SetSideController(int team, int kind) = 0;
  // Who feeds the side now (team 0 or 1), after any change of its
  // controller made by the frame's screens too.
  virtual Feeder FeederOf(int team) = 0;
  // The in-game key command of a tick (a scan code, 0 for none).
  virtual void HandleKeyCommand(int key) = 0;
  // Pumps the messages and reads the controls (which takes the key of the
  // poll): true when a key other than the numeric keypad's or a button
  // was pressed.
  virtual bool AnyKeyOrButton() = 0;

  // Game flow.
  virtual void CoinToss() = 0;
  virtual void SecondHalfChoice() = 0;
  virtual void EndOfQuarter() = 0;
  virtual void EndOfGame() = 0;
  virtual void TwoMinuteWarning() = 0;
  virtual void RequestTimeout(int team) = 0;
  virtual void TeamTimeout(int team) = 0;
  virtual void RunGameSettings() = 0;
  virtual void RunDetailOptions() = 0;
  virtual bool AskQuitGame() = 0;
  // The quit flow once the quit is confirmed (the play-calling screen asks
  // before it hands the quit on).
  virtual void QuitGame() { ExitModule(0); }
  virtual bool AskViewStatistics() = 0;

  // The game result block (game.out) and the saved game (game.sav).
  // kind: 0 at half time and at the end of the game, 1 for a statistics
  // view during play.
  virtual void WriteGameOut(bool newFile, uint8_t kind) = 0;
  virtual void SaveGame() = 0;
  virtual bool RestoreGame() = 0;

  // Boxes, banners, the referee's clips and choices.
  virtual void MessageBox(const char* text, int y, int width) = 0;
  // Returns the box's bottom edge.
  virtual int DrawMessageBox(const char* title, const char* text, int y, int width, int style) = 0;
  // The answer, 0 for the first choice; a computer side or a time-out gives
  // defaultAnswer.
  virtual int AskChoice(const char* title, const char* const* choices, int count, int defaultAnswer,
                        int16_t timeoutTicks) = 0;
  virtual void ShowPlayBanner(int index) = 0;  // 0 blocked kick, 2 fumble, 4 interception
  // The referee's clip with its box: the title and text, and when answer
  // choices are given the choice (a time-out gives the default); without
  // choices the box stays for the ticks given or until a side presses its
  // button. Returns the answer.
  virtual int RefereeCall(int signal, const char* title, const char* text, const char* const* choices, int count,
                          int defaultAnswer, int16_t ticks) = 0;
  // The kick meter's panel for a person's kick (never in an unattended
  // game): a KickMeterEnd, and the record of a kick.
  virtual int KickMeter(const KickMeterRequest& request, KickRecord* out) = 0;
  virtual void BeginFullScreen() = 0;
  virtual void EndFullScreen() = 0;
  virtual void RemotePauseDialog() = 0;
  // A two-player game's link: the other machine asked to pause (false when
  // that was refused) and told the pause is over; the chat screen; a
  // question answered on the machine of the team asked (ask runs there,
  // the answer comes over the link to the other). Without a link a pause
  // needs nobody and ask answers.
  virtual bool PausePeer() { return true; }
  virtual void ResumePeer() {}
  virtual void ChatScreen() {}
  virtual int LinkedChoice(int team, int (*ask)(void*), void* context) {
    (void)team;
    return ask(context);
  }

  // The play-calling screen of an attended game for the list type: it
  // leaves its SelectResult in the driver's select.screenResult. And the
  // scoreboard of an unattended game.
  virtual void PlayCallingScreen(int32_t listType) = 0;
  virtual void ShowUnattendedDisplay() = 0;
};

// What the field presentation gives the simulation: the camera, the
// catch-zone marker, the replay, the walk-back and the commentary. None of
// it may steer a rule of the game.
class PresentationServices {
 public:
  virtual ~PresentationServices() = default;

  // The camera.
  virtual bool IsPointOnScreen(FieldPoint point) = 0;
  // The camera's byte heading, which turns a held direction into a field
  // heading (ControlHeading).
  virtual uint8_t CameraHeading() = 0;
  // A play has been set up: the camera takes its place for it.
  virtual void SetUpCamera() = 0;
  // Shows the catch-zone marker over a receiver with a shape, or hides it
  // (null).
  virtual void PlaceCatchZone(const PLAYER* receiver, int shape) = 0;
  virtual bool CatchZoneShown() = 0;

  // The replay: one tick recorded, the clip header at the start of a play,
  // the snap marked, the play's clip stored, the tape played.
  virtual void RecordTick() = 0;
  virtual void StartTapeRecording() = 0;
  virtual void MarkSnap() = 0;
  virtual void StorePlayClip() = 0;
  virtual bool TapeHoldsPlay() = 0;
  virtual void PlayTape() = 0;

  // The walk-back after a play; Step is false once it is done.
  virtual void WalkBackStart() = 0;
  virtual bool WalkBackStep() = 0;
  virtual void WalkBackEnd() = 0;

  // The commentary.
  virtual void Announce(int code, int team) = 0;  // 519-524: timeout .. overtime
  virtual void AnnounceSituation(const SnapAnnouncement& snap) = 0;
  // After the play: its record, and the ball's distance in field units
  // from the goal line that the team now with the ball attacks.
  virtual void AnnouncePlay(const PlayResult& result, int16_t distanceToGoal) = 0;
  // A handoff (kind 1 with the run flag 0x800), a pitch caught (kind 1
  // with 0x400) or a pass thrown (kind 2: the play type with the pass bit
  // added at the pass); the ball flags are the play result's run flags.
  virtual void AnnounceInPlay(uint32_t ballFlags, int32_t kind, const PLAYER* player) = 0;
  virtual void AnnounceMotion(const PLAYER& player) = 0;
  virtual bool AnnouncerIsSpeaking() = 0;
  virtual void StopCommentary() = 0;
  virtual void ResetCommentary() = 0;

  // The sounds: a wave of the sound table played centred at the user's
  // volume, and whether it is over (one never started is); one of the
  // blocking sounds, never the one before (a pick of the presentation
  // generator); the crowd's cheer or boo; the crowd loop excited or calm;
  // the effects and the crowd loop on or off.
  virtual void PlaySound(int wave) = 0;
  virtual bool SoundDone(int wave) = 0;
  virtual void PlayBlockSound() = 0;
  virtual void PlayCrowdReaction(bool cheer) = 0;
  virtual void SetCrowdExcited(bool excited) = 0;
  virtual void EnableSound(bool effects, bool crowd) = 0;
};

// Announcer codes of the game flow.
constexpr int kAnnounceTimeout = 519;
constexpr int kAnnounceTwoMinutes = 520;
constexpr int kAnnounceEndOfQuarter = 521;
constexpr int kAnnounceEndOfGame = 522;
constexpr int kAnnounceHalfTime = 523;
constexpr int kAnnounceOvertime = 524;

}  // namespace sim
