// The file browser over a requester of its gadgets, in folders of the test's
// own; and the list scroller's two modes.
#include "file_browser.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "frame_testutil.h"
#include "io/files.h"
#include "vosk/host/glue.h"
#include "platform/paths.h"
#include "screens.h"
#include "ui/gadgets.h"
#include "ui/winfont.h"

using frontendtest::FrontEnd;

namespace {

// These ids repeat the "number" fields of the requester text below and must change with them.
// kOther is a button the browser is not told about, so its events should come back unchanged.
constexpr int16_t kList = 53, kUp = 50, kDown = 52, kSlider = 55, kDrives = 62, kName = 67, kOk = 42, kFolder = 66,
                  kOther = 43;

// Six rows of 20 pixels in font 0.
const char* const kChooser = R"({"number": 93, "gadgets": [
  {"number": 53, "kind": "list", "x": 20, "y": 40, "width": 200, "height": 120, "font": 0, "chain": 55},
  {"number": 56, "kind": "knob", "x": 222, "y": 62, "width": 18, "height": 22, "chain": 50},
  {"number": 55, "kind": "slider", "x": 222, "y": 40, "width": 18, "height": 120, "range": 10, "units": 6,
   "chain": 56},
  {"number": 50, "kind": "arrow", "direction": 0, "x": 250, "y": 40, "width": 18, "height": 20, "chain": 52},
  {"number": 52, "kind": "arrow", "direction": 1, "x": 250, "y": 140, "width": 18, "height": 20, "chain": 53},
  {"number": 62, "kind": "button", "x": 300, "y": 40, "width": 60, "height": 20, "text": "Drives"},
  {"number": 67, "kind": "edit", "x": 20, "y": 170, "width": 200, "height": 20, "max": 12},
  {"number": 42, "kind": "button", "x": 300, "y": 170, "width": 60, "height": 20, "text": "OK"},
  {"number": 43, "kind": "button", "x": 370, "y": 170, "width": 60, "height": 20, "text": "Cancel"},
  {"number": 66, "kind": "button", "x": 20, "y": 10, "width": 120, "height": 20, "text": ""}]})";

// Collects the real names in list order, not the cut or replaced texts that the rows show.
std::vector<std::string> names(FileBrowser& b) {
  std::vector<std::string> out;
  for (int i = 0; i < b.Count(); ++i) out.push_back(b.At(i)->GetName());
  return out;
}

std::string cwdText() {
  char buf[261];
  return _getcwd(buf, sizeof buf) ? buf : "(none)";
}

struct FilterLog {
  std::vector<std::string> names;
  std::vector<int> counts;
};
// A FileFilter is a bare function pointer with nowhere to carry state, so the filter writes its
// log here and SetUp() clears it for each test.
FilterLog filterLog;

// Lists the files whose name does not start with 'x'.
const char* skipX(const FileFindRecord& f, int listed, int* list) {
  // Logged before the decision, so files that are turned down appear in the log as well.
  filterLog.names.push_back(f.name);
  filterLog.counts.push_back(listed);
  *list = f.name[0] != 'x';
  return f.name[0] == 'c' ? "Called C" : nullptr;
}

