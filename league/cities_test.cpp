/*
 * Checks the city reader and its weather draws against a small cities.dat built byte by byte, then
 * against the shipped one. The helpers build the file's blocks, the fixture writes them before
 * each test, and scriptDraws feeds in the random numbers so that exact results can be expected. A
 * scripted value r comes out of the percent draw as r + 1. The last test uses seeded draws and
 * checks ranges instead.
 */
#include "cities.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "testutil.h"

using leaguetest::block;
using leaguetest::scriptDraws;

namespace {

// Gives 1 + 16 + 1 + 50 + 1 + 1 + 33 = 103 payload bytes, the length CityRecord::Read asks for.
// Name and stadium are padded with zeros to their fixed widths.
std::string cityBlock(int n, const char* name, int wind, const std::string& months, int value, int type,
                      const char* stadium) {
  std::string b(1, (char)n);
  std::string nm(name);
  nm.resize(16, '\0');
  b += nm;
  b += (char)wind;
  b += months;
  b += (char)value;
  b += (char)type;
  std::string st(stadium);
  st.resize(33, '\0');
  b += st;
  return block("CTY:", b);
}

std::string monthRow(std::string eight, char letter, int humidity) { return eight + letter + (char)humidity; }

// Rows 0 to 3 share the letter and row 4 takes the next one, so with 'B' January reads 'C'. Base
// humidity rises by one a row, 60 to 64 by default.
std::string fiveMonths(char letter = 'B', int humidity = 60) {
  std::string r;
  for (int m = 0; m < 5; ++m)
    r += monthRow(std::string{0, 40, 41, 60, 61, 80, 81, 100}, (char)(letter + (m == 4 ? 1 : 0)), humidity + m);
  return r;
}

// Band table: letter A all band 0; B band 1 for 1-50, band 2 for 51-100;
// C band 3 only; the rest band 4. Ranges: band 0 fixed at 33.
std::string tables() {
  // A pair of zeros matches no percent draw, since those start at 1; that is how a band is left
  // out of a letter.
  std::string ctl;
  auto pairs = [](std::initializer_list<int> v) {
    std::string s;
    for (int x : v) s += (char)x;
    return s;
  };
  ctl += pairs({1, 100, 0, 0, 0, 0, 0, 0, 0, 0});
  ctl += pairs({0, 0, 1, 50, 51, 100, 0, 0, 0, 0});
  ctl += pairs({0, 0, 0, 0, 0, 0, 1, 100, 0, 0});
  for (int i = 0; i < 4; ++i) ctl += pairs({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // no band: the last is used
  std::string ctr = pairs({33, 33, 20, 30, 40, 50, 60, 70, 80, 90});
  return block("CTL:", ctl) + block("CTR:", ctr) + block("CHI:", std::string(66, 1)) +
         block("CWC:", std::string(70, 2));
}

// The names stand in the file in reverse alphabetical order, so the list test can tell a sorted
// list from one in file order.
class Cities : public leaguetest::WorkDir {
 protected:
  void SetUp() override {
    WorkDir::SetUp();
    std::string f = tables();
    f += cityBlock(1, "Zed", 5, fiveMonths(), 1, 0, "First Field");
    f += cityBlock(2, "Maple", 3, fiveMonths('A'), 4, 2, "Maple Dome");
    f += cityBlock(3, "Birch", 9, fiveMonths('C'), 7, 1, "Birch Park");
    f += cityBlock(4, "Aspen", 0, fiveMonths(), 2, 0, "Aspen Bowl");
    leaguetest::writeFile("cities.dat", f);
  }
};

TEST_F(Cities, ReadsTheRecord) {
  CityRecord c(2);
  EXPECT_EQ(c.GetError(), nullptr);
  EXPECT_EQ(c.GetNumber(), 2);
  EXPECT_STREQ(c.GetName(), "Maple");
  EXPECT_EQ(c.GetStadiumValue(), 4);
  EXPECT_EQ(c.GetStadiumType(), 2);
  EXPECT_STREQ(c.GetStadiumName(), "Maple Dome");
  EXPECT_EQ(c.GetWindBase(), 3);
}

// Month 13 lands on the same row as January but gives 1 where month 1 gives 0.
TEST_F(Cities, SetMonthSelectsTheRow) {
  CityRecord c(2);
  struct Case {
    int month, row, result;
  } cases[] = {{9, 0, 1}, {10, 1, 1}, {11, 2, 1}, {12, 3, 1}, {1, 4, 0}, {13, 4, 1}};
  for (auto& k : cases) {
    EXPECT_EQ(c.SetMonth(k.month), k.result) << k.month;
    EXPECT_EQ(c.MonthRow(), k.row) << k.month;
  }
}

// City 0 fails the lower bound and 99 has no block; both end in the defaults.
TEST_F(Cities, DefaultsWhenTheCityIsMissing) {
  GlueApp.SetCD(-1);
  for (int n : {0, 99}) {
    CityRecord c((int16_t)n);
    EXPECT_EQ(c.GetNumber(), 0);
    EXPECT_STREQ(c.GetName(), "");
    const uint8_t want[10] = {0, 25, 26, 50, 51, 75, 76, 100, 'A', 50};
    for (int m = 0; m < 5; ++m) EXPECT_EQ(std::memcmp(c.MonthRowData(m), want, 10), 0);
    // Default rows: 1-25 sunny, 26-50 partly sunny, 51-75 cloudy, 76-100 rain.
    for (int p = 1; p <= 100; ++p) {
      scriptDraws({(int16_t)(p - 1)});
      int want = p <= 25 ? 0 : p <= 50 ? 1 : p <= 75 ? 2 : 3;
      ASSERT_EQ(c.DrawConditions(), want) << p;
    }
  }
  ::unlink("cities.dat");
  CityRecord none(2);
  EXPECT_EQ(none.GetNumber(), 0);
}

TEST_F(Cities, TemperatureBands) {
  CityRecord maple(2);  // letter A: band 0, fixed at 33 whatever the draw
  // Band 0 has equal ends, so its low is taken without a remainder by the zero width.
  for (int16_t r : {0, 5, 99, -32768, 12345}) {
    scriptDraws({50, r});
    EXPECT_EQ(maple.DrawTemperature(), 33);
  }
  CityRecord zed(1);  // letter B: 1-50 band 1 (20..29), 51-100 band 2 (40..49)
  zed.SetMonth(9);
  scriptDraws({49, 7});  // p 50, r 7
  EXPECT_EQ(zed.DrawTemperature(), 27);
  scriptDraws({50, 13});  // p 51, r 13
  EXPECT_EQ(zed.DrawTemperature(), 43);
  EXPECT_EQ(zed.GetTemperature(), 43);
  zed.SetMonth(1);  // January is letter C: band 3 only
  // 60 + 9 % 10 = 69, the highest value of a band stored as 60 to 70.
  scriptDraws({0, 9});
  EXPECT_EQ(zed.DrawTemperature(), 69);
  CityRecord aspen(4);
  aspen.SetMonth(1);  // letter C
  CityRecord birch(3);  // letter C in Sept., D in January: D has no band, so band 4
  birch.SetMonth(1);
  // A percent of 11 fits no pair of letter D, so the result is 80 + 3 % 10 = 83.
  scriptDraws({10, 3});
  EXPECT_EQ(birch.DrawTemperature(), 83);
}

TEST_F(Cities, HumidityAndWind) {
  CityRecord zed(1);  // base humidity 60 in September
  zed.SetMonth(9);
  scriptDraws({90});  // p 91: rain
  ASSERT_EQ(zed.DrawConditions(), 3);
  for (int16_t p : {0, 50, 99}) {
    scriptDraws({p});
    EXPECT_EQ(zed.DrawHumidity(), 100);
  }
  scriptDraws({10});
  ASSERT_EQ(zed.DrawConditions(), 0);
  // Both edges of the five steps around base 60: 1-8 takes off 20, 9-28 takes off 10, 29-73 keeps
  // it, 74-92 adds 10 and 93-100 adds 20.
  struct Case {
    int p, want;
  } cases[] = {{1, 40}, {8, 40}, {9, 50}, {28, 50}, {29, 60}, {73, 60}, {74, 70}, {92, 70}, {93, 80}, {100, 80}};
  for (auto& k : cases) {
    scriptDraws({(int16_t)(k.p - 1)});
    EXPECT_EQ(zed.DrawHumidity(), k.want) << k.p;
  }
  CityRecord maple(2);  // wind base 3: 0 to 11
  // Seventeen draws cover each remainder of the wind's % 17; r from 0 to 5 gives 0 or less before
  // the floor, so 0.
  for (int r = 0; r < 17; ++r) {
    scriptDraws({(int16_t)r});
    int want = 3 + r - 8;
    EXPECT_EQ(maple.DrawWind(), want < 0 ? 0 : want) << r;
  }
}

TEST_F(Cities, ListSkipsCityOneAndSortsByName) {
  GenList<CityData>* list = LoadCityList();
  ASSERT_EQ(list->size(), 3);
  const char* names[] = {"Aspen", "Birch", "Maple"};
  // The number is the city's place in the file and stays with its name through the sort.
  int numbers[] = {4, 3, 2};
  list->start();
  for (int i = 0; i < 3; ++i) {
    CityData* c = list->get();
    EXPECT_STREQ(c->name, names[i]);
    EXPECT_EQ(c->number, numbers[i]);
    list->fwd();
  }
  delete list;
  ::unlink("cities.dat");
  GlueApp.SetCD(-1);
  list = LoadCityList();
  EXPECT_EQ(list->size(), 0);
  delete list;
}

TEST_F(Cities, ClimateLetterOutsideTheTableIsRefused) {
  std::string bad = fiveMonths();
  // This is the letter of the second month: one bad month is enough to refuse the whole record.
  bad[10 + 8] = 'H';
  leaguetest::writeFile("cities.dat", tables() + cityBlock(1, "Bad", 5, bad, 1, 0, "X") +
                                          cityBlock(2, "Good", 5, fiveMonths(), 1, 0, "Y"));
  CityRecord c(1);
  ASSERT_NE(c.GetError(), nullptr);
  EXPECT_EQ(c.GetNumber(), 0);  // the defaults stand in
  EXPECT_EQ(c.MonthRowData(1)[8], 'A');
  CityRecord g(2);
  EXPECT_EQ(g.GetError(), nullptr);
  // A record cut short.
  leaguetest::writeFile("cities.dat", tables() + block("CTY:", std::string(50, 'A')));
  CityRecord s(1);
  EXPECT_NE(s.GetError(), nullptr);
}

// The shipped cities: every record reads, and its weather stays within the
// bands of its climate letter over many draws.
TEST_F(Cities, ShippedCitiesWeatherStaysInTheirClimate) {
  ::unlink("cities.dat");
  GenList<CityData>* list = LoadCityList();
  // City 1 is left out of the list, hence 59 here and 60 in the count at the end.
  EXPECT_GE(list->size(), 59);
  delete list;
  CityRecord honolulu(55);
  EXPECT_STREQ(honolulu.GetName(), "Honolulu");
  SeedRandom(4321);
  int cities = 0;
  for (int n = 1;; ++n) {
    CityRecord c((int16_t)n);
    // Number 0 comes with the defaults and ends the walk, for a refused record as for a missing
    // one; the count after the loop shows whether it got far enough.
    if (c.GetNumber() == 0) break;
    ++cities;
    ASSERT_EQ(c.GetError(), nullptr) << n;
    EXPECT_EQ(c.GetNumber(), n);
    EXPECT_GT(std::strlen(c.GetStadiumName()), 0u);
    EXPECT_TRUE(c.GetStadiumType() >= 0 && c.GetStadiumType() <= 2);
    for (int month : {9, 10, 11, 12, 1}) {
      c.SetMonth(month);
      const uint8_t* row = c.MonthRowData(c.MonthRow());
      char letter = (char)row[8];
      // Lowest and highest temperature the letter allows.
      struct Band {
        int lo, hi;
      } bands[5] = {{5, 30}, {30, 45}, {45, 60}, {60, 75}, {75, 95}};
      // The digits index bands: letter 'A' uses 0, 1 and 2, which allow 5 to 59 degrees, the top
      // being the band's high less one.
      const char* used[] = {"01200", "0123", "0123", "1234", "1234", "234", "34"};
      int lo = 200, hi = -200;
      for (const char* b = used[letter - 'A']; *b; ++b) {
        lo = std::min(lo, bands[*b - '0'].lo);
        hi = std::max(hi, bands[*b - '0'].hi - 1);
      }
      for (int i = 0; i < 300; ++i) {
        int cond = c.DrawConditions();
        int t = c.DrawTemperature();
        int h = c.DrawHumidity();
        int w = c.DrawWind();
        ASSERT_TRUE(cond >= 0 && cond <= 3);
        ASSERT_TRUE(t >= lo && t <= hi) << c.GetName() << " month " << month << " letter " << letter << ": " << t;
        ASSERT_TRUE(cond == 3 ? h == 100 : (h >= row[9] - 20 && h <= row[9] + 20)) << h;
        ASSERT_TRUE(h >= 0 && h <= 100) << c.GetName() << " month " << month << ": humidity " << h;
        // An afternoon game in September is never played below 30 F.
        ASSERT_TRUE(month != 9 || t >= 30) << c.GetName() << " in September: " << t;
        ASSERT_TRUE(w >= 0 && w <= c.GetWindBase() + 8) << w;
      }
    }
  }
  EXPECT_GE(cities, 60);
}

}  // namespace
