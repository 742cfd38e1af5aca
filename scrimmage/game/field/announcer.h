// The announcer: the spoken play-by-play of a game that is shown. A
// sentence is built by appending recorded clips (8-bit mono sound at 22050
// samples a second) one after another into a channel's staging buffer, and
// the whole sentence is then copied into the channel's sound buffer and
// played once. The clips lie in fifteen phrase banks (archives of the
// File.dat kind, each member a 32-bit little-endian sample count and the
// samples), found by their names; names of numbers, positions, teams and
// players are formed from patterns.
//
// Four channels, each a static sound buffer of its own object on the one
// mixer: 0 the down and distance before the snap, 1 the sentence after the
// play and the welcome, 2 the calls during the play, 3 the pre-snap motion.
// The commentary's random choices come from a generator of its own, seeded
// from the time of day at set-up, never from the game's two.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scrimmage/announcer_names/announcer_clips.h"
#include "scrimmage/sim/play_result.h"
#include "scrimmage/sim/services.h"
#include "win.h"

class VFILE;
class IDirectSound;
class IDirectSoundBuffer;

constexpr int kSpeechChannels = 4;
constexpr int kSituationChannel = 0;
constexpr int kPlayChannel = 1;
constexpr int kInPlayChannel = 2;
constexpr int kMotionChannel = 3;
extern const uint32_t kChannelBytes[kSpeechChannels];  // 200000, 360000, 150000, 150000
constexpr int kLongQueue = 15;   // channels 0 and 1
constexpr int kShortQueue = 5;   // channels 2 and 3
constexpr uint8_t kSilence = 128;
constexpr int kSampleRate = 22050;

// The announcer team number of a club from its city number: the city
// number, 0 above 99.
int8_t AnnouncerTeamNumber(int cityNumber);

// The commentary's own generator: values 0-32767, seeded once from the
// time of day; a test scripts the values it serves.
class CommentaryRandom {
 public:
  void Seed(uint32_t seed);
  // Serves these values in order, then goes back to the seeded sequence.
  void Script(std::vector<int> values);
  int Next();
  // How many values were drawn since the last Seed or Script.
  int drawn() const { return drawn_; }
  // How many draws asked for a scripted value past the end of the script.
  int overrun() const { return overrun_; }

 private:
  uint32_t state_ = 1;
  std::vector<int> script_;
  size_t next_ = 0;
  bool scripted_ = false;
  int drawn_ = 0;
  int overrun_ = 0;
};

// A clip as a sentence holds it, for the tests and the listening tool.
struct SpokenClip {
  std::string name;
  int bank = 0;
  uint32_t bytes = 0;
};

// A player as the commentary names him: his announcer team and player
// numbers, jersey, position code, side and style value (0-2).
struct SpokenPlayer {
  bool present = false;
  int32_t teamNumber = 0;
  int32_t playerNumber = 0;
  int32_t jersey = 0;
  int32_t positionCode = 0;
  int32_t side = 0;
  int32_t style = 0;
};
SpokenPlayer SpokenFrom(const sim::PLAYER* player);
SpokenPlayer SpokenFrom(const sim::PlayResultPlayer& player);
SpokenPlayer SpokenFrom(const sim::OnFieldRecord* entry, int32_t side);

class Announcer {
 public:
  Announcer();
  ~Announcer();
  Announcer(const Announcer&) = delete;
  Announcer& operator=(const Announcer&) = delete;

  // Set-up: [Arcade] "AudioPBPVol" and "AudioPBPMinimal", the sound object
  // with its four buffers, the fifteen banks; teamNumbers are the two
  // sides' announcer team numbers (kept only when both are non-zero).
  // Returns 1, or 0 when there is no sound device ("ERROR - Direct Sound
  // already in use." in a box) or a buffer cannot be made.
  int InitAnnouncer(HWND window, const int8_t teamNumbers[2]);
  void CloseAnnouncer();

  // The calls of a game.
  void AnnounceWelcome();
  void AnnounceSituation(const sim::SnapAnnouncement& snap);
  void AnnounceMotion(const sim::PLAYER* player);
  void AnnounceInPlay(uint32_t ballFlags, int32_t kind, const sim::PLAYER* player);
  void AnnouncePlay(const sim::PlayResult& result, int16_t distanceToGoal);
  bool AnnouncerIsSpeaking();
  bool ChannelIsSpeaking(int channel);
  void StopCommentary();

