// The rule every save and open dialog puts on a typed file name: a name
// only, never a path, and no longer than the format allows.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "common_dialogs.h"

namespace {

// What an accepted name must never do: leave the folder it is saved in, or
// be cut when the format stores it.
void expectStaysInItsFolder(const std::string& name, size_t maxChars) {
  ASSERT_EQ(name.find_first_of("/\\:"), std::string::npos) << name;
  ASSERT_EQ(name.find(".."), std::string::npos) << name;
  for (unsigned char c : name) ASSERT_TRUE(c >= 32 && c != 127) << name;
  const size_t dot = name.find('.');
  if (maxChars) { ASSERT_LE(dot == std::string::npos ? name.size() : dot, maxChars) << name; }
  const std::filesystem::path folder = "/plays/custom";
  const std::filesystem::path file = (folder / (name + ".ply")).lexically_normal();
  EXPECT_EQ(file.parent_path(), folder) << name;
  EXPECT_EQ(file.filename().string(), name + ".ply") << name;
}

TEST(FileNameRule, NamesAndPathsAsAUserTypesThem) {
  struct Case {
    const char* name;
    size_t maxChars;
    bool accepted;
  } cases[] = {
      {"ISTICK", 8, true},       {"a", 8, true},           {"12345678", 8, true},
      {"123456789", 8, false},   {"ABCDEFGHIJKL", 8, false}, {"ABCDEFGHIJKL", 0, true},
      {"name.ply", 8, true},     {"longname1.ply", 8, false}, {"../x", 8, false},
      {"../../evil", 8, false},  {"..", 8, false},         {"a..b", 8, false},
      {"a/b", 8, false},         {"a\\b", 8, false},       {"/abs", 0, false},
      {"\\abs", 0, false},       {"C:x", 0, false},        {"C:\\dir\\x", 0, false},
      {".", 8, false},           {".ply", 8, false},       {"", 8, false},
      {"   ", 8, false},         {"a b", 8, true},         {"tab\there", 8, false},
      {"new\nline", 8, false},   {"del\x7f", 8, false},    {"*.ply", 8, false},
      {"a?", 8, false},          {"a|b", 8, false},        {"<a>", 8, false},
      {"\"q\"", 8, false},       {"caf\xe9", 8, true},     {"\xc4\xd6\xdc\xdf", 8, true},
  };
  for (const Case& c : cases) {
    const char* fault = FileNameFault(c.name, c.maxChars);
    EXPECT_EQ(fault == nullptr, c.accepted) << '"' << c.name << "\": " << (fault ? fault : "accepted");
    if (fault) { EXPECT_GT(std::string(fault).size(), 10u) << "a reason a person can read"; }
    if (!fault) expectStaysInItsFolder(c.name, c.maxChars);
  }
  EXPECT_EQ(FileNameFault(nullptr, 8) != nullptr, true);
}

// Odd names of every kind: bytes drawn mostly from what makes paths,
// patterns and control characters, at every length around the limit.
TEST(FileNameRule, NoOddNameThatIsAcceptedLeavesItsFolder) {
  const std::string alphabet = "./\\:.. *?\"<>|aZ9_-~ \t\r\n\x01\x7f\xe9\xff";
  std::mt19937 random(86);
  int accepted = 0, refused = 0;
  for (int n = 0; n < 20000; ++n) {
    const size_t length = random() % 14;
    std::string name;
    for (size_t i = 0; i < length; ++i) {
      const uint32_t pick = random() % 4;
      if (pick == 0)
        name += (char)(1 + random() % 255);  // any byte but the terminator
      else
        name += alphabet[random() % alphabet.size()];
    }
    const size_t maxChars = n % 2 ? 8 : 0;
    if (const char* fault = FileNameFault(name.c_str(), maxChars)) {
      ++refused;
      EXPECT_NE(*fault, 0);
    } else {
      ++accepted;
      expectStaysInItsFolder(name, maxChars);
      if (::testing::Test::HasFailure()) return;
    }
  }
  // Both answers were reached often: the rule was really tried.
  EXPECT_GT(accepted, 1000);
  EXPECT_GT(refused, 1000);
}

}  // namespace
