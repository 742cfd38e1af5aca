// The action game's synthesised waves: the referee's whistles, the crowd
// beds and reactions, the hits of the game (tackles, blocks, kicks, catches,
// a throw, a batted ball), the players' efforts, the horn, and the play
// screens' interface sounds.
#include "action_effects.h"

#include <cmath>
#include <map>

#include "effects.h"

namespace synth {

namespace {

double clamp01(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// A pea whistle: a bright tone warbled by the pea, with breath noise.
Track whistle(double sec, double pitch, uint32_t seed) {
  Track t(samples(sec));
  Rng r(seed);
  BandPass breath(pitch, 6);
  double ph = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    double tt = (double)i / kRate;
    double trill = std::sin(2 * kPi * 38 * tt);
    double f = pitch * (1 + 0.035 * trill);
    // The phase is summed step by step, in cycles, so the wave runs on smoothly while the trill
    // moves the pitch. At 2800 Hz the trill swings between 2702 and 2898.
    ph += f / kRate;
    // Opens over 12 ms and closes over the last 40 ms, so neither end clicks.
    double env = clamp01(tt / 0.012) * clamp01((sec - tt) / 0.04);
    double v = std::sin(2 * kPi * ph) * (0.75 + 0.25 * trill) + 0.35 * std::sin(4 * kPi * ph) + breath(r.noise()) * 1.5;
    t.s[i] = (float)(v * env);
  }
  return t;
}

// A voice of the crowd or a player: a buzz at f0 (gliding from f0 to f1)
// through three formants, with some breath.
struct Vowel {
  // Centre frequencies in Hz of the three band filters in voice().
  double f1, f2, f3;
};
const Vowel kAh{730, 1090, 2440}, kOo{300, 870, 2240}, kAw{570, 840, 2410}, kEh{530, 1840, 2480},
    kUh{640, 1190, 2390};

Track voice(double sec, double f0, double f1, Vowel v, double breathiness, uint32_t seed) {
  Track t(samples(sec));
  Rng r(seed);
  BandPass a(v.f1, 5), b(v.f2, 7), c(v.f3, 9);
  // Start phase, vibrato speed and vibrato phase are random, so that voices added together do not
  // move in step.
  double ph = r.uniform(), vibRate = 4.5 + r.uniform() * 2, vibPhase = r.uniform() * 2 * kPi;
  for (size_t i = 0; i < t.size(); ++i) {
    double tt = (double)i / kRate, x = tt / sec;
    // The glide is even in pitch rather than in Hz: 200 to 100 passes 141 at the half. Both ends
    // must be above zero. f1 here is the end pitch, not the vowel's first formant.
    double f = f0 * std::pow(f1 / f0, x) * (1 + 0.02 * std::sin(2 * kPi * vibRate * tt + vibPhase));
    ph += f / kRate;
    double src = osc(Wave::Saw, ph, f) + breathiness * r.noise();
    t.s[i] = (float)(a(src) + 0.6 * b(src) + 0.25 * c(src));
  }
  return t;
}

// Loops without a click: the last part fades into the start, so the
// sample after the last is the first.
Track seamless(const Track& longer, size_t length, size_t overlap) {
  Track t(length);
  for (size_t i = 0; i < length; ++i) t.s[i] = longer.s[i];
  for (size_t i = 0; i < overlap; ++i) {
    double k = (double)i / overlap;
    // At i = 0 the result is longer.s[length], the very sample that follows the loop's last one.
    // The sine and cosine weights have squares that add up to 1, which keeps the loudness of
    // unrelated noise level through the fade.
    double in = std::sin(0.5 * kPi * k), out = std::cos(0.5 * kPi * k);
    t.s[i] = (float)(longer.s[length + i] * out + longer.s[i] * in);
  }
  return t;
}

// A crowd bed: a murmur of many voices over a rumble, busier and brighter
// as the level grows; loopable.
Track crowdBed(int level, uint32_t seed) {
  // Half a second more than the loop is made, for seamless() to fold into the start.
  const double sec = 4.0, overlap = 0.5;
  Track raw(samples(sec + overlap));
  Rng r(seed);
  LowPass rumble(220), rumble2(220);
  for (size_t i = 0; i < raw.size(); ++i) raw.s[i] = (float)(rumble2(rumble(r.noise())) * 2.2);
  // From 17 voices at level 1 to 44 at level 10.
  const int voices = 14 + 3 * level;
  const Vowel vowels[] = {kAh, kOo, kAw, kEh, kUh};
  for (int k = 0; k < voices; ++k) {
    double len = 0.3 + r.uniform() * (1.4 - 0.05 * level);
    // The start is drawn from what the length leaves over, so a voice fits into the track whole.
    double at = r.uniform() * (sec + overlap - len);
    double f0 = (r.range(3) ? 105 : 190) + r.uniform() * 60 + level * 6;
    // Each voice gets its own seed; with a shared one they would be copies with the same noise and
    // vibrato.
    Track v = voice(len, f0, f0 * (0.85 + r.uniform() * 0.4), vowels[r.range(5)], 0.4, seed * 131 + (uint32_t)k);
    for (size_t i = 0; i < v.size(); ++i) {
      double x = (double)i / v.size();
      v.s[i] *= (float)std::sin(kPi * x);
    }
    raw.mixIn(v, samples(at), (float)(0.08 + 0.01 * level));
  }
  // Chatter: bands of noise that come and go.
  BandPass chat(1200 + 90 * level, 1.2);
  double swell = r.uniform() * 2 * kPi;
  for (size_t i = 0; i < raw.size(); ++i) {
    double tt = (double)i / kRate;
    // The product of two slow sines keeps the level between 0.2 and 1. Neither has to fit the 4
    // seconds, as the crossfade hides the seam.
    double am = 0.6 + 0.4 * std::sin(2 * kPi * 0.37 * tt + swell) * std::sin(2 * kPi * 0.11 * tt);
    raw.s[i] += (float)(chat(r.noise()) * am * (0.15 + 0.04 * level));
  }
  return seamless(raw, samples(sec), samples(overlap));
}

// Many voices together: a cheer, a boo, a groan.
Track chorus(double sec, int voices, double f0, double glide, Vowel v, double rise, uint32_t seed) {
  Track t(samples(sec));
  Rng r(seed);
  for (int k = 0; k < voices; ++k) {
    double start = r.uniform() * sec * 0.25, len = sec - start - r.uniform() * sec * 0.2;
    double f = f0 * (0.8 + r.uniform() * 0.5);
    // glide is the end pitch over the start pitch, so values under 1 fall and values over 1 rise,
    // a little differently for each voice.
    Track one = voice(len, f, f * glide * (0.9 + r.uniform() * 0.2), v, 0.5, seed * 71 + (uint32_t)k);
    for (size_t i = 0; i < one.size(); ++i) {
      double x = (double)i / one.size();
      // rise sets where a voice peaks, at the x for which x^rise is one half: 0.5 peaks after a
      // quarter of its length, 0.8 at about 0.42 and 1 in the middle.
      one.s[i] *= (float)(std::pow(std::sin(kPi * std::pow(x, rise)), 1.5));
    }
    t.mixIn(one, samples(start), 1.0f);
  }
  return t;
}

// A body hit: a low thud that drops in pitch, pads clattering.
Track thud(double sec, double f, double crack, uint32_t seed) {
  Track t(samples(sec));
  Rng r(seed);
  BandPass pads(1800, 1.5);
  double ph = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    double tt = (double)i / kRate;
    // The pitch starts at 1.8 times f and is within about 4% of f after a tenth of a second: a 95
    // Hz kick begins at 171 Hz.
    ph += f * (1 + 0.8 * std::exp(-30 * tt)) / kRate;
    double body = std::sin(2 * kPi * ph) * std::exp(-14 * tt);
    // The clatter dies away about three times as fast as the body, and crack sets how loud it is
    // against it.
    double hit = pads(r.noise()) * std::exp(-45 * tt) * crack;
    t.s[i] = (float)((body + hit) * clamp01(tt / 0.002));
  }
  return t;
}

// A player's grunt.
Track grunt(double sec, double f0, Vowel v, uint32_t seed) {
  Track g = voice(sec, f0, f0 * 0.8, v, 0.8, seed);
  for (size_t i = 0; i < g.size(); ++i) {
    double x = (double)i / g.size();
    // Swells over the first tenth, then falls to nothing at the end.
    g.s[i] *= (float)(clamp01(x / 0.1) * std::pow(1 - x, 1.5));
  }
  return g;
}

// Each part is a track, its start in seconds and its gain; sec is the length of the track they are
// laid into.
Track mix(std::initializer_list<std::tuple<Track, double, float>> parts, double sec) {
  Track t(samples(sec));
  for (auto& [track, at, gain] : parts) t.mixIn(track, samples(at), gain);
  return t;
}

// The stadium's air horn: three reeds in a chord, slightly off.
Track horn(double sec) {
  Track t(samples(sec));
  const double notes[] = {233.1, 293.7, 349.2};
  LowPass lp(2500);
  double ph[3] = {0, 0.3, 0.6};
  for (size_t i = 0; i < t.size(); ++i) {
    double tt = (double)i / kRate;
    double v = 0;
    for (int k = 0; k < 3; ++k) {
      // The reeds waver by 0.3% at 5, 6 and 7 Hz, so they drift against each other instead of
      // sounding as one.
      double f = notes[k] * (1 + 0.003 * std::sin(2 * kPi * (5 + k) * tt));
      ph[k] += f / kRate;
      v += osc(Wave::Square, ph[k], f) * 0.5 + osc(Wave::Saw, ph[k], f) * 0.5;
    }
    double env = clamp01(tt / 0.05) * clamp01((sec - tt) / 0.15);
    t.s[i] = (float)(lp(v) * env);
  }
  return t;
}

// Hands clapping.
Track clap(uint32_t seed) {
  Track t(samples(0.18));
  Rng r(seed);
  BandPass bp(1400, 1.2);
  // Three bursts, at 0, 8 and 19 ms. The first two die away quickly and the last one slowly, which
  // makes the tail of the clap.
  const double at[] = {0.0, 0.008, 0.019};
  for (size_t i = 0; i < t.size(); ++i) {
    double tt = (double)i / kRate, v = 0;
    for (double a : at)
      if (tt >= a) v += std::exp(-(tt - a) * (a == at[2] ? 25 : 180));
    t.s[i] = (float)(bp(r.noise()) * v);
  }
  return t;
}

// Plays the pitches one after another, step seconds apart, each len long; notes overlap when len
// is longer than step. The track ends one step after the last note does.
Track notes(std::initializer_list<std::pair<double, double>> pitches, double step, double len) {
  Track t(samples(step * (double)pitches.size() + len));
  size_t k = 0;
  for (auto& [f, gain] : pitches) t.mixIn(chirp(len, f, f, 9, Wave::Triangle), samples(step * (double)k++), (float)gain);
  return t;
}

}  // namespace

