// The league file chooser on the shipped popups: leagues by their names
// before the folders, what is not listed, choosing, deleting with all of a
// league's files, the drives, and the folder given back.
#include "league_chooser.h"

#include <gtest/gtest.h>

#include "headless.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontframe/frame.h"
#include "frontframe/frame_testutil.h"
#include "frontframe/help.h"
#include "frontframe/screens.h"
#include "io/files.h"
#include "vosk/host/host.h"
#include "league/league.h"
#include "platform/paths.h"
#include "ui/gadgets.h"

using frontendtest::FrontEnd;

namespace {

// The set-up screen's chooser and its deletion question.
constexpr int kPopup = 507, kList = 6, kFolder = 255, kUp = 14, kDrives = 263, kSelect = 1, kDelete = 11,
              kCancel = 17;
// Gadget numbers are unique only within a popup: 14 is delete here but up in the chooser.
constexpr int kConfirm = 525, kConfirmName = 13, kConfirmDelete = 14, kConfirmKeep = 15;
const DeleteConfirmLayout kLayout = {kConfirm, kConfirmName, kConfirmDelete, kConfirmKeep};

// What the last callback delivered. cwdThen is the current folder at the moment of the call, which
// shows whether the chooser had already restored it.
struct Done {
  int gadget = 0;
  std::string folder, name;
  int user = 0;
  int calls = 0;
  std::string cwdThen;
};
Done done;
// Null texts become "(null)", so a cancel can be told from an empty string. The new record is
// built in full before it replaces the old one, which lets calls carry on from the previous count.
void onDone(int gadget, const char* folder, const char* name, int user) {
  char buf[300] = "";
  done = Done{gadget, folder ? folder : "(null)", name ? name : "(null)", user, done.calls + 1,
              _getcwd(buf, sizeof buf) ? buf : ""};
}

// Works the chooser through its real handlers on league files copied into the test's folder,
// calling them directly instead of sending mouse events.
class LeagueChooser : public FrontEnd {
 protected:
  void SetUp() override {
    FrontEnd::SetUp();
    copyLeagues();
    // The pools must exist before the chooser builds a League to read a header, so they are
    // created first and destroyed after the popup is gone.
    League::CreatePools();
    OpenRequesterFiles();
    LoadRequester(kLoadScreen, 506, nullptr, nullptr, nullptr);
    done = Done{};
    // The closing 3 is the user value, which done must hand back unchanged.
    record_ = LeagueChooserSetup{kList, kFolder, kUp, kDrives, kSelect, kDelete, kCancel, -1, &kLayout, onDone,
                                 320, 240, 3};
  }
  void TearDown() override {
    // Cancelling restores the drive and folder, and has to happen while the requester files are
    // still open.
    if (LeagueChooserPopup()) press(kCancel);
    CloseRequesterFiles();
    League::DestroyPools();
    FrontEnd::TearDown();
  }
  // Copies every file of a league's base name under another base name.
  void copyLeague(const std::string& from, const std::string& to) {
    for (auto& e : std::filesystem::directory_iterator(dir_)) {
      std::string n = e.path().filename().string();
      // Keeps names that begin with the base name and a dot, matching case, so "ROSTA97." takes
      // ROSTA97.lge and ROSTA97.pyr but would pass over ROSTA97B.lge.
      if (n.rfind(from + ".", 0) != 0) continue;
      std::filesystem::copy_file(e.path(), file(to) + e.path().extension().string());
    }
  }
  void folder(const std::string& name) { ASSERT_EQ(::mkdir(file(name).c_str(), 0777), 0); }
  CRequester* popup() const { return LeagueChooserPopup(); }
  void press(int gadget) {
    ASSERT_NE(popup(), nullptr);
    popup()->getHandleFunc()((int16_t)gadget);
  }
  CListGadget* list() const { return static_cast<CListGadget*>(popup()->findGadget(kList)); }
  // Leagues by their shown names, "[folder]", "<drive>".
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    GenList<FileInfo>& e = LeagueChooserEntries();
    // Walks the list with its own cursor, so each pass has to start by rewinding it.
    e.start();
    for (int i = 0; i < e.size(); ++i, e.fwd()) {
      FileInfo* f = e.get();
      std::string n = f->GetDisplayName();
      out.push_back(f->GetKind() == FileInfo::kFile ? n : f->GetKind() == FileInfo::kFolder ? "[" + n + "]" : "<" + n + ">");
    }
    // The gadget's row count must agree with the entries, or row numbers found here would select
    // something else.
    EXPECT_EQ(list()->getCount(), (int)out.size());
    return out;
  }
  // Gives the first row with that text. Copies of one league share a shown name, so tests that
  // list several look the row up by file name instead.
  int rowOf(const std::string& shown) const {
    std::vector<std::string> r = rows();
    for (size_t i = 0; i < r.size(); ++i)
      if (r[i] == shown) return (int)i;
    ADD_FAILURE() << shown << " is not listed";
    return -1;
  }
  void select(const std::string& shown) {
    list()->setCurSel(rowOf(shown));
    press(kSelect);
  }
  // The row of the entry of that file name.
  int rowOfFile(const std::string& name) const {
    GenList<FileInfo>& e = LeagueChooserEntries();
    e.start();
    for (int i = 0; i < e.size(); ++i, e.fwd())
      if (name == e.get()->GetName()) return i;
    ADD_FAILURE() << name << " is not listed";
    return -1;
  }
  // Calls the list's text function as drawing does. The call also sets the list's colours for that
  // row, so colour checks must follow the rowText of the row they concern.
  std::string rowText(int row) const { return list()->getGetFunc()(list(), row, list()->getItemData(row)); }
  std::string cwd() const {
    char buf[300] = "";
    return _getcwd(buf, sizeof buf) ? buf : "";
  }
  // The path as the chooser reports it: with dir_ "/tmp/t", onC("Leagues") gives
  // "C:\tmp\t\Leagues".
  std::string onC(const std::string& sub = "") const {
    std::string s = "C:" + dir_ + (sub.empty() ? "" : "/" + sub);
    for (char& c : s)
      if (c == '/') c = '\\';
    return s;
  }
  // A member because the chooser keeps a pointer to it for as long as the popup is open.
  LeagueChooserSetup record_{};
};

}  // namespace

