// Module 1 built only for the action game's runs through the chain. On its
// first entry it takes the seed from "/S" and one digit closing the command
// line, puts the test's "queue.in" in place as game.in (and as game.org,
// the copy the statistics update reads the games from) and returns 3. On
// every later entry it appends to "rounds.log" the exit code it finds and
// what it finds of game.out, game.in and game.sav, keeps copies of them
// ("round<N>.out", "round<N>.in", "round<N>.sav") and returns 3 again when
// the test left a "queue<N>.in" for that round, else 0.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "launcher/glue.h"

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

}  // namespace

extern "C" __attribute__((visibility("default"))) int QXMain() {
  const int round = readRound();
  std::ofstream("rounds.step", std::ios::trunc) << round + 1;
  if (round == 0) {
    const char* line = GlueApp.GetCmdLine() ? GlueApp.GetCmdLine() : "";
    if (const char* s = std::strstr(line, "/S")) GlueApp.SetSeed(std::strlen(s) == 3 ? s[2] - '0' : 0);
    return startRound("queue.in");
  }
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
