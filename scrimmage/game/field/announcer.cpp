/*
 * Builds spoken commentary out of short recorded clips and plays it on several sound channels. An
 * Announce call selects a channel, queues clips by name and bank, and ends with FlushSpeech, which
 * copies the sentence from the channel's staging buffer to its DirectSound buffer and starts it.
 * InitAnnouncer must succeed first, since the calls do nothing while on_ is false. The choice of
 * clips mixes the facts of the play with draws from random_, so the same seed and plays give the
 * same choices. A clip that cannot be read is left out without stopping the sentence.
 */
#include "announcer.h"

#include <cstdio>
#include <cstring>

#include "vosk/host/ini.h"
#include "scrimmage/base/frame/archive.h"
#include "vosk/io/bytes.h"
#include "scrimmage/sim/field_objects.h"
#include "scrimmage/sim/roster.h"
#include "sound.h"
#include "win.h"

Announcer GameAnnouncer;

// These sizes also limit a sentence, since a clip that would run past them is dropped. At one byte
// a sample, bytes divided by kSampleRate gives the time in seconds.
const uint32_t kChannelBytes[kSpeechChannels] = {200000, 360000, 150000, 150000};

namespace {

// The archive's read takes at most this much at once.
constexpr uint32_t kReadPiece = 65535;
// Waits for a channel: 10 ms steps, longer than any channel plays.
constexpr int kWaitStep = 10;
constexpr int kWaitSteps = 1000;

}  // namespace

// Only 1 to 99 pass, because the clip names hold the team as two digits; 0 stands for no recorded
// team and leads to the general clips.
int8_t AnnouncerTeamNumber(int cityNumber) { return cityNumber > 0 && cityNumber <= 99 ? (int8_t)cityNumber : 0; }

// ---- the commentary's generator ----------------------------------------------------

void CommentaryRandom::Seed(uint32_t seed) {
  state_ = seed;
  script_.clear();
  next_ = 0;
  scripted_ = false;
  drawn_ = 0;
  overrun_ = 0;
}

// state_ is not touched, so draws past the end of the script carry on from where the generator
// last stood.
void CommentaryRandom::Script(std::vector<int> values) {
  script_ = std::move(values);
  next_ = 0;
  scripted_ = true;
  drawn_ = 0;
  overrun_ = 0;
}

// Scripted values come first, cut to the same 0 to 32767 range as generated ones. Once they run
// out, overrun_ counts each further draw and the generator takes over. From state 1 the next state
// is 1103527590, and its bits 16 to 30 give 16838.
int CommentaryRandom::Next() {
  ++drawn_;
  if (scripted_) {
    if (next_ < script_.size()) return script_[next_++] & 0x7FFF;
    ++overrun_;
  }
  state_ = state_ * 1103515245u + 12345u;
  return (int)((state_ >> 16) & 0x7FFF);
}

// ---- players ---------------------------------------------------------------------------

SpokenPlayer SpokenFrom(const sim::PLAYER* player) {
  SpokenPlayer s;
  // A null player returns the default record; present is set only for a real one, and the name and
  // position calls test it before queueing.
  if (!player) return s;
  s.present = true;
  s.teamNumber = (int8_t)player->identity[0];
  s.playerNumber = (int8_t)player->identity[1];
  s.jersey = player->jersey;
  s.positionCode = (int32_t)player->positionCode;
  s.side = player->team & 1;
  s.style = player->style;
  return s;
}

SpokenPlayer SpokenFrom(const sim::PlayResultPlayer& player) {
  SpokenPlayer s;
  s.present = player.jersey > 0 || player.positionCode != 0;
  s.teamNumber = (int8_t)player.identity1;
  s.playerNumber = (int8_t)player.identity2;
  s.jersey = player.jersey;
  s.positionCode = player.positionCode;
  s.side = player.team & 1;
  return s;
}

SpokenPlayer SpokenFrom(const sim::OnFieldRecord* entry, int32_t side) {
  SpokenPlayer s;
  if (!entry) return s;
  s.present = true;
  s.teamNumber = (int8_t)entry->identity[0];
  s.playerNumber = (int8_t)entry->identity[1];
  s.jersey = entry->jersey;
  s.positionCode = entry->positionCode;
  s.side = side & 1;
  return s;
}

