/*
 * Gathers the settings of one game, writes them to a queue file and reads queued games back. The
 * setters, ResetSide and SetWeather fill the record; WriteGameIn packs it through MakeGdi, MakeLdi
 * and MakeStd and puts the finished file in place. The destructor then copies game.in to game.org,
 * which LoadGameIn opens, so a written game can be read back only after that copy is made.
 * LoadGameIn checks the blocks first, then fills the record and, for league games, replaces the
 * shared CurrentLeague, which later loads reuse. The pair tables at the end are independent
 * lookups.
 */
#include "game_setup.h"

#include <cstdio>
#include <cstring>

#include "cities.h"
#include "editor_handoff.h"
#include "fatal.h"
#include "game_results.h"
#include "io/blockfile.h"
#include "io/files.h"
#include "io/mono.h"
#include "vosk/host/glue.h"
#include "league.h"
#include "paths.h"
#include "random.h"
#include "team.h"
#include "twoplayer/multiplayer.h"

Game* CurrentGame = nullptr;
uint8_t GameInProgress = 0;
int16_t SiteStadiumValue = 0;
uint8_t SiteHomeLogo = 0;
uint8_t SiteHomeTeamId = 0;

namespace {

// A text into a field of width bytes, always terminated inside it.
void CopyText(char* to, size_t width, const char* from) {
  // Clearing the whole field first means no tail of an older, longer text is left to reach the
  // file. A null text simply leaves the field empty. With a width of 33, a 40-character name keeps
  // its first 32 characters.
  std::memset(to, 0, width);
  if (from) std::memcpy(to, from, strnlen(from, width - 1));
}

// Writes one block of payload at the stream's position.
bool PutBlock(FILE* f, const char* tag, const std::vector<uint8_t>& payload) {
  return put_block(tag, payload.data(), (uint32_t)payload.size(), f) != 0;
}

}  // namespace

// ---- record ------------------------------------------------------------------------

Game::Game() {
  // The array has no initializer of its own in the class, so without this loop its slots would
  // hold indeterminate values.
  for (int8_t& f : suspendedFolders_) f = -1;
}

// The readers are closed before the copy because orgReader_ may still hold game.org open, the file
// BackupGameIn replaces. A record that wrote nothing leaves game.org as it was.
Game::~Game() {
  CloseReaders();
  FreeSuspendedList();
  if (written_) BackupGameIn(0);
}

void Game::FreeSuspendedList() {
  // Deleting null does nothing, so clearing the pointer makes a second call harmless, such as the
  // one from the destructor.
  delete suspended_;
  suspended_ = nullptr;
}

void Game::CloseReaders() {
  orgReader_.Close();
  outReader_.close();
}

void Game::SetWind(int16_t w) {
  wind_ = w;
  // Takes one number from the random sequence on every call, so an extra call shifts the draws
  // that follow.
  windDir_ = RandomAbs() % 8;
}

void Game::SetStadiumName(const char* name) { CopyText(stadiumName_, sizeof stadiumName_, name); }
void Game::SetTitle(const char* title) { CopyText(title_, sizeof title_, title); }
void Game::SetCityName(const char* city) {
  // 16 characters fill the field without a terminator.
  std::memset(cityName_, 0, sizeof cityName_);
  // The length is capped at the field's 16 bytes, so a longer name is cut and a 16-character one
  // fills the field exactly.
  if (city) std::memcpy(cityName_, city, strnlen(city, sizeof cityName_));
}

// The result points into the record and is overwritten by the next call, so a caller that needs to
// hold on to it must copy it. It also dies with the record.
const char* Game::GetCityName() const {
  std::memcpy(cityCopy_, cityName_, sizeof cityName_);
  cityCopy_[16] = 0;
  return cityCopy_;
}

