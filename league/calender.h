// The league calendar: a calendar year and a league week to a month and a
// day, read once from "calender.dat" when the module starts.
#pragma once

#include <cstdint>

class Calender {
 public:
  Calender() = default;
  ~Calender();
  Calender(const Calender&) = delete;
  Calender& operator=(const Calender&) = delete;

  // Reads "calender.dat"; a missing or unusable file ends the module.
  void Load();
  // part 0 the month, 1 the day of that week of that year; 0 for another
  // part or before Load.
  int16_t GetDate(int16_t part, int16_t year, int16_t week) const;
  void GetMonthDay(unsigned char record[2], int16_t year, int16_t week) const;

  int16_t FirstYear() const { return firstYear_; }
  int16_t LastYear() const { return lastYear_; }
  uint8_t WeekOffset() const { return weekOffset_; }
  uint8_t RowWidth() const { return width_; }
  uint8_t RowCount() const { return rowCount_; }

 private:
  void Free();

  int16_t firstYear_ = 0;
  int16_t lastYear_ = 0;
  uint8_t weekOffset_ = 0;  // B
  uint8_t extra_ = 0;       // E
  uint8_t width_ = 0;       // W = B + E
  uint8_t rowCount_ = 0;    // C
  uint8_t yearCount_ = 0;   // N
  uint8_t* yearTable_ = nullptr;
  uint8_t* rows_ = nullptr;  // C x W entries of {month, day}
};

// The module's calendar (the league hands it out).
extern Calender ModuleCalender;
