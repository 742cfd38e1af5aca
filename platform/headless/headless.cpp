// No display, no sound device: time is virtual and moves only when the
// program waits, input comes from a script, frames are kept for tests.
//
// Script lines (RIDGEBACK_SCRIPT names the file; '#' starts a comment):
//   <time> <event> [arguments]     time in virtual ms from the start, or +ms
//                                  after the previous timed line
//   events: key VK | keydown VK | keyup VK | type TEXT | char C |
//           move X Y | click X Y [right] | down X Y [right] | up X Y [right] |
//           close | post MSG [WPARAM [LPARAM]] | shot FILE.png |
//           joy N X Y BUTTONS | joyoff N |
//           await requester R [MS] holds the lines after it until
//                                  requester R is shown (visible in the
//                                  toolkit's chain); later lines keep their
//                                  distance to this one
//           press R G [MS]         waits as await does, then clicks the
//                                  centre of gadget G as requester R's file
//                                  places it
//           pick R G ROW | dblpick R G ROW
//                                  clicks (or double-clicks) row ROW (from
//                                  0) of list gadget G of shown requester
//                                  R, where the list shows it now
//           row R G N | double R G N | right R G N
//                                  clicks, double-clicks or right-clicks
//                                  row N of list gadget G of shown
//                                  requester R, counted from the top row
//                                  the list shows now (0)
//           type R G TEXT          with R a shown requester (two numbers
//                                  first): clicks into its edit gadget G,
//                                  then types TEXT
//           every MS key VK[,VK...] until requester R
//           every MS key VK[,VK...] until box TEXT
//                                  holds the lines after it (as await
//                                  does, without a time limit) and
//                                  meanwhile holds key VK down for 50 ms
//                                  every MS ms of virtual time, until
//                                  requester R is shown (or a box holding
//                                  TEXT, counted as await box counts);
//                                  with several keys each press takes the
//                                  next in turn
//           await box [MS] TEXT    holds the lines after it until a message
//                                  box whose "CAPTION: TEXT" holds TEXT has
//                                  been shown, counting the boxes after the
//                                  one the last such line took (a box shown
//                                  before the line is due counts); a box
//                                  the program draws itself counts when it
//                                  tells of it (noteMessage)
//     A wait that lasts longer than MS ms of virtual time (default 60000)
//     fails the run: exit status 125.
//   answer CAPTION = BUTTON        answers the next message box of that
//                                  caption (OK, Cancel, Yes, No, Retry,
//                                  Abort, Ignore, or unshown: the box
//                                  cannot be shown); unanswered boxes take
//                                  their default button. The print dialog
//                                  is caption "Print" with its
//                                  destinations ("PDF file", a printer) or
//                                  Cancel: the destination is chosen in
//                                  list 1139 and OK pressed. A print dialog
//                                  neither answered nor named by a later
//                                  dialog line takes "PDF file" and OK
//   answer Open = NAME | Cancel    types NAME into the next open dialog
//                                  and presses OK, or presses Cancel
//   freespace BYTES | fail         the free space every disk reports from
//                                  now on, or a query that fails
//   linkwait hold                  from the start, wherever the line stands:
//                                  while the program waits on the other
//                                  machine the script's clock stands still
//                                  (no line is due, no "every" key goes
//                                  down, no present or poll is counted) and
//                                  the later lines move on by the wait's
//                                  length, so that a line meets the same
//                                  step of the program however long the
//                                  other machine takes to answer; in such
//                                  a wait a clock read moves the clock by
//                                  nothing and the wait lasts whole 17 ms
//                                  ticks, so that the program's tick timers
//                                  keep their phase too
//   The platform's dialogs, D a template's id or name (as "dialog: D ..."
//   on standard error names it), C a control's id; each works through the
//   mouse and keys, so a disabled, hidden or covered control does nothing
//   and the line is reported on standard error:
//           await D [MS]           as for a requester: until dialog D is shown
//           press D C [MS]         waits (as for a requester) until dialog D
//                                  is shown, then clicks control C
//           edit D C TEXT          clicks field C, chooses its text and
//                                  types TEXT over it
//           pick D C ROW | dblpick D C ROW
//                                  chooses (or double-clicks) a row of list
//                                  or combo box C: a number from 0 or a
//                                  "quoted" text
//           scroll D C CODE        clicks the part of scroll bar C (or of
//                                  C's own bar) that gives CODE: lineup,
//                                  linedown, pageup, pagedown or a number
//           spin D C +N | spin D C -N
//                                  N clicks on up-down C's up (or right)
//                                  arrow, or on its other one
//           column D C N           clicks the header of list view C's
//                                  column N (from 0)
//           menu ID                clicks the item of command ID in the
//                                  open menu, opening the popups that hold
//                                  it; with none open the pointer shows
//                                  the window's menu bar first
//           dblclick X Y           two clicks within the double-click time
//     A list view's ROW is a number or the "quoted" text of its first
//     column. A wizard is D "sheet", its buttons C back, next, finish,
//     cancel and help; its pages are their own templates.
//   answer dialog D = C            presses control C of dialog D as soon as
//                                  it is shown (once)
//   <time> poll N move X Y | <time> poll N shot FILE.png
//                                  at the N-th time (from 1) the program
//                                  reads the pointer's position after the
//                                  line is due: the pointer is at X Y for
//                                  that read (no message is posted), or
//                                  the window is captured. Reads happen in
//                                  loops that take no messages (a long
//                                  operation's busy pointer), where no
//                                  other line can run
//   <time> present N shot FILE.png  at the N-th time (from 1) the window's
//                                  picture is shown after the line is due,
//                                  the window is captured: frames of an
//                                  animation that takes no messages
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dialogs/dialogs.h"
#include "platform/headless.h"
#include "platform/internal.h"

namespace platform {
namespace {

struct Event {
  uint64_t timeMs;
  std::string verb;
  std::vector<std::string> args;
  std::string rest;  // everything after the verb
};

constexpr uint32_t kDefaultWaitMs = 60000;
constexpr int kWaitFailed = 125;
// The program's timer tick (GetTickCount() / 17).
constexpr uint64_t kTickUs = 17000;

struct Answer {
  std::string caption;
  int button;        // 0 when the text names no message-box button
  std::string text;  // as written: the print dialog's buttons are texts
};

int vkFromName(const std::string& n) {
  static const struct { const char* name; int vk; } names[] = {
      {"RETURN", VK_RETURN}, {"ENTER", VK_RETURN}, {"ESCAPE", VK_ESCAPE}, {"ESC", VK_ESCAPE}, {"SPACE", VK_SPACE},
      {"TAB", VK_TAB}, {"BACK", VK_BACK}, {"BACKSPACE", VK_BACK}, {"UP", VK_UP}, {"DOWN", VK_DOWN}, {"LEFT", VK_LEFT},
      {"RIGHT", VK_RIGHT}, {"HOME", VK_HOME}, {"END", VK_END}, {"PRIOR", VK_PRIOR}, {"PAGEUP", VK_PRIOR},
      {"NEXT", VK_NEXT}, {"PAGEDOWN", VK_NEXT}, {"INSERT", VK_INSERT}, {"DELETE", VK_DELETE}, {"SHIFT", VK_SHIFT},
      {"CONTROL", VK_CONTROL}, {"CTRL", VK_CONTROL}, {"ALT", VK_MENU}, {"MENU", VK_MENU}, {"PAUSE", VK_PAUSE},
      {"SNAPSHOT", VK_SNAPSHOT}, {"F1", VK_F1}, {"F2", VK_F2}, {"F3", VK_F3}, {"F4", VK_F4}, {"F5", VK_F5},
      {"F6", VK_F6}, {"F7", VK_F7}, {"F8", VK_F8}, {"F9", VK_F9}, {"F10", VK_F10}, {"F11", VK_F11}, {"F12", VK_F12},
  };
  std::string u = n;
  if (u.rfind("VK_", 0) == 0) u = u.substr(3);
  for (char& c : u) c = (char)std::toupper((unsigned char)c);
  for (auto& e : names)
    if (u == e.name) return e.vk;
  if (u.size() == 1 && std::isalnum((unsigned char)u[0])) return u[0];
  char* end = nullptr;
  long v = std::strtol(n.c_str(), &end, 0);
  if (end && *end == 0 && v > 0 && v < 256) return (int)v;
  return 0;
}

constexpr int kUnshown = -1;  // an answer: the box cannot be shown

int buttonFromName(const std::string& n) {
  static const struct { const char* name; int id; } names[] = {
      {"OK", IDOK}, {"CANCEL", IDCANCEL}, {"ABORT", IDABORT}, {"RETRY", IDRETRY},
      {"IGNORE", IDIGNORE}, {"YES", IDYES}, {"NO", IDNO}, {"UNSHOWN", kUnshown}};
  for (auto& e : names)
    if (strcasecmp(n.c_str(), e.name) == 0) return e.id;
  return 0;
}

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return std::string();
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

class Headless : public Backend {
 public:
  Headless() {
    const char* script = std::getenv("RIDGEBACK_SCRIPT");
    if (script && *script) loadScript(script);
    const char* dir = std::getenv("RIDGEBACK_FRAME_DIR");
    if (dir && *dir) frameDir_ = dir;
    const char* idle = std::getenv("RIDGEBACK_IDLE_LIMIT");
    if (idle && *idle) idleLimitUs_ = (uint64_t)std::strtoull(idle, nullptr, 10) * 1000000ull;
  }

