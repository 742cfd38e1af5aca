// The plan and profile choosers on the shipped popup 620: what they list,
// how they move between folders and drives, what they hand over and
// delete, and the folder they open in again.
#include "plan_chooser.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "file_info.h"
#include "frame.h"
#include "frame_testutil.h"
#include "help.h"
#include "io/files.h"
#include "vosk/host/host.h"
#include "platform/paths.h"
#include "screens.h"
#include "ui/gadgets.h"

using frontendtest::FrontEnd;

namespace {

// Drives both choosers the way a player would: each test puts files in the fixture's folder, opens
// a chooser, picks rows and sends gadget numbers to the popup's handler. What happened is read
// back from the shared entries, the folder line, the current directory and two recorders, done and
// stored, which the chooser's callbacks fill. The recorders and the chooser's remembered folder
// outlive a test, so SetUp resets them. The popup pointer is fetched anew for each step, because
// choosing or cancelling closes it.
constexpr int kPopup = 620, kList = 1, kFolder = 42, kUp = 3, kDrives = 17, kSelect = 8, kDelete = 9, kCancel = 10;
constexpr int kConfirm = 521, kConfirmDelete = 2, kConfirmKeep = 3;

// The last closing call as it arrived. Null strings are kept as "(null)", so a cancel can be told
// from an empty folder or name, and calls shows whether the chooser closed at all.
struct Done {
  int gadget = 0;
  std::string folder, name;
  int user = 0;
  int calls = 0;
};
Done done;
void onDone(int gadget, const char* folder, const char* name, int user) {
  done.gadget = gadget;
  done.folder = folder ? folder : "(null)";
  done.name = name ? name : "(null)";
  done.user = user;
  ++done.calls;
}

// The last choice handed to PlanChooserStore. The numbers start at -1 because 0 is a real value
// for plan, kind and half.
struct Stored {
  int plan = -1, kind = -1, half = -1;
  std::string folder, name;
  int calls = 0;
};
Stored stored;
void onStore(int plan, int kind, int half, const char* folder, const char* name) {
  // The right side is built in full before the assignment, so the old count is still there to be
  // raised by one.
  stored = Stored{plan, kind, half, folder, name, stored.calls + 1};
}

const FileChooserSetup kSetup = {kList, kFolder, kUp, kDrives, kSelect, kDelete, kCancel, onDone, 320, 240, 7};

// A plan or profile file: the tag, then filler to the size.
std::string planFile(const char* tag, size_t size) {
  std::string s(tag);
  // The size counts the tag: "F95:" with size 30 is four tag characters and 26 of filler. Its
  // parity matters, since an even file is offensive and an odd one defensive. A size below the
  // tag's length would cut the tag itself.
  s.resize(size, 'x');
  return s;
}

class PlanChoosers : public FrontEnd {
 protected:
  void SetUp() override {
    FrontEnd::SetUp();
    OpenRequesterFiles();
    LoadRequester(kLoadScreen, 506, nullptr, nullptr, nullptr);
    done = Done{};
    stored = Stored{};
    PlanChooserStore = onStore;
    // The folder a chooser last closed in is module state. Without this a test would open in the
    // folder where the one before it ended, and not in its own.
    ForgetPlanChooserFolder();
  }
  void TearDown() override {
    // Several tests end with their chooser still up. It is cancelled here while the front end it
    // belongs to still exists, so this must come before FrontEnd::TearDown.
    if (PlanChooserPopup()) press(kCancel);
    PlanChooserStore = nullptr;
    FrontEnd::TearDown();
  }
  void put(const std::string& name, const std::string& bytes) { ridgeback::test::writeFile(file(name), bytes); }
  void folder(const std::string& name) { ASSERT_EQ(::mkdir(file(name).c_str(), 0777), 0); }
  CRequester* popup() const { return PlanChooserPopup(); }
  void press(int gadget) {
    ASSERT_NE(popup(), nullptr);
    // The handler may close the chooser, so a popup or list pointer taken before a press must not
    // be used after it.
    popup()->getHandleFunc()((int16_t)gadget);
  }
  CListGadget* list() const { return static_cast<CListGadget*>(popup()->findGadget(kList)); }
  // The rows as the list shows them: "name" for files, "[name]" for
  // folders, "<name>" for drives.
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    // Walking the entries moves the shared list's own cursor, which start() first puts back at the
    // beginning.
    GenList<FileInfo>& e = PlanChooserEntries();
    e.start();
    for (int i = 0; i < e.size(); ++i, e.fwd()) {
      FileInfo* f = e.get();
      std::string n = f->GetName();
      out.push_back(f->GetKind() == FileInfo::kFile ? n : f->GetKind() == FileInfo::kFolder ? "[" + n + "]" : "<" + n + ">");
    }
    // Every call also checks that the gadget shows as many rows as there are entries, since rowOf
    // uses an entry's position as the row number. The popup must be open for this.
    EXPECT_EQ(list()->getCount(), (int)out.size());
    return out;
  }
  // The text must match exactly, brackets and case included. A missing row records a failure and
  // gives -1, and the test runs on.
  int rowOf(const std::string& shown) const {
    std::vector<std::string> r = rows();
    for (size_t i = 0; i < r.size(); ++i)
      if (r[i] == shown) return (int)i;
    ADD_FAILURE() << shown << " is not listed";
    return -1;
  }
  // Choosing a folder or drive leaves the chooser open on the new listing, while choosing a valid
  // file closes it.
  void choose(const std::string& shown) {
    list()->setCurSel(rowOf(shown));
    press(kSelect);
  }
  std::string folderText() const {
    char text[300] = "";
    popup()->findGadget(kFolder)->getString(text);
    return text;
  }
  std::string cwd() const {
    char buf[300] = "";
    return _getcwd(buf, sizeof buf) ? buf : "";
  }
  // The test folder's path in the form the current directory is reported in: with dir_ "/tmp/t"
  // and sub "Plans" it gives "C:\tmp\t\Plans".
  std::string onC(const std::string& sub = "") const {
    std::string s = "C:" + dir_ + (sub.empty() ? "" : "/" + sub);
    for (char& c : s)
      if (c == '/') c = '\\';
    return s;
  }
};

}  // namespace

