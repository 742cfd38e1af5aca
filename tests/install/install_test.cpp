// The program as `cmake --install` lays it out: the launcher, with a fresh
// XDG_DATA_HOME, fills the user's working folder from the shipped files,
// reaches the main menu and plays a week; what it writes goes to the user's
// folder and nothing under the prefix changes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/outside_reader.h"
#include "tests/run_vosk.h"

namespace {

namespace fs = std::filesystem;
using ridgeback::test::RunFolder;
using ridgeback::test::Script;

constexpr int kTitle = 428, kMenu = 504, kPlayMenu = 621, kLeagueMenu = 225, kWeekScreen = 604, kWeekTable = 605,
              kFastSim = 602, kScoreboard = 616, kQuit = 800;
// The week table's fast column: a box for each of the week's 15 games, and
// its button; the scoreboard's Continue.
constexpr int kFirstFastBox = 42, kFast = 7, kContinue = 2;

// Every file under a folder with its size and modification time.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> files;
  for (auto& e : fs::recursive_directory_iterator(root)) {
    struct stat st {};
    if (::lstat(e.path().c_str(), &st) != 0) continue;
    files[fs::relative(e.path(), root).string()] =
        std::to_string(st.st_size) + "/" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
  }
  return files;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Install, TheLauncherKeepsTheUsersFilesApartFromTheInstalledOnes) {
  RunFolder f;
  const std::string prefix = f.file("prefix"), data = f.file("xdg");
  std::string out;
  ASSERT_EQ(platform::RunForOutput({RIDGEBACK_CMAKE, "--install", RIDGEBACK_BINARY_DIR, "--prefix", prefix}, &out), 0)
      << out;
  for (const char* installed : {"bin/ridgeback", "lib/ridgeback/vosk", "lib/ridgeback/libvosk.so",
                                "lib/ridgeback/Concourse.so", "lib/ridgeback/vosk.res", "share/ridgeback/data",
                                "share/ridgeback/run/ROSTA97.lge", "share/ridgeback/run/Ridgeback98.htm",
                                "share/applications/ridgeback.desktop", "share/icons/hicolor/48x48/apps/ridgeback.png",
                                "share/icons/hicolor/256x256/apps/ridgeback.png"})
    EXPECT_TRUE(fs::exists(prefix + "/" + installed)) << installed;
  EXPECT_FALSE(fs::exists(prefix + "/share/ridgeback/run/vosk")) << "the program is not among the user's files";
  EXPECT_FALSE(fs::exists(prefix + "/share/ridgeback/run/Concourse.so"));
  EXPECT_FALSE(fs::exists(prefix + "/share/ridgeback/run/data"));
  const auto before = Snapshot(prefix);

  // The first week's games ticked for the fast simulation, its scoreboard
  // continued, back to the week screen and out.
  Script s;
  s.await(kTitle).key("SPACE").await(kMenu);
  s.press(kMenu, 30).await(kPlayMenu).press(kPlayMenu, 2).await(kLeagueMenu).press(kLeagueMenu, 90);
  s.await(kWeekScreen);
  for (int box = kFirstFastBox; box < kFirstFastBox + 15; ++box) s.press(kWeekTable, box);
  s.press(kWeekTable, kFast).await(kFastSim, 900000).await(kScoreboard, 900000).press(kFastSim, kContinue, 500);
  s.await(kWeekScreen, 900000).press(kWeekScreen, 63, 500).await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);
  ridgeback::test::VoskOptions o = ridgeback::test::scriptedRun(f, s, 600);
  o.program = prefix + "/bin/ridgeback";
  o.env.push_back("XDG_DATA_HOME=" + data);
  o.env.push_back("HOME=" + f.file("home"));
  auto r = ridgeback::test::runVosk(f, o);
  ASSERT_EQ(r.status, 0) << r.errors;

  // The working folder was made and filled, and the week written there.
  const std::string work = data + "/ridgeback";
  ASSERT_TRUE(fs::exists(work + "/ROSTA97.lge")) << r.errors;
  EXPECT_TRUE(fs::exists(work + "/Ridgeback98.htm"));
  int changed = 0;
  for (const char* ext : {".lge", ".lg2", ".pyr"})
    if (ReadAll(work + "/ROSTA97" + ext) != ReadAll(prefix + "/share/ridgeback/run/ROSTA97" + ext)) ++changed;
  EXPECT_GT(changed, 0) << "the week's results went into the user's league";
  EXPECT_EQ(Snapshot(prefix), before) << "nothing under the prefix changed";

  // A second start keeps what the user has: a league of his is not put back.
  const std::string played = ReadAll(work + "/ROSTA97.lge");
  Script quitAtOnce;
  quitAtOnce.await(kTitle).key("SPACE").await(kMenu).press(kMenu, 34).await(kQuit).press(kQuit, 1);
  ridgeback::test::VoskOptions again = ridgeback::test::scriptedRun(f, quitAtOnce, 120);
  again.program = o.program;
  again.env = o.env;
  r = ridgeback::test::runVosk(f, again);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(ReadAll(work + "/ROSTA97.lge"), played);

  // The desktop entry starts the installed launcher and passes the check.
  const std::string entry = prefix + "/share/applications/ridgeback.desktop";
  EXPECT_NE(ReadAll(entry).find("Exec=\"" + prefix + "/bin/ridgeback\"\n"), std::string::npos) << ReadAll(entry);
  const std::string validate = ridgeback::test::FindTool("desktop-file-validate");
  if (validate.empty()) {
    if (ridgeback::test::ReadersRequired()) ADD_FAILURE() << "desktop-file-validate is missing";
  } else {
    std::string told;
    EXPECT_EQ(platform::RunForOutput({validate, entry}, &told), 0) << told;
    EXPECT_EQ(told, "");
  }
}

}  // namespace
