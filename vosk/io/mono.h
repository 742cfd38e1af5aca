// Debug output, as the command line's "-d" digit selects: 1 the debug
// display, 2 a console, 3 the debugger. This machine has neither a debug
// display nor a debugger channel: their lines go to standard error (the
// display's as records with their row and column); the console is the
// terminal's standard output.
#pragma once

#include <cstdint>

class MONO {
 public:
  enum MonoType { MONO_OFF = 0, MONO_DEVICE = 1, MONO_CONSOLE = 2, MONO_DEBUGGER = 3 };

  MONO(int32_t column = 0, int32_t row = 0, int32_t width = 80, int32_t height = 25, int32_t attribute = 0);
  ~MONO();

  int32_t init(int32_t kind, int32_t clear);
  int32_t reinit();
  int32_t IsInited() const { return type != MONO_OFF; }
  void reset();
  void printf(int32_t column, int32_t row, const char* format, ...) __attribute__((format(printf, 4, 5)));
  void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void PutString(int32_t row, int32_t column, const char* text);
  void puts(int32_t column, int32_t row, const char* text) { PutString(row, column, text); }
  // The text at a place of the display, as the music object writes it.
  void print(int32_t column, int32_t row, const char* text) { PutString(row, column, text); }
  void clear(int32_t fill);

  int32_t CursorRow() const { return curRow_; }

  static int fhDevice;
  static MonoType type;

  // The display driver's control codes and its record.
  static constexpr int kDeviceClear = 5;
  static constexpr int kDeviceWrite = 7;
  static constexpr int kDeviceLastRow = 25;  // the line form wraps after it
  struct DeviceRecord {
    int16_t row;
    int16_t column;
    int16_t length;  // at most 80
    char text[82];
  };

 private:
  void line(const char* text);
  void deviceControl(int code, const void* data, int size);

  int32_t curColumn_, curRow_;
  int32_t homeColumn_, homeRow_;
  int32_t width_, height_;
  int32_t right_, bottom_;
  int32_t attribute_;
  int32_t tab_ = 8;
};

extern MONO mono;
