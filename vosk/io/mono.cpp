/*
 * Formats debug text and sends it to the one output kind selected for the whole program. The kind
 * and the device descriptor are static, so all MONO objects share them, while each object keeps
 * its own cursor and home position. init must come first, as output is dropped while the kind is
 * off. Device text becomes a positioned record written to the descriptor; the other kinds use
 * stdio and ignore positions.
 */
#include "mono.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

int MONO::fhDevice = -1;
MONO::MonoType MONO::type = MONO::MONO_OFF;

MONO::MONO(int32_t column, int32_t row, int32_t width, int32_t height, int32_t attribute)
    : curColumn_(column), curRow_(row), homeColumn_(column), homeRow_(row), width_(width), height_(height),
      right_(column + width - 1), bottom_(row + height - 1), attribute_(attribute) {
  // The kind is shared, so constructing any object, or destroying one, turns output off for all of
  // them until the next init.
  type = MONO_OFF;
}

MONO::~MONO() { reset(); }

int32_t MONO::init(int32_t kind, int32_t clearIt) {
  reset();
  switch (kind) {
    case MONO_DEVICE:
      // The display's stand-in is standard error; the kind holds even when
      // it cannot be had, and writes then go nowhere.
      fhDevice = ::fileno(stderr);
      type = MONO_DEVICE;
      break;
    case MONO_CONSOLE:
      // If either check fails, the kind stays off from the reset above and init returns 0.
      if (::fileno(stdout) >= 0 && std::setvbuf(stdout, nullptr, _IONBF, 0) == 0) type = MONO_CONSOLE;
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

// The kind is passed by value, so it survives the reset that init begins with.
int32_t MONO::reinit() { return init(type, 0); }

void MONO::reset() {
  if (type == MONO_DEVICE) {
    curColumn_ = homeColumn_;
    curRow_ = homeRow_;
    fhDevice = -1;  // standard error itself stays open
  }
  type = MONO_OFF;
}

void MONO::deviceControl(int code, const void* data, int size) {
  if (fhDevice < 0 || !data) return;
  std::string out;
  // Code and size must both match, or nothing is written.
  if (code == kDeviceWrite && size == (int)sizeof(DeviceRecord)) {
    const DeviceRecord* r = static_cast<const DeviceRecord*>(data);
    char head[32];
    std::snprintf(head, sizeof head, "mono %2d,%2d| ", r->row, r->column);
    out = head;
    out.append(r->text, (size_t)r->length);
    out += '\n';
  } else if (code == kDeviceClear && size == 1) {
    out = "mono clear\n";
  } else {
    return;
  }
  if (::write(fhDevice, out.data(), out.size()) < 0) return;
}

void MONO::line(const char* text) {
  switch (type) {
    case MONO_DEVICE:
      PutString(curRow_, 0, text);
      // Rows run from 0 to 25, so the 27th line is back on row 0.
      if (++curRow_ > kDeviceLastRow) curRow_ = 0;
      break;
    case MONO_CONSOLE:
      std::fprintf(stdout, "%s\n", text);
      break;
    case MONO_DEBUGGER:
      std::fprintf(stderr, "%s\n", text);
      break;
    default:
      break;
  }
}

void MONO::printf(int32_t column, int32_t row, const char* format, ...) {
  if (type == MONO_OFF || !format) return;
  char buf[256];
  va_list ap;
  va_start(ap, format);
  // Longer text is cut to 255 characters; the device then shows at most 80 of them.
  std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  switch (type) {
    // PutString takes the row first, the reverse of this method's own order.
    case MONO_DEVICE: PutString(row, column, buf); break;
    case MONO_CONSOLE: std::fputs(buf, stdout); break;
    case MONO_DEBUGGER: std::fputs(buf, stderr); break;
    default: break;
  }
}

void MONO::printf(const char* format, ...) {
  if (type == MONO_OFF || !format) return;
  char buf[256];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  line(buf);
}

void MONO::PutString(int32_t row, int32_t column, const char* text) {
  if (type == MONO_OFF || !text) return;
  // The other kinds have no positions, so the text goes out as a plain line with a newline added.
  if (type != MONO_DEVICE) {
    line(text);
    return;
  }
  DeviceRecord r{};
  r.row = (int16_t)row;
  r.column = (int16_t)column;
  // The bounded scan keeps the copy within the 82-byte field, and the zeroed record leaves a
  // terminator after 80 characters.
  size_t n = strnlen(text, 80);
  r.length = (int16_t)n;
  std::memcpy(r.text, text, n);
  deviceControl(kDeviceWrite, &r, (int)sizeof r);
}

void MONO::clear(int32_t fill) {
  if (type == MONO_DEVICE) {
    curColumn_ = homeColumn_;
    curRow_ = homeRow_;
    unsigned char c = (unsigned char)fill;
    deviceControl(kDeviceClear, &c, 1);
    return;
  }
  // Five newlines here and one added by line make six.
  if (type != MONO_OFF) line("\n\n\n\n\n");
}
