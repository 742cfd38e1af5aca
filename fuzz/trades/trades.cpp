// Any bytes as a trade file: a list that was read writes a file that reads
// back to the same records, and the bookkeeping on it stays in bounds.
#include <cstring>

#include "league/fuzz_support.h"
#include "league/trades.h"

using leaguefuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  leaguefuzz::makePools();
  std::string path = leaguefuzz::scratch(".trn");
  if (!leaguefuzz::writeInput(path, data, size)) return 0;
  std::string base = path.substr(0, path.size() - 4);
  TradeList list("", base.c_str());
  check(list.size() * (size_t)kTradeBytes <= size);
  std::string out = base + "x";
  SaveTradeList(&list, "", out.c_str());
  TradeList back("", out.c_str());
  check(back.size() == list.size() && !back.WasDamaged());
  list.start();
  back.start();
  for (int i = 0; i < list.size(); ++i) {
    uint8_t a[kTradeBytes], b[kTradeBytes];
    list.get()->Encode(a);
    back.get()->Encode(b);
    check(std::memcmp(a, b, kTradeBytes) == 0);
    list.fwd();
    back.fwd();
  }
  if (list.size() > 0) {
    list.start();
    Trade* t = list.get();
    uint16_t a[3], b[3];
    t->GetPlayers(a, b);
    int16_t before = list.size();
    AddTrade(&list, t->GetTeam(0), a, t->GetTeam(1), b, kTradeAccepted);
    check(list.size() <= before + 1);
    CancelTradesWithPlayer(&list, a[0]);
    SelectTrades(&list, nullptr, kTradeAccepted, 0);
  }
  std::remove((out + ".trn").c_str());
  return 0;
}
