// A head-to-head exhibition between two copies of the real program, each
// in its own working folder with the real front end, action game,
// statistics module and statistics update: one offers the game from its
// title screen, the other joins, both set it up and play it coaching only,
// each person calling his plays by the play-calling key, through half time
// to the final screen and back to the main menu; the same game cut by
// linkrelay in the second quarter; and a person, or his copy, slow or gone
// at the questions of the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "io/playerfile.h"
#include "league/league.h"
#include "league/player.h"
#include "league/team.h"
#include "testing/head_to_head_pair.h"
#include "tests/shipped/shipped_copy.h"

namespace {

using namespace h2h;

constexpr int kHalftime = 631, kFinal = 635, kLeave = 4, kPlay = 6, kControllersOn = 32;
// The person's key: on the play-calling screen it calls the play the focus
// is on and makes the team ready; in a question it takes the focused answer.
constexpr char kEvery[] = "every 1000 key RETURN until requester ";
// Waits on the other copy's steps, in the program's time: generous, since
// a loaded machine may hold the other copy back.
constexpr int kOtherMs = 600000;
// Each copy's CPU seconds (a whole game takes about a minute of them).
constexpr int kCopySeconds = 900;

// The game settings file with the play-summary box off: version 6, the
// option bytes, both sides' choices, the controllers (game.in gives them),
// the shipped camera defaults and the link options.
std::string SettingsFile() {
  std::string b = {6, 0, (char)0xFB, (char)0xFF, (char)0xFF, 1, 0, 0, 0, 8, 1, 0, 8, 1, 0, 0};
  const std::string camera = Bytes(std::string(RIDGEBACK_DATA_DIR) + "/CAMS.CFG");
  EXPECT_EQ(camera.size(), 1472u);
  return b + camera + std::string(1, 1);
}

// One copy's folder: the shipped leagues and playbook, the real modules,
// six-minute quarters, the link's address.
void PrepareCopy(const RunFolder& f, int port) {
  f.copyShippedLeagues();
  for (auto& e : fs::directory_iterator(RIDGEBACK_RUN_DIR)) {
    const std::string n = e.path().filename().string();
    if (e.is_regular_file() && shipped::IsShippedFile(n) && !f.exists(n)) fs::copy_file(e.path(), f.file(n));
  }
  fs::copy(std::string(RIDGEBACK_RUN_DIR) + "/STOCK", f.file("STOCK"), fs::copy_options::recursive);
  f.copyModules(RIDGEBACK_RUN_DIR, {"Concourse.so", "Scrimmage.so", "Interlude.so", "Tallyman.so", "Tether.so"});
  fs::copy_file(std::string(RIDGEBACK_RUN_DIR) + "/Awards.ini", f.file("Awards.ini"),
                fs::copy_options::overwrite_existing);
  f.write("Setup.ini", "[Overall]\nScreen=Window\n[GroundRules]\nQtrLen=6Min\n" + SetupIni(port));
  f.write("a.cfg", SettingsFile());
  for (const char* d : {"printout", "webpages/gif", "TAPES/GAME"}) fs::create_directories(f.file(d));
}

// The row of the first division's list each copy's person picks his team
// from.
int TeamRow(bool offers) { return offers ? 1 : 2; }

// From the title to the kick-off: the team picked, the controllers and the
// pre-game screen passed.
Script ToTheKickOff(bool offers, const std::string& who) {
  Script s = ToNetwork(who, true);
  if (offers)
    s.press(kNetwork, 19, 300);
  else
    s.press(kNetwork, 20, 300).press(kNetwork, 18, 600);
  s.await(kSetup, kOtherMs).shot(who + "-setup.png", 1500);
  PickTeam(s, TeamRow(offers)).press(kSetup, 8, 300);
  s.await(kControllers, kOtherMs).press(kControllers, kControllersOn, 300);
  s.await(kPregame, kOtherMs).shot(who + "-pregame.png", 2500).press(kPregame, kPlay, 300);
  return s;
}

// The kick-off, then the first half minute of the game with the key
// pressed each second and a frame of a play kept.
Script ToTheGame(bool offers, const std::string& who, const std::string& atTheToss = "") {
  Script s = ToTheKickOff(offers, who);
  // What the person does before his first key: the coin toss is the first
  // question of the game.
  if (!atTheToss.empty()) s.line(atTheToss);
  for (int k = 1; k <= 45; ++k) {
    s.line("+940 keydown RETURN").line("+60 keyup RETURN");
    if (k % 15 == 0) s.shot(who + "-game" + std::to_string(k) + ".png", 500);
  }
  return s;
}

// Two folders, the joining copy's linked directly or through a relay on
// a port of its own.
struct Pair {
  RunFolder home, road;
  int port = FreePort();
  int joinPort;
  explicit Pair(bool relayed) : joinPort(relayed ? FreePort() : port) {
    PrepareCopy(home, port);
    PrepareCopy(road, joinPort);
  }
};

// Whether the last line of a copy's per-tick hashes (tick, hash, quarter
// from 0) is of the quarter or a later one.
bool InQuarter(const RunFolder& f, int quarter) {
  std::ifstream in(f.file("ticks.txt"), std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  in.seekg(std::max<std::streamoff>(0, size - 200));
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  std::istringstream fields(last);
  unsigned tick = 0;
  std::string hash;
  int q = -1;
  return (fields >> tick >> hash >> q) && q >= quarter;
}

PairResult Play(Pair& p, const Script& a, const Script& b, const std::string& name,
                const std::function<bool()>& during = {}, pid_t* pids = nullptr) {
  PairRun run;
  run.pids = pids;
  run.folder = "peer_road_frames";
  run.seconds = kCopySeconds;
  run.env = [](const RunFolder& f) {
    return std::vector<std::string>{"RIDGEBACK_TICK_HASHES=" + f.file("ticks.txt")};
  };
  return RunPair(name, p.home, a, p.road, b, during, run);
}

// Kills a copy and waits, at most five minutes, until the copy left waiting
// writes the lost connection's message: the milliseconds it took.
long long KillAndTimeTheLostLink(pid_t pid, const RunFolder& waiting, const char* lost) {
  kill(pid, SIGKILL);
  const auto killed = std::chrono::steady_clock::now();
  while (waiting.read("errors.txt").find(lost) == std::string::npos &&
         std::chrono::steady_clock::now() - killed < std::chrono::seconds(300))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - killed).count();
}

}  // namespace

