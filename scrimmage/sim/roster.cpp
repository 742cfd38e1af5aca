/*
 * Turns league files into two in-game team rosters and picks the eleven players who fill the spots
 * of a called play. Bind comes first, then Load, which fills the slots and leaves the player file
 * open because names and ratings are read from it again whenever an on-field record is filled. The
 * personnel step writes ids into the bound personnel, and the availability test reads those same
 * ids, so each pick narrows the next. Energy and streaks then turn base ratings into current ones.
 * The rest packs personnel, snapshots and roster state into fixed byte layouts, and the readers
 * check a whole block before they change anything.
 */
#include "roster.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "checks.h"
#include "game_setup.h"
#include "io/blockfile.h"
#include "io/ciphers.h"
#include "io/files.h"
#include "vosk/io/bytes.h"
#include "scrimmage/base/frame/files.h"

namespace sim {

namespace {

constexpr char kModule[] = "Roster";
constexpr char kSubModule[] = "Playsub";

// Little-endian fields one at a time.
void Put16(uint8_t* p, int32_t v) {
  p[0] = (uint8_t)v;
  p[1] = (uint8_t)((uint32_t)v >> 8);
}
void Put32(uint8_t* p, int32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = (uint8_t)((uint32_t)v >> (8 * i));
}
// The cast through int16_t restores the sign, so a stored 0xFFFD comes back as -3, as a loss of
// three yards needs.
int16_t Get16(const uint8_t* p) { return (int16_t)GetLe16(p); }
int32_t Get32(const uint8_t* p) { return (int32_t)GetLe32(p); }

// Forces a terminator into the last byte, so a stored name that fills the whole field loses its
// final character rather than running on. The width must be at least 1.
void CopyName(char* to, const uint8_t* from, size_t width) {
  std::memcpy(to, from, width);
  to[width - 1] = '\0';
}

// One buffer of each kind serves both teams, so a returned text lasts only until the next call
// that writes the same buffer.
char PositionTextBuffer[8];
char StreakText[120];

}  // namespace

// Row order is the position index: Load uses the player file's position byte as a subscript, and
// the saved chart stores index + 1. Moving a row would change the meaning of both. Rows that share
// a group must carry the same fewest-healthy figure, because the lookup by group stops at the
// first one.
const PositionInfo kPositionTable[kPositions] = {
    {kCodeQB, "QB", 32, true, 1, 2},     {kCodeFB, "FB", 64, true, 2, 3},   {kCodeHB, "HB", 64, true, 2, 3},
    {kCodeTE, "TE", 128, true, 3, 5},    {kCodeWR, "WR", 128, true, 3, 5},  {kCodeC, "C", 16, true, 0, 6},
    {kCodeG, "G", 16, true, 0, 6},       {kCodeT, "T", 16, true, 0, 6},     {kCodeDE, "DE", 256, false, 4, 4},
    {kCodeDT, "DT", 256, false, 4, 4},   {kCodeLB, "LB", 512, false, 5, 5}, {kCodeCB, "CB", 1024, false, 6, 5},
    {kCodeS, "S", 1024, false, 6, 5},    {kCodeK, "K", 2048, true, 7, 2},   {kCodeP, "P", 4096, true, 7, 2},
};

// Matches whole codes, not groups: 66 gives 2, while the bare backs' group 64 matches no row and
// gives -1.
int PositionIndexOfCode(int32_t code) {
  for (int i = 0; i < kPositions; ++i)
    if (kPositionTable[i].code == code) return i;
  return -1;
}

int FewestHealthyInGroup(int32_t group) {
  for (const PositionInfo& p : kPositionTable)
    if (p.group == group) return p.fewestHealthy;
  return 0;
}

const char* PositionText(int32_t code, int depth, char* buffer) {
  int i = PositionIndexOfCode(code);
  SIM_CHECK(kModule, i >= 0);
  char* out = buffer ? buffer : PositionTextBuffer;
  // Depths run to 46 at most, so the text fits the record's five bytes.
  std::snprintf(out, 5, "%s%d", kPositionTable[i].name, depth);
  return out;
}

// ---- records in their file form ------------------------------------------------------

void WriteOnFieldRecord(const OnFieldRecord& r, uint8_t out[kOnFieldRecordBytes]) {
  // The layout is packed, with 16-bit fields at odd offsets such as 57 and 59, so fields go out
  // byte by byte instead of as a copy of the struct. ReadOnFieldRecord must use the same offsets.
  std::memset(out, 0, kOnFieldRecordBytes);
  Put16(out + 0, r.id);
  Put16(out + 2, r.slot);
  Put32(out + 4, r.positionCode);
  std::memcpy(out + 8, r.firstName, 13);
  std::memcpy(out + 21, r.lastName, 13);
  std::memcpy(out + 34, r.positionText, 5);
  out[39] = r.jersey;
  out[40] = r.energyLevel;
  std::memcpy(out + 41, r.ratings, kRatings);
  std::memcpy(out + 49, r.baseRatings, kRatings);
  Put16(out + 57, r.injuryMinutes);
  Put16(out + 59, r.yards);
  Put16(out + 61, r.runningQuarterback);
  out[63] = r.statFlags;
  out[64] = r.identity[0];
  out[65] = r.identity[1];
}

OnFieldRecord ReadOnFieldRecord(const uint8_t in[kOnFieldRecordBytes]) {
  OnFieldRecord r;
  r.id = Get16(in + 0);
  r.slot = Get16(in + 2);
  r.positionCode = Get32(in + 4);
  CopyName(r.firstName, in + 8, 13);
  CopyName(r.lastName, in + 21, 13);
  CopyName(r.positionText, in + 34, 5);
  r.jersey = in[39];
  r.energyLevel = in[40];
  std::memcpy(r.ratings, in + 41, kRatings);
  std::memcpy(r.baseRatings, in + 49, kRatings);
  r.injuryMinutes = Get16(in + 57);
  r.yards = Get16(in + 59);
  r.runningQuarterback = Get16(in + 61);
  r.statFlags = in[63];
  r.identity[0] = in[64];
  r.identity[1] = in[65];
  return r;
}

void WritePersonnel(const TeamPersonnel& p, uint8_t out[kPersonnelBytes]) {
  // The called play's reference has no meaning outside this process.
  std::memset(out, 0, 4);
  for (int i = 0; i < kOnField; ++i) WriteOnFieldRecord(p.records[i], out + 4 + i * kOnFieldRecordBytes);
}

bool ReadPersonnel(const uint8_t in[kPersonnelBytes], TeamPersonnel* p) {
  // Records are decoded into a local array first, so a bad slot number in the last one still
  // leaves the caller's personnel untouched. The slot is checked even when the id is 0, since
  // later code uses it as a subscript.
  OnFieldRecord records[kOnField];
  for (int i = 0; i < kOnField; ++i) {
    records[i] = ReadOnFieldRecord(in + 4 + i * kOnFieldRecordBytes);
    if (records[i].slot < 0 || records[i].slot >= kRosterSlots) return false;
  }
  // Only the records are replaced; calledPlay keeps the value it had in the caller's personnel.
  std::copy(records, records + kOnField, p->records);
  return true;
}

bool SavePersonnel(AFILE& file, const TeamPersonnel& p) {
  uint8_t bytes[kPersonnelBytes];
  WritePersonnel(p, bytes);
  return file.write(bytes, kPersonnelBytes) == kPersonnelBytes;
}

bool LoadPersonnel(AFILE& file, TeamPersonnel* p) {
  uint8_t bytes[kPersonnelBytes];
  return file.read(bytes, kPersonnelBytes) == kPersonnelBytes && ReadPersonnel(bytes, p);
}

bool ReadFormationSpots(const uint8_t* payload, size_t size, FormationSpot spots[kOnField], uint16_t* typeWord) {
  // 24 bytes hold the eleven 16-bit offsets (0-21) and the type word (22-23).
  if (!payload || size < 24) return false;
  FormationSpot read[kOnField];
  for (int i = 0; i < kOnField; ++i) {
    size_t at = GetLe16(payload + 2 * i);
    // Each spot record takes four bytes from its offset, so an offset of 100 needs a payload of at
    // least 104 bytes.
    if (at + 4 > size) return false;
    read[i].depth = payload[at];
    read[i].code = (int16_t)GetLe16(payload + at + 2);
  }
  std::copy(read, read + kOnField, spots);
  if (typeWord) *typeWord = GetLe16(payload + 22);
  return true;
}

// ---- the roster --------------------------------------------------------------------

void TeamRoster::Bind(int16_t t, const GameSetup* game, TeamPersonnel* personnel) {
  team = t;
  game_ = game;
  personnel_ = personnel;
}

// The mask keeps the subscript at 0 or 1. Bind must have supplied the game before this is called.
const TeamSetup& TeamRoster::setup() const { return game_->team[team & 1]; }

// Slots, spots, streaks, gainers and pairs return to their defaults, but the team number, game and
// personnel pointers from Bind stay. The cipher goes back to the default keys until Load reads the
// player file's own.
void TeamRoster::Reset() {
  file_.close();
  loaded_ = false;
  path_[0] = '\0';
  for (RosterSlot& s : slots) s = RosterSlot();
  for (FormationSpot& s : spots) s = FormationSpot();
  for (StreakEntry& s : streaks) s = StreakEntry();
  for (GainerEntry& g : gainers) g = GainerEntry();
  newestGainer = 0;
  for (SubstitutionPair& p : pairs) p = SubstitutionPair();
  cipher_.Init(kPlayerDefaultKey1, kPlayerDefaultKey2);
}

void TeamRoster::fail(int line, const char* path) const { AssertFailed(kModule, line, path); }

void TeamRoster::Load() {
  const TeamSetup& ts = setup();
  if (!JoinTeamPath(path_, sizeof path_, ts.leagueFolder, ts.leagueName) ||
      !SetExtension(path_, sizeof path_, "lge"))
    fail(__LINE__, ts.leagueName);
  if (!file_.open(path_)) fail(__LINE__, path_);

  uint8_t block[kRosterBlockSize];
  // The first search passes 1 and the later ones 0. The loop ends either at the block whose first
  // two bytes are the team id or in fail, which does not return.
  for (int n = 1;; n = 0) {
    if (file_.bfind(R01Text, n) < 0 || file_.bsize() != (int32_t)kRosterBlockSize) fail(__LINE__, path_);
    if (file_.read(block, 2) != 2) fail(__LINE__, path_);
    if (GetLe16(block) == ts.teamId) break;
  }
  // The two id bytes are already in the buffer, so reading resumes after them. The id is compared
  // as stored, before ScrambleRosterBlock runs over the whole block.
  if (file_.read(block + 2, kRosterBlockSize - 2) != kRosterBlockSize - 2) fail(__LINE__, path_);
  ScrambleRosterBlock(block, kRosterBlockSize);
  file_.close();

  if (!SetExtension(path_, sizeof path_, "pyr")) fail(__LINE__, path_);
  if (!file_.open(path_)) fail(__LINE__, path_);
  uint8_t keys[2];
  if (file_.read(keys, 2) != 2) fail(__LINE__, path_);
  // The player file opens with its own two key bytes. They must be set before the first
  // ReadPlayerRecord, which deciphers with them.
  cipher_.Init(keys[0], keys[1]);
  // Puts the league file's name back for leaguePath(). Only the text changes: file_ stays open on
  // the player file for later record reads.
  SetExtension(path_, sizeof path_, "lge");

  for (SubstitutionPair& p : pairs) p = SubstitutionPair();
  int counts[kPositions] = {};
  for (int i = 0; i < kRosterSlots; ++i) {
    RosterSlot& s = slots[i];
    s = RosterSlot();
    s.id = (int16_t)GetLe16(block + 2 + 2 * i);
    s.jersey = block[128 + i];
    // An empty slot keeps positionCode 0, the value by which the picking and counting loops pass
    // over it.
    if (s.id == 0) continue;
    uint8_t rec[pyr::kSize];
    ReadPlayerRecord(s.id, rec);
    const uint16_t injury = GetLe16(rec + pyr::kInjury);
    // He keeps his id and jersey but is never picked nor counted.
    if (injury > pyr::kPlayableInjury) continue;
    s.leagueInjury = (int16_t)injury;
    int index = rec[pyr::kPosition];
    // The byte indexes both the position table and counts, so anything above 14 ends the load.
    if (index >= kPositions) fail(__LINE__, path_);
    s.positionIndex = index;
    s.positionCode = kPositionTable[index].code;
    // Depth is the running count of playable men at the exact position, in slot order. If the
    // first of three halfbacks is too badly hurt to play, the second becomes HB1 and the third
    // HB2.
    s.depth = (uint8_t)++counts[index];
    s.identity[0] = rec[pyr::kIdentity1];
    s.identity[1] = rec[pyr::kIdentity2];
  }
  loaded_ = true;
}

void TeamRoster::ReadPlayerRecord(int id, uint8_t buffer[pyr::kSize]) {
  // Works out to (id - kFirstId + 1) records, so the first id lies one whole record into the file,
  // past the key bytes at its start.
  const int32_t at = id * PlayerRdWr::kRecordSize - (PlayerRdWr::kFirstId - 1) * PlayerRdWr::kRecordSize;
  if (id < PlayerRdWr::kFirstId || file_.seek(at, 0) != at) fail(__LINE__, path_);
  if (file_.read(buffer, pyr::kSize) != pyr::kSize) fail(__LINE__, path_);
  cipher_.Decrypt(buffer, pyr::kSize);
  // The id inside the deciphered record must match the one asked for, which catches wrong keys or
  // a misplaced record before its fields are used.
  if (GetLe16(buffer + pyr::kId) != (uint16_t)id) fail(__LINE__, path_);
}

void TeamRoster::LoadSubstitutionSettings(const char* defensiveProfile, const char* offensiveProfile) {
  const char* profiles[2] = {defensiveProfile, offensiveProfile};
  for (int side = 0; side < 2; ++side) {
    const char* path = profiles[side] ? profiles[side] : "";
    BFILE2 profile;
    uint8_t bytes[32];
    // The 32 bytes hold eight pairs of four bytes each, and both profiles have the same shape.
    if (!profile.open(path) || profile.bfind("F95:", 1) < 0 || profile.bsize() < 32 ||
        profile.read(bytes, sizeof bytes) != sizeof bytes)
      AssertFailed(kModule, __LINE__, path);
    for (int i = 0; i < kPositions; ++i) {
      const PositionInfo& p = kPositionTable[i];
      if (p.offensiveProfile != (side == 1)) continue;
      // Pair 3 starts at byte 12, so its out figure is byte 12 and its back-in figure byte 14.
      // Positions with the same pair number, such as DE and DT, get equal settings.
      const uint8_t* pair = bytes + 4 * p.pair;
      pairs[i].out = pair[0];     // low byte of the out percentage
      pairs[i].backIn = pair[2];  // low byte of the back-in percentage
    }
  }
}

bool TeamRoster::onField(int id) const {
  for (const OnFieldRecord& r : personnel_->records)
    if (r.id == id) return true;
  return false;
}

// Tiredness plays no part here; pick applies it separately. Because onField looks at the live
// personnel records, the answer changes while a line-up is being filled.
bool TeamRoster::CanSubstitute(int slot) const {
  const RosterSlot& s = slots[slot];
  return s.positionCode != 0 && s.injuryMinutes == 0 && !onField(s.id);
}

// True when the group has fewer healthy men than its figure: with one healthy quarterback against
// a figure of 2 it is true, with two it is false. A value that is not a group also gives true.
bool TeamRoster::NoSubstitute(int32_t group) const {
  int fewest = FewestHealthyInGroup(group);
  if (fewest == 0) return true;
  int count = 0;
  for (const RosterSlot& s : slots)
    if ((s.positionCode & group) && s.injuryMinutes == 0) ++count;
  return count < fewest;
}

const char* TeamRoster::AvailabilityText(int slot) const {
  const RosterSlot& s = slots[slot];
  SIM_CHECK(kModule, s.positionCode != 0 && !CanSubstitute(slot));
  // The check above has ruled out a free player, so with no injury the one remaining reason is
  // that he is on the field.
  if (s.injuryMinutes == 0) return "Currently in play";
  if (s.injuryMinutes < 38) return "Shaken up";
  if (s.injuryMinutes < 70) return "Injured";
  return "Seriously injured";
}

// Hands out one report per call and clears that slot's flags, so repeated calls work through the
// roster until null. The text must be used before the next call overwrites it.
const char* TeamRoster::StreakReport(bool hasBall) {
  for (RosterSlot& s : slots) {
    // Codes below 256 are the offense; 256 and up are the defense and both kickers. Hot and cold
    // reports wait until their unit is the one shown, while a returning player is reported for
    // either.
    bool unit = hasBall ? s.positionCode < 256 : s.positionCode >= 256;
    if (!(s.reportFlags == kReportBack || ((s.reportFlags == kReportHot || s.reportFlags == kReportCold) && unit)))
      continue;
    const char* what = s.reportFlags == kReportBack ? "available" : s.reportFlags == kReportHot ? "hot" : "cold";
    s.reportFlags = 0;
    uint8_t rec[pyr::kSize];
    ReadPlayerRecord(s.id, rec);
    char first[pyr::kNameBytes], last[pyr::kNameBytes], position[8];
    CopyName(first, rec + pyr::kFirstName, pyr::kNameBytes);
    CopyName(last, rec + pyr::kLastName, pyr::kNameBytes);
    PositionText(s.positionCode, s.depth, position);
    std::snprintf(StreakText, sizeof StreakText, "%s #%d %s %s is %s", position, s.jersey, first, last, what);
    return StreakText;
  }
  return nullptr;
}

int TeamRoster::SlotOf(int id) const {
  // Empty slots hold id 0, so without this test a search for 0 would find one of them.
  if (id == 0) return -1;
  for (int i = 0; i < kRosterSlots; ++i)
    if (slots[i].id == id) return i;
  return -1;
}

// Fills identity, names and base ratings, and clears the play's injury, yards and
// running-quarterback fields. Outside practice the current ratings are not set here, so
// ApplyEnergyToRatings has to follow before they are used. The id must belong to a playable slot.
void TeamRoster::FillOnFieldRecord(int id, OnFieldRecord* record) {
  SIM_CHECK(kModule, id != 0 && record);
  int i = SlotOf(id);
  SIM_CHECK(kModule, i >= 0 && slots[i].positionCode != 0);
  const RosterSlot& s = slots[i];
  record->id = (int16_t)id;
  record->slot = (int16_t)i;
  record->positionCode = s.positionCode;
  record->jersey = s.jersey;
  PositionText(s.positionCode, s.depth, record->positionText);
  uint8_t rec[pyr::kSize];
  ReadPlayerRecord(id, rec);
  CopyName(record->firstName, rec + pyr::kFirstName, pyr::kNameBytes);
  CopyName(record->lastName, rec + pyr::kLastName, pyr::kNameBytes);
  std::memcpy(record->baseRatings, rec + pyr::kRatings, kRatings);
  record->identity[0] = rec[pyr::kIdentity1];
  record->identity[1] = rec[pyr::kIdentity2];
  if (s.leagueInjury != 0) {
    // Load lets through injuries up to 450, so the bands are 1-150, 151-300 and 301-450. An injury
    // of 200 turns a speed of 80 into 80 * 60 / 100 = 48. Discipline and intelligence are not
    // scaled.
    int f = s.leagueInjury <= 150 ? 90 : s.leagueInjury <= 300 ? 60 : 30;
    for (int r : {kAcceleration, kAgility, kEndurance, kHands, kSpeed, kStrength})
      record->baseRatings[r] = (uint8_t)(record->baseRatings[r] * f / 100);
  }
  if (game_ && game_->Practice()) std::memcpy(record->ratings, record->baseRatings, kRatings);
  record->injuryMinutes = 0;
  record->yards = 0;
  record->runningQuarterback = 0;
}

int32_t PositionMask(int32_t code, uint8_t bits) {
  int32_t m = code & kGroupMask;
  // 0xD0 joins linemen (16), backs (64) and ends (128); 0x700 joins the three defensive groups.
  // Quarterbacks, kickers and punters are in neither, so their mask stays their own group.
  if (bits & kRuleSide) {
    if (m & 0xD0)
      m = 0xD0;
    else if (m & 0x700)
      m = 0x700;
  }
  if (bits & kRuleRelated) {
    // Works on a single group value: a fullback's 65 has become 64 and widens to 192, backs and
    // ends together. Groups without a partner stay as they are, and so does a mask already widened
    // to a side.
    switch (m) {
      case 64: m |= 128; break;
      case 128: m |= 64; break;
      case 512: m |= 1024; break;
      case 1024: m |= 512; break;
      case 2048: m |= 4096; break;
      case 4096: m |= 2048; break;
      default: break;
    }
  }
  return m;
}

// Counts hurt and on-field players too, since only the position code is tested. PlayersInGroup
// uses the same mask, so this is exactly the number of records it returns.
int TeamRoster::CountInGroup(int32_t code) const {
  int32_t m = PositionMask(code, kRuleRelated);
  int n = 0;
  for (const RosterSlot& s : slots)
    if (s.positionCode & m) ++n;
  return n;
}

std::vector<OnFieldRecord> TeamRoster::PlayersInGroup(int32_t code) {
  int32_t m = PositionMask(code, kRuleRelated);
  std::vector<OnFieldRecord> out;
  out.reserve((size_t)CountInGroup(code));
  for (const RosterSlot& s : slots) {
    if (!(s.positionCode & m)) continue;
    out.emplace_back();
    FillOnFieldRecord(s.id, &out.back());
  }
  for (OnFieldRecord& r : out) ApplyEnergyToRatings(&r);
  return out;
}

int TeamRoster::IsPassLeaning() {
  struct Entry {
    int index;
    int depth;
    int a;
    int b;  // -1: none
  };
  static const Entry kRunning[10] = {
      {kIndexQB, 1, kIntelligence, kStrength}, {kIndexQB, 2, kIntelligence, kStrength},
      {kIndexHB, 1, kSpeed, kStrength},        {kIndexHB, 2, kSpeed, kStrength},
      {kIndexFB, 1, kSpeed, kStrength},        {kIndexFB, 2, kSpeed, kStrength},
      {kIndexG, 1, kAcceleration, -1},         {kIndexG, 2, kAcceleration, -1},
      {kIndexC, 1, kAcceleration, -1},         {kIndexT, 1, kAcceleration, -1}};
  // Repeated rows act as weights: the first quarterback counts three times in ten and the second
  // twice, so half of the passing figure rests on the quarterbacks.
  static const Entry kPassing[10] = {
      {kIndexQB, 1, kAcceleration, kHands}, {kIndexQB, 1, kAcceleration, kHands}, {kIndexQB, 1, kAcceleration, kHands},
      {kIndexQB, 2, kAcceleration, kHands}, {kIndexQB, 2, kAcceleration, kHands}, {kIndexC, 1, kHands, -1},
      {kIndexG, 1, kHands, -1},             {kIndexG, 2, kHands, -1},             {kIndexT, 1, kHands, -1},
      {kIndexT, 2, kHands, -1}};
  auto value = [this](const Entry* list) {
    int sum = 0, taken = 0;
    for (int e = 0; e < 10; ++e) {
      for (const RosterSlot& s : slots) {
        if (s.positionCode == 0 || s.positionIndex != list[e].index || s.depth != list[e].depth) continue;
        OnFieldRecord r;
        FillOnFieldRecord(s.id, &r);
        sum += list[e].b < 0 ? r.baseRatings[list[e].a] : (r.baseRatings[list[e].a] + r.baseRatings[list[e].b]) / 2;
        ++taken;
        break;
      }
    }
    // The mean is taken over the entries found, so a missing second guard does not pull the figure
    // down. An equal result for both lists counts as not pass-leaning.
    return taken ? sum / taken : 0;
  };
  return value(kPassing) > value(kRunning) ? 1 : 0;
}

uint16_t TeamRoster::AssignPersonnel(const uint8_t* payload, size_t size) {
  FormationSpot read[kOnField];
  uint16_t type = 0;
  SIM_CHECK(kSubModule, ReadFormationSpots(payload, size, read, &type));
  AssignSpots(read);
  return type;
}

void TeamRoster::AssignSpots(const FormationSpot given[kOnField]) {
  for (int i = 0; i < kOnField; ++i) {
    spots[i] = given[i];
    // Every id is cleared before any pick, because CanSubstitute refuses players still listed in
    // the records. Otherwise the men of the last play could not be chosen again.
    personnel_->records[i].id = 0;
  }
  // Chart assignments go in before any rule runs, so the automatic picks can take neither those
  // spots nor those players.
  for (int i = 0; i < kOnField; ++i) personnel_->records[i].id = AssignedPlayerFor(i);

  static const PersonnelRule kListA[] = {{kRuleDepth | kRuleExact, Tiredness::Any},
                                         {kRuleExact, Tiredness::Any},
                                         {kRuleGroup, Tiredness::Any},
                                         {kRuleRelated, Tiredness::Any},
                                         {kRuleSide, Tiredness::Any}};
  // A tired man at the right position or group comes before a rested one from the related group: a
  // tired halfback is taken ahead of a rested receiver.
  static const PersonnelRule kListB[] = {
      {kRuleDepth | kRuleExact, Tiredness::Rested}, {kRuleExact, Tiredness::Rested}, {kRuleGroup, Tiredness::Rested},
      {kRuleExact, Tiredness::Tired},               {kRuleGroup, Tiredness::Tired},  {kRuleRelated, Tiredness::Rested},
      {kRuleRelated, Tiredness::Tired},             {kRuleSide, Tiredness::Rested},  {kRuleSide, Tiredness::Tired}};
  const TeamSetup& ts = setup();
  const bool listA =
      (game_ && game_->Practice()) || (ts.playCalling == kLevelAdvanced && !(ts.options & kTeamComputerSubs));
  const PersonnelRule* rules = listA ? kListA : kListB;
  const int count = listA ? (int)std::size(kListA) : (int)std::size(kListB);

  auto filled = [this] {
    for (const OnFieldRecord& r : personnel_->records)
      if (r.id == 0) return false;
    return true;
  };
  // The rule is the outer loop, so all open spots try a strict rule before any spot tries a looser
  // one. With the loops swapped, an early spot could take by a loose rule the very player a later
  // spot wants exactly.
  for (int k = 0; k < count && !filled(); ++k)
    for (int i = 0; i < kOnField; ++i)
      if (personnel_->records[i].id == 0) personnel_->records[i].id = PickForSpot(i, rules[k]);
  for (int i = 0; i < kOnField; ++i)
    if (personnel_->records[i].id == 0) personnel_->records[i].id = LastResortForSpot(i);
  // A roster that cannot field eleven is refused when the game is set up.
  for (int i = 0; i < kOnField; ++i) FillOnFieldRecord(personnel_->records[i].id, &personnel_->records[i]);
}

int16_t TeamRoster::PickForSpot(int spot, const PersonnelRule& rule) { return pick(spot, rule.bits, rule.tiredness); }

int16_t TeamRoster::pick(int spot, uint8_t bits, Tiredness tiredness) {
  const FormationSpot& f = spots[spot];
  const int32_t mask = PositionMask(f.code, bits);
  int counters[kPositions] = {};
  int best = -1, bestRank = 0;
  for (int i = 0; i < kRosterSlots; ++i) {
    const RosterSlot& s = slots[i];
    if (s.positionCode == 0) continue;
    int rank = 9999;
    // Ranks are counted before the availability test, so a hurt or already fielded player still
    // uses up his number. Under Rested a tired man does not: with HB1 tired, HB2 ranks 1 and fills
    // the spot that asks for depth 1.
    if (tiredness == Tiredness::Any || s.tired == 0) rank = ++counters[s.positionIndex];
    if (!CanSubstitute(i)) continue;
    if (tiredness == Tiredness::Rested && s.tired != 0) continue;
    if (tiredness == Tiredness::Tired && s.tired != 1) continue;
    if ((bits & (kRuleSide | kRuleRelated | kRuleGroup)) && !(s.positionCode & mask)) continue;
    if ((bits & kRuleExact) && s.positionCode != f.code) continue;
    if ((bits & kRuleDepth) && rank != f.depth) continue;
    // Tired candidates compete on energy, others on the lower rank. Both comparisons are strict,
    // so on a tie the earlier slot wins.
    bool better = best < 0 || (tiredness == Tiredness::Tired ? s.energy > slots[best].energy : rank < bestRank);
    if (better) {
      best = i;
      bestRank = rank;
    }
  }
  return best < 0 ? (int16_t)0 : slots[best].id;
}

int16_t TeamRoster::LastResortForSpot(int spot) {
  const int32_t group = spots[spot].code & kGroupMask;
  // Everything outside the defense counts as one side here, so quarterbacks and kickers can stand
  // in for a lineman, which kRuleSide does not allow.
  const int32_t side = group & 0x700 ? 0x700 : ~0x700;
  int best = -1;
  for (int pass = 0; pass < 2 && best < 0; ++pass)
    for (int i = 0; i < kRosterSlots; ++i) {
      if (!CanSubstitute(i)) continue;
      if (pass == 0 && !((slots[i].positionCode & kGroupMask) & side)) continue;
      if (best < 0 || slots[i].energy > slots[best].energy) best = i;
    }
  return best < 0 ? (int16_t)0 : slots[best].id;
}

int16_t TeamRoster::AssignedPlayerFor(int spot) const {
  // The nonzero test keeps a spot with code 0 from matching slots that have no assignment. A
  // charted player who is hurt is passed over, which leaves the spot to the rules.
  for (int i = 0; i < kRosterSlots; ++i)
    if (slots[i].assignedCode == spots[spot].code && slots[i].assignedDepth == spots[spot].depth &&
        slots[i].assignedCode != 0 && CanSubstitute(i))
      return slots[i].id;
  return 0;
}

void TeamRoster::AssignToFormationSpot(int spot, int slot) {
  const FormationSpot& f = spots[spot];
  // Takes the spot away from its former holder, so one spot never has two charted players. A slot
  // holds a single assignment, so the new one also replaces the player's old one.
  for (RosterSlot& s : slots)
    if (s.assignedCode == f.code && s.assignedDepth == f.depth) s.assignedCode = 0;
  RosterSlot& s = slots[slot];
  s.assignedCode = f.code;
  s.assignedDepth = f.depth;
  // Full energy is 3000, so dividing by 30 gives a percentage. With the default out figure of 75,
  // energy 2280 (76) clears the tired flag and 2250 (75) does not.
  if (s.tired && s.energy / 30 > pairs[s.positionIndex].out) s.tired = 0;
}

bool TeamRoster::KeepsChart() const {
  const TeamSetup& ts = setup();
  return ts.playCalling == kLevelAdvanced && !(ts.options & kTeamCurrentPlayOnly);
}

void TeamRoster::ClearChartUnlessKept() {
  if (KeepsChart()) return;
  for (RosterSlot& s : slots) s.assignedCode = 0;
}

void ClearSubstitutionChart(TeamRoster rosters[2]) {
  rosters[0].ClearChartUnlessKept();
  rosters[1].ClearChartUnlessKept();
}

bool TeamRoster::CanFieldEleven() const {
  // An injury can take a group down to one below its fewest-healthy figure,
  // never lower; a group already below that figure loses nobody.
  static const int32_t kGroups[] = {16, 32, 64, 128, 256, 512, 1024, 2048, 4096};
  int sure = 0;
  for (int32_t g : kGroups) {
    int n = 0;
    for (const RosterSlot& s : slots)
      if ((s.positionCode & kGroupMask) == g) ++n;
    // Only men who cannot be lost are counted: nine linemen add 5, because their figure is 6, and
    // a group of three adds all 3.
    sure += std::min(n, FewestHealthyInGroup(g) - 1);
  }
  return sure >= kOnField;
}

// ---- the snapshot -----------------------------------------------------------------

std::vector<uint8_t> TeamRoster::TakePersonnelSnapshot() const {
  std::vector<uint8_t> out(kSnapshotBytes);
  WritePersonnel(*personnel_, out.data());
  // Chart entries take six bytes each from byte 730, and the tired flags follow from byte 1006.
  // Slot 2 thus has its chart at 742 and its flag at 1008.
  for (int i = 0; i < kRosterSlots; ++i) {
    Put32(out.data() + kPersonnelBytes + 6 * i, slots[i].assignedCode);
    Put16(out.data() + kPersonnelBytes + 6 * i + 4, slots[i].assignedDepth);
    out[kPersonnelBytes + 6 * kRosterSlots + i] = (uint8_t)slots[i].tired;
  }
  return out;
}

bool TeamRoster::RestorePersonnelSnapshot(const uint8_t* s, size_t size) {
  if (!s || size != (size_t)kSnapshotBytes) return false;
  TeamPersonnel read;
  if (!ReadPersonnel(s, &read)) return false;
  // A record must name the slot that holds the same player in this roster, which rejects a
  // snapshot from another team. ReadPersonnel has already put the slot in range.
  for (const OnFieldRecord& r : read.records)
    if (r.id != 0 && slots[r.slot].id != r.id) return false;
  // Checks each chart code and flag in a pass of its own, so the writes below start only once
  // nothing can be refused.
  for (int i = 0; i < kRosterSlots; ++i) {
    int32_t code = Get32(s + kPersonnelBytes + 6 * i);
    int8_t tired = (int8_t)s[kPersonnelBytes + 6 * kRosterSlots + i];
    if ((code != 0 && PositionIndexOfCode(code) < 0) || tired < 0 || tired > 1) return false;
  }
  std::copy(read.records, read.records + kOnField, personnel_->records);
  for (int i = 0; i < kRosterSlots; ++i) {
    slots[i].assignedCode = Get32(s + kPersonnelBytes + 6 * i);
    slots[i].assignedDepth = Get16(s + kPersonnelBytes + 6 * i + 4);
    slots[i].tired = (int8_t)s[kPersonnelBytes + 6 * kRosterSlots + i];
  }
  return true;
}

// ---- the saved roster state -----------------------------------------------------------

void WriteRosterState(const TeamRoster rosters[2], uint8_t heatFactor, uint8_t out[kRosterStateBytes]) {
  uint8_t* p = out;
  for (int t = 0; t < 2; ++t) {
    const TeamRoster& r = rosters[t];
    for (const RosterSlot& s : r.slots) {
      // The assigned position by its index, so that every assignment
      // survives a save; 0 for none.
      int index = s.assignedCode ? PositionIndexOfCode(s.assignedCode) : -1;
      *p++ = (uint8_t)(index + 1);
      // The five 16-bit fields follow the position byte at offsets 1, 3, 5, 7 and 9, which makes
      // 11 bytes a slot. ReadRosterState relies on these offsets.
      Put16(p, s.assignedDepth), p += 2;
      Put16(p, s.injuryMinutes), p += 2;
      Put16(p, s.energy), p += 2;
      Put16(p, s.maxEnergy), p += 2;
      Put16(p, s.tired), p += 2;
    }
    for (const StreakEntry& e : r.streaks) {
      Put16(p, e.id), p += 2;
      *p++ = (uint8_t)e.boost;
      *p++ = (uint8_t)e.step;
    }
    for (const GainerEntry& g : r.gainers) {
      Put16(p, g.id), p += 2;
      Put16(p, g.yards), p += 2;
    }
    Put16(p, r.newestGainer), p += 2;
  }
  *p = heatFactor;
}

bool ReadRosterState(const uint8_t in[kRosterStateBytes], TeamRoster rosters[2], uint8_t* heatFactor,
                     const char** why) {
  auto refuse = [why](const char* text) {
    if (why) *why = text;
    return false;
  };
  // Checked whole before anything changes.
  const uint8_t* p = in;
  for (int t = 0; t < 2; ++t) {
    for (int i = 0; i < kRosterSlots; ++i, p += kRosterSlotStateBytes) {
      // 0 stands for no assignment and 1-15 for a table row plus one, so a halfback (index 2) is
      // stored as 3 and 15 is still valid.
      if (p[0] > kPositions) return refuse("substitution chart position out of range");
      int16_t injury = Get16(p + 3), energy = Get16(p + 5), maxEnergy = Get16(p + 7), tired = Get16(p + 9);
      if (injury < 0 || energy < 0 || energy > 3000 || maxEnergy < 0 || maxEnergy > 3000 || tired < 0 || tired > 1)
        return refuse("player state out of range");
    }
    p += kStreaks * 4 + kGainers * 4;
    int16_t newest = Get16(p);
    // UpdateGainers steps this index with a remainder, which stays negative for a negative value:
    // -2 would lead to gainers[-1].
    if (newest < 0 || newest >= kGainers) return refuse("recent gainers out of range");
    p += 2;
  }
  p = in;
  for (int t = 0; t < 2; ++t) {
    TeamRoster& r = rosters[t];
    for (RosterSlot& s : r.slots) {
      s.assignedCode = p[0] ? kPositionTable[p[0] - 1].code : 0;
      s.assignedDepth = Get16(p + 1);
      s.injuryMinutes = Get16(p + 3);
      s.energy = Get16(p + 5);
      s.maxEnergy = Get16(p + 7);
      s.tired = Get16(p + 9);
      p += kRosterSlotStateBytes;
    }
    for (StreakEntry& e : r.streaks) {
      e.id = Get16(p);
      e.boost = (int8_t)p[2];
      e.step = (int8_t)p[3];
      p += 4;
    }
    for (GainerEntry& g : r.gainers) {
      g.id = Get16(p);
      g.yards = Get16(p + 2);
      p += 4;
    }
    r.newestGainer = Get16(p);
    p += 2;
  }
  // After both teams p stands on the last byte, the heat factor.
  if (heatFactor) *heatFactor = *p;
  return true;
}

bool SaveRosterState(AFILE& file, TeamRoster rosters[2], uint8_t heatFactor) {
  // Saving alters the live rosters: a chart that lasts for one play is dropped first, so it does
  // not return with the saved game.
  ClearSubstitutionChart(rosters);
  uint8_t bytes[kRosterStateBytes];
  WriteRosterState(rosters, heatFactor, bytes);
  return file.write(bytes, kRosterStateBytes) == kRosterStateBytes;
}

bool LoadRosterState(AFILE& file, TeamRoster rosters[2], uint8_t* heatFactor, const char** why) {
  uint8_t bytes[kRosterStateBytes];
  if (file.read(bytes, kRosterStateBytes) != kRosterStateBytes) {
    if (why) *why = "roster state cut short";
    return false;
  }
  return ReadRosterState(bytes, rosters, heatFactor, why);
}

// ---- energy, streaks and gainers on the roster --------------------------------------------

const StreakEntry* TeamRoster::StreakFor(int id) const {
  if (id == 0) return nullptr;
  for (const StreakEntry& e : streaks)
    if (e.id == id) return &e;
  return nullptr;
}

int TeamRoster::StreakOf(const OnFieldRecord& record) const {
  const StreakEntry* e = StreakFor(record.id);
  if (!e) return 0;
  return e->boost > 0 ? 1 : e->boost < 0 ? -1 : 0;
}

// Rounds down, so 2999 gives 99, whereas the energyLevel set below rounds to nearest and gives
// 100.
int TeamRoster::EnergyPercent(const OnFieldRecord& record) const { return slots[record.slot].energy / 30; }

// Starts from the base ratings each time, so repeated calls do not compound. The record's slot and
// base ratings must already be filled.
void TeamRoster::ApplyEnergyToRatings(OnFieldRecord* record) const {
  const int a = slots[record->slot].energy;
  record->energyLevel = (uint8_t)((a + 15) / 30);
  const StreakEntry* streak = StreakFor(record->id);
  for (int r : {kAcceleration, kAgility, kHands, kSpeed, kStrength}) {
    // A base of 80 at energy 2400 gives 64, and a streak boost of 5 makes it 69. The clamp keeps a
    // cold streak from going below 0, which would wrap in the unsigned byte.
    int v = record->baseRatings[r] * a / 3000;
    if (streak) v = std::clamp(v + streak->boost, 0, 99);
    record->ratings[r] = (uint8_t)v;
  }
  record->ratings[kDiscipline] = record->baseRatings[kDiscipline];
  record->ratings[kIntelligence] = record->baseRatings[kIntelligence];
  int endurance = record->baseRatings[kEndurance];
  // Team 0 plays with five points less endurance, stopping at 0.
  if (team == 0) endurance = std::max(endurance - 5, 0);
  record->ratings[kEndurance] = (uint8_t)endurance;
}

void TeamRoster::ApplyEnergyToPlayers() {
  for (OnFieldRecord& r : personnel_->records) ApplyEnergyToRatings(&r);
}

void TeamRoster::UpdateGainers() {
  // The eight entries form a ring. The position advances even when nobody has yards, so the oldest
  // entry drops out with each call and an empty one takes its place.
  newestGainer = (int16_t)((newestGainer + 1) % kGainers);
  GainerEntry& e = gainers[newestGainer];
  e.id = 0;
  const OnFieldRecord* best = nullptr;
  // The gainer is one of those with yards on the play: a teammate without
  // any never outranks a loss.
  for (const OnFieldRecord& r : personnel_->records)
    if (r.yards != 0 && (!best || r.yards > best->yards)) best = &r;
  if (best) {
    e.id = best->id;
    e.yards = best->yards;
  }
}

// Adds up each player's yards over the ring, so entries of 12 and -3 count as 9. The result is an
// index into the on-field records, not a slot or id, and is -1 when none of the gainers is on the
// field.
int TeamRoster::LeadingGainerIndex() const {
  int16_t ids[kGainers];
  int totals[kGainers];
  int index[kGainers];
  int seen = 0;
  for (const GainerEntry& g : gainers) {
    if (g.id == 0) continue;
    int k = 0;
    while (k < seen && ids[k] != g.id) ++k;
    if (k < seen) {
      totals[k] += g.yards;
      continue;
    }
    int onFieldIndex = -1;
    for (int i = 0; i < kOnField; ++i)
      if (personnel_->records[i].id == g.id) onFieldIndex = i;
    // A gainer who is not in the present line-up is left out, however many yards he has.
    if (onFieldIndex < 0) continue;
    ids[seen] = g.id;
    totals[seen] = g.yards;
    index[seen] = onFieldIndex;
    ++seen;
  }
  int best = -1;
  for (int k = 0; k < seen; ++k)
    if (best < 0 || totals[k] > totals[best]) best = k;
  return best < 0 ? -1 : index[best];
}

}  // namespace sim
