/*
 * Provides the tone source, track operations, envelope and file writer that the effects are built
 * from. Oscillator reads go through tables that are summed from sines on first use and then kept.
 * Tracks hold floats that may pass 1 while sounds are mixed; the writer clips whatever is still
 * outside -1 to 1, so levels should be set before it.
 */
#include "synth.h"
#include "vosk/io/bytes.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

namespace synth {

namespace {

constexpr int kTable = 2048;
constexpr int kMaxHarmonics = 24;

// The returned reference stays good as more tables are added, since a std::map doesn't move its
// elements.
const std::vector<float>& table(Wave w, int harmonics) {
  static std::map<std::pair<int, int>, std::vector<float>> cache;
  auto key = std::make_pair((int)w, harmonics);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  // The extra last entry repeats the start of the cycle, so osc can read t[i + 1] at i = 2047
  // without wrapping.
  std::vector<float> t(kTable + 1);
  for (int i = 0; i <= kTable; ++i) {
    double ph = 2 * kPi * i / kTable;
    double v = 0;
    for (int h = 1; h <= harmonics; ++h) {
      switch (w) {
        case Wave::Sine: v = h == 1 ? std::sin(ph) : v; break;
        case Wave::Saw: v += std::sin(h * ph) / h * (h % 2 ? 1 : -1); break;
        case Wave::Square: if (h % 2) v += std::sin(h * ph) / h; break;
        case Wave::Triangle: if (h % 2) v += std::sin(h * ph) / (h * h) * ((h / 2) % 2 ? -1 : 1); break;
      }
    }
    // Brings the sums to a peak near 1: a full saw series reaches pi/2, a square pi/4 and a
    // triangle pi*pi/8.
    switch (w) {
      case Wave::Saw: v *= 2 / kPi; break;
      case Wave::Square: v *= 4 / kPi; break;
      case Wave::Triangle: v *= 8 / (kPi * kPi); break;
      default: break;
    }
    t[i] = (float)v;
  }
  return cache.emplace(key, std::move(t)).first->second;
}

}  // namespace

double osc(Wave w, double phase, double freq) {
  // At 440 Hz this gives 23 harmonics, the highest at 10,120 Hz, under the 11,025 Hz limit. Low
  // notes stop at 24, and above 10,500 Hz the fundamental alone is left.
  int h = freq > 0 ? (int)(10500.0 / freq) : 1;
  h = std::clamp(h, 1, kMaxHarmonics);
  if (w == Wave::Sine) h = 1;
  const auto& t = table(w, h);
  double p = phase - std::floor(phase);
  double x = p * kTable;
  int i = (int)x;
  double f = x - i;
  return t[i] + (t[i + 1] - t[i]) * f;
}

// The track doesn't grow: whatever falls past its end is dropped by add.
void Track::mixIn(const Track& o, size_t at, float gain) {
  for (size_t i = 0; i < o.size(); ++i) add(at + i, o.s[i] * gain);
}

void Track::normalise(float peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::fabs(v));
  // A silent track is left as it is, which avoids dividing by zero.
  if (m > 0)
    for (float& v : s) v *= peak / m;
}

void Track::fade(double inSec, double outSec) {
  size_t in = std::min(samples(inSec), s.size()), out = std::min(samples(outSec), s.size());
  for (size_t i = 0; i < in; ++i) s[i] *= (float)i / (float)in;
  for (size_t i = 0; i < out; ++i) s[s.size() - 1 - i] *= (float)i / (float)out;
}

double adsr(double t, double len, double a, double d, double s, double r) {
  if (t < 0) return 0;
  double v;
  if (t < a)
    v = t / a;
  else if (t < a + d)
    v = 1 - (1 - s) * (t - a) / d;
  else
    v = s;
  // The release scales the level the envelope has at that moment. With len 0.3, s 0.75 and r 0.12,
  // t = 0.36 is halfway down and gives 0.375.
  if (t > len) {
    double k = 1 - (t - len) / r;
    v *= k > 0 ? k : 0;
  }
  return v;
}

bool writeWav(const std::string& path, const Track& t) {
  std::vector<uint8_t> b;
  uint32_t data = (uint32_t)t.size() * 2;
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own first 8 bytes: 36 of header remain, plus the samples.
  PutLe32(b, 36 + data);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLe32(b, 16);
  PutLe16(b, 1);
  PutLe16(b, 1);
  PutLe32(b, kRate);
  PutLe32(b, kRate * 2);
  PutLe16(b, 2);
  PutLe16(b, 16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  PutLe32(b, data);
  for (float v : t.s) {
    long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0);
    PutLe16(b, (uint16_t)(int16_t)q);
  }
  std::string tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
  // fclose stands first so that the file is closed even after a short write, and its result
  // catches data that could not be flushed.
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace synth
