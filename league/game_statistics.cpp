/*
 * Turns the statistics of a finished game into stored records and those into awards.
 * ParseGameStatistics decodes the stream, ReadGameScores puts the scores into GameIntake, and
 * ReadTeamStatistics adds totals and player lines inside one batch. A full league game then leads
 * on to the player of the game, the last game of a week to the player of the week, and the last
 * regular week to the yearly awards and the hall of fame. The steps share GameIntake and the
 * prototypes in StatProto, which are reused from record to record.
 */
#include "game_statistics.h"

#include <cstring>
#include <memory>

#include "award_points.h"
#include "fatal.h"
#include "io/awards.h"
#include "io/lists.h"
#include "league.h"
#include "roster.h"
#include "schedule.h"
#include "team.h"
#include "player.h"
#include "statfile.h"
#include "award_records.h"

// Holds one game at a time. The award steps take teams, slot, scores and conference from here, so
// it must be filled before they run.
GameIntakeState GameIntake;

// Indexed by the line kind from the stream. The order has to match the cases of PrototypeOf, or
// the values of one kind would be stored under the type of another.
const int16_t kLineStatKind[kGameLineKinds] = {
    kStatRush,    kStatPass,  kStatPassRec, kStatInt,  kStatFumble, kStatFumbleRec, kStatSack,     kStatSafety,
    kStatTackle,  kStatPunt,  kStatPuntRet, kStatKickRet, kStatPAT, kStatFG,        kStatTwoPoint, kStatPenalty,
};

namespace {

// Returns a shared object, so its contents last only until the next line of the same kind is read.
// Kinds outside the table would fall to the penalty prototype, which is why callers check the
// range first.
Statistic& PrototypeOf(int lineKind) {
  switch (lineKind) {
    case 0: return StatProto.rush;
    case 1: return StatProto.pass;
    case 2: return StatProto.passRec;
    case 3: return StatProto.interception;
    case 4: return StatProto.fumble;
    case 5: return StatProto.fumbleRec;
    case 6: return StatProto.sack;
    case 7: return StatProto.safety;
    case 8: return StatProto.tackle;
    case 9: return StatProto.punt;
    case 10: return StatProto.puntRet;
    case 11: return StatProto.kickRet;
    case 12: return StatProto.extraPoint;
    case 13: return StatProto.fieldGoal;
    case 14: return StatProto.twoPoint;
    default: return StatProto.penalty;
  }
}

// Words are stored low byte first: the bytes 0x34 0x12 give 0x1234, and 0xFF 0xFF gives -1. On a
// short read the target is left alone.
bool ReadWord(AFILE& stream, int16_t* out) {
  uint8_t b[2];
  if (stream.read(b, 2) != 2) return false;
  *out = (int16_t)(uint16_t)(b[0] | (b[1] << 8));
  return true;
}

// Any group not named here, kickers included, competes for the offensive award.
bool IsDefensive(int32_t group) { return group == kPosLB || group == kGroupDL || group == kGroupDB; }

// All-pro slots per position code; no defensive tackle is chosen.
constexpr int kAllProSlots[15] = {2, 2, 1, 2, 3, 2, 3, 1, 4, 0, 5, 4, 3, 1, 1};

}  // namespace

// A kind outside the table has no words, so the answer is 0 rather than the penalty count.
int LineWordCount(int lineKind) {
  if (lineKind < 0 || lineKind >= kGameLineKinds) return 0;
  return PrototypeOf(lineKind).WordCount();
}

