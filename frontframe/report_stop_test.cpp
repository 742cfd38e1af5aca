// The stop question as the user meets it: help page 1 over the screen,
// answered by a key.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "frame.h"
#include "frame_testutil.h"
#include "help.h"
#include "vosk/startup/display.h"
#include "report.h"
#include "vm/vm.h"

using frontendtest::FrontEnd;

namespace {

class ReportStopTest : public FrontEnd {
 protected:
  void SetUp() override {
    FrontEnd::SetUp();
    SetWindowLongPtrA(hwndApp, GWL_WNDPROC, (intptr_t)LeagueWndProc);
    SetFrameModule(FrameModule::Concourse);
    OpenRequesterFiles();
    LoadRequester(kLoadScreen, 504, nullptr, nullptr, nullptr);
    DrawAllRequesters(nullptr, 1);
    std::memcpy(before_, pucOsbBuffer, sizeof before_);
  }
  void TearDown() override {
    SetWindowLongPtrA(hwndApp, GWL_WNDPROC, (intptr_t)MainWndProc);
    FrontEnd::TearDown();
  }
  unsigned char before_[640 * 480];
};

TEST_F(ReportStopTest, AFullReportShowsTheHelpPageUntilAKey) {
  ReportPrinter r;
  r.SetTitle("Full", 0);
  while (Report.lineCount < kReportFilledLines) r.AddHeading2("line");
  r.printing = 1;
  // The page as it shows, for a reviewer, then the key.
  std::filesystem::create_directories(RIDGEBACK_ARTEFACT_DIR);
  platform::headless::addScriptLine(std::string("+1000 shot ") + RIDGEBACK_ARTEFACT_DIR + "/stop_question.png");
  platform::headless::addScriptLine("+500 key S");
  const DWORD start = TickClock();
  r.AddHeading1("one line too many");
  EXPECT_GE(TickClock() - start, 1500u) << "the page waits for a key";
  EXPECT_EQ(r.printing, 0);
  EXPECT_EQ(Report.lineCount, kReportFilledLines);
  // The page is put back.
  EXPECT_EQ(std::memcmp(before_, pucOsbBuffer, sizeof before_), 0);
}

}  // namespace
