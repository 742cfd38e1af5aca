// The play wizard's libraries: the formation files ("OffFrm\*.frm",
// "DefFrm\*.frm") of the playbook's scrimmage formations, the pre-snap logic
// files ("Psl\*.psl") and the route files ("wr.rte", "te.rte", "rb.rte"),
// from data/plays/wizard (see data/plays/README.md).
#pragma once

#include <string>
#include <vector>

#include "playbook_source.h"
#include "plays/logic.h"

namespace playbook {

struct WizardFormation {
  std::string ref;    // the playbook formation
  std::string title;  // the name text the wizard shows
  std::string where;
};

struct WizardPreSnap {
  std::string file;  // file name without ".psl"
  std::string formation;
  std::string title;
  std::vector<Located> lines;
  std::string where;
};

struct WizardRoute {
  std::string name;
  PointList commands;  // Move to (view offsets from the spot) and Look for pass
  std::string where;
};

struct WizardSources {
  std::vector<WizardFormation> formations;
  std::vector<WizardPreSnap> preSnaps;
  std::vector<WizardRoute> routes[3];  // wide receiver, tight end, back
};

// The route files in the order of WizardSources::routes.
extern const char* const kRouteFileNames[3];
// The most routes a library file can give the wizard.
constexpr int kMaxRoutes = 39;

// Reads the folder's "*.wizard" and "*.routes" files; faults name file and
// line.
WizardSources ReadWizardSources(const std::string& folder, std::vector<std::string>& faults);

// Checks everything against the book (every scrimmage formation listed, the
// line of seven, no covered end, pre-snap files of library formations,
// routes that read back) and writes the libraries below the data folder.
// scrimmageFiles: the source files (names) holding the scrimmage
// formations. Nothing is written when a fault is found.
void BuildWizardLibraries(const Book& book, const WizardSources& sources, const std::vector<std::string>& scrimmageFiles,
                          const std::string& out, std::vector<std::string>& faults);

// A route word holding a byte 26 would end the file where it is read.
bool RouteWordEndsFile(uint16_t word);

}  // namespace playbook