// Leagues, teams, plans, week and game number are not part of the copy. A new field here needs a
// line in PutBack too, or it is saved and never restored.
Game::Kept Game::Keep() const {
  Kept k;
  k.modemFlag = modemFlag_;
  k.modemMode = modemMode_;
  k.qtrLength = qtrLength_;
  k.temp = temp_;
  k.humid = humid_;
  k.wind = wind_;
  k.conditions = conditions_;
  k.windDir = windDir_;
  k.gameSim = gameSim_;
  k.leagueGameType = leagueGameType_;
  k.stadiumValue = stadiumValue_;
  k.stadiumType = stadiumType_;
  // The text arrays in Kept have the same sizes as the record's own (33, 34 and 16 bytes).
  // Changing one size alone would make these copies, or those in PutBack, run past an array.
  std::memcpy(k.stadiumName, stadiumName_, sizeof k.stadiumName);
  std::memcpy(k.title, title_, sizeof k.title);
  std::memcpy(k.cityName, cityName_, sizeof k.cityName);
  return k;
}

void Game::PutBack(const Kept& k) {
  modemFlag_ = k.modemFlag;
  modemMode_ = k.modemMode;
  qtrLength_ = k.qtrLength;
  temp_ = k.temp;
  humid_ = k.humid;
  wind_ = k.wind;
  conditions_ = k.conditions;
  windDir_ = k.windDir;
  gameSim_ = k.gameSim;
  leagueGameType_ = k.leagueGameType;
  stadiumValue_ = k.stadiumValue;
  stadiumType_ = k.stadiumType;
  std::memcpy(stadiumName_, k.stadiumName, sizeof stadiumName_);
  std::memcpy(title_, k.title, sizeof title_);
  std::memcpy(cityName_, k.cityName, sizeof cityName_);
}

// ---- set-up ------------------------------------------------------------------------

void Game::SetPlans(int side, GamePlan* plans) {
  // Null keeps the plans already set. Otherwise the pointer must lead to a full array of
  // kGamePlanSlots plans, since every slot is read.
  if (!plans) return;
  for (int i = 0; i < kGamePlanSlots; ++i) {
    s(side).plans[i].SetPath(plans[i].GetPath());
    s(side).plans[i].SetName(plans[i].GetName());
  }
}

// During an initialized multiplayer session the modes, device, jersey and pass flag stay as they
// are, but the plans are cleared in both cases.
void Game::ResetSide(int side, int16_t jersey) {
  GameSide& g = s(side);
  if (!AMultiPlayer.IsInitialized()) {
    // Without a team there is nothing to take the modes from, so the side keeps its earlier ones.
    if (g.team) {
      g.playCallingMode = g.team->GetPlayCallingMode();
      g.arcadeMode = g.team->GetArcadeMode();
    }
    g.inputDevice = kInputComputer;
    g.jersey = jersey;
    g.passValid = 0;
  }
  for (GamePlan& p : g.plans) {
    p.SetPath(nullptr);
    p.SetName(nullptr);
  }
}

void Game::SetComputerSides() {
  ResetSide(0, 1);
  ResetSide(1, 0);
}

// A home stadium of type 2 gets fixed conditions and needs no city. Otherwise the weather is drawn
// from the home team's city record for the month.
void Game::SetWeather(int32_t month) {
  Team* home = sides_[0].team;
  if (home && home->GetStadiumType() == 2) {
    conditions_ = 0;
    temp_ = 70;
    humid_ = 20;
    wind_ = 1;
  } else {
    // Zero asks for a random month from 1 to 12. A month drawn here skips the second branch, so a
    // drawn 5 stays 5.
    if (month == 0) month = RandomAbs() % 12 + 1;
    else if (month >= 2 && month <= 8) month = month % 5 + 9;
    // With no home team, city number 0 stands in.
    CityRecord city(home ? (int16_t)home->GetCityNumber() : (int16_t)0);
    city.SetMonth(month);
    // The draw order is fixed: linked machines draw the same weather.
    int16_t conditions = city.DrawConditions();
    int32_t temp = city.DrawTemperature();
    int32_t humid = city.DrawHumidity();
    int32_t wind = city.DrawWind();
    conditions_ = conditions;
    temp_ = (int16_t)temp;
    humid_ = (int16_t)humid;
    wind_ = (int16_t)wind;
  }
  // The direction is drawn for both kinds of stadium and comes after the city's draws, so it is
  // part of the same fixed order.
  windDir_ = RandomAbs() % 8;
}

