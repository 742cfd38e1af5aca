// The small state that outlives each module: command line, exit code for
// the league front end, unattended seasons, the shared seed, the data disc.
#pragma once

#include <cstdint>

// Holds plain values behind getters and setters, with GlueApp as the shared instance; nothing here
// checks a value or acts on it.
class Glue {
 public:
  Glue()
      : exitFlag_(0), shell_(0), arcade_(0), numSeasons_(1), simSeason_(false), haveMouse_(1), cd_(-1),
        install_(0), cmdLine_(nullptr), seed_(0) {}

  // Returns the low 16 bits, so a code such as -1 comes back as -1.
  int16_t GetExitFlag() const { return (int16_t)(exitFlag_ & 0xffff); }
  void SetExitFlag(int16_t code) { exitFlag_ = code; }
  int16_t GetShell() const { return shell_; }
  void SetShell(int16_t v) { shell_ = v; }
  int16_t GetArcade() const { return arcade_; }
  void SetArcade(int16_t v) { arcade_ = v; }
  int16_t GetNumSeasons() const { return numSeasons_; }
  // Kept in 8 bits, so counts up to 127 come back unchanged.
  void SetNumSeasons(int16_t n) { numSeasons_ = (int8_t)n; }
  bool GetSimSeason() const { return simSeason_; }
  void SetSimSeason(bool on) { simSeason_ = on; }
  int16_t GetHaveMouse() const { return haveMouse_; }
  int16_t GetCD() const { return cd_; }
  void SetCD(int16_t drive) { cd_ = (int8_t)drive; }
  int32_t GetInstall() const { return install_; }
  void SetInstall(char flag) { install_ = (int8_t)flag; }
  char* GetCmdLine() const { return cmdLine_; }
  // Only the pointer is kept: the caller's text must outlive its use through GetCmdLine.
  void SetCmdLine(char* line) { cmdLine_ = line; }
  // A seed of 0 means that none is set, so SetSeed(0) takes a seed away again.
  int16_t ASeedIsSet() const { return seed_ != 0 ? 1 : 0; }
  int32_t GetSeed() const { return seed_; }
  void SetSeed(int32_t seed) { seed_ = seed; }

 private:
  int32_t exitFlag_;  // a 16-bit code kept sign-extended
  int16_t shell_;
  int16_t arcade_;
  int8_t numSeasons_;
  bool simSeason_;
  int16_t haveMouse_;
  int8_t cd_;
  int8_t install_;
  char* cmdLine_;
  int32_t seed_;
};

extern Glue GlueApp;
