// Any bytes as a free-agent or college pool file ("PPD:"): the pool holds
// only ids of the player file, never more free agents than its room, and a
// pool that was read writes a block that reads back to the same ids.
#include "league/fuzz_support.h"
#include "league/playerpool.h"

using leaguefuzz::check;

namespace {

// A player file holding ids 100 to 149, made once.
PlayerRdWr& players() {
  static PlayerRdWr* file = [] {
    auto* f = new PlayerRdWr();
    check(f->Create(leaguefuzz::scratch(".pyr")) == 1);
    for (int id = 100; id < 150; ++id) {
      RosPlayer p;
      p.SetId((uint16_t)id);
      p.SetPositionGroup(0);
      p.WriteBack(*f);
    }
    return f;
  }();
  return *file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  leaguefuzz::makePools();
  PlayerRdWr& file = players();
  std::string path = leaguefuzz::scratch(".pyf");
  if (!leaguefuzz::writeInput(path, data, size)) return 0;
  for (int kind = 0; kind < 2; ++kind) {
    PlayerPool* pool = kind == 0 ? static_cast<PlayerPool*>(new FreeAgentPool()) : new CollegePool();
    {
      ReadBFile in;
      if (in.Open(path.c_str())) pool->ReadBlock(in, file);
    }
    if (kind == 0) check(pool->size() <= kFreeAgentCapacity);
    std::string copy = path + ".out";
    {
      WriteBFile out;
      check(out.Open(copy.c_str()) == 1);
      pool->WriteBlock(out);
    }
    PlayerPool* again = kind == 0 ? static_cast<PlayerPool*>(new FreeAgentPool()) : new CollegePool();
    {
      ReadBFile in;
      check(in.Open(copy.c_str()) == 1);
      check(again->ReadBlock(in, file) == pool->size());
    }
    pool->start();
    again->start();
    for (int i = 0; i < pool->size(); ++i, pool->fwd(), again->fwd()) {
      check(pool->get()->GetId() >= 100 && pool->get()->GetId() < 150);
      check(again->get()->GetId() == pool->get()->GetId());
    }
    delete again;
    delete pool;
  }
  check(RosPlayer::RecordsInUse() == 0);
  return 0;
}
