// Hand-off files for the tests: game.in queues and game.out blocks written
// with the shared writers, over the shipped league "ROSTA97".
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "league/handoff_layout.h"

namespace interludetest {

// Appends one block: the first four characters of the tag without its terminator, the payload's
// size as four bytes with the lowest first, then the payload. A payload of 300 bytes (0x12C) gets
// the size bytes 2C 01 00 00.
inline void putBlock(std::vector<uint8_t>& to, const char* tag, const std::vector<uint8_t>& payload) {
  to.insert(to.end(), tag, tag + 4);
  const uint32_t n = (uint32_t)payload.size();
  for (int i = 0; i < 4; ++i) to.push_back((uint8_t)(n >> (8 * i)));
  to.insert(to.end(), payload.begin(), payload.end());
}

struct SideSpec {
  int team = 1;
  int device = 4;      // the computer
  int passValid = 0;
  std::string league = "ROSTA97";
};

// A game's set-up: the second-half slots name "H2OFF.PRF" ... per side.
inline handoff::GdiBlock MakeGdi(const SideSpec& home, const SideSpec& road, int gameSim = 0) {
  handoff::GdiBlock g;
  g.qtrLength = 0;
  g.gameSim = (int8_t)gameSim;
  const SideSpec* s[2] = {&home, &road};
  static const char* const kKinds[4] = {"OFF.PRF", "OFF.PLN", "DEF.PRF", "DEF.PLN"};
  for (int i = 0; i < 2; ++i) {
    handoff::GdiSide& side = g.side[i];
    side.leaguePath = "";
    side.leagueName = s[i]->league;
    for (int slot = 0; slot < handoff::kPlanSlots; ++slot) {
      // Slots 0 to 3 carry one set of names and the later ones another, told apart by folder and
      // first letter, so a test sees which set was read. For side 1, slot 5, the folder is "ROAD",
      // 5 % 4 is 1, and the name becomes "BOFF.PLN".
      side.planPath[slot] = slot < 4 ? "FIRST" : (i ? "ROAD" : "HOME");
      side.planName[slot] = std::string(slot < 4 ? "A" : "B") + kKinds[slot % 4];
    }
    side.teamId = (int8_t)s[i]->team;
    side.inputDevice = (int8_t)s[i]->device;
    side.passValid = (int8_t)s[i]->passValid;
  }
  return g;
}

struct QueuedGame {
  handoff::GdiBlock gdi;
  bool league = false;
  int week = 0;
};

// Each game is written as set-up, league block if it has one, then stadium. The order matters: a
// league block counts for the game whose set-up stands right before it.
inline std::vector<uint8_t> GameIn(const std::vector<QueuedGame>& games) {
  std::vector<uint8_t> out;
  for (const QueuedGame& q : games) {
    putBlock(out, handoff::kGdiTag, handoff::WriteGdi(q.gdi));
    if (q.league) {
      handoff::LdiBlock l;
      l.week = (int8_t)q.week;
      l.leagueGameType = 1;
      putBlock(out, handoff::kLdiTag, handoff::WriteLdi(l));
    }
    handoff::StdBlock st;
    st.stadiumName = "Field";
    putBlock(out, handoff::kStdTag, handoff::WriteStd(st));
  }
  return out;
}

// Line kinds of the statistics stream.
constexpr uint16_t kRushLine = 0, kPassLine = 1, kCatchLine = 2;

inline handoff::GdoBlock MakeGdo(uint8_t first, int periods, std::vector<uint8_t> home, std::vector<uint8_t> road) {
  handoff::GdoBlock b;
  b.gameOver = first;
  b.periods = (uint8_t)periods;
  for (int i = 0; i < 5; ++i) {
    // Periods without a value become 0; values past the fifth are dropped.
    b.points[0][i] = i < (int)home.size() ? home[i] : 0;
    b.points[1][i] = i < (int)road.size() ? road[i] : 0;
  }
  // The totals are taken from the points just filled in, so a test that changes points afterwards
  // has to set the totals again.
  b.firstTotal = (uint8_t)handoff::GdoTotalPoints(b, 0);
  b.secondTotal = (uint8_t)handoff::GdoTotalPoints(b, 1);
  return b;
}

inline void AddLine(handoff::GdoBlock& b, int side, uint16_t player, uint16_t kind, std::vector<int16_t> values) {
  handoff::GdoLine l;
  l.playerId = player;
  l.kind = kind;
  // A line takes eight values at most; further ones are dropped.
  for (size_t i = 0; i < values.size() && i < 8; ++i) l.values[i] = values[i];
  b.team[side].lines.push_back(l);
}

inline std::vector<uint8_t> GameOut(const handoff::GdoBlock& b) {
  std::vector<uint8_t> out;
  putBlock(out, handoff::kGdoTag, handoff::WriteGdo(b));
  return out;
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // The stream is a temporary that closes when the statement ends, so the bytes are in the file
  // before the caller goes on.
  std::ofstream(path, std::ios::binary | std::ios::trunc).write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

// A missing file gives an empty vector, just as an empty file does.
inline std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace interludetest
