// dlgc: compiles the dialog sources (data/dialogs: one JSON file per
// template or menu, icon PNGs) into the program's "vosk.res", then reads
// the file back and compares it with what was compiled. With --builtin it
// writes the same bytes as a C++ source instead, for the templates the
// platform carries in itself.
//
//   dlgc --out <vosk.res> <source>...
//   dlgc --builtin <file.cpp> <source>...
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "dlgc_core.h"

int main(int argc, char** argv) {
  std::string out;
  bool builtin = false;
  std::vector<dlgc::Source> sources;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--out" || a == "--builtin") && i + 1 < argc) {
      builtin = a == "--builtin";
      out = argv[++i];
      continue;
    }
    std::ifstream in(a, std::ios::binary);
    if (!in) {
      std::cerr << a << ": cannot be read\n";
      return 1;
    }
    std::ostringstream all;
    all << in.rdbuf();
    sources.push_back({a, all.str()});
  }
  if (out.empty() || sources.empty()) {
    std::cerr << "usage: dlgc --out <vosk.res> <source>...\n       dlgc --builtin <file.cpp> <source>...\n";
    return 2;
  }
  platform::resources::Set set;
  std::string error;
  if (!dlgc::compile(sources, &set, &error)) {
    std::cerr << "dlgc: " << error << "\n";
    return 1;
  }
  std::string bytes = platform::resources::write(set);
  std::string tmp = out + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f << (builtin ? dlgc::builtinSource(bytes) : bytes);
    if (!f.flush()) {
      std::cerr << tmp << ": cannot be written\n";
      return 1;
    }
  }
  std::ifstream back(tmp, std::ios::binary);
  std::ostringstream again;
  again << back.rdbuf();
  platform::resources::Set read;
  if (builtin) {
    // The bytes read back before they are written out as a source.
    if (!platform::resources::read(bytes, &read, &error) || !(read == set)) {
      std::cerr << out << ": reads back differently" << (error.empty() ? "" : ": " + error) << "\n";
      std::remove(tmp.c_str());
      return 1;
    }
  } else if (!platform::resources::read(again.str(), &read, &error) || !(read == set)) {
    std::cerr << tmp << ": reads back differently" << (error.empty() ? "" : ": " + error) << "\n";
    std::remove(tmp.c_str());
    return 1;
  }
  if (std::rename(tmp.c_str(), out.c_str()) != 0) {
    std::cerr << out << ": cannot be replaced\n";
    return 1;
  }
  return 0;
}
