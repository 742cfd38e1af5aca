/*
 * Keeps the state of a game between plays: period, down, ball spot, possession, score and both
 * clocks. Along the field, positions are signed units that AttackSign turns into the offence's
 * direction, and quarter and down count from 0. Possession time is settled from the game clock
 * whenever the ball changes sides, a period ends or the state is saved, so those paths go through
 * UpdatePossessionTime before they alter the offence or reset the clock. Saving and loading share
 * one packed record whose field order must match on both sides.
 */
#include "situation.h"

#include <algorithm>

#include "checks.h"
#include "game_setup.h"
#include "io/files.h"
#include "scrimmage/base/frame/bytes.h"

namespace sim {

namespace {

constexpr char kModule[] = "Score";

// A byte-packed record written and read one field at a time.
struct RecordWriter {
  // Moves past each byte written. Low byte first, so 0x0102 goes out as 02, 01 whatever the
  // machine's own order or struct padding.
  uint8_t* p;
  void u8(uint8_t v) { *p++ = v; }
  void i16(int16_t v) { u8((uint8_t)v), u8((uint8_t)((uint16_t)v >> 8)); }
  void i32(int32_t v) {
    for (int i = 0; i < 4; ++i) u8((uint8_t)((uint32_t)v >> (8 * i)));
  }
};

struct RecordReader {
  const uint8_t* p;
  uint8_t u8() { return *p++; }
  int16_t i16() {
    int16_t v = (int16_t)GetLe16(p);
    p += 2;
    return v;
  }
  int32_t i32() {
    int32_t v = (int32_t)GetLe32(p);
    p += 4;
    return v;
  }
};

void WriteScore(RecordWriter& w, const TeamScore& s) {
  w.i32(s.direction);
  w.u8(s.timeouts);
  for (uint8_t p : s.points) w.u8(p);
  w.i16(s.total);
  w.u8(s.timeoutTaken);
}

TeamScore ReadScore(RecordReader& r) {
  TeamScore s;
  s.direction = r.i32();
  s.timeouts = r.u8();
  for (uint8_t& p : s.points) p = r.u8();
  s.total = r.i16();
  s.timeoutTaken = r.u8();
  return s;
}

// Applied both on saving and on loading, so a resumed play clock has at least 8 seconds: 3 becomes
// 8, 25 stays 25.
int16_t AtLeast8(int16_t seconds) { return seconds < 8 ? (int16_t)8 : seconds; }

}  // namespace

// Keeps the pointer, not a copy, so the set-up must outlive this object. Null is allowed and gives
// 15-minute quarters and no practice.
GameSituation::GameSituation(const GameSetup* setup) : setup_(setup) {}

int16_t GameSituation::quarterSeconds() const { return (int16_t)((setup_ ? setup_->quarterMinutes : 15) * 60); }

bool GameSituation::practice() const { return setup_ && setup_->Practice(); }

// The clocks, the possession times and their mark are not copied; they stay this object's own.
void GameSituation::CopyFrom(const GameSituation& o) {
  quarter = o.quarter;
  down = o.down;
  ballSpot = o.ballSpot;
  seriesStart = o.seriesStart;
  ballX = o.ballX;
  playKind = o.playKind;
  pendingPlayKind = o.pendingPlayKind;
  offence = o.offence;
  defence = o.defence;
  score[0] = o.score[0];
  score[1] = o.score[1];
}

void GameSituation::SaveRecord(uint8_t record[kSituationRecordBytes]) {
  playClock.Update();
  // Read before UpdatePossessionTime, which stops the game clock; afterwards the saved flag would
  // be 0 even for a running clock.
  const bool gameRunning = gameClock.IsRunning();
  const bool playRunning = playClock.IsRunning();
  UpdatePossessionTime();
  RecordWriter w{record};
  w.i16(possessionTime[0]);
  w.i16(possessionTime[1]);
  w.i16(gameClock.Seconds());
  w.u8(quarter);
  w.u8(down);
  w.i16(ballSpot);
  w.i16(seriesStart);
  w.i16(ballX);
  w.i32(playKind);
  w.i32(pendingPlayKind);
  w.i32(offence);
  w.i32(defence);
  WriteScore(w, score[0]);
  WriteScore(w, score[1]);
  w.u8(gameRunning ? 1 : 0);
  w.u8(playRunning ? 1 : 0);
  w.i16(AtLeast8(playClock.Seconds()));
  // The game goes on counting after a save during play.
  if (gameRunning) gameClock.Run();
}

bool GameSituation::Save(AFILE& file) {
  uint8_t record[kSituationRecordBytes];
  SaveRecord(record);
  return file.write(record, kSituationRecordBytes) == kSituationRecordBytes;
}

bool GameSituation::LoadRecord(const uint8_t record[kSituationRecordBytes], const char** why) {
  auto refuse = [why](const char* text) {
    if (why) *why = text;
    return false;
  };
  RecordReader r{record};
  // Declarators in one declaration are evaluated left to right, so these reads follow the order
  // SaveRecord wrote.
  int16_t top0 = r.i16(), top1 = r.i16(), clock = r.i16();
  uint8_t q = r.u8(), d = r.u8();
  int16_t spot = r.i16(), series = r.i16(), x = r.i16();
  int32_t kind = r.i32(), pending = r.i32(), off = r.i32(), def = r.i32();
  TeamScore s0 = ReadScore(r), s1 = ReadScore(r);
  uint8_t gameRunning = r.u8(), playRunning = r.u8();
  int16_t play = r.i16();

  // Overtime goes on only in a game that may not end tied; one more
  // period must still fit the byte.
  const int lastQuarter = setup_ && !setup_->playoff ? 4 : 254;
  // Every check comes before the first assignment, so a refused record leaves the current state
  // untouched. With 4 as the limit one period after the fourth quarter passes.
  if (q > lastQuarter) return refuse("quarter out of range");
  if (d > 3) return refuse("down out of range");
  if (spot < -kGoalLine || spot > kGoalLine || series < -kGoalLine || series > kGoalLine)
    return refuse("ball spot out of range");
  if (x < -kHashMark || x > kHashMark) return refuse("ball position across the field out of range");
  if ((off != 0 && off != 1) || def != 1 - off) return refuse("team numbers out of range");
  if (clock < 0 || clock > quarterSeconds()) return refuse("game clock out of range");

  possessionTime[0] = top0;
  possessionTime[1] = top1;
  // The restored possession times already cover play up to this clock value, so counting resumes
  // from here.
  possessionMark = clock;
  quarter = q;
  down = d;
  ballSpot = spot;
  seriesStart = series;
  ballX = x;
  playKind = kind;
  pendingPlayKind = pending;
  offence = off;
  defence = def;
  score[0] = s0;
  score[1] = s1;
  gameClock.Set(clock);
  playClock.Set(AtLeast8(play));
  if (gameRunning == 1) gameClock.Run();
  if (playRunning == 1) playClock.Run();
  restored = 1;
  return true;
}

bool GameSituation::Load(AFILE& file, const char** why) {
  uint8_t record[kSituationRecordBytes];
  if (file.read(record, kSituationRecordBytes) != kSituationRecordBytes) {
    if (why) *why = "game situation cut short";
    return false;
  }
  return LoadRecord(record, why);
}

bool GameSituation::InFieldGoalRange(int16_t rangeYards) const {
  // The range is measured from midfield towards the goal attacked: 20 asks for a ball at least 20
  // yards into the opponents' half.
  return UnitsToYards(ballSpot * AttackSign()) >= rangeYards;
}

// Negative once the ball is past the line to gain; YardsToGo raises that to 1.
int16_t GameSituation::DistanceToGain() const { return (int16_t)((LineToGain() - ballSpot) * AttackSign()); }

int16_t GameSituation::YardsToGo() const { return std::max<int16_t>(UnitsToYards(DistanceToGain()), 1); }

int16_t GameSituation::DistanceToGoal() const { return (int16_t)(kGoalLine - ballSpot * AttackSign()); }

int16_t GameSituation::LineToGain() const {
  int line = seriesStart + kTenYards * AttackSign();
  // A series begun less than ten yards from the goal line attacked has the goal line itself as its
  // line to gain.
  return (int16_t)std::clamp(line, -(int)kGoalLine, (int)kGoalLine);
}

void GameSituation::AddScore(int team, int points) {
  TeamScore& s = Team(team);
  s.total = (int16_t)(s.total + points);
  // Periods beyond the table all add to its last entry, while the total keeps the full sum.
  uint8_t& period = s.points[std::min<int>(quarter, kPeriodEntries - 1)];
  period = (uint8_t)(period + points);
}

// Directions and coordinates turn together, so the ball keeps its distance to the goal attacked.
void GameSituation::SwapEnds() {
  std::swap(score[0].direction, score[1].direction);
  ballSpot = (int16_t)-ballSpot;
  seriesStart = (int16_t)-seriesStart;
  ballX = (int16_t)-ballX;
}

bool GameSituation::OutOfBoundsStopsClock() {
  int16_t s = gameClock.Seconds();
  // The second quarter's last two minutes, or the last five from the fourth quarter on.
  return (quarter == 1 && s <= 120) || (quarter >= 3 && s <= 300);
}

bool GameSituation::InsideTwoMinutes() {
  int16_t s = gameClock.Seconds();
  return (quarter == 1 || quarter >= 3) && s <= 120;
}

void GameSituation::ResetGameClock() {
  gameClock.Set(quarterSeconds());
  // The mark moves with the clock; left at the old value, the next update would credit a wrong,
  // even negative, time.
  possessionMark = quarterSeconds();
}

// Credits the offence with the time since the last mark: mark 900, clock 870 adds 30 seconds. It
// leaves the game clock stopped, so a caller that wants it running must start it again.
void GameSituation::UpdatePossessionTime() {
  if (practice()) return;
  gameClock.Stop();
  int16_t s = gameClock.Seconds();
  possessionTime[offence & 1] = (int16_t)(possessionTime[offence & 1] + possessionMark - s);
  possessionMark = s;
}

void GameSituation::SetupHalfKickoff() {
  PlaceBall(30);
  playKind = kPlayKickoff;
  pendingPlayKind = kPlayKickoff;
  ResetGameClock();
}

void GameSituation::NextQuarter() {
  quarter = (uint8_t)(quarter + 1);
  SIM_CHECK(kModule, gameClock.Seconds() == 0);
  UpdatePossessionTime();
  ResetGameClock();
}

void GameSituation::SetPossession(int team) {
  if (team == offence) return;
  // Must come before the offence changes, or the elapsed time would go to the team just receiving
  // the ball.
  UpdatePossessionTime();
  offence = team & 1;
  defence = 1 - offence;
  NewSeries();
}

void GameSituation::PlaceBall(int yards) {
  ballX = 0;
  // Counts from the current offence's direction, so possession has to be set first.
  ballSpot = YardLineY(Offence().direction, yards);
  NewSeries();
}

void GameSituation::NewSeries() {
  down = 0;
  seriesStart = ballSpot;
}

void GameSituation::NextDown() {
  down = (uint8_t)(down + 1);
  // After the fourth down, 3 becomes 4 and the ball goes over; SetPossession then resets down to 0
  // through NewSeries.
  if (down > 3) SetPossession(defence);
}

bool GameSituation::CheckFirstDown() {
  // A kickoff starts a new series whatever the distance gained.
  if ((ballSpot - seriesStart) * AttackSign() >= kTenYards || playKind == kPlayKickoff) {
    NewSeries();
    return true;
  }
  return false;
}

}  // namespace sim
