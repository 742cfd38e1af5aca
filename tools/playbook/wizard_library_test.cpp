// The play wizard's libraries as the playbook tool builds them: every
// formation and pre-snap file reads through the wizard's readers, every
// route reads back equal to its source, and a library that breaks a rule
// of the game fails the build with the place named.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "plays/play.h"
#include "plays/route_library.h"
#include "plays/wizard_library.h"
#include "tests/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own working folder: a copy of the shipped play sources in src, which the
// test may change, and an out folder for the tool to write. The shipped data itself is never
// touched.
class WizardLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's folders.
    dir = std::string(RIDGEBACK_TEST_BIN_DIR) + "/wizard_library_" + std::to_string(::getpid());
    // The folder is emptied first, so calling SetUp again in the middle of a test brings back the
    // shipped sources and clears out.
    ASSERT_EQ(std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "/src' '" + dir + "/out'").c_str()), 0);
    ASSERT_EQ(std::system(("cp -r '" RIDGEBACK_SOURCE_DIR "/data/plays/.' '" + dir + "/src/'").c_str()), 0);
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
  // Runs the real tool as its own process, so a test sees what a build would see: the exit status
  // as the result and the printed text in output.
  int Run(std::string* output) {
    int status = 0;
    *output = ridgeback::test::runCommand(std::string("'") + PLAYBOOK_TOOL + "' '" + dir + "/src' '" + dir + "/out'", &status);
    return status;
  }
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before Run starts. It lands after the shipped lines, which must therefore end in a newline.
  void Append(const std::string& file, const std::string& text) { std::ofstream(dir + "/src/" + file, std::ios::app) << text; }
  std::vector<std::string> Files(const std::string& folder, const std::string& ext) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir + "/out/" + folder))
      if (e.path().extension() == ext) out.push_back(e.path().string());
    // A directory is listed in no fixed order; sorting keeps the checks and their messages in the
    // same order on every run.
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string dir;
};

// The on-line men of a formation at its spots, left to right: the ends are
// the first and the last.
std::vector<int> LineLeftToRight(const Play& play) {
  std::vector<std::pair<int, int>> line;
  for (int i = 0; i < kPlayers; ++i) {
    const LogicBox* b = play.First(i, kBeforeSnap);
    if (!b || play.slot[i].positionCode == kPosQB) continue;
    // Depth is in field units of 1/90 yard, so 180 is two yards: a man placed 1.5 yards back
    // (about 135) is on the line, one 2.5 yards back (about 225) is off it.
    const int depth = ViewToFieldY(b->y);
    if (depth >= -180 && depth <= 180) line.push_back({b->x, i});
  }
  // The pairs sort by x first, which gives the order from left to right; the player number only
  // settles equal x.
  std::sort(line.begin(), line.end());
  std::vector<int> out;
  for (auto [x, i] : line) out.push_back(i);
  return out;
}

TEST_F(WizardLibraryTest, EveryFormationAndPreSnapFileLoadsThroughTheWizardsReaders) {
  std::string output;
  ASSERT_EQ(Run(&output), 0) << output;
  std::map<std::string, std::string> offenceNames;  // name text -> file
  for (const char* folder : {"OffFrm", "DefFrm"}) {
    const std::vector<std::string> files = Files(folder, ".frm");
    EXPECT_GE(files.size(), 5u) << folder;
    std::set<std::string> names;
    for (const std::string& file : files) {
      SCOPED_TRACE(file);
      Play play;
      char name[kLibraryTextSize];
      EXPECT_NE(ReadFormationFile(file.c_str(), name, &play), 0);
      EXPECT_EQ(play.playerCount, kPlayers);
      // Titles must differ within a folder, because a pre-snap file names its formation by title
      // text and not by file name.
      EXPECT_TRUE(names.insert(name).second) << name;
      EXPECT_GT(std::strlen(name), 2u);
      for (int i = 0; i < kPlayers; ++i) {
        // An ASSERT, since the next line and LineLeftToRight look into this first box.
        ASSERT_NE(play.First(i, kBeforeSnap), nullptr);
        EXPECT_EQ(play.First(i, kBeforeSnap)->next, nullptr) << "a formation holds spots only";
      }
      const bool offence = std::string(folder) == "OffFrm";
      int backs = 0, linemen = 0, covers = 0;
      for (int i = 0; i < kPlayers; ++i) {
        const int32_t c = play.slot[i].positionCode;
        linemen += (c & 0x10) != 0;
        covers += (c & 0x600) != 0;
        backs += (c & 0x40) != 0;
      }
      if (offence) {
        offenceNames[name] = file;
        EXPECT_EQ(linemen, 5);
        const std::vector<int> line = LineLeftToRight(play);
        EXPECT_GE(line.size(), 7u);
        // Leaves out both ends: with seven men it visits 1 to 5. Writing k + 1 < size rather than
        // k < size - 1 keeps an empty line from wrapping round to a huge count.
        for (size_t k = 1; k + 1 < line.size(); ++k) {
          const int32_t c = play.slot[line[k]].positionCode;
          EXPECT_TRUE(c != kPosTE && c != kPosWR) << "covered end in " << name;
        }
      } else {
        EXPECT_EQ(linemen, 0);
        EXPECT_GE(covers, 5);
      }
    }
  }
  std::map<std::string, int> perFormation;
  for (const std::string& file : Files("Psl", ".psl")) {
    SCOPED_TRACE(file);
    Play play;
    char name[kLibraryTextSize], source[kLibraryTextSize];
    EXPECT_NE(ReadPreSnapFile(file.c_str(), name, source, &play), 0);
    EXPECT_EQ(play.playerCount, kPlayers);
    // The source text in the pre-snap file has to equal the title of an offensive formation file
    // read above, so the formations must be gathered before this loop.
    ASSERT_EQ(offenceNames.count(source), 1u) << "formation source " << source;
    ++perFormation[source];
    int moved = 0;
    // A man who only stands has one box without commands and counts 0; a second box or any command
    // counts him once.
    for (int i = 0; i < kPlayers; ++i) moved += play.First(i, kBeforeSnap)->next != nullptr ||
                                                play.First(i, kBeforeSnap)->commands.Used() > 0;
    EXPECT_GE(moved, 2) << "the snap and someone moving";
  }
  // Indexing creates a 0 for a formation no pre-snap file names, so that one fails here as well.
  // The builder would accept a single file holding both a motion and a shift; this asks for two
  // files.
  for (const auto& [name, file] : offenceNames) EXPECT_GE(perFormation[name], 2) << name;
}

