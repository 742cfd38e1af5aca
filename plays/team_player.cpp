/*
 * Turns records of the league's player file into what the play editor shows of a player, and picks
 * roster players for a play. Load decodes one 60-byte record and fills the fields, the label and
 * the fixed columns of printFields. SetPosition comes after it, because it builds on the loaded
 * position and replaces the plain label with one that carries the depth number. FindTeamPlayer
 * compares the codes and depths set there, in steps from an exact match to a broad one.
 */
#include "plays/team_player.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "plays/editor_hooks.h"
#include "plays/play.h"
#include "io/files.h"
#include "plays/record_decoder.h"

namespace {

struct PositionText {
  const char* abbreviation;
  uint8_t glyph;
};

constexpr PositionText kPositions[15] = {
    {"QB", 131}, {"FB", 133}, {"HB", 134}, {"TE", 136}, {"WR", 135}, {"C", 130},  {"G", 128}, {"T", 129},
    {"DE", 139}, {"DT", 138}, {"LB", 140}, {"CB", 141}, {"S", 142},  {"K", 143}, {"P", 144},
};

// Glyph of the digit 0; the others follow in order, so 2 is 147.
constexpr uint8_t kDigitGlyph = 145;

// Writes text at a column of the print fields, zero-ended, never past the
// next column (limit).
void PutField(std::array<char, TeamPlayer::kPrintFieldsSize>& f, int column, int limit, const std::string& text) {
  // One byte is kept for the ending zero: the name column, 9 to 36, holds 26 characters and cuts
  // longer text.
  int room = limit - column - 1;
  int n = (int)text.size() < room ? (int)text.size() : room;
  std::memcpy(f.data() + column, text.data(), (size_t)n);
  f[(size_t)(column + n)] = 0;
}

}  // namespace

const char* PositionIndexAbbreviation(int position) {
  return position >= 0 && position < 15 ? kPositions[position].abbreviation : "";
}

uint8_t PositionGlyph(int position) { return position >= 0 && position < 15 ? kPositions[position].glyph : 0; }

int TeamPlayer::Load(DOSFILE& file, uint16_t playerId, uint8_t jersey) {
  constexpr int kRecord = 60;
  uint8_t keys[2];
  if (playerId < 100 || !file.isopen() || file.seek(0, 0) != 0 || file.read(keys, 2) != 2) return 0;
  // Ids start at 100, whose record lies at 60; the block before it begins with the two key bytes.
  const int32_t at = (int32_t)(playerId - 99) * kRecord;
  // The record goes into a local buffer first, so a failed or short read leaves the object
  // unchanged.
  uint8_t rec[kRecord] = {};
  if (file.seek(at, 0) != at || file.read(rec, kRecord) != kRecord) return 0;
  {
    RecordDecoder decoder;
    decoder.Build(keys[0], keys[1]);
    decoder.Decode(rec, kRecord);
  }
  // Names have 13 bytes each, at 2 and 15. The bound stops a name that fills its space without a
  // zero from running into the next field.
  auto text = [&](int offset) {
    size_t n = 0;
    while (n < 13 && rec[offset + n]) ++n;
    return std::string(reinterpret_cast<const char*>(rec + offset), n);
  };
  id = (uint16_t)(rec[0] | rec[1] << 8);
  injuryDays = (uint16_t)(rec[36] | rec[37] << 8);
  for (int i = 0; i < 4; ++i) statusBytes[(size_t)i] = rec[38 + i];
  for (int i = 0; i < 8; ++i) {
    peakRatings[(size_t)i] = rec[28 + i];
    currentRatings[(size_t)i] = rec[42 + i];
  }
  years = rec[50];
  group = rec[40];
  position = rec[41];
  firstName = text(2);
  lastName = text(15);
  label = PositionIndexAbbreviation(position);
  glyphLabel = {};
  glyphLabel[0] = PositionGlyph(position);
  number = jersey;

  printFields = {};
  PutField(printFields, 0, 6, label);
  PutField(printFields, 6, 9, std::to_string(number));
  PutField(printFields, 9, 36, firstName + " " + lastName);
  // Columns: speed, acceleration, agility, strength, hands, endurance,
  // intelligence, discipline; an injury lowers the first six.
  static const int kOrder[8] = {6, 0, 1, 7, 4, 3, 5, 2};
  int f = 10;
  // Tenths of the rating that remain: 200 days give 6, so a speed of 80 prints as 80 * 6 / 10 =
  // 48, and beyond 450 days nothing is left. currentRatings itself keeps the unreduced value.
  if (injuryDays > 0) f = injuryDays <= 150 ? 9 : injuryDays <= 300 ? 6 : injuryDays <= 450 ? 3 : 0;
  for (int k = 0; k < 8; ++k) {
    int r = currentRatings[(size_t)kOrder[k]];
    if (k < 6 && f != 10) r = r * f / 10;
    PutField(printFields, 36 + 4 * k, 36 + 4 * k + 4, std::to_string(r));
  }
  return 1;
}

