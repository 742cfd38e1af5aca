/*
 * Plays the game's waves by id through the host's sound calls. Init builds the wave table and
 * hands it to the host; after Shutdown, play and stop requests are ignored until the next Init.
 * Play turns small steps into the pan and volume fractions that PlayEx takes and scales for the
 * host. The crowd's on flag and level are kept apart from the host, so Resume can start it again.
 */
#include "sound.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "fatal.h"
#include "vosk/host/host.h"
#include "vosk/host/ini.h"
#include "random.h"
#include "sound/waves.h"

SOUND GameSound;

// The position in the list is the wave id, so the order matters, and names such as ting and break2
// stand twice, under two ids.
const char* const kWaveNames[kWaveNamedCount] = {
    "zoom_in6", "zoomout6", "icon_01", "icon_03", "icon_04", "icon_05", "button04", "button05", "button06",
    "button08", "button07", "button09", "popup02", "popup10", "popup03", "popup04", "popup08", "popup09",
    "slide07", "slide09", "slide06", "slide08", "shutdr03", "opendr2a", "Control2", "difcult1", "plans02",
    "venue02", "weather2", "helmet1", "helmet2", "helmet3", "break2", "push", "radio", "edit", "check", "popmenu",
    "listbox", "scrollup", "scrolldn", "ting", "champ", "g_blue", "g_green", "g_hut1", "g_hut2", "g_ready1",
    "g_ready2", "g_red", "g_set1", "g_yeah", "g_yeah1", "g_yeah3", "g_heads", "g_tails", "g_21", "g_22", "g_23",
    "g_24", "g_25", "g_31", "g_32", "g_33", "g_34", "g_35", "g_41", "g_42", "g_43", "g_44", "g_45", "g_51", "g_52",
    "g_53", "g_54", "g_55", "g_alrit2", "g_alrite", "g_whoo", "p_blue", "p_green", "p_hut1", "p_hut2", "p_ready1",
    "p_ready2", "p_red", "p_set1", "p_yeah", "p_yeah2", "p_heads", "p_tails", "p_21", "p_22", "p_23", "p_24",
    "p_25", "p_31", "p_32", "p_33", "p_34", "p_35", "p_41", "p_42", "p_43", "p_44", "p_45", "p_51", "p_52", "p_53",
    "p_54", "p_55", "p_break", "p_pass", "jump1", "jump2", "r_auto", "r_block", "r_declnd", "r_defens", "r_delay",
    "r_encro", "r_false", "r_first", "r_foul", "r_fourth", "r_iblock", "r_fumble", "r_good", "r_ground", "r_heads",
    "r_hold", "r_illeg", "r_illeg2", "r_inelig", "r_interc", "r_interf", "r_rough", "r_loss", "r_nogood",
    "r_offens", "r_offsds", "r_passer", "r_safety", "r_second", "r_tails", "r_third", "r_time", "r_touch1",
    "r_touch2", "r_whist1", "r_whist2", "crowd", "crowd2", "crowd3", "crowd4", "crowd5", "crowd6", "crowd7",
    "crowd8", "crowd9", "crowd10", "p_tackl1", "p_tackl2", "p_tackl3", "p_tackl4", "p_tackl5", "p_block1",
    "p_block2", "p_block3", "p_block4", "p_block5", "p_block6", "p_block7", "p_block8", "tab", "click", "ting",
    "thwip", "break2", "clap2", "batted", "p_pass", "catch2", "kick2", "horn", "c_cheer1", "c_boo", "c_aww",
    "Continu", "replay", "plindex", "plselect", "rplyxprt",
};

namespace {
bool valid(int id) { return id >= 0 && id < kWaveNamedCount; }
// A pan of 0 gives -5000, 0.5 gives 0 and 1 gives 5000.
LONG panOf(double pan) { return (LONG)((pan - 0.5) * 10000); }
}  // namespace

// Step 4 gives 0 and step 0 gives -2000, with 500 to a step.
int32_t WaveVolumeForStep(int step) { return (int32_t)((step * 0.25 - 1) * 2000); }

SOUND::~SOUND() { delete[] table_; }

void SOUND::Init(int rate) {
  std::snprintf(folder_, sizeof folder_, "Waves%2d", rate);
  int v = 2;
  Settings.GetInt("Arcade", "SoundVol", 2, &v);
  v -= 1;
  // The default setting of 2 becomes step 1; the clamp keeps other settings within 0 to 4.
  volume_ = v < 0 ? 0 : v > 4 ? 4 : v;
  delete[] table_;
  table_ = new WAVEINFO[kWaveTableSize];
  std::memset(table_, 0, sizeof(WAVEINFO) * kWaveTableSize);
  // The game's 53-byte record laid over the host's: the 13-byte name field
  // is the name (8 characters at most) and a repeat interval of 0, then
  // the play flags 16 and the rewind flag 1.
  for (int i = 0; i < kWaveTableSize; ++i) {
    if (i < kWaveNamedCount) std::snprintf(table_[i].szName, sizeof table_[i].szName, "%s", kWaveNames[i]);
    table_[i].dwRepeat = 0;
    table_[i].dwPlayFlags = 16;
    table_[i].dwRewind = 1;
  }
  // The host's table globals are set before InitSound, which is given only the folder.
  iMaxWaves = kWaveTableSize;
  pWaveInfo = table_;
  InitSound(folder_);
  initialised_ = true;
}

