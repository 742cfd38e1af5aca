// photoart: draws the player photos of the stock league into VOZ archives
// "PHOTO01" .. "PHOTO30" (one per team, the team's number; cells "AAPP",
// photo 1 .. 46 within the team) in each team's jersey colours as the
// 30-team league template holds them, and a contact sheet for a reviewer.
//
//   photoart --clubs <ltpl30.lgt> --style <UI.json> --fonts <font folder>
//            --out <data folder> [--sheet <contact sheet.png>]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "inputs.h"
#include "parallel.h"
#include "portrait.h"
#include "sheet.h"
#include "voz_writer.h"

namespace {

using namespace art;

// Draws every photo of the league and stores them by team. main reads the options, loads the clubs
// and indexes them by number, then fills one flat list of cells, ordered by team and then by
// photo. Each team's slice of that list becomes one archive, and the same list feeds the optional
// contact sheet. A fault at any step is thrown to main, which prints it and returns 1; the clubs
// are checked before the output folder is made, so a bad league leaves nothing behind.
struct Options {
  std::string clubs, style, fonts, out, sheet;
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // An unknown name and a known name without a value end in the same error. An option given
    // twice keeps its last value.
    std::string* v = a == "--clubs" ? &o.clubs : a == "--style" ? &o.style : a == "--fonts" ? &o.fonts
                   : a == "--out" ? &o.out : a == "--sheet" ? &o.sheet : nullptr;
    if (!v || i + 1 >= argc) throw std::runtime_error("unexpected " + a);
    *v = argv[++i];
  }
  if (o.clubs.empty() || o.style.empty() || o.fonts.empty() || o.out.empty())
    throw std::runtime_error(
        "usage: photoart --clubs <ltpl30.lgt> --style <UI.json> --fonts <folder> --out <data folder> [--sheet <png>]");
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    Options o = parse(argc, argv);
    std::vector<Club> clubs = ReadTemplateClubs(o.clubs);
    if (clubs.size() != photoplan::kArchives)
      throw std::runtime_error(o.clubs + " holds " + std::to_string(clubs.size()) + " clubs, not 30");
    std::vector<const Club*> byTeam(photoplan::kArchives + 1, nullptr);
    for (const Club& c : clubs) {
      // There are exactly kArchives clubs, so numbers in range with none repeated fill every slot
      // from 1 up. The lookups below rely on that and test no pointer for null.
      if (c.id < 1 || c.id > photoplan::kArchives || byTeam[(size_t)c.id])
        throw std::runtime_error(o.clubs + ": club number " + std::to_string(c.id) + " is not one of 1-30 once");
      byTeam[(size_t)c.id] = &c;
    }
    const voz::Palette screens = voz::StylePalette(o.style);
    const int n = photoplan::kArchives * photoplan::kPhotosPerArchive;
    std::vector<voz::Cell> cells((size_t)n);
    ParallelFor(n, [&](int i) {
      // With 46 photos to a team, i = 47 gives archive 2, photo 2. Each call writes only its own
      // cell of a list sized beforehand, so the calls need no lock.
      const int archive = i / photoplan::kPhotosPerArchive + 1, photo = i % photoplan::kPhotosPerArchive + 1;
      uint8_t jersey[3][3];
      // Club colours 0, 2 and 6 become the main, second and trim rows that DrawPortrait expects.
      for (int k = 0; k < 3; ++k)
        for (int m = 0; m < 3; ++m) jersey[k][m] = byTeam[(size_t)archive]->colour[k == 0 ? 0 : k == 1 ? 2 : 6][m];
      cells[(size_t)i] = DrawPortrait(archive, photo, jersey, screens);
    });
    std::filesystem::create_directories(o.out + "/VOZ");
    for (int a = 1; a <= photoplan::kArchives; ++a) {
      char base[16];
      std::snprintf(base, sizeof base, "PHOTO%02d", a);
      // Team 2 starts at cell 46 and ends before cell 92.
      auto first = cells.begin() + (a - 1) * photoplan::kPhotosPerArchive;
      voz::WriteArchive(o.out + "/VOZ/" + base + ".VOZ", screens,
                        std::vector<voz::Cell>(first, first + photoplan::kPhotosPerArchive));
    }
    if (!o.sheet.empty()) {
      Sheet sheet(23 * (photoplan::kWidth + 8) + 8, o.fonts + "/DejaVuSans-Bold.ttf");
      for (int a = 1; a <= photoplan::kArchives; ++a) {
        const Club& c = *byTeam[(size_t)a];
        char base[16];
        std::snprintf(base, sizeof base, "PHOTO%02d", a);
        sheet.heading(std::string(base) + ": " + c.city + " " + c.nickname);
        for (int p = 0; p < photoplan::kPhotosPerArchive; ++p) {
          const voz::Cell& cell = cells[(size_t)((a - 1) * photoplan::kPhotosPerArchive + p)];
          sheet.add(cell, cell.name);
        }
      }
      std::filesystem::create_directories(std::filesystem::path(o.sheet).parent_path());
      if (!sheet.write(o.sheet)) throw std::runtime_error("cannot write " + o.sheet);
    }
  } catch (const std::exception& e) {
    std::cerr << "photoart: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