// Loads the chooser requester from a file written for the test and gives the tests short ways to
// click, type and create files. The browser gets no events by itself: a test imitates the mouse or
// sets the field, then calls HandleEvent().
class Browser : public FrontEnd {
 protected:
  void SetUp() override {
    FrontEnd::SetUp();
    frontendtest::writeRequesterFile(file("req_new.req"), {kChooser});
    OpenRequesterFiles();
    r_ = LoadRequester(kLoadScreen, 93, nullptr, nullptr, nullptr);
    ASSERT_NE(r_, nullptr);
    list_ = static_cast<CListGadget*>(r_->findAnyGadget(kList));
    ASSERT_GT(list_->getItemHeight(), 0);
    // The height follows the measured item height, so exactly six rows show whatever size the font
    // has. The scrolling numbers in the tests depend on that six.
    list_->setHeight((int16_t)(6 * list_->getItemHeight()));
    // The drive list test changes this global setting, so TearDown() puts it back for the tests
    // that follow.
    savedCD_ = GlueApp.GetCD();
    filterLog = FilterLog{};
  }
  void TearDown() override {
    GlueApp.SetCD(savedCD_);
    FrontEnd::TearDown();
  }
  // The caller owns the browser. Some tests delete it by hand because they check the current
  // folder after its destruction; the others hold it in a unique_ptr.
  FileBrowser* make(const char* mask = "PRF", FileFilter filter = nullptr) {
    return new FileBrowser(mask, filter, r_, kList, kUp, kDown, kSlider, kDrives, kName, kOk, kFolder);
  }
  // A click on window row n (from 0) of the list, as the toolkit has it.
  void click(int row) {
    // A few pixels in from the left and from the row's top edge, so the point falls inside the row
    // and not on a border.
    const int x = list_->getWindowX() + 5, y = list_->getWindowY() + row * list_->getItemHeight() + 2;
    list_->mouseDown(x, y, 1, 0);
    list_->mouseUp(x, y, 1, 0);
  }
  // Replaces the whole text of the field; the browser reads it only when an OK is handled.
  void type(const char* text) { r_->findAnyGadget(kName)->setString(text); }
  std::string nameField() {
    char buf[64] = "";
    r_->findAnyGadget(kName)->getString(buf);
    return buf;
  }
  void put(const std::string& name, const std::string& bytes = "F95:") { ridgeback::test::writeFile(file(name), bytes); }
  CRequester* r_ = nullptr;
  CListGadget* list_ = nullptr;
  int16_t savedCD_ = -1;
};

}  // namespace

// With the data disc's letter set as the CD drive only C: is listed. With -1, which matches no
// letter, the data disc appears too.
TEST_F(Browser, TheDriveListLeavesOutTheDataDiscAndTheFloppies) {
  const int data = platform::dataDriveLetter() - 'A';
  struct Case {
    int16_t cd;
    std::vector<std::string> drives;
  } cases[] = {{(int16_t)data, {"C:"}}, {-1, {"C:", std::string(1, (char)('A' + data)) + ":"}}};
  for (const Case& c : cases) {
    GlueApp.SetCD(c.cd);
    // Listing switches through the drives, so the folder is noted to show that it is put back,
    // both after the listing and after the browser is gone.
    const std::string before = cwdText();
    FileBrowser* b = make();
    EXPECT_EQ(b->HandleEvent(kDrives), 0);
    EXPECT_EQ(names(*b), c.drives) << c.cd;
    for (int i = 0; i < b->Count(); ++i) EXPECT_EQ(b->At(i)->GetKind(), FileInfo::kDrive);
    EXPECT_EQ(cwdText(), before) << "the drive list leaves the folder where it was";
    // A drive chosen from the list is entered and listed.
    click(0);
    // Returns 0 because the listing cleared the remembered entry, so this counts as a first click.
    EXPECT_EQ(b->HandleEvent(0), 0);
    EXPECT_EQ(nameField(), "C:");
    // The field's "C:" matches the drive entry, so the OK is used up by entering the drive instead
    // of being passed on.
    EXPECT_EQ(b->HandleEvent(kOk), 0);
    EXPECT_EQ(b->At(0)->GetKind(), FileInfo::kFolder);
    delete b;
    EXPECT_EQ(cwdText(), before);
  }
}

TEST_F(Browser, OnlyASubfolderHasAParentAndNoFolderListsItself) {
  ASSERT_EQ(::mkdir("plans", 0777), 0);
  FileBrowser* b = make();
  EXPECT_EQ(names(*b), (std::vector<std::string>{"..", "plans"}));
  // At a root the path has three characters, which is how the fill knows to leave out the parent
  // entry.
  b->SetFolder("C:\\", "PRF", nullptr);
  std::vector<std::string> root = names(*b);
  EXPECT_EQ(std::count(root.begin(), root.end(), ".."), 0);
  EXPECT_EQ(std::count(root.begin(), root.end(), "."), 0);
  EXPECT_EQ(b->FolderText(), std::string("C:\\"));
  delete b;
}

