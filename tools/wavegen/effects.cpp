// The front end's sound effects: clicks, blips, pops, whooshes, slides,
// doors, knocks, a ting and a fanfare, one for each role the screens give
// a sound number.
#include "effects.h"

#include <cmath>

namespace synth {

// A sine that sweeps from f0 to f1 (exponentially) under an exponential decay.
Track chirp(double sec, double f0, double f1, double decay, Wave w) {
  Track t(samples(sec));
  double ph = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    double x = (double)i / t.size();
    double f = f0 * std::pow(f1 / f0, x);
    ph += f / kRate;
    double env = std::exp(-decay * i / kRate) * std::min(1.0, i / (0.002 * kRate));
    t.s[i] = (float)(osc(w, ph, f) * env);
  }
  return t;
}

// Noise through a low-pass whose corner sweeps from c0 to c1 Hz, shaped by
// a rise and fall (peak at the given fraction of the length).
Track whoosh(double sec, double c0, double c1, double peakAt, uint32_t seed) {
  Track t(samples(sec));
  Rng r(seed);
  LowPass lp(c0), lp2(c0);
  for (size_t i = 0; i < t.size(); ++i) {
    double x = (double)i / t.size();
    lp.set(c0 * std::pow(c1 / c0, x));
    lp2.k = lp.k;
    double v = lp2(lp(r.noise()));
    double env = x < peakAt ? x / peakAt : (1 - x) / (1 - peakAt);
    t.s[i] = (float)(v * env * env * 3.0);
  }
  return t;
}

// A short click: a decaying tone with a burst of noise on top.
Track click(double sec, double f, double decay, double noise, uint32_t seed) {
  Track t(samples(sec));
  Rng r(seed);
  LowPass lp(6000);
  for (size_t i = 0; i < t.size(); ++i) {
    double tt = (double)i / kRate;
    double tone = std::sin(2 * kPi * f * tt) * std::exp(-decay * tt);
    double n = lp(r.noise()) * std::exp(-decay * 3 * tt) * noise;
    t.s[i] = (float)(tone + n);
  }
  return t;
}

// A knock on something hard and hollow: a few inharmonic modes.
Track knock(double sec, double f, uint32_t seed) {
  Track t(samples(sec));
  Rng r(seed);
  const double modes[] = {1.0, 1.58, 2.31, 3.7};
  const double amps[] = {1.0, 0.6, 0.4, 0.25};
  for (size_t i = 0; i < t.size(); ++i) {
    double tt = (double)i / kRate;
    double v = 0;
    for (int m = 0; m < 4; ++m) v += amps[m] * std::sin(2 * kPi * f * modes[m] * tt) * std::exp(-(18 + 10 * m) * tt);
    v += r.noise() * std::exp(-400 * tt) * 0.8;
    t.s[i] = (float)v;
  }
  return t;
}

namespace {

Track concat(std::initializer_list<std::pair<Track, double>> parts, double sec) {
  Track t(samples(sec));
  for (auto& p : parts) t.mixIn(p.first, samples(p.second), 1.0f);
  return t;
}

}  // namespace

// A bell: partials of a struck metal bar.
Track ting(double sec, double f) {
  Track t(samples(sec));
  const double partials[] = {1.0, 2.76, 5.40, 8.93};
  const double amps[] = {1.0, 0.5, 0.25, 0.12};
  for (size_t i = 0; i < t.size(); ++i) {
    double tt = (double)i / kRate;
    double v = 0;
    for (int p = 0; p < 4; ++p) v += amps[p] * std::sin(2 * kPi * f * partials[p] * tt) * std::exp(-(3 + 4 * p) * tt);
    t.s[i] = (float)(v * std::min(1.0, tt / 0.002));
  }
  return t;
}

namespace {

// A brass note: a saw through a filter that opens with the attack.
Track brass(double len, double note, double release = 0.12) {
  double f = midiHz(note);
  Track t(samples(len + release));
  LowPass lp(400);
  double ph = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    double tt = (double)i / kRate;
    double env = adsr(tt, len, 0.03, 0.12, 0.75, release);
    lp.set(300 + 3500 * env);
    double vib = 1 + 0.004 * std::sin(2 * kPi * 5.5 * tt) * std::min(1.0, tt / 0.3);
    ph += f * vib / kRate;
    t.s[i] = (float)(lp(osc(Wave::Saw, ph, f)) * env);
  }
  return t;
}

// The champion's fanfare: a rising triad, a held chord and a drum roll.
Track fanfare() {
  Track t(samples(3.0));
  const double root = 60;  // C
  struct N {
    double at, len, note;
  } notes[] = {{0.00, 0.14, root + 7 - 12}, {0.16, 0.14, root}, {0.32, 0.14, root + 4}, {0.48, 0.30, root + 7},
               {0.82, 0.12, root + 4}, {0.96, 1.40, root + 12}};
  for (auto& n : notes) t.mixIn(brass(n.len, n.note), samples(n.at), 0.5f);
  for (double n : {root, root + 4, root + 7}) t.mixIn(brass(1.40, n), samples(0.96), 0.28f);
  Rng r(77);
  LowPass lp(2500);
  for (size_t i = samples(0.96); i < samples(2.6) && i < t.size(); ++i) {
    double tt = (double)(i - samples(0.96)) / kRate;
    double roll = 0.5 + 0.5 * std::sin(2 * kPi * 14 * tt);
    t.s[i] += (float)(lp(r.noise()) * roll * 0.35 * std::exp(-1.2 * tt));
  }
  return t;
}

}  // namespace

