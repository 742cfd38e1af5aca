// Module 3 built only for the play editor's practice runs: it reads
// "GAME.IN" as the action game's practice parser does, checks the set-up
// block and both play files, appends what it found to "practice.log" and
// returns 2 (back to the play editor).
#include <cstdio>
#include <string>
#include <vector>

#include "io/blockfile.h"
#include "io/files.h"
#include "league/handoff_layout.h"
#include "platform/paths.h"
#include "plays/play.h"
#include "plays/play_format.h"

namespace {

constexpr uint8_t kSetupBytes[handoff::kGdiSetupBytes] = {0, 0, 0, 0, 70, 0, 0, 0, 1, 0, 0, 0, 0, 4};

// "name players" of a play file, or "name unreadable".
std::string playLine(const std::string& name) {
  if (name.empty()) return "none";
  Play play;
  if (!ReadPlayFile(name.c_str(), &play)) return name + " unreadable";
  return name + " " + play.playName + " players=" + std::to_string(play.playerCount) +
         (play.IsOffense() ? " offence" : " defence");
}

std::string look() {
  ReadBFile in;
  if (!in.Open("GAME.IN")) return "no GAME.IN";
  std::vector<uint8_t> payload;
  std::string why;
  const int found = handoff::ReadBlockPayload(in, handoff::kGdiTag, 1, &payload, &why);
  std::vector<uint8_t> second;
  const int more = handoff::ReadBlockPayload(in, handoff::kGdiTag, 2, &second, &why);
  in.Close();
  if (found <= 0) return "no block: " + why;
  if (more != 0) return "more than one block";
  if (payload.size() < sizeof kSetupBytes) return "short block";
  for (size_t i = 0; i < sizeof kSetupBytes; ++i)
    if (payload[i] != kSetupBytes[i]) return "set-up byte " + std::to_string(i) + " is " + std::to_string(payload[i]);
  handoff::PracticeGdiBlock b;
  if (!handoff::ReadPracticeGdi(payload.data(), payload.size(), &b, &why)) return "refused: " + why;
  char head[160];
  std::snprintf(head, sizeof head, "options=%d,%d,%d,%d spare=%d team=%d league=%s", b.offenceDevice, b.offenceArcade,
                b.defenceDevice, b.defenceArcade, b.spare, b.teamId, b.leagueName.c_str());
  return std::string(head) + "\noffence " + playLine(b.offensivePlay) + "\ndefence " + playLine(b.defensivePlay);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int QXMain() {
  const std::string found = look();
  if (FILE* log = platform::openFile("practice.log", "ab")) {
    std::fprintf(log, "%s\n", found.c_str());
    std::fclose(log);
  }
  return 2;
}
