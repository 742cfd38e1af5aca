// figures: the players' animation sets, rendered from jointed 3-D figures.
//
//   figures build MODEL.json SEQUENCES.json OUT [--threads N]
//       renders the 94 sequences of SEQUENCES.json with the figure of
//       MODEL.json for 16 directions and writes into the folder OUT
//       "Anim16.dat", "Anim16.ord" and, from every second direction,
//       "Anim8.dat", "Anim8.ord".
//   figures sheet DATA OUT.png [--dirs 8|16] [--seq FIRST-LAST] [--scale S]
//       a contact sheet of the sets in the data folder DATA as the game
//       draws them: a block per sequence, a row per direction, a column per
//       frame (team 1 in navy leading, team 0 in red as the partner).
//   figures referee SOURCE.json DATA [--sheet OUT.png]
//   figures coin SOURCE.json DATA [--sheet OUT.png]
//       the referee's signal clips and palettes, or the coin toss's clips,
//       result pictures and palettes, into the data folder DATA (clips in
//       its "flc" folder); --sheet also draws every frame of the first
//       surface's clips on one picture for review.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "build.h"
#include "clips.h"
#include "sheet.h"
#include "tools/toolfiles/toolfiles.h"

namespace {

int fail(const std::string& why) {
  std::fprintf(stderr, "figures: %s\n", why.c_str());
  return 1;
}

int build(const std::vector<std::string>& a) {
  if (a.size() < 4) return fail("usage: figures build MODEL.json SEQUENCES.json OUT [--threads N]");
  int threads = (int)std::max(1u, std::min(8u, std::thread::hardware_concurrency() / 2));
  for (size_t i = 4; i + 1 < a.size(); i += 2)
    if (a[i] == "--threads") threads = std::max(1, std::atoi(a[i + 1].c_str()));
  std::string modelText, choreoText, why;
  if (!toolfiles::ReadWhole(a[1], &modelText)) return fail("cannot read " + a[1]);
  if (!toolfiles::ReadWhole(a[2], &choreoText)) return fail("cannot read " + a[2]);
  figures::Model model;
  if (!figures::LoadModel(modelText, &model, &why)) return fail(a[1] + ": " + why);
  figures::Choreography choreo;
  if (!figures::LoadChoreography(choreoText, &choreo, &why)) return fail(a[2] + ": " + why);
  figures::AnimationSets sets;
  if (!figures::BuildAnimations(model, choreo, figures::Camera(), threads, &sets, &why)) return fail(why);
  struct Out {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Out> outs = {{"Anim8.dat", figures::WriteAnimDat(sets.eight, &why)},
                           {"Anim8.ord", figures::WriteAnimOrd(sets.eight, &why)},
                           {"Anim16.dat", figures::WriteAnimDat(sets.sixteen, &why)},
                           {"Anim16.ord", figures::WriteAnimOrd(sets.sixteen, &why)}};
  for (auto& o : outs) {
    if (o.bytes.empty()) return fail(std::string(o.name) + ": " + why);
    if (!toolfiles::WriteWhole(a[3] + "/" + o.name, o.bytes)) return fail("cannot write " + a[3] + "/" + o.name);
  }
  return 0;
}

int sheet(const std::vector<std::string>& a) {
  if (a.size() < 3) return fail("usage: figures sheet DATA OUT.png [--dirs 8|16] [--seq FIRST-LAST] [--scale S]");
  figures::SheetOptions o;
  for (size_t i = 3; i + 1 < a.size(); i += 2) {
    if (a[i] == "--dirs") {
      o.directions = std::atoi(a[i + 1].c_str()) == 16 ? 16 : 8;
    } else if (a[i] == "--seq") {
      int f = 0, l = 0;
      if (std::sscanf(a[i + 1].c_str(), "%d-%d", &f, &l) == 2) {
        o.first = f;
        o.last = l;
      } else if (std::sscanf(a[i + 1].c_str(), "%d", &f) == 1) {
        o.first = o.last = f;
      }
    } else if (a[i] == "--scale") {
      o.scale = std::max(64, std::atoi(a[i + 1].c_str()));
    } else if (a[i] == "--columns") {
      o.columns = std::max(0, std::atoi(a[i + 1].c_str()));
    } else {
      return fail("unknown option " + a[i]);
    }
  }
  std::string why;
  if (!figures::WriteSheet(a[1], a[2], o, &why)) return fail(why);
  return 0;
}

}  // namespace

int clips(const std::vector<std::string>& a) {
  if (a.size() < 3) return fail("usage: figures " + a[0] + " SOURCE.json DATA [--sheet OUT.png]");
  std::string sheetPath, why;
  for (size_t i = 3; i + 1 < a.size(); i += 2)
    if (a[i] == "--sheet") sheetPath = a[i + 1];
  std::filesystem::create_directories(a[2] + "/flc");
  const bool ok = a[0] == "referee" ? figures::BuildRefereeClips(a[1], a[2], sheetPath, &why)
                                    : figures::BuildCoinClips(a[1], a[2], sheetPath, &why);
  return ok ? 0 : fail(why);
}

int main(int argc, char** argv) {
  std::vector<std::string> a(argv + 1, argv + argc);
  if (!a.empty() && a[0] == "build") return build(a);
  if (!a.empty() && a[0] == "sheet") return sheet(a);
  if (!a.empty() && (a[0] == "referee" || a[0] == "coin")) return clips(a);
  return fail("usage: figures build ... | figures sheet ... (see the top of tools/figures/figures.cpp)");
}
