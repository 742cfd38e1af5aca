// Small synthesis kit for the build's sounds: oscillators from band-limited
// tables, noise, envelopes, one-pole filters, and a mono float track that
// becomes a 16-bit PCM WAVE file.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace synth {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// A deterministic generator, so every build makes the same files.
struct Rng {
  uint32_t s;
  explicit Rng(uint32_t seed) : s(seed ? seed : 1) {}
  uint32_t next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  double uniform() { return (next() >> 8) * (1.0 / 16777216.0); }  // 0..1
  double noise() { return uniform() * 2 - 1; }
  int range(int n) { return (int)(next() % (uint32_t)n); }
};

enum class Wave { Sine, Saw, Square, Triangle };

// One cycle of a wave with as many harmonics as fit below the Nyquist
// frequency for the note being played.
double osc(Wave w, double phase, double freq);

struct Track {
  std::vector<float> s;
  explicit Track(size_t n = 0) : s(n, 0.0f) {}
  size_t size() const { return s.size(); }
  void add(size_t at, float v) {
    if (at < s.size()) s[at] += v;
  }
  void mixIn(const Track& o, size_t at, float gain);
  void normalise(float peak);
  void fade(double inSec, double outSec);
};

inline size_t samples(double sec) { return (size_t)std::lround(sec * kRate); }
inline double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Attack, decay to sustain, release over a note of the given length.
double adsr(double t, double len, double a, double d, double s, double r);

// A one-pole low-pass filter.
struct LowPass {
  double y = 0, k = 1;
  explicit LowPass(double hz) { set(hz); }
  void set(double hz) { k = 1 - std::exp(-2 * kPi * hz / kRate); }
  double operator()(double x) { return y += k * (x - y); }
};

// A two-pole band-pass of unit gain at its centre (a formant, a ring).
struct BandPass {
  double b0 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  BandPass(double hz, double q) { set(hz, q); }
  void set(double hz, double q) {
    double w = 2 * kPi * hz / kRate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
    b0 = alpha / a0;
    b2 = -alpha / a0;
    a1 = -2 * std::cos(w) / a0;
    a2 = (1 - alpha) / a0;
  }
  double operator()(double x) {
    double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

bool writeWav(const std::string& path, const Track& t);

}  // namespace synth
