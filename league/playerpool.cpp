/*
 * Keeps players who belong to no team in linked lists that own them, and stores each list on disk
 * as a block of ids. The players' records live in the player file, so Save keeps only who is in a
 * pool, and WriteBackAll is needed for changes to the players themselves. Loading checks the whole
 * id list before it builds a player, and a refused file leaves the pool empty with a reason. A
 * changed flag decides whether Save writes at all. The rest sorts, ages, trains, retires and
 * generates players, with names drawn from two word lists.
 */
#include "playerpool.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

#include "fatal.h"
#include "io/files.h"
#include "io/mono.h"
#include "paths.h"
#include "player_ids.h"
#include "random.h"

namespace {

constexpr int kFreeAgentFileMessage = 24;
constexpr int kCollegeFileMessage = 23;
// Ids are read and written up to 32 at a time through a 64-byte buffer on the stack.
constexpr int kIdRun = 32;

// A player with his two ratings, worked out once for a sort rather than at
// each of its comparisons.
struct Rated {
  // The weighted rating orders the players; the plain sum of their ratings only breaks ties.
  int32_t weighted;
  int32_t overall;
  RosPlayer* player;
};

// Returns 1 when a rates below b and 0 otherwise, equal ratings included. This is not the
// three-way result a qsort comparison gives.
int CompareByRating(void* a, void* b, int32_t) {
  const Rated* x = static_cast<const Rated*>(a);
  const Rated* y = static_cast<const Rated*>(b);
  if (x->weighted != y->weighted) return x->weighted < y->weighted;
  return x->overall < y->overall;
}

// Writes the pool file through a temporary name that then replaces it.
void SavePool(PlayerPool& pool, const char* folder, const char* leagueName, const char* ext, int message) {
  char path[520];
  makeFileName(path, folder, leagueName, ext);
  // Cuts the last four characters, so the extension passed in must be a dot and three letters:
  // "name.pyf" is written as "name.xxx" in the same folder.
  std::string tmp = std::string(path, std::strlen(path) - 4) + ".xxx";
  bool whole;
  {
    // The inner scope ends the life of the file object before the temporary file is moved over the
    // real one. Close also reports whether everything was written.
    WriteBFile f;
    if (!f.Open(tmp.c_str())) FatalError("Plyrpool", __LINE__, message);
    pool.WriteBlock(f);
    whole = f.Close() != 0;
  }
  // A pool file that is not whole never replaces the one on disk.
  if (!whole || !updateFile(tmp.c_str(), path)) {
    platform::removeFile(tmp.c_str());
    FatalError("Plyrpool", __LINE__, message);
  }
  // Cleared only after the replacement worked.
  pool.SetChanged(false);
}

void ReadPool(PlayerPool& pool, const char* folder, const char* leagueName, const char* ext, PlayerRdWr& players,
              bool* refused) {
  char path[520];
  makeFileName(path, folder, leagueName, ext);
  ReadBFile f;
  // Only a file that is not there is an empty pool.
  if (!f.Open(path)) {
    // RefuseFile stores the reason and returns true. Treated as missing, a file that cannot be
    // opened would look like an empty pool.
    if (platform::fileExists(path)) *refused = pool.RefuseFile("the file is there but cannot be opened");
    return;
  }
  if (pool.ReadBlock(f, players) < 0) *refused = true;
  // A pool just read matches its file. After a refusal the cleared flag also keeps Save from
  // replacing the refused file with an empty one, until something changes the pool.
  pool.SetChanged(false);
}

}  // namespace

// ---- the common pool ----------------------------------------------------------

PlayerPool::PlayerPool(int16_t nodeCapacity) : GenList<RosPlayer>(nodeCapacity, 0) {}

// Players still in the pool are deleted with it. One who is to live on must leave first, through
// Remove or MoveAllTo.
PlayerPool::~PlayerPool() { Clear(); }

// Does not touch the changed flag, so clearing a pool does not by itself cause a save.
void PlayerPool::Clear() {
  start();
  while (size() > 0) delete linkout();
}

// A null player, an id below the first valid one or an id already present leaves the pool as it
// was, and the player stays with the caller. The returned size is the only sign: from 10 players
// it is 11 after success and 10 otherwise.
int16_t PlayerPool::Add(RosPlayer* player) {
  if (!player || player->GetId() < PlayerRdWr::kFirstId) return size();
  if (Find(player->GetId())) return size();
  end();
  if (linkin(player) == kListOk) changed_ = 1;
  return size();
}

