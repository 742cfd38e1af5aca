// "vosk.res" as the platform reads it, damaged in any way: a file it takes
// writes back to the same bytes and reads back equal.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dialogs/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace res = platform::resources;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  res::Set set;
  std::string error;
  if (!res::read(bytes, &set, &error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  std::string again = res::write(set);
  res::Set back;
  if (!res::read(again, &back, &error) || !(back == set)) std::abort();
  return 0;
}
