/*
 * These tests pin down how route and zone libraries turn into bytes and back. Routes and zones are
 * encoded in memory, compared with the expected bytes or sizes, and decoded again. Some routes
 * also pass through files in a scratch folder.
 */
#include "plays/route_library.h"

#include <gtest/gtest.h>

#include "plays/test_util.h"

namespace {

TEST(RouteLibraryTest, ByteTenGetsACarriageReturnBeforeIt) {
  PointList r;
  r.Add(kCmdMove, 10, 0);
  auto bytes = EncodeRouteLibrary({r});
  // Four 16-bit words, low byte first, make eight bytes; the 13 put before the 10 makes nine.
  const std::vector<uint8_t> want = {0x02, 0x00, 0x0D, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(bytes, want);
  auto back = DecodeRouteLibrary(bytes.data(), bytes.size());
  ASSERT_EQ(back.size(), 1u);
  ASSERT_EQ(back[0].count, 1);
  EXPECT_EQ(back[0].entries[0].command, kCmdMove);
  EXPECT_EQ(back[0].entries[0].value1, 10);
}

TEST(RouteLibraryTest, RoutesRoundTripAndAnEmptyFileHasNone) {
  PointList a, b;
  a.Add(kCmdMove, (uint16_t)-30, (uint16_t)-40);
  a.Add(kCmdLookForPass, 0, 0);
  // In memory these words are the bytes 10, 13, 13, 10. Decoding must drop just the 13s that
  // encoding inserted, not the ones that belong to the values.
  a.Add(kCmdMove, 0x0D0A, 0x0A0D);
  b.Add(kCmdWait, 15, 0);
  auto bytes = EncodeRouteLibrary({a, b});
  auto back = DecodeRouteLibrary(bytes.data(), bytes.size());
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].count, 3);
  EXPECT_EQ((int16_t)back[0].entries[0].value1, -30);
  EXPECT_EQ(back[0].entries[2].value1, 0x0D0A);
  EXPECT_EQ(back[0].entries[2].value2, 0x0A0D);
  EXPECT_EQ(back[1].entries[0].value1, 15);
  EXPECT_TRUE(DecodeRouteLibrary(nullptr, 0).empty());

  std::string dir = plays_test::ScratchDir("routes");
  plays_test::WriteBytes(dir + "/empty.rte", {});
  // The vector starts with three routes so that the empty file must clear old contents, not merely
  // add nothing.
  std::vector<PointList> routes(3);
  EXPECT_TRUE(ReadRouteLibrary((dir + "/empty.rte").c_str(), &routes));
  EXPECT_TRUE(routes.empty());
  plays_test::WriteBytes(dir + "/two.RTE", bytes);
  // The file was written as "two.RTE", so this read also needs a lookup that ignores case.
  EXPECT_TRUE(ReadRouteLibrary((dir + "/two.rte").c_str(), &routes));
  EXPECT_EQ(routes.size(), 2u);
  EXPECT_FALSE(ReadRouteLibrary((dir + "/none.rte").c_str(), &routes));
}

TEST(RouteLibraryTest, ByteTwentySixEndsTheRouteReading) {
  PointList a, b;
  a.Add(kCmdMove, 20, 30);
  b.Add(kCmdMove, 26, 0);  // the byte 26 in this route's x ends the reading
  auto bytes = EncodeRouteLibrary({a, b});
  auto back = DecodeRouteLibrary(bytes.data(), bytes.size());
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].entries[0].value2, 30);
}

TEST(ZoneLibraryTest, FourWordsPerZone) {
  std::vector<ZoneRect> zones = {{26, 600, 140, 700}, {10, 10, 491, 13}};
  auto bytes = EncodeZoneLibrary(zones);
  EXPECT_EQ(bytes.size(), 18u);  // two byte-10s got a 13 each
  // The extra byte is only half a word, so the zone count must stay at two.
  bytes.push_back(1);            // a cut word and a cut zone are left out
  auto back = DecodeZoneLibrary(bytes.data(), bytes.size());
  ASSERT_EQ(back.size(), 2u);
  // Unlike in a route library, a byte 26 here does not end the reading.
  EXPECT_EQ(back[0].left, 26);
  EXPECT_EQ(back[0].bottom, 700);
  EXPECT_EQ(back[1].left, 10);
  EXPECT_EQ(back[1].bottom, 13);
}

}  // namespace
