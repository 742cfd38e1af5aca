// teamart: draws the team logos and helmets, the controller pictures, the
// stadium pictures with their loading screens, and the draft room's card
// backgrounds and round animation into VOZ archives, from the
// readable sources under data/art, in the clubs' colours as the league
// templates hold them; writes the table of the loading screens' archives
// and a contact sheet for a reviewer.
//
//   teamart --art <data/art> --clubs <ltpl30.lgt> --leagues <ltplNN.lgt>...
//           --cities <cities.dat> --style <UI.json> --fonts <font folder>
//           --out <data folder> --sheet <contact sheet.png>
//
// It fails, writing nothing, when a league gives logos 0 and 19 (one
// picture) to two clubs, when a city's stadium value lies outside 0-32, or
// when two cities of one stadium value differ in stadium type.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "art_plan.h"
#include "controllers.h"
#include "draft.h"
#include "uniform.h"
#include "inputs.h"
#include "parallel.h"
#include "sheet.h"
#include "stadium.h"
#include "teams.h"
#include "voz_writer.h"

namespace {

using namespace art;

// Every path is kept as given on the command line. Only the league templates may be several; each
// other option holds one value, and an empty `sheet` later means that no contact sheet is drawn.
struct Options {
  std::string art, clubs, cities, style, fonts, out, sheet;
  std::vector<std::string> leagues;
};

// Walks the arguments once. An option name only sets where the following words go: `single` points
// at the field for exactly one value, while `inLeagues` stays on until the next option. So
// `--leagues a b --out c` gives the leagues a and b and the output folder c. An option given twice
// keeps its last value.
Options parse(int argc, char** argv) {
  Options o;
  std::string* single = nullptr;
  bool inLeagues = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Looking backwards from position 0 can match only at the start, so this asks whether the word
    // begins with two dashes. A path that begins so would be read as an option.
    if (a.rfind("--", 0) == 0) {
      inLeagues = a == "--leagues";
      single = a == "--art" ? &o.art : a == "--clubs" ? &o.clubs : a == "--cities" ? &o.cities : a == "--style" ? &o.style
             : a == "--fonts" ? &o.fonts : a == "--out" ? &o.out : a == "--sheet" ? &o.sheet : nullptr;
      // `--leagues` has no single field and leaves the pointer null as an unknown name does, so
      // both conditions are needed to tell them apart.
      if (!single && !inLeagues) throw std::runtime_error("unknown option " + a);
      continue;
    }
    if (single) {
      *single = a;
      // One value uses the option up, so a second word after `--art x` falls through to the error
      // below instead of replacing x.
      single = nullptr;
    } else if (inLeagues) {
      o.leagues.push_back(a);
    } else {
      throw std::runtime_error("unexpected " + a);
    }
  }
  if (o.art.empty() || o.clubs.empty() || o.cities.empty() || o.style.empty() || o.fonts.empty() || o.out.empty())
    throw std::runtime_error(
        "usage: teamart --art <folder> --clubs <ltpl30.lgt> --leagues <ltplNN.lgt>... --cities <cities.dat> "
        "--style <UI.json> --fonts <folder> --out <data folder> [--sheet <png>]");
  return o;
}

// Writes a small text file through a temporary name.
void writeText(const std::string& path, const std::string& text) {
  std::string tmp = path + ".tmp";
  {
    // The inner block ends the stream's life before the rename, so the buffered text is flushed
    // and the file closed by then. Binary mode keeps each line end as a single byte on every
    // platform.
    std::ofstream out(tmp, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path);
  }
  // The real name appears only through this rename, so a reader does not meet a table that is half
  // written. When it fails, the temporary file is removed before the error is reported.
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    throw std::runtime_error("cannot write " + path);
  }
}

// The pattern must hold exactly one int conversion. The buffer takes 15 characters and the
// terminator; a longer result is cut without an error.
std::string format(const char* f, int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, f, n);
  return buf;
}

}  // namespace

