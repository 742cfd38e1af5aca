// modelc: the field's solid models.
//
//   modelc OUT.tbl SOURCE.json...
//       compiles the model sources into the model file OUT.tbl.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/modelc/modelc_core.h"
#include "tools/toolfiles/toolfiles.h"

// Exit status is 2 for a wrong command line and 1 when a file cannot be read, compiled or written.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: modelc OUT.tbl SOURCE.json...\n");
    return 2;
  }
  std::vector<std::string> names, texts;
  // The sources are read in full first, names and texts in the same order, so that a message about
  // a text can name its file.
  for (int i = 2; i < argc; ++i) {
    std::string text;
    if (!toolfiles::ReadWhole(argv[i], &text)) {
      std::fprintf(stderr, "modelc: cannot read %s\n", argv[i]);
      return 1;
    }
    names.push_back(argv[i]);
    texts.push_back(text);
  }
  std::vector<uint8_t> bytes;
  std::string why;
  // OUT.tbl is opened only after compiling succeeds, so a faulty source leaves an earlier table as
  // it was.
  if (!modelc::Compile(names, texts, &bytes, &why)) {
    std::fprintf(stderr, "modelc: %s\n", why.c_str());
    return 1;
  }
  if (!toolfiles::WriteWhole(argv[1], bytes)) {
    std::fprintf(stderr, "modelc: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
