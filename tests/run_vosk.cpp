/*
 * Runs a program as a child process in a temporary folder and collects its exit status and error
 * text. Script builds the input as lines of text, and scriptedRun packs it into options. startVosk
 * writes the script into the folder, prepares the environment and forks; waitVosk polls until the
 * child ends or is stopped, then reads the errors file. runVosk does both in turn. The RunFolder
 * must outlive the child, because its destructor removes the directory.
 */
#include "run_vosk.h"
#include "temp_dir.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace ridgeback::test {

namespace fs = std::filesystem;

RunFolder::RunFolder() {
  char tmpl[] = "/tmp/ridgeback-test-XXXXXX";
  char* made = ::mkdtemp(tmpl);
  // mkdtemp fills in the X characters of tmpl; if it fails, a fixed folder name is used instead.
  path_ = made ? made : "/tmp/ridgeback-test";
  runtime_ = path_ + "/.runtime";
  // Also makes path_ itself when the fixed name is used. The chmod then leaves the folder to its
  // owner alone, as is required of XDG_RUNTIME_DIR.
  fs::create_directories(runtime_);
  ::chmod(runtime_.c_str(), 0700);
}

RunFolder::~RunFolder() {
  std::error_code ec;
  // The error code form keeps a failed removal from throwing out of the destructor.
  if (!std::getenv("RIDGEBACK_KEEP_TEST_FOLDERS")) fs::remove_all(path_, ec);
}

void RunFolder::write(const std::string& name, const std::string& text) const {
  std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
  out << text;
}

