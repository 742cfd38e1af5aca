/*
 * Ends the program with a report and reads the indexed string tables the report's texts come from.
 * FatalError runs the installed shut-down once, goes back to the start folder, looks its texts up
 * in msg.dat and exits with a code other than zero. The detail line is kept from an earlier
 * FatalErrorDetail call until a stop prints it.
 */
#include "fatal.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "io/files.h"
#include "io/mono.h"
#include "vosk/host/host.h"
#include "paths.h"

ModuleShutdownFn ModuleShutdownHook = nullptr;
char StartFolder[260] = "";

namespace {

// Reads a little-endian word at an absolute offset; out keeps its value when the read fails.
bool ReadWord(FILE* f, long at, uint16_t* out) {
  unsigned char b[2];
  if (my_fseek(f, at, SEEK_SET) != 0 || my_fread(b, 1, 2, f) != 2) return false;
  *out = (uint16_t)(b[0] | b[1] << 8);
  return true;
}

}  // namespace

char* StringTableFile(FILE* stream, int16_t group, int16_t index) {
  if (!stream || group < 0 || index < 0) return nullptr;
  if (my_fseek(stream, 0, SEEK_END) != 0) return nullptr;
  long fileSize = my_ftell(stream);
  uint16_t end = 0, groups = 0, tableEnd = 0, base = 0, start = 0, next = 0;
  // The word at byte 2 is both the base of group 0 and the number of groups, because the entries
  // of group 0 follow directly after the group words.
  if (!ReadWord(stream, 0, &end) || !ReadWord(stream, 2, &groups)) return nullptr;
  if (!ReadWord(stream, 2L * groups + 2, &tableEnd)) return nullptr;
  // A group or an entry outside the table, or offsets outside the file,
  // give no string rather than bytes of something else.
  if (group >= groups || !ReadWord(stream, 2L + 2L * group, &base)) return nullptr;
  // Offsets in the table leave out the first two bytes of the file. With one group holding "a" and
  // "b", the base is 1 and tableEnd 6: index 1 gives entry 6, the last one, which ends at the word
  // at byte 0, and index 2 gives 8, outside the table.
  long entry = 2L * (base + index) + 2;
  if (entry > tableEnd || !ReadWord(stream, entry, &start)) return nullptr;
  if (entry == tableEnd) {
    next = end;
  } else if (!ReadWord(stream, entry + 2, &next)) {
    return nullptr;
  }
  if (next < start || (long)next + 2 > fileSize || start < tableEnd) return nullptr;
  size_t size = (size_t)(next - start);
  char* text = new char[size + 1];
  size_t got = 0;
  if (my_fseek(stream, (long)start + 2, SEEK_SET) == 0) got = my_fread(text, 1, size, stream);
  // A short read ends the string at what arrived; the extra byte allocated holds the zero of a
  // full one.
  text[got] = 0;
  text[size] = 0;
  return text;
}

char* StringTableLoad(const char* path, int16_t group, int16_t index) {
  FILE* f = my_fopen(path, "rb");
  if (!f) return nullptr;
  char* s = StringTableFile(f, group, index);
  my_fclose(f);
  return s;
}

void StringBreakLines(char* string) {
  if (!string) return;
  for (char* p = string; *p; ++p)
    if (*p == '\\') *p = '\n';
}

namespace {
std::string& Detail() {
  // Made on first use and not destroyed, so a stop raised while other statics are built or torn
  // down can still use it.
  static std::string* text = new std::string;
  return *text;
}
}  // namespace

void FatalErrorDetail(const char* text) { Detail() = text ? text : ""; }

void FatalError(const char* sourceFile, int line, int code) {
  // A stop raised while shutting down for another goes straight on to the
  // report.
  static bool stopping = false;
  bool first = !stopping;
  stopping = true;
  setUseIOBuffFlag(0);
  if (first && ModuleShutdownHook) ModuleShutdownHook(sourceFile != nullptr || code == 0 ? 1 : 0);
  // Comes before msg.dat is opened, since that name is relative. A failed return is noted and the
  // stop goes on.
  if (StartFolder[0]) {
    std::string folder = platform::hostPath(StartFolder);
    if (chdir(folder.c_str()) != 0) mono.printf("cannot return to %s\n", StartFolder);
  }
  if (!sourceFile) {
    mono.printf(60, 20, "%d [%d]", 0, code);
    if (hwndApp) {
      char text[32];
      std::snprintf(text, sizeof text, "exit(%d)", code);
      MyMessageBox(hwndApp, text, "AssertVm", 16);
    }
    std::fflush(stdout);
    // A stop is never a success, whatever its code.
    std::exit(code != 0 ? code : 1);
  }
  // The message file comes from the working folder or, like the other
  // standard data files, from the data disc.
  std::string text;
  if (FILE* f = my_fopen("msg.dat", "rb")) {
    if (char* banner = StringTableFile(f, 0, 3)) {
      StringBreakLines(banner);
      std::fputs(banner, stdout);
      delete[] banner;
    }
    if (code != 0) {
      if (char* s = StringTableFile(f, 0, (int16_t)code)) {
        StringBreakLines(s);
        text = s;
        delete[] s;
      }
    }
    my_fclose(f);
  }
  const std::string& detail = Detail();
  std::printf("%s:%d (%s)\n", sourceFile, line, text.c_str());
  if (!detail.empty()) std::printf("%s\n", detail.c_str());
  std::printf("END\n");
  std::fflush(stdout);
  if (hwndApp) {
    std::string box = std::string(sourceFile) + ":" + std::to_string(line) + " (" + text + ")";
    if (!detail.empty()) box += "\n" + detail;
    MyMessageBox(hwndApp, box.c_str(), "AssertVm", 16);
  }
  // With a source file the exit code is 1 whatever code was given; the code just selects the text.
  std::exit(1);
}
