// The general file chooser in a folder tree of its own: what it lists and
// in which order, the drives, the name box, choosing, the delete and
// overwrite questions, and the folder it leaves current.
#include "file_chooser.h"

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "frontframe/frame_testutil.h"
#include "frontframe/screens.h"
#include "io/files.h"
#include "vosk/host/host.h"
#include "paths.h"
#include "sound/test_util.h"
#include "sound/waves.h"
#include "ui/gadgets.h"

using frontendtest::FrontEnd;

namespace {

// These requester numbers appear both in the requester file SetUp writes and in the setup given to
// the chooser, so a number changed in only one of the two leaves the chooser looking for a popup
// that is not there.
constexpr int kScreen = 40, kChooser = 80, kDeleteQuestion = 81, kOverwriteQuestion = 82;
// The two questions share kYes, kNo and kQuestionName, so a gadget number alone does not name a
// gadget and text() takes the requester too. SetUp also uses 1, 37, 38, 39 and 45 as plain
// numbers; a new gadget of the chooser has to avoid those.
constexpr int kCancel = 29, kDelete = 30, kDrives = 32, kChoose = 33, kFolder = 34, kNameBox = 35, kList = 36,
              kParent = 41, kYes = 42, kNo = 43, kQuestionName = 44;

// Builds one JSON object by joining text, with nothing escaped. The extra part is pasted in just
// before the closing brace, so it has to bring its own leading comma, as in ", \"max\": 40".
std::string gadget(int n, const char* kind, int x, int y, int w, int h, const std::string& extra = "") {
  return "{\"number\": " + std::to_string(n) + ", \"kind\": \"" + kind + "\", \"x\": " + std::to_string(x) +
         ", \"y\": " + std::to_string(y) + ", \"width\": " + std::to_string(w) + ", \"height\": " +
         std::to_string(h) + extra + "}";
}

// The place is pasted in straight after the number under the same rule as a gadget's extra part:
// either empty, as for the screen, or starting with a comma.
std::string requester(int number, const std::vector<std::string>& gadgets, const char* place) {
  std::string s = "{\"number\": " + std::to_string(number) + place + ", \"gadgets\": [";
  // The comma goes in front of each gadget but the first, so that an empty list still gives valid
  // JSON.
  for (size_t i = 0; i < gadgets.size(); ++i) s += (i ? "," : "") + gadgets[i];
  return s + "]}";
}

std::string question(int number) {
  return requester(number,
                   {gadget(kQuestionName, "button", 10, 10, 200, 20), gadget(kYes, "button", 10, 40, 60, 20),
                    gadget(kNo, "button", 80, 40, 60, 20)},
                   ", \"x\": 200, \"y\": 200, \"width\": 240, \"height\": 80");
}

// The callback is a plain function pointer with no room for a context, so what it receives goes
// into a global. The strings are copied, which lets a test read them after the handler has
// returned, and the count tells "not called" from "called twice".
struct Chosen {
  int calls = 0;
  std::string name, folder;
} chosen;

void remember(const char* name, const char* folder) {
  ++chosen.calls;
  chosen.name = name;
  chosen.folder = folder;
}

std::vector<int16_t> pressed;
void afterPress(int16_t g) { pressed.push_back(g); }

// Each test adjusts setup_, opens the chooser and then plays the user: it selects a row or sets
// the box's text and calls FileChooserHandler with a gadget's number, with no mouse or drawing
// involved. Results are read from the gadgets, the chosen record, the disk and the current folder.
class Chooser : public FrontEnd {
 protected:
  // The base class goes first because dir_, under which the files are made, comes from it. The
  // chosen record and the press list are globals that outlive a test, so they are emptied here.
  void SetUp() override {
    FrontEnd::SetUp();
    chosen = Chosen{};
    pressed.clear();
    // The chain numbers form a ring: list 36, slider 37, arrows 38 and 39, knob 45, then 36 again.
    // The slider starts with range 0, so a range found later was set after loading.
    frontendtest::writeRequesterFile(
        file("req_new.req"),
        {requester(kScreen, {gadget(1, "button", 0, 0, 60, 20)}, ""),
         requester(kChooser,
                   {gadget(kFolder, "button", 10, 10, 300, 20), gadget(kNameBox, "edit", 10, 40, 200, 20, ", \"max\": 40"),
                    gadget(kList, "list", 10, 70, 200, 160, ", \"chain\": 37"),
                    gadget(37, "slider", 212, 70, 18, 160, ", \"range\": 0, \"units\": 1, \"chain\": 38"),
                    gadget(38, "arrow", 212, 70, 18, 20, ", \"direction\": 0, \"chain\": 39"),
                    gadget(39, "arrow", 212, 210, 18, 20, ", \"direction\": 1, \"chain\": 45"),
                    gadget(45, "knob", 212, 90, 18, 22, ", \"chain\": 36"),
                    gadget(kParent, "button", 240, 40, 60, 20), gadget(kDrives, "button", 240, 70, 60, 20),
                    gadget(kChoose, "button", 240, 100, 60, 20), gadget(kDelete, "button", 240, 130, 60, 20),
                    gadget(kCancel, "button", 240, 160, 60, 20)},
                   ", \"x\": 100, \"y\": 60, \"width\": 320, \"height\": 260"),
         question(kDeleteQuestion), question(kOverwriteQuestion)});
    OpenRequesterFiles();
    LoadRequester(kLoadScreen, kScreen, nullptr, nullptr, nullptr);
    // The tree: files of two kinds, other files, folders.
    tree_ = dir_ + "/tree";
    // The empty entry makes the tree's root and must stay first, since mkdir does not make missing
    // parents. zeta.PRF is a folder that bears a listed extension, which shows that such a name
    // does not put it among the files.
    for (const char* f : {"", "/sub", "/Alpha", "/zeta.PRF"}) ::mkdir((tree_ + f).c_str(), 0755);
    // The extensions vary in case to test matching without regard to it, and OFF10.PRF.bak has
    // .PRF in the middle only, so it must not be listed.
    for (const char* f : {"OFF1.PRF", "def2.prf", "b.PLN", "Apple.pln", "notes.txt", "OFF10.PRF.bak", "sub/x.prf"})
      ridgeback::test::writeFile(tree_ + "/" + f, "x");
    // A refusal is heard: the front end's sound 28 is a short click here.
    ::mkdir((dir_ + "/Waves22").c_str(), 0755);
    soundtest::writeFile(dir_ + "/Waves22/refuse.wav", soundtest::wav16(std::vector<int16_t>(2205, 9000)));
    std::memset(waves_, 0, sizeof waves_);
    for (WAVEINFO& w : waves_) std::strcpy(w.szName, "none");
    std::strcpy(waves_[kChooserRefusedSound].szName, "refuse");
    // The sound code is pointed at an array inside the fixture, so the pointer has to be cleared
    // before the fixture goes. The count matches the array's 30 entries and must stay above the
    // refusal sound's number, 28.
    pWaveInfo = waves_;
    iMaxWaves = 30;
    InitSound((dir_ + "/Waves22").c_str());
    setup_.requester = kChooser;
    setup_.x = 320;
    setup_.y = 240;
    // An extension is given without its dot. The other four stay empty from the constructor and
    // are skipped.
    std::snprintf(setup_.extensions[0], 5, "PRF");
    std::snprintf(setup_.folder, sizeof setup_.folder, "%s", tree_.c_str());
    // The name box and both questions are left at -1, so a test has neither unless it asks for
    // them.
    setup_.folderLabel = kFolder;
    setup_.parentFolder = kParent;
    setup_.fileList = kList;
    setup_.drives = kDrives;
    setup_.choose = kChoose;
    setup_.deleteGadget = kDelete;
    setup_.cancel = kCancel;
    setup_.chosen = remember;
  }
  // The chooser is closed while its requesters still exist, and the wave table is let go only
  // after FinalSound. Tests that end with the chooser already closed come through here as well.
  void TearDown() override {
    CloseFileChooser();
    FinalSound();
    pWaveInfo = nullptr;
    iMaxWaves = 0;
    FrontEnd::TearDown();
  }
  // Null means that the question was never raised. Once answered it is still found but hidden, so
  // tests that go on after an answer look at isVisible instead.
  CRequester* popup(int n) { return GetHeadRequester()->findRequester((int16_t)n); }
  CListGadget* list() { return static_cast<CListGadget*>(popup(kChooser)->findAnyGadget(kList)); }
  // Reads each row through the list's own get function, so the text is what the list would show.
  // That call also sets the list's colours for the row.
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    CListGadget* l = list();
    for (int i = 0; i < l->getCount(); ++i) out.push_back(l->getGetFunc()(l, i, l->getItemData(i)));
    return out;
  }
  int rowOf(const std::string& name) {
    std::vector<std::string> r = rows();
    for (size_t i = 0; i < r.size(); ++i)
      if (r[i] == name) return (int)i;
    return -1;
  }
  // The assertion ends only this helper, not the test that called it. Only the selection moves
  // here; a test that wants the press handled calls FileChooserHandler(kList) afterwards.
  void select(const std::string& name) {
    int row = rowOf(name);
    ASSERT_GE(row, 0) << name;
    list()->setCurSel(row);
  }
  // getString is given no size, so the text has to fit the 300 bytes. The requester must be
  // loaded, as neither lookup is checked for null.
  std::string text(int requester, int g) {
    char buf[300] = "";
    popup(requester)->findAnyGadget((int16_t)g)->getString(buf);
    return buf;
  }
  void type(const char* name) { popup(kChooser)->findAnyGadget(kNameBox)->setString(name); }
  // Whether a refusal was heard and told since the last look: the refusal
  // sound started and a box of the chooser's was shown.
  bool refused() {
    // The sound is looked at before the clock is moved on, since a short click could be over by
    // then. Stopping it keeps one refusal from being counted again at the next look.
    bool on = IsWavePlaying(kChooserRefusedSound) != 0;
    StopWave(kChooserRefusedSound);
    platform::headless::advance(500);
    const size_t boxes = platform::headless::messageBoxes().size();
    // Only a box added since the last look counts, and only the newest one's text is checked for
    // the prefix. With boxesSeen_ at 2 and three boxes shown, the third must start with "Files: ".
    const bool told = boxes > boxesSeen_ && platform::headless::messageBoxes().back().rfind("Files: ", 0) == 0;
    boxesSeen_ = boxes;
    // Sound and box are both required; either one alone gives false.
    return on && told;
  }
  // Tests call refused() once before the step they examine and drop the result, which brings this
  // count up to date.
  size_t boxesSeen_ = 0;
  // Gives the host's form of the path. Tests about drive letters call _getcwd instead, which gives
  // the form "C:\".
  std::string cwd() {
    char buf[4096];
    return ::getcwd(buf, sizeof buf) ? buf : "";
  }
  static std::string host(const std::string& program) { return platform::hostPath(program.c_str()); }
  void askBeforeOverwriting() {
    setup_.overwriteRequester = kOverwriteQuestion;
    setup_.overwriteName = kQuestionName;
    setup_.overwriteYes = kYes;
    setup_.overwriteNo = kNo;
  }
  void askBeforeDeleting() {
    setup_.deleteRequester = kDeleteQuestion;
    setup_.deleteName = kQuestionName;
    setup_.deleteYes = kYes;
    setup_.deleteNo = kNo;
  }

