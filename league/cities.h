// City records of "cities.dat": a city's name, its stadium and its climate
// over the five months of a season, and the game-day weather drawn from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "io/lists.h"

struct CityData {
  char name[16];
  int16_t number;
};

class CityRecord {
 public:
  explicit CityRecord(int16_t n);

  uint8_t GetNumber() const { return number_; }
  const char* GetName() const { return name_; }
  uint8_t GetStadiumValue() const { return stadiumValue_; }
  int32_t GetStadiumType() const { return stadiumType_; }
  const char* GetStadiumName() const { return stadiumName_; }

  int32_t SetMonth(int32_t m);
  int16_t DrawConditions();
  int32_t DrawTemperature();
  int32_t DrawHumidity();
  int32_t DrawWind();
  int32_t GetTemperature() const { return temperature_; }

  uint8_t MonthRow() const { return monthRow_; }
  const uint8_t* MonthRowData(int i) const { return months_[i]; }
  uint8_t GetWindBase() const { return windBase_; }
  // Non-null when the file's record could not be used (the defaults then
  // stand in): what was wrong with it.
  const char* GetError() const { return error_; }

 private:
  void SetDefaults();
  bool Read(int16_t n);

  uint8_t number_ = 0;
  char name_[17] = {};  // 16 bytes in the file, kept terminated here
  uint8_t monthRow_ = 0;
  uint8_t bands_[7][5][2] = {};  // "CTL:" per climate letter A-G
  int8_t ranges_[5][2] = {};     // "CTR:", degrees
  uint8_t months_[5][10] = {};
  uint8_t windBase_ = 0;
  int8_t temperature_ = 0;
  int8_t humidity_ = 0;
  int8_t wind_ = 0;
  uint8_t hi_[66] = {};
  uint8_t wc_[70] = {};
  int16_t conditions_ = 0;
  uint8_t stadiumValue_ = 0;
  int32_t stadiumType_ = 0;
  char stadiumName_[33] = {};
  const char* error_ = nullptr;
};

// The cities a user may choose, sorted by name; city 1 is never offered.
GenList<CityData>* LoadCityList();

// A name made to fit a city field of `room` characters: whole as long as
// it fits, else cut after its last whole word that fits; a first word
// longer than the field is cut at the field's end.
std::string FitNameToWords(const char* name, size_t room);