// ---- game.in -----------------------------------------------------------------------

handoff::GdiBlock Game::MakeGdi() const {
  // The casts narrow the record to the block's field widths. LoadGameIn casts the 16-bit values
  // back to signed, so a temperature of -5 is stored as 65531 and returns as -5.
  handoff::GdiBlock b;
  b.modemFlag = modemFlag_;
  b.modemMode = (int8_t)modemMode_;
  b.qtrLength = (uint16_t)qtrLength_;
  b.temp = (uint16_t)temp_;
  b.humid = (uint16_t)humid_;
  b.wind = (uint16_t)wind_;
  b.conditions = (uint16_t)conditions_;
  b.windDir = (int8_t)windDir_;
  b.gameSim = (int8_t)gameSim_;
  for (int i = 0; i < kGameSides; ++i) {
    const GameSide& g = sides_[i];
    handoff::GdiSide& o = b.side[i];
    if (g.league) {
      o.leaguePath = g.league->GetPath();
      o.leagueName = g.league->GetFileName();
    }
    for (int k = 0; k < kGamePlanSlots; ++k) {
      o.planPath[k] = g.plans[k].GetPath();
      o.planName[k] = g.plans[k].GetName();
    }
    // Zero means no team; LoadGameIn looks up a city for a non-league game only when the id is
    // above zero.
    o.teamId = g.team ? (int8_t)g.team->GetId() : 0;
    o.inputDevice = (int8_t)g.inputDevice;
    o.playCalling = (int8_t)g.playCallingMode;
    o.arcade = (int8_t)g.arcadeMode;
    o.jersey = (int8_t)g.jersey;
    o.passValid = g.passValid;
  }
  return b;
}

// Of these fields, LoadGameIn takes back only the week and the game number.
handoff::LdiBlock Game::MakeLdi() const {
  handoff::LdiBlock b;
  b.week = week_;
  b.gameNumber = gameNumber_;
  b.leagueGameType = (int8_t)leagueGameType_;
  b.fatigue = fatigue_;
  b.fumbles = fumbles_;
  b.injuries = injuries_;
  b.interceptions = interceptions_;
  b.penalties = penalties_;
  b.clock40 = clock40_;
  b.fastSim = fastSim_;
  return b;
}

// The lengths are bounded by the field sizes because the city may fill its 16 bytes with no
// terminator. A missing team leaves that side's record and coach at the block's defaults.
handoff::StdBlock Game::MakeStd(int withTrophy) const {
  handoff::StdBlock b;
  b.stadiumValue = (uint16_t)stadiumValue_;
  b.stadiumType = (uint16_t)stadiumType_;
  b.stadiumName = std::string(stadiumName_, strnlen(stadiumName_, sizeof stadiumName_));
  b.title = std::string(title_, strnlen(title_, sizeof title_));
  if (withTrophy && sides_[0].league) b.trophy = sides_[0].league->GetTrophyName();
  if (Team* home = sides_[0].team) {
    b.homeWins = home->GetWins();
    b.homeLosses = home->GetLosses();
    b.homeTies = home->GetTies();
    b.homeCoach = home->GetCoach();
    b.homeLogo = home->GetLogo();
    b.homeTeamId = home->GetId();
  }
  if (Team* road = sides_[1].team) {
    b.roadWins = road->GetWins();
    b.roadLosses = road->GetLosses();
    b.roadTies = road->GetTies();
    b.roadCoach = road->GetCoach();
  }
  b.city = std::string(cityName_, strnlen(cityName_, sizeof cityName_));
  return b;
}

