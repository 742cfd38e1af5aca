// The player population a league works with: counting roster players per
// position, filling the free-agent pool up to its targets, and the college
// class of each new season.
#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <strings.h>

#include "fatal.h"
#include "vosk/host/glue.h"
#include "io/files.h"
#include "cities.h"
#include "league.h"
#include "new_season_plan.h"
#include "player_ids.h"
#include "paths.h"
#include "random.h"
#include "blocks.h"
#include "draft_order.h"
#include "paths.h"
#include "rating_formulas.h"
#include "statfile.h"
#include "statistic.h"
#include "award_records.h"

namespace {

// QB, HB, FB, TE, WR, C, T, G, DE, DT, LB, CB, S, K, P.
constexpr int32_t kPopulationOrder[15] = {kPosQB, kPosHB, kPosFB, kPosTE, kPosWR, kPosC,  kPosT, kPosG,
                                          kPosDE, kPosDT, kPosLB, kPosCB, kPosS,  kPosK, kPosP};

// Rows go by size index, in the same order as kTeamsBySize, and columns follow kPopulationOrder.
// The numbers are totals that include rostered players, since callers subtract the current counts:
// row 4 wants 112 at kPosQB for 28 teams.
constexpr int16_t kPopulationTargets[7][15] = {
    {32, 33, 22, 27, 63, 30, 30, 30, 38, 38, 85, 47, 47, 13, 13},
    {40, 42, 28, 33, 79, 37, 37, 37, 47, 47, 106, 59, 59, 16, 16},
    {48, 50, 33, 40, 95, 45, 45, 45, 67, 57, 127, 71, 71, 19, 19},
    {72, 75, 50, 60, 142, 68, 68, 68, 85, 85, 191, 106, 106, 29, 29},
    {112, 117, 78, 94, 220, 106, 106, 106, 133, 133, 297, 164, 164, 45, 45},
    {120, 126, 84, 101, 136, 114, 114, 114, 142, 142, 318, 176, 176, 48, 48},
    {0, 0, 3, 3, 2, 2, 3, 2, 3, 3, 3, 3, 3, 3, 3},
};

// Compared with the summed shortfall of all positions, one entry per size index. The 0 for size 6
// can never be undercut, as the sum is never negative.
constexpr int16_t kShortfallThresholds[7] = {36, 36, 36, 48, 84, 90, 0};

// PlanCollegeDraws triples these numbers. The random draw reaches rows 0-10 only; row 11 is there
// for the step up that a small shortfall gives, so dropping it would let that step run off the
// table.
constexpr uint8_t kCollegeRows[12][15] = {
    {3, 3, 2, 2, 3, 2, 3, 3, 3, 3, 3, 3, 3, 1, 1}, {3, 3, 2, 2, 3, 2, 3, 3, 3, 3, 3, 3, 3, 1, 1},
    {3, 3, 2, 2, 3, 2, 3, 3, 3, 3, 3, 3, 3, 1, 1}, {3, 3, 2, 2, 4, 2, 3, 3, 3, 3, 3, 3, 3, 2, 1},
    {3, 3, 2, 2, 4, 2, 3, 3, 3, 3, 3, 3, 3, 2, 1}, {4, 4, 3, 3, 4, 3, 4, 4, 4, 4, 4, 4, 4, 2, 2},
    {4, 4, 3, 3, 4, 3, 4, 4, 4, 4, 4, 4, 4, 2, 2}, {4, 4, 3, 3, 5, 3, 4, 4, 4, 4, 4, 4, 4, 2, 2},
    {4, 4, 3, 3, 5, 3, 4, 4, 4, 4, 4, 4, 4, 2, 2}, {5, 5, 4, 4, 5, 4, 5, 5, 5, 5, 5, 5, 5, 2, 2},
    {5, 5, 4, 4, 6, 4, 5, 5, 5, 5, 5, 5, 5, 3, 2}, {6, 6, 5, 5, 6, 5, 6, 6, 6, 6, 6, 6, 6, 3, 3},
};


// A size index outside 0-6 falls back to row 0, which keeps each table indexed by size within
// bounds.
int SizeRow(int32_t sizeIndex) { return sizeIndex >= 0 && sizeIndex < 7 ? sizeIndex : 0; }

}  // namespace