TEST_F(Browser, FoldersAndFilesSortTogetherWithoutRegardToCase) {
  ASSERT_EQ(::mkdir("bravo", 0777), 0);
  put("Charlie.PRF");
  put("alpha.PRF");
  put("delta.PLN");
  std::unique_ptr<FileBrowser> b(make());
  // In plain byte order "Charlie.PRF" would come ahead of "alpha.PRF", as capitals sort before
  // small letters. The folder standing between two files shows that kinds are not grouped, and
  // "delta.PLN" is missing because the mask does not match it.
  EXPECT_EQ(names(*b), (std::vector<std::string>{"..", "alpha.PRF", "bravo", "Charlie.PRF"}));
  EXPECT_EQ(b->At(1)->GetKind(), FileInfo::kFile);
  EXPECT_EQ(b->At(2)->GetKind(), FileInfo::kFolder);
}

TEST_F(Browser, TheFilterSeesTheRunningCountOfListedFiles) {
  for (const char* n : {"a.PRF", "xb.PRF", "c.PRF", "d.PRF", "e.PLN"}) put(n);
  std::unique_ptr<FileBrowser> b(make("PRF", skipX));
  EXPECT_EQ(names(*b), (std::vector<std::string>{"..", "a.PRF", "c.PRF", "d.PRF"}));
  // Only the display text is replaced; the list of names above still has "c.PRF" for the same
  // entry.
  EXPECT_STREQ(b->At(2)->GetDisplayName(), "Called C") << "the filter's text";
  ASSERT_EQ(filterLog.names.size(), 4u) << "only the mask's files";
  int listed = 0;
  // The order in which files are found is not assumed: the expected count is rebuilt from the log.
  // If they came as a, xb, c, d the counts would be 0, 1, 1, 2.
  for (size_t i = 0; i < filterLog.names.size(); ++i) {
    EXPECT_EQ(filterLog.counts[i], listed) << filterLog.names[i];
    if (filterLog.names[i][0] != 'x') ++listed;
  }
}

TEST_F(Browser, RowsAndTheNameFieldShowNamesCutAtTheirFirstDot) {
  ASSERT_EQ(::mkdir("plain", 0777), 0);
  ASSERT_EQ(::mkdir("my.dir", 0777), 0);
  put("OFF2.PRF");
  std::unique_ptr<FileBrowser> b(make());
  ASSERT_EQ(names(*b), (std::vector<std::string>{"..", "my.dir", "OFF2.PRF", "plain"}));
  struct Case {
    int16_t row;
    // The folder "my.dir" is cut like a file name, while ".." is kept whole.
    const char* text;
  } cases[] = {{0, ".."}, {1, "my"}, {2, "OFF2"}, {3, "plain"}};
  for (const Case& c : cases) {
    const char* t = FileBrowser::RowText(kList, c.row);
    ASSERT_NE(t, nullptr) << c.row;
    EXPECT_STREQ(t, c.text);
  }
  EXPECT_EQ(FileBrowser::RowText(kList, 4), nullptr) << "past the last entry";
  EXPECT_EQ(FileBrowser::RowText(kList + 1, 0), nullptr) << "another list";
  // Called for its side effect: asking for a row sets the list's colours to suit that entry.
  FileBrowser::RowText(kList, 2);
  EXPECT_EQ(list_->getUnselColor(), 3) << "a file";
  FileBrowser::RowText(kList, 3);
  EXPECT_EQ(list_->getUnselColor(), 10) << "a folder";
  click(2);
  EXPECT_EQ(b->HandleEvent(0), 0);
  EXPECT_EQ(nameField(), "OFF2");
  click(0);
  EXPECT_EQ(b->HandleEvent(0), 0);
  EXPECT_EQ(nameField(), "..");
}