// The route sources, read here on their own: x yards to view units across
// 478 view units for 4799 field units of 1/90 yard, y 9 view units a yard
// upfield (which is up the view).
std::vector<PointList> SourceRoutes(const std::string& path) {
  std::vector<PointList> routes;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string w, name;
    if (!(words >> w) || w != "route" || !(words >> name)) continue;
    PointList r;
    while (words >> w) {
      if (w == "look") {
        r.Add(kCmdLookForPass, 0, 0);
        continue;
      }
      // There is no check for a bad number here: the caller runs the tool first, and the tool
      // refuses a point it cannot read.
      const double x = std::stod(w.substr(0, w.find(','))), y = std::stod(w.substr(w.find(',') + 1));
      // The signed offset is kept as its 16-bit pattern, as the library stores it: 10 yards
      // upfield is -90, held as 65446.
      r.Add(kCmdMove, (uint16_t)(int16_t)std::lround(x * 90 * 478.0 / 4799), (uint16_t)(int16_t)-std::lround(y * 9));
    }
    routes.push_back(r);
  }
  return routes;
}

TEST_F(WizardLibraryTest, EveryShippedRouteReadsBackEqualToItsSource) {
  std::string output;
  ASSERT_EQ(Run(&output), 0) << output;
  for (const char* kind : {"wr", "te", "rb"}) {
    SCOPED_TRACE(kind);
    const std::vector<PointList> want = SourceRoutes(dir + "/src/wizard/" + kind + ".routes");
    std::vector<PointList> got;
    ASSERT_TRUE(ReadRouteLibrary((dir + "/out/" + kind + ".rte").c_str(), &got));
    // Sizes are asserted before the loops, as got is indexed by the positions of want.
    ASSERT_EQ(got.size(), want.size());
    EXPECT_LE(got.size(), 39u);
    EXPECT_GE(got.size(), 6u);
    for (size_t i = 0; i < want.size(); ++i) {
      ASSERT_EQ(got[i].Used(), want[i].Used()) << i;
      int looks = 0;
      for (int c = 0; c < want[i].Used(); ++c) {
        EXPECT_EQ(got[i].entries[c].command, want[i].entries[c].command);
        EXPECT_EQ(got[i].entries[c].value1, want[i].entries[c].value1);
        EXPECT_EQ(got[i].entries[c].value2, want[i].entries[c].value2);
        const uint16_t code = got[i].entries[c].command;
        EXPECT_TRUE(code == kCmdMove || code == kCmdLookForPass);
        looks += code == kCmdLookForPass;
      }
      // The look for the pass comes exactly once in each route; a receiver's route has one moment
      // to turn to the ball.
      EXPECT_EQ(looks, 1) << i;
    }
  }
}

// The names are taken from the source files, because the library encoder is given only the point
// lists and no names.
TEST_F(WizardLibraryTest, TheShippedRoutesAreThoseOfAProPassingGame) {
  std::string output;
  ASSERT_EQ(Run(&output), 0) << output;
  std::map<std::string, std::set<std::string>> names;
  for (const char* kind : {"wr", "te", "rb"}) {
    std::ifstream in(dir + "/src/wizard/" + kind + ".routes");
    std::string line, w, name;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      if (words >> w >> name && w == "route") names[kind].insert(name);
    }
  }
  for (const char* n : {"go", "post", "corner", "out", "dig", "slant", "curl", "comeback", "hitch", "fade"})
    EXPECT_EQ(names["wr"].count(n), 1u) << n;
  for (const char* n : {"seam", "stick", "drag", "flat", "corner", "delay"}) EXPECT_EQ(names["te"].count(n), 1u) << n;
  for (const char* n : {"flat", "swing", "wheel", "angle", "circle", "check-down"}) EXPECT_EQ(names["rb"].count(n), 1u) << n;
}