// The whole game: both copies play it alike tick for tick, hand the same
// game.out to their front ends, and end from the main menu.
TEST(PeerRunFrontEnd, TwoCopiesPlayAHeadToHeadExhibitionToTheFinalScreenAndBack) {
  Pair p(false);
  auto road = [](bool offers, const std::string& who) {
    Script s = ToTheGame(offers, who);
    s.line(std::string("+0 ") + kEvery + std::to_string(kHalftime));
    s.await(kHalftime, kOtherMs).shot(who + "-halftime.png", 1500).press(kHalftime, kLeave, 500);
    s.line(std::string("+1000 ") + kEvery + std::to_string(kFinal));
    s.await(kFinal, kOtherMs).shot(who + "-final.png", 1500).press(kFinal, kLeave, 500);
    s.await(kMenu, kOtherMs).shot(who + "-menu.png", 1000);
    return QuitFromMenu(s);
  };
  PairResult r = Play(p, road(true, "home"), road(false, "road"), "exhibition");
  ASSERT_TRUE(r.started) << r.home.errors;
  const VoskResult* results[2] = {&r.home, &r.road};
  // The copy that leaves its final screen first ends the link on its
  // return, and the other, when still on its final screen, is told.
  const std::string left = ": The other player has left the game.";
  size_t told = 0;
  for (const VoskResult* v : results) {
    EXPECT_EQ(v->status, 0) << v->errors;
    std::istringstream lines(v->errors);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("message box: ", 0) != 0) continue;
      const bool isLeft = line.size() > left.size() && line.compare(line.size() - left.size(), left.size(), left) == 0;
      EXPECT_TRUE(isLeft) << line;
      told += isLeft;
    }
  }
  EXPECT_LE(told, 1u);
  // Each told its transport the final score once, its own team's first,
  // with the link's seed.
  struct Score {
    int own = -1, other = -1, seed = -1;
  };
  auto score = [](const std::string& errors) {
    Score sc;
    const size_t at = errors.find("tournament result ");
    if (at != std::string::npos)
      std::sscanf(errors.c_str() + at, "tournament result %d %d seed %d", &sc.own, &sc.other, &sc.seed);
    EXPECT_EQ(Count(errors, "tournament result "), 1u) << errors;
    return sc;
  };
  const Score h = score(r.home.errors), w = score(r.road.errors);
  EXPECT_GE(h.own, 0);
  EXPECT_EQ(h.own, w.other);
  EXPECT_EQ(h.other, w.own);
  EXPECT_EQ(h.seed, w.seed);
  for (const char* shot : {"halftime", "final", "menu"}) {
    EXPECT_TRUE(p.home.exists(std::string("home-") + shot + ".png")) << shot;
    EXPECT_TRUE(p.road.exists(std::string("road-") + shot + ".png")) << shot;
  }
  // Tick for tick alike, to the last quarter.
  const std::string ticks = p.home.read("ticks.txt");
  EXPECT_FALSE(ticks.empty());
  EXPECT_TRUE(ticks == p.road.read("ticks.txt")) << "the ticks differ";
  EXPECT_TRUE(InQuarter(p.home, 3));
  // The game.out each front end found on its return, which it keeps as
  // game.bko once it has taken the game in.
  EXPECT_FALSE(p.home.exists("game.out"));
  const std::string out = p.home.read("game.bko");
  EXPECT_GT(out.size(), 8u);
  EXPECT_EQ(out.compare(0, 4, "GDO:"), 0);
  EXPECT_TRUE(out == p.road.read("game.bko")) << "the two game.out differ";
}