// Links the players as given. The caller has to make sure that they are not null, have valid ids
// and are not in the pool yet, which Add would check.
void PlayerPool::AddMany(RosPlayer** players, int16_t count) {
  end();
  for (int i = 0; i < count; ++i) linkin(players[i]);
  if (count != 0) changed_ = 1;
}

// Looks for this very object, not for its id, and unlinks it without deleting: the caller owns the
// player afterwards. The flag is set even when he is not found.
int16_t PlayerPool::Remove(RosPlayer* player) {
  changed_ = 1;
  if (start() != kListOk) return size();
  do {
    if (get() == player) {
      linkout();
      break;
    }
  } while (fwd() == kListOk);
  return size();
}

RosPlayer* PlayerPool::Find(uint16_t id) {
  // A cursor of its own leaves the list's current position alone, so a search does not disturb a
  // caller who is walking the list.
  zDLCursor c;
  c.init(this, 0);
  if (c.start() != kListOk) return nullptr;
  do {
    RosPlayer* p = static_cast<RosPlayer*>(c.get());
    if (p && p->GetId() == id) return p;
  } while (c.fwd() == kListOk);
  return nullptr;
}

// Taking from the front and adding at the back keeps the order. Ownership moves along, so the
// receiving list must see to deleting the players.
void PlayerPool::MoveAllTo(GenList<RosPlayer>* list) {
  start();
  while (size() > 0) {
    RosPlayer* p = linkout();
    list->end();
    list->linkin(p);
  }
  changed_ = 1;
}

// Returns the size of the pool, not the number of records written.
int16_t PlayerPool::WriteBackAll(PlayerRdWr& file) {
  zDLCursor c;
  c.init(this, 0);
  if (c.start() == kListOk) {
    do {
      static_cast<RosPlayer*>(c.get())->WriteBack(file);
    } while (c.fwd() == kListOk);
  }
  return size();
}

// The block is a two-byte count followed by two bytes per id, low byte first. Forty players take
// 82 bytes, written as the count, a run of 32 ids and a rest of 8.
void PlayerPool::WriteBlock(WriteBFile& file) {
  file.OpenBlock("PPD:");
  uint16_t n = (uint16_t)size();
  uint8_t head[2] = {(uint8_t)n, (uint8_t)(n >> 8)};
  file.Write(head, 2);
  zDLCursor c;
  c.init(this, 0);
  uint8_t run[kIdRun * 2];
  int inRun = 0;
  if (c.start() == kListOk) {
    do {
      uint16_t id = static_cast<RosPlayer*>(c.get())->GetId();
      run[inRun * 2] = (uint8_t)id;
      run[inRun * 2 + 1] = (uint8_t)(id >> 8);
      if (++inRun == kIdRun) {
        file.Write(run, inRun * 2);
        inRun = 0;
      }
    } while (c.fwd() == kListOk);
  }
  if (inRun) file.Write(run, inRun * 2);
  file.CloseBlock();
}

namespace {

// The ids of the first "PPD:" block of an open pool file, checked as the
// pool reads them: "" when the block is whole, else why it is refused.
// room is what the pool can take (-1: no bound), maxId the player file's.
std::string ReadPoolIds(ReadBFile& file, int room, int maxId, std::vector<uint16_t>* ids) {
  // A pool file always holds its block, an empty pool's too: one without a
  // whole block (cut short, or its length past the end) is damaged, and
  // taken as empty it would be saved again without its players.
  if (file.Find("PPD:", 1) < 0) return "the file holds no whole \"PPD:\" block";
  const int32_t length = file.Size();
  uint8_t head[2];
  // Bytes beyond the listed ids are accepted, missing ones are not: a count of 40 needs a block of
  // at least 82.
  if (length < 2 || !file.Read(head, 2)) return "the \"PPD:\" block is shorter than its count";
  const int count = head[0] | head[1] << 8;
  // A count that runs past the block, or past what the pool can hold, would
  // read ids that are not there: the file is refused.
  if (2 + 2 * count > length) return "the count of players runs past the \"PPD:\" block";
  if (room >= 0 && count > room) return "the file lists more players than the pool holds";
  for (int done = 0; done < count;) {
    const int n = count - done < kIdRun ? count - done : kIdRun;
    uint8_t run[kIdRun * 2];
    if (!file.Read(run, n * 2)) return "the ids of the \"PPD:\" block are cut short";
    for (int i = 0; i < n; ++i) {
      const uint16_t id = (uint16_t)(run[i * 2] | run[i * 2 + 1] << 8);
      // Ids below the first valid one are skipped without refusing the file, so fewer ids than the
      // count can come back.
      if (id < PlayerRdWr::kFirstId) continue;
      // A player file cut short lost these players' records: read without
      // them, the pool would be saved again without them.
      if (id >= (uint16_t)maxId)
        return "the pool lists player " + std::to_string(id) + ", past the " +
               std::to_string(std::max(0, maxId - (int)PlayerRdWr::kFirstId)) + " players of the player file";
      ids->push_back(id);
    }
    done += n;
  }
  return "";
}

}  // namespace

