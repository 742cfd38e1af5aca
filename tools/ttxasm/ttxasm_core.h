// The scene scripts (".ttx") of the clip script player as text: one
// instruction a line, "scene" (or "scene N", which opens with the scene
// state mark 0x1111 N) before each scene, opcodes by name or in hex,
// numbers and "strings" as arguments, ";" to the end of a line a comment.
// Each scene ends with "end" (0x0FF0), which the assembler adds when the
// scene does not, and the disassembler leaves out as the last line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ttxasm {

// The file; empty with the line and reason on a mistake.
std::vector<uint8_t> Assemble(const std::string& text, std::string* why);
// The text of a file; empty with the reason for a damaged one.
std::string Disassemble(const std::vector<uint8_t>& file, std::string* why);

}  // namespace ttxasm