TEST_F(PlanChoosers, FileKindsAndTheirEntries) {
  // Only the parity of the size decides the side: 15514 is even and gives 0 (offence), 15515 is
  // odd and gives 1 (defence). An empty file counts as even.
  for (long size : {0L, 2L, 15514L}) EXPECT_EQ(FileKindFromSize(size), 0) << size;
  for (long size : {1L, 3L, 15515L}) EXPECT_EQ(FileKindFromSize(size), 1) << size;
  FileInfo plain(FileInfo::kFile, "OFF1.PRF", nullptr);
  EXPECT_STREQ(plain.GetDisplayName(), "OFF1.PRF");
  FileInfo named(FileInfo::kFile, "ROSTA97.lge", "Ridgeback League");
  EXPECT_STREQ(named.GetDisplayName(), "Ridgeback League");
  std::string longName(300, 'n'), longExtra(40, 'e');
  FileInfo cut(FileInfo::kFolder, longName.c_str(), longExtra.c_str());
  // Names are kept to 260 characters and extras to 24; longer text is cut, not refused.
  EXPECT_EQ(std::string(cut.GetName()), longName.substr(0, 260));
  EXPECT_EQ(std::string(cut.GetExtra()), longExtra.substr(0, 24));
  FileInfo a(FileInfo::kFile, "alpha", "Zulu"), b(FileInfo::kFile, "BETA", "yankee");
  // The last argument picks the field, 0 the name and 1 the extra. The result says only whether
  // the first sorts after the second, so equal entries give 0. Ignoring case matters in both: by
  // byte value "BETA" would come before "alpha" and "Zulu" before "yankee".
  EXPECT_EQ(CompareFileInfo(&a, &b, 0), 0);
  EXPECT_EQ(CompareFileInfo(&b, &a, 0), 1);
  EXPECT_EQ(CompareFileInfo(&a, &b, 1), 1) << "case is ignored: Zulu after yankee";
  EXPECT_EQ(CompareFileInfo(&a, &a, 1), 0);
}