// The position is a column of kPopulationOrder, not a kPos code. Size 4 with column 0 gives 112; a
// column outside 0-14 gives 0.
int32_t PopulationTarget(int32_t sizeIndex, int position) {
  return position >= 0 && position < 15 ? kPopulationTargets[SizeRow(sizeIndex)][position] : 0;
}

// The counts come out in kPopulationOrder, as PopulationTarget expects. They are cleared first,
// and a team whose roster does not load adds nothing. With release set, each team's players are
// let go as soon as they are counted.
void League::CountPlayersByPosition(int16_t counts[15], bool release) {
  for (int i = 0; i < 15; ++i) counts[i] = 0;
  for (Team* team : TeamsOf(teams_)) {
    if (Roster* r = LoadRoster(team)) {
      for (int i = 0; i < 15; ++i) counts[i] = (int16_t)(counts[i] + r->CollectPosition(nullptr, kPopulationOrder[i], 0, 0, 0, 0, 0));
      if (release) team->ReleaseRosterPlayers();
    }
  }
}

void League::MoveCollegeToFreeAgents() {
  PlayerPool* college = GetPlayerPool(0, 0);
  FreeAgentPool* agents = static_cast<FreeAgentPool*>(GetPlayerPool(1, 0));
  if (!college || !agents) return;
  // A full pool cannot take more: those it has no room for stay in the
  // college pool, never deleted for want of room.
  for (RosPlayer* p : ElementsOf<RosPlayer>(college)) {
    if (agents->size() >= agents->Capacity()) break;
    college->Remove(p);
    // The group has to be read before Add, which may delete the player. Afterwards an unchanged
    // size means either that the pool already deleted a player without a group, or that a grouped
    // one was refused and is still ours to delete.
    const bool grouped = p->GetPositionGroup() != -1;  // one without a group the pool deletes
    const int16_t before = agents->size();
    if (agents->Add(p) == before && grouped) delete p;  // already a free agent
  }
  college->SetChanged(true);
}

// Tops the league up to its targets. New players are generated in the college pool and then moved
// over, so both pools are replaced first. If 100 players fill the first position at size 4, 112 -
// 100 = 12 are made; a surplus makes none.
void League::FillFreeAgentPool(const int16_t counts[15]) {
  FreePlayerPool(0);
  FreePlayerPool(1);
  d_->collegePool = new CollegePool();
  d_->freeAgents = new FreeAgentPool();
  NamePool names;
  for (int i = 0; i < 15; ++i) {
    int n = PopulationTarget(d_->sizeIndex, i) - counts[i];
    if (n <= 0) continue;
    // Generate returns the next unused id, which carries the numbering on from one position to the
    // next.
    d_->nextPlayerId = d_->collegePool->Generate(names, kPopulationOrder[i], (int16_t)n, d_->nextPlayerId, -1);
  }
  MoveCollegeToFreeAgents();
  d_->freeAgents->Save(path_, fileName_);
}

// Settles the size of a college class without creating a player: the favoured position, a random
// base row, and for each position its shortfall plus three times the base number.
void League::PlanCollegeDraws(const int16_t counts[15], int32_t* favoured, int32_t perPosition[15]) {
  // The draws are taken as magnitudes: the generator's values are signed,
  // and a negative remainder would index outside the tables.
  *favoured = kPopulationOrder[RandomAbs() % 15];
  int row = (int)(RandomAbs() % 11);
  int32_t shortfall[15], sum = 0;
  for (int i = 0; i < 15; ++i) {
    shortfall[i] = PopulationTarget(d_->sizeIndex, i) - counts[i];
    // A surplus at one position counts as zero, so it cannot hide a shortage at another in the
    // sum.
    if (shortfall[i] < 0) shortfall[i] = 0;
    sum += shortfall[i];
  }
  // A league that is nearly full gets the next larger row. The drawn row is at most 10, so the
  // step ends at 11, the last row.
  if (sum < kShortfallThresholds[SizeRow(d_->sizeIndex)]) ++row;
  // With size 4, row 0 and 100 players at the first position, this gives 12 + 3 x 3 = 21.
  for (int i = 0; i < 15; ++i) perPosition[i] = shortfall[i] + 3 * kCollegeRows[row][i];
}