// Reads the periods and five scores per side, then for each side its totals and lines. A failure
// part of the way leaves the output half filled, so it may be used only after kGameStatsOk.
int ParseGameStatistics(AFILE& stream, GameStatistics* out) {
  uint8_t head[11];
  if (stream.read(head, 11) != 11) return kGameStatsShort;
  out->periods = head[0];
  std::memcpy(out->points[0], head + 1, 5);
  std::memcpy(out->points[1], head + 6, 5);
  for (int s = 0; s < 2; ++s) {
    GameStatSide& side = out->side[s];
    side.lines.clear();
    for (int16_t& w : side.totals)
      if (!ReadWord(stream, &w)) return kGameStatsShort;
    // The last total read here is the number of lines, taken as unsigned.
    uint16_t count = (uint16_t)side.totals[13];
    // Every line has a head of four words: no more can follow than the bytes left.
    int32_t left = stream.size() - stream.tell();
    // With 20 bytes left at most 2 lines can follow, since 20 / 8 = 2. The check comes before
    // reserve, so a wrong count cannot ask for needless memory.
    if (count > left / 8) return kGameStatsShort;
    side.lines.reserve(count);
    for (uint16_t i = 0; i < count; ++i) {
      // The first two words of the head are read only to move past them; the third is the player
      // and the fourth the kind.
      int16_t h[4];
      for (int16_t& w : h)
        if (!ReadWord(stream, &w)) return kGameStatsShort;
      // Words the kind does not use stay zero, because ReadTeamStatistics later passes on eight
      // words whatever the kind.
      GameStatLine line{};
      line.playerId = (uint16_t)h[2];
      line.kind = (uint16_t)h[3];
      if (line.kind >= kGameLineKinds) return kGameStatsBadKind;
      for (int k = 0; k < LineWordCount(line.kind); ++k)
        if (!ReadWord(stream, &line.words[k])) return kGameStatsShort;
      side.lines.push_back(line);
    }
  }
  return kGameStatsOk;
}

// Five bytes can add up to 1275, more than an int8_t holds, so the sum stops at 127: 40 + 40 + 30
// + 20 + 0 = 130 gives 127.
int8_t SumPeriodScores(const uint8_t points[5]) {
  int sum = 0;
  for (int i = 0; i < 5; ++i) sum += points[i];
  return (int8_t)(sum >= 128 ? 127 : sum);
}

// Keeps a list of different players that ends with a zero. A player already listed is skipped, and
// once the list is full further players are dropped.
void AddToGameList(int side, uint16_t playerId) {
  uint16_t* list = GameIntake.gameList[side];
  int i = 0;
  for (; i < kGameListSize && list[i]; ++i)
    if (list[i] == playerId) return;
  if (i < kGameListSize) {
    list[i] = playerId;
    // The terminator moves along with the new entry. For the last place it lands at index
    // kGameListSize, so a row needs one element more than that.
    list[i + 1] = 0;
  }
}

// Returns the number of periods, or -1 for a stream that ends early, in which case nothing has
// been stored and GameIntake is unchanged. An unknown line kind ends the program instead.
int16_t Statfile::ReadGameStatistics(AFILE& stream, int8_t team0, int8_t* score0, int8_t team1, int8_t* score1,
                                     int16_t mode, int8_t slot) {
  GameStatistics game;
  int r = ParseGameStatistics(stream, &game);
  if (r == kGameStatsBadKind) FatalError("Statfile", __LINE__, 0);
  if (r != kGameStatsOk) return -1;
  // Otherwise players of the previous game would still compete for player of the game.
  std::memset(GameIntake.gameList, 0, sizeof GameIntake.gameList);
  GameIntake.team[0] = team0;
  GameIntake.team[1] = team1;
  GameIntake.slot = slot;
  // Award points are worked out while the lines are added, so their values must be loaded before
  // that.
  if (StatisticsLeague() && !av.Initialized()) av.InitValues();
  return ReadGameScores(game, team0, score0, team1, score1, mode);
}

// The scores must be in GameIntake before ReadTeamStatistics runs, as it packs them into the team
// records. Either score pointer may be null.
int16_t Statfile::ReadGameScores(const GameStatistics& game, int8_t team0, int8_t* score0, int8_t team1,
                                 int8_t* score1, int16_t mode) {
  mode_ = mode;
  GameIntake.score[0] = SumPeriodScores(game.points[0]);
  GameIntake.score[1] = SumPeriodScores(game.points[1]);
  if (score0) *score0 = GameIntake.score[0];
  if (score1) *score1 = GameIntake.score[1];
  ReadTeamStatistics(game, team0, team1, mode);
  return game.periods;
}

