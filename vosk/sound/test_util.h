// Helpers for the sound tests: small WAVE files made in memory, a scratch
// folder, and the settings file pointed at it.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "vosk/host/host.h"
#include "vosk/host/ini.h"
#include "vosk/io/bytes.h"

namespace soundtest {

// Tests run on the virtual clock, also when started by hand.
inline const bool kHeadless = (::setenv("RIDGEBACK_BACKEND", "headless", 0), true);

inline void tag(std::vector<uint8_t>& b, const char* t) {
  for (int i = 0; i < 4; ++i) b.push_back((uint8_t)t[i]);
}

// A RIFF WAVE file of 16-bit PCM samples (interleaved when stereo).
inline std::vector<uint8_t> wav16(const std::vector<int16_t>& samples, uint32_t rate = 22050, int channels = 1) {
  std::vector<uint8_t> b;
  uint32_t data = (uint32_t)samples.size() * 2;
  tag(b, "RIFF");
  PutLe32(b, 36 + data);
  tag(b, "WAVE");
  tag(b, "fmt ");
  PutLe32(b, 16);
  PutLe16(b, 1);
  PutLe16(b, channels);
  PutLe32(b, rate);
  PutLe32(b, rate * 2 * channels);
  PutLe16(b, 2 * channels);
  PutLe16(b, 16);
  tag(b, "data");
  PutLe32(b, data);
  for (int16_t s : samples) PutLe16(b, (uint16_t)s);
  return b;
}

inline bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

inline std::vector<uint8_t> readFile(const std::string& path) {
  std::vector<uint8_t> b;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return b;
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) b.insert(b.end(), chunk, chunk + n);
  std::fclose(f);
  return b;
}

inline std::string makeTempDir() {
  char tmpl[] = "/tmp/ridgeback-sound-XXXXXX";
  char* d = ::mkdtemp(tmpl);
  return d ? std::string(d) : std::string("/tmp");
}

inline void removeTree(const std::string& dir) {
  if (dir.rfind("/tmp/ridgeback-sound-", 0) != 0) return;
  std::string cmd = "rm -rf '" + dir + "'";
  if (std::system(cmd.c_str()) != 0) {
  }
}

// Makes dir the run folder, with a fresh settings file holding lines.
inline void useRunFolder(const std::string& dir, const std::string& setup) {
  std::snprintf(szRunDir, sizeof szRunDir, "%s/", dir.c_str());
  writeFile(dir + "/Setup.ini", std::vector<uint8_t>(setup.begin(), setup.end()));
  Settings.InitializeFile("Setup.ini");
}

// The left channel of interleaved stereo.
inline std::vector<int16_t> left(const std::vector<int16_t>& st) {
  std::vector<int16_t> l(st.size() / 2);
  for (size_t i = 0; i < l.size(); ++i) l[i] = st[2 * i];
  return l;
}
inline std::vector<int16_t> right(const std::vector<int16_t>& st) {
  std::vector<int16_t> r(st.size() / 2);
  for (size_t i = 0; i < r.size(); ++i) r[i] = st[2 * i + 1];
  return r;
}

}  // namespace soundtest
