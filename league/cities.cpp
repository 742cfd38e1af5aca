/*
 * Reads one city and the climate tables from cities.dat and draws game-day weather from them. The
 * constructor fills the object from the file or falls back to defaults; SetMonth then picks the
 * month row that the conditions, temperature and humidity draws read. Conditions must be drawn
 * before humidity, because rain fixes it. LoadCityList goes through the same file separately and
 * builds the sorted list of cities.
 */
#include "cities.h"

#include <cstring>

#include "io/blockfile.h"
#include "io/mono.h"
#include "random.h"

namespace {

const uint8_t kDefaultMonth[10] = {0, 25, 26, 50, 51, 75, 76, 100, 'A', 50};

bool ReadTable(ReadBFile& f, const char* tag, void* out, int32_t size) {
  if (f.Find(tag, 1) < 0 || f.Size() < size) return false;
  return f.Read(out, size) != 0;
}

// Compares the full 16 bytes, as a name that fills its field has no terminator.
int CompareCityNames(void* a, void* b, int) {
  const CityData* x = static_cast<const CityData*>(a);
  const CityData* y = static_cast<const CityData*>(b);
  return std::memcmp(x->name, y->name, sizeof x->name) > 0;
}

}  // namespace

CityRecord::CityRecord(int16_t n) {
  if (!Read(n)) SetDefaults();
}

void CityRecord::SetDefaults() {
  number_ = 0;
  std::memset(name_, 0, sizeof name_);
  monthRow_ = 0;
  windBase_ = 0;
  for (auto& m : months_) std::memcpy(m, kDefaultMonth, sizeof m);
  stadiumValue_ = 0;
  stadiumType_ = 0;
  std::memset(stadiumName_, 0, sizeof stadiumName_);
}

// The city's own fields are set after the checks, so a refused record leaves none of its bytes in
// them. A missing city returns false with error_ still null; a short or invalid record sets it.
bool CityRecord::Read(int16_t n) {
  ReadBFile f;
  if (n < 1 || !f.Open("cities.dat")) return false;
  ReadTable(f, "CTL:", bands_, sizeof bands_);
  ReadTable(f, "CTR:", ranges_, sizeof ranges_);
  ReadTable(f, "CHI:", hi_, sizeof hi_);
  ReadTable(f, "CWC:", wc_, sizeof wc_);
  // Number at 0, name at 1, wind base at 17, five 10-byte months at 18, stadium value at 68, type
  // at 69, stadium name from 70.
  uint8_t b[103];
  if (f.Find("CTY:", n) < 0) return false;
  if (f.Size() < (int32_t)sizeof b || !f.Read(b, sizeof b)) {
    error_ = "city record too short";
  } else {
    // Climate letters select a row of the band table: a letter outside
    // A-G would read past it, so such a record is refused.
    for (int m = 0; m < 5 && !error_; ++m)
      if (b[18 + m * 10 + 8] < 'A' || b[18 + m * 10 + 8] > 'G') error_ = "climate letter outside A-G";
    int8_t type = (int8_t)b[69];
    if (!error_ && (type < 0 || type > 2)) error_ = "stadium type outside 0-2";
  }
  if (error_) {
    mono.printf("cities.dat: city %d refused: %s\n", (int)n, error_);
    std::memset(bands_, 0, sizeof bands_);
    std::memset(ranges_, 0, sizeof ranges_);
    std::memset(hi_, 0, sizeof hi_);
    std::memset(wc_, 0, sizeof wc_);
    return false;
  }
  number_ = b[0];
  std::memcpy(name_, b + 1, 16);
  name_[16] = 0;
  windBase_ = b[17];
  std::memcpy(months_, b + 18, sizeof months_);
  stadiumValue_ = b[68];
  stadiumType_ = (int8_t)b[69];
  std::memcpy(stadiumName_, b + 70, 32);
  stadiumName_[32] = 0;
  return true;
}

// Month 9 gives (9 + 3) % 12 = row 0 and January gives row 4. The result is 1 for months 9 to 12
// and 0 for January.
int32_t CityRecord::SetMonth(int32_t m) {
  monthRow_ = (uint8_t)((m + 3) % 12);
  if (monthRow_ > 4) monthRow_ = 4;  // only five months are held
  return (m + 3) / 12;
}

int16_t CityRecord::DrawConditions() {
  const uint8_t* row = months_[monthRow_];
  int32_t p = RandomPercent();
  if (row[0] <= p && p <= row[1])
    conditions_ = 0;
  else if (row[2] <= p && p <= row[3])
    conditions_ = 1;
  else if (p < row[4] || p > row[5])
    conditions_ = 3;
  else
    conditions_ = 2;
  return conditions_;
}

// Takes two draws, one for the band and one for the degree in it. The high end is left out: 20 to
// 30 with a second draw of 7 gives 20 + 7 % 10 = 27.
int32_t CityRecord::DrawTemperature() {
  const uint8_t* row = months_[monthRow_];
  int letter = row[8] - 'A';
  if (letter < 0 || letter > 6) letter = 0;
  int32_t p = RandomPercent();
  // Stays the choice when no range of the letter holds p.
  int band = 4;
  for (int i = 0; i < 5; ++i) {
    if (bands_[letter][i][0] <= p && p <= bands_[letter][i][1]) {
      band = i;
      break;
    }
  }
  int low = ranges_[band][0], high = ranges_[band][1];
  int32_t r = RandomAbs();
  // A band whose high is not above its low gives its low.
  temperature_ = (int8_t)(high <= low ? low : low + r % (high - low));
  return temperature_;
}

int32_t CityRecord::DrawHumidity() {
  // Returns before a random number is taken, so rain uses up no draw here.
  if (conditions_ == 3) {
    humidity_ = 100;
    return humidity_;
  }
  int b = months_[monthRow_][9];
  int32_t p = RandomPercent();
  int h = b;
  if (p <= 8)
    h = b - 20;
  else if (p <= 28)
    h = b - 10;
  else if (p >= 93)
    h = b + 20;
  else if (p >= 74)
    h = b + 10;
  humidity_ = (int8_t)h;
  return humidity_;
}

int32_t CityRecord::DrawWind() {
  int32_t r = RandomAbs();
  int w = windBase_ + r % 17 - 8;
  if (w < 0) w = 0;
  if (w > 127) w = 127;  // the drawn wind is a signed byte
  wind_ = (int8_t)w;
  return wind_;
}

// The caller owns the list, which is empty rather than null when the file cannot be opened.
// Numbers run from 2 to the first gap.
GenList<CityData>* LoadCityList() {
  GenList<CityData>* list = new GenList<CityData>(0, 1);
  ReadBFile f;
  if (!f.Open("cities.dat")) return list;
  for (int16_t n = 2; f.Find("CTY:", n) >= 0; ++n) {
    uint8_t b[17];
    if (f.Size() < 17 || !f.Read(b, 17)) break;
    CityData* c = new CityData;
    std::memcpy(c->name, b + 1, 16);
    c->number = n;
    list->end();
    if (list->linkin(c) != 0) {
      delete c;
      break;
    }
  }
  ListShellSort(list, 0, CompareCityNames);
  return list;
}