// The ids are collected and checked in full before the first player is built, so a refused block
// leaves the pool as it was.
int16_t PlayerPool::ReadBlock(ReadBFile& file, PlayerRdWr& players) {
  std::vector<uint16_t> ids;
  // Room is what is left beside players already present: 2990 of 3000 leave 10. A capacity of 0
  // means no limit and is passed on as -1.
  const int room = poolSize_ > 0 ? std::max(0, poolSize_ - size()) : -1;
  const std::string why = ReadPoolIds(file, room, players.GetMaxId(), &ids);
  if (!why.empty()) {
    mono.printf("PPD: block refused: %s\n", why.c_str());
    return refuse(why);
  }
  const int16_t before = size();
  end();
  PlayerRdWr::Bulk bulk(&players);
  for (uint16_t id : ids) {
    // Building a player can also write to the player file, since group and position codes that
    // need correcting are stored at once.
    RosPlayer* p = new RosPlayer(players, id);
    if (linkin(p) != kListOk) {
      delete p;
      // Nothing of a block that does not read whole is kept.
      while (size() > before) {
        // New players were linked at the end, so removing from there down to the old size takes
        // out just those of this block.
        end();
        delete linkout();
      }
      return refuse("the pool has no room for the players the file lists");
    }
  }
  return (int16_t)(size() - before);
}

// Runs the check without building players or needing a pool. The capacity counts in full, as for
// an empty pool.
std::string PoolFileDamage(const char* path, int capacity, int playerFileMaxId) {
  ReadBFile file;
  if (!file.Open(path)) return platform::fileExists(path) ? "the file is there but cannot be opened" : "";
  std::vector<uint16_t> ids;
  return ReadPoolIds(file, capacity > 0 ? capacity : -1, playerFileMaxId, &ids);
}

int16_t CountPlayersAtPosition(GenList<RosPlayer>* list, int32_t code, GenList<RosPlayer>* out) {
  int16_t n = 0;
  zDLCursor c;
  c.init(list, 0);
  if (c.start() != kListOk) return 0;
  do {
    RosPlayer* p = static_cast<RosPlayer*>(c.get());
    // A code may be a position or a group. A linebacker, whose two codes are equal, still counts
    // once.
    if (p->GetPositionGroup() == code || p->GetPosition() == code) {
      ++n;
      if (out) {
        out->end();
        // The player is then in both lists, so only one of them may own and delete him.
        out->linkin(p);
      }
    }
  } while (c.fwd() == kListOk);
  return n;
}

void SortPlayersByRating(GenList<RosPlayer>* list) { SortPlayersByWeightedRating(list, kDefaultPositionWeights); }

// Sorts an array of pointers and puts them back into the existing nodes, so nothing is linked or
// unlinked. The list's current position is moved. A null or empty list is left alone.
void SortPlayersByWeightedRating(GenList<RosPlayer>* list, const uint8_t* weights) {
  if (!list || list->size() == 0) return;
  std::vector<Rated> rated;
  rated.reserve((size_t)list->size());
  if (list->start() == kListOk) do {
      RosPlayer* p = list->get();
      rated.push_back({p->GetOverall(weights), p->GetOverall(nullptr), p});
    } while (list->fwd() == kListOk);
  // The same sort as of the players themselves, so equal ratings keep the
  // order it gave them.
  ArraySort(rated.data(), (int)rated.size(), 0, CompareByRating, (int)sizeof(Rated));
  list->start();
  for (const Rated& r : rated) {
    list->update(r.player);
    list->fwd();
  }
}

// ---- free agents --------------------------------------------------------------