void TeamPlayer::ClearNames() {
  firstName.clear();
  lastName.clear();
  label.clear();
}

// The letters come from position, not from code, so position must be set beforehand.
void TeamPlayer::SetPosition(int32_t code, uint16_t n) {
  positionCode = code;
  depth = n;
  label = PositionIndexAbbreviation(position);
  glyphLabel = {};
  glyphLabel[0] = PositionGlyph(position);
  int g = 1;
  // The tens digit appears from 10 on. Taking it modulo 10 keeps the glyphs to three, which leaves
  // the fourth element as the ending zero.
  if (n / 10 != 0) {
    label += (char)('0' + (n / 10) % 10);
    glyphLabel[(size_t)g++] = (uint8_t)(kDigitGlyph + (n / 10) % 10);
  }
  label += (char)('0' + n % 10);
  glyphLabel[(size_t)g] = (uint8_t)(kDigitGlyph + n % 10);
  PutField(printFields, 0, 6, label);
}

TeamPlayer* FindTeamPlayer(EditorRoster& roster, int32_t code, int depth, const Play& play) {
  const int n = roster.count < 0 ? 0 : (roster.count > EditorRoster::kCapacity ? EditorRoster::kCapacity : roster.count);
  // Gives the first fitting player in roster order and passes over those the play already uses.
  auto first = [&](auto fits) -> TeamPlayer* {
    for (int i = 0; i < n; ++i) {
      TeamPlayer& tp = roster.players[i];
      if (!play.UsesTeamPlayer(&tp) && fits(tp)) return &tp;
    }
    return nullptr;
  };
  // Drops the low four bits, so codes that differ just there count as one group.
  const int32_t group = code & 0xFFF0;
  if (TeamPlayer* tp = first([&](const TeamPlayer& t) { return t.positionCode == code && t.depth == depth; }))
    return tp;
  if (TeamPlayer* tp = first([&](const TeamPlayer& t) { return t.positionCode == code; })) return tp;
  if (group)
    if (TeamPlayer* tp = first([&](const TeamPlayer& t) { return (t.positionCode & group) != 0; })) return tp;
  // Related groups stand in for each other: 64 with 128, 512 with 256 and 1024, 2048 with 4096.
  int32_t alternative = 0;
  if (group & 64) alternative |= 128;
  if (group & 128) alternative |= 64;
  if (group & (256 | 1024)) alternative |= 512;
  if (group & 512) alternative |= 256 | 1024;
  if (group & 2048) alternative |= 4096;
  if (group & 4096) alternative |= 2048;
  if (alternative)
    if (TeamPlayer* tp = first([&](const TeamPlayer& t) { return (t.positionCode & alternative) != 0; })) return tp;
  // 208 is 16 + 64 + 128 and 1792 is 256 + 512 + 1024. Codes with 2048 or 4096 also fall back to
  // the first set.
  const int32_t wide = (code & 0x18F0) ? 208 : 1792;
  if (TeamPlayer* tp = first([&](const TeamPlayer& t) { return (t.positionCode & wide) != 0; })) return tp;
  // No return follows, so this call must not come back.
  EditorAssertFailed("Roster", __LINE__, "Couldn't find an appropriate player.");
}
