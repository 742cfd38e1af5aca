/*
 * Turns the handoff file that starts a game into a GameIn: settings, weather, surface, and for
 * both teams the controls, league, names and colours. ReadGameIn pulls the tagged blocks from the
 * file and passes their bytes to GameInFromBlocks, which sends practice set-ups down a separate
 * path with its own block layout. Both paths open each team's league to fetch what the blocks
 * leave out. The result is built in a local GameIn and moved to the caller only at the end, so a
 * failure leaves the caller's object as it was and returns false with a message.
 */
#include "game_in.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "io/files.h"
#include "league/handoff_layout.h"
#include "league/league.h"
#include "league/team.h"
#include "scrimmage/base/frame/controls.h"

namespace sim {

// Indexed by the block's quarter-length code, so code 1 gives 12 minutes; callers check the code
// against kQuarterLengthCodes before indexing.
const int16_t kQuarterMinutes[kQuarterLengthCodes] = {6, 12, 15};

namespace {

// Returns false in every case, so a caller can report and leave in one statement; a null error
// just drops the message.
bool Fail(std::string* error, const std::string& what) {
  if (error) *error = "damaged game.in: " + what;
  return false;
}

// A null source becomes an empty string, and text that doesn't fit is cut to size - 1 characters,
// always with a terminator.
void CopyText(char* dst, size_t size, const char* src) {
  std::snprintf(dst, size, "%s", src ? src : "");
}

// The four pairs of a half as ReadSidePlans reads them.
std::vector<char> PlanPairs(const handoff::GdiSide& side, int half) {
  // Half 0 takes entries 0 to 3 and half 1 entries 4 to 7. Each pair is written as path, zero,
  // name, zero; an empty entry still adds its zeros, so later pairs keep their places.
  std::vector<char> out;
  for (int i = 4 * half; i < 4 * half + 4; ++i) {
    out.insert(out.end(), side.planPath[i].begin(), side.planPath[i].end());
    out.push_back(0);
    out.insert(out.end(), side.planName[i].begin(), side.planName[i].end());
    out.push_back(0);
  }
  return out;
}

// The team's colours by the slots of its two colour sets (helmet, jersey,
// trim, pants, socks, shoes): the road set first, then the home set; the
// helmet is both sets'.
constexpr int kColourOfSlot[2][6] = {{0, 1, 5, 3, 7, 9}, {0, 2, 6, 4, 8, 10}};
// The slot of each uniform colour: jersey, pants, helmet, jersey trim, the
// helmet's stripe in the trim, socks.
constexpr int kSlotOfUniformColour[kUniformColours] = {1, 3, 0, 2, 2, 4};

// The side's team record from its league, read as far as its teams: the
// names, the logo, the uniform of the jersey it wears with its number
// colour, and the surface picture of its stadium.
bool ReadLeagueTeam(TeamSetup& team, bool home, std::string* error, uint8_t* logo, bool* originalTeams,
                    std::string* city, TeamLook* look) {
  // The pools are set up before the League is constructed. This runs once per team, so two teams
  // of the same league each load it afresh.
  League::CreatePools();
  League* league = new League();
  const int16_t code = league->ReadLeagueChecked(team.leagueFolder, team.leagueName, 2);
  if (code != 0) {
    // ReadError is asked of the league itself, so its text is copied into the message before the
    // league is deleted.
    if (error) *error = std::string("the league of game.in cannot be read: ") + league->ReadError();
    delete league;
    return false;
  }
  Team* t = league->GetTeam(team.teamId);
  if (!t) {
    if (error) *error = "damaged game.in: league " + std::string(team.leagueName) + " has no team " +
                        std::to_string(team.teamId);
    delete league;
    return false;
  }
  CopyText(team.name, sizeof team.name, t->GetNickname());
  CopyText(team.abbreviation, sizeof team.abbreviation, t->GetAbbreviation());
  *logo = t->GetLogo();
  *city = t->GetCity() ? t->GetCity() : "";
  *originalTeams = league->GetBuiltInTeams() != 0;
  look->home = home;
  look->cityNumber = t->GetCityNumber();
  for (int slot = 0; slot < kUniformColours; ++slot) {
    // Two lookups: uniform colour to slot, then slot to the team's colour number. The jersey is
    // uniform colour 0, hence slot 1, which is team colour 2 at home and 1 on the road. The mask
    // then keeps each component within 0 to 63.
    t->GetColor(kColourOfSlot[home ? 1 : 0][kSlotOfUniformColour[slot]], look->uniform[slot]);
    for (uint8_t& c : look->uniform[slot]) c = (uint8_t)(c & 63);
  }
  // The team file's number colours: its home one, or its road one.
  const uint32_t number = home ? t->GetNumberColor1() : t->GetNumberColor0();
  // Only 0 to 5 are accepted as number colours; anything larger falls back to 3.
  look->numberColour = (uint8_t)(number <= 5 ? number : 3);
  // A league of its own clubs plays in their stadiums.
  look->turf = *originalTeams && t->GetLogo() <= kMaxTurfPicture ? t->GetLogo() : 0;
  delete league;
  return true;
}

}  // namespace

// Value 1 covers two modes, and the presence of a league block decides between them. Value 3 and
// unlisted values become kModeOther.
uint8_t GameModeOf(int8_t gameSim, bool haveLdi) {
  switch (gameSim) {
    case 0: return kModeUnattended;
    case 1: return haveLdi ? kModeLeague : kModeExhibition;
    case 2: return kModeHighlights;
    case 4: return kModePractice;
    default: return kModeOther;
  }
}

// Condition 3 on grass at 32 degrees gives snow, at 33 mud. Field type 1 turns to snow at 32 but
// stays turf at 33, and types from 2 up are turf in any weather.
uint8_t SurfaceOf(int fieldType, int conditions, int temperature) {
  const bool rain = conditions == 3;
  if (fieldType == 0) return rain ? (temperature <= 32 ? kSurfaceSnow : kSurfaceMud) : kSurfaceGrass;
  if (fieldType == 1) return rain && temperature <= 32 ? kSurfaceSnow : kSurfaceTurf;
  return kSurfaceTurf;
}

// The result lies between 1 and 45: 0 becomes 1 and 200 becomes 45. Still air indoors is therefore
// set by the caller afterwards, not through here.
int8_t WindSpeedOf(uint8_t wind) { return (int8_t)(wind == 0 ? 1 : wind > 45 ? 45 : wind); }

namespace {

// The play editor's practice set-up: one team plays both sides, team 1 on
// offence with its play, team 0 on defence, without fatigue or injuries.
bool PracticeFromBlock(const std::vector<uint8_t>& bytes, GameIn* out, std::string* error) {
  handoff::PracticeGdiBlock p;
  std::string why;
  if (!handoff::ReadPracticeGdi(bytes.data(), bytes.size(), &p, &why)) return Fail(error, why);
  GameIn in;
  GameSetup& s = in.setup;
  s.mode = kModePractice;
  if (p.qtrLength >= kQuarterLengthCodes)
    return Fail(error, "quarter-length code " + std::to_string(p.qtrLength) + " is not 0, 1 or 2");
  s.quarterMinutes = kQuarterMinutes[p.qtrLength];
  s.groundRules = kAllGroundRules & ~(kRuleFatigue | kRuleInjuries);
  // Only the low byte is kept and reread as signed, so 251 comes out as -5.
  s.weather.temperature = (int8_t)(uint8_t)p.temp;
  s.weather.humidity = (uint8_t)p.humid;
  s.weather.windSpeed = WindSpeedOf((uint8_t)p.wind);
  s.weather.conditions = (uint8_t)(int16_t)p.conditions;
  s.weather.windDirection = (uint8_t)(p.windDir & 7);
  s.weather.surface = SurfaceOf(0, (int16_t)p.conditions, s.weather.temperature);
  if (!handoff::IsSafeLeagueLocation(p.leaguePath.c_str(), p.leagueName.c_str()))
    return Fail(error, "the league \"" + p.leagueName + "\" is not a league name in a folder");
  for (const std::string* play : {&p.offensivePlay, &p.defensivePlay})
    if (play->size() > (size_t)kPlayPathChars) return Fail(error, "a practice play's name is too long");
  const uint8_t devices[2] = {p.defenceDevice, p.offenceDevice};
  const int8_t arcade[2] = {p.defenceArcade, p.offenceArcade};
  for (int t = 1; t >= 0; --t) {
    TeamSetup& ts = s.team[t];
    // The size must stay below the buffer's to leave room for the terminator. Without this check
    // CopyText would silently shorten the name, and a different league could be looked up.
    if (p.leaguePath.size() >= sizeof ts.leagueFolder || p.leagueName.size() >= sizeof ts.leagueName)
      return Fail(error, "a league name is too long");
    CopyText(ts.leagueFolder, sizeof ts.leagueFolder, p.leaguePath.c_str());
    CopyText(ts.leagueName, sizeof ts.leagueName, p.leagueName.c_str());
    ts.teamId = (uint8_t)p.teamId;
    // Device 0 keeps the controllers; team 0's counts only with team 1's.
    if (p.offenceDevice != 0) ts.controller = (uint8_t)ControllerFromInputDevice(devices[t]);
    ts.arcade = (uint8_t)std::clamp<int>(arcade[t], kLevelBasic, kLevelAdvanced);
    if (!ReadLeagueTeam(ts, t == 1, error, &in.logo[t], &in.originalTeams[t], &in.city[t], &in.look[t]))
      return false;
    // Must come after ReadLeagueTeam, which fills the name with the team's nickname.
    CopyText(ts.name, sizeof ts.name, t == 1 ? "OFFENSE" : "DEFENSE");
  }
  const std::string* plays[2] = {&p.defensivePlay, &p.offensivePlay};
  for (int t = 0; t < 2; ++t) {
    // A side without a play keeps its havePracticePlay flag unset, and the practice type below is
    // taken from the offence's play only.
    if (plays[t]->empty()) continue;
    in.practicePlay[t] = PlayRefForFile(plays[t]->c_str());
    in.havePracticePlay[t] = true;
  }
  if (in.havePracticePlay[1]) s.practiceType = in.practicePlay[1].specialKind;
  *out = std::move(in);
  return true;
}

}  // namespace

bool GameInFromBlocks(const std::vector<uint8_t>& gdiBytes, const std::vector<uint8_t>* ldiBytes, GameIn* out,
                      std::string* error, const std::vector<uint8_t>* stdBytes) {
  // The game type is peeked at in the raw bytes because it decides which layout to parse; the size
  // test comes first so that a short block isn't read past its end.
  if (gdiBytes.size() > (size_t)handoff::kGdiGameSim &&
      (int8_t)gdiBytes[handoff::kGdiGameSim] == handoff::kPracticeGameSim)
    return PracticeFromBlock(gdiBytes, out, error);
  handoff::GdiBlock gdi;
  std::string why;
  if (!handoff::ReadGdi(gdiBytes.data(), gdiBytes.size(), &gdi, &why)) return Fail(error, why);
  handoff::LdiBlock ldi;
  if (ldiBytes && !handoff::ReadLdi(ldiBytes->data(), ldiBytes->size(), &ldi, &why)) return Fail(error, why);
  GameIn in;
  in.haveLdi = ldiBytes != nullptr;
  in.ldi = ldi;
  if (stdBytes) {
    if (!handoff::ReadStd(stdBytes->data(), stdBytes->size(), &in.stadium, &why)) return Fail(error, why);
    in.haveStd = true;
  }
  GameSetup& s = in.setup;
  s.mode = GameModeOf(gdi.gameSim, in.haveLdi);
  // The mode has to be known by now: highlights may carry an out-of-range code and then keep the
  // set-up's default length, while other modes are refused.
  if (gdi.qtrLength < kQuarterLengthCodes)
    s.quarterMinutes = kQuarterMinutes[gdi.qtrLength];
  else if (s.mode != kModeHighlights)
    return Fail(error, "quarter-length code " + std::to_string(gdi.qtrLength) + " is not 0, 1 or 2");
  // The league's rules; an unattended or league game without them plays
  // with all six.
  if (in.haveLdi) {
    uint8_t rules = 0;
    if (ldi.fatigue) rules |= kRuleFatigue;
    if (ldi.fumbles) rules |= kRuleFumbles;
    if (ldi.injuries) rules |= kRuleInjuries;
    if (ldi.interceptions) rules |= kRuleInterceptions;
    if (ldi.penalties) rules |= kRulePenalties;
    if (ldi.clock40) rules |= kRuleClock40;
    s.groundRules = rules;
  } else {
    s.groundRules = kAllGroundRules;
  }
  s.playoff = in.haveLdi && ldi.leagueGameType == 2;
  GameWeather& w = s.weather;
  w.temperature = (int8_t)(uint8_t)gdi.temp;
  w.humidity = (uint8_t)gdi.humid;
  w.windSpeed = WindSpeedOf((uint8_t)gdi.wind);
  w.conditions = (uint8_t)(int16_t)gdi.conditions;
  w.windDirection = (uint8_t)(gdi.windDir & 7);
  // Without a stadium block the field is grass; an indoor field plays in
  // the fair and still air of 70 degrees.
  const int fieldType = in.haveStd ? (int16_t)in.stadium.stadiumType : 0;
  // Worked out before the indoor weather is put in below, which does no harm: for types from 2 up
  // the surface doesn't depend on the weather.
  w.surface = SurfaceOf(fieldType, (int16_t)gdi.conditions, w.temperature);
  s.stadiumType = fieldType >= 2 ? kStadiumDomed : kStadiumOpen;
  if (fieldType >= 2) {
    w.windSpeed = 0;
    w.temperature = 70;
    w.conditions = 0;
  }
  if (in.haveStd) {
    CopyText(s.stadiumName, sizeof s.stadiumName, in.stadium.stadiumName.c_str());
    CopyText(s.cityName, sizeof s.cityName, in.stadium.city.c_str());
  }
  for (int t = 1; t >= 0; --t) {
    // The block lists the sides in the opposite order: its side 0 is team 1 and its side 1 is team
    // 0.
    const handoff::GdiSide& side = gdi.side[1 - t];
    TeamSetup& ts = s.team[t];
    if (!handoff::IsSafeLeagueLocation(side.leaguePath.c_str(), side.leagueName.c_str()))
      return Fail(error, "the league \"" + side.leagueName + "\" is not a league name in a folder");
    if (side.leaguePath.size() >= sizeof ts.leagueFolder || side.leagueName.size() >= sizeof ts.leagueName)
      return Fail(error, "a league name is too long");
    // Unlike in a practice set-up, where device 0 leaves the controllers alone, a zero here
    // rejects the whole game.
    if (side.inputDevice == 0) return Fail(error, "a side without an input device");
    CopyText(ts.leagueFolder, sizeof ts.leagueFolder, side.leaguePath.c_str());
    CopyText(ts.leagueName, sizeof ts.leagueName, side.leagueName.c_str());
    ts.teamId = (uint8_t)side.teamId;
    ts.controller = (uint8_t)ControllerFromInputDevice((uint8_t)side.inputDevice);
    ts.playCalling = (uint8_t)std::clamp<int>(side.playCalling, kLevelBasic, kLevelAdvanced);
    ts.arcade = (uint8_t)std::clamp<int>(side.arcade, kLevelBasic, kLevelAdvanced);
    in.firstHalfPlans[t] = PlanPairs(side, 0);
    // The jersey field alone picks home or road colours, whichever team index the side has.
    if (!ReadLeagueTeam(ts, side.jersey != 0, error, &in.logo[t], &in.originalTeams[t], &in.city[t], &in.look[t]))
      return false;
  }
  *out = std::move(in);
  return true;
}

bool ReadGameIn(const char* path, GameIn* out, std::string* error) {
  BFILE file;
  if (!file.xopen(path)) return Fail(error, std::string(path) + " cannot be opened");
  std::vector<uint8_t> gdi, ldi;
  std::string why;
  int32_t gdiAt = 0, ldiAt = 0;
  // A negative result is a read error explained in why, zero means there is no such block, and a
  // positive one means it was found.
  const int found = handoff::ReadBlockPayload(file, handoff::kGdiTag, 1, &gdi, &why, &gdiAt);
  if (found <= 0) return Fail(error, found == 0 ? "no game set-up block (GDI:)" : why);
  // The league block counts only where it directly follows the set-up.
  bool haveLdi = false;
  const int r = handoff::ReadBlockPayload(file, handoff::kLdiTag, 1, &ldi, &why, &ldiAt);
  if (r < 0) return Fail(error, why);
  // The payloads must be exactly one block header apart: with a set-up payload of 50 bytes at 100,
  // the league payload has to start at 150 plus the header size. A league block elsewhere is
  // ignored, and game type 1 then becomes an exhibition with all ground rules on.
  if (r > 0 && ldiAt == gdiAt + (int32_t)gdi.size() + handoff::kBlockHeaderBytes) haveLdi = true;
  // The stadium block, wherever it stands.
  std::vector<uint8_t> stadium;
  const int st = handoff::ReadBlockPayload(file, handoff::kStdTag, 1, &stadium, &why);
  if (st < 0) return Fail(error, why);
  file.close();
  // Absent optional blocks are passed as null, which is how GameInFromBlocks tells them from empty
  // ones.
  return GameInFromBlocks(gdi, haveLdi ? &ldi : nullptr, out, error, st > 0 ? &stadium : nullptr);
}

}  // namespace sim