  const char* name() const override { return "headless"; }

  void pollEvents() override { deliverDue(); }

  void waitEvents(uint32_t ms) override {
    uint64_t target = now_ + (uint64_t)(ms ? ms : 1) * 1000;
    // A held line is not due: the clock moves on in the program's own steps.
    if (!events_.empty() && !waiting_ && !scriptHeld())
      target = std::min(target, std::max(now_, origin() + events_.front().timeMs * 1000));
    uint64_t due = nextDueMicros();
    if (due != UINT64_MAX) target = std::min(target, std::max(due, now_));
    if (target == now_) target = now_ + 1;  // always some progress
    idleUs_ += target - now_;
    now_ = target;
    deliverDue();
    checkIdle();
  }

  uint64_t nowMicros() override {
    // A loop that polls the clock without waiting still sees it move; a
    // held wait on the other machine moves it only by its sleeps (it polls
    // as often as the other machine is slow).
    if (!scriptHeld()) now_ += 1;
    return now_;
  }
  uint64_t peekMicros() override { return now_; }

  void sleepMs(uint32_t ms) override { advanceTo(now_ + (uint64_t)ms * 1000); }

  void advanceTo(uint64_t end) {
    // Multimedia timers fire at their times while the program sleeps.
    for (;;) {
      uint64_t due = nextMmDueMicros();
      if (due == UINT64_MAX || due > end) break;
      now_ = std::max(now_, due);
      runDueMmTimers();
    }
    now_ = std::max(now_, end);
  }

  void windowChanged(HWND) override {}
  void windowDestroyed(HWND) override {}

  void present(HWND w) override {
    idleUs_ = 0;
    if (presents_.empty() || scriptHeld()) return;
    std::vector<Event> due;
    for (auto it = presents_.begin(); it != presents_.end();) {
      if (--it->timeMs == 0) {
        due.push_back(*it);
        it = presents_.erase(it);
      } else {
        ++it;
      }
    }
    for (const Event& e : due) shot(w ? rootOf(w) : nullptr, e.rest);
  }
  bool keepsIndex() const override { return true; }
  void activity() override { idleUs_ = 0; }

  int messageBox(HWND, const char* text, const char* caption, UINT style) override {
    // Where the box stands: over the full screen or over the window.
    std::fprintf(stderr, "box over the %s\n", isFullScreen() ? "full screen" : "window");
    std::fprintf(stderr, "message box: %s: %s\n", caption, text);
    std::fflush(stderr);
    boxes_.push_back(std::string(caption) + ": " + text);
    std::vector<int> buttons = messageBoxButtons(style);
    for (auto it = answers_.begin(); it != answers_.end(); ++it) {
      if (strcasecmp(it->caption.c_str(), caption) != 0) continue;
      int b = it->button;
      answers_.erase(it);
      if (b == kUnshown) return 0;
      if (std::find(buttons.begin(), buttons.end(), b) != buttons.end()) return b;
      std::fprintf(stderr, "headless: the box has no such button; taking its default\n");
      break;
    }
    size_t def = (style & MB_DEFMASK) >> 8;
    return buttons[std::min(def, buttons.size() - 1)];
  }

  bool setFullScreen(HWND, bool on) override {
    noteFullScreen(on);
    return true;
  }
  void showCursor(bool) override {}
  void warpMouse(HWND, int, int) override {}
  void getScreenSize(int* w, int* h) override {
    *w = 1024;
    *h = 768;
  }
  void shutdown() override {}
  bool mmTimersOnMainThread() const override { return true; }

  // A fixed afternoon of 1998 (UTC) at the start of the run.
  int64_t timeOfDay() override { return 905086800 + (int64_t)((now_ - dayStart_) / 1000000); }
  void restartTimeOfDay() { dayStart_ = now_; }

  bool freeSpace(const std::string& path, uint64_t* bytes) override {
    if (freeSpace_ == kFreeSpaceReal) return Backend::freeSpace(path, bytes);
    if (freeSpace_ == kFreeSpaceFails) return false;
    *bytes = (uint64_t)freeSpace_;
    return true;
  }
  void setFreeSpace(int64_t bytes) { freeSpace_ = bytes; }

  void addLine(const std::string& raw) {
    std::string line = trim(raw);
    if (line.empty() || line[0] == '#') return;
    std::istringstream in(line);
    std::string first;
    in >> first;
    if (strcasecmp(first.c_str(), "answer") == 0) {
      std::string rest = trim(line.substr(6));
      if (rest.size() > 7 && strncasecmp(rest.c_str(), "dialog ", 7) == 0) {
        std::string pair = trim(rest.substr(7));
        size_t eq = pair.find('=');
        std::string d = eq == std::string::npos ? "" : trim(pair.substr(0, eq));
        std::string c = eq == std::string::npos ? "" : trim(pair.substr(eq + 1));
        if (d.empty() || c.empty()) {
          std::fprintf(stderr, "headless: script: answer dialog needs D = C: %s\n", line.c_str());
          return;
        }
        dialogAnswers_.push_back({d, c});
        return;
      }
      size_t eq = rest.rfind('=');
      if (eq == std::string::npos) {
        std::fprintf(stderr, "headless: script: answer needs CAPTION = BUTTON: %s\n", line.c_str());
        return;
      }
      std::string cap = trim(rest.substr(0, eq));
      if (cap.size() >= 2 && cap.front() == '"' && cap.back() == '"') cap = cap.substr(1, cap.size() - 2);
      std::string text = trim(rest.substr(eq + 1));
      if (text.empty()) {
        std::fprintf(stderr, "headless: script: answer needs a button: %s\n", line.c_str());
        return;
      }
      answers_.push_back({cap, buttonFromName(text), text});
      return;
    }
    if (strcasecmp(first.c_str(), "linkwait") == 0) {
      std::string v;
      in >> v;
      if (strcasecmp(v.c_str(), "hold") == 0)
        holdLinkWaits_ = true;
      else
        std::fprintf(stderr, "headless: script: linkwait needs hold: %s\n", line.c_str());
      return;
    }
    if (strcasecmp(first.c_str(), "freespace") == 0) {
      std::string v;
      in >> v;
      if (strcasecmp(v.c_str(), "fail") == 0)
        freeSpace_ = kFreeSpaceFails;
      else if (!v.empty() && std::isdigit((unsigned char)v[0]))
        freeSpace_ = (int64_t)std::strtoull(v.c_str(), nullptr, 10);
      else
        std::fprintf(stderr, "headless: script: freespace needs BYTES or fail: %s\n", line.c_str());
      return;
    }
    uint64_t t;
    if (first[0] == '+')
      t = lastTime_ + std::strtoull(first.c_str() + 1, nullptr, 10);
    else
      t = std::strtoull(first.c_str(), nullptr, 10);
    lastTime_ = t;
    Event e;
    e.timeMs = t;
    in >> e.verb;
    std::getline(in, e.rest);
    if (!e.rest.empty() && e.rest[0] == ' ') e.rest.erase(0, 1);
    std::istringstream a(e.rest);
    std::string arg;
    while (a >> arg) e.args.push_back(arg);
    // keep the queue in time order; equal times keep script order
    auto pos = std::upper_bound(events_.begin(), events_.end(), t,
                                [](uint64_t v, const Event& ev) { return v < ev.timeMs; });
    events_.insert(pos, e);
  }

