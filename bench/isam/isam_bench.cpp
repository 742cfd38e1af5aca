// The keyed record engine against SQLite on the statistics database's shape:
// 100,000 20-byte records keyed by (type, id), added, looked up, read in key
// order, read as sets by type, rewritten and deleted. Measured like for
// like: each run is one session, the engine's opened pair or one SQLite
// transaction in a database held with locking_mode=EXCLUSIVE, neither side
// syncing, and the close (engine) or the commit (SQLite) is timed with the
// work; SQLite's table is keyed as the engine's file is (WITHOUT ROWID, its
// primary key (type, id), no other index). The engine's records come from
// an earlier session (its pair closed and opened again), SQLite's from an
// earlier transaction of the same connection. Shown for information: SQLite
// with a rowid table and a separate unique index, in autocommit mode, and
// keyed in one transaction with a 64 MB cache and its file mapped (the
// engine reads its files through a map of them). Prints ns per record (the
// median of the repetitions, in processor time) and SQLite's time over the
// engine's for each operation.
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DRIDGEBACK_BENCH=ON
//   cmake --build build/bench --target isam_bench && build/bench/run/isam_bench
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "isam/isam.h"
#include "league/statistics_pair.h"

namespace {

constexpr int kRecords = 100000;
constexpr int kTypes = 216;
// Each figure is the processor time of the thread (user and system), the
// median of this many runs of three sessions: on a shared machine the time
// on the clock counts the time other programs hold the processor.
constexpr int kRepetitions = 5;

struct Rec {
  uint16_t type, id;
};

// Every (type, id) once, in a shuffled order, and the lookup order.
const std::vector<Rec>& records() {
  static std::vector<Rec> r = [] {
    std::vector<Rec> v;
    int perType = kRecords / kTypes + 1;
    for (int t = 0; t < kTypes && (int)v.size() < kRecords; ++t)
      for (int id = 1; id <= perType && (int)v.size() < kRecords; ++id) v.push_back({(uint16_t)t, (uint16_t)id});
    std::shuffle(v.begin(), v.end(), std::mt19937(7));
    return v;
  }();
  return r;
}

const std::vector<Rec>& lookups() {
  static std::vector<Rec> r = [] {
    std::vector<Rec> v = records();
    std::shuffle(v.begin(), v.end(), std::mt19937(11));
    return v;
  }();
  return r;
}

std::string folder() {
  static std::string dir = [] {
    char tmpl[] = "/tmp/isam-bench-XXXXXX";
    char* d = mkdtemp(tmpl);
    return std::string(d ? d : "/tmp");
  }();
  return dir;
}

void fill(uint8_t* r, const Rec& x, int16_t v) {
  std::memset(r, 0, 20);
  r[0] = (uint8_t)x.type;
  r[1] = (uint8_t)(x.type >> 8);
  r[2] = (uint8_t)x.id;
  r[3] = (uint8_t)(x.id >> 8);
  for (int i = 0; i < 8; ++i) {
    r[4 + 2 * i] = (uint8_t)(v + i);
    r[5 + 2 * i] = (uint8_t)((v + i) >> 8);
  }
}

void keyOf(uint8_t* k, uint16_t type, uint16_t id) {
  k[0] = (uint8_t)(type >> 8);
  k[1] = (uint8_t)type;
  k[2] = (uint8_t)(id >> 8);
  k[3] = (uint8_t)id;
}

enum Op { kAdd, kLookup, kScan, kSets, kRewrite, kDelete, kOps };
const char* kOpNames[] = {"add", "lookup (EQLREC)", "scan (FRSREC/NXTREC)", "sets (FRSSET/NXTSET)", "rewrite",
                          "delete"};

// ---------------------------------------------------------------- the engine

// The statistics database in the league's configuration; the buffer count
// is the engine's node buffers and data pages alike.
struct Isam {
  std::string name = folder() + "/stats";
  StatisticsPair pair{name.c_str()};
  FileDef& def = pair.def;
  int buffers;