// Adds every total twice, for the team itself and for its opponent as something allowed. When one
// side is the outside team, or the mode is not 0, the game is not full: the additional records and
// the awards are left out.
void Statfile::ReadTeamStatistics(const GameStatistics& game, int8_t team0, int8_t team1, int16_t mode) {
  // The flag is the number of the outside side plus one, so 0 can mean that both teams belong to
  // the league.
  int flag = team0 == kOutsideTeamId ? 1 : team1 == kOutsideTeamId ? 2 : 0;
  bool full = flag == 0 && mode == 0;
  StatLeague* league = StatisticsLeague();
  const int8_t ids[2] = {team0, team1};
  BeginBatch();
  for (int s = 0; s < 2; ++s) {
    int16_t own = ids[s], opp = ids[1 - s];
    int8_t ownScore = GameIntake.score[s], oppScore = GameIntake.score[1 - s];
    // Set again for each side before its lines, as GameIntake has room for one conference only.
    if (full && league) GameIntake.conference = league->TeamConference(ids[s]);
    const int16_t* w = game.side[s].totals;
    int16_t firstDowns = W16(w[0] + w[1] + w[2]);

    StatisticTeamFirstDowns& fd = StatProto.firstDowns;
    fd.Clear();
    // The sum goes first and its three parts follow: 8, 10 and 2 are stored as 20, 8, 10, 2.
    fd.value[0] = firstDowns;
    for (int i = 0; i < 3; ++i) fd.value[i + 1] = w[i];
    // The team types follow one pattern: the opponent's record lies 68 above the team's own, 110
    // and 178, and a full game adds the same values again 34 higher, at 144 and 212. The next two
    // groups and the lines below keep these distances.
    Add(fd, 110, own);
    Add(fd, 178, opp);
    if (full) {
      Add(fd, 144, own);
      Add(fd, 212, opp);
    }

    StatisticTeamAttDowns& ad = StatProto.attDowns;
    ad.Clear();
    ad.value[0] = firstDowns;
    for (int i = 0; i < 4; ++i) ad.value[i + 1] = w[i + 3];
    Add(ad, 111, own);
    Add(ad, 179, opp);
    if (full) {
      Add(ad, 145, own);
      Add(ad, 213, opp);
    }

    StatisticTeamMisc& misc = StatProto.misc;
    misc.Clear();
    misc.value[0] = opp;
    misc.value[1] = w[7];
    misc.value[2] = w[8];
    misc.value[3] = w[9];
    // Both scores share one word, the team's own in the high byte: 24 to 17 becomes 24 * 256 + 17
    // = 6161.
    misc.value[4] = (int16_t)(uint16_t)(((uint8_t)ownScore << 8) | (uint8_t)oppScore);
    misc.value[5] = w[10];
    Add(misc, 112, own);
    if (full) Add(misc, 146, own);
    // The opponent's record reuses the prototype. Only the rival and the score are turned round,
    // so 24 to 17 is now 17 * 256 + 24 = 4376; the other values still describe side s.
    misc.value[0] = own;
    misc.value[4] = (int16_t)(uint16_t)(((uint8_t)oppScore << 8) | (uint8_t)ownScore);
    Add(misc, 180, opp);
    if (full) Add(misc, 214, opp);

    for (const GameStatLine& line : game.side[s].lines) {
      uint16_t pid = line.playerId;
      // Bit 0x8000 marks players of the outside team, so player 5 becomes 0x8005 and cannot be
      // confused with the league's own player 5.
      if (s + 1 == flag) pid |= 0x8000;
      // Checked here too, since a wrong kind would read past the end of kLineStatKind and pick the
      // penalty prototype.
      if (line.kind >= kGameLineKinds) FatalError("Statfile", __LINE__, 0);
      Statistic& proto = PrototypeOf(line.kind);
      int16_t k = kLineStatKind[line.kind];
      // The prototypes read from a stream, so the words are turned back into bytes in the order
      // ReadWord expects.
      uint8_t words[16];
      for (int i = 0; i < 8; ++i) {
        words[2 * i] = (uint8_t)((uint16_t)line.words[i] & 0xFF);
        words[2 * i + 1] = (uint8_t)((uint16_t)line.words[i] >> 8);
      }
      MemoryStream in(words, sizeof words);
      proto.Read(in, k, pid);
      // The number may carry the outside bit, so the test below masks it: 0x8000 alone still means
      // no player.
      int16_t id = (int16_t)pid;
      // A line of no player counts for the teams only.
      const bool player = (pid & 0x7FFF) != 0;
      if (player) Add(proto, k, id);
      // Penalties are kept for the player only and go into no team record.
      if (k == kStatPenalty) continue;
      Add(proto, (int16_t)(k + 96), own);
      Add(proto, (int16_t)(k + 164), opp);
      // A full game is also added to the player's records at 32 and 64 above the base type, and to
      // both teams' records 34 above the ones just written.
      if (full) {
        if (player) Add(proto, (int16_t)(k + 32), id);
        Add(proto, (int16_t)(k + 130), own);
        Add(proto, (int16_t)(k + 198), opp);
        if (player) Add(proto, (int16_t)(k + 64), id);
        // Has to stay after the Add calls but inside the loop, while the prototype still holds
        // this line.
        if (league && player) AddLineAwardPoints(s, proto, k, pid);
      }
    }
  }
  // Runs after the lines of both sides are stored, because choosing the best player compares
  // finished award records. It still belongs to the batch.
  if (full && league) {
    for (int s = 0; s < 2; ++s) {
      // The first loop left the conference of side 1 behind, so it is set again for each side.
      GameIntake.conference = league->TeamConference(ids[s]);
      AddTeamAwardPoints(s);
    }
    ChoosePlayerOfGame();
  }
  EndBatch();
}