  std::string tree_;
  FileChooserSpec setup_;
  WAVEINFO waves_[30];
};

}  // namespace

TEST(ChooserSetup, DefaultsAndReset) {
  FileChooserSpec s;
  // Run on a new object and again after Reset, so the constructor and Reset are held to the same
  // defaults.
  auto check = [](const FileChooserSpec& s) {
    EXPECT_EQ(s.mode, 2);
    EXPECT_EQ(s.requester, -1);
    for (const char* e : s.extensions) EXPECT_STREQ(e, "");
    EXPECT_STREQ(s.name, "");
    EXPECT_STREQ(s.folder, ".");
    EXPECT_EQ(s.maxLength, -1);
    EXPECT_EQ(s.showFolders, 1);
    for (int16_t g : {s.folderLabel, s.nameBox, s.parentFolder, s.fileList, s.drives, s.choose, s.deleteGadget,
                      s.cancel, s.deleteRequester, s.deleteName, s.deleteYes, s.deleteNo, s.overwriteRequester,
                      s.overwriteName, s.overwriteYes, s.overwriteNo})
      EXPECT_EQ(g, -1);
    EXPECT_EQ(s.deleteMode, 3);
    EXPECT_EQ(s.overwriteMode, 3);
    EXPECT_EQ(s.filter, nullptr);
    EXPECT_EQ(s.chosen, nullptr);
    EXPECT_EQ(s.afterPress, nullptr);
    EXPECT_EQ(s.mayDelete, nullptr);
  };
  check(s);
  s.mode = 4;
  s.maxLength = 8;
  s.nameBox = 3;
  std::strcpy(s.extensions[2], "gif");
  std::strcpy(s.folder, "C:\\x");
  s.chosen = remember;
  s.Reset();
  check(s);
}

