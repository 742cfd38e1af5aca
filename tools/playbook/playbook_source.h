// The playbook source format (see data/plays/README.md): formations,
// snippets and plays in readable text, turned into Play objects.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "plays/play.h"

namespace playbook {

struct Located {
  std::string text;
  std::string where;  // file:line
};

struct FormationPlayer {
  std::string ref;
  int32_t code = 0;
  int depth = 0;
  int x = 0, y = 0;  // field units from the ball
  bool snapper = false, taker = false, kicker = false;
  std::string where;  // file:line of the player's line
};

struct Formation {
  std::string name;
  bool offence = true;
  std::vector<FormationPlayer> players;
  std::vector<Located> lines;
  std::string where;
};

struct PlaySource {
  std::string name;
  std::string category;
  std::string formation;
  int special = 0;
  std::string mirrorOf;  // built as this play flipped left to right
  std::vector<Located> lines;
  std::string where;
};

struct Book {
  std::map<std::string, Formation> formations;
  std::vector<std::string> formationOrder;
  std::map<std::string, std::vector<Located>> snippets;
  std::vector<PlaySource> plays;
};

// Where each player of a built play got his spot and his logic (file:line;
// empty when he has no logic of that phase), for faults found afterwards.
struct PlayOrigins {
  std::string spot[kPlayers];
  bool spotInPlay[kPlayers] = {};  // moved by the play's own "spot" line
  std::string before[kPlayers];
  std::string after[kPlayers];
};

// Reads every *.play file under the folder (sorted by path). Throws
// std::runtime_error naming the file and line of a fault.
Book ReadBook(const std::string& folder);

// Builds the play (11 players, both chains) from its formation; with
// needLogic every player must have after-snap logic. Throws on a fault.
void BuildPlay(const Book& book, const Formation& formation, const std::vector<Located>& lines, bool needLogic,
               const std::string& name, Play& play, PlayOrigins* origins = nullptr);

// Stock category of a source category word; -1 for "special" and
// "formation", -2 for an unknown word.
int CategoryIndex(const std::string& word, bool offence);

}  // namespace playbook
