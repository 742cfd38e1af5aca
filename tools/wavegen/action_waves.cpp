/*
 * Turns the wave table into WAVE files in two folders, stopping at the first error with a message
 * and exit code 1. The table is read and checked in full before a folder or file is made: each id
 * needs exactly one row, and rows that share a name must agree. Each name is then rendered once to
 * a 22,050 Hz file in the work folder, from the front end's effects, a synthesis recipe or a
 * speaking program. The delivered files are converted from that one, so both rates carry the same
 * sound. Files finished before an error stay in place.
 */
#include "action_waves.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "action_effects.h"
#include "effects.h"
#include "tools/toolfiles/run.h"

namespace {

constexpr int kNamedIds = 193;  // ids 0-192

// One row of the table. Only the fields of its kind are filled and the rest keep these defaults,
// so two rows can be compared field by field whatever their kinds.
struct Source {
  int id = -1;
  std::string name, kind, voice, text, recipe;
  int variant = 1;
  int line = 0;
};

// The three voices: team 0's quarterback, team 1's, and the referee on the
// stadium's speakers. espeak-ng's voice, pitch and speed, then sox's
// shaping.
struct Voice {
  const char* espeak;
  int pitch, speed, amplitude;
  // Split at blanks into separate sox arguments, so no single argument can contain a blank.
  const char* shaping;
};
const std::map<std::string, Voice> kVoices = {
    {"qb0", {"en-us+m3", 58, 185, 190, "highpass 140 overdrive 6 gain -4"}},
    {"qb1", {"en-us+m1", 30, 165, 190, "highpass 100 lowpass 6000 overdrive 4 gain -3"}},
    {"ref", {"en-us+m7", 40, 150, 170, "highpass 220 lowpass 3800 echo 0.8 0.7 70 0.22"}},
};

// Returns the exit code, so a caller can report and leave in one statement.
int fail(const std::string& why) {
  std::fprintf(stderr, "wavegen: %s\n", why.c_str());
  return 1;
}

std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// What follows the first n words of a line, without the blanks around it.
std::string after(const std::string& line, int n) {
  size_t at = 0;
  for (int k = 0; k < n; ++k) {
    // Each turn skips blanks and then one word, leaving at on the blank behind it. With n = 4, "7
    // hut1 say qb0 Go now" gives "Go now"; a line that ends with its nth word gives an empty
    // string.
    at = line.find_first_not_of(" \t", at);
    at = line.find_first_of(" \t", at);
    if (at == std::string::npos) return std::string();
  }
  size_t a = line.find_first_not_of(" \t\r", at);
  if (a == std::string::npos) return std::string();
  return line.substr(a, line.find_last_not_of(" \t\r") - a + 1);
}

// Appends one Source per row and stops at the first bad one, with the path and line number in why.
// Rows before it are already in out by then.
bool readTable(const std::string& path, std::vector<Source>* out, std::string* why) {
  std::ifstream in(path);
  if (!in) {
    *why = "cannot read " + path;
    return false;
  }
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    // The cut comes before any parsing, so a spoken text can't contain a '#'.
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    std::vector<std::string> w = words(line);
    if (w.empty()) continue;
    Source s;
    s.line = n;
    auto bad = [&](const std::string& what) {
      *why = path + ":" + std::to_string(n) + ": " + what;
      return false;
    };
    if (w.size() < 3) return bad("expected: id name frontend | say VOICE TEXT | synth RECIPE [VARIANT]");
    char* end = nullptr;
    s.id = (int)std::strtol(w[0].c_str(), &end, 10);
    // A non-zero *end means something other than digits was left over, as in "12a". The range
    // check is what lets the caller use the id as an index.
    if (*end || s.id < 0 || s.id >= kNamedIds) return bad("the id must be 0-192");
    s.name = w[1];
    if (s.name.size() > 8) return bad("a wave name has at most 8 characters");
    s.kind = w[2];
    if (s.kind == "say") {
      // Checking the voice here means the later kVoices.at can't throw.
      if (w.size() < 5 || !kVoices.count(w[3])) return bad("say needs a voice (qb0, qb1, ref) and a text");
      s.voice = w[3];
      s.text = after(line, 4);
    } else if (s.kind == "synth") {
      if (w.size() < 4) return bad("synth needs a recipe");
      s.recipe = w[3];
      // Without a fifth word the variant stays 1.
      if (w.size() > 4) s.variant = std::atoi(w[4].c_str());
    } else if (s.kind != "frontend") {
      return bad("unknown source \"" + s.kind + "\"");
    }
    out->push_back(s);
  }
  return true;
}

}  // namespace

