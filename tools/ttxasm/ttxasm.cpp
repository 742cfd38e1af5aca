// ttxasm: the clip player's scene scripts.
//
//   ttxasm IN.txt OUT.ttx    assembles a script (tools/ttxasm/ttxasm_core.h)
//   ttxasm dump IN.ttx       prints a script as text
#include <cstdio>
#include <string>

#include "tools/toolfiles/toolfiles.h"
#include "ttxasm_core.h"

// Exits with 0 on success, 1 when reading, converting or writing fails, and 2 for a wrong argument
// count.
int main(int argc, char** argv) {
  std::string why;
  // Tested before the assembling form, which has two arguments as well, so a first argument of
  // "dump" is the command and not a script's name.
  if (argc == 3 && std::string(argv[1]) == "dump") {
    std::vector<uint8_t> bytes;
    if (!toolfiles::ReadWhole(argv[2], &bytes)) return std::fprintf(stderr, "ttxasm: cannot read %s\n", argv[2]), 1;
    const std::string text = ttxasm::Disassemble(bytes, &why);
    if (text.empty()) return std::fprintf(stderr, "ttxasm: %s: %s\n", argv[2], why.c_str()), 1;
    std::fputs(text.c_str(), stdout);
    return 0;
  }
  if (argc != 3) return std::fprintf(stderr, "usage: ttxasm IN.txt OUT.ttx | ttxasm dump IN.ttx\n"), 2;
  std::string text;
  if (!toolfiles::ReadWhole(argv[1], &text)) return std::fprintf(stderr, "ttxasm: cannot read %s\n", argv[1]), 1;
  const std::vector<uint8_t> bytes = ttxasm::Assemble(text, &why);
  if (bytes.empty()) return std::fprintf(stderr, "ttxasm: %s: %s\n", argv[1], why.c_str()), 1;
  // Reached only once the whole script has assembled, so a mistake in it leaves an earlier output
  // untouched.
  if (!toolfiles::WriteWhole(argv[2], bytes)) return std::fprintf(stderr, "ttxasm: cannot write %s\n", argv[2]), 1;
  return 0;
}