// Picks the target by mode, writes the blocks to a temporary file, swaps it in, and only then
// tells the league. Failures end in FatalError, so the return value is always 1.
int32_t Game::WriteGameIn(int mode) {
  FILE* f = nullptr;
  // Written to a copy that then takes the file's place: a write cut short
  // never leaves half a game after the games queued before it.
  char name[32] = "game.in", temp[40];
  if (mode == 1) {
    if (leagueGameType_ == kNotLeagueGame) FatalError("Game", __LINE__, 0);
    // Week and game number count from zero in the record and from one in the name: week_ 3 and
    // gameNumber_ 11 give GAME0412.in.
    std::snprintf(name, sizeof name, "GAME%02d%02d.in", week_ + 1, gameNumber_ + 1);
  }
  std::snprintf(temp, sizeof temp, "%s.tmp", name);
  platform::removeFile(temp);
  if (mode == 1) {
    f = my_fopen(temp, "wb");
  } else {
    if (mode == 2 && modemFlag_) {
      // This changes the record itself and not just the file, so the sides remain
      // computer-controlled after the write.
      for (GameSide& g : sides_) {
        g.inputDevice = kInputComputer;
        g.passValid = 0;
      }
    }
    if (platform::fileExists("game.in")) {
      // The games already queued are copied first and the new one goes after them. If the copy
      // fails, f stays null and the check below stops the module instead of starting a new queue
      // over the old one.
      if (copyFile(temp, "game.in")) f = my_fopen(temp, "r+b");
      if (f) my_fseek(f, 0, SEEK_END);
    } else {
      f = my_fopen(temp, "wb");
      if (f) {
        // Set only when this game starts a new game.in; games appended later leave the site values
        // alone.
        SiteStadiumValue = stadiumValue_;
        SiteHomeTeamId = sides_[0].team ? sides_[0].team->GetId() : 0;
        SiteHomeLogo = sides_[0].team ? sides_[0].team->GetLogo() : 0;
      }
    }
  }
  if (!f) FatalError("Game", __LINE__, 5);

  bool ok = PutBlock(f, handoff::kGdiTag, handoff::WriteGdi(MakeGdi()));
  if (ok && leagueGameType_ != kNotLeagueGame) ok = PutBlock(f, handoff::kLdiTag, handoff::WriteLdi(MakeLdi()));
  // The trophy name is included only for a playoff game while the arcade setting is 5.
  int trophy = leagueGameType_ == kPlayoffGame && GlueApp.GetArcade() == 5;
  if (ok) ok = PutBlock(f, handoff::kStdTag, handoff::WriteStd(MakeStd(trophy)));
  // The close comes first in the expression so that it runs even after a failed write. A failing
  // close also counts as failure, since buffered data may be written only then.
  ok = my_fclose(f) == 0 && ok;
  if (!ok || !updateFile(temp, name)) {
    platform::removeFile(temp);
    FatalError("Game", __LINE__, 5);
  }

  // Reached only once the file is in place, so the league is not told of a game that failed to be
  // written.
  if (leagueGameType_ != kNotLeagueGame && gameSim_ != 2 && mode != 2 && CurrentLeague) {
    CurrentLeague->StartWeekGame(sides_[0].team, sides_[1].team);
    if (mode == 1) CurrentLeague->DeleteTrades();
  }
  // Makes the destructor copy game.in to game.org.
  written_ = 1;
  return 1;
}

void Game::AppendGameIn() { WriteGameIn(0); }

// Overwrites one byte at a fixed distance from the start of game.in, so games queued further on
// keep their own value. The record's field changes even when the file cannot be opened.
void Game::PatchGameSim(int32_t value) {
  gameSim_ = value;
  FILE* f = my_fopen("game.in", "r+b");
  if (!f) return;
  if (my_fseek(f, handoff::kGameSimFileOffset, SEEK_SET) == 0) my_fputc((uint8_t)value, f);
  my_fclose(f);
}

int32_t BackupGameIn(int direction) {
  // The destination is the first argument and the source the second.
  return direction == 0 ? copyFileThroughTemp("game.org", "game.in") : copyFileThroughTemp("game.in", "game.org");
}

