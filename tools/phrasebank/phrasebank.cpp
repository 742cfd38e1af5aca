// phrasebank: the announcer's phrase banks.
//
//   phrasebank build CLIPS.tsv CITIES.txt WORK DATA [PLAYERS.pyr...]
//       speaks every clip of CLIPS.tsv with espeak-ng in the announcer's
//       voice, and the three name clips of every player of the player files
//       (by the announcer numbers his record carries), makes them 8-bit
//       mono 22,050 Hz with sox without the silence around them, and packs
//       the fifteen banks into DATA/ann; clips already spoken with the same
//       text and voice are kept in WORK
//   phrasebank check CLIPS.tsv CITIES.txt
//       only the check of the source against the announcer's vocabulary
//   phrasebank say NAME [BANK]
//       plays one clip of the built banks (the data folder) for a listening
//       check, and prints its length and level
//
// The build fails on a clip the announcer can ask for that has no text, on
// a text for a clip it never asks for, on a player whose announcer numbers
// are out of range or another's, and on a clip espeak-ng or sox cannot
// make.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "io/playerfile.h"
#include "phrasebank_core.h"
#include "platform/sound.h"
#include "scrimmage/announcer_names/announcer_clips.h"
#include "scrimmage/base/frame/archive.h"
#include "tools/datpack/datpack_core.h"
#include "tools/toolfiles/run.h"
#include "tools/toolfiles/toolfiles.h"