  // Sentence building.
  void SelectChannel(int channel);
  // Reads the clip into the current channel's staging buffer and returns
  // its byte count, which the caller stores at clipIndex; 0 when it is
  // absent (clipIndex then steps back so the slot is reused) or would not
  // fit the channel's buffer or queue (dropped).
  uint32_t QueueBankClip(const char* name, int& clipIndex, int bank);
  // The same with the index of the sentence being built.
  uint32_t Queue(const char* name, int bank);
  // Forms the name (FormatClipName) and queues it.
  uint32_t QueueFormatted(const char* pattern, int a, int b, int mode, int bank);
  // variant 0, 1, 2: the name opening, closing or inside a sentence.
  void QueuePlayerName(int teamNumber, int playerNumber, int jersey, int variant);
  void QueuePlayerName(const SpokenPlayer& player, int variant);
  // variant 0-3: the "pa", "fp", "tp", "bp" clips.
  void QueuePositionClip(int32_t positionCode, int variant);
  void QueuePositionClip(const SpokenPlayer& player, int variant);
  // A side's "team%da.wav" (or the city forms) from bank 14, or "hm1.wav"
  // (side 1) / "aw1.wav" (side 0) without a team number.
  void QueueTeamClip(int side, const char* pattern);
  void QueueSideClip(int side, int form);  // form 1: hm1/aw1, 2: hm2/aw2
  void FlushSpeech();
  // Clears the play's record and the situation (the commentary's reset).
  void ClearRecords();

  // State.
  bool on() const { return on_; }
  bool minimal() const { return minimal_; }
  int16_t yardLine() const { return yardLine_; }
  int possessionNote() const { return possessionNote_; }
  int8_t teamVoice(int side) const { return teamVoice_[side & 1]; }
  LONG volume() const { return volume_; }
  CommentaryRandom& random() { return random_; }
  // The clips of the last sentence flushed on a channel, and its length.
  const std::vector<SpokenClip>& lastSentence(int channel) const { return spoken_[channel]; }
  uint32_t sentenceBytes(int channel) const { return sentenceBytes_[channel]; }
  // The bytes last written into the channel's sound buffer.
  uint32_t writtenBytes(int channel) const { return written_[channel]; }
  // How many sentences a channel has flushed, and clips dropped because a
  // sentence would not fit.
  int flushes(int channel) const { return flushes_[channel]; }
  int dropped() const { return dropped_; }
  // Of those, the clips that found the queue with room but not the buffer.
  int droppedForSpace() const { return droppedForSpace_; }
  // Every clip asked for since asked to keep them, found or not (tests of
  // the vocabulary); off unless asked.
  void KeepRequests(bool keep) {
    keepRequests_ = keep;
    requests_.clear();
  }
  const std::vector<SpokenClip>& requests() const { return requests_; }
  const sim::SnapAnnouncement& situation() const { return situation_; }
  const sim::PlayResult& result() const { return result_; }
  IDirectSoundBuffer* buffer(int channel) const { return buffers_[channel]; }

 private:
  // The end-of-play commentary.
  void speakPenalty();
  void speakKickoff();
  void speakOnside();
  void speakSquib();
  void speakTwoPoint();
  void speakPlaceKick();
  void speakPunt();
  void speakPass();
  void speakRun();
  void runnersPhrase(int32_t positionCode, int variant);
  void speakYardage(bool catchPlay, int runK, int* lastChoice);
  void speakPossessionRemark(int choice);
  void AnnounceTackler(const SpokenPlayer& tackler);
  void AnnounceFumble();
  void yards(int n);
  void loss(int n);
  void spot();

  void waitWhileSpeaking(int channel);
  int capacity(int channel) const { return channel < 2 ? kLongQueue : kShortQueue; }
  VFILE* bank(int n);
  void releaseDevice();

  bool on_ = false;
  bool minimal_ = false;
  int16_t yardLine_ = 1;
  int possessionNote_ = 0;
  bool nextInNegativeBank_ = false;
  int8_t teamVoice_[2] = {0, 0};
  LONG volume_ = 0;
  CommentaryRandom random_;

  std::unique_ptr<VFILE> banks_[kPhraseBanks];
  bool bankUsable_[kPhraseBanks] = {};
  IDirectSound* sound_ = nullptr;
  IDirectSoundBuffer* primary_ = nullptr;
  IDirectSoundBuffer* buffers_[kSpeechChannels] = {};

  int channel_ = kPlayChannel;
  int clipIndex_ = -1;
  std::vector<uint8_t> staging_[kSpeechChannels];
  uint32_t writePosition_[kSpeechChannels] = {};
  uint32_t queue_[kSpeechChannels][kLongQueue] = {};
  std::vector<SpokenClip> building_[kSpeechChannels];
  std::vector<SpokenClip> spoken_[kSpeechChannels];
  uint32_t sentenceBytes_[kSpeechChannels] = {};
  uint32_t written_[kSpeechChannels] = {};
  uint32_t lastSpoken_ = 0;
  int flushes_[kSpeechChannels] = {};
  int dropped_ = 0;
  int droppedForSpace_ = 0;
  bool keepRequests_ = false;
  std::vector<SpokenClip> requests_;

  sim::SnapAnnouncement situation_;
  sim::PlayResult result_;
  // The end-of-play sentence's sides and state.
  int ballTeam_ = 0;
  int otherTeam_ = 0;
  int offence_ = 0;
  bool fumbled_ = false;
  bool touchdown_ = false;
  bool shortGain_ = false;
  bool kickFumble_ = false;
  int firstDraw_ = 0;
  int16_t distanceToGoal_ = 0;
  SpokenPlayer actor_, partner_, third_;
  SpokenPlayer first_, second_, recoverer_;
};

// The module's announcer.
extern Announcer GameAnnouncer;