// The location is checked before anything is read from it. The league returned is newly allocated
// and belongs to the caller.
League* ReadLeagueOrStop(const char* folder, const char* name, int level, const char* source, int code) {
  if (!handoff::IsSafeLeagueLocation(folder, name)) FatalError(source, __LINE__, code);
  League* league = new League();
  if (const int16_t refused = league->ReadLeagueChecked(folder, name, level)) {
    // The detail text comes from the league object, so it is passed on before the object is
    // deleted.
    FatalErrorDetail(league->ReadError());
    delete league;
    // A damaged side file has a message of its own that says which.
    const bool sideFile =
        refused == kDraftOrderDamaged || (refused >= kFreeAgentPoolDamaged && refused <= kChampionsDamaged);
    FatalError(source, __LINE__, sideFile ? refused : code);
  }
  return league;
}

League* ReadLeagueOrNull(const char* folder, const char* name, int level, std::string* why) {
  std::string text;
  League* league = nullptr;
  // This message number is used when the location is refused before a read; otherwise the read's
  // own code replaces it.
  int16_t code = 12;
  if (handoff::IsSafeLeagueLocation(folder, name)) {
    league = new League();
    code = league->ReadLeagueChecked(folder, name, level);
    if (code == 0) return league;
  }
  if (char* s = StringTableLoad("msg.dat", 0, code)) {
    StringBreakLines(s);
    text = s;
    delete[] s;
  }
  if (text.empty()) text = "The league cannot be read.";
  // The league is null when the location was refused, so there is no further detail to add in that
  // case.
  if (league && league->ReadError()[0]) text += std::string("\n") + league->ReadError();
  delete league;
  if (why) *why = text;
  return nullptr;
}

// Uses the scratch path and name as last filled in, which after a complete LoadGameIn are those of
// side 1. The global is cleared before the read so that it never points at the deleted league if
// the read stops the module.
void Game::LoadLeagueForGame(int level) {
  delete CurrentLeague;
  CurrentLeague = nullptr;
  CurrentLeague = ReadLeagueOrStop(scratchPath_, scratchName_, level, "Game", 0);
}

namespace {

bool LeaguePresent(const char* folder, const char* name) {
  return handoff::IsSafeLeagueLocation(folder, name) && LeagueExists(folder, name);
}

}  // namespace

