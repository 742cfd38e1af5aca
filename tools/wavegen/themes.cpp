// The five theme tracks of the menus: one style throughout, an upbeat
// stadium march of drums, bass, brass and a lead line, each track in its own
// key and tempo with its own chords and tune. Every track is whole bars
// that end on the home chord, so its end runs back into its start.
#include "themes.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {

struct Chord {
  int root;  // semitones above the key
  bool minor;
};

struct Plan {
  int key;  // MIDI note of the key's root, octave 2
  double bpm;
  Chord a[4], b[4];
  uint32_t seed;
};

const Plan kPlans[5] = {
    {36, 132, {{0, 0}, {7, 0}, {9, 1}, {5, 0}}, {{5, 0}, {7, 0}, {0, 0}, {7, 0}}, 101},   // C
    {41, 124, {{0, 0}, {5, 0}, {7, 0}, {5, 0}}, {{9, 1}, {5, 0}, {0, 0}, {7, 0}}, 202},   // F
    {43, 138, {{0, 0}, {10, 0}, {5, 0}, {0, 0}}, {{5, 0}, {10, 0}, {5, 0}, {7, 0}}, 303}, // G
    {38, 128, {{0, 0}, {4, 1}, {5, 0}, {7, 0}}, {{9, 1}, {7, 0}, {5, 0}, {7, 0}}, 404},   // D
    {46, 120, {{0, 0}, {9, 1}, {5, 0}, {7, 0}}, {{2, 1}, {7, 0}, {0, 0}, {7, 0}}, 505},   // B flat
};

const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};

Track kick() {
  Track t(samples(0.3));
  double ph = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    double tt = (double)i / kRate;
    double f = 48 + 90 * std::exp(-tt * 30);
    ph += f / kRate;
    t.s[i] = (float)(std::sin(2 * kPi * ph) * std::exp(-tt * 9) * std::min(1.0, tt / 0.001));
  }
  return t;
}

Track snare(uint32_t seed) {
  Track t(samples(0.22));
  Rng r(seed);
  LowPass lo(900), hi(5500);
  for (size_t i = 0; i < t.size(); ++i) {
    double tt = (double)i / kRate;
    double n = r.noise();
    double band = hi(n) - lo(n);
    double tone = std::sin(2 * kPi * 190 * tt) * std::exp(-tt * 35);
    t.s[i] = (float)((band * 1.6 * std::exp(-tt * 18) + tone * 0.6) * std::min(1.0, tt / 0.001));
  }
  return t;
}

Track hat(uint32_t seed, double decay) {
  Track t(samples(0.08));
  Rng r(seed);
  LowPass lp(6500);
  for (size_t i = 0; i < t.size(); ++i) {
    double tt = (double)i / kRate;
    double n = r.noise();
    t.s[i] = (float)((n - lp(n)) * std::exp(-tt * decay));
  }
  return t;
}

// A plucked, slightly growling bass note.
Track bass(double len, double note) {
  double f = midiHz(note);
  Track t(samples(len + 0.05));
  LowPass lp(500);
  double ph = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    double tt = (double)i / kRate;
    double env = adsr(tt, len, 0.005, 0.15, 0.6, 0.05);
    lp.set(200 + 1200 * std::exp(-tt * 12));
    ph += f / kRate;
    t.s[i] = (float)(lp(osc(Wave::Saw, ph, f) + 0.5 * osc(Wave::Square, ph * 0.5, f * 0.5)) * env);
  }
  return t;
}

Track brass(double len, double note, double attack) {
  double f = midiHz(note);
  Track t(samples(len + 0.12));
  LowPass lp(400);
  double ph = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    double tt = (double)i / kRate;
    double env = adsr(tt, len, attack, 0.10, 0.7, 0.12);
    lp.set(350 + 3000 * env);
    double vib = 1 + 0.003 * std::sin(2 * kPi * 5.0 * tt) * std::min(1.0, tt / 0.4);
    ph += f * vib / kRate;
    t.s[i] = (float)(lp(osc(Wave::Saw, ph, f)) * env);
  }
  return t;
}