int makeActionWaves(const std::string& table, const std::string& waves11, const std::string& waves22,
                    const std::string& work) {
  std::vector<Source> sources;
  std::string why;
  if (!readTable(table, &sources, &why)) return fail(why);
  // These pointers, and those in byName, point into sources, which must not grow from here on.
  std::vector<const Source*> byId(kNamedIds, nullptr);
  for (const Source& s : sources) {
    if (byId[(size_t)s.id]) return fail(table + ":" + std::to_string(s.line) + ": id " + std::to_string(s.id) + " again");
    byId[(size_t)s.id] = &s;
  }
  for (int id = 0; id < kNamedIds; ++id)
    if (!byId[(size_t)id]) return fail(table + ": wave id " + std::to_string(id) + " has no source");
  // One file per name; a name given twice must have one source.
  std::map<std::string, const Source*> byName;
  // Several ids may share a name; the first row then stands for all of them. A recipe given with
  // variant 2 in one row and with none in another fails, since the second counts as variant 1.
  for (const Source& s : sources) {
    auto it = byName.find(s.name);
    if (it == byName.end()) {
      byName[s.name] = &s;
    } else if (it->second->kind != s.kind || it->second->text != s.text || it->second->recipe != s.recipe ||
               it->second->variant != s.variant) {
      return fail(table + ": \"" + s.name + "\" is given two sources");
    }
  }
  ::mkdir(waves11.c_str(), 0755);
  ::mkdir(waves22.c_str(), 0755);
  ::mkdir(work.c_str(), 0755);
  std::map<std::string, synth::Track> frontEnd;
  for (auto& e : synth::frontEndEffects()) frontEnd[e.name] = e.track;
  for (auto& [name, s] : byName) {
    const std::string made = work + "/" + name + ".22.wav";
    if (s->kind == "frontend") {
      auto it = frontEnd.find(name);
      if (it == frontEnd.end()) return fail("\"" + name + "\" is not a front-end wave");
      if (!synth::writeWav(made, it->second)) return fail("cannot write " + made);
    } else if (s->kind == "synth") {
      synth::Track t;
      if (!synth::actionEffect(s->recipe, s->variant, &t)) return fail("no recipe \"" + s->recipe + "\" for " + name);
      if (!synth::writeWav(made, t)) return fail("cannot write " + made);
    } else {
      const Voice& v = kVoices.at(s->voice);
      const std::string spoken = work + "/" + name + ".said.wav";
      // The text is one element of the list, blanks included, and is not split into words.
      if (!toolfiles::Run({"espeak-ng", "-v", v.espeak, "-p", std::to_string(v.pitch), "-s", std::to_string(v.speed), "-a",
                std::to_string(v.amplitude), "-w", spoken, s->text}))
        return fail("espeak-ng could not speak \"" + s->text + "\" for " + name);
      // Shaped, without the silence around it, at full level, 16-bit mono.
      std::vector<std::string> sox = {"sox", spoken, "-b", "16", "-c", "1", "-r", "22050", made};
      // The voice's own effects go first, so that the trimming and levelling below work on the
      // shaped sound, with any echo tail it gained.
      for (const std::string& w : words(v.shaping)) sox.push_back(w);
      // sox's silence effect trims only from the start here, so the sound is reversed, trimmed
      // again and turned back to clear its end. The 0.03 s pad comes last, or the trimming would
      // take it off again.
      for (const char* w : {"silence", "1", "0.01", "0.5%", "reverse", "silence", "1", "0.01", "0.5%", "reverse",
                            "norm", "-1", "pad", "0", "0.03"})
        sox.push_back(w);
      if (!toolfiles::Run(sox)) return fail("sox could not shape " + name);
    }
    // Each file through a temporary name that then replaces it.
    const std::string out11 = waves11 + "/" + name + ".wav", tmp11 = out11 + ".tmp.wav";
    // The temporary name still ends in .wav because sox picks the format from the extension. The
    // rename runs only if sox succeeded, so a failed conversion leaves an earlier file untouched.
    if (!toolfiles::Run({"sox", made, "-b", "16", "-r", "11025", tmp11}) || std::rename(tmp11.c_str(), out11.c_str()) != 0)
      return fail("cannot write " + out11);
    if (s->kind != "frontend") {
      const std::string out22 = waves22 + "/" + name + ".wav", tmp22 = out22 + ".tmp.wav";
      // No rate is given, because made is already at 22,050 Hz.
      if (!toolfiles::Run({"sox", made, "-b", "16", tmp22}) || std::rename(tmp22.c_str(), out22.c_str()) != 0)
        return fail("cannot write " + out22);
    }
  }
  return 0;
}