// A file that is missing reads as an empty string, so use exists to tell the two apart.
std::string RunFolder::read(const std::string& name) const {
  std::ifstream in(file(name), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool RunFolder::exists(const std::string& name) const { return fs::exists(file(name)); }

void RunFolder::copyModules(const std::string& from, const std::vector<std::string>& names) const {
  // Has no error code, so a missing module throws and ends the test at once.
  for (auto& n : names) fs::copy_file(from + "/" + n, file(n), fs::copy_options::overwrite_existing);
}

// The full name is needed: inside the class, the plain name would find this member and not the
// free function.
void RunFolder::copyShippedLeagues() const { ridgeback::test::copyShippedLeagues(path_); }

bool RunFolder::copyWebPages() const {
  std::error_code ec;
  std::filesystem::copy(std::string(RIDGEBACK_RUN_DIR) + "/webpages", file("webpages"),
                        std::filesystem::copy_options::recursive, ec);
  return !ec;
}

bool RunFolder::setUpPrinting() const {
  write("Setup.ini", "[Overall]\r\nScreen=Window\r\n[Printing]\r\nHtml=On\r\nFile=On\r\nPrinter=On\r\n");
  // The result is only kept here, so that the printout folder is made even when the art is
  // missing.
  const bool art = copyWebPages();
  std::error_code ec;
  std::filesystem::create_directory(file("printout"), ec);
  return art;
}

Script& Script::await(int requester, int limitMs) {
  // A limit of 0 is left out of the line: await(2990, 500) gives "+0 await requester 2990 500" and
  // await(2990) ends after the number.
  text_ += "+0 await requester " + std::to_string(requester) + (limitMs ? " " + std::to_string(limitMs) : "") + "\n";
  return *this;
}

Script& Script::awaitBox(const std::string& text, int limitMs) {
  // Here the limit comes before the text, because the text may hold spaces and runs to the end of
  // the line.
  text_ += "+0 await box " + (limitMs ? std::to_string(limitMs) + " " : std::string()) + text + "\n";
  return *this;
}

Script& Script::press(int requester, int gadget, int after) {
  // With the default delay, press(2990, 2) adds "+100 press 2990 2".
  text_.append("+") += std::to_string(after) + " press " + std::to_string(requester) + " " + std::to_string(gadget) +
                       "\n";
  return *this;
}

Script& Script::pick(int requester, int gadget, int row, int after, bool twice) {
  text_.append("+") += std::to_string(after) + (twice ? " dblpick " : " pick ") + std::to_string(requester) + " " +
           std::to_string(gadget) + " " + std::to_string(row) + "\n";
  return *this;
}

namespace {
// Shared by row, doubleRow and rightRow, which differ only in the verb.
std::string rowLine(const char* verb, int after, int requester, int gadget, int shown) {
  return std::string("+").append(std::to_string(after)) + " " + verb + " " + std::to_string(requester) + " " +
         std::to_string(gadget) + " " + std::to_string(shown) + "\n";
}
}  // namespace

Script& Script::row(int requester, int gadget, int shown, int after) {
  text_ += rowLine("row", after, requester, gadget, shown);
  return *this;
}

Script& Script::doubleRow(int requester, int gadget, int shown, int after) {
  text_ += rowLine("double", after, requester, gadget, shown);
  return *this;
}

Script& Script::rightRow(int requester, int gadget, int shown, int after) {
  text_ += rowLine("right", after, requester, gadget, shown);
  return *this;
}

Script& Script::type(int requester, int gadget, const std::string& text, int after) {
  text_.append("+") += std::to_string(after) + " type " + std::to_string(requester) + " " + std::to_string(gadget) +
                       " " + text + "\n";
  return *this;
}

Script& Script::key(const std::string& key, int after) {
  text_.append("+") += std::to_string(after) + " key " + key + "\n";
  return *this;
}

Script& Script::move(int x, int y, int after) {
  text_ += "+" + std::to_string(after) + " move " + std::to_string(x) + " " + std::to_string(y) + "\n";
  return *this;
}

Script& Script::shot(const std::string& file, int after) {
  text_.append("+") += std::to_string(after) + " shot " + file + "\n";
  return *this;
}

// Adds only the line end, so the caller writes the delay as well.
Script& Script::line(const std::string& raw) {
  text_ += raw + "\n";
  return *this;
}

// Everything that can be prepared is built before the fork, so the child only changes folder,
// redirects its errors and starts the program. Returns the child's pid, or -1 when the fork fails.
pid_t startVosk(const RunFolder& folder, const VoskOptions& o, const std::string& errorsFile) {
  std::string scriptPath;
  if (!o.script.empty()) {
    // The pid and a random number keep the scripts of several starts in one folder apart.
    scriptPath = folder.file(".script-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
    // The unnamed stream closes at the end of this statement, so the whole script is on disk
    // before the child starts.
    std::ofstream(scriptPath) << o.script;
  }
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string v(*e);
    // The caller's own settings of these kinds are dropped, so that a run does not depend on the
    // shell the tests were started from.
    if (v.rfind("RIDGEBACK_", 0) == 0 || v.rfind("XDG_RUNTIME_DIR=", 0) == 0 || v.rfind("DISPLAY=", 0) == 0)
      continue;
    env.push_back(v);
  }
  env.push_back("RIDGEBACK_BACKEND=headless");
  env.push_back("XDG_RUNTIME_DIR=" + folder.runtime());
  env.push_back(std::string("RIDGEBACK_DATA_DIR=") + RIDGEBACK_DATA_DIR);
  if (!scriptPath.empty()) env.push_back("RIDGEBACK_SCRIPT=" + scriptPath);
  // A run's own settings win over the inherited ones (the first of two equal
  // names is the one a program sees); sanitizer options are joined, the
  // run's last so that they count.
  for (const std::string& e : o.env) {
    // The name keeps its equals sign, so that FOO= does not also match FOOBAR=.
    const std::string name = e.substr(0, e.find('=') + 1);
    std::string value = e;
    for (auto it = env.begin(); it != env.end();) {
      if (it->rfind(name, 0) != 0) {
        ++it;
        continue;
      }
      // An inherited ASAN_OPTIONS=a=1 and the run's detect_leaks=0 become
      // ASAN_OPTIONS=a=1:detect_leaks=0.
      if (name == "ASAN_OPTIONS=" && it->size() > name.size()) value = *it + ":" + e.substr(name.size());
      it = env.erase(it);
    }
    env.push_back(value);
  }

  // execve does not search PATH, so program must be a path; a relative one counts from the run
  // folder, since the child changes there first.
  std::vector<std::string> argv{o.program.empty() ? std::string(RIDGEBACK_RUN_DIR) + "/vosk" : o.program};
  for (auto& a : o.args) argv.push_back(a);

  pid_t pid = ::fork();
  if (pid == 0) {
    // The child leaves with _exit so that it does not run the test program's exit handlers or
    // flush its copied buffers. Status 126 means the folder could not be entered, 127 that the
    // program could not be started.
    if (::chdir(folder.path().c_str()) != 0) ::_exit(126);
    FILE* err = std::freopen(errorsFile.c_str(), "w", stderr);
    (void)err;
    // These arrays only borrow the strings' buffers, so argv and env must stay unchanged until
    // execve; both lists end in a null pointer.
    std::vector<char*> av, ev;
    for (auto& a : argv) av.push_back(const_cast<char*>(a.c_str()));
    av.push_back(nullptr);
    for (auto& e : env) ev.push_back(const_cast<char*>(e.c_str()));
    ev.push_back(nullptr);
    ::execve(av[0], av.data(), ev.data());
    ::_exit(127);
  }
  return pid;
}

namespace {

// CPU seconds the process has used so far (all its threads), -1 when unknown.
double cpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return -1;
  // The program name stands in parentheses and may itself hold spaces or a closing one, so the
  // last one in the line marks its end.
  size_t close = line.rfind(')');
  if (close == std::string::npos) return -1;
  // Skips the parenthesis and the space after it, so the first field read is number 3.
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  // After the name: state is field 3; utime and stime are fields 14 and 15.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::strtoull(field.c_str(), nullptr, 10);
    if (i == 15) stime = std::strtoull(field.c_str(), nullptr, 10);
  }
  long tick = ::sysconf(_SC_CLK_TCK);
  // The times are in clock ticks: at 100 ticks a second, 250 + 50 ticks are 3 seconds.
  return tick > 0 ? double(utime + stime) / double(tick) : -1;
}

}  // namespace