Track lead(double len, double note) {
  double f = midiHz(note);
  Track t(samples(len + 0.08));
  LowPass lp(3000);
  double ph = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    double tt = (double)i / kRate;
    double env = adsr(tt, len, 0.01, 0.08, 0.8, 0.08);
    double vib = 1 + 0.006 * std::sin(2 * kPi * 5.8 * tt) * std::min(1.0, std::max(0.0, tt - 0.15) / 0.3);
    ph += f * vib / kRate;
    t.s[i] = (float)(lp(0.6 * osc(Wave::Square, ph, f) + 0.4 * osc(Wave::Saw, ph, f)) * env);
  }
  return t;
}

std::vector<int> chordNotes(int key, Chord c, int octaveUp) {
  int r = key + c.root + 12 * octaveUp;
  return {r, r + (c.minor ? 3 : 4), r + 7};
}

// A note of the key's scale nearest to a wanted pitch, kept on the chord
// when the beat is strong.
int pickNote(int key, Chord c, int wanted, bool strong) {
  int best = wanted, bestDist = 100;
  for (int n = wanted - 6; n <= wanted + 6; ++n) {
    int pc = ((n - key) % 12 + 12) % 12;
    bool inScale = false;
    for (int s : kMajor) inScale |= s == pc;
    if (c.root == 10 && pc == 10) inScale = true;  // the flat seventh chord's own note
    int cr = ((pc - c.root) % 12 + 12) % 12;
    bool chordTone = cr == 0 || cr == (c.minor ? 3 : 4) || cr == 7;
    if (!inScale || (strong && !chordTone)) continue;
    int d = std::abs(n - wanted);
    if (d < bestDist) {
      bestDist = d;
      best = n;
    }
  }
  return best;
}

struct Step {
  int eighth;  // start within the two bars (0-15)
  int length;  // in eighths
  int offset;  // melodic contour, in semitones from the phrase's centre
};

// A two-bar phrase: a rhythm and a contour, made once per section.
std::vector<Step> phrase(Rng& r) {
  static const int rhythms[4][16] = {
      {2, 0, 1, 1, 2, 0, 2, 0, 1, 1, 1, 1, 4, 0, 0, 0},
      {1, 1, 2, 0, 1, 1, 2, 0, 3, 0, 0, 1, 4, 0, 0, 0},
      {3, 0, 0, 1, 2, 0, 2, 0, 2, 0, 1, 1, 4, 0, 0, 0},
      {1, 1, 1, 1, 2, 0, 2, 0, 1, 1, 2, 0, 4, 0, 0, 0},
  };
  const int* rh = rhythms[r.range(4)];
  std::vector<Step> out;
  int contour = 0;
  for (int e = 0; e < 16; ++e) {
    if (!rh[e]) continue;
    contour += r.range(7) - 3;
    contour = std::clamp(contour, -7, 9);
    out.push_back({e, rh[e], contour});
  }
  return out;
}

}  // namespace

