/*
 * Builds the text of one play and shows it when the play is over. StartPlaySummary writes the
 * situation sentences with placeholder tags, parks them in the situation area and empties the
 * lines, so that the play's own sentences can be collected in the same buffer. FinishPlaySummary
 * turns the tags of both texts into names, plain for the log and with colour bytes for the screen.
 * Both work on the game's SummaryBuffer, whose two text areas serve as each other's workspace, so
 * the order of copying, compacting and expanding matters.
 */
#include "summary.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "checks.h"
#include "game_driver.h"
#include "play_calling.h"
#include "play_log.h"
#include "platform/win.h"
#include "players.h"
#include "scrimmage/base/frame/timers.h"

namespace sim {

namespace {

constexpr char kModule[] = "Playsum";
constexpr const char* kDownWords[4] = {"first", "second", "third", "fourth"};
constexpr const char* kQuarterWords[4] = {"first", "second", "third", "fourth"};
// Indexed by the chosen audible plus one: -1 is the fake, and 3, 4 and 5 are all an outside run.
constexpr const char* kAudibles[7] = {"fake", "long pass", "short pass", "run inside",
                                      "run outside", "run outside", "run outside"};

SummaryBuffer& B(GameDriver& g) { return g.summary; }

// Formats at the write offset; the length written (the text area's room
// bounds it: pieces are far shorter than the room left below the mark).
int WriteAt(SummaryBuffer& b, const char* format, va_list args) {
  const int room = kSummaryTextBytes - b.offset;
  // vsnprintf returns the length the whole piece would have had, or a negative number on failure;
  // the clamp keeps the offset from passing 999, the last byte of the area.
  int n = std::vsnprintf(b.text + b.offset, (size_t)room, format, args);
  n = std::clamp(n, 0, room - 1);
  b.offset = (int16_t)(b.offset + n);
  return n;
}

// Appends with the room given; the count written.
int Put(char* out, int room, const char* text) {
  if (room <= 1) return 0;
  const int n = std::min<int>((int)std::strlen(text), room - 1);
  std::memcpy(out, text, (size_t)n);
  out[n] = 0;
  return n;
}

}  // namespace

void ClearSummaryLines(GameDriver& g) {
  SummaryBuffer& b = B(g);
  b.offset = 0;
  b.text[0] = 0;
  std::fill(std::begin(b.length), std::end(b.length), 0);
  b.count = 0;
  b.current = 0;
  b.overflow = false;
}

int16_t BeginSummaryText(GameDriver& g, const char* format, ...) {
  SummaryBuffer& b = B(g);
  // With current equal to count no line is open, so if this call is refused the AddSummaryText
  // calls after it are dropped too, instead of lengthening the previous sentence.
  b.current = b.count;
  if (b.count >= kSummaryLines || b.overflow) return 0;
  // Tested before writing: a piece that starts at 594 may run past 600, but the next one sets
  // overflow, which shuts the buffer until ClearSummaryLines.
  if (b.offset >= kSummaryMark) {
    b.overflow = true;
    return 0;
  }
  const int line = b.count++;
  if (format) {
    b.start[line] = b.offset;
    va_list args;
    va_start(args, format);
    b.length[line] = (int16_t)WriteAt(b, format, args);
    va_end(args);
  }
  return b.count;
}

int16_t PassLine(GameDriver& g) { return BeginSummaryText(g, nullptr); }

void AddSummaryText(GameDriver& g, const char* format, ...) {
  SummaryBuffer& b = B(g);
  if (b.current >= b.count || b.overflow) return;
  SIM_CHECK(kModule, format != nullptr);
  if (b.offset >= kSummaryMark) {
    b.overflow = true;
    return;
  }
  // A reserved line gets its start only with its first text, as other lines may have been written
  // since it was taken.
  if (b.length[b.current] == 0) b.start[b.current] = b.offset;
  va_list args;
  va_start(args, format);
  b.length[b.current] = (int16_t)(b.length[b.current] + WriteAt(b, format, args));
  va_end(args);
}

void ReopenSummaryLine(GameDriver& g, int16_t n) {
  SummaryBuffer& b = B(g);
  // Number 0, which a refused BeginSummaryText or PassLine returns, takes the else branch, and
  // later additions are dropped.
  if (n >= 1 && n <= b.count && !b.overflow) {
    b.current = (int16_t)(n - 1);
    // A line is one unbroken run of bytes, so only an empty one can be moved to the write offset.
    SIM_CHECK(kModule, b.length[b.current] == 0);
    b.start[b.current] = b.offset;
  } else {
    b.current = b.count;
  }
}

void CompactSummaryLines(GameDriver& g) {
  SummaryBuffer& b = B(g);
  int at = 0;
  // Goes by line number and not by place in the text, which puts a reopened line back in its turn.
  // Afterwards start holds offsets in the situation area, no longer in text.
  for (int i = 0; i < b.count; ++i) {
    if (b.length[i] == 0) continue;
    const int n = std::min<int>(b.length[i], kSummaryTextBytes - 1 - at);
    std::memmove(b.situation + at, b.text + b.start[i], (size_t)n);
    b.start[i] = (int16_t)at;
    at += n;
  }
  b.situation[at] = 0;
  b.current = b.count;
}

std::vector<std::string> SummaryLines(const GameDriver& g) {
  const SummaryBuffer& b = g.summary;
  std::vector<std::string> lines;
  for (int i = 0; i < b.count; ++i) lines.emplace_back(b.text + b.start[i], (size_t)b.length[i]);
  return lines;
}

// ---- tags and names --------------------------------------------------------------------

const char* PlaceholderTag(int team, int code, char out[4]) {
  out[0] = '$';
  out[1] = (char)('a' + (team & 1));
  out[2] = (char)('a' + code);
  out[3] = 0;
  return out;
}

const char* TeamTag(int team, char out[4]) { return PlaceholderTag(team, 11, out); }

const char* PlayerTag(const PLAYER& player, char out[4]) {
  return PlaceholderTag(player.team, player.formationSlot, out);
}

std::string PlayerTag(const PLAYER* player) {
  char tag[4] = {};
  return player ? PlayerTag(*player, tag) : "";
}

int TeamNameText(GameDriver& g, char* out, int room, int team, bool possessive) {
  team &= 1;
  const char* name = g.setup.Practice() ? (team == 1 ? "OFFENSE" : "DEFENSE") : g.setup.team[team].name;
  int n = Put(out, room, name);
  if (possessive) n += Put(out + n, room - n, "'s ");
  g.summary.nameWritten[team] = true;
  return n;
}

// The first mention gives position, number and full name, with the team in front if it is still
// unnamed; later ones give the last name alone. ExpandSummaryText resets both flags, so each
// expansion introduces its players anew.
int PlayerNameText(GameDriver& g, char* out, int room, int team, int slot) {
  team &= 1;
  SIM_CHECK(kModule, slot >= 0 && slot < kOnField);
  const OnFieldRecord& r = g.personnel[team].records[slot];
  if (g.summary.introduced[team][slot]) return Put(out, room, r.lastName);
  int n = 0;
  if (!g.summary.nameWritten[team]) n = TeamNameText(g, out, room, team, true);
  char text[80];
  std::snprintf(text, sizeof text, "%s #%d %s %s", r.positionText, r.jersey, r.firstName, r.lastName);
  n += Put(out + n, room - n, text);
  g.summary.introduced[team][slot] = true;
  return n;
}

const char* AudibleName(GameDriver& g, int team) {
  const int16_t v = (int16_t)g.sides[team & 1].chosenAudible;
  // For the side without the ball 0 and 1 are coverages; its other values use the same table as
  // the offence's.
  if ((team & 1) != g.summary.team && (v == 0 || v == 1)) return v == 0 ? "man to man" : "zone";
  if (v < -1 || v > 5) return "";
  return kAudibles[v + 1];
}

int PlayNameText(GameDriver& g, char* out, int room, int team) {
  team &= 1;
  int n = 0;
  if (!g.summary.nameWritten[team]) n = TeamNameText(g, out, room, team, true);
  char text[160];
  if (g.sides[team].flags & FieldTeam::kAudibleInForce) {
    std::snprintf(text, sizeof text, "%s audible from ", AudibleName(g, team));
    n += Put(out + n, room - n, text);
  }
  if (const PlayRef* play = g.personnel[team].calledPlay) n += Put(out + n, room - n, PlayDisplayName(g.setup, *play, team));
  if (!g.setup.Practice()) {
    std::snprintf(text, sizeof text, " (%d)", SituationIndex(g, team, g.situation.playKind == kPlayTry) + 1);
    n += Put(out + n, room - n, text);
  }
  return n;
}

// out and text must not overlap: a name can be longer than its three-byte tag and would run over
// input still to be read.
void ExpandSummaryText(GameDriver& g, char* out, const char* text, bool withColours) {
  SummaryBuffer& b = g.summary;
  for (auto& t : b.introduced) std::fill(std::begin(t), std::end(t), false);
  b.nameWritten[0] = b.nameWritten[1] = false;
  // Room for the terminating zero is always kept.
  int at = 0;
  const int room = kSummaryTextBytes;
  auto put = [&](char c) {
    if (at < room - 1) out[at++] = c;
  };
  const char* s = text;
  while (*s) {
    if (*s != '$') {
      put(*s++);
      continue;
    }
    ++s;
    const int team = *s == 'b' ? 1 : 0;
    // Steps on only if there is a letter, so a tag cut off by the end of the text stops at the
    // zero and fails the check below.
    if (*s) ++s;
    const char code = *s;
    if (*s) ++s;
    if (withColours) put(team == b.team ? '\x02' : '\x03');
    if (code >= 'a' && code <= 'k')
      at += PlayerNameText(g, out + at, room - at, team, code - 'a');
    else if (code == 'l')
      at += TeamNameText(g, out + at, room - at, team, false);
    else if (code == 'm')
      at += PlayNameText(g, out + at, room - at, team);
    else
      SIM_CHECK(kModule, false);
    // Punctuation or 's right after a tag is copied before the closing byte 1, so it takes the
    // name's colour.
    if (*s == ',' || *s == '.' || *s == '!') {
      put(*s++);
    } else if (s[0] == '\'' && s[1] == 's') {
      put(*s++);
      put(*s++);
    }
    if (withColours) put('\x01');
  }
  out[at] = 0;
}

// 1.8 ticks a character, rounded down: 10 characters give 18, and a full area of 999 gives 1798.
int16_t DisplayTicks(const char* text) { return (int16_t)(90 * (int)std::strlen(text) / 50); }

// ---- the sentences -------------------------------------------------------------------------

void StartPlaySummary(GameDriver& g) {
  // Held for the whole play, so the colours keep to the side that started with the ball even if
  // the offence changes meanwhile.
  g.summary.team = (int16_t)g.situation.offence;
  ClearSummaryLines(g);
  SituationText(g);
  CompactSummaryLines(g);
  ClearSummaryLines(g);
}

void SituationText(GameDriver& g) {
  GameSituation& s = g.situation;
  const int t = g.summary.team;
  char tag[4];
  BeginSummaryText(g, "%s's ball on ", TeamTag(t, tag));
  // Distance from midfield to the nearest yard, at 90 units a yard: 2655 gives (2655 + 45) / 90 =
  // 30, the 20 yard line. The max keeps a ball on the goal line, 4500, at the 1.
  const int yards = (std::abs(s.ballSpot) + 45) / kUnitsPerYard;
  const int n = std::max(50 - yards, 1);
  const bool forward = s.Team(t).direction != 0;
  // The 50 belongs to neither side. A team whose direction is not 0 has its own half at negative
  // spots, the other at positive ones.
  if (n == 50)
    AddSummaryText(g, "the ");
  else if ((s.ballSpot < 0 && forward) || (s.ballSpot >= 0 && !forward))
    AddSummaryText(g, "their ");
  else
    AddSummaryText(g, "%s's ", TeamTag(t ^ 1, tag));
  AddSummaryText(g, "%d yard line.\x05 ", n);
  if (g.setup.Practice()) return;
  DownAndDistanceText(g);
  int clock = s.gameClock.Seconds();
  if (clock < 1 || clock > 900) clock = 0;
  char digits[8];
  std::snprintf(digits, sizeof digits, "%02d:%02d", clock / 60, clock % 60);
  // Leading zeros go, but the colon stops the loop: 330 seconds is 5:30, 45 is :45 and 0 is :00.
  const char* shown = digits;
  while (*shown == '0') ++shown;
  BeginSummaryText(g, "%s left in the ", shown);
  // Quarters count from 0, so 3 is the fourth. Beyond it the play's result is marked as well as
  // the text written.
  if (s.quarter > 3) {
    AddSummaryText(g, "overtime.\x05 ");
    g.play.result.result |= kResultOvertime;
  } else {
    AddSummaryText(g, "%s quarter.\x05 ", kQuarterWords[s.quarter]);
  }
  BeginSummaryText(g, "The score is %s %d, ", TeamTag(0, tag), s.Team(0).total);
  AddSummaryText(g, "%s %d.\x05 ", TeamTag(1, tag), s.Team(1).total);
  g.scoreBefore[0] = s.Team(0).total;
  g.scoreBefore[1] = s.Team(1).total;
}

void DownAndDistanceText(GameDriver& g) {
  if (g.setup.Practice()) return;
  GameSituation& s = g.situation;
  char word[8];
  std::snprintf(word, sizeof word, "%s", kDownWords[std::min<int>(s.down, 3)]);
  word[0] = (char)(word[0] - 'a' + 'A');
  BeginSummaryText(g, "%s and ", word);
  if (s.GoalToGo()) {
    AddSummaryText(g, "goal.\x05 ");
    return;
  }
  const int d = s.DistanceToGain();
  const char* prefix = "";
  // d is in units. 200 rounds to 2 yards with 20 left over, so it is just over 2; 225 has 45 left
  // over, rounds up and is less than 3. With 30 the rounding gives 0, and the second branch
  // supplies the prefix.
  if ((d + 45) / kUnitsPerYard != 0) {
    if (d % kUnitsPerYard != 0) prefix = d % kUnitsPerYard < 45 ? "just over " : "less than ";
  } else if (d != 0) {
    prefix = "less than ";
  }
  AddSummaryText(g, "%s%d to go.\x05 ", prefix, s.YardsToGo());
}

void PlayDescription(GameDriver& g) {
  const int t = g.summary.team;
  char tag[4];
  BeginSummaryText(g, "That was %s", PlaceholderTag(t, 12, tag));
  if (g.personnel[t ^ 1].calledPlay) AddSummaryText(g, " against %s", PlaceholderTag(t ^ 1, 12, tag));
  AddSummaryText(g, ".\x05 ");
}

void ReturnText(GameDriver& g, PLAYER& player, int yards) {
  char tag[4];
  PlayResult& r = g.play.result;
  if (yards != 0) {
    BeginSummaryText(g, "%s returns the kick for %d yards.\x05 ", PlayerTag(player, tag), yards);
    r.yards = yards;
    r.player3 = &player;
  } else {
    BeginSummaryText(g, "%s fields the kick and there is no return.\x05 ", PlayerTag(player, tag));
    r.yards = 0;
  }
}

int16_t FinishPlaySummary(GameDriver& g) {
  SummaryBuffer& b = g.summary;
  const bool log = g.playLog.on;
  static char copy[kSummaryTextBytes];
  // The expansions below read the tagged text from this copy, because the situation area is their
  // output.
  std::memcpy(copy, b.situation, sizeof copy);
  if (log) {
    ExpandSummaryText(g, b.situation, copy, false);
    AppendPlayLog(g, b.situation);
  }
  ExpandSummaryText(g, b.situation, copy, true);
  // CompactSummaryLines is about to write the play's lines over the situation area, so the
  // finished situation text waits in copy until it is put back below.
  std::memcpy(copy, b.situation, sizeof copy);
  CompactSummaryLines(g);
  if (log) {
    ExpandSummaryText(g, b.text, b.situation, false);
    AppendPlayLog(g, b.text);
  }
  ExpandSummaryText(g, b.text, b.situation, true);
  std::memcpy(b.situation, copy, sizeof copy);

  b.playBoxBottom = -1;
  b.playBox = b.injuryBox = nullptr;
  if (g.setup.Unattended()) return 0;
  int16_t n = 0;
  if ((g.setup.gameOptions & kOptionSummaryBox) && b.text[0]) {
    n = DisplayTicks(b.text);
    b.playBoxBottom = (int16_t)(g.frame.DrawMessageBox(b.text, nullptr, -1, 240, 1) + 2);
    b.playBox = b.text;
  }
  if (!g.play.injuryLine.empty()) {
    g.frame.DrawMessageBox(g.play.injuryLine.c_str(), nullptr, -2, 240, 0);
    b.injuryBox = g.play.injuryLine.c_str();
    // Without a play box the caller gets 0 ticks, so the wait happens here, with messages pumped
    // at least every 17 ms or so; an injury line of 10 characters stays 18 * 17 = 306 ms.
    if (n == 0) {
      // The injury box alone is read before the game goes on.
      const uint32_t until = GetTickCount() + 17u * (uint32_t)DisplayTicks(g.play.injuryLine.c_str());
      while (GetTickCount() < until) {
        g.frame.PumpMessages();
        SleepUntil(std::min<uint32_t>(until, GetTickCount() + 17));
      }
    }
  }
  return n;
}

}  // namespace sim