// The connection cut by the relay in the second quarter: both copies tell
// the loss, leave the action game for the main menu and end from it; no
// league file has changed.
TEST(PeerRunFrontEnd, ACutInTheSecondQuarterEndsTheGameOnBothSides) {
  Pair p(true);
  Relay relay(p.joinPort, p.port);
  const auto homeLeagues = LeagueFiles(p.home), roadLeagues = LeagueFiles(p.road);
  ASSERT_FALSE(homeLeagues.empty());
  auto road = [](bool offers, const std::string& who) {
    Script s = ToTheGame(offers, who);
    s.line(std::string("+0 ") + kEvery + std::to_string(kMenu));
    s.shot(who + "-menu.png", 1000);
    return QuitFromMenu(s);
  };
  bool cutInTheSecond = false;
  PairResult r = Play(p, road(true, "home"), road(false, "road"), "cut", [&] {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kCopySeconds);
    while (std::chrono::steady_clock::now() < end && !(InQuarter(p.home, 1) && InQuarter(p.road, 1)))
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    cutInTheSecond = !InQuarter(p.home, 2) && !InQuarter(p.road, 2);
    relay.Kill();
    return InQuarter(p.home, 1) && InQuarter(p.road, 1);
  });
  ASSERT_TRUE(r.started && r.during) << r.home.errors << r.road.errors;
  EXPECT_TRUE(cutInTheSecond);
  const char lost[] = "The connection to the other player has been lost.";
  struct Side {
    const RunFolder& f;
    const VoskResult& v;
    const std::map<std::string, std::string>& leagues;
    const char* who;
  };
  for (const Side& s : {Side{p.home, r.home, homeLeagues, "home"}, Side{p.road, r.road, roadLeagues, "road"}}) {
    SCOPED_TRACE(s.who);
    EXPECT_EQ(s.v.status, 0) << s.v.errors;
    EXPECT_NE(s.v.errors.find(lost), std::string::npos) << s.v.errors;
    EXPECT_TRUE(s.f.exists(std::string(s.who) + "-menu.png"));
    // A game with the other player's side cannot go on here: the front end
    // keeps its files under their backup names, not as a suspended game.
    EXPECT_FALSE(s.f.exists("GAME0000"));
    EXPECT_FALSE(s.f.exists("game.in"));
    EXPECT_FALSE(s.f.exists("game.sav"));
    EXPECT_TRUE(s.f.exists("game.bki"));
    EXPECT_TRUE(s.f.exists("game.bks")) << "the broken-off game's last save";
    EXPECT_EQ(ChangedFiles(s.leagues, LeagueFiles(s.f)), "");
  }
}