  explicit Isam(int b) : buffers(b) {}
  void start() {
    CLISAM();
    if (INTISAMX((int16_t)buffers, kStatSlots, 4, (int16_t)buffers, 1, 0, 0, 0)) std::abort();
  }
  void create() {
    std::remove((name + ".dat").c_str());
    std::remove((name + ".idx").c_str());
    start();
    if (CREIFIL(&def)) std::abort();
  }
  void open() {
    start();
    if (OPNIFIL(&def)) std::abort();
  }
  void close() {
    if (CLISAM()) std::abort();
  }
  void addAll() {
    uint8_t r[20];
    for (const Rec& x : records()) {
      fill(r, x, 1);
      if (ADDREC(0, r)) std::abort();
    }
  }
};

void runIsam(benchmark::State& state, Op op, int buffers) {
  Isam db(buffers);
  for (auto _ : state) {
    state.PauseTiming();
    if (op == kAdd) {
      db.create();
    } else {
      db.create();
      db.addAll();
      db.close();
      db.open();
    }
    uint8_t r[20], k[4];
    state.ResumeTiming();
    switch (op) {
      case kAdd:
        db.addAll();
        break;
      case kLookup:
        for (const Rec& x : lookups()) {
          keyOf(k, x.type, x.id);
          if (EQLREC(1, k, r)) std::abort();
        }
        break;
      case kScan: {
        long n = 0;
        for (int16_t e = FRSREC(1, r); e == 0; e = NXTREC(1, r)) ++n;
        if (n != kRecords) std::abort();
        break;
      }
      case kSets: {
        long n = 0;
        for (int t = 0; t < kTypes; ++t) {
          keyOf(k, (uint16_t)t, 0);
          for (int16_t e = FRSSET(1, k, r, 2); e == 0; e = NXTSET(1, r)) ++n;
        }
        if (n != kRecords) std::abort();
        break;
      }
      case kRewrite:
        for (const Rec& x : lookups()) {
          keyOf(k, x.type, x.id);
          if (EQLREC(1, k, r)) std::abort();
          r[4] ^= 1;
          if (RWTREC(0, r)) std::abort();
        }
        break;
      case kDelete:
        for (const Rec& x : lookups()) {
          keyOf(k, x.type, x.id);
          if (EQLREC(1, k, r) || DELREC(0)) std::abort();
        }
        break;
      default:
        break;
    }
    db.close();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

// ---------------------------------------------------------------- SQLite

struct Sql {
  sqlite3* db = nullptr;
  sqlite3_stmt *ins = nullptr, *sel = nullptr, *scan = nullptr, *set = nullptr, *upd = nullptr, *del = nullptr;
  bool oneTransaction, bigCache, keyed;
  std::string name = folder() + "/stats.sqlite";

  Sql(bool tx, bool big, bool key) : oneTransaction(tx), bigCache(big), keyed(key) {}
  ~Sql() { close(); }
  void open() {
    std::remove(name.c_str());
    std::remove((name + "-journal").c_str());
    if (sqlite3_open(name.c_str(), &db) != SQLITE_OK) std::abort();
    exec("PRAGMA synchronous=OFF");
    if (oneTransaction) {
      exec("PRAGMA locking_mode=EXCLUSIVE");
      if (bigCache) {
        exec("PRAGMA cache_size=-65536");
        exec("PRAGMA mmap_size=268435456");
      }
    } else {
      exec("PRAGMA journal_mode=MEMORY");
    }
    if (keyed) {
      exec("CREATE TABLE stats(type INTEGER NOT NULL, id INTEGER NOT NULL, v0 INTEGER, v1 INTEGER, v2 INTEGER, "
           "v3 INTEGER, v4 INTEGER, v5 INTEGER, v6 INTEGER, v7 INTEGER, PRIMARY KEY(type, id)) WITHOUT ROWID");
    } else {
      exec("CREATE TABLE stats(type INTEGER NOT NULL, id INTEGER NOT NULL, v0 INTEGER, v1 INTEGER, v2 INTEGER, "
           "v3 INTEGER, v4 INTEGER, v5 INTEGER, v6 INTEGER, v7 INTEGER)");
      exec("CREATE UNIQUE INDEX stats_key ON stats(type, id)");
    }
    prep("INSERT INTO stats VALUES(?,?,?,?,?,?,?,?,?,?)", &ins);
    prep("SELECT * FROM stats WHERE type=? AND id=?", &sel);
    prep(keyed ? "SELECT * FROM stats ORDER BY type, id" : "SELECT * FROM stats INDEXED BY stats_key ORDER BY type, id",
         &scan);
    prep("SELECT * FROM stats WHERE type=? ORDER BY id", &set);
    prep("UPDATE stats SET v0=? WHERE type=? AND id=?", &upd);
    prep("DELETE FROM stats WHERE type=? AND id=?", &del);
  }
  void close() {
    for (sqlite3_stmt** s : {&ins, &sel, &scan, &set, &upd, &del}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
    if (db) sqlite3_close(db);
    db = nullptr;
  }
  void exec(const char* q) {
    if (sqlite3_exec(db, q, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
  }
  void prep(const char* q, sqlite3_stmt** s) {
    if (sqlite3_prepare_v2(db, q, -1, s, nullptr) != SQLITE_OK) std::abort();
  }
  void begin() {
    if (oneTransaction) exec("BEGIN");
  }
  void end() {
    if (oneTransaction) exec("COMMIT");
  }
  void addAll() {
    for (const Rec& x : records()) {
      sqlite3_bind_int(ins, 1, x.type);
      sqlite3_bind_int(ins, 2, x.id);
      for (int i = 0; i < 8; ++i) sqlite3_bind_int(ins, 3 + i, 1 + i);
      if (sqlite3_step(ins) != SQLITE_DONE) std::abort();
      sqlite3_reset(ins);
    }
  }
};

void runSql(benchmark::State& state, Op op, bool oneTransaction, bool bigCache, bool keyed) {
  Sql db(oneTransaction, bigCache, keyed);
  for (auto _ : state) {
    state.PauseTiming();
    db.close();
    db.open();
    if (op != kAdd) {
      // The records come from an earlier transaction of the same connection,
      // so that SQLite starts with its cache warm.
      db.begin();
      db.addAll();
      db.end();
    }
    state.ResumeTiming();
    db.begin();
    switch (op) {
      case kAdd:
        db.addAll();
        break;
      case kLookup:
        for (const Rec& x : lookups()) {
          sqlite3_bind_int(db.sel, 1, x.type);
          sqlite3_bind_int(db.sel, 2, x.id);
          if (sqlite3_step(db.sel) != SQLITE_ROW) std::abort();
          benchmark::DoNotOptimize(sqlite3_column_int(db.sel, 2));
          sqlite3_reset(db.sel);
        }
        break;
      case kScan: {
        long n = 0;
        while (sqlite3_step(db.scan) == SQLITE_ROW) {
          benchmark::DoNotOptimize(sqlite3_column_int(db.scan, 2));
          ++n;
        }
        sqlite3_reset(db.scan);
        if (n != kRecords) std::abort();
        break;
      }
      case kSets: {
        long n = 0;
        for (int t = 0; t < kTypes; ++t) {
          sqlite3_bind_int(db.set, 1, t);
          while (sqlite3_step(db.set) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int(db.set, 2));
            ++n;
          }
          sqlite3_reset(db.set);
        }
        if (n != kRecords) std::abort();
        break;
      }
      case kRewrite:
        for (const Rec& x : lookups()) {
          sqlite3_bind_int(db.sel, 1, x.type);
          sqlite3_bind_int(db.sel, 2, x.id);
          if (sqlite3_step(db.sel) != SQLITE_ROW) std::abort();
          int v0 = sqlite3_column_int(db.sel, 2);
          sqlite3_reset(db.sel);
          sqlite3_bind_int(db.upd, 1, v0 ^ 1);
          sqlite3_bind_int(db.upd, 2, x.type);
          sqlite3_bind_int(db.upd, 3, x.id);
          if (sqlite3_step(db.upd) != SQLITE_DONE) std::abort();
          sqlite3_reset(db.upd);
        }
        break;
      case kDelete:
        for (const Rec& x : lookups()) {
          sqlite3_bind_int(db.del, 1, x.type);
          sqlite3_bind_int(db.del, 2, x.id);
          if (sqlite3_step(db.del) != SQLITE_DONE) std::abort();
          sqlite3_reset(db.del);
        }
        break;
      default:
        break;
    }
    db.end();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

// Engines in the table's column order.
struct Column {
  const char* title;
  std::function<void(benchmark::State&, Op)> run;
  int repetitions = kRepetitions;
};

std::vector<Column> columns() {
  return {
      {"isam 6 buffers", [](benchmark::State& s, Op op) { runIsam(s, op, 6); }},
      {"isam 1024 buffers", [](benchmark::State& s, Op op) { runIsam(s, op, 1024); }},
      {"sqlite keyed", [](benchmark::State& s, Op op) { runSql(s, op, true, false, true); }},
      {"sqlite rowid and index", [](benchmark::State& s, Op op) { runSql(s, op, true, false, false); }},
      // Shown for scale, and one run of it takes minutes: run once.
      {"sqlite autocommit", [](benchmark::State& s, Op op) { runSql(s, op, false, false, true); }, 1},
      {"sqlite keyed, 64 MB, mmap", [](benchmark::State& s, Op op) { runSql(s, op, true, true, true); }},
  };
}

// Collects the time per record of every run for the table.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ns;  // name -> ns per record
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // ms per session -> ns per record; a benchmark run once has no median.
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        ns[r.run_name.function_name] = r.GetAdjustedCPUTime() * 1e6 / kRecords;
      else if (r.run_type == Run::RT_Iteration && r.repetitions <= 1)
        ns[r.run_name.function_name] = r.GetAdjustedCPUTime() * 1e6 / kRecords;
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<Column> cols = columns();
  for (int op = kAdd; op < kOps; ++op)
    for (const Column& c : cols) {
      std::string name = std::string(kOpNames[op]) + "/" + c.title;
      auto fn = c.run;
      benchmark::RegisterBenchmark(name.c_str(), [fn, op](benchmark::State& s) { fn(s, (Op)op); })
          ->Unit(benchmark::kMillisecond)
          ->Iterations(3)
          ->Repetitions(c.repetitions)
          ->ReportAggregatesOnly(c.repetitions > 1);
    }
  benchmark::Initialize(&argc, argv);
  TableReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  std::printf("\n%-22s", "ns per record");
  for (const Column& c : cols) std::printf("%26s", c.title);
  std::printf("%16s%16s%16s\n", "keyed/isam6", "keyed/isam1024", "big/isam6");
  for (int op = kAdd; op < kOps; ++op) {
    std::printf("%-22s", kOpNames[op]);
    std::vector<double> v;
    for (const Column& c : cols) {
      auto it = rep.ns.find(std::string(kOpNames[op]) + "/" + c.title);
      v.push_back(it == rep.ns.end() ? 0 : it->second);
      std::printf("%26.0f", v.back());
    }
    std::printf("%15.2fx%15.2fx%15.2fx\n", v[0] > 0 ? v[2] / v[0] : 0, v[1] > 0 ? v[2] / v[1] : 0,
                v[0] > 0 ? v[5] / v[0] : 0);
  }
  std::string cleanup = "rm -rf '" + folder() + "'";
  if (std::system(cleanup.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", folder().c_str());
  return 0;
}