// Compares the award points of the players listed for this game. The best must be above 0, and a
// tie stays with the one met first, so side 0 has precedence.
void Statfile::ChoosePlayerOfGame() {
  if (!StatisticsLeague()) return;
  int16_t best = 0;
  uint16_t bestId = 0;
  int16_t team = 0, opponent = 0;
  for (int s = 0; s < 2; ++s) {
    for (int i = 0; i < kGameListSize && GameIntake.gameList[s][i]; ++i) {
      uint16_t pid = GameIntake.gameList[s][i];
      uint8_t rec[kStatRecordSize];
      if (!GetRecord(14, (int16_t)pid, rec)) continue;
      if (StatRecordValue(rec, 2) > best) {
        best = StatRecordValue(rec, 2);
        bestId = pid;
        team = GameIntake.team[s];
        opponent = GameIntake.team[1 - s];
      }
    }
  }
  if (bestId) {
    int16_t bonus = av.Get("AwardBonuses", "PlayerOfTheGameBonus");
    StatisticPOG& pog = StatProto.playerOfGame;
    pog.Clear();
    // The star's record holds points with the bonus, player, team and opponent. ChoosePlayerOfWeek
    // later reads the points and the player from these places.
    pog.value[0] = W16(best + bonus);
    pog.value[1] = (int16_t)bestId;
    pog.value[2] = team;
    pog.value[3] = opponent;
    Add(pog, kStatGameStars, GameStarKey(GameIntake.slot));
    AddBonus(bestId, bonus, 0);
  }
  // Called even if nobody was chosen, since this may be the last game of the week.
  ChoosePlayerOfWeek();
}

