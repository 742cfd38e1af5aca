/*
 * Checks MakeHeaders on sources written inline as JSON. Src turns a literal into a Source, and
 * each test hands one or more of them to MakeHeaders and then looks at the two vectors it was
 * given to fill. Where the call should succeed, the tests search the header text for the
 * namespace, the requester number and the enum lines. Where it should fail, they want no header
 * and a single fault line with the expected words.
 */
#include "reqnames_core.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// json::parse throws on malformed text, so a slip in a literal shows as an exception in the test
// and not as a fault from MakeHeaders.
reqnames::Source Src(const std::string& file, const char* text) { return {file, json::parse(text)}; }

TEST(ReqNames, NamedGadgetsBecomeAnEnumOfTheirNumbers) {
  std::vector<reqnames::Header> out;
  std::vector<std::string> faults;
  ASSERT_TRUE(reqnames::MakeHeaders(
      {Src("0043-launch-two-humans.json",
           R"({"number": 43, "gadgets": [{"number": 99}, {"number": 22, "name": "Answer"},
                                         {"number": 24, "name": "Call"}]})")},
      &out, &faults));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].file, "0043-launch-two-humans.h");
  EXPECT_NE(out[0].text.find("namespace req_launch_two_humans {"), std::string::npos) << out[0].text;
  EXPECT_NE(out[0].text.find("constexpr int16_t kRequester = 43;"), std::string::npos) << out[0].text;
  EXPECT_NE(out[0].text.find("  kAnswer = 22,\n  kCall = 24,\n"), std::string::npos) << out[0].text;
  // The whole text can be searched because the other numbers in this source, 43, 22 and 24,
  // contain no 99.
  EXPECT_EQ(out[0].text.find("99"), std::string::npos) << "an unnamed gadget has no name";
}

TEST(ReqNames, RolesTwoSourcesShareTakeTheirNumbers) {
  std::vector<reqnames::Header> out;
  std::vector<std::string> faults;
  ASSERT_TRUE(reqnames::MakeHeaders({Src("0018-plan-chooser.json", R"({"number": 18})"),
                                     Src("0704-plan-chooser.json", R"({"number": 704})"),
                                     Src("0693-league-leaders.json", R"({"number": 693})")},
                                    &out, &faults));
  ASSERT_EQ(out.size(), 3u);
  // 18 and 704 both reduce to plan_chooser once the leading digits go, so both get their number
  // appended, the first one included.
  EXPECT_NE(out[0].text.find("namespace req_plan_chooser_18 {"), std::string::npos);
  EXPECT_NE(out[1].text.find("namespace req_plan_chooser_704 {"), std::string::npos);
  EXPECT_NE(out[2].text.find("namespace req_league_leaders {"), std::string::npos);
}

TEST(ReqNames, FaultsFailTheRequester) {
  struct Case {
    const char* what;
    const char* source;
    const char* fault;
  };
  const Case cases[] = {
      {"a name twice", R"({"number": 5, "gadgets": [{"number": 1, "name": "Ok"}, {"number": 2, "name": "Ok"}]})",
       "\"Ok\" names two gadgets"},
      {"a shared number", R"({"number": 5, "gadgets": [{"number": 1, "name": "Ok"}, {"number": 1}]})",
       "names a number 2 gadgets share"},
      {"lower case", R"({"number": 5, "gadgets": [{"number": 1, "name": "ok"}]})", "not a capitalised identifier"},
      {"a space", R"({"number": 5, "gadgets": [{"number": 1, "name": "Ok Now"}]})", "not a capitalised identifier"},
      {"not text", R"({"number": 5, "gadgets": [{"number": 1, "name": 3}]})", "not a capitalised identifier"},
      {"no number", R"({"number": 5, "gadgets": [{"name": "Ok"}]})", "names a gadget with no number"},
      {"no requester number", R"({"gadgets": []})", "no requester number"},
  };
  for (const Case& c : cases) {
    std::vector<reqnames::Header> out;
    std::vector<std::string> faults;
    EXPECT_FALSE(reqnames::MakeHeaders({Src("0005-x.json", c.source)}, &out, &faults)) << c.what;
    EXPECT_TRUE(out.empty()) << c.what;
    // Each source holds one mistake and must give one line: where two gadgets share number 1, the
    // pair still counts as a single fault.
    ASSERT_EQ(faults.size(), 1u) << c.what;
    EXPECT_NE(faults[0].find(c.fault), std::string::npos) << c.what << ": " << faults[0];
  }
}

}  // namespace
