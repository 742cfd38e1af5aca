// Writes a shape table from its description.
//
//   shapepack SOURCE.json OUT.bmx
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "shape_table.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: shapepack SOURCE.json OUT.bmx\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "shapepack: cannot open %s\n", argv[1]);
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string source = argv[1];
  const size_t slash = source.find_last_of('/');
  // A source without a slash takes "." as its folder; "art/a.json" gives "art".
  const std::string folder = slash == std::string::npos ? "." : source.substr(0, slash);
  std::string error;
  const auto cells = shapepack::CellsFromSource(text.str(), folder, &error);
  // PackTable is not called without cells, so the one test on an empty table catches both
  // failures. When only the packing fails, the error text is still empty and "no table" is
  // printed.
  const auto table = cells.empty() ? std::vector<uint8_t>() : shapepack::PackTable(cells);
  if (table.empty()) {
    std::fprintf(stderr, "shapepack: %s: %s\n", argv[1], error.empty() ? "no table" : error.c_str());
    return 1;
  }
  // Through a temporary name, so a failed write leaves the old table.
  const std::string out = argv[2], temp = out + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  bool ok = f && std::fwrite(table.data(), 1, table.size(), f) == table.size();
  // The close writes out what is still buffered, so a full disk may show only here.
  if (f && std::fclose(f) != 0) ok = false;
  // The rename comes last, once every byte is written and the file is closed.
  if (!ok || std::rename(temp.c_str(), out.c_str()) != 0) {
    std::remove(temp.c_str());
    std::fprintf(stderr, "shapepack: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
