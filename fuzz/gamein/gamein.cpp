// Any bytes as game.in: every game of the queue is found by number, its
// blocks are read within their lengths (the set-up also as the play
// editor's practice variant), and a block read whole writes back to the
// same fields.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include <vector>

#include "io/blockfile.h"
#include "io/files.h"
#include "league/handoff_layout.h"

namespace {

using fuzz::check;

// The path is made once per process and found again by its tag, so each input overwrites the last;
// opening with "wb" truncates, and no tail of a longer input remains.
const std::string& scratch() { return fuzz::scratchFile("gamein"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  if (!fuzz::writeInput(scratch(), data, size)) return 0;
  setUseIOBuffFlag(1);

  ReadBFile file;
  if (!file.Open(scratch().c_str())) return 0;
  // Game numbers count from 1, and 16 bounds the work done on one input.
  for (int n = 1; n <= 16; ++n) {
    std::vector<uint8_t> bytes;
    std::string error;
    // The sign steers the rest of the pass: above 0 the payload is parsed, 0 ends the loop at the
    // bottom, and -1 skips the parsing but still goes on to the next number.
    int found = handoff::ReadBlockPayload(file, handoff::kGdiTag, n, &bytes, &error);
    check(found >= -1 && found <= 1);
    check(bytes.size() <= size);
    if (found > 0) {
      handoff::GdiBlock gdi;
      if (handoff::ReadGdi(bytes.data(), bytes.size(), &gdi, &error)) {
        for (const handoff::GdiSide& s : gdi.side) {
          check(s.leaguePath.size() <= handoff::kMaxLeaguePathChars);
          check(s.leagueName.size() <= handoff::kMaxLeagueNameChars);
          for (const std::string& p : s.planPath) check(p.size() <= handoff::kMaxPlanChars);
        }
        std::vector<uint8_t> again = handoff::WriteGdi(gdi);
        handoff::GdiBlock back;
        // The writer's output must be accepted by the reader. Fields are compared rather than
        // bytes, since the rewritten block may be shorter than the payload.
        check(handoff::ReadGdi(again.data(), again.size(), &back, &error));
        check(back.side[1].leagueName == gdi.side[1].leagueName && back.gameSim == gdi.gameSim);
        check(again.size() <= bytes.size());
      } else {
        check(!error.empty());
      }
    }
    // This must come before the next ReadBlockPayload, which reuses the same buffer. It runs
    // whether or not ReadGdi took the bytes, and a refusal here is a valid outcome.
    if (found > 0) {
      // The play editor's practice variant of the same block.
      handoff::PracticeGdiBlock practice;
      if (handoff::ReadPracticeGdi(bytes.data(), bytes.size(), &practice, &error)) {
        check(practice.leagueName.size() <= handoff::kMaxLeagueNameChars);
        check(practice.offensivePlay.size() <= handoff::kMaxPlanChars);
        std::vector<uint8_t> again = handoff::WritePracticeGdi(practice);
        check(again.size() <= bytes.size());
        handoff::PracticeGdiBlock back;
        check(handoff::ReadPracticeGdi(again.data(), again.size(), &back, &error));
        check(back.defensivePlay == practice.defensivePlay && back.teamId == practice.teamId);
      }
    }
    if (handoff::ReadBlockPayload(file, handoff::kLdiTag, n, &bytes, &error) > 0) {
      handoff::LdiBlock ldi;
      if (handoff::ReadLdi(bytes.data(), bytes.size(), &ldi, &error)) {
        std::vector<uint8_t> again = handoff::WriteLdi(ldi);
        check(again.size() == (size_t)handoff::kLdiBytes);
        // Compares only the length of the rewritten block, so the payload must hold at least
        // kLdiBytes; bytes after that are ignored.
        check(std::equal(again.begin(), again.end(), bytes.begin()));
      }
    }
    if (handoff::ReadBlockPayload(file, handoff::kStdTag, n, &bytes, &error) > 0) {
      handoff::StdBlock site;
      if (handoff::ReadStd(bytes.data(), bytes.size(), &site, &error)) {
        check(site.city.size() <= (size_t)handoff::kStdCityBytes);
        // Strictly less, unlike the city, which may fill its whole field.
        check(site.stadiumName.size() < (size_t)handoff::kStdStadiumNameBytes);
        check(handoff::WriteStd(site).size() == (size_t)handoff::kStdBytes);
      }
    }
    // Tested last, so the other two tags are still tried for this number: with two games in the
    // file, the pass for n = 3 looks for all three tags and then stops.
    if (found == 0) break;
  }
  file.Close();
  return 0;
}