std::vector<Effect> frontEndEffects() {
  std::vector<Effect> e;
  auto add = [&](const char* name, Track t, float peak) {
    t.normalise(peak);
    t.fade(0.001, 0.01);
    e.push_back({name, std::move(t)});
  };
  // Zooms of the screens: whooshes in and out.
  add("zoom_in6", whoosh(0.40, 300, 5000, 0.8, 11), 0.7f);
  add("zoomout6", whoosh(0.40, 5000, 300, 0.2, 12), 0.7f);
  // Icons: short blips.
  add("icon_01", chirp(0.07, 1200, 1500, 40), 0.5f);
  add("icon_03", chirp(0.07, 900, 1100, 40), 0.5f);
  add("icon_04", chirp(0.08, 1500, 1900, 40, Wave::Triangle), 0.5f);
  add("icon_05", chirp(0.09, 700, 1000, 35, Wave::Triangle), 0.5f);
  // Buttons: clicks of a few kinds.
  add("button04", click(0.05, 2400, 90, 0.6, 21), 0.6f);
  add("button05", click(0.06, 1800, 80, 0.5, 22), 0.6f);
  add("button06", click(0.05, 3000, 110, 0.7, 23), 0.6f);
  add("button08", click(0.07, 1300, 70, 0.4, 24), 0.6f);
  add("button07", click(0.06, 2000, 95, 0.8, 25), 0.6f);
  add("button09", concat({{click(0.03, 2600, 120, 0.6, 26), 0.0}, {click(0.03, 1900, 120, 0.6, 27), 0.045}}, 0.08),
      0.6f);
  // Popups: pops that rise.
  add("popup02", chirp(0.10, 400, 1400, 25), 0.6f);
  add("popup10", chirp(0.12, 300, 1100, 22, Wave::Triangle), 0.6f);
  add("popup03", chirp(0.09, 500, 1800, 30), 0.6f);
  add("popup04", chirp(0.14, 250, 900, 18, Wave::Triangle), 0.6f);
  add("popup08", chirp(0.11, 600, 2000, 28), 0.6f);
  add("popup09", chirp(0.15, 200, 800, 16), 0.6f);
  // Slides: bands of noise that move.
  add("slide07", whoosh(0.30, 800, 3500, 0.5, 31), 0.6f);
  add("slide09", whoosh(0.35, 3500, 800, 0.5, 32), 0.6f);
  add("slide06", whoosh(0.25, 1200, 4500, 0.4, 33), 0.6f);
  add("slide08", whoosh(0.28, 4500, 1200, 0.6, 34), 0.6f);
  // Doors: a shut thump, and an opening swish with a latch.
  add("shutdr03", concat({{whoosh(0.18, 2000, 400, 0.7, 41), 0.0}, {knock(0.25, 90, 42), 0.15}}, 0.42), 0.8f);
  add("opendr2a", concat({{click(0.03, 2200, 150, 1.0, 43), 0.0}, {whoosh(0.30, 400, 2500, 0.3, 44), 0.02}}, 0.34),
      0.7f);
  // Controls, difficulty, plans, venue, weather: the set-up panels.
  add("Control2", concat({{click(0.03, 1600, 140, 0.9, 51), 0.0}, {click(0.03, 1100, 140, 0.9, 52), 0.06}}, 0.1),
      0.6f);
  add("difcult1", concat({{chirp(0.07, 660, 660, 30), 0.0}, {chirp(0.09, 880, 880, 28), 0.08}}, 0.18), 0.55f);
  add("plans02", whoosh(0.16, 2500, 6000, 0.15, 53), 0.6f);
  add("venue02", whoosh(0.55, 600, 1800, 0.5, 54), 0.6f);
  add("weather2", whoosh(0.70, 300, 900, 0.45, 55), 0.6f);
  // Helmets: knocks on a hard shell.
  add("helmet1", knock(0.20, 420, 61), 0.8f);
  add("helmet2", knock(0.20, 360, 62), 0.8f);
  add("helmet3", knock(0.22, 300, 63), 0.8f);
  add("break2", concat({{knock(0.15, 240, 64), 0.0}, {whoosh(0.20, 5000, 1500, 0.1, 65), 0.01}}, 0.25), 0.8f);
  // The toolkit's gadgets.
  add("push", click(0.05, 1700, 85, 0.6, 71), 0.6f);
  add("radio", click(0.04, 2800, 110, 0.4, 72), 0.55f);
  add("edit", click(0.03, 3400, 160, 0.7, 73), 0.5f);
  add("check", concat({{click(0.025, 2500, 160, 0.5, 74), 0.0}, {click(0.03, 3200, 150, 0.5, 75), 0.035}}, 0.07),
      0.55f);
  add("popmenu", chirp(0.09, 350, 1300, 28), 0.6f);
  add("listbox", click(0.035, 2100, 130, 0.3, 76), 0.5f);
  add("scrollup", chirp(0.05, 900, 1600, 50, Wave::Triangle), 0.5f);
  add("scrolldn", chirp(0.05, 1600, 900, 50, Wave::Triangle), 0.5f);
  // A ting and the champion's fanfare.
  add("ting", ting(1.0, 1760), 0.6f);
  add("champ", fanfare(), 0.85f);
  return e;
}

}  // namespace synth