namespace {

// The announcer's voice: espeak-ng's voice, pitch, speed and level, then
// sox's shaping into the banks' format. The pad keeps clips spoken one
// after another from running together.
const char* const kVoice = "en-us+m2";
const char* const kPitch = "42";
const char* const kSpeed = "200";
const char* const kAmplitude = "160";
const std::vector<std::string> kShaping = {"highpass", "120", "silence", "1", "0.02", "1%", "reverse", "silence",
                                           "1", "0.02", "1%", "reverse", "norm", "-2", "pad", "0", "0.04"};
constexpr int kJobs = 6;

int fail(const std::string& why) {
  std::fprintf(stderr, "phrasebank: %s\n", why.c_str());
  return 1;
}

bool makeFolder(const std::string& path) {
  std::string at;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (!at.empty() && ::mkdir(at.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    if (i < path.size()) at += path[i];
  }
  return true;
}

// The file of a bank under the data folder ("ann\teams\remain.dat" is
// ann/teams/remain.dat).
std::string bankPath(const std::string& data, int bank) {
  std::string name = kPhraseBankFiles[bank];
  for (char& c : name)
    if (c == '\\') c = '/';
  return data + "/" + name;
}

struct Job {
  const phrasebank::Clip* clip;
  std::string said, raw, tmp, stamp;
};

// Speaks one clip in a child: espeak-ng into a wave, sox into raw samples.
bool speak(const Job& j) {
  if (!toolfiles::Run({"espeak-ng", "-v", kVoice, "-p", kPitch, "-s", kSpeed, "-a", kAmplitude, "-w", j.said,
                       j.clip->text}))
    return false;
  std::vector<std::string> sox = {"sox", j.said, "-t", "raw", "-e", "unsigned-integer", "-b", "8", "-c", "1",
                                  "-r", "22050", j.tmp};
  sox.insert(sox.end(), kShaping.begin(), kShaping.end());
  if (!toolfiles::Run(sox)) return false;
  return std::rename(j.tmp.c_str(), j.raw.c_str()) == 0;
}

std::string voiceStamp(const phrasebank::Clip& c) {
  std::string s = std::string(kVoice) + " " + kPitch + " " + kSpeed + " " + kAmplitude;
  for (const std::string& w : kShaping) s += " " + w;
  return s + "\n" + c.text + "\n";
}

// The players of a player file, with the announcer numbers their records
// carry (the bytes the player card reads as photo archive and cell).
bool readPlayers(const std::string& path, std::vector<phrasebank::PlayerName>* out) {
  PlayerRdWr file;
  if (!file.Open(path.c_str())) return false;
  for (int id = PlayerRdWr::kFirstId; id < file.GetMaxId(); ++id) {
    if (file.Read(id) != PlayerRdWr::kRecordSize) continue;
    const uint8_t* r = file.Record();
    if ((r[0] | r[1] << 8) != id || r[2] == 0) continue;
    phrasebank::PlayerName p;
    p.first.assign((const char*)r + 2, strnlen((const char*)r + 2, 13));
    p.last.assign((const char*)r + 15, strnlen((const char*)r + 15, 13));
    p.team = (int8_t)r[55];
    p.player = (int8_t)r[56];
    out->push_back(p);
  }
  file.Close();
  return true;
}

int build(const std::string& clips, const std::string& cities, const std::string& work, const std::string& data,
          const std::vector<std::string>& playerFiles) {
  std::vector<phrasebank::Clip> all;
  std::string why = phrasebank::LoadAndCheck(clips, cities, &all);
  if (!why.empty()) return fail(why);
  size_t names = 0;
  for (const std::string& f : playerFiles) {
    std::vector<phrasebank::PlayerName> players;
    if (!readPlayers(f, &players)) return fail("cannot read the player file " + f);
    why = phrasebank::NameClips(players, &all);
    if (!why.empty()) return fail(f + ": " + why);
    for (const phrasebank::PlayerName& p : players) names += p.team > 0 ? 1 : 0;
  }
  if (!makeFolder(work) || !makeFolder(data + "/ann/teams")) return fail("cannot make the folders " + work + " and " + data + "/ann/teams");

  // Speak what is not already spoken with this text and voice.
  std::vector<Job> jobs;
  for (const phrasebank::Clip& c : all) {
    Job j;
    j.clip = &c;
    const std::string base = work + "/" + std::to_string(c.bank) + "_" + c.name;
    j.said = base + ".said.wav";
    j.raw = base + ".raw";
    j.tmp = base + ".tmp.raw";
    j.stamp = base + ".txt";
    std::string old;
    struct stat st;
    if (toolfiles::ReadWhole(j.stamp, &old) && old == voiceStamp(c) && ::stat(j.raw.c_str(), &st) == 0) continue;
    jobs.push_back(j);
  }
  std::map<pid_t, const Job*> running;
  size_t next = 0;
  bool failed = false;
  std::string failedName;
  while ((next < jobs.size() && !failed) || !running.empty()) {
    while (!failed && next < jobs.size() && running.size() < (size_t)kJobs) {
      const Job& j = jobs[next++];
      pid_t pid = ::fork();
      if (pid < 0) {
        failed = true;
        failedName = j.clip->name;
        break;
      }
      if (pid == 0) ::_exit(speak(j) ? 0 : 1);
      running[pid] = &j;
    }
    if (running.empty()) break;
    int status = 0;
    pid_t done = ::wait(&status);
    if (done < 0) break;
    auto it = running.find(done);
    if (it == running.end()) continue;
    const Job* j = it->second;
    running.erase(it);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      failed = true;
      failedName = j->clip->name + " (\"" + j->clip->text + "\")";
    } else {
      std::string s = voiceStamp(*j->clip);
      if (!toolfiles::WriteWhole(j->stamp, std::vector<uint8_t>(s.begin(), s.end()))) {
        failed = true;
        failedName = j->stamp;
      }
      std::remove(j->said.c_str());
    }
  }
  if (failed) return fail("espeak-ng or sox could not make " + failedName);

  // Pack the banks.
  std::vector<std::vector<datpack::Member>> banks(kPhraseBanks);
  size_t clipCount = 0, sampleBytes = 0;
  uint32_t longest = 0;
  std::string longestName;
  for (const phrasebank::Clip& c : all) {
    std::vector<uint8_t> samples;
    const std::string raw = work + "/" + std::to_string(c.bank) + "_" + c.name + ".raw";
    if (!toolfiles::ReadWhole(raw, &samples) || samples.empty()) return fail("no samples for " + c.name + " in " + raw);
    datpack::Member m;
    m.name = c.name;
    m.data = phrasebank::ClipBytes(samples);
    banks[c.bank].push_back(std::move(m));
    ++clipCount;
    sampleBytes += samples.size();
    if (samples.size() > longest) {
      longest = (uint32_t)samples.size();
      longestName = c.name;
    }
  }
  size_t fileBytes = 0;
  for (int b = 0; b < kPhraseBanks; ++b) {
    std::string why = datpack::CheckNames(banks[b]);
    if (!why.empty()) return fail(std::string(kPhraseBankFiles[b]) + ": " + why);
    int8_t positions[4];
    std::vector<std::string> clashing;
    if (!datpack::ChoosePositions(banks[b], positions, &clashing)) {
      std::string names;
      for (const std::string& n : clashing) names += " " + n;
      return fail(std::string(kPhraseBankFiles[b]) + ": no key positions give every clip a key of its own:" + names);
    }
    std::vector<uint8_t> bytes = datpack::BuildArchive(banks[b], positions);
    fileBytes += bytes.size();
    if (!toolfiles::WriteWhole(bankPath(data, b), bytes)) return fail("cannot write " + bankPath(data, b));
  }
  std::printf("phrasebank: %zu clips (%zu spoken now, %zu players named), %.1f s of speech, %zu bytes in %d banks; "
              "longest %s (%.2f s)\n",
              clipCount, jobs.size(), names, sampleBytes / 22050.0, fileBytes, kPhraseBanks, longestName.c_str(),
              longest / 22050.0);
  return 0;
}

int check(const std::string& clips, const std::string& cities) {
  std::vector<phrasebank::Clip> all;
  std::string why = phrasebank::LoadAndCheck(clips, cities, &all);
  if (!why.empty()) return fail(why);
  std::printf("phrasebank: %zu clips, every one the announcer can ask for\n", all.size());
  return 0;
}

int say(const std::string& name, int onlyBank) {
  const char* data = std::getenv("RIDGEBACK_DATA_DIR");
  const std::string folder = data && *data ? data : RIDGEBACK_DATA_DIR;
  std::vector<uint8_t> samples;
  int found = -1;
  for (int b = 0; b < kPhraseBanks && found < 0; ++b) {
    if (onlyBank >= 0 && b != onlyBank) continue;
    std::vector<uint8_t> bytes;
    if (!toolfiles::ReadWhole(bankPath(folder, b), &bytes)) continue;
    if (phrasebank::FindClip(bytes, name, &samples)) found = b;
  }
  if (found < 0) return fail("no clip " + name + " in the banks of " + folder + "/ann");
  const phrasebank::Level level = phrasebank::Measure(samples);
  std::printf("%s: bank %d, %zu samples, %.2f s, peak %d, rms %.1f (of 127)\n", name.c_str(), found, samples.size(),
              samples.size() / 22050.0, level.peak, level.rms);
  std::fflush(stdout);

  IDirectSound* sound = nullptr;
  if (DirectSoundCreate(nullptr, &sound, nullptr) != DS_OK || !sound) return fail("no sound device");
  std::printf("sound device: %s\n", platform::sound::deviceKind().c_str());
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 1;
  format.nSamplesPerSec = 22050;
  format.nAvgBytesPerSec = 22050;
  format.nBlockAlign = 1;
  format.wBitsPerSample = 8;
  DSBUFFERDESC d{};
  d.dwSize = sizeof d;
  d.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME | DSBCAPS_GETCURRENTPOSITION2;
  d.dwBufferBytes = (DWORD)samples.size();
  d.lpwfxFormat = &format;
  IDirectSoundBuffer* buffer = nullptr;
  if (sound->CreateSoundBuffer(&d, &buffer, nullptr) != DS_OK || !buffer) return fail("cannot make a sound buffer");
  void *p1 = nullptr, *p2 = nullptr;
  DWORD n1 = 0, n2 = 0;
  if (buffer->Lock(0, d.dwBufferBytes, &p1, &n1, &p2, &n2, 0) != DS_OK) return fail("cannot lock the sound buffer");
  std::memcpy(p1, samples.data(), n1);
  if (p2) std::memcpy(p2, samples.data() + n1, n2);
  buffer->Unlock(p1, n1, p2, n2);
  buffer->Play(0, 0, 0);
  // Played once, the buffer stops with its cursor back at the start.
  for (int i = 0; i < 2000; ++i) {
    DWORD status = 0;
    buffer->GetStatus(&status);
    if (!(status & DSBSTATUS_PLAYING)) break;
    Sleep(10);
  }
  buffer->Release();
  sound->Release();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string verb = argc > 1 ? argv[1] : "";
  if (verb == "build" && argc >= 6)
    return build(argv[2], argv[3], argv[4], argv[5], std::vector<std::string>(argv + 6, argv + argc));
  if (verb == "check" && argc == 4) return check(argv[2], argv[3]);
  if (verb == "say" && (argc == 3 || argc == 4)) {
    std::string name = argv[2];
    if (name.find('.') == std::string::npos) name += ".wav";
    return say(name, argc == 4 ? std::atoi(argv[3]) : -1);
  }
  std::fprintf(stderr,
               "usage: phrasebank build CLIPS.tsv CITIES.txt WORK DATA [PLAYERS.pyr...]\n"
               "       phrasebank check CLIPS.tsv CITIES.txt\n"
               "       phrasebank say NAME [BANK]\n");
  return 2;
}
