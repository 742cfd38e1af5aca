#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "headless.h"
#include "printing.h"
#include "program.h"
#include "tests/temp_dir.h"
#include "win.h"

namespace {

using ridgeback::test::TempDir;

struct HookCall {
  bool wasWindow;
  UINT message;
  LPARAM lp;
};
std::vector<HookCall> hookCalls;

uintptr_t Hook(HWND dialog, UINT message, WPARAM, LPARAM lp) {
  hookCalls.push_back({IsWindow(dialog) != 0, message, lp});
  return 0;
}

// A working folder with "printout" for each test.
class Print : public ::testing::Test {
 protected:
  void SetUp() override {
    char buf[4096];
    old_ = ::getcwd(buf, sizeof buf) ? buf : "/";
    ASSERT_EQ(::chdir(dir_.path.c_str()), 0);
    ::mkdir("printout", 0755);
    platform::headless::clearScript();
    platform::printing::ChoosePaper(platform::printing::PaperChoice::A4);
    platform::setPrintJobName("Test Job");
    hookCalls.clear();
  }
  void TearDown() override {
    platform::printing::ChoosePaper(platform::printing::PaperChoice::Default);
    platform::printing::Recording(false);
    platform::printing::ClearRecords();
    if (::chdir(old_.c_str()) != 0) return;
  }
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
  ASSERT_EQ(hookCalls.size(), 1u);
  EXPECT_TRUE(hookCalls[0].wasWindow);
  EXPECT_EQ(hookCalls[0].message, (UINT)WM_INITDIALOG);
  EXPECT_EQ(hookCalls[0].lp, (LPARAM)&pd);
  ASSERT_NE(pd.hDC, nullptr);
  EXPECT_EQ(GlobalFree(pd.hDevMode), nullptr);
  EXPECT_EQ(GlobalFree(pd.hDevNames), nullptr);
  EXPECT_EQ(GetDeviceCaps(pd.hDC, PHYSICALWIDTH), 2480);
  EXPECT_EQ(GetDeviceCaps(pd.hDC, PHYSICALHEIGHT), 3508);
  EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZRES), 2480 - 150);
  EXPECT_EQ(GetDeviceCaps(pd.hDC, LOGPIXELSY), 300);
  // A context that never started a document leaves nothing behind.
  EXPECT_TRUE(DeleteDC(pd.hDC));
  EXPECT_TRUE(std::filesystem::is_empty(dir_.file("printout")));

  PRINTDLGA quiet = Dialog(PD_RETURNDC);
  ASSERT_TRUE(PrintDlgA(&quiet));
  EXPECT_EQ(hookCalls.size(), 1u);  // no hook without its flag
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
    HFONT f = CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0, face);
    SelectObject(dc, f);
    SIZE s{};
    EXPECT_TRUE(GetTextExtentPoint32A(dc, text, (int)std::strlen(text), &s));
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
  EXPECT_LT(extent("Arial", 400, "iiii").cx, extent("Arial", 400, "MMMM").cx);
  // Widths grow with the height.
  EXPECT_NEAR(regular.cx * 2.0, extent("Arial", 400, "HELLO", 200).cx, 2.0);
}

TEST_F(Print, ADocumentBecomesAPdfWithItsTitleAndPages) {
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
  EXPECT_EQ(StartDocA(dc, &doc), SP_ERROR);  // one document at a time
  HFONT f = CreateFontA(60, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(dc, f);
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  for (int page = 0; page < 3; ++page) {
    ASSERT_GT(StartPage(dc), 0);
    EXPECT_TRUE(TextOutA(dc, 100, 200, "Page text \xe9", 11));
    ASSERT_GT(EndPage(dc), 0);
  }
  ASSERT_GT(EndDoc(dc), 0);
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
  EXPECT_EQ(r.texts[2].page, 2);
  EXPECT_EQ(r.texts[0].x, 100);
  EXPECT_EQ(r.texts[0].y, 200);
  EXPECT_EQ(r.texts[0].height, 60);
  EXPECT_EQ(r.texts[0].weight, 700);
  // Named by the document, in the working folder's "printout".
  EXPECT_EQ(r.file, dir_.path + "/printout/Season Book 0001.pdf");
  std::string pdf = ridgeback::test::readFile(r.file);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_NE(pdf.find("Season Book"), std::string::npos);
}

// The system's printers as lpstat lists them; the one chosen is handed the
// finished PDF by lp, with the name as one argument.
TEST_F(Print, APrinterChosenIsHandedTheFinishedPdf) {
  const std::string bin = dir_.file("bin");
  ::mkdir(bin.c_str(), 0755);
  auto script = [&](const std::string& name, const std::string& body) {
    ridgeback::test::writeFile(bin + "/" + name, "#!/bin/sh\n" + body);
    ::chmod((bin + "/" + name).c_str(), 0755);
  };
  const std::string args = dir_.file("lp.args");
  script("lpstat", "printf 'Office Laser\\nLab\\n\\n1\\n2\\n3\\n4\\n5\\n'\n");
  script("lp", "for a in \"$@\"; do printf '%s|' \"$a\"; done > '" + args + "'\n");
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
  std::vector<std::string> printers = platform::printing::Printers();
  platform::headless::addScriptLine("answer Print = lab");
  PRINTDLGA pd = Dialog(PD_RETURNDC);
  BOOL ok = PrintDlgA(&pd);
  if (ok) {
    DOCINFOA doc{};
    doc.cbSize = sizeof doc;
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
  for (int i = 0; i < 200 && got.empty(); ++i) {
    ::usleep(10000);
    got = ridgeback::test::readFile(args);
  }
  const std::string pdf = dir_.path + "/printout/To; the lab 0001.pdf";
  EXPECT_EQ(got, "-d|Lab|" + pdf + "|");
  EXPECT_TRUE(std::filesystem::exists(pdf));
}

TEST(PrintProgram, TheStarterRunsArgumentsAsTheyAre) {
  std::string out;
  EXPECT_EQ(platform::RunForOutput({"printf", "%s|", "a b", "$(x)", ";y"}, &out), 0);
  EXPECT_EQ(out, "a b|$(x)|;y|");
  EXPECT_EQ(platform::RunForOutput({"no-such-program-here"}, &out), 127);
  EXPECT_EQ(platform::RunProgram({"no-such-program-here"}), 2);
  EXPECT_GT(platform::RunProgram({"true"}), 32);
}

}  // namespace