// Carries out a plan whose names, ids and perPosition must already be filled in. The class is
// saved to its own file, written back to the player file if that is open, and then dropped from
// memory.
void League::GenerateCollegeClass(CollegeClassPlan& plan) {
  FreePlayerPool(0);
  d_->collegePool = new CollegePool();
  for (int i = 0; i < 15; ++i)
    d_->collegePool->Generate(*plan.names, kPopulationOrder[i], (int16_t)plan.perPosition[i], *plan.ids, plan.favoured);
  // Taken after the loop, once the class has drawn its ids, so that later players are numbered
  // after them.
  d_->nextPlayerId = plan.ids->Next();
  d_->collegePool->Save(path_, fileName_);
  LoadRoster(nullptr);
  if (d_->playerFile && d_->playerFile->IsOpen()) d_->collegePool->WriteBackAll(*d_->playerFile);
  FreePlayerPool(0);
}

void League::GenerateCollegePool(const int16_t counts[15]) {
  CollegeClassPlan plan;
  plan.names = std::make_unique<NamePool>();
  PlanCollegeDraws(counts, &plan.favoured, plan.perPosition);
  plan.ids = std::make_unique<PlayerIds>(ReusablePlayerIds(*this, {}), d_->nextPlayerId);
  GenerateCollegeClass(plan);
}

int16_t EnsureDefaultLeague() {
  // The league file is put in place last: while it is there the copy is
  // whole, and whatever a copy that was cut short left is copied again.
  if (platform::fileExists("HARBOR.lge")) return 1;
  // The side file ".lg2" (plans, jerseys and number colours) goes with the
  // others; a default league without one leaves the working league to its
  // readers' defaults.
  static const char* const sides[3] = {".lgc", ".pyr", ".pyf"};
  for (const char* ext : sides) {
    std::string from = std::string("_DEFAULT") + ext;
    std::string to = std::string("HARBOR") + ext;
    if (!copyFileThroughTemp(to.c_str(), from.c_str())) FatalError("NewLeague", __LINE__, 34);
  }
  if (platform::fileExists("_DEFAULT.lg2")) {
    if (!copyFileThroughTemp("HARBOR.lg2", "_DEFAULT.lg2")) FatalError("NewLeague", __LINE__, 34);
  } else {
    // A side file left by an earlier copy would otherwise be paired with a default league that has
    // none.
    platform::removeFile("HARBOR.lg2");
  }
  if (!copyFileThroughTemp("HARBOR.lge", "_DEFAULT.LGE")) FatalError("NewLeague", __LINE__, 34);
  return 1;
}

const char kQuickStartLeague[] = "ROSTA97";

