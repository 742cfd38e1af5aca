/*
 * Turns a stadium number into an archive name by reading the name table up to the chosen line and
 * checking what it finds. The name is kept in one static buffer, so the next successful call
 * overwrites it.
 */
#include "stadium_art.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "io/files.h"

const char* LoadingScreenArchive(int stadium, int homeLogo) {
  static char name[16];
  int entry = stadium >= 0 && stadium < kStadiumArts ? stadium : 0;
  if (entry == kDressedStadium && homeLogo == kDressingLogo) entry = kStadiumArts - 1;
  FILE* f = my_fopen(kStadiumArtNames, "rb");
  if (!f) return nullptr;
  char line[64];
  bool found = false;
  // Lines are counted by fgets calls, so a line over 63 characters would count more than once and
  // shift the later entries.
  for (int n = 0; std::fgets(line, sizeof line, f); ++n)
    if (n == entry) {
      found = true;
      break;
    }
  my_fclose(f);
  if (!found) return nullptr;
  size_t len = std::strcspn(line, "\r\n");
  line[len] = 0;
  // A base name of at most eight letters and digits, nothing else.
  if (len == 0 || len > 8) return nullptr;
  for (size_t i = 0; i < len; ++i)
    if (!std::isalnum((unsigned char)line[i]) && line[i] != '_') return nullptr;
  std::snprintf(name, sizeof name, "%.8s", line);
  return name;
}