// ---- set-up --------------------------------------------------------------------------------

Announcer::Announcer() {
  for (int c = 0; c < kSpeechChannels; ++c) staging_[c].assign(kChannelBytes[c], kSilence);
}

Announcer::~Announcer() { CloseAnnouncer(); }

int Announcer::InitAnnouncer(HWND window, const int8_t teamNumbers[2]) {
  CloseAnnouncer();
  on_ = false;
  minimal_ = false;
  for (int c = 0; c < kSpeechChannels; ++c) {
    writePosition_[c] = 0;
    written_[c] = 0;
    sentenceBytes_[c] = 0;
    flushes_[c] = 0;
    building_[c].clear();
    spoken_[c].clear();
  }
  lastSpoken_ = 0;
  possessionNote_ = 0;
  dropped_ = 0;
  droppedForSpace_ = 0;
  requests_.clear();

  int v = 3;
  Settings.GetInt("Arcade", "AudioPBPVol", 3, &v);
  v = v < 0 ? 0 : v > 5 ? 5 : v;
  char mode[9] = {};
  Settings.GetString("Arcade", "AudioPBPMinimal", "Off", mode, sizeof mode);
  // Only the second letter decides: "On" has an n there and "Off" does not. Testing mode[0] first
  // keeps an empty setting from being judged by it.
  const bool minimal = mode[0] && (mode[1] == 'n' || mode[1] == 'N');

  if (DirectSoundCreate(nullptr, &sound_, nullptr) != DS_OK || !sound_) {
    sound_ = nullptr;
    MessageBoxA(window, "ERROR - Direct Sound already in use.", "Ridgeback '98", MB_ICONEXCLAMATION);
    return 0;
  }
  sound_->SetCooperativeLevel(window, DSSCL_NORMAL);
  DSBUFFERDESC primary{};
  primary.dwSize = sizeof primary;
  primary.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_GETCURRENTPOSITION2;
  bool made = sound_->CreateSoundBuffer(&primary, &primary_, nullptr) == DS_OK;
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 1;
  format.nSamplesPerSec = kSampleRate;
  format.nAvgBytesPerSec = kSampleRate;
  format.nBlockAlign = 1;
  format.wBitsPerSample = 8;
  for (int c : {kInPlayChannel, kMotionChannel, kSituationChannel, kPlayChannel}) {
    if (!made) break;
    DSBUFFERDESC d{};
    d.dwSize = sizeof d;
    d.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME | DSBCAPS_GETCURRENTPOSITION2;
    d.dwBufferBytes = kChannelBytes[c];
    d.lpwfxFormat = &format;
    made = sound_->CreateSoundBuffer(&d, &buffers_[c], nullptr) == DS_OK && buffers_[c];
  }
  if (!made) {
    CloseAnnouncer();
    return 0;
  }

  // Recorded team names are used for both sides or neither: numbers 7 and 0 give 0 and 0, and
  // QueueTeamClip then uses the side clips for both.
  const bool both = teamNumbers && teamNumbers[0] != 0 && teamNumbers[1] != 0;
  teamVoice_[0] = both ? teamNumbers[0] : 0;
  teamVoice_[1] = both ? teamNumbers[1] : 0;
  for (int c = 0; c < kSpeechChannels; ++c) {
    std::memset(queue_[c], 0, sizeof queue_[c]);
    staging_[c].assign(kChannelBytes[c], kSilence);
  }
  for (int b = 0; b < kPhraseBanks; ++b) {
    banks_[b] = std::make_unique<VFILE>(false, kPhraseBankFiles[b]);
    DatArchive::State state = banks_[b]->Load();
    bankUsable_[b] = state == DatArchive::State::Loaded;
    // A missing or damaged bank only silences its clips.
    if (state == DatArchive::State::Damaged)
      std::fprintf(stderr, "announcer: the phrase bank %s is damaged; its clips are left out\n", kPhraseBankFiles[b]);
    else if (state == DatArchive::State::Missing)
      std::fprintf(stderr, "announcer: the phrase bank %s is missing; its clips are left out\n", kPhraseBankFiles[b]);
  }
  // The platform's time of day: a headless run's is virtual, so that a
  // scripted run hears, and waits for, the same sentences again.
  random_.Seed((uint32_t)platform::timeOfDay());
  ClearRecords();
  channel_ = kPlayChannel;
  clipIndex_ = -1;
  nextInNegativeBank_ = false;
  on_ = true;
  minimal_ = minimal;

  // DirectSound counts volume in hundredths of a decibel below full: setting 5 gives 0, the
  // default 3 gives -1000 and 0 gives -2500.
  volume_ = (LONG)((v - 1) * 500 - 2000);
  for (IDirectSoundBuffer* b : buffers_) b->SetVolume(volume_);
  return 1;
}