// Replaces a shipped league with the program's own copy. Each condition that can be tested
// beforehand (name, drive, all five source files, room for a League object) is tested before
// RemoveFiles, so a refusal there leaves the league as it was. On failure it returns 0 and, if why
// is given, stores the reason.
int16_t RestoreShippedLeague(const char* folder, const char* base, std::string* why) {
  auto fail = [&](const std::string& text) {
    if (why) *why = text;
    return (int16_t)0;
  };
  if (!base || ::strcasecmp(base, kQuickStartLeague) != 0 || !IsShippedLeague(folder, base))
    return fail(std::string(base ? base : "") + ": not the league the program came with");
  // The drive is a number from 0 that becomes a letter below: 2 gives C. Beyond 25 there is no
  // letter.
  const int drive = GlueApp.GetCD();
  if (drive < 0 || drive > 25) return fail("the data folder is not there");
  // The copy loop follows this order, so ".lge" must stay last.
  static const char* const kExtensions[] = {".lgc", ".pyr", ".pyf", ".lg2", ".lge"};
  std::string from[5];
  for (int i = 0; i < 5; ++i) {
    char path[128];
    std::snprintf(path, sizeof path, "%c:\\ridgeback98\\shipped\\%s%s", 'A' + drive, kQuickStartLeague, kExtensions[i]);
    from[i] = path;
    if (!platform::fileExists(path)) return fail(from[i] + ": the program's own copy of the league is missing");
  }
  if (!League::PoolHasRoom()) return fail("no room for another league");
  // Nothing of the old league stays to be read with the new: its
  // statistics, trades and news, and a checkpoint that would put the
  // damaged files back.
  League* old = new League();
  // This object serves only to name the files that RemoveFiles takes away, hence it gets just a
  // folder and a base name.
  old->SetPath(folder);
  old->SetFileName(base);
  old->RemoveFiles();
  delete old;
  // The league file goes in last: while it is missing no league is there.
  for (int i = 0; i < 5; ++i) {
    char to[600];
    makeFileName(to, folder, kQuickStartLeague, kExtensions[i]);
    if (!copyFileThroughTemp(to, from[i].c_str())) return fail(std::string(to) + ": cannot be written");
  }
  return 1;
}

namespace {

// Teams per size index. Index 6, with two teams, is the size CreateProBowlLeague uses.
constexpr int kTeamsBySize[7] = {8, 10, 12, 18, 28, 30, 2};
constexpr int kTemplateMessage = 10;

}  // namespace

int32_t TeamsForSize(int32_t sizeIndex) { return kTeamsBySize[SizeRow(sizeIndex)]; }

// The size index must be set beforehand, as it picks the template. The template is read first
// because the roster sources are then set on the league's teams.
void NewLeagueFromTemplate(League& league) {
  ReadLeagueTemplate(league);
  league.SetRosterSourcesFromDefault();
  if (league.IsLargeLeague()) {
    League source(".", "ROSTA97.LGE", 0);
    league.SetTrophyName(source.GetTrophyName());
  }
}

// Builds the conferences from the template named after the team count: 8 teams read ltpl08.lgt, 28
// read ltpl28.lgt. The "LGT:" block holds a count byte and that many conference numbers; each
// conference is then read from the same open file.
void ReadLeagueTemplate(League& league) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char name[16];
  std::snprintf(name, sizeof name, "ltpl%02d.lgt", TeamsForSize(league.GetSizeIndex()));
  ReadBFile file;
  if (!file.Open(name)) FatalError("NewLeague", __LINE__, kTemplateMessage);
  int32_t size = FindBlock(file, "LGT:", 1);
  uint8_t count = 0;
  if (size < 1 || !file.Read(&count, 1)) FatalError("NewLeague", __LINE__, kTemplateMessage);
  uint8_t numbers[kMaxLeagueConferences];
  // A template names at most the conferences a league can hold.
  if (count < 1 || count > kMaxLeagueConferences || size < 1 + count || !file.Read(numbers, count))
    FatalError("NewLeague", __LINE__, kTemplateMessage);
  league.Data()->conferenceCount = count;
  for (int i = 0; i < count; ++i) {
    league.Data()->conferenceNumbers[i] = numbers[i];
    Conference* c = new Conference("", file, numbers[i], 1);
    if (c->IsDamaged()) FatalError("NewLeague", __LINE__, kTemplateMessage);
    league.Conferences().end();
    league.Conferences().linkin(c);
  }
  file.Close();
  league.Data()->reserved4 = 0;
  // tm_year counts from 1900, so 98 is stored as 1998.
  league.Data()->yearCreated = (uint16_t)(local.tm_year + 1900);
  league.SetLeagueName("New League");
  league.GetTeams(nullptr);
}