// The file names run against the league names, AA for Ridgeline and zz for Harbor, so the expected
// order can only come from sorting by league name. Every other .lge file made here has to be
// missing from the rows.
TEST_F(LeagueChooser, LeaguesByNameThenFoldersByName) {
  copyLeague("_DEFAULT", "zz");   // "Harbor League"
  copyLeague("ROSTA97", "AA");    // "Ridgeline League"
  std::filesystem::remove(file("ROSTA97.lge"));
  copyLeague("_DEFAULT", "_default");  // the default league in any case
  folder("beta");
  folder("Alpha");
  ridgeback::test::writeFile(file("notes.lge"), "not a league");
  // A league file cut inside its header.
  ridgeback::test::writeFile(file("broken.lge"), ridgeback::test::readFile(file("zz.lge")).substr(0, 20));
  // A two-team all-star league.
  std::string allStar = ridgeback::test::readFile(file("zz.lge"));
  // This byte is the only difference from the good zz.lge, so nothing else can be why the file is
  // not listed.
  allStar[8] = 6;
  ridgeback::test::writeFile(file("allstar.lge"), allStar);

  ASSERT_NE(ChooseLeagueFile(kPopup, &record_), nullptr);
  EXPECT_EQ(rows(), (std::vector<std::string>{"Harbor League", "Ridgeline League", "[Alpha]", "[beta]"}));
  EXPECT_EQ(std::string(static_cast<CBoolGadget*>(popup()->findGadget(kFolder))->text()), onC());
  // Row texts and colours: leagues 255 / 251, folders 255 / 9.
  EXPECT_EQ(rowText(0), "Harbor League");
  EXPECT_EQ(list()->getUnselColor(), 251);
  EXPECT_EQ(list()->getSelColor(), 255);
  EXPECT_EQ(rowText(2), "Alpha");
  EXPECT_EQ(list()->getUnselColor(), 9);
  // An item that is no entry must be answered with a text and never read, since 7 is not a usable
  // address.
  EXPECT_EQ(std::string(list()->getGetFunc()(list(), 0, reinterpret_cast<void*>(7))), "Error!");
}

TEST_F(LeagueChooser, AnEmptyFolderListsNothingAndUpAtTheRootShowsTheDrives) {
  folder("empty");
  ASSERT_EQ(::chdir(file("empty").c_str()), 0);
  ChooseLeagueFile(kPopup, &record_);
  EXPECT_TRUE(rows().empty());
  // How deep the test's folder lies is not known, so up is pressed until the first row is a drive,
  // with 40 as a bound against looping forever.
  for (int i = 0; i < 40; ++i) {
    std::vector<std::string> r = rows();
    if (!r.empty() && r[0][0] == '<') break;
    press(kUp);
  }
  const std::string data(1, platform::dataDriveLetter());
  EXPECT_EQ(rows(), (std::vector<std::string>{"<C:\\>", "<" + data + ":\\>"}));
  EXPECT_EQ(std::string(static_cast<CBoolGadget*>(popup()->findGadget(kFolder))->text()), "");
  // Choosing a drive moves to its root, so the cancel below has both a drive and a folder to bring
  // back.
  select("<" + data + ":\\>");
  EXPECT_EQ(cwd(), data + ":\\");
  press(kCancel);
  EXPECT_EQ(done.gadget, kCancel);
  EXPECT_EQ(done.folder, "(null)");
  EXPECT_EQ(done.name, "(null)");
  EXPECT_EQ(done.user, 3);
  EXPECT_EQ(cwd(), onC("empty")) << "the drive and folder of the opening come back";
  EXPECT_EQ(done.cwdThen, onC("empty")) << "before done is called";
}