  // The pointer is read: the poll lines count it and the ones at their
  // count act (timeMs holds the reads still to come).
  void pointerRead() override {
    if (polls_.empty() || inPoll_ || scriptHeld()) return;
    inPoll_ = true;
    std::vector<Event> due;
    for (auto it = polls_.begin(); it != polls_.end();) {
      if (--it->timeMs == 0) {
        due.push_back(*it);
        it = polls_.erase(it);
      } else {
        ++it;
      }
    }
    HWND top = inputWindow();
    HWND w = top ? rootOf(top) : nullptr;
    for (const Event& e : due) {
      auto num = [&](size_t i) { return i < e.args.size() ? (int)std::strtol(e.args[i].c_str(), nullptr, 0) : 0; };
      if (e.verb == "move")
        setCursorPosFromBackend(num(0), num(1));
      else
        shot(w, e.rest);
    }
    inPoll_ = false;
  }

  void clear() {
    polls_.clear();
    presents_.clear();
    events_.clear();
    answers_.clear();
    dialogAnswers_.clear();
    lastTime_ = 0;
    holdLinkWaits_ = false;
    heldUs_ = 0;
    waiting_ = false;
    everyStarted_ = everyHeld_ = false;
    boxesTaken_ = boxes_.size();
  }

  const std::vector<std::string>& boxes() const { return boxes_; }
  // A box the program drew itself: counted for the script, not reported as
  // a message box (runs check that none of those came).
  void noteBox(const char* caption, const char* text) { boxes_.push_back(std::string(caption) + ": " + text); }
  void advance(uint32_t ms) { sleepMs(ms); }

  // The program waits on the other machine (nested waits count once).
  void linkWait(bool on) {
    if (on) {
      if (linkWaits_++ == 0) linkWaitFrom_ = now_;
      return;
    }
    if (linkWaits_ == 0 || --linkWaits_ > 0 || !holdLinkWaits_) return;
    // The wait is made whole ticks of the program's 17 ms clock long, so
    // that the program's ticks and the script's lines keep their phase
    // however long the other machine took.
    uint64_t held = now_ - linkWaitFrom_;
    if (const uint64_t part = held % kTickUs) {
      advanceTo(now_ + kTickUs - part);
      held = now_ - linkWaitFrom_;
    }
    heldUs_ += held;
    everyNext_ += held;
    everyUp_ += held;
  }
  uint64_t millis() const { return (now_ - origin()) / 1000; }
  ScriptedJoystick* joystick(int n) { return n >= 0 && n < 2 ? &joysticks_[n] : nullptr; }

 private:
  void loadScript(const char* path) {
    std::ifstream in(path);
    if (!in) {
      std::fprintf(stderr, "headless: cannot read the script %s\n", path);
      return;
    }
    std::string line;
    while (std::getline(in, line)) addLine(line);
  }

  // Where the script's times count from: the start, moved on by the waits
  // on the other machine it stood still in.
  uint64_t origin() const { return start_ + heldUs_; }
  bool scriptHeld() const { return holdLinkWaits_ && linkWaits_ > 0; }

  void deliverDue() {
    if (scriptHeld()) return;
    while (!events_.empty() && origin() + events_.front().timeMs * 1000 <= now_) {
      if (isWait(events_.front()) && !waitOver()) return;
      if (events_.front().verb == "every" && !everyOver()) return;
      Event e = events_.front();
      events_.pop_front();
      run(e);
    }
  }

  static bool isWait(const Event& e) { return e.verb == "await" || e.verb == "press"; }

 public:
  // The open dialog takes the "answer Open" lines: a name typed and OK,
  // or Cancel.
  bool commonAnswer(HWND dlg, const std::string& name) {
    DialogState* state = dialogOf(dlg);
    bool print = state && state->printDialog;
    bool open = !print && strcasecmp(name.c_str(), "PLATFORM_OPEN") == 0;
    if (!print && !open) return false;
    const char* caption = print ? "Print" : "Open";
    auto at = [&](const std::string& verb, const std::string& rest, uint64_t ms) {
      Event e;
      e.timeMs = (now_ - origin()) / 1000 + ms;
      e.verb = verb;
      e.rest = rest;
      std::istringstream words(rest);
      std::string w;
      while (words >> w) e.args.push_back(w);
      auto pos = std::upper_bound(events_.begin(), events_.end(), e.timeMs,
                                  [](uint64_t v, const Event& ev) { return v < ev.timeMs; });
      events_.insert(pos, e);
    };
    for (auto it = answers_.begin(); it != answers_.end(); ++it) {
      if (strcasecmp(it->caption.c_str(), caption) != 0) continue;
      std::string text = it->text;
      answers_.erase(it);
      if (strcasecmp(text.c_str(), "Cancel") == 0) {
        at("dialogpress", name + " 2", 0);
        return true;
      }
      if (print) {
        HWND list = GetDlgItem(dlg, 1139);
        int n = (int)SendMessageA(list, LB_GETCOUNT, 0, 0), row = -1;
        for (int i = 0; i < n && row < 0; ++i) {
          char buf[260] = {0};
          SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)buf);
          if (strcasecmp(buf, text.c_str()) == 0) row = i;
        }
        if (row < 0) {
          std::fprintf(stderr, "headless: the print dialog has no destination %s; taking \"PDF file\"\n", text.c_str());
          row = 0;
        }
        at("pick", name + " 1139 " + std::to_string(row), 0);
        at("dialogpress", name + " 1", 40);
      } else {
        at("edit", name + " 1152 " + text, 0);
        at("dialogpress", name + " 1", 80);
      }
      return true;
    }
    if (!print) return false;
    // A dialog the script works itself is left to it.
    for (const auto& a : dialogAnswers_)
      if (strcasecmp(a.first.c_str(), name.c_str()) == 0) return false;
    for (const Event& e : events_)
      if (namesDialog(e, name)) return false;
    at("dialogpress", name + " 1", 0);
    return true;
  }

  // Whether a script line works dialog `name`.
  static bool namesDialog(const Event& e, const std::string& name) {
    static const char* verbs[] = {"await", "press", "edit", "pick", "dblpick", "scroll", "spin", "column", "dialogpress"};
    bool verb = false;
    for (const char* v : verbs) verb = verb || e.verb == v;
    return verb && !e.args.empty() && strcasecmp(e.args[0].c_str(), name.c_str()) == 0;
  }