// Opens the source league once and lets each team take its roster source from it. Team ids run
// from 1; an id without a team is skipped.
void League::SetRosterSourcesFromDefault() {
  const char* source = IsLargeLeague() ? "ROSTA97" : "_DEFAULT";
  char path[600];
  makeFileName(path, ".", source, ".LGE");
  LeagueReadBFile file;
  if (!file.Open(path)) FatalError("NewLeague", __LINE__, kTemplateMessage);
  for (int id = 1; id <= TeamsForSize(d_->sizeIndex); ++id)
    if (Team* t = GetTeam(id)) t->SetRosterSourceFromLeague(file, ".", source);
}

// Fills in only the teams whose profile name is empty, so a chosen profile is kept. The buffer
// holds eight characters and the terminator.
void League::AssignDefaultDraftProfiles() {
  for (Team* t : TeamsOf(teams_)) {
    char name[9];
    t->GetDraftProfile(name);
    if (name[0]) continue;
    PickDefaultDraftProfileName(name);
    t->SetDraftProfile(name);
  }
}

// Starts a new player file, with ids from kFirstId, and has each team copy its roster into it.
// Each team returns the next free id for the team after it.
void League::CreatePlayerFile() {
  char path[600];
  FileName(path, ".pyr");
  {
    PlayerRdWr players;
    if (!players.Create(path)) FatalError("NewLeague", __LINE__, 25);
    d_->nextPlayerId = PlayerRdWr::kFirstId;
    for (Team* t : TeamsOf(teams_))
      d_->nextPlayerId = t->TakeRosterFromSource(players, d_->nextPlayerId, path_, fileName_, d_->leagueType == 2);
    // Logos are all or nothing: a single team with logo 0 clears the logo of every team and marks
    // the league as not made of built-in teams.
    bool allLogos = true;
    for (Team* t : TeamsOf(teams_))
      if (t->GetLogo() == 0) allLogos = false;
    d_->builtInTeams = allLogos ? 1 : 0;
    if (!allLogos)
      for (Team* t : TeamsOf(teams_)) t->ClearLogo();
    players.Close();
  }
}

// The order matters. The player file must exist before rosters are loaded, and the counts must be
// taken before the rosters are released, because FillFreeAgentPool creates only what the teams
// lack. That call also saves the free agents, so their pool can be freed at the end.
void League::InitialiseNewLeague() {
  AssignDefaultDraftProfiles();
  CreatePlayerFile();
  LoadRoster(nullptr);
  SavePlayers();
  int16_t counts[15];
  CountPlayersByPosition(counts);
  ReleaseAllRosters();
  FillFreeAgentPool(counts);
  SavePlayers();
  FreePlayerPool(1);
}

namespace {

// A new league does its first-save work when it is first written.
const bool firstSaveInstalled = [] {
  LeagueFirstSaveWork = [](League& league) { league.InitialiseNewLeague(); };
  return true;
}();

}  // namespace

// ---- all-star leagues ----------------------------------------------------------------

namespace {

// All-pro selections per position code (34 per team).
constexpr int kAllStarCounts[15] = {2, 2, 1, 2, 3, 2, 3, 1, 4, 0, 5, 4, 3, 1, 1};

Equation* rankingEvaluator = nullptr;

// Nonzero when a ranks below b. The overall rating decides only between equal formula scores, for
// instance players whose formula failed and who all got 0.
int CompareByScore(void* a, void* b, int32_t) {
  auto* x = static_cast<RosPlayer*>(a);
  auto* y = static_cast<RosPlayer*>(b);
  if (x->GetFormulaScore() != y->GetFormulaScore()) return x->GetFormulaScore() < y->GetFormulaScore();
  return x->GetOverall(nullptr) < y->GetOverall(nullptr);
}

}  // namespace

