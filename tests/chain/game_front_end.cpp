// Module 1 built only for the action game's runs through the chain. On its
// first entry it takes the seed from "/S" and one digit closing the command
// line, puts the test's "queue.in" in place as game.in (and as game.org,
// the copy the statistics update reads the games from) and returns 3. On
// every later entry it appends to "rounds.log" the exit code it finds and
// what it finds of game.out, game.in and game.sav, keeps copies of them
// ("round<N>.out", "round<N>.in", "round<N>.sav") and returns 3 again when
// the test left a "queue<N>.in" for that round, else 0.
//
// With a "link.cfg" ("offer" or "join", then the frame-sync flag) the first
// entry sets up the two-player link as the front end does before it: the
// transport over the loopback, the game offered or joined, the game's
// set-up values and their exchange, the home site. queue.in then holds this
// machine's game.in (its own side on the computer, the other remote); the
// seed is the agreed one. A failed set-up is logged to "link.log" and ends
// the program. Back from the game, both meet once more before the link
// ends.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "vosk/host/glue.h"
#include "twoplayer/multiplayer.h"

namespace {

bool readFile(const std::string& name, std::string* bytes) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *bytes = s.str();
  return true;
}

void writeFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

int readRound() {
  std::ifstream in("rounds.step");
  int n = 0;
  in >> n;
  return n;
}

// Copies name to copy when it is there; its size, or -1.
long keep(const char* name, const std::string& copy) {
  std::string bytes;
  if (!readFile(name, &bytes)) return -1;
  writeFile(copy, bytes);
  return (long)bytes.size();
}

int startRound(const std::string& queue) {
  std::string bytes;
  if (!readFile(queue, &bytes)) return 0;
  writeFile("game.in", bytes);
  writeFile("game.org", bytes);
  return 3;
}

void linkLog(const char* text) {
  if (FILE* log = std::fopen("link.log", "a")) {
    std::fprintf(log, "%s\n", text);
    std::fclose(log);
  }
}

// The link as the front end leaves it for the action game; false with
// what failed logged.
bool setUpLink(const std::string& config) {
  std::istringstream in(config);
  std::string role;
  int frameSync = 0;
  in >> role >> frameSync;
  const bool offer = role == "offer";
  MultiPlayer& link = AMultiPlayer;
  if (!link.InitializeBefore(GenericMultiPlayer::kNetwork, MultiPlayer::kLeagueGame)) {
    linkLog("no transport");
    return false;
  }
  int ok;
  if (offer) {
    ok = link.OfferGame("Offering", "Linked Game", 0, frameSync, 1);
  } else {
    struct Lines : GameList {
      int count = 0;
      void Clear() override { count = 0; }
      void Add(const char*) override { ++count; }
    } games;
    for (int i = 0; i < 400 && games.count == 0; ++i) {
      link.FindGames(&games);
      if (games.count == 0) Sleep(50);
    }
    ok = games.count > 0 && link.JoinOfferedGame(0, "Joining", &games) == 1;
  }
  if (!ok || !link.InitializeAfter(offer ? 1 : 0, 0)) {
    linkLog("not connected");
    return false;
  }
  // The shipped plans and profiles, which both folders hold alike.
  for (int half = 0; half < 2; ++half)
    link.SetGameInfoPP(half, "", "OFF.PLN", "", "OFF1.PRF", "", "DEF.PLN", "", "DEF1.PRF");
  link.SetGameInfoLeague("", "", 0);
  if (link.IsMaster()) link.SetGameInfoMaster((int16_t)(GlueApp.GetSeed() & 63), 0, 1);
  link.SetGameInfo2(frameSync, 0, 3, 3);
  if (!link.Setup(nullptr)) {
    linkLog("set-up not exchanged");
    return false;
  }
  if (link.GetTeamIndex() == 1)
    link.SetGameInfoHome(0, 0, 0, 0, 70, 0, 1, "");
  else
    link.SetGameInfoHome(999, 999, 999, 999, 999, 999, 999, nullptr);
  if (!link.SetupHome(nullptr)) {
    linkLog("home site not exchanged");
    return false;
  }
  GlueApp.SetSeed(link.GetSeed());
  linkLog(link.IsMaster() ? "linked master" : "linked slave");
  return true;
}

// Back from a linked game: both machines meet once more before the link
// ends, so that neither leaves while the other still finishes its game.
void partLink() {
  MultiPlayer& link = AMultiPlayer;
  if (!link.IsInitialized()) return;
  auto once = [&link](int16_t value) {
    for (int i = 0; i < 120; ++i)
      if (link.Question(value)) return true;
    return false;
  };
  const bool met = link.IsMaster() ? once(1) && once(-1) : once(-1) && once(1);
  linkLog(met ? "parted" : "not met at the end");
  link.Finalize();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int QXMain() {
  const int round = readRound();
  std::ofstream("rounds.step", std::ios::trunc) << round + 1;
  if (round == 0) {
    const char* line = GlueApp.GetCmdLine() ? GlueApp.GetCmdLine() : "";
    if (const char* s = std::strstr(line, "/S")) GlueApp.SetSeed(std::strlen(s) == 3 ? s[2] - '0' : 0);
    std::string config;
    if (readFile("link.cfg", &config) && !setUpLink(config)) return 0;
    return startRound("queue.in");
  }
  partLink();
  const std::string n = std::to_string(round);
  const long out = keep("game.out", "round" + n + ".out");
  const long in = keep("game.in", "round" + n + ".in");
  const long sav = keep("game.sav", "round" + n + ".sav");
  if (FILE* log = std::fopen("rounds.log", "a")) {
    std::fprintf(log, "round=%d exit=%d seed=%d game.out=%ld game.in=%ld game.sav=%ld\n", round,
                 (int)GlueApp.GetExitFlag(), (int)GlueApp.GetSeed(), out, in, sav);
    std::fclose(log);
  }
  return startRound("queue" + n + ".in");
}
