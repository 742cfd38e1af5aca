// Runs the real program in a folder of its own for end-to-end tests: the
// headless backend, a script for its input, its own runtime folder so that
// copies started by other tests never see it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace ridgeback::test {

class RunFolder {
 public:
  RunFolder();
  ~RunFolder();
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

  const std::string& path() const { return path_; }
  const std::string& runtime() const { return runtime_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& text) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  // Copies the named shared objects (e.g. "Concourse.so") from a folder.
  void copyModules(const std::string& from, const std::vector<std::string>& names) const;
  // Copies what the league front end reads from the run folder when it
  // starts (the shipped leagues, the schedule templates, the rating
  // formulas) from the build's run folder.
  void copyShippedLeagues() const;
  // Copies the build's web page art ("webpages") that printed web pages
  // use; false when it is not there.
  bool copyWebPages() const;
  // Prints everywhere: a windowed Setup.ini with every [Printing] output
  // on, the web page art and a "printout" folder. False without the art.
  bool setUpPrinting() const;

 private:
  std::string path_;
  std::string runtime_;
};

struct VoskResult {
  int status = -1;  // exit status, or 128 + signal
  std::string errors;
};

struct VoskOptions {
  std::vector<std::string> args;
  std::string script;  // headless input script; empty for none
  std::vector<std::string> env;  // extra NAME=VALUE entries
  int timeoutSeconds = 60;
  std::string program;  // what to start; empty for the build's vosk
};

// A headless script built step by step, naming screens and gadgets rather
// than pixels: each step comes `after` ms of virtual time after the one
// before it; await and press hold the steps after them until the requester
// is shown (a wait past its limit fails the run with status 125).
class Script {
 public:
  Script& await(int requester, int limitMs = 0);
  // Holds the later lines until a message box holding text ("CAPTION: TEXT")
  // has been shown, after the box the last such wait took.
  Script& awaitBox(const std::string& text, int limitMs = 0);
  Script& press(int requester, int gadget, int after = 100);
  // Clicks (or double-clicks) row `row` of list gadget `gadget` of a shown
  // requester, where the list shows it now.
  Script& pick(int requester, int gadget, int row, int after = 100, bool twice = false);
  // Clicks (double-clicks, right-clicks) row `shown` of a shown requester's
  // list, counted from the top row it shows now.
  Script& row(int requester, int gadget, int shown, int after = 100);
  Script& doubleRow(int requester, int gadget, int shown, int after = 100);
  Script& rightRow(int requester, int gadget, int shown, int after = 100);
  // Clicks into edit gadget `gadget` of a shown requester, then types.
  Script& type(int requester, int gadget, const std::string& text, int after = 100);
  Script& key(const std::string& key, int after = 100);
  // The pointer moved to (x, y), as a real mouse moves it between clicks.
  Script& move(int x, int y, int after = 100);
  Script& shot(const std::string& file, int after = 100);
  Script& line(const std::string& raw);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

VoskResult runVosk(const RunFolder& folder, const VoskOptions& options);
// Copies the named frames the run captured into folder `into` (made when
// missing), each with `prefix` before its name, for a person to look at.
void KeepFrames(const RunFolder& folder, const std::string& into, const std::string& prefix,
                const std::vector<std::string>& names);
// A scripted run's options: the script, its frames into the folder and leak
// checks off (a module chain leaves by exit).
VoskOptions scriptedRun(const RunFolder& folder, const Script& script, int timeoutSeconds = 300);
// Starts it without waiting; finish with waitVosk.
pid_t startVosk(const RunFolder& folder, const VoskOptions& options, const std::string& errorsFile);
VoskResult waitVosk(pid_t pid, const std::string& errorsFile, int timeoutSeconds);

}  // namespace ridgeback::test