TEST_F(Chooser, FilesOfEveryKindSortedTogetherThenTheFolders) {
  std::snprintf(setup_.extensions[1], 5, "pln");
  OpenFileChooser(setup_);
  ASSERT_TRUE(FileChooserOpen());
  // The files of both kinds by name without regard to case, then the
  // folders by name; never "." or "..", nor files of other kinds.
  EXPECT_EQ(rows(), (std::vector<std::string>{"Apple.pln", "b.PLN", "def2.prf", "OFF1.PRF", "Alpha", "sub", "zeta.PRF"}));
  EXPECT_EQ(host(text(kChooser, kFolder)), tree_) << "the folder label shows where the list is";
  // Drives and folders in 9, files in 251, the selected row in 255.
  CListGadget* l = list();
  // The get function is called for its side effect: the colour read next belongs to the row last
  // asked for. Row 0 is Apple.pln; row 5 is "sub", after four files and Alpha.
  l->getGetFunc()(l, 0, l->getItemData(0));
  EXPECT_EQ(l->getUnselColor(), kChooserFileColour);
  l->getGetFunc()(l, 5, l->getItemData(5));
  EXPECT_EQ(l->getUnselColor(), kChooserFolderColour);
  EXPECT_EQ(l->getSelColor(), kChooserSelectedColour);
}