void Statfile::ChoosePlayerOfWeek() {
  StatLeague* league = StatisticsLeague();
  if (!league) return;
  int16_t week = league->CurrentWeek();
  int16_t games = league->GamesInWeek(week);
  // The game being read is not yet counted as played: in a week of 14 games this passes when 13
  // are done. Without a schedule both counts are 0, and 0 is not -1, so the function ends here.
  if (league->PlayedGamesInWeek() != games - 1) return;
  int16_t best = 0;
  uint8_t chosen[kStatRecordSize];
  bool found = false;
  for (int16_t id = 1; id <= games; ++id) {
    uint8_t rec[kStatRecordSize];
    if (!GetRecord(kStatGameStars, id, rec)) continue;
    // The bonus for player of the game is already part of these points, and a tie goes to the
    // lower game key.
    if (StatRecordValue(rec, 0) > best) {
      best = StatRecordValue(rec, 0);
      std::memcpy(chosen, rec, sizeof chosen);
      found = true;
    }
  }
  if (!found) return;
  int16_t bonus = av.Get("AwardBonuses", "PlayerOfTheWeekBonus");
  StatisticPOG& pog = StatProto.playerOfGame;
  // Starts from the winner's game record, so player, team and opponent are carried over and only
  // the points grow.
  pog.FromRecord(chosen);
  pog.value[0] = W16(pog.value[0] + bonus);
  Add(pog, kStatGameStars, kWeekStarKey);
  AddBonus((uint16_t)StatRecordValue(chosen, 1), bonus, 0);
  // Reached only when the week has a star; the season check is made inside.
  GiveAnnualAwards();
}