// Each question on a person waits on him, however long he takes: the
// offering copy's person takes a minute over the toss's second question
// (the goal, after the other copy's team has called) and a minute on the
// half-time screen, where the plans of the second half go over when he
// leaves it; the other copy waits meanwhile, and the game goes on to its
// end on both.
TEST(PeerRunFrontEnd, APersonTakingAMinuteAtTheTossAndAtHalfTimeKeepsTheGame) {
  Pair p(false);
  auto play = [](bool offers, const std::string& who) {
    Script s = ToTheGame(offers, who, offers ? "+60000 shot home-toss.png" : "");
    s.line(std::string("+0 ") + kEvery + std::to_string(kHalftime));
    s.await(kHalftime, kOtherMs).shot(who + "-halftime.png", 1500);
    s.press(kHalftime, kLeave, offers ? 60000 : 500);
    s.line(std::string("+1000 ") + kEvery + std::to_string(kFinal));
    s.await(kFinal, kOtherMs).shot(who + "-final.png", 1500).press(kFinal, kLeave, 500);
    s.await(kMenu, kOtherMs);
    return QuitFromMenu(s);
  };
  PairResult r = Play(p, play(true, "home"), play(false, "road"), "slow-person");
  ASSERT_TRUE(r.started) << r.home.errors;
  const char lost[] = "The connection to the other player has been lost.";
  for (const VoskResult* v : {&r.home, &r.road}) {
    EXPECT_EQ(v->status, 0) << v->errors;
    EXPECT_EQ(v->errors.find(lost), std::string::npos) << v->errors;
    EXPECT_EQ(Count(v->errors, "tournament result "), 1u) << v->errors;
  }
  EXPECT_TRUE(p.road.exists("road-final.png"));
  EXPECT_TRUE(p.home.exists("home-final.png"));
  EXPECT_TRUE(p.home.read("ticks.txt") == p.road.read("ticks.txt")) << "the ticks differ";
}

// The joining copy's team calls the toss and its person never does; the
// offering copy waits on the call, the toss and the wait shown, until the
// joining copy is killed: then it tells the lost connection at once (well
// within the silence limit of 240 s), leaves the game for the main menu and
// ends from it.
TEST(PeerRunFrontEnd, TheOtherCopyKilledDuringTheWaitAtTheTossEndsTheGameAsLost) {
  Pair p(false);
  Script home = ToTheGame(true, "home", "+6000 shot home-toss-wait.png");
  home.line(std::string("+0 ") + kEvery + std::to_string(kMenu));
  home.shot("home-menu.png", 1000);
  QuitFromMenu(home);
  // The road copy's person: past the pre-game screen, no key at all.
  Script road = ToNetwork("road", true);
  road.press(kNetwork, 20, 300).press(kNetwork, 18, 600);
  road.await(kSetup, kOtherMs);
  PickTeam(road, TeamRow(false)).press(kSetup, 8, 300);
  road.await(kControllers, kOtherMs).press(kControllers, kControllersOn, 300);
  road.await(kPregame, kOtherMs).press(kPregame, kPlay, 300);
  road.line("+0 await requester 9999 86400000");
  pid_t pids[2] = {-1, -1};
  const char lost[] = "The connection to the other player has been lost.";
  long long toldAfterMs = -1;
  PairResult r = Play(
      p, home, road, "killed-at-toss",
      [&] {
        if (!WaitForFile(p.home, "home-toss-wait.png", kCopySeconds)) return false;
        toldAfterMs = KillAndTimeTheLostLink(pids[1], p.home, lost);
        return true;
      },
      pids);
  ASSERT_TRUE(r.started && r.during) << r.home.errors;
  EXPECT_EQ(r.home.status, 0) << r.home.errors;
  EXPECT_NE(r.home.errors.find(lost), std::string::npos) << r.home.errors;
  EXPECT_GE(toldAfterMs, 0);
  EXPECT_LT(toldAfterMs, 240000);
  std::printf("the lost connection told %lld ms after the kill\n", toldAfterMs);
  EXPECT_TRUE(p.home.exists("home-menu.png"));
  EXPECT_TRUE(p.home.exists("game.bki"));
}