  void dialogShown(HWND dlg, const std::string& name) {
    if (commonAnswer(dlg, name)) return;
    for (auto it = dialogAnswers_.begin(); it != dialogAnswers_.end(); ++it) {
      if (strcasecmp(it->first.c_str(), name.c_str()) != 0) continue;
      Event e;
      e.timeMs = (now_ - origin()) / 1000;
      e.verb = "dialogpress";
      e.args = {name, it->second};
      e.rest = name + " " + it->second;
      dialogAnswers_.erase(it);
      // At once, ahead of the later lines.
      events_.push_front(e);
      (void)dlg;
      return;
    }
  }

 private:

  // The arguments of a wait line after its verb: "await [requester] R [MS]",
  // "press R G [MS]".
  static size_t waitFirstArg(const Event& e) {
    return e.verb == "await" && !e.args.empty() && strcasecmp(e.args[0].c_str(), "requester") == 0 ? 1 : 0;
  }

  // The requester a wait line names, 0 when the line is not well formed.
  static int waitRequester(const Event& e) {
    size_t i = waitFirstArg(e);
    return i < e.args.size() ? (int)std::strtol(e.args[i].c_str(), nullptr, 10) : 0;
  }

  static uint32_t waitLimit(const Event& e) {
    size_t i = waitFirstArg(e) + (e.verb == "press" ? 2 : 1);
    return i < e.args.size() ? (uint32_t)std::strtoul(e.args[i].c_str(), nullptr, 10) : kDefaultWaitMs;
  }

  static bool awaitsBox(const Event& e) {
    return e.verb == "await" && !e.args.empty() && strcasecmp(e.args[0].c_str(), "box") == 0;
  }

  // "await box [MS] TEXT" at the front: over once a box holding TEXT has
  // been shown since the box the last such line took.
  bool boxWaitOver() {
    const Event& e = events_.front();
    std::string text = trim(e.rest.substr(3));
    uint32_t limit = kDefaultWaitMs;
    size_t gap = text.find(' ');
    if (gap != std::string::npos && std::all_of(text.begin(), text.begin() + (long)gap, [](char c) {
          return std::isdigit((unsigned char)c) != 0;
        })) {
      limit = (uint32_t)std::strtoul(text.c_str(), nullptr, 10);
      text = trim(text.substr(gap + 1));
    }
    if (takeBox(text)) {
      releaseHeldLine(e);
      return true;
    }
    if (!waiting_) {
      waiting_ = true;
      waitStart_ = now_;
    }
    if (text.empty() || now_ - waitStart_ > (uint64_t)limit * 1000) {
      std::fprintf(stderr, "headless: script: await %s: no such message box within %u ms of virtual time\n",
                   e.rest.c_str(), limit);
      std::fflush(stderr);
      std::exit(kWaitFailed);
    }
    return false;
  }

  // A box holding text shown since the one the last box line took: taken.
  bool takeBox(const std::string& text) {
    for (size_t i = boxesTaken_; i < boxes_.size() && !text.empty(); ++i) {
      if (boxes_[i].find(text) == std::string::npos) continue;
      boxesTaken_ = i + 1;
      return true;
    }
    return false;
  }

  // Whether the wait line at the front is over; the later lines move on by
  // the time it held them. A wait past its limit ends the run.
  bool waitOver() {
    const Event& e = events_.front();
    if (awaitsBox(e)) return boxWaitOver();
    int r = waitRequester(e);
    const std::vector<int>& shown = shownRequesters();
    size_t ai = waitFirstArg(e);
    bool dialogUp = ai < e.args.size() && findDialog(e.args[ai]);
    if (dialogUp || (r > 0 && std::find(shown.begin(), shown.end(), r) != shown.end())) {
      releaseHeldLine(e);
      return true;
    }
    if (!waiting_) {
      waiting_ = true;
      waitStart_ = now_;
    }
    bool named = ai < e.args.size() && !e.args[ai].empty() && !std::isdigit((unsigned char)e.args[ai][0]);
    if ((r <= 0 && !named) || now_ - waitStart_ > (uint64_t)waitLimit(e) * 1000) {
      // A number is a requester's (or a dialog template's), a name a dialog's.
      std::fprintf(stderr, "headless: script: %s %s: %s %s was not shown within %u ms of virtual time\n",
                   e.verb.c_str(), e.rest.c_str(), named ? "dialog" : "requester",
                   ai < e.args.size() ? e.args[ai].c_str() : "?", waitLimit(e));
      std::fflush(stderr);
      std::exit(kWaitFailed);
    }
    return false;
  }

  // The held line at the front goes: the later lines move on by the time
  // it held them.
  void releaseHeldLine(const Event& e) {
    waiting_ = false;
    uint64_t due = origin() + e.timeMs * 1000;
    uint64_t late = now_ > due ? (now_ - due) / 1000 : 0;
    for (Event& later : events_) later.timeMs += late;
    lastTime_ += late;
  }

  // "every MS key VK[,VK...] until requester R" (or "until box TEXT") at
  // the front: a press when its time has come (the keys in turn), the
  // release 50 ms after; over once requester R (or the box) is shown.
  bool everyOver() {
    const Event& e = events_.front();
    auto word = [&](size_t i, const char* w) { return i < e.args.size() && strcasecmp(e.args[i].c_str(), w) == 0; };
    const bool untilBox = e.args.size() >= 6 && word(4, "box");
    std::string boxText;
    if (untilBox) {
      // The text after the fifth word, as the line gave it.
      std::istringstream words(e.rest);
      std::string w;
      for (int i = 0; i < 5; ++i) words >> w;
      std::getline(words, boxText);
      boxText = trim(boxText);
    }
    const bool formed =
        e.args.size() >= 6 && word(1, "key") && word(3, "until") && (word(4, "requester") || untilBox);
    const uint64_t period = formed ? std::strtoull(e.args[0].c_str(), nullptr, 10) * 1000 : 0;
    std::vector<int> keys;
    if (formed) {
      std::stringstream names(e.args[2]);
      std::string name;
      while (std::getline(names, name, ',')) keys.push_back(vkFromName(name));
    }
    const bool keysNamed = !keys.empty() && std::find(keys.begin(), keys.end(), 0) == keys.end();
    const int r = formed && !untilBox ? (int)std::strtol(e.args[5].c_str(), nullptr, 10) : 0;
    if (!period || !keysNamed || (untilBox ? boxText.empty() : r <= 0)) {
      std::fprintf(stderr, "headless: script: every needs MS key VK[,VK...] until requester R (or box TEXT): %s\n",
                   e.rest.c_str());
      std::fflush(stderr);
      std::exit(kWaitFailed);
    }
    HWND top = inputWindow();
    HWND w = top ? rootOf(top) : nullptr;
    if (everyHeld_ && now_ >= everyUp_) {
      postKey(w, false, everyVk_, 0, false, false);
      everyHeld_ = false;
    }
    const std::vector<int>& shown = shownRequesters();
    if (untilBox ? takeBox(boxText) : std::find(shown.begin(), shown.end(), r) != shown.end()) {
      if (everyHeld_) postKey(w, false, everyVk_, 0, false, false);
      everyHeld_ = everyStarted_ = false;
      releaseHeldLine(e);
      return true;
    }
    if (!everyStarted_) {
      everyStarted_ = waiting_ = true;
      everyNext_ = now_;
      everyPresses_ = 0;
    }
    if (!everyHeld_ && now_ >= everyNext_) {
      everyVk_ = keys[everyPresses_++ % keys.size()];
      postKey(w, true, everyVk_, 0, false, false);
      everyHeld_ = true;
      everyUp_ = now_ + 50000;
      everyNext_ = std::max(everyNext_ + period, now_ + 50000);
    }
    return false;
  }