FreeAgentPool::FreeAgentPool() : PlayerPool(kFreeAgentCapacity) {}

FreeAgentPool::FreeAgentPool(const char* folder, const char* leagueName, PlayerRdWr& players)
    : PlayerPool(kFreeAgentCapacity) {
  // When WasRefused is true the pool is empty but usable. Callers should check it before changing
  // the pool, because Save looks only at the changed flag and would then replace the file.
  ReadPool(*this, folder, leagueName, ".pyf", players, &refused_);
}

void FreeAgentPool::Save(const char* folder, const char* leagueName) {
  if (!changed_) return;
  SavePool(*this, folder, leagueName, ".pyf", kFreeAgentFileMessage);
}

// Removes the players in memory as well as the file. A later Save writes an empty pool only if the
// changed flag was already set.
void FreeAgentPool::Delete(const char* folder, const char* leagueName) {
  Clear();
  char path[520];
  makeFileName(path, folder, leagueName, ".pyf");
  platform::removeFile(path);
}

// A player without a position group is deleted here, so the caller must not use the pointer
// afterwards. Add is not virtual: a call through a PlayerPool pointer skips this step.
int16_t FreeAgentPool::Add(RosPlayer* player) {
  if (player && player->GetPositionGroup() == -1) {
    delete player;
    return size();
  }
  return PlayerPool::Add(player);
}

RosPlayer* FreeAgentPool::CreatePlayer(int32_t code, uint16_t id, const char* first, const char* last) {
  RosPlayer* p = new RosPlayer();
  p->Generate(code, id, first, last, -1);
  // Free agents are made weaker than generated players usually are: a peak of 90 becomes 54.
  p->ScaleRatings(60, 60);
  // A code below 15 is a position and is set as asked. For a group code, the position chosen by
  // Generate stays.
  if (code < 15) p->SetPosition(code);
  PlayerPool::Add(p);
  return p;
}

// Who is in the pool does not change, so the changed flag is left alone. The new years and ratings
// reach the disk through WriteBackAll.
void FreeAgentPool::AgePlayers() {
  zDLCursor c;
  c.init(this, 0);
  if (c.start() != kListOk) return;
  do {
    static_cast<RosPlayer*>(c.get())->AddSeason();
  } while (c.fwd() == kListOk);
}

void FreeAgentPool::RetirePlayers() {
  if (start() == kListOk) {
    while (size() > 0) {
      RosPlayer* p = get();
      if (p->WillRetire()) {
        // Position and size are taken before the removal, because both change with it. They are
        // equal only for the last player: with three players, the third has position 3 of 3. The
        // loop must stop there, or the one before him would be tested twice.
        int16_t pos = curPos();
        int16_t before = size();
        delete linkout();
        // linkout leaves the next player current, or the previous one when
        // the last was removed.
        if (pos == before) break;
        // The next player is already current, and moving forward here would pass him over
        // untested.
        continue;
      }
      if (fwd() != kListOk) break;
    }
  }
  changed_ = 1;
}

void FreeAgentPool::TrainPlayers() {
  zDLCursor c;
  c.init(this, 0);
  if (c.start() != kListOk) return;
  do {
    uint8_t d[kRatingCount];
    // Each rating gets its own emphasis, starting from 5. A percentage of 36 or more raises it to
    // at most 25, one from 20 to 35 leaves it, and a lower one takes it down to no less than 2.
    // Train counts whole fives, so 25 is five steps and 4 is none. Since 0 is not reached, no
    // rating gets the loss that goes with it.
    for (int i = 0; i < kRatingCount; ++i) {
      int v = 5;
      int p = RandomPercent();
      if (p >= 36)
        v += RandomRange(1, 20);
      else if (p < 20)
        v -= RandomRange(1, 3);
      if (v < 0) v = 0;
      if (v > 99) v = 99;
      d[i] = (uint8_t)v;
    }
    static_cast<RosPlayer*>(c.get())->Train(d);
  } while (c.fwd() == kListOk);
}

// ---- college pool -------------------------------------------------------------

CollegePool::CollegePool() : PlayerPool(0) {}

// A capacity of 0 means that the number of players read is not limited.
CollegePool::CollegePool(const char* folder, const char* leagueName, PlayerRdWr& players) : PlayerPool(0) {
  ReadPool(*this, folder, leagueName, ".pyc", players, &refused_);
}

