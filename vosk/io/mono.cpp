#include "mono.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

int MONO::fhDevice = -1;
MONO::MonoType MONO::type = MONO::MONO_OFF;

MONO::MONO(int32_t column, int32_t row, int32_t width, int32_t height, int32_t attribute)
    : curColumn_(column), curRow_(row), homeColumn_(column), homeRow_(row), width_(width), height_(height),
      right_(column + width - 1), bottom_(row + height - 1), attribute_(attribute) {}

MONO::~MONO() { reset(); }

int32_t MONO::init(int32_t kind, int32_t clearIt) {
  reset();
  switch (kind) {
    case MONO_DEVICE:
      // No debug display is attached to this machine; its lines go to the
      // error stream, and the kind is set all the same.
      type = MONO_DEVICE;
      break;
    case MONO_CONSOLE:
      std::setvbuf(stdout, nullptr, _IONBF, 0);
      type = MONO_CONSOLE;
      break;
    case MONO_DEBUGGER:
      type = MONO_DEBUGGER;
      break;
    default:
      type = MONO_OFF;
      break;
  }
  if (type != MONO_OFF && clearIt) clear(32);
  return type != MONO_OFF ? 1 : 0;
}

int32_t MONO::reinit() { return init(type, 0); }

void MONO::reset() {
  if (type == MONO_DEVICE) {
    curColumn_ = homeColumn_;
    curRow_ = homeRow_;
    fhDevice = -1;
  }
  type = MONO_OFF;
}

void MONO::line(const char* text) {
  switch (type) {
    case MONO_DEVICE:
      std::fprintf(stderr, "%2d| %s\n", curRow_, text);
      if (++curRow_ > 25) curRow_ = 0;
      break;
    case MONO_CONSOLE: std::fprintf(stdout, "%s\n", text); break;
    case MONO_DEBUGGER: std::fprintf(stderr, "%s\n", text); break;
    default: break;
  }
}

void MONO::printf(int32_t column, int32_t row, const char* format, ...) {
  if (type == MONO_OFF) return;
  char buf[256];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  switch (type) {
    case MONO_DEVICE: PutString(row, column, buf); break;
    case MONO_CONSOLE: std::fputs(buf, stdout); break;
    case MONO_DEBUGGER: std::fputs(buf, stderr); break;
    default: break;
  }
}

void MONO::printf(const char* format, ...) {
  if (type == MONO_OFF) return;
  char buf[256];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  line(buf);
}

void MONO::PutString(int32_t row, int32_t column, const char* text) {
  if (type == MONO_OFF || !text) return;
  if (type == MONO_DEVICE) {
    char buf[81];
    std::strncpy(buf, text, 80);
    buf[80] = 0;
    std::fprintf(stderr, "%2d:%-2d| %s\n", row, column, buf);
    return;
  }
  line(text);
}

void MONO::clear(int32_t) {
  if (type == MONO_DEVICE) {
    curColumn_ = homeColumn_;
    curRow_ = homeRow_;
    return;
  }
  if (type != MONO_OFF) line("\n\n\n\n");
}
