/*
 * Turns a year and a league week into a month and day through two tables: the SPC block gives each
 * year a row number, and each SWC block holds one row of month and day pairs. Load checks the file
 * and fills both tables; GetDate then brings the year and week inside them, so later lookups need
 * no error path.
 */
#include "calender.h"

#include <cstdlib>
#include <cstring>

#include "fatal.h"
#include "io/blockfile.h"

Calender ModuleCalender;

namespace {
// The calendar is required: an unusable file ends the module with the
// calendar's message.
constexpr int kCalenderMessage = 36;
}  // namespace

Calender::~Calender() { Free(); }

void Calender::Free() {
  std::free(yearTable_);
  std::free(rows_);
  yearTable_ = nullptr;
  rows_ = nullptr;
  firstYear_ = lastYear_ = 0;
  weekOffset_ = extra_ = width_ = rowCount_ = yearCount_ = 0;
}

void Calender::Load() {
  Free();
  ReadBFile file;
  if (!file.Open("calender.dat")) FatalError("Calender", __LINE__, kCalenderMessage);
  if (file.Find("SPC:", 1) < 0) FatalError("Calender", __LINE__, 0);
  int32_t length = file.Size();
  unsigned char head[7];
  if (length < 7 || !file.Read(head, 7)) FatalError("Calender", __LINE__, kCalenderMessage);
  int16_t first = (int16_t)(head[0] | head[1] << 8);
  int16_t last = (int16_t)(head[2] | head[3] << 8);
  int years = last - first + 1;
  int width = head[4] + head[5];
  int rows = head[6];
  // Years, rows and widths that the byte fields cannot hold, or a year table
  // longer than its block, make the file unusable.
  if (years < 1 || years > 255 || width < 1 || width > 255 || rows < 1 || length < 7 + years)
    FatalError("Calender", __LINE__, kCalenderMessage);
  firstYear_ = first;
  lastYear_ = last;
  weekOffset_ = head[4];
  extra_ = head[5];
  width_ = (uint8_t)width;
  rowCount_ = (uint8_t)rows;
  yearCount_ = (uint8_t)years;
  yearTable_ = static_cast<uint8_t*>(std::malloc(years));
  if (!yearTable_ || !file.Read(yearTable_, (int16_t)years)) FatalError("Calender", __LINE__, kCalenderMessage);
  // Row numbers count from 1. Checking them here lets GetDate subtract 1 and index rows_ without a
  // range test of its own.
  for (int i = 0; i < years; ++i)
    if (yearTable_[i] < 1 || yearTable_[i] > rows) FatalError("Calender", __LINE__, kCalenderMessage);
  size_t rowBytes = (size_t)width * 2;
  rows_ = static_cast<uint8_t*>(std::calloc(rows, rowBytes));
  if (!rows_) FatalError("Calender", __LINE__, 0);
  for (int r = 0; r < rows; ++r) {
    if (file.Find("SWC:", r + 1) < 0) continue;  // a missing row stays zero
    if (file.Size() < (int32_t)rowBytes || !file.Read(rows_ + r * rowBytes, (int16_t)rowBytes))
      FatalError("Calender", __LINE__, kCalenderMessage);
  }
  file.Close();
}

int16_t Calender::GetDate(int16_t part, int16_t year, int16_t week) const {
  if (part != 0 && part != 1) return 0;
  if (!yearTable_ || !rows_) return 0;
  int y = year;
  if (y < firstYear_) y = firstYear_;
  // Years past the last start over at the first: with 1997-2000, 2003 gives (2003 - 2000 - 1) % 4
  // = 2, so 1999.
  if (y > lastYear_) y = firstYear_ + (y - lastYear_ - 1) % yearCount_;
  int row = yearTable_[y - firstYear_] - 1;
  // The sum is cut to a signed byte, so a week before the row's start comes out negative and
  // clamps to column 0. A sum above 127 wraps negative and lands there too.
  int column = (int8_t)(uint8_t)(week + weekOffset_);
  if (column < 0) column = 0;
  if (column > width_ - 1) column = width_ - 1;
  return rows_[(row * width_ + column) * 2 + part];
}

void Calender::GetMonthDay(unsigned char record[2], int16_t year, int16_t week) const {
  record[0] = (unsigned char)GetDate(0, year, week);
  record[1] = (unsigned char)GetDate(1, year, week);
}