TEST_F(LeagueChooser, ChoosingGivesTheBaseNameAndItsFolder) {
  folder("Leagues");
  copyLeague("ROSTA97", "Leagues/South");
  ChooseLeagueFile(kPopup, &record_);
  // The popup opens with no row selected.
  press(kSelect);  // nothing selected: nothing happens
  EXPECT_EQ(done.calls, 0);
  // A double-click on a folder opens it as select does.
  list()->setCurSel(rowOf("[Leagues]"));
  // The arguments do not matter, as the chooser goes by the selected row set just above.
  list()->getDblClickFunc()(0, 0, 0, 0);
  EXPECT_EQ(cwd(), onC("Leagues"));
  EXPECT_EQ(std::string(static_cast<CBoolGadget*>(popup()->findGadget(kFolder))->text()), onC("Leagues"));
  EXPECT_EQ(rows(), (std::vector<std::string>{"Ridgeline League"}));
  select("Ridgeline League");
  ASSERT_EQ(done.calls, 1);
  EXPECT_EQ(done.gadget, kSelect);
  EXPECT_EQ(done.folder, onC("Leagues"));
  EXPECT_EQ(done.name, "South");
  // The choice was made inside Leagues, yet the current folder is the opening one again, while
  // done.folder still names Leagues.
  EXPECT_EQ(cwd(), onC());
  EXPECT_EQ(done.cwdThen, onC()) << "the folder is given back before done is called";
  EXPECT_EQ(popup(), nullptr);
}

// Two refusals that differ: a missing file is passed over in silence, while a device name brings
// up a help page. Neither may call done or close the popup.
TEST_F(LeagueChooser, ALeagueGoneSinceTheListingOrADeviceNameStays) {
  copyLeague("ROSTA97", "gone");
  copyLeague("ROSTA97", "con");
  ChooseLeagueFile(kPopup, &record_);
  std::vector<std::string> r = rows();
  ASSERT_EQ(r.size(), 3u) << "ROSTA97, gone and con";
  // Both rows are found before the file is removed. The list is not refreshed by the removal, so
  // the stale row can still be selected.
  int goneRow = rowOfFile("gone.lge"), conRow = rowOfFile("con.lge");
  std::filesystem::remove(file("gone.lge"));
  list()->setCurSel(goneRow);
  press(kSelect);
  EXPECT_EQ(done.calls, 0);
  press(kDelete);
  EXPECT_EQ(GetHeadRequester()->findRequester(kConfirm), nullptr) << "no question for a file that is gone";
  // The page stays up for at least kHelpPageMs, so the time that passes tells this refusal from
  // the silent one. con.lge does exist, which leaves its name as the reason.
  DWORD start = TickClock();
  list()->setCurSel(conRow);
  press(kSelect);
  EXPECT_GE(TickClock() - start, kHelpPageMs) << "message page 9 was shown";
  EXPECT_EQ(done.calls, 0);
  EXPECT_NE(popup(), nullptr);
}

// The files probe the pattern "Old.*" from each side: other case, other extensions and no
// extension must go, while the longer base name "older" and the folder "old.dir" must stay.
TEST_F(LeagueChooser, DeletingRemovesEveryFileOfTheBaseNameAndNothingElse) {
  copyLeague("ROSTA97", "Old");
  ridgeback::test::writeFile(file("OLD.TXT"), "notes");
  ridgeback::test::writeFile(file("old.dat"), "statistics");
  ridgeback::test::writeFile(file("older.lge"), "not a league");
  ridgeback::test::writeFile(file("old"), "the base name with no extension");
  folder("old.dir");
  ChooseLeagueFile(kPopup, &record_);
  int row = rowOfFile("Old.lge");
  ASSERT_GE(row, 0);
  list()->setCurSel(row);
  press(kDelete);
  CRequester* confirm = GetHeadRequester()->findRequester(kConfirm);
  ASSERT_NE(confirm, nullptr);
  EXPECT_STREQ(static_cast<CBoolGadget*>(confirm->findGadget(kConfirmName))->text(), "Ridgeline League");
  // Keep is tried first, to show that the question alone removes nothing.
  confirm->getHandleFunc()(kConfirmKeep);
  EXPECT_TRUE(platform::fileExists(file("Old.lge").c_str()));
  // The list was refilled when the question closed, so the row is selected again; the number still
  // fits because the same files are listed.
  list()->setCurSel(row);
  press(kDelete);
  GetHeadRequester()->findRequester(kConfirm)->getHandleFunc()(kConfirmDelete);
  std::vector<std::string> left;
  for (auto& f : std::filesystem::directory_iterator(dir_)) {
    std::string n = f.path().filename().string();
    if (n.size() >= 3 && (n[0] == 'o' || n[0] == 'O')) left.push_back(n);
  }
  // Directory iteration has no fixed order, so the names are sorted before comparing.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"old.dir", "older.lge"}));
  EXPECT_TRUE(platform::fileExists(file("ROSTA97.lge").c_str()));
  // older.lge is still on disk but holds no league, so it has no row.
  EXPECT_EQ(rows(), (std::vector<std::string>{"Ridgeline League", "[old.dir]"}));
}

