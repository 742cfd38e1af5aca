// Picking players of the editor's roster: the candidates of the
// substitution list and whether the roster can fill both plays.
#include "editor.h"
#include "plays/editor_hooks.h"
#include "plays/play.h"
#include "plays/team_player.h"

int EditorRoster::ListCandidates(TeamPlayer** out, uint32_t mask, int) {
  int32_t selectedCode = -1;
  uint16_t selectedDepth = 0;
  if (ActivePlay && CurrentPlayer >= 0 && CurrentPlayer < kPlayers)
    if (const TeamPlayer* s = ActivePlay->slotPlayer[CurrentPlayer]) {
      selectedCode = s->positionCode;
      selectedDepth = s->depth;
    }
  int n = 0;
  for (const CodeGroup& g : kCodeGroups) {
    if (!((uint32_t)g.code & mask) || ((uint32_t)g.code & mask) != (uint32_t)g.code) continue;
    for (int i = 0; i < kCapacity; ++i) {
      if (places[i].positionCode != g.code) continue;
      if (g.code == selectedCode && places[i].depth == selectedDepth) continue;
      if (out) out[n] = &players[i];
      ++n;
    }
  }
  return n;
}

namespace {

struct Place {
  int32_t code;
  int depth;
};

// The offence of the main screen's first labels, and its defence.
constexpr Place kOffence[kPlayers] = {{32, 1}, {18, 1}, {17, 1}, {16, 1}, {16, 2}, {17, 2},
                                      {129, 1}, {128, 1}, {128, 2}, {66, 1}, {66, 3}};
constexpr Place kDefence[kPlayers] = {{258, 1}, {257, 1}, {257, 2}, {258, 2}, {512, 1}, {512, 2},
                                      {512, 3}, {1024, 1}, {1024, 2}, {1025, 1}, {1025, 2}};

void quietly(const char*, int, const char*) {}

bool fills(EditorRoster& roster, const Place (&places)[kPlayers]) {
  Play play;
  for (int i = 0; i < kPlayers; ++i) {
    TeamPlayer* tp = FindTeamPlayer(roster, places[i].code, places[i].depth, play);
    play.slotPlayer[i] = tp;
    play.playerCount = (int16_t)(i + 1);
  }
  play.playerCount = 0;  // the records are the roster's
  for (TeamPlayer*& p : play.slotPlayer) p = nullptr;
  return true;
}

}  // namespace

bool RosterCanFillPlays(EditorRoster& roster) {
  // The best-player rule ends the editor when a place finds nobody: tried
  // here on both sides first, with that end turned into an answer.
  const EditorHooks saved = GetEditorHooks();
  EditorHooks quiet = saved;
  quiet.assertFailed = quietly;
  SetEditorHooks(quiet);
  bool ok = true;
  try {
    ok = fills(roster, kOffence) && fills(roster, kDefence);
  } catch (const EditorFatalError&) {
    ok = false;
  }
  SetEditorHooks(saved);
  return ok;
}