// Loads game n in two stages: read and decode all blocks, then apply them. A damaged block returns
// 1 with the record's settings untouched and the reason in readError_.
int32_t Game::LoadGameIn(int n, int level, char* homeCity, char* roadCity) {
  if (!orgReader_.IsOpen() && !orgReader_.Open("game.org")) FatalError("Game", __LINE__, 4);
  readError_.clear();

  // Every block of the game is read and checked before anything changes.
  std::vector<uint8_t> ldiBytes, gdiBytes, stdBytes;
  handoff::LdiBlock ldi;
  handoff::GdiBlock gdi;
  handoff::StdBlock std_;
  std::string error;
  // A negative result means damage, zero an absent block and a positive one a block that was read.
  // After the first damage the later reads are skipped, so the error text stays that of the first.
  int haveLdi = handoff::ReadBlockPayload(orgReader_, handoff::kLdiTag, n, &ldiBytes, &error);
  int haveGdi = haveLdi < 0 ? -1 : handoff::ReadBlockPayload(orgReader_, handoff::kGdiTag, n, &gdiBytes, &error);
  int haveStd = haveGdi < 0 ? -1 : handoff::ReadBlockPayload(orgReader_, handoff::kStdTag, n, &stdBytes, &error);
  bool damaged = haveLdi < 0 || haveGdi < 0 || haveStd < 0;
  if (!damaged && haveLdi > 0 && !handoff::ReadLdi(ldiBytes.data(), ldiBytes.size(), &ldi, &error)) damaged = true;
  if (!damaged && haveGdi > 0 && !handoff::ReadGdi(gdiBytes.data(), gdiBytes.size(), &gdi, &error)) damaged = true;
  if (!damaged && haveStd > 0 && !handoff::ReadStd(stdBytes.data(), stdBytes.size(), &std_, &error)) damaged = true;
  if (damaged) {
    readError_ = "game.org: " + error;
    mono.printf("%s\n", readError_.c_str());
    return 1;
  }

  int32_t result = 1;
  // The presence of a league block alone decides the type. A playoff game therefore also loads as
  // kRegularSeasonGame, which is the value the side loop tests for.
  if (haveLdi > 0) {
    leagueGameType_ = kRegularSeasonGame;
    week_ = ldi.week;
    gameNumber_ = ldi.gameNumber;
  } else {
    leagueGameType_ = kNotLeagueGame;
  }
  if (haveGdi == 0) return result;
  modemFlag_ = gdi.modemFlag;
  modemMode_ = gdi.modemMode;
  qtrLength_ = (int16_t)gdi.qtrLength;
  temp_ = (int16_t)gdi.temp;
  humid_ = (int16_t)gdi.humid;
  wind_ = (int16_t)gdi.wind;
  conditions_ = (int16_t)gdi.conditions;
  windDir_ = gdi.windDir;
  gameSim_ = gdi.gameSim;
  result = 0;

  bool allStar = false;
  char driveFound = 0;
  for (int side = 0; side < kGameSides; ++side) {
    const handoff::GdiSide& in = gdi.side[side];
    GameSide& g = sides_[side];
    CopyText(scratchPath_, sizeof scratchPath_, in.leaguePath.c_str());
    CopyText(scratchName_, sizeof scratchName_, in.leagueName.c_str());
    // When side 0 turned out to be an all-star league, its files have just been deleted, so side 1
    // is accepted without looking on disk.
    bool present = (allStar && side == 1) || LeaguePresent(scratchPath_, scratchName_);
    // A remote player's league may sit on another drive than the one the
    // commissioner wrote; only the drive letter of the path is tried.
    if (!present && RemoteSettings.mode == 2 && scratchPath_[0] && scratchPath_[1] == ':') {
      // A drive that worked for side 0 is used for side 1 without another search.
      if (driveFound) {
        scratchPath_[0] = driveFound;
        present = true;
      } else {
        // The configured drive is tried before the fixed letters; a value of zero means none and
        // is skipped.
        const char tries[] = {(char)RemoteSettings.drive, 'c', 'd', 'e'};
        for (char letter : tries) {
          if (!letter) continue;
          scratchPath_[0] = letter;
          if (LeaguePresent(scratchPath_, scratchName_)) {
            present = true;
            driveFound = letter;
            break;
          }
        }
        // Puts back the path as written, since the failed tries leave the last letter in it.
        if (!present) CopyText(scratchPath_, sizeof scratchPath_, in.leaguePath.c_str());
      }
    }
    for (int k = 0; k < kGamePlanSlots; ++k) CopyText(scratchPlan_, sizeof scratchPlan_, in.planName[k].c_str());
    int8_t teamId = in.teamId;
    g.inputDevice = in.inputDevice;
    g.playCallingMode = in.playCalling;
    g.arcadeMode = in.arcade;
    g.jersey = in.jersey;
    g.passValid = in.passValid;
    char* cityOut = side == 0 ? homeCity : roadCity;

    // Outside a scan, the home side of non-league game 1 must have its league or the module stops.
    // The league is read only to learn its type: type 2 has its files deleted here, so this load
    // can be done only once for such a league.
    if (leagueGameType_ == kNotLeagueGame && n == 1 && side == 0 && !scanning_) {
      if (!present) FatalError("Game", __LINE__, 47);
      League* league = ReadLeagueOrStop(scratchPath_, scratchName_, 0, "Game", 0);
      if (league->GetLeagueType() == 2) {
        league->DeleteFiles();
        allStar = true;
      }
      delete league;
    } else if (leagueGameType_ == kNotLeagueGame && n == 1 && side == 0 && !present) {
      result = 1;
    }
    if (leagueGameType_ == kRegularSeasonGame && level > 0) {
      // Only the home side of game 1 loads the league. The road side and later games reuse
      // CurrentLeague, so game 1 must be loaded before them with a level above zero.
      if (n == 1 && side == 0) {
        // A game file the player chose for a game between two machines may
        // name a league this folder lacks: refused, with the league kept.
        if (!present && RemoteSettings.mode == 2) {
          readError_ = std::string("game.org: no league ") + scratchName_ + " in " + scratchPath_;
          mono.printf("%s\n", readError_.c_str());
          return 1;
        }
        delete CurrentLeague;
        CurrentLeague = nullptr;
        if (!present) FatalError("Game", __LINE__, 47);
        CurrentLeague = ReadLeagueOrStop(scratchPath_, scratchName_, level, "Game", 0);
      }
      if (!CurrentLeague) FatalError("Game", __LINE__, 0);
      g.league = CurrentLeague;
      g.team = CurrentLeague->GetTeam(teamId);
      if (cityOut) CopyText(cityOut, 17, g.team ? g.team->GetCity() : "");
      if (cityOut) cityOut[16] = 0;
    } else if (cityOut) {
      cityOut[0] = 0;
      // The team is loaded only for its city name and deleted again; g.team is not set on this
      // path. If the league is missing or the team id is not positive, the city comes back empty.
      if (present && teamId > 0) {
        Team* team = LoadTeamFromLeague(scratchPath_, scratchName_, teamId);
        if (team) {
          CopyText(cityOut, 17, team->GetCity());
          cityOut[16] = 0;
          delete team;
        }
      }
    }
    // One missing league makes the result 1, yet the loop goes on and the record still receives
    // the game's other values.
    if (!present) result = 1;
  }

  if (haveStd > 0) {
    stadiumValue_ = (int16_t)std_.stadiumValue;
    stadiumType_ = (int16_t)std_.stadiumType;
    SetStadiumName(std_.stadiumName.c_str());
    SetTitle(std_.title.c_str());
    std::memset(cityName_, 0, sizeof cityName_);
    // At most 16 bytes are copied; a city of exactly 16 leaves no terminator, which GetCityName
    // allows for.
    std::memcpy(cityName_, std_.city.data(), std_.city.size() < sizeof cityName_ ? std_.city.size() : sizeof cityName_);
  }
  return result;
}