// Takes the first unused file name from ASG0000.LGE upwards, then names the two squads after the
// source's first two conferences, or after two divisions when it has a single conference.
void League::NameAllStarLeague(League& source) {
  char name[32];
  for (int n = 0; n < 10000; ++n) {
    std::snprintf(name, sizeof name, "ASG%04d.LGE", n);
    if (!platform::fileExists(name)) break;
  }
  SetPath(".");
  SetFileName(name);
  const char* first = nullptr;
  const char* second = nullptr;
  if (source.GetConferenceCount() < 2) {
    Division* d0 = source.GetDivision(0, 0);
    Division* d1 = source.GetDivision(0, 1);
    first = d0 ? d0->GetName() : "";
    second = d1 ? d1->GetName() : "";
  } else {
    first = source.GetConference(0)->GetName();
    second = source.GetConference(1)->GetName();
  }
  // The city field holds 16 characters: "Atlantic Conference" must not
  // come out as "Atlantic Confere".
  // The nickname carries the rest of the name ("Atlantic" "Conference"):
  // the template's club nicknames would name the squads after two clubs.
  auto nameTeam = [](Team* t, const char* whole) {
    if (!t) return;
    const std::string city = FitNameToWords(whole, 16);
    // For "Atlantic Conference" the city is "Atlantic", and " Conference" is left, whose leading
    // space is removed next. A name that fits whole leaves nothing, and the nickname becomes
    // "All-Stars".
    std::string rest = whole ? std::string(whole).substr(std::min(city.size(), std::strlen(whole))) : "";
    rest.erase(0, rest.find_first_not_of(' ') == std::string::npos ? rest.size() : rest.find_first_not_of(' '));
    rest = FitNameToWords(rest.c_str(), 16);
    t->SetCity(city.c_str());
    t->SetNickname(rest.empty() ? "All-Stars" : rest.c_str());
  };
  nameTeam(GetTeam(1), first);
  nameTeam(GetTeam(2), second);
}

// Shortens a name at a word boundary. With room 16, "Atlantic Conference" steps back from index 16
// to the space at 8 and gives "Atlantic". A first word longer than the room has no space to stop
// at and is cut at the room itself. Null counts as empty.
std::string FitNameToWords(const char* name, size_t room) {
  std::string text = name ? name : "";
  if (text.size() <= room) return text;
  size_t cut = room;
  // The space after the last word that fits whole.
  while (cut > 0 && text[cut] != ' ') --cut;
  while (cut > 0 && text[cut - 1] == ' ') --cut;
  return text.substr(0, cut > 0 ? cut : room);
}

