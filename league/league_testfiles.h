// Test helpers: pools of the league objects and hand-made league files.
#pragma once

#include <cstring>
#include <string>

#include "conference.h"
#include "io/ciphers.h"
#include "testutil.h"

namespace leaguetest {

class LeagueObjects : public WorkDir {
 protected:
  void SetUp() override {
    WorkDir::SetUp();
    RosPlayer::CreatePools();
    Team::CreatePools();
    Conference::CreatePools();
    Division::CreatePools();
  }
  void TearDown() override {
    Division::DestroyPools();
    Conference::DestroyPools();
    Team::DestroyPools();
    RosPlayer::DestroyPools();
    WorkDir::TearDown();
  }
};

// A "T03:" block for team id with every stored byte set (the text fields
// kept terminated), scrambled as on disk.
inline std::string teamBlock(int id, const char* city) {
  uint8_t b[kTeamBlockBytes];
  b[0] = (uint8_t)id;
  for (int i = 1; i < kTeamBlockBytes; ++i) b[i] = (uint8_t)(i * 7 + id);
  uint8_t* s = b + 1;
  auto text = [&](int at, int width, const char* t) {
    std::memset(s + at, 0, width);
    std::strncpy(reinterpret_cast<char*>(s + at), t, width - 1);
  };
  text(teamblock::kCity, 17, city);
  text(teamblock::kNickname, 17, "Hawks");
  text(teamblock::kAbbreviation, 5, "HWK");
  text(teamblock::kInfoText, 17, "Est. 1961");
  text(teamblock::kCoach, 25, "Pat Coach");
  text(teamblock::kPassword, 9, "secret");
  text(teamblock::kDraftProfile, 9, "DRAFT1");
  s[teamblock::kLogoArea + 16] = 0;
  ScrambleTeamBlock(b, kTeamBlockBytes);
  return block("T03:", std::string(reinterpret_cast<char*>(b), kTeamBlockBytes));
}

inline std::string rosterBlock(int id) {
  uint8_t b[kRosterBlockBytes] = {};
  b[0] = (uint8_t)id;
  for (int i = 2; i < kRosterBlockBytes; ++i) b[i] = (uint8_t)(i + id);
  ScrambleRosterBlock(b, kRosterBlockBytes);
  return block("R03:", std::string(reinterpret_cast<char*>(b), kRosterBlockBytes));
}

inline std::string groupHead(int number, int count, const char* name, int countAt) {
  std::string h(29, '\0');
  h[0] = (char)number;
  h[1] = (char)0xA1;  // reserved bytes carry values of their own
  h[2] = (char)0xB2;
  h[3] = (char)0xC3;
  h[countAt] = (char)count;
  std::string n(name);
  n.resize(24, '\0');
  h.replace(4, 24, n);
  h[28] = (char)0xD4;
  return h;
}

}  // namespace leaguetest
