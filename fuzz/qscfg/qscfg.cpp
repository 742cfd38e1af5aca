// Any bytes as "qs.cfg" or "exb": the set-up record is taken only whole,
// with every text ending inside its field and its leagues safely named.
#include <cstdint>
#include <cstring>
#include <string>

#include "league/handoff_layout.h"
#include "league/quick_start.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

// Runs the checker once, then tests its verdict against the raw bytes rather than a decoded copy.
// The size check comes first because the field offsets used after it are only readable in a whole
// record.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  bool ok = CheckSetupRecord(data, size, &error);
  check(ok || !error.empty());
  if (!ok) return 0;
  check(size == (size_t)qsrecord::kBytes);
  // Pairs of offset and width. Slot offsets count from the start of a slot, so the bare ones
  // address the slot at offset 0 and the others add kSlot1.
  const int texts[][2] = {{qsrecord::kSlotPath, qsrecord::kSlotPathBytes},
                          {qsrecord::kSlotName, qsrecord::kSlotNameBytes},
                          {qsrecord::kSlotCity, qsrecord::kSlotCityBytes},
                          {qsrecord::kSlotNickname, qsrecord::kSlotNicknameBytes},
                          {qsrecord::kSlot1 + qsrecord::kSlotPath, qsrecord::kSlotPathBytes},
                          {qsrecord::kSlot1 + qsrecord::kSlotName, qsrecord::kSlotNameBytes},
                          {qsrecord::kPath, qsrecord::kPathBytes},
                          {qsrecord::kName, qsrecord::kNameBytes},
                          {qsrecord::kLeagueName, qsrecord::kLeagueNameBytes}};
  for (const auto& t : texts) check(std::memchr(data + t[0], 0, (size_t)t[1]) != nullptr);
  const char* name = reinterpret_cast<const char*>(data + qsrecord::kName);
  // An empty name means no league is given, so its path is not judged. Both fields can be read as
  // C strings because the loop above found their terminators.
  if (*name) check(handoff::IsSafeLeagueLocation(reinterpret_cast<const char*>(data + qsrecord::kPath), name));
  return 0;
}