void Announcer::releaseDevice() {
  // The buffers go before the device that made them, and each pointer is cleared so that a second
  // call, such as the destructor's after an explicit close, releases nothing twice.
  for (IDirectSoundBuffer*& b : buffers_) {
    if (b) b->Release();
    b = nullptr;
  }
  if (primary_) primary_->Release();
  primary_ = nullptr;
  if (sound_) sound_->Release();
  sound_ = nullptr;
}

void Announcer::CloseAnnouncer() {
  for (int b = 0; b < kPhraseBanks; ++b) {
    banks_[b].reset();
    bankUsable_[b] = false;
  }
  releaseDevice();
  on_ = false;
  minimal_ = false;
}

void Announcer::ClearRecords() {
  result_ = sim::PlayResult{};
  situation_ = sim::SnapAnnouncement{};
}

VFILE* Announcer::bank(int n) {
  if (n < 0 || n >= kPhraseBanks || !bankUsable_[n]) return nullptr;
  return banks_[n].get();
}

// ---- clips and sentences ---------------------------------------------------------------

void Announcer::SelectChannel(int channel) {
  // A bad number falls back to the play channel. writePosition_ and queue_ are not reset here but
  // in FlushSpeech, so a channel with clips queued must be flushed before it is selected again, or
  // the new clips would land after the old bytes.
  channel_ = channel < 0 || channel >= kSpeechChannels ? kPlayChannel : channel;
  clipIndex_ = -1;
  building_[channel_].clear();
}

// clipIndex arrives already raised to the slot for this clip; each failure path lowers it again,
// so the next clip reuses the slot. The return is the clip's length in bytes, and 0 means nothing
// was queued.
uint32_t Announcer::QueueBankClip(const char* name, int& clipIndex, int bank) {
  // A loss formed by the name patterns is read from bank 13, whatever bank
  // the caller named; the mark holds for the next clip only.
  if ((nextInNegativeBank_ || std::strncmp(name, "7l", 2) == 0) && bank != kNegativeBank) bank = kNegativeBank;
  nextInNegativeBank_ = false;
  if (keepRequests_) requests_.push_back({name, bank, 0});
  VFILE* file = this->bank(bank);
  if (!file || !file->open(name)) {
    --clipIndex;
    return 0;
  }
  // A clip is a 4-byte little-endian length followed by its samples. A length of 0, or one longer
  // than the rest of the file, makes it unusable.
  uint8_t head[4];
  uint32_t length = 0;
  bool usable = file->read(head, 4) == 4;
  if (usable) {
    length = GetLe32(head);
    usable = length > 0 && length <= (uint32_t)file->size() - 4;
  }
  // A clip that would not fit the sentence's buffer or queue is dropped.
  const bool fits = clipIndex < capacity(channel_) && writePosition_[channel_] + (uint64_t)length <= kChannelBytes[channel_];
  if (!usable || !fits) {
    if (usable) ++dropped_;
    // dropped_ counts clips refused for either limit, this one only those refused for bytes: a
    // slot was free, so the length was what did not fit.
    if (usable && clipIndex < capacity(channel_)) ++droppedForSpace_;
    file->close();
    --clipIndex;
    return 0;
  }
  uint8_t* to = staging_[channel_].data() + writePosition_[channel_];
  uint32_t done = 0;
  while (done < length) {
    // The count passed to read is 16 bits wide, so 150000 bytes are asked for as 65535, 65535 and
    // 18930.
    uint32_t piece = length - done < kReadPiece ? length - done : kReadPiece;
    uint16_t got = file->read(to + done, (uint16_t)piece);
    if (got == 0) break;
    done += got;
  }
  file->close();
  // After a short read the rest is silence and the clip still takes its full length, so it lasts
  // as long as its header says.
  if (done < length) std::memset(to + done, kSilence, length - done);
  writePosition_[channel_] += length;
  if (keepRequests_) requests_.back().bytes = length;
  building_[channel_].push_back({name, bank, length});
  return length;
}

