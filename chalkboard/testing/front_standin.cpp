// Module 1 built only for the play editor's runs. On its first entry it
// reads "standin.in" (lines "league FOLDER NAME", "team ID", "name TEXT",
// "flag N", "nohandoff"), writes "editor.in" with the league front end's
// hand-off for that team (with that flag byte) unless told not to, names
// the team for the editor, leaves exit code 5 and returns 2. On its next
// entry it appends to "standin.log" the exit code it finds and which
// hand-off files are there, and returns 0.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "io/files.h"
#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "league/editor_handoff.h"
#include "league/league.h"
#include "league/team.h"
#include "platform/paths.h"

namespace {

bool there(const char* name) {
  FILE* f = platform::openFile(name, "rb");
  if (f) std::fclose(f);
  return f != nullptr;
}

int firstEntry() {
  std::ifstream in("standin.in");
  std::string line, folder, name, teamName;
  int team = 1, flag = 0;
  bool handoff = true;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string key;
    s >> key;
    if (key == "league") s >> folder >> name;
    if (key == "team") s >> team;
    if (key == "flag") s >> flag;
    if (key == "name") std::getline(s >> std::ws, teamName);
    if (key == "nohandoff") handoff = false;
  }
  std::snprintf(szEdTeamName, sizeof szEdTeamName, "%s", teamName.c_str());
  GlueApp.SetExitFlag(5);
  if (!handoff) {
    platform::removeFile("editor.in");
    return 2;
  }
  League::CreatePools();
  {
    League league;
    if (league.ReadLeagueChecked(folder.c_str(), name.c_str(), 1) != 0) {
      std::fprintf(stderr, "standin: %s\n", league.ReadError());
      League::DestroyPools();
      return 0;
    }
    Playedit editor(&league, league.GetTeam(team), (uint8_t)flag, 1, 2, 16, 4);
    editor.WriteEditorIn();
  }
  League::DestroyPools();
  return 2;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int QXMain() {
  if (!there("standin.step")) {
    std::ofstream("standin.step") << 1;
    return firstEntry();
  }
  if (FILE* log = std::fopen("standin.log", "a")) {
    std::fprintf(log, "exit=%d editor.in=%d pe.cfg=%d\n", (int)GlueApp.GetExitFlag(), there("editor.in") ? 1 : 0,
                 there("pe.cfg") ? 1 : 0);
    std::fclose(log);
  }
  return 0;
}
