// Sound effects: waves loaded whole into sound buffers and played by
// number. Each module installs its own table of wave records (pWaveInfo,
// iMaxWaves) and calls InitSound with the folder of its wave files.
#pragma once

#include <cstdint>

#include "platform/sound.h"

// One record of a module's wave table; a table is a plain array of them.
// The fields keep their natural alignment (the record lives only in memory
// and holds real pointers), so members can be passed by reference.
struct WAVEINFO {
  char szName[9];         // file name without ".wav", zero-terminated
  uint32_t dwRepeat;      // least milliseconds between two starts; 0 = any
  uint32_t dwPlayFlags;   // for the system's simple playback (16); unused here
  uint32_t dwRewind;      // non-zero: a start that does not loop plays from the beginning
  uint32_t dwReserved;
  uint32_t dwLoaded;      // 1 when the wave can be played
  uint32_t dwLastStart;   // tick count of the last start
  uint8_t* pFileImage;    // for the simple playback; unused here
  uint8_t* pData;         // the samples, kept while sound is suspended
  uint8_t* pFormat;       // the file's wave format: 18 bytes plus its extra bytes
  IDirectSoundBuffer* pBuffer;
  uint32_t dwSize;        // bytes of sample data
};

constexpr uint16_t kNoWave = 0xFFFF;

extern WAVEINFO* pWaveInfo;
extern int iMaxWaves;
extern IDirectSound* lpDS;  // null while sound is off

// The volume in hundredths of a decibel for a level of the settings:
// 1 = -2000 .. 5 = 0.
LONG VolumeForLevel(int level);

void InitSound(const char* folder);
void FinalSound();
void SuspendSound();
int PlayWave(uint16_t n, int loop);
int PlayWaveEx(uint16_t n, int loop, LONG pan, LONG volume, unsigned long unused);
int PlayWavePos(uint16_t n, int x1, int y1, int x2, int y2);
int PlayWaveClass(uint16_t n, int loop, int cls);
void StopWave(uint16_t n);
int PauseWave(uint16_t n);
int IsWavePlaying(uint16_t n);
int SetWavePan(uint16_t n, LONG pan);
int SetWaveVolume(uint16_t n, LONG volume);
void SetSoundVolume(int level);
void LoadAllWaves(const char* folder);
int LoadWave(uint16_t n, const char* folder);
// The common volume that PlayWave gives each start.
LONG GetCommonSoundVolume();