TEST_F(PlanChoosers, OnlyFilesOfTheTagAndTheSideAreListedThenTheFolders) {
  // The files and folders are made out of order, so the expected rows also prove the sorting,
  // which is done within the files and within the folders separately.
  put("off2.prf", planFile("F95:", 40));
  put("OFF1.PRF", planFile("F95:", 30));
  put("DEF1.PRF", planFile("F95:", 31));     // defensive: odd size
  put("WRONG.PRF", planFile("G95:", 30));    // a plan's tag
  put("SHORT.PRF", "F9");                    // unreadable as one
  put("OFF.PLN", planFile("G95:", 30));
  put("DEF.PLN", planFile("G95:", 33));
  folder("zeta");
  folder("Alpha");
  ASSERT_NE(ChooseProfileFile(kPopup, &kSetup, 0, 0, nullptr), nullptr);
  EXPECT_EQ(rows(), (std::vector<std::string>{"OFF1.PRF", "off2.prf", "[Alpha]", "[zeta]"}));
  EXPECT_EQ(list()->getCurSel(), -1) << "no row is selected";
  EXPECT_EQ(folderText(), "") << "the folder line stays empty until a chooser has closed once";
  press(kCancel);
  EXPECT_EQ(done.gadget, kCancel);
  EXPECT_EQ(done.folder, "(null)");
  EXPECT_EQ(done.user, 7);

  ChooseProfileFile(kPopup, &kSetup, 1, 0, nullptr);
  EXPECT_EQ(rows(), (std::vector<std::string>{"DEF1.PRF", "[Alpha]", "[zeta]"}));
  press(kCancel);
  ChoosePlanFile(kPopup, &kSetup, 1, 1, nullptr);
  EXPECT_EQ(rows(), (std::vector<std::string>{"DEF.PLN", "[Alpha]", "[zeta]"}));
  press(kCancel);
  // Cancelling calls done but never the store.
  EXPECT_EQ(stored.calls, 0);
}

TEST_F(PlanChoosers, AnEmptyFolderListsNothing) {
  ChoosePlanFile(kPopup, &kSetup, 0, 0, nullptr);
  EXPECT_TRUE(rows().empty());
}

TEST_F(PlanChoosers, ChoosingStoresTheFileWithItsFolderRelativeToTheRunFolder) {
  folder("Plans");
  put("Plans/OFF3.PRF", planFile("F95:", 50));
  ChooseProfileFile(kPopup, &kSetup, 0, 1, nullptr);
  choose("[Plans]");
  EXPECT_EQ(cwd(), onC("Plans"));
  EXPECT_EQ(folderText(), onC("Plans"));
  EXPECT_EQ(rows(), (std::vector<std::string>{"OFF3.PRF"}));
  choose("OFF3.PRF");
  EXPECT_EQ(popup(), nullptr) << "the chooser closed";
  EXPECT_EQ(done.gadget, kSelect);
  // The folder is handed over as "Plans" because it lies inside the run folder, although the
  // chooser was showing the full path.
  EXPECT_EQ(done.folder, "Plans");
  EXPECT_EQ(done.name, "OFF3.PRF");
  EXPECT_EQ(stored.calls, 1);
  EXPECT_EQ(stored.plan, 0);
  EXPECT_EQ(stored.kind, 0);
  EXPECT_EQ(stored.half, 1);
  EXPECT_EQ(stored.folder, "Plans");
  EXPECT_EQ(stored.name, "OFF3.PRF");
  EXPECT_EQ(cwd(), onC()) << "back in the run folder";

  // Reopening starts where the last chooser closed.
  ChoosePlanFile(kPopup, &kSetup, 0, 0, nullptr);
  // This is the plan chooser opening where the profile chooser closed: the two share one
  // remembered folder.
  EXPECT_EQ(cwd(), onC("Plans"));
  EXPECT_EQ(folderText(), onC("Plans"));
  EXPECT_EQ(std::string(PlanChooserFolder()), onC("Plans"));
  press(kCancel);
}

TEST_F(PlanChoosers, AFileThatChangedItsSideIsNotStoredButTheChooserCloses) {
  put("OFF1.PRF", planFile("F95:", 30));
  ChooseProfileFile(kPopup, &kSetup, 0, 0, nullptr);
  list()->setCurSel(rowOf("OFF1.PRF"));
  // Growing the file from 30 to 31 bytes turns it from offence to defence after it was listed, so
  // the kind has to be checked again at the moment of choosing.
  put("OFF1.PRF", planFile("F95:", 31));
  press(kSelect);
  EXPECT_EQ(popup(), nullptr);
  EXPECT_EQ(done.gadget, kSelect);
  EXPECT_EQ(done.name, "OFF1.PRF");
  EXPECT_EQ(stored.calls, 0);
}

TEST_F(PlanChoosers, ADoubleClickOnAFolderOpensIt) {
  folder("Inner");
  put("Inner/A.PLN", planFile("G95:", 10));
  ChoosePlanFile(kPopup, &kSetup, 0, 0, nullptr);
  list()->setCurSel(rowOf("[Inner]"));
  list()->getDblClickFunc()(0, 0, 0, 0);
  EXPECT_EQ(cwd(), onC("Inner"));
  EXPECT_EQ(rows(), (std::vector<std::string>{"A.PLN"}));
}

