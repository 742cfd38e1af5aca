// Crash harness of the statistics database. A worker process takes games
// into a statistics pair as the league does (StartStatisticsEngine, 20-byte
// records, the data file and its index): each game adds into records
// (rewriting those that exist), now and then clears a statistic type, and
// ends with a flush point; sessions of a few games open and close the pair.
// The worker is killed with SIGKILL at a random moment. A checker then opens
// the pair the way the league does (the statistics opener, with its journal
// and its repair) and compares it with the model of the games committed:
// the tree checker, the counts, every committed key finds its record and no
// record is there that was never committed.
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DRIDGEBACK_BENCH=ON
//   cmake --build build/bench --target isam_crash && build/bench/run/isam_crash [kills] [ms]
//
// kills: how many (1000); ms: the longest wait before a kill (40).
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "isam/isam.h"
#include "isam/treecheck.h"
#include "league/statfile.h"
#include "league/statistics_pair.h"

namespace {

using Record = std::array<uint8_t, kStatRecordSize>;
using Model = std::map<uint32_t, Record>;  // key (type << 16 | id) -> record

constexpr uint16_t kCountType = 250;  // the record that counts the games taken in
constexpr int kTypes = 30, kIds = 1500;

uint32_t keyOf(uint16_t type, uint16_t id) { return (uint32_t)type << 16 | id; }

Record makeRecord(uint16_t type, uint16_t id, const int16_t* values) {
  Record r{};
  SetStatRecordWord(r.data(), 0, (int16_t)type);
  SetStatRecordWord(r.data(), 1, (int16_t)id);
  for (int i = 0; i < 8; ++i) SetStatRecordWord(r.data(), 2 + i, values[i]);
  return r;
}

// One step of a game: add values into (type, id), or clear a type.
struct Step {
  bool clear;
  uint16_t type, id;
  int16_t values[8];
};

// The steps of game g, the same in the worker and in the model.
std::vector<Step> gameSteps(uint32_t g) {
  std::mt19937 random(g * 2654435761u + 17);
  std::vector<Step> steps;
  int n = 40 + (int)(random() % 60);
  for (int i = 0; i < n; ++i) {
    Step s{};
    s.clear = random() % 100 < 2;
    s.type = (uint16_t)(random() % kTypes);
    s.id = (uint16_t)(1 + random() % kIds);
    for (int16_t& v : s.values) v = (int16_t)(random() % 200);
    steps.push_back(s);
  }
  return steps;
}

void addInto(Record& r, const int16_t* values) {
  for (int i = 0; i < 8; ++i)
    SetStatRecordWord(r.data(), 2 + i, (int16_t)(StatRecordWord(r.data(), 2 + i) + values[i]));
}

void applyToModel(Model& m, uint32_t g) {
  for (const Step& s : gameSteps(g)) {
    if (s.clear) {
      m.erase(m.lower_bound(keyOf(s.type, 0)), m.lower_bound(keyOf((uint16_t)(s.type + 1), 0)));
      continue;
    }
    auto it = m.find(keyOf(s.type, s.id));
    if (it != m.end()) addInto(it->second, s.values);
    else m[keyOf(s.type, s.id)] = makeRecord(s.type, s.id, s.values);
  }
  const int16_t count[8] = {(int16_t)(g & 0xFFFF), (int16_t)(g >> 16)};
  m[keyOf(kCountType, 1)] = makeRecord(kCountType, 1, count);
}

// ---------------------------------------------------------------- worker

void statKey(uint8_t* k, uint16_t type, uint16_t id) {
  k[0] = (uint8_t)(type >> 8);
  k[1] = (uint8_t)type;
  k[2] = (uint8_t)(id >> 8);
  k[3] = (uint8_t)id;
}

// Adds as the league's statistics do: the record found is added into and
// rewritten, else a new one is added.
bool addRecord(uint16_t type, uint16_t id, const int16_t* values, bool replace) {
  uint8_t k[4], rec[kStatRecordSize];
  statKey(k, type, id);
  if (EQLREC(1, k, rec) == 0) {
    Record r;
    std::memcpy(r.data(), rec, sizeof rec);
    if (replace) r = makeRecord(type, id, values);
    else addInto(r, values);
    return RWTREC(0, r.data()) == 0;
  }
  Record r = makeRecord(type, id, values);
  return ADDREC(0, r.data()) == 0;
}

bool clearType(uint16_t type) {
  uint8_t k[4], rec[kStatRecordSize];
  statKey(k, type, 0);
  for (int16_t e = FRSSET(1, k, rec, 2); e == 0; e = NXTSET(1, rec))
    if (DELREC(0) != 0) return false;
  return true;
}

uint32_t countOfPair() {
  uint8_t k[4], rec[kStatRecordSize];
  statKey(k, kCountType, 1);
  if (EQLREC(1, k, rec) != 0) return 0;
  return (uint16_t)StatRecordWord(rec, 2) | (uint32_t)(uint16_t)StatRecordWord(rec, 3) << 16;
}

[[noreturn]] void worker(int report, uint32_t seed) {
  std::mt19937 random(seed);
  StatisticsPair pair("stats");
  while (true) {
    if (StartStatisticsEngine() != 0) _exit(20);
    int16_t e = OPNIFIL(&pair.def);
    if (e == kIsamCannotOpen) e = CREIFIL(&pair.def);
    if (e != 0) _exit(21);
    uint32_t g = countOfPair();
    int games = 1 + (int)(random() % 8);
    for (int i = 0; i < games; ++i) {
      ++g;
      for (const Step& s : gameSteps(g))
        if (!(s.clear ? clearType(s.type) : addRecord(s.type, s.id, s.values, false))) _exit(22);
      const int16_t count[8] = {(int16_t)(g & 0xFFFF), (int16_t)(g >> 16)};
      if (!addRecord(kCountType, 1, count, true)) _exit(23);
      if (FLUSHFIL(0) != 0) _exit(24);
      if (write(report, &g, sizeof g) != (ssize_t)sizeof g) _exit(25);
    }
    if (CLISAM() != 0) _exit(26);
  }
}

// ---------------------------------------------------------------- checker

bool exists(const char* name) {
  struct stat st;
  return ::stat(name, &st) == 0;
}

uint8_t flagOf(const char* name) {
  uint8_t flag = 0;
  if (FILE* f = std::fopen(name, "rb")) {
    if (std::fseek(f, 56, SEEK_SET) == 0 && std::fread(&flag, 1, 1, f) != 1) flag = 0;
    std::fclose(f);
  }
  return flag;
}

// What is wrong with the open pair against the model ("" when nothing).
std::string compare(int16_t datno, const Model& m) {
  int16_t keyno = (int16_t)(datno + 1);
  isam::TreeReport r = isam::checkTree(keyno);
  if (!r.ok) return "tree: " + r.problem;
  if ((size_t)DATENT(datno) != m.size()) return "record count " + std::to_string(DATENT(datno));
  if ((size_t)IDXENT(keyno) != m.size() || r.keys != m.size()) return "key count " + std::to_string(IDXENT(keyno));
  uint8_t k[4], rec[kStatRecordSize];
  for (const auto& [key, want] : m) {
    statKey(k, (uint16_t)(key >> 16), (uint16_t)key);
    if (EQLREC(keyno, k, rec) != 0) return "missing " + std::to_string(key >> 16) + "/" + std::to_string(key & 0xFFFF);
    if (std::memcmp(rec, want.data(), sizeof rec) != 0) return "differs " + std::to_string(key);
  }
  size_t n = 0;
  for (int16_t e = FRSREC(datno, rec); e == 0; e = NXTREC(datno, rec), ++n) {
    uint32_t key = keyOf((uint16_t)StatRecordWord(rec, 0), (uint16_t)StatRecordWord(rec, 1));
    auto it = m.find(key);
    if (it == m.end() || std::memcmp(rec, it->second.data(), sizeof rec) != 0)
      return "a record never committed: " + std::to_string(key >> 16) + "/" + std::to_string(key & 0xFFFF);
  }
  if (n != m.size()) return "records in the data file " + std::to_string(n);
  return "";
}

void sleepMicros(long us) {
  timespec t{us / 1000000, (us % 1000000) * 1000};
  nanosleep(&t, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  int kills = argc > 1 ? std::atoi(argv[1]) : 1000;
  long maxWait = (argc > 2 ? std::atol(argv[2]) : 40) * 1000;
  if (kills <= 0 || maxWait <= 0) {
    std::fprintf(stderr, "usage: %s [kills] [longest wait in ms]\n", argv[0]);
    return 2;
  }
  setenv("RIDGEBACK_BACKEND", "headless", 1);
  char tmpl[] = "/tmp/isam-crash-XXXXXX";
  if (!mkdtemp(tmpl) || chdir(tmpl) != 0) return 1;
  std::mt19937 random(1998);
  Model model;          // the pair at `committed` games
  uint32_t committed = 0;
  int clean = 0, journal = 0, rebuilt = 0, lost = 0, wrong = 0, failed = 0, recovering = 0;
  long games = 0;
  for (int kill = 1; kill <= kills; ++kill) {
    int fds[2];
    if (pipe(fds) != 0) return 1;
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      worker(fds[1], (uint32_t)random());
    }
    close(fds[1]);
    sleepMicros((long)(random() % (uint32_t)maxWait));
    ::kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    uint32_t reported = committed, g;
    while (read(fds[0], &g, sizeof g) == (ssize_t)sizeof g) reported = g;
    close(fds[0]);
    if (!WIFSIGNALED(status)) {
      std::fprintf(stderr, "kill %d: the worker stopped by itself (%d)\n", kill, WEXITSTATUS(status));
      ++failed;
    }
    // Now and then the recovery itself is cut short: it must start again.
    if (random() % 5 == 0 && exists("stats.jnl")) {
      pid_t opener = fork();
      if (opener == 0) {
        Statfile db(".", "stats");
        _exit(0);
      }
      sleepMicros((long)(random() % 3000));
      ::kill(opener, SIGKILL);
      waitpid(opener, nullptr, 0);
      ++recovering;
    }
    bool hadJournal = exists("stats.jnl");
    bool unclean = flagOf("stats.dat") != 0 || flagOf("stats.idx") != 0;
    std::string problem;
    {
      Statfile db(".", "stats");
      if (db.KeptName()[0]) {
        ++lost;
        problem = std::string("set aside as ") + db.KeptName();
      } else {
        if (db.RepairedRecords() >= 0) ++rebuilt;
        else if (hadJournal) ++journal;
        else ++clean;
        uint32_t now = countOfPair();
        if (now < reported || now > reported + 1) {
          problem = "holds " + std::to_string(now) + " games, " + std::to_string(reported) + " were committed";
        } else {
          Model m = model;
          for (uint32_t n = committed + 1; n <= now; ++n) applyToModel(m, n);
          problem = compare(db.FileNumber(), m);
          if (problem.empty()) {
            games += now - committed;
            model.swap(m);
            committed = now;
          }
        }
      }
      if (!problem.empty() && !db.KeptName()[0]) ++wrong;
    }
    if (!problem.empty()) {
      std::fprintf(stderr, "kill %d: %s (journal %d, flags %d)\n", kill, problem.c_str(), hadJournal, unclean);
      std::system("rm -f stats.* stats_kept*");
      model.clear();
      committed = 0;
    }
    // A new pair now and then: kills while it is made.
    if (kill % 200 == 0) {
      std::system("rm -f stats.*");
      model.clear();
      committed = 0;
    }
    if (kill % 100 == 0)
      std::printf("%d kills: %d clean, %d from the journal, %d rebuilt, %d lost, %d wrong\n", kill, clean, journal,
                  rebuilt, lost, wrong);
  }
  std::printf("\nkills %d (and %d during recovery), games committed %ld\n", kills, recovering, games);
  std::printf("opened clean %d, recovered from the journal %d, rebuilt %d, lost %d, wrong %d\n", clean, journal,
              rebuilt, lost, wrong);
  if (failed) std::printf("workers that stopped by themselves: %d\n", failed);
  std::string cleanup = std::string("rm -rf '") + tmpl + "'";
  if (chdir("/") != 0 || std::system(cleanup.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", tmpl);
  return lost || wrong || failed ? 1 : 0;
}