namespace {

// The question a flag puts to the team fouled against, as its box is titled.
constexpr char kAsked[] = "please choose:";

// The road to the flag goes by the seeded game's draws, which each frame of
// the play calling takes: a person's key must meet the same frame on every
// run. His copy's clock also runs while it waits on the other copy, as long
// as the other takes, so both scripts stand still in those waits.
constexpr char kHoldInLinkWaits[] = "linkwait hold";

// The copy whose person is asked to accept or decline: the joining copy's,
// as the other copy's team fouls far more often than the shipped players
// (MakeTheWaitingTeamFoul).
constexpr bool kAskedOffers = false;

std::string Who(bool offers) { return offers ? "home" : "road"; }

// The league the set-up shows both copies' persons.
constexpr char kLeague[] = "ROSTA97";

// The player ids of the team a person picks from the first division's list
// at row (PickTeam): the league's teams with whole rosters in the league's
// own order, as the set-up lists them. The league is only read.
std::vector<int> PickedTeamPlayers(const RunFolder& f, int row) {
  static const bool pools = (League::CreatePools(), true);
  (void)pools;
  std::vector<int> ids;
  auto* league = new League();
  if (league->ReadLeagueChecked(f.path().c_str(), kLeague, 2) != 0) {
    ADD_FAILURE() << league->ReadError();
  } else {
    GenList<Team> all(0, 0), listed(0, 0);
    league->GetTeams(&all);
    for (int16_t r = all.start(); r == kListOk; r = all.fwd())
      if (Team* t = all.get(); t && t->RosterIsComplete()) {
        listed.end();
        listed.linkin(t);
      }
    league->SortTeams(&listed, 0);
    int at = 0;
    for (int16_t r = listed.start(); r == kListOk; r = listed.fwd()) {
      Team* t = listed.get();
      if (t->GetConference() != 0 || t->GetDivision() != 0 || at++ != row) continue;
      for (const RosterSlot& s : t->GetRoster()->Data()->slots)
        if (s.id != 0) ids.push_back(s.id);
    }
    for (GenList<Team>* l : {&all, &listed})
      while (l->size() > 0) {
        l->start();
        l->linkout();
      }
  }
  delete league;
  return ids;
}

// Gives the players the discipline rating of 1, the lowest a rating takes,
// in the copy's player file: false when a record cannot be read or written.
bool LowestDiscipline(const RunFolder& f, const std::vector<int>& ids) {
  PlayerRdWr file;
  if (!file.Open(f.file(std::string(kLeague) + ".pyr").c_str())) return false;
  for (int id : ids) {
    uint8_t player[playerdata::kSize];
    if (file.Read(id) != PlayerRdWr::kRecordSize) return false;
    file.GetData(player);
    player[playerdata::kRatings + kDiscipline] = 1;
    file.SetData(player);
    if (file.Write() != PlayerRdWr::kRecordSize) return false;
  }
  return file.Flush() == 0 && file.Close() == 1;
}

// The asked copy's person presses the key each second from the kick-off
// until the first flag's question is put to him, and a frame of the question
// is kept as soon as it is on the screen.
Script ToTheAcceptQuestion(bool offers) {
  Script s = ToTheKickOff(offers, Who(offers));
  s.line(kHoldInLinkWaits);
  s.line(std::string("+0 every 1000 key RETURN until box ") + kAsked);
  s.line("+0 present 2 shot " + Who(offers) + "-asked.png");
  return s;
}

// Through half time to the final screen and the main menu, the key each
// second.
Script& ToTheMenu(Script& s, const std::string& who) {
  s.line(std::string("+0 ") + kEvery + std::to_string(kHalftime));
  s.await(kHalftime, kOtherMs).press(kHalftime, kLeave, 500);
  s.line(std::string("+1000 ") + kEvery + std::to_string(kFinal));
  s.await(kFinal, kOtherMs).shot(who + "-final.png", 1500).press(kFinal, kLeave, 500);
  s.await(kMenu, kOtherMs);
  return s;
}

// The other copy's person: the key each second through the game, as in the
// exhibition, his script standing still in the waits on the asked copy.
Script WaitingToTheFinalScreen(bool offers) {
  Script s = ToTheGame(offers, Who(offers));
  s.line(kHoldInLinkWaits);
  return ToTheMenu(s, Who(offers));
}

// The asked copy's folder and the other's, and the asked copy's place among
// the process ids.
struct Roles {
  const RunFolder& asked;
  const RunFolder& waiting;
  int askedPid;
  explicit Roles(const Pair& p)
      : asked(kAskedOffers ? p.home : p.road),
        waiting(kAskedOffers ? p.road : p.home),
        askedPid(kAskedOffers ? 0 : 1) {}
  const VoskResult& waitingResult(const PairResult& r) const { return kAskedOffers ? r.road : r.home; }
};

// The waiting copy's team fouls as often as its players can: each of them
// has the lowest discipline in both copies' player files (alike, as the
// link needs). Its pre-snap roll then comes up 5 times in 100 instead of 2
// when it is the side that may foul, and the flag's question goes to the
// asked copy's person in the first half of the seeded game.
void MakeTheWaitingTeamFoul(const Pair& p) {
  const std::vector<int> ids = PickedTeamPlayers(p.home, TeamRow(!kAskedOffers));
  ASSERT_GE(ids.size(), 11u) << "the waiting copy's team in " << kLeague;
  for (const RunFolder* f : {&p.home, &p.road}) ASSERT_TRUE(LowestDiscipline(*f, ids)) << f->path();
  EXPECT_EQ(p.home.read(std::string(kLeague) + ".pyr"), p.road.read(std::string(kLeague) + ".pyr"));
}

// Waits, looking often, until the asked copy's frame of the question is
// written: the question stands for a few seconds of its copy's clock only.
// The question comes in the second quarter; when it does not come in time
// both copies are ended, as the asked copy's person would wait on it for
// ever (and at half time the other on him), and the test fails.
bool WaitForTheQuestion(const RunFolder& f, const pid_t* pids) {
  const std::string frame = Who(kAskedOffers) + "-asked.png";
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(300);
  while (std::chrono::steady_clock::now() < end) {
    if (f.exists(frame)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  for (int i = 0; i < 2; ++i) kill(pids[i], SIGKILL);
  return false;
}

uintmax_t SizeOf(const RunFolder& f, const std::string& name) {
  std::error_code ec;
  const uintmax_t n = fs::file_size(f.file(name), ec);
  return ec ? 0 : n;
}

// The size of a file once it has stayed the same for a second (ten seconds
// at most).
uintmax_t SettledSize(const RunFolder& f, const std::string& name) {
  uintmax_t size = SizeOf(f, name);
  for (int still = 0, looks = 0; still < 10 && looks < 100; ++looks) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const uintmax_t now = SizeOf(f, name);
    still = now == size ? still + 1 : 0;
    size = now;
  }
  return size;
}

}  // namespace

// A flag's accept-or-decline question put to one copy's person: the other
// copy waits on his answer. His copy is held a real minute with the question
// up (sending nothing at all, well within the silence limit), and then he
// leaves the question a minute of his clock, so that it takes its default
// when its time runs out; the other copy waits all along, takes the answer,
// and the game goes on to its end on both alike.
TEST(PeerRunFrontEnd, AMinuteAtAFlagsQuestionKeepsTheGame) {
  // The copies in a process group of their own under this test: a stopped
  // process is hung up on when a process of its group ends while the group
  // has no parent outside it in the session (under a parallel run, another
  // test's processes may share it).
  ASSERT_TRUE(getpgrp() == getpid() || setpgid(0, 0) == 0);
  Pair p(false);
  ASSERT_NO_FATAL_FAILURE(MakeTheWaitingTeamFoul(p));
  const Roles roles(p);
  const std::string asked = Who(kAskedOffers), waiting = Who(!kAskedOffers);
  Script question = ToTheAcceptQuestion(kAskedOffers);
  question.line("+60000 shot " + asked + "-after-question.png");
  QuitFromMenu(ToTheMenu(question, asked));
  Script other = WaitingToTheFinalScreen(!kAskedOffers);
  QuitFromMenu(other);
  pid_t pids[2] = {-1, -1};
  long long heldMs = -1;
  uintmax_t waitingTicksHeld = 0, waitingTicksLater = 0;
  PairResult r = Play(
      p, kAskedOffers ? question : other, kAskedOffers ? other : question, "minute-at-a-flag",
      [&] {
        if (!WaitForTheQuestion(roles.asked, pids)) return false;
        kill(pids[roles.askedPid], SIGSTOP);
        const auto held = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        waitingTicksHeld = SizeOf(roles.waiting, "ticks.txt");
        std::this_thread::sleep_for(std::chrono::seconds(58));
        waitingTicksLater = SizeOf(roles.waiting, "ticks.txt");
        kill(pids[roles.askedPid], SIGCONT);
        heldMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - held)
                     .count();
        return true;
      },
      pids);
  ASSERT_TRUE(r.started) << r.home.errors;
  ASSERT_TRUE(r.during) << "no flag's question to the " << asked << " copy's person within five minutes";
  EXPECT_GE(heldMs, 60000);
  // The other copy played no tick while it waited on the answer (the size
  // is the same on every run: the game goes the same way).
  std::printf("the %s copy waits on the answer after %ju bytes of tick hashes\n", waiting.c_str(),
              waitingTicksHeld);
  EXPECT_GT(waitingTicksHeld, 0u);
  EXPECT_EQ(waitingTicksLater, waitingTicksHeld);
  const char lost[] = "The connection to the other player has been lost.";
  for (const VoskResult* v : {&r.home, &r.road}) {
    EXPECT_EQ(v->status, 0) << v->errors;
    EXPECT_EQ(v->errors.find(lost), std::string::npos) << v->errors;
    EXPECT_EQ(Count(v->errors, "tournament result "), 1u) << v->errors;
  }
  EXPECT_TRUE(roles.asked.exists(asked + "-after-question.png"));
  EXPECT_TRUE(p.home.exists("home-final.png"));
  EXPECT_TRUE(p.road.exists("road-final.png"));
  EXPECT_TRUE(p.home.read("ticks.txt") == p.road.read("ticks.txt")) << "the ticks differ";
  EXPECT_TRUE(InQuarter(p.home, 3));
}