// Fills the two squads in one of two ways. If the source has all-pro selections and this league
// has two conferences, those players are used; otherwise the source's teams are split in two and
// their healthy players ranked by formula. Returns 0 if a squad could not be built, and then no
// player file is written.
int16_t League::SelectAllStars(League& source, RatingFormulas& formulas, Equation& evaluator) {
  bool ok = true;
  Statfile* stats = source.OpenStatfile(0);
  GenList<Statistic> selections(0, 1);
  int32_t selected = stats ? stats->ReadStatList(&selections, kStatAllPro, 0) : 0;
  if (selected > 0 && d_->conferenceCount == 2) {
    char path[600];
    makeFileName(path, source.GetPath(), source.GetFileName(), ".pyr");
    PlayerRdWr players;
    ok = players.Open(path) != 0;
    // Numbering starts afresh because the squads get a player file of their own.
    d_->nextPlayerId = PlayerRdWr::kFirstId;
    for (int c = 0; c < 2 && ok; ++c) {
      GenList<RosPlayer> list(0, 1);
      for (int p = 0; p < 15; ++p)
        for (int k = 0; k < kAllStarCounts[p]; ++k) {
          Statistic* s = stats->GetStatistic(kStatAllPro, AllProKey(k, c, p));
          uint16_t id = s ? (uint16_t)s->GetField(1) : 0;
          delete s;
          // Selections that are missing or whose id lies outside the player file are passed over,
          // so a squad's list can hold fewer than 34.
          if (id < PlayerRdWr::kFirstId || id >= (uint16_t)players.GetMaxId()) continue;
          list.end();
          list.linkin(new RosPlayer(players, id));
        }
      Team* t = GetTeam(c + 1);
      // An id of 0 means that the roster could not be built, or that there is no such team, and
      // ends the loop.
      d_->nextPlayerId = t ? t->BuildRosterFromList(&list, d_->nextPlayerId) : 0;
      if (d_->nextPlayerId == 0) ok = false;
    }
    players.Close();
  } else {
    GenList<Team> teams(0, 0);
    source.GetTeams(&teams);
    source.SortTeams(&teams, 0);
    std::vector<Team*> all = TeamsOf(teams);
    const size_t half = all.size() / 2;
    d_->nextPlayerId = PlayerRdWr::kFirstId;
    evaluator.SetStatfile(stats);
    for (int t = 0; t < 2 && ok; ++t) {
      int16_t counts[15] = {};
      // The first half of the sorted teams feeds team 1 and the rest team 2; with an odd number
      // the second part is one larger.
      std::vector<Team*> part(all.begin() + (t ? (long)half : 0), t ? all.end() : all.begin() + (long)half);
      for (Team* team : part)
        if (Roster* r = source.LoadRoster(team)) r->CountHealthyByPosition(counts);
      GenList<RosPlayer>* lists[15];
      // The teams are gone through twice: the first pass counts, so that each list can be created
      // for its count plus one, and this second pass fills them.
      for (int p = 0; p < 15; ++p) lists[p] = new GenList<RosPlayer>((int16_t)(counts[p] + 1), 0);
      for (Team* team : part)
        if (Roster* r = source.LoadRoster(team)) r->CollectHealthyByPosition(lists);
      for (int p = 0; p < 15; ++p) {
        const char* formula = formulas.GetFormula(p);
        evaluator.SetFormula(formula ? formula : "");
        for (RosPlayer* q : ElementsOf(lists[p])) {
          double score = 0;
          int16_t at = 0;
          // A formula that cannot be evaluated for a player scores 0 instead of stopping the
          // selection.
          if (evaluator.Evaluate(q, (int16_t)q->GetRosterStatus(), &score, &at) != 0) score = 0;
          q->SetFormulaScore(score);
        }
        rankingEvaluator = &evaluator;
        ListShellSort(lists[p], 0, CompareByScore);
        rankingEvaluator = nullptr;
      }
      Team* team = GetTeam(t + 1);
      d_->nextPlayerId = team ? team->BuildRosterFromPositionLists(lists, d_->nextPlayerId) : 0;
      if (d_->nextPlayerId == 0) ok = false;
      for (auto* l : lists) delete l;
    }
    // The evaluator belongs to the caller and outlives this call, so it must let go of the
    // statistics before they are closed below.
    evaluator.SetStatfile(nullptr);
  }
  source.CloseStatfile();
  // The squads were built from rosters loaded through the source, so these are released only once
  // both are done.
  source.ReleaseAllRosters();
  if (ok) {
    char path[600];
    FileName(path, ".pyr");
    {
      PlayerRdWr players;
      if (!players.Create(path)) FatalError("NewLeague", __LINE__, 25);
      for (Team* t : TeamsOf(teams_))
        if (Roster* r = t->GetRoster()) r->SavePlayers(players);
      players.Close();
    }
    for (Team* t : TeamsOf(teams_)) t->UpdateRoster(0, 3);
  }
  ReleaseAllRosters();
  return ok ? 1 : 0;
}

// Builds a two-team league from this one's players and saves it. The caller owns the result; null
// means that the squads could not be filled, and the unfinished league is deleted here.
League* League::CreateProBowlLeague(const char* folder, const char* name) {
  League* star = new League();
  // Must come before the template is read: size 6 means two teams and so selects ltpl02.lgt.
  star->SetSizeIndex(6);
  star->SetLeagueType(2);
  star->Data()->firstSave = 0;
  NewLeagueFromTemplate(*star);
  star->SetLeagueName("Pro Bowl");
  if (Team* t = star->GetTeam(1)) t->SetCityNumber(55);
  // The path and file name have to be set before SelectAllStars, which creates the player file
  // under them.
  star->NameAllStarLeague(*this);
  RatingFormulas formulas;
  formulas.Load(folder, name);
  Equation evaluator("");
  if (!star->SelectAllStars(*this, formulas, evaluator)) {
    delete star;
    return nullptr;
  }
  star->Save();
  return star;
}