void CollegePool::Save(const char* folder, const char* leagueName) {
  if (!changed_) return;
  SavePool(*this, folder, leagueName, ".pyc", kCollegeFileMessage);
}

namespace {

RosPlayer* MakeCollegePlayer(NamePool& names, int32_t code, uint16_t id, int32_t emphasised) {
  // The buffers start out empty, so a player gets blank names when the name files are missing.
  char first[13] = "", last[13] = "";
  names.Next(first, last);
  RosPlayer* p = new RosPlayer();
  p->Generate(code, id, first, last, emphasised);
  return p;
}

}  // namespace

// Returns the first id after the ones used: from 100 with a count of 5 it is 105, ready to be
// passed to the next call.
uint16_t CollegePool::Generate(NamePool& names, int32_t code, int16_t count, uint16_t firstId, int32_t emphasised) {
  changed_ = 1;
  uint16_t id = firstId;
  for (int i = 0; i < count; ++i) {
    RosPlayer* p = MakeCollegePlayer(names, code, id, emphasised);
    end();
    if (linkin(p) != kListOk) delete p;
    ++id;
  }
  return id;
}

int16_t CollegePool::Generate(NamePool& names, int32_t code, int16_t count, PlayerIds& ids, int32_t emphasised) {
  changed_ = 1;
  int16_t made = 0;
  for (int i = 0; i < count; ++i) {
    const uint16_t id = ids.Take();
    // An id of 0 means that the source has run out.
    if (id == 0) break;
    RosPlayer* p = MakeCollegePlayer(names, code, id, emphasised);
    end();
    if (linkin(p) != kListOk) {
      delete p;
      continue;
    }
    ++made;
  }
  return made;
}

// ---- names --------------------------------------------------------------------

NamePool::NamePool() : arena_(kNameArenaSize) {
  // Both lists share one arena, and first names are loaded first. A list that finds no room stays
  // empty.
  Load("namef.dat", first_);
  Load("namel.dat", last_);
  // Starts each list at a random name. Creating the pool uses up two draws, so it has to stand at
  // the same place in a seeded run for the run to repeat.
  Advance(first_, RandomAbs() % 2500);
  Advance(last_, RandomAbs() % 2500);
}

NamePool::~NamePool() = default;

void NamePool::Load(const char* name, Cursor& c) {
  // An empty cursor is the sign of failure. It is filled only once the whole file has been read,
  // and Next tests for it.
  c = Cursor();
  FILE* f = my_fopen(name, "rb");
  if (!f) return;
  long length = 0;
  if (my_fseek(f, 0, SEEK_END) == 0) length = my_ftell(f);
  my_fseek(f, 0, SEEK_SET);
  // Alloc takes a 16-bit size: a length of 65536 would turn into 0.
  if (length > 0 && length <= 0xFFFF) {
    char* buffer = static_cast<char*>(arena_.Alloc((uint16_t)length));
    if (buffer && my_fread(buffer, 1, (size_t)length, f) == (size_t)length) c = {buffer, buffer + length, buffer};
  }
  my_fclose(f);
}

// Names are separated by zero bytes. Each step passes the rest of the current name and its
// terminator, and returns to the start at the end of the buffer. With "Al" and "Bo", three steps
// from "Al" go to "Bo", "Al" and "Bo".
void NamePool::Advance(Cursor& c, int32_t k) {
  if (!c.start || c.start == c.end) return;
  for (int32_t i = 0; i < k; ++i) {
    while (c.current < c.end && *c.current) ++c.current;
    if (c.current < c.end) ++c.current;  // the terminator
    if (c.current >= c.end) c.current = c.start;
  }
}

int16_t NamePool::Next(char* first, char* last) {
  // With either list missing, nothing is drawn and the callers' buffers stay as they were.
  if (!first_.start || !last_.start) return 0;
  for (auto [cursor, out] : {std::pair<Cursor*, char*>{&first_, first}, {&last_, last}}) {
    // Moves on by 100 to 399 names, the first name's draw coming before the last name's.
    Advance(*cursor, RandomAbs() % 300 + 100);
    int i = 0;
    // Stops after 12 characters to leave room for the terminator in 13 bytes. The test against the
    // end covers a last name in the file without a zero byte after it.
    for (const char* p = cursor->current; p < cursor->end && *p && i < 12; ++p) out[i++] = *p;
    out[i] = 0;
  }
  return 1;
}
