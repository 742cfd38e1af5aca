// Any bytes as the announcer's first phrase bank ("ann\temp.dat"), the
// other fourteen empty: set-up takes or refuses the bank, and every clip
// of the bank's vocabulary queued from it stays inside its channel.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "vosk/host/glue.h"
#include "vosk/host/ini.h"
#include "scrimmage/game/field/announcer.h"
#include "scrimmage/announcer_names/announcer_clips.h"
#include "scrimmage/base/frame/files.h"
#include "tools/datpack/datpack_core.h"

namespace {

using fuzz::check;

// A backslash does not separate folders on POSIX systems, so ann\temp.dat becomes ann/temp.dat.
// The result is relative and fits only once set-up has changed into the scratch folder.
std::string bankPath(int bank) {
  std::string name = kPhraseBankFiles[bank];
  for (char& c : name)
    if (c == '\\') c = '/';
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = fuzz::scratchFolder("phrases");
  static std::vector<ClipName> names;
  // Set-up runs once per process and its result is kept: after one failed step, every later input
  // returns at once. The change of folder comes first because the paths after it are relative.
  static bool ready = [] {
    ::setenv("RIDGEBACK_BACKEND", "headless", 0);
    if (::chdir(folder.c_str()) != 0 || ::mkdir("ann", 0755) != 0 || ::mkdir("ann/teams", 0755) != 0) return false;
    const std::string ini = "[Arcade]\r\nAudioPBPVol=5\r\n";
    if (!fuzz::writeInput("Setup.ini", (const uint8_t*)ini.data(), ini.size())) return false;
    Settings.InitializeFile("Setup.ini");
    std::vector<datpack::Member> none;
    int8_t positions[4];
    if (!datpack::ChoosePositions(none, positions, nullptr)) return false;
    const std::vector<uint8_t> empty = datpack::BuildArchive(none, positions);
    for (int b = 1; b < kPhraseBanks; ++b)
      if (!fuzz::writeInput(bankPath(b), empty.data(), empty.size())) return false;
    // Only clips of the bank under test are kept, since the other banks are written empty.
    for (const ClipName& n : VocabularyNames(1))
      if (n.bank == kTempBank) names.push_back(n);
    return true;
  }();
  if (!ready || size > (1 << 22)) return 0;
  if (!fuzz::writeInput(bankPath(kTempBank), data, size)) return 0;

  // The announcer outlives the call, so it is closed at the end of an input, before the next one
  // sets it up again.
  static Announcer a;
  const int8_t teams[2] = {0, 0};
  check(a.InitAnnouncer(nullptr, teams) == 1);
  int queued = 0;
  a.SelectChannel(kSituationChannel);
  for (const ClipName& n : names) {
    a.Queue(n.name.c_str(), kTempBank);
    // Speech is flushed after every 15 clips and the channel selected again. With 40 names that is
    // after 15 and 30, and the last 10 go out with the flush after the loop.
    if (++queued % 15 == 0) {
      a.FlushSpeech();
      check(a.sentenceBytes(kSituationChannel) <= kChannelBytes[kSituationChannel]);
      a.SelectChannel(kSituationChannel);
    }
  }
  a.FlushSpeech();
  a.AnnounceWelcome();
  check(a.sentenceBytes(kPlayChannel) <= kChannelBytes[kPlayChannel]);
  a.StopCommentary();
  a.CloseAnnouncer();
  return 0;
}
