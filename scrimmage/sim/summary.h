// The written play-by-play. The play set-up writes the situation sentences;
// while the play runs the events write its sentences into the summary
// buffer, one line per sentence or group of pieces, with placeholders for
// players, teams and plays; at the end of the play the called plays are
// described, the placeholders expanded into names (with colour bytes for
// the screen), both texts appended to the play log and shown in boxes.
//
// Every sentence ends with the byte 0x05 and a blank, which travels with
// the text wherever it goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

class GameDriver;
class PLAYER;

constexpr int kSummaryTextBytes = 1000;
constexpr int kSummaryMark = 600;  // text is accepted only below it
constexpr int kSummaryLines = 16;

struct SummaryBuffer {
  char text[kSummaryTextBytes] = {};
  int16_t offset = 0;
  int16_t start[kSummaryLines] = {};
  int16_t length[kSummaryLines] = {};
  int16_t count = 0;
  int16_t current = 0;  // == count: no line is current
  bool overflow = false;
  int16_t team = 0;     // the team with the ball when the summary started
  // The situation text: compacted with placeholders after the start of the
  // play, expanded with colours after its end.
  char situation[kSummaryTextBytes] = {};
  // The boxes on the screen (null when none) and the play box's bottom + 2.
  const char* playBox = nullptr;
  const char* injuryBox = nullptr;
  int16_t playBoxBottom = -1;
  // The expansion's state.
  bool introduced[2][11] = {};
  bool nameWritten[2] = {};
};

void ClearSummaryLines(GameDriver& g);
int16_t BeginSummaryText(GameDriver& g, const char* format, ...) __attribute__((format(printf, 2, 3)));
int16_t PassLine(GameDriver& g);
void AddSummaryText(GameDriver& g, const char* format, ...) __attribute__((format(printf, 2, 3)));
void ReopenSummaryLine(GameDriver& g, int16_t n);
void CompactSummaryLines(GameDriver& g);
// The lines of the buffer as they stand (empty lines included).
std::vector<std::string> SummaryLines(const GameDriver& g);

// "$" + team letter + code letter: 0-10 a player's on-field slot, 11 the
// team's name, 12 its called play.
const char* PlaceholderTag(int team, int code, char out[4]);
const char* TeamTag(int team, char out[4]);
const char* PlayerTag(const PLAYER& player, char out[4]);
std::string PlayerTag(const PLAYER* player);

int TeamNameText(GameDriver& g, char* out, int room, int team, bool possessive);
int PlayerNameText(GameDriver& g, char* out, int room, int team, int slot);
int PlayNameText(GameDriver& g, char* out, int room, int team);
const char* AudibleName(GameDriver& g, int team);
// Expands the text into out (kSummaryTextBytes, names that would not fit
// are cut); colours: byte 2 before a name of the summary team, 3 before
// the other's, 1 after.
void ExpandSummaryText(GameDriver& g, char* out, const char* text, bool withColours);
int16_t DisplayTicks(const char* text);

void StartPlaySummary(GameDriver& g);
void SituationText(GameDriver& g);
void DownAndDistanceText(GameDriver& g);
void PlayDescription(GameDriver& g);
void ReturnText(GameDriver& g, PLAYER& player, int yards);
// The play log and the boxes; the boxes' display time (0 none).
int16_t FinishPlaySummary(GameDriver& g);

}  // namespace sim