TEST_F(LeagueChooser, TheShippedLeagueOfTheRunFolderIsNotDeleted) {
  const std::string runDir = szRunDir;
  // Makes the test's folder the run folder, so that ROSTA97 there counts as shipped while the copy
  // Mine does not.
  std::snprintf(szRunDir, sizeof szRunDir, "%s/", dir_.c_str());
  copyLeague("ROSTA97", "Mine");
  ChooseLeagueFile(kPopup, &record_);
  // The shipped league is refused before any confirmation, and told; the
  // user's own is asked about and goes.
  const size_t boxes = platform::headless::messageBoxes().size();
  for (const char* name : {"ROSTA97.lge", "Mine.lge"}) {
    int row = rowOfFile(name);
    ASSERT_GE(row, 0) << name;
    list()->setCurSel(row);
    press(kDelete);
    CRequester* confirm = GetHeadRequester()->findRequester(kConfirm);
    if (std::string(name) == "ROSTA97.lge") {
      EXPECT_EQ(confirm, nullptr) << name;
      // Exactly one more box than before the loop: the refusal is told once.
      ASSERT_EQ(platform::headless::messageBoxes().size(), boxes + 1);
      EXPECT_NE(platform::headless::messageBoxes().back().find("came with the program and cannot be deleted"),
                std::string::npos);
      continue;
    }
    ASSERT_NE(confirm, nullptr) << name;
    confirm->getHandleFunc()(kConfirmDelete);
  }
  // szRunDir is a global shared with other tests, so it is put back.
  std::snprintf(szRunDir, sizeof szRunDir, "%s", runDir.c_str());
  EXPECT_TRUE(platform::fileExists(file("ROSTA97.lge").c_str()));
  // The league's companion file has to survive along with the .lge.
  EXPECT_TRUE(platform::fileExists(file("ROSTA97.pyr").c_str()));
  EXPECT_FALSE(platform::fileExists(file("Mine.lge").c_str())) << "a league of the user's goes when asked";
}

// Reading a header takes a League from the pool. With each one held, the leagues drop out of the
// list while the folder, which needs none, remains.
TEST_F(LeagueChooser, AFullLeaguePoolListsNoLeague) {
  folder("sub");
  std::vector<League*> held;
  while (League::PoolHasRoom()) held.push_back(new League());
  ChooseLeagueFile(kPopup, &record_);
  EXPECT_EQ(rows(), (std::vector<std::string>{"[sub]"}));
  press(kCancel);
  // Giving the leagues back makes room again, and the next opening lists ROSTA97 without any other
  // change.
  for (League* l : held) delete l;
  ChooseLeagueFile(kPopup, &record_);
  EXPECT_EQ(rows(), (std::vector<std::string>{"Ridgeline League", "[sub]"}));
}

TEST_F(LeagueChooser, ADoubleClickOnAFolderOpensIt) {
  folder("Inner");
  copyLeague("ROSTA97", "Inner/KEPT");
  ChooseLeagueFile(kPopup, &record_);
  // The working folder's name changes from run to run: the frame shows one
  // that does not.
  popup()->findGadget(kFolder)->setString("C:\\LEAGUES");
  // Draws the replaced folder text into the frame before it is compared.
  DrawAllRequesters(nullptr, 1);
  EXPECT_TRUE(golden::PresentedFrameMatches("league_chooser"));
  list()->setCurSel(rowOf("[Inner]"));
  list()->getDblClickFunc()(0, 0, 0, 0);
  EXPECT_EQ(cwd(), onC("Inner"));
  EXPECT_EQ(rows(), (std::vector<std::string>{"Ridgeline League"}));
  // Entering a folder is not a choice, so done has not been called.
  EXPECT_EQ(done.calls, 0) << "still open";
}