TEST_F(PlanChoosers, UpAtTheRootShowsTheDrivesOfEachChooser) {
  const std::string data(1, platform::dataDriveLetter());
  ChooseProfileFile(kPopup, &kSetup, 0, 0, nullptr);
  // Up is pressed until the first row is a drive. The limit of 40 ends the loop if the drives
  // never appear, and the checks below then fail.
  for (int i = 0; i < 40; ++i) {
    std::vector<std::string> r = rows();
    if (!r.empty() && r[0][0] == '<') break;
    press(kUp);
  }
  // "A:" unasked, then every drive that can be made current but the data
  // disc's; the folder line is empty and the folder is the drive's root.
  EXPECT_EQ(rows(), (std::vector<std::string>{"<A:>", "<C:>"}));
  EXPECT_EQ(folderText(), "");
  EXPECT_EQ(cwd(), "C:\\");
  // A drive that cannot be made current leaves the chooser where it was.
  choose("<A:>");
  EXPECT_EQ(rows(), (std::vector<std::string>{"<A:>", "<C:>"}));
  press(kDrives);
  EXPECT_EQ(rows(), (std::vector<std::string>{"<A:>", "<C:>"}));
  press(kCancel);

  ChoosePlanFile(kPopup, &kSetup, 0, 0, nullptr);
  press(kDrives);
  // The plan chooser names its drives as roots, "C:\", and lists no "A:", unlike the profile
  // chooser above.
  EXPECT_EQ(rows(), (std::vector<std::string>{"<C:\\>", "<" + data + ":\\>"})) << "the data disc too";
  choose("<" + data + ":\\>");
  EXPECT_EQ(cwd(), data + ":\\");
  EXPECT_EQ(folderText(), data + ":\\");
  press(kUp);
  EXPECT_EQ(rows()[0], "<C:\\>") << "up at the data disc's root";
  press(kCancel);
  EXPECT_EQ(cwd(), onC()) << "back in the run folder";
}

TEST_F(PlanChoosers, NamesThatCannotBeChosen) {
  put(".hidden.PRF", planFile("F95:", 30));
  put("CON.PRF", planFile("F95:", 30));
  ChooseProfileFile(kPopup, &kSetup, 0, 0, nullptr);
  // A name that begins with "." is the host's hidden file: not offered.
  EXPECT_EQ(rows(), (std::vector<std::string>{"CON.PRF"}));
  // A device name shows message page 9, and the chooser stays.
  DWORD start = TickClock();
  choose("CON.PRF");
  EXPECT_GE(TickClock() - start, kHelpPageMs) << "message page 9 was shown";
  EXPECT_NE(popup(), nullptr);
  EXPECT_EQ(done.calls, 0);
  EXPECT_EQ(stored.calls, 0);
}

TEST_F(PlanChoosers, DeletingAsksFirst) {
  put("OFF1.PRF", planFile("F95:", 30));
  put("OFF2.PRF", planFile("F95:", 30));
  ChooseProfileFile(kPopup, &kSetup, 0, 0, nullptr);
  list()->setCurSel(rowOf("OFF1.PRF"));
  press(kDelete);
  // A null confirm layout was passed, so the question that opens is the default one.
  CRequester* confirm = GetHeadRequester()->findRequester(kConfirm);
  ASSERT_NE(confirm, nullptr);
  char name[64] = "";
  confirm->findGadget(1)->getString(name);
  EXPECT_STREQ(name, "OFF1.PRF");
  confirm->getHandleFunc()(kConfirmKeep);
  EXPECT_TRUE(platform::fileExists(file("OFF1.PRF").c_str()));
  list()->setCurSel(rowOf("OFF1.PRF"));
  press(kDelete);
  GetHeadRequester()->findRequester(kConfirm)->getHandleFunc()(kConfirmDelete);
  EXPECT_FALSE(platform::fileExists(file("OFF1.PRF").c_str()));
  // The list is read again after a deletion, so the row is gone without reopening the chooser.
  EXPECT_EQ(rows(), (std::vector<std::string>{"OFF2.PRF"}));
  // A file gone since it was listed opens no question.
  list()->setCurSel(0);
  ::unlink(file("OFF2.PRF").c_str());
  press(kDelete);
  // The question's popup stays loaded after its first use, so finding it proves nothing; only its
  // hidden state shows that no question was asked.
  EXPECT_TRUE(GetHeadRequester()->findRequester(kConfirm)->isHidden());
}