// Makes the wave for a recipe and variant. An unknown recipe or a crowd level outside 1-10 returns
// false and leaves out untouched.
bool actionEffect(const std::string& recipe, int variant, Track* out) {
  // The seed depends on the variant alone, so a recipe comes out the same each time. Variants are
  // 17 apart, which keeps the seed + 1 to seed + 7 used below clear of the next variant's.
  const uint32_t seed = 1000 + (uint32_t)variant * 17;
  Track t;
  if (recipe == "whistle") {
    t = whistle(variant == 1 ? 0.38 : 0.95, variant == 1 ? 2950 : 2800, seed);
  } else if (recipe == "crowd") {
    if (variant < 1 || variant > 10) return false;
    t = crowdBed(variant, seed);
    // Louder with the level, from 0.39 at 1 to 0.75 at 10, so the beds keep their order instead of
    // all peaking alike.
    t.normalise(0.35f + 0.04f * (float)variant);
    *out = std::move(t);
    return true;  // a loop: no fades at its ends
  } else if (recipe == "tackle") {
    // Variants count from 1; the sixth comes round to the first vowel again, but with a higher
    // thud and grunt.
    const Vowel v[] = {kUh, kAh, kUh, kAw, kEh};
    t = mix({{thud(0.35, 55 + 6 * variant, 0.9, seed), 0.0, 1.0f},
             {grunt(0.25, 95 + 9 * variant, v[(variant - 1) % 5], seed + 1), 0.02, 0.35f}},
            0.45);
  } else if (recipe == "block") {
    t = mix({{thud(0.22, 70 + 7 * variant, 1.6, seed), 0.0, 1.0f},
             {knock(0.12, 260 + 23 * variant, seed + 2), 0.005, 0.4f}},
            0.3);
  } else if (recipe == "jump") {
    t = grunt(0.22, variant == 1 ? 130 : 150, variant == 1 ? kUh : kEh, seed);
  } else if (recipe == "batted") {
    t = mix({{click(0.08, 520, 60, 1.6, seed), 0.0, 1.0f}, {knock(0.10, 380, seed + 3), 0.0, 0.5f}}, 0.12);
  } else if (recipe == "throw") {
    t = mix({{grunt(0.18, 120, kUh, seed), 0.0, 0.3f}, {whoosh(0.32, 500, 3200, 0.35, seed + 4), 0.05, 1.0f}}, 0.4);
  } else if (recipe == "catch") {
    t = mix({{thud(0.14, 170, 1.2, seed), 0.0, 1.0f}, {click(0.04, 900, 120, 1.0, seed + 5), 0.0, 0.4f}}, 0.16);
  } else if (recipe == "kick") {
    t = mix({{thud(0.25, 95, 1.1, seed), 0.0, 1.0f}, {knock(0.30, 310, seed + 6), 0.004, 0.6f}}, 0.32);
  } else if (recipe == "horn") {
    t = horn(1.3);
  } else if (recipe == "cheer") {
    // The voices peak early and rise in pitch; a level 9 crowd bed at half gain fills in beneath
    // them.
    t = mix({{chorus(2.6, 60, 230, 1.25, kEh, 0.5, seed), 0.0, 1.0f}, {crowdBed(9, seed + 7), 0.0, 0.5f}}, 2.6);
  } else if (recipe == "boo") {
    t = chorus(2.2, 55, 135, 0.92, kOo, 1.0, seed);
  } else if (recipe == "aww") {
    // The groan falls to about 0.62 of its pitch, from around 210 Hz to 130.
    t = chorus(1.6, 50, 210, 0.62, kAw, 0.8, seed);
  } else if (recipe == "tab") {
    t = chirp(0.05, 1400, 1600, 60, Wave::Triangle);
  } else if (recipe == "click") {
    t = click(0.04, 2300, 110, 0.5, seed);
  } else if (recipe == "thwip") {
    t = chirp(0.09, 400, 2400, 30);
  } else if (recipe == "clap") {
    t = clap(seed);
  } else if (recipe == "continue") {
    t = notes({{660, 0.8}, {990, 1.0}}, 0.09, 0.25);
  } else if (recipe == "replay") {
    // The same falling chirp twice, the second softer and starting 10 ms after the first has
    // ended.
    t = mix({{chirp(0.12, 1800, 600, 15), 0.0, 1.0f}, {chirp(0.12, 1800, 600, 15), 0.13, 0.8f}}, 0.27);
  } else if (recipe == "index") {
    t = chirp(0.06, 880, 1040, 45, Wave::Triangle);
  } else if (recipe == "select") {
    t = notes({{784, 0.9}, {1175, 1.0}}, 0.06, 0.2);
  } else if (recipe == "expert") {
    t = notes({{523, 0.8}, {659, 0.9}, {784, 1.0}}, 0.07, 0.22);
  } else {
    return false;
  }
  // One peak level for everything but the crowd beds. The short fades then keep a wave that is cut
  // off mid-swing from clicking.
  t.normalise(0.8f);
  t.fade(0.002, 0.02);
  *out = std::move(t);
  return true;
}

}  // namespace synth
