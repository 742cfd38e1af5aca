/*
 * Drives the platform's printing calls as a Windows program would, from PrintDlgA through
 * StartDocA and drawing to EndDoc, then checks the PDF under "printout", the arguments lp receives
 * and the in-memory records. Nobody sits at the dialog: script lines answer it or work its
 * controls, so they must be queued before PrintDlgA is called. The Print fixture gives each of its
 * tests a temporary working folder and resets the paper, job name, script and hook log. Finished
 * pages are judged through outside PDF tools, whose output is converted back to printer units or
 * read as pixels. The working folder, PATH and umask belong to the whole process, so these tests
 * cannot run side by side in threads.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "controls.h"
#include "dialogs/resources.h"
#include "headless.h"
#include "printing.h"
#include "program.h"
#include "tests/outside_reader.h"
#include "tests/temp_dir.h"
#include "win.h"

namespace {

using ridgeback::test::TempDir;

// One message as the hook received it. Whether the handle was a window is asked during the call,
// because the dialog may be gone once PrintDlgA has returned.
struct HookCall {
  bool wasWindow;
  UINT message;
  LPARAM lp;
};
// Global because the hook is a plain function pointer and has no other place to keep what it
// hears. SetUp empties it, so counts start from zero in each test.
std::vector<HookCall> hookCalls;

// Returning 0 claims no message, so the dialog goes on with its own handling of each one.
uintptr_t Hook(HWND dialog, UINT message, WPARAM, LPARAM lp) {
  hookCalls.push_back({IsWindow(dialog) != 0, message, lp});
  return 0;
}

// A working folder with "printout" for each test.
class Print : public ::testing::Test {
 protected:
  void SetUp() override {
    char buf[4096];
    // Read before the chdir below so that TearDown can go back. If getcwd fails, for instance on a
    // path longer than the buffer, the root stands in.
    old_ = ::getcwd(buf, sizeof buf) ? buf : "/";
    // Printouts are looked for relative to the working folder, so this move keeps one test's PDFs
    // away from another's. A failed assertion in SetUp also keeps the test body from running.
    ASSERT_EQ(::chdir(dir_.path.c_str()), 0);
    ::mkdir("printout", 0755);
    // A script line left by an earlier test would otherwise be taken for this test's dialog.
    platform::headless::clearScript();
    // Pins the paper, since the expected page measures below are those of A4 and must not hang on
    // the default.
    platform::printing::ChoosePaper(platform::printing::PaperChoice::A4);
    platform::setPrintJobName("Test Job");
    hookCalls.clear();
  }
  // Undoes the process-wide settings even after a failed assertion in the body. dir_ is destroyed
  // after this returns, by which time the process has stepped out of that folder.
  void TearDown() override {
    platform::printing::ChoosePaper(platform::printing::PaperChoice::Default);
    platform::printing::Recording(false);
    platform::printing::ClearRecords();
    if (::chdir(old_.c_str()) != 0) return;
  }
  // A document open on a new printer DC ("PDF file").
  HDC Open(const char* name) {
    PRINTDLGA pd = Dialog(PD_RETURNDC);
    if (!PrintDlgA(&pd)) return nullptr;
    // The two global blocks belong to the caller of PrintDlgA. Drawing goes through the DC alone,
    // so they can be freed before the document starts.
    GlobalFree(pd.hDevMode);
    GlobalFree(pd.hDevNames);
    DOCINFOA doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = name;
    if (StartDocA(pd.hDC, &doc) <= 0) return nullptr;
    // The first page is already started here, so a one-page test draws at once and finishes with
    // Close. A null result means the dialog was refused or the document did not start.
    StartPage(pd.hDC);
    return pd.hDC;
  }
  // Ends the page and the document and lets the DC go; the document's
  // answer.
  int Close(HDC dc) {
    // The order matters: the page must end before its document, and EndDoc's answer has to be kept
    // before the DC is deleted. A value above zero is success.
    EndPage(dc);
    int done = EndDoc(dc);
    DeleteDC(dc);
    return done;
  }
  // The PDF of a document, "" when there is none.
  std::string Pdf(const char* name) {
    std::string path = dir_.path + "/printout/" + name + ".pdf";
    return std::filesystem::exists(path) ? path : "";
  }
  // Fills in the hook whatever the flags, but it is called only when PD_ENABLEPRINTHOOK is among
  // them. Tests that need another hook overwrite the field afterwards.
  PRINTDLGA Dialog(DWORD flags) {
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.Flags = flags;
    pd.lpfnPrintHook = Hook;
    return pd;
  }
  TempDir dir_;
  std::string old_;
};

TEST_F(Print, TheDialogCallsItsHookAndGivesADeviceContext) {
  PRINTDLGA pd = Dialog(PD_RETURNDC | PD_ENABLEPRINTHOOK);
  ASSERT_TRUE(PrintDlgA(&pd));
  // The hook hears the dialog's messages, its initialisation with the
  // caller's structure once.
  ASSERT_GE(hookCalls.size(), 1u);
  int inits = 0;
  for (const HookCall& c : hookCalls) {
    EXPECT_TRUE(c.wasWindow);
    if (c.message != WM_INITDIALOG) continue;
    ++inits;
    // WM_INITDIALOG carries the address of the caller's own structure, not of a copy. The
    // comparison works here because pd is still the same local variable.
    EXPECT_EQ(c.lp, (LPARAM)&pd);
  }
  EXPECT_EQ(inits, 1);
  ASSERT_NE(pd.hDC, nullptr);
  // GlobalFree answers null when it succeeds and the handle itself when it fails.
  EXPECT_EQ(GlobalFree(pd.hDevMode), nullptr);
  EXPECT_EQ(GlobalFree(pd.hDevNames), nullptr);
  // A4 is 210 by 297 mm; at 300 units per inch that is 210 / 25.4 * 300 = 2480 and 297 / 25.4 *
  // 300 = 3508, rounded.
  EXPECT_EQ(GetDeviceCaps(pd.hDC, PHYSICALWIDTH), 2480);
  EXPECT_EQ(GetDeviceCaps(pd.hDC, PHYSICALHEIGHT), 3508);
  // A margin of 75 units on each side cannot be printed on, which takes 150 off the width. The
  // same 75 comes back below wherever a drawing coordinate is compared with a place on the paper.
  EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZRES), 2480 - 150);
  EXPECT_EQ(GetDeviceCaps(pd.hDC, LOGPIXELSY), 300);
  // A context that never started a document leaves nothing behind.
  EXPECT_TRUE(DeleteDC(pd.hDC));
  EXPECT_TRUE(std::filesystem::is_empty(dir_.file("printout")));

  // Counted before the second dialog, so one stray message from it would change the size.
  size_t heard = hookCalls.size();
  PRINTDLGA quiet = Dialog(PD_RETURNDC);
  ASSERT_TRUE(PrintDlgA(&quiet));
  EXPECT_EQ(hookCalls.size(), heard);  // no hook without its flag
  DeleteDC(quiet.hDC);
  GlobalFree(quiet.hDevMode);
  GlobalFree(quiet.hDevNames);
}

TEST_F(Print, TheScriptAnswersTheDialogByButtonText) {
  struct Case {
    const char* answer;
    bool confirmed;
  } cases[] = {{"Cancel", false}, {"cancel", false}, {"PDF file", true}, {"pdf FILE", true}, {"No such printer", true}};
  for (auto& c : cases) {
    // The answer is tied to the dialog's caption, "Print", and its text is compared without regard
    // to case. A name that matches nothing still confirms the dialog, so a misspelt printer in a
    // script does not act as Cancel.
    platform::headless::addScriptLine(std::string("answer Print = ") + c.answer);
    PRINTDLGA pd = Dialog(PD_RETURNDC);
    EXPECT_EQ(PrintDlgA(&pd) != 0, c.confirmed) << c.answer;
    EXPECT_EQ(pd.hDC != nullptr, c.confirmed) << c.answer;
    if (pd.hDC) DeleteDC(pd.hDC);
    GlobalFree(pd.hDevMode);
    GlobalFree(pd.hDevNames);
  }
  // A message box of another caption keeps its own answers.
  platform::headless::addScriptLine("answer Print = Cancel");
  EXPECT_EQ(MessageBoxA(nullptr, "Sure?", "Other", MB_YESNO), IDYES);
}

TEST_F(Print, FacesByNameWeightAndCellHeight) {
  auto extent = [](const char* face, int weight, const char* text, int height = 100) {
    HDC dc = CreateCompatibleDC(nullptr);
    // A positive height asks for the whole character cell, while a negative one asks for the
    // letters without internal leading. That is why the measured cy can be expected to be exactly
    // 100.
    HFONT f = CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0, face);
    SelectObject(dc, f);
    SIZE s{};
    EXPECT_TRUE(GetTextExtentPoint32A(dc, text, (int)std::strlen(text), &s));
    // The DC goes first because GDI does not delete a font that is still selected into one, and
    // the DeleteObject below is expected to succeed.
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(f));
    return s;
  };
  SIZE regular = extent("Arial", 400, "HELLO"), bold = extent("Arial", 700, "HELLO");
  EXPECT_EQ(regular.cy, 100);  // the cell height asked for
  EXPECT_EQ(bold.cy, 100);
  EXPECT_GT(bold.cx, regular.cx);
  // "Courier New" is the fixed-pitch face: every letter as wide.
  EXPECT_EQ(extent("Courier New", 400, "iiii").cx, extent("Courier New", 400, "MMMM").cx);
  // The counterpart to the fixed-pitch check: in a proportional face the same two strings must
  // differ, or equal widths above would prove nothing.
  EXPECT_LT(extent("Arial", 400, "iiii").cx, extent("Arial", 400, "MMMM").cx);
  // Widths grow with the height.
  EXPECT_NEAR(regular.cx * 2.0, extent("Arial", 400, "HELLO", 200).cx, 2.0);
}

TEST_F(Print, ADocumentBecomesAPdfWithItsTitleAndPages) {
  // Switched on before the document starts, so that its texts and page ends are listed.
  platform::printing::Recording(true);
  PRINTDLGA pd = Dialog(PD_RETURNDC);
  ASSERT_TRUE(PrintDlgA(&pd));
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
  HDC dc = pd.hDC;
  DOCINFOA doc{};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = "Season Book";
  ASSERT_GT(StartDocA(dc, &doc), 0);
  // The refused call must leave the first document usable, as the pages below are drawn into it.
  EXPECT_EQ(StartDocA(dc, &doc), SP_ERROR);  // one document at a time
  HFONT f = CreateFontA(60, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(dc, f);
  // SetBkMode returns the mode it replaces, and a new DC starts out as OPAQUE.
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  for (int page = 0; page < 3; ++page) {
    ASSERT_GT(StartPage(dc), 0);
    // Ten ASCII characters and the single byte 0xE9 make up the 11 passed. The last one checks
    // that text beyond ASCII is accepted too.
    EXPECT_TRUE(TextOutA(dc, 100, 200, "Page text \xe9", 11));
    ASSERT_GT(EndPage(dc), 0);
  }
  ASSERT_GT(EndDoc(dc), 0);
  // The first EndDoc closed the document, so there is nothing left to end and the second must
  // fail.
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  if (old) SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(f);
  const auto& records = platform::printing::Records();
  ASSERT_EQ(records.size(), 1u);
  const auto& r = records[0];
  EXPECT_EQ(r.document, "Season Book");
  EXPECT_EQ(r.pageEnds, 3);
  ASSERT_EQ(r.texts.size(), 3u);
  // Pages are counted from 0 in the records, so the text of the third page carries 2.
  EXPECT_EQ(r.texts[2].page, 2);
  EXPECT_EQ(r.texts[0].x, 100);
  EXPECT_EQ(r.texts[0].y, 200);
  EXPECT_EQ(r.texts[0].height, 60);
  EXPECT_EQ(r.texts[0].weight, 700);
  // Named by the document, in the working folder's "printout".
  EXPECT_EQ(r.file, dir_.path + "/printout/Season Book.pdf");
  std::string pdf = ridgeback::test::readFile(r.file);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  // The search runs over the raw bytes of the PDF, so it passes only while the title is stored
  // uncompressed and as plain characters.
  EXPECT_NE(pdf.find("Season Book"), std::string::npos);
}

// The system's printers as lpstat lists them; the one chosen is handed the
// finished PDF by lp, with the name as one argument.
TEST_F(Print, APrinterChosenIsHandedTheFinishedPdf) {
  // This folder is put at the front of PATH below, so the scripts in it are found ahead of the
  // system's own lpstat and lp.
  const std::string bin = dir_.file("bin");
  ::mkdir(bin.c_str(), 0755);
  // Writes a shell script and marks it executable; without the mode change it could not be started
  // by name.
  auto script = [&](const std::string& name, const std::string& body) {
    ridgeback::test::writeFile(bin + "/" + name, "#!/bin/sh\n" + body);
    ::chmod((bin + "/" + name).c_str(), 0755);
  };
  const std::string args = dir_.file("lp.args");
  // The doubled backslashes leave \n for the shell's printf to turn into line ends. The result is
  // seven names and one blank line, one name more than the list is to hold, so "5" must drop off.
  script("lpstat", "printf 'Office Laser\\nLab\\n\\n1\\n2\\n3\\n4\\n5\\n'\n");
  // A bar after each argument shows where it ends. A path with spaces that had been split would
  // show up as several pieces.
  script("lp", "for a in \"$@\"; do printf '%s|' \"$a\"; done > '" + args + "'\n");
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
  std::vector<std::string> printers = platform::printing::Printers();
  // The script says "lab" while the list says "Lab": the printer is found regardless of case, and
  // lp must get the spelling from the list.
  platform::headless::addScriptLine("answer Print = lab");
  PRINTDLGA pd = Dialog(PD_RETURNDC);
  BOOL ok = PrintDlgA(&pd);
  // A plain if instead of an assertion, because an early return here would skip the line that puts
  // PATH back. The outcome is asserted once PATH is restored.
  if (ok) {
    DOCINFOA doc{};
    doc.cbSize = sizeof doc;
    // In a shell command line the semicolon and the spaces would break this name apart. It has to
    // reach the file name and lp's argument whole.
    doc.lpszDocName = "To; the lab";
    StartDocA(pd.hDC, &doc);
    StartPage(pd.hDC);
    EndPage(pd.hDC);
    EXPECT_GT(EndDoc(pd.hDC), 0);
    DeleteDC(pd.hDC);
  }
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
  ::setenv("PATH", oldPath.c_str(), 1);
  // At most six, blank lines left out.
  EXPECT_EQ(printers, (std::vector<std::string>{"Office Laser", "Lab", "1", "2", "3", "4"}));
  ASSERT_TRUE(ok);
  std::string got;
  // lp may still be at work when EndDoc returns, so its output is polled every 10 ms, up to 200
  // times or about two seconds.
  for (int i = 0; i < 200 && got.empty(); ++i) {
    ::usleep(10000);
    got = ridgeback::test::readFile(args);
  }
  const std::string pdf = dir_.path + "/printout/To; the lab.pdf";
  EXPECT_EQ(got, "-d|Lab|" + pdf + "|");
  EXPECT_TRUE(std::filesystem::exists(pdf));
}

// ---- the dialog's controls -----------------------------------------------------------

// Script lines 100 ms apart from now, for the dialog when it opens.
void Work(const std::string& dialog, const std::vector<std::string>& lines) {
  uint64_t at = platform::headless::nowMillis() + 50;
  platform::headless::addScriptLine(std::to_string(at) + " await " + dialog);
  for (const std::string& l : lines) {
    at += 100;
    platform::headless::addScriptLine(std::to_string(at) + " " + l);
  }
}

// Stand-ins for lpstat (one printer, "Lab") and lp (which keeps its
// arguments) on the PATH while the test runs.
class FakePrinter {
 public:
  // Create this before the dialog opens, since the printer is looked up through PATH, and keep it
  // alive until lp has been started.
  explicit FakePrinter(const TempDir& dir) : bin_(dir.file("bin")), args_(dir.file("lp.args")) {
    ::mkdir(bin_.c_str(), 0755);
    ridgeback::test::writeFile(bin_ + "/lpstat", "#!/bin/sh\necho Lab\n");
    // The arguments go to a temporary name and are then renamed. A rename within one folder
    // happens in one step, so Arguments finds either no file or a complete one, never half a line.
    ridgeback::test::writeFile(bin_ + "/lp", "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\"; done > '" + args_ +
                                                 ".tmp' && mv '" + args_ + ".tmp' '" + args_ + "'\n");
    ::chmod((bin_ + "/lpstat").c_str(), 0755);
    ::chmod((bin_ + "/lp").c_str(), 0755);
    old_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin_ + ":" + old_).c_str(), 1);
  }
  // Being a destructor, this restores PATH even when a failed assertion leaves the test early.
  ~FakePrinter() { ::setenv("PATH", old_.c_str(), 1); }
  // What lp was given, "" when it has not run within a second.
  std::string Arguments() const {
    std::string got;
    for (int i = 0; i < 100 && got.empty(); ++i) {
      // The loop relies on readFile giving an empty string while the file does not exist yet.
      got = ridgeback::test::readFile(args_);
      if (got.empty()) ::usleep(10000);
    }
    return got;
  }
  // Removes what the previous print left. Without it Arguments would return at once with the old
  // line, and a case where lp must not run would seem to have run it.
  void Forget() const { ::unlink(args_.c_str()); }

 private:
  std::string bin_, args_, old_;
};

int PdfCount(const std::string& folder) {
  int n = 0;
  // The comparison adds 1 or 0 for each entry. Only the folder itself is looked at, not folders
  // below it, and the extension must match in lower case.
  for (auto& e : std::filesystem::directory_iterator(folder)) n += e.path().extension() == ".pdf";
  return n;
}

// Copies and collate reach lp as arguments of their own; "Print to file"
// and "PDF file" keep the PDF only; the PDF is written once whatever the
// number of copies.
TEST_F(Print, CopiesCollateAndPrintToFile) {
  FakePrinter lp(dir_);
  // In the scripts 1139 is the list of printers, picked by text or by place (0 is the PDF file, 1
  // is Lab). 1154 holds the copies, 1041 is collate, 1040 is print to file and 1 is OK.
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    // A single copy adds no -n, and collate adds an -o option only when it was pressed, so "one"
    // expects nothing beyond the printer's name.
    std::string lpArgs;  // before the PDF's path; "" when lp must not run
    // The count comes back as typed even when no printer is involved: "the PDF file" enters 4 and
    // expects 4.
    WORD copies;
    DWORD flags;
  } cases[] = {
      {"three collated",
       {"pick PLATFORM_PRINT 1139 \"Lab\"", "edit PLATFORM_PRINT 1154 3", "press PLATFORM_PRINT 1041",
        "press PLATFORM_PRINT 1"},
       "-d|Lab|-n|3|-o|collate=true|", 3, PD_COLLATE},
      {"two not collated", {"pick PLATFORM_PRINT 1139 1", "edit PLATFORM_PRINT 1154 2", "press PLATFORM_PRINT 1"},
       "-d|Lab|-n|2|", 2, 0},
      {"one", {"pick PLATFORM_PRINT 1139 1", "press PLATFORM_PRINT 1"}, "-d|Lab|", 1, 0},
      {"to a file", {"pick PLATFORM_PRINT 1139 1", "press PLATFORM_PRINT 1040", "press PLATFORM_PRINT 1"}, "", 1,
       PD_PRINTTOFILE},
      {"the PDF file", {"pick PLATFORM_PRINT 1139 0", "edit PLATFORM_PRINT 1154 4", "press PLATFORM_PRINT 1"}, "", 4, 0},
  };
  // Numbers the documents and is also the expected count of PDFs. After the third case there must
  // be exactly three files, so a PDF written once per copy would be caught.
  int n = 0;
  for (const Case& c : cases) {
    lp.Forget();
    Work("PLATFORM_PRINT", c.lines);
    PRINTDLGA pd = Dialog(PD_RETURNDC);
    ASSERT_TRUE(PrintDlgA(&pd)) << c.what;
    EXPECT_EQ(pd.nCopies, c.copies) << c.what;
    // Masks out the other bits, such as the PD_RETURNDC that was passed in, so only the two the
    // controls can change are compared.
    EXPECT_EQ(pd.Flags & (PD_COLLATE | PD_PRINTTOFILE), c.flags) << c.what;
    GlobalFree(pd.hDevMode);
    GlobalFree(pd.hDevNames);
    std::string name = "Copies " + std::to_string(++n);
    DOCINFOA doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = name.c_str();
    ASSERT_GT(StartDocA(pd.hDC, &doc), 0);
    StartPage(pd.hDC);
    EndPage(pd.hDC);
    EXPECT_GT(EndDoc(pd.hDC), 0);
    DeleteDC(pd.hDC);
    const std::string pdf = dir_.path + "/printout/" + name + ".pdf";
    EXPECT_TRUE(std::filesystem::exists(pdf)) << c.what;
    EXPECT_EQ(PdfCount(dir_.file("printout")), n) << c.what;
    if (c.lpArgs.empty()) {
      ::usleep(100000);
      // Arguments waits its full second before giving "", so an lp that was started late would
      // still be noticed. The cases without a printer are slow for that reason.
      EXPECT_EQ(lp.Arguments(), "") << c.what;
    } else {
      // For "three collated" the whole line is -d|Lab|-n|3|-o|collate=true| followed by the PDF's
      // path and a last bar.
      EXPECT_EQ(lp.Arguments(), c.lpArgs + pdf + "|") << c.what;
    }
  }
}

// The range and the copies come back; values out of range keep the dialog
// with a message.
TEST_F(Print, TheRangeAndCopiesComeBackAndBadValuesKeepTheDialog) {
  // Here 1058 chooses pages, 1057 the selection, 1152 and 1153 are the first and last page, and 2
  // is Cancel. A refused value leaves the dialog open, so each such script must go on either to
  // correct it, as "no copies" does, or to cancel.
  struct Case {
    const char* what;
    DWORD flags;
    std::vector<std::string> lines;
    BOOL result;
    DWORD range;  // PD_PAGENUMS or PD_SELECTION as it came back
    // The pages are compared only when range is PD_PAGENUMS, and the copies only when the dialog
    // was confirmed; elsewhere the zeros are fillers.
    WORD from, to, copies;
    std::string message;  // the message box shown, "" for none
  } cases[] = {
      {"pages", 0, {"press PLATFORM_PRINT 1058", "edit PLATFORM_PRINT 1152 2", "edit PLATFORM_PRINT 1153 5",
                    "press PLATFORM_PRINT 1"}, TRUE, PD_PAGENUMS, 2, 5, 1, ""},
      {"typing a page chooses pages", 0, {"edit PLATFORM_PRINT 1152 3", "edit PLATFORM_PRINT 1153 3",
                                          "press PLATFORM_PRINT 1"}, TRUE, PD_PAGENUMS, 3, 3, 1, ""},
      {"the selection", 0, {"press PLATFORM_PRINT 1057", "press PLATFORM_PRINT 1"}, TRUE, PD_SELECTION, 0, 0, 1, ""},
      {"no copies", 0, {"edit PLATFORM_PRINT 1154 0", "press PLATFORM_PRINT 1", "edit PLATFORM_PRINT 1154 2",
                        "press PLATFORM_PRINT 1"}, TRUE, 0, 0, 0, 2,
       "Print: The number of copies must be between 1 and 9999."},
      {"past the last page", 0, {"press PLATFORM_PRINT 1058", "edit PLATFORM_PRINT 1152 2",
                                 "edit PLATFORM_PRINT 1153 12", "press PLATFORM_PRINT 1", "press PLATFORM_PRINT 2"},
       FALSE, 0, 0, 0, 0, "Print: The pages must be between 1 and 9."},
      {"backwards", 0, {"press PLATFORM_PRINT 1058", "edit PLATFORM_PRINT 1152 7", "edit PLATFORM_PRINT 1153 3",
                        "press PLATFORM_PRINT 1", "press PLATFORM_PRINT 2"},
       FALSE, 0, 0, 0, 0, "Print: The first page must not come after the last."},
      {"no pages or selection offered", PD_NOPAGENUMS | PD_NOSELECTION,
       {"press PLATFORM_PRINT 1058", "press PLATFORM_PRINT 1057", "press PLATFORM_PRINT 1"}, TRUE, 0, 0, 0, 1, ""},
  };
  for (const Case& c : cases) {
    Work("PLATFORM_PRINT", c.lines);
    // Only boxes added from here on count, whatever earlier cases left in the list.
    size_t boxes = platform::headless::messageBoxes().size();
    // Without PD_RETURNDC a confirmed dialog must still leave hDC null, which is checked for every
    // case.
    PRINTDLGA pd = Dialog(c.flags);  // no device context asked for
    pd.nMinPage = 1;
    // Sets the bounds that the typed pages are held to: 12 is past 9 and brings the message, while
    // 2 to 5 goes through.
    pd.nMaxPage = 9;
    EXPECT_EQ(PrintDlgA(&pd), c.result) << c.what;
    EXPECT_EQ(pd.hDC, nullptr) << c.what;
    if (c.result) {
      EXPECT_EQ(pd.Flags & (PD_PAGENUMS | PD_SELECTION), c.range) << c.what;
      if (c.range == PD_PAGENUMS) {
        EXPECT_EQ(pd.nFromPage, c.from) << c.what;
        EXPECT_EQ(pd.nToPage, c.to) << c.what;
      }
      EXPECT_EQ(pd.nCopies, c.copies) << c.what;
    }
    const auto& shown = platform::headless::messageBoxes();
    if (c.message.empty()) {
      EXPECT_EQ(shown.size(), boxes) << c.what;
    } else {
      ASSERT_EQ(shown.size(), boxes + 1) << c.what;
      EXPECT_EQ(shown.back(), c.message) << c.what;
    }
    GlobalFree(pd.hDevMode);
    GlobalFree(pd.hDevNames);
    // Drops lines that were not used up, so they cannot act on the next case's dialog.
    platform::headless::clearScript();
  }
}

// The hook hears the controls' commands first; a command it answers
// non-zero is its own. Properties is never offered; Help only when asked.
TEST_F(Print, TheHookComesFirstAndHelpShowsWhenAsked) {
  // Static so that the hook can reach it without a capture, as a lambda with captures does not
  // convert to a function pointer. It is cleared by hand because it outlives a single run of the
  // test.
  static std::vector<std::string> heard;
  heard.clear();
  auto hook = [](HWND dlg, UINT msg, WPARAM wp, LPARAM) -> uintptr_t {
    if (msg == WM_INITDIALOG) {
      // Records the state of two controls when the dialog starts: 1038 is Help and 1025 is
      // Properties.
      heard.push_back(std::string("help ") + (IsWindowVisible(GetDlgItem(dlg, 1038)) ? "shown" : "hidden") +
                      " properties " + (IsWindowEnabled(GetDlgItem(dlg, 1025)) ? "on" : "off"));
      return TRUE;
    }
    // The high word of wParam is the notification and the low word the control. Anything but a
    // click is let through without being noted.
    if (msg != WM_COMMAND || HIWORD(wp) != BN_CLICKED) return 0;
    // The entry from WM_INITDIALOG comes first, so the list holds two entries at the first
    // command. An OK at that point is claimed and the dialog stays open; the later OK finds a
    // longer list, gets 0 and closes it.
    heard.push_back("command " + std::to_string(LOWORD(wp)));
    // The first OK is the hook's own.
    return LOWORD(wp) == IDOK && heard.size() == 2;
  };
  for (DWORD help : {(DWORD)0, (DWORD)PD_SHOWHELP}) {
    heard.clear();
    Work("PLATFORM_PRINT", {"press PLATFORM_PRINT 1", "press PLATFORM_PRINT 1038", "press PLATFORM_PRINT 1"});
    PRINTDLGA pd = Dialog(PD_ENABLEPRINTHOOK | help);
    pd.lpfnPrintHook = hook;
    EXPECT_TRUE(PrintDlgA(&pd));
    GlobalFree(pd.hDevMode);
    GlobalFree(pd.hDevNames);
    // Without PD_SHOWHELP the script still presses 1038, but the hidden button must send no
    // command, so only the two OKs are heard.
    std::vector<std::string> want = {"help hidden properties off", "command 1", "command 1"};
    if (help) want = {"help shown properties off", "command 1", "command 1038", "command 1"};
    EXPECT_EQ(heard, want);
    platform::headless::clearScript();
  }
}

// The platform's template is its own: it opens with a resource file that
// has none, and a caller's template is found among the program's.
TEST_F(Print, ThePlatformsTemplateIsBuiltInAndTheCallersIsTheProgramsOwn) {
  const std::string empty = dir_.file("empty.res");
  // Replaces the loaded resources with a valid file that holds no entries, so a dialog that opens
  // after this cannot have taken its template from there.
  ridgeback::test::writeFile(empty, platform::resources::write(platform::resources::Set{}));
  ASSERT_TRUE(platform::loadResources(empty.c_str()));
  PRINTDLGA pd = Dialog(PD_RETURNDC);
  ASSERT_TRUE(PrintDlgA(&pd));
  ASSERT_NE(pd.hDC, nullptr);
  DeleteDC(pd.hDC);
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
  // The program's template 128 is not there.
  PRINTDLGA custom = Dialog(PD_RETURNDC | PD_ENABLEPRINTTEMPLATE);
  custom.lpPrintTemplateName = MAKEINTRESOURCEA(128);
  // The same structure is used again further down, where only the loaded resources and the hook
  // differ. That ties this failure to the absent template.
  EXPECT_FALSE(PrintDlgA(&custom));
  EXPECT_EQ(custom.hDC, nullptr);
  // It is in the program's resources, with the editor's groups the hook
  // sets.
  ASSERT_TRUE(platform::loadResources(RIDGEBACK_RUN_DIR "/vosk.res"));
  static std::vector<int> checked;
  checked.clear();
  custom.Flags |= PD_ENABLEPRINTHOOK;
  custom.lpfnPrintHook = [](HWND dlg, UINT msg, WPARAM wp, LPARAM) -> uintptr_t {
    if (msg == WM_INITDIALOG) {
      // Checks the first button of the group from 1281 to 1283. The script later presses 1282,
      // which must take the check away from 1281.
      CheckRadioButton(dlg, 1281, 1283, 1281);
      return TRUE;
    }
    // The buttons are read when OK arrives, while the dialog and its controls still exist. The 0
    // returned afterwards lets the dialog close as usual.
    if (msg == WM_COMMAND && LOWORD(wp) == IDOK)
      for (int id = 1274; id <= 1285; ++id)
        if (IsDlgButtonChecked(dlg, id)) checked.push_back(id);
    return 0;
  };
  // A dialog made from a caller's template goes by the template's number in the script, here 128,
  // instead of PLATFORM_PRINT.
  Work("128", {"press 128 1276", "press 128 1279", "press 128 1282", "press 128 1"});
  ASSERT_TRUE(PrintDlgA(&custom));
  // One button per group is left, which shows that each press cleared its neighbours.
  EXPECT_EQ(checked, (std::vector<int>{1276, 1279, 1282}));
  ASSERT_NE(custom.hDC, nullptr);
  DeleteDC(custom.hDC);
  GlobalFree(custom.hDevMode);
  GlobalFree(custom.hDevNames);
}

// ---- drawing on the page ---------------------------------------------------------------

const std::string kArtefacts = RIDGEBACK_ARTEFACT_DIR;

// The page as pdftoppm renders it, kept for a reviewer.
bool Render(const std::string& pdf, const std::string& name, int dpi, ridgeback::test::Rgb* out) {
  std::filesystem::create_directories(kArtefacts);
  std::string base = kArtefacts + "/" + name;
  // Overwrites the copy from an earlier run; without that option copy_file fails when the target
  // exists.
  std::filesystem::copy_file(pdf, base + ".pdf", std::filesystem::copy_options::overwrite_existing);
  // With -singlefile pdftoppm adds no page number, so the picture is exactly base with ".png", the
  // name read back below.
  ridgeback::test::RunTool({ridgeback::test::FindTool("pdftoppm"), "-r", std::to_string(dpi), "-png", "-singlefile", pdf, base});
  return ridgeback::test::ReadPng(base + ".png", out);
}

// A word's box in units of 1/300 inch, measured from the corner of the paper. It therefore
// includes the 75 units of margin that drawing coordinates leave out.
struct Word {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// Where pdftotext -bbox finds a word on page 1, in printer units.
bool Find(const std::string& bbox, const std::string& word, Word* out) {
  // The bracket and the closing tag make this match a whole word, not the beginning or end of a
  // longer one. The first match in the output wins.
  std::string key = ">" + word + "</word>";
  size_t at = bbox.find(key);
  if (at == std::string::npos) return false;
  // Searches backwards to the opening tag of the same word, so the attributes read next are its
  // own.
  size_t open = bbox.rfind("<word", at);
  auto num = [&](const char* attr) {
    size_t p = bbox.find(std::string(attr) + "=\"", open);
    // Skips the attribute's name, the equals sign and the quote; atof then stops at the closing
    // quote. PDF points are 72 to the inch, so 66 points become 66 * 300 / 72 = 275 units.
    return std::atof(bbox.c_str() + p + std::strlen(attr) + 2) * 300 / 72;
  };
  *out = {num("xMin"), num("yMin"), num("xMax"), num("yMax")};
  return true;
}

TEST_F(Print, FacesStylesAndPlacesOnThePage) {
  using namespace ridgeback::test;
  NEED_TOOL(pdffonts, "pdffonts");
  NEED_TOOL(pdftotext, "pdftotext");
  HDC dc = Open("Faces");
  ASSERT_NE(dc, nullptr);
  struct Line {
    const char* face;
    int weight;
    bool italic;
    const char* word;
  } lines[] = {{"Arial", 700, false, "Title"},          {"Arial", 400, true, "Slanted"},
               {"Arial Narrow", 400, false, "Narrow"},   {"Arial Narrow", 700, true, "Both"},
               {"Times New Roman", 400, false, "Logic"}, {"Times New Roman", 700, true, "Serif"}};
  SetBkMode(dc, TRANSPARENT);
  int y = 100;
  for (const Line& l : lines) {
    HFONT f = CreateFontA(-50, 0, 0, 0, l.weight, l.italic, 0, 0, 0, 0, 0, 0, 0, l.face);
    HGDIOBJ old = SelectObject(dc, f);
    EXPECT_TRUE(TextOutA(dc, 200, y, l.word, (int)std::strlen(l.word)));
    // Selects the old font back first, as a font must be out of the DC before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(f);
    y += 100;
  }
  HFONT f = CreateFontA(-50, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(dc, f);
  // With right alignment the x passed to TextOutA is the text's right edge, so 2000 must come out
  // as 2075 on the paper.
  SetTextAlign(dc, TA_RIGHT | TA_TOP);
  TextOutA(dc, 2000, 1000, "Right", 5);
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  SIZE size{};
  // Measured with the same font and DC as the text drawn next, so the width reported beforehand
  // can be held against the width in the PDF.
  GetTextExtentPoint32A(dc, "Measured", 8, &size);
  TextOutA(dc, 200, 1200, "Measured", 8);
  SelectObject(dc, old);
  DeleteObject(f);
  ASSERT_GT(Close(dc), 0);
  std::string pdf = Pdf("Faces");
  ASSERT_FALSE(pdf.empty());
  std::string fonts = RunTool({pdffonts, pdf});
  // The names that have to stand in for the requested faces. The space after "DejaVuSansCondensed"
  // and "DejaVuSerif" matches the end of the name, so a bold or italic variant cannot pass for the
  // regular one.
  for (const char* face : {"DejaVuSans-Bold", "DejaVuSans-Oblique", "DejaVuSansCondensed ", "DejaVuSansCondensed-BoldOblique",
                           "DejaVuSerif ", "DejaVuSerif-BoldItalic"})
    EXPECT_NE(fonts.find(face), std::string::npos) << face << "\n" << fonts;
  std::string bbox = RunTool({pdftotext, "-bbox", pdf, "-"});
  // The printable area starts 75 units in on each side.
  y = 100;
  for (const Line& l : lines) {
    Word w;
    ASSERT_TRUE(Find(bbox, l.word, &w)) << l.word;
    EXPECT_NEAR(w.xMin, 275, 8) << l.word;
    // The top of the box depends on the font's ascent, so it gets more slack than the left edge.
    // Rows are 100 units apart, so a word on the wrong row still fails.
    EXPECT_NEAR(w.yMin, y + 75, 14) << l.word;
    y += 100;
  }
  Word right, measured;
  ASSERT_TRUE(Find(bbox, "Right", &right));
  EXPECT_NEAR(right.xMax, 2075, 3);
  ASSERT_TRUE(Find(bbox, "Measured", &measured));
  EXPECT_NEAR(measured.xMax - measured.xMin, size.cx, 3);
}

TEST_F(Print, TheWorldTransformMovesEverythingAndResets) {
  using namespace ridgeback::test;
  NEED_TOOL(pdftotext, "pdftotext");
  platform::printing::Recording(true);
  HDC dc = Open("Transform");
  ASSERT_NE(dc, nullptr);
  HFONT f = CreateFontA(-40, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(dc, f);
  // The fields run eM11, eM12, eM21, eM22, eDx, eDy, so this doubles both axes and moves nothing.
  XFORM two{2, 0, 0, 2, 0, 0};
  EXPECT_FALSE(SetWorldTransform(dc, &two));  // the compatible mode takes none
  EXPECT_EQ(SetGraphicsMode(dc, GM_ADVANCED), GM_COMPATIBLE);
  // The first saved state has number 1. It is taken before any transform is set, so RestoreDC
  // further down must bring back the identity.
  EXPECT_EQ(SaveDC(dc), 1);
  EXPECT_TRUE(SetWorldTransform(dc, &two));
  TextOutA(dc, 300, 200, "Doubled", 7);
  POINT p{300, 200};
  LPtoDP(dc, &p, 1);
  EXPECT_EQ(p.x, 600);
  EXPECT_EQ(p.y, 400);
  // MWT_IDENTITY ignores the matrix argument, which is why null is accepted here.
  EXPECT_TRUE(ModifyWorldTransform(dc, nullptr, MWT_IDENTITY));
  TextOutA(dc, 300, 200, "Plain", 5);
  XFORM move{1, 0, 0, 1, 100, 0};
  EXPECT_TRUE(ModifyWorldTransform(dc, &two, MWT_LEFTMULTIPLY));
  // Multiplying on the right applies the move after the doubling, so x becomes 2x + 100 and eDx is
  // 100. The other order would double the move as well and give 200.
  EXPECT_TRUE(ModifyWorldTransform(dc, &move, MWT_RIGHTMULTIPLY));
  XFORM got{};
  GetWorldTransform(dc, &got);
  EXPECT_EQ(got.eM11, 2);
  EXPECT_EQ(got.eDx, 100);
  EXPECT_TRUE(RestoreDC(dc, 1));
  GetWorldTransform(dc, &got);
  EXPECT_EQ(got.eM11, 1);
  // An origin shift works without a world transform: x = 300 lands at 350.
  SetViewportOrgEx(dc, 50, 0, nullptr);
  TextOutA(dc, 300, 600, "Moved", 5);
  SelectObject(dc, old);
  DeleteObject(f);
  ASSERT_GT(Close(dc), 0);
  std::string bbox = RunTool({pdftotext, "-bbox", Pdf("Transform"), "-"});
  Word doubled, plain, moved;
  ASSERT_TRUE(Find(bbox, "Doubled", &doubled));
  ASSERT_TRUE(Find(bbox, "Plain", &plain));
  ASSERT_TRUE(Find(bbox, "Moved", &moved));
  EXPECT_NEAR(doubled.xMin - 75, 600, 6);
  EXPECT_NEAR(plain.xMin - 75, 300, 6);
  EXPECT_NEAR(moved.xMin - 75, 350, 6);
  EXPECT_NEAR(doubled.yMax - doubled.yMin, 2 * (plain.yMax - plain.yMin), 4);  // the text too
  const auto& draws = platform::printing::Records().back().draws;
  ASSERT_GE(draws.size(), 2u);
  EXPECT_EQ(draws[0].what, "SetWorldTransform 2 0 0 2 0 0 origins 0 0 0 0");
  // A modification is listed with the matrix it results in, here the identity. Since this entry
  // comes second, the SetWorldTransform refused at the start was not listed.
  EXPECT_EQ(draws[1].what, "ModifyWorldTransform 1 0 0 1 0 0 origins 0 0 0 0");
}

TEST_F(Print, AnExclusiveOrBlitInvertsTheWhitePage) {
  using namespace ridgeback::test;
  NEED_TOOL(pdftoppm, "pdftoppm");
  HDC dc = Open("Inverted");
  ASSERT_NE(dc, nullptr);
  // A black picture with a white frame, 8 bits.
  HDC mem = CreateCompatibleDC(dc);
  // BITMAPINFO has room for only one colour, so the header is followed by a full table of 256
  // entries, as an 8-bit picture can use.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD c[256];
  } info{};
  // The negative height puts the top row first in memory. The picture is 60 wide and 40 high.
  info.h = {40, 60, -40, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
  // Entry 0 stays zeroed, which is black; entry 1 becomes white.
  info.c[1] = {255, 255, 255, 0};
  void* bits = nullptr;
  HBITMAP pic = CreateDIBSection(mem, (const BITMAPINFO*)&info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ oldBitmap = SelectObject(mem, pic);
  // A DIB row is padded to a multiple of four bytes. 60 already is one, so y * 60 + x addresses
  // the right pixel.
  auto* px = static_cast<uint8_t*>(bits);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) px[y * 60 + x] = (x < 4 || y < 4 || x >= 56 || y >= 36) ? 1 : 0;
  // On a white page, exclusive-or with black keeps FFFFFF and with white gives 000000. The picture
  // is enlarged ten times, so its 4-pixel frame covers 40 units, from 300 to 340 on the left.
  ASSERT_TRUE(StretchBlt(dc, 300, 300, 600, 400, mem, 0, 0, 60, 40, SRCINVERT));
  // Copied, on the side, for the contrast.
  ASSERT_TRUE(StretchBlt(dc, 1200, 300, 600, 400, mem, 0, 0, 60, 40, SRCCOPY));
  SelectObject(mem, oldBitmap);
  DeleteObject(pic);
  DeleteDC(mem);
  ASSERT_GT(Close(dc), 0);
  Rgb page;
  ASSERT_TRUE(Render(Pdf("Inverted"), "print_xor", 75, &page));
  // 75 dots per inch: a printer unit is a quarter of a dot.
  auto at = [&](int x, int y) { return page.At((x + 75) / 4, (y + 75) / 4); };
  // Margin included, this point is read at pixel (675 / 4, 575 / 4), which is (168, 143).
  EXPECT_EQ(at(600, 500), 0xFFFFFFu);  // black on white: white
  EXPECT_EQ(at(310, 500), 0x000000u);  // the white frame: black
  EXPECT_EQ(at(1500, 500), 0x000000u);  // copied: black inside
  EXPECT_EQ(at(1210, 500), 0xFFFFFFu);
  // A point outside both pictures, to show that the blit changed only its own rectangle.
  EXPECT_EQ(at(100, 100), 0xFFFFFFu);
}

TEST_F(Print, AnAbortProcedureSayingNoLeavesNothing) {
  const std::string bin = dir_.file("bin");
  ::mkdir(bin.c_str(), 0755);
  const std::string ran = dir_.file("lp.ran");
  ridgeback::test::writeFile(bin + "/lpstat", "#!/bin/sh\necho Lab\n");
  // This lp only leaves a file behind when it runs, so the file's absence later shows that it was
  // not started.
  ridgeback::test::writeFile(bin + "/lp", "#!/bin/sh\ntouch '" + ran + "'\n");
  ::chmod((bin + "/lpstat").c_str(), 0755);
  ::chmod((bin + "/lp").c_str(), 0755);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
  platform::headless::addScriptLine("answer Print = Lab");
  platform::printing::Recording(true);
  static int calls;
  calls = 0;
  HDC dc = Open("Stopped");
  ::setenv("PATH", oldPath.c_str(), 1);
  // PATH is already restored here, so the test may end at this point without leaving the scripts
  // in force.
  ASSERT_NE(dc, nullptr);
  // Says yes on the first call and no on the second. The counter is static because the procedure
  // must be a plain function pointer.
  EXPECT_GT(SetAbortProc(dc, [](HDC, int code) -> BOOL { return ++calls < 2 && code == 0; }), 0);
  EXPECT_TRUE(Rectangle(dc, 10, 10, 100, 100));
  EXPECT_EQ(EndPage(dc), 1);
  StartPage(dc);
  EXPECT_EQ(EndPage(dc), SP_APPABORT);
  EXPECT_EQ(calls, 2);
  // After the refusal the document is over, so new pages, shapes, text and EndDoc on this DC must
  // all fail.
  EXPECT_EQ(StartPage(dc), SP_ERROR);
  EXPECT_FALSE(Rectangle(dc, 10, 10, 100, 100));
  EXPECT_FALSE(TextOutA(dc, 0, 0, "x", 1));
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  DeleteDC(dc);
  ::usleep(100000);
  EXPECT_TRUE(std::filesystem::is_empty(dir_.file("printout")));
  EXPECT_FALSE(std::filesystem::exists(ran));
  EXPECT_TRUE(platform::printing::Records().back().aborted);
  EXPECT_FALSE(platform::printing::Records().back().finished);
}

TEST_F(Print, TheRecordingPrinterListsShapesBlitsAndText) {
  platform::printing::Recording(true);
  HDC dc = Open("Listed");
  ASSERT_NE(dc, nullptr);
  HPEN pen = CreatePen(PS_DOT, 1, RGB(255, 0, 0));
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
  Rectangle(dc, 10, 20, 110, 220);
  // The brush this returns is not kept: it is the blue one, still held in brush, and oldBrush has
  // the DC's first brush for the clean-up.
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  Ellipse(dc, 0, 0, 50, 40);
  // Back to the DC's own pen, which is why the line below is listed with pen 0 1 000000 and not
  // the red dotted one.
  SelectObject(dc, oldPen);
  MoveToEx(dc, 5, 5, nullptr);
  LineTo(dc, 50, 5);
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP b = CreateCompatibleBitmap(dc, 8, 8);
  BITMAP bm{};
  GetObjectA(b, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 24);  // the printer's bitmaps are of true colour
  HGDIOBJ oldBitmap = SelectObject(mem, b);
  // Targets are listed by their edges and sources by their size: 300 + 8 gives 308, while the
  // source reads 0 0 8 8.
  BitBlt(dc, 300, 300, 8, 8, mem, 0, 0, SRCCOPY);
  StretchBlt(dc, 400, 300, 80, 80, mem, 0, 0, 8, 8, SRCINVERT);
  SelectObject(mem, oldBitmap);
  DeleteObject(b);
  DeleteDC(mem);
  HFONT f = CreateFontA(-60, 0, 0, 0, FW_BOLD, 1, 0, 0, 0, 0, 0, 0, 0, "Times New Roman");
  HGDIOBJ oldFont = SelectObject(dc, f);
  TextOutA(dc, 100, 900, "Sweep", 5);
  SelectObject(dc, oldFont);
  TextOutA(dc, 100, 1000, "Plain", 5);  // the printer's own font
  SelectObject(dc, oldBrush);
  DeleteObject(f);
  DeleteObject(pen);
  DeleteObject(brush);
  EndPage(dc);
  EndDoc(dc);
  DeleteDC(dc);
  const auto& r = platform::printing::Records().back();
  std::vector<std::string> got;
  for (const auto& d : r.draws) got.push_back(d.what);
  EXPECT_EQ(got, (std::vector<std::string>{
                     "Rectangle 10 20 110 220 pen 2 1 ff0000 brush 0000ff",
                     "Ellipse 0 0 50 40 pen 2 1 ff0000 brush none",
                     "LineTo 5 5 50 5 pen 0 1 000000",
                     "BitBlt 300 300 308 308 from 0 0 8 8 rop 00cc0020",
                     "StretchBlt 400 300 480 380 from 0 0 8 8 rop 00660046",
                 }));
  ASSERT_EQ(r.texts.size(), 2u);
  EXPECT_EQ(r.texts[0].face, "Times New Roman");
  // The height is kept with its sign, as it was asked for, so -60 is not turned into a cell
  // height.
  EXPECT_EQ(r.texts[0].height, -60);
  EXPECT_EQ(r.texts[0].weight, FW_BOLD);
  EXPECT_TRUE(r.texts[0].italic);
  EXPECT_EQ(r.texts[1].face, "Courier New");
}

TEST_F(Print, TheCapabilitiesTheMeasuresRestOn) {
  for (auto paper : {platform::printing::PaperChoice::A4, platform::printing::PaperChoice::Letter}) {
    platform::printing::ChoosePaper(paper);
    // Each DC is made after its paper was chosen, so the measures below belong to that paper.
    PRINTDLGA pd = Dialog(PD_RETURNDC);
    ASSERT_TRUE(PrintDlgA(&pd));
    GlobalFree(pd.hDevMode);
    GlobalFree(pd.hDevNames);
    HDC dc = pd.hDC;
    double hres = GetDeviceCaps(dc, HORZRES), vres = GetDeviceCaps(dc, VERTRES);
    double hsize = GetDeviceCaps(dc, HORZSIZE), vsize = GetDeviceCaps(dc, VERTSIZE);
    // HORZSIZE is in whole millimetres. On A4, 2330 units are 197.3 mm, and 2330 * 25.4 / 197
    // gives 300.4, which is why a difference of 1 is allowed.
    EXPECT_NEAR(hres * 25.4 / hsize, GetDeviceCaps(dc, LOGPIXELSX), 1);
    // Both directions must have the same number of units per millimetre, or circles and scaled
    // pictures would come out stretched.
    EXPECT_NEAR((vres / vsize) / (hres / hsize), 1, 0.01);
    EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), 256);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 24);
    EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    // "Hi" twice as high measures twice as tall.
    auto tall = [&](int h) {
      HFONT f = CreateFontA(h, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
      HGDIOBJ old = SelectObject(dc, f);
      SIZE s{};
      GetTextExtentPoint32A(dc, "Hi", 2, &s);
      SelectObject(dc, old);
      DeleteObject(f);
      return s.cy;
    };
    EXPECT_NEAR(tall(-100), 2 * tall(-50), 1);
    // The printer's own font: 12 points of Sans Mono.
    TEXTMETRICA m{};
    GetTextMetricsA(dc, &m);
    // Height without internal leading is the letter size: 12 points at 300 units per inch is 12 *
    // 300 / 72 = 50.
    EXPECT_EQ(m.tmHeight - m.tmInternalLeading, 50);
    char face[32];
    GetTextFaceA(dc, sizeof face, face);
    EXPECT_STREQ(face, "Courier New");
    DeleteDC(dc);
  }
}

// The screen's text sets sizes on the faces it draws with; a page printed
// after it must look as the same page printed in a process that never drew
// on the screen.
TEST_F(Print, ScreenTextBetweenPrintsChangesNoPage) {
  using namespace ridgeback::test;
  NEED_TOOL(pdftoppm, "pdftoppm");
  NEED_TOOL(pdftotext, "pdftotext");
  const char kLine[] = "AB Quartz vexing jumbly fog";
  auto printLine = [&](const char* name) {
    HDC dc = Open(name);
    if (!dc) return false;
    SetBkMode(dc, TRANSPARENT);
    HFONT f = CreateFontA(-50, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ old = SelectObject(dc, f);
    bool ok = TextOutA(dc, 100, 100, kLine, (int)std::strlen(kLine));
    SelectObject(dc, old);
    DeleteObject(f);
    return Close(dc) > 0 && ok;
  };
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child prints "Fresh" before this test draws on the screen, and whatever it changes in
  // memory ends with it, while the PDF stays in the folder. _exit skips destructors, so the child
  // does not clean up the folder that the parent still uses.
  if (child == 0) ::_exit(printLine("Fresh") ? 0 : 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // A first print that uses two of the glyphs.
  HDC dc = Open("Few");
  ASSERT_NE(dc, nullptr);
  HFONT f = CreateFontA(-50, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(dc, f);
  // Only A and B have been printed by now, so the other letters of kLine are first met by the
  // screen drawing below.
  TextOutA(dc, 100, 100, "AB", 2);
  SelectObject(dc, old);
  ASSERT_GT(Close(dc), 0);
  // A message box comes up between the two prints, as Print shows one,
  // and the screen draws the others at its own sizes.
  EXPECT_EQ(MessageBoxA(nullptr, "Printing to\n\nwebpages/Standings.htm", "Printing", MB_OK), IDOK);
  HDC mem = CreateCompatibleDC(nullptr);
  BITMAPINFOHEADER h{sizeof h, 400, -60, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP b = CreateDIBSection(mem, (const BITMAPINFO*)&h, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ oldBitmap = SelectObject(mem, b);
  // None of these heights is the 50 used for printing, so a size that stuck to a shared face would
  // change the "Second" page.
  for (int height : {13, 29, 7}) {
    HFONT sf = CreateFontA(height, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ o = SelectObject(mem, sf);
    EXPECT_TRUE(TextOutA(mem, 0, 0, kLine, (int)std::strlen(kLine)));
    SelectObject(mem, o);
    DeleteObject(sf);
  }
  SelectObject(mem, oldBitmap);
  DeleteObject(b);
  DeleteDC(mem);
  DeleteObject(f);
  ASSERT_TRUE(printLine("Second"));

  Rgb fresh, second;
  RunTool({pdftoppm, "-r", "100", "-png", "-singlefile", Pdf("Fresh"), dir_.path + "/fresh"});
  RunTool({pdftoppm, "-r", "100", "-png", "-singlefile", Pdf("Second"), dir_.path + "/second"});
  ASSERT_TRUE(ReadPng(dir_.path + "/fresh.png", &fresh));
  ASSERT_TRUE(ReadPng(dir_.path + "/second.png", &second));
  ASSERT_EQ(fresh.width, second.width);
  ASSERT_EQ(fresh.height, second.height);
  // The ink count keeps two blank pages from passing as equal.
  int differ = 0, ink = 0;
  for (int y = 0; y < fresh.height; ++y)
    for (int x = 0; x < fresh.width; ++x) {
      differ += fresh.At(x, y) != second.At(x, y);
      ink += fresh.At(x, y) != 0xFFFFFF;
    }
  EXPECT_GT(ink, 500);
  EXPECT_EQ(differ, 0);
  // Matching pixels do not prove that the characters are still readable as text, so the line is
  // also extracted from the PDF.
  std::string text = RunTool({pdftotext, Pdf("Second"), "-"});
  EXPECT_NE(text.find(kLine), std::string::npos) << text;
}

// A printout is named as the program asked, never over another, and is
// readable as the umask lets any new file be.
TEST_F(Print, PrintoutsAreNamedAsAskedAndReadable) {
  // Fixes the mask so the expected modes are known: 0666 without 022 is 0644. The old mask is kept
  // for restoring.
  mode_t mask = ::umask(022);
  for (int i = 0; i < 2; ++i) {
    // Must come before the dialog it is meant for, and it wins over the document's name given to
    // StartDocA. The second round asks for the same name and must get " (2)" added, not replace
    // the first file.
    platform::printing::NamePrintout("Ridgeline League - Standings 1997");
    HDC dc = Open("Ridgeback '98");
    ASSERT_NE(dc, nullptr);
    ASSERT_GT(Close(dc), 0);
  }
  // The name goes with one dialog: the next print is named by its document.
  HDC dc = Open("Plain");
  ASSERT_NE(dc, nullptr);
  ASSERT_GT(Close(dc), 0);
  // A cancelled dialog takes its name with it.
  platform::printing::NamePrintout("Never");
  platform::headless::addScriptLine("answer Print = Cancel");
  PRINTDLGA pd = Dialog(PD_RETURNDC);
  EXPECT_FALSE(PrintDlgA(&pd));
  dc = Open("After");
  ASSERT_NE(dc, nullptr);
  ASSERT_GT(Close(dc), 0);
  ::umask(027);
  // Under the mask 027 a new file gets 0666 without 027, which is 0640: readable by the group but
  // not by others.
  dc = Open("Group");
  ASSERT_NE(dc, nullptr);
  ASSERT_GT(Close(dc), 0);
  ::umask(mask);
  const std::string out = dir_.path + "/printout/";
  struct Case {
    std::string file;
    mode_t mode;
  } cases[] = {{"Ridgeline League - Standings 1997.pdf", 0644},
               {"Ridgeline League - Standings 1997 (2).pdf", 0644},
               {"Plain.pdf", 0644},
               {"After.pdf", 0644},
               {"Group.pdf", 0640}};
  for (const Case& c : cases) {
    struct stat st {};
    ASSERT_EQ(::stat((out + c.file).c_str(), &st), 0) << c.file;
    // st_mode also holds the file type, so only the permission bits are compared.
    EXPECT_EQ(st.st_mode & 0777, c.mode) << c.file;
  }
  EXPECT_FALSE(std::filesystem::exists(out + "Never.pdf"));
  EXPECT_FALSE(std::filesystem::exists(out + "After (2).pdf"));
}

TEST(PrintProgram, TheStarterRunsArgumentsAsTheyAre) {
  std::string out;
  // No shell comes between: "$(x)" is not expanded and ";y" starts no second command. printf
  // repeats its format for each argument, which gives one bar after each.
  EXPECT_EQ(platform::RunForOutput({"printf", "%s|", "a b", "$(x)", ";y"}, &out), 0);
  EXPECT_EQ(out, "a b|$(x)|;y|");
  // 127 is what shells report for a command that cannot be found.
  EXPECT_EQ(platform::RunForOutput({"no-such-program-here"}, &out), 127);
  // The results follow WinExec, where values above 32 mean the program was started and 2 means the
  // file was not found.
  EXPECT_EQ(platform::RunProgram({"no-such-program-here"}), 2);
  EXPECT_GT(platform::RunProgram({"true"}), 32);
}

}  // namespace