// The asked copy killed while its person has a flag's question up (held
// there, stopped, until the other copy waits on the answer): the other
// copy tells the lost connection well within the silence limit of 240 s,
// leaves the game for the main menu and ends from it, the broken-off game
// kept.
TEST(PeerRunFrontEnd, TheOtherCopyKilledDuringTheWaitAtAFlagsQuestionEndsTheGameAsLost) {
  // A process group of its own, as for the minute at the question: the
  // asked copy is stopped before it is killed.
  ASSERT_TRUE(getpgrp() == getpid() || setpgid(0, 0) == 0);
  Pair p(false);
  ASSERT_NO_FATAL_FAILURE(MakeTheWaitingTeamFoul(p));
  const Roles roles(p);
  const std::string asked = Who(kAskedOffers), waiting = Who(!kAskedOffers);
  Script question = ToTheAcceptQuestion(kAskedOffers);
  question.line("+0 await requester 9999 86400000");
  Script other = ToTheGame(!kAskedOffers, waiting);
  other.line(kHoldInLinkWaits);
  other.line(std::string("+0 ") + kEvery + std::to_string(kMenu));
  other.shot(waiting + "-menu.png", 1000);
  QuitFromMenu(other);
  pid_t pids[2] = {-1, -1};
  const char lost[] = "The connection to the other player has been lost.";
  long long toldAfterMs = -1;
  uintmax_t ticksAtTheKill = 0;
  PairResult r = Play(
      p, kAskedOffers ? question : other, kAskedOffers ? other : question, "killed-at-a-flag",
      [&] {
        if (!WaitForTheQuestion(roles.asked, pids)) return false;
        // Held with the question up until the other copy has played the
        // play's last ticks and waits on the answer, then killed.
        kill(pids[roles.askedPid], SIGSTOP);
        ticksAtTheKill = SettledSize(roles.waiting, "ticks.txt");
        toldAfterMs = KillAndTimeTheLostLink(pids[roles.askedPid], roles.waiting, lost);
        return true;
      },
      pids);
  ASSERT_TRUE(r.started) << r.home.errors;
  ASSERT_TRUE(r.during) << "no flag's question to the " << asked << " copy's person within five minutes";
  const VoskResult& w = roles.waitingResult(r);
  EXPECT_EQ(w.status, 0) << w.errors;
  EXPECT_NE(w.errors.find(lost), std::string::npos) << w.errors;
  EXPECT_GE(toldAfterMs, 0);
  EXPECT_LT(toldAfterMs, 240000);
  std::printf("the lost connection told %lld ms after the kill\n", toldAfterMs);
  // The other copy was waiting on the answer: it played no tick after.
  std::printf("the %s copy waits on the answer after %ju bytes of tick hashes\n", waiting.c_str(), ticksAtTheKill);
  EXPECT_GT(ticksAtTheKill, 0u);
  EXPECT_EQ(SizeOf(roles.waiting, "ticks.txt"), ticksAtTheKill);
  EXPECT_TRUE(roles.waiting.exists(waiting + "-menu.png"));
  EXPECT_TRUE(roles.waiting.exists("game.bki"));
}

