/*
 * Breaks a text into lines that fit a width, then draws them glyph by glyph or copies them into a
 * shared buffer. WrapText only records pointers into the caller's text, so that text must stay in
 * place while the lines are used. Colour bytes travel inside the lines: they count as no width
 * when measured and take effect in drawLine. The two extra colours and the buffer belong to the
 * module, so a setting lasts until the next one and each buffer call overwrites the last.
 */
#include "text.h"

#include <cstring>

#include "fonts.h"
#include "vm/vm.h"

namespace {

int colour2 = 253, colour3 = 254;  // the field palette's yellow and light blue
char textBuffer[kWrappedTextBufferSize];

bool colourByte(char c) { return c == kTextColourStart || c == kTextColour2 || c == kTextColour3; }

int charWidth(char c, bool measure) {
  if (colourByte(c)) return 0;
  if (!measure) return 1;
  const FontFile* f = CurrentFont();
  // Without a font a measured character has no width and no line would ever overflow;
  // DrawWrappedText therefore counts characters then.
  return f ? f->width((unsigned char)c) : 0;
}

int lineWidth(const TextLine& l) {
  int w = 0;
  for (const char* p = l.start; p < l.end; ++p) w += charWidth(*p, true);
  return w;
}

// Draws one line from x, switching colours at the colour bytes; the colour
// in force carries on into the next line.
void drawLine(const TextLine& l, int x, int y, int startColour) {
  for (const char* p = l.start; p < l.end; ++p) {
    switch (*p) {
      case kTextColourStart: vm_fgcolor = startColour; break;
      case kTextColour2: vm_fgcolor = colour2; break;
      case kTextColour3: vm_fgcolor = colour3; break;
      default: x += DrawGlyph((unsigned char)*p, x, y); break;
    }
  }
}

}  // namespace

int WrapText(const char* text, int width, TextLine* lines, int max, bool measure) {
  if (!text || !lines || max <= 0) return 0;
  int n = 0;
  const char* p = text;
  while (*p && n < max) {
    const char* start = p;
    const char* end = nullptr;
    const char* next = nullptr;
    const char* blank = nullptr;
    int w = 0;
    for (const char* q = start;; ++q) {
      if (*q == 0) {
        end = next = q;
        break;
      }
      if (*q == '\n') {
        end = q;
        next = q + 1;
        break;
      }
      w += charWidth(*q, measure);
      // q > start lets the first character through however wide it is, which keeps the outer loop
      // moving.
      if (w > width && q > start) {
        if (*q == ' ') {
          end = q;
          next = q + 1;
        } else if (blank) {
          // For "abcd efgh" at width 6 the f makes 7, so the line ends at the blank and the next
          // begins at e.
          end = blank;
          next = blank + 1;
        } else {
          end = next = q;
        }
        break;
      }
      if (*q == ' ') blank = q;
    }
    while (end > start && end[-1] == ' ') --end;
    lines[n++] = TextLine{start, end};
    while (*next == ' ') ++next;
    p = next;
  }
  return n;
}

void SetWrappedTextColours(int c2, int c3) {
  colour2 = c2;
  colour3 = c3;
}

const char* WrappedTextBuffer() { return textBuffer; }

int DrawWrappedText(const char* text, int x, int y, int width, int height, int gap, int mode) {
  TextLine lines[kMaxWrappedLines];
  const int n = WrapText(text, width, lines, kMaxWrappedLines, CurrentFont() != nullptr);
  if (mode == kWrapToBuffer) {
    size_t at = 0;
    for (int i = 0; i < n; ++i) {
      const size_t len = (size_t)(lines[i].end - lines[i].start);
      if (at + len + 2 >= sizeof textBuffer) break;  // room for CR LF and the zero
      std::memcpy(textBuffer + at, lines[i].start, len);
      at += len;
      textBuffer[at++] = '\r';
      textBuffer[at++] = '\n';
    }
    textBuffer[at] = 0;
    return (int)at;
  }
  const int startColour = vm_fgcolor;
  const int step = FontHeight() + gap;
  int drawn = 0;
  for (int i = 0; i < n; ++i) {
    const int top = i * step;
    if (top + FontHeight() > height) break;
    // When centring leaves an odd number of pixels, the extra one goes to the left: 169 spare
    // pixels give 85 left and 84 right.
    int lx = x;
    if (mode == kWrapCentred)
      lx = x + (width - lineWidth(lines[i]) + 1) / 2;
    else if (mode >= kWrapRight)
      lx = x + width - lineWidth(lines[i]);
    drawLine(lines[i], lx, y + top, startColour);
    ++drawn;
  }
  // drawLine leaves the last colour in force, so the caller's colour is put back.
  vm_fgcolor = startColour;
  return drawn;
}
