// Module 3 as the front end's end-to-end tests need it, built only for
// them: it keeps a copy of each game.in it is handed ("seen-1.in" ...) and
// of the picture the front end left on the screen ("seen-1.png" ...), logs
// the exit code the front end left, and then does what line n of
// "standin.plan" in the working folder says for its n-th entry:
//   back             return to the front end as it is
//   ratings          leave the ratings editor's hand-off for the league of
//                    game.in's home side, with the shared exit code 11
//   ratings-damaged  the same with a hand-off cut short
//   suspend          the game broken off: game.in kept as game.org and
//                    game.sav, the shared exit code 0
//   await-stop       a two-player game: the link polled, as the game's loop
//                    polls it, until the other machine ends the game (at
//                    most 60 s)
// and returns 1, the league front end.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "headless.h"
#include "io/blockfile.h"
#include "vosk/host/glue.h"
#include "league/editor_handoff.h"
#include "league/handoff_layout.h"
#include "twoplayer/multiplayer.h"

namespace {

int readCount() {
  std::ifstream in("standin.count");
  int n = 0;
  in >> n;
  return n;
}

std::string planLine(int entry) {
  std::ifstream in("standin.plan");
  std::string line;
  for (int i = 0; std::getline(in, line); ++i)
    if (i == entry) return line;
  return "back";
}

bool homeLeague(std::string* path, std::string* name) {
  ReadBFile file;
  if (!file.Open("game.in")) return false;
  std::vector<uint8_t> payload;
  std::string error;
  bool ok = handoff::ReadBlockPayload(file, handoff::kGdiTag, 1, &payload, &error) == 1;
  handoff::GdiBlock gdi;
  ok = ok && handoff::ReadGdi(payload.data(), payload.size(), &gdi, &error);
  file.Close();
  if (!ok) return false;
  *path = gdi.side[0].leaguePath;
  *name = gdi.side[0].leagueName;
  return true;
}

void writeRatingsHandoff(bool damaged) {
  std::string path, name;
  if (!homeLeague(&path, &name)) return;
  std::vector<uint8_t> bytes(kPlyreditBytes, 0);
  std::memcpy(bytes.data() + kPlyreditPath, path.data(), std::min(path.size(), (size_t)kPlyreditPathBytes - 1));
  std::memcpy(bytes.data() + kPlyreditName, name.data(), std::min(name.size(), (size_t)kPlyreditNameBytes - 1));
  if (damaged) bytes.resize(kPlyreditBytes / 2);
  std::ofstream("plyredit.fil", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
  GlueApp.SetExitFlag(11);
}

void breakOff() {
  std::ifstream in("game.in", std::ios::binary);
  std::ostringstream copy;
  copy << in.rdbuf();
  for (const char* name : {"game.org", "game.sav"}) std::ofstream(name, std::ios::binary) << copy.str();
  GlueApp.SetExitFlag(0);
}

void awaitStop() {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (AMultiPlayer.IsInitialized() && std::chrono::steady_clock::now() < end) {
    AMultiPlayer.LookForMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int QXMain() {
  int entry = readCount();
  std::ofstream("standin.count", std::ios::trunc) << entry + 1;
  {
    std::ifstream in("game.in", std::ios::binary);
    std::ostringstream copy;
    copy << in.rdbuf();
    std::ofstream("seen-" + std::to_string(entry + 1) + ".in", std::ios::binary) << copy.str();
  }
  platform::headless::Frame frame;
  if (platform::headless::lastFrame(&frame))
    platform::headless::writeFramePng(frame, ("seen-" + std::to_string(entry + 1) + ".png").c_str());
  std::ofstream("standin.log", std::ios::app) << "entry " << entry + 1 << " exit " << GlueApp.GetExitFlag() << "\n";
  std::ofstream("seen-" + std::to_string(entry + 1) + ".seed") << GlueApp.GetSeed() << "\n";
  std::string plan = planLine(entry);
  if (plan == "ratings") writeRatingsHandoff(false);
  if (plan == "ratings-damaged") writeRatingsHandoff(true);
  if (plan == "await-stop") awaitStop();
  if (plan == "suspend") breakOff();
  return 1;
}