uint32_t Announcer::Queue(const char* name, int bank) {
  ++clipIndex_;
  uint32_t n = QueueBankClip(name, clipIndex_, bank);
  if (n) queue_[channel_][clipIndex_] = n;
  return n;
}

uint32_t Announcer::QueueFormatted(const char* pattern, int a, int b, int mode, int bank) {
  char name[100];
  if (FormatClipName(name, sizeof name, pattern, a, b, mode) == 0) nextInNegativeBank_ = true;
  return Queue(name, bank);
}

// Tries the player's own recording first and falls back to one chosen by jersey when that cannot
// be queued. Team 7, player 12, variant 1 asks for "07b12.wav" in bank (7 + 3) / 4 = 2, before the
// cap; with jersey 80 the fallback is "99b80.wav". Four teams share a bank, and numbers past the
// last name bank are held to it.
void Announcer::QueuePlayerName(int teamNumber, int playerNumber, int jersey, int variant) {
  const char letter = "fbt"[variant < 0 || variant > 2 ? 0 : variant];
  char name[100];
  if (teamNumber > 0 && playerNumber >= 0) {
    std::snprintf(name, sizeof name, "%02d%c%02d.wav", teamNumber, letter, playerNumber);
    int b = (teamNumber + 3) / 4;
    if (Queue(name, b > kLastNameBank ? kLastNameBank : b)) return;
  }
  std::snprintf(name, sizeof name, "99%c%02d.wav", letter, jersey);
  Queue(name, kRemainBank);
}

void Announcer::QueuePlayerName(const SpokenPlayer& player, int variant) {
  if (player.present) QueuePlayerName(player.teamNumber, player.playerNumber, player.jersey, variant);
}

// Variants 0 and 2 are read from one bank, 1 and 3 from the other. A position with no clip number
// queues nothing.
void Announcer::QueuePositionClip(int32_t positionCode, int variant) {
  int number = PositionClipNumber(positionCode);
  if (number < 0 || variant < 0 || variant > 3) return;
  char name[100];
  std::snprintf(name, sizeof name, "%s%02d.wav", PositionPrefix(variant), number);
  Queue(name, variant == 0 || variant == 2 ? kInfoNBank : kInfoBank);
}

void Announcer::QueuePositionClip(const SpokenPlayer& player, int variant) {
  if (player.present) QueuePositionClip(player.positionCode, variant);
}

void Announcer::QueueTeamClip(int side, const char* pattern) {
  const int t = teamVoice_[side & 1];
  if (t)
    QueueFormatted(pattern, t, 0, kNameTwoDigits, kRemainBank);
  else
    QueueSideClip(side, 1);
}

void Announcer::QueueSideClip(int side, int form) {
  const char* name = (side & 1) ? (form == 2 ? "hm2.wav" : "hm1.wav") : (form == 2 ? "aw2.wav" : "aw1.wav");
  Queue(name, kRemainBank);
}