TEST_F(Chooser, WithoutFoldersAndWithAFilter) {
  setup_.showFolders = 0;
  // Returns 0 for def2.prf, which leaves OFF1.PRF as the only match.
  setup_.filter = [](const char* name, const char*) { return (int)(name[0] != 'd'); };
  OpenFileChooser(setup_);
  EXPECT_EQ(rows(), (std::vector<std::string>{"OFF1.PRF"}));
}

TEST_F(Chooser, TheSliderSpansTheRowsThatDoNotShow) {
  // Makes f100.prf to f129.prf. With two files and three folders from the tree that is 35 rows; if
  // 10 of them showed, the range would be 25.
  for (int i = 0; i < 30; ++i) ridgeback::test::writeFile(tree_ + "/f" + std::to_string(100 + i) + ".prf", "x");
  OpenFileChooser(setup_);
  CListGadget* l = list();
  ASSERT_NE(l->getSlider(), nullptr);
  EXPECT_EQ(l->getSlider()->getRange(), l->getCount() - l->getRowsVisible());
  EXPECT_EQ(l->getSlider()->getPos(), 0);
}

TEST_F(Chooser, AtTheRootTheParentFolderListsTheDrives) {
  OpenFileChooser(setup_);
  // The limit of 20 steps keeps the test from hanging if the parent button stops moving; the
  // assertion after it then fails.
  for (int i = 0; i < 20 && cwd() != "/"; ++i) FileChooserHandler(kParent);
  ASSERT_EQ(cwd(), "/");
  EXPECT_EQ(text(kChooser, kFolder), "C:\\");
  FileChooserHandler(kParent);
  std::string data = std::string(1, platform::dataDriveLetter()) + ":";
  EXPECT_EQ(rows(), (std::vector<std::string>{"C:", data}));
  EXPECT_EQ(text(kChooser, kFolder), "") << "the label empties while the drives show";
  // Choosing the data drive goes to its root.
  select(data);
  FileChooserHandler(kChoose);
  char now[260];
  ASSERT_NE(_getcwd(now, sizeof now), nullptr);
  EXPECT_EQ(std::string(now), data + "\\");
  EXPECT_EQ(chosen.calls, 0);
  // And back to C:.
  FileChooserHandler(kDrives);
  select("C:");
  FileChooserHandler(kChoose);
  ASSERT_NE(_getcwd(now, sizeof now), nullptr);
  EXPECT_EQ(std::string(now), "C:\\");
}

