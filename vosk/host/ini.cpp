/*
 * Keeps one full path, built from the run folder, and hands it to the profile calls of the Windows
 * API. InitializeFile must come first, once szRunDir is filled.
 */
#include "ini.h"

#include <cstdio>
#include <cstring>

#include "host.h"
#include "win.h"

int Ini::InitializeFile(const char* name) {
  std::snprintf(path_, sizeof path_, "%s%s", szRunDir, name ? name : "");
  return 1;
}

int Ini::GetString(const char* section, const char* key, const char* def, char* buffer, int size) {
  // A negative size would become a huge DWORD, so it goes in as 0.
  GetPrivateProfileStringA(section, key, def, buffer, (DWORD)(size > 0 ? size : 0), path_);
  return 1;
}

int Ini::GetInt(const char* section, const char* key, int def, int* value) {
  *value = (int)GetPrivateProfileIntA(section, key, def, path_);
  return 1;
}

int Ini::SetString(const char* section, const char* key, const char* value) {
  return WritePrivateProfileStringA(section, key, value, path_) ? 1 : 0;
}

int Ini::SetInt(const char* section, const char* key, int* value) {
  char text[60];
  std::snprintf(text, sizeof text, "%d", *value);
  return WritePrivateProfileStringA(section, key, text, path_) ? 1 : 0;
}