// Plays what was queued on the selected channel and readies it for the next sentence. With nothing
// queued it still overwrites an earlier sentence of more than 100 bytes with silence, which cuts
// it off.
void Announcer::FlushSpeech() {
  const int c = channel_;
  uint32_t n = 0;
  for (int i = 0; i <= clipIndex_ && i < capacity(c); ++i) n += queue_[c][i];
  lastSpoken_ = n;
  sentenceBytes_[c] = n;
  uint32_t count = n;
  const uint32_t m = written_[c];
  // A shorter sentence than the last is padded, so no tail of the old one
  // is heard.
  if (n + 100 < m) {
    // With 20000 new bytes after a sentence of 50000, 30000 bytes of silence follow and all 50000
    // are copied. sentenceBytes_ stays 20000, so the padding does not count as speech.
    std::memset(staging_[c].data() + n, kSilence, m - n);
    count = m;
  }
  IDirectSoundBuffer* b = buffers_[c];
  bool played = false;
  if (b && count > 0) {
    void *part1 = nullptr, *part2 = nullptr;
    DWORD bytes1 = 0, bytes2 = 0;
    HRESULT r = b->Lock(0, count, &part1, &bytes1, &part2, &bytes2, 0);
    // Windows can take a sound buffer's memory away; Restore gets it back and the lock is tried
    // once more.
    if (r == DSERR_BUFFERLOST) {
      b->Restore();
      r = b->Lock(0, count, &part1, &bytes1, &part2, &bytes2, 0);
    }
    if (r == DS_OK) {
      if (part1) std::memcpy(part1, staging_[c].data(), bytes1);
      if (part2) std::memcpy(part2, staging_[c].data() + bytes1, bytes2);
      b->Unlock(part1, bytes1, part2, bytes2);
      // A channel still playing its last sentence starts the new one from
      // its beginning.
      b->SetCurrentPosition(0);
      if (b->Play(0, 0, 0) == DSERR_BUFFERLOST) {
        b->Restore();
        b->Play(0, 0, 0);
      }
      played = true;
    }
  }
  ++flushes_[c];
  spoken_[c] = std::move(building_[c]);
  building_[c].clear();
  std::memset(queue_[c], 0, sizeof queue_[c]);
  clipIndex_ = -1;
  writePosition_[c] = 0;
  // A sentence whose lock failed is not played; the buffer still holds the
  // last one, and the staging buffer keeps this one.
  if (!played && b && count > 0) return;
  std::memset(staging_[c].data(), kSilence, staging_[c].size());
  // written_ is the stretch of the sound buffer filled by this flush, padding included; the next
  // flush compares its own length with it.
  written_[c] = count;
}

// The buffer plays on past the sentence, so the cursor is checked against the sentence's length:
// after 40000 bytes of speech, a cursor at 39000 is speaking and one at 41000 is not. Cursor 0
// counts as silent, which StopCommentary relies on.
bool Announcer::ChannelIsSpeaking(int channel) {
  if (!on_ || channel < 0 || channel >= kSpeechChannels || !buffers_[channel]) return false;
  DWORD play = 0, write = 0;
  if (buffers_[channel]->GetCurrentPosition(&play, &write) != DS_OK) return false;
  // Each channel against its own last sentence.
  return play != 0 && play <= sentenceBytes_[channel];
}

bool Announcer::AnnouncerIsSpeaking() { return !minimal_ && ChannelIsSpeaking(kPlayChannel); }

void Announcer::StopCommentary() {
  if (!on_ || minimal_ || !buffers_[kPlayChannel]) return;
  buffers_[kPlayChannel]->Stop();
  // A stopped buffer keeps its cursor; back at the start it is no longer
  // speaking.
  buffers_[kPlayChannel]->SetCurrentPosition(0);
}

void Announcer::waitWhileSpeaking(int channel) {
  // At most 1000 steps of 10 ms, about 10 seconds, so a cursor that sticks cannot hang the game.
  // The calling thread sleeps meanwhile.
  for (int i = 0; i < kWaitSteps && ChannelIsSpeaking(channel); ++i) Sleep(kWaitStep);
}

// ---- the calls before and during a play ---------------------------------------------------

void Announcer::AnnounceWelcome() {
  if (!on_) return;
  SelectChannel(kPlayChannel);
  static const char* const kOpenings[3] = {"in01.wav", "in02.wav", "in03.wav"};
  const int k = random_.Next() % 3;
  Queue(kOpenings[k], kTempBank);
  // k is odd only when it is 1, so the second opening goes with in09 and the other two with in07.
  Queue(k & 1 ? "in09.wav" : "in07.wav", kTempBank);
  FlushSpeech();
}