// Reads and checks the inputs first, then draws, then writes the archives, the loading table and
// last the optional contact sheet. The steps report failure by throwing, which ends the run with
// one line on stderr and status 1.
int main(int argc, char** argv) {
  try {
    Options o = parse(argc, argv);
    // The checks first: a broken source stops the build before anything is drawn.
    for (const std::string& l : o.leagues) CheckSharedCell(l, ReadTemplateClubs(l));
    std::vector<Club> clubs = ReadTemplateClubs(o.clubs);
    CheckSharedCell(o.clubs, clubs);
    if (clubs.size() != 30) throw std::runtime_error(o.clubs + " holds " + std::to_string(clubs.size()) + " clubs, not 30");
    // Indexed by stadium value 0-32. A negative entry stands for a value that no city has, which
    // the loop below relies on.
    std::array<int, 33> cityTypes = StadiumTypes(ReadCities(o.cities));
    std::vector<TeamSource> teams = ReadTeamSources(o.art + "/teams", clubs);
    std::vector<StadiumSource> stadiums = ReadStadiumSources(o.art + "/stadiums");
    // Each stadium's look follows the type of the cities that have it.
    std::vector<int> stadiumType(artplan::kStadiumCount, 0);
    for (const StadiumSource& s : stadiums) {
      // A picture drawn like another takes its type from that other value's cities. Value 33 lies
      // past the 33 slots of `cityTypes`, so it needs its `like` to give a valid index.
      int base = s.like >= 0 ? s.like : s.value;
      int t = cityTypes[(size_t)base];
      // There is a conflict only when both sides state a type: a source with -1 asks for nothing,
      // and a value without cities cannot contradict it.
      if (t >= 0 && s.type >= 0 && s.type != t)
        throw std::runtime_error(s.file + ": asks for type " + std::to_string(s.type) + " but the cities of stadium " +
                                 std::to_string(base) + " are of type " + std::to_string(t));
      // The cities decide where there are any. Otherwise the source's own wish counts, and -1
      // becomes 0, open grass.
      stadiumType[(size_t)s.value] = t >= 0 ? t : std::max(0, s.type);
    }

    Fonts fonts{o.fonts + "/DejaVuSans-Bold.ttf", o.fonts + "/DejaVuSerif-Bold.ttf"};
    voz::Palette global = voz::StylePalette(o.style);
    TeamArchives team = DrawTeamArchives(teams, fonts);
    std::vector<voz::Cell> controls = DrawControllers(fonts);
    // Both lists get their full size beforehand, so each call of the lambda writes only its own
    // slot i and no vector grows while others use it.
    std::vector<voz::Cell> pictures(stadiums.size()), loading(stadiums.size());
    ParallelFor((int)stadiums.size(), [&](int i) {
      const StadiumSource& s = stadiums[(size_t)i];
      // Stadium values serve as positions here, so the sources must stand in the order of their
      // values. The same holds for the loading screens written by number further down.
      const StadiumSource& look = s.like >= 0 ? stadiums[(size_t)s.like] : s;
      StadiumDress dress;
      if (s.dressFor >= 0) {
        // The dress only points at the emblem inside `teams`, which must therefore stay unchanged
        // until the drawing is done.
        const TeamSource& emblem = teams[(size_t)logocells::LogoCell(s.dressFor)];
        dress.emblem = &emblem.emblem;
        // Colours 0 and 2 of the source land in slots 0 and 1 of the dress, three components each.
        std::copy(SourceColour(emblem, 0), SourceColour(emblem, 0) + 3, dress.colour[0]);
        std::copy(SourceColour(emblem, 2), SourceColour(emblem, 2) + 3, dress.colour[1]);
      }
      // A null dress tells the drawing that the stadium belongs to no club; the empty `dress`
      // object is not passed on.
      const StadiumDress* d = s.dressFor >= 0 ? &dress : nullptr;
      int type = stadiumType[(size_t)s.value];
      pictures[(size_t)i] = DrawStadium(look.design, type, d, fonts, format(artplan::kStadiumCellFormat, s.value),
                                        artplan::kStadiumX, artplan::kStadiumY, artplan::kStadiumWidth,
                                        artplan::kStadiumHeight, false, global);
      loading[(size_t)i] = DrawStadium(look.design, type, d, fonts, artplan::kLoadingCell, 0, 0, 640, 480, true, global);
    });

    std::filesystem::create_directories(o.out + "/VOZ");
    for (int kind = 0; kind < artplan::kKinds; ++kind)
      for (int side = 0; side < 2; ++side)
        voz::WriteArchive(o.out + "/VOZ/" + artplan::kTeamArchives[kind].base[side] + ".VOZ", global,
                          team.cells[(size_t)kind][(size_t)side]);
    voz::WriteArchive(o.out + "/VOZ/" + artplan::kControllerArchive + ".VOZ", global, controls);
    std::vector<voz::Cell> cards = DrawCardBackgrounds(teams, fonts);
    voz::WriteArchive(o.out + "/VOZ/" + draftplan::kCardArchive + ".VOZ", global, cards);
    voz::WriteArchive(o.out + "/VOZ/" + draftplan::kAnimationArchive + ".VOZ", global, DrawRoundAnimation(fonts));
    voz::WriteArchive(o.out + "/VOZ/" + uniformplan::kArchive + ".VOZ", global, DrawUniformTurn(fonts));
    voz::WriteArchive(o.out + "/VOZ/" + artplan::kStadiumArchive + ".VOZ", global, pictures);
    std::string table;
    for (int n = 0; n < artplan::kStadiumCount; ++n) {
      std::string base = format(artplan::kLoadingFormat, n);
      voz::WriteArchive(o.out + "/VOZ/" + base + ".VOZ", global, {loading[(size_t)n]});
      // Line n of the table, counted from 0, names the archive of stadium value n, so the order of
      // this loop is part of the table's format.
      table += base + "\n";
    }
    writeText(o.out + "/" + artplan::kLoadingTable, table);

    if (!o.sheet.empty()) {
      Sheet sheet(1800, fonts.sans);
      for (int kind = 0; kind < artplan::kKinds; ++kind) {
        const artplan::TeamArchive& k = artplan::kTeamArchives[kind];
        for (int side = 0; side < 2; ++side) {
          sheet.heading(std::string(k.base[side]) + ": " + k.role + (side ? ", road" : ", home"));
          const auto& cells = team.cells[(size_t)kind][(size_t)side];
          // A turning archive holds all frames of one helmet in a row; stepping by the frame count
          // shows just the first of each, and the division below gets back the helmet's cell.
          for (size_t i = 0; i < cells.size(); i += k.turning ? logocells::kTurnFrames : 1) {
            int cell = (int)(k.turning ? i / logocells::kTurnFrames : i);
            sheet.add(cells[i], std::to_string(cell) + " " + teams[(size_t)artplan::SourceOfCell(k, cell)].label);
          }
        }
      }
      // The generic designs as the screens recolour them, in three clubs'
      // colours.
      sheet.heading("Generic cell 32 recoloured by the screens' ramps (stored colours, then three clubs)");
      const int sample[3] = {2, 12, 19};
      for (int kind = 0; kind < artplan::kKinds; ++kind) {
        const artplan::TeamArchive& k = artplan::kTeamArchives[kind];
        // The cell number is counted in pictures, so a turning archive needs it multiplied by the
        // frames per helmet to reach the first frame.
        int first = artplan::CellOfSource(k, logocells::kGenericCell) * (k.turning ? logocells::kTurnFrames : 1);
        voz::Cell c = team.cells[(size_t)kind][0][(size_t)first];
        sheet.add(c, k.base[0]);
        for (int logo : sample) {
          const Club* club = nullptr;
          for (const Club& cl : clubs)
            if (cl.logo == logo) club = &cl;
          // A sample logo that no club in the template carries is left out of the row.
          if (!club) continue;
          // Only the palette of this copy changes. The pixels stay as stored, which shows what
          // recolouring alone can do.
          voz::Cell r = c;
          uint8_t rgb[768] = {};
          for (int i = 0; i < (k.genericCount); ++i) {
            const logocells::ColourRamp& ramp = k.generic[0][i];
            logocells::FillRamp(club->colour[ramp.colour], ramp.first, ramp.last, rgb);
            // The buffer has three bytes per palette entry, so entry 100 lies at bytes 300-302.
            // Only entries inside the ramp are copied, because the rest of the buffer is still
            // zero and would blacken the cell.
            for (int e = ramp.first; e <= ramp.last; ++e) r.palette[(size_t)e] = voz::Rgb{rgb[3 * e], rgb[3 * e + 1], rgb[3 * e + 2]};
          }
          sheet.add(r, club->abbreviation);
        }
        sheet.newRow();
      }
      const auto& turning = team.cells[artplan::kTurningHelmets][0];
      for (int cell : {16, 11}) {
        sheet.heading("Turning helmet, cell " + std::to_string(cell) + ": " + teams[(size_t)cell].label);
        for (int f = 0; f < logocells::kTurnFrames; ++f) {
          // Frames of one cell are neighbours: with twelve frames, frame 3 of cell 16 is at 16 *
          // 12 + 3 = 195.
          const voz::Cell& c = turning[(size_t)(cell * logocells::kTurnFrames + f)];
          sheet.add(c, c.name);
        }
      }
      sheet.heading(std::string(artplan::kControllerArchive) + ": controller pictures, each animation 00-07");
      for (size_t i = 0; i < controls.size(); ++i) {
        // Starts a row at every multiple of the frame count, so each animation reads from left to
        // right on a line of its own.
        if (i % artplan::kControllerFrames == 0) sheet.newRow();
        sheet.add(controls[i], controls[i].name);
      }
      sheet.heading(std::string(artplan::kStadiumArchive) + ": stadium pictures (popup 503), cell = stadium value");
      for (size_t i = 0; i < pictures.size(); ++i)
        sheet.add(pictures[i], pictures[i].name + " " + stadiums[i].design.value("for", std::string()) + " (type " +
                                   std::to_string(stadiumType[i]) + ")");
      sheet.heading(std::string(draftplan::kCardArchive) + ": player card backgrounds, cell = logo number - 1, 31 generic");
      for (size_t i = 0; i < cards.size(); ++i) sheet.add(cards[i], cards[i].name);
      sheet.heading("Loading screens LOAD00-LOAD33 (half size)");
      for (size_t i = 0; i < loading.size(); ++i) sheet.add(loading[i], format(artplan::kLoadingFormat, (int)i), 2);
      std::filesystem::create_directories(std::filesystem::path(o.sheet).parent_path());
      if (!sheet.write(o.sheet)) throw std::runtime_error("cannot write " + o.sheet);
    }
  } catch (const std::exception& e) {
    std::cerr << "teamart: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