// -1 toggles; the result is true when sound is now off.
bool SOUND::Enable(int on) {
  enabled_ = on == -1 ? !enabled_ : on != 0;
  // Stop does not look at enabled_, so the waves can still be stopped after the flag is cleared.
  if (!enabled_) StopAll();
  return !enabled_;
}

void SOUND::StopAll() {
  for (int id = 0; id < kWaveNamedCount; ++id) Stop(id);
}

void SOUND::SetPan(int id, double pan) {
  if (valid(id) && initialised_ && enabled_) SetWavePan((uint16_t)id, panOf(pan));
}

void SOUND::SetVolume(int id, int step) {
  if (valid(id) && initialised_ && enabled_) SetWaveVolume((uint16_t)id, WaveVolumeForStep(step));
}

void SOUND::PlayEx(int id, double pan, double volume) {
  if (!valid(id) || !initialised_ || !enabled_) return;
  PlayWaveEx((uint16_t)id, id == kWaveCrowd ? 1 : 0, panOf(pan), (LONG)((volume - 1) * 2000), 0);
}

// A volume of 5 stands for the stored setting; pan 1 is the centre and volume 4 becomes 1.0.
void SOUND::Play(int id, int pan, int volume) {
  if (volume == 5) volume = volume_;
  PlayEx(id, pan * 0.5, volume * 0.25);
}

void SOUND::Stop(int id) {
  if (valid(id) && initialised_) StopWave((uint16_t)id);
}

bool SOUND::IsDone(int id) {
  if (id > kWaveNamedCount - 1) AssertFailed(__FILE__, __LINE__, "wave id");
  if (!initialised_ || !fAppActive || id < 0) return true;
  return !IsWavePlaying((uint16_t)id);
}

void SOUND::Resume() {
  if (!initialised_) return;
  InitSound(folder_);
  if (crowdOn_) PlayEx(kWaveCrowd, 0.5, crowdLevel_ * 0.0125);
}

void SOUND::Suspend() {
  if (initialised_) SuspendSound();
}

void SOUND::PlayBlockSound() {
  int n;
  // Draws again until the wave differs from the last one; the presentation generator leaves the
  // simulation's draws untouched.
  do {
    n = PresentationRandom.Random(8);
  } while (n == lastBlock_);
  lastBlock_ = n;
  Play(kWaveFirstBlock + n, 1, 5);
}

void SOUND::PlayCrowdReaction(bool cheer) { Play(cheer ? kWaveCheer : kWaveBoo, 1, 5); }

void SOUND::PlayUiClick(int kind) { Play(kind == 0 ? kWaveTab : kWaveClick, 1, 5); }

void SOUND::ToggleCrowd(int on) {
  bool want = on == -1 ? !crowdOn_ : on != 0;
  // Asking for the present state must not start the crowd wave a second time.
  if (want == crowdOn_) return;
  crowdOn_ = want;
  if (!want)
    Stop(kWaveCrowd);
  else
    PlayEx(kWaveCrowd, 0.5, crowdLevel_ * 0.0125);
}

void SOUND::UpdateCrowdVolume() {
  int target = excited_ ? 80 : 20;
  // A quarter of the distance, at most 3: from 20 towards 80 the level rises by 3 up to 71, then
  // by 2 and by 1, and rests at 77, where 3 / 4 is 0.
  int step = (target - crowdLevel_) / 4;
  if (step > 3) step = 3;
  if (step < -3) step = -3;
  previousCrowdLevel_ = crowdLevel_;
  crowdLevel_ += step;
  if (crowdOn_ && step != 0) SetVolume(kWaveCrowd, (int)(crowdLevel_ * 0.05));
}

void SOUND::MessageStep() {
  if (initialised_ && PresentationRandom.Random(200) != 0) UpdateCrowdVolume();
}

void SOUND::Shutdown() {
  if (!initialised_) return;
  // Stop needs initialised_, so the waves are stopped before it is cleared.
  StopAll();
  FinalSound();
  initialised_ = false;
  // The host must not keep a pointer to the table about to be deleted; a table set by others is
  // left alone.
  if (pWaveInfo == table_) {
    pWaveInfo = nullptr;
    iMaxWaves = 0;
  }
  delete[] table_;
  table_ = nullptr;
}