void Announcer::AnnounceMotion(const sim::PLAYER* player) {
  if (!on_) return;
  // The taker is recorded even in minimal mode. AnnounceSituation replaces the whole of
  // situation_, so this call has to follow it for the taker to last.
  situation_.snapTaker = player;
  if (minimal_) return;
  // The channels can sound at the same time, so without this wait the motion call would talk over
  // the situation sentence.
  waitWhileSpeaking(kSituationChannel);
  SelectChannel(kMotionChannel);
  QueuePlayerName(SpokenFrom(player), 0);
  Queue("m06.wav", kTempBank);
  FlushSpeech();
}

void Announcer::AnnounceInPlay(uint32_t ballFlags, int32_t kind, const sim::PLAYER* player) {
  if (!on_ || minimal_) return;
  SelectChannel(kInPlayChannel);
  // Drawn before the kind is looked at, so a call that ends up saying nothing still moves the
  // generator on by one.
  const int r = random_.Next();
  if (kind == 1 && (ballFlags & sim::kRunHandoff)) {
    static const char* const kHandoff[5] = {"qa008.wav", "t026a.wav", "t010a.wav", "qa120.wav", "t032a.wav"};
    Queue("pa02.wav", kInfoNBank);
    Queue(kHandoff[r % 5], kInfoNBank);
  } else if (kind == 1 && (ballFlags & sim::kRunPitch)) {
    static const char* const kPitch[5] = {"qa100.wav", "qa024.wav", "pitch01.wav", "pitch06.wav", "pitch19.wav"};
    Queue("pa02.wav", kInfoNBank);
    // The bank goes with the place in the table: the first two names are read from one bank and
    // the rest from another, so reordering them means changing this test too.
    Queue(kPitch[r % 5], r % 5 < 2 ? kInfoNBank : kTempBank);
  } else if (kind == 2) {
    static const char* const kPass[7] = {"t029a.wav", "qa017.wav",  "t029a.wav", "qa024.wav",
                                         "pass10.wav", "pass13.wav", "pass19.wav"};
    QueuePlayerName(SpokenFrom(player), 0);
    // r = 11 gives entry 4, "pass10.wav", the first one read from kTempBank.
    Queue(kPass[r % 7], r % 7 < 4 ? kInfoNBank : kTempBank);
  } else {
    return;
  }
  FlushSpeech();
}

