// Any bytes as "MP.cfg": the names end inside their fields, the protocol is
// -1 to 9, the chat entries at least 1 and the auto-hide flag 0 or 1; what
// is written back reads back the same.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "vosk/host/host.h"
#include "multiplayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::string dir = fuzz::scratchFolder("mpcfg");
  std::snprintf(szRunDir, sizeof szRunDir, "%s/", dir.c_str());
  if (!fuzz::writeInput(dir + "/MP.cfg", data, size)) return 0;
  MultiPlayer link;
  link.ReadConfig();
  fuzz::check(strnlen(link.GetPlayerName(), 20) < 20 && strnlen(link.GetGameName(), 24) < 24);
  fuzz::check(link.GetLastProtocolSelected() >= -1 && link.GetLastProtocolSelected() <= 9);
  fuzz::check(link.GetMaxChatEntries() >= 1);
  fuzz::check(link.GetChatAutoHide() == 0 || link.GetChatAutoHide() == 1);
  std::string player = link.GetPlayerName(), game = link.GetGameName();
  int protocol = link.GetLastProtocolSelected(), chat = link.GetMaxChatEntries(), hide = link.GetChatAutoHide();
  fuzz::check(link.WriteConfig() == 1);
  MultiPlayer again;
  again.ReadConfig();
  fuzz::check(player == again.GetPlayerName() && game == again.GetGameName());
  fuzz::check(protocol == again.GetLastProtocolSelected() && chat == again.GetMaxChatEntries() &&
              hide == again.GetChatAutoHide());
  return 0;
}