// The offering copy's person stays on the half-time screen; the joining
// copy's leaves it and waits on the plans of the second half until the
// offering copy is killed: then it tells the lost connection well within
// the silence limit, goes back to the main menu and ends from it.
TEST(PeerRunFrontEnd, TheOtherCopyKilledDuringTheWaitAtHalfTimeEndsTheGameAsLost) {
  Pair p(false);
  Script home = ToTheGame(true, "home");
  home.line(std::string("+0 ") + kEvery + std::to_string(kHalftime));
  home.await(kHalftime, kOtherMs).shot("home-halftime.png", 1500);
  home.line("+0 await requester 9999 86400000");
  Script road = ToTheGame(false, "road");
  road.line(std::string("+0 ") + kEvery + std::to_string(kHalftime));
  road.await(kHalftime, kOtherMs).shot("road-halftime.png", 1500).press(kHalftime, kLeave, 500);
  road.line(std::string("+0 ") + kEvery + std::to_string(kMenu));
  road.shot("road-menu.png", 1000);
  QuitFromMenu(road);
  pid_t pids[2] = {-1, -1};
  const char lost[] = "The connection to the other player has been lost.";
  long long toldAfterMs = -1;
  PairResult r = Play(
      p, home, road, "killed-at-half-time",
      [&] {
        if (!WaitForFile(p.home, "home-halftime.png", kCopySeconds) ||
            !WaitForFile(p.road, "road-halftime.png", kCopySeconds))
          return false;
        // The joining copy's person leaves half time half a second of its
        // clock later: by now it waits on the other's plans.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        toldAfterMs = KillAndTimeTheLostLink(pids[0], p.road, lost);
        return true;
      },
      pids);
  ASSERT_TRUE(r.started && r.during) << r.home.errors << r.road.errors;
  EXPECT_EQ(r.road.status, 0) << r.road.errors;
  EXPECT_NE(r.road.errors.find(lost), std::string::npos) << r.road.errors;
  EXPECT_EQ(Count(r.road.errors, lost), 1u) << r.road.errors;
  EXPECT_GE(toldAfterMs, 0);
  EXPECT_LT(toldAfterMs, 240000);
  std::printf("the lost connection told %lld ms after the kill\n", toldAfterMs);
  EXPECT_TRUE(p.road.exists("road-menu.png"));
  EXPECT_TRUE(p.road.exists("game.bki"));
  EXPECT_FALSE(InQuarter(p.road, 2)) << "the second half was not played";
}
