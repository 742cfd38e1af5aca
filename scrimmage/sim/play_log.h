// The play log "play.log": with the "-l" option every play's situation and
// play text is appended, laid out in lines of at most 77 characters. A log
// that cannot be opened or written switches itself off for the rest of the
// module; the game goes on.
#pragma once

#include <string>

namespace sim {

class GameDriver;

struct PlayLogState {
  bool on = false;
};

constexpr char kPlayLogName[] = "play.log";
constexpr int kPlayLogWidth = 77;
constexpr int kPlayLogBytes = 16400;

// The text as the log lays it out: every line followed by CR LF, one more
// CR LF at the end.
std::string PlayLogLayout(const char* text);

// Moves an old "play.log" of the folder to the first free
// "playNN.log" (00-98); nothing when all are taken.
void ArchivePlayLog(GameDriver& g, const std::string& folder = "");
void StartPlayLog(GameDriver& g);
void WriteWeatherLines(GameDriver& g);
void AppendPlayLog(GameDriver& g, const char* text);

}  // namespace sim
