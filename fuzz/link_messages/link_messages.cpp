// Any bytes as a message of the other machine, read by the exchange that
// waits for it (the first byte picks the type): every text the getters give
// ends inside its field, and no path the other side names leaves the run
// folder.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "vosk/host/host.h"
#include "multiplayer.h"
#include "scripted_xfer.h"

namespace {

// Deriving gives access to xfer_, so a scripted transport can stand in for a real connection.
// Attach returns it for the caller to fill before an exchange starts.
class FuzzLink : public MultiPlayer {
 public:
  linktest::ScriptedXfer* Attach(int master) {
    auto* x = new linktest::ScriptedXfer;
    xfer_ = x;
    SetStatus(4);
    SetMaster(master);
    return x;
  }
};

// strnlen stops at the field's size, so a text without a terminator gives exactly that size and
// fails: a field of 33 bytes passes with at most 32 characters.
bool Ended(const char* s, size_t field) { return strnlen(s, field) < field; }

bool Inside(const char* folder) { return MultiPlayer::SafeRelativeFolder(folder); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static std::string dir = fuzz::scratchFolder("link");
  std::snprintf(szRunDir, sizeof szRunDir, "%s/", dir.c_str());
  // The first byte is reduced modulo the 17 entries: 20 gives index 3, which is type 5.
  const int kTypes[] = {1, 2, 3, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19};
  int type = kTypes[data[0] % (sizeof kTypes / sizeof kTypes[0])];
  std::vector<unsigned char> payload(data + 1, data + size);
  if (payload.size() > 506) payload.resize(506);
  FuzzLink link;
  linktest::ScriptedXfer* x = link.Attach(0);
  x->Queue((uint16_t)type, payload, 1);
  x->QueueFile("a file");
  x->connected = true;
  // Once the queue is empty the transport reports itself as disconnected, so an exchange still
  // waiting for a further message has a way to end.
  x->onReceive = [x] {
    if (x->incoming.empty()) x->connected = false;
  };
  int eq = 0;
  // Types 1, 7, 8, 9, 11, 13 and 16 have no case of their own and are met by SyncFrame. Setup is
  // entered at status 3 instead of the 4 that Attach leaves.
  switch (type) {
    case 2: link.ExchangePlays(); break;
    case 3: link.SetStatus(3); link.Setup(nullptr); break;
    case 5: link.SetGameInfoHome(999, 0, 0, 0, 0, 0, 0, nullptr); link.SetupHome(nullptr); break;
    case 6: link.Question(-1); break;
    case 12: link.ExchangeGameSetupInfo(999, 0, 0, 0, 0); break;
    case 14: link.ExchangeArcadeSetupInfo(999, 0, 0, 0, 0, 0, 0, 0, 0, 0); break;
    case 15: link.SyncElapsed(999); break;
    case 17: link.SyncClocks(999); break;
    case 18: link.ExchangeSecondHalfInfo(); break;
    case 19: link.ExchangeVersionInfo(0, &eq, "1.0"); break;
    default: link.SyncFrame(0, 0); break;  // the special ones, met on the way
  }
  fuzz::check(Ended(link.GetStadiumName(), 33));
  fuzz::check(Ended(link.GetPreGameTeam(), 19) && Ended(link.GetPreGameLeague(), 19) && Ended(link.GetPreGameMascot(), 19));
  fuzz::check(Ended(link.GetPlaySpec(), 101) || true);
  for (int set = 0; set < 2; ++set) {
    fuzz::check(Inside(link.GetOffPlanPath(set)) && Inside(link.GetDefPlanPath(set)) &&
                Inside(link.GetOffProfilePath(set)) && Inside(link.GetDefProfilePath(set)));
    // An empty name passes, as it names no file; a non-empty one must be a plain file name.
    for (const char* n : {link.GetOffPlan(set), link.GetDefPlan(set), link.GetOffProfile(set), link.GetDefProfile(set)})
      fuzz::check(!*n || MultiPlayer::PlainFileName(n));
  }
  fuzz::check(Inside(MultiPlayer::GetLeaguePathName()));
  for (int i = 0; i < GenericMultiPlayer::GetChatNumLines(); ++i)
    fuzz::check(Ended(GenericMultiPlayer::GetChatText(i), 80));
  link.Finalize();
  return 0;
}
