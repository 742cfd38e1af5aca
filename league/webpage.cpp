#include "webpage.h"

#include "program.h"

#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

constexpr int32_t kNotFound = 2;
constexpr const char* kOpenCommand = "\\shell\\open\\command";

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

// The desktop entry that the desktop opens web pages with.
bool DefaultHtmlApplication(std::string* desktopId) {
  for (auto& f : MimeAppsLists()) {
    std::string v;
    if (IniValue(f, "Default Applications", "text/html", &v)) {
      std::string first = v.substr(0, v.find(';'));
      if (!first.empty()) {
        *desktopId = first;
        return true;
      }
    }
  }
  return false;
}

// The Exec line of a desktop entry, with its file field code as "%1".
bool DesktopOpenCommand(const std::string& desktopId, std::string* command) {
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

// The shell's "open" of a document: the desktop's opener with the path as
// its one argument; it fails when the opener says it found nothing to
// open the page with.
int32_t ShellOpen(const char* path) {
  if (!path || !*path) return kNotFound;
  return platform::RunLauncher({"xdg-open", path});
}

// The shell's program for web pages: the desktop's default for text/html.
bool DesktopHasHtmlProgram() {
  std::string out;
  if (platform::RunForOutput({"xdg-mime", "query", "default", "text/html"}, &out) != 0) return false;
  return out.find_first_not_of(" \t\r\n") != std::string::npos;
}

}  // namespace

int32_t RegDefaultValue(RegRoot root, const char* subkey, char* buffer) {
  if (!subkey || !buffer) return kNotFound;
  buffer[0] = 0;
  if (root != RegRoot::ClassesRoot) return kNotFound;
  std::string key(subkey);
  std::string value;
  if (strcasecmp(key.c_str(), ".htm") == 0 || strcasecmp(key.c_str(), ".html") == 0) {
    if (!DefaultHtmlApplication(&value)) return kNotFound;
  } else {
    size_t n = std::strlen(kOpenCommand);
    if (key.size() <= n || strcasecmp(key.c_str() + key.size() - n, kOpenCommand) != 0) return kNotFound;
    if (!DesktopOpenCommand(key.substr(0, key.size() - n), &value)) return kNotFound;
  }
  if (value.size() >= 260) value.resize(259);
  std::memcpy(buffer, value.c_str(), value.size() + 1);
  return 0;
}

std::vector<std::string> WebCommandArguments(const char* command, const char* path) {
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

int32_t OpenWebPage(const char* path, int32_t /*show*/) {
  if (ShellOpen(path) > 32) return 1;
  char type[260];
  if (RegDefaultValue(RegRoot::ClassesRoot, ".htm", type) != 0) return 0;
  std::string key = std::string(type) + kOpenCommand;
  char command[260];
  if (RegDefaultValue(RegRoot::ClassesRoot, key.c_str(), command) != 0) return 0;
  return platform::RunProgram(WebCommandArguments(command, path)) < 32 ? 0 : 1;
}

int32_t HaveWebBrowser(const char* path) {
  (void)path;
  if (DesktopHasHtmlProgram()) return 1;
  char type[260];
  if (RegDefaultValue(RegRoot::ClassesRoot, ".htm", type) != 0) return 0;
  std::string key = std::string(type) + kOpenCommand;
  char command[260];
  return RegDefaultValue(RegRoot::ClassesRoot, key.c_str(), command) == 0 ? 1 : 0;
}
