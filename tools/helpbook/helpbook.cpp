// helpbook OUTDIR [--require Book#anchor]... SOURCE.txt...
// Compiles each help book source into OUTDIR/<base name>.htm, and fails when
// a link or a required page does not resolve.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/helpbook/helpbook_core.h"
#include "tools/toolfiles/toolfiles.h"

// Works in three passes: parse every source, check all books together, and only then render and
// write, so a broken link leaves the output folder untouched. The exit code is 2 for wrong usage
// and 1 for a failure.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: helpbook OUTDIR [--require Book#anchor]... SOURCE.txt...\n");
    return 2;
  }
  std::string outDir = argv[1];
  std::vector<std::string> required, sources;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--require" && i + 1 < argc)
      required.push_back(argv[++i]);
    else
      sources.push_back(a);
  }
  std::vector<helpbook::Book> books;
  for (const std::string& src : sources) {
    std::string text, error;
    if (!toolfiles::ReadWhole(src, &text)) {
      std::fprintf(stderr, "helpbook: cannot read %s\n", src.c_str());
      return 1;
    }
    // This is also the name that links and --require use for the book: help/Rules.txt becomes
    // Rules. Without a slash, find_last_of gives npos, and adding 1 wraps it to 0, which keeps the
    // whole path.
    std::string base = src.substr(src.find_last_of('/') + 1);
    base = base.substr(0, base.rfind('.'));
    helpbook::Book book;
    if (!helpbook::ParseBook(base, text, &book, &error)) {
      std::fprintf(stderr, "helpbook: %s\n", error.c_str());
      return 1;
    }
    books.push_back(book);
  }
  std::vector<std::string> faults = helpbook::CheckBooks(books, required);
  // The faults are all printed before the exit, so one run lists them together.
  for (const std::string& f : faults) std::fprintf(stderr, "helpbook: %s\n", f.c_str());
  if (!faults.empty()) return 1;
  for (const helpbook::Book& b : books) {
    std::string page = helpbook::RenderBook(b);
    if (!toolfiles::WriteWhole(outDir + "/" + b.name + ".htm", std::vector<uint8_t>(page.begin(), page.end()))) {
      std::fprintf(stderr, "helpbook: cannot write %s/%s.htm\n", outDir.c_str(), b.name.c_str());
      return 1;
    }
  }
  return 0;
}
