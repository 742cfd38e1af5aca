// Word wrapping and wrapped text of the action game: the boxes and screens
// draw their texts through it, and the play log writes its lines with it.
// Text is drawn in the current font (fonts.h) with the host's colours;
// inside a line the bytes 1, 2 and 3 switch the colour and are not drawn.
#pragma once

#include <cstddef>
#include <cstdint>

// One line of a wrapped text: [start, end) of the text.
struct TextLine {
  const char* start;
  const char* end;
};

// Splits text into at most max lines and returns how many. A newline ends
// a line; a line that grows wider than width (pixels in the current font
// with measure, characters otherwise) breaks after its last blank, the
// blanks before the break dropped, or at the character that overflows when
// it has no blank; the next line's leading blanks are skipped. A line
// always takes at least one character, so a width narrower than one
// character still ends.
int WrapText(const char* text, int width, TextLine* lines, int max, bool measure);

constexpr int kMaxWrappedLines = 64;
// The colour bytes: 1 the colour at the start of the text, 2 and 3 these.
constexpr char kTextColourStart = 1;
constexpr char kTextColour2 = 2;
constexpr char kTextColour3 = 3;
void SetWrappedTextColours(int colour2, int colour3);

// Drawing modes: 0 writes the lines into the text buffer (below) instead
// of drawing them; 1 left, 2 centred, 3 and above right-aligned.
constexpr int kWrapToBuffer = 0;
constexpr int kWrapLeft = 1;
constexpr int kWrapCentred = 2;
constexpr int kWrapRight = 3;
// Wraps text (at most 64 lines) to width and draws the lines that fit in
// height, one every font height + gap from y. Returns the number of lines
// drawn, or in mode 0 the length of what went into the text buffer: every
// line followed by CR LF, as much as fits, always ended by a zero.
int DrawWrappedText(const char* text, int x, int y, int width, int height, int gap, int mode);

// The module's text buffer of mode 0.
constexpr size_t kWrappedTextBufferSize = 2048;
const char* WrappedTextBuffer();