  void press(HWND w, const Event& e) {
    if (!e.args.empty() && findDialog(e.args[0])) {
      pressControl(e, e.args[0], e.args.size() > 1 ? e.args[1] : "");
      return;
    }
    int r = waitRequester(e);
    int g = e.args.size() > 1 ? (int)std::strtol(e.args[1].c_str(), nullptr, 10) : 0;
    int x = 0, y = 0;
    GadgetLocator find = gadgetLocator();
    if (!find || !find(r, g, &x, &y)) {
      std::fprintf(stderr, "headless: script: press %d %d: requester %d has no gadget %d\n", r, g, r, g);
      std::fflush(stderr);
      std::exit(kWaitFailed);
    }
    // The buffer's coordinates are the window's client coordinates here, as
    // for "click".
    setCursorPosFromBackend(x, y);
    forgetDoubleClick();
    postMouse(w, WM_MOUSEMOVE, x, y);
    postMouse(w, WM_LBUTTONDOWN, x, y);
    postMouse(w, WM_LBUTTONUP, x, y);
    forgetDoubleClick();
  }

  // "pick R G ROW" names a requester when R is a number no shown dialog has.
  bool namesRequester(const Event& e) {
    return !e.args.empty() && !e.args[0].empty() && std::isdigit((unsigned char)e.args[0][0]) &&
           !findDialog(e.args[0]);
  }

  // "row", "double" and "right": the row counted from the list's top.
  void pickShownRow(HWND w, const Event& e, bool twice, bool right) {
    int r = 0, g = 0, n = 0;
    char* end = nullptr;
    bool numbers = e.args.size() >= 3;
    for (size_t i = 0; numbers && i < 3; ++i) {
      long v = std::strtol(e.args[i].c_str(), &end, 10);
      numbers = end && *end == 0 && v >= 0;
      (i == 0 ? r : i == 1 ? g : n) = (int)v;
    }
    if (!numbers) {
      report(e, "needs R G N, three numbers");
      return;
    }
    ListTopLocator top = listTopLocator();
    int first = top ? top(r, g) : -1;
    if (first < 0) {
      report(e, "gadget " + e.args[1] + " of requester " + e.args[0] + " is not a list of a shown requester");
      return;
    }
    Event at = e;
    at.args[2] = std::to_string(first + n);
    pickRequesterRow(w, at, twice, right);
  }

  // "type R G TEXT" when R is a shown requester; false for plain typing.
  bool typeIntoGadget(HWND w, const Event& e) {
    if (e.args.size() < 3) return false;
    for (size_t i = 0; i < 2; ++i)
      if (e.args[i].empty() || !std::all_of(e.args[i].begin(), e.args[i].end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    int r = std::atoi(e.args[0].c_str()), g = std::atoi(e.args[1].c_str());
    const std::vector<int>& shown = shownRequesters();
    if (std::find(shown.begin(), shown.end(), r) == shown.end()) return false;
    int x = 0, y = 0;
    GadgetLocator find = gadgetLocator();
    if (!find || !find(r, g, &x, &y)) {
      report(e, "requester " + e.args[0] + " has no gadget " + e.args[1]);
      return true;
    }
    setCursorPosFromBackend(x, y);
    forgetDoubleClick();
    postMouse(w, WM_MOUSEMOVE, x, y);
    postMouse(w, WM_LBUTTONDOWN, x, y);
    postMouse(w, WM_LBUTTONUP, x, y);
    forgetDoubleClick();
    // The text is what follows the two numbers, as written.
    size_t at = 0;
    for (int word = 0; word < 2; ++word) {
      while (at < e.rest.size() && std::isspace((unsigned char)e.rest[at])) ++at;
      while (at < e.rest.size() && !std::isspace((unsigned char)e.rest[at])) ++at;
    }
    if (at < e.rest.size()) ++at;
    for (char c : e.rest.substr(at)) typeChar(w, c);
    return true;
  }

  void pickRequesterRow(HWND w, const Event& e, bool twice, bool right = false) {
    auto number = [&](size_t i, int* v) {
      if (i >= e.args.size()) return false;
      char* end = nullptr;
      long n = std::strtol(e.args[i].c_str(), &end, 10);
      *v = (int)n;
      return end && *end == 0 && n >= 0;
    };
    int r = 0, g = 0, row = 0;
    if (!number(0, &r) || !number(1, &g) || !number(2, &row)) {
      report(e, "needs R G ROW, three numbers");
      return;
    }
    ListRowLocator find = listRowLocator();
    int x = 0, y = 0;
    int found = find ? find(r, g, row, &x, &y) : 1;
    if (found != 0) {
      static const char* const why[] = {"", "is not a list of a shown requester", "has no such row",
                                        "shows other rows: scroll it first"};
      report(e, "gadget " + e.args[1] + " of requester " + e.args[0] + " " + why[found < 1 || found > 3 ? 1 : found]);
      return;
    }
    setCursorPosFromBackend(x, y);
    forgetDoubleClick();
    postMouse(w, WM_MOUSEMOVE, x, y);
    for (int i = 0; i < (twice ? 2 : 1); ++i) {
      postMouse(w, right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, x, y);
      postMouse(w, right ? WM_RBUTTONUP : WM_LBUTTONUP, x, y);
    }
    forgetDoubleClick();
  }

  // ---- the platform's dialogs ----

  void report(const Event& e, const std::string& why) {
    std::fprintf(stderr, "headless: script: %s %s: %s\n", e.verb.c_str(), e.rest.c_str(), why.c_str());
    std::fflush(stderr);
  }

  // The control C of dialog D, or null (reported).
  HWND control(const Event& e, const std::string& d, const std::string& c) {
    HWND dlg = findDialog(d);
    if (!dlg) {
      report(e, "dialog " + d + " is not shown");
      return nullptr;
    }
    char* end = nullptr;
    long id = std::strtol(c.c_str(), &end, 0);
    // A wizard's buttons by their names.
    static const struct { const char* name; int id; } sheetButtons[] = {
        {"back", ID_PSBACK}, {"next", ID_PSNEXT}, {"finish", ID_PSFINISH}, {"cancel", IDCANCEL}, {"help", IDHELP}};
    if (strcasecmp(d.c_str(), "sheet") == 0)
      for (auto& b : sheetButtons)
        if (strcasecmp(b.name, c.c_str()) == 0) {
          id = b.id;
          end = (char*)"";
        }
    HWND ctl = end && *end == 0 ? GetDlgItem(dlg, (int)id) : nullptr;
    if (!ctl) report(e, "dialog " + d + " has no control " + c);
    return ctl;
  }

  // The root client point of a screen point, when the window there is the
  // one meant (enabled, shown, not covered).
  bool reachable(const Event& e, HWND ctl, POINT screen, POINT* client) {
    HWND root = rootOf(ctl);
    if (!shownOnScreen(ctl)) {
      report(e, "the control is hidden");
      return false;
    }
    for (HWND p = ctl; p; p = p->parent)
      if (!p->enabled) {
        report(e, "the control is disabled");
        return false;
      }
    bool blocked = false;
    HWND at = windowAtPoint(root, screen, &blocked);
    bool ok = at == ctl || (at && IsChild(ctl, at));
    if (!ok) {
      report(e, blocked ? "the control is disabled" : "the control is covered");
      return false;
    }
    *client = {screen.x - root->rect.left, screen.y - root->rect.top};
    return true;
  }

  void clickAt(HWND root, POINT p, int times = 1) {
    setCursorPosFromBackend(p.x + root->rect.left, p.y + root->rect.top);
    forgetDoubleClick();
    postMouse(root, WM_MOUSEMOVE, p.x, p.y);
    for (int i = 0; i < times; ++i) {
      postMouse(root, WM_LBUTTONDOWN, p.x, p.y);
      postMouse(root, WM_LBUTTONUP, p.x, p.y);
    }
    if (times == 1) forgetDoubleClick();
  }

  POINT centreOf(HWND ctl) {
    RECT r;
    GetClientRect(ctl, &r);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(ctl, &p);
    return p;
  }

  void pressControl(const Event& e, const std::string& d, const std::string& c) {
    HWND ctl = control(e, d, c);
    POINT p;
    if (ctl && reachable(e, ctl, centreOf(ctl), &p)) clickAt(rootOf(ctl), p);
  }

  void key(HWND w, int vk, bool shift = false) {
    if (shift) postKey(w, true, VK_SHIFT, 0, false, false);
    postKey(w, true, vk, 0, false, false);
    postKey(w, false, vk, 0, false, false);
    if (shift) postKey(w, false, VK_SHIFT, 0, false, false);
  }

  void editControl(const Event& e) {
    if (e.args.size() < 2) {
      report(e, "needs D C TEXT");
      return;
    }
    HWND ctl = control(e, e.args[0], e.args[1]);
    POINT p;
    if (!ctl || !reachable(e, ctl, centreOf(ctl), &p)) return;
    clickAt(rootOf(ctl), p);
    // The keys once the click has given the field the focus.
    later("edittext", e, 30);
  }

  void typeIntoControl(const Event& e) {
    HWND ctl = control(e, e.args[0], e.args[1]);
    if (!ctl) return;
    HWND root = rootOf(ctl);
    if (GetFocus() != ctl) {
      report(e, "the field did not take the focus");
      return;
    }
    // The text after the two words D and C.
    std::string text;
    size_t at = e.rest.find(e.args[1], e.rest.find(e.args[0]) + e.args[0].size());
    if (at != std::string::npos) text = e.rest.substr(at + e.args[1].size());
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    key(root, VK_END);
    key(root, VK_HOME, true);
    key(root, VK_DELETE);
    for (char ch : text) typeChar(root, ch);
  }

  static bool isListView(HWND w) { return w && strcasecmp(w->className.c_str(), WC_LISTVIEWA) == 0; }

  // The row a script names: a number, or a quoted text of the list (a list
  // view's first column).
  int rowOf(const Event& e, HWND list) {
    bool view = isListView(list);
    size_t q = e.rest.find('"');
    if (q != std::string::npos) {
      size_t q2 = e.rest.rfind('"');
      std::string t = q2 > q ? e.rest.substr(q + 1, q2 - q - 1) : "";
      int i = -1;
      if (view) {
        int n = (int)SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
        for (int k = 0; k < n && i < 0; ++k) {
          char buf[260] = {0};
          LVITEMA it{LVIF_TEXT, k, 0, 0, 0, buf, (int)sizeof buf, 0, 0};
          SendMessageA(list, LVM_GETITEMTEXTA, (WPARAM)k, (LPARAM)&it);
          if (t == buf) i = k;
        }
      } else {
        i = (int)SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)t.c_str());
      }
      if (i < 0) report(e, "no row \"" + t + "\"");
      return i;
    }
    int i = e.args.size() > 2 ? (int)std::strtol(e.args[2].c_str(), nullptr, 10) : -1;
    if (i < 0 || i >= (int)SendMessageA(list, view ? LVM_GETITEMCOUNT : LB_GETCOUNT, 0, 0)) {
      report(e, "no row " + (e.args.size() > 2 ? e.args[2] : std::string("?")));
      return -1;
    }
    return i;
  }

