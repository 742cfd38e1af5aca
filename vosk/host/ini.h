// Settings by section and key in "Setup.ini" in the run folder.
#pragma once

class Ini {
 public:
  Ini() { path_[0] = 0; }
  int InitializeFile(const char* name);
  int GetString(const char* section, const char* key, const char* def, char* buffer, int size);
  int GetInt(const char* section, const char* key, int def, int* value);
  int SetString(const char* section, const char* key, const char* value);
  int SetInt(const char* section, const char* key, int* value);
  const char* Path() const { return path_; }

 private:
  char path_[260];
};

extern Ini Settings;
