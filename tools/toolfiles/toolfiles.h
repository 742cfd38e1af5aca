// Whole files for the data tools: read at once, and written through a
// temporary name that then replaces the file (the host's updateFile), so a
// failed build step never leaves half a file behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace toolfiles {

bool ReadWhole(const std::string& path, std::vector<uint8_t>* out);
// The same as text (a tool's JSON source).
bool ReadWhole(const std::string& path, std::string* out);
bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes);

// The fields of a line between each separator (an empty line is one empty
// field), and a field without the blanks around it.
std::vector<std::string> Split(const std::string& s, char separator);
std::string Trim(const std::string& s);

}  // namespace toolfiles