// ---- tables ------------------------------------------------------------------------

uint16_t PairTableFindValue(const uint16_t* table, uint16_t key) {
  // The table is a flat run of key and value pairs closed by 0xFFFF in a key position. In {3, 10,
  // 5, 20, 0xFFFF}, key 5 gives 20 and key 7 gives 0xFFFF. A null table counts as empty.
  for (const uint16_t* p = table; p && p[0] != 0xFFFF; p += 2)
    if (p[0] == key) return p[1];
  return 0xFFFF;
}

uint16_t PairTableFindKey(const uint16_t* table, uint16_t value) {
  // Only the key position is tested for the end. When several keys share a value, the earliest
  // pair wins.
  for (const uint16_t* p = table; p && p[0] != 0xFFFF; p += 2)
    if (p[1] == value) return p[0];
  return 0xFFFF;
}

int32_t PairTable32FindKey(const int32_t* table, int32_t value) {
  // Here the end mark is -1, so -1 cannot serve as a key.
  for (const int32_t* p = table; p && p[0] != -1; p += 2)
    if (p[1] == value) return p[0];
  return -1;
}

int32_t PairTable32FindOther(const int32_t* table, int32_t value) {
  // Looks up in both directions at once, and the earliest pair holding the value on either side
  // wins. In {1, 2, 2, 3, -1}, the value 2 gives 1 from the first pair, not 3 from the second.
  for (const int32_t* p = table; p && p[0] != -1; p += 2) {
    if (p[0] == value) return p[1];
    if (p[1] == value) return p[0];
  }
  return -1;
}