VoskResult waitVosk(pid_t pid, const std::string& errorsFile, int timeoutSeconds) {
  VoskResult r;
  // The limit counts the program's own CPU time, so that a loaded machine does
  // not fail a long run; a program that hangs without working (a blocked read)
  // is still stopped by the wall-clock limit, eight times as long.
  auto start = std::chrono::steady_clock::now();
  // A limit of 60 gives 60 seconds of CPU time and 480 seconds on the clock.
  auto end = start + std::chrono::seconds(8 * (long long)timeoutSeconds);
  int status = 0;
  for (int pass = 0;; ++pass) {
    pid_t got = ::waitpid(pid, &status, WNOHANG);
    if (got == pid) break;
    auto now = std::chrono::steady_clock::now();
    bool overCpu = false;
    // With 10 ms of sleep a pass, the CPU time is read about twice a second, and not before the
    // limit has passed on the clock. An unknown time is -1, which is never over the limit, so then
    // only the clock counts.
    if (pass % 50 == 0 && now - start > std::chrono::seconds(timeoutSeconds)) {
      double used = cpuSeconds(pid);
      overCpu = used > timeoutSeconds;
    }
    if (overCpu || now > end) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      // Set before the errors file is read, so this line stands ahead of the program's own output.
      // The blocking waitpid above collects the killed child and its status.
      r.errors = "test: vosk did not end in time\n";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
  // A program ended by signal 9 gets status 137, as a shell would report it.
  if (WIFSIGNALED(status)) r.status = 128 + WTERMSIG(status);
  std::ifstream in(errorsFile);
  std::stringstream s;
  s << in.rdbuf();
  r.errors += s.str();
  return r;
}

VoskOptions scriptedRun(const RunFolder& folder, const Script& script, int timeoutSeconds) {
  VoskOptions o;
  o.script = script.text();
  // startVosk joins the ASAN_OPTIONS entry to an inherited one, so other sanitizer settings stay
  // in force.
  o.env = {"RIDGEBACK_FRAME_DIR=" + folder.path(), "ASAN_OPTIONS=detect_leaks=0"};
  o.timeoutSeconds = timeoutSeconds;
  return o;
}

void KeepFrames(const RunFolder& folder, const std::string& into, const std::string& prefix,
                const std::vector<std::string>& names) {
  // One error code takes all failures here, and frames the run did not make are skipped, so a copy
  // that fails does not fail the test.
  std::error_code ec;
  fs::create_directories(into, ec);
  for (const std::string& n : names)
    if (folder.exists(n)) fs::copy_file(folder.file(n), into + "/" + prefix + n, fs::copy_options::overwrite_existing, ec);
}

VoskResult runVosk(const RunFolder& folder, const VoskOptions& o) {
  // The child opens this file after changing folder, so the name is built with the full path of
  // the run folder.
  std::string errors = folder.file(".errors-" + std::to_string(std::rand()));
  pid_t pid = startVosk(folder, o, errors);
  return waitVosk(pid, errors, o.timeoutSeconds);
}

}  // namespace ridgeback::test
