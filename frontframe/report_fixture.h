// Test helpers of the report output: a run folder of its own (the working
// folder too) with "printout" and "webpages", the [Printing] settings, the
// message boxes shown since the test began, and the stop question counted.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "headless.h"
#include "vosk/host/host.h"
#include "vosk/host/ini.h"
#include "printing.h"
#include "report.h"
#include "league/testutil.h"
#include "vm/vm.h"

namespace reporttest {

inline int StopQuestions = 0;
inline char StopAnswer = 0;
inline char CountStopQuestion() {
  ++StopQuestions;
  return StopAnswer;
}

class RunFolder : public leaguetest::WorkDir {
 protected:
  void SetUp() override {
    WorkDir::SetUp();
    ::mkdir("printout", 0755);
    ::mkdir("webpages", 0755);
    ::mkdir("webpages/gif", 0755);
    std::snprintf(szRunDir, sizeof szRunDir, "%s\\", dir_.c_str());
    Settings.InitializeFile("Setup.ini");
    StopQuestions = 0;
    StopAnswer = 0;
    stopQuestion_ = ReportStopQuestion;
    ReportStopQuestion = CountStopQuestion;
    akey = 0;
    platform::headless::clearScript();
    boxes_ = platform::headless::messageBoxes().size();
    platform::printing::ClearRecords();
  }
  void TearDown() override {
    platform::printing::Recording(false);
    platform::printing::ChoosePaper(platform::printing::PaperChoice::Default);
    ReportStopQuestion = stopQuestion_;
    WorkDir::TearDown();
  }

  void Printing(const char* html, const char* file, const char* printer) {
    Settings.SetString("Printing", "Html", html);
    Settings.SetString("Printing", "File", file);
    Settings.SetString("Printing", "Printer", printer);
  }

  // The message boxes shown since SetUp, as "caption: text".
  std::vector<std::string> Boxes() const {
    auto& all = platform::headless::messageBoxes();
    return std::vector<std::string>(all.begin() + (std::ptrdiff_t)boxes_, all.end());
  }

  std::string Read(const std::string& name) const { return leaguetest::readFile(dir_ + "/" + name); }
  bool Exists(const std::string& name) const { return leaguetest::exists(dir_ + "/" + name); }
  // The files of a folder of the run folder.
  std::vector<std::string> Files(const std::string& folder) const;

  size_t boxes_ = 0;
  char (*stopQuestion_)() = nullptr;
};

inline std::vector<std::string> RunFolder::Files(const std::string& folder) const {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(dir_ + "/" + folder, ec))
    out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace reporttest