  void later(const std::string& verb, const Event& e, uint32_t ms) {
    Event f = e;
    f.verb = verb;
    f.timeMs = (now_ - origin()) / 1000 + ms;
    auto pos = std::upper_bound(events_.begin(), events_.end(), f.timeMs,
                                [](uint64_t v, const Event& ev) { return v < ev.timeMs; });
    events_.insert(pos, f);
  }

  void pickRow(const Event& e, bool twice, bool followUp) {
    if (e.args.size() < 3) {
      report(e, "needs D C ROW");
      return;
    }
    HWND ctl = control(e, e.args[0], e.args[1]);
    if (!ctl) return;
    HWND combo = strcasecmp(ctl->className.c_str(), "COMBOBOX") == 0 ? ctl : nullptr;
    HWND list = combo ? comboList(combo) : ctl;
    int row = rowOf(e, list);
    if (row < 0) return;
    POINT p;
    if (combo && !list->visible) {
      // Open the list first, then choose in it.
      if (followUp) {
        report(e, "the list did not open");
        return;
      }
      if (!reachable(e, combo, centreOf(combo), &p)) return;
      clickAt(rootOf(combo), p);
      later(twice ? "dblpickrow" : "pickrow", e, 50);
      return;
    }
    RECT item{};
    bool view = isListView(list);
    SendMessageA(list, view ? LVM_GETITEMRECT : LB_GETITEMRECT, (WPARAM)row, (LPARAM)&item);
    if (view) item.right = std::min<LONG>(item.right, item.left + 8);  // the first column's
    RECT client;
    GetClientRect(list, &client);
    int firstRowTop = 0;
    if (view && SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) > 0) {
      RECT top{};
      int topIndex = (int)SendMessageA(list, LVM_GETTOPINDEX, 0, 0);
      SendMessageA(list, LVM_GETITEMRECT, (WPARAM)topIndex, (LPARAM)&top);
      firstRowTop = top.top;
    }
    if (item.top < firstRowTop || item.bottom > client.bottom) {
      if (followUp) {
        report(e, "the row cannot be brought into view");
        return;
      }
      // Out of sight: the keys bring it there, then it is clicked.
      POINT c{client.left + 2, client.top + 2 + firstRowTop};
      ClientToScreen(list, &c);
      if (!combo) {
        if (!reachable(e, list, c, &p)) return;
        clickAt(rootOf(list), p);
      }
      later(twice ? "dblpickkeys" : "pickkeys", e, 30);
      return;
    }
    POINT c{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ClientToScreen(list, &c);
    if (!reachable(e, list, c, &p)) return;
    clickAt(rootOf(list), p, twice ? 2 : 1);
  }

  // The keys that bring a row into sight, once the list has the focus.
  void pickKeys(const Event& e, bool twice) {
    HWND ctl = control(e, e.args[0], e.args[1]);
    if (!ctl) return;
    HWND combo = strcasecmp(ctl->className.c_str(), "COMBOBOX") == 0 ? ctl : nullptr;
    HWND list = combo ? comboList(combo) : ctl;
    int row = rowOf(e, list);
    if (row < 0) return;
    HWND root = rootOf(ctl);
    key(root, VK_HOME);
    for (int i = 0; i < row; ++i) key(root, VK_DOWN);
    later(twice ? "dblpickrow" : "pickrow", e, 30);
  }

  void scrollControl(const Event& e) {
    if (e.args.size() < 3) {
      report(e, "needs D C CODE");
      return;
    }
    HWND ctl = control(e, e.args[0], e.args[1]);
    if (!ctl) return;
    static const struct { const char* name; int code; } codes[] = {
        {"lineup", SB_LINEUP}, {"linedown", SB_LINEDOWN}, {"pageup", SB_PAGEUP}, {"pagedown", SB_PAGEDOWN},
        {"lineleft", SB_LINELEFT}, {"lineright", SB_LINERIGHT}, {"pageleft", SB_PAGELEFT},
        {"pageright", SB_PAGERIGHT}};
    int code = -1;
    for (auto& c : codes)
      if (strcasecmp(c.name, e.args[2].c_str()) == 0) code = c.code;
    if (code < 0 && std::isdigit((unsigned char)e.args[2][0])) code = (int)std::strtol(e.args[2].c_str(), nullptr, 10);
    POINT screen, p;
    if (code < 0 || !scrollPartPoint(ctl, code, &screen)) {
      report(e, "the bar has no part for " + e.args[2]);
      return;
    }
    if (!shownOnScreen(ctl) || !ctl->enabled) {
      report(e, "the control is hidden or disabled");
      return;
    }
    HWND root = rootOf(ctl);
    bool blocked = false;
    HWND at = windowAtPoint(root, screen, &blocked);
    if (at != ctl) {
      report(e, blocked ? "the control is disabled" : "the control is covered");
      return;
    }
    p = {screen.x - root->rect.left, screen.y - root->rect.top};
    clickAt(root, p);
  }