TEST_F(Chooser, ChoosingAFileFromTheListGivesItsFullNameAndFolder) {
  setup_.afterPress = afterPress;
  OpenFileChooser(setup_);
  select("sub");
  FileChooserHandler(kChoose);
  EXPECT_EQ(rows(), (std::vector<std::string>{"x.prf"})) << "a folder is entered";
  select("x.prf");
  FileChooserHandler(kChoose);
  ASSERT_EQ(chosen.calls, 1);
  EXPECT_EQ(chosen.name, "x.prf");
  EXPECT_EQ(host(chosen.folder), tree_ + "/sub");
  EXPECT_FALSE(FileChooserOpen());
  // Both presses are recorded, including the second, which closed the chooser.
  EXPECT_EQ(pressed, (std::vector<int16_t>{kChoose, kChoose}));
}

TEST_F(Chooser, TheNameBoxTakesAFileWithoutItsExtension) {
  setup_.nameBox = kNameBox;
  setup_.maxLength = 8;
  std::snprintf(setup_.name, sizeof setup_.name, "START");
  ridgeback::test::writeFile(tree_ + "/OFFENSIVE.PRF", "x");
  OpenFileChooser(setup_);
  EXPECT_EQ(text(kChooser, kNameBox), "START");
  select("OFF1.PRF");
  FileChooserHandler(kList);
  EXPECT_EQ(text(kChooser, kNameBox), "OFF1");
  // Activating the box gives up the list's row.
  FileChooserHandler(kNameBox);
  EXPECT_EQ(list()->getCurSel(), -1);
  // Nine characters are one too many: the sound, and the chooser stays.
  refused();
  type("ABCDEFGHI");
  FileChooserHandler(kChoose);
  EXPECT_TRUE(refused());
  EXPECT_TRUE(FileChooserOpen());
  EXPECT_EQ(chosen.calls, 0);
  // A long name from the list comes whole, and is refused the same way.
  select("OFFENSIVE.PRF");
  FileChooserHandler(kList);
  EXPECT_EQ(text(kChooser, kNameBox), "OFFENSIVE");
  FileChooserHandler(kChoose);
  EXPECT_TRUE(refused());
  EXPECT_EQ(chosen.calls, 0);
  // An empty box does nothing.
  type("");
  FileChooserHandler(kChoose);
  EXPECT_FALSE(refused());
  EXPECT_TRUE(FileChooserOpen());
  // A new name of eight comes as typed.
  type("ABCDEFGH");
  // No file has this name, and it arrives without an extension. In the overwrite test below, where
  // the file exists, "off1" arrives as "off1.PRF".
  FileChooserHandler(kChoose);
  ASSERT_EQ(chosen.calls, 1);
  EXPECT_EQ(chosen.name, "ABCDEFGH");
  EXPECT_EQ(host(chosen.folder), tree_);
}

TEST_F(Chooser, ALongFileFromTheListIsRefused) {
  // OFF1 has four characters without its extension, one over the limit, though no name box is in
  // use.
  setup_.maxLength = 3;
  OpenFileChooser(setup_);
  refused();
  select("OFF1.PRF");
  FileChooserHandler(kChoose);
  EXPECT_TRUE(refused());
  EXPECT_EQ(chosen.calls, 0);
  EXPECT_TRUE(FileChooserOpen());
}

TEST_F(Chooser, NamesThatLeaveTheFolderAreRefused) {
  setup_.nameBox = kNameBox;
  OpenFileChooser(setup_);
  refused();
  for (const char* bad : {"../up", "sub/x", "sub\\x", "/etc/passwd", "C:\\x\\y", ".", ".."}) {
    type(bad);
    FileChooserHandler(kChoose);
    EXPECT_TRUE(refused()) << bad;
    EXPECT_TRUE(FileChooserOpen()) << bad;
  }
  EXPECT_EQ(chosen.calls, 0);
}