void Statfile::GiveAnnualAwards() {
  StatLeague* league = StatisticsLeague();
  if (!league) return;
  // Weeks count from 0, so in a season of 16 weeks the awards are given in week 15.
  if (league->CurrentWeek() != league->RegularSeasonWeeks() - 1) return;
  int16_t year = W16(league->SeasonsPlayed() + league->YearCreated());
  GenList<Statistic> list(0, 1);
  ReadStatList(&list, 46, 0);
  // Everything below relies on this order, best first: the first player who fits a description
  // wins it.
  ListShellSort(&list, 0, CompareAwardPoints);
  league->LoadAllRosters();
  // Awards are split between two conferences at most, however many the league has.
  int conferences = league->ConferenceCount() >= 2 ? 2 : 1;

  // These pointers refer to entries of the list, which therefore must stay unchanged while they
  // are in use.
  std::vector<const Statistic*> order;
  for (int16_t r = list.start(); r == 0; r = list.fwd()) order.push_back(list.get());

  uint16_t mvp = order.empty() ? 0 : (uint16_t)order[0]->id;
  uint16_t offense[2] = {0, 0}, defense[2] = {0, 0};
  // With a single conference the second places count as found from the start, so the search can
  // stop early.
  bool offenseFound[2] = {false, conferences < 2}, defenseFound[2] = {false, conferences < 2};
  for (const Statistic* s : order) {
    if (offenseFound[0] && offenseFound[1] && defenseFound[0] && defenseFound[1]) break;
    RosPlayer* p = league->FindPlayer((uint16_t)s->id);
    if (!p) continue;
    int c = s->GetField(1);
    // The conference is used as an index into arrays of two, so other values are skipped.
    if (c < 0 || c > 1) continue;
    if (IsDefensive(p->GetPositionGroup())) {
      if (!defenseFound[c]) {
        defense[c] = (uint16_t)s->id;
        defenseFound[c] = true;
      }
    } else if (!offenseFound[c]) {
      offense[c] = (uint16_t)s->id;
      offenseFound[c] = true;
    }
  }
  uint16_t rookie = 0;
  for (const Statistic* s : order) {
    RosPlayer* p = league->FindPlayer((uint16_t)s->id);
    // A player with less than one year behind him is a rookie; the first in the order is the best
    // of them.
    if (p && p->GetYears() < 1) {
      rookie = (uint16_t)s->id;
      break;
    }
  }

  // Clears the previous choice before new entries are added. The coach of the year is stored under
  // the same type, so this must come before he is chosen too.
  DeleteRange(kStatAllPro, 0);
  // Indexed by position, conference and place; 0 marks an empty place.
  uint16_t allPro[15][2][5] = {};
  for (int c = 0; c < conferences; ++c) {
    for (int p = 0; p < 15; ++p) {
      int filled = 0;
      for (const Statistic* s : order) {
        // Position 0 takes the best two of a conference, while position 9 has no places and stops
        // at once.
        if (filled >= kAllProSlots[p]) break;
        RosPlayer* player = league->FindPlayer((uint16_t)s->id);
        if (player && player->GetPosition() == p && s->GetField(1) == c) allPro[p][c][filled++] = (uint16_t)s->id;
      }
    }
  }
  StatisticPOG& pog = StatProto.playerOfGame;
  for (int p = 0; p < 15; ++p) {
    for (int c = 0; c < 2; ++c) {
      for (int i = 0; i < 5; ++i) {
        uint16_t pid = allPro[p][c][i];
        if (!pid) continue;
        pog.Clear();
        pog.value[1] = (int16_t)pid;
        Add(pog, kStatAllPro, AllProKey(i, c, p));
        // Place 0 is the consensus choice, place 1 the first team, and places 2 to 4 the second
        // team.
        const char* key = i == 0 ? "ConsensusAllPro" : i == 1 ? "FirstTeamAllPro" : "SecondTeamAllPro";
        AddBonus(pid, av.Get("AwardBonuses", key), 1);
      }
    }
  }

  // Stores one award under a key made of year and code, so the honours of earlier years remain. A
  // player number of 0 means that nobody qualified.
  auto honour = [&](uint16_t pid, int code, const char* key) {
    if (!pid) return;
    pog.Clear();
    pog.value[1] = (int16_t)pid;
    Add(pog, kStatHonours, HonourKey(year, code));
    AddBonus(pid, av.Get("AwardBonuses", key), 1);
  };
  honour(rookie, kHonourRookie, "RookieOfYear");
  honour(mvp, kHonourMostValuable, "MostValuablePlayer");
  honour(offense[0], kHonourOffence, "OffensivePlayerOfYear");
  honour(defense[0], kHonourDefence, "DefensivePlayerOfYear");
  if (conferences == 2) {
    honour(offense[1], HonourOfConference(kHonourOffence, 1), "OffensivePlayerOfYear");
    honour(defense[1], HonourOfConference(kHonourDefence, 1), "DefensivePlayerOfYear");
  }

  // Coach of the year.
  league->ComputeRecords();
  auto C = [](const char* key) { return (int32_t)av.Get("Coaches", key); };
  int32_t bestScore = 0;
  int16_t bestTeam = 0;
  bool coach = false;
  for (int16_t i = 0; i < league->TeamCount(); ++i) {
    StatTeamRecord t = league->TeamAt(i);
    uint8_t r[kStatRecordSize];
    int32_t scored = 0, allowed = 0;
    // These are the types 130 + 2 and 130 + 3 that ReadTeamStatistics writes for a team's own
    // lines; 200 and 201 are their counterparts for the opponent.
    for (int16_t type : {(int16_t)132, (int16_t)133}) {
      GetRecord(type, t.id, r);
      scored += StatRecordValue(r, 3);
    }
    for (int16_t type : {(int16_t)200, (int16_t)201}) {
      GetRecord(type, t.id, r);
      allowed += StatRecordValue(r, 3);
    }
    int32_t score = C("TeamWin") * t.wins + C("TeamLoss") * t.losses + C("PointsScored") * t.pointsFor +
                    C("PointsAllowed") * t.pointsAgainst + C("TouchdownsScored") * scored +
                    C("TouchdownsAllowed") * allowed;
    // The number 0 stands for an award nobody won, so it counts for no team.
    auto on = [&](uint16_t pid) { return pid && league->TeamHasPlayer(t.id, pid); };
    if (on(mvp)) score += C("MostValuablePlayer");
    if (on(offense[0]) || on(offense[1])) score += C("OffensivePlayerOfYear");
    if (on(defense[0]) || on(defense[1])) score += C("DefensivePlayerOfYear");
    if (on(rookie)) score += C("RookieOfYear");
    // A coach needs a score above 0, and a tie stays with the team that comes first in the list.
    if (score > bestScore) {
      bestScore = score;
      bestTeam = t.id;
      coach = true;
    }
  }
  if (coach) {
    pog.Clear();
    // The field that holds the player in other award records holds the team here.
    pog.value[1] = bestTeam;
    Add(pog, kStatAllPro, kCoachOfYearKey);
  }
  ElectHallOfFame();
}

