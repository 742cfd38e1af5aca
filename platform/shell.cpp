// The shell's look-up and "open" of documents, answered from the XDG
// defaults; programs are always started with an argument vector.
#include "shell.h"

#include <strings.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "paths.h"
#include "program.h"
#include "win.h"

namespace platform {

namespace {

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : fallback;
}

std::vector<std::string> SplitColons(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  for (std::string part; std::getline(in, part, ':');)
    if (!part.empty()) out.push_back(part);
  return out;
}

std::string Home() { return EnvOr("HOME", ""); }

// The mimeapps.list files in the order the XDG rules consult them.
std::vector<std::string> MimeAppsLists() {
  std::vector<std::string> files;
  files.push_back(EnvOr("XDG_CONFIG_HOME", Home() + "/.config") + "/mimeapps.list");
  for (auto& d : SplitColons(EnvOr("XDG_CONFIG_DIRS", "/etc/xdg"))) files.push_back(d + "/mimeapps.list");
  files.push_back(EnvOr("XDG_DATA_HOME", Home() + "/.local/share") + "/applications/mimeapps.list");
  for (auto& d : SplitColons(EnvOr("XDG_DATA_DIRS", "/usr/local/share:/usr/share")))
    files.push_back(d + "/applications/mimeapps.list");
  return files;
}

std::vector<std::string> ApplicationDirs() {
  std::vector<std::string> dirs;
  dirs.push_back(EnvOr("XDG_DATA_HOME", Home() + "/.local/share") + "/applications");
  for (auto& d : SplitColons(EnvOr("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))) dirs.push_back(d + "/applications");
  return dirs;
}

// The value of key in [section] of an ini-style file.
bool IniValue(const std::string& file, const std::string& section, const std::string& key, std::string* out) {
  std::ifstream in(file);
  if (!in) return false;
  std::string line, current;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      current = line.substr(1, line.find(']') == std::string::npos ? std::string::npos : line.find(']') - 1);
      continue;
    }
    if (current != section) continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string k = line.substr(0, eq);
    while (!k.empty() && k.back() == ' ') k.pop_back();
    if (k == key) {
      std::string v = line.substr(eq + 1);
      while (!v.empty() && v.front() == ' ') v.erase(v.begin());
      *out = v;
      return true;
    }
  }
  return false;
}

bool HasText(const std::string& s) { return s.find_first_not_of(" \t\r\n") != std::string::npos; }

std::string Trimmed(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// Headless runs start no program unless a test asks for the real shell.
bool gRealShell = false;

bool TellsOnly() { return isHeadless() && !gRealShell; }

std::string FullPath(LPCSTR file, LPCSTR directory) {
  std::string f = file ? file : "";
  if (directory && *directory && !f.empty() && f[0] != '/' && f[0] != '\\' && !(f.size() > 1 && f[1] == ':')) {
    std::string d = directory;
    if (d.back() != '/' && d.back() != '\\') d += '/';
    f = d + f;
  }
  return f;
}

void CopyResult(LPSTR result, const std::string& text) {
  if (!result) return;
  size_t n = text.size() < 259 ? text.size() : 259;
  std::memcpy(result, text.data(), n);
  result[n] = 0;
}

}  // namespace

std::string DocumentType(const std::string& path) {
  size_t dot = path.find_last_of('.');
  size_t sep = path.find_last_of("/\\");
  if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) {
    std::string ext = path.substr(dot + 1);
    if (strcasecmp(ext.c_str(), "htm") == 0 || strcasecmp(ext.c_str(), "html") == 0) return "text/html";
  }
  std::string host = hostPath(path.c_str());
  if (!fileExists(path.c_str())) return "";
  std::string out;
  if (RunForOutput({"xdg-mime", "query", "filetype", host}, &out) != 0) return "";
  return Trimmed(out);
}

bool DefaultApplication(const std::string& type, std::string* desktopId) {
  if (type.empty()) return false;
  for (auto& f : MimeAppsLists()) {
    std::string v;
    if (IniValue(f, "Default Applications", type, &v)) {
      std::string first = Trimmed(v.substr(0, v.find(';')));
      if (!first.empty()) {
        *desktopId = first;
        return true;
      }
    }
  }
  return false;
}

bool DesktopDefaultApplication(const std::string& type, std::string* desktopId) {
  if (type.empty()) return false;
  std::string out;
  if (RunForOutput({"xdg-mime", "query", "default", type}, &out) != 0 || !HasText(out)) return false;
  *desktopId = Trimmed(out.substr(0, out.find('\n')));
  return !desktopId->empty();
}

bool DesktopOpenCommand(const std::string& desktopId, std::string* command) {
  // An entry names a file of the application folders, nothing else.
  if (desktopId.empty() || desktopId.find('/') != std::string::npos || desktopId == "." || desktopId == "..")
    return false;
  for (auto& dir : ApplicationDirs()) {
    std::string exec;
    if (!IniValue(dir + "/" + desktopId, "Desktop Entry", "Exec", &exec)) continue;
    std::string out;
    bool placed = false;
    for (size_t i = 0; i < exec.size(); ++i) {
      if (exec[i] == '%' && i + 1 < exec.size()) {
        char c = exec[++i];
        if (c == '%') {
          out += '%';
        } else if (!placed && (c == 'u' || c == 'U' || c == 'f' || c == 'F')) {
          out += "\"%1\"";
          placed = true;
        }
        continue;  // other field codes are dropped
      }
      out += exec[i];
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    *command = out;
    return !out.empty();
  }
  return false;
}

std::vector<std::string> OpenCommandArguments(const char* command, const char* path) {
  std::string c = command ? command : "";
  size_t quoted = c.find("\"%1\"");
  size_t plain = c.find("%1");
  if (quoted != std::string::npos)
    c.resize(quoted);
  else if (plain != std::string::npos)
    c.resize(plain);
  // Words, with double quotes grouping spaces.
  std::vector<std::string> argv;
  std::string word;
  bool inWord = false, inQuote = false;
  for (char ch : c) {
    if (ch == '"') {
      inQuote = !inQuote;
      inWord = true;
    } else if ((ch == ' ' || ch == '\t') && !inQuote) {
      if (inWord) argv.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += ch;
      inWord = true;
    }
  }
  if (inWord) argv.push_back(word);
  argv.push_back(path ? path : "");
  return argv;
}

namespace headless {
void useRealShell(bool on) { gRealShell = on; }
}  // namespace headless

}  // namespace platform

INT_PTR FindExecutableA(LPCSTR file, LPCSTR directory, LPSTR result) {
  platform::CopyResult(result, "");
  std::string path = platform::FullPath(file, directory);
  if (path.empty()) return SE_ERR_FNF;
  if (platform::TellsOnly()) {
    std::fprintf(stderr, "shell: find %s\n", path.c_str());
    std::fflush(stderr);
    platform::CopyResult(result, "xdg-open");
    return 42;
  }
  std::string type = platform::DocumentType(path);
  std::string id, command;
  // The desktop's own answer first; the lists when it has none to give.
  bool desktop = platform::DesktopDefaultApplication(type, &id);
  if (!desktop && !platform::DefaultApplication(type, &id)) return SE_ERR_NOASSOC;
  if (platform::DesktopOpenCommand(id, &command)) {
    platform::CopyResult(result, platform::OpenCommandArguments(command.c_str(), "")[0]);
    return 42;
  }
  // An entry the desktop knows but that lies outside the folders searched
  // here is still its program, known by the entry's name.
  if (desktop) {
    platform::CopyResult(result, id);
    return 42;
  }
  return SE_ERR_NOASSOC;
}

INT_PTR ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR directory, int) {
  if (verb && *verb && strcasecmp(verb, "open") != 0) return SE_ERR_NOASSOC;
  std::string path = platform::FullPath(file, directory);
  if (path.empty()) return SE_ERR_FNF;
  if (platform::TellsOnly()) {
    std::fprintf(stderr, "shell: open %s\n", path.c_str());
    std::fflush(stderr);
    return 42;
  }
  std::string host = platform::hostPath(path.c_str());
  int32_t r = platform::RunLauncher({"xdg-open", host});
  if (r != SE_ERR_FNF) return r;
  // No opener on this desktop: the type's default application itself.
  std::string id, command;
  if (!platform::DefaultApplication(platform::DocumentType(path), &id) || !platform::DesktopOpenCommand(id, &command))
    return SE_ERR_NOASSOC;
  return platform::RunProgram(platform::OpenCommandArguments(command.c_str(), host.c_str()));
}