TEST_F(Chooser, AnExistingNameAsksBeforeItIsOverwritten) {
  setup_.nameBox = kNameBox;
  askBeforeOverwriting();
  OpenFileChooser(setup_);
  // Matches OFF1.PRF on disk without regard to case. The question shows the name as typed plus the
  // extension from the setup, not the spelling on disk.
  type("off1");
  FileChooserHandler(kChoose);
  ASSERT_NE(popup(kOverwriteQuestion), nullptr);
  EXPECT_TRUE(popup(kOverwriteQuestion)->isVisible());
  EXPECT_EQ(text(kOverwriteQuestion, kQuestionName), "off1.PRF");
  // The chooser waits under the question.
  FileChooserHandler(kCancel);
  EXPECT_TRUE(FileChooserOpen());
  // No: back to the chooser, nothing chosen.
  popup(kOverwriteQuestion)->getHandleFunc()(kNo);
  EXPECT_FALSE(popup(kOverwriteQuestion)->isVisible());
  EXPECT_EQ(chosen.calls, 0);
  EXPECT_TRUE(FileChooserOpen());
  // Yes: the routine gets the name with its extension.
  FileChooserHandler(kChoose);
  // The box still holds "off1" after the No, so choosing again raises the same question without
  // typing.
  popup(kOverwriteQuestion)->getHandleFunc()(kYes);
  ASSERT_EQ(chosen.calls, 1);
  EXPECT_EQ(chosen.name, "off1.PRF");
  EXPECT_FALSE(FileChooserOpen());
  // A file picked from the list asks as well.
  chosen = Chosen{};
  setup_.nameBox = -1;
  OpenFileChooser(setup_);
  select("def2.prf");
  FileChooserHandler(kChoose);
  ASSERT_TRUE(popup(kOverwriteQuestion)->isVisible());
  popup(kOverwriteQuestion)->getHandleFunc()(kYes);
  EXPECT_EQ(chosen.name, "def2.prf");
}

TEST_F(Chooser, DeleteAsksAndDeletesOnYes) {
  askBeforeDeleting();
  OpenFileChooser(setup_);
  // Folders are never deleted.
  select("sub");
  FileChooserHandler(kDelete);
  EXPECT_EQ(popup(kDeleteQuestion), nullptr);
  select("def2.prf");
  FileChooserHandler(kDelete);
  ASSERT_NE(popup(kDeleteQuestion), nullptr);
  EXPECT_EQ(text(kDeleteQuestion, kQuestionName), "def2.prf");
  popup(kDeleteQuestion)->getHandleFunc()(kNo);
  EXPECT_TRUE(ridgeback::test::pathExists(tree_ + "/def2.prf"));
  select("def2.prf");
  FileChooserHandler(kDelete);
  popup(kDeleteQuestion)->getHandleFunc()(kYes);
  EXPECT_FALSE(ridgeback::test::pathExists(tree_ + "/def2.prf"));
  EXPECT_EQ(rows(), (std::vector<std::string>{"OFF1.PRF", "Alpha", "sub", "zeta.PRF"})) << "the list is filled again";
  EXPECT_TRUE(FileChooserOpen());
}

TEST_F(Chooser, ARefusedDeletionIsHeardAndAsksNothing) {
  askBeforeDeleting();
  setup_.mayDelete = [](const char*, const char*) { return 0; };
  OpenFileChooser(setup_);
  refused();
  select("OFF1.PRF");
  FileChooserHandler(kDelete);
  EXPECT_TRUE(refused());
  EXPECT_EQ(popup(kDeleteQuestion), nullptr);
  EXPECT_TRUE(ridgeback::test::pathExists(tree_ + "/OFF1.PRF"));
}

TEST_F(Chooser, ClosingLeavesTheRunFolderAndTheEarlierFolderComesBackOnce) {
  ::mkdir((dir_ + "/earlier").c_str(), 0755);
  ASSERT_EQ(::chdir((dir_ + "/earlier").c_str()), 0);
  OpenFileChooser(setup_);
  EXPECT_EQ(cwd(), tree_);
  FileChooserHandler(kCancel);
  EXPECT_FALSE(FileChooserOpen());
  EXPECT_EQ(cwd(), dir_) << "the run folder";
  FileChooserRestoreFolder();
  EXPECT_EQ(cwd(), dir_ + "/earlier");
  // Moves away from the restored folder first; otherwise a second restore would end in the same
  // place and go unnoticed.
  ASSERT_EQ(::chdir(dir_.c_str()), 0);
  FileChooserRestoreFolder();
  EXPECT_EQ(cwd(), dir_) << "only once";
}