// Turns a player's career award record into a hall of fame candidacy. The career record is deleted
// whether or not he qualifies, so a second call finds nothing and returns 0. A result of 1 means
// that a record was handled, not that he was accepted.
int16_t Statfile::ConsiderForHallOfFame(uint16_t playerId) {
  StatLeague* league = StatisticsLeague();
  if (!league) return 0;
  RosPlayer* player = league->FindPlayer(playerId);
  uint8_t rec[kStatRecordSize];
  if (!player || !GetRecord(78, (int16_t)playerId, rec)) return 0;
  if (!av.Initialized()) av.InitValues();
  int32_t points = StatRecordValue(rec, 2);
  int32_t seasons = league->SeasonsPlayed(), years = player->GetYears();
  // A player older than the league has earned points in only part of his career, so they are
  // scaled up: 600 points, 9 years and 3 seasons give 600 * 9 / 3 = 1800. With no season played
  // there is nothing to divide by.
  if (seasons < years && seasons >= 1) points = points * years / seasons;
  if (W16(points) > av.Get("HallOfFame", "MinPointsForEligibility")) {
    StatisticHALLOFAME hof;
    hof.value[1] = W16(points);
    hof.value[2] = W16(seasons + league->YearCreated());
    Add(hof, kStatHallOfFameType, (int16_t)playerId);
  }
  DeleteRange(78, (int16_t)playerId);
  return 1;
}

// Elects from the candidates stored by ConsiderForHallOfFame. Candidates must have waited five
// years and not be elected yet.
void Statfile::ElectHallOfFame() {
  StatLeague* league = StatisticsLeague();
  if (!league) return;
  int16_t year = W16(league->SeasonsPlayed() + league->YearCreated());
  GenList<Statistic> list(0, 1);
  if (ReadStatList(&list, kStatHallOfFameType, 0) == 0) return;
  static const char* const kQuotaKeys[6] = {"MaxPlayers8Team",  "MaxPlayers10Team", "MaxPlayers12Team",
                                            "MaxPlayers18Team", "MaxPlayers28Team", "MaxPlayers30Team"};
  int16_t size = league->SizeIndex();
  // An unknown league size gives a quota of 0, so nobody is elected.
  int quota = size >= 0 && size < 6 ? av.Get("HallOfFame", kQuotaKeys[size]) : 0;
  int16_t ineligible = av.Get("HallOfFame", "YearsToIneligible");
  std::vector<Statistic*> candidates;
  int16_t top = 0;
  for (int16_t r = list.start(); r == 0; r = list.fwd()) {
    Statistic* s = list.get();
    // Years since the candidacy was recorded.
    int age = year - s->GetField(2);
    if (age > ineligible) {
      DeleteRange(kStatHallOfFameType, s->id);
      continue;
    }
    // Field 3 holds the year of election, so any value but 0 means that the player is already in.
    if (age < 5 || s->GetField(3) != 0) continue;
    candidates.push_back(s);
    if (s->GetField(1) > top) top = s->GetField(1);
  }
  // The bar depends on the best candidate: with 75 percent and a top of 901 it is 675, the
  // fraction being dropped.
  int32_t threshold = (int32_t)av.Get("HallOfFame", "PercentOfTopPlayerValue") * top / 100;
  // Takes the best remaining candidate in each round until the quota is used up, nobody is left or
  // the best falls below the bar.
  while (quota > 0 && !candidates.empty()) {
    size_t best = candidates.size();
    int16_t bestPoints = 0;
    for (size_t i = 0; i < candidates.size(); ++i) {
      if (candidates[i]->GetField(1) > bestPoints) {
        bestPoints = candidates[i]->GetField(1);
        best = i;
      }
    }
    if (best == candidates.size() || bestPoints < threshold) break;
    Statistic* s = candidates[best];
    // Marks the player as elected, which keeps him out of the candidates in later years.
    s->SetField(3, year);
    uint8_t rec[kStatRecordSize] = {};
    s->ToRecord(rec);
    StatisticHALLOFAME hof;
    hof.FromRecord(rec);
    hof.value[0] = 0;  // kept as stored
    Add(hof, kStatHallOfFameType, s->id);
    --quota;
    candidates.erase(candidates.begin() + (long)best);
  }
}

