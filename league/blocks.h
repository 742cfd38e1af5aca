// Small helpers over the host's block files for the league readers.
#pragma once

#include <cstdint>

#include "io/blockfile.h"

// Finds the n-th block of tag and gives its data length, the stream left at
// the data; -1 when there is none. The league file's index finds blocks
// without the search state, so the length is read from the block header.
int32_t FindBlock(ReadBFile& file, const char* tag, int n);