TEST_F(Browser, TheSameRowClickedTwiceActsAsOk) {
  put("a.PRF");
  put("b.PRF");
  std::unique_ptr<FileBrowser> b(make());
  // Row 0 holds "..", so rows 1 and 2 are the two files.
  click(1);
  EXPECT_EQ(b->HandleEvent(0), 0);
  click(2);
  EXPECT_EQ(b->HandleEvent(0), 0) << "another row only moves the choice";
  click(2);
  EXPECT_EQ(b->HandleEvent(0), kOk);
  // The field holds the cut name "b", which does not equal "b.PRF", so no entry is found and the
  // field's own text comes back.
  EXPECT_STREQ(b->GetName(), "b") << "the name field's text, for the screen to finish";
  // The list's own number with the changed flag counts the same.
  click(1);
  // The last entry clicked was the other file, so this first click only moves the choice and the
  // next one is the OK.
  EXPECT_EQ(b->HandleEvent(kList), 0);
  click(1);
  EXPECT_EQ(b->HandleEvent(kList), kOk);
  // Without a click the list's event is the screen's.
  EXPECT_EQ(b->HandleEvent(0), 0);
  // An id the browser does not know is handed back for the screen to deal with.
  EXPECT_EQ(b->HandleEvent(kOther), kOther);
}

TEST_F(Browser, AnEmptyRowClickedRightAfterAFillCountsAsOk) {
  put("a.PRF");
  std::unique_ptr<FileBrowser> b(make());
  // Only ".." and one file are listed, so row 4 is empty. Its missing entry equals the null that
  // the fill left as the last one clicked.
  click(4);
  EXPECT_EQ(b->HandleEvent(0), kOk);
}

TEST_F(Browser, ATypedFolderIsEnteredAndATypedFileGoesToTheScreen) {
  ASSERT_EQ(::mkdir("Plans", 0777), 0);
  put("Plans/OFF1.PRF");
  const std::string start = cwdText();
  std::unique_ptr<FileBrowser> b(make());
  type("plans");
  // The match ignores case, but the folder is entered by the entry's own name, hence the capital
  // in the path expected next.
  EXPECT_EQ(b->HandleEvent(kOk), 0);
  EXPECT_EQ(cwdText(), start + "\\Plans");
  EXPECT_EQ(b->FolderText(), start + "\\Plans");
  EXPECT_EQ(names(*b), (std::vector<std::string>{"..", "OFF1.PRF"}));
  // Without its extension the text matches no entry, so GetName() gives back what was typed, in
  // the case it was typed.
  type("off1");
  EXPECT_EQ(b->HandleEvent(kOk), kOk);
  EXPECT_STREQ(b->GetName(), "off1");
  // The full name does match, and GetName() now returns the entry's name and not the field's text.
  type("OFF1.PRF");
  EXPECT_EQ(b->HandleEvent(kOk), kOk);
  EXPECT_STREQ(b->GetName(), "OFF1.PRF") << "the entry found";
  type("..");
  EXPECT_EQ(b->HandleEvent(kOk), 0);
  EXPECT_EQ(cwdText(), start);
}

TEST_F(Browser, DownScrollsAtTheLastRowAndStopsAtTheLastEntry) {
  for (int i = 0; i < 8; ++i) put(std::string("f").append(std::to_string(i)).append(".PRF"));
  std::unique_ptr<FileBrowser> b(make());
  // Eight files and the parent folder.
  ASSERT_EQ(b->Count(), 9);
  ASSERT_EQ(b->VisibleRows(), 6);
  // With nothing selected the first press takes row 1, so six presses end on row 6, which the
  // gadget counts as 5, and the window has not moved yet.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b->HandleEvent(kDown), 0);
  EXPECT_EQ(list_->getCurSel(), 5);
  EXPECT_EQ(b->Top(), 0);
  // Three of these five presses scroll; the other two do nothing, since top 3 plus six rows
  // already reaches the ninth entry.
  for (int i = 0; i < 5; ++i) b->HandleEvent(kDown);
  EXPECT_EQ(b->Top(), 3) << "the window shows the last entry and goes no further";
  EXPECT_EQ(static_cast<CSliderGadget*>(r_->findAnyGadget(kSlider))->getPos(), 3);
  EXPECT_EQ(nameField(), "f7");
  // Going up first moves the selection through the window, and only a further press on the top row
  // scrolls it.
  for (int i = 0; i < 5; ++i) b->HandleEvent(kUp);
  EXPECT_EQ(list_->getCurSel(), 0);
  EXPECT_EQ(b->Top(), 3);
  b->HandleEvent(kUp);
  EXPECT_EQ(b->Top(), 2);
  static_cast<CSliderGadget*>(r_->findAnyGadget(kSlider))->setPos(1);
  b->HandleEvent(kSlider);
  EXPECT_EQ(b->Top(), 1);
  // The browser keeps its own top and feeds the rows through RowText(), so the gadget's index does
  // not follow.
  EXPECT_EQ(list_->getTopIndex(), 0) << "a row list's own window stays put";
}