Track theme(int n) {
  const Plan& plan = kPlans[n];
  Rng r(plan.seed);
  const double beat = 60.0 / plan.bpm;
  const double eighth = beat / 2;
  // intro, A, B, A, B, outro
  struct Section {
    int bars;
    char kind;
  } sections[] = {{4, 'I'}, {8, 'A'}, {8, 'B'}, {8, 'A'}, {8, 'B'}, {4, 'O'}};
  int totalBars = 0;
  for (auto& s : sections) totalBars += s.bars;
  double barSec = beat * 4;
  Track t(samples(totalBars * barSec));

  Track k = kick();
  Track sn = snare(plan.seed + 1);
  Track hOpen = hat(plan.seed + 2, 25), hClosed = hat(plan.seed + 3, 70);
  std::vector<Step> phraseA = phrase(r), phraseB = phrase(r);
  int centre = plan.key + 36;  // the lead sits three octaves above the bass

  int bar = 0;
  for (auto& sec : sections) {
    for (int b = 0; b < sec.bars; ++b, ++bar) {
      double t0 = bar * barSec;
      bool last = b == sec.bars - 1;
      bool finalBar = sec.kind == 'O' && last;
      const Chord* prog = sec.kind == 'B' ? plan.b : plan.a;
      Chord c = prog[b % 4];
      if (sec.kind == 'O' && b >= 2) c = b == 2 ? plan.a[3] : Chord{0, false};
      if (sec.kind == 'O' && b == 1) c = Chord{7, false};

      // Drums.
      if (finalBar) {
        t.mixIn(k, samples(t0), 0.9f);
        t.mixIn(sn, samples(t0), 0.5f);
        t.mixIn(hOpen, samples(t0), 0.3f);
      } else {
        for (int e = 0; e < 8; ++e) {
          size_t at = samples(t0 + e * eighth);
          if (e == 0 || e == 4 || (sec.kind != 'I' && e == 3 && b % 2)) t.mixIn(k, at, 0.9f);
          if (e == 2 || e == 6) t.mixIn(sn, at, 0.55f);
          t.mixIn(e % 2 ? hClosed : hOpen, at, e % 2 ? 0.12f : 0.18f);
        }
        if (last) {  // a fill into the next section
          for (int s = 0; s < 4; ++s) t.mixIn(sn, samples(t0 + 3 * beat + s * beat / 4), 0.3f + 0.08f * s);
        }
      }

      // Bass: driving eighths on the root, octave jumps in the B sections.
      int root = plan.key + c.root;
      if (finalBar) {
        t.mixIn(bass(barSec * 0.9, root), samples(t0), 0.45f);
      } else {
        for (int e = 0; e < 8; ++e) {
          int note = root + (sec.kind == 'B' && e % 2 ? 12 : 0);
          t.mixIn(bass(eighth * 0.8, note), samples(t0 + e * eighth), 0.42f);
        }
      }

      // Brass: stabs in the intro and A sections, held chords in B.
      auto notes = chordNotes(plan.key, c, 2);
      if (finalBar) {
        for (int nn : notes) t.mixIn(brass(barSec * 0.75, nn, 0.02), samples(t0), 0.16f);
        t.mixIn(brass(barSec * 0.75, notes[0] + 12, 0.02), samples(t0), 0.12f);
      } else if (sec.kind == 'B') {
        for (int half = 0; half < 2; ++half)
          for (int nn : notes) t.mixIn(brass(beat * 1.9, nn, 0.06), samples(t0 + half * 2 * beat), 0.11f);
      } else {
        const int stabs[] = {0, 3, 6};
        for (int s : stabs)
          for (int nn : notes) t.mixIn(brass(eighth * 0.7, nn, 0.01), samples(t0 + s * eighth), 0.13f);
      }

      // Lead: the section's phrase over each pair of bars.
      if ((sec.kind == 'A' || sec.kind == 'B') && b % 2 == 0) {
        const auto& ph = sec.kind == 'A' ? phraseA : phraseB;
        int lift = (b / 2) % 2 ? 2 : 0;  // the answering phrase sits a step higher
        for (size_t i = 0; i < ph.size(); ++i) {
          const Step& s = ph[i];
          Chord under = prog[(b + s.eighth / 8) % 4];
          bool strong = s.eighth % 4 == 0;
          int wanted = centre + s.offset + lift;
          bool phraseEnd = i + 1 == ph.size();
          // Every fourth bar's phrase ends on the home note.
          if (phraseEnd && (b % 4) == 2) wanted = centre, under = Chord{0, false};
          int note = pickNote(plan.key, under, wanted, strong || phraseEnd);
          t.mixIn(lead(s.length * eighth * 0.92, note), samples(t0 + s.eighth * eighth), 0.2f);
        }
      }
    }
  }
  // A gentle squeeze of the drum peaks, so the whole sits louder.
  t.normalise(1.0f);
  for (float& v : t.s) v = (float)(std::tanh(1.8 * v) / std::tanh(1.8));
  t.normalise(0.85f);
  // Both ends at rest, so the track joins itself without a click.
  t.fade(0.004, 0.06);
  return t;
}

}  // namespace synth
