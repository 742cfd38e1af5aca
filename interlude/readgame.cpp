// The game read in: who plays with which second-half plans from game.in,
// the score by period and the statistics from game.out into the one-game
// database, and a finished game taken off the queue.
#include <cstdio>
#include <cstring>
#include <vector>

#include "frontframe/frame.h"
#include "interlude.h"
#include "io/files.h"
#include "vosk/host/host.h"
#include "league/fatal.h"
#include "league/game_setup.h"
#include "league/handoff_layout.h"
#include "league/league.h"
#include "league/statfile.h"
#include "league/statistic.h"
#include "paths.h"

namespace interlude {

GameRecord Game;

namespace {

constexpr char kGameIn[] = "game.in", kGameOut[] = "game.out", kGameCopy[] = "game.xxx";

// The first "GDI:" block of game.in with the position of its data, and
// whether the block right after it is its "LDI:" (with that block), and the
// size of the "STD:" block that follows them (0 when none does).
struct QueuedGame {
  bool found = false;
  std::vector<uint8_t> gdi;
  int32_t gdiAt = 0;
  bool haveLdi = false;
  std::vector<uint8_t> ldi;
  int32_t stdBytes = 0;
};

// The block of tag that starts right at next (the data position after its
// header), if any: 1 with its payload, 0 when none does.
int blockAt(BFILE& file, const char* fileName, const char* tag, int32_t next, std::vector<uint8_t>* out) {
  std::string why;
  for (int k = 1;; ++k) {
    int32_t at = 0;
    std::vector<uint8_t> bytes;
    const int r = handoff::ReadBlockPayload(file, tag, k, &bytes, &why, &at);
    if (r < 0) HandoffFileBroken(fileName, why, __LINE__);
    if (r == 0 || at > next) return 0;
    if (at == next) {
      if (out) *out = std::move(bytes);
      return 1;
    }
  }
}

QueuedGame firstQueuedGame(BFILE& file, const char* fileName) {
  QueuedGame q;
  std::string why;
  const int r = handoff::ReadBlockPayload(file, handoff::kGdiTag, 1, &q.gdi, &why, &q.gdiAt);
  if (r < 0) HandoffFileBroken(fileName, why, __LINE__);
  if (r == 0) return q;
  q.found = true;
  // The league block of a game follows its set-up directly; one further on
  // belongs to a later game. Its stadium block comes after both.
  int32_t next = q.gdiAt + (int32_t)q.gdi.size() + handoff::kBlockHeaderBytes;
  q.haveLdi = blockAt(file, fileName, handoff::kLdiTag, next, &q.ldi) == 1;
  if (q.haveLdi) next += (int32_t)q.ldi.size() + handoff::kBlockHeaderBytes;
  std::vector<uint8_t> stadium;
  if (blockAt(file, fileName, handoff::kStdTag, next, &stadium) == 1)
    q.stdBytes = (int32_t)stadium.size() + handoff::kBlockHeaderBytes;
  return q;
}

void copyText(char* to, const std::string& from) { std::snprintf(to, kPlanChars, "%s", from.c_str()); }

}  // namespace

void HandoffFileBroken(const char* file, const std::string& why, int line) {
  std::string text = std::string(file) + " cannot be read: " + why + ".";
  MyMessageBox(hwndApp, text.c_str(), "Game statistics", MB_OK | MB_ICONSTOP);
  FatalErrorDetail(text.c_str());
  FatalError(kReadSource, line, kMissingFileCode);
}

int SumPeriodScores(const uint8_t* five) {
  int sum = 0;
  for (int i = 0; i < 5; ++i) sum += five[i];
  return sum;
}

void FreeGameLeagues(GameRecord& game) {
  League* home = game.side[0].league;
  League* road = game.side[1].league;
  delete home;
  if (road != home) delete road;
  for (SideRecord& s : game.side) {
    s.league = nullptr;
    s.team = nullptr;
  }
  game.home = game.road = game.winner = game.loser = nullptr;
}

void ArmAutoAdvance(GameRecord& game) { game.deadline = TickClock() + kAutoAdvanceMs; }

DWORD ExtendAutoAdvance(GameRecord& game) {
  if (game.deadline) game.deadline = TickClock() + kAutoAdvanceMs;
  return game.deadline;
}

bool AutoAdvanceDue(const GameRecord& game) { return game.deadline != 0 && TickClock() >= game.deadline; }

void ReadGameIn(GameRecord& game) {
  BFILE file;
  if (!file.xopen(kGameIn)) FatalError(kReadSource, __LINE__, kMissingFileCode);
  QueuedGame q = firstQueuedGame(file, kGameIn);
  file.close();
  if (!q.found) FatalError(kReadSource, __LINE__, kMissingFileCode);
  std::string why;
  handoff::GdiBlock gdi;
  if (!handoff::ReadGdi(q.gdi.data(), q.gdi.size(), &gdi, &why)) HandoffFileBroken(kGameIn, why, __LINE__);
  handoff::LdiBlock ldi;
  if (q.haveLdi && !handoff::ReadLdi(q.ldi.data(), q.ldi.size(), &ldi, &why)) HandoffFileBroken(kGameIn, why, __LINE__);

  game.leagueGame = q.haveLdi;
  game.week = q.haveLdi ? (uint8_t)ldi.week : kExhibitionWeek;
  const size_t setupBytes = sizeof game.setup;
  std::memcpy(game.setup, q.gdi.data(), setupBytes);

  for (int s = 0; s < 2; ++s) {
    const handoff::GdiSide& from = gdi.side[s];
    SideRecord& side = game.side[s];
    for (int e = 0; e < kPlanEntries; ++e) {
      copyText(side.folder[e], from.planPath[kPlanEntries + e]);
      copyText(side.file[e], from.planName[kPlanEntries + e]);
    }
    side.teamId = (uint8_t)from.teamId;
    side.inputDevice = (uint8_t)from.inputDevice;
    side.playCalling = from.playCalling;
    side.arcade = from.arcade;
    side.jersey = from.jersey;
    side.passValid = from.passValid;
    // One league serves both sides of a league game; an exhibition's sides
    // may come from two leagues, each read for its teams only.
    if (game.leagueGame) {
      if (s == 0) side.league = ReadLeagueOrStop(from.leaguePath.c_str(), from.leagueName.c_str(), 1, kReadSource,
                                                 kMissingFileCode);
      else side.league = game.side[0].league;
    } else {
      side.league = ReadLeagueOrStop(from.leaguePath.c_str(), from.leagueName.c_str(), 2, kReadSource, kMissingFileCode);
    }
    side.team = side.league->GetTeam(side.teamId);
    if (!side.team) HandoffFileBroken(kGameIn, "no team " + std::to_string(side.teamId) + " in its league", __LINE__);
  }
  game.home = game.side[0].team;
  game.road = game.side[1].team;
}

int ReadGameOut(GameRecord& game) {
  BFILE file;
  if (!file.xopen(kGameOut)) FatalError(kReadSource, __LINE__, kMissingFileCode);
  std::vector<uint8_t> bytes;
  std::string why;
  const int r = handoff::ReadBlockPayload(file, handoff::kGdoTag, 1, &bytes, &why);
  file.close();
  if (r < 0) HandoffFileBroken(kGameOut, why, __LINE__);
  if (r == 0) FatalError(kReadSource, __LINE__, kMissingFileCode);
  handoff::GdoBlock gdo;
  if (!handoff::ReadGdo(bytes.data(), bytes.size(), &gdo, &why)) HandoffFileBroken(kGameOut, why, __LINE__);

  game.firstByte = gdo.gameOver;
  game.homeScore = (uint8_t)SumPeriodScores(gdo.points[0]);
  game.roadScore = (uint8_t)SumPeriodScores(gdo.points[1]);
  game.periodCount = gdo.periods > 8 ? kPeriodSlots : gdo.periods;
  std::memset(game.periods, 0, sizeof game.periods);
  for (int s = 0; s < 2; ++s) {
    for (int p = 0; p < 4; ++p) game.periods[s][p] = gdo.points[s][p];
    if (game.periodCount > 4) game.periods[s][game.periodCount - 1] = gdo.points[s][4];
  }
  const bool roadWon = game.homeScore < game.roadScore;
  game.winner = roadWon ? game.road : game.home;
  game.loser = roadWon ? game.home : game.road;
  game.winScore = roadWon ? game.roadScore : game.homeScore;
  game.loseScore = roadWon ? game.homeScore : game.roadScore;
  game.over = game.firstByte == 0 && gdo.periods > 3;

  // The intake files the stream's first side (the home team) under its
  // first key, so the home team goes first whoever won.
  platform::removeFile("game.dat");
  platform::removeFile("game.idx");
  {
    Statfile db(".", "game", 0);
    MemoryStream in(bytes.data() + 3, (int32_t)bytes.size() - 3);
    int8_t homeScore = 0, roadScore = 0;
    if (db.ReadGameStatistics(in, kHomeKey, &homeScore, kRoadKey, &roadScore, 0, 0) < 0)
      HandoffFileBroken(kGameOut, "its statistics are damaged", __LINE__);
    db.Flush();
  }

  if (game.over) {
    if (game.setup[handoff::kGdiGameSim] == kUnattendedMode) ArmAutoAdvance(game);
    RemoveFinishedGame();
    BFILE again;
    bool more = false;
    if (again.xopen(kGameIn)) {
      more = handoff::ReadBlockPayload(again, handoff::kGdiTag, 1, nullptr, &why) > 0;
      again.close();
    }
    return more ? kExitActionGame : kExitStatisticsUpdate;
  }
  const bool unattended = game.leagueGame
                              ? game.side[0].passValid == 0 && game.side[1].passValid == 0
                              : game.side[0].inputDevice == kComputerDevice && game.side[1].inputDevice == kComputerDevice;
  if (unattended) ArmAutoAdvance(game);
  platform::removeFile(kGameOut);
  return kExitActionGame;
}

void RemoveFinishedGame() {
  BFILE file;
  if (!file.xopen(kGameIn)) return;
  QueuedGame q;
  {
    std::string why;
    std::vector<uint8_t> gdi;
    int32_t at = 0;
    if (handoff::ReadBlockPayload(file, handoff::kGdiTag, 1, &gdi, &why, &at) <= 0) {
      file.close();
      return;
    }
    q = firstQueuedGame(file, kGameIn);
  }
  file.close();
  long cut = q.gdiAt + (long)q.gdi.size();
  if (q.haveLdi) cut += handoff::kBlockHeaderBytes + (long)q.ldi.size();
  // The finished game's stadium goes with it: left at the head of the
  // queue it would be taken for the next game's.
  cut += q.stdBytes;

  FILE* in = my_fopen(kGameIn, "rb");
  if (!in) return;
  FILE* out = my_fopen(kGameCopy, "wb");
  if (!out) {
    my_fclose(in);
    return;
  }
  bool ok = my_fseek(in, cut, SEEK_SET) == 0 && copyFile(out, in) != 0;
  my_fclose(in);
  ok = my_fclose(out) == 0 && ok;
  if (!ok || !updateFile(kGameCopy, kGameIn)) platform::removeFile(kGameCopy);
}

}  // namespace interlude