TEST_F(WizardLibraryTest, ALibraryThatBreaksARuleFailsTheBuild) {
  // One broken rule: the text is appended to file, and fault is the part of the tool's message
  // that must appear in its output.
  struct Case {
    const char* name;
    const char* file;
    const char* text;
    const char* fault;
    const char* title = "";  // a line for the library's list
  };
  // Each case adds just enough to break its rule. In COVTE the line runs LT, LG, C, RG, RT, Y, Z,
  // since X stands 2.5 yards back; Z is the end and Y beside him is covered. In route bad, 2.9
  // yards across gives 2.9 * 90 * 478 / 4799 = 25.997, rounded to 26, the forbidden byte.
  const Case cases[] = {
      {"a covered tight end", "offence/extra.play",
       "formation COVTE offence\n  LT T -3.6,-1.5\n  LG G -1.8,-1.5\n  C C 0,-1 snapper\n  RG G 1.8,-1.5\n"
       "  RT T 3.6,-1.5\n  Y TE 5.4,-1.5\n  Z WR 8,-1.5\n  X WR -18,-2.5\n  QB QB 0,-3 taker\n  FB FB 0,-5\n"
       "  HB HB 0,-7.5\n  before C: snap QB\nend\n",
       "COVTE: Y is covered on the line", "formation COVTE Covered\n"},
      {"a scrimmage formation with no title", "offence/extra.play",
       "formation NOTITLE offence\n  X WR -18,-1.5\n  LT T -3.6,-1.5\n  LG G -1.8,-1.5\n  C C 0,-1 snapper\n"
       "  RG G 1.8,-1.5\n  RT T 3.6,-1.5\n  Y TE 5.4,-1.5\n  Z WR 15,-2.5\n  QB QB 0,-3 taker\n  FB FB 0,-5\n"
       "  HB HB 0,-7.5\n  before C: snap QB\nend\n",
       "scrimmage formation NOTITLE has no title"},
      {"a pre-snap file of no library formation", "wizard/library.wizard",
       "presnap BADFORM KOFF Kick Shift\n  before K: move 1,-1\nend\n", "KOFF is no offensive formation of the wizard's library"},
      {"a pre-snap shift that takes a man off the line", "wizard/library.wizard",
       "presnap OFFLINE IFORM Tackle Back\n  before X: move -18,-3\nend\n", "men on the line at the snap"},
      {"a pre-snap shift that covers the tight end", "wizard/library.wizard",
       "presnap COVER IFORM Flanker Up\n  before Z: move 15,-1.5\nend\n", "Y is covered on the line at the snap"},
      {"a kicking formation in the library", "wizard/library.wizard", "formation PUNTF Spread Punt\n",
       "PUNTF is a kicking game formation"},
      {"a route word with a byte 26", "wizard/wr.routes", "route bad 2.9,5 look 4,20\n",
       "route bad has a point whose word holds a byte 26"},
      {"two routes ending on one spot", "wizard/te.routes", "route twin 0,10 look 1,28\n", "route twin ends where seam ends"},
      {"a route without its look", "wizard/rb.routes", "route blind 3,3 6,6\n", "route blind needs its points and a look"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Restores the shipped sources, so the lines of the case before cannot cause this one's
    // failure.
    SetUp();
    Append(c.file, c.text);
    // COVTE needs its entry in the list, as the builder checks a formation for covered ends only
    // when the library names it.
    Append("wizard/library.wizard", c.title);
    std::string output;
    EXPECT_NE(Run(&output), 0);
    EXPECT_NE(output.find(c.fault), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(dir + "/out/wr.rte")) << "nothing is written";
  }
}

TEST_F(WizardLibraryTest, ALibraryOfMoreThan39RoutesFailsTheBuild) {
  std::string routes;
  // Forty routes, one over the limit, spread over x -20 to 19 and two depths, all inside the
  // allowed picture. Neighbours in a row still end close enough to be reported as sharing a spot,
  // so the test looks for the limit's own message.
  for (int i = 0; i < 40; ++i) routes += "route r" + std::to_string(i) + " 0,1 look " + std::to_string(i - 20) + "," + std::to_string(i % 2 ? 33 : 3) + "\n";
  // Opened without append, so these routes replace the shipped ones and the count is exactly 40.
  std::ofstream(dir + "/src/wizard/rb.routes") << routes;
  std::string output;
  EXPECT_NE(Run(&output), 0);
  EXPECT_NE(output.find("a route library holds at most 39 routes"), std::string::npos) << output;
}

}  // namespace