// ---- the loaded league -----------------------------------------------------

int16_t LeagueStatView::TeamConference(int8_t teamId) {
  // A team the league does not know counts as conference 0.
  Team* t = league_->GetTeam(teamId);
  return t ? t->GetConference() : 0;
}

// Loads the team's roster when asked. An unknown team, a roster that cannot be had and an unknown
// player all give null.
RosPlayer* LeagueStatView::RosterPlayer(int8_t teamId, uint16_t playerId) {
  Team* t = league_->GetTeam(teamId);
  Roster* r = t ? league_->LoadRoster(t) : nullptr;
  return r ? r->GetPlayer(playerId) : nullptr;
}

void LeagueStatView::LoadAllRosters() { league_->LoadAllRosters(); }
RosPlayer* LeagueStatView::FindPlayer(uint16_t playerId) { return league_->FindPlayer(playerId, 0); }
int16_t LeagueStatView::ConferenceCount() { return league_->GetConferenceCount(); }
int16_t LeagueStatView::SeasonsPlayed() { return league_->GetSeasonsPlayed(); }
int16_t LeagueStatView::YearCreated() { return (int16_t)league_->GetYearCreated(); }
int16_t LeagueStatView::SizeIndex() { return (int16_t)league_->GetSizeIndex(); }

// Without a schedule the week is -1, which cannot be taken for the first week, numbered 0. The
// counts below answer 0 instead.
int16_t LeagueStatView::CurrentWeek() {
  Schedule* s = league_->GetSchedule();
  return s ? (int16_t)s->GetInfo(2, 0) : -1;
}

int16_t LeagueStatView::GamesInWeek(int16_t week) {
  Schedule* s = league_->GetSchedule();
  return s ? (int16_t)s->GetInfo(1, week) : 0;
}

int16_t LeagueStatView::PlayedGamesInWeek() {
  Schedule* s = league_->GetSchedule();
  return s ? s->CountPlayedGames() : 0;
}

int16_t LeagueStatView::RegularSeasonWeeks() {
  Schedule* s = league_->GetSchedule();
  return s ? (int16_t)s->GetInfo(3, 0) : 0;
}

void LeagueStatView::ComputeRecords() { league_->ComputeRecords(1); }

int16_t LeagueStatView::TeamCount() { return league_->GetTeams(nullptr); }

StatTeamRecord LeagueStatView::TeamAt(int16_t index) {
  // The league's own team list, in its order; nothing is kept between
  // calls, so the view never holds teams of a league that went.
  Team* t = nullptr;
  zDLCursor c;
  c.init(&league_->TeamList(), 0);
  int16_t i = 0;
  // Walks the list from its start on every call. An index outside the list matches no entry and
  // gives a record of zeros.
  for (int16_t r = c.start(); r == kListOk; r = c.fwd(), ++i)
    if (i == index) t = static_cast<Team*>(c.get());
  if (!t) return StatTeamRecord{0, 0, 0, 0, 0};
  return StatTeamRecord{(int8_t)t->GetId(), (int16_t)t->GetWins(), (int16_t)t->GetLosses(),
                        (int16_t)t->GetPointsFor(), (int16_t)t->GetPointsAgainst()};
}

int LeagueStatView::TeamHasPlayer(int8_t teamId, uint16_t playerId) {
  Team* t = league_->GetTeam(teamId);
  return t && t->GetPlayer(playerId) ? 1 : 0;
}

// Callers must be ready for null, which means that no league is loaded. A StatLeagueStandIn takes
// precedence over the loaded league.
StatLeague* StatisticsLeague() {
  if (StatLeagueStandIn) return StatLeagueStandIn;
  static LeagueStatView view;
  League* league = WorkingLeague();
  if (!league) return nullptr;
  // One view serves all calls and is bound again each time, so a pointer from an earlier call
  // follows the league bound last.
  view.Bind(league);
  return &view;
}