TEST_F(Browser, DestroyingPutsBackTheStartFolderAfterACancelElsewhere) {
  ASSERT_EQ(::mkdir("Other", 0777), 0);
  const std::string start = cwdText();
  FileBrowser* b = make();
  // A name without a drive is taken relative to the current folder.
  b->SetFolder("Other", "PRF", nullptr);
  EXPECT_EQ(cwdText(), start + "\\Other");
  EXPECT_EQ(b->HandleEvent(kOther), kOther) << "the screen's cancel";
  delete b;
  EXPECT_EQ(cwdText(), start);
  EXPECT_EQ(FileBrowser::Current(), nullptr);
  // With no current browser the row routine must answer null, as a list may still ask it for rows.
  EXPECT_EQ(FileBrowser::RowText(kList, 0), nullptr);
  // From the data disc too.
  b = make();
  const std::string data = std::string(1, platform::dataDriveLetter()) + ":\\";
  // The drive has to be restored here as well as the folder, since this path may lie on another
  // drive.
  b->SetFolder(data.c_str(), "PRF", nullptr);
  EXPECT_EQ(cwdText(), data);
  delete b;
  EXPECT_EQ(cwdText(), start);
}

TEST_F(Browser, TheFolderLineDropsCharactersFromItsFront) {
  std::string deep = "a-rather-long-folder-name";
  ASSERT_EQ(::mkdir(deep.c_str(), 0777), 0);
  std::unique_ptr<FileBrowser> b(make());
  b->SetFolder(deep.c_str(), "PRF", nullptr);
  CGadget* line = r_->findAnyGadget(kFolder);
  char shown[300] = "";
  line->getString(shown);
  const std::string full = b->FolderText();
  // Proves the path really was too wide for the line; without this the check that the shown text
  // is its tail would pass trivially.
  ASSERT_GT(full.size(), std::string(shown).size());
  EXPECT_EQ(full.substr(full.size() - std::string(shown).size()), shown);
  EXPECT_LE(CWinFont::getStrWidth(line->getFont(), shown), line->getWidth());
}

// ---- the list scroller ----

namespace {

// Loads the same chooser with six visible rows, but needs no files or browser, as the scroller
// works from a count alone.
class Scroller : public FrontEnd {
 protected:
  void SetUp() override {
    FrontEnd::SetUp();
    frontendtest::writeRequesterFile(file("req_new.req"), {kChooser});
    OpenRequesterFiles();
    r_ = LoadRequester(kLoadScreen, 93, nullptr, nullptr, nullptr);
    ASSERT_NE(r_, nullptr);
    auto* list = static_cast<CListGadget*>(r_->findAnyGadget(kList));
    list->setHeight((int16_t)(6 * list->getItemHeight()));
  }
  CRequester* r_ = nullptr;
};

}  // namespace