void Announcer::AnnounceSituation(const sim::SnapAnnouncement& snap) {
  if (!on_) return;
  // A record the commentary never took (a penalty or a fumble) is dropped.
  const bool fumble = (result_.runFlags & sim::kRunFumble) || (result_.detail & sim::kDetailFumbleAway) ||
                      (result_.result & sim::kResultKickFumble);
  if (!minimal_ && (result_.penaltyFlags > 0 || fumble)) result_ = sim::PlayResult{};
  situation_ = snap;

  yardLine_ = snap.yardLine ? snap.yardLine : 1;
  const bool opponentHalf = (snap.down & 512) != 0;
  // Bit 512 of down only tells the half of the field: 514 is second down in the opponent's half.
  const int down = snap.down & ~512;
  // Distances are in 90ths of a yard and round to the nearest: 320 is 3 yards and 50 over, so 4,
  // while 45 stays 0 and gets the inch or foot wording.
  int yards = snap.distance / 90;
  if (snap.distance % 90 > 45) ++yards;
  const char* zero = snap.distance < 30 ? "inch" : snap.distance <= 45 ? "foot" : "short";
  const int team = teamVoice_[snap.offence & 1];
  const SpokenPlayer kicker = SpokenFrom(snap.kicker);

  SelectChannel(kSituationChannel);
  const uint32_t kind = (uint32_t)snap.playKind;
  char pattern[40];
  if (kind == sim::kPlayTypeRun) {
    // Each fourth down in this branch adds one to possessionNote_ and any other down clears it;
    // the fake punts and fake kicks below set it to 2 outright.
    if (down == 4)
      ++possessionNote_;
    else
      possessionNote_ = 0;
    // The first-down branch has no inch or foot wording, so less than a yard is called as one.
    if (down == 1 && yards == 0) yards = 1;
    const int r = random_.Next();
    const bool twin = (r & 1) != 0;  // the "3d_7" form
    char first[100] = {};
    auto form = [&](const char* plain, const char* withD, int a, int b, int mode) {
      FormatClipName(first, sizeof first, twin ? withD : plain, a, b, mode);
    };
    // The goal line is no farther than the line to gain, as with 8 yards to go from the opponent's
    // 8, so the goal clip replaces the number.
    if (opponentHalf && yards >= yardLine_) {
      if (down == 1)
        std::snprintf(first, sizeof first, "%s", twin ? "1d_goal.wav" : "1_goal.wav");
      else
        form("%d_goal.wav", "%dd_goal.wav", down, 0, kNameOneDigit);
    } else if (down == 1) {
      if ((yards >= 1 && yards <= 10) || yards == 15)
        form("1_%d.wav", "1d_%d.wav", yards, 0, kNameNumber);
      else if (yards >= 1 && yards <= 20)
        FormatClipName(first, sizeof first, "1_%d.wav", yards, 0, kNameNumber);
      else if (yards > 20)
        std::snprintf(first, sizeof first, "%s", twin ? "1d_long.wav" : "1_long.wav");
      else
        std::snprintf(first, sizeof first, "1_1.wav");
    } else {
      // 15 is left out here so that it reaches the yards >= 3 test below, where either spelling
      // can be chosen.
      if (yards >= 11 && yards <= 20 && yards != 15) {
        FormatClipName(first, sizeof first, "%d_%d.wav", down, yards, kNameDownDistance);
      } else if (yards > 20) {
        form("%d_long.wav", "%dd_long.wav", down, 0, kNameOneDigit);
      } else if (yards == 2) {
        if (twin)
          FormatClipName(first, sizeof first, "%dd_%d.wav", down, 2, kNameDownDistance);
        else
          FormatClipName(first, sizeof first, "%d_coupl.wav", down, 0, kNameOneDigit);
      } else if (yards >= 3) {
        form("%d_%d.wav", "%dd_%d.wav", down, yards, kNameDownDistance);
      } else if (yards == 1) {
        form("%d_yard.wav", "%dd_yard.wav", down, 0, kNameOneDigit);
      } else {
        // The name is formatted in two passes: the doubled percent sign survives this one, so
        // "inch" gives "%d_inch.wav", and FormatClipName then fills in the down.
        std::snprintf(pattern, sizeof pattern, twin ? "%%dd_%s.wav" : "%%d_%s.wav", zero);
        FormatClipName(first, sizeof first, pattern, down, 0, kNameOneDigit);
      }
    }
    static const int kOpponentDigits[3] = {1, 2, 9};
    static const int kOwnDigits[5] = {1, 2, 9, 4, 5};
    // The draw that chose the spelling also picks this digit: r = 7 gives 7 % 3 = 1, so 2, in the
    // opponent's half, and 7 % 5 = 2, so 9, in the other.
    const int digit = opponentHalf ? kOpponentDigits[r % 3] : kOwnDigits[r % 5];
    // The yard line follows only if the down clip was queued, so it is not spoken on its own.
    if (Queue(first, kDownBank))
      QueueFormatted("%dy%d.wav", digit, yardLine_, kNameDigitLine, kDownBank);
  } else if (kind == sim::kPlayTypePunt || kind == sim::kPlayTypeFakePuntRun || kind == sim::kPlayTypeFakePuntPass) {
    // A fake is called from the same clips as a real punt; only this note differs.
    if (kind != sim::kPlayTypePunt) possessionNote_ = 2;
    const int r = random_.Next();
    if (team && !(r & 1)) {
      QueueFormatted("ct%df.wav", team, 0, kNameTwoDigits, kRemainBank);
      Queue("t012a.wav", kInfoNBank);
    } else {
      if (team)
        QueueFormatted("city%da.wav", team, 0, kNameTwoDigits, kRemainBank);
      else
        Queue("pa27.wav", kInfoNBank);
      Queue("f029a.wav", kInfoBank);
    }
    Queue("pnt03.wav", kInfoNBank);
  } else if (kind == sim::kPlayTypePlaceKick) {
    const int r = random_.Next();
    if (snap.tryAttempt) {
      if (!team) {
        Queue("b044a.wav", kInfoBank);
        QueuePlayerName(kicker, 1);
        Queue("fp26.wav", kInfoBank);
      } else if (r & 1) {
        QueueFormatted("ct%df.wav", team, 0, kNameTwoDigits, kRemainBank);
        Queue("t012a.wav", kInfoNBank);
        Queue("f099a.wav", kInfoBank);
      } else {
        QueueFormatted("city%da.wav", team, 0, kNameTwoDigits, kRemainBank);
        Queue("f029a.wav", kInfoBank);
        Queue("f098a.wav", kInfoBank);
      }
    } else {
      // The kick is taken seven yards behind the line from the goal posts
      // ten yards behind the goal line: the yards to the goal line and 17.
      const int toGoal = opponentHalf || yardLine_ >= 50 ? yardLine_ : 100 - yardLine_;
      // The clip names take two digits, hence the limit. From the opponent's 25 the kick is 25 +
      // 17 = 42 yards; from the own 40 it is 60 + 17 = 77; from the own 10 it would be 107 and is
      // held to 99.
      const int distance = toGoal + 17 > 99 ? 99 : toGoal + 17;
      auto distanceClip = [&](const char* pattern) {
        char name[100];
        int made = FormatClipName(name, sizeof name, pattern, distance, 0, kNameTwoDigits);
        // The mark overrides the bank chosen on the next line, so when FormatClipName returns 0
        // the clip is looked up in kNegativeBank whatever its first character.
        if (!made) nextInNegativeBank_ = true;
        Queue(name, name[0] == '1' ? kTempBank : kNegativeBank);
      };
      if (!team) {
        QueuePlayerName(kicker, 1);
        Queue("fp26.wav", kInfoBank);
        distanceClip("14g0%d.wav");
        Queue("gst11.wav", kTempBank);
      } else if (r & 1) {
        QueueFormatted("ct%df.wav", team, 0, kNameTwoDigits, kRemainBank);
        distanceClip("15g0%d.wav");
        Queue("gst11.wav", kTempBank);
        QueuePlayerName(kicker, 1);
      } else {
        QueueFormatted("team%da.wav", team, 0, kNameTwoDigits, kRemainBank);
        Queue("fp26.wav", kInfoBank);
        distanceClip("14g0%d.wav");
        Queue("gst11.wav", kTempBank);
      }
    }
  } else if (kind == sim::kPlayTypeKickoff || kind == sim::kPlayTypeSquib) {
    // With no kicker on record the name call queues nothing and this clip stands alone.
    Queue("b029a.wav", kInfoBank);
    QueuePlayerName(kicker, 1);
  } else if (kind == sim::kPlayTypeOnside) {
    if (!team) {
      QueuePlayerName(kicker, 0);
      Queue("fp26.wav", kInfoBank);
      Queue("f029a.wav", kInfoBank);
      Queue("b045a.wav", kInfoBank);
    } else {
      QueueFormatted("team%da.wav", team, 0, kNameTwoDigits, kRemainBank);
      Queue("t012a.wav", kInfoNBank);
      Queue("b045a.wav", kInfoBank);
      QueuePlayerName(kicker, 0);
      Queue("fp26.wav", kInfoBank);
    }
  } else if (kind == sim::kPlayTypeTwoPoint || kind == sim::kPlayTypeFakeKickRun || kind == sim::kPlayTypeFakeKickPass) {
    // Fake kicks share the two-point wording, so unlike fake punts they are not called as kicks.
    if (kind != sim::kPlayTypeTwoPoint) possessionNote_ = 2;
    if (team) {
      QueueFormatted("team%da.wav", team, 0, kNameTwoDigits, kRemainBank);
    } else {
      QueueSideClip(snap.offence, 1);
      Queue("at36f.wav", kInfoBank);
    }
  }
  // This runs for every kind; one with no branch above has queued nothing, so the flush silences
  // what was left of the last situation sentence.
  FlushSpeech();
  // Minimal mode speaks the situation but keeps no record of it for later calls.
  if (minimal_) situation_ = sim::SnapAnnouncement{};
}