  // "spin D C +N": N clicks on the up (or right) arrow, -N on the other.
  void spinControl(const Event& e) {
    if (e.args.size() < 3) {
      report(e, "needs D C +N or -N");
      return;
    }
    HWND ctl = control(e, e.args[0], e.args[1]);
    if (!ctl) return;
    int n = (int)std::strtol(e.args[2].c_str(), nullptr, 10);
    POINT screen, p;
    if (!n || !upDownArrowPoint(ctl, n > 0 ? 1 : 2, &screen)) {
      report(e, "not an up-down control, or no steps");
      return;
    }
    if (!reachable(e, ctl, screen, &p)) return;
    for (int i = 0; i < std::abs(n); ++i) clickAt(rootOf(ctl), p);
  }

  // "column D C N": a click on the header of list view C's column N.
  void columnClick(const Event& e) {
    if (e.args.size() < 3) {
      report(e, "needs D C N");
      return;
    }
    HWND ctl = control(e, e.args[0], e.args[1]);
    if (!ctl) return;
    POINT screen, p;
    if (!listViewColumnPoint(ctl, (int)std::strtol(e.args[2].c_str(), nullptr, 10), &screen)) {
      report(e, "no such column header");
      return;
    }
    if (reachable(e, ctl, screen, &p)) clickAt(rootOf(ctl), p);
  }

  // "menu ID": the open menu's item of the command is clicked, through
  // the popups that hold it; with no menu open the pointer goes to the top
  // rows first to show the window's menu bar.
  void menuStep(const Event& e, int tries) {
    if (e.args.empty()) {
      report(e, "needs a command id");
      return;
    }
    UINT id = (UINT)std::strtoul(e.args[0].c_str(), nullptr, 0);
    HWND top = inputWindow();
    HWND root = top ? rootOf(top) : nullptr;
    POINT screen;
    bool direct = false;
    if (!root) {
      report(e, "no window");
      return;
    }
    if (tries > 8) {
      report(e, "the menus did not lead to the command");
      return;
    }
    Event again = e;
    again.verb = "menu" + std::to_string(tries + 1);
    if (!menuItemPoint(id, &screen, &direct)) {
      if (menuOpen() || !menuBarPoint(root, &screen)) {
        report(e, "no open menu holds the command");
        return;
      }
      setCursorPosFromBackend(screen.x - root->rect.left, screen.y - root->rect.top);
      postMouse(root, WM_MOUSEMOVE, screen.x - root->rect.left, screen.y - root->rect.top);
      later(again.verb, again, 30);
      return;
    }
    POINT p{screen.x - root->rect.left, screen.y - root->rect.top};
    setCursorPosFromBackend(screen.x, screen.y);
    forgetDoubleClick();
    postMouse(root, WM_MOUSEMOVE, p.x, p.y);
    if (direct) {
      postMouse(root, WM_LBUTTONDOWN, p.x, p.y);
      postMouse(root, WM_LBUTTONUP, p.x, p.y);
      forgetDoubleClick();
      later("menucheck", again, 30);
      return;
    }
    // A popup item or a title: a click opens its menu.
    postMouse(root, WM_LBUTTONDOWN, p.x, p.y);
    postMouse(root, WM_LBUTTONUP, p.x, p.y);
    forgetDoubleClick();
    later(again.verb, again, 30);
  }

  void checkIdle() {
    if (!events_.empty() || idleLimitUs_ == 0 || idleUs_ < idleLimitUs_) return;
    std::fprintf(stderr, "headless: the script has ended and the program has waited %llu s of virtual time "
                 "without showing anything; stopping\n", (unsigned long long)(idleUs_ / 1000000));
    std::exit(124);
  }

  void run(const Event& e) {
    idleUs_ = 0;
    // Messages go to the active window, the mouse and shots to the main
    // window it is shown over.
    HWND top = inputWindow();
    HWND w = top ? rootOf(top) : nullptr;
    auto num = [&](size_t i) { return i < e.args.size() ? (int)std::strtol(e.args[i].c_str(), nullptr, 0) : 0; };
    bool right = e.args.size() > 2 && strcasecmp(e.args[2].c_str(), "right") == 0;
    const std::string& v = e.verb;
    if (v == "key" || v == "keydown" || v == "keyup") {
      int vk = e.args.empty() ? 0 : vkFromName(e.args[0]);
      if (!vk) {
        std::fprintf(stderr, "headless: script: unknown key %s\n", e.rest.c_str());
        return;
      }
      if (v != "keyup") postKey(w, true, vk, 0, false, false);
      if (v != "keydown") postKey(w, false, vk, 0, false, false);
    } else if (v == "type") {
      if (!typeIntoGadget(w, e))
        for (char c : e.rest) typeChar(w, c);
    } else if (v == "char") {
      if (!e.rest.empty()) postChar(w, (unsigned char)e.rest[0]);
    } else if (v == "move") {
      setCursorPosFromBackend(num(0), num(1));
      postMouse(w, WM_MOUSEMOVE, num(0), num(1));
    } else if (v == "click" || v == "down" || v == "up") {
      setCursorPosFromBackend(num(0), num(1));
      postMouse(w, WM_MOUSEMOVE, num(0), num(1));
      if (v != "up") postMouse(w, right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, num(0), num(1));
      if (v != "down") postMouse(w, right ? WM_RBUTTONUP : WM_LBUTTONUP, num(0), num(1));
    } else if (v == "close") {
      postClose(w);
    } else if (v == "post") {
      PostMessageA(top, (UINT)num(0), (WPARAM)num(1), (LPARAM)num(2));
    } else if (v == "joy" || v == "joyoff") {
      int n = num(0);
      if (n < 0 || n > 1) return;
      joysticks_[n].present = v == "joy";
      if (v == "joy") {
        joysticks_[n].x = num(1);
        joysticks_[n].y = num(2);
        joysticks_[n].buttons = (unsigned)num(3);
      }
    } else if (v == "shot") {
      shot(w, e.rest);
    } else if (v == "poll") {
      Event then;
      then.timeMs = (uint64_t)std::max(1, num(0));
      if (e.args.size() > 1) then.verb = e.args[1];
      then.args.assign(e.args.begin() + std::min<size_t>(2, e.args.size()), e.args.end());
      const size_t at = e.rest.find(then.verb, e.args.empty() ? 0 : e.args[0].size());
      if (!then.verb.empty() && at != std::string::npos) then.rest = trim(e.rest.substr(at + then.verb.size()));
      if (then.verb != "move" && then.verb != "shot") {
        std::fprintf(stderr, "headless: script: poll takes move or shot: %s\n", e.rest.c_str());
        return;
      }
      polls_.push_back(then);
    } else if (v == "present") {
      Event then;
      then.timeMs = (uint64_t)std::max(1, num(0));
      if (e.args.size() < 3 || e.args[1] != "shot") {
        std::fprintf(stderr, "headless: script: present takes shot: %s\n", e.rest.c_str());
        return;
      }
      then.verb = "shot";
      then.rest = e.args[2];
      presents_.push_back(then);
    } else if (v == "await" || v == "every") {
      // over once it reaches here
    } else if (v == "press") {
      press(w, e);
    } else if (v == "dialogpress") {
      pressControl(e, e.args[0], e.args[1]);
    } else if (v == "edit") {
      editControl(e);
    } else if (v == "pick" || v == "dblpick") {
      if (namesRequester(e)) pickRequesterRow(w, e, v == "dblpick");
      else pickRow(e, v == "dblpick", false);
    } else if (v == "row" || v == "double" || v == "right") {
      pickShownRow(w, e, v == "double", v == "right");
    } else if (v == "edittext") {
      typeIntoControl(e);
    } else if (v == "pickkeys" || v == "dblpickkeys") {
      pickKeys(e, v == "dblpickkeys");
    } else if (v == "pickrow" || v == "dblpickrow") {
      pickRow(e, v == "dblpickrow", true);
    } else if (v == "scroll") {
      scrollControl(e);
    } else if (v == "menu" || (v.rfind("menu", 0) == 0 && std::isdigit((unsigned char)v[4]))) {
      menuStep(e, v == "menu" ? 0 : std::atoi(v.c_str() + 4));
    } else if (v == "menucheck") {
      // A greyed item leaves the menu open: the line did nothing.
      UINT id = (UINT)std::strtoul(e.args[0].c_str(), nullptr, 0);
      POINT p;
      bool direct = false;
      if (menuOpen() && menuItemPoint(id, &p, &direct) && direct) report(e, "the item cannot be chosen");
    } else if (v == "spin") {
      spinControl(e);
    } else if (v == "column") {
      columnClick(e);
    } else if (v == "dblclick") {
      if (w) {
        setCursorPosFromBackend(num(0), num(1));
        forgetDoubleClick();
        postMouse(w, WM_MOUSEMOVE, num(0), num(1));
        for (int i = 0; i < 2; ++i) {
          postMouse(w, WM_LBUTTONDOWN, num(0), num(1));
          postMouse(w, WM_LBUTTONUP, num(0), num(1));
        }
      }
    } else {
      std::fprintf(stderr, "headless: script: unknown event %s\n", v.c_str());
    }
  }