namespace platform {

namespace {

// A local path as a file URL: every byte but the unreserved ones and '/'
// escaped, so spaces, '#' and Latin-1 names survive the browser.
std::string FileUrl(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += (char)c;
    } else {
      url += '%';
      url += hex[c >> 4];
      url += hex[c & 15];
    }
  }
  return url;
}

}  // namespace

// The help book of a help file name: the page the build wrote beside it,
// "<name>.htm" for "<name>.hlp", as an absolute path.
std::string HelpPage(LPCSTR file) {
  std::string path = hostPath(file ? file : "");
  if (path.empty()) return "";
  size_t dot = path.rfind('.');
  size_t slash = path.rfind('/');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
  path += ".htm";
  if (path[0] != '/') {
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) return "";
    path = std::string(cwd) + "/" + path;
  }
  char resolved[4096];
  if (::realpath(path.c_str(), resolved)) return resolved;
  return path;
}

}  // namespace platform

// Help opens the help book in the desktop's browser, at the topic of a
// context number or at its contents.
BOOL WinHelpA(HWND, LPCSTR file, UINT command, uintptr_t data) {
  if (command == HELP_QUIT) return TRUE;
  std::string page = platform::HelpPage(file);
  if (page.empty()) return FALSE;
  std::string anchor = command == HELP_CONTEXT ? std::to_string((unsigned long)data) : "contents";
  if (platform::TellsOnly()) {
    std::fprintf(stderr, "help: open %s#%s\n", page.c_str(), anchor.c_str());
    std::fflush(stderr);
    return TRUE;
  }
  if (!platform::fileExists(page.c_str())) return FALSE;
  return platform::RunLauncher({"xdg-open", platform::FileUrl(page) + "#" + anchor}) > 32 ? TRUE : FALSE;
}