// Tries both modes at the top, in the middle and at the end of the list, with lists longer and
// shorter than the window, and last an event of 0, which must leave everything in place.
TEST_F(Scroller, BothModesMoveTheirWindowAndCursor) {
  // Six rows shown. Each case: mode, count, top and cursor before, the
  // gadget, then top and cursor after.
  struct Case {
    int16_t mode, count, top, cursor, gadget, wantTop, wantCursor;
  } cases[] = {
      {0, 20, 0, 0, kUp, 0, 0},      {0, 20, 3, 0, kUp, 2, 0},       {0, 20, 0, 0, kDown, 1, 0},
      {0, 20, 14, 0, kDown, 14, 0},  {0, 4, 0, 0, kDown, 0, 0},      {1, 20, 0, 1, kUp, 0, 1},
      {1, 20, 2, 1, kUp, 1, 1},      {1, 20, 2, 3, kUp, 2, 2},       {1, 20, 0, 1, kDown, 0, 2},
      {1, 20, 0, 5, kDown, 1, 5},    {1, 20, 14, 5, kDown, 14, 6},   {1, 20, 14, 6, kDown, 14, 6},
      {1, 3, 0, 3, kDown, 0, 3},     {1, 3, 0, 2, kDown, 0, 3},      {1, 20, 4, 4, 0, 4, 4},
  };
  for (const Case& c : cases) {
    ListScroller s(c.count, c.mode, r_, kSlider, kUp, kDown, kList);
    ASSERT_EQ(s.VisibleRows(), 6);
    EXPECT_EQ(s.CursorRow(), c.mode ? 1 : 0);
    // Walk to the starting position with the slider, then the cursor.
    auto* slider = static_cast<CSliderGadget*>(r_->findAnyGadget(kSlider));
    // The scroller has no setter for its top, so the start is reached by a slider event, which
    // also puts the cursor on row 1.
    slider->setPos(c.top);
    s.Scroll(kSlider);
    ASSERT_EQ(s.GetTop(), c.top);
    // Row 5 takes four presses. Row 6 can be reached only at top 14 of 20 items, where there is
    // nothing left to scroll to, so the case that starts there uses that top.
    for (int i = 1; i < c.cursor; ++i) s.Scroll(kDown);
    ASSERT_EQ(s.GetTop(), c.top) << c.mode << " " << c.count << " " << c.top << " " << c.cursor;
    ASSERT_EQ(s.CursorRow(), c.mode ? c.cursor : 0);
    s.Scroll(c.gadget);
    EXPECT_EQ(s.GetTop(), c.wantTop) << c.mode << " " << c.count << " " << c.top << " " << c.cursor << " " << c.gadget;
    EXPECT_EQ(s.CursorRow(), c.wantCursor) << c.mode << " " << c.count << " " << c.top << " " << c.cursor;
    auto* list = static_cast<CListGadget*>(r_->findAnyGadget(kList));
    // Cursor rows count from 1 and the gadget from 0; without a cursor the expected value is -1,
    // no selection.
    EXPECT_EQ(list->getCurSel(), c.wantCursor - 1) << "the list's cursor row";
    if (c.gadget != 0) { EXPECT_EQ(slider->getPos(), c.wantTop); }
    EXPECT_EQ(s.Index(0), c.wantTop);
    // The window's rows are 0 to 5, so 6 is the first one below it.
    EXPECT_EQ(s.Index(6), -1);
  }
}

TEST_F(Scroller, TheSliderPutsTheCursorBackOnTheFirstRow) {
  ListScroller s(30, 1, r_, kSlider, kUp, kDown, kList);
  s.Scroll(kDown);
  s.Scroll(kDown);
  // Two presses from row 1, with the window still at the top, so the slider has a cursor to move
  // back.
  ASSERT_EQ(s.CursorRow(), 3);
  static_cast<CSliderGadget*>(r_->findAnyGadget(kSlider))->setPos(7);
  s.Scroll(kSlider);
  EXPECT_EQ(s.GetTop(), 7);
  EXPECT_EQ(s.CursorRow(), 1);
  // The same scroller can take a new count: position and cursor start over and the slider's range
  // becomes the new count.
  s.Reset(r_, 5);
  EXPECT_EQ(s.GetTop(), 0);
  EXPECT_EQ(s.CursorRow(), 1);
  EXPECT_EQ(static_cast<CSliderGadget*>(r_->findAnyGadget(kSlider))->getRange(), 5);
}