  void typeChar(HWND w, char c) {
    int vk = 0;
    bool shift = false;
    if (c >= 'a' && c <= 'z') vk = c - 32;
    else if (c >= 'A' && c <= 'Z') vk = c, shift = true;
    else if (c >= '0' && c <= '9') vk = c;
    else if (c == ' ') vk = VK_SPACE;
    else if (c == '.') vk = VK_OEM_PERIOD;
    else if (c == ',') vk = VK_OEM_COMMA;
    else if (c == '-') vk = VK_OEM_MINUS;
    if (!vk) {  // no key for it here: the character alone
      postChar(w, (unsigned char)c);
      return;
    }
    if (shift) postKey(w, true, VK_SHIFT, 0, false, false);
    postKey(w, true, vk, 0, false, false);
    postKey(w, false, vk, 0, false, false);
    if (shift) postKey(w, false, VK_SHIFT, 0, false, false);
  }

  void shot(HWND w, const std::string& name) {
    if (!w || name.empty()) return;
    std::string path = name;
    if (!frameDir_.empty() && name[0] != '/') path = frameDir_ + "/" + name;
    composeRoot(w);
    const Surface& s = shownSurface(w);
    if (!writePalettedPng(path.c_str(), s.width, s.height, s.index.data(), s.palette.data()))
      std::fprintf(stderr, "headless: cannot write %s\n", path.c_str());
  }

  ScriptedJoystick joysticks_[2];
  // Virtual micros. The tick count starts at 10 s; script times count from
  // the start.
  uint64_t start_ = 10000ull * 1000;
  uint64_t now_ = start_;
  uint64_t dayStart_ = start_;  // the virtual moment of the fixed afternoon
  uint64_t lastTime_ = 0;
  uint64_t idleUs_ = 0;
  uint64_t idleLimitUs_ = 3600ull * 1000000;
  std::deque<Event> events_;
  std::vector<Event> polls_;  // poll lines due, by the reads still to come
  std::vector<Event> presents_;  // present lines due, by the pictures still to come
  bool inPoll_ = false;
  std::vector<Answer> answers_;
  std::vector<std::pair<std::string, std::string>> dialogAnswers_;
  std::vector<std::string> boxes_;
  size_t boxesTaken_ = 0;  // the boxes before this one are no await box line's
  std::string frameDir_;
  bool waiting_ = false;
  // The "every" line at the front: started, its key down, when it goes up
  // and when the next press is due (virtual us).
  bool everyStarted_ = false, everyHeld_ = false;
  uint64_t everyUp_ = 0, everyNext_ = 0;
  int everyVk_ = 0;          // the key pressed last
  size_t everyPresses_ = 0;  // presses so far: the next key in turn
  uint64_t waitStart_ = 0;
  // "linkwait hold": whether the script stands still in the program's waits
  // on the other machine, how deep the program is in them, since when, and
  // how long the script has stood still in all.
  bool holdLinkWaits_ = false;
  int linkWaits_ = 0;
  uint64_t linkWaitFrom_ = 0, heldUs_ = 0;
  static constexpr int64_t kFreeSpaceReal = -1, kFreeSpaceFails = -2;
  int64_t freeSpace_ = kFreeSpaceReal;
};

Headless* gHeadless = nullptr;

Headless* headlessBackend() {
  if (!gHeadless) {
    backend();
    if (!isHeadless()) return nullptr;
  }
  return gHeadless;
}

}  // namespace

ScriptedJoystick* scriptedJoystick(int n) {
  auto* h = headlessBackend();
  return h ? h->joystick(n) : nullptr;
}

void noteMessage(const char* caption, const char* text) {
  if (auto* h = headlessBackend()) h->noteBox(caption ? caption : "", text ? text : "");
}


Backend* makeHeadlessBackend() {
  gHeadless = new Headless;
  return gHeadless;
}

}  // namespace platform

namespace platform::headless {

bool lastFrame(Frame* out) {
  HWND w = firstTopLevel();
  // Only the headless backend keeps the 8-bit picture.
  if (!w || !out || w->surface.frames == 0 || !w->surface.keepIndex) return false;
  composeRoot(w);
  Surface& s = shownSurface(w);
  s.syncRgb();
  out->width = s.width;
  out->height = s.height;
  out->pixels = s.index;
  out->rgb = s.rgb;
  std::copy(s.palette.begin(), s.palette.end(), out->palette);
  out->number = w->surface.frames;
  out->presents = w->surface.presents;
  return true;
}

bool writeFramePng(const Frame& f, const char* path) {
  return writePalettedPng(path, f.width, f.height, f.pixels.data(), f.palette);
}

void addScriptLine(const std::string& line) {
  if (auto* h = platform::headlessBackend()) h->addLine(line);
}

void clearScript() {
  if (auto* h = platform::headlessBackend()) h->clear();
}

void dialogShown(HWND dialog, const std::string& name) {
  if (auto* h = platform::headlessBackend()) h->dialogShown(dialog, name);
}

void noteLinkWait(bool waiting) {
  if (auto* h = platform::headlessBackend()) h->linkWait(waiting);
}

uint64_t nowMillis() {
  auto* h = platform::headlessBackend();
  return h ? h->millis() : GetTickCount();
}

void advance(uint32_t ms) {
  if (auto* h = platform::headlessBackend()) h->advance(ms);
}

void restartTimeOfDay() {
  if (auto* h = platform::headlessBackend()) h->restartTimeOfDay();
}

void setFreeSpace(int64_t bytes) {
  if (auto* h = platform::headlessBackend()) h->setFreeSpace(bytes < 0 ? -2 : bytes);
}

void useRealFreeSpace() {
  if (auto* h = platform::headlessBackend()) h->setFreeSpace(-1);
}

const std::vector<std::string>& messageBoxes() {
  static const std::vector<std::string> none;
  auto* h = platform::headlessBackend();
  return h ? h->boxes() : none;
}

}  // namespace platform::headless
