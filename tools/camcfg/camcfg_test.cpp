/*
 * Compiles a small JSON source and checks chosen bytes of the block at their offsets, then spoils
 * the same source one edit at a time and expects each result to be refused with a reason. Both
 * tests depend on kMinimal: the offsets follow its values, and the edits its exact wording and
 * spacing.
 */
#include "tools/camcfg/camcfg_core.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const char* kMinimal = R"({
  "mode": "Broadcast",
  "targets": {"track": "Ball", "area": "Active", "broadcast": "TV Sideline - Off", "isolation": 3},
  "state": {"freeX": -100, "freeY": 2000, "pitch": -3000, "zoom": 40},
  "records": {
    "Free Floating": {"heading": 32768, "height": 2000, "focal": 1024},
    "Track Object": {"heading": 0, "distance": 4169, "height": 900, "focal": 900},
    "Static TV": {"heading": -16384, "distance": 6000, "height": 1500, "focal": 1024},
    "Broadcast": {},
    "Left Short": {}, "Middle Short": {}, "Right Short": {}, "Left Medium": {}, "Middle Medium": {},
    "Right Medium": {}, "Left Long": {}, "Middle Long": {}, "Right Long": {"focal": 16384}
  },
  "slots": [{"mode": "Track Object", "target": "Ball Carrier", "record": {"height": 700, "focal": 800}}]
})";

// The cast to int16_t brings back the sign: 62536 in the two bytes gives -3000.
int s16(const std::vector<uint8_t>& b, size_t at) { return (int16_t)(b[at] | (b[at + 1] << 8)); }

TEST(Camcfg, LaysOutTheBlock) {
  std::vector<uint8_t> b;
  std::string why;
  ASSERT_TRUE(camcfg::Compile(kMinimal, &b, &why)) << why;
  ASSERT_EQ(b.size(), 1472u);
  EXPECT_EQ(b[0], 3);  // Broadcast
  EXPECT_EQ(b[3], 4);  // TV Sideline - Off
  EXPECT_EQ(s16(b, 4), 3);
  EXPECT_EQ(s16(b, 14), -3000);                 // the free pitch
  EXPECT_EQ(s16(b, 28), 40);                    // the zoom
  EXPECT_EQ(s16(b, 30), (int16_t)32768);        // record 0's heading
  EXPECT_EQ(s16(b, 30 + 10), 1024);             // record 0's focal
  // Record 12 starts at 30 + 144 = 174, and its focal comes after 10 bytes of heading, distance
  // and height.
  EXPECT_EQ(s16(b, 30 + 12 * 12 + 10), 16384);  // the last area's focal
  EXPECT_EQ(b[186], 2);                         // slot 0: Track Object + 1
  EXPECT_EQ(b[187], 1);
  EXPECT_EQ(s16(b, 188 + 10), 800);
  // Slot 0 takes 110 bytes from 186, so slot 1 starts at 296.
  EXPECT_EQ(b[296], 0);  // slot 1 empty
}

TEST(Camcfg, RefusesWhatTheGameWouldRefuse) {
  struct Case {
    const char* from;
    const char* to;
  } cases[] = {
      {"\"Broadcast\",\n  \"targets\"", "\"Panorama\",\n  \"targets\""},
      {"\"focal\": 16384", "\"focal\": 16385"},
      {"\"focal\": 800", "\"focal\": 100"},
      {"\"zoom\": 40", "\"zoom\": 400"},
      {"\"Ball Carrier\"", "\"Kicker\""},
      {"\"Right Long\": {\"focal\": 16384}", "\"Far Long\": {}"},
  };
  for (const Case& c : cases) {
    std::string src = kMinimal;
    const size_t at = src.find(c.from);
    // Without this check, an edit whose text no longer occurs in kMinimal would go unnoticed as
    // the cause of a failure.
    ASSERT_NE(at, std::string::npos) << c.from;
    src.replace(at, std::strlen(c.from), c.to);
    std::vector<uint8_t> b;
    std::string why;
    EXPECT_FALSE(camcfg::Compile(src, &b, &why)) << c.to;
    EXPECT_FALSE(why.empty());
  }
  std::vector<uint8_t> b;
  std::string why;
  // Broken JSON makes the parser throw, which has to come back as a plain false.
  EXPECT_FALSE(camcfg::Compile("{", &b, &why));
}

}  // namespace
